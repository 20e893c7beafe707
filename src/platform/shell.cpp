// The clipboard, the input panel and tap-and-hold recognition.
// Folders, shortcuts and launching are in shell_programs.cpp.
#include "platform/shell.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display.h"
#include "platform/shell_internal.h"
#include "platform/text.h"

namespace platform::shell {
namespace {

struct Clipboard {
  bool open = false;
  Hwnd owner = kNoWindow;
  std::optional<std::u16string> text;  // when no desktop clipboard is there
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

bool sharedWithDesktop() { return display::isOpen() && display::kind() == display::Kind::Sdl; }

std::u16string bounded(std::u16string_view t) { return std::u16string(t.substr(0, std::min(t.size(), kMaxClipboardText))); }

bool inputPanel = false;

}  // namespace

bool openClipboard(Hwnd owner) {
  Clipboard& c = clipboard();
  if (c.open) return false;
  c.open = true;
  c.owner = owner;
  return true;
}

bool closeClipboard() {
  Clipboard& c = clipboard();
  if (!c.open) return false;
  c.open = false;
  c.owner = kNoWindow;
  return true;
}

bool emptyClipboard() {
  if (!clipboard().open) return false;
  clipboard().text.reset();
  if (sharedWithDesktop()) SDL_SetClipboardText("");
  return true;
}

bool setClipboardText(std::u16string_view text) {
  if (!clipboard().open) return false;
  std::u16string t = bounded(text);
  if (sharedWithDesktop()) return SDL_SetClipboardText(text::toUtf8(t).c_str()) == 0;
  clipboard().text = std::move(t);
  return true;
}

// The desktop's clipboard holds UTF-8; what SDL hands over is freed here.
std::optional<std::u16string> getClipboardText() {
  if (!clipboard().open) return std::nullopt;
  if (!sharedWithDesktop()) return clipboard().text;
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* raw = SDL_GetClipboardText();
  if (raw == nullptr) return std::nullopt;
  std::string utf8(raw, strnlen(raw, kMaxClipboardText * 3));
  SDL_free(raw);
  return bounded(text::toUtf16(utf8));
}

bool isClipboardFormatAvailable(unsigned format) {
  if (format != CF_UNICODETEXT) return false;
  if (sharedWithDesktop()) return SDL_HasClipboardText() == SDL_TRUE;
  return clipboard().text.has_value();
}

bool copyText(std::u16string_view text) {
  if (!openClipboard(kNoWindow)) return false;
  emptyClipboard();
  bool ok = setClipboardText(text);
  closeClipboard();
  return ok;
}

std::optional<std::u16string> pasteText() {
  if (!openClipboard(kNoWindow)) return std::nullopt;
  std::optional<std::u16string> t = getClipboardText();
  closeClipboard();
  return t;
}

void showInputPanel(bool shown) { inputPanel = shown; }
bool inputPanelShown() { return inputPanel; }

// ---- Tap-and-hold ---------------------------------------------------------------

namespace {

// Moves kept back during one recognition; beyond this they go on at once.
constexpr std::size_t kMaxTakenPenMessages = 4096;

bool movedTooFar(Point a, Point b) { return std::abs(a.x - b.x) > kHoldSlop || std::abs(a.y - b.y) > kHoldSlop; }

}  // namespace

// A nested loop on the pen's own messages. The platform sends WM_PENHOLD
// once the press has lasted kHoldMs without moving; the release ends it as
// a tap. A wide move makes it a tap too, but the messages up to the
// release are still taken, so that the window gets the whole stroke in
// order once its press is handled. A release for this window that comes
// while the pen is still captured is an older one (posted back by an
// earlier recognition) and goes on as usual.
Gesture recognizeGesture(Hwnd window, Point pressedAt) {
  if (getCapture() != window) return Gesture::Tap;
  std::vector<Msg> taken;
  bool moved = false;
  Gesture result = Gesture::Tap;
  for (;;) {
    Msg m;
    if (!getMessage(m)) {
      postQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    bool ours = m.hwnd == window;
    if (ours && m.message == WM_PENHOLD && !moved) {
      result = Gesture::Hold;
      break;
    }
    if (ours && m.message == WM_LBUTTONUP && getCapture() != window) {
      taken.push_back(m);
      break;
    }
    if (ours && m.message == WM_MOUSEMOVE && taken.size() < kMaxTakenPenMessages) {
      taken.push_back(m);
      moved = moved || movedTooFar(pressedAt, pointFromLParam(m.lParam));
      continue;
    }
    translateMessage(m);
    dispatchMessage(m);
    if (!isWindow(window) || getCapture() != window) break;
  }
  for (const Msg& m : taken) postMessage(m.hwnd, m.message, m.wParam, m.lParam);
  return result;
}

void resetShell() {
  clipboard() = Clipboard{};
  inputPanel = false;
  resetPrograms();
}

}  // namespace platform::shell
