// Shared by the view host's tests and its screenshot program: a headless
// handset (device profile with name and IMEI, controls, shell recording
// launches instead of starting a browser), an owner page window that
// records the view's messages, and the pictures the build drew.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "files/LayoutMetrics.h"
#include "files/UsageStats.h"
#include "net/DeviceImei.h"
#include "platform/controls.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/window.h"
#include "render/PageRenderer.h"
#include "support/HeadlessHandset.h"
#include "render/PhoneticGlyphs.h"
#include "ui/HtmlView.h"
#include "ui/UiMessages.h"

namespace lexora::viewtest {

inline constexpr char kImei[] = "356938035643809";
inline constexpr char16_t kDeviceName[] = u"Lexora Phone";

// One message the owner page got from its view.
struct OwnerMessage {
  std::uint32_t msg;
  platform::WParam wParam;
  bool hasArgument;
  std::u16string argument;  // UM_LINK_COMMAND's text, copied during the call
};

inline std::vector<OwnerMessage>& ownerMessages() {
  static std::vector<OwnerMessage> m;
  return m;
}

inline platform::LResult ownerProc(platform::Hwnd h, std::uint32_t msg, platform::WParam w, platform::LParam l) {
  if ((msg >= UM_PAGE_READY && msg <= UM_PAGE_NOT_FOUND) || msg == lexora::UM_HANDED_OVER) {
    const auto* arg = reinterpret_cast<const char16_t*>(l);
    ownerMessages().push_back({msg, w, arg != nullptr, arg ? std::u16string(arg) : std::u16string()});
    return 0;
  }
  return platform::defWindowProc(h, msg, w, l);
}

// The folder holding the pictures the build drew, with a trailing "/".
inline std::u16string pictureFolder() {
  return platform::text::toUtf16(std::string(LEXORA_BINARY_DIR) + "/assets/img/");
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Boots the emulated handset at one screen size: window system on the
// virtual clock, headless display, controls, a shell that records the
// browser and message-editor hand-overs, handset name and IMEI, and the
// device folder `deviceFolder` (where the message editor writes).
inline bool bootHandset(int width, int height, int dpi, const std::string& deviceFolder) {
  ::setenv("LEXORA_DEVICE", deviceFolder.c_str(), 1);
  platform::device::Profile p;
  p.imei = kImei;
  if (!test::openHeadlessHandset({width, height, dpi}, {.profile = p})) return false;
  platform::shell::setBrowserProgram("");
  programStats().setDeviceName(kDeviceName);
  readDeviceImei();
  ownerMessages().clear();
  return platform::registerClass({"owner", ownerProc, 0, 0xFFFFFF});
}

inline void shutdownHandset() {
  HtmlView::setTextMenuOpener({});
  test::closeHeadlessHandset();
}

// A full-screen owner page (the desktop area) and a view over it, with the
// pictures that entry pages use registered the way the dictionary page does.
struct Page {
  platform::Hwnd owner = platform::kNoWindow;
  HtmlView view;

  bool open(int controlId = 6030) {
    platform::CreateArgs a;
    a.className = "owner";
    a.style = platform::WS_VISIBLE;
    owner = platform::createWindow(a);
    if (owner == platform::kNoWindow) return false;
    platform::Rect r = platform::getClientRect(owner);
    if (view.create(owner, r, controlId) == platform::kNoWindow) return false;
    view.layout(r, true);
    view.setPictureFolder(pictureFolder());
    for (const char16_t* name : {u"titleiconsmall.gif", u"audio.gif", u"logo.jpg"}) view.registerPicture(name);
    const platform::gdi::Surface* screen = platform::display::screen();
    registerPhoneticPictures(view, screen && lexora::isBigScreen(screen->width(), screen->height()));
    return true;
  }
};

// A dictionary-server reply of the search form, with phonetics, speech,
// basic and web translations, similar words and example sentences.
inline const char kEnglishReply[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><lexordict>"
    "<original-query>attack</original-query><return-phrase>attack</return-phrase>"
    "<phonetic-symbol>\xC9\x99'" "t\xC3\xA6k</phonetic-symbol><dictcn-speach>attack</dictcn-speach>"
    "<custom-translation><translation><content>n. 攻击；袭击；发作</content></translation>"
    "<translation><content>vt. 攻击；抨击；着手处理</content></translation>"
    "<translation><content>vi. 进攻</content></translation>"
    "<similar-words><similar>attacker</similar><similar>assault</similar><similar>offensive</similar></similar-words>"
    "</custom-translation>"
    "<lexor-web-dict><web-translation><key>heart attack</key><trans><value>心脏病发作</value></trans></web-translation>"
    "<web-translation><key>attack helicopter</key><trans><value>武装直升机</value></trans></web-translation>"
    "</lexor-web-dict>"
    "<example-sentences><sentence-pair><sentence>The army launched an attack at dawn.</sentence>"
    "<sentence-translation>军队在黎明时发起了进攻。</sentence-translation></sentence-pair>"
    "<sentence-pair><sentence>She had a sudden attack of fever.</sentence>"
    "<sentence-translation>她突然发起烧来。</sentence-translation></sentence-pair>"
    "<sentence-count>12</sentence-count></example-sentences></lexordict>";

// A Chinese phrase: its English translations become word links.
inline const char kChineseReply[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><lexordict>"
    "<return-phrase>苹果</return-phrase><phonetic-symbol>p\xC3\xADng gu\xC7\x92</phonetic-symbol>"
    "<custom-translation><translation><content>apple tree</content></translation>"
    "<translation><content>the fruit of an apple tree</content></translation></custom-translation>"
    "</lexordict>";

}  // namespace lexora::viewtest
