#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"

#include <cstdio>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {
GeWindow* GMSeeBagWindow(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}
}  // namespace

void ZQUIPanelGMSeeBag::BindContainer(GeInfoDataBase* container, bool warehouse) {
  m_warehouse = warehouse;
  m_owner.clear();
  m_summary.clear();
  m_mountMarks.fill(false);
  m_mountFights.fill(false);
  std::vector<GeContainer*> windows;
  char name[32];
  const int32_t count = warehouse ? 159 : kSlots;
  for (int32_t i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "GMSeeBag%d", i);
    windows.push_back(dynamic_cast<GeContainer*>(GMSeeBagWindow(name)));
  }
  m_group.Bind(windows, container, AX_TIPS_CONTAINER_NORMAL);
}

void ZQUIPanelGMSeeBag::ShowItems(int32_t count) {
  const int32_t slots = count < m_group.GetSlotCount() ? count : m_group.GetSlotCount();
  for (int32_t i = 0; i < slots; ++i) m_group.ClearSlot(i);
  // The group forgets its container when that goes first.
  const GeInfoDataBase* container = m_group.GetOwnerList();
  for (int32_t i = 0; container && i < slots; ++i)
    if (const ZQItem* item = container->GetItemAt(i)) m_group.SetSlotItem(i, item->GetId());
  m_group.CommitChanges();
}

void ZQUIPanelGMSeeBag::ShowText(const char* window, const std::string& text) {
  if (GeWindow* w = GMSeeBagWindow(window)) w->SetText(text.c_str());
}

void ZQUIPanelGMSeeBag::ShowBagOwner(const std::string& name, const int32_t current[8], const int32_t maximum[8]) {
  m_owner = name;
  char text[160];
  std::snprintf(text, sizeof text, "%d/%d %d/%d %d/%d", current[1], maximum[1], current[2], maximum[2], current[3],
                maximum[3]);
  m_summary = text;
  ShowText("GMSeeBagName", name);
  ShowText("GMSeeBagInfo", m_summary);
}

void ZQUIPanelGMSeeBag::ShowWarehouseOwner(const std::string& name, int64_t money, int32_t roleSlots,
                                           int32_t accountSlots, int32_t mountSlots) {
  m_owner = name;
  char text[160];
  std::snprintf(text, sizeof text, "%lld %d %d %d", static_cast<long long>(money), roleSlots, accountSlots, mountSlots);
  m_summary = text;
  ShowText("GMSeeBagName", name);
  ShowText("GMSeeBagInfo", m_summary);
}

void ZQUIPanelGMSeeBag::SetMountSlot(int32_t index, bool fighting, bool breeding) {
  if (index < 0 || index >= kMountSlots) return;
  m_mountMarks[size_t(index)] = breeding;
  m_mountFights[size_t(index)] = fighting;
}
