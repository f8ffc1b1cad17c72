/*
 * Turns instance, tower, arena and generic scene messages into calls on the instance manager, the
 * tower and arena systems, the panels and the Lua scripts. BindInstanceHandlers puts the handlers
 * into the game table. A typical handler drops an empty body, holds the instance manager for the
 * call, copies the body into a zero-filled record and switches on the record's type field. State
 * shared with the scripts sits in the AxGenericInstanceData singleton, which the GetInstanceData
 * look-ups read. The Fire functions wrap script events, so handlers for different messages raise
 * the same event with the same argument order.
 */
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The text category under which a refused instance-info request looks up its message; the other
// refusals here use -1.
constexpr int32_t kInstanceCategory = 4;
constexpr int32_t kHdbzPanel = 65;
constexpr int32_t kTowerPanel = 55;
// From this level on a cleared floor counts as having nothing left to check, so
// CheckNextFloorLevel is not asked.
constexpr int32_t kTowerFullLevel = 140;
// Size of the reward sums in On_SC_MSGID_EGR_INFO; money types outside 0..3 are skipped there,
// which keeps the index inside the array.
constexpr int32_t kEgrMoneyTypes = 4;

using IdCopy = GeLuaCopy<AxIdType>;
using CustomCopy = GeLuaCopy<CustomData>;
// Type names sent to Lua beside a copied record. Each has to stay paired with its wrapper: IdCopy
// with this one, CustomCopy with the next.
constexpr const char* kIdType = "struct AxIdType *";
constexpr const char* kCustomType = "struct CustomData *";

// The record copied from the body: missing bytes read as zero.
template <class T>
std::unique_ptr<T> InstanceRecord(const void* body, int length) {
  // The caller owns the record, and references taken into it, such as the data unions below, are
  // valid only while the pointer lives. T has to be a plain wire struct, since it is filled
  // bytewise. A body that ends before the type field leaves type 0, which none of the switches
  // here handles, so such a message does nothing.
  auto record = std::make_unique<T>();
  std::memset(record.get(), 0, sizeof(T));
  NetMsgBody(body, length).Copy(0, record.get(), sizeof(T));
  return record;
}

// The instance manager held for the call; null without it.
NiPointer<AxInstanceManager> HeldInstances() { return NiPointer<AxInstanceManager>(GetInstanceManager()); }

// Gives the current instance as T, or null when there is none or it is of another class. A sync
// that arrives after the player has moved to a different kind of instance is dropped by this test.
// The pointer is not counted, so use it only during the call.
template <class T>
T* CurrentInstanceAs(AxInstanceManager& instances) {
  return dynamic_cast<T*>(instances.GetCurrent());
}

// The first three parameters go to the scripts as unsigned 32-bit numbers; the fourth stays 64
// bits wide and is sent as an id.
void FireSceneEventOf(const QSZ_EVENT& e) {
  FireSceneEvent(e.event_type, uint32_t(e.event_param1), uint32_t(e.event_param2), uint32_t(e.event_param3),
                 e.event_param4);
}

// Reason 0 does nothing, and reason 4 reports a barrier's full combo to the scripts and stops
// there. Any other reason updates the kill tracker first and then the combo shown by the scripts.
void OnQszCombo(const QSZ_COMBO& combo) {
  if (combo.sync_reason == 0) return;
  if (combo.sync_reason == 4) {
    GeLuaCall("QSZSetFullCombo").Invoke(nullptr, nullptr, int32_t(combo.barrier_level), int32_t(combo.total));
    return;
  }
  // The tracker's mode by reason: 2 gives 1, 3 gives 0, and the rest (1, or 5 and up) give 2.
  const int32_t mode = combo.sync_reason == 2 ? 1 : combo.sync_reason == 3 ? 0 : 2;
  // The level-two number is passed before the level-one number; both are plain integers, so the
  // compiler would not notice a swap.
  AxQuestKillTracker::Instance().OnQszInfoSync(combo.monster_rid, uint32_t(combo.lvl2_number), uint32_t(combo.lvl1_number),
                                               uint32_t(combo.total), int32_t(combo.combo_type), mode);
  GeLuaCall("QSZSetCombo").Invoke(nullptr, nullptr, int32_t(combo.total));
}

