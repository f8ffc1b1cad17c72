// Live-skill test data: a 312-byte ACTOR_CRAFT_SKILL record of given entries, and table 192 rows
// of skill ids with their root types.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace tabletest {

inline void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// skill_num is the number of entries unless count says otherwise.
inline std::vector<uint8_t> LiveSkillRecord(std::initializer_list<AxLiveSpellData::Entry> entries,
                                            int64_t count = -1) {
  std::vector<uint8_t> b(AxLiveSpellData::kRecordSize, 0);
  PutLe32(b, AxLiveSpellData::kSkillNumAt, uint32_t(count < 0 ? int64_t(entries.size()) : count));
  size_t at = AxLiveSpellData::kSkillArrAt;
  for (const auto& e : entries) {
    if (at + AxLiveSpellData::kSkillSize > b.size()) break;
    b[at] = uint8_t(e.type);
    PutLe32(b, at + 1, uint32_t(e.level));
    PutLe32(b, at + 5, uint32_t(e.exp));
    at += AxLiveSpellData::kSkillSize;
  }
  return b;
}

// Rows of table 192: (skill id, root type), with a name and an icon of the id.
inline const CraftSkillTable& LoadCraftSkills(StoredTables& tables,
                                              std::initializer_list<std::pair<int32_t, int32_t>> skills) {
  auto w = StoredTables::Writer<CraftSkillTable>();
  for (auto [id, root] : skills) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 4, "skill");
    w.PutI32(r, 8, root);
    w.PutText(r, 12, "icon");
    w.PutI32(r, 28, id);
  }
  return tables.Load<CraftSkillTable>(w);
}

}  // namespace tabletest
