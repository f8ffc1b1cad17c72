// The blocked Tab list against the plain reading of its placing rules: one vector searched from the
// front for every candidate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/TabTargetList.h"

namespace tablisttest {

using List = std::vector<TabTargetRecord>;

// The rules tried in their order for each entry from the front; the first that holds places the
// new record before the entry.
void PlainInsert(List& list, TabTargetRecord n) {
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k].id == n.id) {
      n.returned = list[k].returned;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      break;
    }
  for (size_t k = 0; k < list.size(); ++k) {
    TabTargetRecord& r = list[k];
    bool before = false, clearLead = false;
    if (n.kind == 2 && n.attacker) {
      before = clearLead = true;
    } else if (n.familyRelation == 2 && ((r.familyRelation == 2 && r.distance > n.distance && !r.attacker) ||
                                         (r.familyRelation == 1 && !r.attacker))) {
      before = true;
    } else if (r.kind < n.kind) {
      before = true;
    } else if (n.kind == 1 && n.attacker && r.kind == 1) {
      before = clearLead = true;
    } else if (r.kind == n.kind && r.priority < n.priority && !r.attacker) {
      before = true;
    } else if (r.kind == n.kind && r.familyRelation == n.familyRelation && r.distance > n.distance && !r.attacker) {
      before = true;
    }
    if (!before) continue;
    if (clearLead) r.attacker = false;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), n);
    return;
  }
  list.push_back(n);
}

uint64_t PlainTakeNext(List& list) {
  if (list.empty()) return 0;
  for (TabTargetRecord& r : list)
    if (!r.returned) return r.returned = true, r.id;
  for (TabTargetRecord& r : list) r.returned = false;
  list.front().returned = true;
  return list.front().id;
}

std::string Describe(const List& list) {
  std::string text;
  for (const TabTargetRecord& r : list)
    text += std::to_string(r.id) + (r.attacker ? "a" : "") + (r.returned ? "r" : "") + (r.seen ? "" : "u") + " ";
  return text;
}

struct Mix {
  const char* name;
  int candidates;       // ids 1..candidates, each in range or not at a refresh
  double playerShare;   // of the candidates
  double attackerShare;
  double familyShare;   // of the players: an enemy family
  int priorities;       // NPC priorities 0..priorities-1
  int distances;        // distances drawn from this many values (ties when few)
  double inRange;       // chance a candidate is in range at a refresh
};

TEST(TabTargetList, PlacesEveryCandidateWhereTheRulesScanPutsIt) {
  const Mix mixes[] = {
      {"300 NPCs of one priority, many distances", 300, 0.0, 0.0, 0.0, 1, 100000, 1.0},
      {"NPCs with ties and priorities", 200, 0.0, 0.02, 0.0, 4, 6, 0.9},
      {"players and NPCs, families and attackers", 250, 0.4, 0.05, 0.3, 3, 20, 0.8},
      {"mostly attackers", 80, 0.5, 0.6, 0.5, 2, 5, 0.7},
      {"few in range, lists shrink and grow", 150, 0.3, 0.1, 0.4, 3, 50, 0.3},
      {"a handful", 5, 0.4, 0.3, 0.5, 2, 3, 0.8},
  };
  for (const Mix& mix : mixes) {
    SCOPED_TRACE(mix.name);
    std::mt19937 rng(1234u + static_cast<unsigned>(mix.candidates));
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Each candidate's kind, family and priority stay; distance and lead change each refresh.
    std::vector<TabTargetRecord> units;
    for (int i = 1; i <= mix.candidates; ++i) {
      TabTargetRecord u;
      u.id = uint64_t(i) * 7919u;
      const bool player = chance(rng) < mix.playerShare;
      u.kind = player ? 2 : 1;
      u.familyRelation = player ? (chance(rng) < mix.familyShare ? 2 : 1) : 0;
      u.priority = player ? 0 : int32_t(rng() % unsigned(mix.priorities));
      units.push_back(u);
    }
    TabTargetList list;
    List plain;
    for (int refresh = 0; refresh < 12; ++refresh) {
      list.ClearSeen();
      for (TabTargetRecord& r : plain) r.seen = false;
      // Players first, then NPCs, as the managers are walked.
      for (int pass = 2; pass >= 1; --pass)
        for (const TabTargetRecord& u : units) {
          if (u.kind != pass || chance(rng) >= mix.inRange) continue;
          TabTargetRecord n = u;
          n.seen = true;
          n.attacker = chance(rng) < mix.attackerShare;
          n.distance = float(rng() % unsigned(mix.distances)) * 2.5f;
          list.Insert(n);
          PlainInsert(plain, n);
        }
      std::erase_if(plain, [](const TabTargetRecord& r) { return !r.seen; });
      list.EraseUnseen();
      ASSERT_EQ(Describe(list.Records()), Describe(plain)) << "refresh " << refresh;
      for (int take = 0; take < 3; ++take) {
        const TabTargetRecord* next = list.TakeNext();
        ASSERT_EQ(next ? next->id : 0u, PlainTakeNext(plain)) << "refresh " << refresh;
      }
      EXPECT_EQ(list.Size(), plain.size());
    }
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.TakeNext(), nullptr);
  }
}

// Values the summaries do not order (another kind or relation, a distance that is not a number)
// still place as the scan does.
TEST(TabTargetList, UnusualValuesPlaceAsTheScanDoes) {
  const float nan = std::nanf("");
  const TabTargetRecord records[] = {
      {1, 4.0f, false, true, 1, 3, 0, false}, {2, nan, false, true, 1, 3, 0, false},
      {3, 1.0f, false, true, 1, 3, 0, false}, {4, 9.0f, false, true, 2, 0, 1, true},
      {5, 2.0f, false, true, 3, 0, 1, false}, {6, 2.0f, false, true, 2, 0, 5, false},
      {7, nan, false, true, 2, 0, 2, false},  {8, 0.5f, false, true, 2, 0, 2, false},
      {9, 3.0f, false, true, 0, 0, 0, false}, {10, 1.5f, false, true, 1, -2, 0, true},
      {3, 8.0f, false, true, 1, 3, 0, false}, {8, nan, false, true, 2, 0, 2, true},
  };
  TabTargetList list;
  List plain;
  for (const TabTargetRecord& r : records) {
    list.Insert(r);
    PlainInsert(plain, r);
    ASSERT_EQ(Describe(list.Records()), Describe(plain)) << "after " << r.id;
  }
}

}  // namespace tablisttest
