// The family requests: one message each, its record packed little-endian and zeroed before it
// is filled. A refused send is reported as its row says (a chat line on channel 19, the debugger
// output, or nothing) and answers false; nothing is retried. The records' fields are those of
// zqproto.xml (for instance need_search, member_rid, permission_mask, page_no, invitor_rid, and
// the flag list's name_num and name_arr).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace {
// The family protocol's request ids.
enum : uint16_t {
  // The ids are neither in numeric order nor all here: the name check's id is declared beside the
  // flag constants further down, so look in both places before adding one.
  kFmCreateDecResponseReq = 9603,
  kFmCreateListReq = 9604,
  kFmChangeShaikhReq = 9606,
  kFmCreateIncResponseReq = 9607,
  kFmCreateActorInfoReq = 9608,
  kFmCreateInfoReq = 9611,
  kFmCreateInviteResultReq = 9613,
  kFmInfoReq = 9615,
  kFmChangeMemberDutyReq = 9617,
  kFmAvailableFlagNameReq = 9619,
  kFmRelationWatchReq = 9620,
  kFmChangeRelationReq = 9622,
  kFmPermissionChangeReq = 9623,
  kFmPermissionResetReq = 9624,
  kFmActorLeaveTsReq = 9625,
  kFmRelationListReq = 9627,
  kFmEventListReq = 9628,
  kFmDealInviteReq = 9631,
  kFmUpdatePztalkReq = 9621,
  kFmJoinReq = 9632,
  kFmJoinListReq = 9633,
  kFmDealJoinListReq = 9634,
  kFmKickoutReq = 9635,
  kFmFortInfoReq = 9636,
  kFmTournamentGetInfoReq = 9638,
  kFmTournamentSignReq = 9640,
  kFmTournamentScoreExchangeReq = 9642,
  kFmApplicationListJoinReq = 9644,
  kFmApplicationListInfoReq = 9645,
  kFmApplicationStateReq = 9646,
  kFmMemberMinLevelReq = 9647,
  kFmConcilInfoReq = 9648,
  kFmConcilSaveReq = 9649,
  kFmCustomReq = 9650,
  kFmLegionInfoReq = 9651,
  kFmReviveNpcReq = 9520,
  kFmTotemActivateReq = 9534,
  kFmEnterInstanceReq = 2113,
  kFmNpcFuncReq = 5402,
  kFmPZGroupListReq = 16800,
  kFmPZGroupBindReq = 16802,
  kFmPZGroupUnbindReq = 16804,
};
}  // namespace

