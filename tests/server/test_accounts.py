"""Accounts: adduser from standard input, login answers, stored secrets."""

import hashlib
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest

from support import SERVER, RunningServer


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def login_request(name, digest):
    """The handset's login request: origin-form, no Content-Length."""
    return ("GET /services/userlogin?username=%s&password=%s&type=1&product=search HTTP/1.1"
            "\r\nHost: account.lexora.test\r\nAccept: */*\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nUser-Agent: OGBRdij\r\nConnection: Keep-Alive"
            "\r\n\r\n" % (name, digest)).encode()


def admin(state, *args, password="s3cret pass"):
    return subprocess.run([sys.executable, SERVER, *args, "--state", state],
                          input=password + "\n", capture_output=True, text=True, timeout=60)


class AccountTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.state = tempfile.mkdtemp(prefix="lexora-accounts-")
        result = admin(cls.state, "adduser", "Alice")
        assert result.returncode == 0, result.stderr
        cls.server = RunningServer(state=cls.state)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        import shutil
        shutil.rmtree(cls.state, ignore_errors=True)

    def login(self, name, digest):
        return self.server.raw(login_request(name, digest)).partition(b"\r\n\r\n")[2]

    def test_login_answers(self):
        good = md5("s3cret pass")
        self.assertRegex(self.login("alice", good), rb"^cookie=[A-Za-z0-9_-]{24,}\n$")
        self.assertRegex(self.login("ALICE", good.upper()), rb"^cookie=")
        self.assertEqual(self.login("alice", md5("wrong")), b"Password error\n")
        self.assertEqual(self.login("bob", good), b"User not exist\n")
        for name, digest in (("alice", "short"), ("a b", good), ("", good),
                             ("alice'--", good), ("alice", "z" * 32)):
            with self.subTest(name=name, digest=digest):
                answer = self.server.raw(login_request(name, digest))
                self.assertTrue(answer.startswith(b"HTTP/1.1 400 "))

    def test_every_login_gives_a_new_session(self):
        first, second = (self.login("alice", md5("s3cret pass")) for _ in range(2))
        self.assertNotEqual(first, second)

    def test_only_hashes_are_stored(self):
        token = self.login("alice", md5("s3cret pass"))[len("cookie="):-1]
        with open(os.path.join(self.state, "lexora.db"), "rb") as handle:
            raw = handle.read()
        for secret in (b"s3cret pass", md5("s3cret pass").encode(), token):
            self.assertNotIn(secret, raw)
        db = sqlite3.connect(os.path.join(self.state, "lexora.db"))
        try:
            keys = [row[0] for row in db.execute("select token from sessions")]
        finally:
            db.close()
        self.assertIn(hashlib.sha256(token).hexdigest(), keys)

    def test_admin_commands(self):
        self.assertEqual(admin(self.state, "adduser", "alice").returncode, 1)     # exists
        self.assertEqual(admin(self.state, "adduser", "bad name").returncode, 2)
        self.assertEqual(admin(self.state, "adduser", "nopass", password="").returncode, 2)
        self.assertEqual(admin(self.state, "adduser", "carol").returncode, 0)
        self.assertRegex(self.login("carol", md5("s3cret pass")), rb"^cookie=")
        self.assertEqual(admin(self.state, "deluser", "carol").returncode, 0)
        self.assertEqual(self.login("carol", md5("s3cret pass")), b"User not exist\n")
        self.assertEqual(admin(self.state, "deluser", "carol").returncode, 1)


class AutoRegisterTest(unittest.TestCase):

    def test_first_login_creates_the_account(self):
        server = RunningServer("--auto-register")
        try:
            first = server.raw(login_request("dave", md5("pw"))).partition(b"\r\n\r\n")[2]
            self.assertTrue(re.match(rb"^cookie=\S+\n$", first))
            again = server.raw(login_request("dave", md5("other"))).partition(b"\r\n\r\n")[2]
            self.assertEqual(again, b"Password error\n")
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
