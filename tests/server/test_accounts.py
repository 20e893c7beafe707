"""Accounts: adduser from standard input, login answers, stored secrets."""

import hashlib
import re
import subprocess
import sys
import threading
import unittest

from support import SERVER, RunningServer, TestState, header_value

from lexora import accounts, backoff, statedb


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def login_request(name, digest):
    """The handset's login request: origin-form, no Content-Length."""
    return ("GET /services/userlogin?username=%s&password=%s&type=1&product=search HTTP/1.1"
            "\r\nHost: account.lexora.test\r\nAccept: */*\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nUser-Agent: OGBRdij\r\nConnection: Keep-Alive"
            "\r\n\r\n" % (name, digest)).encode()


def admin(state, *args, password="s3cret pass"):
    return subprocess.run([sys.executable, SERVER, *args, *state.args],
                          input=password + "\n", capture_output=True, text=True, timeout=60)


class AccountTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.state = TestState()
        result = admin(cls.state, "adduser", "Alice")
        assert result.returncode == 0, result.stderr
        cls.server = RunningServer(state=cls.state)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.state.remove()

    def login(self, name, digest):
        return self.server.raw(login_request(name, digest)).partition(b"\r\n\r\n")[2]

    def test_login_answers(self):
        good = md5("s3cret pass")
        self.assertRegex(self.login("alice", good), rb"^cookie=[A-Za-z0-9_-]{24,}\n$")
        self.assertRegex(self.login("ALICE", good.upper()), rb"^cookie=")
        self.assertEqual(self.login("alice", md5("wrong")), b"Password error\n")
        self.assertEqual(self.login("bob", good), b"User not exist\n")
        for name, digest in (("alice", "short"), ("a b", good), ("", good),
                             ("alice'--", good), ("alice", "z" * 32),
                             ("alice%0A", good), ("alice", good + "%0A")):
            with self.subTest(name=name, digest=digest):
                answer = self.server.raw(login_request(name, digest))
                self.assertTrue(answer.startswith(b"HTTP/1.1 400 "))

    def test_every_login_gives_a_new_session(self):
        first, second = (self.login("alice", md5("s3cret pass")) for _ in range(2))
        self.assertNotEqual(first, second)

    def test_only_hashes_are_stored(self):
        token = self.login("alice", md5("s3cret pass"))[len("cookie="):-1]
        raw = self.state.stored_bytes()
        for secret in (b"s3cret pass", md5("s3cret pass").encode(), token):
            self.assertNotIn(secret, raw)
        keys = [row[0] for row in self.state.sql("select token from sessions")]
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


class SessionAndBackOffTest(unittest.TestCase):
    """The account rules on the store itself, with a clock of the test's own."""

    def setUp(self):
        self.state = TestState()
        self.store = statedb.open_state(self.state.location)
        self.now = 1_000_000.0
        self.accounts = accounts.Accounts(self.store, clock=lambda: self.now)
        self.assertTrue(self.accounts.add_user("erin", md5("right")))

    def tearDown(self):
        self.store.close()
        self.state.remove()

    def login(self, password, name="erin", address="192.0.2.7"):
        return self.accounts.login(name, md5(password), address)

    def test_sessions_of_one_second_go_oldest_first(self):
        tokens = [self.login("right")[1] for _ in range(accounts.SESSIONS_PER_USER + 5)]
        live = [self.accounts.session_user(token) is not None for token in tokens]
        self.assertEqual(live, [False] * 5 + [True] * accounts.SESSIONS_PER_USER)

    def test_wrong_passwords_back_off_per_account(self):
        # A person who mistypes a few times gets in.
        for _ in range(backoff.ACCOUNT_FREE - 1):
            self.assertEqual(self.login("wrong")[0], accounts.WRONG_PASSWORD)
        self.assertEqual(self.login("right")[0], accounts.LOGGED_IN)
        for _ in range(backoff.ACCOUNT_FREE):
            self.assertEqual(self.login("wrong")[0], accounts.WRONG_PASSWORD)
        # Then even the right password waits, from any address, and the
        # wait doubles with each failure.
        self.assertEqual(self.login("right", address="198.51.100.1"), (accounts.BACKED_OFF, 1))
        for wait in (1, 2, 4, 8):
            self.now += wait
            self.assertEqual(self.login("wrong")[0], accounts.WRONG_PASSWORD)
        self.assertEqual(self.login("right"), (accounts.BACKED_OFF, 16))
        self.now += 16
        self.assertEqual(self.login("right")[0], accounts.LOGGED_IN)
        self.assertEqual(self.login("wrong")[0], accounts.WRONG_PASSWORD)     # afresh

    def test_failures_back_off_per_address(self):
        for number in range(backoff.ADDRESS_FREE):
            self.assertEqual(self.login("x", name="guess%d" % number)[0],
                             accounts.UNKNOWN_USER)
        self.assertEqual(self.login("right")[0], accounts.BACKED_OFF)
        self.assertEqual(self.login("right", address="192.0.2.8")[0], accounts.LOGGED_IN)
        # An IPv6 subscriber holds a whole /64.
        for number in range(backoff.ADDRESS_FREE):
            self.login("x", name="guess%d" % number, address="2001:db8::%x" % number)
        self.assertEqual(self.login("right", address="2001:db8::ffff")[0], accounts.BACKED_OFF)
        self.now += backoff.FORGET_MS / 1000 + 1
        self.assertEqual(self.login("right")[0], accounts.LOGGED_IN)


class BackOffAnswerTest(unittest.TestCase):

    def test_a_backed_off_login_gets_503_with_retry_after(self):
        server = RunningServer("--auto-register")
        try:
            login = lambda digest: server.raw(login_request("frank", digest))
            self.assertIn(b"cookie=", login(md5("pw")))
            for _ in range(backoff.ACCOUNT_FREE):
                self.assertTrue(login(md5("bad")).endswith(b"\r\n\r\nPassword error\n"))
            answer = login(md5("pw"))
            self.assertTrue(answer.startswith(b"HTTP/1.1 503 "), answer[:40])
            self.assertEqual(header_value(answer.partition(b"\r\n\r\n")[0], "Retry-After"), "1")
            for text in (b"cookie=", b"User not exist", b"Password error"):
                self.assertNotIn(text, answer)
        finally:
            server.stop()


class FirstLoginMemoryTest(unittest.TestCase):

    def test_many_first_logins_at_once_stay_in_bounded_memory(self):
        server = RunningServer("--auto-register")
        try:
            before = memory_kib(server.process.pid, "VmRSS")
            start = threading.Barrier(100)
            answers = []

            def first_login(number):
                start.wait()
                answers.append(server.raw(login_request("user%d" % number, md5("pw"))))
            threads = [threading.Thread(target=first_login, args=(n,)) for n in range(100)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join(timeout=120)
            self.assertEqual(sum(b"\r\n\r\ncookie=" in a for a in answers), 100)
            grown = memory_kib(server.process.pid, "VmHWM") - before
            self.assertLess(grown, 400 * 1024, "peak grew by %d MiB" % (grown // 1024))
        finally:
            server.stop()


def memory_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError("no %s for %d" % (field, pid))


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
