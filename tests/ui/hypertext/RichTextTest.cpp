// The hypertext window: re-formatting, the line and paragraph scroll strategies, 707, clipping,
// line names, its properties and bad texts and values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/hypertext/GuiHypertextDocument.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GeLinkText.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// n lines, each a 20-pixel blank and a one-letter text of 14 pixels (bottom-aligned at y 6).
std::string Lines(int n, const char* letter = "x") {
  std::string t;
  for (int i = 0; i < n; ++i) t += std::string(i ? "<br>" : "") + "<blank|width=1|height=20>" + letter;
  return t;
}

class RichTextTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    AddTestStyle("S", 4, &font);
  }
  void TearDown() override {
    GuiServerSupplier::DestroyInstance();
    GetUIMoodTable().clear();
  }
  // A loaded window at rect under the root, its texts in style S, lines at factor 1.
  GuiRichText* Make(const GeRect& rect, const std::string& text, const char* mode = "LineMode",
                    GeWindow* parent = nullptr) {
    auto* w = static_cast<GuiRichText*>(s->Add(("Rich" + std::to_string(++count)).c_str(), parent, rect, "GuiRichText"));
    w->SetProperty("ScrollMode", mode);
    w->SetProperty("LineSpace", "1");
    w->SetProperty("TextPrefix", "<style|value=S>");
    w->SetText(text.c_str());
    w->OnLoaded();
    return w;
  }
  static int32_t P(GuiRichText* w) { return w->GetBuiltInScroll()->GetPosition(); }
  static int32_t M(GuiRichText* w) { return w->GetBuiltInScroll()->GetMaximum(); }
  // The y of the first text window.
  static float FirstY(GuiRichText* w) {
    for (GeWindow* c : w->GetHomeWindows())
      if (c->GetText() == "x") return c->GetPosition().y;
    return -1e9f;
  }
  // Codes of the posted records.
  Strings Codes() {
    Strings out;
    for (const std::string& m : s->TakeShort(1)) out.push_back(m);
    return out;
  }
  RecordingFont font;
  int count = 0;
};

TEST_F(RichTextTest, AFittingTextHasNoStrategyAndDoesNotScroll) {
  GuiRichText* w = Make(GeRect{10, 10, 100, 70}, Lines(3));
  EXPECT_EQ(w->GetLineCount(), 3u);
  EXPECT_EQ(w->GetContentHeight(), 60.0f);
  EXPECT_EQ(w->GetStrategy(), nullptr);
  EXPECT_EQ(w->GetBuiltInScroll(), nullptr);
  EXPECT_FALSE(w->IsPageFull());
  EXPECT_FALSE(w->IsPullBottom());
  const float y = FirstY(w);
  w->ScrollLines(2);
  w->ScrollPage(false);
  GeMouseArgs wheel;
  wheel.fWheelChange = -1.0f;
  w->OnMouseWheel(wheel);
  EXPECT_TRUE(w->OnCommand(UIMsg(303, 0, 1))) << "window commands still reach the base";
  EXPECT_EQ(FirstY(w), y);
  EXPECT_EQ(s->root->FindChild("__BuildInScroll__"), nullptr);
  EXPECT_EQ(w->GetVisibleWindows().size(), 3u);
  // The text prefix applies: without a style the texts make no windows.
  w->SetProperty("TextPrefix", "");
  EXPECT_EQ(FirstY(w), -1e9f);
}

