/*
 * Drives the warehouse window: it finds the layout's controls and slots, mirrors the warehouse
 * container into them, and turns clicks, drops and message box answers into server requests. One
 * slot numbering covers both pages and the extension slots, and the move methods convert it to a
 * position within the page before sending. The panel does not move items or money itself; Update
 * notices the container's change counter and refills the slots. Moves that need consent are parked
 * in m_merge or m_extension until OnMessage receives the answer of the matching box. OnInit has to
 * run first, because the other methods reach windows through the handles and references it stores.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/DateTime.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/framework/GeWindow.h"

// OnInit looks up entry i for Control value i, so this list and the Control enum must keep the
// same order and length. Inserting a name in one place alone would attach later handlers to the
// wrong windows.
const char* const AxUIPanelStore::kControlNames[kControlCount] = {
    "StoreItemArrange", "ExtendStoreSlot", "StoreAddboxForm", "StoreAddboxMoneyYinpiaoNum", "StoreAddbox_Silver",
    "StoreAddboxMoneyYinbiNum", "StoreAddboxOk", "StoreAddboxCancel", "btnStoreAddboxClose", "StoreForm",
    "ActorStoreBag", "StoreBagExtTween", "StoreFormRefRect", "ActorStorePage", "AccountStorePage", "PageActorButton",
    "PageAccountButton", "CloseStoreForm", "StoreMoney_Money_Silver", "DepositMoney", "WithdrawMoney",
    "StoreDepositMoneyForm", "StoreDepositMoneyMax", "StoreDepositMoneyNum", "StoreDepositMoneyOk",
    "StoreDepositMoneyCancel", "btnStoreDepositMoneyClose", "StoreWithdrawMoneyForm", "StoreWithdrawMoneyMax",
    "StoreWithdrawMoneyNum", "StoreWithdrawMoneyOk", "StoreWithdrawMoneyCancel", "btnStoreWithdrawMoneyClose",
};

namespace store_panel {

enum : uint32_t {
  kMsgButton = 401,
  kMsgLeftClick = 502,
  kMsgRightClick = 503,
  kMsgDrop = 507,
  kMsgExchange = 508,
  kMsgHover = 511,
  kMsgEditChange = 1901,
  kMsgBox = 10003,
  kMsgStorePut = 40012,
};
// The kCont values name the container on either side of an extension request. Bag positions in
// those requests count from kBagItemFirst, so bag slot 25 is sent as position 5.
enum : int32_t {
  kNoticeKind = 3,
  kStorePanelId = 27,
  kContAccount = 1,   // E_CONT_ACC_WH
  kContRole = 2,      // E_CONT_ROLE_WH
  kContItemBag = 4,   // E_CONT_ITEM_BAG
  kContRoleExt = 10,  // E_CONT_ROLE_WH_EXT
  kBagItemFirst = 20,
  kBagItemLast = 115,
};

AxUIPanelStore::Env g_env;

int64_t Seconds() { return g_env.seconds ? g_env.seconds() : DateTime::Now().GetValue(); }

void NoticeKey(const char* key) {
  GetGameInterface().ShowScreenNotice(GetStringTableText(key).c_str(), kNoticeKind);
}
void OkBox(const std::string& text) { GetGameInterface().ShowMessageBox(text.c_str(), MBT_YES, 0); }

// A missing container and one of another type both come back as null, which callers test before
// use.
GeBagInfoData* Bag() { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

// The message may come from a child window inside a slot, so the parent is tried when the window
// itself is no container. Null means neither is a slot.
GeContainer* SlotOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  if (auto* slot = dynamic_cast<GeContainer*>(w)) return slot;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

bool IsWarehouseExtension(const ZQItem& item) {
  const auto* goods = dynamic_cast<const GeGoodsData*>(&item);
  return goods && goods->IsUseType(AxUIPanelStore::kUseExtendsWarehouse);
}
bool IsBagExtension(const ZQItem& item) {
  const auto* goods = dynamic_cast<const GeGoodsData*>(&item);
  return goods && (goods->IsUseType(GeBagInfoData::kUseExtendsGoods) || goods->IsUseType(GeBagInfoData::kUseExtendsMaterials));
}

// A whole-field unsigned decimal; false for an empty text, any other character or an overflow.
bool ReadAmount(const std::string& text, uint64_t& out) {
  // 20 digits is the length of the largest 64-bit value, so longer texts are refused at once, even
  // when they are padded with leading zeros.
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = uint64_t(c - '0');
    // Checks before multiplying, because unsigned arithmetic would wrap silently. With value
    // 1844674407370955161 the digit 5 still fits and gives the maximum, while the digit 6 lowers
    // the bound to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // The caller's variable is written on success alone; a refused text leaves it unchanged.
  out = value;
  return true;
}

std::string Decimal(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace store_panel

void AxUIPanelStore::SetEnv(const Env& env) { store_panel::g_env = env; }

void AxStorePanelObserver::OnChanged() {
  // The pointer is null once the panel's destructor has called Forget, and a late notification
  // then does nothing.
  if (m_panel) m_panel->GetSlotGroup().RefreshAll();
}

AxUIPanelStore::AxUIPanelStore() : GeUINPCPanel(1.0f) {
  m_observers[0] = new AxStorePanelQuestRequiredItemChangeObserver(this);
  m_observers[1] = new AxStorePanelCountLimitChangeObserver(this);
  const int32_t observed[2] = {13, 28};
  for (int i = 0; i < 2; ++i) {
    // Proxy and observer share an index: 0 watches the quest-required items, 1 the count limits.
    // The destructor relies on the same pairing.
    m_observed[i].Bind(observed[i]);
    m_observed[i].Attach(m_observers[i]);
  }
}

AxUIPanelStore::~AxUIPanelStore() {
  for (int i = 0; i < 2; ++i) {
    // Detaching stops the notifications, and Forget cuts the back pointer as well, since a
    // reference-counted observer can outlive the panel if someone else still holds it.
    m_observed[i].Detach(m_observers[i]);
    m_observers[i]->Forget();
  }
}

AxStoreInfoData* AxUIPanelStore::Store() const { return GetStorePanelStoreData(); }

GeWindow* AxUIPanelStore::GetControl(int32_t index) const {
  // A stored handle of 0 marks a control the layout did not have. Bad indexes and missing controls
  // both give null, so the Show, Enable and SetText helpers simply skip them.
  return index >= 0 && index < kControlCount && m_controls[index] ? GetUIWindowByHandle(m_controls[index]) : nullptr;
}

GeContainer* AxUIPanelStore::GetSlotWindow(int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? dynamic_cast<GeContainer*>(GeWindow::Resolve(m_slots[slot])) : nullptr;
}

void AxUIPanelStore::ShowControl(int32_t index, bool shown) {
  if (GeWindow* w = GetControl(index)) w->SetVisible(shown);
}

void AxUIPanelStore::EnableControl(int32_t index, bool enabled) {
  if (GeWindow* w = GetControl(index)) w->SetEnable(enabled);
}

void AxUIPanelStore::SetControlText(int32_t index, const std::string& text) {
  if (GeWindow* w = GetControl(index)) w->SetText(text.c_str());
}

void AxUIPanelStore::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Resetting this makes the next RefreshCapacity with a non-zero capacity count as a change and
  // return to the character page.
  m_lastCapacity = 0;
  m_controlIndex.clear();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = ui ? ui->FindWindow(kControlNames[i], "") : nullptr;
    m_controls[i] = w ? w->GetHandle() : 0;
    if (!w) {
      AxShowLayoutWindowMissing(kControlNames[i]);
      continue;
    }
    // The reverse map lets OnMessage go from a button's window handle to its Control value.
    // Missing controls get no entry.
    m_controlIndex[w->GetHandle()] = i;
  }
  auto* tween = dynamic_cast<GeUITranslateTween*>(GetControl(kExtTween));
  if (tween && GetControl(kFormRefRect)) m_resizer.Init(tween, GetControl(kFormRefRect), 8, 42);
  char name[40];
  auto find = [&](const char* text) { return ui ? ui->FindWindow(text, "") : nullptr; };
  std::vector<GeContainer*> windows;
  // Window names count from 1 within their own range: slot 0 is ActorStoreContainer1, slot 112
  // AccountStoreContainer1 and slot 144 StoreExtSlotBox1.
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (slot < kAccountFirst) std::snprintf(name, sizeof name, "ActorStoreContainer%d", slot + 1);
    else if (slot < kExtensionFirst) std::snprintf(name, sizeof name, "AccountStoreContainer%d", slot - kAccountFirst + 1);
    else std::snprintf(name, sizeof name, "StoreExtSlotBox%d", slot - kExtensionFirst + 1);
    auto* w = dynamic_cast<GeContainer*>(find(name));
    if (!w) AxShowLayoutWindowMissing(name);
    else w->SetSlotIndex(slot);
    m_slots[slot] = w ? w->GetRef() : GeWindowRef{};
    // Missing windows are pushed as null too, so that the position in the list stays equal to the
    // slot number.
    windows.push_back(w);
  }
  for (int32_t i = 0; i < kExtensionSlots; ++i) {
    std::snprintf(name, sizeof name, "StoreExtSlotBoxTips%d", i + 1);
    GeWindow* tip = find(name);
    if (!tip) AxShowLayoutWindowMissing(name);
    m_extTips[i] = tip ? tip->GetRef() : GeWindowRef{};
    std::snprintf(name, sizeof name, "StoreExtSlotBox_BG0%d", i + 1);
    GeWindow* back = find(name);
    if (!back) AxShowLayoutWindowMissing(name);
    m_extBacks[i] = back ? back->GetRef() : GeWindowRef{};
  }
  m_group.Bind(windows, Store(), AX_TIPS_CONTAINER_NORMAL);
  m_sorter.Prepare();
}

void AxUIPanelStore::OpenWarehouse() {
  RequestWarehouseOpen();
  RequestAccountWarehouseOpen();
}

// ---- what the warehouse messages tell

std::string AxUIPanelStore::PageTitle(const char* name, int32_t items, int32_t capacity) {
  // snprintf cuts a title that exceeds the buffer and still terminates it.
  char title[96];
  std::snprintf(title, sizeof title, "%s %d/%d", name ? name : "", items, capacity);
  return title;
}

const char* AxUIPanelStore::PageStyle(int32_t items, int32_t capacity) {
  // The equality test comes first, so a page with capacity 0 and no items counts as full. With
  // capacity 40, 32 items leave 8 free and give style 00, 33 items give 01, and 40 give 02.
  if (items == capacity) return "V5_Bag_Tab_02";
  return capacity - items > 7 ? "V5_Bag_Tab_00" : "V5_Bag_Tab_01";
}

void AxUIPanelStore::OnWarehouse(int64_t silver) {
  m_moneyText = AxFormatMoneyText(silver, 0, true, true, false);
  if (GeWindow* w = GetControl(kMoneyText)) w->SetText(m_moneyText.c_str());
}

void AxUIPanelStore::ShowPage(bool character) {
  // Besides the visible page, this flag decides which range Arrange sorts and which warehouse
  // receives items sent by kMsgStorePut.
  m_characterPage = character;
  if (GeWindow* button = GetControl(character ? kPageActorButton : kPageAccountButton))
    button->SetProperty("Checked", "True");
  ShowControl(kActorPage, character);
  ShowControl(kActorStoreBag, character);
  ShowControl(kAccountPage, !character);
}

void AxUIPanelStore::RefreshCapacity(int32_t capacity) {
  if (capacity < 0 || capacity > kPageSlots) return;
  for (int32_t i = 0; i < kPageSlots; ++i)
    if (GeContainer* w = GetSlotWindow(i)) w->SetVisible(i < capacity);
  // Runs only on a changed capacity; a repeated message with the same value leaves the player on
  // the page they chose.
  if (capacity != m_lastCapacity) ShowPage(true);
  GeWindow* form = m_resizer.GetTarget();
  // The resize works from the old count to the new one, so it has to come before m_lastCapacity is
  // overwritten.
  if (form && form->IsVisible(true)) m_resizer.ResizeForCounts(m_lastCapacity, capacity, 6);
  m_lastCapacity = capacity;
  m_capacity = capacity;
  // The character title shows m_capacity, so it is rebuilt after the new value is stored.
  OnAccountWarehouse();
}

void AxUIPanelStore::OnWarehouseCapacity(int32_t openExtraSlots) {
  // Clamping keeps the count within the six boxes whatever the message carries. With 2 open, slots
  // 144 and 145 are enabled while 146 to 149 show the buying tip.
  m_openExtraSlots = std::clamp(openExtraSlots, 0, int32_t(kExtensionSlots));
  AxStoreInfoData* store = Store();
  for (int32_t i = 0; i < kExtensionSlots; ++i) {
    GeContainer* box = GetSlotWindow(kExtensionFirst + i);
    GeWindow* tip = GeWindow::Resolve(m_extTips[i]);
    GeWindow* back = GeWindow::Resolve(m_extBacks[i]);
    if (!box || !tip || !back) continue;
    const bool open = i < m_openExtraSlots;
    box->SetEnable(open);
    tip->SetVisible(!open);
    if (!open) tip->SetTooltipText(GetStringTableText("E_STRING_STORE_BUY_SLOT_TIPS").c_str());
    else box->SetTooltipText(GetStringTableText("E_STRING_STORE_EQUIP_SLOT_TIPS").c_str());
    // The background is a placeholder for an open but empty slot; a closed slot or one holding a
    // bag hides it.
    back->SetVisible(open && !(store && store->GetItemAt(kExtensionFirst + i)));
  }
  EnableControl(kExtendSlot, m_openExtraSlots < kExtensionSlots);
}

void AxUIPanelStore::OnAccountWarehouse() {
  const AxStoreInfoData* data = Store();
  // Without a container the titles still appear, with zero items. CountExtensionItems supplies the
  // number for the account page here, not for the six extension slots.
  const int32_t actorItems = data ? data->CountMainItems() : 0;
  const int32_t accountItems = data ? data->CountExtensionItems() : 0;
  m_actorTitle = PageTitle("       角色仓库", actorItems, m_capacity);
  m_accountTitle = PageTitle("       帐号仓库", accountItems, kAccountSlots);
  if (GeWindow* w = GetControl(kPageActorButton)) {
    w->SetText(m_actorTitle.c_str());
    w->SetStyle(PageStyle(actorItems, m_capacity));
  }
  if (GeWindow* w = GetControl(kPageAccountButton)) {
    w->SetText(m_accountTitle.c_str());
    w->SetStyle(PageStyle(accountItems, kAccountSlots));
  }
}

// ---- the frame

void AxUIPanelStore::FillSlotGroup() {
  AxStoreInfoData* store = Store();
  // The group is bound again only when the container object itself has changed, for example when
  // it did not exist yet during OnInit. Otherwise refreshing the item ids is enough.
  if (m_group.GetOwnerList() != store) {
    std::vector<GeContainer*> windows;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) windows.push_back(GetSlotWindow(slot));
    m_group.Bind(windows, store, AX_TIPS_CONTAINER_NORMAL);
  }
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const ZQItem* item = store ? store->GetItemAt(slot) : nullptr;
    // Id 0 stands for an empty slot, so items that have left are cleared as well.
    m_group.SetSlotItem(slot, item ? item->GetId() : 0);
  }
}

void AxUIPanelStore::Update(float elapsed) {
  GeWindow* arrange = GetControl(kArrange);
  // The clock counts whole seconds and the difference must exceed 2: a button disabled at second
  // 100 comes back at 103.
  if (arrange && !arrange->IsEnabled(false) && store_panel::Seconds() - m_arrangeTime > 2) arrange->SetEnable(true);
  AxStoreInfoData* store = Store();
  // m_seenAny forces the first fill, since a fresh container's counter could equal the initial
  // m_seenChanges of 0.
  if (store && (!m_seenAny || store->GetChangeCount() != m_seenChanges)) {
    m_seenAny = true;
    m_seenChanges = store->GetChangeCount();
    FillSlotGroup();
  }
  // Slot contents are tracked above even while the form is hidden; committing and redrawing wait
  // until it is visible.
  if (!IsMainFormVisible()) return;
  m_group.CommitChanges();
  m_refreshElapsed += elapsed;
  if (m_refreshElapsed >= 1.0f) {
    // Starts again from zero and drops the excess, so a long frame causes one refresh and no
    // series of catch-up refreshes.
    m_refreshElapsed = 0.0f;
    m_group.RefreshAll();
  }
}

void AxUIPanelStore::OnSwitch(uint32_t, bool shown) {
  if (shown) return;
  // Closes the sub-dialogs along with the panel, so that none of them is still open when the panel
  // is next shown.
  for (int32_t c : {kAddboxForm, kAddboxSilver, kDepositForm, kWithdrawForm}) ShowControl(c, false);
}

void AxUIPanelStore::Arrange() {
  m_sorter.Prepare();
  // Both bounds are inclusive: 0 to capacity - 1 for the character page, 112 to 143 for the
  // account page. The extension slots are never sorted.
  const bool done = m_characterPage ? m_sorter.Arrange(0, m_capacity - 1, 2) : m_sorter.Arrange(kAccountFirst, kExtensionFirst - 1, 3);
  // The button is blocked only after a successful arrange; otherwise the player can press it again
  // at once.
  if (!done) return;
  m_arrangeTime = store_panel::Seconds();
  EnableControl(kArrange, false);
}

// ---- money

void AxUIPanelStore::DepositMoney() {
  GeWindow* num = GetControl(kDepositNum);
  uint64_t amount = 0;
  // Unreadable text and zero get the same prompt. An overflowing number also ends here, because
  // ReadAmount rejects it.
  if (!num || !store_panel::ReadAmount(num->GetText(), amount) || amount == 0) {
    store_panel::OkBox(kDepositPrompt);
    return;
  }
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return;
  const int64_t silver = data->GetMoney(0);
  // The sign is tested before the cast, because a negative balance would become a huge unsigned
  // number and let any amount pass.
  if (silver < 0 || amount > uint64_t(silver)) {
    store_panel::OkBox(GetStringTableText("E_STRING_STORE_SILVER_NOT_ENOUGH"));
    return;
  }
  // The limit of the player's level; without its row the server alone judges.
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  const AxMoneyLimitedNumTable* limits = FindStoredTable<AxMoneyLimitedNumTable>();
  const tagRES_MONEY_LIMIT* row = base && limits ? limits->Find(base->GetLevel(), 0) : nullptr;
  if (row && row->warehouse >= 0 && amount > uint64_t(row->warehouse)) {
    store_panel::OkBox(GetStringTableText("E_STRING_STORE_SILVER_OVERFLOW"));
    return;
  }
  // The 64-bit amount travels as low and high halves: 5000000000 is sent as 705032704 and 1. The
  // last argument is 0 for a deposit and 1 for a withdrawal.
  RequestWarehouseMoney(uint32_t(amount), uint32_t(amount >> 32), 0);
  ShowControl(kDepositForm, false);
}

void AxUIPanelStore::OpenAddBox() {
  const AxStoreTable* table = FindStoredTable<AxStoreTable>();
  // Rows are looked up by the number of the slot to buy, so with 2 slots open this reads row 3.
  // With no such row the dialog stays closed.
  const tagres_warehouse* row = table ? table->FindRow(m_openExtraSlots + 1) : nullptr;
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!row || !data) return;
  const int64_t price = row->price;
  const int64_t notes = data->GetMoney(1);
  // An earlier opening may have left the button disabled, so it is enabled before the balance is
  // judged.
  EnableControl(kAddboxOk, true);
  if (notes >= price) {
    ShowControl(kAddboxSilver, false);
    SetControlText(kAddboxNotes, AxFormatMoneyText(price, 1, true, true, false));
  } else {
    ShowControl(kAddboxSilver, true);
    SetControlText(kAddboxNotes, AxFormatMoneyText(std::max<int64_t>(0, notes), 1, true, true, false));
    // Notes are used up first and silver covers the rest. With price 100 and 30 notes the rest is
    // 70; holding 50 silver does not cover it, so the confirm button is disabled. A negative note
    // balance counts as 0.
    const int64_t rest = price - std::max<int64_t>(0, notes);
    const bool covered = data->GetMoney(0) >= rest;
    SetControlText(kAddboxSilverNum, AxFormatMoneyText(rest, 0, true, covered, false));
    if (!covered) EnableControl(kAddboxOk, false);
  }
  ShowControl(kAddboxForm, true);
}

void AxUIPanelStore::WithdrawMoney() {
  GeWindow* num = GetControl(kWithdrawNum);
  AxStoreInfoData* store = Store();
  uint64_t amount = 0;
  // Unlike DepositMoney, unreadable text ends the withdrawal without a prompt.
  if (!num || !store || !store_panel::ReadAmount(num->GetText(), amount)) return;
  const int64_t held = store->GetMoney();
  if (held < 0 || amount > uint64_t(held)) {
    store_panel::OkBox(GetStringTableText("E_STRING_STORE_MONEY_NOT_ENOUGH"));
    return;
  }
  RequestWarehouseMoney(uint32_t(amount), uint32_t(amount >> 32), 1);
  ShowControl(kWithdrawForm, false);
}

// ---- moving items

void AxUIPanelStore::MoveWithMergeCheck(int32_t kind, int32_t source, int32_t target) {
  GeBagInfoData* bag = store_panel::Bag();
  AxStoreInfoData* store = Store();
  const bool fromBag = kind == kBagToActor || kind == kBagToAccount;
  const bool toBag = kind == kActorToBag || kind == kAccountToBag;
  // The kind decides which container each slot number belongs to. For kInside both ends are in the
  // warehouse container.
  const ZQItem* a = fromBag ? (bag ? bag->GetItemAt(source) : nullptr) : (store ? store->GetItemAt(source) : nullptr);
  const ZQItem* b = toBag ? (bag ? bag->GetItemAt(target) : nullptr) : (store ? store->GetItemAt(target) : nullptr);
  if (a && b && a->IsGoods() && b->IsGoods() && ZQUIPanelGoods::IsBindingMerge(a, b)) {
    // The move is remembered as slot numbers, not item pointers, so the items are looked up afresh
    // after the answer. There is room for one pending move; a newer question replaces it.
    m_merge = {kind, source, target, 0};
    m_merge.box = GetGameInterface().ShowMessageBoxByIdFor(AxBagMergeConfirm::kQuestionText, MBT_YESNO, GetMainForm());
    return;
  }
  RunMove(kind, source, target);
}

void AxUIPanelStore::RunMove(int32_t kind, int32_t source, int32_t target) {
  switch (kind) {
    case kBagToActor: PutIntoWarehouse(source, target); break;
    case kBagToAccount: PutIntoAccountWarehouse(source, target); break;
    // Both kinds share a call because TakeToBag tells the pages apart by the slot number.
    case kActorToBag:
    case kAccountToBag: TakeToBag(source, target); break;
    case kInside: MoveInsideWarehouses(source, target); break;
    default: break;
  }
}

void AxUIPanelStore::PutIntoWarehouse(int32_t bagSlot, int32_t target) {
  GeBagInfoData* bag = store_panel::Bag();
  AxStoreInfoData* store = Store();
  const ZQItem* item = bag ? bag->GetItemAt(bagSlot) : nullptr;
  if (!item || !store) return;
  // A negative target asks for any free slot. The slot found goes through MoveWithMergeCheck and
  // returns here through RunMove with a target of 0 or more, so the detour happens once.
  if (target < 0) {
    const int32_t free = store->FindFreeSlot(0, std::clamp(m_capacity, 0, int32_t(kPageSlots)));
    if (free < 0) store_panel::NoticeKey("E_STRING_STORE_ACTOR_STORE_FULL");
    else MoveWithMergeCheck(kBagToActor, bagSlot, free);
    return;
  }
  if (target >= kPageSlots) return;
  // The third argument gives the direction: 0 from the bag, 1 to the bag, 2 within the same
  // warehouse, 3 to the other warehouse. The account request uses the same codes.
  RequestWarehouseItem(item->GetHandle(), target, 0, item->GetCount());
}

void AxUIPanelStore::PutIntoAccountWarehouse(int32_t bagSlot, int32_t target) {
  GeBagInfoData* bag = store_panel::Bag();
  AxStoreInfoData* store = Store();
  const ZQItem* item = bag ? bag->GetItemAt(bagSlot) : nullptr;
  if (!item || !store) return;
  if (target < 0) {
    const int32_t free = store->FindFreeSlot(kAccountFirst, kExtensionFirst);
    if (free < 0) store_panel::NoticeKey("E_STRING_STORE_ACCOUNT_STORE_FULL");
    else MoveWithMergeCheck(kBagToAccount, bagSlot, free);
    return;
  }
  if (target < kAccountFirst || target >= kExtensionFirst) return;
  // Account positions count from 0, so slot 115 is sent as 3.
  RequestAccountWarehouseItem(item->GetHandle(), target - kAccountFirst, 0, item->GetCount());
}

void AxUIPanelStore::TakeToBag(int32_t storeSlot, int32_t bagSlot) {
  AxStoreInfoData* store = Store();
  const ZQItem* item = store ? store->GetItemAt(storeSlot) : nullptr;
  if (!item || bagSlot < 0) return;
  // The source slot picks the request. Extension slots match neither branch and send nothing;
  // their bags leave through SendExtend.
  if (storeSlot < kAccountFirst) RequestWarehouseItem(item->GetHandle(), bagSlot, 1, item->GetCount());
  else if (storeSlot < kExtensionFirst) RequestAccountWarehouseItem(item->GetHandle(), bagSlot, 1, item->GetCount());
}

void AxUIPanelStore::MoveInsideWarehouses(int32_t source, int32_t target) {
  AxStoreInfoData* store = Store();
  const ZQItem* item = store ? store->GetItemAt(source) : nullptr;
  if (!item || target < 0 || target >= kExtensionFirst) return;
  const bool toAccount = target >= kAccountFirst;
  // The request belongs to the source page and the position to the target page. Moving slot 5 to
  // 120 sends a character request with position 8 and code 3; moving 120 to 5 sends an account
  // request with position 5 and code 3.
  if (source < kAccountFirst)
    RequestWarehouseItem(item->GetHandle(), toAccount ? target - kAccountFirst : target, toAccount ? 3 : 2, item->GetCount());
  else if (source < kExtensionFirst)
    RequestAccountWarehouseItem(item->GetHandle(), toAccount ? target - kAccountFirst : target, toAccount ? 2 : 3,
                                item->GetCount());
}

void AxUIPanelStore::TakeOut(int32_t storeSlot) {
  GeBagInfoData* bag = store_panel::Bag();
  AxStoreInfoData* store = Store();
  if (!bag || !store || !store->GetItemAt(storeSlot) || storeSlot >= kExtensionFirst) return;
  int32_t bagSlot = -1;
  // The bag chooses the destination and writes it to bagSlot; a failed search or a slot left at -1
  // is reported as a full bag.
  if (!bag->FindDestinationForStoreItem(storeSlot, bagSlot) || bagSlot < 0) {
    store_panel::NoticeKey("E_STRING_STORE_BAG_FULL");
    return;
  }
  MoveWithMergeCheck(storeSlot < kAccountFirst ? kActorToBag : kAccountToBag, storeSlot, bagSlot);
}

void AxUIPanelStore::SendExtend(int32_t sourceType, int32_t sourcePos, int32_t targetType, int32_t targetPos, bool bound) {
  // A bound item goes out at once. For an unbound one the request is parked and sent when kMsgBox
  // brings the confirmation, so a caller can pass true to skip the question.
  if (bound) {
    RequestContainerExtend(sourceType, targetType, sourcePos, targetPos);
    return;
  }
  m_extension = {sourceType, sourcePos, targetType, targetPos, 0};
  m_extension.box = GetGameInterface().ShowMessageBox(GetStringTableText("E_STRING_STORE_USE_EXT_ITEM_HINT").c_str(),
                                                      MBT_YESNO, GetMainForm());
}

void AxUIPanelStore::PutBagExtension(int32_t bagSlot, int32_t target) {
  GeBagInfoData* bag = store_panel::Bag();
  const ZQItem* item = bag && bagSlot <= store_panel::kBagItemLast ? bag->GetItemAt(bagSlot) : nullptr;
  if (!item || !item->IsGoods() || target < kExtensionFirst || target >= kSlotCount) return;
  // Both ends become container positions: bag slot 25 dropped on slot 146 is sent as position 5 to
  // position 2.
  if (store_panel::IsWarehouseExtension(*item))
    SendExtend(store_panel::kContItemBag, bagSlot - store_panel::kBagItemFirst, store_panel::kContRoleExt,
               target - kExtensionFirst, item->IsBound());
  else if (store_panel::IsBagExtension(*item))
    store_panel::NoticeKey("E_STRING_STORE_NOT_STORE_EXT_BAG");
  else
    store_panel::NoticeKey("E_STRING_STORE_NOT_EXT_BAG");
}

bool AxUIPanelStore::MoveExtension(int32_t source, int32_t target) {
  AxStoreInfoData* store = Store();
  const ZQItem* item = store ? store->GetItemAt(source) : nullptr;
  if (!item || target < kExtensionFirst || target >= kSlotCount) return false;
  int32_t type = store_panel::kContRole, position = source;
  // Finds the container and local position of the source: slot 145 is position 1 of the extension
  // slots, slot 113 position 1 of the account page, and lower slots keep their number.
  if (source >= kExtensionFirst) type = store_panel::kContRoleExt, position = source - kExtensionFirst;
  else if (source >= kAccountFirst) type = store_panel::kContAccount, position = source - kAccountFirst;
  if (!item->IsGoods()) return false;
  if (!store_panel::IsWarehouseExtension(*item)) {
    store_panel::NoticeKey(store_panel::IsBagExtension(*item) ? "E_STRING_STORE_NOT_STORE_EXT_BAG" : "E_STRING_STORE_NOT_EXT_BAG");
    return false;
  }
  SendExtend(type, position, store_panel::kContRoleExt, target - kExtensionFirst, item->IsBound());
  // True means the extension path has taken over, even if a question is still open. After false
  // the caller continues with an ordinary move, which MoveInsideWarehouses drops when the target
  // is an extension slot.
  return true;
}

// ---- messages

int32_t AxUIPanelStore::OnMessage(const GeUIMSG& msg) {
  using namespace store_panel;
  switch (msg.Msg) {
    case kMsgButton: {
      const auto it = m_controlIndex.find(msg.SrcWindowId);
      // A button outside the map becomes -1, matches no case and is still reported as handled.
      const int32_t control = it == m_controlIndex.end() ? -1 : it->second;
      const GeMainPlayerData* player = FindMainPlayerData(GetMainPlayerId());
      AxStoreInfoData* store = Store();
      switch (control) {
        case kArrange: Arrange(); break;
        case kExtendSlot: OpenAddBox(); break;
        case kAddboxOk:
          // The button is disabled by OpenAddBox when the player's money falls short of the price.
          RequestWarehouseBuyExt(1);
          ShowControl(kAddboxForm, false);
          break;
        case kAddboxCancel:
        case kAddboxClose:
          ShowControl(kAddboxForm, false);
          ShowControl(kAddboxSilver, false);
          break;
        case kCloseButton: GetGameInterface().SetGamePanelVisible(kStorePanelId, 2); break;
        case kDepositButton:
          SetControlText(kDepositNum, "0");
          ShowControl(kDepositForm, true);
          break;
        case kWithdrawButton:
          SetControlText(kWithdrawNum, "0");
          ShowControl(kWithdrawForm, true);
          break;
        case kDepositMax:
          // Fills in the whole balance, with a negative one shown as 0. The amount is checked
          // again when the deposit is confirmed.
          if (player) SetControlText(kDepositNum, Decimal(uint64_t(std::max<int64_t>(0, player->GetMoney(0)))));
          break;
        case kWithdrawMax:
          if (store) SetControlText(kWithdrawNum, Decimal(uint64_t(std::max<int64_t>(0, store->GetMoney()))));
          break;
        case kDepositOk: DepositMoney(); break;
        case kDepositCancel:
        case kDepositClose: ShowControl(kDepositForm, false); break;
        case kWithdrawOk: WithdrawMoney(); break;
        case kWithdrawCancel:
        case kWithdrawClose: ShowControl(kWithdrawForm, false); break;
        case kPageActorButton: ShowPage(true); break;
        case kPageAccountButton: ShowPage(false); break;
        default: break;
      }
      return UMR_HANDLE;
    }
    case kMsgLeftClick:
      if (msg.lParam != 0 && msg.wParam == 0) NoticeKey("E_STRING_NO_SUPPORT_SPLIT");
      return UMR_HANDLE;
    case kMsgRightClick:
      if (GeContainer* slot = SlotOf(msg.SrcWindowId)) TakeOut(slot->GetSlotIndex());
      return UMR_HANDLE;
    case kMsgDrop:
    case kMsgExchange: {
      if (msg.wParam != 0 || msg.lParam != 0) return UMR_HANDLE;
      GeContainer* from = SlotOf(msg.SrcWindowId);
      // The destination must itself be a slot; the parent lookup of SlotOf applies to the source
      // alone.
      auto* to = dynamic_cast<GeContainer*>(GetUIWindowByHandle(msg.DestWindowId));
      GeWindow* fromForm = from ? from->GetForm() : nullptr;
      GeWindow* toForm = to ? to->GetForm() : nullptr;
      if (!from || !to || !fromForm || !toForm) return UMR_HANDLE;
      const int32_t source = from->GetSlotIndex(), target = to->GetSlotIndex();
      ZQUIPanelGoods* goods = ZQUIPanelGoods::Get();
      // Stays 0 without a goods panel, and the branches that involve the bag are then skipped.
      const uint32_t bagForm = goods ? goods->GetMainForm() : 0;
      const uint32_t ownForm = GetMainForm();
      const bool exchange = msg.Msg == kMsgExchange;
      if (bagForm && fromForm->GetHandle() == bagForm) {
        // Ranges are tested from the highest down, so each branch needs just its lower bound. An
        // exchange passes through the merge question, while a plain drop goes straight to the
        // request.
        if (target >= kExtensionFirst) PutBagExtension(source, target);
        else if (target >= kAccountFirst) exchange ? MoveWithMergeCheck(kBagToAccount, source, target) : PutIntoAccountWarehouse(source, target);
        else if (target >= 0) exchange ? MoveWithMergeCheck(kBagToActor, source, target) : PutIntoWarehouse(source, target);
      } else if (fromForm->GetHandle() == ownForm && toForm->GetHandle() == ownForm) {
        // The extension path is tried first; it returns false for targets below 144, and the
        // normal move follows.
        if (!MoveExtension(source, target)) exchange ? MoveWithMergeCheck(kInside, source, target) : MoveInsideWarehouses(source, target);
      } else if (fromForm->GetHandle() == ownForm && bagForm && toForm->GetHandle() == bagForm) {
        if (source >= kExtensionFirst)
          SendExtend(kContRoleExt, source - kExtensionFirst, kContItemBag, target - kBagItemFirst, true);
        else if (exchange)
          MoveWithMergeCheck(source < kAccountFirst ? kActorToBag : kAccountToBag, source, target);
        else
          TakeToBag(source, target);
      }
      return UMR_HANDLE;
    }
    case kMsgHover: {
      GeWindow* over = GetUIWindowByHandle(msg.DestWindowId);
      // Both sides can be null when a window is missing, so over is tested first to keep two nulls
      // from matching.
      if (over && over == GetControl(kPageActorButton)) ShowPage(true);
      else if (over && over == GetControl(kPageAccountButton)) ShowPage(false);
      return UMR_HANDLE;
    }
    case kMsgEditChange: return UMR_HANDLE;
    case kMsgBox: {
      const bool ok = msg.MsgData == 1;
      // A box id of 0 means nothing is pending, so a message carrying 0 must not match it.
      if (msg.wParam != 0 && msg.wParam == m_merge.box) {
        const PendingMerge merge = m_merge;
        // The pending move is copied and its box cleared before anything runs. A refusal discards
        // it too, and a repeated answer finds no match.
        m_merge.box = 0;
        if (ok) RunMove(merge.kind, merge.source, merge.target);
      } else if (msg.wParam != 0 && msg.wParam == m_extension.box) {
        const PendingExtension e = m_extension;
        m_extension.box = 0;
        if (ok) RequestContainerExtend(e.sourceType, e.targetType, e.sourcePos, e.targetPos);
      }
      return UMR_HANDLE;
    }
    case kMsgStorePut:
      // MsgData is the bag slot, and -1 lets the put method look for a free slot on the page being
      // shown.
      if (m_characterPage) PutIntoWarehouse(int32_t(msg.MsgData), -1);
      else PutIntoAccountWarehouse(int32_t(msg.MsgData), -1);
      return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
