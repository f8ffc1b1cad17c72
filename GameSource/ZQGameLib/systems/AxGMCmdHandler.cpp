/*
 * Decodes the answer to a game master's inspection and fills the GM bag view from it. OnAnswer
 * reads the result code and type, then passes the bytes after the header to the bag or the
 * warehouse handler. Both handlers clear the view, resize the one shared item container, place the
 * items, rebuild the container and only then give the view a pointer to it. Because the container
 * is shared, each answer replaces the one shown before. The panel is made visible last.
 */
#include "GameSource/ZQGameLib/systems/AxGMCmdHandler.h"

#include <cstdio>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "net/NetMsgBody.h"

namespace gw = gm_wire;

namespace {

// The main layer's GM bag view (APGT_GM_SEEBAG), shown (GUPSS_SHOW) once filled.
constexpr int32_t kGMSeeBagPanel = 66, kShowPanel = 1;

// The item of the record at offset placed at the slot; nothing for an empty record.
void PlaceItem(GeGMSeeBagInfoData& items, const NetMsgBody& b, size_t at, int32_t slot, int32_t reason) {
  // Shared by both answers. A missing manager, a slot outside the container, an unreadable record
  // or item type 0 leaves the slot alone, so callers can pass every record without testing it
  // first.
  ZQItemManager* manager = GetItemManager();
  if (!manager || !items.IsValidSlot(slot)) return;
  uint8_t bytes[item_pro::kSize];
  b.Copy(at, bytes, sizeof bytes);
  ITEM_PRO record{};
  if (!ReadItemPro(bytes, sizeof bytes, record) || record.item_type == 0) return;
  ZQItem* item = manager->AddItem(record, reason);
  if (!item) return;
  // SetItem receives only the item, so the slot has to be on it beforehand.
  item->SetSlot(slot);
  items.SetItem(item);
}

}  // namespace

void AxGMCmdHandler::ShowError(int32_t ret) {
  char text[96];
  std::snprintf(text, sizeof text, "GM查询玩家信息错误，错误码: %d", ret);
  GetGameInterface().ShowScreenNotice(text, 3);
}

void AxGMCmdHandler::OnAnswer(const void* body, size_t length) {
  const NetMsgBody b(body, int(length));
  const int32_t ret = b.I32(gw::kRet);
  if (ret != 0) {
    ShowError(ret);
    return;
  }
  const NetMsgBody record = b.From(gw::kData);
  // When nothing follows the header the handler gets null with size 0 rather than a pointer past
  // the body.
  const void* data = record.Size() ? static_cast<const uint8_t*>(body) + gw::kData : nullptr;
  switch (b.I32(gw::kType)) {
    case ENM_GMCMD_RSP_SEE_BAG: OnCmdRsp(data, record.Size()); break;
    case ENM_GMCMD_RSP_SEE_WAREHOUSE: OnSeeWarehouseRsp(data, record.Size()); break;
    default: break;
  }
}

