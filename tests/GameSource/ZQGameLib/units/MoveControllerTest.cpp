// The movement controller over a walk grid with a wall: walking at the character's speed around a
// bend, stopping at the goal, failed plans, key moves sliding along the wall, the permission
// table, trackers, dashes and holds, the help configuration and the road mark ring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "net/GeNetClock.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"

namespace movetest {

constexpr int32_t kGrid = 32;
constexpr int32_t kCell = AxMapLogic::kCellSize;
constexpr float C(int32_t cell) { return float(cell * kCell + kCell / 2); }
constexpr int32_t kWallX = 10;  // column 10 blocks rows 0-20

AxMapLogic* g_logic = nullptr;
AxObjectManager* g_objects = nullptr;
uint64_t g_mainId = 0;
float g_heading = 0.0f;
bool g_following = false;
std::vector<std::string> g_notices;
std::vector<int32_t> g_castFailures;

// A tracker of a fixed point with an id: the same id is the same target.
class IdTracker : public TargetTracker {
public:
  IdTracker(uint64_t id, const GePoint3& point) : id(id) { SetTargetPoint(point); }
  bool IsSame(const TargetTracker* other) const override {
    auto* same = dynamic_cast<const IdTracker*>(other);
    return same && same->id == id;
  }
  TargetTracker* Clone() const override {
    auto* copy = new IdTracker(id, m_point);
    CopyBaseTo(*copy);
    return copy;
  }
  void OnExit() override { ++exits; }
  uint64_t id;
  int exits = 0;
};

// A clicked ground point.
class ClickTracker : public IdTracker {
public:
  explicit ClickTracker(const GePoint3& point) : IdTracker(0, point) {}
  bool IsCursorTracker() const override { return true; }
};

class MoveControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    cells.assign(size_t(kGrid) * kGrid, 0);
    for (int32_t y = 0; y <= 20; ++y) cells[size_t(y) * kGrid + kWallX] = 1;
    SetCurrentMapFolderName("uncached");
    logic = std::make_unique<AxMapLogic>();
    logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
    g_logic = logic.get();
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    g_mainId = 0;
    SetMainPlayerIdSource([] { return g_mainId; });
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(hooks);
    g_heading = 0.0f;
    g_following = false;
    g_notices.clear();
    g_castFailures.clear();
    MoveControllerHooks move;
    move.cameraHeading = [](float& degrees) {
      degrees = g_heading;
      return true;
    };
    move.isTeamFollowing = [] { return g_following; };
    move.showScreenNotice = [](const char* text, int32_t kind) {
      if (kind == 3) g_notices.emplace_back(text);
    };
    move.reportCastFailure = [](int32_t code, const char*) { g_castFailures.push_back(code); };
    SetMoveControllerHooks(move);
    SetClientTick(1000);
  }
  void TearDown() override {
    objects.reset();
    SetMoveControllerHooks(MoveControllerHooks());
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    UnitTestActor::Uninstall();
  }

  template <class T = Man>
  T* Make(int32_t type, uint64_t id, float x, float y) {
    auto* man = static_cast<T*>(objects->Create(type));
    man->SetId(id);
    man->SetActor(new UnitTestActor);
    man->SetPosition(GePoint3{x, y, 0.0f});
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetMoveSpeed(450.0f);
    if (type == kObjManPlayer) g_mainId = id;
    return man;
  }
  // Frames at 50 ticks per second.
  static void Run(Man* man, float seconds, int frames) {
    for (int i = 0; i < frames; ++i) {
      SetClientTick(GetClientTick() + uint32_t(std::lround(seconds * 50.0f)));
      man->GetMoveController().Update(seconds);
    }
  }
  static float Planar(const GePoint3& a, const GePoint3& b) { return std::hypot(b.x - a.x, b.y - a.y); }
  static GePoint3 Point(const CNaviPath& path, int32_t i) {
    const MapPoint p = path.GetPoint(i);
    return GePoint3{float(p.x), float(p.y), 0.0f};
  }

  std::vector<uint8_t> cells;
  std::unique_ptr<AxMapLogic> logic;
  std::unique_ptr<AxObjectManager> objects;
};

