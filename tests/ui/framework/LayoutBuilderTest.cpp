// Layout documents into window trees, the factory registry's table order, and user controls
// expanded from their set files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeLog.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "tools/fcb/FcbWriter.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUserControl.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

using namespace uitest;

namespace {

// Builds window trees from layout text held in the mounted memory file source, then looks the
// windows up by name and group and checks their parents, texts and flags. The fixture maps the
// Layout folder, records log lines in one static list and owns the interface module; a test puts
// its files, loads a layout by file name and reads back the handles of the top-level windows. The
// user control tests first load the list of set files, then give a reference its set file and
// control name, and call OnLoaded to make it expand. Log checks compare the shared list, so tests
// clear it just before the step they watch. The registry tests need no fixture and make a module
// of their own.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Joins the three parts as "channel|level|message", so a test can compare a whole log line, level
// included, with one string.
void RecordLog(const char* channel, int32_t level, const char* message) {
  LogLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + message);
}

class LayoutTest : public ::testing::Test {
protected:
  // The folder entry is what lets Load("Main.fcf") find the text that a test put under
  // "ui/layout/main.fcf".
  void SetUp() override {
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    // The size less one leaves the terminating zero of the array out of the parsed text.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    ASSERT_STREQ(PathManager::Instance()->GetFolder("Layout"), "UI\\Layout\\");
    m_oldHook = GetLogHook();
    SetLogHook(&RecordLog);
    LogLines().clear();
    // Made after the hook is set, so anything logged while the module starts lands in the list
    // too. Tests that compare the list clear it again first.
    ui = std::make_unique<UIModuleScope>();
    GeWindowFactoryRegistry* f = ui->module->GetFactoryRegistry();
    // The layouts below use these two type names. With TestWidget behind them their nodes can be
    // built, and a type check against TestWidget shows that the right factory was used.
    RegisterTestType<TestWidget>(f, "GeStaticText");
    RegisterTestType<TestWidget>(f, "GeStaticImage");
  }
  void TearDown() override {
    // The module goes first, while the recording hook and the mounted files are still in place.
    // Destroying it after the old hook is back would send its log lines there.
    ui.reset();
    SetLogHook(m_oldHook);
    LogLines().clear();
    MemoryFileSource::Mounted()->Clear();
  }
  static void PutText(const std::string& name, const std::string& text) { MemoryFileSource::Mounted()->Put(name, text); }
  GeUIModuleImpl* M() { return ui->module; }
  // Returns the handles of the top-level windows that stayed, in document order; an empty vector
  // means that nothing was built.
  std::vector<uint32_t> Load(const char* file) {
    std::vector<uint32_t> handles;
    M()->LoadLayout(handles, file);
    return handles;
  }

  std::unique_ptr<UIModuleScope> ui;
  GeLogHook m_oldHook = nullptr;
};

// ---- registry

class LateWidget : public GeWindow {
public:
  using GeWindow::GeWindow;
};
// These two macros provide LateWidgetFactory, whose single instance the hook below registers. The
// type name is deliberately absent from the standard table.
GE_DECLARE_WINDOW_FACTORY(LateWidget);
GE_DEFINE_WINDOW_FACTORY(LateWidget)

void HookedFactories(GeWindowFactoryRegistry* r) {
  // GeStaticText is registered before GeButton, the reverse of their table order, so the order
  // expected below can't come from the order of these calls.
  RegisterTestType<TestWidget>(r, "GeStaticText");
  RegisterTestType<TestWidget>(r, "GeButton");
  r->Register(LateWidgetFactory::Instance());
  RegisterTestType<TestAlwaysWidget>(r, "GeButton");  // the first of a name stays
}

