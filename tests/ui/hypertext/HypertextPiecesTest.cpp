// The inline pieces (character, emoticon, link) and the document callbacks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GeFlake.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/hypertext/GuiHypertextCallbacks.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeWidgetSupport.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Types such as GeUIMood and GeUILinkCake are created by name through s->Add, so their factories
// must be registered before a test body runs. What outlives a test, the emoticon table and the
// recorder, is emptied in TearDown.
class PiecesTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
    HandlerRecorder::Reset();
  }
  void TearDown() override {
    // The table is reached through a free function and not held by the fixture, so entries left
    // here could be found by the next test that uses the same id.
    GetUIMoodTable().clear();
    HandlerRecorder::Reset();
  }
  // Emoticon id with count frames of w x h.
  void AddMood(uint32_t id, int count, GeSize size) {
    // The index operator creates the entry on first use. A second call with the same id would add
    // its frames behind the ones already there.
    GeMoodEntry& e = GetUIMoodTable()[id];
    for (int i = 0; i < count; ++i)
      e.frames.push_back(GeCountedPtr<GeImage>(s->images->Add(("M" + std::to_string(i)).c_str(), size)));
    e.loaded = 1;
  }
  // Keeps the records of one code and drops the code and the source, so 2002:15:9:3:0:0 comes out
  // as 9/3/0/0. Take hands over the records of every code, so those of other codes are lost to
  // later calls.
  Strings Posted(uint32_t code) {
    // "Msg:Src:Dest:Data:w:l" of the posted records, taken.
    Strings out;
    const std::string prefix = std::to_string(code) + ":";
    for (const std::string& p : s->Take()) {
      if (p.compare(0, prefix.size(), prefix) != 0) continue;
      // The search starts behind the prefix and finds the colon that ends the source field; the
      // rest begins one character later.
      std::string rest = p.substr(p.find(':', prefix.size()) + 1);
      for (char& ch : rest)
        if (ch == ':') ch = '/';
      out.push_back(rest);
    }
    return out;
  }
  RecordingFont font;
};

TEST(SingleChar, MaskMeasureAndMarkup) {
  RecordingFont font;
  GeUISingleChar c;
  c.SetFont(&font);
  c.SetText("a");
  // The recording font counts 7 for each byte, which the other widths here follow: two mask stars
  // give 14.
  EXPECT_EQ(c.GetWidth(), 7.0f);
  EXPECT_EQ(c.ToMarkup(), "a");
  c.SetMasked(true);
  c.SetText("中");
  // The mask puts one star for each byte, and this character has two bytes in GBK. Only the shown
  // text is masked; ToMarkup still gives the real character.
  EXPECT_EQ(c.GetShownText(), "**");
  EXPECT_EQ(c.GetWidth(), 14.0f);
  EXPECT_EQ(c.ToMarkup(), "中");
  c.SetMasked(false);
  for (const char* esc : {"<", ">", "|"}) {
    c.SetText(esc);
    // These three signs have a meaning in markup, so each is written with a leading < to be read
    // back as plain text.
    EXPECT_EQ(c.ToMarkup(), std::string("<") + esc);
  }
  c.SetText("");
  EXPECT_EQ(c.GetWidth(), 0.0f);
  GeUISingleChar bare;
  bare.SetText("x");
  EXPECT_EQ(bare.GetWidth(), 0.0f);
  bare.DrawAt(GePoint{}, GeRect{}, 1.0f);  // no font: nothing
  EXPECT_EQ(bare.GetKind(), uint32_t(GeFlake::kChar));
}

