/*
 * Applies the server's attribute, level and level-seal messages to the stored player records, then
 * tells the observers, quest triggers and sound that depend on them. Each handler checks the body
 * against the full record size before it reads a field. Records are written before the
 * notifications go out, so a listener that reads them back finds the new values. The attribute and
 * seal messages concern the main player, while a level-up can name another role.
 */
#include "GameSource/ZQGameLib/handlers/PlayerStateHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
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

using AttrUpdate = SCENE_ACTOR_ATTR_UPDATE;
constexpr size_t kAttrNextExp = offsetof(AttrUpdate, next_exp), kAttrHp = offsetof(AttrUpdate, hp),
                 kAttrMp = offsetof(AttrUpdate, mp), kAttrLevel = offsetof(AttrUpdate, level),
                 kAttrExp = offsetof(AttrUpdate, exp), kAttrCompExp = offsetof(AttrUpdate, comp_exp),
                 kAttrMaxExp = offsetof(AttrUpdate, max_exp), kAttrAchv = offsetof(AttrUpdate, achv_point),
                 kAttrValues = offsetof(AttrUpdate, attr);
// Ties the offsets to the record: the 63 values take 252 bytes, so in a record of 324 they start
// at 72. A changed layout stops the build instead of shifting the values read.
static_assert(sizeof(AttrUpdate) == kAttrValues + 4 * GeFightData::kAttributeCount, "the 63 attributes end the record");
constexpr size_t kLevelUpRole = offsetof(ACTOR_LEVELUP_RSP, actor_id), kLevelUpLevel = offsetof(ACTOR_LEVELUP_RSP, level),
                 kLevelUpExp = offsetof(ACTOR_LEVELUP_RSP, exp);
// The level-up handler reads the three values at kLevelUpExp, +8 and +16, which holds just as long
// as they stay adjacent in this order.
static_assert(offsetof(ACTOR_LEVELUP_RSP, max_exp) == kLevelUpExp + 8 && offsetof(ACTOR_LEVELUP_RSP, comp_exp) == kLevelUpExp + 16,
              "the three experience values in a row");
constexpr size_t kLimitValue = offsetof(SCENE_LEVEL_LIMIT_NOTIFY, value);

// Clamps to the byte range instead of wrapping: 300 becomes 255, where a plain cast would give 44,
// and -1 becomes 0.
uint8_t LevelByte(int32_t level) { return static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level); }

}  // namespace

void On_SCENE_MSGID_ACTOR_ATTR_UPDATE(const void* body, int length) {
  const NetMsgBody in(body, length);
  const uint64_t me = GetMainPlayerId();
  if (!in.Has(0, sizeof(AttrUpdate)) || me == 0) return;
  // Called for its effect as well as its result: the fight record has to exist before the
  // attributes are stored.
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
    // The first two of the attribute values double as the maximum hit points and maximum mana of
    // the base record.
    record.maxHitPoints = in.U32(kAttrValues);
    record.maxMana = in.U32(kAttrValues + 4);
    base->ApplyAttributeUpdate(record);
    // The current values follow the update that brings the new maxima, so they are set against the
    // new limits and not the old ones.
    base->SetHp(in.I32(kAttrHp));
    base->SetMp(in.I32(kAttrMp));
  }
  // Sent even when no base record was found, because the fight attributes have changed by then.
  AxObservableProxy(kAttributeObservable).Notify();
}

void On_SCENE_MSGID_LEVELUP_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(ACTOR_LEVELUP_RSP))) return;
  const int32_t ret = in.I32(0);
  const uint64_t role = in.U64(kLevelUpRole);
  // A role of 0 does not count as the main player, even while the main player id is 0 itself.
  const bool isMain = role != 0 && role == GetMainPlayerId();
  if (ret != 0) {
    if (isMain) {
      if (ret == kLevelUpRefused)
        GetGameInterface().ShowMessageBox("对不起，您当前不能进行升级!", 1, 0);
      else
        ShowGameErrorInfoNoArgs(kLevelUpCategory, ret);
    }
    // A refusal changes no record, and one that concerns another role is dropped without a text.
    return;
  }
  GeBaseInfoData* base = FindBaseInfoData(role);
  if (!base) return;
  // Stored before the levels are compared, so an answer that repeats the current level still
  // refreshes the experience. The order is exp, max_exp, comp_exp.
  base->SetExp(in.U64(kLevelUpExp), in.U64(kLevelUpExp + 8), in.U64(kLevelUpExp + 16));
  const uint8_t level = LevelByte(in.I32(kLevelUpLevel));
  // The clamped level is compared, as the base record keeps a byte. With no change there is no
  // trigger, notification or sound.
  if (level == base->GetLevel()) return;
  base->SetLevel(level);
  // The role may have a base record but no unit; the level is then kept in the record alone.
  if (auto* man = dynamic_cast<Man*>(FindUnitById(role))) man->SetLevel(level);
  if (isMain) {
    // Runs after the record and the unit have the new level, so triggers that look it up agree
    // with the argument.
    if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnLevelUp(level);
    AxObservableProxy(kLevelObservable).Notify();
  }
  TraceGameCall("AxRefreshAllBagItem");
  // Outside the main-player branch: the sound also plays for another role whose stored level
  // changes.
  AxSoundManager::Instance().PlaySoundById(kLevelUpSound);
}

void On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(SCENE_LEVEL_LIMIT_NOTIFY))) return;
  const uint64_t me = GetMainPlayerId();
  GeMainPlayerData* data = me ? FindMainPlayerData(me) : nullptr;
  if (!data) return;
  const uint8_t sealed = in.U8(offsetof(SCENE_LEVEL_LIMIT_NOTIFY, level));
  // The two receivers take "no seal" differently: for a level byte of 0 the player data gets -1
  // and the boss indicator gets 0. A byte of 60 reaches both as 60.
  const int32_t level = sealed == 0 ? -1 : int32_t(sealed);
  const GeBaseInfoData* base = FindBaseInfoData(me);
  // Without a base record the player's own level is passed as 0.
  data->SetLevelSeal(level, base ? int32_t(base->GetLevel()) : 0);
  TraceGameCall("AxBossIndicatorSupport::OnLevelLimitNotify");
  AxBossIndicatorSupport::Instance().OnLevelLimitNotify(int32_t(sealed));
  data->SetLevelSealValue(in.I32(kLimitValue));
}

void BindPlayerStateHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ACTOR_ATTR_UPDATE, &On_SCENE_MSGID_ACTOR_ATTR_UPDATE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_LEVELUP_RSP, &On_SCENE_MSGID_LEVELUP_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_LEVEL_LIMIT_NOTIFY, &On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY);
}
