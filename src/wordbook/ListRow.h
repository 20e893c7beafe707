// One row of an ItemList: it knows its height and whether it is selected,
// draws itself into the rectangle the list gives it, and names itself for
// automation's `items` command.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/geometry.h"

namespace lexora {

class ListRow {
public:
  explicit ListRow(int height) : height_(height > 0 ? height : 1) {}
  virtual ~ListRow() = default;

  int height() const { return height_; }
  bool selected() const { return selected_; }
  void setSelected(bool on) { selected_ = on; }

  // Draws the row over `rect` (list coordinates); the list has clipped the
  // context to it.
  virtual void draw(platform::gdi::Dc& dc, const platform::Rect& rect) const = 0;
  // The row as automation lists it.
  virtual std::u16string itemText() const = 0;

private:
  int height_;
  bool selected_ = false;
};

}  // namespace lexora
