/*
 * Holds an edit box's text, its anchor and caret, and one undo snapshot, and keeps cuts and
 * positions out of the middle of a surrogate pair or CR LF. One test for such a middle, inside(),
 * serves snapping, caret steps and truncation alike. An edit goes through prepare, which fixes
 * line breaks and applies the limit, then the old state is saved and the text spliced. setText
 * bypasses prepare: it stores line breaks as given and is held to kMaxEditText, not to the limit
 * from setLimit.
 */
#include "platform/controls_edit_text.h"

#include <algorithm>

#include "platform/text.h"

namespace platform::controls {
namespace {

// True when a caret at `pos` would split a pair or a CR LF.
bool inside(std::u16string_view t, std::size_t pos) {
  if (pos == 0 || pos >= t.size()) return false;
  return (text::isHighSurrogate(t[pos - 1]) && text::isLowSurrogate(t[pos])) || (t[pos - 1] == u'\r' && t[pos] == u'\n');
}

}  // namespace

std::u16string withCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out.push_back(u'\r');
    out.push_back(text[i]);
  }
  return out;
}

void EditText::setLimit(std::size_t limit) {
  limit_ = (limit == 0 || limit > kMaxEditText) ? kMaxEditText : limit;
}

bool EditText::setText(std::u16string_view text) {
  std::u16string_view kept = text.substr(0, std::min(text.size(), kMaxEditText));
  // Tested against the full text, because the unit after the cut decides whether a pair or break
  // was split.
  if (inside(text, kept.size())) kept.remove_suffix(1);
  bool changed = kept != text_;
  text_.assign(kept);
  anchor_ = caret_ = 0;
  emptyUndo();
  return changed;
}

std::size_t EditText::snap(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  return inside(text_, pos) ? pos - 1 : pos;
}

void EditText::select(std::size_t anchor, std::size_t caret) {
  anchor_ = snap(anchor);
  caret_ = snap(caret);
}

std::size_t EditText::prev(std::size_t pos) const {
  pos = snap(pos);
  if (pos == 0) return 0;
  return snap(pos - 1);
}

std::size_t EditText::next(std::size_t pos) const {
  pos = snap(pos);
  if (pos >= text_.size()) return text_.size();
  std::size_t n = pos + 1;
  return inside(text_, n) ? n + 1 : n;
}

// Line breaks first, then the limit: the room is what the limit leaves
// once the selection is gone. A cut that would split a pair or a CR LF
// takes the whole pair or break out.
std::u16string EditText::prepare(std::u16string_view input, bool& cut) const {
  std::u16string in;
  if (multiline_) {
    in = withCrLf(input);
  } else {
    std::size_t stop = input.find_first_of(u"\r\n");
    in.assign(input.substr(0, stop));
  }
  std::size_t keep = text_.size() - (selEnd() - selStart());
  // A limit lowered below the present size gives room 0 rather than an unsigned wrap. With limit
  // 10, 8 units and 3 selected, keep is 5 and room 5; "abcd" plus LF becomes 6 units, and the cut
  // at 5 backs up to 4.
  std::size_t room = keep >= limit_ ? 0 : limit_ - keep;
  cut = in.size() > room;
  if (cut) {
    std::size_t n = room;
    if (inside(in, n)) --n;
    in.resize(n);
  }
  return in;
}

bool EditText::replaceSelection(std::u16string_view input, bool undoable, bool& cut) {
  std::u16string in = prepare(input, cut);
  std::size_t start = selStart();
  std::size_t end = selEnd();
  if (in.empty() && start == end) return false;
  if (undoable) {
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    canUndo_ = true;
  }
  text_.replace(start, end - start, in);
  anchor_ = caret_ = start + in.size();
  return true;
}

bool EditText::undo() {
  if (!canUndo_) return false;
  // Swap first: select() clamps against text_, which must already be the restored text. canUndo_
  // stays set, so the next call swaps back.
  std::swap(text_, undoText_);
  std::size_t a = undoAnchor_, c = undoCaret_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  select(a, c);
  return true;
}

}  // namespace platform::controls
