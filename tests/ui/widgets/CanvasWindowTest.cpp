// The canvas window over a recording canvas: timed and marked redraws, presentation at the rounded
// screen position, clipping to the canvas only, its properties and a window without a canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/NullCanvas.h"
#include "tests/support/UIInputSupport.h"
#include "ui/widgets/GeCanvasWindow.h"
#include "ui/widgets/GeWidgetFactories.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

std::string CanvasRectText(const GeRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%g,%g %gx%g", r.x, r.y, r.w, r.h);
  return text;
}

// Records what the window asks of its canvas.
class CanvasLog final : public NullCanvas {
public:
  void SetSize(const GeSize& size) override {
    NullCanvas::SetSize(size);
    log.push_back("size " + std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)));
  }
  void Invalidate() override {
    NullCanvas::Invalidate();
    log.push_back("invalidate");
  }
  bool BeginDraw() override {
    log.push_back("begin");
    return true;
  }
  void EndDraw() override {
    log.push_back("end");
    m_invalid = false;
  }
  void Present(const GePoint& p) override {
    char text[64];
    std::snprintf(text, sizeof text, "present %g,%g", p.x, p.y);
    log.push_back(text);
  }
  void ReleaseTargets() override { log.push_back("release"); }
  Strings Take() {
    Strings out;
    out.swap(log);
    return out;
  }
  Strings log;
};

// A canvas window drawing into its own recording canvas.
class RecordingCanvasWindow final : public GeCanvasWindow {
public:
  explicit RecordingCanvasWindow(const char* name) : GeCanvasWindow(name, &canvas) {}
  CanvasLog canvas;
};

// Records that it was rendered.
class RenderProbe final : public GeWindow {
public:
  explicit RenderProbe(const char* name) : GeWindow(name) {}
  void Render() override {
    ++renders;
    GeWindow::Render();
  }
  int renders = 0;
};

class CanvasWindowTest : public ::testing::Test {
protected:
  CanvasWindowTest() {
    RegisterTestType<RecordingCanvasWindow>(s.module->GetFactoryRegistry(), "RecordingCanvasWindow");
    RegisterTestType<RenderProbe>(s.module->GetFactoryRegistry(), "RenderProbe");
  }
  RecordingCanvasWindow* Window(GeWindow* parent, const GeRect& rect) {
    auto* w = static_cast<RecordingCanvasWindow*>(s.Add("Canvas", parent, rect, "RecordingCanvasWindow"));
    w->canvas.Take();
    return w;
  }
  UIInputScope s;
};

// RefreshTime 0.5 marks the canvas each time the frame time adds up to it (the excess dropped);
// 0, negative and NaN times never do.
TEST_F(CanvasWindowTest, RefreshTimeMarksTheCanvasPeriodically) {
  RecordingCanvasWindow* w = Window(nullptr, GeRect{0, 0, 100, 50});
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::OwnCanvas));
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::RootUpdated));
  w->SetProperty("RefreshTime", "0.5");
  const struct {
    float dt;
    bool marks;
    float elapsed;
  } frames[] = {{0.3f, false, 0.3f}, {0.3f, true, 0.0f}, {0.49f, false, 0.49f}, {0.01f, true, 0.0f}, {2.0f, true, 0.0f}};
  for (const auto& f : frames) {
    w->Update(f.dt);
    EXPECT_EQ(w->canvas.Take(), f.marks ? Strings{"invalidate"} : Strings{}) << f.dt;
    EXPECT_FLOAT_EQ(w->GetElapsed(), f.elapsed);
  }
  for (const char* time : {"0", "-1", "nan", "x"}) {
    w->SetProperty("RefreshTime", time);
    w->Update(10.0f);
    EXPECT_TRUE(w->canvas.Take().empty()) << time;
  }
  // The root's per-frame update reaches it.
  w->SetProperty("RefreshTime", "0.5");
  s.root->UpdateWindows(0.6f);
  EXPECT_EQ(w->canvas.Take(), Strings{"invalidate"});
}

