// The interface module's registry: handles, names and groups, destruction order, focus, the
// always-update list and clearing.
#include <gtest/gtest.h>

#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

using namespace uitest;

namespace {

// The input method switch is a plain function and cannot reach the fixture, so its calls go into
// this shared list. It outlives each test, which is why SetUp empties it.
std::vector<bool>& ImeSwitches() {
  static std::vector<bool> s;
  return s;
}
void RecordIme(bool on) { ImeSwitches().push_back(on); }

// A root that records losing the focus.
class RecordingRoot : public GeRootWindow {
public:
  explicit RecordingRoot(const char* name) : GeRootWindow(name) {}
  // Written down before the base class acts, so the journal shows the order in which windows were
  // told.
  void OnKillFocus() override {
    Journal().push_back("KillFocus:root");
    GeRootWindow::OnKillFocus();
  }
};

// The module is a member, so it is already running when SetUp installs the switch, and TearDown
// removes the switch before the module is destroyed.
class UIModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ImeSwitches().clear();
    SetUIInputMethodSwitch(&RecordIme);
  }
  void TearDown() override { SetUIInputMethodSwitch(nullptr); }
  UIModuleScope ui;
};

// A handle is a place in the registry counted from 1, so 0 names no window. New windows take a
// freed place before the registry grows, which is why C gets A's old handle and the size stays at
// base + 2.
TEST_F(UIModuleTest, HandlesAreRegistryPlacesReusedOnlyAfterRelease) {
  GeUIModuleImpl* m = ui.module;
  // Handles are compared with this base, as the module already holds windows of its own after the
  // start.
  const uint32_t base = m->GetRegistrySize();  // the default tooltip holds one
  GeWindow* a = ui.Make("A");
  GeWindow* b = ui.Make("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetHandle(), base + 1);
  EXPECT_EQ(b->GetHandle(), base + 2);
  m->ReleaseWindow(a);
  EXPECT_EQ(m->GetWindow(base + 1), nullptr);
  GeWindow* c = ui.Make("C");
  EXPECT_EQ(c->GetHandle(), base + 1);
  EXPECT_EQ(m->GetWindow(base + 1), c);
  EXPECT_EQ(m->GetWindow(0), nullptr);
  EXPECT_EQ(m->GetWindow(base + 3), nullptr);
  EXPECT_EQ(m->GetWindow(0xFFFFFFFFu), nullptr);
  // A type no factory serves makes nothing and takes no handle.
  EXPECT_EQ(m->CreateWindow("NoSuchWidget", "X"), nullptr);
  EXPECT_EQ(m->GetRegistrySize(), base + 2);
  // Releasing a window twice, or one whose place another holds, changes nothing.
  m->ReleaseWindow(c);
  GeWindow* d = ui.Make("D");
  EXPECT_EQ(d->GetHandle(), base + 1);
}

// Two windows share one name. Releasing either removes the name from both indexes, even when the
// other window still lives and was the one found.
TEST_F(UIModuleTest, NamesAndGroupsFindTheFirstOrLatestAndReleaseByName) {
  GeUIModuleImpl* m = ui.module;
  struct Case {
    const char* group;
    bool releaseFirst;
  } cases[] = {{"", true}, {"", false}, {"Bag", true}, {"Bag", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + (c.releaseFirst ? " first" : " second"));
    GeWindow* x1 = ui.Make("X", "TestWidget", c.group);
    GeWindow* x2 = ui.Make("X", "TestWidget", c.group);
    // Without a group the name index keeps the first; a group's map takes the latest.
    EXPECT_EQ(m->FindWindow("X", c.group), *c.group ? x2 : x1);
    EXPECT_EQ(m->FindWindow("X", ""), x1);
    EXPECT_EQ(m->FindWindow("X", "Other"), nullptr);
    m->ReleaseWindow(c.releaseFirst ? x1 : x2);
    EXPECT_EQ(m->FindWindow("X", c.group), nullptr);
    EXPECT_EQ(m->FindWindow("X", ""), nullptr);
    // The second window goes too, so the next row starts with the name unused.
    m->ReleaseWindow(c.releaseFirst ? x2 : x1);
  }
}

// Children go a whole level at a time, A and B before A1, and the window itself goes last. The
// places are reused first in, first out, so four new windows receive the handles in that same
// order.
TEST_F(UIModuleTest, DestroyReleasesChildListsLevelByLevelThenTheWindow) {
  GeUIModuleImpl* m = ui.module;
  GeWindow* form = ui.Make("Form");
  GeWindow* a = ui.Make("A");
  GeWindow* a1 = ui.Make("A1");
  GeWindow* b = ui.Make("B");
  GeWindow* other = ui.Make("Other");
  other->AddChild(form);
  form->AddChild(a);
  form->AddChild(b);
  a->AddChild(a1);
  // Read before the destruction, because the pointers are not usable afterwards.
  const uint32_t hForm = form->GetHandle(), hA = a->GetHandle(), hA1 = a1->GetHandle(), hB = b->GetHandle();
  Journal().clear();
  m->DestroyWindow(form);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Release:A", "Release:B", "Release:A1", "Release:Form"}));
  // The parent outside the destroyed tree must lose the form from its child list and its draw
  // list, or it would keep a dead pointer.
  EXPECT_EQ(other->GetChildCount(), 0);
  EXPECT_EQ(other->GetDrawListCount(), 0);
  // The handles come back in release order.
  EXPECT_EQ(ui.Make("n1")->GetHandle(), hA);
  EXPECT_EQ(ui.Make("n2")->GetHandle(), hB);
  EXPECT_EQ(ui.Make("n3")->GetHandle(), hA1);
  EXPECT_EQ(ui.Make("n4")->GetHandle(), hForm);
}

TEST_F(UIModuleTest, DestroyChildWindowsKeepsTheWindowAndEmptiesItsLists) {
  GeUIModuleImpl* m = ui.module;
  GeWindow* form = ui.Make("Form");
  GeWindow* a = ui.Make("A");
  form->AddChild(a);
  a->AddChild(ui.Make("A1"));
  form->AddChild(ui.Make("B"));
  Journal().clear();
  // The same order by levels as DestroyWindow, but the form keeps its handle and only its lists
  // are emptied.
  m->DestroyChildWindows(form);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Release:A", "Release:B", "Release:A1"}));
  EXPECT_EQ(form->GetChildCount(), 0);
  EXPECT_EQ(form->GetDrawListCount(), 0);
  EXPECT_EQ(m->GetWindow(form->GetHandle()), form);
}

TEST_F(UIModuleTest, FocusMovesWithKillFocusFirstAndZeroAlsoTellsTheRoot) {
  // The widget hook's factory takes the root's place in the table.
  ScopedWidgetFactoryHook hook([](GeWindowFactoryRegistry* r) { RegisterTestType<RecordingRoot>(r, "GeRootWindow"); });
  // Factories are registered while a module starts, so the hook works only for a module started
  // after it. The module pointer is fetched after this call for the same reason.
  ui.Restart();
  GeUIModuleImpl* m = ui.module;
  std::vector<uint32_t> handles;
  // A layout that yields no windows still makes the root, which the focus rules below need.
  m->LoadLayout(handles, "none.xml");
  ASSERT_NE(m->GetRootWindow(), nullptr);
  EXPECT_TRUE(handles.empty());
  GeWindow* a = ui.Make("A");
  GeWindow* edit = ui.Make("Edit");
  edit->SetFlag(GeWindowFlag::TextInput, true);
  m->AddTopWindow(a);
  m->AddTopWindow(edit);
  Journal().clear();
  m->SetFocusWindow(a->GetHandle());
  m->SetFocusWindow(a->GetHandle());  // the same handle: nothing
  m->SetFocusWindow(edit->GetHandle());
  m->SetFocusWindow(0);
  // The window losing the focus is told before the one gaining it. Focusing A a second time leaves
  // no entry, and only the move to no window reaches the root.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"SetFocus:A", "KillFocus:A", "SetFocus:Edit", "KillFocus:Edit",
                                                 "KillFocus:root"}));
  // One switch for each real change of focus: off for A, on for the text input, off again when the
  // focus goes to nobody.
  EXPECT_EQ(ImeSwitches(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(m->GetFocusHandle(), 0u);
  // Focus activates, losing it deactivates.
  m->SetFocusWindow(a->GetHandle());
  EXPECT_TRUE(a->IsActive());
  // A stale handle is a missing window: the root loses the focus.
  const uint32_t stale = edit->GetHandle();
  // No window is made after this, so the freed handle has no new owner and really finds nothing.
  m->DestroyWindow(edit);
  Journal().clear();
  m->SetFocusWindow(stale);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"KillFocus:A", "KillFocus:root"}));
  EXPECT_FALSE(a->IsActive());
}

