// The small world systems' tables: the memory gate's repair prices (191), the substitutes'
// missions (236) and tower pay conditions (237), the daily online rewards (244) and the drift
// bottles (251).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeRecordFields.h"

// A repair price by repair ordinal (table 191).
struct tagRES_ST_REPAIR_COST {
  int32_t ordinal;
  int32_t cost;
  int32_t costType;
  using Fields = GeRbinFields<&tagRES_ST_REPAIR_COST::ordinal, &tagRES_ST_REPAIR_COST::cost,
                              &tagRES_ST_REPAIR_COST::costType>;
};

// A substitute mission (table 236). Conditions are {type, three arguments}, three of each kind.
struct tagRES_SUBS_MISN_CFG {
  int32_t workId;
  GeRbinSkip<4> unread4;
  int32_t type;
  int32_t typeArg;
  int32_t minLevel;
  int32_t maxLevel;
  int32_t needTime;
  GeRbinSkip<16> unread28;
  int32_t todoId;
  GeRbinSkip<4> unread48;
  std::array<int32_t, 12> payConditions;
  GeRbinSkip<96> unread100;
  std::array<int32_t, 12> openConditions;
  GeRbinSkip<96> unread244;
  using Fields = GeRbinFields<&tagRES_SUBS_MISN_CFG::workId, &tagRES_SUBS_MISN_CFG::unread4, &tagRES_SUBS_MISN_CFG::type,
                              &tagRES_SUBS_MISN_CFG::typeArg, &tagRES_SUBS_MISN_CFG::minLevel,
                              &tagRES_SUBS_MISN_CFG::maxLevel, &tagRES_SUBS_MISN_CFG::needTime,
                              &tagRES_SUBS_MISN_CFG::unread28, &tagRES_SUBS_MISN_CFG::todoId,
                              &tagRES_SUBS_MISN_CFG::unread48, &tagRES_SUBS_MISN_CFG::payConditions,
                              &tagRES_SUBS_MISN_CFG::unread100, &tagRES_SUBS_MISN_CFG::openConditions,
                              &tagRES_SUBS_MISN_CFG::unread244>;
};

// The tower pay conditions of a key (table 237).
struct tagRES_SUBS_TTT_PAY {
  int32_t key;
  std::array<int32_t, 12> conditions;
  GeRbinSkip<96> unread52;
  using Fields = GeRbinFields<&tagRES_SUBS_TTT_PAY::key, &tagRES_SUBS_TTT_PAY::conditions, &tagRES_SUBS_TTT_PAY::unread52>;
};

// A daily online reward by sequence number (table 244): the online time it needs.
struct tagRES_EVERYDAY_ONLINE_REWARD {
  int32_t seq;
  GeRbinSkip<4> unread4;
  int32_t needTime;
  GeRbinSkip<8> unread12;
  using Fields = GeRbinFields<&tagRES_EVERYDAY_ONLINE_REWARD::seq, &tagRES_EVERYDAY_ONLINE_REWARD::unread4,
                              &tagRES_EVERYDAY_ONLINE_REWARD::needTime, &tagRES_EVERYDAY_ONLINE_REWARD::unread12>;
};

// A drift bottle type (table 251): the reward texts shown to the thrower and to the finder.
struct tagRES_DRIFTER {
  int32_t type;
  GeRbinSkip<12> unread4;
  GeRbinText throwerReward;
  GeRbinText finderReward;
  GeRbinSkip<40> unread24;
  using Fields = GeRbinFields<&tagRES_DRIFTER::type, &tagRES_DRIFTER::unread4, &tagRES_DRIFTER::throwerReward,
                              &tagRES_DRIFTER::finderReward, &tagRES_DRIFTER::unread24>;
};

// The repair prices by ordinal; an ordinal without a record takes the largest one's.
class AxPortalRepairCostTable : public GeDataTable<tagRES_ST_REPAIR_COST, 191> {
public:
  ~AxPortalRepairCostTable() override;
  bool BuildIndex() override;
  // (cost, cost type) of the ordinal, else of the largest ordinal; (0, 0) without records.
  std::pair<int32_t, int32_t> Lookup(int32_t ordinal) const;

protected:
  void ClearIndex() override { m_costs.clear(); }

private:
  std::map<int32_t, std::pair<int32_t, int32_t>> m_costs;
};
