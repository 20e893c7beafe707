// A test's end of the automation socket: one command out, one answer back.
#pragma once

#include <string>

namespace autotest {

class Client {
public:
  // Connects to the socket at `path`; connected() tells whether it worked.
  explicit Client(const std::string& path);
  ~Client();
  bool connected() const { return fd_ >= 0; }
  // Sends a line and reads its answer: one line, or for a multi-line answer
  // (`multi` and a first line "ok..."), every line up to and including ".".
  std::string ask(const std::string& line, bool multi = false);
  void sendRaw(const std::string& bytes);
  // Half-closes the connection: nothing more is sent, answers may still come.
  void shutdownSending();
  std::string readLine();

private:
  int fd_ = -1;
  std::string buffered_;
};

}  // namespace autotest
