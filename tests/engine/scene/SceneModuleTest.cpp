#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/entity/ResidueEffect.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/MapDescriptionReader.h"
#include "engine/scene/GeShadowMap.h"
#include "engine/scene/GeSunLightFog.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"
#include "tests/support/PlatformTempDir.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/ActorTestSupport.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/image/SampleFootprints.h"
#include "tests/support/ModelSetWriter.h"
#include "tests/support/NifTestObjects.h"

namespace {

using namespace scenetest;

float g_testTime = 0.0f;
float g_testScale = 1.0f;

class SceneTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();  // as the engine-core module does: the renderer's scene hooks
    GraphicsFixture::SetUp();
    BeforeGraphicsInit();
    ASSERT_TRUE(Init(640, 480));
    static const char kFolders[] =
        "Map = Data\\Map\\\nConfigDebug = Data\\ConfigDebug\\\nSceneTexture = Data\\Scene\\Texture\\\n"
        "Avatar = Data\\Avatar\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    options = GeOptionModuleImpl::Instance();
    entities = GeEntityModuleImpl::Instance();
    ASSERT_TRUE(entities->Init());
    scene = GeSceneModuleImpl::Instance();
    ASSERT_NE(scene, nullptr);
    g_testTime = 0.0f;
    g_testScale = 1.0f;
    scene->SetClock([] { return g_testTime; }, [] { return g_testScale; });
    reader = std::make_unique<MapDescriptionReader>();
    SetCurrentMapEnvironment(nullptr);
    PutTown(gmcfwrite::GmcfWriter().MapInfo(6400.0f, 3200.0f, 100.0f).ChunkCount(4));
    Journal().clear();
  }
  void TearDown() override {
    actors.clear();  // before the entity module, which deletes the actors still registered
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    reader.reset();
    SetCurrentMapEnvironment(nullptr);
    GeFootprintManager::DestroyInstance();
    GeEffectNifCache::DestroyInstance();
    GeResidueEffectLimite::DestroyInstance();
    GeDistanceLOD::DestroyInstance();
    GeSceneMapImpl::SetEffectCacheClock(0.0f);
    ActorMaterialColours() = GeActorMaterialColours{};
    GeUpdateThrottle::SetEnabled(true);
    Journal().clear();
    GraphicsFixture::TearDown();
  }

  virtual void BeforeGraphicsInit() {}
  // The scene module's start-up; without a shadow map the device refuses its render target.
  void InitScene(bool shadowTarget) {
    platform::test::D3D9FailAlways(platform::test::D3D9Fail::CreateTexture, !shadowTarget);
    const bool ok = scene->Init();
    platform::test::D3D9FailAlways(platform::test::D3D9Fail::CreateTexture, false);
    ASSERT_TRUE(ok);
  }
  // A live actor (registered with the entity module) the test owns.
  FakeActor* MakeActor(const char* name, GePoint3 at = {}) {
    auto* actor = new FakeActor(name, at);
    entities->GetActorInfo().Register(actor);
    actors.emplace_back(actor);
    return actor;
  }
  // "town": the description given and a 2 × 2 collision layer.
  static void PutTown(const gmcfwrite::GmcfWriter& description) {
    PutMap("town", description, gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
  }
  GeSceneMapImpl* LoadTown() {
    if (!scene->LoadMap("town")) return nullptr;
    return scene->GetSceneMap();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
  }

  GeOptionModuleImpl* options = nullptr;
  GeEntityModuleImpl* entities = nullptr;
  GeSceneModuleImpl* scene = nullptr;
  std::unique_ptr<MapDescriptionReader> reader;
  std::vector<std::unique_ptr<FakeActor>> actors;
};

// ---- loading

TEST_F(SceneTest, LoadMapReadsTheDescriptionThenTheCollisionLayer) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(reader->GetPath(), "Data\\Map\\town\\town.gmcf");
  EXPECT_EQ(map->GetFolder(), "Data\\Map\\town");
  EXPECT_EQ(map->GetCollisionLayerSide(), 2);
  ASSERT_NE(map->GetActorList(), nullptr);
  EXPECT_EQ(map->GetActorList()->m_viewDistanceSquared, 20250000.0f);
  EXPECT_NE(scene->GetSceneAssetFactory(), nullptr);
  scene->UnloadMap();
  EXPECT_EQ(scene->GetSceneMap(), nullptr);
  EXPECT_EQ(scene->GetSceneAssetFactory(), nullptr) << "UnloadMap leaves no scene factory";
}

TEST_F(SceneTest, LoadMapRefusals) {
  struct Case {
    const char* name;
    bool describe;
    bool collision;
    const char* why;
  };
  const Case cases[] = {
      {"a.gmcf", true, true, "extension"},     {"..\\town", true, true, "separator"},
      {"town/x", true, true, "slash"},         {"c:town", true, true, "drive"},
      {"to\x01wn", true, true, "control byte"}, {"", true, true, "empty"},
      {"town", false, true, "description fails"}, {"town", true, false, "no .cwl"},
  };
  for (const Case& c : cases) {
    gmcfwrite::GmcfWriter description;
    description.begin = c.describe;
    PutTown(description);
    if (!c.collision) MemoryFileSource::Mounted()->Remove("Data\\Map\\town\\town.cwl");
    EXPECT_FALSE(scene->LoadMap(c.name)) << c.why;
    EXPECT_EQ(scene->GetSceneMap(), nullptr) << c.why;
    EXPECT_NE(scene->GetSceneAssetFactory(), nullptr) << c.why << ": the factory is made again all the same";
  }
  PutTown(gmcfwrite::GmcfWriter());
  reader.reset();
  EXPECT_FALSE(scene->LoadMap("town")) << "no reader";
}

TEST_F(SceneTest, EveryMapMovesTheGenerationOn) {
  const int32_t before = GetMapGeneration();
  ASSERT_NE(LoadTown(), nullptr);
  EXPECT_EQ(GetMapGeneration(), before + 1);
  scene->UnloadMap();
  EXPECT_EQ(GetMapGeneration(), before + 1) << "the destructor leaves the counter";
}

TEST_F(SceneTest, DestroyingTheModuleUnloadsItsMap) {
  ASSERT_NE(LoadTown(), nullptr);
  FakeActor* actor = MakeActor("a");
  scene->GetSceneMap()->AddActor(actor);
  GeSceneModuleImpl::DestroyInstance();  // LeakSanitizer reports the map if it is left behind
  scene = nullptr;
  actors.clear();  // no scene left to tell
}

// ---- init

TEST_F(SceneTest, ActorMaterialColoursFromTheDocument) {
  MemoryFileSource::Mounted()->Put("Data\\ConfigDebug\\GeActorMaterial.fcf",
                                   "actordefaultmaterialr = 0.5\nAvatarDefaultGlossMaterialB = 0.75\n"
                                   "AvatarDefaultMaterialG = nan\nAvatarDefaultMaterialB = inf\n");
  ASSERT_TRUE(scene->Init());
  const GeActorMaterialColours& c = ActorMaterialColours();
  EXPECT_FLOAT_EQ(c.actor[0], 0.5f) << "keys match in any case";
  EXPECT_FLOAT_EQ(c.actor[1], 0.3f);
  EXPECT_FLOAT_EQ(c.avatarGloss[2], 0.75f);
  EXPECT_FLOAT_EQ(c.avatar[1], 0.3f) << "NaN keeps the colour";
  EXPECT_FLOAT_EQ(c.avatar[2], 0.2f) << "infinity keeps the colour";
  MemoryFileSource::Mounted()->Remove("Data\\ConfigDebug\\GeActorMaterial.fcf");
  ActorMaterialColours() = GeActorMaterialColours{};
  ASSERT_TRUE(scene->Init());
  EXPECT_FLOAT_EQ(ActorMaterialColours().avatarGloss[0], 0.25f) << "missing document: defaults";
}

TEST_F(SceneTest, FocusBeforeInitReachesTheFollowCameraAtInit) {
  FakeActor* actor = MakeActor("hero");
  scene->SetFocusActor(actor);  // no follow camera yet
  EXPECT_EQ(scene->GetFocusActor(), actor);
  EXPECT_EQ(scene->GetSceneCamera()->GetTarget(), actor);
  EXPECT_EQ(scene->GetActorCamera(), nullptr);
  ASSERT_TRUE(scene->Init());
  ASSERT_NE(scene->GetActorCamera(), nullptr);
  EXPECT_EQ(scene->GetActorCamera()->GetTarget(), actor);
  EXPECT_NE(scene->GetModelViewCamera(), nullptr);
}

// ---- updatables

TEST_F(SceneTest, UpdatablesGetIdsInOrderAndLeaveLowestFirst) {
  SetUpdatableCounter(0xFFFFFFFEu, 0);
  FakeUpdatable a("a"), b("b");
  EXPECT_EQ(scene->RegisterUpdatable(nullptr), 0u);
  const uint64_t first = scene->RegisterUpdatable(&a);
  const uint64_t second = scene->RegisterUpdatable(&a);
  const uint64_t third = scene->RegisterUpdatable(&b);
  EXPECT_EQ(first, 0xFFFFFFFEull);
  EXPECT_EQ(second, 0xFFFFFFFFull);
  EXPECT_EQ(third, 0x100000000ull) << "the low word wraps into the high word";
  EXPECT_EQ(scene->FindUpdatable(0, 1), &b);
  EXPECT_EQ(scene->FindUpdatable(0xFFFFFFFFu, 0), &a);
  scene->UnregisterUpdatable(&a);
  EXPECT_EQ(scene->FindUpdatable(0xFFFFFFFEu, 0), nullptr) << "the lower id goes first";
  EXPECT_EQ(scene->FindUpdatable(0xFFFFFFFFu, 0), &a);
  SetUpdatableCounter(1, 0);
}

TEST_F(SceneTest, UpdatablesRunInIdOrderWithLodAndThrottleOffThenRestored) {
  FakeUpdatable late("late"), early("early");
  SetUpdatableCounter(10, 0);
  scene->RegisterUpdatable(&early);
  scene->RegisterUpdatable(&late);
  GeUpdateThrottle::SetEnabled(true);
  GeDistanceLOD::Instance()->m_enabled = 1;
  // One removes itself during the walk; the other still runs once.
  early.onUpdate = [&] { scene->UnregisterUpdatable(&early); };
  scene->Update(0.1f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"U:early:-:-", "U:late:-:-"}));
  EXPECT_TRUE(GeUpdateThrottle::IsEnabled());
  EXPECT_EQ(GeDistanceLOD::Instance()->m_enabled, 1);
  SetUpdatableCounter(1, 0);
}

TEST_F(SceneTest, DestroyedOwnersLeaveNoReferences) {
  ASSERT_TRUE(scene->Init());
  options->SetOption(4, 16);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* actor = MakeActor("gone");
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  map->SetHighlight(actor, 1, 0, 0, 1, false);
  scene->SetHighlightActor(entities->GetActorHandle(actor));
  {
    FakeUpdatable u("u");
    scene->RegisterUpdatable(&u);
    scene->RegisterUpdatable(&u);
    FakeAttached attached;
    map->AttachObject(&attached);
  }
  EXPECT_TRUE(scene->GetUpdatables().empty());
  EXPECT_TRUE(map->GetAttached().empty());
  actors.clear();  // deletes the actor
  EXPECT_EQ(scene->GetFocusActor(), nullptr);
  EXPECT_EQ(scene->GetSceneCamera()->GetTarget(), nullptr);
  EXPECT_EQ(scene->GetActorCamera()->GetTarget(), nullptr);
  EXPECT_TRUE(map->GetHighlights().empty());
  EXPECT_TRUE(map->GetActorList()->GetAll().empty());
  EXPECT_EQ(scene->GetHighlightActor(), 0u);
  scene->Update(0.1f);
  scene->Render();  // nothing touches the freed actor (ASan)
}

