// Connection set-up on a booted emulated handset: the connection kinds, the
// operator gateway rule, the proxy look-up in the registry, the fallback to
// the WAP network, and the handset IMEI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceFolder.h"
#include "support/ScriptedServer.h"
#include "WorkerHarness.h"
#include "net/ConnectionSetup.h"
#include "net/DeviceImei.h"
#include "platform/connmgr.h"
#include "platform/text.h"

namespace lexora {
namespace {

using namespace lexora::testing;
using platform::device::Endpoint;

// Boots a temporary device folder for each handset set-up and checks which network, host name and
// address ConnectionSetup settles on. The text of device.ini flows through boot into the registry
// and the hosts table, and the set-up code reads it back from there. Where a test goes step by
// step, the order is openConnection, setupServerAddresses, then the checks on the slots. Later
// tests run the whole establishConnection and watch its status codes, send a real request through
// the gateway, and read the serial number as an IMEI.
constexpr std::uint32_t kGateway = 0x0A010203;  // 10.1.2.3, only ever a key of the hosts table

std::string hostsFor(std::uint16_t port, bool withGateway) {
  const std::string target = "=127.0.0.1:" + std::to_string(port) + "\n";
  std::string ini = "[hosts]\n";
  for (const char* name : {"dict.lexora.test", "fanyi.lexora.test", "portal.lexora.test", "account.lexora.test"}) {
    ini += name + target;
  }
  if (withGateway) ini += "10.1.2.3:80" + target;
  return ini;
}

struct KindCase {
  const char* network;
  int kind;
  const char* firstSlotHost;
};

TEST(ConnectionSetup, GatewayRuleDecidesWhereEverySlotConnects) {
  const std::vector<KindCase> cases = {
      {"connection=wifi\nproxy=10.1.2.3:80\n", kConnectionWifi, "dict.lexora.test"},
      {"connection=desktop\n", kConnectionDesktop, "dict.lexora.test"},
      {"connection=cellular\nproxy=10.1.2.3:80\n", kConnectionOther, "10.1.2.3"},
      {"connection=cellular\nproxy=10.1.2.3\n", kConnectionOther, "dict.lexora.test"},  // names stay
      {"connection=cellular\nproxy=192.168.1.1:8080\n", kConnectionOther, "dict.lexora.test"},
      {"connection=cellular\n", kConnectionOther, "dict.lexora.test"},
  };
  for (const KindCase& c : cases) {
    // Nothing has to listen on the mapped port, because this test ends at the addresses and sends
    // no request.
    DeviceFolder folder(std::string("[network]\n") + c.network + hostsFor(unusedPort(), true));
    ASSERT_TRUE(folder.booted());
    ConnectionSetup setup(nullptr);
    std::u16string proxy;
    EXPECT_EQ(setup.detectConnection(proxy), c.kind) << c.network;
    ASSERT_TRUE(setup.openConnection(0));
    ASSERT_TRUE(setup.setupServerAddresses()) << c.network;
    for (ServerSlot slot = 0; slot < kSlotCount; ++slot) {
      // The slot keeps port 80 although the hosts table maps the name to another port.
      EXPECT_EQ(setup.slotAddress(slot).port, 80);
      if (std::string(c.firstSlotHost) == "10.1.2.3") {
        EXPECT_EQ(setup.slotHostName(slot), "10.1.2.3") << slot;
        // The slot holds the gateway's own address, not the loopback address that the hosts table
        // gives for it.
        EXPECT_EQ(setup.slotAddress(slot).address, kGateway) << slot;
      } else {
        EXPECT_EQ(setup.slotHostName(slot), platform::text::toUtf8(slotHost(slot))) << c.network << slot;
      }
    }
    setup.releaseConnection();
  }
}

// The SrcId comparison is case sensitive, so an entry that differs from the network's GUID only in
// case counts as no proxy.
TEST(ConnectionSetup, ProxyEntryWithALowerCaseSrcIdDoesNotMatch) {
  std::string source = platform::device::formatGuid(platform::device::kCellularNetwork);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& ch : source) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string registry = "[HKEY_LOCAL_MACHINE\\Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\\Planted]\n"
                               "SrcId=\"" + source + "\"\n"
                               "DestId=\"{436EF144-B4FB-4863-A041-8F905A62C572}\"\n"
                               "Proxy=\"10.1.2.3:80\"\n";
  DeviceFolder folder("[network]\nconnection=cellular\nproxy=10.9.9.9:80\n" + hostsFor(unusedPort(), true), registry);
  ASSERT_TRUE(folder.booted());
  EXPECT_EQ(ConnectionSetup::findProxy(platform::device::kCellularNetwork), u"");
  ConnectionSetup setup(nullptr);
  ASSERT_TRUE(setup.openConnection(0));
  ASSERT_TRUE(setup.setupServerAddresses());
  EXPECT_EQ(setup.slotHostName(SLOT_ACCOUNT), "account.lexora.test");
}

// Without a registry.ini, the boot itself writes the proxy from device.ini into the registry, and
// for the cellular network only.
TEST(ConnectionSetup, ProxyEntryPlantedAtBootIsFound) {
  DeviceFolder folder("[network]\nconnection=cellular\nproxy=10.1.2.3:80\n");
  ASSERT_TRUE(folder.booted());
  EXPECT_EQ(ConnectionSetup::findProxy(platform::device::kCellularNetwork), u"10.1.2.3:80");
  EXPECT_EQ(ConnectionSetup::findProxy(platform::device::kInternetNetwork), u"");
}

// Collects the status codes in the order they are posted and drops other messages. The callback
// captures this, so a Posted has to be declared before the ConnectionSetup that uses it.
struct Posted {
  std::vector<int> codes;
  ConnectionSetup::Notify notify() {
    return [this](platform::Hwnd, std::uint32_t msg, platform::WParam w, platform::LParam) {
      if (msg == UM_NET_STATUS) codes.push_back(static_cast<int>(w));
      return true;
    };
  }
};

TEST(ConnectionSetup, FailedLookUpAfterTheInternetConnectionTriesTheWapNetwork) {
  // The hosts table lacks dict.lexora.test, so that .test name cannot resolve.
  DeviceFolder folder("[network]\nconnection=wifi\n[hosts]\nfanyi.lexora.test=127.0.0.1:9\n");
  ASSERT_TRUE(folder.booted());
  Posted posted;
  ConnectionSetup setup(posted.notify());
  // The history is shared by the process, so it is cleared to make the count of two below belong
  // to this set-up alone.
  platform::connmgr::clearHistory();
  EXPECT_FALSE(setup.establishConnection(kStatusWindow));
  const auto asked = platform::connmgr::establishHistory();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], platform::device::kInternetNetwork);
  EXPECT_EQ(asked[1], platform::connmgr::kWapNetwork);
  EXPECT_EQ(posted.codes, std::vector<int>{NET_INIT});  // no NET_ERROR: a connection was had
  EXPECT_EQ(setup.slotAddress(SLOT_DICTIONARY).address, 0u);
  // Needed even though establishConnection returned false, since a connection was had.
  setup.releaseConnection();
}

