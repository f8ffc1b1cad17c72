/*
 * Cuts a square cell grid into rectangular regions and records, as portals, the border cells that
 * connect neighbouring ones. BuildFromGrid lets a temporary builder place and grow the rectangles,
 * then walks the edges of each region to find its neighbours; Write and Load carry the result to
 * and from bytes. The three arrays are tied by index: a region names a run of portals and a portal
 * names a run of cells, so they are filled and emptied together. The lookups at the end follow
 * these links and answer -1 when nothing fits.
 */
#include "GameSource/ZQGameLib/navigation/CRegionMap.h"

#include <algorithm>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"

namespace {
enum Side { kLeft, kRight, kTop, kBottom };
// kRejected only ends growth on a side; kFails also makes the rectangle give up its own outermost
// line there.
enum class LineResult { kRejected, kFails, kAcceptable };

// The work grid of one build, indexed [x][y].
class RegionBuilder {
public:
  RegionBuilder(const AxMapLogic& logic, int32_t layer, int32_t n) : m_n(n) {
    const size_t cells = static_cast<size_t>(n) * n;
    m_blocked.assign(cells, 0);
    m_taken.assign(cells, 0);
    // The map logic is read only here; all later tests use this copy and the counts made from it.
    for (int32_t x = 0; x < n; ++x)
      for (int32_t y = 0; y < n; ++y) m_blocked[Index(x, y)] = !logic.IsCellPassableInMode(layer, x, y, 0);
    // Blocked counts along each column and each row.
    m_colPre.assign(static_cast<size_t>(n) * (n + 1), 0);
    m_rowPre.assign(static_cast<size_t>(n) * (n + 1), 0);
    for (int32_t x = 0; x < n; ++x)
      for (int32_t y = 0; y < n; ++y) {
        // Entry k of a line counts the blocked cells before cell k: a column of four with only
        // cell 2 blocked reads 0, 0, 0, 1, 1.
        m_colPre[static_cast<size_t>(x) * (n + 1) + y + 1] = m_colPre[static_cast<size_t>(x) * (n + 1) + y] + m_blocked[Index(x, y)];
        m_rowPre[static_cast<size_t>(y) * (n + 1) + x + 1] = m_rowPre[static_cast<size_t>(y) * (n + 1) + x] + m_blocked[Index(x, y)];
      }
  }

  void Build(std::vector<CRegionMap::Region>& regions) {
    // The longest side a square is placed or stretched to: 16 for a grid of 256 cells, 32 for one
    // of 1024.
    const int32_t limit = std::max(m_n / 32, 16);
    // Large squares go first so that small ones only fill what is left. All regions so far try to
    // grow after each size, and cells they give up can be picked up by the next smaller size.
    for (int32_t size = limit; size >= 1; --size) {
      PlaceSquares(size, limit, regions);
      for (auto& r : regions) Grow(r, limit);
    }
  }

