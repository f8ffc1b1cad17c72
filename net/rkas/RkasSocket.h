// The report client's socket layer: endpoints written as URLs ("udp://host:port?key=value"),
// non-blocking sockets, sends and receives that wait with select.
#pragma once
#include <cstdint>

#include "platform/win32/winsock2.h"

// An endpoint parsed from a URL; every text is terminated.
struct RkasEndpoint {
  static constexpr int kMaxScheme = 15;
  static constexpr int kMaxAddress = 127;
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxKey = 31;
  static constexpr int kMaxValue = 255;
  struct Param {
    char key[kMaxKey + 1];
    char value[kMaxValue + 1];
  };
  char scheme[kMaxScheme + 1];
  char address[kMaxAddress + 1];
  int paramCount;
  Param params[kMaxParams];
};

// Scheme kinds.
enum RkasSchemeKind {
  RKAS_SCHEME_NONE = 0,
  RKAS_SCHEME_TCP = 1,
  RKAS_SCHEME_UDP = 2,
  RKAS_SCHEME_UNIX = 3,
  RKAS_SCHEME_PIPE = 4,
  RKAS_SCHEME_FILE = 5,
  RKAS_SCHEME_SHM = 6,
  RKAS_SCHEME_STREAM = 7,
};

class RkasSocket {
public:
  // Results of Send and Recv besides the bytes transferred.
  static constexpr int kNotReady = 0;
  static constexpr int kWaitFailed = -1;
  static constexpr int kSocketError = -2;
  static constexpr int kNothingMoved = -3;

  // 0, or -1 when a part exceeds its bound or the query holds more than 16 pairs. No scheme
  // means "tcp".
  static int ParseUrl(const char* url, RkasEndpoint* out);
  // "host[:port]" as an IPv4 socket address (port in network order); 0 or -1.
  static int ParseAddress(const char* address, sockaddr_in* out);
  // The scheme's kind, RKAS_SCHEME_NONE when unknown.
  static int SchemeKind(const char* scheme);

  // Parses the URL, creates the socket of its scheme, makes it non-blocking and connects it
  // within timeoutMs (0: no wait, -1: no limit); INVALID_SOCKET on any failure.
  static SOCKET Open(const char* url, int timeoutMs);
  // Bytes sent or received, or one of the results above. A would-block with a timeout given
  // sleeps 200 ms (send) or 100 ms (receive) before giving 0.
  static int Send(SOCKET s, const void* data, int length, int timeoutMs);
  static int Recv(SOCKET s, void* buffer, int size, int timeoutMs);

  static int Startup(int major, int minor);
  static void Cleanup();
  static void Close(SOCKET s);
  // Seconds since 1970-01-01 UTC and the microseconds within the second.
  static void GetTimeOfDay(int64_t* seconds, int32_t* microseconds);

  // Waits up to timeoutMs for the socket to become readable (forWrite false) or writable: 1
  // ready, 0 not ready, -1 the wait failed (a signal gives 0 for a read).
  static int Wait(SOCKET s, bool forWrite, int timeoutMs);
};
