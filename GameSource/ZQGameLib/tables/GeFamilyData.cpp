/*
 * Keeps one family's data as a fixed little-endian byte block, with side arrays for forts, events,
 * permissions, NPC info and relations, plus sortable decoded views of members and of friend and
 * enemy families. Setters copy incoming bytes into that storage, cut or zero-padded to its size,
 * and the ones that change members or relations also rebuild or adjust the views. Member lookups
 * by id or name scan the block, while positional access, counts and family relation checks go
 * through the sorts. A view is a decoded copy, so writing a field in the block does not change the
 * view until code refills or sets it.
 */
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "zqproto.h"

namespace fb = family_block;

namespace {

constexpr size_t kSortNameBytes = 31;  // names are sorted on their first 31 bytes
constexpr int64_t kSecondsPerDay = 86400;


// A fixed-width text field up to its first zero byte (all of it when it has none).
std::string_view FieldText(const uint8_t* b, size_t at, size_t width) {
  // The result points into the block and owns nothing, so it must not outlive or straddle a change
  // to those bytes. The strnlen limit matters because a field that is completely full has no zero
  // byte.
  const char* p = reinterpret_cast<const char*>(b + at);
  return std::string_view(p, strnlen(p, width));
}
// Writes text into a field, cut on a character boundary to width - 1 bytes, zero-filled.
void PutFieldText(uint8_t* b, size_t at, size_t width, std::string_view text) {
  // Width must be at least 1. Keeping one byte back means the zero fill always leaves a
  // terminator. The field is cleared before the copy, so text must not be a view of the same
  // field.
  const std::string_view cut = GbkCut(text, width - 1);
  std::memset(b + at, 0, width);
  std::memcpy(b + at, cut.data(), cut.size());
}

// Shifts by 28800 seconds (8 hours) so that the day number changes at midnight UTC+8, which is
// 16:00 UTC. For example, 57599 gives day 0 and 57600 gives (57600 + 28800) / 86400 = 1. The
// 64-bit sum keeps the shift from wrapping near the top of the 32-bit range.
uint32_t ServerDay(uint32_t seconds) { return static_cast<uint32_t>((uint64_t(seconds) + 28800) / 86400); }

// View names are kept cut to whole characters within 31 bytes and terminated. ASCII letters
// are folded; from the first double-byte character on the shared helper compares.
int CompareNames(const char* a, const char* b) {
  size_t i = 0;
  for (; i < kSortNameBytes; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // Everything before this index was equal ASCII in both names, so i is on a character boundary
    // in each and the tails can be handed to the GBK comparison.
    if (ca >= 0x80 || cb >= 0x80) break;
    const unsigned char la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca, lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
    // Names of different length are decided here too: the ended one yields 0, which is below every
    // other byte, so "Ann" sorts before "anna". This also stops the loop from reading past a
    // terminator.
    if (la != lb) return la < lb ? -1 : 1;
    if (ca == 0) return 0;
  }
  if (i == kSortNameBytes) return 0;
  return GbkCompareNoCase(std::string_view(a + i, strnlen(a + i, kSortNameBytes - i)),
                          std::string_view(b + i, strnlen(b + i, kSortNameBytes - i)));
}

// ---- member views
using Member = FAMILY_MEMBER_STRUCT;
// Puts the larger value first. The strict > matters because a sort comparator must return false
// for equal elements.
template <int32_t Member::*F>
bool Descending(const Member& a, const Member& b) {
  return a.*F > b.*F;
}
bool ByName(const Member& a, const Member& b) { return CompareNames(a.szActor_name.c_str(), b.szActor_name.c_str()) < 0; }
// Duty is the one numeric member key sorted from small to large.
bool ByDuty(const Member& a, const Member& b) { return a.iDuty < b.iDuty; }

// Comparators are identified by their position, so the order here has to agree with the view
// numbers callers pass. An extra entry fails to compile, but a missing one would only leave a
// value-initialised slot at the end.
constexpr std::array<FamilyMemSort::Compare, FMST_COUNT> kMemberCompares = {
    ByName,
    ByDuty,
    Descending<&Member::iLevel>,
    Descending<&Member::iCareer>,
    Descending<&Member::iCont>,
    Descending<&Member::iSum_cont>,
    Descending<&Member::iOnline>,
    Descending<&Member::iEnter_time>,
    Descending<&Member::iLast_logout_time>,
    Descending<&Member::iMap_id>,
    Descending<&Member::iAvg_inc_money>,
    Descending<&Member::iAvg_dec_money>,
};

// ---- relation views
using Relation = FAMILY_RELATION_STRUCT;
bool RelationByName(const Relation& a, const Relation& b) { return CompareNames(a.szFamily_name, b.szFamily_name) < 0; }
bool RelationByValue8(const Relation& a, const Relation& b) { return a.iValue8 > b.iValue8; }
bool RelationByValue32(const Relation& a, const Relation& b) { return a.iValue32 > b.iValue32; }

constexpr std::array<FamilyFriendSort::Compare, FRST_COUNT> kRelationCompares = {RelationByName, RelationByValue8,
                                                                                 RelationByValue32};

// Fills a member view from an entry; the averages are the totals over the whole days since
// joining (at least one).
void FillMember(Member& m, const uint8_t* e, uint32_t now) {
  m.ullActor_rid = GetLeU64(e, fb::kEntryId);
  // A name that fills the whole field is cut to one byte less, on a character boundary, so half of
  // a double-byte character is never kept.
  m.szActor_name = std::string(GbkCut(FieldText(e, fb::kEntryName, fb::kEntryNameWidth), fb::kEntryNameWidth - 1));
  m.iOnline = GetLeI32(e, fb::kEntryOnline);
  m.iCareer = GetLeI32(e, fb::kEntryCareer);
  m.iLevel = GetLeI32(e, fb::kEntryLevel);
  m.iCont = GetLeI32(e, fb::kEntryContribution);
  m.iSum_cont = GetLeI32(e, fb::kEntryTotalContribution);
  m.iMap_id = GetLeI32(e, fb::kEntryMapId);
  m.iDuty = GetLeI32(e, fb::kEntryDuty);
  m.iEnter_time = GetLeI32(e, fb::kEntryJoinTime);
  m.iLast_logout_time = GetLeI32(e, fb::kEntryLogoutTime);
  m.iSum_inc_money = GetLeI32(e, fb::kEntryMoneyIn);
  m.iSum_dec_money = GetLeI32(e, fb::kEntryMoneyOut);
  // The subtraction is done in 64 bits so that a join time later than now gives a negative number
  // instead of wrapping, and max then turns it into 1. That also rules out division by zero on the
  // first day. For example, 250000 seconds since joining is 2 whole days, so a total of 900 gives
  // an average of 450.
  const int64_t days = std::max<int64_t>(1, (int64_t(now) - int64_t(GetLeU32(e, fb::kEntryJoinTime))) / kSecondsPerDay);
  m.iAvg_inc_money = static_cast<int32_t>(m.iSum_inc_money / days);
  m.iAvg_dec_money = static_cast<int32_t>(m.iSum_dec_money / days);
}

void FillRelation(Relation& r, const uint8_t* e) {
  // Keeps the raw record next to the decoded fields. The name copy below writes no terminator, so
  // r has to be a new view whose name array is still zeroed, not one being refilled.
  std::memcpy(r.bytes, e, fb::kRelationSize);
  r.ullFamily_rid = GetLeU64(e, 0);
  r.iValue8 = GetLeI32(e, 8);
  const std::string_view name = FieldText(e, 12, Relation::kNameWidth);
  const std::string_view cut = GbkCut(name, Relation::kNameWidth - 1);
  std::memcpy(r.szFamily_name, cut.data(), cut.size());
  r.iValue32 = GetLeI32(e, 32);
}

// Copies up to size bytes into dst, zero-filling what the source lacks.
void CopyPadded(uint8_t* dst, size_t size, const uint8_t* src, size_t length) {
  // A null source counts as empty, so passing null clears the destination. With size 8 and length
  // 5, five bytes are copied and three zeroed; with length 12 the last four are ignored.
  const size_t n = src ? std::min(size, length) : 0;
  // Skipped for n == 0 because memcpy must not be given a null pointer, even for zero bytes.
  if (n) std::memcpy(dst, src, n);
  std::memset(dst + n, 0, size - n);
}

// The number of whole records of a given size that the count and the bytes allow.
uint32_t ClampCount(uint32_t count, uint32_t capacity, const uint8_t* entries, size_t length, size_t size) {
  // A trailing partial record is dropped by the division, and null entries allow no records. For
  // example, count 10, capacity 8 and 300 bytes of 64-byte records give min(10, 8, 4) = 4.
  const uint64_t present = entries ? length / size : 0;
  return static_cast<uint32_t>(std::min<uint64_t>({count, capacity, present}));
}

}  // namespace

