/*
 * Holds the pointer to the main data store and the store's operations on its categories. Category
 * numbers are checked before the array is touched, so one out of range yields null or false.
 */
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

#include <atomic>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {
GeDataStorage* g_mainDataStorage = nullptr;
}  // namespace

GeDataStorage* GetDataStorage() { return g_mainDataStorage; }
void SetDataStorage(GeDataStorage* storage) { g_mainDataStorage = storage; }

uint64_t GeDataStorage::NextSerial() {
  // Relaxed order is enough: serials need only differ, and starting at 1 keeps 0 free for
  // FindStoredTable's empty cache.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

GeDataStorage::~GeDataStorage() {
  m_categories[0].Clear();
  SetFamilyInoutTable(nullptr);
  for (uint32_t c = 1; c < kCategoryCount; ++c) m_categories[c].Clear();
}

GeDataStorage::Category* GeDataStorage::GetCategory(uint32_t category) {
  return category < kCategoryCount ? &m_categories[category] : nullptr;
}

GeData* GeDataStorage::Get(uint32_t category, uint64_t key) const {
  return category < kCategoryCount ? m_categories[category].Find(key) : nullptr;
}

bool GeDataStorage::Add(uint32_t category, uint64_t key, GeData* record) {
  return category < kCategoryCount && m_categories[category].Add(key, record);
}

void GeDataStorage::SetFamilyInoutTable(AxFamilyInoutTable* table) {
  if (table == m_familyInout) return;
  AxFamilyInoutTable* old = m_familyInout;
  // The slot changes before the delete, so it never holds a deleted table.
  m_familyInout = table;
  delete old;
}
