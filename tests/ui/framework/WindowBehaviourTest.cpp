// Window state: activation, drawing order and passes, commands, cloning, the tree searches,
// tooltips, loading with the script's cursor defaults, proxies and text measurement.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>

#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"

using namespace uitest;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own UI module and an
// empty window tree.
class WindowBehaviourTest : public ::testing::Test {
protected:
  // The 302 records queued so far: (source handle, MsgData).
  std::vector<std::pair<uint32_t, uint32_t>> Activations() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    auto& a = ui.module->GetMessagePump().WriteArray();
    for (int32_t i = 0; i < a.count; ++i) {
      if (a.records[i].Msg == 302) out.emplace_back(a.records[i].SrcWindowId, a.records[i].MsgData);
    }
    // Empties the whole queue, including records other than 302, so the next call sees only what
    // was posted since. A test that needs other fields must read WriteArray itself before calling
    // this.
    a.count = 0;
    return out;
  }
  UIModuleScope ui;
};

TEST_F(WindowBehaviourTest, ActivationClimbsToAncestorsAndDeactivatesTheOtherSibling) {
  GeWindow* root = ui.Make("Root");
  GeWindow* a = ui.Make("A");
  GeWindow* b = ui.Make("B");
  GeWindow* c = ui.Make("C");
  GeWindow* b1 = ui.Make("B1");
  root->AddChild(a);
  root->AddChild(b);
  root->AddChild(c);
  b->AddChild(b1);
  // Nothing is active yet, so the ancestors are activated too, and the root is reported before the
  // child.
  a->SetActive(true);
  EXPECT_EQ(Activations(), (std::vector<std::pair<uint32_t, uint32_t>>{{root->GetHandle(), 1}, {a->GetHandle(), 1}}));
  a->SetActive(true);  // already active: nothing
  EXPECT_TRUE(Activations().empty());
  a->BringToFront();  // the active sibling is found wherever it is drawn
  // The old active sibling A is told first with 0, then B and B1 with 1 from the top down. The
  // root is active already and gets no second record.
  b1->SetActive(true);
  EXPECT_EQ(Activations(), (std::vector<std::pair<uint32_t, uint32_t>>{
                               {a->GetHandle(), 0}, {b->GetHandle(), 1}, {b1->GetHandle(), 1}}));
  EXPECT_TRUE(root->IsActive() && b->IsActive() && b1->IsActive());
  EXPECT_FALSE(a->IsActive());
  root->SetActive(false);  // the whole subtree
  EXPECT_FALSE(b->IsActive() || b1->IsActive());
  // Three records for Root, B and B1; A and C were inactive before and post nothing.
  EXPECT_EQ(Activations().size(), 3u);
  // Message targets and forms reach the record.
  c->SetMessageTarget(a->GetHandle());
  c->SetActive(true);
  // Read straight from the queue because Activations() does not return DestWindowId. The call
  // above emptied it, so the last record belongs to C.
  auto& w = ui.module->GetMessagePump().WriteArray();
  ASSERT_GE(w.count, 1);
  EXPECT_EQ(w.records[w.count - 1].DestWindowId, a->GetHandle());
}

TEST_F(WindowBehaviourTest, DrawOrderChangesOnlyBySortAndKeepsEqualKeysInOrder) {
  GeWindow* p = ui.Make("P");
  const char* names[] = {"a", "b", "c", "d"};
  // The keys put b and d (1) before a and c (2). Within equal keys the insertion order must
  // survive, which gives "bdac" and would not be certain with an unstable sort.
  const int orders[] = {2, 1, 2, 1};
  for (int i = 0; i < 4; ++i) {
    GeWindow* w = ui.Make(names[i]);
    p->AddChild(w);
    // SetOrder only stores the key; the list stays "abcd" until command 305 sorts it.
    w->SetOrder(orders[i]);
  }
  // Joins the names in drawing order, first drawn first, so that a whole order can be compared as
  // one string.
  auto drawn = [&] {
    std::string s;
    for (int i = 0; i < p->GetDrawListCount(); ++i) s += p->GetDrawListChild(i)->GetName();
    return s;
  };
  EXPECT_EQ(drawn(), "abcd");
  EXPECT_TRUE(p->SendCommand(305, 0, 0, 0));
  EXPECT_EQ(drawn(), "bdac");
  // Moves b from the first place to the last without a sort, so the drawing order no longer
  // follows the keys: "bdac" becomes "dacb".
  p->GetDrawListChild(0)->BringToFront();
  EXPECT_EQ(drawn(), "dacb");
  p->GetDrawListChild(3)->SendToBack();
  EXPECT_EQ(drawn(), "bdac");
  // Children keep their insertion order whatever is drawn.
  EXPECT_EQ(p->GetChild(0)->GetName(), "a");
  // Four children have the indexes 0 to 3; an index past the end or below zero gives null, in both
  // lists.
  EXPECT_EQ(p->GetChild(4), nullptr);
  EXPECT_EQ(p->GetDrawListChild(-1), nullptr);
  // A window only in the draw list leaves it; its parent stays.
  GeWindow* only = ui.Make("only");
  GeWindow* elsewhere = ui.Make("elsewhere");
  elsewhere->AddChild(only);
  // Adding a window that already has a parent moves it. That is why removing it from P leaves it
  // with no parent at all and not with the earlier one.
  p->AddChild(only);
  p->RemoveChild(only);
  EXPECT_EQ(only->GetParent(), nullptr);
  p->AddChild(only);
  elsewhere->AddChild(only);  // moves it
  // Only a, b, c and d are left: moving the window to another parent took it out of P's drawing
  // list as well.
  EXPECT_EQ(p->GetDrawListCount(), 4);
}