// The subtree is drawn into the canvas only while it is marked; the texture is presented every
// frame at the screen position rounded (value + 0.001 to the nearest), and a size of 99.9995 is 100.
TEST_F(CanvasWindowTest, TheSubtreeIsDrawnWhenMarkedAndPresentedAtRoundedPositions) {
  GeWindow* parent = s.Add("Parent", nullptr, GeRect{100, 50, 300, 300});
  RecordingCanvasWindow* w = Window(parent, GeRect{0.4f, 0.6f, 99.9995f, 40});
  auto* probe = static_cast<RenderProbe*>(s.Add("Probe", w, GeRect{5, 5, 10, 10}, "RenderProbe"));
  w->canvas.Take();
  EXPECT_EQ(probe->GetCanvas(), &w->canvas) << "children draw into it";
  EXPECT_EQ(CanvasRectText(w->GetScreenRect()), "100,51 100x40");
  EXPECT_EQ(CanvasRectText(w->GetFrameRect()), "0,0 100x40");
  w->Draw();
  EXPECT_EQ(w->canvas.Take(), (Strings{"begin", "end", "present 100,51"}));
  EXPECT_EQ(probe->renders, 1);
  w->Draw();
  EXPECT_EQ(w->canvas.Take(), (Strings{"present 100,51"}));
  EXPECT_EQ(probe->renders, 1);
  // A change inside marks it again; a size change marks and resizes it.
  probe->SetText("x");
  EXPECT_EQ(w->canvas.Take(), Strings{"invalidate"});
  w->Draw();
  w->canvas.Take();
  w->SetSize(GeSize{120, 40});
  EXPECT_TRUE(w->canvas.IsInvalid());
  EXPECT_EQ(w->canvas.Take().back(), "size 120x40");
  // Hidden, nothing is drawn or presented.
  w->SetVisible(false);
  w->canvas.Take();
  w->Draw();
  w->RenderOverlay();
  EXPECT_TRUE(w->canvas.Take().empty());
  w->SetVisible(true);
  w->canvas.Take();
  w->ReleaseCanvasTargets();
  EXPECT_EQ(w->canvas.Take(), Strings{"release"});
}

// A child sticking out is cut to the canvas; the canvas window is not cut by its own parent.
TEST_F(CanvasWindowTest, ChildrenAreClippedToTheCanvasOnly) {
  GeWindow* parent = s.Add("Parent", nullptr, GeRect{10, 10, 50, 50});
  RecordingCanvasWindow* w = Window(parent, GeRect{20, 20, 100, 80});
  GeWindow* child = s.Add("Child", w, GeRect{60, 50, 100, 100});
  EXPECT_EQ(CanvasRectText(w->GetClippedScreenRect()), "30,30 100x80");
  EXPECT_EQ(CanvasRectText(w->GetClippedCanvasRect()), "0,0 100x80");
  EXPECT_EQ(CanvasRectText(child->GetClippedCanvasRect()), "60,50 40x30");
  EXPECT_EQ(CanvasRectText(child->GetCanvasRect()), "60,50 100x100");
}

TEST_F(CanvasWindowTest, CanvasPropertiesReachTheCanvas) {
  RecordingCanvasWindow* w = Window(nullptr, GeRect{0, 0, 10, 10});
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {{"CanvasName", "Plate", "Plate"},      {"CanvasShader", "GeMaskCanvas", "GeMaskCanvas"},
               {"CanvasShader", "GeImagePoint", "GeMaskCanvas"}, {"FillByBackbuffer", "True", "true"},
               {"FillByBackbuffer", "yes", "false"},  {"Rotate", "12.5", "12.5"},
               {"Rotate", "inf", "0"},                {"RefreshTime", "0.25", "0.25"}};
  for (const auto& c : cases) {
    w->SetProperty(c.name, c.value);
    std::string text;
    ASSERT_TRUE(w->GetProperty(c.name, text)) << c.name;
    EXPECT_EQ(text, c.readBack) << c.name << "=" << c.value;
  }
}

// Without a screen module the factory's window has no canvas: no flags, no drawing, empty canvas
// properties.
TEST(CanvasWindowFactoryTest, AWindowWithoutACanvasDrawsNothing) {
  ScopedWidgetFactoryHook hook(&RegisterWidgetFactories);
  UIModuleScope ui;
  GeWindow* w = ui.module->CreateAndRegisterWindow("GeCanvasWindow", "C", "");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowClass(), &GeCanvasWindow::ms_kClass);
  EXPECT_EQ(w->GetCanvas(), nullptr);
  EXPECT_FALSE(w->HasFlag(GeWindowFlag::OwnCanvas));
  EXPECT_FALSE(w->HasFlag(GeWindowFlag::RootUpdated));
  w->SetProperty("CanvasName", "Plate");
  std::string text = "?";
  EXPECT_TRUE(w->GetProperty("CanvasName", text));
  EXPECT_EQ(text, "");
  w->Draw();
  w->Update(1.0f);
}

}  // namespace
