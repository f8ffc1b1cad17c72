// Readers of the server's item record ITEM_PRO (194 bytes, packed; the protocol's record) and of
// its eight per-type data members, and of the chat item record (ITEM_PRO, two bytes of padding, a
// CHAT_OBJ_COMMON block). Records are read field by field at the offsets below; the per-type
// readers clamp the counts the record carries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "zqproto.h"

namespace item_pro {
inline constexpr size_t kSize = 194;
inline constexpr size_t kType = 0;
inline constexpr size_t kFlag = 1;
inline constexpr size_t kTypeId = 2;
inline constexpr size_t kGuid = 6;
inline constexpr size_t kExpire = 14;
inline constexpr size_t kCreator = 18;
inline constexpr size_t kCreatorSize = 32;
inline constexpr size_t kData = 50;
inline constexpr size_t kDataSize = 144;

// Offsets within item_data.
namespace equip {
inline constexpr size_t kSetId = 0, kUpgradeExp = 4, kDurability = 8, kAttributeLevel = 12, kEnhanceLevel = 13,
                        kPrefixId = 14, kGems = 16, kAttributeNum = 48, kAttributeIds = 49, kExtraNum = 77,
                        kExtraIds = 78, kElements = 86, kValidSlots = 89, kGodId = 90, kSize = 92;
}
namespace goods {
inline constexpr size_t kStackCount = 0, kUseCount = 1, kSize = 2;
}
namespace mount {
inline constexpr size_t kName = 0, kNameSize = 16, kUseCount = 16, kKindId = 17, kSpecies = 19, kGender = 20,
                        kState = 21, kLevel = 22, kColor = 23, kBravery = 24, kSpeed = 26, kDropDownRate = 28,
                        kRefineCount = 30, kRefineLimit = 32, kBreedCapability = 34, kRefineLastTime = 36,
                        kBreedLastTime = 40, kExp = 44, kHasRecord = 52, kBreedRecord = 53, kFoster = 77,
                        kFosterEntry = 5, kSize = 92;
}
namespace shikigami {
inline constexpr size_t kSetId = 0, kUpgradeExp = 4, kDurability = 8, kAttributeLevel = 12, kEnhanceLevel = 13,
                        kPrefixId = 14, kGemmyIds = 16, kAttributeNum = 32, kAttributeIds = 33, kSkId = 61,
                        kSkSoul = 65, kSkSpirit = 69, kSkLevel = 77, kSkState = 79, kSkLeftCd = 81,
                        kSkSlotNum = 85, kSpellSlots = 87, kSpellSlotEntry = 6, kMatrixDurability = 135,
                        kValidSlots = 139, kAbsorbNum = 140, kSize = 144;
}
namespace position {
inline constexpr size_t kUseCount = 0, kMapId = 1, kPosX = 5, kPosY = 9, kSize = 13;
}
namespace dynamic {
inline constexpr size_t kUseCount = 0, kNodeCount = 1, kNodes = 5, kNodeEntry = 5, kSize = 25;
}
namespace gem {
inline constexpr size_t kGemType = 0, kLevel = 4, kPriority = 8, kExp = 12, kSize = 16;
}
namespace skgm {
inline constexpr size_t kStrength = 0, kIntelligence = 4, kSpirit = 8, kLuck = 12, kEndurance = 16, kLatentId = 20,
                        kSize = 24;
}

// The chat item record: ITEM_PRO, two bytes of padding, then CHAT_OBJ_COMMON.
inline constexpr size_t kChatBlock = kSize + 2;
inline constexpr size_t kChatBlockDataSize = 128;
inline constexpr size_t kChatRecordSize = kChatBlock + 4 + 4 + kChatBlockDataSize;
// Bytes of the block that soul-gem equipment takes (its attached goods).
inline constexpr size_t kAttachedBlockSize = 56;
// The block behind an equipment link's record: its type, then the attached goods.
inline constexpr size_t kLinkExtensionSize = 4 + kAttachedBlockSize;
}  // namespace item_pro

// Record types (item_type): the ITEM_PRO_DATA member each selects.
enum ItemProType : uint8_t {
  NULL_ITEM_TYPE = 0,
  NORMAL_EQUIP_TYPE = 1,
  NORMAL_GOODS_TYPE = 2,
  MOUNT_GOODS_TYPE = 3,
  SHIKIGAMI_EQUIP_TYPE = 4,
  POSITION_GOODS_TYPE = 5,
  DYNAMIC_GOODS_TYPE = 6,
  GEM_GOODS_TYPE = 7,
  SKGM_GOODS_TYPE = 8,
};

