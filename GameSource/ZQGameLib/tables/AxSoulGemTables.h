// Soul-gem tables: the soul-gem rows (116), the exchange value of a soul-gem item (132), the experience practice absorbs
// (135) and costs (136), the attenuation of that cost (137), the merge steps of soul-gem goods
// (240) and the minimum level of each goods slot (241). All but 241 are keyed by their first
// field; 240 and 241 add an ordered index by goods key.
#pragma once
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// The exchange value of a soul-gem item (table 132).
struct tagRES_SHIKIGAMI_EXCHANGE {
  int32_t key;
  int32_t value;
  using Fields = GeRbinFields<&tagRES_SHIKIGAMI_EXCHANGE::key, &tagRES_SHIKIGAMI_EXCHANGE::value>;
};

// A soul-gem row (table 116, 132 bytes, keyed by its id): 33 columns of 32 bits. Its levels form
// a chain through the next row's id; the level-up spirit is one 64-bit number over columns 11
// and 12 (low half first, so only 4-byte aligned in the file).
struct tagRES_SHIKIGAMI {
  int32_t id;                   // 0, column 0
  GeRbinText name;              // 4, column 1
  int32_t level;                // 8, column 2
  GeRbinSkip<4> unread12;
  int32_t nextId;               // 16, column 4: the next level's row, 0 or less at the end
  GeRbinText desc;              // 20, column 5
  GeRbinSkip<8> unread24;
  int32_t soulCapacity;         // 32, column 8
  GeRbinSkip<8> unread36;
  int64_t spiritForLevelUp;     // 44, columns 11 and 12
  GeRbinSkip<28> unread52;
  int32_t affectDuration;       // 80, column 20
  int32_t skillSlotCount;       // 84, column 21
  int32_t slotChainNextId;      // 88, column 22: the row the skill-slot walk goes on to
  GeRbinSkip<20> unread92;
  int32_t spellId;              // 112, column 28
  int32_t eotBuffId;            // 116, column 29
  int32_t relationBuffId;       // 120, column 30
  int32_t appearanceId;         // 124, column 31
  int32_t practiceDailyMax;     // 128, column 32
  using Fields = GeRbinFields<&tagRES_SHIKIGAMI::id, &tagRES_SHIKIGAMI::name, &tagRES_SHIKIGAMI::level,
                              &tagRES_SHIKIGAMI::unread12, &tagRES_SHIKIGAMI::nextId, &tagRES_SHIKIGAMI::desc,
                              &tagRES_SHIKIGAMI::unread24, &tagRES_SHIKIGAMI::soulCapacity,
                              &tagRES_SHIKIGAMI::unread36, &tagRES_SHIKIGAMI::spiritForLevelUp,
                              &tagRES_SHIKIGAMI::unread52, &tagRES_SHIKIGAMI::affectDuration,
                              &tagRES_SHIKIGAMI::skillSlotCount, &tagRES_SHIKIGAMI::slotChainNextId,
                              &tagRES_SHIKIGAMI::unread92, &tagRES_SHIKIGAMI::spellId, &tagRES_SHIKIGAMI::eotBuffId,
                              &tagRES_SHIKIGAMI::relationBuffId, &tagRES_SHIKIGAMI::appearanceId,
                              &tagRES_SHIKIGAMI::practiceDailyMax>;
};

// A skill stone (table 133, keyed by the stone's item type): the skill row it teaches, its
// chance and its money cost (64 bits over columns 3 and 4, only 4-byte aligned in the file).
struct tagRES_SHIKIGAMI_STONE {
  int32_t id;
  int32_t skillId;  // 4
  int32_t prob;     // 8
  int64_t money;    // 12
  using Fields = GeRbinFields<&tagRES_SHIKIGAMI_STONE::id, &tagRES_SHIKIGAMI_STONE::skillId,
                              &tagRES_SHIKIGAMI_STONE::prob, &tagRES_SHIKIGAMI_STONE::money>;
};

// A soul-gem skill (table 134): the spell or talent, its realise kind, colour, level and job.
struct tagRES_SHIKIGAMI_SPELL {
  int32_t id;
  int32_t spellId;      // 4
  int32_t realizeType;  // 8
  int32_t color;        // 12
  int32_t skLevel;      // 16
  int32_t career;       // 20
  using Fields = GeRbinFields<&tagRES_SHIKIGAMI_SPELL::id, &tagRES_SHIKIGAMI_SPELL::spellId,
                              &tagRES_SHIKIGAMI_SPELL::realizeType, &tagRES_SHIKIGAMI_SPELL::color,
                              &tagRES_SHIKIGAMI_SPELL::skLevel, &tagRES_SHIKIGAMI_SPELL::career>;
};

// Practice experience of a soul-gem level (tables 135 and 136). The 64-bit value lies at byte 4
// of the 12-byte record, so only 4-byte aligned in the file: records are decoded byte by byte,
// little-endian, into structs of their own.
struct tagRES_SK_ABSORB_EXP {
  int32_t level;
  int64_t experience;
  using Fields = GeRbinFields<&tagRES_SK_ABSORB_EXP::level, &tagRES_SK_ABSORB_EXP::experience>;
};
using tagRES_SK_TRAIN_EXP_REQUEST = tagRES_SK_ABSORB_EXP;

