// The game system base (interval timer without catch-up, the input split) and the ordered system
// list (ownership, call order, the first handled input stops the walk, hooks that change the list).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxSerialSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace {

// Watches the system base and the system list through a probe that appends "name:callback" to this
// one shared list, so the order of the entries is the order of the calls. Button and Key build the
// events; the base's OnInputEvent picks a handler for one system, and the list's DispatchInput
// offers the event to one system after another. Entries stay until a test clears them, so each
// check of the list is preceded by a clear just before the calls it covers. Ownership is checked
// by counting destructor runs. The last test steps a combo-battle record through its system.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A system whose reactions the test sets from outside: handles makes it claim each input it gets,
// and onLeave lets it change the list in the middle of a walk.
class Probe : public AxGameSystem {
public:
  explicit Probe(std::string name, int* deleted = nullptr) : m_name(std::move(name)), m_deleted(deleted) {}
  ~Probe() override {
    // The counter belongs to the test and must outlive the probe; a null pointer means deletions
    // are not counted.
    if (m_deleted) ++*m_deleted;
  }
  void OnEnterWorld() override { Add("enter"); }
  void OnLeaveWorld() override {
    // Written before the hook runs, so the entry stands even if the hook clears the list that owns
    // this probe.
    Add("leave");
    if (onLeave) onLeave();
  }
  void Render() override { Add("render"); }
  void OnTimer() override {
    ++timers;
    Add("timer");
  }
  void OnLButtonDown(GeInputEvent& e) override { Input("LDown", e); }
  void OnLButtonUp(GeInputEvent& e) override { Input("LUp", e); }
  void OnRButtonDown(GeInputEvent& e) override { Input("RDown", e); }
  void OnRButtonUp(GeInputEvent& e) override { Input("RUp", e); }
  void OnMouseMove(GeInputEvent& e) override { Input("Move", e); }
  void OnKeyDown(GeInputEvent& e) override { Input("KDown", e); }
  void OnKeyUp(GeInputEvent& e) override { Input("KUp", e); }

  int timers = 0;
  bool handles = false;
  std::function<void()> onLeave;

private:
  void Add(const std::string& what) { Calls().push_back(m_name + ":" + what); }
  void Input(const std::string& what, GeInputEvent& e) {
    Add(what);
    // Only ever raises the flag, so a test that reuses an event has to start from a fresh copy.
    if (handles) e.handled = 1;
  }
  std::string m_name;
  int* m_deleted;
};

GeInputEvent Button(int32_t button, int32_t action) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_BUTTON;
  e.body.button.button = button;
  e.body.button.action = action;
  return e;
}

GeInputEvent Key(int32_t action) {
  GeInputEvent e;
  e.kind = GE_INPUT_KEY;
  e.body.key.action = action;
  // One fixed key is enough, as the tests tell key events apart by their action.
  e.body.key.key = 0x41;
  return e;
}

