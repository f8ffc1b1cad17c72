/*
 * Turns scene and login messages into stored records, on-screen texts and script events.
 * BindSceneNoticeHandlers enters the handlers in the login or the game table; a handler gets the
 * raw body with its length, and where it needs fields it reads them through NetMsgBody or a
 * zero-filled copy of the protocol structure. Handlers that store something look up the main
 * player's record on each message and skip the storing when there is none. Script events carry
 * their values by position, so their argument order is a contract with the scripts. The text and
 * count methods of the script-filled channel and console records close the code.
 */
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"

#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "base/GeGbk.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetSystem.h"

namespace {

// The record copied from the body: missing bytes read as zero.
template <class T>
std::unique_ptr<T> Record(const void* body, int length) {
  // make_unique value-initialises the record, which is why bytes the body lacks stay zero. The
  // copy has the structure's full size and alignment whatever the body's length, so handlers can
  // read its fields directly. T has to be a plain structure that may be filled byte by byte. The
  // record is freed when the handler returns, so nothing may keep a pointer into it.
  auto record = std::make_unique<T>();
  NetMsgBody(body, length).Copy(0, record.get(), sizeof(T));
  return record;
}

// Finds the record but doesn't create one, so callers have to test for null; MainMissions creates
// its record when it is missing.
GeBaseInfoData* MainBaseInfo() { return FindBaseInfoData(GetMainPlayerId()); }

// The main player's mission record; null without a main player.
GeDailyMissionData* MainMissions() {
  // The id is tested first so that no mission record is created for id 0.
  const uint64_t id = GetMainPlayerId();
  return id ? GetOrCreateDailyMissionData(id) : nullptr;
}

// Keeps two values of the activity data in the base record; the rest only passes through to the
// scripts. The returned days stored here are what FireAccumulated later uses as the number of days
// to add up.
void StoreFriendsReturn(GeBaseInfoData& base, const FRIENDS_RETURN_ACTIVITY_CLIENT_DATA& data) {
  base.SetLostType(static_cast<int32_t>(data.lost_type));
  base.SetReturnedDays(data.returned_days);
}

// The sender for the whole set of activity values, shared by the data sync and the experience
// reward answer. The box reward answer does not use it.
void FireOldFriendData(const FRIENDS_RETURN_ACTIVITY_CLIENT_DATA& d) {
  GeFireScriptEvent("UpdateOldFriendDataEvent", d.lost_days, d.returned_days, d.exp_buff_left_ts, d.is_exp_buff_acquired,
            d.is_box_acquired, d.is_inv_rwd_acquired, d.is_acc_act_val_rwd_acquired,
            d.is_acc_gold_coin_val_rwd_acquired);
}

// Reads either answer as ACC_ACTIVE_VALUE_RSP. The assertion compares sizes only, so the two
// structures must also keep the same layout.
void FireAccumulated(const char* event, const void* body, int length) {
  // Both answers are seven elements.
  static_assert(sizeof(ACC_ACTIVE_VALUE_RSP) == sizeof(ACC_GOLD_COIN_COST_RSP));
  // Without a base record the number of returned days is unknown, so no event is fired at all, not
  // even one with a sum of 0.
  const GeBaseInfoData* base = MainBaseInfo();
  if (!base) return;
  const auto record = Record<ACC_ACTIVE_VALUE_RSP>(body, length);
  GeFireScriptEvent(event, SumReturnedDays(record->elems, base->GetReturnedDays(), GetSecondsCounter()));
}

// Overwrites every value and temporary value of one mission. With fire set, each slot sends its
// own event even when old and new are equal; without it the caller announces the change itself.
void SetMissionValues(GeDailyMissionData& missions, uint32_t id, const DAILY_MISSION_CUSTOM_DATA& data, bool fire) {
  for (int32_t i = 0; i < GeDailyMissionData::kValueCount; ++i) {
    // Read before the write, because the event carries both the old and the new value.
    const int32_t old = missions.GetValue(id, i);
    missions.SetValue(id, i, data.int_data[i]);
    if (fire) GeFireScriptEvent("DailyMissionActorDataChanged", id, i, old, data.int_data[i]);
  }
  for (int32_t i = 0; i < GeDailyMissionData::kTempValueCount; ++i) {
    const int32_t old = missions.GetTempValue(id, i);
    missions.SetTempValue(id, i, data.temp_int_data[i]);
    if (fire) GeFireScriptEvent("DailyMissionActorTempDataChanged", id, i, old, data.temp_int_data[i]);
  }
}

}  // namespace

