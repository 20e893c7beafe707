"""The server's one SQLite file: accounts, sessions and wordbooks.

Every request opens its own connection (threads never share one); writers
take the database with "begin immediate", so two exchanges of the same
account run one after the other.
"""

import os
import sqlite3

SCHEMA = """
create table if not exists users(
    id integer primary key,
    name text unique not null,
    salt blob not null,
    hash blob not null,
    created integer not null,
    clock integer not null default 0);
create table if not exists sessions(
    token text primary key,
    user integer not null,
    last_used integer not null);
create table if not exists words(
    user integer not null,
    word text not null,
    phonetic text not null,
    trans text not null,
    modtime integer not null,
    removed integer not null,
    changed integer not null,
    primary key(user, word));
create index if not exists words_changed on words(user, changed);
"""


class StateDb:
    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, "lexora.db")
        with self.connect() as db:
            db.execute("pragma journal_mode = wal")
            db.executescript(SCHEMA)

    def connect(self):
        """A new connection in autocommit mode; callers open transactions."""
        db = sqlite3.connect(self.path, timeout=30, isolation_level=None)
        db.execute("pragma foreign_keys = on")
        return _Closing(db)


class _Closing:
    """Context manager that closes the connection (sqlite3's own only commits)."""

    def __init__(self, db):
        self.db = db

    def __enter__(self):
        return self.db

    def __exit__(self, kind, value, trace):
        if self.db.in_transaction:
            self.db.rollback()
        self.db.close()
        return False