TEST_F(RichTextTest, LineModeScrollsByAverageLines) {
  GuiRichText* w = Make(GeRect{10, 10, 100, 70}, Lines(10));
  w->SetMessageTarget(77);
  auto* line = dynamic_cast<GuiRichTextScroll_Line*>(w->GetStrategy());
  ASSERT_NE(line, nullptr);
  ASSERT_NE(w->GetBuiltInScroll(), nullptr);
  EXPECT_TRUE(w->IsPageFull());
  EXPECT_EQ(line->GetLineHeight(), 20.0f);
  EXPECT_EQ(M(w), 7);
  EXPECT_EQ(w->GetBuiltInScroll()->GetPageCount(), 0) << "V = 3, G = V / 4";
  EXPECT_EQ(P(w), 0);
  // The own bar stands at the right edge and the text runs beside it.
  GeWindow* bar = s->root->FindChild("__BuildInScroll__");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(w->GetBuiltInScroll()->IsOwned());
  const float barW = 18.0f * s->module->GetScreenScale();
  EXPECT_EQ(bar->GetRect(), (GeRect{110 - barW, 10, barW, 70}));
  EXPECT_EQ(w->GetDocument()->GetOuterWidth(), 100.0f - barW);
  // Lines 0..3 touch the 70-pixel view.
  EXPECT_EQ(w->GetVisibleWindows().size(), 4u);
  s->Take();

  EXPECT_EQ(FirstY(w), 6.0f);
  w->ScrollLines(2);
  EXPECT_EQ(P(w), 2);
  EXPECT_EQ(FirstY(w), 6.0f - 40.0f);
  const Strings posted = s->Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], "707:" + std::to_string(w->GetHandle()) + ":77:0:0:0");
  w->ScrollPage(false);
  EXPECT_EQ(P(w), 4);
  w->ScrollPage(true);
  EXPECT_EQ(P(w), 2);
  w->ScrollLines(100);
  EXPECT_EQ(P(w), 7);
  EXPECT_TRUE(w->IsPullBottom());
  w->ScrollLines(-100);
  EXPECT_EQ(P(w), 0);

  // The wheel: one line per notch; at the bottom the event is still handled.
  GeMouseArgs down;
  down.fWheelChange = -1.0f;
  w->OnMouseWheel(down);
  EXPECT_TRUE(down.handled);
  EXPECT_EQ(P(w), 1);
  w->ScrollLines(6);
  GeMouseArgs atBottom;
  atBottom.fWheelChange = -1.0f;
  w->OnMouseWheel(atBottom);
  EXPECT_TRUE(atBottom.handled);
  EXPECT_EQ(P(w), 7);

  // 703 and 704: the top and the end, each with 707; the bar's 1403 sets a fraction of M.
  s->Take();
  EXPECT_FALSE(w->OnCommand(UIMsg(703)));
  EXPECT_EQ(P(w), 0);
  EXPECT_EQ(FirstY(w), 6.0f);
  EXPECT_FALSE(w->OnCommand(UIMsg(704)));
  EXPECT_EQ(P(w), 7);
  EXPECT_EQ(FirstY(w), 6.0f - 140.0f);
  EXPECT_EQ(Codes(), (Strings{"707", "707"}));
  EXPECT_TRUE(w->OnCommand(UIMsg(1403, bar->GetHandle(), 500)));
  EXPECT_EQ(P(w), 3);
  // The last three lines and the one above them show.
  w->OnCommand(UIMsg(704));
  Strings shown;
  for (GeWindow* c : w->GetVisibleWindows()) shown.push_back(std::to_string(int(c->GetPosition().y)));
  EXPECT_EQ(shown, (Strings{"-14", "6", "26", "46"}));
}

