// Instance, tower race, QSZ, HDBZ, arena and generic scene messages into the instance manager, the
// tower and arena systems and the scripts; the generic instance data store that messages 5114 and
// 5115 fill, with its script look-ups; and the script-event raisers those handlers share.
#pragma once
#include <cstdint>
#include <utility>

#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"

class NetSystem;

// One custom record of the generic instance data (40 bytes).
struct GenericCustomRecord {
  int32_t values[2] = {};
  char text[16] = {};
  int32_t more[4] = {};
};

// The scripts' record of a custom record: a copy owning its text (read to its 16 bytes).
CustomData MakeCustomData(const GenericCustomRecord& record);

// The generic instance data: 32 64-bit values and 205 custom records.
class AxGenericInstanceData {
public:
  static constexpr int32_t kValueCount = 32;
  static constexpr int32_t kCustomCount = 205;
  static AxGenericInstanceData& Instance();
  void SetValue(int32_t index, uint64_t value);
  void SetCustom(int32_t index, const GenericCustomRecord& record);
  void Clear();
  // The value, all bits set outside 0..31.
  uint64_t GetValue(int32_t index) const;
  // The record as the scripts get it: a copy owning its text (read to its 16 bytes); a zeroed
  // record outside 0..204.
  CustomData GetCustom(int32_t index) const;

private:
  uint64_t m_values[kValueCount] = {};
  GenericCustomRecord m_custom[kCustomCount];
};

// "GetInstanceData_U64"(index): the low and high halves.
std::pair<uint32_t, uint32_t> GetInstanceData_U64(int32_t index);
// "GetInstanceData_Custom"(index).
CustomData GetInstanceData_Custom(int32_t index);
// "MakeGTSNotify"(map, notice): the event "GTSNotify_<map>_<notice>".
void MakeGTSNotify(int32_t mapId, int32_t noticeId);

// The raisers ("FireEvent" with the event name first).
void FireSceneFullDataChanged();
void FireSceneDataChangedInt(int32_t index, int32_t oldValue, int32_t newValue);
void FireSceneDataChangedU64(int32_t index, uint64_t oldValue, uint64_t newValue);
void FireSceneDataChangedCustom(int32_t index, const CustomData& oldValue, const CustomData& newValue);
void FireDailyMissionFullDataChanged(int32_t id);
void FireDailyMissionDataChangedInt(int32_t id, int32_t index, int32_t oldValue, int32_t newValue);
void FireDailyMissionDataChangedU64(int32_t id, int32_t index, uint64_t oldValue, uint64_t newValue);
void FireDailyMissionDataChangedCustom(int32_t id, int32_t index, const CustomData& oldValue, const CustomData& newValue);
void FireSceneEvent(int32_t type, uint32_t a, uint32_t b, uint32_t c, uint64_t id);
void FireDailMissionEvent(int32_t logicId, int32_t type, uint32_t a, uint32_t b, uint32_t c, uint64_t id);

void On_SCENE_MSGID_NOTIFY_INSTANCE_RESULT(const void* body, int length);
void On_SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP(const void* body, int length);
void On_SCENE_MSGID_INSTANCE_DYNA_DATA(const void* body, int length);
void On_SCENE_MSGID_ACTOR_INSTANCE_DATA_SYNC(const void* body, int length);
void On_SCENE_MSGID_ACTOR_ONE_INSTANCE_SYNC(const void* body, int length);
void On_SCENE_MSGID_TEAM_QSZ_RSP(const void* body, int length);
void On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP(const void* body, int length);
void On_SC_MSGID_HMGSC_SYNC(const void* body, int length);
void On_SC_MSGID_RESET_TIMER(const void* body, int length);
void On_SC_MSGID_QSZ_INFO_SYNC(const void* body, int length);
void On_SC_MSGID_HDBZ_SYNC(const void* body, int length);
void On_SC_MSGID_QSZ_EVENT(const void* body, int length);
void On_SC_MSGID_EGR_INFO(const void* body, int length);
void On_SC_MSGID_GENERIC_EVENT(const void* body, int length);
void On_SC_MSGID_GTS_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_TTT(const void* body, int length);
// Table B.
void BindInstanceHandlers(NetSystem& net);