TEST(AxGameSystem, TheTimerRunsOnlyAfterAPositiveIntervalAndDropsTheExcess) {
  struct Case {
    const char* name;
    float interval;  // 0: SetInterval never called
    // Tells a timer that was never set from one set to 0, which the interval alone cannot.
    bool setInterval;
    std::vector<float> frames;
    int timers;
  };
  const Case cases[] = {
      {"no interval", 0.0f, false, {1.0f, 10.0f, 100.0f}, 0},
      {"interval 0 pauses", 0.0f, true, {1.0f, 10.0f}, 0},
      {"interval -1 pauses", -1.0f, true, {1.0f, 10.0f}, 0},
      {"0.4 s frames reach 1 s on the third", 1.0f, true, {0.4f, 0.4f}, 0},
      {"third frame", 1.0f, true, {0.4f, 0.4f, 0.4f}, 1},
      {"then the count restarts from 0", 1.0f, true, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, 1},
      {"a frame of 3.5 intervals gives one timer", 1.0f, true, {3.5f}, 1},
      {"and the next needs a full interval", 1.0f, true, {3.5f, 0.9f}, 1},
      {"exactly the interval", 1.0f, true, {1.0f}, 1},
      {"a 10 s frame", 1.0f, true, {10.0f, 1.0f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new probe for each case, so no gathered time carries over from the one before.
    Probe p("p");
    if (c.setInterval) p.SetInterval(c.interval);
    // With an interval of 1, five frames of 0.4 reach 1.2 on the third and fire; the count
    // restarts at 0 and ends at 0.8, so the total is 1. For 3.5 and then 0.9, a kept excess of 2.5
    // would fire again on the second frame.
    for (float f : c.frames) p.Update(f);
    EXPECT_EQ(p.timers, c.timers);
  }
}

TEST(AxGameSystem, SetIntervalAndResetTimerRestartTheCount) {
  Probe p("p");
  p.SetInterval(1.0f);
  p.Update(0.9f);
  // Without the reset the two 0.9 s frames would add up to 1.8 and fire.
  p.ResetTimer();
  p.Update(0.9f);
  EXPECT_EQ(p.timers, 0);
  p.SetInterval(2.0f);  // a new interval clears the time gathered too
  // Shorter than the new 2 s interval by itself; with the earlier 0.9 s it would make 2.4 and
  // fire.
  p.Update(1.5f);
  EXPECT_EQ(p.timers, 0);
  p.SetInterval(0.0f);  // pausing stops the timer
  p.Update(10.0f);
  EXPECT_EQ(p.timers, 0);
  EXPECT_TRUE(p.IsPaused());
  p.SetInterval(0.5f);
  // One frame of exactly the interval is enough after the pause, so reaching it counts, not only
  // passing it.
  p.Update(0.5f);
  EXPECT_EQ(p.timers, 1);
}

TEST(AxGameSystem, TheInputSplitReachesOneHandlerPerKindAndIgnoresTheRest) {
  struct Case {
    GeInputEvent event;
    // With null the call list must stay empty, which shows that no other handler was reached
    // either.
    const char* handler;  // null: ignored
  };
  GeInputEvent wheel;
  wheel.kind = GE_INPUT_WHEEL;
  GeInputEvent move;
  move.kind = GE_INPUT_MOUSE_MOVE;
  GeInputEvent close;
  close.kind = GE_INPUT_CLOSE;
  const Case cases[] = {
      {Button(GE_BUTTON_LEFT, GE_ACTION_DOWN), "p:LDown"},   {Button(GE_BUTTON_LEFT, GE_ACTION_UP), "p:LUp"},
      {Button(GE_BUTTON_RIGHT, GE_ACTION_DOWN), "p:RDown"},  {Button(GE_BUTTON_RIGHT, GE_ACTION_UP), "p:RUp"},
      {Button(GE_BUTTON_LEFT, GE_ACTION_DOUBLE), nullptr},   {Button(GE_BUTTON_MIDDLE, GE_ACTION_DOWN), nullptr},
      {Button(GE_BUTTON_X1, GE_ACTION_UP), nullptr},         {move, "p:Move"},
      {Key(GE_ACTION_DOWN), "p:KDown"},                      {Key(GE_ACTION_UP), "p:KUp"},
      {Key(GE_ACTION_CHAR), nullptr},                        {wheel, nullptr},
      {close, nullptr},
  };
  Probe p("p");
  for (const Case& c : cases) {
    Calls().clear();
    // OnInputEvent takes a changeable event, so the constant case is copied first.
    GeInputEvent e = c.event;
    p.OnInputEvent(e);
    EXPECT_EQ(Calls(), c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{});
  }
}

TEST(AxSerialSystem, AddKeepsTheFirstOwnershipAndClearDeletesOwnedSystemsOnce) {
  int ownedDeleted = 0;
  int borrowedDeleted = 0;
  Probe* owned = new Probe("owned", &ownedDeleted);
  // Lives on the stack, so the list must never delete it, not even after the later Add that passes
  // true.
  Probe borrowed("borrowed", &borrowedDeleted);
  {
    AxSerialSystem list(4, 2);
    list.Add(nullptr, true);
    list.Add(owned, true);
    list.Add(owned, false);  // stays owned
    list.Add(&borrowed, false);
    list.Add(&borrowed, true);  // stays borrowed
    // Two, as the null pointer is refused and a system already in the list is not added again.
    EXPECT_EQ(list.GetCount(), 2u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(ownedDeleted, 1);
    list.Clear();  // nothing twice
    EXPECT_EQ(ownedDeleted, 1);
    // The destructor deletes what is owned at that time.
    list.Add(new Probe("late", &ownedDeleted), true);
  }
  // One deletion by the first Clear and one by the list's destructor at the end of the block.
  EXPECT_EQ(ownedDeleted, 2);
  EXPECT_EQ(borrowedDeleted, 0);
}

TEST(AxSerialSystem, WalksGoInListOrderAndInputStopsAtTheFirstHandled) {
  // Declared before the list that borrows them, so they are destroyed after it.
  Probe a("a"), b("b"), c("c");
  AxSerialSystem list;
  list.Add(&a, false);
  list.Add(&b, false);
  list.Add(&c, false);
  Calls().clear();
  list.EnterWorld();
  list.Render();
  list.LeaveWorld();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:enter", "b:enter", "c:enter", "a:render", "b:render", "c:render",
                                               "a:leave", "b:leave", "c:leave"}));

  struct Case {
    bool aHandles, bHandles;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {false, false, {"a:KDown", "b:KDown", "c:KDown"}},
      {true, false, {"a:KDown"}},
      {false, true, {"a:KDown", "b:KDown"}},
  };
  for (const Case& k : cases) {
    a.handles = k.aHandles;
    b.handles = k.bHandles;
    Calls().clear();
    // Built anew for each case; a handled flag left from the case before would blur where the walk
    // stops.
    GeInputEvent e = Key(GE_ACTION_DOWN);
    // When b handles the event, a has already seen it and c does not. If nobody handles it, it
    // reaches the end of the list.
    list.DispatchInput(&e);
    EXPECT_EQ(Calls(), k.seen);
  }
  list.DispatchInput(nullptr);  // ignored
}

