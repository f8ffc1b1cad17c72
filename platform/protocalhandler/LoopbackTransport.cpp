#include "platform/protocalhandler/LoopbackTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/protocalhandler/ProtocalWire.h"

namespace platform::protocal {

namespace {

using Sink = Selvo::IGameServerProtocalHandlerEvent;
using Transport = Selvo::IGameServerProtocalHandler;

// The sink, shared by the transport and the reader threads that may outlive it. A sink call is
// counted under the lock when it is decided on; removing the sink or closing waits until the
// counted calls have returned.
struct SinkBox {
  std::mutex lock;
  std::condition_variable idle;
  Sink* sink = nullptr;
  int calls = 0;           // sink calls running
  int callsOfWaiters = 0;  // of those, the calls whose thread waits inside them for the others
};

// The sink calls the current thread is inside (a reader thread reports for one box only).
thread_local const SinkBox* t_callBox = nullptr;
thread_local int t_callDepth = 0;

// Waits with the box's lock held until no sink call runs but the caller's own. A caller inside a
// sink call (removal from the sink itself) does not wait for its own call, nor for the calls of
// other threads that wait inside theirs.
void WaitForSinkCalls(SinkBox& box, std::unique_lock<std::mutex>& lock) {
  const int own = t_callBox == &box ? t_callDepth : 0;
  if (own == 0) {
    box.idle.wait(lock, [&] { return box.calls == 0; });
    return;
  }
  box.callsOfWaiters += own;
  box.idle.notify_all();
  box.idle.wait(lock, [&] { return box.calls == box.callsOfWaiters; });
  box.callsOfWaiters -= own;
}

// One connection attempt (a connect or a resume) and the connection it becomes.
struct Link {
  bool resuming = false;
  std::string host;
  int port = 0;
  std::vector<uint8_t> greeting;  // the hello or resume frame

  bool closed = false;  // guarded by the box's lock: set when the link stops being current

  std::mutex sendLock;  // held while writing and while the reader closes the socket
  std::mutex lock;      // the fields below
  int fd = -1;
  bool up = false;       // acknowledged by the server
  bool stopped = false;  // ended: sends return 0
  std::deque<std::vector<uint8_t>> received;
  uint8_t connectionData[kConnectionDataSize] = {};
  uint8_t peerAddress[kProtocalPeerAddressSize] = {};
};

// Calls the sink unless the link is no longer current or the sink was removed. The check and the
// call's count are one step under the box's lock; the call itself runs without it.
template <class F>
void Notify(SinkBox& box, Link& link, F call) {
  Sink* sink;
  {
    std::lock_guard<std::mutex> lock(box.lock);
    if (link.closed || !box.sink) return;
    sink = box.sink;
    ++box.calls;
  }
  const SinkBox* outer = t_callBox;
  t_callBox = &box;
  ++t_callDepth;
  call(sink);
  --t_callDepth;
  t_callBox = outer;
  {
    std::lock_guard<std::mutex> lock(box.lock);
    --box.calls;
  }
  box.idle.notify_all();
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int ErrnoCode(int e) {
  switch (e) {
    case ECONNREFUSED: return kCodeRefused;
    case ETIMEDOUT: return kCodeTimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH: return 10065;
    default: return kCodeConnectionReset;
  }
}

// The peer address as the 16 bytes of an IPv4 socket address: family (little-endian), port and
// address (network order), eight zero bytes.
void FillPeerAddress(int fd, uint8_t out[kProtocalPeerAddressSize]) {
  std::memset(out, 0, kProtocalPeerAddressSize);
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return;
  out[0] = AF_INET;
  const uint16_t port = ntohs(sa.sin_port);
  out[2] = static_cast<uint8_t>(port >> 8);
  out[3] = static_cast<uint8_t>(port);
  const uint32_t addr = ntohl(sa.sin_addr.s_addr);
  PutU32BE(out + 4, addr);
}

// Opens the socket and connects; the socket is published in the link first, so that a close
// can break a connect in progress.
int OpenLinkSocket(Link& link, int* code) {
  std::string host;
  for (char c : link.host) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      *code = kCodeHostNotFound;
      return -1;
    }
    host.push_back(c);
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    *code = kCodeHostNotFound;
    return -1;
  }
  sockaddr_in sa{};
  std::memcpy(&sa, found->ai_addr, sizeof sa);
  freeaddrinfo(found);
  sa.sin_port = htons(static_cast<uint16_t>(link.port));

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *code = ErrnoCode(errno);
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(link.lock);
    if (link.stopped) {  // closed before the attempt began
      ::close(fd);
      *code = kCodeConnectionReset;
      return -1;
    }
    link.fd = fd;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    *code = ErrnoCode(errno);
    return -1;
  }
  std::lock_guard<std::mutex> lock(link.lock);
  if (link.stopped) {  // closed while connecting, before a shutdown could reach the socket
    *code = kCodeConnectionReset;
    return -1;
  }
  return fd;
}

