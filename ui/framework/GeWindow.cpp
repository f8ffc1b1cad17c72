/*
 * Implements the base window: properties, state, tree, placement, painting, messages, cloning and
 * input. Positions are relative to the parent; RecalcLayout turns them into cached rects, parent
 * before child, because clipping reads the parent's cached result. m_kChildren is the tree, while
 * m_kDrawList orders the same children for painting and hit tests, last entry on top. Posted
 * messages are queued, but events and script calls may destroy windows at once, so methods take a
 * GeWindowRef first and test IsStillRegistered before touching members again.
 */
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeUIWindowRenderListener.h"

#include <algorithm>
#include <cmath>

#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSaturate.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenObject.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIEventFire.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeWindow::ms_kClass = {"GeWindow", nullptr};
// Shared by all windows. OnMouseDown writes them after its event handlers have run, so a handler
// still sees the position of the press before.
GePoint GeWindow::LastLeftPressPosition;
GePoint GeWindow::LastRightPressPosition;
bool GeWindow::ms_bDebugSwitch = false;

// Follows the base links from the window's own record and compares addresses, so a GeUserControl
// matches its own record and GeWindow's. A null window matches nothing.
bool GeWindowIsOfType(const GeWindowClass* record, const GeWindow* window) {
  if (!window) return false;
  for (const GeWindowClass* c = window->GetWindowClass(); c; c = c->base) {
    if (c == record) return true;
  }
  return false;
}

const char* GetRichTextKeyLeft() { return "$ls$"; }
const char* GetRichTextKeyRight() { return "$gs$"; }

namespace {

// The integer nearest to v + 0.001, ties to even, as a float.
float RoundPlacement(float v) { return std::nearbyint(v + 0.001f); }

// Each component is rounded on its own, so the right edge is not rounded as such: x 10.4 and w
// 10.4 become 10 and 10, which ends at 20, although 20.8 would round to 21.
GeRect RoundRect(const GeRect& r) {
  return GeRect{RoundPlacement(r.x), RoundPlacement(r.y), RoundPlacement(r.w), RoundPlacement(r.h)};
}

GeUIModuleImpl* Module() { return GeUIModuleImpl::Peek(); }

// Climbs from w to the root; a null w gives false, so the result of a failed lookup can be passed
// in directly.
bool IsSelfOrDescendant(const GeWindow* ancestor, const GeWindow* w) {
  for (; w; w = w->GetParent()) {
    if (w == ancestor) return true;
  }
  return false;
}

}  // namespace

GeWindow::GeWindow(const char* name) : m_kName(name ? name : "") {
  m_pkPropertySet = GeWindowPropertySet::Instance();
}

// The proxy is the one pointer deleted explicitly here. Children, look and font are left as they
// are, and the window is not taken out of its parent's lists.
GeWindow::~GeWindow() { delete m_pkProxy; }

// ---- properties

void GeWindow::SetProperty(const char* name, const char* text) {
  if (m_pkPropertySet && name) m_pkPropertySet->Set(this, name, text ? text : "");
}

bool GeWindow::GetProperty(const char* name, std::string& text) {
  return m_pkPropertySet && name && m_pkPropertySet->Get(this, name, text);
}

void GeWindow::SetUserProperty(const char* name, const char* value) {
  if (name) m_kUserProperties[name] = value ? value : "";
}

std::string GeWindow::GetUserProperty(const char* name) {
  if (!name) return std::string();
  auto it = m_kUserProperties.find(name);
  return it == m_kUserProperties.end() ? std::string() : it->second;
}

std::string GeWindow::QueryProperty(const char* name, bool userOnly) {
  std::string text;
  // A property the set can answer hides a user property of the same name; userOnly reaches the
  // hidden one.
  if (!userOnly && GetProperty(name, text)) return text;
  return GetUserProperty(name);
}

// ---- state setters

void GeWindow::SetPosition(const GePoint& p) {
  // An unchanged position ends here, so no layout pass runs and no moved event is raised.
  if (p.x == m_fX && p.y == m_fY) return;
  m_fX = p.x;
  m_fY = p.y;
  const GeWindowRef self = GetRef();
  GeWindowArgs args;
  args.window = this;
  OnMoved(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkParent) m_pkParent->InvalidateCanvas();
}

void GeWindow::SetSize(const GeSize& s) {
  if (s.w == m_fWidth && s.h == m_fHeight) return;
  GeSizeArgs args;
  args.window = this;
  // The change is worked out before the new size is stored: from 100 x 50 to 120 x 40 it is 20,
  // -10. AnchorResize in the children depends on this difference.
  args.kDeltaSize = GeSize{s.w - m_fWidth, s.h - m_fHeight};
  m_fWidth = s.w;
  m_fHeight = s.h;
  const GeWindowRef self = GetRef();
  OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkParent) m_pkParent->InvalidateCanvas();
}

void GeWindow::SetRect(const GeRect& r) {
  // An equal rect raises nothing. Otherwise SetFromRect moves first and sizes second, and each
  // half again skips a value that did not change.
  if (r == GetRect()) return;
  SetFromRect(r);
}

void GeWindow::SetFromRect(const GeRect& r) {
  // A "FormMove" handler may close the window.
  const GeWindowRef self = GetRef();
  SetPosition(GePoint{r.x, r.y});
  if (!IsStillRegistered(this, self)) return;
  SetSize(GeSize{r.w, r.h});
}

// Walks a snapshot, so f may add, remove or destroy children. Each entry is resolved again just
// before its call and skipped when it is gone or has another parent; children added meanwhile are
// not visited. False means this window itself is gone, and the caller must return without touching
// a member.
bool GeWindow::ForEachLiveChild(const std::function<void(GeWindow*)>& f) {
  const GeWindowRef self = GetRef();
  struct Entry {
    GeWindow* window;
    GeWindowRef ref;
  };
  std::vector<Entry> children;
  children.reserve(m_kChildren.size());
  for (GeWindow* c : m_kChildren) children.push_back(Entry{c, c->GetRef()});
  for (const Entry& e : children) {
    // A child without a handle is checked by its place in the list instead.
    GeWindow* c = e.ref.handle ? Resolve(e.ref)
                               : (std::find(m_kChildren.begin(), m_kChildren.end(), e.window) != m_kChildren.end()
                                      ? e.window
                                      : nullptr);
    if (!c || c->m_pkParent != this) continue;
    f(c);
    if (!IsStillRegistered(this, self)) return false;
  }
  return true;
}

void GeWindow::SetEnable(bool enable) {
  if (HasFlag(GeWindowFlag::Enable) == enable) return;
  SetFlag(GeWindowFlag::Enable, enable);
  InvalidateCanvas();
}

void GeWindow::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  if (!visible) {
    GeUIModuleImpl* module = Module();
    GeTooltip* tip = module ? module->GetDefaultTooltip() : nullptr;
    // Hides the tooltip when its owner is this window or lies below it, since the owner disappears
    // from view with it.
    if (tip && !tip->IsIdle()) HideTooltipIfOwned();
  }
  InvalidateCanvas();
  if (m_bVisible) {
    OnShow();
  } else {
    // Forced, because m_bVisible is already false here and OnHidden would otherwise return at
    // once.
    OnHidden(true);
  }
}