namespace {

// The same three numbers serve the watch, list and change requests; none is sent only by
// DelFamilyRelation, so removing a relation is a change to 0 and has no message of its own.
constexpr int32_t kFamilyRelationFriend = 1, kFamilyRelationEnemy = 2, kFamilyRelationNone = 0;
constexpr int32_t kFamilyChallengeFuncType = 58;
// Doubles as the buffer capacity of FamilyRecord, so no record may be larger. An NPC function
// request has a 20-byte head, which leaves 532 - 20 = 512 bytes for the extra data.
constexpr size_t kFmNpcFuncReqSize = 532;
// The width includes the terminating zero, so a name keeps at most 15 bytes, which is seven
// double-byte characters.
constexpr size_t kFmFamilyNameBytes = 16;
constexpr int32_t kFortEnterTextCategory = 38;

// How a refused send is reported.
enum class FamilyReport { kNone, kChat, kDebug };

// Builds one message in a fixed buffer; only the first size bytes are sent, and bytes no setter
// touches go out as zero. The setters check neither offset nor size, so the caller must keep every
// field inside the size it asked for. They return the record itself, which lets a temporary be
// filled in a chain and passed on: it lives until the full expression, including the send, has
// ended.
struct FamilyRecord {
  uint8_t bytes[kFmNpcFuncReqSize] = {};
  size_t size = 0;
  explicit FamilyRecord(size_t n) : size(n) {}
  FamilyRecord& U8(size_t at, uint8_t v) { return bytes[at] = v, *this; }
  FamilyRecord& I32(size_t at, int32_t v) { return PutLeU32(bytes, at, uint32_t(v)), *this; }
  // The low half goes first. With at = 1 the value fills bytes 1 to 8, so fields may lie at
  // unaligned offsets.
  FamilyRecord& U64(size_t at, uint64_t v) {
    PutLeU32(bytes, at, uint32_t(v));
    PutLeU32(bytes, at + 4, uint32_t(v >> 32));
    return *this;
  }
  // A zero-terminated text of at most width - 1 bytes, cut on a character boundary.
  FamilyRecord& Text(size_t at, size_t width, const char* text) {
    // A null text becomes an empty one. The terminator is not written here: it is the zero left
    // from the record's initialisation, so the field must not have been filled before.
    const std::string_view kept = GbkCut(text ? text : "", width - 1);
    std::memcpy(bytes + at, kept.data(), kept.size());
    return *this;
  }
};

// Callers that test this first fail silently when there is no net system. Without the test,
// SendFamilyRecord meets the same condition and gives the report chosen for a refused send.
bool FamilyNetReady() { return GetNetSystem() != nullptr; }

// The NPC function request to the NPC talked to: function id and type, then the extra bytes' length.
FamilyRecord NpcFunctionRecord(int32_t funcId, int32_t funcType, int32_t extraLength) {
  // The hook may be unset, in which case the NPC id is sent as 0. The caller writes the extra
  // bytes from offset 20 and must pass their length here; the whole 532-byte record is sent
  // however few of them are used.
  const auto talkNpc = GetSocialWorldHooks().talkNpcId;
  FamilyRecord record(kFmNpcFuncReqSize);
  record.U64(0, talkNpc ? talkNpc() : 0).I32(8, funcId).I32(12, funcType).I32(16, extraLength);
  return record;
}

// Gives true once SendMessage has accepted the record, which says nothing about the server's
// answer. A missing net system and a refused send take the same path to the report. The text is
// used only with kChat and kDebug, so callers passing kNone leave it at its default.
bool SendFamilyRecord(uint16_t id, const FamilyRecord& record, FamilyReport report, const char* text = "发送失败!\n") {
  NetSystem* net = GetNetSystem();
  if (net && net->SendMessage(id, record.bytes, int(record.size))) return true;
  if (report == FamilyReport::kChat) GetGameInterface().AddChatText(text, FamilySystem::kChatChannel);
  else if (report == FamilyReport::kDebug) OutputDebugStringA(text);
  return false;
}

// The family id of the main player's base record; 0 outside a family.
uint64_t MainFamilyIdOfBase() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? base->GetFamilyId() : 0;
}

// Shared by the four family data requests, which differ in infoType: 0 for the family data, 1 for
// the totems, 2 for the NPCs and 3 for the permissions. Outside a family it answers false without
// a chat line, because nothing was tried.
bool SendFamilyInfoReq(int32_t infoType, const char* failure) {
  const uint64_t family = MainFamilyIdOfBase();
  if (family == 0) return false;
  return SendFamilyRecord(kFmInfoReq, FamilyRecord(12).U64(0, family).I32(8, infoType), FamilyReport::kChat, failure);
}

// The name fills bytes 0 to 15 and the relation follows at 16, giving the 20 bytes of the record.
bool SendFamilyRelationChange(const char* name, int32_t relation) {
  return SendFamilyRecord(kFmChangeRelationReq, FamilyRecord(20).Text(0, kFmFamilyNameBytes, name).I32(16, relation), FamilyReport::kDebug);
}
}  // namespace

// The name is not checked here; text beyond 15 bytes is cut and null is sent as an empty name.
bool FamilySystem::JoinFamily(const char* name) {
  return SendFamilyRecord(kFmJoinReq, FamilyRecord(16).Text(0, kFmFamilyNameBytes, name), FamilyReport::kChat, "申请加入血盟请求发送失败!\n");
}

// Has no arguments, yet sends four zero bytes. The answer's leave time is stored by
// OnActorLeaveTsRsp and feeds GetNextJoinFamilyTime.
bool FamilySystem::LeaveFamilyTimeReq() { return SendFamilyRecord(kFmActorLeaveTsReq, FamilyRecord(4), FamilyReport::kNone); }

bool FamilySystem::RequestLegionFamilyInfo(uint64_t familyId, int32_t infoType) {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmLegionInfoReq, FamilyRecord(12).U64(0, familyId).I32(8, infoType), FamilyReport::kChat,
              "军团中血盟信息请求发送失败!");
}

