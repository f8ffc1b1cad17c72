/*
 * Draws and updates the top windows and routes mouse input to them. The draw list runs from back
 * to front: drawing follows it upwards, while hit search, dispatch and the update of the top
 * windows run downwards from the front. For a mouse event, the tree of one top window at a time is
 * searched for the windows under the point, and the first suitable one gets the handler, until one
 * handles it. Handlers may destroy windows, the root included, so pressed and hover are kept as
 * handles, lists are copied before handlers run, and the root checks that it is still registered
 * before it touches its members again.
 */
#include "ui/framework/GeRootWindow.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "engine/modules/GeInputModule.h"
#include "ui/framework/GeButtonBase.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeRootWindow::ms_kClass = {"GeRootWindow", &GeWindow::ms_kClass};

namespace {

GeUIModuleImpl* RootUIModule() { return GeUIModuleImpl::Peek(); }

// Null when there is no UI module, so callers test one result for both a missing module and a
// vanished window.
GeWindow* FindByHandle(uint32_t handle) {
  GeUIModuleImpl* module = RootUIModule();
  return module ? module->GetWindow(handle) : nullptr;
}

// Strict: a window is not its own ancestor, and a null window has none. SendHoverChange relies on
// this to tell a parent-child move from one between siblings.
bool IsRootAncestorOf(const GeWindow* ancestor, const GeWindow* window) {
  for (const GeWindow* p = window ? window->GetParent() : nullptr; p; p = p->GetParent()) {
    if (p == ancestor) return true;
  }
  return false;
}

}  // namespace

GeRootWindow::GeRootWindow(const char* name) : GeWindow(name) {
  GeUIModuleImpl* module = RootUIModule();
  // Without a module the root takes 1024 x 768, so it has a usable size from the start.
  const GeRect screen = module ? module->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
  SetSize(GeSize{screen.w, screen.h});
}

GeRootWindow::~GeRootWindow() {
  // A root that hid the interface takes its conditions with it: the next root starts shown.
  if (m_uiVisibleConditions != 0x7) {
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetEnabled(1);
  }
}

// Main thread only. Touches no member of the root, so it may end after the root is gone.
class GeRootWindow::DrawListSnapshot {
public:
  // The first count entries of the list (all of them by default).
  explicit DrawListSnapshot(const std::vector<GeWindow*>& list, size_t count = SIZE_MAX) : m_depth(s_depth++) {
    while (s_pool.size() <= m_depth) s_pool.emplace_back();
    // One vector per nesting depth, kept in the pool after use, so a repeated snapshot reuses its
    // storage. The first snapshot takes depth 0, and one made by a handler during its walk takes
    // depth 1.
    std::vector<Entry>& v = s_pool[m_depth];
    v.clear();
    count = std::min(count, list.size());
    for (size_t i = 0; i < count; ++i) v.push_back(EntryOf(list[i]));
  }
  ~DrawListSnapshot() { --s_depth; }
  // Each instance holds one depth level and gives it back once; a copy would lower s_depth twice
  // and let a later snapshot overwrite entries still being walked.
  DrawListSnapshot(const DrawListSnapshot&) = delete;
  DrawListSnapshot& operator=(const DrawListSnapshot&) = delete;
  // A deque: a nested snapshot never moves the outer ones.
  const std::vector<Entry>& Entries() const { return s_pool[m_depth]; }

private:
  static inline std::deque<std::vector<Entry>> s_pool;
  static inline size_t s_depth = 0;
  size_t m_depth;
};

// An entry with a handle is checked through it. One without can only be looked for in the draw
// list, by comparing pointers, so a window that may be gone is not dereferenced.
GeWindow* GeRootWindow::Resolve(const Entry& e) const {
  if (!e.window) return nullptr;
  if (e.ref.handle) return GeWindow::Resolve(e.ref) == e.window ? e.window : nullptr;
  return std::find(m_kDrawList.begin(), m_kDrawList.end(), e.window) != m_kDrawList.end() ? e.window : nullptr;
}

