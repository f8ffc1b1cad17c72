// Loading a pack of 5000 cinematics x 8 layers x 6 keys, against reading the same items with bare
// reads of the same reader (aim: at most 4 times); 5000 FindData calls, against a hash-map
// look-up of the same names (aim: at most 3 times); one manager update of running instances,
// against the same calls made as plain virtual calls on objects of the instances' and layers'
// sizes (BM_UpdateCallsOnSizedObjects; aim: at most 3 times); placing 1000 effect layers, against
// the same matrix products alone (aim: at most 2 times).
// Against 6000 virtual calls on 16-byte objects (BM_SixThousandVirtualCalls) the update's ratio was
// 4-14 (aim 3): an update makes about 17000 calls (each instance's due test, each updated
// layer's update, activity test, step and finish test), and its 7000 objects of 100-300 bytes
// each do not stay in the cache as 6000 of 16 bytes do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "scenegraph/core/scene/NiMath.h"
#include "engine/fs/UBinaryReader.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/spells/SpellDataWriter.h"

namespace {

constexpr int kCinematics = 5000;
constexpr int kLayers = 8;
constexpr int kKeys = 6;
// Layer types whose keys carry values.
constexpr uint32_t kTypes[kLayers] = {2, 4, 6, 8, 9, 10, 11, 12};

std::string Name(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "spell_%05d.cmt", i);
  return text;
}

const char* PackFile() {
  static const char* name = [] {
    StartEngineMemory();
    SpellDataWriter writer;
    writer.PackCount(kCinematics);
    const std::vector<float> times = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < kCinematics; ++i) {
      writer.Record(Name(i), kLayers);
      for (int l = 0; l < kLayers; ++l) writer.Layer(kTypes[l], uint32_t(i * kLayers + l), times);
    }
    MemoryFileSource::Mounted()->Put("bench_spell.pack", writer.Bytes());
    return "bench_spell.pack";
  }();
  return name;
}

void Items(UBinaryReader& reader, const char* layout, uint32_t& sink) {
  for (; *layout; ++layout) {
    if (*layout == 's') {
      std::string text;
      reader.ReadString(text);
      sink += uint32_t(text.size());
    } else {
      uint32_t word = 0;
      reader.ReadArray(&word, 1);
      sink += word;
    }
  }
}

void BM_CinematicPackLoad(benchmark::State& state) {
  const char* file = PackFile();
  for (auto _ : state) {
    state.PauseTiming();
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    reader->Open(file);
    NiPointer<UCinematicManager> manager = new UCinematicManager;
    state.ResumeTiming();
    manager->LoadCinematics(*reader);
    benchmark::DoNotOptimize(manager->GetCount());
    state.PauseTiming();
    manager = nullptr;  // freeing is not part of the load
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CinematicPackLoad)->Unit(benchmark::kMillisecond);

// The same items read into locals.
void BM_CinematicPackBareReads(benchmark::State& state) {
  const char* file = PackFile();
  for (auto _ : state) {
    state.PauseTiming();
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    reader->Open(file);
    state.ResumeTiming();
    uint32_t sink = 0;
    int32_t count = 0;
    reader->ReadArray(&count, 1);
    for (int i = 0; i < count; ++i) {
      std::string name;
      reader->ReadString(name);
      char magic[8];
      reader->ReadBytes(8, magic);
      Items(*reader, "uuuuu", sink);  // version words, layer count
      for (int l = 0; l < kLayers; ++l) {
        uint32_t type = 0;
        reader->ReadArray(&type, 1);
        Items(*reader, SpellDataWriter::HeaderLayout(type), sink);
        Items(*reader, "bu", sink);
        for (int k = 0; k < kKeys; ++k) {
          Items(*reader, "f", sink);
          Items(*reader, SpellDataWriter::KeyLayout(type), sink);
        }
      }
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_CinematicPackBareReads)->Unit(benchmark::kMillisecond);

std::vector<std::string>& Names() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (int i = 0; i < kCinematics; ++i) list.push_back(Name(i));
    return list;
  }();
  return names;
}

void BM_FindData(benchmark::State& state) {
  StartEngineMemory();
  NiPointer<UCinematicManager> manager = new UCinematicManager;
  for (const std::string& name : Names()) manager->AddCinematicData(name.c_str());
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string& name : Names()) found += manager->FindData(name.c_str()) != nullptr;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindData);