// Here the relation comes first and the family id starts at byte 4, the reverse of the relation
// change, which puts the relation last.
bool FamilySystem::WatchFriendRelation(uint64_t familyId) {
  return SendFamilyRecord(kFmRelationWatchReq, FamilyRecord(12).I32(0, kFamilyRelationFriend).U64(4, familyId), FamilyReport::kDebug);
}
bool FamilySystem::WatchEnemyRelation(uint64_t familyId) {
  return SendFamilyRecord(kFmRelationWatchReq, FamilyRecord(12).I32(0, kFamilyRelationEnemy).U64(4, familyId), FamilyReport::kDebug);
}
bool FamilySystem::AddFamilyFriend(const char* name) { return SendFamilyRelationChange(name, kFamilyRelationFriend); }
bool FamilySystem::AddFamilyEnemy(const char* name) { return SendFamilyRelationChange(name, kFamilyRelationEnemy); }
bool FamilySystem::DelFamilyRelation(const char* name) { return SendFamilyRelationChange(name, kFamilyRelationNone); }

bool FamilySystem::RequestFamilyData() { return SendFamilyInfoReq(0, "血盟数据请求发送失败!"); }

bool FamilySystem::RequestFamilyTotemData(int32_t slot) {
  if (!SendFamilyInfoReq(1, "血盟数据请求发送失败!")) return false;
  // The slot is remembered only after the send was accepted, so a failed request leaves the
  // earlier pending index alone. A slot of -1 requests the data without changing that index: with
  // 2 pending, a call with -1 still leaves 2.
  if (slot != -1) iPendingTotemIndex = slot;
  return true;
}

bool FamilySystem::RequestFamilyNpcData() { return SendFamilyInfoReq(2, "血盟NPC数据请求发送失败!"); }
bool FamilySystem::RequestFamilyPermissionData() { return SendFamilyInfoReq(3, "血盟权限请求发送失败!"); }

bool FamilySystem::RequestFamilyFriendData() {
  // Being in a family is only a condition for asking. The family id is not part of this message,
  // which carries just the relation wanted; the enemy, fort and event requests below work the same
  // way.
  if (MainFamilyIdOfBase() == 0) return false;
  return SendFamilyRecord(kFmRelationListReq, FamilyRecord(4).I32(0, kFamilyRelationFriend), FamilyReport::kChat, "友好血盟数据请求发送失败!");
}
bool FamilySystem::RequestFamilyEnemyData() {
  if (MainFamilyIdOfBase() == 0) return false;
  return SendFamilyRecord(kFmRelationListReq, FamilyRecord(4).I32(0, kFamilyRelationEnemy), FamilyReport::kChat, "敌对血盟数据请求发送失败!");
}
bool FamilySystem::RequestFamilyFortData() {
  if (MainFamilyIdOfBase() == 0) return false;
  return SendFamilyRecord(kFmFortInfoReq, FamilyRecord(4).I32(0, 3), FamilyReport::kChat, "据点请求发送失败!");
}
bool FamilySystem::RequestFamilyEventData() {
  if (MainFamilyIdOfBase() == 0) return false;
  return SendFamilyRecord(kFmEventListReq, FamilyRecord(4).I32(0, 200), FamilyReport::kChat, "事件请求发送失败!");
}

bool FamilySystem::ChangeShaikh(uint64_t memberId) {
  // The base record serves as a gate only: without one for the main player nothing is sent, and
  // the message holds just the member's id. KickOutMember follows the same pattern.
  if (!FindBaseInfoData(GetMainPlayerId())) return false;
  return SendFamilyRecord(kFmChangeShaikhReq, FamilyRecord(8).U64(0, memberId), FamilyReport::kNone);
}

bool FamilySystem::RequestJoinList() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base || base->GetFamilyId() == 0) return false;
  // The id sent is that of the player's own base record, not the family id, which is only tested
  // for being nonzero.
  return SendFamilyRecord(kFmJoinListReq, FamilyRecord(8).U64(0, base->GetId()), FamilyReport::kChat, "申请列表数据请求发送失败!");
}

bool FamilySystem::FamilyJoinRsp(uint64_t actorId, bool agree) {
  // The answer takes a single byte, so the actor id starts at offset 1 without padding and the
  // record is 1 + 8 = 9 bytes long.
  return SendFamilyRecord(kFmDealJoinListReq, FamilyRecord(9).U8(0, agree ? 1 : 0).U64(1, actorId), FamilyReport::kChat,
              "盟主同意/拒绝加入血盟申请发送失败!");
}

