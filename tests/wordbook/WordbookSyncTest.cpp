// The action list, the sync request and the application of answers, on a
// real SQLite file. The network worker is replaced by the recording sink:
// these tests look at the request text and feed answers in directly.
#include "WordbookFixture.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookTime.h"

namespace lexora::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Everything that precedes the first timestamp in an action list. Lists are compared as whole
// strings, so a change of spacing or order in the builder shows up here.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><actionlist><type>words</type>";

// Checks both halves of an exchange without a server: what buildActionList and startSync produce
// from the rows, and what onSyncReply does to rows, times and posted messages. The halves are
// linked, since building a list also fixes which removals a later good answer may purge. Many
// tests therefore call buildActionList just for that effect, and take the recorded messages
// beforehand so that the next check sees only new ones.
class WordbookSyncTest : public WordbookFixture {
protected:
  void SetUp() override {
    WordbookFixture::SetUp();
    ASSERT_EQ(store_->openStore(), StoreResult::Ok);
  }
  // Parses and applies one answer as the sync handler does.
  void apply(const std::string& xml) {
    // Status 0 means the answer was parsed, 4 that it was unreadable. The store is called in both
    // cases, because it is the store that posts the failure message.
    SyncReply reply;
    bool ok = parseSyncReply(xml, reply);
    store_->onSyncReply(ok ? 0 : 4, reply.servertimestamp, reply.alters);
  }
  // The modifytime is in seconds, whereas the servertimestamp made by reply is in milliseconds.
  // The phonetic is always [p], so a row from the server can be told from a local one.
  static std::string add(const std::string& word, const std::string& modifytime, const std::string& trans = "t") {
    return "<alter type=\"add\"><word><![CDATA[" + word + "]]></word><phonetic>[p]</phonetic><trans><![CDATA[" +
           trans + "]]></trans><modifytime>" + modifytime + "</modifytime></alter>";
  }
  static std::string reply(const std::string& alters, const std::string& stamp = "1700000500000") {
    return "<response><servertimestamp>" + stamp + "</servertimestamp><alterlist>" + alters +
           "</alterlist></response>";
  }
  ZoneGuard zone_{"UTC0"};
};

TEST_F(WordbookSyncTest, NeverSynchronisedWithNothingPendingSendsOneRefresh) {
  EXPECT_EQ(store_->buildActionList(),
            kHead + "<localtimestamp>0</localtimestamp><action type=\"refresh\"><localtimestamp>0"
                    "</localtimestamp></action></actionlist>");
}

// Rows with opType 31 become add actions and rows with 43 become remove actions; 88 marks a row
// that agrees with the server, so "kept" is not sent. Times go out in seconds: modtime
// 1700000000000 is sent as 1700000000, while the short value 123 goes out unchanged. The last
// server stamp, 42, is repeated in the head and in each action.
TEST_F(WordbookSyncTest, PendingRowsBecomeAddAndRemoveActions) {
  ASSERT_EQ(store_->addWord(u"o'clock", u"[ə'klɒk]", u"adv. 点钟"), StoreResult::Ok);  // modtime 1700000000000
  ASSERT_EQ(store_->addWord(u"gone", u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"gone"), StoreResult::Ok);
  exec("insert into wordbook values('old', '', '', '2020-01-01 00:00:00', '123', 31, -1);");
  exec("insert into wordbook values('kept', '', '', '2020-01-01 00:00:00', '1', 88, -1);");
  store_->onSyncReply(0, 42, {});  // purges nothing (no removal was carried), sets T
  const std::string t = "<localtimestamp>42</localtimestamp>";
  EXPECT_EQ(store_->buildActionList(),
            kHead + t + "<action type=\"add\">" + t +
                "<word><![CDATA[o'clock]]></word><phonetic><![CDATA[[ə'klɒk]]]></phonetic><trans><![CDATA[adv. 点钟]]>"
                "</trans><tags><![CDATA[]]></tags><modifytime>1700000000</modifytime><flag>1</flag></action>"
                "<action type=\"remove\">" + t + "<word><![CDATA[gone]]></word></action>"
                "<action type=\"add\">" + t +
                "<word><![CDATA[old]]></word><phonetic><![CDATA[]]></phonetic><trans><![CDATA[]]></trans><tags>"
                "<![CDATA[]]></tags><modifytime>123</modifytime><flag>1</flag></action></actionlist>");
}

