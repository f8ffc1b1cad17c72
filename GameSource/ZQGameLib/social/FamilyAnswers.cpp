// The family's answers and notices: the result texts (category 13), the main player's family
// record and the system's state, and the typed script events through "FireEvent".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace fb = family_block;

namespace {
// Sent by OnApplicationListJoinRsp with four zero bytes as its record.
constexpr uint16_t kApplicationStateReq = 9646;  // FAMILY_MSGID_APPLICATION_STATE_REQ

// Fields of the answers, in the order the records pack them.
namespace at {
// Byte offsets into the body. Where a result code leads the answer, zero means success and other
// values select a text.
constexpr size_t kRet = 0, kRetFamily = 4;                                   // 9504, 9505, 9517 (target)
constexpr size_t kCreateFamily = 0, kResponseFamily = 8;                     // 9509 create_family, response_family
// 9526: family_name, member_rid, member_name, duty
constexpr size_t kDutyFamilyName = 32, kDutyMemberId = 48, kDutyMemberName = 56, kDuty = 88;
constexpr size_t kAttrType = 0, kAttrValue = 4;                              // 9531 attr_type, attr_value
constexpr size_t kFlagNames = 4, kFlagName = 4;                              // 9548, 9549
constexpr size_t kNpcList = 4;                                               // 9550 npc_list {npc_num, npc_arr}
constexpr size_t kRenameName = 4, kBcRenameName = 0;                         // 9561, 9562
constexpr size_t kMemberType = 0, kMember = 4;                               // 9574
constexpr size_t kLeaveFamily = 0, kLeaveActor = 8;                          // 9576
constexpr size_t kIsExist = 4;                                               // 9583 is_exist
constexpr size_t kMinLevel = 4;                                              // 9584
}  // namespace at
// The family id takes the eight bytes after the result code, which puts the mask at 4 + 8 = 12.
constexpr size_t kPermissionFamilyAt = 4, kPermissionMaskAt = 12;  // 9552, 9553, 9554
// These widths fit the layout of 9526: the family name at 32 ends at 48, where the member id
// starts, and the member name at 56 ends at 88, where the duty starts.
constexpr size_t kAnswerNameBytes = 16, kMemberNameBytes = 32;
// A family in creation as received: its id, then its name.
constexpr size_t kRespondentFamily = 0, kRespondentName = 8;

// Null while the main player has no family record; callers test it before touching the record.
GeFamilyData* MainFamily() { return FindFamilyData(GetMainPlayerId()); }

// Prefers the hint hook and falls back to the plain text hook; with neither installed the code is
// dropped without a trace.
void ShowHintByCode(int32_t code) {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  if (hooks.showHintByCode) hooks.showHintByCode(FamilySystem::kTextCategory, code);
  else if (hooks.showTextByCode) hooks.showTextByCode(FamilySystem::kTextCategory, code, nullptr, 0);
}
// Goes straight to the text hook, even when a hint hook is installed.
void ShowErrorByCode(int32_t code) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(FamilySystem::kTextCategory, code, nullptr, 0);
}
// The strings behind args belong to the caller and must live until this returns.
void ShowErrorByKey(const char* key, const char* const* args = nullptr, int32_t count = 0) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(FamilySystem::kTextCategory, key, args, count);
}
void SwitchScriptPanel(const char* panel) { GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, panel, 1); }

// Callers may pass c_str() of a temporary string, which lives until the full call expression ends.
// Handlers that may have to pass nil build a GeLuaValue array instead.
template <typename... A>
void Fire(const char* event, const A&... args) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event, args...);
}

// The member's name as the record holds it; empty when he is not listed.
std::string MemberName(const GeFamilyData& family, uint64_t id) {
  // The result is a copy, so it stays valid after the member is removed from the record. The name
  // is cut at the field's width because it may fill the field without a closing zero.
  const uint8_t* member = family.FindMember(id);
  if (!member) return std::string();
  const char* name = reinterpret_cast<const char*>(member + fb::kEntryName);
  return std::string(name, strnlen(name, fb::kEntryNameWidth));
}
}  // namespace

const char* FamilySystem::DutyName(int32_t duty) {
  static const char* const kNames[] = {"未知", "盟主", "长老", "战神", "精英", "成员"};
  // The range test guards the array index; any duty outside 0-5 reads as the entry for 0.
  return duty >= 0 && duty <= 5 ? kNames[duty] : kNames[0];
}

