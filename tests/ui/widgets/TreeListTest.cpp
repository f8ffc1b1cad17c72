// The tree list: the mark-up and its broken forms, node numbers reused without hanging a node in
// two places, clicks that fold, select and report ids, the wheel in line units, the messages that
// fill it (by tokens, never addresses) and the style record each node is drawn with.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeTreeList.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace treelisttest {
namespace {

using Strings = std::vector<std::string>;

Strings Only(const Strings& all, const std::string& code) {
  Strings out;
  for (const std::string& r : all)
    if (r.compare(0, code.size() + 1, code + "/") == 0) out.push_back(r);
  return out;
}

// A 200 x 100 list at (100, 50) with a six-record style, open and close icons 20 high (so lines
// are 20 high) and an outside bar.
class TreeListTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    font = static_cast<RecordingFont*>(screen->RegisterFont(new RecordingFont("Tree")));
    s->module->SetDefaultFont("Tree");
    AddTestStyle("Tree", 6, font);
    s->images->Add("Open", GeSize{16, 20});
    s->images->Add("Close", GeSize{16, 20});
    s->images->Add("Sel");
    bar = static_cast<GeUIScrollBar*>(s->Add("TreeBar", nullptr, GeRect{300, 50, 18, 100}, "GeUIScrollBar"));
    bar->OnLoaded();
    list = static_cast<GeTreeList*>(s->Add("List", nullptr, GeRect{100, 50, 200, 100}, "GeTreeList"));
    list->SetUserPropertyValue("OpenImage", "Btn.Open");
    list->SetUserPropertyValue("CloseImage", "Btn.Close");
    list->SetUserPropertyValue("SelImage", "Btn.Sel");
    list->SetUserPropertyValue("Scrollbar", "TreeBar");
    list->SetUserPropertyValue("Level", "2");
    list->SetStyle("Tree");
    list->OnLoaded();
  }
  // "text(children...)" of the shown tree.
  std::string Shape(int32_t n = -1) const {
    std::string out;
    const std::vector<int32_t>& kids = n < 0 ? list->GetRoots() : list->GetNode(n)->children;
    for (int32_t c : kids) {
      if (!out.empty()) out += ",";
      out += list->GetNode(c)->text;
      if (!list->GetNode(c)->children.empty()) out += "(" + Shape(c) + ")";
    }
    return out;
  }
  GeMouseArgs OnNode(int32_t n) const {
    const GeRect r = list->RectToScreen(list->GetNode(n)->lineRect);
    return WidgetScope::Mouse(1, GePoint{r.x + 50, r.y + r.h * 0.5f - float(list->GetScrollOffset())});
  }
  void Click(int32_t n) {
    GeMouseArgs a = OnNode(n);
    list->OnMouseDown(a);
  }
  RecordingFont* font = nullptr;
  GeUIScrollBar* bar = nullptr;
  GeTreeList* list = nullptr;
};

