/*
 * Keeps one character's list of buffs in step with the server's records and reports each change.
 * Records pass through Fill, which resolves the buff id in the stored buff table and starts the
 * countdown that Update later reads. The methods that change a non-empty batch or a single entry
 * finish with the list and the change counter first, and only then send notices made from copies,
 * because a handler may call back into the list. Look-ups that miss share one static empty entry.
 */
#include "GameSource/ZQGameLib/tables/AxBuffData.h"

#include <algorithm>

#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

namespace {
// Shared by all lists. While it is null, NotifyChange tells the scripts alone.
AxBuffOwnerNotice g_ownerNotice = nullptr;
}

void SetBuffOwnerNotice(AxBuffOwnerNotice notice) { g_ownerNotice = notice; }

// ---- AxBuffInfo

void AxBuffInfo::Fill(const BUFF_INFO& record) {
  // UpdateValues refills held entries, so old values must go before the early return below can
  // leave the entry as it is.
  Clear();
  const AxDataBuffTable* table = FindStoredTable<AxDataBuffTable>();
  const AxBuffRes* found = table ? table->FindRow(int32_t(record.BuffID)) : nullptr;
  // A missing table and an unknown id end alike: valid is false and the instance id stays 0.
  if (!found) return;
  valid = true;
  buffId = int32_t(record.BuffID);
  instanceId = record.InstanceID;
  res = found;
  remaining = duration = int32_t(record.ExpireLength);
  if (found->UsesTableParams()) {
    for (int32_t i = 0; i < 5; ++i) params[i] = found->GetTableParam(i);
  } else {
    // The server's count is capped to the array. With ParamCnt 2, params 0 and 1 are set and 2 to
    // 4 keep the 0 from Clear.
    const size_t n = std::min<size_t>(record.ParamCnt, 5);
    for (size_t i = 0; i < n; ++i) params[i] = int32_t(record.ParamLst[i]);
  }
  // Update subtracts this tick, so its caller must pass a time from the same clock.
  startTick = timeGetTime();
}

void AxBuffInfo::Update(uint32_t now) {
  // The time since the fill, unsigned so that it holds across the clock's wrap.
  const int64_t elapsed = int64_t(uint32_t(now - startTick));
  // In 64 bits, since the elapsed time can exceed int32_t. Duration 5000 with 1200 elapsed leaves
  // 3800; with 6000 elapsed it leaves 0.
  const int64_t left = int64_t(duration) - elapsed;
  remaining = left > 0 ? int32_t(left) : 0;
}

// The -1 differs from type 0, which a resolved normal buff can have.
int32_t AxBuffInfo::GetType() const { return res ? res->GetType() : -1; }
int32_t AxBuffInfo::GetSubType() const { return res ? res->GetSubType() : -1; }
const char* AxBuffInfo::GetName() const { return res ? res->GetName() : ""; }
const char* AxBuffInfo::GetDesc() const { return res ? res->GetDesc() : ""; }
const char* AxBuffInfo::GetSelfDesc() const { return res ? res->GetSelfDesc() : ""; }
const char* AxBuffInfo::GetIcon() const { return res ? res->GetIcon() : ""; }
bool AxBuffInfo::IsDebuff() const { return res && res->IsDebuff(); }
bool AxBuffInfo::IsCanRemove() const { return res && res->IsCanRemove(); }
bool AxBuffInfo::IsCanEliminate() const { return res && res->IsCanEliminate(); }
bool AxBuffInfo::IsShowTime() const { return res && res->IsShowTime(); }
int32_t AxBuffInfo::GetHintSpellGroupId() const { return res ? res->GetHintSpellGroupId() : -1; }
int32_t AxBuffInfo::GetBuffGroupId() const { return res ? res->GetBuffGroupId() : -1; }
int32_t AxBuffInfo::GetBuffPriority() const { return res ? res->GetBuffPriority() : 0; }
const char* AxBuffInfo::GetHeadIcon() const { return res ? res->GetHeadIcon() : ""; }
int32_t AxBuffInfo::GetBuffKind() const { return res ? res->GetBuffKind() : 0; }
// Without a resource GetIcon gives "", so this reads the terminator and answers false.
bool AxBuffInfo::IsCanShow() const { return GetIcon()[0] != '\0'; }
int32_t AxBuffInfo::GetParam(int32_t index) const { return index >= 0 && index < 5 ? params[index] : 0; }

std::string AxBuffInfo::ToString() const {
  return GeFormat("Valid=%d, Name=%s, Type=%d, Id=%d, SubType=%d, p0=%d, p1=%d, ullId=%lld", int32_t(valid),
                  GetName(), GetType(), buffId, GetSubType(), params[0], params[1], int64_t(instanceId));
}

// ---- AxBuffData

const AxBuffInfo& AxBuffData::Empty() {
  static const AxBuffInfo kEmpty;
  return kEmpty;
}

// Gives the first match; the index holds only until the list next changes.
int AxBuffData::IndexOfInstance(uint64_t instanceId) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].instanceId == instanceId) return int(i);
  return -1;
}

