// The soul-gem equipment as its windows read it: level, matrix (name, endurance, attributes),
// attached goods' bonuses, slot open levels, skill stones, and the commits of the matrix
// window. Records are copies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxEquipRecords.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct AxSKGMMatrixAttribInfo {
  int32_t iType = 0;
  int32_t iValue = 0;
};

struct AxSKGMSkillGemInfo {
  int32_t realizeType = 0;
  int32_t spellId = 0;
  int32_t prob = 0;
  AxIdType money;
  int32_t color = 0;
  int32_t skLevel = 0;
  int32_t career = 0;
};

struct AxSKGMEquipAttachedGoodsAttr {
  int32_t iStrength = 0;
  int32_t iStamina = 0;
  int32_t iNimbus = 0;
  int32_t iSpirit = 0;
  int32_t iLuck = 0;
};

// The goods attached at one part (wing, horn, tail).
struct AxSKGMEquipAttachedGoodsData {
  int32_t iType = 0;
  int32_t iLatent = 0;
  bool bLatentActivited = false;
};

// A soul-gem equipment's attachments: one goods record per part, then their bonuses.
struct AxSKGMEquipAttachedExtData {
  static constexpr int kParts = 3;  // SKGM_GOODS_PART_COUNT
  AxSKGMEquipAttachedGoodsData m_kAttachedGoods[kParts];
  AxSKGMEquipAttachedGoodsAttr m_kAttachedGoodsAttr;
};


// Soul-gem goods: their profile (or attribute ceilings), merge tier and cost, and latent.
struct AxSKGMGoodsProfile {
  int32_t iPart = 0;
  int32_t iMinSKGMLevel = 0;
  std::string szQualityLevel;
  int32_t iStrength = 0;
  int32_t iStamina = 0;
  int32_t iNimbus = 0;
  int32_t iSpirit = 0;
  int32_t iLuck = 0;
  int32_t iLatentId = 0;
};

struct AxSKGMGoodsMergeConfig {
  int32_t iAttrDelta = 0;
  int32_t iResultDelta = 0;
  int32_t iUIArrowNum = 0;
};

struct AxSKGMGoodsMergeCostConfig {
  int32_t iMat = 0;
  int32_t iMoneyType = 0;
  int32_t iMoneyAmount = 0;
};

// 0 for an item that is no soul-gem equipment.
int32_t AxSKGMGetLevelByEquip(client_id_type equip);
void AxSetSKGMEquipType(client_id_type equip, int32_t configId);
int32_t AxSKGMGetMatrixEndureByEquip(client_id_type equip);
int32_t AxGetSKGMMatrixMaxEndure(client_id_type equip);
const char* AxGetSKGMMatrixName(client_id_type equip);
int32_t AxSKGMMatrixGetAttribCount(client_id_type equip);
// Attribute 1..count: its type, and ((level + 1) x growth + base) / 10000; zeros otherwise.
AxSKGMMatrixAttribInfo AxSKGMMatrixGetAttribInfo(client_id_type equip, int32_t attribute);
AxSKGMEquipAttachedGoodsAttr AxGetSKGMAttachedGoodsAttr(client_id_type equip);
// The matrix window's commits send nothing.
void AxCommitSKGMMatrixEnhance(client_id_type equip, const std::vector<client_id_type>& materials);
void AxCommitSKGMMatrixClear(client_id_type equip);
// The attribute change hint between two soul-gem equipment; nothing for other items.
void AxFireSKGMAttrChangeHint(client_id_type before, client_id_type after);
// From the goods' skill-stone row and the skill row it names; zeros when either is missing.
AxSKGMSkillGemInfo AxSKGMSkillGemGetInfo(client_id_type goods);
// The minimum level of goods slot `slot` for the soul gem's type; 0 otherwise.
int32_t AxGetSKGMGoodsSlotOpenLevel(client_id_type equip, int32_t slot);
// From the soul gem's row, follows the skill-slot chain while a row holds fewer slots than
// `slot`; the level of the row reached, 0 when the chain ends.
int32_t AxGetSKGMEquipSkillSlotOpenLevel(client_id_type equip, int32_t slot);
// The name and quality of attached goods 0..2 and its latent's name; empty otherwise.
AxSKGMEquipAttachedGoodsDesc AxGetSKGMAttachedGoodsDesc(client_id_type equip, int32_t part);
// The base-attribute then the soul-gem appended-attribute tooltip text, in one buffer the next
// call overwrites; null outside the world or for an unknown item.
const char* AxGetSkgmAttribDesc(client_id_type item);

// Null when the item is no soul-gem goods.
AxSKGMGoods* GetSKGMGoods(client_id_type goods);
bool AxIsSKGMGoods(client_id_type goods);
// iPart -1 for an unknown item or another kind.
AxSKGMGoodsProfile AxGetSKGMGoodsProfile(client_id_type goods);
AxSKGMGoodsProfile AxGetSKGMGoodsAttrCeilProfile(client_id_type goods);
// Writes the five attributes and the latent id; false without the goods.
bool AxSetSKGMGoodsProfile(client_id_type goods, const AxSKGMGoodsProfile& profile);
AxSKGMGoodsMergeConfig AxGetSKGMGoodsMergeAttrConfig(client_id_type goods, int32_t value);
AxSKGMGoodsMergeCostConfig AxGetSKGMGoodsMergeCost(client_id_type goods);
