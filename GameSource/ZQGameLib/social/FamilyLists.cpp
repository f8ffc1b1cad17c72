// The family's lists as the interface reads them: the join applications in their three orders,
// the application list, the families in creation, the own creation state; the opening of the
// invitations and notices behind the family bubbles, and the sociality panel.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"

namespace family_lists {
// FAMILY_JOIN_ACTOR_INFO: actor_uin, actor_rid, actor_name, gender, level, career, online.
namespace join_at {
// Gender takes a single byte at 44, so the integers after it sit unaligned: level at 45 to 48,
// career at 49 to 52, online from 53. They have to be read bytewise through the little-endian
// helpers, not through a cast pointer.
constexpr size_t kRid = 4, kName = 12, kNameBytes = 32, kGender = 44, kLevel = 45, kCareer = 49, kOnline = 53;
}
// CREATE_FAMILY_INFO: family_rid, family_name, shaikh_rid, shaikh_name, public_notice,
// member_count, member_list (FAMILY_MEMBER_MINI_INFO: actor_rid, actor_name, duty, level, enter_time).
namespace create_at {
constexpr size_t kFamily = 0, kName = 8, kShaikh = 24, kShaikhName = 32, kNotice = 64, kMemberCount = 132, kMembers = 136;
constexpr size_t kNameBytes = 16, kShaikhNameBytes = 32, kNoticeBytes = 68;
// Offsets within one member row. Rows stand 52 bytes apart, so the third starts at 136 + 2 * 52 =
// 240; the last four bytes of a row, from 48, are not read here.
constexpr size_t kMemberSize = 52, kMemberName = 8, kMemberNameBytes = 32, kMemberDuty = 40, kMemberLevel = 44;
constexpr size_t kRowMembers = 15;  // CREATE_FAMILY_MEMBER_NUM
}  // namespace create_at

// A text that fills its field has no terminating zero, so the length is bounded by the field width
// and the copy cannot run into the next field.
std::string RowText(const uint8_t* bytes, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(bytes + at);
  return std::string(text, strnlen(text, width));
}

uint64_t JoinRid(const FAMILY_JOIN_ACTOR_INFO* row) { return GetLeU64(row->bytes, join_at::kRid); }

FAMILY_JOIN_ACTOR_INFO_STRUCT JoinCopy(const FAMILY_JOIN_ACTOR_INFO& row) {
  FAMILY_JOIN_ACTOR_INFO_STRUCT info;
  info.ullActor_rid = GetLeU64(row.bytes, join_at::kRid);
  info.szActor_name = RowText(row.bytes, join_at::kName, join_at::kNameBytes);
  info.iLevel = GetLeI32(row.bytes, join_at::kLevel);
  info.iCareer = GetLeI32(row.bytes, join_at::kCareer);
  info.iGender = int8_t(row.bytes[join_at::kGender]);
  info.iOnline = GetLeI32(row.bytes, join_at::kOnline);
  return info;
}

// Works for the views, which hold plain pointers, and for the owning list alike, because &*r
// yields a row pointer from either. The remaining rows keep their order, which the sorted views
// depend on.
template <typename Row>
void EraseFirst(std::vector<Row>& list, uint64_t rid) {
  const auto at = std::find_if(list.begin(), list.end(), [rid](const auto& r) { return JoinRid(&*r) == rid; });
  if (at != list.end()) list.erase(at);
}

FamilyPanelView* FamilyPanel() { return GetGameInterface().GetFamilyPanelView(); }
}  // namespace family_lists
using namespace family_lists;

// ---- the join applications

bool FamilyJoinSort::NameGreater(const char* a, const char* b) {
  // Compares at most 31 bytes without regard to ASCII case, and a name that is a prefix of the
  // other is the smaller one. "Bob" against "bo" ties on two letters and then wins by length, 3 >
  // 2. Equal names give false both ways, as a sorting predicate must.
  const size_t la = strnlen(a, 31), lb = strnlen(b, 31);
  for (size_t i = 0; i < la && i < lb; ++i) {
    // The cast to unsigned char comes first because tolower is undefined for negative values,
    // which the bytes of multibyte names may be where char is signed.
    const auto x = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
    const auto y = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (x != y) return x > y;
  }
  return la > lb;
}