TEST_F(TreeListTest, MarkupBuildsTheTree) {
  EXPECT_EQ(list->GetLineHeight(), 20);
  EXPECT_EQ(list->GetBarHandle(), bar->GetHandle());
  EXPECT_EQ(bar->GetMessageTarget(), list->GetHandle());
  EXPECT_EQ(list->GetLevel(), 2);
  const std::string longText(300, 'x'), fitText(250, 'x');
  const struct {
    std::string markup;
    int32_t result;
    std::string shape;
  } cases[] = {
      {"<0|A|1><1|A1|2><2|A1a|3><1|A2|4><0|B|5>", 1, "A(A1(A1a),A2),B"},
      {"<0|A|1><2|X|2><0|B|3>", -1, "A"},
      {"<0|A><0|B|7>", 1, "B"},
      {"junk <0|A|1> between <|> <||||> <0|B|2", 1, "A"},
      {"<<0|A|1>>", 1, "A"},
      {"<0|" + longText + "|5>", 1, ""},
      {"<0|" + fitText + "|5>", 1, fitText},
      {"<0|A|1><2147483647|B|2>", -1, "A"},
      {"<0|A|1><99999999999999999999|B|2>", -1, "A"},
      {"<0|A|1><-1|B|2>", -1, "A"},
      {"<1|A|1>", -1, ""},
      {"", -1, ""},
      {"no entries", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list->SetTreeText(c.markup.c_str()), c.result) << c.markup;
    EXPECT_EQ(Shape(), c.shape) << c.markup;
  }
  // The optional pieces and ids beyond either end of 64 bits.
  ASSERT_EQ(list->SetTreeText("<0|T|5|FF00FF00|0|4|tip><0|U|-1><0|V|99999999999999999999999|80FF0000>"), 1);
  const GeTreeListNode* t = list->GetNode(0);
  EXPECT_EQ(t->GetId(), 5u);
  EXPECT_EQ(t->colour, (GeColor{0, 1, 0, 1}));
  EXPECT_FALSE(t->selectable);
  EXPECT_EQ(t->styleIndex, 4);
  EXPECT_EQ(t->tooltip, "tip");
  EXPECT_EQ(list->GetNode(1)->GetId(), UINT64_MAX);
  EXPECT_EQ(list->GetNode(2)->GetId(), uint64_t(INT64_MAX));
  EXPECT_TRUE(list->GetNode(2)->selectable);
  EXPECT_EQ(list->GetNode(2)->styleIndex, 0);
  // A chain deeper than the layout goes: built whole, laid out to depth 256.
  std::string chain;
  for (int i = 0; i < 300; ++i) chain += "<" + std::to_string(i) + "|n|" + std::to_string(i) + ">";
  ASSERT_EQ(list->SetTreeText(chain.c_str()), 1);
  EXPECT_EQ(list->GetNodeCount(), 300);
  EXPECT_EQ(list->GetContentHeight(), 2 + 257 * 20);
  GeMouseArgs deep = WidgetScope::Mouse(1, GePoint{150, 60});
  list->OnMouseDown(deep);
  list->Draw();
}

TEST_F(TreeListTest, RemovedNumbersAreReusedWithoutCycles) {
  ASSERT_EQ(list->SetTreeText("<0|A|1><1|B|2><1|C|3><0|D|4>"), 1);
  list->RemoveNode(1);
  EXPECT_TRUE(list->GetNode(1)->removed);
  EXPECT_EQ(Shape(), "A(C),D");
  // The next node takes number 1 and hangs only where it is added.
  EXPECT_EQ(list->AddNode("E", 9, 0, nullptr, "", true, 0), 1);
  EXPECT_EQ(Shape(), "A(C,E),D");
  EXPECT_EQ(list->GetNode(1)->colour, (GeColor{1, 1, 1, 1}));
  // A removed parent is refused: its slot could be handed to the child itself.
  list->RemoveNode(1);
  EXPECT_EQ(list->AddNode("F", 10, 1, nullptr, "", true, 0), 0);
  EXPECT_EQ(list->GetNodeCount(), 4);
  EXPECT_EQ(Shape(), "A(C),D");
  // Removing a subtree frees all its numbers and the selection in it.
  list->SelectNode(2);
  ASSERT_EQ(list->GetSelectedNode(), 2);
  list->RemoveNode(0);
  EXPECT_EQ(list->GetSelectedNode(), -1);
  EXPECT_EQ(Shape(), "D");
  EXPECT_EQ(list->AddNode("G", 11, -1, nullptr, "", true, 0), 0);
  EXPECT_EQ(list->AddNode("H", 12, 0, nullptr, "", true, 0), 1);
  EXPECT_EQ(list->AddNode("I", 13, 55, nullptr, "", true, 0), 0);
  list->LayoutNodes();
  EXPECT_EQ(Shape(), "D,G(H)");
  // The last freed number goes before the list grows again.
  EXPECT_EQ(list->AddNode("J", 14, 1, nullptr, "", true, 0), 2);
  EXPECT_EQ(list->AddNode("K", 15, 1, nullptr, "", true, 0), 4);
  list->ClearAll();
  EXPECT_EQ(list->GetNodeCount(), 0);
  // Cleared, numbers start again at 0 and grow.
  EXPECT_EQ(list->AddNode("L", 16, -1, nullptr, "", true, 0), 0);
  EXPECT_EQ(list->AddNode("M", 17, 0, nullptr, "", true, 0), 1);
}

