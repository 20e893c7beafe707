"""Wordbook synchronisation through the real server and its SQLite file.

Device is a small model of a handset's wordbook: it builds the action list
the way the handset does and applies answers the way the handset does
(deletions first, then insertions as synchronised rows, then pending
removals purged; a flagged remove asks for another exchange)."""

import hashlib
import os
import shutil
import sqlite3
import tempfile
import threading
import time
import unittest
import xml.etree.ElementTree as ET

import support
from support import RunningServer, TestState

ADDED, REMOVED, SYNCED = 31, 43, 88
# Modification times far from the server's own clock (which stamps
# removals), so that "older" and "newer" hold however long a run takes.
NOW = int(time.time())
DAY = 86400


def cdata(text):
    return "<![CDATA[%s]]>" % text


class Device:
    def __init__(self, server, cookie):
        self.server, self.cookie = server, cookie
        self.rows = {}                  # word -> [phonetic, trans, modtime, opType]
        self.svrtime = 0
        self.exchanges = 0

    def add(self, word, trans, when=NOW, phonetic=""):
        self.rows[word] = [phonetic, trans, "%d123" % when, ADDED]   # milliseconds

    def remove(self, word):
        self.rows[word][3] = REMOVED

    def words(self):
        return {w: r[1] for w, r in self.rows.items() if r[3] != REMOVED}

    def action_list(self):
        t = str(self.svrtime)
        parts = ['<?xml version="1.0" encoding="utf-8" ?><actionlist><type>words</type>'
                 '<localtimestamp>%s</localtimestamp>' % t]
        pending = [(w, r) for w, r in self.rows.items() if r[3] != SYNCED]
        if not pending:
            parts.append('<action type="refresh"><localtimestamp>%s</localtimestamp></action>' % t)
        for word, (phonetic, trans, modtime, op) in pending:
            if op == ADDED:
                parts.append('<action type="add"><localtimestamp>%s</localtimestamp><word>%s'
                             '</word><phonetic>%s</phonetic><trans>%s</trans><tags>%s</tags>'
                             '<modifytime>%s</modifytime><flag>1</flag></action>'
                             % (t, cdata(word), cdata(phonetic), cdata(trans), cdata(""),
                                modtime[:10]))
            else:
                parts.append('<action type="remove"><localtimestamp>%s</localtimestamp>'
                             '<word>%s</word></action>' % (t, cdata(word)))
        return "".join(parts) + "</actionlist>"

    def exchange(self):
        """One exchange; returns True when the server asked for another."""
        status, _, body = post(self.server, self.cookie, b"data=" + self.action_list().encode())
        if status != 200:
            raise AssertionError("exchange refused: %d %r" % (status, body))
        self.exchanges += 1
        root = ET.fromstring(body)
        alters = root.find("alterlist")
        again = False
        for alter in alters:                              # deletions first
            kind, flag = list(alter.attrib.values())[:2]
            if kind == "add" or (kind == "remove" and flag != "true"):
                self.rows.pop(alter.findtext("word") or "", None)
        for alter in alters:
            kind, flag = list(alter.attrib.values())[:2]
            if kind == "add":
                self.rows[alter.findtext("word") or ""] = [
                    alter.findtext("phonetic") or "", alter.findtext("trans") or "",
                    alter.findtext("modifytime") or "", SYNCED]
            elif flag == "true":
                again = True
        self.rows = {w: r for w, r in self.rows.items() if r[3] != REMOVED}
        self.svrtime = int(root.findtext("servertimestamp"))
        return again

    def sync(self):
        for _ in range(20):
            if not self.exchange():
                return
        raise AssertionError("the server kept asking for more exchanges")


def post(server, cookie, body):
    headers = {"Content-Type": "application/x-www-form-urlencoded",
               "Accept-Encoding": "gzip", "User-Agent": "RiveZavaRER"}
    if cookie is not None:
        headers["Cookie"] = "CRVS_SESS=" + cookie
    return server.request("POST", "/wordbook/api", body, headers)


