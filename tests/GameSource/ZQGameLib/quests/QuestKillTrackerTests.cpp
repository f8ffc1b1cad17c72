// The kill tracker holds a kill's consequences while its unit is in view and not dying, and lets
// them go with the death, when the unit leaves (or its id is taken by another), or after 10 s.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "engine/util/GeFormat.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

constexpr uint64_t kTrackedMonster = 0x500000007ull, kStrayMonster = 0x500000008ull;

// The units in view: a handle each and whether it is dying.
struct KillUnits {
  struct State {
    uint32_t handle;
    bool dying;
  };
  static inline std::map<uint64_t, State> units;
  static inline std::vector<std::string> hints, sounds;
  static inline float playerX = 0.0f, playerY = 0.0f;
  static inline bool hasPlayer = true;
  static inline std::vector<uint64_t> arrows;
};

class KillTrackerTest : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    KillUnits::units.clear();
    KillUnits::hints.clear();
    KillUnits::sounds.clear();
    KillUnits::arrows.clear();
    KillUnits::hasPlayer = true;
    KillUnits::playerX = KillUnits::playerY = 0.0f;
    QuestCombatHooks hooks;
    hooks.findUnit = [](uint64_t id, bool& dying) -> uint32_t {
      const auto it = KillUnits::units.find(id);
      dying = it != KillUnits::units.end() && it->second.dying;
      return it == KillUnits::units.end() ? 0 : it->second.handle;
    };
    hooks.addExpHint = [](uint64_t gain, uint64_t extra) {
      KillUnits::hints.push_back(std::to_string(gain) + "+" + std::to_string(extra));
    };
    hooks.playSound = [](int32_t id) { KillUnits::sounds.push_back(std::to_string(id)); };
    hooks.formatText = [](const char* key, const char* const* args, int32_t count) {
      std::string text = key;
      for (int32_t i = 0; i < count; ++i) text += std::string(" ") + args[i];
      return text;
    };
    hooks.playerPosition = [](float& x, float& y) {
      x = KillUnits::playerX, y = KillUnits::playerY;
      return KillUnits::hasPlayer;
    };
    hooks.setCarriageArrow = [](uint64_t entity) { KillUnits::arrows.push_back(entity); };
    SetQuestCombatHooks(hooks);
    T().Clear();
  }
  void TearDown() override {
    T().Clear();
    SetQuestCombatHooks(QuestCombatHooks());
    QuestWorld::TearDown();
  }
  static AxQuestKillTracker& T() { return AxQuestKillTracker::Instance(); }
  static void InView(uint64_t id, uint32_t handle = 1) { KillUnits::units[id] = {handle, false}; }
  // The script events fired, one line each with their arguments (the 64-bit ids read nil: this
  // program binds no AxIdType; the numbers tell the events apart).
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : m_scripts.Recorder().Calls()) {
      std::string line = c.name + "(";
      for (size_t i = 0; i < c.args.size(); ++i) {
        const LuaRecorder::Value& v = c.args[i];
        line += (i ? "," : "") + (v.type == LUA_TNUMBER ? GeFormat("%.17g", v.number) : v.text);
      }
      out.push_back(line + ")");
    }
    m_scripts.Recorder().Clear();
    return out;
  }
  // Quest 40 accepted with a kill objective 0 of 5 monsters, counted 1.
  AxQuestInstance* KillQuest() {
    m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 40}}));
    Enter();
    AxQuestInstance* q = M().GetInstance(40);
    q->SetRequirement(0, 1, 5, 2, 0, "", false, false);
    q->SetStatus(QUEST_STATUS_OPEN);
    M().AddAcceptedQuest(40);
    return q;
  }

  RecordingScriptModule m_scripts{{"FireEvent"}};
};

