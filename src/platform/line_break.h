// Where word-wrapped text may break, shared by DrawText and the multi-line
// edit box so that both wrap a text the same way.
//
// The rules are the usual ones for Chinese mixed with Latin text: a line may
// break after blanks and between CJK characters (or between a CJK character
// and a Latin one), never inside a Latin word; no line begins with closing
// punctuation (，。、；：？！）」』 and their ASCII forms , . ; : ? ! ) ] })
// and none ends with opening punctuation (（「『【《“‘ ( [ {).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gdi {

// Punctuation that never begins a line.
bool isClosingPunctuation(char32_t c);
// Punctuation that never ends a line.
bool isOpeningPunctuation(char32_t c);

// Whether a line may break before chars[i] (0 < i < size): never before a
// blank (blanks stay at the end of the line they follow) nor before closing
// punctuation; never after opening punctuation, blanks in between or not;
// always after blanks; otherwise only next to a CJK character.
bool mayBreakBefore(std::span<const char32_t> chars, std::size_t i);

// Greedy wrap of one paragraph: `chars` with their advances in pixels, into
// lines no wider than `width`. Returns where each line begins (the first is
// 0; an empty paragraph is one line). Blanks may hang past the right edge.
// When a line holds no allowed break, it is cut at the last place that
// keeps the punctuation rules (a line of only closing punctuation, say, is
// cut where it overflows), so that no text is lost and every line holds at
// least one character.
std::vector<std::size_t> wrapLines(std::span<const char32_t> chars, std::span<const int> advances, int width);

class Font;
// The lines, as drawn, that DrawText (drawtext.cpp) makes of `text` in
// `font` for a rectangle `width` pixels wide and the DT_ `format` (trailing
// blanks left out, an end ellipsis as "..."); what tests and checks of the
// screen compare with the pixels.
std::vector<std::u16string> textLines(std::u16string_view text, const Font& font, int width, unsigned format);

}  // namespace platform::gdi