TEST_F(WordbookSyncTest, RequestCarriesCookieAndLengthInBytes) {
  // The session text is cut at the line break. If the rest went into the Cookie header, it would
  // start a header line of its own.
  store_->onLoginReply(0, "sess42\r\nmore");
  ASSERT_EQ(store_->addWord(u"词", u"", u"中文释义"), StoreResult::Ok);
  takeRequests();
  takeMessages();
  store_->startSync();
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].slot, SLOT_WORDBOOK);
  const std::string& text = requests[0].text;
  EXPECT_NE(text.find("\r\nCookie: CRVS_SESS=sess42\r\n\r\ndata=<?xml"), std::string::npos);
  // The body starts after the blank line, 4 characters on, and Content-Length must match its size
  // in UTF-8. Each of the Chinese characters takes three bytes but only one UTF-16 unit, so
  // counting characters would announce too short a body.
  std::string body = text.substr(text.find("\r\n\r\n") + 4);
  EXPECT_NE(text.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
  EXPECT_GT(body.size(), platform::text::toUtf16(body).size());  // bytes, not characters
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 3}, {UM_WB_PROGRESS, 1}}));
}

// In this answer the add of "both" stands before its remove, yet the row survives because all
// removes are applied first. "back" has a local row marked removed, which the server's row
// replaces with opType 88. Alters of an unknown kind, or with no attribute, create nothing, and a
// missing trans is stored as empty text.
TEST_F(WordbookSyncTest, DeletionsRunBeforeInsertionsAndServerRowsReplaceLocalOnes) {
  ASSERT_EQ(store_->addWord(u"back", u"[b]", u"local"), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"back"), StoreResult::Ok);
  ASSERT_EQ(store_->addWord(u"gone", u"", u""), StoreResult::Ok);
  store_->buildActionList();
  takeMessages();
  apply(reply(add("both", "1600000000") + "<alter type=\"remove\"><word>both</word></alter>" +
              add("back", "1600000060", "server") + "<alter type=\"remove\"><word>gone</word></alter>" +
              "<alter type=\"rename\"><word>x</word></alter><alter><word>y</word></alter>" +
              "<alter type=\"add\"><word>bare</word><phonetic></phonetic><modifytime>0</modifytime></alter>"));
  EXPECT_EQ(rows("select word, phonetic, trans, createTime, modtime, opType from wordbook order by word"),
            (Rows{{"back", "[p]", "server", "2020-09-13 12:27:40", "1600000060", "88"},
                  {"bare", "", "", "1970-01-01 00:00:00", "0", "88"},
                  {"both", "[p]", "t", "2020-09-13 12:26:40", "1600000000", "88"}}));
  // The two times differ in unit: svrtime keeps the server's milliseconds, loctime the handset's
  // seconds.
  EXPECT_EQ(rows("select svrtime, loctime from syncTime where userId=-1"), (Rows{{"1700000500000", "1700000000"}}));
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 2}, {UM_WB_SYNC_DONE, 0}}));
}

// A repeated word in one answer must not leave two rows; the second add replaces the first.
TEST_F(WordbookSyncTest, WordAddedTwiceKeepsTheLaterRowOnly) {
  apply(reply(add("twice", "1600000000", "first") + add("twice", "1600000001", "second")));
  EXPECT_EQ(rows("select trans from wordbook"), (Rows{{"second"}}));
}

