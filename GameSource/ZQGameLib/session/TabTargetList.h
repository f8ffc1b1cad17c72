// The Tab-targeting candidates in their placing order. A candidate goes before the first entry the
// placing rules put after it (recent attackers first, then enemy-family players, other players,
// and NPCs by priority and distance). The entries are kept in blocks that summarise what they
// hold, so that a placement tests the blocks' summaries and then the entries of one block, instead
// of every entry in front of its place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A Tab-targeting candidate.
struct TabTargetRecord {
  uint64_t id = 0;
  float distance = 0.0f;  // squared planar distance at the last refresh
  bool returned = false;  // already returned in this cycle
  bool seen = false;      // found in range by this refresh
  int32_t kind = 0;       // 2 a player, 1 an NPC
  int32_t priority = 0;   // NPCs: the appearance deco id of the record
  int32_t familyRelation = 0;  // players: 2 an enemy family, else 1
  bool attacker = false;  // the main player's last attacking player or NPC
};

class TabTargetList {
public:
  TabTargetList();
  ~TabTargetList();
  TabTargetList(const TabTargetList&) = delete;
  TabTargetList& operator=(const TabTargetList&) = delete;

  // Places the candidate. An entry of the same id gives the candidate its returned flag and is
  // taken out first; the candidate goes before the first other entry the rules put after it, or
  // last. The attacker rules take the lead from the entry they go before.
  void Insert(TabTargetRecord record);
  void ClearSeen();
  // Removes every entry whose seen flag is clear.
  void EraseUnseen();
  // The first entry not returned in this cycle, now marked returned; when every entry was
  // returned a new cycle starts at the first. Null when the list is empty.
  const TabTargetRecord* TakeNext();
  void Clear();
  bool Empty() const { return m_size == 0; }
  size_t Size() const { return m_size; }
  // The entries in order.
  std::vector<TabTargetRecord> Records() const;

private:
  struct Block;
  void Remove(uint64_t id);
  void Split(size_t index);
  std::vector<std::unique_ptr<Block>> m_blocks;
  std::unordered_map<uint64_t, Block*> m_where;  // each entry's block
  std::vector<TabTargetRecord> m_scratch;
  size_t m_size = 0;
};
