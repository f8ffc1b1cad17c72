// The JYZ battlefield's point ranking ("九幽界"): up to 600 players best first with their points,
// the number of players who entered so far, the text of a point band and the money a rank earns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "zqproto.h"

class AxJYZSystem : public AxGameSystem {
public:
  static constexpr size_t kMaxRanks = 600, kNameBytes = 14;

  // The ranks of the message: its first `num` entries (at most 600), highest points first, and
  // the total; then "JYZRankChange".
  void OnEgrRankInfo(const EGR_POINT_INFO& info);
  // The 1-based rank of the first entry whose name equals the name's first 14 bytes; 0 when none.
  int32_t GetRank(const std::string& name) const;
  // The entry at a 1-based rank; an empty name and 0 outside 1 to the count.
  std::string GetRankName(int32_t rank) const;
  uint64_t GetRankRid(int32_t rank) const;
  uint32_t GetRankPoint(int32_t rank) const;
  int32_t GetRankCount() const { return int32_t(m_ranks.size()); }
  uint32_t GetTotal() const { return m_total; }
  // The text of the point band (table 180) holding the points; empty without one.
  std::string GetPointName(int32_t points) const;
  // The money a rank earns with the player's own points: the silver coins, then "<br>" and the
  // bound silver tickets (each only when there are some); empty when a table, the band, its flag,
  // the rank, the total, the level's rates or the percentile's band is missing.
  std::string GetSelfMoneyReward(int32_t rank, int32_t points) const;

  void OnLeaveWorld() override {
    m_ranks.clear();
    m_total = 0;
  }

private:
  std::vector<EGR_ACTOR_POINT> m_ranks;
  uint32_t m_total = 0;
};
AxJYZSystem* GetJYZSystem();
