// The enhancement tables: the level, part and profession limit rows (tables 86-88), the tables
// whose rows each name three limit rows and are paired with them at load (73, 76-78, 82-84, 92,
// 93), the colour and level conversions (75, 81) and the copied total-upgrade conditions (94-97).
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A record of 32-bit fields numbered from 0.
#define GE_NUMBERED_RECORD(R, N)                  \
  struct R {                                      \
    int32_t field[N];                             \
    using Fields = GeRbinFields<&R::field>;       \
  };

struct tagResEnhanceLevelLimit {  // table 86
  int32_t id;
  int32_t lowest;
  int32_t highest;
  int32_t singles[4];
  using Fields = GeRbinFields<&tagResEnhanceLevelLimit::id, &tagResEnhanceLevelLimit::lowest,
                              &tagResEnhanceLevelLimit::highest, &tagResEnhanceLevelLimit::singles>;
};
struct tagResEnhancePartLimit {  // table 87: a flag per part 0-9, 11, 12, 14-19
  int32_t id;
  int32_t flags[18];
  using Fields = GeRbinFields<&tagResEnhancePartLimit::id, &tagResEnhancePartLimit::flags>;
};
struct tagResEnhanceProLimit {  // table 88: a flag per profession 0-5
  int32_t id;
  int32_t flags[6];
  using Fields = GeRbinFields<&tagResEnhanceProLimit::id, &tagResEnhanceProLimit::flags>;
};

// The three limit rows a row names; null where the named id is absent (or its table is).
struct EnhanceLimitRows {
  const tagResEnhanceLevelLimit* level = nullptr;
  const tagResEnhancePartLimit* part = nullptr;
  const tagResEnhanceProLimit* pro = nullptr;
};

// A row paired with its limit rows.
template <class R>
struct EnhanceLimitEntry {
  const R* row = nullptr;
  EnhanceLimitRows limits;
};

// Level: one of the four single levels or within lowest..highest. Part: for parts 0-9, 11, 12
// and 14-19 the part's flag above 0 (other parts pass). Profession: for 0-5 its flag at least 1
// (others pass). A test that needs an absent limit row fails.
bool EnhanceLimitCheck(const EnhanceLimitRows& limits, int32_t level, int32_t part, int32_t profession);
template <class R>
bool EnhanceLimitCheck(const EnhanceLimitEntry<R>& entry, int32_t level, int32_t part, int32_t profession) {
  return EnhanceLimitCheck(entry.limits, level, part, profession);
}
// The level and part tests alone.
bool EnhanceLevelCheck(const tagResEnhanceLevelLimit* limit, int32_t level);
bool EnhancePartCheck(const tagResEnhancePartLimit* limit, int32_t part);

// The limit rows of three ids, from tables 86-88 of the data store (null for a missing table).
EnhanceLimitRows FindEnhanceLimits(int32_t levelId, int32_t partId, int32_t proId);

// Fields of the key folds: 64-bit keys ordered as unsigned numbers.
inline uint64_t EnhanceKeyOf(int32_t field0) { return uint64_t(int64_t(field0)); }

// ---- tables paired with their limit rows: a list in record order, or a map from field 0
// (the first row of a key stays)

template <class R, int Id, int LevelAt, int PartAt, int ProAt>
class AxEnhanceLimitListTable : public GeDataTable<R, Id> {
public:
  using Entry = EnhanceLimitEntry<R>;
  // The entries of the records, from empty; true.
  bool BuildIndex() override {
    m_entries.clear();
    m_entries.reserve(size_t(this->m_count));
    for (const R& row : *this) m_entries.push_back(Entry{&row, LimitsOf(row)});
    return true;
  }
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  static EnhanceLimitRows LimitsOf(const R& row) {
    return FindEnhanceLimits(row.field[LevelAt], row.field[PartAt], row.field[ProAt]);
  }

protected:
  void ClearIndex() override { m_entries.clear(); }

  std::vector<Entry> m_entries;
};

