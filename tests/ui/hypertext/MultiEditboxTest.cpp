// The multi-line edit box: wrapping on the font's byte advances, the byte and line limits, caret
// lines and columns, keys, typed characters, the clipboard, the mouse, scrolling with 1403 and
// the built-in bar, drawing, and hostile texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTest.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeMultiEditbox.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "windows.h"

using namespace uitest;
namespace pt = platform::test;

namespace {

using Strings = std::vector<std::string>;

// RecordingFont: 7 px a single byte, 12 px a double-byte character, lines 12 high (spacing 13.8).
class MultiEditTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    pt::ClearClipboard();
  }
  void TearDown() override { pt::ClearClipboard(); }
  // A loaded box at x 100, y 50; 60 px high shows 4 lines.
  GeMultiEditbox* NewBox(float width, float height = 60.0f, const char* name = "Memo", bool withFont = true) {
    auto* b = static_cast<GeMultiEditbox*>(s->Add(name, nullptr, GeRect{100.0f, 50.0f, width, height}, "GeMultiEditbox"));
    if (withFont) b->SetFont(&font);
    b->OnLoaded();
    return b;
  }
  static Strings Lines(const GeMultiEditbox* b) {
    Strings out;
    for (const GeMultiEditbox::Line& l : b->GetLines()) out.push_back(l.text);
    return out;
  }
  static void Key(GeMultiEditbox* b, int32_t key, bool ctrl = false, bool shift = false) {
    GeKeyArgs a;
    a.eKey = key;
    a.bControlKeyDown = ctrl;
    a.bShiftKeyDown = shift;
    b->OnKeyDown(a);
  }
  static void Type(GeMultiEditbox* b, const std::string& bytes) {
    for (char c : bytes) GeUIRichEditbox::SendChar(b, uint8_t(c));
  }
  // The posted codes, without the base handlers' 201 and 203.
  Strings Codes() {
    Strings out;
    for (const std::string& p : s->Take()) {
      const std::string code = p.substr(0, p.find(':'));
      if (code != "201" && code != "203") out.push_back(p);
    }
    return out;
  }
  RecordingFont font;
};

