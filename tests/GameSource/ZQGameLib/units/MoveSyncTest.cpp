// The movement exchange with the server: the local player's batches, throttle, sequence and
// stops as they leave the recording net system; its own corrections; the broadcast routes,
// corrections, returns and scheduled changes of other characters; the latency window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "net/GeNetClock.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/MoveRecordBuilders.h"
#include "tests/support/RecordingNetSystem.h"

namespace movesync {

constexpr int32_t kWide = 160;  // a square grid of 160 x 160 cells
constexpr int32_t kCell = AxMapLogic::kCellSize;
constexpr float C(int32_t cell) { return float(cell * kCell + kCell / 2); }
constexpr int32_t kWallX = 10;  // column 10 blocks rows 0-20

AxMapLogic* g_logic = nullptr;
AxObjectManager* g_objects = nullptr;
uint64_t g_mainId = 0;

class MoveSyncTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    cells.assign(size_t(kWide) * kWide, 0);
    for (int32_t y = 0; y <= 20; ++y) cells[size_t(y) * kWide + kWallX] = 1;
    SetCurrentMapFolderName("uncached");
    logic = std::make_unique<AxMapLogic>();
    logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kWide, 100.0f});
    g_logic = logic.get();
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    g_mainId = 0;
    SetMainPlayerIdSource([] { return g_mainId; });
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(hooks);
    SetMoveControllerHooks(MoveControllerHooks());
    net = std::make_unique<RecordingNetSystem>();
    ASSERT_TRUE(net->ok());
    rate = GetTickRate() > 0 ? GetTickRate() : 50;
    SetClientTick(1000);
    SetMeasuredDelay(1);
    GetMoveLatencyWindow().Clear();
  }
  void TearDown() override {
    net.reset();
    objects.reset();
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    GetMoveLatencyWindow().Clear();
    UnitTestActor::Uninstall();
  }

  template <class T = Man>
  T* Make(int32_t type, uint64_t id, float x, float y, float speed = 450.0f) {
    auto* man = static_cast<T*>(objects->Create(type));
    man->SetId(id);
    man->SetActor(new UnitTestActor);
    man->SetPosition(GePoint3{x, y, 0.0f});
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetMoveSpeed(speed);
    if (type == kObjManPlayer) g_mainId = id;
    return man;
  }
  // One tick per frame.
  void Frames(Man* man, int frames) {
    for (int i = 0; i < frames; ++i) {
      SetClientTick(GetClientTick() + 1);
      man->GetMoveController().Update(1.0f / float(rate));
    }
  }
  std::vector<RecordingNetSystem::Message> Sent(int id) const {
    std::vector<RecordingNetSystem::Message> out;
    for (const auto& m : net->Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }
  static SCENE_MOVE MoveOf(const RecordingNetSystem::Message& m) {
    SCENE_MOVE r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, m.body.data(), std::min(m.body.size(), sizeof r));
    return r;
  }
  static float Planar(const GePoint3& a, float x, float y) { return std::hypot(a.x - x, a.y - y); }

  std::vector<uint8_t> cells;
  std::unique_ptr<AxMapLogic> logic;
  std::unique_ptr<AxObjectManager> objects;
  std::unique_ptr<RecordingNetSystem> net;
  int rate = 50;
};

