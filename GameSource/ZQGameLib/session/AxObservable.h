// The broadcast channels for facts about the local player: 29 shared observables, one per kind of
// change (level, money, gear, quests ...). Code that changes a fact marks its observable changed;
// the registry's per-frame update tells the observers at most once per interval, so a burst of
// changes gives one notification. Notifiers and listeners reach an observable through a proxy
// bound by index. Main thread only; only the reference counts are interlocked.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"

// An observer: told that the fact it watches changed; it re-reads the fact itself.
class AxIObserver : public NiRefObject {
public:
  virtual void OnChanged() = 0;
};

class AxObservable : public NiRefObject {
public:
  explicit AxObservable(float interval = 1.0f) : m_interval(interval) {}
  // Releases every observer.
  ~AxObservable() override = default;

  // Lists the observer (taking a reference) unless it is listed already; returns the listed one.
  virtual AxIObserver* Attach(AxIObserver* observer);
  // Removes the first entry of the observer; an observer not listed is ignored.
  virtual void Detach(AxIObserver* observer);
  // Marks the observable changed; nothing is told here.
  virtual void SetChanged() { m_changed = true; }
  // Tells every observer now, then clears the mark.
  virtual void NotifyNow();
  // Calls OnChanged on every observer in attach order. The walk runs over a snapshot of
  // references: an observer detached during the walk is not called after its removal, one
  // attached during it is called from the next walk on.
  virtual void NotifyAll();

  // Once the interval has passed since the last check: restarts the count and, when marked,
  // tells the observers and clears the mark. Then adds the frame time.
  void Tick(float seconds);

  bool IsChanged() const { return m_changed; }
  float GetInterval() const { return m_interval; }
  size_t GetObserverCount() const { return m_observers.size(); }

protected:
  std::vector<NiPointer<AxIObserver>> m_observers;
  uint32_t m_detaches = 0;  // counts removals, so a notification knows when to re-check its snapshot
  bool m_changed = false;
  float m_interval;
  float m_elapsed = 0.0f;
};

// A notifier's or listener's handle on one shared observable, bound by index. Unbound (index above
// 28, or built before the world exists), every forwarder does nothing and Attach answers null.
class AxObservableProxy : public AxObservable {
public:
  AxObservableProxy() = default;
  explicit AxObservableProxy(int32_t index);

  // Rebinds to the observable of another index, letting the old binding go.
  void Bind(int32_t index);
  bool IsBound() const { return m_shared.Get() != nullptr; }
  AxObservable* GetShared() const { return m_shared.Get(); }

  AxIObserver* Attach(AxIObserver* observer) override;
  void Detach(AxIObserver* observer) override;
  void SetChanged() override;
  void NotifyNow() override;
  // The notifier's name for SetChanged.
  void Notify() { SetChanged(); }

private:
  NiPointer<AxObservable> m_shared;
};

// The registry of the 29 shared observables, empty outside the world. Observable 18 (learned
// spells) is checked every 0.1 s, the others every second.
class AxObservableManager : public Singleton<AxObservableManager> {
public:
  static constexpr int32_t kObservableCount = 29;

  ~AxObservableManager() override;

  // Creates the 29 observables, replacing and releasing any existing ones; records then mark
  // their observables through this registry.
  void CreateObservables();
  // Releases all 29 (observers still attached go with them).
  void ReleaseObservables();
  // Updates every existing observable in index order.
  void Update(float seconds);
  // A new reference to the observable of the index, or null above 28 or for an empty slot.
  NiPointer<AxObservable> GetObservable(int32_t index) const;

private:
  NiPointer<AxObservable> m_observables[kObservableCount];
};

// The script function ObserverSync: tells the observers of the index at once and clears its mark.
void ObserverSync(int32_t index);
