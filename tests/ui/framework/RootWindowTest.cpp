// The root window: hit paths, Modal and FormFrozen, capture, enter and leave, draw order,
// display spaces, the tooltip bracket and the per-frame update.
#include <gtest/gtest.h>

#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeTooltip.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Only the enter and leave notices of the fired calls.
Strings Crossings(const Strings& fired) {
  // A fired call reads as name, code, slash and more. The code here is 107 for entering and 108
  // for leaving, and the cut at the slash keeps only name and code: "A1:108/3" becomes "A1:108",
  // while "A1:106/3" is dropped.
  Strings out;
  for (const std::string& f : fired) {
    if (f.find(":107/") != std::string::npos || f.find(":108/") != std::string::npos) out.push_back(f.substr(0, f.find('/')));
  }
  return out;
}

// Two forms side by side: F1 holds A, which holds A1 and A2; F2 holds B.
struct TwoForms {
  // Child rectangles are relative to the parent, as x, y, width and height. On screen A covers 10
  // to 210, A1 20 to 70 and A2 110 to 160 on both axes; B covers 510 to 610 across and 10 to 110
  // down. The points used by the tests depend on these numbers.
  explicit TwoForms(UIInputScope& s) {
    f1 = s.AddForm("F1", GeRect{0, 0, 400, 400});
    a = s.Add("A", f1, GeRect{10, 10, 200, 200});
    a1 = s.Add("A1", a, GeRect{10, 10, 50, 50});
    a2 = s.Add("A2", a, GeRect{100, 100, 50, 50});
    f2 = s.AddForm("F2", GeRect{500, 0, 300, 300});
    b = s.Add("B", f2, GeRect{10, 10, 100, 100});
  }
  GeForm* f1;
  GeWindow* a;
  GeWindow* a1;
  GeWindow* a2;
  GeForm* f2;
  GeWindow* b;
};

// Only windows on one of the two hover paths but not on both are notified; the shared ancestors
// stay silent. Leaves come before enters, and both run from the outermost window inwards. In the
// last case (120,120) is on A2 and (300,300) is in F1 but past A's edge at 210, so A and A2 are
// left and F1 hears nothing.
TEST(RootWindowTest, EnterAndLeaveFollowTheHoverAcrossTheTree) {
  const struct {
    const char* what;
    GePoint from;
    GePoint to;
    Strings crossings;
  } cases[] = {
      {"child to parent", {30, 30}, {200, 200}, {"A1:108"}},
      {"parent to child", {200, 200}, {30, 30}, {"A1:107"}},
      {"siblings under a common ancestor", {30, 30}, {120, 120}, {"A1:108", "A2:107"}},
      {"form to form", {30, 30}, {520, 20}, {"F1:108", "A:108", "A1:108", "F2:107", "B:107"}},
      {"from nothing", {900, 700}, {30, 30}, {"F1:107", "A:107", "A1:107"}},
      {"to nothing", {30, 30}, {900, 700}, {"F1:108", "A:108", "A1:108"}},
      {"within a form to its own area", {120, 120}, {300, 300}, {"A:108", "A2:108"}},  // outermost first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UIInputScope s;
    TwoForms t(s);
    s.Route(MoveEvent(int16_t(c.from.x), int16_t(c.from.y)));
    // Reading the fired calls also empties them, so the enter notices of the first move do not mix
    // with those of the move under test.
    s.Fired();
    s.Route(MoveEvent(int16_t(c.to.x), int16_t(c.to.y)));
    EXPECT_EQ(Crossings(s.Fired()), c.crossings);
  }
}

