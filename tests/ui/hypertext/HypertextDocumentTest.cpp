// The document: lines, wrapping, alignment, limits and sizes; the elements applied to it by the
// standard server; embedded and cloned windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/config/FcfDocument.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypElements.h"
#include "ui/hypertext/GuiHypertextDocument.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeWidgetSupport.h"
#include "ui/widgets/GeStaticText.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Both sides are cut to whole numbers, so sizes that differ by less than a unit can compare equal.
// Positions with a fraction are therefore checked directly instead.
std::string Sz(const GeSize& size) { return std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)); }

class DocumentTest : public ::testing::Test, public WidgetFixture {
protected:
  // The expected numbers below rest on two things set here: a host 100 wide, and style "S", whose
  // font measures 7 by 14 per character ("abc" is 21x14). A full line thus holds 14 characters, 98
  // wide.
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    AddTestStyle("S", 4, &font);
    host = s->Add("Host", nullptr, GeRect{0, 0, 100, 200});
    doc = std::make_unique<GuiHypertextDocument>();
    doc->SetHostWindow(host);
    Reset();
  }
  // The mood table is global, so rows that a test puts in it would still be there for the next
  // test.
  void TearDown() override {
    doc.reset();
    GetUIMoodTable().clear();
  }
  // Leaves the document closed: text, blanks and tabs add nothing until BeginDocument or a Parse
  // opens it.
  void Reset(float w = 100.0f) {
    doc->Clear();
    doc->SetOuterSize(w, 200.0f);
  }
  // Runs markup through a server borrowed from the supplier. Callers need no BeginDocument, since
  // parsing opens the document itself. The document is detached before the server goes back, so
  // the server keeps no pointer to it.
  void Parse(const std::u16string& text) {
    GuiZQParserServer* server = supplier.AcquireServer();
    server->SetDocument(doc.get());
    server->Parse(text);
    server->SetDocument(nullptr);
    supplier.ReleaseServer(server);
  }
  // The counter gives each window a name of its own (I1, I2 and so on). The windows start without
  // a parent, which lets the tests see who takes them over.
  GeWindow* Item(float w, float h) {
    return s->Add(("I" + std::to_string(++count)).c_str(), nullptr, GeRect{0, 0, w, h});
  }
  // Per line of layer 0: "indent|items" with texts for text windows, "_w" for spaces, "#" others.
  Strings Lines() {
    Strings out;
    for (const auto& line : doc->GetPage().Layers().at(0)->lines) {
      // "~" marks a line that does not end its row, so the next line shares its vertical position.
      // Text "a b" followed by a realigned "c" reads as "0~a b " and "0|c ".
      std::string d = std::to_string(int(line->GetIndent())) + (line->EndsRow() ? "|" : "~");
      for (const GuiHypDocItem& item : line->Items()) {
        // Spaces have no window, so this test must come before the branch that reads the window's
        // text.
        if (!item.window)
          d += "_" + std::to_string(int(item.width)) + " ";
        else if (item.kind == GuiHypDocItem::kText || item.kind == GuiHypDocItem::kLink)
          d += item.window->GetText() + " ";
        else
          d += "# ";
      }
      out.push_back(d);
    }
    return out;
  }
  bool Adopted(GeWindow* w) {
    // Compares handles and never follows them to a window, so entries whose window is gone do no
    // harm here.
    for (uint32_t h : doc->GetAdoptedWindows())
      if (h == w->GetHandle()) return true;
    return false;
  }
  RecordingFont font;
  GuiServerSupplier supplier;
  GeWindow* host = nullptr;
  std::unique_ptr<GuiHypertextDocument> doc;
  int count = 0;
};

