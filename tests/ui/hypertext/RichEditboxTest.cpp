// The rich edit box: content limits, filters and mark-up, the text forms, keys, typed
// characters, the mouse, the clipboard, scrolling, drawing and the messages 1901-1905.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTest.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeFlake.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "windows.h"

using namespace uitest;
namespace pt = platform::test;

namespace {

using Strings = std::vector<std::string>;

class RichEditTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    pt::ClearClipboard();
    box = NewBox("Edit", GeRect{100.0f, 50.0f, 70.0f, 20.0f});
  }
  void TearDown() override {
    GetUIMoodTable().clear();
    pt::ClearClipboard();
  }
  GeUIRichEditbox* NewBox(const char* name, const GeRect& rect) {
    auto* b = static_cast<GeUIRichEditbox*>(s->Add(name, nullptr, rect, "GeUIRichEditbox"));
    b->SetFont(&font);
    b->OnLoaded();
    return b;
  }
  void AddMood(uint32_t id, GeSize size) {
    GeMoodEntry& e = GetUIMoodTable()[id];
    e.frames.push_back(GeCountedPtr<GeImage>(s->images->Add(("M" + std::to_string(id)).c_str(), size)));
    e.loaded = 1;
  }
  // The pieces as "a", "#012" (mood id) and "L:text" (link); selected ones in brackets.
  Strings Pieces(GeUIRichEditbox* b = nullptr) {
    b = b ? b : box;
    Strings out;
    for (int32_t i = 0; i < b->GetPieceCount(); ++i) {
      GeFlake* f = b->GetPiece(i);
      std::string d;
      if (f->GetKind() == GeFlake::kChar) d = static_cast<GeUISingleChar*>(f)->GetText();
      if (f->GetKind() == GeFlake::kMood) d = "mood" + std::to_string(static_cast<GeUIMood*>(f)->GetMoodId());
      if (f->GetKind() == GeFlake::kLink) d = "L:" + static_cast<GeUILinkCake*>(f)->GeWindow::GetText();
      out.push_back(f->IsSelected() ? "[" + d + "]" : d);
    }
    return out;
  }
  // Codes of the posted messages with their data: "1903/37".
  Strings Codes() {
    Strings out;
    for (const std::string& p : s->Take()) {
      std::vector<std::string> f;
      size_t start = 0;
      for (size_t i = 0; i <= p.size(); ++i)
        if (i == p.size() || p[i] == ':') {
          f.push_back(p.substr(start, i - start));
          start = i + 1;
        }
      out.push_back(f[0] + "/" + f[3]);
    }
    return out;
  }
  void Key(int32_t key, bool ctrl = false, bool shift = false) {
    GeKeyArgs a;
    a.eKey = key;
    a.bControlKeyDown = ctrl;
    a.bShiftKeyDown = shift;
    box->OnKeyDown(a);
  }
  void Type(const std::string& bytes) {
    for (char c : bytes) GeUIRichEditbox::SendChar(box, uint8_t(c));
  }
  void Clear() {
    s->Take();
    s->Fired();
  }
  RecordingFont font;
  GeUIRichEditbox* box = nullptr;
};