// ---- update

TEST_F(SceneTest, UpdateTable) {
  struct Case {
    bool map, focus, shadow;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, true},
                       Case{true, true, false}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << " focus " << c.focus << " shadow " << c.shadow);
    GeSceneModuleImpl::DestroyInstance();
    scene = GeSceneModuleImpl::Instance();
    g_testScale = 2.0f;
    scene->SetClock([] { return g_testTime; }, [] { return g_testScale; });
    options->SetLevel(3);
    InitScene(c.shadow);
    ASSERT_EQ(scene->GetShadowMap() != nullptr, c.shadow);
    FakeEnvironment environment;
    SetCurrentMapEnvironment(&environment);
    FakeActor* hero = MakeActor("hero", {10, 20, 30});
    FakeActor* other = MakeActor("other", {100, 0, 0});
    if (c.map) {
      ASSERT_NE(LoadTown(), nullptr);
      scene->GetSceneMap()->AddActor(other);
    }
    if (c.focus) scene->SetFocusActor(hero);
    FakeUpdatable u("u");
    scene->RegisterUpdatable(&u);
    Take();
    scene->Update(0.25f);
    const bool moving = c.map && c.focus;
    EXPECT_EQ(other->updates, moving ? std::vector<float>{0.5f} : std::vector<float>{}) << "map dt x scale";
    if (GeShadowMap* shadow = scene->GetShadowMap()) {
      // The light camera stands 10000 along the map's light from the focus actor once updated.
      const GePoint3 at = shadow->GetCamera()->GetWorldTranslate();
      EXPECT_EQ(at, moving ? (GePoint3{10, 20, 30 - 10000}) : GePoint3{});
      const float k = scene->GetSceneCamera()->GetZoomRatio() * 0.5f + 0.5f;
      if (moving) {
        EXPECT_FLOAT_EQ(shadow->GetCamera()->GetViewFrustum().m_fRight, 1500.0f * k);
      }
    }
    std::vector<std::string> journal = Take();
    EXPECT_EQ(journal.back(), "U:u:-:-") << "updatables always run, last";
    const bool sunfog = std::find(journal.begin(), journal.end(), "sunfog") != journal.end();
    EXPECT_EQ(sunfog, moving);
    scene->UnloadMap();
    SetCurrentMapEnvironment(nullptr);
    actors.clear();
  }
}

TEST_F(SceneTest, WithoutAShadowMapTheThreeShadowLevelsReadZero) {
  for (bool shadow : {false, true}) {
    GeSceneModuleImpl::DestroyInstance();
    scene = GeSceneModuleImpl::Instance();
    options->SetOption(7, 26);  // level 2 in all three copies
    InitScene(shadow);
    scene->Update(0.1f);
    const GeSceneOptionSettings& s = GetDisplaySettings().scene;
    const int32_t want = shadow ? 2 : 0;
    EXPECT_EQ(s.shadowLevel, want);
    EXPECT_EQ(s.effectShadowLevel, want);
    EXPECT_EQ(s.avatarShadowLevel, want);
  }
  GeSceneModuleImpl::DestroyInstance();
  scene = GeSceneModuleImpl::Instance();
  options->SetLevel(2);
  InitScene(true);
  EXPECT_EQ(scene->GetShadowMap(), nullptr) << "no shadow map below graphics level 3";
}

TEST_F(SceneTest, MapUpdateClockResiduesAndAttachedObjects) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* actor = MakeActor("a");
  map->AddActor(actor);
  FakeAttached attached;
  map->AttachObject(&attached);
  map->AttachObject(nullptr);
  EXPECT_EQ(map->DetachObject(nullptr), 0u);
  GeResidueEffectLimite::Instance()->m_frameCount = 5;
  for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    map->Update(dt);
    EXPECT_TRUE(actor->updates.empty()) << dt;
    EXPECT_EQ(GeSceneMapImpl::GetEffectCacheClock(), 0.0f) << dt;
    EXPECT_EQ(attached.updates, 0) << dt;
    EXPECT_EQ(GeResidueEffectLimite::Instance()->m_frameCount, 5) << dt;
  }
  GeEffectNifCache::Instance()->Give(0, "swept.nif", new NiNode);
  auto idle = [] { return GeEffectNifCache::Instance()->Find(0, "swept.nif")->idle; };
  GeSceneMapImpl::SetEffectCacheClock(9.99f);
  map->Update(0.02f);
  EXPECT_FLOAT_EQ(idle(), 10.01f);
  EXPECT_EQ(GeSceneMapImpl::GetEffectCacheClock(), 0.0f);
  EXPECT_EQ(attached.updates, 1);
  EXPECT_EQ(GeResidueEffectLimite::Instance()->m_frameCount, 0);
  GeSceneMapImpl::SetEffectCacheClock(9.99f);
  map->Update(0.01f);
  EXPECT_FLOAT_EQ(idle(), 10.01f) << "10.00 does not exceed 10";

  NiPointer<FakeEffect> alive = new FakeEffect, dead = new FakeEffect, alive2 = new FakeEffect;
  map->AddResidueEffect(alive);
  map->AddResidueEffect(dead);
  map->AddResidueEffect(alive2);
  map->AddResidueEffect(nullptr);
  dead->SetAlive(false);
  map->Update(0.1f);
  ASSERT_EQ(map->GetResidueEffects()->size(), 2u);
  EXPECT_EQ((*map->GetResidueEffects())[0].Get(), static_cast<GeEffect*>(alive));
  EXPECT_EQ((*map->GetResidueEffects())[1].Get(), static_cast<GeEffect*>(alive2));
  EXPECT_EQ(dead->updates, 0);
  EXPECT_EQ(alive2->updates, 1);
  EXPECT_EQ(dead->GetRefCount(), 1u) << "the map let go of the dead effect";
  EXPECT_EQ(map->DetachObject(&attached), 1u);
  EXPECT_EQ(map->DetachObject(&attached), 0u);
}

TEST_F(SceneTest, ResiduesLeaveTheMapWithoutOwnerOrTime) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  NiPointer<NiNode> model = new NiNode;
  model->AttachChild(actortest::MakeSquare("body", 1, NiColor{1, 1, 1}));
  model->SetTranslate(scene->GetSceneCamera()->GetNiCamera()->GetWorldTranslate());
  model->Update(0.0f, true);
  int owner = 0;
  auto make = [&](float time) {
    NiPointer<ResidueEffect> residue = new ResidueEffect;
    residue->owner = &owner;
    residue->remainingTime = time;
    residue->copyLife = 5.0f;
    residue->sources.push_back(NiPointer<NiAVObject>(model));
    residue->anchor = model;
    map->AddResidueEffect(residue);
    return residue;
  };
  NiPointer<ResidueEffect> orphaned = make(10.0f), timed = make(0.15f), kept = make(10.0f);
  map->Update(0.1f);
  ASSERT_EQ(map->GetResidueEffects()->size(), 3u);
  EXPECT_EQ(orphaned->GetRing().size(), 1u) << "spawned beside the camera";
  orphaned->owner = nullptr;
  map->Update(0.1f);
  ASSERT_EQ(map->GetResidueEffects()->size(), 2u);
  EXPECT_EQ(orphaned->GetRefCount(), 1u);
  map->Update(0.1f);  // the timed one ran out in the last update
  ASSERT_EQ(map->GetResidueEffects()->size(), 1u);
  EXPECT_EQ((*map->GetResidueEffects())[0].Get(), static_cast<GeEffect*>(kept));
  EXPECT_EQ(GeResidueEffectLimite::Instance()->m_frameCount, 0);
}

TEST_F(SceneTest, FarActorsOnlyWithFarVisualOrWhenRefusingCulling) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* hero = MakeActor("hero");
  FakeActor* near = MakeActor("near", {4499, 0, 0});
  FakeActor* far = MakeActor("far", {5000, 0, 0});
  FakeActor* stubborn = MakeActor("stubborn", {0, 9000, 0});
  stubborn->m_refuseDistanceCull = 1;
  for (FakeActor* a : {hero, near, far, stubborn}) map->AddActor(a);
  scene->SetFocusActor(hero);
  map->Update(0.1f);
  EXPECT_EQ(map->GetActorList()->GetVisible(), (std::vector<GeActor*>{hero, near, stubborn}));
  EXPECT_TRUE(far->updates.empty());
  map->EnableActorFarVisual(true);
  map->Update(0.1f);
  EXPECT_EQ(map->GetActorList()->GetVisible(), (std::vector<GeActor*>{hero, near, far, stubborn}));
  map->EnableActorFarVisual(false);
  map->Update(0.1f);
  EXPECT_EQ(map->GetActorList()->GetVisible().size(), 3u);
  map->RemoveActor(near);
  map->RemoveActor(nullptr);
  EXPECT_EQ(map->GetActorList()->GetVisible(), (std::vector<GeActor*>{hero, stubborn})) << "both vectors";
}

TEST_F(SceneTest, AnActorRemovedDuringTheUpdateIsNotUpdatedNorDrawn) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* first = MakeActor("first");
  FakeActor* second = MakeActor("second");
  map->AddActor(first);
  map->AddActor(second);
  first->onUpdate = [&] { map->RemoveActor(second); };
  map->Update(0.1f);
  EXPECT_TRUE(second->updates.empty());
  EXPECT_EQ(map->GetActorList()->GetVisible(), (std::vector<GeActor*>{first}));
}

// ---- render

TEST_F(SceneTest, RenderDrawsTheBatchesInOrderWithTheirFlags) {
  scene->Render();
  EXPECT_TRUE(Take().empty()) << "nothing without a map";
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* actor = MakeActor("a");
  map->AddActor(actor);
  FakeAttached attached;
  map->AttachObject(&attached);
  NiPointer<FakeEffect> residue = new FakeEffect;
  map->AddResidueEffect(residue);
  FakeEnvironment environment;
  SetCurrentMapEnvironment(&environment);
  map->Update(0.1f);
  Take();
  scene->Render();
  EXPECT_EQ(Take(), (std::vector<std::string>{"drawweather", "drawsky", "D:a:c--", "E:a:cb-", "A:cb-", "F:cbk",
                                               "G:a:cbk"}));
  GeAccumulator* acc = Module()->GetAccumulator();
  ASSERT_NE(acc, nullptr);
  EXPECT_TRUE(Module()->IsImmediateDrawing());
  EXPECT_FALSE(acc->GetSortAlpha());
  EXPECT_TRUE(acc->GetBucketDrawing()) << "E sets the bucket flag before drawing";
  EXPECT_EQ(Module()->GetCamera(), scene->GetSceneCamera());
}

TEST_F(SceneTest, ShadowCastersOnlyAtANonZeroLevelWithAShadowMap) {
  struct Case {
    bool shadow;
    int level;
    bool drawn;
  };
  for (const Case c : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 1, false}}) {
    GeSceneModuleImpl::DestroyInstance();
    scene = GeSceneModuleImpl::Instance();
    options->SetLevel(3);
    InitScene(c.shadow);
    GeSceneMapImpl* map = LoadTown();
    ASSERT_NE(map, nullptr);
    FakeActor* actor = MakeActor("a");
    map->AddActor(actor);
    map->Update(0.1f);
    GetDisplaySettings().scene.shadowLevel = c.level;
    Take();
    scene->Render();
    const std::vector<std::string> journal = Take();
    EXPECT_EQ(!journal.empty() && journal.front().rfind("S:a:c-", 0) == 0, c.drawn)
        << c.shadow << " " << c.level << " " << testing::PrintToString(journal);
    actors.clear();
  }
}

