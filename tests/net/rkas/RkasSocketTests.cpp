// The report client's socket layer: URLs, addresses, schemes, and the results of sends and
// receives over loopback UDP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/rkas/RkasSocket.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/WinsockTest.h"
#include "platform/win32/windows.h"

namespace {

struct UrlCase {
  std::string url;
  int result;
  std::string scheme, address;
  std::vector<std::pair<std::string, std::string>> params;
};

std::string Pairs(const std::string& key, int n) {
  std::string q;
  for (int i = 0; i < n; ++i) q += (i ? "&" : "") + key + std::to_string(i) + "=v";
  return q;
}

TEST(RkasSocketUrl, CaseTable) {
  const std::string s15(15, 's'), a127(127, 'a'), k31(31, 'k'), v255(255, 'v');
  const std::vector<UrlCase> cases = {
      {"udp://10.1.2.3:80?a=1&b", 0, "udp", "10.1.2.3:80", {{"a", "1"}, {"b", ""}}},
      {"host.example:8000", 0, "tcp", "host.example:8000", {}},  // no scheme: tcp
      {"udp://h:1?a=1&&b=2", 0, "udp", "h:1", {{"a", "1"}}},    // an empty pair ends the query
      {"udp://h:1?", 0, "udp", "h:1", {}},
      {"udp://h?x==y", 0, "udp", "h", {{"x", "=y"}}},           // split at the first "="
      {s15 + "://h", 0, s15, "h", {}},
      {s15 + "x://h", -1, "", "", {}},
      {"://h", -1, "", "", {}},
      {"udp://" + a127, 0, "udp", a127, {}},
      {"udp://" + a127 + "a", -1, "", "", {}},
      {"udp://h?" + k31 + "=" + v255, 0, "udp", "h", {{k31, v255}}},
      {"udp://h?" + k31 + "k=1", -1, "", "", {}},
      {"udp://h?k=" + v255 + "v", -1, "", "", {}},
      {"udp://h?" + Pairs("p", 16), 0, "udp", "h", {}},
      {"udp://h?" + Pairs("p", 17), -1, "", "", {}},  // more than 16 pairs fail the parse
  };
  for (const UrlCase& c : cases) {
    RkasEndpoint e;
    ASSERT_EQ(RkasSocket::ParseUrl(c.url.c_str(), &e), c.result) << c.url;
    if (c.result != 0) continue;
    EXPECT_EQ(e.scheme, c.scheme) << c.url;
    EXPECT_EQ(e.address, c.address) << c.url;
    if (c.url.find(Pairs("p", 16)) != std::string::npos) {
      EXPECT_EQ(e.paramCount, 16);
      continue;
    }
    ASSERT_EQ(e.paramCount, static_cast<int>(c.params.size())) << c.url;
    for (size_t i = 0; i < c.params.size(); ++i) {
      EXPECT_EQ(e.params[i].key, c.params[i].first) << c.url;
      EXPECT_EQ(e.params[i].value, c.params[i].second) << c.url;
    }
  }
  EXPECT_EQ(RkasSocket::ParseUrl(nullptr, nullptr), -1);
}

TEST(RkasSocketUrl, SchemesAndAddresses) {
  const std::pair<const char*, int> kinds[] = {{"tcp", 1},  {"udp", 2}, {"unix", 3}, {"pipe", 4}, {"file", 5},
                                               {"shm", 6},  {"stream", 7}, {"UDP", 0}, {"http", 0}, {"", 0}};
  for (const auto& [scheme, kind] : kinds) EXPECT_EQ(RkasSocket::SchemeKind(scheme), kind) << scheme;

  struct AddressCase {
    const char* text;
    int result;
    uint32_t ip;  // host order
    uint16_t port;
  };
  const AddressCase addresses[] = {
      {"10.0.0.1:8000", 0, 0x0A000001, 8000}, {"10.0.0.1", 0, 0x0A000001, 0}, {"127.1:80", 0, 0x7F000001, 80},
      {"localhost:9", 0, 0x7F000001, 9},      {"10.0.0.1:65536", -1, 0, 0},   {"10.0.0.1:8x", -1, 0, 0},
      {"1.2.3.4.5:1", -1, 0, 0},              {":80", -1, 0, 0},
  };
  for (const AddressCase& c : addresses) {
    sockaddr_in a;
    ASSERT_EQ(RkasSocket::ParseAddress(c.text, &a), c.result) << c.text;
    if (c.result != 0) continue;
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(ntohl(a.sin_addr.s_addr), c.ip) << c.text;
    EXPECT_EQ(ntohs(a.sin_port), c.port) << c.text;
  }
  const std::string longHost(128, 'h');
  sockaddr_in a;
  EXPECT_EQ(RkasSocket::ParseAddress((longHost + ":1").c_str(), &a), -1);
}

class RkasSocketIo : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(RkasSocket::Startup(2, 0), 0);
    platform::test::UseFakeClock(0, 1000);
  }
  void TearDown() override {
    platform::test::UseRealClock();
    RkasSocket::Cleanup();
  }
};

