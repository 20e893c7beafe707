// Fuzz target: any bytes as lines sent to the automation socket. Each line
// parses to a command or to one error line; numbers stay in their ranges
// and the words taken point into the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/automation.h"
#include "platform/automation_command.h"

namespace au = platform::automation;

namespace {

bool inside(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void check(std::string_view line) {
  using Kind = au::Command::Kind;
  const au::Command c = au::parseCommand(line);
  if (!inside(c.text, line)) std::abort();
  switch (c.kind) {
    case Kind::Error:
      // One answer line, bounded whatever the line held.
      if (c.error.rfind("error ", 0) != 0 || c.error.back() != '\n' || c.error.size() > 400) std::abort();
      if (c.error.find('\n') != c.error.size() - 1) std::abort();
      break;
    case Kind::Menu:
      if (c.numbers[0] < 0 || c.numbers[0] > 0xFFFF) std::abort();
      break;
    case Kind::Wait:
      if (c.numbers[0] < 0 || c.numbers[0] > static_cast<int>(au::kMaxWaitMs)) std::abort();
      break;
    case Kind::CtrlKey:
      if (c.numbers[0] < 'A' || c.numbers[0] > 'Z') std::abort();
      break;
    case Kind::Softkey:
      if (c.text != "left" && c.text != "right") std::abort();
      break;
    case Kind::Screenshot:
      if (c.text.size() < 5) std::abort();
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    const std::size_t nl = in.find('\n');
    check(in.substr(0, nl));
    in = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  }
  return 0;
}