// The shadow target is cleared by a pass only when a caster was drawn into it since its last
// clear: a map that stayed clear (no caster in view, frame after frame) is not cleared again.
TEST_F(SceneTest, TheShadowTargetIsClearedAgainOnlyAfterACasterWasDrawn) {
  GeSceneModuleImpl::DestroyInstance();
  scene = GeSceneModuleImpl::Instance();
  options->SetLevel(3);
  InitScene(true);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  GeShadowMap* shadow = scene->GetShadowMap();
  ASSERT_NE(shadow, nullptr);
  map->Update(0.1f);
  GetDisplaySettings().scene.shadowLevel = 1;  // no caster in the town: nothing is drawn
  // The clears of a frame besides the main target's.
  auto shadowClearsOfAFrame = [&] {
    const uint64_t before = platform::test::D3D9CallCount("IDirect3DDevice9::Clear");
    if (!Module()->BeginMainFrame(true)) return uint64_t(99);
    Module()->ClearRendererCamera();
    scene->Render();
    Module()->PresentFrame();
    return platform::test::D3D9CallCount("IDirect3DDevice9::Clear") - before - 1;
  };
  EXPECT_EQ(shadowClearsOfAFrame(), 1u) << "the first pass clears";
  EXPECT_TRUE(shadow->IsClear());
  EXPECT_EQ(shadowClearsOfAFrame(), 0u) << "nothing was drawn into it since";
  EXPECT_EQ(shadowClearsOfAFrame(), 0u);
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  shadow->BeginPass();
  shadow->EndPass(true);  // a pass that drew a caster
  Module()->PresentFrame();
  EXPECT_FALSE(shadow->IsClear());
  EXPECT_EQ(shadowClearsOfAFrame(), 1u) << "cleared again after a caster was drawn";
  EXPECT_EQ(shadowClearsOfAFrame(), 0u);
}

TEST_F(SceneTest, HighlightActorEveryFramePersistentEntriesUntilRemoved) {
  options->SetOption(4, 16);
  ASSERT_NE(Module()->GetPostProcessGroup()->FindEffect(GePostProcessGroup::HIGHLIGHT), nullptr);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* marked = MakeActor("marked");
  FakeActor* kept = MakeActor("kept");
  map->AddActor(marked);
  map->AddActor(kept);
  scene->SetHighlightActor(entities->GetActorHandle(marked));
  EXPECT_EQ(scene->GetHighlightActor(), entities->GetActorHandle(marked));
  map->SetHighlight(kept, 0.1f, 0.2f, 0.3f, 0.4f, false);
  map->Update(0.1f);
  for (int frame = 0; frame < 2; ++frame) {
    Take();
    scene->Render();
    const std::vector<std::string> journal = Take();
    // Hidden in the main pass, shown again and drawn through the stencil swapper; the colour pass
    // has no highlight materials here.
    for (const char* name : {"marked", "kept"}) {
      std::vector<std::string> passes;
      for (const std::string& e : journal) {
        if (e.find(std::string(":") + name + ":") != std::string::npos && e[0] != 'E' && e[0] != 'G')
          passes.push_back(e);
      }
      const std::string n(name);
      EXPECT_EQ(passes, (std::vector<std::string>{"d:" + n + ":c--", "swap:" + n + ":c-k", "D:" + n + ":c-k"}))
          << frame;
    }
    EXPECT_TRUE(Module()->GetPostProcessGroup()->IsEffectEnabled(GePostProcessGroup::HIGHLIGHT));
    ASSERT_EQ(map->GetHighlights().size(), 1u) << "the one-shot entry is gone after drawing";
    EXPECT_EQ(map->GetHighlights().begin()->first, kept);
    EXPECT_TRUE(marked->IsVisible());
  }
  map->RemoveHighlight(kept);
  scene->SetHighlightActor(0);
  scene->Render();
  EXPECT_FALSE(Module()->GetPostProcessGroup()->IsEffectEnabled(GePostProcessGroup::HIGHLIGHT));

  options->SetOption(4, 17);
  scene->SetHighlightActor(entities->GetActorHandle(marked));
  EXPECT_EQ(scene->GetHighlightActor(), 0u) << "option off stores 0";
  map->SetHighlight(kept, 1, 1, 1, 1, false);
  Module()->GetPostProcessGroup()->SetEffectEnabled(GePostProcessGroup::HIGHLIGHT, true);
  scene->Render();
  EXPECT_FALSE(Module()->GetPostProcessGroup()->IsEffectEnabled(GePostProcessGroup::HIGHLIGHT));
  EXPECT_TRUE(kept->IsVisible());
}

TEST_F(SceneTest, SetHighlightNeedsALiveActor) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor stranger("stranger");  // never registered
  map->SetHighlight(&stranger, 1, 1, 1, 1, false);
  map->SetHighlight(nullptr, 1, 1, 1, 1, false);
  EXPECT_TRUE(map->GetHighlights().empty());
  FakeActor* actor = MakeActor("a");
  actor->SetVisible(false);
  map->SetHighlight(actor, 1, 1, 1, 1, true);
  map->SetHighlight(actor, 0.5f, 0.5f, 0.5f, 0.5f, false);
  ASSERT_EQ(map->GetHighlights().size(), 1u);
  const HighlightEntry& e = map->GetHighlights().at(actor);
  EXPECT_EQ(e.colour[3], 0.5f);
  EXPECT_EQ(e.oneShot, 0);
  EXPECT_EQ(e.savedVisibility, 0);
}

// ---- picking and questions

TEST_F(SceneTest, PickingByPriorityThenNearestNeverTheFocus) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  GeSceneCameraImpl* camera = scene->GetSceneCamera();
  FakeActor* hero = MakeActor("hero", {0, 0, 0});
  scene->SetFocusActor(hero);
  scene->Update(0.1f);  // places the camera behind the hero
  const GePoint3 eye = camera->GetNiCamera()->GetWorldTranslate();
  FakeActor* nearLow = MakeActor("nearLow", eye + GePoint3{10, 0, 0});
  FakeActor* farHigh = MakeActor("farHigh", eye + GePoint3{900, 0, 0});
  FakeActor* nearHigh = MakeActor("nearHigh", eye + GePoint3{300, 0, 0});
  FakeActor* hidden = MakeActor("hidden", eye + GePoint3{1, 0, 0});
  FakeActor* unpickable = MakeActor("unpickable", eye + GePoint3{1, 0, 0});
  hidden->SetVisible(false);
  unpickable->m_pickable = 0;
  farHigh->m_pickPriority = nearHigh->m_pickPriority = 5;
  hidden->m_pickPriority = unpickable->m_pickPriority = 9;
  for (FakeActor* a : {hero, nearLow, farHigh, nearHigh, hidden, unpickable}) {
    a->hit = true;
    map->AddActor(a);
  }
  scene->Update(0.1f);
  MapPickResult r = map->PickAtScreen(320, 240, true);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.actor, nearHigh);
  EXPECT_EQ(nearHigh->lastTolerance, 1.0f);
  EXPECT_EQ(map->PickAtScreen(320, 240, false).kind, 0) << "no chunk to hit";
  for (auto [x, y] : {std::pair{-1, 5}, std::pair{640, 5}, std::pair{5, 480}}) {
    EXPECT_EQ(map->PickAtScreen(x, y, true).kind, 0) << x << "," << y << ": outside the viewport";
  }
  EXPECT_FALSE(map->RayHitsActor(320, 240, hero)) << "the focus actor";
  EXPECT_FALSE(map->RayHitsActor(320, 240, unpickable));
  EXPECT_TRUE(map->RayHitsActor(320, 240, nearLow));
  EXPECT_EQ(nearLow->lastTolerance, 3.0f);
}

TEST_F(SceneTest, AreaFlagsAndDeepWater) {
  PutTown(gmcfwrite::GmcfWriter()
              .AreaFlags(2, 2, {1, 2, 3, 4})
              .WaterHeights(2, 1, {100.0f, 0.0f})
              .MapInfo(512.0f, 64.0f, 100.0f).ChunkCount(64));
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->SetAreaFlags(3, 3, std::vector<uint8_t>(4))) << "size mismatch";
  struct Case {
    float x, y;
    uint8_t flags;
  };
  for (const Case c : {Case{103.9f, 0, 1}, Case{104, 0, 2}, Case{-50, 0, 1}, Case{0, 104, 3}, Case{150, 150, 4},
                       Case{208, 0, 0}, Case{-104, 0, 0}, Case{std::nanf(""), 0, 0}}) {
    EXPECT_EQ(map->GetAreaFlags(c.x, c.y), c.flags) << c.x << "," << c.y;
  }
  float h = 0.0f;
  EXPECT_FALSE(map->IsDeepUnderWater({10, 10, 50.0f}, h)) << "exactly 50";
  EXPECT_EQ(h, 100.0f);
  EXPECT_TRUE(map->IsDeepUnderWater({10, 10, 49.9f}, h));
  EXPECT_FALSE(map->IsDeepUnderWater({10, 150, 0.0f}, h)) << "outside the water grid";
  EXPECT_EQ(map->GetMapSize(), 512.0f);
  EXPECT_EQ(map->GetChunkSize(), 64.0f);
}

TEST_F(SceneTest, ProjectionsNeedAPointInFront) {
  FakeActor* hero = MakeActor("hero");
  ASSERT_NE(LoadTown(), nullptr);
  scene->SetFocusActor(hero);
  scene->Update(0.1f);
  float x = 0, y = 0, depth = 0;
  int32_t ix = 0, iy = 0;
  const GePoint3 focus{0, 0, 110};  // the camera looks at the hero raised by the far height offset
  ASSERT_TRUE(scene->ProjectToScreen(focus, x, y));
  EXPECT_NEAR(x, 320.0f, 1.0f);
  EXPECT_NEAR(y, 240.0f, 1.0f);
  EXPECT_TRUE(scene->ProjectToScreenInt(focus, ix, iy));
  EXPECT_EQ(ix, int32_t(x));
  EXPECT_TRUE(scene->ProjectToScreenDepth(focus, x, y, depth));
  const GePoint3 eye = scene->GetSceneCamera()->GetNiCamera()->GetWorldTranslate();
  const GePoint3 behind = eye + (eye - focus);
  EXPECT_FALSE(scene->ProjectToScreen(behind, x, y));
  EXPECT_FALSE(scene->ProjectToScreenInt(behind, ix, iy));
  GePoint3 origin, direction;
  EXPECT_TRUE(scene->ScreenToRay(320, 240, origin, direction));
  EXPECT_FALSE(scene->ScreenToRay(-3, 240, origin, direction));
}