def login(server, name):
    digest = hashlib.md5(name.encode()).hexdigest()
    _, _, body = server.get("/services/userlogin?username=%s&password=%s&type=1&product=search"
                            % (name, digest))
    assert body.startswith(b"cookie="), body
    return body[len("cookie="):].split(b"\n")[0].decode()


class WordbookTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.server = RunningServer("--auto-register")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def devices(self, name):
        return Device(self.server, login(self.server, name)), \
            Device(self.server, login(self.server, name))

    def server_words(self, name):
        fresh = Device(self.server, login(self.server, name))
        fresh.sync()
        return fresh.words()

    def test_answer_form(self):
        a = Device(self.server, login(self.server, "form"))
        a.add("apple", "n. 苹果", phonetic="'æpl")
        status, headers, body = post(self.server, a.cookie, b"data=" + a.action_list().encode())
        self.assertEqual(status, 200)
        root = ET.fromstring(body)
        self.assertGreater(int(root.findtext("servertimestamp")), 0)
        alter = root.find("alterlist/alter")
        self.assertEqual(list(alter.attrib.items()), [("type", "add"), ("flag", "false")])
        self.assertEqual([alter.findtext(n) for n in ("word", "phonetic", "trans", "modifytime")],
                         ["apple", "'æpl", "n. 苹果", str(NOW)])

    def test_two_devices_add_remove_re_add(self):
        a, b = self.devices("twodev")
        a.add("apple", "苹果")
        a.sync()
        self.assertEqual(a.rows["apple"][3], SYNCED)
        b.sync()
        self.assertEqual(b.words(), {"apple": "苹果"})
        b.remove("apple")
        b.sync()
        a.sync()
        self.assertEqual((a.words(), b.words()), ({}, {}))
        a.add("apple", "苹果树", when=NOW + DAY)                      # re-added later
        a.sync()
        b.sync()
        self.assertEqual(b.words(), {"apple": "苹果树"})
        self.assertEqual(self.server_words("twodev"), {"apple": "苹果树"})

    def test_conflicts(self):
        """Both devices hold "w"; each changes it offline, then they exchange
        in the given order: (first device, second device, order, result)."""
        cases = [
            # Both add the word: the newer modification time wins, whoever syncs last.
            ("add old", "add new", "ab", {"w": "second"}),
            ("add new", "add old", "ab", {"w": "first"}),
            ("add new", "add old", "ba", {"w": "first"}),
            # A removal that reaches the server first holds against an older add...
            ("remove", "add old", "ab", {}),
            # ...and loses against an add made after it.
            ("remove", "add new", "ab", {"w": "second"}),
            # A change that reached the server after the remover's last exchange
            # wins: the removal is refused and the word comes back.
            ("remove", "add old", "ba", {"w": "second"}),
            ("remove", "remove", "ab", {}),
        ]
        for number, (first, second, order, expected) in enumerate(cases):
            with self.subTest(first=first, second=second, order=order):
                name = "conflict%d" % number
                a, b = self.devices(name)
                a.add("w", "base", when=NOW - 2 * DAY)
                a.sync()
                b.sync()
                for device, change, label in ((a, first, "first"), (b, second, "second")):
                    if change == "remove":
                        device.remove("w")
                    else:
                        device.add("w", label, when=NOW + (DAY if change == "add new" else -DAY))
                for device in (a, b) if order == "ab" else (b, a):
                    device.sync()
                a.sync()
                b.sync()
                self.assertEqual(a.words(), expected)
                self.assertEqual(b.words(), expected)
                self.assertEqual(self.server_words(name), expected)

    def test_a_word_removed_and_added_again_within_a_second_stays(self):
        # The removal's stamp lies past the handset's clock; the add still
        # came after it, since the handset had learnt of the removal.
        a = Device(self.server, login(self.server, "readd"))
        a.add("w", "一", when=NOW)
        a.sync()
        a.remove("w")
        a.sync()
        a.add("w", "二", when=NOW)
        a.sync()
        self.assertEqual((a.words(), self.server_words("readd")), ({"w": "二"}, {"w": "二"}))

    def test_removal_after_sync_wins_over_an_older_add(self):
        a, b = self.devices("older")
        a.add("pear", "梨", when=NOW - 2 * DAY)
        a.sync()
        b.sync()
        b.remove("pear")
        b.sync()                                     # removed now
        a.add("pear", "梨子", when=NOW - DAY)         # an edit made before the removal
        a.sync()
        self.assertEqual((a.words(), self.server_words("older")), ({}, {}))

    def test_long_change_lists_come_in_pages(self):
        a, b = self.devices("pages")
        for n in range(1203):
            a.add("word%04d" % n, "t%d" % n)
        a.sync()
        self.assertEqual(a.exchanges, 3)              # 500 + 500 + 203
        self.assertTrue(all(r[3] == SYNCED for r in a.rows.values()))
        b.sync()
        self.assertEqual(b.exchanges, 3)
        self.assertEqual(len(b.words()), 1203)

    def test_texts_round_trip_exactly(self):
        a, b = self.devices("texts")
        words = {"x'); drop table words;--": "'\"; delete from users", "a+b%20&c": "100% & more",
                 "C#": "<b>bold</b>", "你好": "hello\nworld", "  spaced  ": "tab\there"}
        for word, trans in words.items():
            a.add(word, trans)
        a.sync()
        b.sync()
        self.assertEqual(b.words(), words)

    def test_refused_exchanges_touch_nothing(self):
        a, b = self.devices("refused")
        a.add("kept", "保留")
        a.sync()
        before = self.server_words("refused")
        good = a.action_list().replace("</actionlist>", "")
        cases = [
            (b"data=" + good.encode(), 400),                         # broken XML
            (b"data=<actionlist><type>words</type></actionlist>", 400),   # no timestamp
            (b"data=<other><localtimestamp>0</localtimestamp></other>", 400),
            (b"data=" + (b'<!DOCTYPE a [<!ENTITY e "x">]><actionlist><localtimestamp>0'
                         b'</localtimestamp></actionlist>'), 400),
            # The same in UTF-16, where the raw bytes never spell "<!DOCTYPE".
            (b"data=" + ('<?xml version="1.0" encoding="UTF-16"?><!DOCTYPE a [<!ENTITY e '
                         '"never">]><actionlist><localtimestamp>0</localtimestamp><action '
                         'type="add"><word>&e;</word><trans>x</trans><modifytime>1'
                         '</modifytime></action></actionlist>').encode("utf-16"), 400),
            (b"<actionlist><localtimestamp>0</localtimestamp></actionlist>", 400),  # no data=
            (b"data=" + b"x" * (1 << 20), 413),
        ]
        b.add("never", "不该出现")
        for body, status in cases:
            with self.subTest(body=body[:50]):
                self.assertEqual(post(self.server, b.cookie, body)[0], status)
        self.assertEqual(self.server_words("refused"), before)

    def test_unknown_or_expired_sessions_touch_nothing(self):
        a = Device(self.server, login(self.server, "expired"))
        a.add("old", "旧")
        a.sync()
        self.server.store.sql("update sessions set last_used = last_used - 31 * 86400 "
                              "where token = ?", hashlib.sha256(a.cookie.encode()).hexdigest())
        a.add("new", "新")
        body = b"data=" + a.action_list().encode()
        for cookie in (a.cookie, "not-a-session", None):
            with self.subTest(cookie=cookie):
                status, _, answer = post(self.server, cookie, body)
                self.assertEqual(status, 403)
                with self.assertRaises(ET.ParseError):       # the handset reports a failure
                    ET.fromstring(answer)
        self.assertEqual(self.server_words("expired"), {"old": "旧"})

    def test_bad_actions_are_skipped_and_a_foreign_timestamp_resends_all(self):
        a = Device(self.server, login(self.server, "skips"))
        a.add("good", "好")
        a.add("x" * 300, "too long a word")
        a.add("", "empty word")
        a.sync()
        # A modification time in other than ASCII digits reads as 0.
        status, _, body = post(self.server, a.cookie, (
            "data=<actionlist><localtimestamp>0</localtimestamp><action type=\"add\">"
            "<word>odd</word><trans>奇</trans><modifytime>\u00b2</modifytime></action>"
            "</actionlist>").encode())
        self.assertEqual(status, 200, body)
        self.assertIn(b"<modifytime>0</modifytime>", body)
        self.assertEqual(self.server_words("skips"), {"good": "好", "odd": "奇"})
        b = Device(self.server, login(self.server, "skips"))
        b.svrtime = 10 ** 15                           # a timestamp this server never gave
        b.sync()
        self.assertEqual(b.words(), {"good": "好", "odd": "奇"})


