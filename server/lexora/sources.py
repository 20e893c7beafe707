"""Readers for the open data: the fixture TSV files, ECDICT's CSV and
CC-CEDICT. Each yields Entry records; nothing here keeps state.

Fixture TSV line: headword<TAB>phonetic<TAB>explanation, where the
explanation's lines are separated by the two characters backslash and n, a
line holding only "*" comes before similar words, and a Chinese headword's
explanation starts with its "[pinyin]" line.
"""

import csv
import re
from dataclasses import dataclass, field

MAX_LINES = 24          # translation lines kept per entry
MAX_SIMILAR = 12
MAX_FIELD = 4096        # characters kept of any one data field

_CJK = re.compile(r"[\u3400-\u9fff\uf900-\ufaff\U00020000-\U0002fa1f]")
_TOKEN = re.compile(r"[a-z0-9']+")
_CEDICT_LINE = re.compile(r"^(\S+) (\S+) \[([^\]]*)\] /(.*)/\s*$")


@dataclass
class Entry:
    headword: str
    phonetic: str = ""                     # as in the data, not yet mapped
    lines: list = field(default_factory=list)      # basic translations
    similar: list = field(default_factory=list)
    web: list = field(default_factory=list)        # (key, translation) pairs
    chinese: bool = False
    rank: int = 0                          # larger sorts first among phrases


def is_chinese(text):
    return bool(_CJK.search(text))


def tokens(text):
    """Lower-case English word tokens, as used by the phrase index."""
    return _TOKEN.findall(text.lower())


def split_lines(text):
    """Explanation text cut at literal backslash-n (and real newlines)."""
    text = text[:MAX_FIELD].replace("\r", "")
    parts = text.replace("\\n", "\n").split("\n")
    return [p.strip() for p in parts if p.strip()]


def read_tsv(path):
    """Entries of one fixture TSV file; lines without three fields are skipped."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        for line in handle:
            parts = line.rstrip("\r\n").split("\t")
            if line.startswith("#") or len(parts) < 3 or not parts[0].strip():
                continue
            yield tsv_entry(parts[0].strip(), parts[1].strip(), parts[2])


def tsv_entry(headword, phonetic, explanation):
    entry = Entry(headword=headword, phonetic=phonetic, chinese=is_chinese(headword))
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
    entry.similar = [s for s in entry.similar if s != entry.headword][:MAX_SIMILAR]
    return entry


def read_ecdict(path):
    """Entries of ECDICT's CSV (word, phonetic, definition, translation, pos,
    collins, oxford, tag, bnc, frq, exchange, ...). Inflected forms from the
    exchange column become similar words."""
    with open(path, encoding="utf-8", errors="replace", newline="") as handle:
        reader = csv.reader(handle)
        header = next(reader, None)
        if not header:
            return
        col = {name: i for i, name in enumerate(header)}
        need = ("word", "phonetic", "definition", "translation")
        if any(name not in col for name in need):
            return
        for row in reader:
            if len(row) < len(header) or not row[col["word"]].strip():
                continue
            yield ecdict_entry(row, col)


def ecdict_entry(row, col):
    word = row[col["word"]].strip()
    lines = split_lines(row[col["translation"]]) or split_lines(row[col["definition"]])
    entry = Entry(headword=word, phonetic=row[col["phonetic"]].strip()[:200], lines=lines)
    if "exchange" in col:
        entry.similar = _exchange_forms(row[col["exchange"]], word)
    entry.rank = _rank(row, col)
    _separate_web(entry)
    return _bounded(entry)


def _exchange_forms(text, word):
    forms = []
    for item in text.split("/"):
        kind, _, form = item.partition(":")
        if kind in ("p", "d", "i", "3", "r", "t", "s", "0") and form and form != word:
            if form not in forms:
                forms.append(form)
    return forms


def _rank(row, col):
    """Common words first: Collins stars and Oxford 3000 count most, then a
    low frequency rank."""
    def number(name):
        try:
            return int(row[col[name]]) if name in col else 0
        except ValueError:
            return 0
    collins, oxford, frq = number("collins"), number("oxford"), number("frq")
    return collins * 100000 + oxford * 50000 + (40000 - min(frq, 40000) if frq else 0)


def read_cedict(path):
    """Entries of CC-CEDICT, one per simplified headword (readings merged),
    plus one for the traditional form when it differs."""
    merged = {}
    with open(path, encoding="utf-8", errors="replace") as handle:
        for line in handle:
            if line.startswith("#"):
                continue
            match = _CEDICT_LINE.match(line.rstrip("\r\n"))
            if not match:
                continue
            trad, simp, pinyin, glosses = match.groups()
            for headword in dict.fromkeys((simp, trad)):
                entry = merged.get(headword)
                if entry is None:
                    entry = merged[headword] = Entry(headword=headword, phonetic=pinyin,
                                                     chinese=True)
                for gloss in glosses.split("/"):
                    gloss = gloss.strip()
                    if gloss and gloss not in entry.lines and len(entry.lines) < MAX_LINES:
                        entry.lines.append(gloss[:MAX_FIELD])
    return iter(merged.values())


def read_sentences(path):
    """(English, Chinese) pairs of a sentence file; other lines are skipped."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        for line in handle:
            parts = line.rstrip("\r\n").split("\t")
            if len(parts) >= 2 and parts[0].strip() and parts[1].strip():
                yield parts[0].strip()[:MAX_FIELD], parts[1].strip()[:MAX_FIELD]
