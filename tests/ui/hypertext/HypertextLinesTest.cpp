// Text splitting by the no-break rule, and the lines, layers and page placing item windows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/hypertext/GuiHypDocLine.h"
#include "ui/hypertext/GuiMultiTextSplit.h"
#include "ui/widgets/GeStaticText.h"

using namespace uitest;

namespace {

using Pieces = std::vector<std::tuple<uint32_t, uint32_t, float>>;

// Runs one split and copies the pieces out as start, length and width. The first limit is the room
// for the first piece and the further limit the room for those after it, as when text continues on
// a line already partly filled.
Pieces SplitOf(GuiMultiTextSplit& split, GeFont* font, const std::u16string& text, uint32_t first, int32_t further) {
  GuiMultiTextSplit::Request r;
  r.text = text.data();
  r.length = uint32_t(text.size());
  r.font = font;
  r.firstLimit = first;
  r.furtherLimit = further;
  split.Split(r);
  Pieces out;
  for (uint32_t i = 0; i < r.pieceCount; ++i) out.emplace_back(r.pieces[i].start, r.pieces[i].length, r.pieces[i].width);
  return out;
}

TEST(TextSplit, PiecesByTheNoBreakRule) {
  // Advances are fixed at 7 for a Latin letter and 12 for a Chinese character or full-width mark,
  // so widths can be added up by hand.
  RecordingFont font;
  GuiMultiTextSplit split;
  struct Case {
    std::u16string text;
    uint32_t first;
    int32_t further;
    Pieces want;
  };
  // In the second case "abcd" takes 28 of 35 and the comma would make 40, so the break falls
  // before the comma. As a comma may not start a piece, "d" moves along: 21 stays, and 7 + 12 + 14
  // = 33 follows. A first limit of 0 gives an empty first piece, and a further limit of 0 gives no
  // pieces.
  const Case cases[] = {
      {u"abc", 21, 21, {{0, 3, 21.0f}}},
      // the character before the comma goes along with it
      {u"abcd\uFF0Cef", 35, 100, {{0, 3, 21.0f}, {3, 4, 33.0f}}},
      // not when the next character is in the set too
      {u"abcd\uFF0C\u3002f", 35, 100, {{0, 4, 28.0f}, {4, 3, 31.0f}}},
      {u"abc", 0, 14, {{0, 0, 0.0f}, {0, 2, 14.0f}, {2, 1, 7.0f}}},
      // wider than every limit: still advances
      {u"\u4E2Da", 5, 5, {{0, 0, 0.0f}, {0, 1, 12.0f}, {1, 1, 7.0f}}},
      // carrying would leave an empty piece and an overlong one: the break stays
      {u"x\u4E2D\uFF0Cy", 7, 15, {{0, 1, 7.0f}, {1, 1, 12.0f}, {2, 1, 12.0f}, {3, 1, 7.0f}}},
      {u"", 10, 10, {}},
      {u"abc", 10, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitOf(split, &font, c.text, c.first, c.further), c.want) << N(c.text);
  // Without a font nothing can be measured, so no pieces come back.
  EXPECT_EQ(SplitOf(split, nullptr, u"abc", 1, 1), Pieces{});

  // Pieces come back in order as views of the caller's text.
  const std::u16string text = u"hello world";
  GuiMultiTextSplit::Request r;
  r.text = text.data();
  r.length = uint32_t(text.size());
  r.font = &font;
  // Limits are inclusive: "hello" is exactly 5 * 7 = 35 wide and stays whole.
  r.firstLimit = 35;
  r.furtherLimit = 35;
  split.Split(r);
  std::vector<std::u16string> got;
  std::u16string_view piece;
  float width = 0.0f;
  // Split has to run first, since FirstPiece and NextPiece walk the pieces it stored in the
  // request.
  for (bool ok = split.FirstPiece(r, &piece, &width); ok; ok = split.NextPiece(r, &piece, &width))
    got.emplace_back(piece);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"hello", u" worl", u"d"}));

  // A long run of GBK text with NULs and every kind of character cuts without overreading.
  std::u16string big(100000, u'\u4E2D');
  // The length is passed along with the text, so a NUL counts as a character and does not end the
  // split.
  big[5] = 0;
  big[77] = u'\uFF0C';
  const Pieces many = SplitOf(split, &font, big, 200, 200);
  ASSERT_FALSE(many.empty());
  uint32_t covered = 0;
  for (const auto& [start, length, w] : many) {
    // Each piece starts where the one before it ended. Together with the final sum this shows that
    // no character is lost or taken twice.
    EXPECT_EQ(start, covered);
    covered += length;
  }
  EXPECT_EQ(covered, big.size());
}