class OldStateFileTest(unittest.TestCase):
    """A state file of the first schema (account column "user", sessions
    without ids) is upgraded in place at the start: accounts, sessions and
    words stay."""

    OLD_SCHEMA = """
        create table users(id integer primary key, name text unique not null,
            salt blob not null, hash blob not null, created integer not null,
            clock integer not null default 0);
        create table sessions(token text primary key, user integer not null,
            last_used integer not null);
        create table words(user integer not null, word text not null, phonetic text not null,
            trans text not null, modtime integer not null, removed integer not null,
            changed integer not null, primary key(user, word));
        create index words_changed on words(user, changed);"""

    def test_upgrade_keeps_everything(self):
        folder = tempfile.mkdtemp(prefix="lexora-old-state-")
        db = sqlite3.connect(os.path.join(folder, "lexora.db"))
        db.executescript(self.OLD_SCHEMA)
        salt = b"0123456789abcdef"
        digest = hashlib.md5(b"olga").hexdigest().encode()
        db.execute("insert into users values(1, 'olga', ?, ?, 0, 5000)",
                   (salt, hashlib.scrypt(digest, salt=salt, n=1 << 14, r=8, p=1, dklen=32)))
        db.execute("insert into sessions values(?, 1, ?)",
                   (hashlib.sha256(b"old-session").hexdigest(), int(time.time())))
        db.executemany("insert into words values(1, ?, '', ?, ?, ?, ?)",
                       [("kept", "留", 100, 0, 4000), ("gone", "", 101, 1, 5000)])
        db.commit()
        db.close()
        server = RunningServer(state=SqliteFolder(folder))
        try:
            device = Device(server, "old-session")
            device.sync()
            self.assertEqual(device.words(), {"kept": "留"})
            login(server, "olga")                 # the password still holds
        finally:
            server.stop()
            shutil.rmtree(folder, ignore_errors=True)


