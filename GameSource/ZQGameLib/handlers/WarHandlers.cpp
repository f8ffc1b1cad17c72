/*
 * Turns fort war, capitol war and war event messages into state changes, result texts and panels.
 * BindWarHandlers registers the rows of kWarRows; a row leads either to a handler here, which
 * shows a text or passes the body's data to the war manager found through War(), or through a
 * template straight to a method of AxWarSystem. Where a handler both stores data and shows a panel
 * or refreshes the war state, the storing comes first, so the display works from the new values.
 * The assertions tie the offsets used below to the protocol records and stop the build when a
 * record changes.
 */
#include "GameSource/ZQGameLib/handlers/WarHandlers.h"

#include <array>
#include <cstddef>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "base/GeGbk.h"
#include "engine/util/GeMarkupText.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// The records' fields where the handlers read them.
static_assert(offsetof(FORT_TRANS_RSP, ret) == 8 && offsetof(FORT_TRANS_RSP, map_id) == 12);
static_assert(offsetof(FORT_SYNC_WAR_INFO, _family_rid) == 8 && offsetof(FORT_SYNC_WAR_INFO, _info) == 20);
// The one-byte sync_type at 8 is followed directly by the block at 9, so the block is unaligned
// and is read through NetMsgBody instead of a cast pointer.
static_assert(offsetof(CAPITOL_WAR_SYNC_INFO, sync_type) == 8 && offsetof(CAPITOL_WAR_SYNC_INFO, sync_pkg) == 9);
static_assert(offsetof(CAPITOL_WAR_INVITE_RSP_PKG, data) == 4);
// The invitation records lie inside the package's data, which starts at 4, so body offsets are 4
// more than record offsets: family_name at 12 in its record is at 16 in the body.
static_assert(4 + offsetof(CAPITOL_WAR_INVITE_NOTIFY, family_name) == 16 &&
              4 + offsetof(CAPITOL_WAR_INVITE_NOTIFY, leader_name) == 56);
static_assert(4 + offsetof(CAPITOL_WAR_INVITE_BROADCAST, inviter_family_name) == 40 &&
              4 + offsetof(CAPITOL_WAR_INVITE_BROADCAST, accepter_family_name) == 88);
static_assert(sizeof(SC_EVENT) == 36);
static_assert(sizeof(FORT_INCOME_RSP) == 12 && offsetof(FORT_INCOME_RSP, income) == 8);
static_assert(offsetof(FORT_EMPLOYEE_POINT_LIST, posts) == 8 && sizeof(FORT_EMPLOYEE_NPC_INFO) == 16);
static_assert(offsetof(FORT_WAR_INFO_RSP, ocpd_time) == 16 && sizeof(FORT_WAR_INFO_RSP) == 24);
static_assert(offsetof(FORT_OWNER_CHANGE_SYNC, family_name) == 12 && offsetof(FORT_OWNER_CHANGE_SYNC, lord_name) == 36);
static_assert(sizeof(CAPITOL_OWNER_SYNC_INFO) == sizeof(FORT_OWNER_CHANGE_SYNC));
static_assert(offsetof(CAPITOL_WAR_INST_LIST_GET_RSP, insts) == 12 && sizeof(CAPITOL_INST_NODE) == 13);
static_assert(offsetof(CAPITOL_WAR_PARTI_LIST_RSP_PKG, families) == 20 && sizeof(CAPITOL_FAMILY_NODE) == 24);
// The request and the answer keep result at the same offset, so that field reads the same
// whichever of the two records the body holds.
static_assert(offsetof(CAPITOL_WAR_LEVELUP_INST_REQ, result) == 16 && offsetof(CAPITOL_WAR_LEVELUP_INST_RSP, result) == 16);
static_assert(offsetof(CAPITOL_SYNC_ALL, capitols) == 1 && sizeof(CAPITOL_SYNC_PRO) == 3155);
static_assert(offsetof(CAPITOL_SYNC_PRO, sign_state) == 80);
static_assert(sizeof(CAPITOL_WAR_TIME_SYNC) == 5 && sizeof(CAPITOL_WAR_FAMILY_SYNC) == 1100);

// Category for the fort and event result codes; the capitol's codes and invitation text are looked
// up under kCapitolCategory.
constexpr int32_t kGlobalCategory = -1;
constexpr int32_t kCapitolCategory = 39;
constexpr int32_t kChatNoticeChannel = 19;
// Upper limits for reading names out of a body, in bytes and not in characters; a GBK Chinese
// character takes two.
constexpr size_t kFamilyNameBytes = 16, kLeaderNameBytes = 32;
constexpr size_t kInviteTextBytes = 511;
// Panels of the war: fort income, hire points, the fort look-up and the capitol's instruments.
enum : int32_t { kFortIncomePanel = 50, kFortHirePanel = 49, kFortLookupPanel = 51, kInstrumentPanel = 52 };

