// The family answers that change the main player's family record: leaving, dismissal and
// expulsion, the leader and duties, relations, forts, the voice room, custom data and PZ groups,
// and the simple results of management requests; the family NPC functions' panel steps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeLuaCall.h"
#include "zqproto.h"

namespace fb = family_block;

namespace {
// Fields of the answers, in the order the records pack them: 9536 {actor_name, actor_family_name,
// target_family_name, relation}, 9503 {errcode, cd_time}, 9558 {ret, pztalk_id}, 9579 {max_count,
// fort_count, fort_list}, 5021 {family_rid, monster_left, monster_count}.
namespace record_at {
constexpr size_t kRet = 0, kRetId = 4;                                             // 9512, 9577
constexpr size_t kKickActor = 8, kKickTargetId = 64, kKickTarget = 72;             // 9578
constexpr size_t kShaikhId = 0, kShaikhName = 8, kShaikhFamily = 40;               // 9518
// The handlers read answers by these offsets, so the checks here and below tie them to the
// protocol structs. A changed struct then stops the build instead of shifting the values that are
// read.
static_assert(offsetof(FAMILY_BC_CHANGE_SHAIKH, actor_name) == kShaikhName &&
              offsetof(FAMILY_BC_CHANGE_SHAIKH, family_rid) == kShaikhFamily && sizeof(FAMILY_BC_CHANGE_SHAIKH) == 64);
constexpr size_t kDutyMember = 4, kDuty = 12;                                      // 9525
constexpr size_t kRelActor = 0, kRelActorFamily = 32, kRelTarget = 64, kRel = 96;  // 9536
constexpr size_t kCheckRet = 16;                                                   // 9502
constexpr size_t kCdTime = 4;                                                      // 9503
constexpr size_t kPztalk = 4, kPztalkBytes = 12;                                   // 9558
constexpr size_t kFortCount = 4, kForts = 8, kMaxForts = 5;                        // 9579
static_assert(offsetof(FAMILY_FORT_INFO_RSP, fort_count) == kFortCount && offsetof(FAMILY_FORT_INFO_RSP, fort_list) == kForts &&
              sizeof(FAMILY_FORT_INFO_RSP::fort_list) == kMaxForts * sizeof(FAMILY_FORT_INFO));
// The list fills the rest of the message: 12 + 8 * 72 = 588, the size asserted below.
constexpr size_t kCustomCount = 8, kCustoms = 12, kMaxCustoms = 8;                 // 9587
// Group entries are 38 bytes each: 8 + 20 * 38 = 768, again the asserted size.
constexpr size_t kGroupCount = 4, kGroups = 8, kMaxGroups = 20;                    // 16801
constexpr size_t kFlcscLeft = 8, kFlcscCount = 12;                                 // 5021
}  // namespace record_at
// Width of the name fields that the broadcasts carry; passed to Text as the limit for each of
// them.
constexpr size_t kRecordNameBytes = 32;

static_assert(offsetof(FAMILY_DISMISS_RSP, family_rid) == record_at::kRetId && offsetof(FAMILY_KICKOUT_RSP, target_rid) == record_at::kRetId);
static_assert(offsetof(FAMILY_BC_KICKOUT, actor_name) == record_at::kKickActor && offsetof(FAMILY_BC_KICKOUT, target_rid) == record_at::kKickTargetId &&
              offsetof(FAMILY_BC_KICKOUT, target_name) == record_at::kKickTarget &&
              sizeof(FAMILY_BC_KICKOUT::target_name) == kRecordNameBytes);
static_assert(offsetof(FAMILY_CHANGE_MEMBER_DUTY_RSP, member_rid) == record_at::kDutyMember &&
              offsetof(FAMILY_CHANGE_MEMBER_DUTY_RSP, duty) == record_at::kDuty);
static_assert(offsetof(FAMILY_BC_CHANGE_RELATION, actor_family_name) == record_at::kRelActorFamily &&
              offsetof(FAMILY_BC_CHANGE_RELATION, target_family_name) == record_at::kRelTarget &&
              offsetof(FAMILY_BC_CHANGE_RELATION, relation) == record_at::kRel);
static_assert(offsetof(FAMILY_CHECK_NAME_RSP, ret) == record_at::kCheckRet && offsetof(FAMILY_TOTEM_PLACE_RSP, cd_time) == record_at::kCdTime);
static_assert(offsetof(FAMILY_UPDATE_PZTALK_RSP, pztalk_id) == record_at::kPztalk &&
              sizeof(FAMILY_UPDATE_PZTALK_RSP::pztalk_id) == record_at::kPztalkBytes);
static_assert(sizeof(FAMILY_CUSTOM_ENTRY_SYNC) == 588 && offsetof(FAMILY_CUSTOM_ENTRY_SYNC, count) == record_at::kCustomCount &&
              offsetof(FAMILY_CUSTOM_ENTRY_SYNC, entry) == record_at::kCustoms && sizeof(FAMILY_CUSTOM_ENTRY) == 72);
static_assert(sizeof(PZGROUP_CS_GROUP_LIST_RSP) == 768 && offsetof(PZGROUP_CS_GROUP_LIST_RSP, count) == record_at::kGroupCount &&
              offsetof(PZGROUP_CS_GROUP_LIST_RSP, group_list) == record_at::kGroups);
static_assert(offsetof(FLCSC_INFO_SYNC, monster_left) == record_at::kFlcscLeft &&
              offsetof(FLCSC_INFO_SYNC, monster_count) == record_at::kFlcscCount);

// The record for changing, or null when the player has none. After RemoveFamily a pointer obtained
// here must not be used any more.
GeFamilyData* OwnFamilyRecord() { return FindFamilyData(GetMainPlayerId()); }

// Shows the code through the first hook that is installed, and through one only. The plain hint in
// the middle takes no arguments, so there the text appears without them.
void RecordHintByCode(int32_t code, const char* const* args = nullptr, int32_t count = 0) {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  if (hooks.showHintByCodeWithArgs) hooks.showHintByCodeWithArgs(FamilySystem::kTextCategory, code, args, count);
  else if (hooks.showHintByCode) hooks.showHintByCode(FamilySystem::kTextCategory, code);
  else if (hooks.showTextByCode) hooks.showTextByCode(FamilySystem::kTextCategory, code, args, count);
}
void RecordErrorByCode(int32_t code, int32_t category = FamilySystem::kTextCategory) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(category, code, nullptr, 0);
}
// Also carries messages of success, such as FAMILY_KICK_OK. The argument pointers are borrowed, so
// the strings behind them must live until the call returns.
void RecordErrorByKey(const char* key, const char* const* args = nullptr, int32_t count = 0,
                    int32_t category = FamilySystem::kTextCategory) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(category, key, args, count);
}

