// What the server's answers keep for entering the world: the role id, career and gender chosen
// by the enter-game answer, and the role name and position of the enter-scene answer.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

struct AxEnterWorldValues {
  uint64_t roleId = 0;
  int32_t career = 0;
  int32_t gender = 0;
  std::string roleName;
  GePoint3 position{0.0f, 0.0f, 0.0f};
  uint64_t mapGroupId = 0;  // the view-synchronisation group of the map entered
  uint64_t instanceUid = 0;
  int32_t modelKind = 0;       // the plain model kind of the scene entry
  uint32_t previousMapId = 0;  // the map left by the last scene entry
  int32_t sceneCounter = 0;    // zeroed at each scene entry
  bool sceneEntered = false;
  bool sceneLocal = false;     // the scene runs on the local server
};
AxEnterWorldValues& GetEnterWorldValues();