// ---- drawing and children

void GeRootWindow::Render() {
  if (!IsVisible(true)) return;
  // Walked by index with the size read each time, so a change of the list during drawing leaves no
  // stale iterator. Later entries are drawn over earlier ones.
  for (size_t i = 0; i < m_kDrawList.size(); ++i) {
    if (m_kDrawList[i]) m_kDrawList[i]->Render();
  }
}

void GeRootWindow::AddChild(GeWindow* child) {
  if (!child || child == this) return;
  // Leaves the old parent first, so that the window does not stay in two parents' lists.
  if (GeWindow* old = child->GetParent()) old->RemoveChild(child);
  m_kChildren.push_back(child);
  // The place at the end is provisional: ResortChild takes the entry out again and inserts it by
  // order.
  m_kDrawList.push_back(child);
  child->SetParent(this);
  ResortChild(child);
}

// Walks from the front past windows of higher order. With orders 0, 1, 1, 2 and a child of order 1
// the result is 3, in front of its equals, or 1 with behindEquals. Null entries and the tooltip
// are passed over as well. The child must already be out of the list, or it would be compared with
// itself; both callers erase it first.
size_t GeRootWindow::FindInsertPosition(const GeWindow* child, bool behindEquals) const {
  // The tooltip pushed for the time of one event stays in front of everything.
  GeUIModuleImpl* module = RootUIModule();
  const GeWindow* tip = module ? module->GetDefaultTooltip() : nullptr;
  size_t at = m_kDrawList.size();
  while (at > 0) {
    const GeWindow* w = m_kDrawList[at - 1];
    if (w && w != tip && w->GetOrder() <= child->GetOrder() && !(behindEquals && w->GetOrder() == child->GetOrder()))
      break;
    --at;
  }
  return at;
}

// Enters the child even if the list did not hold it, and drops duplicate entries.
// MoveChildInDrawList, in contrast, ignores a window that is not listed.
void GeRootWindow::ResortChild(GeWindow* child) {
  if (!child) return;
  m_kDrawList.erase(std::remove(m_kDrawList.begin(), m_kDrawList.end(), child), m_kDrawList.end());
  m_kDrawList.insert(m_kDrawList.begin() + ptrdiff_t(FindInsertPosition(child, false)), child);
}

// Moves only among windows of equal order: a window sent to the front still stays behind those of
// higher order.
void GeRootWindow::MoveChildInDrawList(GeWindow* child, bool toFront) {
  if (!child) return;
  auto it = std::find(m_kDrawList.begin(), m_kDrawList.end(), child);
  if (it == m_kDrawList.end()) return;
  m_kDrawList.erase(it);
  m_kDrawList.insert(m_kDrawList.begin() + ptrdiff_t(FindInsertPosition(child, !toFront)), child);
}

// ---- events

namespace {

void FillMouseModifiers(GeMouseArgs& args, uint8_t modifiers) {
  args.bShiftKeyDown = (modifiers & GE_MOD_SHIFT) != 0;
  args.bControlKeyDown = (modifiers & GE_MOD_CTRL) != 0;
}

}  // namespace

bool GeRootWindow::OnMouseButtonEvent(const GeInputEvent& event) {
  const GeMouseButtonBody& b = event.body.button;
  GeMouseArgs args;
  args.kMousePosition = GePoint{float(b.x), float(b.y)};
  args.eButton = b.button;
  FillMouseModifiers(args, b.modifiers);
  switch (b.action) {
    case GE_ACTION_DOWN: HandleMouseDown(args.kMousePosition, args); break;
    // The release goes to the window that took the press, wherever the cursor is now, so no
    // position is passed on.
    case GE_ACTION_UP:
      HandleMouseUp(args);
      // Cleared after the handler, which can thus still see what was being dragged. This step and
      // the return use no member of the root, as the handler may have destroyed it.
      if (GeUIModuleImpl* module = RootUIModule()) module->SetDraggedGoods(nullptr);
      break;
    case GE_ACTION_DOUBLE: HandleDoubleClick(args.kMousePosition, args); break;
    default: return false;
  }
  return args.handled;
}

