// The handset programs (browser and message editor) with their command
// lines, what automation's `launched` reports, special folders and
// shortcuts, in a temporary device folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/automation.h"
#include "platform/device.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "platform/text.h"

using namespace platform;
using namespace platform::shell;
namespace stdfs = std::filesystem;

namespace {

// Launches the handset's programs by name and checks what each leaves behind: outbox files, the
// arguments a script received in place of a browser, launch records and shortcut files. Each test
// boots the device on a temporary folder, so the files are read straight from there; slurp gives
// an empty string for a file it can't open. A browser runs as a process of its own, so a test
// calls waitForBrowsers before it reads what the script wrote.
std::string slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Programs : public ::testing::Test {
protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time apart, and the remove_all
    // clears what an earlier one with the same number left.
    dir = stdfs::temp_directory_path() / ("lexora-shell-" + std::to_string(::getpid()));
    stdfs::remove_all(dir);
    stdfs::create_directories(dir);
    ASSERT_TRUE(device::boot(true, dir.string()));
    resetShell();
    automation::clearProviders();
    attachAutomation();
  }
  void TearDown() override {
    // A script that is still running could write into the folder while it is being removed.
    waitForBrowsers(5000);
    resetShell();
    automation::clearProviders();
    stdfs::remove_all(dir);
  }
  // A stand-in browser: a program that writes each argument it got on a
  // line of its own (the real one would be xdg-open).
  stdfs::path fakeBrowser() {
    stdfs::path script = dir / "browser";
    // One line per argument shows at once if an address was split. The redirection empties the
    // file on each launch, so a test sees only the latest. The stream is a temporary and closes at
    // the end of the statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "opened").string()
                          << "'\n";
    stdfs::permissions(script, stdfs::perms::owner_all);
    setBrowserProgram(script.string());
    return dir / "opened";
  }
  stdfs::path dir;
};

TEST_F(Programs, MessageEditorWritesNumberedOutboxFilesWithTheBodyExactly) {
  const std::u16string body = u"我正在使用Lexora词典手机版\r\n地址:\r\nhttp://portal.lexora.test/client/dict?vendor=f";
  // The empty recipient still gives a To line, and the body's CR and LF pairs must arrive
  // unchanged.
  ASSERT_TRUE(launch(u"tmail.exe", u"-service \"SMS\" -to \"\" -body \"" + body + u"\""));
  // A full path and capitals lead to the same program as the bare name.
  ASSERT_TRUE(launch(u"\\Windows\\TMAIL.EXE", u"-service \"SMS\" -to \"+86 10 1234\" -body \"say \\\"hi\\\" \\\\ ok\""));
  EXPECT_EQ(slurp(dir / "outbox" / "0001.txt"), "To: \n\n" + text::toUtf8(body));
  // The escaped quotes lose their backslashes, but the two backslashes before the blank stay two,
  // since no quote follows them.
  EXPECT_EQ(slurp(dir / "outbox" / "0002.txt"), "To: +86 10 1234\n\nsay \"hi\" \\\\ ok");
}

TEST_F(Programs, FullOutboxRefusesAndEveryLaunchIsRecorded) {
  stdfs::create_directories(dir / "outbox");
  // 9999 is the last number with four digits, so there is none left for a new message.
  std::ofstream(dir / "outbox" / "9999.txt") << "old";
  EXPECT_FALSE(launch(u"tmail.exe", u"-to \"\" -body \"x\""));
  EXPECT_FALSE(launch(u"calc.exe", u""));
  ASSERT_EQ(launches().size(), 2u);
  EXPECT_FALSE(launches()[0].accepted);
  // Each record is the program, a blank and the command line, quoted and escaped. The blank after
  // calc.exe stays although its command line is empty.
  EXPECT_EQ(automation::runCommand("launched"),
            "ok\n\"tmail.exe -to \\\"\\\" -body \\\"x\\\"\"\n\"calc.exe \"\n.\n");
}

TEST_F(Programs, BrowserGetsTheAddressAsOneArgumentWithoutAnyShell) {
  stdfs::path opened = fakeBrowser();
  // In a shell the semicolon would start a second command and ${IFS} would become a blank. The
  // quoted blank and the escaped quotes must stay inside the one argument.
  ASSERT_TRUE(launch(u"iexplore.exe", u"\"http://m.lexora.test/a b?q=\\\"x\\\";touch${IFS}pwned\""));
  ASSERT_TRUE(waitForBrowsers(10000));
  EXPECT_EQ(slurp(opened), "http://m.lexora.test/a b?q=\"x\";touch${IFS}pwned\n");
  EXPECT_FALSE(stdfs::exists("pwned"));
  // The scheme is matched in any case and the address is passed on as written, without quotes
  // around it here.
  ASSERT_TRUE(launch(u"iexplore.exe", u"HTTPS://dict.lexora.test/"));
  ASSERT_TRUE(waitForBrowsers(10000));
  EXPECT_EQ(slurp(opened), "HTTPS://dict.lexora.test/\n");
}

TEST_F(Programs, BrowserRefusesEverythingButHttpAndHttps) {
  stdfs::path opened = fakeBrowser();
  // httpx shows that the scheme must match as a whole, -h would reach a browser as an option, and
  // the last address has a newline inside.
  for (const char16_t* address : {u"ftp://x.test/", u"file:///etc/passwd", u"javascript:alert(1)", u"-h",
                                  u"\"\"", u"httpx://a", u"http://a\nb"})
    EXPECT_FALSE(launch(u"iexplore.exe", address)) << text::toUtf8(address);
  // Gives a browser that was started by mistake the time to write its file, so that the check
  // below would see it.
  waitForBrowsers(10000);
  EXPECT_FALSE(stdfs::exists(opened));
  EXPECT_EQ(launches().size(), 7u) << "refused launches are recorded too";
  setBrowserProgram("");
  EXPECT_TRUE(launch(u"iexplore.exe", u"http://www.lexora.test/")) << "no browser: taken and only recorded";
  EXPECT_FALSE(launch(u"iexplore.exe", std::u16string(kMaxCommandLine + 1, u'h')));
}

TEST_F(Programs, SpecialFoldersAndShortcuts) {
  std::string programs = specialFolderPath(Folder::Programs);
  EXPECT_EQ(programs, (dir / "Windows" / "Start Menu" / "Programs").string());
  EXPECT_TRUE(stdfs::is_directory(programs));
  const std::u16string target = u"\"\\Program Files\\LexoraDict\\LexoraDict.exe\"";
  // The link mixes the host's path with a device separator, so slurp needs fs::nativePath to find
  // the file.
  std::string link = programs + "\\Lexora词典.lnk";
  ASSERT_TRUE(createShortcut(link, target));
  // The number before the # is the length of the target with its quotes, here 42.
  EXPECT_EQ(slurp(fs::nativePath(link)), std::to_string(target.size()) + "#" + text::toUtf8(target));
  EXPECT_EQ(readShortcut(link), std::optional<std::u16string>(target));
  EXPECT_FALSE(createShortcut(programs + "/notalink.txt", target));
  std::ofstream(dir / "bad.lnk") << "no hash here";
  EXPECT_FALSE(readShortcut((dir / "bad.lnk").string()).has_value());
  EXPECT_FALSE(readShortcut((dir / "missing.lnk").string()).has_value());
}

}  // namespace