// The two null arguments stand where a result reader and its target would go, so the script's
// result is not read. A null panel reaches the script as an empty name.
void CallLuaSwitchScriptPanel(const char* panel, int32_t show) {
  GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, panel ? panel : "", show);
}

void FireMoneyChangeEvent() { GeFireScriptEvent("MoneyChange"); }
void FirePackageLostEvent(int32_t a, int32_t b, int32_t c) { GeFireScriptEvent("PackageLost", a, b, c); }
void FireEnterMapEvent(int32_t mapId) { GeFireScriptEvent("EnterMap", mapId); }
void FirePitchStateChangedEvent(bool pitched) { GeFireScriptEvent("PitchStateChanged", pitched); }
void FireLevelupLimitedEvent(int32_t level, bool reached) { GeFireScriptEvent("LevelupLimited", level, reached); }
void FireRollSyncNotifyEvent(int32_t a, int32_t b, int32_t c, int32_t d, const char* name, int32_t e, uint64_t id) {
  // AxIdType takes the low half first: id 0x0000000200000005 becomes low 5 and high 2.
  const AxIdType value(uint32_t(id), uint32_t(id >> 32));
  GeFireScriptEvent("RollSyncNotify", a, b, c, d, name ? name : "", e, GeLuaCopy<AxIdType>{value, "struct AxIdType *"});
}

// With 2 returned days, now 100, and stamps 0, 90, 150, 80, 70 on elements 6 down to 2, element 6
// is skipped as unstamped and 4 as in the future. Elements 5 and 3 are added and use up both days,
// so element 2 is not reached. Values 30 and 20 on those two give 50. Zero days give 0, and more
// than seven days add no more than seven do.
uint32_t SumReturnedDays(const ACC_VALUE_ELEM (&elems)[7], uint32_t returnedDays, uint32_t now) {
  uint32_t sum = 0;
  uint32_t left = returnedDays;
  for (int i = 6; i >= 0 && left > 0; --i) {
    // Skips before the decrement, so an element that is not usable costs no day.
    if (elems[i].timestamp == 0 || elems[i].timestamp > now) continue;
    sum += elems[i].value;
    --left;
  }
  return sum;
}

void On_SCENE_MSGID_SYSTEM_NOTICE(const void* body, int length) {
  // Copied into a string first, so the broadcast gets a terminated text even if the notice fills
  // its whole field.
  const std::string notice = NetMsgBody(body, length).Text(0, sizeof(SYSTEM_NOTICE_DATA::notice));
  GetGameInterface().ShowServerBroadcast(notice.c_str());
}

void On_SCENE_MSGID_TRANSFER_REGION_RSP(const void* body, int length) {
  const int32_t code = NetMsgBody(body, length).I32(offsetof(TRANSFER_REGION_RSP, error_id));
  if (code != 0) ShowGameErrorInfoNoArgs(-1, code);
}

// Also bound to SCENE_MSGID_TRANSFER_RSP, so the bodies of both messages must begin with their
// 32-bit code. Code 0 shows nothing.
void On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY(const void* body, int length) {
  const int32_t code = NetMsgBody(body, length).I32(0);
  if (code != 0) ShowGameErrorInfoNoArgs(-1, code);
}

// Shows negative codes only, unlike the transfer answers, which show any code but 0: a code of 5
// is silent here and shown there. The divorce answer shares this handler.
void On_SCENE_MSGID_COMMON_FAIL_TIPS(const void* body, int length) {
  const int32_t code = NetMsgBody(body, length).I32(0);
  if (code < 0) ShowGameErrorInfoNoArgs(-1, code);
}