// Decodes the entry by byte offset, which is why its size is pinned to the block layout at compile
// time. A null entry leaves the view as it was.
void FAMILY_MEMBER_STRUCT::SetData(const tagFAMILY_MEMBER_INFO* entry) {
  static_assert(sizeof(tagFAMILY_MEMBER_INFO) == fb::kEntrySize);
  if (entry) FillMember(*this, reinterpret_cast<const uint8_t*>(entry), GetSecondsCounter());
}

// ---- FamilyMemSort

FamilyMemSort::FamilyMemSort() : SortFunc(kMemberCompares) {}
FamilyMemSort::~FamilyMemSort() = default;

// Matches on the name rather than the pointer, so element may be a separate copy. It returns right
// after Delete, because the list being walked has changed and element itself may have been the
// deleted view.
void FamilyMemSort::Remove(const FAMILY_MEMBER_STRUCT* element) {
  if (!element) return;
  for (FAMILY_MEMBER_STRUCT* m : GetMaster()) {
    if (m->szActor_name == element->szActor_name) {
      Delete(m);
      return;
    }
  }
}

FAMILY_MEMBER_STRUCT* FamilyMemSort::FindById(uint64_t id) const {
  for (FAMILY_MEMBER_STRUCT* m : GetMaster()) {
    if (m->ullActor_rid == id) return m;
  }
  return nullptr;
}

