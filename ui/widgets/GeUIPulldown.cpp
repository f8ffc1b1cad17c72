/*
 * Shows a list of entries through a pool of reusable bars: entries touching the view get a bar,
 * and bars scrolled out become spare unless expanded or selected. The list keeps the entries, a
 * height for each and the running sums of those heights, which turn a scroll position into a first
 * entry and bar positions. New entries, scrolling and height changes all end in PlaceBars, which
 * binds, positions and fills. A bar sends clicks to the list through SelectBar and height changes
 * as message 1701. Scripts and handlers may destroy windows midway, so methods take a reference
 * first and check it before touching members again.
 */
#include "ui/widgets/GeUIPulldown.h"

#include <algorithm>
#include <cmath>

#include "engine/screen/GeCanvas.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeTableLayout.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeUIPulldown::ms_kClass = {"GeUIPulldown", &GeWindow::ms_kClass};
const GeWindowClass GeUIPulldownBar::ms_kClass = {"GeUIPulldownBar", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIPulldown)
GE_DEFINE_WINDOW_FACTORY(GeUIPulldownBar)

namespace {

// Bars a layout may ask to be made in advance.
constexpr int32_t kMaxCacheCount = 256;

// A size from a window: negative and non-finite sizes count as 0.
float SizeOf(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

// ---- the bar

GeUIPulldownBar::GeUIPulldownBar(const char* name) : GeWindow(name) {
  LayoutStyle = new GeUIPBLayoutStyle();
  ImageStyle = new GeUIPBHighLevelStyle();
  FontStyle = new GeUIPBNormalStyle();
  // Slot 0 stays empty, which is why the loops over the elements start at 1. The slot order is
  // also the order of building and updating.
  Elements[1] = new GeUIPBPoint(this);
  Elements[2] = new GeUIPBTitle(this);
  Elements[3] = new GeUIPBIcon(this);
  Elements[4] = new GeUIPBContent(this);
  Elements[5] = new GeUIPBReward(this);
  Elements[6] = new GeUIPBCheckBox(this);
  Elements[7] = new GeUIPBFinished(this);
}

GeUIPulldownBar::~GeUIPulldownBar() {
  // Elements are reference counted but hold a plain pointer to this bar, so they are released here
  // while the window still exists.
  for (GeUIPBElementPtr& e : Elements) e = nullptr;
}

// The cast is unchecked and relies on the constructor putting the content element in slot 4.
GeUIPBContent* GeUIPulldownBar::GetContent() const { return static_cast<GeUIPBContent*>(Elements[4].Get()); }

void GeUIPulldownBar::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  // Set before the work starts, so a nested call made by a script or a part returns at once.
  SetFlag(GeWindowFlag::Loaded, true);
  const GeWindowRef self = GetRef();
  NormalImage = GetUIGlobeResImage(52);
  HighlightImage = GetUIGlobeResImage(56);
  // The scripts are asked once per process; they may do anything meanwhile.
  FontStyle->Load();
  if (!IsStillRegistered(this, self)) return;
  LayoutStyle->Load();
  if (!IsStillRegistered(this, self)) return;
  SetRect(LayoutStyle->GetRect(0));
  for (int slot = 1; slot < kElementCount; ++slot) {
    if (!IsStillRegistered(this, self)) return;
    // Holding a counted pointer keeps the element alive through Build even if the bar is destroyed
    // meanwhile.
    const GeUIPBElementPtr element = Elements[slot];
    if (!element) continue;
    element->SetStyles(LayoutStyle, FontStyle, ImageStyle);
    element->Build();
  }
}

// Stores the entry without showing it; the placement calls Fill later, because Filled is cleared
// here. A reused bar may still be expanded or narrowed, so its rectangle goes back to the
// collapsed one from the layout.
void GeUIPulldownBar::SetEntry(const GeUIPBEntry& entry) {
  Expanded = false;
  Hover = false;
  Filled = false;
  Entry = entry.Bounded();
  const GeRect r = LayoutStyle->GetRect(0);
  if (GetRect() != r) {
    const GeWindowRef self = GetRef();
    SetPosition(GePoint{r.x, r.y});
    if (IsStillRegistered(this, self)) SetSize(GeSize{r.w, r.h});
  }
}

void GeUIPulldownBar::Fill() {
  // Set before the elements run, so that a SetEntry reached from one of them can clear it again
  // and have the new entry filled.
  Filled = true;
  const GeWindowRef self = GetRef();
  const GeUIPBEntry entry = Entry;  // the elements may reach code that replaces it
  for (int slot = 1; slot < kElementCount; ++slot) {
    if (!IsStillRegistered(this, self)) return;
    const GeUIPBElementPtr element = Elements[slot];
    if (element) element->Update(entry);
  }
}

// Tells the list that a bar grew or shrank by d: -40 is sent as size 40 with the shorter flag 1.
// The list measures its bars anew on this message, so the amounts do not steer its layout. No
// change or no parent sends nothing.
void GeUIPulldownBar::ReportHeightChange(float d, bool viaModule) {
  if (d == 0.0f || !m_pkParent) return;
  const uint32_t size = uint32_t(std::max(SaturateToInt32(std::fabs(double(d))), 0));
  const uint32_t shorter = d < 0.0f ? 1u : 0u;
  if (!viaModule) {
    m_pkParent->PostSelfMessage(1701, size, shorter, 0);
    return;
  }
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) {
    const uint32_t list = m_pkParent->GetHandle();
    module->PostUIMessage(1701, list, list, size, shorter, 0, 0);
  }
}