TEST_F(SceneTest, ActorTitleAnchorAndGroundShadeReadTheScene) {
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  scene->Update(0.1f);
  auto actor = std::make_unique<actortest::TestActor>();
  NiNode* root = new NiNode;
  NiNode* body = new NiNode;
  actortest::AddCollision(body);
  NiNode* bip = new NiNode;
  bip->SetName(NiInternedString("Bip01"));
  bip->SetTranslate(GePoint3{10, 20, 0});
  root->AttachChild(body);
  root->AttachChild(bip);
  actor->SetModel(root);
  body->SetWorldBound(NiBoundSphere(GePoint3{0, 0, 60}, 20));
  float x = 0, y = 0, depth = 0;
  EXPECT_FALSE(actor->ProjectTitleAnchor(x, y, depth, 1.0f));  // no top height yet
  actor->Update(0.1f);
  ASSERT_EQ(actor->GetTopHeight(), 80);
  float ex = 0, ey = 0, ed = 0;
  ASSERT_TRUE(scene->ProjectToScreenDepth(GePoint3{0, 0, 40}, ex, ey, ed));
  ASSERT_TRUE(actor->ProjectTitleAnchor(x, y, depth, 0.5f));
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_FLOAT_EQ(depth, ed * 10000.0f);
  EXPECT_FALSE(actor->ProjectTitleAnchor(x, y, depth, -1.0f));
  EXPECT_FALSE(actor->ProjectTitleAnchor(x, y, depth, std::nanf("")));
  actor->SetTitleAnchorBone(true);
  ASSERT_TRUE(scene->ProjectToScreenDepth(GePoint3{10, 20, 80}, ex, ey, ed));
  ASSERT_TRUE(actor->ProjectTitleAnchor(x, y, depth, 1.0f));
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);

  // The walk grid around the actor's cell: top bit 0.1, free 1, outside 0; times 0.2.
  std::vector<uint8_t> cells(16, 0);
  cells[1 * 4 + 2] = 0x80;
  ASSERT_TRUE(map->SetCollisionLayer(4, cells));
  actor->SetPosition(GePoint3{105, 105, 0});
  EXPECT_NEAR(actor->GroundShadeFactor(), 0.82f, 1e-5f);
  actor->SetPosition(GePoint3{1, 1, 0});
  EXPECT_NEAR(actor->GroundShadeFactor(), 0.6f, 1e-5f);
  actor->SetPosition(GePoint3{-5000, 1e9f, 0});
  EXPECT_EQ(actor->GroundShadeFactor(), 0.0f);
  actor->ReleaseParts();
  actor.reset();
}

// A name's anchor projects through the world camera only in front of it and inside its view: one
// behind the camera or past any side of the frustum gives no screen point, so the title pass
// hides its lines instead of drawing them where the projection would land.
TEST_F(SceneTest, TitleAnchorsOutsideTheViewDoNotProject) {
  ASSERT_NE(LoadTown(), nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  scene->Update(0.1f);
  const NiCamera* camera = scene->GetSceneCamera()->GetNiCamera();
  const GePoint3 eye = camera->GetWorldTranslate();
  const GePoint3 ahead = camera->GetWorldDirection(), up = camera->GetWorldUpVector(),
                 right = camera->GetWorldRightVector();
  const NiFrustum& f = camera->GetViewFrustum();
  const float d = 0.5f * (f.m_fNear + f.m_fFar);
  ASSERT_GT(d, f.m_fNear);
  auto actor = std::make_unique<actortest::TestActor>();
  actor->SetTopHeightState(150.0f, 150);
  // Points at distance d along the view (negative: behind the eye), moved sideways by the given
  // multiples of the frustum's half-widths at that distance.
  const struct {
    const char* name;
    float along, side, rise;
    bool projects;
  } cases[] = {{"inside", d, 0.0f, 0.0f, true},
               {"inside near a corner", d, 0.9f * f.m_fRight, 0.9f * f.m_fTop, true},
               {"behind the camera", -d, 0.0f, 0.0f, false},
               {"behind, mirrored onto the screen", -d, 0.5f * f.m_fLeft, 0.5f * f.m_fBottom, false},
               {"left", d, 1.5f * f.m_fLeft, 0.0f, false},
               {"right", d, 1.5f * f.m_fRight, 0.0f, false},
               {"above", d, 0.0f, 1.5f * f.m_fTop, false},
               {"below", d, 0.0f, 1.5f * f.m_fBottom, false},
               {"beyond the far plane", 2.0f * f.m_fFar, 0.0f, 0.0f, false}};
  float w = 0.0f, h = 0.0f;
  GeRenderTargetSize(w, h);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float reach = c.along < 0.0f ? -c.along : c.along;
    const GePoint3 anchor = eye + ahead * c.along + right * (c.side * reach) + up * (c.rise * reach);
    actor->SetPosition(anchor - GePoint3{0, 0, 150.0f});
    float x = -1.0f, y = -1.0f, depth = -1.0f;
    EXPECT_EQ(actor->ProjectTitleAnchor(x, y, depth, 1.0f), c.projects);
    if (!c.projects) continue;
    EXPECT_GE(x, 0.0f);
    EXPECT_LE(x, w);
    EXPECT_GE(y, 0.0f);
    EXPECT_LE(y, h);
    EXPECT_GE(depth, 0.0f);
    EXPECT_LE(depth, 10000.0f);
  }
  actor.reset();
}

// ---- pixels

// A square of side 2 x half in the plane y = at.y, lit only by a white ambient light, so the
// fixed-function result is its material's ambient colour.
class SquareActor : public FakeActor {
public:
  SquareActor(const char* name, GePoint3 at, float half, const NiColor& ambient) : FakeActor(name, at), m_half(half) {
    m_root = new NiNode;
    m_root->SetTranslate(at);
    const std::vector<GePoint3> corners = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    const std::vector<GePoint3> normals(4, GePoint3{0, 1, 0});
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};  // both windings
    auto* shape = new NiTriShape(new NiTriShapeData(4, geomtest::EngineArray(corners), geomtest::EngineArray(normals),
                                                    nullptr, nullptr, 0, 0, 4, geomtest::EngineArray(triangles)));
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(ambient);
    material->SetDiffuseColor(NiColor{0, 0, 0});
    material->SetSpecularColor(NiColor{0, 0, 0});
    material->SetEmittance(NiColor{0, 0, 0});
    shape->AddProperty(material);
    m_root->AttachChild(shape);
    auto* light = new NiAmbientLight;
    light->SetAmbientColor(NiColor{1, 1, 1});
    light->SetDiffuseColor(NiColor{0, 0, 0});
    light->SetDimmer(1.0f);
    m_root->AttachChild(light);  // the node's effect list does not own the light
    m_root->AttachEffect(light);
    m_root->UpdateProperties();
    m_root->UpdateEffects();
    m_root->Update(0.0f);
  }
  void Render() override {
    FakeActor::Render();
    if (GeGraphicsModuleImpl* g = GeGraphicsModuleImpl::Peek()) g->SubmitObject(m_root);
  }
  std::vector<GePoint3> Corners() const {
    const GePoint3 c = GetPosition();
    return {{c.x - m_half, c.y, c.z - m_half}, {c.x + m_half, c.y, c.z - m_half}, {c.x + m_half, c.y, c.z + m_half},
            {c.x - m_half, c.y, c.z + m_half}};
  }

  float m_half;
  NiPointer<NiNode> m_root;
};

class SceneDrawTest : public SceneTest {
protected:
  void BeforeGraphicsInit() override { platform::test::D3D9DrawNewDevices(1); }

  // One frame cleared to the clear colour with the scene in it, saved as a PNG and read back.
  struct Shot {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
    const uint8_t* At(uint32_t x, uint32_t y) const { return bgra.data() + (size_t(y) * width + x) * 4; }
  };
  bool DrawFrame(Shot& shot) {
    GeGraphicsModuleImpl* g = Module();
    if (!g->BeginMainFrame(true)) return false;
    g->ClearRendererCamera();
    scene->Render();
    g->PresentFrame();
    TempDir dir;
    if (!Renderer()->SaveScreenShot("frame.png", 1)) return false;
    std::FILE* file = std::fopen("frame.png", "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    shot.width = 640;
    shot.height = 480;
    IDirect3DSurface9* loaded = nullptr;
    if (Renderer()->GetD3DDevice()->CreateOffscreenPlainSurface(shot.width, shot.height, D3DFMT_A8R8G8B8,
                                                                D3DPOOL_SYSTEMMEM, &loaded, nullptr) != D3D_OK)
      return false;
    bool ok = D3DXLoadSurfaceFromFileInMemory(loaded, nullptr, nullptr, bytes.data(), UINT(bytes.size()), nullptr,
                                              D3DX_FILTER_NONE, 0, nullptr) == D3D_OK;
    D3DLOCKED_RECT locked{};
    if (ok && loaded->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      shot.bgra.resize(size_t(shot.width) * shot.height * 4);
      for (uint32_t y = 0; y < shot.height; ++y)
        std::memcpy(shot.bgra.data() + size_t(y) * shot.width * 4,
                    static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, size_t(shot.width) * 4);
      loaded->UnlockRect();
    } else {
      ok = false;
    }
    loaded->Release();
    return ok;
  }
};

TEST_F(SceneDrawTest, TheSquareHoldsItsMaterialInsideItsProjectedCorners) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // Objects without a shader of their own draw with the fixed-function default shader.
  Renderer()->UseRendererDefaultMaterial();
  const NiColor material{0.75f, 0.25f, 0.5f};
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* hero = MakeActor("hero");
  scene->SetFocusActor(hero);
  auto* square = new SquareActor("square", {0, 0, 0}, 150.0f, material);
  entities->GetActorInfo().Register(square);
  actors.emplace_back(square);
  map->AddActor(square);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);  // from the +y side, facing the square
  scene->Update(0.1f);

  auto near = [](uint8_t actual, float expected) { return std::abs(int(actual) - expected * 255.0f) <= 3.0f; };
  auto isColour = [&](const uint8_t* p, float r, float g, float b) { return near(p[2], r) && near(p[1], g) && near(p[0], b); };

  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  // The square's outline on the screen: a convex quadrilateral (corners in order).
  std::vector<std::pair<float, float>> outline;
  for (const GePoint3& corner : square->Corners()) {
    float x = 0, y = 0;
    ASSERT_TRUE(scene->ProjectToScreen(corner, x, y));
    outline.emplace_back(x, y);
  }
  // Smallest signed distance from the point to the outline's edges: positive inside.
  auto depth = [&](float px, float py) {
    float area = 0;
    for (size_t i = 0; i < 4; ++i) {
      const auto& [ax, ay] = outline[i];
      const auto& [bx, by] = outline[(i + 1) % 4];
      area += ax * by - bx * ay;
    }
    float least = 1e9f;
    for (size_t i = 0; i < 4; ++i) {
      const auto& [ax, ay] = outline[i];
      const auto& [bx, by] = outline[(i + 1) % 4];
      const float ex = bx - ax, ey = by - ay, length = std::sqrt(ex * ex + ey * ey);
      const float d = (ex * (py - ay) - ey * (px - ax)) / length;
      least = std::min(least, area > 0 ? d : -d);
    }
    return least;
  };
  const uint32_t w = shot.width, h = shot.height;
  uint32_t inside = 0, outside = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = shot.At(x, y);
      const float d = depth(float(x) + 0.5f, float(y) + 0.5f);
      if (d > 2) {
        ++inside;
        ASSERT_TRUE(isColour(p, material.r, material.g, material.b))
            << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      } else if (d < -2) {
        ++outside;
        ASSERT_TRUE(isColour(p, clear.r, clear.g, clear.b))
            << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    }
  }
  EXPECT_GT(inside, 100u);
  EXPECT_GT(outside, 100u);

  // 5000 units away it is culled until the far view is on.
  const GePoint3 eye = scene->GetSceneCamera()->GetNiCamera()->GetWorldTranslate();
  const float length = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
  const GePoint3 far{-eye.x / length * 5000.0f, -eye.y / length * 5000.0f, -eye.z / length * 5000.0f};
  square->SetPosition(far);
  square->m_root->SetTranslate(far);
  square->m_root->Update(0.0f);
  map->Update(0.1f);
  auto countMaterial = [&](const Shot& s) {
    uint32_t n = 0;
    for (size_t i = 0; i + 4 <= s.bgra.size(); i += 4) n += isColour(&s.bgra[i], material.r, material.g, material.b);
    return n;
  };
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_EQ(countMaterial(shot), 0u);
  map->EnableActorFarVisual(true);
  map->Update(0.1f);
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_GT(countMaterial(shot), 0u);
}


