#include "GameSource/AxGameScript/export/AxExportSKGM.h"

#include <string>

#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"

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