template <class R, int Id, int LevelAt, int PartAt, int ProAt, class Value = EnhanceLimitEntry<R>>
class AxEnhanceLimitMapTable : public GeDataTable<R, Id> {
public:
  // The entries by field 0, from empty; true.
  bool BuildIndex() override {
    m_index.Clear();
    for (const R& row : *this) {
      Value value{};
      value.row = &row;
      value.limits = FindEnhanceLimits(row.field[LevelAt], row.field[PartAt], row.field[ProAt]);
      Complete(value, row);
      m_index.AddFirst(EnhanceKeyOf(row.field[0]), value);
    }
    return true;
  }
  // The entry of a key (field 0 widened with its sign), or null.
  const Value* Find(int64_t key) const { return m_index.Find(uint64_t(key)); }
  const GeOrderedMap<uint64_t, Value>& GetIndex() const { return m_index; }

protected:
  void ClearIndex() override { m_index.Clear(); }
  // What a table's entries hold beside the rows.
  virtual void Complete(Value&, const R&) const {}

  GeOrderedMap<uint64_t, Value> m_index;
};

GE_NUMBERED_RECORD(tagResEnhanceAttr, 15)           // 73
GE_NUMBERED_RECORD(tagResEnhanceColorConvert, 15)   // 75
GE_NUMBERED_RECORD(tagResEnhanceColorUpgrade, 8)    // 76
GE_NUMBERED_RECORD(tagResEnhanceColorReset, 8)      // 77
GE_NUMBERED_RECORD(tagResEnhanceEnchase, 25)        // 78
GE_NUMBERED_RECORD(tagResEnhanceLevelConvert, 8)    // 81
GE_NUMBERED_RECORD(tagResEnhanceLevelExp, 5)        // 82
GE_NUMBERED_RECORD(tagResEnhanceLevelUpgrade, 7)    // 83
GE_NUMBERED_RECORD(tagResEnhanceSet, 7)             // 84
GE_NUMBERED_RECORD(tagRES_ENHANCE_GOD_CFG, 19)      // 92, 93

class AxDataEnhanceAttr : public AxEnhanceLimitListTable<tagResEnhanceAttr, 73, 1, 3, 2> {
public:
  ~AxDataEnhanceAttr() override;
  // The entries, in record order, with field 4 = keyA and field 5 = keyB that pass the limits.
  std::vector<const Entry*> FindEntries(int32_t level, int32_t profession, int32_t part, int32_t keyA,
                                        int32_t keyB) const;
};

class AxDataEnhanceLevelUpgrade : public AxEnhanceLimitListTable<tagResEnhanceLevelUpgrade, 83, 1, 3, 2> {
public:
  ~AxDataEnhanceLevelUpgrade() override;
};

class AxDataEnhanceColorUpgrade : public AxEnhanceLimitMapTable<tagResEnhanceColorUpgrade, 76, 1, 3, 2> {
public:
  ~AxDataEnhanceColorUpgrade() override;
};

class AxDataEnhanceColorReset : public AxEnhanceLimitMapTable<tagResEnhanceColorReset, 77, 1, 3, 2> {
public:
  ~AxDataEnhanceColorReset() override;
};

class AxDataEnhanceLevelExp : public AxEnhanceLimitMapTable<tagResEnhanceLevelExp, 82, 1, 3, 2> {
public:
  ~AxDataEnhanceLevelExp() override;
};

// A gem setting entry: the row, its limits and a copy of record fields 20-24.
struct AxEnchaseEntry {
  const tagResEnhanceEnchase* row = nullptr;
  EnhanceLimitRows limits;
  int32_t values[5] = {};
};

class AxDataEnhanceEnchase : public AxEnhanceLimitMapTable<tagResEnhanceEnchase, 78, 5, 7, 6, AxEnchaseEntry> {
public:
  ~AxDataEnhanceEnchase() override;
  // False for an absent key, else the limit test of its entry.
  bool IsMaterialValid(int64_t key, int32_t level, int32_t profession, int32_t part) const;
  // The first entry in key order whose row has field 4 = a, field 3 = b and field 1 = c.
  const AxEnchaseEntry* FindByFields(int32_t a, int32_t b, int32_t c) const;

protected:
  void Complete(AxEnchaseEntry& entry, const tagResEnhanceEnchase& row) const override;
};