// Turns the bar over between open and closed. The flag flips even for an entry that cannot expand,
// since Draw shows the highlight from it; such a bar keeps its height and sends no message.
void GeUIPulldownBar::ToggleExpand() {
  Expanded = !Expanded;
  if (!Entry.Expandable) return;
  const float h0 = m_fHeight;
  // Counted, so Toggle can finish on a live element even if the bar goes away during it.
  const NiPointer<GeUIPBContent> content = GetContent();
  if (!content) return;
  const GeWindowRef self = GetRef();
  content->Toggle();
  if (!IsStillRegistered(this, self)) return;
  // Opening from 40 to 120 reports 80, closing again reports -80.
  ReportHeightChange(m_fHeight - h0, false);
}

// Arranges content that was added or removed while the bar stays as it is, then reports the
// difference through the interface module's message queue.
void GeUIPulldownBar::RefreshContent() {
  const float h0 = m_fHeight;
  const NiPointer<GeUIPBContent> content = GetContent();
  if (!content) return;
  const GeWindowRef self = GetRef();
  content->Relayout();
  if (!IsStillRegistered(this, self)) return;
  ReportHeightChange(m_fHeight - h0, true);
}

void GeUIPulldownBar::ClearContent() {
  // Only takes the windows out; the bar's height does not follow until RefreshContent or a toggle
  // arranges the table.
  if (GeUIPBContent* content = GetContent()) GeTableLayout::DetachChildren(content->GetTable());
}

// The bar must already be filled: Fill and closing both empty the table, so windows added earlier
// would be taken out. The new window is not arranged here; RefreshContent or the opening toggle
// does that.
void GeUIPulldownBar::AddContent(GeWindow* window) {
  GeUIPBContent* content = GetContent();
  GeWindow* table = content ? content->GetTable() : nullptr;
  if (!table || !window) return;
  table->AddChild(window);
  window->OnLoaded();
}

void GeUIPulldownBar::DrawImage(const GeCountedPtr<GeImage>& image) {
  if (!image) return;
  image->Draw(m_kScreenRect, m_kClippedScreenRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, GE_ALIGN_STRETCHED,
              GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
}

void GeUIPulldownBar::Draw() {
  if (!m_bVisible) return;
  // Held for the whole pass: a child's drawing cannot drop them.
  const GeCountedPtr<GeImage> normal = NormalImage;
  const GeCountedPtr<GeImage> highlight = HighlightImage;
  DrawImage(normal);
  GeWindow::Draw();
  // Drawn after the children, so the highlight lies over the bar's texts and images.
  if (Expanded || Hover) DrawImage(highlight);
}

void GeUIPulldownBar::OnMouseEnter(GeMouseArgs& args) {
  Hover = true;
  GeWindow::OnMouseEnter(args);
}

void GeUIPulldownBar::OnMouseLeave(GeMouseArgs& args) {
  Hover = false;
  GeWindow::OnMouseLeave(args);
}

void GeUIPulldownBar::OnMouseUp(GeMouseArgs& args) {
  // With the control key down the release is dropped entirely, without reaching the base window.
  if (args.bControlKeyDown) return;
  const GeWindowRef self = GetRef();
  if (HasFlag(GeWindowFlag::Pressed) && m_kScreenRect.GetPointInRect(args.kMousePosition)) {
    // A click counts when press and release both fall on the bar. An open bar closes itself
    // without asking the select handler; a closed one goes through the list, which closes the
    // previous bar first.
    if (Expanded) {
      ToggleExpand();
    } else if (auto* list = dynamic_cast<GeUIPulldown*>(m_pkParent)) {
      list->SelectBar(this);
    }
    // The select handler may have destroyed the list with its bars.
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseUp(args);
}

bool GeUIPulldownBar::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg == 1801) return true;
  return GeWindow::OnCommand(msg);
}

