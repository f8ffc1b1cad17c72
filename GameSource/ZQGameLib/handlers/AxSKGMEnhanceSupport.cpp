/*
 * Turns soul-gem actions into server requests and hands the answers to scripts. An upgrade starts
 * from an item handle: the test looks up its exchange target, the commit repeats that test and
 * sends the item's place in the bag, and the answer handler turns the returned place back into a
 * handle. Realisation works with two item handles and needs no prior test. The classes keep no
 * state of their own, so each call looks up the item manager, the player's bag or the NPC afresh.
 */
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"

#include <cstddef>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The body is filled by byte offset, so these checks stop the build if the protocol structs change
// their layout. The NPC id takes bytes 12 to 19, the function id 20 to 23 and the bag slot 24 to
// 27, which makes 28.
constexpr int kExchangeReqSize = 28;
static_assert(sizeof(SHIKIGAMI_OPERTAE_REQ) == kExchangeReqSize);
constexpr size_t kExchangeNpcAt = offsetof(SHIKIGAMI_OPERTAE_REQ, oper_data) + offsetof(SHIKIGAMI_EXCHANGE_REQ, npc_rid);
constexpr size_t kExchangeFuncAt =
    offsetof(SHIKIGAMI_OPERTAE_REQ, oper_data) + offsetof(SHIKIGAMI_EXCHANGE_REQ, npc_func_id);
constexpr size_t kExchangeSlotAt = offsetof(SHIKIGAMI_OPERTAE_REQ, oper_data) + offsetof(SHIKIGAMI_EXCHANGE_REQ, bag_slot);
static_assert(kExchangeNpcAt == 12 && kExchangeFuncAt == 20 && kExchangeSlotAt == 24);
// ENHANCE_GLYPH_REQ: the NPC, then the target and the material entries.
constexpr int kGlyphReqSize = 38;
// The NPC id fills bytes 0 to 7. Each item entry then has 15 bytes: the target from 8 to 22, the
// material from 23 to 37, which ends the 38-byte body.
constexpr size_t kGlyphTargetAt = 8, kGlyphMaterialAt = 23;
constexpr int32_t kUpgradeErrorCategory = 37;
constexpr int32_t kBagItemFirst = 20, kBagMatsLast = 155;

// Gives 0 when there is no NPC control, and the requests are still sent with that value.
uint64_t SoulGemTalkNpc() {
  const AxNPCControl* npc = GetNPCControl();
  return npc ? npc->GetTalkNpcId() : 0;
}

GeInfoDataBase* SoulGemOwnerBag() { return FindContainerData(GetMainPlayerId()); }

void LogSoulGemSendFailure(const char* what) {
  WriteLog("Assert", 300, (std::string("AxSKGMEnhanceSupport: ") + what + " not sent").c_str());
}

}  // namespace

// Positive results are exchange targets and negative ones are reasons for refusal, so callers must
// compare with 0 and not treat the result as a bool. A missing table and a stored target of 0 both
// end as -4.
int32_t AxSKGMUpgradeSupport::UpgradeTest(uint32_t handle) const {
  ZQItemManager* items = GetItemManager();
  if (!items) return -1;
  const ZQItem* item = items->FindItem(handle);
  if (!item || !item->IsKindOf(AxShikigamiEquip::ms_RTTI)) return -2;
  const AxSKGMExchangeTable* exchange = FindStoredTable<AxSKGMExchangeTable>();
  const int32_t target = exchange ? exchange->GetValue(item->GetTableId()) : -1;
  return target > 0 ? target : -4;
}

uint32_t AxSKGMUpgradeSupport::GetAutosetEquip() const {
  GeInfoDataBase* bag = SoulGemOwnerBag();
  if (!bag) return 0;
  // The scan runs upwards and both ends count, so of several items that pass, the one in the
  // lowest slot is returned.
  for (int32_t slot = kBagItemFirst; slot <= kBagMatsLast; ++slot) {
    const ZQItem* item = bag->GetItemAt(slot);
    if (item && UpgradeTest(item->GetHandle()) > 0) return item->GetHandle();
  }
  return 0;
}

