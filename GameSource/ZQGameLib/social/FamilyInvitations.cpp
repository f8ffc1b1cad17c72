// Family invitations and notice bubbles: the join and founding invitations waiting as "Family"
// bubbles (refused at once under the player's option), the gather bubbles, the answers of the
// invitations and of the founding flow, and the founding list's pages.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace family_invitations {
constexpr int32_t kDenyFamilyOption = 9;  // GOT_GAME_DENYFAMILY
constexpr size_t kBubbleTextBytes = 511;
constexpr size_t kInviteQuestionBytes = 511;
// Stored as iType of a waiting invitation. Both kinds share vecInvites and CurInvite, so each
// search has to compare the type as well as the ids.
constexpr int32_t kJoinInvite = 0, kCreateInvite = 1;
constexpr int32_t kGatherKind = 1;
constexpr size_t kCreateListPage = 10;

// FAMILY_INVITE_NOTIFY (9567) and FAMILY_CREATE_INVITE_NOTIFY (9514).
namespace invite_at {
constexpr size_t kInvitor = 0, kInvitorName = 8, kFamily = 40, kFamilyName = 48;
// The founding notice has the family first and the inviting player second, the reverse of the join
// notice above, and its family name has 16 bytes instead of 32.
constexpr size_t kCreateFamily = 0, kCreateFamilyName = 8, kCreateInvitor = 24, kCreateInvitorName = 32;
constexpr size_t kNameBytes = 32, kFamilyNameBytes = 32, kShortFamilyNameBytes = 16;
}  // namespace invite_at
// The answers: ret first; then a name, or is_agree and a family, or a family and its name.
namespace answer_at {
constexpr size_t kRet = 0, kName = 4, kNameBytes = 32;
// is_agree is a single byte, so the name starts at 4 + 1 + 8 = 13 here, but at 4 + 8 = 12 in the
// answers without it.
constexpr size_t kDealFamilyName = 13;                         // 9568 {ret, is_agree, family_rid, family_name}
constexpr size_t kFamilyName = 12, kFamilyNameBytes = 16;      // 9511, 9507 {ret, family_rid, family_name}
constexpr size_t kPage = 4, kTotal = 8, kFamilyCount = 12, kFamilies = 16;  // 9506
constexpr size_t kInfo = 4;                                    // 9510
}  // namespace answer_at

// The offsets above are written by hand; these checks stop the build if one of the listed fields
// moves or changes its size.
static_assert(offsetof(FAMILY_CREATE_INVITE_NOTIFY, family_name) == invite_at::kCreateFamilyName &&
              offsetof(FAMILY_CREATE_INVITE_NOTIFY, invitor_rid) == invite_at::kCreateInvitor &&
              offsetof(FAMILY_CREATE_INVITE_NOTIFY, invitor_name) == invite_at::kCreateInvitorName &&
              sizeof(FAMILY_CREATE_INVITE_NOTIFY::family_name) == invite_at::kShortFamilyNameBytes);
static_assert(offsetof(FAMILY_INVITE_RSP, target_name) == answer_at::kName && offsetof(FAMILY_INVITE_RESULT, target_name) == answer_at::kName &&
              offsetof(FAMILY_CREATE_INVITE_RSP, actor_name) == answer_at::kName &&
              offsetof(FAMILY_CREATE_INVITE_RESULT_RSP, actor_name) == answer_at::kName &&
              sizeof(FAMILY_INVITE_RSP::target_name) == answer_at::kNameBytes);
static_assert(offsetof(FAMILY_DEAL_INVITE_RSP, family_name) == answer_at::kDealFamilyName &&
              offsetof(FAMILY_PRECREATE_RSP, family_name) == answer_at::kFamilyName &&
              offsetof(FAMILY_CREATE_RSP, family_name) == answer_at::kFamilyName &&
              sizeof(FAMILY_CREATE_RSP::family_name) == answer_at::kFamilyNameBytes);
static_assert(offsetof(FAMILY_CREATE_LIST_RSP, page_no) == answer_at::kPage && offsetof(FAMILY_CREATE_LIST_RSP, total_count) == answer_at::kTotal &&
              offsetof(FAMILY_CREATE_LIST_RSP, family_count) == answer_at::kFamilyCount &&
              offsetof(FAMILY_CREATE_LIST_RSP, family_list) == answer_at::kFamilies &&
              sizeof(FAMILY_CREATE_LIST_RSP::family_list) == kCreateListPage * CREATE_FAMILY_INFO::kSize);
