// A fresh window system on the virtual clock with the headless display of
// one screen class (big: 480 x 640 at 192 dpi; small: 240 x 320 at 96 dpi),
// the program's resources and controls registered, the program values
// (layout table, text height, program folder in a temporary device folder)
// set as start-up sets them, and pen and key helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/ProgramValues.h"
#include "platform/automation.h"
#include "platform/controls.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/window.h"
#include "resources/Resources.h"
#include "support/HeadlessHandset.h"

namespace lexora::test {

enum class Screen { Big, Small };

inline const char* screenName(Screen s) { return s == Screen::Big ? "big" : "small"; }

class ScreenFixture {
public:
  // `deviceIni`, when given, becomes the device folder's device.ini and the
  // handset is booted from that folder (its hosts table and network).
  void openScreen(Screen screen, const std::string& deviceIni = {}) {
    platform::automation::clearProviders();
    char pattern[] = "/tmp/lexora-wbpage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    device_ = pattern;
    programFolder_ = device_ + "/Program Files/LexoraDict/";
    std::filesystem::create_directories(programFolder_);
    platform::crypto::setKeyFile(device_ + "/protect.key");

    if (!deviceIni.empty()) {
      std::FILE* f = std::fopen((device_ + "/device.ini").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(deviceIni.c_str(), f);
      std::fclose(f);
      ASSERT_TRUE(platform::device::boot(true, device_));
    }
    const test::HandsetScreen handset = screen == Screen::Big ? test::kBigScreen : test::kSmallScreen;
    ASSERT_TRUE(test::openHeadlessHandset(handset, {.profile = platform::device::profile()}));
    res::installResources();
    test::setHandsetProgramValues(programFolder_, handset);
  }

  void closeScreen() {
    test::closeHeadlessHandset();
    platform::automation::clearProviders();
    platform::shell::resetShell();
    platform::crypto::setKeyFile({});
    programValues() = ProgramValues{};
    if (!device_.empty()) std::filesystem::remove_all(device_);
  }

  // The desktop area: where the frame of the program sits.
  static platform::Rect desktop() { return platform::desktopArea(); }

  // Pen and keys through the platform's input queue, handled before return.
  static void tap(platform::Hwnd w, platform::Point client) {
    press(w, client);
    release(w, client);
  }
  static void press(platform::Hwnd w, platform::Point client) {
    platform::queuePen(platform::PenAction::Down, platform::clientToScreen(w, client));
    platform::pumpFor(0);
  }
  static void move(platform::Hwnd w, platform::Point client) {
    platform::queuePen(platform::PenAction::Move, platform::clientToScreen(w, client));
    platform::pumpFor(0);
  }
  static void release(platform::Hwnd w, platform::Point client) {
    platform::queuePen(platform::PenAction::Up, platform::clientToScreen(w, client));
    platform::pumpFor(0);
  }
  static void key(unsigned vk) {
    platform::queueKey(vk, true);
    platform::queueKey(vk, false);
    platform::pumpFor(0);
  }
  // The colour on screen at a client point of a window, after painting.
  static platform::gdi::Color pixelAt(platform::Hwnd w, platform::Point client) {
    platform::pumpFor(0);
    platform::Point s = platform::clientToScreen(w, client);
    return platform::display::screen()->pixel(s.x, s.y);
  }

  std::string device_;
  std::string programFolder_;
};

}  // namespace lexora::test
