// The scroll box: children waiting for the load, the inner box measured to its content, the bar's
// range and visibility, wheel and thumb offsets and the kept offset of a rebuilt content.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIBox.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace scrollboxtest {
namespace {

// Stands for the tree view's nodes, which the box keeps as its own children.
class FakeTreeNode final : public TestWidget {
public:
  explicit FakeTreeNode(const char* name) : TestWidget(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
};
const GeWindowClass FakeTreeNode::ms_kClass = {"GeUITTreeViewNode", &GeWindow::ms_kClass};

class ScrollBoxTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterTestType<FakeTreeNode>(s->module->GetFactoryRegistry(), "FakeTreeNode");
    // Layout pixels are screen pixels here.
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
    box = static_cast<GeUIBox*>(s->Add("Box", nullptr, GeRect{10, 10, 200, 100}, "GeUIBox"));
  }
  GeWindow* Content(const char* name, const GeRect& rect, const char* type = "TestWidget") {
    GeWindow* w = s->module->CreateAndRegisterWindow(type, name, "");
    w->SetRect(rect);
    box->AddChild(w);
    return w;
  }
  void Wheel(float change) {
    GeMouseArgs a = WidgetScope::Mouse(0, GePoint{50, 50});
    a.fWheelChange = change;
    box->OnMouseWheel(a);
    EXPECT_TRUE(a.handled);
  }
  GeUIBox* box = nullptr;
};

TEST_F(ScrollBoxTest, ChildrenWaitForTheLoadAndMeasureTheContent) {
  GeWindow* tall = Content("Tall", GeRect{0, 0, 50, 300});
  GeWindow* node = Content("Node", GeRect{0, 0, 10, 10}, "FakeTreeNode");
  EXPECT_EQ(box->GetPendingCount(), 1u);
  EXPECT_EQ(tall->GetParent(), nullptr);
  EXPECT_EQ(node->GetParent(), box);  // tree-view nodes stay the box's own
  box->OnLoaded();
  EXPECT_EQ(box->GetPendingCount(), 0u);
  GeStaticImage* inner = box->GetInnerBox();
  GeUIScrollBar* bar = box->GetBar();
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(inner->GetName(), "__BOX");
  EXPECT_EQ(bar->GetName(), "__BOX");
  EXPECT_EQ(tall->GetParent(), inner);
  EXPECT_EQ(bar->GetRect(), (GeRect{182, 0, 18, 100}));
  EXPECT_EQ(bar->GetMessageTarget(), box->GetHandle());
  EXPECT_EQ(inner->GetRect(), (GeRect{0, 0, 182, 300}));
  EXPECT_EQ(box->GetViewHeight(), 100.0f);
  EXPECT_EQ(box->GetContentHeight(), 300.0f);
  EXPECT_EQ(box->GetLastOffset(), 200.0f);
  EXPECT_EQ(bar->GetScrollRange(), 4.0f);
  EXPECT_TRUE(bar->IsVisible(false));

  // Children whose own visible flag is clear do not count.
  GeWindow* hidden = s->module->CreateAndRegisterWindow("TestWidget", "Hidden", "");
  hidden->SetRect(GeRect{0, 0, 10, 1000});
  hidden->SetVisible(false);
  box->AddChild(hidden);
  EXPECT_EQ(hidden->GetParent(), inner);
  EXPECT_EQ(box->GetContentHeight(), 300.0f);
  // A later child lower down: measured at once.
  Content("Low", GeRect{0, 350, 10, 50});
  EXPECT_EQ(box->GetContentHeight(), 400.0f);
  EXPECT_EQ(bar->GetScrollRange(), 5.0f);

  // Content lower than the box: nothing to scroll, the bar hides, the wheel does nothing.
  GeUIBox* small = static_cast<GeUIBox*>(s->Add("Small", nullptr, GeRect{0, 0, 100, 100}, "GeUIBox"));
  small->SetProperty("ScrollWidth", "30");
  small->OnLoaded();
  GeWindow* low = s->module->CreateAndRegisterWindow("TestWidget", "Short", "");
  low->SetRect(GeRect{0, 0, 10, 60});
  small->AddChild(low);
  EXPECT_EQ(small->GetLastOffset(), 0.0f);
  EXPECT_FALSE(small->GetBar()->IsVisible(false));
  EXPECT_EQ(small->GetBar()->GetRect().w, 30.0f);
  GeMouseArgs a = WidgetScope::Mouse(0, GePoint{5, 5});
  a.fWheelChange = -3.0f;
  small->OnMouseWheel(a);
  EXPECT_EQ(small->GetScrollOffset(), 0.0f);
}

