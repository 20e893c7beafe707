"""The state in a PostgreSQL database, for operators who run several
server processes: every process reads and writes the same accounts,
sessions and wordbooks, so any process serves any handset.

The server creates its tables itself and records the schema version in
the table meta; a start against an older schema upgrades it, under an
advisory lock so that processes starting together do it once. Each
transaction runs at read committed; an exchange locks its account row
("for update"), so two exchanges of one account go one after the other.
A transaction whose connection broke before it committed (the database
restarted) is run once more on a new connection; one that broke while
committing is not, since it may have been applied.
"""

import os
import sys

from .statedb import POOL_SIZE, SCHEMA_VERSION, Pool, Tx, schema_statements

CONNECT_SECONDS = 10
SCHEMA_LOCK = 0x6C786F72    # advisory lock held while the schema is made
TYPES = dict(id="bigserial primary key", blob="bytea", int="bigint")
# Statements that bring a schema of version N to N + 1 (none yet: version
# 1 is the first one of this store).
UPGRADES = {}


def driver():
    """The psycopg2 module. Debian's python3-psycopg2 lives in the system's
    module folder, which an interpreter of the same version installed
    elsewhere (pyenv, say) does not search; it is looked for there too."""
    try:
        import psycopg2
    except ImportError:
        system = "/usr/lib/python3/dist-packages"
        if not os.path.isdir(os.path.join(system, "psycopg2")) or system in sys.path:
            raise
        sys.path.append(system)
        import psycopg2
    return psycopg2


class _Cursor:
    """A psycopg2 cursor that takes "?" parameters."""

    def __init__(self, cursor):
        self.cursor = cursor

    def execute(self, sql, parameters):
        self.cursor.execute(sql.replace("?", "%s"), parameters)

    def fetchone(self):
        return self.cursor.fetchone()

    def fetchall(self):
        return self.cursor.fetchall()

    @property
    def rowcount(self):
        return self.cursor.rowcount


class PostgresState:
    kind = "postgresql"

    def __init__(self, url, pool_size=POOL_SIZE):
        self.pg = driver()
        self.url = url
        self.pool = Pool(self._connect, pool_size)
        self.transact(_create_or_upgrade)

    def _connect(self):
        return self.pg.connect(self.url, connect_timeout=CONNECT_SECONDS,
                               application_name="lexora-server")

    def transact(self, work, write=True):
        """Runs work(tx) in one transaction and returns its result; a
        failure rolls everything back."""
        lost = (self.pg.OperationalError, self.pg.InterfaceError)
        for attempt in range(2):
            committing = False
            try:
                with self.pool.connection() as db:
                    with db.cursor() as cursor:
                        result = work(Tx(_Cursor(cursor), " for update"))
                    committing = True
                    db.commit()
                    return result
            except lost:
                if committing or attempt:
                    raise
                self.pool.discard_idle()
        raise AssertionError("not reached")

    def close(self):
        self.pool.close()


def _create_or_upgrade(tx):
    """Creates the tables, or upgrades them step by step, once for all
    processes starting at the same time."""
    tx.one("select pg_advisory_xact_lock(?)", SCHEMA_LOCK)
    tx.run("create table if not exists meta(key text primary key, value text not null)")
    row = tx.one("select value from meta where key = 'schema'")
    version = int(row[0]) if row else 0
    if version > SCHEMA_VERSION:
        raise ValueError("the database was written by a newer server")
    if version:
        for step in range(version, SCHEMA_VERSION):
            for statement in UPGRADES[step]:
                tx.run(statement)
    for statement in schema_statements(TYPES):
        tx.run(statement)
    tx.run("insert into meta values('schema', ?) on conflict(key) do update "
           "set value = excluded.value", str(SCHEMA_VERSION))
