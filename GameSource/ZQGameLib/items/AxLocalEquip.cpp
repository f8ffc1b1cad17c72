/*
 * Fills equipment items from a server record, a table id or a configuration row and answers the
 * item interface from the template row found for them. A constructor sets the table id first;
 * LoadTemplate then finds the row and derives price, display name and scores, and constructors
 * that fill their lists later derive the affected values again. Table rows are held as plain
 * pointers, so they must outlive the items. A missing row leaves a null pointer, and the getters
 * then answer with a fallback such as 0 or an empty text.
 */
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"

#include <algorithm>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"

using namespace item_tables;

namespace {
std::string TextOf(const GeRbinText& text) { return text.Get(); }
}  // namespace

// ---- AxLocalEquip

AxLocalEquip::AxLocalEquip(int32_t kind) : ZQItem(kind) { SetLinkType(kLinkTypeEquip); }

std::string AxLocalEquip::GetPrimalName() const { return m_template ? TextOf(m_template->name) : std::string(); }

std::string AxLocalEquip::GetName() const {
  std::string name;
  GeLuaCall("GetRealEquipName").Invoke(GeLuaReadText, &name, GetHandle(), m_displayName.c_str());
  return name;
}

std::string AxLocalEquip::GetBgDesc() const { return m_template ? TextOf(m_template->description) : std::string(); }
std::string AxLocalEquip::GetIcon() const { return m_template ? TextOf(m_template->icon) : std::string(); }
std::string AxLocalEquip::GetTemplateText1() const { return m_template ? TextOf(m_template->text1) : std::string(); }
std::string AxLocalEquip::GetTemplateText2() const { return m_template ? TextOf(m_template->text2) : std::string(); }
std::string AxLocalEquip::GetTemplateValue() const {
  return m_template ? GeFormat("%d", m_template->value) : std::string();
}
std::string AxLocalEquip::GetTemplateText3() const { return m_template ? TextOf(m_template->text3) : std::string(); }
int32_t AxLocalEquip::GetUseLevel() const { return m_template ? m_template->useLevel : 0; }
bool AxLocalEquip::HasTemplateFlagA() const { return m_template && m_template->flags[0] > 0; }
bool AxLocalEquip::HasTemplateFlagB() const { return m_template && m_template->flags[1] != 0; }
bool AxLocalEquip::HasTemplateFlagC() const { return m_template && m_template->flags[2] != 0; }
int32_t AxLocalEquip::GetTimeLimit() const { return m_template ? m_template->timeLimit : 0; }
// The fallback is -1 because 0 is itself a career.
int32_t AxLocalEquip::GetCareer() const { return m_template ? m_template->profession : -1; }

bool AxLocalEquip::CanBeUsed() const {
  const GeBaseInfoData* player = MainPlayerBase();
  if (!player || !m_template) return false;
  // GetUseLevel is virtual, so soul-gem equipment is checked against its own, possibly higher,
  // level.
  return IsEquipVocationValid(int32_t(player->GetCareer()), m_template->profession) &&
         int32_t(player->GetLevel()) >= GetUseLevel();
}

// Mode 2 counts here as well as in IsPickBind, while mode 3 counts only once the item is already
// bound.
bool AxLocalEquip::IsBuyBind() const {
  const int32_t mode = m_template ? m_template->bindMode : 0;
  return mode == 4 || mode == 2 || IsBound();
}
bool AxLocalEquip::IsUseBind() const { return m_template && m_template->bindMode == 3; }
bool AxLocalEquip::IsPickBind() const { return m_template && m_template->bindMode == 2; }

int32_t AxLocalEquip::GetValidHole() const {
  const int32_t holes = m_template ? m_template->holeCount : 0;
  const AxEquipEnhanceLevelHoleCountTable* table = FindStoredTable<AxEquipEnhanceLevelHoleCountTable>();
  const auto* row = table ? table->FindRow(GetEnhanceLevel()) : nullptr;
  // A missing row counts as 0 holes. With 5 in the table and 3 in the template the result is 3.
  return std::min(RecordI32(row, kHoleCountAt), holes);
}

