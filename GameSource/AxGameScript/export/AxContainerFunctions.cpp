/*
 * Lets scripts that hold only window and item handles fill and decorate a container slot. A call
 * turns its handle into the widget first and stops there when the lookup fails. The filling calls
 * then set goods id, icon and count, and give the tooltip after that. The goods id is shared state
 * between calls: a real item's id lets the bag position be looked up later, while fixed marker ids
 * stand for table goods, buffs and the empty-slot picture. State bits live on the goods button
 * inside the container, and their layers are rebuilt after a change here.
 */
#include "GameSource/AxGameScript/export/AxContainerFunctions.h"

#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

// Handle 0 and a missing UI module both end as a null window, which the type test must answer with
// false. The static_cast is valid only because that test has passed.
GeContainer* ContainerAt(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && handle ? module->GetWindow(handle) : nullptr;
  return GeWindowIsOfType(&GeContainer::ms_kClass, w) ? static_cast<GeContainer*>(w) : nullptr;
}

// The dynamic_cast gives null both for a container without a button and for a button of another
// class.
GeGoodsButton* ButtonAt(uint32_t handle) {
  GeContainer* c = ContainerAt(handle);
  return c ? dynamic_cast<GeGoodsButton*>(c->GetGoodsButton()) : nullptr;
}

const ZQItem* ItemOf(uint32_t handle) {
  ZQItemManager* items = GetItemManager();
  return items && handle ? items->Find(handle) : nullptr;
}

// Changes only the given bits and keeps the others: flags 0x44 with flag 0x40 switched off become
// 0x04. The layers are rebuilt after the new flags are stored, since they are built from them.
void SetButtonFlag(uint32_t window, uint32_t flag, bool on) {
  GeGoodsButton* b = ButtonAt(window);
  if (!b) return;
  const uint32_t flags = b->GetStateFlags();
  b->SetStateFlags(on ? flags | flag : flags & ~flag);
  b->RebuildStateLayers();
}

float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void AxContainerSetItem(uint32_t window, uint32_t item) { AxContainerSetItemEx(window, item, AX_TIPS_CONTAINER_NORMAL); }

void AxContainerSetItemEx(uint32_t window, uint32_t item, int32_t tipsKind) {
  GeContainer* c = ContainerAt(window);
  // The item is looked up only when the container exists, so the one null test below covers both.
  const ZQItem* found = c ? ItemOf(item) : nullptr;
  if (!found) return;
  c->SetGoods(item, found->GetIcon().c_str(), found->GetCount(), 0);
  // Kinds 0 and 15 are just outside the range and become the normal kind, while 1 and 14 pass
  // unchanged.
  if (tipsKind < 1 || tipsKind > 14) tipsKind = AX_TIPS_CONTAINER_NORMAL;
  c->SetGoodsTooltipText(AxBuildItemTipText(found, tipsKind).c_str());
  if (auto* b = dynamic_cast<GeGoodsButton*>(c->GetGoodsButton())) b->SetStateFlag(found->IsBound());
  AxContainerSetItemExImpl(found, c);
}

void AxContainerSetItemById(uint32_t window, int32_t goodsId) {
  GeContainer* c = ContainerAt(window);
  std::string icon, tips;
  if (!c || !AxContainerSetItemByIdImpl(goodsId, icon, tips)) return;
  // The goods id is the fixed marker, not goodsId, so the table id cannot be read back from the
  // container.
  c->SetGoods(kAxContainerTableGoodsId, icon.c_str(), 1, 0);
  c->SetGoodsTooltipText(tips.c_str());
}

void AxContainerSetEquipById(uint32_t window, int32_t equipId) {
  GeContainer* c = ContainerAt(window);
  std::string icon, tips, quality;
  bool wearable = false;
  // The tables decide whether there is anything to show. On false the container is left as it was.
  if (!c || !AxContainerSetEquipByIdImpl(equipId, icon, tips, wearable, quality, nullptr, 0)) return;
  c->SetGoods(kAxContainerTableGoodsId, icon.c_str(), 1, 0);
  c->SetGoodsTooltipText(tips.c_str());
}

