// Laying out the world captions of 1,000 objects over a 1024 x 768 screen against measuring
// their names' widths alone (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

namespace {

// Times SetItems on a caption window against summing the text widths of the same names.
// CaptionItems gives both benchmarks identical input. CaptionScene prepares what the window draws
// on: memory manager, screen module, image set, interface module, resource names and font, in that
// order. The width benchmark needs a font but no scene.
constexpr int kObjects = 1000;

// Names of two to eight GBK characters and a number, spread over the screen.
std::vector<GeGoodsCaptionItem> CaptionItems() {
  std::vector<GeGoodsCaptionItem> items;
  // A fixed seed makes every call return the same items. The unsigned arithmetic wraps by design,
  // and the shift drops the low bits, which repeat quickly in such a generator. One more draw
  // inside the loop would change all the values after it.
  uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < kObjects; ++i) {
    GeGoodsCaptionItem item;
    item.id = uint64_t(i + 1);
    // The remainder is 0 to 6, so the pair is added 2 to 8 times: 4 to 16 bytes before the number.
    for (uint32_t n = 2 + next() % 7; n > 0; --n) item.name += "\xCE\xEF";
    item.name += std::to_string(i);
    item.x = float(next() % 1024);
    item.y = float(next() % 768);
    item.colour = GeColor{1.0f, 1.0f, 1.0f, 1.0f};
    item.kind = int32_t(next() % 3);
    item.visible = 1;
    items.push_back(std::move(item));
  }
  return items;
}

// The interface module, a screen of 1024 x 768 and the five background images.
struct CaptionScene {
  CaptionScene() {
    // Both statics last for the whole program: Startup runs once however many scenes are built,
    // and the allocator it was given outlives each of them.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
    auto* set = new GeImagesetImpl(screen, "CaptionBench", "ui\\caption.tga", 64, 64);
    set->Setup();
    for (int i = 16; i <= 20; ++i) {
      const std::string name = "i" + std::to_string(i);
      set->AddImage(new GeStaticImageImpl(set, name.c_str(), GeRect{0, 0, 16, 16}, 0, 0, 0, 0));
    }
    screen->RegisterImageset(set);
    module = GeUIModuleImpl::Instance();
    module->Init();  // reads the resource names: they are given afterwards
    // The name joins set and image: 16 gives "CaptionBench.i16", the image i16 added to the set
    // above.
    for (int i = 16; i <= 20; ++i) SetUIGlobeResName(i, ("CaptionBench.i" + std::to_string(i)).c_str());
    caption = static_cast<GeGoodsCaption*>(module->CreateAndRegisterWindow("GeGoodsCaption", "__caption__", ""));
    if (caption) caption->SetFont(&font);
  }
  ~CaptionScene() {
    // The interface module goes first, while the font, a member of this scene, still exists;
    // members are destroyed after this body.
    GeUIModuleImpl::DestroyInstance();
    for (int i = 16; i <= 20; ++i) SetUIGlobeResName(i, "");
    GeScreenModuleImpl::DestroyInstance();
  }
  uitest::RecordingFont font;
  GeUIModuleImpl* module = nullptr;
  GeGoodsCaption* caption = nullptr;
};

void BM_CaptionSetItems(benchmark::State& state) {
  CaptionScene scene;
  const std::vector<GeGoodsCaptionItem> items = CaptionItems();
  // This first call is untimed: it checks that the caption works, and the loop then measures
  // repeated layouts of the same items.
  if (!scene.caption || !scene.caption->SetItems(items)) {
    state.SkipWithError("the caption does not initialise");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.caption->SetItems(items));
    benchmark::ClobberMemory();
  }
  state.counters["labels"] = scene.caption->GetLabelCount();
}
BENCHMARK(BM_CaptionSetItems);

void BM_CaptionNameWidths(benchmark::State& state) {
  uitest::RecordingFont font;
  const std::vector<GeGoodsCaptionItem> items = CaptionItems();
  for (auto _ : state) {
    float total = 0.0f;
    for (const GeGoodsCaptionItem& item : items) total += font.GetTextWidth(item.name.c_str(), -100);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CaptionNameWidths);

}  // namespace