// A route of 45 waypoints 300 units apart, walked at 450: batches 0-19, 19-38 and 38-44, each
// after the first starting with the last point of the one before, at least 20 ticks apart; the
// bodies are 172 bytes.
TEST_F(MoveSyncTest, ALongRouteLeavesInBatchesOfTwentyAsTheCharacterReachesTheirEnds) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, 100.0f, C(22));
  UnitMoveController& move = player->GetMoveController();
  CNaviPath& route = move.GetRoute();
  route.Clear(g_logic);
  for (int32_t j = 0; j < 45; ++j) route.AppendPoint(100 + 300 * j, int32_t(C(22)));
  ASSERT_TRUE(move.RequestSendMove(0, GetClientTick(), false, UnitMoveController::kMaxSendPoints));
  move.StartFollowing();
  std::vector<uint32_t> sendTicks{GetClientTick()};
  size_t seen = 1;
  for (int i = 0; i < 60 * rate && player->IsMoving(); ++i) {
    Frames(player, 1);
    if (Sent(SCENE_MSGID_MOVE).size() > seen) {
      seen = Sent(SCENE_MSGID_MOVE).size();
      sendTicks.push_back(GetClientTick());
    }
  }
  const auto sends = Sent(SCENE_MSGID_MOVE);
  ASSERT_EQ(sends.size(), 3u);
  const int32_t firsts[] = {0, 19, 38}, counts[] = {20, 20, 7};
  for (size_t b = 0; b < 3; ++b) {
    ASSERT_GE(sends[b].body.size(), sizeof(SCENE_MOVE));
    const SCENE_MOVE m = MoveOf(sends[b]);
    EXPECT_EQ(int32_t(m.num), counts[b]) << b;
    EXPECT_EQ(m.movepath[0].x, 100 + 300 * firsts[b]) << b;
    EXPECT_EQ(m.movepath[m.num - 1].x, 100 + 300 * (firsts[b] + counts[b] - 1)) << b;
    EXPECT_EQ(m.speed, 450u);
    EXPECT_EQ(m.pathID, uint32_t(b + 1));
    if (m.num < 20) { EXPECT_EQ(m.movepath[m.num].x, 0) << "entries beyond num are zero"; }
    if (b > 0) { EXPECT_GE(sendTicks[b] - sendTicks[b - 1], 20u); }
  }
  EXPECT_NEAR(player->GetPosition().x, 100.0f + 300.0f * 44, 0.5f);
}

// A second click within 20 ticks is sent when the rest of the ticks have passed, not at once.
TEST_F(MoveSyncTest, ASecondClickWithinTwentyTicksWaitsForTheRestOfTheTicks) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(12), C(5));
  UnitMoveController& move = player->GetMoveController();
  ASSERT_TRUE(move.MoveTo(GePoint3{C(40), C(5), 0.0f}));
  ASSERT_EQ(Sent(SCENE_MSGID_MOVE).size(), 1u);
  Frames(player, 5);
  ASSERT_TRUE(move.MoveTo(GePoint3{C(20), C(15), 0.0f}));
  EXPECT_EQ(Sent(SCENE_MSGID_MOVE).size(), 1u);
  EXPECT_TRUE(move.IsDelayedSendPending());
  EXPECT_NEAR(move.GetDelayedSendTimer(), 15.0f / float(rate), 1e-4f);
  Frames(player, 14);
  EXPECT_EQ(Sent(SCENE_MSGID_MOVE).size(), 1u);
  Frames(player, 2);
  const auto sends = Sent(SCENE_MSGID_MOVE);
  ASSERT_EQ(sends.size(), 2u);
  const SCENE_MOVE second = MoveOf(sends[1]);
  ASSERT_GE(second.num, 2u);
  EXPECT_EQ(second.movepath[second.num - 1].x, int32_t(C(20)));
  EXPECT_EQ(second.movepath[second.num - 1].y, int32_t(C(15)));
  EXPECT_EQ(second.pathID, 2u);
}

// Walks to its point and, once the owner stands, counts the arrival and finishes.
class ArrivalTracker : public TargetTracker {
public:
  explicit ArrivalTracker(const GePoint3& point) { m_point = point; }
  bool GetTargetPosition(GePoint3& out) override {
    if (HasBegun() && m_owner && !m_owner->IsMoving()) {
      ++arrivals;
      Finish(false);
      return false;
    }
    if (!AcceptValidPoint(m_point)) return false;
    out = m_point;
    return true;
  }
  int arrivals = 0;
};

// A walk that ends in the frame its delayed send comes due: the character stands where the sent
// path ends, so the resync has nothing to correct and the tracker still sees its arrival (the
// NPC tracker talks there).
TEST_F(MoveSyncTest, ADelayedSendDueAtTheWalksEndLeavesTheTrackerItsArrival) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(12), C(5));
  UnitMoveController& move = player->GetMoveController();
  NiPointer<ArrivalTracker> tracker = new ArrivalTracker(GePoint3{C(14), C(5), 0.0f});
  move.MoveByTracker(tracker);
  ASSERT_EQ(Sent(SCENE_MSGID_MOVE).size(), 1u);
  Frames(player, 1);  // the tracker's first update walks to its point again: that send waits
  ASSERT_TRUE(move.IsDelayedSendPending());
  // One long frame: the walk ends, then the delayed send comes due.
  SetClientTick(GetClientTick() + uint32_t(rate / 2));
  move.Update(0.5f);
  EXPECT_FALSE(player->IsMoving());
  EXPECT_NEAR(player->GetPosition().x, C(14), 0.5f);
  EXPECT_TRUE(tracker->HasBegun()) << "the tracking goes on";
  Frames(player, 1);
  EXPECT_EQ(tracker->arrivals, 1);
}

