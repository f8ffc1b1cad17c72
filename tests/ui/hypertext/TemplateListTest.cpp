// The list data pages and the template list view: rows cloned from the template, columns by
// "LvColumn", filling from a page, scrolling, selection keys, the row messages 1103-1109 and the
// column width equalising of hypertext cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/support/WidgetTestSupport.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiRichText.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

GuiLVDataLine Row(uint32_t data, std::initializer_list<const char*> cells) {
  GuiLVDataLine line;
  line.Data = data;
  line.WParam = data + 1;
  line.LParam = data + 2;
  for (const char* c : cells) line.AddCell(c);
  return line;
}

// rows x columns, cell texts "r<i>c<j>", Data 100 + i.
GuiLVDataPage Page(int rows, int columns) {
  GuiLVDataPage page;
  for (int i = 0; i < rows; ++i) {
    GuiLVDataLine line;
    line.Data = uint32_t(100 + i);
    line.WParam = uint32_t(i);
    line.LParam = 7;
    for (int j = 0; j < columns; ++j) line.AddCell("r" + std::to_string(i) + "c" + std::to_string(j));
    page.AddLine(line);
  }
  return page;
}

TEST(ListDataTest, PagesAndRows) {
  GuiLVDataLine a = Row(5, {"x", "y"});
  a.AddCellProp(1, "Style", "S");
  a.AddCellProp(1, "Alpha", "1");
  a.AddCellProp(2, "Style", "past the end");
  EXPECT_EQ(a.GetColumnNum(), 2u);
  ASSERT_EQ(a.Cells()[1].m_PropMap.size(), 2u);
  EXPECT_EQ(a.Cells()[1].m_PropMap.begin()->first, "Alpha") << "ascending by name";
  a.RemoveCellProp(1, "Alpha");
  a.RemoveCellProp(9, "Style");
  EXPECT_EQ(a.Cells()[1].m_PropMap.size(), 1u);

  // ChangeData: only between rows of one cell count; the marks stay.
  a.SetSelectedMark(true);
  GuiLVDataLine b = Row(9, {"p", "q"});
  EXPECT_TRUE(a.ChangeData(b));
  EXPECT_EQ(a.Data, 9u);
  EXPECT_EQ(a.Cells()[0].m_Text, "p");
  EXPECT_TRUE(a.IsSelected());
  EXPECT_FALSE(a.ChangeData(Row(1, {"only"})));
  EXPECT_EQ(a.Data, 9u);
  a.SetHoverMark(true);
  a.Clear();
  EXPECT_EQ(a.Data, 0u);
  EXPECT_EQ(a.LParam, 0u);
  EXPECT_EQ(a.GetColumnNum(), 0u);
  EXPECT_FALSE(a.IsSelected() || a.IsHovered());

  // Sizes come from the first row.
  GuiLVDataPage ragged;
  ragged.AddLine(Row(1, {}));
  ragged.AddLine(Row(2, {"a", "b"}));
  EXPECT_EQ(ragged.GetSize().columns, 0u);
  EXPECT_EQ(ragged.GetSize().rows, 0u);
  const GuiLVDataPage three = Page(3, 2);
  EXPECT_EQ(three.GetSize().columns, 2u);
  EXPECT_EQ(three.GetSize().rows, 3u);
  EXPECT_EQ(GuiLVDataPage().GetSize().rows, 0u);

  // Page ChangeData stops at the first row of another cell count, keeping the rows before it.
  GuiLVDataPage target = Page(3, 2);
  GuiLVDataPage source = Page(3, 2);
  source.m_LineArray[0].Data = 900;
  source.m_LineArray[1] = Row(901, {"one"});
  source.m_LineArray[2].Data = 902;
  EXPECT_FALSE(target.ChangeData(source));
  EXPECT_EQ(target.GetRow(0).Data, 900u);
  EXPECT_EQ(target.GetRow(2).Data, 102u);
  EXPECT_FALSE(target.ChangeData(Page(2, 2)));
  EXPECT_TRUE(target.ChangeData(Page(3, 2)));
  EXPECT_TRUE(target.ChangeData(1, 0, "Style", "S"));
  EXPECT_FALSE(target.ChangeData(3, 0, "Style", "S"));
  EXPECT_EQ(target.GetCell(1, 0).m_PropMap.at("Style"), "S");

  // Marks: out-of-range indexes change nothing.
  struct {
    int32_t select;
    int32_t first;
  } marks[] = {{2, 2}, {-1, 2}, {3, 2}, {0, 0}};
  for (const auto& m : marks) {
    target.SetSelected(m.select);
    EXPECT_EQ(target.GetFirstSelected(), m.first) << m.select;
  }
  target.ClearSelected();
  EXPECT_EQ(target.GetFirstSelected(), -1);
  // Hover: one row at most; an index outside the page leaves none.
  target.SetHover(1);
  EXPECT_TRUE(target.GetRow(1).IsHovered());
  target.SetHover(2);
  EXPECT_FALSE(target.GetRow(1).IsHovered());
  EXPECT_TRUE(target.GetRow(2).IsHovered());
  target.SetHover(7);
  EXPECT_FALSE(target.GetRow(2).IsHovered());
  target.SetHover(0);
  target.SetHover(-2);
  EXPECT_FALSE(target.GetRow(0).IsHovered());
  target.SetHover(1);
  target.ClearHover();
  EXPECT_FALSE(target.GetRow(1).IsHovered());

  // Reading outside the page: GetRow raises, GetCell gives an empty cell.
  EXPECT_THROW(target.GetRow(3), std::out_of_range);
  EXPECT_TRUE(target.GetCell(3, 0).m_Text.empty());
  EXPECT_TRUE(target.GetCell(0, 5).m_Text.empty());
}

class TemplateListTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    AddTestStyle("S", 4, &font);
  }
  void TearDown() override { GuiServerSupplier::DestroyInstance(); }
  // A loaded list of height h under the root; its template rowH high with one column window
  // per LvColumn value, of the given type.
  GuiListview* Make(float h, float rowH, std::vector<const char*> columns, const char* type = "TestWidget") {
    auto* list = static_cast<GuiListview*>(s->Add("List", nullptr, GeRect{10, 10, 200, h}, "GuiListview"));
    GeWindow* item = s->Add("Row", list, GeRect{0, 0, 200, rowH}, "GuiListviewItem");
    for (size_t i = 0; i < columns.size(); ++i) {
      GeWindow* c = s->Add(("C" + std::to_string(i)).c_str(), item, GeRect{float(i) * 50, 0, 50, rowH}, type);
      c->SetUserProperty("LvColumn", columns[i]);
    }
    list->OnLoaded();
    s->Take();
    return list;
  }
  Strings Texts(GuiListview* list) {
    Strings out;
    for (int32_t k = 0; k < list->GetRowCount(); ++k) {
      std::string row;
      GuiListviewItem* w = list->GetRowWindow(k);
      if (!w->IsVisible(false)) row = "-";
      for (GeWindow* c : list->GetColumns(k)) row += c->GetText() + " ";
      out.push_back(row);
    }
    return out;
  }
  RecordingFont font;
};