// ---- FamilyFriendSort

FamilyFriendSort::FamilyFriendSort() : SortFunc(kRelationCompares) {}
FamilyFriendSort::~FamilyFriendSort() = default;

void FamilyFriendSort::Remove(const FAMILY_RELATION_STRUCT* element) {
  if (!element) return;
  if (FAMILY_RELATION_STRUCT* r = FindByName(element->szFamily_name)) Delete(r);
}

// Compares exact bytes, case included, and is bounded by the array size so that an unterminated
// stored name is not overrun.
FAMILY_RELATION_STRUCT* FamilyFriendSort::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (FAMILY_RELATION_STRUCT* r : GetMaster()) {
    if (std::strncmp(r->szFamily_name, name, sizeof r->szFamily_name) == 0) return r;
  }
  return nullptr;
}

FAMILY_RELATION_STRUCT* FamilyFriendSort::FindById(uint64_t id) const {
  for (FAMILY_RELATION_STRUCT* r : GetMaster()) {
    if (r->ullFamily_rid == id) return r;
  }
  return nullptr;
}

// ---- GeFamilyData

GeFamilyData::GeFamilyData() = default;
GeFamilyData::~GeFamilyData() = default;

// The count field is filled from incoming data and may hold any value. Every loop over entries
// takes its limit from here, which keeps EntryAt within the member area.
uint32_t GeFamilyData::StoredMemberCount() const {
  return std::min(GetLeU32(m_block.data(), fb::kMemberCount), fb::kMaxMembers);
}

// Scans the block in stored order and returns the first match, or -1. The index is only good until
// a member is removed, since later entries then move down.
int GeFamilyData::FindMemberIndex(uint64_t id) const {
  const uint32_t n = StoredMemberCount();
  for (uint32_t i = 0; i < n; ++i) {
    if (GetLeU64(EntryAt(i), fb::kEntryId) == id) return static_cast<int>(i);
  }
  return -1;
}

bool GeFamilyData::IsMember(uint64_t id) const { return FindMemberIndex(id) >= 0; }

// Needs an exact byte match, whereas FindMemberByName ignores case.
bool GeFamilyData::IsMemberByName(const char* name) const {
  if (!name) return false;
  const uint32_t n = StoredMemberCount();
  for (uint32_t i = 0; i < n; ++i) {
    if (FieldText(EntryAt(i), fb::kEntryName, fb::kEntryNameWidth) == name) return true;
  }
  return false;
}

