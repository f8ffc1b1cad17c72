/*
 * Checks how change marks become observer calls: a proxy marks the observable of its index, and
 * the registry's per-frame update delivers one call per interval however many marks came in.
 * ObserverSync skips the wait. The registry is a process-wide singleton, so tests fill it on entry
 * and empty it before they end. Reference counts are checked closely, since lists, proxies and the
 * registry each share ownership.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "tests/GameSource/ZQGameLib/session/CountingObserver.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace {

// The registry as entering the world leaves it, released again afterwards.
class InWorld {
public:
  // Engine memory is started before the first observable is allocated.
  InWorld() {
    StartEngineMemory();
    AxObservableManager::Get().CreateObservables();
  }
  // Also runs after a test has already released the registry itself, so a second release has to be
  // harmless.
  ~InWorld() { AxObservableManager::Get().ReleaseObservables(); }
};

void RunFrames(int frames, float seconds) {
  for (int i = 0; i < frames; ++i) AxObservableManager::Get().Update(seconds);
}

}  // namespace

TEST(Observables, ABurstOfChangesGivesOneNotification) {
  InWorld world;
  NiPointer<CountingObserver> money = new CountingObserver();
  AxObservableProxy listener(7);
  ASSERT_TRUE(listener.IsBound());
  listener.Attach(money);
  for (int i = 0; i < 10; ++i) {
    // A fresh proxy each time: the mark lives in the shared observable, not in the proxy that set
    // it.
    AxObservableProxy(7).Notify();
    RunFrames(1, 0.09f);
  }
  // The ten frames above add up to about 0.9 s, so no check has come yet. These five carry the
  // count past 1 s, and the single check among them delivers all ten marks as one call.
  RunFrames(5, 0.1f);
  EXPECT_EQ(money->calls, 1);
  listener.Detach(money);
}

TEST(Observables, TheDelayBetweenAChangeAndItsNotification) {
  // Frames of 0.25 s with interval 1: checks come at updates 5, 9, 13 ... (the test comes before
  // the addition, and the count restarts from 0 at each check).
  struct Case {
    int framesBefore;  // frames run before the change
    // Example: a change after 5 frames has just missed the check at update 5 and waits for update
    // 9, which is 4 frames. Steps of 0.25 add up exactly in binary, so no rounding shifts these
    // counts.
    int deliveredAt;   // frames after the change until OnChanged, counting the delivering one
  } cases[] = {{0, 5}, {1, 4}, {2, 3}, {4, 1}, {5, 4}};
  StartEngineMemory();
  for (const Case& c : cases) {
    AxObservable observable(1.0f);
    NiPointer<CountingObserver> o = new CountingObserver();
    observable.Attach(o);
    for (int i = 0; i < c.framesBefore; ++i) observable.Tick(0.25f);
    observable.SetChanged();
    int frames = 0;
    // The cap of 20 ends the loop if the notification never comes, so the test fails instead of
    // hanging.
    while (o->calls == 0 && frames < 20) {
      observable.Tick(0.25f);
      ++frames;
    }
    EXPECT_EQ(frames, c.deliveredAt) << "change after " << c.framesBefore << " frames";
    EXPECT_FALSE(observable.IsChanged());
  }
}

TEST(Observables, LearnedSpellsAreCheckedEveryTenthOfASecond) {
  InWorld world;
  for (int32_t i = 0; i < AxObservableManager::kObservableCount; ++i)
    EXPECT_FLOAT_EQ(AxObservableManager::Get().GetObservable(i)->GetInterval(), i == 18 ? 0.1f : 1.0f) << i;
  NiPointer<CountingObserver> spells = new CountingObserver();
  NiPointer<CountingObserver> level = new CountingObserver();
  AxObservableProxy spellsProxy(18), levelProxy(5);
  spellsProxy.Attach(spells);
  levelProxy.Attach(level);
  RunFrames(1, 0.05f);  // the first checks pass with nothing marked
  for (int i = 0; i < 5; ++i) {
    AxObservableProxy(18).Notify();
    AxObservableProxy(5).Notify();
    // At 0.1 s per interval and 0.05 s per frame a check comes every second update, so three
    // frames hold at least one and each mark is delivered before the next. All 16 frames make 0.8
    // s, short of the interval of index 5.
    RunFrames(3, 0.05f);
  }
  EXPECT_EQ(spells->calls, 5);
  EXPECT_EQ(level->calls, 0) << "its second has not passed";
  spellsProxy.Detach(spells);
  levelProxy.Detach(level);
}

TEST(Observables, UnboundProxiesDoNothing) {
  NiPointer<CountingObserver> o = new CountingObserver();
  AxObservableProxy beforeWorld(7);
  EXPECT_FALSE(beforeWorld.IsBound());
  EXPECT_EQ(beforeWorld.Attach(o), nullptr);
  beforeWorld.Notify();
  beforeWorld.NotifyNow();
  beforeWorld.Detach(o);
  // Still only the local pointer: a refused Attach takes no reference.
  EXPECT_EQ(o->GetRefCount(), 1u);

  InWorld world;
  for (int32_t index : {29, -1, 1000}) {
    AxObservableProxy proxy(index);
    EXPECT_FALSE(proxy.IsBound()) << index;
    EXPECT_EQ(proxy.Attach(o), nullptr) << index;
    proxy.Notify();
    proxy.NotifyNow();
    EXPECT_EQ(AxObservableManager::Get().GetObservable(index), nullptr);
  }
  EXPECT_FALSE(beforeWorld.IsBound()) << "stays unbound until Bind";
  beforeWorld.Bind(7);
  EXPECT_EQ(beforeWorld.Attach(o), o.Get());
  // Binding to an index without an observable drops the old binding. The observer stays listed at
  // index 7 until the world releases it.
  beforeWorld.Bind(29);
  EXPECT_FALSE(beforeWorld.IsBound());
  EXPECT_EQ(o->calls, 0);
}

TEST(Observables, AttachTwiceListsOnceAndObserverSyncDeliversAtOnce) {
  InWorld world;
  NiPointer<CountingObserver> o = new CountingObserver();
  AxObservableProxy proxy(9);
  EXPECT_EQ(proxy.Attach(o), o.Get());
  EXPECT_EQ(proxy.Attach(o), o.Get());
  EXPECT_EQ(proxy.GetShared()->GetObserverCount(), 1u);
  // One reference is the local pointer's, the other the list's; the second Attach added none.
  EXPECT_EQ(o->GetRefCount(), 2u);

  RunFrames(1, 0.1f);
  AxObservableProxy(9).Notify();
  ObserverSync(9);
  EXPECT_EQ(o->calls, 1) << "at once, before the interval";
  // Three seconds cover several checks, so a mark left behind by ObserverSync would show up as a
  // second call.
  RunFrames(30, 0.1f);
  EXPECT_EQ(o->calls, 1) << "the mark was cleared";
  ObserverSync(29);  // unbound: nothing

  proxy.Detach(o);
  EXPECT_EQ(proxy.GetShared()->GetObserverCount(), 0u);
  EXPECT_EQ(o->GetRefCount(), 1u);
  proxy.Detach(o);  // not listed: ignored
}

TEST(Observables, ObserversMayDetachDuringTheWalk) {
  InWorld world;
  AxObservableProxy proxy(11);
  NiPointer<CountingObserver> first = new CountingObserver();
  NiPointer<CountingObserver> second = new CountingObserver();
  NiPointer<CountingObserver> third = new CountingObserver();
  int destroyed = 0;
  NiPointer<CountingObserver> self = new CountingObserver(&destroyed);
  proxy.Attach(first);
  proxy.Attach(self);
  proxy.Attach(second);
  proxy.Attach(third);
  // self leaves and takes the next one with it; a new one joins.
  CountingObserver* selfRaw = self.Get();
  NiPointer<CountingObserver> late = new CountingObserver();
  // Captures self as a raw pointer: a counted one stored in its own action would keep the observer
  // alive for ever.
  self->action = [&proxy, selfRaw, &second, &late] {
    proxy.Detach(second);
    proxy.Attach(late);
    proxy.Detach(selfRaw);
  };
  // From here the list's reference is the last lasting one. Detaching inside the action drops it,
  // so the walk must hold its own until the call returns.
  self = nullptr;  // only the list holds it now
  ObserverSync(11);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 0) << "detached before its turn";
  EXPECT_EQ(third->calls, 1);
  EXPECT_EQ(late->calls, 0) << "joined during the walk";
  EXPECT_EQ(destroyed, 1) << "released once the walk let go";
  ObserverSync(11);
  EXPECT_EQ(late->calls, 1);
  // first, third and late remain.
  EXPECT_EQ(proxy.GetShared()->GetObserverCount(), 3u);
  for (CountingObserver* o : {first.Get(), third.Get(), late.Get()}) proxy.Detach(o);
}

TEST(Observables, LeavingTheWorldReleasesObserversAndRecordMarks) {
  int destroyed = 0;
  {
    InWorld world;
    AxObservableProxy listener(27);
    listener.Attach(new CountingObserver(&destroyed));  // held by the list only
    NiPointer<CountingObserver> watched = new CountingObserver();
    listener.Attach(watched);

    GeMainPlayerData record;
    record.SetRemould({1, 2, 3, 4, 5});  // marks 27 through the registry
    // The interval test precedes the addition, so the first frame only fills the count to 1 s and
    // the second delivers.
    RunFrames(2, 1.0f);
    EXPECT_EQ(watched->calls, 1);

    // An observer that leaves the world while it is told.
    AxObservableProxy(27).Notify();
    // Empties the registry in the middle of the walk; the observable survives because listener
    // still refers to it.
    watched->action = [] { AxObservableManager::Get().ReleaseObservables(); };
    ObserverSync(27);
    EXPECT_EQ(watched->calls, 2);
    EXPECT_EQ(AxObservableManager::Get().GetObservable(27), nullptr);
    ASSERT_NE(listener.GetShared(), nullptr) << "the listener's own reference keeps it";
    EXPECT_EQ(destroyed, 0);
    // The local pointer and the list of the observable that listener keeps alive.
    EXPECT_EQ(watched->GetRefCount(), 2u);
    listener.Bind(29);  // the last reference: the observable goes with its observers
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(watched->GetRefCount(), 1u);
    watched->action = nullptr;
    record.SetRemould({1, 2, 3, 4, 5});  // outside the world: nothing to mark, nothing breaks
  }
  // Still 1 after the world's own release: the observer was not destroyed a second time.
  EXPECT_EQ(destroyed, 1);
}

TEST(Observables, EnteringAgainReplacesTheObservables) {
  StartEngineMemory();
  AxObservableManager::Get().CreateObservables();
  // A counted pointer keeps the old observable valid, so it can be compared with its replacement
  // and its count read.
  NiPointer<AxObservable> before = AxObservableManager::Get().GetObservable(3);
  AxObservableManager::Get().CreateObservables();
  EXPECT_NE(AxObservableManager::Get().GetObservable(3), before);
  EXPECT_EQ(before->GetRefCount(), 1u) << "the registry let the old one go";
  // No InWorld here, so the registry is emptied by hand.
  AxObservableManager::Get().ReleaseObservables();
  for (int32_t i = 0; i < AxObservableManager::kObservableCount; ++i)
    EXPECT_EQ(AxObservableManager::Get().GetObservable(i), nullptr);
}
