// The SDL display: a desktop window that shows the screen surface, and the
// event source that turns SDL input into the handset's input (mouse → pen,
// keys → key presses, text input → characters, F1/F2 → soft keys, the
// window's close button → closing the main window).
//
// The screen is drawn by the CPU, so the window shows it through the
// window's own framebuffer (X11's shared-memory image): no renderer and no
// texture, which on X11 would load a whole OpenGL stack (Mesa, LLVM) into
// the process only to copy one picture.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/text.h"
#include "platform/window.h"

static_assert(sizeof(platform::gdi::Color) == 4, "surfaces are packed RGBA bytes");

namespace platform::display::sdl {
namespace {

// How often the loop looks at SDL's events while it waits for other things.
constexpr std::uint64_t kPollMs = 10;

struct State {
  SDL_Window* window = nullptr;
  std::vector<std::uint32_t> converted;  // one frame in the window's pixel format, for the 2x copy
  int scale = 1;
  int sourceId = 0;
  bool penDown = false;
  bool minimised = false;  // iconified on the desktop
};

State& state() {
  static State s;
  return s;
}

// 2x for a small screen when it fits the desktop at that size.
int chooseScale(int width, int height) {
  if (width > 320) return 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return width * 2 <= usable.w && height * 2 <= usable.h ? 2 : 1;
}

struct KeyMap {
  SDL_Keycode sdl;
  unsigned vk;
  char16_t typed;
};
constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN, u'\r'}, {SDLK_KP_ENTER, VK_RETURN, u'\r'}, {SDLK_BACKSPACE, VK_BACK, 8},
    {SDLK_TAB, VK_TAB, u'\t'},       {SDLK_ESCAPE, VK_ESCAPE, 0x1B},    {SDLK_DELETE, VK_DELETE, 0},
    {SDLK_HOME, VK_HOME, 0},         {SDLK_END, VK_END, 0},             {SDLK_LEFT, VK_LEFT, 0},
    {SDLK_RIGHT, VK_RIGHT, 0},       {SDLK_UP, VK_UP, 0},               {SDLK_DOWN, VK_DOWN, 0},
    {SDLK_PAGEUP, VK_PRIOR, 0},      {SDLK_PAGEDOWN, VK_NEXT, 0},       {SDLK_SPACE, VK_SPACE, 0},
    {SDLK_LCTRL, VK_CONTROL, 0},     {SDLK_RCTRL, VK_CONTROL, 0},       {SDLK_LSHIFT, VK_SHIFT, 0},
    {SDLK_RSHIFT, VK_SHIFT, 0},      {SDLK_LALT, VK_MENU, 0},           {SDLK_RALT, VK_MENU, 0},
};

// A key as the handset names it; letters and digits are their upper-case
// codes, and Ctrl+letter types its control character. Printable text comes
// separately through SDL's text input.
bool mapKey(const SDL_KeyboardEvent& k, unsigned& vk, char16_t& typed) {
  SDL_Keycode code = k.keysym.sym;
  for (const KeyMap& m : kKeys)
    if (m.sdl == code) {
      vk = m.vk;
      typed = m.typed;
      return true;
    }
  if (code >= SDLK_a && code <= SDLK_z) {
    vk = 'A' + static_cast<unsigned>(code - SDLK_a);
    typed = (k.keysym.mod & KMOD_CTRL) ? static_cast<char16_t>(code - SDLK_a + 1) : 0;
    return true;
  }
  if (code >= SDLK_0 && code <= SDLK_9) {
    vk = '0' + static_cast<unsigned>(code - SDLK_0);
    typed = 0;
    return true;
  }
  return false;
}

Point toScreen(int x, int y) {
  int s = state().scale;
  return {x / s, y / s};
}

