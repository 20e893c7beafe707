// The device profile, the hosts table, the Connection Manager records and
// booting from a real temporary device folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "platform/device.h"
#include "platform/fs.h"
#include "platform/registry.h"

namespace dev = platform::device;
namespace reg = platform::registry;

namespace {

// Owns a new folder under /tmp for its lifetime and removes it with all its contents at the end.
// Do not copy it: the first copy to go would delete the folder under the other.
struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/lexora-dev-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Without complaintsOut the text has to be faultless, and any complaint fails the test. With it
// the complaints go to the caller, who must check them. complaints.front() is evaluated only when
// the check fails, so it is never called on an empty list.
dev::Profile parse(std::string_view text, std::vector<std::string>* complaintsOut = nullptr) {
  std::vector<std::string> complaints;
  dev::Profile p = dev::parseProfile(text, complaints);
  if (complaintsOut) *complaintsOut = complaints;
  else EXPECT_TRUE(complaints.empty()) << complaints.front();
  return p;
}

std::uint32_t ip(const char* s) {
  std::uint32_t a = 0;
  EXPECT_TRUE(dev::parseAddress(s, a)) << s;
  return a;
}

// Empty text is a valid profile: parse() is called without a list here, so a single complaint
// would fail the test.
TEST(DeviceProfile, DefaultsWhenEmpty) {
  dev::Profile p = parse("");
  EXPECT_EQ(p.screenWidth, 480);
  EXPECT_EQ(p.screenHeight, 640);
  EXPECT_EQ(p.dpi, 192);
  EXPECT_EQ(p.legacyDpi, 192);
  EXPECT_EQ(p.platformType, "PocketPC");
  EXPECT_EQ(p.osMajor, 5);
  EXPECT_EQ(p.osMinor, 2);
  EXPECT_EQ(p.imei, "");
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.connection, dev::ConnectionKind::Wifi);
  EXPECT_EQ(p.proxy, "");
  EXPECT_TRUE(p.hosts.empty());
}

// One text holds the variations the parser must take: both comment signs, CRLF and LF line ends,
// blanks around key and value, and a capital letter in "Cellular", which the boot test below
// writes in lower case.
TEST(DeviceProfile, EveryKeyWithCommentsAndBlanks) {
  dev::Profile p = parse(
      "; a handset with a small screen\r\n"
      "# and a cellular line\n"
      "[screen]\n"
      "  width = 240 \n"
      "height=320\n"
      "dpi=128\n"
      "[platform]\n"
      "type=Smartphone\n"
      "os_major=6\n"
      "os_minor=1\n"
      "[identity]\n"
      "imei=35-209900-176148-1\n"
      "name=Lexora Phone\n"
      "[network]\n"
      "connection=Cellular\n"
      "proxy=10.1.2.3:80\n");
  EXPECT_EQ(p.screenWidth, 240);
  EXPECT_EQ(p.screenHeight, 320);
  EXPECT_EQ(p.dpi, 128);
  EXPECT_EQ(p.legacyDpi, 128);  // follows dpi when not given
  EXPECT_EQ(p.platformType, "Smartphone");
  EXPECT_EQ(p.osMajor, 6);
  EXPECT_EQ(p.osMinor, 1);
  EXPECT_EQ(p.imei, "35-209900-176148-1");
  EXPECT_EQ(p.name, "Lexora Phone");
  EXPECT_EQ(p.connection, dev::ConnectionKind::Cellular);
  EXPECT_EQ(p.proxy, "10.1.2.3:80");
  // Given on its own, legacy_dpi no longer follows dpi.
  EXPECT_EQ(parse("[screen]\ndpi=192\nlegacy_dpi=96\n").legacyDpi, 96);
}