// The sequence skips all ones: after 2^64 - 2 requests the next carries 1; a stop leaves once
// per move request, with 8 bytes of the position.
TEST_F(MoveSyncTest, TheSequenceWrapsToOneAndAStopLeavesOncePerMove) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(12), C(5));
  UnitMoveController& move = player->GetMoveController();
  move.SetPathSequence(~uint64_t(0) - 1);
  ASSERT_TRUE(move.MoveTo(GePoint3{C(20), C(5), 0.0f}));
  EXPECT_EQ(move.GetPathSequence(), 1u);
  EXPECT_EQ(MoveOf(Sent(SCENE_MSGID_MOVE).at(0)).pathID, 1u);
  Frames(player, 3);
  move.SendStop();
  move.SendStop();
  auto stops = Sent(SCENE_MSGID_STOP_MOVE);
  ASSERT_EQ(stops.size(), 1u);
  ASSERT_GE(stops[0].body.size(), sizeof(SCENE_STOP_MOVE));
  SCENE_STOP_MOVE stop;
  std::memcpy(&stop, stops[0].body.data(), sizeof stop);
  EXPECT_EQ(stop.position.x, int32_t(player->GetPosition().x));
  EXPECT_EQ(move.GetSentPath().WaypointCount(), 0);
  SetClientTick(GetClientTick() + 40);
  ASSERT_TRUE(move.MoveTo(GePoint3{C(30), C(5), 0.0f}));
  move.SendStop();
  EXPECT_EQ(Sent(SCENE_MSGID_STOP_MOVE).size(), 2u);
  EXPECT_EQ(move.GetPathSequence(), 2u);
}

// Own move status: -6103 and 0 change nothing; -6102 stands idle at pos; -6101 places; other
// statuses are ignored.
TEST_F(MoveSyncTest, OwnStatusReasonsAcceptPlaceOrIdle) {
  struct Case {
    int32_t status, reason;
    bool moving, placed, idle;
  } cases[] = {
      {3, -6103, true, false, false}, {3, 0, true, false, false},  {3, -6102, false, true, true},
      {3, -6101, false, true, false}, {2, -6102, true, false, false},
  };
  uint64_t id = 10;
  for (const Case& c : cases) {
    auto* player = Make<ManPlayer>(kObjManPlayer, ++id, C(12), C(5));
    UnitMoveController& move = player->GetMoveController();
    player->ChangeState(1, 9);
    ASSERT_TRUE(move.MoveTo(GePoint3{C(30), C(5), 0.0f}));
    Frames(player, 2);
    const GePoint3 before = player->GetPosition();
    move.OnMoveSync(moverec::MoveSync(c.status, int32_t(C(13)), int32_t(C(6)), 1, c.reason));
    EXPECT_EQ(player->IsMoving(), c.moving) << c.reason;
    if (c.placed) {
      EXPECT_EQ(player->GetPosition().x, float(int32_t(C(13)))) << c.reason;
      EXPECT_EQ(player->GetPosition().y, float(int32_t(C(6)))) << c.reason;
    } else {
      EXPECT_EQ(player->GetPosition().x, before.x) << c.reason;
    }
    if (c.idle) { EXPECT_EQ(player->GetActionStateId(), 3) << c.reason; }
  }
}