int32_t AxLocalEquip::GetAttributeLevel() const { return m_template ? m_template->attributeLevel : 0; }

// Needs the table id set beforehand. Call it from a derived class, not from the AxLocalEquip
// constructor: the derived values depend on operations such as GetEnhanceLevel, which are still
// pure virtual there.
void AxLocalEquip::LoadTemplate() {
  m_template = FindEquipTemplate(GetTableId());
  UpdateSalePrice();
  BuildDisplayName();
  UpdateScores();
}

// Attribute ids are packed, so 5, 0, 7 becomes 5, 7. Gem ids are copied with their zeros, because
// a gem's index is its hole number in SetGemId.
void AxLocalEquip::TakeConfigLists(const tagequipment_config& config) {
  m_attributeIds.clear();
  m_gemIds.clear();
  m_gemExps.clear();
  for (int32_t id : config.attributes)
    if (id > 0) m_attributeIds.push_back(id);
  m_gemIds.assign(std::begin(config.gemIds), std::end(config.gemIds));
}

// ---- GeEquipData

GeEquipData::GeEquipData(const ITEM_PRO& record) : AxLocalEquip(kEquip) {
  // Both parts of the record are read before LoadTemplate, which needs the table id and, for the
  // display name, the enhance level.
  TakeRecord(record);
  m_pro = ReadEquipPro(record);
  LoadTemplate();
  for (size_t i = 0; i < m_pro.attribute_num; ++i) m_attributeIds.push_back(int32_t(m_pro.attribute_ids[i]));
  // Ids and experience are pushed in pairs, empty slots included, so one index means the same hole
  // in both lists.
  for (const ITEM_GEM_SLOT& gem : m_pro.gems) {
    m_gemIds.push_back(int32_t(gem.gem_id));
    m_gemExps.push_back(int32_t(gem.gem_exp));
  }
  for (size_t i = 0; i < m_pro.extra_attribute_num; ++i)
    m_extraAttributeIds.push_back(int32_t(m_pro.extra_attribute_ids[i]));
  // Values outside 1..5 are dropped, so 0, 3, 9 leaves only 3 and an index here need not match the
  // record's.
  for (uint8_t element : m_pro.element_attributes)
    if (element >= 1 && element <= 5) m_elements.push_back(element);
  m_godId = m_pro.god_id;
  // LoadTemplate ran before the lists and the god id were filled, so scores and price are derived
  // again.
  UpdateScores();
  UpdateSalePrice();
  FindRepairRecord();
}

GeEquipData::GeEquipData(int32_t tableId) : AxLocalEquip(kEquip) {
  SetTableId(tableId);
  // The row is looked up directly because m_template is still null here. The item starts at full
  // durability, or at 0 when the table id has no row.
  if (const tagiteminfo_test* row = FindEquipTemplate(tableId)) m_pro.durability = uint32_t(row->maxDurability);
  LoadTemplate();
  FindRepairRecord();
}

int32_t GeEquipData::GetValidHole() const {
  const int32_t holes = m_template ? m_template->holeCount : 0;
  const AxEquipEnhanceLevelHoleCountTable* table = FindStoredTable<AxEquipEnhanceLevelHoleCountTable>();
  const auto* row = table ? table->FindRow(GetEnhanceLevel()) : nullptr;
  // valid_slot_num can raise the table's count but not pass the template's: table 2, record 4 and
  // template 3 give 3.
  return std::min(std::max(RecordI32(row, kHoleCountAt), int32_t(m_pro.valid_slot_num)), holes);
}

int32_t GeEquipData::GetRepairLevel() const {
  const int32_t enhance = GetEnhanceLevel();
  const AxResEquipmentLevelMapping* table = FindStoredTable<AxResEquipmentLevelMapping>();
  const auto* row = table && m_template ? table->Find(m_template->profession, m_template->part, GetAttributeLevel())
                                        : nullptr;
  // The values for enhance levels 1..15 lie in field[3] to field[17], so level 1 reads field[3].
  // Level 0, or a missing row, falls through to the attribute level.
  if (row && enhance >= 1 && enhance <= 15) return row->field[3 + enhance - 1];
  return GetAttributeLevel();
}