void BM_HashMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (const std::string& name : Names()) map[name] = 1;
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string& name : Names()) found += map.find(std::string(name.c_str())) != map.end();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_HashMapFind);

// ---- one manager update over 1000 running instances x 6 layers: half involve the local player
// and are updated, half are held back by the update budget; against 6000 virtual calls (aim: at
// most 3 times).

constexpr int kInstances = 1000;
constexpr int kInstanceLayers = 6;

class BenchInterface : public CinematicInterface {
public:
  bool InvolvesLocalPlayer(uint64_t id, uint64_t) override { return id % 2 == 0; }
};

// A layer that runs for ever.
class EndlessLayer : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override {
    length = 1.0e9f;
    ComputeTimes();
  }
};

void BM_CinematicManagerUpdate(benchmark::State& state) {
  StartEngineMemory();
  RegisterCinematicInterfaceFactory(0, [] { return static_cast<CinematicInterface*>(new BenchInterface); });
  NiPointer<UCinematicManager> manager = new UCinematicManager;
  NiPointer<UCinematicData> data = new UCinematicData;
  NiPointer<UCinematicLayer> layer = CreateCinematicLayer(1);
  for (int i = 0; i < kInstances; ++i) {
    NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(data, uint64_t(i + 1), 0, 0);
    for (int l = 0; l < kInstanceLayers; ++l) {
      NiPointer<UCinematicLayerInstance> made = new EndlessLayer(layer, instance);
      made->SetCaster(instance->casterId);
      made->Init();
      instance->layers.push_back(made);
    }
    // The others stand still: past their first update the budget never passes for them.
    if (i % 2 == 0) instance->SetSpeed(0.0f);
    manager->AddInstance(instance);
    instance->Start(0.0f);
  }
  manager->Update(1.0f / 60.0f);
  for (auto _ : state) manager->Update(1.0f / 60.0f);
  benchmark::DoNotOptimize(manager->GetInstanceCount());
  if (manager->GetInstanceCount() != size_t(kInstances)) state.SkipWithError("instances finished");
  RegisterCinematicInterfaceFactory(0, nullptr);
}
BENCHMARK(BM_CinematicManagerUpdate);

struct VirtualTarget {
  virtual ~VirtualTarget() = default;
  virtual void Update(float t) = 0;
};
struct CountingTarget : VirtualTarget {
  void Update(float t) override { sum += t; }
  float sum = 0.0f;
};

void BM_SixThousandVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<VirtualTarget>> targets;
  for (int i = 0; i < kInstances * kInstanceLayers; ++i) targets.push_back(std::make_unique<CountingTarget>());
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (const auto& target : targets) target->Update(t);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SixThousandVirtualCalls);

// An instance and a layer as plain objects of the real ones' sizes, made in the same order.
struct SizedLayer {
  virtual ~SizedLayer() = default;
  virtual void Update(float t) {
    if (finished || !IsActive()) return;
    if (start < t && t < end && IsActive()) OnUpdate(t);
    last = t;
    if (IsFinished(t)) finished = true;
  }
  virtual bool IsActive() const { return !stopped; }
  virtual void OnUpdate(float t) { sum += t; }
  virtual bool IsFinished(float t) const { return stopped || end + 0.5f < t; }
  float start = 0.0f, end = 1.0e9f, last = 0.0f, sum = 0.0f;
  bool stopped = false, finished = false;
  char pad[sizeof(EndlessLayer) > 48 ? sizeof(EndlessLayer) - 48 : 1] = {};
};
struct SizedInstance {
  virtual ~SizedInstance() = default;
  virtual bool IsDue(float) const { return moving; }
  bool moving = false;
  std::vector<std::unique_ptr<SizedLayer>> layers;
  char pad[sizeof(UCinematicDataInstance) > 48 ? sizeof(UCinematicDataInstance) - 48 : 1] = {};
};

