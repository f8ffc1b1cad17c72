// A mana notice over a bar of 30 learned spells (each slot asks "CanUseSpell" and redraws its
// overlays), against 30 plain calls of "CanUseSpell" (aim: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// The recorded game with its 30 spells in an array, and "CanUseSpell" run in the script state.
struct ScriptedServices : FakeServices {
  bool FindSpell(int32_t id, ShortcutSpellRow& row) const override {
    if (id < 1000 || id >= 1030) return false;
    row.group = 100 + (id - 1000);
    row.careerCode = 5;
    row.icon = "s";
    return true;
  }
  bool HasLearned(int32_t id) const override { return id >= 1000 && id < 1030; }
  bool CallCanUseSpell() override {
    bool result = false;
    GeLuaCall("CanUseSpell").Invoke(GeLuaReadBool, &result);
    return result;
  }
};

struct BarFixture {
  BarFixture() {
    luaL_dostring(GeScriptModuleLuaImpl::Instance()->GetLuaState(), "function CanUseSpell() return true end");
    bar.BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
      return &static_cast<BarFixture*>(c)->views[std::atoi(name + 5)];
    }, this);
    for (int32_t i = 0; i < 30; ++i) bar.DragNewSpell(1000 + i, i);
  }
  RecordingScriptModule scripts;
  ScriptedServices services;
  std::vector<FakeSlotView> views = std::vector<FakeSlotView>(30);
  ZQSkillPanelShortcut bar{services};
};

void BM_ManaNoticeOver30SpellSlots(benchmark::State& state) {
  BarFixture f;
  for (auto _ : state) {
    for (IZQDataObserver* o : f.services.observers) o->OnDataChanged(1);
    benchmark::DoNotOptimize(f.views[29].state);
  }
}
BENCHMARK(BM_ManaNoticeOver30SpellSlots);

void BM_30CanUseSpellCalls(benchmark::State& state) {
  BarFixture f;
  for (auto _ : state) {
    bool all = true;
    for (int i = 0; i < 30; ++i) all = f.services.CallCanUseSpell() && all;
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_30CanUseSpellCalls);

}  // namespace
