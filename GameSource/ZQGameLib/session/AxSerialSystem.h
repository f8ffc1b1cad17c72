// The ordered list of a stay's game systems: list order is call order. Session systems are
// listed as owned and deleted by Clear; process-wide singletons are listed without ownership.
// Every walk covers the systems listed when it began: a system added by a hook joins from the next
// walk, and a hook that clears the list ends the walk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class AxSerialSystem {
public:
  AxSerialSystem(size_t systemRoom = 0, size_t ownedRoom = 0);
  AxSerialSystem(const AxSerialSystem&) = delete;
  AxSerialSystem& operator=(const AxSerialSystem&) = delete;
  virtual ~AxSerialSystem();

  // Appends a system not yet listed (and to the owned ones when owned); a listed system stays
  // as it is. Null is ignored.
  void Add(AxGameSystem* system, bool owned);
  void Update(float seconds);
  void EnterWorld();
  void LeaveWorld();
  // OnInputEvent on each system until one leaves the event handled. Null is ignored.
  void DispatchInput(GeInputEvent* event);
  void Render();
  // Empties the list, then deletes the owned systems.
  void Clear();

  size_t GetCount() const { return m_systems.size(); }
  AxGameSystem* GetAt(size_t index) const { return index < m_systems.size() ? m_systems[index] : nullptr; }
  bool Contains(const AxGameSystem* system) const;

private:
  // Calls f on each system listed when the walk began, until f answers false or the list is
  // cleared.
  template <class F>
  void Walk(F f);

  std::vector<AxGameSystem*> m_systems;
  std::vector<AxGameSystem*> m_owned;
  uint32_t m_clears = 0;
};
