// Small equipment tables searched from the first record on every query: god attributes (91),
// total-upgrade attributes (98-101), remoulding (103, 105, 106), gem levels (107) and the gold
// gem (108). The first matching record in file order answers; a miss gives 0 or null. The
// remould levels (104) are keyed by level.
#pragma once
#include <cstdint>
#include <utility>

#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"

GE_NUMBERED_RECORD(tagRES_ENHANCE_GOD_ATTR, 9)          // 91: id, god type, god level, .., god time at 5
GE_NUMBERED_RECORD(tagres_equip_remold, 28)             // 103
GE_NUMBERED_RECORD(tagres_equip_remold_lucky_val, 6)    // 106
GE_NUMBERED_RECORD(tagGemLevelupCfg, 16)                // 107: gem key, then the experience of levels 1-15
GE_NUMBERED_RECORD(tagGemLvlupGoldCfg, 2)               // 108

// Table 104, one row a remould level: its cumulative experience threshold, the daily limit and
// the window's icon and texts.
struct tagres_equip_remold_exp {
  int32_t level;
  int32_t expThreshold;  // 4
  int32_t dailyLimit;    // 8
  GeRbinText icon;       // 12
  GeRbinText introText;  // 16
  GeRbinText tipText;    // 20
  using Fields = GeRbinFields<&tagres_equip_remold_exp::level, &tagres_equip_remold_exp::expThreshold,
                              &tagres_equip_remold_exp::dailyLimit, &tagres_equip_remold_exp::icon,
                              &tagres_equip_remold_exp::introText, &tagres_equip_remold_exp::tipText>;
};

// Table 105: key, advance index, the type's name, then cost type, cost, show level, open level
// and experience factor.
struct tagres_equip_remold_advance {
  int32_t key;
  int32_t index;        // 4
  GeRbinText typeName;  // 8
  int32_t values[5];    // 12
  using Fields = GeRbinFields<&tagres_equip_remold_advance::key, &tagres_equip_remold_advance::index,
                              &tagres_equip_remold_advance::typeName, &tagres_equip_remold_advance::values>;
};

// One attribute of a total-upgrade attribute set.
struct AxTotalEnhanceAttr {
  int32_t nAttribute_type;
  int32_t nArg;
  int32_t nLevelArg;
};
// Tables 98-101: two keys, then twelve attributes.
struct tagTOTAL_UPGRADE_ATTR {
  int32_t firstKey;
  int32_t secondKey;
  int32_t attributes[36];
  using Fields = GeRbinFields<&tagTOTAL_UPGRADE_ATTR::firstKey, &tagTOTAL_UPGRADE_ATTR::secondKey,
                              &tagTOTAL_UPGRADE_ATTR::attributes>;
  AxTotalEnhanceAttr Attribute(int i) const {
    return i >= 0 && i < 12 ? AxTotalEnhanceAttr{attributes[3 * i], attributes[3 * i + 1], attributes[3 * i + 2]}
                            : AxTotalEnhanceAttr{};
  }
};
using tagTOTAL_ENHANCE_UPGRADE_ATTR = tagTOTAL_UPGRADE_ATTR;
using tagTOTAL_COLOR_UPGRADE_ATTR = tagTOTAL_UPGRADE_ATTR;
using tagTOTAL_GEM_UPGRADE_ATTR = tagTOTAL_UPGRADE_ATTR;
using tagTOTAL_QUALITY_UPGRADE_ATTR = tagTOTAL_UPGRADE_ATTR;

class AxGodAttrTable : public GeDataTable<tagRES_ENHANCE_GOD_ATTR, 91> {
public:
  ~AxGodAttrTable() override;
  const tagRES_ENHANCE_GOD_ATTR* FindRecord(int32_t id) const;
  int32_t GetSecondValue(int32_t id) const;  // the god type
  int32_t GetGodLevel(int32_t id) const;
  int32_t GetGodTime(int32_t id) const;
};

// The look-up the four total-upgrade attribute tables share.
template <int Id>
class AxTotalUpgradeAttrTableOf : public GeDataTable<tagTOTAL_UPGRADE_ATTR, Id> {
public:
  const tagTOTAL_UPGRADE_ATTR* Find(int32_t firstKey, int32_t secondKey) const {
    for (const tagTOTAL_UPGRADE_ATTR& row : *this)
      if (row.firstKey == firstKey && row.secondKey == secondKey) return &row;
    return nullptr;
  }
};
class AxTotalEnhanceUpgradeAttrTable : public AxTotalUpgradeAttrTableOf<98> {
public:
  ~AxTotalEnhanceUpgradeAttrTable() override;
};
class AxTotalColorUpgradeAttrTable : public AxTotalUpgradeAttrTableOf<99> {
public:
  ~AxTotalColorUpgradeAttrTable() override;
};
class AxTotalGemUpgradeAttrTable : public AxTotalUpgradeAttrTableOf<100> {
public:
  ~AxTotalGemUpgradeAttrTable() override;
};
class AxTotalQualityUpgradeAttrTable : public AxTotalUpgradeAttrTableOf<101> {
public:
  ~AxTotalQualityUpgradeAttrTable() override;
};

class AxEquipRemoldTable : public GeDataTable<tagres_equip_remold, 103> {
public:
  ~AxEquipRemoldTable() override;
  // Field 1 = a, field 0 = b, field 2 = c.
  const tagres_equip_remold* Find(int32_t a, int32_t b, int32_t c) const;
};

class AxEquipRemoldAdvanceTable : public GeDataTable<tagres_equip_remold_advance, 105> {
public:
  ~AxEquipRemoldAdvanceTable() override;
  // Null for an index of 4 or more.
  const tagres_equip_remold_advance* Find(int32_t key, int32_t index) const;
};

class AxEquipRemoldMinLuckyValueTable : public GeDataTable<tagres_equip_remold_lucky_val, 106> {
public:
  ~AxEquipRemoldMinLuckyValueTable() override;
  // Luck value 0-3 of the keys' record; 0 for another index or no record.
  int32_t GetLuckValue(int32_t firstKey, int32_t secondKey, int32_t index) const;
};

class AxGemLevelUpTable : public GeDataTable<tagGemLevelupCfg, 107> {
public:
  ~AxGemLevelUpTable() override;
  // Field 1-15 of the key's record; 0 for another index or a missing key.
  int32_t GetValue(int32_t key, int32_t index) const;
  int32_t GetTopLevelExp(int32_t key) const;
  // The experience of the next level (field level + 1) for levels 1-14, field 15 for 15, else 0.
  int32_t GetLevelUpExp(int32_t key, int32_t level) const;
  // The level an experience reaches (the first threshold above it ends the count) and, at level
  // 15, whether it exceeds the top (at or above it when inclusive).
  std::pair<int32_t, bool> LevelOfExp(int32_t key, int32_t experience, bool inclusive) const;

private:
  const tagGemLevelupCfg* FindGem(int32_t key) const;
};

class AxGoldGemTable : public GeDataTable<tagGemLvlupGoldCfg, 108> {
public:
  ~AxGoldGemTable() override;
  int32_t GetTypeId() const;
  int32_t GetPrice() const;
};