bool FamilySystem::CheckSName(const char* flagName) {
  if (!flagName) return false;
  // The length is counted in bytes, so one double-byte character already gives 2 and passes, while
  // a single ASCII letter gives 1 and brings up the prompt.
  if (std::strlen(flagName) < 2) {
    GetGameInterface().ShowMessageBox("请输入旗号（建议为汉字！）", 1, 0);
    return false;
  }
  // The name rule sees the whole text, although only its first two bytes are sent. Without a hook
  // this step is skipped and the length test alone decides.
  const auto check = GetSocialWorldHooks().checkName;
  if (check && !check(flagName)) {
    GetGameInterface().ShowMessageBox("名字只能包含汉字！", 1, 0);
    return false;
  }
  // One double-byte character and its terminator as the only entry.
  FamilyRecord record(28);
  // The count of 1 fills bytes 0 to 3 and the character bytes 4 and 5. The record has the size
  // RandomSName needs for eight entries, 4 + 8 * 3 = 28, and the unused ones stay zero.
  record.I32(0, 1).U8(4, uint8_t(flagName[0])).U8(5, uint8_t(flagName[1]));
  return SendFamilyRecord(kFmAvailableFlagNameReq, record, FamilyReport::kNone);
}

bool FamilySystem::FamilyApplicationListReq(int32_t needSearch, int32_t career, int32_t minLevel, int32_t maxLevel,
                                            int32_t firstIndex) {
  return SendFamilyRecord(kFmApplicationListInfoReq,
              FamilyRecord(20).I32(0, needSearch).I32(4, career).I32(8, minLevel).I32(12, maxLevel).I32(16, firstIndex),
              FamilyReport::kDebug);
}
bool FamilySystem::JoinFamilyApplicationReq() { return SendFamilyRecord(kFmApplicationListJoinReq, FamilyRecord(4), FamilyReport::kDebug); }
bool FamilySystem::FamilyApplicationStateReq() { return SendFamilyRecord(kFmApplicationStateReq, FamilyRecord(4), FamilyReport::kDebug); }

bool FamilySystem::KickOutMember(uint64_t memberId) {
  if (!FindBaseInfoData(GetMainPlayerId())) return false;
  return SendFamilyRecord(kFmKickoutReq, FamilyRecord(8).U64(0, memberId), FamilyReport::kNone);
}

bool FamilySystem::ChangeMemberDuty(uint64_t memberId, int32_t duty) {
  return SendFamilyRecord(kFmChangeMemberDutyReq, FamilyRecord(12).U64(0, memberId).I32(8, duty), FamilyReport::kNone);
}

bool FamilySystem::FamilyReviveNpcReq(int32_t index) {
  if (!FamilyNetReady()) return false;
  // The index is not sent as given: GetNpcReviveType turns it into the value the message carries.
  return SendFamilyRecord(kFmReviveNpcReq, FamilyRecord(4).I32(0, GetNpcReviveType(index)), FamilyReport::kDebug, "血盟NPC复活发送失败!\n");
}

bool FamilySystem::SendTotemActive(uint64_t npcId) {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmTotemActivateReq, FamilyRecord(8).U64(0, npcId), FamilyReport::kDebug, "激活血盟图腾发送失败!\n");
}

// The tournament requests put their second argument first.
bool FamilySystem::SendFortQualifyingInfoReq(int32_t a, int32_t b) {
  return SendFamilyRecord(kFmTournamentGetInfoReq, FamilyRecord(8).I32(0, b).I32(4, a), FamilyReport::kChat, "海选信息请求发送失败!");
}
bool FamilySystem::SendFortQualifyingSignReq(int32_t a, int32_t b) {
  return SendFamilyRecord(kFmTournamentSignReq, FamilyRecord(8).I32(0, b).I32(4, a), FamilyReport::kChat, "海选报名请求发送失败!");
}
bool FamilySystem::SendFortQualifyingExChangeReq(int32_t a) {
  // Only the first four bytes are filled; the second field of the eight-byte record is sent as 0.
  return SendFamilyRecord(kFmTournamentScoreExchangeReq, FamilyRecord(8).I32(0, a), FamilyReport::kChat, "海选积分兑换请求发送失败!");
}