// Follows one press from capture to release, then repeats it on a window that belongs to no form.
// Codes seen here are 101 for the press, 103 for the release and 106 for a move.
TEST(RootWindowTest, PressesAreCapturedOnlyByFormWindowsAndButtons) {
  UIInputScope s;
  TwoForms t(s);
  GeWindow* loose = s.Add("Loose", nullptr, GeRect{900, 600, 50, 50});
  // A press on a form's window is captured: moves go to it first and the release reaches it.
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 30, 30)));
  EXPECT_EQ(s.root->GetPressedHandle(), t.a1->GetHandle());
  EXPECT_EQ(s.root->GetHoverHandle(), t.a1->GetHandle());
  s.Fired();
  // (520,20) lies on B, yet A1 gets the move because it holds the press. The hover also stays on
  // A1, so no enter or leave fires while the button is held.
  EXPECT_TRUE(s.Route(MoveEvent(520, 20)));
  EXPECT_EQ(s.Fired(), Strings{"A1:106/3"});
  EXPECT_EQ(s.root->GetHoverHandle(), t.a1->GetHandle());
  // The release goes to the captured window although the cursor is over B, and it ends the
  // capture.
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 520, 20)));
  EXPECT_EQ(s.Fired(), Strings{"A1:103/3"});
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
  // Enter and leave notices resume with the next move nobody captured.
  s.Route(MoveEvent(521, 20));
  EXPECT_EQ(Crossings(s.Fired()), (Strings{"F1:108", "A:108", "A1:108", "F2:107", "B:107"}));
  // A window of no form and no button takes the press but is not captured.
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 910, 610)));
  EXPECT_EQ(s.Fired(), Strings{"Loose:101/4"});
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
  // With no pressed window the release has no receiver, even though the cursor is still over
  // Loose: the route returns false and nothing fires.
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 910, 610)));
  EXPECT_EQ(s.Fired(), Strings{});
  (void)loose;
}

TEST(RootWindowTest, AFrozenFormStopsThePressAndKeepsTheFocus) {
  UIInputScope s;
  GeForm* behind = s.AddForm("Behind", GeRect{0, 0, 400, 400});
  GeWindow* w = s.Add("W", behind, GeRect{0, 0, 100, 100});
  // Added after Behind, so it lies in front of it and of W at (50,50).
  GeForm* frozen = s.AddForm("Frozen", GeRect{0, 0, 200, 200});
  frozen->SetFrozen(true);
  // W gets the focus first, so that the later check can tell a kept focus from one that was never
  // set.
  s.module->SetFocusWindow(w->GetHandle());
  s.Fired();
  // The frozen form blocks the press without passing it on to W behind it. The route reports
  // false, and the focus is not cleared as it would be by a press over nothing.
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 50, 50)));
  EXPECT_EQ(s.Fired(), Strings{});
  EXPECT_EQ(s.module->GetFocusHandle(), w->GetHandle());
  // Outside the frozen form the press reaches the form behind.
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 300, 300)));
  EXPECT_EQ(s.Fired(), (Strings{"Behind:101/4", "Behind:107/3"}));  // captured, so hovered
}

// The modal window covers the whole screen in front of F. What a press does depends on whether a
// form lies under the cursor, not on Modal's own rectangle: (50,50) is over F and is consumed,
// (600,600) is past F's edge at 300 and is not.
TEST(RootWindowTest, ModalConsumesOverAFormAndFallsThroughOverNothing) {
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  s.Add("W", form, GeRect{0, 0, 100, 100});
  GeWindow* modal = s.Add("Modal", nullptr, GeRect{0, 0, 1024, 768});
  modal->SetFlag(GeWindowFlag::Modal, true);
  // Order 1 puts Modal ahead of F, which keeps the default order, and the resort puts it in its
  // new place among the root's children.
  modal->SetOrder(1);
  s.root->ResortChild(modal);
  s.module->SetFocusWindow(modal->GetHandle());
  s.Fired();
  // Events taken and fired calls are kept in separate records, so both have to be emptied before
  // the press.
  s.Take();
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 50, 50)));
  EXPECT_EQ(s.Fired(), Strings{});
  EXPECT_EQ(s.Take(), Strings{});
  EXPECT_EQ(s.module->GetFocusHandle(), modal->GetHandle());  // taken: the focus stays
  // Nothing consumes this press, so it is reported as unhandled and the focus is dropped to handle
  // 0.
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 600, 600)));
  EXPECT_EQ(s.Fired(), Strings{});
  EXPECT_EQ(s.module->GetFocusHandle(), 0u);
  // The window under the cursor ignores the Modal rule.
  EXPECT_EQ(s.root->FindWindowAt(GePoint{50, 50})->GetName(), "Modal");
}