TEST_F(RichEditTest, LengthLimitAndFilters) {
  box->SetProperty("MaxLength", "5");
  for (const char* c : {"a", "b", "c", "d"}) box->InsertChar(c);
  AddMood(12, GeSize{16.0f, 16.0f});
  box->InsertMood(12);  // 4 + 4 > 5
  EXPECT_EQ(box->CountPieces(GeFlake::kMood), 0);
  EXPECT_EQ(box->GetFreeCount(), 1u);
  box->InsertChar("e");
  box->InsertChar("f");
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "c", "d", "e"}));
  // A mood fits only while the content length is at most 1.
  box->ClearContent();
  box->InsertChar("中");  // one UTF-16 unit
  box->InsertMood(12);
  EXPECT_EQ(Pieces(), (Strings{"中", "mood12"}));
  EXPECT_EQ(box->GetContentLength(), 5);
  box->ClearContent();
  box->InsertChar("a");
  box->InsertChar("b");
  box->InsertMood(12);
  EXPECT_EQ(Pieces(), (Strings{"a", "b"}));

  struct Case {
    const char* property;
    const char* text;
    bool taken;
  } cases[] = {
      {"NumberOnly", "7", true},  {"NumberOnly", "x", false}, {"NumberOnly", "中", false},
      {"Filter", "a", true},      {"Filter", "7", true},      {"Filter", "中", true},
      {"Filter", " ", false},     {"Filter", "_", false},     {"Filter", "\xA1\xA1", true},
  };
  for (const Case& c : cases) {
    GeUIRichEditbox* b = NewBox((std::string("F") + c.property + c.text).c_str(), GeRect{0, 0, 100, 20});
    b->SetProperty(c.property, "true");
    b->InsertChar(c.text);
    EXPECT_EQ(b->GetPieceCount(), c.taken ? 1 : 0) << c.property << " " << c.text;
  }
  // The plain text reader: letters, digits and double-byte characters pass the filter.
  GeUIRichEditbox* f = NewBox("Plain", GeRect{0, 0, 100, 20});
  f->SetProperty("Filter", "true");
  f->SetTextQuiet("a b!中\xA1\xA1");
  EXPECT_EQ(Pieces(f), (Strings{"a", "b", "中", "\xA1\xA1"}));
  f->SetProperty("Filter", "false");
  f->SetProperty("NumberOnly", "true");
  f->SetTextQuiet("1a2中3");
  EXPECT_EQ(Pieces(f), (Strings{"1", "2", "3"}));
}

