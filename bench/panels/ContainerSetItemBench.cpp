// An equipment shown in an item slot by the scripts (goods, tooltip of 25 script-made parts, flags
// and overlays) against building its tooltip alone (aim: at most 1.2 times the tooltip).
#include <benchmark/benchmark.h>

#include "GameSource/AxGameScript/export/AxContainerFunctions.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"

namespace {

// Both benchmarks build the same fixture: a started memory manager, a widget world, one bound
// equipment item and one container slot. This script gives the fixture's Lua state the globals the
// tooltip code asks for, including the component list, which is served by a zero-based index (0
// returns SlotLayout[1], 24 returns the last of 25). One benchmark then puts the item in the slot
// through the script export, the other builds only its tooltip text, both with the same last
// argument, 1.
const char* const kSlotTipsScript = R"(
local function text(k, h, c) return "<style|value=Tip>" .. k .. " " .. h .. " " .. c end
GetEquipTipString = text
function GetTipsLayout(k) if k == "GemIconSize" then return 16 end return "Style_" .. k end
function GetEquipBaseAttrRatio(i) return 1.25 end
SlotLayout = {"AxTipsEquipPreInfo", "AxTipsItemBackImage", "AxTipsIcon", "AxTipsEquipName", "AxTipsBind",
              "AxTipsCareerAndDressPart", "AxTipsUseLevel", "AxTipsQulityLevel", "AxTipsEndure",
              "AxTipsEquipEnhanceLevel", "AxTipsEquipGS", "AxTipsGodAttr", "AxTipsEquipBaseAttr", "AxTipsAppendAttr",
              "AxTipsGemEnchaseAttr", "AxTipsSuitAttr", "AxTipsLine", "AxTipsEquipNormalDesc",
              "AxTipsEquipRepairPrice", "AxTipsItemExpireTime", "AxTipsShopItemExtraInfo", "AxTipsGoodsDescPos",
              "AxTipsNormalGoodsExtraInfo", "AxTipsRightFunc", "AxTipsPriceDesc"}
function AxGetTipsComponentConfigNum(name) if name == "AxNormalEquipTips" then return #SlotLayout end return 0 end
function AxGetTipsComponentConfigName(name, i) return SlotLayout[i + 1] end
function GetGoodsDynamicIcon(h) return "sword" end
)";

// Kept as a separate base so that its constructor can run before the widget fixture's.
struct SlotEngineMemory {
  SlotEngineMemory() {
    // Both statics live for the whole process: the manager is started once however many fixtures
    // are built, and its allocator outlives each of them.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

// Bases are constructed in the order listed, so memory is started before the widget fixture is
// built. Swapping the two would build the widgets first.
struct SlotTipsBench : SlotEngineMemory, uitest::WidgetFixture {
  SlotTipsBench() {
    GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, "");
    // Has to run before a tooltip is built, since the layout and the texts come from these
    // globals.
    luaL_dostring(GeScriptModuleLuaImpl::Peek()->GetLuaState(), kSlotTipsScript);
    // Drops any tips registry left by an earlier fixture, so that this one does not start with
    // tips made under another Lua state.
    AxItemTipsRegistry::Destroy();
    AxTipsComponentRegistry::Instance().RegisterFactories();
    itemtest::ItemParams p;
    p.id = 7001;
    p.goodsId = 40;
    p.kind = ZQItem::kEquip;
    p.flags = ZQItem::kFlagBound;
    item = world.Add(p);
    GeForm* form = s->AddForm("Bag", GeRect{0, 0, 200, 100});
    // The slot is made through the generic factory by class name, so the cast holds only as long
    // as "GeContainer" names that class.
    slot = static_cast<GeContainer*>(s->Add("Slot", form, GeRect{10, 10, 40, 40}, "GeContainer"));
  }
  // The destructor body runs before members and bases are destroyed, so the registry goes while
  // the item world and the widgets still exist.
  ~SlotTipsBench() { AxItemTipsRegistry::Destroy(); }

  itemtest::ItemWorld world;
  ZQItem* item = nullptr;
  GeContainer* slot = nullptr;
};

void BM_ContainerSetItemExEquipment(benchmark::State& state) {
  SlotTipsBench b;
  const uint32_t window = b.slot->GetHandle(), handle = b.item->GetHandle();
  // One untimed call puts the item in the slot, which lets the check below prove that the export
  // works and keeps first-use costs out of the loop.
  AxContainerSetItemEx(window, handle, 1);
  // The slot reports the item's handle as its goods id, so a different value means the call had no
  // effect; the loop is then skipped.
  if (b.slot->GetGoodsId() != handle) state.SkipWithError("the slot shows nothing");
  for (auto _ : state) {
    AxContainerSetItemEx(window, handle, 1);
    benchmark::DoNotOptimize(b.slot->GetGoodsId());
  }
}
BENCHMARK(BM_ContainerSetItemExEquipment);

void BM_EquipmentTooltipAlone(benchmark::State& state) {
  SlotTipsBench b;
  // Builds the text anew in each pass and uses its size, which keeps the call from being optimised
  // away.
  for (auto _ : state) benchmark::DoNotOptimize(AxBuildItemTipText(b.item, 1).size());
}
BENCHMARK(BM_EquipmentTooltipAlone);

}  // namespace