TEST_F(DocumentTest, OperationsMakeLines) {
  // Closed: content adds nothing, an object is still adopted.
  GeWindow* early = Item(10, 10);
  doc->AppendText(u"abc", 3);
  doc->AddObject(early, 1);
  doc->AddBlank(5, 5);
  doc->AddTab(10);
  EXPECT_TRUE(doc->GetPage().Layers().empty());
  EXPECT_TRUE(Adopted(early));

  // A run longer than the room wraps with the hanging indent; one after "br" does not.
  Reset();
  doc->PushStyle(u"S");
  doc->SetHangingIndent(10);
  doc->BeginDocument();
  // 20 characters need 140. The first line takes 14 of them, and the 6 left over go to a line
  // indented by 10. The line command 0 then acts as "br", so "bb" starts at indent 0 again.
  doc->AppendString(std::u16string(20, u'a'));
  doc->LineCommand(0, 0);
  doc->AppendString(u"bb");
  doc->EndDocument();
  EXPECT_EQ(Lines(), (Strings{"0|" + std::string(14, 'a') + " ", "10|aaaaaa ", "0|bb "}));
  // Three lines but two paragraphs: a wrapped line stays in its paragraph, and the break starts a
  // new one.
  EXPECT_EQ(doc->GetParagraphCount(), 2u);

  // Alignment: the same again changes nothing, a new one starts a line on the same row.
  Reset();
  doc->PushStyle(u"S");
  doc->BeginDocument();
  doc->AppendString(u"a");
  doc->LineCommand(1, 0);
  doc->AppendString(u"b");
  doc->LineCommand(1, 4);
  doc->AppendString(u"c");
  doc->EndDocument();
  EXPECT_EQ(Lines(), (Strings{"0~a b ", "0|c "}));
  EXPECT_EQ(doc->GetPage().Layers()[0]->lines[1]->GetAlign(), 4u);

  // Block quotes stay in 0..20 and indent lines opened afterwards.
  for (int i = 0; i < 30; ++i) doc->Blockquote(true);
  // The level is clamped at every step, and surplus calls are not remembered. After 30 raises it
  // stands at 20, so 20 of the 40 calls below bring it to 0 and the rest have no effect.
  EXPECT_EQ(doc->GetBlockquoteLevel(), 20);
  for (int i = 0; i < 40; ++i) doc->Blockquote(false);
  EXPECT_EQ(doc->GetBlockquoteLevel(), 0);

  // Width following the content: no wrap, unlimited answers.
  Reset();
  doc->PushStyle(u"S");
  doc->SetAutoSizeFlags(1);
  doc->BeginDocument();
  EXPECT_EQ(doc->GetFullLineWidth(), 1048576);
  doc->AppendString(std::u16string(200, u'a'));
  // The remaining width is the same huge value even after 200 characters. It is 2 to the power of
  // 31, one more than a signed 32-bit integer holds, so it has to stay unsigned.
  EXPECT_EQ(doc->GetLineRemainingWidth(), 2147483648u);
  doc->EndDocument();
  EXPECT_EQ(doc->GetPage().Layers()[0]->lines.size(), 1u);
  // 200 characters at 7 each give 1400. The host already has this width after EndDocument, without
  // a call to Arrange.
  EXPECT_EQ(host->GetSize().w, 1400.0f) << "the host grows to the content";

  // Tabs: a full width at 0, the pad to the next stop, one that does not fit only breaks.
  Reset();
  doc->PushStyle(u"S");
  doc->BeginDocument();
  // At 0 the tab is a full 30 wide; at 30 the stop at 40 leaves a pad of 10. Eight characters then
  // reach 96, where the next stop of 30 is 120, past the edge, so the line breaks and no space is
  // added. The tabs of 0 and 101 add neither a space nor a further line.
  doc->AddTab(30);
  doc->AddTab(40);
  doc->AppendString(std::u16string(8, u'a'));
  doc->AddTab(30);
  doc->AddTab(0);
  doc->AddTab(101);
  doc->EndDocument();
  EXPECT_EQ(Lines(), (Strings{"0|_30 _10 aaaaaaaa ", "0|"}));

  // An object exactly as wide as the room stays; a wider one goes to a new line; one wider than
  // a whole line is never placed and goes at Arrange.
  Reset();
  doc->BeginDocument();
  GeWindow* exact = Item(100, 10);
  GeWindow* next = Item(1, 10);
  GeWindow* huge = Item(150, 10);
  doc->AddObject(exact, 1);
  doc->AddObject(next, 1);
  doc->AddObject(huge, 1);
  doc->EndDocument();
  EXPECT_EQ(Lines(), (Strings{"0|# ", "0|# "}));
  // The handle is read first because Arrange destroys the window, after which the pointer must not
  // be used.
  const uint32_t hugeHandle = huge->GetHandle();
  doc->Arrange();
  EXPECT_EQ(s->module->GetWindow(hugeHandle), nullptr);
  EXPECT_EQ(exact->GetParent(), host);
  // The second line starts below the first, whose tallest item is 10 high.
  EXPECT_EQ(next->GetPosition().y, 10.0f);
  // Arrange ends the adoption of all three: the placed windows now belong to the host and the
  // unplaced one is gone.
  EXPECT_TRUE(doc->GetAdoptedWindows().empty());

  // Line limit 2 on five lines: two kept, the second ending "...", all five in the paragraphs.
  Reset();
  doc->SetLineLimit(2);
  // The limit has to be set before the text is parsed, as lines are dropped while they are being
  // built. The "..." is a text window of its own behind "b", hence the space between them in the
  // result.
  Parse(u"<style|value=S>a<br>b<br>c<br>d<br>e");
  EXPECT_EQ(Lines(), (Strings{"0|a ", "0|b ... "}));
  EXPECT_EQ(doc->GetParagraphCount(), 5u);
  doc->Arrange();
  EXPECT_EQ(doc->GetLineCount(), 2u);
  // The three paragraphs without a kept line add no height: 2 lines of 14 make 28. In a height of
  // 20 the first paragraph fits, and the second would need 28.
  EXPECT_EQ(doc->GetParagraphsHeight(5), 28);
  EXPECT_EQ(doc->CountParagraphsFitting(0, 20.0f, true), 1u);
  doc->SetLineLimit(-3);
  EXPECT_EQ(doc->GetLineLimit(), 0);

  // Styles and measuring.
  Reset();
  // Nothing has been pushed since Reset, so this also covers a pop with no style to take off.
  doc->PopStyle();
  EXPECT_TRUE(doc->GetCurrentStyle().empty());
  EXPECT_EQ(doc->GetStyleFont(nullptr), nullptr) << "no default font in the tests";
  // An unknown style measures as zero and still returns a result that can be dereferenced.
  EXPECT_EQ(Sz(*doc->MeasureText(u"abc", u"Nope")), "0x0");
  EXPECT_EQ(Sz(*doc->MeasureText(u"abc", u"S")), "21x14");
}

