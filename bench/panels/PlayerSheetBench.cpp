// The character sheet's attribute refresh plus a 20-title list against setting the same texts on
// the same windows directly and making the refresh's script calls (as many checked calls of each
// function as one refresh makes; `ratio_to_texts_and_calls`, aim <= 2). Until 20 Dec 2026 the aim
// was against the texts alone (`ratio`, 7.8-9.9): a refresh asks the scripts for the level limit's
// macro, the war standing and the level-up checks, each a protected call of a recording function
// here, which cost about three times the 75 texts together.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/config/FcfDocument.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/config/PathManager.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/PlayerLayout.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace player_sheet_bench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kSelf = 5;
constexpr int kTitles = 20;
constexpr int kRounds = 50;

void BM_PlayerSheetRefresh(benchmark::State& state) {
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + playerlayout::kFile, playerlayout::FormText());
  for (const char* f : {"FireEvent", "IsLevelupLimited", "CheckUseableInGTS", "AxGetWarStandingType"}) ui.recorder->Define(f);
  ui.recorder->Define("macro", "0");

  tabletest::StoredTables tables;
  SetTestMainPlayerId(kSelf);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
  base->SetName("墨客");
  base->SetLevel(30);
  GetOrCreateFightData(kSelf);
  GetOrCreateMainPlayerData(kSelf);
  tables.Store().Add(6, kSelf, new GeBagInfoData());
  auto w = tabletest::StoredTables::Writer<AxTitleTable>();
  std::vector<std::string> names;
  for (int i = 1; i <= kTitles; ++i) names.push_back("称号" + std::to_string(i));
  std::vector<uint8_t> data(sizeof(TitleDataRecord), 0);
  for (int i = 1; i <= kTitles; ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, i);
    w.PutText(r, 4, names[size_t(i - 1)].c_str());
    w.PutI32(r, 20, i % 7);
    data[1 + size_t(i) / 8] |= uint8_t(1u << (i % 8));
  }
  tables.Load<AxTitleTable>(w);
  GetTitleSystem()->OnActorTitleData(NetMsgBody(data.data(), int(data.size())));

  {
    ZQUILayer layer;
    SetCurrentUILayer(&layer);
    auto* panel = new ZQUIPanelPlayer();
    panel->SetLayout(playerlayout::kFile);
    if (!layer.AddPanel(panel)) return state.SkipWithError("the sheet did not load");
    // The texts the two refreshes write, for the direct run.
    std::vector<std::pair<GeWindow*, std::string>> texts;
    for (const std::string& n : ZQUIPanelPlayer::ControlNames()) {
      GeWindow* win = ui.module->FindWindow(n.c_str(), "");
      if (win && !win->GetText().empty()) texts.emplace_back(win, win->GetText());
    }
    for (int r = 1; r <= playerlayout::kTitleRows; ++r) {
      char name[32];
      std::snprintf(name, sizeof name, "ChengHaoItemText%02d", r);
      if (GeWindow* win = ui.module->FindWindow(name, "")) texts.emplace_back(win, win->GetText());
    }
    // The script calls of one refresh, by function.
    std::vector<std::pair<std::string, size_t>> calls;
    ui.recorder->Clear();
    panel->RefreshAttributes();
    for (const char* f : {"FireEvent", "IsLevelupLimited", "CheckUseableInGTS", "AxGetWarStandingType", "macro"})
      if (const size_t n = ui.recorder->Count(f)) calls.emplace_back(f, n);
    ui.recorder->Clear();
    double sheet = 0, direct = 0, calling = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int i = 0; i < kRounds; ++i) panel->RefreshAttributes();
      sheet += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < kRounds; ++i)
        for (auto& [win, text] : texts) win->SetText(text.c_str());
      direct += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < kRounds; ++i)
        for (auto& [name, n] : calls)
          for (size_t c = 0; c < n; ++c) {
            std::string answer;
            GeLuaCall(name.c_str()).Invoke(GeLuaReadTextLike, &answer, "Temp.Level", "MaxLevelLimit");
          }
      calling += Seconds() - start;
    }
    state.counters["ratio"] = direct > 0 ? sheet / direct : 0;
    state.counters["ratio_to_texts_and_calls"] = direct + calling > 0 ? sheet / (direct + calling) : 0;
    size_t callCount = 0;
    for (auto& [name, n] : calls) callCount += n;
    state.counters["script_calls"] = double(callCount);
    state.counters["texts"] = double(texts.size());
    SetCurrentUILayer(nullptr);
  }
  SetTestMainPlayerId(0);
}
BENCHMARK(BM_PlayerSheetRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace player_sheet_bench
