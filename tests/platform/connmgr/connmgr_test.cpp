// The Connection Manager as the device profile drives it.
#include <gtest/gtest.h>

#include "platform/connmgr.h"
#include "platform/device.h"

namespace cm = platform::connmgr;
namespace dev = platform::device;

namespace {

// Sets the connection kind in the device profile and checks what the Connection Manager then
// reports. The profile, the readiness flag and the count of held connections are shared by the
// whole program, so each test that depends on a kind selects it first.
void useConnection(dev::ConnectionKind kind) {
  dev::Profile p;
  p.connection = kind;
  dev::setProfile(p, true);
}

TEST(ConnectionManager, DetailedStatusFollowsTheProfile) {
  struct Case {
    dev::ConnectionKind kind;
    std::uint32_t type, subtype;
  };
  for (const Case& c : {Case{dev::ConnectionKind::Wifi, 2, 2}, Case{dev::ConnectionKind::Desktop, 7, 0},
                        Case{dev::ConnectionKind::Cellular, 1, 0}}) {
    useConnection(c.kind);
    const auto records = cm::queryDetailedStatus();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, c.type);
    EXPECT_EQ(records[0].subtype, c.subtype);
    EXPECT_EQ(records[0].status, cm::kStatusConnected);
  }
  useConnection(dev::ConnectionKind::Cellular);
  EXPECT_EQ(cm::queryDetailedStatus()[0].network, dev::kCellularNetwork);
  useConnection(dev::ConnectionKind::None);
  // Without a connection the list is empty, so its first record may be read only after a kind
  // other than None was set.
  EXPECT_TRUE(cm::queryDetailedStatus().empty());
}

TEST(ConnectionManager, EstablishStatusAndRelease) {
  useConnection(dev::ConnectionKind::Wifi);
  cm::ConnectionInfo info;
  info.destination = cm::kWapNetwork;
  cm::Handle h = 0;
  std::uint32_t status = 0;
  ASSERT_EQ(cm::establishConnectionSync(info, &h, std::chrono::seconds(10), &status), 0);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(status, cm::kStatusConnected);
  ASSERT_EQ(cm::connectionStatus(h, &status), 0);
  EXPECT_EQ(status, cm::kStatusConnected);
  EXPECT_EQ(cm::heldConnections(), 1);
  cm::releaseConnection(h, 0);
  // A released handle is no longer known, so asking for its status fails instead of giving the
  // last one.
  EXPECT_EQ(cm::connectionStatus(h, &status), -1);
  EXPECT_EQ(cm::heldConnections(), 0);

  useConnection(dev::ConnectionKind::None);
  EXPECT_EQ(cm::establishConnectionSync(info, &h, std::chrono::seconds(10), &status), -1);
  // h still held the released handle before this call, so the zero shows that a failed attempt
  // overwrites it.
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(cm::establishHistory().back(), cm::kWapNetwork);
}

TEST(ConnectionManager, Readiness) {
  EXPECT_TRUE(cm::waitApiReady(std::chrono::milliseconds(2000)));
  cm::setReady(false);
  EXPECT_FALSE(cm::waitApiReady(std::chrono::milliseconds(2000)));
  // Readiness outlives the test, so it is put back for whatever runs next.
  cm::setReady(true);
}

}  // namespace
