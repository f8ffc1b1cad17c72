// The scripts' questions about one item, named by its client id: names and texts, quality, ids
// and place, kind tests, binding, use, counts, equipment and gem values, and a few changes of the
// client's own copy. Each call looks the item up anew; outside the world, for an unknown id or an
// item of another kind every function answers its missing value. Nothing here sends a message.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class ZQItem;
using client_id_type = uint32_t;

// The item of a client id in the world's item manager; null outside the world or when unknown.
ZQItem* AxFindItem(client_id_type id);

// ---- names, texts and display
std::string AxGetItemName(client_id_type id);
std::string AxGetItemPrimalName(client_id_type id);
std::string GetItemCreaterName(client_id_type id);
std::string AxGetItemIcon(client_id_type id);
std::string AxGetItemBgDesc(client_id_type id);
std::string AxGetGoodsDesc(client_id_type id);
std::string AxGetGoodsRemark(client_id_type id);
std::string AxGetItemTips(client_id_type id);
std::string AxGetEquipBaseAttrTips(client_id_type id, int32_t container);
std::string AxGetEquipBaseAppendTips(client_id_type id, int32_t container);
std::string AxGetEquipBaseSuitTips(client_id_type id, int32_t container);
int32_t GetItemQuality(client_id_type id);
std::string GetItemQualityColor(client_id_type id);
std::string AxGetItemQualityStyle(client_id_type id);

// ---- identity, kind and ownership
// The record type the item was made from (1 equipment .. 8 soul-gem goods); 0 unknown.
int32_t GetItemType(client_id_type id);
int32_t GetItemTypeId(client_id_type id);
AxIdType GetItemServerId(client_id_type id);
int32_t GetItemBagPos(client_id_type id);  // -1 unknown
int32_t GetItemSalePrice(client_id_type id);
bool AxIsShopItem(client_id_type id);
bool IsItemEquip(client_id_type id);
bool IsItemGoods(client_id_type id);
bool IsItemSKGMEquip(client_id_type id);
bool IsItemGem(client_id_type id);
bool AxIsGoodsData(client_id_type id);
bool IsItemSKGMGem(client_id_type id);
bool IsItemSKGMSkillGem(client_id_type id);
bool IsItemSuit(client_id_type id);
bool IsItemPotion(client_id_type id);
bool AxIsMatsItem(client_id_type id);
bool IsFightingHorse(client_id_type id);
bool AxIsFamilyGatherGoods(client_id_type id);
bool AxIsBodyEquip(client_id_type id);
bool IsItemBind(client_id_type id);
bool AxIsItemBuyBind(client_id_type id);
bool AxIsItemPickBind(client_id_type id);
bool AxIsItemUseBind(client_id_type id);
bool GetItemCanBeUsed(client_id_type id);
bool IsItemVocationValid(int32_t career, client_id_type id);
bool IsItemMyVocation(client_id_type id);

// ---- counts, levels and limits
int32_t GetItemCount(client_id_type id);
int32_t AxGetGoodsCount(client_id_type id);
int32_t AxGetItemMaxAddNum(client_id_type id);
int32_t AxGetGoodsMaxHoldNum(client_id_type id);  // -1 not goods, 0 goods without a row
int32_t AxGetItemUseLevel(client_id_type id);
int32_t AxGetItemTimeLimit(client_id_type id);
float GetItemCDLeftTime(client_id_type id);
int32_t GetItemUsetype(client_id_type id);
int32_t GetItemSortType(client_id_type id);
int32_t GetGoodsOpTypeFlag(client_id_type id);
int32_t GetPositionGoodsOpTypeFalg(client_id_type id);
int32_t GetItemMapId(client_id_type id);
int32_t AxGetLimitConfigId(client_id_type id);

// ---- equipment
int32_t GetItemVocation(client_id_type id);
int32_t GetItemEquipPart(client_id_type id);
int32_t GetItemEquipDropLevel(client_id_type id);
int32_t AxGetEquipMaxHole(client_id_type id);
int32_t AxGetEquipEndureMax(client_id_type id);
int32_t AxGetEquipEndure(client_id_type id);
int32_t AxGetEquipValidHole(client_id_type id);
int32_t GetItemAttributeNum(client_id_type id);
int32_t GetItemAttributeLevel(client_id_type id);
int32_t GetItemEnhanceLevel(client_id_type id);
int32_t AxGetEquipSuitId(client_id_type id);
int32_t GetItemSuitlevel(client_id_type id);
int32_t GetItemSuitquality(client_id_type id);
std::string AxGetEquipSuitName(client_id_type id);
int32_t AxGetEquipGem(client_id_type id, int32_t hole);
int32_t AxGetEquipGemExp(client_id_type id, int32_t hole);
int32_t AxGetEquipElementAttributeNum(client_id_type id);
// 0 past the value list or past the element count of the item's suit.
int32_t AxGetEquipElementAttribute(client_id_type id, int32_t index);
float GetEquipBaseGS(client_id_type id);
float GetEquipEnhanceGS(client_id_type id);
float GetEquipGodGs(client_id_type id);
uint16_t AxGetEquipGodId(client_id_type id);
int32_t AxGetEquipGodType(client_id_type id);
int32_t AxGetEquipGodLevel(client_id_type id);
int32_t AxGetEquipGodTime(client_id_type id);
int32_t AxGetEnchaseMaterialMoney(client_id_type id);

// ---- gems (the gem row of table 78, the experience curve of table 107)
int32_t AxGetGemsGoodsCurExp(client_id_type id);
int32_t AxGetGemsGoodsLevel(client_id_type id);
int32_t AxGetGemsGoodsCoverLevel(client_id_type id);
int32_t AxGetGemsGoodsMatGrp(client_id_type id);
int32_t AxGetGemsAttrType(client_id_type id);
int32_t AxGetGemsAttrValue(client_id_type id);
int32_t AxGetGemsGoodsTopLevelExp(client_id_type id);
int32_t AxGetGemsGoodsLevelupExp(client_id_type id);
int32_t AxQueryGemsGoodsLevelByExp(client_id_type id, int32_t exp);
bool AxIsGemsGoodsExpExceed(client_id_type id, int32_t exp, bool inclusive = false);

// ---- changes of the client's copy (nothing is sent)
bool SetItemEnhanceLevel(client_id_type id, int32_t level);
void AxSetEquipGodId(client_id_type id, int32_t godId);
void AxSetEquipGem(client_id_type id, int32_t hole, int32_t gemId);
bool AxSetItemBind(client_id_type id);
void AxSetGoodsCount(client_id_type id, int32_t count);
void AxSetGemsGoodsCurExp(client_id_type id, int32_t exp);

// ---- position goods and the world map
bool AxCheckItem_PositionHdbz(client_id_type id);
bool AxCheckItem_LocalHdbz(client_id_type id);
