// The combat formula tables: attribute transfer (183), gear-score factors (184), critical
// attack (185) and resist delta (186). Coefficients are ten-thousandths, used times 0.0001.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"

// An equipment's 37 attribute values by attribute type, as the score formulas read them.
inline constexpr int AxEquipAttributeCount = 37;
using AxEquipAttributes = std::array<int32_t, AxEquipAttributeCount>;

struct tagattr_transfer {  // 183: R0-R11
  int32_t r[12];
  using Fields = GeRbinFields<&tagattr_transfer::r>;
};

struct tagACTOR_GS_BATTLE_CFG {  // 184: the key at byte 4, C2-C17 from byte 8 (Cn at 4n)
  GeRbinSkip<4> unread0;
  int32_t key;
  int32_t c[16];
  static constexpr auto Key = &tagACTOR_GS_BATTLE_CFG::key;
  int32_t C(int n) const { return c[n - 2]; }
  using Fields = GeRbinFields<&tagACTOR_GS_BATTLE_CFG::unread0, &tagACTOR_GS_BATTLE_CFG::key, &tagACTOR_GS_BATTLE_CFG::c>;
};

struct tagattack_level {  // 185: a ratio in thousandths, two factors
  int32_t key;
  int32_t firstFactor;
  GeRbinSkip<4> unread8;
  int32_t secondFactor;
  GeRbinSkip<8> unread16;
  using Fields = GeRbinFields<&tagattack_level::key, &tagattack_level::firstFactor, &tagattack_level::unread8,
                              &tagattack_level::secondFactor, &tagattack_level::unread16>;
};

struct tagattack_define {  // 186
  int32_t key;
  GeRbinSkip<4> unread4;
  int32_t resistFactor;  // 8
  GeRbinSkip<8> unread12;
  using Fields = GeRbinFields<&tagattack_define::key, &tagattack_define::unread4, &tagattack_define::resistFactor,
                              &tagattack_define::unread12>;
};

class AxAttribTransferTable : public GeDataTable<tagattr_transfer, 183> {
public:
  ~AxAttribTransferTable() override;
  const tagattr_transfer* GetRow(int32_t row) const { return GetRecord(row); }
  // Adds the row's transfers of A[11]-A[15] to their targets (each addition truncated on its
  // own; the A[4]/A[5] and A[6]/A[7] products in single precision), then clears A[11]-A[15].
  // A row outside the table changes nothing.
  void ApplyTransfer(int32_t row, AxEquipAttributes& a) const;
};

class AxGsFactorsTable : public GeIntKeyTable<tagACTOR_GS_BATTLE_CFG, 184> {
public:
  ~AxGsFactorsTable() override;
  // The sum of the key's weighted attributes, each partial sum narrowed to single precision;
  // 0 without a record.
  float ComputeGearScore(int32_t key, const AxEquipAttributes& a) const;
};

class AxCriticalAttackTable : public GeDataTable<tagattack_level, 185> {
public:
  ~AxCriticalAttackTable() override;
  // Key -> record (the later of a key wins) and the first record of the largest key above 0.
  bool BuildIndex() override;
  // Key x x 1000 truncated; at or above the largest key its record, else the key's record.
  const tagattack_level* FindByRatio(float x) const;
  const tagattack_level* FindRow(int32_t key) const;

protected:
  void ClearIndex() override;

private:
  std::unordered_map<int32_t, const tagattack_level*> m_index;
  int32_t m_largestKey = 0;
  const tagattack_level* m_largest = nullptr;
};

class AxAttackResistDeltaEffectTable : public GeIntKeyTable<tagattack_define, 186> {
public:
  ~AxAttackResistDeltaEffectTable() override;
  // The key's resist factor x 0.0001 in single precision; 1.0 without a record.
  float GetFactor(int32_t key) const;
};
