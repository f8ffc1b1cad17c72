/*
 * Builds the superlink tag of an item and turns received link data back into a temporary item.
 * Going out, AxFormatItemLinkString finds the item by its handle and calls BuildChatLink, which
 * passes the class's GetLinkData and the quality style to FormatItemLinkTag. Coming in,
 * CreateItemFromLink has the data parsed into a zeroed record and gives it to the item manager.
 * The field order of each GetLinkData is a format shared with the parsers of ZQItemLinkData.h, so
 * both sides have to change together.
 */
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/util/GeLittleEndian.h"
#include "ui/hypertext/GuiHypertextParser.h"

namespace {

// Fields of link data: decimal numbers and texts, each followed by ",".
class LinkDataWriter {
public:
  LinkDataWriter() { m_text.reserve(192); }
  template <class T>
  LinkDataWriter& Number(T value) {
    // The longest 64-bit value takes 20 characters, so to_chars cannot run out of room and its
    // error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_text.append(digits, size_t(end - digits));
    m_text += ',';
    return *this;
  }
  LinkDataWriter& Text(std::string_view text) {
    // The text goes in as it is, without escaping; the GetLinkData methods run their name checks
    // before they write one.
    m_text.append(text);
    m_text += ',';
    return *this;
  }
  // The text without the comma after the last field.
  std::string WithoutLastComma() {
    // "5,0," becomes "5,0". The equipment and gem records end this way, while the others keep the
    // comma through Take. Both methods move the text out, so a writer is spent after either.
    if (!m_text.empty()) m_text.pop_back();
    return std::move(m_text);
  }
  std::string Take() { return std::move(m_text); }

private:
  std::string m_text;
};

// Tested first in each GetLinkData: a creator name that fails gives empty data, not a record with
// the name left out.
bool CreatorPasses(const ZQItem& item) { return AxCheckNameValidImpl(item.GetCreaterName().c_str()); }

// Creator, table id, bound bit and record type: the head of every goods record.
LinkDataWriter GoodsHead(const ZQItem& item, int32_t recordType) {
  // An unbound item of table id 500 made by "Bo" starts as "Bo,500,0,2," under record type 2. The
  // item id is not written, unlike in EquipHead.
  LinkDataWriter w;
  w.Text(item.GetCreaterName()).Number(item.GetTableId()).Number(item.GetFlags() & ZQItem::kFlagBound);
  w.Number(recordType);
  return w;
}

// Item id, creator, record type, flags word, table id, expire time: the head of equipment.
LinkDataWriter EquipHead(const ZQItem& item, int32_t recordType) {
  LinkDataWriter w;
  // The whole flags word goes out here, where GoodsHead masks all but the bound bit.
  w.Number(item.GetId()).Text(item.GetCreaterName()).Number(recordType).Number(item.GetFlags());
  w.Number(item.GetTableId()).Number(item.GetExpireTime());
  return w;
}

}  // namespace

// ---- link data of each record type

std::string GeEquipData::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = EquipHead(*this, NORMAL_EQUIP_TYPE);
  // The count goes ahead of the ids because their number varies; without it a reader could not
  // tell where the fixed fields start again.
  w.Number(m_attributeIds.size());
  for (int32_t id : m_attributeIds) w.Number(id);
  // Index loops: the record is packed.
  for (size_t i = 0; i < 2; ++i) w.Number(uint32_t(m_pro.extra_attribute_ids[i]));
  // In all these records the casts decide how a negative field is printed: -1 goes out as
  // 4294967295 through uint32_t and as 65535 through uint16_t.
  for (size_t i = 0; i < 3; ++i) w.Number(m_pro.element_attributes[i]);
  w.Number(GetAttributeLevel());
  for (size_t i = 0; i < 4; ++i) w.Number(uint32_t(m_pro.gems[i].gem_id));
  for (size_t i = 0; i < 4; ++i) w.Number(uint32_t(m_pro.gems[i].gem_exp));
  w.Number(GetSuitId()).Number(GetEnhanceLevel()).Number(GetEndure()).Number(uint16_t(m_pro.prefix_id));
  w.Number(GetValidHole()).Number(uint16_t(m_pro.god_id));
  // A fixed 0 is the last field; with its comma dropped the text ends in ",0".
  w.Number(0);
  return w.WithoutLastComma();
}

