// Login on the store: the decision, the request, the results and the
// database changes when an account logs in, on a real SQLite file. The
// network worker is replaced by the recording sink; answers are fed in.
#include <fstream>
#include <iterator>

#include "WordbookFixture.h"
#include "wordbook/WordbookMessages.h"

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs each test on an opened, empty wordbook. The zone is a member, so TZ is already UTC when
// SetUp() opens the store, and the times written as text can be compared with fixed strings.
class WordbookLoginTest : public WordbookFixture {
protected:
  void SetUp() override {
    WordbookFixture::SetUp();
    ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  }
  // Types the credentials and answers the login with a session.
  void logIn(const std::u16string& name, const std::u16string& password, const char* session = "s") {
    // The decision has to come first, since it hands the store the credentials that the answer
    // then confirms. Both queues are emptied afterwards, so a test sees just what it causes
    // itself.
    store_->loginDecision(name, password);
    store_->onLoginReply(0, session);
    takeRequests();
    takeMessages();
  }
  // Reads the raw file rather than going through SQLite, so a search also covers bytes that no
  // query would return.
  std::string fileBytes() {
    std::ifstream in(dbPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ZoneGuard zone_{"UTC0"};
};

TEST_F(WordbookLoginTest, DecisionSendsTheLoginWithTheLowercasedNameAndDigest) {
  EXPECT_TRUE(store_->loginDecision(u"Alice@Mail.com", u"secret"));
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].slot, SLOT_ACCOUNT);
  // The comparison stops at the first line end, leaving the headers out. The name goes out in
  // lower case with its "@" unescaped, and the password as the MD5 of "secret" in hex.
  EXPECT_EQ(requests[0].text.substr(0, requests[0].text.find("\r\n")),
            "GET /services/userlogin?username=alice@mail.com&password=5eb65d433a752f20d1da4eb86c784c8a"
            "&type=1&product=search HTTP/1.1");
  EXPECT_EQ(store_->storedCredentials()->name, u"alice@mail.com");
}

TEST_F(WordbookLoginTest, ResultKindsPostTheirMessages) {
  struct Case { int kind; std::uint32_t msg; };
  // Kinds 1 to 3 are the failures readReply() can return. 9 is outside its range and must end as a
  // network failure, not as a login.
  const Case cases[] = {{1, UM_WB_USER_UNKNOWN}, {2, UM_WB_PASSWORD_WRONG}, {3, UM_WB_NETWORK_FAILED},
                        {9, UM_WB_NETWORK_FAILED}};
  store_->setCredentials(u"bob", u"pw");
  for (const auto& c : cases) {
    // A failed login carries no session, so the store has to accept a null pointer here.
    store_->onLoginReply(c.kind, nullptr);
    EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{c.msg, 0}})) << c.kind;
    EXPECT_TRUE(store_->sessionCookie().empty());
    EXPECT_EQ(store_->userId(), ANONYMOUS_USER);
  }
  EXPECT_TRUE(takeRequests().empty());
  // The session ends at the line feed: "abc123\nrest" is kept as "abc123", and that is also what
  // the Cookie header of the sync request carries.
  store_->onLoginReply(0, "abc123\nrest");
  EXPECT_EQ(store_->sessionCookie(), u"abc123");
  // The order counts as well as the content, since the vectors are compared element by element.
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 4},
                                                        {UM_WB_LOGGED_IN, 0},
                                                        {UM_WB_PROGRESS, 3},
                                                        {UM_WB_PROGRESS, 1}}));
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].slot, SLOT_WORDBOOK);
  EXPECT_NE(requests[0].text.find("Cookie: CRVS_SESS=abc123\r\n"), std::string::npos);
}

TEST_F(WordbookLoginTest, FirstLoginTakesOverTheAnonymousWords) {
  for (auto w : {u"one", u"two", u"dropped"}) ASSERT_EQ(store_->addWord(w, u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"dropped"), StoreResult::Ok);
  logIn(u"carol", u"pw");
  int id = store_->userId();
  EXPECT_GE(id, 1);
  EXPECT_EQ(rows("select userId from lastUser"), (Rows{{std::to_string(id)}}));
  // The query has no filter on userId, so it also shows that no row is left under the anonymous
  // user and that the removed word was not carried over.
  EXPECT_EQ(rows("select word, opType, userId from wordbook order by word"),
            (Rows{{"one", "31", std::to_string(id)}, {"two", "31", std::to_string(id)}}));
  EXPECT_EQ(rows("select svrtime, loctime from syncTime where userId=" + std::to_string(id)), (Rows{{"0", "0"}}));
  EXPECT_EQ(store_->countWords(), 2);
}

