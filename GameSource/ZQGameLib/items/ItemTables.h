// The table rows the item classes read, from the data store of the session, and the field
// positions of the rows declared only by their key. Every look-up gives null or 0 when the store,
// the table or the row is missing.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

struct taggoods_info;

namespace item_tables {

// Fields of rows declared by their key only (32-bit, byte positions).
// Table 25 (48 bytes, key at 8): the type in column 7, the base in 10, the growth in 11.
inline constexpr uint32_t kParamTypeAt = 28, kParamBaseAt = 40, kParamGrowthAt = 44;
inline constexpr uint32_t kHoleCountAt = 4;                                          // table 90 (key: enhance level)
// Table 131: four gem ids from byte 4, five attribute ids from byte 20, the maximum durability.
inline constexpr uint32_t kMatrixGemsAt = 4, kMatrixAttributesAt = 20, kMatrixDurabilityAt = 40;
inline constexpr uint32_t kGoodsPriceMoneyAt = 4, kGoodsPriceAt = 8, kGoodsPriceRateAt = 12;  // table 164
// Table 238: part, initial-attribute id (its third field), minimum level, merge group, latent flag.
inline constexpr uint32_t kSkgmPartAt = 4, kSkgmInitAt = 8, kSkgmMinLevelAt = 12, kSkgmMergeAt = 16,
                          kSkgmLatentAt = 20;
// Table 239: strength, endurance, intelligence, spirit, luck from byte 4.
inline constexpr uint32_t kSkgmInitValuesAt = 4;
// Table 78 fields: gem group, gem level, five career scores, two bonuses {enable, type, value}
// and the soul-gem skill gem flag.
inline constexpr int kEnchaseGroup = 1, kEnchaseLevel = 2, kEnchaseScores = 8, kEnchaseBonus1 = 13,
                     kEnchaseBonus2 = 16, kEnchaseSkillGem = 19;
// Table 91: the god score field.
inline constexpr int kGodScore = 6;
// Table 162 (fields): two keys, the base, then 16-bit part factors for parts 1..19 from byte 12,
// the career factors (0..4), gem-count factors (1..4), enhance factors (1..15), set factors (1..6).
inline constexpr uint32_t kRepairPartsAt = 12;
inline constexpr int kRepairBase = 2, kRepairCareers = 13, kRepairGems = 18, kRepairEnhance = 22, kRepairSets = 37;

// A 32-bit field of a record held as its file bytes.
int32_t RecordI32(const void* record, uint32_t at);
// A 16-bit field of a record held as its file bytes.
int32_t RecordU16(const void* record, uint32_t at);

const tagiteminfo_test* FindEquipTemplate(int32_t id);
const taggoods_info* FindGoodsEntry(int32_t id);
int32_t GoodsBasicI32(const taggoods_info* entry, uint32_t at);
int32_t GoodsUseI32(const taggoods_info* entry, uint32_t at);
// Table 78 (enhancement and enchase), null without the data storage or the table.
const AxDataEnhanceEnchase* GetEnhanceEnchaseTable();
// Its entry for a gem's type id.
const AxEnchaseEntry* FindEnchase(int32_t gemId);

}  // namespace item_tables

class GeBaseInfoData;
namespace item_tables {
// The main player's base record, or null outside the world.
const GeBaseInfoData* MainPlayerBase();
}  // namespace item_tables
