#include "ui/widgets/GeUIBox.h"

#include <algorithm>

#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeUIBox::ms_kClass = {"GeUIBox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIBox)

namespace {

// Tree-view nodes stay direct children of the box; the node class lives above this library, so
// its record is known by name.
bool IsTreeViewNode(const GeWindow* window) {
  for (const GeWindowClass* c = window->GetWindowClass(); c; c = c->base) {
    if (c->typeName && std::string_view(c->typeName) == "GeUITTreeViewNode") return true;
  }
  return false;
}

}  // namespace

GeUIBox::GeUIBox(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUIBoxPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
}

GeUIBox::~GeUIBox() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  for (const Pending& p : m_kPending) {
    // Only a waiting child still registered as itself and still in no tree.
    GeWindow* w = p.handle ? module->GetWindow(p.handle) : nullptr;
    if (w && w == p.window && !w->GetParent()) module->DestroyWindow(w);
  }
}

GeUIScrollBar* GeUIBox::GetBar() const { return GeOwnChild<GeUIScrollBar>(this, m_uiBar); }

GeStaticImage* GeUIBox::GetInnerBox() const { return GeOwnChild<GeStaticImage>(this, m_uiInner); }

void GeUIBox::MeasureContent() {
  float content = m_fHeight;
  if (GeStaticImage* inner = GetInnerBox()) {
    for (GeWindow* c : inner->Children()) {
      if (!c->IsVisible(false)) continue;
      const GeRect r = c->GetRect();
      content = std::max(content, r.y + r.h);
    }
  }
  m_fContentHeight = content;
}

void GeUIBox::UpdateRange() {
  m_fLastOffset = std::max(0.0f, m_fContentHeight - m_fViewHeight);
  GeUIScrollBar* bar = GetBar();
  // A box of no height has nothing to page through.
  if (bar) bar->SetScrollRange(m_fViewHeight > 0.0f ? m_fContentHeight / m_fViewHeight + 1.0f : 1.0f);
}

bool GeUIBox::UpdateBar() {
  float ratio = 0.0f;
  if (m_fLastOffset > 0.0f) {
    m_fScrollOffset = std::clamp(m_fScrollOffset, 0.0f, m_fLastOffset);
    ratio = m_fScrollOffset / m_fLastOffset;
  }
  GeUIScrollBar* bar = GetBar();
  return bar && bar->SetPosition(ratio);
}

void GeUIBox::ApplyOffset() {
  if (GeStaticImage* inner = GetInnerBox()) inner->SetPosition(GePoint{0.0f, -m_fScrollOffset});
  RefreshHover();
}

void GeUIBox::ShowBarWhenScrolling() {
  if (GeUIScrollBar* bar = GetBar()) bar->SetVisible(m_fLastOffset > 0.0f);
}

void GeUIBox::RestoreScroll(bool keep) {
  if (keep) {
    m_fSavedOffset = std::min(m_fSavedOffset, m_fLastOffset);
    m_fScrollOffset = m_fSavedOffset;
  } else {
    m_fScrollOffset = 0.0f;
  }
  ApplyOffset();
  UpdateRange();
  UpdateBar();
  ShowBarWhenScrolling();
}

void GeUIBox::Remeasure() {
  MeasureContent();
  if (GeStaticImage* inner = GetInnerBox()) {
    const GeRect r = inner->GetRect();
    const GeRect want{r.x, r.y, r.w, m_fContentHeight};
    if (want != r) inner->SetRect(want);
    inner->RecalcLayout();
  }
  UpdateRange();
  UpdateBar();
  ShowBarWhenScrolling();
}

void GeUIBox::MoveToBox(GeWindow* window) {
  GeStaticImage* inner = GetInnerBox();
  if (!window || !inner) return;
  inner->AddChild(window);
  inner->RecalcLayout();
  window->RecalcLayoutTree();
  Remeasure();
}

void GeUIBox::AutoSize() { Remeasure(); }

