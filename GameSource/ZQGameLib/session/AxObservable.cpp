#include "GameSource/ZQGameLib/session/AxObservable.h"

#include <algorithm>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace {

constexpr int32_t kLearnedSpellsObservable = 18;

void MarkSharedObservable(int32_t index) { AxObservableProxy(index).Notify(); }

}  // namespace

AxIObserver* AxObservable::Attach(AxIObserver* observer) {
  if (!observer) return nullptr;
  for (const NiPointer<AxIObserver>& listed : m_observers)
    if (listed.Get() == observer) return listed.Get();
  m_observers.emplace_back(observer);
  return observer;
}

void AxObservable::Detach(AxIObserver* observer) {
  auto it = std::find_if(m_observers.begin(), m_observers.end(),
                         [observer](const NiPointer<AxIObserver>& o) { return o.Get() == observer; });
  if (it == m_observers.end()) return;
  // The list's reference goes after the entry has left the list: its destructor may reach us.
  NiPointer<AxIObserver> released = std::move(*it);
  m_observers.erase(it);
  ++m_detaches;
}

void AxObservable::NotifyNow() {
  NotifyAll();
  m_changed = false;
}

void AxObservable::NotifyAll() {
  // An observable referenced by a holder stays alive while its observers run, even when one of
  // them releases it (leaving the world from a notification).
  NiPointer<AxObservable> self(GetRefCount() > 0 ? this : nullptr);
  const std::vector<NiPointer<AxIObserver>> snapshot = m_observers;
  const uint32_t detaches = m_detaches;
  for (const NiPointer<AxIObserver>& observer : snapshot) {
    if (!observer) continue;
    // Only after a detach can a snapshot entry have left the list.
    const bool listed = m_detaches == detaches ||
                        std::any_of(m_observers.begin(), m_observers.end(),
                                    [&observer](const NiPointer<AxIObserver>& o) { return o.Get() == observer.Get(); });
    if (listed) observer->OnChanged();
  }
}

void AxObservable::Tick(float seconds) {
  if (!(m_elapsed < m_interval)) {
    m_elapsed = 0.0f;
    if (m_changed) {
      NotifyAll();
      m_changed = false;
    }
  }
  m_elapsed += seconds;
}

// ---- AxObservableProxy

AxObservableProxy::AxObservableProxy(int32_t index) { Bind(index); }

void AxObservableProxy::Bind(int32_t index) {
  m_shared = AxObservableManager::Get().GetObservable(index);
}

AxIObserver* AxObservableProxy::Attach(AxIObserver* observer) {
  return m_shared ? m_shared->Attach(observer) : nullptr;
}

void AxObservableProxy::Detach(AxIObserver* observer) {
  if (m_shared) m_shared->Detach(observer);
}

void AxObservableProxy::SetChanged() {
  if (m_shared) m_shared->SetChanged();
}

void AxObservableProxy::NotifyNow() {
  if (m_shared) m_shared->NotifyNow();
}

// ---- AxObservableManager

AxObservableManager::~AxObservableManager() { ReleaseObservables(); }

void AxObservableManager::CreateObservables() {
  for (int32_t i = 0; i < kObservableCount; ++i)
    m_observables[i] = new AxObservable(i == kLearnedSpellsObservable ? 0.1f : 1.0f);
  SetObservableMarker(&MarkSharedObservable);
}

void AxObservableManager::ReleaseObservables() {
  SetObservableMarker(nullptr);
  for (NiPointer<AxObservable>& observable : m_observables) observable = nullptr;
}

void AxObservableManager::Update(float seconds) {
  for (int32_t i = 0; i < kObservableCount; ++i) {
    // A reference for the step: an observer may leave the world while it runs.
    NiPointer<AxObservable> observable = m_observables[i];
    if (observable) observable->Tick(seconds);
  }
}

NiPointer<AxObservable> AxObservableManager::GetObservable(int32_t index) const {
  if (index < 0 || index >= kObservableCount) return nullptr;
  return m_observables[index];
}

void ObserverSync(int32_t index) { AxObservableProxy(index).NotifyNow(); }
