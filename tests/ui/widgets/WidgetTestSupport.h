// Shared pieces of the widget tests.
#pragma once
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace widgettest {

// The engine started for the life of a test (textures and scene objects come from its memory).
struct EngineOn {
  EngineOn() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~EngineOn() { NiEngineShutdown(); }
};

}  // namespace widgettest