// Footprints through the OpenGL backend: a print laid on the ground before the camera shows its
// atlas cell's sole in the middle of its quad, blended over the ground (an opaque square the actors'
// batch draws) by the sole's alpha times the print's remaining life, and only the ground around
// the sole.
TEST_F(SceneDrawTest, AFootprintShowsItsSoleOnTheGroundAsItFades) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  static const char kFolders[] = "Effect = Data\\Effect\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  const std::vector<uint8_t> atlas = samplefootprints::AtlasDds();
  MemoryFileSource::Mounted()->Put("Data\\Effect\\footmark.dds", std::string(atlas.begin(), atlas.end()));
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  // The ground: a square lying flat at z = 0 under the print.
  const NiColor ground{0.75f, 0.5f, 0.25f};
  auto* floor = new SquareActor("ground", {0, 0, 0}, 300.0f, ground);
  GeMatrix3 flat;
  flat.MakeXRotation(3.1415927f * 0.5f);
  floor->m_root->SetRotate(flat);
  floor->m_root->Update(0.0f);
  entities->GetActorInfo().Register(floor);
  actors.emplace_back(floor);
  map->AddActor(floor);

  GeFootprintManager* prints = GeFootprintManager::Instance();
  const GePoint3 at{0.0f, 0.0f, 0.0f};
  GeFootprintRequest request;
  request.direction = GePoint3{0.0f, -1.0f, 0.0f};
  request.position = &at;
  request.size = 3.0f;  // 120 units square
  request.cell = 9;
  prints->AddFootprint(request);
  prints->AddFootprint(request);  // the same print twice, so that the ring is off its first slot
  // Two prints over each other: the ground under both, each at the sole's alpha times its life.
  const auto expected = [&](float life, int channel) {
    const float a = float(samplefootprints::kAlpha) / 255.0f * life / GeFootprintManager::kLifetime;
    const float under = (channel == 0 ? ground.r : channel == 1 ? ground.g : ground.b) * 255.0f;
    const float once = float(samplefootprints::kInk[channel]) * a + under * (1.0f - a);
    return float(samplefootprints::kInk[channel]) * a + once * (1.0f - a);
  };
  for (const float dt : {0.1f, 2.0f}) {
    SCOPED_TRACE(dt);
    scene->Update(dt);
    const float life = prints->GetFootprints()[0].remaining;
    float cx = 0, cy = 0, ex = 0, ey = 0;
    ASSERT_TRUE(scene->ProjectToScreen(GePoint3{0.0f, 0.0f, 2.0f}, cx, cy));
    ASSERT_TRUE(scene->ProjectToScreen(GePoint3{45.0f, 0.0f, 2.0f}, ex, ey));  // on the quad, off the sole
    Shot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
    const uint8_t* middle = shot.At(uint32_t(cx), uint32_t(cy));
    const uint8_t* edge = shot.At(uint32_t(ex), uint32_t(ey));
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(middle[2 - c], expected(life, c), 4.0f) << "the sole, channel " << c;
      EXPECT_NEAR(edge[2 - c], (c == 0 ? ground.r : c == 1 ? ground.g : ground.b) * 255.0f, 3.0f) << "around it, channel " << c;
    }
  }
}

// The camera looks at the focus raised by the height offset: a small square there covers the
// image centre, seen from the +y side and again after a 90-degree turn on the yaw key.
TEST_F(SceneDrawTest, ASquareAtTheFocusPointCoversTheCentreAlsoAfterATurn) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const NiColor material{0.75f, 0.25f, 0.5f};
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  GeSceneCameraImpl* camera = scene->GetSceneCamera();
  auto* square = new SquareActor("square", {0, 0, 110}, 25.0f, material);
  entities->GetActorInfo().Register(square);
  actors.emplace_back(square);
  map->AddActor(square);
  camera->SetYawDegrees(180.0f);
  scene->Update(0.1f);

  auto centreHolds = [&](const Shot& shot, const NiColor& c) {
    for (uint32_t y = 238; y <= 242; ++y) {
      for (uint32_t x = 318; x <= 322; ++x) {
        const uint8_t* p = shot.At(x, y);
        for (auto [value, want] : {std::pair{p[2], c.r}, std::pair{p[1], c.g}, std::pair{p[0], c.b}})
          if (std::abs(int(value) - want * 255.0f) > 3.0f) return false;
      }
    }
    return true;
  };
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(centreHolds(shot, material));
  EXPECT_FALSE(centreHolds(shot, NiColor{clear.r, clear.g, clear.b}));

  // A quarter turn on the key (0.9 radians a second) brings the camera to the +x side; the square
  // turns with it so that it faces the camera again.
  camera->SetYawState(true, true);
  const float seconds = 3.1415927f * 0.5f / 0.9f;
  for (int i = 0; i < 10; ++i) scene->Update(seconds / 10.0f);
  camera->SetYawState(false, true);
  EXPECT_NEAR(camera->GetYawDegrees(), 270.0f, 0.01f);
  EXPECT_GT(camera->GetNiCamera()->GetWorldTranslate().x, 1000.0f);
  square->m_root->SetRotate(GeZRotation(3.1415927f * 0.5f));
  square->m_root->Update(0.0f);
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(centreHolds(shot, material));
}


// A particle system in its node's frame: each live particle a camera-facing square of its radius
// at its place, in its material's ambient colour under a white ambient light (or, textured, in a
// solid texture replacing the light, the light dimmed out); particles beyond the live count are
// not drawn. A step of its position modifier moves them.
class ParticlesActor : public FakeActor {
public:
  ParticlesActor(const char* name, GePoint3 at, const NiColor& ambient, bool textured) : FakeActor(name, at) {
    m_root = new NiNode;
    m_root->SetTranslate(at);
    m_data = new NiPSysData(4, false, false, false);
    const GePoint3 places[4] = {{-60, 0, 0}, {0, 0, 40}, {60, 0, -30}, {0, 0, -60}};
    for (uint16_t i = 0; i < 4; ++i) {
      m_data->GetVertices()[i] = places[i];
      m_data->GetRadii()[i] = 8.0f;
      m_data->GetParticleInfo()[i].m_kVelocity = GePoint3{0, 0, 20};
    }
    m_data->SetActiveVertexCount(3);
    m_data->SetBound(NiBoundSphere(GePoint3{0, 0, 0}, 100.0f));
    m_system = new NiParticleSystem(m_data, false);
    m_system->AddModifier(new NiPSysPositionModifier("move", 0));
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(ambient);
    material->SetDiffuseColor(NiColor{0, 0, 0});
    material->SetSpecularColor(NiColor{0, 0, 0});
    material->SetEmittance(NiColor{0, 0, 0});
    m_system->AddProperty(material);
    m_root->AttachChild(m_system);
    if (textured) {
      // The sample's sparks: one solid texture replacing the lit colour.
      NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32);
      uint8_t* p = pixels->GetPixels();
      for (uint32_t k = 0; k < 16; ++k, p += 4) {
        p[0] = uint8_t(ambient.r * 255.0f + 0.5f);
        p[1] = uint8_t(ambient.g * 255.0f + 0.5f);
        p[2] = uint8_t(ambient.b * 255.0f + 0.5f);
        p[3] = 255;
      }
      auto* texture = new NiSourceTexture;
      texture->SetSourcePixelData(pixels);
      auto* texturing = new NiTexturingProperty;
      texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
      texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
      m_system->AddProperty(texturing);
    }
    auto* light = new NiAmbientLight;
    light->SetAmbientColor(NiColor{1, 1, 1});
    light->SetDiffuseColor(NiColor{0, 0, 0});
    light->SetDimmer(textured ? 0.0f : 1.0f);
    m_root->AttachChild(light);
    m_root->AttachEffect(light);
    m_root->UpdateProperties();
    m_root->UpdateEffects();
    m_root->Update(0.0f);
  }
  void Render() override {
    FakeActor::Render();
    if (GeGraphicsModuleImpl* g = GeGraphicsModuleImpl::Peek()) g->SubmitObject(m_root);
  }

  NiPointer<NiNode> m_root;
  NiPointer<NiPSysData> m_data;
  NiParticleSystem* m_system = nullptr;
};

class ParticleDrawTest : public SceneDrawTest {
protected:
  void DrawParticles(bool textured) {
  Renderer()->UseRendererDefaultMaterial();
  const NiColor material{0.25f, 0.75f, 0.5f};
  const GeColor clear{0.125f, 0.25f, 0.5f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  auto* particles = new ParticlesActor(textured ? "sparks" : "particles", {0, 0, 110}, material, textured);
  entities->GetActorInfo().Register(particles);
  actors.emplace_back(particles);
  map->AddActor(particles);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  scene->Update(0.1f);

  auto holds = [&](const Shot& shot, const GePoint3& local, const NiColor& c) {
    float x = 0, y = 0;
    if (!scene->ProjectToScreen(particles->m_root->GetWorldTransform().Apply(local), x, y)) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* p = shot.At(uint32_t(std::lround(x) + dx), uint32_t(std::lround(y) + dy));
        for (auto [value, want] : {std::pair{p[2], c.r}, std::pair{p[1], c.g}, std::pair{p[0], c.b}})
          if (std::abs(int(value) - want * 255.0f) > 3.0f) return false;
      }
    return true;
  };
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  for (uint16_t i = 0; i < 3; ++i) EXPECT_TRUE(holds(shot, particles->m_data->GetVertices()[i], material)) << i;
  EXPECT_FALSE(holds(shot, particles->m_data->GetVertices()[3], material)) << "not live";
  EXPECT_TRUE(holds(shot, GePoint3{-30, 0, 20}, NiColor{clear.r, clear.g, clear.b})) << "between the particles";

  // Two steps a second apart: every particle 20 units higher.
  particles->m_system->UpdateSystem(0.0f);
  particles->m_system->UpdateSystem(1.0f);
  particles->m_root->Update(0.0f);
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(holds(shot, GePoint3{-60, 0, 20}, material));
  EXPECT_TRUE(holds(shot, GePoint3{0, 0, 60}, material));
  EXPECT_FALSE(holds(shot, GePoint3{-60, 0, 0}, material) && holds(shot, GePoint3{-60, 0, -12}, material))
      << "the old place is left";
  }
};

TEST_F(ParticleDrawTest, ParticlesDrawAsSquaresWhereTheyLiveAndMoveWithTheirStep) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  DrawParticles(false);
}

