"""Phonetic text in the characters the handset has pictures for, converted
exactly as the offline dictionary builder (tools/lxd) converts it, so that
a word shows the same phonetic offline and online.

IPA: every character found in the mapping table (phonetic-map.txt:
"FROM<TAB>TO" a line, "#" comments, FROM one character or U+XXXX, TO zero
or more characters) is replaced, every character that has no picture is
dropped, blanks are collapsed and trimmed; then the full stop goes, since
the dictionary file's letter code cannot hold one. Pinyin: each syllable
between blanks is lower-cased (A-Z), "u:" and "v" become "ü", the tone
digit becomes a mark, and what has no picture is dropped. The dictionary
file keeps no phonetic longer than 120 bytes in its own form; such a
phonetic is not shown online either (fits_file).
"""

import re
import sys

# Characters that have a picture on the handset.
DRAWABLE = frozenset(
    " '(),-.:[]" + "abcdefghijklmnopqrstuvwxyz"
    + "àáèéêìíòóùúü" + "āēěīōū" + "ǎǐǒǔǖǘǚǜ" + "æðŋθ" + "ɑɔəɛʃʊʌʒ" + "\u01be")

# The symbols the dictionary file writes as one ASCII letter.
FILE_LETTERS = frozenset(",'æɑəʃʒʊŋɔʌðθ")
MAX_FILE_BYTES = 120

# Used when no phonetic-map.txt is found; the file, when present, wins.
DEFAULT_MAP = {
    "ˈ": "'", "ˌ": ",", "ː": ":", "ɪ": "i", "ɡ": "g", "ɜ": "ə", "ɒ": "ɔ", "ɚ": "ə",
    "ɝ": "ə", "ɐ": "ʌ", "ɵ": "ə", "ɘ": "ə", "ɨ": "i", "ʉ": "u", "ᵻ": "i", "ɹ": "r",
    "ɾ": "t", "ɫ": "l", "ʧ": "tʃ", "ʤ": "dʒ", "ε": "ɛ", "ә": "ə", "œ": "ə", "ø": "ə",
    "ç": "h", "χ": "h", "ʁ": "r", "ɣ": "g", "ɲ": "nj", "ʎ": "lj", "ɬ": "l", "ɯ": "u",
    "’": "'", ";": " ", ".": "", "[": "", "]": "",
}

_VOWELS = "aeiouü"
_MARKED = ("āáǎà", "ēéěè", "īíǐì", "ōóǒò", "ūúǔù", "ǖǘǚǜ")
_HEX = re.compile(r"[0-9A-Fa-f]+")


def load_map(paths):
    """The table of the first readable, well-formed file of paths, else the
    default. A malformed file is reported and passed over, as the builder
    refuses it."""
    for path in paths:
        try:
            with open(path, encoding="utf-8", newline="") as handle:
                text = handle.read(1 << 20)
        except OSError:
            continue
        table, fault = parse_map(text)
        if fault is None:
            return table
        print("lexora-server: %s: %s" % (path, fault), file=sys.stderr, flush=True)
    return dict(DEFAULT_MAP)


def parse_map(text):
    """(table, None), or (None, a message naming the malformed line)."""
    table = {}
    for number, line in enumerate(text.split("\n"), 1):
        if line.endswith("\r"):
            line = line[:-1]
        if not line or line.startswith("#"):
            continue
        source, tab, target = line.partition("\t")
        key = _map_key(source) if tab else None
        if key is None:
            return None, "phonetic map line %d: expected FROM<TAB>TO" % number
        table[key] = target
    return table, None


def _map_key(source):
    """One character below U+10000, or U+XXXX (below U+D800); None else."""
    if len(source) > 2 and source.startswith("U+"):
        digits = source[2:]
        if not _HEX.fullmatch(digits):
            return None
        value = int(digits, 16)
        return chr(value) if 0 < value < 0xD800 else None
    if len(source) == 1 and ord(source) < 0x10000 and not 0xD800 <= ord(source) < 0xE000:
        return source
    return None


class PhoneticMapper:
    """Rewrites phonetic text into drawable characters."""

    def __init__(self, table):
        self.table = table

    def ipa(self, text):
        """IPA (or any notation) mapped, undrawable dropped, no full stop."""
        out = []
        for c in text:
            mapped = self.table.get(c)
            if mapped is None:
                if c in DRAWABLE:
                    out.append(c)
            else:
                out.extend(m for m in mapped if m in DRAWABLE)
        return collapse_blanks(out).replace(".", "")

    @staticmethod
    def pinyin(text):
        """Pinyin with tone numbers ("ni3 hao3") in tone marks ("nǐ hǎo");
        pinyin that already has marks passes through."""
        out = ""
        for chunk in text.split(" "):
            if not chunk:
                continue
            if out:
                out += " "
            out = (out + "".join(c for c in mark_syllable(chunk) if c in DRAWABLE)).rstrip(" ")
        return out

    def convert(self, text, pinyin):
        return self.pinyin(text) if pinyin else self.ipa(text)


def collapse_blanks(chars):
    """Blanks only separate: none at the ends, never two in a row."""
    tidy = []
    for c in chars:
        if c == " " and (not tidy or tidy[-1] == " "):
            continue
        tidy.append(c)
    return "".join(tidy).rstrip(" ")


def fits_file(phonetic, pinyin):
    """True when the dictionary file keeps this phonetic (120 bytes in the
    file's form: English symbols of the letter code take one byte)."""
    if pinyin:
        size = len(phonetic.encode("utf-8"))
    else:
        size = sum(1 if c in FILE_LETTERS else len(c.encode("utf-8")) for c in phonetic)
    return size <= MAX_FILE_BYTES


def mark_syllable(chunk):
    """One syllable: A-Z lower-cased, "u:" and "v" as "ü", a final tone
    digit 1-4 put as a mark on "a" or "e", on the "o" of "ou", else on the
    last vowel; 5 (neutral) is only removed."""
    s = []
    i = 0
    while i < len(chunk):
        c = chunk[i]
        if "A" <= c <= "Z":
            c = c.lower()
        if c == "v" or (c == "u" and chunk[i + 1:i + 2] == ":"):
            s.append("ü")
            i += 2 if c == "u" else 1
            continue
        s.append(c)
        i += 1
    tone = 0
    if s and "1" <= s[-1] <= "5":
        tone = int(s.pop())
    word = "".join(s)
    at = _mark_position(word)
    if 1 <= tone <= 4 and at >= 0:
        word = word[:at] + _MARKED[_VOWELS.index(word[at])][tone - 1] + word[at + 1:]
    return word


def _mark_position(word):
    for i, c in enumerate(word):
        if c in "ae":
            return i
    ou = word.find("ou")
    if ou >= 0:
        return ou
    return max((i for i, c in enumerate(word) if c in _VOWELS), default=-1)
