"""What the simulated handsets do during a run, in one client process.

First every handset logs in (its first login registers the account) and
synchronises, all at once, with retries. Then, until the run ends, each
thinks for a moment and either searches a word or changes its wordbook
(adds a word of its own or removes one) and synchronises. Each request goes
to one of the server addresses at random. After the run every handset
synchronises until nothing is pending, so that what it holds is confirmed
by the server. Outcomes are counted per phase: the measured phase gives the
figures, the others only their failures.
"""

import asyncio
import random
import time

from handset import MAX_PAGES, OK, Handset

# Words with the characters that most often go wrong on the way: "+", "%",
# "&", quotes, markup, CJK and Latin-1 letters, blanks.
WORD_BASES = ["apple", "c++", "100%", "AT&T", "<b>bold</b>", 'say "hi"', "it's", "中文",
              "naïve", "a+b=c", "new york", "东西", "x#y", "café"]
DRAIN_PAUSE = 0.2


class Tally:
    """Latencies (ms) of successes and counts of failures, by request kind."""

    def __init__(self):
        self.latencies = {"search": [], "sync": [], "login": []}
        self.failures = {}

    def note(self, kind, outcome, status, started):
        if outcome == OK and status == 200:
            self.latencies[kind].append((time.monotonic() - started) * 1000.0)
        else:
            key = "%s %s" % (kind, outcome if not status else "%s %d" % (outcome, status))
            self.failures[key] = self.failures.get(key, 0) + 1

    def merge(self, other):
        for kind, values in other.latencies.items():
            self.latencies[kind].extend(values)
        for key, count in other.failures.items():
            self.failures[key] = self.failures.get(key, 0) + count


class Phases:
    """The shared timeline (time.monotonic, the same in every process on
    Linux): warm-up until `measure`, measuring until `faults`, faults until
    `end`. Requests outside it (logins, drain) count under `other`."""

    def __init__(self, measure, faults, end, other="drain"):
        self.measure, self.faults, self.end, self.other = measure, faults, end, other
        self.tallies = {"warm-up": Tally(), "measured": Tally(), "faults": Tally(),
                        other: Tally()}

    def tally(self, now, outside=False):
        if outside or now >= self.end:
            return self.tallies[self.other]
        if now < self.measure:
            return self.tallies["warm-up"]
        return self.tallies["measured" if now < self.faults else "faults"]


class Driver:
    """Drives one handset against the server addresses."""

    def __init__(self, handset, addresses, words, phases, rng, think, search_share):
        self.handset, self.addresses, self.words = handset, addresses, words
        self.phases, self.rng, self.think, self.search_share = phases, rng, think, search_share
        self.own = ["%s #%d" % (base, handset.ident) for base in WORD_BASES]
        self.changes = 0

    def address(self):
        return self.rng.choice(self.addresses)

    async def timed(self, kind, call, outside=False):
        started = time.monotonic()
        result = await call
        outcome, status = result[0], result[1]
        # Counted in the phase it ended in: a rate is completions per second.
        self.phases.tally(time.monotonic(), outside).note(kind, outcome, status, started)
        return result

    async def synchronise(self, outside=False):
        """Logs in when there is no session, then exchanges until the
        server has nothing more; True when the last exchange succeeded."""
        if not self.handset.cookie:
            outcome, status = await self.timed("login", self.handset.login(self.address()),
                                               outside)
            if outcome != OK:
                return False
        for _ in range(MAX_PAGES):
            outcome, status, _, again = await self.timed(
                "sync", self.handset.exchange(self.address()), outside)
            if outcome != OK or status != 200:
                return False
            if not again:
                return True
        return True

    def change_word(self):
        """Adds a word of its own that is not live here, or removes one that is."""
        word = self.rng.choice(self.own)
        self.changes += 1
        if word in self.handset.live_words():
            self.handset.remove_word(word)
        else:
            self.handset.add_word(word, "/%s/" % word, "trans %d.%d" % (self.handset.ident,
                                                                       self.changes))

    async def run(self):
        while time.monotonic() < self.phases.end:
            await asyncio.sleep(self.rng.uniform(0, 2 * self.think))
            if self.rng.random() < self.search_share:
                await self.timed("search", self.handset.search(self.address(),
                                                               self.rng.choice(self.words)))
            else:
                self.change_word()
                await self.synchronise()

    async def drain(self, deadline):
        """Synchronises until nothing is pending and an exchange succeeded."""
        while time.monotonic() < deadline:
            if await self.synchronise(outside=True) and not self.handset.pending():
                return True
            await asyncio.sleep(self.rng.uniform(0, 2 * DRAIN_PAUSE))
        return False


def _drivers(states, addresses, words, phases, settings):
    return [Driver(Handset.from_state(s, settings["timeout"]), addresses, words, phases,
                   random.Random(settings["seed"] + s["ident"]), settings["think"],
                   settings["search_share"]) for s in states]


async def _settle(drivers, seconds):
    """Every driver synchronised until nothing is pending (or time is up);
    the handset states, each marked whether it got there."""
    deadline = time.monotonic() + seconds
    done = await asyncio.gather(*(d.drain(deadline) for d in drivers))
    return [dict(d.handset.state(), drained=ok) for d, ok in zip(drivers, done)]


async def _login_slice(states, addresses, settings):
    phases = Phases(0, 0, 0, other="logins")
    drivers = _drivers(states, addresses, [], phases, settings)
    return await _settle(drivers, settings["login_seconds"]), phases.tallies


async def _run_slice(states, addresses, words, timeline, settings):
    phases = Phases(*timeline)
    drivers = _drivers(states, addresses, words, phases, settings)
    await asyncio.gather(*(d.run() for d in drivers))
    return await _settle(drivers, settings["drain_seconds"]), phases.tallies


def login_slice(states, addresses, settings):
    """Entry of a client process: logs its handsets in and synchronises
    them; returns (handset states, tallies)."""
    return asyncio.run(_login_slice(states, addresses, settings))


def run_slice(states, addresses, words, timeline, settings):
    """Entry of a client process: runs its handsets to the end of the
    timeline and the drain; returns (handset states, tallies by phase)."""
    return asyncio.run(_run_slice(states, addresses, words, timeline, settings))