TEST_F(WindowBehaviourTest, CommandsChangeStateAnd302IsNone) {
  GeWindow* p = ui.Make("P");
  auto* c = ui.Make("C");
  p->AddChild(c);
  const struct {
    uint32_t msg;
    uint32_t data;
    bool result;
  } cases[] = {{302, 1, false}, {303, 0, true}, {304, 0, true}, {306, 0, true}, {307, 0, true}, {999, 0, false}};
  // All the cases go to the same window, so their effects add up and are checked after the loop.
  // An unknown number such as 999 is answered with false, and so is 302.
  for (const auto& k : cases) {
    GeUIMSG m;
    m.Msg = k.msg;
    m.MsgData = k.data;
    // An arbitrary handle that no window here has; it comes back below as P's message target, so a
    // command takes the target from its source.
    m.SrcWindowId = 42;
    EXPECT_EQ(p->OnCommand(m), k.result) << k.msg;
  }
  EXPECT_FALSE(p->IsVisible(false));
  EXPECT_FALSE(p->IsEnabled(false));
  EXPECT_EQ(p->GetMessageTarget(), 42u);
  // 307 reaches every child.
  Journal().clear();
  // P is hidden and disabled by now, and the command still runs on it and then on its child.
  EXPECT_TRUE(p->SendCommand(307, 0, 0, 0));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Command:P:307", "Command:C:307"}));
}

TEST_F(WindowBehaviourTest, AlphaBelowAThousandthSkipsDrawingButNotHitTests) {
  ui.module->AddLookNFeel(std::make_unique<RecordingLookNFeel>("Skin"));
  GeWindow* root = ui.Make("Root");
  auto* w = ui.Make("W");
  // Made as a TestWidget because the draws counter is not part of GeWindow.
  auto* child = ui.Make<TestWidget>("Child");
  root->AddChild(w);
  w->AddChild(child);
  root->SetRect(GeRect{0, 0, 100, 100});
  w->SetRect(GeRect{10, 10, 50, 50});
  child->SetRect(GeRect{0, 0, 5, 5});
  // With this flag the look is drawn in the screen pass, which the journal notes as "screen:W".
  w->SetFlag(GeWindowFlag::ScreenPassLook, true);
  w->SetProperty("LookNFeel", "Skin");
  // The values lie on both sides of the limit: 0.001 itself still draws, 0.000999 does not.
  for (float alpha : {1.0f, 0.001f, 0.000999f, 0.0f}) {
    SCOPED_TRACE(alpha);
    w->SetAlpha(alpha);
    // The journal is shared and keeps growing, so it and the counter start from nothing for each
    // alpha.
    Journal().clear();
    child->draws = 0;
    root->Draw();
    const bool drawn = alpha >= 0.001f;
    EXPECT_EQ(Journal(), drawn ? std::vector<std::string>{"screen:W"} : std::vector<std::string>{});
    // The child keeps its own alpha but is skipped along with its parent.
    EXPECT_EQ(child->draws, drawn ? 1 : 0);
    // W covers 10 to 60 in both directions and its child 10 to 15, so (30, 30) can only hit W and
    // (11, 11) hits the child lying over it. The answer must be the same for each alpha.
    EXPECT_EQ(root->FindDescendantAt(GePoint{30, 30}), w);
    EXPECT_EQ(root->FindDescendantAt(GePoint{11, 11}), child);
  }
  // Hidden or disabled windows are not hit; a window without MsgHandle lets the search go on.
  child->SetMsgHandle(false);
  EXPECT_EQ(root->FindDescendantAt(GePoint{11, 11}), w);
  w->SetEnable(false);
  // A disabled window hides its whole subtree from the search, and the root is not an answer
  // itself, so nothing is found.
  EXPECT_EQ(root->FindDescendantAt(GePoint{11, 11}), nullptr);
  w->SetEnable(true);
  w->SetVisible(false);
  EXPECT_EQ(root->FindDescendantAt(GePoint{11, 11}), nullptr);
  // W still has the alpha 0 of the last round, and the child's alpha with its parents taken in
  // follows it.
  EXPECT_DOUBLE_EQ(child->GetAlpha(true), 0.0);
}