// Null while there is no main world or it has no war manager, so callers test the result. It is
// fetched again for each message and not kept, so no handler holds a pointer from an earlier
// world.
WarManager* War() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetWarManager() : nullptr;
}
void ShowPanel(int32_t panel) { GetGameInterface().SetGamePanelVisible(panel, 1); }

// FORT_INCOME_RSP (fort id, miner count, income).
void On_FORT_MSGID_INCOME_RSP(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war) return;
  // The arguments run against the order of the body: income at 8 first, then the miner count at 4,
  // then the fort id at 0. Income is read as unsigned, the other two as signed.
  war->OnIncomeRsp(body.U32(8), body.I32(4), body.I32(0));
  ShowPanel(kFortIncomePanel);
}
// FORT_EMPLOYEE_POINT_LIST (fort id, count, 20 posts of 16 bytes).
void On_FORT_MSGID_EMPLOYEE_POINT_LIST(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war) return;
  // The view starts at the first post, so post i lies at 16 * i in it: post 2 is at 32 in the view
  // and at 40 in the body.
  war->OnEmployeePointList(body.From(8), body.I32(4), body.I32(0));
  ShowPanel(kFortHirePanel);
}
void On_FORT_MSGID_WAR_INFO_RSP(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war) return;
  // The model receives the whole body, so its offsets count from the start of the message, unlike
  // the post list above.
  war->GetFortInfoModel()->SetValue(body);
  ShowPanel(kFortLookupPanel);
}
void On_CAPITOL_WAR_MSGID_PARTI_LIST_RSP(const NetMsgBody& body) {
  if (WarManager* war = War(); war && body.Size() > 0) war->OnPartiListRsp(body);
}
// The message id says request, but the body is treated as the answer to a level-up. An empty body
// is dropped before the war manager sees it.
void On_CAPITOL_WAR_MSGID_LEVELUP_INST_REQ(const NetMsgBody& body) {
  if (WarManager* war = War(); war && body.Size() > 0) war->OnLevelupInstRsp(body);
}
// The method is a template argument, so each use yields a plain function that fits a table row
// without captured state. War() is not consulted, and an empty body is passed on, so the chosen
// method has to cope with size 0.
template <void (AxWarSystem::*Operation)(const NetMsgBody&)>
void ToWarSystem(const NetMsgBody& body) {
  (AxWarSystem::Instance()->*Operation)(body);
}
// Like ToWarSystem, but an empty body is dropped; for methods that should run only when there is
// data.
template <void (AxWarSystem::*Operation)(const NetMsgBody&)>
void ToWarSystemWithBody(const NetMsgBody& body) {
  if (body.Size() > 0) (AxWarSystem::Instance()->*Operation)(body);
}

void On_FORT_MSGID_EMPLOY_NPC_RSP(const NetMsgBody& body) {
  // Code 0 means the hire succeeded and gets a fixed broadcast; other codes are shown as a result
  // text without arguments.
  const int32_t ret = body.I32(offsetof(FORT_EMPLOY_NPC_RSP, _ret));
  if (ret != 0) ShowGameErrorInfo(kGlobalCategory, ret, nullptr, 0);
  else GetGameInterface().ShowGameBroadcast("雇佣成功");
}

void On_FORT_MSGID_TRANS_RSP(const NetMsgBody& body) {
  const int32_t ret = body.I32(offsetof(FORT_TRANS_RSP, ret));
  if (ret == 0) return;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(int32_t(body.U32(offsetof(FORT_TRANS_RSP, map_id)))) : nullptr;
  // Reached with null both when the map table is not loaded and when it lacks the id. The result
  // text needs the map's name as its argument, so nothing is shown then; past this line maps is
  // known to be non-null.
  if (!map) return;
  const char* args[1] = {maps->GetMapName(int32_t(body.U32(offsetof(FORT_TRANS_RSP, map_id))))};
  ShowGameErrorInfo(kGlobalCategory, ret, args, 1);
}

void On_FORT_MSGID_SYNC_WAR_INFO(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war) return;
  // A sync may be the first word of this fort, so the instance is created on demand. The NiPointer
  // holds a reference to it until the handler ends.
  NiPointer<AxFortInstance> fort = war->GetOrCreateFortInstance(body.I32(offsetof(FORT_SYNC_WAR_INFO, _fort_id)),
                                                                body.I32(offsetof(FORT_SYNC_WAR_INFO, _map_id)));
  // The owner comes with each sync, whatever _type says, so it is set before the switch.
  fort->SetOwner(body.U64(offsetof(FORT_SYNC_WAR_INFO, _family_rid)));
  const size_t info = offsetof(FORT_SYNC_WAR_INFO, _info);
  // _type decides what the number in _info means. Type 0 with 500 sets the totem's hit points to
  // 500; type 2 with _info 1 and _time 600 calls SetState(1, 600). _time is read for type 2 alone.
  switch (body.I32(offsetof(FORT_SYNC_WAR_INFO, _type))) {
    case 0: fort->SetTotemHp(body.I32(info)); break;
    case 1: fort->SetTotemInvincibleTime(body.I32(info)); break;
    case 2: fort->SetState(body.I32(info), body.I32(offsetof(FORT_SYNC_WAR_INFO, _time))); break;
    default: break;
  }
  // Runs for an unknown type too, since the owner may have changed.
  war->RefreshWarState();
}

