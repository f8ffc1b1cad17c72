#include "ui/framework/GeBuiltInScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/util/GeSaturate.h"
#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWindow.h"

namespace {

int32_t ClampTo(int64_t value, int32_t maximum) {
  if (value > maximum) value = maximum;
  if (value < 0) value = 0;
  return int32_t(value);
}

}  // namespace

GeWindow* GeBuiltInScroll::GetBar() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* bar = module && m_uiBar && m_pkOwner ? module->GetWindow(m_uiBar) : nullptr;
  // A released bar's handle may have gone to another window, even another bar: ours reports to
  // the owner.
  if (!bar || bar->GetMessageTarget() != m_pkOwner->GetHandle()) return nullptr;
  return dynamic_cast<GeScrollBarAccess*>(bar) ? bar : nullptr;
}

GeScrollBarAccess* GeBuiltInScroll::BarAccess() const { return dynamic_cast<GeScrollBarAccess*>(GetBar()); }

void GeBuiltInScroll::Create() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  if (m_bOwned) {
    if (GeWindow* old = GetBar()) module->DestroyWindow(old);
    m_uiBar = 0;
    m_bOwned = false;
  }
  if (!m_pkOwner || !m_pkOwner->GetParent()) return;
  GeWindow* bar = nullptr;
  const std::string named = m_pkOwner->GetUserPropertyValue("Scrollbar");
  if (!named.empty()) {
    GeWindow* found = module->FindWindow(named.c_str(), "");
    // A bar inside the owner would go with the owner's content: the owner makes its own.
    bool inside = false;
    for (GeWindow* w = found ? found->GetParent() : nullptr; w && !inside; w = w->GetParent()) inside = w == m_pkOwner;
    if (!inside && found != m_pkOwner && dynamic_cast<GeScrollBarAccess*>(found)) bar = found;
  }
  if (bar) {
    m_uiBar = bar->GetHandle();
    m_bOwned = false;
  } else {
    bar = module->CreateAndRegisterWindow("GeUIScrollBar", "__BuildInScroll__", "");
    if (!bar) return;
    if (!dynamic_cast<GeScrollBarAccess*>(bar)) {
      module->DestroyWindow(bar);
      return;
    }
    m_pkOwner->GetParent()->AddChild(bar);
    m_uiBar = bar->GetHandle();
    m_bOwned = true;
  }
  bar->SetMessageTarget(m_pkOwner->GetHandle());
  if (m_bOwned) PlaceScrollBar();
  if (auto* notify = dynamic_cast<IScrollbarNotify*>(m_pkOwner)) m_pkNotify = notify;
  bar->OnLoaded();
}

void GeBuiltInScroll::PlaceScrollBar() {
  GeWindow* bar = GetBar();
  if (!bar || !m_bOwned || !m_pkOwner) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const float w = GetUIScrollbarDefaultWidth() * (module ? module->GetScreenScale() : 1.0f);
  const GeRect o = m_pkOwner->GetRect();
  bar->SetRect(GeRect{o.x + o.w - w, o.y, w, o.h});
}

void GeBuiltInScroll::UpdateScrollBar() {
  GeScrollBarAccess* bar = BarAccess();
  if (!bar) return;
  const int32_t page = std::clamp(m_iPageCount, 1, 9999);
  const float height = m_pkOwner ? m_pkOwner->GetSize().h : 0.0f;
  float range = 1.0f;
  if (height > 0.0f && m_iMaximum > 0) {
    const float perPage = float(m_iMaximum) / float(page);
    const float perPixel = float(m_iMaximum) / height;
    const float product = perPage * perPixel;
    const float plusOne = product + 1.0f;
    range = plusOne + 0.05f;
  }
  bar->SetScrollRange(range);
  // The first call may have run a script that took the bar away.
  if ((bar = BarAccess()) != nullptr)
    bar->SetPosition(m_iMaximum > 0 ? float(m_iPosition) / float(m_iMaximum) : 0.0f);
  Notify();
}

bool GeBuiltInScroll::SetPosition(int32_t position) {
  // Compared once clamped: a notch past either end changes nothing and tells nobody.
  const int32_t clamped = ClampTo(position, m_iMaximum);
  if (clamped == m_iPosition) return false;
  m_iPosition = clamped;
  UpdateScrollBar();
  return true;
}

void GeBuiltInScroll::ClampPosition(int32_t position) { m_iPosition = ClampTo(position, m_iMaximum); }

bool GeBuiltInScroll::ScrollByWheel(float delta) {
  if (m_iMaximum <= 0) return false;
  const int64_t next = delta > 0.0f ? int64_t(m_iPosition) - m_iLineStep : int64_t(m_iPosition) + m_iLineStep;
  return SetPosition(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

bool GeBuiltInScroll::OnScrollMessage(const GeUIMSG& msg) {
  if (msg.Msg != 1403 || m_iMaximum <= 0) return false;
  int64_t p = SaturateToInt32(double(msg.MsgData) / 1000.0 * double(m_iMaximum));
  if (m_iMaximum == 1 && msg.MsgData > 500) p = 1;
  if (p == m_iPosition) return true;
  m_iPosition = ClampTo(p, m_iMaximum);
  Notify();
  return true;
}

void GeBuiltInScroll::Notify() {
  if (m_pkNotify) m_pkNotify->OnScrollChanged();
}
