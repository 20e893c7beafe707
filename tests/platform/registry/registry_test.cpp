// The registry tree, its registry.ini form, persistence on a real temporary
// folder, and use from two threads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <thread>

#include "platform/fs.h"
#include "platform/registry.h"

namespace reg = platform::registry;
using reg::Key;
using reg::Root;

namespace {

// Drives the one process-wide registry tree through loaded text, key handles, saved text and a
// backing file. Tests without a file feed loadText and look at the result through Key::open and
// query, or compare saveText with the expected text. The persistence tests attach a file inside a
// TempFolder, which deletes its folder when the test body ends. The tree outlives each test, so
// the fixture detaches afterwards, which drops the keys in memory as well as the tie to the file.
struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/lexora-reg-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

class Registry : public ::testing::Test {
protected:
  void TearDown() override { reg::detach(); }
};

// Turns each outcome into a string, so a failed comparison shows whether the key, the value or the
// string type was missing, and no empty result is read.
std::u16string text(Root r, std::u16string_view key, std::u16string_view name) {
  auto k = Key::open(r, key);
  if (!k) return u"<no key>";
  auto v = k->query(name);
  if (!v) return u"<no value>";
  return v->type == reg::Value::Type::String ? v->text : u"<number>";
}

TEST_F(Registry, ReadsSeededFile) {
  // HKCU is accepted as a short form of HKEY_CURRENT_USER. Numbers are decimal unless they begin
  // with 0x, and Big is the largest that fits 32 bits. An equals sign inside a quoted name belongs
  // to the name, so the split comes after the closing quote.
  reg::loadText(
      "; seeded by a test\n"
      "[HKEY_LOCAL_MACHINE\\Ident]\n"
      "Name=\"Lexora Phone\"\n"
      "\n"
      "[HKCU\\Software\\Microsoft\\MediaPlayer\\Preferences]\n"
      "Repeat=dword:1\n"
      "Big=dword:0xFFFFFFFF\n"
      "\"Odd = name\"=\"a \\\"quoted\\\" \\\\ text\"\n"
      "Path=\"\\Program Files\\LexoraDict\"\n");
  EXPECT_EQ(text(Root::LocalMachine, u"Ident", u"Name"), u"Lexora Phone");
  EXPECT_EQ(text(Root::LocalMachine, u"\\ident\\", u"NAME"), u"Lexora Phone");  // case and separators
  auto prefs = Key::open(Root::CurrentUser, u"Software\\Microsoft\\MediaPlayer\\Preferences\\");
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->query(u"Repeat")->number, 1u);
  EXPECT_EQ(prefs->query(u"Repeat")->type, reg::Value::Type::Number);
  EXPECT_EQ(prefs->query(u"Big")->number, 0xFFFFFFFFu);
  EXPECT_EQ(text(Root::CurrentUser, u"Software\\Microsoft\\MediaPlayer\\Preferences", u"Odd = name"),
            u"a \"quoted\" \\ text");
  EXPECT_EQ(text(Root::CurrentUser, u"Software\\Microsoft\\MediaPlayer\\Preferences", u"Path"),
            u"\\Program Files\\LexoraDict");  // unknown escapes keep the backslash
  EXPECT_FALSE(Key::open(Root::CurrentUser, u"Ident"));  // roots are separate
}

TEST_F(Registry, MalformedLinesAreSkippedAndTheRestLoads) {
  // The entries have no final newline; the loop adds it, so the unclosed string ends with its
  // line. 4294967296 is 2^32, one more than a dword holds, and 12ab has characters left over after
  // its digits.
  const char* bad[] = {
      "Orphan=\"before any key\"",
      "[HKEY_NOWHERE\\X]\nInside=dword:1",
      "[HKEY_LOCAL_MACHINE\\A]\nNoEquals",
      "[HKEY_LOCAL_MACHINE\\A]\nOpen=\"never closed",
      "[HKEY_LOCAL_MACHINE\\A]\nN=dword:4294967296",
      "[HKEY_LOCAL_MACHINE\\A]\nN=dword:12ab",
      "[HKEY_LOCAL_MACHINE\\A]\nN=plain words",
      "[HKEY_LOCAL_MACHINE\\A]\n=\"no name\"",
      "[HKEY_LOCAL_MACHINE\\A]\nT=\"x\" trailing",
  };
  for (const char* b : bad) {
    // The valid section after each bad one shows that the loader picks up again at a later line
    // and doesn't give up on the text.
    reg::loadText(std::string(b) + "\n[HKEY_LOCAL_MACHINE\\Good]\nV=dword:7\n");
    auto good = Key::open(Root::LocalMachine, u"Good");
    ASSERT_TRUE(good) << b;
    EXPECT_EQ(good->query(u"V")->number, 7u) << b;
    auto a = Key::open(Root::LocalMachine, u"A");
    // Whether A exists is left open, since its section line is well formed; what matters is that
    // the bad line under it stored nothing.
    if (a) {
      EXPECT_FALSE(a->query(u"N")) << b;
      EXPECT_FALSE(a->query(u"Open")) << b;
      EXPECT_FALSE(a->query(u"T")) << b;
    }
    // A section under an unknown root must not end up under a known one.
    EXPECT_FALSE(Key::open(Root::LocalMachine, u"X")) << b;
  }
}

