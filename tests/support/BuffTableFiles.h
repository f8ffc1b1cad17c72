// The buff table's files (res_buff.rbin and its seven kinds) written for a test: every kind empty
// but the over-time and relation buffs given, then the table loaded from them into the store.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

namespace bufftest {

struct EotFile {
  int32_t id;
  const char* name;
  int32_t level, intervalMs, targets, minDamage, maxDamage;
};
struct RelationFile {
  int32_t id;
  const char* name;
  const char* desc;
  int32_t level;
};

inline void PutBuffFiles(const std::vector<EotFile>& eots, const std::vector<RelationFile>& relations) {
  const char* const kinds[] = {"AxDataBuffTable",   "RES_DECORATE_TABLE",      "RES_EOT_TABLE",
                               "RES_TRIGGER_TABLE", "RES_BUFF_RELATION_TABLE", "RES_STATUS_BUFF_TABLE",
                               "AxPotionBuffTable", "RES_BUFF_MISC_TABLE"};
  for (const char* kind : kinds) {
    const GeTableRow& row = *FindTableRow(kind);
    rbin::RbinTableWriter w(row);
    if (std::string(kind) == "RES_EOT_TABLE") {
      for (const EotFile& e : eots) {
        const size_t r = w.AddRecord();
        w.PutI32(r, 0, e.id);
        w.PutText(r, 12, e.name);
        w.PutI32(r, 96, e.level);
        w.PutI32(r, 100, e.intervalMs);
        w.PutI32(r, 104, e.targets);
        w.PutI32(r, 108, e.minDamage);
        w.PutI32(r, 112, e.maxDamage);
      }
    } else if (std::string(kind) == "RES_BUFF_RELATION_TABLE") {
      for (const RelationFile& b : relations) {
        const size_t r = w.AddRecord();
        w.PutI32(r, 0, b.id);
        w.PutText(r, 12, b.name);
        w.PutText(r, 16, b.desc);
        w.PutI32(r, 76, b.level);
      }
    }
    tabletest::PutTable(row.file, w.Build(false));
  }
}

// The table of those files, filed as table 16 of the store; false when it did not load.
inline bool LoadBuffTable(GeDataStorage& store) {
  auto* buffs = new AxDataBuffTable();
  const bool loaded = buffs->Load("res_buff.rbin");
  store.Add(0, uint64_t(AxDataBuffTable::kTableId), buffs);
  return loaded;
}

}  // namespace bufftest
