/*
 * Turns a polyline into evenly spaced points and shows pictures at points with a pool of image
 * windows. The sampler passes its carry from segment to segment, so spacing runs on around
 * corners. The pool fills its slots in order up to m_used; HideAll sets that back to 0, and later
 * Attach calls take the same windows again.
 */
#include "GameSource/ZQGameLib/panels/MapRouteMarks.h"

#include <algorithm>
#include <cmath>

#include "engine/screen/GeImage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeStaticImage.h"

namespace {
constexpr float kCarryTolerance = 1e-4f;
}  // namespace

// Distances are counted in steps, with d the segment's length and t the place of the last sample.
// With step 8, carry 0.5 and a segment from x 0 to 18, d is 2.25, samples fall at x 4 and 12, and
// carry becomes 0.75.
void SampleMapSegment(float& carry, float step, const MapVec2& from, const MapVec2& to, std::vector<MapVec2>& out) {
  if (!(step > 0.0f)) return;
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::sqrt(dx * dx + dy * dy) / step;
  // Also stops overflowed or NaN lengths and keeps the divisions below away from zero; carry stays
  // as it was.
  if (!std::isfinite(d) || d < 0.00001f) return;
  const float ux = dx / d, uy = dy / d;
  // A carry of a whole step (the last segment ended just on a sample) puts that sample at this
  // segment's start; anything else out of [0, 1] starts afresh.
  if (!(carry >= 0.0f && carry <= 1.0f + kCarryTolerance)) carry = 0.0f;
  float t = 0.0f;
  size_t added = 0;
  if (carry > 0.0f) {
    // The next sample lies beyond this segment: carry 0.25 and d 0.5 give carry 0.75 and no point.
    if (!(d > 1.0f - carry)) {
      carry += d;
      return;
    }
    t = std::max(0.0f, 1.0f - carry);
    out.push_back(MapVec2{from.x + ux * t, from.y + uy * t});
    ++added;
  }
  for (; d - t >= 1.0f && added < kMapSegmentSampleLimit; ++added) {
    t += 1.0f;
    out.push_back(MapVec2{from.x + ux * t, from.y + uy * t});
  }
  carry = d - t;
  if (!(carry >= 0.0f && carry < 1.0f)) carry = 0.0f;  // cut at the limit: start afresh
}

// The end points are added unconditionally, so a single point comes out twice, as does an end on
// which the last sample falls.
std::vector<MapVec2> SampleMapRoute(const std::vector<MapVec2>& points, float step) {
  std::vector<MapVec2> out;
  if (points.empty()) return out;
  out.push_back(points.front());
  float carry = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) SampleMapSegment(carry, step, points[i - 1], points[i], out);
  out.push_back(points.back());
  return out;
}

GeWindow* MapMarkPool::GetMark(size_t i) const {
  return i < m_marks.size() && m_marks[i].window.handle ? GeWindow::Resolve(m_marks[i].window) : nullptr;
}

// m_used grows only on success, so a failed call leaves the same slot next in line. The parent is
// used only for a newly made window; a reused one stays where it was first added.
bool MapMarkPool::Attach(GeWindow* parent, const GePoint& at, const std::string& picture) {
  if (m_used >= kMaxMarks || !parent) return false;
  GeStaticImage* mark = nullptr;
  // A window that is gone or of another class gives null here, and a new one then takes over the
  // slot.
  if (m_used < m_marks.size()) mark = dynamic_cast<GeStaticImage*>(GetMark(m_used));
  if (!mark) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    GeWindow* made = ui ? ui->CreateAndRegisterWindow("GeStaticImage", "__noname__", "") : nullptr;
    mark = dynamic_cast<GeStaticImage*>(made);
    if (!mark) {
      if (made) ui->DestroyWindow(made);
      return false;
    }
    mark->SetFlag(GeWindowFlag::AlignPixel, true);
    mark->SetOrder(kMarkOrder);
    mark->SetEnable(false);
    mark->SetMsgHandle(false);
    parent->AddChild(mark);
    if (m_used < m_marks.size()) m_marks[m_used] = Mark{mark->GetRef(), std::string()};
    else m_marks.push_back(Mark{mark->GetRef(), std::string()});
  }
  Mark& slot = m_marks[m_used];
  // The property is set only on a change; a new slot starts with an empty name, so an empty
  // picture sets nothing.
  if (slot.picture != picture) {
    mark->SetProperty("Image", picture.c_str());
    slot.picture = picture;
  }
  const GeCountedPtr<GeImage> image = mark->GetImageObject();
  const GeSize size = image ? image->GetSize() : GeSize{5.0f, 5.0f};
  mark->SetSize(size);
  // Position is the top left corner: a 16 x 16 picture for (100, 50) goes to (92, 42).
  mark->SetPosition(GePoint{at.x - size.w / 2.0f, at.y - size.h / 2.0f});
  mark->SetVisible(true);
  ++m_used;
  return true;
}

// Walks the whole pool, not just the used part; windows and picture names stay for reuse.
void MapMarkPool::HideAll() {
  for (size_t i = 0; i < m_marks.size(); ++i)
    if (GeWindow* w = GetMark(i)) w->SetVisible(false);
  m_used = 0;
}