TEST_F(TreeListTest, ClicksFoldSelectAndReportIds) {
  ASSERT_EQ(list->SetTreeText("<0|Folder|7><1|Leaf|4294967298><1|Off|3|FFFFFFFF|0>"), 1);
  s->Take();
  // A folder click folds; with NodeSelectable it also selects and posts 0, 0 first.
  const struct {
    const char* selectable;
    Strings posted;
    int32_t selected;
  } folders[] = {{"false", {}, -1}, {"true", {"1001/0/0/0"}, 0}};
  for (const auto& f : folders) {
    list->SetProperty("NodeSelectable", f.selectable);
    Click(0);
    EXPECT_TRUE(list->GetNode(0)->folded);
    EXPECT_EQ(Only(s->TakeShort(4), "1001"), f.posted);
    EXPECT_EQ(list->GetSelectedNode(), f.selected);
    Click(0);
    EXPECT_FALSE(list->GetNode(0)->folded);
    s->Take();
  }
  // A leaf of id 2^32 + 2 posts high half 1 in wParam and low half 2 in lParam.
  Click(1);
  EXPECT_EQ(list->GetSelectedNode(), 1);
  EXPECT_EQ(Only(s->TakeShort(4), "1001"), (Strings{"1001/0/1/2"}));
  // An unselectable node takes no click.
  Click(2);
  EXPECT_EQ(list->GetSelectedNode(), 1);
  EXPECT_TRUE(Only(s->TakeShort(4), "1001").empty());
  std::string text;
  ASSERT_TRUE(list->GetProperty("NodeSelectable", text));
  EXPECT_EQ(text, "true");
}

TEST_F(TreeListTest, WheelMovesByLinesAndTellsTheBar) {
  std::string markup = "<0|Top|1>";
  for (int i = 0; i < 20; ++i) markup += "<1|n|" + std::to_string(i + 2) + ">";
  ASSERT_EQ(list->SetTreeText(markup.c_str()), 1);
  // 2 + 21 lines of 20, plus one line: 442; less the view's 100.
  EXPECT_EQ(list->GetContentHeight(), 442);
  EXPECT_EQ(list->GetLastOffset(), 342);
  EXPECT_TRUE(bar->IsVisible(false));
  list->SetProperty("WheelUnit", "3");
  list->SetProperty("WheelUnit", "0");  // ignored
  EXPECT_EQ(list->GetWheelUnit(), 3);
  s->Take();
  const struct {
    float change;
    int32_t offset;
    Strings posted;
  } cases[] = {{-1, 60, {"1402/175/1"}}, {-1, 120, {"1402/350/1"}}, {1, 60, {"1402/175/1"}},
               {5, 0, {"1402/0/1"}},     {1, 0, {}},                  {-100, 60, {"1402/175/1"}}};
  for (const auto& c : cases) {
    GeMouseArgs a = WidgetScope::Mouse(0, GePoint{150, 60});
    a.fWheelChange = c.change;
    list->OnMouseWheel(a);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(list->GetScrollOffset(), c.offset) << c.change;
    EXPECT_EQ(Only(s->TakeShort(3), "1402"), c.posted) << c.change;
  }
  // The bar's 1403 sets the offset by thousandths.
  list->OnCommand(UIMsg(1403, bar->GetHandle(), 500));
  EXPECT_EQ(list->GetScrollOffset(), 171);
  list->OnCommand(UIMsg(1403, bar->GetHandle(), 4000000000u));
  EXPECT_EQ(list->GetScrollOffset(), 342);
  // A click lands on the node under the scrolled point.
  s->Take();
  Click(20);
  EXPECT_EQ(Only(s->TakeShort(4), "1001"), (Strings{"1001/0/0/21"}));
}

