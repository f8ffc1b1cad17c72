/*
 * Builds and searches the mount, sale price and bag extension indexes, whose keys fold several
 * fields into one integer. Build and lookup share the same key functions, so a change to a fold
 * reaches both sides. Sale prices take two steps, from the group to an inner map and from there to
 * the row.
 */
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"

#include <cstring>

AxMountLevelupExpTable::~AxMountLevelupExpTable() = default;

int32_t AxMountLevelupExpTable::KeyOf(int32_t kind, int32_t level) {
  // Unsigned arithmetic makes the wrap well defined. Kind 1 with level 65536 gives 131072, the
  // same key as kind 2 with level 0.
  return static_cast<int32_t>(static_cast<uint32_t>(kind) * 65536u + static_cast<uint32_t>(level));
}

bool AxMountLevelupExpTable::BuildIndex() {
  return m_index.Build(m_rows, m_count, sizeof(tagRES_MOUNT_LEVELUP_EXP), [](const void* row) {
    const auto* r = static_cast<const tagRES_MOUNT_LEVELUP_EXP*>(row);
    return KeyOf(r->kind, r->level);
  });
}

const tagRES_MOUNT_LEVELUP_EXP* AxMountLevelupExpTable::Find(int32_t kind, int32_t level) const {
  return static_cast<const tagRES_MOUNT_LEVELUP_EXP*>(m_index.Find(KeyOf(kind, level)));
}

AxMountConfigTable::~AxMountConfigTable() = default;
AxSoundEventTable::~AxSoundEventTable() = default;

AxEquipSalePriceTable::~AxEquipSalePriceTable() { ClearIndex(); }

int32_t AxEquipSalePriceTable::InnerKeyOf(int32_t a, int32_t b, int32_t c) {
  // For a = 1, b = 2, c = 3 the key is 65536 + 512 + 3 = 66051. Parts are not masked, so b = 256
  // equals one more in a.
  return static_cast<int32_t>(static_cast<uint32_t>(c) + static_cast<uint32_t>(a) * 65536u +
                              static_cast<uint32_t>(b) * 256u);
}

void AxEquipSalePriceTable::ClearIndex() {
  // The group map only borrows the inner maps, so its pointers go before their owners are freed.
  m_groups.RemoveAll();
  m_inner.clear();
}

bool AxEquipSalePriceTable::BuildIndex() {
  ClearIndex();
  if (m_groups.GetHashSize() == 0) return false;
  for (const tagRES_EQUIP_PRICE& row : *this) {
    InnerMap* inner = nullptr;
    if (!m_groups.GetAt(static_cast<uint32_t>(row.group), inner)) {
      auto made = std::make_unique<InnerMap>(kTableIndexBuckets);
      if (made->GetHashSize() == 0 || !m_groups.SetAt(static_cast<uint32_t>(row.group), made.get())) return false;
      inner = made.get();
      // Moving the owner leaves the inner map at its address, so the pointer stored in m_groups
      // stays valid.
      m_inner.push_back(std::move(made));
    }
    if (!inner->SetAt(static_cast<uint32_t>(InnerKeyOf(row.part8, row.part12, row.part4)), &row)) return false;
  }
  return true;
}

const tagRES_EQUIP_PRICE* AxEquipSalePriceTable::Find(int32_t group, int32_t a, int32_t b, int32_t c) const {
  InnerMap* inner = nullptr;
  if (!m_groups.GetAt(static_cast<uint32_t>(group), inner)) return nullptr;
  const tagRES_EQUIP_PRICE* row = nullptr;
  return inner->GetAt(static_cast<uint32_t>(InnerKeyOf(a, b, c)), row) ? row : nullptr;
}

AxBagExtTable::~AxBagExtTable() = default;

int64_t AxBagExtTable::KeyOf(int32_t bagKind, int32_t extension) {
  const auto folded = static_cast<int32_t>(static_cast<uint32_t>(bagKind) * 256u);
  // Only the bag kind wraps; the extension is added in 64 bits. Kind 1 with extension 256 shares
  // key 512 with kind 2 and extension 0.
  return int64_t(folded) + int64_t(extension);
}

bool AxBagExtTable::BuildIndex() {
  m_index.Clear();
  for (const tagbag_ext_slots& row : *this) m_index.AddFirst(KeyOf(row.bagKind, row.extension), &row);
  return true;
}

AxEnhanceEnchasePickoffTable::~AxEnhanceEnchasePickoffTable() = default;

int32_t AxEnhanceEnchasePickoffTable::GetCost(int32_t key) const {
  const tagResEnhanceEnchasePickoff* row = FindRow(key);
  return row ? row->cost : -1;
}

bool AxMountConfigTable::ReadFirst(size_t offset, int32_t& value) const {
  // Callers see 0 whenever the read returns false.
  value = 0;
  const tagRES_MOUNT_CFG* record = GetRecord(0);
  if (!record || offset + 4 > sizeof(tagRES_MOUNT_CFG)) return false;
  // Copying bytes lets the offset be unaligned.
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + offset, 4);
  return true;
}
