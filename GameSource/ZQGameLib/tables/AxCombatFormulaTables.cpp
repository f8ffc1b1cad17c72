/*
 * Applies table coefficients to equipment attributes and looks up combat factors. ApplyTransfer
 * rewrites the attribute array in place, while ComputeGearScore only reads it and returns a
 * weighted sum. The critical table adds its own index over the loaded rows, which BuildIndex must
 * fill before FindByRatio or FindRow can return a record. Precision and the order of additions are
 * part of the results.
 */
#include "GameSource/ZQGameLib/tables/AxCombatFormulaTables.h"

#include "engine/util/GeSaturate.h"

namespace {

constexpr double kCoefficient = 0.0001;
constexpr float kCoefficientF = 0.0001f;

// Adds a double-precision product to a value, truncated toward zero.
void AddTruncated(int32_t& target, int32_t coefficient, int32_t source) {
  // With target 10, coefficient 2500 and source 130 the product is 32.5, the sum 42.5 and the
  // stored value 42.
  target = SaturateToInt32(double(target) + double(coefficient) * kCoefficient * double(source));
}

// The same with the coefficient, the product and the sum in single precision.
void AddTruncatedSingle(int32_t& target, int32_t coefficient, int32_t source) {
  const float product = float(coefficient) * kCoefficientF * float(source);
  target = SaturateToInt32(double(float(target) + product));
}

}  // namespace

AxAttribTransferTable::~AxAttribTransferTable() = default;

void AxAttribTransferTable::ApplyTransfer(int32_t row, AxEquipAttributes& a) const {
  const tagattr_transfer* rec = GetRow(row);
  if (!rec) return;
  const int32_t* r = rec->r;
  // No target below lies in 11 to 15, so no transfer feeds another.
  const int32_t p11 = a[11], p12 = a[12], p13 = a[13], p14 = a[14], p15 = a[15];
  AddTruncatedSingle(a[4], r[0], p11);
  AddTruncatedSingle(a[5], r[0], p11);
  AddTruncated(a[22], r[1], p11);
  // Attribute 22 is truncated after each of its two additions. Products of 0.6 and 0.6 on a target
  // of 0 leave 0, where one joint addition would give 1.
  AddTruncated(a[22], r[3], p12);
  AddTruncated(a[2], r[2], p12);
  AddTruncatedSingle(a[6], r[4], p13);
  AddTruncatedSingle(a[7], r[4], p13);
  AddTruncated(a[23], r[5], p13);
  AddTruncated(a[23], r[7], p14);
  AddTruncated(a[3], r[6], p14);
  AddTruncated(a[25], r[8], p14);
  AddTruncated(a[19], r[9], p15);
  AddTruncated(a[20], r[9], p15);
  AddTruncated(a[24], r[10], p15);
  AddTruncated(a[21], r[11], p15);
  for (int i = 11; i <= 15; ++i) a[size_t(i)] = 0;
}

AxGsFactorsTable::~AxGsFactorsTable() = default;

float AxGsFactorsTable::ComputeGearScore(int32_t key, const AxEquipAttributes& a) const {
  const tagACTOR_GS_BATTLE_CFG* rec = FindRow(key);
  if (!rec) return 0.0f;
  float sum = 0.0f;
  // Each partial sum is rounded to float, so reordering the calls below can change the last digits
  // of the score.
  auto add = [&sum](int32_t coefficient, double value) { sum = float(double(sum) + coefficient * kCoefficient * value); };
  // The sum is made in double, so two large values cannot overflow int32_t, and a half survives:
  // 100 and 151 give 125.5.
  auto half = [&a](int i, int j) { return 0.5 * (double(a[size_t(i)]) + double(a[size_t(j)])); };
  add(rec->C(2), a[2]);
  add(rec->C(3), a[3]);
  add(rec->C(5), a[23]);
  add(rec->C(4), a[22]);
  add(rec->C(7), half(7, 6));
  add(rec->C(6), half(5, 4));
  add(rec->C(6), a[8]);
  add(rec->C(7), a[9]);
  add(rec->C(8), a[21]);
  add(rec->C(9), a[24]);
  add(rec->C(10), a[26]);
  add(rec->C(11), a[27]);
  add(rec->C(12), a[31]);
  add(rec->C(13), a[32]);
  add(rec->C(14), a[33]);
  add(rec->C(15), a[34]);
  add(rec->C(16), a[35]);
  add(rec->C(17), a[36]);
  return sum;
}

AxCriticalAttackTable::~AxCriticalAttackTable() = default;

void AxCriticalAttackTable::ClearIndex() {
  m_index.clear();
  m_largestKey = 0;
  m_largest = nullptr;
}

bool AxCriticalAttackTable::BuildIndex() {
  ClearIndex();
  for (const tagattack_level& row : *this) {
    m_index[row.key] = &row;
    // The strict comparison keeps the first row of the largest key, while the map keeps the last
    // row of a repeated key.
    if (row.key > m_largestKey) {
      m_largestKey = row.key;
      m_largest = &row;
    }
  }
  return true;
}

const tagattack_level* AxCriticalAttackTable::FindRow(int32_t key) const {
  auto it = m_index.find(key);
  return it == m_index.end() ? nullptr : it->second;
}

const tagattack_level* AxCriticalAttackTable::FindByRatio(float x) const {
  const int32_t key = SaturateToInt32(double(x * 1000.0f));
  // With a largest key of 1000, a ratio of 1.5 becomes 1500 and gets that record. Below it only an
  // exact key counts: 0.25 needs a row 250, and a gap gives null. An empty index returns null here
  // for 0 and above.
  if (key >= m_largestKey) return m_largest;
  return FindRow(key);
}

AxAttackResistDeltaEffectTable::~AxAttackResistDeltaEffectTable() = default;

float AxAttackResistDeltaEffectTable::GetFactor(int32_t key) const {
  const tagattack_define* rec = FindRow(key);
  // A stored 5000 gives 0.5.
  return rec ? float(rec->resistFactor * kCoefficient) : 1.0f;
}
