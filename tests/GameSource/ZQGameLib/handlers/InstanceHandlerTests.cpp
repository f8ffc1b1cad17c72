// Instance, tower race, QSZ, HDBZ, arena and generic scene messages: what each reaches in the
// instance manager, the tower and arena systems, the panels and the scripts; the generic
// instance data's script look-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/RelationHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "zqproto.h"

using handlertest::RecordedInterface;
using handlertest::RecordedLines;

namespace instance_tests {

// Returns a record on the heap with every byte zero, padding included, so a test sets just the
// fields it cares about and the rest, such as unused union arms and counts, read as 0. Use it for
// plain data records only: the memset would wreck a type that has virtual functions or owning
// members.
template <class T>
std::unique_ptr<T> Blank() {
  auto r = std::make_unique<T>();
  std::memset(r.get(), 0, sizeof(T));
  return r;
}

// Hands the record to a handler as the network layer would, as an untyped pointer and a byte
// length. The length is the size of the static type T, so pass the record itself and not a pointer
// to it; a pointer would give the size of the pointer.
template <class T>
void Send(void (*handler)(const void*, int), const T& record) {
  handler(&record, int(sizeof record));
}

// Supplies the instance manager that the handlers and InstanceFixture::Instances() look up.
// Instances() dereferences the result of GetInstanceManager() without a check, so a world like
// this has to exist for as long as the fixture is used.
struct InstanceWorld : MainWorldState {
  InstanceWorld() { m_instances = new AxInstanceManager(); }
};

// Holds everything a handler may reach. Members are built in the order declared and torn down in
// reverse, so the constructor body can already load rows into the tables, and the game interface
// withdraws itself before the tables and the scripts go.
struct InstanceFixture {
  // The script functions the expected lists below refer to. A new expectation on another script
  // function needs its name here too.
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo", "SwitchScriptPanel", "QSZSetFullCombo", "QSZSetCombo",
                                 "QSZSetKillMonster", "QszSetPerfectKill", "OpenTTTCountDownWindow", "OpenTTTMainWindow",
                                 "OnInstancePanelText"}};
  tabletest::StoredTables tables;
  RecordedInterface ui;
  InstanceWorld world;
  // The server time the tower cases count from: an end time of 1040 leaves 40 s, and one of 900
  // has already passed.
  ServerClock clock{1000};

  // The two error rows give the refusal codes -4 and -6 the texts that the refused 2120 and 2187
  // cases expect. Map 7 becomes the current map, which is why a scene event for 7 passes and one
  // for 8 is dropped. The kill tracker is a singleton, so a combo left by an earlier test has to
  // be cleared first.
  InstanceFixture() {
    handlertest::LoadGameErrors(tables, {{-4, 0, "INSTANCE_FAIL", 3, 0, "进入失败"}, {-6, 4, "ENTER_FAIL", 3, 0, "次数不足"}});
    SetLogicMapId(7);
    AxQuestKillTracker::Instance().Clear();
  }
  // The map id and the generic instance data outlive the fixture, so they are put back here;
  // otherwise the next test in the same process would start with map 7 and the stored values.
  ~InstanceFixture() {
    SetLogicMapId(0);
    AxGenericInstanceData::Instance().Clear();
  }
  AxInstanceManager& Instances() { return *GetInstanceManager(); }
  // Returns the script calls made by this one action, in order. The recorder is cleared first, so
  // calls from the setup or from an earlier step don't show up. Panel views and panel switches are
  // recorded in the interface instead and are not cleared here.
  std::vector<std::string> Run(const std::function<void()>& run) {
    scripts.Recorder().Clear();
    run();
    return RecordedLines(scripts);
  }
};

// Builds a 5116 event whose first and fourth parameters have bits above the lower 32. The scripts
// are expected to get 1 for 0x100000001, which is the lower half, and nil in the fourth place
// whatever that parameter holds.
std::unique_ptr<GENERIC_SC_EVENT> Generic(int32_t logicType, int32_t logicId) {
  auto e = Blank<GENERIC_SC_EVENT>();
  e->logic_type = logicType;
  e->logic_id = logicId;
  e->event_type = 3;
  e->event_param1 = 0x100000001ull;
  e->event_param2 = 2;
  e->event_param3 = 3;
  e->event_param4 = 0x500000004ull;
  return e;
}