// The price row is keyed by repair level and attribute count, so the template and m_pro must be
// filled first.
void GeEquipData::FindRepairRecord() {
  const AxEquipRepairPrice* table = FindStoredTable<AxEquipRepairPrice>();
  m_repair = table ? table->Find(GetRepairLevel(), GetAttributeNum()) : nullptr;
}

void GeEquipData::SetEnhanceLevel(uint8_t level) {
  m_pro.enhance_level = level;
  BuildDisplayName();
  UpdateScores();
}

// ---- AxFakeEquip

AxFakeEquip::AxFakeEquip(int32_t tableId) : AxLocalEquip(kFakeEquip) {
  SetTableId(tableId);
  LoadTemplate();
}

// ---- AxShopEquip

AxShopEquip::AxShopEquip(int32_t configId) : AxLocalEquip(kShopEquip) {
  const AxEquipmentConfig* configs = FindStoredTable<AxEquipmentConfig>();
  m_config = configs ? configs->FindRow(configId) : nullptr;
  if (m_config) {
    SetTableId(m_config->itemId);
    // The lists are taken before LoadTemplate, so one pass derives the scores with them. An
    // unknown configuration id still yields an item, with no template lists and a suit id and
    // enhance level of 0.
    TakeConfigLists(*m_config);
  }
  LoadTemplate();
  AttachShop(&m_shopItem);
}

AxShopEquip::AxShopEquip(const AxShopEquip& other)
    : AxLocalEquip(other), m_config(other.m_config), m_shopItem(other.m_shopItem) {
  // The copy must attach its own m_shopItem; the source's member would dangle once the source is
  // deleted. A source without a shop item gives a copy without one.
  if (other.GetShopItem()) AttachShop(&m_shopItem);
}

int32_t AxShopEquip::GetSuitId() const { return m_config ? m_config->setId : 0; }
int32_t AxShopEquip::GetEndure() const { return m_template ? m_template->maxDurability : 0; }
int32_t AxShopEquip::GetEnhanceLevel() const { return m_config ? m_config->enhanceLevel : 0; }

// ---- AxShikigamiEquip

namespace {
const tagRES_SHIKIGAMI* FindShikigami(uint32_t id) {
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  return table ? table->FindRow(int32_t(id)) : nullptr;
}
}  // namespace

AxShikigamiEquip::AxShikigamiEquip(const ITEM_PRO& record) : AxLocalEquip(kShikigamiRecord) {
  TakeRecord(record);
  m_pro = ReadShikigamiPro(record);
  LoadTemplate();
  for (size_t i = 0; i < m_pro.attribute_num; ++i) m_attributeIds.push_back(int32_t(m_pro.attribute_ids[i]));
  for (size_t i = 0; i < 4; ++i) m_gemIds.push_back(int32_t(m_pro.gemmy_ids[i]));
  // Found before the price and scores are derived again, because GetAttributeLevel prefers this
  // row's level.
  m_shikigami = FindShikigami(m_pro.sk_id);
  // Without holes in the template, or without a matching row, m_matrix stays null and the next
  // call leaves the attribute records empty.
  if (m_template && m_template->holeCount > 0) MatchMatrixRecord();
  LoadAttributeRecords();
  // Price and scores again, now that the lists and the soul-gem row are known.
  UpdateSalePrice();
  UpdateScores();
}

