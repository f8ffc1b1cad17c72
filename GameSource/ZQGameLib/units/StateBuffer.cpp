/*
 * Turns buffs of one type into states on the owner, such as stealth, root or stun. A buff's first
 * table parameter picks its handler from two tables, one for adding and one for removing, which
 * InitHandlers fills. Root and stun also list the buffs holding them, so they end only when the
 * last holder goes; the other states are switched directly.
 */
#include <algorithm>

#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/units/Man.h"

namespace {
constexpr int32_t kStateBuffType = 3;
constexpr int32_t kDizzyState = 18;
constexpr int32_t kIdleState = 3;

// Takes out one entry only, so equal ids count separately: {7, 7} becomes {7}. An id not listed
// changes nothing.
void EraseFirst(std::vector<uint64_t>& ids, uint64_t id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) ids.erase(it);
}
}  // namespace

void StateBuffer::InitHandlers() {
  // Kinds left null here are ignored by both OnBuffAdded and OnBuffRemoved.
  std::fill(std::begin(m_onAdd), std::end(m_onAdd), nullptr);
  std::fill(std::begin(m_onRemove), std::end(m_onRemove), nullptr);
  m_onAdd[4] = m_onRemove[4] = &StateBuffer::Nothing;
  m_onAdd[7] = m_onRemove[7] = &StateBuffer::Nothing;
  m_onAdd[6] = &StateBuffer::StealthOn;
  m_onRemove[6] = &StateBuffer::StealthOff;
  m_onAdd[8] = &StateBuffer::RootOn;
  m_onRemove[8] = &StateBuffer::RootOff;
  m_onAdd[9] = &StateBuffer::StunOn;
  m_onRemove[9] = &StateBuffer::StunOff;
  m_onAdd[13] = &StateBuffer::UntargetableOn;
  m_onRemove[13] = &StateBuffer::UntargetableOff;
  m_onAdd[16] = &StateBuffer::SilenceOn;
  m_onRemove[16] = &StateBuffer::SilenceOff;
}

int32_t StateBuffer::KindOf(const AxBuffRes* buff) {
  if (!buff || buff->GetType() != kStateBuffType) return -1;
  // The parameter comes from table data and indexes the handler arrays, hence the range check.
  const int32_t kind = buff->GetTableParam(0);
  return kind >= 0 && kind < kKinds ? kind : -1;
}

void StateBuffer::OnBuffAdded(const AxBuffRes* buff) {
  const int32_t kind = KindOf(buff);
  if (kind < 0 || !m_owner || !m_onAdd[kind]) return;
  (this->*m_onAdd[kind])(buff);
}

void StateBuffer::OnBuffRemoved(const AxBuffRes* buff) {
  const int32_t kind = KindOf(buff);
  if (kind < 0 || !m_owner || !m_onAdd[kind] || !m_onRemove[kind]) return;
  (this->*m_onRemove[kind])(buff);
}

void StateBuffer::StealthOn(const AxBuffRes*) { m_owner->SetStealth(true); }
void StateBuffer::StealthOff(const AxBuffRes*) { m_owner->SetStealth(false); }

void StateBuffer::RootOn(const AxBuffRes* buff) {
  m_owner->SetRooted(true);
  m_holders[8].push_back(uint64_t(uint32_t(buff->GetId())));
}

void StateBuffer::RootOff(const AxBuffRes* buff) {
  // The id goes through the same unsigned conversion as in RootOn, otherwise the entry would not
  // match.
  EraseFirst(m_holders[8], uint64_t(uint32_t(buff->GetId())));
  if (m_holders[8].empty()) m_owner->SetRooted(false);
}

void StateBuffer::StunOn(const AxBuffRes* buff) {
  m_owner->ChangeState(1, kDizzyState);
  m_owner->SetStunned(true);
  m_holders[9].push_back(uint64_t(uint32_t(buff->GetId())));
}

void StateBuffer::StunOff(const AxBuffRes* buff) {
  EraseFirst(m_holders[9], uint64_t(uint32_t(buff->GetId())));
  // With stuns 5 and 6 held, losing 5 returns here and losing 6 goes on to end the stun.
  if (!m_holders[9].empty()) return;
  const int32_t action = m_owner->GetActionStateId();
  // A dying owner keeps its death action instead of being sent to idle, but the stun flag is still
  // cleared below.
  if (action != kActionDying && action != kActionFlyDying) m_owner->ChangeState(1, kIdleState);
  m_owner->SetStunned(false);
}

void StateBuffer::UntargetableOn(const AxBuffRes*) { m_owner->SetUntargetable(true); }
void StateBuffer::UntargetableOff(const AxBuffRes*) { m_owner->SetUntargetable(false); }
void StateBuffer::SilenceOn(const AxBuffRes*) { m_owner->SetSilenced(true); }
void StateBuffer::SilenceOff(const AxBuffRes*) { m_owner->SetSilenced(false); }
