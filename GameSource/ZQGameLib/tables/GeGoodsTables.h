// The goods tables: table 11 joins the six "res_goods_" files into one entry per goods id;
// table 170 ("res_goods_dynamic_award.rbin") lists the awards of a goods id and variant.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// One goods entry (table 11), joined in memory from the goods files: the basic record and its
// five side records (null when absent). Never read from a file.
struct taggoods_info {
  const uint8_t* basic;
  const uint8_t* condition;
  const uint8_t* quest;
  const uint8_t* special;
  const uint8_t* ui;
  const uint8_t* transfer;
};

// The goods files: the suffix after the table's name, the record size, where the basic record
// holds the link key (0 for the basic file) and which entry member the side record fills.
struct GeGoodsFile {
  const char* suffix;
  uint32_t recordSize;
  uint32_t linkAt;
  const uint8_t* taggoods_info::*member;
};
// Basic first, then the side files in the order they are joined.
inline constexpr GeGoodsFile kGoodsFiles[] = {
    {"basic.rbin", 256, 0, &taggoods_info::basic},          {"condition.rbin", 64, 148, &taggoods_info::condition},
    {"quest.rbin", 8, 168, &taggoods_info::quest},          {"transfer.rbin", 16, 208, &taggoods_info::transfer},
    {"special.rbin", 16, 180, &taggoods_info::special},     {"ui.rbin", 36, 188, &taggoods_info::ui}};
inline constexpr uint32_t kGoodsNameAt = 4;  // the name text of a basic record
// The basic record's use cool-down: its length in milliseconds and its cool-down group.
inline constexpr uint32_t kGoodsCooldownMsAt = 140;
inline constexpr uint32_t kGoodsCooldownGroupAt = 144;
// Fields of a basic record the item model reads: texts (read only where the file lists them)
// and 32-bit values.
inline constexpr uint32_t kGoodsIconAt = 8;
inline constexpr uint32_t kGoodsDescriptionAt = 12;
inline constexpr uint32_t kGoodsText1At = 16;
inline constexpr uint32_t kGoodsText2At = 20;
inline constexpr uint32_t kGoodsText3At = 24;
inline constexpr uint32_t kGoodsValueTextAt = 28;
inline constexpr uint32_t kGoodsTypeAt = 32;      // 4 mount, 13 soul-gem goods
inline constexpr uint32_t kGoodsQualityAt = 36;
inline constexpr uint32_t kGoodsUseLevelAt = 40;
inline constexpr uint32_t kGoodsBindModeAt = 44;  // 2 binds on pick-up, 3 on use, 4 on purchase
inline constexpr uint32_t kGoodsMaxAddAt = 48;    // the largest stack
inline constexpr uint32_t kGoodsTimeLimitAt = 52;
inline constexpr uint32_t kGoodsFlagsAt = 56;     // template flags A, B, C
inline constexpr uint32_t kGoodsUseTypeAt = 68;
inline constexpr uint32_t kGoodsUseValueAt = 72;
inline constexpr uint32_t kGoodsPeriodTypeAt = 76;  // 5: the period text below is an end date
inline constexpr uint32_t kGoodsPeriodTextAt = 80;
inline constexpr uint32_t kGoodsBagKindAt = 84;     // 2 belongs in the materials bag
// Texts and values the scripts ask for by goods: the remark text, the effect model file, the
// holding limit, the sort type (200 potions), the operation flag (11 roses), the box id and the
// chat item record {kind, first parameter}.
inline constexpr uint32_t kGoodsRemarkAt = 92;
inline constexpr uint32_t kGoodsEffectNifAt = 96;
inline constexpr uint32_t kGoodsMaxHoldAt = 100;
inline constexpr uint32_t kGoodsSortTypeAt = 104;
inline constexpr uint32_t kGoodsOpTypeFlagAt = 108;
inline constexpr uint32_t kGoodsBoxIdAt = 112;
inline constexpr uint32_t kGoodsChatKindAt = 116;
inline constexpr uint32_t kGoodsChatParamAt = 120;
// The condition (use) record: its career (-1 any), then two condition entries of five 32-bit
// values {type, a, b, c, d}.
inline constexpr uint32_t kGoodsUseCareerAt = 4;
inline constexpr uint32_t kGoodsUseConditionsAt = 8;
inline constexpr uint32_t kGoodsUseConditionSize = 20;
// The confirmation block of the use record: two {value, value} pairs.
inline constexpr uint32_t kGoodsUseConfirmAt = 48;

class GeGoodsBasicTable : public GeDataTable<taggoods_info, 11> {
public:
  GeGoodsBasicTable();
  ~GeGoodsBasicTable() override;

  // Joins the six files named fileName + suffix: false when the name is empty or the basic file
  // fails (its box shown, the table empty); a failed side file costs only its links.
  bool Load(const char* fileName) override;
  // Goods id -> entry for every entry (the later of an id wins); true.
  bool BuildIndex() override;
  // The entry of a goods id, or null.
  const taggoods_info* FindRow(int32_t goodsId) const;
  // The basic record's name, or null when the id is absent.
  const char* GetGoodsName(int32_t goodsId) const;
  // The text field at a byte of a basic record; "" when the basic file does not list it.
  const char* GetBasicText(const taggoods_info& entry, uint32_t at) const;
  // Calls f(entry) for every indexed entry with a basic record, walking the index bucket by
  // bucket and each bucket's chain in order.
  template <class F>
  void ForEachIndexed(F&& f) const {
    for (size_t b = 0; b < m_index.bucket_count(); ++b)
      for (auto it = m_index.begin(b); it != m_index.end(b); ++it)
        if (it->second && it->second->basic) f(*it->second);
  }

  // Reads one goods file of recordSize-byte records (the basic file must list its name text).
  // A failure shows "\"<path>\" 表格数据载入失败!\n" captioned "载入失败" and gives null and 0.
  static bool LoadBlock(const uint8_t** block, uint32_t* count, uint32_t recordSize, const std::string& path,
                        bool basic = false, std::vector<uint32_t>* texts = nullptr);

protected:
  void ClearIndex() override;

private:
  std::unique_ptr<taggoods_info[]> m_entries;
  std::unordered_map<int32_t, const taggoods_info*> m_index;
  std::vector<uint32_t> m_basicTexts;  // the text fields the basic file lists, ascending
};

// An award configuration (table 170): goods id, variant, then eight (award id, count) pairs
// (an id of 0 or less leaves the slot unused).
struct tagGOODS_DYNAMIC_AWARD_CFG {
  int32_t goodsId;
  int32_t variant;
  int32_t awards[16];
  using Fields = GeRbinFields<&tagGOODS_DYNAMIC_AWARD_CFG::goodsId, &tagGOODS_DYNAMIC_AWARD_CFG::variant,
                              &tagGOODS_DYNAMIC_AWARD_CFG::awards>;
};

class AxDynamicGoodsTable : public GeDataTable<tagGOODS_DYNAMIC_AWARD_CFG, 170> {
public:
  ~AxDynamicGoodsTable() override;
  // Every record under its key in file order; the first of a key wins. True.
  bool BuildIndex() override;
  virtual const tagGOODS_DYNAMIC_AWARD_CFG* Find(int32_t goodsId, int32_t variant) const;
  // The goods id in the high half, or-ed with the variant sign-extended to 64 bits.
  static uint64_t KeyOf(int32_t goodsId, int32_t variant) {
    return (uint64_t(uint32_t(goodsId)) << 32) | uint64_t(int64_t(variant));
  }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<uint64_t, tagGOODS_DYNAMIC_AWARD_CFG> m_index;
};
