/*
 * Builds goods items from a server record or a bare table id and answers their queries out of the
 * shared game tables. The derived constructors first take the record or set the table id, then
 * call LoadGoods, which resolves the goods entry by that id; the field getters read through this
 * entry. Use checks combine the entry's use record with the main player's level, career, prestige
 * and buffs, and soul-gem goods add tests on worn equipment. The free functions at the end turn a
 * latent's table row into a profile and can mark its conditions against one item's values.
 */
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"

#include <algorithm>
#include <cstdio>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

using namespace item_tables;

namespace {
// Seconds since 1970 of a Beijing-time date and hour; 0 when the values are no such date.
uint32_t BeijingDateToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour) {
  // February is given 29 days here, so this bound alone lets 29 February through in any year; the
  // leap test below turns it away in common years.
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays, so this order must stay. The year limit of 2105
  // keeps the result within 32 unsigned bits.
  if (year < 1970 || year > 2105 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hour < 0 ||
      hour > 23)
    return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return 0;
  // Days from the civil date (proleptic Gregorian).
  const int32_t y = year - (month <= 2 ? 1 : 0);
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end. Plain division is enough because y is at least 1969.
  const int32_t era = y / 400;
  const int32_t yoe = y - era * 400;
  // The day within the March-based year: 1 March gives (0 + 2) / 5 + 0 = 0, and 1 January gives
  // (153 * 10 + 2) / 5 + 0 = 306.
  const int32_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves day 0 to 1 January 1970. For that date y is 1969, era 4, yoe 369 and doe
  // 135080, and 584388 + 135080 - 719468 = 0.
  const int64_t days = int64_t(era) * 146097 + doe - 719468;
  // Beijing is eight hours ahead of UTC, so the hours are taken off. The sum is 64-bit because it
  // can be negative or pass the signed 32-bit range.
  const int64_t seconds = days * 86400 + int64_t(hour) * 3600 - 8 * 3600;
  // The first hours of 1 January 1970, up to 08:00 in Beijing, come out as zero or less and so
  // give the same 0 as an invalid date.
  return seconds <= 0 || seconds > int64_t(UINT32_MAX) ? 0 : uint32_t(seconds);
}

// Null when there is no main player id, or when the container found is not a bag; callers must
// test it.
const GeBagInfoData* MainPlayerBag() {
  const uint64_t id = GetMainPlayerId();
  return dynamic_cast<const GeBagInfoData*>(id ? FindContainerData(id) : nullptr);
}
}  // namespace

// ---- AxLocalGoods

AxLocalGoods::AxLocalGoods(int32_t kind) : ZQItem(kind) {}

// The table id must be set before this runs, since the goods entry is looked up by it. A table id
// of 0 leaves m_cooldownTableId as it was instead of clearing it.
void AxLocalGoods::LoadGoods() {
  m_goods = FindGoodsEntry(GetTableId());
  UpdateSalePrice();
  m_cooldownGroup = GoodsBasicI32(m_goods, kGoodsCooldownGroupAt);
  if (GetTableId() != 0) m_cooldownTableId = GetTableId();
}

int32_t AxLocalGoods::BasicField(uint32_t at) const { return GoodsBasicI32(m_goods, at); }
int32_t AxLocalGoods::UseField(uint32_t at) const { return GoodsUseI32(m_goods, at); }
// The text is read through the table and not from the entry alone, so both must be present;
// otherwise the result is empty.
std::string AxLocalGoods::BasicText(uint32_t at) const {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  return m_goods && table ? std::string(table->GetBasicText(*m_goods, at)) : std::string();
}