// Sends an event to the scripts and asks for no result. Handlers may pass c_str() of a temporary
// string directly, because the temporary lives until the whole call expression has ended.
template <typename... A>
void FireRecordEvent(const char* event, const A&... args) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event, args...);
}
// The event with a text argument, nil when there is none.
void FireRecordText(const char* event, const std::string* a, const std::string* b = nullptr, int count = 1) {
  // Room for the event name and two texts, so count must not exceed 2.
  GeLuaValue args[3];
  args[0].kind = GeLuaValue::kText, args[0].text = event;
  const std::string* texts[2] = {a, b};
  for (int i = 0; i < count; ++i)
    if (texts[i]) args[1 + i].kind = GeLuaValue::kText, args[1 + i].text = texts[i]->c_str();
  // The number of values follows count, not the texts that are present. With a count of 2 and both
  // texts null, three values still go out, so the scripts find each argument in its usual place.
  GeLuaCall("FireEvent").InvokeValues(args, 1 + count, nullptr, nullptr);
}
// A step of the family panel; nothing without it.
template <class Step>
void FamilyPanelStep(const Step& step) {
  if (FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView()) step(*panel);
}
}  // namespace

// The last step of leaving, dismissal and the player's own expulsion. The record goes first, so a
// script that handles DestroyFamily already finds no family. Names needed for a message must be
// copied before this is called.
void FamilySystem::RemoveFamily() {
  RemoveFamilyData(GetMainPlayerId());
  FireRecordEvent("DestroyFamily");
  LoadHistory();
}

