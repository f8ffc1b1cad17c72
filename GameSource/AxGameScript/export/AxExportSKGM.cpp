#include "GameSource/AxGameScript/export/AxExportSKGM.h"

#include <string>

#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

AxShikigamiEquip* SoulGem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  return items && handle ? ZQItemCast<AxShikigamiEquip>(items->Find(handle)) : nullptr;
}

}  // namespace

int32_t AxSKGMGetLevelByEquip(client_id_type equip) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  return gem ? gem->GetAttributeLevel() : 0;
}

void AxSetSKGMEquipType(client_id_type equip, int32_t configId) {
  if (AxShikigamiEquip* gem = SoulGem(equip)) gem->SetFromTable(configId);
}

int32_t AxSKGMGetMatrixEndureByEquip(client_id_type equip) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  return gem && gem->GetMatrixRecord() ? int32_t(gem->GetPro().matrix_durability) : 0;
}

int32_t AxGetSKGMMatrixMaxEndure(client_id_type equip) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  return gem ? gem->GetMatrixMaxDurability() : 0;
}

const char* AxGetSKGMMatrixName(client_id_type equip) {
  // Valid until the next call.
  static std::string name;
  const AxShikigamiEquip* gem = SoulGem(equip);
  name = gem ? gem->GetMatrixName() : std::string();
  return name.c_str();
}

int32_t AxSKGMMatrixGetAttribCount(client_id_type equip) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  return gem ? int32_t(gem->GetMatrixAttributes().size()) : 0;
}

AxSKGMMatrixAttribInfo AxSKGMMatrixGetAttribInfo(client_id_type equip, int32_t attribute) {
  AxSKGMMatrixAttribInfo info;
  const AxShikigamiEquip* gem = SoulGem(equip);
  if (!gem || attribute < 1 || attribute > int32_t(gem->GetMatrixAttributes().size())) return info;
  const auto* row = gem->GetMatrixAttributes()[size_t(attribute - 1)];
  if (!row) return info;
  const int64_t level = gem->GetAttributeLevel();
  info.iType = item_tables::RecordI32(row, item_tables::kParamTypeAt);
  info.iValue = int32_t(((level + 1) * item_tables::RecordI32(row, item_tables::kParamGrowthAt) + item_tables::RecordI32(row, item_tables::kParamBaseAt)) / 10000);
  return info;
}

AxSKGMEquipAttachedGoodsAttr AxGetSKGMAttachedGoodsAttr(client_id_type equip) {
  AxSKGMEquipAttachedGoodsAttr attr;
  const AxShikigamiEquip* gem = SoulGem(equip);
  if (!gem) return attr;
  const AxAttachedGoods& goods = gem->GetAttachedGoods();
  attr.iStrength = goods.strength;
  attr.iStamina = goods.endurance;
  attr.iNimbus = goods.intelligence;
  attr.iSpirit = goods.spirit;
  attr.iLuck = goods.luck;
  return attr;
}

void AxCommitSKGMMatrixEnhance(client_id_type, int32_t) { AxSKGMMatrixEnhanceSupport::Instance(); }
void AxCommitSKGMMatrixClear(client_id_type) { AxSKGMMatrixEnhanceSupport::Instance(); }

void AxFireSKGMAttrChangeHint(client_id_type before, client_id_type after) {
  const AxShikigamiEquip* old = SoulGem(before);
  const AxShikigamiEquip* now = SoulGem(after);
  if (old && now) FireAttrChangeHint(old, now);
}

AxSKGMSkillGemInfo AxSKGMSkillGemGetInfo(client_id_type goods) {
  AxSKGMSkillGemInfo info;
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && goods ? items->Find(goods) : nullptr;
  const AxSKGMSkillStoneTable* stones = FindStoredTable<AxSKGMSkillStoneTable>();
  const AxSKGMSkillTable* skills = FindStoredTable<AxSKGMSkillTable>();
  const tagRES_SHIKIGAMI_STONE* stone = item && stones ? stones->FindRow(item->GetTableId()) : nullptr;
  const tagRES_SHIKIGAMI_SPELL* skill = stone && skills ? skills->FindRow(stone->skillId) : nullptr;
  if (!skill) return info;
  info.realizeType = skill->realizeType;
  info.spellId = skill->spellId;
  info.prob = stone->prob;
  info.money = AxIdType::FromValue(uint64_t(stone->money));
  info.color = skill->color;
  info.skLevel = skill->skLevel;
  info.career = skill->career;
  return info;
}

int32_t AxGetSKGMGoodsSlotOpenLevel(client_id_type equip, int32_t slot) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  const AxSKGMGoodsSlotMinLevelConfigTable* slots = FindStoredTable<AxSKGMGoodsSlotMinLevelConfigTable>();
  return gem && slots ? slots->GetMinLevel(gem->GetTableId(), slot) : 0;
}

int32_t AxGetSKGMEquipSkillSlotOpenLevel(client_id_type equip, int32_t slot) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  const tagRES_SHIKIGAMI* row = gem ? gem->GetShikigamiRecord() : nullptr;
  // A chain that loops ends after as many steps as the table has rows.
  for (int32_t steps = table ? table->GetCount() : 0; row && row->skillSlotCount < slot; --steps)
    row = steps > 0 ? table->FindRow(row->slotChainNextId) : nullptr;
  return row ? row->level : 0;
}
