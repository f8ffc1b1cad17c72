// A map's ground height grid (the "HGHT" record of the ".gmcf" file): w × h heights, row-major,
// one every s units; answers height, normal and a chunk's ground positions.
#pragma once
#include <cstdint>
#include <memory>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeMapRecordReader;

class GeMapHeightData : public NiRefObject {
public:
  // u32 w, u32 h, then w × h heights. False (no heights kept) when w × h is 0; a record too
  // short for its heights also marks the reader failed.
  bool Read(GeMapRecordReader& in);
  // Map size / (w − 1); a grid below 2 × 2 has no cells and keeps the spacing as it was.
  void SetSpacingForMapSize(float mapSize);

  // The cell (column, row) under the point; false outside the cells (negative coordinates too).
  bool FindCell(float x, float y, int32_t& column, int32_t& row) const;
  // Bilinear height; false (height untouched) outside the cells.
  bool GetHeight(float x, float y, float& height) const;
  // Upward normal of the cell triangle under the point (split along P00–P11).
  bool GetNormal(float x, float y, GePoint3& normal) const;
  // The 17 × 17 positions of every second grid point of chunk (X, Y), row by row.
  bool FillChunkPositions(int32_t chunkX, int32_t chunkY, GePoint3* positions) const;

  uint32_t GetGridWidth() const { return m_width; }
  uint32_t GetGridHeight() const { return m_height; }
  float GetSpacing() const { return m_spacing; }
  bool HasHeights() const { return m_heights != nullptr; }
  float At(uint32_t column, uint32_t row) const { return m_heights[size_t(row) * m_width + column]; }

private:
  void UpdateCells();

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::unique_ptr<float[]> m_heights;
  float m_spacing = 1.0f;
  // Kept with the grid for the queries: whether it has cells, and w − 1 and h − 1.
  bool m_hasCells = false;
  float m_cellColumns = 0.0f;
  float m_cellRows = 0.0f;
};
using GeMapHeightDataPtr = NiPointer<GeMapHeightData>;
