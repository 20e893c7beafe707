"""The nine operations behind their paths, and the request log.

    GET  /search?q=WORD            dictionary entry (q=lj:PHRASE: more sentences)
    GET  /speech?audio=KEY         MP3 of the key, empty when it cannot be made
    GET  /translate?i=TEXT         phrase-by-phrase translation
    GET  /softupdate               latest program version and its download
    GET  /pageupdate?...           start-page version and files; counters logged
    GET  /portal/NAME              a start page or logo file
    GET  /services/userlogin?username=U&password=MD5HEX
    POST /wordbook/api             body "data=" + action list, cookie CRVS_SESS
"""

import sys
import threading
import time

from . import actionlist, accounts, search, translate, wordbook
from .httpio import Answer
from .server import loggable_target
from .xmltext import cdata, document, element

SESSION_COOKIE = "CRVS_SESS"
TEXT = "text/plain; charset=utf-8"


class App:
    def __init__(self, dictionary, speech, portal, account_service, state, answer_mode="length",
                 log_stream=sys.stderr, clock=time.time):
        self.dictionary = dictionary
        self.speech = speech
        self.portal = portal
        self.accounts = account_service
        self.state = state
        self.answer_mode = answer_mode
        self.log_stream = log_stream
        self.log_lock = threading.Lock()
        self.clock = clock
        self.routes = {
            ("GET", "/search"): self.search,
            ("GET", "/speech"): self.speech_file,
            ("GET", "/translate"): self.translate,
            ("GET", "/softupdate"): lambda r: Answer(body=self.portal.softupdate_answer()),
            ("GET", "/pageupdate"): self.pageupdate,
            ("GET", "/services/userlogin"): self.login,
            ("POST", "/wordbook/api"): self.sync,
        }

    def close(self):
        self.dictionary.close()
        self.state.close()

    def handle(self, request):
        """The answer to one request (404 or 405 for other paths and
        methods, 500 for a fault of ours); never raises."""
        route = self.routes.get((request.method, request.path))
        try:
            if route is not None:
                return route(request)
            if request.method == "GET" and request.path.startswith("/portal/"):
                return self.portal_file(request)
            if any(path == request.path for _, path in self.routes):
                return Answer(405, b"Method not allowed\n", TEXT)
            return Answer(404, b"Not found\n", TEXT)
        except Exception as err:           # a fault of ours: say so, keep serving
            with self.log_lock:
                print("lexora-server: error in %s: %s" % (request.path, type(err).__name__),
                      file=self.log_stream, flush=True)
            return Answer(500, b"Internal error\n", TEXT)

    def log(self, client, request, status, size, note=""):
        """One request log line: client, method, target (without the login
        query), status and body size."""
        method = request.method if request else "-"
        line = '%s "%s %s" %d %d%s' % (client[0], method, loggable_target(request), status,
                                       size, (" " + note) if note else "")
        with self.log_lock:
            print(line, file=self.log_stream, flush=True)

    def search(self, request):
        return Answer(body=search.search_answer(self.dictionary, request.query.get("q", "")))

    def speech_file(self, request):
        return Answer(body=self.speech.mp3(request.query.get("audio", "")),
                      content_type="audio/mpeg")

    def translate(self, request):
        return Answer(body=translate.translation_answer(self.dictionary,
                                                        request.query.get("i", "")))

    def pageupdate(self, request):
        return Answer(body=self.portal.pageupdate_answer(request.query, request.header("host")))

    def portal_file(self, request):
        found = self.portal.file(request.path[len("/portal/"):])
        if found is None:
            return Answer(404, b"Not found\n", TEXT)
        return Answer(body=found[0], content_type=found[1])

    def login(self, request):
        result, value = self.accounts.login(request.query.get("username", ""),
                                            request.query.get("password", ""), request.client)
        bodies = {accounts.LOGGED_IN: "cookie=%s\n" % value,
                  accounts.UNKNOWN_USER: "User not exist\n",
                  accounts.WRONG_PASSWORD: "Password error\n"}
        if result == accounts.BAD_REQUEST:
            return Answer(400, b"Bad request: username or password malformed\n", TEXT)
        if result == accounts.BACKED_OFF:
            # Neither "cookie=" nor a wrong-password text: the handset
            # reports that the service cannot be reached for now.
            return Answer(503, b"Too many failed logins: try again in %d seconds\n" % value,
                          TEXT, headers=[("Retry-After", str(value))])
        return Answer(body=bodies[result].encode("ascii"), content_type=TEXT)

    def sync(self, request):
        """The body after "data=" is the action list exactly as sent: it is
        not form-decoded, since words hold "+", "%" and "&"."""
        user = self.accounts.session_user(session_cookie(request.header("cookie")))
        if user is None:
            return Answer(403, b"Session unknown or expired: log in again\n", TEXT)
        if not request.body.startswith(b"data="):
            return Answer(400, b"Bad request: body must start with data=\n", TEXT)
        try:
            local_ts, actions = actionlist.parse(request.body[5:])
        except ValueError as err:
            return Answer(400, ("Bad request: %s\n" % err).encode("utf-8"), TEXT)
        stamp, alters = wordbook.synchronise(self.state, user, local_ts, actions, self.clock)
        return Answer(body=sync_answer(stamp, alters))


def session_cookie(header):
    """The CRVS_SESS value of a Cookie header, or ""."""
    for part in header.split(";"):
        name, _, value = part.strip().partition("=")
        if name == SESSION_COOKIE:
            return value.strip()
    return ""


def sync_answer(stamp, alters):
    """servertimestamp and the alterlist; attributes in the order the handset
    reads them: kind first, flag second."""
    items = []
    for alter in alters:
        inner = element("word", cdata(alter.word))
        if alter.kind == "add":
            inner += (element("phonetic", cdata(alter.phonetic))
                      + element("trans", cdata(alter.trans))
                      + element("modifytime", str(alter.modtime)))
        items.append('<alter type="%s" flag="%s">%s</alter>'
                     % (alter.kind, "true" if alter.flag else "false", inner))
    return document("wordbook", [element("servertimestamp", str(stamp)),
                                 element("alterlist", "\n".join(items))])
