#include "tools/map/SampleWorldMap.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tools/image/ProceduralTextures.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/map/GmcfWriter.h"
#include "tools/map/LogicFileWriter.h"
#include "tools/map/SampleTerrain.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/map/WorldRouteWriter.h"
#include "tools/rbin/RbinTableWriter.h"

namespace mapgen {
namespace {

constexpr uint32_t kChunksPerRow = 4;

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The path from the far side of the spawn point to the house's door, as line segments.
constexpr float kPath[][2] = {{4300.0f, 2700.0f}, {3328.0f, 3328.0f}, {2800.0f, 3700.0f}, {2460.0f, 3950.0f}};

float DistanceToPath(float x, float y) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < std::size(kPath); ++i) {
    const float ax = kPath[i][0], ay = kPath[i][1], bx = kPath[i + 1][0], by = kPath[i + 1][1];
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
  }
  return best;
}

float Noise(float x, float y, float scale, uint32_t seed) {
  // Large periods: the world never repeats within the map.
  return texgen::TilingFbm(x / scale, y / scale, 4096, 4, seed) * 2.0f - 1.0f;
}

void SampleLayers(float x, float y, float& earth, float& stone) {
  const float path = 1.0f - Smoothstep(70.0f, 150.0f, DistanceToPath(x, y));
  const float patches = Smoothstep(0.25f, 0.45f, Noise(x, y, 900.0f, 7));
  earth = std::max(path, patches * 0.8f);
  // Stone on the steep rims and the high ground, and in scattered outcrops.
  const float high = Smoothstep(280.0f, 480.0f, SampleWorldHeight(x, y));
  const float outcrops = Smoothstep(0.35f, 0.5f, Noise(x, y, 600.0f, 9));
  stone = std::max(high, outcrops) * (1.0f - path);
}

GroundStyle WorldStyle() {
  GroundStyle style;
  style.height = SampleWorldHeight;
  style.layers = SampleLayers;
  const float* s = kMeadowSetting.data();
  const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (int i = 0; i < 3; ++i) style.towardSun[i] = s[i] / length;
  return style;
}