TEST_F(TemplateListTest, RowsFromTheTemplate) {
  GuiListview* list = Make(100, 24, {"1", "0"});
  EXPECT_EQ(list->GetLinesPerPage(), 4);
  EXPECT_EQ(list->GetStripeCount(), 4);
  ASSERT_EQ(list->GetRowCount(), 4);
  EXPECT_EQ(list->GetRowWindow(0), list->GetTemplate());
  for (int32_t k = 1; k < 4; ++k) {
    EXPECT_EQ(list->GetRowWindow(k)->GetName(), "__LINE");
    EXPECT_EQ(list->GetRowWindow(k)->GetPosition().y, 24.0f * float(k));
    EXPECT_EQ(list->GetRowWindow(k)->GetOwner(), list);
  }
  EXPECT_EQ(list->GetRowWindow(4), nullptr);
  EXPECT_EQ(list->GetRowWindow(-1), nullptr);
  // Columns by number: "0" first; their messages go to their row.
  ASSERT_EQ(list->GetColumns(2).size(), 2u);
  EXPECT_EQ(list->GetColumns(2)[0]->GetName(), "C1");
  EXPECT_EQ(list->GetColumns(2)[0]->GetMessageTarget(), list->GetRowWindow(2)->GetHandle());
  EXPECT_EQ(Texts(list), (Strings{"-  ", "-  ", "-  ", "-  "})) << "loaded empty and hidden";
  EXPECT_TRUE(list->HasFlag(GeWindowFlag::MouseWheelHandle));
  EXPECT_EQ(list->GetFocusMode(), 1);
  EXPECT_EQ(list->GetTemplate()->GetFocusMode(), 1);

  // Numbers only order the columns: gaps close up, a repeated number keeps the later window.
  GuiListview* order = Make(24, 24, {"5", "2", "9", "2"});
  Strings names;
  for (GeWindow* c : order->GetColumns(0)) names.push_back(c->GetName());
  EXPECT_EQ(names, (Strings{"C3", "C0", "C2"}));

  // A template without height: no rows, no stripes; data stays undrawn.
  GuiListview* flat = Make(100, 0, {"0"});
  EXPECT_EQ(flat->GetLinesPerPage(), 0);
  EXPECT_EQ(flat->GetStripeCount(), 0);
  flat->SetDataPage(Page(3, 1));
  EXPECT_EQ(Texts(flat), (Strings{"- "}));
  // No template: nothing is built.
  auto* bare = static_cast<GuiListview*>(s->Add("Bare", nullptr, GeRect{0, 0, 100, 100}, "GuiListview"));
  bare->OnLoaded();
  bare->SetDataPage(Page(3, 1));
  EXPECT_EQ(bare->GetRowCount(), 0);

  // Properties.
  std::string text;
  list->SetProperty("ShowCross", "yes");
  ASSERT_TRUE(list->GetProperty("ShowCross", text));
  EXPECT_EQ(text, "false");
  list->SetProperty("HandleKeyEnter", "True");
  ASSERT_TRUE(list->GetProperty("HandleKeyEnter", text));
  EXPECT_EQ(text, "true");
  s->images->Add("Sel");
  GuiListviewItem* row = list->GetTemplate();
  row->SetProperty("CheckedImage", "Btn.Sel");
  row->SetProperty("HoverImage", "Btn.Nothing");
  ASSERT_TRUE(row->GetProperty("CheckedImage", text));
  EXPECT_EQ(text, "Btn.Sel");
  ASSERT_TRUE(row->GetProperty("HoverImage", text));
  EXPECT_EQ(text, "");
}

