/*
 * Decides whether an NPC offers talk and keeps its on-screen mark in step. CanTalk answers from
 * the camp relation, the record's map state and the switch; RefreshTalkMark applies the same tests
 * to the mark, so the two must change together.
 */
#include "GameSource/ZQGameLib/units/AxNPCTalkable.h"

#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

namespace {

constexpr int32_t kTalkRelation = 3;
constexpr int32_t kInteractRelation = 2;

// Without the world's relation tests nothing counts as hostile.
bool IsRelationBelow(int32_t code, uint64_t id) {
  const GameSkillTest* test = GetCurrentSkillTest();
  return test && test->IsCampRelationBelow(code, id);
}

// The base record's map state (0 the plain state); 0 without a record.
uint8_t MapState(uint64_t id) {
  const GeBaseInfoData* info = FindBaseInfoData(id);
  return info ? info->GetTalkBlocked() : 0;
}

}  // namespace

bool AxNPCTalkable::CanTalk() const {
  if (!m_owner || IsRelationBelow(kTalkRelation, m_owner->GetId())) return false;
  return MapState(m_owner->GetId()) == 0 && m_talkable != 0;
}

void AxNPCTalkable::RefreshTalkMark() {
  auto* npc = dynamic_cast<ManNPC*>(m_owner);
  if (!npc) return;
  const uint64_t id = npc->GetId();
  // A relation of 1 is below both limits: no mark, yet interactive. A relation of 2 is below the
  // first limit alone: no mark and not interactive.
  if (IsRelationBelow(kTalkRelation, id))
    npc->ShowTalkMark(false, IsRelationBelow(kInteractRelation, id));
  else if (MapState(id) != 0 || m_talkable == 0)
    npc->ShowTalkMark(false, false);
  else
    npc->ShowTalkMark(true, true);
}

void AxNPCTalkable::EnableTalk(bool on) {
  m_talkable = on ? 1 : 0;
  RefreshTalkMark();
}
