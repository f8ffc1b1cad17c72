/*
 * Keeps an event object per event type, each with a list of unit ids, and passes a notification on
 * only when its target is listed. AddListener takes an id as two 32-bit halves; Notify finds the
 * event, compares the 64-bit target with those halves and calls Fire, which unpacks the parameter
 * and ends in the script call. The FireSpellScriptEvent overloads consult no list, so they also
 * work without registration.
 */
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

void SpellEvent::AddListener(uint32_t low, uint32_t high) {
  for (const auto& key : m_listeners)
    if (key.first == low && key.second == high) return;
  m_listeners.emplace_back(low, high);
}

bool SpellEvent::HasListener(uint64_t id) const {
  // The halves must match the registered order: id 0x0000000200000005 is found as low 5, high 2.
  const uint32_t low = static_cast<uint32_t>(id), high = static_cast<uint32_t>(id >> 32);
  for (const auto& key : m_listeners)
    if (key.first == low && key.second == high) return true;
  return false;
}

void SpellHurtEvent::Fire(const SpellEventParam& param) {
  const auto* hurt = dynamic_cast<const SpellHurtEventParam*>(&param);
  if (!hurt) return;
  FireSpellScriptEvent("SpellHurtEvent", hurt->targetId, hurt->ownerId, hurt->displayKind);
}

// Only the hurt type gets an event, so registrations and notifications for other types are
// dropped.
SpellEventNotify::SpellEventNotify() { m_events[kHurt] = std::make_unique<SpellHurtEvent>(); }

SpellEventNotify& SpellEventNotify::Instance() {
  static SpellEventNotify instance;
  return instance;
}

void SpellEventNotify::AddListener(uint32_t low, uint32_t high, int32_t eventType) {
  auto it = m_events.find(eventType);
  if (it != m_events.end()) it->second->AddListener(low, high);
}

void SpellEventNotify::Notify(const SpellHurtEventParam& param, int32_t eventType) {
  auto it = m_events.find(eventType);
  if (it != m_events.end() && it->second->HasListener(param.targetId)) it->second->Fire(param);
}

const SpellEvent* SpellEventNotify::Find(int32_t eventType) const {
  auto it = m_events.find(eventType);
  return it == m_events.end() ? nullptr : it->second.get();
}

void FireSpellScriptEvent(const char* name, int32_t value) { GeLuaCall("FireEvent").CallStringInt(name, value); }

void FireSpellScriptEvent(const char* name, uint64_t first, uint64_t second, int32_t value) {
  GeLuaCall("FireEvent").CallStringIdIdNumber(name, AxIdType::FromValue(first), AxIdType::FromValue(second), value);
}

void FireSpellScriptEvent(const char* name, int32_t first, int32_t second) {
  GeLuaCall("FireEvent").CallStringIntInt(name, first, second);
}
