// The tree view: templates picked at loading, nodes built from pooled copies and stacked from
// y 0.001, group presses that fold, child presses that select on release, 1001 with the node's
// id, selection by program with the view scrolled towards the middle, and rebuilds from the pool.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "ui/widgets/GeUITTreeView.h"

using namespace uitest;

namespace treeviewtest {
namespace {

using Strings = std::vector<std::string>;

struct Data final : ITVNode_Data {
  Data(int32_t id, ITVNode_Data* group) : id(id) { parent = group; }
  int32_t GetId() override { return id; }
  int32_t id;
};

// Records which data each fill showed, with the node's state.
struct Layouter final : ITVNode_Layerout {
  void LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) override {
    fills.push_back(std::to_string(data ? data->GetId() : -1) + (node->IsSelected() ? "s" : "") +
                    (node->IsPressed() ? "p" : "") + (node->IsHover() ? "h" : ""));
  }
  Strings fills;
};

class TreeViewTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
    tree = static_cast<GeUITTreeView*>(s->Add("Tree", nullptr, GeRect{10, 10, 200, 100}, "GeUITTreeView"));
    group = Template("Group", 0, 20);
    child = Template("Child", 1, 15);
    tree->OnLoaded();
    s->Take();
  }
  GeUITTreeViewNode* Template(const char* name, int id, float height) {
    auto* n = static_cast<GeUITTreeViewNode*>(s->module->CreateAndRegisterWindow("GeUITTreeViewNode", name, ""));
    n->SetProperty("TemplateId", std::to_string(id).c_str());
    n->SetRect(GeRect{0, 0, 180, height});
    tree->AddChild(n);
    return n;
  }
  // Groups 1 (expanded, children 11 and 12) and 2 (folded, child 77), or a long group 1.
  void Fill(int children1 = 2) {
    data.clear();
    data.reserve(64);
    data.emplace_back(1, nullptr);
    data[0].expanded = true;
    for (int i = 0; i < children1; ++i) data.emplace_back(11 + i, &data[0]);
    data.emplace_back(2, nullptr);
    ITVNode_Data* g2 = &data.back();
    data.emplace_back(77, g2);
    // Orphans are ignored: a child of a group never added.
    Data stray(99, nullptr);
    data.emplace_back(98, &stray);
    tree->Clear();
    tree->AddNode(nullptr);
    for (Data& d : data) tree->AddNode(&d);
    data.pop_back();
  }
  GeUITTreeViewNode* NodeOf(int32_t id) {
    for (const auto& g : tree->GetGroups()) {
      if (g.data && g.data->GetId() == id) return GeUITTreeView::NodeOf(g.window);
      for (const auto& c : g.children)
        if (c.data && c.data->GetId() == id) return GeUITTreeView::NodeOf(c.window);
    }
    return nullptr;
  }
  // "id@y" of the visible nodes, in the inner box's order.
  Strings Shown() {
    Strings out;
    for (GeWindow* w : tree->GetInnerBox()->Children()) {
      auto* n = dynamic_cast<GeUITTreeViewNode*>(w);
      if (!n || !n->IsVisible(false) || !n->GetData()) continue;
      char y[32];
      std::snprintf(y, sizeof y, "%.3f", n->GetPosition().y);
      out.push_back(std::to_string(n->GetData()->GetId()) + "@" + y);
    }
    return out;
  }
  void Press(int32_t id, bool release = true) {
    GeUITTreeViewNode* n = NodeOf(id);
    ASSERT_NE(n, nullptr) << id;
    GeMouseArgs a = WidgetScope::Mouse(1, GePoint{20, 20});
    n->OnMouseDown(a);
    EXPECT_TRUE(a.handled);
    if (release) n->OnMouseUp(a);
  }
  GeUITTreeView* tree = nullptr;
  GeUITTreeViewNode* group = nullptr;
  GeUITTreeViewNode* child = nullptr;
  std::vector<Data> data;
  Layouter layouter;
};

