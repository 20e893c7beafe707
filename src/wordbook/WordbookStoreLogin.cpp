// Account login on the store: the credentials, the login request, the
// reading of its result and the database changes when an account logs in.
#include <unordered_set>

#include "net/RequestTemplates.h"
#include "platform/crypto.h"
#include "platform/text.h"
#include "wordbook/CppSQLite3Exception.h"
#include "wordbook/WordbookMessages.h"
#include "wordbook/WordbookStore.h"
#include "wordbook/WordbookTime.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Overwrites a secret before its storage is given back.
void wipe(std::u16string& s) {
  std::fill(s.begin(), s.end(), u'\0');
  s.clear();
}

void wipe(std::optional<std::u16string>& s) {
  if (s) wipe(*s);
  s.reset();
}

// The stored form of a credential: sealed by the platform's protection.
// When sealing is impossible nothing is stored rather than the clear text;
// the user then types the password again after a restart.
std::string sealCredential(const std::u16string& value) {
  std::string plain = toUtf8(value);
  auto sealed = platform::crypto::protect(plain);
  std::fill(plain.begin(), plain.end(), '\0');
  return sealed ? *sealed : std::string();
}

// The createTime of a copied row: the first ten digits of its modtime read
// as whole seconds (13-digit local additions carry milliseconds).
std::string createTimeFromModtime(const std::string& modtime) {
  std::uint32_t seconds = parseDecimalU32(modtime.substr(0, 10));
  return secondsToText(static_cast<std::int32_t>(seconds));
}

std::string format(const char* pattern, int a, int b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

std::optional<StoredCredentials> WordbookStore::storedCredentials() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!userName_) return std::nullopt;
  return StoredCredentials{*userName_, password_ ? *password_ : std::u16string()};
}

void WordbookStore::setCredentials(std::u16string_view name, std::u16string_view password) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  wipe(userName_);
  wipe(password_);
  userName_ = std::u16string(name);
  password_ = std::u16string(password);
  std::string plain = toUtf8(password);
  passwordDigest_ = toUtf16(platform::crypto::md5Hex(plain));
  std::fill(plain.begin(), plain.end(), '\0');
}

void WordbookStore::clearCredentials() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  wipe(userName_);
  wipe(password_);
  wipe(passwordDigest_);
  sessionCookie_.clear();
}

bool WordbookStore::loginDecision(std::u16string_view typedName, std::u16string_view typedPassword) {
  std::u16string name = platform::text::asciiLower(typedName);
  bool willLogin;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto stored = storedCredentials();
    if (!stored || stored->name != name || stored->password != typedPassword) {
      clearCredentials();
      setCredentials(name, typedPassword);
    }
    willLogin = sessionCookie_.empty();
  }
  startSync();
  return willLogin;
}

void WordbookStore::startSync() {
  bool haveSession;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    haveSession = !sessionCookie_.empty();
  }
  if (haveSession) {
    sendSyncRequest();
  } else {
    sendLogin();
  }
}

// Fills the login template with the name and the password digest. A name
// that could break the request line (loaded from a damaged file) is not
// sent; the user is told the name is not known.
void WordbookStore::sendLogin() {
  std::optional<std::u16string> text;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (userName_ && !userName_->empty()) text = buildLoginRequest(*userName_, passwordDigest_);
  }
  if (!text) return notify(UM_WB_USER_UNKNOWN, 0);
  queue(*text, SLOT_ACCOUNT);
}

// Result of the login request, on the worker thread. A session value is
// taken up to the end of its line, so a CR before the LF never reaches the
// cookie header of later requests.
void WordbookStore::onLoginReply(int kind, const char* sessionValue) {
  if (kind == 1) return notify(UM_WB_USER_UNKNOWN, 0);
  if (kind == 2) return notify(UM_WB_PASSWORD_WRONG, 0);
  if (kind != 0) return notify(UM_WB_NETWORK_FAILED, 0);
  std::string value = sessionValue ? sessionValue : "";
  value = value.substr(0, value.find_first_of("\r\n"));
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    sessionCookie_ = toUtf16(value);
  }
  recordLogin();
  notify(UM_WB_LOGGED_IN, 0);
  sendSyncRequest();
}