// Corrections while walking: three in a row bend the walk (the retry count climbs), the fourth is
// applied directly; a sync for a path out of sequence restarts the count.
TEST_F(MoveSyncTest, ThreeCorrectionsInARowMergeTheFourthIsAppliedDirectly) {
  auto* player = Make<ManPlayer>(kObjManPlayer, 1, C(12), C(5));
  UnitMoveController& move = player->GetMoveController();
  ASSERT_TRUE(move.MoveTo(GePoint3{C(60), C(5), 0.0f}));
  Frames(player, 10);
  uint32_t id = 1;
  for (int32_t k = 1; k <= 3; ++k) {
    const GePoint3 at = player->GetPosition();
    move.OnMoveSync(moverec::MoveSync(3, int32_t(at.x) - 30, int32_t(at.y), id++, -k));
    EXPECT_EQ(move.GetRetryCount(), k);
    EXPECT_TRUE(player->IsMoving());
    Frames(player, 2);
  }
  GePoint3 at = player->GetPosition();
  move.OnMoveSync(moverec::MoveSync(3, int32_t(at.x) - 30, int32_t(at.y), id++, -4));
  EXPECT_EQ(move.GetRetryCount(), 0) << "applied directly";
  EXPECT_TRUE(move.IsSpeedOverridden()) << "walks to the point at 1.2 v";
  EXPECT_NEAR(move.GetSpeed(), 540.0f, 0.01f);

  SetClientTick(GetClientTick() + 40);
  ASSERT_TRUE(move.MoveTo(GePoint3{C(60), C(8), 0.0f}));
  Frames(player, 10);
  at = player->GetPosition();
  move.OnMoveSync(moverec::MoveSync(3, int32_t(at.x) - 30, int32_t(at.y), id++, -5));
  ASSERT_EQ(move.GetRetryCount(), 1);
  move.OnMoveSync(moverec::MoveSync(3, int32_t(at.x) - 20, int32_t(at.y), 900, -6));
  EXPECT_EQ(move.GetRetryCount(), 1) << "out of sequence: the count restarted before this merge";
}

// A standing character corrected to a point beyond a wall (a way of 20 cell widths or more) is
// placed there; a near point in the open is walked to at 1.2 v.
TEST_F(MoveSyncTest, ACorrectionNeedingTwentyCellWidthsPlacesTheCharacter) {
  struct Case {
    int32_t tx, ty;
    bool placed;
  } cases[] = {{int32_t(C(kWallX + 1)), int32_t(C(5)), true}, {int32_t(C(7)), int32_t(C(6)), false}};
  uint64_t id = 10;
  for (const Case& c : cases) {
    auto* player = Make<ManPlayer>(kObjManPlayer, ++id, C(kWallX - 1), C(5));
    UnitMoveController& move = player->GetMoveController();
    move.ApplyServerPosition(c.tx, c.ty, -1);
    if (c.placed) {
      EXPECT_EQ(player->GetPosition().x, float(c.tx));
      EXPECT_FALSE(player->IsMoving());
    } else {
      EXPECT_TRUE(player->IsMoving());
      EXPECT_NEAR(move.GetSpeed(), 540.0f, 0.01f);
    }
  }
}

// -6107: a 450-unit straight return at "ReturnSpeed" 900 takes 0.5 s at any own speed; -6106: a
// way five times the straight distance becomes the straight line at the own speed; a point at the
// character's own position (d = 0) stands it there.
TEST_F(MoveSyncTest, ReturnsArriveOnTimeAndFastReturnsTakeTheStraightLine) {
  uint64_t id = 10;
  for (const float own : {200.0f, 1500.0f}) {
    const int32_t row = 22 - int32_t(id) + 10;
    Man* npc = Make(kObjManNPC, ++id, C(20), C(row), own);
    UnitMoveController& move = npc->GetMoveController();
    const int32_t gx = int32_t(C(20)) + 450, gy = int32_t(npc->GetPosition().y);
    move.OnBcMoveSync(moverec::BcMoveSync(id, 3, gx, gy, -6107));
    EXPECT_TRUE(move.IsServerReturnMove());
    EXPECT_NEAR(move.GetSpeed(), 900.0f, 1.0f) << own;
    Frames(npc, rate * 2 / 5);
    EXPECT_LT(npc->GetPosition().x, float(gx) - 50.0f) << own;
    Frames(npc, rate / 10 + 1);
    EXPECT_NEAR(npc->GetPosition().x, float(gx), 1.0f) << own;
  }
  Man* npc = Make(kObjManNPC, 6, C(kWallX - 1), C(5), 300.0f);
  UnitMoveController& move = npc->GetMoveController();
  const int32_t gx = int32_t(C(kWallX + 1)), gy = int32_t(C(5));
  move.OnBcMoveSync(moverec::BcMoveSync(6, 3, gx, gy, -6106));
  ASSERT_EQ(move.GetRoute().WaypointCount(), 2);
  EXPECT_EQ(move.GetRoute().GetPoint(1).x, gx);
  EXPECT_NEAR(move.GetSpeed(), 300.0f, 0.01f);
  EXPECT_TRUE(npc->IsMoving());

  const GePoint3 at = npc->GetPosition();
  move.OnBcMoveSync(moverec::BcMoveSync(6, 3, int32_t(at.x), int32_t(at.y), -6107));
  EXPECT_EQ(move.GetRoute().WaypointCount(), 0);
  EXPECT_EQ(npc->GetPosition().x, float(int32_t(at.x)));
  EXPECT_TRUE(std::isfinite(move.GetSpeed()));
}