TEST_F(PiecesTest, MoodTextMarkupAndAnimation) {
  AddMood(7, 5, GeSize{20.0f, 10.0f});
  auto* mood = static_cast<GeUIMood*>(s->Add("Mood", nullptr, GeRect{0, 0, 1, 1}, "GeUIMood"));
  ASSERT_NE(mood, nullptr);
  mood->SetMoodId(7);
  EXPECT_EQ(mood->GetText(), "#007");
  EXPECT_EQ(mood->ToMarkup(), "<mood|id=7>");
  const float w = 20.0f * GeWidgetScreenScale();
  EXPECT_EQ(mood->GetSize().w, w);
  std::vector<int> seen;
  // The index is read before each update, so the first entry is the starting frame. Steps of 0.2
  // move one frame each, and the sixth reading is back at 0 after five frames.
  for (int i = 0; i < 6; ++i) {
    seen.push_back(mood->GetFrameIndex());
    mood->Update(0.2f);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  // The sixth update of the loop left the index at 1. A step of 0.5 still moves on by a single
  // frame, to 2, with no catching up for the longer time.
  mood->Update(0.5f);
  EXPECT_EQ(mood->GetFrameIndex(), 2);

  // Ids without frames keep their text and size; any size of id is safe.
  const std::pair<int32_t, std::string> ids[] = {
      {1234, "#1234"}, {-5, "#-05"}, {2147483647, "#2147483647"}, {-2147483647 - 1, "#-2147483648"}};
  // The number is padded with zeros to three characters with the sign counted, so 7 gives #007 and
  // -5 gives #-05, while the markup holds the plain number. The lowest id is written as a
  // subtraction because 2147483648 does not fit an int literal.
  for (const auto& [id, text] : ids) {
    mood->SetMoodId(id);
    EXPECT_EQ(mood->GetText(), text);
    EXPECT_EQ(mood->ToMarkup(), "<mood|id=" + std::to_string(id) + ">");
    EXPECT_EQ(mood->GetSize().w, w) << id;
    mood->Update(1.0f);
    EXPECT_EQ(mood->GetFrameIndex(), 0);
  }
  // Text without a number sets the id to 0 instead of keeping the last one; a leading blank before
  // the digits is skipped.
  mood->SetProperty("MoodId", "x");
  EXPECT_EQ(mood->GetMoodId(), 0);
  mood->SetProperty("MoodId", " 7");
  std::string v;
  ASSERT_TRUE(mood->GetProperty("MoodId", v));
  EXPECT_EQ(v, "7");
}

TEST_F(PiecesTest, MoodHoverAndClick) {
  AddMood(3, 2, GeSize{10.0f, 10.0f});
  GeWindow* target = s->Add("Target", nullptr, GeRect{0, 0, 5, 5});
  auto* mood = static_cast<GeUIMood*>(s->Add("Mood", nullptr, GeRect{10, 10, 10, 10}, "GeUIMood"));
  mood->SetMoodId(3);
  mood->SetMessageTarget(target->GetHandle());
  mood->RecalcLayout();
  GeMouseArgs in = WidgetScope::Mouse(1, GePoint{11, 11});
  mood->OnMouseEnter(in);
  // Entering has no effect until SelectEnable is set, which is why the same event is sent twice.
  EXPECT_FALSE(mood->IsHovered());
  mood->SetProperty("SelectEnable", "True");
  mood->OnMouseEnter(in);
  EXPECT_TRUE(mood->IsHovered());
  mood->OnMouseDown(in);
  mood->OnMouseUp(in);
  // The click is posted on release, with the target's handle first and the emoticon id 3 as data.
  EXPECT_EQ(Posted(2002), (Strings{std::to_string(target->GetHandle()) + "/3/0/0"}));
  s->Take();
  mood->OnMouseDown(in);
  GeMouseArgs out = WidgetScope::Mouse(1, GePoint{40, 40});
  // The press was inside, but 40,40 lies outside the piece, so the release makes no click. The
  // hover ends only with the leave event.
  mood->OnMouseUp(out);
  EXPECT_TRUE(Posted(2002).empty());
  mood->OnMouseLeave(out);
  EXPECT_FALSE(mood->IsHovered());
}

TEST_F(PiecesTest, MoodDrawsItsFrameAndTheHoverMark) {
  AddMood(4, 2, GeSize{10.0f, 10.0f});
  s->images->Add("Hi");
  // The hover mark is found through this numbered global name, so the slot must name an existing
  // image for the second draw to appear.
  SetUIGlobeResName(92, "Btn.Hi");
  auto* mood = static_cast<GeUIMood*>(s->Add("Mood", nullptr, GeRect{10, 10, 10, 10}, "GeUIMood"));
  mood->SetMoodId(4);
  mood->SetSelectEnable(true);
  mood->SetAlpha(0.5f);
  mood->RecalcLayout();
  GeMouseArgs in = WidgetScope::Mouse(0, GePoint{11, 11});
  mood->OnMouseEnter(in);
  ImageDraws().clear();
  mood->Draw();
  // The order matters: the frame comes first and the mark is drawn after it, 2 wider on each side,
  // hence x - 2 and w + 4.
  ASSERT_EQ(ImageDraws().size(), 2u);
  const GeRect r = mood->GetScreenRect();
  EXPECT_EQ(ImageDraws()[0].image, "M0");
  EXPECT_EQ(ImageDraws()[0].colour.a, 0.5f);
  EXPECT_EQ(ImageDraws()[1].image, "Hi");
  EXPECT_EQ(ImageDraws()[1].rect.x, r.x - 2.0f);
  EXPECT_EQ(ImageDraws()[1].rect.w, r.w + 4.0f);
  ImageDraws().clear();
  mood->SetMoodId(999);  // no frames: nothing drawn
  mood->Draw();
  EXPECT_TRUE(ImageDraws().empty());
}

TEST_F(PiecesTest, LinkStyleMouseAndMarkup) {
  GeStyle* three = AddTestStyle("Gold", 3, &font);
  GeStyle* two = AddTestStyle("Two", 2, &font);
  GeWindow* target = s->Add("Target", nullptr, GeRect{0, 0, 5, 5});
  auto* link = static_cast<GeUILinkCake*>(s->Add("Link", nullptr, GeRect{20, 20, 30, 12}, "GeUILinkCake"));
  ASSERT_NE(link, nullptr);
  link->SetMessageTarget(target->GetHandle());
  // A style with two entries is refused and leaves both style and font null. A link needs three,
  // as its state runs from 0 over 1 for hovered to 2 for pressed.
  link->ApplyStyle(two);
  EXPECT_EQ(link->GetLinkStyle(), nullptr);
  EXPECT_EQ(link->GetPieceFont(), nullptr);
  link->SetText("[Sword]");
  link->SetLinkType(3);
  // No style given: the default link style name, which is unknown here.
  EXPECT_EQ(link->GetStyleName(), "__UI_SLS");
  EXPECT_EQ(link->ToMarkup(), "<superlink|text=[Sword]|type=3>");
  link->ApplyStyle(three);
  EXPECT_EQ(link->GetPieceFont(), &font);
  // The text is set again now that a font is there to measure it: seven characters at 7 give 49.
  link->SetText("[Sword]");
  EXPECT_EQ(link->GetSize().w, 49.0f);
  link->SetData("77");
  EXPECT_EQ(link->ToMarkup(), "<superlink|text=[Sword]|type=3|data=77|style=Gold>");
  link->SetText("a|b>c<d");
  // Text with reserved signs is wrapped in $ls$ and $gs$. Inside, > becomes <> and < becomes <<,
  // while | stays as it is, because the wrapper already keeps it from ending the attribute.
  EXPECT_EQ(link->ToMarkup(), "<superlink|text=$ls$a|b<>c<<d$gs$|type=3|data=77|style=Gold>");
  link->SetCopyable(false);
  EXPECT_EQ(link->ToMarkup(), "");
  link->SetCopyable(true);

  // Drawn in the entry of its state, moved by the text offset.
  link->RecalcLayout();
  link->SetTextOffset(3.0f, 1.0f);
  font.draws.clear();
  link->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].text, "a|b>c<d");
  EXPECT_EQ(font.draws[0].layout.x, link->GetScreenRect().x + 3.0f);
  EXPECT_EQ(font.draws[0].top.r, 0.0f);

  link->RecalcLayout();
  // The margin widens the clickable area beyond the drawn one: with 4, a point 3 outside still
  // hits and one 5 outside does not.
  link->SetHitMargin(4.0f, 4.0f);
  const GeRect r = link->GetClippedScreenRect();
  EXPECT_TRUE(link->HitTest(GePoint{r.x - 3.0f, r.y - 3.0f}));
  EXPECT_FALSE(link->HitTest(GePoint{r.x - 5.0f, r.y}));

  GeMouseArgs in = WidgetScope::Mouse(2, GePoint{r.x + 1, r.y + 1}, true, false);
  link->OnMouseEnter(in);
  EXPECT_EQ(link->GetState(), 1);
  link->OnMouseDown(in);
  EXPECT_EQ(link->GetState(), 2);
  EXPECT_TRUE(link->IsPressed());
  link->OnMouseUp(in);
  const std::string t = std::to_string(target->GetHandle());
  // The record carries the values of the mouse event, its 2 as data and its true and false as 1
  // and 0, and not the link's own type 3 or data 77.
  EXPECT_EQ(Posted(2001), (Strings{t + "/2/1/0"}));
  EXPECT_EQ(link->GetState(), 1);
  s->Take();
  link->OnMouseDown(in);
  GeMouseArgs out = WidgetScope::Mouse(1, GePoint{r.x - 10.0f, r.y});
  // A release outside clears the pressed mark but posts nothing, so a user can still back out of a
  // click by moving away.
  link->OnMouseUp(out);
  EXPECT_TRUE(Posted(2001).empty());
  EXPECT_FALSE(link->IsPressed());
  link->OnMouseLeave(out);
  EXPECT_EQ(link->GetState(), 0);
  link->SetEnable(false);
  EXPECT_FALSE(link->HitTest(GePoint{r.x + 1, r.y + 1}));
}

