#include "tools/rbin/SampleEquipSets.h"

#include <tuple>

#include "tools/rbin/SampleTables.h"

namespace rbin {

RbinTableWriter SampleEquipSetWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleSetId);
  w.PutText(rec, 4, kSampleSetName);
  // Piece blocks of 16 bytes from byte 16: block 0 holds part 1, block 2 part 3.
  w.PutText(rec, 16, "墨川长剑");
  w.PutText(rec, 16 + 2 * 16, "墨川护腕");
  // Two pieces give the set's first bonus.
  w.PutI32(rec, 308, 2);
  return w;
}

RbinTableWriter SampleEquipParamWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [id, kind, growth] : {std::tuple{kSampleAppendAttack, kSampleAppendAttackKind, kSampleAppendAttackGrowth},
                                         std::tuple{kSampleAppendPair, kSampleAppendPairKind, kSampleAppendPairGrowth}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 8, id);
    w.PutI32(rec, 28, kind);     // column 7
    w.PutI32(rec, 40, 0);        // column 10: the base
    w.PutI32(rec, 44, growth);   // column 11
  }
  return w;
}

void AddSampleBracer(RbinTableWriter& w) {
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleBracerId);
  w.PutText(rec, 4, "墨川护腕");
  w.PutText(rec, 8, kSampleWeaponIcon);
  w.PutText(rec, 12, "渡口铁匠打的护腕");
  w.PutI32(rec, 48, 1);  // use level
  w.PutI32(rec, 52, kSampleEquipAttributeLevel);
  w.PutI32(rec, 60, 5);  // every career
  w.PutI32(rec, 64, 100);
  w.PutI32(rec, 76, kSampleBracerPart);
}

}  // namespace rbin
