// Virtual memory over mmap/mprotect: reservations are PROT_NONE mappings aligned to the 64 KB
// granularity; committing and protecting change page access; a register of reservations keeps
// each page's access, so calls outside a reservation fail as they do on Windows.
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

#include "internal.h"
#include "windows.h"

namespace {

// Reservations start on multiples of this, while access is tracked in the smaller system pages.
constexpr SIZE_T kAllocationGranularity = 65536;

SIZE_T VmPageSize() {
  static const SIZE_T page = static_cast<SIZE_T>(::sysconf(_SC_PAGESIZE));
  return page;
}

// size is a whole number of pages and pages has one entry for each. The entries are Windows PAGE_
// values and not PROT_ flags, so VirtualProtect can hand them back; a committed PAGE_NOACCESS page
// is therefore distinct from an uncommitted one.
struct VmReservation {
  SIZE_T size;
  std::vector<DWORD> pages;  // access of each page; 0 while reserved but not committed
};

// Never destroyed: static objects release their memory during exit, in any order.
std::mutex& VmLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Keyed by base address. The ordering is what lets VmFindRange find the reservation around an
// inner address. Use it only under VmLock.
std::map<uintptr_t, VmReservation>& VmReservations() {
  static auto* reservations = new std::map<uintptr_t, VmReservation>;
  return *reservations;
}

// Accepts exactly these single values; anything else, including a value combined with modifier
// bits, returns false and leaves prot unchanged.
bool VmProtFlags(DWORD protect, int* prot) {
  switch (protect) {
    case PAGE_NOACCESS: *prot = PROT_NONE; return true;
    case PAGE_READONLY: *prot = PROT_READ; return true;
    case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: *prot = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: *prot = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE: *prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
    default: return false;
  }
}

// The pages [first, last) of the reservation holding [address, address + size); null when the
// range leaves every reservation. Called under VmLock.
VmReservation* VmFindRange(uintptr_t address, SIZE_T size, uintptr_t* base, SIZE_T* first, SIZE_T* last) {
  auto& all = VmReservations();
  // Stepping back from the first base above the address gives the last base at or below it, the
  // only reservation that could contain the address.
  auto it = all.upper_bound(address);
  if (it == all.begin()) return nullptr;
  --it;
  const SIZE_T page = VmPageSize();
  const uintptr_t lo = address / page * page;
  if (size > SIZE_MAX - (address - lo) - page) return nullptr;
  // The range widens to whole pages. With 4096-byte pages and base 0x10000, address 0x11F00 and
  // size 0x200 touch 0x11000 to 0x13000, so first is 1 and last is 3.
  const uintptr_t hi = (address + size + page - 1) / page * page;
  // The whole range must lie in this one reservation; a range running on into an adjoining one is
  // refused.
  if (lo < it->first || hi > it->first + it->second.size) return nullptr;
  *base = it->first;
  *first = (lo - it->first) / page;
  *last = (hi - it->first) / page;
  return &it->second;
}

// A PROT_NONE mapping of size bytes whose base is a multiple of the granularity; at the given
// base when one is asked for.
void* VmReserve(uintptr_t wanted, SIZE_T size) {
  if (wanted) {
    // MAP_FIXED_NOREPLACE makes the call fail when something is already mapped there, where plain
    // MAP_FIXED would silently replace it.
    void* p = ::mmap(reinterpret_cast<void*>(wanted), size, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (reinterpret_cast<uintptr_t>(p) != wanted) {  // kernels without MAP_FIXED_NOREPLACE
      ::munmap(p, size);
      return nullptr;
    }
    return p;
  }
  if (size > SIZE_MAX - kAllocationGranularity) return nullptr;
  // mmap only promises page alignment, so one extra granule is asked for to be sure an aligned
  // base fits inside.
  const SIZE_T span = size + kAllocationGranularity;
  void* p = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(p);
  // For size 0x3000 and raw 0x7f0000005000 the base is 0x7f0000010000. The 0xB000 bytes before it
  // and the 0x5000 after its end are unmapped, leaving exactly the size asked for.
  const uintptr_t base = (raw + kAllocationGranularity - 1) / kAllocationGranularity * kAllocationGranularity;
  if (base > raw) ::munmap(p, base - raw);
  const uintptr_t end = raw + span;
  if (end > base + size) ::munmap(reinterpret_cast<void*>(base + size), end - (base + size));
  return reinterpret_cast<void*>(base);
}

}  // namespace

// Either makes a new reservation, optionally committed at once, or commits pages inside an
// existing one. The lock is held throughout so that the mappings and the register change together.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  int prot = PROT_NONE;
  // MEM_TOP_DOWN is accepted but has no effect on placement; other flags are refused.
  const DWORD known = MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN;
  if (size == 0 || (allocationType & ~known) != 0 || (allocationType & (MEM_COMMIT | MEM_RESERVE)) == 0 ||
      !VmProtFlags(protect, &prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const SIZE_T page = VmPageSize();
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::lock_guard<std::mutex> lock(VmLock());
  // Committing without an address reserves too.
  if ((allocationType & MEM_RESERVE) || !address) {
    const uintptr_t base = at / kAllocationGranularity * kAllocationGranularity;
    if (size > SIZE_MAX - (at - base) - page) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // The base was rounded down, so the length grows to still cover the end asked for. With
    // 4096-byte pages, address 0x20001800 and size 0x1000 reserve 0x3000 bytes from 0x20000000.
    const SIZE_T bytes = (at - base + size + page - 1) / page * page;
    void* p = VmReserve(base, bytes);
    if (!p) {
      SetLastError(address ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    const bool commit = (allocationType & MEM_COMMIT) != 0;
    // A failed commit undoes the mapping before anything is registered, so the caller is left with
    // no half-made reservation.
    if (commit && ::mprotect(p, bytes, prot) != 0) {
      ::munmap(p, bytes);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    VmReservations()[reinterpret_cast<uintptr_t>(p)] = VmReservation{bytes, std::vector<DWORD>(bytes / page, commit ? protect : 0)};
    return p;
  }
  uintptr_t base = 0;
  SIZE_T first = 0, last = 0;
  VmReservation* r = VmFindRange(at, size, &base, &first, &last);
  if (!r) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  // Pages committed before keep their bytes; new ones are zero (never touched, or dropped on decommit).
  if (::mprotect(reinterpret_cast<void*>(base + first * page), (last - first) * page, prot) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Recorded only after mprotect succeeded, so a failed call leaves the register as it was.
  for (SIZE_T i = first; i < last; ++i) r->pages[i] = protect;
  // The result is the start of the first page, which may lie below the address passed in.
  return reinterpret_cast<LPVOID>(base + first * page);
}

// MEM_RELEASE gives up a whole reservation; MEM_DECOMMIT drops the contents of pages but keeps
// their addresses reserved.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  std::lock_guard<std::mutex> lock(VmLock());
  auto& all = VmReservations();
  if (freeType == MEM_RELEASE) {
    // Release needs the exact base of a reservation and a size of 0; an address inside one is not
    // found.
    auto it = all.find(at);
    if (size != 0 || it == all.end()) {
      SetLastError(size != 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    ::munmap(address, it->second.size);
    all.erase(it);
    return TRUE;
  }
  if (freeType != MEM_DECOMMIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Size 0 means the whole reservation, and is valid only when the address is its base.
  if (size == 0) {
    auto it = all.find(at);
    if (it == all.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    size = it->second.size;
  }
  uintptr_t base = 0;
  SIZE_T first = 0, last = 0;
  VmReservation* r = VmFindRange(at, size, &base, &first, &last);
  if (!r) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  const SIZE_T page = VmPageSize();
  void* from = reinterpret_cast<void*>(base + first * page);
  const SIZE_T bytes = (last - first) * page;
  ::madvise(from, bytes, MADV_DONTNEED);  // a later commit reads zeros again
  ::mprotect(from, bytes, PROT_NONE);
  // Marked uncommitted, so VirtualProtect refuses these pages until VirtualAlloc commits them
  // again.
  for (SIZE_T i = first; i < last; ++i) r->pages[i] = 0;
  return TRUE;
}

// Changes access only when all pages in the range are committed, and reports the former access of
// the first page alone, even if the others differed.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
  int prot = PROT_NONE;
  if (!oldProtect || size == 0 || !VmProtFlags(newProtect, &prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(VmLock());
  uintptr_t base = 0;
  SIZE_T first = 0, last = 0;
  VmReservation* r = VmFindRange(reinterpret_cast<uintptr_t>(address), size, &base, &first, &last);
  bool committed = r != nullptr;
  // One uncommitted page fails the whole call before anything changes. With no reservation found,
  // the loop does not run and r is not touched.
  for (SIZE_T i = first; committed && i < last; ++i) committed = r->pages[i] != 0;
  if (!committed) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  const SIZE_T page = VmPageSize();
  if (::mprotect(reinterpret_cast<void*>(base + first * page), (last - first) * page, prot) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *oldProtect = r->pages[first];
  for (SIZE_T i = first; i < last; ++i) r->pages[i] = newProtect;
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  *info = SYSTEM_INFO{};
#if defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwProcessorType = PROCESSOR_AMD_X8664;
#else
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#endif
  info->dwPageSize = static_cast<DWORD>(VmPageSize());
  info->dwAllocationGranularity = static_cast<DWORD>(kAllocationGranularity);
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kAllocationGranularity);
  info->lpMaximumApplicationAddress =
      reinterpret_cast<LPVOID>(sizeof(void*) == 8 ? uintptr_t(0x00007FFFFFFEFFFFull) : uintptr_t(0x7FFEFFFFu));
  long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 when it cannot tell; at least one processor is reported.
  if (cpus < 1) cpus = 1;
  const DWORD n = static_cast<DWORD>(cpus);
  info->dwNumberOfProcessors = n;
  const unsigned bits = sizeof(DWORD_PTR) * 8;
  // Shifting by the full width of the type is undefined, so that case gets all bits directly. Four
  // processors give 0xF.
  info->dwActiveProcessorMask = n >= bits ? ~DWORD_PTR(0) : (DWORD_PTR(1) << n) - 1;
  info->wProcessorLevel = 6;
}
