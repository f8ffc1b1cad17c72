// The list box and the menu: items and their mark-up, sizing and the built-in bar, the line under
// the pointer, selection and wheel; the menu's choice and focus loss; the module's shared pop-up.
#include <gtest/gtest.h>

#include "lauxlib.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeUICursor.h"
#include "ui/widgets/GeUIListbox.h"
#include "ui/widgets/GeUIMenu.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace listboxtest {
namespace {

using Strings = std::vector<std::string>;

Strings Texts(const GeUIListbox* list) {
  Strings out;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i));
  return out;
}

std::string Pt(const GePoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string Pt(const GeSize& p) { return std::to_string(p.w) + "x" + std::to_string(p.h); }

// Scale 1; the recording font (12 high, 7 px per byte) as the interface's default; resource
// images 30 to 32 and 96.
class ListboxTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
    font = static_cast<RecordingFont*>(screen->RegisterFont(new RecordingFont("Menu")));
    s->module->SetDefaultFont("Menu");
    const struct {
      int index;
      const char* name;
    } res[] = {{30, "Bg"}, {31, "Hover"}, {32, "Select"}, {96, "MenuBg"}};
    for (const auto& r : res) {
      s->images->Add(r.name);
      SetUIGlobeResName(r.index, (std::string("Btn.") + r.name).c_str());
    }
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
  }
  GeUIListbox* List(const char* text = "", int32_t maxLines = 0) {
    auto* l = static_cast<GeUIListbox*>(s->Add("List", nullptr, GeRect{100, 100, 50, 10}, "GeUIListbox"));
    l->SetMaxLines(maxLines);
    l->SetText(text);
    l->OnLoaded();
    s->Take();
    return l;
  }
  // A press on the line's middle.
  static GeMouseArgs OnLine(const GeUIListbox* l, int line, int32_t button = 1) {
    const float y = l->GetDisplayRect().y + float(l->GetMargin()) + float(l->GetLineHeight()) * (float(line) + 0.5f);
    return WidgetScope::Mouse(button, GePoint{l->GetDisplayRect().x + 5, y});
  }
  RecordingFont* font = nullptr;
};

TEST_F(ListboxTest, ItemsFromTextAndLists) {
  GeStyleManager& styles = GeStyleManager::GetInstance();
  AddTestStyle("Red", 2, font);
  // A style whose name holds a GBK character with '|' as its second byte.
  AddTestStyle("\x81\x7C", 3, font);
  ASSERT_NE(styles.FindStyle("Red"), nullptr);
  const std::string longText = std::string(5000, 'a') + "|b";
  const struct {
    const char* what;
    std::string text;
    Strings items;
  } texts[] = {
      {"three words, an empty piece", "one|two||three", {"one", "two", "three"}},
      {"disable prefix", "<disable>word|x", {"word", "x"}},
      {"no closing mark", "<abc|d", {"<abc", "d"}},
      {"a prefix cut by the text's split", "<style=Red|disable>x", {"<style=Red", "disable>x"}},
      {"'|' as a second byte", "A\x81\x7C|B", {"A\x81\x7C", "B"}},
      {"lone lead byte", "C|\x81", {"C", "\x81"}},
      {"only 4095 characters", longText, {std::string(4095, 'a')}},
      {"empty", "", {}},
  };
  GeUIListbox* l = List();
  for (const auto& c : texts) {
    l->SetText(c.text.c_str());
    EXPECT_EQ(Texts(l), c.items) << c.what;
  }
  l->SetText("<disable>word|x");
  EXPECT_FALSE(l->GetItem(0)->enabled);
  EXPECT_TRUE(l->GetItem(1)->enabled);

  const struct {
    const char* what;
    std::string item;
    std::string text;
    bool enabled;
    bool styled;
    float topRed;
  } items[] = {
      {"style and disable", "<style=Red|DISABLE>x", "x", false, true, 0.0f},
      {"key=value with more '='", "<style=Red=1>y", "y", true, false, 0.0f},
      {"unknown style and key", "<style=Nope|colour=1>z", "z", true, false, 0.0f},
      {"style name with a trail '|'", "<style=\x81\x7C>t", "t", true, true, 0.0f},
      {"first '>' ends the prefix", "<disable>a>b", "a>b", false, false, 0.0f},
      {"plain", "plain", "plain", true, false, 0.0f},
      {"empty", "", "", true, false, 0.0f},
  };
  for (const auto& c : items) {
    const GeUIListbox::Item item = l->ParseItem(c.item);
    EXPECT_EQ(item.text, c.text) << c.what;
    EXPECT_EQ(item.enabled, c.enabled) << c.what;
    EXPECT_EQ(item.hasStyle, c.styled) << c.what;
  }
  // The item keeps its own copy of the style's first entry.
  const GeUIListbox::Item styled = l->ParseItem("<style=\x81\x7C>t");
  EXPECT_EQ(styled.style.name, "E0");
  // Before loading, text is only stored.
  auto* fresh = static_cast<GeUIListbox*>(s->Add("Fresh", nullptr, GeRect{0, 0, 50, 10}, "GeUIListbox"));
  fresh->SetText("a|b");
  EXPECT_EQ(fresh->GetItemCount(), 0);
  fresh->OnLoaded();
  EXPECT_EQ(Texts(fresh), (Strings{"a", "b"}));
}

