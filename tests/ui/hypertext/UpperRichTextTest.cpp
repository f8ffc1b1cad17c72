// The upper-case rich text: its mark-up, the layout of runs and items into child windows, the
// window's scrolling and properties, and the fading rich text's reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeFadeRichText.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// %g drops trailing zeros and the decimal point, so whole pixels read as "40" and only real
// fractions show a point. That keeps the expected strings short and exact.
std::string RtF(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

std::string RtR(const GeRect& r) { return RtF(r.x) + "," + RtF(r.y) + "," + RtF(r.w) + "," + RtF(r.h); }

// The tests build a window with Make, which runs the whole path from mark-up to child windows, and
// compare the text form from Children with literals. The numbers in those literals rest on the
// set-up: the recording font gives 7 by 12 pixels to a single-byte character, the screen scale is
// 1 and the line factor is 1. A change to any of the three shifts nearly all expected rectangles.
class UpperRichTextTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    s->recorder->Define("GetScreenScaleValue", "1");
    // The scale defined above takes effect through this call, so the order of the two lines
    // matters.
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
    s->images->Add("P40", GeSize{40, 40});
    s->images->Add("P20", GeSize{20, 20});
    s->images->Add("P200", GeSize{200, 20});
    s->images->Add("Tall", GeSize{10, 400});
    s->images->Add("Bg", GeSize{8, 8});
  }
  // A loaded rich text at rect under parent (the root when null), lines at factor 1.
  GeRichText* Make(const GeRect& rect, const std::string& text, const Strings& props = {}, GeWindow* parent = nullptr,
                   const char* type = "GeRichText") {
    // The running count gives each window its own name, since one test makes many of them and the
    // earlier ones stay alive beside the new one.
    auto* w = static_cast<GeRichText*>(s->Add(("Rich" + std::to_string(++count)).c_str(), parent, rect, type));
    // Font and line factor are set before the text, so the first layout already measures with
    // them.
    w->SetFont(&font);
    w->SetProperty("LineSpace", "1");
    // Properties come as name and value in turn; the bound i + 1 ignores a name left without a
    // value. AutoScrollbar takes the user-property path, the others are plain properties.
    for (size_t i = 0; i + 1 < props.size(); i += 2) {
      if (props[i] == "AutoScrollbar") w->SetUserProperty(props[i].c_str(), props[i + 1].c_str());
      else w->SetProperty(props[i].c_str(), props[i + 1].c_str());
    }
    w->SetText(text.c_str());
    w->OnLoaded();
    return w;
  }
  // Each child: text windows as "text@rect#colour~effect" (links with "L"), others as "Type@rect".
  static Strings Children(GeRichText* w, bool withColour = false) {
    Strings out;
    for (GeWindow* c : w->Children()) {
      std::string d;
      // The link cast comes first, so a link gets its L form even if it would also pass the
      // static-text cast below. Links carry no colour or effect in their text, with or without
      // withColour.
      if (auto* link = dynamic_cast<GeLink*>(c)) {
        d = "L" + link->GetText() + "@" + RtR(c->GetRect());
      } else if (auto* t = dynamic_cast<GeStaticText*>(c)) {
        d = t->GetText() + "@" + RtR(c->GetRect());
        if (withColour) d += "#" + GeColorHelper::ColorToString(t->TopColor) + "~" + std::to_string(t->GetEffect());
      } else {
        d = std::string(c->GetWindowClass()->typeName) + "@" + RtR(c->GetRect());
      }
      out.push_back(d);
    }
    return out;
  }
  // Takes the recorded messages as it counts, so each call reports only the 707s since the last
  // take.
  int Count707() {
    int n = 0;
    for (const std::string& m : s->TakeShort(1)) n += m == "707";
    return n;
  }
  RecordingFont font;
  int count = 0;
};

