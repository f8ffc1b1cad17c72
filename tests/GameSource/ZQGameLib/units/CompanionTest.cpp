// Summoned companions, NPC sprites and scene target markers: pursuit and turning on the 50 a
// second tick, the six full-detail slots, the summon and dismiss cinematics on the owner, owners
// that go, the sprite's chase and arcs, and the arrow's target place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeScriptModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaRecorder.h"

namespace {

using tabletest::StoredTables;

// The id the main player source answers, so a character made under 500 is the local player and one
// made under 600 or above belongs to somebody else.
constexpr uint64_t kCompanionMe = 500;
constexpr uint64_t kCompanionOther = 600;
constexpr float kCompanionTick = 0.02f;  // the client's 50 a second
// Configurations 1 and 2 share look 11 and configuration 3 has look 12, so a change from 1 to 2
// must keep the model while a change to 3 must replace it.
constexpr int32_t kCompanionLook = 11, kCompanionOtherLook = 12;

// The world hook's lambda captures nothing and reads the object manager from here. SetUp points it
// at the fixture's manager, and TearDown clears it once that manager is gone.
AxObjectManager* g_companionObjects = nullptr;
// Actors the view hook reports as out of view; an actor that is not in the set counts as in view.
// The hook only compares the pointers and never follows them.
std::set<const GeActor*> g_companionOutOfView;

// Records sequences, facing and events; its model is a root with a geometry and a LOD node.
class CompanionActor : public UnitTestActor {
public:
  // The root holds references to both children, so the plain lod and shape pointers stay good for
  // as long as the root lives.
  CompanionActor() : root(new NiNode) {
    lod = new NiLODNode;
    root->AttachChild(lod);
    shape = new NiTriShape();
    root->AttachChild(shape);
  }
  // Accepts whatever sequence is asked for and keeps the order of the requests, so a test can read
  // the latest one from the back of the list.
  bool SetSequence(int32_t sequence, float, float, bool) override {
    primary.push_back(sequence);
    return true;
  }
  bool SetSecondarySequence(int32_t sequence, float, float, bool) override {
    secondary.push_back(sequence);
    return true;
  }
  // The actor owns the handler it is given. There is one for each kind, and a second handler of
  // the same kind deletes the one before it.
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override {
    handlers[kind].reset(handler);
    return true;
  }
  void SetFacingDegrees(float degrees, bool) override { yaw = degrees; }
  float GetYawDegrees() const override { return yaw; }
  NiAVObject* GetSceneRoot() const override { return root; }
  void SetShadowEnabled(bool on) override { shadow = on; }
  void AttachEffectAt(const char* node, GeEffect* effect, int32_t) override { attached[effect] = node ? node : ""; }
  void DetachEffect(GeEffect* effect) override { attached.erase(effect); }
  // Plays the engine's part: nothing here runs animations by time, so a test raises each sequence
  // event itself. A kind without a handler fails the test and returns before the null handler is
  // called.
  void Fire(int32_t kind, int32_t sequence) {
    GeEventRecord record;
    record.sequence = sequence;
    ASSERT_TRUE(handlers[kind]) << "no handler of kind " << kind;
    handlers[kind]->Handle(record);
  }

