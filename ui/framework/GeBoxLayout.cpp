#include "ui/framework/GeBoxLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/util/GeValueText.h"
#include "ui/framework/GeBoxContainer.h"
#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GuiAutoScrollable::ms_kClass = {"GuiAutoScrollable", &GeWindow::ms_kClass};
const GeWindowClass GeBoxLayout::ms_kClass = {"GeBoxLayout", &GuiAutoScrollable::ms_kClass};
const GeWindowClass GeHBoxLayout::ms_kClass = {"GeHBoxLayout", &GeBoxLayout::ms_kClass};
const GeWindowClass GeVBoxLayout::ms_kClass = {"GeVBoxLayout", &GeBoxLayout::ms_kClass};
const GeWindowClass GeTheatreLayout::ms_kClass = {"GeTheatreLayout", &GeBoxLayout::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeHBoxLayout)
GE_DEFINE_WINDOW_FACTORY(GeVBoxLayout)
GE_DEFINE_WINDOW_FACTORY(GeTheatreLayout)

// ---- scrolling

GuiAutoScrollable::GuiAutoScrollable(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
}

GeWindow* GuiAutoScrollable::GetScrollBar() const { return m_kScrollBar.handle ? Resolve(m_kScrollBar) : nullptr; }

GeScrollBarAccess* GuiAutoScrollable::ScrollBarAccess() const {
  return dynamic_cast<GeScrollBarAccess*>(GetScrollBar());
}

void GuiAutoScrollable::TellScrollBar(bool range) {
  if (range) {
    GeScrollBarAccess* bar = ScrollBarAccess();
    if (!bar) return;
    // A layout without height has no page to measure the content by: nothing to show.
    bar->SetScrollRange(m_fHeight > 0.0f ? m_fScrollRange / m_fHeight + 1.0f : 1.0f);
  }
  // The range call may have run a script that took the bar away.
  if (GeScrollBarAccess* bar = ScrollBarAccess())
    bar->SetPosition(m_fScrollRange != 0.0f ? m_fScrollPosition / m_fScrollRange : 0.0f);
}

void GuiAutoScrollable::SetScrollRange(float range) {
  if (range == m_fScrollRange) return;
  m_fScrollRange = range < 0.0f || std::isnan(range) ? 0.0f : range;
  if (m_fScrollPosition > m_fScrollRange) m_fScrollPosition = m_fScrollRange;
  TellScrollBar(true);
}

void GuiAutoScrollable::SetScrollPosition(float position) {
  if (position == m_fScrollPosition) return;
  m_fScrollPosition = position < 0.0f || std::isnan(position) ? 0.0f : position > m_fScrollRange ? m_fScrollRange : position;
  TellScrollBar(false);
}

void GuiAutoScrollable::OnMouseWheel(GeMouseArgs& args) {
  args.handled = true;
  if (!(m_fScrollRange > 0.0f)) return;
  const float step = args.fWheelChange > 0.0f ? -float(m_iWheelStep) : float(m_iWheelStep);
  const GeWindowRef self = GetRef();
  SetScrollPosition(std::trunc(m_fScrollPosition + step));
  if (IsStillRegistered(this, self)) OnScrollChanged();
}

bool GuiAutoScrollable::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != 1403) return GeWindow::OnCommand(msg);
  m_fScrollPosition = m_fScrollRange * float(uint32_t(msg.MsgData)) / 1000.0f;
  OnScrollChanged();
  return true;
}