chunkwrite::ModelRecord Placed(const char* file, float x, float y, float turnDegrees, float scale) {
  chunkwrite::ModelRecord m;
  m.path = std::string(kModelFolder) + file;
  m.position = GePoint3{x, y, SampleWorldHeight(x, y) - 5.0f};
  const float a = turnDegrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float rotation[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
  std::copy(std::begin(rotation), std::end(rotation), m.rotation);
  m.scale = scale;
  return m;
}

// The static models: twenty of them around the path, the house at its end, the shed in the rain, the
// stele (drawn by the sample's tint shader) left of the spawn point, the marker between the sample
// NPC and the house.
std::vector<chunkwrite::ModelRecord> SampleModels() {
  std::vector<chunkwrite::ModelRecord> models;
  models.push_back(Placed("house.nif", kSampleHouse[0], kSampleHouse[1], 90.0f, 1.0f));
  models.push_back(Placed("house.nif", kSampleShed[0], kSampleShed[1], 200.0f, 0.7f));
  models.push_back(Placed("stele.nif", kSampleStele[0], kSampleStele[1], 0.0f, 1.0f));
  models.push_back(Placed("marker.nif", kSampleMarker[0], kSampleMarker[1], 90.0f, 1.0f));
  models.push_back(Placed("kite.nif", kSampleKite[0], kSampleKite[1], 0.0f, 1.0f));
  const float trees[][3] = {{2650, 3150, 0}, {2350, 3400, 1}, {2900, 4250, 2}, {1700, 3500, 0}, {1850, 4500, 1},
                            {2500, 4700, 2}, {1400, 3000, 2}, {3150, 2500, 1}, {2200, 2600, 0}, {3700, 4300, 1},
                            {1200, 4100, 0}, {3900, 5600, 2}, {4800, 5900, 0}};
  const char* treeFiles[] = {"tree01.nif", "tree02.nif", "tree03.nif"};
  for (const auto& t : trees)
    models.push_back(Placed(treeFiles[int(t[2])], t[0], t[1], t[0] * 0.37f, 0.9f + 0.1f * float(int(t[0]) % 3)));
  const float rocks[][3] = {{2950, 3500, 0}, {2000, 3150, 1}, {3500, 3900, 1}, {1500, 3800, 0}, {2700, 2800, 1}};
  const char* rockFiles[] = {"rock01.nif", "rock02.nif"};
  for (const auto& r : rocks) models.push_back(Placed(rockFiles[int(r[2])], r[0], r[1], r[1] * 0.21f, 1.0f));
  return models;
}

// The world translate table: an NPC transfer from the sample world to its neighbour map and back,
// and one in-map transfer across the sample world.
std::vector<uint8_t> SampleWorldRoutes() {
  using Rec = WorldRouteWriter::Record;
  return WorldRouteWriter()
      .AddMap(kSampleWorldMapId)
      .World(Rec{3000, 3000, worldroute::kNpcTransfer, 0, kSampleRouteNpcTemplate, kSampleRouteNpcFunction,
                 kSampleNeighbourMapId, 1200, 1200, {0}})
      .Local(Rec{1000, 1000, worldroute::kTransfer3, 0, 0, 0, kSampleWorldMapId, 5500, 5500})
      .AddMap(kSampleNeighbourMapId)
      .World(Rec{1000, 1000, worldroute::kNpcTransfer, 0, kSampleRouteNpcTemplate, kSampleRouteNpcFunction,
                 kSampleWorldMapId, 3200, 3200, {0}})
      .Build();
}

// The artist logic file: the sun and fog of the meadow and of the rainy north, the sky and the rain.
std::vector<uint8_t> ArtistFile() {
  std::vector<uint8_t> grid(size_t(kRegionSide) * kRegionSide, 0);
  for (uint32_t row = kRainFirstRow; row < kRegionSide; ++row)
    for (uint32_t column = 0; column < kRegionSide; ++column) grid[size_t(row) * kRegionSide + column] = 1;
  auto payload = [](const EnvChunkWriter& chunk) { return LogicPayload().Append(chunk.Bytes()); };
  return LogicFileWriter::Artist()
      .Chunk(logicfile::kSunFog, payload(EnvChunkWriter::SunFog({kMeadowSetting, kRainSetting}, kRegionSide, grid)))
      .Chunk(logicfile::kSky1, payload(EnvChunkWriter::SkyV1(kSkyFile, 180.0f, 5000.0f, 10.0f, 1.0f)))
      .Chunk(logicfile::kWeather,
             payload(EnvChunkWriter::Weather({0.4f, 0.6f, 0.25f, 0.4f, 0.3f, 0.5f, 1.6f, 2.4f}, 1.0f, kRainFile)))
      .End()
      .Bytes();
}

}  // namespace

float SampleWorldHeight(float x, float y) {
  // A plateau around the spawn point falls westwards into a wide valley with a low ridge at the
  // map's edge (below the world camera's view line, so the sky shows above it); a low rim in the
  // south, hills rising in the north and the east.
  const float fall = -640.0f * Smoothstep(2950.0f, 1250.0f, x) + 50.0f * Smoothstep(800.0f, 0.0f, x);
  float h = fall + 45.0f * Noise(x, y, 2600.0f, 3) + 20.0f * Noise(x, y, 700.0f, 5);
  h += 200.0f * Smoothstep(1100.0f, 0.0f, y);
  h += 520.0f * Smoothstep(6500.0f, 12500.0f, x) + 450.0f * Smoothstep(7000.0f, 13000.0f, y);
  // The path is smoothed towards the plain fall of the ground; the houses stand on level terraces.
  const float level = (1.0f - Smoothstep(60.0f, 260.0f, DistanceToPath(x, y))) * 0.8f;
  h += (fall + 200.0f * Smoothstep(1100.0f, 0.0f, y) - h) * level;
  const auto terrace = [&](const float at[2], float inner, float outer) {
    const float weight = 1.0f - Smoothstep(inner, outer, std::hypot(x - at[0], y - at[1]));
    const float ground = -640.0f * Smoothstep(2950.0f, 1250.0f, at[0]) + 450.0f * Smoothstep(7000.0f, 13000.0f, at[1]);
    h += (ground - h) * weight;
  };
  terrace(kSampleHouse, 420.0f, 560.0f);
  terrace(kSampleShed, 260.0f, 380.0f);
  return h;
}