class SqliteFolder:
    """The state arguments of an SQLite folder made by a test."""

    def __init__(self, folder):
        self.folder = folder
        self.args = ["--state", folder]


@unittest.skipUnless(support.STATE_KIND == "postgresql", "a database server restarts")
class DatabaseRestartTest(unittest.TestCase):

    def test_exchanges_go_on_after_the_database_restarts(self):
        server = RunningServer("--auto-register")
        try:
            device = Device(server, login(server, "restart"))
            device.add("before", "前")
            device.sync()
            support.postgresql_cluster().restart()
            device.add("after", "后")
            device.sync()                  # on new connections, no failure
            self.assertEqual(device.words(), {"before": "前", "after": "后"})
        finally:
            server.stop()


class SharedStoreTest(unittest.TestCase):
    """Two server processes on one store: any of them serves any handset,
    and exchanges of one account that run at the same moment through
    either of them are applied one after the other, none lost."""

    def test_concurrent_exchanges_through_two_processes(self):
        state = TestState()
        servers = [RunningServer("--auto-register", state=state) for _ in range(2)]
        try:
            devices = [Device(servers[n % 2], login(servers[(n + 1) % 2], "shared"))
                       for n in range(6)]
            for number, device in enumerate(devices):
                for word in range(15):
                    device.add("d%d-%d" % (number, word), "t")
            start = threading.Barrier(len(devices))
            failures = []

            def exchange(device):
                start.wait()
                try:
                    device.sync()
                except Exception as err:       # reported below
                    failures.append(err)
            threads = [threading.Thread(target=exchange, args=(d,)) for d in devices]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join(timeout=120)
            self.assertEqual(failures, [])
            everything = {"d%d-%d" % (n, w) for n in range(6) for w in range(15)}
            for device in devices:
                device.sync()
                self.assertEqual(set(device.words()), everything)
        finally:
            for server in servers:
                server.stop()
            state.remove()


if __name__ == "__main__":
    unittest.main()
