/*
 * Keeps a grid of ground heights and answers height, normal and chunk position queries from it.
 * Read fills the grid, and SetSpacingForMapSize must come after it because it divides by the width
 * Read stored. Both refresh cached bounds through UpdateCells, and FindCell tests those bounds
 * before GetHeight and GetNormal touch the array. FillChunkPositions works on grid indices and
 * checks its own range.
 */
#include "engine/scene/GeMapHeightData.h"

#include <cmath>
#include <new>

#include "engine/scene/GeMapFormat.h"
#include "engine/scene/GeMapRecordReader.h"

bool GeMapHeightData::Read(GeMapRecordReader& in) {
  uint32_t w = 0, h = 0;
  if (!in.ReadU32(w) || !in.ReadU32(h)) return false;
  // The old grid goes before the new one is checked, so a failure from here on leaves no heights
  // rather than stale ones.
  m_heights.reset();
  m_width = m_height = 0;
  UpdateCells();
  // Widened to 64 bits first: 65536 × 65536 would wrap to 0 in 32 bits.
  const uint64_t count = uint64_t(w) * h;
  if (count == 0) return false;
  // Checked before allocating, so a corrupt size cannot ask for more memory than the record has
  // bytes.
  if (!in.Fits(count, 4)) return in.Fail("heights past the end of the record");
  std::unique_ptr<float[]> heights(new (std::nothrow) float[size_t(count)]);
  if (!heights) return false;
  if (!in.ReadF32s(heights.get(), count)) return false;
  m_width = w;
  m_height = h;
  m_heights = std::move(heights);
  UpdateCells();
  return true;
}

void GeMapHeightData::SetSpacingForMapSize(float mapSize) {
  // 513 points over a map of 1024 give 1024 / 512 = 2 units per step.
  if (m_width >= 2) m_spacing = mapSize / float(m_width - 1);
  UpdateCells();
}

void GeMapHeightData::UpdateCells() {
  // A grid below 2 × 2, or a spacing that is not a positive finite number, has no cells.
  m_hasCells = m_heights && m_width >= 2 && m_height >= 2 && m_spacing > 0.0f && std::isfinite(m_spacing);
  m_cellColumns = m_hasCells ? float(m_width - 1) : 0.0f;
  m_cellRows = m_hasCells ? float(m_height - 1) : 0.0f;
}

bool GeMapHeightData::FindCell(float x, float y, int32_t& column, int32_t& row) const {
  if (!m_hasCells) return false;
  // Truncation would put (−s, 0) in cell 0: negative coordinates (and NaN) are outside.
  if (!(x >= 0.0f) || !(y >= 0.0f)) return false;
  const float qx = x / m_spacing, qy = y / m_spacing;
  // For q ≥ 0 and an integral bound, trunc(q) < bound exactly when q < bound.
  if (!(qx < m_cellColumns) || !(qy < m_cellRows)) return false;
  // Both quotients are now within the grid, so the casts cannot overflow and column + 1 and row +
  // 1 are valid points too.
  column = int32_t(qx);
  row = int32_t(qy);
  return true;
}

bool GeMapHeightData::GetHeight(float x, float y, float& height) const {
  int32_t c, r;
  if (!FindCell(x, y, c, r)) return false;
  const float s = m_spacing;
  // Fractions within the cell: x = 5 with spacing 2 is column 2, fx = (5 − 4) / 2 = 0.5.
  const float fx = (x - s * float(c)) / s, fy = (y - s * float(r)) / s;
  const float* row0 = m_heights.get() + size_t(r) * m_width + size_t(c);
  const float* row1 = row0 + m_width;
  height = ((1.0f - fx) * row0[0] + fx * row0[1]) * (1.0f - fy) + fy * ((1.0f - fx) * row1[0] + fx * row1[1]);
  return true;
}

bool GeMapHeightData::GetNormal(float x, float y, GePoint3& normal) const {
  int32_t c, r;
  if (!FindCell(x, y, c, r)) return false;
  const float s = m_spacing;
  const float fx = (x - s * float(c)) / s, fy = (y - s * float(r)) / s;
  const uint32_t uc = uint32_t(c), ur = uint32_t(r);
  const float x0 = float(c) * s, x1 = float(c + 1) * s, y0 = float(r) * s, y1 = float(r + 1) * s;
  const GePoint3 p00{x0, y0, At(uc, ur)}, p10{x1, y0, At(uc + 1, ur)};
  const GePoint3 p01{x0, y1, At(uc, ur + 1)}, p11{x1, y1, At(uc + 1, ur + 1)};
  auto sub = [](const GePoint3& a, const GePoint3& b) { return GePoint3{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto cross = [](const GePoint3& a, const GePoint3& b) {
    return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  // Points on the diagonal use the P10 triangle. Either operand order gives a positive z, so flat
  // ground yields (0, 0, 1).
  GePoint3 n = fy > fx ? cross(sub(p00, p01), sub(p11, p01)) : cross(sub(p11, p10), sub(p00, p10));
  n.Unitize();
  normal = n;
  return true;
}

bool GeMapHeightData::FillChunkPositions(int32_t chunkX, int32_t chunkY, GePoint3* positions) const {
  constexpr int32_t kCells = gmcf::kChunkCells;
  if (!m_heights || !positions || chunkX < 0 || chunkY < 0) return false;
  // Chunk 1 spans columns 32 to 64, so the width must be at least 65; neighbouring chunks share
  // their edge points.
  const int64_t c0 = int64_t(chunkX) * kCells, r0 = int64_t(chunkY) * kCells;
  if (c0 >= int64_t(m_width) - 1 || r0 >= int64_t(m_height) - 1) return false;
  // The chunk's far edge must lie on the grid too.
  if (c0 + kCells >= int64_t(m_width) || r0 + kCells >= int64_t(m_height)) return false;
  const float s = m_spacing;
  for (int32_t j = 0; j < gmcf::kChunkPositionsPerSide; ++j) {
    for (int32_t k = 0; k < gmcf::kChunkPositionsPerSide; ++k) {
      const uint32_t c = uint32_t(c0 + 2 * k), r = uint32_t(r0 + 2 * j);
      positions[j * gmcf::kChunkPositionsPerSide + k] = GePoint3{s * float(c), s * float(r), At(c, r)};
    }
  }
  return true;
}