const FAMILY_JOIN_ACTOR_INFO* FamilyJoinSort::Find(uint64_t roleId) const {
  for (const auto& row : all)
    if (JoinRid(row.get()) == roleId) return row.get();
  return nullptr;
}

// A null row counts as already removed, and the result is true whether or not a matching row was
// found.
bool FamilyJoinSort::Remove(const FAMILY_JOIN_ACTOR_INFO* row) {
  if (!row) return true;
  // The id is copied out first, since the row passed in may be the very one that the last erase
  // destroys.
  const uint64_t rid = JoinRid(row);
  // The views go before the owning list: the search reads the id through the stored pointers, and
  // after the owner's erase they would dangle.
  for (auto& view : views) EraseFirst(view, rid);
  EraseFirst(all, rid);
  return true;
}

const FAMILY_JOIN_ACTOR_INFO* FamilyJoinSort::GetAt(int32_t position, int32_t view, bool ascending) const {
  if (position < 0 || view < 0 || view > 2) return nullptr;
  const auto& list = views[view];
  if (size_t(position) >= list.size()) return nullptr;
  // The views are stored in ascending order and descending is read from the back: in a list of
  // five, position 0 gives element 4.
  return ascending ? list[size_t(position)] : list[list.size() - 1 - size_t(position)];
}

FAMILY_JOIN_ACTOR_INFO_STRUCT FamilySystem::GetJoinMember(int32_t position, int32_t view, bool ascending) const {
  const FAMILY_JOIN_ACTOR_INFO* row = JoinSort.GetAt(position, view, ascending);
  // The view supplies just the id; the record copied out comes from the owning list. If either
  // step finds nothing, the caller gets a default record instead of a null.
  const FAMILY_JOIN_ACTOR_INFO* found = row ? JoinSort.Find(JoinRid(row)) : nullptr;
  return found ? JoinCopy(*found) : FAMILY_JOIN_ACTOR_INFO_STRUCT();
}

FAMILY_JOIN_ACTOR_INFO_STRUCT FamilySystem::GetApplicationListMember(int32_t index) const {
  if (index < 0 || size_t(index) >= vecApplications.size()) return FAMILY_JOIN_ACTOR_INFO_STRUCT();
  return JoinCopy(vecApplications[size_t(index)]);
}

// ---- families in creation

FAMILY_CREATE_RESPONSE_INFO FamilySystem::GetRespondMember(int32_t index) const {
  FAMILY_CREATE_RESPONSE_INFO info;
  if (index < 0 || size_t(index) >= vecCreateRespondents.size()) return info;
  const uint8_t* b = vecCreateRespondents[size_t(index)].bytes;
  info.ullFamily_rid = GetLeU64(b, create_at::kFamily);
  info.szFamily_name = RowText(b, create_at::kName, create_at::kNameBytes);
  info.ullShaikh_rid = GetLeU64(b, create_at::kShaikh);
  info.szShaikh_name = RowText(b, create_at::kShaikhName, create_at::kShaikhNameBytes);
  info.szNotic = RowText(b, create_at::kNotice, create_at::kNoticeBytes);
  // The count comes from the message, so it is clamped before it drives the loop: a negative one
  // becomes 0, and one too large becomes the capacity of the result's member array.
  info.iMember_count = std::clamp(GetLeI32(b, create_at::kMemberCount), 0, FAMILY_CREATE_RESPONSE_INFO::RESPONSE_MEMBER_NUM);
  // A second bound, for the source: the wire row has room for 15 members, so the loop stays inside
  // both arrays.
  const size_t members = std::min(size_t(info.iMember_count), create_at::kRowMembers);
  for (size_t i = 0; i < members; ++i) {
    const uint8_t* m = b + create_at::kMembers + i * create_at::kMemberSize;
    FAMILY_CREATE_RESPONSE_MEMBER_INFO& out = info.astMember_list[i];
    out.ullActor_rid = GetLeU64(m, 0);
    out.szActor_name = RowText(m, create_at::kMemberName, create_at::kMemberNameBytes);
    out.iDuty = GetLeI32(m, create_at::kMemberDuty);
    out.iLevel = GetLeI32(m, create_at::kMemberLevel);
  }
  return info;
}

