/*
 * Handles the server's answers to equipment workshop requests. Most enhancement answers pass
 * through Succeeded, which runs the shared failure or success reaction and tells the handler
 * whether to add its own hint, script event or quest action. The remould answers and the glyph
 * answer skip that gate and go to their support singletons. The static checks tie the wire offsets
 * to the protocol records, and a constant table drives the binding.
 */
#include "GameSource/ZQGameLib/handlers/EnhanceHandlers.h"

#include <array>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "engine/modules/GeLuaCall.h"
#include "zqproto.h"

namespace ew = enhance_wire;
namespace ek = enhance_kind;

// The remould records are handed on as raw bytes and read by these offsets, so a layout change
// must fail here at build time.
static_assert(sizeof(EQUIP_REMOLD_PRODUCT_SYNC) == remold_wire::kProductSize &&
              offsetof(EQUIP_REMOLD_PRODUCT_SYNC, time_stamp) == remold_wire::kTimeStamp &&
              offsetof(EQUIP_REMOLD_PRODUCT_SYNC, new_tid) == remold_wire::kNewTid &&
              offsetof(EQUIP_REMOLD_PRODUCT_SYNC, attr_ids) == remold_wire::kAttrIds &&
              offsetof(EQUIP_REMOLD_PRODUCT_SYNC, attr_num) == remold_wire::kAttrNum &&
              offsetof(EQUIP_REMOLD_PRODUCT_SYNC, error_code) == remold_wire::kErrorCode);
static_assert(sizeof(EQUIP_REMOLD_ACK_RSP) == remold_wire::kAckRspSize &&
              offsetof(EQUIP_REMOLD_ACK_RSP, equip_guid) == remold_wire::kAckGuid);
static_assert(sizeof(EQUIP_REMOLD_REQ) == remold_wire::kRemoldReqSize &&
              offsetof(EQUIP_REMOLD_REQ, remold_type) == 17 && sizeof(EQUIP_REMOLD_ACK_REQ) == remold_wire::kAckReqSize &&
              offsetof(EQUIP_REMOLD_ACK_REQ, ack_res) == 16 && sizeof(EQUIP_REMOLD_INIT_REQ) == remold_wire::kInitReqSize);
// The two sizes reflect the layout: result and item entry fill 4 + 15 = 19 bytes, and the 23-byte
// answers add one int32 at 19. Reading kSlot is meaningful only for those.
static_assert(sizeof(ENHANCE_ENCHASE_RSP) == 23 && sizeof(ENHANCE_PICKOFF_RSP) == 23 && sizeof(ENHANCE_SET_RSP) == 19 &&
              sizeof(ENHANCE_SET_ELEMENT_RSP) == 23 && sizeof(ENHANCE_GLYPH_RSP) == 23 &&
              sizeof(ENHANCE_GOD_UPGRADE_RSP) == 19 && sizeof(ENHANCE_GOD_REPLACE_RSP) == 19);
// The item entry starts at 4 and its guid lies 3 bytes in, which gives 7. The sum is checked on
// the enchase answer, and the shared reader uses it for every kind.
static_assert(offsetof(ENHANCE_ENCHASE_RSP, target_equip) + offsetof(SCENE_ENHANCE_ITEM_INFO, itemGuid) == ew::kItemGuid &&
              offsetof(ENHANCE_GLYPH_RSP, slot_idx) == ew::kSlot && offsetof(ENHANCE_ENCHASE_RSP, socket_idx) == ew::kSlot &&
              offsetof(ENHANCE_PICKOFF_RSP, socket_idx) == ew::kSlot && offsetof(ENHANCE_SET_ELEMENT_RSP, fix_idx) == ew::kSlot);

namespace {

constexpr int32_t kEnhanceTextCategory = -1;
// Quest teaching actions of the enhancements (with key -1).
constexpr int32_t kSetTeach = 2, kPickOffTeach = 5, kSetElementTeach = 6;

// Does nothing without a trigger manager, so handlers can call it unconditionally.
void Teach(int32_t action) {
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->ReportTeachAction(action, -1);
}

// The server's guid is translated to the client's item id, and sent as a double, the usual number
// type of Lua.
void FireWithItem(const char* event, uint64_t guid) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event, double(GetItemIdByServerId(guid)));
}

// Null for guid 0, for an unknown item and before the item manager exists.
const ZQItem* FindItem(uint64_t guid) {
  ZQItemManager* items = GetItemManager();
  return items && guid ? items->FindById(guid) : nullptr;
}

// The hint of the key with the item's shown name.
void HintWithName(const char* key, uint64_t guid) {
  const ZQItem* item = FindItem(guid);
  if (!item) return;
  // The local string keeps the characters alive while args points into them; taking c_str from a
  // temporary would leave a dangling pointer.
  const std::string name = item->GetName();
  const char* args[] = {name.c_str()};
  ShowHintByKey(key, args, 1, kEnhanceTextCategory);
}

// The common start of an answer: false after the failure path, and for an empty body.
bool Succeeded(const NetMsgBody& body, int32_t kind) {
  // The shared reaction has already run when this returns, so callers must not report the error
  // again. True means the server accepted, not that the item was found: callers needing the item
  // look it up themselves.
  if (body.Size() == 0) return false;
  const int32_t ret = body.I32(ew::kRet);
  const uint64_t guid = body.U64(ew::kItemGuid);
  if (ret != 0) {
    OnEnhanceFailed(kind, ret, guid);
    return false;
  }
  OnEnhanceSucceeded(kind, guid);
  return true;
}

}  // namespace

