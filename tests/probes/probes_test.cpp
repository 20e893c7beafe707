// The two probe programs, run as real processes on temporary device
// folders; their exit codes come back through the exit-code pipe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "platform/fs.h"
#include "platform/process.h"

namespace process = platform::process;

namespace {

struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/lexora-probe-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::uint32_t runProbe(const std::string& program, const std::string& deviceIni) {
  TempFolder device;
  EXPECT_TRUE(platform::fs::writeFile(device.path + "/device.ini", deviceIni));
  process::Options o;
  o.environment = {{"LEXORA_DEVICE", device.path}};
  process::Process child;
  EXPECT_TRUE(process::start(program, "", child, o));
  std::uint32_t code = 0;
  EXPECT_EQ(process::wait(child, -1, code), process::WaitResult::Exited);
  return code;
}

TEST(Probes, ScreenProbeReportsThePhysicalWidth) {
  EXPECT_EQ(runProbe(LEXORA_SCREENPROBE, "[screen]\nwidth=240\nheight=320\ndpi=96\n"), 240u);
  // 480 does not fit in a Linux exit status; the pipe carries it.
  EXPECT_EQ(runProbe(LEXORA_SCREENPROBE, "[screen]\nwidth=480\nheight=640\ndpi=192\nlegacy_dpi=96\n"), 480u);
}

TEST(Probes, DpiProbeReportsWhatAnUnmarkedProgramSees) {
  struct Case {
    const char* ini;
    std::uint32_t dpi;
  } cases[] = {
      {"[screen]\nwidth=480\nheight=640\ndpi=192\n", 192},
      {"[screen]\nwidth=480\nheight=640\ndpi=192\nlegacy_dpi=96\n", 96},
      {"[screen]\nwidth=240\nheight=320\ndpi=96\n", 96},
      {"[screen]\nwidth=320\nheight=320\ndpi=128\n", 128},
  };
  for (auto& c : cases) EXPECT_EQ(runProbe(LEXORA_DPIPROBE, c.ini), c.dpi) << c.ini;
}

}  // namespace
