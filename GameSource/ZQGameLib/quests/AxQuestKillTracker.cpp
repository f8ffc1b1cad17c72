/*
 * Queues kill reports per unit and releases them when the unit's death is shown, when Tick finds
 * them too old, or when the unit is gone. HeldHandle decides on arrival whether a report waits,
 * and the handle it returns is stored so that StillThere can later tell the same unit from another
 * under its id. Hit point changes differ: they are queued in every case, and dropped rather than
 * applied if their unit disappears. Applying a report can run scripts and hooks, so due entries
 * are taken out of their container first.
 */
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"

#include <algorithm>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

namespace {

QuestCombatHooks g_questCombatHooks;

// 64-bit values travel to the scripts as AxIdType objects (the copy refers to the id it is given).
GeLuaCopy<AxIdType> KillTrackerId(const AxIdType& id) { return {id, "struct AxIdType *"}; }

void FireKillMonsterEvent(uint64_t id, int32_t first, int32_t second) {
  // The id needs a named local that lives through the call, because the script copy only refers to
  // it.
  const AxIdType which = AxIdType::FromValue(id);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QSZKillMonsterEvent", KillTrackerId(which), first, second);
}

}  // namespace

// Replaces the whole set, so a hook left null in the new one is switched off; the tracker tests
// each pointer before calling it.
void SetQuestCombatHooks(const QuestCombatHooks& hooks) { g_questCombatHooks = hooks; }
const QuestCombatHooks& GetQuestCombatHooks() { return g_questCombatHooks; }

AxQuestKillTracker& AxQuestKillTracker::Instance() {
  static AxQuestKillTracker tracker;
  return tracker;
}

uint32_t AxQuestKillTracker::HeldHandle(uint64_t unitId) {
  // Without the hook, or for id 0, nothing is held and reports take effect on arrival.
  if (!g_questCombatHooks.findUnit || unitId == 0) return 0;
  bool dying = false;
  const uint32_t handle = g_questCombatHooks.findUnit(unitId, dying);
  return dying ? 0 : handle;
}

bool AxQuestKillTracker::StillThere(uint64_t unitId, uint32_t handle) {
  if (!g_questCombatHooks.findUnit) return false;
  bool dying = false;
  // The dying flag is ignored on purpose of the wait: a unit that has begun to die still counts as
  // there, so its reports stay for the death call or the timeout.
  return g_questCombatHooks.findUnit(unitId, dying) == handle;
}

void AxQuestKillTracker::ShowExp(uint64_t gain, uint64_t compensation, uint64_t extra) {
  const AxIdType gained = AxIdType::FromValue(gain), compensated = AxIdType::FromValue(compensation);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "GetExpEvent", KillTrackerId(gained), KillTrackerId(compensated));
  if (g_questCombatHooks.addExpHint) g_questCombatHooks.addExpHint(gain, extra);
}

// ---- experience

void AxQuestKillTracker::OnGainExp(uint64_t unitId, uint64_t gain, uint64_t compensation, uint64_t extra) {
  if (const uint32_t handle = HeldHandle(unitId)) {
    m_exp.emplace(unitId, PendingExp{gain, compensation, extra, handle, 0.0f});
    return;
  }
  ShowExp(gain, compensation, extra);
}

void AxQuestKillTracker::ApplyExpOnDeath(uint64_t unitId) {
  const auto it = m_exp.find(unitId);
  if (it == m_exp.end()) return;
  // Copied by value because the erase destroys the map entry. A nested call for the same unit then
  // finds nothing and cannot show the gain twice.
  const PendingExp exp = it->second;
  m_exp.erase(it);  // before the scripts run
  ShowExp(exp.gain, exp.compensation, exp.extra);
  if (g_questCombatHooks.playSound) g_questCombatHooks.playSound(12);
}

// ---- quest counters

void AxQuestKillTracker::ApplyQuestUpdate(const PendingQuest& update) {
  ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  if (!quests) return;
  // The extra reference keeps the manager alive until the update returns.
  NiPointer<ZQQuestInstanceManager> held(quests);
  const AxQuestInstance* quest = quests->GetInstance(update.questId);
  const int32_t status = quest->GetStatus();
  // Tested when the update is applied, not when it arrived, because the quest's state may have
  // changed during the wait.
  if (!quest->IsValid() || (status != QUEST_STATUS_OPEN && status != QUEST_STATUS_DONE)) return;
  quests->OnRspUpdate(update.questId, update.counterIndex, update.counterValue);
}

void AxQuestKillTracker::OnQuestUpdate(int32_t questId, int32_t counterIndex, int32_t counterValue,
                                       uint64_t monsterId) {
  const PendingQuest update{questId, counterIndex, counterValue, monsterId, HeldHandle(monsterId), 0.0f};
  if (update.handle) {
    m_quests.push_back(update);
    return;
  }
  if (ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager()) {
    NiPointer<ZQQuestInstanceManager> held(quests);
    quests->OnRspUpdate(questId, counterIndex, counterValue);
  }
}

