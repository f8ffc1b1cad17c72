#include "GameSource/ZQGameLib/items/ItemPro.h"

#include <algorithm>
#include <cstring>

#include "engine/util/GeLittleEndian.h"

namespace {
using namespace item_pro;

uint8_t U8(const ITEM_PRO& r, size_t at) { return ItemDataBytes(r)[at]; }
uint16_t U16(const ITEM_PRO& r, size_t at) { return GetLeU16(ItemDataBytes(r), at); }
uint32_t U32(const ITEM_PRO& r, size_t at) { return GetLeU32(ItemDataBytes(r), at); }
uint64_t U64(const ITEM_PRO& r, size_t at) { return GetLeU64(ItemDataBytes(r), at); }
}  // namespace

bool ReadItemPro(const uint8_t* bytes, size_t length, ITEM_PRO& out) {
  if (!bytes || length < kSize) return false;
  out.item_type = bytes[kType];
  out.item_flag = bytes[kFlag];
  out.item_type_id = GetLeU32(bytes, kTypeId);
  out.item_guid = GetLeU64(bytes, kGuid);
  out.item_expire_time = GetLeU32(bytes, kExpire);
  std::memcpy(out.creater_name, bytes + kCreator, kCreatorSize);
  std::memcpy(&out.item_data, bytes + kData, kDataSize);
  return true;
}

bool ReadChatItemRecord(const uint8_t* bytes, size_t length, ITEM_PRO& item, CHAT_OBJ_COMMON& block) {
  if (!bytes || length < kChatRecordSize) return false;
  const int32_t dataLength = GetLeI32(bytes, kChatBlock + 4);
  if (dataLength < 0 || size_t(dataLength) > kChatBlockDataSize) return false;
  ReadItemPro(bytes, length, item);
  block.type = GetLeI32(bytes, kChatBlock);
  block.data_len = dataLength;
  std::memcpy(block.data, bytes + kChatBlock + 8, kChatBlockDataSize);
  return true;
}

NORMAL_EQUIP_PRO ReadEquipPro(const ITEM_PRO& r) {
  using namespace item_pro::equip;
  NORMAL_EQUIP_PRO e{};
  e.set_id = U32(r, kSetId);
  e.upgrade_exp = U32(r, kUpgradeExp);
  e.durability = U32(r, kDurability);
  e.attribute_level = U8(r, kAttributeLevel);
  e.enhance_level = U8(r, kEnhanceLevel);
  e.prefix_id = U16(r, kPrefixId);
  for (size_t i = 0; i < 4; ++i) {
    e.gems[i].gem_id = U32(r, kGems + 8 * i);
    e.gems[i].gem_exp = U32(r, kGems + 8 * i + 4);
  }
  e.attribute_num = std::min<uint8_t>(U8(r, kAttributeNum), 7);
  for (size_t i = 0; i < 7; ++i) e.attribute_ids[i] = U32(r, kAttributeIds + 4 * i);
  e.extra_attribute_num = std::min<uint8_t>(U8(r, kExtraNum), 2);
  for (size_t i = 0; i < 2; ++i) e.extra_attribute_ids[i] = U32(r, kExtraIds + 4 * i);
  for (size_t i = 0; i < 3; ++i) e.element_attributes[i] = U8(r, kElements + i);
  e.valid_slot_num = U8(r, kValidSlots);
  e.god_id = U16(r, kGodId);
  return e;
}

NORMAL_GOODS_PRO ReadGoodsPro(const ITEM_PRO& r) {
  return {U8(r, goods::kStackCount), U8(r, goods::kUseCount)};
}

MOUNT_GOODS_PRO ReadMountPro(const ITEM_PRO& r) {
  using namespace item_pro::mount;
  MOUNT_GOODS_PRO m{};
  std::memcpy(m.name, ItemDataBytes(r) + kName, kNameSize);
  m.use_count = U8(r, kUseCount);
  m.kind_id = U16(r, kKindId);
  m.species = U8(r, kSpecies);
  m.gender = U8(r, kGender);
  m.state = U8(r, kState);
  m.level = U8(r, kLevel);
  m.color = U8(r, kColor);
  m.bravery = U16(r, kBravery);
  m.speed = U16(r, kSpeed);
  m.drop_down_rate = U16(r, kDropDownRate);
  m.refine_count = U16(r, kRefineCount);
  m.refine_limit = U16(r, kRefineLimit);
  m.breed_capability = U16(r, kBreedCapability);
  m.refine_last_time = U32(r, kRefineLastTime);
  m.breed_last_time = U32(r, kBreedLastTime);
  m.exp = U64(r, kExp);
  m.has_record = U8(r, kHasRecord);
  m.breed_record.op_actor_rid = U64(r, kBreedRecord);
  m.breed_record.op_mount_guid = U64(r, kBreedRecord + 8);
  m.breed_record.baby_tid = int32_t(U32(r, kBreedRecord + 16));
  m.breed_record.timestamp = U32(r, kBreedRecord + 20);
  for (size_t i = 0; i < 3; ++i) {
    m.foster_value[i].foster_id = int32_t(U32(r, kFoster + kFosterEntry * i));
    m.foster_value[i].is_done = U8(r, kFoster + kFosterEntry * i + 4);
  }
  return m;
}

