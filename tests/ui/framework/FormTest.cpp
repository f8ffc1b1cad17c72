// Forms: show and hide notices, dragging, raising, Tab order, display spaces, properties, the
// load-time resize against the reference size and the canvas paths over a recording canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/NullCanvas.h"
#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeForm.h"

using namespace uitest;
using Strings = std::vector<std::string>;

namespace {

// Records what the form asks of its canvas.
class RecordingCanvas final : public NullCanvas {
public:
  // The log belongs to the form that makes this canvas. The canvas only borrows the pointer, so it
  // has to be deleted before that form's log goes.
  explicit RecordingCanvas(Strings* log) : m_log(log) {}
  ~RecordingCanvas() override { m_log->push_back("deleted"); }
  void SetSize(const GeSize& size) override {
    // Sizes are cut to whole numbers, which keeps the expected log lines free of decimals.
    m_log->push_back("resize " + std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)));
  }
  bool BeginDraw() override {
    m_log->push_back("begin");
    return true;
  }
  void EndDraw() override {
    m_log->push_back("end");
    // Drops the mark that asks for a redraw. Without this, the second Render in the canvas test
    // would log another "begin" and "end".
    m_invalid = false;
  }
  void Present(const GePoint& p) override {
    m_log->push_back("draw " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  void ReleaseTargets() override { m_log->push_back("release"); }

private:
  Strings* m_log;
};

// A form with a recording canvas that records the size changes it gets.
class CanvasForm final : public GeForm {
public:
  explicit CanvasForm(const char* name) : GeForm(name) {}
  // Runs in the destructor body, while log is still alive, because the deleted canvas writes its
  // last entry into it.
  ~CanvasForm() override { SetUseCanvas(false); }  // the base cannot reach DeleteCanvas any more
  void OnSizeChanged(GeSizeArgs& args) override {
    // Copied before the base class handles the notice, so the record holds the arguments as they
    // arrived.
    sizes.push_back(args);
    GeForm::OnSizeChanged(args);
  }
  Strings log;
  std::vector<GeSizeArgs> sizes;

protected:
  // UseCanvas ends up here instead of at the screen module, so a CanvasForm gets its canvas even
  // when no such module exists.
  GeCanvas* NewCanvas() override { return new RecordingCanvas(&log); }
  void DeleteCanvas(GeCanvas* canvas) override { delete canvas; }
};

class FormTest : public ::testing::Test {
protected:
  FormTest() {
    // Gives the script side a "FireEvent" to call, so that the events a form fires can be read
    // back through Events.
    s.recorder->Define("FireEvent");
    // Lets s.Add build a CanvasForm from its type name. The static_casts in the tests below rely
    // on this registration.
    RegisterTestType<CanvasForm>(s.module->GetFactoryRegistry(), "CanvasForm");
  }
  // "FireEvent" calls since the last look, as "arg1 arg2 ...".
  Strings Events() {
    Strings out;
    for (const LuaRecorder::Call& c : s.recorder->Calls("FireEvent")) {
      std::string line;
      // Joins the arguments only, without the function's name: the two arguments "FormClose" and
      // "Bag" become "FormClose Bag".
      for (const LuaRecorder::Value& v : c.args) line += (line.empty() ? "" : " ") + v.text;
      out.push_back(line);
    }
    // Each look starts empty, so a test can also call Events just to throw away what its
    // preparation fired.
    s.recorder->Clear();
    return out;
  }
  UIInputScope s;
};

TEST_F(FormTest, ShowingAndHidingPostAndFireOnlyOnAChange) {
  GeForm* form = s.AddForm("Bag", GeRect{0, 0, 100, 100});
  // The 9 comes back as the third field of the posted texts below.
  form->SetMessageTarget(9);
  // Drops whatever making the form posted and fired, so the first step sees only its own effects.
  s.Take();
  Events();
  // The steps share one form and build on each other: each starts from the visibility the step
  // before it left.
  const struct {
    bool visible;
    Strings posted;
    Strings fired;
  } steps[] = {
      {true, {}, {}},  // already shown
      {false, {"2302:4:9:0:0:0"}, {"FormClose Bag"}},
      {false, {}, {}},  // already hidden
      {true, {"2301:4:9:0:0:0"}, {"FormShow Bag"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.visible);
    auto& pump = s.module->GetMessagePump().WriteArray();
    // Emptied so that records[0] below is the message of this step and not one left from an
    // earlier step.
    pump.count = 0;
    form->SetVisible(step.visible);
    if (!step.posted.empty()) {
      ASSERT_EQ(pump.count, 1);
      EXPECT_EQ(pump.records[0].SrcFormId, form->GetHandle());
    }
    EXPECT_EQ(s.Take(), step.posted);
    EXPECT_EQ(Events(), step.fired);
    EXPECT_EQ(form->IsVisible(false), step.visible);
  }
}

TEST_F(FormTest, ADragStartsOnTheFirstMovedPixelAndMovesTheForm) {
  GeForm* form = s.AddForm("F", GeRect{100, 100, 200, 200});
  GeWindow* child = s.Add("C", form, GeRect{10, 10, 20, 20});
  form->SetProperty("MoveEnable", "true");
  // The handlers are called directly on the form, so these positions are not routed through the
  // window tree first.
  GeMouseArgs press;
  press.eButton = 1;
  press.kMousePosition = GePoint{150, 150};
  // Press and release without moving: no drag.
  form->OnMouseDown(press);
  // Same position as the press: a move notice alone is not enough, the mouse must really have
  // moved.
  GeMouseArgs still;
  still.kMousePosition = GePoint{150, 150};
  form->OnMouseMove(still);
  EXPECT_FALSE(form->IsDragging());
  // The release must also forget the press, or the next move would start a drag with no button
  // held.
  form->OnMouseUp(press);
  EXPECT_EQ(s.module->GetDraggedForm(), nullptr);
  Events();
  // One pixel with the button held starts the drag on the whole subtree.
  form->OnMouseDown(press);
  GeMouseArgs move;
  move.kMousePosition = GePoint{151, 150};
  form->OnMouseMove(move);
  EXPECT_TRUE(move.handled);
  EXPECT_TRUE(form->IsDragging());
  EXPECT_TRUE(form->HasFlag(GeWindowFlag::FormDragging) && child->HasFlag(GeWindowFlag::FormDragging));
  EXPECT_EQ(s.module->GetDraggedForm(), form);
  // The move that starts the drag leaves the form where it was. Its one pixel is made up by the
  // next move.
  EXPECT_TRUE(form->GetRect() == (GeRect{100, 100, 200, 200}));
  // Moves while dragging follow the mouse from the last position.
  move.kMousePosition = GePoint{161, 145};
  // Measured from the press at 150,150: 161 - 150 = 11 takes x from 100 to 111, and 145 - 150 = -5
  // takes y from 100 to 95.
  form->OnMouseMove(move);
  EXPECT_TRUE(form->GetRect() == (GeRect{111, 95, 200, 200}));  // from the press position
  // Read straight from the recorder, not through Events, because the handle is compared as a
  // number.
  const std::vector<LuaRecorder::Call> calls = s.recorder->Calls("FireEvent");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().args[0].text, "FormMove");
  EXPECT_EQ(calls.back().args[1].number, double(form->GetHandle()));
  form->OnMouseUp(press);
  EXPECT_FALSE(form->IsDragging());
  EXPECT_FALSE(form->HasFlag(GeWindowFlag::FormDragging) || child->HasFlag(GeWindowFlag::FormDragging));
  // The dragged form is held by handle: a destroyed form is never handed out.
  s.module->SetDraggedForm(form);
  // Destroyed while still set as the dragged form. The lookup must then give null, not a dangling
  // pointer.
  s.module->DestroyWindow(form);
  EXPECT_EQ(s.module->GetDraggedForm(), nullptr);
}

TEST_F(FormTest, AStaticPanelStaysInPlaceUnlessForced) {
  GeForm* a = s.AddForm("A", GeRect{0, 0, 10, 10});
  GeForm* b = s.AddForm("B", GeRect{0, 0, 10, 10});
  // The handler is a plain function pointer and cannot capture, so the result goes through a
  // static. A static outlives the test, hence the reset on the next line.
  static int raised;
  raised = 0;
  a->FrontEvent().Add(+[](int handle) { raised = handle; });
  a->SetUserProperty("GamePanelType", "StaticPanel");
  Events();
  a->BringToFront();
  // A raised form moves to the end of the root's draw list. B was added last and is still there,
  // so A did not move.
  EXPECT_EQ(s.root->GetDrawListChild(s.root->GetDrawListCount() - 1), b);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(Events().empty());
  // The first argument is the notice to scripts, the second the force that overrides the static
  // panel. FrontEvent's handlers are told even without the notice.
  a->AdjustToTop(false, true);
  EXPECT_EQ(s.root->GetDrawListChild(s.root->GetDrawListCount() - 1), a);
  EXPECT_EQ(raised, int(a->GetHandle()));
  EXPECT_TRUE(Events().empty());  // without notify
  b->BringToFront();
  EXPECT_EQ(Events(), Strings{"FormAdjustedToTop " + std::to_string(b->GetHandle())});
  // Not under the root: nothing.
  GeForm* inner = static_cast<GeForm*>(s.Add("Inner", b, GeRect{0, 0, 5, 5}, "GeForm"));
  // Asks for both the notice and the force, and still nothing is fired, since Inner's parent is B
  // and not the root.
  inner->AdjustToTop(true, true);
  EXPECT_TRUE(Events().empty());
}

TEST_F(FormTest, TabSkipsWindowsThatCannotTakeTheFocus) {
  GeForm* form = s.AddForm("F", GeRect{0, 0, 400, 400});
  GeWindow* a = s.Add("A", form, GeRect{0, 0, 50, 50});
  GeWindow* box = s.Add("Box", form, GeRect{0, 60, 100, 100});
  GeWindow* inBox = s.Add("InBox", box, GeRect{0, 0, 50, 50});
  GeWindow* b = s.Add("B", form, GeRect{0, 200, 50, 50});
  GeWindow* c = s.Add("C", form, GeRect{0, 260, 50, 50});
  // Box gets no focus mode and so stays out of the list, while its child InBox is in it. This must
  // come before BuildFocusList.
  for (GeWindow* w : {a, inBox, b, c}) w->SetFocusMode(1);
  form->BuildFocusList();
  // The children first, then theirs.
  ASSERT_EQ(form->GetFocusList(),
            (std::vector<uint32_t>{a->GetHandle(), b->GetHandle(), c->GetHandle(), inBox->GetHandle()}));
  // With the order a, b, c, inBox, the third case starts at c, passes inBox because its parent is
  // disabled, and wraps round to a.
  const struct {
    const char* what;
    // A plain function pointer, so the setups cannot capture and get the windows they change as
    // arguments.
    void (*setup)(GeWindow* box, GeWindow* b, GeWindow* c);
    GeWindow* from;
    GeWindow* expected;
  } cases[] = {
      {"next one", [](GeWindow*, GeWindow*, GeWindow*) {}, a, b},
      {"hidden and without MsgHandle skipped",
       [](GeWindow*, GeWindow* b, GeWindow* c) {
         // With c hidden and b taking no messages, the search from a passes both and reaches
         // inBox.
         c->SetVisible(false);
         b->SetMsgHandle(false);
       },
       a, inBox},
      {"disabled parent skipped, wrapping", [](GeWindow* box, GeWindow*, GeWindow*) { box->SetEnable(false); }, c, a},
      {"the last wraps to the first", [](GeWindow*, GeWindow*, GeWindow*) {}, inBox, a},
      {"none qualifies: the focus stays",
       [](GeWindow* box, GeWindow* b, GeWindow* c) {
         // Hiding Box is enough to rule out InBox, which is itself still visible and enabled.
         box->SetVisible(false);
         b->SetEnable(false);
         c->SetEnable(false);
       },
       a, a},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Undoes the setup of the case before. No setup changes a or inBox directly, so they need no
    // reset.
    for (GeWindow* w : {box, b, c}) {
      w->SetVisible(true);
      w->SetEnable(true);
      w->SetMsgHandle(true);
    }
    k.setup(box, b, c);
    // FocusNext starts from the handle it is given, not from the current focus. Starting at 0 also
    // shows that the last case really gives the focus to a.
    s.module->SetFocusWindow(0);
    form->FocusNext(k.from->GetHandle());
    EXPECT_EQ(s.module->GetFocusHandle(), k.expected->GetHandle());
  }
  // A window outside the list, or a destroyed entry, moves nothing.
  s.module->SetFocusWindow(0);
  form->FocusNext(box->GetHandle());
  EXPECT_EQ(s.module->GetFocusHandle(), 0u);
  // The last case left these hidden or disabled. It did not touch MsgHandle, so that needs no
  // reset.
  for (GeWindow* w : {box, b, c}) {
    w->SetVisible(true);
    w->SetEnable(true);
  }
  s.module->DestroyWindow(b);
  // The test does not build the list again after destroying b, and the step from a lands on c.
  form->FocusNext(a->GetHandle());
  EXPECT_EQ(s.module->GetFocusHandle(), c->GetHandle());
}

TEST_F(FormTest, AFormOutOfTheCurrentSpaceDrawsNothing) {
  GeForm* form = s.AddForm("F", GeRect{0, 0, 100, 100}, 1);
  auto* child = static_cast<TestWidget*>(s.Add("W", form, GeRect{0, 0, 10, 10}));
  form->Draw();
  EXPECT_EQ(child->draws, 1);
  s.root->SetSpaceVisible(1, false);
  EXPECT_FALSE(form->IsInCurrentSpace());
  form->Draw();
  EXPECT_EQ(child->draws, 1);
  // The point 5,5 lies inside both the form and its child, so only the hidden space keeps the
  // press from being taken.
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 5, 5)));
  // Space 1 is still hidden here, which shows that space 0 does not depend on it.
  form->SetSpace(0);  // every space
  EXPECT_TRUE(form->IsInCurrentSpace());
}

