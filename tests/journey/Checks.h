// What journeys check on the screen after the real events that lead there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "journey/Handset.h"

namespace journey {

// The popup the last action raised (waiting up to `waitMs` for it): the
// topmost window over the whole of its rectangle, drawn there (the
// rectangle's pixels changed from `before`, a screenshot taken before it
// opened), over a main window that waits disabled, with `text` in its
// static control 1013.
::testing::AssertionResult popupOnTop(Handset& handset, const Picture& before, const std::string& text,
                                      int waitMs = 20000);
// Presses the popup's left soft key ("确定") and checks that the program is
// usable again: no popup, the main window enabled and active below nothing,
// the keyboard focus inside it.
::testing::AssertionResult popupDismissed(Handset& handset);
// "Small" or "Big": the name of a journey's screen-class instance.
inline std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
  return info.param.width == kSmallScreen.width ? "Small" : "Big";
}

// The main window (class LEXORADICT) as `tree` shows it.
std::optional<WindowLine> mainWindow(Handset& handset);

// A window's rectangle on the screen, and a line that names the window
// ("STATIC 6005 1,286-19,400 visible") for failure messages.
inline platform::Rect rectOf(const WindowLine& w) { return {w.left, w.top, w.right, w.bottom}; }
std::string describe(const WindowLine& w);

}  // namespace journey
