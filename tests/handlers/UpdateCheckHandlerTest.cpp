// The version check's answer against the program's version 1.0.0: which
// message the frame gets, and the download address kept for it.
#include "HandlersFixture.h"
#include "net/UpdateCheckHandler.h"

namespace lexora::test {
namespace {

// The version goes in unchanged, so the cases can pass blanks, signs and oversized numbers through
// to the handler.
std::string versionAnswer(const std::string& version, const std::string& url = "http://www.lexora.test/new.cab") {
  return "<dictversion><ppc><latestversion>" + version + "</latestversion><downloadurl>" + url +
         "</downloadurl></ppc></dictversion>";
}

class UpdateCheckTest : public HandlersTest {};

TEST_F(UpdateCheckTest, AnswersAgainstProgramVersion) {
  struct Case {
    const char* name;
    std::string body;
    int replies;     // UM_UPDATE_REPLY messages
    // Checked only when a reply is expected; the 0 in the rows without a reply means nothing.
    int wParam;      // 0 newer, 1 not newer
    // Independent of the reply: "1.0" sends no message yet its address is kept, while an empty
    // body is reported as not newer and keeps none.
    bool keepsUrl;   // the address of this answer is kept
  } cases[] = {
      {"newer build", versionAnswer("1.0.1"), 1, 0, true},
      {"same version", versionAnswer("1.0.0"), 1, 1, true},
      {"older", versionAnswer("0.9.9"), 1, 1, true},
      {"two numbers only", versionAnswer("1.0"), 0, 0, true},
      {"empty body", "", 1, 1, false},
      {"newer major, blanks before numbers", versionAnswer(" 2. 0. 0"), 1, 0, true},
      {"signed minor is older", versionAnswer("1.-1.9"), 1, 1, true},
      {"huge number saturates, still newer", versionAnswer("1.99999999999.0"), 1, 0, true},
      {"no download address", "<dictversion><ppc><latestversion>9.0.0</latestversion></ppc></dictversion>", 0, 0,
       false},
      {"other root", "<version><ppc><latestversion>9.0.0</latestversion><downloadurl>x</downloadurl></ppc></version>",
       0, 0, false},
      {"not xml", "<<<", 0, 0, false},
  };
  for (const Case& c : cases) {
    // The fixture gathers messages across cases, so without this the count below would include
    // those of earlier rows.
    clearReceived();
    const platform::Hwnd frame = makeWindow();
    UpdateCheckHandler handler;
    handler.setReportWindow(frame);
    deliver(handler, httpAnswer(c.body));
    platform::pumpPending();
    const auto replies = received(UM_UPDATE_REPLY);
    // Stops the test on a wrong count, which also protects the access to the first reply below.
    ASSERT_EQ(static_cast<int>(replies.size()), c.replies) << c.name;
    if (c.replies) {
      EXPECT_EQ(replies[0].wParam, static_cast<platform::WParam>(c.wParam)) << c.name;
      EXPECT_EQ(replies[0].window, frame) << c.name;
    }
    EXPECT_EQ(!handler.downloadUrl().empty(), c.keepsUrl) << c.name;
  }
}

TEST_F(UpdateCheckTest, AddressReplacesTheEarlierOneAndFailureSaysNothing) {
  const platform::Hwnd frame = makeWindow();
  // With program version 2.5.0, 2.5.1 is newer and gives 0. 2.4.9 gives 1, because its minor
  // number 4 is below 5 and the final 9 no longer matters.
  UpdateCheckHandler handler({2, 5, 0});
  handler.setReportWindow(frame);
  deliver(handler, httpAnswer(versionAnswer("2.5.1", "http://a.test/1.cab")));
  deliver(handler, httpAnswer(versionAnswer("2.4.9", "http://a.test/2.cab")));
  // The error comes after two good answers, so a third message or a lost address would show in the
  // checks below.
  handler.onError();
  platform::pumpPending();
  const auto replies = received(UM_UPDATE_REPLY);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].wParam, 0u);
  EXPECT_EQ(replies[1].wParam, 1u);
  // The latest answer's address wins even though its version is the older one.
  EXPECT_EQ(handler.downloadUrl(), "http://a.test/2.cab");
}

}  // namespace
}  // namespace lexora::test