bool GeWindow::IsVisible(bool withAncestors) {
  if (!m_bVisible) return false;
  return !withAncestors || !m_pkParent || m_pkParent->IsVisible(true);
}

void GeWindow::SetText(const char* text) {
  const char* t = text ? text : "";
  if (m_kText == t) return;
  m_kText = t;
  InvalidateCanvas();
}

void GeWindow::SetLookNFeel(GeLookNFeel* look) {
  if (look == m_pkLookNFeel) return;
  // The old look is removed while m_pkLookNFeel still names it; the new one is stored before it is
  // applied and laid out.
  if (m_pkLookNFeel) m_pkLookNFeel->RemoveFromWindow(this);
  m_pkLookNFeel = look;
  if (look) {
    look->ApplyToWindow(this);
    look->LayoutWindowComponents(this);
  }
  InvalidateCanvas();
}

void GeWindow::SetStyle(const char* name) {
  const char* n = name ? name : "";
  if (m_kStyleName == n) return;
  // The name is kept even when no such style exists. GetTextWidth looks it up anew on each call,
  // so a style that appears later counts there, but setting the same name again does not apply it.
  m_kStyleName = n;
  if (m_kStyleName.empty()) return;
  if (GeStyle* style = GeStyleManager::GetInstance().FindStyle(n)) ApplyStyle(style);
}

void GeWindow::SetFont(GeFont* font) {
  if (font == m_pkFont) return;
  m_pkFont = font;
  InvalidateCanvas();
}

void GeWindow::SetAlpha(float alpha) {
  m_fAlpha = alpha;
  InvalidateCanvas();
}

float GeWindow::GetAlpha(bool withAncestors) const {
  float a = m_fAlpha;
  if (withAncestors) {
    // Alphas multiply up to the root: 0.5 inside a parent of 0.5 gives 0.25.
    for (const GeWindow* p = m_pkParent; p; p = p->m_pkParent) a *= p->m_fAlpha;
  }
  return a;
}

void GeWindow::SetZDepth(float depth, bool recursive) {
  m_fZDepth = depth;
  if (!recursive) return;
  for (GeWindow* c : m_kChildren) c->SetZDepth(depth, true);
}

bool GeWindow::IsEnabled(bool withAncestors) {
  if (!HasFlag(GeWindowFlag::Enable)) return false;
  // While anything in the subtree is still waiting for its resources, a window with UseLoadUI
  // counts as disabled, which also keeps FindDescendantAt from returning it or its descendants.
  if (HasFlag(GeWindowFlag::UseLoadUI) && !AreResourcesReady()) return false;
  return !withAncestors || !m_pkParent || m_pkParent->IsEnabled(true);
}

bool GeWindow::AreResourcesReady() {
  if (!IsResourceReady()) return false;
  for (GeWindow* c : m_kChildren) {
    if (!c->AreResourcesReady()) return false;
  }
  return true;
}

void GeWindow::RequestResourcesTree() {
  RequestResource();
  for (GeWindow* c : m_kChildren) c->RequestResourcesTree();
}

void GeWindow::SetActive(bool on) {
  if (IsActive() == on) return;
  if (on && m_pkParent) {
    // Activation climbs first, so the ancestors are active before this window is.
    m_pkParent->SetActive(true);
    const std::vector<GeWindow*>& list = m_pkParent->m_kDrawList;
    // Looks from the top of the draw list for the sibling that was active and switches it off; the
    // search ends at the first active entry.
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i]->IsActive()) {
        if (list[i] != this) list[i]->SetActive(false);
        break;
      }
    }
  }
  PostUIMessage(302, m_uiMessageTarget, on ? 1 : 0, 0, 0);
  SetFlag(GeWindowFlag::Active, on);
  InvalidateCanvas();
  if (!on) {
    // A handler cannot run here (posts are queued), but a child may leave the list: walk a copy.
    const std::vector<GeWindow*> children = m_kDrawList;
    // Deactivation travels down the whole active branch; children that are not active return at
    // once.
    for (GeWindow* c : children) c->SetActive(false);
  }
}

// ---- tree

void GeWindow::AddChild(GeWindow* child) {
  if (!child || child == this) return;
  // A window sits in one parent at a time. Adding a child again to the same parent takes it out
  // first and so moves it to the end of both lists.
  if (child->m_pkParent) child->m_pkParent->RemoveChild(child);
  m_kChildren.push_back(child);
  child->m_pkParent = this;
  m_kDrawList.push_back(child);
}

void GeWindow::RemoveChild(GeWindow* child) {
  if (!child) return;
  RemoveFromDrawList(child);
  // Searched from the back: a container emptied last child first removes each in constant time.
  auto it = std::find(m_kChildren.rbegin(), m_kChildren.rend(), child);
  if (it == m_kChildren.rend()) return;
  // base() of a reverse iterator points one past its element, so it is advanced first. For the
  // last of three entries base() is index 3, and after the step it is index 2, the entry itself.
  m_kChildren.erase(std::next(it).base());
  child->m_pkParent = nullptr;
}

void GeWindow::RemoveFromDrawList(GeWindow* window) {
  auto it = std::find(m_kDrawList.rbegin(), m_kDrawList.rend(), window);
  if (it != m_kDrawList.rend()) m_kDrawList.erase(std::next(it).base());
}

GeWindow* GeWindow::GetChild(int index) const {
  return index >= 0 && size_t(index) < m_kChildren.size() ? m_kChildren[size_t(index)] : nullptr;
}

GeWindow* GeWindow::GetDrawListChild(int index) const {
  return index >= 0 && size_t(index) < m_kDrawList.size() ? m_kDrawList[size_t(index)] : nullptr;
}

// Searches depth first in child order, so a match below an earlier child wins over a later direct
// child of the same name. The window itself is not tested.
GeWindow* GeWindow::FindChild(const char* name) const {
  if (!name) return nullptr;
  for (GeWindow* c : m_kChildren) {
    if (c->m_kName == name) return c;
    if (GeWindow* found = c->FindChild(name)) return found;
  }
  return nullptr;
}

void GeWindow::CollectDescendants(std::vector<GeWindow*>& out) const {
  // All direct children come before any deeper window: with children A and B, and A1 below A, the
  // order is A, B, A1. out is appended to, not cleared.
  out.insert(out.end(), m_kChildren.begin(), m_kChildren.end());
  for (GeWindow* c : m_kChildren) c->CollectDescendants(out);
}

GeWindow* GeWindow::FindDescendantAt(const GePoint& point) {
  // Goes from the top entry down, and into a child's subtree before testing the child, so the
  // deepest window on top wins. Descending does not depend on the child's own hit test, so a
  // descendant that reaches outside its parent can still be found. A hidden or disabled child
  // rules out its whole branch.
  for (size_t i = m_kDrawList.size(); i-- > 0;) {
    GeWindow* c = m_kDrawList[i];
    if (!c->IsVisible(true) || !c->IsEnabled(false) || !IsEnabled(true)) continue;
    if (GeWindow* found = c->FindDescendantAt(point)) return found;
    if (c->IsMsgHandle() && c->HitTest(point)) return c;
  }
  return nullptr;
}

