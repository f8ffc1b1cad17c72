#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"

#include <cstdio>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {
constexpr int32_t kStoreMoneyKind = 0;

GeWindow* StoreWindow(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

void SetStoreText(const char* window, const std::string& text, const char* style = nullptr) {
  GeWindow* w = StoreWindow(window);
  if (!w) return;
  w->SetText(text.c_str());
  if (style) w->SetStyle(style);
}
}  // namespace

std::string AxUIPanelStore::PageTitle(const char* name, int32_t items, int32_t capacity) {
  char title[96];
  std::snprintf(title, sizeof title, "%s %d/%d", name ? name : "", items, capacity);
  return title;
}

const char* AxUIPanelStore::PageStyle(int32_t items, int32_t capacity) {
  if (items == capacity) return "V5_Bag_Tab_02";
  return capacity - items > 7 ? "V5_Bag_Tab_00" : "V5_Bag_Tab_01";
}

void AxUIPanelStore::OnWarehouse(int64_t silver) {
  m_moneyText = AxFormatMoneyText(silver, kStoreMoneyKind, true, true, false);
  SetStoreText("StoreMoney_Money_Silver", m_moneyText);
}

void AxUIPanelStore::RefreshCapacity(int32_t capacity) {
  if (capacity < 0 || capacity > kPageSlots) return;
  m_capacity = capacity;
  OnAccountWarehouse();
}

void AxUIPanelStore::OnWarehouseCapacity(int32_t openExtraSlots) {
  m_openExtraSlots = openExtraSlots < 0 ? 0 : openExtraSlots > kExtensionSlots ? kExtensionSlots : openExtraSlots;
}

void AxUIPanelStore::OnAccountWarehouse() {
  const AxStoreInfoData* data = GetStorePanelStoreData();
  const int32_t actorItems = data ? data->CountMainItems() : 0;
  const int32_t accountItems = data ? data->CountExtensionItems() : 0;
  m_actorTitle = PageTitle("       角色仓库", actorItems, m_capacity);
  m_accountTitle = PageTitle("       帐号仓库", accountItems, kAccountSlots);
  SetStoreText("PageActorButton", m_actorTitle, PageStyle(actorItems, m_capacity));
  SetStoreText("PageAccountButton", m_accountTitle, PageStyle(accountItems, kAccountSlots));
}
