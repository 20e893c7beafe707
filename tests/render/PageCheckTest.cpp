// Pages as a browser engine sees them: rendered from the shipped template
// for replies in the reference server's form and for entries of the
// fixture dictionary (their texts inline), prepared as the view host does
// (phonetic span replaced), then loaded in headless Chromium. Each page must
// parse, show its phrase, and find every picture it refers to among the
// pictures the build drew. Screenshots at 240 and 480 pixels wide are kept
// in <build>/render-pages/ for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessChromium.h"
#include "platform/text.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"

namespace lexora {
namespace {

namespace fs = std::filesystem;
using platform::text::toUtf16;
using platform::text::toUtf8;

const fs::path kOut = fs::path(LEXORA_BINARY_DIR) / "render-pages";
const fs::path kImg = fs::path(LEXORA_BINARY_DIR) / "assets" / "img";

// A reply as the reference server writes it: CDATA texts, HTML-escaped,
// one element a line.
const char* kHelloReply = R"(<?xml version="1.0" encoding="utf-8"?>
<lexordict>
<return-phrase><![CDATA[hello]]></return-phrase>
<phonetic-symbol><![CDATA[hə'ləu]]></phonetic-symbol>
<dictcn-speach><![CDATA[hello]]></dictcn-speach>
<custom-translation><translation><content><![CDATA[int. 喂；哈罗]]></content></translation>
<translation><content><![CDATA[n. 表示问候， 惊奇或唤起注意时的用语]]></content></translation>
<similar-words><similar><![CDATA[hallo]]></similar><similar><![CDATA[hullo]]></similar></similar-words></custom-translation>
<lexor-web-dict><web-translation><key><![CDATA[Hello Kitty]]></key><trans><value><![CDATA[凯蒂猫]]></value></trans></web-translation>
<web-translation><key><![CDATA[say hello]]></key><trans><value><![CDATA[打招呼；问好]]></value></trans></web-translation></lexor-web-dict>
<example-sentences><sentence-pair><sentence><![CDATA[Hello, is anybody there?]]></sentence><sentence-translation><![CDATA[喂，有人在吗？]]></sentence-translation></sentence-pair>
<sentence-pair><sentence><![CDATA[She said hello to everyone &amp; smiled.]]></sentence><sentence-translation><![CDATA[她向每个人问好并微笑。]]></sentence-translation></sentence-pair>
<sentence-count>12</sentence-count></example-sentences>
</lexordict>
)";

const char* kAppleChineseReply = R"(<?xml version="1.0" encoding="utf-8"?>
<lexordict>
<return-phrase><![CDATA[苹果]]></return-phrase>
<phonetic-symbol><![CDATA[píng guǒ]]></phonetic-symbol>
<custom-translation><translation><content><![CDATA[apple]]></content></translation>
<translation><content><![CDATA[apple tree]]></content></translation></custom-translation>
</lexordict>
)";

struct CheckedPage {
  std::string name;
  std::string html;          // as the view host shows it (UTF-8)
  std::string mustShow;      // visible text the DOM must hold
  bool screenshot = false;
};

// Prepares a page as the view host does and points its relative picture
// names at the drawn pictures; a small script records pictures that failed
// to load in the body's data-broken attribute.
std::string forBrowser(std::string html) {
  replacePhoneticSpan(html);
  std::string base = "<base href=\"file://" + kImg.string() + "/\">";
  size_t head = html.find("<head>");
  if (head != std::string::npos) html.insert(head + 6, base);
  else html.insert(0, base);
  html += "<script>window.addEventListener('load',function(){var b=[];"
          "for(var i of document.images)if(!i.naturalWidth)b.push(i.getAttribute('src'));"
          "document.body.setAttribute('data-broken',b.join('|'));"
          "document.body.setAttribute('data-checked','1');});</script>";
  return html;
}

std::vector<CheckedPage> pages() {
  std::vector<CheckedPage> out;
  PageRenderer r;
  EXPECT_TRUE(r.loadTemplate(toUtf16(LEXORA_SOURCE_DIR "/data/template.htm")));

  EXPECT_TRUE(r.renderSearchReply(kHelloReply));
  out.push_back({"online-hello", r.pageHtml(), "hello", true});
  EXPECT_TRUE(r.renderMoreSentences(
      "<lexordict><example-sentences><sentence-pair><sentence><![CDATA[Hello again.]]></sentence>"
      "<sentence-translation><![CDATA[又见面了。]]></sentence-translation></sentence-pair>"
      "</example-sentences></lexordict>"));
  out.push_back({"online-hello-more", r.pageHtml(), "Hello again."});
  EXPECT_TRUE(r.renderSearchReply(kAppleChineseReply));
  out.push_back({"online-chinese", r.pageHtml(), "苹果", true});
  // Fixture entries, after the reader and the dictionary page have made
  // them ready (phonetic in brackets, "<br/>" separators).
  EXPECT_TRUE(r.renderLocalEntry(u"[ə]<br/>art. 一(个)；每一<br/>n. 字母A", u"a"));
  out.push_back({"offline-a", r.pageHtml(), "字母A", true});
  EXPECT_TRUE(r.renderLocalEntry(u"[ə'bæk]<br/>adv. 向后；吃惊地<br/>*<br/>back", u"aback"));
  out.push_back({"offline-aback", r.pageHtml(), "向后"});
  EXPECT_TRUE(r.renderLocalEntry(u"[yī]<br/>one<br/>1<br/>single; a (article)", u"一"));
  out.push_back({"offline-chinese", r.pageHtml(), "single"});
  EXPECT_FALSE(r.renderSearchReply("<other/>"));
  out.push_back({"not-found", r.pageHtml(), "无法找到您查找的单词或短语"});
  EXPECT_TRUE(r.renderWordbookEntry(u"egg", u"[null]", u"n. 蛋<br/>*<br/>eggs"));
  out.push_back({"wordbook", toUtf8(r.wordbookHtml()), "eggs"});

  std::string index = testing::readFile(LEXORA_SOURCE_DIR "/data/index.htm");
  EXPECT_EQ(index.substr(0, 2), "\xff\xfe");
  std::u16string index16((index.size() - 2) / 2, u'\0');
  for (size_t i = 0; i < index16.size(); ++i)
    index16[i] = static_cast<char16_t>(static_cast<unsigned char>(index[2 + 2 * i]) |
                                       static_cast<unsigned char>(index[3 + 2 * i]) << 8);
  // The browser is given the start page as UTF-8; the file itself is UTF-16.
  std::string index8 = toUtf8(index16);
  size_t charset = index8.find("charset=utf-16");
  if (charset != std::string::npos) index8.replace(charset, 14, "charset=utf-8");
  out.push_back({"start-page", index8, "反馈意见", true});
  return out;
}

TEST(PageCheck, PagesParseShowThePhraseAndFindTheirPictures) {
  if (!testing::chromiumPresent()) GTEST_SKIP() << "Chromium is not installed";
  ASSERT_TRUE(fs::exists(kImg / "audio.gif")) << "pictures not drawn";
  fs::create_directories(kOut);
  for (const CheckedPage& page : pages()) {
    fs::path file = kOut / (page.name + ".html");
    std::ofstream(file, std::ios::binary) << forBrowser(page.html);
    fs::path dom = kOut / (page.name + ".dom");
    ASSERT_TRUE(testing::runChromium(file, {"--dump-dom"}, dom)) << page.name;
    std::string text = testing::readFile(dom);
    EXPECT_NE(text.find("data-checked=\"1\""), std::string::npos) << page.name;
    EXPECT_NE(text.find("data-broken=\"\""), std::string::npos) << page.name << ": " << text;
    EXPECT_NE(text.find(page.mustShow), std::string::npos) << page.name;
    EXPECT_EQ(text.find('$'), std::string::npos) << page.name << ": a placeholder is left";
    if (!page.screenshot) continue;
    for (int width : {240, 480}) {
      fs::path shot = kOut / (page.name + "-" + std::to_string(width) + ".png");
      std::string size = "--window-size=" + std::to_string(width) + "," + std::to_string(width * 4 / 3);
      ASSERT_TRUE(testing::runChromium(file, {"--screenshot=" + shot.string(), size},
                                       kOut / (page.name + ".log")))
          << page.name;
      EXPECT_GT(fs::file_size(shot), 1000u) << shot;
    }
  }
}

TEST(PageCheck, OnlinePageCarriesItsLinksIntoTheDocument) {
  if (!testing::chromiumPresent()) GTEST_SKIP() << "Chromium is not installed";
  fs::create_directories(kOut);
  PageRenderer r;
  ASSERT_TRUE(r.loadTemplate(toUtf16(LEXORA_SOURCE_DIR "/data/template.htm")));
  ASSERT_TRUE(r.renderSearchReply(kAppleChineseReply));
  fs::path file = kOut / "links.html";
  std::ofstream(file, std::ios::binary) << forBrowser(r.pageHtml());
  ASSERT_TRUE(testing::runChromium(file, {"--dump-dom"}, kOut / "links.dom"));
  std::string dom = testing::readFile(kOut / "links.dom");
  // The word links of the Chinese phrase and the phonetic pictures survive
  // parsing as real elements.
  EXPECT_NE(dom.find("<a href=\"app:link:apple\">apple</a> <a href=\"app:link:tree\">tree</a>"),
            std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<img src=\"fonts\\237.png\">"), std::string::npos);
  EXPECT_EQ(dom.find("app:lj:more_sentence"), std::string::npos);  // no sentences: section gone
}

}  // namespace
}  // namespace lexora