TEST_F(WordbookSyncTest, FlaggedRemoveKeepsTheWordAndAsksForAnotherExchange) {
  // Gives the store a session, so that the startSync below sends a sync request.
  store_->onLoginReply(0, "cookie");
  apply(reply(add("keep", "1600000000") + add("other", "1600000000")));
  takeRequests();
  takeMessages();
  // A remove whose second attribute is "true" does not delete the word. It ends the exchange with
  // UM_WB_SYNC_AGAIN in place of UM_WB_SYNC_DONE.
  apply(reply("<alter type=\"remove\" flag=\"true\"><word>keep</word></alter>"));
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 2}, {UM_WB_SYNC_AGAIN, 0}}));
  EXPECT_TRUE(store_->containsWord(u"keep"));
  store_->startSync();  // the frame's answer to UM_WB_SYNC_AGAIN
  auto requests = takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The word that was kept is not turned into a pending add: the follow-up request holds just a
  // refresh.
  EXPECT_NE(requests[0].text.find("<action type=\"refresh\">"), std::string::npos);
  EXPECT_EQ(requests[0].text.find("type=\"add\""), std::string::npos);
  // Only the exact value "true" of the second attribute is a flag.
  apply(reply("<alter type=\"remove\" flag=\"TRUE\"><word>other</word></alter>"));
  EXPECT_FALSE(store_->containsWord(u"other"));
}

// "late" is removed after the list was built, so the server has not heard of it when the answer
// arrives. Purging every row marked 43 at that point would lose the removal. It must stay, go out
// in the next list with the new server stamp, and be purged by the answer to that one.
TEST_F(WordbookSyncTest, OnlyTheRemovalsTheExchangeCarriedArePurged) {
  for (auto w : {u"sent", u"late"}) ASSERT_EQ(store_->addWord(w, u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"sent"), StoreResult::Ok);
  store_->buildActionList();
  ASSERT_EQ(store_->removeWord(u"late"), StoreResult::Ok);  // while the request is in flight
  apply(reply(""));
  EXPECT_EQ(rows("select word, opType from wordbook"), (Rows{{"late", "43"}}));
  EXPECT_NE(store_->buildActionList().find("<action type=\"remove\"><localtimestamp>1700000500000</localtimestamp>"
                                           "<word><![CDATA[late]]></word>"),
            std::string::npos);
  apply(reply(""));
  EXPECT_TRUE(rows("select * from wordbook where opType=43").empty());
}

// The answer is applied as one transaction. The trigger aborts the second insert, and with it go
// the row "fine", the purge of "mine" and the new times. The times in memory must stay at 0 too;
// otherwise the next request would claim a state the table doesn't have.
TEST_F(WordbookSyncTest, FailedApplyKeepsTimesAndRowsAsTheyWere) {
  ASSERT_EQ(store_->addWord(u"mine", u"", u""), StoreResult::Ok);
  ASSERT_EQ(store_->removeWord(u"mine"), StoreResult::Ok);
  store_->buildActionList();
  exec("create trigger boom before insert on wordbook when new.word='boom' begin select raise(abort, 'no'); end;");
  takeMessages();
  apply(reply(add("fine", "1600000000") + add("boom", "1600000000")));
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_PROGRESS, 2}, {UM_WB_SYNC_FAILED, 0}}));
  EXPECT_EQ(store_->svrtime(), 0);
  EXPECT_EQ(store_->loctime(), 0u);
  EXPECT_EQ(rows("select svrtime, loctime from syncTime"), (Rows{{"0", "0"}}));
  EXPECT_EQ(rows("select word, opType from wordbook"), (Rows{{"mine", "43"}}));
}

TEST_F(WordbookSyncTest, UnreadableOrMissingAnswersChangeNothing) {
  ASSERT_EQ(store_->addWord(u"mine", u"", u""), StoreResult::Ok);
  takeMessages();
  // An empty body, one that is cut off, plain text and a run of open brackets. The second holds a
  // readable timestamp of 5, which must still not be taken over. None of them gets as far as the
  // UM_WB_PROGRESS message that a parsed answer posts.
  const std::string bad[] = {"", "<response><servertimestamp>5</servertimestamp>", "not xml at all <",
                             std::string(100, '<') + "a>"};
  for (const auto& body : bad) apply(body);
  // Status 3 is reported as UM_WB_NETWORK_FAILED, unlike the 4 used for unreadable answers.
  store_->onSyncReply(3, 0, {});
  EXPECT_EQ(takeMessages(), (std::vector<PostedMessage>{{UM_WB_SYNC_FAILED, 0}, {UM_WB_SYNC_FAILED, 0},
                                                        {UM_WB_SYNC_FAILED, 0}, {UM_WB_SYNC_FAILED, 0},
                                                        {UM_WB_NETWORK_FAILED, 0}}));
  EXPECT_EQ(rows("select word, opType from wordbook"), (Rows{{"mine", "31"}}));
  EXPECT_EQ(store_->svrtime(), 0);
}