TEST_F(DocumentTest, BadSizesStayFinite) {
  struct Case {
    const char16_t* markup;
  };
  const Case cases[] = {
      {u"<margin|value=-500><style|value=S>abc"},
      {u"<margin|value=2000000000><style|value=S>abc"},
      {u"<fixwidth|value=-7><style|value=S>abc"},
      {u"<blockquote><blockquote><blockquote><style|value=S>abc"},
      {u"<linespace|value=nan><style|value=S>abc"},
      {u"<style|value=S><tab|width=1><tab|width=1>a<blank|width=99999999|height=99999999>"},
      {u"<layer|pos=1e30,-1e30><style|value=S>abc</layer>"},
  };
  for (const Case& c : cases) {
    Reset();
    Parse(c.markup);
    doc->Arrange();
    // A comparison with NaN is false, so this check fails for a NaN width as well as for a
    // negative one.
    EXPECT_GE(doc->GetInnerWidth(), 0.0f) << N(c.markup);
    EXPECT_TRUE(std::isfinite(doc->GetContentSize()->w)) << N(c.markup);
    EXPECT_GE(doc->GetFullLineWidth(), 0) << N(c.markup);
  }
  // Deep layers and long runs end.
  Reset();
  std::u16string deep;
  for (int i = 0; i < 10000; ++i) deep += u"<layer|pos=1,1>";
  Parse(deep + u"<style|value=S>" + std::u16string(100000, u'a'));
  // The 10000 layers are never closed, and each is kept beside the base layer, which makes 10001.
  EXPECT_EQ(doc->GetPage().Layers().size(), 10001u);
}

