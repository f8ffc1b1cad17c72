#include "GameSource/ZQGameLib/handlers/PlayerStateHandlers.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr int32_t kLevelObservable = 5;
constexpr int32_t kAttributeObservable = 8;
constexpr int32_t kLevelUpRefused = -120007;
constexpr int32_t kLevelUpCategory = 42;
constexpr int32_t kLevelUpSound = 11;

// SCENE_ACTOR_ATTR_UPDATE: action_type, five base values, next_exp, hp, mp, level, exp,
// comp_exp, max_exp, achv_point, then the 63 attributes.
constexpr size_t kAttrNextExp = 24, kAttrHp = 32, kAttrMp = 36, kAttrLevel = 40, kAttrExp = 44, kAttrCompExp = 52,
                 kAttrMaxExp = 60, kAttrAchv = 68, kAttrValues = 72;
constexpr size_t kAttrSize = kAttrValues + 4 * GeFightData::kAttributeCount;
// ACTOR_LEVELUP_RSP: ret, role id, level, three experience values.
constexpr size_t kLevelUpRole = 4, kLevelUpLevel = 12, kLevelUpExp = 16, kLevelUpSize = 40;
// SCENE_LEVEL_LIMIT_NOTIFY: level byte, value.
constexpr size_t kLimitValue = 1, kLimitSize = 5;

uint8_t LevelByte(int32_t level) { return static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level); }

}  // namespace

void On_SCENE_MSGID_ACTOR_ATTR_UPDATE(const void* body, int length) {
  const NetMsgBody in(body, length);
  const uint64_t me = GetMainPlayerId();
  if (!in.Has(0, kAttrSize) || me == 0) return;
  if (!GetOrCreateFightData(me)) return;
  StoreFightAttributes(body, length);
  // The hints run scripts: the base record is looked up afterwards.
  if (GeBaseInfoData* base = FindBaseInfoData(me)) {
    GeBaseInfoData::AttributeRecord record;
    record.level = LevelByte(in.I32(kAttrLevel));
    record.exp = in.U64(kAttrExp);
    record.maxExp = in.U64(kAttrMaxExp);
    record.expValue2 = in.U64(kAttrNextExp);
    record.expValue3 = in.U64(kAttrCompExp);
    record.attribute = in.U32(kAttrAchv);
    record.maxHitPoints = in.U32(kAttrValues);
    record.maxMana = in.U32(kAttrValues + 4);
    base->ApplyAttributeUpdate(record);
    base->SetHp(in.I32(kAttrHp));
    base->SetMp(in.I32(kAttrMp));
  }
  AxObservableProxy(kAttributeObservable).Notify();
}

void On_SCENE_MSGID_LEVELUP_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kLevelUpSize)) return;
  const int32_t ret = in.I32(0);
  const uint64_t role = in.U64(kLevelUpRole);
  const bool isMain = role != 0 && role == GetMainPlayerId();
  if (ret != 0) {
    if (isMain) {
      if (ret == kLevelUpRefused)
        GetGameInterface().ShowMessageBox("对不起，您当前不能进行升级!", 1, 0);
      else
        ShowGameErrorInfoNoArgs(kLevelUpCategory, ret);
    }
    return;
  }
  GeBaseInfoData* base = FindBaseInfoData(role);
  if (!base) return;
  base->SetExp(in.U64(kLevelUpExp), in.U64(kLevelUpExp + 8), in.U64(kLevelUpExp + 16));
  const uint8_t level = LevelByte(in.I32(kLevelUpLevel));
  if (level == base->GetLevel()) return;
  base->SetLevel(level);
  if (auto* man = dynamic_cast<Man*>(FindUnitById(role))) man->SetLevel(level);
  if (isMain) {
    if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnLevelUp(level);
    AxObservableProxy(kLevelObservable).Notify();
  }
  TraceGameCall("AxRefreshAllBagItem");
  AxSoundManager::Instance().PlaySoundById(kLevelUpSound);
}

void On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kLimitSize)) return;
  const uint64_t me = GetMainPlayerId();
  GeMainPlayerData* data = me ? FindMainPlayerData(me) : nullptr;
  if (!data) return;
  const int32_t level = in.U8(0) == 0 ? -1 : int32_t(in.U8(0));
  const GeBaseInfoData* base = FindBaseInfoData(me);
  data->SetLevelSeal(level, base ? int32_t(base->GetLevel()) : 0);
  TraceGameCall("AxBossIndicatorSupport::OnLevelLimitNotify");
  data->SetLevelSealValue(in.I32(kLimitValue));
}

void BindPlayerStateHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ACTOR_ATTR_UPDATE, &On_SCENE_MSGID_ACTOR_ATTR_UPDATE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_LEVELUP_RSP, &On_SCENE_MSGID_LEVELUP_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_LEVEL_LIMIT_NOTIFY, &On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY);
}
