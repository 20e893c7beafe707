/*
 * Judges the handset's screen from its window tree, popup text and screenshots, and turns the
 * first condition that fails into a gtest failure that says what was found. popupOnTop needs a
 * screenshot taken before the action that raises the popup; popupDismissed needs that popup still
 * open, since it presses the soft key itself. The main window's enabled flag links the two: it
 * must be off beneath the popup and on again afterwards.
 */
#include "journey/Checks.h"

namespace journey {

std::string describe(const WindowLine& w) {
  return w.className + " " + std::to_string(w.id) + " " + std::to_string(w.left) + "," + std::to_string(w.top) + "-" +
         std::to_string(w.right) + "," + std::to_string(w.bottom) + (w.visible ? " visible" : " hidden");
}

// The result is a copy of one tree line, so its flags do not follow later changes; call again
// after an event.
std::optional<WindowLine> mainWindow(Handset& handset) {
  for (const WindowLine& w : handset.tree())
    if (w.depth == 0 && w.className == "LEXORADICT") return w;
  return std::nullopt;
}

::testing::AssertionResult popupOnTop(Handset& handset, const Picture& before, const std::string& text,
                                      int waitMs) {
  auto popup = handset.waitForWindow("Dialog", -1, waitMs);
  if (!popup) return ::testing::AssertionFailure() << "no popup opened (expected \"" << text << "\")";
  // Over every corner and the centre of its rectangle it is the topmost.
  const int xs[] = {popup->left + 2, (popup->left + popup->right) / 2, popup->right - 3};
  // The probes stay slightly inside the edges. A popup from left 10 to right 110 is probed at x
  // 12, 60 and 107, and with three heights that makes nine points.
  const int ys[] = {popup->top + 2, (popup->top + popup->bottom) / 2, popup->bottom - 3};
  for (int x : xs)
    for (int y : ys) {
      auto top = handset.topmostAt(x, y);
      // Handles are compared, not class names, so another window of the same class lying over the
      // popup fails too.
      if (!top || top->handle != popup->handle)
        return ::testing::AssertionFailure() << "at " << x << "," << y << " the topmost window is "
                                             << (top ? top->className : "nothing") << ", not the popup";
    }
  std::string shown = handset.popupText();
  if (shown != text) return ::testing::AssertionFailure() << "popup text \"" << shown << "\", not \"" << text << "\"";
  auto main = mainWindow(handset);
  if (!main || main->enabled) return ::testing::AssertionFailure() << "the main window is not waiting disabled";
  Picture after = handset.screenshot();
  const platform::Rect r{popup->left, popup->top, popup->right, popup->bottom};
  const int changed = after.changedPixels(before, r);
  // For a popup of 200 by 90 pixels, at least 6000 of the 18000 must differ from the earlier
  // screenshot.
  if (changed < r.width() * r.height() / 3)
    return ::testing::AssertionFailure() << "the popup's rectangle barely changed (" << changed << " of "
                                         << r.width() * r.height() << " pixels): it is not drawn";
  if (after.distinctColours(r) < 8) return ::testing::AssertionFailure() << "the popup's rectangle shows no text";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult popupDismissed(Handset& handset) {
  if (!handset.ok("softkey left")) return ::testing::AssertionFailure() << "no soft key";
  bool gone = handset.waitUntil([&] { return !handset.popup().has_value(); }, 5000);
  if (!gone) return ::testing::AssertionFailure() << "the popup stayed after its soft key";
  handset.wait(100);
  auto windows = handset.tree();
  // Points into `windows`, which must therefore stay unchanged until the last check.
  const WindowLine* main = nullptr;
  bool focusInside = false;
  int depthOfMain = -1;
  // Relies on the tree listing a window's descendants after it at greater depths. A line at depth
  // 0 ends the section of the window before it, so focus counts only from the main window's own
  // line up to the next top-level window.
  for (const WindowLine& w : windows) {
    if (w.depth == 0) {
      depthOfMain = -1;
      if (w.className == "LEXORADICT") {
        main = &w;
        depthOfMain = 0;
      }
    }
    if (depthOfMain == 0 && w.focused) focusInside = true;
  }
  if (!main || !main->enabled) return ::testing::AssertionFailure() << "the main window stayed disabled";
  if (!focusInside) return ::testing::AssertionFailure() << "nothing in the main window has the keyboard focus";
  return ::testing::AssertionSuccess();
}

}  // namespace journey