TEST_F(MultiEditTest, WrapsOnByteAdvances) {
  struct Case {
    const char* text;
    float width;
    Strings lines;
    std::vector<uint8_t> lengths;
  } cases[] = {
      {"abcdef", 21.0f, {"abc", "def"}, {1, 1, 1, 1, 1, 1}},
      {"a\n", 100.0f, {"a\n", ""}, {1, 1}},
      {"", 100.0f, {}, {}},
      {"ab\n\ncd", 100.0f, {"ab\n", "\n", "cd"}, {1, 1, 1, 1, 1, 1}},
      {"abc\n", 21.0f, {"abc\n", ""}, {1, 1, 1, 1}},
      // Wider than the box: each character alone on its line, and the layout ends.
      {"ab", 5.0f, {"a", "b"}, {1, 1}},
      {"\xD6\xD0\xCE\xC4", 5.0f, {"\xD6\xD0", "\xCE\xC4"}, {2, 2, 2, 2}},
      {"\xD6\xD0\xCE\xC4", 20.0f, {"\xD6\xD0", "\xCE\xC4"}, {2, 2, 2, 2}},
      // 0x80 is one byte of one character (U+20AC): it takes one table entry, not two.
      {"a\x80\xD6\xD0z", 100.0f, {"a\x80\xD6\xD0z"}, {1, 1, 2, 2, 1}},
      // A lone lead byte before a non-trail byte and at the end: single bytes.
      {"\x81\x0A\x81", 100.0f, {"\x81\n", "\x81"}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    GeMultiEditbox* b = NewBox(c.width, 60.0f, ("W" + std::string(c.text)).c_str());
    b->SetText(c.text);
    EXPECT_EQ(Lines(b), c.lines) << c.text;
    EXPECT_EQ(b->GetByteLengths(), c.lengths) << c.text;
    for (const GeMultiEditbox::Line& l : b->GetLines()) {
      EXPECT_EQ(l.positions.size(), l.text.size() + 1) << c.text;
      EXPECT_EQ(l.positions.front(), 0.0f);
    }
  }
  // Positions: relative to the line, shared by both bytes, repeated for the line feed.
  GeMultiEditbox* b = NewBox(25.0f, 60.0f, "Pos");
  b->SetText("ab\xD6\xD0" "c\n");
  ASSERT_EQ(Lines(b), (Strings{"ab", "\xD6\xD0" "c\n", ""}));
  EXPECT_EQ(b->GetLines()[1].positions, (std::vector<float>{0.0f, 12.0f, 12.0f, 19.0f, 19.0f}));
  EXPECT_EQ(b->GetLines()[2].positions, (std::vector<float>{0.0f}));
}

TEST_F(MultiEditTest, CaretLinesAndColumns) {
  GeMultiEditbox* b = NewBox(21.0f);
  b->SetText("abcdef");
  b->SetCaret(3);
  EXPECT_EQ(b->GetCaretLine(), 0);
  EXPECT_EQ(b->GetCaretColumn(), 3);
  b->SetText("a\n");
  b->SetCaret(2);
  EXPECT_EQ(b->GetCaretLine(), 1);
  EXPECT_EQ(b->GetCaretColumn(), 0);
  // Offsets: the end of a line with a final feed is the next line's start; beyond all lines 0, 0.
  b->SetText("ab\n\ncd");
  struct Probe {
    int32_t offset, line, column;
  } probes[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {6, 2, 2}, {7, 0, 0}};
  for (const Probe& p : probes) {
    int32_t line = -1, column = -1;
    b->OffsetToLineColumn(p.offset, line, column);
    EXPECT_EQ(line, p.line) << p.offset;
    EXPECT_EQ(column, p.column) << p.offset;
  }
  // Left at a line start: before the previous line's feed.
  b->SetText("ab\ncd");
  b->SetCaret(3);
  ASSERT_EQ(b->GetCaretLine(), 1);
  Key(b, VK_LEFT);
  EXPECT_EQ(b->GetCaret(), 2);
  EXPECT_EQ(b->GetCaretLine(), 0);
  EXPECT_EQ(b->GetCaretColumn(), 2);
  // End stops before a final feed; Home goes to the line start; Up and Down keep the x.
  b->SetCaret(0);
  Key(b, VK_END);
  EXPECT_EQ(b->GetCaret(), 2);
  Key(b, VK_DOWN);
  EXPECT_EQ(b->GetCaret(), 5);
  Key(b, VK_HOME);
  EXPECT_EQ(b->GetCaret(), 3);
  Key(b, VK_UP);
  EXPECT_EQ(b->GetCaret(), 0);
  Key(b, VK_UP);  // no line above
  EXPECT_EQ(b->GetCaret(), 0);
  // With Ctrl other keys do nothing of their own: Ctrl+Right ends in the base handler (201),
  // Ctrl+A stops without it.
  s->Take();
  Key(b, VK_RIGHT, true);
  EXPECT_EQ(b->GetCaret(), 0);
  Key(b, 'A', true);
  const Strings posted = s->Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].substr(0, 4), "201:");

  // The caret never lands inside a double-byte character.
  GeMultiEditbox* w = NewBox(100.0f, 60.0f, "Wide");
  w->SetText("\xD6\xD0" "a\xCE\xC4");
  w->SetCaret(1);
  EXPECT_EQ(w->GetCaret(), 0);
  Key(w, VK_RIGHT);
  EXPECT_EQ(w->GetCaret(), 2);
  Key(w, VK_RIGHT);
  Key(w, VK_RIGHT);
  EXPECT_EQ(w->GetCaret(), 5);
  Key(w, VK_LEFT);
  EXPECT_EQ(w->GetCaret(), 3);
  w->MoveCaretTo(0, 6.0f);
  EXPECT_EQ(w->GetCaret(), 0);
  w->MoveCaretTo(0, 12.0f);
  EXPECT_EQ(w->GetCaret(), 2);
  w->MoveCaretTo(0, 500.0f);
  EXPECT_EQ(w->GetCaret(), 5);
  w->MoveCaretTo(3, 0.0f);  // no such line
  EXPECT_EQ(w->GetCaret(), 5);
  Key(w, VK_BACK);
  EXPECT_EQ(w->GetText(), "\xD6\xD0" "a");
  w->SetCaret(0);
  Key(w, VK_DELETE);
  EXPECT_EQ(w->GetText(), "a");
}