std::string AxShikigamiEquip::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = EquipHead(*this, SHIKIGAMI_EQUIP_TYPE);
  // Only the low 32 bits of sk_spirit are written: 4294967297 would go out as 1.
  w.Number(uint32_t(m_pro.sk_id)).Number(uint32_t(m_pro.sk_soul)).Number(uint32_t(uint64_t(m_pro.sk_spirit)));
  w.Number(uint16_t(m_pro.sk_level)).Number(uint16_t(m_pro.sk_state)).Number(uint32_t(m_pro.matrix_durability));
  w.Number(m_pro.valid_slot_num).Number(GetEnhanceLevel());
  // Both counts bound loops over arrays of the record, so they are cut to 7 and 8 first. The cut
  // values are also the ones written, which keeps them equal to the entries that follow: a stored
  // slot count of 12 writes 8 and then eight slots.
  const uint32_t attributes = std::min<uint32_t>(m_pro.attribute_num, 7);
  const uint32_t slots = std::min<uint32_t>(uint16_t(m_pro.sk_slot_num), 8);
  w.Number(attributes).Number(slots);
  for (uint32_t i = 0; i < attributes; ++i) w.Number(uint32_t(m_pro.attribute_ids[i]));
  for (uint32_t i = 0; i < slots; ++i) {
    w.Number(m_pro.sk_spell_slot[i].slot_color).Number(m_pro.sk_spell_slot[i].spell_type);
    w.Number(uint32_t(m_pro.sk_spell_slot[i].spell_id));
  }
  // No count precedes these entries, unlike the attributes and slots above, so a reader has to
  // know their number.
  for (const AxAttachedGoods::Entry& entry : m_attached.entries)
    w.Number(entry.goodsId).Number(entry.latentValue).Number(entry.active ? 1 : 0);
  w.Number(m_attached.strength).Number(m_attached.intelligence).Number(m_attached.endurance);
  w.Number(m_attached.spirit).Number(m_attached.luck);
  return w.Take();
}

std::string GeGoodsData::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  return GoodsHead(*this, NORMAL_GOODS_TYPE).Number(GetCount()).Number(m_useCount).Take();
}

std::string AxMountGoods::GetLinkData() const {
  // Two free texts go into this record, the creator and the mount's name, and either one failing
  // its check empties the data.
  if (!CreatorPasses(*this) || !AxCheckMountName(GetMountName().c_str())) return std::string();
  LinkDataWriter w = GoodsHead(*this, MOUNT_GOODS_TYPE);
  w.Text(GetMountName()).Number(m_pro.color).Number(uint16_t(m_pro.kind_id)).Number(m_pro.species);
  w.Number(m_pro.gender).Number(uint16_t(m_pro.bravery)).Number(uint16_t(m_pro.drop_down_rate));
  w.Number(uint16_t(m_pro.speed)).Number(m_pro.level).Number(uint64_t(m_pro.exp));
  w.Number(uint16_t(m_pro.refine_count)).Number(uint16_t(m_pro.refine_limit)).Number(uint16_t(m_pro.breed_capability));
  return w.Take();
}

std::string AxPositionGoods::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = GoodsHead(*this, POSITION_GOODS_TYPE);
  w.Number(m_pro.use_count).Number(uint32_t(m_pro.map_id)).Number(uint32_t(m_pro.pos_x)).Number(uint32_t(m_pro.pos_y));
  return w.Take();
}

std::string GeDynamicItem::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = GoodsHead(*this, DYNAMIC_GOODS_TYPE);
  const uint32_t count = m_pro.node_count;  // a copy: the record is packed
  const uint32_t nodes = std::min<uint32_t>(count, 4);
  // The cut count is written: a node_count of 6 gives 4, followed by four type and data pairs.
  w.Number(nodes);
  for (uint32_t i = 0; i < nodes; ++i) w.Number(m_pro.node_list[i].type).Number(uint32_t(m_pro.node_list[i].data));
  return w.Take();
}

std::string GeGemsData::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = GoodsHead(*this, GEM_GOODS_TYPE);
  w.Number(uint32_t(m_gem.level)).Number(uint32_t(m_gem.exp)).Number(uint32_t(m_gem.gem_type));
  w.Number(uint32_t(m_gem.priority));
  return w.WithoutLastComma();
}

std::string AxSKGMGoods::GetLinkData() const {
  if (!CreatorPasses(*this)) return std::string();
  LinkDataWriter w = GoodsHead(*this, SKGM_GOODS_TYPE);
  // Endurance stands before intelligence here, the reverse of the sums in
  // AxShikigamiEquip::GetLinkData.
  w.Number(uint32_t(m_values.strength)).Number(uint32_t(m_values.endurance)).Number(uint32_t(m_values.intelligence));
  w.Number(uint32_t(m_values.spirit)).Number(uint32_t(m_values.luck)).Number(uint32_t(m_values.latent_id));
  return w.Take();
}

