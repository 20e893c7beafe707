// The wordbook page's list: an ItemList of WordRows with one selected row.
// A tap selects a row and a second tap on it (without dragging) asks the
// page to open it; Enter does the same. Up and Down move the selection,
// Left and Right turn a page. Deleting rows keeps the selection on the row
// that moves into its place.
#pragma once

#include "wordbook/ItemList.h"
#include "wordbook/WordRow.h"

namespace lexora {

class WordList : public ItemList {
public:
  // The row at `index` as a WordRow (every row of this list is one).
  WordRow* wordRow(int index) const { return static_cast<WordRow*>(row(index)); }
  bool isMoreRow(int index) const;
  bool lastRowIsMore() const { return isMoreRow(rowCount() - 1); }
  // Moves the selection (-1 removes it) and redraws both rows.
  void select(int index);

  void deleteRows(int index, int count) override;
  void deleteAllRows() override;
  void penDown(platform::Point p) override;
  void penUp(platform::Point p) override;
  void keyPress(unsigned vk) override;

private:
  void sendView();
  void keyDown();
  void keyUp();
  void pageUp();
  void pageDown();
  int visibleRows() const { return firstVisible() < 0 ? 0 : lastVisible() - firstVisible() + 1; }
};

}  // namespace lexora
