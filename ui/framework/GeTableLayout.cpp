#include "ui/framework/GeTableLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeTableLayout::ms_kClass = {"GeTableLayout", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeTableLayout)

GeTableLayout::GeTableLayout(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeTableLayoutPropertySet::Instance();
}

void GeTableLayout::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  m_fArrangedWidth = m_fWidth;
  m_fArrangedHeight = m_fHeight;
  Arrange();
}

void GeTableLayout::OnSizeChanged(GeSizeArgs& args) {
  const GeSize seen = GetSize();
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || !(std::fabs(seen.w - m_fArrangedWidth) > 1.0f)) return;
  m_fArrangedWidth = seen.w;
  m_fArrangedHeight = seen.h;
  Arrange();
}

void GeTableLayout::Arrange() {
  const float W = m_fWidth;
  const GeWindowRef self = GetRef();
  struct Child {
    GeWindow* window;
    GeWindowRef ref;
    bool visible;
  };
  std::vector<Child> children;
  children.reserve(m_kChildren.size());
  int n = 0;
  float cw = 0.0f, ch = 0.0f;
  for (GeWindow* c : m_kChildren) {
    const bool visible = c->IsVisible(false);
    children.push_back(Child{c, c->GetRef(), visible});
    if (!visible) continue;
    ++n;
    cw = std::max(cw, c->GetSize().w);
    ch = std::max(ch, c->GetSize().h);
  }
  if (n == 0) {
    SetSize(GeSize{W, 0.0f});
    return;
  }
  cw += m_fWidthPadding;
  ch += m_fHeightPadding;
  if (cw > W) cw = W;
  // A cell without width holds no child: one empty row.
  if (!(cw > 0.0f)) {
    m_iColumns = 0;
    m_iRows = 1;
    SetSize(GeSize{W, ch});
    return;
  }
  m_iColumns = std::max(SaturateToInt32(W / cw), 1);
  m_iRows = n / m_iColumns + (int64_t(m_iColumns) * (n / m_iColumns) < n ? 1 : 0);
  const float ox = m_iRows == 1 ? (W - cw * float(n)) * 0.5f : (W - cw * float(m_iColumns)) * 0.5f;
  const size_t count = children.size();
  for (int32_t r = 0; r < m_iRows; ++r) {
    for (int32_t c = 0; c < m_iColumns; ++c) {
      const size_t i = size_t(int64_t(m_iColumns) * r + c);
      if (i >= count) break;
      const Child& child = children[i];
      if (!child.visible) continue;
      GeWindow* w = child.ref.handle ? Resolve(child.ref) : child.window;
      if (w != child.window || w->GetParent() != this) continue;
      w->SetPosition(GePoint{float(c) * cw + ox, float(r) * ch});
      if (!IsStillRegistered(this, self)) return;
      if (IsStillRegistered(w, child.ref)) w->RecalcLayout();
    }
  }
  SetSize(GeSize{W, float(m_iRows) * ch});
}

void GeTableLayout::DetachChildren(GeWindow* window) {
  if (!window) return;
  const std::vector<GeWindow*> children = window->Children();
  for (GeWindow* c : children) {
    window->RemoveFromDrawList(c);
    c->SetParent(nullptr);
  }
  while (window->GetChildCount() > 0) window->RemoveChild(window->GetChild(window->GetChildCount() - 1));
}

GeTableLayoutPropertySet* GeTableLayoutPropertySet::Instance() {
  static GeTableLayoutPropertySet set;
  return &set;
}

GeTableLayoutPropertySet::GeTableLayoutPropertySet() {
  using W = GeTableLayout;
  Add(GeMakeWidgetProperty<W>(
      "WidthPadding", [](W* w, const char* t) { w->m_fWidthPadding = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->m_fWidthPadding); }));
  Add(GeMakeWidgetProperty<W>(
      "HeightPadding", [](W* w, const char* t) { w->m_fHeightPadding = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->m_fHeightPadding); }));
}