TEST_F(TemplateListTest, DataScrollingAndKeys) {
  GuiListview* list = Make(100, 24, {"0", "1"});
  const float fullWidth = list->GetSize().w;
  list->SetDataPage(Page(10, 2));
  EXPECT_EQ(list->GetScroll().GetMaximum(), 6);
  EXPECT_EQ(list->GetScroll().GetPageCount(), 4);
  EXPECT_EQ(list->GetSize().w, fullWidth - 18.0f * s->module->GetScreenScale()) << "room for the bar";
  EXPECT_EQ(Texts(list), (Strings{"r0c0 r0c1 ", "r1c0 r1c1 ", "r2c0 r2c1 ", "r3c0 r3c1 "}));
  // Cell properties reach the column window.
  list->ChangeCell(1, 0, "Text", "changed");
  EXPECT_EQ(list->GetColumns(1)[0]->GetText(), "changed");
  list->ChangeCell(10, 0, "Text", "ignored");

  // Keys: Down at the last visible row scrolls one row.
  list->GetPage().SetSelected(3);
  s->Take();
  GeKeyArgs down;
  down.eKey = 40;
  list->OnKeyDown(down);
  EXPECT_TRUE(down.handled);
  EXPECT_EQ(list->GetPage().GetFirstSelected(), 4);
  EXPECT_EQ(list->GetScroll().GetPosition(), 1);
  EXPECT_EQ(s->TakeShort(4), (Strings{"1104/104/4/7"}));
  EXPECT_EQ(Texts(list)[3], "r4c0 r4c1 ");
  const struct {
    int32_t selected;
    int32_t key;
    bool handleEnter;
    bool handled;
    int32_t after;
    Strings posted;
  } keys[] = {
      {0, 38, true, true, 0, {}},
      {9, 40, true, true, 9, {}},
      {5, 38, true, true, 4, {"1104/104"}},
      {5, 13, true, true, 5, {"1106/105"}},
      {5, 13, false, false, 5, {"201/13"}},
      {5, 46, true, true, 5, {"1108/105"}},
      {5, 65, true, false, 5, {"201/65"}},
      {-1, 40, true, false, -1, {"201/40"}},
  };
  for (const auto& k : keys) {
    list->GetPage().ClearSelected();
    list->GetPage().SetSelected(k.selected);
    list->SetHandleKeyEnter(k.handleEnter);
    GeKeyArgs args;
    args.eKey = k.key;
    list->OnKeyDown(args);
    EXPECT_EQ(args.handled, k.handled) << k.selected << " " << k.key;
    EXPECT_EQ(list->GetPage().GetFirstSelected(), k.after) << k.selected << " " << k.key;
    EXPECT_EQ(s->TakeShort(), k.posted) << k.selected << " " << k.key;
  }
  // Up above the first shown row scrolls back.
  list->GetScroll().SetPosition(5);
  list->GetPage().SetSelected(5);
  GeKeyArgs up;
  up.eKey = 38;
  list->GetRowWindow(0)->OnKeyDown(up);
  EXPECT_EQ(list->GetScroll().GetPosition(), 4);
  EXPECT_EQ(list->GetPage().GetFirstSelected(), 4);

  // ScrollTo: a shown row stays, others come into view within 0..M.
  list->ScrollTo(6);
  EXPECT_EQ(list->GetScroll().GetPosition(), 4);
  list->ScrollTo(9);
  EXPECT_EQ(list->GetScroll().GetPosition(), 6);
  list->ScrollTo(1);
  EXPECT_EQ(list->GetScroll().GetPosition(), 1);
  // The wheel on the list and on a column.
  GeMouseArgs wheel;
  wheel.fWheelChange = -1.0f;
  list->OnMouseWheel(wheel);
  EXPECT_EQ(list->GetScroll().GetPosition(), 2);
  list->GetRowWindow(0)->OnCommand(UIMsg(109, list->GetColumns(0)[1]->GetHandle(), 1));
  EXPECT_EQ(list->GetScroll().GetPosition(), 1);
  EXPECT_EQ(Texts(list)[0], "changed r1c1 ");

  // In place: the marks stay; another shape replaces the page, keeping the position if asked.
  list->GetPage().SetSelected(2);
  GuiLVDataPage same = Page(10, 2);
  same.m_LineArray[1].AddCellProp(0, "Text", "new");
  list->ChangeData(same, false);
  EXPECT_EQ(list->GetPage().GetFirstSelected(), 2);
  EXPECT_EQ(Texts(list)[0], "new r1c1 ");
  list->ChangeData(Page(12, 2), true);
  EXPECT_EQ(list->GetPage().GetFirstSelected(), -1);
  EXPECT_EQ(list->GetScroll().GetPosition(), 1);
  EXPECT_EQ(list->GetScroll().GetMaximum(), 8);

  // A page of another column count empties the rows; an empty page gives the full width back.
  list->SetDataPage(Page(3, 3));
  EXPECT_EQ(list->GetPage().GetCount(), 0u);
  EXPECT_EQ(Texts(list), (Strings{"-  ", "-  ", "-  ", "-  "}));
  EXPECT_EQ(list->GetSize().w, fullWidth);
  list->SetDataPage(Page(2, 2));
  EXPECT_EQ(Texts(list), (Strings{"r0c0 r0c1 ", "r1c0 r1c1 ", "-  ", "-  "}));
}