void On_CAPITOL_WAR_MSGID_WAR_SYNC_INFO(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war) return;
  NiPointer<AxCapitolInstance> capitol = war->GetOrCreateCapitolInstance(
      body.I32(offsetof(CAPITOL_WAR_SYNC_INFO, capitol_tid)), body.I32(offsetof(CAPITOL_WAR_SYNC_INFO, map_id)));
  const NetMsgBody block = body.From(offsetof(CAPITOL_WAR_SYNC_INFO, sync_pkg));
  // Type 1 carries the 1100-byte family block and type 2 the 5-byte time block. The setters get
  // the address of a local view that ends with this handler, so they must not keep the pointer.
  switch (body.U8(offsetof(CAPITOL_WAR_SYNC_INFO, sync_type))) {
    case 1: capitol->SetFamilySync(&block); break;
    case 2: capitol->SetTimeSync(&block); break;
    default: break;
  }
  war->RefreshWarState();
}

void On_CAPITOL_WAR_MSGID_INVITE_RSP(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war || body.Size() == 0) return;
  constexpr size_t kData = offsetof(CAPITOL_WAR_INVITE_RSP_PKG, data);
  // type selects which record lies in data: a result for 1 and 3, an invitation for 2, a broadcast
  // for 4. Reading data under the wrong type would take ids for text.
  switch (body.I32(offsetof(CAPITOL_WAR_INVITE_RSP_PKG, type))) {
    case 1:
    case 3:
      // A zero result is silent; only a non-zero code is shown.
      if (const int32_t result = body.I32(kData + offsetof(CAPITOL_WAR_INVITE_RESULT, result)))
        ShowGameErrorInfo(kCapitolCategory, result, nullptr, 0);
      break;
    case 2: {
      const std::string family = body.Text(kData + offsetof(CAPITOL_WAR_INVITE_NOTIFY, family_name), kFamilyNameBytes);
      const std::string leader = body.Text(kData + offsetof(CAPITOL_WAR_INVITE_NOTIFY, leader_name), kLeaderNameBytes);
      // These pointers refer to the two strings above, which must stay alive and unchanged until
      // the text is formatted.
      const char* args[2] = {family.c_str(), leader.c_str()};
      std::string text;
      FormatGameErrorText(text, kCapitolCategory, "CAPITOL_ASK_INVITION", args, 2);
      // The built-in sentence steps in when the table gives no text, so the player is still asked.
      // Both versions take the family first and the leader second.
      if (text.empty()) text = FillBuiltInText("血盟%s盟主%s邀请您血盟参加协防城战, 是否同意？", {family, leader});
      CapitolInviteNotice notice;
      // The notice's mapId receives the message's capitol_tid; code that reads the notice gets
      // that id.
      notice.mapId = body.I32(kData + offsetof(CAPITOL_WAR_INVITE_NOTIFY, capitol_tid));
      notice.familyId = body.U64(kData + offsetof(CAPITOL_WAR_INVITE_NOTIFY, family_rid));
      notice.inviterId = body.U64(kData + offsetof(CAPITOL_WAR_INVITE_NOTIFY, leader_rid));
      notice.familyName = family;
      notice.inviterName = leader;
      // The cut goes through GbkCut because a plain byte cut could split a two-byte character. The
      // text and the notice live only for this call, so the war manager must copy what it needs
      // later.
      war->OnInviteNotify(std::string(GbkCut(text, kInviteTextBytes)).c_str(), &notice);
      break;
    }
    case 4: {
      const std::string accepter =
          body.Text(kData + offsetof(CAPITOL_WAR_INVITE_BROADCAST, accepter_family_name), kFamilyNameBytes);
      const std::string inviter =
          body.Text(kData + offsetof(CAPITOL_WAR_INVITE_BROADCAST, inviter_family_name), kFamilyNameBytes);
      // The accepter is named first although the inviter comes first in the record (40 against
      // 88). With accepter A and inviter B the line says that A accepted B's invitation.
      const std::string text = FillBuiltInText("血盟%s接受血盟%s的邀请，参加城战协防！", {accepter, inviter});
      GetGameInterface().AddChatText(text.c_str(), kChatNoticeChannel);
      break;
    }
    default: break;
  }
}

