/*
 * Serves small blocks from one pool per size, each pool cutting chunks into equal blocks. A free
 * block's first byte holds the index of the next free block, so the free list needs no memory of
 * its own. Requests are rounded up to a class, and the release must pass a size of that same class
 * to reach the right pool. Each pool has its own lock; FindChunk and Release expect it to be held
 * already. A pool keeps at most one wholly free chunk, so alternating allocations and releases do
 * not keep returning storage to the heap.
 */
#include "scenegraph/core/memory/NiSmallBlockAllocator.h"

#include <cstdlib>
#include <cstring>

#include "scenegraph/core/memory/NiAllocator.h"

// Pool locks are leaf locks: nothing is called while one is held. Code holding the global
// string table's lock may allocate (table lock, then a pool lock); never the reverse.

void NiSizeClassPool::Init(uint32_t blockSize, uint32_t chunkSize) {
  m_blockSize = blockSize;
  uint32_t per = chunkSize / blockSize;
  // Block indexes and free counts are single bytes, hence the cap. With 25600-byte chunks, size
  // 256 gives 100 blocks, while size 64 would give 400 and is cut to 255.
  m_blocksPerChunk = static_cast<uint8_t>(per > NI_SMALL_BLOCK_MAX_PER_CHUNK ? NI_SMALL_BLOCK_MAX_PER_CHUNK : per);
}

// Frees the chunks even if blocks in them are still held, and takes no lock, so the pool must no
// longer be in use.
void NiSizeClassPool::Destroy() {
  for (uint32_t i = 0; i < m_chunkCount; ++i) std::free(m_chunks[i].storage);
  std::free(m_chunks);
  m_chunks = nullptr;
  m_chunkCount = m_chunkCapacity = 0;
  m_allocChunk = m_releaseChunk = m_emptyChunk = -1;
}

uint32_t NiSizeClassPool::GetChunkCount() const {
  NiRecursiveLockGuard g(m_lock);
  return m_chunkCount;
}

bool NiSizeClassPool::HasEmptyChunk() const {
  NiRecursiveLockGuard g(m_lock);
  return m_emptyChunk >= 0;
}

