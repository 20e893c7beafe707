// The HTML view host on the real viewer, headless: link commands, page
// notifications, the start page's browser hand-over with the feedback
// link's parameters, pictures from memory, page files, the frame, focus and
// the hold menu.
#include <gtest/gtest.h>

#include "ui/UiMessages.h"

#include <filesystem>

#include "platform/automation.h"
#include "platform/htmlview.h"
#include "platform/message_payload.h"
#include "ui/htmlview/HtmlViewFixture.h"

using namespace platform;
using namespace lexora;
using namespace lexora::viewtest;
namespace hv = platform::htmlview;
namespace stdfs = std::filesystem;

namespace {

// The handset is booted afresh for each test, with one page whose owner window records what the
// view tells it. Tests drive the view in three ways: pen strokes put in the input queue,
// notifications sent straight to the container in the viewer's name, and messages posted to the
// container. Results are read from ownerMessages(), launches(), the viewer's text and the screen's
// pixels.
class HtmlViewHost : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders. Tests
    // of one process share the name, which works because TearDown removes the folder.
    dir = stdfs::temp_directory_path() / ("lexora-htmlview-" + std::to_string(::getpid()));
    stdfs::create_directories(dir / "device");
    // The page's windows need a booted handset, so this comes before page.open(). A failed ASSERT
    // in SetUp also keeps the test body from running on a half-built page.
    ASSERT_TRUE(bootHandset(240, 320, 96, (dir / "device").string()));
    ASSERT_TRUE(page.open());
    pumpPending();
  }
  void TearDown() override {
    shutdownHandset();
    stdfs::remove_all(dir);
  }
  HtmlView& view() { return page.view; }
  Point screen(Point client) { return clientToScreen(view().surface(), client); }
  // Both strokes are queued before anything is pumped, so the release is already waiting when the
  // press is handled and the pair counts as a tap, not a hold. The point is in the viewer
  // surface's own coordinates.
  void tap(Point client) {
    queuePen(PenAction::Down, screen(client));
    queuePen(PenAction::Up, screen(client));
    pumpPending();
  }
  // The pump between the strokes lets the hold time run out, with 20 ms to spare, while the pen is
  // still down. Queuing the release earlier would turn this into a tap.
  void hold(Point client) {
    queuePen(PenAction::Down, screen(client));
    pumpFor(kHoldMs + 20);
    queuePen(PenAction::Up, screen(client));
    pumpPending();
  }
  // A link the viewer would report, as a notification to the container.
  LResult notifyLink(const std::u16string& target, int code = hv::NM_HOTSPOT) {
    // sendMessage returns after the container has handled the notification, so pointers to this
    // local struct and to the caller's string stay valid long enough. The id 6030 has to agree in
    // the header and in wParam, and `wide` marks the target as UTF-16.
    hv::NmHtml nm;
    nm.hdr = {view().viewer(), 6030, code};
    nm.target = target.c_str();
    nm.wide = true;
    return sendMessage(view().container(), WM_NOTIFY, 6030, reinterpret_cast<LParam>(&nm));
  }
  // Asks for a picture by a byte-string name, as an img tag on a page would. The result is 1 when
  // the host supplied the picture and 0 when the request went unanswered.
  LResult askPicture(const std::string& src) {
    hv::NmHtml nm;
    nm.hdr = {view().viewer(), 6030, hv::NM_INLINE_IMAGE};
    nm.target = src.c_str();
    nm.cookie = 1;
    return sendMessage(view().container(), WM_NOTIFY, 6030, reinterpret_cast<LParam>(&nm));
  }
  std::string shown() { return hv::pageText(view().viewer()); }
  std::vector<shell::Launch> launches() { return shell::launches(); }
  // The stream is a temporary that closes at the end of its statement, so the bytes are on file
  // before the path is handed to loadPageFile.
  stdfs::path writeFile(const std::string& name, const std::string& bytes) {
    stdfs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Counts the pixels that are not white in a client rectangle whose right and bottom edges are
  // excluded: {0, 0, 120, 30} covers 3600 pixels. It reads the real screen, so pending painting
  // must be pumped first.
  int inked(Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        Point s = screen({x, y});
        n += display::screen()->pixel(s.x, s.y) != gdi::kWhite;
      }
    return n;
  }

  Page page;
  stdfs::path dir;
};