bool FamilySystem::SendFortQualifyingEnterReq(int32_t mapId, int32_t value) {
  const auto currentMap = GetSocialWorldHooks().currentMapId;
  // The map id is used for this comparison alone and never sent; the message carries value. If the
  // player is already on that map, the request is dropped with a text in place of a send. Without
  // the currentMapId hook the comparison is skipped and the request goes out.
  if (currentMap && uint32_t(mapId) == currentMap()) {
    if (const auto show = GetSocialWorldHooks().showTextByKey)
      show(kFortEnterTextCategory, "CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP", nullptr, 0);
    return false;
  }
  return SendFamilyRecord(kFmEnterInstanceReq, FamilyRecord(4).I32(0, value), FamilyReport::kNone);
}

bool FamilySystem::RequestFamilyPermissionChange() {
  if (!FamilyNetReady()) return false;
  FamilyRecord record(kPermissionBytes);
  // The edited permissions are sent as they stand in TempPermission, byte for byte, so that array
  // must already have the message's layout. kPermissionBytes is both the copy length and the
  // record size, and must not exceed the 532-byte buffer.
  std::memcpy(record.bytes, TempPermission, kPermissionBytes);
  return SendFamilyRecord(kFmPermissionChangeReq, record, FamilyReport::kChat, "血盟权限改变请求发送失败!");
}
bool FamilySystem::RequestFamilyPermissionReset() {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmPermissionResetReq, FamilyRecord(4), FamilyReport::kChat, "血盟权限重置请求发送失败!");
}

bool FamilySystem::RequestSelfCreateInfo() {
  return FamilyNetReady() && SendFamilyRecord(kFmCreateActorInfoReq, FamilyRecord(4), FamilyReport::kNone);
}
bool FamilySystem::RequestCreateList(int32_t page) {
  return FamilyNetReady() && SendFamilyRecord(kFmCreateListReq, FamilyRecord(4).I32(0, page), FamilyReport::kNone);
}
bool FamilySystem::RequestCreateFamilyInfo(uint64_t familyId) {
  return FamilyNetReady() && SendFamilyRecord(kFmCreateInfoReq, FamilyRecord(8).U64(0, familyId), FamilyReport::kNone);
}
bool FamilySystem::RequestResponseCreate(uint64_t familyId) {
  return FamilyNetReady() && SendFamilyRecord(kFmCreateIncResponseReq, FamilyRecord(8).U64(0, familyId), FamilyReport::kNone);
}
bool FamilySystem::RequestRefuseResponseCreate(uint64_t familyId) {
  return FamilyNetReady() && SendFamilyRecord(kFmCreateDecResponseReq, FamilyRecord(8).U64(0, familyId), FamilyReport::kNone);
}
bool FamilySystem::SendCreateInviteRsp(bool accept, uint64_t familyId) {
  // The answer is a four-byte number here, which puts the family id at offset 4. SendDealInviteRsp
  // uses one byte for the same choice, so the two layouts cannot be swapped.
  return FamilyNetReady() && SendFamilyRecord(kFmCreateInviteResultReq, FamilyRecord(12).I32(0, accept ? 1 : 0).U64(4, familyId), FamilyReport::kNone);
}

bool FamilySystem::SendDealInviteRsp(bool agree, uint64_t invitorId, uint64_t familyId) {
  // One byte for the answer and two unaligned ids make 1 + 8 + 8 = 17 bytes, with the invitor at 1
  // and the family at 9.
  return FamilyNetReady() && SendFamilyRecord(kFmDealInviteReq, FamilyRecord(17).U8(0, agree ? 1 : 0).U64(1, invitorId).U64(9, familyId),
                                              FamilyReport::kNone);
}

// Answers the invitation held in CurInvite, then closes it. The result is that of
// UseBubbleByFamily, not of the send, so a caller cannot tell from it whether the answer went out.
bool FamilySystem::SendInviteRsp(bool accept) {
  const uint64_t family = CurInvite.ullFamilyId;
  // Both 0 and the all-ones id count as no invitation; then no message is sent, but the bubble
  // call below still runs.
  if (family != 0 && family != ~uint64_t(0)) {
    // A nonzero type marks an invitation to a family being created, whose answer needs no invitor;
    // type 0 is answered with the invitor's id as well.
    if (CurInvite.iType != 0) SendCreateInviteRsp(accept, family);
    else SendDealInviteRsp(accept, CurInvite.ullInvitorId, family);
  }
  // The ids are cleared even if the send failed, and before the bubble call, so answering a second
  // time finds family id 0 and sends nothing.
  CurInvite.ullFamilyId = 0;
  CurInvite.ullInvitorId = 0;
  return UseBubbleByFamily(-1, 0);
}

