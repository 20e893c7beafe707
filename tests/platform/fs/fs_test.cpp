// Files on a real temporary folder: path mapping, whole-file reads and the
// temp-file-and-rename write.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/fs.h"

namespace fs = platform::fs;

namespace {

// Runs the file functions on real files, with each file test working in its own new folder that
// the destructor deletes along with everything in it. Results are read back through the same
// functions, and file mode bits through stat. Listing the folder after a write also shows whether
// a temporary file was left behind, since it would appear as an extra name. The path tests need no
// folder.
struct TempFolder {
  std::string path;
  TempFolder() {
    // mkdtemp writes the chosen name over the X's in place, so this must be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/lexora-fs-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

TEST(FsPaths, BackslashesBecomeSlashes) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"img\\dl1.png", "img/dl1.png"},
      {"/opt/p/fonts\\601.png", "/opt/p/fonts/601.png"},
      {"\\\\a\\", "//a/"},
      {"plain/name", "plain/name"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(fs::nativePath(c.in), c.out) << c.in;
  EXPECT_EQ(fs::nativePath(std::u16string_view(u"wordbook\\lexorawb.db")), "wordbook/lexorawb.db");
}

TEST(FsPaths, ProgramDirectoryHoldsThisTestAndEndsWithSlash) {
  std::string dir = fs::programDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Ties the test to its executable's name: built under another name, it fails here.
  EXPECT_TRUE(fs::exists(dir + "platform_fs_tests"));
}

TEST(FsFiles, WriteReplacesWholeFileAndLeavesNoTemporary) {
  TempFolder t;
  std::string file = t.path + "\\config";  // written the handset's way
  // The length is explicit because the text holds a NUL: 19 characters, the NUL and an x make 21.
  // Being longer than "second", it would leave a tail if the next write did not replace the whole
  // file.
  ASSERT_TRUE(fs::writeFile(file, std::string("first version, long\0x", 21)));
  ASSERT_TRUE(fs::writeFile(file, "second"));
  EXPECT_EQ(fs::readFile(file), "second");
  EXPECT_EQ(fs::list(t.path), std::vector<std::string>{"config"});
}

TEST(FsFiles, FailedWriteReportsFalseAndLeavesNoTemporary) {
  TempFolder t;
  // The rename cannot replace a folder that holds something.
  ASSERT_TRUE(fs::makeDirectories(t.path + "/stat/inner"));
  EXPECT_FALSE(fs::writeFile(t.path + "/stat", "new"));
  EXPECT_EQ(fs::list(t.path), std::vector<std::string>{"stat"});
  EXPECT_TRUE(fs::isDirectory(t.path + "/stat/inner"));
  // The parent folders do not exist, and a write must not create them.
  EXPECT_FALSE(fs::writeFile(t.path + "/missing/folder/file", "x"));
  EXPECT_FALSE(fs::exists(t.path + "/missing"));
}

TEST(FsFiles, ReadsAreBounded) {
  TempFolder t;
  std::string file = t.path + "/f";
  ASSERT_TRUE(fs::writeFile(file, "0123456789"));
  EXPECT_EQ(fs::readFile(file, 10), "0123456789");
  // One byte over the limit gives no value, not the first nine bytes; readPrefix below is the call
  // that cuts short.
  EXPECT_FALSE(fs::readFile(file, 9).has_value());
  EXPECT_FALSE(fs::readFile(t.path + "/none").has_value());
  EXPECT_FALSE(fs::readFile(t.path).has_value());  // a folder is no file
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((t.path + "/fifo").c_str(), 0600), 0);
  EXPECT_FALSE(fs::readFile(t.path + "/fifo").has_value());  // refused, never waited on

  char buf[4];
  EXPECT_EQ(fs::readPrefix(file, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  char big[64];
  EXPECT_EQ(fs::readPrefix(file, big, sizeof big), 10);
  EXPECT_EQ(fs::readPrefix(t.path + "/none", big, sizeof big), -1);
  EXPECT_EQ(fs::readPrefix(t.path + "/fifo", big, sizeof big), -1);
}

TEST(FsFiles, CopyRemoveListAndFolders) {
  TempFolder t;
  ASSERT_TRUE(fs::makeDirectories(t.path + "/a\\b/c"));
  EXPECT_TRUE(fs::isDirectory(t.path + "/a/b/c"));
  ASSERT_TRUE(fs::writeFile(t.path + "/a/x", "data", 0600));
  ASSERT_TRUE(fs::copy(t.path + "/a/x", t.path + "/a/y"));
  EXPECT_EQ(fs::readFile(t.path + "/a/y"), "data");
  struct stat st {};
  ASSERT_EQ(::stat((t.path + "/a/y").c_str(), &st), 0);
  // The copy was given no mode, so 0600 must come from the source; the mask drops the file type
  // bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(fs::list(t.path + "/a"), (std::vector<std::string>{"b", "x", "y"}));
  EXPECT_TRUE(fs::remove(t.path + "/a/x"));
  EXPECT_FALSE(fs::remove(t.path + "/a/x"));
  EXPECT_FALSE(fs::remove(t.path + "/a/b"));  // not empty
  EXPECT_FALSE(fs::copy(t.path + "/none", t.path + "/z"));
  EXPECT_TRUE(fs::list(t.path + "/none").empty());
}

}  // namespace
