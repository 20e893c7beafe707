// Fuzz target: any bytes as a synchronisation answer, parsed and applied
// to a scratch wordbook, followed by the next action list. Also reads the
// bytes as a login answer. Nothing may crash, hang or grow without bound.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/crypto.h"
#include "platform/text.h"
#include "wordbook/LoginReplyHandler.h"
#include "wordbook/SqliteDb.h"
#include "wordbook/WordbookStore.h"

namespace {

struct Scratch {
  Scratch() {
    // Shared memory when there is some: commits there cost no disk flush.
    char pattern[] = "/dev/shm/lexora-wbfuzz-XXXXXX";
    char fallback[] = "/tmp/lexora-wbfuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    folder = made ? made : mkdtemp(fallback);
    platform::crypto::setKeyFile(folder + "/protect.key");
    store.setDirectory(platform::text::toUtf16(folder));
    // A fuzz run needs the words; a store that cannot make them stops here.
    using lexora::StoreResult;
    if (store.openStore() != StoreResult::Ok || store.addWord(u"apple", u"[ap]", u"n. 苹果") != StoreResult::Ok ||
        store.addWord(u"pear", u"", u"") != StoreResult::Ok || store.removeWord(u"pear") != StoreResult::Ok)
      __builtin_trap();
  }
  std::string folder;
  lexora::WordbookStore store;
  int runs = 0;
};

Scratch* gScratch = nullptr;

void removeScratch() {
  if (gScratch) std::filesystem::remove_all(gScratch->folder);
}

Scratch& scratch() {
  if (!gScratch) {
    gScratch = new Scratch;  // lives for the whole run
    std::atexit(removeScratch);
  }
  return *gScratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = scratch();
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string session;
  lexora::LoginReplyHandler::readReply(body, session);

  lexora::SyncReply reply;
  bool ok = lexora::parseSyncReply(body, reply);
  s.store.onSyncReply(ok ? 0 : 4, reply.servertimestamp, reply.alters);
  s.store.buildActionList();
  // Keep the scratch wordbook small: start again from two words now and then.
  if (++s.runs % 200 == 0) {
    lexora::SqliteDb db;
    db.open(s.folder + "/lexorawb.db");
    db.execute("delete from wordbook where word not in ('apple', 'pear');");
  }
  return 0;
}