// ---- the list

GeUIPulldown::GeUIPulldown(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUIPulldownPropertySet::Instance();
  SetFlag(GeWindowFlag::MouseWheelHandle, true);
}

GeUIPulldownBar* GeUIPulldown::GetSelected() const {
  auto* bar = dynamic_cast<GeUIPulldownBar*>(Resolve(Selected));
  // A reference can outlive the bar's place in this list, so the parent is checked as well.
  return bar && bar->GetParent() == this ? bar : nullptr;
}

GeUIScrollBar* GeUIPulldown::GetScrollBar() const { return dynamic_cast<GeUIScrollBar*>(Resolve(ScrollBar)); }

std::vector<GeUIPulldownBar*> GeUIPulldown::Bars() const {
  std::vector<GeUIPulldownBar*> bars;
  bars.reserve(m_kChildren.size());
  for (GeWindow* c : m_kChildren)
    if (auto* bar = dynamic_cast<GeUIPulldownBar*>(c)) bars.push_back(bar);
  return bars;
}

// For loops whose body may destroy bars: each reference goes through LiveBar just before use. Bars
// gives plain pointers and suits only loops that cannot remove a window.
std::vector<GeWindowRef> GeUIPulldown::BarRefs() const {
  std::vector<GeWindowRef> refs;
  refs.reserve(m_kChildren.size());
  for (GeWindow* c : m_kChildren)
    if (dynamic_cast<GeUIPulldownBar*>(c)) refs.push_back(c->GetRef());
  return refs;
}

GeUIPulldownBar* GeUIPulldown::LiveBar(const GeWindowRef& ref) const {
  auto* bar = dynamic_cast<GeUIPulldownBar*>(Resolve(ref));
  return bar && bar->GetParent() == this ? bar : nullptr;
}

std::vector<GeUIPulldownBar*> GeUIPulldown::GetVisibleBars() const {
  std::vector<GeUIPulldownBar*> bars;
  for (const GeWindowRef& ref : VisibleBars)
    if (auto* bar = dynamic_cast<GeUIPulldownBar*>(Resolve(ref)); bar && bar->GetParent() == this) bars.push_back(bar);
  return bars;
}

GeUIPulldownBar* GeUIPulldown::GetBarOfEntry(uint32_t index) const {
  for (GeWindow* c : m_kChildren) {
    auto* bar = dynamic_cast<GeUIPulldownBar*>(c);
    // Compared in 64 bits so that the spare mark -1 cannot equal index 4294967295.
    if (bar && bar->GetEntryIndex() == int64_t(index)) return bar;
  }
  return nullptr;
}

// Pinned bars keep their entry when scrolled out, so their open content or selection is not lost.
// Handle and serial must both match, as a handle alone could belong to a later window.
bool GeUIPulldown::IsPinned(const GeUIPulldownBar* bar) const {
  return bar->IsExpanded() || (Selected.handle && bar->GetRef().handle == Selected.handle &&
                               bar->GetRef().serial == Selected.serial);
}

float GeUIPulldown::BarWidth() const { return m_bNarrowBars ? NarrowWidth : FullWidth; }