TEST(RootWindowTest, APressRaisesItsFormAndOrderAlwaysWins) {
  UIInputScope s;
  GeForm* low = s.AddForm("Low", GeRect{0, 0, 300, 300});
  s.AddForm("Other", GeRect{0, 0, 300, 300});
  GeForm* high = s.AddForm("High", GeRect{500, 0, 300, 300});
  high->SetOrder(1);
  s.root->ResortChild(high);
  // The draw list runs from back to front: the last name is the window on top.
  auto names = [&] {
    Strings out;
    for (GeWindow* w : s.root->DrawList()) out.push_back(w->GetName());
    return out;
  };
  EXPECT_EQ(names(), (Strings{"Low", "Other", "High"}));
  // Raising and lowering move a form only among those of equal order. Low passes Other but stays
  // behind High, which has order 1; High, alone in its order, does not move even when sent to the
  // back.
  low->BringToFront();
  EXPECT_EQ(names(), (Strings{"Other", "Low", "High"}));
  low->SendToBack();
  EXPECT_EQ(names(), (Strings{"Low", "Other", "High"}));
  high->SendToBack();
  EXPECT_EQ(names(), (Strings{"Low", "Other", "High"}));
  // A press on the covered form's area goes to the front one, which is raised.
  s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10));
  EXPECT_EQ(s.Fired(), (Strings{"Other:101/4", "Other:107/3"}));
  low->BringToFront();
  EXPECT_EQ(names(), (Strings{"Other", "Low", "High"}));
  // No release came after the first press, so Other is still the hovered window. The press is
  // fired first, and only then does the hover move from Other to Low.
  s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10));
  EXPECT_EQ(s.Fired(), (Strings{"Low:101/4", "Other:108/3", "Low:107/3"}));
  EXPECT_EQ(names(), (Strings{"Other", "Low", "High"}));
}

// Hiding a display space must leave no state pointing at a window in it. The form is therefore
// brought into every such state first: hovered, pressed, focused and with a tooltip showing.
TEST(RootWindowTest, ClearingASpaceEndsPressHoverFocusAndDrag) {
  UIInputScope s;
  // The last argument puts the form in space 1, the one hidden below.
  GeForm* form = s.AddForm("S", GeRect{0, 0, 300, 300}, 1);
  form->SetFocusMode(1);
  form->SetTooltipText("tip");
  s.Route(MoveEvent(10, 10));
  s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10));
  // These are fatal checks, because the later ones would pass without proving a thing if the form
  // had never been pressed or focused.
  ASSERT_EQ(s.root->GetPressedHandle(), form->GetHandle());
  ASSERT_EQ(s.module->GetFocusHandle(), form->GetHandle());
  ASSERT_TRUE(form->HasFlag(GeWindowFlag::Pressed));
  s.module->GetDefaultTooltip()->Show();
  s.Fired();
  s.root->SetSpaceVisible(1, false);
  EXPECT_FALSE(form->HasFlag(GeWindowFlag::Pressed));  // the empty release
  // Only the leave notice reaches the script. The release that clears the Pressed flag fires no
  // 103.
  EXPECT_EQ(s.Fired(), Strings{"S:108/3"});
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
  EXPECT_EQ(s.root->GetHoverHandle(), 0u);
  EXPECT_EQ(s.module->GetFocusHandle(), 0u);
  EXPECT_TRUE(s.module->GetDefaultTooltip()->IsIdle());
  // Hiding the space only marks the hover as out of date. The next UpdateWindows looks for the
  // window under the cursor again and clears the mark.
  EXPECT_TRUE(s.root->IsHoverRefreshPending());
  s.root->UpdateWindows(0.1f);
  EXPECT_FALSE(s.root->IsHoverRefreshPending());
  EXPECT_EQ(s.root->GetHoverHandle(), 0u);  // the form is out of the current space
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10)));
  // Setting a bit to the value it has, or a space above 2, changes nothing.
  s.root->SetSpaceVisible(3, false);
  s.root->SetSpaceVisible(1, false);
  EXPECT_FALSE(s.root->IsHoverRefreshPending());
  // No move is routed after the space returns. The update finds the form again from the last
  // cursor place, (10,10).
  s.root->SetSpaceVisible(1, true);
  s.root->UpdateWindows(0.1f);
  EXPECT_EQ(s.root->GetHoverHandle(), form->GetHandle());
}

