#include "engine/scene/GeChunkContent.h"

#include "engine/scene/GeMapRecordReader.h"

namespace {

constexpr uint32_t kTextSize = 128;

// u32 key (when asked), u32 w, u32 h, w × h / 2 bytes.
bool SkipTexture(GeMapRecordReader& in, bool withKey) {
  uint32_t key = 0, w = 0, h = 0;
  if (withKey && !in.ReadU32(key)) return false;
  if (!in.ReadU32(w) || !in.ReadU32(h)) return false;
  return in.Skip(uint64_t(w) * h / 2);
}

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

bool GeChunkModelSet::Read(GeMapRecordReader& in) {
  // name, path, kind, position, rotation, scale, colour A, unused, colour B, shadow, unused,
  // compose flag, light-map flag
  constexpr uint64_t kEntry = kTextSize * 2 + 4 + 12 + 36 + 4 + 12 + 4 + 12 + 4 + 4;
  uint32_t models = 0, textures = 0;
  if (!in.ReadU32(models) || !in.ReadU32(textures)) return false;
  if (!CountFits(in, textures, 12)) return false;
  for (uint32_t i = 0; i < textures; ++i)
    if (!SkipTexture(in, true)) return false;
  if (!CountFits(in, models, kEntry + 8)) return false;
  m_paths.clear();
  m_paths.reserve(models);
  for (uint32_t i = 0; i < models; ++i) {
    std::string path;
    uint32_t flag = 0;
    if (!in.Skip(kTextSize) || !in.ReadText(path, kTextSize) || !in.Skip(kEntry - 2 * kTextSize)) return false;
    if (!in.ReadU32(flag) || (flag && !in.Skip(4 + 16))) return false;
    if (!in.ReadU32(flag) || (flag && !in.Skip(4 + 16))) return false;
    m_paths.push_back(std::move(path));
  }
  m_textures = textures;
  return true;
}