// The pointer leads into the vector itself, so it holds only until respondents are added or
// removed.
CREATE_FAMILY_INFO* FamilySystem::FindRespondent(uint64_t familyId) {
  for (CREATE_FAMILY_INFO& row : vecCreateRespondents)
    if (GetLeU64(row.bytes, create_at::kFamily) == familyId) return &row;
  return nullptr;
}

// Not a plain getter: once the main player's base info carries a family id, the stored creation
// state is reset before it is copied. Without base info the state stays as it was.
FAMILY_SELF_CREATE_INFO FamilySystem::GetSelfCreateInfoCopy() {
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  if (self && self->GetFamilyId() != 0) SelfCreateInfo = FAMILY_SELF_CREATE_INFO();
  return SelfCreateInfo;
}

// ---- the bubbles' invitations and notices

bool FamilySystem::UseBubbleByFamily(int32_t key, int32_t kind) {
  if (kind == 0) {
    if (vecInvites.empty()) return false;
    // Key -1 takes the oldest entry in list order; another key must match a bubble id, or nothing
    // is opened.
    const auto at = key == -1 ? vecInvites.begin()
                              : std::find_if(vecInvites.begin(), vecInvites.end(),
                                             [key](const FamilyInvite& i) { return i.iBubbleId == key; });
    if (at == vecInvites.end()) return false;
    // A full copy, because the erase below invalidates the iterator while the question and the
    // bubble id are still needed.
    const FamilyInvite invite = *at;
    CurInvite.iType = invite.iType;
    CurInvite.strFamilyName = invite.strFamilyName;
    CurInvite.strInvitorName = invite.strInvitorName;
    CurInvite.ullFamilyId = invite.ullFamilyId;
    CurInvite.ullInvitorId = invite.ullInvitorId;
    // Out of the list before the panel's script runs: an answer given there opens the next one.
    vecInvites.erase(at);
    if (FamilyPanelView* panel = FamilyPanel()) panel->ShowInviteFamilyPanel(invite.strQuestion.c_str());
    GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, "Family", invite.iBubbleId, 0);
    // Evaluated after the panel call, so the button goes on flashing only if invitations are still
    // waiting at this point.
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OpenFamilyBtnFlash", !vecInvites.empty());
    return true;
  }
  if (kind != 1 && kind != 2) return false;
  if (vecGatherBubbles.empty()) return false;
  const auto at = key == -1 ? vecGatherBubbles.begin()
                            : std::find_if(vecGatherBubbles.begin(), vecGatherBubbles.end(),
                                           [key](const GatherBubble& b) { return b.iBubbleId == key; });
  if (at == vecGatherBubbles.end()) return false;
  // Unlike an invitation, the notice stays in the list while it is shown. Its index is remembered
  // so that DelGatherMsg can remove it later.
  itCurGather = size_t(at - vecGatherBubbles.begin());
  const std::string text(at->szText, strnlen(at->szText, sizeof at->szText));
  if (FamilyPanelView* panel = FamilyPanel()) panel->ShowFamilyGatherPanel(text.c_str());
  return true;
}

void FamilySystem::DelGatherMsg() {
  // An index equal to the list size means that no notice is chosen; nothing is deleted then.
  if (itCurGather < vecGatherBubbles.size()) {
    const GatherBubble bubble = vecGatherBubbles[itCurGather];
    GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, bubble.iKind == 1 ? "Family_Gather" : "Family_Leader_Income",
                                    bubble.iBubbleId, bubble.iKind);
    vecGatherBubbles.erase(vecGatherBubbles.begin() + std::ptrdiff_t(itCurGather));
  }
  // Back to the past-the-end value, so that calling again straight away does not remove a
  // neighbouring notice.
  itCurGather = vecGatherBubbles.size();
}

void FamilySystem::ShowSocialityPanel() {
  // Waiting invitations take precedence over both panels, and the first of them is opened. The
  // family panel or the introduction follows only when the list is empty.
  if (!vecInvites.empty()) UseBubbleByFamily(-1, 0);
  else if (HasFamily()) GeLuaCall("AxSocialitySwitchPanel").Invoke(nullptr, nullptr);
  else GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "FamilyIntroPanel", 0);
}