TEST(RootWindowTest, TheTooltipIsBracketedOnceAroundAnEvent) {
  UIInputScope s;
  GeTooltip* tip = s.module->GetDefaultTooltip();
  EXPECT_FALSE(tip->IsVisible(false));  // hidden until a tip shows
  tip->SetVisible(true);
  // A second push while the tooltip is already listed adds nothing, so a single RemoveTooltip
  // undoes both. Pushes are not counted.
  s.root->PushTooltip();
  s.root->PushTooltip();
  ASSERT_EQ(s.root->GetDrawListCount(), 1);
  EXPECT_EQ(s.root->GetDrawListChild(0), tip);
  s.root->RemoveTooltip();
  EXPECT_EQ(s.root->GetDrawListCount(), 0);
  tip->SetVisible(false);
  // A hidden tooltip is not pushed at all, so the list stays empty.
  s.root->PushTooltip();
  EXPECT_EQ(s.root->GetDrawListCount(), 0);
}

// Of the four flagged windows only C and P are updated. Both also carries ModuleUpdated and is
// left to that path, and InHidden is skipped because its form is hidden, though it was not hidden
// itself.
TEST(RootWindowTest, UpdatesReachVisibleRootUpdatedWindowsChildrenFirst) {
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  GeWindow* parent = s.Add("P", form, GeRect{0, 0, 100, 100});
  GeWindow* child = s.Add("C", parent, GeRect{0, 0, 10, 10});
  GeWindow* both = s.Add("Both", form, GeRect{0, 0, 10, 10});
  GeForm* hidden = s.AddForm("H", GeRect{0, 0, 300, 300});
  GeWindow* inHidden = s.Add("InHidden", hidden, GeRect{0, 0, 10, 10});
  for (GeWindow* w : {parent, child, both, inHidden}) w->SetFlag(GeWindowFlag::RootUpdated, true);
  both->SetFlag(GeWindowFlag::ModuleUpdated, true);
  hidden->SetVisible(false);
  // Drops whatever the setup recorded, so that only the updates are compared.
  Journal().clear();
  // The return value counts the windows updated. C comes before P, the child before its parent.
  EXPECT_EQ(s.root->UpdateWindows(0.1f), 2);
  EXPECT_EQ(Journal(), (Strings{"Update:C", "Update:P"}));
}

TEST(RootWindowTest, WheelAndDoubleClickTakeTheirPaths) {
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  GeWindow* w = s.Add("W", form, GeRect{0, 0, 100, 100});
  w->SetMouseWheelHandle(true);
  // The step of -3 arrives with its sign in the event's fourth field.
  EXPECT_TRUE(s.Route(WheelEvent(10, 10, -3, GE_MOD_CTRL)));
  EXPECT_EQ(s.Take(), Strings{"109:5:0:-3:0:0"});
  EXPECT_FALSE(s.Route(WheelEvent(200, 200, 1)));  // the form has no MouseWheelHandle: no path
  EXPECT_EQ(s.Fired(), Strings{"W:109/3"});
  // A double click reaches W as 105 and, unlike a press, does not capture: no window is pressed
  // afterwards.
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOUBLE, GE_BUTTON_LEFT, 10, 10)));
  EXPECT_EQ(s.Fired(), Strings{"W:105/3"});
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
}