  std::vector<int32_t> primary, secondary;
  std::map<int32_t, std::unique_ptr<GeEventHandler>> handlers;
  float yaw = 0.0f;
  bool shadow = true;
  std::map<const GeEffect*, std::string> attached;  // effect -> node
  NiPointer<NiNode> root;
  NiNode* lod = nullptr;
  NiTriShape* shape = nullptr;
};

// The "shikigamilod" value an object carries; -1 for none.
int CompanionDetailFlag(const NiAVObject* object) {
  // The name is looked up as an interned string, which is why SetUp creates the global string
  // table first. Extra data of another type under the same name also answers -1, so 0 means a flag
  // that is really there and false.
  const NiExtraData* extra = object ? object->GetExtraData(NiInternedString("shikigamilod")) : nullptr;
  if (!extra || !NiObject::IsKindOf(NiBooleanExtraData::ms_RTTI, extra)) return -1;
  return static_cast<const NiBooleanExtraData*>(extra)->GetValue() ? 1 : 0;
}

// Counts its destructions in a static that outlives a test, so a test that reads the count has to
// set it to 0 first.
class MarkerEffect : public GeEffect {
public:
  static int& Gone() {
    static int n = 0;
    return n;
  }
  ~MarkerEffect() override { ++Gone(); }
  bool Load(const Desc&, bool) override { return true; }
};

// The arrow a target supplies: its model, its last turn and whether it turns with its node.
class ArrowEffect : public GeEffect {
public:
  bool Load(const Desc& desc, bool) override {
    // The cast holds only for descriptions of model files, so this effect can stand in for the
    // effect kind loaded from a NifDesc and for no other.
    model = static_cast<const NifDesc&>(desc).modelFile;
    return true;
  }
  void SetRotation(const GeMatrix3& r) override { rotation = r; }
  void SetFollowRotation(uint8_t on) override { followRotation = on; }
  std::string model;
  GeMatrix3 rotation;
  // Starts at 1 so that a 0 read later proves SetFollowRotation was called, and not merely that
  // the default was left alone.
  uint8_t followRotation = 1;
};

float CompanionDistance(const GePoint3& a, const GePoint3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

// Builds a small world for the tests: stored tables, an object manager, cinematics and spells, all
// reached by the game code through global hooks and setters. SetUp installs these and TearDown
// takes them back, so nothing of one test is left for the next.
class CompanionTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    NiGlobalStringTable::Create();  // the detail flag goes by interned name
    // Both actor kinds make a CompanionActor. ActorOf casts without a check and depends on this.
    EntityKindRows().actors[0] = [] { return static_cast<GeActor*>(new CompanionActor); };
    EntityKindRows().actors[1] = [] { return static_cast<GeActor*>(new CompanionActor); };
    objects = std::make_unique<AxObjectManager>();
    g_companionObjects = objects.get();
    g_companionOutOfView.clear();
    SetMainPlayerIdSource([] { return kCompanionMe; });
    UnitWorldHooks world;
    world.objectManager = [] { return g_companionObjects; };
    SetUnitWorldHooks(world);
    CompanionHooks hooks;
    hooks.actorInView = [](const GeActor* actor) { return g_companionOutOfView.count(actor) == 0; };
    SetCompanionHooks(hooks);
    // The count of full-detail slots belongs to the class and not to a manager, so slots left over
    // from an earlier test would make the six run out too soon.
    Shikigami::ResetFullDetailCount();

    // The second argument of each Put call picks the field: the id goes to 0 and the look to 124.
    // Only configurations 1 to 3 exist, so the tests use numbers such as 77 and 99 for a missing
    // row.
    auto rows = StoredTables::Writer<AxShikigamiTable>();
    for (const auto& [id, look] : std::vector<std::pair<int32_t, int32_t>>{{1, kCompanionLook}, {2, kCompanionLook}, {3, kCompanionOtherLook}}) {
      const size_t r = rows.AddRecord();
      rows.PutI32(r, 0, id);
      rows.PutI32(r, 124, look);
    }
    tables.Load<AxShikigamiTable>(rows);
    auto looks = StoredTables::Writer<AxNPCAppearConTable>();
    const struct {
      int32_t id;
      const char* model;
    } lookRows[] = {{kCompanionLook, "M001"}, {kCompanionOtherLook, "M002"}, {LittleSprite::kLookId, "S001"}};
    // Each look gets scale 0.5 in field 8 and alpha 0.75 in field 28, values unlike the usual 1 so
    // that a test can see they were applied. The model name in 24 is bare; the code under test
    // turns M002 into Monster\M002.kfm.
    for (const auto& row : lookRows) {
      const size_t r = looks.AddRecord();
      looks.PutI32(r, 0, row.id);
      looks.PutF32(r, 8, 0.5f);
      looks.PutText(r, 24, row.model);
      looks.PutF32(r, 28, 0.75f);
      looks.PutText(r, 128, "summon");
      looks.PutText(r, 132, "dismiss");
      looks.PutText(r, 156, "after");
    }
    tables.Load<AxNPCAppearConTable>(looks);

    cinematics = new UCinematicManager();
    // The look rows name their cinematics without an extension, while the data is registered under
    // the full file name, so both lists must be changed together.
    for (const char* name : {"summon.cmt", "dismiss.cmt", "after.cmt"}) cinematics->AddCinematicData(name);
    SetCinematicManager(cinematics);
    spells = new USpellManager();
    SetCurrentSpellManager(spells);
  }

  // The order matters: companions and sprites go first, while the object manager, the hooks and
  // the cinematic manager they work with are still in place. The object manager goes only after
  // the hooks that hand it out were reset.
  void TearDown() override {
    companions.reset();
    sprites.reset();
    SetCinematicManager(nullptr);
    cinematics = nullptr;
    SetCurrentSpellManager(nullptr);
    spells = nullptr;
    SetCompanionHooks(CompanionHooks());
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    objects.reset();
    g_companionObjects = nullptr;
    Shikigami::ResetFullDetailCount();
    UnitTestActor::Uninstall();
  }

  // A character of the type under the id, with an actor at the point.
  Man* MakeOwner(uint64_t id, int32_t type = kObjManOther, GePoint3 at = {1000.0f, 1000.0f, 0.0f}) {
    // The cast needs a type whose object is a Man, as the player, other and NPC kinds used here
    // are. Tests that ask for kObjManPlayer cast the result on to ManPlayer.
    auto* man = static_cast<Man*>(objects->Create(type));
    man->SetId(id);
    man->SetActor(new CompanionActor);
    man->GetActor()->SetPosition(at);
    return man;
  }
  // Answers null for a null object and also for an object that has lost its actor. The cast is
  // good because every actor in these tests is a CompanionActor.
  static CompanionActor* ActorOf(const AxLogicObject* object) {
    return object ? static_cast<CompanionActor*>(object->GetActor()) : nullptr;
  }
  // Another owner's companion, shown in idle at its owner.
  Shikigami* Shown(uint64_t owner, GePoint3 at = {1000.0f, 1000.0f, 0.0f}) {
    // Makes a new owner on each call, so a test should call this once per owner id. The owner must
    // exist before Sync, which makes no companion for an owner it cannot find.
    MakeOwner(owner, kObjManOther, at);
    companions->Sync(owner, 1, Shikigami::kSummoned);
    return companions->Find(owner);
  }