// Records the line commands and the spacing the elements send.
class CommandDocument : public GuiDummyHypertextDocument {
public:
  // Holds the overridden calls in the order they arrive, line commands as "kind:value". Calls that
  // are not overridden go to the dummy base and leave no entry.
  std::vector<std::string> calls;
  void LineCommand(uint32_t kind, uint32_t value) override {
    calls.push_back(std::to_string(kind) + ":" + std::to_string(value));
  }
  // Four characters are enough to tell the clamped values apart: 0.1 becomes "0.10" and 10 becomes
  // "10.0".
  void SetLineSpacing(float f) override { calls.push_back("ls:" + std::to_string(f).substr(0, 4)); }
  void AddBlank(uint32_t w, uint32_t h) override { calls.push_back("blank:" + std::to_string(w) + "x" + std::to_string(h)); }
  void AddTab(int32_t w) override { calls.push_back("tab:" + std::to_string(w)); }
};

TEST_F(DocumentTest, ElementsSendTheirCommands) {
  struct Case {
    const char16_t* markup;
    Strings want;
  };
  // Kind 1 carries the alignment: an explicit value such as 5 wins over horz and vert, and the
  // capitalised "Right" gives the same 17 as a closing tag. Line spacing is held within 0.1 to 10,
  // so 0 is sent as 0.1 and 50 as 10. A blank without a size and a tab of width 0 send nothing.
  const Case cases[] = {
      {u"<anchor|horz=right>", {"1:18"}},
      {u"<anchor|value=5|horz=center|vert=top>", {"1:5"}},
      {u"<anchor|vert=center|horz=center>", {"1:36"}},
      {u"</anchor></p>", {"1:17", "1:17"}},
      {u"<p|align=Right><p|align=center>", {"1:17", "1:20"}},
      {u"<linespace|value=0><linespace|value=50><linespace|value=2>", {"ls:0.10", "ls:10.0", "ls:2.00"}},
      {u"<doa><doa|align=right></doa>", {"4:0", "4:1", "4:0"}},
      {u"<fl></fl><br><rl>", {"5:1", "5:0", "0:0", "2:0"}},
      {u"<blank><blank|width=3><tab|width=0><tab|width=9>", {"blank:3x0", "tab:9"}},
  };
  GuiZQParserServer server;
  for (const Case& c : cases) {
    CommandDocument d;
    // The recorder lives for one round of the loop, so the server must be pointed at the new one
    // before it parses.
    server.SetDocument(&d);
    server.Parse(c.markup);
    EXPECT_EQ(d.calls, c.want) << N(c.markup);
  }
}