// A script that clears every window on a click: the dispatch stops without touching them.
int ClearAllWindows(lua_State*) {
  if (GeUIModuleImpl* m = GeUIModuleImpl::Peek()) m->ClearWindows();
  return 0;
}

// Each round clears the windows at a different notice: 107 during the first move, 108 when the
// second move leaves F2, 101 at the press and 103 at the release. The remaining events are still
// routed, so routing must also cope with having no root window.
TEST(RootWindowTest, AScriptClearingTheWindowsEndsTheDispatchCleanly) {
  for (const char* code : {"101", "106", "107", "108", "103"}) {
    SCOPED_TRACE(code);
    UIInputScope s;
    TwoForms t(s);
    t.a1->SetFocusMode(1);
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    lua_register(L, "ClearAllWindows", &ClearAllWindows);
    const std::string script = std::string("function UIEventFire(name, code) if code == ") + code +
                               " then ClearAllWindows() end end";
    ASSERT_EQ(luaL_dostring(L, script.c_str()), 0);
    s.Route(MoveEvent(520, 20));
    s.Route(MoveEvent(30, 30));
    s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 30, 30));
    s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 30, 30));
    s.Route(MoveEvent(520, 20));
    EXPECT_EQ(s.module->GetRootWindow(), nullptr);
    // An empty Lua stack shows that the dispatch popped all it pushed, even when it was cut short.
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

// ---- windows destroyed by their own handlers

// "DestroyWindowNamed(name)" and "ReplaceWindowNamed(name)" for the scripts: the replacement is
// made at once, in the same parent and place, and so takes the freed handle.
int DestroyWindowNamed(lua_State* L) {
  GeUIModuleImpl* m = GeUIModuleImpl::Peek();
  // A name that is no longer found is ignored, so a handler that fires again after the window went
  // does no harm.
  if (GeWindow* w = m ? m->FindWindow(lua_tostring(L, 1), "") : nullptr) m->DestroyWindow(w);
  return 0;
}
int ReplaceWindowNamed(lua_State* L) {
  GeUIModuleImpl* m = GeUIModuleImpl::Peek();
  GeWindow* w = m ? m->FindWindow(lua_tostring(L, 1), "") : nullptr;
  if (!w) return 0;
  // Name, parent, rectangle and handle are all read before DestroyWindow, since the window pointer
  // must not be used after it.
  const std::string name = w->GetName();
  GeWindow* parent = w->GetParent();
  const GeRect rect = w->GetRect();
  const uint32_t handle = w->GetHandle();
  m->DestroyWindow(w);
  GeWindow* made = m->CreateAndRegisterWindow("TestWidget", name.c_str(), "");
  // The reused handle is the point of the helper: code that remembers only the number would now
  // reach the new window instead of the old one.
  EXPECT_EQ(made->GetHandle(), handle) << "the replacement takes the freed handle";
  parent->AddChild(made);
  made->SetRect(rect);
  made->RecalcLayoutTree();
  return 0;
}

// "GetName(handle)": the window's name, "?" once it is gone.
int NameOfHandle(lua_State* L) {
  GeWindow* w = GeUIModuleImpl::Peek()->GetWindow(uint32_t(lua_tointeger(L, 1)));
  lua_pushstring(L, w ? w->GetName().c_str() : "?");
  return 1;
}

