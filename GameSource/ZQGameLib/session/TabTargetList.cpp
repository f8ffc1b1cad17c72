#include "GameSource/ZQGameLib/session/TabTargetList.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kBlockFill = 16;  // entries a block is filled with when the list is packed
constexpr size_t kBlockMost = 32;  // a block is split in two beyond this

// Whether the new record goes before the entry; clearLead when the entry loses its attacker flag.
bool GoesBefore(const TabTargetRecord& n, const TabTargetRecord& r, bool& clearLead) {
  const bool playerAttacker = n.kind == 2 && n.attacker;
  const bool npcAttacker = n.kind == 1 && n.attacker;
  const bool free = !r.attacker;
  const bool sameKind = r.kind == n.kind;
  const bool farther = r.distance > n.distance;
  const bool family = n.familyRelation == 2 &&
                      (((r.familyRelation == 2) & farther & free) | ((r.familyRelation == 1) & free));
  const bool kindFirst = r.kind < n.kind;
  const bool attackerFirst = npcAttacker & (r.kind == 1);
  const bool before = playerAttacker | family | kindFirst | attackerFirst | (sameKind & (r.priority < n.priority) & free) |
                      (sameKind & (r.familyRelation == n.familyRelation) & farther & free);
  clearLead = before && (playerAttacker || (attackerFirst && !family && !kindFirst));
  return before;
}

}  // namespace

// What a block holds, enough to tell whether a new record goes before one of its entries.
// Kinds 1 and 2 and family relations 0 to 2 are summarised; a block holding another value is
// always searched.
struct TabTargetList::Block {
  std::vector<TabTargetRecord> entries;
  bool other = false;
  int32_t leastKind = std::numeric_limits<int32_t>::max();
  bool hasNpc = false;
  // Entries without the attacker flag, by kind (1, 2) and by kind and family relation.
  bool hasFree[3] = {};
  int32_t leastFreePriority[3] = {};
  bool hasFreeRelation[3][3] = {};
  float farthestFree[3][3] = {};

  // The summary of the entries held now.
  void Summarise() {
    other = hasNpc = false;
    leastKind = std::numeric_limits<int32_t>::max();
    for (int k = 0; k < 3; ++k) {
      hasFree[k] = false;
      leastFreePriority[k] = std::numeric_limits<int32_t>::max();
      for (int f = 0; f < 3; ++f) {
        hasFreeRelation[k][f] = false;
        farthestFree[k][f] = -std::numeric_limits<float>::infinity();
      }
    }
    for (const TabTargetRecord& r : entries) Add(r);
  }

  // Takes an entry that joined, or one that lost its attacker flag, into the summary. An entry
  // that leaves stays in it until the next Summarise: a summary holding more than its entries
  // only sends a placement through the entries, never past one that takes it.
  void Add(const TabTargetRecord& r) {
    leastKind = std::min(leastKind, r.kind);
    if (r.kind != 1 && r.kind != 2) {
      other = true;
      return;
    }
    hasNpc |= r.kind == 1;
    if (r.familyRelation < 0 || r.familyRelation > 2) {
      other = true;
      return;
    }
    if (r.attacker) return;
    hasFree[r.kind] = true;
    leastFreePriority[r.kind] = std::min(leastFreePriority[r.kind], r.priority);
    hasFreeRelation[r.kind][r.familyRelation] = true;
    // A distance that is not a number is farther than nothing.
    if (r.distance > farthestFree[r.kind][r.familyRelation]) farthestFree[r.kind][r.familyRelation] = r.distance;
  }

  // Whether the new record goes before any entry: never false where GoesBefore holds for one.
  bool MayTake(const TabTargetRecord& n) const {
    if (entries.empty()) return false;
    if (other || (n.kind == 2 && n.attacker)) return true;
    if (n.familyRelation == 2)
      for (int k = 1; k <= 2; ++k)
        if (hasFreeRelation[k][1] || farthestFree[k][2] > n.distance) return true;
    if (leastKind < n.kind) return true;
    if (n.kind == 1 && n.attacker && hasNpc) return true;
    // Entries all have kind 1 or 2 and a relation of 0 to 2 here: no other value matches one.
    if (n.kind != 1 && n.kind != 2) return false;
    if (hasFree[n.kind] && leastFreePriority[n.kind] < n.priority) return true;
    return n.familyRelation >= 0 && n.familyRelation <= 2 && farthestFree[n.kind][n.familyRelation] > n.distance;
  }
};

