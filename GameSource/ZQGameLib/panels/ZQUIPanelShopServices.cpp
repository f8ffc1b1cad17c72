// The shop's services beside buying: selling bag items, the buy-back list of the last twelve sold
// items, and repairs (all at once, or one item in the repair modes).
#include <algorithm>
#include <cstdio>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeGoodsButton.h"

// Both responses are copied byte for byte out of the message body, so a struct whose size drifts
// must stop the build here instead of shifting fields at run time.
static_assert(sizeof(SHOP_RSP_SELL) == 214 && sizeof(SHOP_RSP_BUYBACK) == 16);

namespace shop_services {

constexpr int32_t kShopBagPanel = 5;
constexpr int32_t kRepairedSlotsEnd = 156;  // worn 0..19, goods 20..115, materials 116..155
constexpr int32_t kSilverNotes = 1;
constexpr int32_t kRepairNoticeKind = 5;

// Returns -1 when there is no player data, which callers must tell apart from 0, an empty purse. A
// negative stored amount counts as 0, so -1 has that one meaning.
int64_t HeldNotes() {
  const GeMainPlayerData* player = FindMainPlayerData(GetMainPlayerId());
  return player ? std::max<int64_t>(0, player->GetMoney(kSilverNotes)) : -1;
}

// The price is per piece and is multiplied in 64 bits, so a large stack can't overflow. A count of
// 0 is taken as 1 and a negative price as 0: price 300 with count 5 gives 1500, with count 0 it
// gives 300.
std::string SoldMoneyText(const ZQItem& item, bool styled) {
  const int64_t price = int64_t(std::max(0, item.GetSalePrice())) * int64_t(std::max(1, item.GetCount()));
  return AxFormatMoneyText(price, item.GetMoneyKind(), styled, true, false);
}

void SwitchOperateMode(int32_t mode) {
  AxGameOperateMode::Get();
  GeLuaCall("AxSwitchGameOperateMode").CallInt(mode);
}

}  // namespace shop_services

using namespace shop_services;

// ---- selling

void ZQUIPanelShop::RequestSell(int32_t globalSlot) {
  int32_t kind = 0;
  uint16_t position = 0;
  NetSystem* net = GetNetSystem();
  if (!net || !FindContainerData(GetMainPlayerId()) || !GeBagInfoData::FromSlot(globalSlot, kind, position)) return;
  SHOP_REQ_PKG_DATA req{};
  req.req_type = E_SREQ_SELL;
  req.req_data.sell.npc_rid = m_npcRid;
  req.req_data.sell.bag_type = uint32_t(kind);
  req.req_data.sell.bag_pos = position;
  net->SendMessage(SHOP_MSGID_REQ, &req, int(sizeof req));
}

void ZQUIPanelShop::OnSellRsp(const void* body, int length) {
  SHOP_RSP_SELL rsp{};
  // The payload starts at rsp_data inside the package, so the copy begins at that offset and not
  // at the start of the body.
  NetMsgBody(body, length).Copy(offsetof(SHOP_RSP_PKG_DATA, rsp_data), &rsp, sizeof rsp);
  OnSellRsp(rsp);
}

void ZQUIPanelShop::OnSellRsp(const SHOP_RSP_SELL& rsp) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  // The error is shown before the NPC is compared, so a refusal reaches the player even if the
  // shop has since changed to another NPC.
  if (rsp.err_code != 0) return ShowGameErrorInfo(kErrorCategory, rsp.err_code, nullptr, 0);
  if (rsp.npc_rid != m_npcRid) return;
  // The manager holds the sold item under kReasonSold, while the list keeps just its handle.
  // Whatever drops a handle from the list must therefore remove the item with the same reason.
  ZQItem* item = items->AddOrUpdateItem(rsp.sold_item, kReasonSold, false);
  if (!item) return;
  AddBuyBack(item);
  // Fired after AddBuyBack because that call sets the item's slot: the event carries the position
  // in the buy-back list.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PutDownItem", item->GetHandle(), item->GetSlot());
}

// ---- the buy-back list