// The scope with the two functions and a script of the given body; "log" collects what it does.
struct HandlerScript {
  HandlerScript(UIInputScope& s, const std::string& body) : L(GeScriptModuleLuaImpl::Peek()->GetLuaState()) {
    lua_register(L, "DestroyWindowNamed", &DestroyWindowNamed);
    lua_register(L, "ReplaceWindowNamed", &ReplaceWindowNamed);
    // The log is set to an empty string ahead of the body, so each script starts afresh. If the
    // chunk fails, Lua leaves its message on top of the stack, and that is what gets printed.
    EXPECT_EQ(luaL_dostring(L, ("log = '' " + body).c_str()), 0) << lua_tostring(L, -1);
    (void)s;
  }
  std::string Log() {
    lua_getglobal(L, "log");
    // The text is copied before the pop, because Lua guarantees the pointer only while the value
    // is on the stack. The pop also keeps the stack balanced for the tests that check it.
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
  }
  lua_State* L;
};

// Showing P notifies P and then its children in order. Whichever window is named, its handler
// destroys P, so the walk must stop there: for "C2" the log is "P C1 C2 " and C3 never appears.
TEST(WindowLifetimeTest, AVisibleHandlerMayDestroyTheWindowOrItsParent) {
  for (const char* who : {"P", "C1", "C2"}) {
    SCOPED_TRACE(who);
    UIInputScope s;
    GeWindow* p = s.Add("P", nullptr, GeRect{0, 0, 100, 100});
    for (const char* c : {"C1", "C2", "C3"}) s.Add(c, p, GeRect{0, 0, 10, 10});
    // Hidden before the script is loaded, so the hiding is not logged and the later
    // SetVisible(true) is a real change.
    p->SetVisible(false);
    HandlerScript script(s, std::string("function UIEventFire(name, code) log = log .. name .. ' ' "
                                        "if code == 'UIVisible' and name == '") +
                                who + "' then DestroyWindowNamed('P') end end");
    p->SetVisible(true);
    EXPECT_EQ(s.module->FindWindow("P", ""), nullptr);
    const std::string shown = std::string("P ") + (who[0] == 'P' ? "" : who[1] == '1' ? "C1 " : "C1 C2 ");
    EXPECT_EQ(script.Log(), shown) << "nothing is shown once the parent is gone";
    EXPECT_EQ(lua_gettop(script.L), 0);
  }
}