std::string AxLocalGoods::GetPrimalName() const { return BasicText(kGoodsNameAt); }
std::string AxLocalGoods::GetBgDesc() const { return BasicText(kGoodsDescriptionAt); }
std::string AxLocalGoods::GetIcon() const {
  // icon starts empty, so a script that supplies no text leads to the template icon. The handle is
  // passed, not the table id, so the script can answer for this one item.
  std::string icon;
  GeLuaCall("GetGoodsDynamicIcon").Invoke(GeLuaReadText, &icon, GetHandle());
  return icon.empty() ? BasicText(kGoodsIconAt) : icon;
}
std::string AxLocalGoods::GetTemplateText1() const { return BasicText(kGoodsText1At); }
std::string AxLocalGoods::GetTemplateText2() const { return BasicText(kGoodsText2At); }
std::string AxLocalGoods::GetTemplateValue() const { return BasicText(kGoodsValueTextAt); }
std::string AxLocalGoods::GetTemplateText3() const { return BasicText(kGoodsText3At); }
int32_t AxLocalGoods::GetUseLevel() const { return BasicField(kGoodsUseLevelAt); }
// The three template flags are consecutive 32-bit fields, at offsets 0, 4 and 8 from
// kGoodsFlagsAt.
bool AxLocalGoods::HasTemplateFlagA() const { return BasicField(kGoodsFlagsAt) > 0; }
bool AxLocalGoods::HasTemplateFlagB() const { return BasicField(kGoodsFlagsAt + 4) > 0; }
bool AxLocalGoods::HasTemplateFlagC() const { return BasicField(kGoodsFlagsAt + 8) > 0; }
int32_t AxLocalGoods::GetMaxAddNum() const { return BasicField(kGoodsMaxAddAt); }
int32_t AxLocalGoods::GetQuality() const { return BasicField(kGoodsQualityAt); }
// Mode 2 counts here as well as in IsPickBind, and an item that is already bound answers true
// whatever its mode. The two tests below look at the mode alone.
bool AxLocalGoods::IsBuyBind() const {
  const int32_t mode = BasicField(kGoodsBindModeAt);
  return mode == 4 || mode == 2 || IsBound();
}
bool AxLocalGoods::IsUseBind() const { return BasicField(kGoodsBindModeAt) == 3; }
bool AxLocalGoods::IsPickBind() const { return BasicField(kGoodsBindModeAt) == 2; }
int32_t AxLocalGoods::GetTimeLimit() const { return BasicField(kGoodsTimeLimitAt); }
int32_t AxLocalGoods::GetGoodsType() const { return BasicField(kGoodsTypeAt); }
int32_t AxLocalGoods::GetBagKind() const { return BasicField(kGoodsBagKindAt); }
int32_t AxLocalGoods::GetUseType() const { return BasicField(kGoodsUseTypeAt); }
int32_t AxLocalGoods::GetUseValue() const { return BasicField(kGoodsUseValueAt); }

// The same entries also hold types 5 and 6, which CheckUseEffect and PassesGoodsUseTest read.
// Those are reported as 0 here, so their values are never taken for positions.
int32_t AxLocalGoods::GetPositionState(int32_t index) const {
  if (index < 0 || index > 1 || !m_goods || !m_goods->condition) return 0;
  const int32_t state = UseField(kGoodsUseConditionsAt + kGoodsUseConditionSize * uint32_t(index));
  return state == 1 || state == 2 || state == 3 ? state : 0;
}

// On false, first and second are left untouched, so the caller must check the result before
// reading them.
bool AxLocalGoods::GetPositionValues(int32_t index, int32_t& first, int32_t& second) const {
  if (GetPositionState(index) == 0) return false;
  const uint32_t at = kGoodsUseConditionsAt + kGoodsUseConditionSize * uint32_t(index);
  first = UseField(at + 4);
  second = UseField(at + 8);
  return true;
}

// True means that the use record exists, not that the pair is filled in: both values may be 0.
// Pairs are 8 bytes apart.
bool AxLocalGoods::GetConfirmPair(int32_t index, int32_t& first, int32_t& second) const {
  if (index < 0 || index > 1 || !m_goods || !m_goods->condition) return false;
  first = UseField(kGoodsUseConfirmAt + 8 * uint32_t(index));
  second = UseField(kGoodsUseConfirmAt + 8 * uint32_t(index) + 4);
  return true;
}

bool AxLocalGoods::IsSkillGem() const {
  const AxEnchaseEntry* entry = m_goods ? FindEnchase(GetTableId()) : nullptr;
  return entry && entry->row && entry->row->field[kEnchaseSkillGem] != 0;
}

bool AxLocalGoods::CanBeUsed() const { return PassesGoodsUseTest(); }

