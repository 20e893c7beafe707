#include "wordbook/SyncReply.h"

#include <tinyxml.h>

#include <cstring>

#include "wordbook/WordbookStore.h"
#include "wordbook/WordbookTime.h"

namespace lexora {
namespace {

constexpr std::size_t kReadPadding = 8;

// Skips from `i` past the first occurrence of `end`; returns the new index
// (the text's size when `end` never comes).
std::size_t skipPast(std::string_view text, std::size_t i, std::string_view end) {
  std::size_t at = text.find(end, i);
  return at == std::string_view::npos ? text.size() : at + end.size();
}

// Scans one start or end tag beginning at `i` (just after '<') and returns
// the index after it; `closes` tells whether it ends an element, `empty`
// whether it is a self-closing start tag. Quoted attribute values are
// skipped so that a "/>" inside them counts for nothing.
std::size_t scanTag(std::string_view text, std::size_t i, bool& empty) {
  empty = false;
  char quote = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      empty = i > 0 && text[i - 1] == '/';
      return i + 1;
    }
  }
  return i;
}

// An upper estimate of the element nesting depth, so that a hostile answer
// cannot drive the recursive XML reader through the stack. Comments, CDATA
// sections, declarations and processing instructions nest nothing.
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  std::size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) { i = skipPast(text, i + 4, "-->"); continue; }
    if (rest.starts_with("<![CDATA[")) { i = skipPast(text, i + 9, "]]>"); continue; }
    if (rest.starts_with("<?")) { i = skipPast(text, i + 2, "?>"); continue; }
    if (rest.starts_with("<!")) { i = skipPast(text, i + 2, ">"); continue; }
    bool empty = false;
    bool closing = rest.starts_with("</");
    i = scanTag(text, i + 1, empty);
    if (closing) {
      if (depth > 0) --depth;
    } else if (!empty) {
      if (++depth > deepest) deepest = depth;
    }
  }
  return deepest;
}

// The text of a child element, empty when the child or its text is missing.
std::string childText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  if (!child) return {};
  const char* text = child->GetText();
  return text ? text : "";
}

// One alter read by the position of its attributes: the first gives the
// kind, the second, when exactly "true", the flag. False for an alter that
// is neither an add nor a remove.
bool readAlter(const TiXmlElement* element, AlterRecord& alter) {
  const TiXmlAttribute* first = element->FirstAttribute();
  if (!first || !first->Value()) return false;
  if (std::strcmp(first->Value(), "add") == 0) {
    alter.kind = OPTYPE_ADDED;
  } else if (std::strcmp(first->Value(), "remove") == 0) {
    alter.kind = OPTYPE_REMOVED;
  } else {
    return false;
  }
  const TiXmlAttribute* second = first->Next();
  alter.flag = second && second->Value() && std::strcmp(second->Value(), "true") == 0;
  alter.word = childText(element, "word");
  if (alter.kind == OPTYPE_ADDED) {
    alter.phonetic = childText(element, "phonetic");
    alter.trans = childText(element, "trans");
    alter.modifytime = childText(element, "modifytime");
  }
  return true;
}

}  // namespace

// Parses the answer with TinyXML after the size and nesting checks. The
// root's name is not checked; the alters are the first "alter" child of
// "alterlist" and every element that follows it.
bool parseSyncReply(std::string_view body, SyncReply& reply) {
  reply = SyncReply{};
  if (body.empty() || body.size() > kMaxSyncReplyBytes) return false;
  if (body.find('\0') != std::string_view::npos) body = body.substr(0, body.find('\0'));
  if (nestingDepth(body) > kMaxSyncReplyDepth) return false;
  // The reader steps over a whole UTF-8 sequence from its lead byte, so a
  // lead byte at the very end would carry it past the terminator: a few
  // spare zero bytes keep every read inside the buffer.
  std::string text(body);
  text.append(kReadPadding, '\0');
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return false;
  const TiXmlElement* root = document.RootElement();
  if (!root) return false;
  reply.servertimestamp = parseDecimal64(childText(root, "servertimestamp"));
  const TiXmlElement* list = root->FirstChildElement("alterlist");
  if (!list) return true;
  for (const TiXmlElement* e = list->FirstChildElement("alter"); e; e = e->NextSiblingElement()) {
    AlterRecord alter;
    if (readAlter(e, alter)) reply.alters.push_back(std::move(alter));
  }
  return true;
}

}  // namespace lexora
