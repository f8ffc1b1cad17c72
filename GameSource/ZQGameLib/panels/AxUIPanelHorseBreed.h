// The mount breeding panel (main-layer panel 42, "winHorseBreed.fcf") in least form: it keeps the
// items the bag hands it by right click, in order, for its breeding stuff, and records what the
// mount service's answers and events tell it (the breeding opened, the player's mount, the three
// breeding slots and both sides' confirmations) for its windows to show.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelHorseBreed : public AxNamedPanel, public HorseBreedViews {
public:
  static constexpr int32_t kSlots = 3;

  AxUIPanelHorseBreed() : AxNamedPanel("AxUIPanelHorseBreed") {}
  // An item right-clicked in the bag while the panel shows: the item's 64-bit id.
  void DropItemToBreed(uint64_t itemId) { m_items.push_back(itemId); }
  const std::vector<uint64_t>& GetOfferedItems() const { return m_items; }
  // The stone count the player chose for the stones offered last.
  void SetOfferedStoneCount(int32_t count) { m_stoneCount = count; }

  void OnBreedOpen() override;
  void SetOwnHorse(int32_t flag, uint64_t itemId) override;
  void SetBreedSlot(int32_t slot, uint32_t itemHandle) override;
  void SetOwnConfirmed() override { m_ownConfirmed = true; }
  void SetOwnUnconfirmed() override { m_ownConfirmed = false; }
  void SetPartnerConfirmed() override { m_partnerConfirmed = true; }
  void SetPartnerUnconfirmed() override { m_partnerConfirmed = false; }
  int32_t GetOfferedStoneCount() const override { return m_stoneCount; }
  int32_t GetOwnHorseKind() const override;

  int32_t GetOpenCount() const { return m_opened; }
  uint64_t GetOwnHorse() const { return m_ownHorse; }
  uint32_t GetBreedSlot(int32_t slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot] : 0; }
  bool IsOwnConfirmed() const { return m_ownConfirmed; }
  bool IsPartnerConfirmed() const { return m_partnerConfirmed; }

private:
  std::vector<uint64_t> m_items;
  int32_t m_opened = 0;
  uint64_t m_ownHorse = 0;
  uint32_t m_slots[kSlots] = {};
  int32_t m_stoneCount = 0;
  bool m_ownConfirmed = false;
  bool m_partnerConfirmed = false;
};