bool GeRootWindow::OnMouseMoveEvent(const GeInputEvent& event) {
  const GeWindowRef self = GetRef();
  // Stored before dispatch: the enter and leave messages and a later hover refresh read the
  // position from here.
  m_kMousePosition = GePoint{float(event.body.move.x), float(event.body.move.y)};
  GeMouseArgs args;
  args.kMousePosition = m_kMousePosition;
  HandleMouseMove(m_kMousePosition, args);
  // A real move has just done the work of a pending refresh, so the request is dropped.
  if (IsStillRegistered(this, self)) m_bHoverRefresh = false;
  return args.handled;
}

bool GeRootWindow::OnMouseWheelEvent(const GeInputEvent& event) {
  const GeWheelBody& w = event.body.wheel;
  GeMouseArgs args;
  args.kMousePosition = GePoint{float(w.x), float(w.y)};
  args.fWheelChange = float(w.notches);
  FillMouseModifiers(args, w.modifiers);
  HandleMouseWheel(args.kMousePosition, args);
  return args.handled;
}

// Enters the tooltip in the draw list alone; its parent and m_kChildren stay as they are. If it is
// already listed further back, it gets a second entry here, and RemoveTooltip erases both.
void GeRootWindow::PushTooltip() {
  GeUIModuleImpl* module = RootUIModule();
  GeTooltip* tip = module ? module->GetDefaultTooltip() : nullptr;
  if (!tip || !tip->IsVisible(true)) return;
  if (!m_kDrawList.empty() && m_kDrawList.back() == tip) return;
  m_kDrawList.push_back(tip);
}

void GeRootWindow::RemoveTooltip() {
  GeUIModuleImpl* module = RootUIModule();
  GeTooltip* tip = module ? module->GetDefaultTooltip() : nullptr;
  if (!tip) return;
  m_kDrawList.erase(std::remove(m_kDrawList.begin(), m_kDrawList.end(), static_cast<GeWindow*>(tip)), m_kDrawList.end());
}

// Acts only if the pressed window is itself a form that is enabled and takes messages; otherwise
// m_uiPressed is left alone. The handler may destroy the root, so a caller must check for that
// afterwards.
void GeRootWindow::ReleasePressedForm() {
  GeWindow* w = FindByHandle(m_uiPressed);
  if (!w || !GeWindowIsOfType(&GeForm::ms_kClass, w) || !w->IsEnabled(true) || !w->IsMsgHandle()) return;
  // Cleared before the call, so a handler that asks for the pressed window finds none.
  m_uiPressed = 0;
  GeMouseArgs args;
  w->OnMouseUp(args);
}

// Drops the handle without sending a leave or mouse-up message. Zero means no window and is
// ignored.
void GeRootWindow::ForgetWindow(uint32_t handle) {
  if (!handle) return;
  if (m_uiPressed == handle) m_uiPressed = 0;
  if (m_uiHover == handle) m_uiHover = 0;
}

// ---- per frame

void GeRootWindow::RefreshHover() {
  if (!m_bHoverRefresh) return;
  const GeWindowRef self = GetRef();
  GeMouseArgs args;
  args.kMousePosition = m_kMousePosition;
  HandleMouseMove(m_kMousePosition, args);
  if (IsStillRegistered(this, self)) m_bHoverRefresh = false;
}

// Requests are merged into one flag: however many windows ask, UpdateWindows runs one extra move.
// A window away from the mouse cannot change the hover and is ignored.
void GeRootWindow::RequestHoverRefresh(GeWindow* window) {
  if (!window || !window->IsMsgHandle() || !window->IsEnabled(true) || !window->IsVisible(true)) return;
  if (window->HitTest(m_kMousePosition)) m_bHoverRefresh = true;
}

