// Family search and joining: the search pages of the two tabs, the join answers, the join
// cooldown after leaving a family, the join applications and the application list.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "zqproto.h"

namespace {
// The page count in OnSearchRsp uses 14 and 13 as literals, so a change to the page size has to be
// made there too.
constexpr size_t kRowsPerPage = 14;
constexpr size_t kMaxJoinRows = 20, kMaxApplications = 10;

// 9522 {ret, page_no, total_count, family_count, family_list}, 9555 {ret, leave_family_ts}, 9572 {ret,
// count, join_list}, 9582 {ret, actor_num, actor_list, cur_idx}.
namespace search_at {
constexpr size_t kRet = 0, kJoinName = 4;                                          // 9569, 9570
constexpr size_t kPage = 4, kTotal = 8, kFamilyCount = 12, kFamilies = 16;         // 9522
constexpr size_t kLeaveTs = 4;                                                     // 9555
constexpr size_t kJoinCount = 4, kJoinRows = 8;                                    // 9572
// The index lies behind room for all ten rows, at 8 + 10 * 57 = 578, and does not move when
// actor_num is smaller.
constexpr size_t kActorNum = 4, kActors = 8, kCurIdx = kActors + 10 * 57;          // 9582
}  // namespace search_at

// These checks tie the offsets used for reading to the message structs, so a change in a struct's
// layout stops the build instead of shifting fields silently.
static_assert(offsetof(FAMILY_JOIN_RSP, family_name) == search_at::kJoinName &&
              offsetof(FAMILY_JOIN_RESULT, family_name) == search_at::kJoinName);
static_assert(offsetof(FAMILY_ACTOR_LEAVE_TS_RSP, leave_family_ts) == search_at::kLeaveTs);
static_assert(offsetof(FAMILY_JOIN_LIST_RSP, count) == search_at::kJoinCount &&
              offsetof(FAMILY_JOIN_LIST_RSP, join_list) == search_at::kJoinRows &&
              sizeof(FAMILY_JOIN_LIST_RSP::join_list) == kMaxJoinRows * FAMILY_JOIN_ACTOR_INFO::kSize);
static_assert(offsetof(FAMILY_APPLICATION_LIST_INFO_RSP, actor_num) == search_at::kActorNum &&
              offsetof(FAMILY_APPLICATION_LIST_INFO_RSP, actor_list) == search_at::kActors &&
              offsetof(FAMILY_APPLICATION_LIST_INFO_RSP, cur_idx) == search_at::kCurIdx &&
              sizeof(FAMILY_APPLICATION_LIST_INFO_RSP::actor_list) == kMaxApplications * FAMILY_JOIN_ACTOR_INFO::kSize);
constexpr size_t kSearchNameBytes = 16;

// SUMMARY_INFO fields: family_rid, family_name, family_level, family_exp, create_time, shaikh_name,
// total_count, online_count, member_aver_level, member_min_level, fort_count, public_notice.
namespace search_row {
// The text widths follow from neighbouring offsets: the name has 24 - 8 = 16 bytes and the shaikh
// name 68 - 36 = 32. GetCurListFamilyInfo repeats these widths as literals.
constexpr size_t kId = 0, kName = 8, kLevel = 24, kExp = 28, kCreate = 32, kShaikh = 36, kTotal = 68, kOnline = 72,
                 kAverLevel = 76, kMinLevel = 80, kForts = 84, kNotice = 88;
}
// FAMILY_JOIN_ACTOR_INFO fields.
constexpr size_t kJoinName = 12, kJoinNameBytes = 32, kJoinLevel = 45, kJoinCareer = 49;

std::string SearchRowText(const uint8_t* bytes, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(bytes + at);
  // A text that fills its field needs no terminator: strnlen stops at the width and never reads
  // into the next field.
  return std::string(text, strnlen(text, width));
}

void SearchErrorByCode(int32_t code, const char* const* args = nullptr, int32_t count = 0) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(FamilySystem::kTextCategory, code, args, count);
}
void SearchErrorByKey(const char* key, const char* const* args, int32_t count) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(FamilySystem::kTextCategory, key, args, count);
}