AxShikigamiEquip::AxShikigamiEquip(int32_t configId) : AxLocalEquip(kShikigamiConfig) {
  const AxEquipmentConfig* configs = FindStoredTable<AxEquipmentConfig>();
  const tagequipment_config* config = configs ? configs->FindRow(configId) : nullptr;
  if (config) SetTableId(config->itemId);
  LoadTemplate();
  if (config) TakeConfigLists(*config);
  SetFlags(0);
  SetId(0);
  // GetAttributeNum answers from m_pro, so the count must follow the list just taken.
  m_pro.attribute_num = uint8_t(m_attributeIds.size());
  // Only templates of part 17 name a shikigami row here; for other parts m_shikigami stays null
  // and the attribute level is sk_level, which is 0.
  if (m_template && m_template->part == 17) {
    m_pro.sk_id = uint32_t(m_template->shikigamiId);
    m_shikigami = FindShikigami(m_pro.sk_id);
    if (m_shikigami) m_pro.sk_level = uint16_t(m_shikigami->level);
  }
  UpdateSalePrice();
  UpdateScores();
  AttachShop(&m_shopItem);
}

AxShikigamiEquip::AxShikigamiEquip(const AxShikigamiEquip& other)
    : AxLocalEquip(other), m_pro(other.m_pro), m_shikigami(other.m_shikigami), m_matrix(other.m_matrix),
      m_matrixAttributes(other.m_matrixAttributes), m_shopItem(other.m_shopItem), m_attached(other.m_attached) {
  // As in AxShopEquip, the copy attaches its own member instead of sharing the source's.
  if (other.GetShopItem()) AttachShop(&m_shopItem);
}

int32_t AxShikigamiEquip::GetUseLevel() const {
  // The stricter of the two levels counts: template 30 and shikigami row 45 give 45.
  return std::max(AxLocalEquip::GetUseLevel(), m_shikigami ? m_shikigami->level : 0);
}

int32_t AxShikigamiEquip::GetAttributeNum() const { return m_pro.attribute_num; }

int32_t AxShikigamiEquip::GetValidHole() const {
  // Unlike the base class, this takes the count from the record alone and reads no enhance table.
  // An item made from a configuration id has valid_slot_num 0 and so no valid holes.
  return std::min(int32_t(m_pro.valid_slot_num), m_template ? m_template->holeCount : 0);
}

int32_t AxShikigamiEquip::GetAttributeLevel() const {
  return m_shikigami ? m_shikigami->level : int32_t(m_pro.sk_level);
}

void AxShikigamiEquip::SetExtraInfo(const CHAT_OBJ_COMMON& block) {
  // Type 0 leaves the attached goods as they were; it does not clear them.
  if (block.type == 0) return;
  const uint8_t* d = block.data;
  // Each entry takes 12 bytes: goods id at 0, latent value at 4 and a flag byte at 8. The third
  // entry starts at 24, so the five sums follow from 36.
  for (size_t i = 0; i < 3; ++i) {
    m_attached.entries[i].goodsId = GetLeI32(d, 12 * i);
    m_attached.entries[i].latentValue = GetLeI32(d, 12 * i + 4);
    m_attached.entries[i].active = d[12 * i + 8] != 0;
  }
  m_attached.strength = GetLeI32(d, 36);
  m_attached.endurance = GetLeI32(d, 40);
  m_attached.intelligence = GetLeI32(d, 44);
  m_attached.spirit = GetLeI32(d, 48);
  m_attached.luck = GetLeI32(d, 52);
}

int32_t AxShikigamiEquip::GetMatrixMaxDurability() const { return RecordI32(m_matrix, kMatrixDurabilityAt); }

std::string AxShikigamiEquip::GetMatrixName() const { return m_matrix ? m_matrix->name.Get() : ""; }

void AxShikigamiEquip::MatchMatrixRecord() {
  // Cleared first so that a failed search doesn't keep an earlier match.
  m_matrix = nullptr;
  const AxMatrixTable* table = FindStoredTable<AxMatrixTable>();
  if (!table) return;
  for (const tagResEnhanceMatrix& row : *table) {
    bool same = true;
    // The gem ids are compared position by position, so 1, 2, 3, 4 does not match a row with 2, 1,
    // 3, 4. The first equal row wins.
    for (uint32_t i = 0; i < 4 && same; ++i)
      same = uint32_t(RecordI32(&row, kMatrixGemsAt + 4 * i)) == m_pro.gemmy_ids[i];
    if (same) {
      m_matrix = &row;
      return;
    }
  }
}

