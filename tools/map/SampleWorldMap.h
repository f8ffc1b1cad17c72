// The sample world's map: a flat square scene map (description and free walk cells), its logic
// files with one music zone over the middle, and the map table's row (table 19) that names its
// folder. The sample game server sends its id.
#pragma once
#include <cstdint>
#include <string>

namespace mapgen {

constexpr int32_t kSampleWorldMapId = 1001;
constexpr char kSampleWorldFolder[] = "sample_world";
constexpr char kSampleWorldMusic[] = "music/sample_world";

// Writes "<dataDir>Map/sample_world/..." and "<dataDir>Table/<table 19's file>" (dataDir ends
// with a separator; its "Map" and "Table" folders must exist). False with a message in error on
// the first file that cannot be written.
bool WriteSampleWorldMap(const std::string& dataDir, std::string& error);

}  // namespace mapgen
