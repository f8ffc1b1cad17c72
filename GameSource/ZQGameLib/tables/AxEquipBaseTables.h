// The equipment base tables: basic records by equipment id (table 1), base attributes and level
// mappings by a composite key (109, 110), the two quality tables (111, 112), repair prices by a
// 64-bit key (162) and the base gear score (27).
#pragma once
#include <cstdint>
#include <unordered_map>

#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"

struct tagiteminfo_test {  // table 1, 124 bytes
  int32_t id;
  GeRbinText name;         // 4
  GeRbinText icon;         // 8
  GeRbinText description;  // 12: the background text
  GeRbinText text1;        // 16
  int32_t appearance[4];  // 20: appearance ids (table 28) for genders 0, 2, 1, 3
  GeRbinText effectName;  // 36: the effect cinematic the piece shows
  GeRbinText text2;       // 40
  GeRbinText text3;       // 44
  int32_t useLevel;       // 48
  int32_t attributeLevel; // 52
  int32_t quality;        // 56: the quality key of the score table
  int32_t profession;  // 60: the vocation (0-4 one career, 5 every career)
  int32_t maxDurability;  // 64
  int32_t holeCount;      // 68
  int32_t equipType;      // 72: the sale-price type
  int32_t part;  // 76: the equipment type
  int32_t timeLimit;      // 80
  int32_t bindMode;       // 84: 2 binds on pick-up, 3 on use, 4 on purchase
  int32_t value;          // 88
  int32_t flags[3];       // 92: template flags A, B, C
  int32_t shikigamiId;    // 104: soul-gem record (table 116) of part-17 equipment
  int32_t dropLevel;      // 108
  GeRbinSkip<12> unread112;
  using Fields = GeRbinFields<&tagiteminfo_test::id, &tagiteminfo_test::name, &tagiteminfo_test::icon,
                              &tagiteminfo_test::description, &tagiteminfo_test::text1, &tagiteminfo_test::appearance,
                              &tagiteminfo_test::effectName, &tagiteminfo_test::text2, &tagiteminfo_test::text3,
                              &tagiteminfo_test::useLevel, &tagiteminfo_test::attributeLevel, &tagiteminfo_test::quality,
                              &tagiteminfo_test::profession, &tagiteminfo_test::maxDurability,
                              &tagiteminfo_test::holeCount, &tagiteminfo_test::equipType, &tagiteminfo_test::part,
                              &tagiteminfo_test::timeLimit, &tagiteminfo_test::bindMode, &tagiteminfo_test::value,
                              &tagiteminfo_test::flags, &tagiteminfo_test::shikigamiId, &tagiteminfo_test::dropLevel, &tagiteminfo_test::unread112>;
  // The appearance id for a gender 0-3; 0 for another gender.
  int32_t AppearanceFor(int32_t gender) const {
    static constexpr int kColumn[4] = {0, 2, 1, 3};
    return gender >= 0 && gender < 4 ? appearance[kColumn[gender]] : 0;
  }
};

struct tagequipment_config {  // table 26, 64 bytes
  int32_t id;
  int32_t itemId;  // 4: the basic equipment record (table 1)
  int32_t setId;   // 8
  int32_t attributes[7];  // 12: additional attribute ids, > 0 when set
  int32_t gemIds[4];      // 40
  int32_t enhanceLevel;   // 56
  GeRbinSkip<4> unread60;
  using Fields = GeRbinFields<&tagequipment_config::id, &tagequipment_config::itemId, &tagequipment_config::setId,
                              &tagequipment_config::attributes, &tagequipment_config::gemIds,
                              &tagequipment_config::enhanceLevel, &tagequipment_config::unread60>;
};

GE_NUMBERED_RECORD(tagResEquipmentBaseAttr, 5)         // 109: profession, part, attribute, base, growth
GE_NUMBERED_RECORD(tagResEquipmentLevelMapping, 18)    // 110: profession, part, level, 15 mapped values
GE_NUMBERED_RECORD(tagEQUIP_HIGHLEVEL_QUALITY, 5)      // 111: two keys, lowest, highest, quality
GE_NUMBERED_RECORD(tagEQUIP_LOWLEVEL_QUALITY, 3)       // 112: two keys, quality
GE_NUMBERED_RECORD(tagEQUIP_REPAIR_PRICE_RES, 50)      // 162: two keys, then the prices
GE_NUMBERED_RECORD(tagResEquipGS, 5)                   // 27: three keys, base, factor