uint32_t GeWindow::GetFormHandle() {
  // Gives the nearest form, counting this window itself, or 0 when there is none up to the root.
  if (GeWindowIsOfType(&GeForm::ms_kClass, this)) return m_uiHandle;
  return m_pkParent ? m_pkParent->GetFormHandle() : 0;
}

GeWindow* GeWindow::GetForm() {
  const uint32_t form = GetFormHandle();
  GeUIModuleImpl* module = Module();
  return form && module ? module->GetWindow(form) : nullptr;
}

void GeWindow::BringToFront() {
  if (m_pkParent) m_pkParent->MoveChildInDrawList(this, true);
}

void GeWindow::SendToBack() {
  if (m_pkParent) m_pkParent->MoveChildInDrawList(this, false);
}

void GeWindow::MoveChildInDrawList(GeWindow* child, bool toFront) {
  if (!child) return;
  auto it = std::find(m_kDrawList.begin(), m_kDrawList.end(), child);
  if (it == m_kDrawList.end()) return;
  // The end of the draw list is the front: painted last and hit first. m_kChildren keeps its
  // order, so FindChild and layout passes are not affected.
  m_kDrawList.erase(it);
  if (toFront) {
    m_kDrawList.push_back(child);
  } else {
    m_kDrawList.insert(m_kDrawList.begin(), child);
  }
}

// The sort is stable, so windows that compare equal keep the order BringToFront and SendToBack
// gave them.
void GeWindow::SortDrawList() { std::stable_sort(m_kDrawList.begin(), m_kDrawList.end(), &GeWindow::OrderLess); }

void GeWindow::SortParentDrawList() {
  if (m_pkParent) m_pkParent->SortDrawList();
}

// ---- coordinates

GePoint GeWindow::GetScreenPosition() const {
  GePoint p{m_fX, m_fY};
  for (const GeWindow* a = m_pkParent; a; a = a->m_pkParent) {
    p.x += a->m_fX;
    p.y += a->m_fY;
  }
  return p;
}

GePoint GeWindow::GetCanvasPosition() const {
  if (HasFlag(GeWindowFlag::OwnCanvas)) return GePoint{};
  GePoint p{m_fX, m_fY};
  // Adds positions only up to the nearest ancestor with a canvas of its own. A window at 5, 5 in a
  // panel at 10, 20 in such a form at 100, 100 lies at 15, 25 on the canvas and, if the form has
  // no parent, at 115, 125 on the screen.
  for (const GeWindow* a = m_pkParent; a && !a->HasFlag(GeWindowFlag::OwnCanvas); a = a->m_pkParent) {
    p.x += a->m_fX;
    p.y += a->m_fY;
  }
  return p;
}

GePoint GeWindow::WindowToScreen(const GePoint& p) const {
  const GePoint s = GetScreenPosition();
  return GePoint{p.x + s.x, p.y + s.y};
}

GePoint GeWindow::ScreenToWindow(const GePoint& p) const {
  const GePoint s = GetScreenPosition();
  return GePoint{p.x - s.x, p.y - s.y};
}

GeRect GeWindow::RectToScreen(const GeRect& r) const {
  const GePoint s = GetScreenPosition();
  return GeRect{r.x + s.x, r.y + s.y, r.w, r.h};
}

// ---- layout

void GeWindow::RecalcLayout() {
  m_kFrameRect = GeRect{0.0f, 0.0f, m_fWidth, m_fHeight};
  const GePoint canvas = GetCanvasPosition();
  const GePoint screen = GetScreenPosition();
  m_kCanvasRect = GeRect{canvas.x, canvas.y, m_fWidth, m_fHeight};
  m_kScreenRect = GeRect{screen.x, screen.y, m_fWidth, m_fHeight};
  // The parent's clipped rects must already be current, so every pass handles the parent before
  // its children. With NotClip the window starts a fresh clip area, and its children are cut to
  // that one.
  if (m_pkParent && !HasFlag(GeWindowFlag::NotClip)) {
    m_kClippedFrameRect = GeRect::Intersect(m_kFrameRect, m_pkParent->m_kClippedFrameRect);
    m_kClippedCanvasRect = GeRect::Intersect(m_kCanvasRect, m_pkParent->m_kClippedCanvasRect);
    m_kClippedScreenRect = GeRect::Intersect(m_kScreenRect, m_pkParent->m_kClippedScreenRect);
  } else {
    m_kClippedFrameRect = m_kFrameRect;
    m_kClippedCanvasRect = m_kCanvasRect;
    m_kClippedScreenRect = m_kScreenRect;
  }
  // The display rects derive from the screen rects just written, so they are renewed in the same
  // step.
  OnTransformChanged();
}

void GeWindow::RecalcLayoutTree() {
  RecalcLayout();
  for (GeWindow* c : m_kChildren) c->RecalcLayoutTree();
}

void GeWindow::OnMoved(GeWindowArgs&) {
  RecalcLayout();
  // A child form's "FormMove" may close a sibling or this window.
  const bool alive = ForEachLiveChild([](GeWindow* c) {
    GeWindowArgs args;
    args.window = c;
    c->OnMoved(args);
  });
  if (!alive) return;
  // Raised last: a handler may destroy this window, and nothing is read from it afterwards.
  // Children have raised their own moved events by now.
  m_kMovedEvent.Raise(int(m_uiHandle));
}

void GeWindow::OnSizeChanged(GeSizeArgs& args) {
  RecalcLayout();
  InvalidateCanvas();
  // The same args go down unchanged, so args.window still names the window whose size was set and
  // kDeltaSize its change.
  if (!ForEachLiveChild([&args](GeWindow* c) { c->OnSizeChanged(args); })) return;
  if (m_pkLookNFeel) m_pkLookNFeel->LayoutWindowComponents(this);
  // Only a direct child of the resized window follows by its anchors. If that alters its size,
  // SetRect starts a new pass with the child's own difference for the windows below it.
  if (args.window && args.window == m_pkParent) {
    AnchorResize(args);
    return;
  }
  m_kSizeEvent.Raise(int(m_uiHandle), args.kDeltaSize);
}

bool GeWindow::ContainerSize(GeSize& out) {
  // A form is measured against the screen rect, even when it has a parent. Other windows use the
  // parent's size and fail without one.
  if (GeWindowIsOfType(&GeForm::ms_kClass, this)) {
    GeUIModuleImpl* module = Module();
    const GeRect screen = module ? module->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
    out = GeSize{screen.w, screen.h};
    return true;
  }
  if (!m_pkParent) return false;
  out = m_pkParent->GetSize();
  return true;
}

