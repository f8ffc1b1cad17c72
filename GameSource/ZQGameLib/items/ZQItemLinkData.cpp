#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/GeGbkRule.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// Largest texts the records take: the equipment creator (cut), the goods creator and the
// mount name (refused when longer).
constexpr size_t kEquipCreatorMax = 11;
constexpr size_t kGoodsCreatorMax = 30;
constexpr size_t kMountNameMax = 14;
constexpr uint32_t kMaxAttributes = 7;
constexpr uint32_t kMaxSpellSlots = 8;
constexpr uint32_t kMaxNodes = 4;

// The data split at ","; a comma that ends the text opens no field.
class LinkFields {
public:
  explicit LinkFields(const char* data) {
    std::string_view text(data);
    if (text.empty()) return;
    size_t from = 0;
    for (;;) {
      const size_t comma = text.find(',', from);
      if (comma == std::string_view::npos) {
        if (from < text.size()) m_fields.push_back(text.substr(from));
        break;
      }
      m_fields.push_back(text.substr(from, comma - from));
      from = comma + 1;
    }
  }
  size_t Count() const { return m_fields.size(); }
  std::string_view Text(size_t i) const { return m_fields[i]; }
  // The leading decimal number of the field (blanks and a sign first, as atoi), wrapping modulo
  // 2^64; 0 without digits.
  uint64_t U64(size_t i) const {
    std::string_view t = m_fields[i];
    size_t p = 0;
    while (p < t.size() && (t[p] == ' ' || (t[p] >= '\t' && t[p] <= '\r'))) ++p;
    bool negative = false;
    if (p < t.size() && (t[p] == '-' || t[p] == '+')) negative = t[p++] == '-';
    uint64_t value = 0;
    for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p) value = value * 10u + uint64_t(t[p] - '0');
    return negative ? 0u - value : value;
  }
  uint32_t U32(size_t i) const { return uint32_t(U64(i)); }
  uint16_t U16(size_t i) const { return uint16_t(U64(i)); }
  uint8_t U8(size_t i) const { return uint8_t(U64(i)); }

private:
  std::vector<std::string_view> m_fields;
};

// Reads fields in order; Need tells whether n more are there.
class FieldCursor {
public:
  explicit FieldCursor(const LinkFields& fields, size_t at) : m_fields(fields), m_at(at) {}
  bool Need(size_t n) const { return m_at + n <= m_fields.Count(); }
  uint64_t U64() { return m_fields.U64(m_at++); }
  uint32_t U32() { return m_fields.U32(m_at++); }
  uint16_t U16() { return m_fields.U16(m_at++); }
  uint8_t U8() { return m_fields.U8(m_at++); }

private:
  const LinkFields& m_fields;
  size_t m_at;
};

void CopyText(uint8_t* field, std::string_view text) { std::memcpy(field, text.data(), text.size()); }

bool ParseEquipFields(const LinkFields& f, NORMAL_EQUIP_PRO& e) {
  const uint32_t attributes = f.U32(6);
  if (attributes > kMaxAttributes) return false;
  FieldCursor c(f, 7);
  if (!c.Need(attributes + 2 + 3 + 1 + 8 + 6)) return false;
  e.attribute_num = uint8_t(attributes);
  for (uint32_t i = 0; i < attributes; ++i) e.attribute_ids[i] = c.U32();
  for (size_t i = 0; i < 2; ++i) e.extra_attribute_ids[i] = c.U32();
  for (size_t i = 0; i < 3; ++i) e.element_attributes[i] = c.U8();
  e.attribute_level = c.U8();
  for (size_t i = 0; i < 4; ++i) e.gems[i].gem_id = c.U32();
  for (size_t i = 0; i < 4; ++i) e.gems[i].gem_exp = c.U32();
  e.set_id = c.U32();
  e.enhance_level = c.U8();
  e.durability = c.U32();
  e.prefix_id = c.U16();
  e.valid_slot_num = c.U8();
  e.god_id = c.U16();
  return true;
}

bool ParseShikigamiFields(const LinkFields& f, SHIKIGAMI_EQUIP_PRO& s,
                          uint8_t (&extension)[item_pro::kLinkExtensionSize]) {
  if (f.Count() < 16) return false;
  s.sk_id = f.U32(6);
  s.sk_soul = f.U32(7);
  s.sk_spirit = f.U64(8);
  s.sk_level = f.U16(9);
  s.sk_state = f.U16(10);
  s.matrix_durability = f.U32(11);
  s.valid_slot_num = f.U8(12);
  s.enhance_level = f.U8(13);
  const uint32_t attributes = f.U32(14);
  const uint32_t slots = f.U32(15);
  if (attributes > kMaxAttributes || slots > kMaxSpellSlots) return false;
  s.attribute_num = uint8_t(attributes);
  s.sk_slot_num = uint16_t(slots);
  FieldCursor c(f, 16);
  if (!c.Need(attributes + 3 * slots + 3 * 3 + 5)) return false;
  for (uint32_t i = 0; i < attributes; ++i) s.attribute_ids[i] = c.U32();
  for (uint32_t i = 0; i < slots; ++i) {
    s.sk_spell_slot[i].slot_color = c.U8();
    s.sk_spell_slot[i].spell_type = c.U8();
    s.sk_spell_slot[i].spell_id = c.U32();
  }
  // The block: its type, three entries {goods id, latent value, active}, then strength,
  // endurance, intelligence, spirit, luck (the data carries intelligence before endurance).
  PutLeU32(extension, 0, 1);
  for (size_t i = 0; i < 3; ++i)
    for (size_t k = 0; k < 3; ++k) PutLeU32(extension, 4 + 12 * i + 4 * k, c.U32());
  const uint32_t strength = c.U32(), intelligence = c.U32(), endurance = c.U32(), spirit = c.U32(), luck = c.U32();
  PutLeU32(extension, 40, strength);
  PutLeU32(extension, 44, endurance);
  PutLeU32(extension, 48, intelligence);
  PutLeU32(extension, 52, spirit);
  PutLeU32(extension, 56, luck);
  return true;
}

}  // namespace

bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[item_pro::kLinkExtensionSize]) {
  item = ITEM_PRO{};
  std::memset(extension, 0, sizeof extension);
  if (!data) return false;
  const LinkFields f(data);
  if (f.Count() < 14) return false;
  (void)f.U64(0);  // the sender's item id: the rebuilt item has none
  const std::string_view creator = f.Text(1);
  CopyText(item.creater_name, creator.substr(0, GbkCutLength(creator, kEquipCreatorMax)));
  const uint32_t type = f.U32(2);
  item.item_type = uint8_t(type);
  item.item_flag = f.U8(3);
  item.item_type_id = f.U32(4);
  item.item_expire_time = f.U32(5);
  if (type == NORMAL_EQUIP_TYPE) return ParseEquipFields(f, item.item_data.normal_equip);
  if (type == SHIKIGAMI_EQUIP_TYPE) return ParseShikigamiFields(f, item.item_data.shikigami_equip, extension);
  return false;
}

uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item) {
  item = ITEM_PRO{};
  if (!data) return 0;
  const LinkFields f(data);
  if (f.Count() < 5) return 0;
  const std::string_view creator = f.Text(0);
  if (creator.size() > kGoodsCreatorMax) return 0;
  CopyText(item.creater_name, creator);
  item.item_type_id = f.U32(1);
  item.item_flag = f.U8(2);
  const uint32_t type = f.U32(3);
  item.item_type = uint8_t(type);
  ITEM_PRO_DATA& d = item.item_data;
  FieldCursor c(f, 4);
  switch (type) {
    case NORMAL_GOODS_TYPE:
      if (!c.Need(2)) return 0;
      d.normal_goods.stack_count = c.U8();
      d.normal_goods.use_count = c.U8();
      break;
    case MOUNT_GOODS_TYPE: {
      const std::string_view name = f.Text(4);
      if (name.size() > kMountNameMax) return 0;
      CopyText(d.mount_goods.name, name);
      FieldCursor m(f, 5);
      if (!m.Need(12)) return 0;
      d.mount_goods.color = m.U8();
      d.mount_goods.kind_id = m.U16();
      d.mount_goods.species = m.U8();
      d.mount_goods.gender = m.U8();
      d.mount_goods.bravery = m.U16();
      d.mount_goods.drop_down_rate = m.U16();
      d.mount_goods.speed = m.U16();
      d.mount_goods.level = m.U8();
      d.mount_goods.exp = m.U64();
      d.mount_goods.refine_count = m.U16();
      d.mount_goods.refine_limit = m.U16();
      d.mount_goods.breed_capability = m.U16();
      break;
    }
    case POSITION_GOODS_TYPE:
      if (!c.Need(4)) return 0;
      d.position_goods.use_count = c.U8();
      d.position_goods.map_id = c.U32();
      d.position_goods.pos_x = c.U32();
      d.position_goods.pos_y = c.U32();
      break;
    case DYNAMIC_GOODS_TYPE: {
      const uint32_t nodes = std::min(c.U32(), kMaxNodes);
      if (!c.Need(2 * nodes)) return 0;
      d.dynamic_goods.node_count = nodes;
      for (uint32_t i = 0; i < nodes; ++i) {
        d.dynamic_goods.node_list[i].type = c.U8();
        d.dynamic_goods.node_list[i].data = c.U32();
      }
      break;
    }
    case GEM_GOODS_TYPE:
      if (!c.Need(4)) return 0;
      d.gem_goods.level = c.U32();
      d.gem_goods.exp = c.U32();
      d.gem_goods.gem_type = c.U32();
      d.gem_goods.priority = c.U32();
      break;
    case SKGM_GOODS_TYPE:
      if (!c.Need(6)) return 0;
      d.skgm_goods.strength = c.U32();
      d.skgm_goods.endurance = c.U32();
      d.skgm_goods.intelligence = c.U32();
      d.skgm_goods.spirit = c.U32();
      d.skgm_goods.luck = c.U32();
      d.skgm_goods.latent_id = c.U32();
      break;
    default:
      return 0;
  }
  return item.item_type_id;
}
