#include "net/rkas/RkasSocket.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/windows.h"

namespace {

constexpr const char* kAddressDigits = "1234567890.";

bool IsDotted(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!std::strchr(kAddressDigits, text[i]) || text[i] == '\0') return false;
  return true;
}

// Copies length bytes into a buffer of capacity + 1 bytes; false when they do not fit.
bool CopyBounded(char* out, size_t capacity, const char* text, size_t length) {
  if (length > capacity) return false;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

bool ConnectWithin(SOCKET s, const sockaddr_in& address, int timeoutMs) {
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  const int error = WSAGetLastError();
  if (error == WSAEISCONN) return true;
  if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS && error != WSAEALREADY) return false;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  const int ready = select(static_cast<int>(s) + 1, nullptr, &writable, &failed, timeoutMs < 0 ? nullptr : &wait);
  if (ready <= 0) return false;
  return !FD_ISSET(s, &failed);
}

}  // namespace

int RkasSocket::SchemeKind(const char* scheme) {
  static const struct {
    const char* name;
    int kind;
  } kSchemes[] = {
      {"tcp", RKAS_SCHEME_TCP},   {"udp", RKAS_SCHEME_UDP}, {"unix", RKAS_SCHEME_UNIX},
      {"pipe", RKAS_SCHEME_PIPE}, {"file", RKAS_SCHEME_FILE}, {"shm", RKAS_SCHEME_SHM},
      {"stream", RKAS_SCHEME_STREAM},
  };
  if (!scheme) return RKAS_SCHEME_NONE;
  for (const auto& s : kSchemes)
    if (std::strcmp(scheme, s.name) == 0) return s.kind;
  return RKAS_SCHEME_NONE;
}

int RkasSocket::ParseUrl(const char* url, RkasEndpoint* out) {
  if (!url || !out) return -1;
  std::memset(out, 0, sizeof *out);
  const char* p = url;
  if (const char* sep = std::strstr(url, "://")) {
    const size_t n = static_cast<size_t>(sep - url);
    if (n < 1 || !CopyBounded(out->scheme, RkasEndpoint::kMaxScheme, url, n)) return -1;
    p = sep + 3;
  } else {
    std::strcpy(out->scheme, "tcp");
  }
  const char* query = std::strchr(p, '?');
  const size_t addressLength = query ? static_cast<size_t>(query - p) : std::strlen(p);
  if (!CopyBounded(out->address, RkasEndpoint::kMaxAddress, p, addressLength)) return -1;
  if (!query) return 0;
  const char* pair = query + 1;
  for (;;) {
    const char* end = std::strchr(pair, '&');
    const size_t length = end ? static_cast<size_t>(end - pair) : std::strlen(pair);
    if (length == 0) break;  // an empty pair ends the query
    if (out->paramCount == RkasEndpoint::kMaxParams) return -1;
    RkasEndpoint::Param& param = out->params[out->paramCount];
    const char* eq = static_cast<const char*>(std::memchr(pair, '=', length));
    const size_t keyLength = eq ? static_cast<size_t>(eq - pair) : length;
    const size_t valueLength = eq ? length - keyLength - 1 : 0;
    if (!CopyBounded(param.key, RkasEndpoint::kMaxKey, pair, keyLength)) return -1;
    if (!CopyBounded(param.value, RkasEndpoint::kMaxValue, eq ? eq + 1 : "", valueLength)) return -1;
    ++out->paramCount;
    if (!end) break;
    pair = end + 1;
  }
  return 0;
}

