// Loading a 10 MB table from a file and from a buffer, against reading the same bytes from the
// same file (x_read: into a reused buffer; x_read_fresh: into fresh pages, as a file load must);
// refusing a crafted 1 MB table, against reading its bytes; the registry loading every game table
// of the generated benchmark set (plain and scrambled), against reading the same files; game
// texts found by key among 10,000, against a plain scan of the same keys; the goods join of
// 30,000 goods and the buff table of 5,000 buffs per kind, against loading their files as plain
// tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <time.h>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"
#include "tools/rbin/RbinWriter.h"
#include "tools/rbin/SampleTables.h"

namespace {

// 40 bytes: id, name, eight numbers, description.
struct tagbench_row {
  int32_t id;
  GeRbinText name;
  int32_t values[6];
  float rate;
  GeRbinText desc;
  using Fields = GeRbinFields<&tagbench_row::id, &tagbench_row::name, &tagbench_row::values, &tagbench_row::rate,
                              &tagbench_row::desc>;
};
using BenchTable = GeDataTable<tagbench_row, 1>;

constexpr size_t kTargetBytes = 10u << 20;

// The folder mounted as the working directory; tables lie in its "bench" folder.
// Removed when the program ends.
struct BenchFolder {
  std::string path;
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

const std::string& Root() {
  static BenchFolder folder;
  static const std::string root = [] {
    std::string base = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zq_tables_bench_XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) std::abort();
    const std::string dir = made;
    folder.path = dir;
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
    FcfDocument folders;
    const std::string text = "Table = Bench\\\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel,
                                        std::make_unique<GeFileSourceDirectory>(dir + "/"));
    std::filesystem::create_directories(dir + "/bench");
    platform::test::SetMessageBoxEcho(false);
    return dir;
  }();
  return root;
}

std::string DiskPath(const std::string& name) { return Root() + "/bench/" + name; }

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(DiskPath(name).c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

const std::vector<uint8_t>& TableImage(bool scrambled) {
  static std::vector<uint8_t> images[2];
  std::vector<uint8_t>& image = images[scrambled];
  if (!image.empty()) return image;
  rbin::RbinWriter w(40);
  size_t bytes = 0;
  for (int32_t i = 0; bytes < kTargetBytes; ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, i);
    const std::string name = "物品" + std::to_string(i);
    w.PutText(r, 4, name);
    for (uint32_t k = 0; k < 6; ++k) w.PutI32(r, 8 + 4 * k, i * int32_t(k));
    w.PutF32(r, 32, 0.5f);
    w.PutText(r, 36, (i % 7) ? "描述文字" : "");
    bytes += 40 + name.size() + 1;
  }
  image = w.Build(scrambled);
  return image;
}

// A 1 MB table of 4-byte records whose header lists 65536 text fields.
const std::vector<uint8_t>& CraftedImage() {
  static std::vector<uint8_t> image;
  if (!image.empty()) return image;
  image.assign(1u << 20, 0);
  rbin::StoreU32(&image[0], rbin::kFormatPlain);
  const uint32_t fields = 65536;
  rbin::StoreU32(&image[36], uint32_t((image.size() - 48 - 4 * fields) / 4));
  rbin::StoreU32(&image[40], 4);
  rbin::StoreU32(&image[44], fields);
  return image;
}

std::string TableFile(bool scrambled) {
  const std::string name = scrambled ? "table_scr.rbin" : "table.rbin";
  static bool written[2];
  if (!written[scrambled]) {
    WriteFile(name, TableImage(scrambled));
    written[scrambled] = true;
  }
  return name;
}

double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Reads the whole file at once: the baseline. Into a reused buffer (memory already touched) or
// into fresh pages, as a load from a file gets (its blocks last until the process ends).
size_t ReadWhole(const std::string& path, std::vector<char>& buf) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  buf.resize(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const size_t got = std::fread(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  return got;
}

size_t ReadWholeFresh(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  const size_t size = size_t(std::ftell(f));
  std::fseek(f, 0, SEEK_SET);
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) std::abort();
  const size_t got = std::fread(p, 1, size, f);
  std::fclose(f);
  benchmark::DoNotOptimize(p);
  ::munmap(p, size);
  return got;
}

