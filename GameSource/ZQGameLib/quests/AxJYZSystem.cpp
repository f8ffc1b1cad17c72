/*
 * Keeps the latest ranking sent by the server and answers rank, name, point and reward queries
 * from it. OnEgrRankInfo replaces the sorted list and the total, then fires a script event; the
 * getters read that state with ranks counted from 1. Titles and reward texts also need the stored
 * tables, and come back empty when a table or row is absent.
 */
#include "GameSource/ZQGameLib/quests/AxJYZSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"

// The second condition ties the clamp in OnEgrRankInfo to the array's real size, which keeps its
// reads in bounds.
static_assert(sizeof(EGR_ACTOR_POINT) == 26 && AxJYZSystem::kMaxRanks == std::size(EGR_POINT_INFO{}.info));

namespace {

// The length is bounded because a name filling the whole field has no terminating zero.
std::string JyzName(const EGR_ACTOR_POINT& e) { return std::string(e.name, strnlen(e.name, sizeof e.name)); }

}  // namespace

AxJYZSystem* GetJYZSystem() {
  static AxJYZSystem system;
  return &system;
}

void AxJYZSystem::OnEgrRankInfo(const EGR_POINT_INFO& info) {
  const size_t count = std::min<size_t>(info.num, kMaxRanks);
  // Sorted as keys (the points' complement above the entry's place), then the entries gathered:
  // the packed 26-byte entries are moved once.
  uint64_t keys[kMaxRanks];
  // The complement makes higher points sort first, and the place in the low half keeps ties in
  // message order. Points 50, 80, 80 give the entries 1, 2, 0.
  for (size_t i = 0; i < count; ++i) keys[i] = uint64_t(~uint32_t(info.info[i].point)) << 32 | i;
  std::sort(keys, keys + count);
  m_ranks.resize(count);
  for (size_t i = 0; i < count; ++i) m_ranks[i] = info.info[uint32_t(keys[i])];
  // Must be set before the event, so script handlers that query at once see the new list and total
  // together.
  m_total = info.history_actor_num;
  GeLuaCall("FireEvent").CallString("JYZRankChange");
}

int32_t AxJYZSystem::GetRank(const std::string& name) const {
  // Cut to kNameBytes so a longer name can still match its stored form; the first match wins and 0
  // means not listed.
  const std::string key = name.substr(0, kNameBytes);
  for (size_t i = 0; i < m_ranks.size(); ++i)
    if (JyzName(m_ranks[i]) == key) return int32_t(i + 1);
  return 0;
}

std::string AxJYZSystem::GetRankName(int32_t rank) const {
  return rank >= 1 && size_t(rank) <= m_ranks.size() ? JyzName(m_ranks[size_t(rank) - 1]) : std::string();
}
uint64_t AxJYZSystem::GetRankRid(int32_t rank) const {
  return rank >= 1 && size_t(rank) <= m_ranks.size() ? m_ranks[size_t(rank) - 1].rid : 0;
}
uint32_t AxJYZSystem::GetRankPoint(int32_t rank) const {
  return rank >= 1 && size_t(rank) <= m_ranks.size() ? m_ranks[size_t(rank) - 1].point : 0;
}

std::string AxJYZSystem::GetPointName(int32_t points) const {
  const AxJYZPointTable* bands = FindStoredTable<AxJYZPointTable>();
  const tagEGR_POINT_CFG* band = bands ? bands->FindByPoints(points) : nullptr;
  return band ? std::string(band->title.Get()) : std::string();
}

std::string AxJYZSystem::GetSelfMoneyReward(int32_t rank, int32_t points) const {
  const AxJYZPointTable* bands = FindStoredTable<AxJYZPointTable>();
  const AxJYZMoneyTable* money = FindStoredTable<AxJYZMoneyTable>();
  const AxJYZRateTable* rates = FindStoredTable<AxJYZRateTable>();
  if (!bands || !money || !rates) return {};
  const tagEGR_POINT_CFG* band = bands->FindByPoints(points);
  // A zero total would divide by zero in the percentage below.
  if (!band || band->moneyRewardFlag == 0 || rank == 0 || m_total == 0) return {};
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Level 1 is used while the main player's base data is not found.
  const tagEGR_POINT_EXP_FIX* rate = rates->FindRow(base ? int32_t(base->GetLevel()) : 1);
  if (!rate) return {};
  // The share is taken over m_total, not over the listed entries: rank 5 of 200 looks up 2.5.
  const tagEGR_MONEY_REWARD* reward = money->FindByPercent(float(double(rank) * 100.0 / double(m_total)));
  if (!reward) return {};
  int64_t slots[4] = {};
  for (int i = 0; i < 2; ++i) {
    // The row holds two pairs of type and amount. Equal types add up, and the range check keeps
    // the table's value from indexing outside slots. Only types 0 and 1 reach the text.
    const int32_t type = reward->reward[2 * i];
    if (type >= 0 && type < 4) slots[type] += reward->reward[2 * i + 1];
  }
  // Rounded up after the level's rate, so any positive fraction pays a whole unit: 10 at a rate of
  // 0.25 gives 3.
  const double coins = std::ceil(double(slots[0]) * double(rate->coinRate));
  const double tickets = std::ceil(double(slots[1]) * double(rate->ticketRate));
  std::string text;
  if (coins >= 1.0) text = AxFormatMoneyText(int64_t(coins), 0, false, false, false);
  if (tickets > 0.0) text += "<br>" + AxFormatMoneyText(int64_t(tickets), 1, false, false, false);
  return text;
}
