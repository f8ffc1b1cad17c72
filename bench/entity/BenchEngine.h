// The engine of the entity benchmarks: started once for the program, with the render classes (the
// actors' files need them), and never shut down or started again: a restart frees the node pools
// whose nodes the models that earlier benchmarks leave in the module caches still use.
#pragma once
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

inline void StartBenchEngine() {
  static const bool started = [] {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    return true;
  }();
  (void)started;
}