struct Baseline {
  double warm;   // seconds to read into a reused buffer
  double fresh;  // seconds to read into fresh pages
};

Baseline BaselineSeconds(const std::string& path) {
  std::vector<char> buf;
  ReadWhole(path, buf);  // warm the page cache and the buffer
  const int runs = 5;
  double start = Seconds();
  for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(ReadWhole(path, buf));
  Baseline b;
  b.warm = (Seconds() - start) / runs;
  start = Seconds();
  for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(ReadWholeFresh(path));
  b.fresh = (Seconds() - start) / runs;
  return b;
}

void Report(benchmark::State& state, double spent, const Baseline& baseline, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["x_read"] = spent / double(state.iterations()) / baseline.warm;
  state.counters["x_read_fresh"] = spent / double(state.iterations()) / baseline.fresh;
}

// Loads from the file system; `table` false reads with the reader alone.
void RunFileLoad(benchmark::State& state, bool scrambled, bool table) {
  const std::string name = TableFile(scrambled);
  const Baseline baseline = BaselineSeconds(DiskPath(name));
  const std::string gamePath = "Bench\\" + name;
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    if (table) {
      BenchTable t;
      if (!t.Load(name.c_str())) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(t.GetRecords());
    } else {
      void* records = nullptr;
      uint32_t bytes = 0;
      int32_t size = 0;
      if (!GeDataReader::Instance().ReadFile(&records, &bytes, &size, gamePath.c_str()))
        state.SkipWithError("read failed");
      benchmark::DoNotOptimize(records);
    }
    spent += Seconds() - start;
  }
  Report(state, spent, baseline, TableImage(scrambled).size());
}

// Loads a fresh copy of the image each time (the read changes it in place); the copy is not timed.
void RunBufferLoad(benchmark::State& state, bool scrambled) {
  const std::string name = TableFile(scrambled);
  const Baseline baseline = BaselineSeconds(DiskPath(name));
  const std::vector<uint8_t>& master = TableImage(scrambled);
  std::vector<uint8_t> image(master.size());
  double spent = 0;
  for (auto _ : state) {
    std::memcpy(image.data(), master.data(), master.size());
    const double start = Seconds();
    BenchTable t;
    if (!t.LoadFromBuffer(image.data(), int32_t(image.size()))) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(t.GetRecords());
    spent += Seconds() - start;
  }
  Report(state, spent, baseline, master.size());
}

void BM_ReadFilePlain(benchmark::State& s) { RunFileLoad(s, false, false); }
void BM_ReadFileScrambled(benchmark::State& s) { RunFileLoad(s, true, false); }
void BM_TableLoadPlain(benchmark::State& s) { RunFileLoad(s, false, true); }
void BM_TableLoadScrambled(benchmark::State& s) { RunFileLoad(s, true, true); }
void BM_TableLoadFromBufferPlain(benchmark::State& s) { RunBufferLoad(s, false); }
void BM_TableLoadFromBufferScrambled(benchmark::State& s) { RunBufferLoad(s, true); }

// The crafted table is refused from its header.
void BM_RefuseCraftedTable(benchmark::State& state) {
  static bool written = false;
  if (!written) {
    WriteFile("crafted.rbin", CraftedImage());
    written = true;
  }
  const Baseline baseline = BaselineSeconds(DiskPath("crafted.rbin"));
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    BenchTable t;
    if (t.Load("crafted.rbin")) state.SkipWithError("crafted table accepted");
    spent += Seconds() - start;
  }
  Report(state, spent, baseline, CraftedImage().size());
}

