// The sample world's mini-map picture, as the map generator paints it: the world seen from above,
// north (+y) up, the whole map's side on its 256 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "tools/map/SampleWorldMap.h"

namespace {

int MiniMapChannelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return d;
}

// The texel under a world point.
uint32_t MiniMapTexelAt(float wx, float wy) {
  const float per = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  return mapgen::SampleMiniMapTexel(int(wx / per), mapgen::kMiniMapSide - 1 - int(wy / per));
}

}  // namespace

TEST(SampleMiniMap, ThePictureShowsTheSampleWorldFromAboveWithNorthUp) {
  using namespace mapgen;
  const auto nearest = [](uint32_t texel, std::initializer_list<uint32_t> colours) {
    uint32_t best = 0;
    int distance = 1 << 30;
    for (uint32_t c : colours)
      if (const int d = MiniMapChannelDistance(texel, c); d < distance) distance = d, best = c;
    return best;
  };
  const struct {
    const char* what;
    float x, y;
    uint32_t colour;
  } cases[] = {
      {"the pond's middle", kSamplePond[0], kSamplePond[1], kMiniMapWater},
      {"the house's roof", kSampleHouse[0], kSampleHouse[1], kMiniMapRoof},
      {"the shed's roof", kSampleShed[0], kSampleShed[1], kMiniMapRoof},
      {"a tree's crown", 2650.0f, 3150.0f, kMiniMapTree},
      {"the path at the spawn point", kSampleSpawn[0], kSampleSpawn[1], kMiniMapEarth},
      {"the path half-way to the house", 2800.0f, 3700.0f, kMiniMapEarth},
      {"the meadow off the path", 3900.0f, 3900.0f, kMiniMapGrass},
  };
  for (const auto& c : cases) {
    const uint32_t texel = MiniMapTexelAt(c.x, c.y);
    EXPECT_EQ(texel >> 24, 0xFFu) << c.what;
    EXPECT_EQ(nearest(texel, {kMiniMapGrass, kMiniMapEarth, kMiniMapStone, kMiniMapWater, kMiniMapRoof, kMiniMapTree}),
              c.colour)
        << c.what << std::hex << " " << texel;
  }
  // A texel's world point lies within it; texel (0, 0) is the map's north-west corner.
  const float per = kSampleWorldSize / float(kMiniMapSide);
  int x = 0, y = 0;
  const auto texelOf = [&](float wx, float wy) {
    x = int(wx / per), y = kMiniMapSide - 1 - int(wy / per);
  };
  texelOf(kSampleShed[0], kSampleShed[1]);
  float wx = 0, wy = 0;
  SampleMiniMapWorldPoint(x, y, wx, wy);
  EXPECT_LT(std::hypot(wx - kSampleShed[0], wy - kSampleShed[1]), per) << "a texel's middle lies within it";
  SampleMiniMapWorldPoint(0, 0, wx, wy);
  EXPECT_TRUE(wx < per && wy > kSampleWorldSize - per) << "texel (0, 0) is the north-west corner: " << wx << "," << wy;
}

// The grass's blade texture: thin blades on a clear ground, each darker at its foot than at its
// tip and tinted apart from the others.
TEST(SampleGrassArt, TheBladeTextureHoldsThinTintedBladesDarkAtTheFoot) {
  using namespace mapgen;
  const uint32_t side = kSampleBladeSide;
  uint32_t opaque = 0, clear = 0;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const uint8_t a = SampleBladeTexel(x, y)[3];
      ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
      (a ? opaque : clear) += 1;
    }
  EXPECT_GT(opaque, side * side / 20) << "blades";
  EXPECT_GT(clear, side * side / 2) << "the ground shows between them";
  // Along the foot row: separate blades (runs of opaque texels), each a few texels wide.
  std::vector<uint32_t> runs;
  uint32_t run = 0;
  for (uint32_t x = 0; x <= side; ++x) {
    const bool on = x < side && SampleBladeTexel(x, side - 1)[3] == 255;
    if (on) ++run;
    else if (run) runs.push_back(run), run = 0;
  }
  EXPECT_GE(runs.size(), 4u) << "blades at the foot";
  for (const uint32_t w : runs) EXPECT_LE(w, side / 4) << "thin blades, two at most side by side";
  // Each blade's foot darker than its upper part; the blades' colours at the foot differ.
  std::vector<uint32_t> feet;
  for (uint32_t x = 0; x < side; ++x) {
    const auto foot = SampleBladeTexel(x, side - 1);
    if (foot[3] != 255) continue;
    feet.push_back(uint32_t(foot[0]) << 16 | uint32_t(foot[1]) << 8 | foot[2]);
    uint32_t y = side - 1;
    while (y > 0 && SampleBladeTexel(x, y - 1)[3] == 255) --y;
    const auto upper = SampleBladeTexel(x, y + (side - 1 - y) / 4);
    EXPECT_LT(int(foot[0]) + foot[1] + foot[2], int(upper[0]) + upper[1] + upper[2]) << "column " << x;
  }
  std::sort(feet.begin(), feet.end());
  EXPECT_GE(std::unique(feet.begin(), feet.end()) - feet.begin(), 4) << "tints";

  // The levels a clump far off samples keep about the top's share of texels that pass the grass's
  // alpha test: blades, never opaque quads, never nothing.
  const std::vector<texgen::Image> levels = SampleBladeLevels();
  ASSERT_EQ(levels.size(), 7u);
  const double top = double(opaque) / double(side * side);
  for (size_t l = 0; l + 2 < levels.size(); ++l) {
    const texgen::Image& level = levels[l];
    ASSERT_EQ(level.width, side >> l);
    size_t passing = 0;
    for (size_t i = 3; i < level.rgba.size(); i += 4) passing += level.rgba[i] >= kSampleBladeAlphaRef;
    const double share = double(passing) / double(level.width * level.height);
    EXPECT_NEAR(share, top, 0.1) << "level " << l;
  }
}

// The pond's ripple layers: greys from kSampleRippleLow to white, varied across the tile, and the
// two layers unlike each other.
TEST(SampleGrassArt, ThePondsRippleLayersVaryWithinTheirGreys) {
  using namespace mapgen;
  for (uint32_t layer = 0; layer < 2; ++layer) {
    int low = 255, high = 0, differ = 0;
    for (uint32_t y = 0; y < kSampleRippleSide; ++y)
      for (uint32_t x = 0; x < kSampleRippleSide; ++x) {
        const int g = SamplePondRipple(layer, x, y);
        low = std::min(low, g), high = std::max(high, g);
        differ += g != SamplePondRipple(1 - layer, x, y);
      }
    EXPECT_GE(low, kSampleRippleLow) << layer;
    EXPECT_GT(high - low, (255 - kSampleRippleLow) / 2) << layer;
    EXPECT_GT(differ, int(kSampleRippleSide * kSampleRippleSide) / 2) << layer;
  }
}