void FamilySystem::OnLeaveRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnLeaveRsp", body);
  // A refusal shows its hint and leaves the record as it was.
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordHintByCode(ret);
  const GeFamilyData* family = OwnFamilyRecord();
  // The name is copied and the event sent while the record still exists, so its listeners can
  // still ask about the family; RemoveFamily has to stay last.
  const std::string name = family ? family->GetFamilyName() : std::string();
  FireRecordText("FamilyRoleLeave", family ? &name : nullptr);
  RemoveFamily();
}

void FamilySystem::OnDismissRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnDismissRsp", body);
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordHintByCode(ret);
  const GeFamilyData* family = OwnFamilyRecord();
  const std::string name = family ? family->GetFamilyName() : std::string();
  // Both names are taken out of the record as copies before the removal below. Without a record
  // the event still goes out, with nil in both places.
  const std::string leader = family ? family->GetLeaderName() : std::string();
  FireRecordText("FamilyDismissBySelf", family ? &name : nullptr, family ? &leader : nullptr, 2);
  RemoveFamily();
}

// Any family's dismissal removes the record: the broadcast's family is not compared.
void FamilySystem::OnBcDismiss(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcDismiss", body);
  const GeFamilyData* family = OwnFamilyRecord();
  // The leader's name comes from the player's own record, so it must be read before the record is
  // removed.
  const std::string leader = family ? family->GetLeaderName() : std::string();
  FireRecordText("FamilyDismissByShaikh", family ? &leader : nullptr);
  RemoveFamily();
}

// The event is sent first, while the expelled member is still in the record. After that the target
// decides: for the main player the whole record goes, for anyone else only that member.
void FamilySystem::OnBcKickout(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcKickout", body);
  GeFamilyData* family = OwnFamilyRecord();
  if (family)
    FireRecordEvent("FamilyKickOutMember", body.Text(record_at::kKickTarget, kRecordNameBytes).c_str(), body.Text(record_at::kKickActor, kRecordNameBytes).c_str());
  const uint64_t target = body.U64(record_at::kKickTargetId);
  // The return matters: RemoveFamily takes away the record that family points to, and the next
  // line would use it.
  if (target == GetMainPlayerId()) return RemoveFamily();
  if (family) family->RemoveMember(family->GetFamilyId(), target);
}

// Only tells the player who asked that the expulsion worked; the record itself is changed by
// OnBcKickout. The name is looked up by id, so if the member has already left the record, no
// message is shown.
void FamilySystem::OnKickoutRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnKickoutRsp", body);
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  const GeFamilyData* family = OwnFamilyRecord();
  const uint8_t* member = family ? family->FindMember(body.U64(record_at::kRetId)) : nullptr;
  if (!member) return;
  const char* name = reinterpret_cast<const char*>(member + fb::kEntryName);
  // The entry's name field may be full and without a closing zero, so the copy is bounded by the
  // field's width. The text hook needs an ended string, which shown provides.
  const std::string shown(name, strnlen(name, fb::kEntryNameWidth));
  const char* args[1] = {shown.c_str()};
  RecordErrorByKey("FAMILY_KICK_OK", args, 1);
}

void FamilySystem::OnBcChangeShaikh(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcChangeShaikh", body);
  GeFamilyData* family = OwnFamilyRecord();
  // Unlike the dismissal, this broadcast is compared with the player's family, and one about
  // another family is dropped before it can show a message or change the leader.
  if (!family || body.U64(record_at::kShaikhFamily) != family->GetFamilyId()) return;
  const std::string name = body.Text(record_at::kShaikhName, kRecordNameBytes);
  const char* args[1] = {name.c_str()};
  RecordErrorByKey("FAMILY_SHAIKH_CHANGE_BC", args, 1);
  family->ChangeLeader(body.U64(record_at::kShaikhId));
}

