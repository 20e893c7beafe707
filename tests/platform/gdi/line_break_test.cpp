// Word wrap of Chinese and mixed text with the real fonts: no line begins
// with closing punctuation or ends with opening punctuation, ideographs
// break anywhere else, Latin words only at blanks, and what DrawText draws
// and measures is the lines the layout gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/line_break.h"
#include "platform/text.h"

namespace {

using namespace platform;
using namespace platform::gdi;

std::string utf8(std::u16string_view s) { return text::toUtf8(s); }

std::u32string codePoints(std::u16string_view s) {
  std::u32string out;
  std::string bytes = utf8(s);
  for (const char* p = bytes.data(); p < bytes.data() + bytes.size();) out.push_back(text::decodeUtf8(p, bytes.data() + bytes.size()));
  return out;
}

// What breaks the rules in a wrapped paragraph's lines ("" when nothing):
// a wrapped line (not the first) that begins with closing punctuation, a
// line (not the last) that ends with opening punctuation.
std::string ruleBreaks(const std::vector<std::u16string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::u32string line = codePoints(lines[i]);
    if (line.empty()) continue;
    if (i > 0 && isClosingPunctuation(line.front())) out += "line " + std::to_string(i) + " begins \"" + utf8(lines[i]) + "\"; ";
    if (i + 1 < lines.size() && isOpeningPunctuation(line.back()))
      out += "line " + std::to_string(i) + " ends \"" + utf8(lines[i]) + "\"; ";
  }
  return out;
}

// The lines as "one|two|three".
std::string shown(const std::vector<std::u16string>& lines) {
  std::string out;
  for (const std::u16string& l : lines) out += (out.empty() ? "" : "|") + utf8(l);
  return out;
}

std::u16string withoutBlanks(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u' ') out.push_back(c);
  return out;
}

std::u16string joined(const std::vector<std::u16string>& lines) {
  std::u16string out;
  for (const std::u16string& l : lines) out += l;
  return out;
}

// Texts where a plain break between characters would put punctuation at
// the wrong end of a line at some width.
const std::u16string kTexts[] = {
    // Paragraphs of the installer's terms, commas and full stops throughout.
    u"欢迎使用Lexora词典。安装和使用本软件之前，请仔细阅读以下条款。",
    u"在线查词、整句翻译、发音、单词本同步、版本检查和首页更新需要连接网络，由此产生的数据流量费用由您的网络运营商收取。"
    u"离线词典无需连接网络即可使用。",
    u"为提供上述服务，本软件会向服务器发送您查询的词语、手机的识别号和使用次数统计；登录后，您的单词本会保存在服务器上。",
    u"点击“我接受”表示您同意以上条款并继续安装；点击“我拒绝”将取消安装。",
    u"部分解释来源于《新汉英大辞典》（第二版）、「汉语词典」和『英汉大词典』【修订本】！真的吗？是的：好。",
    // Latin words, ASCII punctuation and brackets among Chinese.
    u"请访问 dict.lexora.test (免费), 或者 [联系我们]; 好吗? 好! 100% 满意.",
    // A word longer than any line followed by closing punctuation: the cut
    // inside the word must leave the full stop with a letter.
    u"Pneumonoultramicroscopicsilicovolcanoconiosis。",
    u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz, and more",
    // Closing punctuation after a blank, opening punctuation before one.
    u"单词本 ，文件 。保持 ！原样 ） 未被改动 （ 好 「 是 ",
    u"a ( b [ c { d ) e ] f } g , h . i ; j : k ? l ! m",
};

// The system font on both screen classes.
const Font kFonts[] = {defaultFont(96), defaultFont(192)};

TEST(LineBreak, NoLineBeginsWithClosingOrEndsWithOpeningPunctuation) {
  for (const Font& font : kFonts)
    for (const std::u16string& text : kTexts) {
      const int em = font.advance(U'中');
      for (int width = 2 * em; width <= 24 * em; width += em / 3) {
        SCOPED_TRACE(utf8(text) + " at " + std::to_string(width) + " px, font " + std::to_string(font.pixelSize()));
        std::vector<std::u16string> lines = textLines(text, font, width, DT_WORDBREAK);
        EXPECT_EQ(ruleBreaks(lines), "") << shown(lines);
        EXPECT_EQ(withoutBlanks(joined(lines)), withoutBlanks(text)) << "nothing lost";
      }
    }
}

// Lines as long as they may be: a line ends early only where the next
// characters could not start a line (or cannot be split), never because
// ideographs were kept together.
TEST(LineBreak, IdeographsBreakAnywhereAndLatinWordsOnlyAtBlanks) {
  for (const Font& font : kFonts) {
    const int em = font.advance(U'中');
    const std::u16string ideographs = u"单词本文件无法读取文件保持原样未被改动";
    std::vector<std::u16string> lines = textLines(ideographs, font, 7 * em + em / 2, DT_WORDBREAK);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"单词本文件无法");
    EXPECT_EQ(lines[1], u"读取文件保持原");
    // The comma goes with the character before it, which moves down.
    lines = textLines(u"单词本文件无法，读取", font, 7 * em + em / 2, DT_WORDBREAK);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"单词本文件无");
    EXPECT_EQ(lines[1], u"法，读取");
    // Latin words stay whole, on lines that hold more than one of them.
    const std::u16string mixed = u"the Lexora dictionary词典client for handsets";
    int exact = 0;
    for (char32_t c : codePoints(u"dictionary词典")) exact += font.advance(c);
    lines = textLines(mixed, font, exact, DT_WORDBREAK);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"the Lexora", u"dictionary词典", u"client for", u"handsets"}));
  }
}

// DrawText draws exactly the lines of the layout, one line height apart,
// and its calc-rect height is that many lines.
TEST(LineBreak, DrawingAndMeasuringFollowTheSameLines) {
  for (const Font& font : kFonts)
    for (const std::u16string& text : {kTexts[0], kTexts[4], kTexts[6], kTexts[8]}) {
      const int width = 9 * font.advance(U'中') + 3, lh = font.height();
      SCOPED_TRACE(utf8(text) + ", font " + std::to_string(font.pixelSize()));
      const std::vector<std::u16string> lines = textLines(text, font, width, DT_WORDBREAK);
      Surface wrapped(width, static_cast<int>(lines.size() + 1) * lh, kWhite);
      Surface oneByOne(wrapped.width(), wrapped.height(), kWhite);
      Dc a(wrapped, {0, 0}, wrapped.bounds()), b(oneByOne, {0, 0}, oneByOne.bounds());
      a.selectFont(font);
      b.selectFont(font);
      Rect box{0, 0, width, wrapped.height()};
      Rect measured = box;
      EXPECT_EQ(a.drawText(text, measured, DT_WORDBREAK | DT_CALCRECT), static_cast<int>(lines.size()) * lh);
      EXPECT_LE(measured.width(), width);
      a.drawText(text, box, DT_WORDBREAK);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        Rect r{0, static_cast<int>(i) * lh, width, static_cast<int>(i + 1) * lh};
        b.drawText(lines[i], r, DT_SINGLELINE | DT_NOCLIP);
      }
      int differing = 0;
      for (int y = 0; y < wrapped.height(); ++y)
        for (int x = 0; x < wrapped.width(); ++x) differing += wrapped.pixel(x, y) != oneByOne.pixel(x, y);
      EXPECT_EQ(differing, 0);
      // Drawn again in the measured rectangle, the text keeps its lines.
      EXPECT_EQ(textLines(text, font, measured.width(), DT_WORDBREAK), lines);
    }
}

}  // namespace