// Six letters need 42, so a limit of 42 returns the text as it is. At 40 the dots take 21 and
// leave 19, room for two letters: "ab..." is 35 wide. A limit of 10 cannot hold even the dots, and
// the call fails.
TEST(TextSplit, FitWithEllipsis) {
  RecordingFont font;
  GuiMultiTextSplit split;
  GuiMultiTextSplit::Request r;
  const std::u16string text = u"abcdef";
  r.text = text.data();
  r.length = uint32_t(text.size());
  r.font = &font;
  r.furtherLimit = 1;
  std::u16string out;
  float width = 0.0f;
  r.firstLimit = 42;
  ASSERT_TRUE(split.FitWithEllipsis(r, &out, &width));
  EXPECT_EQ(out, u"abcdef");
  r.firstLimit = 40;
  ASSERT_TRUE(split.FitWithEllipsis(r, &out, &width));
  EXPECT_EQ(out, u"ab...");
  EXPECT_EQ(width, 35.0f);
  r.firstLimit = 10;
  EXPECT_FALSE(split.FitWithEllipsis(r, &out, &width));
  r.font = nullptr;
  EXPECT_FALSE(split.FitWithEllipsis(r, &out, &width));
}

// ---- lines

class FakeDocument : public IGuiHypDocLineHost {
public:
  // Collects the windows that a line creates for its text pieces; windows passed to AddWindow do
  // not arrive here.
  void AdoptWindow(GeWindow* window) override { adopted.push_back(window); }
  GeFont* GetStyleFont() override { return &font; }
  int32_t GetCharSpacing() override { return -100; }
  float GetLineHeight() override { return 12.0f; }
  RecordingFont font;
  std::vector<GeWindow*> adopted;
};

// WidgetFixture is a base class, so its s is ready by the time the member initializer of host uses
// it.
class LinesTest : public ::testing::Test, public WidgetFixture {
protected:
  // Makes a window of the given size without a parent; the counter gives each one its own name.
  GeWindow* Item(float w, float h) {
    return s->Add(("I" + std::to_string(++count)).c_str(), nullptr, GeRect{0, 0, w, h});
  }
  // Lines keep pointers to host and doc. Both are fixture members and so outlive the lines a test
  // holds.
  std::unique_ptr<GuiHypDocLine> Line(float width, uint32_t align) {
    auto line = std::make_unique<GuiHypDocLine>(host, &doc);
    line->SetWidth(width, 0.0f);
    line->SetAlign(align);
    return line;
  }
  // Describes a line's items as text and kind, or "space" for an item without a window. The 2 in
  // the expected strings is the kind of a text piece.
  std::vector<std::string> Texts(const GuiHypDocLine& line) {
    std::vector<std::string> out;
    for (const GuiHypDocItem& item : line.Items())
      out.push_back(item.window ? item.window->GetText() + "/" + std::to_string(item.kind) : "space");
    return out;
  }
  FakeDocument doc;
  GeWindow* host = s->Add("Host", nullptr, GeRect{0, 0, 400, 300});
  int count = 0;
};

