// Window input handlers: the messages they post, the "UIEventFire" calls, the handled flag,
// passing up, focus and Tab.
#include <gtest/gtest.h>

#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeTooltip.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;
// Names the handlers so that a table row can choose one as plain data.
enum class Call { Down, Up, Double, Move, Enter, Leave, Wheel };

// Turns a table row into the handler call. The arguments are passed by reference because the
// caller reads the handled flag afterwards.
void RunHandler(GeWindow* w, Call call, GeMouseArgs& a) {
  switch (call) {
    case Call::Down: w->OnMouseDown(a); break;
    case Call::Up: w->OnMouseUp(a); break;
    case Call::Double: w->OnMouseDoubleClick(a); break;
    case Call::Move: w->OnMouseMove(a); break;
    case Call::Enter: w->OnMouseEnter(a); break;
    case Call::Leave: w->OnMouseLeave(a); break;
    case Call::Wheel: w->OnMouseWheel(a); break;
  }
}

TEST(WindowInputTest, HandlersPostCallTheScriptAndMarkByTheirFlags) {
  using namespace GeWindowFlag;
  // The window W (handle 5: the tooltip's text child is 1, the tooltip 2, the root 3, the form F 4) sits at (100, 100, 50, 50) in F.
  const struct Case {
    const char* what;
    uint32_t flags;
    Call call;
    int32_t button;
    // Positions are cut toward zero when posted: (-0.7, 12.9) becomes 0 and 12. Values beyond the
    // range of int32 stop at its ends, so 1e20 is posted as 2147483647.
    GePoint at;
    // Cut toward zero as well: -2.7 is posted as -2.
    float wheel;
    // Each text starts with the message number and the source handle, and ends with the data and
    // two parameters. An enter carries W's own handle 5 as its data. A right release posts only
    // inside the window, while a left release also posts outside.
    Strings posted;
    // Window name and message number. This is not simply a mirror of the posts: the wheel without
    // its flag calls the script and posts nothing.
    Strings fired;
    // For the wheel it follows MouseWheelHandle, for the other handlers MsgHandle, even when
    // nothing was posted, as with the middle press.
    bool handled;
  } cases[] = {
      {"right release outside", MsgHandle, Call::Up, 2, {10, 10}, 0, {}, {}, true},
      {"right release inside", MsgHandle, Call::Up, 2, {120, 130}, 0, {"104:5:0:0:120:130"}, {"W:104/3"}, true},
      {"left release", MsgHandle, Call::Up, 1, {10, 10}, 0, {"103:5:0:0:10:10"}, {"W:103/3"}, true},
      {"left release while the form drags", MsgHandle | FormDragging, Call::Up, 1, {120, 130}, 0, {}, {}, true},
      {"left press", MsgHandle, Call::Down, 1, {-0.7f, 12.9f}, 0, {"101:5:0:0:0:12"}, {"W:101/4"}, true},
      {"right press", MsgHandle, Call::Down, 2, {120, 130}, 0, {"102:5:0:0:120:130"}, {"W:102/3"}, true},
      {"middle press", MsgHandle, Call::Down, 4, {120, 130}, 0, {}, {}, true},
      {"left press without MsgHandle", 0, Call::Down, 1, {5, 6}, 0, {"101:5:0:0:5:6"}, {"W:101/4"}, false},
      {"left release without MsgHandle", 0, Call::Up, 1, {5, 6}, 0, {}, {}, false},
      {"right release without MsgHandle", 0, Call::Up, 2, {120, 130}, 0, {}, {}, false},
      {"double click without MsgHandle", 0, Call::Double, 1, {5, 6}, 0, {"105:5:0:0:0:0"}, {"W:105/3"}, false},
      {"move without MsgHandle", 0, Call::Move, 0, {5, 6}, 0, {"106:5:0:0:5:6"}, {"W:106/3"}, false},
      {"enter without MsgHandle", 0, Call::Enter, 0, {5, 6}, 0, {"107:5:0:5:5:6"}, {"W:107/3"}, false},
      {"leave without MsgHandle", 0, Call::Leave, 0, {5, 6}, 0, {"108:5:0:0:5:6"}, {"W:108/3"}, false},
      {"enter", MsgHandle, Call::Enter, 0, {5, 6}, 0, {"107:5:0:5:5:6"}, {"W:107/3"}, true},
      {"wheel without MouseWheelHandle", MsgHandle, Call::Wheel, 0, {5, 6}, -2, {}, {"W:109/3"}, false},
      {"wheel", MouseWheelHandle, Call::Wheel, 0, {5, 6}, -2.7f, {"109:5:0:-2:0:0"}, {"W:109/3"}, true},
      {"huge positions saturate", 0, Call::Move, 0, {1e20f, -1e20f}, 0, {"106:5:0:0:2147483647:-2147483648"},
       {"W:106/3"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scope for each case starts the handle numbers afresh, so W is 5 each time.
    UIInputScope s;
    ASSERT_TRUE(s.started);
    GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
    GeWindow* w = s.Add("W", form, GeRect{100, 100, 50, 50});
    // The expected texts contain the 5 literally; a wrong handle would make each comparison below
    // fail for a reason hard to see.
    ASSERT_EQ(w->GetHandle(), 5u);
    // Clears the default flags as well, so that the case's own flags and Enable are all that is
    // set.
    w->SetFlag(0xFFFFFFFFu, false);
    w->SetFlag(c.flags | Enable, true);
    // Mode 2 leaves the focus alone, so a press adds no focus messages to the expected posts.
    w->SetFocusMode(2);
    // Take and Fired hand over what was logged and empty it; this throws away what the set-up
    // caused.
    s.Take();
    s.Fired();
    GeMouseArgs a;
    a.eButton = c.button;
    a.kMousePosition = c.at;
    a.fWheelChange = c.wheel;
    RunHandler(w, c.call, a);
    EXPECT_EQ(s.Take(), c.posted);
    EXPECT_EQ(s.Fired(), c.fired);
    EXPECT_EQ(a.handled, c.handled);
  }
}

TEST(WindowInputTest, LeaveNamesTheRelatedWindowAndHidesOnlyAnOwnTooltip) {
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
  GeWindow* w = s.Add("W", form, GeRect{0, 0, 50, 50});
  GeTooltip* tip = s.module->GetDefaultTooltip();
  ASSERT_NE(tip, nullptr);
  tip->ShowTip("x", 77);
  GeMouseArgs a;
  // The related window travels in the data of the leave message: the form's handle is 4, hence
  // "108:5:0:4:0:0".
  a.window = form;
  w->OnMouseLeave(a);
  EXPECT_EQ(s.Take(), Strings{"108:5:0:4:0:0"});
  EXPECT_FALSE(tip->IsIdle());  // W has no tooltip text
  w->SetTooltipText("tip");
  // The same leave again; the only difference is that W now has a tooltip text, and this time the
  // tooltip is hidden.
  w->OnMouseLeave(a);
  EXPECT_TRUE(tip->IsIdle());
}

TEST(WindowInputTest, EventsPassUpOnlyToParentsWithTheRightFlag) {
  using namespace GeWindowFlag;
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
  GeWindow* parent = s.Add("P", form, GeRect{0, 0, 200, 200});
  GeWindow* child = s.Add("C", parent, GeRect{0, 0, 50, 50});
  // Only the child passes events up. The parent does not, so the form never appears in the lists
  // below.
  child->SetMsgPassUp(true);
  parent->SetFocusMode(2);
  child->SetFocusMode(2);
  GeMouseArgs a;
  a.eButton = 1;
  child->OnMouseDown(a);
  EXPECT_EQ(s.Fired(), (Strings{"C:101/4", "P:101/4"}));
  // Wheel goes up only to a parent with MouseWheelHandle.
  child->OnMouseWheel(a);
  EXPECT_EQ(s.Fired(), Strings{"C:109/3"});
  parent->SetMouseWheelHandle(true);
  child->OnMouseWheel(a);
  EXPECT_EQ(s.Fired(), (Strings{"C:109/3", "P:109/3"}));
  // A parent without MsgHandle is not reached by a move.
  parent->SetMsgHandle(false);
  child->OnMouseMove(a);
  EXPECT_EQ(s.Fired(), Strings{"C:106/3"});
}

TEST(WindowInputTest, PressesGiveTheFocusByFocusModeAndKeepTheirPositions) {
  // Mode 1 gives the focus to the window itself and 0 to its form. Other values, here 2 and 7,
  // leave it as it was.
  const struct {
    int32_t mode;
    const char* focus;  // "W", "F" or "" (unchanged: none)
  } cases[] = {{1, "W"}, {0, "F"}, {2, ""}, {7, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    UIInputScope s;
    GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
    GeWindow* w = s.Add("W", form, GeRect{0, 0, 50, 50});
    w->SetFocusMode(c.mode);
    GeMouseArgs a;
    a.eButton = 1;
    a.kMousePosition = GePoint{3, 4};
    w->OnMouseDown(a);
    // With no focus the lookup gives null, which the next line turns into the empty name of the
    // table.
    GeWindow* focus = s.module->GetWindow(s.module->GetFocusHandle());
    EXPECT_EQ(focus ? focus->GetName() : std::string(), c.focus);
    EXPECT_TRUE(w->HasFlag(GeWindowFlag::Pressed));
    EXPECT_EQ(GeWindow::LastLeftPressPosition.x, 3.0f);
    a.eButton = 2;
    a.kMousePosition = GePoint{8, 9};
    // The release of the right button also clears the Pressed mark that the left press set.
    w->OnMouseUp(a);
    EXPECT_FALSE(w->HasFlag(GeWindowFlag::Pressed));
    // A right press does not set Pressed. It stores its position apart from the left one, so y is
    // 9 there while the left keeps its 4.
    w->OnMouseDown(a);
    EXPECT_FALSE(w->HasFlag(GeWindowFlag::Pressed));
    EXPECT_EQ(GeWindow::LastRightPressPosition.y, 9.0f);
    EXPECT_EQ(GeWindow::LastLeftPressPosition.y, 4.0f);
  }
}

TEST(WindowInputTest, TabMovesTheFocusAlongTheFormAndStillPostsTheKey) {
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
  GeWindow* a = s.Add("A", form, GeRect{0, 0, 50, 50});
  GeWindow* hidden = s.Add("H", form, GeRect{0, 60, 50, 50});
  GeWindow* b = s.Add("B", form, GeRect{0, 120, 50, 50});
  for (GeWindow* w : {a, hidden, b}) w->SetFocusMode(1);
  hidden->SetVisible(false);
  // Built after the focus modes are set and H is hidden, since the form takes its Tab stops from
  // this list.
  form->BuildFocusList();
  s.module->SetFocusWindow(a->GetHandle());
  s.Take();
  s.Fired();
  GeKeyArgs k;
  k.eKey = 9;
  k.bShiftKeyDown = true;
  a->OnKeyDown(k);
  EXPECT_EQ(s.module->GetFocusHandle(), b->GetHandle());
  const Strings posted = s.Take();
  ASSERT_FALSE(posted.empty());
  // The focus change posts its own messages first, so the key is looked for at the end. The text
  // reads: key 9 from window 5, Control up (0), Shift down (1).
  EXPECT_EQ(posted.back(), "201:5:0:9:0:1");
  EXPECT_EQ(s.Fired(), Strings{"A:201/3"});
  b->OnKeyDown(k);  // the last wraps to the first
  EXPECT_EQ(s.module->GetFocusHandle(), a->GetHandle());
  // FocusMode 0: Tab is only a key.
  a->SetFocusMode(0);
  a->OnKeyDown(k);
  EXPECT_EQ(s.module->GetFocusHandle(), a->GetHandle());
  s.Take();
  // Above 127 on purpose: it must be posted as 176 and not as a negative number from a signed
  // char.
  k.ucChar = 0xB0;
  k.bControlKeyDown = true;
  a->OnKeyUp(k);
  a->OnChar(k);
  // The release carries the key code 9, the character message the character; both report Control
  // and Shift as 1.
  EXPECT_EQ(s.Take(), (Strings{"202:5:0:9:1:1", "203:5:0:176:1:1"}));
  EXPECT_FALSE(k.handled);
}

TEST(WindowInputTest, AScriptErrorIsReportedAndTheHandlerCarriesOn) {
  UIInputScope s;
  // Each UIEventFire call now raises an error, so everything checked below has to happen in spite
  // of it.
  ASSERT_TRUE(s.recorder->Raise("UIEventFire", "'broken'"));
  GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
  GeWindow* w = s.Add("W", form, GeRect{0, 0, 50, 50});
  w->SetFocusMode(1);
  GeMouseArgs a;
  a.eButton = 1;
  w->OnMouseDown(a);
  EXPECT_EQ(s.module->GetFocusHandle(), w->GetHandle());
  EXPECT_TRUE(a.handled);
  // The call was made once and not repeated after its error.
  EXPECT_EQ(s.recorder->Count("UIEventFire"), 1u);
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  // The failed call must leave nothing on the Lua stack, or each further error would make it grow.
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