// Shows the tower panel that fits the new status. The times and health figures come from the
// results the tower system already holds, not from this message, which supplies only the status
// and the deadline.
void OnTowerStatus(const BTP_RACE_RSP_STATUS& change, InstancePanelViews& views) {
  AxTTTSystem* tower = GetTTTSystem();
  // May be null, so each use below tests it; the panels still change without a manager.
  NiPointer<AxInstanceManager> instances = HeldInstances();
  // The timeout is a point in time on the seconds counter. With timeout 1000 and the counter at
  // 940, 60 seconds are left; at 1010 the difference of -10 becomes 0. The 64-bit subtraction
  // cannot wrap as an unsigned one would.
  const int64_t left = std::max<int64_t>(0, int64_t(change.timeout) - int64_t(GetSecondsCounter()));
  const int32_t countdown = int32_t(std::min<int64_t>(left, INT32_MAX));
  const int32_t level = tower->GetChallengingLevel();
  const ACBT_RACE_LEVEL_INFO& result = tower->GetLastResult();
  const ACBT_RACE_LEVEL_INFO& before = tower->GetPreviousEntry();
  // Health left is turned into health lost: a best_actor_hp of 70 shows as a loss of 30.
  const int32_t hpLoss = 100 - int32_t(result.best_actor_hp), oldHpLoss = 100 - int32_t(before.best_actor_hp);
  switch (change.status) {
    case 1:
      // The manager gets the deadline itself here, not the seconds left; statuses 4 and 5 reset it
      // to 0.
      if (instances) instances->SetInstanceTime(int32_t(change.timeout));
      break;
    case 2:
      // The running tower panel is hidden before a result panel opens; statuses 3 and 4 keep the
      // same order.
      views.HideTower();
      views.ShowTowerSuccess(tower->IsLevelFlagged(level) && tower->GetModeValue() == 1, level,
                             int32_t(result.best_time), int32_t(before.best_time), hpLoss, oldHpLoss, countdown);
      break;
    case 3:
      views.HideTower();
      // The first flag is true from level 140 on without asking the tower: level 140 passes at
      // once, while level 139 depends on CheckNextFloorLevel.
      views.ShowTowerFloorDone(level >= kTowerFullLevel || tower->CheckNextFloorLevel(level), level,
                               int32_t(result.best_time), hpLoss, !tower->WasReachedBefore(), countdown);
      break;
    case 4:
      views.HideTower();
      views.ShowTowerFail(int32_t(result.last_boss_hp), int32_t(before.last_boss_hp), countdown,
                          tower->CanContinueAfterFailure(), tower->GetContinuePrice());
      if (instances) instances->SetInstanceTime(0);
      break;
    case 5:
      if (instances) instances->SetInstanceTime(0);
      break;
    case 7: tower->RecordCurrentLevel(); break;
    case 8:
      // Takes the unclamped seconds as a double, so the INT32_MAX cut made for the panels does not
      // apply here.
      GeLuaCall("OpenTTTCountDownWindow").Invoke(nullptr, nullptr, double(left));
      break;
    default: break;
  }
}

}  // namespace

// ---- the generic instance data

AxGenericInstanceData& AxGenericInstanceData::Instance() {
  // Built on first use and shared by whoever fills the store and by the script look-ups.
  static AxGenericInstanceData data;
  return data;
}

void AxGenericInstanceData::SetValue(int32_t index, uint64_t value) {
  // An index outside the table is dropped silently: 31 is the last one stored, 32 changes nothing.
  if (index >= 0 && index < kValueCount) m_values[index] = value;
}

void AxGenericInstanceData::SetCustom(int32_t index, const GenericCustomRecord& record) {
  if (index >= 0 && index < kCustomCount) m_custom[index] = record;
}