// The pointer leads into the block itself. After RemoveMember shifts the entries, the same address
// can hold a different member, so look it up again rather than keeping it.
const uint8_t* GeFamilyData::FindMember(uint64_t id) const {
  const int i = FindMemberIndex(id);
  return i < 0 ? nullptr : EntryAt(static_cast<uint32_t>(i));
}

const uint8_t* GeFamilyData::FindMemberByName(const char* name) const {
  if (!name) return nullptr;
  const uint32_t n = StoredMemberCount();
  for (uint32_t i = 0; i < n; ++i) {
    if (GbkEqualNoCase(FieldText(EntryAt(i), fb::kEntryName, fb::kEntryNameWidth), name)) return EntryAt(i);
  }
  return nullptr;
}

// Returns 0 both for an id that is not a member and for a member whose duty is 0; HasMemberDuty
// tells the two apart, as it is false for any non-member.
uint32_t GeFamilyData::GetMemberDuty(uint64_t id) const {
  const uint8_t* e = FindMember(id);
  return e ? GetLeU32(e, fb::kEntryDuty) : 0;
}

bool GeFamilyData::HasMemberDuty(uint64_t id, uint32_t duty) const {
  const uint8_t* e = FindMember(id);
  return e && GetLeU32(e, fb::kEntryDuty) == duty;
}

// Duties 0, 1, 2 and 6 give false and all others give true. An id that is not in the family also
// gives true, so this is no test of membership.
bool GeFamilyData::IsOrdinaryMember(uint64_t id) const {
  const uint8_t* e = FindMember(id);
  if (!e) return true;
  const uint32_t duty = GetLeU32(e, fb::kEntryDuty);
  return !(duty == 6 || duty <= 2);
}

// Counts the views rather than reading the count field in the block.
uint32_t GeFamilyData::GetMemberCount() const { return static_cast<uint32_t>(m_memberSort.GetCount()); }

// SetInfo discards all views and builds new ones, so a returned pointer should not be kept across
// updates.
FAMILY_MEMBER_STRUCT* GeFamilyData::GetMemberAt(uint32_t position, int view, bool ascending) const {
  return m_memberSort.GetAt(position, view, ascending);
}

uint32_t GeFamilyData::GetFriendFamilyCount() const { return static_cast<uint32_t>(m_friendSort.GetCount()); }
FAMILY_RELATION_STRUCT* GeFamilyData::GetFriendFamilyAt(uint32_t position, int view, bool ascending) const {
  return m_friendSort.GetAt(position, view, ascending);
}
bool GeFamilyData::IsFriendFamily(uint64_t id) const { return m_friendSort.FindById(id) != nullptr; }
bool GeFamilyData::IsFriendFamilyByName(const char* name) const { return m_friendSort.FindByName(name) != nullptr; }
uint32_t GeFamilyData::GetEnemyFamilyCount() const { return static_cast<uint32_t>(m_enemySort.GetCount()); }
FAMILY_RELATION_STRUCT* GeFamilyData::GetEnemyFamilyAt(uint32_t position, int view, bool ascending) const {
  return m_enemySort.GetAt(position, view, ascending);
}
bool GeFamilyData::IsEnemyFamily(uint64_t id) const { return m_enemySort.FindById(id) != nullptr; }
bool GeFamilyData::IsEnemyFamilyByName(const char* name) const { return m_enemySort.FindByName(name) != nullptr; }

uint64_t GeFamilyData::GetFamilyId() const { return GetLeU64(m_block.data(), fb::kId); }
std::string GeFamilyData::GetFamilyName() const {
  return std::string(FieldText(m_block.data(), fb::kName, fb::kNameWidth));
}
uint64_t GeFamilyData::GetLeaderId() const { return GetLeU64(m_block.data(), fb::kLeaderId); }
std::string GeFamilyData::GetLeaderName() const {
  return std::string(FieldText(m_block.data(), fb::kLeaderName, fb::kLeaderNameWidth));
}
// Reads the field that SetMiniInfo fills from value67.
int32_t GeFamilyData::GetGlory() const { return GetLeI32(m_block.data(), fb::kMiniValue67); }

int32_t GeFamilyData::GetMemberContribution(uint64_t id) const {
  const uint8_t* e = FindMember(id);
  return e ? GetLeI32(e, fb::kEntryContribution) : 0;
}

