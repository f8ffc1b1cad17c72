// Panels on a layer: registration (first claim of a form, OnInit once, updates by period), the
// dispatch of a form's messages to its panel and script form, panels removed while their own
// calls run, handles reused by later windows, the form controller's open and close steps, the
// script form registry, ShowForm, the window proxy, NPC panels and the least script console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"

namespace paneltest {
namespace {

using Lines = std::vector<std::string>;

// Sets just the id and the source form, the two values these tests vary. The source form decides
// which panel and which script form a dispatch reaches, and form 0 reaches none.
GeUIMSG FormMessage(uint32_t msg, uint32_t form) {
  GeUIMSG m;
  m.Msg = msg;
  m.SrcFormId = form;
  return m;
}

// ---- registration

TEST_F(PanelTest, TheFirstPanelToClaimAFormKeepsItAndEachPanelStartsOnce) {
  PutLayout("Shared.fcf", FormText("Shared", "x:0 y:0 w:50 h:50"));
  ProbePanel* a = Probe("A", "Shared.fcf");
  const uint32_t form = a->GetMainForm();
  ASSERT_NE(form, 0u);
  // B has no layout and lists A's form by handle, so two panels claim one window.
  ProbePanel* b = Probe("B", nullptr);
  ASSERT_TRUE(b->AddForm(form));
  ZQPanelRegistry& r = Layer().GetPanelRegistry();
  ASSERT_TRUE(r.Add(a));
  // A form that is already claimed does not stop the registration. Add refuses a null panel or one
  // it already holds, while B goes in and gets its OnInit without becoming the answer of
  // FindByForm.
  ASSERT_TRUE(r.Add(b));
  EXPECT_FALSE(r.Add(a)) << "a panel held already";
  EXPECT_FALSE(r.Add(nullptr));
  EXPECT_EQ(r.FindByForm(form), a);
  EXPECT_EQ(Log(), (Lines{"init:A", "init:B"}));
  // Removal by form takes the first panel (in registration order) listing it; the later claim was
  // never indexed.
  r.RemoveByForm(form);
  EXPECT_EQ(Log().back(), "delete:A");
  EXPECT_FALSE(r.Holds(a));
  EXPECT_TRUE(r.Holds(b));
  EXPECT_EQ(r.FindByForm(form), nullptr);
  r.RemoveByForm(4711);  // nobody's
  EXPECT_EQ(r.GetPanelCount(), 1u);
}

// Gathered time restarts from zero after an update and the excess is dropped. Frames of 0.03 s
// reach 0.12 on the fourth, past the 0.1 period; carrying the extra 0.02 over would bring the
// second update after three more frames, with 0.11.
TEST_F(PanelTest, PanelsAreUpdatedByTheirPeriodsWithTheGatheredTime) {
  const struct {
    const char* what;
    float period;
    uint32_t available;
    int frames;
    Lines expected;
  } cases[] = {
      {"0.1 s at 0.03 s frames: every fourth", 0.1f, GE_PANEL_WANTS_UPDATE, 8,
       {"update:P:0.12", "update:P:0.12"}},
      {"period 0: every frame with its time", 0.0f, GE_PANEL_WANTS_UPDATE, 3,
       {"update:P:0.03", "update:P:0.03", "update:P:0.03"}},
      {"1000 s: never in practice", 1000.0f, GE_PANEL_WANTS_UPDATE, 40, {}},
      {"no update wanted", 0.0f, 0, 3, {}},
      {"pre-render only", 0.0f, GE_PANEL_WANTS_PRERENDER, 2, {"prerender:P", "prerender:P"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A registry made afresh for each case starts with no gathered time, so the eight frames of
    // the first case give exactly two updates.
    ZQPanelRegistry r;
    r.Add(new ProbePanel("P", c.period, c.available));
    // Drops the "init:P" line that Add caused, leaving the log to the frames alone.
    Log().clear();
    for (int i = 0; i < c.frames; ++i) {
      r.Update(0.03f);
      r.PreRender();
    }
    EXPECT_EQ(Log(), c.expected);
    Log().clear();
  }
}

// ---- dispatch

TEST_F(PanelTest, AFormsMessageGoesToItsPanelThenToItsScriptForm) {
  // The handler answers 5, a value that differs from the 1 reported for a handled message, so the
  // result of the dispatch tells whether the script form or the panel had the last word.
  ui->recorder->Define("FormHandler", "5");
  PutLayout("Scripted.fcf", FormText("Scripted", "x:0 y:0 w:50 h:50", "\tUserProperty OnEventRecvMsg = FormHandler\n"));
  const struct {
    const char* what;
    int32_t panelAnswer;
    int32_t reported;
    bool handlerCalled;
    bool panelDeleted;
  } cases[] = {
      {"passed on", UMR_PASS, 5, true, false},
      {"handled", UMR_HANDLE, 1, false, false},
      {"finished: deleted, counts as handled", UMR_DESTROY, 1, false, true},
      {"any other answer passes on", 7, 5, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t form = Layer().GetScriptFormRegistry().LoadForm("Scripted.fcf");
    ASSERT_NE(form, 0u);
    // The form comes from the script form registry and the panel only lists it. One handle is thus
    // known to both, which is what lets a single message travel through the two in turn.
    ProbePanel* panel = Probe("P", nullptr);
    panel->AddForm(form);
    panel->answer = c.panelAnswer;
    ASSERT_TRUE(Layer().AddPanel(panel));
    ui->recorder->Clear();
    // After this clear the log holds only what the dispatch writes. The panel records the message
    // in each case, so Log().back() below has a line to read.
    Log().clear();
    EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, form)), c.reported);
    EXPECT_EQ(ui->recorder->Count("FormHandler"), c.handlerCalled ? 1u : 0u);
    EXPECT_EQ(Log().back() == "delete:P", c.panelDeleted);
    EXPECT_EQ(Layer().FindPanelByForm(form) == nullptr, c.panelDeleted);
    // A message of no form reaches nobody.
    Log().clear();
    EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, 0)), 0);
    EXPECT_TRUE(Log().empty());
    // Finds nothing after the UMR_DESTROY case, where the dispatch has already removed the panel.
    // In the other cases the panel has to go before the next round loads the layout again.
    Layer().RemovePanelByForm(form);
    Layer().GetScriptFormRegistry().UnloadForm(form);
  }
}

