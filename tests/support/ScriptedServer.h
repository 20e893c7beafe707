// A TCP server on 127.0.0.1 that plays scripted answers, one connection at a
// time, for the worker tests. Each accepted connection takes the next script
// (the last one repeats). It records every request it reads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lexora::testing {

struct Step {
  enum Kind {
    kRead,          // read one request: header section plus Content-Length bytes
    kSend,          // send `data` at once
    kSendBytewise,  // send `data` one byte per send call
    kPause,         // wait `ms` (cut short when the server stops)
    kDrain,         // read and drop until the client closes
  };
  Kind kind;
  std::string data;
  int ms = 0;
};
using Script = std::vector<Step>;

inline Step readRequest() { return {Step::kRead, {}, 0}; }
inline Step send(std::string data) { return {Step::kSend, std::move(data), 0}; }
inline Step sendBytewise(std::string data) { return {Step::kSendBytewise, std::move(data), 0}; }
inline Step pause(int ms) { return {Step::kPause, {}, ms}; }
inline Step drain() { return {Step::kDrain, {}, 0}; }

// A routed answer: played, after the request has been read, on every
// connection whose request holds `match` (the first route that matches;
// the last route when none does).
struct Route {
  std::string match;
  Script answer;
};

class ScriptedServer {
public:
  explicit ScriptedServer(std::vector<Script> scripts);
  // Answers chosen by what each request asks for, whatever the order of
  // the connections (a program may interleave requests of several kinds).
  explicit ScriptedServer(std::vector<Route> routes);
  ~ScriptedServer();

  std::uint16_t port() const { return port_; }
  std::vector<std::string> requests() const;
  // Requests read on each connection, in connection order.
  std::vector<int> requestsPerConnection() const;

private:
  void serve();
  void route(int client);
  std::string lastRequest() const;
  void play(int client, const Script& script);
  bool readOne(int client);
  bool sleepFor(int ms);

  std::vector<Script> scripts_;
  std::vector<Route> routes_;
  int listener_ = -1;
  int stopFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopSignal_;
  std::vector<std::string> requests_;
  std::vector<int> perConnection_;
  std::thread thread_;
};

// A loopback port that nothing listens on.
std::uint16_t unusedPort();

}  // namespace lexora::testing
