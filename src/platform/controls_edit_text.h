// The text of an edit box without any window: the units, the selection, the
// limit and one level of undo. Positions are UTF-16 unit offsets; the caret
// never stops inside a surrogate pair or between the CR and LF of a line
// break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/controls.h"

namespace platform::controls {

class EditText {
public:
  explicit EditText(bool multiline = false) : multiline_(multiline) {}

  const std::u16string& text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool multiline() const { return multiline_; }

  std::size_t anchor() const { return anchor_; }
  std::size_t caret() const { return caret_; }
  std::size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::u16string_view selected() const { return std::u16string_view(text_).substr(selStart(), selEnd() - selStart()); }

  // Limit in units, 1..kMaxEditText (0 means kMaxEditText). A smaller limit
  // does not cut text already there.
  void setLimit(std::size_t limit);
  std::size_t limit() const { return limit_; }

  // Replaces everything (held to kMaxEditText), caret at the start, undo
  // forgotten. Returns whether the text changed.
  bool setText(std::u16string_view text);

  // Sets the selection, positions clamped and moved off a pair's middle.
  void select(std::size_t anchor, std::size_t caret);
  void selectAll() { select(0, text_.size()); }

  // What inserting `input` over the selection puts in: line breaks as CR LF
  // in a multi-line box, cut at the first line break in a one-line box,
  // then cut to the room the limit leaves (never inside a pair or a CR LF).
  // `cut` tells whether the limit cut something.
  std::u16string prepare(std::u16string_view input, bool& cut) const;

  // Replaces the selection with `input` (prepared as above); the caret ends
  // after it. When `undoable`, the state before can be brought back by
  // undo(). Returns whether the text changed; `cut` as for prepare.
  bool replaceSelection(std::u16string_view input, bool undoable, bool& cut);

  bool canUndo() const { return canUndo_; }
  void emptyUndo() { canUndo_ = false; undoText_.clear(); }
  // Brings back the state before the last undoable edit; undoing again
  // redoes it. False when there is nothing to undo.
  bool undo();

  // The caret position before / after `pos`, stepping over pairs and CR LF.
  std::size_t prev(std::size_t pos) const;
  std::size_t next(std::size_t pos) const;
  // `pos` moved back when it sits inside a pair or a CR LF.
  std::size_t snap(std::size_t pos) const;

private:
  std::u16string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t limit_ = kDefaultEditLimit;
  bool multiline_;
  bool canUndo_ = false;
  std::u16string undoText_;
  std::size_t undoAnchor_ = 0;
  std::size_t undoCaret_ = 0;
};

// Text with every LF that has no CR before it turned into CR LF.
std::u16string withCrLf(std::u16string_view text);

}  // namespace platform::controls