  bool Blocked(int32_t x, int32_t y) const { return m_blocked[Index(x, y)] != 0; }

private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) * m_n + y; }
  // Both ends are inclusive. The difference of two prefix counts answers in constant time whether
  // any cell of the span is blocked.
  bool ColumnBlocked(int32_t x, int32_t y0, int32_t y1) const {
    const size_t base = static_cast<size_t>(x) * (m_n + 1);
    return m_colPre[base + y1 + 1] != m_colPre[base + y0];
  }
  bool RowBlocked(int32_t y, int32_t x0, int32_t x1) const {
    const size_t base = static_cast<size_t>(y) * (m_n + 1);
    return m_rowPre[base + x1 + 1] != m_rowPre[base + x0];
  }
  bool ColumnTaken(int32_t x, int32_t y0, int32_t y1) const {
    for (int32_t y = y0; y <= y1; ++y)
      if (m_taken[Index(x, y)]) return true;
    return false;
  }
  bool RowTaken(int32_t y, int32_t x0, int32_t x1) const {
    for (int32_t x = x0; x <= x1; ++x)
      if (m_taken[Index(x, y)]) return true;
    return false;
  }
  void SetTaken(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value) {
    for (int32_t i = x; i < x + w; ++i)
      for (int32_t j = y; j < y + h; ++j) m_taken[Index(i, j)] = value;
  }

  void PlaceSquares(int32_t n, int32_t limit, std::vector<CRegionMap::Region>& regions) {
    for (int32_t x = 0; x + n <= m_n; ++x) {
      for (int32_t y = 0; y + n <= m_n; ++y) {
        const int32_t x1 = x + n - 1, y1 = y + n - 1;
        // Only the four border lines must be free; blocked cells inside the square are accepted
        // and become part of the region.
        if (RowBlocked(y, x, x1) || RowBlocked(y1, x, x1) || ColumnBlocked(x, y, y1) || ColumnBlocked(x1, y, y1))
          continue;
        // A taken cell at row ty rules out every square of this column starting at ty or above.
        int32_t takenRow = -1;
        for (int32_t i = x; i <= x1 && takenRow < 0; ++i)
          for (int32_t j = y1; j >= y; --j)
            if (m_taken[Index(i, j)]) {
              takenRow = std::max(takenRow, j);
              break;
            }
        if (takenRow >= 0) {
          // The loop's own increment then moves to the row after it: with a taken cell in row 2
          // the next square starts at row 3.
          y = takenRow;
          continue;
        }
        int32_t w = n, h = n;
        int32_t best = x1;
        // Stretches to the right up to limit cells. A column with a taken cell or a blocked end
        // stops it, while one blocked only in between is passed over and counts only if a wholly
        // free column follows. From a square of 4 at x 0, with column 4 blocked in the middle and
        // column 5 free, the width becomes 6.
        for (int32_t c = x1 + 1; c < std::min(x + limit, m_n); ++c) {
          if (ColumnTaken(c, y, y1) || Blocked(c, y) || Blocked(c, y1)) break;
          if (!ColumnBlocked(c, y, y1)) best = c;
        }
        w = best - x + 1;
        // Downward stretching is tried only when the width did not change, so a new rectangle is
        // longer than the square in one direction at most.
        if (w == n) {
          best = y1;
          for (int32_t r = y1 + 1; r < std::min(y + limit, m_n); ++r) {
            if (RowTaken(r, x, x1) || Blocked(x, r) || Blocked(x1, r)) break;
            if (!RowBlocked(r, x, x1)) best = r;
          }
          h = best - y + 1;
        }
        // Marked at once, so the squares tried next in this pass cannot overlap it.
        SetTaken(x, y, w, h, 1);
        CRegionMap::Region region;
        region.x = static_cast<uint16_t>(x);
        region.y = static_cast<uint16_t>(y);
        region.width = static_cast<uint16_t>(w);
        region.height = static_cast<uint16_t>(h);
        regions.push_back(region);
      }
    }
  }

  // The line of cells just outside one side, along the rectangle's extent.
  LineResult TestLine(int32_t x, int32_t y, int32_t w, int32_t h, Side side) const {
    const bool vertical = side == kLeft || side == kRight;
    const int32_t length = vertical ? h : w;
    // The caller must have ruled out sides on the grid's edge, since this line is used as an index
    // without a range check.
    const int32_t lineCoord = side == kLeft ? x - 1 : side == kRight ? x + w : side == kTop ? y - 1 : y + h;
    const int32_t innerCoord = side == kLeft ? x : side == kRight ? x + w - 1 : side == kTop ? y : y + h - 1;
    auto lineFree = [&](int32_t k) {
      return vertical ? !Blocked(lineCoord, y + k) : !Blocked(x + k, lineCoord);
    };
    auto innerFree = [&](int32_t k) {
      return vertical ? !Blocked(innerCoord, y + k) : !Blocked(x + k, innerCoord);
    };
    bool anyFree = false;
    for (int32_t k = 0; k < length; ++k) {
      // One cell of another region anywhere on the line is enough to refuse it, as regions must
      // not overlap.
      if (vertical ? m_taken[Index(lineCoord, y + k)] : m_taken[Index(x + k, lineCoord)]) return LineResult::kRejected;
      anyFree = anyFree || lineFree(k);
    }
    if (!anyFree) return LineResult::kRejected;
    // Each run of free line cells must reach a free inner neighbour.
    for (int32_t k = 0; k < length;) {
      if (!lineFree(k)) {
        ++k;
        continue;
      }
      bool connected = false;
      // With line cells 0-1 and 3-4 free and 2 blocked there are two runs; if the inner cells 3
      // and 4 are blocked, the second run has no direct way in and the whole side fails.
      for (; k < length && lineFree(k); ++k) connected = connected || innerFree(k);
      if (!connected) return LineResult::kFails;
    }
    return LineResult::kAcceptable;
  }

  bool FreeAt(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_n && y < m_n && !Blocked(x, y); }
  bool BlockedAt(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_n && y < m_n && Blocked(x, y); }

  // Moves the sides outward one line per step, working on local copies that go back into the
  // region at the end. A side in open that is switched off stays off for the rest of the call,
  // while held is worked out anew for each step.
  void Grow(CRegionMap::Region& region, int32_t limit) {
    int32_t x = region.x, y = region.y, w = region.width, h = region.height;
    bool open[4] = {true, true, true, true};
    for (int step = 0; step < 10001; ++step) {
      // Tested before growing, so with a limit of 16 a side of 16 can still become 17; later calls
      // then leave that rectangle's size alone.
      if (w > limit || h > limit) break;
      if (x == 0) open[kLeft] = false;
      if (x + w == m_n) open[kRight] = false;
      if (y == 0) open[kTop] = false;
      if (y + h == m_n) open[kBottom] = false;
      bool held[4] = {};
      // A free diagonal corner cell whose two cells beside the rectangle are blocked.
      auto corner = [&](int32_t cx, int32_t cy, int32_t ax, int32_t ay, int32_t bx, int32_t by, Side s1, Side s2) {
        // Such a cell touches the rectangle only diagonally. Both sides that meet at the corner
        // wait in this step but stay open, since the corner moves when another side grows. Corners
        // outside the grid count as neither free nor blocked.
        if (FreeAt(cx, cy) && BlockedAt(ax, ay) && BlockedAt(bx, by)) held[s1] = held[s2] = true;
      };
      corner(x - 1, y - 1, x, y - 1, x - 1, y, kLeft, kTop);
      corner(x + w, y - 1, x + w - 1, y - 1, x + w, y, kRight, kTop);
      corner(x - 1, y + h, x, y + h, x - 1, y + h - 1, kLeft, kBottom);
      corner(x + w, y + h, x + w - 1, y + h, x + w, y + h - 1, kRight, kBottom);
      LineResult result[4] = {};
      bool tried[4] = {};
      // All sides are tested against the same rectangle before any is changed, so a take-back
      // cannot alter another side's result within the step.
      for (int s = 0; s < 4; ++s) {
        if (!open[s] || held[s]) continue;
        tried[s] = true;
        result[s] = TestLine(x, y, w, h, static_cast<Side>(s));
      }
      int grow = -1;
      for (int s = 0; s < 4; ++s) {
        if (!tried[s]) continue;
        if (result[s] == LineResult::kAcceptable) {
          // The first acceptable side in the order left, right, top, bottom grows; the others are
          // tested again in the next step.
          if (grow < 0) grow = s;
          continue;
        }
        open[s] = false;
        if (result[s] == LineResult::kFails) TakeBack(x, y, w, h, static_cast<Side>(s));
      }
      // Take-backs of this step are already applied here and stay in force even when nothing
      // grows.
      if (grow < 0) break;
      // A side's take-back never touches the side that grows.
      switch (grow) {
        case kLeft: --x, ++w; break;
        case kRight: ++w; break;
        case kTop: --y, ++h; break;
        default: ++h; break;
      }
    }
    // Lines gained above were not marked while growing, so every way out of the loop has to come
    // through here before another region is tried.
    SetTaken(x, y, w, h, 1);
    region.x = static_cast<uint16_t>(x);
    region.y = static_cast<uint16_t>(y);
    region.width = static_cast<uint16_t>(w);
    region.height = static_cast<uint16_t>(h);
  }

  // Gives up the rectangle's outermost line on that side (never its last one).
  void TakeBack(int32_t& x, int32_t& y, int32_t& w, int32_t& h, Side side) {
    switch (side) {
      case kLeft:
        // The marks are cleared before x moves, as the call needs the old column: x 4 and width 6
        // free column 4 and leave x 5 and width 5.
        if (w > 1) SetTaken(x, y, 1, h, 0), ++x, --w;
        break;
      case kRight:
        if (w > 1) SetTaken(x + w - 1, y, 1, h, 0), --w;
        break;
      case kTop:
        if (h > 1) SetTaken(x, y, w, 1, 0), ++y, --h;
        break;
      case kBottom:
        if (h > 1) SetTaken(x, y + h - 1, w, 1, 0), --h;
        break;
    }
  }

  int32_t m_n;
  std::vector<uint8_t> m_blocked;
  // 1 where a region covers the cell, whether the cell itself is free or blocked.
  std::vector<uint8_t> m_taken;
  // One entry more than cells per line, so a span starting at cell 0 needs no special case.
  std::vector<int32_t> m_colPre;
  std::vector<int32_t> m_rowPre;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Low byte first, matching Put16 whatever the byte order of the machine; the bytes 34 12 (hex)