TEST_F(PiecesTest, LinkMarkupParsesBackToTheSameLink) {
  GeStyle* style = AddTestStyle("A|B", 3, &font);
  auto* link = static_cast<GeUILinkCake*>(s->Add("Link", nullptr, GeRect{0, 0, 30, 12}, "GeUILinkCake"));
  link->ApplyStyle(style);
  link->SetLinkType(5);
  // The text holds all three reserved signs and a two-byte character, and the data and the style
  // name hold a | too, so escaping is tried in each free text attribute.
  const std::string text = "x|y<z>w|中";
  link->SetText(text.c_str());
  link->SetData("1|2");
  GuiZQParserServer server;
  RecordingDocument doc;
  server.SetDocument(&doc);
  server.Parse(W(link->ToMarkup()));
  Strings items = DescribeItems(server);
  // A single item shows that none of the inner signs ended the tag or started another.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], "G:superlink{text=" + text + ",type=5,data=1|2,style=A|B}");
}

// ---- callbacks

TEST_F(PiecesTest, AwardGroupsBySelectValue) {
  GeWindow* form = s->AddForm("Bag", GeRect{0, 0, 400, 300});
  // Builds what the callback looks for: a container with a goods button as child, whose select
  // value is the group number.
  auto container = [&](const char* name, int32_t group) {
    auto* c = static_cast<GeContainer*>(s->Add(name, form, GeRect{0, 0, 32, 32}, "GeContainer"));
    auto* b = static_cast<GeGoodsButton*>(s->module->CreateAndRegisterWindow("GeGoodsButton", "Goods", ""));
    c->AddChild(b);
    b->SetSelectValue(group);
    return c;
  };
  GuiHec_Award award;
  award.Reset();
  GeContainer* a = container("A", 5);
  GeContainer* b = container("B", 5);
  GeContainer* c = container("C", 9);
  GeContainer* d = container("D", 5);
  GeContainer* e = container("E", 0);
  GeContainer* f = container("F", 0);
  GeWindow* other = s->Add("X", nullptr, GeRect{0, 0, 5, 5});
  // The windows are added with the groups mixed, and the last one is no container, so it must be
  // passed over without harm.
  for (GeWindow* w : {static_cast<GeWindow*>(a), static_cast<GeWindow*>(b), static_cast<GeWindow*>(c),
                      static_cast<GeWindow*>(d), static_cast<GeWindow*>(e), static_cast<GeWindow*>(f), other})
    award.OnObjectAdded(w);
  // Groups can be handed out only now, when all members are known. Each button gets the handles of
  // all containers with its value, in the order added: 5 gives A, B and D, 9 gives C alone, and 0
  // counts as a group like the others, with E and F.
  award.OnDocumentEnd();
  auto group = [](GeContainer* w) { return static_cast<GeGoodsButton*>(w->GetGoodsButton())->GetSelectGroup(); };
  ASSERT_NE(a->GetGoodsButton(), nullptr);
  const std::vector<uint32_t> five = {a->GetHandle(), b->GetHandle(), d->GetHandle()};
  EXPECT_EQ(group(a), five);
  EXPECT_EQ(group(b), five);
  EXPECT_EQ(group(d), five);
  EXPECT_EQ(group(c), (std::vector<uint32_t>{c->GetHandle()}));
  EXPECT_EQ(group(e), (std::vector<uint32_t>{e->GetHandle(), f->GetHandle()}));
  // The collected groups are dropped once they are handed out, so the next document starts with
  // none.
  EXPECT_EQ(award.GetGroupCount(), 0u);
}

