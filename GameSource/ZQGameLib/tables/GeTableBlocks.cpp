/*
 * Hands out raw, uninitialised memory and keeps every block in one mutex-guarded list, which is
 * the sole owner, so callers get pointers they must not free. ReleaseAllTableBlocks empties that
 * list, and every pointer handed out before it then dangles.
 */
#include "GameSource/ZQGameLib/tables/GeTableBlocks.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct BlockStore {
  std::mutex lock;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
};

BlockStore& Store() {
  static BlockStore store;
  return store;
}

}  // namespace

void* AllocTableBlock(size_t size) {
  if (size == 0) return nullptr;
  // Always rounds up by at least one unit: with a 16-byte max_align_t, 24 bytes take 2 units and
  // 32 bytes take 3.
  const size_t units = size / sizeof(std::max_align_t) + 1;
  std::unique_ptr<std::max_align_t[]> block(new (std::nothrow) std::max_align_t[units]);
  if (!block) return nullptr;
  BlockStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  try {
    // If the list cannot grow, push_back leaves block unmoved, so it still owns the memory and
    // frees it on the null return.
    store.blocks.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return store.blocks.back().get();
}

void ReleaseAllTableBlocks() {
  BlockStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  store.blocks.clear();
  // clear keeps the vector's own capacity; this asks for that to be given back too.
  store.blocks.shrink_to_fit();
}