TEST_F(RichTextTest, KeepScrollResizeAndProperties) {
  // SetTextKeepScroll keeps P while the new text allows it, else ends at M.
  const struct {
    int lines;
    int32_t p;
  } keep[] = {{12, 5}, {8, 5}, {6, 3}, {2, 0}};
  for (const auto& k : keep) {
    GuiRichText* w = Make(GeRect{10, 10, 100, 70}, Lines(10));
    w->ScrollLines(5);
    w->SetTextKeepScroll(Lines(k.lines).c_str());
    EXPECT_EQ(P(w), k.p) << k.lines;
    EXPECT_EQ(FirstY(w), 6.0f - 20.0f * float(k.p)) << k.lines;
    s->module->DestroyWindow(w);
  }
  // A plain SetText and a resize in line mode return to the top.
  GuiRichText* w = Make(GeRect{10, 10, 100, 70}, Lines(10));
  w->ScrollLines(5);
  w->SetText(Lines(10).c_str());
  EXPECT_EQ(P(w), 0);
  w->ScrollLines(5);
  w->SetSize(GeSize{100, 50});
  EXPECT_EQ(P(w), 0);
  EXPECT_EQ(M(w), 8);

  // Bottom-aligned content that fits again after an overflow stays at the bottom once: the
  // page placed it there, scrolling adds nothing.
  GuiRichText* chat = Make(GeRect{10, 10, 100, 70}, "");
  chat->SetProperty("PageVertAlign", "Bottom");
  chat->SetText(Lines(10).c_str());
  ASSERT_NE(chat->GetStrategy(), nullptr);
  chat->SetText(Lines(2).c_str());
  EXPECT_EQ(chat->GetAlignOffset(), 30.0f);
  EXPECT_EQ(FirstY(chat), 36.0f);

  // Properties as text.
  const struct {
    const char* name;
    const char* set;
    const char* read;
  } props[] = {
      {"PageVertAlign", "Middle", "Top"}, {"PageVertAlign", "Center", "Center"}, {"PageVertAlign", "Bottom", "Bottom"},
      {"HorzStretch", "True", "true"},    {"HorzStretch", "yes", "false"},       {"VertStretch", "true", "true"},
      {"VertStretch", "TRUE", "false"},   {"LineSpace", "abc", "0"},             {"LineSpace", " 1.5", "1.5"},
      {"LineLimit", "-5", "0"},           {"LineLimit", "x", "0"},               {"LineLimit", "7", "7"},
      {"ScrollMode", "Paragraph", "Paragraph"}, {"ClipMode", "Text", "Text"},    {"LineName", "row", "row"},
  };
  GuiRichText* p = static_cast<GuiRichText*>(s->Add("Props", nullptr, GeRect{0, 0, 50, 50}, "GuiRichText"));
  for (const auto& c : props) {
    p->SetProperty(c.name, c.set);
    std::string text;
    ASSERT_TRUE(p->GetProperty(c.name, text)) << c.name;
    EXPECT_EQ(text, c.read) << c.name << "=" << c.set;
  }
  EXPECT_EQ(p->GetWindowClass()->typeName, std::string("GuiRichText"));
  EXPECT_EQ(p->GetWindowClass()->base, &GeWindow::ms_kClass);
  EXPECT_TRUE(p->HasFlag(GeWindowFlag::MouseWheelHandle));
  // Not loaded: nothing is parsed yet.
  p->SetText("<style|value=S>abc");
  EXPECT_EQ(p->GetLineCount(), 0u);

  // The line height: the font's line height times the spacing, truncated.
  GuiRichText* h = static_cast<GuiRichText*>(s->Add("Height", nullptr, GeRect{0, 0, 50, 50}, "GuiRichText"));
  h->SetFont(&font);
  h->OnLoaded();
  EXPECT_EQ(h->GetLineHeight(), 13) << "12 x 1.1";
}

TEST_F(RichTextTest, ParagraphModeKeepsTheBottomParagraphOnResize) {
  GuiRichText* w = Make(GeRect{10, 10, 100, 70}, Lines(10), "Paragraph");
  auto* para = dynamic_cast<GuiRichTextScroll_Paragraph*>(w->GetStrategy());
  ASSERT_NE(para, nullptr);
  EXPECT_EQ(para->GetFitCount(), 3);
  EXPECT_EQ(para->GetParagraphCount(), 10);
  EXPECT_EQ(M(w), 6);
  EXPECT_EQ(w->GetBuiltInScroll()->GetPageCount(), 2) << "200 / 70";
  w->ScrollLines(4);
  // The view ends with paragraph 6: 140 - 70 pixels scrolled.
  EXPECT_EQ(FirstY(w), 6.0f - 70.0f);
  w->SetSize(GeSize{100, 50});
  EXPECT_EQ(para->GetFitCount(), 2);
  EXPECT_EQ(P(w), 5);
  EXPECT_EQ(FirstY(w), 6.0f - 90.0f) << "paragraph 6 still ends at the bottom";
  w->ScrollPage(false);
  EXPECT_EQ(P(w), 6);
  w->ScrollPage(true);
  EXPECT_EQ(P(w), 5);

  // Without height: one page; any other mode: a strategy that never scrolls.
  GuiRichText* flat = Make(GeRect{10, 10, 100, 0}, Lines(3), "Paragraph");
  ASSERT_NE(flat->GetBuiltInScroll(), nullptr);
  EXPECT_EQ(flat->GetBuiltInScroll()->GetPageCount(), 1);
  GuiRichText* none = Make(GeRect{10, 10, 100, 30}, Lines(5), "Off");
  EXPECT_NE(dynamic_cast<GuiRichTextScroll_None*>(none->GetStrategy()), nullptr);
  EXPECT_EQ(none->GetBuiltInScroll(), nullptr);
  none->ScrollLines(3);
  none->ScrollPage(false);
  EXPECT_FALSE(none->IsPullBottom());
  EXPECT_EQ(none->GetDocument()->GetOuterWidth(), 100.0f) << "no bar, no room for one";
}