// RenameUpdate calls this with the family block after a rename; when it is null, the record is
// changed in place and nothing more is done with it.
void FamilySystem::SetInfoStub(void (*stub)(const NetMsgBody& body)) { s_infoStub = stub; }

// The family in creation of the answer's id raises the event with its name.
void FamilySystem::CreateResponseAnswer(const NetMsgBody& body, const char* event) {
  // A failed answer ends here with its hint. Otherwise the id is looked up among the stored
  // families in creation, and if none matches, no event is raised.
  if (const int32_t ret = body.I32(at::kRet)) return ShowHintByCode(ret);
  const uint64_t id = body.U64(at::kRetFamily);
  for (const CREATE_FAMILY_INFO& info : vecCreateRespondents) {
    if (GetLeU64(info.bytes, kRespondentFamily) != id) continue;
    const char* name = reinterpret_cast<const char*>(info.bytes + kRespondentName);
    return Fire(event, std::string(name, strnlen(name, kAnswerNameBytes)).c_str());
  }
}
void FamilySystem::OnCreateIncResponseRsp(const NetMsgBody& body) { CreateResponseAnswer(body, "FamilyAgreeCreateResponse"); }
void FamilySystem::OnCreateDecResponseRsp(const NetMsgBody& body) { CreateResponseAnswer(body, "FamilyRefuseCreateResponse"); }

void FamilySystem::OnCreateActorInfoRsp(const NetMsgBody& body) {
  SelfCreateInfo.ullCreate_family = body.U64(at::kCreateFamily);
  SelfCreateInfo.ullResponse_family = body.U64(at::kResponseFamily);
}

// Reads the record just to find the name; duties are written by OnBcChangeMemberDuty.
void FamilySystem::OnChangeShaikhRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowHintByCode(ret);
  const GeFamilyData* family = MainFamily();
  if (!family) return;
  const uint64_t target = body.U64(at::kRetFamily);
  // Kept in a local because args[1].text points into it until InvokeValues returns.
  const std::string name = MemberName(*family, target);
  GeLuaValue args[2];
  args[0].kind = GeLuaValue::kText, args[0].text = "FamilyChangeShaikh";
  if (family->IsMember(target)) args[1].kind = GeLuaValue::kText, args[1].text = name.c_str();  // else nil
  GeLuaCall("FireEvent").InvokeValues(args, 2, nullptr, nullptr);
}

void FamilySystem::OnBcChangeMemberDuty(const NetMsgBody& body) {
  GeFamilyData* family = MainFamily();
  if (!family) return;
  const uint64_t member = body.U64(at::kDutyMemberId);
  const int32_t duty = body.I32(at::kDuty);
  // Must be read before SetMemberDuty, or the event would report the new duty twice. A change from
  // 5 to 2 fires with 5, "成员", 2, "长老".
  const int32_t old = int32_t(family->GetMemberDuty(member));
  family->SetMemberDuty(member, uint32_t(duty));
  // Both names come from the message rather than the record, so they do not depend on the member
  // being listed.
  const std::string memberName = body.Text(at::kDutyMemberName, kMemberNameBytes);
  const std::string familyName = body.Text(at::kDutyFamilyName, kAnswerNameBytes);
  Fire("FamilyMemberDutyChange", memberName.c_str(), old, DutyName(old), duty, DutyName(duty), familyName.c_str());
}

void FamilySystem::OnLevelupRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowHintByCode(ret);
  if (const GeFamilyData* family = MainFamily())
    Fire("FamilyLevelupSuccess", GetLeI32(family->GetBlock(), fb::kLevel), family->GetFamilyName().c_str());
  // Asked for even without a record. The event above has already gone out, with the level the
  // local record held when the answer came.
  RequestFamilyData();
}

void FamilySystem::OnAttributeUpdate(const NetMsgBody& body) {
  Fire("FamilyAttChange", body.I32(at::kAttrType), body.I32(at::kAttrValue));
}

void FamilySystem::OnAvailableFlagNameRsp(const NetMsgBody& body) {
  FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView();
  if (!panel) return;
  // The first field is a count here, not a result code. It reaches the panel unchanged, while at
  // most eight names are read; a count of zero or less gives an empty text.
  const int32_t count = body.I32(at::kRet);
  std::string joined;
  for (int32_t i = 0; i < std::min(count, 8); ++i) {
    // Names lie three bytes apart from offset 4, so the third one starts at 4 + 3 * 2 = 10. They
    // are joined without a separator.
    joined += body.Text(at::kFlagNames + 3 * size_t(i), 3);
    if (joined.size() > 511) joined.resize(511);
  }
  panel->OnCheckSNameRsp(count, joined.c_str());
}

