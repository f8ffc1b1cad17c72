#include "GameSource/ZQGameLib/tables/AxBuffData.h"

#include <algorithm>

const AxBuffInfo& AxBuffData::Empty() {
  static const AxBuffInfo kEmpty;
  return kEmpty;
}

int AxBuffData::IndexOf(uint32_t buffId, uint64_t casterKey) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].buffId == buffId && m_entries[i].casterKey == casterKey) return static_cast<int>(i);
  }
  return -1;
}

void AxBuffData::Clear() {
  m_entries.clear();
  ++m_changes;
}

void AxBuffData::Remove(uint32_t buffId, uint64_t casterKey) {
  const int i = IndexOf(buffId, casterKey);
  if (i < 0) return;
  m_entries[static_cast<size_t>(i)] = m_entries.back();
  m_entries.pop_back();
  ++m_changes;
}

void AxBuffData::Add(const AxBuffInfo& entry) {
  if (m_entries.size() >= kMaxEntries || IndexOf(entry.buffId, entry.casterKey) >= 0) return;
  m_entries.push_back(entry);
  ++m_changes;
}

void AxBuffData::Update(const AxBuffInfo* entries, size_t count) {
  for (size_t k = 0; entries && k < count; ++k) {
    const int i = IndexOf(entries[k].buffId, entries[k].casterKey);
    if (i >= 0) {
      m_entries[static_cast<size_t>(i)] = entries[k];
    } else if (m_entries.size() < kMaxEntries) {
      m_entries.push_back(entries[k]);
    }
  }
  ++m_changes;
}

void AxBuffData::SetFromList(const AxBuffInfo* entries, size_t count) {
  const size_t n = entries ? std::min(count, kMaxEntries) : 0;
  m_entries.assign(entries, entries + n);
  ++m_changes;
}

const AxBuffInfo& AxBuffData::GetEntry(size_t index) const {
  return index < m_entries.size() && index < kMaxEntries ? m_entries[index] : Empty();
}

const AxBuffInfo& AxBuffData::Find(uint32_t buffId) const {
  for (const AxBuffInfo& e : m_entries) {
    if (e.buffId == buffId) return e;
  }
  return Empty();
}

const AxBuffInfo& AxBuffData::Find(uint32_t buffId, uint64_t casterKey) const {
  const int i = IndexOf(buffId, casterKey);
  return i < 0 ? Empty() : m_entries[static_cast<size_t>(i)];
}