// Adds one spare bar to the pool. Null can mean that the bar could not be made or that the list
// itself went away while the bar loaded, so callers check their own reference too.
GeUIPulldownBar* GeUIPulldown::CreateBar() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return nullptr;
  GeWindow* made = module->CreateAndRegisterWindow("GeUIPulldownBar", "__pb__", "");
  auto* bar = dynamic_cast<GeUIPulldownBar*>(made);
  if (!bar) {
    if (made) module->DestroyWindow(made);
    return nullptr;
  }
  const GeWindowRef self = GetRef(), barRef = bar->GetRef();
  AddChild(bar);
  bar->SetVisible(false);  // spare until bound
  bar->OnLoaded();
  if (!IsStillRegistered(this, self) || !IsStillRegistered(bar, barRef) || bar->GetParent() != this) return nullptr;
  // Messages the bar sends to its target arrive at this list.
  bar->SetMessageTarget(m_uiHandle);
  return bar;
}

void GeUIPulldown::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  SetFlag(GeWindowFlag::Loaded, true);
  const GeWindowRef self = GetRef();
  // Both widths start equal; the narrow one shrinks only once a scroll bar exists.
  NarrowWidth = FullWidth = m_fWidth;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  GeWindow* made = module->CreateAndRegisterWindow("GeUIScrollBar", "__ScrollBar__", "");
  auto* bar = dynamic_cast<GeUIScrollBar*>(made);
  // The scroll bar is a sibling of the list, not a child, so without a parent there is nowhere to
  // put it.
  if (made && (!bar || !m_pkParent)) {
    module->DestroyWindow(made);  // the list works without one
    bar = nullptr;
  }
  if (bar) {
    const float b = GetUIScrollbarDefaultWidth();
    ScrollBar = bar->GetRef();
    m_pkParent->AddChild(bar);
    bar->SetMessageTarget(m_uiHandle);
    bar->OnLoaded();
    if (!IsStillRegistered(this, self)) return;
    if ((bar = GetScrollBar())) {
      // Laid over the list's right edge: for x 10, width 200 and a scroll bar 16 wide, it stands
      // at 194 and narrow bars are 184 wide.
      bar->SetRect(GeRect{m_fX + m_fWidth - b, m_fY, b, m_fHeight});
      // The range counts in view heights, so 1 means that everything fits.
      bar->SetScrollRange(1.0f);
      bar->SetPosition(0.0f);
      bar->SetVisible(false);
      NarrowWidth = m_fWidth - b;
    }
  }
  const int32_t cache = std::clamp(CacheCount, 0, kMaxCacheCount);
  for (int32_t i = 0; i < cache; ++i) {
    // A bar that cannot be made does not end the loop; losing the list does.
    if (!CreateBar() && !IsStillRegistered(this, self)) return;
  }
}

// Replaces the whole content and starts at the top with nothing selected. Heights are assumed
// collapsed until bars are measured: ten entries of 40 in a view of 300 give a content height of
// 400 and a range of 100.
void GeUIPulldown::SetEntries(const std::vector<GeUIPBEntry>& entries) {
  const GeWindowRef self = GetRef();
  // The bars' own height is the scripts' rectangle 0, read once for every bar.
  GeUIPBLayoutStyle::LoadShared();
  if (!IsStillRegistered(this, self)) return;
  m_fRowHeight = SizeOf(GeUIPBLayoutStyle::SharedRect(0).h);
  m_kEntries = entries;
  EntryCount = uint32_t(m_kEntries.size());
  ScrollPos = 0.0f;
  Selected = GeWindowRef{};
  ScrollRange = 0.0f;
  VisibleBars.clear();
  // Every bar is spare again; the ones still in view are bound anew by the placement.
  for (const GeWindowRef& ref : BarRefs()) {
    GeUIPulldownBar* bar = LiveBar(ref);
    if (!bar) continue;
    // Freed before hiding, so code reached from SetVisible already sees the bar as spare.
    bar->SetEntryIndex(-1);
    bar->SetVisible(false);
    if (!IsStillRegistered(this, self)) return;
  }
  m_kHeights.assign(EntryCount, m_fRowHeight);
  RebuildTops();
  ContentHeight = float(m_kTops.back());
  SetScrollRange(ContentHeight - m_fHeight);
}