// A server time becomes local by subtracting the bias, but only if it is larger than the bias, so
// the result can't drop to zero or below. With a bias of 18000, the time 18001 gives second 1,
// while 18000 is left as it is and reads 05:00:00.
TEST(WordbookSyncZone, ServerTimesShiftByTheZoneBias) {
  struct Case { const char* zone; const char* modifytime; const char* createTime; };
  const Case cases[] = {
      {"XXX-8", "1600000000", "2020-09-13 20:26:40"},  // east: UTC plus eight hours
      {"YYY5", "1600000000", "2020-09-13 07:26:40"},   // west: UTC minus five hours
      {"YYY5", "18000", "1970-01-01 05:00:00"},        // bias not smaller than the time: no shift
      {"YYY5", "18001", "1970-01-01 00:00:01"},
  };
  for (const auto& c : cases) {
    ZoneGuard zone(c.zone);
    char pattern[] = "/tmp/lexora-wbz-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
      // The store has no worker and no notifier here, so applying an answer has to work without
      // them. The inner block ends its life before the folder is deleted.
      WordbookStore store;
      store.setDirectory(platform::text::toUtf16(pattern));
      ASSERT_EQ(store.openStore(), StoreResult::Ok);
      AlterRecord a{OPTYPE_ADDED, false, "w", "", "", c.modifytime};
      store.onSyncReply(0, 1, {a});
      std::vector<WordEntry> list;
      ASSERT_EQ(store.listWords(u"", list, 0, 1, false), StoreResult::Ok);
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(platform::text::toUtf8(list[0].createTime), c.createTime) << c.zone << " " << c.modifytime;
    }
    std::filesystem::remove_all(pattern);
  }
}

// The first attribute's value gives the kind and the second's gives the flag, whatever the
// attributes are called. The unrelated element ahead of the first alter is skipped.
TEST(SyncReplyParse, ReadsTimestampAndAltersByAttributePosition) {
  SyncReply r;
  ASSERT_TRUE(parseSyncReply("<x><servertimestamp>-12</servertimestamp><alterlist><other/>"
                             "<alter kind=\"remove\" f=\"true\"><word>a</word><trans>t</trans></alter>"
                             "<zzz b=\"add\"><word>b</word><modifytime>9</modifytime></zzz>"
                             "</alterlist></x>", r));
  EXPECT_EQ(r.servertimestamp, -12);
  ASSERT_EQ(r.alters.size(), 2u);
  EXPECT_EQ(r.alters[0].kind, OPTYPE_REMOVED);
  EXPECT_TRUE(r.alters[0].flag);
  EXPECT_EQ(r.alters[0].trans, "");  // a remove reads only its word
  EXPECT_EQ(r.alters[1].kind, OPTYPE_ADDED);  // a following sibling of any name
  EXPECT_EQ(r.alters[1].word, "b");
  EXPECT_EQ(r.alters[1].modifytime, "9");
  // r still holds the two alters from before, so the parser has to empty it. A timestamp that is
  // no number reads as 0 and a missing alterlist means no changes; neither is an error.
  ASSERT_TRUE(parseSyncReply("<x><servertimestamp>soon</servertimestamp></x>", r));
  EXPECT_EQ(r.servertimestamp, 0);
  EXPECT_TRUE(r.alters.empty());
  std::string deep;
  // Nesting this deep has to come back as false; a parser that went one call deeper per element
  // without a limit could exhaust the stack.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(parseSyncReply(deep, r));
}

}  // namespace
}  // namespace lexora::test
