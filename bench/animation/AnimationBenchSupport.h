// What the animation benchmarks share: a monotonic clock for side-by-side timing and the
// engine started once.
#pragma once
#include <ctime>
#include <mutex>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace animbench {

inline double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    NiAnimationRegisterClasses();
  });
}

}  // namespace animbench