TEST_F(RichTextTest, ClipNamesChildrenAndBars) {
  // ClipMode "Text": a line whose text reaches 2 pixels past the window shows, 3 pixels does not.
  const struct {
    float height;
    size_t shown;
  } clip[] = {{26, 2}, {25, 1}};
  for (const auto& c : clip) {
    GuiRichText* w = Make(GeRect{10, 10, 100, c.height}, "a<br>b<br>c<br>d", "Off");
    w->SetProperty("ClipMode", "Text");
    w->SetText(w->GetText().c_str());
    EXPECT_EQ(w->GetVisibleWindows().size(), c.shown) << c.height;
    // Any other mode takes every window touching the rectangle.
    w->SetProperty("ClipMode", "");
    w->SetText(w->GetText().c_str());
    EXPECT_EQ(w->GetVisibleWindows().size(), 2u) << c.height;
    s->module->DestroyWindow(w);
  }

  // A layout's own children go at the first re-format; only the document's windows remain.
  auto* w = static_cast<GuiRichText*>(s->Add("Owner", nullptr, GeRect{10, 10, 100, 70}, "GuiRichText"));
  GeWindow* own = s->Add("Own", w, GeRect{0, 0, 10, 10});
  const GeWindowRef ownRef = own->GetRef();
  w->SetProperty("TextPrefix", "<style|value=S>");
  w->SetText("a");
  w->OnLoaded();
  EXPECT_EQ(GeWindow::Resolve(ownRef), nullptr);
  ASSERT_EQ(w->GetChildCount(), 1);
  EXPECT_EQ(w->GetChild(0)->GetText(), "a");

  // "LineName": line k of each layer is named row<k>.
  GuiRichText* named = static_cast<GuiRichText*>(s->Add("Named", nullptr, GeRect{10, 10, 100, 200}, "GuiRichText"));
  named->SetProperty("LineName", "row");
  named->SetProperty("TextPrefix", "<style|value=S>");
  named->SetText("a<br>b<br>c<layer|pos=0,100>d<br>e</layer>");
  named->OnLoaded();
  Strings nodes;
  for (GeWindow* c : named->GetHomeWindows()) nodes.push_back(c->GetText() + c->GetUserPropertyValue("ControlNode"));
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(nodes, (Strings{"arow1", "brow2", "crow3", "drow1", "erow2"}));

  // A "Scrollbar" inside the window would die with its content: the window makes its own; one
  // beside it is used and the text keeps its width.
  auto* inner = static_cast<GuiRichText*>(s->Add("InnerOwner", nullptr, GeRect{10, 10, 100, 70}, "GuiRichText"));
  s->Add("InnerBar", inner, GeRect{80, 0, 18, 70}, "GeUIScrollBar");
  inner->SetUserProperty("Scrollbar", "InnerBar");
  inner->SetProperty("TextPrefix", "<style|value=S>");
  inner->SetProperty("LineSpace", "1");
  inner->SetText(Lines(10).c_str());
  inner->OnLoaded();
  ASSERT_NE(inner->GetBuiltInScroll(), nullptr);
  EXPECT_TRUE(inner->GetBuiltInScroll()->IsOwned());
  ASSERT_NE(inner->GetBuiltInScroll()->GetBar(), nullptr);
  EXPECT_EQ(inner->GetBuiltInScroll()->GetBar()->GetName(), "__BuildInScroll__");
  inner->ScrollLines(3);
  EXPECT_EQ(P(inner), 3);
  EXPECT_EQ(FirstY(inner), 6.0f - 60.0f);

  GeWindow* beside = s->Add("BesideBar", nullptr, GeRect{200, 10, 18, 70}, "GeUIScrollBar");
  auto* outer = static_cast<GuiRichText*>(s->Add("OuterOwner", nullptr, GeRect{10, 10, 100, 70}, "GuiRichText"));
  outer->SetUserProperty("Scrollbar", "BesideBar");
  outer->SetProperty("TextPrefix", "<style|value=S>");
  outer->SetProperty("LineSpace", "1");
  outer->SetText(Lines(10).c_str());
  outer->OnLoaded();
  EXPECT_FALSE(outer->GetBuiltInScroll()->IsOwned());
  EXPECT_EQ(outer->GetBuiltInScroll()->GetBar(), beside);
  EXPECT_EQ(outer->GetDocument()->GetOuterWidth(), 100.0f);
}

