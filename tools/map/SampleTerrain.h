// The sample maps' ground: a height function sampled into the terrain chunks' 17 x 17 grids and the
// description's height grid, three layer textures (grass, earth, stone: 256 x 256 with mip chains)
// mixed by each chunk's blend map, whose alpha carries the ground's shading towards the map's sun.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/map/ChunkWriter.h"

namespace mapgen {

// The layer files, as the terrain records name them (lower case) and where they lie under the
// data folder.
constexpr const char* kLayerNames[] = {"data\\scene\\terrain\\grass.dds", "data\\scene\\terrain\\earth.dds",
                                       "data\\scene\\terrain\\stone.dds"};
constexpr const char* kLayerFiles[] = {"Scene/Terrain/grass.dds", "Scene/Terrain/earth.dds", "Scene/Terrain/stone.dds"};
constexpr uint32_t kLayerSide = 256;

struct GroundStyle {
  // Ground height at a world point.
  std::function<float(float x, float y)> height;
  // Weights (0 to 1) of earth and stone at a world point; grass takes the rest.
  std::function<void(float x, float y, float& earth, float& stone)> layers;
  // The unit vector towards the sun the shading is baked for.
  float towardSun[3] = {0.0f, 0.0f, 1.0f};
};

// The unit normal of the ground at a point (central differences 20 units apart).
GePoint3 GroundNormal(const GroundStyle& style, float x, float y);
// The blend map texel bytes (red earth, green stone, blue 0, alpha the shade) at a world point.
void BlendTexel(const GroundStyle& style, float x, float y, uint8_t rgba[4]);

// Chunk (column, row): its box, its terrain record (heights at the grid's world points, three
// layers, the blend map of terrainfx::kBlendSide texels a side, blend mode 1) and, when there are
// any, its main model set; then the further records given (tag, payload).
gmcfwrite::Bytes GroundChunk(const GroundStyle& style, uint32_t column, uint32_t row,
                             const std::vector<chunkwrite::ModelRecord>& models,
                             const std::vector<std::pair<uint32_t, gmcfwrite::Bytes>>& more = {});
// The description's height grid: points × points heights `spacing` apart, row by row.
std::vector<float> HeightGrid(const GroundStyle& style, uint32_t points, float spacing);

// Writes the three layer textures under the data folder (its "Scene/Terrain" folder is made).
bool WriteLayerTextures(const std::string& dataDir, std::string& error);

// Writes the file through a temporary name; false with a message in error when it cannot.
bool WriteDataFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace mapgen
