// The installed program on both screens with device files that the fuzz
// targets showed to be mishandled: a hosts table whose names end with the
// root's dot ("dict.lexora.test.") still sends the program to the server, so
// a search shows the online entry; a registry.ini with a key nested far
// deeper than the registry allows starts, runs and ends cleanly, the deep
// key skipped and the rest of the registry kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "journey/Checks.h"
#include "support/ReferenceServer.h"

namespace journey {
namespace {

using lexora::test::ReferenceServer;

constexpr int kEntryView = 6002;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BadDeviceFilesJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(BadDeviceFilesJourney, HostNamesWithTheRootDotReachTheServer) {
  ReferenceServer server;
  ASSERT_NE(server.port(), 0);
  std::string hosts = "[hosts]\n";
  for (const char* name : {"dict", "fanyi", "portal", "account"})
    hosts += std::string(name) + ".lexora.test.=127.0.0.1:" + std::to_string(server.port()) + "\n";
  Handset h(GetParam(), "wifi", hosts);
  ASSERT_TRUE(h.installAndStart());

  ASSERT_TRUE(h.search("apple"));
  ASSERT_TRUE(h.key("Return"));
  EXPECT_TRUE(h.waitUntil([&] { return h.html(kEntryView).find("app:fy:LX_speech") != std::string::npos; }, 20000))
      << "no online entry; popup: " << h.popupText();
  EXPECT_FALSE(h.popup()) << h.popupText();
  EXPECT_NE(server.log().find("apple"), std::string::npos) << server.log();
  EXPECT_EQ(h.terminate(), 0);
}

TEST_P(BadDeviceFilesJourney, AKeyNestedTooDeepInTheRegistryIsSkipped) {
  Handset h(GetParam());
  std::string deep = "[HKEY_CURRENT_USER\\Software";
  for (int i = 0; i < 300000; ++i) deep += "\\k";
  const std::string kept = "[HKEY_LOCAL_MACHINE\\Software\\Kept]\nValue=\"still here\"\n";
  std::ofstream(h.deviceFolder() + "/registry.ini") << deep << "]\nV=dword:1\n" << kept;
  ASSERT_TRUE(h.installAndStart());

  auto main = mainWindow(h);
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->visible);
  ASSERT_TRUE(h.search("apple"));
  EXPECT_NE(h.html(kEntryView).find("apple"), std::string::npos) << "the offline entry is shown";
  EXPECT_EQ(h.terminate(), 0);
  const std::string registry = readFile(h.deviceFolder() + "/registry.ini");
  EXPECT_NE(registry.find("still here"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, BadDeviceFilesJourney, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
}  // namespace journey
