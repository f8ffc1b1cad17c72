/*
 * Shows an NPC shop's goods page by page, buys them through a batch form, and turns drags and
 * clicks into buy, sell, buy-back and repair calls. ApplyShopRsp splits the server's goods into a
 * usable list and a second one, each with a parallel list of item handles; pages and purchases
 * address them by one index running through both. A purchase goes from OpenBatchBuy through
 * BuyWithMoneyCheck, with a question answered in OnBox where needed, to SendBuy, which holds back
 * further requests until an answer. Prices, affordable counts and texts share m_taxFactor.
 * RefreshGoodsPage only fills slots, so ClearGoodsSlots has to run before it.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeGoodsButton.h"

// The answers are copied from the message body straight into these structs and the request is sent
// as it lies in memory, so a change of size or padding has to stop the build.
static_assert(sizeof(SHOP_ITEM_COST) == 10 && sizeof(SHOP_BUY_LIMIT) == 8 && sizeof(SHOP_ITEM_DESC) == 80);
static_assert(sizeof(SHOP_RSP_OPEN) == 2588 && sizeof(SHOP_RSP_BUY) == 28);
static_assert(sizeof(SHOP_REQ_PKG_DATA) == 25);

// The order must match the Control values: OnInit stores the window found for name i at index i,
// and ControlOf gives that index back.
const char* const ZQUIPanelShop::kControlNames[kControlCount] = {
    "NPCShopForm", "ShopMedicineList", "ShopBuyBack", "MedicineListTab", "BuyBackTab", "ShopWnd_Title_Text",
    "CloseNPCShopForm", "MedicineListPrePage", "MedicineListNextPage", "ShopPageNumText", "RepairOne", "RepairAll",
    "BatchBuyForm", "BatchBuy_Title_Text", "BatchBuyQueding", "BatchBuyQuXiao", "BuybackGoodsNumDecrease",
    "BuybackGoodsNumIncrease", "BuybackGoodsBuyNum", "BuybackGoodsNumMax", "BuybackGoodsNumMin",
    "BuybackGoodsPrice", "BuybackGoodsBuyCost", "BuybackGoodsBuyCost01", "BuybackGoodsPriceText",
    "BuybackGoodsBuyCostText", "BuybackGoodsBuyCostTips", "BatchBuyForm_BN_Close",
};

namespace shop_panel {

enum : uint32_t {
  kMsgButton = 401,
  kMsgRightClick = 503,
  kMsgDrop = 507,
  kMsgExchange = 508,
  kMsgEditChange = 1901,
  kMsgBox = 10003,
  kMsgSell = 40008,
};
constexpr int32_t kMoneyObservable = 7;
// Values of item_type in a goods record; ApplyShopRsp leaves out records of other types.
constexpr int32_t kItemEquip = 1, kItemGoods = 2;
// Equipment whose base row has this part is created as kShikigamiConfig instead of kShopEquip.
constexpr int32_t kSoulGemPart = 17;
constexpr int32_t kMountGoodsType = 4;
// The two styles mark a condition as met or affordable, and as failed.
constexpr const char* kValueStyle = "<style|value=V5_Glob_TextValue_Left>";
constexpr const char* kRedValueStyle = "<style|value=V5_Glob_TextValue_Red_Left>";

// These lookups give null while the player's data is not there, so each use tests the result.
GeMainPlayerData* MainPlayer() { return FindMainPlayerData(GetMainPlayerId()); }
GeBaseInfoData* MainBase() { return FindBaseInfoData(GetMainPlayerId()); }
GeBagInfoData* Bag() { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

// What can pay a price of the money kind: coins alone, or notes with the coins of their metal.
uint64_t SpendableMoney(int32_t kind) {
  const GeMainPlayerData* player = MainPlayer();
  if (!player || kind < 0 || kind > 3) return 0;
  // A negative balance counts as 0; cast to unsigned directly, it would become a huge sum.
  const auto held = [&](int32_t k) { return uint64_t(std::max<int64_t>(0, player->GetMoney(k))); };
  // Kinds 1 and 3 may also draw on the kind one below. With 300 of kind 1 and 500 of kind 0, a
  // price in kind 1 can use 800, a price in kind 0 only 500.
  if (kind == 1 || kind == 3) return held(kind) + held(kind - 1);
  return held(kind);
}
// Counts one kind by itself, without the kind below that SpendableMoney adds.
int64_t HeldMoney(int32_t kind) {
  const GeMainPlayerData* player = MainPlayer();
  return player ? std::max<int64_t>(0, player->GetMoney(kind)) : 0;
}

// The price with tax of amount units, as the shop computes it.
uint64_t Taxed(float factor, uint64_t amount, int64_t count) {
  // The fraction is dropped once, after multiplying by the count. With factor 1.25, amount 10 and
  // count 3 the unit is 12.5 and the total 37; rounding each unit down would give 36.
  const double total = double(float(factor * float(amount))) * double(count);
  return total > 0 ? uint64_t(total) : 0;
}

// Goods records name equipment by configuration id, so the way to the base row goes through the
// configuration's itemId. Null when either table or row is missing.
const tagiteminfo_test* EquipRowOfConfig(uint32_t configId) {
  const AxEquipmentConfig* configs = FindStoredTable<AxEquipmentConfig>();
  const GeDataEquipTable* basics = FindStoredTable<GeDataEquipTable>();
  const tagequipment_config* config = configs ? configs->FindRow(int32_t(configId)) : nullptr;
  return config && basics ? basics->FindRow(config->itemId) : nullptr;
}
// Takes a base id directly, as equipment costs carry it, unlike EquipRowOfConfig.
const tagiteminfo_test* EquipRow(uint32_t id) {
  const GeDataEquipTable* basics = FindStoredTable<GeDataEquipTable>();
  return basics ? basics->FindRow(int32_t(id)) : nullptr;
}
const char* GoodsName(uint32_t id) {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  return goods ? goods->GetGoodsName(int32_t(id)) : nullptr;
}

// A duty outside 0 to 5 reads as the first name.
const char* DutyName(int32_t duty) {
  static const char* const kNames[] = {"未知", "盟主", "长老", "战神", "精英", "成员"};
  return duty >= 0 && duty < 6 ? kNames[duty] : kNames[0];
}
// The rows follow the limit types from E_SBLT_FAMILY_HALL to E_SBLT_FAMILY_ARMORY, which LimitText
// subtracts to get the row. Column 0 is the failure text, column 1 the tip.
const char* const kBuildingKeys[5][2] = {
    {"E_STRING_SHOP_LIMIT_FAMILY_HALL", "E_STRING_SHOP_TIP_FAMILY_HALL"},
    {"E_STRING_SHOP_LIMIT_FAMILY_ODEUM", "E_STRING_SHOP_TIP_FAMILY_ODEUM"},
    {"E_STRING_SHOP_LIMIT_FAMILY_HOSPITAL", "E_STRING_SHOP_TIP_FAMILY_HOSPITAL"},
    {"E_STRING_SHOP_LIMIT_FAMILY_COLLEGE", "E_STRING_SHOP_TIP_FAMILY_COLLEGE"},
    {"E_STRING_SHOP_LIMIT_FAMILY_ARMORY", "E_STRING_SHOP_TIP_FAMILY_ARMORY"},
};

// Reads the field that belongs to the limit's type. An unknown type gives 0, and IsLimitMet counts
// such a limit as met.
int32_t LimitValue(const SHOP_BUY_LIMIT& limit) {
  const SHOP_BUY_LIMIT_INFO& info = limit.limt_info;
  switch (limit.limit_type) {
    case E_SBLT_PRESTIGE: return info.prestige;
    case E_SBLT_FAMILY_DUTY: return info.family_duty;
    case E_SBLT_FAMILY_HALL: return info.family_hall;
    case E_SBLT_FAMILY_ODEUM: return info.family_odeum;
    case E_SBLT_FAMILY_HOSPITAL: return info.family_hospital;
    case E_SBLT_FAMILY_COLLEGE: return info.family_college;
    case E_SBLT_FAMILY_ARMORY: return info.family_armory;
    default: return 0;
  }
}

// The failure text (0) or the tip text (1) of a limit; empty when its names are missing.
std::string LimitText(const SHOP_BUY_LIMIT& limit, uint64_t npc, int which) {
  const int32_t value = LimitValue(limit);
  switch (limit.limit_type) {
    case E_SBLT_PRESTIGE: {
      const char* camp = CampSystem::GetUnitCampName(npc);
      const char* level = CampSystem::GetPrestigeLevelName(value);
      if (!camp || !level) return {};
      // The failure text is just the camp name followed by the level name; only the tip uses the
      // string table.
      if (which == 0) return std::string(camp) + level;
      return FormatStringTableText("E_STRING_SHOP_TIP_PRESTIGE", camp, level);
    }
    case E_SBLT_FAMILY_DUTY:
      return FormatStringTableText(which == 0 ? "E_STRING_SHOP_LIMIT_FAMILY_DUTY" : "E_STRING_SHOP_TIP_FAMILY_DUTY",
                                   DutyName(value));
    default:
      // The range check keeps the table row within 0 to 4.
      if (limit.limit_type >= E_SBLT_FAMILY_HALL && limit.limit_type <= E_SBLT_FAMILY_ARMORY)
        return FormatStringTableText(kBuildingKeys[limit.limit_type - E_SBLT_FAMILY_HALL][which], value);
      return {};
  }
}

// The number comes from the server, so it is capped at the array size; loops over spec_limit rely
// on this.
int32_t LimitCount(const SHOP_ITEM_DESC& goods) { return int32_t(std::min<uint32_t>(goods.limit_num, SHOP_ITEM_MAX_LIMIT)); }
bool IsMoneyCost(const SHOP_ITEM_COST& cost) { return cost.cost_obj_type == E_SCT_MONEY; }

// Mouse messages may name the slot itself or a window directly inside it, so the parent is tried
// as well, one level up and no further.
GeContainer* ContainerOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  if (auto* c = dynamic_cast<GeContainer*>(w)) return c;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

// A whole decimal field of digits only; false for anything else or above the limit.
bool ReadCount(const std::string& text, int64_t limit, int64_t& out) {
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);  // long numbers saturate
  }
  // A number above the limit comes out as the limit: "250" with a limit of 99 gives 99 and true.
  out = std::min(v, limit);
  return true;
}

}  // namespace shop_panel

using namespace shop_panel;

void ZQUIPanelShop::MoneyChangedObserver::OnChanged() {
  if (!m_panel) return;
  // Prices are coloured by what the player can pay, so a change of money redraws the page.
  m_panel->ClearGoodsSlots();
  m_panel->RefreshGoodsPage();
}

// The observer is made here but attached only while the main form is shown, in OnSwitch.
ZQUIPanelShop::ZQUIPanelShop() : GeUINPCPanel(1.0f) {
  m_money.Bind(kMoneyObservable);
  m_moneyObserver = new MoneyChangedObserver(this);
}

// Each item is removed with the reason it was created under: sold, usable or other goods. Sold
// places holding 0 are skipped, and the observer is detached before it is told to forget the
// panel.
ZQUIPanelShop::~ZQUIPanelShop() {
  if (ZQItemManager* items = GetItemManager()) {
    for (int32_t p = 0; p < m_soldCount; ++p)
      if (m_sold[p]) items->RemoveItem(m_sold[p], kReasonSold);
    for (uint32_t h : m_usableItems) items->RemoveItem(h, kReasonUsable);
    for (uint32_t h : m_otherItems) items->RemoveItem(h, kReasonOther);
  }
  m_usableItems.clear(), m_otherItems.clear(), m_usable.clear(), m_other.clear();
  m_money.Detach(m_moneyObserver);
  m_moneyObserver->Forget();
}

// ---- controls

GeWindow* ZQUIPanelShop::GetControl(int32_t index) const {
  // Only handles are kept, so a window that is gone is looked up as missing instead of being
  // reached through an old pointer. A bad index or a control not found gives null.
  return index >= 0 && index < kControlCount && m_controls[index] ? GetUIWindowByHandle(m_controls[index]) : nullptr;
}
// One numbering covers both groups: goods slots start at 0, sold items at kBuyBackFirstSlot, and
// the latest sold item has the last number.
GeContainer* ZQUIPanelShop::GetSlotWindow(int32_t slot) const {
  if (slot >= 0 && slot < kPageSlots) return dynamic_cast<GeContainer*>(GeWindow::Resolve(m_goodsSlots[slot]));
  if (slot >= kBuyBackFirstSlot && slot <= kLatestSoldSlot)
    return dynamic_cast<GeContainer*>(GeWindow::Resolve(m_soldSlots[slot - kBuyBackFirstSlot]));
  return nullptr;
}
// Uses the same slot numbers as GetSlotWindow, so a container and its text always belong together.
GeWindow* ZQUIPanelShop::GetSlotText(int32_t slot) const {
  if (slot >= 0 && slot < kPageSlots) return GeWindow::Resolve(m_goodsTexts[slot]);
  if (slot >= kBuyBackFirstSlot && slot <= kLatestSoldSlot) return GeWindow::Resolve(m_soldTexts[slot - kBuyBackFirstSlot]);
  return nullptr;
}
void ZQUIPanelShop::ShowControl(int32_t index, bool shown) {
  if (GeWindow* w = GetControl(index)) w->SetVisible(shown);
}
void ZQUIPanelShop::EnableControl(int32_t index, bool enabled) {
  if (GeWindow* w = GetControl(index)) w->SetEnable(enabled);
}
void ZQUIPanelShop::SetControlText(int32_t index, const std::string& text) {
  if (GeWindow* w = GetControl(index)) w->SetText(text.c_str());
}
// Gives -1 for a window that is not one of the named controls; the button switch in OnMessage then
// does nothing.
int32_t ZQUIPanelShop::ControlOf(uint32_t handle) const {
  const auto it = m_controlIndex.find(handle);
  return it == m_controlIndex.end() ? -1 : it->second;
}

void ZQUIPanelShop::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const auto find = [&](const char* name) {
    GeWindow* w = ui ? ui->FindWindow(name, "") : nullptr;
    if (!w) AxShowLayoutWindowMissing(name);
    return w;
  };
  // Emptied first, so that a repeated call leaves no handles of earlier windows behind.
  m_controlIndex.clear();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = find(kControlNames[i]);
    // A missing control is stored as 0, which turns the later show, enable and text calls for it
    // into no-ops.
    m_controls[i] = w ? w->GetHandle() : 0;
    if (w) m_controlIndex[w->GetHandle()] = i;
  }
  char name[40];
  for (int32_t i = 0; i < kPageSlots; ++i) {
    std::snprintf(name, sizeof name, "Medicine%d", i);
    auto* slot = dynamic_cast<GeContainer*>(find(name));
    // SlotIndexOf reads this number back from the container when a click or drag arrives.
    if (slot) slot->SetSlotIndex(i);
    m_goodsSlots[i] = slot ? slot->GetRef() : GeWindowRef{};
    std::snprintf(name, sizeof name, "MedicineText%d", i);
    GeWindow* text = find(name);
    m_goodsTexts[i] = text ? text->GetRef() : GeWindowRef{};
  }
  const auto soldPair = [&](int32_t at, const char* slotName, const char* textName, int32_t slotIndex) {
    auto* slot = dynamic_cast<GeContainer*>(find(slotName));
    if (slot) slot->SetSlotIndex(slotIndex);
    m_soldSlots[at] = slot ? slot->GetRef() : GeWindowRef{};
    GeWindow* text = find(textName);
    if (text) text->SetText("");
    m_soldTexts[at] = text ? text->GetRef() : GeWindowRef{};
  };
  // The latest sold item has its own pair of windows, stored after the numbered ones at place
  // kMaxSold.
  soldPair(kMaxSold, "BuyBackItem_1", "BuyBackItemText_1", kLatestSoldSlot);
  for (int32_t n = 1; n <= kMaxSold; ++n) {
    char text[40];
    std::snprintf(name, sizeof name, "BuyBackItem%d", n);
    std::snprintf(text, sizeof text, "BuyBackItemText%d", n);
    // BuyBackItem1 gets array place 0 and slot index 8, BuyBackItem2 place 1 and index 9, and so
    // on.
    soldPair(n - 1, name, text, n + 7);
  }
  m_taxFactor = 1.0f;
  m_purchase = Purchase{};
}

// ---- the open answer

void ZQUIPanelShop::RequestOpen() {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // Zeroed because the whole struct is sent, not only the fields filled in here.
  SHOP_REQ_PKG_DATA req{};
  req.req_type = E_SREQ_OPEN;
  req.req_data.open.npc_rid = m_npcRid;
  req.req_data.open.shop_id = m_shopId;
  net->SendMessage(SHOP_MSGID_REQ, &req, int(sizeof req));
}

// Empties the windows only. The goods lists stay, so RefreshGoodsPage can draw them again.
void ZQUIPanelShop::ClearGoodsSlots() {
  for (int32_t i = 0; i < kPageSlots; ++i) {
    if (GeContainer* slot = GetSlotWindow(i)) slot->SetGoods(0, "", 0, 0);
    if (GeWindow* text = GetSlotText(i)) text->SetText("");
  }
}

// Drops the goods themselves along with the windows: item handles under their own reasons, both
// record lists, the page position and the tax. The next list therefore starts on page 1.
void ZQUIPanelShop::ClearGoods() {
  ClearGoodsSlots();
  if (ZQItemManager* items = GetItemManager()) {
    for (uint32_t h : m_usableItems) items->RemoveItem(h, kReasonUsable);
    for (uint32_t h : m_otherItems) items->RemoveItem(h, kReasonOther);
  }
  m_usableItems.clear(), m_otherItems.clear(), m_usable.clear(), m_other.clear();
  m_total = m_usableCount = 0;
  m_page = 1;
  m_pageCount = 1;
  m_taxFactor = 1.0f;
}

void ZQUIPanelShop::ApplyShopRsp(const void* body, int length) {
  const NetMsgBody b(body, length);
  const size_t at = offsetof(SHOP_RSP_PKG_DATA, rsp_data);
  SHOP_RSP_OPEN rsp{};
  b.Copy(at, &rsp, sizeof rsp);
  // The record count is asked of the body separately from item_num, with the records' offset and
  // size; the overload below takes the smaller of the two.
  const uint32_t records = uint32_t(b.Count(rsp.item_num, kMaxGoods, at + offsetof(SHOP_RSP_OPEN, items), sizeof(SHOP_ITEM_DESC)));
  ApplyShopRsp(rsp, records);
}

void ZQUIPanelShop::ApplyShopRsp(const SHOP_RSP_OPEN& rsp, uint32_t records) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  // The old goods go before the answer is checked, so an error answer leaves an empty shop. A
  // purchase still waiting is released here too.
  ClearGoods();
  m_buyPending = false;
  if (rsp.err_code != 0) {
    ShowGameErrorInfo(kErrorCategory, rsp.err_code, nullptr, 0);
    return;
  }
  // An answer for another NPC or shop fills nothing.
  if (rsp.npc_rid != m_npcRid || rsp.shop_id != m_shopId) return;
  // Any other shop type leaves the mode as it was.
  if (rsp.shop_type == E_SHOP_NORMAL) m_exchange = false;
  else if (rsp.shop_type == E_SHOP_EXCHANGE) m_exchange = true;
  // The rate is in ten-thousandths: 500 gives a factor of 1.05.
  m_taxFactor = float(1.0 + double(rsp.tax_rate) / 10000.0);
  const uint32_t count = std::min({rsp.item_num, records, uint32_t(kMaxGoods)});
  for (uint32_t i = 0; i < count; ++i) {
    const SHOP_ITEM_DESC& goods = rsp.items[i];
    // Switches on the timed refresh in Update and the new open request after a purchase. It is set
    // before the type check, so a record left out below counts as well.
    if (goods.limited == 1) m_hasLimited = true;
    if (goods.item_type != kItemEquip && goods.item_type != kItemGoods) continue;
    // Usability is decided once here and picks the list, which puts all usable goods on the pages
    // before the others.
    const bool usable = CanUseGoods(goods);
    int32_t kind = ZQItem::kShopGoods;
    if (goods.item_type == kItemEquip) {
      const tagiteminfo_test* row = EquipRowOfConfig(goods.item_id);
      kind = row && row->part == kSoulGemPart ? ZQItem::kShikigamiConfig : ZQItem::kShopEquip;
    } else if (IsMountGoodsOfTable(int32_t(goods.item_id))) {
      kind = ZQItem::kMountTable;
    }
    // The reason must match the list, since ClearGoods removes by it. If creation fails, handle 0
    // is still added, so that records and handles stay at the same positions.
    ZQItem* item = items->CreateItemByKind(kind, int32_t(goods.item_id), usable ? kReasonUsable : kReasonOther);
    (usable ? m_usable : m_other).push_back(goods);
    (usable ? m_usableItems : m_otherItems).push_back(item ? item->GetHandle() : 0);
  }
  m_usableCount = int16_t(m_usable.size());
  m_total = int16_t(m_usable.size() + m_other.size());
  // Rounds up: with 8 slots, 17 goods give (17 + 7) / 8 = 3 pages. No goods give 0, which
  // RefreshGoodsPage shows as 1.
  m_pageCount = (m_total + kPageSlots - 1) / kPageSlots;
  RefreshGoodsPage();
}

// Reads the type from the body itself, so it does not depend on ApplyShopRsp having run. Every
// type except exchange gets the sale caption.
void ZQUIPanelShop::SetGoodsTabCaption(const void* body, int length) {
  const NetMsgBody b(body, length);
  const uint32_t type = b.U32(offsetof(SHOP_RSP_PKG_DATA, rsp_data) + offsetof(SHOP_RSP_OPEN, shop_type));
  SetControlText(kGoodsTab, type == E_SHOP_EXCHANGE ? "兑换" : "出售");
}

// The index runs through the usable goods first and then the others: with 5 usable goods, index 6
// is the second of the others. Null past the end.
const SHOP_ITEM_DESC* ZQUIPanelShop::GoodsAt(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < int32_t(m_usable.size())) return &m_usable[size_t(index)];
  index -= int32_t(m_usable.size());
  return index < int32_t(m_other.size()) ? &m_other[size_t(index)] : nullptr;
}
// Must split the index exactly as GoodsAt does, or an item would be shown with another record's
// price.
ZQItem* ZQUIPanelShop::GoodsItemAt(int32_t index) const {
  ZQItemManager* items = GetItemManager();
  if (!items || index < 0) return nullptr;
  if (index < int32_t(m_usableItems.size())) return items->Find(m_usableItems[size_t(index)]);
  index -= int32_t(m_usableItems.size());
  return index < int32_t(m_otherItems.size()) ? items->Find(m_otherItems[size_t(index)]) : nullptr;
}

// ---- usability, limits, costs

bool ZQUIPanelShop::CanUseGoods(const SHOP_ITEM_DESC& goods) const {
  // One unmet limit is enough to make the goods unusable.
  for (int32_t i = 0; i < LimitCount(goods); ++i)
    if (!IsLimitMet(goods.spec_limit[i])) return false;
  // Without base data the player counts as career -1 at level 0.
  const GeBaseInfoData* base = MainBase();
  const int32_t career = base ? int32_t(base->GetCareer()) : -1;
  const int32_t level = base ? int32_t(base->GetLevel()) : 0;
  if (goods.item_type == kItemEquip) {
    const tagiteminfo_test* row = EquipRowOfConfig(goods.item_id);
    // Equipment without a base row counts as usable; otherwise both the profession and the level
    // have to fit.
    return !row || (IsEquipVocationValid(career, row->profession) && level >= row->useLevel);
  }
  if (goods.item_type == kItemGoods) {
    const taggoods_info* entry = item_tables::FindGoodsEntry(int32_t(goods.item_id));
    // Goods without a condition block, or with a use type other than 1, ask for no career or
    // level.
    if (!entry || !entry->condition || item_tables::GoodsBasicI32(entry, kGoodsUseTypeAt) != 1) return true;
    int32_t wanted = -1;
    // Copied bytewise, since the condition is a raw block in which the field need not be aligned.
    // A value of -1 accepts any career.
    std::memcpy(&wanted, entry->condition + kGoodsUseCareerAt, 4);
    if (wanted != -1 && wanted != career) return false;
    return level >= item_tables::GoodsBasicI32(entry, kGoodsUseLevelAt);
  }
  return true;
}

bool ZQUIPanelShop::IsLimitMet(const SHOP_BUY_LIMIT& limit) const {
  const int32_t value = LimitValue(limit);
  switch (limit.limit_type) {
    case E_SBLT_PRESTIGE: {
      const GameSkillTest* test = GetCurrentSkillTest();
      // Without a skill test to ask, the prestige limit counts as met.
      return !(test && test->IsCampRelationBelow(value, m_npcRid));
    }
    // Lower duty numbers rank higher: a limit of 2 is met by duty 1 or 2, not by 3.
    case E_SBLT_FAMILY_DUTY: return FamilySystem::GetMemberDuty() <= value;
    default:
      if (limit.limit_type >= E_SBLT_FAMILY_HALL && limit.limit_type <= E_SBLT_FAMILY_ARMORY)
        return FamilySystem::GetBuildingLevel(limit.limit_type - 1) >= value;
      // A type not listed here never blocks a purchase.
      return true;
  }
}

// Two results need care: 0 means not even one unit can be paid, -1 that this cost sets no limit.
// OpenBatchBuy refuses on 0, while the text builders leave out negative ones.
int64_t ZQUIPanelShop::GetAffordableCount(const SHOP_ITEM_COST& cost) const {
  if (cost.cost_obj_num == 0) return -1;  // nothing to divide by: no limit
  const uint64_t amount = cost.cost_obj_num;
  switch (cost.cost_obj_type) {
    case E_SCT_MONEY: {
      // Tax is part of the unit price: 100 at factor 1.25 costs 125, so 1000 spendable money buys
      // 8.
      const double unit = double(m_taxFactor * float(amount));
      if (unit <= 0) return -1;
      return int64_t(double(SpendableMoney(int32_t(cost.cost_obj_id))) / unit);
    }
    case E_SCT_GOODS:
    case E_SCT_EQUIP: {
      const GeBagInfoData* bag = Bag();
      // Whole units only: 7 held at 3 each give 2. Without a bag the count is 0.
      return bag ? int64_t(std::max(0, bag->CountItem(int32_t(cost.cost_obj_id), 0))) / int64_t(amount) : 0;
    }
    case E_SCT_FAMILY_MONEY: return std::max<int64_t>(0, FamilySystem::GetFamilyMoney()) / int64_t(amount);
    case E_SCT_FAMILY_CONT: return std::max<int64_t>(0, FamilySystem::GetContribution()) / int64_t(amount);
    case E_SCT_ACTOR_FAME: {
      const GeFightData* fight = FindFightData(GetMainPlayerId());
      return std::max<int64_t>(0, fight ? fight->GetAttribute(GeFightData::kFame) : 0) / int64_t(amount);
    }
    default: return -1;
  }
}

// Empty when the kind is unknown or the name is missing, and callers use that to leave the line
// out.
std::string ZQUIPanelShop::BuildCostText(int32_t kind, uint32_t id, uint64_t amount, bool withLink) const {
  switch (kind) {
    // For money the id is the money kind, and the tax is added here, so the amount has to be
    // passed untaxed.
    case E_SCT_MONEY: return AxFormatMoneyText(int64_t(Taxed(m_taxFactor, amount, 1)), int32_t(id), false, true, false);
    case E_SCT_GOODS: {
      const char* name = GoodsName(id);
      if (!name) return {};
      return withLink ? BuildGoodsLinkText(int32_t(id), amount) : GeFormat("%s %llu个", name, (unsigned long long)amount);
    }
    case E_SCT_EQUIP: {
      const tagiteminfo_test* row = EquipRow(id);
      if (!row) return {};
      return withLink ? BuildGoodsLinkText(int32_t(id), amount)
                      : GeFormat("%s %llu个", row->name.Get(), (unsigned long long)amount);
    }
    case E_SCT_FAMILY_MONEY: return GeFormat("血盟金 %llu", (unsigned long long)amount);
    case E_SCT_FAMILY_CONT: return GeFormat("贡献度 %llu", (unsigned long long)amount);
    case E_SCT_ACTOR_FAME: return GeFormat("%llu 声誉值", (unsigned long long)amount);
    default: return {};
  }
}

std::string ZQUIPanelShop::BuildGoodsLinkText(int32_t goodsId, uint64_t amount) const {
  ZQItemManager* items = GetItemManager();
  // Created only to read icon, quality and tip from it, and removed below under the same reason.
  // An item without an icon gives empty text but is removed as well.
  ZQItem* item = items ? items->CreateItemByKind(ZQItem::kGoods, goodsId, kReasonLink) : nullptr;
  if (!item) return {};
  std::string text;
  const std::string icon = item->GetIcon();
  if (!icon.empty()) {
    const int32_t quality = item->GetQuality();
    const std::string qualityText = quality >= 0 ? AxGetQualityText(quality) : std::string("7FFFFFFF");
    text = "<goods|id=1|file=" + icon + "|showBG=true|quality=" + qualityText + "|size=16,16|tip=$ls$" +
           AxBuildItemTipText(item, AX_TIPS_CONTAINER_SHOP) + "$gs$>×" + std::to_string(amount);
  }
  items->RemoveItem(item->GetHandle(), kReasonLink);
  return text;
}

// Counts UTF-16 units instead of GBK bytes, so a two-byte character is never cut in half. Eight
// units pass unchanged; nine become the first seven and three dots.
std::string ZQUIPanelShop::GetShortItemName(const std::string& name) {
  std::u16string wide = ToWide(name, GE_CP_GBK);
  if (wide.size() <= 8) return name;
  wide.resize(wide[6] >= 0xD800 && wide[6] <= 0xDBFF ? 6 : 7);  // pairs stay whole
  return ToNarrow(wide, GE_CP_GBK) + "...";
}

// ---- the page

void ZQUIPanelShop::RefreshGoodsPage() {
  for (int32_t i = 0; i < kPageSlots; ++i) {
    // Pages count from 1: with 8 slots, slot 3 on page 2 is index 11.
    const int32_t index = i + (m_page - 1) * kPageSlots;
    // Slots after the last goods are not touched, which is why callers empty them first.
    if (index >= m_total) break;
    FillGoodsSlot(i, index);
  }
  SetControlText(kPageText, GeFormat("%d/%d", m_page, std::max(1, m_pageCount)));
  EnableControl(kPrevPage, m_page > 1);
  EnableControl(kNextPage, m_page < m_pageCount);
}

void ZQUIPanelShop::FillGoodsSlot(int32_t slot, int32_t index) {
  GeContainer* container = GetSlotWindow(slot);
  ZQItem* item = GoodsItemAt(index);
  const SHOP_ITEM_DESC* goods = GoodsAt(index);
  // All early exits come before the item's flags are changed, so none of them has to restore
  // anything.
  if (!container || !item || !goods || !item->GetShopItem()) return;
  const bool usable = index < m_usableCount;
  // The id is slot + 1 because 0 is what ClearGoodsSlots passes for an empty slot.
  container->SetGoods(uint64_t(slot + 1), item->GetIcon().c_str(), 0, 0);
  auto* button = dynamic_cast<GeGoodsButton*>(container->GetGoodsButton());
  if (button) AxSetItemQualityHighlight(button, item);
  // Paid in notes while notes are held: shown bound while the texts are built.
  const uint32_t flags = item->GetFlags();
  bool notes = false;
  for (const SHOP_ITEM_COST& cost : goods->cost_info)
    if (IsMoneyCost(cost) && cost.cost_obj_id == 1 && cost.cost_obj_num != 0) notes = true;
  // The mark is temporary: IsBound and the tip below see it, and the last line of the method takes
  // it back.
  if (notes && HeldMoney(1) > 0) item->SetFlags(flags | ZQItem::kFlagBound);
  if (button) {
    button->SetUnusableMark(!usable);
    button->SetStateFlag(item->IsBound());
    // The button is reused from page to page, so bit 0x10 is cleared for ordinary goods as well as
    // set for limited ones, and the layers are rebuilt after either change.
    if (goods->limited == 1) {
      button->SetStateFlags(button->GetStateFlags() | 0x10u);
      button->RebuildStateLayers();
      if (goods->cur_stock > 0) container->SetGoodsNumber(goods->cur_stock);
    } else {
      button->SetStateFlags(button->GetStateFlags() & ~0x10u);
      button->RebuildStateLayers();
    }
  }
  std::string text;
  // Red for unusable goods wins over blue for goods not yet on sale.
  if (!usable) text = "<style|value=V5_Glob_TextLabel_Red_Left>";
  else if (goods->limited == 1 && goods->stock_mode == E_STM_PRE_SELL) text = "<style|value=V5_Glob_TextLabel_Blue_Left>";
  else text = "<style|value=V5_Glob_TextLabel_Left>";
  text += "<linespace|value=0.95>" + GetShortItemName(item->GetName()) + BuildSlotStatusText(*goods);
  if (GeWindow* w = GetSlotText(slot)) w->SetText(text.c_str());
  // Set before the tip text, which is built from the same item.
  item->GetShopItem()->SetExtraInfo(BuildGoodsTipText(*goods));
  container->SetGoodsTooltipText(AxBuildItemTipText(item, AX_TIPS_CONTAINER_SHOP).c_str());
  // Puts the item's own flags back; an exit added between the marking and this line would leave
  // the item bound.
  item->SetFlags(flags);
}

// Shows one kind of status only, in order of weight: the unmet limits, then not yet on sale or
// sold out, and the costs only when neither applies.
std::string ZQUIPanelShop::BuildSlotStatusText(const SHOP_ITEM_DESC& goods) const {
  std::string failed;
  for (int32_t i = 0; i < LimitCount(goods); ++i)
    if (!IsLimitMet(goods.spec_limit[i]))
      failed += std::string("<br><linespace|value=1.1>") + kRedValueStyle + LimitText(goods.spec_limit[i], m_npcRid, 0);
  if (!failed.empty()) return failed;
  if (goods.limited == 1) {
    if (goods.stock_mode == E_STM_PRE_SELL) return std::string(kRedValueStyle) + "<br>【即将上架】";
    if (goods.stock_mode == E_STM_ON_SELL && goods.cur_stock == 0) return std::string(kRedValueStyle) + "<br>【已售完】";
  }
  std::string text;
  for (const SHOP_ITEM_COST& cost : goods.cost_info) {
    const int64_t affordable = GetAffordableCount(cost);
    // The first cost without a limit, such as an empty entry, ends the list.
    if (affordable < 0) break;
    text += std::string("<br><linespace|value=1.1>") + (affordable >= 1 ? kValueStyle : kRedValueStyle) +
            BuildCostText(cost.cost_obj_type, cost.cost_obj_id, cost.cost_obj_num, true);
  }
  return text;
}

// The tip is put together in a fixed order: costs, limits, time until the next refresh, remaining
// stock. Exchange shops get a different heading.
std::string ZQUIPanelShop::BuildGoodsTipText(const SHOP_ITEM_DESC& goods) const {
  std::string text = m_exchange ? "<br><style|value=V5_Glob_TextValue_Left>需要" : "<br><style|value=V5_Glob_TextValue_Left>购买价格";
  for (const SHOP_ITEM_COST& cost : goods.cost_info) {
    const int64_t affordable = GetAffordableCount(cost);
    if (affordable < 0) continue;
    const char* style = affordable >= 1 ? kValueStyle : kRedValueStyle;
    const char* colour = affordable >= 1 ? "FFFFFF00" : "FFFF0000";
    switch (cost.cost_obj_type) {
      case E_SCT_MONEY: {
        std::string money = BuildCostText(cost.cost_obj_type, cost.cost_obj_id, cost.cost_obj_num, false);
        // The small addition keeps the cast from losing a percent: factor 1.05 minus 1 lies just
        // below 0.05 as a float and would be cut to 4, while 5.1 is cut to 5.
        if (m_taxFactor > 1.0f) money += GeFormat("(含%d%%的税)", int32_t((m_taxFactor - 1.0f + 0.001f) * 100.0f));
        text += std::string(style) + "<cursor|value=100,-1>" + money + "<style|value=><br>";
        break;
      }
      case E_SCT_GOODS:
      case E_SCT_EQUIP: {
        const char* name = cost.cost_obj_type == E_SCT_GOODS ? GoodsName(cost.cost_obj_id) : nullptr;
        if (cost.cost_obj_type == E_SCT_EQUIP)
          if (const tagiteminfo_test* row = EquipRow(cost.cost_obj_id)) name = row->name.Get();
        if (name) text += GeFormat("<color|value=%s><cursor|value=100,-1>%u个%s<reset><br>", colour, cost.cost_obj_num, name);
        break;
      }
      default:
        text += std::string(style) + "<cursor|value=100,-1>" +
                BuildCostText(cost.cost_obj_type, cost.cost_obj_id, cost.cost_obj_num, false) + "<style|value=><br>";
        break;
    }
  }
  for (int32_t i = 0; i < LimitCount(goods); ++i) {
    const SHOP_BUY_LIMIT& limit = goods.spec_limit[i];
    const std::string tip = LimitText(limit, m_npcRid, 1);
    // A prestige limit without its camp or level name gets no line.
    if (limit.limit_type == E_SBLT_PRESTIGE && tip.empty()) continue;
    text += std::string(IsLimitMet(limit) ? kValueStyle : kRedValueStyle) + tip + "<style|value=><br>";
  }
  if (goods.limited == 1 && goods.next_refresh != 0) {
    // Seconds are split into hours and minutes: 3700 gives 1 and 1, and 45 gives 0 and 0, which is
    // shown as one minute.
    const uint32_t h = goods.next_refresh / 3600, m = (goods.next_refresh % 3600) / 60;
    std::string time;
    if (h && m) time = GeFormat("%u小时%u分", h, m);
    else if (h) time = GeFormat("%u小时", h);
    else time = GeFormat("%u分", m ? m : 1u);
    // The same time means the start of the sale for goods not yet sold, and the next refill for
    // goods on sale.
    if (goods.stock_mode == E_STM_PRE_SELL)
      text += "<color|value=FFFFFF00>上架剩余时间<cursor|value=100,-1>" + time + "<reset><br>";
    else if (goods.stock_mode == E_STM_ON_SELL)
      text += "<color|value=FFFFFF00>刷新剩余时间<cursor|value=100,-1>" + time + "<reset><br>";
  }
  if (goods.limited == 1 && goods.stock_mode == E_STM_ON_SELL) {
    if (goods.cur_stock > 0) text += GeFormat("<color|value=FF00FF00>限量购买，剩余%d个<cursor|value=100,-1><br>", goods.cur_stock);
    else text += "<color|value=FFFF0000>该物品已经售完<cursor|value=100,-1><br>";
  }
  return text;
}

// ---- the batch-buy form

void ZQUIPanelShop::OpenBatchBuy(int32_t slot) {
  const int32_t index = slot + (m_page - 1) * kPageSlots;
  // Only the slot is kept; UpdateBatchCost and the OK button work out the index again from it and
  // the current page.
  m_batchSlot = slot;
  const SHOP_ITEM_DESC* goods = GoodsAt(index);
  ZQItem* item = GoodsItemAt(index);
  if (!goods) return;
  // Stock, sale state, limits and costs are checked in this order, and the first one that fails
  // ends the attempt before the form is shown.
  if (goods->limited == 1 && goods->stock_mode == E_STM_ON_SELL && goods->cur_stock == 0)
    return ShowGameErrorInfoByKeyV(kErrorCategory, "SHOP_GOODS_OUT_OF_STOCK");
  if (goods->limited == 1 && goods->stock_mode == E_STM_PRE_SELL)
    return ShowGameErrorInfoByKeyV(kErrorCategory, "SHOP_GOODS_NOT_READY");
  SetControlText(kBatchCostTips, "");
  SetControlText(kBatchTitle, item ? item->GetName() : std::string());
  for (int32_t i = 0; i < LimitCount(*goods); ++i) {
    const SHOP_BUY_LIMIT& limit = goods->spec_limit[i];
    if (IsLimitMet(limit)) continue;
    static const char* const kKeys[] = {"ZQERR_SHOP_PRESTIGE_LACK", "ZQERR_SHOP_FAMILY_DUTY_LACK", "ZQERR_SHOP_FAMILY_LEVEL_LACK"};
    if (limit.limit_type >= 0 && limit.limit_type <= 2) ShowGameErrorInfoByKeyV(kErrorCategory, kKeys[limit.limit_type]);
    return;
  }
  for (const SHOP_ITEM_COST& cost : goods->cost_info) {
    // Only 0 refuses: -1 stands for a cost without a limit, and such empty entries must pass.
    if (GetAffordableCount(cost) != 0) continue;
    const char* key = "SHOP_EXCHANGE_MONEY_INSUFFICIENT";
    // An exchange shop has one message for whatever cost is short.
    if (m_exchange) key = "SHOP_EXCHANGE_ITEM_INSUFFICIENT";
    else if (cost.cost_obj_type == E_SCT_FAMILY_MONEY) key = "SHOP_FAMILY_MONEY_INSUFFICIENT";
    else if (cost.cost_obj_type == E_SCT_FAMILY_CONT) key = "SHOP_FAMILY_CONT_INSUFFICIENT";
    else if (cost.cost_obj_type == E_SCT_ACTOR_FAME) key = "SHOP_FAME_VALUE_INSUFFICIENT";
    return ShowGameErrorInfoByKeyV(kErrorCategory, key);
  }
  if (goods->item_type == kItemEquip) {
    // Equipment is bought one piece at a time.
    m_batchMax = 1;
  } else if (const taggoods_info* entry = item_tables::FindGoodsEntry(int32_t(goods->item_id))) {
    const int32_t limit = item_tables::GoodsBasicI32(entry, kGoodsMaxHoldAt);
    // Goods with a hold limit below 1 cannot be bought here, so the form stays closed.
    if (limit < 1) return;
    m_batchMax = limit;
    for (const SHOP_ITEM_COST& cost : goods->cost_info) {
      const int64_t affordable = GetAffordableCount(cost);
      // The scarcest cost sets the maximum: a hold limit of 99 with costs that allow 20 and 7
      // gives 7. Costs without a limit report -1 and are passed over.
      if (affordable >= 1 && affordable <= m_batchMax) m_batchMax = int32_t(affordable);
    }
  }
  m_batchCount = 1;
  SetBatchCount(1);
  std::string unit, total;
  for (int32_t k = 0; k < SHOP_ITEM_MAX_COST; ++k) {
    const SHOP_ITEM_COST& cost = goods->cost_info[k];
    const std::string text = BuildCostText(cost.cost_obj_type, cost.cost_obj_id, cost.cost_obj_num, false);
    if (!text.empty()) unit += (k > 0 ? "<br>" : "") + text;
    total += CostLine(cost, m_batchCount);
  }
  SetControlText(kBatchPrice, unit);
  SetControlText(kBatchCost, total);
  SetControlText(kBatchCost01, "");
  SetControlText(kBatchPriceText, "单个需要:");
  SetControlText(kBatchCostText, "总共需要:");
  // Writes the total again, this time with money split between a kind and the one below it, and
  // sets the note that goes with a split.
  UpdateBatchCost();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(m_controls[kBatchNum]);
  ShowControl(kBatchForm, true);
}

// Ignores counts outside 0 to m_batchMax. It updates the field and both step buttons but not the
// total, so UpdateBatchCost has to follow.
void ZQUIPanelShop::SetBatchCount(int32_t count) {
  if (count < 0 || count > m_batchMax) return;
  m_batchCount = count;
  SetControlText(kBatchNum, GeFormat("%d", count));
  EnableControl(kBatchDecrease, count > 1);
  EnableControl(kBatchIncrease, count != m_batchMax);
}

void ZQUIPanelShop::OnBatchEdit() {
  GeWindow* edit = GetControl(kBatchNum);
  int64_t v = 0;
  // Digits only; anything else keeps the count and turns OK off.
  if (!edit || !ReadCount(edit->GetText(), m_batchMax, v)) {
    EnableControl(kBatchOk, false);
    return;
  }
  // The field's text is not written back, so typing is not disturbed.
  m_batchCount = int32_t(v);
  EnableControl(kBatchDecrease, v > 1);
  EnableControl(kBatchIncrease, v != m_batchMax);
  // Zero is accepted while the player is typing, but it cannot be confirmed.
  EnableControl(kBatchOk, v != 0);
  UpdateBatchCost();
}

std::string ZQUIPanelShop::CostLine(const SHOP_ITEM_COST& cost, int64_t count) const {
  // Empty entries make no line.
  const std::string text = BuildCostText(cost.cost_obj_type, cost.cost_obj_id, uint64_t(cost.cost_obj_num) * uint64_t(count), false);
  return text.empty() ? text : text + "<br>";
}

void ZQUIPanelShop::UpdateBatchCost() {
  // Works from the stored slot and the current page, the same way OpenBatchBuy found the goods.
  const SHOP_ITEM_DESC* goods = GoodsAt(m_batchSlot + (m_page - 1) * kPageSlots);
  if (!goods) return;
  const int64_t count = std::max(0, m_batchCount);
  std::string lines;
  bool bound = false;
  // Exchange shops list their costs as they are, without splitting money.
  if (m_exchange) {
    for (const SHOP_ITEM_COST& cost : goods->cost_info)
      lines += CostLine(cost, count);
  } else {
    const GeMainPlayerData* player = MainPlayer();
    if (!player) return;
    for (const SHOP_ITEM_COST& cost : goods->cost_info) {
      if (!IsMoneyCost(cost)) {
        lines += CostLine(cost, count);
        continue;
      }
      const int32_t kind = int32_t(cost.cost_obj_id);
      const uint64_t total = Taxed(m_taxFactor, cost.cost_obj_num, count);
      if (kind == 1 || kind == 3) {
        const uint64_t held = uint64_t(HeldMoney(kind));
        // With a total of 500 in kind 1 and 300 of it held, 300 are shown in kind 1 and 200 in
        // kind 0.
        const uint64_t notes = std::min(held, total), rest = total - notes;  // never negative
        if (notes) lines += AxFormatMoneyText(int64_t(notes), kind, false, true, false) + "<br>";
        if (rest) lines += AxFormatMoneyText(int64_t(rest), kind - 1, false, true, false) + "<br>";
        // The note appears only when both kinds pay a part.
        if (notes && rest) bound = true;
      } else if (kind == 0 || kind == 2) {
        lines += AxFormatMoneyText(int64_t(total), kind, false, true, false) + "<br>";
      }
    }
  }
  SetControlText(kBatchCost, lines);
  SetControlText(kBatchCostTips, bound ? kBoundNote : "");
}

// Kinds 1 and 3 may be filled up from the kind below. When the held amount alone does not cover
// the price, the player is asked first and nothing is sent yet.
void ZQUIPanelShop::BuyWithMoneyCheck(int32_t slot, int32_t count) {
  const int32_t index = slot + (m_page - 1) * kPageSlots;
  const SHOP_ITEM_DESC* goods = GoodsAt(index);
  if (index >= m_total || !goods) return;
  bool asked = false;
  if (MainPlayer()) {
    for (const SHOP_ITEM_COST& cost : goods->cost_info) {
      if (!IsMoneyCost(cost) || (cost.cost_obj_id != 1 && cost.cost_obj_id != 3)) continue;
      const int32_t kind = int32_t(cost.cost_obj_id);
      const uint64_t price = Taxed(m_taxFactor, cost.cost_obj_num, m_batchCount);
      if (uint64_t(HeldMoney(kind)) >= price) continue;
      const std::string question = GetStringTableText(kind == 3 ? "ELE_HINT_COST_GOLD" : "ELE_HINT_COST_SILVER");
      m_purchase.box = GetGameInterface().ShowMessageBox(question.c_str(), MBT_YESNO, GetMainForm());
      // The index is kept instead of the slot, so turning the page while the question is open does
      // not change what is bought.
      m_purchase.index = index;
      m_purchase.count = count;
      asked = true;
    }
  }
  if (!asked) SendBuy(index, count);
}

// RequestBuy sets the flag after sending; a buy answer, an open answer or hiding the form clears
// it.
void ZQUIPanelShop::SendBuy(int32_t index, int32_t count) {
  if (m_buyPending) return;  // one purchase at a time: the answer frees the next
  RequestBuy(index, count);
}

void ZQUIPanelShop::RequestBuy(int32_t index, int32_t count) {
  const SHOP_ITEM_DESC* goods = GoodsAt(index);
  NetSystem* net = GetNetSystem();
  if (!goods || !net) return;
  SHOP_REQ_PKG_DATA req{};
  req.req_type = E_SREQ_BUY;
  req.req_data.buy.npc_rid = m_npcRid;
  req.req_data.buy.shop_id = m_shopId;
  req.req_data.buy.item_type = goods->item_type;
  req.req_data.buy.item_tid = goods->item_id;
  // A count of 1 for goods with a group size above 1 sends the group size, so a group of 20 asks
  // for 20. Other counts go out unchanged, negative ones as 0.
  req.req_data.buy.item_count = goods->group_num > 1 && count == 1 ? goods->group_num : uint32_t(std::max(0, count));
  net->SendMessage(SHOP_MSGID_REQ, &req, int(sizeof req));
  // Set only once the request is out; leaving early for lack of goods or network must not block
  // the next purchase.
  m_buyPending = true;
}

void ZQUIPanelShop::OnBuyRsp(const void* body, int length) {
  SHOP_RSP_BUY rsp{};
  NetMsgBody(body, length).Copy(offsetof(SHOP_RSP_PKG_DATA, rsp_data), &rsp, sizeof rsp);
  OnBuyRsp(rsp);
}

void ZQUIPanelShop::OnBuyRsp(const SHOP_RSP_BUY& rsp) {
  // Released before the error check, so a refused purchase does not hold up the next one.
  m_buyPending = false;
  if (rsp.err_code != 0) return ShowGameErrorInfo(kErrorCategory, rsp.err_code, nullptr, 0);
  // A purchase can change limited stock, so the list is asked for again.
  if (m_hasLimited) RequestOpen();
}

// ---- the frame

void ZQUIPanelShop::Update(float elapsed) {
  // Time passes for the refresh only while the form is visible.
  if (!IsMainFormVisible()) return;
  m_refreshElapsed += elapsed;
  // Only shops with limited goods go on from here, and at most once in 60 seconds.
  if (!m_hasLimited || m_refreshElapsed <= 60.0f) return;
  bool refreshed = false;
  for (auto* list : {&m_usable, &m_other})
    for (SHOP_ITEM_DESC& goods : *list)
      if (double(goods.next_refresh) < double(m_refreshElapsed)) {
        goods.next_refresh = 0;
        refreshed = true;
      }
  // One request serves however many goods were due, since the answer replaces the whole list.
  if (refreshed) RequestOpen();
  ClearGoodsSlots();
  RefreshGoodsPage();
  m_refreshElapsed = 0.0f;
}

void ZQUIPanelShop::OnSwitch(uint32_t form, bool shown) {
  if (form != 0 && form != GetMainForm()) return;  // the batch form
  if (shown) {
    // When the NPC's data is not known, the title keeps its text.
    if (const GeBaseInfoData* npc = FindBaseInfoData(m_npcRid)) SetControlText(kTitle, npc->GetName());
    // The shop always opens on the goods tab, whichever tab was left open before.
    ShowControl(kGoodsGroup, true);
    ShowControl(kBuyBackGroup, false);
    if (GeWindow* tab = GetControl(kGoodsTab)) tab->SetProperty("Checked", "True");
    if (GeWindow* tab = GetControl(kBuyBackTab)) tab->SetProperty("Checked", "False");
    UpdateRepairPrice();
    // m_observing keeps a repeated show from attaching the observer twice.
    if (!m_observing) m_money.Attach(m_moneyObserver);
    m_observing = true;
    return;
  }
  // State that belongs to the shop just closed. Clearing m_buyPending keeps a purchase that was
  // never answered from blocking the next visit.
  m_exchange = m_hasLimited = false;
  m_refreshElapsed = 0.0f;
  m_buyPending = false;
  m_money.Detach(m_moneyObserver);
  m_observing = false;
}

// Gives -1 for a window that is neither a slot nor directly inside one.
int32_t ZQUIPanelShop::SlotIndexOf(uint32_t handle) const {
  const GeContainer* c = ContainerOf(handle);
  return c ? c->GetSlotIndex() : -1;
}

// Shop to bag buys or buys back, bag to shop sells; a drag within one form does nothing.
void ZQUIPanelShop::OnDrag(const GeUIMSG& msg) {
  GeWindow* from = GetUIWindowByHandle(msg.SrcWindowId);
  GeWindow* to = GetUIWindowByHandle(msg.DestWindowId);
  if (!from || !to) return;
  GeWindow* fromForm = from->GetForm();
  GeWindow* toForm = to->GetForm();
  const uint32_t own = GetMainForm();
  ZQUIPanelGoods* bag = ZQUIPanelGoods::Get();
  const uint32_t bagForm = bag ? bag->GetMainForm() : 0;
  // A handle of 0 never matches, so a missing bag panel is not taken for a target.
  const auto is = [](GeWindow* form, uint32_t handle) { return form && handle && form->GetHandle() == handle; };
  if (is(fromForm, own) && is(toForm, bagForm)) {
    const int32_t slot = SlotIndexOf(msg.SrcWindowId);
    // Slot numbers from 8 up are sold items and are bought back at once; goods slots open the
    // batch form instead of buying directly.
    if (slot > 7) RequestBuyBack(slot - kBuyBackFirstSlot);
    else if (slot >= 0) OpenBatchBuy(slot);
  } else if (is(fromForm, bagForm) && is(toForm, own)) {
    const GeContainer* target = ContainerOf(msg.DestWindowId);
    const GeContainer* source = ContainerOf(msg.SrcWindowId);
    // The target only has to be a slot of the shop, whichever one; what is sold is given by the
    // source's slot index.
    if (target && source && target->GetSlotIndex() >= 0 && target->GetSlotIndex() <= kLatestSoldSlot)
      RequestSell(source->GetSlotIndex());
  }
}

void ZQUIPanelShop::OnBox(const GeUIMSG& msg) {
  const bool ok = msg.MsgData == 1;
  // Box handles are 0 while no question is open, so an answer with 0 must not match.
  if (msg.wParam != 0 && msg.wParam == m_purchase.box) {
    // Copied and cleared before acting, so the same box cannot trigger the purchase twice. A no
    // clears it as well.
    const Purchase p = m_purchase;
    m_purchase = Purchase{};
    if (ok) SendBuy(p.index, p.count);
  } else if (msg.wParam != 0 && msg.wParam == m_repair.box) {
    const Repair r = m_repair;
    m_repair = Repair{};
    if (!ok) return;
    if (r.all) RequestRepairAll(0);
    else RequestRepairEquip(r.item, 0);
  }
}

int32_t ZQUIPanelShop::OnMessage(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case kMsgButton:
      switch (ControlOf(msg.SrcWindowId)) {
        case kCloseButton:
          // The batch form is hidden separately, or it would stay open without its shop.
          ShowForm(GUPSS_HIDE);
          ShowControl(kBatchForm, false);
          break;
        case kGoodsTab:
          ShowControl(kBuyBackGroup, false);
          ShowControl(kGoodsGroup, true);
          break;
        case kBuyBackTab:
          ShowControl(kGoodsGroup, false);
          ShowControl(kBuyBackGroup, true);
          break;
        case kPrevPage:
          if (m_page >= 2) {
            // The slots are emptied before the page changes, since a shorter last page does not
            // overwrite them all.
            ClearGoodsSlots();
            --m_page;
            RefreshGoodsPage();
          }
          break;
        case kNextPage:
          if (m_page < m_pageCount) {
            ClearGoodsSlots();
            ++m_page;
            RefreshGoodsPage();
          }
          break;
        case kBatchIncrease:
          // The total is written again even when the count is already at its end.
          if (m_batchCount < m_batchMax) SetBatchCount(m_batchCount + 1);
          UpdateBatchCost();
          break;
        case kBatchDecrease:
          if (m_batchCount > 1) SetBatchCount(m_batchCount - 1);
          UpdateBatchCost();
          break;
        case kBatchMax:
          if (m_batchCount < m_batchMax) SetBatchCount(m_batchMax);
          UpdateBatchCost();
          break;
        case kBatchMin:
          if (m_batchCount >= 0 && m_batchCount != 1) SetBatchCount(1);
          UpdateBatchCost();
          break;
        case kBatchCancel:
        case kBatchClose:
          ShowControl(kBatchForm, false);
          // The next opening starts from one unit again.
          m_batchCount = 1;
          break;
        case kBatchOk:
          // Either sends the purchase or opens the question; the form is closed in both cases.
          BuyWithMoneyCheck(m_batchSlot, m_batchCount);
          ShowControl(kBatchForm, false);
          ClearGoodsSlots();
          RefreshGoodsPage();
          break;
        case kRepairOne: EnterRepairMode(); break;
        case kRepairAll: RepairAll(); break;
        default: break;
      }
      return UMR_HANDLE;
    // A right click on goods opens the batch form, while one on a sold item asks for it back
    // directly.
    case kMsgRightClick: {
      if (!GetUIWindowByHandle(msg.SrcWindowId)) return UMR_PASS;
      const int32_t slot = SlotIndexOf(msg.SrcWindowId);
      if (slot >= 0 && slot < kPageSlots) OpenBatchBuy(slot);
      else if (slot >= kBuyBackFirstSlot && slot <= kLatestSoldSlot) RequestBuyBack(slot - kBuyBackFirstSlot);
      return UMR_HANDLE;
    }
    case kMsgDrop:
    case kMsgExchange:
      // Both ends of the drag must still exist; otherwise the message is passed on.
      if (!GetUIWindowByHandle(msg.SrcWindowId) || !GetUIWindowByHandle(msg.DestWindowId)) return UMR_PASS;
      OnDrag(msg);
      return UMR_HANDLE;
    case kMsgEditChange:
      if (ControlOf(msg.SrcWindowId) == kBatchNum) OnBatchEdit();
      return UMR_HANDLE;
    case kMsgBox: OnBox(msg); return UMR_HANDLE;
    // MsgData takes the place of the source slot index that OnDrag passes.
    case kMsgSell: RequestSell(int32_t(msg.MsgData)); return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
