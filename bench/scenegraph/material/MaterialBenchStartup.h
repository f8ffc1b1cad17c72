// One engine start-up (the string table only) shared by the material benchmarks of a run.
#pragma once
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"

inline bool StartMaterialBenchEngine() {
  static const bool started = [] {
    NiSetStartShutdownHooks([] { NiGlobalStringTable::Create(); }, [] { NiGlobalStringTable::Destroy(); });
    return NiEngineStartup(nullptr);
  }();
  return started;
}
