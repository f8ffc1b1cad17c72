// The sample world map's data: "Config/zqmapposition.bin" with two areas (the sample world and its
// neighbour) and one text mark (the ferry house on the sample world), the world picture
// "worldMap/world.tga" the areas stand on (sea round two islands), the views' backdrop and the areas' icon buttons
// "worldMap/worldIcon/<icon>_00.tga" .. "_03.tga" (a gold disc: normal, lit, pressed, grey).
#pragma once
#include <cstdint>
#include <string>

#include "tools/map/MapPositionWriter.h"

namespace mapgen {

constexpr int kWorldPictureW = 512, kWorldPictureH = 472;
constexpr int kAreaIconSide = 24;
// The areas' icon and label positions in pixels of the world picture.
constexpr float kSampleWorldAreaIcon[2] = {176.0f, 268.0f};
constexpr float kNeighbourAreaIcon[2] = {346.0f, 170.0f};
constexpr float kAreaLabelBelow = 26.0f;
constexpr char kSampleWorldAreaIconName[] = "sample_world";
constexpr char kNeighbourAreaIconName[] = "sample_neighbour";
// The text mark's world point (before the ferry house) and draw order.
constexpr float kSampleFerryMark[2] = {2150.0f, 3700.0f};
constexpr int32_t kSampleFerryMarkOrder = 1245;
// The picture's colours (0xAARRGGBB).
constexpr uint32_t kWorldSea = 0xFF2C5A7Eu, kWorldLand = 0xFF6E9A4Eu, kWorldShore = 0xFFC8B884u;
constexpr uint32_t kAreaIconFill = 0xFFE8B440u, kAreaIconRim = 0xFF4A3010u;
// The views' opaque backdrop "worldMap/backdrop.tga" (stretched over each view, so nothing behind
// the form shows beside the map's picture).
constexpr char kWorldBackdropFile[] = "backdrop.tga";
constexpr int kWorldBackdropSide = 8;
constexpr uint32_t kWorldBackdrop = 0xFF10141Cu;

mappositionwrite::MapPositionWriter SampleMapPosition();
uint32_t WorldPictureTexel(int x, int y);
// The icon's texel in one of its four states.
uint32_t AreaIconTexel(int x, int y, int state);
// Writes "<dataDir>Config/zqmapposition.bin".
bool WriteSampleMapPosition(const std::string& dataDir, std::string& error);
// Writes the world picture and the icons under "<imagesetDir>worldMap/".
bool WriteSampleWorldPictures(const std::string& imagesetDir, std::string& error);

}  // namespace mapgen