// The items are 20 + 20 + 30 = 70 wide on a line of 100, so 30 remain. Centring starts at 15 and
// right alignment at 30. The 20 high space sets the line height, which puts the 10 high window at
// y 10, 5 or 0 for bottom, middle or top.
TEST_F(LinesTest, AlignmentPlacesItems) {
  struct Case {
    uint32_t align;
    float leftX, rightX, smallY;
  };
  const Case cases[] = {
      {GuiHypAlign::Left | GuiHypAlign::Bottom, 0.0f, 70.0f, 10.0f},
      // the content width counts the right-side items too
      {GuiHypAlign::Centre | GuiHypAlign::Top, 15.0f, 70.0f, 0.0f},
      {GuiHypAlign::Right | GuiHypAlign::Middle, 30.0f, 70.0f, 5.0f},
  };
  for (const Case& c : cases) {
    auto line = Line(100.0f, c.align);
    line->AddWindow(Item(20, 10), 0, GuiHypDocItem::kObject);
    line->AddSpace(20, 20, 0);
    // Side 1 takes the image out of the left-hand sequence and fixes it at 100 - 30 = 70 under
    // each alignment.
    line->AddWindow(Item(30, 10), 1, GuiHypDocItem::kImage);
    EXPECT_EQ(line->GetRemainingWidth(), 30.0f);
    // The order matters: Measure finds the line height and SetLayoutWidth the width to align in,
    // and PlaceItems uses both.
    line->Measure();
    line->SetLayoutWidth(100.0f);
    line->PlaceItems();
    const auto& items = line->Items();
    EXPECT_EQ(line->GetHeight(), 20.0f);
    EXPECT_EQ(items[0].x, c.leftX) << c.align;
    EXPECT_EQ(items[1].x, c.leftX + 20.0f);
    EXPECT_EQ(items[2].x, c.rightX) << "right items sit flush with the layout width";
    EXPECT_EQ(items[0].y, c.smallY) << c.align;
  }
  auto open = Line(100.0f, GuiHypAlign::Left);
  // Being unlimited overrides the width of 100 set before: GetWidth reports -2 and the remaining
  // room is practically endless.
  open->SetUnlimited(true);
  EXPECT_EQ(open->GetWidth(), -2);
  EXPECT_EQ(open->GetRemainingWidth(), 1e20f);
}

// The first two lines share a row as high as the taller window, 16, and the third adds 10, which
// makes 26. The second layer starts at 50 and holds a 5 high window, so the page's content ends at
// 55.
TEST_F(LinesTest, PageRowsAndPlacement) {
  GuiHypDocPage page;
  page.SetHost(host);
  page.SetPageSize(200.0f, 100.0f);
  GuiHypDocLayer* first = page.AddLayer(GeRect{0, 0, 200, 100});
  GuiHypDocLayer* second = page.AddLayer(GeRect{10, 50, 100, 50});
  GeWindow* a = Item(20, 10);
  GeWindow* b = Item(20, 16);
  GeWindow* c = Item(20, 10);
  auto l1 = Line(200.0f, GuiHypAlign::Left | GuiHypAlign::Top);
  l1->AddWindow(a, 0, GuiHypDocItem::kObject);
  l1->SetEndsRow(false);  // shares the next line's row
  auto l2 = Line(200.0f, GuiHypAlign::Right | GuiHypAlign::Top);
  l2->AddWindow(b, 0, GuiHypDocItem::kObject);
  auto l3 = Line(200.0f, GuiHypAlign::Left | GuiHypAlign::Top);
  l3->AddWindow(c, 0, GuiHypDocItem::kObject);
  first->lines.push_back(std::move(l1));
  first->lines.push_back(std::move(l2));
  first->lines.push_back(std::move(l3));
  auto l4 = Line(100.0f, GuiHypAlign::Left);
  l4->AddWindow(Item(5, 5), 0, GuiHypDocItem::kObject);
  second->lines.push_back(std::move(l4));
  page.Measure();
  EXPECT_EQ(first->measuredHeight, 26.0f);
  EXPECT_EQ(page.GetContentHeight(), 55.0f);
  // The margin of 2 shifts the windows both across and down, so b, aligned right, stands at 200 -
  // 20 + 2 = 182. Row tops are kept without the margin and cover the first layer's rows, not the
  // second layer's line.
  page.Place(2.0f);
  EXPECT_EQ(page.GetRowCount(), 2u);
  EXPECT_EQ(page.GetRowTops(), (std::vector<float>{0.0f, 16.0f}));
  EXPECT_EQ(a->GetPosition().x, 2.0f);
  EXPECT_EQ(a->GetPosition().y, 2.0f);
  EXPECT_EQ(b->GetPosition().x, 182.0f);
  EXPECT_EQ(b->GetPosition().y, 2.0f);
  EXPECT_EQ(c->GetPosition().y, 18.0f);
  EXPECT_EQ(a->GetParent(), host);

  // Numbers count lines and not rows: c is in the second row but gets "line3".
  page.NameLines("line");
  EXPECT_EQ(a->GetUserProperty("ControlNode"), "line1");
  EXPECT_EQ(c->GetUserProperty("ControlNode"), "line3");

  std::vector<GeWindow*> hits;
  // A window has to lie wholly inside the rectangle. With the margin, a ends at 12, while b ends
  // at 18 and sticks out by one pixel.
  page.CollectHitItems(GeRect{0, 0, 200, 17}, hits);
  EXPECT_EQ(hits, (std::vector<GeWindow*>{a}));

  page.Clear();
  EXPECT_TRUE(page.Layers().empty());
  EXPECT_EQ(page.GetRowCount(), 0u);
}

