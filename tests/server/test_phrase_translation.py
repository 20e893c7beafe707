"""Translation by the longest phrase the dictionaries hold, both ways,
falling back to words: over HTTP from the repository's word lists, and the
work of one request measured against the size of the table."""

import os
import random
import shutil
import tempfile
import unittest
import urllib.parse

from support import WORD_LISTS, ServerTest

from lexora.dictionary import Dictionary
from lexora.search import search_answer
from lexora.translate import translate


class PhraseTranslationTest(ServerTest):
    data = WORD_LISTS

    def translation(self, text):
        root = self.server.xml("/translate?i=%s&vendor=lexoraweb&doctype=xml"
                               % urllib.parse.quote(text, safe=""))
        return root.findtext("translation")

    def test_longest_phrase_first_then_words(self):
        cases = [
            ("good morning", "早上好"),                    # the phrase, not 好的早晨
            ("Good  Morning, teacher!", "早上好, 教师!"),   # any case, any blanks
            ("good book", "好的书"),                        # no such phrase: words
            ("thank you", "谢谢你"),
            ("thank you very much", "非常感谢"),           # longer beats shorter
            ("thank you very", "谢谢你非常"),               # what is left goes on
            ("thank you, very much", "谢谢你, 非常 much"),  # punctuation ends a phrase
            ("good\nmorning", "好的\n早晨"),                 # and so does a line break
            ("早上好", "good morning"),
            ("老师早上好", "teacher good morning"),
            ("早上很好", "morning quite good"),            # a sense, not a note
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.translation(text), expected)

    def test_a_full_box_of_phrases(self):
        text = "good morning thank you very much " * 31
        self.assertEqual(len(text), 1023)
        self.assertEqual(self.translation(text), "早上好非常感谢" * 31 + " ")


class RequestCostTest(unittest.TestCase):
    """The SQLite work of a translation or a search is the same on a table
    forty times larger: every step is an index look-up."""

    ENGLISH = ("good morning thank you very much hello world apple " * 30)[:1023]
    CHINESE = ("你好世界早上好我爱中国老师很好" * 80)[:1023]

    def work(self, extra, phrases=0):
        """SQLite virtual-machine steps (in thousands) of the requests, with
        extra headwords that none of them asks for, and phrases that hold
        a word the searches ask for."""
        folder = tempfile.mkdtemp(prefix="lexora-cost-")
        try:
            for name in ("english.tsv", "chinese.tsv"):
                shutil.copy(os.path.join(WORD_LISTS, name), folder)
            with open(os.path.join(folder, "more.tsv"), "w", encoding="utf-8") as out:
                for line in filler(extra):
                    out.write(line)
                for number in range(phrases):
                    out.write("good %s\t\tn. 好%d\n" % ("".join(
                        "qxz"[int(d) % 3] for d in str(number)), number))
            dictionary = Dictionary([folder], os.path.join(folder, "cache"), background=False)
            steps = [0]

            def count():
                steps[0] += 1
                return 0
            for store in dictionary.stores:
                store.db.set_progress_handler(count, 1000)
            translate(dictionary, self.ENGLISH)
            translate(dictionary, self.CHINESE)
            for word in ("中国", "good", "thank you"):
                search_answer(dictionary, word)
            dictionary.close()
            return steps[0]
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_cost_does_not_grow_with_the_table(self):
        small, large = self.work(1000), self.work(40000)
        self.assertLess(large, small * 1.2 + 5, (small, large))

    def test_cost_does_not_grow_with_the_phrases_of_a_word(self):
        # A search lists the best few phrases of its word, read first from
        # the index, however many phrases hold the word.
        small, large = self.work(1000, phrases=20), self.work(1000, phrases=3000)
        self.assertLess(large, small * 1.2 + 5, (small, large))


def filler(count):
    """Headwords no request of the test touches: English words of the
    letters q, x, z and Chinese words of characters the texts do not use."""
    pick = random.Random(7)
    letters = "qxz"
    han = [chr(c) for c in range(0x9700, 0x97ff)]
    for n in range(count):
        if n % 2:
            word = "".join(pick.choice(letters) for _ in range(8))
            yield "%s\t\tn. 词%d\n" % (word, n)
        else:
            word = "".join(pick.choice(han) for _ in range(3))
            yield "%s\tci2\tword %d\n" % (word, n)


if __name__ == "__main__":
    unittest.main()
