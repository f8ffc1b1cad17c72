// The sample world's mini-map picture, as the map generator paints it: the world seen from above,
// north (+y) up, the whole map's side on its 256 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <initializer_list>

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
