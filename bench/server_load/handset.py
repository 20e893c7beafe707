"""A simulated handset: the client's own requests (search, login, wordbook
synchronisation) byte for byte, its local wordbook rows, and the way it
applies a synchronisation answer.

Like the client's network worker, every request goes on a connection of its
own that is closed after the answer. A failed exchange changes nothing
local, so its pending rows go again with the next one, exactly as on the
handset.
"""

import asyncio
import hashlib
import time
import xml.etree.ElementTree as ET

DICT_HOST = "dict.lexora.test"
ACCOUNT_HOST = "account.lexora.test"
VENDOR = "lexoraweb"
KEYFROM = "vovez.1.0.0.ppc"
MAX_ANSWER = 32 << 20          # the client's bound on a synchronisation answer
MAX_HEAD = 64 << 10
MAX_PAGES = 50                 # flagged answers followed in one synchronisation

# The client's row states.
ADDED, REMOVED, SYNCED = 31, 43, 88

# Outcomes of one exchange besides success.
OK, NETWORK, REFUSED, BAD_ANSWER = "ok", "network", "refused", "bad-answer"


def url_encode(text):
    """The client's query encoding: "%", CR, LF, blanks and "&" escaped,
    every character up to U+0100 kept as it is (so "+", "?" and "#" stay),
    the rest as %xx of its UTF-8 bytes."""
    out = []
    for ch in text:
        special = {"%": "%25", "\r": "%0D", "\n": "%0A", " ": "%20", "\u00a0": "%20", "&": "%26"}
        if ch in special:
            out.append(special[ch])
        elif ord(ch) <= 0x100:
            out.append(ch)
        else:
            out.append("".join("%%%02x" % b for b in ch.encode("utf-8")))
    return "".join(out)


def search_request(word, imei):
    return ("GET http://%s:80/search?q=%s&doctype=xml&vendor=%s&imei=%s&keyfrom=%s"
            "&xmlVersion=m1.0.default HTTP/1.1\r\n"
            "Content-Length: 0\r\n"
            "Host: %s\r\n"
            "Accept-Encoding: gzip\r\n"
            "Connection: Keep-Alive\r\n\r\n"
            % (DICT_HOST, url_encode(word), VENDOR, imei, KEYFROM, DICT_HOST)).encode("utf-8")


def login_request(name, password):
    digest = hashlib.md5(password.encode("utf-8")).hexdigest()
    return ("GET /services/userlogin?username=%s&password=%s&type=1&product=search HTTP/1.1\r\n"
            "Host: %s\r\n"
            "Accept: */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "User-Agent: OGBRdij\r\n"
            "Connection: Keep-Alive\r\n\r\n"
            % (name.lower(), digest, ACCOUNT_HOST)).encode("utf-8")


def sync_request(cookie, document):
    body = b"data=" + document.encode("utf-8")
    head = ("POST /wordbook/api HTTP/1.1\r\n"
            "Host: %s\r\n"
            "Accept: */*\r\n"
            "Accept-Encoding: gzip\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "User-Agent: RiveZavaRER\r\n"
            "Content-Length: %d\r\n"
            "Connection: Keep-Alive\r\n"
            "Cookie: CRVS_SESS=%s\r\n\r\n" % (DICT_HOST, len(body), cookie)).encode("utf-8")
    return head + body


def _stamp(t):
    return "<localtimestamp>%s</localtimestamp>" % t


def action_list(rows, svrtime):
    """The client's document of pending rows (a refresh when none is
    pending) and the words of the removals it carries."""
    t = str(svrtime)
    parts = ['<?xml version="1.0" encoding="utf-8" ?><actionlist><type>words</type>', _stamp(t)]
    removals = []
    pending = [(w, r) for w, r in rows.items() if r["op"] != SYNCED]
    if not pending:
        parts.append('<action type="refresh">%s</action>' % _stamp(t))
    for word, row in pending:
        if row["op"] == ADDED:
            parts.append('<action type="add">%s<word><![CDATA[%s]]></word><phonetic><![CDATA[%s]]>'
                         '</phonetic><trans><![CDATA[%s]]></trans><tags><![CDATA[]]></tags>'
                         '<modifytime>%s</modifytime><flag>1</flag></action>'
                         % (_stamp(t), word, row["phonetic"], row["trans"], row["modtime"][:10]))
        else:
            parts.append('<action type="remove">%s<word><![CDATA[%s]]></word></action>'
                         % (_stamp(t), word))
            removals.append(word)
    parts.append("</actionlist>")
    return "".join(parts), removals