// Read as unsigned and then widened, so amounts above 2147483647 stay positive.
int64_t GeFamilyData::GetFamilyMoney() const { return GetLeU32(m_block.data(), fb::kMoney); }
std::string GeFamilyData::GetPublicNotice() const {
  return std::string(FieldText(m_block.data(), fb::kPublicNotice, fb::kPublicNoticeWidth));
}
std::string GeFamilyData::GetPrivateNotice() const {
  return std::string(FieldText(m_block.data(), fb::kPrivateNotice, fb::kPrivateNoticeWidth));
}
std::string GeFamilyData::GetVoiceGroupId() const {
  return std::string(FieldText(m_block.data(), fb::kVoiceGroupId, fb::kVoiceGroupIdWidth));
}
uint32_t GeFamilyData::GetRenameTime() const { return GetLeU32(m_block.data(), fb::kRenameTime); }

bool GeFamilyData::HasPermission(uint32_t kind, uint32_t duty) const {
  // Duty indexes the permission bytes and kind selects a bit within one, so both are checked
  // before use. Bit 0 belongs to no accepted kind. For example, a byte of 0x0A has bits 1 and 3
  // set and grants kinds 1 and 3.
  if (kind < 1 || kind > 5 || duty >= fb::kPermissionsSize) return false;
  return (m_permissions[duty] >> kind) & 1;
}

// Compares calendar days, not elapsed time: a spawn one minute before midnight UTC+8 no longer
// blocks one minute later, while one just after midnight blocks for nearly the whole day.
bool GeFamilyData::CanSpawnFamilyMonster() const {
  return ServerDay(GetLeU32(m_block.data(), fb::kMonsterSpawnTime)) != ServerDay(GetSecondsCounter());
}

const FamilyEvent& GeFamilyData::GetEvent(uint32_t index) const {
  // Static so that the reference returned for an index past the stored events stays valid after
  // the call.
  static const FamilyEvent kEmpty;
  return index < m_eventCount ? m_events[index] : kEmpty;
}

// The index is checked against capacity only, as no fort count is kept. A slot that was not filled
// reads as all zero bytes.
const uint8_t* GeFamilyData::GetFort(uint32_t index) const {
  return index < fb::kMaxForts ? m_forts.data() + index * fb::kFortSize : nullptr;
}

// ---- updates

void GeFamilyData::SetInfo(const uint8_t* block, size_t length) {
  // The block has to be replaced first, because the member count and the entries read below come
  // from it. A short input clears the rest, so nothing of the previous family remains.
  CopyPadded(m_block.data(), m_block.size(), block, length);
  m_memberSort.Clear();
  // Read once so that all members' daily averages are worked out against the same moment.
  const uint32_t now = GetSecondsCounter();
  const uint32_t n = StoredMemberCount();
  m_onlineCount = 0;
  for (uint32_t i = 0; i < n; ++i) {
    auto* m = new FAMILY_MEMBER_STRUCT;
    FillMember(*m, EntryAt(i), now);
    // Appends without ordering; the views are put in order once after the loop instead of on each
    // insertion.
    m_memberSort.AppendNew(m);
    // An online field of 0 means the member is online; other values do not count.
    if (m->iOnline == 0) ++m_onlineCount;
  }
  m_memberSort.RebuildViews();
  AddChange();
}

void GeFamilyData::SetMiniInfo(const FamilyMiniInfo& info) {
  uint8_t* b = m_block.data();
  PutFieldText(b, fb::kName, fb::kNameWidth, info.name);
  PutLeU32(b, fb::kMiniValue59, static_cast<uint32_t>(info.value59));
  PutLeU32(b, fb::kMiniValue67, static_cast<uint32_t>(info.value67));
  PutLeU32(b, fb::kMiniValue75, static_cast<uint32_t>(info.value75));
  PutLeU32(b, fb::kMiniValue79, static_cast<uint32_t>(info.value79));
  PutFieldText(b, fb::kLeaderName, fb::kLeaderNameWidth, info.leaderName);
  // Stored as received; readers go through StoredMemberCount, which limits it to kMaxMembers.
  PutLeU32(b, fb::kMemberCount, info.memberCount);
  // Copies a fixed width, so info.block must provide at least kMiniBlockWidth bytes.
  std::memcpy(b + fb::kMiniBlock, info.block, fb::kMiniBlockWidth);
  PutLeU32(b, fb::kMiniValue8575, static_cast<uint32_t>(info.value8575));
  PutLeU32(b, fb::kMiniValue8859, static_cast<uint32_t>(info.value8859));
  PutFieldText(b, fb::kPublicNotice, fb::kPublicNoticeWidth, info.publicNotice);
  const uint32_t forts = ClampCount(info.fortCount, fb::kMaxForts, info.forts, info.fortBytes, fb::kFortSize);
  // Cleared before copying so that a shorter list does not leave forts from an earlier one behind.
  std::fill(m_forts.begin(), m_forts.end(), 0);
  if (forts) std::memcpy(m_forts.data(), info.forts, forts * fb::kFortSize);
}