// The walk over W's children must survive a handler that removes one of them. Closing F2 skips
// just F2, closing F1 still lets F2 and F3 be told, and closing W ends the walk after F1.
TEST(WindowLifetimeTest, AFormMoveClosingASiblingOrItselfEndsTheWalk) {
  const struct {
    const char* what;
    const char* closes;  // by the "FormMove" of F1
    bool resize;         // the parent's size changes instead of its place
    const char* moved;   // the "FormMove" notices
  } cases[] = {
      {"a sibling, parent moved", "F2", false, "F1 F3 "},
      {"itself, parent moved", "F1", false, "F1 F2 F3 "},
      {"the parent, parent moved", "W", false, "F1 "},
      {"a sibling, parent resized", "F2", true, "F1 F3 "},
      {"the parent, parent resized", "W", true, "F1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UIInputScope s;
    GeWindow* w = s.Add("W", nullptr, GeRect{0, 0, 400, 400});
    for (const char* f : {"F1", "F2", "F3"}) {
      GeWindow* form = s.Add(f, w, GeRect{10, 10, 50, 50}, "GeForm");
      // Follows its parent's size, centred.
      form->SetFlag(GeWindowFlag::Loaded, true);
      // The resize cases need forms that move when only W's size changes, or no FormMove would
      // fire.
      form->SetFlag(GeWindowFlag::AnchorAtTop | GeWindowFlag::AnchorAtLeft, false);
    }
    // The name is logged before the window is destroyed, so F1 is recorded even when it closes
    // itself. A notice for a window already gone would show up as "?".
    HandlerScript script(s, std::string("function FireEvent(event, handle) if event == 'FormMove' then "
                                        "local f = GetName(handle) log = log .. f .. ' ' "
                                        "if f == 'F1' then DestroyWindowNamed('") +
                                c.closes + "') end end end");
    // Registering after the chunk has run is fine: Lua looks up the global GetName only when
    // FireEvent is called.
    lua_register(script.L, "GetName", &NameOfHandle);
    if (c.resize) {
      w->SetSize(GeSize{500, 500});
    } else {
      w->SetPosition(GePoint{5, 5});
    }
    EXPECT_EQ(script.Log(), c.moved);
    EXPECT_EQ(s.module->FindWindow(c.closes, ""), nullptr);
  }
}

// Five ways of moving a form, each of which destroys it in the middle of its own method.
// Afterwards f is a dead pointer, so the result is checked by name and through the log, which must
// hold exactly one notice.
TEST(WindowLifetimeTest, AFormClosingItselfInFormMoveIsNotUsedAfterwards) {
  for (const char* how : {"SetPosition", "SetRect", "Relayout", "ApplyAnchor", "Realign"}) {
    SCOPED_TRACE(how);
    UIInputScope s;
    GeWindow* f = s.Add("F", nullptr, GeRect{10, 10, 50, 50}, "GeForm");
    s.Add("C", f, GeRect{0, 0, 5, 5});
    HandlerScript script(s, "function FireEvent(event) if event == 'FormMove' then log = log .. 'moved ' "
                            "DestroyWindowNamed('F') end end");
    const std::string way = how;
    if (way == "SetPosition") {
      f->SetPosition(GePoint{20, 20});
    } else if (way == "SetRect") {
      f->SetRect(GeRect{20, 20, 60, 60});
    } else if (way == "Relayout") {
      // The form has to outlive SetAnchor for the next call to be valid, so the FormMove must come
      // from Relayout, ApplyAnchor or Realign.
      f->SetAnchor(GeAnchor::HorzRight);
      f->Relayout(true);
    } else if (way == "ApplyAnchor") {
      f->SetAnchor(GeAnchor::HorzRight);
      f->ApplyAnchor(true);
    } else {
      f->SetAnchor(GeAnchor::HorzRight);
      f->Realign();
    }
    EXPECT_EQ(script.Log(), "moved ");
    EXPECT_EQ(s.module->FindWindow("F", ""), nullptr);
  }
}

TEST(WindowLifetimeTest, AReplacedPressedButtonNeverReceivesTheRelease) {
  // Replaced by the press's own handler, or by a move's while the button is held.
  for (const char* when : {"101", "106"}) {
    SCOPED_TRACE(when);
    UIInputScope s;
    GeForm* form = s.AddForm("Form", GeRect{0, 0, 300, 300});
    GeWindow* b = s.Add("B", form, GeRect{10, 10, 50, 50});
    const uint32_t handle = b->GetHandle();
    // The replaced variable allows a single replacement. Without it, in the "101" round, the
    // second press below would replace the button again.
    HandlerScript script(s, std::string("function UIEventFire(name, code) log = log .. name .. ':' .. "
                                        "tostring(code) .. ' ' if name == 'B' and code == ") +
                                when + " and not replaced then replaced = true ReplaceWindowNamed('B') end end");
    s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20));
    s.Route(MoveEvent(25, 25));
    GeWindow* now = s.module->FindWindow("B", "");
    ASSERT_NE(now, nullptr);
    // Same number, different window: the pressed state must not be matched by handle alone.
    EXPECT_EQ(now->GetHandle(), handle);
    const std::string before = script.Log();
    s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 25, 25));
    // Only what the release added is searched, by cutting off the length the log had before it.
    const std::string after = script.Log().substr(before.size());
    EXPECT_EQ(after.find("B:103"), std::string::npos) << "the release was meant for the old button: " << after;
    EXPECT_EQ(s.root->GetPressedHandle(), 0u);
    // The new button takes presses of its own.
    s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20));
    s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 20, 20));
    // The first release logged no B:103, so one found now can only come from the second press and
    // release.
    EXPECT_NE(script.Log().find("B:103"), std::string::npos);
  }
}

}  // namespace
