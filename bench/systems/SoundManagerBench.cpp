// 1,000 footsteps of a mount whose event is cached against 1,000 bare audio-module plays of the
// same event (aim: at most 1.3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeAudioModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// An audio module that only counts its plays.
class CountingAudio : public GeAudioModule {
public:
  bool Init(const char*) override { return true; }
  void Update(float, const GeAudioListener*) override {}
  void InitEventSystem(const char*, HWND) override {}
  int32_t PlayEvent(const char*, int32_t) override { return ++plays; }
  int32_t PlayEvent3D(const char* path, const GePoint3& p, int32_t parameter) override {
    benchmark::DoNotOptimize(path);
    benchmark::DoNotOptimize(p);
    return ++plays + parameter;
  }
  bool StopEvent(int32_t) override { return true; }
  bool StopEvent3D(int32_t) override { return true; }
  bool SetEvent3DPosition(float, int32_t, const GePoint3&) override { return true; }
  void SetEventParameter(int32_t, float) override {}
  bool GetEventLength(const char*, int32_t&, bool&) override { return false; }
  uint32_t GetEventMode(const char*) override { return 8; }
  bool SetCategoryVolume(int32_t, float) override { return true; }
  bool SetCategoryMute(int32_t, bool) override { return true; }
  void SetReverbPreset(const char*) override {}
  void SetListenerMode(int32_t) override {}
  int32_t GetListenerMode() override { return 0; }
  bool SetEvent3DVolume(int32_t, float) override { return true; }
  int32_t plays = 0;
};

CountingAudio& Audio() {
  static CountingAudio* audio = [] {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    static GeDataStorage store;
    static std::vector<uint8_t> image;
    rbin::RbinTableWriter w(*FindTableRowById(AxSoundEventTable::kTableId));
    const size_t r = w.AddRecord();
    w.PutText(r, 0, "FTM_9");
    w.PutText(r, 4, "footstep/hoof");
    w.PutText(r, 8, "Generic");
    image = w.Build(false);
    auto* table = new AxSoundEventTable();
    store.Add(0, uint64_t(AxSoundEventTable::kTableId), table);
    table->LoadFromBuffer(image.data(), int32_t(image.size()));
    SetDataStorage(&store);
    SoundUnitHooks hooks;
    hooks.localPlayerId = [] { return uint64_t(7); };
    hooks.findUnit = [](uint64_t, GePoint3& at, int32_t& state) {
      at = GePoint3{100.0f, 200.0f, 300.0f}, state = 2;
      return true;
    };
    SetSoundUnitHooks(hooks);
    auto* a = new CountingAudio();
    SetSoundAudioModule(a);
    return a;
  }();
  return *audio;
}

void BM_FootstepsOfACachedMount(benchmark::State& state) {
  Audio();
  AxSoundManager& sounds = AxSoundManager::Instance();
  sounds.PlayFootstep(8, 9);  // fills the cache
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(sounds.PlayFootstep(8, 9));
}
BENCHMARK(BM_FootstepsOfACachedMount);

void BM_BareAudioPlays(benchmark::State& state) {
  CountingAudio& audio = Audio();
  GeAudioModule* module = &audio;
  const GePoint3 at{1.0f, 2.0f, 3.0f};
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(module->PlayEvent3D("footstep/hoof", at, 3));
}
BENCHMARK(BM_BareAudioPlays);

}  // namespace