TEST_F(MultiEditTest, ByteAndLineLimits) {
  GeMultiEditbox* b = NewBox(100.0f);
  b->SetProperty("MaxLine", "0");  // bytes only
  b->SetText(std::string(1023, 'x').c_str());
  b->SetCaret(1023);
  Type(b, "y");  // 1023 + 1 is not below 1024
  EXPECT_EQ(b->GetText().size(), 1023u);
  // A paste of three into 1022: the first two, reaching 1024 exactly.
  b->SetText(std::string(1022, 'x').c_str());
  b->SetCaret(1022);
  pt::SetClipboardText("abc");
  Key(b, 'V', true);
  EXPECT_EQ(b->GetText(), std::string(1022, 'x') + "ab");
  EXPECT_EQ(b->GetCaret(), 1024);
  // Cuts keep whole characters: a double-byte character into one byte of room is refused.
  b->SetText(std::string(1023, 'x').c_str());
  b->SetCaret(0);
  pt::SetClipboardText("\xD6\xD0\xCE\xC4");
  Key(b, 'V', true);
  EXPECT_EQ(b->GetText().size(), 1023u);
  b->SetText(std::string(1020, 'x').c_str());
  b->SetCaret(0);
  Key(b, 'V', true);  // 4 bytes into 4 of room: fills exactly, refused whole
  EXPECT_EQ(b->GetText().size(), 1020u);
  b->SetText(std::string(1019, 'x').c_str());
  b->SetCaret(0);
  pt::SetClipboardText("\xD6\xD0\xCE\xC4\xD6\xD0");
  Key(b, 'V', true);  // 5 of room: the first two characters
  EXPECT_EQ(b->GetText(), "\xD6\xD0\xCE\xC4" + std::string(1019, 'x'));
  // A pasted text of 100,000 bytes is cut to the limit.
  b->SetText("");
  pt::SetClipboardText(std::string(100000, 'q'));
  Key(b, 'V', true);
  EXPECT_EQ(b->GetText().size(), 1024u);

  // Lines: three characters a line, four lines shown; MaxLine follows the visible lines.
  GeMultiEditbox* m = NewBox(21.0f, 60.0f, "Lines");
  EXPECT_EQ(m->GetVisibleLines(), 4);
  EXPECT_EQ(m->m_iMaxLine, 4);
  m->SetText("abc\nabc\nabc\nabc");
  m->SetCaret(15);
  s->Take();
  Type(m, "d");  // a fifth line: undone
  EXPECT_EQ(m->GetText(), "abc\nabc\nabc\nabc");
  EXPECT_EQ(m->GetCaret(), 15);
  EXPECT_EQ(m->GetTopLine(), 0);
  Key(m, VK_RETURN);  // Enter at MaxLine: nothing
  EXPECT_EQ(m->GetText(), "abc\nabc\nabc\nabc");
  m->SetText("ab");
  m->SetCaret(2);
  Key(m, VK_RETURN);
  EXPECT_EQ(m->GetText(), "ab\n");
  EXPECT_EQ(m->GetCaretLine(), 1);
  // Ctrl+Enter posts 1902 from the box to its target, nothing else.
  m->SetMessageTarget(77);
  s->Take();
  Key(m, VK_RETURN, true);
  EXPECT_EQ(s->Take(), (Strings{"1902:" + std::to_string(m->GetHandle()) + ":77:0:0:0"}));
  EXPECT_EQ(m->GetText(), "ab\n");
  // A box of one line sends on Enter as on Ctrl+Enter and keeps its text.
  for (const bool ctrl : {false, true}) {
    GeMultiEditbox* one = NewBox(100.0f, 20.0f, ctrl ? "OneLineCtrl" : "OneLine");
    ASSERT_EQ(one->m_iMaxLine, 1);
    one->SetText("where");
    one->SetCaret(5);
    one->SetMessageTarget(78);
    s->Take();
    Key(one, VK_RETURN, ctrl);
    EXPECT_EQ(s->Take(), (Strings{"1902:" + std::to_string(one->GetHandle()) + ":78:0:0:0"})) << ctrl;
    EXPECT_EQ(one->GetText(), "where") << ctrl;
  }
  // Pasting checks no line limit.
  pt::SetClipboardText("1\n2\n3\n4\n5");
  Key(m, 'V', true);
  EXPECT_EQ(m->GetLineCount(), 6);
  // A resize recounts the lines (and MaxLine); with AutoScrollbar MaxLine keeps its value.
  m->SetSize(GeSize{21.0f, 30.0f});
  EXPECT_EQ(m->GetVisibleLines(), 2);
  EXPECT_EQ(m->m_iMaxLine, 2);
}