TEST_F(RichEditTest, MarkupInAndOut) {
  AddMood(12, GeSize{16.0f, 16.0f});
  AddMood(1, GeSize{16.0f, 16.0f});
  AddMood(3, GeSize{16.0f, 16.0f});
  EXPECT_EQ(GeUIRichEditbox::PlainToMarkup("a<b#012|c"), "a<<b<mood|id=012><|c");
  box->InsertMarkup(GeUIRichEditbox::PlainToMarkup("a<b#012|c").c_str());
  EXPECT_EQ(Pieces(), (Strings{"a", "<", "b", "mood12", "|", "c"}));

  struct Case {
    const char* markup;
    Strings pieces;
  } cases[] = {
      {"#00a", {"#", "0", "0", "a"}},
      {"#1ab", {"mood1"}},
      {"#12", {"#", "1", "2"}},
      {"#-01", {"#", "-", "0", "1"}},
  };
  for (const Case& c : cases) {
    box->ClearContent();
    box->InsertMarkup(GeUIRichEditbox::PlainToMarkup(c.markup).c_str());
    EXPECT_EQ(Pieces(), c.pieces) << c.markup;
  }
  struct Tag {
    const char* markup;
    Strings pieces;
  } tags[] = {
      {"<SUPERLINK|TEXT=X|type=2>", {"L:X"}},
      {"<superlink|type=2>", {}},
      {"<b>x", {"x"}},
      {"<b|c>x<mood>y", {"x", "y"}},
      {"a<mood|id=3>b<mood|x=1>c", {"a", "mood3", "b", "c"}},
      {"<mood|id=-4><mood|id=x>", {"mood0"}},
      {"ab<mood|id=3", {"a", "b"}},
      {"<<<>|<|", {"<", ">", "|", "|"}},
      {"中\xD6", {"中"}},
      {"<mood|id=99999999999999>", {"mood2147483647"}},
  };
  for (const Tag& t : tags) {
    box->ClearContent();
    box->InsertMarkup(t.markup);
    EXPECT_EQ(Pieces(), t.pieces) << t.markup;
  }
  // A tag body beyond 2047 bytes is cut there.
  box->ClearContent();
  box->InsertMarkup(("<superlink|text=Y|data=" + std::string(3000, 'd') + ">z").c_str());
  EXPECT_EQ(Pieces(), (Strings{"L:Y", "z"}));
  auto* link = static_cast<GeUILinkCake*>(box->GetPiece(0));
  EXPECT_EQ(link->GetData().size(), 2047u - std::string("superlink|text=Y|data=").size());

  // The four text forms of a, mood 3, copyable link L, b.
  box->ClearContent();
  box->InsertMarkup("a<mood|id=3><superlink|text=L|type=5|data=D>b");
  EXPECT_EQ(box->GetText(), "a#003b");
  EXPECT_EQ(box->GetMarkupText().substr(0, 14), "a<mood|id=3><s");
  EXPECT_NE(box->GetMarkupText().find("<superlink|text=L"), std::string::npos);
  EXPECT_EQ(box->GetMarkupText().back(), 'b');
  box->SelectRange(0, 4);
  EXPECT_EQ(box->GetSelectedText(), "a#003Lb");
  EXPECT_EQ(box->GetRangeText(0, 4), "a#003b");
  // Not copyable: the link writes no mark-up.
  box->ClearContent();
  box->InsertMarkup("a<superlink|text=L|copyable=no>");
  EXPECT_EQ(box->GetMarkupText(), "a");
  box->ClearContent();
  box->InsertMarkup("<superlink|text=L|copyable=TRUE>");
  EXPECT_NE(box->GetMarkupText(), "");

  // Ranges: a negative count ends at the start; indices below 0 are skipped.
  box->ClearContent();
  box->InsertMarkup("abcdef");
  EXPECT_EQ(box->GetRangeText(5, -2), "de");
  EXPECT_EQ(box->GetRangeText(1, 0), "");
  EXPECT_EQ(box->GetRangeText(-2, 4), "ab");
  EXPECT_EQ(box->GetRangeText(4, 100), "ef");
  EXPECT_EQ(box->GetRangeText(2147483647, 2147483647), "");
  EXPECT_EQ(box->GetRangeText(-2147483647 - 1, -5), "");

  // SetText takes the text literally.
  box->SetText("a<b>");
  EXPECT_EQ(Pieces(), (Strings{"a", "<", "b", ">"}));
  EXPECT_EQ(box->GetMarkupText(), "a<<b<>");
}

TEST_F(RichEditTest, LinkFilterAnswers) {
  struct Case {
    const char* answer;
    bool taken;
  } cases[] = {{"true", true}, {"1", false}, {"'true'", false}, {"false", false}, {"nil", false}, {"{}", false}};
  for (const Case& c : cases) {
    box->ClearContent();
    box->SetUserPropertyValue("LinkFilter", "MyFilter");
    ASSERT_TRUE(s->recorder->Define("MyFilter", c.answer));
    box->InsertMarkup("<superlink|text=T|type=7|data=Q>");
    EXPECT_EQ(box->CountPieces(GeFlake::kLink), c.taken ? 1 : 0) << c.answer;
  }
  const auto calls = s->recorder->Calls("MyFilter");
  ASSERT_FALSE(calls.empty());
  ASSERT_EQ(calls.back().args.size(), 3u);
  EXPECT_EQ(calls.back().args[0].number, 7.0);
  EXPECT_EQ(calls.back().args[1].text, "T");
  EXPECT_EQ(calls.back().args[2].text, "Q");
  // A failing or missing filter counts as false.
  ASSERT_TRUE(s->recorder->Raise("MyFilter", "'boom'"));
  box->InsertMarkup("<superlink|text=T>");
  box->SetUserPropertyValue("LinkFilter", "NoSuchFilter");
  box->InsertMarkup("<superlink|text=T>");
  EXPECT_EQ(box->CountPieces(GeFlake::kLink), 0);
}

