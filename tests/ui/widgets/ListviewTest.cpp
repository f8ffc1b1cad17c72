// The list view: columns and lines from the layout, rows and the built-in bar with the width it
// takes, hover and selection messages from pointer, wheel and 1101/1102, and the cells' drawing.
#include <gtest/gtest.h>

#include <array>

#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeTooltip.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace listviewtest {
namespace {

using Strings = std::vector<std::string>;

// The records of one code.
Strings Only(const Strings& all, const std::string& code) {
  Strings out;
  for (const std::string& r : all)
    if (r.compare(0, code.size() + 1, code + "/") == 0 || r == code) out.push_back(r);
  return out;
}

// Scale 1; the recording font as the default; stripe, highlight and cell images.
class ListviewTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    SetScale("1");
    font = static_cast<RecordingFont*>(GeScreenModuleImpl::Instance()->RegisterFont(new RecordingFont("Menu")));
    s->module->SetDefaultFont("Menu");
    const struct {
      int index;
      const char* name;
    } res[] = {{97, "Hover"}, {98, "Pressed"}, {99, "Selected"}, {100, "Odd"}, {101, "Even"}};
    for (const auto& r : res) {
      s->images->Add(r.name);
      SetUIGlobeResName(r.index, (std::string("Btn.") + r.name).c_str());
    }
    s->images->Add("Star", GeSize{16, 16});
  }
  void SetScale(const char* scale) {
    s->recorder->Define("GetScreenScaleValue", scale);
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
  }
  // A loaded view at (100, 50), 300 x 200, PaddingTop 10, line height 19: 10 lines.
  GeListview* View(const char* columns = "100|Left|40|ImageCenter|60|Right", const char* line = "19") {
    auto* v = static_cast<GeListview*>(s->Add("View", nullptr, GeRect{100, 50, 300, 200}, "GeListview"));
    v->SetUserPropertyValue("Column", columns);
    if (line) v->SetUserPropertyValue("LineHeight", line);
    v->SetProperty("PaddingTop", "10");
    v->OnLoaded();
    s->Take();
    return v;
  }
  static void Fill(GeListview* v, int rows) {
    for (int i = 0; i < rows; ++i) v->AddRow({"row" + std::to_string(i), "Btn.Star", "r"}, nullptr, true);
    v->UpdateRows();
  }
  static GeMouseArgs OnLine(const GeListview* v, int line) {
    const GeRect& r = v->GetLineRects()[size_t(line)];
    return WidgetScope::Mouse(1, GePoint{v->GetScreenRect().x + 20, v->GetScreenRect().y + r.y + r.h * 0.5f});
  }
  RecordingFont* font = nullptr;
};

