// Table files of 32-bit fields numbered from 0, written for a catalogue row and loaded into a
// table; and a data store holding tables that others read while they index.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

namespace tabletest {

using NumberedRows = std::vector<std::vector<int32_t>>;

// The row's records with field i of each record at byte 4 i (fields past the list stay 0).
inline rbin::RbinTableWriter NumberedWriter(const GeTableRow& row, const NumberedRows& records) {
  rbin::RbinTableWriter w(row);
  for (const auto& fields : records) {
    const size_t rec = w.AddRecord();
    for (size_t i = 0; i < fields.size(); ++i) w.PutI32(rec, uint32_t(4 * i), fields[i]);
  }
  return w;
}

// The row's file with field i of each record at byte 4 i (fields past the list stay 0).
inline void PutNumbered(const GeTableRow& row, const NumberedRows& records) {
  PutTable(row.file, NumberedWriter(row, records).Build(false));
}

// Writes the rows for the table's catalogue row and loads them.
template <class Table>
bool LoadNumbered(Table& table, const NumberedRows& records) {
  const GeTableRow* row = FindTableRowById(Table::kTableId);
  if (!row) return false;
  PutNumbered(*row, records);
  return table.Load(row->file);
}

// Loads the rows as a table image in memory, kept in image for as long as the table is used.
template <class Table>
bool LoadNumberedFromBuffer(Table& table, const NumberedRows& records, std::vector<uint8_t>& image) {
  const GeTableRow* row = FindTableRowById(Table::kTableId);
  if (!row) return false;
  image = NumberedWriter(*row, records).Build(false);
  return table.LoadFromBuffer(image.data(), int32_t(image.size()));
}

// Loads the rows from the table folder (fromFile) or as an image in memory kept in image.
template <class Table>
bool LoadNumberedAs(bool fromFile, Table& table, const NumberedRows& records, std::vector<uint8_t>& image) {
  return fromFile ? LoadNumbered(table, records) : LoadNumberedFromBuffer(table, records, image);
}

// A data store set as the main one for the scope; tables added to it are its own.
class StoreScope {
public:
  StoreScope() { SetDataStorage(&m_store); }
  ~StoreScope() { SetDataStorage(nullptr); }
  // Loads the rows into a new table filed under its id.
  template <class Table>
  Table* Add(const NumberedRows& records) {
    auto* table = new Table();
    EXPECT_TRUE(LoadNumbered(*table, records)) << Table::kTableId;
    m_store.Add(0, uint64_t(Table::kTableId), table);
    return table;
  }
  GeDataStorage& Store() { return m_store; }

private:
  GeDataStorage m_store;
};

}  // namespace tabletest