TEST_F(RichEditTest, ReplaceAndClampedStart) {
  box->InsertMarkup("abcdef");
  box->ReplaceContent(1, 2, "XY<mood|id=3>");
  EXPECT_EQ(Pieces(), (Strings{"a", "X", "Y", "mood3", "d", "e", "f"}));
  EXPECT_EQ(box->GetCaret(), 4);
  EXPECT_TRUE(Codes().empty());
  // A start beyond the content: the caret stays inside it.
  box->ReplaceContent(50, 3, "z");
  EXPECT_EQ(Pieces().back(), "z");
  EXPECT_EQ(box->GetCaret(), 8);
  box->ReplaceContent(-5, 7, "q");
  EXPECT_EQ(Pieces(), (Strings{"q", "Y", "mood3", "d", "e", "f", "z"}));
  EXPECT_EQ(box->GetCaret(), 1);
}

TEST_F(RichEditTest, KeysAndMessages) {
  const std::string h = std::to_string(box->GetHandle());
  Clear();
  Key(VK_BACK);
  EXPECT_EQ(Codes(), (Strings{"1905/0", "201/8"}));
  Type("ab");
  Clear();
  box->SelectRange(0, 1);
  Key(VK_BACK);
  EXPECT_EQ(Codes(), (Strings{"1901/0", "201/8"}));
  EXPECT_EQ(Pieces(), (Strings{"b"}));
  EXPECT_EQ(s->Fired(), (Strings{"Edit:1901/2", "Edit:201/3"}));

  // A GBK character: one 1901 after its second byte.
  box->ClearContent();
  Clear();
  GeUIRichEditbox::SendChar(box, 0xD6);
  EXPECT_EQ(Codes(), (Strings{"203/214"}));
  GeUIRichEditbox::SendChar(box, 0xD0);
  EXPECT_EQ(Codes(), (Strings{"203/208", "1901/0"}));
  EXPECT_EQ(Pieces(), (Strings{"\xD6\xD0"}));

  // AsciiOnly: the lead byte is refused, the next byte then dropped with the pending one.
  box->SetProperty("AsciiOnly", "true");
  box->ClearContent();
  Type("\xD6" "a b");
  EXPECT_EQ(Pieces(), (Strings{"a", "b"}));
  box->SetProperty("AsciiOnly", "false");

  // Arrows: 1903 with the key even when nothing moves.
  box->SetCaret(0);
  Clear();
  Key(VK_LEFT);
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(Codes(), (Strings{"1903/37", "201/37", "1903/38", "201/38", "1903/40", "201/40"}));
  Key(VK_RETURN);
  EXPECT_EQ(Codes(), (Strings{"1902/0"}));
  Key('Z');  // not handled here, not passed on
  EXPECT_TRUE(Codes().empty());
  // Delete at the end changes nothing; before a piece it removes it.
  box->SetCaret(2);
  Key(VK_DELETE);
  EXPECT_EQ(Codes(), (Strings{"201/46"}));
  box->SetCaret(0);
  Key(VK_DELETE);
  EXPECT_EQ(Codes(), (Strings{"1901/0", "201/46"}));
  EXPECT_EQ(Pieces(), (Strings{"b"}));

  // Shift+Right three times marks 0, 1, 2; Shift+Left unmarks 2.
  box->ClearContent();
  box->InsertMarkup("abcd");
  box->SetCaret(0);
  for (int i = 0; i < 3; ++i) Key(VK_RIGHT, false, true);
  EXPECT_EQ(Pieces(), (Strings{"[a]", "[b]", "[c]", "d"}));
  Key(VK_LEFT, false, true);
  EXPECT_EQ(Pieces(), (Strings{"[a]", "[b]", "c", "d"}));
  EXPECT_EQ(box->GetCaret(), 2);
  Key(VK_END, false, true);
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "[c]", "[d]"}));
  Key(VK_HOME);
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "c", "d"}));
  EXPECT_EQ(box->GetCaret(), 0);

  // Read-only: nothing, not even handled.
  box->SetProperty("ReadOnly", "true");
  Clear();
  GeKeyArgs a;
  a.eKey = VK_BACK;
  box->OnKeyDown(a);
  EXPECT_FALSE(a.handled);
  GeUIRichEditbox::SendChar(box, 'x');
  EXPECT_EQ(Codes(), (Strings{"203/120"}));
  EXPECT_EQ(box->GetPieceCount(), 4);
  box->SetProperty("ReadOnly", "false");

  // Escape clears the keyboard focus.
  s->module->SetFocusWindow(box->GetHandle());
  Key(VK_ESCAPE);
  EXPECT_EQ(s->module->GetFocusHandle(), 0u);
}