// Assigning a fresh object zeroes the values and the custom records together, so a cleared entry
// cannot be told from one that was set to zero.
void AxGenericInstanceData::Clear() { *this = AxGenericInstanceData(); }

uint64_t AxGenericInstanceData::GetValue(int32_t index) const {
  // The all-bits-set result marks a bad index; a stored value of that same pattern would look
  // identical to the scripts.
  return index >= 0 && index < kValueCount ? m_values[index] : ~uint64_t(0);
}

CustomData AxGenericInstanceData::GetCustom(int32_t index) const {
  if (index < 0 || index >= kCustomCount) return CustomData();
  return MakeCustomData(m_custom[index]);
}

// The two leading integers become the low and high halves of the 64-bit id, and the last four are
// carried over in order.
CustomData MakeCustomData(const GenericCustomRecord& r) {
  CustomData out;
  out.ullU64 = AxIdType(uint32_t(r.values[0]), uint32_t(r.values[1]));
  // The script's record owns a copy of the text.
  const std::string text(r.text, strnlen(r.text, sizeof r.text));
  out.szStr = CustomData::CopyText(text.c_str());
  out.iInt1 = r.more[0];
  out.iInt2 = r.more[1];
  out.iInt3 = r.more[2];
  out.iInt4 = r.more[3];
  return out;
}

// The scripts get two 32-bit numbers, low half first: 0x0000000200000005 comes back as 5 and 2. A
// bad index gives 0xFFFFFFFF twice.
std::pair<uint32_t, uint32_t> GetInstanceData_U64(int32_t index) {
  const uint64_t v = AxGenericInstanceData::Instance().GetValue(index);
  return {uint32_t(v), uint32_t(v >> 32)};
}

CustomData GetInstanceData_Custom(int32_t index) { return AxGenericInstanceData::Instance().GetCustom(index); }

void MakeGTSNotify(int32_t mapId, int32_t noticeId) {
  // The ids are part of the event name and no arguments follow, so a script listens for one exact
  // pair: map 12 and notice 3 raise "GTSNotify_12_3".
  const std::string name = "GTSNotify_" + std::to_string(mapId) + "_" + std::to_string(noticeId);
  GeFireScriptEvent(name.c_str());
}

// ---- the raisers

void FireSceneFullDataChanged() { GeFireScriptEvent("SceneFullDataChanged"); }
void FireSceneDataChangedInt(int32_t index, int32_t oldValue, int32_t newValue) {
  GeFireScriptEvent("SceneDataChanged_Int", index, oldValue, newValue);
}
// 64-bit values are split into AxIdType copies before they go to the scripts; the daily-mission
// variant does the same.
void FireSceneDataChangedU64(int32_t index, uint64_t oldValue, uint64_t newValue) {
  const AxIdType a = AxIdType::FromValue(oldValue), b = AxIdType::FromValue(newValue);
  GeFireScriptEvent("SceneDataChanged_U64", index, IdCopy{a, kIdType}, IdCopy{b, kIdType});
}
void FireSceneDataChangedCustom(int32_t index, const CustomData& oldValue, const CustomData& newValue) {
  GeFireScriptEvent("SceneDataChanged_Custom", index, CustomCopy{oldValue, kCustomType}, CustomCopy{newValue, kCustomType});
}
void FireDailyMissionFullDataChanged(int32_t id) { GeFireScriptEvent("DailyMissionFullDataChanged", id); }
void FireDailyMissionDataChangedInt(int32_t id, int32_t index, int32_t oldValue, int32_t newValue) {
  GeFireScriptEvent("DailyMissionDataChanged_Int", id, index, oldValue, newValue);
}
void FireDailyMissionDataChangedU64(int32_t id, int32_t index, uint64_t oldValue, uint64_t newValue) {
  const AxIdType a = AxIdType::FromValue(oldValue), b = AxIdType::FromValue(newValue);
  GeFireScriptEvent("DailyMissionDataChanged_U64", id, index, IdCopy{a, kIdType}, IdCopy{b, kIdType});
}
void FireDailyMissionDataChangedCustom(int32_t id, int32_t index, const CustomData& oldValue, const CustomData& newValue) {
  GeFireScriptEvent("DailyMissionDataChanged_Custom", id, index, CustomCopy{oldValue, kCustomType},
                    CustomCopy{newValue, kCustomType});
}
// Shared by the QSZ, arena and generic event handlers, so a change to the argument order reaches
// the scripts of each of them.
void FireSceneEvent(int32_t type, uint32_t a, uint32_t b, uint32_t c, uint64_t id) {
  const AxIdType value = AxIdType::FromValue(id);
  GeFireScriptEvent("SceneEvent", type, a, b, c, IdCopy{value, kIdType});
}
// The arguments of SceneEvent with the mission's id in front. The event's spelling is part of the
// contract with the scripts.
void FireDailMissionEvent(int32_t logicId, int32_t type, uint32_t a, uint32_t b, uint32_t c, uint64_t id) {
  const AxIdType value = AxIdType::FromValue(id);
  GeFireScriptEvent("DailMissionEvent", logicId, type, a, b, c, IdCopy{value, kIdType});
}

