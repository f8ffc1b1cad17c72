/*
 * Sums an equip item's base rows, appended attributes and gems into one vector of attribute slots,
 * and reports the differences between two items to Lua. ComputeEquipAttributes runs the three
 * steps in a fixed order on the same vector, because gems can add a share of what is already
 * there. Two levels run through the steps: levelA comes from the score level and levelB is the
 * attribute level minus one.
 */
#include "GameSource/ZQGameLib/items/EquipAttributes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"

using namespace item_tables;

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Drops an index outside the vector, so callers may pass the -1 of an unmapped kind. The sum is
// formed in 64 bits and clamped after every addition.
void AddAt(EquipAttrVector& values, int32_t index, int64_t delta) {
  if (index < 0 || index >= kEquipAttrCount) return;
  values[size_t(index)] = Clamp32(int64_t(values[size_t(index)]) + delta);
}

// A row's value at level n: (base + growth x (n + 1)) / 10000.
int64_t RowValue(int32_t base, int32_t growth, int32_t level) {
  // With base 50000, growth 20000 and level 4 this is (50000 + 100000) / 10000 = 15. Widening to
  // 64 bits first keeps the product from overflowing.
  return (int64_t(base) + int64_t(growth) * (int64_t(level) + 1)) / 10000;
}

// Truncates toward zero and clamps before the cast, since converting an out-of-range double to an
// integer is undefined. A non-finite product counts as 0.
int64_t Scaled(double ratio, int64_t value) {
  const double v = std::trunc(ratio * double(value));
  return std::isfinite(v) ? int64_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX))) : 0;
}

// Base rows: the pairs (1, 2) and (3, 4), whose second row's growth decides for both, and the
// single rows 5 and 6.
void AddBaseAttributes(const AxLocalEquip& equip, int32_t levelA, int32_t levelB, EquipAttrVector& values) {
  const AxDataEquipmentBaseAttr* bases = FindStoredTable<AxDataEquipmentBaseAttr>();
  if (!bases || !equip.GetTemplate() || levelB < 0) return;
  const int32_t career = equip.GetCareer(), part = equip.GetTemplate()->part;
  const double ratio = GetEquipBaseAttrRatio(equip.GetQuality());
  const auto at = [](const tagResEquipmentBaseAttr& row, int32_t level) {
    return RowValue(row.field[3], row.field[4], level);
  };
  // Kind -> index: 1 13, 2 12, 3 15, 4 14, 5 10, 6 11.
  static constexpr int32_t kIndexOfKind[7] = {-1, 13, 12, 15, 14, 10, 11};
  // These row kinds are numbered differently from those of EquipAttrIndexOfKind: slot 13 is kind 1
  // here but kind 4 there.
  for (const int32_t first : {1, 3}) {
    const tagResEquipmentBaseAttr* f = bases->Find(career, part, first);
    const tagResEquipmentBaseAttr* s = bases->Find(career, part, first + 1);
    // A pair needs both rows, and is skipped only if both are zero at levelA; one zero row does
    // not drop the other.
    if (!f || !s || (at(*f, levelA) == 0 && at(*s, levelA) == 0)) continue;
    int64_t valueF = Scaled(ratio, at(*f, levelB)), valueS = Scaled(ratio, at(*s, levelB));
    if (at(*s, levelA) - at(*s, levelB) > 0) {
      // The value at levelB and the gain up to levelA are scaled and truncated separately. With
      // ratio 1.5, a value of 3 and a gain of 3 give 4 + 4 = 8, whereas scaling the sum would give
      // 9.
      valueS += Scaled(ratio, at(*s, levelA) - at(*s, levelB));
      valueF += Scaled(ratio, at(*f, levelA) - at(*f, levelB));
    }
    AddAt(values, kIndexOfKind[first], valueF);
    AddAt(values, kIndexOfKind[first + 1], valueS);
  }
  for (const int32_t kind : {5, 6}) {
    const tagResEquipmentBaseAttr* r = bases->Find(career, part, kind);
    if (!r || at(*r, levelA) == 0) continue;
    int64_t value = Scaled(ratio, at(*r, levelB));
    if (at(*r, levelA) - at(*r, levelB) > 0) value += Scaled(ratio, at(*r, levelA) - at(*r, levelB));
    AddAt(values, kIndexOfKind[kind], value);
  }
}