TEST_F(RichEditTest, Clipboard) {
  box->InsertMarkup("ab<mood|id=3>c");
  box->SelectRange(1, 3);
  Key('C', true);
  EXPECT_EQ(pt::ClipboardText(), "b#003");
  EXPECT_EQ(pt::ClipboardOpenCount(), 0);
  // Masked: neither copy nor cut.
  box->SetProperty("Masked", "true");
  pt::SetClipboardText("keep");
  Key('C', true);
  Key('X', true);
  EXPECT_EQ(pt::ClipboardText(), "keep");
  EXPECT_EQ(box->GetPieceCount(), 4);
  box->SetProperty("Masked", "false");
  // Cut: the selection goes, 1901.
  Clear();
  Key('X', true);
  EXPECT_EQ(pt::ClipboardText(), "b#003");
  EXPECT_EQ(Pieces(), (Strings{"a", "c"}));
  EXPECT_EQ(Codes(), (Strings{"1901/0"}));
  // Paste: the first of three lines, '#' sequences as moods.
  pt::SetClipboardText("x#002<\r\nsecond\nthird");
  box->SetCaret(1);
  Key('V', true);
  EXPECT_EQ(Pieces(), (Strings{"a", "x", "mood2", "<", "c"}));
  EXPECT_EQ(Codes(), (Strings{"1901/0"}));
  pt::SetClipboardText("one\rtwo");
  box->ClearContent();
  Key('V', true);
  EXPECT_EQ(Pieces(), (Strings{"o", "n", "e"}));
  // NoPaste; an empty clipboard still reports the change.
  box->SetProperty("NoPaste", "true");
  Key('V', true);
  EXPECT_EQ(box->GetPieceCount(), 3);
  box->SetProperty("NoPaste", "false");
  pt::ClearClipboard();
  Clear();
  Key('V', true);
  EXPECT_EQ(Codes(), (Strings{"1901/0"}));
  // The clipboard is closed on every path: failing allocation, failing open.
  pt::FailGlobalAlloc(true);
  EXPECT_FALSE(SetClipboardText("zz"));
  EXPECT_EQ(pt::ClipboardOpenCount(), 0);
  EXPECT_FALSE(pt::HasClipboardText());
  pt::FailGlobalAlloc(false);
  pt::FailClipboardOpen(true);
  EXPECT_FALSE(SetClipboardText("zz"));
  EXPECT_EQ(GetClipboardText(false), "");
  pt::FailClipboardOpen(false);
  EXPECT_TRUE(SetClipboardText("l1\nl2"));
  EXPECT_EQ(GetClipboardText(false), "l1\nl2");
  EXPECT_EQ(GetClipboardText(true), "l1");
  EXPECT_EQ(pt::ClipboardOpenCount(), 0);
}

