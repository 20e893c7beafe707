"""Reading HTTP/1.1 requests and writing answers, with every size bounded.

The handset writes its requests by hand: absolute-form request lines
("GET http://host:80/search?q=... HTTP/1.1"), a query encoding of its own in
which "+" is a plus sign and never a space, and raw UTF-8 bytes where it
leaves characters unescaped. This module reads exactly that, refuses what it
cannot read with an HttpError carrying the status, and frames answers in the
five ways the client must cope with.
"""

import gzip
import urllib.parse
from dataclasses import dataclass, field

# Request line and each header line, in bytes: a full translation box
# (1023 Chinese characters, nine bytes each once escaped) must fit.
MAX_LINE = 16384
MAX_HEADER_LINES = 64
MAX_HEADER_BYTES = 32768   # the whole header section
MAX_BODY = 1 << 20         # request bodies (the wordbook action list)
CHUNK_SIZE = 1024          # chunk length in chunked answers

ANSWER_MODES = ("length", "chunked", "close", "gzip", "interstitial")

REASONS = {200: "OK", 400: "Bad Request", 403: "Forbidden", 404: "Not Found",
           405: "Method Not Allowed", 408: "Request Timeout", 411: "Length Required",
           413: "Payload Too Large", 414: "URI Too Long",
           500: "Internal Server Error", 501: "Not Implemented",
           503: "Service Unavailable"}

# The page an operator's WAP gateway sends instead of the answer; the client
# recognises it by the onenterforward event and sends its request again.
INTERSTITIAL_PAGE = (
    b'<?xml version="1.0"?>\r\n'
    b'<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" '
    b'"http://www.wapforum.org/DTD/wml_1.1.xml">\r\n'
    b'<wml><card id="gateway" title="Gateway">'
    b'<onevent type="onenterforward"><go href="#"/></onevent>'
    b'<p>Welcome to the operator gateway.</p></card></wml>\r\n')


class HttpError(Exception):
    """A request that cannot be served; status is the answer to give."""

    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


@dataclass
class Request:
    method: str
    target: bytes
    version: str
    headers: dict = field(default_factory=dict)   # lower-case name -> value
    path: str = "/"
    raw_query: bytes = b""
    query: dict = field(default_factory=dict)
    body: bytes = b""
    client: str = ""        # the peer's address

    def header(self, name, default=""):
        return self.headers.get(name.lower(), default)

    def keep_alive(self):
        """HTTP/1.1 keeps the connection unless told to close; 1.0 the reverse."""
        connection = self.header("connection").lower()
        if self.version == "HTTP/1.0":
            return "keep-alive" in connection
        return "close" not in connection

    def accepts_gzip(self):
        tokens = [t.split(";")[0].strip().lower()
                  for t in self.header("accept-encoding").split(",")]
        return "gzip" in tokens


@dataclass
class Answer:
    status: int = 200
    body: bytes = b""
    content_type: str = "text/xml; charset=utf-8"
    headers: list = field(default_factory=list)    # more (name, value) pairs


def percent_decode(data):
    """Turns %XX escapes into bytes; a "%" not followed by two hex digits
    stays as it is, and "+" stays a plus sign (the handset never writes "+"
    for a blank). The standard library's decoder does exactly this."""
    return urllib.parse.unquote_to_bytes(data)


def parse_query(raw):
    """Splits a raw query on "&" and each pair on its first "="; values are
    percent-decoded bytes read as UTF-8. The first of repeated names wins."""
    query = {}
    if not raw:
        return query
    for pair in raw.split(b"&"):
        name, _, value = pair.partition(b"=")
        key = percent_decode(name).decode("utf-8", "replace")
        if key and key not in query:
            query[key] = percent_decode(value).decode("utf-8", "replace")
    return query


def split_target(target):
    """Returns (path, raw query) of an origin-form or absolute-form target.
    Everything after the first "?" is the query, "#" included: the handset
    sends "#" unescaped as part of a word."""
    if target.startswith(b"/"):
        rest = target
    elif target[:7].lower() == b"http://":
        after = target[7:]
        cut = len(after)
        for sep in (b"/", b"?"):
            pos = after.find(sep)
            if pos != -1:
                cut = min(cut, pos)
        if cut == 0:
            raise HttpError(400, "absolute-form target without a host")
        rest = after[cut:]
        if rest.startswith(b"?"):
            rest = b"/" + rest
        if not rest:
            rest = b"/"
    else:
        raise HttpError(400, "unsupported request target")
    path, _, raw_query = rest.partition(b"?")
    return percent_decode(path).decode("utf-8", "replace"), raw_query


def _read_line(stream, status):
    line = stream.readline(MAX_LINE + 1)
    if len(line) > MAX_LINE:
        raise HttpError(status, "line too long")
    return line


