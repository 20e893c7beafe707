// The stage of the viewer's tests and fuzz target: the headless 240x320
// screen at 96 dpi on the virtual clock, a plain host window (class "host",
// its procedure given) and an HTML viewer (control 77) inside it.
#pragma once

#include "platform/device.h"
#include "platform/display.h"
#include "platform/htmlview.h"
#include "platform/window.h"
#include "support/HeadlessHandset.h"

namespace viewertest {

struct ViewerHost {
  platform::Hwnd host = platform::kNoWindow;
  platform::Hwnd viewer = platform::kNoWindow;
  platform::Hwnd surface = platform::kNoWindow;  // the viewer's first child, which takes the pen
};

// Starts a fresh window system and makes the stage; false when the screen,
// a class or a window cannot be made.
inline bool openViewerHost(platform::WndProc hostProc, ViewerHost& out,
                           const lexora::test::HandsetScreen& screen = lexora::test::kSmallScreen) {
  using namespace platform;
  if (!lexora::test::openHeadlessHandset(screen, {.controls = false})) return false;
  if (!registerClass({"host", hostProc, 0, 0xFFFFFF}) || !htmlview::initHtmlControl()) return false;
  CreateArgs a;
  a.className = "host";
  a.style = WS_VISIBLE;
  a.rect = {0, 26, 240, 294};
  out.host = createWindow(a);
  CreateArgs v;
  v.className = htmlview::kClassName;
  v.style = WS_CHILD | WS_VISIBLE;
  v.rect = {10, 10, 210, 210};
  v.parent = out.host;
  v.id = 77;
  out.viewer = createWindow(v);
  if (out.viewer == kNoWindow) return false;
  out.surface = getChildren(out.viewer).front();
  pumpPending();
  return true;
}

}  // namespace viewertest
