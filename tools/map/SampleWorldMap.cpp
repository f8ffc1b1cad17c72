#include "tools/map/SampleWorldMap.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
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
#include "tools/image/ImageWriters.h"
#include "tools/nif/WorldModels.h"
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
  models.push_back(Placed("sparks.nif", kSampleSparks[0], kSampleSparks[1], 0.0f, 1.0f));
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

// The map models as entities: the signpost (one key where it stands: made at once) and the barrel
// (no keys: made with its chunk), upright, at their own size.
LogicPayload MapModelRecords() {
  constexpr float kUpright[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float sx = kSampleSignpost[0], sy = kSampleSignpost[1], sz = SampleWorldHeight(sx, sy);
  const float bx = kSampleBarrel[0], by = kSampleBarrel[1];
  const float sign[3] = {sx, sy, sz}, barrel[3] = {bx, by, SampleWorldHeight(bx, by)};
  return PathListWriter()
      .Path("MapModel\\signpost.nif", 0, sign, kUpright, 0, {{sx, sy, sz, 0}}, {}, 1.0f)
      .Path("MapModel\\barrel.nif", 0, barrel, kUpright, 0, {}, {}, 1.0f)
      .Build();
}

// The region table: the yard round the spawn point and the pond's circle.
LogicPayload SampleRegions() {
  using R = ClientRegionWriter::Region;
  return ClientRegionWriter()
      .Add(R{kSampleYardRegionId, 0, 0, kSampleYardRegionName, 0, uint32_t(kSampleSpawn[0]), uint32_t(kSampleSpawn[1]),
             kSampleYardRegionSize[0], kSampleYardRegionSize[1]})
      .Add(R{kSamplePondRegionId, 0, 0, kSamplePondRegionName, 1, uint32_t(kSamplePond[0]), uint32_t(kSamplePond[1]),
             uint32_t(kSamplePondRadius), 0})
      .Build();
}

// The artist logic file: the sun and fog of the meadow and of the rainy north, the sky, the rain
// and the map models.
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
      .Chunk(logicfile::kMapModels, MapModelRecords())
      .End()
      .Bytes();
}

}  // namespace

namespace {
float GroundBeforePond(float x, float y);
}  // namespace

float SampleWorldHeight(float x, float y) {
  // The pond's hollow.
  const float d = std::hypot(x - kSamplePond[0], y - kSamplePond[1]);
  return GroundBeforePond(x, y) -
         kSamplePondDepth * (1.0f - Smoothstep(0.35f * kSamplePondRadius, kSamplePondRadius, d));
}

float SamplePondLevel() {
  float lowest = 1e9f;
  for (int i = 0; i < 72; ++i) {
    const float a = float(i) * 3.14159265f / 36.0f;
    lowest = std::min(lowest, GroundBeforePond(kSamplePond[0] + kSamplePondRadius * std::cos(a),
                                               kSamplePond[1] + kSamplePondRadius * std::sin(a)));
  }
  return lowest - 10.0f;
}

namespace {
float GroundBeforePond(float x, float y) {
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
}  // namespace

namespace {

// A number in [0, 1) from the integers.
float Hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12, h *= 0x297A2D39u, h ^= h >> 15;
  return float(h >> 8) / float(1u << 24);
}

// One blade of the texture: its foot's column, half width there, tip row, the tip's sideways
// lean and its tint.
struct BladeShape {
  float foot, half, tip, lean, tint[3];
};

BladeShape BladeOf(uint32_t i) {
  const float side = float(kSampleBladeSide);
  BladeShape b;
  b.foot = side * (0.12f + 0.76f * (float(i) + 0.5f * Hash01(i, 1)) / float(kSampleBladeCount));
  b.half = 1.2f + 0.9f * Hash01(i, 2);
  b.tip = side * (0.02f + 0.3f * Hash01(i, 3));
  b.lean = side * 0.22f * (Hash01(i, 4) - 0.5f) + (b.foot - 0.5f * side) * 0.2f;
  const float warm = 0.1f * (Hash01(i, 5) - 0.5f), light = 0.12f * (Hash01(i, 6) - 0.5f);
  b.tint[0] = 1.0f + light + warm, b.tint[1] = 1.0f + light, b.tint[2] = 1.0f + light - warm;
  return b;
}

// The blade's height fraction (0 at the foot, 1 at the tip) and its centre column at a row.
void BladeAt(const BladeShape& b, float row, float& t, float& centre) {
  const float foot = float(kSampleBladeSide) - 1.0f;
  t = std::clamp((foot - row) / (foot - b.tip), 0.0f, 1.0f);
  centre = b.foot + b.lean * t * t;
}

}  // namespace

