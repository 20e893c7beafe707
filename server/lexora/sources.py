"""Readers for the open data: the fixture TSV files, ECDICT's CSV and
CC-CEDICT. Each yields Entry records; nothing here keeps state.

Fixture TSV line: headword<TAB>phonetic<TAB>explanation, where the
explanation's lines are separated by the two characters backslash and n, a
line holding only "*" comes before similar words, and a Chinese headword's
explanation may start with its "[pinyin]" line.

Every record also gets the ordering the offline dictionary builder
(tools/lxd) gives it (tier, weight, line), so that records whose headwords
differ only in case are merged the same way on both sides (entrymerge.py).
Records the builder refuses or skips get NOT_OFFLINE: they are answered
only when nothing else has their headword.
"""

import csv
import operator
import re
from dataclasses import dataclass, field

MAX_LINES = 64          # translation lines kept per record (the offline entry holds fewer)
MAX_SIMILAR = 12
MAX_FIELD = 4096        # characters kept of any one data field
NOT_OFFLINE = 3         # tier of records the offline dictionary does not hold
BLANKS = " \t\r"        # what the builder trims

_CJK = re.compile(r"[\u3400-\u9fff\uf900-\ufaff\U00020000-\U0002fa1f]")
_TOKEN = re.compile(r"[a-z0-9']+")
_LEADING_NUMBER = re.compile(r"\s*[+-]?\d+")
ECDICT_FIELDS = ("word", "phonetic", "definition", "translation", "collins", "oxford", "tag",
                 "bnc", "frq", "exchange")


@dataclass
class Entry:
    headword: str
    phonetic: str = ""          # as in the data; drawable once merged
    lines: list = field(default_factory=list)      # basic translations
    similar: list = field(default_factory=list)
    web: list = field(default_factory=list)        # (key, translation) pairs
    tags: list = field(default_factory=list)       # exam tags (ECDICT "tag")
    chinese: bool = False
    pinyin: bool = False        # the phonetic is pinyin (else IPA)
    rank: int = 0               # larger sorts first among phrases
    tier: int = 0               # the builder's order: tier, weight, line
    weight: int = 0
    line: int = 0


def is_chinese(text):
    return bool(_CJK.search(text))


def chinese_characters(text):
    return _CJK.findall(text)


def tokens(text):
    """Lower-case English word tokens, as used by the phrase index."""
    return _TOKEN.findall(text.lower())


def direction(headword):
    """The offline lookup's direction of a headword, from its first
    character: "en" (a-z, A-Z), "zh" (U+4E00-U+9FFF) or None."""
    first = headword[:1].lower() if headword[:1].isascii() else headword[:1]
    if "a" <= first <= "z":
        return "en"
    if first and "\u4e00" <= first <= "\u9fff":
        return "zh"
    return None


def headword_fault(headword):
    """True for a headword the builder refuses: empty, or "," or ";" after
    its first character."""
    return not headword or "," in headword[1:] or ";" in headword[1:]


def refused_offline(headword):
    """True when the builder refuses or skips the headword: a fault, or no
    lookup direction."""
    return headword_fault(headword) or direction(headword) is None


def trim(text):
    return text.strip(BLANKS)


def split_lines(text):
    """Explanation text cut at literal backslash-n (and real newlines)."""
    text = text[:MAX_FIELD].replace("\r", "")
    parts = text.replace("\\n", "\n").split("\n")
    return [trim(p) for p in parts if trim(p)]


def read_tsv(path):
    """Entries of one fixture TSV file; lines without three fields are skipped."""
    with open(path, encoding="utf-8", errors="replace", newline="\n") as handle:
        for number, line in enumerate(handle, 1):
            parts = line.rstrip("\n").removesuffix("\r").split("\t")
            if line.startswith("#") or len(parts) < 3 or not trim(parts[0]):
                continue
            entry = tsv_entry(trim(parts[0]), trim(parts[1]), parts[2], number)
            if len(parts) != 3:
                entry.tier = NOT_OFFLINE
            yield entry


def tsv_entry(headword, phonetic, explanation, number=0):
    """One fixture record. The builder takes every fixture record first
    (tier -1) in line order; a Chinese headword's phonetic is pinyin."""
    entry = Entry(headword=headword, phonetic=phonetic, chinese=is_chinese(headword),
                  tier=-1, line=number)
    entry.pinyin = direction(headword) == "zh" or (entry.chinese and not direction(headword))
    lines = split_lines(explanation)
    if entry.chinese and lines and lines[0].startswith("[") and lines[0].endswith("]"):
        if not entry.phonetic:
            entry.phonetic = lines[0][1:-1]
        lines = lines[1:]
    target = entry.lines
    for line in lines:
        if line == "*":
            target = entry.similar
        else:
            target.append(line)
    if refused_offline(headword) or not entry.lines:
        entry.tier = NOT_OFFLINE
    _separate_web(entry)
    return _bounded(entry)


def _separate_web(entry):
    """Lines tagged "[网络]" are web translations of the headword itself."""
    kept = []
    for line in entry.lines:
        if line.startswith("[网络]"):
            text = line[len("[网络]"):].strip()
            if text:
                entry.web.append((entry.headword, text))
        else:
            kept.append(line)
    entry.lines = kept


def _bounded(entry):
    entry.lines = entry.lines[:MAX_LINES]
    entry.similar = list(dict.fromkeys(s for s in entry.similar
                                       if s != entry.headword))[:MAX_SIMILAR]
    return entry


