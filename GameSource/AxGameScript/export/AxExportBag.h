// The scripts' scans of the player's bag (counts by type id, lists of client ids, durability and
// gem sums), the item tables read by type id, the display items scripts make and destroy, the
// rose present, and the bag's sizes and the equipment moves that end in one item-move request.
// Outside the world every function answers its missing value. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxEquipRecords.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

using client_id_type = uint32_t;

struct AxEquipEnhanceLevelHoles {
  int32_t gems = 0;
  int32_t elements = 0;
};

// ---- bag and equipment scans
// Filter 1 counts bound items only, 2 unbound only.
int32_t AxGetItemCount(int32_t typeId, int32_t filter = 0);
int32_t AxGetItemCountByTypeId(int32_t typeId);  // goods stacks in slots 20..168
int32_t AxGetItemNumByTypeId(int32_t typeId);    // their pieces
int32_t AxGetEquipCountByTypeId(int32_t typeId);  // worn or carried
int32_t AxGetEquipNumByTypeId(int32_t typeId);
int32_t AxGetChatItemCount(int32_t kind);
int32_t AxGetChatItemCountByParam1(int32_t kind, int32_t param);
int32_t AxGetSpecialGoodsNum(int32_t kind);
int32_t AxGetRoseItemNum();
int32_t AxResGetRoseTypeId();
int32_t AxGetItemCountInBag(client_id_type id);
bool AxRoleWithEquip(int32_t typeId);
bool AxRoleWithSKGM(int32_t typeId);
bool AxRoleWithMount(int32_t typeId);
client_id_type GetClientIdByBagPos(int32_t slot);
client_id_type AxGetEquipIdByIndex(int32_t slot);
std::vector<client_id_type> GetAllBodyEquips();
std::vector<client_id_type> GetAllBagGoods();
std::vector<client_id_type> GetMatBagGoods();
// Maximum and current durability of each worn slot 0..19: 40 values once the bag exists.
std::vector<int> GetEquipmentEndureInfos();
int32_t AxGetItemSellableCount(client_id_type id);
int32_t AxGetGemsAttrModifyValueByType(int32_t attributeType);
int32_t AxGetGemsAttrModifyValueSum();
std::vector<AxEquipOneAttr> GetEquipExtraAttributes(client_id_type id);
void AxUpdateGoodsPanelTab();
// The goods id shown by the first active bag slot window holding that type (equipment or goods).
AxIdType FindItemIdByTypeId(int32_t typeId, bool equipment);
// The goods id of the dragged goods button, of a container window; 0 otherwise.
AxIdType GetDraggingGood();
AxIdType GetContainerGoodId(uint32_t window);
// The gem swallow request (2040): 0 sent; -1 no items or not gems; -2 no network or bad lists.
int32_t AxLickupGem(const std::vector<client_id_type>& gems, const std::vector<int>& slots, int32_t value,
                    client_id_type target, int32_t targetSlot);
// Messages dispatched per poll, 1..1000; nothing before the network is up.
void SetNetReceiverCapacity(uint32_t count);
// The store panel's warehouse: type 0 the character's store, 1 the account's (32 from 112).
int32_t AxGetStoreSize(int32_t type);
client_id_type AxGetStoreItem(int32_t type, uint32_t slot);

// ---- item tables by type id
const char* AxGetGoodsName(int32_t typeId);  // null without a row
int32_t AxGetGoodsBoxId(int32_t typeId);
int32_t AxGetGoodsBindMode(int32_t typeId);  // -1 without a row
std::string AxGetItemEffectNifName(int32_t typeId);
std::string GetSuitName(int32_t suitId);
int32_t GetSuitMaxElements(int32_t suitId);
std::vector<AxSuitAttr> GetSuitAttr(int32_t suitId);
AxEquipEnhanceLevelHoles GetEquipEnhanceLevelHoles(int32_t enhanceLevel);
int32_t AxGetHighLevelEquipQuality(int32_t a, int32_t b, int32_t level);
int32_t AxGetLowLevelEquipQuality(int32_t a, int32_t b);
int32_t AxGetSetElementResetMaterialTypeId(int32_t key);
int32_t AxGetSetElementResetMateriaNum(int32_t key);
int32_t AxGetSetElementFixMaterialTypeId(int32_t key);
int32_t AxGetSetElementFixMateriaNum(int32_t key);
int32_t AxGetSetElementMoneyType(int32_t key);
int32_t AxGetSetElementMoneyNum(int32_t key);
int32_t AxGetGoldGemTypeId();
int32_t AxGetGoldGemPrice();
int32_t AxgetGemAttrValueByLevel(int32_t group, int32_t level, int32_t materialGroup);
std::vector<AxTotalEnhanceUpgradeCondition> GetTotalEnhanceUpgradeConditions();
std::vector<AxTotalColorUpgradeCondition> GetTotalColorUpgradeConditions();
std::vector<AxTotalGemUpgradeCondition> GetTotalGemUpgradeConditions();
std::vector<AxTotalQualityUpgradeCondition> GetTotalQualityUpgradeConditions();
// All twelve entries of the first row of the keys, empty ones included; empty without a row.
std::vector<AxTotalEnhanceAttr> GetTotalEnhanceUpgradeAttr(int32_t id, int32_t level);
std::vector<AxTotalEnhanceAttr> GetTotalColorUpgradeAttr(int32_t id, int32_t level);
std::vector<AxTotalEnhanceAttr> GetTotalGemUpgradeAttr(int32_t id, int32_t level);
std::vector<AxTotalEnhanceAttr> GetTotalQualityUpgradeAttr(int32_t id, int32_t level);

// ---- display items and item requests
client_id_type AxCreateItem(int32_t kind, int32_t tableId);
client_id_type AxCreateGoods(int32_t typeId, bool bound = false);
// The scripts' copies and removals ("AxCloneGoods", "AxDestroyItem"), under their own reasons
// (add 58, removal 63) apart from the workshops' copies.
client_id_type AxCloneGoodsForScripts(client_id_type id);
void AxDestroyItemForScripts(client_id_type id);
// Message 2215 for the first rose in the bag; nothing without one.
void AxRoseDonate(AxIdType target, int32_t count);
bool AxSendRoseTargetInfoReq(AxIdType target);

// ---- bag slots and equipment moves
int32_t AxGetGoodsBagFirstEmptySlotId();  // -1 full or no bag
int32_t GetGoodsBagSize();
int32_t GetMatsBagSize();
int32_t GetGoodsBagEmptySlots();
// Into the first empty goods slot; a full bag says so in chat and sends nothing.
bool AxStripEquip(client_id_type id);
bool AxStripSKGMGoods(client_id_type id);
bool AxStripOffEquip(client_id_type id);
// True once the move was asked for, whatever became of the request.
bool AxWearSKGMGoods(client_id_type id);
// A ring or charm goes to its pair's second slot when only the first is taken.
bool AxWearEquip(client_id_type id);
void AxDealHorseItem(client_id_type id);
// The count the splitter asked for goes into the breeding panel with its stone (the third
// number is not used).
void AxHorseBreedPutStuff(client_id_type id, int32_t count, int32_t unused);
// The trade bubble clicked (both numbers unused): asks whether to trade with the partner.
void AxUseBubbleByDeal(int32_t number, int32_t kind);