// Heights 40, 40, 120 give tops 0, 40, 80, 200: one more value than entries, the last being the
// total. An empty list still has the single value 0, so back() stays valid. Summing in double
// limits rounding drift over long lists.
void GeUIPulldown::RebuildTops() {
  m_kTops.resize(m_kHeights.size() + 1);
  double y = 0.0;
  for (size_t i = 0; i < m_kHeights.size(); ++i) {
    m_kTops[i] = y;
    y += double(m_kHeights[i]);
  }
  m_kTops.back() = y;
}

// Only bound bars can be measured; the other entries keep the height last stored for them. An
// expanded bar thus counts with its open height.
void GeUIPulldown::RefreshHeights() {
  for (GeUIPulldownBar* bar : Bars()) {
    const int32_t index = bar->GetEntryIndex();
    if (index >= 0 && uint32_t(index) < EntryCount) m_kHeights[size_t(index)] = SizeOf(bar->GetSize().h);
  }
  RebuildTops();
  ContentHeight = float(m_kTops.back());
}

uint32_t GeUIPulldown::FirstEntryReaching(double y) const {
  // The tops after entry i are the entries' bottoms: the first bottom at or below y.
  const auto it = std::lower_bound(m_kTops.begin() + 1, m_kTops.end(), y);
  // With tops 0, 40, 80, 200, y 80 gives entry 1, whose bottom just touches it, and y 81 gives
  // entry 2. Past the last bottom the result is the entry count. The tops must have been built
  // before.
  return uint32_t(it - (m_kTops.begin() + 1));
}

// Finds a bar for an entry in order of cost: the one already bound, then a spare one, then a new
// one. The caller still has to position and fill it.
GeUIPulldownBar* GeUIPulldown::BindEntry(uint32_t index) {
  if (GeUIPulldownBar* bound = GetBarOfEntry(index)) return bound;
  GeUIPulldownBar* bar = nullptr;
  for (GeUIPulldownBar* b : Bars())
    if (b->GetEntryIndex() < 0) {
      bar = b;
      break;
    }
  const GeWindowRef self = GetRef();
  if (!bar) bar = CreateBar();
  // Making a bar may run scripts that replace the entries, so the index is checked only
  // afterwards.
  if (!bar || !IsStillRegistered(this, self) || index >= EntryCount) return nullptr;
  bar->SetEntryIndex(int32_t(index));
  bar->SetVisible(true);
  bar->SetEntry(m_kEntries[index]);
  // SetEntry has just restored the layout's own width, so the width beside the scroll bar is
  // applied after it.
  if (GetScrollBar()) bar->SetSize(GeSize{BarWidth(), bar->GetSize().h});
  return bar;
}

