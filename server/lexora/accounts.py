"""Accounts and sessions.

The handset sends the MD5 digest of the password, never the password; the
server stores only a salted scrypt hash of that digest. A login gives a
random session token ("cookie=TOKEN"); the store keeps only the SHA-256
of each token, so its data grants no session. A session lasts SESSION_DAYS
since its last use; an account keeps its SESSIONS_PER_USER most recently
used ones (of two used in the same second, the older one goes first).

Hashing takes 16 MiB for a while, so it runs in a few worker threads of
its own: a hundred logins at once wait their turn instead of taking
1.6 GB. Wrong passwords meet the back-off of backoff.py.
"""

import hashlib
import hmac
import math
import os
import re
import secrets
import time
from concurrent.futures import ThreadPoolExecutor

from . import backoff

SESSION_DAYS = 30
SESSIONS_PER_USER = 20
HASH_WORKERS = max(1, min(4, os.cpu_count() or 1))
_NAME = re.compile(r"[a-z0-9._@-]{1,64}")
_DIGEST = re.compile(r"[0-9a-f]{32}")
_SCRYPT = dict(n=1 << 14, r=8, p=1, dklen=32)

LOGGED_IN, UNKNOWN_USER, WRONG_PASSWORD, BAD_REQUEST, BACKED_OFF = (
    "ok", "unknown", "wrong", "bad", "wait")

_hashing = ThreadPoolExecutor(max_workers=HASH_WORKERS, thread_name_prefix="hash")


def valid_name(name):
    return bool(_NAME.fullmatch(name))


def valid_digest(digest):
    return bool(_DIGEST.fullmatch(digest))


def password_digest(password):
    """What the handset sends for a typed password: MD5 of its UTF-8, hex."""
    return hashlib.md5(password.encode("utf-8")).hexdigest()


def _hash(digest, salt):
    """The stored hash of a digest, computed by one of the hashing threads."""
    return _hashing.submit(hashlib.scrypt, digest.encode("ascii"), salt=bytes(salt),
                           **_SCRYPT).result()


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
        if not valid_name(name) or not valid_digest(digest):
            return False
        salt = secrets.token_bytes(16)
        stored = _hash(digest, salt)
        return self.state.transact(lambda tx: tx.run(
            "insert into users(name, salt, hash, created) values(?, ?, ?, ?) "
            "on conflict(name) do nothing", name, salt, stored, int(self.clock())) == 1)

    def remove_user(self, name):
        """Deletes an account with its sessions and wordbook."""
        def work(tx):
            row = tx.lock("select id from users where name = ?", name.lower())
            if row is None:
                return False
            for table, column in (("sessions", "account"), ("words", "account"),
                                  ("users", "id")):
                tx.run("delete from %s where %s = ?" % (table, column), row[0])
            tx.run("delete from login_failures where key = ?",
                   backoff.account_key(name.lower()))
            return True
        return self.state.transact(work)

    def login(self, name, digest, address=""):
        """(result, value): a new session token for LOGGED_IN, the seconds
        to wait for BACKED_OFF. With auto-registration an unknown name
        becomes an account first."""
        name, digest = name.lower(), digest.lower()
        if not valid_name(name) or not valid_digest(digest):
            return BAD_REQUEST, None
        row = self._account(name)
        address = backoff.address_key(address)
        account = backoff.account_key(name) if row is not None else None
        now = self._now_ms()
        wait = self.state.transact(lambda tx: backoff.begin_attempt(tx, address, account, now))
        if wait:
            return BACKED_OFF, math.ceil(wait / 1000)
        if row is None and self.auto_register and self.add_user(name, digest):
            return LOGGED_IN, self._new_session(self._account(name)[0])
        row = row or self._account(name)
        if row is None or not hmac.compare_digest(_hash(digest, row[1]), bytes(row[2])):
            self.state.transact(lambda tx: backoff.failed(tx, address, now))
            return (UNKNOWN_USER if row is None else WRONG_PASSWORD), None
        self.state.transact(lambda tx: backoff.succeeded(tx, backoff.account_key(name)))
        return LOGGED_IN, self._new_session(row[0])

    def _now_ms(self):
        return int(self.clock() * 1000)

    def _account(self, name):
        return self.state.transact(
            lambda tx: tx.one("select id, salt, hash from users where name = ?", name),
            write=False)

    def _new_session(self, user):
        """Stores a new session (dropping expired ones and the least
        recently used beyond SESSIONS_PER_USER) and returns its token."""
        token = secrets.token_urlsafe(24)
        now = int(self.clock())

        def work(tx):
            tx.run("delete from sessions where last_used < ?", now - SESSION_DAYS * 86400)
            tx.run("insert into sessions(token, account, last_used) values(?, ?, ?)",
                   _token_key(token), user, now)
            tx.run("delete from sessions where account = ? and id not in (select id "
                   "from sessions where account = ? order by last_used desc, id desc "
                   "limit ?)", user, user, SESSIONS_PER_USER)
        self.state.transact(work)
        return token

    def session_user(self, token):
        """The account of a live session (and its use is noted), else None."""
        if not token or len(token) > 128:
            return None
        key = _token_key(token)
        now = int(self.clock())

        def work(tx):
            row = tx.one("select account, last_used from sessions where token = ?", key)
            if row is None:
                return None
            if row[1] < now - SESSION_DAYS * 86400:
                tx.run("delete from sessions where token = ?", key)
                return None
            if row[1] != now:
                tx.run("update sessions set last_used = ? where token = ?", now, key)
            return row[0]
        return self.state.transact(work)
