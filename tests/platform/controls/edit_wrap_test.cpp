// The multi-line edit box's own word wrap, as the installer's terms box
// shows a long Chinese text: no line begins with closing punctuation or
// ends with opening punctuation, and the box breaks its lines exactly where
// DrawText would.
#include "controls_test_support.h"

#include "platform/gdi.h"
#include "platform/line_break.h"
#include "platform/text.h"

using namespace platform;
using namespace platform::controls;
using namespace ctltest;

namespace {

constexpr std::u16string_view kTerms =
    u"欢迎使用Lexora词典。安装和使用本软件之前，请仔细阅读以下条款。\r\n"
    u"\r\n"
    u"一、许可\r\n"
    u"您可以在自己的手机上安装和使用本软件，供个人学习和查询之用。未经许可，不得出售、出租本软件或将其用于商业目的。\r\n"
    u"在线查词、整句翻译、发音、单词本同步、版本检查和首页更新需要连接网络，由此产生的数据流量费用由您的网络运营商收取。\r\n"
    u"为提供上述服务，本软件会向服务器发送您查询的词语（手机的识别号和使用次数统计）；登录后，您的单词本会保存在服务器上。\r\n"
    u"点击“我接受”表示您同意以上条款并继续安装；点击“我拒绝”将取消安装。Read the terms (all of them), then press [OK].";

struct BoxLine {
  std::u16string text;  // without the blanks it ends with
  bool wrapped;         // begins where the line before it was wrapped
};

// The box's lines as its EM_ messages give them.
std::vector<BoxLine> boxLines(Hwnd e) {
  const std::u16string all = textOf(e);
  std::vector<BoxLine> out;
  const auto n = sendMessage(e, EM_GETLINECOUNT, 0, 0);
  for (LResult i = 0; i < n; ++i) {
    auto start = static_cast<std::size_t>(sendMessage(e, EM_LINEINDEX, static_cast<WParam>(i), 0));
    auto length = static_cast<std::size_t>(sendMessage(e, EM_LINELENGTH, start, 0));
    std::u16string line = all.substr(start, length);
    while (!line.empty() && line.back() == u' ') line.pop_back();
    bool wrapped = start > 0 && all[start - 1] != u'\n' && all[start - 1] != u'\r';
    out.push_back({line, wrapped});
  }
  return out;
}

// The paragraphs of the text, each as DrawText wraps it to `width`.
std::vector<std::u16string> drawnLines(std::u16string_view text, const gdi::Font& font, int width) {
  std::vector<std::u16string> out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t brk = text.find(u"\r\n", pos);
    std::u16string_view paragraph = text.substr(pos, brk == std::u16string_view::npos ? brk : brk - pos);
    std::vector<std::u16string> lines = gdi::textLines(paragraph, font, width, gdi::DT_WORDBREAK);
    if (lines.empty()) lines.emplace_back();
    out.insert(out.end(), lines.begin(), lines.end());
    if (brk == std::u16string_view::npos) return out;
    pos = brk + 2;
  }
}

char32_t firstOf(const std::u16string& s) { return s.empty() ? 0 : s.front(); }
char32_t lastOf(const std::u16string& s) { return s.empty() ? 0 : s.back(); }

class EditWrap : public ControlTest, public ::testing::WithParamInterface<int> {
protected:
  void TearDown() override {
    gdi::setSystemDpi(96);
    ControlTest::TearDown();
  }
};

TEST_P(EditWrap, TermsBoxKeepsPunctuationWithItsTextAndWrapsAsDrawTextDoes) {
  gdi::setSystemDpi(GetParam());  // the box takes the system font when it is made
  const gdi::Font font = gdi::systemFont();
  Hwnd e = control(kEditClass, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, {0, 0, 230, 200},
                   7, std::u16string(kTerms));
  const int em = font.advance(U'中');
  // The text area: the box less its border, the 2-pixel margins and the bar.
  const int chrome = 2 * 1 + 2 * 2 + scrollBarWidth();
  for (int width = chrome + 3 * em; width <= chrome + 20 * em; width += em / 3 + 1) {
    moveWindow(e, {0, 0, width, 200});
    SCOPED_TRACE("text width " + std::to_string(width - chrome));
    std::vector<BoxLine> lines = boxLines(e);
    std::vector<std::u16string> expected = drawnLines(kTerms, font, width - chrome);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(text::toUtf8(lines[i].text));
      EXPECT_EQ(lines[i].text, expected[i]);
      EXPECT_FALSE(lines[i].wrapped && gdi::isClosingPunctuation(firstOf(lines[i].text))) << "begins a line";
      EXPECT_FALSE(i + 1 < lines.size() && lines[i + 1].wrapped && gdi::isOpeningPunctuation(lastOf(lines[i].text)))
          << "ends a line";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, EditWrap, ::testing::Values(96, 192));

}  // namespace
