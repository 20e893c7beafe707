"""search, more sentences, translate and speech, answered from the fixture
data by the real server."""

import contextlib
import io
import os
import shutil
import tempfile
import unittest

from support import FIXTURES, RunningServer, ServerTest

from lexora import phonetics


def texts(root, path):
    return [node.text or "" for node in root.findall(path)]


class SearchTest(ServerTest):

    def test_known_word_has_every_section(self):
        root = self.server.xml("/search?q=apple")
        self.assertEqual(root.tag, "lexordict")
        self.assertEqual(root.findtext("return-phrase"), "apple")
        self.assertEqual(root.findtext("phonetic-symbol"), "'æpl")
        self.assertEqual(root.findtext("dictcn-speach"), "apple")
        self.assertEqual(texts(root, "custom-translation/translation/content"), ["n. 苹果"])
        self.assertEqual(texts(root, "custom-translation/similar-words/similar"), ["apples"])
        web = [(w.findtext("key"), w.find("trans")[0].text)
               for w in root.findall("lexor-web-dict/web-translation")]
        self.assertEqual(web, [("apple", "苹果公司"), ("apple pie", "n. 苹果派")])
        pairs = root.findall("example-sentences/sentence-pair")
        self.assertEqual(len(pairs), 3)
        self.assertEqual(pairs[0].findtext("sentence"), "I like an apple.")
        self.assertEqual(pairs[0].findtext("sentence-translation"), "我喜欢苹果。")
        self.assertIsNotNone(root.find("example-sentences/sentence-count"))

    def test_chinese_word_has_pinyin_with_tone_marks(self):
        root = self.server.xml("/search?q=%e4%bd%a0%e5%a5%bd")
        self.assertEqual(root.findtext("return-phrase"), "你好")
        self.assertEqual(root.findtext("phonetic-symbol"), "nǐ hǎo")
        self.assertEqual(texts(root, "custom-translation/translation/content"), ["hello", "hi"])
        self.assertIsNone(root.find("custom-translation/similar-words"))

    def test_unknown_words_answer_only_the_query(self):
        for query, echoed in (("qwertyuiop", "qwertyuiop"), ("%3Cb%3E%26", "<b>&"),
                              ("%01%1bx%5d%5d%3e", "x]]>"),
                              ("", ""), ("lj:", "lj:")):
            with self.subTest(query=query):
                root = self.server.xml("/search?q=" + query)
                if query.startswith("lj:"):
                    self.assertIsNone(root.find("example-sentences"))
                    continue
                self.assertEqual([child.tag for child in root], ["original-query"])
                self.assertEqual(root.findtext("original-query"), echoed)

    def test_page_texts_are_html_escaped(self):
        root = self.server.xml("/search?q=AT%26T")
        self.assertEqual(root.findtext("return-phrase"), "AT&T")
        self.assertEqual(texts(root, "custom-translation/translation/content"),
                         ["n. &lt;美国电话电报公司&gt;"])

    def test_more_sentences(self):
        root = self.server.xml("/search?q=lj:apple")
        self.assertEqual(len(root.findall("example-sentences/sentence-pair")), 4)
        self.assertIsNone(root.find("example-sentences/sentence-count"))
        root = self.server.xml("/search?q=lj:take%20off")
        self.assertEqual(texts(root, "example-sentences/sentence-pair/sentence"),
                         ["The plane will take off soon.", "Take off your coat."])

    def test_raw_utf8_in_the_query(self):
        answer = self.server.raw(b"GET /search?q=caf\xc3\xa9 HTTP/1.1\r\n\r\n")
        self.assertIn("<![CDATA[café]]>".encode(), answer)

    def test_phonetics_use_only_drawable_characters(self):
        for word in ("apple", "take", "hello", "world", "caf%c3%a9", "%e4%bd%a0"):
            with self.subTest(word=word):
                phonetic = self.server.xml("/search?q=" + word).findtext("phonetic-symbol")
                self.assertTrue(phonetic)
                self.assertLessEqual(set(phonetic), phonetics.DRAWABLE)


