"""Several server processes on one state store and one port, and how the
command line takes a database."""

import os
import subprocess
import sys
import unittest

from support import SERVER, RunningServer, TestState
from test_accounts import login_request, md5

SYNC = ('<?xml version="1.0" encoding="utf-8" ?><actionlist><type>words</type>'
        '<localtimestamp>0</localtimestamp><action type="add"><localtimestamp>0'
        '</localtimestamp><word><![CDATA[shared]]></word><phonetic><![CDATA[]]></phonetic>'
        '<trans><![CDATA[共享]]></trans><tags><![CDATA[]]></tags><modifytime>1700000000'
        '</modifytime><flag>1</flag></action></actionlist>')


def sync_request(cookie):
    body = ("data=" + SYNC).encode("utf-8")
    return (("POST /wordbook/api HTTP/1.1\r\nHost: dict.lexora.test\r\nContent-Length: %d\r\n"
             "Cookie: CRVS_SESS=%s\r\nConnection: close\r\n\r\n" % (len(body), cookie)).encode()
            + body)


class SharedPortTest(unittest.TestCase):

    def test_processes_on_one_port_serve_every_session(self):
        state = TestState()
        first = RunningServer("--reuse-port", "--auto-register", state=state)
        second = None
        try:
            second = RunningServer("--reuse-port", "--auto-register", "--port", str(first.port),
                                   state=state)
            self.assertEqual(second.port, first.port)
            with self.assertRaises(RuntimeError):      # a port shared only by consent
                RunningServer("--port", str(first.port), state=state).stop()
            answer = first.raw(login_request("erin", md5("pw")))
            cookie = answer.partition(b"cookie=")[2].strip().decode()
            self.assertTrue(cookie, answer)
            # New connections land on either process; each knows the session.
            for _ in range(24):
                head, _, body = first.raw(sync_request(cookie)).partition(b"\r\n\r\n")
                self.assertTrue(head.startswith(b"HTTP/1.1 200 "), head)
                self.assertIn(b"<word><![CDATA[shared]]></word>", body)
            for server in (first, second):
                self.assertIn("POST /wordbook/api", server.log_once_it_holds("POST /wordbook/api"))
        finally:
            if second is not None:
                second.stop()
            first.stop()
            state.remove()


class StoreOptionTest(unittest.TestCase):

    def test_a_state_store_that_cannot_be_used_is_refused_in_one_line(self):
        state = TestState()
        garbage = os.path.join(state.folder, "garbage.db")
        with open(garbage, "wb") as stream:
            stream.write(b"not a database " * 16)
        cases = [  # location, exit code, words of the message
            ("postgresql://lexora:hunter2@127.0.0.1/lexora", 2, "~/.pgpass"),
            ("postgresql:///lexora?host=127.0.0.1&password=hunter2", 2, "~/.pgpass"),
            ("postgresql:///lexora?host=" + os.path.join(state.folder, "nowhere"), 1,
             "cannot open the state store"),
            (garbage, 1, "cannot open the state store: file is not a database")]
        try:
            for location, code, message in cases:
                with self.subTest(location=location):
                    done = subprocess.run([sys.executable, SERVER, "--port", "0", "--state", location,
                                           "--files", state.folder],
                                          capture_output=True, text=True, timeout=60)
                    self.assertEqual(done.returncode, code, done.stderr)
                    self.assertIn(message, done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                    self.assertNotIn("hunter2", done.stderr + done.stdout)
            with open(garbage, "rb") as stream:
                self.assertEqual(stream.read(), b"not a database " * 16)
        finally:
            state.remove()


if __name__ == "__main__":
    unittest.main()