TEST_F(TreeViewTest, TemplatesAreTheLastOfEachIdAndStayHidden) {
  EXPECT_EQ(tree->GetTemplate(0), group);
  EXPECT_EQ(tree->GetTemplate(1), child);
  EXPECT_FALSE(group->IsVisible(false));
  // Load a second tree: a second template 0 replaces the first, an id of 5 is only hidden.
  auto* other = static_cast<GeUITTreeView*>(s->Add("Other", nullptr, GeRect{0, 0, 100, 100}, "GeUITTreeView"));
  std::vector<GeUITTreeViewNode*> made;
  for (const char* id : {"0", "0", "5", "junk"}) {
    auto* n = static_cast<GeUITTreeViewNode*>(s->module->CreateAndRegisterWindow("GeUITTreeViewNode", "N", ""));
    n->SetProperty("TemplateId", id);
    other->AddChild(n);
    made.push_back(n);
  }
  other->OnLoaded();
  EXPECT_EQ(other->GetTemplate(0), made[3]) << "\"junk\" reads as 0";
  EXPECT_EQ(other->GetTemplate(1), nullptr);
  for (GeUITTreeViewNode* n : made) EXPECT_FALSE(n->IsVisible(false));
  EXPECT_EQ(other->AcquireNodeWindow(1), nullptr);
  EXPECT_EQ(other->AcquireNodeWindow(2), nullptr);
  std::string text;
  ASSERT_TRUE(made[2]->GetProperty("TemplateId", text));
  EXPECT_EQ(text, "5");
}

TEST_F(TreeViewTest, BuildStacksNodesAndPressesFoldAndSelect) {
  tree->SetLayouter(&layouter);
  Fill();
  tree->Build(false);
  EXPECT_EQ(Shown(), (Strings{"1@0.001", "11@20.001", "12@35.001", "2@50.001"}));
  EXPECT_FALSE(NodeOf(77)->IsVisible(false));
  EXPECT_EQ(NodeOf(11)->GetName(), "Child") << "copies keep the template's name";
  EXPECT_EQ(NodeOf(11)->GetTemplateId(), 1);
  EXPECT_EQ(tree->GetContentHeight(), 100.0f) << "the view's height while the nodes fit";

  // A group press folds or unfolds, lays out again and reports the group; nothing is selected.
  s->Take();
  layouter.fills.clear();
  Press(2);
  EXPECT_TRUE(data[3].expanded);
  EXPECT_EQ(Shown(), (Strings{"1@0.001", "11@20.001", "12@35.001", "2@50.001", "77@70.001"}));
  EXPECT_EQ(s->TakeShort(2), (Strings{"1001/2"}));
  EXPECT_EQ(tree->GetSelectedNode(), nullptr);
  Press(1);
  EXPECT_EQ(Shown(), (Strings{"1@0.001", "2@20.001", "77@40.001"}));
  EXPECT_EQ(NodeOf(11)->GetPosition().y, 20.001f) << "folded children keep their place";
  Press(1);
  s->Take();

  // A child press clears the other selection at once and selects on release.
  tree->SelectById(12, false);
  EXPECT_TRUE(data[2].selected);
  layouter.fills.clear();
  s->Fired();
  Press(11, false);
  EXPECT_FALSE(data[2].selected);
  EXPECT_FALSE(data[1].selected);
  EXPECT_EQ(tree->GetSelectedNode(), NodeOf(11));
  EXPECT_EQ(s->TakeShort(2), (Strings{"1001/11"}));
  GeMouseArgs up = WidgetScope::Mouse(1, GePoint{20, 20});
  NodeOf(11)->OnMouseUp(up);
  EXPECT_TRUE(data[1].selected);
  EXPECT_EQ(layouter.fills.back(), "11s");
  EXPECT_TRUE(s->Take().empty()) << "node windows post nothing of their own";
  EXPECT_TRUE(s->Fired().empty());

  // Hover refills the node.
  GeMouseArgs enter = WidgetScope::Mouse(0, GePoint{20, 20});
  NodeOf(12)->OnMouseEnter(enter);
  EXPECT_EQ(layouter.fills.back(), "12h");
  NodeOf(12)->OnMouseLeave(enter);
  EXPECT_EQ(layouter.fills.back(), "12");
}

TEST_F(TreeViewTest, WithoutLayouterPressesOnlyMark) {
  Fill();
  tree->Build(false);
  s->Take();
  Press(2, false);
  EXPECT_TRUE(data[3].expanded) << "the toggle happens";
  EXPECT_FALSE(NodeOf(77)->IsVisible(false)) << "without a new layout";
  EXPECT_TRUE(NodeOf(2)->IsPressed());
  Press(11);
  EXPECT_FALSE(data[1].selected);
  EXPECT_TRUE(s->Take().empty());
}

