// The Winsock stand-in: start-up counting, the Windows socket list, select over poll (any
// descriptor number, the fake clock), errors as Windows codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "PlatformTest.h"
#include "WinsockTest.h"
#include "winsock2.h"
#include "windows.h"

namespace {

// Drives Winsock calls over real loopback sockets and checks results, error codes and the contents
// of the socket lists afterwards. The fixture starts the library before each of its tests and
// cleans up once after it, which keeps the shared start-up count balanced; the start-up and fd_set
// tests do without it. Udp makes non-blocking sockets, so a read with nothing waiting fails at
// once instead of hanging the run. Where two sockets appear, a is connected to b and data flows
// from a to b. TearDown restores the clock, while a test that sets a wait hook or redirect removes
// it itself.
class Winsock : public ::testing::Test {
protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
  }
  void TearDown() override {
    EXPECT_EQ(WSACleanup(), 0);
    platform::test::UseRealClock();
  }
  // A bound, non-blocking loopback UDP socket and its port.
  SOCKET Udp(uint16_t* port) {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the system choose a free port, which getsockname then reads back. Both are the
    // host's own calls and take the SOCKET as a plain descriptor.
    EXPECT_EQ(::bind(static_cast<int>(s), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(&a), &len), 0);
    u_long on = 1;
    EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    *port = ntohs(a.sin_port);
    return s;
  }
};

TEST(WinsockStartup, CallsNeedTheLibraryStarted) {
  const int before = platform::test::WinsockStartupCount();
  // The not-started errors show only while nothing in the process holds a start, so they are
  // checked only at a count of 0.
  if (before == 0) {
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  }
  WSADATA data;
  // Neither refused start may raise the count; only the 3.0 and 2.0 requests do, hence before + 2
  // and two cleanups.
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
  EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  // A request above 2.2 is no error: it is answered with 2.2.
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
  EXPECT_EQ(platform::test::WinsockStartupCount(), before + 2);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(platform::test::WinsockStartupCount(), before);
}

TEST(WinsockFdSet, HoldsAtMost64DistinctSockets) {
  fd_set set;
  FD_ZERO(&set);
  for (SOCKET s = 5000; s < 5100; ++s) {
    FD_SET(s, &set);
    FD_SET(s, &set);  // once only
  }
  // Of the 100 numbers offered, 5000 to 5063 fill the 64 places; 5064 and up are dropped without
  // an error.
  EXPECT_EQ(set.fd_count, 64u);
  EXPECT_TRUE(FD_ISSET(5063, &set));
  EXPECT_FALSE(FD_ISSET(5064, &set));
  FD_CLR(5000, &set);
  EXPECT_EQ(set.fd_count, 63u);
  EXPECT_FALSE(FD_ISSET(5000, &set));
  // Removal closes the gap in order: 5001 moves down into entry 0.
  EXPECT_EQ(set.fd_array[0], 5001u);
}

