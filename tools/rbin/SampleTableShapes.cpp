#include "tools/rbin/SampleTableShapes.h"

namespace rbin {

namespace {

constexpr uint32_t kInstanceRecords = 5;  // thresholds 10 to 50 per instance
constexpr uint32_t kCareers = 5;
constexpr uint32_t kLevels = 100;

void ShapeInstanceInfo(RbinTableWriter& w, size_t rec, uint32_t r) {
  const uint32_t instance = r / kInstanceRecords;
  const uint32_t step = r % kInstanceRecords;
  w.PutI32(rec, 0, int32_t(1 + instance));
  w.PutI32(rec, 4, int32_t(10 * (step + 1)));
  // The last record of each instance is for one career.
  w.PutI32(rec, 88, step + 1 == kInstanceRecords ? int32_t(1 + instance % kCareers) : -1);
}

void ShapeMergeSteps(RbinTableWriter& w, size_t rec, uint32_t r) {
  w.PutI32(rec, 0, int32_t(1 + r / 2));  // two records a goods key: the first one's steps count
  for (uint32_t s = 0; s < 5; ++s) {
    w.PutI32(rec, 16 + 12 * s, int32_t(10 * (s + 1)));
    w.PutI32(rec, 20 + 12 * s, int32_t(100 + s));
    w.PutI32(rec, 24 + 12 * s, int32_t(200 + s));
  }
}

}  // namespace

void ShapeSampleRecord(const GeTableRow& row, RbinTableWriter& w, size_t rec, uint32_t r) {
  switch (row.id) {
    case 31:
      ShapeInstanceInfo(w, rec, r);
      break;
    case 32:  // three level bands an instance
      w.PutI32(rec, 0, int32_t(1 + r / 3));
      break;
    case 35:
      w.PutI32(rec, 0, int32_t(1 + 2 * r));
      break;
    case 135:
    case 136:  // experience past 32 bits from the fifth level on
      w.PutI64(rec, 4, int64_t(r + 1) * 1000000000);
      break;
    case 146:  // kind, level, experience
      w.PutI32(rec, 0, int32_t(1 + r / kLevels));
      w.PutI32(rec, 4, int32_t(1 + r % kLevels));
      w.PutI32(rec, 8, int32_t(100 * (1 + r % kLevels)));
      break;
    case 150:
      w.PutI32(rec, 12, int32_t(1000 + r));
      break;
    case 163:  // group, slot (c), quality (a), grade (b)
      w.PutI32(rec, 0, int32_t(1 + r % 8));
      w.PutI32(rec, 4, int32_t((r / 8) % 20));
      w.PutI32(rec, 8, int32_t((r / 160) % 10));
      w.PutI32(rec, 12, int32_t(r / 1600));
      break;
    case 176:  // opening level, bag kind, extension number
      w.PutI32(rec, 0, int32_t(10 + 5 * (r % 16)));
      w.PutI32(rec, 4, int32_t(1 + r / 16));
      w.PutI32(rec, 8, int32_t(1 + r % 16));
      break;
    case 180:  // point bands of 100 points
      w.PutI32(rec, 0, int32_t(100 * r));
      w.PutI32(rec, 4, int32_t(100 * r + 99));
      w.PutI32(rec, 12, int32_t(r % 2));
      break;
    case 181:  // share bands of one percent, 0 to 100, over and over
      w.PutI32(rec, 0, int32_t(r % 100));
      w.PutI32(rec, 4, int32_t(r % 100 + 1));
      break;
    case 201:  // career, level
      w.PutI32(rec, 0, int32_t(1 + (r / kLevels) % kCareers));
      w.PutI32(rec, 4, int32_t(1 + r % kLevels));
      break;
    case 205:  // groups 1 to 9; every tenth activity in none
      w.PutI32(rec, 4, int32_t(r % 10));
      break;
    case 240:
      ShapeMergeSteps(w, rec, r);
      break;
    case 241:  // slot, goods key, minimum level
      w.PutI32(rec, 0, int32_t(1 + r % 6));
      w.PutI32(rec, 4, int32_t(1 + r / 6));
      w.PutI32(rec, 8, int32_t(10 * (r % 6)));
      break;
    default:
      break;
  }
}

}  // namespace rbin