TEST(WindowFactoryRegistryTest, RegisterAllFollowsTheTableWithHookedFactoriesInTheirPlaces) {
  // The hook must be in place before the module is made, since the test itself never asks for the
  // registration.
  ScopedWidgetFactoryHook hook(&HookedFactories);
  UIModuleScope ui;
  GeWindowFactoryRegistry* r = ui.module->GetFactoryRegistry();
  EXPECT_EQ(GeWindowFactoryRegistry::Get(), r);
  const std::vector<std::string>& order = r->GetRegistrationOrder();
  // The hook's widgets and the framework's own in table order, skipped types left out, then
  // the hook's names outside the table, then the tests' own.
  const std::vector<std::string> head(order.begin(), order.begin() + 23);
  // Just the first 23 names are compared, because the tests' own types follow them. LateWidget
  // stands last here: it isn't in the table, so it comes after GeUserControlRef, the table's entry
  // 74.
  EXPECT_EQ(head, (std::vector<std::string>{"GeButton", "GeRootWindow", "GeStaticText", "GeTooltip", "GeContainer",
                                            "GeForm", "GeGoodsCaption", "GeAnchorContainer",
                                            "GeControlProxy", "GeTableLayout", "GePitchCaption", "GeSizableLocator",
                                            "GeBoxContainer", "GeVBoxLayout", "GeHBoxLayout", "GeTheatreLayout",
                                            "GeUIWindowAlphaTimeInterpolator", "GeUITranslateTween",
                                            "ScreenAnimationCtrl", "GeMovablePlane", "GeUserControl",
                                            "GeUserControlRef", "LateWidget"}));
  GeWindow* button = ui.module->CreateAndRegisterWindow("GeButton", "B", "");
  ASSERT_NE(button, nullptr);
  // GeButton was registered twice, for TestWidget and then for TestAlwaysWidget; the window's type
  // shows that the first one was kept.
  EXPECT_TRUE(GeWindowIsOfType(&TestWidget::ms_kClass, button));
  EXPECT_FALSE(button->HasFlag(GeWindowFlag::ModuleUpdated));
  EXPECT_EQ(r->CreateWidget("GeListview", "L"), nullptr);  // not landed: skipped at its place
  // Checks the table at two fixed places. Adding or removing an entry before GeUserControlRef
  // moves it off index 74, and this check has to change with it.
  EXPECT_EQ(std::string(GeWindowFactoryRegistry::kStandardTypes[0]), "GeButton");
  EXPECT_EQ(std::string(GeWindowFactoryRegistry::kStandardTypes[74]), "GeUserControlRef");
  ui.module->DestroyWindow(button);
}

TEST(WindowFactoryRegistryTest, TheModuleWidePointerGoesWithTheRegistry) {
  {
    // The inner scope destroys the module before the last check, which expects a null pointer and
    // not one to a registry that is gone.
    UIModuleScope ui;
    ASSERT_NE(GeWindowFactoryRegistry::Get(), nullptr);
  }
  EXPECT_EQ(GeWindowFactoryRegistry::Get(), nullptr);
}

// ---- layouts