TEST_F(PanelTest, AScriptFormsHandlerAnswersWithItsTruncatedNumberOrZero) {
  PutLayout("Handled.fcf", FormText("Handled", "x:0 y:0 w:50 h:50", "\tUserProperty OnEventRecvMsg = Handler\n"));
  ZQScriptFormRegistry& forms = Layer().GetScriptFormRegistry();
  const uint32_t form = forms.LoadForm("Handled.fcf");
  ASSERT_NE(form, 0u);
  const struct {
    const char* what;
    const char* define;  // Lua run before the message
    int32_t expected;
    size_t errors;
  } cases[] = {
      {"a number", "LuaRecorder.Define('Handler', 2.9)", 2, 0},
      {"a negative number", "LuaRecorder.Define('Handler', -3)", -3, 0},
      {"a numeric text", "LuaRecorder.Define('Handler', '1')", 0, 0},
      {"nothing", "LuaRecorder.Define('Handler')", 0, 0},
      {"a failure", "LuaRecorder.Raise('Handler', 'broken')", 0, 1},
      {"a failure with a table", "LuaRecorder.Raise('Handler', {})", 0, 1},
      {"no function", "Handler = 12", 0, 0},
      {"missing", "Handler = nil", 0, 0},
  };
  lua_State* L = GeLuaCall::GetState();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each chunk replaces the global that the layout named once. The new value takes effect at the
    // next message because the handler is looked up by name for each call, not bound when the form
    // is loaded.
    ASSERT_EQ(luaL_dostring(L, c.define), 0);
    CallErrors().clear();
    EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, form)), c.expected);
    // Only an error raised inside the handler reaches the reporter. A missing global, a value that
    // is no function and an answer that is no number give 0 silently; even the text '1' is not
    // converted.
    EXPECT_EQ(CallErrors().size(), c.errors);
  }
  // The handler's name is replaced by the scripts; an empty name answers 0 without a call.
  ui->recorder->Define("Other", "9");
  forms.SetMessageHandler(form, "Other");
  EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, form)), 9);
  // Null leaves the handler as it was, and so does form 0 on the next line: the message after them
  // is still answered with 9 by "Other".
  forms.SetMessageHandler(form, nullptr);
  AxSetFormMsgCallback(0, "Handler");
  EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, form)), 9);
  forms.SetMessageHandler(form, "");
  EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, form)), 0);
}

// ---- removal while calls run

