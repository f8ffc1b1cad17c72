// The engine memory that reference-counted engine objects are allocated from, started once for a
// test program that does not start the engine (kept when something started it already).
#pragma once
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

inline void StartEngineMemory() {
  if (NiMemoryManager::IsInitialized()) return;
  static NiStandardAllocator allocator;
  NiMemoryManager::Startup(&allocator);
}
