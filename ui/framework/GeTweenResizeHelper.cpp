/*
 * Turns two item counts into two screen rects of one panel and hands them to a translate tween.
 * Windows are looked up by handle at each use, and ResizeForCounts changes nothing unless the
 * tween, the extra window and the target all resolve. The start rect comes from fromCount, not
 * from the panel's present height.
 */
#include "ui/framework/GeTweenResizeHelper.h"

#include <algorithm>
#include <climits>

#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"

namespace {

GeWindow* Resolve(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module && handle ? module->GetWindow(handle) : nullptr;
}

}  // namespace

void GeTweenResizeHelper::Clear() { *this = GeTweenResizeHelper(); }

void GeTweenResizeHelper::Init(GeUITranslateTween* tween, GeWindow* extra, int32_t itemsPerRow, int32_t rowHeight) {
  m_uiTween = tween ? tween->GetHandle() : 0;
  m_uiExtra = extra ? extra->GetHandle() : 0;
  GeWindow* target = tween ? tween->GetParent() : nullptr;
  m_uiTarget = target ? target->GetHandle() : 0;
  m_iItemsPerRow = itemsPerRow;
  m_iRowHeight = rowHeight;
}

GeUITranslateTween* GeTweenResizeHelper::GetTween() const {
  GeWindow* w = Resolve(m_uiTween);
  return GeWindowIsOfType(&GeUITranslateTween::ms_kClass, w) ? static_cast<GeUITranslateTween*>(w) : nullptr;
}

GeWindow* GeTweenResizeHelper::GetExtraWindow() const { return Resolve(m_uiExtra); }

GeWindow* GeTweenResizeHelper::GetTarget() const { return Resolve(m_uiTarget); }

int32_t GeTweenResizeHelper::GetHeightForCount(int32_t minRows, int32_t count) {
  int64_t rows = 0;
  // Besides a zero divisor, INT32_MIN / -1 is kept out because its result does not fit int32_t;
  // both cases leave rows at 0.
  if (m_iItemsPerRow != 0 && !(m_iItemsPerRow == -1 && count == INT32_MIN)) {
    rows = count / m_iItemsPerRow;
    // Rounds up: 7 items at 3 per row give 2 + 1 = 3 rows, 6 items give 2.
    if (count % m_iItemsPerRow > 0) ++rows;
  }
  if (minRows > 0 && rows <= minRows) rows = minRows;
  int64_t height = rows * int64_t(m_iRowHeight);
  if (GeWindow* extra = GetExtraWindow()) height += SaturateToInt32(extra->GetSize().h);
  return int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

bool GeTweenResizeHelper::ResizeForCounts(int32_t fromCount, int32_t toCount, int32_t minRows) {
  GeUITranslateTween* tween = GetTween();
  GeWindow* target = GetTarget();
  if (!tween || !GetExtraWindow() || !target) return false;
  const GeRect s = target->GetScreenRect();
  auto rectFor = [&](int32_t count) {
    const float h = float(GetHeightForCount(minRows, count));
    // The bottom edge s.y + s.h stays put: y 100 and height 200 with a new height of 260 give y
    // 40, and the bottom is 300 both times.
    return GeRect{s.x, s.y + s.h - h, s.w, h};
  };
  GeRect start = rectFor(fromCount);
  GeRect end = rectFor(toCount);
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) {
    const GeRect area = screen->GetScreenRect();
    for (GeRect* r : {&start, &end}) {
      // A rect past the top or bottom is centred instead, so its bottom edge moves: height 500 in
      // an area of 600 gets y 50 plus area.y.
      if (r->y < 0.0f || r->y + r->h > area.h) r->y = (area.h - r->h) * 0.5f + area.y;
    }
  }
  // Compared after the centring, so the test uses the rect the tween would really end at.
  if (s == end) return false;
  if (GeWindowIsOfType(&GeForm::ms_kClass, target)) static_cast<GeForm*>(target)->SetUseCanvas(false);
  tween->SetRectInit(start);
  tween->SetRectTerminal(end);
  tween->Rewind(true);
  return true;
}
