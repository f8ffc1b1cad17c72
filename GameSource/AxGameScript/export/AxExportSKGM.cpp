/*
 * Turns item handles into plain records, numbers and texts about soul-gem equipment and soul-gem
 * goods. A call resolves its handle through the item manager, usually by way of SoulGem or Goods,
 * then copies values out of the item or its table rows. No item pointer is kept between calls, so
 * a handle that no longer resolves yields the default answer. The texts are the exception to
 * copying: they live in static buffers inside their functions. AxSetSKGMEquipType and
 * AxSetSKGMGoodsProfile write to the item itself, and AxGetSKGMAttachedGoodsDesc briefly adds an
 * item to the manager.
 */
#include "GameSource/AxGameScript/export/AxExportSKGM.h"

#include <memory>
#include <string>

#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

// Null for a missing manager, a zero handle, an unknown handle or an item of another kind, so
// callers need one test. A non-null result also proves that the item manager exists.
AxShikigamiEquip* SoulGem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  return items && handle ? ZQItemCast<AxShikigamiEquip>(items->Find(handle)) : nullptr;
}

// The same lookup as SoulGem, but for goods; an equipment handle gives null here and a goods
// handle gives null there.
AxSKGMGoods* Goods(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  return items && handle ? ZQItemCast<AxSKGMGoods>(items->Find(handle)) : nullptr;
}

// The reason a display item is made and removed with.
constexpr int32_t kAttachedGoodsShownReason = 35;
// Ceilings of strength, nimbus, stamina, spirit and luck in an attribute row (table 239).
constexpr uint32_t kCeilStrengthAt = 44, kCeilNimbusAt = 48, kCeilStaminaAt = 52, kCeilSpiritAt = 56, kCeilLuckAt = 60;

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
  // The endurance is read only once a matrix record is present; a gem without one answers 0, the
  // same as a used-up matrix.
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
  // Without a gem the text becomes empty, so the pointer returned is never null.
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
  // Attributes count from 1, so 1 reads index 0 and the size itself is the last valid number. A
  // gem with no matrix attributes rejects every number.
  if (!gem || attribute < 1 || attribute > int32_t(gem->GetMatrixAttributes().size())) return info;
  const auto* row = gem->GetMatrixAttributes()[size_t(attribute - 1)];
  if (!row) return info;
  const int64_t level = gem->GetAttributeLevel();
  info.iType = item_tables::RecordI32(row, item_tables::kParamTypeAt);
  // The 64-bit level widens the whole sum, and the division drops the fraction: level 4, growth
  // 5000 and base 20000 give 45000 / 10000 = 4.
  info.iValue = int32_t(((level + 1) * item_tables::RecordI32(row, item_tables::kParamGrowthAt) + item_tables::RecordI32(row, item_tables::kParamBaseAt)) / 10000);
  return info;
}

AxSKGMEquipAttachedGoodsAttr AxGetSKGMAttachedGoodsAttr(client_id_type equip) {
  AxSKGMEquipAttachedGoodsAttr attr;
  const AxShikigamiEquip* gem = SoulGem(equip);
  if (!gem) return attr;
  const AxAttachedGoods& goods = gem->GetAttachedGoods();
  // The two records name their values differently: endurance fills stamina and intelligence fills
  // nimbus. AxGetSKGMGoodsProfile pairs them the same way.
  attr.iStrength = goods.strength;
  attr.iStamina = goods.endurance;
  attr.iNimbus = goods.intelligence;
  attr.iSpirit = goods.spirit;
  attr.iLuck = goods.luck;
  return attr;
}

void AxCommitSKGMMatrixEnhance(client_id_type, const std::vector<client_id_type>&) { AxSKGMMatrixEnhanceSupport::Instance(); }
void AxCommitSKGMMatrixClear(client_id_type) { AxSKGMMatrixEnhanceSupport::Instance(); }

void AxFireSKGMAttrChangeHint(client_id_type before, client_id_type after) {
  const AxShikigamiEquip* old = SoulGem(before);
  const AxShikigamiEquip* now = SoulGem(after);
  // Both handles must resolve to soul gems; the earlier one goes first, as the hint compares the
  // two in that order.
  if (old && now) FireAttrChangeHint(old, now);
}