TEST_F(ListboxTest, SizesItselfAndItsBar) {
  Strings ten;
  for (int i = 0; i < 10; ++i) ten.push_back("item" + std::to_string(i));
  GeUIListbox* l = List("", 4);
  EXPECT_EQ(l->GetLineHeight(), 14);  // truncated 1.2 x 12
  l->SetItems(ten);
  EXPECT_EQ(l->GetVisibleLines(), 4);
  EXPECT_EQ(l->GetLastFirstLine(), 6);
  // Width: 5 x 7 + 8 x 2 beats the window's 50; 20 more for the bar. Height: 4 x 14 + 2 x 2.
  EXPECT_EQ(l->GetRect(), (GeRect{100, 100, 71, 60}));
  GeUIScrollBar* bar = l->GetBuiltInBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetMessageTarget(), l->GetHandle());
  EXPECT_TRUE(bar->IsVisible(false));
  EXPECT_EQ(bar->GetRect(), (GeRect{71 - 18 - 3, 2, 18, 56}));
  EXPECT_FLOAT_EQ(bar->GetScrollRange(), 140.0f / 60.0f + 1.0f);
  // The list never narrows; long items widen it.
  l->SetItems({"a", "a much longer item text"});
  EXPECT_EQ(l->GetSize().w, 177.0f);  // 23 x 7 + 8 x 2
  l->SetItems({"a"});
  EXPECT_EQ(l->GetSize().w, 177.0f);
  // All lines shown: the bar hides.
  l->SetMaxLines(0);
  l->SetItems(ten);
  EXPECT_EQ(l->GetVisibleLines(), 10);
  EXPECT_EQ(l->GetLastFirstLine(), 0);
  EXPECT_FALSE(bar->IsVisible(false));
  EXPECT_EQ(l->GetSize().h, 144.0f);
  // At scale 2 the bar's room doubles.
  s->recorder->Define("GetScreenScaleValue", "2");
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  l->SetMaxLines(4);
  const float before = l->GetSize().w;
  l->SetItems(ten);
  EXPECT_EQ(l->GetSize().w, before + 40.0f);
}

