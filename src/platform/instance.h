// One running copy per program and device folder.
//
// The first copy holds an exclusive lock on a file in the device folder and
// listens on a local socket; a later copy finds the lock taken, asks the
// first one (through the socket) to bring its window to the front, and ends.
#pragma once

#include <functional>
#include <string>

namespace platform::instance {

// Tries to become the running copy for `name` in `folder`. Returns true when
// this process is now the running copy: from then on, whenever a later copy
// asks, `onActivate` is called (on a thread of its own; post a message from
// it). Returns false when another copy holds the lock.
bool becomePrimary(const std::string& folder, const std::string& name, std::function<void()> onActivate);

// Asks the running copy for `name` in `folder` to come to the front. Returns
// true when a running copy was found (it holds the lock), whether or not it
// answered within the wait.
bool activateRunning(const std::string& folder, const std::string& name);

// Releases the lock and stops listening (also done at process exit).
void release();

}  // namespace platform::instance
