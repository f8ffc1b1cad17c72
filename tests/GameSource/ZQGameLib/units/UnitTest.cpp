// Units: footprints on the walk grid, the base-info blocking rules, sounds at destruction, facing,
// the condition bits, scale control, cinematics, script events and actor replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaRecorder.h"

namespace {

// Valid cell indices run from 0 to 31 on both axes, so the map holds 32 * 32 = 1024 cells. A
// footprint must fit in that range for its whole square to show up in UnitCells.
constexpr int32_t kGrid = 32;
constexpr int32_t kCell = AxMapLogic::kCellSize;
// World coordinate of a cell's centre.
constexpr int32_t C(int32_t cell) { return cell * kCell + kCell / 2; }

// The hook lambdas in SetUp capture nothing, so they reach the fixture's objects through these
// globals. The pointers own nothing; the fixture's unique_ptr members do.
AxMapLogic* g_logic = nullptr;
AxObjectManager* g_objects = nullptr;
std::vector<int32_t> g_stopped;
std::vector<int32_t> g_ended;  // handles whose sound has ended
// Pairs of unit id, cut to 32 bits, and the layer passed to the setMoveLayer hook.
std::vector<std::pair<int32_t, int32_t>> g_layers;

// SetUp points the library's global hooks at this fixture's map logic, object manager and data
// storage, and TearDown takes them away again. Units made in a test therefore mark a real walk
// grid, while sound and move layer calls end in the g_ vectors, which SetUp empties so that a test
// sees just its own calls.
class UnitTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    // Every cell starts as 0, so a cell of kind kKindUnit found later was marked during the test.
    cells.assign(size_t(kGrid) * kGrid, 0);
    SetCurrentMapFolderName("uncached");
    logic = std::make_unique<AxMapLogic>();
    logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
    g_logic = logic.get();
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    g_stopped.clear();
    g_ended.clear();
    g_layers.clear();
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    // The ground is flat at height 7 for every x and y, which gives the placing test its expected
    // z.
    hooks.groundHeight = [](float x, float y, float& h) {
      h = 7.0f;
      return true;
    };
    hooks.stopSound3D = [](int32_t handle) {
      g_stopped.push_back(handle);
      return true;
    };
    // False tells the unit that the sound has ended. A test ends a sound by putting its handle in
    // g_ended before calling Update.
    hooks.moveSound3D = [](float, int32_t handle, const GePoint3&) {
      return std::find(g_ended.begin(), g_ended.end(), handle) == g_ended.end();
    };
    hooks.setMoveLayer = [](Unit* unit, int32_t layer) { g_layers.emplace_back(int32_t(unit->GetId()), layer); };
    SetUnitWorldHooks(hooks);
    SetDataStorage(&storage);
  }
  void TearDown() override {
    // The units go first, while the hooks, the data storage and the map logic are still installed:
    // a dying unit still stops its sounds and gives back its cells. Clearing the hooks earlier
    // would cut it off from them.
    objects.reset();
    SetDataStorage(nullptr);
    SetUnitWorldHooks(UnitWorldHooks());
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    // Destroys the entity module instance and puts default kind rows back, so later fixtures do
    // not create UnitTestActor by accident.
    UnitTestActor::Uninstall();
  }

  // Creates a unit of the given kind and gives it its id, which also registers it for FindById.
  // The cast is unchecked, so T must match what Create builds for the type. The object manager
  // owns the result; the pointer is good until Remove or the reset of objects.
  template <class T = Unit>
  T* Make(int32_t type, uint64_t id) {
    auto* unit = static_cast<T*>(objects->Create(type));
    unit->SetId(id);
    return unit;
  }
  // Cells marked as a unit's, as "x,y" in row order.
  std::vector<std::pair<int32_t, int32_t>> UnitCells() const {
    // The kind sits above the low six bits of a layer cell, hence the shift by 6. Cells are
    // gathered row by row, the same order Square uses, because comparing the vectors depends on
    // order.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < kGrid; ++y)
      for (int32_t x = 0; x < kGrid; ++x)
        if (logic->GetLayerCell(0, x, y) >> 6 == AxMapLogic::kKindUnit) out.emplace_back(x, y);
    return out;
  }
  // The expected cells of a w by h block whose lowest corner is (x0, y0). Square(9, 10, 3, 1)
  // gives (9,10), (10,10), (11,10).
  static std::vector<std::pair<int32_t, int32_t>> Square(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = y0; y < y0 + h; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) out.emplace_back(x, y);
    return out;
  }

  // Must stay the first member. Members are initialised in declaration order, so the allocator is
  // running before storage and the others are constructed; the start in SetUp would come too late
  // for them.
  const bool memory = (StartUnitTestMemory(), true);
  std::vector<uint8_t> cells;
  std::unique_ptr<AxMapLogic> logic;
  std::unique_ptr<AxObjectManager> objects;
  GeDataStorage storage;
};