int WordbookStore::findUserId(const std::string& name) {
  SqliteQuery q = db_.query("select userId from users where user=?1;", {name});
  return q.eof() ? ANONYMOUS_USER : q.getIntField(0, 0);
}

// Makes the logged-in account current: its users row (created with a fresh
// engine-assigned id, or its credentials renewed in sealed form), the
// remembered last account, the anonymous words that pass to it, its sync
// times, and the merge of the previously current account's words.
StoreResult WordbookStore::recordLogin() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int previous = userId_;
  if (!userName_) return StoreResult::Failed;
  try {
    const std::string name = toUtf8(*userName_);
    const std::string password = sealCredential(password_ ? *password_ : std::u16string());
    const std::string digest = sealCredential(passwordDigest_);
    int id = findUserId(name);
    if (id == ANONYMOUS_USER) {
      db_.execute("insert into users values(NULL, ?1, ?2, ?3);", {name, password, digest});
      userId_ = findUserId(name);
      db_.execute(format("insert into syncTime values('0', '0', %d);", userId_));
    } else {
      userId_ = id;
      db_.execute("update users set password=?1, md5password=?2 where user=?3;", {password, digest, name});
    }
    db_.execute(format("update lastUser set userId=%d", userId_));
    db_.execute(format("update wordbook set userId=%d where opType<>%d and userId=-1", userId_, OPTYPE_REMOVED));
    db_.execute(format("delete from wordbook where opType=%d and userId=-1", OPTYPE_REMOVED));
    svrtime_ = 0;
    loctime_ = 0;
    loadSyncTimes();
    if (previous != userId_) copyWordsFromUser(previous);
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, true);
    return StoreResult::Failed;
  }
  return StoreResult::Ok;
}

// Merges the live words of `sourceUserId` into the current account: words
// the current account had removed come back as pending additions, words it
// lacks are added, words it has stay as they are. The source rows stay.
void WordbookStore::copyWordsFromUser(int sourceUserId) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  notify(UM_WB_PROGRESS, WB_PROGRESS_COPYING);
  struct Row {
    std::string word, phonetic, trans, modtime;
  };
  std::vector<Row> source;
  std::unordered_set<std::string> live, removed;
  try {
    for (SqliteQuery q = db_.query(format("select * from wordbook where opType<>%d and userId=%d;",
                                          OPTYPE_REMOVED, sourceUserId));
         !q.eof(); q.nextRow()) {
      source.push_back(Row{q.getStringField(0), q.getStringField(1), q.getStringField(2), q.getStringField(4)});
    }
    for (SqliteQuery q = db_.query("select word, opType from wordbook where " + userClause() + ";"); !q.eof();
         q.nextRow()) {
      (q.getIntField(1) == OPTYPE_REMOVED ? removed : live).insert(q.getStringField(0));
    }
  } catch (const CppSQLite3Exception& e) {
    noteFailure(e, false);
    return;
  }
  // A merge that fails is rolled back and noted in health(); the source rows
  // stay, so nothing is lost and the login goes on.
  static_cast<void>(transaction([&] {
    for (const Row& row : source) {
      if (removed.count(row.word)) {
        db_.execute(format("update wordbook set opType=%d where word=?1 and userId=%d;", OPTYPE_ADDED, userId_),
                    {row.word});
        removed.erase(row.word);
        live.insert(row.word);
      } else if (live.insert(row.word).second) {
        db_.execute(format("insert into wordbook values(?1, ?2, ?3, ?4, ?5, %d, %d);", OPTYPE_ADDED, userId_),
                    {row.word, row.phonetic, row.trans, createTimeFromModtime(row.modtime), row.modtime});
      }
    }
  }));
}

}  // namespace lexora
