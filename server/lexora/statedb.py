"""The server's state store: accounts, sessions, wordbooks and the login
back-off counters.

    open_state(location)    a postgresql:// URL opens the PostgreSQL store
                        (pgstate.py); any other location is a path: a file
                        ending in .db, or a folder that holds lexora.db.

Both stores run the same SQL (parameters written "?") through transact(),
which hands a Tx to a function and commits when it returns. What differs is
how writers take turns:
- SQLite (the default, one file): a writing transaction starts with "begin
  immediate", so writers of the file go one after the other, also across
  processes (WAL lets readers go on meanwhile; a busy time-out makes a
  writer wait for its turn instead of failing).
- PostgreSQL: Tx.lock() reads a row with "for update", so two exchanges of
  one account go one after the other while other accounts go on.

Connections are kept in a small pool and reused, so a request opens none.
"""

import os
import queue
import sqlite3
import threading
from contextlib import contextmanager

SCHEMA_VERSION = 1
BUSY_SECONDS = 30
POOL_SIZE = 8

# The current schema, for both databases: {id} is a key the database fills
# in, {blob} bytes, {int} a 64-bit integer.
SCHEMA = """
create table if not exists users(
    id {id},
    name text unique not null,
    salt {blob} not null,
    hash {blob} not null,
    created {int} not null,
    clock {int} not null default 0);
create table if not exists sessions(
    id {id},
    token text unique not null,
    account {int} not null,
    last_used {int} not null);
create index if not exists sessions_account on sessions(account, last_used);
create table if not exists words(
    account {int} not null,
    word text not null,
    phonetic text not null,
    trans text not null,
    modtime {int} not null,
    removed integer not null,
    changed {int} not null,
    primary key(account, word));
create index if not exists words_changed on words(account, changed);
create table if not exists login_failures(
    key text primary key,
    failures integer not null,
    last {int} not null);
create index if not exists login_failures_last on login_failures(last)
"""
SQLITE_TYPES = dict(id="integer primary key", blob="blob", int="integer")

# Files of the first version named the account column "user" and had no
# session ids (so sessions used in the same second had no order): the
# sessions move to a new table, in the order they were last used.
SQLITE_BEFORE_UPGRADE_FROM_0 = ("alter table sessions rename to sessions_0",
                                "alter table words rename column user to account")
SQLITE_AFTER_UPGRADE_FROM_0 = ("insert into sessions(token, account, last_used) select token, "
                               "user, last_used from sessions_0 order by last_used, rowid",
                               "drop table sessions_0")


def schema_statements(types):
    """The statements that create the current schema with these types."""
    return [statement for statement in SCHEMA.format(**types).split(";") if statement.strip()]


def open_state(location):
    """The store named by location: a postgresql:// URL, an SQLite file (.db)
    or a folder that holds lexora.db."""
    if location.lower().startswith(("postgresql://", "postgres://")):
        from .pgstate import PostgresState
        return PostgresState(location)
    if os.path.isfile(location) or location.endswith(".db"):
        return SqliteState(location)
    os.makedirs(location, exist_ok=True)
    return SqliteState(os.path.join(location, "lexora.db"))


class Tx:
    """One transaction: queries with "?" parameters."""

    def __init__(self, cursor, lock_suffix=""):
        self.cursor = cursor
        self.lock_suffix = lock_suffix

    def one(self, sql, *parameters):
        self.cursor.execute(sql, parameters)
        return self.cursor.fetchone()

    def all(self, sql, *parameters):
        self.cursor.execute(sql, parameters)
        return self.cursor.fetchall()

    def run(self, sql, *parameters):
        """Runs a statement; the number of rows it changed."""
        self.cursor.execute(sql, parameters)
        return self.cursor.rowcount

    def lock(self, sql, *parameters):
        """The first row of a query, kept from other writers until the
        transaction ends."""
        return self.one(sql + self.lock_suffix, *parameters)


class Pool:
    """At most `size` connections, made when first needed and reused;
    a caller waits when all are in use. A connection that failed is
    dropped, and the next caller gets a new one."""

    def __init__(self, connect, size=POOL_SIZE):
        self.connect = connect
        self.idle = queue.LifoQueue()
        self.free = threading.BoundedSemaphore(size)
        self.closed = False

    @contextmanager
    def connection(self):
        self.free.acquire()
        try:
            try:
                db = self.idle.get_nowait()
            except queue.Empty:
                db = self.connect()
            try:
                yield db
            except BaseException:
                _close_quietly(db)
                raise
            if self.closed:
                _close_quietly(db)
            else:
                self.idle.put(db)
        finally:
            self.free.release()

    def discard_idle(self):
        """Closes the connections not in use (after one of them was found
        broken: the others went with the same server)."""
        while True:
            try:
                _close_quietly(self.idle.get_nowait())
            except queue.Empty:
                return

    def close(self):
        self.closed = True
        self.discard_idle()


def _close_quietly(db):
    try:
        db.close()
    except Exception:
        pass


class SqliteState:
    """The state in one SQLite file, shared by the threads of a process and
    by several processes."""

    kind = "sqlite"

    def __init__(self, path):
        self.path = path
        self.pool = Pool(self._connect)
        with self.pool.connection() as db:
            db.execute("pragma journal_mode = wal")
            _create_or_upgrade(db)

    def _connect(self):
        # The time-out is SQLite's busy time-out: a writer of another
        # process waits this long for its turn.
        return sqlite3.connect(self.path, timeout=BUSY_SECONDS, isolation_level=None,
                               check_same_thread=False)

    def transact(self, work, write=True):
        """Runs work(tx) in one transaction and returns its result; a
        failure rolls everything back."""
        with self.pool.connection() as db:
            db.execute("begin immediate" if write else "begin")
            try:
                result = work(Tx(db.cursor()))
                db.execute("commit")
                return result
            except BaseException:
                if db.in_transaction:
                    db.execute("rollback")
                raise

    def close(self):
        self.pool.close()


# The name callers used before there were two stores.
StateDb = open_state


def _create_or_upgrade(db):
    """Creates the tables of a new file, or brings an older file to the
    current schema, in one transaction."""
    db.execute("begin immediate")
    try:
        version = db.execute("pragma user_version").fetchone()[0]
        has_users = db.execute("select 1 from sqlite_master where type = 'table' "
                               "and name = 'users'").fetchone()
        if version > SCHEMA_VERSION:
            raise ValueError("the state file was written by a newer server")
        upgrade = version == 0 and has_users
        for statement in (SQLITE_BEFORE_UPGRADE_FROM_0 if upgrade else ()):
            db.execute(statement)
        for statement in schema_statements(SQLITE_TYPES):
            db.execute(statement)
        for statement in (SQLITE_AFTER_UPGRADE_FROM_0 if upgrade else ()):
            db.execute(statement)
        db.execute("pragma user_version = %d" % SCHEMA_VERSION)
        db.execute("commit")
    except BaseException:
        db.execute("rollback")
        raise
