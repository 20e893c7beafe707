"""The dictionary search answer: an XML entry rooted at "lexordict".

A known word answers with its phrase, phonetic notation, pronunciation key,
basic translations (every line of the data, then its exam tags as one more
line) and similar words ("custom-translation"), phrases of the
data that contain it ("lexor-web-dict") and example sentences. An unknown
word answers with only "original-query". A query "lj:PHRASE" answers more
example sentences of PHRASE.
"""

from .speech import plausible_key
from .xmltext import cdata, document, element, page_text

MAX_QUERY = 200
WEB_PHRASES = 5
FIRST_SENTENCES = 3
MORE_SENTENCES = 20
MORE_PREFIX = "lj:"
# ECDICT's exam tags, by the names Chinese learners know them.
EXAMS = {"zk": "中考", "gk": "高考", "cet4": "四级", "cet6": "六级", "ky": "考研",
         "toefl": "托福", "ielts": "雅思", "gre": "GRE"}


def search_answer(dictionary, query):
    """The XML bytes answering one "q" value."""
    query = query.strip()
    if query.startswith(MORE_PREFIX):
        return more_sentences_answer(dictionary, query[len(MORE_PREFIX):].strip())
    if not query or len(query) > MAX_QUERY:
        return _unknown(query[:MAX_QUERY])
    entry = dictionary.lookup(query)
    if entry is None or not (entry.lines or entry.web):
        return _unknown(query)
    parts = [element("return-phrase", cdata(entry.headword))]
    if entry.phonetic:
        parts.append(element("phonetic-symbol", cdata(entry.phonetic)))
    if plausible_key(entry.headword):
        parts.append(element("dictcn-speach", cdata(entry.headword)))
    if entry.lines or entry.similar or entry.tags:
        parts.append(_custom_translation(entry))
    web = list(entry.web) + dictionary.phrases_with(entry.headword, WEB_PHRASES)
    if web:
        parts.append(_web_dict(web))
    pairs, more = dictionary.sentences.find(entry.headword, MORE_SENTENCES)
    if pairs:
        parts.append(_sentences(pairs[:FIRST_SENTENCES],
                                len(pairs) if len(pairs) > FIRST_SENTENCES or more else 0))
    return document("lexordict", parts)


def more_sentences_answer(dictionary, phrase):
    """Up to MORE_SENTENCES sentences; "sentence-count" only when even more exist."""
    parts = [element("original-query", cdata(MORE_PREFIX + phrase[:MAX_QUERY]))]
    if phrase and len(phrase) <= MAX_QUERY:
        pairs, more = dictionary.sentences.find(phrase, MORE_SENTENCES)
        if pairs:
            parts.append(_sentences(pairs, len(pairs) if more else 0))
    return document("lexordict", parts)


def _unknown(query):
    return document("lexordict", [element("original-query", cdata(query))])


def exam_line(tags):
    """"zk cet4 ielts" -> "[考试] 中考、四级、雅思"; unknown tags as they are."""
    return "[考试] " + "、".join(EXAMS.get(tag.lower(), tag) for tag in tags)


def _custom_translation(entry):
    lines = entry.lines + ([exam_line(entry.tags)] if entry.tags else [])
    items = [element("translation", element("content", page_text(line)))
             for line in lines]
    if entry.similar:
        items.append(element("similar-words", "".join(
            element("similar", page_text(word)) for word in entry.similar)))
    return element("custom-translation", "\n".join(items))


def _web_dict(pairs):
    return element("lexor-web-dict", "\n".join(
        element("web-translation", element("key", page_text(key))
                + element("trans", element("value", page_text(trans))))
        for key, trans in pairs))


def _sentences(pairs, count):
    """count > 0 adds "sentence-count": the handset then offers more."""
    items = [element("sentence-pair", element("sentence", page_text(english))
                     + element("sentence-translation", page_text(chinese)))
             for english, chinese in pairs]
    if count:
        items.append(element("sentence-count", str(count)))
    return element("example-sentences", "\n".join(items))