void GuiAutoScrollable::CreateScrollBar() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  if (GeWindow* old = GetScrollBar()) module->DestroyWindow(old);
  m_kScrollBar = GeWindowRef{};
  if (!m_pkParent) return;
  GeWindow* bar = nullptr;
  if (!m_kScrollBarName.empty()) {
    GeWindow* found = module->FindWindow(m_kScrollBarName.c_str(), "");
    if (dynamic_cast<GeScrollBarAccess*>(found)) bar = found;
  }
  const GeWindowRef self = GetRef();
  if (!bar) {
    bar = module->CreateAndRegisterWindow("GeUIScrollBar", "__BuildInScroll__", "");
    if (!bar) return;
    if (!dynamic_cast<GeScrollBarAccess*>(bar)) {
      module->DestroyWindow(bar);
      return;
    }
    m_pkParent->AddChild(bar);
    const float b = GetUIScrollbarDefaultWidth();
    const GeWindowRef barRef = bar->GetRef();
    bar->SetRect(GeRect{m_fX + m_fWidth - b, m_fY, b, m_fHeight});
    if (!IsStillRegistered(bar, barRef) || !IsStillRegistered(this, self)) return;
    bar->SetFlag(GeWindowFlag::AnchorAtTop | GeWindowFlag::AnchorAtRight | GeWindowFlag::AnchorAtBottom, true);
    bar->SetFlag(GeWindowFlag::AnchorAtLeft, false);
    bar->OnLoaded();
    if (!IsStillRegistered(bar, barRef) || !IsStillRegistered(this, self)) return;
  }
  m_kScrollBar = bar->GetRef();
  bar->SetMessageTarget(m_uiHandle);
  if (GeScrollBarAccess* access = ScrollBarAccess()) access->SetScrollRange(1.0f);
  if (GeScrollBarAccess* access = ScrollBarAccess()) access->SetPosition(0.0f);
}

// ---- box layouts: children and arrangement triggers

GeBoxLayout::~GeBoxLayout() {
  // A container released before the layout is not reached: only live ones drop the delegate.
  for (const Entry& e : m_kSubscriptions) {
    if (e.ref.handle && Resolve(e.ref) == e.container) e.container->ChangeEvent().Remove(this, &GeBoxLayout::OnContainerChanged);
  }
}

GeBoxLayout::ArrangeScope::ArrangeScope(GeBoxLayout* layout)
    : m_pkLayout(layout), m_kRef(layout->GetRef()), m_bEntered(!layout->m_bArranging) {
  if (m_bEntered) {
    layout->m_bArranging = true;
  } else {
    layout->m_bArrangeAgain = true;
  }
}

GeBoxLayout::ArrangeScope::~ArrangeScope() {
  if (!m_bEntered || !IsStillRegistered(m_pkLayout, m_kRef)) return;
  GeBoxLayout* layout = m_pkLayout;
  layout->m_bArranging = false;
  const bool again = layout->m_bArrangeAgain;
  layout->m_bArrangeAgain = false;
  if (!again || layout->m_iRepeats >= kMaxRepeats) return;
  ++layout->m_iRepeats;
  layout->ArrangeChildren();
  if (IsStillRegistered(layout, m_kRef)) --layout->m_iRepeats;
}

std::vector<GeBoxLayout::Entry> GeBoxLayout::Containers() const {
  std::vector<Entry> out;
  out.reserve(m_kChildren.size());
  for (GeWindow* c : m_kChildren) {
    if (GeWindowIsOfType(&GeBoxContainer::ms_kClass, c)) out.push_back(Entry{static_cast<GeBoxContainer*>(c), c->GetRef()});
  }
  return out;
}

GeBoxContainer* GeBoxLayout::Live(const Entry& e) const {
  if (e.ref.handle) {
    if (Resolve(e.ref) != e.container) return nullptr;
  } else if (std::find(m_kChildren.begin(), m_kChildren.end(), e.container) == m_kChildren.end()) {
    return nullptr;
  }
  return e.container->GetParent() == this ? e.container : nullptr;
}

bool GeBoxLayout::Place(GeBoxContainer* child, const GeRect& r) {
  if (child->GetRect() == r) return true;
  const GeWindowRef self = GetRef();
  const GeWindowRef ref = child->GetRef();
  child->GeWindow::SetPosition(GePoint{r.x, r.y});
  if (!IsStillRegistered(this, self)) return false;
  if (IsStillRegistered(child, ref)) child->GeWindow::SetSize(GeSize{r.w, r.h});
  return IsStillRegistered(this, self);
}

void GeBoxLayout::OnContainerChanged(GeBoxContainer*) { ArrangeChildren(); }

void GeBoxLayout::Unsubscribe(GeBoxContainer* container) {
  container->ChangeEvent().Remove(this, &GeBoxLayout::OnContainerChanged);
  auto it = std::find_if(m_kSubscriptions.begin(), m_kSubscriptions.end(),
                         [container](const Entry& e) { return e.container == container; });
  if (it != m_kSubscriptions.end()) m_kSubscriptions.erase(it);
}