void GeWindow::ApplyAnchorRules(GeRect& work, const GeSize& c, const GeRect& before, const AnchorRules& rules) const {
  const uint32_t a = m_uiAnchor;
  // Fits the height and keeps the proportions: 400 x 300 in a container of 1000 x 600 has k = 2,
  // becomes 800 x 600 and is centred at 100, 0.
  if (rules.maxSize && (a & GeAnchor::MaxSize) && work.h != 0.0f) {
    // A zero height has no factor: the rectangle stays.
    const float k = c.h / work.h;
    work.h = work.h * k;
    work.w = work.w * k;
    work.x = (c.w - work.w) * 0.5f;
    work.y = (c.h - work.h) * 0.5f;
  }
  // Once placed, the rectangle is in the coordinates of the container it was placed in: the
  // offsets keep their distance from that container's edge, so placing again changes nothing.
  const bool placed = rules.fromPlaced && m_kPlacedIn.w > 0.0f && m_kPlacedIn.h > 0.0f;
  // First placement at scale 1: x 924 is 100 from the 1024 edge, so a container 1280 wide gives
  // 1280 - 100 = 1180. Placed again, the reference is 1280, and 1280 - (1280 - 1180) is 1180 once
  // more.
  const float referenceW = placed ? m_kPlacedIn.w : rules.offsetScale * 1024.0f;
  const float referenceH = placed ? m_kPlacedIn.h : rules.offsetScale * 768.0f;
  // The first matching rule decides, so an offset rule beats centring, and centring beats the
  // edges. Left and right together stretch the window over the container's width; the vertical
  // rules work the same way.
  if (a & GeAnchor::HorzRightOffset) {
    work.x = c.w - (referenceW - work.x);
  } else if (a & GeAnchor::HorzCenter) {
    work.x = (c.w - work.w) * 0.5f;
  } else if (a & GeAnchor::HorzLeft) {
    work.x = 0.0f;
    if (a & GeAnchor::HorzRight) work.w = c.w;
  } else if (a & GeAnchor::HorzRight) {
    work.x = c.w - work.w;
  }
  // Keeps the vertical centre the window had before scaling: y 100 with height 50, grown to height
  // 100, gives 100 - 25 = 75, and the centre stays at 125.
  if (a & GeAnchor::VertCenterOffset) {
    // Only the first placement moves; re-anchoring and re-alignment keep y.
    if (rules.centerOffsetMoves) work.y = before.y - (work.h - before.h) * 0.5f;
  } else if (a & GeAnchor::VertBottomOffset) {
    work.y = c.h - (referenceH - work.y);
  } else if (a & GeAnchor::VertCenter) {
    work.y = (c.h - work.h) * 0.5f;
  } else if (a & GeAnchor::VertTop) {
    work.y = 0.0f;
    if (a & GeAnchor::VertBottom) work.h = c.h;
  } else if (a & GeAnchor::VertBottom) {
    work.y = c.h - work.h;
  }
}

void GeWindow::Relayout(bool recursive) {
  bool place = true;
  // Two negative sizes ask for an automatic size. If AutoSize leaves both negative, this window is
  // not placed, but its children still are when recursive is set.
  if (m_fWidth < 0.0f && m_fHeight < 0.0f) {
    AutoSize();
    if (m_fWidth < 0.0f && m_fHeight < 0.0f) place = false;
  }
  if (place && GeWindowIsOfType(&GeRootWindow::ms_kClass, this)) place = false;
  const GeWindowRef self = GetRef();
  if (place) {
    const GeRect before = GetRect();
    GeUIModuleImpl* module = Module();
    const float s = module ? module->GetScreenScale() : 1.0f;
    // Each call scales the current rect again: at a scale of 1.5 a width of 100 becomes 150, and
    // 225 after a second call. ApplyAnchor and Realign do not multiply the rect by the scale, so
    // they suit windows already placed.
    const GeRect scaled = RoundRect(GeRect{before.x * s, before.y * s, before.w * s, before.h * s});
    if (scaled != GetRect()) SetFromRect(scaled);
    if (!IsStillRegistered(this, self)) return;
    GeSize container;
    if (ContainerSize(container)) {
      GeRect work = GetRect();
      AnchorRules rules;
      rules.offsetScale = s;
      rules.maxSize = true;
      rules.centerOffsetMoves = true;
      ApplyAnchorRules(work, container, before, rules);
      // Remembered for ApplyAnchor and Realign, which measure offsets from this container instead
      // of from the 1024 x 768 layout.
      m_kPlacedIn = container;
      if (work != GetRect()) {
        const GeRect rounded = RoundRect(work);
        if (rounded != GetRect()) SetFromRect(rounded);
        if (!IsStillRegistered(this, self)) return;
      }
      // Needed even when the rect stayed the same: no move or size pass ran then, yet the parent's
      // position or clip area may have changed.
      RecalcLayout();
      InvalidateCanvas();
    }
  }
  if (!recursive) return;
  ForEachLiveChild([](GeWindow* c) { c->Relayout(true); });
}

// Places the window again from its current rect, without scaling or rounding it. The root window
// is passed over, but its children are still visited when recursive is set.
void GeWindow::ApplyAnchor(bool recursive) {
  GeSize container;
  if (!GeWindowIsOfType(&GeRootWindow::ms_kClass, this) && ContainerSize(container)) {
    GeRect work = GetRect();
    AnchorRules rules;
    rules.fromPlaced = true;
    ApplyAnchorRules(work, container, work, rules);
    m_kPlacedIn = container;
    const GeWindowRef self = GetRef();
    if (work != GetRect()) SetFromRect(work);
    if (!IsStillRegistered(this, self)) return;
    RecalcLayout();
    InvalidateCanvas();
  }
  if (!recursive) return;
  ForEachLiveChild([](GeWindow* c) { c->ApplyAnchor(true); });
}

void GeWindow::Realign() {
  // Unlike ApplyAnchor, it hands over the screen scale, which supplies the offset reference for a
  // window not placed before, and it visits the children in every case unless this window goes
  // away.
  GeSize container;
  if (ContainerSize(container)) {
    GeUIModuleImpl* module = Module();
    AnchorRules rules;
    rules.offsetScale = module ? module->GetScreenScale() : 1.0f;
    rules.fromPlaced = true;
    GeRect work = GetRect();
    ApplyAnchorRules(work, container, work, rules);
    m_kPlacedIn = container;
    const GeWindowRef self = GetRef();
    if (work != GetRect()) SetFromRect(work);
    if (!IsStillRegistered(this, self)) return;
    RecalcLayout();
    InvalidateCanvas();
  }
  ForEachLiveChild([](GeWindow* c) { c->Realign(); });
}

void GeWindow::AnchorResize(const GeSizeArgs& args) {
  // Before loading has finished, size changes of the parent leave the window's rect alone.
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  const float dw = args.kDeltaSize.w;
  const float dh = args.kDeltaSize.h;
  GeRect r = GetRect();
  const bool top = HasFlag(GeWindowFlag::AnchorAtTop), bottom = HasFlag(GeWindowFlag::AnchorAtBottom);
  const bool left = HasFlag(GeWindowFlag::AnchorAtLeft), right = HasFlag(GeWindowFlag::AnchorAtRight);
  if (top && bottom) {
    r.h += dh;
  } else if (bottom) {
    r.y += dh;
  } else if (!top) {
    r.y += dh * 0.5f;
  }
  // For a parent 40 wider: left and right together widen the window by 40, right alone moves it by
  // 40, left alone changes nothing, and neither moves it by 20, which keeps its place relative to
  // the middle.
  if (left && right) {
    r.w += dw;
  } else if (right) {
    r.x += dw;
  } else if (!left) {
    r.x += dw * 0.5f;
  }
  SetRect(r);
}

