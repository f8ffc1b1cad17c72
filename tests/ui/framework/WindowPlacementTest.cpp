// Placement after loading at the interface scales, re-anchoring, re-alignment and the anchoring
// of children after a parent's resize.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"

using namespace uitest;

namespace {

// The screen module with the interface scale the scripts give.
class ScaledScreen {
public:
  // The order counts: the script text is in the mounted memory source before the script module
  // starts, and the screen module comes last, after the engine that its atlas needs. At scale 1
  // nothing is started at all.
  explicit ScaledScreen(float scale) {
    if (scale == 1.0f) return;  // without a screen module the scale is 1
    char body[96];
    std::snprintf(body, sizeof body, "function GetScreenScaleValue() return %g end\n", double(scale));
    MemoryFileSource::Mounted()->Put("GameBooter.lua", body);
    m_started = GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    // The interface's start gives the screen module an icon atlas, whose texture needs the engine.
    m_engine = NiEngineStartup(nullptr);
    GeScreenModuleImpl::Instance();
  }
  // Undoes the constructor backwards. The destroy calls also run at scale 1, where nothing was
  // created here; only the engine's shutdown depends on a flag. Clearing the memory source keeps
  // one case's scale script out of the next.
  ~ScaledScreen() {
    GeScreenModuleImpl::DestroyInstance();
    if (m_engine) NiEngineShutdown();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  bool Started() const { return m_started; }

private:
  bool m_started = true;
  bool m_engine = false;
};

// Rectangles are compared as text: %g keeps six significant digits, so 1156.0001 and 1156 count as
// equal and a failure prints all four numbers. A negative zero would print as -0 and differ from
// 0.
std::string Text(const GeRect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g, %g)", double(r.x), double(r.y), double(r.w), double(r.h));
  return b;
}

TEST(WindowPlacementTest, RelayoutScalesRoundsAndAnchorsInItsContainer) {
  using namespace GeAnchor;
  // Values are scaled first and rounded after: at scale 2, 10.4 gives 20.8 and then 21, where
  // rounding first would give 20. Halves go up, 100.5 to 101. The offset anchors measure from a
  // 1024 by 768 frame that is scaled too: x 900 in a container 1280 wide gives 900 + 1280 - 1024 =
  // 1156 at scale 1, and 1800 + 1280 - 2048 = 1032 at scale 2.
  const struct {
    float scale;
    uint32_t anchor;
    GeRect in;
    GeSize container;
    // MaxSize takes the larger of the two ratios and centres the result: 400/100 = 4 and 300/50 =
    // 6, so 100 by 50 grows to 600 by 300 and x becomes (400 - 600) / 2 = -100. The centre offset
    // at scale 2 keeps the middle at 100 + 20 = 120, so the doubled height of 80 starts at 80.
    GeRect out;
  } cases[] = {
      {1.0f, 0, {10.4f, 20.6f, 100.5f, 50.5f}, {1024, 768}, {10, 21, 101, 51}},
      {0.5f, 0, {10.4f, 20.6f, 100.5f, 50.5f}, {1024, 768}, {5, 10, 50, 25}},
      {2.0f, 0, {10.4f, 20.6f, 100.5f, 50.5f}, {1024, 768}, {21, 41, 201, 101}},
      {1.0f, HorzRightOffset, {900, 0, 100, 20}, {1280, 768}, {1156, 0, 100, 20}},
      {2.0f, HorzRightOffset, {900, 0, 100, 20}, {1280, 768}, {1032, 0, 200, 40}},
      {1.0f, VertBottomOffset, {0, 700, 10, 20}, {1024, 900}, {0, 832, 10, 20}},
      {2.0f, VertCenterOffset, {0, 100, 50, 40}, {1024, 768}, {0, 80, 100, 80}},  // the centre stays
      {1.0f, MaxSize, {0, 0, 100, 50}, {400, 300}, {-100, 0, 600, 300}},
      {1.0f, MaxSize, {0, 0, 100, 0}, {400, 300}, {0, 0, 100, 0}},  // no height: no factor
      {1.0f, HorzLeft | HorzRight | VertTop | VertBottom, {5, 5, 10, 10}, {200, 100}, {0, 0, 200, 100}},
      {1.0f, HorzCenter | VertCenter, {0, 0, 100, 50}, {400, 300}, {150, 125, 100, 50}},
      {1.0f, HorzRight | VertBottom, {0, 0, 100, 50}, {400, 300}, {300, 250, 100, 50}},
      {1.0f, HorzCenter | HorzLeft, {7, 0, 100, 50}, {400, 300}, {150, 0, 100, 50}},  // the first rule holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " anchor " + std::to_string(c.anchor) + " " + Text(c.in));
    // Declared before the UI module, so that the module starts with the scale in place and is gone
    // before the screen module is destroyed.
    ScaledScreen screen(c.scale);
    ASSERT_TRUE(screen.Started());
    UIModuleScope ui;
    ASSERT_FLOAT_EQ(ui.module->GetScreenScale(), c.scale);
    GeWindow* parent = ui.Make("Parent");
    GeWindow* w = ui.Make("W");
    parent->AddChild(w);
    parent->SetRect(GeRect{0, 0, c.container.w, c.container.h});
    w->SetRect(c.in);
    w->SetAnchor(c.anchor);
    w->Relayout(false);
    EXPECT_EQ(Text(w->GetRect()), Text(c.out));
    EXPECT_EQ(Text(parent->GetRect()), Text(GeRect{0, 0, c.container.w, c.container.h}));  // not recursive
  }
}

TEST(WindowPlacementTest, ReanchoringUsesTheReferenceFrameAndRealignTheScale) {
  ScaledScreen screen(2.0f);
  ASSERT_TRUE(screen.Started());
  UIModuleScope ui;
  GeWindow* parent = ui.Make("Parent");
  parent->SetRect(GeRect{0, 0, 1280, 900});
  const struct {
    uint32_t anchor;
    GeRect in;
    // ApplyAnchor leaves the scale of 2 out: 900 + 1280 - 1024 = 1156 and 700 + 900 - 768 = 832.
    GeRect anchored;
    // Realign moves by the scaled frame but keeps the size: 900 + 1280 - 2048 = 132 and 700 + 900
    // - 1536 = 64. Centring gives (1280 - 100) / 2 = 590 either way, and MaxSize changes nothing
    // in either call.
    GeRect realigned;
  } cases[] = {
      {GeAnchor::HorzRightOffset, {900, 0, 100, 20}, {1156, 0, 100, 20}, {132, 0, 100, 20}},
      {GeAnchor::VertBottomOffset, {0, 700, 10, 20}, {0, 832, 10, 20}, {0, 64, 10, 20}},
      {GeAnchor::VertCenterOffset | GeAnchor::HorzCenter, {0, 33, 100, 20}, {590, 33, 100, 20}, {590, 33, 100, 20}},
      {GeAnchor::MaxSize, {3, 4, 100, 50}, {3, 4, 100, 50}, {3, 4, 100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    GeWindow* w = ui.Make("W");
    parent->AddChild(w);
    w->SetRect(c.in);
    w->SetAnchor(c.anchor);
    w->ApplyAnchor(false);
    EXPECT_EQ(Text(w->GetRect()), Text(c.anchored));
    // Placed once, the window stays where it is when anchored or aligned again in the same parent.
    w->ApplyAnchor(false);
    w->Realign();
    EXPECT_EQ(Text(w->GetRect()), Text(c.anchored));
    // A second window is needed because the first already counts as placed and Realign no longer
    // moves it.
    GeWindow* fresh = ui.Make("Fresh");
    parent->AddChild(fresh);
    fresh->SetRect(c.in);
    fresh->SetAnchor(c.anchor);
    fresh->Realign();
    EXPECT_EQ(Text(fresh->GetRect()), Text(c.realigned));
    ui.module->DestroyWindow(w);
    ui.module->DestroyWindow(fresh);
  }
}

// A form opened again and again on a screen other than the reference one keeps its place, and a
// parent that grows moves an offset-anchored child by the growth alone (its distance from the
// right and bottom edges kept).
TEST(WindowPlacementTest, OffsetAnchorsPlaceAWindowOnceAndThenKeepItsDistanceFromTheEdges) {
  UIModuleScope ui;
  GeWindow* parent = ui.Make("Parent");
  parent->SetRect(GeRect{0, 0, 800, 600});
  GeWindow* w = ui.Make("W");
  parent->AddChild(w);
  w->SetRect(GeRect{640, 40, 360, 300});
  w->SetAnchor(GeAnchor::HorzRightOffset | GeAnchor::VertBottomOffset);
  w->Relayout(false);
  // At scale 1, 640 + 800 - 1024 = 416 and 40 + 600 - 768 = -128. A negative position is kept, not
  // pulled back to the parent's edge.
  const std::string placed = Text(GeRect{416, -128, 360, 300});
  EXPECT_EQ(Text(w->GetRect()), placed);
  for (int open = 0; open < 3; ++open) w->ApplyAnchor(false);
  EXPECT_EQ(Text(w->GetRect()), placed);
  // Moved by its panel (its bottom edge kept while it shrinks), then anchored again: it stays.
  w->SetRect(GeRect{416, 100, 360, 72});
  w->ApplyAnchor(false);
  EXPECT_EQ(Text(w->GetRect()), Text(GeRect{416, 100, 360, 72}));
  // The growth counts from the parent's last size, not from the reference frame: 416 + 224 = 640
  // and 100 + 168 = 268. The gaps to the right and bottom edges stay 24 and 428.
  parent->SetRect(GeRect{0, 0, 1024, 768});
  w->ApplyAnchor(false);
  EXPECT_EQ(Text(w->GetRect()), Text(GeRect{640, 268, 360, 72}));
}

TEST(WindowPlacementTest, UnsetSizesAndTheRootAreNotPlacedButTheirChildrenAre) {
  UIModuleScope ui;
  for (const char* type : {"TestWidget", "GeRootWindow"}) {
    SCOPED_TRACE(type);
    GeWindow* outer = ui.module->CreateAndRegisterWindow(type, "Outer", "");
    GeWindow* inner = ui.Make("Inner");
    outer->AddChild(inner);
    // The widget is left alone because its size is unset, the root although its size is set. The
    // fractions show it: 10.4 would become 10 if the window were placed.
    const GeRect outerRect = std::string(type) == "TestWidget" ? GeRect{10.4f, 1.6f, -1, -1} : GeRect{10.4f, 1.6f, 50.5f, 20.2f};
    outer->SetRect(outerRect);
    inner->SetRect(GeRect{1.4f, 2.6f, 3.5f, 4.5f});
    outer->Relayout(true);
    EXPECT_EQ(Text(outer->GetRect()), Text(outerRect));
    EXPECT_EQ(Text(inner->GetRect()), Text(GeRect{1, 3, 4, 5}));
    ui.module->DestroyWindow(outer);
  }
}

TEST(WindowPlacementTest, ChildrenFollowTheirAnchorFlagsWhenTheParentResizes) {
  UIModuleScope ui;
  using namespace GeWindowFlag;
  // The parent grows from 200 by 100 to 300 by 140. Anchored to the right and bottom, the child
  // moves by the whole 100 and 40, to 110 and 50; anchored to all four edges it grows by them, to
  // 120 by 60; with no flag it moves by half, to 60 and 30.
  const struct {
    uint32_t flags;
    GeRect out;
    int sizeEvents;
  } cases[] = {
      {AnchorAtTop | AnchorAtLeft, {10, 10, 20, 20}, 0},
      {AnchorAtBottom | AnchorAtRight, {110, 50, 20, 20}, 0},
      {AnchorAtTop | AnchorAtBottom | AnchorAtLeft | AnchorAtRight, {10, 10, 120, 60}, 1},
      {0, {60, 30, 20, 20}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    GeWindow* parent = ui.Make("P");
    GeWindow* child = ui.Make("C");
    GeWindow* grandchild = ui.Make("G");
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->SetRect(GeRect{0, 0, 200, 100});
    child->SetRect(GeRect{10, 10, 20, 20});
    grandchild->SetRect(GeRect{1, 1, 5, 5});
    parent->OnLoaded();
    // A new window starts with the top and left flags set, so all four are cleared before the
    // row's own are added.
    child->SetFlag(AnchorAtTop | AnchorAtBottom | AnchorAtLeft | AnchorAtRight, false);
    child->SetFlag(c.flags, true);
    // The events are given plain functions, which cannot capture the row's variables, so what they
    // hear is sorted by window handle in a static map. It outlives the row and is cleared before
    // counting.
    struct Count {
      static std::vector<GeSize>& Of(int handle) {
        static std::map<int, std::vector<GeSize>> m;
        return m[handle];
      }
      static void Add(int handle, GeSize delta) { Of(handle).push_back(delta); }
    };
    Count::Of(int(child->GetHandle())).clear();
    Count::Of(int(grandchild->GetHandle())).clear();
    child->SizeEvent().Add(&Count::Add);
    grandchild->SizeEvent().Add(&Count::Add);
    parent->SetSize(GeSize{300, 140});
    EXPECT_EQ(Text(child->GetRect()), Text(c.out));
    EXPECT_EQ(int(Count::Of(int(child->GetHandle())).size()), c.sizeEvents);
    // The grandchild hears the first window's notice with that delta, and nothing from its own
    // parent's anchoring.
    ASSERT_EQ(Count::Of(int(grandchild->GetHandle())).size(), 1u);
    EXPECT_EQ(Count::Of(int(grandchild->GetHandle()))[0].w, 100.0f);
    EXPECT_EQ(Text(grandchild->GetRect()), Text(GeRect{1, 1, 5, 5}));
    ui.module->DestroyWindow(parent);
  }
}

TEST(WindowPlacementTest, RectanglesClipAgainstTheParentUnlessNotClip) {
  UIModuleScope ui;
  GeWindow* parent = ui.Make("P");
  GeWindow* child = ui.Make("C");
  parent->AddChild(child);
  parent->SetRect(GeRect{100, 50, 40, 30});
  child->SetRect(GeRect{30, 20, 20, 20});
  EXPECT_EQ(Text(child->GetScreenRect()), Text(GeRect{130, 70, 20, 20}));
  EXPECT_EQ(Text(child->GetClippedScreenRect()), Text(GeRect{130, 70, 10, 10}));
  EXPECT_EQ(Text(child->GetClippedDisplayRect()), Text(GeRect{130, 70, 10, 10}));
  EXPECT_TRUE(child->HitTest(GePoint{139.5f, 79.5f}));
  EXPECT_FALSE(child->HitTest(GePoint{140, 75}));  // the right edge is outside
  child->SetFlag(GeWindowFlag::NotClip, true);
  child->RecalcLayout();
  EXPECT_EQ(Text(child->GetClippedScreenRect()), Text(GeRect{130, 70, 20, 20}));
  child->SetRect(GeRect{50, 0, 5, 5});  // outside: nothing visible
  child->SetFlag(GeWindowFlag::NotClip, false);
  child->RecalcLayout();
  // A window clipped away entirely gives the zero rectangle, not an empty one at its own place,
  // 150 and 50.
  EXPECT_EQ(Text(child->GetClippedScreenRect()), Text(GeRect{}));
}

}  // namespace