std::string linkPage(const std::string& href) {
  return "<html><body style=\"margin:0\"><a href=\"" + href + "\">the link the link the link</a></body></html>";
}

// Each target is put on a page of its own and tapped, so the whole way from pen to owner message
// is covered.
TEST_F(HtmlViewHost, LinkTargetsOnProgramPagesBecomeCommands) {
  struct Case {
    std::string target;
    int code;  // -1: ignored
    const char16_t* argument;  // null: lParam 0
  };
  std::string longWord(200, 'a');
  // The fixed commands must match to the last character: one extra letter or space and the link is
  // ignored. The prefixes app:link: and app:bk: are found anywhere in the target, win over a fixed
  // command in front of them, and pass on what follows. An empty rest is still an argument, unlike
  // a null one.
  const Case cases[] = {
      {"app:cx:LX_search", SearchPhrase, nullptr},
      {"app:cx:LX_searchX", -1, nullptr},
      {"app:cx:LX_search ", -1, nullptr},
      {"app:lj:more_sentence", MoreSentences, nullptr},
      {"app:fy:LX_speech", Pronounce, nullptr},
      {"app:link:apple", SearchWord, u"apple"},
      {"before app:link:苹果 树", SearchWord, u"苹果 树"},
      {"app:link:", SearchWord, u""},
      {"app:bk:egg", BkWord, u"egg"},
      {"app:fy:LX_speechapp:bk:x", BkWord, u"x"},
      {"http://www.lexora.test/", -1, nullptr},
      {"app:link:" + longWord, SearchWord, nullptr},  // argument checked below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Messages of the previous case would otherwise be counted again below.
    ownerMessages().clear();
    view().showUtf8Page(linkPage(c.target).c_str());
    pumpPending();
    tap({6, 6});
    std::vector<OwnerMessage> commands;
    // A tap can also bring other messages, such as UM_VIEW_FOCUSED, so the commands are picked out
    // before they are counted.
    for (const OwnerMessage& m : ownerMessages())
      if (m.msg == UM_LINK_COMMAND) commands.push_back(m);
    if (c.code < 0) {
      EXPECT_TRUE(commands.empty());
      continue;
    }
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WParam>(c.code));
    // The long target has 9 + 200 = 209 characters. Cut at 127 it keeps the 9 of "app:link:" and
    // 118 letters. No other case is longer than 200, so the size alone picks this one.
    if (c.target.size() > 200) {
      EXPECT_EQ(commands[0].argument, std::u16string(127 - 9, u'a')) << "targets are cut at 127 characters";
    } else {
      EXPECT_EQ(commands[0].hasArgument, c.argument != nullptr);
      if (c.argument) {
        EXPECT_EQ(commands[0].argument, c.argument);
      }
    }
  }
  EXPECT_TRUE(launches().empty()) << "program pages never open the browser";

  // A program page given as UTF-16 makes commands too.
  ownerMessages().clear();
  view().showUtf16Page(text::toUtf16(linkPage("app:link:梨")).c_str());
  pumpPending();
  tap({6, 6});
  ASSERT_FALSE(ownerMessages().empty());
  EXPECT_EQ(ownerMessages().back().msg, UM_LINK_COMMAND);
  EXPECT_EQ(ownerMessages().back().argument, u"梨");
  EXPECT_FALSE(view().pageIsUtf8());
}