void FamilySystem::OnCreateFlagNameRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) {
    ShowHintByCode(ret);
    // The panel is told of the failure as well as the player, since the hint alone does not reach
    // it.
    if (FamilyPanelView* panel = GetGameInterface().GetFamilyPanelView()) panel->OnCreateFamilySNameFail();
    return;
  }
  RequestFamilyData();
  const std::string flag = body.Text(at::kFlagName, 3);
  const GeFamilyData* family = MainFamily();
  // Taken from the record as it is now, not from the answer to the request just made. Flag and
  // name are locals because the arguments point into them.
  const std::string name = family ? family->GetFamilyName() : std::string();
  GeLuaValue args[3];
  args[0].kind = args[1].kind = GeLuaValue::kText;
  args[0].text = "FamilyCreateSNameSuccess", args[1].text = flag.c_str();
  if (family) args[2].kind = GeLuaValue::kText, args[2].text = name.c_str();  // else nil
  GeLuaCall("FireEvent").InvokeValues(args, 3, nullptr, nullptr);
}

void FamilySystem::OnNpcListRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowErrorByCode(ret);
  if (GeFamilyData* family = MainFamily()) {
    uint8_t list[fb::kNpcInfoSize] = {};
    body.Copy(at::kNpcList, list, sizeof list);
    // The list is stored before the panel is switched, so a panel that reads the record finds the
    // new one. The switch happens even without a record.
    family->SetNpcInfo(list, sizeof list);
  }
  SwitchScriptPanel("AxFamilyNpcRevive");
}

// Shared first step of the three permission answers: logs the answer, checks the family, then the
// result code, then stores the mask. The caller goes on with its own success steps when this
// returns true.
bool FamilySystem::PermissionAnswer(const char* operation, const NetMsgBody& body) {
  m_received.Take(operation, body);
  GeFamilyData* family = MainFamily();
  const uint64_t own = family ? family->GetFamilyId() : 0;
  // Tested before the result code, so an answer for another family reports the wrong family even
  // if it also carries an error. Without a record the own id counts as 0.
  if (body.U64(kPermissionFamilyAt) != own) {
    ShowErrorByKey("FAMILY_PERMISSION_WRONG_FAMILY");
    return false;
  }
  if (const int32_t ret = body.I32(at::kRet)) {
    ShowErrorByCode(ret);
    return false;
  }
  uint8_t mask[fb::kPermissionsSize] = {};
  body.Copy(kPermissionMaskAt, mask, sizeof mask);
  if (family) family->SetPermissions(mask, sizeof mask);
  return true;
}

void FamilySystem::OnPermissionChangeRsp(const NetMsgBody& body) {
  if (!PermissionAnswer("FamilySystem::OnPermissionChangeRsp", body)) return;
  ShowErrorByKey("FAMILY_PERMISSION_CHANGE_SUCCESS");
  Fire("FamilyPermissionChangeSuccess");
}
// A good answer opens the manage panel without a text; the change and reset answers show a text
// and raise an event instead.
void FamilySystem::OnPermissionInfoRsp(const NetMsgBody& body) {
  if (PermissionAnswer("FamilySystem::OnPermissionInfoRsp", body)) SwitchScriptPanel("AxFamilyManage");
}
void FamilySystem::OnPermissionResetRsp(const NetMsgBody& body) {
  if (!PermissionAnswer("FamilySystem::OnPermissionResetRsp", body)) return;
  ShowErrorByKey("FAMILY_PERMISSION_RESET_SUCCESS");
  Fire("FamilyPermissionResetSuccess");
}

namespace {
// The new name into the record (its rename time now), the record again through the family data
// answer, then "FamilyRenamed".
void RenameUpdate(const std::string& name, bool own, void (*stub)(const NetMsgBody&)) {
  if (GeFamilyData* family = MainFamily()) {
    family->Rename(name.c_str());
    // This is a copy, so the new time takes effect through SetRenameInfo below.
    FAMILY_RENAME_INFO rename = family->GetRenameInfo();
    rename.actor_change_name_time = GetSecondsCounter();
    family->SetRenameInfo(rename);
    if (stub) {
      // The stub may replace the record; it reads a copy of the block.
      const std::vector<uint8_t> block(family->GetBlock(), family->GetBlock() + fb::kSize);
      stub(NetMsgBody(block.data(), int(block.size())));
    }
  }
  // Uses the name passed in, because the stub may have replaced the record. The event fires
  // without a record too; own is true for the answer to a request and false for the broadcast.
  Fire("FamilyRenamed", name.c_str(), own);
}
}  // namespace

