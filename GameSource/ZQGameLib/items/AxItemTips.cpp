/*
 * Builds an item's tooltip by finding the tooltip kind registered under the item's kind and
 * joining the text fragments of that kind's components. A kind asks the scripts for its component
 * list while it is constructed, so a changed layout shows only after the kinds are rebuilt. An
 * item named by a table id is created for the length of one call and removed again. Texts are
 * returned by reference, so a caller who needs one beyond the next build or reload must copy it.
 */
#include "GameSource/ZQGameLib/items/AxItemTips.h"

#include <new>

#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/modules/GeLuaCall.h"

namespace {

AxItemTipsRegistry* g_itemTipsRegistry = nullptr;

// The text getters return references, so an empty answer needs a string that outlives the call.
const std::string& TipsEmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// The kind owns its components.
AxItemTips::~AxItemTips() {
  for (AxItemTipsComponent* component : m_components) delete component;
}

void AxItemTips::LoadLayout(const char* layoutName) {
  if (!layoutName) return;
  double count = 0;
  GeLuaCall("AxGetTipsComponentConfigNum").Invoke(GeLuaReadNumber, &count, layoutName);
  // A count that is not a number loads nothing; a huge one is bounded.
  if (!(count > 0)) return;
  // The bound is applied before the cast because converting a double outside the int32_t range is
  // undefined. A count of 5000 becomes 4096 and 2.7 becomes 2; NaN has already failed the test
  // above.
  const int32_t n = static_cast<int32_t>(count < 4096 ? count : 4096);
  for (int32_t i = 0; i < n; ++i) {
    std::string name;
    // A failed or empty name skips one index only, so later components still load and keep their
    // order.
    if (!GeLuaCall("AxGetTipsComponentConfigName").Invoke(GeLuaReadText, &name, layoutName, i) || name.empty())
      continue;
    if (AxItemTipsComponent* component = AxTipsComponentRegistry::Instance().CreateComponent(name.c_str()))
      m_components.push_back(component);
  }
}

const std::string& AxItemTips::GetTipsText(const ZQItem* item, int32_t context) {
  m_text.clear();
  for (AxItemTipsComponent* component : m_components) m_text += component->BuildText(item, context);
  return m_text;
}

AxItemTipsRegistry* AxItemTipsRegistry::Instance() {
  if (!g_itemTipsRegistry) {
    // The pointer is stored before the kinds register, so an Instance call made while a layout
    // loads gets this registry instead of starting a second one.
    g_itemTipsRegistry = new (std::nothrow) AxItemTipsRegistry;
    if (g_itemTipsRegistry) g_itemTipsRegistry->RegisterTipsKinds();
  }
  return g_itemTipsRegistry;
}

void AxItemTipsRegistry::Destroy() {
  delete g_itemTipsRegistry;
  g_itemTipsRegistry = nullptr;
}

AxItemTipsRegistry::~AxItemTipsRegistry() { ClearKinds(); }

void AxItemTipsRegistry::RegisterTipsKinds() {
  auto put = [this](uint8_t kind, AxItemTips* tips) {
    // The first use of a kind makes a null slot through operator[]; a repeated registration
    // deletes the old tooltip kind, which the map owns.
    if (AxItemTips*& slot = m_kinds[kind]) delete slot;
    m_kinds[kind] = tips;
  };
  put(ZQItem::kEquip, new AxNormalEquipTips);
  put(ZQItem::kShikigamiRecord, new AxSKGMEquipTips);
  put(ZQItem::kGoods, new AxNormalGoodsTips);
  put(ZQItem::kPosition, new AxPosGoodsTips);
  put(ZQItem::kDynamic, new AxDynamicGoodsTips);
  put(ZQItem::kMountRecord, new AxMountGoodsTips);
  put(ZQItem::kSkgmRecord, new AxSKGMGoodsTips);
  put(ZQItem::kShopEquip, new AxShopEquipTips);
  put(ZQItem::kShopGoods, new AxShopGoodsTips);
  put(ZQItem::kShikigamiConfig, new AxShopSKGMEquipTips);
  put(ZQItem::kMountTable, new AxShopMountGoodsTips);
  put(ZQItem::kSkgmTable, new AxShopSKGMGoodsTips);
  put(ZQItem::kGems, new AxGemsGoodsTips);
}

AxItemTips* AxItemTipsRegistry::FindKind(uint8_t itemKind) const {
  auto it = m_kinds.find(itemKind);
  return it == m_kinds.end() ? nullptr : it->second;
}

const std::string& AxItemTipsRegistry::GetTipsText(const ZQItem* item, int32_t context) {
  AxItemTips* kind = item ? FindKind(static_cast<uint8_t>(item->GetKind())) : nullptr;
  return kind ? kind->GetTipsText(item, context) : TipsEmptyText();
}

const std::string& AxItemTipsRegistry::GetTipsTextById(uint64_t number, int32_t how, int32_t context) {
  ZQItemManager* manager = GetItemManager();
  if (!manager) return TipsEmptyText();
  // For example, 0x100000005 names item 5.
  const uint32_t low = static_cast<uint32_t>(number);
  if (how == kByHandle) return GetTipsText(manager->Find(low), context);
  int32_t kind = 0, reason = 0;
  if (how == kByEquipConfig) {
    kind = ZQItem::kShopEquip;
    reason = kReasonEquipTips;
  } else if (how == kByGoodsTable) {
    kind = ZQItem::kShopGoods;
    reason = kReasonGoodsTips;
  } else {
    return TipsEmptyText();
  }
  ZQItem* item = manager->CreateItemByKind(kind, static_cast<int32_t>(low), reason);
  if (!item) return TipsEmptyText();
  const std::string& text = GetTipsText(item, context);
  // The text stays valid after the removal because it lives in the tooltip kind's m_text, not in
  // the item.
  manager->RemoveItem(item->GetHandle(), reason);
  return text;
}

// Deleting the kinds also ends every text reference they handed out.
void AxItemTipsRegistry::ClearKinds() {
  for (auto& [kind, tips] : m_kinds) delete tips;
  m_kinds.clear();
}

void AxItemTipsRegistry::Reload() {
  ClearKinds();
  RegisterTipsKinds();
}

void ReloadTipsLayout() {
  // The component registry must be refilled first, because the new kinds create their components
  // through it as they are constructed.
  AxTipsComponentRegistry::Instance().Reload();
  // A registry made now reads the layouts anew anyway.
  if (!g_itemTipsRegistry) {
    AxItemTipsRegistry::Instance();
    return;
  }
  g_itemTipsRegistry->Reload();
}