void AxContainerSetBuff(uint32_t window, int32_t buffId) {
  const AxDataBuffTable* table = FindStoredTable<AxDataBuffTable>();
  const AxBuffRes* row = table ? table->FindRow(buffId) : nullptr;
  // A buff without an icon is not shown at all, and this is decided before the window is touched.
  if (!row || !row->GetIcon() || !*row->GetIcon()) return;
  GeContainer* c = ContainerAt(window);
  if (!c) return;
  // As a 64-bit id the marker is 0xFFFFFFFFFFFFD8F1. The slot index set next carries the same
  // -9999 as a signed number.
  c->SetGoods(kAxContainerBuffId, row->GetIcon(), 1, 0);
  c->SetSlotIndex(-9999);
  std::string tips;
  if (row->GetName() && *row->GetName())
    tips = std::string("<fixwidth|value=220><color|value=FFFFFF00>") + row->GetName() + "<br>";
  if (row->GetDesc() && *row->GetDesc()) tips += std::string("<color|value=FFFFFFFF>") + row->GetDesc();
  // A buff with neither name nor description makes no tooltip call.
  if (!tips.empty()) c->SetGoodsTooltipText(tips.c_str());
}

void AxContainerSetSpell(uint32_t window, int32_t spellId, bool flag) {
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  const tagres_spell* row = table ? table->FindRow(spellId) : nullptr;
  GeContainer* c = row ? ContainerAt(window) : nullptr;
  if (!c) return;
  c->SetGoods(static_cast<uint32_t>(spellId), row->icon.Get(), 0, 0);
  // The script function receives the opposite of flag, so the default false arrives there as true.
  const std::string tips = GeLuaCall("AxCreateSpellTips").CallStr_ib(spellId, !flag);
  if (!tips.empty()) c->SetGoodsTooltipText(tips.c_str());
}

void AxContainerClear(uint32_t window) {
  if (GeContainer* c = ContainerAt(window)) c->ClearGoods();
}

void AxContainerSetNullItem(uint32_t window, const char* icon, const char* tooltip) {
  GeContainer* c = icon && tooltip ? ContainerAt(window) : nullptr;
  if (!c) return;
  // This id is what AxIsContainerNullItem compares with, so the two must use the same constant.
  c->SetGoods(kAxContainerNullItemId, icon, 0, 0);
  c->SetGoodsTooltipText(tooltip);
}

bool AxIsContainerNullItem(uint32_t window) {
  GeContainer* c = ContainerAt(window);
  return c && c->GetGoodsId() == kAxContainerNullItemId;
}

int32_t AxContainerGetBagId(uint32_t window) {
  GeContainer* c = ContainerAt(window);
  ZQItemManager* items = c ? GetItemManager() : nullptr;
  // Goods id 0 means that nothing is shown and skips the search.
  const ZQItem* item = items && c->GetGoodsId() ? items->FindById(c->GetGoodsId()) : nullptr;
  return item ? item->GetSlot() : 0;
}

void AxContainerSetNum(uint32_t window, int32_t count) {
  if (GeContainer* c = ContainerAt(window)) c->SetGoodsNumber(count);
}

void AxSetContainerId(uint32_t window, int32_t id) {
  if (GeContainer* c = ContainerAt(window)) c->SetSlotIndex(id);
}

int32_t AxGetContainerId(uint32_t window) {
  GeContainer* c = ContainerAt(window);
  return c ? c->GetSlotIndex() : 0;
}

void AxContainerSetColorByQuality(uint32_t window, int32_t quality) {
  if (GeGoodsButton* b = ButtonAt(window)) AxContainerSetColorByQualityImpl(b, quality);
}

void AxContainerSetBind(uint32_t window, bool on) { SetButtonFlag(window, 0x40u, on); }

void AxSetContainerSelected(uint32_t window, bool on) { SetButtonFlag(window, 0x4u, on); }

// Drops all state bits at once, including the bind and selected bits set above.
void AxClearGoodsButtonState(uint32_t window) {
  if (GeGoodsButton* b = ButtonAt(window)) {
    b->SetStateFlags(0);
    b->RebuildStateLayers();
  }
}

void AxSetItemRedState(uint32_t window, uint32_t item) {
  // An unknown item leaves the bit as it was; it is not cleared.
  const ZQItem* found = ItemOf(item);
  if (found) SetButtonFlag(window, item_slot_flags::kUnusable, !found->CanBeUsed());
}

void AxSetItemQuestRequiredState(uint32_t window, uint32_t item) {
  const ZQItem* found = ItemOf(item);
  if (found) SetButtonFlag(window, item_slot_flags::kStatus3, found->IsQuestRequired());
}

void AxContainerStartCD(uint32_t window, float remaining, float total) {
  GeContainer* c = ContainerAt(window);
  if (!c) return;
  remaining = FiniteOrZero(remaining);
  total = FiniteOrZero(total);
  // A negative total is passed as 0, the same as no total. Remaining 3 of total 10 shows a
  // cool-down that is 7 seconds in.
  AxSetContainerCooldown(c, remaining, false, total > 0.0f ? total : 0.0f, 1, GeColor{0.0f, 0.0f, 0.0f, 0.7f});
}
