// Fuzz target: a search reply and a more-sentences reply (the input cut at
// the first 0x01 byte), then the same bytes as an offline entry, and the
// view host's phonetic span replacement on every page. Any crash, sanitizer
// report or page that loses its terminator is a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "render/PageRenderer.h"
#include "render/PhoneticGlyphs.h"

namespace {

lexora::PageRenderer& renderer() {
  static lexora::PageRenderer r;
  static bool loaded = r.loadTemplate(platform::text::toUtf16(LEXORA_SOURCE_DIR "/data/template.htm"));
  (void)loaded;
  return r;
}

void checkPage(std::string copy) {
  lexora::replacePhoneticSpan(copy);
  if (copy.find('\0') != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\x01');
  std::string first = input.substr(0, cut);
  std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  // The handler hands NUL-terminated text: a NUL inside ends it there.
  first.resize(std::strlen(first.c_str()));
  second.resize(std::strlen(second.c_str()));

  lexora::PageRenderer& r = renderer();
  r.renderSearchReply(first.c_str());
  checkPage(r.pageHtml());
  r.renderMoreSentences(second.c_str());
  checkPage(r.pageHtml());
  r.renderMoreSentences(first.c_str());
  checkPage(r.pageHtml());

  std::u16string entry = platform::text::toUtf16(first);
  std::u16string word = platform::text::toUtf16(second.substr(0, 64));
  r.renderLocalEntry(entry.c_str(), word.c_str());
  checkPage(r.pageHtml());
  r.renderWordbookEntry(word.c_str(), entry.c_str(), entry.c_str());
  std::u16string wordbook = r.wordbookHtml();
  lexora::replacePhoneticSpan(wordbook);
  return 0;
}
