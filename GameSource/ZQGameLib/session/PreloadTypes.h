// Settings and records of the preload tasks: the download cap of one readiness pass and the
// players' resource states of a scene.
#pragma once
#include <cstdint>

namespace Preload {

struct Setting {
  // Files counted as in progress in one readiness pass of one task, at most (scripts may set it).
  static int32_t DOWNLOAD_LIMIT;
};

// One player's resource state of a scene.
struct SceneResourceState {
  uint64_t playerId = 0;
  int32_t state = 0;  // 1: the player holds the scene's resources

  // What a look-up outside a state set answers (scripts may overwrite it).
  static SceneResourceState Empty;
};

}  // namespace Preload
