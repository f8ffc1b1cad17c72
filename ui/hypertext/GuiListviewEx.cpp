/*
 * Keeps a column of cloned template windows and moves them under a pixel offset held by one of two
 * scroll strategies. Loading collects the templates and then builds the strategy. Adding or
 * removing a line changes only the line vector, so a Refresh has to follow: it runs Layout, which
 * records the content height, and then SetPosition, which derives the scroll maximum from that
 * height. Position changes come back through OnScrollChanged into Layout. Window calls may run
 * scripts that destroy the list, so the code takes a window ref first and checks it before
 * touching members again.
 */
#include "ui/hypertext/GuiListviewEx.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GuiListviewEx::ms_kClass = {"GuiListviewEx", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GuiListviewEx)

namespace {

// truncate(max(content - height, 0)): the largest position of a list.
int32_t LvMaximum(float content, float height) {
  // Content of 250.7 in a view of 100 gives 150; content that fits, or a NaN, gives 0.
  const float over = content - height;
  return over > 0.0f ? SaturateToInt32(over) : 0;
}

// A negative maximum is raised to 0 because std::clamp needs its lower bound not to exceed the
// upper one.
int32_t LvClamp(int32_t position, int32_t maximum) { return std::clamp(position, 0, std::max(maximum, 0)); }

}  // namespace

// ---- normal strategy

float GuiLvScroll_Normal::ClampSpeed(float speed) {
  if (!(speed >= kMinSpeed)) return kMinSpeed;  // NaN too: the slowest, never a stuck scroll
  return speed > kMaxSpeed ? kMaxSpeed : speed;
}

// The maximum comes from the content height the last Layout stored, so lines added or removed
// since then count only after another Layout.
void GuiLvScroll_Normal::SetPosition(int32_t position) {
  m_iMaximum = LvMaximum(m_pkOwner->GetContentHeight(), m_pkOwner->GetSize().h);
  m_iPosition = LvClamp(position, m_iMaximum);
  Apply();
}

// Uses the stored maximum without recomputing it; before the first SetPosition that is 0, so every
// position becomes 0.
void GuiLvScroll_Normal::SetPositionQuiet(int32_t position) { m_iPosition = LvClamp(position, m_iMaximum); }

void GuiLvScroll_Normal::Apply() { m_pkOwner->OnScrollChanged(); }

void GuiLvScroll_Normal::ScrollToEnd() {
  SetPositionQuiet(m_iMaximum);
  Apply();
}

// Only records the course; Animate does the moving. An index past the last line gets offset 0 from
// ItemOffset, so the scroll heads for the top with no target line to track.
void GuiLvScroll_Normal::StartScroll(uint32_t index, bool alignTop, float speed) {
  m_fSpeed = ClampSpeed(speed);
  m_fCurrent = float(m_iPosition);
  m_fTarget = float(m_pkOwner->ItemOffset(index, alignTop));
  m_iAnimating = 1;
  m_iTargetLine = int64_t(index) < m_pkOwner->GetLineCount() ? int64_t(index) : -1;
}

// The position is carried as a float, so steps below one pixel add up instead of being truncated
// away. From 10 to 12 at speed 4, calls with 0.25 elapsed give 11 and then 12, which arrives. If
// current and target are equal, the first call arrives at once.
void GuiLvScroll_Normal::Animate(float elapsed) {
  if (!m_iAnimating) return;
  const float step = elapsed > 0.0f ? m_fSpeed * elapsed : 0.0f;
  bool finished;
  if (m_fTarget > m_fCurrent) {
    m_fCurrent += step;
    finished = m_fCurrent >= m_fTarget;
  } else {
    m_fCurrent -= step;
    finished = m_fCurrent <= m_fTarget;
  }
  if (finished) {
    Arrive();
    return;
  }
  SetPositionQuiet(SaturateToInt32(m_fCurrent));
  Apply();
}

// The animation state is cleared before the message and the layout go out. Apply stays last
// because laying out may run scripts that destroy the list, and this strategy with it.
void GuiLvScroll_Normal::Arrive() {
  m_fCurrent = m_fTarget;
  m_iAnimating = 0;
  m_iTargetLine = -1;
  m_pkOwner->PostUIMessage(1110, 0, 0, 0, 0);
  SetPositionQuiet(SaturateToInt32(m_fCurrent));
  Apply();
}

