/*
 * Builds command lines for the handset's browser and message editor and launches them. A UTF-8
 * address is widened and cut, then goes through browserAddress, which refuses it or swaps its host
 * name, and through quoteArgument before the launch. Message bodies get the same quoting. No state
 * is kept between calls.
 */
#include "net/Browser.h"

#include "net/HostSettings.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace lexora {

using namespace platform;

namespace {

constexpr char16_t kRecommendation[] = u"我正在使用Lexora词典手机版，感觉不错，你也试试吧\r\n地址:\r\n";
constexpr char16_t kDownloadPath[] = u"/client/dict?vendor=f";

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Only the text is folded, so the prefix must be given in lower case.
bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lowerAscii(text[i]) != prefix[i]) return false;
  return true;
}

bool hasControlCharacter(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

// The scheme is checked on the address as given: the host replacement
// cannot make a refused address acceptable.
std::optional<std::u16string> browserAddress(std::u16string_view address) {
  if (!startsWithNoCase(address, u"http://") && !startsWithNoCase(address, u"https://")) return std::nullopt;
  if (hasControlCharacter(address)) return std::nullopt;
  std::u16string out(address);
  const std::u16string_view shortHost = kPortalHost;
  // The search is case-sensitive, and an address without the short name goes out unchanged.
  std::size_t at = out.find(shortHost);
  if (at != std::u16string::npos) out.replace(at, shortHost.size(), kMobilePortalHost);
  return out;
}

bool openInBrowser(std::u16string_view address) {
  auto target = browserAddress(address);
  if (!target) return false;
  return shell::launch(u"iexplore.exe", quoteArgument(*target));
}

bool openInBrowserUtf8(std::string_view address) {
  std::u16string wide = text::toUtf16(address);
  // Cut after the conversion, because the limit counts UTF-16 units, not UTF-8 bytes.
  if (wide.size() > kMaxBrowserAddressUnits) wide.resize(kMaxBrowserAddressUnits);
  return openInBrowser(wide);
}

// Backslashes count only before a quote (and before the closing quote):
// there each one is doubled and the quote gets one more.
std::u16string quoteArgument(std::u16string_view text) {
  std::u16string out = u"\"";
  std::size_t backslashes = 0;
  for (char16_t c : text) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two stand for the backslash itself, the third
    // escapes the quote.
    if (c == u'"') out.append(backslashes * 2 + 1, u'\\');
    else out.append(backslashes, u'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // A final backslash is doubled, or it would escape the closing quote and the argument would not
  // end there.
  out.append(backslashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string textMessageCommandLine(std::u16string_view body) {
  return u"-service \"SMS\" -to \"\" -body " + quoteArgument(body);
}

bool sendAsTextMessage(std::u16string_view body) {
  return shell::launch(u"tmail.exe", textMessageCommandLine(body));
}

std::u16string recommendationText() {
  return std::u16string(kRecommendation) + u"http://" + kPortalHost + kDownloadPath;
}

}  // namespace lexora
