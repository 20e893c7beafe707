#include "dictionary/PageUpdateHandler.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "files/ProgramValues.h"
#include "files/RecordFile.h"
#include "net/RequestTemplates.h"
#include "net/ServerXml.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "render/PagePictures.h"

namespace lexora {
namespace {

// The C atoi rules, saturating instead of overflowing.
int decimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    v = std::min<long long>(v * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  v = negative ? -v : v;
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

template <std::size_t N>
bool isOneOf(std::u16string_view name, const std::u16string_view (&names)[N]) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](std::u16string_view own) { return equalsIgnoringCase(name, own); });
}

// The start page as the viewer reads it: FF FE, the UTF-16LE text, and its
// terminating zero character.
std::string startPageBytes(std::string_view utf8) {
  const std::u16string text = platform::text::toUtf16(utf8.substr(0, utf8.find('\0')));
  std::string out = "\xFF\xFE";
  out.reserve(2 + 2 * (text.size() + 1));
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  out.append(2, '\0');
  return out;
}

bool writeProgramFile(std::u16string_view relative, std::string_view bytes) {
  return platform::fs::writeFile(platform::fs::nativePath(programPath(relative)), bytes);
}

}  // namespace

PageUpdateHandler::PageUpdateHandler(ConfigRecord& config, UsageStats& stats) : config_(config), stats_(stats) {}

std::u16string PageUpdateHandler::fileNameOf(std::string_view url) {
  const std::size_t slash = url.rfind('/');
  const std::string_view tail = slash == std::string_view::npos ? url : url.substr(slash + 1);
  std::u16string name = platform::text::toUtf16(tail);
  if (name.size() > kMaxNameUnits) name.resize(kMaxNameUnits);
  return name;
}

bool PageUpdateHandler::isPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) {
    return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':';
  });
}

// Besides the files themselves, the temporaries their saves make: start-up
// clears those away, so a start page under such a name would vanish.
bool PageUpdateHandler::isProgramFileName(std::u16string_view name) {
  static constexpr std::u16string_view kOwn[] = {u"config",       u"stat",      u"wbconf",         u"hist.txt",
                                                 u"lxdict.lxd",   u"audio.mp3", u"template.htm",   u"LexoraDict.exe",
                                                 u"lexoradict",   u"img",       u"wordbook",       u"fonts"};
  const std::string utf8 = platform::text::toUtf8(name);
  return isOneOf(name, kOwn) || std::any_of(std::begin(kSavedProgramFiles), std::end(kSavedProgramFiles),
                                            [&](std::string_view own) { return isLeftoverTemporary(utf8, own); });
}

bool PageUpdateHandler::isProgramPictureName(std::u16string_view name) {
  static constexpr std::u16string_view kOwn[] = {
      u"cidianhidetab.png", u"cidiandisplaytab.png", u"cidianseltab.png", u"fanyihidetab.png",
      u"fanyidisplaytab.png", u"fanyiseltab.png", u"dancibenhidetab.png", u"dancibendisplaytab.png",
      u"dancibenseltab.png", u"tabtitleback.png", u"leftstarbluebuttonnormal.png",
      u"leftstargraybuttondisable.png", u"leftstarbluebuttonsel.png", u"rightstarbluebuttonnormal.png",
      u"rightstargraybuttondisable.png", u"rightstarbluebuttonsel.png", u"magnifiersymbol.png",
      u"puckerbutton.png", u"launchbutton.png", u"translatebuttonnormal.png", u"translatebuttonpress.png",
      u"okbkg.png", u"okicon.png", u"okleft.png", u"okright.png", u"errbkg.png", u"erricon.png",
      u"errleft.png", u"errright.png", u"askbkg.png", u"askleft.png", u"askright.png", u"dl1.png",
      u"dl2.png", u"dl3.png", u"dl4.png", u"dl5.png", u"dl6.png", u"dl7.png", u"waitbarbg.png",
      u"waitbarleftbg.png", u"waitbarrightbg.png", u"audio.gif", u"titleiconsmall.gif",
      // The phonetic pictures' folder, the installation's two picture sets
      // and the big screen's page pictures.
      u"fonts", u"small", u"big", u"hidpi"};
  return isOneOf(name, kOwn);
}

