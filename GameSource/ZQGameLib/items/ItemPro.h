// The server's item record ITEM_PRO (194 bytes, packed) and its eight per-type data members, and
// the chat item record (ITEM_PRO, two bytes of padding, a CHAT_OBJ_COMMON block). Records are
// read field by field; the per-type readers clamp the counts the record carries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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
}  // namespace item_pro

// Record types (item_type).
enum ItemProType : uint8_t {
  NULL_ITEM_PRO = 0,
  NORMAL_EQUIP_TYPE = 1,
  NORMAL_GOODS_TYPE = 2,
  MOUNT_GOODS_TYPE = 3,
  SHIKIGAMI_EQUIP_TYPE = 4,
  POSITION_GOODS_TYPE = 5,
  DYNAMIC_GOODS_TYPE = 6,
  GEM_GOODS_TYPE = 7,
  SKGM_GOODS_TYPE = 8,
};

struct ITEM_PRO {
  uint8_t item_type = 0;
  uint8_t item_flag = 0;  // bit 0 bound, bit 1 locked
  uint32_t item_type_id = 0;
  uint64_t item_guid = 0;
  uint32_t item_expire_time = 0;
  char creater_name[item_pro::kCreatorSize] = {};
  uint8_t item_data[item_pro::kDataSize] = {};
};

struct EQUIP_GEM_PRO {
  uint32_t gem_id = 0;
  uint32_t gem_exp = 0;
};
struct NORMAL_EQUIP_PRO {
  uint32_t set_id = 0;
  uint32_t upgrade_exp = 0;
  uint32_t durability = 0;
  uint8_t attribute_level = 0;
  uint8_t enhance_level = 0;
  uint16_t prefix_id = 0;
  EQUIP_GEM_PRO gems[4] = {};
  uint8_t attribute_num = 0;  // at most 7
  uint32_t attribute_ids[7] = {};
  uint8_t extra_attribute_num = 0;  // at most 2
  uint32_t extra_attribute_ids[2] = {};
  uint8_t element_attributes[3] = {};
  uint8_t valid_slot_num = 0;
  uint16_t god_id = 0;
};
struct NORMAL_GOODS_PRO {
  uint8_t stack_count = 0;
  uint8_t use_count = 0;
};
struct MOUNT_BREED_RECORD {
  uint64_t op_actor_rid = 0;
  uint64_t op_mount_guid = 0;
  int32_t baby_tid = 0;
  uint32_t timestamp = 0;
};
struct MOUNT_FOSTER_VALUE {
  int32_t foster_id = 0;
  uint8_t is_done = 0;
};
struct MOUNT_GOODS_PRO {
  char name[item_pro::mount::kNameSize] = {};
  uint8_t use_count = 0;
  uint16_t kind_id = 0;
  uint8_t species = 0;
  uint8_t gender = 0;
  uint8_t state = 0;
  uint8_t level = 0;
  uint8_t color = 0;
  uint16_t bravery = 0;
  uint16_t speed = 0;
  uint16_t drop_down_rate = 0;
  uint16_t refine_count = 0;
  uint16_t refine_limit = 0;
  uint16_t breed_capability = 0;
  uint32_t refine_last_time = 0;
  uint32_t breed_last_time = 0;
  uint64_t exp = 0;
  uint8_t has_record = 0;
  MOUNT_BREED_RECORD breed_record{};
  MOUNT_FOSTER_VALUE foster_value[3] = {};
};
struct SK_SPELL_SLOT {
  uint8_t slot_color = 0;
  uint8_t spell_type = 0;
  uint32_t spell_id = 0;
};
struct SHIKIGAMI_EQUIP_PRO {
  uint32_t set_id = 0;
  uint32_t upgrade_exp = 0;
  uint32_t durability = 0;
  uint8_t attribute_level = 0;
  uint8_t enhance_level = 0;
  uint16_t prefix_id = 0;
  uint32_t gemmy_ids[4] = {};
  uint8_t attribute_num = 0;  // at most 7
  uint32_t attribute_ids[7] = {};
  uint32_t sk_id = 0;
  uint32_t sk_soul = 0;
  uint64_t sk_spirit = 0;
  uint16_t sk_level = 0;
  uint16_t sk_state = 0;
  uint32_t sk_left_cd_time = 0;
  uint16_t sk_slot_num = 0;
  SK_SPELL_SLOT sk_spell_slot[8] = {};
  uint32_t matrix_durability = 0;
  uint8_t valid_slot_num = 0;
  int32_t absorb_num = 0;
};
struct POSITION_GOODS_PRO {
  uint8_t use_count = 0;
  uint32_t map_id = 0;
  uint32_t pos_x = 0;
  uint32_t pos_y = 0;
};
struct DYNAMIC_NODE {
  uint8_t type = 0;
  uint32_t data = 0;
};
struct DYNAMIC_GOODS_PRO {
  uint8_t use_count = 0;
  uint32_t node_count = 0;  // at most 4
  DYNAMIC_NODE node_list[4] = {};
};
struct GEM_GOODS_PRO {
  uint32_t gem_type = 0;
  uint32_t level = 0;
  uint32_t priority = 0;
  uint32_t exp = 0;
};
struct SKGM_GOODS_PRO {
  uint32_t strength = 0;
  uint32_t intelligence = 0;
  uint32_t spirit = 0;
  uint32_t luck = 0;
  uint32_t endurance = 0;
  uint32_t latent_id = 0;
};

// The block behind a chat item record.
struct CHAT_OBJ_COMMON {
  int32_t type = 0;
  int32_t data_len = 0;
  uint8_t data[item_pro::kChatBlockDataSize] = {};
};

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
std::string ReadFixedText(const char* field, size_t width);
// The record's creator name: "匿名玩家" when the text ends right after a lead byte.
std::string ReadCreatorName(const char* field, size_t width = item_pro::kCreatorSize);
