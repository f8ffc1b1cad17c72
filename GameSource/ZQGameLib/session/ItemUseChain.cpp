/*
 * Carries a goods item from the player's request to its effect, through stages that can let it
 * pass, refuse it or ask a question. The flow holds one item handle, its owner form, a cursor and
 * the open box; Start fills them, Step walks the stages, and OnBoxAnswer resumes after a question.
 * Nothing blocks: Step returns while a box is open and the next answer calls it again. Once the
 * stages are through, SendUseItem runs the item's client function or sends its bag position to the
 * server.
 */
#include "GameSource/ZQGameLib/session/ItemUseChain.h"

#include <cstddef>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Size of the message body built by hand in SendUseItem; the assertion stops the build if the
// protocol struct grows or shrinks.
constexpr int kUseItemSize = 16;
static_assert(sizeof(SCENE_CLIENT_USE_ITEM) == kUseItemSize);
constexpr int32_t kNoticeKind = 3;
constexpr int32_t kTwoButtonBox = 3;
// The use-function record (the goods' "ui" side record): key, kind, p0..p5.
constexpr uint32_t kUseFunctionKindAt = 4, kUseFunctionParamsAt = 8;
// The map-transfer record (the goods' "transfer" side record): key, kind, target map.
constexpr uint32_t kTransferMapAt = 8;
// Table 228: the key, then the group's 20 map ids.
constexpr size_t kMapGroupMaps = 20;
// Map i sits at byte 4 * i of the rest, so the last one, i = 19, is read at byte 76.
constexpr size_t kMapGroupMapsAt = 0;  // within the record's rest, after the key

// Null for an item of another class as well as for an AxLocalGoods that is not goods, so the
// stages and record readers treat both as not concerned.
const AxLocalGoods* GoodsOf(const ZQItem& item) {
  const auto* goods = dynamic_cast<const AxLocalGoods*>(&item);
  return goods && goods->IsGoods() ? goods : nullptr;
}

// The index (0 or 1) of the goods' first effect entry of a kind; -1 when none.
int32_t EffectEntryOf(const ZQItem& item, int32_t kind) {
  const AxLocalGoods* goods = GoodsOf(item);
  if (!goods) return -1;
  // The lower index wins when both entries carry the same kind.
  for (int32_t i = 0; i < 2; ++i)
    if (goods->GetPositionState(i) == kind) return i;
  return -1;
}

}  // namespace

bool ItemUseConfirmStageSKGMExp::Applies(const ZQItem& item) { return EffectEntryOf(item, kGoodsEffectSKGMExp) >= 0; }

// The missing gem is tested first, so a player without one gets the notice about equipment and not
// the one about the level.
bool ItemUseConfirmStageSKGMExp::Refuse(const ZQItem&, std::string& text) {
  const AxSKGMInfoPovider& gem = AxSKGMInfoPovider::Instance();
  if (!gem.HasSKGM()) {
    text = GetStringTableText("E_STRING_SKGM_EXP_ITEM_NOEQUIP");
    return true;
  }
  if (!gem.CanGetExp()) {
    text = GetStringTableText("E_STRING_SKGM_EXP_ITEM_TOP_LEVEL");
    return true;
  }
  return false;
}

bool ItemUseConfirmStageCocDuplicate::Applies(const ZQItem& item) {
  return EffectEntryOf(item, kGoodsEffectCocCarriage) >= 0;
}

bool ItemUseConfirmStageCocDuplicate::Confirm(const ZQItem&, std::string& text) {
  // A carriage under way has its scene entity in the last carriage status.
  const ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  // Without a quest manager no carriage can be known, so no question is asked.
  if (!quests || quests->GetCarriageStatus().entity_ctx == 0) return false;
  text = GetStringTableText("COC_HORSE_REUSE_ITEM");
  return true;
}

// Also stores the map group that Confirm reads, so it must run before Confirm for the same item.
// The group is cleared first, which keeps one item's group from being used for the next.
bool ItemUseConfirmStageCocSafeArea::Applies(const ZQItem& item) {
  const int32_t entry = EffectEntryOf(item, kGoodsEffectCocSafeArea);
  m_mapGroup = -1;
  if (entry < 0) return false;
  int32_t first = -1, second = 0;
  // If the values can't be read the stage still applies, but with group -1, for which Confirm
  // finds no row and asks nothing.
  if (GoodsOf(item)->GetPositionValues(entry, first, second)) m_mapGroup = first;
  return true;
}

bool ItemUseConfirmStageCocSafeArea::Confirm(const ZQItem&, std::string& text) {
  const AxMapGroupTable* groups = FindStoredTable<AxMapGroupTable>();
  const tagResMapGroup* row = groups && m_mapGroup >= 0 ? groups->FindRow(m_mapGroup) : nullptr;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // A missing table row or missing player data counts as no reason to ask, and the item passes.
  if (!row || !base || base->GetPvpMode() != 1) return false;
  for (size_t i = 0; i < kMapGroupMaps; ++i) {
    if (GetLeU32(row->rest.unused, kMapGroupMapsAt + 4 * i) != base->GetMapId()) continue;
    text = GetStringTableText("COC_HORSE_IN_PVP_DISABLE");
    return true;
  }
  return false;
}

