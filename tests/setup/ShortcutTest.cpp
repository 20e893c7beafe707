// The shortcut's target is one argument whatever the folder is called, and
// the shell's "Aku" version test reads the first digit after an optional
// full stop.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/text.h"
#include "setup/HandsetChecks.h"
#include "setup/ProgramShortcut.h"

namespace lexora {
namespace {

TEST(ShortcutTarget, SplitsBackIntoExactlyThePath) {
  const char* paths[] = {
      "/dev/Program Files/LexoraDict\\LexoraDict.exe",
      "/a\" --evil \"b/LexoraDict\\LexoraDict.exe",
      "/a\\\" -x/LexoraDict.exe",
      "/ends with backslash\\",
      "/ends with two\\\\",
      "/quote at end\"",
      "\"",
      "",
      "plain",
  };
  for (const char* path : paths) {
    const std::u16string quoted = quoteArgument(platform::text::toUtf16(path));
    EXPECT_EQ(quoted.front(), u'"');
    const auto args = platform::process::splitCommandLine(platform::text::toUtf8(quoted));
    ASSERT_EQ(args.size(), 1u) << path << " as " << platform::text::toUtf8(quoted);
    EXPECT_EQ(args[0], path);
  }
}

TEST(AkuVersion, FirstDigitAfterAnOptionalFullStop) {
  const struct {
    std::u16string_view aku;
    bool newShell;
  } cases[] = {
      {u"5", true},     {u"5.2.1", true}, {u".5", true},   {u"9", true},   {u".7.0", true},
      {u"4.9", false},  {u".4", false},   {u"", false},    {u".", false},  {u"..5", false},
      {u"a5", false},   {u" 5", false},   {u"0", false},   {u"５", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(akuSaysNewShell(c.aku), c.newShell) << platform::text::toUtf8(c.aku);
  }
}

}  // namespace
}  // namespace lexora
