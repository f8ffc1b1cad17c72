#include "scenegraph/core/system/NiTPointerAllocator.h"

#include "scenegraph/core/memory/NiRecursiveLock.h"

namespace {

struct Pool {
  NiTPointerNode* freeList = nullptr;
  NiTPointerNode* blocks = nullptr;  // node 0 of each block links to the previous block
  unsigned int blockCount = 0;
  NiRecursiveLock lock;
};

Pool& GetPool() {
  static Pool* s_pool = new Pool;  // lives for the whole process
  return *s_pool;
}

bool AddBlock(Pool& pool) {
  auto* block = static_cast<NiTPointerNode*>(NiMemAlloc(sizeof(NiTPointerNode) * NiTPointerAllocator::kBlockNodes));
  if (!block) return false;
  block[0].first = pool.blocks;
  block[0].second = block[0].third = nullptr;
  for (unsigned int i = 1; i < NiTPointerAllocator::kBlockNodes; ++i) {
    block[i].first = i + 1 < NiTPointerAllocator::kBlockNodes ? &block[i + 1] : pool.freeList;
    block[i].second = block[i].third = nullptr;
  }
  pool.blocks = block;
  pool.freeList = &block[1];
  ++pool.blockCount;
  return true;
}

}  // namespace

void* NiTPointerAllocator::AllocateNode() {
  Pool& pool = GetPool();
  NiRecursiveLockGuard guard(pool.lock);  // pool lock, then (through NiMemAlloc) an allocator pool lock
  if (!pool.freeList && !AddBlock(pool)) return nullptr;
  NiTPointerNode* node = pool.freeList;
  pool.freeList = static_cast<NiTPointerNode*>(node->first);
  node->first = node->second = node->third = nullptr;
  return node;
}

void NiTPointerAllocator::ReleaseNode(void* p) {
  if (!p) return;
  Pool& pool = GetPool();
  NiRecursiveLockGuard guard(pool.lock);
  auto* node = static_cast<NiTPointerNode*>(p);
  node->second = nullptr;
  node->first = pool.freeList;
  pool.freeList = node;
}

void NiTPointerAllocator::FreeBlocks() {
  Pool& pool = GetPool();
  NiRecursiveLockGuard guard(pool.lock);
  NiTPointerNode* block = pool.blocks;
  while (block) {
    auto* previous = static_cast<NiTPointerNode*>(block[0].first);
    NiMemFree(block);
    block = previous;
  }
  pool.blocks = nullptr;
  pool.freeList = nullptr;
  pool.blockCount = 0;
}

unsigned int NiTPointerAllocator::GetBlockCount() {
  Pool& pool = GetPool();
  NiRecursiveLockGuard guard(pool.lock);
  return pool.blockCount;
}