// ---- animation hooks

std::string GeWindow::GetControlNodeName() {
  // A "ControlNode" user property overrides the window's own name.
  std::string node = GetUserProperty("ControlNode");
  return node.empty() ? m_kName : node;
}

void GeWindow::OnTransformChanged() {
  m_kDisplayRect = m_kScreenRect;
  m_kClippedDisplayRect = m_kClippedScreenRect;
  if (!m_pkAnchorObject) return;
  GeUIAnimTransform* t = GetTransform();
  if (!t) return;
  // Only a window with a mode of its own scales its rects here. The transform is handed down in
  // either case.
  if (m_iMode != 0) {
    ScaleRectAbout(*t, m_kDisplayRect);
    ScaleRectAbout(*t, m_kClippedDisplayRect);
  }
  const GeUIAnimTransform copy = *t;
  for (GeWindow* c : m_kChildren) ApplyParentTransform(c, copy);
}

GeUIAnimTransform* GeWindow::GetTransform() {
  if (!m_pkAnchorObject) return nullptr;
  // Mode 0 borrows the nearest transform above, but the chain ends with null at the first ancestor
  // that has no anchor object.
  if (m_iMode == 0) return m_pkParent ? m_pkParent->GetTransform() : nullptr;
  // The mask tells which parts are the window's own: bit 1 the factor, bits 2 or 4 the offsets and
  // scale together. The rest comes from the parent's transform, or is neutral without one. A mask
  // of 1 keeps the factor and takes over offsets and scale.
  if (m_iComponentMask != 7) {
    GeUIAnimTransform* parent = m_pkParent ? m_pkParent->GetTransform() : nullptr;
    if (!(m_iComponentMask & 0x1)) m_kTransform.factor = parent ? parent->factor : 1.0f;
    if (!(m_iComponentMask & 0x6)) {
      m_kTransform.offsetX = parent ? parent->offsetX : 0.0f;
      m_kTransform.offsetY = parent ? parent->offsetY : 0.0f;
      m_kTransform.scale = parent ? parent->scale : 1.0f;
    }
  }
  if (auto* anchor = dynamic_cast<GeWindow*>(m_pkAnchorObject)) {
    const GeRect& r = anchor->m_kScreenRect;
    // Renewed on each call, so the centre follows a moving anchor window: a screen rect at 100, 50
    // of 200 x 100 gives 200, 100.
    m_kTransform.centerX = r.x + r.w * 0.5f;
    m_kTransform.centerY = r.y + r.h * 0.5f;
  }
  return &m_kTransform;
}

