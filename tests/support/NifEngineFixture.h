// Engine started for one test with the core library's class registrations.
#pragma once
#include <gtest/gtest.h>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace niftest {

class NifEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  void TearDown() override { NiEngineShutdown(); }
};

}  // namespace niftest