// 30 units before a bend at 450 per second, a 0.1 s frame ends 15 units past it on the next
// segment, facing that segment; steps of 0.00001 s or not finite do nothing.
TEST_F(MoveControllerTest, WalkingCarriesTheOvershootPastAWaypointAndFacesTheNextSegment) {
  Man* man = Make(kObjManNPC, 7, C(5), C(5));
  UnitMoveController& move = man->GetMoveController();
  ASSERT_TRUE(move.MoveTo(GePoint3{C(15), C(5), 0.0f}));
  EXPECT_TRUE(man->IsMoving());
  const CNaviPath& route = move.GetRoute();
  ASSERT_GE(route.WaypointCount(), 3);
  EXPECT_EQ(move.GetWaypointIndex(), 1);
  const GePoint3 a = Point(route, 0), b = Point(route, 1), c = Point(route, 2);
  const float ab = Planar(a, b), bc = Planar(b, c);
  ASSERT_GT(ab, 30.0f);
  ASSERT_GT(bc, 15.0f);
  const float t = (ab - 30.0f) / ab;
  man->SetPosition(GePoint3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0f});

  EXPECT_FALSE(move.Update(0.00001f));
  EXPECT_FALSE(move.Update(std::numeric_limits<float>::quiet_NaN()));
  Run(man, 0.1f, 1);
  EXPECT_EQ(move.GetWaypointIndex(), 2);
  const GePoint3 at = man->GetPosition();
  const float u = 15.0f / bc;
  EXPECT_NEAR(at.x, b.x + u * (c.x - b.x), 0.05f);
  EXPECT_NEAR(at.y, b.y + u * (c.y - b.y), 0.05f);
  const auto& facings = static_cast<UnitTestActor*>(man->GetActor())->facings;
  ASSERT_FALSE(facings.empty());
  const GePoint facing = facings.back();
  EXPECT_NEAR(facing.x, (c.x - b.x) / bc, 1e-3f);
  EXPECT_NEAR(facing.y, (c.y - b.y) / bc, 1e-3f);
  int32_t x = 0, y = 0;
  move.GetDestination(x, y);
  EXPECT_EQ(x, int32_t(C(15)));
  EXPECT_EQ(y, int32_t(C(5)));
}

// At the goal the local player stops at once; another character after 0.1 s of idling.
TEST_F(MoveControllerTest, AtTheGoalTheLocalPlayerStopsAtOnceOthersAfterAnIdleDelay) {
  for (const int32_t type : {kObjManPlayer, kObjManNPC}) {
    Man* man = Make(type, 10 + type, C(2), C(25));
    UnitMoveController& move = man->GetMoveController();
    ASSERT_TRUE(move.MoveTo(GePoint3{C(4), C(25), 0.0f})) << type;
    int32_t x = 0, y = 0;
    for (int i = 0; i < 100 && x != -1; ++i) {
      Run(man, 0.02f, 1);
      move.GetDestination(x, y);
    }
    EXPECT_EQ(x, -1) << "the route was cleared";
    EXPECT_NEAR(man->GetPosition().x, float(int32_t(C(4))), 0.01f) << type;
    if (type == kObjManPlayer) {
      EXPECT_FALSE(man->IsMoving());
    } else {
      EXPECT_TRUE(man->IsMoving());
      EXPECT_NEAR(move.GetIdleDelay(), 0.1f, 1e-6f);
      Run(man, 0.05f, 1);
      EXPECT_TRUE(man->IsMoving());
      Run(man, 0.06f, 1);
      EXPECT_FALSE(man->IsMoving());
    }
  }
}

