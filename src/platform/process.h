// Programs started by command line, and their 32-bit exit codes.
//
// A Linux exit status holds 8 bits; the handset's exit codes hold 32. The
// launcher hands each child an inherited pipe whose descriptor number is in
// LEXORA_EXIT_FD; the child's exit path writes its code there as decimal
// text and a newline and then ends with the low 8 bits. The launcher prefers
// the pipe's value. No shell is ever involved: the command line is split
// with the handset's rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::process {

// Splits a command line as the handset does (CommandLineToArgvW): blanks
// separate arguments, double quotes group, `\"` is a literal quote, 2n
// backslashes before a quote become n (and the quote groups), 2n+1 become n
// and a literal quote, `""` inside a quoted part is a literal quote;
// backslashes not before a quote stay as they are.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

struct Options {
  // Variables set (or replaced) in the child's environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

enum class WaitResult { Exited, TimedOut, Failed };

class Process;
bool start(const std::string& program, std::string_view commandLine, Process& child,
           const Options& options = {});
WaitResult wait(Process& child, int timeoutMs, std::uint32_t& exitCode);

// A started child.
class Process {
public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A child still running when its Process goes away is left to run; its
  // descriptors are closed and it is reaped by nobody but init.
  ~Process();

  bool valid() const { return pid_ > 0; }
  int pid() const { return pid_; }

private:
  friend bool start(const std::string&, std::string_view, Process&, const Options&);
  friend WaitResult wait(Process&, int, std::uint32_t&);
  friend bool terminate(Process&);
  void close();
  int pid_ = -1;
  int pidFd_ = -1;
  int exitPipe_ = -1;
  bool reaped_ = false;
  std::uint32_t exitCode_ = 0;
};

// Starts the program file `program` with the arguments of `commandLine`
// (argv[0] is `program`). False when it cannot be started (missing or not
// executable); `child` is then left invalid.
bool start(const std::string& program, std::string_view commandLine, Process& child,
           const Options& options);

// Waits up to `timeoutMs` (negative: without limit) for the child to end.
// On Exited, `exitCode` is the 32-bit code from the exit pipe, or the Linux
// status (128 + signal number for a killed child) when the pipe says nothing.
WaitResult wait(Process& child, int timeoutMs, std::uint32_t& exitCode);

// Ends a child that is still running (SIGKILL) and reaps it. True when it
// has ended, whether by this call or before.
bool terminate(Process& child);

// Process entry side: takes the exit pipe named by LEXORA_EXIT_FD (if any)
// and removes the variable, so programs this one starts do not write into it.
void takeExitPipe();
// Writes `code` to the exit pipe taken by takeExitPipe() (once; later calls
// do nothing). Returns the Linux status to end with: the low 8 bits.
int reportExit(std::uint32_t code);

}  // namespace platform::process