// Returns how many windows were updated. Hover comes first, and its handlers may end the root, in
// which case nothing is updated.
int GeRootWindow::UpdateWindows(float seconds) {
  const GeWindowRef self = GetRef();
  RefreshHover();
  if (!IsStillRegistered(this, self)) return 0;
  int count = 0;
  const DrawListSnapshot snapshot(m_kDrawList);
  const std::vector<Entry>& entries = snapshot.Entries();
  for (size_t i = entries.size(); i-- > 0;) {
    // Leaves the loop rather than going on, since Resolve reads the root's own draw list. The
    // count is a local and can still be returned.
    if (!IsStillRegistered(this, self)) break;
    UpdateSubtree(Resolve(entries[i]), seconds, count);
  }
  return count;
}

// Children are updated before their window, and a window that is not visible leaves out its whole
// subtree. A window without the needed flags is not updated itself, but its children are still
// visited.
void GeRootWindow::UpdateSubtree(GeWindow* window, float seconds, int& count) {
  if (!window || !window->IsVisible(false)) return;
  const GeWindowRef ref = window->GetRef();
  // An update may change the lists: walk handles taken before.
  const DrawListSnapshot children(window->DrawList());
  for (const Entry& e : children.Entries()) {
    if (!e.window) continue;
    // A child with a handle must still resolve to the same window. One without is visited only
    // while its parent is registered.
    if (e.ref.handle ? GeWindow::Resolve(e.ref) != e.window : !IsStillRegistered(window, ref)) continue;
    UpdateSubtree(e.window, seconds, count);
    if (!IsStillRegistered(window, ref)) return;
  }
  // Windows flagged ModuleUpdated are left out here, even if RootUpdated is set too.
  if (window->HasFlag(GeWindowFlag::RootUpdated) && !window->HasFlag(GeWindowFlag::ModuleUpdated)) {
    window->Update(seconds);
    ++count;
  }
}

// ---- queries

GeWindow* GeRootWindow::GetWindowUnderCursor() {
  // Asks the cursor for its position, which need not equal m_kMousePosition, the position of the
  // last move event.
  GeUIModuleImpl* module = RootUIModule();
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  return cursor ? FindWindowAt(cursor->GetMousePosition()) : nullptr;
}

GeWindow* GeRootWindow::FindWindowAt(const GePoint& point) {
  for (size_t i = m_kDrawList.size(); i-- > 0;) {
    // The front of the path is the innermost, foremost window that takes messages. Modal windows
    // count here, whereas Dispatch passes over them.
    if (BuildHitPath(m_kDrawList[i], point) > 0) return m_kHitPath.front();
  }
  return nullptr;
}

// Spaces are 0 to 2, one bit each: with a mask of 0x7, turning space 1 off gives 0x5. A call that
// changes nothing returns before any side effect. A real change ends the press, hover, tooltip,
// focus and drag, as their windows may belong to the space that changed.
void GeRootWindow::SetSpaceVisible(int32_t space, bool on) {
  if (space < 0 || space > 2) return;
  const uint32_t bit = 1u << space;
  if (((m_uiSpaceMask & bit) != 0) == on) return;
  m_uiSpaceMask = on ? (m_uiSpaceMask | bit) : (m_uiSpaceMask & ~bit);
  const GeWindowRef self = GetRef();
  ReleasePressedForm();
  if (!IsStillRegistered(this, self)) return;
  // Still needed after the call above, which clears the press only for a form.
  m_uiPressed = 0;
  SetHoverWindow(0);
  if (!IsStillRegistered(this, self)) return;
  RemoveTooltip();
  GeUIModuleImpl* module = RootUIModule();
  if (module) {
    module->HideTooltip();
    module->SetFocusWindow(0);
    if (!IsStillRegistered(this, self)) return;
    module->SetDraggedGoods(nullptr);
  }
  // The next UpdateWindows then finds out what lies under the mouse now.
  m_bHoverRefresh = true;
}