// The update list has fixed slots in which a release leaves a gap. C fills A's gap and is
// therefore updated before B, although B is older.
TEST_F(UIModuleTest, AlwaysUpdatedWindowsKeepTheirSlotsAndAReleasedOneIsSkipped) {
  GeUIModuleImpl* m = ui.module;
  GeWindow* a = ui.Make("A", "TestAlwaysWidget");
  GeWindow* b = ui.Make("B", "TestAlwaysWidget");
  ui.Make("Plain");
  m->Update(0.1f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Update:A", "Update:B"}));
  m->ReleaseWindow(a);
  ui.Make("C", "TestAlwaysWidget");  // takes A's handle and A's free slot
  Journal().clear();
  m->Update(0.1f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Update:C", "Update:B"}));
  (void)b;
}

// A window whose update destroys the next one on the list.
class KillerWidget : public TestAlwaysWidget {
public:
  explicit KillerWidget(const char* name) : TestAlwaysWidget(name) {}
  // Records its own update first, then destroys the victim while the module is still walking the
  // list. The handle is zeroed so that a later update does not destroy a window that has since
  // taken it.
  void Update(float s) override {
    TestAlwaysWidget::Update(s);
    if (victim) GeUIModuleImpl::Peek()->DestroyWindowByHandle(victim);
    victim = 0;
  }
  uint32_t victim = 0;
};

TEST_F(UIModuleTest, AWindowDestroyedDuringTheUpdateWalkIsNotUpdated) {
  GeUIModuleImpl* m = ui.module;
  RegisterTestType<KillerWidget>(m->GetFactoryRegistry(), "Killer");
  auto* killer = static_cast<KillerWidget*>(m->CreateAndRegisterWindow("Killer", "K", ""));
  GeWindow* victim = ui.Make("V", "TestAlwaysWidget");
  killer->victim = victim->GetHandle();
  m->Update(0.1f);
  // V stands after K in the list and is gone when the walk reaches its slot, so there is a release
  // entry but no update for it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Update:K", "Release:V"}));
}

namespace {
class NamedWidget : public GeWindow {
public:
  explicit NamedWidget(const char* name) : GeWindow(name) {}
};
// The two macros provide NamedWidgetFactory, whose single instance the test below registers.
GE_DECLARE_WINDOW_FACTORY(NamedWidget);
GE_DEFINE_WINDOW_FACTORY(NamedWidget)
class OtherNamedWidgetFactory : public GeWindowFactory {
public:
  const char* GetTypeName() const override { return "NamedWidget"; }
  // Makes nothing on purpose: if this factory replaced the first one of the same name, the
  // creation in the test would give null.
  GeWindow* Create(const char*) override { return nullptr; }
};
}  // namespace

TEST_F(UIModuleTest, AFactoryMakesItsTypeWithAHandleAndTheFirstOfANameStays) {
  GeWindowFactoryRegistry* r = ui.module->GetFactoryRegistry();
  OtherNamedWidgetFactory other;
  r->Register(NamedWidgetFactory::Instance());
  r->Register(&other);
  // A null factory is ignored and leaves the registered ones in place.
  r->Register(nullptr);
  GeWindow* w = r->CreateWidget("NamedWidget", "N");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetName(), "N");
  EXPECT_NE(w->GetHandle(), 0u);
  // Type names are compared with regard to case.
  EXPECT_EQ(r->CreateWidget("namedwidget", "N2"), nullptr);
  ui.module->DestroyWindow(w);
}

// The first event comes while the windows still exist and the second when they are gone. A held
// the focus, yet no KillFocus entry is expected: clearing sets the focus handle to 0 without
// telling the window.
TEST_F(UIModuleTest, ClearWindowsDestroysTheTreeBetweenItsTwoEvents) {
  GeUIModuleImpl* m = ui.module;
  std::vector<uint32_t> handles;
  m->LoadLayout(handles, "none.xml");
  GeWindow* a = ui.Make("A");
  m->AddTopWindow(a);
  m->SetFocusWindow(a->GetHandle());
  struct Probe {
    // Plain static functions, as the events take function pointers, so both write to the shared
    // journal.
    static void Clearing() { Journal().push_back("clearing"); }
    static void Cleared() { Journal().push_back("cleared"); }
  };
  m->WindowsClearingEvent().Add(&Probe::Clearing);
  m->WindowsClearedEvent().Add(&Probe::Cleared);
  Journal().clear();
  m->ClearWindows();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"clearing", "Release:A", "cleared"}));
  EXPECT_EQ(m->GetRootWindow(), nullptr);
  EXPECT_EQ(m->GetFocusHandle(), 0u);
  // The next layout makes a new root.
  m->LoadLayout(handles, "none.xml");
  EXPECT_NE(m->GetRootWindow(), nullptr);
}

