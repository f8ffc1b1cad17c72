/*
 * Implements the default allocator by sending each request either to the small-block pools or to
 * the C heap. Blocks whose size will not be given at release get a prefix, and the stored size
 * counts the prefix too. That total decides between pool and heap in both Allocate and Deallocate,
 * so the two must use the same limit. The size argument is also an output: after a prefixed
 * allocation it holds the total. Initialize creates the pools, and while they are absent
 * everything goes to the heap.
 */
#include "scenegraph/core/memory/NiStandardAllocator.h"

#include <cstdlib>
#include <cstring>

#include "scenegraph/core/memory/NiSmallBlockAllocator.h"

namespace {

NiSmallBlockAllocator* g_smallBlocks = nullptr;

// v & (v - 1) clears the lowest set bit: 64 leaves 0, 48 leaves 32. Zero needs its own test.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

void* HeapAlloc(uint32_t size, uint32_t alignment) {
  // posix_memalign rejects alignments smaller than a pointer, so small ones are raised to the
  // default.
  size_t a = alignment < NI_MEM_ALIGNMENT ? NI_MEM_ALIGNMENT : alignment;
  void* p = nullptr;
  if (posix_memalign(&p, a, size == 0 ? 1 : size) != 0) return nullptr;
  return p;
}

// Allocate, AllocateZeroed and Reallocate all ask here, so that they agree on whether a prefix
// lies in front of a block.
bool UsesPrefix(uint32_t alignment, NiAllocEvent event, bool sizeKnownAtRelease) {
  return alignment == NI_MEM_ALIGNMENT && !sizeKnownAtRelease && event != NI_ALIGNEDMALLOC;
}

}  // namespace

NiSmallBlockAllocator* NiGetSmallBlockAllocator() { return g_smallBlocks; }

uint32_t NiReadSizePrefix(const void* userBlock) {
  const unsigned char* p = static_cast<const unsigned char*>(userBlock) - 4;
  // A size of 300 is stored as the bytes 44, 1, 0, 0 and read back as 44 + 256.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void NiWriteSizePrefix(void* userBlock, uint32_t size) {
  unsigned char* p = static_cast<unsigned char*>(userBlock) - 4;
  p[0] = static_cast<unsigned char>(size);
  p[1] = static_cast<unsigned char>(size >> 8);
  p[2] = static_cast<unsigned char>(size >> 16);
  p[3] = static_cast<unsigned char>(size >> 24);
}

void* NiStandardAllocator::Allocate(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                                    const char*, int, const char*) {
  if (!IsPowerOfTwo(alignment)) return nullptr;
  const bool prefix = UsesPrefix(alignment, event, sizeKnownAtRelease);
  if (prefix) {
    // Checked before the addition, which could otherwise wrap round to a small size.
    if (size > NI_MEM_SIZE_UNKNOWN - 1 - NI_MEM_PREFIX_BYTES) return nullptr;
    size += NI_MEM_PREFIX_BYTES;
  }
  unsigned char* block;
  if (event == NI_ALIGNEDMALLOC || size > NI_SMALL_BLOCK_MAX || alignment != NI_MEM_ALIGNMENT || !g_smallBlocks) {
    block = static_cast<unsigned char*>(HeapAlloc(size, alignment));
  } else {
    block = static_cast<unsigned char*>(g_smallBlocks->Allocate(size));
  }
  if (!block) return nullptr;
  if (!prefix) return block;
  // With a 16-byte prefix, a request for 100 bytes takes 116 from the pools, stores 116 and
  // returns the address 16 bytes in.
  block += NI_MEM_PREFIX_BYTES;
  NiWriteSizePrefix(block, size);
  return block;
}

void* NiStandardAllocator::AllocateZeroed(uint32_t& size, uint32_t& alignment, NiAllocEvent event,
                                          bool sizeKnownAtRelease, const char* file, int line, const char* function) {
  const bool prefix = UsesPrefix(alignment, event, sizeKnownAtRelease);
  const uint32_t extra = prefix ? NI_MEM_PREFIX_BYTES : 0;
  // calloc's blocks are aligned for any fundamental type, which is the default alignment.
  if (alignment != NI_MEM_ALIGNMENT || event == NI_ALIGNEDMALLOC || size > NI_MEM_SIZE_UNKNOWN - 1 - extra ||
      size + extra <= NI_SMALL_BLOCK_MAX) {
    // Pool blocks are reused and hold old data, so they need the explicit fill. With a 16-byte
    // prefix, 240 bytes still come this way and 241 go to calloc. Sizes too large for the prefix
    // also land here and are refused by Allocate.
    return NiAllocator::AllocateZeroed(size, alignment, event, sizeKnownAtRelease, file, line, function);
  }
  size += extra;
  auto* block = static_cast<unsigned char*>(std::calloc(1, size));
  if (!block) return nullptr;
  if (!prefix) return block;
  block += NI_MEM_PREFIX_BYTES;
  NiWriteSizePrefix(block, size);
  return block;
}

