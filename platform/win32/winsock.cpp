// Winsock 2 over POSIX sockets: descriptors serve as SOCKET values, errno becomes the Windows
// error code, select runs over poll (and over the fake clock in tests).
#include "winsock2.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "WinsockTest.h"
#include "internal.h"

namespace {

// Keeps the library's shared state (startup count, open sockets, test redirects and wait hook)
// behind this one mutex and turns each Winsock call into its POSIX counterpart. Socket calls first
// pass CheckSocket, which requires a started library and a socket made by WinsockSocket; failures
// go through Fail, which stores the Windows code and returns SOCKET_ERROR. The mutex is not
// recursive and CheckSocket takes it, so no caller may hold it at that point. It is also released
// before any system call that can block.
std::mutex g_socketLock;
int g_startups = 0;
// Built on first use, so it is ready even for code that runs during static initialisation. The
// reference is unguarded: hold g_socketLock while using it.
std::map<SOCKET, int>& OpenSockets() {  // socket -> its type (SOCK_STREAM, SOCK_DGRAM...)
  static std::map<SOCKET, int> sockets;
  return sockets;
}
// The key is in network order so that connect can look up sockaddr_in fields unchanged; the mapped
// port is in host order and is converted there.
std::map<std::pair<uint32_t, uint16_t>, uint16_t>& Redirects() {  // (address, port), network order -> loopback port
  static std::map<std::pair<uint32_t, uint16_t>, uint16_t> redirects;
  return redirects;
}
std::function<void()>& WaitHook() {
  static std::function<void()> hook;
  return hook;
}

// EBADF becomes WSAENOTSOCK, the same code CheckSocket gives for a socket that is not open.
// EWOULDBLOCK has no label because on Linux it equals EAGAIN and would be a duplicate case. An
// errno not listed ends as WSAEINVAL.
int WsaErrorOf(int error) {
  switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

int Fail(int wsaError) {
  WSASetLastError(wsaError);
  return SOCKET_ERROR;
}
// Call it straight after the failing system call, before anything else can change errno.
int FailErrno() { return Fail(WsaErrorOf(errno)); }

// The socket's type when the library is started and the socket open; 0 with the error set.
int CheckSocket(SOCKET s) {
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_startups == 0) {
    WSASetLastError(WSANOTINITIALISED);
    return 0;
  }
  const auto it = OpenSockets().find(s);
  if (it == OpenSockets().end()) {
    WSASetLastError(WSAENOTSOCK);
    return 0;
  }
  // Can double as the success flag because no valid socket type is 0.
  return it->second;
}

bool Started() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  return g_startups > 0;
}

int Fd(SOCKET s) { return static_cast<int>(s); }

}  // namespace

// Returns its error directly instead of through WSASetLastError. The low byte is the major version
// and the high byte the minor one: 0x0101 is 1.1 and accepted, 0x0001 is 1.0 and refused. Refused
// calls leave before the count, so they need no WSACleanup.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (!data) return WSAEFAULT;
  const BYTE major = static_cast<BYTE>(versionRequested & 0xFF);
  const BYTE minor = static_cast<BYTE>(versionRequested >> 8);
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  // Requests above 2.2 are capped: 3.0 gets 2.2, while 1.1 stays 1.1.
  data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : versionRequested;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  std::lock_guard<std::mutex> lock(g_socketLock);
  ++g_startups;
  return 0;
}