// Tables 109 and 110: the last record of a composite key wins.
template <class R, int Id>
class AxEquipCompositeKeyTable : public GeDataTable<R, Id> {
public:
  // Field 0 in bits 28-31, field 1 in bits 20-27 (the build takes it whole, so wider values
  // reach the bits above), the low 20 bits of field 2 below.
  static uint32_t BuildKeyOf(int32_t f0, int32_t f1, int32_t f2) {
    return (((uint32_t(f0) << 8) | uint32_t(f1)) << 20) | (uint32_t(f2) & 0xFFFFFu);
  }
  static uint32_t FindKeyOf(int32_t f0, int32_t f1, int32_t f2) { return BuildKeyOf(f0, f1 & 0xFF, f2); }
  bool BuildIndex() override {
    m_index.clear();
    for (const R& row : *this) m_index[BuildKeyOf(row.field[0], row.field[1], row.field[2])] = &row;
    return true;
  }
  const R* Find(int32_t profession, int32_t part, int32_t third) const {
    auto it = m_index.find(FindKeyOf(profession, part, third));
    return it == m_index.end() ? nullptr : it->second;
  }

protected:
  void ClearIndex() override { m_index.clear(); }

private:
  std::unordered_map<uint32_t, const R*> m_index;
};

class AxDataEquipmentBaseAttr : public AxEquipCompositeKeyTable<tagResEquipmentBaseAttr, 109> {
public:
  ~AxDataEquipmentBaseAttr() override;
};
// The third key is the equipment level.
class AxResEquipmentLevelMapping : public AxEquipCompositeKeyTable<tagResEquipmentLevelMapping, 110> {
public:
  ~AxResEquipmentLevelMapping() override;
};

class AxHighLevelEquipQualityTable : public GeDataTable<tagEQUIP_HIGHLEVEL_QUALITY, 111> {
public:
  ~AxHighLevelEquipQualityTable() override;
  // The quality of the first record of the keys whose range holds value (bounds inclusive); 0.
  int32_t Find(int32_t firstKey, int32_t secondKey, int32_t value) const;
};

class AxLowLevelEquipQualityTable : public GeDataTable<tagEQUIP_LOWLEVEL_QUALITY, 112> {
public:
  ~AxLowLevelEquipQualityTable() override;
  int32_t Find(int32_t firstKey, int32_t secondKey) const;
};

class AxEquipRepairPrice : public GeDataTable<tagEQUIP_REPAIR_PRICE_RES, 162> {
public:
  ~AxEquipRepairPrice() override;
  // first x 256 + second, signed 64-bit; the first record of a key stays. True.
  bool BuildIndex() override;
  static int64_t KeyOf(int32_t first, int32_t second) { return int64_t(first) * 256 + int64_t(second); }
  const tagEQUIP_REPAIR_PRICE_RES* Find(int32_t first, int32_t second) const { return m_index.Find(KeyOf(first, second)); }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<int64_t, tagEQUIP_REPAIR_PRICE_RES> m_index;
};

class EquipBaseGSTable : public GeDataTable<tagResEquipGS, 27> {
public:
  ~EquipBaseGSTable() override;
  // level x factor / 10000 + base / 10000 of the keys' first record, rounded to single
  // precision; 0 for a negative level or no record.
  float GetScore(int32_t key0, int32_t key1, int32_t key2, int32_t level) const;
};

// Whether equipment of a vocation suits a career: vocations 0 to 4 suit only that career, 5
// every career, any other none.
inline bool IsEquipVocationValid(int32_t career, int32_t vocation) {
  return vocation == 5 || (vocation >= 0 && vocation <= 4 && vocation == career);
}

// The equipment display of an equipment configuration id (table 26, then table 1): false when
// either record is missing; otherwise sets whether the main player's career may wear it. The
// icon, tooltip, quality and name outputs are left as they are here.
bool AxContainerSetEquipByIdImpl(int64_t equipConfigId, bool& wearable);
