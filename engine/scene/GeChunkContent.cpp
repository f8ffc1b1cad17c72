#include "engine/scene/GeChunkContent.h"

#include "engine/scene/GeMapRecordReader.h"

namespace {

constexpr uint32_t kTextSize = 128;

// Counts are checked against the smallest entry before any loop runs.
bool CountFits(GeMapRecordReader& in, uint32_t count, uint64_t smallest) {
  return in.Fits(count, smallest) || in.Fail("count past the end of the record");
}

}  // namespace

bool GeChunkWater::Read(GeMapRecordReader& in) {
  uint32_t patches = 0;
  if (!in.ReadU32(patches) || !CountFits(in, patches, 12)) return false;
  for (uint32_t i = 0; i < patches; ++i) {
    uint32_t v = 0, t = 0, type = 0;
    if (!in.ReadU32(v) || !in.Skip(uint64_t(v) * 12) || !in.ReadU32(t) || !in.Skip(uint64_t(t) * 6) ||
        !in.ReadU32(type))
      return false;
  }
  m_patches = patches;
  return true;
}

bool GeChunkGrass::ReadMeshes(GeMapRecordReader& in) {
  uint32_t batches = 0;
  if (!in.ReadU32(batches) || !CountFits(in, batches, 12 + kTextSize)) return false;
  for (uint32_t i = 0; i < batches; ++i) {
    uint32_t v = 0, sets = 0, t = 0;
    std::string texture;
    if (!in.ReadU32(v) || !in.Skip(uint64_t(v) * 12) || !in.ReadU32(sets)) return false;
    if (!in.Fits(uint64_t(v) * sets, 8)) return in.Fail("texture coordinates past the end of the record");
    if (!in.Skip(uint64_t(v) * sets * 8) || !in.ReadU32(t) || !in.Skip(uint64_t(t) * 6) ||
        !in.ReadText(texture, kTextSize))
      return false;
  }
  m_batches = batches;
  m_blades = false;
  return true;
}

bool GeChunkGrass::ReadBlades(GeMapRecordReader& in) {
  float x = 0, y = 0;
  uint32_t batches = 0;
  if (!in.ReadF32(x) || !in.ReadF32(y) || !in.ReadU32(batches) || !CountFits(in, batches, 4 + kTextSize)) return false;
  for (uint32_t i = 0; i < batches; ++i) {
    uint32_t n = 0;
    std::string texture;
    if (!in.ReadU32(n) || !in.Skip(uint64_t(n) * 16) || !in.ReadText(texture, kTextSize)) return false;
  }
  m_batches = batches;
  m_blades = true;
  return true;
}