void AxGMCmdHandler::OnCmdRsp(const void* data, size_t length) {
  GMSeeBagView* view = GetGameInterface().GetGMSeeBagPanel();
  if (!view) return;
  // Bytes beyond the record's full size are left out of the reader, so a longer body is handled
  // like an exact one.
  const NetMsgBody b(data, int(length > gw::kBagSize ? gw::kBagSize : length));
  view->ClearContainers();
  m_items.Resize(GeGMSeeBagInfoData::kBagSlots);
  const int32_t declared = b.I32(gw::kItemNum);
  // A negative item count is turned into 0 first, since converted to unsigned it would become a
  // huge number. The other arguments bound the count by the 169 records of the layout and by where
  // they start and how long each is.
  const size_t count = b.Count(declared < 0 ? 0 : uint64_t(declared), gw::kMaxSlots, gw::kSlots, gw::kSlotSize);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = gw::kSlots + i * gw::kSlotSize;
    const int32_t kind = b.U8(at);
    const int32_t index = b.U8(at + 1);
    // The slot of a kind and index the network gave is checked against the kind's range.
    const int32_t slot = GeBagInfoData::ToSlot(kind, index);
    int32_t backKind = 0;
    uint16_t backIndex = 0;
    // An index too large for its kind would land in the slots of another kind. Converting the slot
    // back then gives a different kind or index, and the record is skipped.
    if (!GeBagInfoData::FromSlot(slot, backKind, backIndex) || backKind != kind || backIndex != index) continue;
    // The item follows the kind and index bytes, which makes 2 + 194 = 196 bytes per slot record.
    PlaceItem(m_items, b, at + 2, slot, kBagReason);
  }
  m_items.Rebuild();
  view->ShowItems(&m_items, false);
  // The open places of the item bag and of the material bag.
  GMSeeBagView::BagInfo info;
  // The capacities are an array of 4-byte numbers indexed by bag kind.
  info.firstCapacity = b.I32(gw::kCurCap + 4 * GeBagInfoData::kGoods);
  info.secondCapacity = b.I32(gw::kCurCap + 4 * GeBagInfoData::kMaterials);
  view->ShowBag(b.Text(gw::kName, gw::kNameField).c_str(), info);
  // All six texts are hidden first because the loop below only ever shows them, so one left from
  // an earlier answer would stay.
  for (int32_t i = 0; i < 6; ++i) view->ShowHorseBreedText(i, false);
  for (int32_t i = 0; i < 6; ++i) {
    const auto* mount = ZQItemCast<AxMountGoods>(m_items.GetItemAt(GeBagInfoData::ToSlot(GeBagInfoData::kMounts, i)));
    // An empty mount slot counts as state 0, which clears its fighting mark. State 2 sets the mark
    // and state 3 shows the breed text.
    const uint8_t state = mount ? mount->GetPro().state : 0;
    view->SetMountFighting(i, state == 2);
    if (state == 3) view->ShowHorseBreedText(i, true);
  }
  GetGameInterface().SetGamePanelVisible(kGMSeeBagPanel, kShowPanel);
}

void AxGMCmdHandler::OnSeeWarehouseRsp(const void* data, size_t length) {
  GMSeeBagView* view = GetGameInterface().GetGMSeeBagPanel();
  if (!view) return;
  const NetMsgBody b(data, int(length > gw::kWarehouseSize ? gw::kWarehouseSize : length));
  view->ClearContainers();
  m_items.Resize(GeGMSeeBagInfoData::kWarehouseSlots);
  // Warehouse records carry no slot of their own, so their position decides it. Account record 5,
  // for example, is read at 42 + 5 * 194 = 1012 and placed at slot 112 + 5 = 117.
  for (int32_t i = 0; i < int32_t(gw::kRoleCount); ++i)
    PlaceItem(m_items, b, gw::kRoleSlots + size_t(i) * gw::kItemPro, i, kRoleWarehouseReason);
  for (int32_t i = 0; i < int32_t(gw::kAccCount); ++i)
    PlaceItem(m_items, b, gw::kAccSlots + size_t(i) * gw::kItemPro, 112 + i, kAccountWarehouseReason);
  for (int32_t i = 0; i < int32_t(gw::kMountCount); ++i)
    PlaceItem(m_items, b, gw::kMountSlots + size_t(i) * gw::kItemPro, 144 + i, kMountWarehouseReason);
  m_items.Rebuild();
  view->ShowItems(&m_items, true);
  view->ShowStore(b.Text(gw::kName, gw::kNameField).c_str(), int64_t(b.U64(gw::kRoleMoney)), b.U16(gw::kRoleSlotCount),
                  b.U16(gw::kAccSlotCount), b.U16(gw::kMountSlotCount));
  GetGameInterface().SetGamePanelVisible(kGMSeeBagPanel, kShowPanel);
}