TEST_F(WindowBehaviourTest, CloningCopiesPropertiesAndSkipsPartsAndTheForm) {
  GeWindow* form = ui.Make("Form", "TestImageWidget", "Bag");
  auto* image = static_cast<TestImageWidget*>(form);
  image->stateImage = "Icons.sword";
  image->content = "payload";
  form->SetRect(GeRect{3, 4, 50, 60});
  form->SetOrder(9);
  form->SetText("IMG:caption");
  form->SetUserProperty("Kind", "weapon");
  // The name starts with two underscores, which marks a part the widget makes for itself; the copy
  // must not get a second one from the clone.
  GeWindow* part = ui.Make("__Scroll");
  GeWindow* item = ui.Make("Item");
  item->AddChild(ui.Make("Label"));
  form->AddChild(part);
  form->AddChild(item);
  GeWindow* copy = form->Clone("Copy");
  ASSERT_NE(copy, nullptr);
  auto* imageCopy = dynamic_cast<TestImageWidget*>(copy);
  ASSERT_NE(imageCopy, nullptr);
  EXPECT_EQ(copy->GetName(), "Copy");
  // The group stays behind with the source, so the copy cannot be found as a window of "Bag" and
  // does not clash with the original there.
  EXPECT_EQ(copy->GetGroupName(), "");
  EXPECT_EQ(ui.module->FindWindow("Copy", "Bag"), nullptr);
  EXPECT_EQ(imageCopy->stateImage, "Icons.sword");  // read as "Icons.sword;0", cut by two
  EXPECT_EQ(imageCopy->content, "payload");
  EXPECT_EQ(copy->GetRect(), (GeRect{3, 4, 50, 60}));
  EXPECT_EQ(copy->GetOrder(), 9);
  EXPECT_EQ(copy->GetText(), "IMG:IMG:caption");  // through the class's own "Text"
  EXPECT_EQ(copy->GetUserProperty("Kind"), "weapon");
  // One child of the two: "Item" is copied with everything below it, "__Scroll" is left out.
  ASSERT_EQ(copy->GetChildCount(), 1);
  EXPECT_EQ(copy->GetChild(0)->GetName(), "Item");
  ASSERT_EQ(copy->GetChild(0)->GetChildCount(), 1);
  EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetName(), "Label");
  EXPECT_NE(copy->GetChild(0), item);
  // Short state texts are not applied.
  image->stateImage = "";
  // A null name keeps the name of the source, here "Form".
  auto* bare = dynamic_cast<TestImageWidget*>(GeWindow::CloneTree(form, nullptr));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetName(), "Form");
  EXPECT_EQ(bare->stateImage, "");
  // Into a parent: placed and loaded.
  GeWindow* holder = ui.Make("Holder");
  GeWindow* placed = item->CloneInto(holder, "Placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetParent(), holder);
  // CloneInto also runs the loading step, so the placed copy is ready for use without a separate
  // OnLoaded.
  EXPECT_TRUE(placed->HasFlag(GeWindowFlag::Loaded));
  // Without a parent or a source there is nothing to clone, and the answer is null instead of a
  // window that nobody holds.
  EXPECT_EQ(item->CloneInto(nullptr, "x"), nullptr);
  EXPECT_EQ(GeWindow::CloneTree(nullptr, "x"), nullptr);
}