  StoredTables tables;
  std::unique_ptr<AxObjectManager> objects;
  std::unique_ptr<ShikigamiMng> companions = std::make_unique<ShikigamiMng>();
  std::unique_ptr<LittleSpriteMng> sprites = std::make_unique<LittleSpriteMng>();
  NiPointer<UCinematicManager> cinematics;
  NiPointer<USpellManager> spells;
};

// ---- companions

TEST_F(CompanionTest, PursuitClosesInWithoutOvershootAndLandsWhenTheStepExceedsTheDistance) {
  // Ticks times seconds give the time allowed: 300 at 0.02 is 6 s, and both 600-unit rows get 12
  // s. Short frames only have to come within 0.01 of the owner, while long frames must land on its
  // exact position, so their tolerance is not read.
  const struct {
    const char* why;
    float behind;  // units behind the owner along x
    float seconds;  // the frame
    int ticks;
    bool exact;  // on the owner's very position by then
    float within;
  } cases[] = {
      {"10 behind at 50 a second", 10.0f, kCompanionTick, 300, false, 0.01f},
      {"10 behind, one long frame: the step passes the owner", 10.0f, 0.2f, 1, true, 0.0f},
      {"600 behind: steps grow by at most 15", 600.0f, 0.2f, 60, true, 0.0f},
      {"600 behind at 50 a second", 600.0f, kCompanionTick, 600, false, 0.01f},
  };
  uint64_t owner = kCompanionOther;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case takes a fresh owner and companion, so the follow speed built up in one case cannot
    // leak into the next.
    Shikigami* companion = Shown(++owner);
    ASSERT_NE(companion, nullptr);
    CompanionActor* actor = ActorOf(companion);
    const GePoint3 goal = ActorOf(objects->FindById(owner))->GetPosition();
    // The companion starts at a smaller x than its owner and closes in along x alone, which is why
    // an x beyond the goal means it overshot.
    actor->SetPosition(GePoint3{goal.x - c.behind, goal.y, goal.z});
    float last = c.behind, lastStep = 0.0f;
    for (int tick = 1; tick <= c.ticks; ++tick) {
      companion->Update(c.seconds);
      const GePoint3 at = actor->GetPosition();
      ASSERT_LE(at.x, goal.x) << "overshot at tick " << tick;
      const float left = CompanionDistance(at, goal);
      ASSERT_LE(left, last) << "tick " << tick;
      // The last step starts at 0, so the first step is limited as well. With a growth of 15 the
      // steps are at most 15, 30, 45 and so on: eight cover no more than 540 of the 600 units, so
      // at least nine are needed and the 60 ticks leave ample room. The 0.001 absorbs rounding.
      ASSERT_LE(last - left, lastStep + Shikigami::kStepGrowth + 1e-3f) << "tick " << tick;
      lastStep = last - left;
      last = left;
    }
    const GePoint3 at = actor->GetPosition();
    if (c.exact) {
      // Compared without a tolerance because landing puts the companion on the owner's position
      // itself, not close to it.
      EXPECT_EQ(at.x, goal.x);
      EXPECT_EQ(at.y, goal.y);
      EXPECT_EQ(companion->GetFollowSpeed(), 0.0f) << "landing stops it";
    } else {
      EXPECT_LT(last, c.within);
    }
  }
}

// At 90 degrees a second a 0.02 s tick turns 1.8 degrees. 170 / 1.8 is 94.4, so the 95th tick
// finishes the turn. From 170 to -171 the short way is 19 degrees, which takes 11 ticks, where the
// long way of 341 would take 190. 44 degrees need 25.
TEST_F(CompanionTest, TurnsAtNinetyDegreesASecondSnappingTheLastStep) {
  const struct {
    const char* why;
    float from, to;  // the companion's and the owner's yaw
    int ticks;       // 50 a second until the yaws agree; 0: it never turns
  } cases[] = {
      {"170 degrees: 1.9 s", 0.0f, 170.0f, 95},
      {"the other way round", 170.0f, 0.0f, 95},
      {"across 180: the short way", 170.0f, -171.0f, 11},
      {"44 degrees", 0.0f, 44.0f, 25},
      {"inside the dead zone", 10.0f, 10.4f, 0},
  };
  uint64_t owner = kCompanionOther;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Shikigami* companion = Shown(++owner);
    CompanionActor* actor = ActorOf(companion);
    ActorOf(objects->FindById(owner))->yaw = c.to;
    actor->yaw = c.from;
    int turned = 0;
    // Ticks count from 1, so 0 can stand for a yaw that never arrived. The row in the dead zone
    // therefore runs all 200 ticks, 4 s, and must end with its yaw untouched.
    for (int tick = 1; tick <= 200 && !turned; ++tick) {
      companion->Update(kCompanionTick);
      // The exact comparison works only because the last, shorter step sets the owner's yaw
      // itself; adding 1.8 each time would pass 170 without meeting it.
      if (actor->yaw == c.to) turned = tick;
      if (!turned && c.ticks) { ASSERT_NE(actor->yaw, c.to); }
    }
    EXPECT_EQ(turned, c.ticks);
    if (!c.ticks) { EXPECT_EQ(actor->yaw, c.from); }
  }
}