void GeWindow::OnPlayStateChanged(bool playing) {
  if (GeUIModuleImpl* module = Module())
    module->PostUIMessage(playing ? 2601 : 2602, m_uiHandle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
}

void GeWindow::ApplyParentTransform(GeWindow* window, const GeUIAnimTransform& t) {
  // A window with a mode of its own ends the descent, for itself and everything below it.
  if (!window || window->m_iMode != 0) return;
  // Starts again from the screen rects, so repeated passes do not pile one scaling on another.
  window->m_kDisplayRect = window->m_kScreenRect;
  window->m_kClippedDisplayRect = window->m_kClippedScreenRect;
  ScaleRectAbout(t, window->m_kDisplayRect);
  ScaleRectAbout(t, window->m_kClippedDisplayRect);
  for (GeWindow* c : window->m_kChildren) ApplyParentTransform(c, t);
}

// ---- showing and loading

void GeWindow::OnHidden(bool force) {
  // A child that was already hidden stops here, so its subtree is not told a second time.
  if (!force && !m_bVisible) return;
  ForEachLiveChild([](GeWindow* c) { c->OnHidden(false); });
}

void GeWindow::OnShow() {
  // A hidden child ends the walk for its branch; its windows get "UIVisible" when that child is
  // shown itself.
  if (!m_bVisible) return;
  // A "UIVisible" handler may destroy this window, a sibling or an ancestor.
  const GeWindowRef self = GetRef();
  GetUIEventFire().CallStringString(m_kName.c_str(), "UIVisible");
  if (!IsStillRegistered(this, self)) return;
  ForEachLiveChild([](GeWindow* c) { c->OnShow(); });
}

void GeWindow::OnLoaded() {
  const struct {
    const char* name;
    uint32_t bit;
  } userFlags[] = {{"UseLoadUI", GeWindowFlag::UseLoadUI}, {"UseIfsOnly", GeWindowFlag::UseIfsOnly}};
  for (const auto& f : userFlags) {
    const std::string v = GetUserProperty(f.name);
    // A missing or empty property leaves the flag as it was; "True" or "true" sets it, and any
    // other text clears it.
    if (!v.empty()) SetFlag(f.bit, v == "True" || v == "true");
  }
  // The cursor queries run scripts.
  const GeWindowRef self = GetRef();
  if (!ForEachLiveChild([](GeWindow* c) { c->OnLoaded(); })) return;
  ApplyDefaultCursors();
  if (!IsStillRegistered(this, self)) return;
  // Set last, after the children have loaded, so AnchorResize ignores this window until then and a
  // user control reference does not build its copy early.
  SetFlag(GeWindowFlag::Loaded, true);
}

// ---- cursors

void GeWindow::ApplyDefaultCursors() {
  const char* type = GetWindowClass()->typeName;
  std::string hover, pressed;
  const bool gotHover = GeLuaCall("UIGetHoverCursor").ReturnStringOfString(type, hover);
  const bool gotPressed = GeLuaCall("UIGetPushedCursor").ReturnStringOfString(type, pressed);
  // A cursor name the window already has wins over the script's default.
  if (m_kHoverCursor.empty() && gotHover) m_kHoverCursor = hover;
  if (m_kPressedCursor.empty() && gotPressed) m_kPressedCursor = pressed;
}

void GeWindow::ApplyCursor(int state) {
  GeUIModuleImpl* module = Module();
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  if (!cursor) return;
  // Starts from the current cursor, which stays for any state other than 1 (hover) or 2 (pressed).
  // Script calls may destroy this window, so only locals are read after them; callers test the
  // window themselves.
  std::string name = module->GetCurrentCursorName();
  const char* type = GetWindowClass()->typeName;
  if (state == 1) {
    if (!m_kHoverCursor.empty()) {
      name = m_kHoverCursor;
    } else {
      GeLuaCall("UIGetHoverCursor").ReturnStringOfString(type, name);
    }
  } else if (state == 2) {
    if (!m_kPressedCursor.empty()) {
      name = m_kPressedCursor;
    } else {
      GeLuaCall("UIGetPushedCursor").ReturnStringOfString(type, name);
    }
  }
  if (!name.empty()) cursor->SetCursorByName(name.c_str(), false);
}

// ---- tooltips

namespace {

GeTooltip* TooltipShowing(const GeWindow* window) {
  GeUIModuleImpl* module = Module();
  GeTooltip* tip = module ? module->GetDefaultTooltip() : nullptr;
  // The handle must not be 0, or a window without a handle would match a tooltip without an owner.
  // Only ownership is tested, not whether the tip is on screen yet.
  return tip && window->GetHandle() && tip->GetOwner() == window->GetHandle() ? tip : nullptr;
}

bool FormatDynamicTooltip(const std::string& source, std::string& out) {
  return GeLuaCall("System_CreateTooltipText").ReturnStringOfString(source.c_str(), out);
}

}  // namespace

void GeWindow::SetTooltipText(const char* text) {
  const char* t = text ? text : "";
  if (m_kTooltipText == t) return;
  // Plain and dynamic text exclude each other: setting one clears the other, while the accelerator
  // text stays with both.
  m_kDynamicTooltipText.clear();
  m_kTooltipText = t;
  // A tip found here implies that the module exists, so Module() is used without a test.
  if (GeTooltip* tip = TooltipShowing(this); tip && Module()->AreTooltipsEnabled()) {
    tip->SetTipText(m_kTooltipText + m_kAcceleratorTooltip);
    tip->Show();
  }
}

void GeWindow::SetAcceleratorTooltip(const char* text) {
  const char* t = text ? text : "";
  if (m_kAcceleratorTooltip == t) return;
  m_kAcceleratorTooltip = t;
  if (GeTooltip* tip = TooltipShowing(this); tip && Module()->AreTooltipsEnabled()) {
    tip->SetTipText(m_kTooltipText + m_kAcceleratorTooltip);
    tip->Show();
  }
}

void GeWindow::SetDynamicTooltipText(const char* text) {
  const char* t = text ? text : "";
  if (m_kDynamicTooltipText == t) return;
  m_kTooltipText.clear();
  m_kDynamicTooltipText = t;
  std::string formatted;
  if (FormatDynamicTooltip(m_kDynamicTooltipText, formatted) && TooltipShowing(this))
    Module()->ShowTooltipText(formatted.c_str());
}

void GeWindow::RefreshDynamicTooltip() {
  // Runs the script again for the same source text, but only while the tooltip belongs to this
  // window.
  if (!TooltipShowing(this) || m_kDynamicTooltipText.empty()) return;
  std::string formatted;
  if (FormatDynamicTooltip(m_kDynamicTooltipText, formatted)) Module()->ShowTooltipText(formatted.c_str());
}

void GeWindow::ShowTooltip() {
  std::string text;
  // An accelerator text alone is enough to take this branch, so the dynamic text is used only when
  // both others are empty.
  if (!m_kTooltipText.empty() || !m_kAcceleratorTooltip.empty()) {
    text = m_kTooltipText + m_kAcceleratorTooltip;
  } else if (m_kDynamicTooltipText.empty() || !FormatDynamicTooltip(m_kDynamicTooltipText, text)) {
    return;
  }
  GeUIModuleImpl* module = Module();
  if (module && module->AreTooltipsEnabled() && module->GetDefaultTooltip())
    module->GetDefaultTooltip()->ShowTip(text, m_uiHandle);
}

void GeWindow::HideTooltipIfOwned() {
  GeUIModuleImpl* module = Module();
  GeTooltip* tip = module ? module->GetDefaultTooltip() : nullptr;
  if (!tip || tip->IsIdle()) return;
  if (!IsSelfOrDescendant(this, module->GetWindow(tip->GetOwner()))) return;
  // A tip still waiting to appear is dropped at once; one further along goes through its normal
  // hiding with no delay.
  if (tip->GetState() == GeTooltip::kWaiting) {
    tip->HideNow();
  } else {
    tip->StartHide(0.0f);
  }
}

// ---- text

float GeWindow::GetTextWidth(const char* text, bool styleOnly) {
  if (!text) return 0.0f;
  GeFont* font = nullptr;
  // The style's font comes first, then the window's own, then the module's default. With styleOnly
  // the search ends after the style and the width is 0 when that has no font.
  if (GeStyle* style = GeStyleManager::GetInstance().FindStyle(m_kStyleName.c_str())) font = style->GetFont();
  if (!font) {
    if (styleOnly) return 0.0f;
    font = m_pkFont;
    if (!font && Module()) font = Module()->GetDefaultFont();
  }
  if (!font) return 0.0f;
  const std::vector<float> positions = font->GetCaretPositions(text, -100);
  // The last caret position lies behind the final character, so it is the width of the whole text.
  return positions.empty() ? 0.0f : positions.back();
}

// ---- drawing

void GeWindow::InvalidateCanvas() {
  if (GeCanvas* canvas = GetCanvas()) canvas->Invalidate();
}

void GeWindow::Render() {
  // An alpha under 0.001 skips the whole subtree, since a child's alpha is multiplied by this one.
  if (!IsVisible(true) || m_fAlpha < 0.001f) return;
  if (!IsSelfDrawn() && m_pkLookNFeel) {
    if (GeCanvas* canvas = GetCanvas())
      m_pkLookNFeel->Render(this, canvas, m_kClippedCanvasRect, m_kCanvasRect);
  }
  for (size_t i = 0; i < m_kDrawList.size(); ++i) {
    GeWindow* c = m_kDrawList[i];
    // A child with its own canvas must not be painted onto this one.
    if (!c->HasFlag(GeWindowFlag::OwnCanvas)) c->Render();
  }
}

void GeWindow::Draw() {
  // The window's own flag is enough: the walk comes down from the parents, and a hidden one has
  // already stopped it.
  if (!m_bVisible || m_fAlpha < 0.001f) return;
  bool children = true;
  if (HasFlag(GeWindowFlag::UseLoadUI)) {
    // Asks again on each draw, so children added since the last one are requested as well.
    RequestResourcesTree();
    // The loading placeholder stands in for the subtree until its resources are ready.
    if (!AreResourcesReady()) children = false;
  }
  if (children) {
    if (HasFlag(GeWindowFlag::ScreenPassLook) && m_pkLookNFeel)
      m_pkLookNFeel->Render(this, nullptr, m_kClippedScreenRect, m_kScreenRect);
    if (m_pkRenderListener) m_pkRenderListener->Render(this);
    for (size_t i = 0; i < m_kDrawList.size(); ++i) m_kDrawList[i]->Draw();
  }
  // Runs even while the subtree is held back for its resources.
  if (m_pkAfterDrawHook) m_pkAfterDrawHook->AfterDraw(this);
}

void GeWindow::RenderOverlay() {
  if (!IsVisible(true)) return;
  // Over the form's presented canvas: the listener draws on the screen.
  if (m_pkRenderListener) m_pkRenderListener->Render(this);
  for (size_t i = 0; i < m_kDrawList.size(); ++i) m_kDrawList[i]->RenderOverlay();
}

void GeWindow::RefreshHover() {
  GeUIModuleImpl* module = Module();
  if (module && module->GetRootWindow()) module->GetRootWindow()->RequestHoverRefresh(this);
}

// ---- messages

bool GeWindow::PostUIMessage(uint32_t msg, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam) {
  // A dest of 0 goes to m_uiMessageTarget, which command 306 sets to that command's sender. The
  // result is false without a module.
  GeUIModuleImpl* module = Module();
  return module && module->PostUIMessage(msg, m_uiHandle, dest ? dest : m_uiMessageTarget, data, wParam, lParam,
                                         GetFormHandle());
}

bool GeWindow::PostSelfMessage(uint32_t msg, uint32_t data, uint32_t wParam, uint32_t lParam) {
  GeUIModuleImpl* module = Module();
  return module && module->PostUIMessage(msg, m_uiHandle, m_uiHandle, data, wParam, lParam, 0);
}

bool GeWindow::SendCommand(uint32_t msg, uint32_t data, uint32_t wParam, uint32_t lParam) {
  GeUIMSG record;  // one per call: a nested send cannot overwrite it
  record.Msg = msg;
  record.SrcWindowId = m_uiHandle;
  record.DestWindowId = m_uiHandle;
  record.MsgData = data;
  record.wParam = wParam;
  record.lParam = lParam;
  // Handled at once, unlike a posted message, so the caller gets OnCommand's own answer: true when
  // the command was known.
  return OnCommand(record);
}

bool GeWindow::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 301: {
      // MsgData is a text token of the module; an unknown one changes nothing.
      GeUIModuleImpl* module = Module();
      if (const std::string* text = module ? module->FindMessageText(msg.MsgData) : nullptr) {
        const std::string copy = *text;
        SetText(copy.c_str());
      }
      return true;
    }
    case 303: SetVisible(msg.MsgData != 0); return true;
    case 304: SetEnable(msg.MsgData != 0); return true;
    case 305: SortDrawList(); return true;
    case 306: m_uiMessageTarget = msg.SrcWindowId; return true;
    case 307: {
      // This window's rects are renewed before the children's, which clip against them. The child
      // list is copied because a command may change it.
      RecalcLayout();
      const std::vector<GeWindow*> children = m_kChildren;
      for (GeWindow* c : children) c->OnCommand(msg);
      InvalidateCanvas();
      return true;
    }
    default: return false;
  }
}

