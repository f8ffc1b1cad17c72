// ICMP echo (IP Helper) over an unprivileged Linux ping socket. Where the system refuses ping
// sockets IcmpCreateFile gives INVALID_HANDLE_VALUE. The reply record is laid out as on the
// 32-bit target: 28 bytes, its data pointer and option pointer 32-bit values.
#pragma once
#include <cstdint>

#include "wintypes.h"

using IPAddr = ULONG;

struct IP_OPTION_INFORMATION {
  UCHAR Ttl;
  UCHAR Tos;
  UCHAR Flags;
  UCHAR OptionsSize;
  uint32_t OptionsData;  // a 32-bit pointer on the target; always 0 here
};
using PIP_OPTION_INFORMATION = IP_OPTION_INFORMATION*;

struct ICMP_ECHO_REPLY {
  IPAddr Address;
  ULONG Status;
  ULONG RoundTripTime;
  USHORT DataSize;
  USHORT Reserved;
  uint32_t Data;  // a 32-bit pointer on the target; here the offset of the echoed data in the buffer
  IP_OPTION_INFORMATION Options;
};
static_assert(sizeof(ICMP_ECHO_REPLY) == 28, "the 32-bit layout");
using PICMP_ECHO_REPLY = ICMP_ECHO_REPLY*;

inline constexpr ULONG IP_SUCCESS = 0;
inline constexpr ULONG IP_BUF_TOO_SMALL = 11001;
inline constexpr ULONG IP_DEST_HOST_UNREACHABLE = 11003;
inline constexpr ULONG IP_REQ_TIMED_OUT = 11010;
inline constexpr ULONG IP_GENERAL_FAILURE = 11050;
inline constexpr DWORD ERROR_INVALID_PARAMETER_ICMP = 87;

HANDLE IcmpCreateFile();
BOOL IcmpCloseHandle(HANDLE handle);
// Sends one echo and waits up to timeout ms for its reply. Returns the number of replies in the
// buffer (1), or 0 with the error in GetLastError (IP_REQ_TIMED_OUT when none came in time). The
// event and APC arguments must be null here.
DWORD IcmpSendEcho2(HANDLE handle, HANDLE event, void* apcRoutine, void* apcContext, IPAddr destination,
                    LPVOID requestData, WORD requestSize, PIP_OPTION_INFORMATION options, LPVOID replyBuffer,
                    DWORD replySize, DWORD timeout);