TEST_F(PanelTest, APanelRemovedDuringItsOwnCallGoesWhenTheCallEnds) {
  PutLayout("One.fcf", FormText("One", "x:0 y:0 w:50 h:50"));
  PutLayout("Two.fcf", FormText("Two", "x:0 y:0 w:50 h:50"));
  ProbePanel* one = Probe("One", "One.fcf");
  ProbePanel* two = Probe("Two", "Two.fcf");
  const uint32_t oneForm = one->GetMainForm(), twoForm = two->GetMainForm();
  Layer().AddPanel(one);
  Layer().AddPanel(two);
  // A message whose answer removes the panel and then finishes it through a nested message: the
  // panel lives until the outer dispatch ends, and is deleted once.
  one->onMessage = [&](const GeUIMSG& m) {
    if (m.Msg == 1) return int32_t(UMR_DESTROY);
    // Unlinks the panel at once but puts off its deletion, since this lambda is a member of the
    // panel and is still running. Deleting here would destroy the function object under its own
    // call.
    Layer().RemovePanelByForm(oneForm);
    EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(1, oneForm)), 0) << "unlinked already";
    // A marker for the order of events: "delete:One" has to come after it, which shows that the
    // destructor waited for the call to return.
    Log().push_back("still here");
    return int32_t(UMR_DESTROY);
  };
  Log().clear();
  EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, oneForm)), UMR_HANDLE);
  // No "msg:One:1" appears, so the nested message did not reach the unlinked panel. The single
  // "delete:One" shows that answering UMR_DESTROY after a removal does not delete the panel twice.
  EXPECT_EQ(Log(), (Lines{"msg:One:401", "still here", "delete:One"}));
  // An update that releases the layer and adds a panel: the panels go after the loop, the new one
  // starts with the next update.
  two->onUpdate = [&] {
    Layer().Release();
    // Release has returned by now, so the layer takes panels again; an offer made while Release is
    // still deleting is refused. With period 0 the new panel would be updated at once if the
    // running loop visited it.
    EXPECT_TRUE(Layer().AddPanel(Probe("Three", nullptr, 0.0f)));
  };
  Log().clear();
  Layer().Update(0.5f);
  // OnInit of the new panel runs immediately, inside the update, while the released one is deleted
  // only after the loop. There is no "update:Three" line yet.
  EXPECT_EQ(Log(), (Lines{"update:Two:0.50", "init:Three", "delete:Two"}));
  EXPECT_EQ(Layer().FindPanelByForm(twoForm), nullptr);
  Log().clear();
  Layer().Update(0.5f);
  // Three gets 0.50, the time of this update alone; the 0.5 s of the update that added it is not
  // counted.
  EXPECT_EQ(Log(), (Lines{"update:Three:0.50"}));
}

// Removal by form names the live window: the handle of a destroyed form names no panel, and once a
// later window took that handle it names that window's panel only.
TEST_F(PanelTest, RemovalByFormMatchesTheLiveWindowNeverADestroyedForm) {
  PutLayout("Old.fcf", FormText("Old", "x:0 y:0 w:50 h:50"));
  PutLayout("New.fcf", FormText("New", "x:0 y:0 w:50 h:50"));
  ProbePanel* old = Probe("Old", "Old.fcf");
  const uint32_t form = old->GetMainForm();
  ASSERT_TRUE(Layer().AddPanel(old));
  M()->DestroyWindowByHandle(form);
  Layer().RemovePanelByForm(form);
  EXPECT_TRUE(Layer().HoldsPanel(old)) << "a destroyed form names no panel";
  ProbePanel* fresh = nullptr;
  // Makes panels until one receives the freed handle, at most 20 times. A candidate with another
  // handle is deleted before the next is made, and the assertion below stops the test if the
  // handle does not come back.
  for (int i = 0; i < 20 && (!fresh || fresh->GetMainForm() != form); ++i) {
    if (fresh) delete fresh;
    fresh = Probe("New", "New.fcf");
  }
  ASSERT_EQ(fresh->GetMainForm(), form);
  ASSERT_TRUE(Layer().AddPanel(fresh));
  // Clears the lines of discarded candidates as well as "init:New", so that the removal's own
  // effect can be compared exactly.
  Log().clear();
  Layer().RemovePanelByForm(form);
  // Both panels list the same number and Old was registered first, yet New is the one deleted.
  // Registration order decides only between panels that claimed the same live window.
  EXPECT_EQ(Log(), Lines{"delete:New"});
  EXPECT_TRUE(Layer().HoldsPanel(old));
  // With its window gone, Old can no longer be reached by form; removal by pointer still works.
  Layer().RemovePanel(old);
  EXPECT_FALSE(Layer().HoldsPanel(old));
}

// A panel whose destructor offers a new panel while its layer releases them: refused, so nothing
// of the old layer survives into the next.
class ReattachingPanel : public ProbePanel {
public:
  explicit ReattachingPanel(ZQUILayer* layer) : ProbePanel("R", 0.1f), m_layer(layer) {}
  ~ReattachingPanel() override {
    auto* again = new ProbePanel("again", 0.1f);
    // A refused panel stays with the caller, who has to delete it. An accepted one belongs to the
    // layer.
    if (!m_layer->AddPanel(again)) delete again;
  }

private:
  // Not owned. The layer must outlive the panel, because the destructor calls into it.
  ZQUILayer* m_layer;
};