// Two systems drawn in one frame share the renderer's dynamic vertex buffer: each shows its own
// particles in its own colour, also when the second holds more particles than the first.
TEST_F(ParticleDrawTest, TwoSystemsInOneFrameEachDrawTheirOwnParticles) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  const NiColor first{0.25f, 0.75f, 0.5f}, second{0.75f, 0.25f, 0.5f};
  auto* a = new ParticlesActor("sparksA", {-150, 0, 110}, first, true);
  auto* b = new ParticlesActor("sparksB", {150, 0, 110}, second, true);
  // The second holds all four of its particles.
  b->m_data->SetActiveVertexCount(4);
  for (ParticlesActor* actor : {a, b}) {
    entities->GetActorInfo().Register(actor);
    actors.emplace_back(actor);
    map->AddActor(actor);
  }
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  scene->Update(0.1f);
  auto holds = [&](const Shot& shot, ParticlesActor* actor, uint16_t i, const NiColor& c) {
    float x = 0, y = 0;
    const GePoint3 local = actor->m_data->GetVertices()[i];
    if (!scene->ProjectToScreen(actor->m_root->GetWorldTransform().Apply(local), x, y)) return false;
    const uint8_t* p = shot.At(uint32_t(std::lround(x)), uint32_t(std::lround(y)));
    for (auto [value, want] : {std::pair{p[2], c.r}, std::pair{p[1], c.g}, std::pair{p[0], c.b}})
      if (std::abs(int(value) - want * 255.0f) > 3.0f) return false;
    return true;
  };
  for (int frame = 0; frame < 3; ++frame) {
    Shot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
    for (uint16_t i = 0; i < 3; ++i) EXPECT_TRUE(holds(shot, a, i, first)) << frame << " first " << i;
    for (uint16_t i = 0; i < 4; ++i) EXPECT_TRUE(holds(shot, b, i, second)) << frame << " second " << i;
  }
  // A particle that becomes live after the first frames is drawn too.
  a->m_data->SetActiveVertexCount(4);
  a->m_data->MarkAsChanged(0x0001);
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(holds(shot, a, 3, first)) << "the particle made live later";
}

TEST_F(ParticleDrawTest, TexturedParticlesShowTheirTexturesColour) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  DrawParticles(true);
}

// An actor over the actor base: placed, turned and scaled by its transform property, coloured by
// its colour property, drawn by the scene.
TEST_F(SceneDrawTest, AnActorIsDrawnWhereItsTransformPutsItInItsColour) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const NiColor own{0.75f, 0.25f, 0.5f};
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));

  const float half = 150.0f;
  auto actor = std::make_unique<actortest::TestActor>();
  NiNode* root = new NiNode;
  root->AttachChild(actortest::MakeSquare("square", half, own, false, 0));
  auto* light = new NiAmbientLight;
  light->SetAmbientColor(NiColor{1, 1, 1});
  light->SetDiffuseColor(NiColor{0, 0, 0});
  light->SetDimmer(1.0f);
  root->AttachChild(light);
  root->AttachEffect(light);
  actor->SetModel(root);
  actor->updateModel = true;
  actor->onRender = [](actortest::TestActor* self) {
    if (GeGraphicsModuleImpl* g = GeGraphicsModuleImpl::Peek()) g->SubmitObject(self->root);
  };
  entities->GetActorInfo().Register(actor.get());
  map->AddActor(actor.get());
  const GePoint3 at{40.0f, 0.0f, -30.0f};
  const float facingDegrees = -70.0f, scale = 0.8f;
  actor->SetPosition(at);
  actor->SetFacingDegrees(facingDegrees, true);
  actor->SetScale(scale);
  scene->Update(0.1f);

  // The corners as the test places them: turned from the model's forward (0, -1) to the facing.
  const float turn = (facingDegrees + 90.0f) * 3.1415927f / 180.0f;
  std::vector<std::pair<float, float>> outline;
  for (const GePoint3& corner : std::vector<GePoint3>{{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}) {
    const GePoint3 world{at.x + scale * (std::cos(turn) * corner.x - std::sin(turn) * corner.y),
                         at.y + scale * (std::sin(turn) * corner.x + std::cos(turn) * corner.y), at.z + scale * corner.z};
    float x = 0, y = 0;
    ASSERT_TRUE(scene->ProjectToScreen(world, x, y));
    outline.emplace_back(x, y);
  }
  auto depth = [&](float px, float py) {
    float area = 0;
    for (size_t i = 0; i < 4; ++i) area += outline[i].first * outline[(i + 1) % 4].second - outline[(i + 1) % 4].first * outline[i].second;
    float least = 1e9f;
    for (size_t i = 0; i < 4; ++i) {
      const auto& [ax, ay] = outline[i];
      const auto& [bx, by] = outline[(i + 1) % 4];
      const float ex = bx - ax, ey = by - ay, length = std::sqrt(ex * ex + ey * ey);
      const float d = (ex * (py - ay) - ey * (px - ax)) / length;
      least = std::min(least, area > 0 ? d : -d);
    }
    return least;
  };
  auto near = [](uint8_t actual, float expected) { return std::abs(int(actual) - expected * 255.0f) <= 2.0f; };
  // Every pixel well inside holds the colour, every pixel well outside the clear colour.
  auto check = [&](float r, float g, float b, const char* what) {
    Shot shot;
    ASSERT_TRUE(DrawFrame(shot)) << what;
    uint32_t inside = 0, outside = 0;
    for (uint32_t y = 0; y < shot.height; ++y) {
      for (uint32_t x = 0; x < shot.width; ++x) {
        const uint8_t* p = shot.At(x, y);
        const float d = depth(float(x) + 0.5f, float(y) + 0.5f);
        const bool in = d > 2, out = d < -2;
        if (!in && !out) continue;
        const float er = in ? r : clear.r, eg = in ? g : clear.g, eb = in ? b : clear.b;
        ASSERT_TRUE(near(p[2], er) && near(p[1], eg) && near(p[0], eb))
            << what << " " << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
        (in ? inside : outside)++;
      }
    }
    EXPECT_GT(inside, 100u) << what;
    EXPECT_GT(outside, 100u) << what;
  };
  check(own.r, own.g, own.b, "own colour");
  actor->SetColor(1, 0, 0, 1);
  scene->Update(0.1f);
  check(1, 0, 0, "red");
  actor->SetColor(1, 1, 1, 0.5f);
  scene->Update(0.1f);
  check(0.5f * own.r + 0.5f * clear.r, 0.5f * own.g + 0.5f * clear.g, 0.5f * own.b + 0.5f * clear.b, "half blend");
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  map->RemoveActor(actor.get());
  actor.reset();
}

}  // namespace

namespace {

using namespace scenetest;

class SceneLightTest : public SceneTest {};

// The light grid is looked up by the loaded map's chunk size; its candidates keep their order.
TEST_F(SceneLightTest, LoadedMapLightsComeFromTheCellInGridOrder) {
  auto light = [](float x, float y, float range) {
    gmcfwrite::Light l;
    l.position[0] = x;
    l.position[1] = y;
    l.range = range;
    return l;
  };
  PutTown(gmcfwrite::GmcfWriter()
              .MapInfo(200.0f, 100.0f, 50.0f).ChunkCount(4)
              .LightsWithGrid({light(150, 150, 100), light(160, 150, 100), light(170, 150, 100), light(150, 150, 1.0f)},
                              2, {{0}, {}, {}, {2, 9, 3, 0, 1}}));
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  GeMapStaticLightPtr lights = map->GetStaticLights();
  ASSERT_NE(lights, nullptr);
  // Cell (1, 1): index 9 is past the lights, 3 has range 1.0.
  EXPECT_EQ(lights->SelectLights({150, 150, 0}, 10.0f, 2), (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(lights->SelectLights({150, 150, 0}, 10.0f, 4), (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(lights->SelectLights({50, 50, 0}, 200.0f, 4), (std::vector<uint32_t>{0}));
  EXPECT_EQ(lights->SelectLights({150, 50, 0}, 200.0f, 4), (std::vector<uint32_t>{})) << "an empty cell";
  EXPECT_EQ(lights->SelectLights({-150, 150, 0}, 400.0f, 2), (std::vector<uint32_t>{0, 1})) << "outside: all lights";
  EXPECT_EQ(lights->SelectLights({250, 150, 0}, 200.0f, 2), (std::vector<uint32_t>{0, 1}));
  scene->UnloadMap();
  EXPECT_EQ(lights->SelectLights({150, 150, 0}, 10.0f, 2), (std::vector<uint32_t>{0, 1})) << "no map: all lights";
}

TEST_F(SceneLightTest, TheEffectOptionSetsTheStaticLightLimit) {
  for (auto [value, limit] : {std::pair{46, 1u}, std::pair{47, 2u}, std::pair{48, 4u}}) {
    options->SetOption(13, value);
    EXPECT_EQ(GetStaticLightLimit(), limit) << value;
  }
}

TEST_F(SceneDrawTest, AStreamedMapDrawsOnlyTheClearColour) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  gmcfwrite::GmcfWriter w;
  w.MapInfo(6400.0f, 3200.0f, 100.0f).Heights(65, 65, std::vector<float>(65 * 65, 10.0f));
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) w.Chunk(chunkwrite::FullChunk(c, r, 3200.0f));
  PutTown(w);
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  FakeActor* hero = MakeActor("hero", {1600.0f, 1600.0f, 10.0f});
  scene->SetFocusActor(hero);
  scene->Update(0.1f);  // the new target is a jump: the window loads in this frame
  GeMapChunkGrid* grid = map->GetChunkGrid();
  ASSERT_NE(grid, nullptr);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) ASSERT_NE(grid->GetChunk(r, c), nullptr) << r << "," << c;
  float h = 0.0f;
  EXPECT_TRUE(map->GetHeight(1000.0f, 5000.0f, h));
  Take();
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  size_t other = 0;
  for (uint32_t y = 0; y < shot.height; ++y)
    for (uint32_t x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.At(x, y);
      auto near = [](uint8_t actual, float expected) { return std::abs(int(actual) - expected * 255.0f) <= 3.0f; };
      if (!near(p[2], clear.r) || !near(p[1], clear.g) || !near(p[0], clear.b)) ++other;
    }
  EXPECT_EQ(other, 0u) << "the pick nodes are never drawn";
}


// The map's environment as the map logic builds it from the artist file's "SLFG" chunk.
class SunFogEnvironment : public FakeEnvironment {
public:
  explicit SunFogEnvironment(const std::vector<uint8_t>& payload) : sunFog(3200.0f) {
    GeEnvChunkReader in(payload.data(), payload.size());
    read = sunFog.Read(in);
  }
  void UpdateSunFog(float dt, NiDirectionalLight* sun, NiAmbientLight* ambient) override {
    sunFog.Update(dt);
    sunFog.ApplyToLights(sun, ambient);
  }
  GeSunLightFog sunFog;
  bool read = false;
};

// A caster that notes whether the shadow map's target and its depth-material sorter were current
// when it was asked to cast.
class CasterActor : public FakeActor {
public:
  using FakeActor::FakeActor;
  void RenderShadow() override {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    GeShadowMap* shadow = scene ? scene->GetShadowMap() : nullptr;
    NiRenderer* renderer = NiRenderer::GetCurrent();
    const bool target = shadow && shadow->IsPassActive() && renderer &&
                        renderer->GetCurrentRenderTargetGroup() == shadow->GetTargetGroup() &&
                        renderer->GetSorter() == shadow->GetSorter();
    Note(target ? "S+" : "S-");
  }
};

// A map whose fog colour comes from its "SLFG" chunk: every frame clears to that colour, and at
// level 3 with shadows on the caster pass (into the shadow target) comes before the scene pass.
TEST_F(SceneDrawTest, FramesClearToTheMapsFogAndCastShadowsBeforeTheScene) {
  const bool drawing = platform::test::D3D9Drawing(Renderer()->GetD3DDevice());
  EnvChunkWriter::Setting setting{};
  setting[2] = -1.0f;                                        // sun straight down
  setting[3] = setting[4] = setting[5] = 0.5f;               // diffuse
  setting[6] = setting[7] = setting[8] = 0.25f;              // ambient
  setting[9] = 0.25f, setting[10] = 0.5f, setting[11] = 0.75f;  // fog colour
  for (size_t i = 12; i < setting.size(); ++i) setting[i] = 1000.0f;
  for (int shadowLevel : {3, 0}) {
    SCOPED_TRACE(testing::Message() << "shadow level " << shadowLevel);
    GeSceneModuleImpl::DestroyInstance();
    scene = GeSceneModuleImpl::Instance();
    scene->SetClock([] { return g_testTime; }, [] { return g_testScale; });
    options->SetLevel(3);
    InitScene(true);
    ASSERT_NE(scene->GetShadowMap(), nullptr);
    Module()->SetClearColor(GeColor{1.0f, 0.0f, 1.0f, 1.0f});
    SunFogEnvironment environment(EnvChunkWriter::SunFog({setting}, 1, {0}).Bytes());
    ASSERT_TRUE(environment.read);
    SetCurrentMapEnvironment(&environment);
    GeSceneMapImpl* map = LoadTown();
    ASSERT_NE(map, nullptr);
    auto* hero = new CasterActor("hero", {100.0f, 100.0f, 0.0f});
    entities->GetActorInfo().Register(hero);
    actors.emplace_back(hero);
    map->AddActor(hero);
    scene->SetFocusActor(hero);
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      scene->Update(0.1f);
      GetDisplaySettings().scene.shadowLevel = shadowLevel;
      const GeColor clear = Module()->GetClearColor();
      EXPECT_EQ((std::vector<float>{clear.r, clear.g, clear.b}), (std::vector<float>{0.25f, 0.5f, 0.75f}));
      Take();
      if (drawing) {
        Shot shot;
        ASSERT_TRUE(DrawFrame(shot));
        size_t other = 0;
        auto near = [](uint8_t actual, float expected) { return std::abs(int(actual) - expected * 255.0f) <= 3.0f; };
        for (uint32_t y = 0; y < shot.height; ++y)
          for (uint32_t x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.At(x, y);
            if (!near(p[2], 0.25f) || !near(p[1], 0.5f) || !near(p[0], 0.75f)) ++other;
          }
        EXPECT_EQ(other, 0u) << "the frame is cleared to the fog colour";
      } else {
        scene->Render();
      }
      std::vector<std::string> passes;
      for (const std::string& line : Take())
        if (line.rfind("S", 0) == 0 || line.rfind("D:", 0) == 0) passes.push_back(line.substr(0, line.find(':')));
      const std::vector<std::string> want =
          shadowLevel ? std::vector<std::string>{"S+", "D"} : std::vector<std::string>{"D"};
      EXPECT_EQ(passes, want);
      EXPECT_FALSE(scene->GetShadowMap()->IsPassActive()) << "the pass is closed after the frame";
    }
    scene->UnloadMap();
    SetCurrentMapEnvironment(nullptr);
    actors.clear();
  }
}
}  // namespace