void BM_ReadBytesBaseline(benchmark::State& state) {
  const std::string path = DiskPath(TableFile(false));
  size_t bytes = 0;
  std::vector<char> buf;
  for (auto _ : state) {
    bytes = ReadWhole(path, buf);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ReadBytesFreshBaseline(benchmark::State& state) {
  const std::string path = DiskPath(TableFile(false));
  size_t bytes = 0;
  for (auto _ : state) bytes = ReadWholeFresh(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// ---- the table registry over the generated benchmark set (every table at a realistic count)

// Writes the set into the "Table" folder, plain or scrambled, unless it is there already.
// Which set the folder holds (-1: none, or another bench overwrote some of its files).
int g_generatedSet = -1;

// The "Config" folder under the root, where the path list's pinyin companion is looked for. The
// folder table keeps the first value of a key for the whole program: another benchmark may have
// named the folder first, so the set follows whatever it names.
std::string ConfigFolder() {
  static const char kConfig[] = "Config = Config\\\n";
  FcfDocument folders;
  folders.ParseText(kConfig, sizeof kConfig - 1);
  PathManager::Instance()->AddFolders(folders);
  std::string folder = PathManager::Instance()->GetFolder("Config");
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return Root() + "/" + folder;
}

const rbin::SampleTableReport& GeneratedSet(bool scrambled) {
  int& written = g_generatedSet;
  static rbin::SampleTableReport report;
  if (written != int(scrambled)) {
    const std::string config = ConfigFolder();
    std::filesystem::create_directories(config);
    const rbin::SampleTableOptions options{true, scrambled ? rbin::SampleScramble::Scrambled : rbin::SampleScramble::Plain};
    if (!rbin::WriteSampleTables(Root() + "/bench/", config, options, &report)) std::abort();
    written = int(scrambled);
  }
  return report;
}

// Seconds to read every registered table's file whole, the same files LoadAllTables reads.
double ReadSetSeconds() {
  std::vector<char> buf;
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double start = Seconds();
    for (const GeTableRow* row : GeTableRegistrations())
      if (row->readsFile) benchmark::DoNotOptimize(ReadWhole(DiskPath(row->file), buf));
    best = std::min(best, Seconds() - start);
  }
  return best;
}

void RunLoadAllTables(benchmark::State& state, bool scrambled) {
  const rbin::SampleTableReport& set = GeneratedSet(scrambled);
  const double read = ReadSetSeconds();
  // The map benchmarks' memory source serves a path list companion of their own under the same
  // name, ahead of the folder: it gives way while the set loads.
  std::string companion = std::string(PathManager::Instance()->GetFolder("Config")) + pathlist_pinyin::kFileName;
  NormalizeFileName(companion);
  std::map<std::string, std::vector<uint8_t>>& memory = tabletest::MemFiles();
  std::vector<uint8_t> held;
  const bool shadowed = memory.count(companion) != 0;
  if (shadowed) {
    held = std::move(memory[companion]);
    memory.erase(companion);
  }
  platform::test::ClearMessageBoxes();
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    {
      GeDataStorage store;
      store.LoadAllTables();
      benchmark::DoNotOptimize(store.Get(0, 1));
    }
    spent += Seconds() - start;
  }
  if (shadowed) memory[companion] = std::move(held);
  const std::vector<platform::test::MessageBoxRecord> boxes = platform::test::MessageBoxes();
  if (!boxes.empty()) {
    static std::string error;  // the first box names the table
    error = "a table failed to load: " + boxes[0].caption + ": " + boxes[0].text;
    state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
  state.counters["MB"] = double(set.bytes) / 1e6;
  state.counters["x_read"] = spent / double(state.iterations()) / read;
}
void BM_LoadAllTablesPlain(benchmark::State& s) { RunLoadAllTables(s, false); }
void BM_LoadAllTablesScrambled(benchmark::State& s) { RunLoadAllTables(s, true); }

// FindByKey over 10,000 game texts, against a scan of the same key texts in an array.
constexpr int kGameTexts = 10000;

struct GameTextSet {
  AxGameErrorTable table;
  std::vector<std::string> keys;
  std::vector<uint8_t> image;
};

GameTextSet& GameTexts() {
  static GameTextSet* set = [] {
    Root();
    auto* s = new GameTextSet();
    rbin::RbinTableWriter w(*FindTableRowById(114));
    for (int i = 0; i < kGameTexts; ++i) {
      const size_t rec = w.AddRecord();
      s->keys.push_back("ZQWARN_TEXT_" + std::to_string(i));
      w.PutI32(rec, 0, i);
      w.PutI32(rec, 4, i % 13);
      w.PutText(rec, 8, s->keys.back());
      w.PutText(rec, 20, "文本[var1]");
    }
    s->image = w.Build(false);
    if (!s->table.LoadFromBuffer(s->image.data(), int32_t(s->image.size()))) std::abort();
    return s;
  }();
  return *set;
}

// Keys spread over the table, so a look-up walks half of it on average.
const char* GameTextKey(size_t i) { return GameTexts().keys[(i * 7919) % kGameTexts].c_str(); }

void BM_GameTextFindByKey(benchmark::State& state) {
  const AxGameErrorTable& table = GameTexts().table;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(table.FindByKey(-1, GameTextKey(i++)));
}

void BM_GameTextPlainScan(benchmark::State& state) {
  std::vector<const char*> keys;
  for (const std::string& k : GameTexts().keys) keys.push_back(k.c_str());
  size_t i = 0;
  for (auto _ : state) {
    const char* key = GameTextKey(i++);
    const char* const* found = nullptr;
    for (const char* const& k : keys)
      if (std::strcmp(k, key) == 0) {
        found = &k;
        break;
      }
    benchmark::DoNotOptimize(found);
  }
}


// ---- the goods join and the buff table, against loading the same files as plain tables

template <uint32_t N>
struct tagbench_plain {
  int32_t key;
  GeRbinSkip<N - 4> rest;
  using Fields = GeRbinFields<&tagbench_plain::key, &tagbench_plain::rest>;
};
template <uint32_t N>
using PlainTable = GeDataTable<tagbench_plain<N>, -1>;

constexpr int32_t kBenchGoods = 30000;
constexpr char kBenchGoodsName[] = "bench_goods_";

// 30,000 basic records, each linked to its own record in every side file.
void WriteBenchGoods() {
  static bool written = false;
  if (written) return;
  Root();
  for (const GeGoodsFile& file : kGoodsFiles) {
    rbin::RbinWriter w(file.recordSize);
    if (file.linkAt == 0) w.DeclareTextField(kGoodsNameAt);
    for (int32_t r = 0; r < kBenchGoods; ++r) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r + 1);
      if (file.linkAt != 0) continue;
      w.PutText(rec, kGoodsNameAt, "物品" + std::to_string(r + 1));
      for (const GeGoodsFile& side : kGoodsFiles)
        if (side.linkAt) w.PutI32(rec, side.linkAt, kBenchGoods - r);
    }
    WriteFile(std::string(kBenchGoodsName) + file.suffix, w.Build(false));
  }
  written = true;
}

template <uint32_t N>
bool LoadPlain(const std::string& name) {
  PlainTable<N> table;
  return table.Load(name.c_str());
}

bool LoadGoodsPlain() {
  const std::string n = kBenchGoodsName;
  return LoadPlain<256>(n + "basic.rbin") && LoadPlain<64>(n + "condition.rbin") && LoadPlain<8>(n + "quest.rbin") &&
         LoadPlain<16>(n + "transfer.rbin") && LoadPlain<16>(n + "special.rbin") && LoadPlain<36>(n + "ui.rbin");
}

// Seconds of the best of three runs of fn.
template <class Fn>
double BestSeconds(Fn fn) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double start = Seconds();
    if (!fn()) std::abort();
    best = std::min(best, Seconds() - start);
  }
  return best;
}

