"""An SQLite index of dictionary records: look-up by headword (all
records of a headword, whatever their case, in the offline builder's
order), headwords that begin a text, and the phrases that contain a word.

Every query goes through an index and reads a bounded number of rows, so
no request costs more on a larger table.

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

from .sources import Entry, chinese_characters, is_chinese, tokens

SCHEMA_VERSION = "5"
PHRASE_SCAN = 4000      # candidate phrases examined at most per look-up
MAX_RECORDS = 32        # records of one headword merged into its entry

_COLUMNS = ("id integer primary key, headword text, lower text, phonetic text, body text, "
            "similar text, web text, tags text, chinese integer, pinyin integer, "
            "rank integer, tier integer, weight integer, line integer")
_SCHEMA = """
create table meta(key text primary key, value text);
create table entries(%s);
create table tokens(token text, entry integer, place integer);
""" % _COLUMNS
# A phrase's place orders the phrases as answers list them: higher rank,
# then shorter, then by spelling. Filed by token and place, the best
# phrases of a word are the first rows of its index range.
_PLACES = ("create temp table places as select id, row_number() over "
           "(order by rank desc, length(headword), headword, id) as place "
           "from entries where id in (select entry from tokens)",
           "create unique index temp.places_id on places(id)",
           "update tokens set place = (select place from places where places.id = tokens.entry)",
           "drop table temp.places")
_INDEXES = ("create index entries_lower on entries(lower)",
            "create index tokens_token on tokens(token, place)")
_RECORD = "headword, phonetic, body, similar, web, tags, chinese, pinyin, rank, tier, weight, line"


class EntryStore:
    """Read access to one index; safe to share between threads."""

    def __init__(self, connection, name):
        self.db = connection
        self.name = name
        self.lock = threading.Lock()

    def close(self):
        with self.lock:
            self.db.close()

    def records(self, word):
        """The records of word ignoring case, best first as the offline
        builder ranks them."""
        rows = self._rows("select %s from entries where lower = ? "
                          "order by tier, weight, line, id limit ?" % _RECORD,
                          (word.lower(), MAX_RECORDS))
        return [_entry(row) for row in rows]

    def has_prefix(self, prefix):
        """True when some headword begins with prefix (ignoring case)."""
        low = prefix.lower()
        if not low or low[-1] == "\U0010ffff":
            return False
        high = low[:-1] + chr(ord(low[-1]) + 1)     # the first text past the prefix
        return bool(self._rows("select 1 from entries where lower >= ? and lower < ? limit 1",
                               (low, high)))

    def phrases_with(self, word, limit):
        """Up to limit (phrase, first translation) pairs of entries that hold
        word as a part: English phrases by whole words in order, Chinese
        headwords by substring. The word's own entry is not among them;
        higher-ranked and shorter phrases come first."""
        if limit <= 0:
            return []
        low = word.lower()
        wanted = [] if is_chinese(word) else tokens(word)
        if wanted:
            token = max(wanted, key=len)
            holds = lambda headword: len(wanted) == 1 or _contains(tokens(headword), wanted)
        elif is_chinese(word):
            token = chinese_characters(word)[0]
            holds = lambda headword: word in headword
        else:
            return []
        return self._phrases(token, limit, lambda headword, body: (
            body and headword.lower() != low and holds(headword)))

    def _phrases(self, token, limit, keep):
        """Up to limit (phrase, first translation) pairs filed under token
        that keep(headword, body) accepts, best first, one per headword.
        The rows come in their place order, so reading stops as soon as
        enough are found (after PHRASE_SCAN rows at most)."""
        found = {}
        with self.lock:
            cursor = self.db.execute("select e.headword, e.body from tokens t join entries e "
                                     "on e.id = t.entry where t.token = ? order by t.place "
                                     "limit ?", (token, PHRASE_SCAN))
            try:
                for headword, body in cursor:
                    if headword not in found and keep(headword, body):
                        found[headword] = body.split("\n")[0]
                        if len(found) == limit:
                            break
            finally:
                cursor.close()
        return list(found.items())

    def _rows(self, sql, parameters):
        with self.lock:
            return self.db.execute(sql, parameters).fetchall()

    def headwords_starting(self, text, limit):
        """Chinese headwords that begin text, longest first (for word
        segmentation)."""
        rows = self._rows("select distinct headword from entries where lower in (%s) "
                          "and chinese = 1" % ",".join("?" * len(text)),
                          [text[:n].lower() for n in range(1, len(text) + 1)])
        return sorted((r[0] for r in rows), key=len, reverse=True)[:limit]


def _contains(haystack, needle):
    n = len(needle)
    return any(haystack[i:i + n] == needle for i in range(len(haystack) - n + 1))


def _entry(row):
    headword, phonetic, body, similar, web, tags, chinese, pinyin, rank, tier, weight, line = row
    pairs = []
    for item in (web or "").split("\n"):
        key, sep, trans = item.partition("\t")
        if sep:
            pairs.append((key, trans))
    return Entry(headword=headword, phonetic=phonetic or "",
                 lines=[l for l in (body or "").split("\n") if l],
                 similar=[s for s in (similar or "").split("\n") if s],
                 web=pairs, tags=(tags or "").split(), chinese=bool(chinese),
                 pinyin=bool(pinyin), rank=rank or 0, tier=tier or 0, weight=weight or 0,
                 line=line or 0)


def _index_tokens(entry):
    """What the phrase index files an entry under: the words of an English
    phrase, the characters of a Chinese word; nothing for one word."""
    if entry.chinese:
        parts = chinese_characters(entry.headword)
    else:
        parts = tokens(entry.headword)
    return set(parts) if len(parts) > 1 else set()


def _fill(db, entries):
    """Writes the entries and their phrase tokens in one transaction."""
    db.executescript(_SCHEMA)
    db.execute("begin")
    entry_rows = []
    token_rows = []
    insert = "insert into entries values(%s)" % ",".join("?" * 14)
    for number, entry in enumerate(entries, 1):
        web = "\n".join("%s\t%s" % (_one_line(k), _one_line(t)) for k, t in entry.web)
        entry_rows.append((number, entry.headword, entry.headword.lower(), entry.phonetic,
                           "\n".join(map(_one_line, entry.lines)),
                           "\n".join(map(_one_line, entry.similar)), web, " ".join(entry.tags),
                           int(entry.chinese), int(entry.pinyin), entry.rank, entry.tier,
                           entry.weight, entry.line))
        token_rows.extend((t, number) for t in _index_tokens(entry))
        if len(entry_rows) >= 20000:
            db.executemany(insert, entry_rows)
            db.executemany("insert into tokens values(?,?,0)", token_rows)
            entry_rows, token_rows = [], []
    db.executemany(insert, entry_rows)
    db.executemany("insert into tokens values(?,?,0)", token_rows)
    for statement in _PLACES + _INDEXES:
        db.execute(statement)
    db.execute("commit")


def _one_line(text):
    return text.replace("\t", " ").replace("\n", " ")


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
