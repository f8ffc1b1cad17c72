// The static actor's and the load tasks' fixture: the engine with graphics and the animation
// classes, the "Actor", "Effect" and "Map" folders served from memory, the entity, factory and
// scene modules, models written by the NIF writer, KFM files, and an animated actor over the
// animated actor's base for the tasks to finish into.
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeActorNIFImpl.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/ActorTestSupport.h"
#include "tools/map/GmcfWriter.h"
#include "tests/support/KfmWriter.h"
#include "tests/support/NifTestObjects.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/nif/EffectModels.h"

namespace actorload {

inline float g_clock = 0.0f;

// A transform controller on target: translation (0, 0, 0) -> (0, 0, 100) over [0, 10], played
// from the time it is started.
inline void AddMoveController(NiAVObject* target) {
  auto* pos = static_cast<Point3Key*>(
      NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  pos[0].m_fTime = 0.0f;
  pos[0].m_kValue = GePoint3{0, 0, 0};
  pos[1].m_fTime = 10.0f;
  pos[1].m_kValue = GePoint3{0, 0, 100};
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(pos, 2, AnimKey::LINKEY);
  NiPointer<NiTransformController> c = new NiTransformController;
  c->SetInterpolator(new NiTransformInterpolator(data));
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(10.0f);
  c->SetCycleType(NiTimeController::CLAMP);
  c->SetAnimType(NiTimeController::APP_INIT);
  c->SetTarget(target);
}

// A transform controller on target turning it about y from 0 to 90 degrees over [0, 1].
inline void AddTurnController(NiAVObject* target) {
  auto* rot = static_cast<QuatKey*>(NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  const float half = 3.14159265f / 4.0f;
  rot[0].m_fTime = 0.0f;
  rot[0].m_kQuat = NiQuat(1.0f, 0.0f, 0.0f, 0.0f);
  rot[1].m_fTime = 1.0f;
  rot[1].m_kQuat = NiQuat(std::cos(half), 0.0f, std::sin(half), 0.0f);
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplaceRotationKeys(rot, 2, AnimKey::LINKEY);
  NiPointer<NiTransformController> c = new NiTransformController;
  c->SetInterpolator(new NiTransformInterpolator(data));
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(1.0f);
  c->SetCycleType(NiTimeController::CLAMP);
  c->SetTarget(target);
}

// "Root" holding a node "Spin" (moved by its controller) with a square "Face" of the half size.
inline NiPointer<NiNode> MovingModel(const char* rootName = "Root", float half = 10.0f, bool turn = false) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName(rootName);
  NiPointer<NiNode> spin = new NiNode;
  spin->SetName("Spin");
  spin->AttachChild(actortest::MakeSquare("Face", half, NiColor{1, 1, 1}, false, 0));
  if (turn) AddTurnController(spin);
  else AddMoveController(spin);
  root->AttachChild(spin);
  root->Update(0.0f, false);
  return root;
}

inline NiNode* NamedNode(const char* name, NiAVObject* child = nullptr) {
  auto* node = new NiNode;
  node->SetName(name);
  if (child) node->AttachChild(child);
  return node;
}

using actortest::TestKfmActor;

class ActorLoadFixture : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    // The program's other tests run on an engine started with the core classes only: this
    // fixture starts its own with every library and hands the plain one back afterwards.
    m_restartPlain = NiEngineIsStarted();
    if (m_restartPlain) NiEngineShutdown();
    NiRenderInstallStartupHooks();
    GraphicsFixture::SetUp();
    BeforeGraphicsInit();
    ASSERT_TRUE(Init(640, 480));
    GeNiFile::InstallHooks();
    static const char kFolders[] =
        "Actor = Data\\Actor\\\nEffect = Data\\Effect\\\nMap = Data\\Map\\\nConfigDebug = Data\\ConfigDebug\\\n"
        "SceneTexture = Data\\Scene\\Texture\\\nAvatar = Data\\Avatar\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    options = GeOptionModuleImpl::Instance();
    entities = GeEntityModuleImpl::Instance();
    ASSERT_TRUE(entities->Init());
    scene = GeSceneModuleImpl::Instance();
    ASSERT_NE(scene, nullptr);
    g_clock = 0.0f;
    scene->SetClock([] { return g_clock; }, [] { return 1.0f; });
    reader = std::make_unique<MapDescriptionReader>();
    SetCurrentMapEnvironment(nullptr);
    GetDisplaySettings().scene.effectShadowLevel = 0;
  }
  void TearDown() override {
    kfmActors.clear();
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
    ActorMaterialColours() = GeActorMaterialColours{};
    scenetest::Journal().clear();
    GraphicsFixture::TearDown();
    if (m_restartPlain) {
      NiMainSetLibraryParts(NiMainLibraryParts{});
      NiMainInstallStartupHooks();
      NiEngineStartup(nullptr);
    }
  }
  virtual void BeforeGraphicsInit() {}