TEST_F(PiecesTest, LinkCallbackSiblingsAndRects) {
  GuiHec_Link cb;
  // Group, data and layout are set before the link is handed over, so the callback may read them
  // at once.
  auto link = [&](const char* name, GeRect rect, uintptr_t group, uint64_t id) {
    auto* l = static_cast<GeLink*>(s->Add(name, nullptr, rect, "GeLink"));
    l->SetLinkGroup(group);
    l->SetLinkData(id);
    l->RecalcLayout();
    cb.OnObjectAdded(l);
    return l;
  };
  GeLink* zero = link("Z", GeRect{0, 0, 40, 12}, 0, (uint64_t(4) << 32) | 1);
  GeLink* hidden = link("H", GeRect{0, 0, 0, 0}, 1, (uint64_t(5) << 32) | 2);
  GeLink* p1 = link("P1", GeRect{10, 20, 40, 12}, 2, (uint64_t(6) << 32) | 3);
  GeLink* p2 = link("P2", GeRect{10, 40, 30, 12}, 2, (uint64_t(6) << 32) | 3);
  auto* cake = static_cast<GeUILinkCake*>(s->Add("C", nullptr, GeRect{50, 60, 20, 12}, "GeUILinkCake"));
  cake->SetData("30064771079");  // 7 << 32 | 7
  cake->RecalcLayout();
  cb.OnObjectAdded(cake);
  auto* word = static_cast<GeUILinkCake*>(s->Add("W", nullptr, GeRect{50, 80, 20, 12}, "GeUILinkCake"));
  word->SetData("abc");
  cb.OnObjectAdded(word);
  cb.OnDocumentEnd();
  // H, P1 and P2 are counted. Z has group 0 and is left out, and the two cakes are counted apart
  // as superlinks.
  EXPECT_EQ(cb.GetLinkCount(), 3u);
  // Links with the same group number get one shared list of handles, their own included, in the
  // order added.
  EXPECT_EQ(p1->GetListeners(), (std::vector<uint32_t>{p1->GetHandle(), p2->GetHandle()}));
  EXPECT_EQ(p2->GetListeners(), p1->GetListeners());
  EXPECT_TRUE(zero->GetListeners().empty());

  auto same = [](GeRect a, GeRect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  // The second argument is matched against the upper half of the 64-bit data and the first against
  // the lower half, where 0 matches any value. P1 and P2 carry the same data, and the one added
  // first wins.
  EXPECT_TRUE(same(cb.FindLinkRect(0, 6), p1->GetScreenRect()));
  EXPECT_TRUE(same(cb.FindLinkRect(3, 6), p1->GetScreenRect()));
  EXPECT_TRUE(same(cb.FindLinkRect(9, 6), GeRect{0, 0, 0, 0}));
  EXPECT_TRUE(same(cb.FindLinkRect(1, 4), GeRect{0, 0, 0, 0}));  // group 0 is not collected
  // H is found but has an empty rectangle, so a 1 x 1 one far off the screen comes back. That
  // keeps it apart from the all-zero result for a link that is not found.
  EXPECT_TRUE(same(cb.FindLinkRect(0, 5), GeRect{-1000, -1000, 1, 1}));
  EXPECT_TRUE(same(cb.FindLinkRect(7, 7), cake->GetScreenRect()));
  EXPECT_TRUE(same(cb.FindLinkRect(0, 0), GeRect{0, 0, 0, 0}));  // "abc" is no number
  // A window the host destroyed since is passed over.
  s->module->DestroyWindow(p1);
  EXPECT_TRUE(same(cb.FindLinkRect(0, 6), p2->GetScreenRect()));
  (void)hidden;
  cb.ClearState();
  EXPECT_EQ(cb.GetLinkCount(), 0u);
  EXPECT_EQ(cb.GetSuperlinkCount(), 0u);
}

}  // namespace
