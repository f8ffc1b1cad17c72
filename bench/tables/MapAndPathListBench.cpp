// The map panels' picture index (2,000 pictures on 50 maps) against loading the 50 maps' .ini
// files once; the path list's index of 20,000 places with their pinyin companion against
// normalising and splitting the same texts. Files are served from memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/GbkSearchText.h"
#include "GameSource/ZQGameLib/navigation/MapImageIni.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/PathListPinyinWriter.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Builds one shared world of in-memory files and loaded tables, then times index building on it
// against the raw work beneath. The world is made on first use, and its steps depend on each
// other: folders and the memory source come first, then the map table and picture files, then the
// picture table, and the pinyin companion before the place table. The timed functions rebuild the
// indexes of tables that are already loaded, so the loading itself is not measured.
constexpr int32_t kBenchMaps = 50;
constexpr int32_t kPicturesPerMap = 40;
constexpr int32_t kPlaces = 20000;

void PutBenchFile(const std::string& path, const std::string& bytes) {
  tabletest::PutFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The map table's scene text and the .ini path both come from here; they must agree, or a map's
// pictures would not be found under its scene name.
std::string SceneOf(int32_t map) { return "scene" + std::to_string(map); }

// The memory source, the folders, the store with its map table and every file, once.
struct MapBenchWorld {
  GeDataStorage store;
  // Members rather than locals, because the tables read their records in place from these bytes
  // long after the constructor has returned.
  std::vector<uint8_t> mapImage, auxImage, placeImage;
  AxAuxMapConfigTable* aux = nullptr;
  GePathListTable* places = nullptr;
  std::vector<std::string> placeTexts;

  MapBenchWorld() {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    FcfDocument folders;
    // The Config folder named here is the one the companion file's path is spelled with further
    // down, so the two must change together.
    const std::string text = "Map = BenchMap\\\nConfig = BenchConfig\\\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    GeFileSystem::Instance()->AddSource(GeFileSystem::kNdlsLevel, std::make_unique<tabletest::MemorySource>());
    SetDataStorage(&store);

    rbin::RbinTableWriter maps(*FindTableRowById(AxMapInfoTable::kTableId));
    for (int32_t m = 0; m < kBenchMaps; ++m) {
      const size_t r = maps.AddRecord();
      maps.PutI32(r, 0, m);
      maps.PutText(r, 16, SceneOf(m));
      maps.PutI32(r, 68, 2048);
      std::string ini;
      for (int32_t p = 0; p < kPicturesPerMap; ++p) {
        // The first section has no number and the next ones count from 1, so 40 pictures give
        // [MapImg], then [MapImg1] to [MapImg39].
        ini += p == 0 ? "[MapImg]\r\n" : "[MapImg" + std::to_string(p) + "]\r\n";
        ini += "MapImgName=map" + std::to_string(m) + "_" + std::to_string(p) + ".tga\r\nOriginalSize=1024\r\n";
        // Each clip stays inside the 1024 picture: the last one starts at 780, 390 and ends at
        // 980, 540.
        ini += "ClipX=" + std::to_string(p * 20) + "\r\nClipY=" + std::to_string(p * 10) + "\r\nClipW=200\r\nClipH=150\r\n";
      }
      PutBenchFile(MapImageIniPath(SceneOf(m)), ini);
    }
    Load<AxMapInfoTable>(maps, mapImage);

    rbin::RbinTableWriter pictures(*FindTableRowById(AxAuxMapConfigTable::kTableId));
    for (int32_t i = 0; i < kBenchMaps * kPicturesPerMap; ++i) {
      const size_t r = pictures.AddRecord();
      // Records go picture by picture across the maps, so neighbouring records belong to different
      // maps: record 49 is picture 0 of map 49, and record 50 is picture 1 of map 0.
      pictures.PutI32(r, 0, i / kBenchMaps);
      pictures.PutI32(r, 4, i % kBenchMaps);
    }
    aux = Load<AxAuxMapConfigTable>(pictures, auxImage);

    rbin::RbinTableWriter list(*FindTableRowById(GePathListTable::kTableId));
    rbin::PathListPinyinWriter pinyin;
    const char* const kNames[] = {"铁匠", "Ａ级药师", "杂货商人", "守卫 队长", "传送使者"};
    for (int32_t i = 0; i < kPlaces; ++i) {
      const std::string name = std::string(kNames[i % 5]) + std::to_string(i % 100);
      // Every third place, starting with the first, has an empty description, so 6,667 of the
      // 40,000 texts are empty. Names repeat every 100 places, which gives 200 places to each
      // name.
      const std::string desc = i % 3 ? "位于城东的" + std::string(kNames[(i + 2) % 5]) : "";
      const size_t r = list.AddRecord();
      list.PutI32(r, 0, i);
      list.PutI32(r, 4, i % 700);
      list.PutText(r, 8, name);
      list.PutI32(r, 16, i % kBenchMaps);
      list.PutI32(r, 28, 1);
      list.PutText(r, 32, desc);
      // The companion gets the same texts in the same order as the table's records, one entry per
      // place.
      if (!pinyin.AddRecord(name, desc)) std::abort();
      placeTexts.push_back(name);
      placeTexts.push_back(desc);
    }
    const std::vector<uint8_t> companion = pinyin.Build();
    PutBenchFile(std::string("BenchConfig\\") + "PathListPinYin.bin", std::string(companion.begin(), companion.end()));
    places = Load<GePathListTable>(list, placeImage);
    // Stops the run if the companion or the pictures were not picked up, since the timings would
    // then cover much less work.
    if (!places->HasPinyin() || !aux->HasImages(0)) std::abort();
  }

  // Puts the table in the store before loading it, so a lookup through the store during the load
  // can already find it. The image goes into the caller's vector, which has to outlive the table's
  // use.
  template <class C>
  C* Load(const rbin::RbinWriter& writer, std::vector<uint8_t>& image) {
    image = writer.Build(false);
    auto* table = new C();
    store.Add(0, uint64_t(C::kTableId), table);
    if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
    return table;
  }
};

MapBenchWorld& World() {
  static MapBenchWorld world;
  return world;
}

void BM_MapIniLoadBaseline(benchmark::State& state) {
  // Builds the world before the loop, so that the first iteration does not pay for it.
  World();
  for (auto _ : state) {
    for (int32_t m = 0; m < kBenchMaps; ++m) {
      GeIniDocument document;
      benchmark::DoNotOptimize(LoadMapImageIni(SceneOf(m), document));
    }
  }
}

void BM_AuxMapConfigBuildIndex(benchmark::State& state) {
  AxAuxMapConfigTable* aux = World().aux;
  SetDataStorage(&World().store);  // the picture index reads the map table through the store
  for (auto _ : state) benchmark::DoNotOptimize(aux->BuildIndex());
}

void BM_PathListTextsBaseline(benchmark::State& state) {
  const std::vector<std::string>& texts = World().placeTexts;
  std::vector<uint16_t> codes;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::string normal = text;
      NormaliseSearchText(normal);
      // One entry more than the text has bytes, so an empty text still gives the splitter a real
      // buffer. The vector is shared by all texts and soon stops reallocating.
      codes.resize(normal.size() + 1);
      benchmark::DoNotOptimize(SplitGbkCodes(normal.data(), normal.size(), codes.data()));
    }
  }
}

void BM_PathListBuildIndex(benchmark::State& state) {
  GePathListTable* places = World().places;
  for (auto _ : state) benchmark::DoNotOptimize(places->BuildIndex());
}

}  // namespace

BENCHMARK(BM_MapIniLoadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuxMapConfigBuildIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathListTextsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathListBuildIndex)->Unit(benchmark::kMillisecond);
