// The equipment set table (24, "equip_set.rbin"): each record becomes a set description of
// lists (pieces, bonuses, elements) at load; records and descriptions are found by set id.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A piece block of a set record: the piece's text (empty: no piece), then three values.
struct tagequipment_set_piece {
  GeRbinText text;
  int32_t values[3];
};

namespace ge_fields {
template <>
struct Codec<tagequipment_set_piece> {
  static constexpr uint32_t kSize = 16;
  static constexpr bool kInPlace = Codec<GeRbinText>::kInPlace && sizeof(tagequipment_set_piece) == 16;
  static constexpr uint32_t kTexts = 1;
  static void Read(const uint8_t* p, tagequipment_set_piece& out, const DecodeTarget& t) {
    Codec<GeRbinText>::Read(p, out.text, t);
    Codec<int32_t[3]>::Read(p + 4, out.values, t);
  }
  static constexpr void Texts(uint32_t at, uint32_t* out, uint32_t& n) { out[n++] = at; }
};
}  // namespace ge_fields

struct tagequipment_set {  // 504 bytes
  int32_t id;
  GeRbinText name;
  int32_t value2;
  int32_t value3;
  tagequipment_set_piece pieces[18];  // 16: blocks of parts 1, 2, 3, 4, 5, 7, 14, 6, 8, 9, 10, 11, 12, 13, 18, 16, 19, 17
  int32_t value76;                    // 304
  int32_t bonuses[12];                // 308: four (pieces needed, attribute type, attribute value)
  int32_t value89;                    // 356
  int32_t value90;
  int32_t value91;
  int32_t elementCount;  // 368
  int32_t elements[33];  // 372: three blocks of an element id and five (a, b) pairs
  using Fields = GeRbinFields<&tagequipment_set::id, &tagequipment_set::name, &tagequipment_set::value2,
                              &tagequipment_set::value3, &tagequipment_set::pieces, &tagequipment_set::value76,
                              &tagequipment_set::bonuses, &tagequipment_set::value89, &tagequipment_set::value90,
                              &tagequipment_set::value91, &tagequipment_set::elementCount,
                              &tagequipment_set::elements>;
};

// The part each piece block of a record belongs to.
inline constexpr int32_t kSetBlockParts[18] = {1, 2, 3, 4, 5, 7, 14, 6, 8, 9, 10, 11, 12, 13, 18, 16, 19, 17};
// The order of the pieces in a description.
inline constexpr int32_t kSetPieceOrder[18] = {1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 17, 16, 18, 19};

struct EquipSetPiece {
  const char* text;
  int32_t part;
  int32_t values[3];
};
// The script struct AxSuitAttr.
struct AxSuitAttr {
  int32_t partCount;
  int32_t attrType;
  int32_t attrValue;
};
struct EquipSetElementValue {
  int32_t number;  // 1-5
  int32_t a;
  int32_t b;
};
struct EquipSetElement {
  int32_t id;
  std::vector<EquipSetElementValue> values;
};

struct EquipSetInfo {
  int32_t setId = 0;
  const char* name = "";
  int32_t value2 = 0, value3 = 0;
  int32_t value76 = 0, value89 = 0, value90 = 0, value91 = 0;
  int32_t pieceCount = 0;
  std::vector<EquipSetPiece> pieces;
  std::vector<AxSuitAttr> bonuses;
  std::vector<EquipSetElement> elements;
};

class AxDataEquipSet : public GeDataTable<tagequipment_set, 24> {
public:
  ~AxDataEquipSet() override;
  // A description per record; both indexes keep the first record of an id. From empty; true.
  bool BuildIndex() override;
  // The record under a set id widened with its sign, or null.
  virtual const tagequipment_set* FindRecord(int64_t key) const;
  const EquipSetInfo* FindSet(int32_t setId) const;
  // An element count outside 0-3 is taken as the nearest bound (the record holds three blocks).
  static EquipSetInfo Describe(const tagequipment_set& record);

protected:
  void ClearIndex() override;

private:
  GeOrderedIndex<uint64_t, tagequipment_set> m_records;
  std::map<int32_t, EquipSetInfo> m_sets;
};
