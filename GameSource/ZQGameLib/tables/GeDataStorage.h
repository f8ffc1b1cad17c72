// The session's data store: thirteen categories, each an ordered map from an unsigned 64-bit
// key to a record it owns. Category 0 holds the static tables under their table ids; the
// family in/out cooldown table has a slot of its own beside them.
#pragma once
#include <cstdint>
#include <cstddef>
#include <map>
#include <unordered_map>

#include "GameSource/ZQGameLib/tables/GeData.h"

class AxFamilyInoutTable;
struct GeTableRow;

// One category: owns every record it holds and deletes it when it is replaced, removed or
// cleared.
template <class TKey, class TRecord>
class GeBaseDataMgr {
public:
  GeBaseDataMgr() = default;
  GeBaseDataMgr(const GeBaseDataMgr&) = delete;
  GeBaseDataMgr& operator=(const GeBaseDataMgr&) = delete;
  virtual ~GeBaseDataMgr() { Clear(); }

  // Counts every Add, Remove and Clear: a pointer found before is still filed while it is unchanged.
  uint64_t GetChangeCount() const { return m_changes; }

  // The record under key, or null.
  TRecord* Find(TKey key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
  }
  // Files record under key. True only when that very record was filed there already; a
  // different record under the key is deleted and replaced (false); null is refused (false).
  bool Add(TKey key, TRecord* record) {
    if (!record) return false;
    ++m_changes;
    auto [it, added] = m_records.try_emplace(key, record);
    if (added) {
      m_index[key] = record;
      return false;
    }
    if (it->second == record) return true;
    TRecord* old = it->second;
    it->second = record;
    m_index[key] = record;
    delete old;
    return false;
  }
  // Deletes the record under key; false when there is none.
  bool Remove(TKey key) {
    auto it = m_records.find(key);
    if (it == m_records.end()) return false;
    ++m_changes;
    TRecord* old = it->second;
    m_records.erase(it);
    m_index.erase(key);
    delete old;
    return true;
  }
  // Deletes every record.
  void Clear() {
    ++m_changes;
    std::map<TKey, TRecord*> records;
    records.swap(m_records);
    m_index.clear();
    for (auto& [key, record] : records) delete record;
  }
  size_t GetCount() const { return m_records.size(); }
  // Calls f(key, record) for every record in key order; f must not add or remove records.
  template <class F>
  void ForEach(F f) const {
    for (const auto& [key, record] : m_records) f(key, record);
  }

private:
  std::map<TKey, TRecord*> m_records;
  // The same records by key, for lookups.
  std::unordered_map<TKey, TRecord*> m_index;
  uint64_t m_changes = 0;
};

class GeDataStorage {
public:
  using Category = GeBaseDataMgr<uint64_t, GeData>;
  static constexpr uint32_t kCategoryCount = 13;

  GeDataStorage() = default;
  GeDataStorage(const GeDataStorage&) = delete;
  GeDataStorage& operator=(const GeDataStorage&) = delete;
  // Deletes the tables first, then the records of categories 1 to 12 in order.
  virtual ~GeDataStorage();

  // Category 0 to 12; null above.
  Category* GetCategory(uint32_t category);
  // The record under key in a category; null for an absent key or a category above 12.
  GeData* Get(uint32_t category, uint64_t key) const;
  // Category::Add on a category; false above 12.
  bool Add(uint32_t category, uint64_t key, GeData* record);

  // Loads every game table (LoadAllTables), then the pinyin table's own file; neither result is
  // looked at. Called once, right after construction.
  void Init();
  // Performs every registration of GeTableRegistrations() in order: a table that fails to load
  // has shown its box and is filed empty all the same.
  void LoadAllTables();
  // One registration: creates the row's table, loads its file and files it under its id (the
  // family in/out cooldown table in its own slot). Tables filed before are reachable through the
  // store while the new one builds its index; the new one is not yet.
  void RegisterTable(const GeTableRow& row);

  // The family in/out cooldown table (its table id belongs to the mineral-tax table), or null.
  AxFamilyInoutTable* GetFamilyInoutTable() const { return m_familyInout; }
  // Keeps the table; a different one kept before is deleted. Null empties the slot.
  void SetFamilyInoutTable(AxFamilyInoutTable* table);

  // Tells this store from every other one made in the process, even at the same address.
  uint64_t GetSerial() const { return m_serial; }
  // GetChangeCount of category 0, the tables.
  uint64_t GetTableChangeCount() const { return m_categories[0].GetChangeCount(); }

private:
  static uint64_t NextSerial();

  const uint64_t m_serial = NextSerial();
  Category m_categories[kCategoryCount];
  AxFamilyInoutTable* m_familyInout = nullptr;
};

// The main procedure's data store, or null while there is none.
GeDataStorage* GetDataStorage();
// The main procedure hands over its data store when it is built, and null when it goes.
void SetDataStorage(GeDataStorage* storage);

// The table of class C filed under its id in the main procedure's store; null without a store,
// without a table there, or when the table there is not a C. Each thread keeps the last answer
// while the store and its tables are unchanged.
template <class C>
C* FindStoredTable() {
  GeDataStorage* store = GetDataStorage();
  if (!store) return nullptr;
  struct Found {
    uint64_t serial = 0;  // no store has serial 0
    uint64_t changes = 0;
    C* table = nullptr;
  };
  thread_local Found found;
  if (found.serial != store->GetSerial() || found.changes != store->GetTableChangeCount()) {
    found.table = dynamic_cast<C*>(store->Get(0, uint64_t(C::kTableId)));
    found.serial = store->GetSerial();
    found.changes = store->GetTableChangeCount();
  }
  return found.table;
}
