// The link text window: its mark-up laid out into text runs, link rectangles and image runs,
// clicks on links and goods pictures (701, 702), the scroll messages 303, 1402, 703, 704 and
// 1403, drawing into a canvas and on the screen, and hostile mark-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/WidgetTestSupport.h"
#include "ui/hypertext/GeLinkText.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

std::string F(float v) {
  const int i = int(v);
  return float(i) == v ? std::to_string(i) : std::to_string(v);
}

// RecordingFont: 7 px a byte, font height 12, default line height 14. The window is 100 x 50.
class LinkTextTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
    s->images->Add("G1", GeSize{16.0f, 16.0f});
    s->images->Add("G2", GeSize{16.0f, 16.0f});
    s->images->Add("G3", GeSize{16.0f, 16.0f});
    s->images->Add("Icon", GeSize{16.0f, 16.0f});
    s->images->Add("Wide", GeSize{200.0f, 10.0f});
    s->images->Add("Tall", GeSize{10.0f, 450.0f});
  }
  void TearDown() override { s->module->SetMessageHandler(nullptr); }
  GeLinkText* NewText(const char* name = "Notice", GeWindow* parent = nullptr, bool withFont = true) {
    auto* t = static_cast<GeLinkText*>(s->Add(name, parent, GeRect{10.0f, 20.0f, 100.0f, 50.0f}, "GeLinkText"));
    if (withFont) t->SetFont(&font);
    t->OnLoaded();
    return t;
  }
  // Runs as "text@x,y" (with "#id" for links), images as "name@x,y wxh#id", rectangles likewise.
  static Strings Runs(const GeLinkText* t) {
    Strings out;
    for (const GeLinkText::TextRun& r : t->GetTextRuns())
      out.push_back(r.text + "@" + F(r.x) + "," + F(r.y) + (r.linkId ? "#" + std::to_string(r.linkId) : ""));
    for (const GeLinkText::ImageRun& r : t->GetImageRuns())
      out.push_back(std::string(r.image ? r.image->GetName() : "?") + "@" + F(r.x) + "," + F(r.y) + " " + F(r.width) +
                    "x" + F(r.height) + (r.linkId ? "#" + std::to_string(r.linkId) : ""));
    return out;
  }
  static Strings Rects(const GeLinkText* t) {
    Strings out;
    for (const GeLinkText::LinkRect& r : t->GetLinkRects())
      out.push_back(F(r.x) + "," + F(r.y) + " " + F(r.width) + "x" + F(r.height) + "#" + std::to_string(r.linkId));
    return out;
  }
  // The handler's records as "Msg:Data/Dest".
  static Strings Sent() {
    Strings out;
    for (const GeUIMSG& m : HandlerRecorder::Records())
      out.push_back(std::to_string(m.Msg) + ":" + std::to_string(m.MsgData) + "/" + std::to_string(m.DestWindowId));
    HandlerRecorder::Records().clear();
    return out;
  }
  RecordingFont font;
};