def parse_sync_answer(body):
    """(servertimestamp, alters) read as the client reads them: the first
    attribute gives the kind, the second (when "true") the flag; None for
    an answer the client would not accept."""
    try:
        root = ET.fromstring(body)
    except ET.ParseError:
        return None
    text = (root.findtext("servertimestamp") or "").strip()
    stamp = int(text) if text.isdigit() else 0
    alters = []
    for node in root.iterfind("alterlist/alter"):
        values = list(node.attrib.values())
        if not values or values[0] not in ("add", "remove"):
            continue
        alters.append({"kind": values[0], "flag": len(values) > 1 and values[1] == "true",
                       "word": node.findtext("word") or "",
                       "phonetic": node.findtext("phonetic") or "",
                       "trans": node.findtext("trans") or "",
                       "modtime": node.findtext("modifytime") or ""})
    return stamp, alters


async def http_exchange(address, data, timeout):
    """Sends one request on a new connection; (status, body), or raises
    OSError / asyncio.TimeoutError / ValueError (an unreadable answer)."""
    reader, writer = await asyncio.wait_for(asyncio.open_connection(*address), timeout)
    try:
        writer.write(data)
        await asyncio.wait_for(writer.drain(), timeout)
        return await asyncio.wait_for(_read_answer(reader), timeout)
    finally:
        writer.close()


async def _read_answer(reader):
    try:
        head = await reader.readuntil(b"\r\n\r\n")
    except asyncio.LimitOverrunError:
        raise ValueError("answer head too long") from None
    except asyncio.IncompleteReadError:
        raise ValueError("connection closed inside the answer head") from None
    lines = head.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ", 2)
    if len(parts) < 2 or not parts[1].isdigit():
        raise ValueError("no status line")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    if headers.get("transfer-encoding", "").lower() == "chunked":
        body = await _read_chunked(reader)
    elif "content-length" in headers:
        length = int(headers["content-length"])
        if length > MAX_ANSWER:
            raise ValueError("answer too long")
        try:
            body = await reader.readexactly(length)
        except asyncio.IncompleteReadError:
            raise ValueError("connection closed inside the body") from None
    else:
        body = await reader.read(MAX_ANSWER)
    return int(parts[1]), body


async def _read_chunked(reader):
    body = bytearray()
    while True:
        size = int((await reader.readline()).split(b";")[0].strip() or b"x", 16)
        if size == 0:
            await reader.readline()
            return bytes(body)
        if len(body) + size > MAX_ANSWER:
            raise ValueError("answer too long")
        body += await reader.readexactly(size)
        await reader.readline()


