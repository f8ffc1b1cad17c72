// Engine running for a test: start hook makes the string table, shut-down hook frees the
// node pool and the table, two recording libraries registered once per process.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/core/system/NiTPointerAllocator.h"

namespace sgtest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline void InstallEngineHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  NiSetStartShutdownHooks(
      [] {
        Log().push_back(NiMemAlloc(1) ? "start(alloc ok)" : "start(no alloc)");
        NiGlobalStringTable::Create();
      },
      [] {
        Log().push_back("stop");
        NiTPointerAllocator::FreeBlocks();
        NiGlobalStringTable::Destroy();
      });
  NiRegisterLibraryInitShutdown([] { Log().push_back("init1"); }, [] { Log().push_back("shut1"); });
  NiRegisterLibraryInitShutdown([] { Log().push_back("init2"); }, [] { Log().push_back("shut2"); });
}

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallEngineHooks();
    NiEngineStartup(nullptr);
  }
  void TearDown() override { NiEngineShutdown(); }
};

}  // namespace sgtest
