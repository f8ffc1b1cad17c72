// 1,000 footsteps of a mount whose event is cached against 1,000 bare audio-module plays of the
// same event (aim: at most 1.3 times). Both go through the audio module over the silent sound
// event system, as in the client: a footstep ends in the same play.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeAudioModule.h"
#include "platform/fmod/FmodTest.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

constexpr int kPlays = 1000;
// Plays between two releases of the finished instances (an event keeps at most 64 alive).
constexpr int kBatch = 50;

constexpr char kProject[] =
    "category background music\n"
    "category sound effect\n"
    "category Ui\n"
    "category master\n"
    "group morvath_sound/footstep\n"
    "event hoof length=150 mode=16 param00=0:10 distance=2:40\n";

GeAudioModuleImpl& Audio() {
  static GeAudioModuleImpl* audio = [] {
    // No line per event on the debug output, no mixer.
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    setenv("GE_AUDIO", "none", 1);
    platform::test::UseFakeClock(0, 1000);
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
    MemoryFileSource::Mounted()->Put("music/morvath.fev", kProject);
    GeAudioModuleImpl* a = GeAudioModuleImpl::Instance();
    a->InitEventSystem("music/", reinterpret_cast<HWND>(0x1234));
    SetSoundAudioModule(a);
    return a;
  }();
  return *audio;
}

// Lets the played events run out and forgets the stand-in's call records; the events started
// since the last release.
int64_t Release(GeAudioModuleImpl& audio) {
  int64_t started = 0;
  for (const std::string& e : platform::test::FmodRecorded().events) started += e.rfind("start ", 0) == 0;
  platform::test::AdvanceClock(1000);
  audio.Update(0.0f, nullptr);
  platform::test::FmodReset();
  return started;
}

// Both loops: 1,000 plays, the finished instances released every batch.
template <class Play>
void PlayThousands(benchmark::State& state, Play play) {
  GeAudioModuleImpl& audio = Audio();
  play();  // a footstep fills its cache
  Release(audio);
  int64_t started = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPlays; ++i) {
      play();
      if ((i + 1) % kBatch == 0) {
        state.PauseTiming();
        started += Release(audio);
        state.ResumeTiming();
      }
    }
  }
  if (started != int64_t(state.iterations()) * kPlays) state.SkipWithError("not every play started its event");
}

void BM_FootstepsOfACachedMount(benchmark::State& state) {
  AxSoundManager& sounds = AxSoundManager::Instance();
  PlayThousands(state, [&] { benchmark::DoNotOptimize(sounds.PlayFootstep(8, 9)); });
}
BENCHMARK(BM_FootstepsOfACachedMount);

void BM_BareAudioPlays(benchmark::State& state) {
  GeAudioModule* module = &Audio();
  const GePoint3 at{1.0f, 2.0f, 3.0f};
  PlayThousands(state, [&] { benchmark::DoNotOptimize(module->PlayEvent3D("footstep/hoof", at, 3)); });
}
BENCHMARK(BM_BareAudioPlays);

}  // namespace