void On_SCENE_MSGID_MAP_LEVEL_CHECK_FAILED(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.I32(offsetof(TRANSFER_LEVEL_CHECK_FAILED, error_id)) == 0) return;
  // Receives the script's answer because the reader needs a target; nothing here depends on it.
  bool unused = false;
  GeLuaCall("CheckMapTransLevelCondition")
      .Invoke(&GeLuaReadBool, &unused, b.I32(offsetof(TRANSFER_LEVEL_CHECK_FAILED, map_id)));
}

// Calls a named script function directly instead of firing an event. Any non-zero online byte
// counts as online.
void On_SCENE_MSGID_ONLINE_STATUS_NOTIFY(const void* body, int length) {
  const NetMsgBody b(body, length);
  const bool online = b.U8(offsetof(SCENE_ONLINE_STATUS_NOTIFY, is_online)) != 0;
  const std::string name = b.Text(offsetof(SCENE_ONLINE_STATUS_NOTIFY, actor_name), ACTOR_NAME_LEN);
  GeLuaCall("OnNetEvent_Chat_OnlineStatusChange").Invoke(nullptr, nullptr, online, name);
}

void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC(const void* body, int length) {
  const auto record = Record<ACTOR_DAILY_MISSION_SYNC>(body, length);
  GeDailyMissionData* missions = MainMissions();
  if (!missions) return;
  const uint32_t id = uint32_t(int32_t(record->id));
  missions->SetState(id, record->unit.state);
  missions->SetLastJoinTime(id, record->unit.last_ts);
  // An index of -1 means that no custom values come with this message. Returning here keeps the
  // stored ones, which would otherwise be overwritten; state and join time have already been taken
  // over.
  if (record->unit.custom_data_index == -1) return;
  SetMissionValues(*missions, id, record->custom_data, true);
}

void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_COMMON(const void* body, int length) {
  const auto record = Record<ACTOR_DAILY_MISSION_SYNC_COMMON>(body, length);
  GeDailyMissionData* missions = MainMissions();
  if (!missions) return;
  for (const DAILY_MISSION_UNIT& unit : record->units) {
    const uint32_t id = uint32_t(int32_t(unit.id));
    // Each mission is added before its state and time are set. This bulk form carries no custom
    // values and fires no event, unlike the sync of a single mission.
    missions->AddMission(id);
    missions->SetState(id, unit.state);
    missions->SetLastJoinTime(id, unit.last_ts);
  }
}

void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM(const void* body, int length) {
  const NetMsgBody b(body, length);
  const auto record = Record<ACTOR_DAILY_MISSION_SYNC_CUSTOM>(body, length);
  GeDailyMissionData* missions = MainMissions();
  if (!missions) return;
  // The claimed number is passed together with the array's capacity, the offset of the entries and
  // their size, so that the loop keeps to entries that fit the array and the received body.
  const size_t count = b.Count(uint32_t(record->custom_data_num), std::size(record->custom_data),
                               offsetof(ACTOR_DAILY_MISSION_SYNC_CUSTOM, custom_data), sizeof(DAILY_MISSION_CUSTOM_ENTRY));
  for (size_t i = 0; i < count; ++i) {
    const DAILY_MISSION_CUSTOM_ENTRY& entry = record->custom_data[i];
    const uint32_t id = uint32_t(int32_t(entry.id));
    // Per-slot events are switched off here; the scripts get one event for each mission once all
    // its values are stored.
    SetMissionValues(*missions, id, entry.data, false);
    GeFireScriptEvent("DailyMissionFullActorDataChanged", id);
  }
}

void On_SCENE_MSGID_EVERYDAY_RESET_FINISH_NOTIFY(const void*, int) { GeFireScriptEvent("EverydayResetNotify"); }