// On false, out is left as the caller set it; on true, all seven values are overwritten.
bool ReadGoodsUseFunction(const ZQItem& item, GoodsUseFunction& out) {
  const AxLocalGoods* goods = GoodsOf(item);
  const taggoods_info* entry = goods ? goods->GetGoodsEntry() : nullptr;
  if (!entry || !entry->ui) return false;
  out.kind = item_tables::RecordI32(entry->ui, kUseFunctionKindAt);
  // The parameters are consecutive 32-bit values: p0 is read at byte 8 and p5 at byte 28.
  for (uint32_t i = 0; i < 6; ++i) out.p[i] = item_tables::RecordI32(entry->ui, kUseFunctionParamsAt + 4 * i);
  return true;
}

bool ReadGoodsTransferMap(const ZQItem& item, int32_t& mapId) {
  const AxLocalGoods* goods = GoodsOf(item);
  const taggoods_info* entry = goods ? goods->GetGoodsEntry() : nullptr;
  if (!entry || !entry->transfer) return false;
  // Written before the range test, so mapId can hold 0 or a negative value when the result is
  // false.
  mapId = item_tables::RecordI32(entry->transfer, kTransferMapAt);
  return mapId > 0;
}

int32_t SendUseItem(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->FindItem(handle) : nullptr;
  if (!item) return -1;
  NetSystem* net = GetNetSystem();
  if (!net) return -2;
  GoodsUseFunction use;
  // A record of kind 0 counts as no client function, so such goods go on to the transfer check and
  // the message.
  if (ReadGoodsUseFunction(*item, use) && use.kind != 0) {
    const int32_t* p = use.p;
    switch (use.kind) {
      case 1: GeLuaCall("AxOpenLiveSkillCommonProduce").Invoke(nullptr, nullptr, p[1], p[2], p[3], p[4], p[5]); break;
      case 2: GeLuaCall("AxChat_SetSendChannel").CallIntInt(7, p[0]); break;
      case 3: GeLuaCall("AxChat_SetSendChannel").CallInt(1); break;
      case 4: AxGameDrifter::OnBottleUsed(AxIdType::FromValue(item->GetId())); break;
      default: break;
    }
    // Every nonzero kind ends here, even one the switch doesn't know: the server gets no message
    // for these goods.
    return 0;
  }
  int32_t mapId = 0;
  if (ReadGoodsTransferMap(*item, mapId)) {
    MapTransConditionSupport* transfer = GetMapTransConditionSupport();
    if (transfer && !transfer->CheckTransfer("Goods", mapId)) return -1;
  }
  uint8_t body[kUseItemSize] = {};
  // The server is told the item's slot, not the client's handle. It is read now, so a move while a
  // box was open is taken into account.
  PutLeU32(body, offsetof(SCENE_CLIENT_USE_ITEM, bag_position), uint32_t(item->GetSlot()));
  PutLeU32(body, offsetof(SCENE_CLIENT_USE_ITEM, use_type), 0);  // param stays 0 too
  net->SendMessage(SCENE_MSGID_CLIENT_USE_ITEM, body, kUseItemSize);
  return 0;
}

// The stages run in this order. The only one that refuses comes first, so its notice appears
// before any question.
ItemUseConfirmFlow::ItemUseConfirmFlow() {
  m_stages.push_back(std::make_unique<ItemUseConfirmStageSKGMExp>());
  m_stages.push_back(std::make_unique<ItemUseConfirmStageCocDuplicate>());
  m_stages.push_back(std::make_unique<ItemUseConfirmStageCocSafeArea>());
}

ItemUseConfirmFlow::~ItemUseConfirmFlow() = default;

bool ItemUseConfirmFlow::Start(uint32_t itemHandle, uint32_t ownerForm) {
  if (itemHandle == 0 || ownerForm == 0 || m_box != 0) return false;
  m_cursor = 0;
  m_item = itemHandle;
  m_owner = ownerForm;
  // False here can also mean that a question is now open; GetBox tells the two apart.
  return Step();
}

bool ItemUseConfirmFlow::Step() {
  // The box was answered or never opened, so it is forgotten before the stages go on.
  m_box = 0;
  if (m_item == 0 || m_owner == 0) return false;
  for (;; ++m_cursor) {
    if (m_cursor >= m_stages.size()) {
      // Reset clears m_item, so the handle is kept aside. The flow is already idle when the item
      // is used.
      const uint32_t item = m_item;
      Reset();
      return SendUseItem(item) == 0;
    }
    ZQItemManager* items = GetItemManager();
    // Looked up again on each pass, because the item may have gone while a box was open.
    const ZQItem* item = items ? items->FindItem(m_item) : nullptr;
    if (!item) {
      Reset();
      return false;
    }
    ItemUseConfirmStageInterface& stage = *m_stages[m_cursor];
    if (!stage.Applies(*item)) continue;
    std::string text;
    if (stage.Refuse(*item, text)) {
      GetGameInterface().ShowScreenNotice(text.c_str(), kNoticeKind);
      Reset();
      return false;
    }
    if (!stage.Confirm(*item, text)) continue;
    // The cursor moves past the asking stage so that OK doesn't ask the same question again: a
    // question from stage 1 leaves it at 2.
    m_box = GetGameInterface().ShowMessageBox(text.c_str(), kTwoButtonBox, m_owner);
    ++m_cursor;
    return false;
  }
}

void ItemUseConfirmFlow::Reset() {
  m_cursor = 0;
  m_item = 0;
  m_owner = 0;
  m_box = 0;
}

bool ItemUseConfirmFlow::OnBoxAnswer(uint32_t box, bool ok) {
  // An idle flow has m_box 0, so a box id of 0 must be turned away before the comparison.
  if (box == 0 || box != m_box) return false;
  if (ok) Step();
  else Reset();
  // True says the box belonged to this chain, not that the item was used.
  return true;
}