std::array<uint8_t, 4> SampleBladeTexel(uint32_t x, uint32_t y) {
  // The blade that covers the texel (the later one in front), else the nearest one.
  int covering = -1, nearest = 0;
  float nearestGap = 1e9f, coverT = 0.0f, nearT = 0.0f;
  for (uint32_t i = 0; i < kSampleBladeCount; ++i) {
    const BladeShape b = BladeOf(i);
    float t = 0.0f, centre = 0.0f;
    BladeAt(b, float(y), t, centre);
    const float half = float(y) < b.tip ? -1.0f : b.half * (1.0f - t) + 0.45f;
    const float gap = std::fabs(float(x) + 0.5f - centre) - half;
    if (gap <= 0.0f) covering = int(i), coverT = t;
    if (gap < nearestGap) nearestGap = gap, nearest = int(i), nearT = t;
  }
  const int which = covering >= 0 ? covering : nearest;
  const float t = covering >= 0 ? coverT : nearT;
  const BladeShape b = BladeOf(uint32_t(which));
  std::array<uint8_t, 4> texel{};
  for (int c = 0; c < 3; ++c) {
    const float colour = (float(kSampleBladeRoot[c]) + (float(kSampleBladeTip[c]) - float(kSampleBladeRoot[c])) * t) * b.tint[c];
    texel[size_t(c)] = uint8_t(std::lround(std::clamp(colour, 0.0f, 255.0f)));
  }
  texel[3] = covering >= 0 ? 255 : 0;
  return texel;
}

uint8_t SamplePondRipple(uint32_t layer, uint32_t x, uint32_t y) {
  constexpr float kTau = 6.2831853f;
  const float n = float(kSampleRippleSide), u = float(x % kSampleRippleSide), v = float(y % kSampleRippleSide);
  // Crossing wave trains bent by tiling noise: bright crests on a darker swell.
  const float warp = 2.4f * texgen::TilingFbm(u, v, kSampleRippleSide, 3, 11 + layer);
  const int k = layer == 0 ? 3 : 2;
  const float a = std::sin(kTau * (float(k) * u + 2.0f * v) / n + warp);
  const float b = std::sin(kTau * (-2.0f * u + float(k + 2) * v) / n + 1.7f * warp + 1.0f);
  const float crest = std::pow(0.25f * (a + b) + 0.5f, 1.6f);
  return uint8_t(std::lround(float(kSampleRippleLow) + (255.0f - float(kSampleRippleLow)) * std::clamp(crest, 0.0f, 1.0f)));
}

