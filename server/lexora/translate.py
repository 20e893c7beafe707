"""Word-by-word translation from the dictionary (not machine translation).

English words become the first sense of their first translation line;
Chinese text is cut into the longest headwords the dictionary knows, each
of which becomes the first English gloss. Words the dictionary does not
know, digits and punctuation are kept as they are; line breaks stay.
"""

import re

from .sources import is_chinese
from .xmltext import cdata, document, element

MAX_INPUT = 4000
LONGEST_HEADWORD = 8
_PIECES = re.compile(r"[A-Za-z][A-Za-z'-]*|[\u3400-\u9fff\uf900-\ufaff]+|\r\n|\n|.", re.S)
_POS = re.compile(r"^(?:[a-z]+\.\s*)+")
_JOINED = re.compile(r"(?<=[\u3400-\u9fff]) (?=[\u3400-\u9fff])")
_NOTE = re.compile(r"\[[^\]]*\]|\([^)]*\)|（[^）]*）")


def translation_answer(dictionary, text):
    """The XML bytes answering one "i" value."""
    return document("response", [element("translation", cdata(translate(dictionary, text)))])


def translate(dictionary, text):
    out = []
    for piece in _PIECES.findall(text[:MAX_INPUT]):
        if is_chinese(piece):
            out.append(_chinese_run(dictionary, piece))
        elif piece[0].isalpha():
            out.append(_english_word(dictionary, piece))
        else:
            out.append(piece)
    return _JOINED.sub("", "".join(out))


def _english_word(dictionary, word):
    entry = dictionary.lookup(word)
    if entry is None and word.lower().endswith("s") and len(word) > 3:
        entry = dictionary.lookup(word[:-1])
    return first_sense(entry.lines[0]) if entry and entry.lines else word


def first_sense(line):
    """"n. 苹果, 家伙" -> "苹果": no part of speech, notes or further senses."""
    line = _NOTE.sub("", _POS.sub("", line.strip()))
    sense = re.split(r"[,，;；、/]", line)[0].strip()
    sense = re.sub(r"^to (?=\w)", "", sense)          # "to love" -> "love"
    return sense or line.strip()


def _chinese_run(dictionary, run):
    words = []
    i = 0
    while i < len(run):
        window = run[i:i + LONGEST_HEADWORD]
        for headword in dictionary.chinese_prefixes(window):
            entry = dictionary.lookup(headword)
            if entry and entry.lines:
                words.append(first_sense(entry.lines[0]))
                i += len(headword)
                break
        else:
            words.append(run[i])
            i += 1
    return " ".join(words)