// give 0x1234.
uint32_t Get16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }
}  // namespace

void CRegionMap::Reset() {
  m_regions.clear();
  m_portals.clear();
  m_cells.clear();
}

bool CRegionMap::Load(const uint8_t* data, size_t size, size_t& pos, int32_t gridSize) {
  // pos is compared first because size - pos would wrap around if it were past the end. The 12
  // bytes are the three counts.
  if (pos > size || size - pos < 12 || gridSize <= 0) {
    Reset();
    return false;
  }
  const uint64_t regions = Get32(data + pos), portals = Get32(data + pos + 4), cells = Get32(data + pos + 8);
  const uint64_t bytes = regions * kRegionBytes + portals * kPortalBytes + cells * kCellBytes;
  // Checked before anything is resized, so a count larger than the data can hold never leads to an
  // allocation. On each failure the map ends up empty and pos is left where it was.
  if (bytes > size - pos - 12) {
    Reset();
    return false;
  }
  // Every element is overwritten below: sizes only, the old capacity reused.

  const uint8_t* p = data + pos + 12;
  bool ok = true;
  m_regions.resize(regions);
  for (Region& r : m_regions) {
    r.width = static_cast<uint16_t>(Get16(p));
    r.height = static_cast<uint16_t>(Get16(p + 2));
    r.x = static_cast<uint16_t>(Get16(p + 4));
    r.y = static_cast<uint16_t>(Get16(p + 6));
    r.firstPortal = Get32(p + 8);
    r.portalCount = static_cast<uint16_t>(Get16(p + 12));
    p += kRegionBytes;
    // Single & evaluates every test without branching, and bad records do not end the loop; ok is
    // looked at once, after the cells. The sum of portal numbers is widened so that a large
    // firstPortal cannot wrap back into range.
    ok &= (r.width > 0) & (r.height > 0) & (r.x + r.width <= gridSize) & (r.y + r.height <= gridSize) &
          (static_cast<uint64_t>(r.firstPortal) + r.portalCount <= portals);
  }
  m_portals.resize(portals);
  for (Portal& t : m_portals) {
    t.neighbour = static_cast<int32_t>(Get32(p));
    t.firstCell = Get32(p + 4);
    t.placement = static_cast<uint16_t>(Get16(p + 8));
    t.cellCount = static_cast<uint16_t>(Get16(p + 10));
    p += kPortalBytes;
    // The neighbour is used as an index into the regions, so a value read as negative or past
    // their count spoils the load.
    ok &= (t.neighbour >= 0) & (static_cast<uint64_t>(static_cast<uint32_t>(t.neighbour)) < regions) &
          (static_cast<uint64_t>(t.firstCell) + t.cellCount <= cells);
  }
  m_cells.resize(cells);
  // Coordinates at or past the grid size, gathered without a branch. Two cells (four 16-bit
  // values) at a time: each value plus (65536 - limit), in a 32-bit lane of its own, carries
  // into bit 16 of the lane exactly when it is at or past the limit.
  const uint32_t limit = static_cast<uint32_t>(gridSize);
  const uint64_t lanes = 0x0000FFFF0000FFFFull;
  // For a grid of 256 each lane adds 65280: 255 gives 65535 and leaves bit 16 clear, 256 gives
  // 65536 and sets it. A lane's sum stays below 2 to the 17th, so nothing spills into the next
  // lane. Above 65535 no 16-bit value can be outside and nothing is added.
  const uint64_t add = (limit > 0xFFFF ? 0 : 0x10000 - limit) * 0x0000000100000001ull;
  uint64_t carries = 0;
  Cell* out = m_cells.data();
  size_t i = 0;
  for (; i + 2 <= cells; i += 2, p += 2 * kCellBytes) {
    // The first cell's x is in the lowest 16 bits, then its y, then the second cell's x and y; the
    // mask leaves one coordinate of each cell per word.
    const uint64_t w = static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
    const uint64_t xs = w & lanes, ys = w >> 16 & lanes;
    carries |= (xs + add) | (ys + add);
    out[i].x = static_cast<uint16_t>(xs);
    out[i].y = static_cast<uint16_t>(ys);
    out[i + 1].x = static_cast<uint16_t>(xs >> 32);
    out[i + 1].y = static_cast<uint16_t>(ys >> 32);
  }
  uint32_t outside = (carries & 0x0001000000010000ull) != 0;
  // Takes the last cell when their number is odd.
  for (; i < cells; ++i, p += kCellBytes) {
    const uint32_t x = static_cast<uint32_t>(p[0] | p[1] << 8), y = static_cast<uint32_t>(p[2] | p[3] << 8);
    out[i].x = static_cast<uint16_t>(x);
    out[i].y = static_cast<uint16_t>(y);
    outside |= (x >= limit) | (y >= limit);
  }
  ok &= outside == 0;
  if (!ok) {
    Reset();
    return false;
  }
  // The grid size and pos change only once everything has passed.
  m_gridSize = gridSize;
  pos += 12 + bytes;
  return true;
}

