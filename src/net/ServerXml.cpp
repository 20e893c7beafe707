#include "net/ServerXml.h"

#include <tinyxml.h>

#include <cstring>

namespace lexora {
namespace {

constexpr int kMaxNesting = 64;
// TinyXML 2.6 skips a multi-byte UTF-8 character by the length its first
// byte announces, even when the text ends inside it; spare zero bytes after
// the copy make such a skip stop there instead of reading past the end.
constexpr std::size_t kSpareZeros = 8;

// Rough nesting depth: every start tag one level up, every end tag one
// down. It over-counts (comments, CDATA, self-closing tags), never
// under-counts, which is all the guard needs.
bool nestingWithin(std::string_view xml, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < xml.size(); ++i) {
    if (xml[i] != '<') continue;
    const char next = xml[i + 1];
    if (next == '/') {
      if (depth > 0) --depth;
    } else if (next != '!' && next != '?') {
      if (++depth > limit) return false;
    }
  }
  return true;
}

}  // namespace

// The body is parsed up to its first zero byte; whatever follows that byte
// is not read.
bool parseServerXml(TiXmlDocument& doc, std::string_view body, const char* rootName) {
  body = body.substr(0, body.find('\0'));
  if (body.empty() || !nestingWithin(body, kMaxNesting)) return false;
  std::string padded(body);
  padded.append(kSpareZeros, '\0');
  doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return false;
  const TiXmlElement* root = doc.RootElement();
  return root && std::strcmp(root->Value(), rootName) == 0;
}

const TiXmlElement* childElement(const TiXmlElement* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

std::string elementText(const TiXmlElement* element) {
  const char* text = element ? element->GetText() : nullptr;
  return text ? text : "";
}

}  // namespace lexora
