"""Example sentences: English–Chinese pairs found by a word or phrase.

English queries go through a word index (whole words, any case, a phrase's
words in order); Chinese queries are found by substring in the Chinese half.
"""

from .sources import is_chinese, tokens

MAX_PAIRS = 500000      # pairs kept from the sentence files
MAX_SCAN = 5000         # indexed candidates examined per English query
MAX_SUBSTRING_SCAN = 200000     # pairs searched per Chinese query


class SentenceIndex:
    def __init__(self):
        self.pairs = []
        self.words = {}         # token -> indexes into pairs

    def add(self, pairs):
        for english, chinese in pairs:
            if len(self.pairs) >= MAX_PAIRS:
                break
            number = len(self.pairs)
            self.pairs.append((english, chinese))
            for token in set(tokens(english)):
                self.words.setdefault(token, []).append(number)

    def find(self, query, limit):
        """Up to limit pairs for query, and whether there are more."""
        found = []
        if not query.strip():
            return found, False
        if is_chinese(query):
            candidates = range(min(len(self.pairs), MAX_SUBSTRING_SCAN))
            match = lambda pair: query in pair[1]
        else:
            wanted = tokens(query)
            if not wanted:
                return found, False
            lists = [self.words.get(t, []) for t in wanted]
            candidates = min(lists, key=len)
            n = len(wanted)
            match = lambda pair: _holds(tokens(pair[0]), wanted, n)
        for scanned, number in enumerate(candidates):
            if scanned >= MAX_SCAN and not is_chinese(query):
                break
            pair = self.pairs[number]
            if match(pair):
                if len(found) == limit:
                    return found, True
                found.append(pair)
        return found, False


def _holds(words, wanted, n):
    return any(words[i:i + n] == wanted for i in range(len(words) - n + 1))