TEST_F(ListboxTest, PointerSelectionWheelAndCommands) {
  GeUIListbox* l = List("a|<disable>b|c|d|e|f|g|h", 4);
  // Presses: either button selects an enabled line and posts 1201; others change nothing.
  const struct {
    const char* what;
    int line;
    int32_t button;
    int32_t selected;
    Strings posted;
  } presses[] = {
      {"left on c", 2, 1, 2, {"101", "1201/2"}},
      {"right on a", 0, 2, 0, {"102", "1201/0"}},
      {"on the disabled b", 1, 1, 0, {"101"}},
      {"below the items' area", 40, 1, 0, {"101"}},
      {"above the first line", -3, 1, 0, {"101"}},
  };
  for (const auto& p : presses) {
    GeMouseArgs a = OnLine(l, p.line, p.button);
    l->OnMouseDown(a);
    EXPECT_EQ(l->GetSelectedIndex(), p.selected) << p.what;
    Strings posted;
    for (const std::string& m : s->TakeShort(2)) posted.push_back(m.compare(0, 4, "1201") == 0 ? m : m.substr(0, 3));
    EXPECT_EQ(posted, p.posted) << p.what;
  }
  // A pointer a little above the first line still counts as on it (division towards zero).
  GeMouseArgs justAbove = WidgetScope::Mouse(1, GePoint{105, l->GetDisplayRect().y + 1.0f});
  EXPECT_EQ(l->EnabledLineAt(justAbove.kMousePosition), 0);
  // Moves: hover follows enabled lines only; no 106.
  GeMouseArgs move = OnLine(l, 3, 0);
  l->OnMouseMove(move);
  EXPECT_EQ(l->GetHoverIndex(), 3);
  EXPECT_TRUE(move.handled);
  move = OnLine(l, 1, 0);
  l->OnMouseMove(move);
  EXPECT_EQ(l->GetHoverIndex(), 3);
  EXPECT_TRUE(s->Take().empty());

  // Wheel: whole lines, within 0..last first line (4); the bar follows, nothing is posted.
  GeUIScrollBar* bar = l->GetBuiltInBar();
  const struct {
    float change;
    int32_t first;
  } wheel[] = {{-3.0f, 3}, {1.5f, 2}, {-10.0f, 4}, {10.0f, 0}};
  for (const auto& w : wheel) {
    GeMouseArgs a = OnLine(l, 0, 0);
    a.fWheelChange = w.change;
    l->OnMouseWheel(a);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(l->GetFirstLine(), w.first) << w.change;
    EXPECT_FLOAT_EQ(bar->GetScrollPosition(), float(w.first) / 4.0f) << w.change;
  }
  EXPECT_TRUE(s->Take().empty());
  // After a wheel step the line under the pointer counts from the first line.
  GeMouseArgs a = OnLine(l, 0, 0);
  a.fWheelChange = -2.0f;
  l->OnMouseWheel(a);
  EXPECT_EQ(l->GetHoverIndex(), 2);

  // 1201 received: selects without posting, out-of-range indexes select 0.
  const struct {
    uint32_t data;
    int32_t selected;
  } select[] = {{3, 3}, {uint32_t(-3), 0}, {8, 0}, {1, 1}};
  for (const auto& c : select) {
    EXPECT_TRUE(l->OnCommand(UIMsg(1201, 0, c.data)));
    EXPECT_EQ(l->GetSelectedIndex(), c.selected) << int32_t(c.data);
  }
  EXPECT_TRUE(s->Take().empty());
  // 1403 from the bar: the first line.
  EXPECT_TRUE(l->OnCommand(UIMsg(1403, 0, 500)));
  EXPECT_EQ(l->GetFirstLine(), 2);
  EXPECT_TRUE(l->OnCommand(UIMsg(1403, 0, 0xFFFFFFFFu)));
  EXPECT_EQ(l->GetFirstLine(), 4);
  EXPECT_FALSE(l->OnCommand(UIMsg(1301, 0, 0)));
  // A list whose last first line became 0 puts its bar back to 0.
  l->SetItems({"x"});
  GeMouseArgs b = OnLine(l, 0, 0);
  b.fWheelChange = -1.0f;
  l->OnMouseWheel(b);
  EXPECT_EQ(bar->GetScrollPosition(), 0.0f);
  // An empty list: 1201 still sets 0.
  l->SetItems({});
  EXPECT_TRUE(l->OnCommand(UIMsg(1201, 0, 5)));
  EXPECT_EQ(l->GetSelectedIndex(), 0);
}

TEST_F(ListboxTest, DrawsLinesInTheirStyles) {
  GeUIListbox* l = List("a|<disable>b|c|d", 2);
  GeStyle* style = AddTestStyle("Two", 2, font);
  l->SetStyle("Two");
  GeMouseArgs down = OnLine(l, 0, 1);
  l->OnMouseDown(down);
  GeMouseArgs move = OnLine(l, 0, 0);
  l->OnMouseMove(move);
  ImageDraws().clear();
  font->draws.clear();
  l->Draw();
  // The background, then the first line's hover and selection; only the visible lines' texts.
  ASSERT_GE(ImageDraws().size(), 3u);
  EXPECT_EQ(ImageDraws()[0].image, "Bg");
  EXPECT_EQ(ImageDraws()[0].rect, l->GetDisplayRect());
  EXPECT_EQ(ImageDraws()[1].image, "Hover");
  EXPECT_EQ(ImageDraws()[2].image, "Select");
  const GeRect r = l->GetDisplayRect();
  const float barWidth = GetUIScrollbarDefaultWidth();
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{r.x + 2, r.y + 2, r.w - 4 - barWidth, 14}));
  ASSERT_EQ(font->draws.size(), 2u);
  EXPECT_EQ(font->draws[0].text, "a");
  EXPECT_EQ(font->draws[0].layout.x, r.x + 2 + 4);
  EXPECT_EQ(font->draws[0].top.r, style->GetEntry(0)->topColor.r);
  EXPECT_EQ(font->draws[1].text, "b");
  EXPECT_EQ(font->draws[1].top.r, 0.5f);  // disabled: grey
  EXPECT_EQ(font->draws[1].layout.y, r.y + 2 + 14);

  // A line spacing of 0 would make the line height 0: it is kept at 1.
  l->SetLineSpacing(0.0f);
  l->InitFontAndImages();
  EXPECT_EQ(l->GetLineHeight(), 1);
  EXPECT_EQ(l->EnabledLineAt(GePoint{105, r.y + 2.5f}), 0);
  EXPECT_EQ(l->EnabledLineAt(GePoint{105, r.y + 4.5f}), 2);
  // Without a font nothing is parsed or drawn.
  s->module->SetDefaultFont("nothing");
  auto* bare = static_cast<GeUIListbox*>(s->Add("Bare", nullptr, GeRect{0, 0, 50, 10}, "GeUIListbox"));
  EXPECT_TRUE(bare->InitFontAndImages());  // the default font is still the earlier one
}