// ---- tags

std::string AxGetItemQualityStyleImpl(const ZQItem* item) {
  if (!item) return std::string();
  const int32_t quality = item->GetQuality();
  // Quality 5 gives "Q5" and 9 gives "Q0". Holding the value to 0..8 keeps it to one digit, and
  // the zeros behind it end the text for the conversion to std::string.
  char style[4] = {'Q', char('0' + (quality >= 0 && quality <= 8 ? quality : 0)), 0, 0};
  return style;
}

std::string FormatItemLinkTag(int32_t linkType, const std::string* kindName, std::string_view text, int32_t count,
                              std::string_view data, std::string_view style) {
  std::string tag;
  // The fixed pieces take 40 characters with the parentheses; the remaining 8 are for the type and
  // count. A longer number only makes the string grow.
  tag.reserve(48 + (kindName ? kindName->size() : 0) + text.size() + data.size() + style.size());
  tag += "<superlink|type=";
  char digits[16];
  tag.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, linkType).ptr - digits));
  tag += "|text=[";
  if (kindName) {
    tag += '(';
    tag += *kindName;
    tag += ')';
  }
  tag.append(text);
  // Kind "Horse", text "Ash" and count 3 show as "[(Horse)Ashx3]"; a count of 1, 0 or less adds
  // nothing.
  if (count >= 2) {
    tag += 'x';
    tag.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, count).ptr - digits));
  }
  tag += "]|data=";
  tag.append(data);
  tag += "|style=";
  tag.append(style);
  tag += '>';
  // Checked last and over the whole tag, because the kind name, text and data are inserted
  // unescaped and could bring brackets of their own.
  if (!GuiCheckTagBrackets(std::string_view(tag))) return std::string();
  return tag;
}

std::string ZQItem::BuildChatLink(int32_t count) const {
  return FormatItemLinkTag(GetLinkType(), nullptr, GetName(), count, GetLinkData(), AxGetItemQualityStyleImpl(this));
}

std::string AxMountGoods::BuildChatLink(int32_t count) const {
  // GetLinkData tests the same name, but a failure there only empties the data field; testing it
  // here drops the whole link.
  if (!AxCheckMountName(GetMountName().c_str())) return std::string();
  const std::string kind = GetKindName();
  return FormatItemLinkTag(kLinkTypeGoods, &kind, GetMountName(), count, GetLinkData(),
                           AxGetItemQualityStyleImpl(this));
}

// ---- natives

std::string AxGetItemLinkString(uint32_t id) { return AxFormatItemLinkString(id, 1); }

std::string AxFormatItemLinkString(uint32_t id, uint32_t count) {
  const ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->Find(id) : nullptr;
  // The cap keeps the conversion from turning negative: 4294967295 becomes 2147483647 and not -1,
  // which would hide the count.
  return item ? item->BuildChatLink(int32_t(std::min<uint32_t>(count, INT32_MAX))) : std::string();
}

// ---- receiving

ZQItem* CreateItemFromLink(int32_t linkType, const char* data, int32_t reason) {
  ZQItemManager* items = GetItemManager();
  if (!items || std::find(std::begin(kLinkItemReasons), std::end(kLinkItemReasons), reason) == std::end(kLinkItemReasons))
    return nullptr;
  // The parsers expect a zeroed record. It is a local, so a half-filled one from a failed parse is
  // simply dropped.
  ITEM_PRO record{};
  if (linkType == ZQItem::kLinkTypeEquip) {
    uint8_t extension[item_pro::kLinkExtensionSize] = {};
    if (!ParseEquipLinkData(data, record, extension)) return nullptr;
    // A link's item never takes the place of a held item of the same id.
    record.item_guid = 0;
    // The extension holds a 4-byte little-endian type and then the attached block, which are taken
    // apart here into the form AddItemWithExtra expects.
    CHAT_OBJ_COMMON block{};
    block.type = GetLeI32(extension, 0);
    block.data_len = int32_t(item_pro::kAttachedBlockSize);
    std::memcpy(block.data, extension + 4, item_pro::kAttachedBlockSize);
    return items->AddItemWithExtra(record, block, reason);
  }
  if (linkType == ZQItem::kLinkTypeGoods) {
    if (ParseGoodsLinkData(data, record) == 0) return nullptr;
    // AddItem never indexes id 0, so each received link gets an item and handle of its own, even
    // when the same link arrives twice.
    record.item_guid = 0;
    return items->AddItem(record, reason);
  }
  return nullptr;
}