static_assert(offsetof(FAMILY_CREATE_INFO_RSP, family_info) == answer_at::kInfo &&
              sizeof(FAMILY_CREATE_INFO_RSP::family_info) == CREATE_FAMILY_INFO::kSize);

bool DeniesFamily() {
  GeOptionSet* options = GeOptionSet::Peek();
  GeOptionItem* option = options ? options->GetOption(kDenyFamilyOption) : nullptr;
  // Without an option set or without this option nothing is denied, and the invitation is shown.
  return option && option->GetBool();
}

void TextByKey(const char* key, const std::string* arg = nullptr) {
  const char* args[1] = {arg ? arg->c_str() : nullptr};
  // Without an argument the hook gets a null array and a count of 0, not an array holding a null
  // pointer.
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(FamilySystem::kTextCategory, key, arg ? args : nullptr, arg ? 1 : 0);
}
void TextByCode(int32_t code, const std::string* arg = nullptr) {
  const char* args[1] = {arg ? arg->c_str() : nullptr};
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(FamilySystem::kTextCategory, code, arg ? args : nullptr, arg ? 1 : 0);
}
std::string FormatByKey(const char* key, const char* const* args, int32_t count) {
  const auto format = GetSocialWorldHooks().formatTextByKey;
  // Empty when no hook is set; the callers take that as the sign to build their own text with
  // FillTwo.
  return format ? format(FamilySystem::kTextCategory, key, args, count) : std::string();
}

void AddBubble(const char* name, int32_t key, int32_t kind, const char* title) {
  GeLuaCall("AxAddBubble").Invoke(nullptr, nullptr, name, key, kind, title, -1);
}

// The built-in text with its %s filled in order, cut to max bytes on a character.
std::string FillTwo(const char* format, const std::string& a, const std::string& b, size_t max) {
  std::string out;
  const std::string* args[2] = {&a, &b};
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    // Only the format is scanned, never the inserted names, so a "%s" within a name stays as it
    // is. After two arguments a further "%s" is copied literally. The names are not escaped here.
    if (p[0] == '%' && p[1] == 's' && next < 2) out += *args[next++], ++p;
    else out += *p;
  }
  return std::string(GbkCut(out, max));
}

template <typename Matches>
bool Waiting(const std::vector<FamilyInvite>& invites, Matches matches) {
  return std::any_of(invites.begin(), invites.end(), matches);
}
}  // namespace family_invitations
using namespace family_invitations;

// ---- invitations

void FamilySystem::OnInviteNotify(const std::string& text, const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnInviteNotify", body);
  const uint64_t invitor = body.U64(invite_at::kInvitor), family = body.U64(invite_at::kFamily);
  // Under the option the refusal is sent at once, and neither an invitation nor a bubble is left
  // behind.
  if (DeniesFamily()) {
    SendDealInviteRsp(false, invitor, family);
    return;
  }
  const auto same = [&](const FamilyInvite& i) {
    return i.iType == kJoinInvite && i.ullFamilyId == family && i.ullInvitorId == invitor;
  };
  // CurInvite is checked besides the waiting list, so a repeated notice for the invitation held
  // there does not bring a second bubble. Returning here also means that a repeat uses up no
  // bubble id.
  if (same(CurInvite) || Waiting(vecInvites, same)) return;
  FamilyInvite invite;
  invite.iBubbleId = TakeBubbleId();
  invite.iType = kJoinInvite;
  invite.strFamilyName = body.Text(invite_at::kFamilyName, invite_at::kFamilyNameBytes);
  invite.strInvitorName = body.Text(invite_at::kInvitorName, invite_at::kNameBytes);
  // The question arrives ready made for a join; a founding invitation builds its own below.
  invite.strQuestion = text;
  invite.ullFamilyId = family;
  invite.ullInvitorId = invitor;
  vecInvites.push_back(invite);
  // The invitation is stored before the bubble appears, so the id handed to the scripts already
  // belongs to an entry in the list.
  AddBubble("Family", invite.iBubbleId, 0, "血盟");
}

