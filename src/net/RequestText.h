// A request being filled from its template.
//
// The text is kept as pieces: template text, which may still hold
// placeholders, and inserted values, which are never searched again. So a
// query such as "<vendor>" reaches the server unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexora {

class RequestText {
public:
  explicit RequestText(std::u16string_view templateText);

  // Replaces the first occurrence of `placeholder` in the template pieces by
  // `value`. False when no template piece holds it.
  bool fillPlaceholder(std::u16string_view placeholder, std::u16string_view value);
  // Adds text after everything else (the body of a POST).
  void append(std::u16string_view text);
  // The whole request as it goes on the wire (before UTF-8 conversion).
  std::u16string text() const;

private:
  struct Piece {
    std::u16string text;
    bool fromTemplate;
  };
  std::vector<Piece> pieces_;
};

// The free form used by the request builders.
inline bool fillPlaceholder(RequestText& request, std::u16string_view placeholder,
                            std::u16string_view value) {
  return request.fillPlaceholder(placeholder, value);
}

// True when `value` may stand in a request line or header line: it holds no
// control character (below U+0020, or U+007F), so it cannot end the line or
// add one.
bool isSafeLineText(std::u16string_view value);

}  // namespace lexora
