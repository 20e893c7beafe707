// A recording window procedure and a fixture with a fresh window system on
// the virtual clock, shared by the window tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"

namespace wintest {

struct Seen {
  platform::Hwnd hwnd;
  std::uint32_t msg;
  platform::WParam wParam;
  platform::LParam lParam;
  std::uint64_t time;
};

// Every message the recording procedure saw, in order.
std::vector<Seen>& seen();
// The messages of one kind that went to `hwnd` (any window when kNoWindow).
std::vector<Seen> seenOf(std::uint32_t msg, platform::Hwnd hwnd = platform::kNoWindow);

// Records, then hands everything to defWindowProc.
platform::LResult recordingProc(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam);

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A window of the recording class "rec".
  platform::Hwnd make(platform::Rect rect, platform::Hwnd parent = platform::kNoWindow, int id = 0,
                      std::uint32_t extraStyle = platform::WS_VISIBLE);
};

}  // namespace wintest
