// A character's buff list, in the least form its base record needs: up to 128 entries, each
// identified by a buff id and a caster key, with its own change counter. A missing entry reads
// as one shared empty entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct AxBuffInfo {
  uint32_t buffId = 0;
  uint64_t casterKey = 0;
  int32_t level = 0;
  int32_t timeLeft = 0;   // milliseconds
  int32_t stackCount = 0;
};

class AxBuffData {
public:
  static constexpr size_t kMaxEntries = 128;

  void SetOwnerId(uint64_t id) { m_ownerId = id; }
  uint64_t GetOwnerId() const { return m_ownerId; }

  void Clear();
  // The last entry takes the removed one's place.
  void Remove(uint32_t buffId, uint64_t casterKey);
  // Ignored when the list is full or holds the pair.
  void Add(const AxBuffInfo& entry);
  // Replaces the entries of the same pair; adds the others.
  void Update(const AxBuffInfo* entries, size_t count);
  // The list becomes the first min(count, 128) entries.
  void SetFromList(const AxBuffInfo* entries, size_t count);

  size_t GetCount() const { return m_entries.size(); }
  const AxBuffInfo& GetEntry(size_t index) const;
  const AxBuffInfo& Find(uint32_t buffId) const;
  const AxBuffInfo& Find(uint32_t buffId, uint64_t casterKey) const;
  uint32_t GetChangeCount() const { return m_changes; }

  static const AxBuffInfo& Empty();

private:
  int IndexOf(uint32_t buffId, uint64_t casterKey) const;

  uint64_t m_ownerId = 0;
  std::vector<AxBuffInfo> m_entries;
  uint32_t m_changes = 0;
};