// Counts the talk mark refreshes.
class CountingTalkable : public AxTalkable {
public:
  void RefreshTalkMark() override { ++refreshes; }
  int32_t GetRefreshCount() const { return refreshes; }
  int32_t refreshes = 0;
};

TEST_F(UnitTest, SetIdRefreshesTheComponentsAndRegistersTheHandleOnlyInAWorld) {
  // Created without Make, because the talk mark, title and cinematic player have to be attached
  // before the id is set for the refresh to reach them.
  auto* unit = static_cast<Unit*>(objects->Create(kObjManNPC));
  NiPointer<CountingTalkable> talk(new CountingTalkable());
  unit->SetTalkable(talk);
  unit->SetTitle(new AxUnitTitle());
  NiPointer<CinematicPlayer> player(new CinematicPlayer(0));
  unit->SetCinematicPlayer(player);
  // The id needs more than 32 bits; cut to its low half it would be 1, and the checks below would
  // fail.
  unit->SetId(0x500000001ull);
  EXPECT_EQ(unit->GetId(), 0x500000001ull);
  EXPECT_EQ(talk->GetRefreshCount(), 1);
  EXPECT_EQ(unit->GetTitle()->GetRefreshCount(), 1);
  EXPECT_EQ(player->GetOwnerId(), 0x500000001ull);
  EXPECT_EQ(objects->FindById(0x500000001ull), unit);

  SetUnitWorldHooks(UnitWorldHooks());  // outside the world: nothing happens
  unit->SetId(9);
  EXPECT_EQ(unit->GetId(), 0x500000001ull);
  EXPECT_EQ(talk->GetRefreshCount(), 1);
}

TEST_F(UnitTest, AFootprintOfZeroNeverTouchesTheGrid) {
  Unit* unit = Make(kObjManNPC, 77);
  // 257 is 0x0101: width 1 in the high byte and height 1 in the low byte.
  EXPECT_EQ(unit->GetFootprint(), 257u) << "a character starts on one cell";
  unit->SetFootprint(0);
  unit->SetPosition(GePoint3{1000.0f, 2000.0f, 0.0f});
  unit->SetPosition(GePoint3{1500.0f, 900.0f, 0.0f});
  unit->ClearFootprint();
  EXPECT_TRUE(UnitCells().empty());
  EXPECT_TRUE(logic->GetBlockers().empty());
  // Nothing empties g_layers during the test, so this also shows that Make and SetFootprint(0) set
  // no move layer.
  EXPECT_TRUE(g_layers.empty());
}