void GuiLvScroll_Normal::OnLineRemoved(int64_t index) {
  if (!m_iAnimating) return;
  if (index >= 0 && index != m_iTargetLine) {
    if (index < m_iTargetLine) --m_iTargetLine;
    return;
  }
  // The line scrolled to is gone: the scroll ends where the lines left can be shown.
  const int32_t upper = LvMaximum(m_pkOwner->SumLineHeights(), m_pkOwner->GetSize().h);
  // The bound comes from the summed line heights because the stored content height still includes
  // the removed line. With no lines left it is 0, so the scroll ends at the top.
  m_fTarget = std::clamp(m_fTarget, 0.0f, float(upper));
  Arrive();
}

// ---- line strategy

GuiLvScroll_Line::GuiLvScroll_Line(GuiListviewEx* owner) : m_pkOwner(owner), m_kScroll(owner) {
  m_kRoom.list = owner;
}

// Works on local copies of the owner and its ref: if making the bar destroys the list, this object
// is gone too, and false is returned without touching a member.
bool GuiLvScroll_Line::Create() {
  GuiListviewEx* owner = m_pkOwner;
  const GeWindowRef ref = owner->GetRef();
  m_kScroll.Create();
  if (!GeWindow::IsStillRegistered(owner, ref)) return false;
  m_kRoom.Capture();
  return true;
}

// The maximum has to be set before ClampPosition, which is bounded by it. Both early returns leave
// the busy count raised because the record went with the list.
void GuiLvScroll_Line::SetPosition(int32_t position) {
  GuiListviewEx* owner = m_pkOwner;
  const GeWindowRef ref = owner->GetRef();
  ++m_kRoom.busy;
  const float content = owner->GetContentHeight();
  const float height = owner->GetSize().h;
  const int32_t count = owner->GetLineCount();
  m_kScroll.SetMaximum(LvMaximum(content, height));
  m_kScroll.ClampPosition(position);
  // A content height of 300 over 12 lines gives a step of 25; an empty list, or an average below
  // one pixel, falls back to 1.
  const int32_t average = count > 0 ? SaturateToInt32(content / float(count)) : 0;
  m_kScroll.SetLineStep(average > 0 ? average : 1);
  m_kScroll.SetPageCount(SaturateToInt32(height));
  m_kScroll.UpdateScrollBar();
  if (!GeWindow::IsStillRegistered(owner, ref)) return;
  m_kRoom.Apply(content > 0.0f);
  if (!GeWindow::IsStillRegistered(owner, ref)) return;
  --m_kRoom.busy;
}

void GuiLvScroll_Line::OnMouseWheel(GeMouseArgs& args) {
  if (m_kScroll.ScrollByWheel(args.fWheelChange)) args.handled = true;
}

void GuiLvScroll_Line::ScrollToEnd() {
  m_kScroll.ClampPosition(m_kScroll.GetMaximum());
  m_kScroll.UpdateScrollBar();
}

// ---- list

GuiListviewEx::GuiListviewEx(const char* name) : GeWindow(name) {
  m_pkPropertySet = GuiListviewExPropertySet::Instance();
  m_iFocusMode = 1;
  m_uiFlags |= GeWindowFlag::MouseWheelHandle | GeWindowFlag::ModuleUpdated;
}

GuiListviewEx::~GuiListviewEx() = default;

void GuiListviewEx::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  CollectTemplates();
  CreateScrollStrategy();
}

// When two children carry the same line name, the later one replaces the earlier. Refs are stored
// instead of pointers, so a template destroyed later resolves to null in FindTemplate.
void GuiListviewEx::CollectTemplates() {
  m_kTemplates.clear();
  for (GeWindow* child : m_kChildren) {
    const std::string name = child->GetUserPropertyValue("LvLineName");
    if (!name.empty()) m_kTemplates[name] = child->GetRef();
  }
}

// The mode is read only here, so setting it later does not swap the strategy by itself. The member
// is assigned before Create runs, so scripts started by it already find the strategy in place.
void GuiListviewEx::CreateScrollStrategy() {
  m_pkStrategy.reset();
  if (m_kScrollMode == "Line") {
    auto line = std::make_unique<GuiLvScroll_Line>(this);
    GuiLvScroll_Line* made = line.get();
    m_pkStrategy = std::move(line);
    made->Create();  // may run scripts: nothing after it
  } else {
    m_pkStrategy = std::make_unique<GuiLvScroll_Normal>(this);
  }
}

void GuiListviewEx::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || !HasFlag(GeWindowFlag::Loaded)) return;
  // Iterates over a copy because resizing a line may run scripts that add or remove lines. Only
  // the width follows the list; heights stay, so the stacking is unaffected.
  const std::vector<GeWindowRef> lines = m_kLines;
  for (const GeWindowRef& ref : lines) {
    if (GeWindow* line = Resolve(ref)) line->SetSize(GeSize{m_fWidth, line->GetSize().h});
    if (!IsStillRegistered(this, self)) return;
  }
}