TEST(LayoutGroupTest, TheGroupIsTheFileNameWithoutFolderAndExtension) {
  // Both slashes separate folders, and a dot in a folder name starts no extension: "a.b/c" gives
  // "c". In the \xB1 case the backslash is the second byte of a double-byte GBK character, so it
  // must stay in the name and not be taken for a separator.
  const struct {
    const char* path;
    const char* group;
  } cases[] = {
      {"UI/Layout/Main.fcf", "Main"}, {"Main", "Main"},       {"a.b/c", "c"},   {"Main.fcf", "Main"},
      {"UI\\Layout\\Main.fcf", "Main"}, {"UI\\a.b\\c", "c"}, {"UI/\xB1\\.fcf", "\xB1\\"}, {"dir/", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GeUILayoutBuilder::GroupNameOfPath(c.path), c.group) << c.path;
}

TEST_F(LayoutTest, NodesBuildWindowsByTypeOrSkinWithTheirEntriesInOrder) {
  // Added before the load, because the node type BlueSkin is resolved while the tree is built. The
  // second argument is the widget type that the skin stands for.
  M()->AddLookNFeel(std::make_unique<RecordingLookNFeel>("BlueSkin", "GeStaticText"));
  // The text mixes the cases to tell apart: entry keywords in different letter case, a repeated
  // Text, a Comment entry that must change nothing, a skin and an unknown name as types, a value
  // of 5000 characters and a rectangle with a bad number.
  PutText("ui/layout/main.fcf",
          "GeForm Main\n{\n"
          "  property Text = one\n"
          "  PROPERTY Text = two\n"
          "  UserProperty Kind = panel\n"
          "  Comment Text = ignored\n"
          "  BlueSkin Skinned\n  {\n  }\n"
          "  Unknown Lost\n  {\n    GeStaticText Orphan\n    {\n    }\n  }\n"
          "  GeStaticText Label\n  {\n    pRoPeRtY Text = label\n  }\n"
          "  GeStaticText Long\n  {\n    Property Text = " + std::string(5000, 'x') + "\n    Property Rect = x:bad y:1\n  }\n"
          "}\n"
          "GeStaticImage Loose\n{\n}\n"
          "GeUserControl Piece\n{\n}\n");
  const std::vector<uint32_t> handles = Load("Main.fcf");
  // Three nodes stand at the top level but two handles come back, for Main and Piece: a static
  // image isn't kept there, while a form and a user control are.
  ASSERT_EQ(handles.size(), 2u);
  GeWindow* main = M()->GetWindow(handles[0]);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetName(), "Main");
  EXPECT_EQ(main->GetText(), "two");  // the later entry wins
  EXPECT_EQ(main->GetUserProperty("Kind"), "panel");
  EXPECT_EQ(main->GetParent(), M()->GetRootWindow());
  EXPECT_TRUE(main->HasFlag(GeWindowFlag::Loaded));
  EXPECT_EQ(M()->GetWindow(handles[1])->GetName(), "Piece");
  // A skin as type: the skin's widget with the skin applied.
  GeWindow* skinned = M()->FindWindow("Skinned", "Main");
  ASSERT_NE(skinned, nullptr);
  // The skin was registered for GeStaticText, which the fixture maps to TestWidget.
  EXPECT_TRUE(GeWindowIsOfType(&TestWidget::ms_kClass, skinned));
  ASSERT_NE(skinned->GetLookNFeel(), nullptr);
  EXPECT_EQ(skinned->GetLookNFeel()->GetName(), "BlueSkin");
  // An unknown type skips its subtree; the top-level image was made and destroyed at once.
  EXPECT_EQ(M()->FindWindow("Lost", ""), nullptr);
  // Orphan has a known type, so it is missing only because its parent's type is unknown.
  EXPECT_EQ(M()->FindWindow("Orphan", ""), nullptr);
  EXPECT_EQ(M()->FindWindow("Loose", ""), nullptr);
  EXPECT_EQ(M()->FindWindow("Loose", "Main"), nullptr);
  GeWindow* label = M()->FindWindow("Label", "Main");
  ASSERT_NE(label, nullptr);
  // The entry was written as "pRoPeRtY", so this also shows that the keyword's letter case doesn't
  // matter.
  EXPECT_EQ(label->GetText(), "label");
  EXPECT_EQ(label->GetParent(), main);
  GeWindow* longText = M()->FindWindow("Long", "Main");
  ASSERT_NE(longText, nullptr);
  // The whole value arrives; a fixed buffer on the way would cut it.
  EXPECT_EQ(longText->GetText().size(), 5000u);
  EXPECT_EQ(longText->GetRect().x, 0.0f);  // a bad number reads as 0
  // The children are Skinned, Label and Long. Lost leaves no placeholder behind.
  EXPECT_EQ(main->GetChildCount(), 3);
}