TEST_F(PanelTest, PanelsOfferedWhileALayerReleasesItsPanelsAreRefused) {
  Layer().AddPanel(new ReattachingPanel(&Layer()));
  Layer().Release();
  EXPECT_EQ(Layer().GetPanelCount(), 0u);
  // The derived destructor's body runs before the ProbePanel destructor, hence "delete:again"
  // ahead of "delete:R". No "init:again" appears: a refused panel is not started.
  EXPECT_EQ(Log(), (Lines{"init:R", "delete:again", "delete:R"}));
}

// ---- handles reused by later windows

TEST_F(PanelTest, AHandleReusedByALaterWindowReachesNoStalePanelOrScriptForm) {
  PutLayout("Old.fcf", FormText("Old", "x:0 y:0 w:50 h:50", "\tUserProperty OnEventRecvMsg = OldHandler\n"));
  PutLayout("New.fcf", FormText("New", "x:0 y:0 w:50 h:50"));
  ui->recorder->Define("OldHandler", "1");
  ZQScriptFormRegistry& forms = Layer().GetScriptFormRegistry();
  const uint32_t old = forms.LoadForm("Old.fcf");
  ASSERT_NE(old, 0u);
  ProbePanel* panel = Probe("P", nullptr);
  panel->AddForm(old);
  Layer().AddPanel(panel);
  M()->DestroyWindowByHandle(old);  // gone without an unload: the entry stays
  // Size counts the stale entry, whereas Find also checks that the entry's window still lives. The
  // two therefore disagree until the entry is replaced or unloaded.
  EXPECT_EQ(forms.Size(), 1u);
  EXPECT_EQ(forms.Find(old), nullptr);
  const uint32_t reused = forms.LoadForm("New.fcf");
  ASSERT_EQ(reused, old) << "the freed handle is taken again";
  Log().clear();
  // New.fcf names no handler, so 0 is the right answer. The stale panel would have left a log
  // line, and the stale script entry would have called OldHandler and given 1.
  EXPECT_EQ(Layer().DispatchUIMessage(FormMessage(401, reused)), 0);
  EXPECT_TRUE(Log().empty()) << "the old panel";
  EXPECT_EQ(ui->recorder->Count("OldHandler"), 0u);
  EXPECT_EQ(Layer().FindPanelByForm(reused), nullptr);
  ASSERT_NE(forms.Find(reused), nullptr);
  EXPECT_EQ(forms.Find(reused)->layoutFile, "New.fcf");
  // The new window can be given to a panel.
  ProbePanel* next = Probe("Q", nullptr);
  next->AddForm(reused);
  Layer().AddPanel(next);
  EXPECT_EQ(Layer().FindPanelByForm(reused), next);
}

// ---- the script form registry

