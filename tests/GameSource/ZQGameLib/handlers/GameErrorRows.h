// Table 114 (game texts) rows for the handler tests.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace handlertest {

// Turns a plain list of rows into a loaded table of game texts, so a test can state its texts as
// literals. Each row becomes one record whose six fields are written four bytes apart, from offset
// 0 to 20.
struct GameErrorRow {
  int32_t code;
  int32_t category;
  const char* key;
  int32_t channel1;
  int32_t channel2;
  const char* text;
};

// Records keep the order of rows, which decides a lookup when two rows share a code.
inline void LoadGameErrors(tabletest::StoredTables& tables, const std::vector<GameErrorRow>& rows) {
  auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
  for (const GameErrorRow& row : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row.code);
    w.PutI32(r, 4, row.category);
    w.PutText(r, 8, row.key);
    w.PutI32(r, 12, row.channel1);
    w.PutI32(r, 16, row.channel2);
    w.PutText(r, 20, row.text);
  }
  tables.Load<AxGameErrorTable>(w);
}

}  // namespace handlertest