// A set-forging entry: the row, its level and part limits (both present) and its set group.
struct AxEnhanceSetEntry {
  const tagResEnhanceSet* row = nullptr;
  const tagResEnhanceLevelLimit* level = nullptr;
  const tagResEnhancePartLimit* part = nullptr;
  int32_t setGroup = 0;
};

class AxDataEnhanceSet : public GeDataTable<tagResEnhanceSet, 84> {
public:
  ~AxDataEnhanceSet() override;
  // (field 2, field 0) -> entry for rows whose level and part limits exist, from empty; true.
  bool BuildIndex() override;
  // Field 2 in the high half, or-ed with field 0 widened with its sign.
  static uint64_t KeyOf(int32_t setGroup, int32_t field0) {
    return (uint64_t(uint32_t(setGroup)) << 32) | uint64_t(int64_t(field0));
  }
  const AxEnhanceSetEntry* Find(uint64_t key) const { return m_index.Find(key); }
  // The entries of a set group, in key order, that pass the level and part tests.
  std::vector<const AxEnhanceSetEntry*> FindEntries(int32_t level, int32_t setGroup, int32_t part) const;

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedMap<uint64_t, AxEnhanceSetEntry> m_index;
};

// God upgrades (92) and replacements (93): the first entry in record order of a god type, god
// level and soul item whose threshold (field 4) is at most value and that passes the limits.
template <int Id>
class AxGodCfgTable : public AxEnhanceLimitListTable<tagRES_ENHANCE_GOD_CFG, Id, 3, 6, 5> {
public:
  const EnhanceLimitEntry<tagRES_ENHANCE_GOD_CFG>* FindEntry(int32_t godType, int32_t godLevel, int32_t level,
                                                             int32_t value, int32_t profession, int32_t part,
                                                             int32_t soulGoodsId) const {
    for (const auto& entry : this->m_entries) {
      const int32_t* f = entry.row->field;
      if (f[1] == godType && f[2] == godLevel && f[7] == soulGoodsId && f[4] <= value &&
          EnhanceLimitCheck(entry, level, part, profession))
        return &entry;
    }
    return nullptr;
  }
  const tagRES_ENHANCE_GOD_CFG* FindRecord(int32_t godType, int32_t godLevel, int32_t level, int32_t value,
                                           int32_t profession, int32_t part, int32_t soulGoodsId) const {
    const auto* entry = FindEntry(godType, godLevel, level, value, profession, part, soulGoodsId);
    return entry ? entry->row : nullptr;
  }
};

class AxGodUpgradeTable : public AxGodCfgTable<92> {
public:
  ~AxGodUpgradeTable() override;
};

class AxGodReplaceTable : public AxGodCfgTable<93> {
public:
  ~AxGodReplaceTable() override;
};

class AxDataEnhanceColorConvert : public GeDataTable<tagResEnhanceColorConvert, 75> {
public:
  ~AxDataEnhanceColorConvert() override;
  // (a << 16) | b as a 32-bit value widened with its sign; the first row of a key stays.
  static uint64_t KeyOf(int32_t a, int32_t b) {
    return uint64_t(int64_t(int32_t((uint32_t(a) << 16) | uint32_t(b))));
  }
  bool BuildIndex() override;
  const tagResEnhanceColorConvert* Find(int32_t a, int32_t b) const { return m_index.Find(KeyOf(a, b)); }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<uint64_t, tagResEnhanceColorConvert> m_index;
};

class AxDataEnhanceLevelConvert : public GeDataTable<tagResEnhanceLevelConvert, 81> {
public:
  ~AxDataEnhanceLevelConvert() override;
  // The first record with fields 0-2 = k0, k1, k2 whose fields 6 and 7 are above 0.
  const tagResEnhanceLevelConvert* Find(int32_t k0, int32_t k1, int32_t k2) const;
};

// ---- total-upgrade conditions: the table keeps a copy of every record for the scripts

