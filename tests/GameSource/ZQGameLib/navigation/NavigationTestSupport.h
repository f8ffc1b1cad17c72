// Walk grids drawn as text and map logics built over them, for the navigation tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"

namespace navitest {

// '#' blocks walking and sight, 'w' walking only, 's' sight only; anything else is free. Row y of
// the picture is grid row y; cells beyond the picture are free.
struct TestGrid {
  int32_t size = 0;
  std::vector<uint8_t> cells;

  TestGrid(int32_t n, const std::vector<std::string>& rows = {}) : size(n), cells(static_cast<size_t>(n) * n, 0) {
    for (size_t y = 0; y < rows.size() && y < static_cast<size_t>(n); ++y)
      for (size_t x = 0; x < rows[y].size() && x < static_cast<size_t>(n); ++x) {
        const char c = rows[y][x];
        cells[x + y * n] = c == '#' ? 3 : c == 'w' ? 1 : c == 's' ? 2 : 0;
      }
  }
  void Block(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t bits = 3) {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) cells[x + static_cast<size_t>(y) * size] = bits;
  }
  MapWalkGrid Walk() const { return MapWalkGrid{cells.data(), size, 100.0f}; }
};

// World coordinate of a cell's centre.
inline int32_t C(int32_t cell) { return cell * AxMapLogic::kCellSize + AxMapLogic::kCellSize / 2; }
inline MapPoint Centre(int32_t x, int32_t y) { return MapPoint{C(x), C(y)}; }

// A map whose folder does not exist on disk: its "NaviQuad.dat" is never written, so every load
// builds the layers from the grid.
inline constexpr char kUncachedMap[] = "uncached";

// A map logic over the grid, built without a cache file.
inline std::unique_ptr<AxMapLogic> BuildLogic(const TestGrid& grid) {
  tabletest::InstallTableServices();
  SetCurrentMapFolderName(kUncachedMap);
  auto logic = std::make_unique<AxMapLogic>();
  logic->LoadOrBuildNaviQuad(grid.Walk());
  return logic;
}

}  // namespace navitest
