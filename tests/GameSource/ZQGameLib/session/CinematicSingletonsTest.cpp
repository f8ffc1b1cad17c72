// The game's cinematic singletons: what start-up registers, the world objects' interface, and
// the layer callback's script calls.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/session/CinematicSingletons.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/session/CtrlTargetManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "engine/modules/GeCinematicSingletons.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// A world with a main player of id 10, a player 11, a client character 12 and an entity 13.
struct CmtWorld : MainWorldState {
  // m_objects has to exist before Create is called on it. The main player gets id 10 but is not
  // added to m_players here, so a test that finds 10 does not find it through a unit added by Add.
  CmtWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_clientMen = new ManMng("client");
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(10);
  }
  ::Unit* Add(ManMng* manager, int32_t type, uint64_t id) {
    auto* unit = static_cast<::Unit*>(m_objects->Create(type));
    // The id is set before the manager takes the unit, because the tests later look units up and
    // remove them by id.
    unit->SetId(id);
    manager->Add(unit);
    return unit;
  }
};

class CinematicSingletons : public niftest::NifEngineTest {
protected:
  // The singletons and their hooks are global. Left in place, they would break a later test that,
  // like the first one here, expects nothing to be registered at its start.
  void TearDown() override {
    DestroyGameCinematicSingletons();
    SetCinematicSingletonHooks({});
    niftest::NifEngineTest::TearDown();
  }
};

TEST_F(CinematicSingletons, StartUpRegistersTheInterfacesAndTheCallbackAndShutdownClearsThem) {
  CreateCinematicSingletons();  // no hooks: nothing
  EXPECT_EQ(GetCinematicLayerCallback(), nullptr);
  EXPECT_EQ(CreateCinematicInterface(0), nullptr);

  // The same CreateCinematicSingletons call that made nothing above now finds the game's hooks, so
  // installing has to come first.
  InstallGameCinematicSingletons();
  CreateCinematicSingletons();
  for (int32_t kind = 0; kind <= 2; ++kind) {
    NiPointer<CinematicInterface> made = CreateCinematicInterface(kind);
    EXPECT_NE(dynamic_cast<UnitCmtInterface*>(made.Get()), nullptr) << kind;
  }
  // Kind 3 stays without a factory even after start-up, between the unit kinds 0 to 2 and the two
  // special kinds 4 and 5.
  EXPECT_EQ(CreateCinematicInterface(3), nullptr);
  NiPointer<CinematicInterface> creation = CreateCinematicInterface(4);
  NiPointer<CinematicInterface> canvas = CreateCinematicInterface(5);
  EXPECT_NE(dynamic_cast<CreateCharacterCmtInterface*>(creation.Get()), nullptr);
  EXPECT_NE(dynamic_cast<CanvasActorCmtInterface*>(canvas.Get()), nullptr);
  EXPECT_NE(dynamic_cast<CZQCMTLayerCallback*>(GetCinematicLayerCallback()), nullptr);
  EXPECT_NE(dynamic_cast<CZQCtrlTargetManager*>(GetCtrlTargetManager()), nullptr);

  // A current manager is set so that the shutdown has one to clear; without it the null check
  // after DestroyCinematicSingletons would prove nothing.
  NiPointer<UCinematicManager> cinematics = new UCinematicManager;
  SetCinematicManager(cinematics);
  EXPECT_EQ(SetCMTLayerCallback(GetCinematicLayerCallback()), GetCinematicLayerCallback());

  DestroyCinematicSingletons();
  EXPECT_EQ(GetCinematicLayerCallback(), nullptr);
  EXPECT_EQ(GetCtrlTargetManager(), nullptr);
  EXPECT_EQ(GetCurrentCinematicManager(), nullptr);
  // With every hook null the finders answer null and the stops do nothing.
  EXPECT_EQ(FindCtrlTarget(11), nullptr);
  EXPECT_EQ(FindCinematicInstance(5), nullptr);
  UCinematicManager::StopInstanceGlobal(5);
  NiPointer<CinematicPlayer> player = new CinematicPlayer(0);
  EXPECT_EQ(player->Play("any"), nullptr);
  // This covers the kinds that had factories a moment ago, so the shutdown must have unregistered
  // them.
  for (int32_t kind = 0; kind < kCinematicInterfaceKinds; ++kind) EXPECT_EQ(CreateCinematicInterface(kind), nullptr);
}