// A quoted name that begins or ends with a blank, a tab or a CR keeps it
// through a save and a load (written bare, the blanks would be trimmed off).
TEST_F(Registry, NamesWithBlanksAtTheirEndsReadBackUnchanged) {
  const struct {
    // The tabs and blanks stand in the file as they are, while the CR is written as a backslash
    // and an r, which the loader turns back into one character.
    const char* written;  // as quoted in the file
    std::u16string name;
  } cases[] = {{"\tlead", u"\tlead"}, {"trail\t", u"trail\t"}, {" both ", u" both "}, {"cr\\r", u"cr\r"}};
  for (const auto& c : cases) {
    reg::loadText(std::string("[HKEY_LOCAL_MACHINE\\A]\n\"") + c.written + "\"=dword:3\n");
    const std::string saved = reg::saveText();
    reg::loadText(saved);
    // Equal texts don't prove enough: a name trimmed at the first load would be saved the same way
    // twice. The look-up by the exact name below closes that gap.
    EXPECT_EQ(reg::saveText(), saved) << c.written;
    auto a = Key::open(Root::LocalMachine, u"A");
    ASSERT_TRUE(a) << c.written;
    ASSERT_TRUE(a->query(c.name)) << c.written;
    EXPECT_EQ(a->query(c.name)->number, 3u) << c.written;
  }
  reg::loadText("");
}

// A section nested deeper than the registry allows is skipped like an
// unknown key (saving and freeing such a tree would exhaust the stack); the
// deepest allowed one loads and saves.
TEST_F(Registry, ASectionTooDeepIsSkipped) {
  std::string deepest = "[HKEY_LOCAL_MACHINE", tooDeep = "[HKEY_LOCAL_MACHINE";
  // 512 keys below the root is the deepest section that loads; one more level is already too many.
  for (int i = 0; i < 512; ++i) deepest += "\\k";
  for (int i = 0; i < 300000; ++i) tooDeep += "\\k";
  // The refused section comes first, so its value must be dropped with it, and the next section
  // must still load. V reading 2 and not 1 shows both.
  reg::loadText(tooDeep + "]\nV=dword:1\n" + deepest + "]\nV=dword:2\n");
  // The path starts with one key and the loop adds 511, which makes the same 512 levels without a
  // leading separator.
  std::u16string path = u"k";
  for (int i = 1; i < 512; ++i) path += u"\\k";
  auto key = Key::open(Root::LocalMachine, path);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->query(u"V")->number, 2u);
  EXPECT_FALSE(Key::open(Root::LocalMachine, path + u"\\k"));
  EXPECT_NE(reg::saveText().find("V=dword:2"), std::string::npos);
  reg::loadText("");
}