TEST_F(RichTextTest, ReceivedTextsAreUntrusted) {
  GeWindow* secret = s->Add("Secret", nullptr, GeRect{300, 300, 20, 20});
  const std::string text = "<object|id=" + std::to_string(secret->GetHandle()) + ">";
  GuiRichText* w = Make(GeRect{10, 10, 100, 70}, "", "LineMode");
  w->SetTextTrusted(false);
  w->SetText(text.c_str());
  EXPECT_EQ(secret->GetParent(), s->root) << "a received text cannot take a window";
  w->SetTextTrusted(true);
  w->SetText(text.c_str());
  EXPECT_EQ(secret->GetParent(), w) << "a client text can";
}

TEST_F(RichTextTest, BadTextsAndValuesStayInRange) {
  std::string huge;
  for (int i = 0; huge.size() < 100000; ++i) huge += i % 7 ? "<style|value=S>ab<br>" : "<<|||>>&<superlink|text=$ls$";
  const struct {
    const char* lineSpace;
    const char* lineLimit;
    const char* mode;
    const std::string* text;
  } cases[] = {
      {"0", "0", "LineMode", &huge},      {"nan", "-1", "Paragraph", &huge}, {"1e9", "2147483647", "LineMode", &huge},
      {"inf", "99999999999", "Paragraph", &huge}, {"-3", "3", "LineMode", &huge},
  };
  for (const auto& c : cases) {
    auto* w = static_cast<GuiRichText*>(s->Add("Bad", nullptr, GeRect{10, 10, 100, 70}, "GuiRichText"));
    w->SetProperty("ScrollMode", c.mode);
    w->SetProperty("LineSpace", c.lineSpace);
    w->SetProperty("LineLimit", c.lineLimit);
    w->SetProperty("TextPrefix", "<style|value=S>");
    w->SetText(c.text->c_str());
    w->OnLoaded();
    EXPECT_GE(w->GetLineLimit(), 0);
    for (uint32_t code : {703u, 704u, 1403u, 703u}) w->OnCommand(UIMsg(code, 0, 4000000000u));
    w->ScrollLines(INT32_MAX);
    w->ScrollLines(INT32_MIN);
    w->ScrollPage(false);
    w->SetSize(GeSize{60, 40});
    w->SetTextKeepScroll("<style|value=S>a");
    if (w->GetBuiltInScroll()) {
      EXPECT_GE(P(w), 0) << c.lineSpace;
      EXPECT_LE(P(w), M(w)) << c.lineSpace;
    }
    s->module->DestroyWindow(w);
  }
}