TEST_F(LayoutTest, AnEmptyTypeTakesTheNameAsTypeAndTheBinaryFormComesFirst) {
  FcfDocument doc;
  // The first argument is the type, left empty, and the second the name. The child below is made
  // the same way, so the rule is checked at the top level and inside a tree.
  auto form = std::make_unique<FcfNode>("", "GeForm");
  form->AppendChild(std::make_unique<FcfNode>("", "GeStaticText"));
  form->AppendAttribute("Property", "Text", "binary");
  doc.GetRoot()->AppendChild(std::move(form));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteFcb(doc, bytes));
  MemoryFileSource::Mounted()->Put("ui/layout/login.fcb", bytes);
  // A text form of the same layout with a different window name. If it were read in place of the
  // binary one, TextForm would exist and the text would not be "binary".
  PutText("ui/layout/login.fcf", "GeForm TextForm\n{\n}\n");
  const std::vector<uint32_t> handles = Load("Login.fcf");
  ASSERT_EQ(handles.size(), 1u);
  GeWindow* w = M()->GetWindow(handles[0]);
  // The name was used up as the type, so the window gets the general placeholder name.
  EXPECT_EQ(w->GetName(), "__noname_window__");
  EXPECT_TRUE(GeWindowIsOfType(&GeForm::ms_kClass, w));
  EXPECT_EQ(w->GetText(), "binary");
  ASSERT_EQ(w->GetChildCount(), 1);
  EXPECT_EQ(w->GetChild(0)->GetName(), "__noname_window__");
  EXPECT_TRUE(GeWindowIsOfType(&TestWidget::ms_kClass, w->GetChild(0)));
  EXPECT_EQ(M()->FindWindow("TextForm", ""), nullptr);
}

TEST_F(LayoutTest, NothingIsBuiltWithoutAParentARootOrADocument) {
  PutText("ui/layout/main.fcf", "GeForm Main\n{\n}\n");
  GeUILayoutBuilder* b = M()->GetLayoutBuilder();
  std::vector<uint32_t> handles;
  // A parent without a root window, so the first call below fails for want of the root alone.
  GeWindow* parent = ui->Make("Parent");
  EXPECT_TRUE(b->BuildFromFile(handles, "UI/Layout/Main.fcf", parent, true).empty());  // no root yet
  EXPECT_TRUE(b->BuildFromFile(handles, "UI/Layout/Main.fcf", nullptr, true).empty());
  EXPECT_TRUE(Load("Missing.fcf").empty());
  EXPECT_EQ(M()->FindWindow("Main", ""), nullptr);
  // Null nodes are refused with a null or false result, so callers may pass them on unchecked.
  EXPECT_EQ(b->BuildNode(nullptr, parent, "g"), nullptr);
  EXPECT_FALSE(b->ApplyEntries(nullptr, parent));
  // A build under another parent keeps the root's draw list to its own children.
  ASSERT_NE(M()->CreateRootWindow(), nullptr);
  // The same text that gave nothing above now builds, because the root exists.
  ASSERT_EQ(b->BuildFromFile(handles, "UI/Layout/Main.fcf", parent, false).size(), 1u);
  GeWindow* main = M()->GetWindow(handles[0]);
  EXPECT_EQ(main->GetParent(), parent);
  // Main hangs under another parent; if it were in the root's draw list too, the root would hold a
  // window that is not its child.
  for (int i = 0; i < M()->GetRootWindow()->GetDrawListCount(); ++i)
    EXPECT_NE(M()->GetRootWindow()->GetDrawListChild(i), main);
  // The group comes from the file name, and here it happens to equal the window's name.
  EXPECT_EQ(M()->FindWindow("Main", "Main"), main);
}

// A box layout takes box containers only: a window it refuses goes at once with its subtree,
// and nothing of it outlives the form.
TEST_F(LayoutTest, AWindowABoxLayoutRefusesIsDestroyedWithItsSubtree) {
  // Refused holds a child of its own, so that the check covers the subtree and not just the window
  // turned away. Kept is a box container, and may hold a static text itself.
  PutText("ui/layout/boxes.fcf",
          "GeForm Main\n{\n"
          "  GeVBoxLayout Box\n  {\n"
          "    GeStaticText Refused\n    {\n      GeStaticText Inner\n      {\n      }\n    }\n"
          "    GeBoxContainer Kept\n    {\n      GeStaticText Held\n      {\n      }\n    }\n"
          "  }\n"
          "}\n");
  const std::vector<uint32_t> handles = Load("Boxes.fcf");
  ASSERT_EQ(handles.size(), 1u);
  GeWindow* box = M()->FindWindow("Box", "Boxes");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(M()->FindWindow("Refused", "Boxes"), nullptr);
  EXPECT_EQ(M()->FindWindow("Inner", "Boxes"), nullptr);
  GeWindow* kept = M()->FindWindow("Kept", "Boxes");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetParent(), box);
  ASSERT_NE(M()->FindWindow("Held", "Boxes"), nullptr);
  // Only Kept is left in the box, so the refused window takes up no place in the layout.
  EXPECT_EQ(box->GetChildCount(), 1);
  // Destroying the form must clear the index of all its names. Refused and Inner are looked up a
  // second time, in case the destruction brings back or leaves an entry for them.
  M()->DestroyWindow(M()->GetWindow(handles[0]));
  for (const char* name : {"Main", "Box", "Refused", "Inner", "Kept", "Held"})
    EXPECT_EQ(M()->FindWindow(name, "Boxes"), nullptr) << name;
}