class Handset:
    """One handset with one account: its session, its server times and its
    local wordbook rows (word -> phonetic, trans, modtime text, op)."""

    def __init__(self, ident, account, password, imei, timeout=30.0, clock=time.time):
        self.ident, self.account, self.password, self.imei = ident, account, password, imei
        self.timeout, self.clock = timeout, clock
        self.cookie = ""
        self.svrtime, self.loctime = 0, 0
        self.rows = {}
        self.intent = {}            # word -> live, by the user's last change
        self.refused = set()        # words whose last change the server refused

    # -- local changes, as the wordbook page makes them

    def server_now_millis(self):
        """The client's estimate of the server clock (UTC here, no bias)."""
        elapsed = max(int(self.clock()) - self.loctime, 0)
        return str(elapsed * 1000 + self.svrtime)

    def add_word(self, word, phonetic, trans):
        """A new pending row, or the existing row revived with its texts."""
        row = self.rows.get(word)
        if row is None:
            self.rows[word] = {"phonetic": phonetic, "trans": trans,
                               "modtime": self.server_now_millis(), "op": ADDED}
        else:
            row.update(modtime=self.server_now_millis(), op=ADDED)
        self.intent[word] = True
        self.refused.discard(word)

    def remove_word(self, word):
        if word in self.rows:
            self.rows[word]["op"] = REMOVED
            self.intent[word] = False
            self.refused.discard(word)

    def pending(self):
        return sum(1 for r in self.rows.values() if r["op"] != SYNCED)

    def live_words(self):
        return {w: (r["phonetic"], r["trans"]) for w, r in self.rows.items() if r["op"] != REMOVED}

    def synced_rows(self):
        return {w: (r["phonetic"], r["trans"], r["modtime"][:10])
                for w, r in self.rows.items() if r["op"] == SYNCED}

    # -- exchanges

    async def request(self, address, data):
        """(outcome, status, body) of one request."""
        try:
            status, body = await http_exchange(address, data, self.timeout)
        except (OSError, asyncio.TimeoutError):
            return NETWORK, 0, b""
        except ValueError as err:
            return "%s (%s)" % (BAD_ANSWER, err), 0, b""
        return OK, status, body

    async def search(self, address, word):
        outcome, status, body = await self.request(address, search_request(word, self.imei))
        if outcome == OK and (status != 200 or b"<lexordict" not in body):
            return REFUSED, status
        return outcome, status

    async def login(self, address):
        outcome, status, body = await self.request(address, login_request(self.account,
                                                                          self.password))
        if outcome != OK:
            return outcome, status
        text = body.decode("utf-8", "replace")
        if "cookie=" not in text:
            return REFUSED, status
        self.cookie = text.split("cookie=", 1)[1].split("\n", 1)[0].split("\r", 1)[0]
        return OK, status

    async def exchange(self, address):
        """One synchronisation exchange: (outcome, status, alters applied,
        again). Only an answer the client accepts changes local rows."""
        document, removals = action_list(self.rows, self.svrtime)
        adds = {w for w, r in self.rows.items() if r["op"] == ADDED}
        outcome, status, body = await self.request(address, sync_request(self.cookie, document))
        if outcome != OK:
            return outcome, status, [], False
        if status == 403:
            self.cookie = ""        # the session is gone: log in again
        parsed = parse_sync_answer(body) if status == 200 else None
        if parsed is None:
            return (REFUSED if status != 200 else BAD_ANSWER), status, [], False
        stamp, alters = parsed
        self.note_refusals(alters, adds, removals)
        again = self.apply(stamp, alters, removals)
        return OK, status, alters, again

    def note_refusals(self, alters, adds, removals):
        """Words the answer gives back in the other state than sent: the
        server kept a row it holds for newer."""
        for a in alters:
            if (a["kind"] == "add" and a["word"] in removals) or (
                    a["kind"] == "remove" and not a["flag"] and a["word"] in adds):
                self.refused.add(a["word"])

    def apply(self, stamp, alters, removals):
        """The client's application of an answer: every deletion first,
        then the adds, then the purge of the removals this exchange carried.
        True when a flagged remove asks for another exchange."""
        self.svrtime, self.loctime = stamp, int(self.clock())
        for a in alters:
            if a["kind"] == "add" or not a["flag"]:
                self.rows.pop(a["word"], None)
        again = False
        for a in alters:
            if a["kind"] == "remove" and a["flag"]:
                again = True
            if a["kind"] == "add":
                self.rows[a["word"]] = {"phonetic": a["phonetic"], "trans": a["trans"],
                                        "modtime": a["modtime"], "op": SYNCED}
        for word in removals:
            if self.rows.get(word, {}).get("op") == REMOVED:
                del self.rows[word]
        return again

    def state(self):
        """Everything needed to carry on with this handset elsewhere."""
        return dict(ident=self.ident, account=self.account, password=self.password,
                    imei=self.imei, cookie=self.cookie, svrtime=self.svrtime,
                    loctime=self.loctime, rows=self.rows, intent=self.intent,
                    refused=sorted(self.refused))

    @classmethod
    def from_state(cls, state, timeout=30.0):
        handset = cls(state["ident"], state["account"], state["password"], state["imei"], timeout)
        handset.cookie, handset.svrtime = state["cookie"], state["svrtime"]
        handset.loctime, handset.rows = state["loctime"], state["rows"]
        handset.intent = state.get("intent", {})
        handset.refused = set(state.get("refused", ()))
        return handset