TEST_F(Registry, KeysValuesAndDeletion) {
  EXPECT_FALSE(Key::open(Root::LocalMachine, u"Comm\\ConnMgr"));
  // Creating a key makes its missing parents too, so Providers can be opened below although no
  // call created it by itself.
  auto k = Key::create(Root::LocalMachine, u"Comm\\ConnMgr\\Providers\\P1");
  ASSERT_TRUE(k);
  Key::create(Root::LocalMachine, u"Comm\\ConnMgr\\Providers\\P2");
  auto providers = Key::open(Root::LocalMachine, u"Comm\\ConnMgr\\Providers");
  ASSERT_TRUE(providers);
  // Subkeys are numbered from 0 in the order of their creation, and an index past the last gives
  // an empty result, which is how a caller finds the end.
  EXPECT_EQ(providers->subKeyName(0), u"P1");
  EXPECT_EQ(providers->subKeyName(1), u"P2");
  EXPECT_FALSE(providers->subKeyName(2));

  EXPECT_TRUE(k->setString(u"SrcId", u"{A}"));
  // The new value also changes the type, from string to number.
  EXPECT_TRUE(k->setNumber(u"srcid", 5));  // same value, other case: replaced
  EXPECT_EQ(k->query(u"SRCID")->number, 5u);
  EXPECT_TRUE(k->deleteValue(u"SrcId"));
  EXPECT_FALSE(k->deleteValue(u"SrcId"));
  EXPECT_FALSE(k->query(u"SrcId"));

  // The whole subtree goes, including P1, to which k still holds a handle. That handle must then
  // refuse reads and writes instead of reaching a deleted key.
  EXPECT_TRUE(reg::deleteKey(Root::LocalMachine, u"Comm\\ConnMgr"));
  EXPECT_FALSE(Key::open(Root::LocalMachine, u"Comm\\ConnMgr\\Providers\\P2"));
  EXPECT_FALSE(k->setString(u"x", u"y"));  // its key is gone
  EXPECT_FALSE(k->query(u"x"));
  EXPECT_FALSE(reg::deleteKey(Root::LocalMachine, u""));  // a root stays
}

// Deleting from the middle keeps every other name findable (in any case)
// and the creation order; a name made again goes to the end.
TEST_F(Registry, DeletingFromTheMiddleKeepsTheRestAndItsOrder) {
  auto k = Key::create(Root::CurrentUser, u"Software\\Order");
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma", u"Delta"}) k->setString(name, name);
  for (const char16_t* name : {u"K1", u"K2", u"K3"}) Key::create(Root::CurrentUser, std::u16string(u"Software\\Order\\") + name);
  // The delete uses another case than the creation did, so names must be matched without regard to
  // case here as well.
  EXPECT_TRUE(k->deleteValue(u"BETA"));
  EXPECT_TRUE(reg::deleteKey(Root::CurrentUser, u"Software\\Order\\k2"));
  EXPECT_EQ(text(Root::CurrentUser, u"Software\\Order", u"gamma"), u"Gamma");
  EXPECT_EQ(text(Root::CurrentUser, u"Software\\Order", u"DELTA"), u"Delta");
  EXPECT_EQ(text(Root::CurrentUser, u"Software\\Order", u"Beta"), u"<no value>");
  EXPECT_TRUE(k->setNumber(u"delta", 4));  // replaced in place, name kept
  EXPECT_TRUE(k->setString(u"beta", u"again"));
  // The indexes close up after a delete: with K2 gone, K3 moves from 2 to 1, and the K2 made later
  // gets 2.
  EXPECT_EQ(k->subKeyName(1), u"K3");
  EXPECT_TRUE(Key::open(Root::CurrentUser, u"Software\\order\\K3"));
  Key::create(Root::CurrentUser, u"Software\\Order\\K2");
  EXPECT_EQ(k->subKeyName(2), u"K2");
  // Beta's old place is closed and the new beta stands last in its new spelling. Delta keeps its
  // place and its capital, though it was written as delta and became a number. Software has a
  // section of its own without values, because parents are saved too.
  EXPECT_EQ(reg::saveText(),
            "[HKEY_CURRENT_USER\\Software]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Order]\n"
            "Alpha=\"Alpha\"\nGamma=\"Gamma\"\nDelta=dword:4\nbeta=\"again\"\n\n"
            "[HKEY_CURRENT_USER\\Software\\Order\\K1]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Order\\K3]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Order\\K2]\n\n");
}

// A large registry.ini reads back into exactly the same text, every key
// and value in its place.
TEST_F(Registry, ALargeFileReadsBackUnchanged) {
  std::string file;
  for (int i = 0; i < 3000; ++i) {
    file += "[HKEY_LOCAL_MACHINE\\Bench\\Key" + std::to_string(i) + "]\n";
    // i * 3 + v gives each value its own number from 0 to 8999, so a value under the wrong key or
    // name changes the text. The last is 2999 * 3 + 2 = 8999.
    for (int v = 0; v < 3; ++v) file += "V" + std::to_string(v) + "=dword:" + std::to_string(i * 3 + v) + "\n";
    file += "\n";
  }
  // The empty Bench section has to lead, because saving writes a section for the parent key before
  // its children; without it the texts would differ.
  reg::loadText("[HKEY_LOCAL_MACHINE\\Bench]\n\n" + file);
  EXPECT_EQ(reg::saveText(), "[HKEY_LOCAL_MACHINE\\Bench]\n\n" + file);
  auto last = Key::open(Root::LocalMachine, u"bench\\key2999");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->query(u"v2")->number, 8999u);
}

