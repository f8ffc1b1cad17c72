// Tables for the item tests, holding only the columns the items read: equipment templates (table
// 1), goods entries (table 11: the basic file and its use file) and a main player.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/items/EquipParamRows.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/TestMainPlayerId.h"

namespace itemtest {

// Tests fill this row by position, so the order of the fields matters: {11, "盔", 0, 1, 1, 4, 128}
// means profession 0, part 1, quality 1, attribute level 4 and maximum durability 128. A field put
// in the middle would shift the values of such rows.
struct EquipRow {
  int32_t id;
  std::string name;
  int32_t profession = 0;
  int32_t part = 1;
  int32_t quality = 1;
  int32_t attributeLevel = 1;
  int32_t maxDurability = 100;
  int32_t bindMode = 1;
  int32_t useLevel = 0;
  int32_t holeCount = 0;
  int32_t equipType = 0;
  std::string icon{};
};

struct GoodsRow {
  int32_t id;
  std::string name;
  int32_t type = 1;
  int32_t quality = 0;
  int32_t bindMode = 1;
  int32_t maxAdd = 1;
  int32_t useLevel = 0;
  int32_t useType = 0;
  // The use record: career (-1 any) and two conditions {type, a, b, c, d}; none when useKey is 0.
  int32_t useKey = 0;
  int32_t useCareer = -1;
  // Written to the use file only when useKey is not 0, like useCareer and confirm; with a key of 0
  // these three are ignored.
  int32_t conditions[2][5] = {};
  int32_t confirm[4] = {};
  int32_t bagKind = 0;  // 2: belongs in the materials bag
  int32_t cooldownMs = 0;
  std::string icon = {};  // none when empty
  int32_t maxHold = 0;  // the holding limit (byte 100)
};

class ItemTables {
public:
  static constexpr uint64_t kPlayer = 0x1122334455ull;

  ItemTables() = default;
  // The main player id lives outside this object, so it is reset here; otherwise the next test
  // would start with the player that MainPlayer set.
  ~ItemTables() { SetTestMainPlayerId(0); }

  void LoadEquip(const std::vector<EquipRow>& rows) {
    auto w = tabletest::StoredTables::Writer<GeDataEquipTable>();
    for (const EquipRow& e : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, e.id);
      w.PutText(r, 4, e.name);
      // An empty icon leaves the column unwritten instead of storing an empty text.
      if (!e.icon.empty()) w.PutText(r, 8, e.icon);
      w.PutI32(r, 48, e.useLevel);
      w.PutI32(r, 52, e.attributeLevel);
      w.PutI32(r, 56, e.quality);
      w.PutI32(r, 60, e.profession);
      w.PutI32(r, 64, e.maxDurability);
      w.PutI32(r, 68, e.holeCount);
      w.PutI32(r, 72, e.equipType);
      w.PutI32(r, 76, e.part);
      w.PutI32(r, 84, e.bindMode);
    }
    tables.Load<GeDataEquipTable>(w);
  }

  // Builds two files and one table object. The basic record carries useKey at byte 148 and the use
  // record carries the same key at byte 0, which joins them.
  void LoadGoods(const std::vector<GoodsRow>& rows) {
    rbin::RbinWriter basic(256);
    basic.DeclareTextField(kGoodsNameAt);
    basic.DeclareTextField(kGoodsIconAt);
    rbin::RbinWriter use(64);
    for (const GoodsRow& g : rows) {
      const size_t r = basic.AddRecord();
      basic.PutI32(r, 0, g.id);
      basic.PutText(r, kGoodsNameAt, g.name);
      if (!g.icon.empty()) basic.PutText(r, kGoodsIconAt, g.icon);
      if (g.maxHold) basic.PutI32(r, kGoodsMaxHoldAt, g.maxHold);
      basic.PutI32(r, kGoodsTypeAt, g.type);
      basic.PutI32(r, kGoodsQualityAt, g.quality);
      basic.PutI32(r, kGoodsBindModeAt, g.bindMode);
      basic.PutI32(r, kGoodsMaxAddAt, g.maxAdd);
      basic.PutI32(r, kGoodsUseLevelAt, g.useLevel);
      basic.PutI32(r, kGoodsUseTypeAt, g.useType);
      basic.PutI32(r, 148, g.useKey);
      basic.PutI32(r, kGoodsBagKindAt, g.bagKind);
      if (g.cooldownMs) basic.PutI32(r, kGoodsCooldownMsAt, g.cooldownMs);
      // Goods without a use key stop here, so the use file has no record for them.
      if (!g.useKey) continue;
      const size_t u = use.AddRecord();
      use.PutI32(u, 0, g.useKey);
      use.PutI32(u, kGoodsUseCareerAt, g.useCareer);
      // Condition c starts kGoodsUseConditionSize bytes after the one before it, with its five
      // fields 4 bytes apart: field 2 of condition 1 lies at the start plus one condition size
      // plus 8.
      for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t f = 0; f < 5; ++f)
          use.PutI32(u, kGoodsUseConditionsAt + kGoodsUseConditionSize * c + 4 * f, g.conditions[c][f]);
      for (uint32_t i = 0; i < 4; ++i) use.PutI32(u, kGoodsUseConfirmAt + 4 * i, g.confirm[i]);
    }
    // Both files must be in place before Load, which is given only the common prefix of their
    // names.
    tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
    tabletest::PutTable("res_goods_condition.rbin", use.Build(false));
    auto* table = new GeGoodsBasicTable();
    table->Load("res_goods_");
    tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);
  }

  // Numbered 32-bit fields of table C.
  template <class C>
  void LoadNumbered(const std::vector<std::vector<int32_t>>& rows) {
    auto w = tabletest::StoredTables::Writer<C>();
    for (const auto& fields : rows) {
      const size_t r = w.AddRecord();
      // Field i goes to byte 4 * i, so {20, 0, 1234567, 10000} puts 1234567 at byte 8. Columns
      // past the end of a short row are not written.
      for (size_t i = 0; i < fields.size(); ++i) w.PutI32(r, uint32_t(4 * i), fields[i]);
    }
    tables.Load<C>(w);
  }

  // The namespace must be spelled out: inside the class the plain name finds this method and hides
  // the free function.
  void LoadEquipParams(const std::vector<std::array<int32_t, 4>>& rows) { itemtest::LoadEquipParams(tables, rows); }

  // Makes kPlayer the main player and fills its base record. The reference points to that shared
  // record, so a test can change it further.
  GeBaseInfoData& MainPlayer(uint32_t career, uint8_t level) {
    SetTestMainPlayerId(kPlayer);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kPlayer);
    base->SetCareer(career);
    base->SetLevel(level);
    return *base;
  }

  tabletest::StoredTables tables;
};

}  // namespace itemtest