// Failed plans: a goal off the map (4) raises the event with the point, the same place (3) does
// not; without a map logic nothing plans; a failure sends a stop when the player was moving.
TEST_F(MoveControllerTest, FailedPlansRaiseTheMoveFailedEventExceptForTheSamePlace) {
  static std::vector<GePoint3> failed;
  failed.clear();
  Man* player = Make<ManPlayer>(kObjManPlayer, 1, C(2), C(25));
  UnitMoveController& move = player->GetMoveController();
  move.MoveFailed().Add(+[](const GePoint3& p) { failed.push_back(p); });

  EXPECT_FALSE(move.MoveTo(GePoint3{-5000.0f, 10.0f, 0.0f}));
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].x, -5000.0f);
  EXPECT_FALSE(move.MoveTo(player->GetPosition()));
  EXPECT_EQ(failed.size(), 1u) << "code 3 raises nothing";

  ASSERT_TRUE(move.MoveTo(GePoint3{C(6), C(25), 0.0f}));
  const int32_t stops = move.GetStopsSent();
  EXPECT_FALSE(move.MoveTo(GePoint3{-5000.0f, 10.0f, 0.0f}));
  EXPECT_EQ(move.GetStopsSent(), stops + 1);
  EXPECT_FALSE(player->IsMoving());

  g_logic = nullptr;
  EXPECT_FALSE(move.MoveTo(GePoint3{C(6), C(25), 0.0f}));
  EXPECT_EQ(failed.size(), 2u);
}

TEST_F(MoveControllerTest, LayersDestinationsAndHelpDefaults) {
  Man* man = Make(kObjManNPC, 3, C(2), C(2));
  UnitMoveController& move = man->GetMoveController();
  int32_t x = 0, y = 0;
  move.GetDestination(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(move.GetMoveLayer(), 1);
  for (const int32_t layer : {0, 5, -1}) {
    move.SetMoveLayer(layer);
    EXPECT_EQ(move.GetMoveLayer(), 1) << layer;
  }
  move.SetMoveLayer(4);
  EXPECT_EQ(move.GetMoveLayer(), 4);
  const float speed = move.GetSpeed();
  move.SetSpeed(std::numeric_limits<float>::infinity());
  EXPECT_EQ(move.GetSpeed(), speed);
  // No help file: the defaults stand.
  LoadHelpConfig();
  EXPECT_EQ(GetHelpReturnSpeed(), 900.0f);
  EXPECT_EQ(GetHelpFastReturn(), 1.5f);
}

// The permission bits in order: the first refusal answers, with its report only when asked.
TEST_F(MoveControllerTest, CanMoveTestsTheBitsInOrderAndReportsOnlyWhenAsked) {
  struct Case {
    int32_t flags;
    bool stunned, rooted, forbidden, following, report;
    bool result;
    int32_t failure;     // cast failure code, 0 none
    const char* notice;  // screen notice, null none
  };
  const Case cases[] = {
      {255, true, true, true, true, true, false, 6, nullptr},
      {255, true, false, false, false, false, false, 0, nullptr},
      {254, true, true, false, false, true, false, 7, nullptr},
      {252, true, true, false, false, true, true, 0, nullptr},
      {255, false, false, true, false, true, false, 0, "你现在不可移动！"},
      {251, false, false, true, true, true, false, 0, "你现在处于队伍跟随状态，不可移动！"},
      {247, false, false, false, true, true, true, 0, nullptr},
      {-1, false, false, false, false, true, true, 0, nullptr},
  };
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(2), C(2));
  for (const Case& c : cases) {
    player->SetStunned(c.stunned);
    player->SetRooted(c.rooted);
    player->SetMoveForbidden(c.forbidden);
    g_following = c.following;
    g_notices.clear();
    g_castFailures.clear();
    EXPECT_EQ(player->GetMoveController().CanMove(c.flags, c.report), c.result) << c.flags;
    EXPECT_EQ(g_castFailures.empty() ? 0 : g_castFailures[0], c.failure) << c.flags;
    EXPECT_EQ(g_notices.empty() ? std::string() : g_notices[0], std::string(c.notice ? c.notice : "")) << c.flags;
  }
  g_following = true;
  EXPECT_FALSE(UnitMoveController::CanMainPlayerMove(255, false));
  g_following = false;
  EXPECT_TRUE(UnitMoveController::CanMainPlayerMove(255, false));
}