// A copy step that reaches a script may destroy the window being cloned, a child not yet cloned
// or the copy itself: the clone goes on over what is still alive and never reads a freed list.
TEST_F(WindowBehaviourTest, CloningSurvivesScriptsThatDestroyTheSourceOrTheCopy) {
  struct Case {
    const char* what;
    // Runs while the first child is being copied and gets the source form, both source children
    // and the copy in progress, so that a case can destroy whichever it wants.
    std::function<void(GeWindow* form, GeWindow* first, GeWindow* second, GeWindow* target)> onFirstCopy;
    bool copyMade;
    // The children the copy must end with. The first child is there even when its source goes
    // during the copy, because its own copy was made by then.
    std::vector<std::string> copiedChildren;
  } cases[] = {
      {"the source form goes", [this](GeWindow* form, GeWindow*, GeWindow*, GeWindow*) { ui.module->DestroyWindow(form); },
       true, {"First"}},
      {"a later child goes", [this](GeWindow*, GeWindow*, GeWindow* second, GeWindow*) { ui.module->DestroyWindow(second); },
       true, {"First"}},
      {"nothing goes", [](GeWindow*, GeWindow*, GeWindow*, GeWindow*) {}, true, {"First", "Second"}},
  };
  for (const Case& c : cases) {
    GeWindow* form = ui.Make("Form");
    auto* first = static_cast<TestWidget*>(ui.Make("First"));
    GeWindow* second = ui.Make("Second");
    form->AddChild(first);
    form->AddChild(second);
    // Captures the loop's variables by reference, which holds because the callback runs inside the
    // CloneTree call of the same round.
    first->onCopy = [&](GeWindow* target) { c.onFirstCopy(form, first, second, target); };
    GeWindow* copy = GeWindow::CloneTree(form, "Copy");
    ASSERT_EQ(copy != nullptr, c.copyMade) << c.what;
    std::vector<std::string> names;
    // Tests the pointer as well, so a case expecting no copy would give an empty list instead of a
    // crash.
    for (int i = 0; copy && i < copy->GetChildCount(); ++i) names.push_back(copy->GetChild(i)->GetName());
    EXPECT_EQ(names, c.copiedChildren) << c.what;
  }
  // The copy itself destroyed while its content is copied: no copy comes back.
  auto* form = static_cast<TestWidget*>(ui.Make("Lonely"));
  form->onCopy = [this](GeWindow* target) { ui.module->DestroyWindow(target); };
  // The target is destroyed inside its own copy step, so the clone has to notice that and return
  // null, not a pointer to a window that is gone.
  EXPECT_EQ(GeWindow::CloneTree(form, "Gone"), nullptr);
}

TEST_F(WindowBehaviourTest, TreeSearchesWalkChildrenDepthFirstAndFindForms) {
  GeWindow* form = ui.Make("Form", "GeForm");
  GeWindow* a = ui.Make("A");
  GeWindow* a1 = ui.Make("X");
  GeWindow* b = ui.Make("B");
  GeWindow* b1 = ui.Make("X");
  form->AddChild(a);
  form->AddChild(b);
  a->AddChild(a1);
  b->AddChild(b1);
  // Both branches have a window named X; the one under A is found first because A was added first.
  // The comparison respects case, so "x" finds nothing.
  EXPECT_EQ(form->FindChild("X"), a1);
  EXPECT_EQ(form->FindChild("x"), nullptr);
  std::vector<GeWindow*> all;
  form->CollectDescendants(all);
  // Both children come before the grandchildren, so the list must not be read as each window
  // followed by its own subtree.
  EXPECT_EQ(all, (std::vector<GeWindow*>{a, b, a1, b1}));
  EXPECT_EQ(b1->GetFormHandle(), form->GetHandle());
  EXPECT_EQ(b1->GetForm(), form);
  // A window that is not below a form has no form, and the answer is null.
  EXPECT_EQ(ui.Make("Loose")->GetForm(), nullptr);
  EXPECT_TRUE(GeWindowIsOfType(&GeWindow::ms_kClass, form));
  // The type test accepts base classes: a form counts as a GeWindow, and the default tooltip
  // counts as a GeForm.
  EXPECT_TRUE(GeWindowIsOfType(&GeForm::ms_kClass, ui.module->GetDefaultTooltip()));
  EXPECT_FALSE(GeWindowIsOfType(&GeForm::ms_kClass, a));
  EXPECT_FALSE(GeWindowIsOfType(&GeWindow::ms_kClass, nullptr));
  // Posts carry the form of their source.
  b1->PostUIMessage(7000, 0, 1, 2, 3);
  auto& w = ui.module->GetMessagePump().WriteArray();
  // Building the tree posts nothing, so this is the only record in the queue.
  ASSERT_EQ(w.count, 1);
  EXPECT_EQ(w.records[0].SrcFormId, form->GetHandle());
  EXPECT_EQ(w.records[0].SrcWindowId, b1->GetHandle());
}