// Without a main player nothing passes. Goods whose use type is not 1, or which have no use
// record, pass at once, without the career and level tests. For the rest every condition must
// hold.
bool AxLocalGoods::PassesGoodsUseTest() const {
  const GeBaseInfoData* player = MainPlayerBase();
  if (!player) return false;
  if (GetUseType() != 1 || !m_goods || !m_goods->condition) return true;
  const int32_t career = UseField(kGoodsUseCareerAt);
  // A career of -1 admits every career.
  if (career != -1 && career != int32_t(player->GetCareer())) return false;
  if (int32_t(player->GetLevel()) < GetUseLevel()) return false;
  for (uint32_t c = 0; c < 2; ++c) {
    const uint32_t at = kGoodsUseConditionsAt + kGoodsUseConditionSize * c;
    // Entries of other types are no bar here; only type 6 carries a prestige range.
    if (UseField(at) != 6) continue;
    const int32_t kind = UseField(at + 4), minimum = UseField(at + 8), maximum = UseField(at + 12);
    const GeBaseInfoData::PrestigeEntry* entry = kind >= 0 ? player->GetPrestigeEntry(uint32_t(kind)) : nullptr;
    // A player with no entry for this kind counts as having 0 prestige, so any positive minimum
    // refuses them.
    const int32_t prestige = entry ? entry->first : 0;
    if (minimum > 0 && prestige < minimum) return false;
    // The upper limit counts only when it is above the minimum. With 100 and 500, a prestige of
    // 500 passes and 501 fails; with 100 and 100 there is no upper limit.
    if (maximum > 0 && maximum > minimum && prestige > maximum) return false;
  }
  return true;
}

// True when the player has at least one buff listed in a type 5 entry. The special-state hook is
// asked first and answers true even for goods without a use record.
bool AxLocalGoods::CheckUseEffect() const {
  const ZQItemHooks& hooks = GetItemHooks();
  if (hooks.mainPlayerInSpecialState && hooks.mainPlayerInSpecialState()) return true;
  const GeBaseInfoData* player = MainPlayerBase();
  if (!player || !m_goods || !m_goods->condition) return false;
  for (uint32_t c = 0; c < 2; ++c) {
    const uint32_t at = kGoodsUseConditionsAt + kGoodsUseConditionSize * c;
    if (UseField(at) != 5) continue;
    for (uint32_t b = 0; b < 4; ++b) {
      const int32_t buff = UseField(at + 4 + 4 * b);
      // The returned buff's id is compared with the one sought, so a result for no match is not
      // counted. Ids of 0 or less are skipped as empty places.
      if (buff > 0 && player->FindBuff(int32_t(buff)).buffId == int32_t(buff)) return true;
    }
  }
  return false;
}

// ---- GeGoodsData

GeGoodsData::GeGoodsData(const ITEM_PRO& record) : AxLocalGoods(kGoods) {
  // The record comes first because LoadGoods needs the table id.
  TakeRecord(record);
  const NORMAL_GOODS_PRO pro = ReadGoodsPro(record);
  m_stackCount = pro.stack_count;
  m_useCount = pro.use_count;
  LoadGoods();
}

// Goods made from a table id alone keep a stack count of 0, so GetCount returns 0 until
// SetStackCount is called.
GeGoodsData::GeGoodsData(int32_t tableId) : AxLocalGoods(kGoods) {
  SetTableId(tableId);
  LoadGoods();
}

// ---- AxShopGoods

AxShopGoods::AxShopGoods(int32_t tableId) : AxLocalGoods(kShopGoods) {
  SetTableId(tableId);
  LoadGoods();
  // Period type 5 holds its end as year-month-day-hour text in Beijing time. "2024-5-1-10" becomes
  // 1714528800, which is 02:00 UTC that day. Text without all four numbers, or with an impossible
  // date, sets no expiry time.
  if (BasicField(kGoodsPeriodTypeAt) == 5) {
    const std::string period = BasicText(kGoodsPeriodTextAt);
    int32_t year = 0, month = 0, day = 0, hour = 0;
    if (std::sscanf(period.c_str(), "%d-%d-%d-%d", &year, &month, &day, &hour) == 4)
      if (const uint32_t time = BeijingDateToSeconds(year, month, day, hour)) SetExpireTime(time);
  }
  AttachShop(&m_shopItem);
}

AxShopGoods::AxShopGoods(const AxShopGoods& other) : AxLocalGoods(other), m_shopItem(other.m_shopItem) {
  // The attached pointer has to lead to this object's own m_shopItem, because the source may be
  // destroyed before the copy. It is attached only if the source had shop data.
  if (other.GetShopItem()) AttachShop(&m_shopItem);
}

// Goods of type 4 take the quality of their mount row; without the table or the row the template's
// quality is used.
int32_t AxShopGoods::GetQuality() const {
  if (GetGoodsType() == 4) {
    const AxMountInfoTable* mounts = FindStoredTable<AxMountInfoTable>();
    if (const tagRES_MOUNT_INFO* row = mounts ? mounts->FindRow(GetTableId()) : nullptr) return row->quality;
  }
  return AxLocalGoods::GetQuality();
}