// ---- the handlers

void On_SCENE_MSGID_NOTIFY_INSTANCE_RESULT(const void* body, int length) {
  if (length <= 0) return;
  if (NiPointer<AxInstanceManager> instances = HeldInstances()) instances->OnNotifyInstanceResult(body, length);
}

// Success is silent. A refusal shows its text and then raises an event, so the scripts can react
// to it as well.
void On_SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP(const void* body, int length) {
  if (length <= 0) return;
  const int32_t ret = NetMsgBody(body, length).I32(offsetof(ENTER_INSTANCE_BY_NPC_RSP, ret));
  if (ret == 0) return;
  ShowGameErrorInfo(-1, ret, nullptr, 0);
  GeFireScriptEvent("EnterInstanceFail");
}

void On_SCENE_MSGID_INSTANCE_DYNA_DATA(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  const int32_t map = int32_t(LogicMapId());
  // The kind is looked up for the map the player is on now, not for one named in the message, and
  // the message is ignored on a map that is no instance.
  const int32_t kind = instances->GetInstanceKind(map);
  // The wheel and the tower keep their own time.
  if (!instances->IsInstanceMap(map) || kind == 1 || kind == 4) return;
  instances->SetInstanceTime(NetMsgBody(body, length).I32(offsetof(INSTANCE_DYNA_DATA, stepTime)));
}

void On_SCENE_MSGID_ACTOR_INSTANCE_DATA_SYNC(const void* body, int length) {
  if (NiPointer<AxInstanceManager> instances = HeldInstances()) instances->OnInstanceDataSync(body, length);
}

void On_SCENE_MSGID_ACTOR_ONE_INSTANCE_SYNC(const void* body, int length) {
  if (NiPointer<AxInstanceManager> instances = HeldInstances()) instances->OnOneInstanceSync(body, length);
}

void On_SCENE_MSGID_TEAM_QSZ_RSP(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  // The manager takes in the answer before the panel is switched on.
  instances->OnTeamQszRsp(body, length);
  CallLuaSwitchScriptPanel("AxEnterQSZInfo", 1);
}

// A refusal ends here with its text; the manager sees only successful answers, whose body it
// parses itself.
void On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP(const void* body, int length) {
  if (length <= 0) return;
  const int32_t result = NetMsgBody(body, length).I32(offsetof(ENTER_INSTANCE_INFO_RSP, result));
  if (result != 0) {
    ShowGameErrorInfoNoArgs(kInstanceCategory, result);
    return;
  }
  if (NiPointer<AxInstanceManager> instances = HeldInstances()) instances->OnEnterInstanceInfoRsp(body, length);
}

