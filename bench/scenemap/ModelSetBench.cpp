// Chunk model sets: reading a set of 50 models whose file is in the asset cache against cloning
// the cached scene 50 times (the read's floor), and ticking 500 loaded, unchanged models against
// a loop that only reads their clocks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeChunkModelSet.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeModel.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ModelSetWriter.h"

namespace {

// Saves a small scene as a file in memory, warms an asset factory with it, and times work on many
// models that all name that one file. Each benchmark declares its ModelBench first, so the sets
// and models made through its factory are gone before the factory and the engine are. The two
// sides of a pair handle equal numbers, 50 or 500, so their times compare directly.
constexpr char kTree[] = "Data\\Bench\\tree.nif";
constexpr char kSet[] = "Data\\Bench\\set.bin";

// The engine, a tree of eight squares in the file system and an asset factory holding it.
struct ModelBench {
  ModelBench() {
    NiMainInstallStartupHooks();
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    GeNiFile::InstallHooks();
    NiPointer<NiNode> root = new NiNode;
    root->SetName(NiInternedString("Root"));
    for (int i = 0; i < 8; ++i) {
      const std::string name = "leaf" + std::to_string(i);
      root->AttachChild(actortest::MakeSquare(name.c_str(), 10.0f, NiColor{0.8f, 0.8f, 0.8f}, false, 0));
    }
    NiNifStream stream;
    stream.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    // The bytes are binary and may hold zeros, so the string is built from the explicit size. It
    // is a copy, which lets the stream's buffer be freed right after.
    MemoryFileSource::Mounted()->Put(kTree, std::string(buffer, size));
    NiMemFree(buffer);
    // Cleared after the Put, so the load below goes by the new bytes and not by what an earlier
    // benchmark left cached.
    GeFileSystem::Instance()->ClearCache();
    factory = std::make_unique<GeAssetFactory>("bench");
    factory->GetNifNode(kTree);  // warm
  }
  ~ModelBench() {
    // Reset by hand: as a member it would otherwise be destroyed after this body, when the engine
    // has already stopped.
    factory.reset();
    NiEngineShutdown();
  }
  std::unique_ptr<GeAssetFactory> factory;
};

// All entries share one path, so a single cached scene serves them. The kinds cycle through 0 to
// 4, which gives ten of each in a set of 50.
std::vector<uint8_t> SetPayload(int models) {
  modelsetwrite::ModelSetWriter writer;
  for (int i = 0; i < models; ++i) {
    modelsetwrite::ModelEntry entry;
    entry.path = kTree;
    entry.kind = uint32_t(i % 5);
    entry.position = {float(i), 0, 0};
    entry.colourB = {0.5f, 0.5f, 0.5f};
    writer.Model(entry);
  }
  return writer.Payload().data;
}

void BM_ModelSetRead50(benchmark::State& state) {
  ModelBench bench;
  const std::vector<uint8_t> payload = SetPayload(50);
  MemoryFileSource::Mounted()->Put(kSet, payload);
  GeFileSystem::Instance()->ClearCache();
  for (auto _ : state) {
    // Opening the file and destroying the set are timed too. The reader refers to the file, so the
    // file is declared first and outlives it.
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(kSet, 0));
    GeMapRecordReader in(*file, "MFL2", uint32_t(payload.size()));
    GeChunkModelSet set(nullptr, bench.factory.get());
    benchmark::DoNotOptimize(set.Read(in));
  }
}
BENCHMARK(BM_ModelSetRead50)->Unit(benchmark::kMicrosecond);

void BM_BaselineClone50(benchmark::State& state) {
  ModelBench bench;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(bench.factory->GetNifNodeClone(kTree));
  }
}
BENCHMARK(BM_BaselineClone50)->Unit(benchmark::kMicrosecond);

// 500 loaded models, refreshed once and done fading.
std::vector<GeModelPtr> LoadedModels(GeAssetFactory* factory) {
  std::vector<GeModelPtr> models;
  for (int i = 0; i < 500; ++i) {
    GeModelPtr model = GeModel::Create(kTree, 1, true, factory);
    model->GetFade()->remaining = 0.0f;
    // Zero time steps let the models settle before timing without moving their clocks on.
    model->Tick(0.0f, 0, false);
    model->Tick(0.0f, 0, false);
    models.push_back(model);
  }
  return models;
}

void BM_Tick500(benchmark::State& state) {
  ModelBench bench;
  std::vector<GeModelPtr> models = LoadedModels(bench.factory.get());
  for (auto _ : state) {
    // The step is tiny but not zero: a million ticks add up to about one second of model time.
    for (const GeModelPtr& model : models) model->Tick(1e-6f, 0, false);
  }
}
BENCHMARK(BM_Tick500)->Unit(benchmark::kMicrosecond);

void BM_BaselineReadClocks500(benchmark::State& state) {
  ModelBench bench;
  std::vector<GeModelPtr> models = LoadedModels(bench.factory.get());
  for (auto _ : state) {
    float sum = 0.0f;
    for (const GeModelPtr& model : models) {
      // Makes the compiler treat each pointer as used, so the walk over the models isn't folded
      // away.
      benchmark::DoNotOptimize(model.Get());
      sum += model->GetClock();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineReadClocks500)->Unit(benchmark::kMicrosecond);

}  // namespace
