"""The online entry of a word against its offline one. The dictionary tool
(lxd, named by LEXORA_LXD, which ctest sets) builds a dictionary file from
some data and the real server answers from the same data; for every word,
the server shows the phonetic the handset shows offline, and holds every
explanation line and similar word of the offline entry.

Checked for every word of the repository's word lists, and for a sample of
the open data when scripts/data has unpacked it."""

import csv
import glob
import html
import os
import shutil
import subprocess
import tempfile
import unittest
import urllib.parse
import zlib

from support import WORD_LISTS, RunningServer

LXD = os.environ.get("LEXORA_LXD", "")
OPEN_DATA = os.path.join(os.environ.get("XDG_CACHE_HOME")
                         or os.path.join(os.path.expanduser("~"), ".cache"), "lexora-data")
ECDICT = os.path.join(OPEN_DATA, "ecdict", "package", "assets", "ecdict.csv")
CEDICT = os.path.join(OPEN_DATA, "cedict", "package", "tests", "cedict_ts.u8")
SAMPLE_ONE_IN = 400         # headwords (all their records) kept of the open data
# What the offline dictionary writes in place of characters its format reserves.
_OFFLINE_STAND_INS = str.maketrans({"／": "/", "＊": "*", "\t": " "})


def lxd_build(arguments, folder):
    """Builds a dictionary file in folder from lxd's source arguments."""
    path = os.path.join(folder, "offline.lxd")
    subprocess.run([LXD, "build", *arguments, "-o", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return path


def offline_entries(path, words):
    """{word: entry text} of the words the dictionary file finds (lxd entry
    prints an entry and an empty line, or only the empty line)."""
    answer = subprocess.run([LXD, "entry", path, "-"], input="\n".join(words) + "\n",
                            capture_output=True, text=True, timeout=300).stdout
    lines = iter(answer.split("\n"))
    found = {}
    for word in words:
        entry = next(lines)
        if entry:
            found[word] = entry
            next(lines)
    return found


def offline_parts(entry):
    """(phonetic, explanation lines, similar words) as the offline page
    reads an entry: "[…]" right before the first line break is the
    phonetic; a "*" line starts the similar words."""
    opening, closing, brk = entry.find("["), entry.find("]"), entry.find("\\n")
    phonetic, rest = "", entry
    if min(opening, closing, brk) >= 0 and brk == closing + 1:
        phonetic, rest = entry[opening + 1:closing], entry[brk + 2:]
    lines, similar = [], None
    for line in rest.split("\\n"):
        if line.startswith("*"):
            similar = [] if similar is None else similar
        elif similar is None:
            lines.append(_plain(line))
        else:
            similar.append(_plain(line))
    return phonetic, lines, similar or []


def online_parts(root):
    """(phonetic, lines, similar words) of a search answer; web translations
    of the headword itself count as its "[网络]" lines."""
    phrase = root.findtext("return-phrase")
    lines = [_plain(html.unescape(n.text or ""))
             for n in root.findall("custom-translation/translation/content")]
    for web in root.findall("lexor-web-dict/web-translation"):
        if web.findtext("key") == phrase:
            lines.append(_plain("[网络] " + html.unescape(web.find("trans")[0].text or "")))
    similar = [_plain(html.unescape(n.text or ""))
               for n in root.findall("custom-translation/similar-words/similar")]
    return root.findtext("phonetic-symbol") or "", lines, similar


def _plain(text):
    return text.translate(_OFFLINE_STAND_INS).strip()


def has_lookup_direction(word):
    """Headwords the offline dictionary holds: a Latin letter or a CJK
    character first, no "," or ";" after it."""
    first = word[:1]
    return (("a" <= first.lower() <= "z" or "\u4e00" <= first <= "\u9fff")
            and "," not in word[1:] and ";" not in word[1:])


@unittest.skipUnless(LXD and os.access(LXD, os.X_OK),
                     "LEXORA_LXD names no lxd program (ctest sets it)")
class OfflineParityTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lexora-parity-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def assert_online_holds_offline(self, data, offline_file, words):
        found = offline_entries(offline_file, words)
        server = RunningServer(data=data)
        try:
            for word, entry in sorted(found.items()):
                root = server.xml("/search?q=" + urllib.parse.quote(word, safe=""))
                phonetic, lines, similar = online_parts(root)
                want_phonetic, want_lines, want_similar = offline_parts(entry)
                with self.subTest(word=word):
                    self.assertEqual(phonetic, want_phonetic)
                    # The offline file cuts an entry at 255 bytes, even inside its first line.
                    missing = [l for l in want_lines if not any(o.startswith(l) for o in lines)]
                    self.assertEqual(missing, [])
                    self.assertEqual([s for s in want_similar if s not in similar], [])
        finally:
            server.stop()
        return found

    def test_every_word_of_the_word_lists(self):
        lists = sorted(glob.glob(os.path.join(WORD_LISTS, "*.tsv")))
        words = []
        for path in lists:
            with open(path, encoding="utf-8") as handle:
                words += [line.split("\t")[0].strip() for line in handle
                          if not line.startswith("#") and line.count("\t") >= 2]
        words = [w for w in dict.fromkeys(words) if w]
        offline = lxd_build([a for p in lists for a in ("--tsv", p)], self.folder)
        found = self.assert_online_holds_offline([WORD_LISTS], offline, words)
        self.assertEqual([w for w in words if has_lookup_direction(w) and w not in found], [])

    @unittest.skipUnless(os.path.isfile(ECDICT) and os.path.isfile(CEDICT),
                         "the open data is not unpacked (scripts/setup --data)")
    def test_a_sample_of_the_open_data(self):
        # Whole headwords are sampled, so that all records of one (case
        # twins, several readings) go in together.
        def chosen(word):
            return zlib.crc32(word.lower().encode("utf-8")) % SAMPLE_ONE_IN == 0
        sample = os.path.join(self.folder, "data")
        os.makedirs(sample)
        words = []
        with open(ECDICT, encoding="utf-8", newline="") as source, \
                open(os.path.join(sample, "ecdict.csv"), "w", encoding="utf-8",
                     newline="") as out:
            rows, writer = csv.reader(source), csv.writer(out, lineterminator="\n")
            writer.writerow(next(rows))
            for row in rows:
                if row and chosen(row[0].strip()):
                    writer.writerow(row)
                    words.append(row[0].strip())
        with open(CEDICT, encoding="utf-8") as source, \
                open(os.path.join(sample, "cedict_ts.u8"), "w", encoding="utf-8") as out:
            for line in source:
                parts = line.split(" ")
                if not line.startswith("#") and len(parts) > 2 and chosen(parts[1]):
                    out.write(line)
                    words.append(parts[1])
        offline = lxd_build(["--ecdict", os.path.join(sample, "ecdict.csv"),
                             "--cedict", os.path.join(sample, "cedict_ts.u8")], self.folder)
        found = self.assert_online_holds_offline([sample], offline, list(dict.fromkeys(words)))
        self.assertGreater(len(found), len(words) // 2)


if __name__ == "__main__":
    unittest.main()
