// What the map panels share on their pictures besides the picture geometry: the sampling of a
// route into points a fixed number of picture pixels apart (the carry runs on from one segment
// to the next), and a pool of small picture marks placed at picture points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "ui/framework/GeWindow.h"

// Samples every step pixels from `from` towards `to`, appended to out. carry is the fraction of
// a step walked since the last sample (0 <= carry < 1 between calls); a segment shorter than what
// is left of the step only adds to it. A segment adds at most 10000 samples; one of zero length
// adds none.
void SampleMapSegment(float& carry, float step, const MapVec2& from, const MapVec2& to, std::vector<MapVec2>& out);
inline constexpr size_t kMapSegmentSampleLimit = 10000;
inline constexpr float kMapRouteStep = 8.0f;

// The first point, the samples along every segment with one carry, then the last point; empty
// for no point.
std::vector<MapVec2> SampleMapRoute(const std::vector<MapVec2>& points, float step = kMapRouteStep);

// Marks on a picture window: pooled "__noname__" images (pixel-aligned, order 1240, disabled),
// reused in order and hidden rather than destroyed; at most 2000 in use.
class MapMarkPool {
public:
  static constexpr size_t kMaxMarks = 2000;
  static constexpr int32_t kMarkOrder = 1240;

  // The next mark shows the picture centred on the point (5 x 5 without a picture); false when
  // 2000 are in use or no window can be made.
  bool Attach(GeWindow* parent, const GePoint& at, const std::string& picture);
  // Every mark hidden; none in use.
  void HideAll();
  // The windows went with their layout.
  void Forget() {
    m_marks.clear();
    m_used = 0;
  }
  size_t GetUsed() const { return m_used; }
  size_t GetPooled() const { return m_marks.size(); }
  // The mark's window, null past the pool or when it is gone.
  GeWindow* GetMark(size_t i) const;

private:
  struct Mark {
    GeWindowRef window;
    std::string picture;
  };
  std::vector<Mark> m_marks;
  size_t m_used = 0;
};