// Every answer resets the reported counters first, whatever it holds.
void PageUpdateHandler::onComplete() {
  ResponseHandler::onComplete();
  const int step = ++step_;
  stats_.resetReported();
  if (!body()) return;
  const std::string_view bytes(body(), static_cast<std::size_t>(bodyLength()));
  if (step == 0) {
    takeAnnouncement(bytes);
  } else if (step == 1) {
    takeStartPage(bytes);
  } else if (step == 2) {
    takeLogo(bytes);
  }
}

// Step 0: a newer page is fetched; an equal or older one ends the update
// (step back to -1). A refused name counts as a missing address.
void PageUpdateHandler::takeAnnouncement(std::string_view body) {
  firstUrl_.clear();
  secondUrl_.clear();
  startName_.clear();
  logoName_.clear();
  TiXmlDocument doc;
  if (!parseServerXml(doc, body, "info")) return;
  const TiXmlElement* version = childElement(doc.RootElement(), "version");
  if (!version) return;
  const int server = decimalValue(elementText(version));
  const int local = decimalValue(platform::text::toUtf8(config_.pageVersionText()));
  if (local >= server) {
    step_ = -1;
    return;
  }
  newVersion_ = server;
  const TiXmlElement* first = version->NextSiblingElement("url");
  const TiXmlElement* second = first ? first->NextSiblingElement("url") : nullptr;
  if (first) {
    const std::string url = elementText(first);
    const std::u16string name = fileNameOf(url);
    if (isPlainFileName(name) && !isProgramFileName(name)) {
      firstUrl_ = url;
      startName_ = name;
    }
  }
  if (second) {
    const std::string url = elementText(second);
    const std::u16string name = fileNameOf(url);
    if (isPlainFileName(name) && !isProgramPictureName(name)) {
      secondUrl_ = url;
      logoName_ = name;
    }
  }
  if (!firstUrl_.empty()) queueFile(firstUrl_);
}

// Step 1: the new page version and start page name take effect only with
// the file in place. The logo is fetched either way.
void PageUpdateHandler::takeStartPage(std::string_view body) {
  if (downloadSucceeded() && !startName_.empty() && writeProgramFile(startName_, startPageBytes(body))) {
    config_.setPageVersion(platform::text::toUtf16(std::to_string(newVersion_)));
    config_.setStartPageName(startName_);
  }
  if (!secondUrl_.empty()) queueFile(secondUrl_);
}

// Step 2: the logo, byte for byte. A big-screen picture of the same name
// drew the logo this one replaces: it goes, so the new logo is shown from
// its single file.
void PageUpdateHandler::takeLogo(std::string_view body) {
  if (!downloadSucceeded() || logoName_.empty()) return;
  if (!writeProgramFile(u"img\\" + logoName_, body)) return;
  config_.setLogoName(logoName_);
  const std::u16string big = u"img\\" + std::u16string(kBigPagePictureFolder) + logoName_;
  platform::fs::remove(platform::fs::nativePath(programPath(big)));
}

// A file download counts when its status line says 2xx and it brought
// bytes; an error page is never saved as a page file.
bool PageUpdateHandler::downloadSucceeded() const {
  if (bodyLength() <= 0) return false;
  const std::string_view head = headerSection();
  if (head.substr(0, 5) != "HTTP/") return false;
  const std::size_t blank = head.find(' ');
  return blank != std::string_view::npos && blank + 1 < head.size() && head[blank + 1] == '2';
}

void PageUpdateHandler::queueFile(const std::string& url) {
  NetworkWorker* worker = worker_;
  if (!worker) return;
  const auto request = buildPageFileRequest(platform::text::toUtf16(url));
  if (request) worker->queueRequest(*request, this, SLOT_TRANSLATION);
}

}  // namespace lexora
