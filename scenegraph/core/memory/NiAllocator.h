// Abstract engine allocator and the allocation events every request carries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

enum NiAllocEvent : int32_t {
  NI_UNKNOWN = 0,
  NI_OPER_NEW = 1,
  NI_OPER_NEW_ARRAY = 2,
  NI_OPER_DELETE = 3,
  NI_OPER_DELETE_ARRAY = 4,
  NI_MALLOC = 5,
  NI_REALLOC = 6,
  NI_ALIGNEDMALLOC = 7,
  NI_FREE = 9,
  NI_ALIGNEDFREE = 10,
};

// Default alignment of every engine block. Blocks are aligned for any fundamental type
// (doubles, 64-bit atomics, SSE values), not just to 4 bytes.
inline constexpr uint32_t NI_MEM_ALIGNMENT = alignof(std::max_align_t);
// Bytes reserved in front of blocks whose size the caller will not give at release; the
// 32-bit size itself sits in the last 4 of them, right before the caller's address.
inline constexpr uint32_t NI_MEM_PREFIX_BYTES = NI_MEM_ALIGNMENT;
// "No size given" at release.
inline constexpr uint32_t NI_MEM_SIZE_UNKNOWN = 0xFFFFFFFFu;

class NiAllocator {
public:
  virtual ~NiAllocator() = default;
  virtual void* Allocate(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                         const char* file, int line, const char* function) = 0;
  // A block of zero bytes: Allocate and a fill, unless the allocator can hand out memory that
  // is zero already (and leave its pages untouched until they are used).
  virtual void* AllocateZeroed(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                               const char* file, int line, const char* function) {
    const uint32_t requested = size;
    void* block = Allocate(size, alignment, event, sizeKnownAtRelease, file, line, function);
    if (block) std::memset(block, 0, requested);
    return block;
  }
  virtual void Deallocate(void* block, NiAllocEvent event, uint32_t size) = 0;
  virtual void* Reallocate(void* block, uint32_t& size, uint32_t& alignment, NiAllocEvent event,
                           bool sizeKnownAtRelease, uint32_t currentSize, const char* file, int line,
                           const char* function) = 0;
  virtual bool OnAllocated(void*, uint32_t, uint32_t, NiAllocEvent, const char*, int) { return false; }
  virtual bool OnDeallocated(void*, NiAllocEvent) { return false; }
  virtual void Initialize() = 0;
  virtual void Shutdown() = 0;
  virtual bool IsAddressValid(const void*) { return true; }
};

// The 32-bit little-endian size stored right before a prefixed block; byte by byte.
uint32_t NiReadSizePrefix(const void* userBlock);
void NiWriteSizePrefix(void* userBlock, uint32_t size);
