"""The HTTP layer against the real server: request forms, bounds, refusals,
threads, answer modes and shutdown."""

import gzip
import select
import socket
import time
import unittest

from support import (RunningServer, ServerTest, header_value, read_all, read_answer,
                     search_request)

from lexora import httpio
from lexora.server import MAX_REQUESTS_PER_CONNECTION, REQUEST_SECONDS


class QueryReadingTest(unittest.TestCase):
    """The handset's own escaping: "+" is a plus, "?" and "#" are text."""

    def test_query_values(self):
        cases = [
            (b"q=a%20b%26c%25", "a b&c%"),
            (b"q=a+b", "a+b"),
            (b"q=who?", "who?"),
            (b"q=C#", "C#"),
            (b"q=%e4%bd%a0%e5%a5%bd", "你好"),
            (b"q=caf\xc3\xa9", "café"),
            (b"q=lj:take%20off", "lj:take off"),
            (b"i=a%0D%0Ab", "a\r\nb"),
            (b"q=100%", "100%"),
            (b"q=a=b", "a=b"),
            (b"q=first&q=second", "first"),
        ]
        for raw, expected in cases:
            with self.subTest(raw=raw):
                query = httpio.parse_query(raw)
                self.assertEqual(query.get("q", query.get("i")), expected)

    def test_targets(self):
        cases = [
            (b"/search?q=a", ("/search", b"q=a")),
            (b"http://dict.lexora.test:80/search?q=a?b", ("/search", b"q=a?b")),
            (b"http://portal.lexora.test/softupdate?vender=x", ("/softupdate", b"vender=x")),
            (b"HTTP://host", ("/", b"")),
        ]
        for target, expected in cases:
            with self.subTest(target=target):
                self.assertEqual(httpio.split_target(target), expected)
        for bad in (b"ftp://host/x", b"*", b"http://", b"search"):
            with self.subTest(bad=bad), self.assertRaises(httpio.HttpError):
                httpio.split_target(bad)