TabTargetList::TabTargetList() = default;
TabTargetList::~TabTargetList() = default;

void TabTargetList::Remove(uint64_t id) {
  const auto found = m_where.find(id);
  if (found == m_where.end()) return;
  Block* block = found->second;
  m_where.erase(found);
  auto& entries = block->entries;
  entries.erase(std::find_if(entries.begin(), entries.end(), [&](const TabTargetRecord& r) { return r.id == id; }));
  --m_size;
  if (!entries.empty()) return;
  m_blocks.erase(std::find_if(m_blocks.begin(), m_blocks.end(), [&](const auto& b) { return b.get() == block; }));
}

void TabTargetList::Split(size_t index) {
  Block& full = *m_blocks[index];
  auto half = std::make_unique<Block>();
  const auto middle = full.entries.begin() + static_cast<std::ptrdiff_t>(full.entries.size() / 2);
  half->entries.assign(middle, full.entries.end());
  full.entries.erase(middle, full.entries.end());
  for (const TabTargetRecord& r : half->entries) m_where[r.id] = half.get();
  full.Summarise();
  half->Summarise();
  m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(half));
}

void TabTargetList::Insert(TabTargetRecord record) {
  if (const auto old = m_where.find(record.id); old != m_where.end()) {
    for (const TabTargetRecord& r : old->second->entries)
      if (r.id == record.id) record.returned = r.returned;
    Remove(record.id);
  }
  size_t b = 0, at = 0;
  bool placed = false;
  for (; b < m_blocks.size(); ++b) {
    Block& block = *m_blocks[b];
    if (!block.MayTake(record)) continue;
    for (at = 0; at < block.entries.size(); ++at) {
      bool clearLead = false;
      if (!GoesBefore(record, block.entries[at], clearLead)) continue;
      if (clearLead) {
        block.entries[at].attacker = false;
        block.Add(block.entries[at]);
      }
      placed = true;
      break;
    }
    if (placed) break;
  }
  if (!placed) {
    if (m_blocks.empty()) m_blocks.push_back(std::make_unique<Block>());
    b = m_blocks.size() - 1;
    at = m_blocks[b]->entries.size();
  }
  Block& block = *m_blocks[b];
  block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(at), record);
  m_where[record.id] = &block;
  ++m_size;
  block.Add(record);
  if (block.entries.size() > kBlockMost) Split(b);
}

void TabTargetList::ClearSeen() {
  for (auto& block : m_blocks)
    for (TabTargetRecord& r : block->entries) r.seen = false;
}

void TabTargetList::EraseUnseen() {
  // The entries kept are packed into full blocks again.
  m_scratch.clear();
  for (auto& block : m_blocks)
    for (const TabTargetRecord& r : block->entries) {
      if (r.seen) m_scratch.push_back(r);
      else m_where.erase(r.id);
    }
  m_size = m_scratch.size();
  m_blocks.resize((m_size + kBlockFill - 1) / kBlockFill);
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    if (!m_blocks[b]) m_blocks[b] = std::make_unique<Block>();
    Block& block = *m_blocks[b];
    const auto from = m_scratch.begin() + static_cast<std::ptrdiff_t>(b * kBlockFill);
    block.entries.assign(from, from + static_cast<std::ptrdiff_t>(std::min(kBlockFill, m_size - b * kBlockFill)));
    for (const TabTargetRecord& r : block.entries) m_where[r.id] = &block;
    block.Summarise();
  }
}

const TabTargetRecord* TabTargetList::TakeNext() {
  if (m_blocks.empty()) return nullptr;
  for (auto& block : m_blocks)
    for (TabTargetRecord& r : block->entries)
      if (!r.returned) {
        r.returned = true;
        return &r;
      }
  for (auto& block : m_blocks)
    for (TabTargetRecord& r : block->entries) r.returned = false;
  TabTargetRecord& first = m_blocks.front()->entries.front();
  first.returned = true;
  return &first;
}

void TabTargetList::Clear() {
  m_blocks.clear();
  m_where.clear();
  m_size = 0;
}

std::vector<TabTargetRecord> TabTargetList::Records() const {
  std::vector<TabTargetRecord> list;
  list.reserve(m_size);
  for (const auto& block : m_blocks) list.insert(list.end(), block->entries.begin(), block->entries.end());
  return list;
}