// Account a has three live words and one removed. Account b has its own "shared" (live) and
// "revived" (removed). After the switch b must hold three rows: its own two, with "revived" live
// again, and "onlya" copied from a. "removeda" must not arrive.
TEST_F(WordbookLoginTest, SwitchingAccountsMergesTheLiveWordsOfTheFormerOne) {
  logIn(u"a", u"pa");
  const std::string a = std::to_string(store_->userId());
  ASSERT_EQ(store_->addWord(u"shared", u"[a]", u"from a"), StoreResult::Ok);
  ASSERT_EQ(store_->addWord(u"revived", u"[a]", u"from a"), StoreResult::Ok);
  // Written by SQL rather than addWord() so that its modtime and opType are known values, which
  // the copy made for b can be checked against.
  exec("insert into wordbook values('onlya', '[x]', 'tx', '2020-01-01 00:00:00', '1600000000123', 88, " + a + ");");
  ASSERT_EQ(store_->addWord(u"removeda", u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"removeda"), StoreResult::Ok);
  // B exists already: it has "shared" live and "revived" removed.
  exec("insert into users values(NULL, 'b', '', '');");
  // The NULL key above lets SQLite choose the id, so it has to be read back.
  const std::string b = rows("select userId from users where user='b'")[0][0];
  // A server time of 77 is unlike the "0" of a new account, so finding it after the login shows
  // that b's own row was loaded.
  exec("insert into syncTime values('77', '88', " + b + ");");
  exec("insert into wordbook values('shared', '[b]', 'from b', '2021-01-01 00:00:00', '1', 88, " + b + ");");
  exec("insert into wordbook values('revived', '[b]', 'from b', '2021-01-01 00:00:00', '1', 43, " + b + ");");
  // Taken after the last change to a's words and compared at the end: the merge copies from the
  // former account and must leave its rows as they were.
  const Rows aRows = rows("select * from wordbook where userId=" + a + " order by word");

  logIn(u"b", u"pb");
  EXPECT_EQ(std::to_string(store_->userId()), b);
  EXPECT_EQ(store_->svrtime(), 77);
  EXPECT_EQ(rows("select userId from lastUser"), (Rows{{b}}));
  // The createTime of "onlya" comes from its modtime, not from the old row: 1600000000123 ms is
  // 2020-09-13 12:26:40 UTC, where a had 2020-01-01. Its opType goes from 88 to 31. For words b
  // already has, b's text and times stay; "revived" changes from 43 to 31 and "shared" keeps 88.
  EXPECT_EQ(rows("select word, phonetic, trans, createTime, modtime, opType from wordbook where userId=" + b +
                 " order by word"),
            (Rows{{"onlya", "[x]", "tx", "2020-09-13 12:26:40", "1600000000123", "31"},
                  {"revived", "[b]", "from b", "2021-01-01 00:00:00", "1", "31"},
                  {"shared", "[b]", "from b", "2021-01-01 00:00:00", "1", "88"}}));
  EXPECT_EQ(rows("select * from wordbook where userId=" + a + " order by word"), aRows);
}

TEST_F(WordbookLoginTest, SameCredentialsAgainReuseTheSession) {
  logIn(u"dave", u"pw", "sess");
  // False means that no login was needed. The name matches despite its case, so the session is
  // kept and the sync request goes out at once.
  EXPECT_FALSE(store_->loginDecision(u"DAVE", u"pw"));
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].slot, SLOT_WORDBOOK);
  EXPECT_TRUE(store_->loginDecision(u"dave", u"other"));  // another password logs in anew
  requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].slot, SLOT_ACCOUNT);
  // The old session is dropped as soon as the new login is sent, before any answer arrives.
  EXPECT_TRUE(store_->sessionCookie().empty());
}

TEST_F(WordbookLoginTest, CredentialsAreSealedOnDiskAndComeBackAfterARestart) {
  // The "ä" makes the UTF-8 and UTF-16 forms differ in more than width. The digest is taken over
  // the UTF-8 bytes, and the same form is searched for in the file.
  const std::u16string password = u"pässword-42";
  const std::string digest = platform::crypto::md5Hex(platform::text::toUtf8(password));
  logIn(u"erin", password);
  restart();
  EXPECT_EQ(store_->userId(), std::stoi(rows("select userId from lastUser")[0][0]));
  auto creds = store_->storedCredentials();
  ASSERT_TRUE(creds);
  EXPECT_EQ(creds->name, u"erin");
  EXPECT_EQ(creds->password, password);
  const std::string bytes = fileBytes();
  EXPECT_EQ(bytes.find(platform::text::toUtf8(password)), std::string::npos);
  EXPECT_EQ(bytes.find(digest), std::string::npos);
  // The name is stored in the clear. Finding it proves that the search reads the real content,
  // without which the two misses above would prove nothing.
  EXPECT_NE(bytes.find("erin"), std::string::npos);
  // The login after the restart sends the digest that was kept sealed.
  store_->startSync();
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].text.find("password=" + digest + "&"), std::string::npos);
}

TEST_F(WordbookLoginTest, PlainCredentialsAreReadAsTheyStandAndSealedAtTheNextLogin) {
  // Writes the account as a row with unsealed password and digest, behind the back of the open
  // store.
  exec("insert into users values(NULL, 'frank', 'plainpw', '" + platform::crypto::md5Hex("plainpw") + "');");
  // A start loads the account named in lastUser, so frank has to be entered there before the
  // restart.
  exec("update lastUser set userId=(select userId from users where user='frank');");
  restart();
  ASSERT_TRUE(store_->storedCredentials());
  EXPECT_EQ(store_->storedCredentials()->password, u"plainpw");
  store_->startSync();
  store_->onLoginReply(0, "s");
  auto stored = rows("select password, md5password from users where user='frank'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(platform::crypto::isProtected(stored[0][0]));
  EXPECT_TRUE(platform::crypto::isProtected(stored[0][1]));
  // Sealing rewrites the existing row; a second row for frank would give 2 here.
  EXPECT_EQ(rows("select count(*) from users"), (Rows{{"1"}}));
}

TEST_F(WordbookLoginTest, ClearCredentialsForgetsNameAndSessionButNotTheAccount) {
  logIn(u"gina", u"pw");
  int id = store_->userId();
  store_->clearCredentials();
  EXPECT_FALSE(store_->storedCredentials());
  EXPECT_TRUE(store_->sessionCookie().empty());
  // The words belong to the account id, which is why it outlasts the credentials.
  EXPECT_EQ(store_->userId(), id);
  store_->startSync();  // nothing to log in with: reported, nothing sent
  EXPECT_TRUE(takeRequests().empty());
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_USER_UNKNOWN, 0}}));
}

}  // namespace
}  // namespace lexora::test