void CRegionMap::BuildFromGrid(const AxMapLogic& logic) {
  Reset();
  const int32_t n = logic.GetGridWidth();
  if (n <= 0) return;
  m_gridSize = n;
  RegionBuilder builder(logic, m_layer, n);
  builder.Build(m_regions);

  // Which region holds each cell, to find the regions along each edge.
  std::vector<int32_t> owner(static_cast<size_t>(n) * n, -1);
  for (size_t i = 0; i < m_regions.size(); ++i) {
    const Region& r = m_regions[i];
    // Blocked cells inside a rectangle get an owner as well; -1 is left for cells in no region.
    for (int32_t x = r.x; x < r.x + r.width; ++x)
      for (int32_t y = r.y; y < r.y + r.height; ++y) owner[static_cast<size_t>(x) * n + y] = static_cast<int32_t>(i);
  }
  auto free = [&](int32_t x, int32_t y) { return !builder.Blocked(x, y); };
  std::vector<int32_t> touching;
  for (size_t a = 0; a < m_regions.size(); ++a) {
    Region& A = m_regions[a];
    touching.clear();
    auto add = [&](int32_t x, int32_t y) {
      if (x >= 0 && y >= 0 && x < n && y < n && owner[static_cast<size_t>(x) * n + y] >= 0)
        touching.push_back(owner[static_cast<size_t>(x) * n + y]);
    };
    // Only cells straight across an edge are looked at, so regions that meet just at a corner are
    // not neighbours.
    for (int32_t y = A.y; y < A.y + A.height; ++y) add(A.x - 1, y), add(A.x + A.width, y);
    for (int32_t x = A.x; x < A.x + A.width; ++x) add(x, A.y - 1), add(x, A.y + A.height);
    // A neighbour is met once for each cell along the edge; sorting and removing repeats leaves
    // one entry, so there is at most one portal to each neighbour, in order of region index.
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    // Taken before the loop adds portals, so that a region's portals form one unbroken run from
    // here.
    A.firstPortal = static_cast<uint32_t>(m_portals.size());
    A.portalCount = 0;
    for (int32_t b : touching) {
      const Region& B = m_regions[b];
      const bool vertical = A.x + A.width == B.x || B.x + B.width == A.x;
      // Near is the region with the lower coordinate across the shared edge. Choosing by position,
      // not by which one is A, makes both directions of a pair list the same cells.
      const Region& nearR = vertical ? (A.x < B.x ? A : B) : (A.y < B.y ? A : B);
      const Region& farR = &nearR == &A ? B : A;
      // Overlap of the two ranges along the shared edge.
      const int32_t lo = vertical ? std::max(A.y, B.y) : std::max(A.x, B.x);
      const int32_t hi = vertical ? std::min(A.y + A.height, B.y + B.height) - 1 : std::min(A.x + A.width, B.x + B.width) - 1;
      if (lo > hi) continue;
      // The portal's cells lie on the far region's first line. With A at x 0 and width 4 and B at
      // x 4, line is 4 and inner is 3, whether the portal leads from A to B or back.
      const int32_t line = vertical ? farR.x : farR.y;
      const int32_t inner = line - 1;
      const int32_t spanLo = vertical ? nearR.y : nearR.x;
      const int32_t spanHi = vertical ? nearR.y + nearR.height - 1 : nearR.x + nearR.width - 1;
      auto lineFree = [&](int32_t k) { return vertical ? free(line, k) : free(k, line); };
      auto innerFree = [&](int32_t k) { return vertical ? free(inner, k) : free(k, inner); };
      const uint32_t firstCell = static_cast<uint32_t>(m_cells.size());
      for (int32_t k = lo; k <= hi; ++k) {
        if (!lineFree(k)) continue;
        bool connected = innerFree(k);
        // A cell with a blocked inner neighbour still counts if its run of free line cells reaches
        // a free one. The search may leave the overlap but not the near region's extent.
        for (int32_t j = k - 1; !connected && j >= spanLo && lineFree(j); --j) connected = innerFree(j);
        for (int32_t j = k + 1; !connected && j <= spanHi && lineFree(j); ++j) connected = innerFree(j);
        if (!connected) continue;
        Cell c;
        c.x = static_cast<uint16_t>(vertical ? line : k);
        c.y = static_cast<uint16_t>(vertical ? k : line);
        m_cells.push_back(c);
      }
      const uint32_t count = static_cast<uint32_t>(m_cells.size()) - firstCell;
      // Regions can touch along blocked cells only; they then get no portal.
      if (count == 0) continue;
      const int32_t ownLo = vertical ? A.y : A.x;
      const int32_t ownHi = vertical ? A.y + A.height - 1 : A.x + A.width - 1;
      Portal portal;
      portal.neighbour = b;
      portal.firstCell = firstCell;
      // Packs the edge's direction, which ends of A's side the overlap reaches, and whether A is
      // the near region. With A on the left covering y 0-7 and B covering y 0-3, the overlap
      // starts at A's start but ends short of its end: 0 + 1 + 0 + 10 = 11.
      portal.placement = static_cast<uint16_t>((vertical ? 0 : 4) + (lo == ownLo ? 1 : 0) + (hi == ownHi ? 2 : 0) +
                                               (&nearR == &A ? 10 : 0));
      portal.cellCount = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
      m_portals.push_back(portal);
      if (A.portalCount < 0xFFFF) ++A.portalCount;
    }
  }
}