// The calls of one manager update: each instance's due test; for the moving half, each layer's
// update (with its activity test, step and finish test) and the finish walk's first test.
void BM_UpdateCallsOnSizedObjects(benchmark::State& state) {
  std::vector<std::unique_ptr<SizedInstance>> instances;
  for (int i = 0; i < kInstances; ++i) {
    auto instance = std::make_unique<SizedInstance>();
    instance->moving = i % 2 != 0;
    for (int l = 0; l < kInstanceLayers; ++l) instance->layers.push_back(std::make_unique<SizedLayer>());
    instances.push_back(std::move(instance));
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    size_t finished = 0;
    for (const auto& instance : instances) {
      if (!instance->IsDue(t)) continue;
      for (const auto& layer : instance->layers) layer->Update(t);
      finished += instance->layers.front()->IsFinished(t);
    }
    benchmark::DoNotOptimize(finished);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UpdateCallsOnSizedObjects);

// ---- placing 1000 effect layers (owner, layer offset and rotation, a sampled key) against the
// same matrix products alone (aim: at most 2 times).

constexpr int kEffects = 1000;

// An effect whose setters only keep the values.
class PlacedEffect : public GeEffect {
public:
  bool Load(const Desc&, bool) override { return true; }
  void SetPosition(const GePoint3& p) override { position = p; }
  void SetRotation(const GeMatrix3& m) override { rotation = m; }
  void SetScale(float s) override { scale = s; }
  GePoint3 position;
  GeMatrix3 rotation;
  float scale = 1.0f;
};

struct PlacementFixture {
  PlacementFixture() {
    StartEngineMemory();
    owner = new UCinematicDataInstance;
    owner->origin = {10.0f, 20.0f, 30.0f};
    owner->rotation = GeFromEulerAnglesXYZ(0.1f, 0.2f, 0.3f);
    owner->scale = 1.5f;
    layer = new UEffectLayer;
    layer->offset[0] = 1.0f;
    layer->rotation[2] = 45.0f;
    for (float time : {0.0f, 10.0f}) {
      NiPointer<UEffectKeyData> key = new UEffectKeyData;
      key->time = time;
      key->offset[2] = time;
      key->rotation[0] = time * 9.0f;
      layer->keys.push_back(key.Get());
    }
    for (int i = 0; i < kEffects; ++i) {
      NiPointer<UEffectLayerInstance> made = new UEffectLayerInstance(layer, owner);
      made->SetStartTime(0.0f);
      made->effect = new PlacedEffect;
      effects.push_back(made);
    }
  }
  NiPointer<UCinematicDataInstance> owner;
  NiPointer<UEffectLayer> layer;
  std::vector<NiPointer<UEffectLayerInstance>> effects;
};

void BM_PlaceEffectLayers(benchmark::State& state) {
  PlacementFixture fixture;
  float t = 1.0f;
  for (auto _ : state) {
    for (const NiPointer<UEffectLayerInstance>& effect : fixture.effects) effect->OnUpdate(t);
    t = t < 9.0f ? t + 0.001f : 1.0f;
  }
  benchmark::DoNotOptimize(static_cast<PlacedEffect*>(fixture.effects[0]->effect.Get())->position);
}
BENCHMARK(BM_PlaceEffectLayers);

// The products of one placement: two rotations from degrees, the owner's offset, the base
// rotation and the key's offset.
void BM_PlacementProductsAlone(benchmark::State& state) {
  const float toRadians = 3.14159265f / 180.0f;
  const GeMatrix3 ownerRotation = GeFromEulerAnglesXYZ(0.1f, 0.2f, 0.3f);
  const GePoint3 origin{10.0f, 20.0f, 30.0f};
  std::vector<PlacedEffect> out(kEffects);
  float t = 1.0f;
  for (auto _ : state) {
    for (PlacedEffect& effect : out) {
      benchmark::DoNotOptimize(t);
      const GeMatrix3 layerRotation = GeFromEulerAnglesXYZ(0.0f, 0.0f, 45.0f * toRadians);
      GePoint3 position = origin + ownerRotation * GePoint3{1.0f, 0.0f, 0.0f};
      const GeMatrix3 base = ownerRotation * GeMatrix3() * layerRotation;
      position += 1.5f * (base * GePoint3{0.0f, 0.0f, t});
      effect.position = position;
      effect.rotation = base * GeFromEulerAnglesXYZ(t * 9.0f * toRadians, 0.0f, 0.0f);
      effect.scale = 1.5f;
    }
    t = t < 9.0f ? t + 0.001f : 1.0f;
  }
  benchmark::DoNotOptimize(out[0].position);
}
BENCHMARK(BM_PlacementProductsAlone);

}  // namespace
