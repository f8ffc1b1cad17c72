// Rows of the appended-attribute table (25) written for a test at the fields the items read.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace itemtest {

// Appended-attribute rows of table 25, {type, base, id, growth} each, loaded into the tables.
inline void LoadEquipParams(tabletest::StoredTables& tables, const std::vector<std::array<int32_t, 4>>& rows) {
  auto w = tabletest::StoredTables::Writer<AxDataEquipParam>();
  for (const auto& [type, base, id, growth] : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, item_tables::kParamTypeAt, type);
    w.PutI32(r, item_tables::kParamBaseAt, base);
    w.PutI32(r, 8, id);
    w.PutI32(r, item_tables::kParamGrowthAt, growth);
  }
  tables.Load<AxDataEquipParam>(w);
}

}  // namespace itemtest