// Matches the bars to the current scroll position in three passes: release bars out of view, bind
// and place those in view, then move the pinned ones left outside. Releasing comes first so that
// the second pass can reuse those bars.
void GeUIPulldown::PlaceBars() {
  VisibleBars.clear();
  const GeWindowRef self = GetRef();
  const uint32_t n = EntryCount;
  const double pos = ScrollPos, viewHeight = std::max(m_fHeight, 0.0f);
  // With no entries the range stays empty and the passes below only release bars.
  uint32_t first = n, end = n;
  if (n > 0) {
    first = FirstEntryReaching(pos);
    // Bars without height would all touch the view: then no more than the cache are shown.
    const uint32_t cap = m_fRowHeight > 0.0f ? n : uint32_t(std::max(CacheCount, 1));
    // With rows of 40, position 100 and view height 300, the range starts at entry 2 (80 to 120)
    // and runs through entry 10, whose top 400 lies exactly on the lower edge.
    end = first;
    while (end < n && end - first < cap && m_kTops[end] - pos <= viewHeight) ++end;
  }
  // Bars of entries out of view become spare, unless open or selected.
  bool heightsChanged = false;
  for (const GeWindowRef& ref : BarRefs()) {
    GeUIPulldownBar* bar = LiveBar(ref);
    const int32_t index = bar ? bar->GetEntryIndex() : -1;
    if (index < 0) continue;
    // An index beyond the list is left from a longer one; it has no stored height to update and is
    // not kept even when pinned.
    const bool stale = uint32_t(index) >= n;
    if (!stale && ((uint32_t(index) >= first && uint32_t(index) < end) || IsPinned(bar))) continue;
    // The real height is saved before the bar is let go, so the entries below keep their places.
    if (!stale && m_kHeights[size_t(index)] != SizeOf(bar->GetSize().h)) {
      m_kHeights[size_t(index)] = SizeOf(bar->GetSize().h);
      heightsChanged = true;
    }
    bar->SetEntryIndex(-1);
    bar->SetVisible(false);
    if (!IsStillRegistered(this, self)) return;
  }
  if (heightsChanged) RebuildTops();
  // The count is tested again each time because binding may reach code that shortens the list.
  for (uint32_t i = first; i < end && i < EntryCount; ++i) {
    GeUIPulldownBar* bar = BindEntry(i);
    if (!IsStillRegistered(this, self)) return;
    if (!bar) continue;
    const GeWindowRef ref = bar->GetRef();
    // Positions are relative to the view: top 80 at scroll position 100 puts the bar at -20,
    // partly cut off.
    bar->SetPosition(GePoint{0.0f, float(m_kTops[i] - pos)});
    if (IsStillRegistered(bar, ref)) bar->RecalcLayout();
    if (!IsStillRegistered(this, self)) return;
    if (!IsStillRegistered(bar, ref)) continue;
    VisibleBars.push_back(ref);
    // Filling happens once per binding; later scrolling only moves the bar.
    if (!bar->IsFilled()) bar->Fill();
    if (!IsStillRegistered(this, self)) return;
  }
  // Open or selected bars out of view keep their place in the list.
  for (const GeWindowRef& ref : BarRefs()) {
    GeUIPulldownBar* bar = LiveBar(ref);
    const int32_t index = bar ? bar->GetEntryIndex() : -1;
    // These bars are moved but not listed in VisibleBars, so Draw passes them over.
    if (index < 0 || uint32_t(index) >= EntryCount || (uint32_t(index) >= first && uint32_t(index) < end)) continue;
    bar->SetPosition(GePoint{0.0f, float(m_kTops[size_t(index)] - pos)});
    if (!IsStillRegistered(this, self)) return;
  }
}

void GeUIPulldown::SetScrollRange(float range) {
  // A list without height scrolls nothing.
  const bool flat = !(m_fHeight > 0.0f);
  // Written as a negated comparison so that NaN also ends up as 0, just like a negative range.
  ScrollRange = flat || !(range > 0.0f) ? 0.0f : range;
  if (ScrollPos > ScrollRange) ScrollPos = ScrollRange;
  const GeWindowRef self = GetRef();
  if (GeUIScrollBar* bar = GetScrollBar()) {
    // Turned into view heights: range 100 over a height of 300 gives about 1.33, and content
    // shorter than the view gives less than 1.
    bar->SetScrollRange(flat || !std::isfinite(range) ? 0.0f : range / m_fHeight + 1.0f);
    if (!IsStillRegistered(this, self)) return;
    if ((bar = GetScrollBar())) {
      // The scroll bar's own visibility, read after it got the new range, decides whether bars
      // leave room for it.
      m_bNarrowBars = bar->IsVisible(false);
      // Hidden with the list: shown again by the list's showing.
      if (!m_bVisible) {
        SavedScrollBarVisible = m_bNarrowBars;
        bar->SetVisible(false);
      }
    }
    const float w = BarWidth();
    for (const GeWindowRef& ref : BarRefs()) {
      GeUIPulldownBar* b = LiveBar(ref);
      // Spare bars are left alone; BindEntry gives them the current width when they are used.
      if (!b || b->GetEntryIndex() < 0) continue;
      b->SetSize(GeSize{w, b->GetSize().h});
      if (!IsStillRegistered(this, self)) return;
    }
  }
  SyncScrollBar();
  PlaceBars();
}

void GeUIPulldown::SyncScrollBar() {
  // The scroll bar works with a fraction from 0 to 1; an empty range gives 0 instead of a division
  // by zero.
  if (GeUIScrollBar* bar = GetScrollBar()) bar->SetPosition(ScrollRange > 0.0f ? ScrollPos / ScrollRange : 0.0f);
}