// Each text has one bad line and must give exactly one complaint. The rows cover words, zero,
// negative, overflowing and empty numbers, trailing characters, an unknown key, and hosts lines
// whose target is not loopback, whose port is no number or too large, or whose name is missing.
TEST(DeviceProfile, BadValuesNameTheKeyAndKeepTheDefault) {
  struct Case {
    const char* text;
    const char* key;  // must appear in the complaint
  } cases[] = {
      {"[screen]\nwidth=wide\n", "width"},
      {"[screen]\nwidth=0\n", "width"},
      {"[screen]\nheight=-640\n", "height"},
      {"[screen]\nheight=99999999999\n", "height"},
      {"[screen]\ndpi=\n", "dpi"},
      {"[screen]\nlegacy_dpi=9x6\n", "legacy_dpi"},
      {"[platform]\nos_major=five\n", "os_major"},
      {"[platform]\ntype=\n", "type"},
      {"[network]\nconnection=carrier-pigeon\n", "connection"},
      {"[screen]\nwidht=240\n", "widht"},
      {"[hosts]\ndict.lexora.test=192.168.1.5:80\n", "dict.lexora.test"},
      {"[hosts]\ndict.lexora.test=127.0.0.1:http\n", "dict.lexora.test"},
      {"[hosts]\ndict.lexora.test:99999=127.0.0.1:80\n", "dict.lexora.test"},
      {"[hosts]\n:80=127.0.0.1\n", ":80"},
  };
  for (auto& c : cases) {
    std::vector<std::string> complaints;
    dev::Profile p = parse(c.text, &complaints);
    ASSERT_EQ(complaints.size(), 1u) << c.text;
    EXPECT_NE(complaints[0].find(c.key), std::string::npos) << complaints[0];
    // A fresh Profile is the yardstick. Comparing the other fields too shows that a bad line has
    // no side effect; a bad dpi, for one, must leave legacyDpi at its default as well.
    dev::Profile d;
    EXPECT_EQ(p.screenWidth, d.screenWidth) << c.text;
    EXPECT_EQ(p.screenHeight, d.screenHeight) << c.text;
    EXPECT_EQ(p.dpi, d.dpi) << c.text;
    EXPECT_EQ(p.legacyDpi, d.legacyDpi) << c.text;
    EXPECT_EQ(p.osMajor, d.osMajor) << c.text;
    EXPECT_EQ(p.platformType, d.platformType) << c.text;
    EXPECT_EQ(p.connection, d.connection) << c.text;
    EXPECT_TRUE(p.hosts.empty()) << c.text;
  }
}

TEST(DeviceHosts, StandInsLookupAndRedirect) {
  // A key is a name or an address with an optional port, and its target is a loopback address and
  // port. The same name may have several lines, one for each port. The last line shows that
  // "localhost" is accepted as a target too.
  dev::setProfile(parse("[hosts]\n"
                        "dict.lexora.test=127.0.0.1:18080\n"
                        "Fanyi.Lexora.Test=127.0.0.1:18081\n"
                        "dict.lexora.test:8080=127.0.0.2:9000\n"
                        "10.1.2.3:80=127.0.0.1:18082\n"
                        "10.9.9.9=localhost:18083\n"),
                  true);
  std::uint32_t dict = 0, fanyi = 0, again = 0;
  // The three look-ups differ from the keys in case and in a trailing dot, and neither may matter.
  ASSERT_EQ(dev::lookupName("dict.lexora.test", dict), dev::Lookup::Found);
  ASSERT_EQ(dev::lookupName("FANYI.lexora.test.", fanyi), dev::Lookup::Found);
  ASSERT_EQ(dev::lookupName("Dict.Lexora.Test", again), dev::Lookup::Found);
  EXPECT_EQ(dict, again);  // one stand-in per name
  EXPECT_NE(dict, fanyi);
  EXPECT_EQ(dict >> 16, 0x7F4Du);  // 127.77.x.x
  EXPECT_EQ(fanyi >> 16, 0x7F4Du);

  std::uint32_t a = 0;
  // A name under "test" without a line of its own is Unknown and is not passed on to the system's
  // resolver. The rule goes by whole labels: "test" itself falls under it, while "contest" merely
  // ends in the same letters and goes to the system.
  EXPECT_EQ(dev::lookupName("portal.lexora.test", a), dev::Lookup::Unknown);
  EXPECT_EQ(dev::lookupName("test", a), dev::Lookup::Unknown);
  EXPECT_EQ(dev::lookupName("example.org", a), dev::Lookup::UseSystem);
  EXPECT_EQ(dev::lookupName("contest", a), dev::Lookup::UseSystem);
  ASSERT_EQ(dev::lookupName("10.1.2.3", a), dev::Lookup::Found);
  EXPECT_EQ(a, ip("10.1.2.3"));

  struct Case {
    dev::Endpoint to, expected;
  } cases[] = {
      {{dict, 80}, {ip("127.0.0.1"), 18080}},
      {{dict, 8080}, {ip("127.0.0.2"), 9000}},
      {{dict, 81}, {dict, 81}},  // no line for that port
      {{fanyi, 80}, {ip("127.0.0.1"), 18081}},
      {{ip("10.1.2.3"), 80}, {ip("127.0.0.1"), 18082}},
      {{ip("10.1.2.3"), 8080}, {ip("10.1.2.3"), 8080}},
      {{ip("10.9.9.9"), 80}, {ip("127.0.0.1"), 18083}},  // no port in the key: 80
      {{ip("127.0.0.1"), 5}, {ip("127.0.0.1"), 5}},
  };
  for (auto& c : cases) {
    dev::Endpoint got = dev::redirect(c.to);
    EXPECT_EQ(got, c.expected) << dev::formatAddress(c.to.address) << ":" << c.to.port;
  }
  // The profile is shared by the whole process. Putting the default back keeps these hosts lines
  // out of later tests.
  dev::setProfile(dev::Profile{}, true);
}