TEST_F(PanelTest, OnlyALayoutOfExactlyOneFormIsEnteredAsAScriptForm) {
  // Two forms are one too many, and the widget in the next layout is not a form at all. Both have
  // to be refused with handle 0 although their text is well formed.
  PutLayout("Pair.fcf", FormText("First", "x:0 y:0 w:10 h:10") + FormText("Second", "x:0 y:0 w:10 h:10"));
  PutLayout("Bare.fcf", "TestWidget Loose\n{\n}\n");
  PutLayout("Named.fcf", FormText("Named", "x:0 y:0 w:10 h:10",
                                  "\tUserProperty OnEventRecvMsg = M\n\tUserProperty OnEventReload = R\n"
                                  "\tUserProperty OnEventRelease = X\n"));
  ZQScriptFormRegistry& forms = Layer().GetScriptFormRegistry();
  // The null needs the cast: a bare nullptr in the braced list has a type of its own, and the
  // element type could not be deduced.
  for (const char* file : {"Pair.fcf", "Bare.fcf", "Missing.fcf", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(file ? file : "(null)");
    EXPECT_EQ(forms.LoadForm(file), 0u);
  }
  EXPECT_EQ(forms.Size(), 0u);
  EXPECT_NE(M()->FindWindow("First", ""), nullptr) << "the windows made stay";
  EXPECT_NE(M()->FindWindow("Second", ""), nullptr);
  // The Ax functions work on the current layer, which Layer() set above, so the entry shows up in
  // the same registry that forms refers to.
  const uint32_t form = AxLuaLoadForm("Named.fcf");
  ASSERT_NE(form, 0u);
  const ZQScriptFormRegistry::Entry* e = forms.Find(form);
  ASSERT_NE(e, nullptr);
  // Joining the three one-letter names checks them in one comparison, and a swapped pair would
  // show as well.
  EXPECT_EQ(e->messageHandler + e->reloadHandler + e->releaseHandler, "MRX");
  AxSetFormReloadCallback(form, "R2");
  // Null keeps the name read from the layout, so the release handler is still "X" below.
  AxSetFormReleaseCallback(form, nullptr);
  EXPECT_EQ(forms.Find(form)->reloadHandler, "R2");
  EXPECT_EQ(forms.Find(form)->releaseHandler, "X");
  AxLuaUnloadForm(0);
  EXPECT_EQ(forms.Size(), 1u);
  // Unloading removes the entry and destroys the window too. Handle 0, tried just before, does
  // neither.
  AxLuaUnloadForm(form);
  EXPECT_EQ(forms.Size(), 0u);
  EXPECT_EQ(W(form), nullptr);
  // Only clears the current layer; the fixture still owns the object and destroys it in TearDown.
  SetCurrentUILayer(nullptr);
  EXPECT_EQ(AxLuaLoadForm("Named.fcf"), 0u) << "no current layer";
}

// ---- the form controller

TEST_F(PanelTest, FormsOpenAndCloseByTheirKind) {
  // The two locator functions are recorded and move nothing. A plain form therefore stays at x 0
  // after opening, and only the recorded call shows that the locator was asked.
  ui->recorder->Define("PanelLocatorOpenForm");
  ui->recorder->Define("PanelLocatorCloseForm");
  const char* sounds = "\tProperty OpenSound = Sound\\UI\\Open\n\tProperty CloseSound = Sound\\UI\\Shut\n";
  const struct {
    const char* what;
    const char* type;  // "GamePanelType"
    bool shownBefore;
    bool open;  // else close
    bool shownAfter;
    size_t locatorCalls;
    Lines sounds;
    Lines switches;
    bool inFront;
    float x;  // after: the "HorzRight" anchor puts the 100-wide form at 924
  } cases[] = {
      {"plain, opened: the locator places it", "", false, true, true, 1, {"open"}, {"switch:P:F:1"}, true, 0.0f},
      {"normal panel, opened: its anchors place it", "NormalPanel", false, true, true, 0, {"open"}, {"switch:P:F:1"},
       true, 924.0f},
      {"static panel, opened: it keeps its place", "StaticPanel", false, true, true, 0, {"open"}, {"switch:P:F:1"},
       false, 924.0f},
      {"opened when shown: nothing", "", true, true, true, 0, {}, {}, false, 0.0f},
      {"plain, closed", "", true, false, false, 1, {"shut"}, {"switch:P:F:0"}, false, 0.0f},
      {"normal panel, closed", "NormalPanel", true, false, false, 0, {"shut"}, {"switch:P:F:0"}, false, 0.0f},
      {"closed when hidden: nothing", "NormalPanel", false, false, false, 0, {}, {}, false, 0.0f},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = "Form" + std::to_string(n++) + ".fcf";
    std::string more = std::string(sounds) + "\tProperty Anchor = HorzRight\n";
    if (*c.type) more += std::string("\tUserProperty GamePanelType = ") + c.type + "\n";
    // The second form gives the front check a meaning: a lone form would be last in the root's
    // draw list whether or not opening had raised it.
    PutLayout(file, FormText("F", "x:0 y:0 w:100 h:50", more) + FormText("Other", "x:0 y:0 w:10 h:10"));
    ProbePanel* panel = Probe("P", file.c_str());
    ASSERT_EQ(panel->GetForms().size(), 2u);
    const uint32_t form = panel->GetMainForm();
    Layer().AddPanel(panel);
    GeWindow* w = W(form);
    // Starts from x 0 to make the anchors' work visible. HorzRight then gives 1024 - 100 = 924 for
    // the opened normal and static panels, while a form that is closed or already shown must stay
    // at 0.
    w->SetPosition(GePoint{0.0f, 0.0f});
    // Set on the window directly, past the layer, so the starting state causes no sound, locator
    // call or switch.
    w->SetVisible(c.shownBefore);
    M()->SetFocusWindow(0);
    // The audio module lives through all the cases and Played() lists everything since the set-up.
    // Remembering the count lets the check below compare only the events this case added.
    const size_t played = Played().size();
    ui->recorder->Clear();
    Log().clear();
    if (c.open) {
      Layer().OpenForm(form);
    } else {
      Layer().CloseForm(form);
    }
    EXPECT_EQ(w->IsVisible(true), c.shownAfter);
    // The expected list repeats the handle locatorCalls times: a count of 1 gives one call
    // carrying this form, a count of 0 an empty list.
    EXPECT_EQ(NumberArgs(c.open ? "PanelLocatorOpenForm" : "PanelLocatorCloseForm"),
              std::vector<uint32_t>(c.locatorCalls, form));
    const std::vector<std::string> all = Played();
    EXPECT_EQ(Lines(all.begin() + std::ptrdiff_t(played), all.end()), c.sounds);
    Lines switches = c.switches;
    // The handle is known only at run time, so the table writes F in its place. With handle 7,
    // "switch:P:F:1" becomes "switch:P:7:1".
    for (std::string& s : switches) s.replace(s.find(":F:"), 3, ":" + std::to_string(form) + ":");
    EXPECT_EQ(Log(), switches);
    GeRootWindow* root = M()->GetRootWindow();
    // The last child in the root's draw list is the one in front. An opened static panel takes the
    // focus but is not raised.
    EXPECT_EQ(root->GetDrawListChild(root->GetDrawListCount() - 1) == w, c.inFront);
    EXPECT_EQ(w->GetPosition().x, c.x);
    if (c.open && !c.shownBefore) { EXPECT_EQ(M()->GetFocusHandle(), form); }
    if (!c.open && c.shownBefore) { EXPECT_EQ(M()->GetFocusHandle(), 0u); }
    Layer().Release();
    // Clears the root for the next case, after the layer has let go of its panels. A leftover
    // window would disturb the draw order check.
    M()->ClearWindows();
  }
}

TEST_F(PanelTest, ShowFormAsksTheLayerOnlyForAChange) {
  PutLayout("Panel.fcf", FormText("Form", "x:0 y:0 w:100 h:50"));
  ProbePanel* panel = Probe("P", "Panel.fcf");
  const uint32_t form = panel->GetMainForm();
  Layer().AddPanel(panel);
  GeWindow* w = W(form);
  Log().clear();
  panel->ShowForm(GUPSS_SHOW);  // shown already
  // A value outside the named switches is ignored, just like a request for the state the form
  // already has.
  panel->ShowForm(static_cast<GeUIPanelStateSwitch>(5));
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(panel->IsMainFormVisible());
  panel->ShowForm(GUPSS_HIDE);
  panel->ShowForm(GUPSS_HIDE);
  panel->ShowForm(GUPSS_SWITCH);
  const std::string f = std::to_string(form);
  // Five requests leave two lines: the first hide, and the switch that shows the form again. The
  // second hide finds nothing to change.
  EXPECT_EQ(Log(), (Lines{"switch:P:" + f + ":0", "switch:P:" + f + ":1"}));
  EXPECT_TRUE(w->IsVisible(true));
  // Its form destroyed: nothing; a panel without forms has main form 0.
  M()->DestroyWindowByHandle(form);
  Log().clear();
  panel->ShowForm(GUPSS_HIDE);
  panel->ShowForm(GUPSS_SWITCH);
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(panel->IsMainFormVisible());
  // May live on the stack because it is not given to a layer, which would delete it.
  ProbePanel empty("E", 0.1f);
  empty.SetLayout("Missing.fcf");
  EXPECT_EQ(empty.GetMainForm(), 0u);
  EXPECT_FALSE(empty.IsMainFormVisible());
  empty.ShowForm(GUPSS_SWITCH);
}

// ---- the window proxy

TEST_F(PanelTest, HideRequestsAndTheForcedDisableKeepWhatOtherCodeAsked) {
  GeWindow* w = ui->Add("W", nullptr, GeRect{0, 0, 10, 10});
  const uint32_t h = w->GetHandle();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool visible, asked;  // the window's flag, AxGetWindowVisible
  };
  // The steps build on each other and must keep their order. Bits 3 and 31 are independent
  // requests to hide, and the window reappears only once both are cleared and the last plain wish
  // was to be visible.
  const Step steps[] = {
      {"bit 3 hides", [&] { AxSetWindowForceInvisible(h, true, 3); }, false, true},
      {"bit 31 too", [&] { AxSetWindowForceInvisible(h, true, 31); }, false, true},
      {"bit 32 changes nothing", [&] { AxSetWindowForceInvisible(h, false, 32); }, false, true},
      {"one cleared: still hidden", [&] { AxSetWindowForceInvisible(h, false, 3); }, false, true},
      {"hidden by other code meanwhile", [&] { AxSetWindowVisible(h, false); }, false, false},
      {"shown by other code: still forced", [&] { AxSetWindowVisible(h, true); }, false, true},
      {"both cleared: as last asked", [&] { AxSetWindowForceInvisible(h, false, 31); }, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // The two checks read different things: the flag the window really has, and the wish last set
    // through AxSetWindowVisible, which a force does not alter.
    EXPECT_EQ(w->IsVisible(false), s.visible);
    EXPECT_EQ(AxGetWindowVisible(h), s.asked);
  }
  auto* proxy = dynamic_cast<AxWindowProxy*>(w->GetProxy());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetHideMask(), 0u);
  AxSetWindowForceDisable(h, true);
  AxSetWindowEnable(h, true);
  // While the force holds, the enable request is remembered but not applied. The getter answers
  // with the wish, not with the window's state.
  EXPECT_FALSE(w->IsEnabled(false));
  EXPECT_TRUE(AxGetWindowEnable(h));
  AxSetWindowEnable(h, false);
  AxSetWindowForceDisable(h, false);
  // The disable asked for during the force survives it, so lifting the force does not enable the
  // window.
  EXPECT_FALSE(w->IsEnabled(false));
  // The wishes go back to the window when the proxy goes.
  AxSetWindowEnable(h, true);
  // Both wishes are true at this point and both forces are set. Detaching must hand the window the
  // wishes, not the forced state, or it would stay hidden and disabled with nothing left to undo
  // it.
  AxSetWindowForceInvisible(h, true, 0);
  AxSetWindowForceDisable(h, true);
  w->DetachProxy();
  EXPECT_TRUE(w->IsVisible(false));
  EXPECT_TRUE(w->IsEnabled(false));
  // A bit of 32 or more makes the proxy and nothing else; without a proxy the getters count the
  // ancestors.
  GeWindow* parent = ui->Add("Parent", nullptr, GeRect{0, 0, 10, 10});
  GeWindow* child = ui->Add("Child", parent, GeRect{0, 0, 5, 5});
  AxSetWindowForceInvisible(child->GetHandle(), true, 40);
  ASSERT_NE(child->GetProxy(), nullptr);
  EXPECT_TRUE(child->IsVisible(false));
  child->DetachProxy();
  parent->SetVisible(false);
  // The child's own flag is still true here; the hidden parent makes the answer false.
  EXPECT_FALSE(AxGetWindowVisible(child->GetHandle()));
  // With no proxy attached, the setter writes the window's own flag.
  AxSetWindowVisible(child->GetHandle(), false);
  EXPECT_FALSE(child->IsVisible(false));
  // Unknown handles.
  for (uint32_t forged : {0u, 99999u}) {
    AxSetWindowForceInvisible(forged, true, 1);
    AxSetWindowVisible(forged, true);
    EXPECT_FALSE(AxGetWindowVisible(forged));
    EXPECT_FALSE(AxGetWindowEnable(forged));
  }
}

