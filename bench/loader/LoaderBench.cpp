// Loader and cache costs, each as a ratio to a plain baseline measured in the same run: a timed
// cache hit against an unlocked std::map look-up of the same keys (one and two threads), the task
// ring's push and take of 8192 pointers against copying them, a settings document's load of 1 MB
// against reading its bytes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/config/GeIniDocument.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/loader/GeTaskRing.h"
#include "engine/loader/GeTimedCache.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"

namespace {

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void StartEngineOnce() {
  static const bool started = [] {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    return true;
  }();
  (void)started;
}

constexpr int kKeys = 512;

std::vector<std::string> CacheKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("data\\textures\\npc\\skin_" + std::to_string(i) + ".dds");
  return keys;
}

// One cache shared by the benchmark's threads; entries held by the cache only.
GeTimedCache<NiRefObject>& SharedCache() {
  static GeTimedCache<NiRefObject>* cache = [] {
    StartEngineOnce();
    auto* c = new GeTimedCache<NiRefObject>(2000, 1024);
    for (const std::string& key : CacheKeys()) c->Insert(key, new NiRefObject());
    return c;
  }();
  return *cache;
}

void BM_TimedCacheFind(benchmark::State& state) {
  GeTimedCache<NiRefObject>& cache = SharedCache();
  const std::vector<std::string> keys = CacheKeys();
  std::map<std::string, NiRefObject*> plain;
  NiRefObject marker;
  for (const std::string& key : keys) plain[key] = &marker;
  double find = 0, lookup = 0;
  for (auto _ : state) {
    double t0 = Now();
    for (const std::string& key : keys) benchmark::DoNotOptimize(cache.Find(key).Get());
    double t1 = Now();
    for (const std::string& key : keys) benchmark::DoNotOptimize(plain.find(key)->second);
    double t2 = Now();
    find += t1 - t0;
    lookup += t2 - t1;
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["ratio_to_map_find"] =
      benchmark::Counter(lookup > 0 ? find / lookup : 0.0, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_TimedCacheFind)->Threads(1)->Threads(2)->UseRealTime();

void BM_TaskRingPushTake(benchmark::State& state) {
  GeTaskRing ring;
  std::vector<GeProcedure*> source(GeTaskRing::kCapacity), target(GeTaskRing::kCapacity);
  for (size_t i = 0; i < source.size(); ++i) source[i] = reinterpret_cast<GeProcedure*>(0x1000 + 8 * i);
  double rings = 0, copies = 0;
  for (auto _ : state) {
    double t0 = Now();
    // Two halves: a reader that stands at the wrap mark keeps the writer one slot short of a
    // full second lap until it moves on, so one thread cannot push a whole ring twice.
    for (size_t half = 0; half < source.size(); half += source.size() / 2) {
      for (size_t i = half; i < half + source.size() / 2; ++i) ring.Push(source[i]);
      for (size_t i = half; i < half + source.size() / 2; ++i) {
        target[i] = ring.Peek();
        ring.Advance();
      }
    }
    benchmark::DoNotOptimize(target.data());
    double t1 = Now();
    std::memcpy(target.data(), source.data(), source.size() * sizeof(GeProcedure*));
    benchmark::ClobberMemory();
    double t2 = Now();
    rings += t1 - t0;
    copies += t2 - t1;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(source.size()));
  state.counters["ratio_to_copy"] = copies > 0 ? rings / copies : 0.0;
}
BENCHMARK(BM_TaskRingPushTake);

// About 1 MB of settings: 200 sections of 160 keys.
std::string IniText() {
  std::string text;
  for (int s = 0; s < 200; ++s) {
    text += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 160; ++k) text += "key" + std::to_string(k) + "=value " + std::to_string(s * k) + " // note\r\n";
  }
  return text;
}

void BM_IniDocumentLoad(benchmark::State& state) {
  StartEngineOnce();
  const std::string text = IniText();
  MemoryFileSource::Mounted()->Put("bench/settings.ini", text);
  std::vector<char> bytes(text.size());
  double loads = 0, reads = 0;
  for (auto _ : state) {
    double t0 = Now();
    GeIniDocument doc;
    benchmark::DoNotOptimize(doc.Load("bench/settings.ini"));
    double t1 = Now();
    GeFile* file = GeFileSystem::OpenRead("bench/settings.ini", 0);
    benchmark::DoNotOptimize(file->Read(bytes.data(), file->GetSize()));
    delete file;
    double t2 = Now();
    loads += t1 - t0;
    reads += t2 - t1;
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
  state.counters["ratio_to_read"] = reads > 0 ? loads / reads : 0.0;
}
BENCHMARK(BM_IniDocumentLoad);

}  // namespace