// ---- AxPositionGoods

AxPositionGoods::AxPositionGoods(const ITEM_PRO& record) : AxLocalGoods(kPosition) {
  TakeRecord(record);
  m_pro = ReadPositionPro(record);
  LoadGoods();
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  // A missing table or map row leaves this null, which GetMapName answers with an empty name.
  m_map = maps ? maps->Find(int32_t(m_pro.map_id)) : nullptr;
}

std::string AxPositionGoods::GetMapName() const { return m_map ? std::string(m_map->name.Get()) : std::string(); }

// ---- GeDynamicItem

GeDynamicItem::GeDynamicItem(const ITEM_PRO& record) : AxLocalGoods(kDynamic) {
  TakeRecord(record);
  m_pro = ReadDynamicPro(record);
  LoadGoods();
  LoadTipsAttributes();
}

void GeDynamicItem::LoadTipsAttributes() {
  // Cleared first, so that calling this again rebuilds the list instead of doubling it.
  m_tips.clear();
  const AxDynamicGoodsTable* table = FindStoredTable<AxDynamicGoodsTable>();
  if (!table) return;
  // node_count comes from the record, so the fixed limit of 4 also bounds the reads from
  // node_list.
  for (uint32_t n = 0; n < m_pro.node_count && n < 4; ++n) {
    const DYNAMIC_GOODS_NODE& node = m_pro.node_list[n];
    if (node.type != 1 || node.data < 1) continue;
    // The row of the largest variant from 1 up to the node's data (the first of a variant in
    // file order): the downward search, bounded by the rows the table holds.
    const tagGOODS_DYNAMIC_AWARD_CFG* found = nullptr;
    for (const tagGOODS_DYNAMIC_AWARD_CFG& row : *table) {
      // Variants below 1 are dropped before the cast, which would turn a negative one into a huge
      // unsigned number.
      if (row.goodsId != GetTableId() || row.variant < 1 || uint32_t(row.variant) > node.data) continue;
      // With variants 1, 3 and 5 and a node data of 4, variant 3 is chosen. The strict comparison
      // keeps the earlier of two equal rows.
      if (!found || row.variant > found->variant) found = &row;
    }
    if (!found) continue;
    for (int p = 0; p < 8; ++p) {
      // awards holds eight pairs, the id at the even index and its value right after it. A pair
      // with an id of 0 or less is skipped and later pairs are still read.
      const int32_t id = found->awards[2 * p];
      if (id <= 0) continue;
      std::string name;
      GeLuaCall("AxGetDynamicGoodsTipsName").Invoke(GeLuaReadText, &name, id);
      m_tips.emplace_back(name, found->awards[2 * p + 1]);
    }
  }
}

// ---- GeGemsData

GeGemsData::GeGemsData(const ITEM_PRO& record) : AxLocalGoods(kGems) {
  TakeRecord(record);
  m_gem = ReadGemPro(record);
  LoadGoods();
}

GeGemsData::GeGemsData(int32_t tableId) : AxLocalGoods(kGems) {
  SetTableId(tableId);
  LoadGoods();
  // With no record to supply experience, it is taken from the level table by the gem's group and
  // level. If a table or row is missing it stays 0.
  const AxEnchaseEntry* entry = FindEnchase(tableId);
  const AxGemLevelUpTable* levels = FindStoredTable<AxGemLevelUpTable>();
  if (entry && entry->row && levels)
    m_gem.exp = uint32_t(levels->GetValue(entry->row->field[kEnchaseGroup], entry->row->field[kEnchaseLevel]));
}

// ---- AxSKGMGoods

AxSKGMGoods::AxSKGMGoods(const ITEM_PRO& record) : AxLocalGoods(kSkgmRecord) {
  TakeRecord(record);
  m_values = ReadSkgmPro(record);
  LoadGoods();
  LoadRecords();
}

AxSKGMGoods::AxSKGMGoods(int32_t tableId) : AxLocalGoods(kSkgmTable) {
  SetTableId(tableId);
  LoadGoods();
  LoadRecords();
  // The starting attributes are five consecutive 32-bit values. The latent id is not among them
  // and stays 0, so the item has an empty latent profile until SetProfileValues gives it one.
  if (m_init) {
    m_values.strength = uint32_t(RecordI32(m_init, kSkgmInitValuesAt));
    m_values.endurance = uint32_t(RecordI32(m_init, kSkgmInitValuesAt + 4));
    m_values.intelligence = uint32_t(RecordI32(m_init, kSkgmInitValuesAt + 8));
    m_values.spirit = uint32_t(RecordI32(m_init, kSkgmInitValuesAt + 12));
    m_values.luck = uint32_t(RecordI32(m_init, kSkgmInitValuesAt + 16));
  }
  SetFlags(0);
  SetId(0);
  AttachShop(&m_shopItem);
}

