// A full equipment tooltip (25 components over the tables and about 20 script calls) against the
// baseline of the same number of bare script calls (aim: at most 1.5 times the baseline).
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// The functions that answer texts, styles and ratios add one to Calls, while the two that describe
// the layout do not, so reading the component list stays out of the count. The kind
// AxNormalEquipTips has the 25 components and any other name gets 0. Component indices arrive
// counted from 0 and Lua tables start at 1, hence i + 1.
const char* const kScript = R"(
Calls = 0
local function text(k, h, c) Calls = Calls + 1 return "<style|value=Tip>" .. k .. " " .. h .. " " .. c end
GetEquipTipString = text
function GetTipsLayout(k) Calls = Calls + 1 if k == "GemIconSize" then return 16 end return "Style_" .. k end
function GetEquipBaseAttrRatio(i) Calls = Calls + 1 return 1.25 end
function AxEquipBaseAttrName(n) Calls = Calls + 1 return "基础" .. n end
function AxGetSecondLevelAddAttrAffixName(t) Calls = Calls + 1 return "附加" .. t .. "+" end
Layout = {"AxTipsEquipPreInfo", "AxTipsItemBackImage", "AxTipsIcon", "AxTipsEquipName", "AxTipsBind",
          "AxTipsCareerAndDressPart", "AxTipsUseLevel", "AxTipsQulityLevel", "AxTipsEndure",
          "AxTipsEquipEnhanceLevel", "AxTipsEquipGS", "AxTipsGodAttr", "AxTipsEquipBaseAttr", "AxTipsAppendAttr",
          "AxTipsGemEnchaseAttr", "AxTipsSuitAttr", "AxTipsLine", "AxTipsEquipNormalDesc", "AxTipsEquipRepairPrice",
          "AxTipsItemExpireTime", "AxTipsShopItemExtraInfo", "AxTipsGoodsDescPos", "AxTipsNormalGoodsExtraInfo",
          "AxTipsRightFunc", "AxTipsPriceDesc"}
function AxGetTipsComponentConfigNum(name) if name == "AxNormalEquipTips" then return #Layout end return 0 end
function AxGetTipsComponentConfigName(name, i) return Layout[i + 1] end
)";

// Sets up the script, the tables and one piece with three base rows and two appended attributes.
// Members are constructed before the constructor's body, so the tables and the script module exist
// when it runs.
struct TipsFixture {
  TipsFixture() {
    L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    luaL_dostring(L, kScript);
    t.LoadEquip({{40, "青锋剑", 0, 1, 1, 3}});
    t.LoadNumbered<AxDataEquipmentBaseAttr>(
        {{0, 1, 1, 100000, 10000}, {0, 1, 2, 200000, 10000}, {0, 1, 5, 50000, 10000}});
    t.LoadEquipParams({{2, 10000, 1, 10000}, {3, 20000, 2, 10000}});
    NORMAL_EQUIP_PRO e{};
    e.attribute_num = 2;
    e.attribute_ids[0] = 1;
    e.attribute_ids[1] = 2;
    equip = new GeEquipData(ItemProWriter().TypeId(40).Equip(e).Record());
    equip->SetHandle(9);
    // Has to come before the first tooltip is asked for, since the tooltip's components are made
    // through this registry.
    AxTipsComponentRegistry::Instance().RegisterFactories();
  }
  ~TipsFixture() {
    delete equip;
    // The tooltips go first and the component registry they were built from is cleared after them,
    // the reverse of the order in which they were set up.
    AxItemTipsRegistry::Destroy();
    AxTipsComponentRegistry::Instance().Clear();
  }
  // Reads the script's running total and pops the value again, so the Lua stack is left as it was.
  // Callers subtract two readings to get the calls of one step.
  int Calls() {
    lua_getglobal(L, "Calls");
    const int n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  }

  itemtest::ItemTables t;
  RecordingScriptModule scripts;
  lua_State* L = nullptr;
  GeEquipData* equip = nullptr;
};

void BM_FullEquipmentTooltip(benchmark::State& state) {
  TipsFixture f;
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  const int before = f.Calls();
  // One tooltip is made before the timed loop, so that the counter below shows the calls of a
  // single tooltip and the component count is read from a kind already in use.
  benchmark::DoNotOptimize(tips->GetTipsText(f.equip, 1));
  state.counters["script_calls"] = f.Calls() - before;
  state.counters["components"] = double(tips->FindKind(1)->GetComponentCount());
  for (auto _ : state) benchmark::DoNotOptimize(tips->GetTipsText(f.equip, 1).size());
}
BENCHMARK(BM_FullEquipmentTooltip);

// The same number of script calls, each answering a text.
void BM_BareScriptCalls(benchmark::State& state) {
  // A fixture of its own runs the script again, which sets Calls back to 0.
  TipsFixture f;
  const int before = f.Calls();
  AxItemTipsRegistry::Instance()->GetTipsText(f.equip, 1);
  // Measured from a real tooltip and not written as a constant, so the baseline follows any change
  // to the layout or the components.
  const int calls = f.Calls() - before;
  state.counters["script_calls"] = calls;
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(tips_script::GetEquipTipString("Name", 9, 1));
  }
}
BENCHMARK(BM_BareScriptCalls);

}  // namespace