void NiStandardAllocator::Deallocate(void* block, NiAllocEvent event, uint32_t size) {
  if (!block) return;
  unsigned char* start = static_cast<unsigned char*>(block);
  // Aligned blocks have no prefix to read. Their unknown size stays 0xFFFFFFFF, which is above the
  // pool limit and so leads to free.
  if (event != NI_ALIGNEDFREE && size == NI_MEM_SIZE_UNKNOWN) {
    size = NiReadSizePrefix(block);
    start -= NI_MEM_PREFIX_BYTES;
  }
  if (size > NI_SMALL_BLOCK_MAX || !g_smallBlocks) {
    std::free(start);
  } else {
    g_smallBlocks->Deallocate(start, size);
  }
}

void* NiStandardAllocator::Reallocate(void* block, uint32_t& size, uint32_t& alignment, NiAllocEvent event,
                                      bool sizeKnownAtRelease, uint32_t currentSize, const char* file, int line,
                                      const char* function) {
  if (!block) return Allocate(size, alignment, event, sizeKnownAtRelease, file, line, function);
  const bool prefix = UsesPrefix(alignment, event, sizeKnownAtRelease);
  if (!prefix || currentSize != NI_MEM_SIZE_UNKNOWN) {
    // Caller-sized form: the caller gives the block's size.
    if (currentSize == NI_MEM_SIZE_UNKNOWN) return nullptr;
    // Shrinking keeps the block and reports its old size, which the caller must go on using.
    if (size <= currentSize) {
      size = currentSize;
      return block;
    }
    void* moved = Allocate(size, alignment, event, sizeKnownAtRelease, file, line, function);
    if (!moved) return nullptr;
    std::memcpy(moved, block, currentSize);
    Deallocate(block, event, currentSize);
    return moved;
  }

  unsigned char* start = static_cast<unsigned char*>(block) - NI_MEM_PREFIX_BYTES;
  const uint32_t current = NiReadSizePrefix(block);
  if (size > NI_MEM_SIZE_UNKNOWN - 1 - NI_MEM_PREFIX_BYTES) return nullptr;
  uint32_t whole = size + NI_MEM_PREFIX_BYTES;
  // The block is already big enough. If 116 is stored, a request for 90 needs 106 and stays in
  // place.
  if (whole <= current) {
    size = current;
    return block;
  }
  // The old block may belong to a pool, which cannot resize it. Growing 100 bytes to 300 allocates
  // 316 in total, copies the 100 user bytes and releases the old block from its true start with
  // the stored 116.
  if (current <= NI_SMALL_BLOCK_MAX || whole <= NI_SMALL_BLOCK_MAX) {
    uint32_t request = whole - NI_MEM_PREFIX_BYTES;
    void* moved = Allocate(request, alignment, event, sizeKnownAtRelease, file, line, function);
    if (!moved) return nullptr;
    std::memcpy(moved, block, current - NI_MEM_PREFIX_BYTES);
    Deallocate(start, event, current);
    size = request;
    return moved;
  }
  unsigned char* grown = static_cast<unsigned char*>(HeapAlloc(whole, alignment));
  // The old block has not been touched yet, so it remains valid for the caller after a failure.
  if (!grown) return nullptr;
  // Copies the old prefix along with the data; the new total then overwrites it.
  std::memcpy(grown, start, current);
  std::free(start);
  grown += NI_MEM_PREFIX_BYTES;
  NiWriteSizePrefix(grown, whole);
  size = whole;
  return grown;
}

void NiStandardAllocator::Initialize() {
  // If this fails the pointer stays null, and allocation and release both fall back to the heap.
  if (!g_smallBlocks) g_smallBlocks = new (std::nothrow) NiSmallBlockAllocator(NI_SMALL_BLOCK_CHUNK_SIZE);
}

void NiStandardAllocator::Shutdown() {
  delete g_smallBlocks;
  g_smallBlocks = nullptr;
}
