"""One entry from the records of one source whose headwords differ only in
case ("China", "china"), merged the way the offline dictionary builder
merges them (tools/lxd, DictionaryBuilder), so that the online entry holds
everything the offline one does and shows the same phonetic.

The records come best first (tier, weight, line). The best one gives the
phonetic, or, when it has none, the first later one that has one; for
pinyin, a later record's different reading becomes a "[reading]" line, as
offline. Lines, similar words, web translations and exam tags are joined
without repeats. A phonetic that the dictionary file would not keep is not
shown. The entry is named by the spelling asked for when a record has it.
"""

from dataclasses import replace

from .phonetics import fits_file
from .sources import NOT_OFFLINE

MAX_LINES = 96
MAX_SIMILAR = 24


def merged_entry(records, word, mapper):
    """The entry of word from its records (at least one), or None."""
    if not records:
        return None
    kept = [r for r in records if r.tier < NOT_OFFLINE] or records
    best = kept[0]
    into = replace(best, phonetic=mapper.convert(best.phonetic, best.pinyin),
                   lines=list(best.lines), similar=list(best.similar), web=list(best.web),
                   tags=list(best.tags))
    for other in kept[1:]:
        phonetic = mapper.convert(other.phonetic, other.pinyin)
        if into.pinyin and phonetic and phonetic != into.phonetic:
            if into.phonetic:
                into.lines.append("[%s]" % phonetic)
            else:
                into.phonetic = phonetic
        elif not into.phonetic:
            into.phonetic = phonetic
        _join(into.lines, other.lines)
        _join(into.similar, other.similar)
        _join(into.web, other.web)
        _join(into.tags, other.tags)
    if not fits_file(into.phonetic, into.pinyin):
        into.phonetic = ""
    if any(r.headword == word for r in records):
        into.headword = word
    into.lines = into.lines[:MAX_LINES]
    into.similar = [s for s in into.similar
                    if s not in (into.headword, best.headword)][:MAX_SIMILAR]
    return into


def _join(into, more):
    for item in more:
        if item not in into:
            into.append(item)
