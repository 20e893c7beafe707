// Name look-up and connect with the device hosts table, and waits that a
// Waker interrupts. Everything stays on 127.0.0.0/8.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/device.h"
#include "platform/socket.h"

namespace sock = platform::socket;
namespace dev = platform::device;

namespace {

// A listening socket on 127.0.0.1 with a free port.
struct Listener {
  int fd = -1;
  std::uint16_t port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which asks the system for any free one; getsockname below reads back which
    // it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), len), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The address structure holds the port in network order, while the tests pass it on in host
    // order.
    port = ntohs(a.sin_port);
  }
  // Closing gives up the port, which the test of refused connections relies on.
  ~Listener() { ::close(fd); }
};

void useHosts(const std::string& lines) {
  std::vector<std::string> complaints;
  // The profile belongs to the whole process and stays in force until another one is set, so each
  // test that needs hosts sets its own.
  dev::setProfile(dev::parseProfile("[hosts]\n" + lines, complaints), true);
  ASSERT_TRUE(complaints.empty()) << complaints.front();
}

TEST(SocketLookup, HostsNamesDottedAddressesAndUnknownTestNames) {
  useHosts("dict.lexora.test=127.0.0.1:18080\n");
  std::uint32_t a = 0;
  ASSERT_TRUE(sock::resolveName("dict.lexora.test", a));
  // Addresses are numbers in host order, so the shift leaves the first two parts: 0x7F is 127 and
  // 0x4D is 77.
  EXPECT_EQ(a >> 16, 0x7F4Du);  // a stand-in in 127.77.0.0/16
  ASSERT_TRUE(sock::resolveName("DICT.lexora.test", a));
  ASSERT_TRUE(sock::resolveName("10.1.2.3", a));
  // A dotted address is its own answer: 10, 1, 2, 3 become 0A, 01, 02, 03.
  EXPECT_EQ(a, 0x0A010203u);
  EXPECT_FALSE(sock::resolveName("nobody.lexora.test", a));
}

TEST(SocketConnect, StandInAndLiteralAddressesAreRedirectedToTheirTargets) {
  Listener server;
  // The text begins with the equals sign, so it can follow either kind of key: a name, or an
  // address with its port.
  const std::string target = "=127.0.0.1:" + std::to_string(server.port) + "\n";
  useHosts("dict.lexora.test" + target + "10.1.2.3:80" + target);
  std::uint32_t standIn = 0;
  ASSERT_TRUE(sock::resolveName("dict.lexora.test", standIn));
  // Both ask for port 80, but the table has to lead them to the listener's own port.
  for (dev::Endpoint to : {dev::Endpoint{standIn, 80}, dev::Endpoint{0x0A010203, 80}}) {
    ASSERT_EQ(dev::redirect(to).address >> 24, 127u);
    int error = 0;
    int s = sock::connectTcp(to, std::chrono::seconds(5), nullptr, &error);
    ASSERT_NE(s, sock::kInvalidSocket) << error;
    // The system completes the connection in the listen queue, so accepting afterwards on the same
    // thread doesn't block.
    const int accepted = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(sock::sendAll(s, "ping", 4, std::chrono::seconds(5), nullptr, &error), 4u);
    char buf[8] = {};
    EXPECT_EQ(::recv(accepted, buf, sizeof buf, 0), 4);
    ::close(accepted);
    // The other side has closed, which makes the socket readable; the receive then gives 0 for the
    // end of the stream.
    EXPECT_EQ(sock::waitReadable(s, std::chrono::seconds(5), nullptr), sock::WaitResult::Ready);
    EXPECT_EQ(sock::receive(s, buf, sizeof buf), 0);  // the peer closed
    // closeSocket also resets the variable it is given, so the old number can't be used again by
    // accident.
    sock::closeSocket(s);
    EXPECT_EQ(s, sock::kInvalidSocket);
  }
}

TEST(SocketConnect, RefusedConnectionReportsItsError) {
  std::uint16_t port = 0;
  {
    // The listener lives just long enough to learn a free port. After its block nobody listens
    // there, and the connect is refused.
    Listener gone;
    port = gone.port;
  }
  int error = 0;
  EXPECT_EQ(sock::connectTcp({0x7F000001, port}, std::chrono::seconds(5), nullptr, &error), sock::kInvalidSocket);
  EXPECT_EQ(error, ECONNREFUSED);
}

TEST(SocketWait, TimeOutAndWakerEndTheWait) {
  Listener server;
  int error = 0;
  int s = sock::connectTcp({0x7F000001, server.port}, std::chrono::seconds(5), nullptr, &error);
  ASSERT_NE(s, sock::kInvalidSocket);
  // The listener never accepts or sends, so the connection is open but has nothing to read.
  EXPECT_EQ(sock::waitReadable(s, std::chrono::milliseconds(10), nullptr), sock::WaitResult::TimedOut);
  sock::Waker waker;
  ASSERT_TRUE(waker.valid());
  std::thread other([&] { waker.wake(); });
  // The wake may come before or after the wait begins, and both must end it, so a wake is kept
  // until it is cleared.
  EXPECT_EQ(sock::waitReadable(s, std::chrono::hours(1), &waker), sock::WaitResult::Woken);
  // Joining before the clear makes sure that the wake has already happened; a later one would end
  // the next wait too.
  other.join();
  waker.clear();
  EXPECT_EQ(sock::waitReadable(s, std::chrono::milliseconds(10), &waker), sock::WaitResult::TimedOut);
  sock::closeSocket(s);
}

}  // namespace
