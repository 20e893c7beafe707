// The lxd command line on the fixture dictionary: the exact output forms and
// exit codes that scripts and end-to-end checks rely on, and verify's
// reports on broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DictionaryBytes.h"

namespace {

const std::string kFixture = std::string(LEXORA_BINARY_DIR) + "/data/dictionary/lxdict.lxd";

// The -1 stays when popen fails or the program ends without a normal exit. It matches none of the
// codes the tests expect (0, 1 or 2), so a run that never happened cannot pass for a result.
struct LxdRun {
  int exit = -1;
  std::string out;
};

// Runs lxd with the given arguments (our own fixed strings and temporary
// paths, each single-quoted) and optional standard input.
LxdRun lxd(const std::vector<std::string>& args, const std::string& input = "") {
  std::string cmd = std::string("'") + LXD_PROGRAM + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  // popen opens a one-way pipe, used here for the output, so input goes through a file. With no
  // input that file is empty, and a program that reads it meets the end at once instead of
  // waiting.
  std::string in = lexora::test::writeTemp("stdin.txt", input);
  cmd += " < '" + in + "' 2>/dev/null";
  LxdRun r;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  // pclose returns a wait status, not the exit code, so the macros must unpack it.
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Reads in binary mode so the bytes stay as they are. A file that cannot be opened gives an empty
// string, which then fails the caller's check.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LxdCommand, InfoPrintsTheHeaderUnderFixedNames) {
  LxdRun r = lxd({"info", kFixture});
  ASSERT_EQ(r.exit, 0);
  const char* names[] = {"en_index_offset=150\n", "en_index_length=", "zh_index_offset=", "zh_index_length=",
                         "en_block_base=", "en_entry_base=", "zh_block_base=", "zh_entry_base=", "extra=0\n",
                         "digit1=0\n", "digit2=0\n", "headwords=", "large=0\n"};
  // Each search starts where the last name was found, so the names must appear in this order,
  // though other lines may stand between them.
  std::size_t at = 0;
  for (const char* n : names) {
    std::size_t found = r.out.find(n, at);
    ASSERT_NE(found, std::string::npos) << n;
    at = found;
  }
  EXPECT_EQ(lxd({"info", "/nonexistent/lxdict.lxd"}).exit, 1);
}

TEST(LxdCommand, VerifyCountsTheHeadwordsItWalked) {
  LxdRun r = lxd({"verify", kFixture});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out.rfind("ok ", 0), 0u);
  std::string info = lxd({"info", kFixture}).out;
  std::size_t h = info.find("headwords=");
  ASSERT_NE(h, std::string::npos);
  // The 10 is the length of "headwords=". With the name at 200 and the line's end at 214, the
  // count is the 214 - 200 - 10 = 4 characters from 210.
  std::string count = info.substr(h + 10, info.find('\n', h) - h - 10);
  EXPECT_EQ(r.out, "ok " + count + " headwords\n");
}

TEST(LxdCommand, SuggestAndEntryOutputAndExitCodes) {
  LxdRun s = lxd({"suggest", kFixture, "Zo"});
  EXPECT_EQ(s.exit, 0);
  EXPECT_EQ(s.out, "zone\nzoo\nzoology\n");
  EXPECT_EQ(lxd({"suggest", kFixture, "3d"}).exit, 1);
  LxdRun e = lxd({"entry", kFixture, "attack"});
  EXPECT_EQ(e.exit, 0);
  // The doubled backslashes stand for a backslash and an n printed as text, so an entry takes one
  // output line and only the last newline is real.
  EXPECT_EQ(e.out, "[ə'tæk]\\nn. 攻击\\nvt. 攻击；抨击\n");
  LxdRun z = lxd({"entry", kFixture, "中国"});
  EXPECT_EQ(z.out, "[zhōng guó]\\nChina\\n*\\n中国人\\n中文\n");
  EXPECT_EQ(lxd({"entry", kFixture, "attac"}).exit, 1);
  EXPECT_EQ(lxd({"entry", kFixture}).exit, 2);
}

TEST(LxdCommand, QueriesFromStandardInputEachEndWithAnEmptyLine) {
  LxdRun r = lxd({"suggest", kFixture, "-"}, "zo\n龟\n");
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "zone\nzoo\nzoology\n\n龟\n\n");
  // One failed query makes the exit code 1 even though "zo" before it succeeded; the miss still
  // prints its empty line, which keeps answers and queries in step.
  LxdRun miss = lxd({"suggest", kFixture, "-"}, "zo\n-x\n");
  EXPECT_EQ(miss.exit, 1);
  EXPECT_EQ(miss.out, "zone\nzoo\nzoology\n\n\n");
}

TEST(LxdCommand, VerifyReportsTheFirstStructuralFault) {
  const std::string good = slurp(kFixture);
  // The edits below use fixed offsets, and replace throws when its position lies past the end.
  ASSERT_GT(good.size(), 1000u);
  auto broken = [&](std::string b) { return lexora::test::writeTemp("broken.lxd", b); };
  std::string wrongCount = good;
  // Six digits replace six, so nothing after them moves and only the count disagrees with the
  // index.
  wrongCount.replace(92, 6, "000001");
  std::string firstWord = good;
  firstWord[good.find("a,", 150)] = 'b';  // the first index record no longer names its block
  std::string truncated = good.substr(0, good.size() - 10);
  struct Case { const char* name; std::string bytes; const char* fault; };
  const Case cases[] = {
      {"headword count", wrongCount, "header counts 1 headwords"},
      {"index word", firstWord, "english block 0"},
      {"entry past the end", truncated, "entry outside the file"},
      {"short header", good.substr(0, 100), "header is unreadable"},
  };
  for (const Case& c : cases) {
    LxdRun r = lxd({"verify", broken(c.bytes)});
    EXPECT_EQ(r.exit, 1) << c.name;
    EXPECT_NE(r.out.find(c.fault), std::string::npos) << c.name << ": " << r.out;
  }
}

TEST(LxdCommand, BuildWritesAVerifiedFileAndAStarDictCopy) {
  // The third line has a comma in its headword and is the one refused; the other two give the
  // count of 2 that verify reports.
  std::string tsv = lexora::test::writeTemp("own.tsv", "hello\thəˈləʊ\tint. 你好\n你好\tni3 hao3\thello\nbad,word\t\tx\n");
  std::string out = lexora::test::writeTemp("own.lxd", "");
  std::string star = out + ".stardict";
  LxdRun r = lxd({"build", "--tsv", tsv, "--stardict", star, "-o", out});
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.out.find("english: read 1, headwords 1, kept 1, dropped 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("refused 1,"), std::string::npos) << r.out;
  EXPECT_EQ(lxd({"verify", out}).out, "ok 2 headwords\n");
  EXPECT_NE(slurp(star + "/lexora.ifo").find("wordcount=2\n"), std::string::npos);
  // The two entries stand back to back with no separator, their phonetics already rewritten: the
  // stress mark becomes an apostrophe and ni3 hao3 gets tone marks.
  EXPECT_EQ(slurp(star + "/lexora.dict"), "[hə'ləʊ]\nint. 你好[nǐ hǎo]\nhello");
  EXPECT_EQ(lxd({"build", "--tsv", "/nonexistent.tsv", "-o", out}).exit, 1);
  EXPECT_EQ(lxd({"build", "--tsv", tsv}).exit, 2);
}

}  // namespace
