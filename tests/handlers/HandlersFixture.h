// What the handler tests share: a temporary program folder, a fresh window
// system on the virtual clock with recording windows, a wait that pumps the
// window queue until the worker thread's messages have arrived, and answer
// bytes as a server would send them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/ResponseHandler.h"
#include "platform/window.h"

namespace lexora::test {

// One message a recording window received. A UM_PAGE_READY page is taken
// into `page`, as the view takes it.
struct Received {
  platform::Hwnd window;
  std::uint32_t msg;
  platform::WParam wParam;
  std::string page;
  platform::LParam lParam = 0;
};

class HandlersTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level recording window; `onMessage` (when given) sees each
  // message after it was recorded.
  platform::Hwnd makeWindow(std::function<void(std::uint32_t, platform::WParam)> onMessage = {});
  std::vector<Received> received(std::uint32_t msg) const;
  void clearReceived();
  // Pumps the window queue until `done` holds; false after 30 s.
  bool waitUntil(const std::function<bool()>& done);
  // The program folder (ends with "/") and a file in it.
  const std::string& folder() const { return folder_; }
  std::string readProgramFile(const std::string& relative) const;
  bool programFileExists(const std::string& relative) const;

  std::string folder_;
};

// "HTTP/1.1 <status>", the given extra header lines, Content-Length, body.
std::string httpAnswer(const std::string& body, const std::string& status = "200 OK",
                       const std::string& extraHeaders = {});
// Feeds a whole answer to the handler as the worker would, and completes it.
void deliver(ResponseHandler& handler, const std::string& answer);

}  // namespace lexora::test
