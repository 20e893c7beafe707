// The page update's three answers fed straight to the handler (the
// download requests themselves go through the worker in the server test):
// counters, the start page file, the logo, and the names a server may pick.
#include <filesystem>
#include <fstream>

#include "HandlersFixture.h"
#include "dictionary/PageUpdateHandler.h"
#include "platform/text.h"

namespace lexora::test {
namespace {

// The order of the addresses carries their meaning: the first is the start page, the second the
// logo. An empty list gives an announcement with a version and nothing to fetch.
std::string announcement(const std::string& version, const std::vector<std::string>& urls) {
  std::string body = "<info><version>" + version + "</version>";
  for (const std::string& url : urls) body += "<url>" + url + "</url>";
  return body + "</info>";
}

// Every counter of the record at 5 (spare and totals included).
UsageStats::Image countersAtFive() {
  UsageStats::Image image{};
  // Fourteen four-byte counters fill offsets 0 to 52. Setting the lowest byte of each, which comes
  // first, makes it read as 5.
  for (std::size_t offset = 0; offset < 56; offset += 4) image[offset] = 5;
  return image;
}

// The handler is built from the configuration and statistics, so they are declared before it. It
// also remembers how far its update has come, which is why tests that run several updates make a
// new one for each.
class PageUpdateTest : public HandlersTest {
protected:
  ConfigRecord config_;
  UsageStats stats_;
  PageUpdateHandler handler_{config_, stats_};
};

TEST_F(PageUpdateTest, NamesAServerMayChoose) {
  // The three answers are independent. A name can be plain and still be refused because it belongs
  // to a program file, or, for a logo, to a program picture.
  struct Case {
    const char* url;
    const char16_t* name;
    bool plain;
    bool programFile;
    bool picture;
  } cases[] = {
      {"http://portal.test/portal/index3.htm", u"index3.htm", true, false, false},
      {"http://portal.test/portal/", u"", false, false, false},
      {"http://portal.test/portal/.", u".", false, false, false},
      {"http://portal.test/portal/..", u"..", false, false, false},
      {"http://portal.test/..\\..\\etc\\passwd", u"..\\..\\etc\\passwd", false, false, false},
      {"http://portal.test/C:start.htm", u"C:start.htm", false, false, false},
      {"http://portal.test/a\tb.htm", u"a\tb.htm", false, false, false},
      {"http://portal.test/a\x7f.htm", u"a\x7f.htm", false, false, false},
      {"index.htm", u"index.htm", true, false, false},
      {"http://portal.test/...htm", u"...htm", true, false, false},
      {"http://portal.test/起始页.htm", u"起始页.htm", true, false, false},
      {"http://portal.test/LXDICT.LXD", u"LXDICT.LXD", true, true, false},
      {"http://portal.test/config", u"config", true, true, false},
      {"http://portal.test/template.htm", u"template.htm", true, true, false},
      {"http://portal.test/abcdefghijklmnopqrstuvwxyz0123456789.htm", u"abcdefghijklmnopqrstuvwxyz01234", true, false, false},
      // What start-up clears away as a save cut short.
      {"http://portal.test/config.tmp12-3", u"config.tmp12-3", true, true, false},
      {"http://portal.test/hist.txt.tmp1-0", u"hist.txt.tmp1-0", true, true, false},
      {"http://portal.test/config.tmp12-3.htm", u"config.tmp12-3.htm", true, false, false},
      // The program's own pictures beside the logo.
      {"http://portal.test/okicon.png", u"okicon.png", true, false, true},
      {"http://portal.test/AUDIO.GIF", u"AUDIO.GIF", true, false, true},
      {"http://portal.test/titleiconsmall.gif", u"titleiconsmall.gif", true, false, true},
      {"http://portal.test/dl7.png", u"dl7.png", true, false, true},
      {"http://portal.test/fonts", u"fonts", true, true, true},
      {"http://portal.test/logo.jpg", u"logo.jpg", true, false, false},
      {"http://portal.test/okicon2.png", u"okicon2.png", true, false, false},
  };
  for (const Case& c : cases) {
    // The name is what follows the last "/", or the whole text without one, cut to 31 characters:
    // the 40 characters of the alphabet name end at "01234". Backslashes and colons stay in it, so
    // isPlainFileName can see and refuse them. Upper-case LXDICT.LXD and AUDIO.GIF match too, so
    // the comparison ignores case.
    const std::u16string name = PageUpdateHandler::fileNameOf(c.url);
    EXPECT_EQ(name, c.name) << c.url;
    EXPECT_EQ(PageUpdateHandler::isPlainFileName(name), c.plain) << c.url;
    EXPECT_EQ(PageUpdateHandler::isProgramFileName(name), c.programFile) << c.url;
    EXPECT_EQ(PageUpdateHandler::isProgramPictureName(name), c.picture) << c.url;
  }
}

// Every picture the build draws for "img\" is one of the program's own,
// except the logo, which the update is there to replace.
TEST_F(PageUpdateTest, EveryPictureOfTheBuildIsTheProgramsOwn) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LEXORA_BINARY_DIR "/assets/img")) {
    const std::u16string name = platform::text::toUtf16(entry.path().filename().string());
    EXPECT_EQ(PageUpdateHandler::isProgramPictureName(name), name != u"logo.jpg") << entry.path();
    ++pictures;
  }
  // With an empty folder the loop would check nothing and pass, so a minimum number of pictures is
  // required.
  EXPECT_GT(pictures, 40) << "the build's pictures are missing";
}

