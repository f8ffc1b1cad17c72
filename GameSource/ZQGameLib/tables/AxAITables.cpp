/*
 * Flattens the AI rows into one list of action ids per AI id, so a later lookup walks no other
 * table. The build indexes the records first, then fills each one's list by its kind. The other
 * tables are read only during the build, so rows they gain later do not reach the lists.
 */
#include "GameSource/ZQGameLib/tables/AxAITables.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

void AppendSimpleActions(const tagsimple_ai_resource& row, std::vector<int32_t>& out) {
  // The first action goes in even when it is 0, while zeros among the other five are dropped: 0,
  // 7, 0, 9, 0, 0 gives 0, 7, 9.
  out.push_back(row.actions[0]);
  for (int i = 1; i < 6; ++i)
    if (row.actions[i] != 0) out.push_back(row.actions[i]);
}

void AppendComplexActions(const tagcomplex_ai_resource& row, const AxDataAIStrategyUseTable& uses,
                          const AxDataAIStrategyTable& strategies, std::vector<int32_t>& out) {
  for (int32_t useId : row.strategyUses) {
    const tagai_strategy_use_res* use = uses.FindRow(useId);
    const tagai_strategy_resource* strategy = use ? strategies.FindRow(use->id) : nullptr;
    if (!strategy) continue;
    for (const auto& action : strategy->actions)
      if (action[0] == AxDataAITable::kUsableActionType) out.push_back(action[1]);
  }
}

}  // namespace

AxDataAITable::~AxDataAITable() = default;

void AxDataAITable::ClearIndex() {
  m_records.Clear();
  m_actions.Clear();
}

bool AxDataAITable::BuildIndex() {
  ClearIndex();
  for (const tagai_resource& row : *this) m_records.AddFirst(row.id, &row);
  const auto* simple = FindStoredTable<AxDataAISimpleTable>();
  const auto* complex = FindStoredTable<AxDataAIComplexTable>();
  const auto* uses = FindStoredTable<AxDataAIStrategyUseTable>();
  const auto* strategies = FindStoredTable<AxDataAIStrategyTable>();
  for (const auto& [id, row] : m_records) {
    ActionList actions;
    if (row->kind == kSimple && simple) {
      if (const tagsimple_ai_resource* s = simple->FindRow(id)) AppendSimpleActions(*s, actions);
    } else if (row->kind == kComplex && complex && uses && strategies) {
      if (const tagcomplex_ai_resource* c = complex->FindRow(id)) AppendComplexActions(*c, *uses, *strategies, actions);
    }
    // Stored even when empty, so a null from FindActions means the id has no record.
    m_actions.Set(id, std::move(actions));
  }
  return true;
}