// ---- the menu and the module's pop-up

class PopupMenuTest : public ListboxTest {
protected:
  void SetUp() override {
    ListboxTest::SetUp();
    for (const char* name : {"Sel", "Hov", "Back"}) s->images->Add(name);
    AddTestStyle("MenuStyle", 1, font);
    AddTestStyle("Other", 1, font);
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L,
                            "MenuAttrib = {DefaultLineHight = 16, DefaultStyle = 'MenuStyle', LineSpace = 1.5,"
                            " Margin = 3, Order = 9.7, SelectImage = 'Btn.Sel', HoverImage = 'Btn.Hov',"
                            " Background = 'Btn.Back'}\n"
                            "function AxGetMenuAttrib(key) return MenuAttrib[key] end\n"),
              0);
    owner = s->Add("Owner", nullptr, GeRect{0, 0, 10, 10});
  }
  GeUIMenu* Menu() { return dynamic_cast<GeUIMenu*>(s->module->GetPopupMenuWindow()); }
  uint32_t Popup(const Strings& items, int32_t x, int32_t y, int32_t lines, GeWindow* by, bool upwards = false,
                 const char* style = "", uint32_t form = 0) {
    return s->module->PopupMenu(items, form, x, y, 80, by, style, lines, upwards);
  }
  GeWindow* owner = nullptr;
};

TEST_F(PopupMenuTest, TheSharedMenuIsMadeOnceAndShownPerPopup) {
  EXPECT_EQ(s->module->GetPopupMenuSerial(), 0);
  EXPECT_FALSE(s->module->IsPopupMenuVisible());
  EXPECT_EQ(s->module->GetPopupMenuItemText(0), "");
  EXPECT_EQ(Popup({"one", "<disable>two", "three"}, 40, 50, 0, owner), 1u);
  GeUIMenu* m = Menu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetName(), "__Menu__");
  EXPECT_EQ(m->GetParent(), s->root);
  EXPECT_EQ(m->GetOrder(), 9);
  EXPECT_EQ(m->GetMargin(), 3);
  EXPECT_EQ(m->GetLineHeight(), 18);  // truncated 1.5 x 12
  EXPECT_EQ(std::string(m->GetSelectImage()->GetName()), "Sel");
  EXPECT_EQ(std::string(m->GetHoverImage()->GetName()), "Hov");
  EXPECT_EQ(std::string(m->GetBackgroundImage()->GetName()), "Back");
  EXPECT_EQ(m->GetStyleName(), "MenuStyle");
  EXPECT_EQ(Pt(m->GetPosition()), Pt(GePoint{40, 50}));
  EXPECT_EQ(Pt(m->GetSize()), Pt(GeSize{80, 3 * 18 + 6}));
  EXPECT_TRUE(m->IsVisible(true));
  EXPECT_TRUE(m->IsActive());
  EXPECT_EQ(m->GetMessageTarget(), owner->GetHandle());
  EXPECT_EQ(s->module->GetFocusHandle(), m->GetHandle());
  EXPECT_EQ(s->module->GetPopupMenuItemText(1), "two");
  EXPECT_EQ(s->module->GetPopupMenuItemText(7), "");
  // Serials count up; a second pop-up of another owner retargets the same menu.
  GeWindow* second = s->Add("Second", nullptr, GeRect{0, 0, 10, 10});
  EXPECT_EQ(Popup({"x"}, 1, 1, 0, second, false, "Other"), 2u);
  EXPECT_EQ(Menu(), m);
  EXPECT_EQ(m->GetMessageTarget(), second->GetHandle());
  EXPECT_EQ(m->GetStyleName(), "Other");
  EXPECT_EQ(s->module->GetPopupMenuSerial(), 2);
  EXPECT_EQ(Popup({"x"}, 1, 1, 0, nullptr), 3u);
  EXPECT_EQ(m->GetMessageTarget(), 0u);
  s->module->HidePopupMenu();
  EXPECT_FALSE(s->module->IsPopupMenuVisible());
  // A screen change and a clear forget the menu.
  s->module->OnScreenResized();
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(Popup({"x"}, 1, 1, 0, nullptr), 4u);
  ASSERT_NE(Menu(), nullptr);
  s->module->ClearWindows();
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(s->module->GetPopupMenuSerial(), 0);
}

