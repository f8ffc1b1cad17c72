// The interface module's input routing: events it leaves to the game, form drags, keys to the
// focus window or the game, goods drags and the input-language notice.
#include <gtest/gtest.h>

#include "platform/win32/PlatformTest.h"
#include "tests/support/UIInputSupport.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GeUICursor.h"

using namespace uitest;
namespace pt = platform::test;

namespace {

using Strings = std::vector<std::string>;

TEST(InputRoutingTest, EventsTheInterfaceDoesNotTakeAreLeftUntouched) {
  const struct {
    const char* what;
    void (*prepare)(UIInputScope& s);
    GeInputEvent event;
  } cases[] = {
      {"disabled", [](UIInputScope& s) { s.module->SetEnabled(0); },
       ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10)},
      {"middle button", [](UIInputScope&) {}, ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_MIDDLE, 10, 10)},
      {"extra button", [](UIInputScope&) {}, ButtonEvent(GE_ACTION_UP, GE_BUTTON_X2, 10, 10)},
      {"hidden cursor, press", [](UIInputScope& s) { s.module->GetCursorState()->SetShown(false, 1); },
       ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10)},
      {"hidden cursor, move", [](UIInputScope& s) { s.module->GetCursorState()->SetShown(false, 2); },
       MoveEvent(10, 10)},
      {"hidden cursor, wheel", [](UIInputScope& s) { s.module->GetCursorState()->SetShown(false, 0); },
       WheelEvent(10, 10, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UIInputScope s;
    GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
    form->SetMouseWheelHandle(true);
    c.prepare(s);
    GeInputEvent e = c.event;
    e.handled = 0x55;
    EXPECT_FALSE(s.module->OnInputEvent(&e));
    EXPECT_EQ(e.handled, 0x55);
    EXPECT_EQ(s.Fired(), Strings{});
  }
}

TEST(InputRoutingTest, WithoutARootOnlyTheMousePositionIsKept) {
  MemoryFileSource::Mounted()->Put("GameBooter.lua", "");
  UIModuleScope ui;
  GeInputEvent e = MoveEvent(-300, 32767);
  e.handled = 0x55;
  EXPECT_FALSE(ui.module->OnInputEvent(&e));
  EXPECT_EQ(e.handled, 0x55);
  EXPECT_EQ(ui.module->GetCursorState()->GetMousePosition().x, -300.0f);
  EXPECT_EQ(ui.module->GetCursorState()->GetMousePosition().y, 32767.0f);
  GeInputEvent k = KeyEvent(GE_ACTION_DOWN, 65);
  EXPECT_FALSE(ui.module->OnInputEvent(&k));
  MemoryFileSource::Mounted()->Clear();
}

TEST(InputRoutingTest, AFormDragEndsOnAButtonOrAMoveWithoutTheLeftButton) {
  pt::ResetKeyState();
  UIInputScope s;
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  GeForm* other = s.AddForm("G", GeRect{500, 0, 300, 300});
  // A held left button: the dragged form gets the moves with their deltas.
  s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 10, 10));
  ASSERT_EQ(s.root->GetPressedHandle(), form->GetHandle());
  pt::SetKeyState(VK_LBUTTON, true);
  s.module->SetDraggedForm(form);
  s.Fired();
  s.Take();
  EXPECT_TRUE(s.Route(MoveEvent(600, 50, 7, -3)));
  EXPECT_EQ(s.Fired(), Strings{"F:106/3"});
  EXPECT_EQ(s.Take(), Strings{"106:4:0:0:600:50"});
  EXPECT_EQ(s.module->GetCursorState()->GetMousePosition().x, 600.0f);
  // Released: the drag ends, the pressed form gets an empty release, the move is not passed on.
  pt::SetKeyState(VK_LBUTTON, false);
  ASSERT_TRUE(form->HasFlag(GeWindowFlag::Pressed));
  EXPECT_FALSE(s.Route(MoveEvent(610, 50)));
  EXPECT_EQ(s.module->GetDraggedForm(), nullptr);
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
  EXPECT_FALSE(form->HasFlag(GeWindowFlag::Pressed));
  EXPECT_EQ(s.Fired(), Strings{});  // a release without a button posts and calls nothing
  // A right press during a drag ends it first, then reaches the root.
  s.module->SetDraggedForm(form);
  EXPECT_TRUE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_RIGHT, 510, 10)));
  EXPECT_EQ(s.module->GetDraggedForm(), nullptr);
  EXPECT_EQ(s.Fired().front(), "G:102/3");
  (void)other;
}