// The records are the protocol's (packed) and lie at the offsets above.
static_assert(sizeof(ITEM_PRO) == item_pro::kSize);
static_assert(offsetof(ITEM_PRO, item_flag) == item_pro::kFlag);
static_assert(offsetof(ITEM_PRO, item_type_id) == item_pro::kTypeId);
static_assert(offsetof(ITEM_PRO, item_guid) == item_pro::kGuid);
static_assert(offsetof(ITEM_PRO, item_expire_time) == item_pro::kExpire);
static_assert(offsetof(ITEM_PRO, creater_name) == item_pro::kCreator);
static_assert(sizeof(ITEM_PRO::creater_name) == item_pro::kCreatorSize);
static_assert(offsetof(ITEM_PRO, item_data) == item_pro::kData);
static_assert(sizeof(ITEM_PRO_DATA) == item_pro::kDataSize);
static_assert(sizeof(NORMAL_EQUIP_PRO) == item_pro::equip::kSize);
static_assert(offsetof(NORMAL_EQUIP_PRO, gems) == item_pro::equip::kGems);
static_assert(offsetof(NORMAL_EQUIP_PRO, attribute_num) == item_pro::equip::kAttributeNum);
static_assert(offsetof(NORMAL_EQUIP_PRO, attribute_ids) == item_pro::equip::kAttributeIds);
static_assert(offsetof(NORMAL_EQUIP_PRO, extra_attribute_num) == item_pro::equip::kExtraNum);
static_assert(offsetof(NORMAL_EQUIP_PRO, extra_attribute_ids) == item_pro::equip::kExtraIds);
static_assert(offsetof(NORMAL_EQUIP_PRO, element_attributes) == item_pro::equip::kElements);
static_assert(offsetof(NORMAL_EQUIP_PRO, god_id) == item_pro::equip::kGodId);
static_assert(sizeof(NORMAL_GOODS_PRO) == item_pro::goods::kSize);
static_assert(sizeof(MOUNT_GOODS_PRO) == item_pro::mount::kSize);
static_assert(offsetof(MOUNT_GOODS_PRO, use_count) == item_pro::mount::kUseCount);
static_assert(offsetof(MOUNT_GOODS_PRO, bravery) == item_pro::mount::kBravery);
static_assert(offsetof(MOUNT_GOODS_PRO, refine_last_time) == item_pro::mount::kRefineLastTime);
static_assert(offsetof(MOUNT_GOODS_PRO, exp) == item_pro::mount::kExp);
static_assert(offsetof(MOUNT_GOODS_PRO, breed_record) == item_pro::mount::kBreedRecord);
static_assert(offsetof(MOUNT_GOODS_PRO, foster_value) == item_pro::mount::kFoster);
static_assert(sizeof(MOUNT_FOSTER_VALUE) == item_pro::mount::kFosterEntry);
static_assert(sizeof(SHIKIGAMI_EQUIP_PRO) == item_pro::shikigami::kSize);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, attribute_num) == item_pro::shikigami::kAttributeNum);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, sk_id) == item_pro::shikigami::kSkId);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, sk_level) == item_pro::shikigami::kSkLevel);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, sk_spell_slot) == item_pro::shikigami::kSpellSlots);
static_assert(sizeof(SK_SPELL_SLOT) == item_pro::shikigami::kSpellSlotEntry);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, matrix_durability) == item_pro::shikigami::kMatrixDurability);
static_assert(offsetof(SHIKIGAMI_EQUIP_PRO, absorb_num) == item_pro::shikigami::kAbsorbNum);
static_assert(sizeof(POSITION_GOODS_PRO) == item_pro::position::kSize);
static_assert(offsetof(POSITION_GOODS_PRO, pos_y) == item_pro::position::kPosY);
static_assert(sizeof(DYNAMIC_GOODS_PRO) == item_pro::dynamic::kSize);
static_assert(offsetof(DYNAMIC_GOODS_PRO, node_list) == item_pro::dynamic::kNodes);
static_assert(sizeof(DYNAMIC_GOODS_NODE) == item_pro::dynamic::kNodeEntry);
static_assert(sizeof(GEM_GOODS_PRO) == item_pro::gem::kSize);
static_assert(sizeof(SKGM_GOODS_PRO) == item_pro::skgm::kSize);
static_assert(offsetof(SKGM_GOODS_PRO, latent_id) == item_pro::skgm::kLatentId);
static_assert(sizeof(CHAT_OBJ_COMMON) == 8 + item_pro::kChatBlockDataSize);

// The raw bytes of a record's item_data.
inline const uint8_t* ItemDataBytes(const ITEM_PRO& record) {
  return reinterpret_cast<const uint8_t*>(&record.item_data);
}

// Reads a record of kSize bytes; false (out untouched) when fewer bytes arrive.
bool ReadItemPro(const uint8_t* bytes, size_t length, ITEM_PRO& out);
// Reads a chat item record; false when it is short or its block claims more than 128 data bytes.
bool ReadChatItemRecord(const uint8_t* bytes, size_t length, ITEM_PRO& item, CHAT_OBJ_COMMON& block);

// The per-type members of a record's item_data; counts beyond the record's arrays are clamped.
NORMAL_EQUIP_PRO ReadEquipPro(const ITEM_PRO& record);
NORMAL_GOODS_PRO ReadGoodsPro(const ITEM_PRO& record);
MOUNT_GOODS_PRO ReadMountPro(const ITEM_PRO& record);
SHIKIGAMI_EQUIP_PRO ReadShikigamiPro(const ITEM_PRO& record);
POSITION_GOODS_PRO ReadPositionPro(const ITEM_PRO& record);
DYNAMIC_GOODS_PRO ReadDynamicPro(const ITEM_PRO& record);
GEM_GOODS_PRO ReadGemPro(const ITEM_PRO& record);
SKGM_GOODS_PRO ReadSkgmPro(const ITEM_PRO& record);

// A fixed-width record text up to its first zero byte, at most width bytes.
std::string ReadFixedText(const uint8_t* field, size_t width);
// The record's creator name: "匿名玩家" when the text ends right after a lead byte.
std::string ReadCreatorName(const uint8_t* field, size_t width = item_pro::kCreatorSize);