std::string SampleFile(const char* path) {
  std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The login notice board's announcement: two styles, an emoticon, an image and a link in a window
// too small for them, with its own bar in the scroll bars' look.
TEST_F(RichTextTest, TheSampleShowcaseNoticeScrollsBesideItsBar) {
  static const char kFolders[] = "Layout = UI\\Layout\\\nLookNFeel = UI\\LookNFeel\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  const std::string layout = SampleFile("UI/Layout/Showcase.fcf");
  ASSERT_FALSE(layout.empty());
  MemoryFileSource::Mounted()->Put("ui/layout/showcase.fcf", layout);
  MemoryFileSource::Mounted()->Put("ui/looknfeel/geuiscrollbar.fcf", SampleFile("UI/LookNFeel/GeUIScrollBar.fcf"));
  AddTestStyle("Default", 1, &font);
  AddTestStyle("ButtonCaption", 1, &font);
  auto* common = new FakeImageset("Common");
  GeScreenModuleImpl::Instance()->RegisterImageset(common);
  for (const char* name : {"Fx00", "Load00", "Load01", "ProgressBack", "ProgressBar"}) common->Add(name);
  GetUIMoodTable()[1].frames.push_back(GeCountedPtr<GeImage>(common->Find("Fx00")));
  // The scroll bars' look names the skin's parts.
  auto* frame = new FakeImageset("Frame");
  GeScreenModuleImpl::Instance()->RegisterImageset(frame);
  for (const char* name : {"Inset", "ScrollUp", "ScrollDown", "ScrollThumb"}) frame->Add(name);

  std::vector<uint32_t> handles;
  s->module->LoadLayout(handles, "Showcase.fcf");
  ASSERT_EQ(handles.size(), 1u);
  auto* notice = dynamic_cast<GuiRichText*>(s->module->FindWindow("Notice", "Showcase"));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->GetScrollMode(), "LineMode");
  EXPECT_TRUE(notice->IsPageFull());
  ASSERT_NE(dynamic_cast<GuiRichTextScroll_Line*>(notice->GetStrategy()), nullptr);
  auto* bar = dynamic_cast<GeUIScrollBar*>(notice->GetBuiltInScroll()->GetBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetParent(), notice->GetParent());
  EXPECT_TRUE(bar->IsVisible(false)) << "a range above 1 shows the bar";
  ASSERT_NE(bar->GetTrack(), nullptr);
  EXPECT_NE(bar->GetTrack()->GetImageObject().Get(), nullptr) << "the parts take the scroll bars' look";
  int links = 0, moods = 0, images = 0;
  Strings styles;
  for (GeWindow* w : notice->GetHomeWindows()) {
    links += dynamic_cast<GeUILinkCake*>(w) != nullptr;
    moods += dynamic_cast<GeUIMood*>(w) != nullptr;
    images += dynamic_cast<GeStaticImage*>(w) != nullptr;
    if (!w->GetStyleName().empty() && std::find(styles.begin(), styles.end(), w->GetStyleName()) == styles.end())
      styles.push_back(w->GetStyleName());
  }
  EXPECT_EQ(links, 1);
  EXPECT_EQ(moods, 1);
  EXPECT_GE(images, 1);
  EXPECT_GE(styles.size(), 2u) << testing::PrintToString(styles);
  EXPECT_LT(notice->GetVisibleWindows().size(), notice->GetHomeWindows().size());
  notice->OnCommand(UIMsg(704));
  EXPECT_TRUE(notice->IsPullBottom());
  // The bulletin beneath it: a coloured run, a link and an icon on one line.
  auto* bulletin = dynamic_cast<GeLinkText*>(s->module->FindWindow("Bulletin", "Showcase"));
  ASSERT_NE(bulletin, nullptr);
  bulletin->SetFont(&font);
  bulletin->SetText(bulletin->GetText().c_str());
  std::string plain, link;
  for (const GeLinkText::TextRun& r : bulletin->GetTextRuns()) {
    (r.linkId == 1001 ? link : plain) += r.text;
    EXPECT_FALSE(r.colour == GeColor({1, 1, 1, 1})) << r.text;
  }
  EXPECT_EQ(plain, "今日集市：");
  EXPECT_EQ(link, "石桥边");
  ASSERT_EQ(bulletin->GetImageRuns().size(), 1u);
  EXPECT_STREQ(bulletin->GetImageRuns()[0].image->GetName(), "Fx00");
}

}  // namespace