bool GeFamilyData::AddMember(const uint8_t* entry, size_t length) {
  // Only 100 entries fit between the count and the block that follows the members.
  const uint32_t n = StoredMemberCount();
  if (n >= fb::kMaxMembers || !entry) return false;
  // Entry n is the first free slot, and the check above keeps it inside the member area. The view
  // is then filled from the padded copy in the block, so a short input is never read past its end.
  CopyPadded(EntryAt(n), fb::kEntrySize, entry, length);
  auto* m = new FAMILY_MEMBER_STRUCT;
  FillMember(*m, EntryAt(n), GetSecondsCounter());
  m_memberSort.InsertNew(m);
  // The count goes up only after the slot is filled, so the new entry becomes visible to lookups
  // complete.
  PutLeU32(m_block.data(), fb::kMemberCount, n + 1);
  if (m->iOnline == 0) ++m_onlineCount;
  AddChange();
  return true;
}

void GeFamilyData::UpdateMember(const uint8_t* entry, size_t length) {
  // The id must be present in full. Otherwise the padding would supply part of it and the lookup
  // could hit the wrong member.
  if (!entry || length < fb::kEntryId + 8) return;
  uint8_t fresh[fb::kEntrySize];
  // Works on a padded local copy because the id has to be known before the slot to overwrite is
  // found. The whole entry is replaced, so fields missing from a short input become zero instead
  // of keeping their old values.
  CopyPadded(fresh, sizeof fresh, entry, length);
  const uint64_t id = GetLeU64(fresh, fb::kEntryId);
  const int i = FindMemberIndex(id);
  if (i < 0) return;
  uint8_t* e = EntryAt(static_cast<uint32_t>(i));
  // Has to be read before the memcpy replaces the entry.
  const uint32_t oldOnline = GetLeU32(e, fb::kEntryOnline);
  std::memcpy(e, fresh, sizeof fresh);
  if (FAMILY_MEMBER_STRUCT* m = m_memberSort.FindById(id)) {
    FillMember(*m, e, GetSecondsCounter());
    // The view was refilled in place and any sort key may have changed, so the existing order can
    // no longer be relied on.
    m_memberSort.MarkUnordered();
  }
  const uint32_t newOnline = GetLeU32(e, fb::kEntryOnline);
  if (newOnline != oldOnline) {
    if (newOnline == 0) {
      ++m_onlineCount;
    } else if (m_onlineCount > 0) {
      --m_onlineCount;
    }
  }
  AddChange();
}

void GeFamilyData::RemoveMember(uint64_t familyId, uint64_t memberId) {
  // Ignores a removal addressed to a different family than the one held here.
  if (familyId != GetFamilyId()) return;
  const int found = FindMemberIndex(memberId);
  if (found < 0) return;
  const uint32_t i = static_cast<uint32_t>(found);
  const uint32_t n = StoredMemberCount();
  // Taken before the shift, after which slot i holds the next member or zeros.
  const bool wasOnline = GetLeU32(EntryAt(i), fb::kEntryOnline) == 0;
  // Closes the gap so entries stay contiguous; memmove is needed because the ranges overlap. With
  // n = 5 and i = 1, entries 2 to 4 move to 1 to 3 and slot 4 is cleared. For the last entry the
  // length is zero and only the clearing takes effect.
  std::memmove(EntryAt(i), EntryAt(i + 1), (n - 1 - i) * fb::kEntrySize);
  std::memset(EntryAt(n - 1), 0, fb::kEntrySize);
  PutLeU32(m_block.data(), fb::kMemberCount, n - 1);
  if (wasOnline && m_onlineCount > 0) --m_onlineCount;
  if (FAMILY_MEMBER_STRUCT* m = m_memberSort.FindById(memberId)) m_memberSort.Remove(m);
  AddChange();
}

