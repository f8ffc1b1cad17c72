// Byte layout of a map's description file (".gmcf": header, tagged records "MBGN" … "MEND",
// chunk records at listed offsets) and of its collision cell layer (".cwl"). Little-endian.
#pragma once
#include <cstdint>

namespace gmcf {

constexpr uint32_t MakeTag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 16;  // magic, version, body offset, chunk count; then the offsets

constexpr uint32_t kMagic = MakeTag('G', 'M', 'C', 'F');
constexpr uint32_t kBegin = MakeTag('M', 'B', 'G', 'N');
constexpr uint32_t kEnd = MakeTag('M', 'E', 'N', 'D');
constexpr uint32_t kMapInfo = MakeTag('M', 'P', 'I', 'F');
constexpr uint32_t kHeights = MakeTag('H', 'G', 'H', 'T');
constexpr uint32_t kWaterHeights = MakeTag('W', 'T', 'R', 'H');
constexpr uint32_t kAreaFlags = MakeTag('N', 'V', 'S', 'D');
constexpr uint32_t kStaticLights = MakeTag('S', 'P', 'L', 'T');
constexpr uint32_t kStaticLightsGrid = MakeTag('S', 'P', 'L', '1');
constexpr uint32_t kBaseMaps = MakeTag('C', 'K', 'M', 'P');
constexpr uint32_t kWaterTypes = MakeTag('W', 'T', 'Y', 'P');
constexpr uint32_t kWaterTypesGrid = MakeTag('W', 'T', 'Y', '1');

constexpr uint32_t kMapInfoTextSize = 128;
constexpr uint32_t kLightRecordSize = 52;    // position, range, 12 unused bytes, colour, attenuation
constexpr uint32_t kBaseMapRecordSize = 20;  // block index, 4 compose values
constexpr uint32_t kWaterTypeFloats = 15;
constexpr uint32_t kWaterLayers = 5;
constexpr uint32_t kWaterTextureNameSize = 128;

constexpr float kNoWater = -3.4028235e38f;

// Vertices per chunk side in the height grid, and the step between the 17 positions a chunk keeps.
constexpr int32_t kChunkCells = 32;
constexpr int32_t kChunkPositionsPerSide = 17;

}  // namespace gmcf
