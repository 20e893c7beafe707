#include "net/RequestText.h"

namespace lexora {

RequestText::RequestText(std::u16string_view templateText) {
  pieces_.push_back({std::u16string(templateText), true});
}

// Splits the template piece that holds the placeholder into the text before
// it, the value (marked as inserted) and the text after it.
bool RequestText::fillPlaceholder(std::u16string_view placeholder, std::u16string_view value) {
  if (placeholder.empty()) return false;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    if (!pieces_[i].fromTemplate) continue;
    const std::size_t at = pieces_[i].text.find(placeholder);
    if (at == std::u16string::npos) continue;
    std::u16string after = pieces_[i].text.substr(at + placeholder.size());
    pieces_[i].text.resize(at);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                   {Piece{std::u16string(value), false}, Piece{std::move(after), true}});
    return true;
  }
  return false;
}

void RequestText::append(std::u16string_view text) {
  pieces_.push_back({std::u16string(text), false});
}

std::u16string RequestText::text() const {
  std::u16string out;
  for (const Piece& p : pieces_) out += p.text;
  return out;
}

bool isSafeLineText(std::u16string_view value) {
  for (char16_t c : value) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace lexora