// Broadcast routes: one the character should already have finished places it on the last
// point, as does a speed of 0; a held character keeps its route pending until released; num
// above 20 is read as 20.
TEST_F(MoveSyncTest, RemoteRoutesLatePlacedHeldPendingAndClamped) {
  Man* npc = Make(kObjManNPC, 5, C(20), C(22));
  UnitMoveController& move = npc->GetMoveController();
  const moverec::Points line{{int32_t(C(20)), int32_t(C(22))}, {int32_t(C(26)), int32_t(C(22))},
                             {int32_t(C(30)), int32_t(C(22))}};
  const SCENE_BC_MOVE late = moverec::BcMove(5, line, 0);
  EXPECT_TRUE(move.ApplyRemotePath(late, 100.0f));
  EXPECT_EQ(npc->GetPosition().x, float(int32_t(C(30))));

  npc->SetPosition(GePoint3{C(20), C(22), 0.0f});
  npc->SetMoveSpeed(0.0f);
  EXPECT_TRUE(move.ApplyRemotePath(late, 0.1f));
  EXPECT_EQ(npc->GetPosition().x, float(int32_t(C(30)))) << "speed 0 stands at the end";

  npc->SetPosition(GePoint3{C(20), C(22), 0.0f});
  npc->SetMoveSpeed(450.0f);
  npc->GetDashMover().SetHeld(true);
  EXPECT_TRUE(move.ApplyRemotePath(late, 0.1f));
  EXPECT_EQ(move.GetPendingRemoteMoves(), 1u);
  Frames(npc, rate);
  EXPECT_EQ(move.GetPendingRemoteMoves(), 1u);
  EXPECT_FALSE(npc->IsMoving());
  npc->GetDashMover().SetHeld(false);
  Frames(npc, 1);
  EXPECT_EQ(move.GetPendingRemoteMoves(), 0u);
  EXPECT_TRUE(npc->IsMoving());
  EXPECT_EQ(move.GetRoute().GetPoint(move.GetRoute().WaypointCount() - 1).x, int32_t(C(30)));

  moverec::Points many;
  for (int32_t j = 0; j < 20; ++j) many.emplace_back(int32_t(C(20)) + 50 * j, int32_t(C(22)));
  npc->SetPosition(GePoint3{C(20), C(22), 0.0f});
  EXPECT_TRUE(move.ApplyRemotePath(moverec::BcMove(5, many, 0, 200), 100.0f));
  EXPECT_EQ(npc->GetPosition().x, float(many.back().first));
}

// Latency samples: 0-99 ticks enter the window, others (also a stamp past the u32 wrap) do not;
// a full window compensates by the sample's distance from the average.
TEST_F(MoveSyncTest, LatencySamplesOutsideTheWindowAreUnused) {
  Man* npc = Make(kObjManNPC, 5, C(20), C(22));
  UnitMoveController& move = npc->GetMoveController();
  const moverec::Points line{{int32_t(C(20)), int32_t(C(22))}, {int32_t(C(40)), int32_t(C(22))}};
  SetClientTick(5000);
  SetMeasuredDelay(1);
  struct Case {
    uint32_t stamp;
    int added;
  } cases[] = {{5000 - 50, 1}, {5000 - 97, 1}, {5000 - 98, 0}, {5002, 1}, {5003, 0}, {0xFFFFFFF0u, 0}};
  for (const Case& c : cases) {
    const int before = GetMoveLatencyWindow().Count();
    move.OnBcMove(moverec::BcMove(5, line, c.stamp));
    EXPECT_EQ(GetMoveLatencyWindow().Count() - before, c.added) << c.stamp;
  }
  EXPECT_EQ(move.GetPendingRemoteMoves(), 6u) << "no compensation yet: queued for the next frame";
  Frames(npc, 1);
  EXPECT_TRUE(npc->IsMoving());
  EXPECT_EQ(move.GetPendingRemoteMoves(), 0u);
  // Once a wrapped client tick follows a stamp just before the wrap, the sample is small.
  SetClientTick(3);
  move.OnBcMove(moverec::BcMove(5, line, 0xFFFFFFFEu));
  EXPECT_EQ(GetMoveLatencyWindow().Count(), 3) << "the difference is taken in 64 bits: no sample";
}