TEST_F(UnitTest, ASquareFootprintMarksAroundTheUnitsOwnCellAndFollowsIt) {
  Unit* unit = Make(kObjManNPC, 77);
  unit->SetPosition(GePoint3{1000.0f, 2000.0f, 0.0f});  // cell (9, 19)
  unit->SetFootprint(0x0303);
  // Three cells centred on (9, 19) reach one cell to each side: x 8 to 10 and y 18 to 20.
  EXPECT_EQ(UnitCells(), Square(8, 18, 3, 3));
  int32_t x, y;
  unit->GetMarkedCell(x, y);
  EXPECT_EQ(x, 1000 / kCell);
  EXPECT_EQ(y, 2000 / kCell);
  // A square is held as a single blocker for its nine cells, unlike the rectangle in the next
  // test, which has one per cell.
  ASSERT_EQ(logic->GetBlockers().size(), 1u);
  EXPECT_EQ(g_layers.back(), std::make_pair(77, 3)) << "a character's width is its move layer";

  unit->SetPosition(GePoint3{float(C(20)), float(C(5)), 0.0f});
  // Comparing the full list also proves that the nine old cells around (9, 19) were released by
  // the move.
  EXPECT_EQ(UnitCells(), Square(19, 4, 3, 3));
  unit->ClearFootprint();
  EXPECT_TRUE(UnitCells().empty());
  EXPECT_TRUE(logic->GetBlockers().empty());
  EXPECT_EQ(unit->GetFootprint(), 0u);
}

TEST_F(UnitTest, RectangleCellsAreKeptPerCellAndReleasedTogether) {
  Unit* unit = Make(kObjMapModelEntity, 88);
  unit->SetPosition(GePoint3{float(C(10)), float(C(10)), 0.0f});
  unit->SetFootprint(0x0301);  // width 3 (bits 8-15), height 1
  EXPECT_EQ(UnitCells(), Square(9, 10, 3, 1));
  EXPECT_EQ(logic->GetBlockers().size(), 3u) << "one entry for each cell of the rectangle";
  unit->SetPosition(GePoint3{float(C(10)), float(C(12)), 0.0f});
  EXPECT_EQ(UnitCells(), Square(9, 12, 3, 1));
  // Still 3 after the move: the entries of the old row were released, otherwise there would be 6.
  EXPECT_EQ(logic->GetBlockers().size(), 3u);
  unit->ClearFootprint();
  EXPECT_TRUE(UnitCells().empty());
  EXPECT_TRUE(logic->GetBlockers().empty());
}

