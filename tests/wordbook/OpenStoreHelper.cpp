// A start of the program cut down to its wordbook: opens the store in the
// folder given (creating the file on a first start), for the test that
// kills it part-way. Prints "go" just before the store opens, so the test
// knows when the creation begins, and "done N" with openStore's result.
#include <cstdio>

#include "platform/text.h"
#include "wordbook/WordbookStore.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  lexora::WordbookStore store;
  store.setDirectory(platform::text::toUtf16(argv[1]));
  std::fputs("go\n", stdout);
  std::fflush(stdout);
  const lexora::StoreResult result = store.openStore();
  std::printf("done %d\n", static_cast<int>(result));
  std::fflush(stdout);
  return result == lexora::StoreResult::Ok ? 0 : 1;
}