void On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP(const void* body, int length) {
  const auto r = Record<DAILY_ONLINE_GET_REWARD_RSP>(body, length);
  // The scripts hear of the result in either case; the progress update below follows only on
  // success, when ret is 0.
  GeFireScriptEvent("OnGetOnlineRewardRsp", r->ret);
  if (r->ret != 0) return;
  const uint32_t now = GetSecondsCounter();
  // The subtraction is unsigned, so a reward time that is not before now gives 0 instead of
  // wrapping. With now 100, a reward time of 40 gives 60, while 130 would wrap to 4294967266
  // without the test.
  const uint32_t elapsed = r->reward_time < now ? now - r->reward_time : 0;
  GeFireScriptEvent("OnOnlineRewardUpdate", r->next_seq_id, elapsed);
}

void On_SCENE_MSGID_DAILY_ONLINE_DATA_SYNC_CLIENT(const void* body, int length) {
  const auto r = Record<DAILY_ONLINE_DATA_SYNC_CLIENT>(body, length);
  // The same event as after a collected reward, but here the time is taken from the message as it
  // stands and not worked out from the clock.
  GeFireScriptEvent("OnOnlineRewardUpdate", r->reward_seq, r->total_ts);
}

void On_SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC(const void* body, int length) {
  GeBaseInfoData* base = MainBaseInfo();
  if (!base) return;
  const auto r = Record<FRIENDS_RETURN_DATA_SYNC>(body, length);
  // Stored before the event is fired, so a script that reads the base record while handling it
  // finds the new values.
  StoreFriendsReturn(*base, r->data);
  FireOldFriendData(r->data);
}

void On_SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP(const void* body, int length) {
  const auto r = Record<FRIENDS_RETURN_GET_EXP_REWARD_RSP>(body, length);
  if (r->ret != 0) {
    ShowGameErrorInfoNoArgs(-1, r->ret);
    return;
  }
  // A missing base record only skips the storing; the events below are still fired, whereas the
  // data sync above stops altogether.
  if (GeBaseInfoData* base = MainBaseInfo()) StoreFriendsReturn(*base, r->data);
  GeFireScriptEvent("OldFriendGetExpRspEvent", r->ret, r->data.lost_days, r->data.returned_days, r->data.exp_buff_left_ts);
  FireOldFriendData(r->data);
}

void On_SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_RSP(const void* body, int length) {
  const auto r = Record<FRIENDS_RETURN_GET_BOX_REWARD_RSP>(body, length);
  if (r->ret != 0) {
    ShowGameErrorInfoNoArgs(-1, r->ret);
    return;
  }
  if (GeBaseInfoData* base = MainBaseInfo()) StoreFriendsReturn(*base, r->data);
  // No UpdateOldFriendDataEvent follows, unlike after the experience reward, so scripts learn of
  // the box from the values of this event.
  GeFireScriptEvent("OldFriendGetBoxRspEvent", r->ret, r->data.returned_days, r->data.is_box_acquired);
}

void On_SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP(const void* body, int length) {
  const int32_t result = NetMsgBody(body, length).I32(offsetof(FRIENDS_RETURN_INVITE_RSP, result));
  if (result != 0)
    ShowGameErrorInfoNoArgs(-1, result);
  else
    GeFireScriptEvent("OnOldFriendReturnInviteSuccess");
}

void On_SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  const int32_t result = b.I32(offsetof(FRIENDS_RETURN_INVITE_REWARD_RSP, result));
  if (result != 0)
    ShowGameErrorInfoNoArgs(-1, result);
  else
    GeFireScriptEvent("OnOldFriendGetInviteRewardSuccess", b.I32(offsetof(FRIENDS_RETURN_INVITE_REWARD_RSP, reward_type)));
}

void On_SCENE_MSGID_ACC_ACTIVE_VALUE_RSP(const void* body, int length) {
  FireAccumulated("OnAccActiveValueRsp", body, length);
}

void On_SCENE_MSGID_ACC_GOLD_COIN_COST_RSP(const void* body, int length) {
  FireAccumulated("OnAccGoldCoinCostRsp", body, length);
}