// Keys: 0.05 s of holding starts nothing; then a move towards the key target, a diagonal into the
// wall slides along y; a refusal retries after 0.025 s; the release sends one stop.
TEST_F(MoveControllerTest, KeyMovesWaitSlideAlongTheWallAndStopOnRelease) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(kWallX - 1), C(5));
  UnitMoveController& move = player->GetMoveController();
  g_heading = 45.0f;  // forward is the diagonal (+x, +y) into the wall
  move.SetMovingDirection(UnitMoveController::kKeyForward, 0);
  move.SetMovingDirection(7, 0);  // ignored
  Run(player, 0.025f, 2);
  EXPECT_FALSE(player->IsMoving()) << "held 0.05 s";
  const GePoint3 target = move.GetKeyMoveTarget();
  EXPECT_NEAR(target.x, C(kWallX - 1) + 0.01f, 0.02f) << "x blocked: slides along y";
  EXPECT_GT(target.y, C(5) + 100.0f);
  Run(player, 0.02f, 1);
  EXPECT_TRUE(player->IsMoving());
  EXPECT_TRUE(move.IsKeyMoving());
  EXPECT_TRUE(move.IsKeyMoveRoute());

  move.SetMovingDirection(UnitMoveController::kKeyForward, 1);
  const int32_t stops = move.GetStopsSent();
  Run(player, 0.02f, 2);
  EXPECT_EQ(move.GetStopsSent(), stops + 1);
  EXPECT_FALSE(player->IsMoving());
  EXPECT_FALSE(move.IsKeyMoving());

  // Refused (rooted): the timer goes to 0.025 s, so the next try comes 0.03 s later.
  player->SetRooted(true);
  move.SetMovingDirection(UnitMoveController::kKeyBackward, 0);
  Run(player, 0.06f, 1);
  EXPECT_FALSE(player->IsMoving());
  player->SetRooted(false);
  Run(player, 0.02f, 1);
  EXPECT_FALSE(player->IsMoving());
  Run(player, 0.02f, 1);
  EXPECT_TRUE(player->IsMoving());
}

// A key move blocked by a running cast ends, on release, in an attack on an enemy target with
// auto-attack on.
TEST_F(MoveControllerTest, AKeyMoveBlockedByACastAttacksTheEnemyTargetOnRelease) {
  MoveControllerHooks hooks = GetMoveControllerHooks();
  hooks.isAutoAttackOn = [] { return true; };
  hooks.isEnemy = [](uint64_t id) { return id == 55; };
  SetMoveControllerHooks(hooks);
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(2), C(25));
  player->SetTargetId(55);
  NiPointer<USpellInstance> cast = new USpellInstance(1000100);
  cast->SetState(USpellInstance::kRequested);
  player->SetCastInstance(cast);
  UnitMoveController& move = player->GetMoveController();
  move.SetMovingDirection(UnitMoveController::kKeyRight, 0);
  Run(player, 0.06f, 1);
  EXPECT_FALSE(player->IsMoving());
  move.SetMovingDirection(UnitMoveController::kKeyRight, 1);
  Run(player, 0.02f, 1);
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActAttack);
  EXPECT_EQ(player->GetLastRequest().id, 55u);
}

