// A warm tree view rebuilt: Clear, 1,000 AddNode and Build (the node windows come back from the
// pools, are placed and filled) against 1,000 bare SetPosition calls on its node windows (aim:
// ratio <= 3).
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUITTreeView.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

// The fixture owns the tree, its templates and 1,000 node records in one flat vector; Rebuild
// passes the records' addresses to the tree. Both benchmarks start from a fixture that has already
// been built once, so the first making of node windows stays outside their loops. One then times
// whole rebuilds and the other only moves the resulting windows. No ratio is computed here: divide
// the two reported times, after checking that both "nodes" counters agree.
constexpr int kGroups = 10;
constexpr int kChildren = 99;

struct TreeBenchData final : ITVNode_Data {
  int32_t GetId() override { return id; }
  int32_t id = 0;
};

// Filling a node only counts, so the rebuild's time is the tree's own work and not that of a
// layouter.
struct TreeBenchLayouter final : ITVNode_Layerout {
  void LayoutNode(GeUITTreeViewNode*, ITVNode_Data*) override { ++fills; }
  int fills = 0;
};

// A loaded 200 x 300 tree with a 20-high group and a 15-high child template, built once.
struct TreeBenchFixture {
  TreeBenchFixture() {
    RegisterWidgetFactories(scope.module->GetFactoryRegistry());
    tree = static_cast<GeUITTreeView*>(scope.module->CreateAndRegisterWindow("GeUITTreeView", "Tree", ""));
    scope.module->CreateRootWindow()->AddChild(tree);
    tree->SetRect(GeRect{10, 10, 200, 300});
    // The templates are added before OnLoaded: id 0 is the 20-high one, id 1 the 15-high one.
    for (int id = 0; id < 2; ++id) {
      GeWindow* t = scope.module->CreateAndRegisterWindow("GeUITTreeViewNode", "Node", "");
      t->SetProperty("TemplateId", id ? "1" : "0");
      t->SetRect(GeRect{0, 0, 180, id ? 15.0f : 20.0f});
      tree->AddChild(t);
    }
    tree->OnLoaded();
    tree->SetLayouter(&layouter);
    // Sized once, before any address is taken: the children point to their group inside this
    // vector, and a later resize could leave those pointers dangling.
    data.resize(kGroups * (kChildren + 1));
    for (int g = 0; g < kGroups; ++g) {
      TreeBenchData& group = data[size_t(g * (kChildren + 1))];
      group.id = g;
      group.expanded = true;
      for (int c = 1; c <= kChildren; ++c) {
        TreeBenchData& child = data[size_t(g * (kChildren + 1) + c)];
        // Ids stay unique: groups have 0 to 9, children 1001 (g = 0, c = 1) to 1990 (g = 9, c =
        // 99).
        child.id = 1000 + g * kChildren + c;
        child.parent = &group;
      }
    }
    Rebuild();
  }
  void Rebuild() {
    // Clear goes first, since the same 1,000 records are added again on each pass.
    tree->Clear();
    for (TreeBenchData& d : data) tree->AddNode(&d);
    tree->Build(false);
  }
  uitest::UIModuleScope scope;
  GeUITTreeView* tree = nullptr;
  TreeBenchLayouter layouter;
  std::vector<TreeBenchData> data;
};

void BM_TreeViewRebuild1000(benchmark::State& state) {
  TreeBenchFixture f;
  for (auto _ : state) {
    f.Rebuild();
    benchmark::DoNotOptimize(f.tree->GetContentHeight());
  }
  state.counters["nodes"] = double(f.tree->GetInnerBox()->GetChildCount());
}
BENCHMARK(BM_TreeViewRebuild1000);

void BM_NodeSetPositions1000(benchmark::State& state) {
  TreeBenchFixture f;
  std::vector<GeWindow*> nodes = f.tree->GetInnerBox()->Children();
  float shift = 0.0f;
  for (auto _ : state) {
    // Every call moves its window.
    shift = shift == 0.0f ? 1.0f : 0.0f;
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->SetPosition(GePoint{shift, float(i) * 15.0f});
    benchmark::DoNotOptimize(nodes.data());
  }
  state.counters["nodes"] = double(nodes.size());
}
BENCHMARK(BM_NodeSetPositions1000);

}  // namespace
