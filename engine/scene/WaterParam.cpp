/*
 * Parses water types from a map record into waterTypes, and in one variant also spreads their
 * heights over a cell grid. The reads are strictly in record order, and the first failure ends the
 * parse with false. Types completed before that stay in the list, so a caller must heed the
 * result.
 */
#include "engine/scene/WaterParam.h"

#include <new>

#include "engine/scene/GeMapFormat.h"
#include "engine/scene/GeMapRecordReader.h"

namespace {

bool ReadFlag(GeMapRecordReader& in, bool& out) {
  int32_t v = 0;
  if (!in.ReadI32(v)) return false;
  out = v != 0;
  return true;
}

bool ReadLayer(GeMapRecordReader& in, WaterLayer& layer) {
  uint32_t names = 0;
  if (!ReadFlag(in, layer.enabled) || !in.ReadF32(layer.scaleX) || !in.ReadF32(layer.scaleY) ||
      !ReadFlag(in, layer.secondFlag) || !in.ReadU32(names))
    return false;
  // Comes before the resize, so a bad count cannot cause a huge allocation.
  if (!in.Fits(names, gmcf::kWaterTextureNameSize)) return in.Fail("texture names past the end of the record");
  layer.textureNames.resize(names);
  for (std::string& name : layer.textureNames) {
    if (!in.ReadText(name, gmcf::kWaterTextureNameSize)) return false;
  }
  return in.ReadF32(layer.frameRate);
}

}  // namespace

bool WaterParam::ReadType(GeMapRecordReader& in) {
  auto type = std::make_unique<WaterType>();
  // This is the order in the record, with blue before green; reordering it would shift values
  // between fields.
  float* const values[gmcf::kWaterTypeFloats] = {
      &type->speed,    &type->smooth,   &type->specular,   &type->reflection, &type->dir,
      &type->scaleX,   &type->scaleY,   &type->height,     &type->minDepth,   &type->maxDepth,
      &type->minOpacity, &type->maxOpacity, &type->colorRed, &type->colorBlue, &type->colorGreen};
  if (!in.ReadI32(type->id)) return false;
  for (float* value : values) {
    if (!in.ReadF32(*value)) return false;
  }
  if (!in.ReadI32(type->envWater)) return false;
  for (WaterLayer& layer : type->layers) {
    if (!ReadLayer(in, layer)) return false;
  }
  // Only a complete type is added; a failed read above discards it.
  waterTypes.push_back(std::move(type));
  return true;
}

bool WaterParam::ReadTypes(GeMapRecordReader& in) {
  uint32_t count = 0;
  if (!in.ReadU32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadType(in)) return false;
  }
  return true;
}

bool WaterParam::ReadTypesWithGrid(GeMapRecordReader& in, int32_t& rows, int32_t& columns, std::vector<float>& grid) {
  uint32_t count = 0;
  int32_t r = 0, c = 0;
  if (!in.ReadU32(count) || !in.ReadI32(r) || !in.ReadI32(c)) return false;
  if (r < 0 || c < 0) return in.Fail("negative water grid size");
  // The grid is not in the record: cap it by what a map's water grid can be (the bytes left
  // would allow any size, as the cells are listed sparsely).
  const uint64_t cells = uint64_t(r) * uint64_t(c);
  // Allows 16777216 cells, such as 4096 by 4096. The 64-bit product of two non-negative 32-bit
  // sizes cannot overflow.
  if (cells > (uint64_t(1) << 24)) return in.Fail("water grid too large");
  std::vector<float> heights;
  heights.assign(size_t(cells), gmcf::kNoWater);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadType(in)) return false;
    // ReadType has just appended this type, so back() is the one the following cell list belongs
    // to.
    const float height = waterTypes.back()->height;
    uint32_t k = 0;
    if (!in.ReadU32(k)) return false;
    if (!in.Fits(k, 4)) return in.Fail("water cells past the end of the record");
    std::vector<uint32_t> indices(k);
    if (!in.ReadU32s(indices.data(), k)) return false;
    for (uint32_t index : indices) {
      // Indices outside the grid are skipped. A cell listed by several types keeps the height of
      // the last.
      if (index < cells) heights[index] = height;
    }
  }
  // The outputs are written only now, so a failed read leaves the caller's values unchanged.
  rows = r;
  columns = c;
  grid = std::move(heights);
  return true;
}

const WaterType* WaterParam::FindType(int32_t id) const {
  for (const auto& type : waterTypes) {
    if (type->id == id) return type.get();
  }
  // An unknown id falls back to the first type; null is returned only when there are none.
  return waterTypes.empty() ? nullptr : waterTypes.front().get();
}
