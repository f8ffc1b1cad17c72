#include "GameSource/ZQGameLib/session/ManPlayerCastServices.h"

#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"

namespace {
const GeBaseInfoData* Record() {
  const ManPlayer* player = GetMainPlayer();
  return player ? player->GetBaseInfo() : nullptr;
}
ZQSpellCDData* SpellCooldowns() {
  ZQGmDSManager* sources = ZQGmDSManager::GetInstance();
  return sources ? &sources->GetSpellCD() : nullptr;
}
}  // namespace

bool ManPlayerCastServices::HasPlayer() { return GetMainPlayer() != nullptr; }
bool ManPlayerCastServices::HasPlayerRecord() { return Record() != nullptr; }
int32_t ManPlayerCastServices::GetCareer() { return Record() ? int32_t(Record()->GetCareer()) : -1; }
int32_t ManPlayerCastServices::GetGender() { return Record() ? int32_t(Record()->GetGender()) : 0; }
int64_t ManPlayerCastServices::GetMP() { return Record() ? Record()->GetMp() : 0; }
int64_t ManPlayerCastServices::GetHP() { return Record() ? Record()->GetHp() : 0; }

bool ManPlayerCastServices::HasBuff(uint32_t buffId) {
  const GeBaseInfoData* record = Record();
  if (!record) return false;
  for (size_t i = 0; i < record->GetBuffCount(); ++i)
    if (record->GetBuffEntry(i).buffId == int32_t(buffId)) return true;
  return false;
}

bool ManPlayerCastServices::HasContainerData() { return FindContainerData(GetMainPlayerId()) != nullptr; }
bool ManPlayerCastServices::IsStunned() { return GetMainPlayer() && GetMainPlayer()->IsStunned(); }
bool ManPlayerCastServices::IsSilenced() { return GetMainPlayer() && GetMainPlayer()->GetMoveBlock(2); }
int32_t ManPlayerCastServices::GetActionState() { return GetMainPlayer() ? GetMainPlayer()->GetActionStateId() : -1; }

GePoint3 ManPlayerCastServices::GetPosition() {
  return GetMainPlayer() ? GetMainPlayer()->GetPosition() : GePoint3{0.0f, 0.0f, 0.0f};
}

double ManPlayerCastServices::GetMinRangeGrace() {
  return GetMainPlayer() ? double(GetMainPlayer()->GetMinRangeGrace()) : 1.0;
}

bool ManPlayerCastServices::HasCooldownManager() {
  return GetMainPlayer() && GetMainPlayer()->GetCooldowns() && SpellCooldowns();
}

int ManPlayerCastServices::QueryCooldown(int32_t spellId, float& remaining) {
  ZQSpellCDData* cooldowns = SpellCooldowns();
  remaining = 0.0f;
  if (!cooldowns) return 0;
  CooldownQuery query;
  query.id = spellId;
  const int found = cooldowns->QuerySpell(query);
  remaining = query.remaining;
  return found;
}

void ManPlayerCastServices::RemoveCooldowns(int32_t spellId) {
  if (ZQSpellCDData* cooldowns = SpellCooldowns()) cooldowns->RemoveSpell(spellId);
}

void ManPlayerCastServices::PlaySoundByKind(int32_t kind, const char* key) {
  AxSoundManager::Instance().PlayByKind(kind, key, nullptr, 0);
}

ManPlayerCastServices& ManPlayerCastServices::Instance() {
  static ManPlayerCastServices services;
  return services;
}