TEST_F(UnitTest, APositionOffTheGridMarksNothingAndReleasesTheOldCells) {
  Unit* unit = Make(kObjManNPC, 77);
  unit->SetPosition(GePoint3{float(C(3)), float(C(3)), 0.0f});
  unit->SetFootprint(0x0101);
  ASSERT_EQ(UnitCells(), Square(3, 3, 1, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Four ways off the grid: not a number, a negative x, both coordinates far too large, and a y
  // just 5 units past the last row while x is still valid. The first one must release cell (3, 3);
  // the others must not mark anything.
  for (const GePoint3& p : {GePoint3{nan, 10.0f, 0.0f}, GePoint3{-500.0f, 10.0f, 0.0f},
                            GePoint3{1.0e9f, 1.0e9f, 0.0f}, GePoint3{10.0f, float(kGrid * kCell + 5), 0.0f}}) {
    unit->SetPosition(p);
    EXPECT_TRUE(UnitCells().empty()) << p.x << "," << p.y;
    EXPECT_TRUE(logic->GetBlockers().empty());
  }
  // The footprint itself survived the time off the grid, so a valid position is enough to mark
  // again without another SetFootprint.
  unit->SetPosition(GePoint3{float(C(30)), float(C(1)), 0.0f});
  EXPECT_EQ(UnitCells(), Square(30, 1, 1, 1)) << "back on the grid it marks again";
}

TEST_F(UnitTest, BaseInfoDeathSuppressesBlockingAndRefusesANewFootprint) {
  Unit* unit = Make(kObjManNPC, 77);
  unit->SetPosition(GePoint3{float(C(5)), float(C(5)), 0.0f});
  GeBaseInfoData* info = GetOrCreateBaseInfoData(77);
  ASSERT_EQ(FindBaseInfoData(77), info);
  // The base info belongs to the unit through the shared id 77. It carries the footprint to use,
  // one cell here, and the ignore-blocking value, 0 for normal blocking.
  info->SetBlocking(0x0101, 0);
  info->SetDeadFlag(1);
  // The dead flag takes effect in Update, not when it is set, and a time step of zero is enough.
  unit->Update(0.0f);
  EXPECT_TRUE(unit->IsBlockingSuppressed());
  unit->SetFootprint(0x0202);
  EXPECT_EQ(unit->GetFootprint(), 0u) << "refused while blocking is suppressed";
  EXPECT_TRUE(UnitCells().empty());

  info->SetDeadFlag(0);
  unit->Update(0.0f);
  EXPECT_FALSE(unit->IsBlockingSuppressed());
  // The footprint comes back from the base info as 0x0101; the refused 0x0202 was not kept for
  // later.
  EXPECT_EQ(unit->GetFootprint(), 0x0101u);
  EXPECT_EQ(UnitCells(), Square(5, 5, 1, 1));
  unit->Update(0.0f);  // no change: nothing runs again
  EXPECT_EQ(UnitCells(), Square(5, 5, 1, 1));

  // The ignore-blocking value removes a character's square instead of registering it.
  info->SetBlocking(0x0101, 1);
  // No Update runs in between, so moving the unit is enough to apply the new value. The old mark
  // at (5, 5) must go as well as the new one at (6, 5) being left out.
  unit->SetPosition(GePoint3{float(C(6)), float(C(5)), 0.0f});
  EXPECT_TRUE(UnitCells().empty());
}

TEST_F(UnitTest, DestructionStopsEachAttachedSoundOnceAndEndedSoundsAreDropped) {
  Unit* unit = Make(kObjManNPC, 77);
  unit->Attach3DSound(5);
  unit->Attach3DSound(-1);  // ignored
  unit->Attach3DSound(9);
  unit->Attach3DSound(12);
  // Update asks the moveSound3D hook about the sounds, and handle 12 is now answered with false.
  g_ended = {12};
  unit->Update(0.1f);
  EXPECT_EQ(unit->GetAttachedSounds(), (std::vector<int32_t>{5, 9}));
  objects->Remove(unit->GetHandle());
  // Handle 12 has already been dropped and -1 was never held, so just 5 and 9 are stopped, in the
  // order they were attached.
  EXPECT_EQ(g_stopped, (std::vector<int32_t>{5, 9}));
}

TEST_F(UnitTest, FacingBelowATenthIsIgnoredAndVisibilityNeedsEveryBit) {
  Unit* unit = Make(kObjManNPC, 77);
  ASSERT_TRUE(unit->CreateActorFromFile("Npc.NIF", false));
  // The static cast relies on UnitTestActor::Install, which makes both actor kinds create a
  // UnitTestActor.
  auto* actor = static_cast<UnitTestActor*>(unit->GetActor());
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->model, "Npc.NIF");
  // This vector's length is about 0.07, under the limit of 0.1. The next one lies right on the
  // limit and is accepted.
  unit->SetFacing(GePoint{0.05f, 0.05f}, false);
  EXPECT_TRUE(actor->facings.empty());
  unit->SetFacing(GePoint{0.1f, 0.0f}, false);
  ASSERT_EQ(actor->facings.size(), 1u);
  EXPECT_FLOAT_EQ(actor->facings[0].x, 0.1f);

  unit->SetVisibleBit(false, 1);
  EXPECT_FALSE(actor->IsVisible());
  unit->SetVisibleBit(false, 3);
  // Bits 1 and 3 are both clear at this point. Setting one of them must not show the actor while
  // the other is missing.
  unit->SetVisibleBit(true, 1);
  EXPECT_FALSE(actor->IsVisible()) << "bit 3 is still clear";
  unit->SetVisibleBit(true, 3);
  EXPECT_TRUE(actor->IsVisible());
  EXPECT_TRUE(unit->IsVisible());
  unit->SetVisibleBit(false, 5);  // outside the set: nothing
  EXPECT_TRUE(actor->IsVisible());
}

TEST_F(UnitTest, ScaleFactorsLastOneUpdate) {
  Unit* unit = Make(kObjManNPC, 77);
  ASSERT_TRUE(unit->CreateActorFromFile("Npc.kfm", false));
  auto* actor = static_cast<UnitTestActor*>(unit->GetActor());
  unit->GetScaleController().SetBaseScale(1.5f);
  struct Case {
    std::vector<float> factors;
    float scale;
  };
  // The order of the cases matters. 1.5 * 2 * 0.5 gives 1.5, then 1.5 * 2 gives 3, and the empty
  // case falls back to 1.5, which proves the factor 2 did not outlive its update.
  const Case cases[] = {{{2.0f, 0.5f}, 1.5f}, {{2.0f}, 3.0f}, {{}, 1.5f}};
  for (const Case& c : cases) {
    for (float f : c.factors) unit->PushScaleFactor(f);
    unit->Update(0.0f);
    EXPECT_FLOAT_EQ(actor->scale, c.scale);
    EXPECT_FLOAT_EQ(unit->GetScale(), c.scale);
  }
  // The override replaces the base scale instead of multiplying it: the result is 0.25, not 1.5 *
  // 0.25 = 0.375. The base is kept and returns once the override is cleared.
  unit->SetScaleOverride(0.25f);
  unit->Update(0.0f);
  EXPECT_FLOAT_EQ(actor->scale, 0.25f);
  unit->ClearScaleOverride();
  unit->Update(0.0f);
  EXPECT_FLOAT_EQ(actor->scale, 1.5f);
}

TEST_F(UnitTest, CinematicsStartOnlyForKnownDataAndCarryTheUnit) {
  Unit* unit = Make(kObjClientMan, 77);
  EXPECT_EQ(unit->PlayCinematic("Any", 0), nullptr) << "no cinematic manager";
  NiPointer<UCinematicManager> cinematics(new UCinematicManager());
  SetCinematicManager(cinematics);
  cinematics->AddCinematicData("Glow");
  // One layer keeps its instances running until they stop.
  const_cast<UCinematicData*>(cinematics->FindData("Glow"))->layers.emplace_back(CreateCinematicLayer(1));
  EXPECT_EQ(unit->PlayCinematic("Unknown", 0), nullptr);
  EXPECT_EQ(cinematics->GetInstanceCount(), 0u);
  ASSERT_TRUE(unit->CreateActorFromFile("Npc.nif", false));
  unit->SetPosition(GePoint3{10.0f, 20.0f, 30.0f});
  UCinematicDataInstance* played = unit->PlayCinematic("Glow", 4);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->casterId, 77u);
  EXPECT_EQ(played->interfaceKind, 2);  // found again as a client-side character
  EXPECT_EQ(played->visibilityMode, 4);
  EXPECT_FLOAT_EQ(played->position.y, 20.0f);
  UCinematicDataInstance* at = unit->PlayCinematicAt("Glow", GePoint3{1.0f, 2.0f, 3.0f}, 0);
  ASSERT_NE(at, nullptr);
  EXPECT_FLOAT_EQ(at->origin.z, 3.0f);
  EXPECT_FLOAT_EQ(at->position.x, 1.0f);
  unit->PlayResidentCinematic("Glow");
  // Three instances run side by side: the one on the unit, the one at a fixed point and the
  // resident one.
  EXPECT_EQ(cinematics->GetInstanceCount(), 3u);
  unit->PlayResidentCinematic("Glow");  // replaces the resident one
  // A replaced instance is only stopped and stays in the count until the manager updates, so
  // without this call the next check could not expect 3.
  cinematics->Update(0.0f);             // the stopped one goes
  EXPECT_EQ(cinematics->GetInstanceCount(), 3u);
  objects->Remove(unit->GetHandle());
  cinematics->Update(0.0f);
  // The other two instances are not tied to the unit's life and keep running after it is removed.
  EXPECT_EQ(cinematics->GetInstanceCount(), 2u) << "the resident cinematic ends with the unit";
  // TearDown does not reset the cinematic manager, and the local pointer that holds it ends with
  // this test, so it is unset here.
  SetCinematicManager(nullptr);
}