// A key written with the root's trailing dot names the host that look-ups
// of either spelling find; a key of dots alone names nothing.
TEST(DeviceHosts, AKeyWithTheTrailingDotNamesTheSameHost) {
  std::vector<std::string> complaints;
  // The second key is only a dot, with no name left once the dot is dropped. It causes the one
  // complaint, and the list is passed so that parse() tolerates it.
  dev::setProfile(parse("[hosts]\naccount.lexora.test.=127.0.0.1:18084\n.=127.0.0.1:1\n", &complaints), true);
  EXPECT_EQ(complaints.size(), 1u);
  std::uint32_t plain = 0, dotted = 0;
  ASSERT_EQ(dev::lookupName("account.lexora.test", plain), dev::Lookup::Found);
  ASSERT_EQ(dev::lookupName("account.lexora.test.", dotted), dev::Lookup::Found);
  EXPECT_EQ(plain, dotted);
  // The line has no port in its key, so it applies to port 80. Looking up the address alone would
  // not show that the target was stored under the same name.
  EXPECT_EQ(dev::redirect({plain, 80}), (dev::Endpoint{ip("127.0.0.1"), 18084}));
  dev::setProfile(dev::Profile{}, true);
}

TEST(DeviceHosts, AddressParsing) {
  std::uint32_t a = 0;
  EXPECT_TRUE(dev::parseAddress("127.77.0.1", a));
  // Byte by byte: 127 is 0x7F, 77 is 0x4D, then 0 and 1.
  EXPECT_EQ(a, 0x7F4D0001u);
  EXPECT_EQ(dev::formatAddress(a), "127.77.0.1");
  // In order: nothing at all, too few parts, too many, a part above 255, an empty part, a trailing
  // blank, letters, and a part of four digits though its value is small.
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4 ", "a.b.c.d", "0001.2.3.4"})
    EXPECT_FALSE(dev::parseAddress(bad, a)) << bad;
}

// Each kind of connection gives exactly one record, in the connected state. The network is held as
// a pointer to the constant but compared by value.
TEST(DeviceConnection, RecordsFollowTheConnectionKind) {
  struct Case {
    dev::ConnectionKind kind;
    std::uint32_t type, subtype;
    const dev::Guid* network;
  } cases[] = {
      {dev::ConnectionKind::Wifi, 2, 2, &dev::kInternetNetwork},
      {dev::ConnectionKind::Desktop, 7, 0, &dev::kInternetNetwork},
      {dev::ConnectionKind::Cellular, 1, 0, &dev::kCellularNetwork},
  };
  for (auto& c : cases) {
    dev::Profile p;
    p.connection = c.kind;
    auto records = dev::connectionRecords(p);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, c.type);
    EXPECT_EQ(records[0].subtype, c.subtype);
    EXPECT_EQ(records[0].network, *c.network);
    EXPECT_EQ(records[0].status, dev::kConnectionStatusConnected);
  }
  dev::Profile none;
  // No connection means an empty list, not a record with some other status.
  none.connection = dev::ConnectionKind::None;
  EXPECT_TRUE(dev::connectionRecords(none).empty());
  EXPECT_EQ(dev::formatGuid(dev::kInternetNetwork), "{436EF144-B4FB-4863-A041-8F905A62C572}");
}

TEST(DeviceScreen, ProgramsWithoutTheMarkSeeTheLegacyScreen) {
  dev::Profile p;
  // Only the legacy value changes; dpi keeps its default of 192, so the two views differ by a
  // factor of two.
  p.legacyDpi = 96;
  dev::setProfile(p, true);
  EXPECT_EQ(dev::screenWidth(), 480);
  EXPECT_EQ(dev::screenHeight(), 640);
  EXPECT_EQ(dev::logicalDpi(), 192);
  // The flag is false for a program without the mark. Its screen shrinks by legacyDpi / dpi: 480 *
  // 96 / 192 = 240 and 640 * 96 / 192 = 320.
  dev::setProfile(p, false);
  EXPECT_EQ(dev::screenWidth(), 240);
  EXPECT_EQ(dev::screenHeight(), 320);
  EXPECT_EQ(dev::logicalDpi(), 96);
  dev::setProfile(dev::Profile{}, true);
}

// boot() attaches the registry to a file in the temporary folder and sets the shared profile.
// TearDown undoes both while the folder still exists, because the member t is destroyed only after
// TearDown has run.
class DeviceBoot : public ::testing::Test {
protected:
  void TearDown() override {
    reg::detach();
    dev::setProfile(dev::Profile{}, true);
  }
  TempFolder t;
};

