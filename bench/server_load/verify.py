"""After a run: does every handset hold what the server holds, and does
the server hold what every user did?

Every handset makes one more exchange (a refresh); on an account of its own
that exchange must bring nothing, since every change there was its own and
confirmed (a change it never confirmed would be an exchange applied again
later). Then a fresh reader logs in to each account and fetches the whole
wordbook from timestamp 0: each handset's synchronised rows must equal the
reader's, and of the words a handset owns, exactly those the user last
added are live on the server (none lost, none come back), unless the
server refused that last change and said so in its answer (it held its own
row for newer: after an answer that a kill cut off, the handset's next
change meets its own unconfirmed one). Refusals are counted, not failed.
"""

import asyncio
from collections import defaultdict

from handset import OK, Handset

CONCURRENCY = 32
ATTEMPTS = 5
EXAMPLES = 5


class Verdict:
    def __init__(self):
        self.accounts = self.handsets = 0
        self.unsynced = 0           # drain or final exchange never succeeded
        self.differing = 0          # handset rows differ from the server's
        self.lost = 0               # user's live words missing on the server
        self.resurrected = 0        # user's removed words live on the server
        self.unconfirmed = 0        # changes on own accounts no exchange confirmed
        self.refused = 0            # user's last changes the server refused, and said so
        self.words = 0              # live words on the server, all accounts
        self.examples = []

    def note(self, text):
        if len(self.examples) < EXAMPLES:
            self.examples.append(text)

    def sound(self):
        return not (self.unsynced or self.differing or self.lost or self.resurrected
                    or self.unconfirmed)

    def summary(self):
        return ("%d accounts, %d handsets, %d live words: %d lost, %d come back, %d handsets "
                "differ, %d unconfirmed changes, %d not synchronised; %d changes refused"
                % (self.accounts, self.handsets, self.words, self.lost, self.resurrected,
                   self.differing, self.unconfirmed, self.unsynced, self.refused))


async def _with_retries(call):
    """The result of call() once its exchange succeeds (a few attempts)."""
    for attempt in range(ATTEMPTS):
        result = await call()
        if result is not None:
            return result
        await asyncio.sleep(0.2 * (attempt + 1))
    return None


async def _exchange_all(handset, address):
    """Logs in when needed and exchanges until no page is left; the alters
    of all pages, or None when an exchange fails."""
    if not handset.cookie and (await handset.login(address))[0] != OK:
        return None
    alters = []
    while True:
        outcome, status, got, again = await handset.exchange(address)
        if outcome != OK or status != 200:
            return None
        alters += got
        if not again:
            return alters


async def verify(states, address, timeout=30.0):
    verdict = Verdict()
    gate = asyncio.Semaphore(CONCURRENCY)
    handsets = [Handset.from_state(s, timeout) for s in states]
    accounts = defaultdict(list)
    for handset, state in zip(handsets, states):
        accounts[handset.account].append((handset, state))

    async def gated(call):
        async with gate:
            return await _with_retries(call)

    finals = await asyncio.gather(*(gated(lambda h=h: _exchange_all(h, address))
                                    for h in handsets))
    readers = {name: Handset(-1, name, members[0][0].password, "0", timeout)
               for name, members in accounts.items()}
    views = await asyncio.gather(*(gated(lambda r=r: _exchange_all(r, address))
                                   for r in readers.values()))
    verdict.accounts, verdict.handsets = len(accounts), len(handsets)
    for (name, members), view in zip(accounts.items(), views):
        server = readers[name].synced_rows() if view is not None else None
        if server is None:
            verdict.unsynced += len(members)
            verdict.note("%s: the reader could not fetch the wordbook" % name)
            continue
        verdict.words += len(server)
        for handset, state in members:
            final = finals[handsets.index(handset)]
            _judge(verdict, handset, state, final, server, alone=len(members) == 1)
    return verdict


def _judge(verdict, handset, state, final, server, alone):
    """One handset against the server's rows of its account."""
    if final is None or not state.get("drained", True):
        verdict.unsynced += 1
        verdict.note("handset %d: not synchronised at the end" % handset.ident)
        return
    if alone and final:
        verdict.unconfirmed += len(final)
        verdict.note("handset %d: the server changed %s after its last exchange"
                     % (handset.ident, sorted(a["word"] for a in final)[:3]))
    if handset.synced_rows() != server:
        verdict.differing += 1
        mine = handset.synced_rows()
        odd = sorted(set(mine.items()) ^ set(server.items()))[:2]
        verdict.note("handset %d differs from the server: %s" % (handset.ident, odd))
    suffix = " #%d" % handset.ident
    live = {w for w in server if w.endswith(suffix)}
    for word, wanted in handset.intent.items():
        if (word in live) != wanted and word in handset.refused:
            verdict.refused += 1
        elif wanted and word not in live:
            verdict.lost += 1
            verdict.note("handset %d: %r lost" % (handset.ident, word))
        elif not wanted and word in live:
            verdict.resurrected += 1
            verdict.note("handset %d: removed %r is back" % (handset.ident, word))