bool FamilySystem::SendRoomUpdate(const char* roomId) {
  if (!roomId) return false;
  // The room id keeps at most 11 bytes, the twelfth being its terminator.
  return SendFamilyRecord(kFmUpdatePztalkReq, FamilyRecord(12).Text(0, 12, roomId), FamilyReport::kDebug);
}

bool FamilySystem::RequestFamilyChangeJoinLevel(int32_t level) {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmMemberMinLevelReq, FamilyRecord(4).I32(0, level), FamilyReport::kChat, "血盟准入等级改变请求发送失败!");
}
bool FamilySystem::RequestFamilyConcilInfo(uint64_t familyId) {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmConcilInfoReq, FamilyRecord(8).U64(0, familyId), FamilyReport::kChat, "血盟长老阁信息请求发送失败!");
}
bool FamilySystem::RequestFamilyConcilSave() {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmConcilSaveReq, FamilyRecord(4), FamilyReport::kChat, "血盟长老阁信息保存请求发送失败!");
}

bool FamilySystem::RequestFamilyPZGroupList() {
  if (!FamilyNetReady()) return false;
  // Unlike the other requests without arguments, which send four zero bytes, the PZ group list and
  // unbind requests send one.
  return SendFamilyRecord(kFmPZGroupListReq, FamilyRecord(1), FamilyReport::kChat, "血盟PZ群列表请求发送失败!");
}
bool FamilySystem::RequestFamilyPZGroupBind(int32_t groupId) {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmPZGroupBindReq, FamilyRecord(4).I32(0, groupId), FamilyReport::kChat, "血盟PZ群绑定请求发送失败!");
}
bool FamilySystem::RequestFamilyPZGroupUnbind() {
  if (!FamilyNetReady()) return false;
  return SendFamilyRecord(kFmPZGroupUnbindReq, FamilyRecord(1), FamilyReport::kChat, "血盟PZ群解绑请求发送失败!");
}

bool FamilySystem::OnActorStateSync() {
  const uint64_t family = MainFamilyIdOfBase();
  // Both conditions end in a silent false; the chat line appears only when an existing net system
  // refuses the send.
  if (family == 0 || !FamilyNetReady()) return false;
  return SendFamilyRecord(kFmCustomReq, FamilyRecord(8).U64(0, family), FamilyReport::kChat, "血盟自定义数据请求发送失败！");
}

bool FamilySystem::SendFamilyChallenge(uint64_t familyId) {
  // The function id comes from JoinSearch.iTranslateFuncId, so it must have been set before. The
  // extra length of 8 matches the family id written at offset 20.
  FamilyRecord record = NpcFunctionRecord(JoinSearch.iTranslateFuncId, kFamilyChallengeFuncType, 8);
  record.U64(20, familyId);
  return FamilyNetReady() && SendFamilyRecord(kFmNpcFuncReq, record, FamilyReport::kNone);
}

// ---- family and flag names

namespace {
constexpr uint16_t kFmCheckNameReq = 9602;
constexpr int32_t kFamilyFlagFuncType = 89;
constexpr size_t kMaxFlagCandidates = 65536;  // characters of "hanzi.data" kept
// Tied to the record size in RandomSName: eight entries of three bytes after a four-byte count
// give 28. A larger number of draws needs a larger record there.
constexpr int32_t kFlagDraws = 8;

bool NameRulePasses(const char* name) {
  const auto check = GetSocialWorldHooks().checkName;
  // Without a hook any non-empty name passes. With one, the name is handed over as it is, so both
  // callers rule out null first.
  return check ? check(name) : (name && *name);
}

// "hanzi.data": two-byte characters without a header, read once for the run.
struct FlagCandidates {
  bool loaded = false;
  std::vector<uint8_t> bytes;  // whole characters only
  char answer[2 * kFlagDraws + 1] = {};
  uint32_t Count() const { return uint32_t(bytes.size() / 2); }
  void Load() {
    // Set before the file is opened, so a missing or empty file is not tried again at each draw;
    // only ResetFlagCandidates allows another load.
    loaded = true;
    const PathManager* paths = PathManager::Instance();
    const char* folder = paths ? paths->GetFolder("Config") : nullptr;
    const std::string path = std::string(folder ? folder : "") + "hanzi.data";
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
    if (!file) return;
    // Caps the read at 131072 bytes and clears the lowest bit, so a file of 7 bytes is read as 6,
    // three whole characters.
    const uint64_t size = std::min<uint64_t>(file->GetSize(), 2 * kMaxFlagCandidates) & ~uint64_t(1);
    bytes.resize(size_t(size));
    const size_t read = size ? size_t(file->Read(bytes.data(), uint32_t(size))) : 0;
    // A short read is trimmed again: if 5 bytes arrive, 4 are kept, so Count never includes half a
    // character.
    bytes.resize(read & ~size_t(1));
  }
};
FlagCandidates g_flagCandidates;
}  // namespace

