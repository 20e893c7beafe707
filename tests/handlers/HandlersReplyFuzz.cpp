// Any server answer body through the readers of the translation, version
// check and page-update answers: no crash, no hang, no unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/PageUpdateHandler.h"
#include "net/TranslationHandler.h"
#include "net/UpdateCheckHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lexora;
  const std::string body(reinterpret_cast<const char*>(data), size);
  TranslationHandler::readReply(body);
  std::optional<std::string> url;
  UpdateCheckHandler::readReply(body, {1, 0, 0}, &url);
  UpdateCheckHandler::readVersion(body);
  PageUpdateHandler::isPlainFileName(PageUpdateHandler::fileNameOf(body));

  // The announcement step of a page update; without a worker nothing is
  // fetched and nothing is written.
  ConfigRecord config;
  UsageStats stats;
  PageUpdateHandler handler(config, stats);
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body;
  handler.reset();
  handler.onData(answer.data(), static_cast<int>(answer.size()));
  if (handler.complete()) handler.onComplete();
  return 0;
}
