// A row of the word list: a saved word with its meaning on one line, or the
// "查看更多单词" row that loads the next page. Whether meanings are drawn is
// one process-wide flag (the wordbook page's "隐藏释义"/"显示释义").
#pragma once

#include <string>
#include <memory>
#include <string_view>

#include "wordbook/ListRow.h"

namespace lexora {

inline constexpr char16_t kMoreRowText[] = u"查看更多单词";
// The more row is this high on every screen.
inline constexpr int kMoreRowHeight = 40;

void setWordListMeaningsShown(bool shown);
bool wordListMeaningsShown();

class WordRow : public ListRow {
public:
  // An entry row. `trans` is the stored meaning (lines ending at "<br/>"
  // or a line feed); the row shows its explanation lines. `inset` is the word's distance from the left edge, `gap` the
  // room between word and meaning.
  WordRow(std::u16string word, std::u16string_view trans, int height, int inset, int gap);
  // The more row.
  static std::unique_ptr<WordRow> moreRow();

  bool isMore() const { return more_; }
  const std::u16string& word() const { return word_; }
  const std::u16string& meaning() const { return meaning_; }

  void draw(platform::gdi::Dc& dc, const platform::Rect& rect) const override;
  // The word, a tab and the meaning while meanings are shown; the more
  // row's text for the more row.
  std::u16string itemText() const override;

private:
  WordRow() : ListRow(kMoreRowHeight), more_(true) {}

  std::u16string word_;
  std::u16string meaning_;
  bool more_ = false;
  int inset_ = 24;
  int gap_ = 24;
};

// What a row shows of a stored meaning: its explanation lines joined by
// blanks, without the similar words after a "*" line.
std::u16string meaningFromTrans(std::u16string_view trans);

}  // namespace lexora