TEST_F(MultiEditTest, SelectionClipboardAndTyping) {
  GeMultiEditbox* b = NewBox(100.0f);
  b->SetText("ab\ncd");
  b->SetCaret(1);
  for (int i = 0; i < 3; ++i) Key(b, VK_RIGHT, false, true);
  EXPECT_EQ(b->GetSelectionLength(), 3);
  // The highlight: from b to the first line's end, then c on the second line.
  const float sp = b->GetLineSpacing();
  ASSERT_EQ(b->GetHighlight().size(), 2u);
  EXPECT_EQ(b->GetHighlight()[0], (GeRect{107.0f, 50.0f, 7.0f, sp}));
  EXPECT_EQ(b->GetHighlight()[1], (GeRect{100.0f, 50.0f + sp, 7.0f, sp}));
  Key(b, 'C', true);
  EXPECT_EQ(pt::ClipboardText(), "b\nc");
  EXPECT_EQ(pt::ClipboardOpenCount(), 0);
  // Shift+Left shrinks the selection; typing replaces it.
  Key(b, VK_LEFT, false, true);
  EXPECT_EQ(b->GetSelectionLength(), 2);
  Type(b, "X");
  EXPECT_EQ(b->GetText(), "aXcd");
  EXPECT_EQ(b->GetCaret(), 2);
  // A backwards selection deletes to its left with Backspace; Ctrl+V replaces a selection.
  b->SetCaret(4);
  Key(b, VK_LEFT, false, true);
  Key(b, VK_LEFT, false, true);
  EXPECT_EQ(b->GetSelectionLength(), -2);
  Key(b, VK_BACK);
  EXPECT_EQ(b->GetText(), "aX");
  EXPECT_EQ(b->GetCaret(), 2);
  b->SetSelection(0, 1);
  pt::SetClipboardText("\xD6\xD0");
  Key(b, 'V', true);
  EXPECT_EQ(b->GetText(), "\xD6\xD0X");
  // Ctrl+C without a selection leaves the clipboard alone; there is no Ctrl+X.
  Key(b, 'C', true);
  Key(b, 'X', true);
  EXPECT_EQ(pt::ClipboardText(), "\xD6\xD0");
  EXPECT_EQ(b->GetText(), "\xD6\xD0X");
  // Double-byte typing: the lead waits for its trail; 0x80 is a character of its own.
  b->SetText("");
  Type(b, "\xD6");
  EXPECT_EQ(b->GetText(), "");
  EXPECT_EQ(b->GetPendingLead(), "\xD6");
  Type(b, "\xD0\x80");
  EXPECT_EQ(b->GetText(), "\xD6\xD0\x80");
  EXPECT_EQ(b->GetCaret(), 3);
  // Escape clears the focus; ReadOnly ignores typing and keys but runs the base handler.
  s->module->SetFocusWindow(b->GetHandle());
  Key(b, VK_ESCAPE);
  EXPECT_EQ(s->module->GetFocusHandle(), 0u);
  b->SetProperty("ReadOnly", "true");
  s->Take();
  Type(b, "z");
  Key(b, VK_BACK);
  EXPECT_EQ(b->GetText(), "\xD6\xD0\x80");
  const Strings posted = s->Take();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].substr(0, 4), "203:");
  EXPECT_EQ(posted[1].substr(0, 4), "201:");
}