// The attenuation of the practice cost (table 137), in percent.
struct tagRES_SK_ATTENUATION {
  int32_t key;
  int32_t percent;
  using Fields = GeRbinFields<&tagRES_SK_ATTENUATION::key, &tagRES_SK_ATTENUATION::percent>;
};

// One merge step of soul-gem goods: the threshold, then two values.
struct AxSKGMMergeStep {
  int32_t threshold = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  bool operator==(const AxSKGMMergeStep&) const = default;
};

// The merge configuration of soul-gem goods (table 240): the merge cost (material value, money
// kind, money amount), then five steps from byte 16.
struct tagRES_SKGM_GOODS_MERGE_CONFIG {
  int32_t goodsKey;
  int32_t material;
  int32_t moneyType;
  int32_t moneyAmount;
  int32_t steps[5][3];
  using Fields = GeRbinFields<&tagRES_SKGM_GOODS_MERGE_CONFIG::goodsKey, &tagRES_SKGM_GOODS_MERGE_CONFIG::material,
                              &tagRES_SKGM_GOODS_MERGE_CONFIG::moneyType,
                              &tagRES_SKGM_GOODS_MERGE_CONFIG::moneyAmount, &tagRES_SKGM_GOODS_MERGE_CONFIG::steps>;
};

// The minimum level at which a goods slot opens (table 241).
struct tagRES_SKGM_GOODS_POS_CONFIG {
  int32_t slot;
  int32_t goodsKey;
  int32_t minLevel;
  using Fields = GeRbinFields<&tagRES_SKGM_GOODS_POS_CONFIG::slot, &tagRES_SKGM_GOODS_POS_CONFIG::goodsKey,
                              &tagRES_SKGM_GOODS_POS_CONFIG::minLevel>;
};

namespace ge_fields {
template <auto First, auto Second, auto... Rest>
constexpr auto SecondOf(GeRbinFields<First, Second, Rest...>) {
  return Second;
}
}  // namespace ge_fields

// The 32-bit second field of the record of a key in an integer-keyed table; 0 without a table
// or a record.
template <class T, int Id>
int32_t GetIntKeyRowSecondField(const GeIntKeyTable<T, Id>* table, int32_t key) {
  constexpr auto kSecond = ge_fields::SecondOf(typename T::Fields{});
  static_assert(std::is_same_v<ge_fields::MemberType<kSecond>, int32_t> && kFieldPosition<T, kSecond> == 4,
                "the second field is the 32-bit integer at byte 4");
  const T* row = table ? table->FindRow(key) : nullptr;
  return row ? row->*kSecond : 0;
}

class AxSKGMExchangeTable : public GeIntKeyTable<tagRES_SHIKIGAMI_EXCHANGE, 132> {
public:
  ~AxSKGMExchangeTable() override;
  // The exchange value of a key; -1 when absent.
  int32_t GetValue(int32_t key) const;
};

// The look-up tables 135 and 136 share.
template <int Id>
class AxSKGMPracticeExpTableOf : public GeIntKeyTable<tagRES_SK_ABSORB_EXP, Id> {
public:
  // The experience of a level, whole; 0 when absent.
  int64_t GetExp(int32_t level) const {
    const tagRES_SK_ABSORB_EXP* row = this->FindRow(level);
    return row ? row->experience : 0;
  }
};

class AxSKGMPracticeGotExpTable : public AxSKGMPracticeExpTableOf<135> {
public:
  ~AxSKGMPracticeGotExpTable() override;
};

class AxSKGMPracticeSealExpCostTable : public AxSKGMPracticeExpTableOf<136> {
public:
  ~AxSKGMPracticeSealExpCostTable() override;
};

class AxSKGMPractiExpCostAttenuationTable : public GeIntKeyTable<tagRES_SK_ATTENUATION, 137> {
public:
  ~AxSKGMPractiExpCostAttenuationTable() override;
};

class AxSKGMGoodsMergeConfigTable : public GeIntKeyTable<tagRES_SKGM_GOODS_MERGE_CONFIG, 240> {
public:
  using Steps = std::array<AxSKGMMergeStep, 5>;

  ~AxSKGMGoodsMergeConfigTable() override;
  // The key index, then the steps of the first record of each goods key.
  bool BuildIndex() override;
  // The first step of the key whose threshold is at least value; (0, 0, 0) when none is or the
  // key is absent.
  AxSKGMMergeStep FindStep(int32_t goodsKey, int32_t value) const;

protected:
  void ClearIndex() override;

private:
  GeOrderedMap<int32_t, Steps> m_steps;
};

class AxSKGMGoodsSlotMinLevelConfigTable : public GeDataTable<tagRES_SKGM_GOODS_POS_CONFIG, 241> {
public:
  using SlotLevels = std::vector<std::pair<int32_t, int32_t>>;  // (slot, minimum level), file order

  ~AxSKGMGoodsSlotMinLevelConfigTable() override;
  bool BuildIndex() override;
  // The minimum level of the first pair of the key with that slot; 0 when none is.
  int32_t GetMinLevel(int32_t goodsKey, int32_t slot) const;

protected:
  void ClearIndex() override { m_slots.Clear(); }

private:
  GeOrderedMap<int32_t, SlotLevels> m_slots;
};
