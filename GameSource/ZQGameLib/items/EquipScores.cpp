// Values items derive once from the tables: sale prices, the equipment display text, the three
// equipment scores and the repair price.
#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"

using namespace item_tables;

namespace {
// Clamps before narrowing, so a 64-bit product too large for int32_t ends at the limit instead of
// wrapping to a wrong sign.
int32_t ToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Ids of zero or below count as empty holes, so {501, 0, 502, 0} gives 2.
int32_t CountNonZero(const std::vector<int32_t>& ids) {
  return int32_t(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id > 0; }));
}
}  // namespace

// The price is zeroed first, so a missing table, template or row leaves 0 and not the price of an
// earlier state. The row depends on the number of gems set, so the result goes stale when gems
// change.
void AxLocalEquip::UpdateSalePrice() {
  SetSalePrice(0, 0);
  const AxEquipSalePriceTable* table = FindStoredTable<AxEquipSalePriceTable>();
  if (!table || !m_template) return;
  int32_t type = m_template->equipType;
  // Types 10, 13 and 19 have their prices looked up under the type just below: 9, 12 and 18.
  if (type == 10 || type == 13 || type == 19) --type;
  const tagRES_EQUIP_PRICE* row =
      table->Find(m_template->attributeLevel, m_template->profession, CountNonZero(m_gemIds), type);
  // The second value is a product in ten-thousandths, multiplied in 64 bits: factors 500 and 2000
  // give 100.
  if (row) SetSalePrice(row->price, ToInt32(int64_t(row->factor1) * row->factor2 / 10000));
}

void AxLocalGoods::UpdateSalePrice() {
  SetSalePrice(0, 0);
  const AxGoodsSalePriceTable* table = FindStoredTable<AxGoodsSalePriceTable>();
  const auto* row = table ? table->FindRow(GetTableId()) : nullptr;
  if (!row) return;
  // The rate is in ten-thousandths: a price of 250 at rate 8000 gives 200.
  SetSalePrice(RecordI32(row, kGoodsPriceMoneyAt),
               ToInt32(int64_t(RecordI32(row, kGoodsPriceAt)) * RecordI32(row, kGoodsPriceRateAt) / 10000));
}

// The enhance level goes behind the name and the set name in front, without a space: "[Wolf]Sword
// +7". A set id without a table row adds no prefix.
void AxLocalEquip::BuildDisplayName() {
  std::string text = GetPrimalName();
  if (const int32_t enhance = GetEnhanceLevel(); enhance != 0) text += GeFormat(" +%d", enhance);
  if (const int32_t set = GetSuitId(); set != 0) {
    const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
    if (const tagequipment_set* row = sets ? sets->FindRecord(set) : nullptr)
      text = GeFormat("[%s]", row->name.Get()) + text;
  }
  m_displayName = text;
}

// With a mapping row the result is the mapped level minus one, not below 0. Without a row the
// attribute level comes back unreduced, which is where this differs from
// GetEffectiveAttributeLevel: level 40 gives 40 here and 39 there.
int32_t AxLocalEquip::GetScoreLevel() const {
  const int32_t attributeLevel = GetAttributeLevel();
  const AxResEquipmentLevelMapping* table = FindStoredTable<AxResEquipmentLevelMapping>();
  const auto* row = table && m_template ? table->Find(m_template->profession, m_template->part, attributeLevel)
                                        : nullptr;
  if (!row) return attributeLevel;
  const int32_t enhance = GetEnhanceLevel();
  // Fields 3 to 17 hold the levels for enhance 1 to 15, so enhance 7 reads field 9. Any other
  // enhance level keeps the plain attribute level.
  const int32_t value = enhance >= 1 && enhance <= 15 ? row->field[3 + enhance - 1] : attributeLevel;
  return std::max(value - 1, 0);
}

