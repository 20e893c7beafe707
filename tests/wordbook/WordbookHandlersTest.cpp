// The login and sync answer handlers, fed raw HTTP answers as the network
// worker would feed them, calling back into a real store.
#include "WordbookFixture.h"
#include "wordbook/LoginReplyHandler.h"
#include "wordbook/WordbookMessages.h"

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Feeds one whole answer with a length header, then completes it.
void answer(ResponseHandler& handler, const std::string& body) {
  // The tests put several answers through one handler object, so each answer starts from a reset
  // and owes nothing to the one before.
  handler.reset();
  // The length counts bytes of the UTF-8 body. An empty body gives "Content-Length: 0", which
  // still has to count as a complete answer.
  std::string bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_EQ(handler.onData(bytes.data(), static_cast<int>(bytes.size())), ResponseHandler::DataResult::Taken);
  ASSERT_TRUE(handler.complete());
  handler.onComplete();
}

// The cases fix an order of precedence: a cookie wins even when error text follows it, "User not
// exist" wins over "Password error", and anything else, an empty body included, is kind 3. The
// session value ends at the line feed or at the end of the body.
TEST(LoginReplyRead, KindsAndSessionValue) {
  struct Case { std::string body; int kind; std::string session; };
  const Case cases[] = {
      {"ok\ncookie=abc\nmore lines\n", 0, "abc"},
      {"cookie=tail-without-newline", 0, "tail-without-newline"},
      {"cookie=x\nUser not exist", 0, "x"},
      {"User not exist Password error", 1, ""},
      {"Password error", 2, ""},
      {"<html>gateway</html>", 3, ""},
      {"", 3, ""},
  };
  for (const auto& c : cases) {
    std::string session;
    EXPECT_EQ(LoginReplyHandler::readReply(c.body, session), c.kind) << c.body;
    EXPECT_EQ(session, c.session) << c.body;
  }
}

class WordbookHandlersTest : public WordbookFixture {
protected:
  void SetUp() override {
    WordbookFixture::SetUp();
    ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  }
  // Empties the request queue and returns the handler of its single entry. It uses EXPECT and a
  // null return because ASSERT needs a void function; callers check for null before they use the
  // pointer.
  ResponseHandler* sent(ServerSlot slot) {
    auto requests = takeRequests();
    EXPECT_EQ(requests.size(), 1u);
    if (requests.size() != 1u) return nullptr;
    EXPECT_EQ(requests[0].slot, slot);
    return requests[0].handler;
  }
  ZoneGuard zone_{"UTC0"};
};

TEST_F(WordbookHandlersTest, LoginAnswersDriveTheStore) {
  store_->loginDecision(u"henry", u"pw");
  ResponseHandler* login = sent(SLOT_ACCOUNT);
  ASSERT_NE(login, nullptr);
  struct Case { std::string body; std::uint32_t msg; };
  const Case failures[] = {{"User not exist", UM_WB_USER_UNKNOWN}, {"Password error", UM_WB_PASSWORD_WRONG},
                           {"Service down", UM_WB_NETWORK_FAILED}};
  // One handler takes all three failures in turn. takeMessages() empties the list, so each
  // comparison sees the message of its own answer alone.
  for (const auto& c : failures) {
    answer(*login, c.body);
    EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{c.msg, 0}})) << c.body;
  }
  login->onError();
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_NETWORK_FAILED, 0}}));

  answer(*login, "result=ok\ncookie=S3\n");
  EXPECT_EQ(store_->sessionCookie(), u"S3");
  EXPECT_GE(store_->userId(), 1);
  // No call asks for this request: the successful login queues the synchronisation by itself, with
  // a handler of its own.
  ResponseHandler* sync = sent(SLOT_WORDBOOK);
  ASSERT_NE(sync, nullptr);
  EXPECT_NE(sync, login);
}

TEST_F(WordbookHandlersTest, SyncAnswersDriveTheStore) {
  // Logging in directly on the store is enough to get a sync handler; the messages of that login
  // are dropped below.
  store_->onLoginReply(0, "S");
  ResponseHandler* sync = sent(SLOT_WORDBOOK);
  ASSERT_NE(sync, nullptr);
  takeMessages();
  answer(*sync, "<r><servertimestamp>1700000001000</servertimestamp><alterlist><alter type=\"add\">"
                "<word>w</word><modifytime>1600000000</modifytime></alter></alterlist></r>");
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 2}, {UM_WB_SYNC_DONE, 0}}));
  EXPECT_EQ(store_->svrtime(), 1700000001000);
  EXPECT_TRUE(store_->containsWord(u"w"));

  // An unclosed document and an empty body both count as a failed sync, while a transport error is
  // reported as a network failure. The word stored by the good answer must outlast all three.
  answer(*sync, "<r><alterlist>");
  answer(*sync, "");
  sync->onError();
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_SYNC_FAILED, 0}, {UM_WB_SYNC_FAILED, 0},
                                                        {UM_WB_NETWORK_FAILED, 0}}));
  EXPECT_EQ(rows("select count(*) from wordbook"), (Rows{{"1"}}));
}

}  // namespace
}  // namespace lexora::test