void GeFamilyData::SetMemberDuty(uint64_t id, uint32_t duty) {
  const int i = FindMemberIndex(id);
  if (i < 0) return;
  PutLeU32(EntryAt(static_cast<uint32_t>(i)), fb::kEntryDuty, duty);
  if (FAMILY_MEMBER_STRUCT* m = m_memberSort.FindById(id)) {
    m->iDuty = static_cast<int32_t>(duty);
    // Duty is a sort key, so the view is handed back to the sort to be placed again after the
    // change.
    m_memberSort.Insert(m);
  }
  AddChange();
  FireDutyChange();
}

void GeFamilyData::ChangeLeader(uint64_t newLeaderId) {
  // An id that is not a member leaves everything untouched, including the current leader.
  const int next = FindMemberIndex(newLeaderId);
  if (next < 0) return;
  // Must be read before the leader id in the block is overwritten below.
  const uint64_t oldLeaderId = GetLeaderId();
  const int old = FindMemberIndex(oldLeaderId);
  // The old leader is demoted before the new one is promoted, in the block and again in the views.
  // If both are the same member, the later write wins and the member keeps the leader duty. An old
  // leader who has already left is simply skipped.
  if (old >= 0) PutLeU32(EntryAt(static_cast<uint32_t>(old)), fb::kEntryDuty, fb::kFormerLeaderDuty);
  uint8_t* e = EntryAt(static_cast<uint32_t>(next));
  PutLeU32(e, fb::kEntryDuty, fb::kLeaderDuty);
  PutLeU64(m_block.data(), fb::kLeaderId, newLeaderId);
  PutFieldText(m_block.data(), fb::kLeaderName, fb::kLeaderNameWidth, FieldText(e, fb::kEntryName, fb::kEntryNameWidth));
  if (FAMILY_MEMBER_STRUCT* m = old >= 0 ? m_memberSort.FindById(oldLeaderId) : nullptr) {
    m->iDuty = static_cast<int32_t>(fb::kFormerLeaderDuty);
    m_memberSort.Insert(m);
  }
  if (FAMILY_MEMBER_STRUCT* m = m_memberSort.FindById(newLeaderId)) {
    m->iDuty = static_cast<int32_t>(fb::kLeaderDuty);
    m_memberSort.Insert(m);
  }
  AddChange();
  FireDutyChange();
}

void GeFamilyData::SetContribution(int32_t contribution, int32_t totalContribution) {
  // The values carry no member id; they apply to the main player's own entry.
  const int i = FindMemberIndex(GetMainPlayerId());
  if (i >= 0) {
    uint8_t* e = EntryAt(static_cast<uint32_t>(i));
    PutLeU32(e, fb::kEntryContribution, static_cast<uint32_t>(contribution));
    PutLeU32(e, fb::kEntryTotalContribution, static_cast<uint32_t>(totalContribution));
  }
  AddChange();
}

void GeFamilyData::SetForts(uint32_t count, const uint8_t* entries, size_t length) {
  const uint32_t n = ClampCount(count, fb::kMaxForts, entries, length, fb::kFortSize);
  std::fill(m_forts.begin(), m_forts.end(), 0);
  if (n) std::memcpy(m_forts.data(), entries, n * fb::kFortSize);
  AddChange();
}

void GeFamilyData::SetEvents(uint32_t count, const uint8_t* entries, size_t length) {
  const uint32_t n = ClampCount(count, fb::kMaxEvents, entries, length, fb::kEventSize);
  for (uint32_t i = 0; i < fb::kMaxEvents; ++i) {
    FamilyEvent& event = m_events[i];
    // Every slot is reset first, so slots beyond the new count do not keep old events.
    event = FamilyEvent();
    if (i >= n) continue;
    const uint8_t* e = entries + i * fb::kEventSize;
    // Fifteen 4-byte values take up bytes 0 to 59, which puts the flag at byte 60.
    for (int v = 0; v < 15; ++v) event.values[v] = GetLeI32(e, 4 * size_t(v));
    event.flag = e[60];
  }
  m_eventCount = n;
  AddChange();
}