def read_ecdict(path):
    """Entries of ECDICT's CSV (word, phonetic, definition, translation, pos,
    collins, oxford, tag, bnc, frq, exchange, ...). Inflected forms and the
    base form from the exchange column become similar words, the tag column
    the exam tags."""
    with open(path, encoding="utf-8", errors="replace", newline="") as handle:
        reader = csv.reader(handle)
        header = next(reader, None)
        if not header or any(name not in header for name in ECDICT_FIELDS[:4]):
            return
        # A column the file lacks reads as the empty field added to each row.
        pick = operator.itemgetter(*(header.index(name) if name in header else len(header)
                                     for name in ECDICT_FIELDS))
        for number, row in enumerate(reader, 2):
            if len(row) < len(header):
                continue
            row.append("")
            fields = [f[:MAX_FIELD] for f in pick(row)]
            if trim(fields[0]):
                yield ecdict_entry(*fields, number=number)


def ecdict_entry(word, phonetic, definition, translation, collins, oxford, tag, bnc, frq,
                 exchange, number=0):
    """One ECDICT record. Without Chinese translation lines the English
    definitions stand in (the offline dictionary skips such records)."""
    word = trim(word)
    lines = [line for line in split_lines(translation) if line != "*"]
    offline = bool(lines) and not refused_offline(word)
    if not lines:
        lines = split_lines(definition)
    collins, oxford, bnc, frq = _number(collins), _number(oxford), _number(bnc), _number(frq)
    entry = Entry(headword=word, phonetic=phonetic, lines=lines,
                  similar=_exchange_forms(exchange, word), tags=tag.split(), line=number,
                  rank=collins * 100000 + oxford * 50000 + (40000 - min(frq, 40000) if frq else 0))
    if offline:
        # The builder's order: words with an exam tag, an Oxford mark or
        # Collins stars first, then words with a frequency rank, then the
        # rest; inside a tier the more frequent, then the shorter words.
        marked = trim(tag) or oxford > 0 or collins > 0
        entry.tier = 0 if marked else 1 if bnc > 0 or frq > 0 else 2
        best = min([v for v in (bnc, frq) if v > 0] or [1 << 40])
        entry.weight = best * 64 + min(len(word.encode("utf-8")), 63)
    else:
        entry.tier = NOT_OFFLINE
    _separate_web(entry)
    return _bounded(entry)


def _exchange_forms(text, word):
    """"p:perceived/d:perceived/i:perceiving/3:perceives/0:perceive": every
    form but the "1:" item (which names kinds, not a word)."""
    forms = []
    for item in text.split("/"):
        if len(item) >= 3 and item[1] == ":" and item[0] != "1":
            form = item[2:]
            if form != word and not headword_fault(form) and form not in forms:
                forms.append(form)
    return forms


def _number(text):
    """The leading integer of text, 0 when there is none (as strtol)."""
    if text.isascii() and text.isdigit():
        return int(text)
    match = _LEADING_NUMBER.match(text)
    return int(match.group()) if match else 0


def read_cedict(path):
    """Entries of CC-CEDICT: one record per line for the simplified
    headword, ordered as the builder orders them (plain entries before
    cross references, then line order), and one for the traditional form
    when it differs (not in the offline dictionary)."""
    with open(path, encoding="utf-8", errors="replace", newline="\n") as handle:
        for number, raw in enumerate(handle, 1):
            parsed = _cedict_line(trim(raw.rstrip("\n")))
            if parsed is None:
                continue
            trad, simp, pinyin, glosses = parsed
            for headword in dict.fromkeys((simp, trad)):
                entry = Entry(headword=headword, phonetic=pinyin[:MAX_FIELD], chinese=True,
                              pinyin=True, lines=glosses[:MAX_LINES], line=number,
                              weight=len(headword.encode("utf-8")))
                if headword != simp or refused_offline(headword):
                    entry.tier = NOT_OFFLINE
                else:
                    entry.tier = 1 if _only_references(glosses) else 0
                yield entry


def _cedict_line(line):
    """(traditional, simplified, pinyin, glosses) of "T S [pin1 yin1]
    /gloss/gloss/", split as the builder splits it; None when malformed or
    without glosses."""
    if not line or line.startswith("#"):
        return None
    sp1 = line.find(" ")
    sp2 = line.find(" ", sp1 + 1) if sp1 >= 0 else -1
    opening = line.find("[")
    closing = line.find("]", max(opening, 0))
    slash = line.find("/", max(closing, 0))
    if sp2 < 0 or opening != sp2 + 1 or closing < 0 or slash < 0:
        return None
    glosses = [trim(g)[:MAX_FIELD] for g in line[slash:].split("/")]
    glosses = list(dict.fromkeys(g for g in glosses if g and g != "*"))
    if not glosses:
        return None
    return line[:sp1], line[sp1 + 1:sp2], line[opening + 1:closing], glosses


def _only_references(glosses):
    return all("variant of" in g or g.startswith("see ") for g in glosses)


def read_sentences(path):
    """(English, Chinese) pairs of a sentence file; other lines are skipped."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        for line in handle:
            parts = line.rstrip("\r\n").split("\t")
            if len(parts) >= 2 and parts[0].strip() and parts[1].strip():
                yield parts[0].strip()[:MAX_FIELD], parts[1].strip()[:MAX_FIELD]