def parse_request_line(line):
    """Method, target and version. The target is the middle part between the
    first and the last blank, so a tab the handset left raw in a word does
    not break the line."""
    text = line.rstrip(b"\r\n")
    first = text.find(b" ")
    last = text.rfind(b" ")
    if first <= 0 or last <= first + 1:
        raise HttpError(400, "malformed request line")
    method = text[:first]
    version = text[last + 1:]
    target = text[first + 1:last]
    if not method.isalpha() or not method.isupper():
        raise HttpError(400, "malformed method")
    if version not in (b"HTTP/1.1", b"HTTP/1.0"):
        raise HttpError(400, "unsupported protocol version")
    return method.decode("ascii"), target, version.decode("ascii")


def read_request(stream):
    """Reads one request from a buffered binary stream. Returns None when the
    peer closed the connection before sending anything; raises HttpError for
    a request that breaks a bound or cannot be read."""
    line = b""
    for _ in range(4):          # tolerate a few blank lines between requests
        line = _read_line(stream, 414)
        if not line:
            return None
        if line.strip():
            break
    else:
        raise HttpError(400, "no request line")
    if not line.endswith(b"\n"):
        raise HttpError(400, "truncated request line")
    method, target, version = parse_request_line(line)
    request = Request(method=method, target=target, version=version)
    request.headers = _read_headers(stream)
    request.path, request.raw_query = split_target(target)
    request.query = parse_query(request.raw_query)
    request.body = _read_body(stream, request)
    return request


def _read_headers(stream):
    headers = {}
    total = 0
    for _ in range(MAX_HEADER_LINES + 1):
        line = _read_line(stream, 400)
        total += len(line)
        if total > MAX_HEADER_BYTES:
            raise HttpError(400, "header section too large")
        if not line.endswith(b"\n"):
            raise HttpError(400, "truncated header section")
        text = line.rstrip(b"\r\n")
        if not text:
            return headers
        name, colon, value = text.partition(b":")
        if not colon or not name or name != name.strip() or b" " in name:
            raise HttpError(400, "malformed header line")
        key = name.decode("latin-1").lower()
        value = value.strip().decode("latin-1")
        if key == "content-length" and key in headers and headers[key] != value:
            raise HttpError(400, "conflicting Content-Length headers")
        headers[key] = value
    raise HttpError(400, "too many header lines")


def _read_body(stream, request):
    if "transfer-encoding" in request.headers:
        raise HttpError(501, "request bodies must carry Content-Length")
    length_text = request.headers.get("content-length")
    if length_text is None:
        if request.method == "POST":
            raise HttpError(411, "POST without Content-Length")
        return b""
    if not (length_text.isascii() and length_text.isdigit()) or len(length_text) > 12:
        raise HttpError(400, "malformed Content-Length")
    length = int(length_text)
    if length > MAX_BODY:
        raise HttpError(413, "request body too large")
    body = stream.read(length) if length else b""
    if len(body) != length:
        raise HttpError(400, "request body shorter than announced")
    return body


def _status_line(status):
    return "HTTP/1.1 %d %s\r\n" % (status, REASONS.get(status, "Status"))


def frame_answer(answer, mode, request, keep_alive):
    """The bytes of one answer framed as the answer mode says. Returns
    (bytes, close_after): close-delimited answers end the connection."""
    body = answer.body
    head = [_status_line(answer.status),
            "Content-Type: %s\r\n" % answer.content_type]
    head += ["%s: %s\r\n" % pair for pair in answer.headers]
    close_after = not keep_alive
    if mode == "chunked":
        head.append("Transfer-Encoding: chunked\r\n")
        body = chunk_body(body)
    elif mode == "close":
        close_after = True
    else:
        if mode == "gzip" and request is not None and request.accepts_gzip():
            body = gzip.compress(body)
            head.append("Content-Encoding: gzip\r\n")
        head.append("Content-Length: %d\r\n" % len(body))
    head.append("Connection: %s\r\n\r\n" % ("close" if close_after else "keep-alive"))
    return "".join(head).encode("latin-1") + body, close_after


def chunk_body(body):
    """Chunked transfer coding in CHUNK_SIZE pieces, ending with a zero chunk."""
    parts = []
    for start in range(0, len(body), CHUNK_SIZE):
        piece = body[start:start + CHUNK_SIZE]
        parts.append(b"%x\r\n" % len(piece) + piece + b"\r\n")
    parts.append(b"0\r\n\r\n")
    return b"".join(parts)


def interstitial_answer():
    """The operator gateway's page, length-delimited, connection kept open
    so that the client can send its request again on the same socket."""
    return (_status_line(200).encode("latin-1")
            + b"Content-Type: text/vnd.wap.wml\r\n"
            + b"Content-Length: %d\r\n" % len(INTERSTITIAL_PAGE)
            + b"Connection: keep-alive\r\n\r\n" + INTERSTITIAL_PAGE)


def error_bytes(status, message):
    """A plain-text error answer that closes the connection."""
    body = (message + "\n").encode("utf-8")
    return (_status_line(status)
            + "Content-Type: text/plain; charset=utf-8\r\n"
            + "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
            ).encode("latin-1") + body