TEST_F(UpperRichTextTest, MarkupBecomesRunsAndItems) {
  // Only mood 1 has a frame. In the table below ids 0 and 2 therefore yield no window, while id 1
  // yields one of the frame's 18 by 16 pixels.
  GetUIMoodTable()[1].frames.push_back(GeCountedPtr<GeImage>(s->images->Add("M0", GeSize{18, 16})));
  GetUIMoodTable()[1].loaded = 1;
  SetUIMoodCount(1);
  // Doubled marks are escapes: "a<<b<>c<|d" becomes the seven characters "a<b>c|d", 49 pixels
  // wide. Tag and attribute names ignore case, but the effect value does not: "shadow" leaves
  // effect 0 where "Shadow" gives 1. Of a repeated attribute the first counts, so LINESPACE with 2
  // and then 3 gives a height of 24. Factors of 0.05, 150 and nan are refused and the height stays
  // 12.
  const struct {
    const char* markup;
    // Child order is not reading order: the mood comes before the "a" that stands to its left.
    // That "a" sits at y 4 because text rests on the bottom of the 16-pixel line. A LINK without
    // an id becomes ordinary text, with an id it becomes a GeLink. "<BR|>" does not break the line
    // but "<BR|nothing>" does, as in the ParseTag rows of the next test.
    Strings want;
  } cases[] = {
      {"a<<b<>c<|d", {"a<b>c|d@0,0,49,12#FFF9F2E8~0"}},
      {"x>y|z", {"x>y|z@0,0,35,12#FFF9F2E8~0"}},
      {"<color|Value=FFFF0000>r", {"r@0,0,7,12#FFFF0000~0"}},
      {"<EFFECT|value=shadow>a<EFFECT|value=Shadow>b<EFFECT|value=Stroke|value=Shadow>c",
       {"a@0,0,7,12#FFF9F2E8~0", "b@7,0,7,12#FFF9F2E8~1", "c@14,0,7,12#FFF9F2E8~2"}},
      {"a<LINK|text=L>b", {"a@0,0,7,12#FFF9F2E8~0", "L@7,0,7,12#FFFFFFFF~0", "b@14,0,7,12#FFF9F2E8~0"}},
      {"a<LINK|text=L|id=5|color=FF00FF00>b",
       {"a@0,0,7,12#FFF9F2E8~0", "LL@7,0,7,12", "b@14,0,7,12#FFF9F2E8~0"}},
      {"<FOO|x=1>t", {"t@0,0,7,12#FFF9F2E8~0"}},
      {"abc<IMG|file=Btn.P20", {}},
      {"a<BR|value=10>\nb", {"a@0,0,7,12#FFF9F2E8~0", "b@0,34,7,12#FFF9F2E8~0"}},
      {"<BR|>x", {"x@0,0,7,12#FFF9F2E8~0"}},
      {"<BR|nothing>x", {"x@0,12,7,12#FFF9F2E8~0"}},
      {"<LINESPACE|value=0.05>a<LINESPACE|value=150>b<LINESPACE|value=nan>c",
       {"a@0,0,7,12#FFF9F2E8~0", "b@7,0,7,12#FFF9F2E8~0", "c@14,0,7,12#FFF9F2E8~0"}},
      {"<LINESPACE|value=2|value=3>a", {"a@0,0,7,24#FFF9F2E8~0"}},
      {"<MOOD|id=0><MOOD|id=2>a<MOOD|id=1>", {"GeUIMood@7,0,18,16", "a@0,4,7,12#FFF9F2E8~0"}},
      {"<TAB|value=30>a<FIXWIDTH|value=0>b", {"a@30,0,7,12#FFF9F2E8~0", "b@37,0,7,12#FFF9F2E8~0"}},
      {"<IMG|file=Btn.Nope>a<ANI|file=Btn.Nope|frame=2>", {"a@0,0,7,12#FFF9F2E8~0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    GeRichText* w = Make(GeRect{0, 0, 300, 200}, c.markup);
    Strings got = Children(w, true);
    EXPECT_EQ(got, c.want);
  }
  // An unterminated tag leaves nothing visible, not even the text before it.
  GeRichText* w = Make(GeRect{0, 0, 300, 200}, "shown");
  // The one visible run here proves that the empty list after the next SetText comes from the
  // unterminated tag, not from a window that never showed anything.
  ASSERT_EQ(w->GetVisibleWindows().size(), 1u);
  w->SetText("gone<COLOR|value=FFFF0000");
  EXPECT_TRUE(w->GetVisibleWindows().empty());
  // The mood table is shared by all windows and holds an image of this fixture, so it is emptied
  // before the next test runs.
  GetUIMoodTable().clear();
  SetUIMoodCount(0);
}

TEST_F(UpperRichTextTest, TagsParseIntoOrderedPairs) {
  GeRichText* w = Make(GeRect{0, 0, 100, 100}, "");
  // A kind of -1 means no known tag. That covers an unknown name and also a known one with nothing
  // after its bar, such as "BR|". Pieces without an equals sign add no pair, and repeated names
  // are all kept in their order.
  const struct {
    const char* content;
    int kind;
    Strings pairs;
  } cases[] = {
      {"BR|", -1, {}},
      {"br|novalue", 2, {}},
      {"Link|TEXT=a=b|id=5|id=6", 3, {"TEXT=a=b", "id=5", "id=6"}},
      {"color", 4, {}},
      {"NOSUCH|a=b", -1, {}},
      {"IMG|=x", 0, {}},
      {"IMG|=x|a=b", 0, {"=x", "a=b"}},
      {"LINK|text=\x81\x7c|id=1", 3, {"text=\x81\x7c", "id=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(w->ParseTag(c.content), c.kind);
    Strings got;
    // Name and value are glued together again with the equals sign. In the double-byte row the
    // second byte equals the bar character, and it must stay inside the value instead of ending
    // it.
    for (const auto& [k, v] : w->GetAttributes()) got.push_back(k + "=" + v);
    EXPECT_EQ(got, c.pairs);
  }
  // Tag names match without regard to case, but only as a whole: a longer word that begins with
  // IMG is no tag.
  EXPECT_EQ(GeRichTextTagKind("linespace"), 22);
  EXPECT_EQ(GeRichTextTagKind("IMGX"), -1);

  // Stripping keeps plain text and puts each SUPERLINK text between two spaces, which is why two
  // texts in one tag give " p  q ". Empty pieces are skipped, while the first piece without an
  // equals sign ends the tag's attributes, so the text r after "broken" is lost. An unterminated
  // tag drops the rest of the string.
  const struct {
    const char* text;
    const char* plain;
  } strips[] = {
      {"x<SUPERLINK|text=Item>y", "x Item y"},
      {"a<COLOR|value=FFFF0000>b", "ab"},
      {"a<IMG|file=x", "a"},
      {"<<a<>\n<|", "<a>\n|"},
      {"a<", "a"},
      {"<superlink||type=1|TEXT=p|text=q|broken|text=r>", " p  q "},
      {"<SUPERLINK|text=\x81\x7c|x>", " \x81\x7c "},
  };
  for (const auto& c : strips) EXPECT_EQ(GeRichText::StripMarkup(c.text), c.plain) << c.text;
  // Control bytes 0x0b, 0x0c and 0x0d stand for the three mark-up characters. The literal is split
  // because b is a hex digit, and "\x0bb" would be read as a single escape.
  std::string restored = "\x0b" "b\x0c\x0d";
  GeRichText::RestoreMarkupChars(restored);
  EXPECT_EQ(restored, "<b>|");
  // The tag is removed first and the control bytes are turned back after it, so the restored
  // brackets are not taken for a tag.
  EXPECT_EQ(GeRichText::ParseTagAttributes("<COLOR|value=1>\x0bq\x0c"), "<q>");
}

TEST_F(UpperRichTextTest, GoodsTakeTheirSizeOrTheScaledDefault) {
  // Without a size the goods box is 54 by 54, whatever the size of its 20 by 20 image.
  GeRichText* w = Make(GeRect{0, 0, 300, 200}, "<IMG|file=Btn.P20|goods=7|tip=\x0b" "b\x0c|number=3>");
  ASSERT_EQ(w->GetChildCount(), 1);
  auto* box = dynamic_cast<GeContainer*>(w->GetChild(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RtR(box->GetRect()), "0,0,54,54");
  // A size of 0,0 counts as no size and falls back to the same default.
  EXPECT_EQ(Children(Make(GeRect{0, 0, 300, 200}, "<IMG|file=Btn.P20|goods=7|size=0,0|scale=1>")),
            (Strings{"GeContainer@0,0,54,54"}));
  // One side other than zero is enough for the size to be taken as written, even with a height of
  // 0.
  EXPECT_EQ(Children(Make(GeRect{0, 0, 300, 200}, "<IMG|file=Btn.P20|goods=7|size=30,0>")),
            (Strings{"GeContainer@0,0,30,0"}));
}

TEST_F(UpperRichTextTest, LinesWrapAndAlign) {
  // Wrap at 100 - 5 without splitting a double-byte character.
  const std::string text = "abcdefghij\xd6\xd0\xce\xc4klmnopqrstuvwxyz\xd6\xd0";
  // With the margin, lines run from 5 to 95, which is 90 pixels. The 26 single-byte letters alone
  // need 182, so at least three runs must come out.
  GeRichText* w = Make(GeRect{0, 0, 100, 300}, text, {"Margin", "5"});
  std::string joined;
  int runs = 0;
  for (GeWindow* c : w->Children()) {
    ++runs;
    EXPECT_LE(c->GetPosition().x + c->GetSize().w, 95.0f) << c->GetText();
    const std::string t = c->GetText();
    size_t i = 0;
    while (i < t.size()) i += GbkCharLength(t, i);
    // 0x81 is the lowest lead byte in GBK, but trail bytes reach that range too. A high last byte
    // is therefore a fault only if it does not complete a pair with the byte before it.
    EXPECT_FALSE(t.size() >= 2 && GbkCharLength(t, t.size() - 1) == 1 && uint8_t(t.back()) >= 0x81 &&
                 GbkCharLength(t, t.size() - 2) != 2)
        << "a lead byte at the end of " << t;
    joined += t;
  }
  // The runs joined in child order give the input back, so wrapping neither loses nor repeats a
  // byte.
  EXPECT_EQ(joined, text);
  EXPECT_GE(runs, 3);
  // AutoWrap off: one run at the margin, the window sized with both margins.
  w = Make(GeRect{0, 0, 100, 300}, "abc", {"Margin", "5", "AutoWrap", "false"});
  EXPECT_EQ(Children(w), (Strings{"abc@5,5,21,12"}));
  // Three letters take 21 pixels and the margin is added on both sides: 21 + 10 = 31 wide, 12 + 10
  // = 22 high. The given 100 by 300 is replaced.
  EXPECT_EQ(RtR(w->GetRect()), "0,0,31,22");

  const struct {
    const char* markup;
    Strings want;
  } cases[] = {
      {"<IMG|file=Btn.P40>ab", {"GeStaticImage@0,0,40,40", "ab@40,28,14,12"}},
      {"<IMG|file=Btn.P40><ANCHOR|value=32>ab", {"GeStaticImage@0,0,40,40", "ab@40,14,14,12"}},
      {"<IMG|file=Btn.P40><ANCHOR|value=8>ab", {"GeStaticImage@0,0,40,40", "ab@40,0,14,12"}},
      {"<IMG|file=Btn.P40><IMG|file=Btn.P20>", {"GeStaticImage@0,0,40,40", "GeStaticImage@40,0,20,20"}},
      {"<IMG|file=Btn.P40><ANCHOR|value=32><IMG|file=Btn.P20>",
       {"GeStaticImage@0,0,40,40", "GeStaticImage@40,10,20,20"}},
      {"<IMG|file=Btn.P40><ANCHOR|value=16><IMG|file=Btn.P20>",
       {"GeStaticImage@0,0,40,40", "GeStaticImage@40,20,20,20"}},
      {"<IMG|file=Btn.P200>x", {"x@0,0,7,12"}},
      {"<IMG|file=Btn.P40|size=10,5>", {"GeStaticImage@0,0,10,5"}},
      {"<ANCHOR|value=2>ab", {"ab@86,0,14,12"}},
      {"<ANCHOR|value=4>ab", {"ab@43,0,14,12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(Children(Make(GeRect{0, 0, 100, 300}, c.markup)), c.want);
  }
}

TEST_F(UpperRichTextTest, LinkPiecesPairAcrossLines) {
  // Eight letters fill 56 of the 60 pixels, so the sixteen letters of the link split into two
  // equal pieces.
  GeRichText* w = Make(GeRect{0, 0, 60, 300}, "<LINK|text=abcdefghijklmnop|id=5>");
  EXPECT_EQ(Children(w), (Strings{"Labcdefgh@0,0,56,12", "Lijklmnop@0,12,56,12"}));
  GeWindow* a = w->GetChild(0);
  GeWindow* b = w->GetChild(1);
  // Each half names the other as its message target, which ties the two windows to one link.
  EXPECT_EQ(a->GetMessageTarget(), b->GetHandle());
  EXPECT_EQ(b->GetMessageTarget(), a->GetHandle());
  // The lookup by id answers with the first piece in screen coordinates, and with an empty
  // rectangle for an id that no link has.
  EXPECT_EQ(RtR(w->GetLinkRect(5, 0)), RtR(a->GetScreenRect()));
  EXPECT_EQ(RtR(w->GetLinkRect(6, 0)), "0,0,0,0");

  w = Make(GeRect{0, 0, 60, 300}, "<LINK|text=abcdefghijklmnopqrst|id=5>");
  ASSERT_EQ(w->GetChildCount(), 3);
  // Twenty letters make pieces of 8, 8 and 4. Pairing covers two windows only, so the third piece
  // has no target.
  EXPECT_EQ(w->GetChild(0)->GetMessageTarget(), w->GetChild(1)->GetHandle());
  EXPECT_EQ(w->GetChild(2)->GetMessageTarget(), 0u);
}

TEST_F(UpperRichTextTest, BackgroundsFillTheWindowBehindEverything) {
  // The tag also ends the run, so "ab" and "cd" are separate windows and the background is the
  // third child.
  GeRichText* w = Make(GeRect{0, 0, 120, 80}, "ab<BACKGROUND|file=Btn.Bg>cd");
  ASSERT_EQ(w->GetChildCount(), 3);
  // The front of the draw list is painted first, so being there puts the image behind the text. It
  // is stretched from 8 by 8 to the whole window.
  GeWindow* bg = w->DrawList().front();
  EXPECT_TRUE(dynamic_cast<GeStaticImage*>(bg) != nullptr);
  EXPECT_EQ(RtR(bg->GetRect()), "0,0,120,80");
}

TEST_F(UpperRichTextTest, TheVisibleListReachesOnePixelBeyondTheEdges) {
  GeRichText* w = Make(GeRect{0, 0, 100, 30}, "a<BR>b<BR>c<BR>d<BR>e");
  // Five lines of 12 pixels make 60 in a window of 30, which leaves room for the offsets of 13 and
  // 14 below.
  ASSERT_GT(w->GetMaxScroll(), 0);
  GeWindow* first = w->GetChild(0);
  w->SetScrollPos(13);  // bottom edge at -1
  EXPECT_EQ(first->GetPosition().y, -13.0f);
  EXPECT_EQ(w->GetVisibleWindows().front(), first);
  w->SetScrollPos(14);  // at -2
  EXPECT_NE(w->GetVisibleWindows().front(), first);
  // A new layout starts at the top again.
  w->SetText("a<BR>b<BR>c<BR>d<BR>e<BR>f");
  EXPECT_EQ(w->GetScrollPos(), 0);
}

TEST_F(UpperRichTextTest, TheBuiltInScrollBarNarrowsTheWindowForTallTexts) {
  GeWindow* form = s->AddForm("F", GeRect{0, 0, 400, 400});
  const std::string tall = "<IMG|file=Btn.Tall>";
  GeRichText* w = Make(GeRect{10, 10, 200, 100}, "", {"AutoScrollbar", "true"}, form);
  w->SetText(tall.c_str());
  GeUIScrollBar* bar = w->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetParent(), form);
  // The bar belongs to the parent and not to the text window. It takes the last 20 pixels of the
  // original width: 10 + 200 - 20 = 190.
  EXPECT_EQ(RtR(bar->GetRect()), "190,10,20,100");
  EXPECT_EQ(w->GetSize().w, 180.0f);
  // A text that fits gives the width back, so the narrowing must not add up from one text to the
  // next.
  w->SetText("short");
  EXPECT_EQ(w->GetSize().w, 200.0f);
  // Without a parent the bar is turned off.
  auto* lone = static_cast<GeRichText*>(s->module->CreateAndRegisterWindow("GeRichText", "Lone", ""));
  lone->SetFont(&font);
  lone->SetUserProperty("AutoScrollbar", "true");
  EXPECT_TRUE(lone->Initialise());
  EXPECT_EQ(lone->GetScrollBar(), nullptr);
  s->module->DestroyWindow(lone);
}

TEST_F(UpperRichTextTest, WheelCommandsAndTheBarScroll) {
  GeWindow* form = s->AddForm("F", GeRect{0, 0, 400, 400});
  GeRichText* w = Make(GeRect{0, 0, 100, 100}, "<IMG|file=Btn.Tall>", {"AutoScrollbar", "true"}, form);
  ASSERT_EQ(w->GetMaxScroll(), 300);
  // Drops whatever creation and layout recorded, so that the counts below begin at zero.
  s->Take();
  GeMouseArgs up;
  up.fWheelChange = 1.0f;
  // At the top there is nowhere to go, and 707 is posted only when the offset really changes.
  w->OnMouseWheel(up);
  EXPECT_EQ(w->GetScrollPos(), 0);
  EXPECT_EQ(Count707(), 0);
  GeMouseArgs down;
  down.fWheelChange = -1.0f;
  w->OnMouseWheel(down);
  EXPECT_TRUE(down.handled);
  // One wheel step is one line of 12 pixels. The bar follows at once with the offset as a share of
  // the 300 that can be scrolled.
  EXPECT_EQ(w->GetScrollPos(), 12);
  EXPECT_EQ(Count707(), 1);
  EXPECT_FLOAT_EQ(w->GetScrollBar()->GetScrollPosition(), 12.0f / 300.0f);

  // The last field of 1403 is the position in thousandths of the scroll range: 500 of 1000 times
  // 300 gives 150. Sending the same position again moves nothing and so posts nothing.
  EXPECT_TRUE(w->OnCommand(UIMsg(1403, 0, 500)));
  EXPECT_EQ(w->GetScrollPos(), 150);
  EXPECT_EQ(Count707(), 1);
  EXPECT_TRUE(w->OnCommand(UIMsg(1403, 0, 500)));
  EXPECT_EQ(Count707(), 0);
  // 704 goes to the end, 706 and 705 move one line down and up, and 703 returns to the top. A step
  // past the end is held at 300.
  w->OnCommand(UIMsg(704));
  EXPECT_EQ(w->GetScrollPos(), 300);
  w->OnCommand(UIMsg(706));
  EXPECT_EQ(w->GetScrollPos(), 300);
  w->OnCommand(UIMsg(705));
  EXPECT_EQ(w->GetScrollPos(), 300 - w->GetLineHeight());
  w->OnCommand(UIMsg(703));
  EXPECT_EQ(w->GetScrollPos(), 0);
  // These four commands moved the text several times without a 707, unlike the wheel and 1403.
  EXPECT_EQ(Count707(), 0);

  // The end is reached with one pixel of slack: 299 of 300 counts, 298 does not.
  const struct {
    int32_t at;
    bool bottom;
  } ends[] = {{298, false}, {299, true}, {300, true}};
  for (const auto& e : ends) {
    w->SetScrollPos(e.at);
    EXPECT_EQ(w->IsScrolledToBottom(), e.bottom) << e.at;
  }
  // ModifyText keeps the place while the text is taller, else goes to the top.
  w->OnCommand(UIMsg(1403, 0, 167));
  EXPECT_EQ(w->GetScrollPos(), 50);
  w->ModifyText("<IMG|file=Btn.Tall>");
  EXPECT_EQ(w->GetScrollPos(), 50);
  w->ModifyText("x");
  EXPECT_EQ(w->GetScrollPos(), 0);
  // A text that fits has no scroll range and counts as being at its end. The wheel event after it
  // stays unhandled.
  EXPECT_TRUE(w->IsScrolledToBottom());
  GeMouseArgs idle;
  idle.fWheelChange = -1.0f;
  w->OnMouseWheel(idle);
  EXPECT_FALSE(idle.handled);
}

TEST_F(UpperRichTextTest, SegmentShowScrollsInWholeLines) {
  // int(12 x 1.625 + 0.5) = 20.
  auto* seg = static_cast<GeRichText*>(s->Add("Seg", nullptr, GeRect{0, 0, 100, 100}, "GeRichText"));
  seg->SetFont(&font);
  seg->SetProperty("LineSpace", "1.625");
  seg->SetProperty("SegmentShow", "true");
  seg->SetText("<IMG|file=Btn.Tall>");
  seg->OnLoaded();
  ASSERT_EQ(seg->GetLineHeight(), 20);
  ASSERT_GT(seg->GetMaxScroll(), 40);
  const int32_t max = seg->GetMaxScroll();
  const struct {
    uint32_t data;
    int32_t want;
  } cases[] = {{uint32_t(29000 / max + 1), 20}, {uint32_t((30000 + max - 1) / max), 40}};
  for (const auto& c : cases) {
    // Each row starts from the top, so the result does not depend on the row before it.
    seg->OnCommand(UIMsg(703));
    seg->OnCommand(UIMsg(1403, 0, c.data));
    EXPECT_EQ(seg->GetScrollPos(), c.want) << c.data;
  }
  // Direct positioning snaps as well: 28 is nearer to 20 than to 40.
  seg->SetScrollPos(28);
  EXPECT_EQ(seg->GetScrollPos(), 20);
  // Properties read back as text; bad line spaces keep the old factor.
  EXPECT_EQ(seg->QueryProperty("SegmentShow", false), "true");
  seg->SetProperty("LineSpace", "-1");
  EXPECT_EQ(seg->QueryProperty("LineSpace", false), "1.625");
  // Unlike the line factor, an unreadable margin is not ignored but reads as 0.
  seg->SetProperty("Margin", "x");
  EXPECT_EQ(seg->QueryProperty("Margin", false), "0");
}

TEST_F(UpperRichTextTest, FadingRevealsChildrenAtTheFadeSpeed) {
  const std::string text =
      "<IMG|file=Btn.P20|position=0,0><IMG|file=Btn.P20|position=30,40><IMG|file=Btn.P20|position=60,90>"
      "<IMG|file=Btn.P20|position=90,150><IMG|file=Btn.P20|position=120,180>";
  auto* f = static_cast<GeFadeRichText*>(Make(GeRect{0, 0, 300, 300}, "", {}, nullptr, "GeFadeRichText"));
  EXPECT_EQ(f->QueryProperty("FadeSpeed", false), "100");
  f->SetText(text.c_str());
  ASSERT_EQ(f->GetChildCount(), 5);
  // Children are hidden as soon as the text is set, before any update has run.
  for (GeWindow* c : f->Children()) EXPECT_EQ(c->GetAlpha(false), 0.0f);
  f->Update(0.5f);  // measures only
  EXPECT_EQ(f->GetFadeState(), GeFadeRichText::kFading);
  EXPECT_EQ(f->GetFadeProgress(), 0.0f);
  // The lowest image ends at 180 + 20 = 200. At 100 pixels a second, one second uncovers half of
  // that.
  f->Update(1.0f);
  EXPECT_FLOAT_EQ(f->GetFadeProgress(), 0.5f);
  // The reveal edge is at 100. The first two images end at 20 and 60 and are fully shown; the
  // third spans 90 to 110 and is half shown; the last two begin at 150 and 180 and are still
  // hidden.
  const float alphas[] = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(f->GetChild(i)->GetAlpha(false), alphas[i]) << i;
  f->Update(1.0f);
  EXPECT_EQ(f->GetFadeState(), GeFadeRichText::kDone);
  EXPECT_FLOAT_EQ(f->GetFadeProgress(), 1.0f);

  // One line of height 0 ends at progress 1; a speed of 0 shows everything at once.
  f->SetText("<IMG|file=Btn.P20|size=30,0><IMG|file=Btn.P20|size=30,0>");
  // The first update after a new text only measures, so a second one is needed to move the fade at
  // all.
  f->Update(0.0f);
  f->Update(0.1f);
  EXPECT_EQ(f->GetFadeState(), GeFadeRichText::kDone);
  EXPECT_FLOAT_EQ(f->GetFadeProgress(), 1.0f);
  f->SetProperty("FadeSpeed", "0");
  f->SetText(text.c_str());
  f->Update(0.0f);
  f->Update(0.01f);
  EXPECT_EQ(f->GetFadeState(), GeFadeRichText::kDone);
  for (GeWindow* c : f->Children()) EXPECT_EQ(c->GetAlpha(false), 1.0f);
  // Static text shows at once.
  f->SetStaticText("abc");
  EXPECT_EQ(f->GetFadeState(), GeFadeRichText::kDone);
  EXPECT_EQ(f->GetChild(0)->GetAlpha(false), 1.0f);
}

TEST_F(UpperRichTextTest, HostileTextsLayOutSafely) {
  // The repeated part ends in a lead byte followed by the next tag's opening bracket, which is no
  // valid GBK trail byte. The later tags carry thousands of empty attributes, negative sizes, and
  // numbers beyond the 32-bit integer and float ranges. The layout has to come to an end and still
  // produce windows.
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "<COLOR|value=FF00FF00FFFF>x\xd6";
  big += "<SIZE|" + std::string(5000, '|') + ">";
  big += "<IMG|file=Btn.P20|size=99999999999999999999,-99999999999999>";
  big += "<CURSOR|value=-5,-5|scale=1><FIXWIDTH|value=-100><ANI|file=Btn.P20|frame=99999999999>";
  big += "<LCD|value=99999999999><PROGRESS|value=1e40><LINK|text=x|id=-1>";
  big += "\x81";  // a cut double-byte character at the end
  GeRichText* w = Make(GeRect{0, 0, 200, 100}, big);
  EXPECT_GT(w->GetChildCount(), 0);
  // 4000 letters of 7 pixels need over a hundred lines at this width, so the content must be
  // taller than the window.
  EXPECT_GT(w->GetContentHeight(), 100.0f);
}

}  // namespace
