// Automation: a Unix socket through which a test drives the running program,
// one command a line. It is serviced from the message loop on the window
// thread (never blocking it) and takes a new command only when the loop is
// idle, so an answer reflects everything the previous command set off.
//
// Commands (coordinates are screen pixels):
//   tap X Y | hold X Y | drag X1 Y1 X2 Y2 | key NAME | type TEXT
//   softkey left|right | menu COMMAND-ID | wait MS | screenshot FILE
//   tree | html CONTROL-ID | items CONTROL-ID | launched
// Answers: "ok ..." or "error ..."; multi-line answers end with a line ".".
// `key` names: Return BackSpace Delete Escape Tab Up Down Left Right Home End,
// and ctrl+LETTER; while an owned window (a dialog or popup) is the active
// window, `key Escape` sends it WM_CLOSE instead of a key. `hold` keeps the pen down kHoldMs. `wait` and `hold`
// advance the clock (real time in real mode).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace platform::automation {

// Limits: clients at once, bytes in one command line, bytes waiting to be
// sent to one client (a client that lets more pile up is dropped), and the
// longest `wait`.
inline constexpr std::size_t kMaxClients = 8;
inline constexpr std::size_t kMaxLine = 64 * 1024;
inline constexpr std::size_t kMaxPendingOutput = 64u << 20;
inline constexpr unsigned kMaxWaitMs = 600000;

// Listens on `socketPath` (an existing socket file there is replaced; any
// other kind of file is left alone and start fails). False, with a note on
// stderr, when it cannot listen.
bool start(const std::string& socketPath);
// start($LEXORA_AUTOMATION) when that is set; false otherwise.
bool startFromEnvironment();
void stop();
bool running();

// ---- What later modules offer --------------------------------------------
// Each provider answers for the controls it knows and returns nullopt for
// others; with no provider at all the command answers "error not available".

// `html ID`: the page (UTF-8) that the HTML viewer with that control id shows.
using HtmlProvider = std::function<std::optional<std::string>(int controlId)>;
void addHtmlProvider(HtmlProvider provider);

// `items ID`: a list's rows and its selected index (-1 for none).
struct Items {
  std::vector<std::u16string> rows;
  int selected = -1;
};
using ItemsProvider = std::function<std::optional<Items>(int controlId)>;
void addItemsProvider(ItemsProvider provider);

// `launched`: every program command line handed over so far (UTF-8).
using LaunchedProvider = std::function<std::vector<std::string>()>;
void setLaunchedProvider(LaunchedProvider provider);

// `tree`: the text shown for a window when a provider has one (a password
// box shows its characters as '*'); otherwise the window text.
using TreeTextProvider = std::function<std::optional<std::u16string>(Hwnd)>;
void addTreeTextProvider(TreeTextProvider provider);

// `menu ID`: chooses a command as the visible soft-key bar's menu would.
// Runs from the message loop; returns false when no visible bar holds the
// command. Without a handler the command goes as WM_COMMAND to the owner of
// the display's soft keys.
using MenuHandler = std::function<bool(int command)>;
void setMenuHandler(MenuHandler handler);

// ---- For tests ------------------------------------------------------------------

// Forgets every provider and the menu handler.
void clearProviders();

// Runs one command line as the socket would and returns the whole answer
// (lines joined with "\n", final newline included). Pumps the loop until
// the command completes.
std::string runCommand(std::string_view line);

// JSON string form (quotes included) of UTF-8 text.
std::string jsonString(std::string_view utf8);

}  // namespace platform::automation
