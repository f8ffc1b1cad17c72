/*
 * Passes raw block requests and NiMemObject's new and delete to one installed allocator. Startup
 * makes the record that holds the allocator pointer and Shutdown destroys it; with no record or no
 * allocator, requests yield null and releases do nothing. Each request carries an event and says
 * whether its size will be known at release. The release must match both, because an allocator may
 * choose the block's layout from them.
 */
#include "scenegraph/core/memory/NiMemoryManager.h"

#include <new>

#include "scenegraph/core/memory/NiMemObject.h"

namespace {

struct NiMemoryManagerRecord {
  NiAllocator* allocator = nullptr;
};

NiMemoryManagerRecord* g_manager = nullptr;

struct NiBadAlloc : std::bad_alloc {
  const char* what() const noexcept override { return "bad allocation"; }
};

void* Allocate(size_t size, NiAllocEvent event, uint32_t alignment, bool sizeKnown) {
  NiAllocator* a = g_manager ? g_manager->allocator : nullptr;
  // 0xFFFFFFFF is reserved for "no size given", so 0xFFFFFFFE is the largest request. The test
  // also keeps the narrowing cast below from losing bits.
  if (!a || size > NI_MEM_SIZE_UNKNOWN - 1) return nullptr;
  uint32_t s = size == 0 ? 1u : static_cast<uint32_t>(size);
  return a->Allocate(s, alignment, event, sizeKnown, nullptr, -1, nullptr);
}

void Release(void* block, NiAllocEvent event, uint32_t size) {
  if (!block || !g_manager || !g_manager->allocator) return;
  g_manager->allocator->Deallocate(block, event, size);
}

}  // namespace

bool NiMemoryManager::Startup(NiAllocator* allocator) {
  // A second call keeps the first allocator and still reports success.
  if (g_manager) return true;
  g_manager = new (std::nothrow) NiMemoryManagerRecord;
  if (!g_manager) return false;
  g_manager->allocator = allocator;
  if (allocator) allocator->Initialize();
  return true;
}

void NiMemoryManager::Shutdown() {
  if (!g_manager) return;
  // The allocator shuts down while the record still exists. The allocator object itself is not
  // deleted here and stays with whoever passed it to Startup.
  if (g_manager->allocator) g_manager->allocator->Shutdown();
  delete g_manager;
  g_manager = nullptr;
}

bool NiMemoryManager::IsInitialized() { return g_manager != nullptr; }

NiAllocator* NiMemoryManager::GetAllocator() { return g_manager ? g_manager->allocator : nullptr; }

void* NiMemAlloc(size_t size) { return Allocate(size, NI_MALLOC, NI_MEM_ALIGNMENT, false); }

void* NiMemAllocZeroed(size_t size) {
  NiAllocator* a = g_manager ? g_manager->allocator : nullptr;
  if (!a || size > NI_MEM_SIZE_UNKNOWN - 1) return nullptr;
  uint32_t s = size == 0 ? 1u : static_cast<uint32_t>(size);
  uint32_t alignment = NI_MEM_ALIGNMENT;
  return a->AllocateZeroed(s, alignment, NI_MALLOC, false, nullptr, -1, nullptr);
}

void* NiMemRealloc(void* block, size_t size) {
  // Size 0 frees an existing block, but a null block with size 0 falls through to Allocate and
  // gets a one-byte block.
  if (size == 0 && block) {
    Release(block, NI_FREE, NI_MEM_SIZE_UNKNOWN);
    return nullptr;
  }
  if (!block) return Allocate(size, NI_MALLOC, NI_MEM_ALIGNMENT, false);
  NiAllocator* a = g_manager ? g_manager->allocator : nullptr;
  if (!a || size > NI_MEM_SIZE_UNKNOWN - 1) return nullptr;
  uint32_t s = static_cast<uint32_t>(size);
  uint32_t alignment = NI_MEM_ALIGNMENT;
  return a->Reallocate(block, s, alignment, NI_REALLOC, false, NI_MEM_SIZE_UNKNOWN, nullptr, -1, nullptr);
}

void NiMemFree(void* block) { Release(block, NI_FREE, NI_MEM_SIZE_UNKNOWN); }

void* NiMemAlignedAlloc(size_t size, size_t alignment) {
  // 0x80000000 is the largest power of two that fits 32 bits, so the cast below is exact.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 0x80000000u) return nullptr;
  return Allocate(size, NI_ALIGNEDMALLOC, static_cast<uint32_t>(alignment), false);
}

void NiMemAlignedFree(void* block) { Release(block, NI_ALIGNEDFREE, NI_MEM_SIZE_UNKNOWN); }

void* NiMemObject::operator new(size_t size) {
  void* p = Allocate(size, NI_OPER_NEW, NI_MEM_ALIGNMENT, true);
  if (!p) throw NiBadAlloc();
  return p;
}

void* NiMemObject::operator new[](size_t size) {
  // Unlike single objects, arrays are released without a size, so the allocator is told it must
  // remember it.
  void* p = Allocate(size, NI_OPER_NEW_ARRAY, NI_MEM_ALIGNMENT, false);
  if (!p) throw NiBadAlloc();
  return p;
}

void NiMemObject::operator delete(void* block, size_t size) {
  if (!block) return;
  // Mirrors the 0 to 1 change made in Allocate, so both ends name the same size.
  Release(block, NI_OPER_DELETE, size == 0 ? 1u : static_cast<uint32_t>(size));
}

void NiMemObject::operator delete[](void* block) { Release(block, NI_OPER_DELETE_ARRAY, NI_MEM_SIZE_UNKNOWN); }