ZQItem* ZQUIPanelShop::GetBuyBackItem(int32_t position) const {
  ZQItemManager* items = GetItemManager();
  return items && position >= 0 && position < m_soldCount ? items->Find(m_sold[position]) : nullptr;
}

// The list runs from oldest at position 0 to newest at m_soldCount - 1, and each item's own slot
// repeats its position. With twelve held, a thirteenth sale drops position 0, moves the others
// down by one and lands at position 11.
void ZQUIPanelShop::AddBuyBack(ZQItem* item) {
  ZQItemManager* items = GetItemManager();
  if (!items || !item) return;
  if (m_soldCount < kMaxSold) {
    const uint32_t held = m_sold[m_soldCount];
    // A handle left just past the end of the list would be overwritten and its item never removed,
    // so it goes first, unless it is the very item being added.
    if (held && held != item->GetHandle()) items->RemoveItem(held, kReasonSold);
    m_sold[m_soldCount] = item->GetHandle();
    item->SetSlot(m_soldCount);
  } else {
    items->RemoveItem(m_sold[0], kReasonSold);
    for (int32_t p = 1; p < kMaxSold; ++p) {
      m_sold[p - 1] = m_sold[p];
      if (ZQItem* moved = items->Find(m_sold[p - 1])) moved->SetSlot(p - 1);
    }
    m_sold[kMaxSold - 1] = item->GetHandle();
    item->SetSlot(kMaxSold - 1);
  }
  m_soldCount = int16_t(std::min<int32_t>(m_soldCount + 1, kMaxSold));
  RefreshBuyBack();
}

// An index equal to kMaxSold stands for the latest sold item. With five items held, 12 becomes
// position 4, while 5 to 11 are rejected as past the end.
void ZQUIPanelShop::RequestBuyBack(int32_t index) {
  NetSystem* net = GetNetSystem();
  if (!net || m_soldCount == 0) return;
  const int32_t position = index == kMaxSold ? m_soldCount - 1 : index;
  if (position < 0 || position >= m_soldCount) return;
  SHOP_REQ_PKG_DATA req{};
  req.req_type = E_SREQ_BUYBACK;
  req.req_data.buyback.npc_rid = m_npcRid;
  req.req_data.buyback.index = uint32_t(position);
  net->SendMessage(SHOP_MSGID_REQ, &req, int(sizeof req));
}

void ZQUIPanelShop::OnBuyBackRsp(const void* body, int length) {
  SHOP_RSP_BUYBACK rsp{};
  NetMsgBody(body, length).Copy(offsetof(SHOP_RSP_PKG_DATA, rsp_data), &rsp, sizeof rsp);
  OnBuyBackRsp(rsp);
}

void ZQUIPanelShop::OnBuyBackRsp(const SHOP_RSP_BUYBACK& rsp) {
  if (rsp.err_code != 0) return ShowGameErrorInfo(kErrorCategory, rsp.err_code, nullptr, 0);
  // The index is compared while still unsigned, so a huge value such as 4294967295 is refused here
  // and can't turn into a negative position in the cast.
  if (rsp.npc_rid == m_npcRid && rsp.index <= uint32_t(kMaxSold - 1)) RemoveBuyBackAt(int32_t(rsp.index));
}

// Removes the item, then closes the gap so that handles and item slots still agree. With five held
// and position 1 removed, positions 2 to 4 become 1 to 3, and position 4 is emptied.
void ZQUIPanelShop::RemoveBuyBackAt(int32_t position) {
  ZQItemManager* items = GetItemManager();
  if (!items || position < 0 || position > kMaxSold - 1 || position >= m_soldCount) return;
  items->RemoveItem(m_sold[position], kReasonSold);
  for (int32_t p = position + 1; p < m_soldCount; ++p) {
    m_sold[p - 1] = m_sold[p];
    if (ZQItem* moved = items->Find(m_sold[p - 1])) moved->SetSlot(p - 1);
  }
  m_sold[m_soldCount - 1] = 0;
  // RefreshBuyBack draws just the positions still in use, so the vacated window has to be cleared
  // here, while m_soldCount - 1 still names it.
  if (GeContainer* slot = GetSlotWindow(kBuyBackFirstSlot + m_soldCount - 1)) slot->SetGoods(0, "", 0, 0);
  if (GeWindow* text = GetSlotText(kBuyBackFirstSlot + m_soldCount - 1)) text->SetText("");
  --m_soldCount;
  RefreshBuyBack();
}