// Trackers: the same target clicked twice while walking keeps the first; a different one
// replaces it (the old one exits); bit 0x10 cancels a winding-up cast, and while a cast runs a
// copy goes to the cast controller instead.
TEST_F(MoveControllerTest, TrackersKeepTheSameTargetAndRespectCasts) {
  static std::vector<NiPointer<TargetTracker>> queued;
  queued.clear();
  MoveControllerHooks hooks = GetMoveControllerHooks();
  hooks.queueAction = [](TargetTracker* copy) { queued.emplace_back(copy); };
  SetMoveControllerHooks(hooks);
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(2), C(25));
  UnitMoveController& move = player->GetMoveController();
  NiPointer<IdTracker> first = new IdTracker(9, GePoint3{C(8), C(25), 0.0f});
  move.MoveByTracker(first);
  EXPECT_EQ(move.GetTracker(), first);
  EXPECT_EQ(first->GetOwner(), player);
  EXPECT_TRUE(player->IsMoving());
  Run(player, 0.02f, 2);
  const GePoint3 at = player->GetPosition();
  NiPointer<IdTracker> again = new IdTracker(9, GePoint3{C(8), C(25), 0.0f});
  move.MoveByTracker(again);
  EXPECT_EQ(move.GetTracker(), first);
  EXPECT_EQ(player->GetPosition().x, at.x);
  EXPECT_EQ(move.GetWaypointIndex(), 1);

  NiPointer<IdTracker> other = new IdTracker(10, GePoint3{C(3), C(28), 0.0f});
  move.MoveByTracker(other);
  EXPECT_EQ(move.GetTracker(), other);
  EXPECT_EQ(first->exits, 1);

  NiPointer<IdTracker> casting = new IdTracker(11, GePoint3{C(5), C(28), 0.0f});
  casting->SetPermissionFlags(0x1F);
  NiPointer<USpellManager> spells = new USpellManager;
  SetCurrentSpellManager(spells);
  NiPointer<USpellInstance> cast = new USpellInstance(1000100);
  cast->SetState(USpellInstance::kRequested);
  player->SetCastInstance(cast);
  move.MoveByTracker(casting);
  EXPECT_EQ(move.GetTracker(), other);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(casting->IsSame(queued[0]));
  // Winding up: the walk cancels the cast.
  cast->SetState(USpellInstance::kWindUp);
  move.MoveByTracker(casting);
  EXPECT_EQ(move.GetTracker(), casting);
  EXPECT_FALSE(player->HasCastInstance());
  EXPECT_TRUE(cast->IsFinished());
  SetCurrentSpellManager(nullptr);

  move.DropTracker(false);
  EXPECT_EQ(move.GetTracker(), nullptr);
  EXPECT_EQ(casting->exits, 1);
}

// Entering another cell revalidates the route: a waypoint blocked within 520 units replans once
// (a new send), one beyond changes nothing; not within 15 ticks of the last send.
TEST_F(MoveControllerTest, RevalidationReplansARouteBlockedWithinReach) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(1), C(28));
  UnitMoveController& move = player->GetMoveController();
  ASSERT_TRUE(move.MoveTo(GePoint3{C(25), C(28), 0.0f}));
  const int32_t sends = move.GetSendCount();
  // A cell on the far part of the route blocks: nothing happens.
  logic->MarkCell(20, 28, AxMapLogic::kKindStatic);
  SetClientTick(GetClientTick() + 20);
  Run(player, 0.3f, 1);
  EXPECT_EQ(move.GetSendCount(), sends);
  // The next waypoint blocks: one new plan.
  const MapPoint next = move.GetRoute().GetPoint(move.GetWaypointIndex());
  logic->MarkCell(next.x / kCell, next.y / kCell, AxMapLogic::kKindStatic);
  move.RevalidateRoute();
  EXPECT_EQ(move.GetSendCount(), sends + 1);
  // Within 15 ticks of that send nothing is tested.
  const MapPoint again = move.GetRoute().GetPoint(move.GetWaypointIndex());
  logic->MarkCell(again.x / kCell, again.y / kCell, AxMapLogic::kKindStatic);
  move.RevalidateRoute();
  EXPECT_EQ(move.GetSendCount(), sends + 1);
  EXPECT_TRUE(player->IsMoving());
}