TEST_F(CinematicSingletons, UnitInterfaceFindsObjectsByKindAndKnowsTheLocalPlayer) {
  CmtWorld world;
  ::Unit* player = world.Add(world.GetPlayerManager(), kObjManOther, 11);
  ::Unit* client = world.Add(world.GetClientManManager(), kObjClientMan, 12);
  // The entity lives on the stack while the entity manager knows it, so it must be removed by id
  // before the test returns. The checks in this test are all EXPECT, which lets a failure still
  // reach that removal.
  AxEntity entity(kObjTrophy);
  entity.SetId(13);
  GetEntityMng()->Add(&entity);
  // Kind 0 finds the main player and other players, kind 1 entities and kind 2 client characters.
  // An id asked for under the wrong kind gives null: 12 is found with kind 2 but not with kind 0.
  const struct {
    uint64_t id;
    int32_t kind;
    ::Unit* found;
  } cases[] = {{10, 0, GetMainPlayer()}, {11, 0, player}, {12, 0, nullptr}, {12, 2, client},
               {11, 2, nullptr},        {13, 1, &entity}, {11, 1, nullptr}, {11, 3, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(UnitCmtInterface::FindObject(c.id, c.kind), c.found) << c.id << "/" << c.kind;

  UnitCmtInterface units;
  // One matching id is enough, in either place: here the second is the main player's 10, in the
  // next call the first.
  EXPECT_TRUE(units.InvolvesLocalPlayer(11, 10));
  EXPECT_TRUE(units.InvolvesLocalPlayer(10, kNoCinematicInstance));
  EXPECT_FALSE(units.InvolvesLocalPlayer(11, 12));
  bool allow = false;
  units.AllowScreenEffects(11, allow);
  EXPECT_FALSE(allow);
  units.AllowScreenEffects(10, allow);
  EXPECT_TRUE(allow);
  // The odd start value shows that a failed lookup returns false and leaves the output untouched.
  GePoint3 at{9.0f, 9.0f, 9.0f};
  EXPECT_FALSE(units.GetPosition(99, 0, at));
  EXPECT_EQ(at, (GePoint3{9.0f, 9.0f, 9.0f}));
  EXPECT_TRUE(units.GetPosition(12, 2, at));
  // The local player gets the full factor 1 although there is no scene camera, while for 11 the
  // same lack gives 0.
  EXPECT_FLOAT_EQ(units.GetShakeAttenuation(10, 0, 1.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(units.GetShakeAttenuation(11, 0, 1.0f, 2.0f), 0.0f) << "no scene camera";

  // The last hit time is kept on the character.
  float time = -1.0f;
  units.SetLastHitTime(11, 2.5f);
  units.GetLastHitTime(11, time);
  EXPECT_FLOAT_EQ(time, 2.5f);

  // A character layer's scale multiplies the character's own for one update, then the own
  // scale (its appearance's) is back.
  player->SetScale(1.5f);
  // Worked through: own scale 1.5 times layer scale 2.0 gives 3.0 once the controller has updated.
  units.SetScale(11, 0, 2.0f);
  player->GetScaleController().Update();
  EXPECT_FLOAT_EQ(player->GetScale(), 3.0f);
  units.SetScale(11, 0, 1.0f);
  player->GetScaleController().Update();
  EXPECT_FLOAT_EQ(player->GetScale(), 1.5f) << "a cast at scale 1 keeps the appearance's scale";
  // No layer scale is set before this update, so neither a leftover factor nor repeated
  // multiplication may move the 1.5.
  player->GetScaleController().Update();
  EXPECT_FLOAT_EQ(player->GetScale(), 1.5f);
  GetEntityMng()->RemoveById(13);
}

// An actor with an optional "P_Chest" node and a fixed facing.
class ChestActor : public actortest::RecordingActor {
public:
  // The node is found only once chest is set, so one actor can serve both the case without a chest
  // and the case with it.
  NiAVObject* FindNode(const char* name) override {
    return chest && std::string(name) == "P_Chest" ? chest.Get() : nullptr;
  }
  GePoint GetFacing() const override { return GePoint{0.0f, -1.0f}; }
  NiPointer<NiNode> chest;
};

// Controller targets over the world's characters.
void CheckControllerTargets(CmtWorld& world) {
  InstallGameCinematicSingletons();
  CreateCinematicSingletons();
  ::Unit* bare = world.Add(world.GetPlayerManager(), kObjManOther, 11);
  bare->SetPosition(GePoint3{10.0f, 20.0f, 30.0f});
  ::Unit* chested = world.Add(world.GetNpcManager(), kObjManNPC, 14);
  // The raw pointer is kept so that the chest can be added after the first position check.
  auto* actor = new ChestActor;
  chested->SetActor(actor);
  chested->SetPosition(GePoint3{1.0f, 2.0f, 3.0f});

  EXPECT_EQ(FindCtrlTarget(99), nullptr);
  NiPointer<CCMTControllerTargetIntf> target = FindCtrlTarget(11);
  ASSERT_NE(target, nullptr);
  {
    NiPointer<CCMTControllerTargetIntf> again = FindCtrlTarget(11);
    EXPECT_NE(again.Get(), target.Get()) << "a new wrapper per call";
    EXPECT_EQ(target->GetRefCount(), 1u) << "the caller holds the only reference";
  }
  GePoint3 at;
  // Without a chest node the second argument is added to the character's height: 30 + 50 = 80.
  EXPECT_TRUE(target->GetPosition(at, 50.0f));
  EXPECT_EQ(at, (GePoint3{10.0f, 20.0f, 80.0f}));
  EXPECT_EQ(target->GetFacing(), GePoint3{}) << "no actor";

  NiPointer<CCMTControllerTargetIntf> npc = FindCtrlTarget(14);
  ASSERT_NE(npc, nullptr);
  // Having an actor is not enough: its FindNode still answers null, so the raised position is
  // used, 3 + 50 = 53.
  EXPECT_TRUE(npc->GetPosition(at, 50.0f));
  EXPECT_EQ(at, (GePoint3{1.0f, 2.0f, 53.0f}));
  actor->chest = new NiNode;
  actor->chest->SetTranslate(GePoint3{4.0f, 5.0f, 6.0f});
  // Update works out the node's world transform from its local translation. The chest position is
  // then used as it is, with z 6 and not 56.
  actor->chest->Update(0.0f);
  EXPECT_TRUE(npc->GetPosition(at, 50.0f));
  EXPECT_EQ(at, (GePoint3{4.0f, 5.0f, 6.0f}));
  // The actor's two-component facing comes back with z 0.
  EXPECT_EQ(npc->GetFacing(), (GePoint3{0.0f, -1.0f, 0.0f}));

  // A character that leaves is no target any more.
  world.GetPlayerManager()->Remove(11);
  // The wrapper obtained before the removal fails as well, so whoever holds one must check the
  // result of every GetPosition call.
  EXPECT_FALSE(target->GetPosition(at, 0.0f));
  EXPECT_EQ(FindCtrlTarget(11), nullptr);
}

TEST_F(CinematicSingletons, FlightsAimAtTheChestOrTheRaisedPositionOfCharactersFoundById) {
  // Remembered so that the clean-up destroys the scene module only if this test caused it to be
  // made.
  const bool hadScene = GeSceneModuleImpl::Peek() != nullptr;
  {
    CmtWorld world;
    // A failed ASSERT inside the helper leaves only the helper, so the clean-up after this block
    // still runs. The block also ends the world before the scene module is destroyed.
    CheckControllerTargets(world);
  }
  // A character that loses its actor asks the scene module for its map, making one.
  if (!hadScene) GeSceneModuleImpl::DestroyInstance();
}

TEST_F(CinematicSingletons, AnimationLayersReachTheScriptsAtStartAndEnd) {
  RecordingScriptModule scripts({"OnAnimationStart", "OnAnimationEnd"});
  InstallGameCinematicSingletons();
  CreateCinematicSingletons();
  NiPointer<UCinematicData> data = new UCinematicData;
  NiPointer<UCinematicLayer> animation = CreateCinematicLayer(1);
  // The cast relies on layer kind 1 being an animation layer.
  static_cast<UAnimationLayer*>(animation.Get())->animationId = 2100;
  for (int i = 0; i < 2; ++i) animation->keys.emplace_back(new UKeyData);  // two keys at 0: length 0
  data->layers.push_back(animation);
  data->layers.emplace_back(CreateCinematicLayer(4));  // character layers stay native
  NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(data, 11, 3, 0);
  // The speed of 2 differs from the interface kind 3, so swapped script arguments would be noticed
  // below.
  instance->SetSpeed(2.0f);
  instance->BuildLayerInstances();
  ASSERT_EQ(instance->layers.size(), 2u);
  instance->Start(0.0f);
  ComputeCinematicBudget(0, 0.0f);
  instance->Update(0.1f);  // both start and, being of length 0, end

  const std::vector<LuaRecorder::Call> starts = scripts.Recorder().Calls("OnAnimationStart");
  const std::vector<LuaRecorder::Call> ends = scripts.Recorder().Calls("OnAnimationEnd");
  // Two layers ran but one start was recorded, which shows that the character layer made no script
  // call.
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  const std::vector<LuaRecorder::Value>& args = starts.front().args;
  ASSERT_EQ(args.size(), 12u);  // the layer last
  EXPECT_EQ(args[3].number, 2.0);   // speed
  EXPECT_EQ(args[4].number, 3.0);   // interface kind
  EXPECT_EQ(args[5].number, 2100);  // the layer's animation id
  // The end call carries one argument fewer than the 12 of the start call.
  EXPECT_EQ(ends.front().args.size(), 11u);
}

}  // namespace