void On_SC_MSGID_HMGSC_SYNC(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  const auto sync = InstanceRecord<HMGSC_STATE_SYNC>(body, length);
  // Type 1 reaches only a running AxInstanceHMG. Type 2 goes to the manager and needs no
  // particular instance class.
  if (sync->type == 1) {
    if (auto* hmg = CurrentInstanceAs<AxInstanceHMG>(*instances)) {
      const HMGSC_RANDWHEEL_SYNC wheel = sync->data.rand_wheel;
      hmg->ApplyWheelSync(wheel);
    }
  } else if (sync->type == 2) {
    instances->SetInstanceValue(sync->data.dync_data.kill_count);
    instances->SetInstanceTime(sync->data.dync_data.start_time);
  }
}

void On_SC_MSGID_RESET_TIMER(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  // The reset applies only when the current instance is an AxInstanceDefault or derives from it.
  if (auto* instance = CurrentInstanceAs<AxInstanceDefault>(*instances))
    instance->ResetTimer(NetMsgBody(body, length).I32(offsetof(SC_RESET_TIMER, remain_seconds)));
}

void On_SC_MSGID_QSZ_INFO_SYNC(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  // The record has to outlive the switch, because d refers into it.
  const auto sync = InstanceRecord<QSZ_INFO_SYNC>(body, length);
  const QSZ_INFO_DATA& d = sync->data;
  switch (sync->type) {
    case 1: OnQszCombo(d.combo); break;
    case 2:
      if (InstancePanelViews* views = GetGameInterface().GetInstancePanelViews())
        views->ShowQszCounter(int32_t(d.counter.cur_value), int32_t(d.counter.max_value));
      break;
    case 3:
      // Progress and rewards (type 6) are kept by the QSZ instance, so both are dropped when the
      // current instance is another one.
      if (auto* qsz = CurrentInstanceAs<AxInstanceQSZ>(*instances)) qsz->SetProgress(d.state.new_state);
      break;
    case 4:
      GeLuaCall("QSZSetKillMonster").Invoke(nullptr, nullptr, int32_t(d.monster.barrier_level), int32_t(d.monster.killed_num));
      break;
    case 5:
      // One script call per entry of the fixed array; entries past the end of a short body are
      // sent as zeros.
      for (const QSZ_BARRIER_STATE& barrier : d.barrier.barriers)
        GeLuaCall("QszSetPerfectKill").Invoke(nullptr, nullptr, int32_t(barrier.value), int32_t(barrier.flag));
      break;
    case 6:
      if (auto* qsz = CurrentInstanceAs<AxInstanceQSZ>(*instances)) qsz->SetRewards(d.reward);
      break;
    default: break;
  }
}

namespace {
// The field-boss inquiry panel is the scripts' own: switched on, its two text windows get the maps
// holding demons (0) and demon kings (1).
void ShowFieldBossInquiry(const AxHdbzInfo& hdbz) {
  static constexpr const char* kInquiryPanel = "AxUIPanelFieldBossInquiry";
  // The panel is switched on before its texts are sent to the windows.
  CallLuaSwitchScriptPanel(kInquiryPanel, 1);
  const std::string demons = hdbz.BuildMapListText(0), kings = hdbz.BuildMapListText(1);
  GeLuaCall("OnInstancePanelText").Invoke(nullptr, nullptr, kInquiryPanel, 0, demons);
  GeLuaCall("OnInstancePanelText").Invoke(nullptr, nullptr, kInquiryPanel, 1, kings);
}
}  // namespace

