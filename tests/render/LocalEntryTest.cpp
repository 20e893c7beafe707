// Offline entry pages, more example sentences, wordbook pages, restored
// pages and the template itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "RendererFixture.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using testing::kTestTemplate;
using testing::pathText;
using testing::RendererTest;
using testing::writeTempFile;

// Compared byte for byte, so the blanks around "=" count. The link belongs inside the last list,
// after its final item.
const std::string kOnline = "<p><a href = \"app:cx:LX_search\">查看网络释义</a></p>";
// Expected directly after the closing </ol>, and only when the sentence reply carries a
// <sentence-count>.
const std::string kMore = "<a href=\"app:lj:more_sentence\">更多例句</a>";

// One offline entry and the page text it must and must not produce. Fragments are searched in the
// whole page, so an entry in the absent list also rules out leftovers of the template, not just of
// the entry.
struct EntryCase {
  const char* name;
  std::u16string word;
  // Lines are separated by "<br/>". A first line in brackets that ends right at the separator is
  // the phonetic; the first "*" line moves the lines after it to the similar-words list.
  std::u16string entry;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// Each case isolates one rule of the line walk. For a Chinese word, a line is split at single
// blanks, so "a  b" gives the pieces "a", "" and "b" and hence an empty middle link. The last line
// is cut at semicolons first: "eat up;  to consume; take in" gives one link each for "eat up" and
// "to consume", while the rest after the final semicolon is split at blanks into "take" and "in".
std::vector<EntryCase> entryCases() {
  return {
      {"egg with similar words: the online link follows the similar word", u"egg",
       u"[ˈeg]<br/>n. 蛋<br/>*<br/>eggs",
       {"<span class=\"yinbiao\">[ˈeg]</span>|",
        "<ul><li>n. 蛋</li></ul><div class=\"sim\"><ul><li>eggs</li>" + kOnline + "</ul></div>"},
       {"$SIMILER", "*"}},
      {"egg without similar words: block gone, link after the last translation", u"egg",
       u"[ˈeg]<br/>n. 蛋<br/>n. 卵", {"<ul><li>n. 蛋</li><li>n. 卵</li>" + kOnline + "</ul>"},
       {"class=\"sim\"", "$SIMILER"}},
      {"offline pages drop web translations and sentences", u"egg", u"[eg]<br/>n. 蛋",
       {kOnline + "</ul>\n</body></html>"},
       {"$NET_TRANS", "example-sentence", "$SENTENCE", "web", "custome-end"}},
      {"no phonetic line: brackets go and the first line is a translation", u"egg", u"n. 蛋",
       {"<span class=\"yinbiao\"></span>|", "<ul><li>n. 蛋</li>" + kOnline}, {}},
      {"bracket text not directly followed by the separator is no phonetic line", u"egg",
       u"[eg] <br/>n. 蛋", {"<span class=\"yinbiao\"></span>", "<li>[eg] </li><li>n. 蛋</li>"}, {}},
      {"closing bracket before the opening one", u"x", u"a]<br/>[b",
       {"<span class=\"yinbiao\"></span>", "<li>a]</li><li>[b</li>"}, {}},
      {"a separator left as backslash-n stays inside the last line", u"set",
       u"[set]<br/>v. 放置\\nn. 一套", {"<li>v. 放置\\nn. 一套</li>"}, {}},
      {"chinese word: lines become word links, the last one cut at semicolons", u"吃",
       u"[chī]<br/>to eat<br/>*<br/>eat up;  to consume; take in",
       {"<span class=\"yinbiao\">[chī]</span>",
        "<ul><li><a href = \"app:link:to\">to</a> <a href = \"app:link:eat\">eat</a></li></ul>",
        "<li><a href = \"app:link:eat up\">eat up</a>; <a href = \"app:link:to consume\">to "
        "consume</a>; <a href = \"app:link:take\">take</a> <a href = \"app:link:in\">in</a></li>" +
            kOnline},
       {}},
      {"chinese word: two blanks give an empty link", u"吃", u"a  b<br/>c",
       {"<li><a href = \"app:link:a\">a</a> <a href = \"app:link:\"></a> "
        "<a href = \"app:link:b\">b</a></li>"},
       {}},
      {"chinese word: a trailing semicolon leaves no extra link", u"吃", u"[chī]<br/>eat;",
       {"<li><a href = \"app:link:eat\">eat</a>; </li>"}, {"app:link:\""}},
      {"a later star line is only dropped", u"a", u"x<br/>*<br/>y<br/>*<br/>z",
       {"<ul><li>x</li></ul><div class=\"sim\"><ul><li>y</li><li>z</li>" + kOnline}, {"*"}},
      {"empty word", u"", u"n. 无", {"<h1></h1>", "<li>n. 无</li>"}, {}},
  };
}

TEST_F(RendererTest, OfflineEntriesWalkTheirLines) {
  for (const EntryCase& c : entryCases()) {
    ASSERT_TRUE(renderer.renderLocalEntry(c.entry.c_str(), c.word.c_str())) << c.name;
    // The heading starts at offset 14 because "<html><body>" takes 12 bytes and the line break
    // "\r\n" two more. This also holds for the empty word, whose heading is "<h1></h1>".
    EXPECT_EQ(page().find("<h1>" + platform::text::toUtf8(c.word) + "</h1>"), 14u) << c.name;
    for (const std::string& fragment : c.present)
      EXPECT_NE(page().find(fragment), std::string::npos) << c.name << ": " << fragment << "\n" << page();
    for (const std::string& fragment : c.absent)
      EXPECT_EQ(page().find(fragment), std::string::npos) << c.name << ": " << fragment << "\n" << page();
  }
}

// A null entry does more than fail: it clears the page and phrase left by the earlier success. A
// failed sentence patch, in contrast, keeps the page it was given.
TEST_F(RendererTest, OfflineEntryWithoutTextFails) {
  ASSERT_TRUE(renderer.renderLocalEntry(u"n. 蛋", u"egg"));
  EXPECT_FALSE(renderer.renderLocalEntry(nullptr, u"egg"));
  EXPECT_EQ(renderer.pageHtml(), "");
  EXPECT_EQ(renderer.currentPhrase(), "");
}

// Builds a reply with one pair per text, the translation being the text plus "译". With count set
// it adds the element that makes the renderer offer the link to more sentences.
std::string sentences(const std::vector<std::string>& texts, bool count) {
  std::string xml = "<lexordict><example-sentences>";
  for (const std::string& t : texts)
    xml += "<sentence-pair><sentence>" + t + "</sentence><sentence-translation>" + t +
           "译</sentence-translation></sentence-pair>";
  if (count) xml += "<sentence-count>20</sentence-count>";
  return xml + "</example-sentences></lexordict>";
}

// Patching replaces the content of the page's sentence list and renews the link behind it. The
// second round works on the output of the first, so a patch must leave a page that can be patched
// again.
TEST_F(RendererTest, MoreSentencesPatchTheRenderedPageTwice) {
  // substr(11) drops the 11 characters of "<lexordict>" from the helper's reply, because this
  // string has already opened the root. The helper's closing tag then ends the joined document.
  std::string first = "<lexordict><return-phrase>run</return-phrase><custom-translation>"
                      "<translation><content>v. 跑</content></translation></custom-translation>" +
                      sentences({"A"}, true).substr(11);
  ASSERT_TRUE(renderer.renderSearchReply(first.c_str()));
  std::string before = page();

  ASSERT_TRUE(renderer.renderMoreSentences(sentences({"B", "C"}, true).c_str()));
  std::string once = page();
  EXPECT_NE(once.find("<ol><li>B<br/>B译</span></li><li>C<br/>C译</span></li>\n</ol>" + kMore),
            std::string::npos)
      << once;
  // The new sentences replace the old ones; they are not appended.
  EXPECT_EQ(once.find("<li>A<br/>"), std::string::npos);
  // Everything ahead of the list must stay byte for byte the same, which shows that the patch does
  // not render the page anew.
  EXPECT_EQ(once.substr(0, once.find("<ol>")), before.substr(0, before.find("<ol>")));

  // This reply has no count, so the template's end comment must follow </ol> directly and the link
  // from the previous patch must be gone.
  ASSERT_TRUE(renderer.renderMoreSentences(sentences({"D"}, false).c_str()));
  EXPECT_NE(page().find("<ol><li>D<br/>D译</span></li>\n</ol><!-- example-sentence end"),
            std::string::npos)
      << page();
  EXPECT_EQ(page().find(kMore), std::string::npos);
}

TEST_F(RendererTest, MoreSentencesThatCannotPatchLeaveThePage) {
  ASSERT_TRUE(renderer.renderSearchReply(
      "<lexordict><return-phrase>a</return-phrase><lexor-web-dict/>"
      "<example-sentences><sentence-pair><sentence>A</sentence></sentence-pair>"
      "<sentence-count/></example-sentences></lexordict>"));
  std::string before = page();
  // An unclosed root is refused.
  EXPECT_FALSE(renderer.renderMoreSentences("<lexordict>"));
  // Position 1 with length 9 covers the word "lexordict" in the opening tag, so the reply now
  // starts with "<other>".
  EXPECT_FALSE(renderer.renderMoreSentences(sentences({"B"}, true).replace(1, 9, "other").c_str()));
  // A well-formed reply without sentences counts as success although nothing changes, so true does
  // not mean that the page was patched.
  EXPECT_TRUE(renderer.renderMoreSentences("<lexordict><other/></lexordict>"));
  EXPECT_EQ(page(), before);

  ASSERT_FALSE(renderer.renderSearchReply("junk"));  // the not-found page has no list
  EXPECT_FALSE(renderer.renderMoreSentences(sentences({"B"}, true).c_str()));
  EXPECT_EQ(page(), PageRenderer::notFoundPage());

  ASSERT_TRUE(renderer.restorePage(u"<ol>\n</ol>", u"a"));  // a list with no room inside
  EXPECT_FALSE(renderer.renderMoreSentences(sentences({"B"}, true).c_str()));
  // Both tags are present but in the wrong order. Finding each one is not enough; the closing tag
  // has to come after the opening one.
  ASSERT_TRUE(renderer.restorePage(u"</ol><ol>", u"a"));
  EXPECT_FALSE(renderer.renderMoreSentences(sentences({"B"}, true).c_str()));
  EXPECT_EQ(renderer.pageHtml(), "</ol><ol>");
}

struct WordbookCase {
  const char* name;
  const char16_t* phonetic;
  const char16_t* meaning;
  std::string body;  // what follows the word's bold tag
};

// Compares whole pages, not fragments. One renderer serves all cases, so text left over from an
// earlier entry would show up in a later one.
TEST(WordbookPage, BuildsTheWordbookLayout) {
  // Ends inside the open phonetic span, so each body starts with the phonetic text, or straight
  // with "</span>" when there is none.
  const std::string head =
      "<html><head></head><body><style type=\"text/css\">.yinbiao {font-family:testFont;"
      "color:#444444}.normaltext{padding-left:5px;margin-top:4px;}"
      "img{vertical-align:text-bottom}</style><div><b>egg"
      "</b>&nbsp;&nbsp;<span class=\"yinbiao\">";
  const std::vector<WordbookCase> cases = {
      {"null phonetic stays empty", u"[null]", u"n. 蛋",
       "</span></div><div class=\"normaltext\"><ul><li>n. 蛋</li></ul></div></body></html>"},
      {"star line opens a second list", u"[eg]", u"n. 蛋<br/>*<br/>eggs",
       "[eg]</span></div><div class=\"normaltext\"><ul><li>n. 蛋</li></ul></div><br>"
       "<div class=\"normaltext\"><ul><li>eggs</li></ul></div></body></html>"},
      {"empty phonetic and meaning", u"", u"",
       "</span></div><div class=\"normaltext\"><ul></ul></div></body></html>"},
      {"no meaning at all", nullptr, nullptr,
       "</span></div><div class=\"normaltext\"><ul></ul></div></body></html>"},
      {"trailing separator adds no item", u"x", u"a<br/>",
       "x</span></div><div class=\"normaltext\"><ul><li>a</li></ul></div></body></html>"},
  };
  PageRenderer renderer;
  for (const WordbookCase& c : cases) {
    ASSERT_TRUE(renderer.renderWordbookEntry(u"egg", c.phonetic, c.meaning)) << c.name;
    EXPECT_EQ(platform::text::toUtf8(renderer.wordbookHtml()), head + c.body) << c.name;
  }
  // A null word is refused and the last good page stays, which is the one of the final case in the
  // table.
  EXPECT_FALSE(renderer.renderWordbookEntry(nullptr, u"", u"x"));
  EXPECT_EQ(platform::text::toUtf8(renderer.wordbookHtml()), head + cases.back().body);
}

// A restored page needs both page and word. The word also becomes the speech key and decides
// whether the phrase counts as Chinese, just as if it had been looked up.
TEST(RestoredPage, TakesPageAndWordWithTheKeyBound) {
  PageRenderer renderer;
  EXPECT_FALSE(renderer.restorePage(nullptr, u"a"));
  EXPECT_FALSE(renderer.restorePage(u"<p/>", nullptr));
  ASSERT_TRUE(renderer.restorePage(u"<p>苹果</p>", u"苹果"));
  EXPECT_EQ(renderer.pageHtml(), "<p>苹果</p>");
  EXPECT_EQ(renderer.currentPhrase(), "苹果");
  EXPECT_EQ(renderer.speechKey(), "苹果");
  EXPECT_TRUE(renderer.phraseIsChinese());

  std::u16string longWord(50, u'苹');  // 150 bytes of UTF-8
  ASSERT_TRUE(renderer.restorePage(u"p", longWord.c_str()));
  // 126 bytes are 42 characters of 3 bytes each. The cut falls between characters, since a split
  // one would leave invalid UTF-8 at the end.
  EXPECT_EQ(std::string(renderer.currentPhrase()).size(), 126u);  // whole characters only
}

// Goes from no template through failed loads and an incomplete template to a good one on the same
// renderer, so each step also shows that the one before did no lasting harm.
TEST(PageTemplate, UnusableOrMissingTemplatesStillShowThePhrase) {
  PageRenderer renderer;
  // Before any template: the built-in one.
  ASSERT_TRUE(renderer.renderLocalEntry(u"n. 蛋", u"egg"));
  EXPECT_NE(std::string(renderer.pageHtml()).find("egg"), std::string::npos);

  EXPECT_FALSE(renderer.loadTemplate(u"/nonexistent/template.htm"));
  EXPECT_FALSE(renderer.loadTemplate(pathText(writeTempFile("empty.htm", ""))));

  std::string noSimilar = kTestTemplate;
  // Eight is the length of "$SIMILER".
  noSimilar.erase(noSimilar.find("$SIMILER"), 8);
  // Loading succeeds here although the usability check says no, so a true result does not vouch
  // for the template. The render that follows must still show the phrase and leave no placeholder.
  ASSERT_TRUE(renderer.loadTemplate(pathText(writeTempFile("nosim.htm", noSimilar))));
  EXPECT_FALSE(PageRenderer::isUsableTemplate(noSimilar));
  ASSERT_TRUE(renderer.renderSearchReply(
      "<lexordict><return-phrase>apple</return-phrase><lexor-web-dict/></lexordict>"));
  EXPECT_NE(std::string(renderer.pageHtml()).find("apple"), std::string::npos);
  EXPECT_EQ(std::string(renderer.pageHtml()).find("$"), std::string::npos);

  // A good template loaded with the handset's separators.
  std::string good = writeTempFile("good.htm", kTestTemplate).string();
  for (char& c : good)
    if (c == '/') c = '\\';
  ASSERT_TRUE(renderer.loadTemplate(toUtf16(good)));
  ASSERT_TRUE(renderer.renderLocalEntry(u"n. 蛋", u"egg"));
  // A match at offset 0 shows that the file was found despite the backslashes and that its opening
  // bytes, "\r\n" included, reach the page unchanged.
  EXPECT_EQ(std::string(renderer.pageHtml()).find("<html><body>\r\n<h1>egg</h1>"), 0u);
}

// The cuts run from the empty text to the one that lacks just the final ">" of "</body>", a tag of
// 7 characters. Cuts behind that tag are not tried.
TEST(PageTemplate, ShippedTemplateAndBuiltInOneAreUsable) {
  EXPECT_TRUE(PageRenderer::isUsableTemplate(PageRenderer::builtInTemplate()));
  EXPECT_TRUE(PageRenderer::isUsableTemplate(kTestTemplate));
  // Cut templates are refused, wherever the cut falls.
  for (size_t cut = 0; cut < kTestTemplate.find("</body>") + 7; ++cut)
    EXPECT_FALSE(PageRenderer::isUsableTemplate(std::string_view(kTestTemplate).substr(0, cut))) << cut;
  std::ifstream file(LEXORA_SOURCE_DIR "/data/template.htm", std::ios::binary);
  // If the file does not open, this stays empty, and the cut of length 0 above shows that an empty
  // template is refused, so the next check fails.
  std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(PageRenderer::isUsableTemplate(shipped));
  PageRenderer renderer;
  ASSERT_TRUE(renderer.loadTemplate(toUtf16(LEXORA_SOURCE_DIR "/data/template.htm")));
  ASSERT_TRUE(renderer.renderLocalEntry(u"[ˈeg]<br/>n. 蛋", u"egg"));
  EXPECT_EQ(std::string(renderer.pageHtml()).find("$"), std::string::npos);
}

}  // namespace
}  // namespace lexora
