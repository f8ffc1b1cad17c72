// Virtual memory subset: reserving, committing, protecting and releasing address space, and the
// page size and allocation granularity of the system.
#pragma once
#include "wintypes.h"

#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define MEM_TOP_DOWN 0x00100000u

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u

#define ERROR_INVALID_ADDRESS 487L

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
using PDWORD = DWORD*;

// Reserves (base rounded down to the 64 KB granularity, size to whole pages) and/or commits pages
// of a reservation with the given access; committed pages start zeroed. Null on failure
// (ERROR_INVALID_PARAMETER, ERROR_INVALID_ADDRESS outside a reservation, ERROR_NOT_ENOUGH_MEMORY).
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_RELEASE (size 0, the reservation's base) or MEM_DECOMMIT (pages of a reservation; size 0
// with the base: all of it).
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
// Changes the access of committed pages; the old access of the first page goes to oldProtect.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect);
void GetSystemInfo(LPSYSTEM_INFO info);
