#include "ui/widgets/GeSizableLocator.h"

#include "engine/util/GeValueText.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GeSizableLocator::ms_kClass = {"GeSizableLocator", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeSizableLocator)

GeSizableLocator::GeSizableLocator(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeSizableLocatorPropertySet::Instance();
}

void GeSizableLocator::ExpandParentToMaxHeight() {
  GeWindow* parent = GetParent();
  if (!parent) return;
  const GeRect r = parent->GetRect();
  m_kRemembered = r;
  parent->SetRect(GeRect{r.x, r.y - (m_fMaxHeight - r.h), r.w, m_fMaxHeight});
}

void GeSizableLocator::RestoreParentRect() {
  GeWindow* parent = GetParent();
  if (!parent) return;
  const GePoint at = parent->GetPosition();
  if (at.x == m_kRemembered.x && at.y == m_kRemembered.y) return;
  const GeWindowRef ref = parent->GetRef();
  parent->SetPosition(GePoint{m_kRemembered.x, m_kRemembered.y});
  if (GeWindow::IsStillRegistered(parent, ref)) parent->SetSize(GeSize{m_kRemembered.w, m_kRemembered.h});
}

GeSizableLocatorPropertySet* GeSizableLocatorPropertySet::Instance() {
  static GeSizableLocatorPropertySet set;
  return &set;
}

GeSizableLocatorPropertySet::GeSizableLocatorPropertySet() {
  using W = GeSizableLocator;
  Add(GeMakeWidgetProperty<W>(
      "TopLocator", [](W* w, const char* t) { w->SetTopLocator(TextToBool(t)); },
      [](W* w) { return BoolToText(w->IsTopLocator()); }));
  Add(GeMakeWidgetProperty<W>(
      "MaxHeight", [](W* w, const char* t) { w->SetMaxHeight(GeParseFiniteFloat(t)); },
      [](W* w) { return FloatToText(w->GetMaxHeight()); }));
}
