/*
 * Finds money limits and game texts by walking a table's rows, and damage appearances through the
 * inherited row look-up by name. The walks return pointers to the table's own rows, so a result
 * must not outlive them. The two getters at the end fetch their tables from the data store.
 */
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

#include <cstring>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

AxMoneyLimitedNumTable::~AxMoneyLimitedNumTable() = default;

const tagRES_MONEY_LIMIT* AxMoneyLimitedNumTable::Find(uint64_t key, int32_t subKey) const {
  // Key 0x100000005 searches for 5, and 0xFFFFFFFF for -1.
  const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(key));
  for (const tagRES_MONEY_LIMIT& row : *this)
    if (row.key == low && row.subKey == subKey) return &row;
  return nullptr;
}

AxGameErrorTable::~AxGameErrorTable() = default;

const tagGAME_ERROR_INFO* AxGameErrorTable::FindByKey(int32_t category, const char* key) const {
  if (!key) return nullptr;
  // Unlike FindByCode, this does not check the category's range: a row of category 43 can be found
  // here.
  for (const tagGAME_ERROR_INFO& row : *this)
    if ((category == -1 || row.category == category) && std::strcmp(row.key.Get(), key) == 0) return &row;
  return nullptr;
}

bool AxGameErrorTable::IsKnownCategory(int32_t category) { return category >= kFirstCategory && category <= kLastCategory; }

const tagGAME_ERROR_INFO* AxGameErrorTable::FindByCode(int32_t category, int32_t code) const {
  // A code of a category the game does not know has no text; nor does a row of such a category.
  if (!IsKnownCategory(category)) return nullptr;
  // The row's own category is checked even when category is -1, so the wildcard cannot return a
  // row of category 43.
  for (const tagGAME_ERROR_INFO& row : *this)
    if (row.code == code && IsKnownCategory(row.category) && (category == -1 || row.category == category)) return &row;
  return nullptr;
}

AxMonsterHurtTable::~AxMonsterHurtTable() = default;

const char* AxMonsterHurtTable::GetDamageAppearance(const char* name) const {
  const tagdamage_appearancer* row = FindRow(name);
  return row ? row->appearance.Get() : "";
}

AxMountKindTable* GetMountKindTable() { return FindStoredTable<AxMountKindTable>(); }
AxNPCAppearConTable* GetNpcAppearanceTable() { return FindStoredTable<AxNPCAppearConTable>(); }
