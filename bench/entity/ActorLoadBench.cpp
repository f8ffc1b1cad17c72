// Static actors and the character shadow: CreateActor of a NIF actor from a warm model cache to
// installed, against one CloneModel of the same file; 200 shadow updates on flat ground, against
// 200 ground-normal reads of the map. The ratio is the "vs_*" counter (aims 1.5 and 3).
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeActorNIFImpl.h"
#include "engine/entity/GeEffectShadow.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifTestObjects.h"
#include "tools/nif/EffectModels.h"

namespace actorloadbench {
namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The engine, the folders, a 20-square actor model and the shadow in memory, and the modules.
void EnsureWorld() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    GeNiFile::InstallHooks();
    static const char kFolders[] = "Actor = Data\\Actor\\\nEffect = Data\\Effect\\\nMap = Data\\Map\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    NiPointer<NiNode> model = new NiNode;
    model->SetName("Root");
    for (int i = 0; i < 20; ++i) model->AttachChild(actortest::MakeSquare("part", 10.0f, NiColor{1, 1, 1}, false, 0));
    MemoryFileSource::Mounted()->Put("Data\\Actor\\Bench.nif", niftest::NifBytes(model));
    MemoryFileSource::Mounted()->Put("Data\\Effect\\Shadow.nif", niftest::NifBytes(BuildShadowModel()));
    gmcfwrite::GmcfWriter description;
    description.MapInfo(1000.0f, 500.0f, 100.0f).ChunkCount(4).Heights(3, 3, std::vector<float>(9, 0.0f));
    scenetest::PutMap("bench", description, gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    GeFileSystem::Instance()->ClearCache();
    static MapDescriptionReader reader;  // the map load reads its description through it
    GeEntityModuleImpl::Instance()->Init();
    GeSceneModuleImpl::Instance()->LoadMap("bench");
  });
}

void BM_NifActorFromWarmCache(benchmark::State& state) {
  EnsureWorld();
  GeEntityModule* entities = GeEntityModuleImpl::Instance();
  GeActor::NifDesc desc;
  desc.modelFile = "Bench.nif";
  delete entities->CreateActor(desc, 0, 0);  // warms the model cache
  double created = 0, cloned = 0;
  for (auto _ : state) {
    const double t0 = Now();
    GeActor* actor = entities->CreateActor(desc, 0, 0);
    const double t1 = Now();
    NiPointer<NiAVObject> copy = entities->CloneModel("Data\\Actor\\Bench.nif");
    const double t2 = Now();
    benchmark::DoNotOptimize(copy.Get());
    if (!actor || !static_cast<GeActorNIFImpl*>(actor)->GetModel()) state.SkipWithError("not installed");
    delete actor;
    created += t1 - t0;
    cloned += t2 - t1;
  }
  state.counters["us_per_actor"] = created / double(state.iterations()) * 1e6;
  state.counters["vs_clone"] = cloned > 0 ? created / cloned : 0.0;
}
BENCHMARK(BM_NifActorFromWarmCache);

void BM_ShadowUpdates200(benchmark::State& state) {
  EnsureWorld();
  GeSceneMapImpl* map = GeSceneModuleImpl::Instance()->GetSceneMap();
  if (!map) {
    state.SkipWithError("no map");
    return;
  }
  GetDisplaySettings().scene.effectShadowLevel = 0;  // no shadow maps: the blob shadow works
  actortest::TestKfmActor actor;
  actor.SetPosition(GePoint3{300.0f, 400.0f, 0.0f});
  actor.InitShadow();
  GeEffect* shadow = actor.GetShadow();
  if (!shadow || !shadow->GetRoot()) {
    state.SkipWithError("no shadow");
    return;
  }
  double updated = 0, read = 0;
  GePoint3 normal;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < 200; ++i) shadow->Update(0.025f);
    const double t1 = Now();
    for (int i = 0; i < 200; ++i) map->GetGroundNormal(300.0f + float(i & 1), 400.0f, normal);
    const double t2 = Now();
    benchmark::DoNotOptimize(normal);
    updated += t1 - t0;
    read += t2 - t1;
  }
  state.counters["us_per_200"] = updated / double(state.iterations()) * 1e6;
  state.counters["vs_normals"] = read > 0 ? updated / read : 0.0;
}
BENCHMARK(BM_ShadowUpdates200);

}  // namespace
}  // namespace actorloadbench