// A menu popped up while there is no root window hangs in no tree: a new root or a clear must
// take it away, not leave it registered until the module goes.
TEST_F(PopupMenuTest, AMenuMadeWithoutARootGoesWithTheNextRootOrClear) {
  for (bool clear : {false, true}) {
    s->module->ClearWindows();
    ASSERT_NE(Popup({"a"}, 1, 1, 0, nullptr), 0u);
    const uint32_t orphan = Menu() ? Menu()->GetHandle() : 0;
    ASSERT_NE(orphan, 0u);
    EXPECT_EQ(Menu()->GetParent(), nullptr);
    if (clear) {
      s->module->ClearWindows();
    } else {
      ASSERT_NE(s->module->CreateRootWindow(), nullptr);
    }
    EXPECT_EQ(s->module->GetWindow(orphan), nullptr) << clear;
    EXPECT_EQ(Menu(), nullptr) << clear;
  }
  ASSERT_NE(s->module->CreateRootWindow(), nullptr);
  ASSERT_NE(Popup({"a"}, 1, 1, 0, nullptr), 0u);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->GetParent(), s->module->GetRootWindow());
}

TEST_F(PopupMenuTest, Placement) {
  const float screenHeight = s->module->GetScreenRect().h;
  const int32_t bottom = int32_t(screenHeight) - 50;
  Strings eight;
  for (int i = 0; i < 8; ++i) eight.push_back("i" + std::to_string(i));
  GeUICursor* cursor = s->module->GetCursorState();
  ASSERT_NE(cursor, nullptr);
  cursor->SetMousePosition(GePoint{300.7f, 200.2f});
  const struct {
    const char* what;
    Strings items;
    int32_t x, y, lines;
    bool upwards, withOwner;
    GePoint at;
  } cases[] = {
      // 5 lines: 5 x 18 + 6 = 96 high; up by that plus a line of 16.
      {"five lines near the bottom", eight, 40, bottom, 5, false, true, {40, float(bottom - 96 - 16)}},
      {"five lines with room", eight, 40, 100, 5, false, true, {40, 100}},
      {"all lines at the cursor", {"a", "b"}, 0, 0, 0, false, true, {300, 200}},
      {"upwards", {"a", "b", "c"}, 10, 400, 0, true, true, {10, 340}},
      {"all near the bottom with an owner", eight, 10, bottom, 0, false, true, {10, float(bottom - 150 - 16)}},
      {"all near the bottom without one", eight, 10, bottom, 0, false, false, {10, float(bottom - 150)}},
      {"negative lines: y stays", eight, 10, bottom, -1, false, true, {10, float(bottom)}},
  };
  for (const auto& c : cases) {
    Popup(c.items, c.x, c.y, c.lines, c.withOwner ? owner : nullptr, c.upwards);
    EXPECT_EQ(Pt(Menu()->GetPosition()), Pt(c.at)) << c.what;
  }
}

