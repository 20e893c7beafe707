// A fresh window system on the virtual clock with the headless display
// (240 x 320 at 96 dpi) and the controls registered, a host window that
// records the notifications its children send, and input helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"

namespace ctltest {

struct Notice {
  int id;
  unsigned code;
};

class ControlTest : public ::testing::Test {
public:
  static std::vector<Notice> notices;  // what the host was told, in order

protected:
  void SetUp() override;
  void TearDown() override;

  // A child control of the host at `rect` (host client coordinates).
  platform::Hwnd control(const char* cls, std::uint32_t style, platform::Rect rect, int id = 7,
                         std::u16string text = u"");
  // The notifications with that code the host got.
  int count(unsigned code) const;

  // Input through the platform's queue, handled before they return.
  void tap(platform::Hwnd w, platform::Point client);
  void drag(platform::Hwnd w, platform::Point from, platform::Point to);
  void type(std::u16string_view text);
  void key(unsigned vk, bool shift = false);

  platform::Hwnd host{};
};

std::u16string textOf(platform::Hwnd w);

}  // namespace ctltest