// Dashes: 1500 units last 0.5 s (0.375 s for kind 72); 6000 units are cut off after 1 s at the
// target; a dash to the own position ends on the first update; a hold ends after 1.5 s.
TEST_F(MoveControllerTest, DashesCarryAtTheirSpeedForAtMostASecondAndHoldsRunOut) {
  static int32_t kind = -1;
  DashMover::SetSpellKindSource([](UCinematicDataInstance*) { return kind; });
  struct Case {
    float distance;
    int32_t kind;
    float duration;
  };
  const Case cases[] = {{1500.0f, -1, 0.5f}, {1500.0f, 72, 0.375f}, {6000.0f, -1, 2.0f}};
  uint64_t id = 20;
  for (const Case& c : cases) {
    Man* man = Make(kObjManNPC, ++id, 0.0f, 0.0f);
    kind = c.kind;
    NiPointer<UCinematicDataInstance> spell = new UCinematicDataInstance();
    man->DashTo(GePoint3{c.distance, 0.0f, 0.0f}, 0.0f, spell);
    DashMover& dash = man->GetDashMover();
    EXPECT_FLOAT_EQ(dash.GetDuration(), c.duration) << c.distance;
    dash.Update(0.25f);
    EXPECT_TRUE(dash.IsActive());
    EXPECT_NEAR(man->GetPosition().x, c.distance * std::min(1.0f, 0.25f / c.duration), 0.5f);
    for (int i = 0; i < 6 && dash.IsActive(); ++i) dash.Update(0.2f);
    EXPECT_FALSE(dash.IsActive());
    EXPECT_EQ(man->GetPosition().x, c.distance);
  }
  DashMover::SetSpellKindSource(nullptr);

  Man* man = Make(kObjManNPC, 30, 50.0f, 60.0f);
  DashMover& dash = man->GetDashMover();
  dash.SetHeld(true);
  dash.Start(man->GetPosition(), nullptr);
  dash.Update(0.001f);
  EXPECT_FALSE(dash.IsActive());
  EXPECT_FALSE(dash.IsHeld()) << "a dash that ends releases the hold";
  EXPECT_EQ(man->GetPosition().x, 50.0f);

  dash.SetHeld(true);
  dash.Update(1.0f);
  EXPECT_TRUE(dash.IsHeld());
  EXPECT_FALSE(man->GetMoveController().CanMove(4, false)) << "a held character may not move";
  dash.Update(0.5f);
  EXPECT_FALSE(dash.IsHeld());
  dash.Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(dash.IsActive());
}