TEST_F(RkasSocketIo, RefusedSchemesAndUnreachableAddressesOpenNothing) {
  const int before = platform::test::OpenSocketCount();
  for (const char* url : {"unix://x", "pipe://x", "file://x", "shm://x", "stream://127.0.0.1:1", "udp://1.2.3.4.5:1",
                          "gopher://x:1"})
    EXPECT_EQ(RkasSocket::Open(url, 0), INVALID_SOCKET) << url;
  EXPECT_EQ(platform::test::OpenSocketCount(), before);
}

TEST_F(RkasSocketIo, SendReceiveAndTheirResults) {
  // Two connected UDP endpoints on loopback: b is bound by the stand-in's own calls.
  const SOCKET b = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_NE(b, INVALID_SOCKET);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(static_cast<int>(b), reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  socklen_t len = sizeof any;
  ASSERT_EQ(::getsockname(static_cast<int>(b), reinterpret_cast<sockaddr*>(&any), &len), 0);
  u_long on = 1;
  ASSERT_EQ(ioctlsocket(b, FIONBIO, &on), 0);
  const std::string url = "udp://127.0.0.1:" + std::to_string(ntohs(any.sin_port));
  const SOCKET a = RkasSocket::Open(url.c_str(), 0);
  ASSERT_NE(a, INVALID_SOCKET);

  char buf[64];
  // Nothing waiting: no wait gives 0 at once; a timeout advances the clock by the wait, then
  // the would-block pause does not apply because select already said "not ready".
  const DWORD t0 = GetTickCount();
  EXPECT_EQ(RkasSocket::Recv(b, buf, sizeof buf, 0), 0);
  EXPECT_EQ(GetTickCount(), t0);
  EXPECT_EQ(RkasSocket::Recv(b, buf, sizeof buf, 250), 0);
  EXPECT_EQ(GetTickCount(), t0 + 250);

  EXPECT_EQ(RkasSocket::Send(a, "hello", 5, 0), 5);
  EXPECT_EQ(RkasSocket::Recv(b, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // A datagram of no bytes moved nothing: -3.
  EXPECT_EQ(RkasSocket::Send(a, "", 0, 0), RkasSocket::kNothingMoved);
  EXPECT_EQ(RkasSocket::Recv(b, buf, sizeof buf, 0), RkasSocket::kNothingMoved);
  // A datagram larger than the buffer is a socket error, as on Windows.
  EXPECT_EQ(RkasSocket::Send(a, "0123456789", 10, 0), 10);
  EXPECT_EQ(RkasSocket::Recv(b, buf, 4, 0), RkasSocket::kSocketError);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);

  int64_t sec = 0;
  int32_t usec = -1;
  RkasSocket::GetTimeOfDay(&sec, &usec);
  EXPECT_GT(sec, 1700000000);
  EXPECT_GE(usec, 0);
  EXPECT_LT(usec, 1000000);
  platform::test::AdvanceClock(1500);
  int64_t sec2 = 0;
  int32_t usec2 = 0;
  RkasSocket::GetTimeOfDay(&sec2, &usec2);
  EXPECT_EQ((sec2 - sec) * 1000000 + (usec2 - usec), 1500000);

  RkasSocket::Close(a);
  RkasSocket::Close(b);
}

}  // namespace