// Builds a 5101 result with rank 2 of 9 and two money rewards, each a type and an amount. The
// event ends with the amounts of types 0 and 1: (0,100) and (1,50) give 100,50, while two rewards
// of type 2 give 0,0.
std::unique_ptr<EGR_DATA_INFO_SYNC> EgrResult(int32_t typeA, int32_t numA, int32_t typeB, int32_t numB) {
  auto e = Blank<EGR_DATA_INFO_SYNC>();
  e->type = 4;
  e->data.result.ranking = 2;
  e->data.result.total_num = 9;
  e->data.result.money_reward[0] = {typeA, numA};
  e->data.result.money_reward[1] = {typeB, numB};
  return e;
}

// Builds a 5073 combo in which only the reason varies, so differences between the cases come from
// the reason alone. The monster id needs more than 32 bits, which lets the kill tracker check
// below notice a shortened id.
std::unique_ptr<QSZ_INFO_SYNC> Combo(int32_t reason) {
  auto q = Blank<QSZ_INFO_SYNC>();
  q->type = 1;
  q->data.combo = QSZ_COMBO{reason, 3, 40, 0x900000001ull, 5, 6, 2};
  return q;
}

// All cases run in order on one fixture, and the checks after the loop read the state they leave
// behind. Each list is compared whole, so an empty list demands that the message makes no recorded
// script call at all.
TEST(InstanceHandlers, ScriptEventsAndCallsOfEachMessage) {
  InstanceFixture f;
  auto egrTwoTwo = EgrResult(2, 100, 2, 50);
  auto egrMixed = EgrResult(0, 100, 1, 50);
  auto egrOutside = EgrResult(7, 100, -1, 50);
  // The killer's name fills its field without a closing zero. A handler that read on to the next
  // zero would run into the bytes behind the field, so the expected line holds exactly 14 letters.
  auto bigKill = Blank<EGR_DATA_INFO_SYNC>();
  bigKill->type = 3;
  std::memset(bigKill->data.big_kill.killer, 'k', sizeof bigKill->data.big_kill.killer);  // no terminator
  std::strcpy(bigKill->data.big_kill.victim, "乙");
  bigKill->data.big_kill.victim_point = 300;
  auto qszEvent = Blank<QSZ_EVENT>();
  qszEvent->event_type = 4;
  // Like the 5116 parameters, this one reaches the script as its lower 32 bits: 0x700000009
  // arrives as 9.
  qszEvent->event_param1 = 0x700000009ull;
  auto barrier = Blank<QSZ_INFO_SYNC>();
  barrier->type = 5;
  // Each barrier gets its own pair, from (0,0) to (70,7), so a skipped, repeated or swapped entry
  // shows in the expected list.
  for (int i = 0; i < 8; ++i) barrier->data.barrier.barriers[i] = {i * 10, uint8_t(i)};
  auto monster = Blank<QSZ_INFO_SYNC>();
  monster->type = 4;
  monster->data.monster = {2, 17};
  const std::string sceneEvent = "FireEvent(SceneEvent,3,1,2,3,nil)";
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> calls;
  } cases[] = {
      {"5116 scene event of this map", [&] { Send(&On_SC_MSGID_GENERIC_EVENT, *Generic(1, 7)); }, {sceneEvent}},
      {"5116 scene event of another map is dropped", [&] { Send(&On_SC_MSGID_GENERIC_EVENT, *Generic(1, 8)); }, {}},
      {"5116 daily mission", [&] { Send(&On_SC_MSGID_GENERIC_EVENT, *Generic(2, 55)); },
       {"FireEvent(DailMissionEvent,55,3,1,2,3,nil)"}},
      {"5116 other logic", [&] { Send(&On_SC_MSGID_GENERIC_EVENT, *Generic(3, 7)); }, {}},
      {"5091", [&] { Send(&On_SC_MSGID_QSZ_EVENT, *qszEvent); }, {"FireEvent(SceneEvent,4,9,0,0,nil)"}},
      {"5101 result, both money type 2", [&] { Send(&On_SC_MSGID_EGR_INFO, *egrTwoTwo); }, {"FireEvent(JYZResultEvent,2,9,0,0)"}},
      {"5101 result, types 0 and 1", [&] { Send(&On_SC_MSGID_EGR_INFO, *egrMixed); }, {"FireEvent(JYZResultEvent,2,9,100,50)"}},
      {"5101 result, types outside 0..3", [&] { Send(&On_SC_MSGID_EGR_INFO, *egrOutside); }, {"FireEvent(JYZResultEvent,2,9,0,0)"}},
      {"5101 big kill: names read to 14 bytes, the points' band text empty without table 180",
       [&] { Send(&On_SC_MSGID_EGR_INFO, *bigKill); },
       {"FireEvent(JYZKillHighRankPlayer," + std::string(14, 'k') + ",乙,)"}},
      {"5118", [&] { Send(&On_SC_MSGID_GTS_NOTIFY, GTS_NOFIFY{7, 3}); }, {"FireEvent(GTSNotify_7_3)"}},
      {"2120 refused", [&] { Send(&On_SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP, ENTER_INSTANCE_BY_NPC_RSP{-4}); },
       {"AxUIShowGameInfo(进入失败,3)", "AxUIShowGameInfo(进入失败,0)", "FireEvent(EnterInstanceFail)"}},
      {"2120 entered", [&] { Send(&On_SCENE_MSGID_ENTER_INSTANCE_BY_NPC_RSP, ENTER_INSTANCE_BY_NPC_RSP{0}); }, {}},
      {"2187 refused", [&] { Send(&On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP, ENTER_INSTANCE_INFO_RSP{-6, 7, 1, 2, 0, {}}); },
       {"AxUIShowGameInfo(次数不足,3)", "AxUIShowGameInfo(次数不足,0)"}},
      {"2171: the entry panel opens", [&] { Send(&On_SCENE_MSGID_TEAM_QSZ_RSP, *Blank<TEAM_QSZ_RSP>()); },
       {"SwitchScriptPanel(AxEnterQSZInfo,1)"}},
      {"5073 combo reason 0: nothing", [&] { Send(&On_SC_MSGID_QSZ_INFO_SYNC, *Combo(0)); }, {}},
      {"5073 combo reason 4: the full combo only", [&] { Send(&On_SC_MSGID_QSZ_INFO_SYNC, *Combo(4)); },
       {"QSZSetFullCombo(3,40)"}},
      {"5073 combo reason 2: the kill tracker's newer combo, then the total",
       [&] { Send(&On_SC_MSGID_QSZ_INFO_SYNC, *Combo(2)); }, {"FireEvent(QSZKillMonsterEvent,nil,2,0)", "QSZSetCombo(40)"}},
      {"5073 monster", [&] { Send(&On_SC_MSGID_QSZ_INFO_SYNC, *monster); }, {"QSZSetKillMonster(2,17)"}},
      {"5073 barriers: eight", [&] { Send(&On_SC_MSGID_QSZ_INFO_SYNC, *barrier); },
       {"QszSetPerfectKill(0,0)", "QszSetPerfectKill(10,1)", "QszSetPerfectKill(20,2)", "QszSetPerfectKill(30,3)",
        "QszSetPerfectKill(40,4)", "QszSetPerfectKill(50,5)", "QszSetPerfectKill(60,6)", "QszSetPerfectKill(70,7)"}},
      {"an empty body: nothing", [&] { On_SC_MSGID_EGR_INFO(nullptr, 0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares number, order and arguments of the calls in one go; the trace above names the case
    // that failed.
    EXPECT_EQ(f.Run(c.run), c.calls);
  }
  // Reason 2 reached the kill tracker (no monster in view: applied at once); reasons 0 and 4 told
  // it nothing.
  const AxQuestKillTracker::Combo& last = AxQuestKillTracker::Instance().GetLastCombo();
  // The full 64-bit id has to survive. The levels are stored in the record as 5 and then 6, and
  // the tracker names the 5 the second level and the 6 the first, so mind the order when changing
  // either side.
  EXPECT_EQ(last.monsterId, 0x900000001ull);
  EXPECT_EQ(last.secondLevel, 5u);
  EXPECT_EQ(last.firstLevel, 6u);
  EXPECT_EQ(last.total, 40u);
  // The refused 2187 left the entry information alone.
  EXPECT_EQ(f.Instances().GetEnterInfo().map_id, 0);
}

// Table 31 with map 7 of the kind.
void ListMap7(tabletest::StoredTables& tables, int32_t kind) {
  // The numbers passed to the writer are byte offsets within a row: 0 is the map id and 12 the
  // kind. Each call loads both tables anew, so a loop can try one kind after another on the same
  // map.
  auto w = tabletest::StoredTables::Writer<AxInstanceInfoTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 7);
  w.PutI32(r, 12, kind);
  w.PutI32(r, 88, -1);
  tables.Load<AxInstanceInfoTable>(w);
  auto config = tabletest::StoredTables::Writer<AxInstanceConfigTable>();
  config.PutI32(config.AddRecord(), 0, 7);
  tables.Load<AxInstanceConfigTable>(config);
}

// The family's instance check asks the instance manager: a configured instance on an instance
// map (type 2) without a second configuration value.
TEST(InstanceHandlers, TheSocialHooksAskTheInstanceManagerWhetherAnInstanceOpens) {
  // The hook reads the tables when it is called, not when it is bound, so the rows may be loaded
  // after BindRelationHandlers.
  InstanceFixture f;
  RecordingNetSystem net;
  BindRelationHandlers(net.Net());
  auto config = tabletest::StoredTables::Writer<AxInstanceConfigTable>();
  // Each refused id fails exactly one condition: 1202 has a second configuration value, 1203 is on
  // a map of type 4, and 1204, which is in the map table only, has no configuration row. Only 1201
  // meets all of them.
  for (const auto& [id, second] : {std::pair{1201, ""}, std::pair{1202, "配置"}, std::pair{1203, ""}}) {
    const size_t r = config.AddRecord();
    config.PutI32(r, 0, id);
    config.PutText(r, 4, second);
  }
  f.tables.Load<AxInstanceConfigTable>(config);
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  for (const auto& [map, type] : {std::pair{1201, 2}, std::pair{1202, 2}, std::pair{1203, 4}, std::pair{1204, 2}}) {
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, map);
    maps.PutI32(r, 28, type);
  }
  f.tables.Load<AxMapInfoTable>(maps);
  const auto openable = GetSocialWorldHooks().isOpenableInstance;
  ASSERT_NE(openable, nullptr);
  EXPECT_TRUE(openable(1201));
  EXPECT_FALSE(openable(1202)) << "a second configuration value";
  EXPECT_FALSE(openable(1203)) << "a family map, not an instance map";
  EXPECT_FALSE(openable(1204)) << "not configured";
  // The hooks are global and would stay bound for later tests, so they go back to their defaults.
  SetSocialWorldHooks(SocialWorldHooks());
}