TEST(InputRoutingTest, KeysGoToTheFocusWindowOrStraightToTheGame) {
  UIInputScope s;
  s.module->SetMessageHandler(&HandlerRecorder::Handle);
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  GeWindow* w = s.Add("W", form, GeRect{0, 0, 50, 50});
  s.module->SetFocusWindow(w->GetHandle());
  s.Take();
  EXPECT_FALSE(s.Route(KeyEvent(GE_ACTION_DOWN, 65, 0, GE_MOD_SHIFT)));
  EXPECT_EQ(s.Take(), Strings{"201:5:0:65:0:1"});
  EXPECT_EQ(s.Fired(), Strings{"W:201/3"});
  EXPECT_TRUE(HandlerRecorder::Records().empty());
  // A disabled focus window: the game's handler gets the key at once.
  const struct {
    GeInputEvent event;
    int32_t answer;
    bool handled;
    uint32_t msg, data, w, l;
  } cases[] = {
      {KeyEvent(GE_ACTION_DOWN, 65, 0, GE_MOD_CTRL), 1, true, 201, 65, 1, 0},
      {KeyEvent(GE_ACTION_UP, 66, 0, GE_MOD_SHIFT), 0, false, 202, 66, 0, 1},
      {KeyEvent(GE_ACTION_CHAR, 0, 0xB0, GE_MOD_CTRL | GE_MOD_SHIFT), 2, false, 203, 0xB0, 1, 1},
  };
  w->SetEnable(false);
  for (const auto& c : cases) {
    HandlerRecorder::Reset();
    HandlerRecorder::Answer() = c.answer;
    GeInputEvent e = c.event;
    EXPECT_EQ(s.module->OnInputEvent(&e), c.handled);
    EXPECT_EQ(e.handled, c.handled ? 1 : 0);
    ASSERT_EQ(HandlerRecorder::Records().size(), 1u);
    const GeUIMSG& m = HandlerRecorder::Records()[0];
    EXPECT_EQ(m.Msg, c.msg);
    EXPECT_EQ(m.MsgData, c.data);
    EXPECT_EQ(m.wParam, c.w);
    EXPECT_EQ(m.lParam, c.l);
    EXPECT_EQ(m.SrcWindowId, 0u);
  }
  EXPECT_EQ(s.Fired(), Strings{});
  // An action of no kind is not taken.
  GeInputEvent odd = KeyEvent(7, 65);
  HandlerRecorder::Reset();
  EXPECT_FALSE(s.module->OnInputEvent(&odd));
  EXPECT_TRUE(HandlerRecorder::Records().empty());
}

