/*
 * Builds look-up indexes over soul-gem table rows and answers queries from them. The BuildIndex
 * methods copy what the look-ups need into maps by goods key, so FindStep and GetMinLevel find
 * nothing until those have run over the loaded rows. A missing key yields a fixed default instead
 * of an error.
 */
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"

AxSKGMExchangeTable::~AxSKGMExchangeTable() = default;

int32_t AxSKGMExchangeTable::GetValue(int32_t key) const {
  const tagRES_SHIKIGAMI_EXCHANGE* row = FindRow(key);
  return row ? row->value : -1;
}

AxSKGMPracticeGotExpTable::~AxSKGMPracticeGotExpTable() = default;
AxSKGMPracticeSealExpCostTable::~AxSKGMPracticeSealExpCostTable() = default;
AxSKGMPractiExpCostAttenuationTable::~AxSKGMPractiExpCostAttenuationTable() = default;

AxSKGMGoodsMergeConfigTable::~AxSKGMGoodsMergeConfigTable() = default;

void AxSKGMGoodsMergeConfigTable::ClearIndex() {
  GeIntKeyTable::ClearIndex();
  m_steps.Clear();
}

bool AxSKGMGoodsMergeConfigTable::BuildIndex() {
  if (!GeIntKeyTable::BuildIndex()) return false;
  m_steps.Clear();
  for (const tagRES_SKGM_GOODS_MERGE_CONFIG& row : *this) {
    if (m_steps.Find(row.goodsKey)) continue;
    Steps steps;
    for (size_t i = 0; i < steps.size(); ++i) steps[i] = {row.steps[i][0], row.steps[i][1], row.steps[i][2]};
    m_steps.AddFirst(row.goodsKey, steps);
  }
  return true;
}

AxSKGMMergeStep AxSKGMGoodsMergeConfigTable::FindStep(int32_t goodsKey, int32_t value) const {
  // Steps are tried in stored order without sorting, so thresholds must ascend for the nearest one
  // to win: with 10, 20, 30, 40, 50, a value of 15 gives the 20 step and 51 gives the all-zero
  // step.
  if (const Steps* steps = m_steps.Find(goodsKey))
    for (const AxSKGMMergeStep& step : *steps)
      if (step.threshold >= value) return step;
  return {};
}

AxSKGMGoodsSlotMinLevelConfigTable::~AxSKGMGoodsSlotMinLevelConfigTable() = default;

bool AxSKGMGoodsSlotMinLevelConfigTable::BuildIndex() {
  m_slots.Clear();
  // Pairs of one key pile up in file order, and a repeated slot is kept although GetMinLevel stops
  // at the first.
  for (const tagRES_SKGM_GOODS_POS_CONFIG& row : *this) m_slots.GetOrAdd(row.goodsKey).emplace_back(row.slot, row.minLevel);
  return true;
}

int32_t AxSKGMGoodsSlotMinLevelConfigTable::GetMinLevel(int32_t goodsKey, int32_t slot) const {
  if (const SlotLevels* pairs = m_slots.Find(goodsKey))
    for (const auto& [position, level] : *pairs)
      if (position == slot) return level;
  return 0;
}