void* NiSizeClassPool::Allocate() {
  NiRecursiveLockGuard g(m_lock);
  if (m_blocksPerChunk == 0) return nullptr;
  if (m_allocChunk >= 0 && m_chunks[m_allocChunk].freeCount == 0) m_allocChunk = -1;
  // The wholly free chunk is used first. It must stop being m_emptyChunk here, since it is about
  // to lose a block.
  if (m_emptyChunk >= 0) {
    m_allocChunk = m_emptyChunk;
    m_emptyChunk = -1;
  }
  if (m_allocChunk < 0) {
    for (uint32_t i = 0; i < m_chunkCount; ++i) {
      if (m_chunks[i].freeCount != 0) {
        m_allocChunk = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (m_allocChunk < 0) {
    if (m_chunkCount == m_chunkCapacity) {
      // The result goes into a separate pointer so that a failure leaves the old array intact.
      void* grown = std::realloc(m_chunks, (static_cast<size_t>(m_chunkCapacity) + 1) * sizeof(NiBlockChunk));
      if (!grown) return nullptr;
      m_chunks = static_cast<NiBlockChunk*>(grown);
      ++m_chunkCapacity;
    }
    const size_t bytes = static_cast<size_t>(m_blocksPerChunk) * m_blockSize;
    void* storage = nullptr;
    if (posix_memalign(&storage, NI_MEM_ALIGNMENT, bytes) != 0) return nullptr;
    unsigned char* base = static_cast<unsigned char*>(storage);
    // Chains every block to its successor. The last link points past the chunk but is never
    // followed, because freeCount reaches 0 first.
    for (uint32_t k = 0; k < m_blocksPerChunk; ++k) base[static_cast<size_t>(k) * m_blockSize] = static_cast<unsigned char>(k + 1);
    NiBlockChunk& c = m_chunks[m_chunkCount];
    c.storage = base;
    c.firstFree = 0;
    c.freeCount = m_blocksPerChunk;
    // The chunk is counted only after its storage exists, so a failed allocation leaves the pool's
    // chunk list unchanged.
    m_allocChunk = static_cast<int32_t>(m_chunkCount++);
    m_releaseChunk = 0;
  }
  NiBlockChunk& c = m_chunks[m_allocChunk];
  unsigned char* block = c.storage + static_cast<size_t>(c.firstFree) * m_blockSize;
  c.firstFree = *block;
  --c.freeCount;
  return block;
}

// Searches outwards from the chunk of the last release, as neighbouring releases often hit the
// same chunk. Starting at 2 of 5 chunks, the order is 2, 3, 1, 4, 0.
int32_t NiSizeClassPool::FindChunk(const void* block) {
  if (m_chunkCount == 0) return -1;
  const uintptr_t p = reinterpret_cast<uintptr_t>(block);
  const uintptr_t span = static_cast<uintptr_t>(m_blocksPerChunk) * m_blockSize;
  auto holds = [&](int64_t i) {
    const uintptr_t s = reinterpret_cast<uintptr_t>(m_chunks[i].storage);
    return s <= p && p < s + span;
  };
  int64_t start = m_releaseChunk >= 0 && static_cast<uint32_t>(m_releaseChunk) < m_chunkCount ? m_releaseChunk : 0;
  if (holds(start)) return static_cast<int32_t>(start);
  int64_t up = start + 1, down = start - 1;
  while (up < static_cast<int64_t>(m_chunkCount) || down >= 0) {
    if (up < static_cast<int64_t>(m_chunkCount)) {
      if (holds(up)) return static_cast<int32_t>(up);
      ++up;
    }
    if (down >= 0) {
      if (holds(down)) return static_cast<int32_t>(down);
      --down;
    }
  }
  return -1;
}

bool NiSizeClassPool::Deallocate(void* block) {
  NiRecursiveLockGuard g(m_lock);
  int32_t i = FindChunk(block);
  if (i < 0) return false;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(m_chunks[i].storage);
  if (offset % m_blockSize != 0) return false;  // not a block start
  // Release takes its chunk from this field, so it must be set first.
  m_releaseChunk = i;
  Release(block);
  return true;
}

void NiSizeClassPool::Release(void* block) {
  NiBlockChunk& c = m_chunks[m_releaseChunk];
  unsigned char* b = static_cast<unsigned char*>(block);
  *b = c.firstFree;
  // The freed block becomes the list head: at byte offset 96 in a pool of 32-byte blocks its index
  // is 3.
  c.firstFree = static_cast<uint8_t>((b - c.storage) / m_blockSize);
  ++c.freeCount;
  if (c.freeCount != m_blocksPerChunk) return;

  // Two chunks are now wholly free, so one is given back. Only the last array slot can be dropped
  // without leaving a gap, so the free chunk to discard is swapped there unless one of the two is
  // already last.
  if (m_emptyChunk >= 0) {
    const int32_t last = static_cast<int32_t>(m_chunkCount) - 1;
    if (last == m_releaseChunk) {
      m_releaseChunk = m_emptyChunk;
    } else if (last != m_emptyChunk) {
      NiBlockChunk tmp = m_chunks[m_emptyChunk];
      m_chunks[m_emptyChunk] = m_chunks[last];
      m_chunks[last] = tmp;
    }
    std::free(m_chunks[last].storage);
    m_chunks[last] = NiBlockChunk{};
    --m_chunkCount;
    // The old index may name the chunk just removed or swapped, so it is reset to one that is
    // still valid.
    m_allocChunk = m_releaseChunk;
  }
  m_emptyChunk = m_releaseChunk;
}

NiSmallBlockAllocator::NiSmallBlockAllocator(uint32_t chunkSize) {
  for (uint32_t s = 1; s <= NI_SMALL_BLOCK_CLASSES; ++s) m_pools[s - 1].Init(s, chunkSize);
}

NiSmallBlockAllocator::~NiSmallBlockAllocator() {
  for (uint32_t i = NI_SMALL_BLOCK_CLASSES; i-- > 0;) m_pools[i].Destroy();
}

uint32_t NiSmallBlockAllocator::ClassSizeFor(uint32_t size) {
  if (size == 0) size = 1;
  // Works because the alignment is a power of two: with an alignment of 16, 20 becomes 32 and 256
  // stays 256.
  return (size + NI_MEM_ALIGNMENT - 1) & ~(NI_MEM_ALIGNMENT - 1);
}

void* NiSmallBlockAllocator::Allocate(uint32_t size) {
  if (size > NI_SMALL_BLOCK_MAX) return nullptr;
  return GetPool(ClassSizeFor(size)).Allocate();
}

void NiSmallBlockAllocator::Deallocate(void* block, uint32_t size) {
  if (!block || size == 0 || size > NI_SMALL_BLOCK_MAX) return;
  GetPool(ClassSizeFor(size)).Deallocate(block);
}