// ---- hit search

bool GeRootWindow::IsEligibleAt(GeWindow* window, const GePoint& point) {
  // The tests only ask: the rectangle goes first, as it rules out most windows.
  return window && window->HitTest(point) && window->IsVisible(false) && window->IsEnabled(false) &&
         window->IsInCurrentSpace();
}

// Fills m_kHitPath, which every search shares: the result holds only until the next search,
// including one started by a handler.
int GeRootWindow::BuildHitPath(GeWindow* top, const GePoint& point) {
  m_kHitPath.clear();
  if (IsEligibleAt(top, point)) CollectHitWindows(top, point, GeWindowFlag::MsgHandle);
  return int(m_kHitPath.size());
}

int GeRootWindow::BuildWheelPath(GeWindow* top, const GePoint& point) {
  m_kHitPath.clear();
  // Modal is asked for along with the wheel flag because Dispatch learns of a modal window only
  // from the path.
  if (IsEligibleAt(top, point)) CollectHitWindows(top, point, GeWindowFlag::MouseWheelHandle | GeWindowFlag::Modal);
  return int(m_kHitPath.size());
}

// Lists descendants before their window, and front children before those behind. If a panel has A
// behind and B in front, all three hit and flagged, the path is B, A, panel. A branch is entered
// only if its own window is hit, so a child reaching outside its parent is not found there.
void GeRootWindow::CollectHitWindows(GeWindow* window, const GePoint& point, uint32_t collectFlags) {
  const std::vector<GeWindow*>& list = window->DrawList();
  for (size_t i = list.size(); i-- > 0;) {
    if (IsEligibleAt(list[i], point)) CollectHitWindows(list[i], point, collectFlags);
  }
  if (window->HasFlag(collectFlags)) m_kHitPath.push_back(window);
}

bool GeRootWindow::IsFrozenFormHit(GeWindow* top, const GePoint& point) {
  if (!IsEligibleAt(top, point) || !GeWindowIsOfType(&GeForm::ms_kClass, top)) return false;
  return static_cast<GeForm*>(top)->IsFrozen();
}

// ---- dispatch

uint32_t GeRootWindow::Dispatch(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen,
                                Handler handler) {
  // Modal windows are noted and passed over; the first other window is the target. A control
  // inside a modal window comes before it in the path and so is reached with modalSeen still
  // false.
  GeWindow* target = nullptr;
  for (GeWindow* w : path) {
    if (w->HasFlag(GeWindowFlag::Modal)) {
      modalSeen = true;
      continue;
    }
    target = w;
    break;
  }
  if (!target) return 0;
  // Behind a modal window, a target that belongs to a form is blocked: the event counts as
  // handled, yet no handler runs and 0 is returned. The caller keeps modalSeen from one top window
  // to the next, so this also holds for forms further back.
  if (modalSeen && target->GetFormHandle() != 0) {
    args.handled = true;
    return 0;
  }
  // Taken before the call, as the handler may destroy the target; 0 is then returned. The path is
  // not read after the call either, since a nested search would refill it.
  const GeWindowRef ref = target->GetRef();
  (target->*handler)(args);
  return ref.handle && GeWindow::Resolve(ref) == target ? ref.handle : 0;
}

uint32_t GeRootWindow::DispatchMouseDown(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen) {
  return Dispatch(path, args, modalSeen, &GeWindow::OnMouseDown);
}

uint32_t GeRootWindow::DispatchDoubleClick(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen) {
  return Dispatch(path, args, modalSeen, &GeWindow::OnMouseDoubleClick);
}

uint32_t GeRootWindow::DispatchMouseMove(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen) {
  return Dispatch(path, args, modalSeen, &GeWindow::OnMouseMove);
}

uint32_t GeRootWindow::DispatchMouseWheel(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen) {
  return Dispatch(path, args, modalSeen, &GeWindow::OnMouseWheel);
}

