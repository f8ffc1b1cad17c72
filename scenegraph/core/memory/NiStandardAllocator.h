// Default engine allocator: small blocks from the pooled small-block allocator, the rest
// from the aligned heap; a size prefix in front of blocks released without a size.
#pragma once
#include "scenegraph/core/memory/NiAllocator.h"

class NiStandardAllocator : public NiAllocator {
public:
  void* Allocate(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                 const char* file, int line, const char* function) override;
  // Large blocks of the default alignment come zeroed from the C library (fresh pages untouched).
  void* AllocateZeroed(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                       const char* file, int line, const char* function) override;
  void Deallocate(void* block, NiAllocEvent event, uint32_t size) override;
  void* Reallocate(void* block, uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                   uint32_t currentSize, const char* file, int line, const char* function) override;
  void Initialize() override;
  void Shutdown() override;
};