TEST_F(PageUpdateTest, NewerPageIsInstalledOnlyOnceItsFileIsWritten) {
  config_.setPageVersion(u"1");
  deliver(handler_, httpAnswer(announcement("3", {"http://p.test/portal/index3.htm", "http://p.test/portal/logo3.png"})));
  // step() tells which answer was handled last: 0 for the announcement, 1 for the start page, 2
  // for the logo, and -1 once the update has ended early.
  EXPECT_EQ(handler_.step(), 0);
  EXPECT_EQ(config_.pageVersionText(), u"1") << "nothing is installed before the start page arrives";
  EXPECT_EQ(config_.startPageNameText(), u"index.htm");

  deliver(handler_, httpAnswer("<html><body>起始页</body></html>"));
  EXPECT_EQ(handler_.step(), 1);
  const std::u16string page = u"<html><body>起始页</body></html>";
  // UTF-8 from the server becomes UTF-16 in the file, low byte first after the byte order mark: 起,
  // U+8D77, is stored as 77 8D. Two zero bytes close the text.
  std::string expected = "\xFF\xFE";
  for (char16_t unit : page) expected += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  expected.append(2, '\0');
  EXPECT_EQ(readProgramFile("index3.htm"), expected);
  EXPECT_EQ(config_.pageVersionText(), u"3");
  EXPECT_EQ(config_.startPageNameText(), u"index3.htm");
  EXPECT_EQ(config_.logoNameText(), u"logo.jpg") << "the logo name waits for the logo";

  // The length is given because the picture holds a zero byte, at which a plain literal would end.
  // All six bytes must reach the file.
  deliver(handler_, httpAnswer(std::string("\x89PNG\0\x01", 6)));
  EXPECT_EQ(handler_.step(), 2);
  EXPECT_EQ(readProgramFile("img/logo3.png"), std::string("\x89PNG\0\x01", 6));
  EXPECT_EQ(config_.logoNameText(), u"logo3.png");
}

TEST_F(PageUpdateTest, FailedStartPageDownloadKeepsTheOldPage) {
  // Two ways to fail: an error status with a body, and a good status without one. Neither may
  // leave a file or a new version behind.
  for (const std::string& failed : {httpAnswer("<html>Not Found</html>", "404 Not Found"), httpAnswer("")}) {
    PageUpdateHandler handler(config_, stats_);
    config_.setPageVersion(u"1");
    deliver(handler, httpAnswer(announcement("3", {"http://p.test/portal/index3.htm", "http://p.test/logo3.png"})));
    deliver(handler, failed);
    // The step moves on with the answer, whether or not the page could be used.
    EXPECT_EQ(handler.step(), 1);
    EXPECT_FALSE(programFileExists("index3.htm"));
    EXPECT_EQ(config_.pageVersionText(), u"1") << "the next day's update tries again";
    EXPECT_EQ(config_.startPageNameText(), u"index.htm");
  }
}

TEST_F(PageUpdateTest, SameOrOlderVersionEndsTheUpdate) {
  // The installed version is 1, so equal, lower and negative numbers are not newer, and text that
  // is no number counts as not newer either.
  for (const char* version : {"1", "0", "-4", "x"}) {
    config_.setPageVersion(u"1");
    PageUpdateHandler handler(config_, stats_);
    deliver(handler, httpAnswer(announcement(version, {"http://p.test/index9.htm"})));
    EXPECT_EQ(handler.step(), -1) << version;
    deliver(handler, httpAnswer("<html></html>"));  // not a start page: the update ended
    EXPECT_FALSE(programFileExists("index9.htm")) << version;
    EXPECT_EQ(config_.pageVersionText(), u"1") << version;
  }
}

