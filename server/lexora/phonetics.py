"""Phonetic text in the characters the handset has pictures for.

The handset draws phonetic notation with one small picture per character
and drops every character it has no picture for. Answers therefore carry
IPA rewritten with the same mapping table the offline dictionary builder
uses (phonetic-map.txt: "FROM<TAB>TO" a line, "#" comments, a character
written as U+XXXX where it is hard to see), then stripped of what still has
no picture; pinyin with tone numbers is rewritten with tone marks.
"""

import os
import re
import unicodedata

# Characters that have a picture on the handset.
DRAWABLE = frozenset(
    " '(),-.:[]" + "abcdefghijklmnopqrstuvwxyz"
    + "àáèéêìíòóùúü" + "āēěīōū" + "ǎǐǒǔǖǘǚǜ" + "æðŋθ" + "ɑɔəɛʃʊʌʒ" + "\u01be")

# Used when no phonetic-map.txt is found; the file, when present, wins.
DEFAULT_MAP = {
    "ˈ": "'", "ˌ": ",", "ː": ":", "ˑ": "", "ɪ": "i", "ɡ": "g", "ɜ": "ə",
    "ɒ": "ɔ", "ɚ": "ə", "ɝ": "ə", "ɐ": "ʌ", "ᴧ": "ʌ", "ɵ": "ə", "ɘ": "ə",
    "ɨ": "i", "ʉ": "u", "ᵻ": "i", "ɹ": "r", "ɾ": "t", "ɫ": "l", "ʍ": "w",
    "ʧ": "tʃ", "ʤ": "dʒ", "ʔ": "", "ε": "ɛ", "ә": "ə", "ʳ": "r", "ʲ": "j",
    "œ": "ə", "ø": "ə", "ç": "h", "χ": "h", "ʁ": "r", "ɣ": "g",
    "β": "b", "ɲ": "nj", "ʎ": "lj", "ɬ": "l", "ɦ": "h", "ɯ": "u", "ɤ": "ə",
    "’": "'", "‘": "'", "`": "'", "ʼ": "'", "/": "", ";": " ",
}

_TONE_MARKS = {
    "a": "āáǎà", "e": "ēéěè", "i": "īíǐì", "o": "ōóǒò", "u": "ūúǔù", "ü": "ǖǘǚǜ",
}
_SYLLABLE = re.compile(r"([A-Za-züÜ:]+)([1-5])")
_BLANKS = re.compile(r" {2,}")


def load_map(paths):
    """The mapping from the first readable file of paths, else the default."""
    for path in paths:
        if path and os.path.isfile(path):
            table = {}
            with open(path, encoding="utf-8") as handle:
                for line in handle:
                    line = line.rstrip("\r\n")
                    if not line or line.startswith("#"):
                        continue
                    source, _, target = line.partition("\t")
                    source, target = _unescape(source), _unescape(target)
                    if source:
                        table[source] = target
            return table
    return dict(DEFAULT_MAP)


def _unescape(text):
    return re.sub(r"U\+([0-9A-Fa-f]{4,6})", lambda m: chr(int(m.group(1), 16)), text)


class PhoneticMapper:
    """Rewrites phonetic text into drawable characters."""

    def __init__(self, table):
        # Longest sources first, so a two-character entry beats its parts.
        self.sources = sorted(table, key=len, reverse=True)
        self.table = table

    def ipa(self, text):
        """IPA (or any notation) mapped, lower-cased, undrawable dropped."""
        text = unicodedata.normalize("NFC", text.strip().strip("/[]"))
        out = []
        i = 0
        while i < len(text):
            for source in self.sources:
                if text.startswith(source, i):
                    out.append(self.table[source])
                    i += len(source)
                    break
            else:
                out.append(text[i])
                i += 1
        return keep_drawable("".join(out), lower=False)

    def pinyin(self, text):
        """Pinyin with tone numbers ("ni3 hao3") in tone marks ("nǐ hǎo");
        pinyin that already has marks passes through."""
        text = text.strip().strip("[]").replace("u:", "ü").replace("U:", "Ü")
        marked = _SYLLABLE.sub(lambda m: mark_syllable(m.group(1), int(m.group(2))), text)
        return keep_drawable(marked)


def keep_drawable(text, lower=True):
    """Drops what the handset cannot draw (after lower-casing, for pinyin,
    whose capitals only mark names), then collapses and trims blanks."""
    text = unicodedata.normalize("NFC", text.lower() if lower else text)
    return _BLANKS.sub(" ", "".join(c for c in text if c in DRAWABLE)).strip()


def mark_syllable(syllable, tone):
    """Puts the tone mark of one pinyin syllable: on "a" or "e", on the "o"
    of "ou", else on the last vowel; tone 5 (neutral) has no mark."""
    syllable = syllable.replace("v", "ü").replace("V", "Ü")
    lower = syllable.lower()
    if tone == 5 or tone < 1:
        return syllable
    if "a" in lower:
        pos = lower.index("a")
    elif "e" in lower:
        pos = lower.index("e")
    elif "ou" in lower:
        pos = lower.index("o")
    else:
        pos = max((i for i, c in enumerate(lower) if c in "iouü"), default=-1)
        if pos < 0:
            return syllable
    vowel = lower[pos]
    return syllable[:pos] + _TONE_MARKS[vowel][tone - 1] + syllable[pos + 1:]


def looks_like_tone_numbers(text):
    return bool(_SYLLABLE.search(text))
