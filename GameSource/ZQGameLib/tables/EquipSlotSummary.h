// The 20 worn-slot summaries of a character's equipment (type id, set id, three element values
// each), filled from the server's 12-byte avatar records, from items or from 194-byte item
// records through the item manager, and the sets they make active: a set whose worn items reach
// the count its set table row names gives a bonus of level 2 plus the leading element positions
// all its items share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class GeInfoDataBase;
class ZQItem;

inline constexpr int32_t kEquipSlotCount = 20;
inline constexpr size_t kEquipAvatarRecordSize = 12;  // EQUIP_AVATAR_PRO
inline constexpr size_t kServerItemRecordSize = 194;  // ITEM_PRO

// Three bonus records {level, element, kind, set id} and the slot-1-occupied flag.
struct EquipSetVisualState {
  struct Bonus {
    int32_t level = 0;
    int32_t element = 0;
    int32_t kind = -1;
    int32_t setId = 0;
    bool operator==(const Bonus&) const = default;
  };
  Bonus bonuses[3];
  bool slot1Occupied = false;

  void Init() { *this = EquipSetVisualState(); }
  bool operator==(const EquipSetVisualState&) const = default;
  // The level of the first bonus of the set, else 0.
  int32_t GetLevel(int32_t setId) const;
};

// What the summary asks of the items above it; the item manager installs it (items/) and
// removes it again. Without it items fill nothing and server records are ignored.
struct EquipSummaryItemSource {
  // The summary values of equipment built from a server record (GeEquipData); false for any
  // other item.
  bool (*readEquip)(const ZQItem& item, uint32_t& typeId, uint32_t& setId, std::vector<uint32_t>& elements) = nullptr;
  // The item of the 64-bit id, or null.
  ZQItem* (*findById)(uint64_t id) = nullptr;
  // A temporary item of the 194-byte record (add reason 13), or null; and its removal (reason 13).
  ZQItem* (*addTemporary)(const uint8_t* record, size_t length) = nullptr;
  void (*removeTemporary)(ZQItem* item) = nullptr;
};
void SetEquipSummaryItemSource(const EquipSummaryItemSource* source);
const EquipSummaryItemSource* GetEquipSummaryItemSource();

class EquipSlotSummary {
public:
  struct Entry {
    uint32_t typeId = 0;
    uint32_t setId = 0;
    uint32_t elements[3] = {0, 0, 0};
  };

  void ClearAll();
  // One slot from an avatar record; slots outside 0..19 and records shorter than 12 bytes are
  // ignored.
  void SetFromRecord(int32_t slot, const uint8_t* record, size_t length);
  // One slot from an item: equipment of a server record writes type id, set id and its first
  // three elements (fewer leave the rest as they were); any other item, or none, leaves the entry.
  void FillFromItem(int32_t slot, const ZQItem* item);
  // Every entry from the items in slots 0..19 of the container; empty slots stay zero.
  void FillAll(const GeInfoDataBase& container);
  // One slot from a server item record: the item manager's item of its id, else a temporary
  // item of the record that goes again afterwards; the entry is zeroed, then filled from it.
  // Slots outside 0..19, short records and a missing item manager change nothing.
  void SetFromServerItem(int32_t slot, const uint8_t* record, size_t length);
  // The best bonus of each kind (1: the set covers slot 4, 2: slot 16, else 0); with equal
  // levels the lower set id keeps its place.
  void CalcActiveSets(EquipSetVisualState& state) const;
  // One set's bonus; an empty record when the set table lacks it or too few of its items are worn.
  EquipSetVisualState::Bonus CalcSetBonus(int32_t setId) const;
  // Empties the slot and gives it the type id; slots outside 0..19 are ignored.
  void SetTypeId(int32_t slot, uint32_t typeId);

  const Entry& GetEntry(int32_t slot) const { return m_entries[slot]; }
  uint32_t GetTypeId(int32_t slot) const {
    return slot >= 0 && slot < kEquipSlotCount ? m_entries[slot].typeId : 0;
  }

private:
  Entry m_entries[kEquipSlotCount];
};