TEST_F(PanelTest, AProxyTakesTheWindowsOwnStateWhenAttached) {
  GeWindow* w = ui->Add("W", nullptr, GeRect{0, 0, 10, 10});
  w->SetVisible(false);
  w->SetEnable(false);
  auto* proxy = new AxWindowProxy();
  // No window is attached yet, so the request only marks bit 0 and waits for SetProxy.
  proxy->SetForceInvisible(true, 0);  // before the attach: applied with the window's own wishes
  w->SetProxy(proxy);
  EXPECT_FALSE(proxy->GetVisible());
  EXPECT_FALSE(proxy->GetEnable());
  // Lifting the only force does not show the window, because the proxy took over its hidden state
  // as the wish when it was attached.
  proxy->SetForceInvisible(false, 0);
  EXPECT_FALSE(w->IsVisible(false)) << "wanted hidden";
  // Setting the same proxy must be recognised: letting go of the old one first would destroy the
  // very object being set.
  w->SetProxy(proxy);  // the same proxy again: kept
  EXPECT_EQ(w->GetProxy(), proxy);
}

// ---- NPC panels

TEST_F(PanelTest, NpcPanelsKeepTheFirstOpenerAndCloseAllEmptiesTheMap) {
  PutLayout("Npc.fcf", FormText("NpcForm", "x:0 y:0 w:50 h:50", "\tProperty Visible = false\n"));
  PutLayout("Npc2.fcf", FormText("NpcForm2", "x:0 y:0 w:50 h:50"));
  auto* a = new GeUINPCPanel(1000.0f);
  a->SetLayout("Npc.fcf");
  auto* b = new GeUINPCPanel(1000.0f);
  b->SetLayout("Npc2.fcf");
  const uint32_t formA = a->GetMainForm(), formB = b->GetMainForm();
  // b lists a's form too, so that it can raise the show event for a form it did not open.
  b->AddForm(formA);
  Layer().AddPanel(a);
  Layer().AddPanel(b);
  Layer().OpenForm(formA);
  EXPECT_EQ(GeUINPCPanel::FindOpen(formA), a);
  // Raises the event by hand, without the layer, to reach the map through b alone. FindOpen must
  // keep answering a.
  b->ShowEvent().Raise(formA, true);  // another panel showing the form does not take it over
  EXPECT_EQ(GeUINPCPanel::FindOpen(formA), a);
  b->ShowEvent().Raise(formB, true);  // shown directly: in the map, though the form stays shown
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 2u);
  W(formB)->SetVisible(false);  // hidden without the layer: its entry stays until CloseAll
  GeUINPCPanel::CloseAll();
  // formA was opened through the layer and is closed by CloseAll. formB is hidden already, yet its
  // entry is dropped as well.
  EXPECT_FALSE(W(formA)->IsVisible(true));
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);
  // A panel's deletion takes its entries with it.
  Layer().OpenForm(formA);
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 1u);
  // Both panels list formA; a was registered first, so a is the one deleted and its entry goes
  // with it. The map is reached through static calls, so an entry left behind would point to a
  // dead panel.
  Layer().RemovePanelByForm(formA);
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);
}