// Moves the content without touching the scroll bar, so callers other than the scroll bar's own
// message follow up with SyncScrollBar. Values outside the range are held at its ends, and a
// non-finite one goes to the top.
void GeUIPulldown::SetScrollPos(float pos) {
  if (pos == ScrollPos) return;
  float p = std::isfinite(pos) ? pos : 0.0f;
  if (p < 0.0f) p = 0.0f;
  if (p > ScrollRange) p = ScrollRange;
  ScrollPos = p;
  const GeWindowRef self = GetRef();
  PlaceBars();
  if (!IsStillRegistered(this, self)) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  // The bars have moved under a mouse that may not have, so the hovered window has to be found
  // again.
  if (module && module->GetRootWindow()) module->GetRootWindow()->RequestHoverRefresh(this);
}

// Scrolls by just the hidden part, as when an opened bar runs past the edge. In a view of 300, a
// bar at 260 with height 120 shows 40, so the list moves 80 further; one at -30 moves it 30 back.
void GeUIPulldown::KeepSelectedVisible() {
  GeUIPulldownBar* bar = GetSelected();
  if (!bar) return;
  const GeRect s = bar->GetRect();
  const GeRect i = GeRect::Intersect(GeRect{0.0f, 0.0f, m_fWidth, m_fHeight}, s);
  if (i.h >= s.h) return;
  const float hidden = s.h - i.h;
  if (s.y < 0.0f) SetScrollPos(ScrollPos - hidden);
  else if (s.y > 0.0f) SetScrollPos(ScrollPos + hidden);
}

void GeUIPulldown::OnMouseWheel(GeMouseArgs& args) {
  // Taken even when there is nothing to scroll, so the wheel is marked as handled over a short
  // list too.
  args.handled = true;
  if (!(ScrollRange > 0.0f) || EntryCount == 0) return;
  const std::vector<GeUIPulldownBar*> visible = GetVisibleBars();
  if (visible.empty()) return;
  const double p = double(SaturateToInt32(ScrollPos));
  const float s = GeWidgetScreenScale();
  double y = visible[0]->GetPosition().y, h = visible[0]->GetSize().h;
  double next = p;
  if (args.fWheelChange > 0.0f) {
    // Stops 1.5 scaled pixels above the first visible bar's top, so that the entry before it
    // touches the view and becomes the starting point of the next step.
    next = SaturateToInt32(y - 1.5 * s + p);
  } else if (args.fWheelChange < 0.0f) {
    // A downward step stops just short of the first bar's bottom, leaving a sliver of it in view.
    // Once less than 10 scaled pixels remain, the second bar is measured instead; otherwise the
    // next step would land on the same spot. With rows of 40, position 100 goes to about 118, then
    // to about 158.
    if (visible.size() >= 2 && y + h < 10.0 * s) {
      y = visible[1]->GetPosition().y;
      h = visible[1]->GetSize().h;
    }
    next = SaturateToInt32(y + h - 1.5 * s + p);
  }
  const GeWindowRef self = GetRef();
  SetScrollPos(float(next));
  if (IsStillRegistered(this, self)) SyncScrollBar();
}

bool GeUIPulldown::OnCommand(const GeUIMSG& msg) {
  const GeWindowRef self = GetRef();
  switch (msg.Msg) {
    case 1701:
      // The bars' own heights count, whatever the message says: a forged or late change
      // cannot move the content out of step with them.
      RefreshHeights();
      SetScrollRange(ContentHeight - m_fHeight);
      if (!IsStillRegistered(this, self)) return true;
      // Needs the new range and positions, so it follows SetScrollRange; the scroll bar is
      // synchronised last because this step may scroll.
      KeepSelectedVisible();
      if (!IsStillRegistered(this, self)) return true;
      SyncScrollBar();
      return GeWindow::OnCommand(msg);
    case 1403: {
      // The position arrives in thousandths: 500 with a range of 100 scrolls to 50. The scroll bar
      // is where it came from, so it is not set again.
      const float ratio = float(msg.MsgData) / 1000.0f;
      SetScrollPos(ScrollRange * ratio);
      if (!IsStillRegistered(this, self)) return true;
      if (GeCanvas* canvas = GetCanvas()) canvas->Invalidate();
      return true;
    }
    default: return GeWindow::OnCommand(msg);
  }
}