// Waiting children hang in no tree: a box destroyed before it loads takes them with it.
TEST_F(ScrollBoxTest, WaitingChildrenGoWithABoxNeverLoaded) {
  const uint32_t waiting = Content("Waiting", GeRect{0, 0, 50, 300})->GetHandle();
  const uint32_t gone = Content("Gone", GeRect{0, 0, 50, 30})->GetHandle();
  s->module->DestroyWindowByHandle(gone);
  ASSERT_EQ(box->GetPendingCount(), 2u);
  s->module->DestroyWindow(box);
  EXPECT_EQ(s->module->GetWindow(waiting), nullptr);
}

TEST_F(ScrollBoxTest, WheelThumbAndCommands) {
  Content("Tall", GeRect{0, 0, 50, 300});
  box->OnLoaded();
  GeStaticImage* inner = box->GetInnerBox();
  const struct {
    float change;
    float offset;
  } wheel[] = {{1.0f, 80.0f}, {-1.0f, 120.0f}, {0.5f, 90.0f}, {-1000.0f, 200.0f}, {1000.0f, 0.0f}};
  for (const auto& w : wheel) {
    box->SetScrollOffset(w.change > 100.0f || w.change < -100.0f ? box->GetScrollOffset() : 100.0f);
    Wheel(w.change);
    EXPECT_EQ(box->GetScrollOffset(), w.offset) << w.change;
    EXPECT_EQ(inner->GetPosition().y, -w.offset) << w.change;
    EXPECT_FLOAT_EQ(box->GetBar()->GetScrollPosition(), w.offset / 200.0f) << w.change;
  }
  EXPECT_TRUE(s->Take().empty());  // the wheel posts nothing

  GeUIMSG thumb;
  thumb.Msg = 1403;
  thumb.MsgData = 500;
  EXPECT_TRUE(box->OnCommand(thumb));
  EXPECT_EQ(box->GetScrollOffset(), 100.0f);
  EXPECT_EQ(inner->GetPosition().y, -100.0f);
  thumb.MsgData = 0xFFFFFFFFu;  // forged: clamped to the last offset
  EXPECT_TRUE(box->OnCommand(thumb));
  EXPECT_EQ(box->GetScrollOffset(), 200.0f);
  // Every other code is left to others, the window's own commands included.
  GeUIMSG visible;
  visible.Msg = 303;
  visible.MsgData = 0;
  EXPECT_FALSE(box->OnCommand(visible));
  EXPECT_TRUE(box->IsVisible(false));
}

TEST_F(ScrollBoxTest, RestoreScrollAfterTheContentShrank) {
  GeWindow* tall = Content("Tall", GeRect{0, 0, 50, 300});
  box->OnLoaded();
  box->SetSavedOffset(150.0f);
  tall->SetSize(GeSize{50, 200});
  box->AutoSize();
  EXPECT_EQ(box->GetLastOffset(), 100.0f);
  box->RestoreScroll(true);
  EXPECT_EQ(box->GetSavedOffset(), 100.0f);
  EXPECT_EQ(box->GetScrollOffset(), 100.0f);
  EXPECT_EQ(box->GetInnerBox()->GetPosition().y, -100.0f);
  EXPECT_EQ(box->GetBar()->GetScrollPosition(), 1.0f);
  box->RestoreScroll(false);
  EXPECT_EQ(box->GetScrollOffset(), 0.0f);
  // Shrunk below the box: the bar hides.
  tall->SetSize(GeSize{50, 20});
  box->AutoSize();
  box->RestoreScroll(true);
  EXPECT_EQ(box->GetScrollOffset(), 0.0f);
  EXPECT_FALSE(box->GetBar()->IsVisible(false));
  // Waiting children are laid out for the screen scale as they move in: the content is measured
  // after that, not before.
  s->recorder->Define("GetScreenScaleValue", "0.5");
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  GeUIBox* scaled = static_cast<GeUIBox*>(s->Add("Scaled", nullptr, GeRect{0, 0, 100, 100}, "GeUIBox"));
  GeWindow* half = s->module->CreateAndRegisterWindow("TestWidget", "Half", "");
  half->SetRect(GeRect{0, 0, 50, 300});
  scaled->AddChild(half);
  scaled->OnLoaded();
  const GeRect laid = half->GetRect();
  EXPECT_LT(laid.h, 300.0f);
  EXPECT_EQ(scaled->GetContentHeight(), std::max(100.0f, laid.y + laid.h));
  // A destroyed waiting child is skipped when the box loads.
  GeUIBox* other = static_cast<GeUIBox*>(s->Add("Other", nullptr, GeRect{0, 0, 100, 100}, "GeUIBox"));
  GeWindow* gone = s->module->CreateAndRegisterWindow("TestWidget", "Gone", "");
  other->AddChild(gone);
  s->module->DestroyWindow(gone);
  other->OnLoaded();
  EXPECT_EQ(other->GetInnerBox()->GetChildCount(), 0);
}

}  // namespace
}  // namespace scrollboxtest
