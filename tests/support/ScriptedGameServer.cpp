/*
 * Runs the server as one poll loop on its own thread, which accepts clients, cuts their bytes into
 * frames and answers hello, resume and data frames from settings the test can change meanwhile.
 * Test threads send to the newest open connection and wait on the shared list of recorded frames.
 * lock_ guards the settings, the records and the connection list, while each connection's
 * writeLock guards its descriptor; the two are never held together. While the loop runs, only its
 * thread closes a client's descriptor; CloseClient just shuts the socket down.
 */
#include "tests/support/ScriptedGameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pp = platform::protocal;

// Shared ownership lets a sender keep a connection it got from Newest while the serving thread
// drops it; fd is then -1 and the write fails. Unlike fd, open is guarded by lock_.
struct ScriptedGameServer::Connection {
  int id = 0;
  std::mutex writeLock;  // held while writing and while closing the socket
  int fd = -1;           // guarded by writeLock for writers; the serving thread reads it
  pp::FrameReader reader;
  bool open = true;
};

// Each early return leaves listenFd_ at -1, so ok() is false and no thread runs; the destructor
// closes whatever was opened.
ScriptedGameServer::ScriptedGameServer(uint16_t port) {
  if (pipe2(wakeFds_, O_CLOEXEC) != 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Lets a test take the same port again while connections of an earlier server there are still in
  // TIME_WAIT.
  if (port != 0) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  socklen_t len = sizeof sa;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    ::close(fd);
    return;
  }
  // For port 0 this is the port the kernel chose, read back by getsockname. The descriptor must be
  // set before the thread starts, because Serve polls it.
  port_ = ntohs(sa.sin_port);
  listenFd_ = fd;
  thread_ = std::thread([this] { Serve(); });
}

ScriptedGameServer::~ScriptedGameServer() {
  // The byte makes poll return and Serve end. The join comes before the closes below, so the loop
  // cannot use a descriptor that is already closed.
  if (thread_.joinable()) {
    const char b = 'q';
    if (::write(wakeFds_[1], &b, 1) < 0) {
    }
    thread_.join();
  }
  for (auto& c : connections_) {
    std::lock_guard<std::mutex> w(c->writeLock);
    if (c->fd >= 0) ::close(c->fd);
    c->fd = -1;
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  for (int fd : wakeFds_)
    if (fd >= 0) ::close(fd);
}

// The port is picked on the first call and kept. A failure is kept too: 0 then comes back every
// time.
uint16_t ScriptedGameServer::UnusedPort() {
  // Bound without listening (and without SO_REUSEADDR) for the rest of the process: connects to it
  // are refused, and no other program, such as a test run beside this one, can take it meanwhile.
  static const uint16_t port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return uint16_t(0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
      ::close(fd);
      return uint16_t(0);
    }
    return ntohs(sa.sin_port);  // the descriptor stays open on purpose
  }();
  return port;
}

std::string ScriptedGameServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

// There is no way back to accepting any user; the change counts from the next hello handled.
void ScriptedGameServer::ExpectUser(uint32_t userId) {
  std::lock_guard<std::mutex> lock(lock_);
  anyUser_ = false;
  expectedUser_ = userId;
}

void ScriptedGameServer::SetRejectCode(int32_t code) {
  std::lock_guard<std::mutex> lock(lock_);
  rejectCode_ = code;
}

// The nak code goes out for every refused resume, also when resumes are accepted but the user or
// connection data does not match.
void ScriptedGameServer::SetAcceptResume(bool accept, int32_t nakCode) {
  std::lock_guard<std::mutex> lock(lock_);
  acceptResume_ = accept;
  nakCode_ = nakCode;
}

// Walks back from the last accepted, so with clients 1, 2 and 3 and the third closed it gives 2.
std::shared_ptr<ScriptedGameServer::Connection> ScriptedGameServer::Newest() const {
  std::lock_guard<std::mutex> lock(lock_);
  for (auto it = connections_.rbegin(); it != connections_.rend(); ++it)
    if ((*it)->open) return *it;
  return nullptr;
}

