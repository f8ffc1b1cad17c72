// The sample world's map: a flat square scene map (description with 2 x 2 chunks of flat terrain,
// free walk cells), its logic files with one music zone over the middle, the map table's row
// (table 19) that names its folder, and the world translate table joining it to a neighbour map.
// The sample game server sends its id.
#pragma once
#include <cstdint>
#include <string>

namespace mapgen {

constexpr int32_t kSampleWorldMapId = 1001;
constexpr char kSampleWorldFolder[] = "sample_world";
constexpr char kSampleWorldMusic[] = "music/sample_world";
// The neighbour map of the world translate table and its transfer NPC's template and function.
constexpr int32_t kSampleNeighbourMapId = 1002;
constexpr int32_t kSampleRouteNpcTemplate = 9001;
constexpr int32_t kSampleRouteNpcFunction = 9001;

// Writes "<dataDir>Map/sample_world/...", "<dataDir>Config/WorldTranslateInfo.bin" and
// "<dataDir>Table/<table 19's file>" (dataDir ends with a separator; its "Map" and "Table"
// folders must exist). False with a message in error on the first file that cannot be written.
bool WriteSampleWorldMap(const std::string& dataDir, std::string& error);

}  // namespace mapgen
