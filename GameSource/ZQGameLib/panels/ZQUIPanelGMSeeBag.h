// The GM's bag view (main-layer panel 66, "winGMSeeGoods.fcf"): the inspected player's items in
// the slots "GMSeeBag1".."GMSeeBag169" (a warehouse view fills the first 159), the owner's name
// in "GMSeeBagName" and what the answer told of the bags; a breeding mount's slot is marked.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

class ZQUIPanelGMSeeBag : public AxNamedPanel, public GMSeeBagView {
public:
  static constexpr int32_t kSlots = 169;
  static constexpr int32_t kMountSlots = 6;

  ZQUIPanelGMSeeBag() : AxNamedPanel("ZQUIPanelGMSeeBag") {}

  void BindContainer(GeInfoDataBase* container, bool warehouse) override;
  void ShowItems(int32_t count) override;
  void ShowBagOwner(const std::string& name, const int32_t current[8], const int32_t maximum[8]) override;
  void ShowWarehouseOwner(const std::string& name, int64_t money, int32_t roleSlots, int32_t accountSlots,
                          int32_t mountSlots) override;
  void SetMountSlot(int32_t index, bool fighting, bool breeding) override;

  const ZQItemSlotGroup& GetSlotGroup() const { return m_group; }
  const std::string& GetOwnerName() const { return m_owner; }
  const std::string& GetSummary() const { return m_summary; }
  bool IsWarehouse() const { return m_warehouse; }
  bool IsMountMarked(int32_t index) const { return index >= 0 && index < kMountSlots && m_mountMarks[size_t(index)]; }
  bool IsMountFighting(int32_t index) const { return index >= 0 && index < kMountSlots && m_mountFights[size_t(index)]; }

private:
  void ShowText(const char* window, const std::string& text);

  ZQItemSlotGroup m_group;
  std::string m_owner;
  std::string m_summary;
  bool m_warehouse = false;
  std::array<bool, kMountSlots> m_mountMarks{};
  std::array<bool, kMountSlots> m_mountFights{};
};
