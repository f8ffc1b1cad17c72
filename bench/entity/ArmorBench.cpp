// Avatar armour: the merge of eight skinned parts (12,000 vertices in all) with its 512 x 256 DXT5
// atlas, cold (nothing of the armour cached; the part files already loaded) against the same call
// for a second avatar in the same armour, which takes the cached merge and atlas and clones the
// mesh for its own bones. The ratio is "cached_vs_cold" (aim 0.1).
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "bench/entity/BenchEngine.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeArmorAtlas.h"
#include "engine/entity/GeArmorMerge.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeAssetFactory.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/support/ArmourParts.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifTestObjects.h"

namespace armourbench {
namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint32_t kQuadsPerPart = 375;  // 1,500 vertices a part

struct ArmourWorld {
  NiPointer<NiNode> avatar;
  ArmorBoneIndex bones;
  std::string models[kArmorSlotCount], textures[kArmorSlotCount];
  // The loaded part files, held so that a purge of the caches leaves them loaded.
  std::vector<NiPointer<NiRefObject>> held;
};

ArmourWorld& World() {
  static ArmourWorld world;
  static std::once_flag once;
  std::call_once(once, [] {
    StartBenchEngine();
    GeNiFile::InstallHooks();
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    static const char kFolders[] = "Avatar = Data\\Avatar\\\nEffect = Data\\Effect\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
      const std::string name = std::string("Data\\Avatar\\Part") + kArmorSlotNames[s];
      armourtest::ArmourPartDesc part{kArmorSlotNames[s], {"Bip01", "Bip01 Spine", "Bip01 Head"}, kQuadsPerPart};
      MemoryFileSource::Mounted()->Put(name + ".nif", niftest::NifBytes(armourtest::ArmourPartModel(part)));
      const ArmorAtlasRect r = ArmorAtlasPixels(0, s);
      MemoryFileSource::Mounted()->Put(name + ".dds", armourtest::ArmourDds(r.width, r.height, 8, s));
      world.models[s] = name + ".nif";
      world.textures[s] = name + ".dds";
    }
    GeFileSystem::Instance()->ClearCache();
    GeEntityModuleImpl::Instance()->Init();
    world.avatar = armourtest::ArmourSkeleton();
    world.bones.Snapshot(world.avatar);
    GeAssetFactory* factory = GeEntityModuleImpl::Instance()->GetAssetFactory();
    for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
      world.held.push_back(factory->GetNifNode(world.models[s].c_str()).Get());
      world.held.push_back(factory->GetPixelData(world.textures[s].c_str()).Get());
    }
  });
  return world;
}

// One avatar's armour: the merged mesh bound to its bones and the atlas; false when either fails.
bool Dress(ArmourWorld& world) {
  ArmorMerge merge;
  merge.bones = &world.bones;
  ArmorAtlasRequest atlas;
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    merge.SetPart(kArmorSlotNames[s], world.models[s]);
    atlas.paths[s] = world.textures[s];
  }
  NiPointer<NiGeometry> armour = merge.Run();
  NiPointer<NiTexture> texture = BuildArmorAtlas(atlas);
  benchmark::DoNotOptimize(armour.Get());
  return armour && texture && armour->GetModelData()->GetVertexCount() == kArmorSlotCount * kQuadsPerPart * 4;
}

void BM_ArmourColdAgainstCached(benchmark::State& state) {
  ArmourWorld& world = World();
  GeAssetFactory* factory = GeEntityModuleImpl::Instance()->GetAssetFactory();
  double cold = 0, cached = 0;
  for (auto _ : state) {
    state.PauseTiming();
    factory->PurgeCaches();  // the merge and the atlas go; the held part files stay
    state.ResumeTiming();
    const double t0 = Now();
    const bool first = Dress(world);
    const double t1 = Now();
    const bool second = Dress(world);
    const double t2 = Now();
    if (!first || !second) {
      state.SkipWithError("no armour");
      return;
    }
    cold += t1 - t0;
    cached += t2 - t1;
  }
  state.counters["us_cold"] = cold / double(state.iterations()) * 1e6;
  state.counters["us_cached"] = cached / double(state.iterations()) * 1e6;
  state.counters["cached_vs_cold"] = cold > 0 ? cached / cold : 0.0;
}
BENCHMARK(BM_ArmourColdAgainstCached)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace armourbench