TEST_F(FormTest, PropertiesReadAndKeepTheirValues) {
  GeForm* form = s.AddForm("F", GeRect{0, 0, 100, 100}, 1);
  // One form takes all the cases in order, so a refused value reads back what an earlier case set:
  // Space stays 2 after "3" and "x". PanelPriority differs, as "abc" turns 42 into 0.
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"Space", "2", "2"},      {"Space", "3", "2"},        {"Space", "x", "2"},
      {"Space", " 0", "0"},     {"PanelPriority", "42", "42"}, {"PanelPriority", "abc", "0"},
      {"PanelExclusive", "True", "true"}, {"PanelExclusive", "yes", "false"},
      {"MoveEnable", "true", "true"},     {"Switch", "true", "true"},
      {"FormFrozen", "true", "true"},     {"OpenSound", "open.wav", "open.wav"},
      {"CloseSound", "", ""},   {"Zoom", "2", "1"},         {"CanvasShader", "blur", ""},
      {"UseCanvas", "true", "false"},  // no screen module here: none made
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    form->SetProperty(c.name, c.value);
    std::string text;
    ASSERT_TRUE(form->GetProperty(c.name, text));
    EXPECT_EQ(text, c.readBack);
  }
  EXPECT_EQ(form->GetFocusMode(), 1);
  // A fresh form, since the cases above have changed the priority of the first one.
  EXPECT_EQ(s.AddForm("G", GeRect{})->GetPanelPriority(), 100);
}

