"""Text in XML answers.

Texts that the handset puts into an HTML page as they are (translations,
similar words, web translations, sentences) are HTML-escaped first, so that
data never turns into markup or links on the handset; then every text goes
into the XML as CDATA, which keeps its blanks and line breaks whatever the
client's XML reader does with white space.
"""

import re
from xml.sax.saxutils import escape

# Characters XML 1.0 does not allow anywhere in a document.
_NOT_XML = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff\ud800-\udfff]")


def cdata(text):
    """text as a CDATA section; text holding "]]>" is escaped instead, and
    empty text stays empty (an element without content). Characters that
    XML forbids are dropped."""
    text = _NOT_XML.sub("", text)
    if not text:
        return ""
    if "]]>" in text:
        return escape(text)
    return "<![CDATA[" + text + "]]>"


def page_text(text):
    """Text bound for an HTML page: HTML-escaped, then CDATA."""
    return cdata(escape(text, {'"': "&quot;"}))


def element(name, inner):
    return "<%s>%s</%s>" % (name, inner, name)


def document(root, parts):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<%s>\n%s\n</%s>\n'
            % (root, "\n".join(parts), root)).encode("utf-8")