namespace {

using namespace scenetest;

// An effect whose model is built by the test: squares lit only by a white ambient light.
class SquareEffect : public GeEffectImpl {
public:
  SquareEffect() : GeEffectImpl(TYPE_NIF) {}
  bool Load(const Desc&, bool) override { return true; }
  using GeEffectImpl::OnModelLoaded;
};

// A convex outline on the screen: the smallest signed distance of a point to its edges,
// positive inside.
float DepthInside(const std::vector<std::pair<float, float>>& outline, float px, float py) {
  float area = 0;
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i)
    area += outline[i].first * outline[(i + 1) % n].second - outline[(i + 1) % n].first * outline[i].second;
  if (std::fabs(area) < 1e-3f) return -1e9f;
  float least = 1e9f;
  for (size_t i = 0; i < n; ++i) {
    const auto& [ax, ay] = outline[i];
    const auto& [bx, by] = outline[(i + 1) % n];
    const float ex = bx - ax, ey = by - ay, length = std::sqrt(ex * ex + ey * ey);
    if (length < 1e-6f) continue;
    const float d = (ex * (py - ay) - ey * (px - ax)) / length;
    least = std::min(least, area > 0 ? d : -d);
  }
  return least;
}

// Draws the trail's component in the attached-object pass.
class TrailDrawer : public GeSceneAttachable {
public:
  explicit TrailDrawer(GeSwooshComponent* swoosh) : m_swoosh(swoosh) {}
  void Update(float) override {}
  void Draw() override { m_swoosh->Render(); }
  GeSwooshComponent* m_swoosh;
};

class EffectDrawTest : public SceneDrawTest {
protected:
  std::vector<std::pair<float, float>> Outline(const std::vector<GePoint3>& corners) {
    std::vector<std::pair<float, float>> outline;
    for (const GePoint3& corner : corners) {
      float x = 0, y = 0;
      EXPECT_TRUE(scene->ProjectToScreen(corner, x, y));
      outline.emplace_back(x, y);
    }
    return outline;
  }
  static bool Near(const uint8_t* p, float r, float g, float b) {
    auto near = [](uint8_t actual, float expected) { return std::abs(int(actual) - expected * 255.0f) <= 3.0f; };
    return near(p[2], r) && near(p[1], g) && near(p[0], b);
  }
};

TEST_F(EffectDrawTest, AnEffectSquareShowsItsColourTimesTheMaterialAndKeepsFadeModeTwo) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const NiColor own{0.75f, 0.25f, 0.5f}, kept{0.25f, 0.5f, 0.75f};
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));

  const float half = 60.0f;
  auto* root = new NiNode;
  NiTriShape* left = actortest::MakeSquare("left", half, own, false, 0);
  left->SetTranslate({-100, 0, 0});
  root->AttachChild(left);
  auto* keep = new NiNode;
  keep->AddExtraData(NiInternedString("EffectFadeMode"), new NiIntegerExtraData(2));
  NiTriShape* right = actortest::MakeSquare("right", half, kept, false, 0);
  right->SetTranslate({100, 0, 0});
  keep->AttachChild(right);
  root->AttachChild(keep);
  auto* light = new NiAmbientLight;
  light->SetAmbientColor(NiColor{1, 1, 1});
  light->SetDiffuseColor(NiColor{0, 0, 0});
  light->SetDimmer(1.0f);
  root->AttachChild(light);
  root->AttachEffect(light);
  NiPointer<SquareEffect> effect = new SquareEffect;
  effect->OnModelLoaded(root);
  root->UpdateProperties();
  root->UpdateEffects();
  map->AddResidueEffect(effect);
  effect->SetColor(1, 0, 0, 1);
  const int32_t visibleBefore = VisibleEffectCount;
  scene->GetSceneCamera()->SetYawDegrees(180.0f);  // from the +y side, facing the squares' plane
  scene->Update(0.1f);

  auto corners = [&](float cx) {
    return Outline({{cx - half, 0, -half}, {cx + half, 0, -half}, {cx + half, 0, half}, {cx - half, 0, half}});
  };
  const auto leftOutline = corners(-100), rightOutline = corners(100);
  auto check = [&](float r, float g, float b, const char* what) {
    Shot shot;
    ASSERT_TRUE(DrawFrame(shot)) << what;
    uint32_t inLeft = 0, inRight = 0, outside = 0;
    for (uint32_t y = 0; y < shot.height; ++y) {
      for (uint32_t x = 0; x < shot.width; ++x) {
        const uint8_t* p = shot.At(x, y);
        const float dl = DepthInside(leftOutline, x + 0.5f, y + 0.5f), dr = DepthInside(rightOutline, x + 0.5f, y + 0.5f);
        if (dl > 2) {
          ++inLeft;
          ASSERT_TRUE(Near(p, r, g, b)) << what << " " << x << "," << y << " holds " << int(p[2]) << "," << int(p[1])
                                        << "," << int(p[0]);
        } else if (dr > 2) {
          ++inRight;
          ASSERT_TRUE(Near(p, kept.r, kept.g, kept.b)) << what << " fade mode 2 at " << x << "," << y;
        } else if (dl < -2 && dr < -2) {
          ++outside;
          ASSERT_TRUE(Near(p, clear.r, clear.g, clear.b)) << what << " " << x << "," << y;
        }
      }
    }
    EXPECT_GT(inLeft, 100u) << what;
    EXPECT_GT(inRight, 100u) << what;
    EXPECT_GT(outside, 100u) << what;
  };
  check(own.r, 0.0f, 0.0f, "red");
  EXPECT_GT(VisibleEffectCount, visibleBefore) << "drawn through Draw";
  effect->SetColor(-1, -1, -1, 0.5f);
  scene->Update(0.1f);
  check(0.5f * own.r + 0.5f * clear.r, 0.5f * clear.g, 0.5f * clear.b, "half blend");
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
}

