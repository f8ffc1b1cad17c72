#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

// The data's fields, read in order: the text is split at ","; a comma that ends the text opens
// no field. Reading past the last field gives 0 or the empty text and marks the data short.
class LinkFields {
public:
  explicit LinkFields(const char* data) : m_text(data) {}
  // Whether a read went past the last field.
  bool Short() const { return m_short; }
  std::string_view Text() {
    if (m_at >= m_text.size()) {
      m_short = true;
      return std::string_view();
    }
    size_t end = m_at;
    while (end < m_text.size() && m_text[end] != ',') ++end;  // fields are short: no memchr
    const std::string_view field = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    return field;
  }
  // The next field's leading decimal number (blanks and a sign first, as atoi), wrapping modulo
  // 2^64; 0 without digits.
  uint64_t U64() {
    if (m_at >= m_text.size()) {
      m_short = true;
      return 0;
    }
    // One pass over the field: blanks, a sign, the digits, then on to the next comma.
    const char* p = m_text.data() + m_at;
    const char* const end = m_text.data() + m_text.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10u + uint64_t(*p - '0');
    while (p < end && *p != ',') ++p;
    m_at = size_t(p - m_text.data()) + 1;
    return negative ? 0u - value : value;
  }
  uint32_t U32() { return uint32_t(U64()); }
  uint16_t U16() { return uint16_t(U64()); }
  uint8_t U8() { return uint8_t(U64()); }

private:
  std::string_view m_text;
  size_t m_at = 0;
  bool m_short = false;
};

void CopyText(uint8_t* field, std::string_view text) {
  if (!text.empty()) std::memcpy(field, text.data(), text.size());
}

bool ParseEquipFields(LinkFields& c, NORMAL_EQUIP_PRO& e) {
  const uint32_t attributes = c.U32();
  if (attributes > kMaxAttributes) return false;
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
  return !c.Short();
}

bool ParseShikigamiFields(LinkFields& c, SHIKIGAMI_EQUIP_PRO& s, uint8_t (&extension)[item_pro::kLinkExtensionSize]) {
  s.sk_id = c.U32();
  s.sk_soul = c.U32();
  s.sk_spirit = c.U64();
  s.sk_level = c.U16();
  s.sk_state = c.U16();
  s.matrix_durability = c.U32();
  s.valid_slot_num = c.U8();
  s.enhance_level = c.U8();
  const uint32_t attributes = c.U32();
  const uint32_t slots = c.U32();
  if (attributes > kMaxAttributes || slots > kMaxSpellSlots) return false;
  s.attribute_num = uint8_t(attributes);
  s.sk_slot_num = uint16_t(slots);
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
  return !c.Short();
}

}  // namespace

bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[item_pro::kLinkExtensionSize]) {
  item = ITEM_PRO{};
  std::memset(extension, 0, sizeof extension);
  if (!data) return false;
  LinkFields f(data);
  (void)f.U64();  // the sender's item id: the rebuilt item has none
  const std::string_view creator = f.Text();
  CopyText(item.creater_name, creator.substr(0, GbkCutLength(creator, kEquipCreatorMax)));
  const uint32_t type = f.U32();
  item.item_type = uint8_t(type);
  item.item_flag = f.U8();
  item.item_type_id = f.U32();
  item.item_expire_time = f.U32();
  // Records of both types need more than the 14 fields every equipment link begins with.
  if (type == NORMAL_EQUIP_TYPE) return ParseEquipFields(f, item.item_data.normal_equip);
  if (type == SHIKIGAMI_EQUIP_TYPE) return ParseShikigamiFields(f, item.item_data.shikigami_equip, extension);
  return false;
}

uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item) {
  item = ITEM_PRO{};
  if (!data) return 0;
  LinkFields c(data);
  const std::string_view creator = c.Text();
  if (creator.size() > kGoodsCreatorMax) return 0;
  CopyText(item.creater_name, creator);
  item.item_type_id = c.U32();
  item.item_flag = c.U8();
  const uint32_t type = c.U32();
  item.item_type = uint8_t(type);
  ITEM_PRO_DATA& d = item.item_data;
  switch (type) {
    case NORMAL_GOODS_TYPE:
      d.normal_goods.stack_count = c.U8();
      d.normal_goods.use_count = c.U8();
      break;
    case MOUNT_GOODS_TYPE: {
      const std::string_view name = c.Text();
      if (name.size() > kMountNameMax) return 0;
      CopyText(d.mount_goods.name, name);
      d.mount_goods.color = c.U8();
      d.mount_goods.kind_id = c.U16();
      d.mount_goods.species = c.U8();
      d.mount_goods.gender = c.U8();
      d.mount_goods.bravery = c.U16();
      d.mount_goods.drop_down_rate = c.U16();
      d.mount_goods.speed = c.U16();
      d.mount_goods.level = c.U8();
      d.mount_goods.exp = c.U64();
      d.mount_goods.refine_count = c.U16();
      d.mount_goods.refine_limit = c.U16();
      d.mount_goods.breed_capability = c.U16();
      break;
    }
    case POSITION_GOODS_TYPE:
      d.position_goods.use_count = c.U8();
      d.position_goods.map_id = c.U32();
      d.position_goods.pos_x = c.U32();
      d.position_goods.pos_y = c.U32();
      break;
    case DYNAMIC_GOODS_TYPE: {
      const uint32_t nodes = std::min(c.U32(), kMaxNodes);
      d.dynamic_goods.node_count = nodes;
      for (uint32_t i = 0; i < nodes; ++i) {
        d.dynamic_goods.node_list[i].type = c.U8();
        d.dynamic_goods.node_list[i].data = c.U32();
      }
      break;
    }
    case GEM_GOODS_TYPE:
      d.gem_goods.level = c.U32();
      d.gem_goods.exp = c.U32();
      d.gem_goods.gem_type = c.U32();
      d.gem_goods.priority = c.U32();
      break;
    case SKGM_GOODS_TYPE:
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
  // Every field a type needs must be there; fewer than 5 fields never hold a whole record.
  return c.Short() ? 0 : item.item_type_id;
}
