// Runs the Debian Chromium headless on a local page, without a shell, with
// a fresh profile and a time limit. Used by the page checks; a test skips
// when Chromium is not installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lexora::testing {

inline constexpr const char* kChromium = "/usr/bin/chromium";

inline bool chromiumPresent() { return ::access(kChromium, X_OK) == 0; }

// Runs Chromium with the page-check flags plus `extra`, on the file URL of
// `page`; its standard output goes to `output`. False when it could not run,
// failed, or took longer than `timeout` (it is then killed).
inline bool runChromium(const std::filesystem::path& page, std::vector<std::string> extra,
                        const std::filesystem::path& output,
                        std::chrono::seconds timeout = std::chrono::seconds(90)) {
  std::filesystem::path profile = output.parent_path() / (output.filename().string() + ".profile");
  std::filesystem::remove_all(profile);
  std::vector<std::string> args = {kChromium, "--headless", "--disable-gpu",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--no-first-run", "--disable-sync", "--hide-scrollbars",
                                   "--user-data-dir=" + profile.string()};
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("file://" + std::filesystem::absolute(page).string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, kChromium, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      std::filesystem::remove_all(profile);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::filesystem::remove_all(profile);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lexora::testing