// Times load() per iteration, reported as a ratio to one plain load of the same files.
template <class Plain, class Load>
void RunAgainstPlain(benchmark::State& state, Plain plainLoad, Load load) {
  const double plain = BestSeconds(plainLoad);
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    if (!load()) state.SkipWithError("load failed");
    spent += Seconds() - start;
  }
  state.counters["x_plain"] = spent / double(state.iterations()) / plain;
}

void BM_GoodsJoinLoad(benchmark::State& state) {
  WriteBenchGoods();
  RunAgainstPlain(state, LoadGoodsPlain, [] {
    GeGoodsBasicTable table;
    return table.Load(kBenchGoodsName) && table.GetCount() == kBenchGoods && table.FindRow(kBenchGoods);
  });
}

constexpr uint32_t kBenchBuffsPerKind = 5000;
const char* const kBenchBuffKinds[] = {"AxDataBuffTable",         "RES_DECORATE_TABLE",    "RES_EOT_TABLE",
                                       "RES_TRIGGER_TABLE",       "RES_BUFF_RELATION_TABLE", "RES_STATUS_BUFF_TABLE",
                                       "AxPotionBuffTable",       "RES_BUFF_MISC_TABLE"};

// 5,000 records per kind, ids unique over the eight files, second keys where the kind has them.
void WriteBenchBuffs() {
  Root();
  for (size_t k = 0; k < std::size(kBenchBuffKinds); ++k) {
    const GeTableRow& row = *FindTableRow(kBenchBuffKinds[k]);
    rbin::RbinTableWriter w(row);
    for (uint32_t r = 0; r < kBenchBuffsPerKind; ++r) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, int32_t(k * kBenchBuffsPerKind + r + 1));
      for (uint32_t pos = 4; pos + 4 <= row.recordSize; pos += 4)
        if (w.IsTextField(pos))
          w.PutText(rec, pos, "状态" + std::to_string(r % 97));
        else
          w.PutI32(rec, pos, int32_t(pos + r % 50));
    }
    WriteFile(row.file, w.Build(false));
  }
  g_generatedSet = -1;  // the generated set's buff files are overwritten
}