TEST_F(PageUpdateTest, HostileNamesAreNeverStoredOrWritten) {
  const char* hostile[] = {"http://p.test/..", "http://p.test/a\\..\\..\\x.htm", "http://p.test/c:x.htm",
                           "http://p.test/"};
  for (const char* url : hostile) {
    // As the start page name (and the program's own files too).
    for (const char* startUrl : {url, "http://p.test/lxdict.lxd"}) {
      // A fresh record has version 1, index.htm and logo.jpg, the values that must survive a
      // refused name.
      config_ = ConfigRecord();
      PageUpdateHandler handler(config_, stats_);
      deliver(handler, httpAnswer(announcement("7", {startUrl})));
      deliver(handler, httpAnswer("<html>evil</html>"));
      EXPECT_EQ(config_.startPageNameText(), u"index.htm") << startUrl;
      EXPECT_EQ(config_.pageVersionText(), u"1") << startUrl;
    }
    // As the logo name after a good start page.
    config_ = ConfigRecord();
    PageUpdateHandler handler(config_, stats_);
    deliver(handler, httpAnswer(announcement("7", {"http://p.test/good.htm", url})));
    deliver(handler, httpAnswer("<html>good</html>"));
    deliver(handler, httpAnswer("evil logo"));
    // The start page was already installed when the logo was refused, so version 7 stays and only
    // the logo name keeps its old value.
    EXPECT_EQ(config_.pageVersionText(), u"7") << url;
    EXPECT_EQ(config_.logoNameText(), u"logo.jpg") << url;
  }
  EXPECT_FALSE(programFileExists("lxdict.lxd"));
  // This is where a\..\..\x.htm would land if its backslashes were taken as folder separators.
  EXPECT_FALSE(std::filesystem::exists(folder() + "../x.htm"));
  // A default-made iterator marks the end, so equality means an empty folder. The folder itself
  // must exist, or the first iterator throws.
  EXPECT_EQ(std::filesystem::directory_iterator(folder() + "img"), std::filesystem::directory_iterator())
      << "no logo written";
}

// A logo under the name of one of the program's pictures would replace
// that picture: it is refused like a hostile name, and the picture stays.
TEST_F(PageUpdateTest, ALogoNeverReplacesTheProgramsOwnPictures) {
  std::filesystem::create_directories(folder() + "img/fonts");
  for (const char* name : {"okicon.png", "audio.gif", "AUDIO.GIF", "fonts"}) {
    SCOPED_TRACE(name);
    // "fonts" is already a folder, and AUDIO.GIF is there to test the comparison without case, so
    // neither gets a file of its own.
    if (std::string(name) != "fonts" && std::string(name) != "AUDIO.GIF")
      std::ofstream(folder() + "img/" + name) << "the program's own";
    config_ = ConfigRecord();
    PageUpdateHandler handler(config_, stats_);
    deliver(handler, httpAnswer(announcement("7", {"http://p.test/good.htm", std::string("http://p.test/") + name})));
    deliver(handler, httpAnswer("<html>good</html>"));
    EXPECT_EQ(config_.pageVersionText(), u"7") << "the start page is installed all the same";
    // Delivered although no logo is expected any more; the bytes must go nowhere.
    deliver(handler, httpAnswer("\x89PNG another picture"));
    EXPECT_EQ(config_.logoNameText(), u"logo.jpg");
  }
  EXPECT_EQ(readProgramFile("img/okicon.png"), "the program's own");
  EXPECT_EQ(readProgramFile("img/audio.gif"), "the program's own");
  EXPECT_TRUE(std::filesystem::is_directory(folder() + "img/fonts"));
}

TEST_F(PageUpdateTest, EveryAnswerResetsTheReportedCounters) {
  // Text that is no XML, an empty body, a version that is not newer, and a newer one without
  // addresses: the counters went out with the request, so whatever the answer says, they start
  // again.
  for (const std::string& body : {std::string("not xml at all"), std::string(), announcement("1", {}),
                                  announcement("9", {})}) {
    // Filled again for each body, because the previous round left the counters at zero.
    const auto image = countersAtFive();
    stats_.decode(image.data(), image.size());
    PageUpdateHandler handler(config_, stats_);
    deliver(handler, httpAnswer(body));
    const UsageStats::Snapshot s = stats_.snapshot();
    // Eight counters at 5 would add up to 40 if none were reset.
    EXPECT_EQ(s.appLaunch + s.userInput + s.indexDisplay + s.networkQueryTotal + s.networkQueryForced + s.suggest +
                  s.voice + s.translate,
              0)
        << body;
    EXPECT_EQ(s.spare, 5) << body;
    // Two traffic counters and three totals are left alone: 2 times 5 is 10, and 3 times 5 is 15.
    EXPECT_EQ(s.trafficThisMonth + s.trafficTotal, 10u) << body;
    EXPECT_EQ(s.localLookupsTotal + s.translationsTotal + s.networkQueriesTotal, 15) << body;
  }
}

}  // namespace
}  // namespace lexora::test