void FamilySystem::OnChangeMemberDutyRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnChangeMemberDutyRsp", body);
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  // The new duty is taken from the answer itself, so the member's entry is updated without asking
  // for the family data again.
  if (GeFamilyData* family = OwnFamilyRecord()) family->SetMemberDuty(body.U64(record_at::kDutyMember), uint32_t(body.I32(record_at::kDuty)));
}

void FamilySystem::OnBcChangeRelation(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcChangeRelation", body);
  // The event goes out whether or not the player has a record, since its four values all come from
  // the message.
  FireRecordEvent("FamilyRelationChange", body.I32(record_at::kRel), body.Text(record_at::kRelActor, kRecordNameBytes).c_str(),
       body.Text(record_at::kRelActorFamily, kRecordNameBytes).c_str(), body.Text(record_at::kRelTarget, kRecordNameBytes).c_str());
  // The broadcast holds names and the relation, not a full relation entry, so the lists cannot be
  // corrected from it. Both are asked for because the message does not say which list a family was
  // in before.
  RequestFamilyFriendData(), RequestFamilyEnemyData();
}

void FamilySystem::OnRelationWatchRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnRelationWatchRsp", body);
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  RequestFamilyFriendData(), RequestFamilyEnemyData();
}

void FamilySystem::OnCheckNameRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCheckNameRsp", body);
  const int32_t ret = body.I32(record_at::kCheckRet);
  if (ret != 0) RecordErrorByCode(ret);
  // The panel is told of either result, and with the sense turned round: ret 0 becomes 1 for a
  // usable name, and any error code becomes 0. On an error the text is shown first.
  FamilyPanelStep([ret](FamilyPanelView& p) { p.OnCheckNameRsp(ret == 0 ? 1 : 0); });
}

void FamilySystem::OnTotemActivateRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnTotemActivateRsp", body);
  // Success is silent here; only a code other than 0 shows a text.
  if (const int32_t code = body.I32(record_at::kRet)) RecordErrorByCode(code);
}

void FamilySystem::OnTotemPlaceRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnTotemPlaceRsp", body);
  const int32_t code = body.I32(record_at::kRet);
  if (code == 0) return;
  // The waiting time is turned into digits for the hint's argument. The string is a local of its
  // own because args only points into it.
  const std::string cd = std::to_string(body.I32(record_at::kCdTime));
  const char* args[1] = {cd.c_str()};
  RecordHintByCode(code, args, 1);
}

void FamilySystem::OnBuildRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBuildRsp", body);
  if (const int32_t result = body.I32(record_at::kRet)) return RecordHintByCode(result);
  // The answer carries no new building level that is read here, so a success asks for the family
  // data again.
  RequestFamilyData();
}

void FamilySystem::OnUpdatePztalkRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnUpdatePztalkRsp", body);
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  // The room name is kept in the system even when there is no record; the next line copies it into
  // the record if one exists.
  strVoiceRoomName = body.Text(record_at::kPztalk, record_at::kPztalkBytes);
  if (GeFamilyData* family = OwnFamilyRecord()) family->SetVoiceGroupId(strVoiceRoomName.c_str());
}

// The record keeps the forts it has room for.
void FamilySystem::OnFortInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnFortInfoRsp", body);
  const uint64_t self = GetMainPlayerId();
  // Creates the record when it is missing, where the other handlers only look for it, so the forts
  // are kept even if they arrive before the rest of the family data. A player id of 0 is refused,
  // which avoids a record filed under no player.
  GeFamilyData* family = self ? GetOrCreateFamilyData(self) : nullptr;
  if (!family) return;
  // The message's own count is not used directly. It goes through Count with the limit of 5, the
  // start of the list and the size of a fort, and both the buffer and the copy are sized by the
  // result.
  const size_t count = body.Count(body.U32(record_at::kFortCount), record_at::kMaxForts, record_at::kForts, fb::kFortSize);
  std::vector<uint8_t> forts(count * fb::kFortSize);
  body.Copy(record_at::kForts, forts.data(), forts.size());
  family->SetForts(uint32_t(count), forts.data(), forts.size());
}

