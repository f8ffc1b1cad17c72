#include "ui/framework/GeSizableLocator.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeSizableLocator::ms_kClass = {"GeSizableLocator", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeSizableLocator)

GeSizableLocator::GeSizableLocator(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeSizableLocatorPropertySet::Instance();
}

void GeSizableLocator::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  if (m_fMinWidth > m_fMaxWidth || m_fMaxWidth <= 0.0f) m_bLeftLocator = m_bRightLocator = false;
  if (m_fMinHeight > m_fMaxHeight || m_fMaxHeight <= 0.0f) m_bTopLocator = m_bBottomLocator = false;
}

void GeSizableLocator::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  if (!IsEnabled(false) || !HasFlag(GeWindowFlag::Pressed)) return;
  const GePoint at = GetScreenPosition();
  m_kGrabOffset = GePoint{args.kMousePosition.x - at.x, args.kMousePosition.y - at.y};
}

void GeSizableLocator::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self)) return;
  GeWindow* parent = GetParent();
  if (!parent || !IsEnabled(false) || !HasFlag(GeWindowFlag::Pressed)) return;
  GeRect r = parent->GetRect();
  const GePoint at = GetScreenPosition();
  GePoint d{args.kMousePosition.x - at.x - m_kGrabOffset.x, args.kMousePosition.y - at.y - m_kGrabOffset.y};
  if (m_bRightLocator) {
    const float w = r.w + d.x;
    r.w = m_fMinWidth > w ? m_fMinWidth : w > m_fMaxWidth ? m_fMaxWidth : w;
  } else if (m_bLeftLocator) {
    const float w = r.w - d.x;
    if (m_fMinWidth > w) {
      d.x = r.w - m_fMinWidth;
    } else if (w > m_fMaxWidth) {
      d.x = r.w - m_fMaxWidth;
    }
    r.w -= d.x;
    r.x += d.x;
  }
  if (m_bBottomLocator) {
    const float h = r.h + d.y;
    r.h = m_fMinHeight > h ? m_fMinHeight : h > m_fMaxHeight ? m_fMaxHeight : h;
  } else if (m_bTopLocator) {
    const float h = r.h - d.y;
    if (m_fMinHeight > h) {
      d.y = r.h - m_fMinHeight;
    } else if (h > m_fMaxHeight) {
      d.y = r.h - m_fMaxHeight;
    }
    r.h -= d.y;
    r.y += d.y;
  }
  parent->SetRect(r);
}

void GeSizableLocator::SetTopLocatorMax() {
  GeWindow* parent = GetParent();
  if (!parent || !m_bTopLocator) return;
  const GeRect s = parent->GetRect();
  m_kSavedParentRect = s;
  parent->SetRect(GeRect{s.x, s.y - (m_fMaxHeight - s.h), s.w, m_fMaxHeight});
}

void GeSizableLocator::RestoreSize() {
  GeWindow* parent = GetParent();
  if (!parent || parent->GetRect() == m_kSavedParentRect) return;
  const GeRect s = m_kSavedParentRect;
  const GeWindowRef ref = parent->GetRef();
  parent->SetPosition(GePoint{s.x, s.y});
  if (GeWindow::IsStillRegistered(parent, ref)) parent->SetSize(GeSize{s.w, s.h});
}

GeSizableLocatorPropertySet* GeSizableLocatorPropertySet::Instance() {
  static GeSizableLocatorPropertySet set;
  return &set;
}

GeSizableLocatorPropertySet::GeSizableLocatorPropertySet() {
  using W = GeSizableLocator;
#define GE_LOCATOR_FLAG(name, field) \
  Add(GeMakeWidgetProperty<W>(       \
      name, [](W* w, const char* t) { w->field = TextToBool(t); }, [](W* w) { return BoolToText(w->field); }))
#define GE_LOCATOR_FLOAT(name, field)                                                 \
  Add(GeMakeWidgetProperty<W>(                                                        \
      name, [](W* w, const char* t) { w->field = GeParseFiniteFloat(t); }, \
      [](W* w) { return FloatToText(w->field); }))
  GE_LOCATOR_FLAG("TopLocator", m_bTopLocator);
  GE_LOCATOR_FLAG("BottomLocator", m_bBottomLocator);
  GE_LOCATOR_FLAG("LeftLocator", m_bLeftLocator);
  GE_LOCATOR_FLAG("RightLocator", m_bRightLocator);
  GE_LOCATOR_FLOAT("MinWidth", m_fMinWidth);
  GE_LOCATOR_FLOAT("MaxWidth", m_fMaxWidth);
  GE_LOCATOR_FLOAT("MinHeight", m_fMinHeight);
  GE_LOCATOR_FLOAT("MaxHeight", m_fMaxHeight);
#undef GE_LOCATOR_FLAG
#undef GE_LOCATOR_FLOAT
}