// Fills one slot window and its text; either may be null and is then skipped. The latest sold item
// gets plain money text, a row of the list gets the styled one.
void ZQUIPanelShop::ShowItemIn(GeContainer* container, GeWindow* text, const ZQItem& item, uint64_t goodsId, bool latest) {
  if (container) {
    container->SetGoods(goodsId, item.GetIcon().c_str(), item.GetCount(), 0);
    if (auto* button = dynamic_cast<GeGoodsButton*>(container->GetGoodsButton())) AxSetItemQualityHighlight(button, &item);
    container->SetGoodsTooltipText(AxBuildItemTipText(&item, AX_TIPS_CONTAINER_SHOP).c_str());
  }
  if (!text) return;
  const std::string name = GetShortItemName(item.GetName());
  const std::string shown = latest ? "<style|value=V5_Glob_TextLabel_Left>" + name + "<br><style|value=V5_Glob_TextValue_Left>" +
                                         SoldMoneyText(item, false)
                                   : "<style|value=V5_Glob_TextLabel_Left>" + name +
                                         "<br|value=0><style|value=V5_Glob_TextValue_Left>" + SoldMoneyText(item, true) + " ";
  text->SetText(shown.c_str());
}

void ZQUIPanelShop::RefreshBuyBack() {
  for (int32_t p = 0; p < m_soldCount; ++p) {
    const ZQItem* item = GetBuyBackItem(p);
    if (!item || item->GetIcon().empty()) continue;
    // The goods id is the position plus one, because id 0 is what empties a slot.
    ShowItemIn(GetSlotWindow(kBuyBackFirstSlot + p), GetSlotText(kBuyBackFirstSlot + p), *item, uint64_t(p + 1), false);
  }
  const ZQItem* latest = m_soldCount > 0 ? GetBuyBackItem(m_soldCount - 1) : nullptr;
  if (latest) {
    // The latest item is drawn a second time in its own slot. Its goods id, m_soldCount, equals
    // the position plus one of the last row, so both windows carry the same id.
    ShowItemIn(GetSlotWindow(kLatestSoldSlot), GetSlotText(kLatestSoldSlot), *latest, uint64_t(m_soldCount), true);
    return;
  }
  if (GeContainer* slot = GetSlotWindow(kLatestSoldSlot)) slot->SetGoods(0, "", 0, 0);
  if (GeWindow* text = GetSlotText(kLatestSoldSlot)) text->SetText("");
}

// Empties windows, items and handles together. The count is reset last because the loop runs on
// it; without an item manager nothing is touched, so the handles are not lost.
void ZQUIPanelShop::ClearBuyBack() {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  for (int32_t p = 0; p < m_soldCount; ++p) {
    if (GeContainer* slot = GetSlotWindow(kBuyBackFirstSlot + p)) slot->SetGoods(0, "", 0, 0);
    if (GeWindow* text = GetSlotText(kBuyBackFirstSlot + p)) text->SetText("");
    if (m_sold[p]) items->RemoveItem(m_sold[p], kReasonSold);
    m_sold[p] = 0;
  }
  if (GeContainer* slot = GetSlotWindow(kLatestSoldSlot)) slot->SetGoods(0, "", 0, 0);
  if (GeWindow* text = GetSlotText(kLatestSoldSlot)) text->SetText("");
  m_soldCount = 0;
}

// ---- repairs

