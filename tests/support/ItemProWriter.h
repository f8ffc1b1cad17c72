// Writer of the server's item record ITEM_PRO (194 bytes) with any of its eight per-type members,
// and of the chat item record (the record, two bytes of padding, a 136-byte block). Counts and
// texts are written as given, so malformed records (counts above their arrays, names without a
// terminator, short or over-long blocks) are made on request.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "engine/util/GeLittleEndian.h"

// Builds one item record in place: the buffer has its full size from the start, zero filled, and
// each setter overwrites bytes at a fixed offset and returns the writer for chaining. The per-type
// methods set the type byte and then lay their struct's fields over item_data through the Data
// helpers. They share those bytes and do not clear them first, so a second per-type call on one
// writer leaves remains of the first wherever it writes nothing. The result is taken as raw bytes,
// as the record the client's reader makes of them, or wrapped in a chat record.
class ItemProWriter {
public:
  ItemProWriter() : m_bytes(item_pro::kSize, 0) {}

  // The per-type methods call this themselves. To pair a body with a foreign type, call it after
  // them.
  ItemProWriter& Type(uint8_t type) { m_bytes[item_pro::kType] = type; return *this; }
  ItemProWriter& Flag(uint8_t flag) { m_bytes[item_pro::kFlag] = flag; return *this; }
  ItemProWriter& TypeId(uint32_t id) { PutLeU32(m_bytes.data(), item_pro::kTypeId, id); return *this; }
  ItemProWriter& Guid(uint64_t id) { PutLeU64(m_bytes.data(), item_pro::kGuid, id); return *this; }
  ItemProWriter& Expire(uint32_t time) { PutLeU32(m_bytes.data(), item_pro::kExpire, time); return *this; }
  // The name's bytes, cut to 32; with fewer than 32 the rest stays zero.
  ItemProWriter& Creator(std::string_view name) {
    // Cleared first, so a short name set after a longer one keeps no tail of it.
    std::memset(&m_bytes[item_pro::kCreator], 0, item_pro::kCreatorSize);
    std::memcpy(&m_bytes[item_pro::kCreator], name.data(), std::min(name.size(), item_pro::kCreatorSize));
    return *this;
  }
  // Raw bytes of item_data.
  ItemProWriter& Data8(size_t at, uint8_t v) { m_bytes[item_pro::kData + at] = v; return *this; }
  // Here and in the other Data setters, at counts from the start of item_data, not of the record.
  // The caller keeps the whole value inside the record.
  ItemProWriter& Data16(size_t at, uint16_t v) { PutLeU16(m_bytes.data(), item_pro::kData + at, v); return *this; }
  ItemProWriter& Data32(size_t at, uint32_t v) { PutLeU32(m_bytes.data(), item_pro::kData + at, v); return *this; }
  ItemProWriter& Data64(size_t at, uint64_t v) { PutLeU64(m_bytes.data(), item_pro::kData + at, v); return *this; }