// The steps build on each other. SetCurrent decides which kind of instance the next messages meet,
// and the tables loaded for one step stay loaded for later ones, so moving a step can change what
// it tests.
TEST(InstanceHandlers, InstanceStateReachesTheManagerAndItsInstance) {
  InstanceFixture f;
  AxInstanceManager& instances = f.Instances();
  // 2122 sets the time only in a listed map whose kind is neither 1 nor 4, and not once frozen.
  INSTANCE_DYNA_DATA dyna{7, 0, 0, 90};
  // A fresh instance per round starts with no time left. For kinds 1 and 4 it therefore stays at
  // 0, and for kind 2 it takes the 90 from the message. The last round leaves map 7 with kind 2
  // and a default instance, which the steps below rely on.
  for (const auto& [kind, left] : {std::pair{1, 0}, std::pair{4, 0}, std::pair{2, 90}}) {
    ListMap7(f.tables, kind);
    instances.SetCurrent(std::make_unique<AxInstanceDefault>());
    Send(&On_SCENE_MSGID_INSTANCE_DYNA_DATA, dyna);
    EXPECT_EQ(instances.GetCurrent()->GetLeft(), left) << kind;
  }
  // 5072 reaches a default instance (and its kinds) only; it freezes the time.
  Send(&On_SC_MSGID_RESET_TIMER, SC_RESET_TIMER{90});
  EXPECT_TRUE(instances.GetCurrent()->IsTimeFrozen());
  // A value other than the 90 already set is needed here: if the frozen instance still accepted
  // 2122, the time left would become 30.
  dyna.stepTime = 30;
  Send(&On_SCENE_MSGID_INSTANCE_DYNA_DATA, dyna);
  EXPECT_EQ(instances.GetCurrent()->GetLeft(), 90);
  instances.SetCurrent(std::make_unique<AxInstanceQuestTrace>());
  Send(&On_SC_MSGID_RESET_TIMER, SC_RESET_TIMER{30});
  EXPECT_FALSE(instances.GetCurrent()->IsTimeFrozen());
  // 5051: the wheel reaches an HMG instance only; the dynamic data sets the value, then the time.
  auto wheel = Blank<HMGSC_STATE_SYNC>();
  // This record is sent twice. The first time a quest trace instance is still current, so the
  // handler has to check the kind of instance before it passes the wheel on; the second time an
  // HMG instance takes it.
  wheel->type = 1;
  wheel->data.rand_wheel.play_time = 10;
  wheel->data.rand_wheel.room_result = 2;
  wheel->data.rand_wheel.event_result = 4;
  Send(&On_SC_MSGID_HMGSC_SYNC, *wheel);
  instances.SetCurrent(std::make_unique<AxInstanceHMG>());
  Send(&On_SC_MSGID_HMGSC_SYNC, *wheel);
  auto* hmg = dynamic_cast<AxInstanceHMG*>(instances.GetCurrent());
  ASSERT_NE(hmg, nullptr);
  EXPECT_EQ(hmg->GetTargetIndex(), 3);
  auto dync = Blank<HMGSC_STATE_SYNC>();
  dync->type = 2;
  // The first number, 120, is the one that ends up as the time left.
  dync->data.dync_data = {120, 600, 33};
  Send(&On_SC_MSGID_HMGSC_SYNC, *dync);
  EXPECT_EQ(instances.GetCurrent()->GetLeft(), 120);
  // 5073 state and rewards reach a QSZ instance; the counter reaches panel 36.
  auto state = Blank<QSZ_INFO_SYNC>();
  state->type = 3;
  state->data.state.new_state = 5;
  auto rewards = Blank<QSZ_INFO_SYNC>();
  rewards->type = 6;
  // The amount written at position 7 is read back below through GetReward(3), so the argument of
  // GetReward is not the position in this array.
  rewards->data.reward.rewards[7] = {1, 7, 777};
  auto counter = Blank<QSZ_INFO_SYNC>();
  counter->type = 2;
  counter->data.counter = {3, 10};
  instances.SetCurrent(std::make_unique<AxInstanceQSZ>());
  Send(&On_SC_MSGID_QSZ_INFO_SYNC, *state);
  Send(&On_SC_MSGID_QSZ_INFO_SYNC, *rewards);
  Send(&On_SC_MSGID_QSZ_INFO_SYNC, *counter);
  auto* qsz = dynamic_cast<AxInstanceQSZ*>(instances.GetCurrent());
  EXPECT_EQ(qsz->GetProgress(), 5);
  EXPECT_EQ(qsz->GetReward(3), 777);
  // The one line is the counter's: neither the state nor the rewards message may touch the panel
  // views.
  EXPECT_EQ(f.ui.views.calls, (std::vector<std::string>{"qsz(3,10)"}));
  // 5081: the all-maps block shows panel 65 and the scripts' inquiry panel its two lists (none past
  // 128 maps); the spawn reaches the list; 0 and 10 change nothing.
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  // One map row gives the id 1001 its name, which the list texts below are built from.
  const size_t field = maps.AddRecord();
  maps.PutI32(field, 0, 1001);
  maps.PutText(field, 24, "墨川");
  f.tables.Load<AxMapInfoTable>(maps);
  auto all = Blank<SC_HDBZ_SYNC>();
  all->type = 1;
  // A count of 200 is more than the lists accept, so both texts come out empty, but the block
  // itself is still stored with its 200 and the panels still open.
  all->data.sync_all_map.map_count = 200;
  const std::string inquiry = "SwitchScriptPanel(AxUIPanelFieldBossInquiry,1)";
  EXPECT_EQ(f.Run([&] { Send(&On_SC_MSGID_HDBZ_SYNC, *all); }),
            (std::vector<std::string>{inquiry, "OnInstancePanelText(AxUIPanelFieldBossInquiry,0,)",
                                      "OnInstancePanelText(AxUIPanelFieldBossInquiry,1,)"}));
  EXPECT_EQ(instances.GetHdbz().GetAllMaps().map_count, 200);
  EXPECT_EQ(f.ui.panels, (std::vector<std::string>{"65=1"}));
  all->data.sync_all_map.map_count = 2;
  // The closing pair of flags picks the lists. {1,0} puts this entry in list 0 only, and {1,1}
  // puts the next one in both. A line number of 2 is added to the map name, while 0 leaves the
  // name bare, and each entry ends with a tab.
  all->data.sync_all_map.ymyw_list[0] = {1001, 2, 0, {1, 0}};
  all->data.sync_all_map.ymyw_list[1] = {1001, 0, 0, {1, 1}};
  EXPECT_EQ(f.Run([&] { Send(&On_SC_MSGID_HDBZ_SYNC, *all); }),
            (std::vector<std::string>{inquiry, "OnInstancePanelText(AxUIPanelFieldBossInquiry,0,墨川2线\t墨川\t)",
                                      "OnInstancePanelText(AxUIPanelFieldBossInquiry,1,墨川\t)"}));
  auto spawn = Blank<SC_HDBZ_SYNC>();
  spawn->type = 3;
  spawn->data.sync_spawn_ymyw.sync_count = 1;
  spawn->data.sync_spawn_ymyw.sync_list[0].npc_rid = 5;
  Send(&On_SC_MSGID_HDBZ_SYNC, *spawn);
  for (uint8_t type : {uint8_t(0), uint8_t(10)}) {
    auto other = Blank<SC_HDBZ_SYNC>();
    other->type = type;
    Send(&On_SC_MSGID_HDBZ_SYNC, *other);
  }
  // Still one monster, the one spawned above: types 0 and 10 neither add to the list nor empty it.
  EXPECT_EQ(instances.GetHdbz().GetMonsters().size(), 1u);
  // 2115 of a listed map makes the award; 2187 is applied on success and fires its event.
  auto result = Blank<NOTIFY_INSTANCE_RESULT>();
  // Map 7 is still listed from the loop at the top of this test, which 2115 needs in order to make
  // the award.
  result->map_id = 7;
  result->time_spent = 44;
  // The message claims 99 players, but the award is expected to hold 5, so the count has to be
  // limited before the entries are copied.
  result->actor_info_cnt = 99;
  EXPECT_EQ(f.Run([&] { Send(&On_SCENE_MSGID_NOTIFY_INSTANCE_RESULT, *result); }),
            (std::vector<std::string>{"FireEvent(SingleInstanceEnd)"}));
  EXPECT_EQ(instances.GetAward().iSpendTime, 44);
  EXPECT_EQ(instances.GetAward().vecPlayers.size(), 5u);
  // Zeroed, the result code reads 0, which means success. Unlike the refused -6 answer in the
  // first test, this one has to be stored.
  ENTER_INSTANCE_INFO_RSP info{};
  info.map_id = 7;
  info.instance_level = 2;
  EXPECT_EQ(f.Run([&] { Send(&On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP, info); }),
            (std::vector<std::string>{"FireEvent(EnterInstanceInfoRsp,7)"}));
  EXPECT_EQ(instances.GetEnterInfo().instance_level, 2);
}

