#!/usr/bin/env python3
"""Searches per second of the reference server against a trivial Python
HTTP server on the same machine, measured in the same run.

    server/bench/search_rate.py [--clients 1,8,32] [--seconds 5] [--data DIR]...

Both servers run on loopback ports of their own. Each client is a process
of its own holding one keep-alive connection and sending the handset's
search request for words of a fixed list, one after the other. The peer
answers every request with a short body in a single write (thread per
connection, as ours). Prints requests per second of each and the ratio.
"""

import argparse
import http.server
import multiprocessing
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "lexora-server")
WORDS = ("apple", "run", "good", "world", "take", "book", "make", "hello", "the", "time",
         "%e4%b8%ad%e5%9b%bd", "%e4%bd%a0%e5%a5%bd", "water", "house", "go")


class _Peer(http.server.BaseHTTPRequestHandler):
    """The trivial server: a fixed answer, head and body in one write."""
    protocol_version = "HTTP/1.1"
    body = b"<lexordict>hello</lexordict>\n"

    def do_GET(self):
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n"
                         b"Connection: keep-alive\r\n\r\n%s" % (len(self.body), self.body))

    def log_message(self, *args):
        pass


def start_peer():
    peer = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Peer)
    peer.daemon_threads = True
    threading.Thread(target=peer.serve_forever, daemon=True).start()
    return peer, peer.server_address[1]


def start_server(data_dirs, state):
    args = [sys.executable, SERVER, "--host", "127.0.0.1", "--port", "0", "--state", state]
    for folder in data_dirs:
        args += ["--data", folder]
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = process.stdout.readline().decode()
    if not line.startswith("listening on "):
        raise SystemExit("server did not start: %r" % line)
    return process, int(line.rsplit(":", 1)[1])


def search_request(word):
    return ("GET http://dict.lexora.test:80/search?q=%s&doctype=xml&vendor=lexoraweb&imei=&"
            "keyfrom=vovez.1.0.0.ppc&xmlVersion=m1.0.default HTTP/1.1\r\nContent-Length: 0\r\n"
            "Host: dict.lexora.test\r\nAccept-Encoding: gzip\r\nConnection: Keep-Alive\r\n\r\n"
            % word).encode()


def _answer_length(head):
    for line in head.split(b"\r\n"):
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            return int(value)
    raise RuntimeError("answer without Content-Length")


def client(port, seconds, start, counts):
    """Sends requests on one connection until the time is up (a new
    connection when the server ends one); puts the count of answers."""
    requests = [search_request(w) for w in WORDS]
    done, sock, buffered = 0, None, b""
    while time.time() < start:
        time.sleep(0.001)
    end = start + seconds
    while time.time() < end:
        if sock is None:
            sock = socket.create_connection(("127.0.0.1", port))
            buffered = b""
        sock.sendall(requests[done % len(requests)])
        while b"\r\n\r\n" not in buffered:
            more = sock.recv(65536)
            if not more:
                break
            buffered += more
        if b"\r\n\r\n" not in buffered:
            sock.close()
            sock = None
            continue
        head, _, buffered = buffered.partition(b"\r\n\r\n")
        length = _answer_length(head)
        while len(buffered) < length:
            buffered += sock.recv(65536)
        buffered = buffered[length:]
        done += 1
    counts.put(done)


def rate(port, clients, seconds):
    counts = multiprocessing.Queue()
    start = time.time() + 0.5
    workers = [multiprocessing.Process(target=client, args=(port, seconds, start, counts))
               for _ in range(clients)]
    for worker in workers:
        worker.start()
    total = sum(counts.get() for _ in workers)
    for worker in workers:
        worker.join()
    return total / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--clients", default="1,8,32")
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--data", action="append", default=[])
    args = parser.parse_args()
    peer, peer_port = start_peer()
    with tempfile.TemporaryDirectory(prefix="lexora-bench-") as state:
        process, port = start_server(args.data, state)
        try:
            rate(port, 1, 1.0)                       # indexes ready, caches warm
            print("clients  lexora req/s  trivial req/s  ratio")
            for clients in (int(c) for c in args.clients.split(",")):
                ours = rate(port, clients, args.seconds)
                theirs = rate(peer_port, clients, args.seconds)
                print("%7d  %12.0f  %13.0f  %5.2f" % (clients, ours, theirs, ours / theirs))
        finally:
            process.terminate()
            process.wait(timeout=20)
            peer.shutdown()


if __name__ == "__main__":
    main()