// Holding writeLock for the whole loop keeps two senders' frames from mixing, and keeps the
// descriptor from being closed, and its number reused, halfway.
bool ScriptedGameServer::WriteBytes(const std::shared_ptr<Connection>& c, const std::vector<uint8_t>& bytes) {
  if (!c) return false;
  std::lock_guard<std::mutex> w(c->writeLock);
  if (c->fd < 0) return false;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    // send may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL turns a
    // vanished peer into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t k = ::send(c->fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// The frame is recorded before it is sent, so it stays in the records even if the send fails. No
// waiter is notified, since the waits count client frames and closed connections only.
bool ScriptedGameServer::Write(const std::shared_ptr<Connection>& c, FrameKind kind,
                               const std::vector<uint8_t>& payload) {
  if (!c) return false;
  {
    std::lock_guard<std::mutex> lock(lock_);
    records_.push_back({c->id, false, kind, payload});
  }
  return WriteBytes(c, pp::EncodeFrame(kind, payload.data(), payload.size()));
}

bool ScriptedGameServer::SendData(const std::vector<uint8_t>& packet) {
  return Write(Newest(), FrameKind::Data, packet);
}

// Three big-endian words: (1, 2, 3) gives 00 00 00 01 00 00 00 02 00 00 00 03.
bool ScriptedGameServer::SendQueue(uint32_t a, uint32_t b, uint32_t c) {
  std::vector<uint8_t> p(12);
  pp::PutU32BE(p.data(), a);
  pp::PutU32BE(p.data() + 4, b);
  pp::PutU32BE(p.data() + 8, c);
  return Write(Newest(), FrameKind::Queue, p);
}

bool ScriptedGameServer::SendStop(int32_t code) {
  std::vector<uint8_t> p(4);
  pp::PutU32BE(p.data(), static_cast<uint32_t>(code));
  return Write(Newest(), FrameKind::Stop, p);
}

// Goes round Write, so these bytes are neither framed nor recorded.
bool ScriptedGameServer::SendRaw(const std::vector<uint8_t>& bytes) { return WriteBytes(Newest(), bytes); }

bool ScriptedGameServer::CloseClient() {
  std::shared_ptr<Connection> c = Newest();
  if (!c) return false;
  std::lock_guard<std::mutex> w(c->writeLock);
  if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);  // the serving thread sees the end and closes it
  return true;
}

// Called on the serving thread only. The socket is closed before the count goes up, so a test that
// WaitForClosed releases finds it already closed.
void ScriptedGameServer::Drop(const std::shared_ptr<Connection>& c) {
  {
    std::lock_guard<std::mutex> w(c->writeLock);
    if (c->fd >= 0) ::close(c->fd);
    c->fd = -1;
  }
  std::lock_guard<std::mutex> lock(lock_);
  if (c->open) ++closed_;
  c->open = false;
  changed_.notify_all();
}

// The client's frame is recorded and announced before it is answered, so WaitForFrames can return
// before the reply is written.
void ScriptedGameServer::Handle(const std::shared_ptr<Connection>& c, const pp::Frame& f) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    records_.push_back({c->id, true, f.kind, f.payload});
    changed_.notify_all();
  }
  if (f.kind == FrameKind::Data) {
    // The script is copied and run without lock_, so it may call the server's own methods; Write
    // below also takes lock_, which is not recursive.
    PacketScript script;
    {
      std::lock_guard<std::mutex> lock(lock_);
      script = script_;
    }
    if (script)
      for (const std::vector<uint8_t>& answer : script(serverpkt::UnpackClientPacket(f.payload)))
        Write(c, FrameKind::Data, answer);
  } else if (f.kind == FrameKind::Hello) {
    bool accept = false;
    int32_t rejectCode;
    std::vector<uint8_t> data(pp::kConnectionDataSize, 0);
    {
      std::lock_guard<std::mutex> lock(lock_);
      rejectCode = rejectCode_;
      if (f.payload.size() == pp::kLoginContextSize) {
        const uint8_t* ctx = f.payload.data();
        // The user id in the login context is little-endian, unlike the frame payloads: bytes 78
        // 56 34 12 give 0x12345678.
        const uint32_t user = static_cast<uint32_t>(ctx[pp::kContextUserId]) |
                              static_cast<uint32_t>(ctx[pp::kContextUserId + 1]) << 8 |
                              static_cast<uint32_t>(ctx[pp::kContextUserId + 2]) << 16 |
                              static_cast<uint32_t>(ctx[pp::kContextUserId + 3]) << 24;
        uint8_t key[pp::kTicketKeySize], ticket[pp::kDerivedTicketLength];
        pp::DeriveLoginTicket(user, key, ticket);
        accept = (anyUser_ || user == expectedUser_) && ctx[pp::kContextTicketLength] == sizeof ticket &&
                 std::memcmp(ctx + pp::kContextTicket, ticket, sizeof ticket) == 0;
        // The connection data is the tag, then connection id and user id in big-endian at bytes 4
        // and 8, then zeros. The id makes it differ between connections, and the copy in issued_
        // is what a later resume is checked against.
        if (accept) {
          std::memcpy(data.data(), "SGS1", 4);
          pp::PutU32BE(data.data() + 4, static_cast<uint32_t>(c->id));
          pp::PutU32BE(data.data() + 8, user);
          issued_.push_back(data);
        }
      }
    }
    if (accept) {
      Write(c, FrameKind::HelloAck, data);
    } else {
      std::vector<uint8_t> p(4);
      pp::PutU32BE(p.data(), static_cast<uint32_t>(rejectCode));
      Write(c, FrameKind::Reject, p);
    }
  } else if (f.kind == FrameKind::Resume) {
    bool accept = false;
    int32_t nak;
    {
      std::lock_guard<std::mutex> lock(lock_);
      nak = nakCode_;
      // The payload is the user id in big-endian, then the connection data. The data must equal an
      // issued one and carry the same user at byte 8. Issued data is never removed, so it can be
      // resumed more than once and from a new connection.
      if (acceptResume_ && f.payload.size() == 4 + pp::kConnectionDataSize) {
        const std::vector<uint8_t> data(f.payload.begin() + 4, f.payload.end());
        const uint32_t user = pp::GetU32BE(f.payload.data());
        accept = std::find(issued_.begin(), issued_.end(), data) != issued_.end() && pp::GetU32BE(data.data() + 8) == user;
      }
    }
    if (accept) {
      Write(c, FrameKind::ResumeAck, {});
    } else {
      std::vector<uint8_t> p(4);
      pp::PutU32BE(p.data(), static_cast<uint32_t>(nak));
      Write(c, FrameKind::Nak, p);
    }
  }
}