AxSKGMGoods::AxSKGMGoods(const AxSKGMGoods& other)
    : AxLocalGoods(other), m_values(other.m_values), m_record(other.m_record), m_init(other.m_init),
      m_shopItem(other.m_shopItem) {
  // As with shop goods, the copy attaches its own shop data and not the source's.
  if (other.GetShopItem()) AttachShop(&m_shopItem);
}

// The goods row must be found first because it holds the id of the starting-attribute row. Either
// pointer becomes null when its row is missing.
void AxSKGMGoods::LoadRecords() {
  const AxSKGMGoodsTable* goods = FindStoredTable<AxSKGMGoodsTable>();
  m_record = goods ? goods->FindRow(GetTableId()) : nullptr;
  const AxSKGMGoodsInitAttrTable* inits = FindStoredTable<AxSKGMGoodsInitAttrTable>();
  m_init = inits && m_record ? inits->FindRow(RecordI32(m_record, kSkgmInitAt)) : nullptr;
}

int32_t AxSKGMGoods::GetPart() const { return m_record ? RecordI32(m_record, kSkgmPartAt) : -1; }
int32_t AxSKGMGoods::GetMinEquipLevel() const { return RecordI32(m_record, kSkgmMinLevelAt); }
int32_t AxSKGMGoods::GetMergeGroup() const { return RecordI32(m_record, kSkgmMergeAt); }

AxSKGMMergeStep AxSKGMGoods::GetMergeAttrConfig(int32_t level) const {
  const AxSKGMGoodsMergeConfigTable* table = FindStoredTable<AxSKGMGoodsMergeConfigTable>();
  return table && m_record ? table->FindStep(GetMergeGroup(), level) : AxSKGMMergeStep{};
}

std::string AxSKGMGoods::GetQualityLevel() const { return m_record ? m_record->quality.Get() : ""; }

AxSKGMGoods::MergeCost AxSKGMGoods::GetMergeCost() const {
  const AxSKGMGoodsMergeConfigTable* table = FindStoredTable<AxSKGMGoodsMergeConfigTable>();
  const tagRES_SKGM_GOODS_MERGE_CONFIG* row = table && m_record ? table->FindRow(GetMergeGroup()) : nullptr;
  return row ? MergeCost{row->material, row->moneyType, row->moneyAmount} : MergeCost{};
}

void AxSKGMGoods::SetProfileValues(int32_t strength, int32_t endurance, int32_t intelligence, int32_t spirit,
                                   int32_t luck, int32_t latentId) {
  m_values.strength = uint32_t(strength);
  m_values.endurance = uint32_t(endurance);
  m_values.intelligence = uint32_t(intelligence);
  m_values.spirit = uint32_t(spirit);
  m_values.luck = uint32_t(luck);
  m_values.latent_id = uint32_t(latentId);
}

// The worn item is the first shikigami equipment met in slot order, and its level must pass two
// separate limits: the goods' own minimum and the opening level of the slot for this part.
bool AxSKGMGoods::CanBeUsed() const {
  if (!PassesGoodsUseTest()) return false;
  const GeBagInfoData* bag = MainPlayerBag();
  if (!bag) return false;
  const AxShikigamiEquip* worn = nullptr;
  for (int32_t slot = 0; slot < GeBagInfoData::kWornCount && !worn; ++slot)
    worn = ZQItemCast<AxShikigamiEquip>(bag->GetItemAt(slot));
  if (!worn) return false;
  const int32_t level = worn->GetAttributeLevel();
  if (level < GetMinEquipLevel()) return false;
  const AxSKGMGoodsSlotMinLevelConfigTable* slots = FindStoredTable<AxSKGMGoodsSlotMinLevelConfigTable>();
  const int32_t open = slots ? slots->GetMinLevel(worn->GetTableId(), GetPart()) : 0;
  // An opening level of 0, also used when the table is missing, means the slot is closed. With a
  // goods minimum of 30 and an opening level of 40, equipment at level 35 passes the first limit
  // but fails here.
  return open > 0 && open <= level;
}