class FullDataTest(unittest.TestCase):
    """The ECDICT and CC-CEDICT readers and their cached index, on small
    files of the real formats."""

    def test_full_formats_and_cached_index(self):
        full = os.path.join(FIXTURES, "full")
        cache = tempfile.mkdtemp(prefix="lexora-cache-")
        env = dict(os.environ, XDG_CACHE_HOME=cache)
        server = RunningServer(data=[full], env=env)
        try:
            root = server.xml("/search?q=perceive")
            self.assertEqual(root.findtext("phonetic-symbol"), "pə'si:v")
            self.assertEqual(texts(root, "custom-translation/translation/content"),
                             ["vt. 感觉, 认知, 理解", "[考试] 四级"])
            self.assertEqual(texts(root, "custom-translation/similar-words/similar"),
                             ["perceived", "perceiving", "perceives"])
            self.assertEqual(texts(root, "lexor-web-dict/web-translation/key"),
                             ["perceive", "perceive by"])
            root = server.xml("/search?q=run")
            self.assertEqual(texts(root, "lexor-web-dict/web-translation/key"),
                             ["run out", "run away"])            # shorter first
            root = server.xml("/search?q=%e4%b8%ad%e5%9b%bd")        # 中国
            self.assertEqual(root.findtext("phonetic-symbol"), "zhōng guó")
            self.assertEqual(texts(root, "custom-translation/translation/content"),
                             ["China", "Middle Kingdom"])
            self.assertEqual(texts(root, "lexor-web-dict/web-translation/key"), ["中国人"])
            self.assertEqual(server.xml("/search?q=%e4%b8%ad%e5%9c%8b").findtext(
                "return-phrase"), "中國")                              # traditional form
            # Every sense, the inflections, the exam tags.
            root = server.xml("/search?q=book")
            self.assertEqual(root.findtext("phonetic-symbol"), "buk")
            self.assertEqual(texts(root, "custom-translation/translation/content"),
                             ["n. 书, 书籍, 帐簿, 名册, 工作簿", "v. 登记, 预订", "[计] 工作簿",
                              "[考试] 中考、高考、雅思"])
            self.assertEqual(texts(root, "custom-translation/similar-words/similar"),
                             ["books", "booked", "booking"])
            # Two readings of one headword: the first one's pinyin, the other
            # as a line of its own before its senses, as the offline entry has it.
            root = server.xml("/search?q=%e4%ba%86")                   # 了
            self.assertEqual(root.findtext("phonetic-symbol"), "le")
            self.assertEqual(texts(root, "custom-translation/translation/content"),
                             ["(completed action marker)", "(modal particle)", "[liǎo]",
                              "to finish", "to understand clearly"])
            self.assertEqual(server.xml("/search?q=quote%20%22x%22").findtext(
                "custom-translation/translation/content"), '引用 &quot;x&quot;')
        finally:
            server.stop()
        indexes = os.listdir(os.path.join(cache, "lexora-server", "index"))
        self.assertEqual(len([name for name in indexes if name.endswith(".sqlite")]), 2)
        # A second server, with a state folder of its own, reuses the index
        # files instead of building them again.
        again = RunningServer(data=[full], env=env)
        try:
            self.assertEqual(again.xml("/search?q=run").findtext("return-phrase"), "run")
            self.assertNotIn("indexing", again.log())
        finally:
            again.stop()
            shutil.rmtree(cache, ignore_errors=True)


    def test_open_data_where_the_download_unpacks_it(self):
        # Named by --data, or found in the user's cache without any --data.
        # Then it comes before the repository's word lists: the handset's
        # offline dictionary is built from it when it is there, so a word
        # reads the same offline and online; the lists add what it lacks.
        cache = tempfile.mkdtemp(prefix="lexora-cache-")
        folder = os.path.join(cache, "lexora-data")
        try:
            for name, place in (("ecdict.csv", "ecdict/package/assets"),
                                ("cedict_ts.u8", "cedict/package/tests")):
                os.makedirs(os.path.join(folder, place))
                shutil.copy(os.path.join(FIXTURES, "full", name), os.path.join(folder, place))
            for data in ([folder], []):
                server = RunningServer(data=data, env=dict(os.environ, XDG_CACHE_HOME=cache))
                try:
                    self.assertEqual(server.xml("/search?q=%e4%ba%ba").findtext("return-phrase"),
                                     "人")
                    root = server.xml("/search?q=book")
                    self.assertEqual(root.findtext("phonetic-symbol"), "buk")
                    self.assertEqual(texts(root, "custom-translation/similar-words/similar"),
                                     ["books", "booked", "booking"])
                    zebra = server.xml("/search?q=zebra").findtext("return-phrase")
                    self.assertEqual(zebra, None if data else "zebra")
                finally:
                    server.stop()
        finally:
            shutil.rmtree(cache, ignore_errors=True)


