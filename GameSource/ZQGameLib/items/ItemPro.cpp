/*
 * Turns received bytes into the protocol's packed structs in two steps. ReadItemPro checks the
 * length and copies the header and the raw data union; a per-type reader then returns one union
 * member by value. Those readers do not check item_type, so the caller must pick the one that
 * matches.
 */
#include "GameSource/ZQGameLib/items/ItemPro.h"

#include <algorithm>
#include <cstring>

#include "engine/util/GeLittleEndian.h"

bool ReadItemPro(const uint8_t* bytes, size_t length, ITEM_PRO& out) {
  using namespace item_pro;
  if (!bytes || length < kSize) return false;
  out.item_type = bytes[kType];
  out.item_flag = bytes[kFlag];
  out.item_type_id = GetLeU32(bytes, kTypeId);
  out.item_guid = GetLeU64(bytes, kGuid);
  out.item_expire_time = GetLeU32(bytes, kExpire);
  // The name may fill all 32 bytes without a terminating zero, so it must be read with a width
  // limit.
  std::memcpy(out.creater_name, bytes + kCreator, kCreatorSize);
  std::memcpy(&out.item_data, bytes + kData, kDataSize);
  return true;
}

bool ReadChatItemRecord(const uint8_t* bytes, size_t length, ITEM_PRO& item, CHAT_OBJ_COMMON& block) {
  using namespace item_pro;
  if (!bytes || length < kChatRecordSize) return false;
  // The block's length is checked before anything is written, so a rejected record leaves both
  // outputs untouched.
  const int32_t dataLength = GetLeI32(bytes, kChatBlock + 4);
  if (dataLength < 0 || size_t(dataLength) > kChatBlockDataSize) return false;
  ReadItemPro(bytes, length, item);
  block.type = GetLeI32(bytes, kChatBlock);
  block.data_len = dataLength;
  // Copies the full 128 bytes whatever data_len says; only the first data_len are claimed as
  // content.
  std::memcpy(block.data, bytes + kChatBlock + 8, kChatBlockDataSize);
  return true;
}

// The per-type records are the union's members (the packed layout puts every field at its
// offset); the readers copy them and clamp the counts the record carries.
NORMAL_EQUIP_PRO ReadEquipPro(const ITEM_PRO& r) {
  NORMAL_EQUIP_PRO e = r.item_data.normal_equip;
  // The id arrays hold 7 and 2 entries, so loops up to these counts stay inside them.
  e.attribute_num = std::min<uint8_t>(e.attribute_num, 7);
  e.extra_attribute_num = std::min<uint8_t>(e.extra_attribute_num, 2);
  return e;
}

NORMAL_GOODS_PRO ReadGoodsPro(const ITEM_PRO& r) { return r.item_data.normal_goods; }

MOUNT_GOODS_PRO ReadMountPro(const ITEM_PRO& r) { return r.item_data.mount_goods; }

SHIKIGAMI_EQUIP_PRO ReadShikigamiPro(const ITEM_PRO& r) {
  SHIKIGAMI_EQUIP_PRO s = r.item_data.shikigami_equip;
  s.attribute_num = std::min<uint8_t>(s.attribute_num, 7);
  return s;
}

POSITION_GOODS_PRO ReadPositionPro(const ITEM_PRO& r) { return r.item_data.position_goods; }

DYNAMIC_GOODS_PRO ReadDynamicPro(const ITEM_PRO& r) {
  DYNAMIC_GOODS_PRO d = r.item_data.dynamic_goods;
  const uint32_t nodes = d.node_count;  // a copy: the packed member cannot bind to a reference
  d.node_count = std::min<uint32_t>(nodes, 4);
  return d;
}

GEM_GOODS_PRO ReadGemPro(const ITEM_PRO& r) { return r.item_data.gem_goods; }

SKGM_GOODS_PRO ReadSkgmPro(const ITEM_PRO& r) { return r.item_data.skgm_goods; }

std::string ReadFixedText(const uint8_t* field, size_t width) {
  if (!field) return std::string();
  const char* text = reinterpret_cast<const char*>(field);
  // strnlen stops at the width, so a field without a zero byte is not read past its end.
  return std::string(text, strnlen(text, width));
}

std::string ReadCreatorName(const uint8_t* field, size_t width) {
  std::string text = ReadFixedText(field, width);
  bool inLead = false;
  // Bytes with the high bit set pair up as lead and trail, and a plain byte resets the pairing. B0
  // A1 ends complete; B0 A1 B0 ends inside a character, as a name cut off at the field width does.
  for (unsigned char c : text) inLead = (c & 0x80) ? !inLead : false;
  if (inLead) return "匿名玩家";
  return text;
}
