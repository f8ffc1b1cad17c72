// The soul-gem equipment as its windows read it: level, matrix (name, endurance, attributes),
// attached goods' bonuses, slot open levels, skill stones, and the commits of the matrix
// window. Records are copies.
#pragma once
#include <cstdint>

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
void AxCommitSKGMMatrixEnhance(client_id_type equip, int32_t value);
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