class PhoneticMappingTest(unittest.TestCase):
    """The table's rules as the dictionary builder reads them; that whole
    conversions agree with the builder is test_offline_parity."""

    def mapper(self, table_text):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False,
                                         encoding="utf-8", newline="") as handle:
            handle.write(table_text)
        try:
            return phonetics.PhoneticMapper(phonetics.load_map([handle.name]))
        finally:
            os.remove(handle.name)

    def test_mapping_file_and_pinyin(self):
        mapper = self.mapper("# comment\nɪ\ti\r\nˈ\t'\nU+02D0\t:\n[\t\n^\tg\n")
        for ipa, drawn in (("ˈbɪg", "'big"), ("siː", "si:"), ("ABCə1", "ə"),
                           ("[ə]", "ə]"),              # only what the table names goes
                           ("ə . ʊ", "ə  ʊ"),          # blanks first, the full stop last
                           ("  a\u00a0 b  ", "a b"),
                           ("ɡ^", "g"),                # U+0261 unmapped: no picture
                           ("e\u0301", "e")):         # no normalisation: the accent goes
            with self.subTest(ipa=ipa):
                self.assertEqual(mapper.ipa(ipa), drawn)
        for pinyin, marked in (("ni3 hao3", "nǐ hǎo"), ("lu:4", "lǜ"), ("gou3", "gǒu"),
                               ("ma5", "ma"), ("xiong1", "xiōng"), ("Bei3 jing1", "běi jīng"),
                               ("er2", "ér"), ("nǚ", "nǚ"), ("lv4", "lǜ"), ("LU:4", "lǜ"),
                               ("ni3  hao3", "nǐ hǎo"), ("ni3hao3", "nihǎo"), ("3 a1", "ā")):
            with self.subTest(pinyin=pinyin):
                self.assertEqual(mapper.pinyin(pinyin), marked)

    def test_a_malformed_table_is_passed_over(self):
        # The builder refuses such a table; the server reports it and keeps
        # to its default table instead of a half-read one.
        for table in ("ab\tx\n", "U+D800\tx\n", "U+12G\tx\n", "no tab\n"):
            with self.subTest(table=table):
                report = io.StringIO()
                with contextlib.redirect_stderr(report):
                    mapper = self.mapper("ɪ\tI\n" + table)
                self.assertEqual(mapper.ipa("ɪ"), "i")
                self.assertIn("line 2: expected FROM<TAB>TO", report.getvalue())

    def test_phonetics_the_dictionary_file_cannot_keep_are_not_shown(self):
        self.assertTrue(phonetics.fits_file("ʃ" * 120, False))      # one letter each
        self.assertFalse(phonetics.fits_file("ʃ" * 121, False))
        self.assertFalse(phonetics.fits_file("ǎ" * 61, True))       # two bytes each


class TranslateTest(ServerTest):

    def test_word_by_word_both_ways(self):
        cases = [
            ("hello%20world", "你好世界"),
            ("%e6%88%91%e7%88%b1%e4%b8%96%e7%95%8c", "I love world"),       # 我爱世界
            # Line breaks stay (an XML reader hands CR LF on as LF).
            ("hello%2C%20world%21%0D%0Aqwerty", "你好, 世界!\nqwerty"),
            ("", ""),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                root = self.server.xml("/translate?i=%s&vendor=lexoraweb&doctype=xml" % text)
                self.assertEqual(root.tag, "response")
                self.assertEqual(root.findtext("translation"), expected)

    def test_a_full_input_box_fits(self):
        text = "%e4%bd%a0%e5%a5%bd" * 511 + "%e5%a5%bd"          # 1023 characters
        root = self.server.xml("/translate?i=%s&vendor=lexoraweb&doctype=xml&imei=&"
                               "keyfrom=vovez.1.0.0.ppc" % text)
        self.assertEqual(root.findtext("translation"), " ".join(["hello"] * 511 + ["good"]))


class SpeechTest(ServerTest):

    def test_mp3_for_a_word_cached_by_hash(self):
        if not RunningServer.speech_tools():
            self.skipTest("espeak-ng or lame is not installed")
        status, headers, body = self.server.get("/speech?audio=apple&vendor=lexoraweb")
        self.assertEqual(status, 200)
        self.assertTrue(body[:3] == b"ID3" or body[:2] in (b"\xff\xfb", b"\xff\xf3"), body[:4])
        cached = os.listdir(os.path.join(self.server.state, "speech"))
        self.assertEqual(len(cached), 1)
        self.assertNotIn("apple", cached[0])
        self.assertEqual(self.server.get("/speech?audio=apple")[2], body)

    def test_implausible_keys_get_an_empty_body(self):
        for key in ("", "-v", "a%3Brm%20-rf%20%2F", "%24(id)", "x" * 64, "a%0Ab"):
            with self.subTest(key=key):
                status, _, body = self.server.get("/speech?audio=" + key)
                self.assertEqual((status, body), (200, b""))

    def test_empty_body_without_the_programs(self):
        env = dict(os.environ, PATH="/nonexistent")
        server = RunningServer(env=env)
        try:
            self.assertEqual(server.get("/speech?audio=apple")[2], b"")
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