// Builds a race answer that reports a status change, nested as package type 3 and answer type 6.
// The timeout is a point in server time, not a duration: with the clock at 1000, 1030 shows as 30
// s.
std::unique_ptr<BTP_INNER_PKG> TowerStatus(int32_t status, uint32_t timeout) {
  auto p = Blank<BTP_INNER_PKG>();
  p->pkg_type = 3;
  p->pkg_data.race_rsp.rsp_type = 6;
  p->pkg_data.race_rsp.rsp_data.race_rsp_status_change = {status, timeout};
  return p;
}

TEST(InstanceHandlers, TowerRaceTimesAndPanelViews) {
  InstanceFixture f;
  AxInstanceManager& instances = f.Instances();
  instances.SetCurrent(std::make_unique<AxInstanceTTT>());
  auto init = Blank<BTP_INNER_PKG>();
  init->pkg_type = 1;
  // Level 150 is marked as passed but its earlier best is left at zero. The success dialog
  // therefore shows an old time of 0 and an old HP loss of 100, which is 100 minus 0.
  init->pkg_data.init.last_level = 150;
  init->pkg_data.init.today_normal_num = 2;
  init->pkg_data.init.level_info[150].status = 1;
  Send(&On_SCENE_MSGID_TTT, *init);
  AxTTTSystem* tower = GetTTTSystem();
  EXPECT_EQ(tower->GetChallengingLevel(), 150);
  tower->SetModeValue(1);
  auto notice = Blank<BTP_INNER_PKG>();
  notice->pkg_type = 3;
  notice->pkg_data.race_rsp.rsp_type = 5;
  // A reference into the package, so the lines below fill the record that is sent. Type 3 carries
  // the time, 75, and type 2 the HP left, 60, which the dialogs show as a loss of 40.
  BTP_RACE_RSP_NOTICE& result = notice->pkg_data.race_rsp.rsp_data.race_rsp_notice;
  result.level = 150, result.result = 1, result.event_count = 2;
  result.event[0].type = 3, result.event[0].data.time_cost = 75;
  result.event[1].type = 2, result.event[1].data.actor_hp = 60;
  Send(&On_SCENE_MSGID_TTT, *notice);
  // The result has to be stored before any status arrives, because a status package carries no
  // floor, time or HP of its own; the dialogs take them from here.
  EXPECT_EQ(tower->GetResultCount(), 1);
  struct Case {
    const char* what;
    std::unique_ptr<BTP_INNER_PKG> pkg;
    std::vector<std::string> calls;
    int32_t left;  // of the tower instance, which starts each case with 500 s
    std::vector<std::string> views;
  } cases[] = {
      {"8 with a past end: 0 s", TowerStatus(8, 900), {"OpenTTTCountDownWindow(0)"}, 500, {}},
      {"8 with 40 s left", TowerStatus(8, 1040), {"OpenTTTCountDownWindow(40)"}, 500, {}},
      {"8 with an end far beyond 32 bits of difference", TowerStatus(8, 0xFFFFFFFFu),
       {"OpenTTTCountDownWindow(4294966295)"}, 500, {}},
      {"1: the timer takes the seconds left", TowerStatus(1, 1100), {}, 100, {}},
      {"1 with a past end", TowerStatus(1, 10), {}, 0, {}},
      {"2: a pass of a passed level in the record mode: the record dialog, the times and HP losses of the result "
       "and of the earlier best",
       TowerStatus(2, 1030), {}, 500, {"hide", "success(1,150,75,0,40,100,30)"}},
      {"3: the floor done at 140 or more: the finished dialog", TowerStatus(3, 0), {}, 500,
       {"hide", "done(1,150,75,40,0,0)"}},
      {"4: a failure, the timer cleared; the countdown kept to 32 bits", TowerStatus(4, 0xFFFFFFFFu), {}, 0,
       {"hide", "fail(0,0,2147483647,1,0)"}},
      {"7: the level is recorded", TowerStatus(7, 0), {}, 500, {}},
      {"9: nothing", TowerStatus(9, 0), {}, 500, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.ui.views.calls.clear();
    // With the clock at 1000 this gives 500 s left again. Without it the 100 or 0 s set by one
    // case would carry over into the next.
    instances.SetInstanceTime(1500);
    EXPECT_EQ(f.Run([&] { Send(&On_SCENE_MSGID_TTT, *c.pkg); }), c.calls);
    EXPECT_EQ(instances.GetCurrent()->GetLeft(), c.left);
    EXPECT_EQ(f.ui.views.calls, c.views);
  }
  // Outside the record mode a pass shows the success dialog.
  tower->SetModeValue(0);
  f.ui.views.calls.clear();
  // Same result as in the loop, so only two values differ: the first argument is 0 because the
  // record mode is off, and the countdown is 1010 - 1000 = 10.
  Send(&On_SCENE_MSGID_TTT, *TowerStatus(2, 1010));
  EXPECT_EQ(f.ui.views.calls, (std::vector<std::string>{"hide", "success(0,150,75,0,40,100,10)"}));
  tower->SetModeValue(1);
  EXPECT_EQ(tower->GetOpenedBoxes(), (std::set<int32_t>{150}));
  // Without panel 55 a race answer does nothing.
  f.ui.hasTowerPanel = false;
  // The same status opened a 40 s countdown in the loop, so the silence comes from the missing
  // panel alone.
  EXPECT_TRUE(f.Run([&] { Send(&On_SCENE_MSGID_TTT, *TowerStatus(8, 1040)); }).empty());
  // Type 7 opens the main window; type 8 copies the entry counts.
  auto open = Blank<BTP_INNER_PKG>();
  // The tower panel is still away from here on, so types 7 and 8 must not depend on it as the race
  // answers do.
  open->pkg_type = 7;
  EXPECT_EQ(f.Run([&] { Send(&On_SCENE_MSGID_TTT, *open); }), (std::vector<std::string>{"OpenTTTMainWindow(false)"}));
  auto counts = Blank<BTP_INNER_PKG>();
  counts->pkg_type = 8;
  counts->pkg_data.sync_enter_num.today_goods_num = 4;
  Send(&On_SCENE_MSGID_TTT, *counts);
  EXPECT_EQ(tower->GetGoodsEnterCount(), 4);
  // The first package gave 2 normal entries and this one leaves the field at 0, so the counts are
  // replaced, not added up.
  EXPECT_EQ(tower->GetNormalEnterCount(), 0);
}

TEST(InstanceHandlers, GenericInstanceDataAnswersInsideItsBounds) {
  InstanceFixture f;
  AxGenericInstanceData& data = AxGenericInstanceData::Instance();
  // The eight bytes all differ so that the halves can be told apart: the look-up answers with the
  // lower half, 0x55667788, first and the upper half, 0x11223344, second.
  data.SetValue(0, 0x1122334455667788ull);
  GenericCustomRecord record;
  record.values[0] = 5;
  record.values[1] = 6;
  std::memset(record.text, 't', sizeof record.text);  // no terminator
  record.more[3] = 9;
  // 204 is the last index that answers, as 205 is refused below.
  data.SetCustom(204, record);
  EXPECT_EQ(GetInstanceData_U64(0), std::make_pair(0x55667788u, 0x11223344u));
  // One past the last slot and a negative index both answer with all bits set in both halves,
  // which a script can tell from a stored 0.
  EXPECT_EQ(GetInstanceData_U64(32), std::make_pair(0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(GetInstanceData_U64(-1), std::make_pair(0xFFFFFFFFu, 0xFFFFFFFFu));
  const CustomData last = GetInstanceData_Custom(204);
  EXPECT_EQ(last.ullU64, AxIdType(5, 6));
  ASSERT_NE(last.szStr, nullptr);
  // The text fills all 16 bytes without a closing zero, so the answer has to add its own end
  // before it is read as a C string.
  EXPECT_EQ(std::string(last.szStr), std::string(16, 't'));
  EXPECT_EQ(last.iInt4, 9);
  // The text is the record's own copy: changing the store leaves it.
  data.SetCustom(204, GenericCustomRecord());
  EXPECT_EQ(std::string(last.szStr), std::string(16, 't'));
  for (int32_t index : {205, -1}) {
    const CustomData none = GetInstanceData_Custom(index);
    EXPECT_EQ(none.ullU64, AxIdType());
    EXPECT_EQ(none.szStr, nullptr);
    // The values are joined by OR, so the result is 0 only if all four are 0.
    EXPECT_EQ(none.iInt1 | none.iInt2 | none.iInt3 | none.iInt4, 0);
  }
  // The two numbers become part of the event name instead of being passed as arguments, and a
  // negative one keeps its sign.
  EXPECT_EQ(f.Run([] { MakeGTSNotify(12, -1); }), (std::vector<std::string>{"FireEvent(GTSNotify_12_-1)"}));
}

// Here the messages arrive through the net system instead of straight calls. Both records contain
// a union, so the codec has to go by the type field to carry the right arm; a wrong one would
// change the numbers the scripts see.
TEST(InstanceHandlers, UnionRecordsPassTheCodec) {
  InstanceFixture f;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // The handlers are bound and their table registered before anything is received, since the
  // receive below has to find them.
  BindInstanceHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  EXPECT_EQ(f.Run([&] {
              // Two messages travel in one merged packet and have to be handled in the order they
              // were packed, as the expected list shows.
              net.Receive(serverpkt::Merged({{SC_MSGID_QSZ_INFO_SYNC, serverpkt::BodyOf(*Combo(4))},
                                             {SC_MSGID_EGR_INFO, serverpkt::BodyOf(*EgrResult(0, 7, 1, 8))}}));
            }),
            (std::vector<std::string>{"QSZSetFullCombo(3,40)", "FireEvent(JYZResultEvent,2,9,7,8)"}));
}

}  // namespace instance_tests
