// Process-wide holder of the active engine allocator (set only by engine start-up and
// shut-down).
#pragma once
#include "scenegraph/core/memory/NiAllocator.h"

class NiMemoryManager {
public:
  // Installs the allocator and initialises it; false when the record cannot be made.
  static bool Startup(NiAllocator* allocator);
  // Shuts the allocator down and frees the record.
  static void Shutdown();
  static bool IsInitialized();
  // The active allocator, or null outside the engine's lifetime.
  static NiAllocator* GetAllocator();
};