void GeUIBox::AddChild(GeWindow* child) {
  if (!child) return;
  if (HasFlag(GeWindowFlag::Loaded)) {
    MoveToBox(child);
  } else if (IsTreeViewNode(child)) {
    GeWindow::AddChild(child);
  } else {
    m_kPending.push_back(Pending{child->GetHandle(), child});
  }
}

void GeUIBox::OnSizeChanged(GeSizeArgs& args) {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  GeWindow::OnSizeChanged(args);
  ShowBarWhenScrolling();
}

void GeUIBox::OnMouseWheel(GeMouseArgs& args) {
  args.handled = true;
  const float step = float(SaturateToInt32(args.fWheelChange * 20.0f));
  m_fScrollOffset = std::clamp(m_fScrollOffset - step, 0.0f, m_fLastOffset);
  ApplyOffset();
  UpdateBar();
}

bool GeUIBox::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != 1403) return false;
  const float offset = float(double(m_fLastOffset) * msg.MsgData / 1000.0);
  if (offset == m_fScrollOffset) return true;
  m_fScrollOffset = std::clamp(offset, 0.0f, m_fLastOffset);
  ApplyOffset();
  return true;
}

void GeUIBox::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const GeWindowRef self = GetRef();
  GeWindow* inner = module->CreateAndRegisterWindow("GeStaticImage", "__BOX", "");
  GeWindow* bar = module->CreateAndRegisterWindow("GeUIScrollBar", "__BOX", "");
  if (!dynamic_cast<GeStaticImage*>(inner)) inner = (module->DestroyWindow(inner), nullptr);
  if (!dynamic_cast<GeUIScrollBar*>(bar)) bar = (module->DestroyWindow(bar), nullptr);
  if (inner) GeWindow::AddChild(inner);
  if (bar) GeWindow::AddChild(bar);
  m_uiInner = inner ? inner->GetHandle() : 0;
  m_uiBar = bar ? bar->GetHandle() : 0;
  const float W = m_fWidth, H = m_fHeight;
  const float w = float(m_iScrollWidth) * module->GetScreenScale();
  m_fScrollOffset = m_fContentHeight = m_fLastOffset = 0.0f;
  m_fViewHeight = H;
  if (bar) {
    bar->SetRect(GeRect{W - w, 0.0f, w, H});
    bar->SetMessageTarget(m_uiHandle);
  }
  if (inner) inner->SetRect(GeRect{0.0f, 0.0f, W - w, H});
  for (uint32_t part : {m_uiInner, m_uiBar}) {
    if (GeWindow* p = module->GetWindow(part)) p->OnLoaded();
  }
  if (!IsStillRegistered(this, self)) return;
  if (GeStaticImage* i = GetInnerBox()) i->RecalcLayout();
  if (GeUIScrollBar* b = GetBar()) b->RecalcLayout();
  if (!m_kPending.empty()) {
    const std::vector<Pending> pending = std::move(m_kPending);
    m_kPending.clear();
    for (const Pending& p : pending) {
      GeWindow* w2 = p.handle ? module->GetWindow(p.handle) : p.window;
      if (w2 != p.window) continue;  // destroyed while waiting
      MoveToBox(w2);
      // Showing the bar runs a script: look both up again.
      if (!IsStillRegistered(this, self)) return;
      if (p.handle && module->GetWindow(p.handle) != p.window) continue;
      w2->Relayout(true);
    }
    GeWindowArgs args;
    args.window = this;
    OnMoved(args);
    // The re-layout scaled the children after they were measured: measure again.
    if (!IsStillRegistered(this, self)) return;
    Remeasure();
  }
  GeWindow::OnLoaded();
}

// ---- properties

GeUIBoxPropertySet* GeUIBoxPropertySet::Instance() {
  static GeUIBoxPropertySet set;
  return &set;
}

GeUIBoxPropertySet::GeUIBoxPropertySet() {
  Add(GeMakeWidgetProperty<GeUIBox>(
      "ScrollWidth", [](GeUIBox* w, const char* t) { w->SetScrollWidth(ParsePropertyInt(t)); },
      [](GeUIBox* w) { return IntToText(w->GetScrollWidth()); }));
}