void AddAppendedAttributes(const AxLocalEquip& equip, int32_t levelA, int32_t levelB, EquipAttrVector& values) {
  const AxDataEquipParam* params = FindStoredTable<AxDataEquipParam>();
  if (!params || levelA < 0 || levelB < 0) return;
  for (const int32_t id : equip.GetAttributeIds()) {
    const auto* row = params->FindRow(id);
    if (!row) continue;
    const int32_t kind = RecordI32(row, kParamTypeAt);
    if (kind < 2 || kind > 36) continue;
    const int32_t base = RecordI32(row, kParamBaseAt), growth = RecordI32(row, kParamGrowthAt);
    const int64_t g = RowValue(base, growth, levelA);
    if (g < 0) continue;
    // Only the gain between the levels is added, not the full value: with base 0, growth 10000,
    // levelA 5 and levelB 2 it is 6 - 3 = 3.
    const int64_t d = g - RowValue(base, growth, levelB);
    if (d <= 0) continue;
    // Kinds 8 and 9 each feed two slots, so they are handled before the lookup, which returns -1
    // for them.
    if (kind == 8) {
      AddAt(values, 13, d), AddAt(values, 12, d);
    } else if (kind == 9) {
      AddAt(values, 15, d), AddAt(values, 14, d);
    } else {
      AddAt(values, EquipAttrIndexOfKind(kind), d);
    }
  }
}

// Gems of the valid holes: modifiers {kind, mode, value}; mode 1 adds the value, mode 2 raises the
// value gathered at the index so far by value / 10000 of it.
void AddGems(const AxLocalEquip& equip, EquipAttrVector& values) {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  const std::vector<int32_t>& gems = equip.GetGemIds();
  // A negative hole count becomes 0 here; cast to size_t unchanged, it would turn into a huge
  // limit.
  const size_t holes = size_t(std::max(equip.GetValidHole(), 0));
  for (size_t i = 0; i < holes && i < gems.size(); ++i) {
    const int32_t gem = gems[i];
    const AxEnchaseEntry* entry = gem > 0 ? FindEnchase(gem) : nullptr;
    if (!entry || !entry->row || !goods || !goods->FindRow(gem)) continue;
    for (const int first : {kEnchaseBonus1, kEnchaseBonus2}) {
      const int32_t* f = entry->row->field + first;
      const int32_t index = EquipAttrIndexOfKind(f[0]);
      if (index < 0) continue;
      if (f[1] == 1) AddAt(values, index, f[2]);
      else if (f[1] == 2) AddAt(values, index, int64_t(values[size_t(index)]) * f[2] / 10000);
    }
  }
}

}  // namespace

int32_t EquipAttrIndexOfKind(int32_t kind) {
  // Kinds 0, 1, 7, 8, 9, 10 and 30 have no single slot and give -1, as does a kind outside the
  // table.
  static constexpr int32_t kIndex[37] = {
      -1, -1, 0,  1,  13, 12, 15, -1, -1, -1,  // 0..9
      -1, 2,  3,  4,  5,  6,  22, 24, 23, 19,  // 10..19
      18, 9,  10, 11, 7,  8,  16, 17, 20, 21,  // 20..29
      -1, 36, 37, 38, 39, 40, 41,              // 30..36
  };
  return kind >= 0 && kind <= 36 ? kIndex[kind] : -1;
}

// Adds to whatever the vector already holds, so pass a zeroed one to get the item's own totals.
// Returns false and leaves it untouched when the cast yields no equip.
bool ComputeEquipAttributes(const ZQItem* item, EquipAttrVector& values) {
  const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(item);
  if (!equip) return false;
  const int32_t levelA = equip->GetScoreLevel(), levelB = equip->GetAttributeLevel() - 1;
  AddBaseAttributes(*equip, levelA, levelB, values);
  AddAppendedAttributes(*equip, levelA, levelB, values);
  AddGems(*equip, values);
  const double score = std::trunc(double(equip->GetEnhancedScore()) + 0.5);
  // The gear score is assigned rather than added, replacing anything in that slot. It is rounded
  // by adding 0.5 and truncating, so 12.5 becomes 13.
  values[kEquipAttrGearScore] = std::isfinite(score) ? Clamp32(int64_t(std::clamp(score, -2147483648.0, 2147483647.0))) : 0;
  return true;
}

void FireAttrChangeHint(const ZQItem* before, const ZQItem* after) {
  EquipAttrVector was{}, now{};
  // Both vectors start at zero as the computation requires, and no event fires unless both items
  // are equips.
  if (!ComputeEquipAttributes(before, was) || !ComputeEquipAttributes(after, now)) return;
  for (int32_t i = 0; i < kEquipAttrCount; ++i) {
    if (was[size_t(i)] == now[size_t(i)]) continue;
    const int32_t delta = Clamp32(int64_t(now[size_t(i)]) - int64_t(was[size_t(i)]));
    // Fires one event per changed slot with its index and signed change: 120 falling to 100 sends
    // -20.
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AttrChangeHint", 5, i, delta);
  }
}

bool IsItemVocationValid(int32_t career, int32_t vocation) { return IsEquipVocationValid(career, vocation); }

std::string GetEquipVocationName(int32_t vocation) {
  static constexpr const char* kNames[5] = {"[战士]", "[刺客]", "[幻弓]", "[法师]", "[药师]"};
  // The range check guards the array access; other vocations give an empty string.
  return vocation >= 0 && vocation < 5 ? kNames[vocation] : "";
}