TEST_F(TreeListTest, MessagesFillTheListByTokens) {
  // 1004: the mark-up by its text token; the first leaf is selected and the bar goes to the top.
  const uint32_t token = s->module->AddMessageText("<0|A|1><1|A1|2><0|B|3>");
  s->Take();
  EXPECT_TRUE(list->OnCommand(UIMsg(1004, 0, token)));
  EXPECT_EQ(Shape(), "A(A1),B");
  EXPECT_EQ(list->GetSelectedNode(), 1);
  const Strings posted = s->TakeShort(4);
  EXPECT_EQ(Only(posted, "1001"), (Strings{"1001/0/0/2"}));
  EXPECT_EQ(Only(posted, "1402"), (Strings{"1402/666/1/0", "1402/0/1/0"}));
  // Unknown tokens and forged numbers do nothing.
  for (uint32_t forged : {0u, token + 1000, 0xFFFFFFFFu}) {
    EXPECT_TRUE(list->OnCommand(UIMsg(1004, 0, forged)));
    EXPECT_TRUE(list->OnCommand(UIMsg(1002, 0, forged)));
    if (forged) {
      EXPECT_TRUE(list->OnCommand(UIMsg(1003, 0, forged)));
    }
  }
  EXPECT_EQ(Shape(), "A(A1),B");
  // 1002: a node record by its token; 1003: the node number itself.
  GeTreeListNode record;
  record.text = "C";
  record.parent = 2;
  record.SetId(44);
  EXPECT_TRUE(list->OnCommand(UIMsg(1002, 0, GeTreeList::AddNodeRecord(record))));
  EXPECT_EQ(Shape(), "A(A1),B(C)");
  EXPECT_TRUE(list->OnCommand(UIMsg(1003, 0, 0)));
  EXPECT_EQ(Shape(), "B(C)");
  EXPECT_FALSE(list->OnCommand(UIMsg(1101, 0, 0)));
}

TEST_F(TreeListTest, NodesDrawWithTheirStyleRecords) {
  ASSERT_EQ(list->SetTreeText("<0|Root|1><1|Plain\tRight|2><1|Four|3|FFFFFFFF|1|4><1|Off|4|FFFFFFFF|0|4>"
                              "<1|Tinted|5|FF00FF00>"),
            1);
  list->SelectNode(1);
  font->draws.clear();
  ImageDraws().clear();
  list->Draw();
  Strings got;
  for (const auto& d : font->draws) {
    char top[32];
    std::snprintf(top, sizeof top, "%.1f/%.1f", d.top.r, d.top.g);
    got.push_back(d.text + ":" + top + ":" + std::to_string(d.horizontalAlign));
  }
  // Root record 1; the selected two-part line record 2, its right part centred; style index 4
  // draws with the fifth record; unselectable nodes record 0; a tint replaces both colours.
  EXPECT_EQ(got, (Strings{"Root:0.1/0.0:1", "Plain:0.2/0.0:2", "Right:0.2/0.0:1", "Four:0.4/0.0:4",
                          "Off:0.0/0.0:0", "Tinted:0.0/1.0:1"}));
  Strings images;
  for (const ImageDraw& d : ImageDraws()) images.push_back(d.image);
  EXPECT_EQ(images, (Strings{"Open", "Sel"}));
  // The selection image covers the text area of the depth-1 line: indented two line heights.
  EXPECT_EQ(list->GetScrollOffset(), 8) << "two of five lines: 0.4 of the last offset 22";
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{140, 72 - 8, 160, 20}));
}

}  // namespace
}  // namespace treelisttest