// Empties the drawn text too. The object stays at its address, so a pointer from RandomSName
// remains usable but then reads as an empty string.
void FamilySystem::ResetFlagCandidates() { g_flagCandidates = FlagCandidates(); }

bool FamilySystem::CheckName(const char* name) {
  // An empty name is dropped without a message box; the box is kept for names that break the rule.
  if (!name || !*name) return false;
  if (!NameRulePasses(name)) {
    GetGameInterface().ShowMessageBox("名字只能包含汉字、英文字母、或数字！", 1, 0);
    return false;
  }
  return SendFamilyRecord(kFmCheckNameReq, FamilyRecord(16).Text(0, kFmFamilyNameBytes, name), FamilyReport::kNone);
}

// Draws eight flag characters, asks the server which are available and returns the same characters
// as one string of 16 bytes. The pointer leads into g_flagCandidates and its text is overwritten
// by the next draw, so a caller that needs it longer must copy it.
const char* FamilySystem::RandomSName() {
  FlagCandidates& c = g_flagCandidates;
  if (!c.loaded) c.Load();
  const uint32_t count = c.Count();
  // With no characters loaded, the answer is still the empty string and no request is sent. This
  // also keeps the modulo below from dividing by zero.
  if (count == 0) return c.answer;
  FamilyRecord record(28);
  record.I32(0, kFlagDraws);
  for (int32_t i = 0; i < kFlagDraws; ++i) {
    // Draws are independent, so the same character can appear more than once among the eight.
    const uint32_t k = uint32_t(std::rand()) % count;
    // Each entry takes three bytes, the last staying zero as terminator: entry 2 fills bytes 10
    // and 11 and leaves 12. The returned string has no such gaps and puts the same character at 4
    // and 5.
    record.U8(4 + 3 * size_t(i), c.bytes[2 * k]).U8(5 + 3 * size_t(i), c.bytes[2 * k + 1]);
    c.answer[2 * i] = char(c.bytes[2 * k]);
    c.answer[2 * i + 1] = char(c.bytes[2 * k + 1]);
  }
  c.answer[2 * kFlagDraws] = 0;
  // The result is ignored on purpose of the return value alone: the drawn characters are returned
  // whether or not the request went out.
  SendFamilyRecord(kFmAvailableFlagNameReq, record, FamilyReport::kNone);
  return c.answer;
}

bool FamilySystem::CreateFamilySName(const char* flag) {
  // The flag must be exactly two bytes, that is, one double-byte character or two single-byte ones
  // the name rule accepts. The null test has to come first because strlen cannot take null.
  if (!flag || std::strlen(flag) != 2 || !NameRulePasses(flag)) {
    GetGameInterface().ShowMessageBox("请输入旗号（建议为汉字！）", 1, 0);
    // The input panel is opened again so that the player can enter another flag; without a panel
    // view only the message box appears.
    if (FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView()) panel->OpenCreateFamilySNamePanel();
    return false;
  }
  // The NPC function manager's current function; nothing without the manager.
  const auto current = GetFamilyWorldHooks().currentNpcFunction;
  int32_t funcId = 0;
  if (!current || !current(funcId)) return false;
  FamilyRecord record = NpcFunctionRecord(funcId, kFamilyFlagFuncType, 2);
  // The extra data is the bare character, without terminator, matching the length of 2 given to
  // NpcFunctionRecord.
  record.U8(20, uint8_t(flag[0])).U8(21, uint8_t(flag[1]));
  return FamilyNetReady() && SendFamilyRecord(kFmNpcFuncReq, record, FamilyReport::kNone);
}