TEST_F(DeviceBoot, PlantsProxyAndNameWithoutWritingThem) {
  ASSERT_TRUE(platform::fs::writeFile(t.path + "/device.ini",
                                      "[identity]\nname=Lexora Phone\n"
                                      "[network]\nconnection=cellular\nproxy=10.1.2.3:80\n"));
  // The path is given with a trailing slash, which deviceFolder() must not show.
  ASSERT_TRUE(dev::boot(true, t.path + "/"));
  EXPECT_EQ(dev::deviceFolder(), t.path);
  EXPECT_EQ(dev::profile().connection, dev::ConnectionKind::Cellular);

  auto providers = reg::Key::open(reg::Root::LocalMachine, dev::kProxyProvidersKey);
  ASSERT_TRUE(providers);
  // The test does not rely on the name of the planted entry. It takes the first subkey and builds
  // the full path from what it finds.
  auto sub = providers->subKeyName(0);
  ASSERT_TRUE(sub);
  auto entry = reg::Key::open(reg::Root::LocalMachine, std::u16string(dev::kProxyProvidersKey) + u"\\" + *sub);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->query(u"SrcId")->text, u"{4C3E7A10-9B2D-4F61-8A53-1E07C4926DB8}");
  EXPECT_EQ(entry->query(u"DestId")->text, u"{436EF144-B4FB-4863-A041-8F905A62C572}");
  EXPECT_EQ(entry->query(u"Proxy")->text, u"10.1.2.3:80");
  EXPECT_EQ(reg::Key::open(reg::Root::LocalMachine, u"Ident")->query(u"Name")->text, u"Lexora Phone");

  // A later change is persisted; the planted keys are not.
  reg::Key::create(reg::Root::CurrentUser, u"Software\\X")->setNumber(u"N", 1);
  auto saved = platform::fs::readFile(t.path + "/registry.ini");
  ASSERT_TRUE(saved);
  // Looking for a piece of each key's path is enough, as neither word occurs in what the test
  // itself wrote.
  EXPECT_EQ(saved->find("Providers"), std::string::npos);
  EXPECT_EQ(saved->find("Ident"), std::string::npos);
  EXPECT_NE(saved->find("[HKEY_CURRENT_USER\\Software\\X]"), std::string::npos);
}

TEST_F(DeviceBoot, SeededRegistryKeepsItsOwnEntries) {
  ASSERT_TRUE(platform::fs::writeFile(t.path + "/device.ini",
                                      "[identity]\nname=From Profile\n"
                                      "[network]\nconnection=cellular\nproxy=10.1.2.3:80\n"));
  // The seeded file already has a name and a proxy provider, both different from those in
  // device.ini, so the checks can tell which source won.
  ASSERT_TRUE(platform::fs::writeFile(
      t.path + "/registry.ini",
      "[HKEY_LOCAL_MACHINE\\Ident]\nName=\"Seeded\"\n"
      "[HKEY_LOCAL_MACHINE\\Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\\Mine]\n"
      "SrcId=\"{abc}\"\nProxy=\"10.7.7.7:80\"\n"));
  ASSERT_TRUE(dev::boot(true, t.path));
  auto providers = reg::Key::open(reg::Root::LocalMachine, dev::kProxyProvidersKey);
  ASSERT_TRUE(providers);
  EXPECT_EQ(providers->subKeyName(0), u"Mine");
  // There is no second subkey: the profile's proxy is not added beside the seeded one, though the
  // connection is cellular and a proxy is given.
  EXPECT_FALSE(providers->subKeyName(1));
  EXPECT_EQ(reg::Key::open(reg::Root::LocalMachine, u"Ident")->query(u"Name")->text, u"Seeded");
}

TEST_F(DeviceBoot, WifiPlantsNoProxyAndMissingFolderIsCreated) {
  // Neither "new" nor "handset" exists, so boot() has to create the parent too. With no device.ini
  // the defaults hold: Wi-Fi, no proxy and no name, hence neither key is planted.
  std::string folder = t.path + "/new/handset";
  ASSERT_TRUE(dev::boot(false, folder));
  EXPECT_TRUE(platform::fs::isDirectory(folder));
  EXPECT_FALSE(reg::Key::open(reg::Root::LocalMachine, dev::kProxyProvidersKey));
  EXPECT_FALSE(reg::Key::open(reg::Root::LocalMachine, u"Ident"));
  // Booted without the mark, the program sees legacyDpi, which is 192 by default, the same as dpi.
  EXPECT_EQ(dev::logicalDpi(), 192);
}

}  // namespace
