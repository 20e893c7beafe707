/*
 * Gives handler tests a temporary program folder and windows that record the messages they
 * receive. recordingProc appends to a list shared by the whole process and then runs the hook
 * makeWindow stored for that window; received filters the list. A test either feeds an answer
 * straight in with deliver or lets a worker run while waitUntil pumps. SetUp must come first,
 * since it registers the window class and empties the list and hooks.
 */
#include "HandlersFixture.h"

#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/ProgramValues.h"
#include "files/WindowMessages.h"
#include "platform/message_payload.h"
#include "platform/registry.h"

namespace lexora::test {
namespace {

constexpr char kClass[] = "handlers-test";
std::vector<Received> gReceived;
std::vector<std::pair<platform::Hwnd, std::function<void(std::uint32_t, platform::WParam)>>> gHooks;

platform::LResult recordingProc(platform::Hwnd window, std::uint32_t msg, platform::WParam wParam,
                                platform::LParam lParam) {
  // Messages below 1024 get the default handling and leave no record, so ordinary window traffic
  // stays out of the results.
  if (msg >= 1024) {
    Received r{window, msg, wParam, {}, lParam};
    if (msg == UM_PAGE_READY) r.page = platform::takePayload<std::string>(wParam).value_or("");
    // Recorded before the hooks run, so a hook that calls received already finds this message. A
    // hook must not call makeWindow, which could move gHooks during the loop.
    gReceived.push_back(r);
    for (auto& [hooked, hook] : gHooks)
      if (hooked == window && hook) hook(msg, wParam);
    return 0;
  }
  return platform::defWindowProc(window, msg, wParam, lParam);
}

}  // namespace

void HandlersTest::SetUp() {
  platform::resetWindowSystem();
  platform::useVirtualClock(true);
  platform::registerClass({kClass, recordingProc});
  gReceived.clear();
  gHooks.clear();
  char pattern[] = "/tmp/lexora-handlers-XXXXXX";
  folder_ = std::string(::mkdtemp(pattern)) + "/";
  std::filesystem::create_directories(folder_ + "img");
  // Widening char by char is right only for ASCII, which this path is.
  programValues().programDirectory = std::u16string(folder_.begin(), folder_.end());
}

void HandlersTest::TearDown() {
  platform::resetWindowSystem();
  // Hooks may capture locals of the test body that has just ended, so none may stay behind.
  gHooks.clear();
  platform::registry::detach();
  programValues().programDirectory.clear();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

platform::Hwnd HandlersTest::makeWindow(std::function<void(std::uint32_t, platform::WParam)> onMessage) {
  platform::CreateArgs args;
  args.className = kClass;
  args.rect = {0, 0, 100, 100};
  const platform::Hwnd window = platform::createWindow(args);
  // The hook is added after creation, so messages sent while the window is being created reach no
  // hook. An empty function is allowed and is skipped.
  gHooks.emplace_back(window, std::move(onMessage));
  return window;
}

std::vector<Received> HandlersTest::received(std::uint32_t msg) const {
  std::vector<Received> out;
  for (const Received& r : gReceived)
    if (r.msg == msg) out.push_back(r);
  return out;
}

void HandlersTest::clearReceived() { gReceived.clear(); }

// Waits on the window system's wake descriptor, which a post from the
// worker thread makes readable, so nothing spins or sleeps for a timer.
bool HandlersTest::waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  platform::pumpPending();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The 100 ms limit brings the loop back to the deadline even when nothing is posted, so a
    // condition that never holds fails after about 30 seconds.
    pollfd wake{platform::wakeFd(), POLLIN, 0};
    ::poll(&wake, 1, 100);
    platform::pumpPending();
  }
  return true;
}

std::string HandlersTest::readProgramFile(const std::string& relative) const {
  std::ifstream in(folder_ + relative, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool HandlersTest::programFileExists(const std::string& relative) const {
  return std::filesystem::exists(folder_ + relative);
}

// Each extra header must bring its own "\r\n", as the text is pasted in unchanged. The length
// counts bytes, so a UTF-8 body of "苹果" gives 6.
std::string httpAnswer(const std::string& body, const std::string& status, const std::string& extraHeaders) {
  return "HTTP/1.1 " + status + "\r\n" + extraHeaders + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

void deliver(ResponseHandler& handler, const std::string& answer) {
  handler.reset();
  handler.onData(answer.data(), static_cast<int>(answer.size()));
  // Ends the exchange the way a connection would: an answer the handler still finds incomplete
  // after all its bytes is reported as closed, which lets a test pass in a truncated one.
  if (handler.complete()) {
    handler.onComplete();
  } else {
    handler.onClosed();
  }
}

}  // namespace lexora::test