AxSKGMSkillGemInfo AxSKGMSkillGemGetInfo(client_id_type goods) {
  AxSKGMSkillGemInfo info;
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items && goods ? items->Find(goods) : nullptr;
  const AxSKGMSkillStoneTable* stones = FindStoredTable<AxSKGMSkillStoneTable>();
  const AxSKGMSkillTable* skills = FindStoredTable<AxSKGMSkillTable>();
  // Goes from item to stone row by table id, then from stone to skill row by skillId. A miss at
  // one step makes the later ones null, so testing the skill alone also covers the stone read
  // below.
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

// With a table of 3 rows at most 3 links are followed, after which the row becomes null. Without
// the table the step count starts at 0, so the gem's own row either has enough slots or the answer
// is 0, and the null table is never used.
int32_t AxGetSKGMEquipSkillSlotOpenLevel(client_id_type equip, int32_t slot) {
  const AxShikigamiEquip* gem = SoulGem(equip);
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  const tagRES_SHIKIGAMI* row = gem ? gem->GetShikigamiRecord() : nullptr;
  // A chain that loops ends after as many steps as the table has rows.
  for (int32_t steps = table ? table->GetCount() : 0; row && row->skillSlotCount < slot; --steps)
    row = steps > 0 ? table->FindRow(row->slotChainNextId) : nullptr;
  return row ? row->level : 0;
}

// ---- soul-gem goods

AxSKGMGoods* GetSKGMGoods(client_id_type goods) { return Goods(goods); }
bool AxIsSKGMGoods(client_id_type goods) { return Goods(goods) != nullptr; }

AxSKGMGoodsProfile AxGetSKGMGoodsProfile(client_id_type goods) {
  AxSKGMGoodsProfile profile;
  const AxSKGMGoods* item = Goods(goods);
  if (!item) {
    // Part 0 is a real part, so -1 is what tells a failed lookup from goods whose values are all
    // 0.
    profile.iPart = -1;
    return profile;
  }
  const bool row = item->GetGoodsRecord() != nullptr;
  profile.iPart = item->GetPart();
  // The minimum level is asked for only when the goods have their table row; otherwise it stays 0.
  profile.iMinSKGMLevel = row ? item->GetMinEquipLevel() : 0;
  profile.szQualityLevel = item->GetQualityLevel();
  const SKGM_GOODS_PRO& v = item->GetValues();
  profile.iStrength = int32_t(v.strength);
  profile.iStamina = int32_t(v.endurance);
  profile.iNimbus = int32_t(v.intelligence);
  profile.iSpirit = int32_t(v.spirit);
  profile.iLuck = int32_t(v.luck);
  profile.iLatentId = int32_t(v.latent_id);
  return profile;
}

// Only the five attributes are filled, as upper limits. Part, minimum level, quality and latent
// keep their defaults, so part 0 here says merely that the goods were found; without an attribute
// row the ceilings are 0 too.
AxSKGMGoodsProfile AxGetSKGMGoodsAttrCeilProfile(client_id_type goods) {
  AxSKGMGoodsProfile profile;
  const AxSKGMGoods* item = Goods(goods);
  if (!item) {
    profile.iPart = -1;
    return profile;
  }
  if (const tagRES_SKGM_GOODS_INIT_ATTR* ceil = item->GetInitRecord()) {
    profile.iStrength = item_tables::RecordI32(ceil, kCeilStrengthAt);
    profile.iNimbus = item_tables::RecordI32(ceil, kCeilNimbusAt);
    profile.iStamina = item_tables::RecordI32(ceil, kCeilStaminaAt);
    profile.iSpirit = item_tables::RecordI32(ceil, kCeilSpiritAt);
    profile.iLuck = item_tables::RecordI32(ceil, kCeilLuckAt);
  }
  return profile;
}

bool AxSetSKGMGoodsProfile(client_id_type goods, const AxSKGMGoodsProfile& profile) {
  AxSKGMGoods* item = Goods(goods);
  if (!item) return false;
  // Part, minimum level and quality in the profile are ignored, so a profile read, edited and
  // written back changes only these six values.
  item->SetProfileValues(profile.iStrength, profile.iStamina, profile.iNimbus, profile.iSpirit, profile.iLuck,
                         profile.iLatentId);
  return true;
}

AxSKGMGoodsMergeConfig AxGetSKGMGoodsMergeAttrConfig(client_id_type goods, int32_t value) {
  const AxSKGMGoods* item = Goods(goods);
  if (!item) return {};
  const AxSKGMMergeStep step = item->GetMergeAttrConfig(value);
  // Filled by position: threshold becomes iAttrDelta, value1 iResultDelta and value2 iUIArrowNum.
  // Reordering either struct would silently swap them.
  return {step.threshold, step.value1, step.value2};
}

AxSKGMGoodsMergeCostConfig AxGetSKGMGoodsMergeCost(client_id_type goods) {
  const AxSKGMGoods* item = Goods(goods);
  if (!item) return {};
  const AxSKGMGoods::MergeCost cost = item->GetMergeCost();
  return {cost.material, cost.moneyType, cost.moneyAmount};
}

AxSKGMEquipAttachedGoodsDesc AxGetSKGMAttachedGoodsDesc(client_id_type equip, int32_t part) {
  AxSKGMEquipAttachedGoodsDesc desc;
  const AxShikigamiEquip* gem = SoulGem(equip);
  // The unsigned cast rejects negative parts as well: -1 becomes 4294967295, which is above 2.
  if (!gem || uint32_t(part) > 2u) return desc;
  const AxAttachedGoods::Entry entry = gem->GetAttachedGoods().entries[part];
  ZQItemManager* items = GetItemManager();
  // The attachment holds only a goods id, so a temporary item is created to supply the name and
  // quality. The manager needs no null test, since SoulGem found the gem through it.
  ZQItem* shown = items->CreateItemByKind(ZQItem::kSkgmRecord, entry.goodsId, kAttachedGoodsShownReason);
  if (!shown) return desc;
  desc.kName = shown->GetName();
  desc.iQuality = shown->GetQuality();
  // Name and quality must be read before this removal. Each path that created the item has to
  // reach it, or the display item would stay in the manager.
  items->RemoveItem(shown->GetHandle(), kAttachedGoodsShownReason);
  if (entry.latentValue > 0) {
    desc.kLatent = AxGetLatentProfileByLatentType(entry.latentValue).kName;
    desc.bLatentActivited = entry.active;
  }
  return desc;
}

const char* AxGetSkgmAttribDesc(client_id_type item) {
  // Valid until the next call.
  static std::string text;
  ZQItemManager* items = GetItemManager();
  const ZQItem* found = items ? items->Find(item) : nullptr;
  // Returns before the buffer is cleared, so a failed call leaves the text of the previous one
  // intact.
  if (!found) return nullptr;
  text.clear();
  for (const char* component : {"AxTipsEquipBaseAttr", "AxTipsSkgmAppendAttr"}) {
    std::unique_ptr<AxItemTipsComponent> tips(AxTipsComponentRegistry::Instance().CreateComponent(component));
    // A component the registry can't create is skipped, so the result may hold one part or be
    // empty, yet is not null for a found item.
    if (tips) text += tips->BuildText(found, 0);
  }
  return text.c_str();
}