TEST_F(TreeViewTest, SelectionScrollsTowardsTheMiddle) {
  tree->SetLayouter(&layouter);
  // Group 1 with 30 children: 20 + 30 x 15 + 20 = 490 high in a 100 high view.
  Fill(30);
  tree->Build(false);
  ASSERT_EQ(tree->GetLastOffset(), 390.0f + 0.001f);
  GeUIScrollBar* bar = tree->GetBar();
  ASSERT_NE(bar, nullptr);
  s->Take();
  // A missing id changes nothing and posts nothing.
  tree->SelectById(500, true);
  EXPECT_EQ(tree->GetSelectedNode(), nullptr);
  EXPECT_TRUE(s->Take().empty());
  const struct {
    int32_t id;
    float offset;
  } cases[] = {{11, 0.0f}, {25, 20.001f + 14 * 15 - 50}, {40, 390.001f}, {77, 390.001f}};
  for (const auto& c : cases) {
    tree->SelectById(c.id, true);
    EXPECT_FLOAT_EQ(tree->GetScrollOffset(), c.offset) << c.id;
    EXPECT_EQ(tree->GetInnerBox()->GetPosition().y, -tree->GetScrollOffset()) << c.id;
    EXPECT_EQ(s->TakeShort(2), (Strings{"1001/" + std::to_string(c.id)})) << c.id;
    EXPECT_TRUE(bar->IsVisible(false));
  }
  tree->SelectFirst(false);
  EXPECT_TRUE(data[1].selected);
  EXPECT_TRUE(s->Take().empty());
  EXPECT_EQ(tree->GetScrollOffset(), 0.0f);

  // Clear and Build(true) keep the offset as far as the new content allows; Build(false) goes up.
  tree->SelectById(40, false);
  Fill(30);
  tree->Build(true);
  EXPECT_FLOAT_EQ(tree->GetScrollOffset(), 390.001f);
  Fill(10);
  tree->Build(true);
  EXPECT_FLOAT_EQ(tree->GetScrollOffset(), 20 + 10 * 15 + 20 + 0.001f - 100);
  Fill(30);
  tree->Build(false);
  EXPECT_EQ(tree->GetScrollOffset(), 0.0f);
  // A content that fits is not scrolled and hides the bar.
  Fill(1);
  tree->Build(true);
  tree->SelectById(77, false);
  EXPECT_EQ(tree->GetScrollOffset(), 0.0f);
  EXPECT_FALSE(bar->IsVisible(false));
}

TEST_F(TreeViewTest, RebuildsReuseThePooledWindows) {
  tree->SetLayouter(&layouter);
  Fill(5);
  tree->Build(false);
  std::set<uint32_t> first;
  for (GeWindow* w : tree->GetInnerBox()->Children()) first.insert(w->GetHandle());
  ASSERT_EQ(first.size(), 8u);
  tree->SelectById(12, false);
  tree->Clear();
  EXPECT_EQ(tree->GetSelectedNode(), nullptr);
  EXPECT_EQ(tree->GetFreeCount(0) + tree->GetFreeCount(1), 8u);
  EXPECT_EQ(tree->GetInnerBox()->GetChildCount(), 0);
  Fill(5);
  tree->Build(false);
  std::set<uint32_t> second;
  for (GeWindow* w : tree->GetInnerBox()->Children()) second.insert(w->GetHandle());
  EXPECT_EQ(first, second);
  EXPECT_EQ(tree->GetFreeCount(0) + tree->GetFreeCount(1), 0u);
  // Last in, first out: the last released child window is the first handed out again.
  tree->Clear();
  GeUITTreeViewNode* top = tree->AcquireNodeWindow(1);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->IsVisible(false));
  EXPECT_EQ(top->GetTree(), tree);
  EXPECT_EQ(top->GetData(), nullptr);
  // A pooled window destroyed behind the tree's back is skipped.
  const size_t pooled = tree->GetFreeCount(1);
  GeUITTreeViewNode* next = tree->AcquireNodeWindow(1);
  s->module->DestroyWindow(next);
  EXPECT_EQ(tree->GetFreeCount(1), pooled - 1);
  s->module->DestroyWindow(top);
}

}  // namespace
}  // namespace treeviewtest
