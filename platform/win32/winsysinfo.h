// Facts about the machine: network adapters (IP Helper), physical memory, the system version
// and the processor's identification.
#pragma once
#include "winkernel.h"

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_NO_DATA 232L
#define MIB_IF_TYPE_ETHERNET 6

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
};
using PIP_ADAPTER_INFO = IP_ADAPTER_INFO*;
// The adapters other than loopback, in name order: ERROR_SUCCESS, ERROR_BUFFER_OVERFLOW with the
// size needed, or ERROR_NO_DATA when there is none.
ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, ULONG* size);

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;
  DWORDLONG ullAvailPageFile;
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;
// From /proc/meminfo (MemTotal, MemAvailable); dwLength must be set.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer);

#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
// A fixed system: Windows 7 Service Pack 1 (6.1.7601, NT platform). The size field chooses the
// plain or the extended record.
BOOL GetVersionExA(LPOSVERSIONINFOA info);

// CPUID leaf `function` into {eax, ebx, ecx, edx}; zeros where the processor has no CPUID.
void __cpuid(int cpuInfo[4], int function);