TEST_F(TemplateListTest, RowMessages) {
  GuiListview* list = Make(100, 24, {"0", "1"});
  list->SetMessageTarget(55);
  list->SetDataPage(Page(2, 2));
  s->Take();
  GuiListviewItem* first = list->GetRowWindow(0);
  GuiListviewItem* empty = list->GetRowWindow(3);
  const GePoint inside{20, 20}, away{500, 500};
  // Double click: 1106 from the list, no 105 from the row.
  GeMouseArgs dbl = WidgetScope::Mouse(1, inside);
  first->OnMouseDoubleClick(dbl);
  EXPECT_TRUE(dbl.handled);
  Strings posted = s->Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], "1106:" + std::to_string(list->GetHandle()) + ":55:100:0:7");
  EXPECT_EQ(list->GetPage().GetFirstSelected(), 0);

  GeMouseArgs right = WidgetScope::Mouse(2, inside);
  list->GetRowWindow(1)->OnMouseDown(right);
  EXPECT_EQ(s->TakeShort()[0], "1105/101");
  EXPECT_EQ(list->GetPage().GetFirstSelected(), 1);
  GeMouseArgs left = WidgetScope::Mouse(1, inside);
  first->OnMouseDown(left);
  EXPECT_EQ(s->TakeShort()[0], "1104/100");
  GeMouseArgs upIn = WidgetScope::Mouse(1, inside), upOut = WidgetScope::Mouse(1, away);
  first->OnMouseUp(upIn);
  EXPECT_EQ(s->TakeShort()[0], "1107/100");
  first->OnMouseUp(upOut);
  const Strings outside = s->TakeShort();
  EXPECT_EQ(std::count(outside.begin(), outside.end(), "1107/100"), 0) << "released outside the row";
  EXPECT_TRUE(list->GetPage().GetRow(0).IsHovered());

  // Hover: the row's values, -1 over an empty row and when leaving; no 106 from the rows.
  GeMouseArgs move = WidgetScope::Mouse(0, inside);
  list->GetRowWindow(1)->OnMouseMove(move);
  EXPECT_TRUE(move.handled);
  EXPECT_EQ(s->TakeShort(4), (Strings{"1103/101/1/7"}));
  EXPECT_TRUE(list->GetPage().GetRow(1).IsHovered());
  EXPECT_FALSE(list->GetPage().GetRow(0).IsHovered());
  empty->OnMouseMove(move);
  EXPECT_EQ(s->TakeShort(4), (Strings{"1103/-1/0/0"}));
  GeMouseArgs leave = WidgetScope::Mouse(0, away);
  list->OnMouseLeave(leave);
  EXPECT_EQ(s->TakeShort(4), (Strings{"1103/-1/0/0"}));
  // Empty rows select nothing.
  GeMouseArgs emptyDown = WidgetScope::Mouse(1, inside);
  empty->OnMouseDoubleClick(emptyDown);
  EXPECT_TRUE(s->TakeShort().empty());

  // A column's 401: 1109 with the column index; others' messages are swallowed.
  EXPECT_TRUE(first->OnCommand(UIMsg(401, list->GetColumns(0)[1]->GetHandle())));
  EXPECT_EQ(s->TakeShort(4), (Strings{"1109/100/1/0"}));
  EXPECT_TRUE(first->OnCommand(UIMsg(401, 99999)));
  EXPECT_TRUE(first->OnCommand(UIMsg(303, 0, 0)));
  EXPECT_TRUE(first->IsVisible(false)) << "window commands sent to a row are ignored";
  EXPECT_TRUE(empty->OnCommand(UIMsg(401, list->GetColumns(3)[0]->GetHandle())));
  EXPECT_TRUE(s->TakeShort().empty());
  // A forged bar message without anything to scroll is not the bar's.
  EXPECT_FALSE(list->OnCommand(UIMsg(1403, 0, 999)));
}

TEST_F(TemplateListTest, EqualizeColumnWidthPadsHypertextCells) {
  GuiListview* list = Make(72, 24, {"0"}, "GuiRichText");
  for (int32_t k = 0; k < 3; ++k) list->GetColumns(k)[0]->SetProperty("TextPrefix", "<style|value=S>");
  GuiLVDataPage page;
  page.AddLine(Row(1, {"a"}));
  page.AddLine(Row(2, {"abc"}));
  page.AddLine(Row(3, {"ab"}));
  list->SetDataPage(page);
  ASSERT_TRUE(list->EqualizeColumnWidth(0));
  EXPECT_EQ(list->GetColumns(0)[0]->GetText(), "<tab|width=14>a");
  EXPECT_EQ(list->GetColumns(1)[0]->GetText(), "abc");
  EXPECT_EQ(list->GetColumns(2)[0]->GetText(), "<tab|width=7>ab");
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(static_cast<GuiRichText*>(list->GetColumns(k)[0])->GetContentWidth(), 21.0f) << k;
  EXPECT_FALSE(list->EqualizeColumnWidth(1));
  GuiListview* plain = Make(72, 24, {"0"});
  plain->SetDataPage(Page(3, 1));
  EXPECT_FALSE(plain->EqualizeColumnWidth(0));
  EXPECT_EQ(plain->GetColumns(0)[0]->GetText(), "r0c0");
}

}  // namespace