TEST_F(WindowBehaviourTest, ATooltipTextAndADynamicOneExcludeEachOther) {
  GeWindow* w = ui.Make("W");
  w->SetTooltipText("plain");
  // Setting either text clears the other, so the two are tried in both directions.
  w->SetDynamicTooltipText("$dyn");
  EXPECT_EQ(w->GetTooltipText(), "");
  EXPECT_EQ(w->GetDynamicTooltipText(), "$dyn");
  w->SetTooltipText("plain");
  EXPECT_EQ(w->GetDynamicTooltipText(), "");
  w->SetAcceleratorTooltip(" (F1)");
  w->ShowTooltip();
  GeTooltip* tip = ui.module->GetDefaultTooltip();
  // The accelerator is stored apart and joined on when the tooltip is shown: "plain" and " (F1)".
  // It therefore stays when only the text changes later.
  EXPECT_EQ(tip->GetTipText(), "plain (F1)");
  EXPECT_EQ(tip->GetOwner(), w->GetHandle());
  // A change while shown shows the new text at once.
  tip->Show();
  w->SetTooltipText("new");
  EXPECT_EQ(tip->GetTipText(), "new (F1)");
  // Hiding the owner hides the tooltip.
  w->SetVisible(false);
  EXPECT_TRUE(tip->IsIdle());
  // Tooltips switched off: nothing shows.
  ui.module->SetTooltipsEnabled(false);
  // ShowTooltip still has a text to show here, so it is the switch alone that keeps the tooltip
  // idle.
  w->ShowTooltip();
  EXPECT_TRUE(tip->IsIdle());
}

TEST_F(WindowBehaviourTest, TextWidthsComeFromTheWindowFontOrNone) {
  GeWindow* w = ui.Make("W");
  RecordingFont font;
  EXPECT_EQ(w->GetTextWidth("ab", false), 0.0f);  // no font anywhere
  w->SetFont(&font);
  EXPECT_EQ(w->GetTextWidth("ab", false), 14.0f);
  // The recording font gives 7 to each Latin letter, as "ab" is 14. The two Chinese characters
  // take the remaining 24, 12 each: 24 + 7 = 31.
  EXPECT_EQ(w->GetTextWidth("中文a", false), 31.0f);
  EXPECT_EQ(w->GetTextWidth("ab", true), 0.0f);  // only a style's font counts
  EXPECT_EQ(w->GetTextWidth(nullptr, false), 0.0f);
  EXPECT_EQ(w->GetTextWidth("", false), 0.0f);
}

// Writes down attaching, detaching and its own destruction; the other overrides are there only
// because the interface asks for them.
class CountingProxy : public GeWindowProxy {
public:
  explicit CountingProxy(std::vector<std::string>* log) : m_log(log) {}
  ~CountingProxy() override { m_log->push_back("deleted"); }
  void SetVisible(bool) override {}
  bool GetVisible() override { return true; }
  void SetEnable(bool) override {}
  bool GetEnable() override { return true; }
  void Attach(GeWindow* w) override { m_log->push_back("attached:" + w->GetName()); }
  void Detach() override { m_log->push_back("detached"); }

private:
  // Not owned. The destructor writes to it, so the list has to outlive the proxy.
  std::vector<std::string>* m_log;
};

TEST_F(WindowBehaviourTest, ProxiesAreToldAndOwned) {
  std::vector<std::string> log;
  GeWindow* w = ui.Make("W");
  w->SetProxy(new CountingProxy(&log));
  // Replacing a proxy tells the old one, deletes it and only then attaches the new one.
  w->SetProxy(new CountingProxy(&log));
  // Detaching deletes the proxy too, so the caller must not keep using the pointer it passed in.
  w->DetachProxy();
  w->SetProxy(new CountingProxy(&log));
  // The window is destroyed inside the test body, while the log still exists; the fixture would
  // destroy it only after the log is gone.
  ui.module->DestroyWindow(w);  // deleted without a detach notice
  EXPECT_EQ(log, (std::vector<std::string>{"attached:W", "detached", "deleted", "attached:W", "detached",
                                           "deleted", "attached:W", "deleted"}));
  EXPECT_STREQ(GetRichTextKeyLeft(), "$ls$");
  EXPECT_STREQ(GetRichTextKeyRight(), "$gs$");
}

