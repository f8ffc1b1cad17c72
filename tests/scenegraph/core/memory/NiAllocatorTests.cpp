/*
 * Exercises the engine's memory layer from its entry points down to single size-class pools. The
 * fixture starts the manager afresh for each of its tests, and the tests then judge where a block
 * came from by which pools hold chunks and by the size prefix in front of raw blocks. Object
 * blocks carry no prefix, so their size has to come back at release. Later tests go below the
 * entry points to check chunk recycling, then the failure paths, use from several threads, and the
 * recursive lock, which is tested without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace {

// The allocator is a member because the manager keeps using it between Startup and Shutdown.
// TearDown runs before members are destroyed, so the allocator outlives the manager.
class AllocatorTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(NiMemoryManager::Startup(&m_allocator)); }
  void TearDown() override { NiMemoryManager::Shutdown(); }

  // Size classes that currently hold chunks.
  static std::vector<uint32_t> UsedClasses() {
    std::vector<uint32_t> used;
    NiSmallBlockAllocator* sba = NiGetSmallBlockAllocator();
    // Classes are addressed by block size, counting from 1. A class also shows up here when its
    // blocks are all free, because a pool holds on to one empty chunk.
    for (uint32_t s = 1; s <= NI_SMALL_BLOCK_CLASSES; ++s) {
      if (sba->GetPool(s).GetChunkCount() != 0) used.push_back(s);
    }
    return used;
  }

  NiStandardAllocator m_allocator;
};

bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0; }

// Gives array new an element of at least 1024 bytes, so that 2^23 elements need at least 2^33
// bytes.
struct Big : NiMemObject {
  char data[1024];
};

TEST_F(AllocatorTest, EntryPointsChooseClassAndPrefix) {
  struct Case {
    const char* name;
    size_t size;
    bool object;        // NiMemObject::operator new (size known, no prefix)
    uint32_t cls;       // expected pool class; 0 = aligned heap
    uint32_t prefix;    // expected prefix value; 0 = none
  };
  // Raw requests are placed by size plus prefix, and a raw request of 0 bytes counts as 1. So 256
  // - P bytes still fill the largest pooled class exactly, while one byte more makes 257 and goes
  // to the heap. Object requests are placed by their bare size, rounded up to a class: 24 lands in
  // class 32.
  const uint32_t P = NI_MEM_PREFIX_BYTES;
  const Case cases[] = {
      {"raw 0 bytes", 0, false, NiSmallBlockAllocator::ClassSizeFor(1 + P), 1 + P},
      {"raw 1 byte", 1, false, NiSmallBlockAllocator::ClassSizeFor(1 + P), 1 + P},
      {"raw fills 256", 256 - P, false, 256, 256},
      {"raw one past 256", 256 - P + 1, false, 0, 257},
      {"object 256", 256, true, 256, 0},
      {"object 257", 257, true, 0, 0},
      {"object 24", 24, true, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting for each case drops the empty chunk that the previous case left in its pool;
    // otherwise UsedClasses would report that class as well. The last Startup is paired with the
    // Shutdown in TearDown.
    NiMemoryManager::Shutdown();
    ASSERT_TRUE(NiMemoryManager::Startup(&m_allocator));
    void* p = c.object ? NiMemObject::operator new(c.size) : NiMemAlloc(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p));
    if (c.cls == 0) {
      EXPECT_TRUE(UsedClasses().empty());
    } else {
      EXPECT_EQ(UsedClasses(), std::vector<uint32_t>{c.cls});
    }
    if (c.prefix) {
      EXPECT_EQ(NiReadSizePrefix(p), c.prefix);
    }
    std::memset(p, 0xAB, c.size);
    // The release must match the allocation: the object form is told the size, while NiMemFree
    // gets only the pointer.
    if (c.object) {
      NiMemObject::operator delete(p, c.size);
    } else {
      NiMemFree(p);
    }
  }
}

TEST_F(AllocatorTest, EveryBlockIsAlignedForAnyFundamentalType) {
  std::vector<void*> raw, objects;
  std::vector<size_t> sizes;
  // Steps of 7 give sizes from 0 to 595, odd and even, on both sides of the 256-byte limit between
  // pools and heap.
  for (size_t size = 0; size <= 600; size += 7) {
    void* a = NiMemAlloc(size);
    void* b = NiMemObject::operator new(size);
    void* c = NiMemObject::operator new[](size);
    ASSERT_TRUE(Aligned(a) && Aligned(b) && Aligned(c)) << size;
    // Doubles and 64-bit values must be usable at the block start.
    *static_cast<double*>(b) = 1.5;
    raw.push_back(a);
    // Array blocks are released without a size, as raw ones are, so they share this vector. Each
    // pass adds a pair, which is why the release loop below advances by two and treats the second
    // of each pair as the array block.
    raw.push_back(c);
    objects.push_back(b);
    sizes.push_back(size);
  }
  for (uint32_t s : UsedClasses()) EXPECT_EQ(s % NI_MEM_ALIGNMENT, 0u) << s;
  for (size_t i = 0; i < objects.size(); ++i) NiMemObject::operator delete(objects[i], sizes[i]);
  for (size_t i = 0; i < raw.size(); i += 2) {
    NiMemFree(raw[i]);
    NiMemObject::operator delete[](raw[i + 1]);
  }
}

TEST_F(AllocatorTest, ReallocContract) {
  // Null block: a plain allocation, size 0 included.
  void* p = NiMemRealloc(nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(NiReadSizePrefix(p), 1 + NI_MEM_PREFIX_BYTES);
  // Block and size 0: freed, null.
  EXPECT_EQ(NiMemRealloc(p, 0), nullptr);

  // Shrinking keeps the address, small and large.
  for (size_t size : {100u, 1000u}) {
    void* b = NiMemAlloc(size);
    EXPECT_EQ(NiMemRealloc(b, size / 2), b);
    NiMemFree(b);
  }

  // Growing 100 -> 300 moves to the heap with the contents; 300 -> 5000 too.
  auto* b = static_cast<unsigned char*>(NiMemAlloc(100));
  for (int i = 0; i < 100; ++i) b[i] = static_cast<unsigned char>(i);
  auto* c = static_cast<unsigned char*>(NiMemRealloc(b, 300));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Aligned(c));
  EXPECT_EQ(NiReadSizePrefix(c), 300 + NI_MEM_PREFIX_BYTES);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(c[i], i);
  // Values wrap at 256, so byte 299 holds 43. The checks after the next move and after the failed
  // request rely on this pattern.
  for (int i = 100; i < 300; ++i) c[i] = static_cast<unsigned char>(i);
  auto* d = static_cast<unsigned char*>(NiMemRealloc(c, 5000));
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(d[i], static_cast<unsigned char>(i));

  // A request that cannot be met leaves the old block valid and unchanged.
  EXPECT_EQ(NiMemRealloc(d, 0xFFFFFFF8u), nullptr);
  EXPECT_EQ(d[299], static_cast<unsigned char>(299));
  NiMemFree(d);
  // Only the 0-byte and the 100-byte requests were small enough for pools, so at most their two
  // classes can still keep an empty chunk.
  EXPECT_TRUE(UsedClasses().size() <= 2u);
}

TEST_F(AllocatorTest, PoolKeepsOneEmptyChunk) {
  NiSmallBlockAllocator* sba = NiGetSmallBlockAllocator();
  for (uint32_t s : {32u, 256u}) {
    SCOPED_TRACE(s);
    NiSizeClassPool& pool = sba->GetPool(s);
    const uint32_t per = pool.GetBlocksPerChunk();
    // The count is capped at 255. Class 256 gets 100 blocks per chunk, so class 32 would get at
    // least 800 and hits the cap.
    EXPECT_EQ(per, std::min(255u, NI_SMALL_BLOCK_CHUNK_SIZE / s));
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < per; ++i) blocks.push_back(sba->Allocate(s));
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    blocks.push_back(sba->Allocate(s));  // one more than a chunk holds
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    // Sorting puts equal addresses side by side, which is what adjacent_find needs to spot a
    // duplicate.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end()) << "a block was handed out twice";

    // Mixed order empties the two chunks in an interleaved way instead of one after the other; the
    // fixed seed keeps the order the same from run to run.
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    for (void* b : blocks) sba->Deallocate(b, s);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_TRUE(pool.HasEmptyChunk());

    // The empty chunk serves the next requests without a new chunk.
    void* again = sba->Allocate(s);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_FALSE(pool.HasEmptyChunk());
    sba->Deallocate(again, s);
  }
}

TEST_F(AllocatorTest, FreeingWholeChunksMovesRecordsWithoutLosingLiveBlocks) {
  NiSmallBlockAllocator* sba = NiGetSmallBlockAllocator();
  NiSizeClassPool& pool = sba->GetPool(256);
  const uint32_t per = pool.GetBlocksPerChunk();
  ASSERT_EQ(per, 100u);
  std::vector<unsigned char*> blocks;
  // A chunk is filled before the next is opened, so indices 0 to 99, 100 to 199 and 200 to 299
  // each cover one chunk. The loops below depend on that split.
  for (uint32_t i = 0; i < 3 * per; ++i) blocks.push_back(static_cast<unsigned char*>(sba->Allocate(256)));
  ASSERT_EQ(pool.GetChunkCount(), 3u);
  for (uint32_t i = 2 * per; i < 3 * per; ++i) std::memset(blocks[i], static_cast<int>(i & 0xFF), 256);

  // First chunk free: it is kept as the empty chunk.
  for (uint32_t i = 0; i < per; ++i) sba->Deallocate(blocks[i], 256);
  EXPECT_EQ(pool.GetChunkCount(), 3u);
  // Second chunk free: one of the two free chunks goes; the last record moves.
  for (uint32_t i = per; i < 2 * per; ++i) sba->Deallocate(blocks[i], 256);
  EXPECT_EQ(pool.GetChunkCount(), 2u);
  EXPECT_TRUE(pool.HasEmptyChunk());
  // The third chunk's blocks are untouched and still found at release.
  for (uint32_t i = 2 * per; i < 3 * per; ++i) {
    // Steps of 51 sample offsets 0, 51, 102, 153, 204 and 255, so both ends of the block are
    // covered.
    for (int k = 0; k < 256; k += 51) ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i & 0xFF));
    // The pool is called directly because its result tells whether it recognised the block, which
    // proves the moved record still leads to the right chunk.
    ASSERT_TRUE(pool.Deallocate(blocks[i]));
  }
  EXPECT_EQ(pool.GetChunkCount(), 1u);
  EXPECT_TRUE(pool.HasEmptyChunk());
}

TEST_F(AllocatorTest, ForeignBlockIsNotTakenByAPool) {
  NiSizeClassPool& pool = NiGetSmallBlockAllocator()->GetPool(64);
  // One live block gives the pool a chunk to search, so the refusals below do not come merely from
  // an empty pool. A refused pointer leaves the pool as it was, and this block can still be
  // returned at the end.
  void* mine = pool.Allocate();
  unsigned char other[64];
  EXPECT_FALSE(pool.Deallocate(other));
  EXPECT_FALSE(pool.Deallocate(static_cast<unsigned char*>(mine) + 1));  // not a block start
  EXPECT_TRUE(pool.Deallocate(mine));
}

TEST_F(AllocatorTest, AlignedEntryPoints) {
  void* p = NiMemAlignedAlloc(300, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
  void* q = NiMemAlignedAlloc(8, 16);  // small aligned blocks stay off the pools too
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(UsedClasses().empty());
  EXPECT_EQ(NiMemAlignedAlloc(16, 24), nullptr);  // not a power of two
  NiMemAlignedFree(p);
  NiMemAlignedFree(q);
  NiMemAlignedFree(nullptr);
  NiMemFree(nullptr);
  NiMemObject::operator delete[](nullptr);
}

TEST_F(AllocatorTest, FailingObjectNewThrowsBadAllocation) {
  try {
    void* p = NiMemObject::operator new(size_t{1} << 33);
    // Reached only if the allocation unexpectedly succeeds; it returns the block before the test
    // is failed.
    NiMemObject::operator delete(p, size_t{1} << 33);
    FAIL() << "no exception";
  } catch (const std::bad_alloc& e) {
    // The standard leaves the text of what() to the implementation, so this pins the exact wording
    // callers get.
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  EXPECT_THROW(
      {
        Big* big = new Big[size_t{1} << 23];
        delete[] big;
      },
      std::bad_alloc);
  // The raw entry point reports the same impossible size with null instead of an exception.
  EXPECT_EQ(NiMemAlloc(size_t{1} << 33), nullptr);
}

TEST_F(AllocatorTest, EntryPointsOutsideTheEngineFailSafely) {
  NiMemoryManager::Shutdown();
  EXPECT_EQ(NiMemAlloc(10), nullptr);
  EXPECT_THROW(NiMemObject::operator new(10), std::bad_alloc);
  NiMemFree(nullptr);
  // TearDown shuts the manager down again, so it has to be running when the test ends.
  ASSERT_TRUE(NiMemoryManager::Startup(&m_allocator));
}

TEST_F(AllocatorTest, ThreadsShareClassesWithoutLosingBlocks) {
  auto work = [](unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (int i = 0; i < 20000; ++i) {
      // Frees the newest block about one time in three, and without exception once more than 300
      // are live, which bounds memory while allocations and releases stay mixed.
      if (live.size() > 300 || (!live.empty() && rng() % 3 == 0)) {
        auto [p, n] = live.back();
        live.pop_back();
        // Each block is filled with the low byte of its own size, for example 44 for 300 bytes, so
        // a block shared by two owners tends to show foreign bytes. A failed ASSERT leaves only
        // this lambda, which therefore has to return void.
        for (size_t k = 0; k < n; ++k) ASSERT_EQ(p[k], static_cast<unsigned char>(n)) << "block overwritten";
        NiMemFree(p);
      } else {
        // Sizes run from 1 to 300, so the threads compete for pooled classes and the heap at once.
        size_t n = 1 + rng() % 300;
        auto* p = static_cast<unsigned char*>(NiMemAlloc(n));
        ASSERT_NE(p, nullptr);
        std::memset(p, static_cast<int>(n & 0xFF), n);
        live.emplace_back(p, n);
      }
    }
    for (auto [p, n] : live) NiMemFree(p);
  };
  std::thread a(work, 1), b(work, 2), c(work, 3);
  a.join();
  b.join();
  c.join();
  // With everything released, a class may keep its one empty chunk. A second chunk would mean that
  // some block never found its way back.
  for (uint32_t s : UsedClasses()) EXPECT_LE(NiGetSmallBlockAllocator()->GetPool(s).GetChunkCount(), 1u) << s;
}

TEST(RecursiveLockTest, TracksOwnerAndNesting) {
  NiRecursiveLock lock;
  EXPECT_EQ(lock.GetOwner(), 0u);
  lock.Lock();
  lock.Lock();
  EXPECT_EQ(lock.GetOwner(), NiRecursiveLock::CurrentThreadId());
  EXPECT_EQ(lock.GetCount(), 2u);
  lock.Unlock();
  EXPECT_EQ(lock.GetCount(), 1u);
  // The id is written on the other thread and read only after join, which orders the two accesses.
  // An owner of 0 stands for an unheld lock.
  uint32_t otherId = 0;
  std::thread t([&] { otherId = NiRecursiveLock::CurrentThreadId(); });
  t.join();
  EXPECT_NE(otherId, NiRecursiveLock::CurrentThreadId());
  lock.Unlock();
  EXPECT_EQ(lock.GetOwner(), 0u);
  EXPECT_EQ(lock.GetCount(), 0u);
}

}  // namespace