int32_t AxLocalEquip::GetEffectiveAttributeLevel() const {
  int32_t level = GetAttributeLevel();
  const AxResEquipmentLevelMapping* table = FindStoredTable<AxResEquipmentLevelMapping>();
  const auto* row = table && m_template ? table->Find(m_template->profession, m_template->part, level) : nullptr;
  const int32_t enhance = GetEnhanceLevel();
  if (row && enhance >= 1 && enhance <= 15) level = row->field[3 + enhance - 1];
  return std::max(level - 1, 0);
}

// Picks one of two formulas for both scores, as the script decides from the attribute count and
// level. The enhanced score uses the mapped level and the gems; the base score uses neither.
void AxLocalEquip::UpdateScores() {
  bool dynamic = false;
  GeLuaCall("IsDynamicGSEquip").Invoke(GeLuaReadBool, &dynamic, GetAttributeNum(), GetAttributeLevel());
  auto score = [&](int32_t level, bool withoutGems) {
    return dynamic ? CalcDynamicScore(level, withoutGems) : CalcStaticScore(level, withoutGems);
  };
  m_enhancedScore = score(GetScoreLevel(), false);
  m_baseScore = score(GetAttributeLevel() - 1, true);
  m_godScore = 0;
  const AxGodAttrTable* gods = FindStoredTable<AxGodAttrTable>();
  if (const tagRES_ENHANCE_GOD_ATTR* row = gods && m_godId ? gods->FindRecord(m_godId) : nullptr)
    m_godScore = float(row->field[kGodScore]);
  // The god score is kept apart and also added to the enhanced score; the base score stays without
  // it.
  m_enhancedScore += m_godScore;
}

float AxLocalEquip::CalcStaticScore(int32_t level, bool withoutGems) const {
  const int32_t career = GetCareer();
  // The career is used below as an offset into the gem's score fields, so one outside 0..4 must
  // stop here.
  if (career < 0 || career > 4 || !m_template) return 0;
  const EquipBaseGSTable* table = FindStoredTable<EquipBaseGSTable>();
  float score = table ? table->GetScore(career, m_template->part, m_template->quality, level) : 0.0f;
  if (withoutGems) return score;
  for (int32_t gem : m_gemIds) {
    if (gem <= 0) continue;
    // Gem scores are stored in ten-thousandths: a field of 25000 adds 2.5.
    if (const AxEnchaseEntry* entry = FindEnchase(gem); entry && entry->row)
      score += float(entry->row->field[kEnchaseScores + career]) * 0.0001f;
  }
  return score;
}

// Builds the attribute totals first and then has the factor table turn them into one score, where
// CalcStaticScore reads finished scores.
float AxLocalEquip::CalcDynamicScore(int32_t level, bool withoutGems) const {
  const int32_t career = GetCareer();
  if (career < 0 || career > 4 || !m_template) return 0;
  AxEquipAttributes a{};
  // The base score passes the attribute level minus one, and level + 1 restores it. Level 39,
  // growth 5000 and base 20000 give (40 * 5000 + 20000) / 10000 = 22.
  auto grow = [level](int32_t growth, int32_t base) {
    return int32_t((int64_t(level + 1) * growth + base) / 10000);
  };
  if (const AxDataEquipmentBaseAttr* bases = FindStoredTable<AxDataEquipmentBaseAttr>()) {
    // Attribute index that each base row 1..6 adds to; the order must match the row keys.
    static constexpr int kTargets[6] = {4, 5, 6, 7, 22, 23};
    for (int32_t k = 1; k <= 6; ++k)
      if (const auto* row = bases->Find(career, m_template->part, k))
        a[kTargets[k - 1]] += grow(row->field[4], row->field[3]);
  }
  if (const AxDataEquipParam* params = FindStoredTable<AxDataEquipParam>()) {
    for (int32_t id : m_attributeIds) {
      const auto* row = params->FindRow(id);
      const int32_t type = RecordI32(row, kParamTypeAt);
      if (row && type >= 2 && type <= 36)
        a[type] += grow(RecordI32(row, kParamGrowthAt), RecordI32(row, kParamBaseAt));
    }
  }
  if (!withoutGems) {
    for (int32_t gem : m_gemIds) {
      const AxEnchaseEntry* entry = gem > 0 ? FindEnchase(gem) : nullptr;
      if (!entry || !entry->row) continue;
      for (int bonus : {kEnchaseBonus1, kEnchaseBonus2}) {
        const int32_t* f = entry->row->field + bonus;
        // A bonus is three fields: an enable flag, the attribute index and a flat amount that does
        // not grow with the level. The index comes from the table, so it is checked before it
        // addresses the array.
        if (f[0] == 1 && f[1] >= 0 && f[1] < AxEquipAttributeCount) a[f[1]] += f[2];
      }
    }
  }
  // The transfer works on the totals, so it has to follow every addition above and precede the
  // gear score.
  if (const AxAttribTransferTable* transfer = FindStoredTable<AxAttribTransferTable>())
    transfer->ApplyTransfer(career, a);
  const AxGsFactorsTable* factors = FindStoredTable<AxGsFactorsTable>();
  return factors ? factors->ComputeGearScore(career, a) : 0.0f;
}