void On_SCENE_MSGID_DOWN_COMMON_EVENT(const void* body, int length) {
  const auto r = Record<DOWN_COMMON_EVENT>(body, length);
  // Both 64-bit parameters are split into halves, low half first, as for the roll event.
  const AxIdType big1(uint32_t(r->big_param1), uint32_t(r->big_param1 >> 32));
  const AxIdType big2(uint32_t(r->big_param2), uint32_t(r->big_param2 >> 32));
  GeFireScriptEvent("DownComment", r->event_type, r->param1, r->param2, r->param3, r->param4,
            GeLuaCopy<AxIdType>{big1, "struct AxIdType *"}, GeLuaCopy<AxIdType>{big2, "struct AxIdType *"});
}

void On_SC_MSGID_GENERIC_GSC_RSP(const void* body, int length) {
  AxSC_GENERIC_CHANNEL_DATA copy;
  // Fills only the wrapped protocol record, hence the size of copy.data. The outer type 1 set by
  // the constructor gives way to the type in the body.
  NetMsgBody(body, length).Copy(0, &copy.data, sizeof copy.data);
  GeFireScriptEvent("OnGenericGscRsp", GeLuaCopy<AxSC_GENERIC_CHANNEL_DATA>{copy, "struct AxSC_GENERIC_CHANNEL_DATA *"});
}

void On_CONSOLE_MSGID_SCRIPT_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  const std::string text = b.Text(offsetof(CONSOLE_SCRIPT_RSP, errmsg), sizeof(CONSOLE_SCRIPT_RSP::errmsg));
  GeFireScriptEvent("OnConsoleScriptRsp", b.I32(offsetof(CONSOLE_SCRIPT_RSP, errcode)),
            b.I32(offsetof(CONSOLE_SCRIPT_RSP, target)), text);
}

void On_SCENE_MSGID_SVR_INFO_SYNC(const void* body, int length) {
  HandleServerInfoSync(body, length > 0 ? size_t(length) : 0);
}

void On_SCENE_MSGID_GTS_INSTANCE_INFO_SYNC(const void* body, int length) {
  HandleGtsInstanceInfoSync(body, length > 0 ? size_t(length) : 0);
}

// A negative length becomes 0; cast directly, -1 would turn into the largest size_t and claim an
// enormous body.
size_t BodySize(int length) { return length > 0 ? size_t(length) : 0; }

void On_SCENE_MSGID_SHAKE_EARTH(const void*, int) {
  if (ManPlayer* player = GetMainPlayer()) player->PlayCinematic("SJT_Boss_Shake.cmt", 0);
}

void On_SCENE_MSGID_NPC_TALK_RSP(const void* body, int length) {
  ManPlayer* player = GetMainPlayer();
  const NetMsgBody b(body, length);
  // A refused talk ends here without an error text, and nothing is changed without a main player.
  if (!player || b.I32(offsetof(NPC_TALK_RSP, ret)) != 0) return;
  const uint64_t npc = b.U64(offsetof(NPC_TALK_RSP, npc_rid));
  GetGameInterface().SetPanelsNpc(npc);
  if (ZQQuestUIManager* quests = GetQuestUIManager()) quests->OnNpcTalk(npc);
  // The walk is stopped before the state changes, after the panels and the quest interface have
  // been told which NPC is meant.
  player->GetMoveController().StopMove();
  player->ChangeState(1, 8);
}

void On_SCENE_MSGID_ACTOR_BADGE_INFO_SYNC(const void* body, int length) {
  GeBaseInfoData* base = MainBaseInfo();
  if (!base) return;
  const NetMsgBody b(body, length);
  // A view that starts at the badge array, so the copy below counts its offset from 0.
  const NetMsgBody entries = b.From(offsetof(BADGES_SYNC_INFO, badges));
  const size_t count = b.Count(b.U32(offsetof(BADGES_SYNC_INFO, count)), GeBaseInfoData::kMaxBadges,
                               offsetof(BADGES_SYNC_INFO, badges), GeBaseInfoData::kBadgeSize);
  // Sized by the limited count and not by the number the message claims. With a count of 0
  // SetBadges is still called, with size 0 and a pointer that may be null.
  std::vector<uint8_t> bytes(count * GeBaseInfoData::kBadgeSize);
  entries.Copy(0, bytes.data(), bytes.size());
  base->SetBadges(uint32_t(count), bytes.data(), bytes.size());
}

