"""Reading the handset's wordbook action list.

    <actionlist><type>words</type><localtimestamp>T</localtimestamp>
      <action type="add"><localtimestamp>T</localtimestamp><word>..</word>
        <phonetic>..</phonetic><trans>..</trans><tags/><modifytime>S</modifytime>
        <flag>1</flag></action>
      <action type="remove"><localtimestamp>T</localtimestamp><word>..</word></action>
      <action type="refresh"><localtimestamp>T</localtimestamp></action>
    </actionlist>

A document that is not this (not XML, another root, no readable local
timestamp, a DOCTYPE) is refused whole with ValueError. Single actions that
make no sense (unknown type, empty or over-long word or texts) are skipped,
so one bad row on a handset cannot block its synchronisation for ever.
"""

import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass
from xml.parsers import expat

MAX_ACTIONS = 20000
MAX_WORD = 256
MAX_PHONETIC = 512
MAX_TRANS = 8192


@dataclass
class Action:
    kind: str               # "add", "remove" or "refresh"
    word: str = ""
    phonetic: str = ""
    trans: str = ""
    modifytime: int = 0     # seconds since 1970, as the handset sent it


def parse(body):
    """(local timestamp, actions) of an action list given as bytes."""
    try:
        _refuse_declarations(body)
        root = ET.fromstring(body)
    except (ET.ParseError, expat.ExpatError) as err:
        raise ValueError("not well-formed: %s" % err) from None
    if root.tag != "actionlist":
        raise ValueError("root element is not actionlist")
    stamp = _text(root, "localtimestamp").strip()
    if not re.fullmatch(r"-?[0-9]{1,19}", stamp):
        raise ValueError("no readable localtimestamp")
    actions = []
    for node in root.iter("action"):
        if len(actions) >= MAX_ACTIONS:
            raise ValueError("too many actions")
        action = _action(node)
        if action is not None:
            actions.append(action)
    return max(int(stamp), 0), actions


def _refuse_declarations(body):
    """Raises ValueError for a DOCTYPE or an entity declaration. The XML
    parser reads them after decoding the body, so they are found in any
    encoding the document declares (UTF-16, say), not only in ASCII."""
    def refuse(*_):
        raise ValueError("declarations are not accepted")
    parser = expat.ParserCreate()
    parser.StartDoctypeDeclHandler = refuse
    parser.EntityDeclHandler = refuse
    parser.Parse(body, True)


def _action(node):
    kind = node.get("type", "")
    if kind == "refresh":
        return Action("refresh")
    if kind not in ("add", "remove"):
        return None
    word = _text(node, "word")
    if not word.strip() or len(word) > MAX_WORD:
        return None
    if kind == "remove":
        return Action("remove", word)
    phonetic, trans = _text(node, "phonetic"), _text(node, "trans")
    if len(phonetic) > MAX_PHONETIC or len(trans) > MAX_TRANS:
        return None
    stamp = _text(node, "modifytime").strip()
    seconds = int(stamp) if re.fullmatch(r"[0-9]{1,10}", stamp) else 0
    return Action("add", word, phonetic, trans, seconds)


def _text(node, name):
    child = node.find(name)
    return (child.text or "") if child is not None else ""