void handle(const SDL_Event& e) {
  State& s = state();
  switch (e.type) {
    case SDL_QUIT: {
      Hwnd main = getMainWindow();
      if (main != kNoWindow) postMessage(main, WM_CLOSE, 0, 0);
      else postQuitMessage(0);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        s.penDown = true;
        queuePen(PenAction::Down, toScreen(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (s.penDown) queuePen(PenAction::Move, toScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && s.penDown) {
        s.penDown = false;
        queuePen(PenAction::Up, toScreen(e.button.x, e.button.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_F2) {
        if (down && !e.key.repeat) pressSoftKey(e.key.keysym.sym == SDLK_F1 ? SoftKey::Left : SoftKey::Right);
        break;
      }
      unsigned vk = 0;
      char16_t typed = 0;
      if (mapKey(e.key, vk, typed)) queueKey(vk, down, down ? typed : 0);
      break;
    }
    case SDL_TEXTINPUT:
      queueText(text::toUtf16(e.text.text));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) requestRepaint();
      // Restored from the desktop (its task bar, a window switcher): the
      // program comes back to the front as after a second launch.
      if (e.window.event == SDL_WINDOWEVENT_RESTORED && s.minimised) {
        s.minimised = false;
        requestFront();
      }
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) s.minimised = true;
      break;
    default:
      break;
  }
}

std::uint64_t pollEvents(bool) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  return nowMs() + kPollMs;
}

}  // namespace

bool open(int width, int height, int scale) {
  State& s = state();
  // Never back the window surface with a renderer (an OpenGL one by
  // default): the window system's own framebuffer is all a CPU-drawn
  // screen needs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "display: SDL: %s\n", SDL_GetError());
    return false;
  }
  s.scale = scale == 1 || scale == 2 ? scale : chooseScale(width, height);
  s.window = SDL_CreateWindow("Lexora handset", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * s.scale,
                              height * s.scale, 0);
  if (!s.window || !SDL_GetWindowSurface(s.window)) {
    std::fprintf(stderr, "display: SDL: %s\n", SDL_GetError());
    close();
    return false;
  }
  SDL_StartTextInput();
  s.sourceId = addEventSource({{}, pollEvents, false});
  return true;
}

void close() {
  State& s = state();
  if (s.sourceId) removeEventSource(s.sourceId);
  if (s.window) SDL_DestroyWindow(s.window);
  s = {};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Copies the screen into the window surface: converted to the window's
// pixel format, each pixel doubled on both axes at scale 2. The screen is
// opaque; its alpha is not shown.
void copyToWindow(const gdi::Surface& screen, SDL_Surface* target, int scale) {
  const int w = screen.width(), h = screen.height();
  if (scale == 1) {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, screen.data(), w * 4, target->format->format, target->pixels,
                      target->pitch);
    return;
  }
  std::vector<std::uint32_t>& frame = state().converted;
  frame.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, screen.data(), w * 4, target->format->format, frame.data(), w * 4);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* from = frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(target->pixels) + 2 * y * target->pitch);
    for (int x = 0; x < w; ++x) row[2 * x] = row[2 * x + 1] = from[x];
    std::memcpy(static_cast<char*>(target->pixels) + (2 * y + 1) * target->pitch, row,
                static_cast<std::size_t>(w) * 2 * 4);
  }
}

}  // namespace

void present(const gdi::Surface& surface) {
  State& s = state();
  if (!s.window) return;
  // The window surface is asked for each time: SDL makes a new one when
  // the window's size changed.
  SDL_Surface* target = SDL_GetWindowSurface(s.window);
  if (!target || target->w < surface.width() * s.scale || target->h < surface.height() * s.scale) return;
  if (target->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    copyToWindow(surface, target, s.scale);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    // Another depth (rare on today's desktops): SDL's own scaled blit.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gdi::Color*>(surface.data()), surface.width(),
                                                             surface.height(), 32, surface.width() * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
  }
  SDL_UpdateWindowSurface(s.window);
}

void raise() {
  State& s = state();
  if (!s.window) return;
  if (s.minimised || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED)) {
    s.minimised = false;
    SDL_RestoreWindow(s.window);
  }
  SDL_RaiseWindow(s.window);
}

void minimise() {
  State& s = state();
  if (!s.window) return;
  s.minimised = true;
  SDL_MinimizeWindow(s.window);
}

void setBusyCursor(bool busy) {
  if (!state().window) return;
  // Made once the video system runs; they live for the whole run.
  static SDL_Cursor* wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_Cursor* cursor = busy ? wait : arrow;
  if (cursor) SDL_SetCursor(cursor);
}

}  // namespace platform::display::sdl