void On_SCENE_MSGID_EQUIP_REMOLD_EXP_SYNC(const void* body, int length) {
  GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return;
  const auto r = Record<EQUIP_REMOLD_EXP_SYNC>(body, length);
  // SetRemould gets plain numbers without names, so their order in this array is what tells them
  // apart.
  const uint32_t values[5] = {r->last_timestamp, r->remold_times_today, r->remold_exp, r->remold_times_total,
                              r->equip_lvlup_times_total};
  data->SetRemould(values);
}

// A detail answer fills the asking team member's records, and the other-player information.
void On_SCENE_MSGID_WATCH_ACTOR_INFO_RSP(const void* body, int length) {
  // The team system and the provider each get the same raw body and read it on their own. The
  // provider is called even when there is no team system.
  if (TeamSystem* team = GetTeamSystem()) team->OnWatchActorInfoRsp(body, length);
  AxOtherPlayerInfoProvider::Instance().OnWatchActorInfoRsp(body, BodySize(length));
}

// Gives the message a bound handler that does nothing with the answer.
void On_MAIL_MSGID_CHECK_ACTOR_EXIST_RES(const void*, int) {}

// A handler is bound to a table as well as a number, and the message name does not tell which:
// SCENE_MSGID_DOWN_COMMON_EVENT and the two server information syncs go into the login table,
// while the other SCENE messages go into the game table. A new message has to be bound in the
// table it arrives through.
void BindSceneNoticeHandlers(NetSystem& net) {
  const int a = NetSystem::kLoginTable;
  const int b = NetSystem::kGameTable;
  net.BindHandler(b, SCENE_MSGID_SYSTEM_NOTICE, &On_SCENE_MSGID_SYSTEM_NOTICE);
  net.BindHandler(b, SCENE_MSGID_TRANSFER_REGION_RSP, &On_SCENE_MSGID_TRANSFER_REGION_RSP);
  net.BindHandler(b, SCENE_MSGID_TRANSFER_RSP, &On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY);
  net.BindHandler(a, LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY, &On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY);
  net.BindHandler(b, SCENE_MSGID_COMMON_FAIL_TIPS, &On_SCENE_MSGID_COMMON_FAIL_TIPS);
  net.BindHandler(b, MARRIAGE_MSGID_DIVORCE_RSP, &On_SCENE_MSGID_COMMON_FAIL_TIPS);
  net.BindHandler(b, SCENE_MSGID_MAP_LEVEL_CHECK_FAILED, &On_SCENE_MSGID_MAP_LEVEL_CHECK_FAILED);
  net.BindHandler(b, SCENE_MSGID_ONLINE_STATUS_NOTIFY, &On_SCENE_MSGID_ONLINE_STATUS_NOTIFY);
  net.BindHandler(b, SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC, &On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC);
  net.BindHandler(b, SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_COMMON, &On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_COMMON);
  net.BindHandler(b, SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM, &On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM);
  net.BindHandler(b, SCENE_MSGID_EVERYDAY_RESET_FINISH_NOTIFY, &On_SCENE_MSGID_EVERYDAY_RESET_FINISH_NOTIFY);
  net.BindHandler(b, SCENE_MSGID_DAILY_ONLINE_REWARD_RSP, &On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP);
  net.BindHandler(b, SCENE_MSGID_DAILY_ONLINE_DATA_SYNC_CLIENT, &On_SCENE_MSGID_DAILY_ONLINE_DATA_SYNC_CLIENT);
  net.BindHandler(b, SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC, &On_SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC);
  net.BindHandler(b, SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP, &On_SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP);
  net.BindHandler(b, SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_RSP, &On_SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_RSP);
  net.BindHandler(b, SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP, &On_SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP);
  net.BindHandler(b, SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_RSP, &On_SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_RSP);
  net.BindHandler(b, SCENE_MSGID_ACC_ACTIVE_VALUE_RSP, &On_SCENE_MSGID_ACC_ACTIVE_VALUE_RSP);
  net.BindHandler(b, SCENE_MSGID_ACC_GOLD_COIN_COST_RSP, &On_SCENE_MSGID_ACC_GOLD_COIN_COST_RSP);
  net.BindHandler(a, SCENE_MSGID_DOWN_COMMON_EVENT, &On_SCENE_MSGID_DOWN_COMMON_EVENT);
  net.BindHandler(b, SC_MSGID_GENERIC_GSC_RSP, &On_SC_MSGID_GENERIC_GSC_RSP);
  net.BindHandler(b, CONSOLE_MSGID_SCRIPT_RSP, &On_CONSOLE_MSGID_SCRIPT_RSP);
  net.BindHandler(b, SCENE_MSGID_SHAKE_EARTH, &On_SCENE_MSGID_SHAKE_EARTH);
  net.BindHandler(b, SCENE_MSGID_NPC_TALK_RSP, &On_SCENE_MSGID_NPC_TALK_RSP);
  net.BindHandler(b, SCENE_MSGID_ACTOR_BADGE_INFO_SYNC, &On_SCENE_MSGID_ACTOR_BADGE_INFO_SYNC);
  net.BindHandler(b, SCENE_MSGID_EQUIP_REMOLD_EXP_SYNC, &On_SCENE_MSGID_EQUIP_REMOLD_EXP_SYNC);
  net.BindHandler(b, SCENE_MSGID_WATCH_ACTOR_INFO_RSP, &On_SCENE_MSGID_WATCH_ACTOR_INFO_RSP);
  net.BindHandler(b, MAIL_MSGID_CHECK_ACTOR_EXIST_RES, &On_MAIL_MSGID_CHECK_ACTOR_EXIST_RES);
  net.BindHandler(a, SCENE_MSGID_SVR_INFO_SYNC, &On_SCENE_MSGID_SVR_INFO_SYNC);
  net.BindHandler(a, SCENE_MSGID_GTS_INSTANCE_INFO_SYNC, &On_SCENE_MSGID_GTS_INSTANCE_INFO_SYNC);
}