void ZQUIPanelShop::UpdateRepairPrice() {
  uint64_t sum = 0;
  if (const GeInfoDataBase* bag = FindContainerData(GetMainPlayerId()))
    for (int32_t slot = 0; slot < kRepairedSlotsEnd; ++slot)
      if (const auto* equip = dynamic_cast<const GeEquipData*>(bag->GetItemAt(slot)))
        sum += uint64_t(std::max(0, equip->CalcRepairPrice()));
  m_repairPrice = sum;
  // The money text is an argument of the tooltip, never its format.
  const std::string money = AxFormatMoneyText(int64_t(std::min<uint64_t>(sum, INT64_MAX)), kSilverNotes, true, true, false);
  const std::string tip = "修理全部当前装备<br><color|value=FFFFFF00>修理价格<cursor|value=80,-1>        " + money + "<reset>";
  GeWindow* button = GetControl(kRepairAll);
  if (!button) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    button = ui ? ui->FindWindow(kControlNames[kRepairAll], "") : nullptr;
  }
  if (button) button->SetTooltipText(tip.c_str());
  bool low = false;
  // The flag starts false and the call must succeed as well, so a failing script doesn't start the
  // flashing. RepairAll stops it again.
  if (GeLuaCall("HasLowEndureEquip").Invoke(&GeLuaReadBool, &low) && low)
    GetGameInterface().FlashForm(kControlNames[kRepairAll], true);
}

// Compares the stored sum with the money held. At a price of 500, holding 300 opens the question
// box and holding 500 sends the request; unknown money (-1) also sends it.
void ZQUIPanelShop::RepairAll() {
  if (m_repairPrice == 0) {
    GetGameInterface().ShowScreenNotice(kRepairFullText, kRepairNoticeKind);
  } else {
    const int64_t notes = HeldNotes();
    if (notes >= 0 && uint64_t(notes) < m_repairPrice) {
      // A fresh record drops an earlier question that is still open, so the box handle stored next
      // belongs to this repair alone.
      m_repair = Repair{};
      m_repair.all = true;
      m_repair.box = GetGameInterface().ShowMessageBox(GetStringTableText("ELE_HINT_COST_SILVER").c_str(), MBT_YESNO, GetMainForm());
    } else {
      RequestRepairAll(0);
    }
  }
  GetGameInterface().FlashForm(kControlNames[kRepairAll], false);
}

// Works out the price from the item itself, not from m_repairPrice. A handle that is gone or is
// not equipment does nothing.
void ZQUIPanelShop::RepairItem(uint32_t itemHandle) {
  ZQItemManager* items = GetItemManager();
  const auto* equip = items ? dynamic_cast<const GeEquipData*>(items->Find(itemHandle)) : nullptr;
  if (!equip) return;
  const int64_t notes = HeldNotes();
  if (notes < 0 || notes >= int64_t(std::max(0, equip->CalcRepairPrice()))) {
    RequestRepairEquip(itemHandle, 0);
    return;
  }
  m_repair = Repair{};
  m_repair.item = itemHandle;
  m_repair.box = GetGameInterface().ShowMessageBox(GetStringTableText("ELE_HINT_COST_SILVER").c_str(), MBT_YESNO, GetMainForm());
}

void ZQUIPanelShop::EnterRepairMode() {
  SwitchOperateMode(1);
  GetGameInterface().SetGamePanelVisible(kShopBagPanel, GUPSS_SHOW);
  ZQUIPanelPlayer::OpenLive(ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview);
}

// The mode is switched and the bag shown before the player panel is checked, so a return of 0
// doesn't mean that nothing happened.
int32_t ZQUIPanelShop::EnterSoulRepairMode() {
  SwitchOperateMode(2);
  GetGameInterface().SetGamePanelVisible(kShopBagPanel, GUPSS_SHOW);
  if (!ZQUIPanelPlayer::Get()) return 0;
  ZQUIPanelPlayer::OpenLive(ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview);
  return 1;
}

// Notifies the bag's observers once for each equipment item in the range that UpdateRepairPrice
// adds up; other items are passed over.
void ZQUIPanelShop::RefreshEquipSlots() {
  GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  if (!bag) return;
  for (int32_t slot = 0; slot < kRepairedSlotsEnd; ++slot)
    if (ZQItem* item = bag->GetItemAt(slot))
      if (item->IsEquip()) bag->NotifyObservers(item->GetId());
}