TEST_F(Winsock, SelectSendRecvAndErrors) {
  uint16_t pa = 0, pb = 0;
  const SOCKET a = Udp(&pa), b = Udp(&pb);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(pb);
  ASSERT_EQ(connect(a, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);

  char buf[16];
  EXPECT_EQ(recv(b, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(b, &readable);
  timeval none{0, 0};
  // A zero timeout only polls. Timing out returns 0 and empties the set, so it must be refilled
  // before the next select.
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &none), 0);
  EXPECT_EQ(readable.fd_count, 0u);

  ASSERT_EQ(send(a, "abc", 3, 0), 3);
  FD_ZERO(&readable);
  FD_SET(b, &readable);
  FD_SET(a, &readable);
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(a, &writable);
  // The result counts entries over both lists: b readable and a writable make 2. Nothing was sent
  // to a, so it is taken out of readable.
  EXPECT_EQ(select(0, &readable, &writable, nullptr, &none), 2);
  EXPECT_TRUE(FD_ISSET(b, &readable));
  EXPECT_FALSE(FD_ISSET(a, &readable));
  EXPECT_TRUE(FD_ISSET(a, &writable));
  EXPECT_EQ(recv(b, buf, sizeof buf, 0), 3);

  // Empty sets and unknown sockets are refused as on Windows.
  fd_set empty;
  FD_ZERO(&empty);
  EXPECT_EQ(select(0, &empty, nullptr, nullptr, &none), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(closesocket(999999), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  u_long on = 1;
  EXPECT_EQ(ioctlsocket(a, 12345, &on), SOCKET_ERROR);

  EXPECT_EQ(closesocket(a), 0);
  EXPECT_EQ(closesocket(b), 0);
  EXPECT_EQ(send(a, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(Winsock, FakeClockSelectCallsTheHookAndAdvancesByItsTimeout) {
  uint16_t pa = 0, pb = 0;
  const SOCKET a = Udp(&pa), b = Udp(&pb);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(pb);
  ASSERT_EQ(connect(a, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  platform::test::UseFakeClock(0, 1000);
  int hooks = 0;
  platform::test::SetSocketWaitHook([&] {
    // The first wait passes without data and times out; in the second, select must notice what
    // arrived while the hook ran.
    if (++hooks == 2) send(a, "x", 1, 0);  // the peer answers during the second wait
  });
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(b, &readable);
  timeval twoSeconds{2, 0};
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &twoSeconds), 0);
  // 1000 ticks at the start plus the 2 s timeout, without really waiting.
  EXPECT_EQ(GetTickCount(), 3000u);
  FD_SET(b, &readable);
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &twoSeconds), 1);
  EXPECT_EQ(GetTickCount(), 3000u) << "a ready socket costs no time";
  // The hook refers to locals of this test, so it must go before they do.
  platform::test::SetSocketWaitHook(nullptr);
  closesocket(a);
  closesocket(b);
}

TEST_F(Winsock, RedirectAndRefusedConnect) {
  uint16_t pb = 0;
  const SOCKET b = Udp(&pb);
  platform::test::RedirectAddress("10.9.8.7", 4000, pb);
  const SOCKET a = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr("10.9.8.7");
  to.sin_port = htons(4000);
  ASSERT_EQ(connect(a, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ASSERT_EQ(send(a, "r", 1, 0), 1);
  char c = 0;
  EXPECT_EQ(recv(b, &c, 1, 0), 1);
  EXPECT_EQ(c, 'r');
  platform::test::ClearAddressRedirects();
  closesocket(a);
  closesocket(b);

  // A TCP connect to a closed loopback port: would block, then the error set.
  const SOCKET t = socket(AF_INET, SOCK_STREAM, 0);
  u_long on = 1;
  ASSERT_EQ(ioctlsocket(t, FIONBIO, &on), 0);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(pb);  // UDP port: nothing listens on TCP there
  const int rc = connect(t, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // The host may refuse at once or leave the connect pending; either outcome is accepted.
  if (rc == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
    fd_set w, e;
    FD_ZERO(&w);
    FD_ZERO(&e);
    FD_SET(t, &w);
    FD_SET(t, &e);
    timeval wait{2, 0};
    // POSIX reports a failed connect as writable too, but Windows lists it only among the errors,
    // so the count is 1.
    EXPECT_EQ(select(0, nullptr, &w, &e, &wait), 1);
    EXPECT_TRUE(FD_ISSET(t, &e));
    EXPECT_FALSE(FD_ISSET(t, &w));
  } else {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  }
  closesocket(t);
}

// Descriptors above 1023 overflow a POSIX fd_set; the Windows list and poll take them.
TEST_F(Winsock, DescriptorsAbove1023AreSafe) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 1200) {
    rlimit raised = limit;
    raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 2048);
    if (raised.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &raised) != 0) GTEST_SKIP() << "descriptor limit";
  }
  std::vector<int> fillers;
  // open returns the lowest free number, so filling up to 1100 forces the next socket above 1023.
  while (fillers.empty() || fillers.back() < 1100) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    fillers.push_back(fd);
  }
  uint16_t port = 0;
  const SOCKET s = Udp(&port);
  EXPECT_GT(s, 1023u);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval none{0, 0};
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &none), 0);
  closesocket(s);
  for (int fd : fillers) ::close(fd);
  // Puts the old limit back for later tests in this process.
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