class RequestHandlingTest(ServerTest):

    def test_absolute_and_origin_form_answer_alike(self):
        absolute = self.server.raw(search_request("apple"))
        origin = self.server.raw(b"GET /search?q=apple HTTP/1.1\r\nHost: x\r\n\r\n")
        self.assertIn(b"<return-phrase><![CDATA[apple]]></return-phrase>", absolute)
        self.assertEqual(absolute.partition(b"\r\n\r\n")[2], origin.partition(b"\r\n\r\n")[2])
        self.assertEqual(header_value(absolute.partition(b"\r\n\r\n")[0], "Content-Length"),
                         str(len(absolute.partition(b"\r\n\r\n")[2])))

    def test_malformed_requests_get_an_error_and_the_server_goes_on(self):
        long_line = b"GET /search?q=" + b"a" * 17000 + b" HTTP/1.1\r\n\r\n"
        many_headers = b"GET / HTTP/1.1\r\n" + b"X-A: b\r\n" * 100 + b"\r\n"
        cases = [
            (b"GARBAGE\r\n\r\n", 400),
            (b"GET /search?q=a HTTP/2.0\r\n\r\n", 400),
            (b"get /search HTTP/1.1\r\n\r\n", 400),
            (b"GET ftp://host/search HTTP/1.1\r\n\r\n", 400),
            (long_line, 414),
            (b"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400),
            (b"GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", 400),
            (many_headers, 400),
            (b"GET / HTTP/1.1\r\nHost: x\r\n", 400),                 # header never ends
            (b"POST /wordbook/api HTTP/1.1\r\n\r\n", 411),
            (b"POST /wordbook/api HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413),
            (b"POST /wordbook/api HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501),
            (b"GET / HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400),
            (b"GET / HTTP/1.1\r\nContent-Length: \xb2\r\n\r\n", 400),        # a digit, not ASCII
            (b"GET / HTTP/1.1\r\nContent-Length: \xc2\xb2\r\n\r\n", 400),
            (b"GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400),
            (b"POST /wordbook/api HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 400),
            (b"GET /nowhere HTTP/1.1\r\n\r\n", 404),
            (b"POST /search HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405),
        ]
        for data, status in cases:
            with self.subTest(data=data[:60]):
                answer = self.server.raw(data)
                self.assertTrue(answer.startswith(b"HTTP/1.1 %d " % status), answer[:80])
        status, _, body = self.server.get("/search?q=apple")
        self.assertEqual(status, 200)
        self.assertIn(b"apple", body)

    def test_keep_alive_serves_several_requests_on_one_connection(self):
        with self.server.connect() as sock:
            for word in ("apple", "take"):
                sock.sendall(search_request(word))
                head, body = read_answer(sock)
                self.assertIn("Connection: keep-alive", head)
                self.assertIn(("<![CDATA[%s]]>" % word).encode(), body)

    def test_the_last_answer_of_a_long_connection_says_close(self):
        count = MAX_REQUESTS_PER_CONNECTION
        with self.server.connect() as sock:
            heads = []
            for _ in range(count):
                sock.sendall(b"GET /softupdate HTTP/1.1\r\nHost: x\r\n\r\n")
                heads.append(read_answer(sock)[0])
            self.assertEqual(sock.recv(1), b"")
        self.assertIn("Connection: keep-alive", heads[-2])
        self.assertIn("Connection: close", heads[-1])

    def test_a_request_must_arrive_whole_in_time(self):
        # A byte every second keeps every single read short; the request
        # as a whole still gets its time bound.
        with self.server.connect() as sock:
            sock.settimeout(REQUEST_SECONDS + 15)
            start = time.monotonic()
            sock.sendall(b"GET /search?q=apple HTTP/1.1\r\nX-Slow: ")
            answer = b""
            while not answer and time.monotonic() - start < REQUEST_SECONDS + 10:
                sock.sendall(b"a")
                readable, _, _ = select.select([sock], [], [], 1.0)
                if readable:
                    answer = read_all(sock)
        self.assertTrue(answer.startswith(b"HTTP/1.1 408 "), answer[:60])
        self.assertLess(time.monotonic() - start, REQUEST_SECONDS + 5)
        self.assertEqual(self.server.get("/softupdate")[0], 200)

    def test_a_slow_client_does_not_block_others(self):
        with self.server.connect() as slow:
            slow.sendall(b"GET /search?q=app")            # and nothing more for now
            status, _, body = self.server.get("/search?q=take")
            self.assertEqual(status, 200)
            self.assertIn(b"take", body)
            slow.sendall(b"le HTTP/1.1\r\nConnection: close\r\n\r\n")
            self.assertIn(b"<![CDATA[apple]]>", read_all(slow))

    def test_login_query_never_reaches_the_log(self):
        self.server.get("/services/userlogin?username=nobody&password="
                        "0123456789abcdef0123456789abcdef&type=1&product=search")
        self.server.get("/search?q=apple")
        log = self.server.log_once_it_holds("/services/userlogin")
        self.assertIn("/services/userlogin", log)
        self.assertNotIn("0123456789abcdef", log)
        self.assertNotIn("username=", log)


def decode_chunked(data):
    out = b""
    while True:
        size_line, _, data = data.partition(b"\r\n")
        size = int(size_line.split(b";")[0], 16)
        if size == 0:
            return out
        out += data[:size]
        assert data[size:size + 2] == b"\r\n"
        data = data[size + 2:]


class AnswerModeTest(unittest.TestCase):
    """Each mode from its own server; the decoded entry is the same."""

    def answer(self, mode, request):
        server = RunningServer("--answer-mode", mode)
        try:
            return server.raw(request)
        finally:
            self.assertEqual(server.stop(), 0)

    def test_modes(self):
        plain = self.answer("length", search_request("apple"))
        expected = plain.partition(b"\r\n\r\n")[2]

        head, _, body = self.answer("chunked", search_request("apple")).partition(b"\r\n\r\n")
        self.assertEqual(header_value(head, "Transfer-Encoding"), "chunked")
        self.assertIsNone(header_value(head, "Content-Length"))
        self.assertEqual(decode_chunked(body), expected)

        head, _, body = self.answer("gzip", search_request("apple")).partition(b"\r\n\r\n")
        self.assertEqual(header_value(head, "Content-Encoding"), "gzip")
        self.assertEqual(int(header_value(head, "Content-Length")), len(body))
        self.assertEqual(gzip.decompress(body), expected)

        no_gzip = search_request("apple").replace(b"Accept-Encoding: gzip\r\n", b"")
        head, _, body = self.answer("gzip", no_gzip).partition(b"\r\n\r\n")
        self.assertIsNone(header_value(head, "Content-Encoding"))
        self.assertEqual(body, expected)

        # Close-delimited: no length, the server ends the connection.
        head, _, body = self.answer("close", search_request("apple")).partition(b"\r\n\r\n")
        self.assertIsNone(header_value(head, "Content-Length"))
        self.assertEqual(header_value(head, "Connection"), "close")
        self.assertEqual(body, expected)

    def test_interstitial_page_comes_first_then_the_answer_on_the_same_socket(self):
        server = RunningServer("--answer-mode", "interstitial")
        try:
            with server.connect() as sock:
                sock.sendall(search_request("apple"))
                _, page = read_answer(sock)
                self.assertIn(b'<onevent type="onenterforward">', page)
                sock.sendall(search_request("apple"))
                _, body = read_answer(sock)
                self.assertIn(b"<return-phrase><![CDATA[apple]]>", body)
        finally:
            self.assertEqual(server.stop(), 0)


class ShutdownTest(unittest.TestCase):

    def test_sigterm_stops_cleanly_with_an_idle_connection_open(self):
        server = RunningServer()
        idle = socket.create_connection(("127.0.0.1", server.port), timeout=20)
        try:
            self.assertEqual(server.get("/softupdate")[0], 200)
            self.assertEqual(server.stop(), 0)
            self.assertIn("stopped", server.log())
        finally:
            idle.close()


if __name__ == "__main__":
    unittest.main()
