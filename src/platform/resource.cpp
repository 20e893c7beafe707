/*
 * Keeps strings, menus, icon paths and dialogs in one process-wide store of id-keyed maps behind a
 * single mutex. Registering fills a map, and each lookup holds the lock only for its own body.
 * Strings and icon paths come back as copies, but menus and dialogs as pointers into the store.
 */
#include "platform/resource.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::resource {
namespace {

// Resources are registered once at start-up and read on the window thread;
// the lock only keeps a test that registers from another thread honest.
struct Tables {
  std::mutex lock;
  std::map<int, std::u16string> strings;
  std::map<int, Menu> menus;
  std::map<int, std::vector<std::string>> icons;
  std::map<int, Dialog> dialogs;
};

// Built on the first call, so the store is ready however early a registration runs.
Tables& tables() {
  static Tables t;
  return t;
}

}  // namespace

void registerString(int id, std::u16string_view text) {
  std::lock_guard guard(tables().lock);
  // Registering an id again replaces its earlier text.
  tables().strings[id] = std::u16string(text);
}

void registerMenu(Menu menu) {
  std::lock_guard guard(tables().lock);
  int id = menu.id;
  tables().menus[id] = std::move(menu);
}

void registerIcon(int id, std::vector<std::string> relativePaths) {
  std::lock_guard guard(tables().lock);
  tables().icons[id] = std::move(relativePaths);
}

void registerDialog(Dialog dialog) {
  std::lock_guard guard(tables().lock);
  int id = dialog.id;
  tables().dialogs[id] = std::move(dialog);
}

// The pointer outlives the lock. Map nodes stay put when other ids are added, but registering this
// id again overwrites the dialog behind it.
const Dialog* findDialog(int id) {
  std::lock_guard guard(tables().lock);
  auto it = tables().dialogs.find(id);
  return it == tables().dialogs.end() ? nullptr : &it->second;
}

int loadString(int id, char16_t* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  std::lock_guard guard(tables().lock);
  auto it = tables().strings.find(id);
  if (it == tables().strings.end()) {
    buffer[0] = 0;
    return 0;
  }
  // One unit is kept for the terminator: 8 units with capacity 5 give n = 4 and a 0 in buffer[4].
  std::size_t n = std::min(it->second.size(), capacity - 1);
  std::copy_n(it->second.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

std::u16string loadString(int id) {
  std::lock_guard guard(tables().lock);
  auto it = tables().strings.find(id);
  return it == tables().strings.end() ? std::u16string() : it->second;
}

const Menu* findMenu(int id) {
  std::lock_guard guard(tables().lock);
  auto it = tables().menus.find(id);
  return it == tables().menus.end() ? nullptr : &it->second;
}

std::vector<std::string> iconPaths(int id) {
  std::lock_guard guard(tables().lock);
  auto it = tables().icons.find(id);
  return it == tables().icons.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace platform::resource
