"""Accounts and sessions.

The handset sends the MD5 digest of the password, never the password; the
server stores only a salted scrypt hash of that digest. A login gives a
random session token ("cookie=TOKEN"); the database keeps only the SHA-256
of each token, so its file grants no session. A session lasts SESSION_DAYS
since its last use.
"""

import hashlib
import hmac
import re
import secrets
import time

SESSION_DAYS = 30
SESSIONS_PER_USER = 20
_NAME = re.compile(r"^[a-z0-9._@-]{1,64}$")
_DIGEST = re.compile(r"^[0-9a-f]{32}$")
_SCRYPT = dict(n=1 << 14, r=8, p=1, dklen=32)

LOGGED_IN, UNKNOWN_USER, WRONG_PASSWORD, BAD_REQUEST = "ok", "unknown", "wrong", "bad"


def valid_name(name):
    return bool(_NAME.match(name))


def password_digest(password):
    """What the handset sends for a typed password: MD5 of its UTF-8, hex."""
    return hashlib.md5(password.encode("utf-8")).hexdigest()


def _hash(digest, salt):
    return hashlib.scrypt(digest.encode("ascii"), salt=salt, **_SCRYPT)


def _token_key(token):
    return hashlib.sha256(token.encode("utf-8")).hexdigest()


class Accounts:
    def __init__(self, state, auto_register=False, clock=time.time):
        self.state = state
        self.auto_register = auto_register
        self.clock = clock

    def add_user(self, name, digest):
        """Creates an account; False when the name is taken or invalid."""
        name = name.lower()
        if not valid_name(name) or not _DIGEST.match(digest):
            return False
        salt = secrets.token_bytes(16)
        with self.state.connect() as db:
            cursor = db.execute(
                "insert or ignore into users(name, salt, hash, created) values(?,?,?,?)",
                (name, salt, _hash(digest, salt), int(self.clock())))
            return cursor.rowcount == 1

    def remove_user(self, name):
        """Deletes an account with its sessions and wordbook."""
        with self.state.connect() as db:
            db.execute("begin immediate")
            row = db.execute("select id from users where name = ?", (name.lower(),)).fetchone()
            if row is None:
                db.rollback()
                return False
            for table, column in (("sessions", "user"), ("words", "user"), ("users", "id")):
                db.execute("delete from %s where %s = ?" % (table, column), row)
            db.commit()
            return True

    def login(self, name, digest):
        """(result, token): a new session token only for LOGGED_IN. With
        auto-registration an unknown name becomes an account first."""
        name, digest = name.lower(), digest.lower()
        if not valid_name(name) or not _DIGEST.match(digest):
            return BAD_REQUEST, None
        row = self._account(name)
        if row is None and self.auto_register:
            self.add_user(name, digest)
            row = self._account(name)
        if row is None:
            return UNKNOWN_USER, None
        user, salt, stored = row
        if not hmac.compare_digest(_hash(digest, salt), stored):
            return WRONG_PASSWORD, None
        return LOGGED_IN, self._new_session(user)

    def _account(self, name):
        with self.state.connect() as db:
            return db.execute("select id, salt, hash from users where name = ?",
                              (name,)).fetchone()

    def _new_session(self, user):
        """Stores a new session (dropping expired ones and the oldest beyond
        SESSIONS_PER_USER) and returns its token."""
        token = secrets.token_urlsafe(24)
        now = int(self.clock())
        with self.state.connect() as db:
            db.execute("begin immediate")
            db.execute("delete from sessions where last_used < ?", (now - SESSION_DAYS * 86400,))
            db.execute("insert into sessions values(?,?,?)", (_token_key(token), user, now))
            db.execute("delete from sessions where user = ? and token not in (select token "
                       "from sessions where user = ? order by last_used desc limit ?)",
                       (user, user, SESSIONS_PER_USER))
            db.commit()
        return token

    def session_user(self, token):
        """The account of a live session (and its use is noted), else None."""
        if not token or len(token) > 128:
            return None
        key = _token_key(token)
        now = int(self.clock())
        with self.state.connect() as db:
            row = db.execute("select user, last_used from sessions where token = ?",
                             (key,)).fetchone()
            if row is None:
                return None
            if row[1] < now - SESSION_DAYS * 86400:
                db.execute("delete from sessions where token = ?", (key,))
                return None
            db.execute("update sessions set last_used = ? where token = ?", (now, key))
            return row[0]