namespace {

// A texture's levels whose colours are the covered texels' average and whose alpha keeps the
// share of texels that pass the grass root's alpha test (kSampleBladeAlphaRef) the top level's:
// each level's averaged alpha is scaled until as many of its texels pass, so the blades neither
// melt into quads nor vanish as they shrink.
std::vector<texgen::Image> CoverageMipChain(const texgen::Image& top) {
  const auto passing = [](const texgen::Image& image, float scale) {
    size_t n = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) n += float(image.rgba[i]) * scale >= float(kSampleBladeAlphaRef);
    return double(n) / double(image.rgba.size() / 4);
  };
  const double coverage = passing(top, 1.0f);
  std::vector<texgen::Image> levels{top};
  while (levels.back().width > 1 || levels.back().height > 1) {
    const texgen::Image& from = levels.back();
    texgen::Image next(std::max(1u, from.width / 2), std::max(1u, from.height / 2));
    for (uint32_t y = 0; y < next.height; ++y)
      for (uint32_t x = 0; x < next.width; ++x) {
        float sum[4] = {}, weight = 0.0f, plain[3] = {};
        for (uint32_t dy = 0; dy < 2; ++dy)
          for (uint32_t dx = 0; dx < 2; ++dx) {
            const uint8_t* p = from.At(std::min(from.width - 1, 2 * x + dx), std::min(from.height - 1, 2 * y + dy));
            const float w = float(p[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) sum[c] += w * float(p[c]), plain[c] += float(p[c]) / 4.0f;
            sum[3] += float(p[3]) / 4.0f;
            weight += w;
          }
        uint8_t* q = next.At(x, y);
        for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::lround(weight > 0.0f ? sum[c] / weight : plain[c]));
        q[3] = uint8_t(std::lround(sum[3]));
      }
    // The scale whose passing share comes nearest the top level's (a bisection: the share grows
    // with the scale).
    float low = 0.0f, high = 16.0f;
    for (int step = 0; step < 24; ++step) {
      const float mid = 0.5f * (low + high);
      (passing(next, mid) < coverage ? low : high) = mid;
    }
    for (size_t i = 3; i < next.rgba.size(); i += 4)
      next.rgba[i] = uint8_t(std::lround(std::min(255.0f, float(next.rgba[i]) * high)));
    levels.push_back(std::move(next));
  }
  return levels;
}

}  // namespace

std::vector<texgen::Image> SampleBladeLevels() {
  texgen::Image blade(kSampleBladeSide, kSampleBladeSide);
  for (uint32_t y = 0; y < kSampleBladeSide; ++y)
    for (uint32_t x = 0; x < kSampleBladeSide; ++x) {
      const std::array<uint8_t, 4> texel = SampleBladeTexel(x, y);
      std::copy(texel.begin(), texel.end(), blade.At(x, y));
    }
  return CoverageMipChain(blade);
}