// ---- the least console and the layer's own steps

TEST_F(PanelTest, TheLayerRegistersItsConsoleWhichWorksWithoutItsMissingControls) {
  // Only the form is in this layout and none of its controls, so Init has to report each missing
  // control and still register the console.
  PutLayout("winScriptDebug.fcf", FormText("ScriptDebugForm", "x:0 y:0 w:1024 h:240"));
  ui->recorder->Define("FireEvent");
  Layer().Init();
  AxScriptConsolePanel* console = Layer().GetConsolePanel();
  ASSERT_NE(console, nullptr);
  GeWindow* form = M()->FindWindow("ScriptDebugForm", "");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsVisible(false));
  // At rest the form is moved up by its own height, 240, which puts it just above the screen's top
  // edge.
  EXPECT_EQ(form->GetPosition().y, -240.0f);
  // The pane, the input and the selector are each reported by name.
  Lines captions;
  for (const auto& box : platform::test::MessageBoxes()) captions.push_back(box.caption);
  EXPECT_EQ(captions, (Lines{"ScriptDebugOutput", "ScriptDebugInput", "ScriptType"}));
  platform::test::ClearMessageBoxes();
  // Without its output pane the console keeps no lines.
  console->PrintLines("line");
  EXPECT_TRUE(console->GetLines().empty());
  ui->recorder->Clear();
  console->Show();
  EXPECT_TRUE(form->IsVisible(false));
  // One step of 0.3 s is enough for the whole slide from -240 to 0. Show makes the form visible at
  // once, but the position changes only in Update.
  console->Update(0.3f);
  EXPECT_EQ(form->GetPosition().y, 0.0f);
  console->Hide();
  // The form is checked after this step because hiding has to slide it out before it becomes
  // invisible.
  console->Update(0.3f);
  EXPECT_FALSE(form->IsVisible(false));
  std::vector<std::string> fired;
  // Other events may pass through FireEvent, so only the two-argument calls about the console's
  // visibility are collected.
  for (const LuaRecorder::Call& c : ui->recorder->Calls("FireEvent"))
    if (c.args.size() == 2 && c.args[0].text == "DebugConsoleVisible") fired.push_back(c.args[1].text);
  EXPECT_EQ(fired, (Lines{"true", "false"}));
  // The layer's release takes the console; a second Init makes a new one.
  Layer().Release();
  EXPECT_EQ(Layer().GetConsolePanel(), nullptr);
  // The form must be gone from the windows, the file source and the file cache; left in one of
  // them, the second Init could still find it.
  M()->ClearWindows();
  MemoryFileSource::Mounted()->Remove("UI\\Layout\\winScriptDebug.fcf");
  GeFileSystem::Instance()->ClearCache();
  Layer().Init();
  ASSERT_NE(Layer().GetConsolePanel(), nullptr) << "registered without its form";
  const auto boxes = platform::test::MessageBoxes();
  // One box for the missing form, reported first, and then the three for its controls, which are
  // still looked for.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].caption, "ScriptDebugForm");
  // Without a form Show does nothing and Hide only says so.
  ui->recorder->Clear();
  Layer().GetConsolePanel()->Show();
  EXPECT_EQ(Layer().GetConsolePanel()->GetSlideState(), AxScriptConsolePanel::kResting);
  EXPECT_TRUE(ui->recorder->Calls("FireEvent").empty());
  Layer().GetConsolePanel()->Hide();
  // Hide sends its one event even with no form, whereas Show stops before sending.
  EXPECT_EQ(ui->recorder->Calls("FireEvent").size(), 1u);
}

TEST_F(PanelTest, AnExitRequestPostsItsMessage) {
  Layer().OnExitRequest();
  // Comparing the whole list shows that one message was posted and nothing besides it.
  EXPECT_EQ(ui->Take(), (Lines{"40002:0:0:0:0:0"}));
}

}  // namespace
}  // namespace paneltest