// The application's name folded to lower case (ASCII letters), at most 31 bytes.
std::string FoldedName(const FAMILY_JOIN_ACTOR_INFO* r) {
  std::string name = SearchRowText(r->bytes, kJoinName, kJoinNameBytes - 1);
  // The cast matters for bytes above 0x7F: where char is signed they would be negative, which
  // tolower does not accept.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}
// The ranges are compared with y first, which makes the order descending: "Bob" comes before
// "adam", because "bob" is greater than "adam".
bool NameBefore(const FAMILY_JOIN_ACTOR_INFO* a, const FAMILY_JOIN_ACTOR_INFO* b) {
  const std::string x = FoldedName(a), y = FoldedName(b);
  return std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), [](char l, char r) {
    // Compared as unsigned, so bytes above 0x7F rank above ASCII ones whatever the signedness of
    // char.
    return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
  });
}
// Higher levels come first; CareerBefore likewise puts the larger career number first.
bool LevelBefore(const FAMILY_JOIN_ACTOR_INFO* a, const FAMILY_JOIN_ACTOR_INFO* b) {
  return GetLeI32(a->bytes, kJoinLevel) > GetLeI32(b->bytes, kJoinLevel);
}
bool CareerBefore(const FAMILY_JOIN_ACTOR_INFO* a, const FAMILY_JOIN_ACTOR_INFO* b) {
  return GetLeI32(a->bytes, kJoinCareer) > GetLeI32(b->bytes, kJoinCareer);
}
}  // namespace

// Files one application in three sorted views (0 by name, 1 by level, 2 by career) and keeps it in
// all, which owns it. The views hold plain pointers, so they must be cleared along with all.
void FamilyJoinSort::Insert(std::unique_ptr<FAMILY_JOIN_ACTOR_INFO> row) {
  using Before = bool (*)(const FAMILY_JOIN_ACTOR_INFO*, const FAMILY_JOIN_ACTOR_INFO*);
  static constexpr Before kOrders[3] = {&NameBefore, &LevelBefore, &CareerBefore};
  for (int i = 0; i < 3; ++i) {
    auto& view = views[i];
    // upper_bound places a row after those that compare equal, so ties keep their order of
    // arrival: of two level 40 applicants, the one inserted first stays ahead.
    view.insert(std::upper_bound(view.begin(), view.end(), row.get(), kOrders[i]), row.get());
  }
  // Comes last because the loop still needs row.get(). Moving the unique_ptr does not move the row
  // itself, so the pointers in the views stay valid.
  all.push_back(std::move(row));
}

FAMILY_SEARCH_STRUCT FamilySystem::GetCurListFamilyInfo(int32_t index) const {
  FAMILY_SEARCH_STRUCT info;
  const std::vector<FamilySummaryRow>* list = JoinSearch.pCurList;
  // Without a current list, or with an index outside it, the caller gets a default record, not an
  // error.
  if (!list || index < 0 || size_t(index) >= list->size()) return info;
  const uint8_t* b = (*list)[size_t(index)].bytes;
  info.ullFamily_rid = GetLeU64(b, search_row::kId);
  info.szFamily_name = SearchRowText(b, search_row::kName, 16);
  info.iFamily_level = GetLeI32(b, search_row::kLevel);
  info.iFamily_exp = GetLeI32(b, search_row::kExp);
  info.iCreate_time = GetLeI32(b, search_row::kCreate);
  info.szShaikh_name = SearchRowText(b, search_row::kShaikh, 32);
  info.iTotal_count = GetLeI32(b, search_row::kTotal);
  info.iOnline_count = GetLeI32(b, search_row::kOnline);
  info.iMember_aver_level = GetLeI32(b, search_row::kAverLevel);
  info.iMember_min_level = GetLeI32(b, search_row::kMinLevel);
  info.iFort_count = GetLeI32(b, search_row::kForts);
  info.szPublic_notice = SearchRowText(b, search_row::kNotice, 68);
  return info;
}

int32_t FamilySystem::GetCurListCount() const {
  return JoinSearch.pCurList ? int32_t(JoinSearch.pCurList->size()) : 0;
}

// Gives the seconds left before the player may join a family again, with the cooldown looked up by
// the player's level. A missing base record, table or row gives 0, the same as a cooldown that has
// run out.
int32_t FamilySystem::GetNextJoinFamilyTime() const {
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  if (!self) return 0;
  const GeDataStorage* store = GetDataStorage();
  const AxFamilyInoutTable* cooldowns = store ? store->GetFamilyInoutTable() : nullptr;
  const tagFAMILY_INOUT_CD* cooldown = cooldowns ? cooldowns->FindRow(int32_t(self->GetLevel())) : nullptr;
  if (!cooldown) return 0;
  // Relies on the leave time stored by OnActorLeaveTsRsp. A leave time equal to or later than the
  // present also gives 0.
  const int64_t elapsed = DateTime::Now().GetValue() - int64_t(JoinSearch.iLeaveTime);
  if (elapsed <= 0) return 0;
  // The table holds minutes and the clock seconds: a 60-minute cooldown with 1800 seconds elapsed
  // leaves 3600 - 1800 = 1800.
  const int64_t left = int64_t(cooldown->minutes) * 60 - elapsed;
  return left > 0 ? int32_t(std::min<int64_t>(left, INT32_MAX)) : 0;
}

