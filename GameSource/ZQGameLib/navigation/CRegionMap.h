// The regions of one clearance layer: rectangles covering its free cells, and the portals (the
// shared-edge cells) between touching rectangles. Kept in "NaviQuad.dat" as three u32 counts,
// then 16-byte regions, 12-byte portals and 4-byte portal cells.
#pragma once
#include <cstdint>
#include <vector>

class AxMapLogic;

class CRegionMap {
public:
  struct Region {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t firstPortal = 0;
    uint16_t portalCount = 0;
  };
  struct Portal {
    int32_t neighbour = -1;
    uint32_t firstCell = 0;
    uint16_t placement = 0;
    uint16_t cellCount = 0;
  };
  struct Cell {
    uint16_t x = 0;
    uint16_t y = 0;
  };
  static constexpr uint32_t kRegionBytes = 16;
  static constexpr uint32_t kPortalBytes = 12;
  static constexpr uint32_t kCellBytes = 4;

  explicit CRegionMap(int32_t layer = 0) : m_layer(layer) {}

  void Reset();
  // Reads one block at data[pos]; advances pos. False (and the map empty) when the block is cut
  // or a field does not fit a grid of gridSize.
  bool Load(const uint8_t* data, size_t size, size_t& pos, int32_t gridSize);
  // Builds the regions and portals of the layer from the map logic's cells.
  void BuildFromGrid(const AxMapLogic& logic);
  // Appends the block to out.
  void Write(std::vector<uint8_t>& out) const;

  // The first region holding the cell, or -1.
  int32_t FindRegion(int32_t x, int32_t y) const;
  // The neighbour of the region's portal i, or -1.
  int32_t GetNeighbour(int32_t region, int32_t i) const;
  // The region's centre cell (x + width / 2, y + height / 2); -1 for an unknown region.
  int32_t CentreX(int32_t region) const;
  int32_t CentreY(int32_t region) const;

  int32_t GetLayer() const { return m_layer; }
  int32_t GetGridSize() const { return m_gridSize; }
  const std::vector<Region>& Regions() const { return m_regions; }
  const std::vector<Portal>& Portals() const { return m_portals; }
  const std::vector<Cell>& PortalCells() const { return m_cells; }

private:
  int32_t m_gridSize = 512;
  int32_t m_layer;
  std::vector<Region> m_regions;
  std::vector<Portal> m_portals;
  std::vector<Cell> m_cells;
};