TEST_F(CompanionTest, RecordsOfAnyValueAreRefusedOrIgnored) {
  MakeOwner(kCompanionMe, kObjManPlayer);
  const size_t before = objects->GetCount();
  // Zero, a negative number, an id without a row and the lowest 32-bit value must all be refused,
  // and the object count shows that no half-made companion stays behind in the world.
  for (int32_t config : {0, -1, 99, int32_t(0x80000000)}) {
    EXPECT_EQ(companions->CreateOwn(config, Shikigami::kSummoned), nullptr) << config;
    EXPECT_EQ(objects->GetCount(), before) << config << ": the refused object goes again";
  }
  // Init is called here without a manager, so the refusals are seen to come from the companion
  // itself. A refused Init leaves it usable: the third call succeeds, and only after that success
  // is another one turned down.
  Shikigami direct;
  EXPECT_FALSE(direct.Init(kCompanionMe, 0, Shikigami::kSummoned));
  EXPECT_FALSE(direct.Init(kCompanionMe, -1, Shikigami::kSummoned));
  EXPECT_TRUE(direct.Init(kCompanionMe, 1, 0));
  EXPECT_FALSE(direct.Init(kCompanionMe, 2, 0)) << "already active";

  // No character with this id has been made yet. Create and Sync must both leave the list without
  // an entry instead of keeping a companion for an owner who may come later.
  EXPECT_EQ(companions->Create(kCompanionOther, 1, 5), nullptr) << "an owner not in view";
  companions->Sync(kCompanionOther, 1, 5);
  EXPECT_EQ(companions->Find(kCompanionOther), nullptr);

  Shikigami* shown = Shown(kCompanionOther);
  ASSERT_NE(shown, nullptr);
  companions->Sync(kCompanionOther, 1, 5);
  companions->Sync(kCompanionOther, 77, 5);  // no row: the configuration stays
  EXPECT_EQ(companions->GetObjects().size(), 1u);
  EXPECT_EQ(shown->GetConfigId(), 1);
  // The unknown state is dropped and not stored, so the companion still reads as summoned.
  companions->Sync(kCompanionOther, 1, 9);  // a state outside the kinds
  EXPECT_EQ(shown->GetOwnerState(), Shikigami::kSummoned);
  // Kept only to compare addresses and never read through, since a change of look replaces the
  // actor.
  CompanionActor* before2 = ActorOf(shown);
  companions->Sync(kCompanionOther, 2, 5);  // the same look: no reload
  EXPECT_EQ(ActorOf(shown), before2);
  companions->Sync(kCompanionOther, 3, 5);  // another look: a new model
  EXPECT_NE(ActorOf(shown), before2);
  // The new model must also receive the settings of its look row again, so pickability, shadow,
  // scale and alpha are checked on the replacement and not on the first actor.
  EXPECT_EQ(ActorOf(shown)->model, "Monster\\M002.kfm");
  EXPECT_EQ(ActorOf(shown)->m_pickable, 0);
  EXPECT_FALSE(ActorOf(shown)->shadow);
  EXPECT_EQ(ActorOf(shown)->GetScale(), 0.5f);
  EXPECT_EQ(ActorOf(shown)->GetColor().a, 0.75f);
}