TEST_F(LayoutTest, NodesDeeperThan256AreSkippedWithOneLine) {
  // Two top-level trees, each too deep. F0 is level 1, so F255 is level 256 and the last one
  // built. In the second tree the form Second is level 1 and S0 level 2, so the last one built is
  // S254.
  std::string text;
  const int depth = 300;
  for (int i = 0; i < depth; ++i) text += "GeForm F" + std::to_string(i) + "\n{\n";
  for (int i = 0; i < depth; ++i) text += "}\n";
  text += "GeForm Second\n{\n";
  for (int i = 0; i < depth; ++i) text += "GeStaticText S" + std::to_string(i) + "\n{\n";
  // One brace more than in the loop for the first tree, since Second has to be closed as well.
  for (int i = 0; i <= depth; ++i) text += "}\n";
  PutText("ui/layout/deep.fcf", text);
  LogLines().clear();
  // Both top-level windows stay: going too deep drops the nodes below the limit, not the tree.
  ASSERT_EQ(Load("Deep.fcf").size(), 2u);
  EXPECT_NE(M()->FindWindow("F255", "Deep"), nullptr);
  EXPECT_EQ(M()->FindWindow("F256", "Deep"), nullptr);
  EXPECT_NE(M()->FindWindow("S254", "Deep"), nullptr);
  EXPECT_EQ(M()->FindWindow("S255", "Deep"), nullptr);
  int lines = 0;
  // Adds one for each line that contains the text; the comparison's bool counts as 0 or 1.
  for (const std::string& l : LogLines()) lines += l.find("deeper than 256") != std::string::npos;
  EXPECT_EQ(lines, 2);  // once per top-level build
}

// ---- user controls

class UserControlTest : public LayoutTest {
protected:
  // Writes the list where the builder looks for it and loads the sets into the module's map. It
  // must run before a reference expands, and the set files have to be put before it.
  void LoadSets(const std::string& list) {
    PutText("ui/layout/usercontrolsets.fcf", list);
    M()->GetLayoutBuilder()->LoadUserControlSets(M()->GetUserControlSets());
  }
  // Makes the reference directly and not from a layout, so nothing calls OnLoaded for it: the test
  // does so once the properties are set.
  GeUserControlRef* MakeRef(const char* name, const GeRect& rect) {
    auto* ref = static_cast<GeUserControlRef*>(M()->CreateAndRegisterWindow("GeUserControlRef", name, "Panel"));
    ref->SetRect(rect);
    return ref;
  }
};