// Must keep the order and widths that Load reads: the three counts, then regions, portals and
// cells.
void CRegionMap::Write(std::vector<uint8_t>& out) const {
  Put32(out, static_cast<uint32_t>(m_regions.size()));
  Put32(out, static_cast<uint32_t>(m_portals.size()));
  Put32(out, static_cast<uint32_t>(m_cells.size()));
  for (const Region& r : m_regions) {
    Put16(out, r.width);
    Put16(out, r.height);
    Put16(out, r.x);
    Put16(out, r.y);
    Put32(out, r.firstPortal);
    Put16(out, r.portalCount);
    // Fills up the region record; Load steps over these two bytes without reading them.
    Put16(out, 0);
  }
  for (const Portal& t : m_portals) {
    Put32(out, static_cast<uint32_t>(t.neighbour));
    Put32(out, t.firstCell);
    Put16(out, t.placement);
    Put16(out, t.cellCount);
  }
  for (const Cell& c : m_cells) {
    Put16(out, c.x);
    Put16(out, c.y);
  }
}

// Scans the regions in order and returns the first rectangle around the cell. Being inside one
// does not mean the cell is passable, as rectangles can hold blocked cells.
int32_t CRegionMap::FindRegion(int32_t x, int32_t y) const {
  for (size_t i = 0; i < m_regions.size(); ++i) {
    const Region& r = m_regions[i];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CRegionMap::GetNeighbour(int32_t region, int32_t i) const {
  if (region < 0 || static_cast<size_t>(region) >= m_regions.size()) return -1;
  const Region& r = m_regions[region];
  if (i < 0 || i >= r.portalCount) return -1;
  // Added in 64 bits so that a large firstPortal cannot wrap to a valid index.
  const uint64_t index = static_cast<uint64_t>(r.firstPortal) + i;
  return index < m_portals.size() ? m_portals[index].neighbour : -1;
}

int32_t CRegionMap::CentreX(int32_t region) const {
  if (region < 0 || static_cast<size_t>(region) >= m_regions.size()) return -1;
  // Halves round down: x 4 gives 6 for a width of 4 or 5. The centre can fall on a blocked cell.
  return m_regions[region].x + m_regions[region].width / 2;
}

int32_t CRegionMap::CentreY(int32_t region) const {
  if (region < 0 || static_cast<size_t>(region) >= m_regions.size()) return -1;
  return m_regions[region].y + m_regions[region].height / 2;
}