void GeRootWindow::WalkMouseDown(const GePoint& point, GeMouseArgs& args, bool doubleClick) {
  const GeWindowRef self = GetRef();
  bool modalSeen = false;
  bool taken = false;
  Entry formHit{nullptr, GeWindowRef{}};
  const DrawListSnapshot snapshot(m_kDrawList);
  const std::vector<Entry>& entries = snapshot.Entries();
  bool dispatched = false;  // entries are checked again once a handler ran
  for (size_t i = entries.size(); i-- > 0;) {
    GeWindow* top = dispatched ? Resolve(entries[i]) : entries[i].window;
    if (!top) continue;
    // A frozen form stops the press outright: windows behind it do not get it, and focus and
    // pressed window stay as they are.
    if (IsFrozenFormHit(top, point)) return;
    if (BuildHitPath(top, point) == 0) continue;
    // Overwritten at each hit, so it ends as the last top window reached, whether or not that one
    // handled the press.
    formHit = entries[i];
    const uint32_t target = doubleClick ? DispatchDoubleClick(m_kHitPath, args, modalSeen)
                                        : DispatchMouseDown(m_kHitPath, args, modalSeen);
    dispatched = true;
    if (!IsStillRegistered(this, self)) return;
    if (!args.handled) continue;
    // A handled double click ends here: it captures no press and raises no form.
    if (doubleClick) return;
    if (GeWindow* w = FindByHandle(target)) CapturePressed(w);
    if (!IsStillRegistered(this, self)) return;
    taken = true;
    break;
  }
  GeUIModuleImpl* module = RootUIModule();
  if (!doubleClick) {
    // Resolved again because the handlers may have destroyed the form. It is raised even if no
    // window handled the press.
    GeWindow* form = Resolve(formHit);
    if (form && GeWindowIsOfType(&GeForm::ms_kClass, form)) {
      form->BringToFront();
      if (!IsStillRegistered(this, self)) return;
    }
  }
  if (taken) return;
  // A click that no window took removes the focus. For a double click the pressed window is kept.
  if (module) module->SetFocusWindow(0);
  if (!IsStillRegistered(this, self)) return;
  if (!doubleClick) m_uiPressed = 0;
}

void GeRootWindow::HandleMouseDown(const GePoint& point, GeMouseArgs& args) { WalkMouseDown(point, args, false); }

void GeRootWindow::HandleDoubleClick(const GePoint& point, GeMouseArgs& args) { WalkMouseDown(point, args, true); }

// Only windows that belong to a form, and buttons, hold the press; any other target clears it. The
// hover moves to the same window, which lets HandleMouseMove go on sending it moves after the
// mouse has left its rectangle.
void GeRootWindow::CapturePressed(GeWindow* target) {
  if (target && (target->GetFormHandle() != 0 || GeWindowIsOfType(&GeButtonBase::ms_kClass, target))) {
    m_uiPressed = target->GetHandle();
    SetHoverWindow(m_uiPressed);
  } else {
    m_uiPressed = 0;
  }
}

void GeRootWindow::HandleMouseUp(GeMouseArgs& args) {
  GeWindow* w = FindByHandle(m_uiPressed);
  // Cleared before the handlers and on every path, so a press ends with the release even if its
  // window is gone or disabled.
  m_uiPressed = 0;
  if (!w || !w->IsEnabled(true) || !w->IsMsgHandle()) return;
  if (w->IsVisible(true)) {
    w->OnMouseUp(args);
  } else {
    // A window hidden since the press gets a leave instead of a mouse-up, so its click does not
    // complete.
    w->OnMouseLeave(args);
  }
}

