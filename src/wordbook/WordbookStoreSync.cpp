// Synchronisation on the store: the action list of pending changes, the
// sync request, and the application of the server's answer.
#include "net/RequestTemplates.h"
#include "platform/text.h"
#include "wordbook/CppSQLite3Exception.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookStore.h"
#include "wordbook/WordbookTime.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

std::string stamp(const std::string& t) { return "<localtimestamp>" + t + "</localtimestamp>"; }

std::string addAction(const std::string& t, const std::string& word, const std::string& phonetic,
                      const std::string& trans, const std::string& modtime) {
  return "<action type=\"add\">" + stamp(t) + "<word><![CDATA[" + word + "]]></word><phonetic><![CDATA[" +
         phonetic + "]]></phonetic><trans><![CDATA[" + trans + "]]></trans><tags><![CDATA[]]></tags><modifytime>" +
         modtime.substr(0, 10) + "</modifytime><flag>1</flag></action>";
}

std::string removeAction(const std::string& t, const std::string& word) {
  return "<action type=\"remove\">" + stamp(t) + "<word><![CDATA[" + word + "]]></word></action>";
}

std::string format(const char* pattern, int a, int b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

// The document of pending changes: one add or remove action per pending
// row of the account, or a single refresh action when none is pending. The
// words of the removals it carries are remembered, so that only those are
// purged when the answer is applied. A database error ends the list early
// with what was appended; rows that would push it past its bound stay
// pending for the next exchange.
std::string WordbookStore::buildActionList() {
  const std::string t = std::to_string(svrtime());
  std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><actionlist><type>words</type>" + stamp(t);
  notify(UM_WB_PROGRESS, WB_PROGRESS_BUILDING);
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    sentRemovals_.clear();
    sentRemovalsUser_ = userId_;
    try {
      SqliteQuery q = db_.query(format("select * from wordbook where opType<>%d and userId=%d;", OPTYPE_SYNCED, userId_));
      if (q.eof()) list += "<action type=\"refresh\">" + stamp(t) + "</action>";
      for (; !q.eof(); q.nextRow()) {
        int op = q.getIntField(5);
        std::string action;
        if (op == OPTYPE_ADDED) {
          action = addAction(t, q.getStringField(0), q.getStringField(1), q.getStringField(2), q.getStringField(4));
        } else if (op == OPTYPE_REMOVED) {
          action = removeAction(t, q.getStringField(0));
        }
        if (list.size() + action.size() > kMaxActionListBytes) continue;
        list += action;
        if (op == OPTYPE_REMOVED) sentRemovals_.push_back(q.getStringField(0));
      }
    } catch (const CppSQLite3Exception& e) {
      noteFailure(e, false);
    }
  }
  list += "</actionlist>";
  return list;
}

// The POST of the action list with the session cookie; a cookie that could
// add header lines fails the exchange before anything is sent.
void WordbookStore::sendSyncRequest() {
  std::u16string cookie = sessionCookie();
  std::optional<std::u16string> text = buildSyncRequest(cookie, toUtf16(buildActionList()));
  if (!text) return notify(UM_WB_SYNC_FAILED, 0);
  queue(*text, SLOT_WORDBOOK);
  notify(UM_WB_PROGRESS, WB_PROGRESS_QUEUED);
}

// The changes of one answer: every deletion (adds and unflagged removes)
// before every insertion, so an add wins over a remove of the same word
// wherever it stands. A word added twice keeps the later row only. A
// flagged remove leaves the word and asks for another exchange.
void WordbookStore::applyAlters(const std::vector<AlterRecord>& alters, bool& again) {
  const std::string deleteWord = "delete from wordbook where word=?1 and " + userClause() + ";";
  for (const AlterRecord& a : alters) {
    if (a.kind == OPTYPE_ADDED || (a.kind == OPTYPE_REMOVED && !a.flag)) db_.execute(deleteWord, {a.word});
  }
  const std::string insert = format("insert into wordbook values(?1, ?2, ?3, ?4, ?5, %d, %d);", OPTYPE_SYNCED, userId_);
  for (const AlterRecord& a : alters) {
    if (a.kind == OPTYPE_REMOVED && a.flag) again = true;
    if (a.kind != OPTYPE_ADDED) continue;
    std::int64_t m = parseDecimalU32(a.modifytime);
    if (bias_ <= 0 || bias_ < m) m -= bias_;
    std::string created = secondsToText(static_cast<std::int32_t>(static_cast<std::uint32_t>(m)));
    db_.execute(deleteWord, {a.word});
    db_.execute(insert, {a.word, a.phonetic, a.trans, created, a.modifytime});
  }
}

// Applies an answer on the worker thread. The new server time, the changes
// and the purge of the removals that this exchange carried commit together
// in one transaction: a failure leaves the database and the in-memory
// times as they were, so the same changes come again with the next answer.
void WordbookStore::onSyncReply(int kind, std::int64_t servertimestamp, const std::vector<AlterRecord>& alters) {
  if (kind == 3) return notify(UM_WB_NETWORK_FAILED, 0);
  if (kind != 0) return notify(UM_WB_SYNC_FAILED, 0);
  notify(UM_WB_PROGRESS, WB_PROGRESS_APPLYING);
  bool again = false;
  StoreResult rc;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::int64_t oldSvrtime = svrtime_;
    const std::uint32_t oldLoctime = loctime_;
    svrtime_ = servertimestamp;
    loctime_ = localNowSeconds(now());
    rc = transaction([&] {
      SqlTexts times{std::to_string(svrtime_), std::to_string(loctime_)};
      if (db_.execute("update syncTime set svrtime=?1, loctime=?2 where " + userClause() + ";", times) == 0)
        db_.execute(format("insert into syncTime values(?1, ?2, %d);", userId_), times);
      applyAlters(alters, again);
      if (sentRemovalsUser_ != userId_) return;
      const std::string purge = format("delete from wordbook where opType=%d and userId=%d and word=?1;",
                                       OPTYPE_REMOVED, userId_);
      for (const std::string& word : sentRemovals_) db_.execute(purge, {word});
    });
    if (rc == StoreResult::Ok) {
      sentRemovals_.clear();
    } else {
      svrtime_ = oldSvrtime;
      loctime_ = oldLoctime;
    }
  }
  if (rc != StoreResult::Ok) return notify(UM_WB_SYNC_FAILED, 0);
  notify(again ? UM_WB_SYNC_AGAIN : UM_WB_SYNC_DONE, 0);
}

}  // namespace lexora