TEST(ConnectionSetup, NoConnectionAtAllReportsNetError) {
  DeviceFolder folder("[network]\nconnection=none\n");
  ASSERT_TRUE(folder.booted());
  Posted posted;
  ConnectionSetup setup(posted.notify());
  EXPECT_FALSE(setup.establishConnection(kStatusWindow));
  EXPECT_FALSE(setup.isConnected());
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(posted.codes, (std::vector<int>{NET_INIT, NET_ERROR}));
}

TEST(ConnectionSetup, WorkerReachesTheServerThroughTheGateway) {
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  // The host name leads to port 9 and only the gateway key leads to this server, so an answer
  // proves the route taken.
  ScriptedServer server({{readRequest(), send(answer)}});
  // Only the gateway address is mapped: the request must go to it, not to the host.
  DeviceFolder folder("[network]\nconnection=cellular\nproxy=10.1.2.3:80\n[hosts]\ndict.lexora.test=127.0.0.1:9\n"
                      "10.1.2.3:80=127.0.0.1:" + std::to_string(server.port()) + "\n");
  ASSERT_TRUE(folder.booted());
  const Endpoint really = platform::device::redirect({kGateway, 80});
  ASSERT_EQ(really.address >> 24, 127u) << "the gateway must map to loopback";

  MessageRecorder recorder;
  NetworkWorker worker(testOptions(recorder));
  ASSERT_EQ(worker.start(), 1);
  RecordingHandler handler;
  const char16_t request[] = u"GET http://dict.lexora.test:80/search?q=x HTTP/1.1\r\nHost: dict.lexora.test\r\n\r\n";
  worker.queueRequest(request, &handler, SLOT_DICTIONARY);
  EXPECT_EQ(handler.waitOutcome(), "complete");
  EXPECT_EQ(handler.receivedBody(), "ok");
  // The request must arrive unchanged, with the full URL still naming the real host, since that is
  // how the gateway learns the destination.
  EXPECT_EQ(server.requests(), std::vector<std::string>{platform::text::toUtf8(request)});
}

TEST(DeviceImei, SerialNumberReducedToItsDigits) {
  EXPECT_EQ(reduceSerialNumber(u"35-209900-176148-1"), u"352099001761481");
  EXPECT_EQ(reduceSerialNumber(u"12\u00E934"), u"12");      // stops at a byte above 0x7F
  // Only the low byte of a character counts: 0x0133 gives 0x33, the digit '3'.
  EXPECT_EQ(reduceSerialNumber(u"12\u0133" u"4"), u"1234");  // U+0133 reduces to '3'
  // The result is cut at 63 characters.
  EXPECT_EQ(reduceSerialNumber(std::u16string(80, u'7')), std::u16string(63, u'7'));
  EXPECT_EQ(reduceSerialNumber(u""), u"");

  DeviceFolder folder("[identity]\nimei=35-209900-176148-1\n");
  ASSERT_TRUE(folder.booted());
  // deviceImei returns what the last readDeviceImei stored, so the read has to come after the
  // boot.
  readDeviceImei();
  EXPECT_EQ(deviceImei(), u"352099001761481");
}

// If an earlier test in the same process stored an IMEI, the read must also replace it with the
// empty string.
TEST(DeviceImei, EmptyWithoutASerialNumber) {
  DeviceFolder folder("[identity]\nname=Phone\n");
  ASSERT_TRUE(folder.booted());
  readDeviceImei();
  EXPECT_EQ(deviceImei(), u"");
}

}  // namespace
}  // namespace lexora