void GeRootWindow::HandleMouseMove(const GePoint& point, GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // During a press the hovered window gets the move first, without a hit test. Only if it leaves
  // the move unhandled does the ordinary walk follow.
  if (m_uiPressed && m_uiHover) {
    GeWindow* hover = FindByHandle(m_uiHover);
    if (hover && hover->IsEnabled(true) && hover->IsVisible(true) && hover->IsMsgHandle()) {
      hover->OnMouseMove(args);
      if (!IsStillRegistered(this, self) || args.handled) return;
    }
  }
  bool modalSeen = false;
  uint32_t candidate = 0;
  // Hit tests run no handler: the live list is walked until the first dispatch, which needs the
  // forms still to be visited (those below) as they stood before it.
  std::optional<DrawListSnapshot> snapshot;
  bool dispatched = false;
  for (size_t i = m_kDrawList.size(); i-- > 0;) {
    GeWindow* top = dispatched ? Resolve(snapshot->Entries()[i]) : m_kDrawList[i];
    if (!top || BuildHitPath(top, point) == 0) continue;
    // Copies the entries below i. With a hit at index 3 the snapshot holds 0 to 2, and the next
    // step reads index 2.
    if (!dispatched) snapshot.emplace(m_kDrawList, i);
    const uint32_t target = DispatchMouseMove(m_kHitPath, args, modalSeen);
    dispatched = true;
    if (!IsStillRegistered(this, self)) return;
    if (args.handled) {
      // A blocked or destroyed target gives 0, which leaves an earlier candidate in place.
      if (target) candidate = target;
      break;
    }
    GeWindow* w = FindByHandle(target);
    // Such a window can take the hover although it did not handle the move. The walk goes on, and
    // a window further back may still replace it.
    if (w && w->HasFlag(GeWindowFlag::HoverWithoutHandling)) candidate = target;
  }
  // With no candidate the handle is 0, and the old window is sent its leave messages.
  if (candidate != m_uiHover) SetHoverWindow(candidate);
}

// Goes on to the windows behind until one handles the wheel. Hover, focus and press are left
// alone.
void GeRootWindow::HandleMouseWheel(const GePoint& point, GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  bool modalSeen = false;
  const DrawListSnapshot snapshot(m_kDrawList);
  const std::vector<Entry>& entries = snapshot.Entries();
  bool dispatched = false;
  for (size_t i = entries.size(); i-- > 0;) {
    GeWindow* top = dispatched ? Resolve(entries[i]) : entries[i].window;
    if (!top || BuildWheelPath(top, point) == 0) continue;
    DispatchMouseWheel(m_kHitPath, args, modalSeen);
    dispatched = true;
    if (!IsStillRegistered(this, self) || args.handled) return;
  }
}

// ---- hover

void GeRootWindow::SetHoverWindow(uint32_t handle) {
  if (handle == m_uiHover) return;
  const uint32_t old = m_uiHover;
  // Stored before the messages go out, so a handler that asks for or sets the hover works with the
  // new state.
  m_uiHover = handle;
  SendHoverChange(old, handle);
}