// Ends the link: no more sends, the socket closed (after any send in progress).
void FinishLink(Link& link) {
  std::lock_guard<std::mutex> send(link.sendLock);
  std::lock_guard<std::mutex> lock(link.lock);
  link.stopped = true;
  if (link.fd >= 0) ::close(link.fd);
  link.fd = -1;
}

void RunLink(std::shared_ptr<SinkBox> box, std::shared_ptr<Link> link, Transport* transport) {
  const bool resuming = link->resuming;
  auto failed = [&](int code) {
    Notify(*box, *link, [&](Sink* s) {
      if (resuming)
        s->OnResumeFailed(transport, code);
      else
        s->OnConnectFailed(transport, code);
    });
  };

  int code = 0;
  const int fd = OpenLinkSocket(*link, &code);
  if (fd < 0) {
    FinishLink(*link);
    failed(code);
    return;
  }
  bool greeted;
  {
    std::lock_guard<std::mutex> send(link->sendLock);
    greeted = WriteAll(fd, link->greeting.data(), link->greeting.size());
  }
  if (!greeted) {
    FinishLink(*link);
    failed(kCodeConnectionReset);
    return;
  }

  FrameReader reader;
  Frame frame;
  uint8_t chunk[16384];
  bool up = false;
  int endCode = kCodeConnectionReset;
  bool reported = false;  // the end was already told (reject, nak, stop)
  for (bool open = true; open;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.Feed(chunk, static_cast<size_t>(n));
    int got;
    while (open && (got = reader.Next(&frame)) == 1) {
      const std::vector<uint8_t>& p = frame.payload;
      switch (frame.kind) {
        case FrameKind::HelloAck:
        case FrameKind::ResumeAck:
          if (up || (frame.kind == FrameKind::HelloAck) == resuming) break;
          {
            std::lock_guard<std::mutex> lock(link->lock);
            if (frame.kind == FrameKind::HelloAck && p.size() >= kConnectionDataSize)
              std::memcpy(link->connectionData, p.data(), kConnectionDataSize);
            FillPeerAddress(fd, link->peerAddress);
            link->up = up = true;
          }
          Notify(*box, *link, [&](Sink* s) {
            if (resuming)
              s->OnResumed(transport);
            else
              s->OnConnected(transport);
          });
          break;
        case FrameKind::Reject:
        case FrameKind::Nak:
          if (up) break;
          failed(p.size() >= 4 ? static_cast<int>(GetU32BE(p.data())) : 0);
          reported = true;
          open = false;
          break;
        case FrameKind::Queue:
          if (p.size() >= 12) {
            const uint32_t values[3] = {GetU32BE(p.data()), GetU32BE(p.data() + 4), GetU32BE(p.data() + 8)};
            Notify(*box, *link, [&](Sink* s) { s->OnQueueInfo(transport, values); });
          }
          break;
        case FrameKind::Data:
          if (up) {
            std::lock_guard<std::mutex> lock(link->lock);
            link->received.push_back(p);
          }
          break;
        case FrameKind::Stop:
          FinishLink(*link);
          Notify(*box, *link, [&](Sink* s) {
            s->OnStopped(transport, p.size() >= 4 ? static_cast<int>(GetU32BE(p.data())) : 0);
          });
          reported = true;
          open = false;
          break;
        default:  // frames a client never gets are ignored
          break;
      }
    }
    if (open && got < 0) {  // a frame over the limit: the peer is dropped
      endCode = kCodeMessageSize;
      break;
    }
  }
  FinishLink(*link);
  if (reported) return;
  if (up)
    Notify(*box, *link, [&](Sink* s) { s->OnStopped(transport, endCode); });
  else
    failed(endCode);
}

class LoopbackTransport final : public Transport {
 public:
  int Initialize(int, int bufferSize, int, int, int, const void*, const void*, uint32_t launchValue) override {
    bufferSize_ = bufferSize;
    launchValue_ = launchValue;
    return 1;
  }
  void SetNumber(uint32_t value) override { number_ = value; }

  int Connect(const char16_t* host, int port, const void* loginContext) override {
    if (!host || port <= 0 || port > 65535 || !loginContext) return 0;
    auto link = std::make_shared<Link>();
    link->host = Narrow(host);
    link->port = port;
    link->greeting = EncodeFrame(FrameKind::Hello, loginContext, kLoginContextSize);
    return Start(std::move(link));
  }

  void Reserved3() override {}
  void Reserved4() override {}

  int FetchTicket(uint32_t userId, void* key, int* keyLength, void* ticket, int* ticketLength) override {
    if (!key || !keyLength || !ticket || !ticketLength || *keyLength < 0 || *ticketLength < 0) return 0;
    uint8_t k[kTicketKeySize], t[kDerivedTicketLength];
    DeriveLoginTicket(userId, k, t);
    const size_t kn = std::min<size_t>(static_cast<size_t>(*keyLength), sizeof k);
    const size_t tn = std::min<size_t>(static_cast<size_t>(*ticketLength), sizeof t);
    std::memcpy(key, k, kn);
    std::memcpy(ticket, t, tn);
    *keyLength = static_cast<int>(kn);
    *ticketLength = static_cast<int>(tn);
    return 1;
  }

