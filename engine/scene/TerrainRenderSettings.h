// The terrain's visible counts and the fog-halving switch: process-wide values the scripts set
// ("SetNearVisibleCount", "SetNormalVisibleCount", "SetFarVisibleCount", "SetLodChunkCount") and
// the character scene saves, overrides and restores.
#pragma once
#include <cstdint>

struct TerrainRenderSettings {
  static constexpr int kVisibleCounts = 6;
  // Near, normal, far, the fourth count, and the two LOD chunk counts.
  int32_t visibleCounts[kVisibleCounts] = {1, 2, 3, 2, 1, 2};
  // Halves the fog distance while the distance fog is active.
  bool halveFog = true;
};

inline TerrainRenderSettings& GetTerrainRenderSettings() {
  static TerrainRenderSettings settings;
  return settings;
}