  ItemProWriter& Equip(const NORMAL_EQUIP_PRO& e) {
    using namespace item_pro::equip;
    Type(NORMAL_EQUIP_TYPE);
    Data32(kSetId, e.set_id).Data32(kUpgradeExp, e.upgrade_exp).Data32(kDurability, e.durability);
    Data8(kAttributeLevel, e.attribute_level).Data8(kEnhanceLevel, e.enhance_level).Data16(kPrefixId, e.prefix_id);
    // Each gem is an id and its exp, 4 bytes each: gem 2 has its id at kGems + 16 and its exp at
    // kGems + 20.
    for (size_t i = 0; i < 4; ++i) Data32(kGems + 8 * i, e.gems[i].gem_id).Data32(kGems + 8 * i + 4, e.gems[i].gem_exp);
    // The count goes out as given while the loop below writes all seven ids, so attribute_num 9
    // yields a count above the array with no extra ids behind it.
    Data8(kAttributeNum, e.attribute_num);
    for (size_t i = 0; i < 7; ++i) Data32(kAttributeIds + 4 * i, e.attribute_ids[i]);
    Data8(kExtraNum, e.extra_attribute_num);
    for (size_t i = 0; i < 2; ++i) Data32(kExtraIds + 4 * i, e.extra_attribute_ids[i]);
    for (size_t i = 0; i < 3; ++i) Data8(kElements + i, e.element_attributes[i]);
    return Data8(kValidSlots, e.valid_slot_num).Data16(kGodId, e.god_id);
  }
  ItemProWriter& Goods(const NORMAL_GOODS_PRO& g) {
    Type(NORMAL_GOODS_TYPE);
    return Data8(item_pro::goods::kStackCount, g.stack_count).Data8(item_pro::goods::kUseCount, g.use_count);
  }
  ItemProWriter& Mount(const MOUNT_GOODS_PRO& m) {
    using namespace item_pro::mount;
    Type(MOUNT_GOODS_TYPE);
    // Copies the whole field, so a name that fills it goes out without a terminator.
    std::memcpy(&m_bytes[item_pro::kData + kName], m.name, kNameSize);
    Data8(kUseCount, m.use_count).Data16(kKindId, m.kind_id).Data8(kSpecies, m.species).Data8(kGender, m.gender);
    Data8(kState, m.state).Data8(kLevel, m.level).Data8(kColor, m.color).Data16(kBravery, m.bravery);
    Data16(kSpeed, m.speed).Data16(kDropDownRate, m.drop_down_rate).Data16(kRefineCount, m.refine_count);
    Data16(kRefineLimit, m.refine_limit).Data16(kBreedCapability, m.breed_capability);
    Data32(kRefineLastTime, m.refine_last_time).Data32(kBreedLastTime, m.breed_last_time).Data64(kExp, m.exp);
    // The breed record is written whatever has_record says, so a test can pair a clear flag with
    // filled bytes. Its parts sit at 0, 8, 16 and 20, 24 bytes in all.
    Data8(kHasRecord, m.has_record).Data64(kBreedRecord, m.breed_record.op_actor_rid);
    Data64(kBreedRecord + 8, m.breed_record.op_mount_guid).Data32(kBreedRecord + 16, uint32_t(m.breed_record.baby_tid));
    Data32(kBreedRecord + 20, m.breed_record.timestamp);
    // Each entry is a 4-byte id followed by its done flag at offset 4.
    for (size_t i = 0; i < 3; ++i)
      Data32(kFoster + kFosterEntry * i, uint32_t(m.foster_value[i].foster_id))
          .Data8(kFoster + kFosterEntry * i + 4, m.foster_value[i].is_done);
    return *this;
  }
  ItemProWriter& Shikigami(const SHIKIGAMI_EQUIP_PRO& s) {
    using namespace item_pro::shikigami;
    Type(SHIKIGAMI_EQUIP_TYPE);
    Data32(kSetId, s.set_id).Data32(kUpgradeExp, s.upgrade_exp).Data32(kDurability, s.durability);
    Data8(kAttributeLevel, s.attribute_level).Data8(kEnhanceLevel, s.enhance_level).Data16(kPrefixId, s.prefix_id);
    // Bare ids 4 bytes apart, unlike the id and exp pairs in Equip.
    for (size_t i = 0; i < 4; ++i) Data32(kGemmyIds + 4 * i, s.gemmy_ids[i]);
    Data8(kAttributeNum, s.attribute_num);
    for (size_t i = 0; i < 7; ++i) Data32(kAttributeIds + 4 * i, s.attribute_ids[i]);
    Data32(kSkId, s.sk_id).Data32(kSkSoul, s.sk_soul).Data64(kSkSpirit, s.sk_spirit).Data16(kSkLevel, s.sk_level);
    Data16(kSkState, s.sk_state).Data32(kSkLeftCd, s.sk_left_cd_time).Data16(kSkSlotNum, s.sk_slot_num);
    // A slot is packed: colour at 0, type at 1, and the 4-byte id at 2 with no alignment gap.
    for (size_t i = 0; i < 8; ++i)
      Data8(kSpellSlots + kSpellSlotEntry * i, s.sk_spell_slot[i].slot_color)
          .Data8(kSpellSlots + kSpellSlotEntry * i + 1, s.sk_spell_slot[i].spell_type)
          .Data32(kSpellSlots + kSpellSlotEntry * i + 2, s.sk_spell_slot[i].spell_id);
    return Data32(kMatrixDurability, s.matrix_durability).Data8(kValidSlots, s.valid_slot_num)
        .Data32(kAbsorbNum, uint32_t(s.absorb_num));
  }
  ItemProWriter& Position(const POSITION_GOODS_PRO& p) {
    using namespace item_pro::position;
    Type(POSITION_GOODS_TYPE);
    return Data8(kUseCount, p.use_count).Data32(kMapId, p.map_id).Data32(kPosX, p.pos_x).Data32(kPosY, p.pos_y);
  }
  ItemProWriter& Dynamic(const DYNAMIC_GOODS_PRO& d) {
    using namespace item_pro::dynamic;
    Type(DYNAMIC_GOODS_TYPE);
    // As with the other counts, node_count is not limited to the four nodes that follow.
    Data8(kUseCount, d.use_count).Data32(kNodeCount, d.node_count);
    // Type byte first, data right behind it at offset 1, so the data is unaligned.
    for (size_t i = 0; i < 4; ++i)
      Data8(kNodes + kNodeEntry * i, d.node_list[i].type).Data32(kNodes + kNodeEntry * i + 1, d.node_list[i].data);
    return *this;
  }
  ItemProWriter& Gem(const GEM_GOODS_PRO& g) {
    using namespace item_pro::gem;
    // The names kLevel and kExp exist for mounts too, with other widths: a mount's level is one
    // byte, a gem's is four. The using line above decides which offsets apply, so keep it local to
    // the method.
    Type(GEM_GOODS_TYPE);
    return Data32(kGemType, g.gem_type).Data32(kLevel, g.level).Data32(kPriority, g.priority).Data32(kExp, g.exp);
  }
  ItemProWriter& Skgm(const SKGM_GOODS_PRO& s) {
    using namespace item_pro::skgm;
    Type(SKGM_GOODS_TYPE);
    return Data32(kStrength, s.strength).Data32(kIntelligence, s.intelligence).Data32(kSpirit, s.spirit)
        .Data32(kLuck, s.luck).Data32(kEndurance, s.endurance).Data32(kLatentId, s.latent_id);
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  // The record as the client reads it.
  ITEM_PRO Record() const {
    ITEM_PRO record{};
    // Runs the client's own reader over the bytes, so the result shows how a malformed record is
    // understood. Starting from a zeroed record, fields the reader leaves alone are 0.
    ReadItemPro(m_bytes.data(), m_bytes.size(), record);
    return record;
  }
  // The chat item record: the record, two bytes of padding, the block type, its data length as
  // given (a peer may claim more than 128) and up to 128 data bytes.
  std::vector<uint8_t> ChatBytes(int32_t blockType, int32_t dataLength, const std::vector<uint8_t>& data) const {
    std::vector<uint8_t> out(m_bytes);
    // Growing with zeros supplies both the padding and the empty block: 194 + 2 + 136 = 332 bytes.
    out.resize(item_pro::kChatRecordSize, 0);
    PutLeU32(out.data(), item_pro::kChatBlock, uint32_t(blockType));
    PutLeU32(out.data(), item_pro::kChatBlock + 4, uint32_t(dataLength));
    // Only the copy is limited, not the length field above. With dataLength 500 and 10 data bytes,
    // the field says 500 and the block holds those 10 bytes and 118 zeros.
    std::memcpy(&out[item_pro::kChatBlock + 8], data.data(), std::min(data.size(), item_pro::kChatBlockDataSize));
    return out;
  }

private:
  std::vector<uint8_t> m_bytes;
};