TEST(InputRoutingTest, TheInputLanguageNoticeTellsWhetherAnInputMethodIsOn) {
  UIInputScope s;
  pt::SetKeyboardLayoutDescription(reinterpret_cast<HKL>(0x08040804), "中文 - 拼音输入法");
  pt::SetKeyboardLayoutDescription(reinterpret_cast<HKL>(0x04090409), "");
  pt::SetKeyboardLayoutDescription(reinterpret_cast<HKL>(0x1234), std::string(400, 'x'));  // cut at 255
  SOnIMEChangedProcessor listener;
  EXPECT_FALSE(listener.HandleMessage(WM_INPUTLANGCHANGE, 0, 0x08040804));
  EXPECT_FALSE(listener.HandleMessage(WM_INPUTLANGCHANGE, 0, 0x04090409));
  EXPECT_FALSE(listener.HandleMessage(WM_INPUTLANGCHANGE, 0, 0x1234));
  EXPECT_FALSE(listener.HandleMessage(WM_INPUTLANGCHANGE, 0, 0x7777));  // unknown layout
  EXPECT_FALSE(listener.HandleMessage(WM_KEYDOWN, 0, 0x08040804));
  EXPECT_EQ(s.Take(), (Strings{"10001:0:0:1:0:0", "10001:0:0:0:0:0", "10001:0:0:1:0:0", "10001:0:0:0:0:0"}));
  char buffer[4];
  EXPECT_EQ(ImmGetDescriptionA(reinterpret_cast<HKL>(0x1234), buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "xxx");
  EXPECT_EQ(ImmGetDescriptionA(reinterpret_cast<HKL>(0x1234), nullptr, 0), 400u);
  pt::ClearKeyboardLayouts();
}

// The goods button as the container makes it by type name; only its icon is watched.
class Goods final : public TestWidget, public GeGoodsButtonAccess {
public:
  using TestWidget::TestWidget;
  void SetIcon(GeImage* image) override { iconWidth = image ? image->GetSize().w : 0.0f; }
  void SetGoodsId(uint64_t) override {}
  uint64_t GetGoodsId() const override { return 0; }
  void SetDraggable(bool) override {}
  uint32_t GetStateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
  void SetStateBit(uint32_t, bool) override {}
  void RebuildStateLayers() override {}
  void SetHighlight(const GeColor&) override {}
  void ClearHighlight() override {}
  void SetNumber(int32_t) override {}
  void ClearNumber() override {}
  void SetSelectValue(int32_t) override {}
  int32_t GetSelectValue() const override { return 0; }
  void ResetOverlays() override {}
  float iconWidth = 0.0f;
};

TEST(InputRoutingTest, GoodsDragsShowTheirIconsAndEndOnARelease) {
  UIInputScope s;
  GeWindowFactoryRegistry* f = s.module->GetFactoryRegistry();
  RegisterTestType<Goods>(f, "GeGoodsButton");
  // The icons as a real "Icons" imageset; a screen module made here goes again at the end.
  const bool hadScreen = GeScreenModuleImpl::Peek() != nullptr;
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  ASSERT_FALSE(screen->FindImageset("Icons"));
  auto* icons = new GeImagesetImpl(screen, "Icons", "ui\\icons.tga", 128, 128);
  icons->Setup();
  icons->AddImage(new GeStaticImageImpl(icons, "@sword.tga", GeRect{0, 0, 40, 40}, 0, 0, 0, 0));
  icons->AddImage(new GeStaticImageImpl(icons, "sword.tga", GeRect{40, 0, 32, 32}, 0, 0, 0, 0));
  ASSERT_EQ(screen->RegisterImageset(icons), icons);
  GeForm* form = s.AddForm("F", GeRect{0, 0, 300, 300});
  // 38 x 38 inside: a small icon of the imageset.
  auto* box = static_cast<GeContainer*>(s.Add("Box", form, GeRect{0, 0, 40, 40}, "GeContainer"));
  ASSERT_TRUE(box->SetGoods(1, "sword", 1, 0));
  auto* goods = dynamic_cast<Goods*>(box->GetGoodsButton());
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->iconWidth, 32.0f);
  s.module->SetDraggedGoods(goods);
  EXPECT_EQ(s.module->GetDraggedGoods(), goods->GetHandle());
  // A plain imageset holds no icon pixels: the cursor stays as it was.
  EXPECT_FALSE(s.module->GetCursorState()->IsGoodsActive());
  EXPECT_EQ(goods->iconWidth, 40.0f);  // the dragged look
  // Hover marks follow SetHoveredGoods; a button press clears it.
  s.module->SetHoveredGoods(box->GetHandle());
  EXPECT_TRUE(box->GetHover());
  s.module->SetHoveredGoods(goods->GetHandle());  // not a container: nothing marked
  EXPECT_FALSE(box->GetHover());
  EXPECT_EQ(s.module->GetHoveredGoods(), 0u);
  s.module->SetHoveredGoods(box->GetHandle());
  s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 200, 200));
  EXPECT_FALSE(box->GetHover());
  EXPECT_EQ(s.module->GetDraggedGoods(), 0u);
  EXPECT_FALSE(s.module->GetCursorState()->IsGoodsActive());
  EXPECT_EQ(goods->iconWidth, 32.0f);  // the plain icon again
  // A drag whose source went away ends quietly.
  s.module->SetDraggedGoods(goods);
  s.module->DestroyWindow(goods);
  s.module->SetDraggedGoods(nullptr);
  EXPECT_EQ(s.module->GetDraggedGoods(), 0u);
  if (hadScreen)
    screen->DestroyImageset(icons);
  else
    GeScreenModuleImpl::DestroyInstance();
}

}  // namespace
