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

// The window module watches the press (it knows where it began and sees
// the queued pen events without taking them), so the release or the move
// that ends a tap stays queued for the window.
Gesture recognizeGesture(Hwnd window, Point /*pressedAt*/) {
  return waitForHold(window) ? Gesture::Hold : Gesture::Tap;
}

void resetShell() {
  clipboard() = Clipboard{};
  inputPanel = false;
  resetPrograms();
}

}  // namespace platform::shell
