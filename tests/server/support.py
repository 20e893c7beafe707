"""Starting the real server on a free loopback port for a test, and talking
to it over real sockets. Nothing here leaves 127.0.0.1.

LEXORA_TEST_STATE chooses the state store of every server: "sqlite" (the
default: a file in the server's temporary folder) or "postgresql" (a
database of its own in a throw-away cluster that this process starts once,
on a Unix socket in a temporary folder, and stops at its end; when the
cluster cannot start, the tests fail)."""

import atexit
import http.client
import itertools
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "..", "server", "lexora-server")
FIXTURES = os.path.join(HERE, "fixtures")
# The repository's word lists, from which the offline fixture dictionary is built.
WORD_LISTS = os.path.join(HERE, "..", "..", "data", "dictionary")
sys.path.insert(0, os.path.join(HERE, "..", "..", "server"))
STATE_KIND = os.environ.get("LEXORA_TEST_STATE", "sqlite")
if STATE_KIND not in ("sqlite", "postgresql"):
    raise SystemExit("LEXORA_TEST_STATE is sqlite or postgresql, not %r" % STATE_KIND)

_cluster = None
_databases = itertools.count(1)


def postgresql_cluster():
    """The cluster of this test process, started at the first need."""
    global _cluster
    if _cluster is None:
        from lexora import pgcluster
        _cluster = pgcluster.Cluster(settings={"fsync": "off"}).start()
        atexit.register(_cluster.stop)
    return _cluster


class TestState:
    """The state of one server: a folder for its files and, by
    LEXORA_TEST_STATE, an SQLite file in it or a fresh PostgreSQL database."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="lexora-state-")
        self.kind = STATE_KIND
        if self.kind == "postgresql":
            self.location = postgresql_cluster().create_database("lexora_%d_%d" % (os.getpid(),
                                                                         next(_databases)))
            self.args = ["--state", self.location, "--files", self.folder]
        else:
            self.location = os.path.join(self.folder, "lexora.db")
            self.args = ["--state", self.folder]

    def sql(self, statement, *parameters):
        """Runs one statement ("?" parameters) on the store; its rows."""
        if self.kind == "postgresql":
            from lexora.pgstate import driver
            db = driver().connect(self.location)
            statement = statement.replace("?", "%s")
        else:
            db = sqlite3.connect(self.location)
        try:
            cursor = db.cursor()
            cursor.execute(statement, parameters)
            rows = cursor.fetchall() if cursor.description else []
            db.commit()
            return rows
        finally:
            db.close()

    def stored_bytes(self):
        """Everything the store holds, as bytes: the SQLite file with its
        log, or every row of the PostgreSQL tables."""
        if self.kind == "sqlite":
            data = b""
            for path in (self.location, self.location + "-wal"):
                if os.path.exists(path):
                    with open(path, "rb") as handle:
                        data += handle.read()
            return data
        rows = [[bytes(v) if isinstance(v, memoryview) else v for v in row]
                for table in ("users", "sessions", "words", "login_failures")
                for row in self.sql("select * from %s" % table)]
        return repr(rows).encode()

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class RunningServer:
    """One server process with a state of its own (or the given TestState)."""

    def __init__(self, *extra, data=FIXTURES, state=None, env=None):
        self.owned_state = state is None
        self.store = state or TestState()
        self.state = self.store.folder
        args = [sys.executable, SERVER, "--host", "127.0.0.1", "--port", "0",
                *self.store.args, *extra]
        for folder in ([data] if isinstance(data, str) else data or []):
            args += ["--data", folder]
        if env is None:             # keep the user's own cache out of tests
            env = dict(os.environ, XDG_CACHE_HOME=os.path.join(self.state, "xdg-cache"))
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, env=env)
        line = self.process.stdout.readline().decode()
        if not line.startswith("listening on "):
            self.process.kill()
            raise RuntimeError("server did not start: %r %r" % (line, self.process.stderr.read()))
        self.port = int(line.rsplit(":", 1)[1])
        self.log_lines = []
        self._reader = threading.Thread(target=self._read_log, daemon=True)
        self._reader.start()

    @staticmethod
    def speech_tools():
        return bool(shutil.which("espeak-ng") and shutil.which("lame"))

    def _read_log(self):
        for line in self.process.stderr:
            self.log_lines.append(line.decode("utf-8", "replace"))

    def stop(self):
        """SIGTERM, then the exit code."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(timeout=20)
        self._reader.join(timeout=5)
        self.process.stdout.close()
        self.process.stderr.close()
        if self.owned_state:
            self.store.remove()
        return code

    def log(self):
        return "".join(self.log_lines)

    def log_once_it_holds(self, text, seconds=10):
        """The log as soon as it holds `text` (a request's line is written
        after its answer is sent, so it may follow the client's next request),
        or as it stands after `seconds`."""
        deadline = time.monotonic() + seconds
        while text not in self.log() and time.monotonic() < deadline:
            time.sleep(0.02)
        return self.log()

    def connect(self):
        sock = socket.create_connection(("127.0.0.1", self.port), timeout=20)
        return sock

    def raw(self, data, close_write=True):
        """Sends raw bytes on a new connection, returns all bytes until the
        server closes."""
        with self.connect() as sock:
            sock.sendall(data)
            if close_write:
                sock.shutdown(socket.SHUT_WR)
            return read_all(sock)

    def xml(self, target):
        """The parsed XML answer of a GET."""
        status, _, body = self.get(target)
        if status != 200:
            raise AssertionError("status %d for %s" % (status, target))
        return ET.fromstring(body)

    def get(self, target, headers=None):
        """(status, headers, body) of a GET through http.client."""
        return self.request("GET", target, None, headers)

    def request(self, method, target, body=None, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        try:
            conn.request(method, target, body=body, headers=headers or {})
            answer = conn.getresponse()
            return answer.status, dict(answer.getheaders()), answer.read()
        finally:
            conn.close()


def read_all(sock):
    chunks = []
    while True:
        data = sock.recv(65536)
        if not data:
            return b"".join(chunks)
        chunks.append(data)


def read_answer(sock):
    """One length-delimited answer from an open socket: (head, body)."""
    data = b""
    while b"\r\n\r\n" not in data:
        more = sock.recv(4096)
        if not more:
            raise AssertionError("connection closed inside the header: %r" % data)
        data += more
    head, _, body = data.partition(b"\r\n\r\n")
    length = int(header_value(head, "Content-Length"))
    while len(body) < length:
        more = sock.recv(4096)
        if not more:
            break
        body += more
    return head.decode("latin-1"), body[:length]


def header_value(head, name):
    text = head.decode("latin-1") if isinstance(head, bytes) else head
    for line in text.split("\r\n")[1:]:
        key, _, value = line.partition(":")
        if key.lower() == name.lower():
            return value.strip()
    return None


class ServerTest(unittest.TestCase):
    """A test class with one server for all its tests."""

    server_args = ()
    data = FIXTURES

    @classmethod
    def setUpClass(cls):
        cls.server = RunningServer(*cls.server_args, data=cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()


def search_request(word, host="dict.lexora.test"):
    """The handset's search request, absolute-form, as it writes it."""
    return ("GET http://%s:80/search?q=%s&doctype=xml&vendor=lexoraweb&imei=&"
            "keyfrom=vovez.1.0.0.ppc&xmlVersion=m1.0.default HTTP/1.1\r\n"
            "Content-Length: 0\r\nHost: %s\r\nAccept-Encoding: gzip\r\n"
            "Connection: Keep-Alive\r\n\r\n" % (host, word, host)).encode("utf-8")