const char* AxSC_GENERIC_CHANNEL_DATA::GetMsgChar(uint32_t index) const {
  // One buffer serves all records and slots, so reading a slot of another record also replaces the
  // text returned before. Callers that need two texts must copy the first, and calls from several
  // threads would share the buffer.
  static std::string result;
  if (index >= kSlots) return "";
  const char* slot = data.msg_data.str_data[index].str;
  // strnlen stops at the slot's size, so a slot filled without a zero byte is not read past its
  // end; the string adds the terminator.
  result.assign(slot, strnlen(slot, kTextSize));
  return result.c_str();
}

// Null leaves the old text in place; an empty text is the way to clear a slot, which GetData then
// treats as unused.
void AxSC_GENERIC_CHANNEL_DATA::SetMsgChar(uint32_t index, const char* text) {
  if (text && index < kSlots) CopyStringTruncated(data.msg_data.str_data[index].str, kTextSize, text);
}

SC_GENERIC_CHANNEL AxSC_GENERIC_CHANNEL_DATA::GetData() {
  SC_GENERIC_MSG_DATA& d = data.msg_data;
  // The counts are worked out anew on each call, so values cleared since the last call no longer
  // count.
  d.int_count = d.u64_count = d.str_count = 0;
  for (uint32_t i = 0; i < kSlots; ++i) {
    // The last non-zero slot wins, so gaps are kept: 7, 0, 3 followed by zeros gives a count of 3.
    // A zero at the end can't be told from an unused slot: 7, 0 gives 1.
    if (d.int_data[i] != 0) d.int_count = int32_t(i + 1);
    if (d.u64_data[i] != 0) d.u64_count = int32_t(i + 1);
    if (d.str_data[i].str[0] != '\0') d.str_count = int32_t(i + 1);
  }
  return data;
}

// Fills the text alone; the target and the operation type need their own calls before the request
// is complete.
void AxCONSOLE_SCRIPT_REQ::SetReqData(const char* text) {
  if (text) CopyStringTruncated(data.op_data.exec, kDataSize, text);
}