TEST_F(UserControlTest, AReferenceFindsItsSetByNormalisedNameAndStretchesOneCopy) {
  PutText("controls/common.fcf",
          "GeUserControl Slot\n{\n  Property Text = slot\n  GeStaticText Icon\n  {\n  }\n}\n"
          "GeForm NotAControl\n{\n}\n");
  LoadSets("Set = Controls/Common.fcf\n");
  // The key is the listed path in lower case. Indexing the map with a missing key would add an
  // empty entry, which the null check below then catches.
  GeUserControlSet* set = M()->GetUserControlSets()->sets["controls/common.fcf"].get();
  ASSERT_NE(set, nullptr);
  // The file also holds a form at its top level, which doesn't count as a control.
  EXPECT_EQ(set->GetDefinitionCount(), 1u);
  GeUserControlRef* ref = MakeRef("Ref", GeRect{10, 10, 200, 40});
  // A different spelling of the same path: dropping the leading ".\", joining the doubled
  // backslash, turning the slashes and lowering the case gives "controls/common.fcf".
  ref->SetProperty("ControlSetFile", ".\\CONTROLS\\\\Common.FCF");
  ref->SetProperty("ControlName", "Slot");
  EXPECT_EQ(ref->GetChildCount(), 0);  // nothing before loading
  ref->OnLoaded();
  ASSERT_EQ(ref->GetChildCount(), 1);
  GeWindow* copy = ref->GetChild(0);
  EXPECT_EQ(copy->GetName(), "__Slot");
  EXPECT_TRUE(GeWindowIsOfType(&GeUserControl::ms_kClass, copy));
  // The position is relative to the reference, so its own 10, 10 doesn't appear; the size is the
  // reference's 200 x 40.
  EXPECT_EQ(copy->GetRect(), (GeRect{0, 0, 200, 40}));
  const uint32_t anchors = GeWindowFlag::AnchorAtTop | GeWindowFlag::AnchorAtLeft | GeWindowFlag::AnchorAtRight |
                           GeWindowFlag::AnchorAtBottom;
  // All four anchors must be set, hence the comparison with the full mask: a plain test for
  // non-zero would pass with one.
  EXPECT_EQ(copy->GetFlags() & anchors, anchors);
  EXPECT_TRUE(copy->IsVisible(false));
  EXPECT_TRUE(copy->HasFlag(GeWindowFlag::Loaded));
  EXPECT_EQ(copy->GetText(), "slot");
  EXPECT_EQ(copy->GetGroupName(), "Panel");
  EXPECT_EQ(M()->FindWindow("Slot", "Panel"), copy);  // the index keeps the control's name
  EXPECT_EQ(copy->GetChildCount(), 1);
  std::string text;
  // The property reads back as it was written; normalising serves the lookup and doesn't change
  // the stored text.
  EXPECT_TRUE(ref->GetProperty("ControlSetFile", text));
  EXPECT_EQ(text, ".\\CONTROLS\\\\Common.FCF");
}

TEST_F(UserControlTest, ChangingTheControlOfALoadedReferenceReplacesTheCopy) {
  PutText("controls/common.fcf", "GeUserControl A\n{\n}\nGeUserControl B\n{\n}\n");
  LoadSets("Set = controls/common.fcf\n");
  GeUserControlRef* ref = MakeRef("Ref", GeRect{0, 0, 50, 20});
  ref->SetControlSetFile("controls/common.fcf");
  ref->SetControlName("A");
  ref->OnLoaded();
  ASSERT_EQ(ref->GetChildCount(), 1);
  // Keeps the handle and not the pointer, since the first copy is released by the change below.
  const uint32_t first = ref->GetChild(0)->GetHandle();
  // The reference is already loaded, so the change takes effect at once, without another OnLoaded.
  ref->SetProperty("ControlName", "B");
  ASSERT_EQ(ref->GetChildCount(), 1);
  EXPECT_EQ(ref->GetChild(0)->GetName(), "__B");
  // The old handle may be empty or may already belong to another window. Both are accepted, as
  // long as it no longer leads to the copy of A.
  EXPECT_NE(M()->GetWindow(first) ? M()->GetWindow(first)->GetName() : std::string(), "__A");
  EXPECT_EQ(M()->FindWindow("A", "Panel"), nullptr);  // the released copy left no index entry
  EXPECT_EQ(M()->FindWindow("A", ""), nullptr);
  EXPECT_EQ(M()->FindWindow("B", "Panel"), ref->GetChild(0));
  // An unknown control still removes the copy of B, so the reference ends up empty and doesn't
  // keep showing the old control.
  ref->SetProperty("ControlName", "Missing");
  EXPECT_EQ(ref->GetChildCount(), 0);
  ref->SetProperty("ControlName", "A");
  // The control name is valid again, so it is the unlisted set file alone that leaves the
  // reference empty.
  ref->SetProperty("ControlSetFile", "nowhere.fcf");
  EXPECT_EQ(ref->GetChildCount(), 0);
  ref->OnLoaded();  // once only
  EXPECT_EQ(ref->GetChildCount(), 0);
}