bool LoadBuffsPlain() {
  return GeDataTable<tagres_buff, -1>().Load("res_buff.rbin") &&
         GeDataTable<tagres_decorate, -1>().Load("res_decorate.rbin") &&
         GeDataTable<tagres_eot, -1>().Load("res_eot.rbin") && GeDataTable<tagres_trigger, -1>().Load("res_trigger.rbin") &&
         GeDataTable<tagres_buff_relation, -1>().Load("res_buff_relation.rbin") &&
         GeDataTable<tagres_status_buff, -1>().Load("res_status_buff.rbin") &&
         GeDataTable<tagres_hlp_buff, -1>().Load("res_hlp_buff.rbin") &&
         GeDataTable<tagres_buff_misc, -1>().Load("res_buff_misc.rbin");
}

void BM_BuffTableLoad(benchmark::State& state) {
  WriteBenchBuffs();
  RunAgainstPlain(state, LoadBuffsPlain, [] {
    AxDataBuffTable table;
    return table.Load("res_buff.rbin") && table.FindRow(int32_t(8 * kBenchBuffsPerKind)) != nullptr;
  });
}
}  // namespace

// Blocks loaded from files live until the process ends, as in the client: a fixed number of
// loads keeps the memory of the run bounded.
constexpr int kLoads = 8;
BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesFreshBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFilePlain)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_ReadFileScrambled)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_TableLoadPlain)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_TableLoadScrambled)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_TableLoadFromBufferPlain)->Unit(benchmark::kMillisecond)->Iterations(4 * kLoads);
BENCHMARK(BM_TableLoadFromBufferScrambled)->Unit(benchmark::kMillisecond)->Iterations(4 * kLoads);
BENCHMARK(BM_RefuseCraftedTable)->Unit(benchmark::kMicrosecond)->Iterations(4 * kLoads);
// Every LoadAllTables keeps its 40 MB of blocks until the process ends: three loads each.
BENCHMARK(BM_LoadAllTablesPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAllTablesScrambled)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameTextFindByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTextPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodsJoinLoad)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_BuffTableLoad)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