// ---- cloning

GeWindow* GeWindow::CloneTree(GeWindow* window, const char* name) {
  GeUIModuleImpl* module = Module();
  if (!window || !module) return nullptr;
  // Recursive calls pass null, so children keep their own names and only the top copy is renamed.
  const std::string newName = name ? name : window->m_kName;
  GeWindow* copy = module->CreateWindow(window->GetWindowClass()->typeName, newName.c_str());
  if (!copy) return nullptr;
  // Registered before anything is copied: the checks below need a handle to notice that a script
  // destroyed the copy.
  module->RegisterWindow(copy, "");
  // Property copies can reach scripts, which may destroy the source, its children or the copy:
  // both are re-resolved after each call, and the children are walked as live children.
  const GeWindowRef sourceRef = window->GetRef();
  const GeWindowRef copyRef = copy->GetRef();
  const auto copyAlive = [&] { return IsStillRegistered(copy, copyRef); };
  const auto bothAlive = [&] { return copyAlive() && IsStillRegistered(window, sourceRef); };
  copy->m_kUserProperties = window->m_kUserProperties;
  if (GePropertyAdapter* set = window->GetPropertySet()) {
    for (const auto& [propertyName, property] : set->GetProperties()) {
      if (propertyName == "StateImage" || propertyName == "AniImage") {
        const std::string text = window->QueryProperty(propertyName.c_str(), false);
        // These two texts lose their last two characters, so 10 characters are set as the first 8.
        // A text of two characters or fewer is not copied.
        if (text.size() > 2) property->Set(copy, text.substr(0, text.size() - 2).c_str());
      } else {
        property->SetValue(copy, property->GetValue(window));
      }
      // If only the source is gone, the partly filled copy is still returned; null means the copy
      // itself is gone.
      if (!bothAlive()) return copyAlive() ? copy : nullptr;
    }
  }
  window->CopyContentTo(copy);
  if (!bothAlive()) return copyAlive() ? copy : nullptr;
  window->ForEachLiveChild([&](GeWindow* child) {
    // Names starting with "__" mark windows such as built user controls, which are created anew
    // when their reference loads.
    if (child->m_kName.compare(0, 2, "__") == 0) return;
    GeWindow* childCopy = CloneTree(child, nullptr);
    if (childCopy && copyAlive()) copy->AddChild(childCopy);
  });
  return copyAlive() ? copy : nullptr;
}

GeWindow* GeWindow::CloneInto(GeWindow* parent, const char* name) {
  if (!parent) return nullptr;
  GeWindow* copy = Clone(name);
  if (!copy) return nullptr;
  // The parent comes first because Realign measures against its size, and loading comes last, on a
  // window already in place.
  parent->AddChild(copy);
  const GeWindowRef ref = copy->GetRef();
  copy->Realign();
  if (!IsStillRegistered(copy, ref)) return nullptr;
  copy->OnLoaded();
  return IsStillRegistered(copy, ref) ? copy : nullptr;
}

// ---- proxy

void GeWindow::SetProxy(GeWindowProxy* proxy) {
  if (proxy == m_pkProxy) return;
  if (m_pkProxy) {
    GeWindowProxy* old = m_pkProxy;
    // Cleared before Detach, so code reached from there finds no proxy on this window. The window
    // owns what it is given: replacing a proxy deletes it, as the destructor does with the last
    // one.
    m_pkProxy = nullptr;
    old->Detach();
    delete old;
  }
  m_pkProxy = proxy;
  if (proxy) proxy->Attach(this);
}

// ---- input handlers

namespace {

// Positions go into the message words truncated toward zero, saturated at the 32-bit ends.
uint32_t PositionWord(float v) { return static_cast<uint32_t>(SaturateToInt32(v)); }

}  // namespace

bool GeWindow::IsStillRegistered(const GeWindow* window, const GeWindowRef& ref) {
  // A window without a handle cannot be looked up and counts as alive. Otherwise the pointer is
  // only compared, not followed, so passing one to a destroyed window is allowed.
  if (ref.handle == 0) return true;
  return window && Resolve(ref) == window;
}

GeWindow* GeWindow::Resolve(const GeWindowRef& ref) {
  GeUIModuleImpl* module = Module();
  GeWindow* w = module && ref.handle ? module->GetWindow(ref.handle) : nullptr;
  // The registry holds live windows only: reading the serial is safe.
  return w && w->m_uiSerial == ref.serial ? w : nullptr;
}