void On_CAPITOL_WAR_MSGID_ENTER_RSP(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(offsetof(CAPITOL_WAR_ENTER_RSP, ret))) ShowGameErrorInfoNoArgs(kCapitolCategory, ret);
}

void On_CAPITOL_WAR_MSGID_INST_LIST_RSP(const NetMsgBody& body) {
  WarManager* war = War();
  if (!war || body.I32(offsetof(CAPITOL_WAR_INST_LIST_RSP_PKG, type)) != 1) return;
  // The instrument panel opens only if the war manager reports true for the list.
  if (war->OnInstListRsp(body.From(offsetof(CAPITOL_WAR_INST_LIST_RSP_PKG, data)))) ShowPanel(kInstrumentPanel);
}

// 1: the war of the player's map, 2: the player's war; 3 shows the first parameter's text.
void On_SC_MSGID_SC_EVENT(const NetMsgBody& body) {
  const int32_t type = body.I32(offsetof(SC_EVENT, event_type));
  // Handled before the war manager is fetched, so this text appears even without one.
  if (type == 3) return ShowGameErrorInfoNoArgs(kGlobalCategory, int32_t(body.U32(offsetof(SC_EVENT, event_param1))));
  WarManager* war = War();
  if (!war) return;
  AxWarInstance* instance = nullptr;
  if (type == 1) instance = war->GetCurrentMapWar();
  else if (type == 2) instance = war->GetPlayerWarInstance();
  // Stays null for other event types and when the player has no matching war; the event is then
  // dropped.
  if (instance) instance->SetReviveTimes(&body);
}

// The size must follow the rows: a surplus row fails to compile, but a size set too large would
// leave empty rows at the end. The table is constexpr because BindRows takes it as a template
// argument.
constexpr std::array<ForwardRow, 20> kWarRows{{
    {NetSystem::kGameTable, FORT_MSGID_INCOME_RSP, &On_FORT_MSGID_INCOME_RSP},
    {NetSystem::kGameTable, FORT_MSGID_EMPLOYEE_POINT_LIST, &On_FORT_MSGID_EMPLOYEE_POINT_LIST},
    {NetSystem::kGameTable, FORT_MSGID_EMPLOY_NPC_RSP, &On_FORT_MSGID_EMPLOY_NPC_RSP},
    {NetSystem::kGameTable, FORT_MSGID_SYNC_WAR_INFO, &On_FORT_MSGID_SYNC_WAR_INFO},
    {NetSystem::kGameTable, FORT_MSGID_WAR_INFO_RSP, &On_FORT_MSGID_WAR_INFO_RSP},
    {NetSystem::kGameTable, FORT_MSGID_SIGN_UP_RSP, &ToWarSystem<&AxWarSystem::OnSignUpRsp>},
    {NetSystem::kGameTable, FORT_MSGID_INVITE_RSP, &ToWarSystem<&AxWarSystem::OnInviteRsp>},
    {NetSystem::kGameTable, FORT_MSGID_TRANS_RSP, &On_FORT_MSGID_TRANS_RSP},
    {NetSystem::kGameTable, FORT_MSGID_FORT_NOTIFY_EVENT, &ToWarSystem<&AxWarSystem::OnFortNotifyEvent>},
    {NetSystem::kGameTable, FORT_MSGID_OWNER_SYNC, &ToWarSystemWithBody<&AxWarSystem::OnOwnerSync>},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_INVITE_RSP, &On_CAPITOL_WAR_MSGID_INVITE_RSP},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_ENTER_RSP, &On_CAPITOL_WAR_MSGID_ENTER_RSP},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_OWNER_SYNC_INFO, &ToWarSystemWithBody<&AxWarSystem::OnOwnerSyncInfo>},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_SIGN_UP_RSP, &ToWarSystemWithBody<&AxWarSystem::OnCapitolSignUpRsp>},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_INST_LIST_RSP, &On_CAPITOL_WAR_MSGID_INST_LIST_RSP},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_PARTI_LIST_RSP, &On_CAPITOL_WAR_MSGID_PARTI_LIST_RSP},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_LEVELUP_INST_REQ, &On_CAPITOL_WAR_MSGID_LEVELUP_INST_REQ},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_SYNC_ALL, &ToWarSystemWithBody<&AxWarSystem::OnSyncAll>},
    {NetSystem::kGameTable, CAPITOL_WAR_MSGID_WAR_SYNC_INFO, &On_CAPITOL_WAR_MSGID_WAR_SYNC_INFO},
    {NetSystem::kGameTable, SC_MSGID_SC_EVENT, &On_SC_MSGID_SC_EVENT},
}};
}  // namespace

void BindWarHandlers(NetSystem& net) { BindRows<kWarRows, RunForwardRow>(net); }