TEST_F(ListviewTest, ColumnsFromTheLayout) {
  const struct {
    const char* text;
    float scale;
    std::vector<std::array<int32_t, 4>> columns;  // width, kind, text alignment, image alignment
  } cases[] = {
      {"100|Left|40|ImageCenter|60|Right", 1.5f, {{150, 0, 0, 0}, {60, 1, 0, 1}, {90, 0, 2, 1}}},
      // An unknown word keeps the alignments before it; left for the first.
      {"10|Nope|20|Right|30|Junk|40|ImageRight|5|Bad", 1.0f,
       {{10, 0, 0, 0}, {20, 0, 2, 0}, {30, 0, 2, 0}, {40, 1, 2, 2}, {5, 0, 2, 2}}},
      // Junk, zero, negative and huge widths; a trailing value without partner is dropped.
      {"abc|Left|0|Center|-5|Right|99999999999999|Left|7", 1.0f,
       {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {1 << 20, 0, 0, 0}}},
      {"", 1.0f, {}},
      {"||", 1.0f, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::array<int32_t, 4>> got;
    for (const GeListviewColumn& col : GeListview::ParseColumns(c.text, c.scale))
      got.push_back({col.width, col.kind, col.textAlign, col.imageAlign});
    EXPECT_EQ(got, c.columns) << c.text;
  }
  // Loaded at scale 1.5: the widths and the line height scale, the lines do not.
  SetScale("1.5");
  GeListview* v = View();
  ASSERT_EQ(v->GetColumns().size(), 3u);
  EXPECT_EQ(v->GetColumns()[0].width, 150);
  EXPECT_EQ(v->GetLineHeight(), 28);
  EXPECT_EQ(v->GetCellRects()[0][2], (GeRect{210, 15, 90, 28}));
}

TEST_F(ListviewTest, LinesRowsAndTheBar) {
  GeListview* v = View();
  EXPECT_EQ(v->GetLineHeight(), 19);
  EXPECT_EQ(v->GetVisibleRows(), 10);
  ASSERT_EQ(v->GetLineRects().size(), 10u);
  EXPECT_EQ(v->GetLineRects()[1], (GeRect{0, 29, 300, 19}));
  ASSERT_NE(v->GetScroll().GetBar(), nullptr);
  // A row with the wrong number of texts is dropped.
  v->AddRow({"a", "b"}, nullptr, true);
  EXPECT_EQ(v->GetRowCount(), 0);

  const float bar = GetUIScrollbarDefaultWidth();
  const struct {
    int rows;
    int lastFirst;
    float width;
  } cases[] = {{25, 15, 300 - bar}, {5, 0, 300}, {10, 0, 300}, {11, 1, 300 - bar}};
  for (const auto& c : cases) {
    v->Clear();
    Fill(v, c.rows);
    EXPECT_EQ(v->GetRowCount(), c.rows);
    EXPECT_EQ(v->GetLastFirstRow(), c.lastFirst) << c.rows;
    EXPECT_EQ(v->GetSize().w, c.width) << c.rows;
    EXPECT_EQ(v->GetLineRects()[0].w, c.width) << c.rows;
    EXPECT_EQ(v->GetScroll().GetMaximum(), c.lastFirst) << c.rows;
  }
  // A selection past the committed rows goes.
  v->SendCommand(1102, 9, 0, 0);
  v->Clear();
  Fill(v, 3);
  EXPECT_EQ(v->GetSelectedRow(), -1);

  // Line heights: "LineHeight" clamped to 1..9999; without one 1.2 x the font's 12.
  const struct {
    const char* line;
    int height;
    int visible;
  } lines[] = {{"0", 1, 190}, {"1000000000", 9999, 0}, {nullptr, 14, 13}, {"junk", 1, 190}, {"-4", 1, 190}};
  for (const auto& l : lines) {
    GeListview* w = View("10|Left", l.line);
    EXPECT_EQ(w->GetLineHeight(), l.height) << (l.line ? l.line : "none");
    EXPECT_EQ(w->GetVisibleRows(), l.visible) << (l.line ? l.line : "none");
  }
}

TEST_F(ListviewTest, PointerWheelAndSelectionMessages) {
  GeListview* v = View();
  Fill(v, 25);
  s->Take();
  // Hover: the line's row once, then nothing while it stays; leaving posts -1 with 0, 0.
  GeMouseArgs over = OnLine(v, 2);
  v->OnMouseMove(over);
  v->OnMouseMove(over);
  const std::string at = std::to_string(int(over.kMousePosition.x)) + "/" + std::to_string(int(over.kMousePosition.y));
  EXPECT_EQ(Only(s->TakeShort(4), "1103"), (Strings{"1103/2/" + at}));
  GeMouseArgs leave = WidgetScope::Mouse(0, GePoint{0, 0});
  v->OnMouseLeave(leave);
  EXPECT_EQ(Only(s->TakeShort(4), "1103"), (Strings{"1103/-1/0/0"}));
  EXPECT_EQ(v->GetHoverRow(), -1);

  // A press selects and reports the row under the pointer.
  GeMouseArgs press = OnLine(v, 4);
  v->OnMouseDown(press);
  EXPECT_EQ(v->GetSelectedRow(), 4);
  EXPECT_EQ(v->GetPressedRow(), 4);
  EXPECT_EQ(Only(s->TakeShort(2), "1104"), (Strings{"1104/4"}));
  v->OnMouseUp(press);
  EXPECT_EQ(v->GetPressedRow(), -1);

  // Wheel -2 on row 3 selects row 5.
  v->SendCommand(1102, 3, 0, 0);
  s->Take();
  GeMouseArgs wheel = WidgetScope::Mouse(0, GePoint{120, 80});
  wheel.fWheelChange = -2.0f;
  v->OnMouseWheel(wheel);
  EXPECT_TRUE(wheel.handled);
  EXPECT_EQ(v->GetSelectedRow(), 5);
  EXPECT_EQ(Only(s->TakeShort(4), "1104"), (Strings{"1104/5/120/80"}));

  // 1101: the current row posts nothing; out of range clears and reports -1; far below moves
  // the view one row.
  const struct {
    uint32_t row;
    int selected;
    Strings posted;
  } cases[] = {{5, 5, {}},       {uint32_t(-1), -1, {"1104/-1"}}, {24, 24, {"1104/24"}},
               {24, 24, {}},     {1000000, -1, {"1104/-1"}},     {0, 0, {"1104/0"}}};
  for (const auto& c : cases) {
    const int first = v->GetFirstRow();
    v->SendCommand(1101, c.row, 0, 0);
    EXPECT_EQ(v->GetSelectedRow(), c.selected) << c.row;
    EXPECT_EQ(Only(s->TakeShort(2), "1104"), c.posted) << c.row;
    if (c.row == 24 && !c.posted.empty()) {
      EXPECT_EQ(v->GetFirstRow(), first + 1);
    }
  }
  // 1102 selects silently.
  v->SendCommand(1102, 7, 0, 0);
  EXPECT_EQ(v->GetSelectedRow(), 7);
  EXPECT_TRUE(s->Take().empty());

  // A row whose first cell is not selectable cannot be pressed.
  GeListview::Row row(3);
  row[0].selectable = false;
  row[0].text = "locked";
  v->Clear();
  v->AppendRow(row);
  v->UpdateRows();
  s->Take();
  GeMouseArgs locked = OnLine(v, 0);
  v->OnMouseDown(locked);
  EXPECT_EQ(v->GetSelectedRow(), -1);
  EXPECT_TRUE(Only(s->TakeShort(1), "1104").empty());

  // The first cell's tooltip (the last given for column 0) shows for the hovered row.
  const std::vector<std::pair<int32_t, std::string>> tips = {{0, "old"}, {1, "other"}, {0, "first"}, {7, "none"}};
  v->AddRow({"tipped", "", ""}, &tips, true);
  v->UpdateRows();
  EXPECT_EQ(v->GetRow(1)[0].tooltip, "first");
  EXPECT_EQ(v->GetRow(1)[1].tooltip, "other");
  GeTooltip* tip = s->module->GetDefaultTooltip();
  if (!tip) GTEST_SKIP() << "no default tooltip";
  GeMouseArgs onTip = OnLine(v, 1);
  v->OnMouseMove(onTip);
  EXPECT_EQ(tip->GetOwner(), v->GetHandle());
  EXPECT_EQ(tip->GetTipText(), "first");
}

TEST_F(ListviewTest, CellsAndHighlightsAreDrawn) {
  GeListview* v = View("100|Left|60|ImageRight|60|Right");
  v->AddRow({"first", "Btn.Star", "right"}, nullptr, true);
  v->AddRow({"off", "Btn.Nope", "x"}, nullptr, false);
  GeListview::Row three(3);
  three[1].image = GeImageFromName("Btn.Star");
  three[1].repeat = 3;
  v->AppendRow(three);
  v->UpdateRows();
  v->SendCommand(1102, 0, 0, 0);
  ImageDraws().clear();
  font->drawn.clear();
  v->Draw();
  // Stripes on every line, even lines first; then the selection.
  std::vector<std::string> images;
  for (const ImageDraw& d : ImageDraws()) images.push_back(d.image);
  ASSERT_GE(images.size(), 11u);
  EXPECT_EQ(images[0], "Even");
  EXPECT_EQ(images[1], "Odd");
  EXPECT_EQ(images[10], "Selected");
  EXPECT_EQ(ImageDraws()[10].rect, (GeRect{100, 60, 300, 19}));
  // Stars: one on row 0, three ending at the right edge of row 2's cell; none for a bad name.
  std::vector<GeRect> stars;
  for (const ImageDraw& d : ImageDraws())
    if (d.image == "Star") stars.push_back(d.rect);
  ASSERT_EQ(stars.size(), 4u);
  const GeRect cell{200, 98, 60, 19};
  EXPECT_EQ(stars[1], (GeRect{cell.x + cell.w - 48, cell.y, 16, 19}));
  EXPECT_EQ(stars[3].x + stars[3].w, cell.x + cell.w);
  EXPECT_EQ(font->drawn, (Strings{"first", "right", "off", "x"}));
}

}  // namespace
}  // namespace listviewtest