void On_SC_MSGID_HDBZ_SYNC(const void* body, int length) {
  if (length <= 0) return;
  NiPointer<AxInstanceManager> instances = HeldInstances();
  if (!instances) return;
  const auto sync = InstanceRecord<SC_HDBZ_SYNC>(body, length);
  AxHdbzInfo& hdbz = instances->GetHdbz();
  switch (sync->type) {
    case 1:
      // The maps are stored first, since the inquiry texts are built from this data a few steps
      // later.
      hdbz.SetAllMaps(sync->data.sync_all_map);
      GetGameInterface().SetGamePanelVisible(kHdbzPanel, 1);
      ShowFieldBossInquiry(hdbz);
      break;
    case 2: hdbz.SetMapMonsters(sync->data.sync_map_ymyw); break;
    case 3: hdbz.AddMonsters(sync->data.sync_spawn_ymyw); break;
    case 4: hdbz.RemoveMonster(sync->data.sync_rm_ymyw); break;
    // These types carry only their number; the effect is chosen from it, and the stored maps stay
    // as they are.
    case 5: case 6: case 7: case 8: case 9: hdbz.PlayEventEffect(sync->type); break;
    default: break;
  }
}

void On_SC_MSGID_QSZ_EVENT(const void* body, int length) {
  if (length <= 0) return;
  // The temporary record lives until the end of the full statement, which covers the event call.
  FireSceneEventOf(*InstanceRecord<QSZ_EVENT>(body, length));
}

void On_SC_MSGID_EGR_INFO(const void* body, int length) {
  if (length <= 0) return;
  const auto sync = InstanceRecord<EGR_DATA_INFO_SYNC>(body, length);
  const EGR_SYNC_DATA& d = sync->data;
  switch (sync->type) {
    case 1: {
      const EGR_EVENT& e = d.event;
      FireSceneEvent(e.event_type, uint32_t(e.event_param1), uint32_t(e.event_param2), uint32_t(e.event_param3),
                     e.event_param4);
      break;
    }
    case 2: GetJYZSystem()->OnEgrRankInfo(d.point_info); break;
    case 3: {
      const std::string points = GetJYZSystem()->GetPointName(d.big_kill.victim_point);
      // The name fields may be full with no terminator, so each length is bounded by its field.
      const std::string killer(d.big_kill.killer, strnlen(d.big_kill.killer, sizeof d.big_kill.killer));
      const std::string victim(d.big_kill.victim, strnlen(d.big_kill.victim, sizeof d.big_kill.victim));
      GeFireScriptEvent("JYZKillHighRankPlayer", killer.c_str(), victim.c_str(), points.c_str());
      break;
    }
    case 4: {
      // Rewards of one money type are added up. Entries (0, 100), (1, 5) and (0, 50) give 150 and
      // 5. Types 2 and 3 are summed too, but the event carries only the first two sums.
      int64_t sums[kEgrMoneyTypes] = {};
      for (const EGR_RESULT_MONEY& reward : d.result.money_reward)
        if (reward.money_type >= 0 && reward.money_type < kEgrMoneyTypes) sums[reward.money_type] += reward.money_num;
      GeFireScriptEvent("JYZResultEvent", int32_t(d.result.ranking), int32_t(d.result.total_num), double(sums[0]),
                        double(sums[1]));
      break;
    }
    default: break;
  }
}

void On_SC_MSGID_GENERIC_EVENT(const void* body, int length) {
  if (length <= 0) return;
  const auto e = InstanceRecord<GENERIC_SC_EVENT>(body, length);
  if (e->logic_type == 1) {
    // A scene event counts only for the map the player is on, so one sent for a map just left is
    // dropped. Daily-mission events below pass their id on with no such test.
    if (uint32_t(e->logic_id) != LogicMapId()) return;
    FireSceneEvent(e->event_type, uint32_t(e->event_param1), uint32_t(e->event_param2), uint32_t(e->event_param3),
                   e->event_param4);
  } else if (e->logic_type == 2) {
    FireDailMissionEvent(e->logic_id, e->event_type, uint32_t(e->event_param1), uint32_t(e->event_param2),
                         uint32_t(e->event_param3), e->event_param4);
  }
}

void On_SC_MSGID_GTS_NOTIFY(const void* body, int length) {
  if (length <= 0) return;
  const NetMsgBody b(body, length);
  MakeGTSNotify(b.I32(offsetof(GTS_NOFIFY, map_id)), b.I32(offsetof(GTS_NOFIFY, notice_id)));
}