void GeBoxLayout::AddChild(GeWindow* child) {
  if (!child || !GeWindowIsOfType(&GeBoxContainer::ms_kClass, child)) return;
  auto* container = static_cast<GeBoxContainer*>(child);
  const GeWindowRef self = GetRef();
  GeWindow::AddChild(child);
  if (!IsStillRegistered(this, self) || child->GetParent() != this) return;
  container->ChangeEvent().Add(this, &GeBoxLayout::OnContainerChanged);
  m_kSubscriptions.push_back(Entry{container, container->GetRef()});
  ArrangeChildren();
}

void GeBoxLayout::RemoveChild(GeWindow* child) {
  if (!child) return;
  if (std::find(m_kChildren.begin(), m_kChildren.end(), child) != m_kChildren.end() &&
      GeWindowIsOfType(&GeBoxContainer::ms_kClass, child))
    Unsubscribe(static_cast<GeBoxContainer*>(child));
  GeWindow::RemoveChild(child);
  ArrangeChildren();
}

void GeBoxLayout::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (IsStillRegistered(this, self) && args.window == this) ArrangeChildren();
}

void GeBoxLayout::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (IsStillRegistered(this, self)) ArrangeChildren();
}

// ---- horizontal box

GeHBoxLayout::GeHBoxLayout(const char* name) : GeBoxLayout(name) { m_pkPropertySet = GeBoxLayoutPropertySet::Instance(); }

void GeHBoxLayout::ArrangeChildren() {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  ArrangeScope scope(this);
  if (!scope) return;
  const std::vector<Entry> children = Containers();
  float fixed = 0.0f;
  int n = 0;
  for (const Entry& e : children) {
    GeBoxContainer* c = e.container;
    if (!c->IsVisible(false)) continue;
    if (c->m_bCustomized) {
      fixed += c->m_fMarginLeft + c->GetSize().w + c->m_fMarginRight;
    } else {
      ++n;
    }
  }
  const float share = n > 0 ? (m_fWidth - fixed) / float(n) : 0.0f;
  float x = 0.0f;
  for (const Entry& e : children) {
    GeBoxContainer* c = Live(e);
    if (!c || !c->IsVisible(false)) continue;
    x += c->m_fMarginLeft;
    const float w = c->m_bCustomized ? c->GetSize().w : share - c->m_fMarginLeft - c->m_fMarginRight;
    const GeRect r{x, c->m_fMarginTop, w, m_fHeight - c->m_fMarginTop - c->m_fMarginBottom};
    if (!Place(c, r)) return;
    x += w + c->m_fMarginRight;
  }
}

// ---- vertical box

GeVBoxLayout::GeVBoxLayout(const char* name) : GeBoxLayout(name) { m_pkPropertySet = GeBoxLayoutPropertySet::Instance(); }

void GeVBoxLayout::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  CreateScrollBar();
  if (IsStillRegistered(this, self)) ArrangeChildren();
}

void GeVBoxLayout::ArrangeChildren() {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  ArrangeScope scope(this);
  if (!scope) return;
  const GeWindowRef self = GetRef();
  const std::vector<Entry> children = Containers();
  float fixed = 0.0f;
  int n = 0;
  for (const Entry& e : children) {
    GeBoxContainer* c = e.container;
    if (!c->IsVisible(false)) continue;
    if (c->m_bCustomized) {
      fixed += c->m_fMarginTop + c->GetSize().h + c->m_fMarginBottom;
    } else {
      ++n;
    }
  }
  const float share = n > 0 ? (m_fHeight - fixed) / float(n) : 0.0f;
  SetScrollRange(fixed - m_fHeight);
  if (!IsStillRegistered(this, self)) return;
  GeWindow* bar = GetScrollBar();
  const float b = bar && bar->IsVisible(false) ? GetUIScrollbarDefaultWidth() : 0.0f;
  float y = -m_fScrollPosition;
  for (const Entry& e : children) {
    GeBoxContainer* c = Live(e);
    if (!c || !c->IsVisible(false)) continue;
    y += c->m_fMarginTop;
    const float h = c->m_bCustomized ? c->GetSize().h : share - c->m_fMarginTop - c->m_fMarginBottom;
    const GeRect r{c->m_fMarginLeft, y, m_fWidth - c->m_fMarginLeft - c->m_fMarginRight - b, h};
    if (!Place(c, r)) return;
    y += h + c->m_fMarginBottom;
  }
}