void GuiListviewEx::OnMouseWheel(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseWheel(args);
  if (IsStillRegistered(this, self) && m_pkStrategy) m_pkStrategy->OnMouseWheel(args);
}

// The strategy sees the message first, and the base class gets only what it did not take.
bool GuiListviewEx::OnCommand(const GeUIMSG& msg) {
  if (m_pkStrategy && m_pkStrategy->OnCommand(msg)) return true;
  return GeWindow::OnCommand(msg);
}

void GuiListviewEx::Update(float elapsed) {
  if (m_pkStrategy) m_pkStrategy->Animate(elapsed);
}

void GuiListviewEx::OnScrollChanged() { Layout(m_pkStrategy ? m_pkStrategy->GetPosition() : 0); }

GeWindow* GuiListviewEx::FindTemplate(const std::string& name) const {
  auto it = m_kTemplates.find(name);
  return it == m_kTemplates.end() ? nullptr : Resolve(it->second);
}

// Afterwards every ref in the vector resolves, which SumLineHeights and ItemOffset rely on when
// they use Resolve without a null check.
void GuiListviewEx::PruneLines() {
  m_kLines.erase(std::remove_if(m_kLines.begin(), m_kLines.end(), [](const GeWindowRef& r) { return !Resolve(r); }),
                 m_kLines.end());
}

GeWindow* GuiListviewEx::AddNewLine(const char* name) {
  GeWindow* source = name ? FindTemplate(name) : nullptr;
  if (!source) return nullptr;
  const GeWindowRef self = GetRef();
  GeWindow* line = source->Clone(nullptr);
  if (!line) return nullptr;
  const GeWindowRef lineRef = line->GetRef();
  // Each step may run scripts: the list and the line are looked up again after it; a line whose
  // list went is destroyed with it.
  const auto alive = [&]() {
    if (IsStillRegistered(this, self) && IsStillRegistered(line, lineRef)) return true;
    // Until AddChild the clone has no parent that would destroy it, so it has to be removed here.
    if (IsStillRegistered(line, lineRef))
      if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(line);
    return false;
  };
  line->OnLoaded();
  if (!alive()) return nullptr;
  line->SetVisible(true);
  if (!alive()) return nullptr;
  const GePoint at = line->GetPosition();
  line->SetRect(GeRect{at.x, at.y, m_fWidth, line->GetSize().h});
  if (!alive()) return nullptr;
  PruneLines();
  // Recorded before AddChild, so scripts run by that call already count the new line. From there
  // on only the line is checked, and the list's members are not touched again.
  m_kLines.push_back(lineRef);
  AddChild(line);
  if (!IsStillRegistered(line, lineRef)) return nullptr;
  line->RecalcLayout();
  return IsStillRegistered(line, lineRef) ? line : nullptr;
}

// Pruning first makes the index count living lines only, the same numbering GetLineAt uses. The
// ref leaves the vector before its window is destroyed, so scripts run by the destruction see the
// shortened list.
void GuiListviewEx::RemoveLine(uint32_t index) {
  PruneLines();
  if (index >= m_kLines.size()) return;
  const GeWindowRef ref = m_kLines[index];
  m_kLines.erase(m_kLines.begin() + index);
  const GeWindowRef self = GetRef();
  if (GeWindow* w = Resolve(ref))
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(w);
  if (IsStillRegistered(this, self) && m_pkStrategy) m_pkStrategy->OnLineRemoved(int64_t(index));
}

void GuiListviewEx::Clear() {
  // Taking the lines out first means that lines added by scripts during the loop are not destroyed
  // by it.
  const std::vector<GeWindowRef> lines = std::move(m_kLines);
  m_kLines.clear();
  const GeWindowRef self = GetRef();
  for (const GeWindowRef& ref : lines) {
    if (GeWindow* w = Resolve(ref))
      if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(w);
    if (!IsStillRegistered(this, self)) return;
  }
  m_fContentHeight = 0.0f;
  if (!m_pkStrategy) return;
  // Ends a running animation before the position is reset. That may run scripts, hence the second
  // check.
  m_pkStrategy->OnLineRemoved(-1);
  if (IsStillRegistered(this, self) && m_pkStrategy) m_pkStrategy->SetPosition(0);
}

int32_t GuiListviewEx::GetLineCount() {
  PruneLines();
  return int32_t(std::min<size_t>(m_kLines.size(), INT32_MAX));
}

GeWindow* GuiListviewEx::GetLineAt(int32_t index) {
  PruneLines();
  return index >= 0 && size_t(index) < m_kLines.size() ? Resolve(m_kLines[size_t(index)]) : nullptr;
}