TEST_F(FormTest, LoadingUnderALargerParentPassesTheDifferenceFromTheReferenceSize) {
  GeWindow* parent = s.Add("P", nullptr, GeRect{0, 0, 1280, 1024});
  auto* form = static_cast<CanvasForm*>(s.Add("F", parent, GeRect{0, 0, 100, 100}, "CanvasForm"));
  // Forgets size changes from adding the form, so that only the one from OnLoaded is counted.
  form->sizes.clear();
  form->OnLoaded();
  ASSERT_EQ(form->sizes.size(), 1u);
  EXPECT_EQ(form->sizes[0].window, parent);
  // The reference size is 1024 by 768: 1280 - 1024 = 256 and 1024 - 768 = 256. The form's own size
  // plays no part.
  EXPECT_EQ(form->sizes[0].kDeltaSize.w, 256.0f);
  EXPECT_EQ(form->sizes[0].kDeltaSize.h, 256.0f);
}

TEST_F(FormTest, ACanvasFollowsTheFormAndDrawsInOnePiece) {
  auto* form = static_cast<CanvasForm*>(s.Add("F", nullptr, GeRect{30, 40, 100, 80}, "CanvasForm"));
  form->SetProperty("UseCanvas", "true");
  ASSERT_NE(form->GetCanvas(), nullptr);
  EXPECT_TRUE(form->HasFlag(GeWindowFlag::OwnCanvas));
  // With a canvas in place both values are kept. Without one, Zoom reads back "1" and CanvasShader
  // stays empty.
  form->SetProperty("Zoom", "1.5");
  form->SetProperty("CanvasShader", "blur");
  std::string text;
  form->GetProperty("Zoom", text);
  EXPECT_EQ(text, "1.5");
  form->GetProperty("CanvasShader", text);
  EXPECT_EQ(text, "blur");
  form->SetSize(GeSize{120, 90});
  form->Render();
  form->Render();  // drawn already: only begun again when marked
  form->RenderOverlay();
  form->ReleaseCanvasTargets();
  form->SetSize(GeSize{0, 90});  // no resize to an empty canvas
  // Two Render calls give a single "begin" and "end", RenderOverlay draws at the form's position,
  // and the width of 0 adds no entry.
  EXPECT_EQ(form->log, (Strings{"resize 100x80", "resize 120x90", "begin", "end", "draw 30,40", "release"}));
  form->log.clear();
  // A hidden form neither redraws its canvas nor puts it on the screen.
  form->SetVisible(false);
  form->RenderOverlay();
  form->Render();
  EXPECT_TRUE(form->log.empty());
  form->SetProperty("UseCanvas", "false");
  EXPECT_EQ(form->log, Strings{"deleted"});
  EXPECT_EQ(form->GetCanvas(), nullptr);
  EXPECT_FALSE(form->HasFlag(GeWindowFlag::OwnCanvas));
}