// The tooltip is waiting on behalf of the button, but it is the form that gets destroyed. The
// tooltip must therefore be let go for windows released as part of a tree too, or it would keep
// pointing at a dead owner.
TEST_F(UIModuleTest, ReleasingTheTooltipOwnerHidesTheTooltip) {
  GeUIModuleImpl* m = ui.module;
  GeTooltip* tip = m->GetDefaultTooltip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetName(), "__GE_DEFAULT_TOOLTIP__");
  GeWindow* form = ui.Make("Form");
  GeWindow* button = ui.Make("Button");
  form->AddChild(button);
  button->SetTooltipText("Press");
  button->ShowTooltip();
  EXPECT_EQ(tip->GetState(), GeTooltip::kWaiting);
  EXPECT_EQ(tip->GetTipText(), "Press");
  m->DestroyWindow(form);
  EXPECT_TRUE(tip->IsIdle());
}

}  // namespace

namespace {

// Without the scripts' settings the start makes a 512 x 512 atlas of 32-texel 5-6-5 cells.
TEST(UIModuleStart, MakesTheIconsAtlasAndTheDynamicsImageset) {
  // This test has no fixture, so it starts the engine itself, before the first module scope needs
  // it.
  ASSERT_TRUE(NiEngineStartup(nullptr));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  {
    UIModuleScope ui;
    auto* icons = dynamic_cast<GeAtlasesImageset*>(screen->FindImageset("Icons"));
    ASSERT_NE(icons, nullptr);
    EXPECT_TRUE(icons->IsSetUp());
    EXPECT_EQ(icons->GetLayout().textureWidth, 512u);
    EXPECT_EQ(icons->GetLayout().cellWidth, 32u);
    // The 15 columns take 480 of the 512 texels, so this is one less than 512 / 32 would give.
    EXPECT_EQ(icons->GetColumns(), 15u);
    EXPECT_EQ(icons->GetLayout().format, NiPixelFormatDesc::BGR565);
    // The cast gives null for a missing imageset as well as for one of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<GeDynamicImageset*>(screen->FindImageset("Dynamics")), nullptr);
  }
  {
    // The screen module outlives the first scope, so the second start finds the Icons imageset
    // already there.
    UIModuleScope again;  // a second start keeps the atlas it has
    EXPECT_NE(screen->FindImageset("Icons"), nullptr);
  }
  // Torn down in reverse order: both module scopes have ended, then the screen module goes, and
  // the engine last.
  GeScreenModuleImpl::DestroyInstance();
  NiEngineShutdown();
}

}  // namespace