void FamilySystem::OnCreateInviteNotify(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateInviteNotify", body);
  const uint64_t family = body.U64(invite_at::kCreateFamily), invitor = body.U64(invite_at::kCreateInvitor);
  if (DeniesFamily()) {
    // A founding invitation is refused by its family alone, whereas the join refusal names the
    // inviting player as well.
    SendCreateInviteRsp(false, family);
    return;
  }
  const auto same = [&](const FamilyInvite& i) {
    return i.iType != kJoinInvite && i.ullFamilyId == family && i.ullInvitorId == invitor;
  };
  if (same(CurInvite) || Waiting(vecInvites, same)) return;
  FamilyInvite invite;
  invite.strFamilyName = body.Text(invite_at::kCreateFamilyName, invite_at::kShortFamilyNameBytes);
  invite.strInvitorName = body.Text(invite_at::kCreateInvitorName, invite_at::kNameBytes);
  // The pointers lead into the strings of this local invitation, so those must stay unchanged
  // until the question has been formatted.
  const char* args[2] = {invite.strInvitorName.c_str(), invite.strFamilyName.c_str()};
  std::string question = FormatByKey("FAMILY_INVITE_RESPONSE_MSG", args, 2);
  if (question.empty())
    question = FillTwo("%s邀请你响应他的血盟【%s】, 是否同意？", invite.strInvitorName, invite.strFamilyName, kInviteQuestionBytes);
  // The cut covers the game text too; the built-in one has already been limited by FillTwo.
  invite.strQuestion = std::string(GbkCut(question, kInviteQuestionBytes));
  invite.iBubbleId = TakeBubbleId();
  invite.iType = kCreateInvite;
  invite.ullFamilyId = family;
  invite.ullInvitorId = invitor;
  vecInvites.push_back(invite);
  AddBubble("Family", invite.iBubbleId, 0, "血盟");
}

// ---- gather bubbles

void FamilySystem::AddFamilyBubble(const char* text, const char* title) {
  if (!text) return;
  const auto convert = GetSocialWorldHooks().convertLinkTags;
  // Link tags are converted before the cut, because the limit applies to the text that is stored,
  // and the conversion can change its length.
  const std::string converted = convert ? convert(text) : std::string(text);
  GatherBubble bubble;
  bubble.iBubbleId = TakeBubbleId();
  bubble.iKind = kGatherKind;
  const std::string_view kept = GbkCut(converted, kBubbleTextBytes);
  std::memcpy(bubble.szText, kept.data(), kept.size());
  // Appending may move the list: the current notice is kept by its index.
  const bool atEnd = itCurGather >= vecGatherBubbles.size();
  vecGatherBubbles.push_back(bubble);
  // An index at the end means that no notice is current, and it has to stay so. With two bubbles
  // and index 2, the new bubble would otherwise become current by itself; the index moves to 3. An
  // index of 1 stays 1.
  if (atEnd) itCurGather = vecGatherBubbles.size();
  AddBubble("Family_Gather", bubble.iBubbleId, kGatherKind, title ? title : "");
}

void FamilySystem::OnBcGatherMonster(const std::string& text, const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcGatherMonster", body);
  AddFamilyBubble(text.c_str(), "血盟集结令");
}

// ---- answers

void FamilySystem::OnInviteRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnInviteRsp", body);
  const std::string target = body.Text(answer_at::kName, answer_at::kNameBytes);
  // A nonzero ret is an error code with a text of its own. Zero only says that the invitation went
  // out; the other player's decision is handled in OnInviteResult.
  if (const int32_t ret = body.I32(answer_at::kRet)) TextByCode(ret, &target);
  else TextByKey("FAMILY_INVITE_SEND_OK", &target);
}

void FamilySystem::OnInviteResult(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnInviteResult", body);
  const std::string target = body.Text(answer_at::kName, answer_at::kNameBytes);
  // Here ret is the other player's decision and not an error code: nonzero means accepted.
  // OnCreateInviteResultRsp reads it the same way.
  TextByKey(body.I32(answer_at::kRet) ? "FAMILY_INVITE_OK" : "FAMILY_INVITE_FAIL", &target);
}

void FamilySystem::OnDealInviteRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnDealInviteRsp", body);
  if (const int32_t ret = body.I32(answer_at::kRet)) return TextByCode(ret);
  const std::string family = body.Text(answer_at::kDealFamilyName, answer_at::kFamilyNameBytes);
  TextByKey("FAMILY_ENTER_OK", &family);
}

void FamilySystem::OnCreateInviteRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateInviteRsp", body);
  const std::string actor = body.Text(answer_at::kName, answer_at::kNameBytes);
  // Success shows nothing at this point.
  if (const int32_t ret = body.I32(answer_at::kRet)) TextByCode(ret, &actor);
}

void FamilySystem::OnCreateInviteResultRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateInviteResultRsp", body);
  const std::string actor = body.Text(answer_at::kName, answer_at::kNameBytes);
  TextByKey(body.I32(answer_at::kRet) ? "FAMILY_INVITE_RESPONSE_ACCEPT" : "FAMILY_INVITE_RESPONSE_REFUSE", &actor);
}