SHIKIGAMI_EQUIP_PRO ReadShikigamiPro(const ITEM_PRO& r) {
  using namespace item_pro::shikigami;
  SHIKIGAMI_EQUIP_PRO s{};
  s.set_id = U32(r, kSetId);
  s.upgrade_exp = U32(r, kUpgradeExp);
  s.durability = U32(r, kDurability);
  s.attribute_level = U8(r, kAttributeLevel);
  s.enhance_level = U8(r, kEnhanceLevel);
  s.prefix_id = U16(r, kPrefixId);
  for (size_t i = 0; i < 4; ++i) s.gemmy_ids[i] = U32(r, kGemmyIds + 4 * i);
  s.attribute_num = std::min<uint8_t>(U8(r, kAttributeNum), 7);
  for (size_t i = 0; i < 7; ++i) s.attribute_ids[i] = U32(r, kAttributeIds + 4 * i);
  s.sk_id = U32(r, kSkId);
  s.sk_soul = U32(r, kSkSoul);
  s.sk_spirit = U64(r, kSkSpirit);
  s.sk_level = U16(r, kSkLevel);
  s.sk_state = U16(r, kSkState);
  s.sk_left_cd_time = U32(r, kSkLeftCd);
  s.sk_slot_num = U16(r, kSkSlotNum);
  for (size_t i = 0; i < 8; ++i) {
    s.sk_spell_slot[i].slot_color = U8(r, kSpellSlots + kSpellSlotEntry * i);
    s.sk_spell_slot[i].spell_type = U8(r, kSpellSlots + kSpellSlotEntry * i + 1);
    s.sk_spell_slot[i].spell_id = U32(r, kSpellSlots + kSpellSlotEntry * i + 2);
  }
  s.matrix_durability = U32(r, kMatrixDurability);
  s.valid_slot_num = U8(r, kValidSlots);
  s.absorb_num = int32_t(U32(r, kAbsorbNum));
  return s;
}

POSITION_GOODS_PRO ReadPositionPro(const ITEM_PRO& r) {
  using namespace item_pro::position;
  return {U8(r, kUseCount), U32(r, kMapId), U32(r, kPosX), U32(r, kPosY)};
}

DYNAMIC_GOODS_PRO ReadDynamicPro(const ITEM_PRO& r) {
  using namespace item_pro::dynamic;
  DYNAMIC_GOODS_PRO d{};
  d.use_count = U8(r, kUseCount);
  d.node_count = std::min<uint32_t>(U32(r, kNodeCount), 4);
  for (size_t i = 0; i < 4; ++i) {
    d.node_list[i].type = U8(r, kNodes + kNodeEntry * i);
    d.node_list[i].data = U32(r, kNodes + kNodeEntry * i + 1);
  }
  return d;
}

GEM_GOODS_PRO ReadGemPro(const ITEM_PRO& r) {
  using namespace item_pro::gem;
  return {U32(r, kGemType), U32(r, kLevel), U32(r, kPriority), U32(r, kExp)};
}

SKGM_GOODS_PRO ReadSkgmPro(const ITEM_PRO& r) {
  using namespace item_pro::skgm;
  return {U32(r, kStrength), U32(r, kIntelligence), U32(r, kSpirit), U32(r, kLuck), U32(r, kEndurance), U32(r, kLatentId)};
}

std::string ReadFixedText(const uint8_t* field, size_t width) {
  if (!field) return std::string();
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, width));
}

std::string ReadCreatorName(const uint8_t* field, size_t width) {
  std::string text = ReadFixedText(field, width);
  bool inLead = false;
  for (unsigned char c : text) inLead = (c & 0x80) ? !inLead : false;
  if (inLead) return "匿名玩家";
  return text;
}