TEST_F(RichEditTest, MouseDragAndScroll) {
  // Ten characters of 7 px in a box 70 px wide at x 100.
  box->InsertMarkup("abcdefghij");
  EXPECT_EQ(box->GetScrollX(), 0.0f);
  box->SetCaret(0);
  // A click in the right half of piece 1 puts the caret after it.
  GeMouseArgs down = s->Mouse(1, GePoint{111.0f, 55.0f});
  box->OnMouseDown(down);
  EXPECT_EQ(box->GetCaret(), 2);
  EXPECT_TRUE(box->IsDragging());
  GeMouseArgs move = s->Mouse(0, GePoint{122.0f, 55.0f});
  box->OnMouseMove(move);
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "[c]", "d", "e", "f", "g", "h", "i", "j"}));
  // Past the right edge: one piece per 0.03 s, up to the piece count minus 1.
  s->module->GetCursorState()->SetMousePosition(GePoint{300.0f, 55.0f});
  box->Update(0.02f);
  EXPECT_EQ(box->GetDragEnd(), 3);
  box->Update(0.015f);
  EXPECT_EQ(box->GetDragEnd(), 4);
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "[c]", "[d]", "e", "f", "g", "h", "i", "j"}));
  for (int i = 0; i < 10; ++i) box->Update(0.03f);
  EXPECT_EQ(box->GetDragEnd(), 9);
  EXPECT_EQ(box->GetCaret(), 9);
  EXPECT_EQ(Pieces()[9], "j");
  EXPECT_EQ(Pieces()[8], "[i]");
  // Above the box within its width: nothing.
  s->module->GetCursorState()->SetMousePosition(GePoint{120.0f, 10.0f});
  box->Update(0.05f);
  EXPECT_EQ(box->GetDragEnd(), 9);
  GeMouseArgs up = s->Mouse(1, GePoint{300.0f, 55.0f});
  box->OnMouseUp(up);
  EXPECT_FALSE(box->IsDragging());
  EXPECT_EQ(box->GetAnchor(), -1);

  // Typing past the width scrolls the caret to the right edge.
  box->ClearContent();
  Type("abcdefghijkl");  // 84 px
  EXPECT_EQ(box->GetScrollX(), 14.0f);
  EXPECT_EQ(box->PieceIndexAt(GePoint{101.0f, 55.0f}), 2);
  // Shift+Home keeps the view where it is.
  Key(VK_HOME, false, true);
  EXPECT_EQ(box->GetCaret(), 0);
  EXPECT_EQ(box->GetScrollX(), 14.0f);
  // Home without Shift goes back to the start.
  Key(VK_HOME);
  EXPECT_EQ(box->GetScrollX(), 0.0f);
  Key(VK_END);
  EXPECT_EQ(box->GetScrollX(), 14.0f);
  // Backspace while scrolled keeps the text ending at the caret in view.
  Key(VK_BACK);
  EXPECT_EQ(box->GetScrollX(), 7.0f);
}

TEST_F(RichEditTest, FocusBlinkAndDraw) {
  box->SetProperty("AutoSelectAll", "true");
  box->InsertMarkup("abc");
  box->OnSetFocus();
  EXPECT_EQ(Pieces(), (Strings{"[a]", "[b]", "[c]"}));
  EXPECT_EQ(box->GetCaret(), 3);
  EXPECT_TRUE(box->IsActive());
  box->Update(0.25f);
  EXPECT_FALSE(box->IsCaretShown());
  box->Update(0.25f);
  EXPECT_TRUE(box->IsCaretShown());
  box->OnKillFocus();
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "c"}));
  box->Update(0.0f);
  EXPECT_FALSE(box->IsCaretShown());

  // Drawn only above alpha 0.8.
  s->images->Add("Sel", GeSize{4.0f, 4.0f});
  box->m_pkSelectionImage = GeCountedPtr<GeImage>(s->images->Find("Sel"));
  box->SelectRange(1, 3);
  for (float alpha : {0.8f, 0.81f}) {
    box->SetAlpha(alpha);
    ImageDraws().clear();
    box->Draw();
    EXPECT_EQ(ImageDraws().size(), alpha > 0.8f ? 1u : 0u) << alpha;
  }
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].rect.x, 107.0f);
  EXPECT_EQ(ImageDraws()[0].rect.w, 14.0f);
}