void GeUIPulldown::SetVisible(bool visible) {
  const GeWindowRef self = GetRef();
  GeWindow::SetVisible(visible);
  if (!IsStillRegistered(this, self)) return;
  // As a sibling, the scroll bar does not follow the list's visibility by itself. Its state is
  // remembered on hiding, so showing a list that needs none does not bring one up.
  GeUIScrollBar* bar = GetScrollBar();
  if (!bar) return;
  if (visible) {
    bar->SetVisible(SavedScrollBarVisible);
  } else {
    SavedScrollBarVisible = bar->IsVisible(false);
    bar->SetVisible(false);
  }
}

void GeUIPulldown::Draw() {
  if (!m_bVisible) return;
  // Draws the placed bars in entry order, and no other children of the list.
  for (GeUIPulldownBar* bar : GetVisibleBars()) bar->Draw();
}

// At most the previous selection is folded before the new one is recorded. Without a handler the
// bar toggles at once; with one, its answer decides, and a refusal leaves the bar selected but
// closed.
void GeUIPulldown::SelectFound(GeUIPulldownBar* bar) {
  const GeWindowRef self = GetRef();
  if (GeUIPulldownBar* previous = GetSelected(); previous && previous->IsExpanded()) {
    previous->ToggleExpand();
    if (!IsStillRegistered(this, self)) return;
  }
  Selected = bar->GetRef();
  if (!SelectHandler) {
    bar->ToggleExpand();
    return;
  }
  // The handler may destroy the list and its bars: everything is looked up again after it.
  const bool open = SelectHandler->OnSelect(bar);
  if (!open || !IsStillRegistered(this, self)) return;
  // Toggles whatever is selected after the handler, which need not be the bar passed in.
  if (GeUIPulldownBar* selected = GetSelected()) selected->ToggleExpand();
}

void GeUIPulldown::SelectBar(GeUIPulldownBar* bar) {
  if (!bar) return;
  SelectFound(bar);
}

// Selects the first entry with both key halves equal and scrolls it towards the top. The result
// tells only whether the key exists, so it is true even if a window is lost on the way. An empty
// list gives false.
bool GeUIPulldown::SelectByKey(int32_t keyLow, int32_t keyHigh) {
  int64_t sum = 0;
  uint32_t found = EntryCount;
  for (uint32_t i = 0; i < EntryCount; ++i) {
    if (m_kEntries[i].KeyLow == keyLow && m_kEntries[i].KeyHigh == keyHigh) {
      found = i;
      break;
    }
    sum += SaturateToInt32(m_kHeights[i]);
  }
  if (found == EntryCount) return false;
  const GeWindowRef self = GetRef();
  // Held at the scroll range, so an entry near the end may stay lower in the view.
  SetScrollPos(float(sum));
  if (!IsStillRegistered(this, self)) return true;
  SyncScrollBar();
  // Usually the scroll has already bound this entry and the same bar comes back. If it is not
  // among the visible bars, the block below places and fills it so that the handler gets a
  // complete bar.
  GeUIPulldownBar* bar = BindEntry(found);
  if (!bar || !IsStillRegistered(this, self)) return true;
  if (std::find_if(VisibleBars.begin(), VisibleBars.end(), [bar](const GeWindowRef& r) {
        return r.handle == bar->GetHandle();
      }) == VisibleBars.end()) {
    // Bound outside a placement: placed and filled now.
    bar->SetPosition(GePoint{0.0f, float(m_kTops[found] - ScrollPos)});
    if (!bar->IsFilled()) bar->Fill();
    if (!IsStillRegistered(this, self)) return true;
  }
  SelectFound(bar);
  return true;
}

// ---- properties

GeUIPulldownPropertySet* GeUIPulldownPropertySet::Instance() {
  // One set serves all lists, which is why the accessors receive the widget as an argument.
  static GeUIPulldownPropertySet set;
  return &set;
}

GeUIPulldownPropertySet::GeUIPulldownPropertySet() {
  using W = GeUIPulldown;
  // Limits are applied where the count is read: OnLoaded makes between 0 and 256 bars from it, so
  // it has to be set before loading, and PlaceBars uses at least 1 as its cap for rows without
  // height.
  Add(GeMakeWidgetProperty<W>(
      "CacheCount", [](W* w, const char* t) { w->SetCacheCount(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetCacheCount()); }));
}