namespace {

// The latent's row as a profile; false without the table or the row.
bool FillLatent(AxLatentProfile& profile, int32_t latentId, const tagRES_SKGM_GOODS_LATENT*& row) {
  const AxSKGMGoodsLatentTable* table = FindStoredTable<AxSKGMGoodsLatentTable>();
  // The row is handed back so that the caller can read its conditions, which are not copied here.
  // Without a row the profile is left unchanged.
  row = table ? table->FindRow(latentId) : nullptr;
  if (!row) return false;
  profile.iType = latentId;
  profile.kName = row->name.Get();
  profile.kDesc = row->desc.Get();
  profile.kIcon = row->icon.Get();
  profile.iGroup = row->group;
  profile.iLevel = row->level;
  return true;
}

// The goods' value a condition type tests; the primary type compares as unsigned.
bool ConditionAchieved(const SKGM_GOODS_PRO& v, int32_t type, int32_t required) {
  switch (type) {
    case E_LATENT_AWAKE_TYPE_STR: return int32_t(v.strength) >= required;
    case E_LATENT_AWAKE_TYPE_NIM: return int32_t(v.intelligence) >= required;
    case E_LATENT_AWAKE_TYPE_SPR: return int32_t(v.spirit) >= required;
    case E_LATENT_AWAKE_TYPE_LUCK: return int32_t(v.luck) >= required;
    case E_LATENT_AWAKE_TYPE_STA: return int32_t(v.endurance) >= required;
    // A negative requirement becomes a huge unsigned number here: -1 turns into 4294967295, which
    // ordinary values fail, while the signed cases above would meet it.
    case E_LATENT_AWAKE_TYPE_PRIMARY: return std::max(v.strength, v.intelligence) >= uint32_t(required);
    // An unknown type is tested as a value of 0, so it is met only by a requirement of 0 or less.
    default: return 0 >= required;
  }
}

}  // namespace

int32_t AxLatentProfile::AddCondition(const AxLatentAwakeCondition& condition) {
  m_conditions.push_back(condition);
  return GetConditionCount();
}

AxLatentAwakeCondition AxLatentProfile::GetConditionAt(int32_t index) const {
  if (index < 0 || index >= GetConditionCount()) return AxLatentAwakeCondition();
  return m_conditions[size_t(index)];
}

AxLatentProfile AxGetLatentProfileByLatentType(int32_t latentId) {
  AxLatentProfile profile;
  const tagRES_SKGM_GOODS_LATENT* row = nullptr;
  if (!FillLatent(profile, latentId, row)) return profile;
  // Condition places with a type of 0 or less are empty and are left out of the profile.
  for (const auto& [type, value] : row->conditions)
    if (type > 0) profile.AddCondition(AxLatentAwakeCondition(type, value));
  return profile;
}

AxLatentProfile AxGetLatentProfileBySKGMGoods(uint32_t handle) {
  AxLatentProfile profile;
  ZQItemManager* items = GetItemManager();
  // Handle 0, an unknown handle and an item of another class all give null, which leads to latent
  // 0 and an empty profile.
  const AxSKGMGoods* item = items && handle ? ZQItemCast<AxSKGMGoods>(items->Find(handle)) : nullptr;
  const int32_t latentId = item ? int32_t(item->GetValues().latent_id) : 0;
  const tagRES_SKGM_GOODS_LATENT* row = nullptr;
  if (latentId == 0 || !FillLatent(profile, latentId, row)) return AxLatentProfile();
  // Starts true, so a latent with no conditions of a positive type counts as activated.
  bool all = true;
  for (const auto& [type, value] : row->conditions) {
    if (type <= 0) continue;
    AxLatentAwakeCondition condition(type, value);
    condition.bAchieved = ConditionAchieved(item->GetValues(), type, value);
    // The loop does not stop at a failure, so the profile lists every condition with its own
    // result. Strength 50 against 40 and luck 5 against 10 give one achieved, one not, and no
    // activation.
    all = all && condition.bAchieved;
    profile.AddCondition(condition);
  }
  profile.bActivited = all;
  return profile;
}

// A missing table gives -1 as well, so callers can't tell it from an item without an exchange
// value.
int32_t GetItemExchangeValue(const ZQItem& item) {
  const AxSKGMExchangeTable* table = FindStoredTable<AxSKGMExchangeTable>();
  return table ? table->GetValue(item.GetTableId()) : -1;
}
