#include "ui/framework/GeBoxContainer.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeBoxContainer::ms_kClass = {"GeBoxContainer", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeBoxContainer)

GeBoxContainer::GeBoxContainer(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeBoxContainerPropertySet::Instance();
}

void GeBoxContainer::SetPosition(const GePoint& position) {
  if (!IsLoaded()) GeWindow::SetPosition(position);
}

void GeBoxContainer::SetSize(const GeSize& size) {
  if (!IsLoaded()) {
    GeWindow::SetSize(size);
    return;
  }
  if (!m_bCustomized || (size.w == m_fWidth && size.h == m_fHeight)) return;
  const GeWindowRef self = GetRef();
  GeWindow::SetSize(size);
  if (IsStillRegistered(this, self)) m_kChangeEvent.Raise(this);
}

void GeBoxContainer::SetVisible(bool visible) {
  if (visible == m_bVisible) return;
  const GeWindowRef self = GetRef();
  GeWindow::SetVisible(visible);
  if (IsStillRegistered(this, self) && IsLoaded()) m_kChangeEvent.Raise(this);
}

void GeBoxContainer::SetMargin(float GeBoxContainer::*margin, float value) {
  this->*margin = value;
  if (IsLoaded()) m_kChangeEvent.Raise(this);
}

GeBoxContainerPropertySet* GeBoxContainerPropertySet::Instance() {
  static GeBoxContainerPropertySet set;
  return &set;
}

GeBoxContainerPropertySet::GeBoxContainerPropertySet() {
  using W = GeBoxContainer;
#define GE_BOX_MARGIN(name, field)                                                            \
  Add(GeMakeWidgetProperty<W>(                                                                \
      name, [](W* w, const char* t) { w->SetMargin(&W::field, GeParseFiniteFloat(t)); }, \
      [](W* w) { return FloatToText(w->field); }))
  GE_BOX_MARGIN("MarginLeft", m_fMarginLeft);
  GE_BOX_MARGIN("MarginTop", m_fMarginTop);
  GE_BOX_MARGIN("MarginRight", m_fMarginRight);
  GE_BOX_MARGIN("MarginBottom", m_fMarginBottom);
#undef GE_BOX_MARGIN
  Add(GeMakeWidgetProperty<W>(
      "Customized", [](W* w, const char* t) { w->m_bCustomized = TextToBool(t); },
      [](W* w) { return BoolToText(w->m_bCustomized); }));
}
