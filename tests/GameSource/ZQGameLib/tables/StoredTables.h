// Tables loaded from writer images into a data store that is the main procedure's for the
// scope, so that tables reach each other through it as they do after start-up.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

namespace tabletest {

class StoredTables {
public:
  StoredTables() { SetDataStorage(&m_store); }
  ~StoredTables() { SetDataStorage(nullptr); }
  StoredTables(const StoredTables&) = delete;
  StoredTables& operator=(const StoredTables&) = delete;

  // A writer of the catalogue row of table C.
  template <class C>
  static rbin::RbinTableWriter Writer() {
    return rbin::RbinTableWriter(*FindTableRowById(C::kTableId));
  }
  // A new C loaded from the writer's image and filed under its id (replacing the one before).
  template <class C>
  C& Load(const rbin::RbinWriter& writer) {
    auto* table = new C();
    m_store.Add(0, uint64_t(C::kTableId), table);
    Reload(*table, writer);
    return *table;
  }
  // Loads the writer's image into a table again; true when it loaded.
  bool Reload(GeDataTableBase& table, const rbin::RbinWriter& writer) {
    std::vector<uint8_t>& image = m_images.emplace_back(writer.Build(false));
    return table.LoadFromBuffer(image.data(), int32_t(image.size()));
  }
  // Removes table C from the store.
  template <class C>
  void Remove() {
    m_store.GetCategory(0)->Remove(uint64_t(C::kTableId));
  }
  GeDataStorage& Store() { return m_store; }

private:
  TableScope m_scope;
  std::list<std::vector<uint8_t>> m_images;  // outlive the store's tables
  GeDataStorage m_store;
};

}  // namespace tabletest