bool AxSKGMUpgradeSupport::CommitUpgrade(uint32_t handle) {
  if (UpgradeTest(handle) <= 0) return false;
  // Neither the manager nor the item is checked here, because a positive test result has just
  // proved that both exist. Keep the test ahead of this line.
  const ZQItem* item = GetItemManager()->FindItem(handle);
  int32_t kind = 0;
  uint16_t position = 0;
  // The request carries the position within the bag page, not the client's slot number. FromSlot
  // does that conversion, and a slot it cannot place stops the request.
  if (!SoulGemOwnerBag() || !GeBagInfoData::FromSlot(item->GetSlot(), kind, position)) return false;
  const AxNPCFuncManager* funcs = GetNpcFuncManager();
  uint8_t body[kExchangeReqSize] = {};
  PutLeU64(body, 0, GetMainPlayerId());
  PutLeU32(body, offsetof(SHIKIGAMI_OPERTAE_REQ, oper_type), uint32_t(kOperExchange));
  PutLeU64(body, kExchangeNpcAt, SoulGemTalkNpc());
  // Without a function manager the entry is sent as -1, that is 0xFFFFFFFF on the wire.
  PutLeU32(body, kExchangeFuncAt, uint32_t(funcs ? funcs->GetCurrentEntry() : -1));
  PutLeU32(body, kExchangeSlotAt, position);
  if (SendNetMessage(SCENE_MSGID_SHIKIGAMI_OPERATE_REQ, body, kExchangeReqSize)) return true;
  LogSoulGemSendFailure("SHIKIGAMI_OPERTAE_REQ");
  return false;
}

void AxSKGMUpgradeSupport::OnExchangeRsp(int32_t ret, int32_t bagSlot) {
  if (ret < 0) {
    ShowGameErrorInfoNoArgs(kUpgradeErrorCategory, ret);
    return;
  }
  GeInfoDataBase* bag = SoulGemOwnerBag();
  // The answer counts from the start of the item page, so 0 means slot 20 and 135 means slot 155.
  // Values outside 0 to 135 are dropped before the bag is asked.
  const ZQItem* item = bag && bagSlot >= 0 && bagSlot <= kBagMatsLast - kBagItemFirst
                           ? bag->GetItemAt(bagSlot + kBagItemFirst)
                           : nullptr;
  if (item) GeLuaCall("SKGMUpgradeResponse").CallUInt(item->GetHandle());
}

bool AxSKGMRealizeSupport::CommitRealize(uint32_t gemHandle, uint32_t materialHandle) {
  const AxEnhanceSlotInfo gem = AxGetItemSlotInfo(gemHandle);
  const AxEnhanceSlotInfo material = AxGetItemSlotInfo(materialHandle);
  if (gem.itemGuid == 0 && material.itemGuid == 0) return false;
  uint8_t body[kGlyphReqSize] = {};
  PutLeU64(body, 0, SoulGemTalkNpc());
  AxFillGemSubmitSlot(body + kGlyphTargetAt, gem, 1);
  AxFillGemSubmitSlot(body + kGlyphMaterialAt, material, 1);
  if (SendNetMessage(SCENE_MSGID_ENHANCE_GLYPH_REQ, body, kGlyphReqSize)) return true;
  LogSoulGemSendFailure("ENHANCE_GLYPH_REQ");
  return false;
}

void AxSKGMRealizeSupport::OnRealizeResponse(uint64_t guid, int32_t slot) {
  // The server names the item by guid while scripts work with client handles, hence the lookup;
  // handle 0 means not found.
  if (const uint32_t handle = GetItemIdByServerId(guid)) GeLuaCall("SKGMRealizeResponse").CallIntInt(int32_t(handle), slot);
}

bool AxSKGMMatrixEnhanceSupport::IsPanelVisible() const {
  // Starts as false, so the panel counts as hidden if the script call stores no result.
  bool visible = false;
  GeLuaCall("IsSKGMMatrixEnhancePanelVisible").Invoke(GeLuaReadBool, &visible);
  return visible;
}

void AxSKGMMatrixEnhanceSupport::NotifyGoodsAdd(int32_t slot) {
  GeInfoDataBase* bag = SoulGemOwnerBag();
  // This slot is the bag's own number and is used as it comes, unlike the answer to an exchange,
  // which needs 20 added.
  const ZQItem* item = bag ? bag->GetItemAt(slot) : nullptr;
  if (item) GeLuaCall("NotifyGoodsAdd").CallUInt(item->GetHandle());
}