void GeRootWindow::SendHoverChange(uint32_t oldHandle, uint32_t newHandle) {
  const GeWindowRef self = GetRef();
  GeWindow* oldWindow = FindByHandle(oldHandle);
  GeWindow* newWindow = FindByHandle(newHandle);
  GeWindow* oldForm = oldWindow ? FindByHandle(oldWindow->GetFormHandle()) : nullptr;
  GeWindow* newForm = newWindow ? FindByHandle(newWindow->GetFormHandle()) : nullptr;
  if (!oldWindow) {
    if (newWindow) SendEnterChain(newWindow, newForm, true);
    return;
  }
  const GeWindowRef newRef = newWindow ? newWindow->GetRef() : GeWindowRef{};
  // Between two forms, or with no form on one side, both chains run in full, forms included.
  if (!newWindow || !oldForm || !newForm || oldForm != newForm) {
    const GeWindowRef newFormRef = newForm ? newForm->GetRef() : GeWindowRef{};
    SendLeaveChain(oldWindow, oldForm, true);
    if (!IsStillRegistered(this, self)) return;
    // Resolved again: the leave handlers may have destroyed the new window or its form.
    newWindow = GeWindow::Resolve(newRef);
    if (!newWindow) return;
    newForm = newFormRef.handle ? GeWindow::Resolve(newFormRef) : nullptr;
    if (newFormRef.handle && !newForm) return;
    SendEnterChain(newWindow, newForm, true);
    return;
  }
  // Moving between a window and its own descendant involves only the windows below the outer one.
  // The outer one is told nothing, as the mouse never left it.
  if (IsRootAncestorOf(newWindow, oldWindow)) {
    SendLeaveChain(oldWindow, newWindow, false);
    return;
  }
  if (IsRootAncestorOf(oldWindow, newWindow)) {
    SendEnterChain(newWindow, oldWindow, false);
    return;
  }
  // Finds the nearest shared ancestor, at most the form. Going from A to B, both in panel P, makes
  // P the common window: A gets a leave and B an enter, while P and the form get nothing.
  GeWindow* common = oldForm;
  for (GeWindow* a = newWindow->GetParent(); a; a = a->GetParent()) {
    if (a == oldForm) break;
    if (IsRootAncestorOf(a, oldWindow)) {
      common = a;
      break;
    }
  }
  const GeWindowRef commonRef = common->GetRef();
  SendLeaveChain(oldWindow, common, false);
  if (!IsStillRegistered(this, self)) return;
  newWindow = GeWindow::Resolve(newRef);
  common = GeWindow::Resolve(commonRef);
  // The leave handlers may have moved the window elsewhere. Without the ancestor test, SendChain
  // would not meet its stop and would send enters all the way up.
  if (newWindow && common && IsRootAncestorOf(common, newWindow)) SendEnterChain(newWindow, common, false);
}

// Builds the chain upwards, then calls it from the outermost window inwards, for leaves as well as
// enters: for B in P in form F, with F included, the order is F, P, B. If window is itself the
// included stop, it is called once. A null stop takes in all ancestors. Returns false once the
// root is gone.
bool GeRootWindow::SendChain(GeWindow* window, GeWindow* stop, bool includeStop, Handler handler) {
  const GeWindowRef self = GetRef();
  std::vector<Entry> chain;
  for (GeWindow* w = window; w && w != stop; w = w->GetParent()) chain.push_back(EntryOf(w));
  if (stop && includeStop) chain.push_back(EntryOf(stop));
  const Entry start = EntryOf(window);
  for (size_t i = chain.size(); i-- > 0;) {
    GeWindow* w = chain[i].ref.handle ? GeWindow::Resolve(chain[i].ref) : chain[i].window;
    if (!w) continue;
    GeMouseArgs args;
    args.kMousePosition = m_kMousePosition;
    // Handlers along the chain learn which window the change is about; this is null if that window
    // has been destroyed meanwhile.
    args.window = start.ref.handle ? GeWindow::Resolve(start.ref) : nullptr;
    (w->*handler)(args);
    if (!IsStillRegistered(this, self)) return false;
  }
  return true;
}

void GeRootWindow::SendLeaveChain(GeWindow* window, GeWindow* stop, bool includeStop) {
  SendChain(window, stop, includeStop, &GeWindow::OnMouseLeave);
}

void GeRootWindow::SendEnterChain(GeWindow* window, GeWindow* stop, bool includeStop) {
  SendChain(window, stop, includeStop, &GeWindow::OnMouseEnter);
}

// The interface is enabled only while all three conditions hold. From 0x7, clearing condition 1
// gives 0x5 and disables it; setting it again gives 0x7 and enables it. A call that changes no bit
// does not reach the module.
void GeRootWindow::SetVisibleCondition(int32_t condition, bool flag) {
  if (condition < 0 || condition > 2) return;
  const uint32_t bits = flag ? (m_uiVisibleConditions | (1u << condition)) : (m_uiVisibleConditions & ~(1u << condition));
  if (bits == m_uiVisibleConditions) return;
  m_uiVisibleConditions = bits;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetEnabled(bits == 0x7 ? 1 : 0);
}
