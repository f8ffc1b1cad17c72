/*
 * Flies cloned windows by making each a child of the control and keeping its motion data in a map
 * under the clone's handle. Update advances the clocks, places each clone on its vertical leg or
 * its quadratic curve, and destroys those that have arrived. Handlers run along the way may
 * release windows or the control itself, so clones are looked up again by handle and the control's
 * own registration is checked after such calls.
 */
#include "ui/framework/ScreenAnimationCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass ScreenAnimationCtrl::ms_kClass = {"ScreenAnimationCtrl", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(ScreenAnimationCtrl)

namespace {

float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

ScreenAnimationCtrl::ScreenAnimationCtrl(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::RootUpdated;
}

ScreenAnimationCtrl::~ScreenAnimationCtrl() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  // Moved out first, so that code reached from the removals below finds no flights left in the
  // member map.
  const std::map<uint32_t, Flight> flights = std::move(m_kFlights);
  m_kFlights.clear();
  if (!module) return;
  for (const auto& [handle, flight] : flights) {
    // Only copies still registered and still ours: the others went with this control's children.
    GeWindow* copy = module->GetWindow(handle);
    if (!copy || copy->GetParent() != this) continue;
    RemoveChild(copy);
    module->DestroyWindow(copy);
  }
}

GeWindow* ScreenAnimationCtrl::CreateScreenAnimation(int32_t windowHandle, GePoint start, GePoint end, float a,
                                                     float b, float c) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* source = module ? module->GetWindow(uint32_t(windowHandle)) : nullptr;
  if (!source) return nullptr;
  GeWindow* copy = GeWindow::CloneTree(source, nullptr);
  if (!copy) return nullptr;
  start = GePoint{FiniteOrZero(start.x), FiniteOrZero(start.y)};
  end = GePoint{FiniteOrZero(end.x), FiniteOrZero(end.y)};
  Flight f;
  f.a = FiniteOrZero(a);
  f.b = FiniteOrZero(b);
  f.c = FiniteOrZero(c);
  f.startX = start.x;
  f.startY = start.y;
  f.curveStartX = start.x;
  // The curve begins where the straight leg ends: start y 100 with c = -50 and a = 2 gives 0.
  f.curveStartY = start.y + f.a * f.c;
  f.endX = end.x;
  f.endY = end.y;
  const float span = f.b - f.a;
  const float square = span * span;
  if (span > 0.0f && square > 0.0f) {
    // The offset grows with the square of the time on the curve. From x 0 to 90 with a = 1 and b =
    // 4, square is 9 and the factor 10, so at 3 seconds x is 40.
    f.curveFactorX = (end.x - f.curveStartX) / square;
    f.curveFactorY = (end.y - f.curveStartY) / square;
  }
  // A curve too short to square, or too steep to hold, lands on the end point like b <= a.
  if (!(square > 0.0f) || !std::isfinite(f.curveFactorX) || !std::isfinite(f.curveFactorY)) {
    f.b = f.a;
    f.curveFactorX = 0.0f;
    f.curveFactorY = 0.0f;
  }
  // Read before AddChild, after which the copy may no longer exist; the check below only compares
  // the pointer.
  const uint32_t handle = copy->GetHandle();
  copy->SetVisible(true);
  copy->SetPosition(start);
  AddChild(copy);
  if (module->GetWindow(handle) != copy) return nullptr;  // a handler took it away
  m_kFlights[handle] = f;
  return copy;
}

void ScreenAnimationCtrl::Update(float seconds) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  if (!std::isfinite(seconds)) seconds = 0.0f;
  const GeWindowRef self = GetRef();
  // The handles are read first (handlers may add or end flights); the vector is kept between
  // frames, and the finished ones are gathered at its front.
  std::vector<uint32_t> handles = std::move(m_kUpdateHandles);
  handles.clear();
  for (const auto& [handle, flight] : m_kFlights) handles.push_back(handle);
  size_t finished = 0;
  for (size_t i = 0; i < handles.size(); ++i) {
    const uint32_t handle = handles[i];
    auto it = m_kFlights.find(handle);
    if (it == m_kFlights.end()) continue;
    GeWindow* copy = module->GetWindow(handle);
    if (!copy || copy->GetParent() != this) {
      m_kFlights.erase(it);  // released elsewhere
      continue;
    }
    Flight& f = it->second;
    f.elapsed += seconds;
    GePoint p;
    if (f.elapsed < f.a) {
      p = GePoint{f.startX, f.startY + f.c * f.elapsed};
    } else if (f.b <= f.a) {
      p = GePoint{f.endX, f.endY};
    } else {
      const float d = f.elapsed - f.a;
      const float u = d * d;
      p = GePoint{f.curveStartX + f.curveFactorX * u, f.curveStartY + f.curveFactorY * u};
    }
    // b may still be below a here, so the larger one ends the flight. Worked out before
    // SetPosition, because f refers into the map and a handler may erase that entry.
    const bool done = f.elapsed >= std::max(f.a, f.b);
    copy->SetPosition(p);
    if (!IsStillRegistered(this, self)) return;
    // finished never passes i, so this overwrites only handles already read.
    if (done) handles[finished++] = handle;
  }
  for (size_t i = 0; i < finished; ++i) {
    const uint32_t handle = handles[i];
    m_kFlights.erase(handle);
    GeWindow* copy = module->GetWindow(handle);
    if (!copy || copy->GetParent() != this) continue;
    RemoveChild(copy);
    module->DestroyWindow(copy);
    if (!IsStillRegistered(this, self)) return;
  }
  m_kUpdateHandles = std::move(handles);
}