TEST_F(Registry, ChangesPersistAtOnceAndVolatileKeysNever) {
  TempFolder t;
  std::string file = t.path + "/registry.ini";
  // The file doesn't exist yet, and attaching to it still succeeds.
  ASSERT_TRUE(reg::attach(file));
  auto k = Key::create(Root::LocalMachine, u"Ident");
  k->setString(u"Name", u"手机 \"one\"\nline two");
  Key::create(Root::CurrentUser, u"Software\\Empty");
  // The last argument makes the key volatile: it works in memory but isn't written to the file.
  auto v = Key::create(Root::LocalMachine, u"Planted", true);
  v->setString(u"Proxy", u"10.1.2.3:80");
  // Below is created without the flag, yet it must stay out of the file because its parent is
  // volatile.
  Key::create(Root::LocalMachine, u"Planted\\Below")->setNumber(u"N", 1);

  // The file is read while still attached, with no call to save, so each change must have reached
  // the disk by itself.
  auto saved = platform::fs::readFile(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved,
            "[HKEY_LOCAL_MACHINE\\Ident]\n"
            "Name=\"手机 \\\"one\\\"\\nline two\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Empty]\n"
            "\n");

  // Detaching empties the tree in memory, as the next check shows, so what is found after
  // attaching again can come only from the file.
  reg::detach();
  EXPECT_FALSE(Key::open(Root::LocalMachine, u"Ident"));
  ASSERT_TRUE(reg::attach(file));
  EXPECT_EQ(text(Root::LocalMachine, u"Ident", u"Name"), u"手机 \"one\"\nline two");
  EXPECT_TRUE(Key::open(Root::CurrentUser, u"Software\\Empty"));
  EXPECT_FALSE(Key::open(Root::LocalMachine, u"Planted"));
}

TEST_F(Registry, AttachToUnreadableFileStartsEmptyAndNeverOverwritesIt) {
  TempFolder t;
  std::string file = t.path + "/registry.ini";
  ASSERT_TRUE(platform::fs::makeDirectories(file));  // a folder where the file should be
  EXPECT_FALSE(reg::attach(file));
  // The registry stays usable in memory after the failed attach: create must still give a key
  // here, as its result is used at once. The change must not replace the folder.
  Key::create(Root::LocalMachine, u"X")->setNumber(u"N", 1);
  EXPECT_TRUE(platform::fs::isDirectory(file));
}

TEST_F(Registry, TwoThreadsChangeTheTreeAtOnce) {
  TempFolder t;
  ASSERT_TRUE(reg::attach(t.path + "/registry.ini"));
  // Each thread has a key of its own, but both sit under Software and share one file, so the
  // creates, deletes and saves of the two run into each other.
  auto work = [](std::u16string key) {
    for (std::uint32_t i = 0; i < 200; ++i) {
      auto k = Key::create(Root::CurrentUser, key);
      k->setNumber(u"Count", i);
      k->query(u"Count");
      Key::create(Root::CurrentUser, key + u"\\Child");
      reg::deleteKey(Root::CurrentUser, key + u"\\Child");
    }
  };
  std::thread a(work, u"Software\\A");
  std::thread b(work, u"Software\\B");
  a.join();
  b.join();
  // The last of the 200 rounds writes 199; a smaller number would mean that one thread's change
  // was lost to the other.
  EXPECT_EQ(Key::open(Root::CurrentUser, u"Software\\A")->query(u"Count")->number, 199u);
  EXPECT_EQ(Key::open(Root::CurrentUser, u"Software\\B")->query(u"Count")->number, 199u);
  // Reading the file again shows that the last save held the final state, not an older one that
  // finished late.
  reg::detach();
  ASSERT_TRUE(reg::attach(t.path + "/registry.ini"));
  EXPECT_EQ(Key::open(Root::CurrentUser, u"Software\\B")->query(u"Count")->number, 199u);
}

}  // namespace