// Three lines of 20 with a space of 5 give 70, as no space follows the last line.
float GuiListviewEx::SumLineHeights() {
  PruneLines();
  if (m_kLines.empty()) return 0.0f;
  float sum = 0.0f;
  for (const GeWindowRef& ref : m_kLines) sum += Resolve(ref)->GetSize().h;
  return sum + float(m_kLines.size() - 1) * float(m_iLineSpace);
}

// Position 180 with 250 pixels of lines in a view of 100 becomes 150. Layout has to run before
// SetPosition, which reads the content height it stores.
void GuiListviewEx::Refresh(bool toTop) {
  int32_t b = toTop || !m_pkStrategy ? 0 : m_pkStrategy->GetPosition();
  b = LvClamp(b, LvMaximum(SumLineHeights(), m_fHeight));
  const GeWindowRef self = GetRef();
  Layout(b);
  if (IsStillRegistered(this, self) && m_pkStrategy) m_pkStrategy->SetPosition(b);
}

// With lines of 20, a space of 5 and offset 30, the lines land at -30, -5 and 20. The loop uses a
// copy, and lines destroyed on the way are skipped. The content height is stored only once the
// loop completes.
void GuiListviewEx::Layout(int32_t offset) {
  PruneLines();
  const GeWindowRef self = GetRef();
  const std::vector<GeWindowRef> lines = m_kLines;
  float content = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    GeWindow* line = Resolve(lines[i]);
    if (!line) continue;
    const float height = line->GetSize().h;
    // Moving a line may run scripts (its moved event).
    line->SetPosition(GePoint{0.0f, content - float(offset)});
    if (!IsStillRegistered(this, self)) return;
    content += height;
    if (i + 1 < lines.size()) content += float(m_iLineSpace);
  }
  m_fContentHeight = content;
}

// The sum includes the line itself and the space after it. With five lines of 20, a space of 5 and
// a view of 40, index 1 gives 50 with alignTop and 10 without.
int32_t GuiListviewEx::ItemOffset(uint32_t index, bool alignTop) {
  PruneLines();
  const size_t count = m_kLines.size();
  if (count == 0 || index >= count) return 0;
  float s = 0.0f;
  for (size_t i = 0; i <= index; ++i) {
    s += Resolve(m_kLines[i])->GetSize().h;
    if (i + 1 < count) s += float(m_iLineSpace);
  }
  if (!alignTop) s -= m_fHeight;
  const float upper = float(SaturateToInt32(m_fContentHeight - m_fHeight));
  // The upper bound is negative when the content is shorter than the view, so the check against 0
  // has to come second.
  if (s > upper) s = upper;
  if (s < 0.0f) s = 0.0f;
  return SaturateToInt32(s);
}

void GuiListviewEx::ScrollToItem(uint32_t index, bool alignTop) {
  if (!m_pkStrategy) return;
  m_pkStrategy->SetPositionQuiet(ItemOffset(index, alignTop));
  m_pkStrategy->Apply();
}

void GuiListviewEx::ScrollBottom() {
  if (m_pkStrategy) m_pkStrategy->ScrollToEnd();
}

void GuiListviewEx::AutoScrollToItem(uint32_t index, bool alignTop, float speed) {
  if (m_pkStrategy) m_pkStrategy->StartScroll(index, alignTop, speed);
}

// ---- properties

namespace {

class GuiListviewExScrollModeProperty final : public GeProperty {
public:
  GuiListviewExScrollModeProperty() : GeProperty("ScrollMode") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* list = dynamic_cast<GuiListviewEx*>(w)) list->SetScrollMode(t);
  }
  std::string Get(GeWindow* w) override {
    auto* list = dynamic_cast<GuiListviewEx*>(w);
    return list ? list->GetScrollMode() : std::string();
  }
};

// A new space shows only at the next Layout; windows of another class are ignored by Set and read
// as an empty string.
class GuiListviewExLineSpaceProperty final : public GeProperty {
public:
  GuiListviewExLineSpaceProperty() : GeProperty("LineSpace") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* list = dynamic_cast<GuiListviewEx*>(w)) list->SetLineSpace(ParsePropertyInt(t));
  }
  std::string Get(GeWindow* w) override {
    auto* list = dynamic_cast<GuiListviewEx*>(w);
    return list ? std::to_string(list->GetLineSpace()) : std::string();
  }
};

}  // namespace

GuiListviewExPropertySet* GuiListviewExPropertySet::Instance() {
  static GuiListviewExPropertySet set;
  return &set;
}

GuiListviewExPropertySet::GuiListviewExPropertySet() {
  Add(new GuiListviewExScrollModeProperty());
  Add(new GuiListviewExLineSpaceProperty());
}