// Does not depend on finding the item: with guid 0 only the script event is left out, and the
// player still gets the sound, the blink and the text.
void OnEnhanceFailed(int32_t kind, int32_t ret, uint64_t guid) {
  AxSoundManager::Instance().PlaySoundById(ew::kFailSound);
  GeLuaCall("AxBlinkEnhance").Invoke(nullptr, nullptr, double(kind), false);
  if (guid != 0)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EnhanceFailed", double(kind), double(GetItemIdByServerId(guid)));
  ShowGameErrorInfoNoArgs(kEnhanceTextCategory, ret);
}

void OnEnhanceSucceeded(int32_t kind, uint64_t guid) {
  const ZQItem* item = FindItem(guid);
  if (!item) return;
  GeLuaCall("AxBlinkEnhance").Invoke(nullptr, nullptr, double(kind), true);
  GeLuaCall("NotifyEnchanseSuccess").Invoke(nullptr, nullptr, double(item->GetHandle()));
  // Compares the snapshot stored under this kind with the item as the manager holds it now.
  // Without a snapshot no changes are shown.
  if (const ZQItem* snapshot = AxEnhanceSnapshot::Find(kind)) FireAttrChangeHint(snapshot, item);
}

void On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  // A local copy of the record, sized by the checked constant. It is gone when the handler
  // returns, so the receiver may use the pointer only during the call.
  uint8_t record[remold_wire::kProductSize];
  body.Copy(0, record, sizeof record);
  AxEquipRemoldSupport::Instance().OnProductSync(record, sizeof record);
}

void On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  uint8_t record[remold_wire::kAckRspSize];
  body.Copy(0, record, sizeof record);
  AxEquipRemoldSupport::Instance().OnAckRsp(record, sizeof record);
}

// The only addition here is the named hint; no quest action is reported for this kind.
void On_SCENE_MSGID_ENHANCE_ENCHASE_RSP(const NetMsgBody& body) {
  if (Succeeded(body, ek::kEnchase)) HintWithName("ENHANCE_ENCHASE_SUCCESS", body.U64(ew::kItemGuid));
}

void On_SCENE_MSGID_ENHANCE_PICKOFF_RSP(const NetMsgBody& body) {
  if (!Succeeded(body, ek::kPickOff)) return;
  // Reported as soon as the answer is accepted, so the quest step counts even if the item, and
  // with it the hint, is missing.
  Teach(kPickOffTeach);
  HintWithName("ENHANCE_PICKOFF_SUCCESS", body.U64(ew::kItemGuid));
}

void On_SCENE_MSGID_ENHANCE_SET_RSP(const NetMsgBody& body) {
  if (!Succeeded(body, ek::kSet)) return;
  Teach(kSetTeach);
  // Looked up again because Succeeded returns only a bool. Without the item the quest action has
  // been reported but neither event is fired.
  const ZQItem* item = FindItem(body.U64(ew::kItemGuid));
  if (!item) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EquipUpgradeSetSuccess", double(item->GetHandle()));
  // A second event for the same success, carrying the kind as well; both pass the item's own
  // handle.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EnhanceSucceed", double(ek::kSet), double(item->GetHandle()));
}

void On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP(const NetMsgBody& body) {
  if (!Succeeded(body, ek::kSetElement)) return;
  // The script event goes out before the quest action here, the reverse of the pick-off and set
  // answers.
  FireWithItem("SoulChangeSucc", body.U64(ew::kItemGuid));
  Teach(kSetElementTeach);
}

void On_SCENE_MSGID_ENHANCE_GLYPH_RSP(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  // Not routed through Succeeded: a failure shows its text only, without sound, blink or failure
  // event.
  if (const int32_t ret = body.I32(ew::kRet)) return ShowGameErrorInfoNoArgs(kEnhanceTextCategory, ret);
  // The int32 at 19 is the slot here, and the support object does the rest of the success work.
  AxSKGMRealizeSupport::Instance().OnRealizeResponse(body.U64(ew::kItemGuid), body.I32(ew::kSlot));
}

void On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP(const NetMsgBody& body) {
  if (Succeeded(body, ek::kGodUpgrade)) FireWithItem("GodInfuseSucc", body.U64(ew::kItemGuid));
}

// Fires the same event as the upgrade answer, so a script listening to it cannot tell the two
// apart; only the kind given to the panel blink differs.
void On_SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP(const NetMsgBody& body) {
  if (Succeeded(body, ek::kGodReplace)) FireWithItem("GodInfuseSucc", body.U64(ew::kItemGuid));
}

namespace {

// The size is written out: a tenth row would not compile, while removing one without lowering the
// 9 leaves a zero-filled row at the end. It has static storage because BindRows takes it as a
// template argument.
constexpr std::array<ForwardRow, 9> kEnhanceRows{{
    {NetSystem::kGameTable, SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, &On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC},
    {NetSystem::kGameTable, SCENE_MSGID_EQUIP_REMOLD_ACK_RSP, &On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_ENCHASE_RSP, &On_SCENE_MSGID_ENHANCE_ENCHASE_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_PICKOFF_RSP, &On_SCENE_MSGID_ENHANCE_PICKOFF_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_SET_RSP, &On_SCENE_MSGID_ENHANCE_SET_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP, &On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_GLYPH_RSP, &On_SCENE_MSGID_ENHANCE_GLYPH_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP, &On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP},
    {NetSystem::kGameTable, SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP, &On_SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP},
}};

}  // namespace

void BindEnhanceHandlers(NetSystem& net) {
  // Installed before the binding, so the workshops can show error texts by the time the first
  // answer is dispatched.
  SetEquipWorkshopErrorDisplay(&ShowGameErrorInfoNoArgs);
  BindRows<kEnhanceRows, RunForwardRow>(net);
}
