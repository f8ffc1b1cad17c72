// ICMP echo over a Linux ping socket (SOCK_DGRAM, IPPROTO_ICMP: the kernel sets the identifier and
// the checksum), or over the test prober.
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "WinsockTest.h"
#include "icmpapi.h"
#include "winkernel.h"

namespace {

struct IcmpHandle {
  int fd = -1;
  uint16_t sequence = 0;
};

std::mutex g_icmpLock;
platform::test::IcmpProber g_icmpProber;
std::atomic<bool> g_icmpRefuse{false};
std::atomic<int> g_icmpEchoes{0};
std::atomic<int> g_icmpOpen{0};

uint32_t IcmpNowMs() { return GetTickCount(); }

// One echo over the socket; IP_SUCCESS with the round trip, or the failure status.
ULONG EchoOverSocket(IcmpHandle* h, IPAddr destination, const void* data, WORD size, DWORD timeout, uint32_t* rtt,
                     uint8_t* echoed, WORD* echoedSize) {
  icmphdr header{};
  header.type = ICMP_ECHO;
  header.un.echo.sequence = htons(++h->sequence);
  std::vector<uint8_t> packet(sizeof header + size);
  std::memcpy(packet.data(), &header, sizeof header);
  if (size) std::memcpy(packet.data() + sizeof header, data, size);
  std::vector<uint8_t> reply(packet.size() + 64);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = destination;
  const uint32_t start = IcmpNowMs();
  if (sendto(h->fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
    return IP_DEST_HOST_UNREACHABLE;
  for (;;) {
    const uint32_t spent = IcmpNowMs() - start;
    if (spent >= timeout) return IP_REQ_TIMED_OUT;
    pollfd p{h->fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(timeout - spent));
    if (ready == 0) return IP_REQ_TIMED_OUT;
    if (ready < 0) return IP_GENERAL_FAILURE;
    const ssize_t n = recv(h->fd, reply.data(), reply.size(), 0);
    if (n < static_cast<ssize_t>(sizeof(icmphdr))) continue;
    icmphdr got;
    std::memcpy(&got, reply.data(), sizeof got);
    if (got.type != ICMP_ECHOREPLY || got.un.echo.sequence != header.un.echo.sequence) continue;
    *rtt = IcmpNowMs() - start;
    const size_t body = static_cast<size_t>(n) - sizeof got;
    *echoedSize = static_cast<WORD>(body < size ? body : size);
    std::memcpy(echoed, reply.data() + sizeof got, *echoedSize);
    return IP_SUCCESS;
  }
}

}  // namespace

HANDLE IcmpCreateFile() {
  if (g_icmpRefuse.load()) {
    SetLastError(5);
    return INVALID_HANDLE_VALUE;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  bool probed = false;
  {
    std::lock_guard<std::mutex> lock(g_icmpLock);
    probed = static_cast<bool>(g_icmpProber);
  }
  if (fd < 0 && !probed) {
    SetLastError(5);  // access denied: ping sockets are not allowed for this group
    return INVALID_HANDLE_VALUE;
  }
  IcmpHandle* h = new IcmpHandle;
  h->fd = fd;
  ++g_icmpOpen;
  return h;
}

BOOL IcmpCloseHandle(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return FALSE;
  IcmpHandle* h = static_cast<IcmpHandle*>(handle);
  if (h->fd >= 0) close(h->fd);
  delete h;
  --g_icmpOpen;
  return TRUE;
}

DWORD IcmpSendEcho2(HANDLE handle, HANDLE event, void* apcRoutine, void*, IPAddr destination, LPVOID requestData,
                    WORD requestSize, PIP_OPTION_INFORMATION, LPVOID replyBuffer, DWORD replySize, DWORD timeout) {
  if (!handle || handle == INVALID_HANDLE_VALUE || event || apcRoutine || !replyBuffer ||
      (requestSize && !requestData)) {
    SetLastError(ERROR_INVALID_PARAMETER_ICMP);
    return 0;
  }
  if (replySize < sizeof(ICMP_ECHO_REPLY) + requestSize + 8) {
    SetLastError(IP_BUF_TOO_SMALL);
    return 0;
  }
  ++g_icmpEchoes;
  IcmpHandle* h = static_cast<IcmpHandle*>(handle);
  uint8_t* out = static_cast<uint8_t*>(replyBuffer);
  uint8_t* echoed = out + sizeof(ICMP_ECHO_REPLY);
  WORD echoedSize = 0;
  uint32_t rtt = 0;
  ULONG status;
  platform::test::IcmpProber prober;
  {
    std::lock_guard<std::mutex> lock(g_icmpLock);
    prober = g_icmpProber;
  }
  if (prober) {
    status = prober(destination, timeout, &rtt);
    if (status == IP_SUCCESS) {
      echoedSize = requestSize;
      if (requestSize) std::memcpy(echoed, requestData, requestSize);
    }
  } else if (h->fd < 0) {
    status = IP_GENERAL_FAILURE;
  } else {
    status = EchoOverSocket(h, destination, requestData, requestSize, timeout, &rtt, echoed, &echoedSize);
  }
  ICMP_ECHO_REPLY reply{};
  reply.Address = destination;
  reply.Status = status;
  reply.RoundTripTime = rtt;
  reply.DataSize = echoedSize;
  reply.Data = static_cast<uint32_t>(sizeof(ICMP_ECHO_REPLY));
  std::memcpy(out, &reply, sizeof reply);
  if (status != IP_SUCCESS) {
    SetLastError(status);
    return 0;
  }
  return 1;
}

namespace platform::test {

void SetIcmpProber(IcmpProber prober) {
  std::lock_guard<std::mutex> lock(g_icmpLock);
  g_icmpProber = std::move(prober);
}
void RefuseIcmpHandles(bool refuse) { g_icmpRefuse.store(refuse); }
int IcmpEchoCount() { return g_icmpEchoes.load(); }
int OpenIcmpHandleCount() { return g_icmpOpen.load(); }
void ResetIcmpCounts() { g_icmpEchoes.store(0); }

}  // namespace platform::test