struct AxTotalEnhanceUpgradeCondition {
  int32_t nId, nNextId, nEnhanceLevel, nEquipLevel, nEnhanceCount, nGroupId;
  using Fields = GeRbinFields<&AxTotalEnhanceUpgradeCondition::nId, &AxTotalEnhanceUpgradeCondition::nNextId,
                              &AxTotalEnhanceUpgradeCondition::nEnhanceLevel,
                              &AxTotalEnhanceUpgradeCondition::nEquipLevel,
                              &AxTotalEnhanceUpgradeCondition::nEnhanceCount, &AxTotalEnhanceUpgradeCondition::nGroupId>;
};
struct AxTotalColorUpgradeCondition {
  int32_t nId, nNextId, nColor, nEquipLevel, nColorCount, nGroupId;
  using Fields = GeRbinFields<&AxTotalColorUpgradeCondition::nId, &AxTotalColorUpgradeCondition::nNextId,
                              &AxTotalColorUpgradeCondition::nColor, &AxTotalColorUpgradeCondition::nEquipLevel,
                              &AxTotalColorUpgradeCondition::nColorCount, &AxTotalColorUpgradeCondition::nGroupId>;
};
struct AxTotalGemUpgradeCondition {
  int32_t nId, nNextId, nGemColor, nGemLevel, nGemCount, nGroupId;
  using Fields = GeRbinFields<&AxTotalGemUpgradeCondition::nId, &AxTotalGemUpgradeCondition::nNextId,
                              &AxTotalGemUpgradeCondition::nGemColor, &AxTotalGemUpgradeCondition::nGemLevel,
                              &AxTotalGemUpgradeCondition::nGemCount, &AxTotalGemUpgradeCondition::nGroupId>;
};
struct AxTotalQualityUpgradeCondition {
  int32_t nId, nNextId, nEquipLevel, nEquipColor, nEquipQuality, nEquipCount, nGroupId;
  using Fields =
      GeRbinFields<&AxTotalQualityUpgradeCondition::nId, &AxTotalQualityUpgradeCondition::nNextId,
                   &AxTotalQualityUpgradeCondition::nEquipLevel, &AxTotalQualityUpgradeCondition::nEquipColor,
                   &AxTotalQualityUpgradeCondition::nEquipQuality, &AxTotalQualityUpgradeCondition::nEquipCount,
                   &AxTotalQualityUpgradeCondition::nGroupId>;
};
using tagTOTAL_ENHANCE_UPGRADE_COND = AxTotalEnhanceUpgradeCondition;
using tagTOTAL_COLOR_UPGRADE_COND = AxTotalColorUpgradeCondition;
using tagTOTAL_GEM_UPGRADE_COND = AxTotalGemUpgradeCondition;
using tagTOTAL_QUALITY_UPGRADE_COND = AxTotalQualityUpgradeCondition;

template <class R, int Id>
class AxConditionCopyTable : public GeDataTable<R, Id> {
public:
  // A copy of every record in file order, from empty; true.
  bool BuildIndex() override {
    m_conditions.assign(this->begin(), this->end());
    return true;
  }
  const std::vector<R>& GetConditions() const { return m_conditions; }

protected:
  void ClearIndex() override { m_conditions.clear(); }

private:
  std::vector<R> m_conditions;
};

class AxTotalEnhanceUpgradeConditionTable : public AxConditionCopyTable<AxTotalEnhanceUpgradeCondition, 94> {
public:
  ~AxTotalEnhanceUpgradeConditionTable() override;
};
class AxTotalColorUpgradeConditionTable : public AxConditionCopyTable<AxTotalColorUpgradeCondition, 95> {
public:
  ~AxTotalColorUpgradeConditionTable() override;
};
class AxTotalGemUpgradeConditionTable : public AxConditionCopyTable<AxTotalGemUpgradeCondition, 96> {
public:
  ~AxTotalGemUpgradeConditionTable() override;
};
class AxTotalQualityUpgradeConditionTable : public AxConditionCopyTable<AxTotalQualityUpgradeCondition, 97> {
public:
  ~AxTotalQualityUpgradeConditionTable() override;
};