TEST_F(UserControlTest, AControlHoldingItselfStopsAtTheSecondCopyWithOneAssertion) {
  // Loop contains a reference to Loop. The way down is Outer, first copy, Inner, second copy, and
  // there the expansion has to stop.
  PutText("controls/self.fcf",
          "GeUserControl Loop\n{\n  GeUserControlRef Inner\n  {\n"
          "    Property ControlSetFile = controls/self.fcf\n    Property ControlName = Loop\n  }\n}\n");
  LoadSets("Set = controls/self.fcf\n");
  LogLines().clear();
  GeUserControlRef* ref = MakeRef("Outer", GeRect{0, 0, 100, 100});
  ref->SetControlSetFile("controls/self.fcf");
  ref->SetControlName("Loop");
  ref->OnLoaded();
  ASSERT_EQ(ref->GetChildCount(), 1);
  GeWindow* copy = ref->GetChild(0);
  EXPECT_EQ(copy->GetName(), "__Loop");
  ASSERT_EQ(copy->GetChildCount(), 1);
  GeWindow* inner = copy->GetChild(0);
  ASSERT_EQ(inner->GetChildCount(), 1);
  GeWindow* innerCopy = inner->GetChild(0);
  // The first copy was renamed to "__Loop", anchored and marked as loaded. The second keeps the
  // plain name and lacks those flags, which shows that it was made but not set up.
  EXPECT_EQ(innerCopy->GetName(), "Loop");  // unconfigured
  EXPECT_FALSE(innerCopy->HasFlag(GeWindowFlag::Loaded));
  EXPECT_FALSE(innerCopy->HasFlag(GeWindowFlag::AnchorAtBottom));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Assert|300|.\\GeUserControlSet(72)"}));
  // The nesting count is back at 0 after the stop; a count left above it would make a later use of
  // Loop look like recursion.
  EXPECT_EQ(M()->GetUserControlSets()->sets["controls/self.fcf"]->FindDefinition("Loop")->nesting, 0);
}

TEST_F(UserControlTest, AChainOfControlsDeeperThan256StopsWithOneLine) {
  // C0 holds a reference to C1, C1 to C2, ... C299 is empty.
  std::string text;
  const int links = 300;
  // The last control gets no reference, so the chain ends by itself at C299, beyond the limit of
  // 256. No control repeats, so the recursion check of the test above does not apply.
  for (int i = 0; i < links; ++i) {
    text += "GeUserControl C" + std::to_string(i) + "\n{\n";
    if (i + 1 < links) {
      text += "  GeUserControlRef Next\n  {\n    Property ControlSetFile = chain.fcf\n    Property ControlName = C" +
              std::to_string(i + 1) + "\n  }\n";
    }
    text += "}\n";
  }
  PutText("chain.fcf", text);
  LoadSets("Set = chain.fcf\n");
  LogLines().clear();
  GeUserControlRef* ref = MakeRef("Ref", GeRect{0, 0, 10, 10});
  ref->SetControlSetFile("chain.fcf");
  ref->SetControlName("C0");
  ref->OnLoaded();
  int depth = 0;
  // Each window on the way has one child at most, so following the first child walks the whole
  // chain.
  for (GeWindow* w = ref; w->GetChildCount() > 0; w = w->GetChild(0)) ++depth;
  // Copies C0 to C255 are made, 256 in all, each holding a reference. The walk ends at the
  // reference in C255, which stays empty.
  EXPECT_EQ(depth, 2 * 256);  // copy and reference per link
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"UI.UserControl|300|User controls nested deeper than 256 skipped"}));
}

