// Realistic values for the fields that the tables' own look-ups read, written over the
// generator's numbered records: bands that follow each other, instance records grouped by
// instance with rising thresholds, folded keys that stay apart, groups with gaps.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

// Shapes record r for the row's table; rows without a shape are left as they are.
void ShapeSampleRecord(const GeTableRow& row, RbinTableWriter& w, size_t rec, uint32_t r);

}  // namespace rbin
