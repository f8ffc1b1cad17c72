/*
 * Builds the sample world map's position data and paints the pictures shown with it. The texel
 * functions work out a colour from the pixel's coordinates (and the icon's state) alone, so no
 * picture has to exist before another. One writer serialises the areas and their mark, the other
 * runs the texel functions through a shared TGA lambda. Both stop at the first failed write, and
 * files written before it stay.
 */
#include "tools/map/SampleMapPosition.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/image/ImageWriters.h"
#include "tools/map/SampleTerrain.h"
#include "tools/map/SampleWorldMap.h"

namespace mapgen {

namespace {

// Distance to the nearer island's rim (negative inside).
float IslandDistance(float x, float y) {
  // Scales the point into a unit circle, then turns the excess back into pixels with the smaller
  // radius. This is exact along the shorter axis and too small along the longer one; the first
  // island's centre gives -110.
  const auto blob = [](float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
  };
  return std::min(blob(x, y, 190.0f, 280.0f, 130.0f, 110.0f), blob(x, y, 350.0f, 170.0f, 100.0f, 80.0f));
}

// Keeps the alpha and cuts each channel to 0..255 so that none spills into its neighbour: times
// 1.2, 0xB4 (180) becomes 216 and 0xE8 (232) stops at 255.
uint32_t Scale(uint32_t c, float f) {
  const auto ch = [&](int shift) { return uint32_t(std::clamp(int(float((c >> shift) & 0xFF) * f), 0, 255)) << shift; };
  return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

}  // namespace

mappositionwrite::MapPositionWriter SampleMapPosition() {
  mappositionwrite::MapPositionWriter w;
  mappositionwrite::Area world;
  world.mapId = kSampleWorldMapId;
  world.iconX = kSampleWorldAreaIcon[0], world.iconY = kSampleWorldAreaIcon[1];
  world.labelX = kSampleWorldAreaIcon[0], world.labelY = kSampleWorldAreaIcon[1] + kAreaLabelBelow;
  world.key = "sample_world";
  world.name = "墨川渡口";
  world.icon = kSampleWorldAreaIconName;
  world.tooltip = "墨川渡口：摆渡人所在之地";
  world.marks.push_back(mappositionwrite::Mark{kSampleFerryMark[0], kSampleFerryMark[1], 0, kSampleFerryMarkOrder,
                                               "<font|color=FFF0E0A0>渡口小屋</font>"});
  mappositionwrite::Area neighbour;
  neighbour.mapId = kSampleNeighbourMapId;
  neighbour.iconX = kNeighbourAreaIcon[0], neighbour.iconY = kNeighbourAreaIcon[1];
  neighbour.labelX = kNeighbourAreaIcon[0], neighbour.labelY = kNeighbourAreaIcon[1] + kAreaLabelBelow;
  neighbour.key = "sample_neighbour";
  neighbour.name = "对岸";
  neighbour.icon = kNeighbourAreaIconName;
  neighbour.tooltip = "对岸";
  w.areas = {world, neighbour};
  return w;
}

// The sea darkens from the shore to 0.7 of its colour at 120 pixels out, and the land to 0.8 at 60
// pixels inside the rim; the shore is the 6-pixel band between. The half pixel samples the texel's
// centre.
uint32_t WorldPictureTexel(int x, int y) {
  const float d = IslandDistance(float(x) + 0.5f, float(y) + 0.5f);
  if (d > 6.0f) return Scale(kWorldSea, 1.0f - std::min(d, 120.0f) / 400.0f);
  if (d > 0.0f) return kWorldShore;
  return Scale(kWorldLand, 1.0f + std::max(d, -60.0f) / 300.0f);
}

// With a side of 24 the centre is 12: beyond radius 11 the texel is transparent, from 9 to 11 it
// is rim in every state, and only the fill inside changes.
uint32_t AreaIconTexel(int x, int y, int state) {
  const float c = float(kAreaIconSide) / 2.0f;
  const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
  if (r > c - 1.0f) return 0;
  if (r > c - 3.0f) return kAreaIconRim;
  const uint32_t fill = state == 3 ? 0xFF9A9A9Au : kAreaIconFill;
  return Scale(fill, state == 1 ? 1.2f : state == 2 ? 0.8f : 1.0f);
}

bool WriteSampleMapPosition(const std::string& dataDir, std::string& error) {
  ::mkdir((dataDir + "Config").c_str(), 0755);
  // The folder call's result is ignored because the folder may already exist; if it could not be
  // made, this write reports the failure.
  return WriteDataFile(dataDir + "Config/zqmapposition.bin", SampleMapPosition().Write(), error);
}

bool WriteSampleWorldPictures(const std::string& imagesetDir, std::string& error) {
  const std::string folder = imagesetDir + "worldMap/";
  ::mkdir(folder.c_str(), 0755);
  ::mkdir((folder + "worldIcon/").c_str(), 0755);
  const auto tga = [](int w, int h, auto texel) {
    imagewriter::TgaFile f;
    f.width = uint16_t(w), f.height = uint16_t(h);
    f.pixelDepth = 32;
    f.topDown = true;
    f.descriptorOther = 8;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = texel(x, y);
        // The 0xAARRGGBB colour goes out lowest byte first, which is the blue, green, red, alpha
        // order of a 32-bit TGA.
        f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
      }
    return imagewriter::WriteTga(f);
  };
  if (!WriteDataFile(folder + "world.tga", tga(kWorldPictureW, kWorldPictureH, WorldPictureTexel), error)) return false;
  if (!WriteDataFile(folder + kWorldBackdropFile, tga(kWorldBackdropSide, kWorldBackdropSide, [](int, int) { return kWorldBackdrop; }),
                     error))
    return false;
  for (const char* icon : {kSampleWorldAreaIconName, kNeighbourAreaIconName})
    for (int state = 0; state < 4; ++state) {
      char name[96];
      std::snprintf(name, sizeof name, "%s_%02d.tga", icon, state);
      const auto texel = [state](int x, int y) { return AreaIconTexel(x, y, state); };
      if (!WriteDataFile(folder + "worldIcon/" + name, tga(kAreaIconSide, kAreaIconSide, texel), error)) return false;
    }
  return true;
}

}  // namespace mapgen
