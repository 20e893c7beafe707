"""The listening socket, one thread per connection, and clean shutdown.

Each connection runs in its own thread, so a slow client holds only its own
thread; a connection that sends nothing for IDLE_TIMEOUT seconds is
dropped, and a request must arrive whole (head and body) within
REQUEST_SECONDS of its first byte, however slowly its bytes trickle in
(408 otherwise). At most MAX_CONNECTIONS are served at once (the rest get a
503). SIGTERM and SIGINT stop accepting, let the requests in progress
finish for a short while, and return from serve().
"""

import io
import signal
import socket
import socketserver
import sys
import threading
import time

from . import httpio

IDLE_TIMEOUT = 30.0
REQUEST_SECONDS = 30.0
MAX_CONNECTIONS = 128
MAX_REQUESTS_PER_CONNECTION = 1000
DRAIN_SECONDS = 5.0
LINGER_SECONDS = 2.0
LINGER_BYTES = 8 << 20
# Paths whose query must never be written to the log (it holds the
# password digest).
UNLOGGED_QUERIES = ("/services/userlogin",)


class _Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, address, family, app, reuse_port=False):
        self.address_family = family
        self.allow_reuse_port = reuse_port     # several processes on one port
        self.app = app
        self.slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        self.active = 0
        self.active_lock = threading.Condition()
        super().__init__(address, _Connection)


class _Connection(socketserver.BaseRequestHandler):
    """Serves the requests of one connection in turn (keep-alive)."""

    def handle(self):
        sock = self.request
        if not self.server.slots.acquire(blocking=False):
            _send_quietly(sock, httpio.error_bytes(503, "Too many connections"))
            return
        try:
            # Every answer goes out in one write, so nothing is gained by
            # holding back its last short segment until the peer's
            # (delayed) acknowledgement of the others arrives.
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self._serve(sock)
        except (OSError, socket.timeout):
            pass                    # the peer went away or stayed silent
        finally:
            self.server.slots.release()

    def _serve(self, sock):
        """Reads and answers requests until the peer closes, an answer
        closes the connection, or a request cannot be read."""
        app = self.server.app
        gateway_page_due = app.answer_mode == "interstitial"
        reader = _DeadlineReader(sock)
        with io.BufferedReader(reader, 65536) as stream:
            for number in range(1, MAX_REQUESTS_PER_CONNECTION + 1):
                try:
                    request = _next_request(reader, stream)
                except httpio.HttpError as err:
                    app.log(self.client_address, None, err.status, 0, err.message)
                    _send_quietly(sock, httpio.error_bytes(err.status, err.message))
                    _linger(sock)
                    return
                if request is None:
                    return
                request.client = self.client_address[0]
                if number == MAX_REQUESTS_PER_CONNECTION:
                    request.headers["connection"] = "close"     # say so in the answer
                if gateway_page_due:
                    # The operator's page first; the client sends the same
                    # request again on this connection.
                    gateway_page_due = False
                    sock.sendall(httpio.interstitial_answer())
                    app.log(self.client_address, request, 200, 0, "gateway page")
                    continue
                if not self._answer(sock, request):
                    return

    def _answer(self, sock, request):
        """Answers one request; False when the connection ends with it."""
        app = self.server.app
        with self.server.active_lock:
            self.server.active += 1
        try:
            answer = app.handle(request)
        finally:
            with self.server.active_lock:
                self.server.active -= 1
                self.server.active_lock.notify_all()
        mode = "length" if app.answer_mode == "interstitial" else app.answer_mode
        data, close_after = httpio.frame_answer(answer, mode, request, request.keep_alive())
        sock.sendall(data)
        app.log(self.client_address, request, answer.status, len(answer.body))
        return not close_after


class _DeadlineReader(io.RawIOBase):
    """The socket's bytes, each read waiting only until the deadline, so
    that the time of a whole request is bounded, not that of each read."""

    def __init__(self, sock):
        self.sock = sock
        self.deadline = 0.0

    def readable(self):
        return True

    def readinto(self, buffer):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise socket.timeout("deadline passed")
        self.sock.settimeout(left)
        return self.sock.recv_into(buffer)


def _next_request(reader, stream):
    """Waits up to IDLE_TIMEOUT for the first byte of a request, then reads
    it whole within REQUEST_SECONDS. None when the peer closed or stayed
    silent; HttpError 408 for a request that came too slowly."""
    reader.deadline = time.monotonic() + IDLE_TIMEOUT
    try:
        if not stream.peek(1):
            return None
    except socket.timeout:
        return None
    reader.deadline = time.monotonic() + REQUEST_SECONDS
    try:
        return httpio.read_request(stream)
    except socket.timeout:
        raise httpio.HttpError(408, "request not received in time") from None
    finally:
        reader.sock.settimeout(IDLE_TIMEOUT)        # for sending the answer


def _send_quietly(sock, data):
    try:
        sock.sendall(data)
    except OSError:
        pass


def _linger(sock):
    """After an error answer, reads and drops what the client is still
    sending (a refused body, say), bounded in bytes and time, so that
    closing does not reset the connection before the answer is read."""
    try:
        sock.shutdown(socket.SHUT_WR)
        deadline = time.monotonic() + LINGER_SECONDS
        dropped = 0
        while dropped < LINGER_BYTES:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            sock.settimeout(left)
            data = sock.recv(65536)
            if not data:
                break
            dropped += len(data)
    except OSError:
        pass


def loggable_target(request):
    """The request target as it may appear in the log: control characters
    escaped, at most 200 characters, and no query for the login path."""
    if request is None:
        return "-"
    if request.path in UNLOGGED_QUERIES:
        text = request.path
    else:
        text = request.target.decode("utf-8", "replace")
    text = text[:200]
    if not text.isprintable():
        text = "".join(c if c.isprintable() else "\\x%02x" % (ord(c) & 0xFF) for c in text)
    return text[:200]


def serve(app, host, port, ready=None, reuse_port=False):
    """Listens on host:port until SIGTERM or SIGINT. Prints the bound
    address as "listening on HOST:PORT" (port 0 picks a free one) and calls
    ready(port) when given. With reuse_port (SO_REUSEPORT) other processes
    may listen on the same port and the kernel spreads the connections.
    Returns the process exit code."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    try:
        server = _Server((host, port), family, app, reuse_port)
    except OSError as err:
        print("lexora-server: cannot listen on %s:%d: %s" % (host, port, err.strerror),
              file=sys.stderr)
        return 1
    bound = server.server_address[1]

    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("listening on %s:%d" % (host, bound), flush=True)
    if ready:
        ready(bound)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        _drain(server)
        app.close()
    print("lexora-server: stopped", file=sys.stderr, flush=True)
    return 0


def _drain(server):
    """Waits a short while for requests being answered to finish."""
    deadline = time.monotonic() + DRAIN_SECONDS
    with server.active_lock:
        while server.active and time.monotonic() < deadline:
            server.active_lock.wait(0.1)