// A child's canvas rectangle is relative to the canvas it draws into: turning the form's canvas on
// and off moves it between the form's own canvas and the one above.
TEST_F(FormTest, TurningTheCanvasOnOrOffLaysTheChildrenOutAgain) {
  auto* form = static_cast<CanvasForm*>(s.Add("F", nullptr, GeRect{30, 40, 100, 80}, "CanvasForm"));
  GeWindow* child = s.Add("C", form, GeRect{5, 6, 10, 10});
  // Without a canvas of its own the form's position counts: 30 + 5 = 35, and for y 40 + 6 = 46.
  // With one, the child is at its plain 5,6.
  EXPECT_EQ(child->GetCanvasRect().x, 35.0f);
  form->SetProperty("UseCanvas", "true");
  EXPECT_EQ(child->GetCanvasRect().x, 5.0f);
  EXPECT_EQ(child->GetCanvasRect().y, 6.0f);
  form->SetProperty("UseCanvas", "false");
  EXPECT_EQ(child->GetCanvasRect().x, 35.0f);
  EXPECT_EQ(child->GetCanvasRect().y, 46.0f);
}

// "UseCanvas" makes the canvas through the screen module at the form's size, "Zoom" and
// "CanvasShader" reach it, and turning it off or destroying the form destroys it there.
TEST_F(FormTest, TheCanvasIsTheScreenModules) {
  // Instance brings the screen module up, which has to happen before UseCanvas: without the module
  // a plain GeForm gets no canvas.
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  GeForm* form = s.AddForm("F", GeRect{10, 20, 120, 60}, 1);
  form->SetProperty("UseCanvas", "true");
  auto* canvas = dynamic_cast<GeCanvasImpl*>(form->GetCanvas());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetOwner(), screen);
  EXPECT_EQ(canvas->GetSize().w, 120.0f);
  EXPECT_EQ(canvas->GetSize().h, 60.0f);
  EXPECT_TRUE(form->HasFlag(GeWindowFlag::OwnCanvas));
  // The name lets the module be asked later whether the canvas still exists, without touching a
  // pointer that may be gone.
  canvas->SetName("Plate");
  EXPECT_EQ(screen->FindCanvas("Plate"), canvas);
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {{"UseCanvas", "true", "true"}, {"Zoom", "2", "2"}, {"Zoom", "nan", "2"}, {"Zoom", "-1", "2"},
               {"Zoom", "0", "2"}, {"CanvasShader", "GeMaskCanvas", "GeMaskCanvas"}, {"CanvasShader", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    form->SetProperty(c.name, c.value);
    std::string text;
    ASSERT_TRUE(form->GetProperty(c.name, text));
    EXPECT_EQ(text, c.readBack);
  }
  // The first case set UseCanvas to "true" a second time, and that must keep the canvas rather
  // than make a new one.
  EXPECT_EQ(form->GetCanvas(), canvas);
  // Still a mask, although the last case has set the shader name back to empty.
  EXPECT_TRUE(canvas->IsMask());
  form->SetProperty("UseCanvas", "false");
  EXPECT_EQ(form->GetCanvas(), nullptr);
  EXPECT_EQ(screen->FindCanvas("Plate"), nullptr);
  // A form going away takes its canvas along.
  form->SetProperty("UseCanvas", "true");
  form->GetCanvas()->SetName("Second");
  ASSERT_NE(screen->FindCanvas("Second"), nullptr);
  s.module->DestroyWindow(form);
  EXPECT_EQ(screen->FindCanvas("Second"), nullptr);
  // Later tests must find no screen module: the property test expects UseCanvas to stay "false"
  // for want of one.
  GeScreenModuleImpl::DestroyInstance();
}

TEST_F(FormTest, CloneIntoLoadsTheCopyBeforeAddingIt) {
  GeForm* form = s.AddForm("F", GeRect{0, 0, 100, 100});
  s.Add("W", form, GeRect{0, 0, 10, 10});
  EXPECT_EQ(form->CloneInto(nullptr, "Copy"), nullptr);
  GeWindow* copy = form->CloneInto(s.root, "Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParent(), s.root);
  EXPECT_TRUE(copy->HasFlag(GeWindowFlag::Loaded));
  // The child W is copied along with the form.
  EXPECT_EQ(copy->GetChildCount(), 1);
}

}  // namespace
