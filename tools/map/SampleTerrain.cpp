/*
 * Turns a ground style, a height function with layer weights and a sun direction, into terrain
 * chunks, a height grid and layer textures. Heights and blend texels are sampled at world points,
 * not chunk-local ones, so neighbouring chunks agree along their shared edges. The normal feeds
 * the shading in each blend texel, and the chunk builder gathers the texels into its terrain
 * record.
 */
#include "tools/map/SampleTerrain.h"

#include <sys/stat.h>

#include <cmath>

#include "tools/image/ProceduralTextures.h"
#include "tools/map/TerrainEffectWriter.h"

namespace mapgen {
namespace {

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 128.
uint8_t Byte(float v) { return uint8_t((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f + 0.5f); }

}  // namespace

GePoint3 GroundNormal(const GroundStyle& style, float x, float y) {
  constexpr float d = 10.0f;
  // The height function is asked 10 units to each side, so at the map's edge it must also answer
  // for points outside the map.
  const float dx = (style.height(x + d, y) - style.height(x - d, y)) / (2.0f * d);
  const float dy = (style.height(x, y + d) - style.height(x, y - d)) / (2.0f * d);
  const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
  return GePoint3{-dx / length, -dy / length, 1.0f / length};
}

// Without a layers function the ground is all grass, but the height function must be set. Ground
// facing away from the sun has a negative shade, which becomes 0.
void BlendTexel(const GroundStyle& style, float x, float y, uint8_t rgba[4]) {
  float earth = 0.0f, stone = 0.0f;
  if (style.layers) style.layers(x, y, earth, stone);
  const GePoint3 n = GroundNormal(style, x, y);
  const float shade = n.x * style.towardSun[0] + n.y * style.towardSun[1] + n.z * style.towardSun[2];
  rgba[0] = Byte(earth);
  rgba[1] = Byte(stone);
  rgba[2] = 0;
  rgba[3] = Byte(shade);
}

gmcfwrite::Bytes GroundChunk(const GroundStyle& style, uint32_t column, uint32_t row,
                             const std::vector<chunkwrite::ModelRecord>& models,
                             const std::vector<std::pair<uint32_t, gmcfwrite::Bytes>>& more) {
  constexpr float side = terrainfx::kChunkSide;
  trrwrite::Trr trr;
  trr.column = column;
  trr.row = row;
  // 17 × 17 points make 16 steps a side. Point 16 of column 0 and point 0 of column 1 are the same
  // world point, so the chunks meet without a gap.
  trr.heights.resize(289);
  for (uint32_t r = 0; r < 17; ++r)
    for (uint32_t c = 0; c < 17; ++c)
      trr.heights[r * 17 + c] = style.height((float(column) * 16.0f + float(c)) * side / 16.0f,
                                             (float(row) * 16.0f + float(r)) * side / 16.0f);
  trr.layers.assign(std::begin(kLayerNames), std::end(kLayerNames));
  trr.blendMode = 1;
  trr.blendWidth = trr.blendHeight = terrainfx::kBlendSide;
  // The blend map's texel k lies at the chunk fraction k / (side - 1) (the effects sample at the
  // texels' centres), row 0 at the chunk's low y.
  trr.blend.resize(size_t(terrainfx::kBlendSide) * terrainfx::kBlendSide * 4);
  // Dividing by side - 1 puts the first and last texels exactly on the chunk's edges, where the
  // next chunk samples the same points.
  const float last = float(terrainfx::kBlendSide - 1);
  for (uint32_t j = 0; j < terrainfx::kBlendSide; ++j)
    for (uint32_t i = 0; i < terrainfx::kBlendSide; ++i)
      BlendTexel(style, (float(column) + float(i) / last) * side, (float(row) + float(j) / last) * side,
                 &trr.blend[(size_t(j) * terrainfx::kBlendSide + i) * 4]);
  // The box is not measured from the heights: its centre stays at z 0 and its z size is fixed at
  // 2000, so much higher ground needs a larger value.
  const GePoint3 centre{(float(column) + 0.5f) * side, (float(row) + 0.5f) * side, 0.0f};
  chunkwrite::ChunkWriter chunk;
  chunk.Box(centre, {side / 2, side / 2, 2000.0f}).Record(chunkfmt::kTerrain, trr.Payload());
  if (!models.empty()) chunk.Record(chunkfmt::kMainModels, chunkwrite::ModelSetPayload(models));
  for (const auto& [tag, payload] : more) chunk.Record(tag, payload);
  return chunk.Build();
}

// The grid spans points - 1 spacings: 129 points 104 apart reach 13312.
std::vector<float> HeightGrid(const GroundStyle& style, uint32_t points, float spacing) {
  std::vector<float> heights(size_t(points) * points);
  for (uint32_t r = 0; r < points; ++r)
    for (uint32_t c = 0; c < points; ++c) heights[size_t(r) * points + c] = style.height(float(c) * spacing, float(r) * spacing);
  return heights;
}

bool WriteLayerTextures(const std::string& dataDir, std::string& error) {
  ::mkdir((dataDir + "Scene").c_str(), 0755);
  ::mkdir((dataDir + "Scene/Terrain").c_str(), 0755);
  // The order must match kLayerFiles, which shares the index, and the blend map's channels: red
  // for earth, green for stone.
  const texgen::Kind kinds[] = {texgen::Kind::Grass, texgen::Kind::Earth, texgen::Kind::Stone};
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> dds = texgen::DdsOfLevels(texgen::MipChain(texgen::Make(kinds[i], kLayerSide)));
    if (!WriteDataFile(dataDir + kLayerFiles[i], dds, error)) return false;
  }
  return true;
}

// The error text is set only on failure; on success it keeps what it held.
bool WriteDataFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  if (texgen::WriteBytes(path, bytes)) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace mapgen