void GeVBoxLayout::OnScrollChanged() {
  const GeWindowRef self = GetRef();
  float y = -m_fScrollPosition;
  for (const Entry& e : Containers()) {
    GeBoxContainer* c = Live(e);
    if (!c || !c->IsVisible(false)) continue;
    y += c->m_fMarginTop;
    c->GeWindow::SetPosition(GePoint{c->m_fMarginLeft, y});
    if (!IsStillRegistered(this, self)) return;
    y += c->GetSize().h + c->m_fMarginBottom;
  }
  RefreshHover();
}

// ---- theatre

GeTheatreLayout::GeTheatreLayout(const char* name) : GeBoxLayout(name) {
  m_pkPropertySet = GeTheatreLayoutPropertySet::Instance();
}

void GeTheatreLayout::OnLoaded() {
  m_iRatioWidth = std::max(m_iRatioWidth, 1);
  m_iRatioHeight = std::max(m_iRatioHeight, 1);
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (IsStillRegistered(this, self)) ArrangeChildren();
}

void GeTheatreLayout::ArrangeChildren() {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  ArrangeScope scope(this);
  if (!scope) return;
  const float W = m_fWidth, H = m_fHeight;
  float aw = W, ah = H;
  // A ratio below 1 has no shape: the area is the whole layout.
  if (m_iRatioWidth >= 1 && m_iRatioHeight >= 1) {
    const float rw = float(m_iRatioWidth), rh = float(m_iRatioHeight);
    const float fw = H * rw / rh, fh = W * rh / rw;
    if (m_bKeepWidth && m_bKeepHeight) {
      aw = W, ah = H;
    } else if (m_bKeepHeight) {
      aw = fw, ah = H;
    } else if (m_bKeepWidth) {
      aw = W, ah = fh;
    } else if (fw > W) {
      aw = W, ah = fh;
    } else if (fh > H) {
      aw = fw, ah = H;
    } else {
      aw = fw, ah = fh;
    }
  }
  for (const Entry& e : Containers()) {
    GeBoxContainer* c = Live(e);
    if (!c) continue;
    const GeRect r{c->m_fMarginLeft + (W - aw) * 0.5f, c->m_fMarginTop + (H - ah) * 0.5f,
                   aw - c->m_fMarginLeft - c->m_fMarginRight, ah - c->m_fMarginTop - c->m_fMarginBottom};
    if (!Place(c, r)) return;
  }
}

// ---- properties

GeBoxLayoutPropertySet* GeBoxLayoutPropertySet::Instance() {
  static GeBoxLayoutPropertySet set;
  return &set;
}

GeBoxLayoutPropertySet::GeBoxLayoutPropertySet() {
  using W = GuiAutoScrollable;
  Add(GeMakeWidgetProperty<W>(
      "WheelUnitValue", [](W* w, const char* t) { w->m_iWheelStep = ParsePropertyInt(t); },
      [](W* w) { return IntToText(w->m_iWheelStep); }));
  Add(GeMakeWidgetProperty<W>(
      "ScrollBar", [](W* w, const char* t) { w->m_kScrollBarName = t; }, [](W* w) { return w->m_kScrollBarName; }));
}

GeTheatreLayoutPropertySet* GeTheatreLayoutPropertySet::Instance() {
  static GeTheatreLayoutPropertySet set;
  return &set;
}

GeTheatreLayoutPropertySet::GeTheatreLayoutPropertySet() {
  using W = GeTheatreLayout;
  Add(GeMakeWidgetProperty<W>(
      "RatioWidth", [](W* w, const char* t) { w->m_iRatioWidth = std::max(ParsePropertyInt(t), 1); },
      [](W* w) { return IntToText(w->m_iRatioWidth); }));
  Add(GeMakeWidgetProperty<W>(
      "RatioHeight", [](W* w, const char* t) { w->m_iRatioHeight = std::max(ParsePropertyInt(t), 1); },
      [](W* w) { return IntToText(w->m_iRatioHeight); }));
  Add(GeMakeWidgetProperty<W>(
      "KeepWidth", [](W* w, const char* t) { w->m_bKeepWidth = TextToBool(t); },
      [](W* w) { return BoolToText(w->m_bKeepWidth); }));
  Add(GeMakeWidgetProperty<W>(
      "KeepHeight", [](W* w, const char* t) { w->m_bKeepHeight = TextToBool(t); },
      [](W* w) { return BoolToText(w->m_bKeepHeight); }));
}
