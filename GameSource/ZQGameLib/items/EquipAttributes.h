// The attribute totals of one equipment piece (base rows, appended attributes, gems, gear score)
// as a vector of 63 values, the change hints fired when an upgrade changes them, and the
// vocation tests of equipment.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class ZQItem;

inline constexpr int32_t kEquipAttrCount = 63;
inline constexpr int32_t kEquipAttrGearScore = 33;
using EquipAttrVector = std::array<int32_t, kEquipAttrCount>;

// The vector index of an attribute kind of the appended-attribute and gem tables; -1 for kinds
// without one (the pair kinds 8 and 9 among them).
int32_t EquipAttrIndexOfKind(int32_t kind);

// Adds the piece's contributions to the vector: base rows of table 109 scaled by the scripts'
// "GetEquipBaseAttrRatio", appended rows of table 25, gems of table 78 in the valid holes, and
// sets the gear score. False (nothing added) for null or an item that is not equipment.
bool ComputeEquipAttributes(const ZQItem* item, EquipAttrVector& values);

// Fires "AttrChangeHint"(5, index, after - before) for every index whose value differs between
// the piece before and after a change; nothing unless both are equipment.
void FireAttrChangeHint(const ZQItem* before, const ZQItem* after);

// Whether equipment of the vocation type suits the career (0..4 the same career, 5 every one);
// the script function "IsItemVocationValid".
bool IsItemVocationValid(int32_t career, int32_t vocation);

// "[战士]", "[刺客]", "[幻弓]", "[法师]", "[药师]" for 0..4; empty for any other type.
std::string GetEquipVocationName(int32_t vocation);