TEST_F(MultiEditTest, ScrollingMouseAndDrag) {
  GeMultiEditbox* b = NewBox(100.0f);
  b->SetText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
  ASSERT_EQ(b->GetLineCount(), 10);
  b->SetCaret(0);
  GeUIMSG m;
  m.Msg = 1403;
  m.MsgData = 500;
  EXPECT_TRUE(b->OnCommand(m));
  EXPECT_EQ(b->GetTopLine(), 3);
  // Forged positions stay within 0 and the hidden line count.
  m.MsgData = 0xFFFFFFFFu;
  b->OnCommand(m);
  EXPECT_EQ(b->GetTopLine(), 6);
  m.MsgData = 500;
  b->OnCommand(m);
  // A press on the first drawn row puts the caret on line 3 at the x.
  const float sp = b->GetLineSpacing();
  GeMouseArgs down = s->Mouse(1, GePoint{108.0f, 52.0f});
  b->OnMouseDown(down);
  EXPECT_TRUE(b->IsDragging());
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(b->GetCaret(), 7);  // "d" ends at 7 px: after it
  EXPECT_EQ(b->GetCaretLine(), 3);
  // Above the box: one line up per 0.03 s while the caret line stays in view.
  s->module->GetCursorState()->SetMousePosition(GePoint{120.0f, 10.0f});
  b->Update(0.02f);
  EXPECT_EQ(b->GetTopLine(), 3);
  b->Update(0.015f);
  EXPECT_EQ(b->GetTopLine(), 2);
  b->Update(0.03f);
  b->Update(0.03f);
  b->Update(0.03f);
  EXPECT_EQ(b->GetTopLine(), 0);
  // Below: down again, limited by the caret line (3) staying visible.
  s->module->GetCursorState()->SetMousePosition(GePoint{120.0f, 400.0f});
  for (int i = 0; i < 8; ++i) b->Update(0.03f);
  EXPECT_EQ(b->GetTopLine(), 3);
  // A drag to the third row selects from the anchor.
  GeMouseArgs move = s->Mouse(0, GePoint{101.0f, 50.0f + 2.0f * sp + 2.0f});
  b->OnMouseMove(move);
  EXPECT_EQ(b->GetCaret(), 10);
  EXPECT_EQ(b->GetSelectionLength(), 3);
  GeMouseArgs up = s->Mouse(1, GePoint{101.0f, 50.0f + 3.0f * sp + 2.0f});
  b->OnMouseUp(up);
  EXPECT_FALSE(b->IsDragging());
  EXPECT_EQ(b->GetCaret(), 12);
  EXPECT_EQ(b->GetSelectionLength(), 5);
  // A point below the last line is ignored.
  b->SetText("a");
  GeMouseArgs low = s->Mouse(1, GePoint{101.0f, 50.0f + 2.0f * sp});
  b->OnMouseDown(low);
  EXPECT_FALSE(b->IsDragging());
  // All lines fit: 1403 changes nothing but is handled.
  m.MsgData = 1000;
  EXPECT_TRUE(b->OnCommand(m));
  EXPECT_EQ(b->GetTopLine(), 0);
}

TEST_F(MultiEditTest, BuiltInScrollBar) {
  auto* b = static_cast<GeMultiEditbox*>(s->Add("Auto", nullptr, GeRect{100.0f, 50.0f, 120.0f, 60.0f}, "GeMultiEditbox"));
  b->SetFont(&font);
  b->SetProperty("AutoScrollbar", "true");
  b->SetProperty("MaxLine", "20");
  b->OnLoaded();
  EXPECT_EQ(b->m_iMaxLine, 20);
  GeWindow* bar = b->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetParent(), b->GetParent());
  EXPECT_EQ(bar->GetMessageTarget(), b->GetHandle());
  const float w = 18.0f * s->module->GetScreenScale();
  EXPECT_EQ(bar->GetRect(), (GeRect{220.0f - w, 50.0f, w, 60.0f}));
  // Nothing to scroll: the bar hides and the box takes its full width.
  EXPECT_FALSE(bar->IsVisible(false));
  EXPECT_EQ(b->GetSize().w, 120.0f);
  // Eight lines over four: the bar shows, the box narrows, the thumb follows the top line.
  b->SetText("1\n2\n3\n4\n5\n6\n7\n8");
  EXPECT_TRUE(bar->IsVisible(false));
  EXPECT_EQ(b->GetSize().w, 120.0f - w);
  auto* sb = static_cast<GeUIScrollBar*>(bar);
  EXPECT_FLOAT_EQ(sb->GetScrollRange(), 2.0f);
  b->SetCaret(15);
  EXPECT_EQ(b->GetTopLine(), 4);
  EXPECT_FLOAT_EQ(sb->GetScrollPosition(), 1.0f);
  b->SetText("x");
  EXPECT_FALSE(bar->IsVisible(false));
  EXPECT_EQ(b->GetSize().w, 120.0f);
  EXPECT_EQ(b->GetTopLine(), 0);
  // A bar released by a script is never touched again.
  s->module->DestroyWindow(bar);
  EXPECT_EQ(b->GetScrollBar(), nullptr);
  b->SetText("1\n2\n3\n4\n5\n6\n7\n8");
  EXPECT_EQ(b->GetLineCount(), 8);
}