TEST_F(LinkTextTest, LaysOutRunsLinksAndImages) {
  struct Case {
    std::string markup;
    Strings runs;
  } cases[] = {
      {"a<br>b", {"a@0,0", "b@0,14"}},
      // A goods picture (an id) is 40 x 40 whatever its size: the line's text moves down 26.
      {"ab<img=Btn.G1|0|9>c", {"ab@0,26", "c@54,26", "G1@14,0 40x40#9"}},
      // An icon keeps its size and sits on the bottom of its line.
      {"<img=Btn.Icon>x", {"x@16,2", "Icon@0,0 16x16"}},
      {"abcdefghijklmnop", {"abcdefghijklmn@0,0", "op@0,14"}},
      {"<link=3|FF00FF00|abcdefghijklmnop>", {"abcdefghijklmn@0,0#3", "op@0,14#3"}},
      // Wider than the window: dropped; wider than the rest of the line: on the next one.
      {"<img=Btn.Wide>z", {"z@0,0"}},
      {"abcdefghijklm<img=Btn.Icon>", {"abcdefghijklm@0,0", "Icon@0,14 16x16"}},
      // Unknown names, missing parts and images that do not exist add nothing.
      {"<b=1>x<link=7><img=><img=Btn.None|1|2><link=8|FFFF0000|>", {"x@0,0"}},
      {"<br><br>", {}},
      // An unterminated tag ends the layout: the line being built is never committed.
      {"a<br>b<color=FF00FF00", {"a@0,0"}},
      // Ids beyond 64 bits saturate.
      {"<link=99999999999999999999|FFFF0000|x><link=-99999999999999999999|FFFF0000|y>",
       {"x@0,0#9223372036854775807", "y@7,0#-9223372036854775808"}},
  };
  GeLinkText* t = NewText();
  for (const Case& c : cases) {
    t->SetText(c.markup.c_str());
    EXPECT_EQ(Runs(t), c.runs) << c.markup;
  }
  // Link rectangles: one per run, as wide as the run, default line height.
  t->SetText("ab<link=3|FF00FF00|abcdefghijklmnop>");
  EXPECT_EQ(Rects(t), (Strings{"14,0 84x14#3", "0,14 28x14#3"}));
  EXPECT_EQ(t->GetTotalHeight(), 28);
  // Colours: white by default, "color" for what follows, a link's own only for its text.
  t->SetText("a<color=FF0000FF>b<link=1|FFFF0000|c>d");
  ASSERT_EQ(t->GetTextRuns().size(), 4u);
  const GeColor white{1, 1, 1, 1}, blue{0, 0, 1, 1}, red{1, 0, 0, 1};
  EXPECT_EQ(t->GetTextRuns()[0].colour, white);
  EXPECT_EQ(t->GetTextRuns()[1].colour, blue);
  EXPECT_EQ(t->GetTextRuns()[2].colour, red);
  EXPECT_EQ(t->GetTextRuns()[2].savedColour, red);
  EXPECT_EQ(t->GetTextRuns()[3].colour, blue);
  // A tag body is read to 259 bytes: the rest of a longer one is lost.
  t->SetText(("<link=1|FFFF0000|" + std::string(300, 'x') + ">").c_str());
  size_t bytes = 0;
  for (const GeLinkText::TextRun& r : t->GetTextRuns()) bytes += r.text.size();
  EXPECT_EQ(bytes, GeLinkText::kMaxTagBytes - 16);
  // A '|' that is the second byte of a double-byte character does not split: the id part is
  // "\x81|5" (no number), the colour and the text keep their places.
  t->SetText("<link=\x81|5|FFFF0000|t\x81|>");
  ASSERT_EQ(t->GetTextRuns().size(), 1u);
  EXPECT_EQ(t->GetTextRuns()[0].text, "t\x81|");
  EXPECT_EQ(t->GetTextRuns()[0].colour, red);
  EXPECT_EQ(t->GetTextRuns()[0].linkId, 0);
  // GetLinkRect: by the id's high half, in order.
  t->SetText("<link=4294967297|FFFF0000|ab><link=3|FFFF0000|c><link=4294967298|FFFF0000|de>");
  EXPECT_EQ(t->GetLinkRect(1, 1), (GeRect{21.0f, 0.0f, 14.0f, 14.0f}));
  EXPECT_EQ(t->GetLinkRect(0, 0), (GeRect{14.0f, 0.0f, 7.0f, 14.0f}));
  EXPECT_EQ(t->GetLinkRect(2, 1), (GeRect{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(LinkTextTest, PressedLinksAndSelectedGoods) {
  GeLinkText* t = NewText();
  t->SetMessageTarget(9);
  t->SetText("<link=5|FFFF0000|go>");
  const GeColor red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
  s->Take();
  GeMouseArgs down = s->Mouse(1, GePoint{13.0f, 23.0f});
  t->OnMouseDown(down);
  EXPECT_EQ(t->GetPressedLink(), 5);
  EXPECT_EQ(t->GetTextRuns()[0].colour, yellow);
  const std::string h = std::to_string(t->GetHandle());
  EXPECT_EQ(s->TakeShort(4), (Strings{"101/0/13/23", "701/0/0/5"}));
  // Mouse moves post nothing; the release restores the colour and posts nothing either.
  GeMouseArgs move = s->Mouse(0, GePoint{30.0f, 30.0f});
  t->OnMouseMove(move);
  GeMouseArgs up = s->Mouse(1, GePoint{13.0f, 23.0f});
  t->OnMouseUp(up);
  EXPECT_EQ(t->GetPressedLink(), 0);
  EXPECT_EQ(t->GetTextRuns()[0].colour, red);
  EXPECT_TRUE(s->Take().empty());
  // Leaving while pressed restores as well; the right button and misses press nothing.
  t->OnMouseDown(down);
  GeMouseArgs leave = s->Mouse(0, GePoint{0.0f, 0.0f});
  t->OnMouseLeave(leave);
  EXPECT_EQ(t->GetTextRuns()[0].colour, red);
  s->Take();
  GeMouseArgs right = s->Mouse(2, GePoint{13.0f, 23.0f});
  t->OnMouseDown(right);
  GeMouseArgs miss = s->Mouse(1, GePoint{40.0f, 23.0f});
  t->OnMouseDown(miss);
  EXPECT_EQ(s->TakeShort(1), (Strings{"102", "101"}));
  EXPECT_EQ(t->GetTextRuns()[0].colour, red);

  // Goods pictures of group 3 and one of group 4 (on the next line): one selected per group;
  // 702 carries the id's high half in MsgData and its low half in wParam.
  t->SetText("<img=Btn.G1|3|4294967304><img=Btn.G2|3|8><img=Btn.G3|4|9>");
  ASSERT_EQ(Runs(t), (Strings{"G1@0,0 40x40#4294967304", "G2@40,0 40x40#8", "G3@0,40 40x40#9"}));
  auto selected = [&] {
    std::string out;
    for (const GeLinkText::ImageRun& r : t->GetImageRuns()) out += r.selected ? '1' : '0';
    return out;
  };
  s->Take();
  GeMouseArgs g1 = s->Mouse(1, GePoint{15.0f, 25.0f});
  t->OnMouseDown(g1);
  EXPECT_EQ(selected(), "100");
  EXPECT_EQ(s->Take().back(), "702:" + h + ":9:1:8:0");
  GeMouseArgs g3 = s->Mouse(1, GePoint{15.0f, 65.0f});
  t->OnMouseDown(g3);
  EXPECT_EQ(selected(), "101");
  GeMouseArgs g2 = s->Mouse(1, GePoint{55.0f, 25.0f});
  t->OnMouseDown(g2);
  EXPECT_EQ(selected(), "011");
  // The click point follows the scroll position: 30 down, y 31 is the third picture's row.
  t->SendCommand(704, 0, 0, 0);
  ASSERT_EQ(t->GetScrollPosition(), 30);
  s->Take();
  GeMouseArgs g3s = s->Mouse(1, GePoint{15.0f, 31.0f});
  t->OnMouseDown(g3s);
  EXPECT_EQ(s->TakeShort(3).back(), "702/0/9");
}

TEST_F(LinkTextTest, ScrollMessages) {
  GeWindow* bar = s->Add("NoticeBar", nullptr, GeRect{110.0f, 20.0f, 18.0f, 50.0f});
  auto* t = static_cast<GeLinkText*>(s->Add("Notice", nullptr, GeRect{10.0f, 20.0f, 100.0f, 50.0f}, "GeLinkText"));
  t->SetFont(&font);
  t->SetUserProperty("Scrollbar", "NoticeBar");
  t->SetMessageTarget(9);
  s->Take();
  t->OnLoaded();
  const std::string h = std::to_string(t->GetHandle());
  const std::string b = std::to_string(bar->GetHandle());
  EXPECT_EQ(t->GetScrollBarHandle(), bar->GetHandle());
  EXPECT_EQ(bar->GetMessageTarget(), t->GetHandle());
  EXPECT_EQ(s->Take(), (Strings{"1402:" + h + ":" + b + ":0:0:0"}));
  // A short text: 303 0 and 1402 0 sent to the bar at once.
  t->SetText("a");
  EXPECT_EQ(Sent(), (Strings{"303:0/" + b, "1402:0/" + b}));
  // A taller one: 303 1 only.
  t->SetText("a<br>b<br>c<br>d<br>e");
  EXPECT_EQ(Sent(), (Strings{"303:1/" + b}));
  EXPECT_EQ(t->GetMaxScroll(), 20);
  // 1403 from the bar: the thousandths of the maximum; forged values clamp.
  t->SetText("<img=Btn.Tall>");
  Sent();
  ASSERT_EQ(t->GetMaxScroll(), 400);
  EXPECT_TRUE(t->OnCommand(UIMsg(1403, bar->GetHandle(), 250)));
  EXPECT_EQ(t->GetScrollPosition(), 100);
  EXPECT_TRUE(t->OnCommand(UIMsg(1403, 0, 0xFFFFFFFFu)));
  EXPECT_EQ(t->GetScrollPosition(), 400);
  // 703 and 704: top and bottom, the bar told by a posted 1402; answered 0.
  s->Take();
  EXPECT_FALSE(t->OnCommand(UIMsg(703)));
  EXPECT_EQ(t->GetScrollPosition(), 0);
  EXPECT_FALSE(t->OnCommand(UIMsg(704)));
  EXPECT_EQ(t->GetScrollPosition(), 400);
  EXPECT_EQ(s->Take(), (Strings{"1402:" + h + ":" + b + ":0:0:0", "1402:" + h + ":" + b + ":1000:0:0"}));
  // A shorter text clamps the position.
  t->SetText("a<br>b<br>c<br>d<br>e");
  EXPECT_EQ(t->GetScrollPosition(), 20);
  // An empty text lays nothing out and sends nothing.
  Sent();
  t->SetText("");
  EXPECT_TRUE(t->GetTextRuns().empty());
  EXPECT_TRUE(Sent().empty());

  // Without a bar the sends go to the message target, and 703 posts to it.
  GeLinkText* lone = NewText("Lone");
  lone->SetMessageTarget(9);
  Sent();
  s->Take();
  lone->SetText("a");
  EXPECT_EQ(Sent(), (Strings{"303:0/9", "1402:0/9"}));
  lone->OnCommand(UIMsg(703));
  EXPECT_EQ(s->Take(), (Strings{"1402:" + std::to_string(lone->GetHandle()) + ":9:0:0:0"}));
}

TEST_F(LinkTextTest, DrawsIntoItsCanvasOrOnTheScreen) {
  auto* owner = static_cast<CanvasOwner*>(s->Add("Owner", nullptr, GeRect{0.0f, 0.0f, 400.0f, 300.0f}, "CanvasOwner"));
  GeLinkText* t = NewText("InCanvas", owner);
  t->SetText("ab<link=5|FFFF0000|cd><img=Btn.G1|1|2><img=Btn.Icon>");
  ImageDraws().clear();
  EXPECT_TRUE(t->IsSelfDrawn());
  ASSERT_EQ(owner->canvas.texts.size(), 2u);
  EXPECT_EQ(owner->canvas.texts[0].text, "ab");
  // The line is 40 high: text 26 down, the goods picture inset by 2, the icon on the bottom.
  EXPECT_EQ(owner->canvas.texts[0].rect, (GeRect{10.0f, 46.0f, 100.0f, 14.0f}));
  EXPECT_EQ(owner->canvas.texts[1].text, "cd");
  EXPECT_EQ(owner->canvas.texts[1].top, (GeColor{1, 0, 0, 1}));
  ASSERT_EQ(ImageDraws().size(), 2u);
  EXPECT_EQ(ImageDraws()[0].how, "CanvasStretched");
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{40.0f, 22.0f, 36.0f, 36.0f}));
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{78.0f, 44.0f, 16.0f, 16.0f}));
  EXPECT_EQ(ImageDraws()[0].colour, (GeColor{1, 1, 1, 1}));
  // The screen pass draws the same content.
  GeLinkText* screen = NewText("OnScreen");
  screen->SetText("ab<img=Btn.Icon>");
  ImageDraws().clear();
  font.drawn.clear();
  screen->Draw();
  EXPECT_EQ(font.drawn, (Strings{"ab"}));
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{24.0f, 20.0f, 16.0f, 16.0f}));
  // No font anywhere: nothing laid out, nothing drawn, nothing sent.
  HandlerRecorder::Records().clear();
  GeLinkText* bare = NewText("Bare", owner, false);
  bare->SetText("<link=1|FFFF0000|x>");
  EXPECT_TRUE(bare->GetTextRuns().empty());
  EXPECT_TRUE(HandlerRecorder::Records().empty());
  owner->canvas.texts.clear();
  EXPECT_TRUE(bare->IsSelfDrawn());
  EXPECT_TRUE(owner->canvas.texts.empty());
}

}  // namespace