void On_SCENE_MSGID_TTT(const void* body, int length) {
  if (length <= 0) return;
  const auto pkg = InstanceRecord<BTP_INNER_PKG>(body, length);
  AxTTTSystem* tower = GetTTTSystem();
  switch (pkg->pkg_type) {
    case 1: tower->OnTtt(pkg->pkg_data.init); break;
    case 3: {
      GameInterface& ui = GetGameInterface();
      // Without the tower panel or its views the whole race message is skipped, including a result
      // notice that would update the tower system.
      InstancePanelViews* views = ui.HasGamePanel(kTowerPanel) ? ui.GetInstancePanelViews() : nullptr;
      if (!views) break;
      const BTP_RACE_RSP_PKG& rsp = pkg->pkg_data.race_rsp;
      if (rsp.rsp_type == 1) {
        if (rsp.rsp_data.race_rsp_start.ret != 0) ShowGameErrorInfo(-1, rsp.rsp_data.race_rsp_start.ret, nullptr, 0);
      } else if (rsp.rsp_type == 5) {
        // Stores the result that a later status change (type 6) reads back through the tower's
        // getters.
        tower->ApplyResult(rsp.rsp_data.race_rsp_notice);
      } else if (rsp.rsp_type == 6) {
        OnTowerStatus(rsp.rsp_data.race_rsp_status_change, *views);
      }
      break;
    }
    case 7: GeLuaCall("OpenTTTMainWindow").Invoke(nullptr, nullptr, false); break;
    case 8: tower->OnEnterCounts(pkg->pkg_data.sync_enter_num); break;
    default: break;
  }
}

void BindInstanceHandlers(NetSystem& net) {
  // Each row pairs a message id with its handler, and the loop below binds them in the game table.
  // A new handler does nothing until it has a row here.
  const struct {
    int id;
    NetMsgHandler handler;
  } rows[] = {
      {SCENE_MSGID_NOTIFY_INSTANCE_RESULT, &On_SCENE_MSGID_NOTIFY_INSTANCE_RESULT},
      {SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP, &On_SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP},
      {SCENE_MSGID_INSTANCE_DYNA_DATA, &On_SCENE_MSGID_INSTANCE_DYNA_DATA},
      {SCENE_MSGID_ACTOR_INSTANCE_DATA_SYNC, &On_SCENE_MSGID_ACTOR_INSTANCE_DATA_SYNC},
      {SCENE_MSGID_ACTOR_ONE_INSTANCE_SYNC, &On_SCENE_MSGID_ACTOR_ONE_INSTANCE_SYNC},
      {SCENE_MSGID_TEAM_QSZ_RSP, &On_SCENE_MSGID_TEAM_QSZ_RSP},
      {SCENE_MSGID_ENTER_INSTANCE_INFO_RSP, &On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP},
      {SC_MSGID_HMGSC_SYNC, &On_SC_MSGID_HMGSC_SYNC},
      {SC_MSGID_RESET_TIMER, &On_SC_MSGID_RESET_TIMER},
      {SC_MSGID_QSZ_INFO_SYNC, &On_SC_MSGID_QSZ_INFO_SYNC},
      {SC_MSGID_HDBZ_SYNC, &On_SC_MSGID_HDBZ_SYNC},
      {SC_MSGID_QSZ_EVENT, &On_SC_MSGID_QSZ_EVENT},
      {SC_MSGID_EGR_INFO, &On_SC_MSGID_EGR_INFO},
      {SC_MSGID_GENERIC_EVENT, &On_SC_MSGID_GENERIC_EVENT},
      {SC_MSGID_GTS_NOTIFY, &On_SC_MSGID_GTS_NOTIFY},
      {SCENE_MSGID_TTT, &On_SCENE_MSGID_TTT},
  };
  for (const auto& row : rows) net.BindHandler(NetSystem::kGameTable, row.id, row.handler);
}