void GeWindow::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // Negative positions wrap in the unsigned word: -3.7 becomes 0xFFFFFFFD, which reads as -3 when
  // taken as signed.
  const uint32_t x = PositionWord(args.kMousePosition.x);
  const uint32_t y = PositionWord(args.kMousePosition.y);
  if (args.eButton == 1) {
    PostUIMessage(101, 0, 0, x, y);
    FireUIEventMouseDown(m_kName.c_str(), args, self.handle);
  } else if (args.eButton == 2) {
    PostUIMessage(102, 0, 0, x, y);
    FireUIEventMouse(m_kName.c_str(), 102, args);
  }
  if (!IsStillRegistered(this, self)) return;
  GeUIModuleImpl* module = Module();
  // Mode 1 takes the focus itself, mode 0 gives it to the form, and any other mode leaves it where
  // it is.
  if (m_iFocusMode == 1) {
    SetActive(true);
    if (module) module->SetFocusWindow(self.handle);
  } else if (m_iFocusMode == 0) {
    const uint32_t form = GetFormHandle();
    if (form && module && module->GetWindow(form)) module->SetFocusWindow(form);
  }
  if (!IsStillRegistered(this, self)) return;
  if (args.eButton == 1) {
    // Set only after the handlers and the focus change, so these still see the window as not
    // pressed.
    SetFlag(GeWindowFlag::Pressed, true);
    LastLeftPressPosition = args.kMousePosition;
  } else if (args.eButton == 2) {
    LastRightPressPosition = args.kMousePosition;
  }
  ApplyCursor(2);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::MsgHandle)) args.handled = true;
  // Passing up does not depend on args.handled: the same args go on to the parent, and the chain
  // ends at the first window without MsgPassUp or below a parent without MsgHandle.
  if (HasFlag(GeWindowFlag::MsgPassUp) && m_pkParent && m_pkParent->HasFlag(GeWindowFlag::MsgHandle))
    m_pkParent->OnMouseDown(args);
}

void GeWindow::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // Cleared before any test, so a window that takes no messages, or is being dragged, does not
  // stay pressed.
  SetFlag(GeWindowFlag::Pressed, false);
  if (HasFlag(GeWindowFlag::MsgHandle)) {
    args.handled = true;
    // Ending a form drag posts no message and fires no event from here.
    if (!HasFlag(GeWindowFlag::FormDragging)) {
      const uint32_t x = PositionWord(args.kMousePosition.x);
      const uint32_t y = PositionWord(args.kMousePosition.y);
      // A left release counts wherever the pointer is, a right release only inside the visible
      // part of the window.
      if (args.eButton == 1) {
        PostUIMessage(103, 0, 0, x, y);
        FireUIEventMouse(m_kName.c_str(), 103, args);
      } else if (args.eButton == 2 && m_kClippedScreenRect.GetPointInRect(args.kMousePosition)) {
        PostUIMessage(104, 0, 0, x, y);
        FireUIEventMouse(m_kName.c_str(), 104, args);
      }
      if (!IsStillRegistered(this, self)) return;
    }
  }
  ApplyCursor(1);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::MsgPassUp) && m_pkParent && m_pkParent->HasFlag(GeWindowFlag::MsgHandle))
    m_pkParent->OnMouseUp(args);
}

void GeWindow::OnMouseDoubleClick(GeMouseArgs& args) {
  if (HasFlag(GeWindowFlag::MsgHandle)) args.handled = true;
  PostUIMessage(105, 0, 0, 0, 0);
  FireUIEventMouse(m_kName.c_str(), 105, args);
}

void GeWindow::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  if (HasFlag(GeWindowFlag::MsgHandle)) args.handled = true;
  PostUIMessage(106, 0, 0, PositionWord(args.kMousePosition.x), PositionWord(args.kMousePosition.y));
  FireUIEventMouse(m_kName.c_str(), 106, args);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::MsgPassUp) && m_pkParent && m_pkParent->HasFlag(GeWindowFlag::MsgHandle))
    m_pkParent->OnMouseMove(args);
}

void GeWindow::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // The cursor query, the tooltip text and the event can each run a script, so the window is
  // checked after every one of them.
  ApplyCursor(1);
  if (!IsStillRegistered(this, self)) return;
  ShowTooltip();
  if (!IsStillRegistered(this, self)) return;
  PostUIMessage(107, 0, self.handle, PositionWord(args.kMousePosition.x), PositionWord(args.kMousePosition.y));
  FireUIEventMouse(m_kName.c_str(), 107, args);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::MsgHandle)) args.handled = true;
}

void GeWindow::OnMouseLeave(GeMouseArgs& args) {
  // Without a tooltip text of its own the window leaves the current tooltip alone.
  if (!m_kTooltipText.empty() || !m_kAcceleratorTooltip.empty() || !m_kDynamicTooltipText.empty()) {
    if (GeUIModuleImpl* module = Module()) module->HideTooltip();
  }
  if (HasFlag(GeWindowFlag::MsgHandle)) args.handled = true;
  // args.window names the other window of the change, and its handle goes out as the message data,
  // 0 when there is none.
  const uint32_t related = args.window ? args.window->GetHandle() : 0;
  PostUIMessage(108, 0, related, PositionWord(args.kMousePosition.x), PositionWord(args.kMousePosition.y));
  FireUIEventMouse(m_kName.c_str(), 108, args);
}

void GeWindow::OnMouseWheel(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // The flag controls the message and the handled mark; the event fires either way. The wheel
  // change is cut to a whole number, so 0.5 is posted as 0.
  if (HasFlag(GeWindowFlag::MouseWheelHandle)) {
    args.handled = true;
    PostUIMessage(109, 0, static_cast<uint32_t>(SaturateToInt32(args.fWheelChange)), 0, 0);
  }
  FireUIEventMouse(m_kName.c_str(), 109, args);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::MsgPassUp) && m_pkParent && m_pkParent->HasFlag(GeWindowFlag::MouseWheelHandle))
    m_pkParent->OnMouseWheel(args);
}

void GeWindow::OnKeyDown(GeKeyArgs& args) {
  const GeWindowRef self = GetRef();
  // The tab key moves the focus first; message 201 is still posted and the event still fired from
  // this window afterwards, provided it survived.
  if (m_iFocusMode == 1 && args.eKey == 9) {
    OnTabKey();
    if (!IsStillRegistered(this, self)) return;
  }
  PostUIMessage(201, 0, static_cast<uint32_t>(args.eKey), args.bControlKeyDown ? 1 : 0, args.bShiftKeyDown ? 1 : 0);
  FireUIEventKey(m_kName.c_str(), 201, args);
}

void GeWindow::OnKeyUp(GeKeyArgs& args) {
  PostUIMessage(202, 0, static_cast<uint32_t>(args.eKey), args.bControlKeyDown ? 1 : 0, args.bShiftKeyDown ? 1 : 0);
  FireUIEventKey(m_kName.c_str(), 202, args);
}

void GeWindow::OnChar(GeKeyArgs& args) {
  PostUIMessage(203, 0, args.ucChar, args.bControlKeyDown ? 1 : 0, args.bShiftKeyDown ? 1 : 0);
  FireUIEventKey(m_kName.c_str(), 203, args);
}

void GeWindow::OnTabKey() {
  GeUIModuleImpl* module = Module();
  GeWindow* form = module ? module->GetWindow(GetFormHandle()) : nullptr;
  // The form receives this window's handle as the point to go on from; without a form nothing
  // happens.
  if (form && GeWindowIsOfType(&GeForm::ms_kClass, form)) static_cast<GeForm*>(form)->FocusNext(m_uiHandle);
}