TEST_F(UnitTest, SetActorDeletesTheReplacedActorAndTheUnitDeletesItsOwn) {
  Unit* unit = Make(kObjManNPC, 77);
  ASSERT_TRUE(unit->CreateActorFromFile("A.nif", false));
  GeActor* first = unit->GetActor();
  ASSERT_TRUE(unit->CreateActorFromFile("B.nif", false));
  // The first actor is already deleted here; its address may be compared but must not be followed.
  EXPECT_NE(unit->GetActor(), first);
  EXPECT_EQ(UnitTestActor::Deleted(), 1);
  unit->SetActor(unit->GetActor());  // the same actor stays
  EXPECT_EQ(UnitTestActor::Deleted(), 1);
  EXPECT_FALSE(unit->CreateActorFromFile("C.dds", false));
  EXPECT_FALSE(unit->CreateActorFromFile("..\\..\\Out.nif", false));
  objects->Remove(unit->GetHandle());
  // Install set the counter to 0, so 2 means A and B were deleted once each. The two refused files
  // neither replaced B nor left another actor to delete.
  EXPECT_EQ(UnitTestActor::Deleted(), 2);
}

// The unit's middle: the mean of its model parts' world bound centres, parts without a bound (or
// one given twice) left out, the position when no part counts.
TEST_F(UnitTest, TheCentreIsTheMeanOfItsPartsBoundCentres) {
  Unit* unit = Make(kObjManNPC, 77);
  EXPECT_EQ(unit->GetCentre(), unit->GetPosition()) << "without an actor";
  ASSERT_TRUE(unit->CreateActorFromFile("A.nif", false));
  unit->SetPosition(GePoint3{10.0f, 20.0f, 30.0f});
  auto* actor = dynamic_cast<UnitTestActor*>(unit->GetActor());
  ASSERT_NE(actor, nullptr);
  // Builds a bare node with a set world bound. A radius of 0 stands for a part without a bound.
  const auto part = [](GePoint3 centre, float radius) {
    NiPointer<NiAVObject> node = new NiNode;
    node->SetWorldBound(NiBoundSphere(centre, radius));
    return node;
  };
  const NiPointer<NiAVObject> body = part({0.0f, 0.0f, 100.0f}, 50.0f), cape = part({4.0f, 2.0f, 60.0f}, 20.0f),
                              empty = part({9.0f, 9.0f, 9.0f}, 0.0f);
  struct Case {
    const char* what;
    // Raw pointers; the NiPointer locals above keep the nodes alive while the cases run.
    NiAVObject* first;
    NiAVObject* second;
    GePoint3 centre;
  };
  // With body and cape the centre is ((0+4)/2, (0+2)/2, (100+60)/2) = (2, 1, 80). The radii 50 and
  // 20 carry no weight in the mean. Cases without a usable part expect the position set above,
  // (10, 20, 30).
  const Case cases[] = {
      {"no parts", nullptr, nullptr, unit->GetPosition()},
      {"one part", body, nullptr, {0.0f, 0.0f, 100.0f}},
      {"the second alone", nullptr, cape, {4.0f, 2.0f, 60.0f}},
      {"two parts", body, cape, {2.0f, 1.0f, 80.0f}},
      {"a part without a bound", empty, cape, {4.0f, 2.0f, 60.0f}},
      {"no part with a bound", empty, nullptr, unit->GetPosition()},
      {"one part given twice", body, body, {0.0f, 0.0f, 100.0f}},
  };
  for (const Case& c : cases) {
    // These are the two render roots the test actor hands out, and either of them may be null.
    actor->parts[0] = c.first;
    actor->parts[1] = c.second;
    EXPECT_EQ(unit->GetCentre(), c.centre) << c.what;
  }
  actor->parts[0] = actor->parts[1] = nullptr;
}