void FamilySystem::OnCustomRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCustomRsp", body);
  if (body.Size() == 0) return;
  const GeFamilyData* family = OwnFamilyRecord();
  // Entries of another family are ignored. Without a record the expected id is 0, so a message
  // that names a real family is dropped then too.
  if (body.U64(0) != (family ? family->GetFamilyId() : 0)) return;
  // A negative count is raised to 0 before it is widened; otherwise -1 would become a huge
  // unsigned number.
  const size_t count = body.Count(uint64_t(std::max(body.I32(record_at::kCustomCount), 0)), record_at::kMaxCustoms, record_at::kCustoms, 72);
  // The old entries are replaced as a whole and the new ones start zeroed, so a shorter list
  // leaves nothing behind. This happens only after the family check, so a foreign message does not
  // empty the list.
  vecCustomData.assign(count, {});
  // Entry i starts at 12 + 72 * i, so entry 2 is at byte 156. The bytes are kept packed, in the
  // 72-byte form that CustomSlotValue reads.
  for (size_t i = 0; i < count; ++i) body.Copy(record_at::kCustoms + i * 72, vecCustomData[i].data(), 72);
}

void FamilySystem::OnCsGetListRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCsGetListRsp", body);
  if (body.Size() == 0) return;
  // On an error the groups from the last good answer stay, and the panel is not switched.
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  const size_t count = body.Count(uint64_t(std::max(body.I32(record_at::kGroupCount), 0)), record_at::kMaxGroups, record_at::kGroups, 38);
  vecPZGroups.assign(count, {});
  // Group i starts at 8 + 38 * i, so the second is at byte 46, and it is stored in its packed
  // form.
  for (size_t i = 0; i < count; ++i) body.Copy(record_at::kGroups + i * 38, vecPZGroups[i].data(), 38);
  // This comes last so that the new groups are in place when the panel's script asks for them.
  GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "AxFamilyPZGroupBindPanel", 1);
}

void FamilySystem::OnCsUnbindRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnCsUnbindRsp", body);
  if (body.Size() == 0) return;
  if (const int32_t ret = body.I32(record_at::kRet)) return RecordErrorByCode(ret);
  // The binding is not cleared locally; the family data is requested again and brings the new
  // state.
  RequestFamilyData();
}

void FamilySystem::OnFlcscInfoSync(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnFlcscInfoSync", body);
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // The family id is taken from the player's base info and not from the family record, so the
  // panel can be updated while that record is absent. Counts for another family are ignored.
  if (!self || self->GetFamilyId() != body.U64(0)) return;
  const int32_t left = body.I32(record_at::kFlcscLeft), count = body.I32(record_at::kFlcscCount);
  FamilyPanelStep([=](FamilyPanelView& p) { p.OnInstanceBuilding(left, count); });
}

// Passes -1 in place of the family's own text category, which is the default for the other texts
// shown by key.
void FamilySystem::OnCreateRoomFail() { RecordErrorByKey("PZTALK_CREATE_FAMILY_ROOM_FAIL", nullptr, 0, -1); }

// This and the four below only forward to the panel; without a panel view they do nothing and
// report nothing.
void FamilySystem::OpenCreateFamily() { FamilyPanelStep([](FamilyPanelView& p) { p.OpenCreateFamilyPanel(); }); }
void FamilySystem::OpenCreateFamilySName() { FamilyPanelStep([](FamilyPanelView& p) { p.OpenCreateFamilySNamePanel(); }); }
void FamilySystem::OpenDismissFamily() { FamilyPanelStep([](FamilyPanelView& p) { p.OpenDismissFamily(); }); }
void FamilySystem::OpenLeaveFamily() { FamilyPanelStep([](FamilyPanelView& p) { p.OpenFamilyLeave(); }); }
void FamilySystem::OpenFamilyLevelup() { FamilyPanelStep([](FamilyPanelView& p) { p.OpenFamilyLevelupPanel(); }); }