// A scheduled speed change at its tick splits the frame's distance; a stop at its tick ends it.
TEST_F(MoveSyncTest, AScheduledChangeSplitsTheFramesDistanceAtItsTick) {
  struct Case {
    uint8_t type;
    uint16_t parameter;
    float expected;
  } cases[] = {{1, 900, 2 * 450.0f / 50 + 3 * 900.0f / 50}, {2, 0, 2 * 450.0f / 50}, {3, 900, 5 * 450.0f / 50}};
  uint64_t id = 10;
  for (const Case& c : cases) {
    ++id;
    Man* npc = Make(kObjManNPC, id, C(20), C(int32_t(id)));
    UnitMoveController& move = npc->GetMoveController();
    ASSERT_TRUE(move.MoveTo(GePoint3{C(60), C(int32_t(id)), 0.0f}));
    Frames(npc, 1);
    const float x0 = npc->GetPosition().x;
    const uint32_t tick = GetClientTick();
    move.QueueMoveChange(moverec::MoveChange(5, c.type, tick + 2, c.parameter));
    move.QueueMoveChange(moverec::MoveChange(5, 1, tick + 50, 100));
    SetClientTick(tick + 5);
    move.Update(5.0f / float(rate));
    EXPECT_NEAR(npc->GetPosition().x - x0, c.expected * 50.0f / float(rate), 0.05f) << int(c.type);
    EXPECT_EQ(move.GetQueuedMoveChanges(), 1u) << "the later change stays queued";
    if (c.type == 1) { EXPECT_EQ(move.GetLastSpeedChangeTick(), int64_t(tick + 2)); }
    move.ClearMoveChanges();
    EXPECT_EQ(move.GetQueuedMoveChanges(), 0u);
    EXPECT_EQ(move.GetLastSpeedChangeTick(), -1);
  }
}


// The queue of scheduled changes stays bounded against a hostile stream: path changes and unknown
// types never enter it, changes timed beyond the window ahead are refused, a flood keeps only the
// newest changes, and the due ones leave in one step; a death empties it.
TEST_F(MoveSyncTest, AFloodOfScheduledChangesStaysBoundedAndLeavesInOneStep) {
  Man* npc = Make(kObjManNPC, 40, C(20), C(40));
  UnitMoveController& move = npc->GetMoveController();
  const uint32_t tick = GetClientTick();
  struct Case {
    uint8_t type;
    uint32_t tick;
    size_t queued;
  } cases[] = {
      {3, tick + 1, 0},                          // path change
      {0, tick + 1, 0},                          // unknown
      {9, tick + 1, 0},                          // unknown
      {1, tick + 60 * uint32_t(rate) + 1, 0},    // beyond the window
      {2, tick - 10, 1},                         // already due
      {1, tick + 60 * uint32_t(rate), 2},        // at the window's edge
  };
  for (const Case& c : cases) {
    move.QueueMoveChange(moverec::MoveChange(40, c.type, c.tick, 500));
    EXPECT_EQ(move.GetQueuedMoveChanges(), c.queued) << int(c.type) << " at " << c.tick;
  }
  move.ClearMoveChanges();

  // 100,000 due changes (1.5 MB of messages): the queue holds the newest few, which the next step
  // applies in one pass; the last one's speed is the character's.
  for (uint32_t i = 0; i < 100000; ++i) move.QueueMoveChange(moverec::MoveChange(40, 1, tick, uint16_t(100 + i % 500)));
  EXPECT_LE(move.GetQueuedMoveChanges(), 64u);
  EXPECT_GT(move.GetQueuedMoveChanges(), 0u);
  SetClientTick(tick + 1);
  move.Update(1.0f / float(rate));
  EXPECT_EQ(move.GetQueuedMoveChanges(), 0u);
  EXPECT_EQ(npc->GetMoveSpeed(), float(100 + 99999 % 500));

  // Changes timed far ahead do not pile up either, and a death forgets what waits.
  for (uint32_t i = 0; i < 1000; ++i) move.QueueMoveChange(moverec::MoveChange(40, 2, tick + 100000 + i, 0));
  EXPECT_EQ(move.GetQueuedMoveChanges(), 0u);
  move.QueueMoveChange(moverec::MoveChange(40, 2, tick + 10, 0));
  ASSERT_EQ(move.GetQueuedMoveChanges(), 1u);
  npc->SetDead(true);
  EXPECT_EQ(move.GetQueuedMoveChanges(), 0u);
}

}  // namespace movesync
