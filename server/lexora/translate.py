"""Phrase-by-phrase translation from the dictionary (not machine translation).

English text: at each word, the longest run of up to MAX_PHRASE_WORDS words
(separated by blanks only) that the dictionary holds as a headword ("good
morning", "thank you very much") becomes the first sense of its first
translation line; where no phrase starts, the single word does. Chinese
text is cut into the longest headwords the dictionary knows (up to
LONGEST_HEADWORD characters), each of which becomes its first English gloss.
Words the dictionary does not know, digits and punctuation are kept as they
are; line breaks stay.

Every step is an index look-up (a headword, or whether any headword begins
with the words so far), at most a fixed number per word, so a request costs
the same on the fixture lists as on the full data.
"""

import re

from .sources import is_chinese
from .xmltext import cdata, document, element

MAX_INPUT = 4000
LONGEST_HEADWORD = 8
MAX_PHRASE_WORDS = 6
_PIECES = re.compile(
    r"[A-Za-z][A-Za-z'-]*|[\u3400-\u9fff\uf900-\ufaff]+|[ \t]+|\r\n|\n|.", re.S)
_POS = re.compile(r"^(?:[a-z]+\.\s*)+")
_JOINED = re.compile(r"(?<=[\u3400-\u9fff]) (?=[\u3400-\u9fff])")
_NOTE = re.compile(r"\[[^\]]*\]|\([^)]*\)|（[^）]*）")


def translation_answer(dictionary, text):
    """The XML bytes answering one "i" value."""
    return document("response", [element("translation", cdata(translate(dictionary, text)))])


def translate(dictionary, text):
    pieces = _PIECES.findall(text[:MAX_INPUT])
    out = []
    i = 0
    while i < len(pieces):
        piece = pieces[i]
        if is_chinese(piece):
            out.append(_chinese_run(dictionary, piece))
        elif piece[0].isalpha():
            words, places = _words_from(pieces, i)
            count, sense = _english_phrase(dictionary, words)
            out.append(sense)
            i = places[count - 1]
        else:
            out.append(piece)
        i += 1
    return _JOINED.sub("", "".join(out))


def _words_from(pieces, i):
    """Up to MAX_PHRASE_WORDS words from piece i on, each after a run of
    blanks, and the piece index of each."""
    words, places = [pieces[i]], [i]
    while (len(words) < MAX_PHRASE_WORDS and i + 2 < len(pieces)
           and pieces[i + 1][0] in " \t" and _is_word(pieces[i + 2])):
        i += 2
        words.append(pieces[i])
        places.append(i)
    return words, places


def _is_word(piece):
    return piece[0].isascii() and piece[0].isalpha()


def _english_phrase(dictionary, words):
    """(words used, translation) of the longest phrase the dictionary holds
    at the start of words; one word when none."""
    best = (1, _english_word(dictionary, words[0]))
    phrase = words[0]
    for count in range(2, len(words) + 1):
        if not dictionary.has_prefix(phrase + " "):
            break
        phrase += " " + words[count - 1]
        sense = entry_sense(dictionary.lookup(phrase))
        if sense:
            best = (count, sense)
    return best


def _english_word(dictionary, word):
    entry = dictionary.lookup(word)
    if entry is None and word.lower().endswith("s") and len(word) > 3:
        entry = dictionary.lookup(word[:-1])
    return entry_sense(entry) or word


def entry_sense(entry):
    """The first sense of the first line that has one, or "" (also for no entry)."""
    for line in entry.lines if entry else ():
        sense = first_sense(line)
        if sense:
            return sense
    return ""


def first_sense(line):
    """"n. 苹果, 家伙" -> "苹果": no part of speech, notes or further senses."""
    line = _NOTE.sub("", _POS.sub("", line.strip()))
    sense = re.split(r"[,，;；、/]", line)[0].strip()
    return re.sub(r"^to (?=\w)", "", sense)          # "to love" -> "love"


def _chinese_run(dictionary, run):
    words = []
    i = 0
    while i < len(run):
        window = run[i:i + LONGEST_HEADWORD]
        for headword in dictionary.chinese_prefixes(window):
            sense = entry_sense(dictionary.lookup(headword))
            if sense:
                words.append(sense)
                i += len(headword)
                break
        else:
            words.append(run[i])
            i += 1
    return " ".join(words)
