// Engine allocator and string table against the C runtime and the standard library,
// measured side by side in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Runs each engine operation and its standard counterpart one after the other inside the same
// iteration and reports the ratio of their summed times, so that both see the same machine load.
// The clock is read around each half, and the library's own time covers the two together. Churn()
// drives both allocators with one pattern of sizes. The interning benchmarks need the global
// string table, which EnsureEngine() sets up before they make a first handle.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The allocator benchmark also runs with two threads, so call_once makes the second wait until the
// engine is up. The hooks must be set before NiEngineStartup, which creates the string table
// through them.
void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiSetStartShutdownHooks([] { NiGlobalStringTable::Create(); }, [] { NiGlobalStringTable::Destroy(); });
    NiEngineStartup(nullptr);
  });
}

constexpr int kBatch = 512;

// Sizes 16..256 in steps of 16, cycled; blocks are held in a window so that releases
// are not always of the block just taken.
template <class Alloc, class Free>
void Churn(void** slots, const size_t* sizes, Alloc alloc, Free release) {
  for (int i = 0; i < kBatch; ++i) slots[i] = alloc(sizes[i]);
  // Frees every second block and then asks for the same sizes again, so the allocator has to
  // refill holes among blocks still in use.
  for (int i = 0; i < kBatch; i += 2) release(slots[i], sizes[i]);
  for (int i = 0; i < kBatch; i += 2) slots[i] = alloc(sizes[i]);
  for (int i = 0; i < kBatch; ++i) release(slots[i], sizes[i]);
}

void BM_SmallBlockNewDelete(benchmark::State& state) {
  EnsureEngine();
  std::vector<void*> slots(kBatch);
  std::vector<size_t> sizes(kBatch);
  // 7 and 16 share no factor, so any 16 neighbouring slots cover all 16 sizes in mixed order: 16,
  // 128, 240, 96 and so on, never above 256.
  for (int i = 0; i < kBatch; ++i) sizes[i] = 16 + 16 * ((i * 7) % 16);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = Now();
    Churn(slots.data(), sizes.data(), [](size_t n) { return NiMemObject::operator new(n); },
          [](void* p, size_t n) { NiMemObject::operator delete(p, n); });
    const double t1 = Now();
    Churn(slots.data(), sizes.data(), [](size_t n) { return std::malloc(n); }, [](void* p, size_t) { std::free(p); });
    const double t2 = Now();
    benchmark::DoNotOptimize(slots.data());
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  // Each thread sets its own ratio. The library sums counters over threads, and kAvgThreads
  // divides that sum again.
  state.counters["ratio_to_malloc"] = benchmark::Counter(baseline > 0 ? engine / baseline : 0, benchmark::Counter::kAvgThreads);
  // One Churn takes 512 + 256 blocks and releases 256 + 512, which is 1536 or kBatch * 3
  // operations.
  state.SetItemsProcessed(state.iterations() * kBatch * 3);
}
BENCHMARK(BM_SmallBlockNewDelete)->Threads(1)->Threads(2)->UseRealTime();

void BM_InternNames(benchmark::State& state) {
  EnsureEngine();
  constexpr int kNames = 10000;
  std::vector<std::string> names;
  names.reserve(kNames);
  for (int i = 0; i < kNames; ++i) names.push_back("Bip01 Node " + std::to_string(i * 7919));
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = Now();
    {
      // The inner scope puts the release of the handles inside the timed span, just as the map
      // below is destroyed before its clock stops.
      std::vector<NiInternedString> handles;
      handles.reserve(kNames);
      for (const std::string& n : names) handles.emplace_back(n.c_str());
      benchmark::DoNotOptimize(handles.data());
    }
    const double t1 = Now();
    {
      std::unordered_map<std::string, int> set;
      set.reserve(kNames);
      for (const std::string& n : names) ++set[n];
      benchmark::DoNotOptimize(set.size());
    }
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_unordered_map"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_InternNames);

// Texts of the blocks "Aa" and "B@" all hash alike: every one lands in one bucket.
std::vector<std::string> OneBucketNames(int blocks) {
  std::vector<std::string> out;
  // Each bit picks one block, giving 2^blocks different texts of equal length. For two blocks they
  // are AaAa, B@Aa, AaB@ and B@B@. A hash that multiplies by 33 cannot tell the blocks apart: 65 *
  // 33 + 97 and 66 * 33 + 64 are both 2242.
  for (uint32_t bits = 0; bits < (1u << blocks); ++bits) {
    std::string text;
    for (int b = 0; b < blocks; ++b) text += (bits >> b) & 1 ? "B@" : "Aa";
    out.push_back(text);
  }
  return out;
}

// Names that share one bucket against as many names of the same length spread over all.
void BM_InternOneBucket(benchmark::State& state) {
  EnsureEngine();
  const std::vector<std::string> shared = OneBucketNames(int(state.range(0)));
  std::vector<std::string> spread;
  spread.reserve(shared.size());
  const size_t length = shared.front().size();
  for (size_t i = 0; i < shared.size(); ++i) {
    std::string n = std::to_string(i * 7919);
    // Pads on the left to the length of the shared names. The number must fit: with 15 blocks the
    // length is 30 and the longest number has 9 digits, but an argument as small as 1 would make
    // the subtraction wrap.
    spread.push_back(std::string(length - n.size(), 'x') + n);
  }
  auto intern = [](const std::vector<std::string>& names) {
    const double t0 = Now();
    std::vector<NiInternedString> handles;
    handles.reserve(names.size());
    for (const std::string& n : names) handles.emplace_back(n.c_str());
    benchmark::DoNotOptimize(handles.data());
    return Now() - t0;  // the release is not timed
  };
  double oneBucket = 0, baseline = 0;
  for (auto _ : state) {
    oneBucket += intern(shared);
    baseline += intern(spread);
  }
  state.counters["names"] = double(shared.size());
  state.counters["ratio_to_spread_names"] = baseline > 0 ? oneBucket / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(shared.size()));
}
// 8192 and 32768 names. If a look-up walks its bucket, four times the names should raise the ratio
// clearly between the two.
BENCHMARK(BM_InternOneBucket)->Arg(13)->Arg(15);

}  // namespace
