// Pages built from the dictionary server's search replies.
#include <gtest/gtest.h>

#include <vector>

#include "RendererFixture.h"

namespace lexora {
namespace {

using testing::kTestTemplate;
using testing::RendererTest;

// Wraps children in the reply root.
std::string reply(const std::string& body) {
  // A reply rooted in another element is refused, so the cases about a wrong root or a cut reply
  // write their XML by hand instead of calling this.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lexordict>" + body + "</lexordict>";
}

// Holds two translations and no similar words, so a reply built with it also loses the similar
// block of the template.
const std::string kCustom =
    "<custom-translation><translation><content>n. 苹果</content></translation>"
    "<translation><content>n. 苹果树</content></translation></custom-translation>";
// Expected right behind the phonetic span when the reply has a dictcn-speach element. The link is
// the same for every phrase; the key itself is read through speechKey().
const std::string kAudio = "&nbsp;&nbsp;<a href = \"app:fy:LX_speech\"><img src=\"audio.gif\"></a>";
// Same text as the link in kTestTemplate: finding it shows that the template's link was kept,
// missing it that the link was cut out.
const std::string kMore = "<a href=\"app:lj:more_sentence\">更多例句</a>";

// result and notFound are separate because they can disagree: a reply with nothing but the
// original query returns true and still shows the not-found page. When notFound is set, present
// and absent are not looked at.
struct ReplyCase {
  const char* name;
  std::string xml;
  bool result;
  std::vector<std::string> present;
  std::vector<std::string> absent;
  bool notFound = false;
};

// Many fragments include neighbouring template text, such as the bar after the phonetic span or an
// end marker, so they prove the place of an insertion as well as its content.
std::vector<ReplyCase> replyCases() {
  // The language of the phrase decides about links: under 是 the translation "to be" becomes two
  // links, under apple "n. 苹果" stays as it is. The case with markers in the reply guards against
  // filling inserted text again: a phrase reading $YINBIAO must stay so in the heading and not
  // take the phonetic text that is filled in as well.
  return {
      {"only the original query: not found, but true",
       reply("<original-query>zzq</original-query>"), true, {}, {}, true},
      {"another root element", "<dict><return-phrase>apple</return-phrase>" + kCustom + "</dict>",
       false, {}, {}, true},
      {"not XML at all", "<lexordict><return-phrase>apple</lexordict", false, {}, {}, true},
      {"no phrase", reply(kCustom), false, {}, {}, true},
      {"reply cut inside a multi-byte character",
       "<lexordict><return-phrase>a</return-phrase><x\xF0", false, {}, {}, true},
      {"reply cut inside a tag name", "<lexordict><return-phrase>a</return-phrase><ex\xE4\xBD", false,
       {}, {}, true},
      {"return-phrase wins over original-query",
       reply("<original-query>appl</original-query><return-phrase>apple</return-phrase>" + kCustom),
       true, {"<h1>apple</h1>", "<ul><li>n. 苹果</li><li>n. 苹果树</li></ul>"}, {"appl<"}},
      {"phonetic with speech: audio link right behind the span",
       reply("<return-phrase>hello</return-phrase><phonetic-symbol>həˈləʊ</phonetic-symbol>"
             "<dictcn-speach>hello</dictcn-speach>" + kCustom),
       true, {"<span class=\"yinbiao\">[həˈləʊ]</span>" + kAudio + "|"}, {"$YINBIAO"}},
      {"empty phonetic: brackets go, audio link follows the span",
       reply("<return-phrase>hello</return-phrase><phonetic-symbol/>"
             "<dictcn-speach>hello</dictcn-speach>" + kCustom),
       true, {"<span class=\"yinbiao\"></span>" + kAudio + "|"}, {"[", "]"}},
      {"no phonetic and no speech", reply("<return-phrase>hello</return-phrase>" + kCustom), true,
       {"<span class=\"yinbiao\"></span>|"}, {"app:fy:", "$YINBIAO"}},
      {"chinese phrase: translation words become links",
       reply("<return-phrase>是</return-phrase><custom-translation><translation><content>to be"
             "</content></translation></custom-translation>"),
       true,
       {"<li><a href = \"app:link:to\">to</a> <a href = \"app:link:be\">be</a></li>"}, {}},
      {"chinese phrase: a quote cannot end the link target",
       reply("<return-phrase>说</return-phrase><custom-translation><translation><content>"
             "&quot;x&quot;onclick=y</content></translation></custom-translation>"),
       true, {"<a href = \"app:link:&quot;x&quot;onclick=y\">\"x\"onclick=y</a>"}, {}},
      {"english phrase: translations verbatim",
       reply("<return-phrase>apple</return-phrase>" + kCustom), true, {"<li>n. 苹果</li>"},
       {"app:link:"}},
      {"similar words fill the similar block",
       reply("<return-phrase>apple</return-phrase><custom-translation><translation><content>n."
             "</content></translation><similar-words><similar>apples</similar><other/><similar>"
             "applet</similar></similar-words></custom-translation>"),
       true, {"<div class=\"sim\"><ul><li>apples</li><li>applet</li></ul></div>"}, {"$SIMILER"}},
      {"no similar words: the whole block goes",
       reply("<return-phrase>apple</return-phrase>" + kCustom), true,
       {"</ul><!-- custome-end -->"}, {"class=\"sim\"", "$SIMILER"}},
      {"no custom translation: its section goes, web translations stay",
       reply("<return-phrase>apple</return-phrase><lexor-web-dict><web-translation><key>apple"
             "</key><trans><value>苹果</value></trans></web-translation><web-translation>"
             "<trans><any>苹果公司</any></trans></web-translation></lexor-web-dict>"),
       true, {"</span>|\r\n\r\n<ul class=\"web\"><li>apple: 苹果</li><li>: 苹果公司</li></ul>"},
       {"custome", "$BASIC_TRANS"}},
      {"sentences without count: the more link goes",
       reply("<return-phrase>apple</return-phrase>" + kCustom +
             "<example-sentences><sentence-pair><sentence>An apple.</sentence>"
             "<sentence-translation>一个苹果。</sentence-translation></sentence-pair>"
             "</example-sentences>"),
       true, {"<ol><li>An apple.<br/>一个苹果。</span></li>\n</ol><!-- example-sentence end"},
       {kMore, "$SENTENCE"}},
      {"sentences with count: the more link stays",
       reply("<return-phrase>apple</return-phrase>" + kCustom +
             "<example-sentences><sentence-pair><sentence>A.</sentence></sentence-pair>"
             "<sentence-count>9</sentence-count></example-sentences>"),
       true, {"<ol><li>A.<br/></span></li>\n</ol>" + kMore}, {}},
      {"no sentences: the sentence section goes",
       reply("<return-phrase>apple</return-phrase>" + kCustom), true, {"</ul>\r\n\r\n</body>"},
       {"example-sentence", "<ol>", kMore}},
      {"markers inside reply text are inserted verbatim, never filled",
       reply("<return-phrase>$YINBIAO $BASIC_TRANS</return-phrase><phonetic-symbol>$SENTENCE"
             "</phonetic-symbol><custom-translation><translation><content>$SIMILER &lt;ol&gt;"
             "</content></translation></custom-translation><example-sentences><sentence-pair>"
             "<sentence>&lt;a href=&quot;app:lj:more_sentence&quot;&gt;更多例句&lt;/a&gt;"
             "</sentence></sentence-pair></example-sentences>"),
       true,
       {"<h1>$YINBIAO $BASIC_TRANS</h1>", "[$SENTENCE]", "<li>$SIMILER <ol></li>",
        "<ol><li>" + kMore + "<br/></span></li>\n</ol><!--"},
       {"class=\"sim\""}},
      {"empty phrase", reply("<return-phrase/>" + kCustom), true, {"<h1></h1>"}, {}},
  };
}

// One renderer with one loaded template serves all the cases in turn, so a page that kept
// something from the reply before it, or a template changed by filling, would show up here too.
TEST_F(RendererTest, SearchRepliesBecomePages) {
  for (const ReplyCase& c : replyCases()) {
    EXPECT_EQ(renderer.renderSearchReply(c.xml.c_str()), c.result) << c.name;
    // The not-found page is compared whole, so no part of a refused reply can be left in it.
    if (c.notFound) {
      EXPECT_EQ(page(), PageRenderer::notFoundPage()) << c.name;
      continue;
    }
    // Each fragment is searched for on its own, so their order is not checked here; the full-reply
    // test below does that.
    for (const std::string& fragment : c.present)
      EXPECT_NE(page().find(fragment), std::string::npos) << c.name << ": " << fragment << "\n" << page();
    for (const std::string& fragment : c.absent)
      EXPECT_EQ(page().find(fragment), std::string::npos) << c.name << ": " << fragment << "\n" << page();
  }
}

// With each section supplied nothing is cut from the template, so comparing the whole page pins
// the order of the sections, the line ends between them and the markers that stay.
TEST_F(RendererTest, FullReplyGivesTheWholePageInTemplateOrder) {
  std::string xml = reply(
      "<return-phrase>apple</return-phrase><phonetic-symbol>'æpl</phonetic-symbol>"
      "<dictcn-speach>apple</dictcn-speach><custom-translation><translation><content>n. 苹果"
      "</content></translation><similar-words><similar>apples</similar></similar-words>"
      "</custom-translation><lexor-web-dict><web-translation><key>Apple</key><trans><value>苹果公司"
      "</value></trans></web-translation></lexor-web-dict><example-sentences><sentence-pair>"
      "<sentence>An apple.</sentence><sentence-translation>一个苹果。</sentence-translation>"
      "</sentence-pair><sentence-count>3</sentence-count></example-sentences>");
  ASSERT_TRUE(renderer.renderSearchReply(xml.c_str()));
  EXPECT_EQ(page(),
            "<html><body>\r\n<h1>apple</h1><span class=\"yinbiao\">['æpl]</span>" + kAudio +
                "|\r\n<!-- custome-begin --><ul><li>n. 苹果</li></ul><div class=\"sim\"><ul><li>"
                "apples</li></ul></div><!-- custome-end -->\r\n<ul class=\"web\"><li>Apple: 苹果公司"
                "</li></ul>\r\n<!-- example-sentence start --><ol><li>An apple.<br/>一个苹果。"
                "</span></li>\n</ol>" + kMore + "<!-- example-sentence end -->\r\n</body></html>");
  EXPECT_EQ(renderer.currentPhrase(), "apple");
  EXPECT_EQ(renderer.speechKey(), "apple");
  EXPECT_FALSE(renderer.phraseIsChinese());
}

// A refused reply replaces the page and clears the speech key, but the phrase of the last good
// reply stays. A caller can therefore not take currentPhrase() as a sign that the page shows that
// phrase.
TEST_F(RendererTest, FailedReplyKeepsThePhraseButShowsNotFound) {
  // Sets a phrase and a speech key that differ, so the checks below can tell which of the two
  // survives.
  ASSERT_TRUE(renderer.renderSearchReply(reply("<return-phrase>apple</return-phrase>" + kCustom +
                                               "<dictcn-speach>k</dictcn-speach>").c_str()));
  // The root is never closed, so the parse fails before a phrase is found.
  EXPECT_FALSE(renderer.renderSearchReply("<lexordict>"));
  EXPECT_EQ(page(), PageRenderer::notFoundPage());
  EXPECT_EQ(renderer.currentPhrase(), "apple");
  EXPECT_EQ(renderer.speechKey(), "");
  // A null reply counts as a failed one.
  EXPECT_FALSE(renderer.renderSearchReply(nullptr));
  // Pins the length in bytes, so an unintended edit of the fixed page is noticed.
  EXPECT_EQ(PageRenderer::notFoundPage().size(), 146u);
}

// The elements are left open, so the reply is malformed at whatever depth parsing stops. What
// matters is that the call returns with an ordinary failure, where one stack frame per level could
// run out of stack.
TEST_F(RendererTest, DeepNestingIsRefusedWithoutCrashing) {
  std::string xml = "<lexordict><return-phrase>a</return-phrase>";
  for (int i = 0; i < 100000; ++i) xml += "<x>";
  EXPECT_FALSE(renderer.renderSearchReply(xml.c_str()));
  EXPECT_EQ(page(), PageRenderer::notFoundPage());
}

TEST_F(RendererTest, HugeRepliesStayWithinThePageBound) {
  // A Chinese phrase whose translation is a run of one-letter words: every
  // word becomes a link, about fifteen bytes of page per byte of reply.
  std::string words;
  // 3 << 19 is 1,572,864 words of two bytes, or 3 MiB of reply. Each word turns into a link of 28
  // bytes and a blank, which would make about 45 million bytes of page.
  for (int i = 0; i < (3 << 19); ++i) words += "a ";
  std::string xml = reply("<return-phrase>空</return-phrase><custom-translation><translation>"
                          "<content>" + words +
                          "</content></translation><translation><content>next</content>"
                          "</translation></custom-translation>");
  // Exceeding the bound is not a failure: the call still returns true and the rest of the page is
  // built.
  ASSERT_TRUE(renderer.renderSearchReply(xml.c_str()));
  // The template's own text is allowed on top of the bound, hence the sum.
  EXPECT_LE(page().size(), PageRenderer::kMaxPageBytes + kTestTemplate.size());
  EXPECT_EQ(page().find("app:link:next"), std::string::npos);  // dropped with the oversized one
  EXPECT_NE(page().find("<h1>空</h1>"), std::string::npos);

  // Several megabytes that fit are all rendered.
  std::string big;
  // Each pair takes about 258 bytes, so the reply comes to some 5 MB.
  for (int i = 0; i < 20000; ++i)
    big += "<sentence-pair><sentence>s" + std::to_string(i) + std::string(200, 'x') +
           "</sentence></sentence-pair>";
  ASSERT_TRUE(renderer.renderSearchReply(
      reply("<return-phrase>a</return-phrase>" + kCustom + "<example-sentences>" + big +
            "</example-sentences>").c_str()));
  // 19999 is the last index of the loop, so finding it shows that the end of the list was not cut
  // off.
  EXPECT_NE(page().find("<li>s19999x"), std::string::npos);
}

}  // namespace
}  // namespace lexora