// Only lowers the count. At zero CheckSocket refuses every socket, closesocket included, so close
// sockets before the last cleanup.
int WSACleanup() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_startups == 0) {
    WSASetLastError(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  --g_startups;
  return 0;
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

int __WSAFDIsSet(SOCKET s, fd_set* set) {
  if (!set) return 0;
  // The second bound keeps the loop inside the array even when fd_count is larger than it should
  // be.
  for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

SOCKET WinsockSocket(int af, int type, int protocol) {
  if (!Started()) {
    WSASetLastError(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  // The parentheses keep the function-like socket macro from expanding here; without them this
  // would call WinsockSocket again, without end. SOCK_CLOEXEC closes the descriptor in a program
  // started by exec.
  const int fd = (::socket)(af, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    WSASetLastError(WsaErrorOf(errno));
    return INVALID_SOCKET;
  }
  std::lock_guard<std::mutex> lock(g_socketLock);
  OpenSockets()[static_cast<SOCKET>(fd)] = type;
  return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
  if (!CheckSocket(s)) return SOCKET_ERROR;
  {
    // Forget the socket before closing it: once closed, its number can go at once to a socket
    // opened on another thread, and a later erase would remove that new entry.
    std::lock_guard<std::mutex> lock(g_socketLock);
    OpenSockets().erase(s);
  }
  return ::close(Fd(s)) == 0 ? 0 : FailErrno();
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
  if (!CheckSocket(s)) return SOCKET_ERROR;
  if (cmd != FIONBIO || !argp) return Fail(!argp ? WSAEFAULT : WSAEINVAL);
  const int flags = fcntl(Fd(s), F_GETFL);
  if (flags < 0) return FailErrno();
  // Changes only the non-blocking bit and keeps the other status flags; any nonzero argument turns
  // it on.
  const int wanted = *argp ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  return fcntl(Fd(s), F_SETFL, wanted) == 0 ? 0 : FailErrno();
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  if (!CheckSocket(s)) return SOCKET_ERROR;
  if (!name || nameLength <= 0) return Fail(WSAEFAULT);
  // Declared outside the if because name may point to it until the system call below.
  sockaddr_in redirected{};
  if (name->sa_family == AF_INET && nameLength >= static_cast<int>(sizeof(sockaddr_in))) {
    std::memcpy(&redirected, name, sizeof redirected);
    // Held only to the end of this block, so a blocking connect does not stall other socket calls.
    std::lock_guard<std::mutex> lock(g_socketLock);
    const auto it = Redirects().find({redirected.sin_addr.s_addr, redirected.sin_port});
    if (it != Redirects().end()) {
      redirected.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      redirected.sin_port = htons(it->second);
      name = reinterpret_cast<const sockaddr*>(&redirected);
      nameLength = sizeof redirected;
    }
  }
  // The casts to int and socklen_t select the POSIX overload rather than the SOCKET one defined
  // here.
  if (::connect(Fd(s), name, static_cast<socklen_t>(nameLength)) == 0) return 0;
  // A non-blocking connect that has to wait reports "would block" on Windows.
  if (errno == EINPROGRESS) return Fail(WSAEWOULDBLOCK);
  return FailErrno();
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  if (!CheckSocket(s)) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  // The void pointer rules out the char overloads of send. MSG_NOSIGNAL makes a broken stream
  // connection return an error instead of raising SIGPIPE, which ends the process by default.
  const ssize_t n = ::send(Fd(s), static_cast<const void*>(buffer), static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  return n < 0 ? FailErrno() : static_cast<int>(n);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  const int type = CheckSocket(s);
  if (!type) return SOCKET_ERROR;
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  // A datagram larger than the buffer is an error on Windows, not a silent cut.
  const int extra = (type & 0xF) == SOCK_DGRAM ? MSG_TRUNC : 0;
  // With MSG_TRUNC a datagram's full length is returned: 1500 bytes into a 512-byte buffer gives n
  // = 1500, which the check below reports as WSAEMSGSIZE with the first 512 bytes in the buffer.
  // Streams must not get the flag, since TCP would discard data instead of copying it. The 0xF
  // mask strips flags such as SOCK_NONBLOCK from the type.
  const ssize_t n = ::recv(Fd(s), static_cast<void*>(buffer), static_cast<size_t>(length), flags | extra);
  if (n < 0) return FailErrno();
  if (n > length) return Fail(WSAEMSGSIZE);
  return static_cast<int>(n);
}

int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
  if (!Started()) return Fail(WSANOTINITIALISED);
  // Index k ties each set to its poll event here and to its test in the result loop.
  fd_set* sets[3] = {readfds, writefds, exceptfds};
  const short events[3] = {POLLIN, POLLOUT, POLLPRI};
  std::vector<pollfd> fds;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    if (sets[k]->fd_count > FD_SETSIZE) return Fail(WSAEINVAL);
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      const SOCKET s = sets[k]->fd_array[i];
      if (!CheckSocket(s)) return SOCKET_ERROR;
      // One entry per descriptor: a socket in both the read and write sets gets POLLIN | POLLOUT,
      // and the result loop finds a single match.
      auto it = fds.begin();
      while (it != fds.end() && it->fd != Fd(s)) ++it;
      if (it == fds.end()) fds.push_back(pollfd{Fd(s), events[k], 0});
      else it->events = static_cast<short>(it->events | events[k]);
    }
  }
  if (fds.empty()) return Fail(WSAEINVAL);  // Windows refuses a select over no socket
  int64_t waitMs = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
    // Rounds up, so 1500 microseconds wait 2 ms and 1 microsecond waits 1 ms instead of turning
    // into a poll that does not wait.
    waitMs = static_cast<int64_t>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
  }
  int ready;
  if (platform::test::IsFakeClock()) {
    // The peer answers in the hook; a wait that finds nothing moves the fake clock instead.
    for (;;) {
      std::function<void()> hook;
      {
        // Copy the hook under the lock and run it outside: a hook that calls send or recv takes
        // this mutex itself and would deadlock.
        std::lock_guard<std::mutex> lock(g_socketLock);
        hook = WaitHook();
      }
      if (hook) hook();
      ready = ::poll(fds.data(), fds.size(), 0);
      if (ready != 0 || waitMs >= 0) break;
      ::poll(fds.data(), fds.size(), 10);  // no limit: look again shortly
    }
    // An empty 20 ms wait moves the fake clock 20 ms without sleeping; when a socket is ready the
    // clock stays put.
    if (ready == 0 && waitMs > 0) platform::test::AdvanceClock(static_cast<uint32_t>(std::min<int64_t>(waitMs, 0x7FFFFFFF)));
  } else {
    // poll takes an int, so longer waits are clamped to about 24.8 days; a negative value would
    // mean no limit.
    ready = ::poll(fds.data(), fds.size(), waitMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(waitMs, 0x7FFFFFFF)));
  }
  // An error returns before the caller's sets are rewritten.
  if (ready < 0) return FailErrno();
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    fd_set kept{};
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      const SOCKET s = sets[k]->fd_array[i];
      short got = 0;
      // poll reports POLLERR and POLLHUP without being asked, so the tests below can use them
      // though events never names them.
      for (const pollfd& p : fds)
        if (p.fd == Fd(s)) got = p.revents;
      bool hit = false;
      if (k == 0) hit = (got & (POLLIN | POLLHUP | POLLERR)) != 0;       // readable, or recv reports the error
      if (k == 1) hit = (got & POLLOUT) != 0 && (got & POLLERR) == 0;   // writable; a failed connect is not
      if (k == 2) hit = (got & (POLLPRI | POLLERR)) != 0;               // a failed connect lands here
      if (hit) kept.fd_array[kept.fd_count++] = s;
    }
    // Counts a socket once for each set it stays in. The sets are overwritten, emptied on a
    // timeout, so callers must fill them again before the next select.
    count += static_cast<int>(kept.fd_count);
    *sets[k] = kept;
  }
  return count;
}

namespace platform::test {

// Text that is not an IPv4 address is ignored without an error; a second call for the same address
// and port replaces the first.
void RedirectAddress(const std::string& ipv4, uint16_t port, uint16_t loopbackPort) {
  in_addr a{};
  if (inet_pton(AF_INET, ipv4.c_str(), &a) != 1) return;
  std::lock_guard<std::mutex> lock(g_socketLock);
  Redirects()[{a.s_addr, htons(port)}] = loopbackPort;
}

void ClearAddressRedirects() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  Redirects().clear();
}

// An empty function removes the hook.
void SetSocketWaitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_socketLock);
  WaitHook() = std::move(hook);
}

int WinsockStartupCount() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  return g_startups;
}

// Counts sockets that closesocket has not yet been given; a failing close still removes its entry.
int OpenSocketCount() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  return static_cast<int>(OpenSockets().size());
}

}  // namespace platform::test