namespace {

// The pond's ripple layers and shore map, and the blades' texture.
bool WritePondAndBladeTextures(const std::string& dataDir, std::string& error) {
  for (uint32_t f = 0; f < 2; ++f) {
    texgen::Image ripple(kSampleRippleSide, kSampleRippleSide);
    for (uint32_t y = 0; y < kSampleRippleSide; ++y)
      for (uint32_t x = 0; x < kSampleRippleSide; ++x) {
        uint8_t* p = ripple.At(x, y);
        p[0] = p[1] = p[2] = SamplePondRipple(f, x, y);
        p[3] = 255;
      }
    const std::string name = f == 0 ? "Scene/Terrain/pond0.dds" : "Scene/Terrain/pond1.dds";
    if (!WriteDataFile(dataDir + name, texgen::DdsOfLevels(texgen::MipChain(ripple)), error)) return false;
  }
  // The shore map: one tile of the pond's square, its alpha the shallowness of the texel's point
  // (the texel that a world point reaches through the wrapping tile).
  constexpr uint32_t kShoreSide = 128;
  const float tile = 2.0f * kSamplePondRadius, level = SamplePondLevel();
  const float x0 = kSamplePond[0] - kSamplePondRadius, y0 = kSamplePond[1] - kSamplePondRadius;
  texgen::Image shore(kShoreSide, kShoreSide);
  for (uint32_t j = 0; j < kShoreSide; ++j)
    for (uint32_t i = 0; i < kShoreSide; ++i) {
      const auto world = [tile](float origin, uint32_t texel) {
        float w = tile * (std::floor(origin / tile) + (float(texel) + 0.5f) / float(kShoreSide));
        return w < origin ? w + tile : w;
      };
      const float depth = level - SampleWorldHeight(world(x0, i), world(y0, j));
      const float shallow = 1.0f - Smoothstep(0.0f, kSampleShoreDepth, depth);
      uint8_t* p = shore.At(i, j);
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(std::lround(255.0f * kSampleShoreStrength * std::clamp(shallow, 0.0f, 1.0f)));
    }
  if (!WriteDataFile(dataDir + "Scene/Terrain/pondshore.dds", texgen::DdsOfLevels(texgen::MipChain(shore)), error))
    return false;
  return WriteDataFile(dataDir + "Scene/Terrain/blade.dds", texgen::DdsOfLevels(SampleBladeLevels()), error);
}

// The pond's water type: its colour, full opacity, two drifting ripple layers and the shore map.
gmcfwrite::WaterTypeDesc PondWaterType() {
  gmcfwrite::WaterTypeDesc t;
  t.id = 1;
  t.values[7] = SamplePondLevel();  // height
  t.values[10] = 0.6f;              // minOpacity
  t.values[11] = 1.0f;              // maxOpacity
  t.values[12] = kSamplePondColour[0];
  t.values[13] = kSamplePondColour[2];  // blue before green
  t.values[14] = kSamplePondColour[1];
  t.envWater = 1;
  for (gmcfwrite::WaterLayerDesc& l : t.layers) l.scaleX = l.scaleY = kSampleRippleTile;
  t.layers[0].names = {kSamplePondLayers[0]};
  t.layers[1].names = {kSamplePondLayers[1]};
  t.layers[3].names = {kSamplePondShore};
  t.layers[3].scaleX = t.layers[3].scaleY = 2.0f * kSamplePondRadius;
  return t;
}

// The pond's surface: a grid over the hollow at the water level (the ground hides it outside).
chunkwrite::WaterPatch PondPatch() {
  constexpr int kSteps = 8;
  chunkwrite::WaterPatch p;
  const float level = SamplePondLevel(), x0 = kSamplePond[0] - kSamplePondRadius,
              y0 = kSamplePond[1] - kSamplePondRadius, step = 2.0f * kSamplePondRadius / kSteps;
  for (int r = 0; r <= kSteps; ++r)
    for (int c = 0; c <= kSteps; ++c) p.vertices.push_back({x0 + float(c) * step, y0 + float(r) * step, level});
  for (int r = 0; r < kSteps; ++r)
    for (int c = 0; c < kSteps; ++c) {
      const uint16_t a = uint16_t(r * (kSteps + 1) + c), b = uint16_t(a + kSteps + 1);
      p.indices.insert(p.indices.end(), {a, uint16_t(a + 1), uint16_t(b + 1), uint16_t(b + 1), b, a});
    }
  p.type = 1;
  return p;
}

// A clump of grass: on every blade cell of the chunk within the clump's radius a tuft of crossed
// quads, turned and sized a little differently from cell to cell.
gmcfwrite::Bytes GrassClump(uint32_t column, uint32_t row, const float centre[2]) {
  const float side = kSampleWorldSize / kChunksPerRow, cell = side / 64.0f;
  const float originX = float(column) * side, originY = float(row) * side;
  chunkwrite::GrassBatch batch;
  batch.texture = kSampleBladeTexture;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) {
      const float x = originX + float(c) * cell, y = originY + float(r) * cell;
      if (std::hypot(x - centre[0], y - centre[1]) > kSampleGrassRadius) continue;
      const float turn = 6.2831853f * Hash01(uint32_t(r), uint32_t(c));
      for (uint32_t k = 0; k < kSampleTuftQuads; ++k)
        batch.blades.push_back({turn + 3.14159265f * float(k) / float(kSampleTuftQuads), float(r) + float(c) / 100.0f,
                                SampleWorldHeight(x, y) - 3.0f,
                                kSampleTuftScale * (0.9f + 0.2f * Hash01(uint32_t(r * 64 + c), k))});
    }
  return chunkwrite::GrassBladesPayload(originX, originY, {batch});
}

}  // namespace