TEST_F(RichEditTest, DestroyedPiecesAndBoxes) {
  AddMood(3, GeSize{16.0f, 16.0f});
  box->InsertMarkup("a<mood|id=3>b<superlink|text=L>");
  box->SetCaret(4);
  const GeWindowRef mood = dynamic_cast<GeWindow*>(box->GetPiece(1))->GetRef();
  // A layer switch destroys the registered pieces: the box drops them.
  s->module->DestroyWindow(GeWindow::Resolve(mood));
  EXPECT_EQ(Pieces(), (Strings{"a", "b", "L:L"}));
  EXPECT_EQ(box->GetCaret(), 3);
  box->Update(0.5f);
  EXPECT_EQ(box->GetLiveMoodCount(), 0u);
  box->ClearContent();
  EXPECT_EQ(box->GetPieceCount(), 0);

  // "UIEventFire" destroying the box: the typing stops there.
  const GeWindowRef self = box->GetRef();
  static GeUIModuleImpl* module = nullptr;
  module = s->module;
  static GeWindowRef target;
  target = self;
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  lua_pushcfunction(L, [](lua_State*) -> int {
    if (GeWindow* w = GeWindow::Resolve(target)) module->DestroyWindow(w);
    return 0;
  });
  lua_setglobal(L, "DestroyBox");
  ASSERT_EQ(luaL_dostring(L, "function UIEventFire(name, code) if code == 1901 then DestroyBox() end end"), 0);
  pt::SetClipboardText("xyz");
  Key('V', true);
  EXPECT_EQ(GeWindow::Resolve(self), nullptr);
}

TEST_F(RichEditTest, UntrustedTexts) {
  // Long texts stop at the limit; lone lead bytes and bytes after them never overread.
  std::string big(100000, 'x');
  big[500] = '\xD6';
  box->SetTextQuiet(big.c_str());
  EXPECT_EQ(box->GetContentLength(), 128);
  box->ClearContent();
  box->InsertMarkup(("<" + std::string(100000, 'm')).c_str());
  EXPECT_EQ(box->GetPieceCount(), 0);
  box->InsertMarkup("\xD6<mood|id=1>\x81");
  EXPECT_EQ(Pieces(), (Strings{"mood1"}));
  for (const char* t : {"\xFF", "\x80\x80", "#", "#1", "#12", "<", "<|", "<superlink|", "|=|==|"}) {
    box->ClearContent();
    box->InsertMarkup(t);
    box->InsertMarkup(GeUIRichEditbox::PlainToMarkup(t).c_str());
    box->SetTextQuiet(t);
  }
  box->ClearContent();
  box->SetProperty("MaxLength", "99999999999");
  box->SetProperty("MaxLength", "x");
  box->ReplaceContent(2147483647, 2147483647, "a");
  box->ReplaceContent(-2147483647 - 1, -5, "b");
  EXPECT_EQ(box->GetPieceCount(), 2);
  for (int i = 0; i < 300; ++i) Key(VK_BACK);
  for (int i = 0; i < 300; ++i) Key(VK_DELETE);
  EXPECT_EQ(box->GetPieceCount(), 0);
  GeUIRichEditbox::SendChar(box, 0);
  EXPECT_EQ(box->GetPieceCount(), 0);
}

TEST(RichEditClipboard, SeamsRecordIme) {
  pt::ClearImeCalls();
  HIMC context = ImmGetContext(reinterpret_cast<HWND>(1));
  COMPOSITIONFORM cf{CFS_POINT, POINT{3, 4}, RECT{0, 0, 10, 10}};
  ImmSetCompositionWindow(context, &cf);
  EXPECT_EQ(pt::ImeCalls(), (Strings{"context", "composition(3,4,0,0,10,10)"}));
}

}  // namespace
