// Reading an installation package and the installer's command line.
#include <gtest/gtest.h>

#include "installer/InstallRecord.h"
#include "installer/InstallerCommand.h"
#include "installer/Package.h"
#include "installer/PackageFixture.h"

namespace lexora::testing {
namespace {

using namespace platform::installer;

// A row is a whole description text with the verdict parseDescription must give. The second row
// collects what is tolerated: comment lines opened by ; or #, CRLF endings, blanks around key and
// value, a non-ASCII folder name and no newline after the last line. The refused rows cover a
// missing or empty name, a separator of either kind, "..", a key given twice and an unknown key.
TEST(PackageDescription, NeedsTwoPlainNames) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"folder=LexoraDict\nsetup=libsetupext.so\n", true},
      {"; comment\r\n# another\r\n folder = Lexora词典 \r\nsetup=a.so", true},
      {"folder=LexoraDict\n", false},
      {"setup=libsetupext.so\n", false},
      {"folder=../Windows\nsetup=a.so\n", false},
      {"folder=a/b\nsetup=a.so\n", false},
      {"folder=a\\b\nsetup=a.so\n", false},
      {"folder=..\nsetup=a.so\n", false},
      {"folder=\nsetup=a.so\n", false},
      {"folder=a\nsetup=/lib/evil.so\n", false},
      {"folder=a\nfolder=b\nsetup=a.so\n", false},
      {"folder=a\nsetup=a.so\nrun=rm -rf /\n", false},
  };
  for (const auto& c : cases) {
    Package package;
    std::string error;
    EXPECT_EQ(parseDescription(c.text, package, error), c.ok) << c.text << error;
  }
}

TEST(PackageReading, ListsPlainFilesAndNeverFollowsLinks) {
  PackageFolders folders;
  const fsys::path p = folders.package();
  // The links' target lies beside the package, not in it, so a reader that followed either link
  // would list a file from outside.
  writeText(folders.device() / "outside" / "secret.txt", "secret");
  fsys::create_symlink(folders.device() / "outside" / "secret.txt", p / "linked.txt");
  fsys::create_directory_symlink(folders.device() / "outside", p / "img" / "linked folder");
  Package package;
  std::string error;
  ASSERT_TRUE(readPackage(p.string(), package, error)) << error;
  // The order counts, as the vectors are compared element by element: plain byte order of the
  // relative path, so digits come first and "LexoraDict.exe" precedes "dpiprobe.EXE". The setup
  // library is reported in its own field and is not among these files.
  const std::vector<std::string> expected{"45x45.png", "60x60.png", "90x90.png", "LexoraDict.exe",
                                          "dpiprobe.EXE", "img/big/b_dl1.png", "img/dl1.png",
                                          "img/fonts/601.png", "img/small/s_dl1.png", "screenprobe.exe",
                                          "template.htm"};
  EXPECT_EQ(package.files, expected);
  // One entry for the linked file and one for the linked folder; the folder counts once, whatever
  // it holds.
  EXPECT_EQ(package.skipped.size(), 2u);
  EXPECT_EQ(package.folderName, "LexoraDict");
  EXPECT_EQ(package.setupLibrary, "libsetupext.so");
}

TEST(PackageReading, RefusesAPackageWithoutItsSetupLibrary) {
  PackageFolders folders;
  // The test above reads the same fixture successfully, so the removed library is what makes this
  // read fail.
  fsys::remove(folders.package() / "libsetupext.so");
  Package package;
  std::string error;
  EXPECT_FALSE(readPackage(folders.package().string(), package, error));
  EXPECT_FALSE(readPackage((folders.package() / "missing").string(), package, error));
}

TEST(InstallRecordText, KeepsOnlyPathsThatStayInside) {
  InstallRecord record;
  EXPECT_TRUE(parseRecord("folder=/d/Program Files/X\nfile=a.exe\nfile=img/b.png\n", record));
  EXPECT_EQ(record.files, (std::vector<std::string>{"a.exe", "img/b.png"}));
  // The same record, already filled by the good text, is passed again. The texts fail in turn for
  // a step upwards, an absolute file, an empty path component, a missing folder line and an
  // unknown key.
  for (const char* bad : {"folder=/x\nfile=../a\n", "folder=/x\nfile=/etc/passwd\n", "folder=/x\nfile=a//b\n",
                          "file=a\n", "folder=/x\nwhat=a\n"}) {
    EXPECT_FALSE(parseRecord(bad, record)) << bad;
  }
}

TEST(InstallerCommandLine, TakesInstallAndRemoveForms) {
  const struct {
    std::vector<std::string> args;
    // Where this is false, the kind and accept values of the row are only fillers, as the loop
    // moves on before comparing them.
    bool ok;
    Command::Kind kind;
    bool accept;
  } cases[] = {
      {{"install", "pkg"}, true, Command::Kind::Install, false},
      {{"install", "pkg", "--accept-terms"}, true, Command::Kind::Install, true},
      {{"install", "--accept-terms", "pkg"}, true, Command::Kind::Install, true},
      {{"remove", "LexoraDict"}, true, Command::Kind::Remove, false},
      {{"--help"}, true, Command::Kind::Help, false},
      {{}, false, Command::Kind::Help, false},
      {{"install"}, false, Command::Kind::Help, false},
      {{"install", "a", "b"}, false, Command::Kind::Help, false},
      {{"remove", "x", "--accept-terms"}, false, Command::Kind::Help, false},
      {{"install", "pkg", "--yes"}, false, Command::Kind::Help, false},
      {{"upgrade", "pkg"}, false, Command::Kind::Help, false},
  };
  for (const auto& c : cases) {
    Command command;
    std::string error;
    // ASSERT rather than EXPECT: after a wrong verdict the fields of the command mean nothing.
    ASSERT_EQ(parseCommand(c.args, command, error), c.ok) << ::testing::PrintToString(c.args);
    if (!c.ok) continue;
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.acceptTerms, c.accept);
  }
}

}  // namespace
}  // namespace lexora::testing
