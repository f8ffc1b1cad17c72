// Records the team system's show/hide calls by panel id (panel, state) and passes them on to the
// main layer's panels.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"

namespace panelcalls {

using Calls = std::vector<std::pair<int32_t, int32_t>>;

inline Calls& Recorded() {
  static Calls calls;
  return calls;
}

inline void Record(int32_t panel, int32_t mode) {
  Recorded().push_back({panel, mode});
  AxSetGamePanelVisible(panel, mode);
}

// Puts the recorder in the team hooks' visibility slot and clears what it holds.
inline void Install() {
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.setPanelVisible = &Record;
  SetTeamWorldHooks(hooks);
  Recorded().clear();
}

}  // namespace panelcalls