TEST(AxSerialSystem, AHookThatClearsTheListEndsTheWalkWithoutTouchingDeletedSystems) {
  int deleted = 0;
  AxSerialSystem list;
  Probe* first = new Probe("first", &deleted);
  Probe* second = new Probe("second", &deleted);
  list.Add(first, true);
  list.Add(second, true);
  // Deletes both systems while the walk is still at the first of them.
  first->onLeave = [&list] { list.Clear(); };
  Calls().clear();
  list.LeaveWorld();
  // The second system is deleted without a leave call, so work that must be done on leaving cannot
  // count on one after such a clear.
  EXPECT_EQ(Calls(), std::vector<std::string>{"first:leave"});
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(AxSerialSystem, ASystemAddedByAHookJoinsFromTheNextWalk) {
  AxSerialSystem list;
  Probe a("a");
  Probe late("late");
  // Appends behind the running system, in a place the current walk has not reached yet.
  a.onLeave = [&] { list.Add(&late, false); };
  list.Add(&a, false);
  Calls().clear();
  list.LeaveWorld();
  // The walk covers only the systems that were there when it began, though the new one is already
  // in the list.
  EXPECT_EQ(Calls(), std::vector<std::string>{"a:leave"});
  Calls().clear();
  list.EnterWorld();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:enter", "late:enter"}));
}

}  // namespace

// The combo-battle system is what steps the records of category 11 while in the world.
TEST(AxCbeSystem, EachFrameStepsTheComboBattleRecords) {
  GeDataStorage store;
  // Has to come before the record is created, so that the test and the system work on the same
  // store.
  SetDataStorage(&store);
  AxComboBattleData* combo = GetOrCreateComboBattleData(5);
  combo->SetState(4);
  combo->SetTimeLeft(10);
  combo->SetBaseSoulCount(100);
  AxCbeSystem system;
  system.Update(2.5f);
  system.Update(2.5f);
  // Two frames of 2.5 s use up half of the 10 s, which gives half of the base count: 50 of 100.
  EXPECT_EQ(combo->GetSoulCount(), 50u);
  // The store is local to this test, so the global pointer is cleared before it goes away.
  SetDataStorage(nullptr);
}
