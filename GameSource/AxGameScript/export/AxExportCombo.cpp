/*
 * Answers the scripts' questions about a role's combo-battle record and writes a few of its
 * fields. A getter hands its key, a role id or a watch slot, to Read together with a small
 * accessor; Read finds the record through the matching Record overload and runs the accessor on
 * it. Setters look the record up by role id and skip the write when there is none. Nothing is
 * cached here, so each call works on the record found at that moment.
 */
#include "GameSource/AxGameScript/export/AxExportCombo.h"

#include <cmath>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"

namespace combo_export {

AxComboBattleData* Record(AxIdType id) { return FindComboBattleData(id.ToValue()); }

// The slot is checked before the watch list is asked, and an id of 0, a slot with nobody in it,
// ends the search without a record lookup.
AxComboBattleData* Record(ActorWatchType slot) {
  if (slot < AWT_PLAYER || slot > AWT_TEAM4) return nullptr;
  const uint64_t id = AxGetWatchActorId(slot).ToValue();
  return id ? FindComboBattleData(id) : nullptr;
}

// The key's type picks the Record overload, so both overloads must stand above this template. The
// result type is whatever the accessor returns, and a missing record gives that type's empty
// value: 0 for the counts, false for the burst test.
template <class Key, class Get>
auto Read(Key key, Get get) -> decltype(get(*Record(key))) {
  const AxComboBattleData* record = Record(key);
  return record ? get(*record) : decltype(get(*record)){};
}

int32_t Souls(const AxComboBattleData& r) { return static_cast<int32_t>(r.GetSoulCount()); }
int32_t TempSouls(const AxComboBattleData& r) { return static_cast<int32_t>(r.GetTempSoulCount()); }
int32_t Combo(const AxComboBattleData& r) { return static_cast<int32_t>(r.GetComboCount()); }
uint8_t State(const AxComboBattleData& r) { return r.GetState(); }
int32_t MaxSoul(const AxComboBattleData& r) { return static_cast<int32_t>(r.GetFirstValue()); }
uint32_t TempState(const AxComboBattleData& r) { return r.GetStateFlag(); }

}  // namespace combo_export

namespace ce = combo_export;

int32_t AxGetCBESoulNum(AxIdType id) { return ce::Read(id, ce::Souls); }
int32_t AxGetCBESoulNum(ActorWatchType slot) { return ce::Read(slot, ce::Souls); }
int32_t AxGetCBETempSoulNum(AxIdType id) { return ce::Read(id, ce::TempSouls); }
int32_t AxGetCBETempSoulNum(ActorWatchType slot) { return ce::Read(slot, ce::TempSouls); }
int32_t AxGetCBETotalSoulNum(ActorWatchType slot) {
  return ce::Read(slot, [](const AxComboBattleData& r) { return static_cast<int32_t>(r.GetSoulCount() + r.GetTempSoulCount()); });
}
int32_t AxGetCBEComboNum(AxIdType id) { return ce::Read(id, ce::Combo); }
int32_t AxGetCBEComboNum(ActorWatchType slot) { return ce::Read(slot, ce::Combo); }
uint8_t AxGetCBEState(AxIdType id) { return ce::Read(id, ce::State); }
uint8_t AxGetCBEState(ActorWatchType slot) { return ce::Read(slot, ce::State); }
uint32_t AxGetCBETempState(ActorWatchType slot) { return ce::Read(slot, ce::TempState); }
uint32_t AxGetTempSoulState(AxIdType id) { return ce::Read(id, ce::TempState); }
int32_t AxGetCBEMaxSoul(AxIdType id) { return ce::Read(id, ce::MaxSoul); }
int32_t AxGetCBEMaxSoul(ActorWatchType slot) { return ce::Read(slot, ce::MaxSoul); }
// Reads the record's second value, the same number AxRequestBurstSoul takes as its threshold.
int32_t AxGetCBEBrunSoul(AxIdType id) {
  return ce::Read(id, [](const AxComboBattleData& r) { return static_cast<int32_t>(r.GetSecondValue()); });
}
bool AxIsBurstSuol(AxIdType id) { return ce::Read(id, [](const AxComboBattleData& r) { return r.GetState() == E_CBE_STATE_BURST; }); }
uint32_t AxGetCBELeftTime(AxIdType id) {
  return ce::Read(id, [](const AxComboBattleData& r) { return static_cast<uint32_t>(r.GetTimeLeft()); });
}
float AxGetCurrentStateLeftTime(AxIdType id) {
  return ce::Read(id, [](const AxComboBattleData& r) {
    // Subtracted in double and narrowed to float only afterwards. With 30 seconds left and 12.5
    // spent the answer is 17.5; with 5 left and 8 spent the difference is -3 and the next line
    // makes it 0.
    const float left = static_cast<float>(static_cast<double>(r.GetTimeLeft()) - static_cast<double>(r.GetStateElapsed()));
    return left > 0.0f ? left : 0.0f;  // NaN too
  });
}
int32_t AxGetCBEComboTimeout(ActorWatchType slot) {
  return ce::Read(slot, [](const AxComboBattleData& r) { return static_cast<int32_t>(r.GetComboTimeout()); });
}
int32_t AxGetCBEComboExperiance() {
  return ce::Read(AxIdType::FromValue(GetMainPlayerId()),
              [](const AxComboBattleData& r) { return static_cast<int32_t>(r.GetComboExperience()); });
}

void AxSetCBESoulNum(AxIdType id, int32_t souls) {
  if (AxComboBattleData* record = ce::Record(id)) record->SetSoulCount(static_cast<uint32_t>(souls));
}

void AxSetCBEState(AxIdType id, uint8_t state) {
  if (AxComboBattleData* record = ce::Record(id)) record->SetState(state);
}

void AxSetCBELeftTime(AxIdType id, uint32_t seconds) {
  if (seconds == 0xFFFFFFFFu) return;
  if (AxComboBattleData* record = ce::Record(id)) record->SetTimeLeft(seconds);
}

void AxSetTempSoulState(AxIdType id, uint32_t state) {
  if (AxComboBattleData* record = ce::Record(id)) record->SetStateFlag(state);
}

void AxSetCdManager_CbeState(uint8_t state) {
  if (ZQGmDSManager* sources = ZQGmDSManager::GetInstance()) sources->GetSpellCD().SetComboState(state);
}

void AxRequestBurstSoul() {
  const AxComboBattleData* player = FindComboBattleData(GetMainPlayerId());
  if (player && player->GetState() == E_CBE_STATE_BURST) return;
  const uint64_t threshold = player ? player->GetSecondValue() : 0;
  const AxComboBattleData* watched = ce::Record(AWT_PLAYER);
  // One operand is widened first so that the sum of two 32-bit counts cannot wrap before the
  // comparison. With a threshold of 100, 60 souls and 40 temporary ones send the request, 60 and
  // 39 do not.
  const uint64_t total = watched ? uint64_t(watched->GetSoulCount()) + watched->GetTempSoulCount() : 0;
  if (total >= threshold) AxCBERequestBurst();
}
