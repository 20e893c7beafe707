// The handset's screen: one RGBA surface that every window paints on, the
// platform's task bar along the top (the active window's title), the band
// along the bottom where the soft keys sit, and the desktop area between
// the task bar and the bottom edge where top-level windows go by default.
//
// Two kinds: headless (the surface only; screenshots as PNG) and SDL (a real
// window showing the surface, 1x or 2x, with mouse, keyboard and text input
// turned into pen, key and character input).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::display {

enum class Kind { Headless, Sdl };

struct Options {
  int width = 480;
  int height = 640;
  int dpi = 192;
  std::optional<Kind> kind;  // chooseKind() when unset
  int scale = 0;             // SDL only: 1 or 2; 0 chooses (2 for small screens that fit)
};

// Headless when SDL_VIDEODRIVER=dummy, LEXORA_HEADLESS=1, or neither DISPLAY
// nor WAYLAND_DISPLAY is set; SDL otherwise.
Kind chooseKind();

// Opens the screen (closing any open one first) and hands it to the window
// system: surface, desktop area, bars. When the SDL window cannot be made
// the display falls back to headless, with a note on stderr.
bool open(const Options& options);
void close();
bool isOpen();
Kind kind();

gdi::Surface* screen();
Size screenSize();
// The height of the task bar and of the soft-key band: 26 pixels at 96 dpi.
int barHeight();
Rect taskBarRect();
Rect softKeyBarRect();

// Writes the screen as it is now (after painting what waits) to a PNG file.
bool screenshot(const std::string& path);

// Brings the SDL window to the front of the desktop; nothing for the
// headless display.
void raise();

// Shows the wait cursor (a program's start-up, say) or the arrow again.
// Nothing on the headless display.
void setBusyCursor(bool busy);

// What a second launch asks of the running copy, and what restoring the SDL
// window from the desktop does; safe from any thread. From the loop: shows
// the main window again if it was minimised (with the windows it owns, as
// they were), makes it active (a modal popup over it keeps the activation)
// and raises the SDL window.
void requestFront();

// ---- Soft keys -----------------------------------------------------------
//
// The display can draw a soft-key bar of its own over the bottom band: two
// labels that belong to an owner window. A tap on an enabled label (or F1 /
// F2 on the SDL display) calls the soft-key handler with the owner and the
// key; without a handler, nothing happens. Soft-key bars made of windows (a
// menu bar module) instead register a presser, which is used whenever the
// display has no soft keys of its own.

enum class SoftKey { Left = 0, Right = 1 };

void setSoftKeys(Hwnd owner, std::u16string leftText, std::u16string rightText, bool leftEnabled,
                 bool rightEnabled);
// Removes the soft keys when `owner` has them.
void clearSoftKeys(Hwnd owner);
Hwnd softKeyOwner();

using SoftKeyHandler = std::function<void(Hwnd owner, SoftKey key)>;
void setSoftKeyHandler(SoftKeyHandler handler);
using SoftKeyPresser = std::function<bool(SoftKey key)>;
void setSoftKeyPresser(SoftKeyPresser presser);

// Presses a soft key as a tap would. The work is queued to run from the
// message loop; false at once when there is no such key or it is disabled.
bool pressSoftKey(SoftKey key);

// ---- Start-up ----------------------------------------------------------------

// What the process entry calls once the device is booted, for a program
// that shows windows: opens the display from the device profile (kind from
// the environment; LEXORA_SCALE=1|2 forces the SDL scale), sets the system
// font's DPI, makes SIGTERM and SIGINT close the main window, and starts
// automation when LEXORA_AUTOMATION names a socket path.
bool boot();
// Stops automation and closes the display (process end).
void shutdown();

}  // namespace platform::display