void ScriptedGameServer::Serve() {
  uint8_t chunk[16384];
  for (;;) {
    // The snapshot fixes the order: client i of it is fds[i + 2] after the wake pipe and the
    // listener. A client accepted in this round is first polled in the next.
    std::vector<std::shared_ptr<Connection>> open;
    {
      std::lock_guard<std::mutex> lock(lock_);
      for (auto& c : connections_)
        if (c->open) open.push_back(c);
    }
    std::vector<pollfd> fds;
    fds.push_back({wakeFds_[0], POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    for (auto& c : open) fds.push_back({c->fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        std::lock_guard<std::mutex> lock(lock_);
        // Entries are never removed, so ids run 1, 2, 3 without reuse; with two in the list the
        // new one gets 3.
        c->id = static_cast<int>(connections_.size()) + 1;
        connections_.push_back(c);
        changed_.notify_all();
      }
    }
    for (size_t i = 0; i < open.size(); ++i) {
      // Hang-ups and errors count as well as data: recv then returns 0 or fails, and the client is
      // dropped.
      if (!fds[i + 2].revents) continue;
      const std::shared_ptr<Connection>& c = open[i];
      const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Drop(c);
        continue;
      }
      // One read may hold several frames or part of one. Next returns 1 for each whole frame; an
      // unfinished one stays in this connection's reader until more bytes come.
      c->reader.Feed(chunk, static_cast<size_t>(n));
      pp::Frame f;
      int got;
      while ((got = c->reader.Next(&f)) == 1) Handle(c, f);
      if (got < 0) Drop(c);  // a frame over the limit: the client is dropped
    }
  }
}

// A data frame already being answered finishes with the script it copied; an empty script means no
// answers.
void ScriptedGameServer::SetPacketScript(PacketScript script) {
  std::lock_guard<std::mutex> lock(lock_);
  script_ = std::move(script);
}

// Unpacks again on every call, from a copy of the records. A packet that failed to unpack is still
// listed, with its rc telling so.
std::vector<serverpkt::ClientPacket> ScriptedGameServer::ClientPackets() const {
  std::vector<serverpkt::ClientPacket> out;
  for (const Record& r : Records())
    if (r.fromClient && r.kind == FrameKind::Data) out.push_back(serverpkt::UnpackClientPacket(r.payload));
  return out;
}

// Counts from the server's start, not from the call: if two such frames came earlier, waiting for
// 2 returns at once and a new one needs 3.
bool ScriptedGameServer::WaitForFrames(FrameKind kind, size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
             return r.fromClient && r.kind == kind;
           })) >= count;
  });
}

bool ScriptedGameServer::WaitForClosed(int count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return closed_ >= count; });
}

size_t ScriptedGameServer::Count(FrameKind kind) const {
  std::lock_guard<std::mutex> lock(lock_);
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                           [&](const Record& r) { return r.fromClient && r.kind == kind; }));
}

// An empty result can also be a frame that came without payload; Count tells the two apart.
std::vector<uint8_t> ScriptedGameServer::Last(FrameKind kind) const {
  std::lock_guard<std::mutex> lock(lock_);
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->fromClient && it->kind == kind) return it->payload;
  return {};
}

std::vector<ScriptedGameServer::Record> ScriptedGameServer::Records() const {
  std::lock_guard<std::mutex> lock(lock_);
  return records_;
}

int ScriptedGameServer::Connections() const {
  std::lock_guard<std::mutex> lock(lock_);
  return static_cast<int>(connections_.size());
}