// With the scripts running: loading reads the user flags and the cursor defaults.
class WindowScriptTest : public ::testing::Test {
protected:
  // The script and its recorder come before the UI module, since the module calls script functions
  // when it starts.
  void SetUp() override {
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    recorder = std::make_unique<LuaRecorder>(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    ui = std::make_unique<UIModuleScope>();
  }
  // The reverse of SetUp: the UI module goes while the Lua state is still there, and the recorder
  // goes before that state is closed.
  void TearDown() override {
    ui.reset();
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  std::unique_ptr<LuaRecorder> recorder;
  std::unique_ptr<UIModuleScope> ui;
};

TEST_F(WindowScriptTest, LoadingAppliesUserFlagsAndCursorDefaultsToEmptyNamesOnly) {
  ASSERT_TRUE(recorder->Define("UIGetHoverCursor", "'hand'"));
  ASSERT_TRUE(recorder->Define("UIGetPushedCursor", "'grab'"));
  ASSERT_TRUE(recorder->Define("UIEventFire"));
  GeWindow* form = ui->Make("Form");
  GeWindow* child = ui->Make("Child");
  form->AddChild(child);
  form->SetUserProperty("UseLoadUI", "true");
  // "no" does not switch the flag on, while "true" on the line above does.
  form->SetUserProperty("UseIfsOnly", "no");
  child->SetHoverCursor("own");
  form->OnLoaded();
  EXPECT_TRUE(form->HasFlag(GeWindowFlag::UseLoadUI));
  EXPECT_FALSE(form->HasFlag(GeWindowFlag::UseIfsOnly));
  EXPECT_TRUE(form->HasFlag(GeWindowFlag::Loaded) && child->HasFlag(GeWindowFlag::Loaded));
  EXPECT_EQ(form->GetHoverCursor(), "hand");
  EXPECT_EQ(form->GetPressedCursor(), "grab");
  EXPECT_EQ(child->GetHoverCursor(), "own");
  auto calls = recorder->Calls("UIGetHoverCursor");
  ASSERT_EQ(calls.size(), 2u);  // the child first
  // The script is asked with the class name of the window, not with its own name "Child". It is
  // asked for the child too, although that has a cursor of its own and keeps it.
  EXPECT_EQ(calls[0].args[0].text, "TestWidget");
  // The cursor a state applies.
  child->ApplyCursor(1);
  EXPECT_EQ(ui->module->GetCursorState()->GetCursorName(), "own");
  child->ApplyCursor(2);
  EXPECT_EQ(ui->module->GetCursorState()->GetCursorName(), "grab");
  // Showing fires the script event for every visible window below.
  form->SetVisible(false);
  // The child is hidden in its own right, so showing the form does not make it visible and no
  // event is due for it.
  child->SetVisible(false);
  form->SetVisible(true);
  auto fired = recorder->Calls("UIEventFire");
  // This counts all calls since the test began, so neither loading nor hiding has fired the event
  // either.
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].args[0].text, "Form");
  EXPECT_EQ(fired[0].args[1].text, "UIVisible");
}

TEST_F(WindowScriptTest, AFailingOrTextlessScriptLeavesTheCursorsAlone) {
  ASSERT_TRUE(recorder->Raise("UIGetHoverCursor", "'broken'"));
  // A number, which Lua would readily turn into the text "42"; the cursor name must stay empty
  // because the result is not a string.
  ASSERT_TRUE(recorder->Define("UIGetPushedCursor", "42"));
  GeWindow* w = ui->Make("W");
  w->OnLoaded();
  EXPECT_EQ(w->GetHoverCursor(), "");
  EXPECT_EQ(w->GetPressedCursor(), "");
  // A script error does not stop the loading halfway: the window is still marked as loaded.
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::Loaded));
}

TEST_F(WindowScriptTest, TheDynamicTooltipIsFormattedByTheScript) {
  ASSERT_TRUE(recorder->Define("System_CreateTooltipText", "'formatted'"));
  GeWindow* w = ui->Make("W");
  w->SetDynamicTooltipText("$source");
  w->ShowTooltip();
  EXPECT_EQ(ui->module->GetDefaultTooltip()->GetTipText(), "formatted");
  auto calls = recorder->Calls("System_CreateTooltipText");
  ASSERT_FALSE(calls.empty());
  // Looks at the last call only, since the number of times the script is asked is not fixed here.
  // The script gets the raw text and the tooltip shows its answer.
  EXPECT_EQ(calls.back().args[0].text, "$source");
}

}  // namespace