// A line with text is selected as a whole or not at all. Its items are 21 + 20 + 14 = 55 wide, so
// a rectangle of 50 yields nothing although it covers the first two, and one of 60 yields all
// three.
TEST_F(LinesTest, TextLinesAreAllOrNothingForHits) {
  auto line = Line(200.0f, GuiHypAlign::Left | GuiHypAlign::Top);
  line->AddTextPiece(u"abc", 3, 21.0f, 12.0f, "", -100, 0);
  line->AddWindow(Item(20, 10), 0, GuiHypDocItem::kImage);
  line->AddTextPiece(u"de", 2, 14.0f, 12.0f, "", -100, 0);
  // Two windows for two text pieces; the image window was made by the test and is not handed over.
  ASSERT_EQ(doc.adopted.size(), 2u);
  EXPECT_EQ(doc.adopted[0]->GetName(), "__BDI_");
  line->Measure();
  line->SetLayoutWidth(200.0f);
  line->PlaceWindows();
  std::vector<GeWindow*> hits;
  line->CollectHitItems(GeRect{0, 0, 50, 20}, hits);
  EXPECT_TRUE(hits.empty());
  line->CollectHitItems(GeRect{0, 0, 60, 20}, hits);
  EXPECT_EQ(hits.size(), 3u);
}

TEST_F(LinesTest, TruncateWithEllipsis) {
  // room for "..." (21 px): it goes after the last item
  auto roomy = Line(100.0f, GuiHypAlign::Left);
  roomy->AddTextPiece(u"ab", 2, 14.0f, 12.0f, "", -100, 0);
  // 100 - 14 leaves 86, plenty for the dots.
  roomy->TruncateWithEllipsis();
  EXPECT_EQ(Texts(*roomy), (std::vector<std::string>{"ab/2", ".../2"}));

  // a two-character text at the end is dropped for a separate "..."
  auto two = Line(40.0f, GuiHypAlign::Left);
  two->AddSpace(10, 10, 0);
  two->AddTextPiece(u"ab", 2, 14.0f, 12.0f, "", -100, 0);
  // Only 40 - 24 = 16 remain, less than the 21 needed. Dropping "ab" raises that to 30, and the
  // dots fit beside the space.
  two->TruncateWithEllipsis();
  EXPECT_EQ(Texts(*two), (std::vector<std::string>{"space", ".../2"}));

  // a longer text has its last three characters replaced
  auto longer = Line(60.0f, GuiHypAlign::Left);
  longer->AddTextPiece(u"abc中文f", 6, 42.0f, 12.0f, "", -100, 0);
  longer->AddTextPiece(u"ab", 2, 14.0f, 12.0f, "", -100, 0);
  // 4 of 60 remain at first. Dropping "ab" gives 18, still too little, so the piece before it
  // loses its last three characters to the dots.
  longer->TruncateWithEllipsis();
  EXPECT_EQ(Texts(*longer), (std::vector<std::string>{"abc.../2"}));

  // nothing can make room: the line keeps what remains, no ellipsis
  auto tiny = Line(10.0f, GuiHypAlign::Left);
  tiny->AddSpace(10, 10, 0);
  tiny->TruncateWithEllipsis();
  EXPECT_TRUE(tiny->Items().empty());

  // a layer keeps its first lines and cuts the last kept one
  GuiHypDocLayer layer;
  for (int i = 0; i < 3; ++i) {
    auto l = Line(100.0f, GuiHypAlign::Left);
    l->AddTextPiece(u"x", 1, 7.0f, 12.0f, "", -100, 0);
    layer.lines.push_back(std::move(l));
  }
  std::vector<std::unique_ptr<GuiHypDocLine>> removed;
  // A limit of 0 cuts nothing, and neither does one equal to the number of lines.
  layer.TruncateLines(0, &removed);
  layer.TruncateLines(3, &removed);
  EXPECT_EQ(layer.lines.size(), 3u);
  // The third line moves into removed, which then owns it, and the second gets the dots even
  // though its own text had room.
  layer.TruncateLines(2, &removed);
  EXPECT_EQ(layer.lines.size(), 2u);
  EXPECT_EQ(removed.size(), 1u);
  EXPECT_EQ(Texts(*layer.lines[1]), (std::vector<std::string>{"x/2", ".../2"}));
}

}  // namespace