void FamilySystem::OnSearchRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnSearchRsp", body);
  if (body.Size() == 0) return;
  // On an error code the previous page stays in the list and no event is fired.
  if (const int32_t ret = body.I32(search_at::kRet)) return SearchErrorByCode(ret);
  std::vector<FamilySummaryRow>& list = *JoinSearch.pCurList;
  // A negative count is raised to 0 before the cast; as uint64_t, -1 would become a huge number.
  const size_t count = body.Count(uint64_t(std::max(body.I32(search_at::kFamilyCount), 0)), kRowsPerPage, search_at::kFamilies,
                                  FamilySummaryRow::kSize);
  list.assign(count, FamilySummaryRow());
  for (size_t i = 0; i < count; ++i) body.Copy(search_at::kFamilies + i * FamilySummaryRow::kSize, list[i].bytes, FamilySummaryRow::kSize);
  // Rounds up to whole pages: 28 families give 41 / 14 = 2 and 29 give 42 / 14 = 3. The 64-bit sum
  // cannot overflow when 13 is added.
  const int64_t pages = (int64_t(body.I32(search_at::kTotal)) + 13) / 14;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UpdateJoinFamilyList", body.I32(search_at::kPage), int32_t(pages));
}

void FamilySystem::OnJoinRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnJoinRsp", body);
  // Read before the code is tested because both outcomes name the family. args points into this
  // string, so it must outlive the calls below.
  const std::string name = body.Text(search_at::kJoinName, kSearchNameBytes);
  const char* args[1] = {name.c_str()};
  if (const int32_t ret = body.I32(search_at::kRet)) return SearchErrorByCode(ret, args, 1);
  SearchErrorByKey("FAMILY_WAITING_JOIN_RSP", args, 1);
}

void FamilySystem::OnJoinResult(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnJoinResult", body);
  const std::string name = body.Text(search_at::kJoinName, kSearchNameBytes);
  const char* args[1] = {name.c_str()};
  // Success is 1 here, whereas the other answers treat 0 as success; a ret of 0 therefore reports
  // a failed join.
  if (body.I32(search_at::kRet) != 1) return SearchErrorByKey("FAMILY_JOIN_FAIL", args, 1);
  SearchErrorByKey("FAMILY_JOIN_OK", args, 1);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyJoinResultOK", name.c_str());
}

void FamilySystem::OnActorLeaveTsRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnActorLeaveTsRsp", body);
  if (body.Size() == 0) return;
  if (const int32_t ret = body.I32(search_at::kRet)) return SearchErrorByCode(ret);
  // Stored before the event, so a handler that asks for GetNextJoinFamilyTime gets the new value.
  JoinSearch.iLeaveTime = int32_t(body.U32(search_at::kLeaveTs));
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyJoinCDRsp");
}

// The list replaces the applications whatever its ret.
void FamilySystem::OnJoinListRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnJoinListRsp", body);
  // An empty body, or no base record for the player, leaves the earlier applications in place.
  if (body.Size() == 0 || !FindBaseInfoData(GetMainPlayerId())) return;
  // Insert only adds, so without this the new rows would be mixed with those of the last answer.
  JoinSort.Clear();
  const size_t count = body.Count(uint64_t(std::max(body.I32(search_at::kJoinCount), 0)), kMaxJoinRows, search_at::kJoinRows,
                                  FAMILY_JOIN_ACTOR_INFO::kSize);
  for (size_t i = 0; i < count; ++i) {
    auto row = std::make_unique<FAMILY_JOIN_ACTOR_INFO>();
    body.Copy(search_at::kJoinRows + i * FAMILY_JOIN_ACTOR_INFO::kSize, row->bytes, FAMILY_JOIN_ACTOR_INFO::kSize);
    JoinSort.Insert(std::move(row));
  }
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyJoinListChange");
}

void FamilySystem::OnApplicationListInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnApplicationListInfoRsp", body);
  if (body.Size() == 0) return;
  // Unlike the join list, an error code here keeps the applications already held.
  if (const int32_t ret = body.I32(search_at::kRet)) return SearchErrorByCode(ret);
  const size_t count = body.Count(uint64_t(std::max(body.I32(search_at::kActorNum), 0)), kMaxApplications, search_at::kActors,
                                  FAMILY_JOIN_ACTOR_INFO::kSize);
  vecApplications.assign(count, FAMILY_JOIN_ACTOR_INFO());
  for (size_t i = 0; i < count; ++i)
    body.Copy(search_at::kActors + i * FAMILY_JOIN_ACTOR_INFO::kSize, vecApplications[i].bytes, FAMILY_JOIN_ACTOR_INFO::kSize);
  // Fired after the rows are in place, so a handler finds the new list; the rows keep the
  // message's order.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UpdateFamilyJoinApplicationList", body.I32(search_at::kCurIdx));
}
