#include "wordbook/WordRow.h"

#include <algorithm>

#include <memory>

namespace lexora {

using namespace platform;

namespace {

bool meaningsShown = true;

constexpr gdi::Color kSelectedFill = gdi::rgb(223, 238, 251);
constexpr gdi::Color kSeparator = gdi::rgb(240, 248, 255);
constexpr int kSeparatorHeight = 2;

}  // namespace

void setWordListMeaningsShown(bool shown) { meaningsShown = shown; }
bool wordListMeaningsShown() { return meaningsShown; }

namespace {

std::u16string_view trimmed(std::u16string_view s) {
  std::size_t b = s.find_first_not_of(u" \t\r\n");
  if (b == std::u16string_view::npos) return {};
  std::size_t e = s.find_last_not_of(u" \t\r\n");
  return s.substr(b, e + 1 - b);
}

}  // namespace

// The explanation lines of a stored meaning, joined by blanks: lines end
// at "<br/>" or a line feed, and a line holding only "*" starts the similar
// words, which the row leaves out (the stored text keeps them).
std::u16string meaningFromTrans(std::u16string_view trans) {
  static constexpr std::u16string_view kBreak = u"<br/>";
  std::u16string out;
  out.reserve(trans.size());
  std::size_t start = 0;
  while (start <= trans.size()) {
    std::size_t br = trans.find(kBreak, start), lf = trans.find(u'\n', start);
    std::size_t end = std::min(br, lf);
    std::u16string_view line = trimmed(trans.substr(start, end == std::u16string_view::npos ? trans.size() - start : end - start));
    if (line == u"*") break;
    if (!line.empty()) {
      if (!out.empty()) out += u' ';
      out += line;
    }
    if (end == std::u16string_view::npos) break;
    start = end + (end == br ? kBreak.size() : 1);
  }
  return out;
}

WordRow::WordRow(std::u16string word, std::u16string_view trans, int height, int inset, int gap)
    : ListRow(height), word_(std::move(word)), meaning_(meaningFromTrans(trans)), inset_(inset), gap_(gap) {}

std::unique_ptr<WordRow> WordRow::moreRow() { return std::unique_ptr<WordRow>(new WordRow()); }

// Background (light blue when selected) with a 2-pixel separator at the
// bottom; then either the more text centred, or the word from the inset
// and, when meanings are shown, the meaning after it cut with an ellipsis.
void WordRow::draw(gdi::Dc& dc, const Rect& rect) const {
  Rect body{rect.left, rect.top, rect.right, rect.bottom - kSeparatorHeight};
  dc.fillRect(body, selected() ? kSelectedFill : gdi::kWhite);
  dc.fillRect({rect.left, body.bottom, rect.right, rect.bottom}, kSeparator);
  dc.setBkMode(gdi::BkMode::Transparent);
  if (more_) {
    Rect r = rect;
    dc.drawText(kMoreRowText, r, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_END_ELLIPSIS);
    return;
  }
  Rect wordRect{rect.left + inset_, rect.top, rect.right, rect.bottom};
  dc.drawText(word_, wordRect, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  if (!meaningsShown || meaning_.empty()) return;
  // Meanings start in one column (two fifths of the row), unless the word
  // reaches past it.
  int left = std::max(rect.left + rect.width() * 2 / 5, rect.left + inset_ + dc.textExtent(word_).width + gap_);
  if (left >= rect.right) return;
  Rect meaningRect{left, rect.top, rect.right, rect.bottom};
  dc.drawText(meaning_, meaningRect, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_END_ELLIPSIS);
}

std::u16string WordRow::itemText() const {
  if (more_) return kMoreRowText;
  if (!meaningsShown) return word_;
  return word_ + u'\t' + meaning_;
}

}  // namespace lexora