void FamilySystem::OnPrecreateRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnPrecreateRsp", body);
  FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView();
  if (const int32_t ret = body.I32(answer_at::kRet)) {
    TextByCode(ret);
    // The panel may be absent, so it is checked on both paths. It hears of exactly one outcome,
    // failure here or success at the end.
    if (panel) panel->OnCreateFamilyFail();
    return;
  }
  const std::string family = body.Text(answer_at::kFamilyName, answer_at::kFamilyNameBytes);
  TextByKey("FAMILY_PRECREATE_SUCCESS", &family);
  // A new founding changes the player's own entry and the list, so both are asked for again. Page
  // 0 is the first one, as pages are counted from 0 in the protocol.
  if (GetNetSystem()) {
    RequestSelfCreateInfo();
    RequestCreateList(0);
  }
  if (panel) panel->OnCreateFamilyOK();
}

void FamilySystem::OnCreateRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateRsp", body);
  if (const int32_t ret = body.I32(answer_at::kRet)) return TextByCode(ret);
  const std::string family = body.Text(answer_at::kFamilyName, answer_at::kFamilyNameBytes);
  const char* args[1] = {family.c_str()};
  std::string text = FormatByKey("FAMILY_CREATE_SUCCESS", args, 1);
  // The format has one place to fill, so the empty second argument is never used.
  if (text.empty()) text = FillTwo("【%s】血盟创建成功！", family, std::string(), kBubbleTextBytes);
  AddFamilyBubble(text.c_str(), "血盟创建成功");
  // The same key serves twice: formatted for the lasting bubble above and shown as a message here.
  TextByKey("FAMILY_CREATE_SUCCESS", &family);
}

void FamilySystem::OnCreateListRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateListRsp", body);
  if (const int32_t ret = body.I32(answer_at::kRet)) return TextByCode(ret);
  const int32_t count = body.I32(answer_at::kFamilyCount);
  // A count outside 0 to 10 leaves the rows of the earlier page in place; the form is still shown
  // with the page numbers of this answer.
  if (count >= 0 && size_t(count) <= kCreateListPage) {
    // The rows the body holds.
    const size_t rows = body.Count(uint64_t(count), kCreateListPage, answer_at::kFamilies, CREATE_FAMILY_INFO::kSize);
    vecCreateRespondents.assign(rows, CREATE_FAMILY_INFO());
    for (size_t i = 0; i < rows; ++i)
      body.Copy(answer_at::kFamilies + i * CREATE_FAMILY_INFO::kSize, vecCreateRespondents[i].bytes, CREATE_FAMILY_INFO::kSize);
  }
  const int64_t total = body.I32(answer_at::kTotal);
  // Rounds up to whole pages of ten: 20 foundings give 2, 21 give 3, and an empty list still
  // counts as one page. The sum is made in 64 bits, because adding 9 to a total near the 32-bit
  // maximum would overflow.
  const int64_t pages = total <= 0 ? 1 : (total + int64_t(kCreateListPage) - 1) / int64_t(kCreateListPage);
  // The form counts pages from 1, the message from 0.
  GeLuaCall("ShowFamilyRespondForm").Invoke(nullptr, nullptr, true, int64_t(body.I32(answer_at::kPage)) + 1, pages);
}

void FamilySystem::OnCreateInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCreateInfoRsp", body);
  CREATE_FAMILY_INFO info;
  body.Copy(answer_at::kInfo, info.bytes, CREATE_FAMILY_INFO::kSize);
  // The first eight bytes of the record are the id by which the list is searched.
  CREATE_FAMILY_INFO* found = FindRespondent(GetLeU64(info.bytes, 0));
  if (!found) {
    // A family not in the list yet is appended, and the form is not called for it.
    vecCreateRespondents.push_back(info);
    return;
  }
  // The position comes from the distance between the found element and the start of the vector, so
  // nothing may be added to the list between the search and this line. A nonzero ret removes the
  // entry, zero overwrites it where it stands.
  if (body.I32(answer_at::kRet) != 0) vecCreateRespondents.erase(vecCreateRespondents.begin() + (found - vecCreateRespondents.data()));
  else *found = info;
  // Called with false and without page numbers, since a single entry says nothing about the
  // paging; only the list answer passes true with both numbers.
  GeLuaCall("ShowFamilyRespondForm").Invoke(nullptr, nullptr, false);
}