// A square moved across the view leaves a residue copy at each place it was spawned, each blended
// over the clear colour with the alpha its age gives.
TEST_F(EffectDrawTest, AMovedSquareLeavesFadingCopiesWhereItStood) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const GeColor clear{0.125f, 0.25f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  scene->GetSceneCamera()->SetYawDegrees(180.0f);  // from the +y side, facing the square's plane
  scene->Update(0.1f);

  const float half = 50.0f;
  NiPointer<NiNode> model = new NiNode;
  model->AttachChild(actortest::MakeSquare("body", half, NiColor{1, 1, 1}, false, 0));
  auto* light = new NiAmbientLight;  // no light: the copies show their emissive colour
  light->SetAmbientColor(NiColor{0, 0, 0});
  light->SetDiffuseColor(NiColor{0, 0, 0});
  model->AttachChild(light);
  model->AttachEffect(light);
  model->SetTranslate({-150, 0, 0});
  model->Update(0.0f, true);
  model->UpdateProperties();
  model->UpdateEffects();
  auto* blend = new NiAlphaProperty;
  blend->SetAlphaBlending(true);
  blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
  blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  int owner = 0;
  NiPointer<ResidueEffect> residue = new ResidueEffect;
  residue->owner = &owner;
  residue->remainingTime = 100.0f;
  residue->spawnMode = ResidueEffect::kSpawnByDistance;
  residue->spawnDistance = 100.0f;
  residue->copyLife = 1.0f;
  residue->alpha = 0.8f;
  residue->colour[0] = 1.0f;
  residue->colour[1] = 0.75f;
  residue->colour[2] = 0.5f;
  residue->maxCopies = 4;
  residue->sources.push_back(NiPointer<NiAVObject>(model));
  residue->anchor = model;
  residue->extraProperties.push_back(NiPointer<NiProperty>(blend));
  map->AddResidueEffect(residue);

  scene->Update(0.1f);  // the first copy at -150
  model->SetTranslate({150, 0, 0});
  model->Update(0.0f, true);
  scene->Update(0.1f);  // the second at 150; the first is 0.1 s old
  scene->Update(0.4f);
  ASSERT_EQ(residue->GetRing().size(), 2u);
  const float leftAlpha = 0.8f * 0.5f, rightAlpha = 0.8f * 0.6f;  // life left 0.5 and 0.6 of 1

  auto corners = [&](float cx) {
    return Outline({{cx - half, 0, -half}, {cx + half, 0, -half}, {cx + half, 0, half}, {cx - half, 0, half}});
  };
  const auto leftOutline = corners(-150), rightOutline = corners(150);
  auto over = [&](float alpha, float own, float behind) { return alpha * own + (1.0f - alpha) * behind; };
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  uint32_t inLeft = 0, inRight = 0, outside = 0;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.At(x, y);
      const float dl = DepthInside(leftOutline, x + 0.5f, y + 0.5f), dr = DepthInside(rightOutline, x + 0.5f, y + 0.5f);
      const char* where = dl > 2 ? "left" : dr > 2 ? "right" : nullptr;
      if (where) {
        const float a = dl > 2 ? leftAlpha : rightAlpha;
        ++(dl > 2 ? inLeft : inRight);
        ASSERT_TRUE(Near(p, over(a, 1.0f, clear.r), over(a, 0.75f, clear.g), over(a, 0.5f, clear.b)))
            << where << " " << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      } else if (dl < -2 && dr < -2) {
        ++outside;
        ASSERT_TRUE(Near(p, clear.r, clear.g, clear.b)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inLeft, 100u);
  EXPECT_GT(inRight, 100u);
  EXPECT_GT(outside, 100u);
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
}

TEST_F(EffectDrawTest, ASweptTrailCoversOnlyItsLiveSamples) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const GeColor clear{0.125f, 0.25f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero"));
  scene->GetSceneCamera()->SetYawDegrees(180.0f);  // from the +y side, facing the strip's plane y = 0
  scene->Update(0.1f);

  // A blade from z = -80 to z = 80 swept along -x in front of the camera (the strip faces it).
  auto* model = new NiNode;
  auto bone = [&](const char* name, float z) {
    auto* node = new NiNode;
    node->SetName(NiInternedString(name));
    node->SetTranslate({200, 0, z});
    model->AttachChild(node);
    return node;
  };
  NiNode* leftBone = bone("effect1_L", -80);
  NiNode* rightBone = bone("effect1_R", 80);
  leftBone->AddExtraData(NiInternedString("duration"), new NiFloatExtraData(0.2f));
  model->Update(0.0f);
  GeSwooshComponent swoosh(nullptr);
  swoosh.SetSceneObject(model);
  swoosh.Update(0.025f);
  swoosh.Update(0.025f);
  ASSERT_EQ(swoosh.GetTrails().size(), 1u);
  for (int frame = 0; frame <= 16; ++frame) {
    const float x = 200.0f - 25.0f * float(frame);
    leftBone->SetTranslate({x, 0, -80});
    rightBone->SetTranslate({x, 0, 80});
    model->Update(0.0f);
    swoosh.Update(0.025f);
  }
  NiTriShape* mesh = swoosh.GetTrails()[0]->GetMesh();
  ASSERT_NE(mesh, nullptr);
  // The strip's own shader is a data file; here the fixed-function path lights it by emission.
  auto* glow = new NiMaterialProperty;
  glow->SetEmittance(NiColor{0.5f, 0.5f, 0.5f});
  mesh->AddProperty(glow);
  mesh->UpdateProperties();
  auto* data = static_cast<NiTriShapeData*>(mesh->GetModelData());
  const int pairs = data->GetActiveVertexCount() / 2;
  ASSERT_GE(pairs, 3) << "0.2 s of a 25-unit-per-frame sweep";
  const GePoint3* v = data->GetVertices();
  EXPECT_LT(v[0].x, -150.0f) << "the head on the bones";
  std::vector<std::vector<std::pair<float, float>>> quads;
  for (int i = 0; i + 1 < pairs; ++i) quads.push_back(Outline({v[2 * i], v[2 * i + 1], v[2 * i + 3], v[2 * i + 2]}));

  TrailDrawer drawer(&swoosh);
  map->AttachObject(&drawer);
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  map->DetachObject(&drawer);
  uint32_t covered = 0, stray = 0;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      if (Near(shot.At(x, y), clear.r, clear.g, clear.b)) continue;
      float best = -1e9f;
      for (const auto& quad : quads) best = std::max(best, DepthInside(quad, x + 0.5f, y + 0.5f));
      if (best > -1.5f) ++covered;
      else ++stray;
    }
  }
  EXPECT_GT(covered, 200u) << "the strip is drawn";
  EXPECT_EQ(stray, 0u) << "nothing outside the live samples' quadrilaterals";
}

class EffectBumpTest : public SceneTest {};

// The scene module installs the effect bump hooks: the bump nodes added for an effect stay with
// the bump helper until the effect stops or dies, and the hooks leave with the module.
TEST_F(EffectBumpTest, AnEffectsBumpNodesAreRegisteredUntilItStopsOrDies) {
  GeBumpEffectHelper::Reset();
  auto makeEffect = [](NiNode*& bump) {
    NiPointer<SquareEffect> effect = new SquareEffect;
    auto* root = new NiNode;
    bump = new NiNode;
    bump->SetName(NiInternedString("xBUMP_y"));
    bump->AttachChild(actortest::MakeSquare("wave", 10.0f, NiColor{1, 1, 1}, false, 0));
    root->AttachChild(bump);
    root->AttachChild(actortest::MakeSquare("plain", 10.0f, NiColor{1, 1, 1}, false, 0));
    effect->OnModelLoaded(root);
    return effect;
  };
  const GeEffectBumpHooks hooks = GetEffectBumpHooks();
  ASSERT_NE(hooks.add, nullptr);
  ASSERT_NE(hooks.remove, nullptr);
  auto registered = [](const void* owner, NiNode* bump) {
    auto it = GeBumpEffectHelper::nodesByOwner.find(owner);
    return it != GeBumpEffectHelper::nodesByOwner.end() && it->second.size() == 1 && it->second[0] == bump &&
           GeBumpEffectHelper::bumpNodes.size() == 1 && GeBumpEffectHelper::bumpNodes[0] == bump &&
           GeBumpEffectHelper::bumpActive;
  };
  auto nothingLeft = [] {
    return GeBumpEffectHelper::nodesByOwner.empty() && GeBumpEffectHelper::bumpNodes.empty() &&
           !GeBumpEffectHelper::bumpActive;
  };

  NiNode* bump = nullptr;
  NiPointer<SquareEffect> stopped = makeEffect(bump);
  GeEffect* owner = stopped;
  hooks.add(owner, hooks.context);
  EXPECT_TRUE(registered(owner, bump));
  EXPECT_TRUE(bump->GetAppCulled()) << "drawn by the bump helper only";
  stopped->Stop();
  EXPECT_TRUE(nothingLeft()) << "stopping";
  stopped = nullptr;

  NiPointer<SquareEffect> dying = makeEffect(bump);
  owner = dying;
  hooks.add(owner, hooks.context);
  EXPECT_TRUE(registered(owner, bump));
  dying = nullptr;
  EXPECT_TRUE(nothingLeft()) << "dying";

  NiPointer<SquareEffect> plain = new SquareEffect;
  hooks.add(plain, hooks.context);  // no model yet
  EXPECT_TRUE(nothingLeft());

  GeSceneModuleImpl::DestroyInstance();
  EXPECT_EQ(GetEffectBumpHooks().add, nullptr);
  EXPECT_EQ(GetEffectBumpHooks().remove, nullptr);
  GeBumpEffectHelper::Reset();
}


// A box's two faces along y, each wound to face outwards and showing only its emittance: the
// +y face `front`, the -y face `back`.
NiPointer<NiNode> TwoFacedModel(float half, const NiColor& front, const NiColor& back) {
  NiPointer<NiNode> root = new NiNode;
  auto face = [&](float y, const NiColor& colour, std::vector<uint16_t> triangles) {
    const std::vector<GePoint3> corners = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
    const std::vector<GePoint3> normals(4, GePoint3{0, y > 0 ? 1.0f : -1.0f, 0});
    auto* shape = new NiTriShape(new NiTriShapeData(4, geomtest::EngineArray(corners), geomtest::EngineArray(normals),
                                                    nullptr, nullptr, 0, 0, 2, geomtest::EngineArray(triangles)));
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(NiColor{0, 0, 0});
    material->SetDiffuseColor(NiColor{0, 0, 0});
    material->SetSpecularColor(NiColor{0, 0, 0});
    material->SetEmittance(colour);
    shape->AddProperty(material);
    root->AttachChild(shape);
  };
  face(half, front, {0, 2, 1, 0, 3, 2});
  face(-half, back, {0, 1, 2, 0, 2, 3});
  return root;
}

// A chunk's main models written in code: one at its record's place and scale, one mirrored (a
// reflecting rotation with a negative scale) that shows its front faces.
TEST_F(EffectDrawTest, AStreamedMapShowsItsStaticModelsAtTheirPlaceAndScale) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  const NiColor front{0.75f, 0.25f, 0.5f}, back{0.25f, 0.5f, 0.75f};
  const float half = 20.0f;
  MemoryFileSource::Mounted()->Put("Model\\Box.nif", niftest::NifBytes(TwoFacedModel(half, front, back)));
  modelsetwrite::ModelEntry plain;
  plain.path = "Model\\Box.nif";
  plain.position = {1500.0f, 1600.0f, 60.0f};
  plain.scale = 2.0f;
  modelsetwrite::ModelEntry mirrored = plain;
  mirrored.position = {1700.0f, 1600.0f, 60.0f};
  mirrored.rotation = {1, 0, 0, 0, -1, 0, 0, 0, 1};
  mirrored.scale = -1.5f;
  const gmcfwrite::Bytes models = modelsetwrite::ModelSetWriter().Model(plain).Model(mirrored).Payload();
  gmcfwrite::GmcfWriter w;
  w.MapInfo(6400.0f, 3200.0f, 100.0f).Heights(65, 65, std::vector<float>(65 * 65, 10.0f));
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      chunkwrite::ChunkWriter chunk;
      chunk.Box({(c + 0.5f) * 3200.0f, (r + 0.5f) * 3200.0f, 50.0f}, {1600.0f, 1600.0f, 1000.0f});
      if (r == 0 && c == 0) chunk.Record(chunkfmt::kMainModels, models);
      w.Chunk(chunk.Build());
    }
  PutTown(w);
  const GeColor clear{0.125f, 0.5f, 0.25f, 1.0f};
  Module()->SetClearColor(clear);
  GeSceneMapImpl* map = LoadTown();
  ASSERT_NE(map, nullptr);
  scene->SetFocusActor(MakeActor("hero", {1600.0f, 1600.0f, 60.0f}));
  scene->GetSceneCamera()->SetYawDegrees(180.0f);  // from the +y side
  scene->Update(0.1f);
  scene->Update(0.1f);

  // The +y face of each box on the screen, as placed and scaled by its record.
  auto nearFace = [&](const modelsetwrite::ModelEntry& m) {
    const float h = half * std::fabs(m.scale);
    const float x = m.position[0], y = m.position[1] + h, z = m.position[2];
    return Outline({{x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h}});
  };
  const auto plainOutline = nearFace(plain), mirroredOutline = nearFace(mirrored);
  Shot shot;
  ASSERT_TRUE(DrawFrame(shot));
  uint32_t inPlain = 0, inMirrored = 0, outside = 0;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.At(x, y);
      const float dp = DepthInside(plainOutline, x + 0.5f, y + 0.5f);
      const float dm = DepthInside(mirroredOutline, x + 0.5f, y + 0.5f);
      if (dp > 2) {
        ++inPlain;
        ASSERT_TRUE(Near(p, front.r, front.g, front.b))
            << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      } else if (dm > 2) {
        ++inMirrored;
        ASSERT_TRUE(Near(p, back.r, back.g, back.b))
            << "mirrored " << x << "," << y << " holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      } else if (dp < -2 && dm < -2) {
        ++outside;
        ASSERT_TRUE(Near(p, clear.r, clear.g, clear.b)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inPlain, 100u);
  EXPECT_GT(inMirrored, 100u);
  EXPECT_GT(outside, 100u);
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
}

}  // namespace
