"""Wordbook synchronisation: merging one exchange of a handset.

Every word of an account has one row: its texts, its modification time
(seconds, the handset's clock), whether it is removed (a tombstone, kept so
that other handsets learn of the removal) and "changed", the account clock
value of its last change. The account clock counts in milliseconds and only
moves forward: each change takes max(now, clock + 1). The handset's local
timestamp is the servertimestamp of its previous exchange, so the rows it
lacks are exactly those changed after it.

Merge rules, applied in the order of the action list:
  add     accepted when the server has no row of the word, or its row (live
          or removed) did not change after the handset's local timestamp
          (the handset knew that version, so its add came later, whatever
          the clocks say: a word removed and added again within a second
          stays), or its row is not newer (modtime <= the add's
          modifytime); otherwise the server's row goes back to the handset.
  remove  has no time of its own: it removes the version the handset knew.
          Accepted when the server's row did not change after the handset's
          local timestamp (or was changed by this same exchange); the
          tombstone's modtime is the later of now and the row's modtime + 1.
          A row changed meanwhile by another handset wins, and goes back.
The answer names every row changed after the local timestamp, oldest change
first, plus the server's row of every add that lost or was already stored,
so that the handset marks each sent add as synchronised. At most PAGE rows
of changes go out at once: a longer list is cut, the servertimestamp is the
change value of the last row sent, and a flagged remove (of the empty word,
which names no row) asks the handset to exchange again for the rest.
A local timestamp beyond the account clock (state from another server)
counts as 0: the handset gets everything again.
"""

import time
from dataclasses import dataclass

PAGE = 500


@dataclass
class Alter:
    kind: str               # "add" or "remove"
    word: str
    phonetic: str = ""
    trans: str = ""
    modtime: int = 0
    flag: bool = False


def synchronise(state, user, local_ts, actions, now=time.time):
    """Applies the actions in one transaction of the state store; returns
    (servertimestamp, alters)."""
    def work(tx):
        merge = _Merge(tx, user, local_ts, now())
        for action in actions:
            if action.kind == "add":
                merge.add(action)
            elif action.kind == "remove":
                merge.remove(action.word)
        return merge.finish()
    return state.transact(work)


class _Merge:
    """The state of one exchange: the account clock, the words this
    exchange changed, and the words whose server row must go back."""

    def __init__(self, tx, user, local_ts, now_seconds):
        self.tx, self.user = tx, user
        self.now_ms, self.now_s = int(now_seconds * 1000), int(now_seconds)
        # The account row stays locked until the exchange ends.
        self.clock = tx.lock("select clock from users where id = ?", user)[0]
        self.local_ts = 0 if local_ts > self.clock else local_ts
        self.explicit, self.touched = [], set()

    def tick(self):
        """The next change stamp: now, but always past the last one."""
        self.clock = max(self.now_ms, self.clock + 1)
        return self.clock

    def row(self, word):
        return self.tx.one("select phonetic, trans, modtime, removed, changed from words "
                           "where account = ? and word = ?", self.user, word)

    def add(self, action):
        row = self.row(action.word)
        if row is not None and row[2] > action.modifytime and row[4] > self.local_ts:
            self.explicit.append(action.word)           # the server's row is newer
        elif row is not None and not row[3] and row[:3] == (
                action.phonetic, action.trans, action.modifytime):
            self.explicit.append(action.word)           # already stored as sent
        else:
            self.tx.run("insert into words(account, word, phonetic, trans, modtime, removed, "
                        "changed) values(?, ?, ?, ?, ?, 0, ?) on conflict(account, word) do "
                        "update set phonetic = excluded.phonetic, trans = excluded.trans, "
                        "modtime = excluded.modtime, removed = 0, changed = excluded.changed",
                        self.user, action.word, action.phonetic, action.trans,
                        action.modifytime, self.tick())
            self.touched.add(action.word)

    def remove(self, word):
        """Removes the version the handset knew; a later change elsewhere wins."""
        row = self.row(word)
        if row is None or row[3]:
            return
        if row[4] <= self.local_ts or word in self.touched:
            self.tx.run("update words set phonetic = '', trans = '', removed = 1, "
                        "modtime = ?, changed = ? where account = ? and word = ?",
                        max(self.now_s, row[2] + 1), self.tick(), self.user, word)
            self.touched.add(word)

    def finish(self):
        self.tx.run("update users set clock = ? where id = ?", self.clock, self.user)
        return _answer(self.tx, self.user, self.local_ts, self.clock, self.explicit)


def _answer(tx, user, local_ts, clock, explicit):
    """The servertimestamp and the alters of the rows the handset lacks,
    cut after PAGE changed rows with a flagged remove asking for more."""
    columns = "word, phonetic, trans, modtime, removed, changed"
    changed = tx.all("select %s from words where account = ? and changed > ? "
                     "order by changed limit ?" % columns, user, local_ts, PAGE + 1)
    more = len(changed) > PAGE
    changed = changed[:PAGE]
    named = {row[0] for row in changed}
    rows = []
    for word in dict.fromkeys(explicit):
        if word not in named and len(rows) < PAGE:
            row = tx.one("select %s from words where account = ? and word = ?" % columns,
                         user, word)
            if row is not None:
                rows.append(row)
    rows += changed
    alters = [Alter("remove", w) if removed else Alter("add", w, p, t, m)
              for w, p, t, m, removed, _ in rows]
    if more:
        alters.append(Alter("remove", "", flag=True))
        return changed[-1][5], alters
    return clock, alters