void AxBuffData::NotifyChange(uint64_t ownerId, const AxBuffInfo& entry, int32_t kind) {
  // The entry may lie inside a list that a script handler changes, so the owner's notice below
  // needs this copy.
  const AxBuffInfo copy = entry;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnBuffChange",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(ownerId), "struct AxIdType *"},
                                GeLuaCopy<AxBuffInfo>{copy, "struct AxBuffInfo *"}, kind);
  if (g_ownerNotice) g_ownerNotice(ownerId, copy, kind);
}

void AxBuffData::Send(uint64_t ownerId, const std::vector<Notice>& notices) {
  for (const Notice& n : notices) NotifyChange(ownerId, n.entry, n.kind);
}

void AxBuffData::UpdateFromServer(size_t count, const BUFF_INFO* records) {
  // A count of 0 passes even with null records and empties the list.
  if (count > kMaxEntries || (count && !records)) return;
  std::vector<AxBuffInfo> filled(count);
  for (size_t i = 0; i < count; ++i) filled[i].Fill(records[i]);
  // Both sides' instance ids sorted, so that each look-up is a search rather than a walk.
  std::vector<uint64_t> heldIds, sentIds(count);
  heldIds.reserve(m_entries.size());
  for (const AxBuffInfo& e : m_entries) heldIds.push_back(e.instanceId);
  // Taken from the records, not from the filled entries, whose instance id is 0 when unresolved.
  for (size_t i = 0; i < count; ++i) sentIds[i] = records[i].InstanceID;
  std::sort(heldIds.begin(), heldIds.end());
  std::sort(sentIds.begin(), sentIds.end());
  std::vector<Notice> notices;
  // With 10 and 20 held and 20 and 30 sent, all resolved, 30 is told as added and 10 as removed;
  // 20 gets no notice though its values are refilled.
  for (const AxBuffInfo& e : filled)
    if (e.valid && !std::binary_search(heldIds.begin(), heldIds.end(), e.instanceId))
      notices.push_back({e, kBuffAddedByList});
  // Must run before the move below replaces the old entries.
  for (const AxBuffInfo& held : m_entries)
    if (held.valid && !std::binary_search(sentIds.begin(), sentIds.end(), held.instanceId))
      notices.push_back({held, kBuffRemovedByList});
  m_entries = std::move(filled);
  ++m_changes;
  Send(m_ownerId, notices);
}

void AxBuffData::Add(const BUFF_INFO& record) {
  if (m_entries.size() >= kMaxEntries || IndexOfInstance(record.InstanceID) >= 0) return;
  AxBuffInfo entry;
  entry.Fill(record);
  m_entries.push_back(entry);
  ++m_changes;
  // Sent for an unresolved record too, with an invalid entry.
  NotifyChange(m_ownerId, entry, kBuffAdded);
}

void AxBuffData::Remove(uint64_t instanceId) {
  const int i = IndexOfInstance(instanceId);
  if (i < 0) return;
  const AxBuffInfo removed = m_entries[size_t(i)];
  // Removing B from A, B, C, D leaves A, D, C, so positions used with GetEntry do not survive a
  // removal.
  m_entries[size_t(i)] = m_entries.back();
  m_entries.pop_back();
  ++m_changes;
  NotifyChange(m_ownerId, removed, kBuffRemoved);
}

void AxBuffData::UpdateValues(size_t count, const BUFF_INFO* records) {
  if (!records) return;
  std::vector<Notice> notices;
  for (size_t k = 0; k < count; ++k) {
    const int i = IndexOfInstance(records[k].InstanceID);
    if (i < 0) continue;
    // Also restarts the countdown from the record's ExpireLength.
    m_entries[size_t(i)].Fill(records[k]);
    notices.push_back({m_entries[size_t(i)], kBuffValuesUpdated});
  }
  if (notices.empty()) return;
  // One step for the whole batch, however many entries were refilled.
  ++m_changes;
  Send(m_ownerId, notices);
}

void AxBuffData::Clear() {
  if (m_entries.empty()) return;
  std::vector<Notice> notices;
  notices.reserve(m_entries.size());
  // Unlike UpdateFromServer, this reports invalid entries as well.
  for (const AxBuffInfo& e : m_entries) notices.push_back({e, kBuffRemovedByList});
  m_entries.clear();
  ++m_changes;
  Send(m_ownerId, notices);
}

// Several instances may share a buff id; the first in list order is returned.
const AxBuffInfo& AxBuffData::FindById(int32_t buffId) const {
  for (const AxBuffInfo& e : m_entries)
    if (e.buffId == buffId) return e;
  return Empty();
}

// The reference points into the list, so it must not be kept across a change.
const AxBuffInfo& AxBuffData::FindByInstance(uint64_t instanceId) const {
  const int i = IndexOfInstance(instanceId);
  return i < 0 ? Empty() : m_entries[size_t(i)];
}

const AxBuffInfo& AxBuffData::GetEntry(size_t index) const {
  return index < m_entries.size() ? m_entries[index] : Empty();
}
