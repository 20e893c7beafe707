/*
 * Sets up the window system for each control test and turns pen, text and key calls into queued
 * input. SetUp opens the handset before it registers the host class and creates the host, since
 * both need a window system. Each input helper queues its events and then pumps with no time to
 * pass, so a test can check the result at once.
 */
#include "controls_test_support.h"

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/shell.h"
#include "support/HeadlessHandset.h"

using namespace platform;

namespace ctltest {

// Static because hostProc is a plain function and has no fixture object to reach.
std::vector<Notice> ControlTest::notices;

namespace {
LResult hostProc(Hwnd h, std::uint32_t msg, WParam w, LParam l) {
  if (msg == WM_COMMAND) ControlTest::notices.push_back({static_cast<int>(loWord(w)), hiWord(w)});
  return defWindowProc(h, msg, w, l);
}
}  // namespace

void ControlTest::SetUp() {
  automation::clearProviders();
  ASSERT_TRUE(lexora::test::openHeadlessHandset());
  ASSERT_TRUE(registerClass({.name = "host", .proc = hostProc, .background = 0xFFFFFF}));
  host = createWindow({.className = "host", .style = WS_VISIBLE, .rect = {0, 26, 240, 294}});
  ASSERT_NE(host, kNoWindow);
  // Drops whatever creating the host may have logged, so counts start from zero.
  notices.clear();
}

void ControlTest::TearDown() {
  lexora::test::closeHeadlessHandset();
  automation::clearProviders();
  shell::resetShell();
}

Hwnd ControlTest::control(const char* cls, std::uint32_t style, Rect rect, int id, std::u16string text) {
  return createWindow({.className = cls, .text = std::move(text), .style = WS_CHILD | WS_VISIBLE | style,
                       .rect = rect, .parent = host, .id = id});
}

int ControlTest::count(unsigned code) const {
  int n = 0;
  for (const Notice& x : notices) n += x.code == code;
  return n;
}

void ControlTest::tap(Hwnd w, Point client) {
  // The queue takes screen points, while tests give points inside the control.
  Point p = clientToScreen(w, client);
  queuePen(PenAction::Down, p);
  queuePen(PenAction::Up, p);
  pumpFor(0);
}

void ControlTest::drag(Hwnd w, Point from, Point to) {
  queuePen(PenAction::Down, clientToScreen(w, from));
  // A stop halfway lets the control see a real movement: from x = 1 to x = 201 it passes 101.
  queuePen(PenAction::Move, clientToScreen(w, {(from.x + to.x) / 2, (from.y + to.y) / 2}));
  queuePen(PenAction::Move, clientToScreen(w, to));
  queuePen(PenAction::Up, clientToScreen(w, to));
  pumpFor(0);
}

void ControlTest::type(std::u16string_view text) {
  queueText(text);
  pumpFor(0);
}

void ControlTest::key(unsigned vk, bool shift) {
  // Shift goes down before the key and up after it, so the control finds it held when the key
  // arrives.
  if (shift) queueKey(VK_SHIFT, true);
  queueKey(vk, true);
  queueKey(vk, false);
  if (shift) queueKey(VK_SHIFT, false);
  pumpFor(0);
}

std::u16string textOf(Hwnd w) { return getWindowText(w); }

}  // namespace ctltest