TEST_F(DocumentTest, WindowElements) {
  s->images->Add("Pic", GeSize{30, 12});
  // Seven elements leave four items. Just one of the two goods makes a container, the mood has no
  // row in the table, and the image path that climbs out with ".." gives nothing.
  Parse(u"<style|value=S><blank|text=abc><button><goods|id=0|file=x><goods|id=7|file=Btn.Pic>"
        u"<mood|id=0><img|file=Btn.Pic|size=0.05,20><img|file=../../x.tga>");
  const auto& items = doc->GetPage().Layers().at(0)->lines;
  // The items are copies, but their window pointers still refer to the document's windows, so they
  // must be used before the next Reset.
  std::vector<GuiHypDocItem> all;
  for (const auto& line : items)
    for (const GuiHypDocItem& item : line->Items()) all.push_back(item);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].kind, GuiHypDocItem::kSpace);
  EXPECT_EQ(Sz(GeSize{all[0].width, all[0].height}), "21x14");
  EXPECT_EQ(all[1].kind, GuiHypDocItem::kButton);
  EXPECT_EQ(Sz(all[1].window->GetSize()), "30x20");
  EXPECT_EQ(all[2].kind, GuiHypDocItem::kContainer);
  EXPECT_EQ(Sz(all[2].window->GetSize()), "45x45");
  EXPECT_EQ(all[2].window->GetUserProperty("Empty"), "True");
  EXPECT_EQ(all[3].kind, GuiHypDocItem::kImage);
  // The picture's own 30x12 is used, in spite of the size given in the markup.
  EXPECT_EQ(Sz(all[3].window->GetSize()), "30x12");
  EXPECT_EQ(all[3].window->GetName(), "__BDI_");

  // A link over three lines: three windows of one group; the next link the next group.
  Reset();
  // 35 characters split into 14, 14 and 7. The pieces share a group number, which is what still
  // ties them together as one link.
  Parse(u"<style|value=S><link|style=S|id=9|text=" + std::u16string(35, u'a') + u"><link|style=S|text=b>");
  Strings texts;
  std::vector<uintptr_t> groups;
  for (const auto& line : doc->GetPage().Layers().at(0)->lines)
    for (const GuiHypDocItem& item : line->Items()) {
      auto* link = dynamic_cast<GeLink*>(item.window);
      ASSERT_NE(link, nullptr);
      texts.push_back(link->GetText());
      groups.push_back(link->GetLinkGroup());
    }
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], std::string(14, 'a'));
  EXPECT_EQ(texts[2], std::string(7, 'a'));
  EXPECT_EQ(groups[0], groups[1]);
  EXPECT_EQ(groups[1], groups[2]);
  EXPECT_EQ(groups[3], groups[2] + 1);
}

TEST_F(DocumentTest, MoreWindowElements) {
  // Indexing creates row 3. Its single frame is supplied by hand and the row is marked as loaded,
  // so the mood has a size to show.
  GetUIMoodTable()[3].frames.push_back(GeCountedPtr<GeImage>(s->images->Add("M0", GeSize{18, 16})));
  GetUIMoodTable()[3].loaded = 1;
  s->images->Add("Ani00", GeSize{24, 10});
  // Eight elements leave five items: the mood without a row, the animation without images and the
  // slink without text are dropped. The checkbox id is 2 to the power of 32 plus 5, so its low 32
  // bits are 5.
  Parse(u"<style|value=S><mood|id=3|tip=hi><mood|id=99999><chkbox|check=1|id=4294967301>"
        u"<ani|file=Btn.Nope><ani|file=Btn.Ani|mode=loop|count=2><slink|text=abc|style=S|type=2|data=x>"
        u"<slink|style=S><button|text=ab|style=S>");
  std::vector<GuiHypDocItem> all;
  for (const auto& line : doc->GetPage().Layers().at(0)->lines)
    for (const GuiHypDocItem& item : line->Items()) all.push_back(item);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].kind, GuiHypDocItem::kMood);
  const float scale = GeWidgetScreenScale();
  EXPECT_EQ(Sz(all[0].window->GetSize()), Sz(GeSize{18 * scale, 16 * scale})) << "the first frame at the screen scale";
  EXPECT_EQ(all[1].kind, GuiHypDocItem::kCheckbox);
  auto* box = dynamic_cast<GeUICheckbox*>(all[1].window);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(box->GetTagValue(), 5) << "the low 32 bits of the id";
  EXPECT_EQ(all[2].kind, GuiHypDocItem::kAnimation);
  // Two frames are asked for, but the one image added, "Ani00", is enough to give the animation
  // its size.
  EXPECT_EQ(Sz(all[2].window->GetSize()), "24x10");
  EXPECT_EQ(all[3].kind, GuiHypDocItem::kLink);
  EXPECT_EQ(Sz(all[3].window->GetSize()), "21x14");
  EXPECT_EQ(all[4].kind, GuiHypDocItem::kButton);
  // "ab" measures 14x14, and 1.5 times that is 21 both ways.
  EXPECT_EQ(Sz(all[4].window->GetSize()), "21x21") << "1.5 times the measured text";
}