// The local player's route on the map panels: a clicked goal draws the route from five points on
// and puts the ground mark at the goal; fewer points are not drawn but the panels still show their
// marks; a key move draws nothing; the time left is refreshed once a second while walking and is 0
// every frame while standing; a stop clears both panels.
TEST_F(MoveControllerTest, TheLocalPlayersRouteGoesToTheMapPanelsAndAClickedGoalGetsTheMark) {
  static ZQUIPanelMinMap* mini = nullptr;
  static ZQUIPanelWorldMap* world = nullptr;
  static std::vector<GePoint3> marks;
  ZQUIPanelMinMap miniPanel;
  ZQUIPanelWorldMap worldPanel;
  mini = &miniPanel, world = &worldPanel;
  marks.clear();
  MoveControllerHooks hooks = GetMoveControllerHooks();
  hooks.miniMap = []() -> MiniMapRouteView* { return mini; };
  hooks.worldMap = []() -> WorldMapRouteView* { return world; };
  hooks.placeRoadMark = [](const GePoint3& p) { marks.push_back(p); };
  SetMoveControllerHooks(hooks);
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(5), C(5));
  UnitMoveController& move = player->GetMoveController();

  // Around the wall: a route of five points or more, drawn on both panels.
  move.MoveByTracker(new ClickTracker(GePoint3{C(15), C(5), 0.0f}));
  ASSERT_TRUE(player->IsMoving());
  const std::vector<GePoint> route = move.GetRoute().ToPointList();
  ASSERT_GE(route.size(), 5u);
  EXPECT_TRUE(mini->IsRouteDrawn());
  EXPECT_TRUE(mini->IsRouteFinished());
  EXPECT_TRUE(mini->IsRouteShown());
  ASSERT_EQ(mini->GetRoute().size(), route.size());
  EXPECT_EQ(mini->GetRoute().back().x, route.back().x);
  EXPECT_TRUE(world->IsRouteDrawn());
  EXPECT_TRUE(world->IsRouteShown());
  EXPECT_EQ(world->GetRoute().size(), route.size());
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].x, float(int32_t(C(15))));
  EXPECT_EQ(marks[0].y, float(int32_t(C(5))));

  // The time left: not within the first second; then the way to the goal at the speed.
  const int32_t sets = mini->GetTimeSetCount();
  Run(player, 0.5f, 2);
  EXPECT_EQ(mini->GetTimeSetCount(), sets);
  Run(player, 0.02f, 1);
  ASSERT_EQ(mini->GetTimeSetCount(), sets + 1);
  double way = 0.0;
  {
    // The tracker may have planned again from where the player walked.
    const std::vector<GePoint> now = move.GetRoute().ToPointList();
    const GePoint3 at = player->GetPosition();
    const int32_t i = move.GetWaypointIndex();
    GePoint from{at.x, at.y};
    for (size_t k = size_t(i); k < now.size(); ++k) {
      const double dx = int32_t(now[k].x - from.x), dy = int32_t(now[k].y - from.y);
      way += std::sqrt(dx * dx + dy * dy);
      from = now[k];
    }
  }
  EXPECT_NEAR(mini->GetRemainingTime(), way / 450.0, 1e-3);
  EXPECT_FALSE(mini->IsLongRoute());

  // A stop clears both panels; standing sets 0 every frame.
  move.StopMove();
  EXPECT_FALSE(mini->IsRouteShown());
  EXPECT_FALSE(mini->IsRouteDrawn());
  EXPECT_FALSE(world->IsRouteShown());
  EXPECT_TRUE(world->GetRoute().empty());
  Run(player, 0.02f, 3);
  EXPECT_EQ(mini->GetTimeSetCount(), sets + 4);
  EXPECT_EQ(mini->GetRemainingTime(), 0.0f);
  EXPECT_TRUE(mini->IsLongRoute());

  // A short route of fewer than five points: not drawn, but shown and marked.
  marks.clear();
  Man* other = Make<ManPlayer>(kObjManPlayer, 2, C(2), C(25));
  other->GetMoveController().MoveByTracker(new ClickTracker(GePoint3{C(4), C(25), 0.0f}));
  ASSERT_TRUE(other->IsMoving());
  ASSERT_LT(other->GetMoveController().GetRoute().WaypointCount(), 5);
  EXPECT_FALSE(mini->IsRouteDrawn());
  EXPECT_TRUE(mini->GetRoute().empty());
  EXPECT_TRUE(mini->IsRouteShown());
  EXPECT_FALSE(world->IsRouteDrawn());
  EXPECT_TRUE(world->IsRouteShown());
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].x, float(int32_t(C(4))));
  other->GetMoveController().StopMove();

  // A key move: hidden, so nothing is shown and no mark is placed.
  other->GetMoveController().SetMovingDirection(UnitMoveController::kKeyRight, 0);
  Run(other, 0.06f, 1);
  ASSERT_TRUE(other->IsMoving());
  EXPECT_FALSE(mini->IsRouteDrawn());
  EXPECT_FALSE(mini->IsRouteShown());
  EXPECT_FALSE(world->IsRouteShown());
  EXPECT_EQ(marks.size(), 1u);
}

// Marks: placements cycle through the ring; before creation only the index moves; without a
// scene map removal answers -1.
TEST_F(MoveControllerTest, RoadMarksCycleThroughTheRing) {
  AxRoadMark marks;
  EXPECT_EQ(marks.RemoveMarks(), -1);
  marks.CreateMarks();
  EXPECT_EQ(marks.CountMarks(), 0);
  std::vector<int> used;
  for (int i = 0; i < 7; ++i) {
    used.push_back(marks.GetNextIndex());
    EXPECT_EQ(marks.Place(GePoint3{float(i), 0.0f, 0.0f}), 0);
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(marks.GetNextIndex(), 1);
  marks.OnEnterWorld();
  EXPECT_EQ(marks.GetNextIndex(), 0);
}

}  // namespace movetest