  int Resume(uint32_t userId, int, const char16_t* host, uint16_t port, const void*, int,
             const void* connectionData) override {
    if (!host || port == 0 || !connectionData) return 0;
    auto link = std::make_shared<Link>();
    link->resuming = true;
    link->host = Narrow(host);
    link->port = port;
    uint8_t payload[4 + kConnectionDataSize];
    PutU32BE(payload, userId);
    std::memcpy(payload + 4, connectionData, kConnectionDataSize);
    std::memcpy(link->connectionData, connectionData, kConnectionDataSize);
    link->greeting = EncodeFrame(FrameKind::Resume, payload, sizeof payload);
    return Start(std::move(link));
  }

  void Close() override {
    std::shared_ptr<Link> link;
    {
      std::lock_guard<std::mutex> lock(linkLock_);
      link.swap(link_);
    }
    if (!link) return;
    {
      std::lock_guard<std::mutex> lock(box_->lock);
      link->closed = true;
    }
    {
      std::lock_guard<std::mutex> lock(link->lock);
      link->stopped = true;
      if (link->fd >= 0) ::shutdown(link->fd, SHUT_RDWR);  // the reader wakes and closes it
    }
    std::unique_lock<std::mutex> lock(box_->lock);
    WaitForSinkCalls(*box_, lock);
  }

  int GetAddresses(void* connectionData, void* peerAddress, int* addressLength) override {
    if (!connectionData || !peerAddress || !addressLength || *addressLength < kProtocalPeerAddressSize) return 0;
    std::shared_ptr<Link> link = Current();
    if (!link) return 0;
    std::lock_guard<std::mutex> lock(link->lock);
    std::memcpy(connectionData, link->connectionData, kConnectionDataSize);
    std::memcpy(peerAddress, link->peerAddress, kProtocalPeerAddressSize);
    *addressLength = kProtocalPeerAddressSize;
    return 1;
  }

  int Send(const void* bytes, int length) override {
    if (!bytes || length <= 0 || static_cast<uint32_t>(length) >= kMaxFrameLength) return 0;
    std::shared_ptr<Link> link = Current();
    if (!link) return 0;
    const std::vector<uint8_t> frame = EncodeFrame(FrameKind::Data, bytes, static_cast<size_t>(length));
    std::lock_guard<std::mutex> send(link->sendLock);
    int fd;
    {
      std::lock_guard<std::mutex> lock(link->lock);
      if (!link->up || link->stopped || link->fd < 0) return 0;
      fd = link->fd;
    }
    return WriteAll(fd, frame.data(), frame.size()) ? length : 0;
  }

  int Receive(void* buffer, int capacity) override {
    if (!buffer || capacity < 0) return -kCodeInvalidArgument;
    std::shared_ptr<Link> link = Current();
    if (!link) return 0;
    std::lock_guard<std::mutex> lock(link->lock);
    if (link->received.empty()) return 0;
    std::vector<uint8_t> packet = std::move(link->received.front());
    link->received.pop_front();
    if (packet.size() > static_cast<size_t>(capacity)) return -kCodeMessageSize;  // dropped
    if (!packet.empty()) std::memcpy(buffer, packet.data(), packet.size());
    return static_cast<int>(packet.size());
  }

  void SetEventSink(Sink* sink) override {
    std::unique_lock<std::mutex> lock(box_->lock);
    box_->sink = sink;
    WaitForSinkCalls(*box_, lock);  // no call of an earlier sink outlives its removal
  }

  void Release() override {
    Close();
    SetEventSink(nullptr);
    delete this;
  }

 private:
  ~LoopbackTransport() = default;

  static std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '\x80');
    return out;
  }

  std::shared_ptr<Link> Current() {
    std::lock_guard<std::mutex> lock(linkLock_);
    return link_;
  }

  int Start(std::shared_ptr<Link> link) {
    Close();  // one connection at a time
    {
      std::lock_guard<std::mutex> lock(linkLock_);
      link_ = link;
    }
    try {
      std::thread(RunLink, box_, link, static_cast<Transport*>(this)).detach();
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> lock(linkLock_);
      link_.reset();
      return 0;
    }
    return 1;
  }

  std::shared_ptr<SinkBox> box_ = std::make_shared<SinkBox>();
  std::mutex linkLock_;
  std::shared_ptr<Link> link_;
  std::atomic<int> bufferSize_{0};
  std::atomic<uint32_t> launchValue_{0}, number_{0};
};

}  // namespace

Selvo::IGameServerProtocalHandler* CreateLoopbackTransport() { return new LoopbackTransport; }

}  // namespace platform::protocal