// A page from the network travels as the payload of UM_PAGE_READY. After showing it the host sends
// the owner one message, shown or not found, and a reply that cannot be parsed counts as not
// found.
TEST_F(HtmlViewHost, PageReadyShowsThePageAndTellsWhetherItFoundAnything) {
  PageRenderer renderer;
  ASSERT_TRUE(renderer.loadTemplate(text::toUtf16(std::string(LEXORA_SOURCE_DIR) + "/data/template.htm")));
  struct Case {
    const char* name;
    const char* xml;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"entry", kEnglishReply, UM_PAGE_SHOWN},
      {"nothing found", "<lexordict><original-query>zzzq</original-query></lexordict>", UM_PAGE_NOT_FOUND},
      {"broken reply", "<lexordict><", UM_PAGE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ownerMessages().clear();
    renderer.renderSearchReply(c.xml);
    ASSERT_TRUE(postMessageWith(view().container(), UM_PAGE_READY, renderer.pageHtml()));
    pumpPending();
    ASSERT_EQ(ownerMessages().size(), 1u);
    EXPECT_EQ(ownerMessages()[0].msg, c.expected);
    EXPECT_EQ(ownerMessages()[0].wParam, 0u);
    EXPECT_FALSE(ownerMessages()[0].hasArgument);
    EXPECT_TRUE(view().pageIsUtf8());
    // The white background is expected on not-found pages too, although isNotFoundPage turns down
    // a body tag that carries it. The host therefore has to judge the page before it adds the
    // attribute.
    EXPECT_NE(shown().find("<body bgcolor=\"#ffffff\">"), std::string::npos);
    EXPECT_GT(view().layoutHeight(), 0);
  }
  // A message without a page shows nothing and tells nothing.
  ownerMessages().clear();
  postMessage(view().container(), UM_PAGE_READY, 0, 0);
  pumpPending();
  EXPECT_TRUE(ownerMessages().empty());
  // The automation `html` command shows the page with the host's changes.
  renderer.renderSearchReply(kEnglishReply);
  view().showUtf8Page(renderer.pageHtml().c_str());
  std::string answer = automation::runCommand("html 6030");
  // Phonetic characters become pictures named by their character code: "[" is 91 and "ə" (U+0259)
  // is 601. The class name that marked the span is gone afterwards, which the next check confirms.
  EXPECT_NE(answer.find("<span style=\"vertical-align: middle\"><img src=\"fonts\\91.png\" /><img src=\"fonts\\601.png\" />"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("yinbiao\">"), std::string::npos);
}

TEST_F(HtmlViewHost, NotFoundTestLooksOnlyAtTheBodysFirstCharacters) {
  struct Case {
    std::string page;
    bool notFound;
  };
  // The phrase must be whole and follow "<html><body>" directly, without attributes or a space
  // between. What comes after it does not matter. The page that stops after four characters of the
  // phrase checks that a short page is simply no match.
  const Case cases[] = {
      {PageRenderer::notFoundPage(), true},
      {"<html><body>无法找到您查找的单词或短语，请检查拼写</body></html>", true},
      {"<html><body bgcolor=\"#ffffff\">无法找到您查找的单词或短语</body></html>", false},
      {"<html><body> 无法找到您查找的单词或短语</body></html>", false},
      {"<html><body>无法找到您查找的单词</body></html>", false},
      {"<html><body>无法找到", false},
      {"无法找到您查找的单词或短语", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlView::isNotFoundPage(c.page.c_str()), c.notFound) << c.page;
  EXPECT_FALSE(HtmlView::isNotFoundPage(nullptr));
}

TEST_F(HtmlViewHost, StartPageLinksOpenTheBrowserAndTheFeedbackLinkGetsNameAndImei) {
  // The file is UTF-16 and does not count as a program page. That second point decides what links
  // do: here web addresses go to the browser and app: targets are ignored, the reverse of a page
  // given to showUtf8Page.
  view().loadPageFile(text::toUtf16(std::string(LEXORA_SOURCE_DIR) + "/data/index.htm"));
  pumpPending();
  EXPECT_FALSE(view().pageIsUtf8());
  EXPECT_FALSE(view().pageFromProgram());
  const std::u16string feedback = u"http://www.lexora.test/mobile/feedback?product=dict&version=1.0";
  EXPECT_EQ(view().feedbackLink(), feedback) << "&amp; became &";
  EXPECT_NE(shown().find("欢迎使用Lexora词典"), std::string::npos);

  notifyLink(u"http://www.lexora.test/mobile/help.html");
  notifyLink(feedback);
  notifyLink(u"app:link:apple");
  notifyLink(u"http://portal.lexora.test/news");
  ASSERT_EQ(launches().size(), 3u) << "only web addresses reach the browser";
  EXPECT_EQ(launches()[0].program, "iexplore.exe");
  // The address is the browser's one argument, quoted by the handset's rules.
  EXPECT_EQ(launches()[0].commandLine, "\"http://www.lexora.test/mobile/help.html\"") << "other links go unchanged";
  // The feedback address gets the device's name and number appended as further parameters. The
  // space in the name stays as it is, and the quotes keep the address one argument.
  EXPECT_EQ(launches()[1].commandLine,
            "\"http://www.lexora.test/mobile/feedback?product=dict&version=1.0&mtype=Lexora Phone&imei=356938035643809\"");
  EXPECT_EQ(launches()[2].commandLine, "\"http://m.lexora.test/news\"") << "the portal's mobile name";
  for (const OwnerMessage& m : ownerMessages()) EXPECT_NE(m.msg, UM_LINK_COMMAND) << "no commands on a page file";
  // Each address that reached the browser is told to the owner, to show.
  pumpPending();
  int handedOver = 0;
  for (const OwnerMessage& m : ownerMessages())
    if (m.msg == UM_HANDED_OVER && m.wParam == HANDED_TO_BROWSER) ++handedOver;
  EXPECT_EQ(handedOver, 3);

  // The feedback link is taken from the first UTF-16 file only.
  std::u16string other = u"\xFEFF<html><body><a href=\"http://x.test/other\">反馈意见</a></body></html>";
  std::string bytes;
  // Writes each UTF-16 unit low byte first, so the leading U+FEFF becomes the bytes FF FE, the
  // little-endian mark. "反" (U+53CD) becomes CD 53.
  for (char16_t c : other) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  view().loadPageFile(text::toUtf16(writeFile("second.htm", bytes).string()));
  EXPECT_NE(shown().find("x.test/other"), std::string::npos);
  EXPECT_EQ(view().feedbackLink(), feedback);
  // This link has the feedback caption but not the remembered address, so it reaches the browser
  // without the extra parameters.
  notifyLink(u"http://x.test/other");
  EXPECT_EQ(launches().back().commandLine, "\"http://x.test/other\"");
}

TEST_F(HtmlViewHost, PageFilesThatCannotBeShownLeaveTheViewAsItWas) {
  view().showUtf8Page("<html><body>kept page</body></html>");
  const std::string before = shown();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The explicit length 6 is needed because the big-endian bytes contain zeros, at which a plain C
  // string would end after the mark.
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "<"},
      {"big-endian", std::string("\xFE\xFF\0<\0h", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view().loadPageFile(text::toUtf16(writeFile("bad.htm", c.bytes).string()));
    EXPECT_EQ(shown(), before);
    // A failed load must leave the page's origin alone as well as its text; otherwise links on the
    // kept page would start going to the browser.
    EXPECT_TRUE(view().pageFromProgram());
  }
  view().loadPageFile(u"/no/such/folder/index.htm");
  EXPECT_EQ(shown(), before);
  // A UTF-8 file (no mark) is shown as UTF-8, still not as a program page.
  view().loadPageFile(text::toUtf16(writeFile("plain.htm", "<html><body>文件 page</body></html>").string()));
  EXPECT_NE(shown().find("文件 page"), std::string::npos);
  EXPECT_TRUE(view().pageIsUtf8());
  EXPECT_FALSE(view().pageFromProgram());
  EXPECT_TRUE(view().feedbackLink().empty());
}

// Pictures are registered under names with a slash while pages ask with a backslash, so both
// spellings must lead to the same entry. Letter case is not evened out.
TEST_F(HtmlViewHost, PicturesAreAnsweredFromMemoryAndMissingOnesGoUnanswered) {
  EXPECT_EQ(view().pictureCount(), 3u + PhoneticGlyphs.size()) << "every drawn picture loaded";
  EXPECT_NE(view().findPicture(u"fonts\\601.png"), nullptr) << "backslash finds the slash registration";
  EXPECT_EQ(view().findPicture(u"fonts\\601.png"), view().findPicture(u"fonts/601.png"));
  EXPECT_EQ(view().findPicture(u"FONTS\\601.png"), nullptr) << "names compare exactly";
  EXPECT_EQ(view().findPicture(u"fonts\\65.png"), nullptr) << "capital A has no picture";
  view().showUtf8Page("<html><body>x</body></html>");
  EXPECT_EQ(askPicture("audio.gif"), 1);
  EXPECT_EQ(askPicture("nothere.png"), 0);
  view().registerPicture(u"nothere.png");
  EXPECT_EQ(view().pictureCount(), 3u + PhoneticGlyphs.size()) << "a file that does not load is not kept";

  // On a page: the phonetic pictures are drawn; the missing one leaves a gap.
  view().showUtf8Page("<html><body style=\"margin:0\"><span class=\"yinbiao\">[ə'tæk]</span></body></html>");
  pumpPending();
  EXPECT_GT(inked({0, 0, 120, 30}), 30);
  view().showUtf8Page("<html><body style=\"margin:0\"><img src=\"nothere.png\" width=\"40\" height=\"20\"></body></html>");
  pumpPending();
  // Not one pixel may differ from white: an unanswered picture leaves its space empty, with no
  // outline or substitute mark.
  EXPECT_EQ(inked({0, 0, 120, 30}), 0);
}

TEST_F(HtmlViewHost, ContainerFramesTheViewerAndFocusIsReportedToTheOwner) {
  pumpPending();
  Point corner = clientToScreen(view().container(), {0, 0});
  // Pixels (0, 0) and (1, 1) both have the frame's colour and the viewer starts at 2, so the frame
  // is two pixels wide.
  EXPECT_EQ(display::screen()->pixel(corner.x, corner.y), gdi::rgb(170, 190, 209));
  EXPECT_EQ(display::screen()->pixel(corner.x + 1, corner.y + 1), gdi::rgb(170, 190, 209));
  EXPECT_EQ(getParentRect(view().viewer()).left, 2);
  view().showUtf8Page("<html><body>text</body></html>");
  tap({40, 40});
  int focused = 0;
  for (const OwnerMessage& m : ownerMessages()) focused += m.msg == UM_VIEW_FOCUSED;
  EXPECT_EQ(focused, 1);
}

// The shared text menu of the toolkit is not part of this build yet: the
// test stands in for it through the view's menu hook, recording the states
// the view gives and answering with a chosen command.
TEST_F(HtmlViewHost, HoldMenuDependsOnTheSelectionAndCarriesOutTheChoice) {
  std::vector<TextMenuState> states;
  int answer = 0;
  // `answer` is captured by reference, so setting it before a hold chooses the command the next
  // menu returns. `states` gains one entry for each menu opened, which shows that a hold opened
  // exactly one.
  HtmlView::setTextMenuOpener([&](Hwnd owner, Point, const TextMenuState& s) {
    EXPECT_EQ(owner, page.owner);
    states.push_back(s);
    return answer;
  });
  view().showUtf8Page("<html><body><p>attack 攻击</p><p>\"quoted\" \\ text</p></body></html>");
  pumpPending();

  // With nothing selected, copy and SMS are greyed. The view must check this itself when a command
  // comes back, so the clipboard stays empty.
  answer = TEXTMENU_COPY;  // greyed: does nothing
  hold({30, 10});
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0].copy);
  EXPECT_FALSE(states[0].sms);
  EXPECT_TRUE(states[0].selectAll);
  EXPECT_FALSE(states[0].paste || states[0].remove || states[0].clear || states[0].undo);
  EXPECT_FALSE(shell::pasteText().has_value());

  // Select-all in one menu makes the selection that the next hold finds; states[2] belongs to that
  // later menu. The two paragraphs are copied with one CR LF between them and none at the end.
  answer = TEXTMENU_SELECTALL;
  hold({30, 10});
  answer = TEXTMENU_COPY;
  hold({30, 10});
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(states[2].copy);
  EXPECT_TRUE(states[2].sms);
  EXPECT_EQ(shell::pasteText(), std::optional<std::u16string>(u"attack 攻击\r\n\"quoted\" \\ text"));

  answer = TEXTMENU_SMS;
  hold({30, 10});
  ASSERT_FALSE(launches().empty());
  EXPECT_EQ(launches().back().program, "tmail.exe");
  // Inside the quoted body each quote gets a backslash in front, while the lone backslash before a
  // space stays single. The outbox file below holds the text without this escaping.
  EXPECT_EQ(launches().back().commandLine,
            "-service \"SMS\" -to \"\" -body \"attack 攻击\r\n\\\"quoted\\\" \\ text\"");
  auto outbox = stdfs::path(device::deviceFolder()) / "outbox" / "0001.txt";
  EXPECT_EQ(readText(outbox), "To: \n\nattack 攻击\r\n\"quoted\" \\ text");
  for (const OwnerMessage& m : ownerMessages()) EXPECT_NE(m.msg, UM_LINK_COMMAND) << "a hold is no tap";
}

