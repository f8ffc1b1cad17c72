// The items a game master inspects in another player's bags (169 slots) or warehouses (159): a
// container of its own, emptied (its items released from the item manager) before every view.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class GeGMSeeBagInfoData : public GeInfoDataBase {
public:
  static constexpr int32_t kBagSlots = 169;
  static constexpr int32_t kWarehouseSlots = 159;
  // The removal reason of the inspected items.
  static constexpr int32_t kReleaseReason = 62;

  GeGMSeeBagInfoData() = default;
  ~GeGMSeeBagInfoData() override;

  void Reset() override { Resize(0); }
  bool IsValidSlot(int32_t slot) const override { return slot >= 0 && slot < m_count; }
  // Releases every item, then holds count empty slots (a negative count: none).
  void Resize(int32_t count);
  // Releases every item and empties the slots.
  void ReleaseItems();

private:
  int32_t m_count = 0;
};
