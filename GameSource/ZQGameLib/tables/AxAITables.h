// The AI tables: AI resources (171) name each AI id simple (172: its action ids) or complex
// (173: strategy uses (175) leading to strategies (174) whose actions of type 201 it can use).
// At load the resource table keeps, per AI id, the list of its action ids.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// An AI resource (table 171): kind 1 simple, 2 complex.
struct tagai_resource {
  int32_t id;
  int32_t kind;
  using Fields = GeRbinFields<&tagai_resource::id, &tagai_resource::kind>;
};

// A simple AI (table 172): its six action ids.
struct tagsimple_ai_resource {
  int32_t id;
  int32_t actions[6];
  using Fields = GeRbinFields<&tagsimple_ai_resource::id, &tagsimple_ai_resource::actions>;
};

// A complex AI (table 173): a hundred strategy-use ids.
struct tagcomplex_ai_resource {
  int32_t id;
  int32_t strategyUses[100];
  using Fields = GeRbinFields<&tagcomplex_ai_resource::id, &tagcomplex_ai_resource::strategyUses>;
};

// A strategy use (table 175): its id is also the key of its strategy.
struct tagai_strategy_use_res {
  int32_t id;
  GeRbinSkip<12> rest;
  using Fields = GeRbinFields<&tagai_strategy_use_res::id, &tagai_strategy_use_res::rest>;
};


// A strategy (table 174): three actions from field 2 on.
struct tagai_strategy_resource {
  int32_t id;
  GeRbinSkip<4> field1;
  int32_t actions[3][4];  // type, parameter 1, 2, 3
  using Fields = GeRbinFields<&tagai_strategy_resource::id, &tagai_strategy_resource::field1,
                              &tagai_strategy_resource::actions>;
};

class AxDataAITable : public GeDataTable<tagai_resource, 171> {
public:
  using ActionList = std::vector<int32_t>;
  static constexpr int32_t kSimple = 1;
  static constexpr int32_t kComplex = 2;
  static constexpr int32_t kUsableActionType = 201;

  ~AxDataAITable() override;
  // Indexes the records (the first of an id stays) and gives every AI id its action list from
  // the four AI tables of the store; always true.
  bool BuildIndex() override;
  // The record of an AI id, or null.
  const tagai_resource* FindRecord(int32_t id) const { return m_records.FindRecord(id); }
  // The action ids of an AI id, or null for an id of no record; empty for a kind other than 1
  // or 2, or when its rows are missing.
  const ActionList* FindActions(int32_t id) const { return m_actions.Find(id); }
  const GeOrderedMap<int32_t, ActionList>& GetActionIndex() const { return m_actions; }

protected:
  void ClearIndex() override;

private:
  GeOrderedRecordIndex<tagai_resource, int32_t> m_records;
  GeOrderedMap<int32_t, ActionList> m_actions;
};