TEST_F(HtmlViewHost, APenDragStillScrollsThePageThroughTheHoldCheck) {
  std::string list = "<html><body><ul>";
  for (int i = 0; i < 100; ++i) list += "<li>item " + std::to_string(i) + "</li>";
  view().showUtf8Page((list + "</ul></body></html>").c_str());
  pumpPending();
  // The pen goes from 200 up to 100 in ten moves of 10 pixels, so the page scrolls by 100. All
  // strokes are queued before the pump, which leaves no pause to be taken for a hold.
  queuePen(PenAction::Down, screen({60, 200}));
  for (int y = 190; y >= 100; y -= 10) queuePen(PenAction::Move, screen({60, y}));
  queuePen(PenAction::Up, screen({60, 100}));
  pumpPending();
  EXPECT_EQ(hv::scrollPosition(view().viewer()), 100);
  for (const OwnerMessage& m : ownerMessages()) EXPECT_NE(m.msg, UM_LINK_COMMAND);
}

// More sentences grow the page on show: the reader stays where they were.
// Any other page from the network starts at its top.
TEST_F(HtmlViewHost, AGrownPageKeepsTheReadersPlaceANewPageStartsAtTheTop) {
  auto list = [](int items) {
    std::string page = "<html><body><ol>";
    for (int i = 0; i < items; ++i) page += "<li>sentence " + std::to_string(i) + "</li>";
    return page + "</ol></body></html>";
  };
  view().showUtf8Page(list(60).c_str());
  hv::scrollTo(view().viewer(), 150);
  // Shows that 60 items are long enough to scroll to 150; on a shorter page the position would be
  // clamped and the later comparison would mean little.
  ASSERT_EQ(hv::scrollPosition(view().viewer()), 150);
  ASSERT_TRUE(postMessageWith(view().container(), UM_PAGE_READY, list(80), PAGE_GROWN));
  pumpPending();
  EXPECT_NE(shown().find("sentence 79"), std::string::npos);
  EXPECT_EQ(hv::scrollPosition(view().viewer()), 150);
  ASSERT_EQ(ownerMessages().size(), 1u);
  EXPECT_EQ(ownerMessages()[0].msg, UM_PAGE_SHOWN);

  // Without PAGE_GROWN the same message counts as a new page and the position goes back to 0.
  ASSERT_TRUE(postMessageWith(view().container(), UM_PAGE_READY, list(70)));
  pumpPending();
  EXPECT_EQ(hv::scrollPosition(view().viewer()), 0);
}

