// Scene notices (broadcasts, transfer and common failures, screen shake, NPC talk, online
// states), reward and activity counters (online rewards, returning friends, accumulated values,
// daily missions, badges, equipment remould) and the server and console channels passed to the
// scripts, with the event senders other handlers share.
#pragma once
#include <cstdint>
#include <string>

#include "zqproto.h"

class NetSystem;

// A script-visible copy of the whole generic channel record of message 5123.
struct AxSC_GENERIC_CHANNEL_DATA {
  static constexpr uint32_t kSlots = 64;
  static constexpr size_t kTextSize = sizeof(SC_GENERIC_STRING::str);
  SC_GENERIC_CHANNEL data{};

  // Number index of the 64; 0 from 64 on.
  int32_t GetMsg32(uint32_t index) const { return index < kSlots ? data.msg_data.int_data[index] : 0; }
  // Text slot index up to its zero byte (a full slot without one ends at its 32 bytes); "" from
  // 64 on. Valid until the next call.
  const char* GetMsgChar(uint32_t index) const;
  // A text cut to 31 bytes on a character boundary, terminated; nothing for null or from 64 on.
  void SetMsgChar(uint32_t index, const char* text);
};

// A console script request: the target, the operation and its text.
struct AxCONSOLE_SCRIPT_REQ {
  static constexpr size_t kDataSize = 1024;
  int32_t target = 0;
  int32_t op_type = 0;
  char data[kDataSize] = {};
  // A text cut to 1023 bytes on a character boundary, terminated; null changes nothing.
  void SetReqData(const char* text);
};

// "SwitchScriptPanel"(name, show).
void CallLuaSwitchScriptPanel(const char* panel, int32_t show);

// Event senders ("FireEvent" with the event name first).
void FireMoneyChangeEvent();
void FirePackageLostEvent(int32_t a, int32_t b, int32_t c);
void FireEnterMapEvent(int32_t mapId);
void FirePitchStateChangedEvent(bool pitched);
void FireLevelupLimitedEvent(int32_t level, bool reached);
void FireRollSyncNotifyEvent(int32_t a, int32_t b, int32_t c, int32_t d, const char* name, int32_t e, uint64_t id);

// The accumulated value of 2397 and 2399: the elements from index 6 down, while returned days
// remain, that are stamped (non-zero, not after now) add their value and use up one day.
uint32_t SumReturnedDays(const ACC_VALUE_ELEM (&elems)[7], uint32_t returnedDays, uint32_t now);

void On_SCENE_MSGID_SYSTEM_NOTICE(const void* body, int length);
void On_SCENE_MSGID_TRANSFER_REGION_RSP(const void* body, int length);
void On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_COMMON_FAIL_TIPS(const void* body, int length);
void On_SCENE_MSGID_MAP_LEVEL_CHECK_FAILED(const void* body, int length);
void On_SCENE_MSGID_ONLINE_STATUS_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC(const void* body, int length);
void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_COMMON(const void* body, int length);
void On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM(const void* body, int length);
void On_SCENE_MSGID_EVERYDAY_RESET_FINISH_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_DAILY_ONLINE_DATA_SYNC_CLIENT(const void* body, int length);
void On_SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC(const void* body, int length);
void On_SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP(const void* body, int length);
void On_SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_ACC_ACTIVE_VALUE_RSP(const void* body, int length);
void On_SCENE_MSGID_ACC_GOLD_COIN_COST_RSP(const void* body, int length);
void On_SCENE_MSGID_DOWN_COMMON_EVENT(const void* body, int length);
void On_SC_MSGID_GENERIC_GSC_RSP(const void* body, int length);
void On_CONSOLE_MSGID_SCRIPT_RSP(const void* body, int length);
void On_SCENE_MSGID_SVR_INFO_SYNC(const void* body, int length);
void On_SCENE_MSGID_GTS_INSTANCE_INFO_SYNC(const void* body, int length);
void On_SCENE_MSGID_SHAKE_EARTH(const void* body, int length);
void On_SCENE_MSGID_NPC_TALK_RSP(const void* body, int length);
void On_SCENE_MSGID_ACTOR_BADGE_INFO_SYNC(const void* body, int length);
void On_SCENE_MSGID_EQUIP_REMOLD_EXP_SYNC(const void* body, int length);
void On_SCENE_MSGID_WATCH_ACTOR_INFO_RSP(const void* body, int length);
void On_MAIL_MSGID_CHECK_ACTOR_EXIST_RES(const void* body, int length);
void BindSceneNoticeHandlers(NetSystem& net);
