// The scripts' game-text getter against the text service's own call: 5000 table-114 rows, each
// with three placeholders filled from three stored arguments, through LuaAxGetGameInfo(category,
// code, 3) (store read, static result) against FormatGameErrorTextTo with the same arguments
// (aim: ratio <= 1.3).
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace {

// Both benchmarks build the same table and fetch the same 5000 texts, adding up their lengths so
// that the work cannot be dropped. The script getter takes its three arguments from a shared store
// that the fixture fills beforehand, while the direct call is handed the array.
constexpr int32_t kRows = 5000;
constexpr int32_t kCategory = 13;
// Array order is placeholder order: the first entry belongs to [var1], the last to [var3].
const char* const kArgs[3] = {"\xC4\xAB\xBF\xCD", "ferry", "12"};

struct TextBench {
  TextBench() {
    auto errors = tabletest::StoredTables::Writer<AxGameErrorTable>();
    for (int32_t code = 1; code <= kRows; ++code) {
      // Fields are written by byte offset within the row, four bytes apart, text fields included.
      const size_t r = errors.AddRecord();
      errors.PutI32(r, 0, code);
      errors.PutI32(r, 4, kCategory);
      errors.PutText(r, 8, "BENCH_" + std::to_string(code));
      errors.PutI32(r, 12, 1);
      errors.PutI32(r, 16, 0);
      // The row number makes each text different. Row 7 ends in "takes the ferry at hour 12, row
      // 7" once filled.
      errors.PutText(r, 20, "[var1] takes the [var2] at hour [var3], row " + std::to_string(code));
    }
    tables.Load<AxGameErrorTable>(errors);
    // The store is emptied first so that it holds exactly the three arguments the getter is told
    // to use.
    LuaAxClearShowGameInfoVar();
    for (const char* a : kArgs) LuaAxAddShowGameInfoVar(a);
  }
  // The store is not part of this fixture and would otherwise keep the arguments after it.
  ~TextBench() { LuaAxClearShowGameInfoVar(); }
  tabletest::StoredTables tables;
};

void BM_ScriptGetGameInfo(benchmark::State& state) {
  TextBench b;
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t code = 1; code <= kRows; ++code) {
      const char* text = LuaAxGetGameInfo(kCategory, code, 3);
      // A null result adds nothing, so a missing row does not crash the loop.
      bytes += text ? std::char_traits<char>::length(text) : 0;
    }
  }
  // Zero means that not one lookup in the whole run gave any text.
  if (bytes == 0) state.SkipWithError("no text");
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ScriptGetGameInfo);

void BM_FormatGameErrorText(benchmark::State& state) {
  TextBench b;
  // Declared outside the loops, so its buffer can be reused from row to row.
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t code = 1; code <= kRows; ++code) {
      FormatGameErrorTextTo(out, kCategory, code, kArgs, 3);
      bytes += out.size();
    }
  }
  if (bytes == 0) state.SkipWithError("no text");
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormatGameErrorText);

}  // namespace