namespace {

void RegisterAllWidgets(GeWindowFactoryRegistry* registry) {
  RegisterWidgetFactories(registry);
  RegisterHypertextFactories(registry);
}

// Both types at their places of the standard table: after the scroll bar, the link text before
// the count-down and the multi-line box before the list box and the hypertext pieces.
TEST(HypertextRegistrationTest, LinkTextAndMultiEditboxTakeTheirTablePlaces) {
  ScopedWidgetFactoryHook hook(&RegisterAllWidgets);
  UIModuleScope ui;
  const std::vector<std::string>& order = ui.module->GetFactoryRegistry()->GetRegistrationOrder();
  const Strings sequence = {"GeUIScrollBar", "GeLinkText", "GeCountDown", "GeMultiEditbox",
                            "GeUIListbox",   "GeUIMood",   "GeUIRichEditbox"};
  Strings seen;
  for (const std::string& type : order)
    if (std::find(sequence.begin(), sequence.end(), type) != sequence.end()) seen.push_back(type);
  EXPECT_EQ(seen, sequence);
  GeWindow* box = ui.module->CreateAndRegisterWindow("GeMultiEditbox", "M", "");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->HasFlag(GeWindowFlag::TextInput));
  EXPECT_TRUE(box->HasFlag(GeWindowFlag::RootUpdated));
  EXPECT_EQ(box->GetFocusMode(), 1);
  std::string text;
  EXPECT_TRUE(box->GetProperty("MaxLenght", text));
  EXPECT_EQ(text, "1024");
  box->SetProperty("MaxLine", " 7");
  EXPECT_TRUE(box->GetProperty("MaxLine", text));
  EXPECT_EQ(text, "7");
  EXPECT_NE(dynamic_cast<GeLinkText*>(ui.module->CreateAndRegisterWindow("GeLinkText", "L", "")), nullptr);
}

}  // namespace
