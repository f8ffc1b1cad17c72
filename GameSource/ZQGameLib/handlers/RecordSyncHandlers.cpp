/*
 * Applies the server's money sync to the character's stored data and then tells the scripts and
 * observers about it. The _Msg form takes the raw network arguments and forwards to the handler
 * that does the work. IsKnownCharacterId is the shared gate that keeps records from being created
 * for ids nobody knows; the quest sync uses it too.
 */
#include "GameSource/ZQGameLib/handlers/RecordSyncHandlers.h"

#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "zqproto.h"

namespace {

// Taken from the protocol struct, so these offsets follow any change in its layout.
constexpr size_t kMoneyReasonOffset = offsetof(SCENE_ACTOR_MONEY, extra_data.sync_reason);
constexpr size_t kMoneyRelatedOffset = offsetof(SCENE_ACTOR_MONEY, extra_data.sync_data.pick_money.drop_entity_rid);
constexpr size_t kMoneyAmountsOffset = offsetof(SCENE_ACTOR_MONEY, cur_money);
constexpr int32_t kMoneyObservable = 7;
constexpr int32_t kMoneyPickedReason = 3;  // the related id is the dropped money picked up


}  // namespace

// Zero is refused first. The main player's id passes even before its base info exists.
bool IsKnownCharacterId(uint64_t id) { return id != 0 && (id == GetMainPlayerId() || FindBaseInfoData(id)); }

void On_SCENE_MSGID_ACTOR_MONEY_SYNC(const uint8_t* body, size_t length) {
  if (!body || length < kMoneyReasonOffset + 4) {
    WriteLog("Assert", 300, "SCENE_MSGID_ACTOR_MONEY_SYNC: short body");
    return;
  }
  if (!GetDataStorage()) return;
  const uint64_t id = GetLeU64(body, 0);
  if (!IsKnownCharacterId(id)) {
    WriteLog("Assert", 300, ("SCENE_MSGID_ACTOR_MONEY_SYNC: unknown role " + std::to_string(id)).c_str());
    return;
  }
  GeMainPlayerData* data = GetOrCreateMainPlayerData(id);
  int64_t amounts[GeMainPlayerData::kMoneyKinds];
  // The amounts are signed 64-bit values 8 bytes apart, so kind 2 is read 16 bytes after the
  // first.
  for (int32_t k = 0; k < GeMainPlayerData::kMoneyKinds; ++k) amounts[k] = int64_t(GetLeU64(body + kMoneyAmountsOffset + 8 * size_t(k), 0));
  const int32_t reason = int32_t(GetLeU32(body + kMoneyReasonOffset, 0));
  // The related id is optional: a body that ends before it gives 0, which also skips the drop
  // below.
  const uint64_t related = length >= kMoneyRelatedOffset + 8 ? GetLeU64(body + kMoneyRelatedOffset, 0) : 0;
  // Money picked up: the drop, while it is still there, is taken no more.
  if (reason == kMoneyPickedReason && related != 0) {
    // The cast gives null both for a drop that is gone and for an entity of another kind, and then
    // nothing is changed.
    if (auto* drop = dynamic_cast<MoneyTrophy*>(FindEntityById(related))) drop->SetAutoPick(false);
  }
  // The mall call, the observers and the event all depend on SetMoney returning true, and they
  // come after it so that they find the new amounts.
  if (!data->SetMoney(reason, AxIdType::FromValue(related), amounts)) return;
  GeLuaCall("AxMallSetMoneyInfo").Call();
  AxObservableProxy(kMoneyObservable).Notify();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MoneyChange");
}

void On_SCENE_MSGID_ACTOR_MONEY_SYNC_Msg(const void* body, int length) {
  // Zero and negative lengths are dropped here without a log, before the cast to size_t could make
  // a negative one huge.
  if (length > 0) On_SCENE_MSGID_ACTOR_MONEY_SYNC(static_cast<const uint8_t*>(body), size_t(length));
}