TEST_F(MultiEditTest, BlinkAndDraw) {
  SetUIGlobeResName(33, "Btn.Sel");
  SetUIGlobeResName(91, "Btn.Caret");
  s->images->Add("Sel");
  s->images->Add("Caret");
  GeMultiEditbox* b = NewBox(100.0f, 30.0f);  // two lines shown
  b->SetText("ab\ncd\nef");
  b->SetCaret(4);
  b->SetSelection(0, 2);
  s->module->SetFocusWindow(b->GetHandle());
  b->SetActive(true);
  b->Update(0.6f);
  EXPECT_FALSE(b->IsCaretShown());
  b->Update(0.2f);
  EXPECT_TRUE(b->IsCaretShown());
  ImageDraws().clear();
  font.drawn.clear();
  b->Draw();
  // The first two lines (without their feeds), the selection on line 0, the caret after c.
  EXPECT_EQ(font.drawn, (Strings{"ab", "cd"}));
  const float sp = b->GetLineSpacing();
  ASSERT_EQ(ImageDraws().size(), 2u);
  EXPECT_EQ(ImageDraws()[0].image, "Sel");
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{100.0f, 50.0f, 14.0f, sp}));
  EXPECT_EQ(ImageDraws()[1].image, "Caret");
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{106.0f, 50.0f + sp, 2.0f, 12.0f}));
  // Read-only: no caret.
  b->SetProperty("ReadOnly", "true");
  ImageDraws().clear();
  b->Draw();
  EXPECT_EQ(ImageDraws().size(), 1u);
}

TEST_F(MultiEditTest, HostileTextsAndNoFont) {
  std::string big(100000, 'a');
  for (size_t i = 0; i < big.size(); i += 97) big[i] = '\n';
  const std::string texts[] = {
      std::string("\x81"), std::string("\x80\x80\x80"), std::string("\xFF\xFE\x81\x0A\x81"), big,
      std::string(3000, '\x81'), std::string("\xD6\xD0\xD6"),
  };
  GeMultiEditbox* b = NewBox(30.0f);
  b->SetProperty("MaxLine", "0");
  for (const std::string& t : texts) {
    b->SetText(t.c_str());
    size_t bytes = 0;
    for (const GeMultiEditbox::Line& l : b->GetLines()) bytes += l.text.size();
    EXPECT_EQ(bytes, t.size());
    ASSERT_EQ(b->GetByteLengths().size(), t.size());
    b->SetCaret(int32_t(t.size()));
    for (int key : {VK_LEFT, VK_UP, VK_HOME, VK_END, VK_DOWN, VK_RIGHT, VK_BACK, VK_DELETE}) Key(b, key);
    Key(b, VK_LEFT, false, true);
    Key(b, VK_UP, false, true);
    Key(b, 'C', true);
    EXPECT_LE(b->GetCaret(), int32_t(b->GetText().size()));
    GeUIMSG m;
    m.Msg = 1403;
    m.MsgData = 999;
    b->OnCommand(m);
    b->Draw();
  }
  // A NUL typed is dropped.
  b->SetText("a");
  b->SetCaret(1);
  Type(b, std::string(1, '\0'));
  EXPECT_EQ(b->GetText(), "a");
  // Without any font: base handling only, no lines, typing still edits the text.
  GeMultiEditbox* n = NewBox(100.0f, 60.0f, "NoFont", false);
  n->SetText("x\ny");
  EXPECT_EQ(n->GetLineCount(), 0);
  Type(n, "z");
  Key(n, VK_LEFT);
  Key(n, VK_END);
  n->Draw();
  EXPECT_EQ(n->GetLineCount(), 0);
}

}  // namespace
