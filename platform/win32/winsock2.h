// Winsock 2 over POSIX sockets: the calls of a UDP client with Windows names, types and error
// codes. fd_set is the Windows list of at most FD_SETSIZE (64) sockets and select runs over
// poll, so any descriptor number is safe. Names Winsock shares with POSIX (sockaddr_in,
// getaddrinfo, inet_addr, htons...) are the C library's; include this header before any code
// that uses the POSIX fd_set, which it replaces.
#pragma once
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "wintypes.h"

using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;

#ifndef MAKEWORD
#define MAKEWORD(low, high) static_cast<WORD>((static_cast<BYTE>(low)) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8))
#endif

inline constexpr int WSADESCRIPTION_LEN = 256;
inline constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// Error codes (WSAGetLastError), mapped from errno.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;

// The Windows socket list replaces the POSIX bit set under the same name.
#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define FD_SETSIZE 64
struct WinsockFdSet {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};
#define fd_set WinsockFdSet

int __WSAFDIsSet(SOCKET s, fd_set* set);
// Adds s when it is not in the set and the set has room (as the Windows macro does).
inline void WinsockFdSetAdd(SOCKET s, fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return;
  if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = s;
}
inline void WinsockFdSetRemove(SOCKET s, fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i) {
    if (set->fd_array[i] != s) continue;
    for (u_int j = i + 1; j < set->fd_count; ++j) set->fd_array[j - 1] = set->fd_array[j];
    --set->fd_count;
    return;
  }
}
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_SET(s, set) WinsockFdSetAdd(static_cast<SOCKET>(s), (set))
#define FD_CLR(s, set) WinsockFdSetRemove(static_cast<SOCKET>(s), (set))
#define FD_ISSET(s, set) __WSAFDIsSet(static_cast<SOCKET>(s), (set))

// ioctlsocket commands.
#undef FIONBIO
#define FIONBIO static_cast<long>(0x8004667Eu)

int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// socket shares its parameters with the POSIX call, so the Windows form is reached by a
// function-like macro; the other calls differ by their SOCKET parameter.
SOCKET WinsockSocket(int af, int type, int protocol);
#define socket(af, type, protocol) WinsockSocket((af), (type), (protocol))
int closesocket(SOCKET s);
int ioctlsocket(SOCKET s, long cmd, u_long* argp);
int connect(SOCKET s, const sockaddr* name, int nameLength);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
// Lengths written as sizeof reach the Windows forms too.
inline int send(SOCKET s, const char* buffer, size_t length, int flags) {
  return send(s, buffer, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), flags);
}
inline int recv(SOCKET s, char* buffer, size_t length, int flags) {
  return recv(s, buffer, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), flags);
}
// nfds is ignored, as on Windows; a null timeout waits without limit.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
