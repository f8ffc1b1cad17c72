// Scene notices (broadcasts, transfer and common failures, screen shake, NPC talk, online
// states), reward and activity counters (online rewards, returning friends, accumulated values,
// daily missions, badges, equipment remould) and the server and console channels passed to the
// scripts, with the event senders other handlers share.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "zqproto.h"

class NetSystem;

// The generic channel record as scripts fill it (5122) and receive it (5123). A new record is
// zero with the outer type 1 (the world server); indexes from 64 on read 0 or "" and set nothing.
struct AxSC_GENERIC_CHANNEL_DATA {
  static constexpr uint32_t kSlots = 64;
  static constexpr size_t kTextSize = sizeof(SC_GENERIC_STRING::str);
  SC_GENERIC_CHANNEL data{};

  AxSC_GENERIC_CHANNEL_DATA() { data.msg_type = 1; }
  explicit AxSC_GENERIC_CHANNEL_DATA(const SC_GENERIC_CHANNEL& record) : data(record) {}

  int32_t GetMsgLogicId() const { return data.logic_id; }
  void SetMsgLogicId(uint32_t id) { data.logic_id = int32_t(id); }
  // The outer type: 1 world, 2 scene.
  void SelectServerChannel(int32_t channel) { data.msg_type = channel; }
  int32_t GetMsgType() const { return data.msg_data.msg_type; }
  void SetMsgType(int32_t type) { data.msg_data.msg_type = type; }
  int32_t GetMsg32(uint32_t index) const { return index < kSlots ? data.msg_data.int_data[index] : 0; }
  void SetMsg32(uint32_t index, int32_t value) {
    if (index < kSlots) data.msg_data.int_data[index] = value;
  }
  uint32_t GetMsg32Length() const { return kSlots; }
  AxIdType GetMsg64(uint32_t index) const {
    const uint64_t v = index < kSlots ? data.msg_data.u64_data[index] : 0;
    return AxIdType(uint32_t(v), uint32_t(v >> 32));
  }
  void SetMsg64(uint32_t index, const AxIdType& value) {
    if (index < kSlots) data.msg_data.u64_data[index] = uint64_t(value.high) << 32 | value.low;
  }
  uint32_t GetMsg64Length() const { return kSlots; }
  // Text slot index up to its zero byte (a full slot without one ends at its 32 bytes); "" from
  // 64 on. Valid until the next call.
  const char* GetMsgChar(uint32_t index) const;
  uint32_t GetMsgCharLength() const { return kSlots; }
  // A text cut to 31 bytes on a character boundary, terminated; nothing for null or from 64 on.
  void SetMsgChar(uint32_t index, const char* text);
  // Sets each count to one past its last entry in use (0 for none) and returns the record.
  SC_GENERIC_CHANNEL GetData();
};

// A console script request: the target (1 scene, 2 world), the operation (1 execute) and its text.
struct AxCONSOLE_SCRIPT_REQ {
  static constexpr size_t kDataSize = sizeof(CONSOLE_OP_DATA::exec);
  CONSOLE_SCRIPT_REQ data{};
  void SetTarget(int32_t target) { data.target = target; }
  void SetOpType(int32_t type) { data.op_type = type; }
  // A text cut to 1023 bytes on a character boundary, terminated; null changes nothing.
  void SetReqData(const char* text);
  CONSOLE_SCRIPT_REQ GetData() const { return data; }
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