void FamilySystem::OnRenameRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) {
    // A refused rename leaves the record untouched and tells the script through its own event.
    ShowErrorByCode(ret);
    return Fire("FamilyRenameFailed");
  }
  RenameUpdate(body.Text(at::kRenameName, kAnswerNameBytes), true, s_infoStub);
}

void FamilySystem::OnBcRename(const NetMsgBody& body) {
  RenameUpdate(body.Text(at::kBcRenameName, kAnswerNameBytes), false, s_infoStub);
}

void FamilySystem::OnMonsterSpawnRsp(const NetMsgBody& body) {
  const int32_t code = body.I32(at::kRet);
  // Success is silent; an error shows its text and switches to the monster panel.
  if (code == 0) return;
  ShowErrorByCode(code);
  SwitchScriptPanel("FamilyMonster");
}

// The notice's body is not read; the whole join list is requested again.
void FamilySystem::OnJoinNotify(const NetMsgBody&) { RequestJoinList(); }

void FamilySystem::OnBcMember(const NetMsgBody& body) {
  GeFamilyData* family = MainFamily();
  if (!family) return;
  uint8_t entry[fb::kEntrySize] = {};
  body.Copy(at::kMember, entry, sizeof entry);
  // Type 0 adds the entry, type 1 updates it, and any other type is ignored.
  const int32_t type = body.I32(at::kMemberType);
  if (type == 0) {
    if (!family->AddMember(entry, sizeof entry)) return;  // the list is full
    // The main player's own entry is added to the record but raises no join event.
    if (GetLeU64(entry, fb::kEntryId) == GetMainPlayerId()) return;
    const char* name = reinterpret_cast<const char*>(entry + fb::kEntryName);
    Fire("FamilyMemberJoin", std::string(name, strnlen(name, fb::kEntryNameWidth)).c_str());
  } else if (type == 1) {
    family->UpdateMember(entry, sizeof entry);
  }
}

void FamilySystem::OnBcLeave(const NetMsgBody& body) {
  const uint64_t actor = body.U64(at::kLeaveActor);
  GeFamilyData* family = MainFamily();
  // For another member the event must come before RemoveMember, since his name is read from the
  // record. A leaver who is not listed is ignored, and the main player's own leaving raises no
  // event here.
  if (actor != GetMainPlayerId()) {
    if (!family || !family->IsMember(actor)) return;
    Fire("FamilyMemberLeave", MemberName(*family, actor).c_str());
  }
  if (family) family->RemoveMember(body.U64(at::kLeaveFamily), actor);
}

void FamilySystem::OnApplicationListJoinRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowErrorByCode(ret);
  GetGameInterface().AddChatText("您已成功加入申请列表，请等待血盟召唤", kChatChannel);
  uint8_t record[4] = {};
  NetSystem* net = GetNetSystem();
  // A missing net system and a refused send end the same way, in the debug output; the chat line
  // has been added by then.
  if (!net || !net->SendMessage(kApplicationStateReq, record, int(sizeof record))) OutputDebugStringA("发送失败!\n");
}

void FamilySystem::OnApplicationStateRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowErrorByCode(ret);
  Fire("UpdateFamilyApplicationState", body.I32(at::kIsExist));
}

void FamilySystem::OnMemberMinLevelRsp(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(at::kRet)) return ShowErrorByCode(ret);
  GeFamilyData* family = MainFamily();
  if (!family) return;
  const int32_t level = body.I32(at::kMinLevel);
  // Stored before the text and the event, so a script reacting to the event finds the new level in
  // the record.
  family->SetMemberMinLevel(level);
  const std::string text = std::to_string(level);
  // Points into text, which therefore has to outlive the call below.
  const char* args[1] = {text.c_str()};
  ShowErrorByKey("FAMILY_CHANGE_JOIN_LEVEL_SUCC", args, 1);
  Fire("FamilyJoinLevelChangeSuccess");
}

void FamilySystem::OnLegionInfoRsp(const NetMsgBody& body) {
  // The data is stored first, so listeners of the event read the new state.
  LegionInfo.SetLegionFamilyData(body);
  Fire("LegionFamilySyncSuccess");
}

void FamilySystem::OpenJoinSpecified() { Fire("OpenJoinSpecified"); }
