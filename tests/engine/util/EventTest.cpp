// The engine's event: delegates called oldest first over a snapshot, the first match removed,
// removals during a raise deferred, copies holding clones, destruction deleting the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/Event.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void FreeA(int v) { Calls().push_back("A" + std::to_string(v)); }
void FreeB(int v) { Calls().push_back("B" + std::to_string(v)); }

struct Listener {
  std::string name;
  Event<void(int)>* event = nullptr;
  // What the delegate does to the event while it runs.
  enum Act { kNone, kRemoveSelf, kRemoveNext, kAddFree, kClear } act = kNone;
  Listener* next = nullptr;
  void On(int v) {
    Calls().push_back(name + std::to_string(v));
    switch (act) {
      case kRemoveSelf: event->Remove(this, &Listener::On); break;
      case kRemoveNext: event->Remove(next, &Listener::On); break;
      case kAddFree: event->Add(&FreeB); break;
      case kClear: event->Clear(); break;
      default: break;
    }
  }
  void Other(int v) { Calls().push_back(name + "o" + std::to_string(v)); }
};

// Counts its own deletions through a delegate's object.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(Event, DelegatesRunOldestFirstAndTheFirstMatchFromTheNewestIsRemoved) {
  Calls().clear();
  Event<void(int)> e;
  EXPECT_TRUE(e.IsEmpty());
  e.Raise(0);  // nothing
  Listener x{"x"}, y{"y"};
  e.Add(&FreeA);
  e.Add(&x, &Listener::On);
  e.Add(&y, &Listener::On);
  e.Add(&x, &Listener::Other);
  e.Add(&FreeA);  // twice: two delegates
  e.Add(static_cast<void (*)(int)>(nullptr));
  e.Add(static_cast<Listener*>(nullptr), &Listener::On);
  EXPECT_EQ(e.Count(), 5u);
  e.Raise(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A1", "x1", "y1", "xo1", "A1"}));
  // Only the same object and function match.
  EXPECT_FALSE(e.Remove(&FreeB));
  EXPECT_FALSE(e.Remove(&y, &Listener::Other));
  EXPECT_TRUE(e.Remove(&x, &Listener::On));
  EXPECT_TRUE(e.Remove(&FreeA));  // the newest of the two
  Calls().clear();
  e.Raise(2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A2", "y2", "xo2"}));
}

TEST(Event, ChangesDuringARaiseApplyFromTheNextDelegateOrTheNextRaise) {
  const struct {
    Listener::Act act;
    std::vector<std::string> first, second;
  } cases[] = {
      {Listener::kRemoveSelf, {"a1", "b1", "c1"}, {"b2", "c2"}},
      {Listener::kRemoveNext, {"a1", "b1"}, {"a2", "b2"}},  // c removed before its turn
      {Listener::kAddFree, {"a1", "b1", "c1"}, {"a2", "b2", "c2", "B2"}},
      {Listener::kClear, {"a1"}, {}},
  };
  for (const auto& c : cases) {
    Calls().clear();
    Event<void(int)> e;
    Listener a{"a", &e, c.act}, b{"b", &e}, cc{"c", &e};
    a.next = &cc;
    e.Add(&a, &Listener::On);
    e.Add(&b, &Listener::On);
    e.Add(&cc, &Listener::On);
    e.Raise(1);
    EXPECT_EQ(Calls(), c.first) << c.act;
    a.act = Listener::kNone;
    Calls().clear();
    e.Raise(2);
    EXPECT_EQ(Calls(), c.second) << c.act;
  }
}

TEST(Event, CopiesCloneTheChainAndDestructionDeletesItUncalled) {
  Calls().clear();
  auto* e = new Event<void()>;
  struct Holder {
    Counted counted;
    void On() { Calls().push_back("h"); }
  } h1, h2;
  e->Add(&h1, &Holder::On);
  e->Add(&h2, &Holder::On);
  Event<void()> copy(*e);
  Event<void()> assigned;
  assigned = *e;
  EXPECT_TRUE(e->Remove(&h1, &Holder::On));
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(assigned.Count(), 2u);
  delete e;
  EXPECT_TRUE(Calls().empty());
  copy.Raise();
  EXPECT_EQ(Calls().size(), 2u);
  copy.Clear();
  EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
