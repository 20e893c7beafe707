"""An SQLite index of dictionary entries: look-up by headword and the
phrases that contain a word.

The full ECDICT has about 770,000 entries; reading its CSV takes too long for
every start, so its index is built once into a file under the state folder
and reused while the source file keeps its size and modification time. The
small fixture files get an index in memory at each start. Several servers
may build the same index at once: each writes its own file and renames it
into place.
"""

import glob
import os
import sqlite3
import threading
import time

from .sources import Entry, is_chinese, tokens

SCHEMA_VERSION = "3"
PHRASE_SCAN = 4000      # candidate phrases examined per look-up

_SCHEMA = """
create table meta(key text primary key, value text);
create table entries(id integer primary key, headword text, lower text,
                     phonetic text, body text, similar text, web text,
                     chinese integer, rank integer);
create table tokens(token text, entry integer);
"""
_INDEXES = ("create index entries_lower on entries(lower)",
            "create index tokens_token on tokens(token)")


class EntryStore:
    """Read access to one index; safe to share between threads."""

    def __init__(self, connection, name):
        self.db = connection
        self.name = name
        self.lock = threading.Lock()

    def close(self):
        with self.lock:
            self.db.close()

    def lookup(self, word):
        """The entry of word: exact spelling first, then ignoring case."""
        with self.lock:
            rows = self.db.execute(
                "select headword, phonetic, body, similar, web, chinese, rank "
                "from entries where lower = ? order by id", (word.lower(),)).fetchall()
        if not rows:
            return None
        exact = [r for r in rows if r[0] == word]
        return _entry(exact[0] if exact else rows[0])

    def phrases_with(self, word, limit):
        """Up to limit (phrase, first translation) pairs of entries that hold
        word as a part: English phrases by whole words in order, Chinese
        headwords by substring. The word's own entry is not among them;
        higher-ranked and shorter phrases come first."""
        if limit <= 0:
            return []
        wanted = [] if is_chinese(word) else tokens(word)
        if wanted:
            rows = self._rows("select e.headword, e.body, e.rank from tokens t join entries e "
                              "on e.id = t.entry where t.token = ? limit ?",
                              (max(wanted, key=len), PHRASE_SCAN))
            rows = [r for r in rows if _contains(tokens(r[0]), wanted)]
        else:
            rows = self._rows("select headword, body, rank from entries where chinese = 1 "
                              "and headword like ? escape '\\' limit ?",
                              ("%" + _like_escape(word) + "%", PHRASE_SCAN))
        found = sorted((-rank, len(headword), headword, body.split("\n")[0])
                       for headword, body, rank in rows
                       if body and headword.lower() != word.lower())
        return [(h, t) for _, _, h, t in found[:limit]]

    def _rows(self, sql, parameters):
        with self.lock:
            return self.db.execute(sql, parameters).fetchall()

    def headwords_starting(self, text, limit):
        """Headwords that begin text, longest first (for word segmentation)."""
        rows = self._rows("select distinct headword from entries where chinese = 1 and "
                          "headword in (%s)" % ",".join("?" * len(text)),
                          [text[:n] for n in range(1, len(text) + 1)])
        return sorted((r[0] for r in rows), key=len, reverse=True)[:limit]


def _contains(haystack, needle):
    n = len(needle)
    return any(haystack[i:i + n] == needle for i in range(len(haystack) - n + 1))


def _like_escape(text):
    return text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_")


def _entry(row):
    headword, phonetic, body, similar, web, chinese, rank = row
    pairs = []
    for line in (web or "").split("\n"):
        key, sep, trans = line.partition("\t")
        if sep:
            pairs.append((key, trans))
    return Entry(headword=headword, phonetic=phonetic or "",
                 lines=[l for l in (body or "").split("\n") if l],
                 similar=[s for s in (similar or "").split("\n") if s],
                 web=pairs, chinese=bool(chinese), rank=rank or 0)


def _fill(db, entries):
    """Writes the entries and their phrase tokens in one transaction."""
    db.executescript(_SCHEMA)
    db.execute("begin")
    entry_rows = []
    token_rows = []
    for number, entry in enumerate(entries, 1):
        web = "\n".join("%s\t%s" % (k.replace("\t", " "), t.replace("\t", " "))
                        for k, t in entry.web)
        entry_rows.append((number, entry.headword, entry.headword.lower(), entry.phonetic,
                           "\n".join(entry.lines), "\n".join(entry.similar), web,
                           int(entry.chinese), entry.rank))
        parts = [] if entry.chinese else tokens(entry.headword)
        if len(parts) > 1:
            token_rows.extend((t, number) for t in set(parts))
        if len(entry_rows) >= 20000:
            db.executemany("insert into entries values(?,?,?,?,?,?,?,?,?)", entry_rows)
            db.executemany("insert into tokens values(?,?)", token_rows)
            entry_rows, token_rows = [], []
    db.executemany("insert into entries values(?,?,?,?,?,?,?,?,?)", entry_rows)
    db.executemany("insert into tokens values(?,?)", token_rows)
    for statement in _INDEXES:
        db.execute(statement)
    db.execute("commit")


def memory_store(entries, name):
    """An index in memory, built from the given entries."""
    db = sqlite3.connect(":memory:", check_same_thread=False, isolation_level=None)
    _fill(db, entries)
    return EntryStore(db, name)


def cached_store(source_path, cache_path, reader, name):
    """The index of source_path kept in cache_path, rebuilt when the source
    changed (size or modification time) or the cache is unreadable."""
    stamp = "%s:%d:%d" % (SCHEMA_VERSION, os.path.getsize(source_path),
                          os.stat(source_path).st_mtime_ns)
    if os.path.isfile(cache_path):
        try:
            db = sqlite3.connect("file:%s?mode=ro" % _uri_path(cache_path), uri=True,
                                 check_same_thread=False, isolation_level=None)
            row = db.execute("select value from meta where key = 'source'").fetchone()
            if row and row[0] == stamp:
                return EntryStore(db, name)
            db.close()
        except sqlite3.Error:
            pass
    os.makedirs(os.path.dirname(cache_path), exist_ok=True)
    _remove_stale_builds(cache_path)
    temp = "%s.%d.tmp" % (cache_path, os.getpid())
    db = sqlite3.connect(temp, isolation_level=None)
    db.execute("pragma journal_mode = off")
    db.execute("pragma synchronous = off")
    _fill(db, reader(source_path))
    db.execute("insert into meta values('source', ?)", (stamp,))
    db.close()
    os.replace(temp, cache_path)
    db = sqlite3.connect("file:%s?mode=ro" % _uri_path(cache_path), uri=True,
                         check_same_thread=False, isolation_level=None)
    return EntryStore(db, name)


def _remove_stale_builds(cache_path):
    """Removes build files left by a server stopped while building; files
    younger than an hour may belong to a server building right now."""
    for stale in glob.glob(glob.escape(cache_path) + ".*.tmp"):
        try:
            if time.time() - os.path.getmtime(stale) > 3600:
                os.remove(stale)
        except OSError:
            pass


def _uri_path(path):
    from urllib.parse import quote
    return quote(os.path.abspath(path))
