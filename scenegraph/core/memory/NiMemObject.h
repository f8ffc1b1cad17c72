// Engine memory entry points and the base class that routes engine objects through them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "scenegraph/core/memory/NiAllocator.h"

// Raw blocks: carry a size prefix; released without a size. Null on failure.
void* NiMemAlloc(size_t size);
// A raw block of zero bytes (released with NiMemFree).
void* NiMemAllocZeroed(size_t size);
void* NiMemRealloc(void* block, size_t size);
void NiMemFree(void* block);
// Aligned blocks (no prefix), released with NiMemAlignedFree only. The alignment must be
// a power of two; anything else fails with null.
void* NiMemAlignedAlloc(size_t size, size_t alignment);
void NiMemAlignedFree(void* block);

// Typed helpers over the raw entry points.
template <class T>
T* NiAlloc(size_t count) {
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  return static_cast<T*>(NiMemAlloc(count * sizeof(T)));
}

class NiMemObject {
public:
  // Throw std::bad_alloc ("bad allocation") when the allocator has nothing.
  static void* operator new(size_t size);
  static void* operator new[](size_t size);
  static void operator delete(void* block, size_t size);
  static void operator delete[](void* block);
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};
