#include "platform/line_break.h"

#include <string_view>

#include "platform/font.h"

namespace platform::gdi {
namespace {

bool isBlank(char32_t c) { return c == U' '; }

// Whether a cut before chars[i] keeps the punctuation rules: the line
// after it begins with neither a blank nor closing punctuation, the line
// before it holds something and does not end (blanks aside) with opening
// punctuation. `prev` gets the last non-blank character before the cut.
bool keepsPunctuation(std::span<const char32_t> chars, std::size_t i, char32_t& prev) {
  if (i == 0 || i >= chars.size() || isBlank(chars[i]) || isClosingPunctuation(chars[i])) return false;
  std::size_t j = i;
  while (j > 0 && isBlank(chars[j - 1])) --j;
  if (j == 0) return false;  // only blanks before: the line would be empty
  prev = chars[j - 1];
  return !isOpeningPunctuation(prev);
}

// Where a line from `start` that overflows at `overflow` without an allowed
// break is cut: at the last place up to the overflow that keeps the
// punctuation rules (inside a long word, say); failing that, what is there
// hangs past the edge up to the first place that keeps them (only a line
// about two characters narrow meets a run such as "版）、" or "（ 好").
// The end of the text means no cut.
std::size_t forcedCut(std::span<const char32_t> chars, std::size_t start, std::size_t overflow) {
  char32_t prev = 0;
  for (std::size_t k = overflow; k > start; --k)
    if (keepsPunctuation(chars, k, prev)) return k;
  for (std::size_t k = overflow + 1; k < chars.size(); ++k)
    if (keepsPunctuation(chars, k, prev)) return k;
  return chars.size();
}

}  // namespace

bool isClosingPunctuation(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"，。、；：？！）》」』】〉〕］｝〗〙〞．…—”’,.;:?!)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}

bool isOpeningPunctuation(char32_t c) {
  static constexpr std::u32string_view kSet = U"（《「『【〈〔［｛〖〘〝“‘([{";
  return kSet.find(c) != std::u32string_view::npos;
}

bool mayBreakBefore(std::span<const char32_t> chars, std::size_t i) {
  char32_t prev = 0;
  if (!keepsPunctuation(chars, i, prev)) return false;
  if (isBlank(chars[i - 1])) return true;
  return isCjk(prev) || isCjk(chars[i]);
}

// Each line takes characters while they fit, then ends at the last allowed
// break inside it (the overflowing character included, so that a break
// right before it counts).
std::vector<std::size_t> wrapLines(std::span<const char32_t> chars, std::span<const int> advances, int width) {
  std::vector<std::size_t> starts{0};
  const std::size_t n = chars.size();
  std::size_t start = 0;
  while (start < n) {
    int w = 0;
    std::size_t lastBreak = start, i = start;
    for (; i < n; ++i) {
      if (i > start && mayBreakBefore(chars, i)) lastBreak = i;
      if (i > start && w + advances[i] > width && !isBlank(chars[i])) break;
      w += advances[i];
    }
    if (i == n) break;
    start = lastBreak > start ? lastBreak : forcedCut(chars, start, i);
    if (start >= n) break;
    starts.push_back(start);
  }
  return starts;
}

}  // namespace platform::gdi