namespace {
// The pond's patch and the grass clumps of the chunk that holds them.
std::vector<std::pair<uint32_t, gmcfwrite::Bytes>> ChunkWaterAndGrass(uint32_t column, uint32_t row) {
  const auto holds = [column, row](const float at[2]) {
    const float side = kSampleWorldSize / kChunksPerRow;  // the description's chunk size
    return uint32_t(at[0] / side) == column && uint32_t(at[1] / side) == row;
  };
  std::vector<std::pair<uint32_t, gmcfwrite::Bytes>> more;
  if (holds(kSamplePond)) more.emplace_back(chunkfmt::kWater, chunkwrite::WaterPatchesPayload({PondPatch()}));
  for (const auto& clump : kSampleGrassClumps)
    if (holds(clump)) more.emplace_back(chunkfmt::kGrassBlades, GrassClump(column, row, clump));
  return more;
}
}  // namespace

namespace {

uint32_t MixColour(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float c = float(a >> shift & 0xFF) * (1.0f - t) + float(b >> shift & 0xFF) * t;
    out |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

uint32_t ScaleColour(uint32_t c, float f) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0})
    out |= uint32_t(std::clamp(std::lround(float(c >> shift & 0xFF) * f), 0L, 255L)) << shift;
  return out;
}

// Whether the world point lies on a house's roof (inside its turned footprint, eaves included):
// 0 outside, 1 on its edge, 2 inside.
int OnRoof(float x, float y, const float at[2], float turnDegrees, float scale) {
  const float a = turnDegrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float dx = x - at[0], dy = y - at[1];
  const float lx = std::fabs(c * dx + s * dy) / scale, ly = std::fabs(-s * dx + c * dy) / scale;
  const float hx = kHouseHalfLength + 40.0f, hy = kHouseHalfWidth + 40.0f;
  if (lx > hx || ly > hy) return 0;
  return lx > hx - 50.0f || ly > hy - 50.0f ? 1 : 2;
}

}  // namespace

void SampleMiniMapWorldPoint(int x, int y, float& wx, float& wy) {
  const float perTexel = kSampleWorldSize / float(kMiniMapSide);
  wx = (float(x) + 0.5f) * perTexel;
  wy = (float(kMiniMapSide - y) - 0.5f) * perTexel;
}

uint32_t SampleMiniMapTexel(int x, int y) {
  float wx = 0.0f, wy = 0.0f;
  SampleMiniMapWorldPoint(x, y, wx, wy);
  // The houses and the trees and rocks over the ground.
  for (const auto& [at, turn, scale] : {std::tuple{kSampleHouse, 90.0f, 1.0f}, std::tuple{kSampleShed, 200.0f, 0.7f}})
    if (const int roof = OnRoof(wx, wy, at, turn, scale)) return roof == 1 ? kMiniMapRoofEdge : kMiniMapRoof;
  static const std::vector<chunkwrite::ModelRecord> models = SampleModels();
  for (const chunkwrite::ModelRecord& m : models) {
    const bool tree = m.path.find("tree") != std::string::npos, rock = m.path.find("rock") != std::string::npos;
    if (!tree && !rock) continue;
    const float d = std::hypot(wx - m.position.x, wy - m.position.y);
    if (tree && d < 110.0f * m.scale) return d < 70.0f * m.scale ? kMiniMapTree : ScaleColour(kMiniMapTree, 0.8f);
    if (rock && d < 60.0f) return kMiniMapRock;
  }
  // The pond: where the hollow's ground lies below the water, a lighter shore round it.
  static const float pondLevel = SamplePondLevel();
  const float below = pondLevel - SampleWorldHeight(wx, wy);
  if (below > 0.0f && std::hypot(wx - kSamplePond[0], wy - kSamplePond[1]) < kSamplePondRadius)
    return MixColour(kMiniMapShore, kMiniMapWater, below / 20.0f);
  // The ground: its layers as the terrain blends them, shaded by the meadow's sun.
  float earth = 0.0f, stone = 0.0f;
  SampleLayers(wx, wy, earth, stone);
  uint32_t ground = MixColour(kMiniMapGrass, kMiniMapEarth, earth);
  ground = MixColour(ground, kMiniMapStone, stone);
  const float step = kSampleWorldSize / float(kMiniMapSide);
  const float gx = (SampleWorldHeight(wx + step, wy) - SampleWorldHeight(wx - step, wy)) / (2.0f * step);
  const float gy = (SampleWorldHeight(wx, wy + step) - SampleWorldHeight(wx, wy - step)) / (2.0f * step);
  const GroundStyle style = WorldStyle();
  const float n[3] = {-gx, -gy, 1.0f};
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + 1.0f);
  const float lit = (n[0] * style.towardSun[0] + n[1] * style.towardSun[1] + n[2] * style.towardSun[2]) / length;
  float shade = std::clamp(lit / style.towardSun[2], 0.6f, 1.3f);
  shade *= 1.0f - 0.1f * Smoothstep(kRainStartY - 400.0f, kRainStartY + 400.0f, wy);  // the rainy north
  return ScaleColour(ground, shade);
}