// Price = floor(factors * missing share * part factor). With base 2000, part 15000, durability 75
// of 100 and a career factor of 5000: 1.5 * 0.25 * 3000 = 1125.
int32_t GeEquipData::CalcRepairPrice() const {
  const tagEQUIP_REPAIR_PRICE_RES* r = m_repair;
  const int32_t maximum = m_template ? m_template->maxDurability : 0;
  const int32_t durability = GetEndure();
  // Without a template the maximum is 0, so this test also guards the use of m_template below.
  if (!r || maximum <= 0 || durability >= maximum) return 0;
  const int32_t part = m_template->part;
  const double partFactor =
      (part >= 1 && part <= 19 ? double(RecordU16(r, kRepairPartsAt + 2 * uint32_t(part - 1))) : 1.0) *
      double(r->field[kRepairBase]) / 10000.0;
  const double missing = double(int64_t(maximum) - durability) / double(maximum);
  // The career, gem, enhance and set shares are added to 1, not multiplied with each other.
  double factors = 1.0;
  const GeBaseInfoData* player = MainPlayerBase();
  const int32_t career = player ? int32_t(player->GetCareer()) : -1;
  if (career >= 0 && career <= 4) factors += r->field[kRepairCareers + career] / 10000.0;
  if (const int32_t gems = CountNonZero(m_gemIds); gems >= 1 && gems <= 4)
    factors += r->field[kRepairGems + gems - 1] / 10000.0;
  if (const int32_t enhance = GetEnhanceLevel(); enhance >= 1 && enhance <= 15)
    factors += r->field[kRepairEnhance + enhance - 1] / 10000.0;
  int32_t setPieces = 0;
  const uint64_t id = GetMainPlayerId();
  // The set id is tested here because pieces without a set share id 0 and would otherwise count as
  // one set.
  if (const auto* bag = dynamic_cast<const GeBagInfoData*>(id ? FindContainerData(id) : nullptr); bag && GetSuitId()) {
    for (int32_t slot = 0; slot < GeBagInfoData::kWornCount; ++slot) {
      const auto* worn = ZQItemCast<GeEquipData>(bag->GetItemAt(slot));
      if (worn && worn->GetSuitId() == GetSuitId()) ++setPieces;
    }
  }
  // The row has factors for one to six pieces only; more worn pieces use the sixth.
  setPieces = std::min(setPieces, 6);
  if (setPieces > 0) factors += r->field[kRepairSets + setPieces - 1] / 10000.0;
  const double price = std::floor(factors * missing * partFactor);
  // Limited before the cast, since converting a double beyond the int32_t range is undefined.
  const int32_t whole = price <= 0 ? 0 : price >= double(INT32_MAX) ? INT32_MAX : int32_t(price);
  // A damaged piece costs at least 1; 0 is returned only by the early exit above.
  return whole == 0 ? 1 : whole;
}

// Both score formulas read the template, so they are computed again here. Sale price and display
// text are not rebuilt by this call.
void AxLocalEquip::SetTemplateRecord(const tagiteminfo_test* record) {
  m_template = record;
  UpdateScores();
}
