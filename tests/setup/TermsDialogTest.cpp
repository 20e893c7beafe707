// The terms dialog on the headless display: its controls and their places,
// and each way of ending it, answered by taps, the soft key and the close
// message while the dialog's own loop runs. Also through the real library's
// Install_Init.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/window.h"
#include "setup/SetupHooks.h"
#include "setup/TermsDialog.h"
#include "setup/TermsLayout.h"
#include "setup/TermsText.h"

namespace lexora::testing {
namespace {

using namespace platform;

class TermsScreen : public ::testing::Test {
protected:
  void SetUp() override {
    resetWindowSystem();
    useVirtualClock(true);
    display::open({.width = 480, .height = 640, .dpi = 192, .kind = display::Kind::Headless});
    gdi::setSystemDpi(192);
    controls::registerControls();
    registerClass({.name = "terms-owner", .proc = defWindowProc, .background = 0xFFFFFF});
    owner_ = createWindow({.className = "terms-owner", .style = WS_VISIBLE});
  }
  void TearDown() override {
    display::close();
    resetWindowSystem();
  }

  // Runs `answer` inside the dialog's loop once the dialog is up. Should it
  // never come up, the quit message ends the wait (the dialog answers 0)
  // instead of hanging the test.
  static void whenShown(std::function<void(Hwnd)> answer, int looks = 50) {
    queueCall([answer, looks] {
      Hwnd shown = dialog::activeDialog();
      if (shown != kNoWindow) return answer(shown);
      if (looks > 0) return whenShown(answer, looks - 1);
      postQuitMessage(0);
    });
  }

  static void tap(Hwnd dialogWindow, int id) {
    const Rect r = getWindowRect(getDlgItem(dialogWindow, id));
    const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    queuePen(PenAction::Down, centre);
    queuePen(PenAction::Up, centre);
  }

  Hwnd owner_ = kNoWindow;
};

TEST_F(TermsScreen, EachEndOfTheDialogDecidesTheInstallation) {
  const struct {
    const char* what;
    std::function<void(Hwnd)> answer;
    int ended;
    int installInit;
  } cases[] = {
      {"我接受", [](Hwnd d) { tap(d, kAcceptButtonId); }, kTermsAccepted, 0},
      {"我拒绝", [](Hwnd d) { tap(d, kRefuseButtonId); }, kTermsRefused, 1},
      {"done", [](Hwnd) { display::pressSoftKey(display::SoftKey::Left); }, kTermsDone, 0},
      {"close message", [](Hwnd d) { postMessage(d, WM_CLOSE, 0, 0); }, kTermsClosed, 0},
      {"Escape", [](Hwnd) { queueKey(VK_ESCAPE, true); queueKey(VK_ESCAPE, false); }, kTermsClosed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    whenShown(c.answer);
    EXPECT_EQ(showTermsDialog(owner_), c.ended);
    whenShown(c.answer);
    EXPECT_EQ(SetupHooks().installInit(owner_, true), c.installInit);
    EXPECT_EQ(dialog::activeDialog(), kNoWindow);
  }
}

TEST_F(TermsScreen, FillsTheScreenWithTitleTermsAndTwoButtons) {
  Rect client, title, text, accept, refuse;
  int charHeight = 0;
  std::u16string titleText, termsText, acceptText, refuseText;
  std::uint32_t textStyle = 0;
  whenShown([&](Hwnd d) {
    client = getClientRect(d);
    charHeight = getWindowDc(d).font().metrics().height;
    auto rectOf = [d](int id) { return getParentRect(getDlgItem(d, id)); };
    title = rectOf(kTermsTitleId);
    text = rectOf(kTermsTextId);
    accept = rectOf(kAcceptButtonId);
    refuse = rectOf(kRefuseButtonId);
    titleText = dialog::getDlgItemText(d, kTermsTitleId);
    termsText = dialog::getDlgItemText(d, kTermsTextId);
    acceptText = dialog::getDlgItemText(d, kAcceptButtonId);
    refuseText = dialog::getDlgItemText(d, kRefuseButtonId);
    textStyle = getStyle(getDlgItem(d, kTermsTextId));
    tap(d, kAcceptButtonId);
  });
  ASSERT_EQ(showTermsDialog(owner_), kTermsAccepted);
  EXPECT_EQ(titleText, u"Lexora词典服务条款");
  EXPECT_EQ(termsText, termsOfService());
  EXPECT_EQ(acceptText, u"我接受");
  EXPECT_EQ(refuseText, u"我拒绝");
  EXPECT_TRUE(textStyle & controls::ES_READONLY);
  EXPECT_TRUE(textStyle & controls::ES_MULTILINE);
  // Full screen: the desktop between the task bar and the soft-key band.
  EXPECT_EQ(client.width(), 480);
  const TermsLayout expected = termsLayout(client, charHeight);
  EXPECT_EQ(title, expected.title);
  EXPECT_EQ(text, expected.text);
  EXPECT_EQ(accept, expected.accept);
  EXPECT_EQ(refuse, expected.refuse);
}

// A worked example of the layout: 480 x 560 with 20-pixel characters.
TEST(TermsLayoutRule, SplitsTheWidthIntoThreeEqualGaps) {
  const TermsLayout layout = termsLayout({0, 0, 480, 560}, 20);
  EXPECT_EQ(layout.title, (Rect{0, 5, 480, 34}));
  EXPECT_EQ(layout.text, (Rect{5, 34, 475, 516}));
  EXPECT_EQ(layout.accept, (Rect{114, 521, 183, 550}));
  EXPECT_EQ(layout.refuse, (Rect{297, 521, 366, 550}));
  // A dialog too small for the formulas gets empty boxes, never negative ones.
  const TermsLayout tiny = termsLayout({0, 0, 20, 30}, 20);
  EXPECT_GE(tiny.text.height(), 0);
  EXPECT_GE(tiny.accept.width(), 0);
}

TEST_F(TermsScreen, OnlyTheFirstCallShowsTheTerms) {
  bool shown = false;
  queueCall([&] {
    const Hwnd d = dialog::activeDialog();
    shown = d != kNoWindow;
    if (shown) dialog::endDialog(d, kTermsAccepted);
  });
  EXPECT_EQ(SetupHooks().installInit(owner_, false), 0);
  pumpPending();
  EXPECT_FALSE(shown);
}

using InstallInitFn = int (*)(Hwnd, int, int, const char16_t*);

// The library's own dialog, registered when it was loaded.
TEST_F(TermsScreen, TheLoadedLibraryShowsItsDialog) {
  void* library = ::dlopen(LEXORA_SETUPEXT, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto installInit = reinterpret_cast<InstallInitFn>(::dlsym(library, "Install_Init"));
  ASSERT_NE(installInit, nullptr);
  whenShown([](Hwnd d) { tap(d, kRefuseButtonId); });
  EXPECT_EQ(installInit(owner_, 1, 0, u"/nowhere"), 1);
  whenShown([](Hwnd d) { tap(d, kAcceptButtonId); });
  EXPECT_EQ(installInit(owner_, 1, 0, u"/nowhere"), 0);
  ::dlclose(library);
}

}  // namespace
}  // namespace lexora::testing