TEST_F(UserControlTest, MissingListsSetsAndTwiceDefinedControlsAreLogged) {
  // Makes sure that the list file is absent, so that the load below logs the first of the three
  // expected lines.
  MemoryFileSource::Mounted()->Remove("ui/layout/usercontrolsets.fcf");
  LogLines().clear();
  M()->GetLayoutBuilder()->LoadUserControlSets(M()->GetUserControlSets());
  PutText("controls/twice.fcf", "GeUserControl Dup\n{\n  Property Text = first\n}\n"
                                "GeUserControl Dup\n{\n  Property Text = second\n}\n");
  // The list names a file that doesn't exist and one that defines Dup twice. The missing file must
  // not keep the next one from loading.
  LoadSets("A = controls/missing.fcf\nB = Controls\\Twice.fcf\n");
  // In order, the lines say that the list file does not exist, that the set controls/missing.fcf
  // does not exist, and that the control Dup is defined more than once.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"UI.UserControl|300|UserControlSets.fcf文件不存在！",
                                                  "UI.UserControl|300|UserControlSet:controls/missing.fcf 不存在",
                                                  "UI.UserControl|300|UserControl:Dup 重复定义"}));
  GeUserControlRef* ref = MakeRef("Ref", GeRect{0, 0, 10, 10});
  ref->SetControlSetFile("controls/twice.fcf");
  ref->SetControlName("Dup");
  ref->OnLoaded();
  ASSERT_EQ(ref->GetChildCount(), 1);
  EXPECT_EQ(ref->GetChild(0)->GetText(), "second");  // the later definition wins
  // The set whose file is missing has an entry in the map as well.
  EXPECT_EQ(M()->GetUserControlSets()->sets.size(), 2u);
}

TEST_F(UserControlTest, TheSampleLoginLayoutPlacesItsControls) {
  // The sample files are read from the source tree, whose place the test learns from the
  // environment; without it the test is skipped, not failed.
  const char* source = std::getenv("GE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "GE_SOURCE_DIR is not set (run through ctest)";
  const std::string root = std::string(source) + "/data/sample/";
  // Copies the files from disk into the memory source under their relative names, so the loader
  // finds them as it does the texts of the other tests.
  for (const char* file : {"UI/Layout/UserControlSets.fcf", "UI/Layout/Login.fcf", "UI/Layout/Controls/Common.fcf"}) {
    std::ifstream in(root + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    PutText(file, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The fixture doesn't register this type. Without it the two edit boxes would be skipped as
  // unknown nodes and the lookups below would find nothing.
  RegisterTestType<TestWidget>(M()->GetFactoryRegistry(), "GeUIRichEditbox");
  LogLines().clear();
  M()->GetLayoutBuilder()->LoadUserControlSets(M()->GetUserControlSets());
  // An empty log shows that the list and each set it names were found and that no control is
  // defined twice.
  EXPECT_TRUE(LogLines().empty());
  const std::vector<uint32_t> handles = Load("Login.fcf");
  // The login form alone (the canvas plate has a layout of its own).
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(M()->GetWindow(handles[0])->GetName(), "LoginForm");
  // The account and password boxes are rich edit boxes (a widget of a higher layer, stood in for
  // here), placed by the form, each with its label on its row to its left.
  const struct {
    const char* name;
    GeRect rect;
    const char* label;
    const char* text;
  } boxes[] = {{"Account", GeRect{104, 80, 256, 32}, "AccountLabel", "账　号"},
               {"Password", GeRect{104, 124, 256, 32}, "PasswordLabel", "密　码"}};
  for (const auto& b : boxes) {
    GeWindow* box = M()->FindWindow(b.name, "Login");
    ASSERT_NE(box, nullptr) << b.name;
    EXPECT_EQ(box->GetRect(), b.rect) << b.name;
    GeWindow* label = M()->FindWindow(b.label, "Login");
    ASSERT_NE(label, nullptr) << b.label;
    EXPECT_EQ(label->GetText(), b.text) << b.label;
    const GeRect at = label->GetRect();
    EXPECT_EQ(at.y, b.rect.y) << b.label;
    // The label's right edge may touch the box but not run into it: for Account, x plus width is
    // at most 104.
    EXPECT_LE(at.x + at.w, b.rect.x) << b.label;
  }
}

}  // namespace