int RkasSocket::ParseAddress(const char* address, sockaddr_in* out) {
  if (!address || !out) return -1;
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  const char* colon = std::strchr(address, ':');
  const size_t hostLength = colon ? static_cast<size_t>(colon - address) : std::strlen(address);
  char host[128];
  if (!CopyBounded(host, sizeof host - 1, address, hostLength)) return -1;
  uint32_t port = 0;
  if (colon) {
    // Digits only, at most 65535: a port from a server's answer is not trusted to fit.
    for (const char* d = colon + 1; *d; ++d) {
      if (*d < '0' || *d > '9') return -1;
      port = port * 10 + static_cast<uint32_t>(*d - '0');
      if (port > 65535) return -1;
    }
  }
  out->sin_port = htons(static_cast<uint16_t>(port));
  if (IsDotted(host, hostLength)) {
    const in_addr_t a = inet_addr(host);
    if (a == INADDR_NONE) return -1;
    out->sin_addr.s_addr = a;
    return 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return -1;
  bool ok = false;
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= sizeof(sockaddr_in)) {
      out->sin_addr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
      ok = true;
    }
  }
  freeaddrinfo(found);
  return ok ? 0 : -1;
}

SOCKET RkasSocket::Open(const char* url, int timeoutMs) {
  RkasEndpoint endpoint;
  if (ParseUrl(url, &endpoint) != 0) return INVALID_SOCKET;
  const int kind = SchemeKind(endpoint.scheme);
  SOCKET s = INVALID_SOCKET;
  switch (kind) {
    case RKAS_SCHEME_TCP:
    case RKAS_SCHEME_STREAM: s = socket(AF_INET, SOCK_STREAM, 0); break;
    case RKAS_SCHEME_UDP: s = socket(AF_INET, SOCK_DGRAM, 0); break;
    case RKAS_SCHEME_UNIX: s = socket(AF_UNIX, SOCK_STREAM, 0); break;
    default: return INVALID_SOCKET;
  }
  if (s == INVALID_SOCKET) return INVALID_SOCKET;
  if (kind != RKAS_SCHEME_TCP && kind != RKAS_SCHEME_UDP) {
    Close(s);
    return INVALID_SOCKET;
  }
  u_long nonBlocking = 1;
  sockaddr_in address;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0 || ParseAddress(endpoint.address, &address) != 0 ||
      !ConnectWithin(s, address, timeoutMs)) {
    Close(s);
    return INVALID_SOCKET;
  }
  return s;
}

int RkasSocket::Wait(SOCKET s, bool forWrite, int timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  const int ready = select(static_cast<int>(s) + 1, forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr,
                           timeoutMs < 0 ? nullptr : &wait);
  if (ready < 0) return !forWrite && WSAGetLastError() == WSAEINTR ? 0 : -1;
  return ready > 0 ? 1 : 0;
}

int RkasSocket::Send(SOCKET s, const void* data, int length, int timeoutMs) {
  const int ready = Wait(s, true, timeoutMs);
  if (ready <= 0) return ready < 0 ? kWaitFailed : kNotReady;
  const int n = send(s, static_cast<const char*>(data), length, 0);
  if (n > 0) return n;
  if (n == 0) return kNothingMoved;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return kSocketError;
  if (timeoutMs != 0) SleepEx(200, TRUE);
  return kNotReady;
}

int RkasSocket::Recv(SOCKET s, void* buffer, int size, int timeoutMs) {
  const int ready = Wait(s, false, timeoutMs);
  if (ready <= 0) return ready < 0 ? kWaitFailed : kNotReady;
  const int n = recv(s, static_cast<char*>(buffer), size, 0);
  if (n > 0) return n;
  if (n == 0) return kNothingMoved;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return kSocketError;
  if (timeoutMs != 0) SleepEx(100, TRUE);
  return kNotReady;
}

int RkasSocket::Startup(int major, int minor) {
  WSADATA data;
  return WSAStartup(MAKEWORD(major, minor), &data);
}

void RkasSocket::Cleanup() { WSACleanup(); }

void RkasSocket::Close(SOCKET s) {
  if (s != INVALID_SOCKET) closesocket(s);
}

void RkasSocket::GetTimeOfDay(int64_t* seconds, int32_t* microseconds) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const int64_t t = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) -
                    116444736000000000;  // 100-ns units from 1601 to 1970
  if (seconds) *seconds = t / 10000000;
  if (microseconds) *microseconds = static_cast<int32_t>((t % 10000000) / 10);
}