TEST_F(HtmlViewHost, AViewMadeEmptyAndLaidOutLaterShowsItsPage) {
  // A second view under the same owner, created with an empty rectangle and its own id. It must
  // take a page before it has any size and show another once laid out.
  HtmlView late;
  ASSERT_NE(late.create(page.owner, {}, 7), kNoWindow);
  late.showUtf8Page("<html><body>早 early</body></html>");
  late.layout({0, 0, 200, 100}, true);
  late.showUtf8Page("<html><body>晚 late</body></html>");
  EXPECT_GT(late.layoutHeight(), 0);
  // A width of 200 less the two-pixel frame on both sides leaves 196.
  EXPECT_LE(late.layoutWidth(), 196);
}

// Sets up the window system by hand instead of using the fixture, because the fixture's boot would
// supply the classes that must be absent here. Each later call has to cope with a view that has no
// windows.
TEST(HtmlViewWithoutViewer, CreationFailsAndShowingDoesNothing) {
  resetWindowSystem();
  useVirtualClock(true);
  ASSERT_TRUE(registerClass({"owner", ownerProc, 0, 0xFFFFFF}));
  CreateArgs a;
  a.className = "owner";
  a.style = WS_VISIBLE;
  a.rect = {0, 0, 100, 100};
  Hwnd owner = createWindow(a);
  HtmlView view;  // no "STATIC" class registered: no container, no viewer
  EXPECT_EQ(view.create(owner, {0, 0, 100, 100}, 5), kNoWindow);
  view.showUtf8Page("<html><body>x</body></html>");
  view.showUtf16Page(u"<html><body>x</body></html>");
  view.loadPageFile(u"/dev/null");
  view.layout({0, 0, 50, 50}, true);
  EXPECT_EQ(view.layoutHeight(), 0);
  EXPECT_EQ(view.holdMenuState().copy, false);
  // Drops the owner window and its class, so a later test in the same process starts without them.
  resetWindowSystem();
}

}  // namespace