void GeFamilyData::AddEvent(const int32_t (&values)[15], uint8_t flag) {
  if (m_eventCount >= fb::kMaxEvents) {
    // When full, everything moves down one slot, which drops the oldest event at index 0 and frees
    // the last slot for the new one. Index order is therefore arrival order for events added here.
    std::move(m_events.begin() + 1, m_events.end(), m_events.begin());
    m_eventCount = fb::kMaxEvents - 1;
  }
  FamilyEvent& event = m_events[m_eventCount++];
  std::copy(std::begin(values), std::end(values), event.values);
  event.flag = flag;
  AddChange();
}

void GeFamilyData::SetNpcInfo(const uint8_t* info, size_t length) {
  // Kept outside the main block, so SetInfo does not overwrite it.
  CopyPadded(m_npcInfo.data(), m_npcInfo.size(), info, length);
  AddChange();
}

void GeFamilyData::SetTotemInfo(const uint8_t* info, size_t length) {
  // This area lies inside the main block, so the next SetInfo replaces it.
  CopyPadded(m_block.data() + fb::kTotem, fb::kTotemWidth, info, length);
  AddChange();
}

void GeFamilyData::SetPermissions(const uint8_t* permissions, size_t length) {
  // Duties not covered by a short input get a zero byte, which means no permissions.
  CopyPadded(m_permissions.data(), m_permissions.size(), permissions, length);
  AddChange();
}

void GeFamilyData::SetRelations(FamilyFriendSort& sort,
                                std::array<uint8_t, fb::kMaxRelations * fb::kRelationSize>& store, uint32_t count,
                                const uint8_t* entries, size_t length) {
  // Shared by the friend and enemy lists, which differ only in the sort and store passed in. Each
  // call replaces the whole list, and a count of zero or null entries empties it.
  const uint32_t n = ClampCount(count, fb::kMaxRelations, entries, length, fb::kRelationSize);
  std::fill(store.begin(), store.end(), 0);
  if (n) std::memcpy(store.data(), entries, n * fb::kRelationSize);
  sort.Clear();
  for (uint32_t i = 0; i < n; ++i) {
    auto* r = new FAMILY_RELATION_STRUCT;
    // Decodes from the stored copy, not from the caller's buffer, after the old views have been
    // cleared.
    FillRelation(*r, store.data() + i * fb::kRelationSize);
    sort.InsertNew(r);
  }
  AddChange();
}

void GeFamilyData::SetFriendFamilies(uint32_t count, const uint8_t* entries, size_t length) {
  SetRelations(m_friendSort, m_friendFamilies, count, entries, length);
}

void GeFamilyData::SetEnemyFamilies(uint32_t count, const uint8_t* entries, size_t length) {
  SetRelations(m_enemySort, m_enemyFamilies, count, entries, length);
}

void GeFamilyData::SetBlockText(size_t at, size_t width, const char* text) {
  // Null text empties the field; longer text is cut to fit.
  PutFieldText(m_block.data(), at, width, text ? std::string_view(text) : std::string_view());
}

void GeFamilyData::SetPublicNotice(const char* text) { SetBlockText(fb::kPublicNotice, fb::kPublicNoticeWidth, text); }
void GeFamilyData::SetPrivateNotice(const char* text) {
  SetBlockText(fb::kPrivateNotice, fb::kPrivateNoticeWidth, text);
}
void GeFamilyData::SetVoiceGroupId(const char* text) {
  SetBlockText(fb::kVoiceGroupId, fb::kVoiceGroupIdWidth, text);
}

bool GeFamilyData::Rename(const char* name) {
  // Null is refused before anything is written. An empty string is accepted and clears the name,
  // and a successful rename also stamps the current time for GetRenameTime.
  if (!name) return false;
  SetBlockText(fb::kName, fb::kNameWidth, name);
  PutLeU32(m_block.data(), fb::kRenameTime, GetSecondsCounter());
  AddChange();
  return true;
}

// Calls the Lua function FireEvent with the event name. Callers do this last, after block and
// views agree, so that script handlers reading duties see the new ones.
void GeFamilyData::FireDutyChange() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyDutyChange"); }

void GeFamilyData::SetTournament(int32_t kofLevel, int32_t fortLevel, int32_t fortScore) {
  m_kofTournamentLevel = kofLevel;
  m_fortTournamentLevel = fortLevel;
  m_fortTournamentScore = fortScore;
  AddChange();
}
