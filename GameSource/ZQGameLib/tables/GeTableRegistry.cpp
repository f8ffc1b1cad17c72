#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

// Stands in the order for the family in/out cooldown table, which has no id of its own.
constexpr int32_t kFamilyInout = 0;

// Registration order by table id. The enhancement limits 86-88 come before the enhancement
// tables that read them, 156 before 155, 19 before 169, the AI tables 172-175 before 171.
constexpr int32_t kOrder[] = {
    1,   24,  25,  27,  2,   4,   5,   11,  10,  12,  15,  16,  17,  18,  19,  20,  21,  22,  26,  28,
    13,  29,  30,  31,  32,  35,  33,  34,  36,  43,  44,  45,  46,  47,  48,  86,  87,  88,  73,  74,
    75,  76,  77,  78,  79,  81,  82,  83,  84,  85,  91,  92,  93,  90,  94,  95,  96,  97,  98,  99,
    100, 101, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 49,  51,  52,  53,  54,  55,  56,
    66,  67,  57,  58,  59,  60,  197, 198, 61,  114, 115, 116, 134, 133, 132, 131, 135, 136, 137, 117,
    118, 119, 120, 121, 122, 123, 68,  70,  69,  71,  128, 127, 126, 124, 125, 129, 130, 252, 156, 155,
    157, 158, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 219,
    220, 221, 222, 223, 224, 225, 226, 162, 163, 164, 165, 166, 169, 170, 176, 172, 173, 174, 175, 171,
    192, 195, 194, 193, 178, 183, 184, 185, 186, 23,  191, 179, 180, 181, 182, 187, 188, 189, 190, 201,
    196, 199, 200, 202, 203, 72,  kFamilyInout, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214,
    215, 216, 217, 218, 228, 229, 230, 227, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242,
    250, 243, 244, 245, 246, 247, 248, 249, 251, 253};
static_assert(std::size(kOrder) == 228);

const std::array<const GeTableRow*, 256>& RowsById() {
  static const std::array<const GeTableRow*, 256> rows = [] {
    std::array<const GeTableRow*, 256> byId{};
    for (const GeTableRow& row : GeTableCatalogue())
      if (row.id > 0 && row.id < 256) byId[size_t(row.id)] = &row;
    return byId;
  }();
  return rows;
}

}  // namespace

const GeTableRow* FindTableRowById(int32_t id) { return id > 0 && id < 256 ? RowsById()[size_t(id)] : nullptr; }

std::span<const GeTableRow* const> GeTableRegistrations() {
  static const std::vector<const GeTableRow*> rows = [] {
    std::vector<const GeTableRow*> list;
    for (int32_t id : kOrder) {
      const GeTableRow* row = id == kFamilyInout ? FindTableRow("AxFamilyInoutTable") : FindTableRowById(id);
      if (!row) {  // the order and the catalogue are written together; a gap is a build fault
        std::fprintf(stderr, "table registry: no catalogue row for id %d\n", id);
        std::abort();
      }
      list.push_back(row);
    }
    return list;
  }();
  return rows;
}

void GeDataStorage::RegisterTable(const GeTableRow& row) {
  static const GeTableRow* const familyInout = FindTableRow("AxFamilyInoutTable");
  const bool inout = &row == familyInout;
  if (row.id <= 0 && !inout) return;  // a table filed under no id is its owner's to load
  GeDataTableBase* table = row.create();
  table->Load(row.file);
  if (inout)
    SetFamilyInoutTable(static_cast<AxFamilyInoutTable*>(table));
  else
    Add(0, uint64_t(row.id), table);
}

void GeDataStorage::LoadAllTables() {
  for (const GeTableRow* row : GeTableRegistrations()) RegisterTable(*row);
}

void GeDataStorage::Init() {
  LoadAllTables();
  AxPinyinTable::Instance().Load();
}