TEST_F(UnitTest, PlacingOnTheGroundAddsTheHeightOffsetOnce) {
  Unit* unit = Make(kObjManNPC, 77);
  ASSERT_TRUE(unit->CreateActorFromFile("A.nif", false));
  unit->PlaceOnGround(100.0f, 200.0f);
  EXPECT_FLOAT_EQ(unit->GetActor()->GetPosition().z, 7.0f);
  // Ground height 7 plus the offset 2 makes 9, and the stored offset 2 brings z to 11.
  unit->SetHeightOffsetAndPlace(2.0f);
  // The offset goes into the height, and SetPosition adds the stored offset again.
  EXPECT_FLOAT_EQ(unit->GetActor()->GetPosition().z, 11.0f);
  // The second placing is given no coordinates, so the unit reuses its own x and y.
  EXPECT_FLOAT_EQ(unit->GetActor()->GetPosition().x, 100.0f);
}

TEST_F(UnitTest, UnitTransformedFiresOnceTheAwaitedModelIsReady) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  ASSERT_NE(scripts->GetLuaState(), nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  ASSERT_TRUE(recorder.Define("UnitInit", "true"));
  ASSERT_TRUE(recorder.Define("UnitTransformed"));
  // UnitStart is made to fail with this text, so that the error report can be checked further
  // down.
  ASSERT_TRUE(recorder.Raise("UnitStart", "'broken'"));
  std::vector<std::string> errors;
  static std::vector<std::string>* s_errors = &errors;
  SetLuaCallErrorReporter([](const char* function, const char* error) {
    s_errors->push_back(std::string(function) + ": " + error);
  });

  Unit* unit = Make(kObjManNPC, 0x100000002ull);
  unit->FireUnitEvent("UnitStart");  // no script name: no call
  EXPECT_TRUE(recorder.Calls().empty());
  // The kind has to be set before the name: naming the script is what calls UnitInit, and the kind
  // goes along as its fourth argument.
  unit->SetScriptKind(2);
  unit->SetScriptName("Guard");
  unit->SetScriptName("Guard");  // the same name: nothing
  ASSERT_EQ(recorder.Calls().size(), 1u);
  const LuaRecorder::Call init = recorder.Calls()[0];
  EXPECT_EQ(init.name, "UnitInit");
  ASSERT_EQ(init.args.size(), 4u);
  EXPECT_EQ(init.args[0].text, "Guard");
  EXPECT_EQ(init.args[1].number, double(unit->GetHandle()));
  EXPECT_EQ(init.args[3].number, 2.0);

  unit->FireUnitEvent("UnitStart");
  ASSERT_EQ(errors.size(), 1u) << "a failing event is reported once";
  EXPECT_NE(errors[0].find("broken"), std::string::npos);

  ASSERT_TRUE(unit->CreateActorFromFile("A.kfm", false));
  auto* actor = static_cast<UnitTestActor*>(unit->GetActor());
  GeActor::KfmDesc next;
  next.kfmFile = "B.kfm";
  // Reload on the test actor clears its ready flag and raises its model generation, so the unit
  // has to wait for the new model.
  ASSERT_TRUE(unit->ReloadActor(next, true));
  unit->Update(0.0f);
  // The two calls so far are UnitInit and the failed UnitStart, which is recorded too.
  // UnitTransformed therefore lands at index 2.
  EXPECT_EQ(recorder.Calls().size(), 2u) << "not ready yet";
  actor->ready = true;
  unit->Update(0.0f);
  // The second update with a ready model must not fire the event again; the count stays at 3.
  unit->Update(0.0f);
  ASSERT_EQ(recorder.Calls().size(), 3u);
  const LuaRecorder::Call transformed = recorder.Calls()[2];
  EXPECT_EQ(transformed.name, "UnitTransformed");
  EXPECT_EQ(transformed.args[0].number, double(unit->GetHandle()));
  // The reporter writes to the local errors vector, so it is removed before that vector goes away.
  SetLuaCallErrorReporter(nullptr);
  // The scripted unit is destroyed while the script module still exists. The reset in TearDown
  // then finds an empty pointer and does nothing.
  objects.reset();
  GeScriptModuleLuaImpl::DestroyInstance();
}

}  // namespace