bool WriteSampleMiniMap(const std::string& imagesetDir, std::string& error) {
  const std::string folder = imagesetDir + "worldMap/";
  ::mkdir(folder.c_str(), 0755);
  imagewriter::TgaFile f;
  f.width = f.height = uint16_t(kMiniMapSide);
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  f.pixels.reserve(size_t(kMiniMapSide) * kMiniMapSide * 4);
  for (int y = 0; y < kMiniMapSide; ++y)
    for (int x = 0; x < kMiniMapSide; ++x) {
      const uint32_t c = SampleMiniMapTexel(x, y);
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return WriteDataFile(folder + kMiniMapFile, imagewriter::WriteTga(f), error);
}

bool WriteSampleWorldMap(const std::string& dataDir, std::string& error) {
  const std::string folder = dataDir + "Map/" + kSampleWorldFolder + "/";
  ::mkdir(folder.c_str(), 0755);
  if (!WriteLayerTextures(dataDir, error) || !WritePondAndBladeTextures(dataDir, error)) return false;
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
      .Heights(kPoints, kPoints, HeightGrid(style, kPoints, kSampleWorldSize / float(kPoints - 1)))
      .WaterTypes({PondWaterType()});
  for (uint32_t row = 0; row < kChunksPerRow; ++row)
    for (uint32_t column = 0; column < kChunksPerRow; ++column)
      description.Chunk(GroundChunk(style, column, row, byChunk[row * kChunksPerRow + column],
                                    ChunkWaterAndGrass(column, row)));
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
                     LogicFileWriter::Designer(artist)
                         .Chunk(logicfile::kAreaMusic, sounds)
                         .Chunk(logicfile::kClientRegions, SampleRegions())
                         .End()
                         .Bytes(),
                     error) ||
      !WriteDataFile(folder + artist, ArtistFile(), error) ||
      !WriteDataFile(folder + kRedFogPresetFile,
                     LogicFileWriter::Artist()
                         .Chunk(logicfile::kSunFog, LogicPayload().Append(
                                                        EnvChunkWriter::SunFog({kRedFogSetting}, 0, {}).Bytes()))
                         .End()
                         .Bytes(),
                     error))
    return false;
  // The mini-map picture's description: the whole map, one picture pixel a half cell.
  const std::string side = std::to_string(kMiniMapSide);
  const std::string ini = "[MapImg]\r\nMapImgName=" + std::string(kMiniMapFile) + "\r\nOriginalSize=" + side +
                          "\r\nClipX=0\r\nClipY=0\r\nClipW=" + side + "\r\nClipH=" + side + "\r\n";
  if (!WriteDataFile(folder + kSampleWorldFolder + ".ini", std::vector<uint8_t>(ini.begin(), ini.end()), error))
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
  maps.PutText(r, 36, kMiniMapFile);  // the mini-map picture, unturned (40) and unflipped (44)
  maps.PutI32(r, 68, kSampleWorldCells);  // the side in map pixels: walk cells
  return WriteDataFile(dataDir + "Table/" + row->file, maps.Build(false), error);
}

}  // namespace mapgen