TEST_F(PopupMenuTest, ChoosingAndLosingTheFocus) {
  s->module->SetMessageHandler(nullptr);
  for (int serial = 1; serial < 7; ++serial) Popup({"a"}, 0, 10, 0, owner);
  Popup({"a", "<disable>b", "c"}, 20, 30, 0, owner, false, "", 4242);
  GeUIMenu* m = Menu();
  ASSERT_EQ(m->GetPopupSerial(), 7);
  s->Take();
  // A press on the disabled line: nothing chosen, the menu stays.
  GeMouseArgs b = OnLine(m, 1, 1);
  m->OnMouseDown(b);
  EXPECT_TRUE(m->IsVisible(true));
  s->Take();
  // Item 2 of pop-up 7: 1301 (2, 7) attributed to the pop-up's form; hidden, focus cleared.
  GeMouseArgs c = OnLine(m, 2, 1);
  m->OnMouseDown(c);
  GeUIModuleImpl::GeUIMsgPump::Array& a = s->module->GetMessagePump().WriteArray();
  bool chosen = false;
  for (int32_t i = 0; i < a.count; ++i) {
    const GeUIMSG& r = a.records[i];
    if (r.Msg != 1301) continue;
    chosen = true;
    EXPECT_EQ(r.MsgData, 2u);
    EXPECT_EQ(r.wParam, 7u);
    EXPECT_EQ(r.SrcFormId, 4242u);
    EXPECT_EQ(r.DestWindowId, owner->GetHandle());
  }
  EXPECT_TRUE(chosen);
  EXPECT_EQ(m->GetSelectedIndex(), 2);
  EXPECT_FALSE(m->IsVisible(true));
  EXPECT_EQ(s->module->GetFocusHandle(), 0u);
  EXPECT_EQ(s->module->GetPopupMenuItemText(2), "c");

  // Losing the focus while shown: hidden, and the owner hears 1303 at once.
  Popup({"a"}, 0, 10, 0, owner);
  Journal().clear();
  s->module->SetFocusWindow(owner->GetHandle());
  EXPECT_FALSE(m->IsVisible(true));
  EXPECT_FALSE(m->IsActive());
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "Command:Owner:1303"), Journal().end());
  // Hidden already: no second notice.
  Journal().clear();
  m->OnKillFocus();
  EXPECT_EQ(std::find(Journal().begin(), Journal().end(), "Command:Owner:1303"), Journal().end());

  // 1302 shows the menu from its text, at (w, l) unless both are 0.
  m->SetText("p|q");
  const GeUIMSG show{1302, 0, 0, 0, 70, 80, 0};
  EXPECT_TRUE(m->OnCommand(show));
  EXPECT_TRUE(m->IsVisible(true));
  EXPECT_EQ(Pt(m->GetPosition()), Pt(GePoint{70, 80}));
  EXPECT_EQ(Texts(m), (Strings{"p", "q"}));
  const GeUIMSG stay{1302, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(m->OnCommand(stay));
  EXPECT_EQ(Pt(m->GetPosition()), Pt(GePoint{70, 80}));
  // Its class record is its own; the list box's properties still reach it.
  EXPECT_FALSE(GeWindowIsOfType(&GeUIListbox::ms_kClass, m));
  m->SetProperty("Margin", "5");
  EXPECT_EQ(m->GetMargin(), 5);
  // Every load puts the menu's own background back.
  m->SetBackgroundImage("Btn.Bg");
  m->OnLoaded();
  EXPECT_EQ(std::string(m->GetBackgroundImage()->GetName()), "MenuBg");
  // Made hidden.
  auto* made = static_cast<GeUIMenu*>(s->module->CreateAndRegisterWindow("GeUIMenu", "M2", ""));
  EXPECT_FALSE(made->IsVisible(false));
}

TEST_F(PopupMenuTest, AttributeTablesOfAnyType) {
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  const char* const tables[] = {
      "{DefaultLineHight = 'x', DefaultStyle = 5, LineSpace = {}, Margin = 'm', Order = 1e300,"
      " SelectImage = 7, HoverImage = false, Background = {}}",
      "{DefaultLineHight = 0/0, LineSpace = 0/0, Margin = 2147483647, Order = -1e300}",
      "{DefaultLineHight = -1e308, LineSpace = 1e30, Margin = -2147483647}",
      "'not a table'",
  };
  for (const char* t : tables) {
    SCOPED_TRACE(t);
    s->module->OnScreenResized();  // a fresh menu reads the table again
    const std::string code = std::string("MenuAttrib = ") + t +
                             "\nfunction AxGetMenuAttrib(key) return type(MenuAttrib) == 'table' and MenuAttrib[key]"
                             " or MenuAttrib end\n";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0);
    Strings many(50, "item");
    for (int32_t lines : {0, 5, -1, INT32_MAX, INT32_MIN}) {
      EXPECT_NE(Popup(many, 1000, 700, lines, owner), 0u);
      GeUIMenu* m = Menu();
      ASSERT_NE(m, nullptr);
      EXPECT_GE(m->GetLineHeight(), 1);
      GeMouseArgs a = WidgetScope::Mouse(1, GePoint{1005, 705});
      m->OnMouseDown(a);
      m->Draw();
    }
  }
}

}  // namespace
}  // namespace listboxtest
