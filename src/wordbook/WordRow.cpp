#include "wordbook/WordRow.h"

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

std::u16string meaningFromTrans(std::u16string_view trans) {
  static constexpr std::u16string_view kBreak = u"<br/>";
  std::u16string out;
  out.reserve(trans.size());
  for (std::size_t i = 0; i < trans.size();) {
    if (trans.substr(i, kBreak.size()) == kBreak) {
      out += u' ';
      i += kBreak.size();
    } else {
      out += trans[i++];
    }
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
  int left = rect.left + inset_ + dc.textExtent(word_).width + gap_;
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
