// Pooled allocator for blocks of up to 256 bytes: one size-class pool per size 1..256.
// Requests are rounded up to a multiple of NI_MEM_ALIGNMENT, so only the classes of
// those sizes are ever used and every block is aligned like the engine's other blocks.
#pragma once
#include <cstdint>

#include "scenegraph/core/memory/NiRecursiveLock.h"

inline constexpr uint32_t NI_SMALL_BLOCK_MAX = 256;       // largest pooled size
inline constexpr uint32_t NI_SMALL_BLOCK_CLASSES = 256;   // pools for sizes 1..256
inline constexpr uint32_t NI_SMALL_BLOCK_CHUNK_SIZE = 25600;
inline constexpr uint32_t NI_SMALL_BLOCK_MAX_PER_CHUNK = 255;

struct NiBlockChunk {
  unsigned char* storage = nullptr;
  uint8_t firstFree = 0;
  uint8_t freeCount = 0;
};

class NiSizeClassPool {
public:
  void Init(uint32_t blockSize, uint32_t chunkSize);
  void Destroy();

  void* Allocate();
  // False when the block belongs to no chunk of this pool (nothing changes then).
  bool Deallocate(void* block);

  uint32_t GetBlockSize() const { return m_blockSize; }
  uint32_t GetBlocksPerChunk() const { return m_blocksPerChunk; }
  uint32_t GetChunkCount() const;
  bool HasEmptyChunk() const;

private:
  int32_t FindChunk(const void* block);
  void Release(void* block);

  uint32_t m_blockSize = 0;
  uint8_t m_blocksPerChunk = 0;
  NiBlockChunk* m_chunks = nullptr;
  uint32_t m_chunkCount = 0;
  uint32_t m_chunkCapacity = 0;
  int32_t m_allocChunk = -1;
  int32_t m_releaseChunk = -1;
  int32_t m_emptyChunk = -1;
  mutable NiRecursiveLock m_lock;
};

class NiSmallBlockAllocator {
public:
  explicit NiSmallBlockAllocator(uint32_t chunkSize = NI_SMALL_BLOCK_CHUNK_SIZE);
  ~NiSmallBlockAllocator();
  NiSmallBlockAllocator(const NiSmallBlockAllocator&) = delete;
  NiSmallBlockAllocator& operator=(const NiSmallBlockAllocator&) = delete;

  // Sizes 1..256; the caller keeps the size for the release.
  void* Allocate(uint32_t size);
  void Deallocate(void* block, uint32_t size);

  // Pool of block size s (1..256).
  NiSizeClassPool& GetPool(uint32_t s) { return m_pools[s - 1]; }
  // The pool class a request of this size is served from.
  static uint32_t ClassSizeFor(uint32_t size);

private:
  NiSizeClassPool m_pools[NI_SMALL_BLOCK_CLASSES];
};

// The process-wide small-block allocator of the standard allocator, or null outside the
// engine's lifetime.
NiSmallBlockAllocator* NiGetSmallBlockAllocator();
