// Reading the small XML answers of the translation and portal servers.
#pragma once

#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

namespace lexora {

// Parses an answer body with TinyXML. False on a parse error, on an answer
// nested deeper than any real one (TinyXML descends recursively), or when
// the root element is not named `rootName`.
bool parseServerXml(TiXmlDocument& doc, std::string_view body, const char* rootName);

// The first child element of that name, or null (also for a null parent).
const TiXmlElement* childElement(const TiXmlElement* parent, const char* name);

// The text of an element: its first child when that is text, else "".
std::string elementText(const TiXmlElement* element);

}  // namespace lexora