TEST_F(DocumentTest, EmbeddedAndClonedWindows) {
  GeWindow* obj = Item(20, 10);
  GeWindow* tpl = Item(30, 10);
  // Of the template's two children, the clone is expected to carry over "shown" and to leave this
  // one out.
  s->Add("__hidden", tpl, GeRect{0, 0, 1, 1});
  s->Add("shown", tpl, GeRect{0, 0, 1, 1});
  // Markup refers to windows by handle, written as a decimal number.
  const std::u16string o = W(std::to_string(obj->GetHandle()));
  const std::u16string t = W(std::to_string(tpl->GetHandle()));
  const std::u16string h = W(std::to_string(host->GetHandle()));
  Parse(u"<style|value=S>ab<object|id=" + o + u"><template|id=" + t + u"><object|id=" + h + u">");
  // The widths 14, 20 and 30 would fit on one line of 100, yet the object and the clone each get a
  // line of their own. The host's own handle adds no item, so the host cannot be embedded in
  // itself.
  EXPECT_EQ(Lines(), (Strings{"0|ab ", "0|# ", "0|# "}));
  EXPECT_FALSE(Adopted(obj)) << "its owner keeps it";
  GeWindow* clone = doc->GetPage().Layers()[0]->lines[2]->Items()[0].window;
  ASSERT_NE(clone, tpl);
  EXPECT_TRUE(Adopted(clone));
  EXPECT_EQ(clone->GetChildCount(), 1);
  EXPECT_EQ(clone->GetChild(0)->GetName(), "shown");
  doc->Arrange();
  // Being placed makes the host the parent even of the object that the document did not adopt.
  EXPECT_EQ(obj->GetParent(), host);
  EXPECT_EQ(clone->GetParent(), host);

  // Untrusted text embeds, clones and imports nothing.
  Reset();
  doc->SetTrusted(false);
  Parse(u"<object|id=" + o + u"><template|id=" + t + u"><import|filename=x.fcf>");
  EXPECT_TRUE(doc->GetPage().Layers()[0]->lines.empty());
}

TEST_F(DocumentTest, ImportedLayoutsStayInTheirFolder) {
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // The size is reduced by one to keep the string's closing zero out of the parsed text.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("ui/layout/part.fcf", "GeStaticText A\n{\n}\nGeStaticText B\n{\n}\n");
  // A decoy just outside the layout folder, where paths such as "../part.fcf" would lead. Without
  // it, a refused path would look the same as a missing file; with it, an escape shows up as "Out"
  // in the names.
  MemoryFileSource::Mounted()->Put("ui/part.fcf", "GeStaticText Out\n{\n}\n");
  Parse(u"<import|filename=part.fcf><import|filename=../part.fcf><import|filename=/ui/part.fcf>"
        u"<import|filename=C:part.fcf><import|filename=sub\\..\\..\\part.fcf>");
  Strings names;
  for (const auto& line : doc->GetPage().Layers().at(0)->lines)
    for (const GuiHypDocItem& item : line->Items()) names.push_back(item.window->GetName());
  EXPECT_EQ(names, (Strings{"A", "B"}));
  EXPECT_EQ(doc->GetAdoptedWindows().size(), 2u);
  // The mounted source is shared, so the files must not stay behind for other tests.
  MemoryFileSource::Mounted()->Clear();
}

TEST_F(DocumentTest, ArrangeCentresParagraphs) {
  Parse(u"<p|align=center><style|value=S>abc");
  doc->Arrange();
  const auto& line = doc->GetPage().Layers()[0]->lines.at(0);
  GeWindow* text = line->Items().at(0).window;
  EXPECT_EQ(text->GetParent(), host);
  // "abc" is 21 wide, and half of the remaining 79 is 39.5. The half is kept and not rounded to a
  // whole position.
  EXPECT_EQ(text->GetPosition().x, 39.5f);
  EXPECT_EQ(text->GetPosition().y, 0.0f);
  EXPECT_EQ(doc->GetLineTop(0), 0.0f);
  // The document has a single line, so index 5 is out of range and gives 0.
  EXPECT_EQ(doc->GetLineTop(5), 0.0f);
}

}  // namespace