TEST_F(CompanionTest, ASeventhCompanionIsCoarseUntilOneOfSixLeavesAndItReEnters) {
  std::vector<Shikigami*> shown;
  // Owners 600 to 606 get their companions in this order, and the first six are the ones expected
  // to hold the slots.
  for (uint64_t i = 0; i < 7; ++i) shown.push_back(Shown(kCompanionOther + i));
  companions->Update(kCompanionTick);
  EXPECT_EQ(Shikigami::GetFullDetailCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(shown[i]->HasFullDetail()) << i;
  Shikigami* seventh = shown[6];
  EXPECT_FALSE(seventh->HasFullDetail());
  CompanionActor* actor = ActorOf(seventh);
  // The flag has to be on every part, not just on the root: the LOD node and the geometry are each
  // checked for their own copy.
  EXPECT_EQ(CompanionDetailFlag(actor->root), 0);
  EXPECT_EQ(CompanionDetailFlag(actor->lod), 0) << "the LOD node draws its coarsest level";
  EXPECT_EQ(CompanionDetailFlag(actor->shape), 0);
  EXPECT_EQ(CompanionDetailFlag(ActorOf(shown[0])->shape), 1);

  // Leaving view gives the slot back on the next update, so the count falls from 6 to 5. The
  // seventh does not move up by itself, because a companion tries for a slot when it comes into
  // view and not while it stays there.
  g_companionOutOfView.insert(ActorOf(shown[0]));
  companions->Update(kCompanionTick);
  EXPECT_EQ(Shikigami::GetFullDetailCount(), 5);
  EXPECT_FALSE(shown[0]->HasFullDetail());
  EXPECT_FALSE(seventh->HasFullDetail()) << "still in view: no new slot";

  // One update out of view and one back in make the seventh enter anew. Without the update in
  // between, the companion would never see the change. The first one is still out of view, so the
  // count returns to 6 and not 7.
  g_companionOutOfView.insert(actor);
  companions->Update(kCompanionTick);
  g_companionOutOfView.erase(actor);
  companions->Update(kCompanionTick);
  EXPECT_TRUE(seventh->HasFullDetail());
  EXPECT_EQ(CompanionDetailFlag(actor->lod), 1);
  EXPECT_EQ(Shikigami::GetFullDetailCount(), 6);

  companions->Remove(kCompanionOther + 6);
  EXPECT_EQ(Shikigami::GetFullDetailCount(), 5) << "a companion that goes gives its slot back";
}

TEST_F(CompanionTest, TheOwnCompanionSummonsAndDismissesWithTheOwnersCinematics) {
  Man* me = MakeOwner(kCompanionMe, kObjManPlayer);
  Shikigami* own = companions->CreateOwn(1, Shikigami::kSummoned);
  ASSERT_NE(own, nullptr);
  CompanionActor* actor = ActorOf(own);
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(own->IsShown());
  EXPECT_EQ(actor->GetPosition().x, 1000.0f);
  ASSERT_FALSE(actor->secondary.empty());
  EXPECT_EQ(actor->secondary.back(), Shikigami::kSeqSummon);
  // A reference to the live list, searched as a whole, so the check does not depend on the summon
  // action being the owner's latest sequence.
  const std::vector<int32_t>& ownerSequences = ActorOf(me)->primary;
  EXPECT_NE(std::find(ownerSequences.begin(), ownerSequences.end(), Shikigami::kOwnerSummonAction), ownerSequences.end())
      << "the owner plays its summon action";

  // The event of kind 0 locks the owner and starts the cinematic; the event of kind 3 for the same
  // sequence unlocks the owner, puts the companion in idle and starts the cinematic that follows.
  // Neither happens by itself when the summon sequence is set.
  actor->Fire(0, Shikigami::kSeqSummon);
  EXPECT_TRUE(me->IsCinematicLocked());
  EXPECT_EQ(cinematics->GetInstanceCount(), 1u) << "the summon cinematic";
  actor->Fire(3, Shikigami::kSeqSummon);
  EXPECT_FALSE(me->IsCinematicLocked());
  EXPECT_EQ(actor->primary.back(), Shikigami::kSeqIdle);
  ASSERT_NE(own->GetOwnerCinematic(), nullptr) << "the after-summon cinematic is the owner's";
  companions->Update(kCompanionTick);
  EXPECT_TRUE(own->HasFullDetail());
  EXPECT_EQ(Shikigami::GetFullDetailCount(), 0) << "the own companion takes no slot";

  // The dismiss sequence is set at once, but the owner's cinematic waits for the kind 0 event,
  // just as it does when summoning.
  own->SetOwnerState(Shikigami::kDismissed);
  EXPECT_EQ(actor->secondary.back(), Shikigami::kSeqDismiss);
  actor->Fire(0, Shikigami::kSeqDismiss);
  EXPECT_TRUE(own->IsOwnerCinematicRunning());
  // The owner is moved 200 units away after this position is taken. A companion in normal pursuit
  // would set off after it, so an unchanged x shows that the running cinematic holds it.
  const GePoint3 held = actor->GetPosition();
  me->GetActor()->SetPosition(GePoint3{1200.0f, 1000.0f, 0.0f});
  companions->Update(kCompanionTick);
  EXPECT_EQ(actor->GetPosition().x, held.x) << "still while the owner's cinematic runs";
  actor->Fire(3, Shikigami::kSeqDismiss);
  // Leaving takes three stages: the end of the sequence only marks the companion, the next update
  // drops its actor, and the object itself lives until Remove. Code that holds the companion in
  // between must expect a null actor.
  EXPECT_TRUE(own->IsRemovePending());
  EXPECT_EQ(own->GetOwnerCinematic(), nullptr);
  companions->Update(kCompanionTick);
  EXPECT_EQ(own->GetActor(), nullptr) << "the actor goes on the next update";
  EXPECT_EQ(companions->GetOwn(), own) << "the object stays until the manager drops it";
  companions->Remove(kCompanionMe);
  EXPECT_EQ(companions->GetOwn(), nullptr);
}

TEST_F(CompanionTest, ACompanionWhoseOwnerWentIsRemovedBeforeItsUpdate) {
  Man* owner = MakeOwner(kCompanionOther);
  companions->Sync(kCompanionOther, 1, Shikigami::kSummoned);
  Shown(kCompanionOther + 1);
  ASSERT_EQ(companions->GetObjects().size(), 2u);
  // Taken while the companion still exists, because the update below destroys it and the handle is
  // then the only way to ask the world about it.
  const uint32_t handle = companions->Find(kCompanionOther)->GetHandle();
  // No removal hook is set at this point, so the manager has to notice the missing owner itself
  // during Update. The second companion, whose owner stays, shows that only the orphan goes.
  objects->Remove(owner->GetHandle());  // deleted in this frame, the manager not told
  companions->Update(kCompanionTick);
  EXPECT_EQ(companions->Find(kCompanionOther), nullptr);
  EXPECT_EQ(objects->Find(handle), nullptr) << "dropped from the world";
  EXPECT_NE(companions->Find(kCompanionOther + 1), nullptr);

  // Owners leaving view take theirs along through the world's hook.
  ManWorldHooks hooks;
  // A lambda without captures can use a static local but not the fixture's member, so the manager
  // is passed through this pointer, set anew on each run.
  static ShikigamiMng* s_companions;
  s_companions = companions.get();
  hooks.removeShikigami = [](uint64_t id) { s_companions->Remove(id); };
  SetManWorldHooks(hooks);
  objects->Remove(objects->FindHandleById(kCompanionOther + 1));
  // The hook is taken out before TearDown frees the manager, since the static pointer would
  // otherwise lead to a deleted object when the remaining owners go.
  SetManWorldHooks(ManWorldHooks());
  EXPECT_TRUE(companions->GetObjects().empty());
  companions->Update(kCompanionTick);
}

// ---- sprites

TEST_F(CompanionTest, ASpriteChasesFromFarAndArcsFromWhereItIsWhenNear) {
  // With the owner at the origin the sprite's anchor is straight above it, so a distance along x
  // is the whole distance to the anchor.
  MakeOwner(900, kObjManNPC, GePoint3{0.0f, 0.0f, 0.0f});
  LittleSprite* sprite = sprites->Create(900);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprites->Create(900), sprite) << "a second create keeps the first";
  EXPECT_EQ(sprites->GetObjects().size(), 1u);
  CompanionActor* actor = ActorOf(sprite);
  EXPECT_EQ(actor->model, "Monster\\S001.kfm");
  EXPECT_EQ(actor->secondary.back(), LittleSprite::kSeqStart);
  EXPECT_EQ(actor->m_pickable, 0) << "a click passes through it";
  sprites->Update(kCompanionTick);
  EXPECT_TRUE(sprite->IsPlaced());

  const GePoint3 anchor{0.0f, 0.0f, LittleSprite::kAnchorLift};
  // The change from arc to chase lies between 349 and 400 units. Near and far rows alternate, so
  // each near row starts a new arc after a chase and does not continue an earlier one.
  const struct {
    float distance;
    bool arc;
  } cases[] = {{400.0f, false}, {349.0f, true}, {1000.0f, false}, {10.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const GePoint3 from{anchor.x + c.distance, anchor.y, anchor.z};
    actor->SetPosition(from);
    sprite->Update(kCompanionTick);
    EXPECT_EQ(sprite->IsArcRunning(), c.arc);
    if (c.arc) {
      const GePoint3& p0 = sprite->GetArcPoint(0);
      EXPECT_EQ(p0.x, from.x);
      EXPECT_EQ(p0.y, from.y);
      EXPECT_EQ(p0.z, from.z);
      // A new arc starts its clock at 0 and advances within the same update, so one tick has
      // already run when the update returns.
      EXPECT_EQ(sprite->GetArcClock(), kCompanionTick);
    } else {
      // A loose limit, as the chase heads for a drawn offset and not for the anchor itself: from
      // 400 units away the sprite may end anywhere below 500.
      EXPECT_LT(CompanionDistance(actor->GetPosition(), anchor), c.distance + 100.0f);
    }
    // A chase after an arc draws new stiffness and offset; an arc after an arc goes on.
    if (c.arc) actor->SetPosition(from);
  }
}

TEST_F(CompanionTest, AnArcOfLengthLEndsAtP3AfterLSecondsAndTheNextStartsThere) {
  MakeOwner(900, kObjManNPC, GePoint3{0.0f, 0.0f, 0.0f});
  LittleSprite* sprite = sprites->Create(900);
  ASSERT_NE(sprite, nullptr);
  sprites->Update(kCompanionTick);  // placed beside its owner: an arc
  ASSERT_TRUE(sprite->IsArcRunning());
  // The length is also the arc's duration in seconds, which is why it can be passed to Update
  // below.
  const float length = sprite->GetArcLength();
  EXPECT_GE(length, 5.0f);
  EXPECT_LE(length, 25.0f);
  const GePoint3 p3 = sprite->GetArcPoint(3);
  // Passes exactly the time that is left, so the clock stops at the end of the arc and does not
  // run into the next one. With a length of 8 and 0.02 already run, the step is 7.98.
  sprite->Update(length - sprite->GetArcClock());
  const GePoint3 at = ActorOf(sprite)->GetPosition();
  EXPECT_NEAR(at.x, p3.x, 1e-2f);
  EXPECT_NEAR(at.y, p3.y, 1e-2f);
  EXPECT_NEAR(at.z, p3.z, 1e-2f);
  sprite->Update(kCompanionTick);
  EXPECT_EQ(sprite->GetArcPoint(0).x, at.x) << "the next arc starts where the last ended";
  EXPECT_EQ(sprite->GetArcPoint(0).y, at.y);
  // A distance cannot be negative, so 300 with a tolerance of 330 simply means that the new end
  // point lies no more than 630 from that point.
  EXPECT_NEAR(CompanionDistance(sprite->GetArcPoint(3), GePoint3{0, 0, 100}), 300.0f, 330.0f);
}

TEST_F(CompanionTest, SpritesWithoutOwnerOrLookStayOutAndReturnedOnesGo) {
  EXPECT_EQ(sprites->Create(901), nullptr) << "no owner";
  MakeOwner(902, kObjManNPC);
  // The owner of 902 exists, so with the look table gone the missing look is the only reason left
  // to refuse. The one object still counted is that owner.
  tables.Remove<AxNPCAppearConTable>();
  EXPECT_EQ(sprites->Create(902), nullptr) << "no look";
  EXPECT_TRUE(objects->GetCount() == 1u) << "the refused sprites went again";
}

// ---- scene targets

class SceneTargetTest : public CompanionTest {
protected:
  // The base world comes first. The final Clear drops whatever was recorded during the set-up, so
  // a test sees only the calls it causes itself.
  void SetUp() override {
    CompanionTest::SetUp();
    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(recorder->Install());
    ASSERT_TRUE(recorder->Define("FireEvent"));
    recorder->Clear();
  }
  void TearDown() override {
    // The recorder works on the script module's Lua state, so it is released before the rest of
    // the world is taken down.
    recorder.reset();
    CompanionTest::TearDown();
  }
  GeScriptModuleLuaImpl* scripts = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
};

TEST_F(SceneTargetTest, ATargetKeepsTheLastSeenPlaceAtThePlayersHeight) {
  auto* me = static_cast<ManPlayer*>(MakeOwner(kCompanionMe, kObjManPlayer, GePoint3{0.0f, 0.0f, 55.0f}));
  Man* npc = MakeOwner(900, kObjManNPC, GePoint3{300.0f, 400.0f, 12.0f});
  // The player takes the target over in SetSceneTarget, and the test never deletes it. The raw
  // pointer may be used only until SetSceneTarget is given null at the end. The point 1, 2, 3
  // differs from every expected place, so falling back to it would show.
  auto* target = new NormalSceneTarget(900, GePoint3{1.0f, 2.0f, 3.0f}, "Arrow.nif");
  me->SetSceneTarget(target);
  const auto fired = recorder->Calls("FireEvent");
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].args[0].text, "SceneTargetSet");

  // The rows build on each other and must stay in this order: the last two expect 310, 420, the
  // place seen in the second row, and not the 999, 999 to which the hidden unit moved. The height
  // is the player's current one in each row, even after the unit is gone.
  const struct {
    const char* why;
    GePoint3 npcAt;
    bool hidden, gone;
    float playerZ;
    GePoint3 expected;
  } cases[] = {
      {"in view", {300.0f, 400.0f, 12.0f}, false, false, 55.0f, {300.0f, 400.0f, 55.0f}},
      {"moved", {310.0f, 420.0f, 90.0f}, false, false, 40.0f, {310.0f, 420.0f, 40.0f}},
      {"hidden: the last seen place", {999.0f, 999.0f, 0.0f}, true, false, 41.0f, {310.0f, 420.0f, 41.0f}},
      {"gone: the last seen place", {0.0f, 0.0f, 0.0f}, false, true, 42.0f, {310.0f, 420.0f, 42.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    me->GetActor()->SetPosition(GePoint3{0.0f, 0.0f, c.playerZ});
    // This row must come last, since the unit is deleted here and the other branch would then use
    // a null pointer.
    if (c.gone) {
      if (npc) objects->Remove(npc->GetHandle());
      npc = nullptr;
    } else {
      npc->GetActor()->SetPosition(c.npcAt);
      npc->SetVisibleBit(!c.hidden, 0);
    }
    GePoint3 out;
    ASSERT_TRUE(target->GetPosition(out));
    EXPECT_EQ(out.x, c.expected.x);
    EXPECT_EQ(out.y, c.expected.y);
    EXPECT_EQ(out.z, c.expected.z);
  }
  me->SetSceneTarget(nullptr);
}

// The arrow hangs at the player's "Root" and lies level, its tip (the model's -y) towards the
// target wherever the player stands, turned in the world whatever the player faces; it goes
// with the target.
TEST_F(SceneTargetTest, TheArrowHangsAtRootAndPointsAtTheTargetFromWhereThePlayerStands) {
  // Makes the player's arrow an ArrowEffect, which the cast in the loop relies on.
  EntityKindRows().effects[0] = [] { return static_cast<GeEffect*>(new ArrowEffect); };
  auto* me = static_cast<ManPlayer*>(MakeOwner(kCompanionMe, kObjManPlayer, GePoint3{0.0f, 0.0f, 55.0f}));
  CompanionActor* actor = ActorOf(me);
  // A point target follows no unit. Its height of 900 is far from the player's on purpose: an
  // arrow aimed at the stored height would tilt, and the level check would fail.
  me->SetSceneTarget(new NormalSceneTarget(SceneTarget::kPointTargetId, GePoint3{300.0f, 400.0f, 900.0f}, "Arrow.nif"));
  // Directions are the flat offset divided by its length: from the origin 300, 400 over 500 gives
  // 0.6, 0.8; from 300, 0 only y remains; from 600, 800 the signs turn round. The facing changes
  // as well, and must have no effect on the result.
  const struct {
    GePoint3 player;
    float facing;
    GePoint3 towards;
  } cases[] = {
      {{0.0f, 0.0f, 55.0f}, 0.0f, {0.6f, 0.8f, 0.0f}},
      {{300.0f, 0.0f, 10.0f}, 90.0f, {0.0f, 1.0f, 0.0f}},
      {{600.0f, 800.0f, -40.0f}, 200.0f, {-0.6f, -0.8f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    actor->SetPosition(c.player);
    actor->SetFacingDegrees(c.facing, true);
    me->Update(kCompanionTick);
    ASSERT_TRUE(me->IsArrowAttached());
    // Still one after each further update: the arrow already attached is turned again, and no
    // second one is added.
    ASSERT_EQ(actor->attached.size(), 1u);
    const auto* arrow = static_cast<const ArrowEffect*>(actor->attached.begin()->first);
    EXPECT_EQ(actor->attached.begin()->second, "Root");
    EXPECT_EQ(arrow->model, "Arrow.nif");
    EXPECT_EQ(arrow->followRotation, 0) << "turned in the world, not with the player";
    // Rotating the model's axes shows where they end up in the world. For a tip at 0.6, 0.8 the
    // side axis must be -0.8, 0.6; a mirrored matrix could pass the tip and up checks but would
    // give the side the opposite sign.
    const GePoint3 tip = arrow->rotation * GePoint3{0.0f, -1.0f, 0.0f}, up = arrow->rotation * GePoint3{0.0f, 0.0f, 1.0f},
                   side = arrow->rotation * GePoint3{1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(tip.x, c.towards.x, 1e-5f);
    EXPECT_NEAR(tip.y, c.towards.y, 1e-5f);
    EXPECT_NEAR(tip.z, 0.0f, 1e-5f) << "level: the target answers the player's height";
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    // A turn, not a mirror: x = y x z.
    EXPECT_NEAR(side.x, -c.towards.y, 1e-5f);
    EXPECT_NEAR(side.y, c.towards.x, 1e-5f);
  }
  me->SetSceneTarget(nullptr);
  EXPECT_TRUE(actor->attached.empty()) << "detached with its target";
  EXPECT_FALSE(me->IsArrowAttached());
}

TEST_F(SceneTargetTest, DestroyingATargetWhoseUnitIsGoneReleasesTheMarkerOnly) {
  MakeOwner(kCompanionMe, kObjManPlayer);
  Man* npc = MakeOwner(900, kObjManNPC);
  MarkerEffect::Gone() = 0;
  {
    auto target = std::make_unique<NormalSceneTarget>(900, GePoint3{}, "Arrow.nif");
    target->SetMarker(new MarkerEffect);
    npc->GetActor()->AttachEffect(target->GetMarker());
    // The unit and its actor go before the target does, so the target's destructor runs with no
    // actor to detach the marker from and must still let go of its own reference.
    objects->Remove(npc->GetHandle());
  }
  EXPECT_EQ(MarkerEffect::Gone(), 1) << "released with the target";

  // Without the local player there is no place; a point target answers its point.
  objects->Remove(objects->FindHandleById(kCompanionMe));
  // The local player was just removed, and even a fixed point gives no place then, because the
  // height comes from the player. Once a player stands at height 9, the answer is 5, 6 with 9 in
  // place of the stored 7.
  NormalSceneTarget point(SceneTarget::kPointTargetId, GePoint3{5.0f, 6.0f, 7.0f}, "Arrow.nif");
  GePoint3 out;
  EXPECT_FALSE(point.GetPosition(out));
  MakeOwner(kCompanionMe, kObjManPlayer, GePoint3{0.0f, 0.0f, 9.0f});
  ASSERT_TRUE(point.GetPosition(out));
  EXPECT_EQ(out.x, 5.0f);
  EXPECT_EQ(out.z, 9.0f);
  // The player is in the world again by now, so this refusal has a different cause from the one
  // above.
  COCQuestTarget quest(77);
  EXPECT_FALSE(quest.GetPosition(out)) << "no quest instance manager";
  EXPECT_EQ(quest.GetArrowModel(), "Arrow_FX_01(root).nif");
}

}  // namespace