// Runs after MatchMatrixRecord, whose row it reads. Ids without a record are left out, so an index
// in the list need not match the position in the row.
void AxShikigamiEquip::LoadAttributeRecords() {
  m_matrixAttributes.clear();
  const AxDataEquipParam* params = FindStoredTable<AxDataEquipParam>();
  if (!m_matrix || !params) return;
  for (uint32_t i = 0; i < 5; ++i)
    if (const tagequipment_append_params* row = params->FindRow(RecordI32(m_matrix, kMatrixAttributesAt + 4 * i)))
      m_matrixAttributes.push_back(row);
}

int32_t AxShikigamiEquip::SetAttachedGoods(const int32_t goodsIds[3]) {
  // Starts from empty so that repeated calls do not add to the earlier sums.
  m_attached = AxAttachedGoods();
  const AxSKGMGoodsSlotMinLevelConfigTable* slots = FindStoredTable<AxSKGMGoodsSlotMinLevelConfigTable>();
  int32_t filled = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t open = slots ? slots->GetMinLevel(GetTableId(), i) : 0;
    // A slot is open when its minimum level is positive and not above the attribute level: at
    // attribute level 40, a minimum of 50 or 0 keeps it closed. Without the slot table all three
    // stay closed and the result is 0.
    if (open <= 0 || open > GetAttributeLevel() || goodsIds[i] <= 0) continue;
    AxSKGMGoods goods(goodsIds[i]);
    // Goods fit only the slot whose index equals their part.
    if (goods.GetPart() != i) continue;
    const SKGM_GOODS_PRO& v = goods.GetValues();
    m_attached.strength += int32_t(v.strength);
    m_attached.endurance += int32_t(v.endurance);
    m_attached.intelligence += int32_t(v.intelligence);
    m_attached.spirit += int32_t(v.spirit);
    m_attached.luck += int32_t(v.luck);
    m_attached.entries[i].goodsId = goodsIds[i];
    // Goods without a latent id still add to the sums and count as filled; only their entry stays
    // inactive.
    if (v.latent_id != 0) {
      m_attached.entries[i].latentValue = int32_t(v.latent_id);
      m_attached.entries[i].active = true;
    }
    ++filled;
  }
  return filled;
}

int32_t AxShikigamiEquip::RefreshAttachedGoods() {
  int32_t ids[3] = {};
  const uint64_t player = GetMainPlayerId();
  // Without a player or a bag container the ids stay 0, so the call below empties the attached
  // goods and returns 0.
  if (const auto* bag = dynamic_cast<const GeBagInfoData*>(player ? FindContainerData(player) : nullptr)) {
    for (int32_t i = 0; i < 3; ++i)
      if (const ZQItem* item = bag->GetItemAt(GeBagInfoData::ToSlot(GeBagInfoData::kSoulGem, i)))
        ids[i] = item->GetTableId();
  }
  return SetAttachedGoods(ids);
}

void AxShikigamiEquip::SetFromTable(int32_t configId) {
  const AxEquipmentConfig* configs = FindStoredTable<AxEquipmentConfig>();
  const tagequipment_config* config = configs ? configs->FindRow(configId) : nullptr;
  // An unknown configuration id leaves the item unchanged.
  if (!config) return;
  SetTableId(config->itemId);
  m_attributeIds.clear();
  for (int32_t id : config->attributes) {
    // The list ends at the first id that is not positive, so 5, 0, 7 gives only 5, whereas
    // TakeConfigLists would keep 5 and 7.
    if (id <= 0) break;
    m_attributeIds.push_back(id);
  }
  m_pro.attribute_num = uint8_t(m_attributeIds.size());
  // Comes last because it needs the new table id and derives the scores from the new attributes.
  LoadTemplate();
}