  static void Put(const std::string& name, const std::string& bytes) {
    MemoryFileSource::Mounted()->Put(name, bytes);
    GeFileSystem::Instance()->ClearCache();
  }
  static void PutNif(const std::string& name, NiObject* root) { Put(name, niftest::NifBytes(root)); }
  // The sample shadow disc as nifgen writes it, without a device: a texture made while one exists
  // is loaded into it at once and keeps no pixels for the writer (the file would name no source).
  static void PutSampleShadow() {
    const bool preloading = NiSourceTexture::GetUsePreloading();
    NiSourceTexture::SetUsePreloading(false);
    PutNif("Data\\Effect\\Shadow.nif", BuildShadowModel());
    NiSourceTexture::SetUsePreloading(preloading);
  }
  // A KFM under "Actor" naming its model and root node.
  static void PutKfm(const std::string& name, const std::string& model, const std::string& root = "Root") {
    kfmtest::KfmFile f;
    f.model = model;
    f.root = root;
    Put("Data\\Actor\\" + name, kfmtest::WriteBinaryKfm(f));
  }
  // One loader frame: dispatch, let the worker pass, finish.
  static void PumpLoader() {
    GeFactoryModuleImpl* loader = GeFactoryModuleImpl::Instance();
    loader->Update(0.0f);
    loader->GetLoaderQueue()->GetThread()->WaitIdle();
    loader->Update(0.0f);
  }
  GeActorNIFImpl* CreateNif(const char* model, const char* texture = "", uint8_t async = 1) {
    GeActor::NifDesc desc;
    desc.modelFile = model;
    desc.textureFile = texture;
    return dynamic_cast<GeActorNIFImpl*>(entities->CreateActor(desc, async, 0));
  }
  // A live animated actor the test owns.
  TestKfmActor* MakeKfmActor() {
    auto* actor = new TestKfmActor;
    actor->SetUserData(entities->GetActorInfo().Register(actor));
    kfmActors.emplace_back(actor);
    return actor;
  }
  // "town": flat ground of side 1000 at height 0, water cells of 100 at the heights given (10 x 10).
  GeSceneMapImpl* LoadFlatTown(const std::vector<float>& water = {}, float slope = 0.0f) {
    gmcfwrite::GmcfWriter description;
    description.MapInfo(1000.0f, 500.0f, 100.0f).ChunkCount(4);
    std::vector<float> heights(9);
    for (int i = 0; i < 9; ++i) heights[size_t(i)] = slope * 500.0f * float(i % 3);
    description.Heights(3, 3, heights);
    if (!water.empty()) description.WaterHeights(10, 10, water);
    scenetest::PutMap("town", description, gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    if (!scene->LoadMap("town")) return nullptr;
    return scene->GetSceneMap();
  }

  GeOptionModuleImpl* options = nullptr;
  GeEntityModuleImpl* entities = nullptr;
  GeSceneModuleImpl* scene = nullptr;
  std::unique_ptr<MapDescriptionReader> reader;
  std::vector<std::unique_ptr<TestKfmActor>> kfmActors;

private:
  bool m_restartPlain = false;
};

// The fixture drawing through the OpenGL backend: frames read back, world points to pixels.
class ActorDrawTest : public ActorLoadFixture {
protected:
  void BeforeGraphicsInit() override { platform::test::D3D9DrawNewDevices(1); }
  void TearDown() override {
    platform::test::D3D9DrawNewDevices(0);
    ActorLoadFixture::TearDown();
  }
  bool DrawFrame(ScreenShot& shot) {
    GeGraphicsModuleImpl* g = Module();
    if (!g->BeginMainFrame(true)) return false;
    g->ClearRendererCamera();
    scene->Render();
    g->PresentFrame();
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }
  // The pixel where a world point lands.
  const uint8_t* At(const ScreenShot& shot, const GePoint3& point) {
    float x = 0, y = 0;
    if (!scene->ProjectToScreen(point, x, y) || x < 0 || y < 0 || x >= 640 || y >= 480) return nullptr;
    return shot.At(int(x), int(y));
  }
  static bool IsClear(const uint8_t* p) {
    return p && std::abs(p[2] - 32) <= 3 && std::abs(p[1] - 128) <= 3 && std::abs(p[0] - 64) <= 3;
  }
  void Prepare() {
    Renderer()->UseRendererDefaultMaterial();
    Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  }
};

}  // namespace actorload