void AxQuestKillTracker::ApplyQuestUpdatesOnDeath(uint64_t unitId) {
  // Due updates keep their order of arrival. Since they carry the new count and not a step, a 3
  // followed by a 4 leaves the counter at 4.
  std::vector<PendingQuest> due;
  for (auto it = m_quests.begin(); it != m_quests.end();) {
    if (it->monsterId == unitId) {
      due.push_back(*it);
      it = m_quests.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingQuest& update : due) ApplyQuestUpdate(update);
}

// ---- hit points

void AxQuestKillTracker::ApplyHp(const PendingHp& change) {
  GeBaseInfoData* base = FindBaseInfoData(change.unitId);
  if (!base) return;
  // The sum is made in 64 bits so it cannot wrap before the clamp: 50 with a change of -80 gives
  // -30 and is stored as 0, while a sum above INT32_MAX is stored as INT32_MAX.
  const int64_t hp = std::clamp<int64_t>(int64_t(base->GetHp()) + change.delta, 0, INT32_MAX);
  base->SetHp(int32_t(hp));
}

void AxQuestKillTracker::AddPendingHp(int32_t spellKey, int32_t targetKey, uint64_t unitId, int32_t delta) {
  // Queued even when the handle is 0 (unit out of view or dying); Tick then skips the presence
  // test and the change waits for its hit or the timeout.
  m_hp.push_back(PendingHp{spellKey, targetKey, unitId, delta, HeldHandle(unitId), 0.0f});
}

void AxQuestKillTracker::ApplyPendingHp(int32_t spellKey, int32_t targetKey, uint64_t unitId) {
  std::vector<PendingHp> due;
  for (auto it = m_hp.begin(); it != m_hp.end();) {
    // All three keys must match. While the unit has no base info the change stays queued, as
    // ApplyHp would have nothing to write to.
    if (it->spellKey == spellKey && it->targetKey == targetKey && it->unitId == unitId && FindBaseInfoData(unitId)) {
      due.push_back(*it);
      it = m_hp.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingHp& change : due) ApplyHp(change);
}

void AxQuestKillTracker::DropPendingHp(uint64_t unitId) {
  m_hp.erase(std::remove_if(m_hp.begin(), m_hp.end(), [&](const PendingHp& p) { return p.unitId == unitId; }),
             m_hp.end());
}

void AxQuestKillTracker::ClearPendingHp() { m_hp.clear(); }

// ---- combos

bool AxQuestKillTracker::Newer(const Combo& a, const Combo& b) {
  // The second level decides and the first level only breaks ties: levels 2 and 0 are newer than 1
  // and 99. Equal pairs are not newer, so a repeated combo is not announced again.
  return a.secondLevel != b.secondLevel ? a.secondLevel > b.secondLevel : a.firstLevel > b.firstLevel;
}

// Removes every threshold the total has reached, silent ones too, before firing. At a total of 50,
// thresholds 30 and 50 go and 80 stays.
void AxQuestKillTracker::FlushThresholds() {
  std::vector<Threshold> due;
  for (auto it = m_thresholds.begin(); it != m_thresholds.end();) {
    if (it->threshold <= m_lastCombo.total) {
      due.push_back(*it);
      it = m_thresholds.erase(it);
    } else {
      ++it;
    }
  }
  for (const Threshold& t : due)
    if (t.silent == 0) FireKillMonsterEvent(GetMainPlayerId(), kComboRewardEvent, t.value);
}

void AxQuestKillTracker::ApplyCombo(const Combo& combo) {
  if (Newer(combo, m_lastCombo)) {
    m_lastCombo = combo;
    // Held combos that the new one has overtaken are dropped, this one's own entry included, so
    // the counter never steps back.
    m_combos.erase(std::remove_if(m_combos.begin(), m_combos.end(),
                                  [&](const PendingCombo& p) { return !Newer(p.combo, m_lastCombo); }),
                   m_combos.end());
    FireKillMonsterEvent(combo.monsterId, combo.comboType, 0);
  }
  // Runs even for a combo that was not newer, against the unchanged total.
  FlushThresholds();
}

void AxQuestKillTracker::OnQszInfoSync(uint64_t monsterId, uint32_t secondLevel, uint32_t firstLevel, uint32_t total,
                                       int32_t comboType, int32_t mode) {
  if (secondLevel == 0 && firstLevel == 0) {
    ResetCombo(mode);
    return;
  }
  // The reset is announced immediately, even if the combo itself is then held.
  if (mode == 0) FireKillMonsterEvent(GetMainPlayerId(), kComboResetEvent, 0);
  const Combo combo{monsterId, secondLevel, firstLevel, total, comboType};
  if (const uint32_t handle = HeldHandle(monsterId)) {
    m_combos.push_back(PendingCombo{combo, handle, 0.0f});
    return;
  }
  ApplyCombo(combo);
}

void AxQuestKillTracker::AddComboThreshold(int32_t silent, uint32_t threshold, int32_t value, int32_t spare) {
  if (threshold > m_lastCombo.total) {
    m_thresholds.push_back(Threshold{silent, threshold, value, spare});
    return;
  }
  if (silent == 0) FireKillMonsterEvent(GetMainPlayerId(), kComboRewardEvent, value);
}

void AxQuestKillTracker::ResetCombo(int32_t mode) {
  if ((m_lastCombo.secondLevel != 0 || m_lastCombo.firstLevel != 0) && mode == 0)
    FireKillMonsterEvent(GetMainPlayerId(), kComboResetEvent, 0);
  // Iterates over a copy because ApplyCombo erases from m_combos. Each test sees the total left by
  // the combo applied before it.
  const std::vector<PendingCombo> pending = m_combos;
  for (const PendingCombo& p : pending)
    if (p.combo.total > m_lastCombo.total) ApplyCombo(p.combo);
  // The total is left standing, so reward thresholds go on from it. With both levels at 0, the
  // next combo with a non-zero level counts as newer.
  m_lastCombo.monsterId = 0;
  m_lastCombo.secondLevel = 0;
  m_lastCombo.firstLevel = 0;
  m_combos.clear();
}

void AxQuestKillTracker::ApplyComboOnDeath(uint64_t monsterId) {
  const auto it = std::find_if(m_combos.begin(), m_combos.end(),
                               [&](const PendingCombo& p) { return p.combo.monsterId == monsterId; });
  // Passed as a copy because ApplyCombo may erase this very entry while it still reads its
  // argument.
  if (it != m_combos.end()) ApplyCombo(Combo(it->combo));
}

// ---- time

void AxQuestKillTracker::Tick(float seconds) {
  if (IsGameCallTraceOn())
    TraceGameCall(("AxQuestKillTracker::Tick(" + std::to_string(static_cast<int>(seconds * 1000.0f)) + "ms)").c_str());
  if (!(seconds >= 0.0f)) seconds = 0.0f;  // NaN or a clock going back: no time passes
  // Experience: timed out or its monster gone (or replaced under its id) → shown now.
  std::vector<uint64_t> expDue;
  // Only ids are collected here, since ApplyExpOnDeath erases from the map and would break this
  // loop.
  for (auto& [id, exp] : m_exp) {
    exp.elapsed += seconds;
    if (exp.elapsed >= kTimeout || !StillThere(id, exp.handle)) expDue.push_back(id);
  }
  for (uint64_t id : expDue) ApplyExpOnDeath(id);

  std::vector<PendingQuest> questsDue;
  for (auto it = m_quests.begin(); it != m_quests.end();) {
    it->elapsed += seconds;
    if (it->elapsed >= kTimeout || !StillThere(it->monsterId, it->handle)) {
      questsDue.push_back(*it);
      it = m_quests.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingQuest& update : questsDue) ApplyQuestUpdate(update);

  // Hit points: strictly past the timeout applied; those of a unit that left or came anew dropped
  // (the server sends its hit points with it).
  std::vector<PendingHp> hpDue;
  for (auto it = m_hp.begin(); it != m_hp.end();) {
    it->elapsed += seconds;
    // A handle of 0 means the unit was not held when the change came, so its absence proves
    // nothing.
    const bool gone = it->handle != 0 && !StillThere(it->unitId, it->handle);
    if (gone || it->elapsed > kTimeout) {
      if (!gone) hpDue.push_back(*it);
      it = m_hp.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingHp& change : hpDue) ApplyHp(change);

  std::vector<Combo> combosDue;
  for (auto it = m_combos.begin(); it != m_combos.end();) {
    it->elapsed += seconds;
    if (it->elapsed >= kTimeout || !StillThere(it->combo.monsterId, it->handle)) {
      combosDue.push_back(it->combo);
      it = m_combos.erase(it);
    } else {
      ++it;
    }
  }
  // Each due combo is judged in turn: if second level 3 is applied before second level 2, the
  // latter fires no kill event and only checks the thresholds.
  for (const Combo& combo : combosDue) ApplyCombo(combo);
}

// Discards waiting reports without applying them and, unlike ResetCombo, also sets the combo total
// back to 0.
void AxQuestKillTracker::Clear() {
  m_exp.clear();
  m_quests.clear();
  m_hp.clear();
  m_combos.clear();
  m_thresholds.clear();
  m_lastCombo = Combo();
}
