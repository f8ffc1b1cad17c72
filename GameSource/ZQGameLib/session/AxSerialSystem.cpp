/*
 * Calls the hooks of the listed systems in order, with Walk as the one loop behind update, world
 * entry and exit, input and drawing. Add and Clear may be called from inside a hook.
 */
#include "GameSource/ZQGameLib/session/AxSerialSystem.h"

#include <algorithm>


AxSerialSystem::AxSerialSystem(size_t systemRoom, size_t ownedRoom) {
  m_systems.reserve(systemRoom);
  m_owned.reserve(ownedRoom);
}

AxSerialSystem::~AxSerialSystem() { Clear(); }

bool AxSerialSystem::Contains(const AxGameSystem* system) const {
  return std::find(m_systems.begin(), m_systems.end(), system) != m_systems.end();
}

void AxSerialSystem::Add(AxGameSystem* system, bool owned) {
  // Adding a listed system again with owned set does not make it owned.
  if (!system || Contains(system)) return;
  m_systems.push_back(system);
  if (owned) m_owned.push_back(system);
}

template <class F>
void AxSerialSystem::Walk(F f) {
  // Systems are only appended, and leave only by Clear: the first count entries stay the same
  // systems until a clear, which ends the walk (it may have deleted them).
  const size_t count = m_systems.size();
  const uint32_t clears = m_clears;
  // Walks by index because a hook that adds a system may reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < count && m_clears == clears; ++i) {
    if (!f(*m_systems[i])) break;
  }
}

void AxSerialSystem::Update(float seconds) {
  Walk([seconds](AxGameSystem& s) {
    s.Update(seconds);
    return true;
  });
}

void AxSerialSystem::EnterWorld() {
  Walk([](AxGameSystem& s) {
    s.OnEnterWorld();
    return true;
  });
}

void AxSerialSystem::LeaveWorld() {
  Walk([](AxGameSystem& s) {
    s.OnLeaveWorld();
    return true;
  });
}

void AxSerialSystem::DispatchInput(GeInputEvent* event) {
  if (!event) return;
  Walk([event](AxGameSystem& s) {
    s.OnInputEvent(*event);
    return event->handled == 0;
  });
}

void AxSerialSystem::Render() {
  Walk([](AxGameSystem& s) {
    s.Render();
    return true;
  });
}

void AxSerialSystem::Clear() {
  // Counted first so that a running walk stops. Both lists are emptied before the deletes, so a
  // destructor that calls back finds no dying system listed.
  ++m_clears;
  m_systems.clear();
  std::vector<AxGameSystem*> owned;
  owned.swap(m_owned);
  for (AxGameSystem* system : owned) delete system;
}