bool WriteSampleWorldMap(const std::string& dataDir, std::string& error) {
  const std::string folder = dataDir + "Map/" + kSampleWorldFolder + "/";
  ::mkdir(folder.c_str(), 0755);
  if (!WriteLayerTextures(dataDir, error)) return false;
  const GroundStyle style = WorldStyle();
  // The models, each in the main set of the chunk it stands in.
  std::vector<chunkwrite::ModelRecord> byChunk[kChunksPerRow * kChunksPerRow];
  for (const chunkwrite::ModelRecord& m : SampleModels()) {
    const uint32_t column = std::min(kChunksPerRow - 1, uint32_t(m.position.x / terrainfx::kChunkSide));
    const uint32_t row = std::min(kChunksPerRow - 1, uint32_t(m.position.y / terrainfx::kChunkSide));
    byChunk[row * kChunksPerRow + column].push_back(m);
  }
  gmcfwrite::GmcfWriter description;
  // The height grid spans every chunk (129 x 129 points, 104 apart), so the chunks' ground picks.
  constexpr uint32_t kPoints = kChunksPerRow * 32 + 1;
  description.MapInfo(kSampleWorldSize, kSampleWorldSize / kChunksPerRow, kRegionCell)
      .Heights(kPoints, kPoints, HeightGrid(style, kPoints, kSampleWorldSize / float(kPoints - 1)));
  for (uint32_t row = 0; row < kChunksPerRow; ++row)
    for (uint32_t column = 0; column < kChunksPerRow; ++column)
      description.Chunk(GroundChunk(style, column, row, byChunk[row * kChunksPerRow + column]));
  const LogicPayload sounds = SoundChunkWriter()
                                  .Zone(kSampleWorldMusic, true, false, int32_t(kSampleSpawn[0]),
                                        int32_t(kSampleSpawn[1]), 2000)
                                  .Build();
  const std::string artist = std::string(kSampleWorldFolder) + ".lgc";
  if (!WriteDataFile(folder + kSampleWorldFolder + ".gmcf", description.Build(), error) ||
      !WriteDataFile(folder + kSampleWorldFolder + ".cwl",
                     gmcfwrite::CwlWriter(kSampleWorldCells,
                                          std::vector<uint8_t>(size_t(kSampleWorldCells) * kSampleWorldCells, 0)),
                     error) ||
      !WriteDataFile(folder + "0.logic",
                     LogicFileWriter::Designer(artist).Chunk(logicfile::kAreaMusic, sounds).End().Bytes(), error) ||
      !WriteDataFile(folder + artist, ArtistFile(), error))
    return false;
  const std::string config = dataDir + "Config/";
  ::mkdir(config.c_str(), 0755);
  if (!WriteDataFile(config + worldroute::kFileName, SampleWorldRoutes(), error)) return false;

  const GeTableRow* row = FindTableRowById(AxMapInfoTable::kTableId);
  if (!row) {
    error = "no map table in the catalogue";
    return false;
  }
  rbin::RbinTableWriter maps(*row);
  const size_t r = maps.AddRecord();
  maps.PutI32(r, 0, kSampleWorldMapId);
  maps.PutText(r, 16, kSampleWorldFolder);
  maps.PutText(r, 24, "墨川");
  maps.PutI32(r, 68, int32_t(kSampleWorldSize));
  return WriteDataFile(dataDir + "Table/" + row->file, maps.Build(false), error);
}

}  // namespace mapgen