TEST_F(KillTrackerTest, ExperienceWaitsForItsMonstersDeath) {
  struct Case {
    const char* what;
    bool inView, dying;
    std::vector<std::string> atOnce;  // events when the notice arrives
  };
  const Case cases[] = {
      {"a monster already out of view: at once", false, false, {"FireEvent(GetExpEvent,nil,nil)"}},
      {"a dying monster: at once", true, true, {"FireEvent(GetExpEvent,nil,nil)"}},
      {"a monster standing: held", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T().Clear();
    KillUnits::units.clear();
    KillUnits::hints.clear();
    if (c.inView) KillUnits::units[kTrackedMonster] = {1, c.dying};
    T().OnGainExp(kTrackedMonster, 50, 7, 3);
    EXPECT_EQ(Events(), c.atOnce);
    EXPECT_EQ(KillUnits::hints.size(), c.atOnce.size());
  }
  // Two notices before the death: the first is kept and shown with the death, with sound 12.
  T().OnGainExp(kTrackedMonster, 60, 0, 4);
  EXPECT_EQ(T().GetPendingExpCount(), 1u);
  T().ApplyExpOnDeath(kTrackedMonster);
  EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(GetExpEvent,nil,nil)"});
  EXPECT_EQ(KillUnits::hints, std::vector<std::string>{"50+3"});
  EXPECT_EQ(KillUnits::sounds, std::vector<std::string>{"12"});
  T().ApplyExpOnDeath(kTrackedMonster);
  EXPECT_TRUE(Events().empty()) << "shown once";
}

TEST_F(KillTrackerTest, HeldReportsGoWithTheUnitOrTheirTime) {
  // Experience and combos time out at 10 s (or when the monster is gone, or its id taken by
  // another unit); hit points strictly after 10 s and are dropped when their unit left.
  struct Case {
    const char* what;
    float first, second;  // two ticks
    int change;           // 0 none, 1 the unit leaves, 2 another unit takes its id (between ticks)
    size_t expAfterFirst, expAfterSecond;
    size_t hpAfterFirst, hpAfterSecond;
    int32_t hpShown;
  };
  const Case cases[] = {
      {"9.99 s, then 10 s in all", 9.99f, 0.01f, 0, 1, 0, 1, 1, 90},
      {"10 s, then 10.01 s in all", 10.0f, 0.01f, 0, 0, 0, 1, 0, 90},
      {"the unit leaves", 1.0f, 1.0f, 1, 1, 0, 1, 0, 100},
      {"its id is taken by a new unit", 1.0f, 1.0f, 2, 1, 0, 1, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T().Clear();
    InView(kTrackedMonster, 1);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kTrackedMonster);
    base->SetMaxHp(200), base->SetHp(100);
    T().OnGainExp(kTrackedMonster, 50, 0, 0);
    T().AddPendingHp(3, 4, kTrackedMonster, -10);
    T().Tick(c.first);
    EXPECT_EQ(T().GetPendingExpCount(), c.expAfterFirst);
    EXPECT_EQ(T().GetPendingHpCount(), c.hpAfterFirst);
    if (c.change == 1) KillUnits::units.erase(kTrackedMonster);
    if (c.change == 2) InView(kTrackedMonster, 2);
    T().Tick(c.second);
    EXPECT_EQ(T().GetPendingExpCount(), c.expAfterSecond);
    EXPECT_EQ(T().GetPendingHpCount(), c.hpAfterSecond);
    T().Tick(20.0f);
    EXPECT_EQ(T().GetPendingHpCount(), 0u) << "never kept for ever";
    EXPECT_EQ(base->GetHp(), c.hpShown) << "applied after its time, dropped when its unit went";
  }
  // A hit shown applies the change of its keys and unit only; bad time passes no time.
  T().Clear();
  InView(kTrackedMonster);
  GetOrCreateBaseInfoData(kTrackedMonster)->SetHp(100);
  T().AddPendingHp(3, 4, kTrackedMonster, -10);
  T().AddPendingHp(3, 5, kTrackedMonster, -20);
  T().Tick(std::numeric_limits<float>::quiet_NaN());
  T().Tick(-50.0f);
  T().ApplyPendingHp(3, 4, kTrackedMonster);
  EXPECT_EQ(GetOrCreateBaseInfoData(kTrackedMonster)->GetHp(), 90);
  EXPECT_EQ(T().GetPendingHpCount(), 1u);
  T().DropPendingHp(kTrackedMonster);
  EXPECT_EQ(T().GetPendingHpCount(), 0u);
}

TEST_F(KillTrackerTest, QuestCountsWaitForTheKillAndSkipCancelledQuests) {
  AxQuestInstance* q = KillQuest();
  InView(kTrackedMonster);
  T().OnQuestUpdate(40, 0, 2, kTrackedMonster);
  T().OnQuestUpdate(40, 0, 3, kStrayMonster);  // out of view: at once
  EXPECT_EQ(q->GetRequirementCount(0), 3);
  T().OnQuestUpdate(40, 0, 4, kTrackedMonster);
  EXPECT_EQ(T().GetPendingQuestCount(), 2u);
  T().ApplyQuestUpdatesOnDeath(kTrackedMonster);
  EXPECT_EQ(q->GetRequirementCount(0), 4);
  EXPECT_EQ(T().GetPendingQuestCount(), 0u);

  // Exactly 10 s: applied.
  T().OnQuestUpdate(40, 0, 5, kTrackedMonster);
  T().Tick(9.0f);
  EXPECT_EQ(q->GetRequirementCount(0), 4);
  T().Tick(1.0f);
  EXPECT_EQ(q->GetRequirementCount(0), 5);

  // Cancelled meanwhile: dropped without effect.
  q->SetRequirement(0, 1, 5, 2, 0, "", false, false);
  q->SetStatus(QUEST_STATUS_OPEN);
  T().OnQuestUpdate(40, 0, 2, kTrackedMonster);
  q->SetStatus(QUEST_STATUS_NOT_TAKEN);
  T().ApplyQuestUpdatesOnDeath(kTrackedMonster);
  EXPECT_EQ(q->GetRequirementCount(0), 1);
  EXPECT_EQ(T().GetPendingQuestCount(), 0u);
  // An unknown quest id and an objective index past the list change nothing.
  T().OnQuestUpdate(99999, 0, 2, kStrayMonster);
  q->SetStatus(QUEST_STATUS_OPEN);
  T().OnQuestUpdate(40, 1000, 2, kStrayMonster);
  T().OnQuestUpdate(40, -1, 2, kStrayMonster);
  EXPECT_EQ(q->GetRequirementCount(0), 1);
}

TEST_F(KillTrackerTest, CombosFireForNewerRecordsAndFlushTheirThresholds) {
  const std::string monster = "FireEvent(QSZKillMonsterEvent,nil,4,0)";
  const std::string reset = "FireEvent(QSZKillMonsterEvent,nil,200,0)";
  // Last combo (2, 9) of total 20, a threshold of 25 waiting.
  const auto start = [&] {
    T().Clear();
    T().ApplyCombo({kStrayMonster, 2, 9, 20, 4});
    T().AddComboThreshold(0, 25, 70, 0);
    Events();
  };
  struct Case {
    const char* what;
    uint32_t second, first, total;
    int32_t mode;
    std::vector<std::string> events;
    size_t thresholdsLeft;
  };
  const Case cases[] = {
      {"(3, 0) after (2, 9): the monster event, the threshold reached", 3, 0, 30, 2,
       {monster, "FireEvent(QSZKillMonsterEvent,nil,100,70)"}, 0},
      {"(2, 9) again: nothing but the thresholds flush", 2, 9, 30, 2, {}, 1},
      {"(2, 10): newer by the first level", 2, 10, 21, 1, {monster}, 1},
      {"(1, 0xFFFFFFFF): older, the levels compared unsigned", 1, 0xFFFFFFFFu, 99, 1, {}, 1},
      {"mode 0 announces a reset first", 3, 1, 21, 0, {reset, monster}, 1},
      {"reset in mode 1: no reset event", 0, 0, 0, 1, {}, 1},
      {"reset in mode 2: no reset event", 0, 0, 0, 2, {}, 1},
      {"reset in mode 0: the reset event", 0, 0, 0, 0, {reset}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    T().OnQszInfoSync(kTrackedMonster, c.second, c.first, c.total, 4, c.mode);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(T().GetComboThresholdCount(), c.thresholdsLeft);
  }
  // A combo reaching the waiting threshold flushes it; a reward below the total fires at once.
  start();
  T().ApplyCombo({kStrayMonster, 3, 0, 25, 4});
  Events();
  T().AddComboThreshold(0, 24, 5, 0);
  T().AddComboThreshold(1, 10, 6, 0);  // silent
  EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(QSZKillMonsterEvent,nil,100,5)"}) << "below the total: at once";
  EXPECT_EQ(T().GetComboThresholdCount(), 0u);
}

TEST_F(KillTrackerTest, CombosOfAStandingMonsterWaitForItsKill) {
  InView(kTrackedMonster);
  T().OnQszInfoSync(kTrackedMonster, 1, 1, 5, 3, 2);
  T().OnQszInfoSync(kTrackedMonster, 1, 2, 6, 3, 2);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(T().GetPendingComboCount(), 2u);
  // The first held record is applied and drops itself; the second waits for another kill.
  T().ApplyComboOnDeath(kTrackedMonster);
  EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(QSZKillMonsterEvent,nil,3,0)"});
  EXPECT_EQ(T().GetPendingComboCount(), 1u);
  EXPECT_EQ(T().GetLastCombo().firstLevel, 1u);
  // A reset applies the held ones above the last total, then clears them and the levels.
  T().ResetCombo(1);
  EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(QSZKillMonsterEvent,nil,3,0)"});
  EXPECT_EQ(T().GetPendingComboCount(), 0u);
  EXPECT_EQ(T().GetLastCombo().secondLevel, 0u);
  EXPECT_EQ(T().GetLastCombo().total, 6u) << "the total stays";
  // A held combo whose monster never dies is applied after 10 s.
  T().OnQszInfoSync(kTrackedMonster, 4, 0, 9, 3, 2);
  T().Tick(10.0f);
  EXPECT_EQ(Events(), std::vector<std::string>{"FireEvent(QSZKillMonsterEvent,nil,3,0)"});
  EXPECT_EQ(T().GetPendingComboCount(), 0u);
}

// ---- the escort carriage

struct CarriageNoticeInterface : GameInterface {
  std::vector<std::string> notices;
  void ShowScreenNotice(const char* text, int32_t kind) override {
    notices.push_back(std::to_string(kind) + ":" + text);
  }
};

class CarriageTest : public KillTrackerTest {
protected:
  void SetUp() override {
    KillTrackerTest::SetUp();
    SetGameInterface(&m_ui);
    Enter();
    Events();
    rowNames.clear();
    renames.clear();
    QuestCombatHooks hooks = GetQuestCombatHooks();
    hooks.entityRowName = [](uint64_t id, std::string& name) {
      const auto it = rowNames.find(id);
      if (it == rowNames.end()) return false;
      name = it->second;
      return true;
    };
    hooks.playerName = [] { return std::string("墨文"); };
    hooks.renameEntity = [](uint64_t id, const char* name) { renames.push_back(std::to_string(id) + ":" + name); };
    SetQuestCombatHooks(hooks);
  }
  void TearDown() override {
    SetGameInterface(nullptr);
    KillTrackerTest::TearDown();
  }
  static ZQQuestInstanceManager::CarriageStatus Status(int32_t need, int32_t now, int32_t reason, uint64_t entity = 0) {
    ZQQuestInstanceManager::CarriageStatus s;
    s.req_count = need, s.curr_count = now, s.reason = reason, s.entity_ctx = entity, s.monster_ctx = 0x33;
    return s;
  }
  void Point(int32_t x, int32_t y, int32_t radius) {
    ZQQuestInstanceManager::CarriagePoint p;
    p.type = 1, p.pos_x = x, p.pos_y = y, p.radius = radius;
    M().SetCocTarget(&p);
  }
  void Watch() { M().Update(0.51f); }
  CarriageNoticeInterface m_ui;
  // The table-15 row names of the entities in the scene, and the renames asked for.
  static inline std::map<uint64_t, std::string> rowNames;
  static inline std::vector<std::string> renames;
};

TEST_F(CarriageTest, StatusNoticesAndTheFullCarriagesArrow) {
  struct Case {
    const char* what;
    ZQQuestInstanceManager::CarriageStatus status;
    std::vector<std::string> notices, events;
    size_t arrows;
  };
  const Case cases[] = {
      {"a load change", Status(10, 3, 1), {"1:COC_HORSE_COUNTER_CHANGE 10 3"}, {}, 0},
      {"by a totem", Status(10, 4, 2), {"1:COC_HORSE_COUNTER_CHANGE_BY_TOTEM 10 4"},
       {"FireEvent(COCCountChangedByTotem,nil)"}, 0},
      {"an empty carriage says nothing", Status(10, 0, 1), {}, {}, 0},
      {"another reason says nothing", Status(10, 5, 7), {}, {}, 0},
      {"full, with its entity: the arrow", Status(10, 10, 1, 0x44), {"1:COC_HORSE_COUNTER_CHANGE 10 10"}, {}, 1},
      {"full without an entity: no arrow", Status(10, 10, 1), {"1:COC_HORSE_COUNTER_CHANGE 10 10"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_ui.notices.clear();
    KillUnits::arrows.clear();
    M().SetTrackTarget(&c.status);
    EXPECT_EQ(m_ui.notices, c.notices);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(KillUnits::arrows.size(), c.arrows);
    EXPECT_EQ(M().GetCarriageStatus().curr_count, c.status.curr_count);
  }
  // Two equal changes: two notices, the arrow set again each time the carriage is full.
  m_ui.notices.clear();
  KillUnits::arrows.clear();
  const auto full = Status(8, 8, 1, 0x45);
  M().SetTrackTarget(&full);
  M().SetTrackTarget(&full);
  EXPECT_EQ(m_ui.notices.size(), 2u);
  EXPECT_EQ(KillUnits::arrows, (std::vector<uint64_t>{0x45, 0x45}));
  // The map switch clears the status.
  M().SetTrackTarget(nullptr);
  EXPECT_EQ(M().GetCarriageStatus().req_count, 0);
  // Without the main player nothing is taken.
  SetTestMainPlayerId(0);
  M().SetTrackTarget(&full);
  EXPECT_EQ(M().GetCarriageStatus().req_count, 0);
}

// The carriage named in a status is the player's own once it stands in the scene with its row,
// whatever its load.
TEST_F(CarriageTest, TheCarriageInTheSceneTakesThePlayersNameBeforeItsRowsName) {
  rowNames[0x46] = "镖车";
  const struct {
    const char* what;
    ZQQuestInstanceManager::CarriageStatus status;
    std::vector<std::string> renames;
  } cases[] = {
      {"loading", Status(3, 1, 1, 0x46), {"70:墨文的镖车"}},
      {"full", Status(3, 3, 1, 0x46), {"70:墨文的镖车"}},
      {"no entity named", Status(3, 1, 1, 0), {}},
      {"not in the scene, or without its row", Status(3, 1, 1, 0x47), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    renames.clear();
    M().SetTrackTarget(&c.status);
    EXPECT_EQ(renames, c.renames);
  }
}

TEST_F(CarriageTest, TheWatchShowsAndWithdrawsItsNoticesOnChange) {
  const std::string collect = "FireEvent(StatusChanged,COCHorseCollect,COC_HORSE_CAN_COLLECT)";
  const std::string collectOff = "FireEvent(StatusChanged,COCHorseCollect,)";
  const std::string range = "FireEvent(StatusChanged,COCHorseNotice,COC_HORSE_OUT_OF_RANGE)";
  const std::string rangeOff = "FireEvent(StatusChanged,COCHorseNotice,)";
  // Not before half a second has gathered.
  Point(0, 0, 500);
  KillUnits::playerX = 600;
  M().Update(0.5f);
  EXPECT_TRUE(Events().empty());
  M().Update(0.01f);
  EXPECT_EQ(Events(), std::vector<std::string>{range});
  Watch();
  EXPECT_TRUE(Events().empty()) << "only changes are told";
  // Exactly at the radius (300, 400 from the point: 500): within.
  KillUnits::playerX = 300, KillUnits::playerY = 400;
  Watch();
  EXPECT_EQ(Events(), std::vector<std::string>{rangeOff});
  KillUnits::playerX = 600;
  Watch();
  Events();
  // Full with a range: the collect notice replaces the range notice.
  const auto full = Status(6, 6, 0);
  M().SetTrackTarget(&full);
  Watch();
  EXPECT_EQ(Events(), (std::vector<std::string>{collect, rangeOff}));
  // Less again: the collect notice goes; without the player the range notice stays withdrawn.
  const auto less = Status(6, 5, 0);
  M().SetTrackTarget(&less);
  KillUnits::hasPlayer = false;
  Watch();
  EXPECT_EQ(Events(), std::vector<std::string>{collectOff});
  // Full with no known range: never the collect notice.
  M().SetCocTarget(nullptr);
  M().SetTrackTarget(&full);
  KillUnits::hasPlayer = true;
  Watch();
  Watch();
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(M().IsCollectNoticeShown());
  EXPECT_FALSE(M().IsRangeNoticeShown());
}

}  // namespace
