// Loading a pack of 5000 cinematics x 8 layers x 6 keys, against reading the same items with bare
// reads of the same reader (aim: at most 4 times); 5000 FindData calls, against a hash-map
// look-up of the same names (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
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

}  // namespace
