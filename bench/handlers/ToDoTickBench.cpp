// The to-do list's per-frame clock over 150 items of 5 time windows each, against one calendar
// break-down of the server seconds (gmtime_r, what every tick does first). A tick within the same
// minute only breaks the time down; a tick of a new minute also chooses every item's window.
// Aims: BM_ToDoTick at most 2 × BM_ToDoCalendarBreakDown; BM_ToDoTickNewMinute at most 50 µs, that
// is at most one break-down per window (750 × BM_ToDoCalendarBreakDown). The first aim, 20 break-
// downs a tick, took a break-down for 2.5 µs; it takes about 60 ns here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <list>
#include <vector>

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/support/EngineMemory.h"
#include "tools/rbin/RbinTableWriter.h"

namespace todo_tick_bench {

constexpr int kItems = 150, kWindows = 5;
constexpr uint32_t kSaturdayNoon = 1772812800u + 12 * 3600;  // 2026-03-07 12:00 UTC+8

std::list<std::vector<uint8_t>>& Images() {
  static std::list<std::vector<uint8_t>> images;
  return images;
}

template <class C>
void Store(GeDataStorage& store, const rbin::RbinWriter& writer) {
  auto* table = new C();
  store.Add(0, uint64_t(C::kTableId), table);
  std::vector<uint8_t>& image = Images().emplace_back(writer.Build(false));
  if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
}

// 150 items, each with 5 of 750 windows at spread hours and weekdays.
AxToDoListMgr& List() {
  static NiPointer<AxToDoListMgr> list = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    auto* store = new GeDataStorage();
    SetDataStorage(store);
    AxObservableManager::Get().CreateObservables();
    rbin::RbinTableWriter items(*FindTableRowById(AxToDoDescTable::kTableId));
    rbin::RbinTableWriter windows(*FindTableRowById(AxToDoTimeTable::kTableId));
    for (int i = 0; i < kItems; ++i) {
      const size_t rec = items.AddRecord();
      items.PutI32(rec, 0, i + 1);
      for (int k = 0; k < kWindows; ++k) {
        const int id = i * kWindows + k + 1;
        items.PutI32(rec, uint32_t(20 + 4 * k), id);
        const size_t w = windows.AddRecord();
        const int32_t row[7] = {id, k % 3 == 0 ? 0 : 1 + id % 7, (id * 5) % 24, (id * 7) % 60,
                                k % 3 == 0 ? 0 : 1 + (id + 2) % 7, (id * 5 + 2) % 24, (id * 11) % 60};
        for (uint32_t f = 0; f < 7; ++f) windows.PutI32(w, 4 * f, row[f]);
      }
    }
    Store<AxToDoDescTable>(*store, items);
    Store<AxToDoTimeTable>(*store, windows);
    NiPointer<AxToDoListMgr> made(new AxToDoListMgr());
    made->Build();
    SetSecondsCounter(kSaturdayNoon);
    made->Tick();
    return made;
  }();
  return *list;
}

void BM_ToDoTick(benchmark::State& state) {
  AxToDoListMgr& list = List();
  SetSecondsCounter(kSaturdayNoon);
  list.Tick();
  for (auto _ : state) list.Tick();
  benchmark::DoNotOptimize(list.GetItems().size());
}
BENCHMARK(BM_ToDoTick);

void BM_ToDoTickNewMinute(benchmark::State& state) {
  AxToDoListMgr& list = List();
  uint32_t seconds = kSaturdayNoon;
  for (auto _ : state) {
    seconds += 60;
    SetSecondsCounter(seconds);
    list.Tick();
  }
  state.counters["items"] = double(list.GetItems().size());
  size_t windows = 0;
  for (const NiPointer<ToDoListItem>& item : list.GetItems()) windows += item->model.windows.size();
  state.counters["windows"] = double(windows);
}
BENCHMARK(BM_ToDoTickNewMinute);

void BM_ToDoCalendarBreakDown(benchmark::State& state) {
  uint32_t seconds = kSaturdayNoon;
  for (auto _ : state) {
    const time_t local = time_t(int64_t(seconds) + 28800);
    std::tm t{};
    gmtime_r(&local, &t);
    benchmark::DoNotOptimize(t);
    seconds += 60;
  }
}
BENCHMARK(BM_ToDoCalendarBreakDown);

}  // namespace todo_tick_bench
