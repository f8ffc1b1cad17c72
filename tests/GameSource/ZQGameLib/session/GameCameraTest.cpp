// The game camera system: the entering pitch, a right press that becomes a drag after 0.05 s or a
// fast horizontal move, turning by the cursor's offset from where it is held, the far-distance
// floor, the turn speed option, the video-mode look-at height and the script's pitch limits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/TerrainRenderSettings.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/winuser.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeUICursor.h"

namespace {

GeInputEvent ButtonEvent(int32_t button, int32_t action, int16_t x, int16_t y) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_BUTTON;
  e.body.button = GeMouseButtonBody{0, action, button, x, y};
  return e;
}
GeInputEvent MoveEvent(int16_t x, int16_t y) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_MOVE;
  e.body.move = GeMouseMoveBody{0, x, y, 0, 0};
  return e;
}
GeInputEvent KeyEvent(int32_t key, int32_t action) {
  GeInputEvent e;
  e.kind = GE_INPUT_KEY;
  e.body.key = GeKeyBody{0, action, key, 0};
  return e;
}

class GameCameraTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    ui = std::make_unique<uitest::UIModuleScope>();
    GeSceneModuleImpl::Instance();
    camera = GetWorldSceneCamera();
    ASSERT_NE(camera, nullptr);
    system = std::make_unique<AxGameCamera>();
    ::SetCursorPos(400, 300);
  }
  void TearDown() override {
    system.reset();
    SetVideoMode(false);
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    ui.reset();
    niftest::NifEngineTest::TearDown();
  }
  float MidPitch() const {
    float n = 0, m = 0, f = 0;
    camera->GetPitches(n, m, f);
    EXPECT_FLOAT_EQ(n, m);
    EXPECT_FLOAT_EQ(f, m);
    return m;
  }
  void Input(GeInputEvent e) { system->OnInputEvent(e); }
  bool CursorShown() { return ui->module->GetCursorState()->IsVisible(); }
  // Starts a drag with a press held past 0.05 s.
  void Drag() {
    Input(ButtonEvent(GE_BUTTON_RIGHT, GE_ACTION_DOWN, 100, 100));
    system->Update(0.06f);
    ASSERT_TRUE(system->IsDragging());
  }

  std::unique_ptr<uitest::UIModuleScope> ui;
  GeSceneCameraImpl* camera = nullptr;
  std::unique_ptr<AxGameCamera> system;
};

TEST_F(GameCameraTest, EnteringSetsThePitchAndTheInstanceLivesWithTheSystem) {
  EXPECT_EQ(AxGameCamera::GetInstance(), system.get());
  system->OnEnterWorld();
  EXPECT_FLOAT_EQ(MidPitch(), 34.0f);
  // Limits that exclude 34 keep the pitch inside them.
  system->SetPitchLimits(40.0f, 60.0f);
  system->OnEnterWorld();
  EXPECT_FLOAT_EQ(MidPitch(), 40.0f);
  system.reset();
  EXPECT_EQ(AxGameCamera::GetInstance(), nullptr);
  // Without the system the script's pitch limits change nothing.
  AxSetCameraPitch(10.0f, 20.0f);
  camera->SetPitches(50.0f, 50.0f, 50.0f);
  EXPECT_FLOAT_EQ(MidPitch(), 50.0f);
}

TEST_F(GameCameraTest, APressBecomesADragByTimeOrAFastMoveAndAnyButtonEndsIt) {
  // Released within 0.05 s: no drag.
  Input(ButtonEvent(GE_BUTTON_RIGHT, GE_ACTION_DOWN, 100, 100));
  system->Update(0.04f);
  Input(ButtonEvent(GE_BUTTON_RIGHT, GE_ACTION_UP, 100, 100));
  system->Update(0.04f);
  EXPECT_FALSE(system->IsDragging());
  EXPECT_FALSE(system->IsPending());

  // A move of 40 pixels is not fast enough; 41 within 0.05 s starts the drag and is taken.
  Input(ButtonEvent(GE_BUTTON_RIGHT, GE_ACTION_DOWN, 100, 100));
  GeInputEvent slow = MoveEvent(140, 100);
  system->OnInputEvent(slow);
  EXPECT_FALSE(system->IsDragging());
  EXPECT_EQ(slow.handled, 0);
  GeInputEvent fast = MoveEvent(59, 300);
  system->OnInputEvent(fast);
  EXPECT_TRUE(system->IsDragging());
  EXPECT_EQ(fast.handled, 1);
  EXPECT_FALSE(CursorShown());

  // A left press ends the drag and shows the cursor again.
  Input(ButtonEvent(GE_BUTTON_LEFT, GE_ACTION_DOWN, 100, 100));
  EXPECT_FALSE(system->IsDragging());
  EXPECT_TRUE(CursorShown());
  Drag();
  system->OnLeaveWorld();
  EXPECT_FALSE(system->IsDragging());
  EXPECT_TRUE(CursorShown());
}

TEST_F(GameCameraTest, DraggingTurnsByTheCursorOffsetAndHoldsTheCursor) {
  system->OnEnterWorld();
  camera->SetYawDegrees(0.0f);
  camera->SetFarPlane(1000.0f);
  Drag();
  // The cursor where it was held: the move is taken, nothing turns.
  GeInputEvent still = MoveEvent(0, 0);
  system->OnInputEvent(still);
  EXPECT_EQ(still.handled, 1);
  EXPECT_FLOAT_EQ(camera->GetYawDegrees(), 0.0f);

  ::SetCursorPos(440, 280);
  GeInputEvent moved = MoveEvent(0, 0);
  system->OnInputEvent(moved);
  EXPECT_EQ(moved.handled, 0);
  EXPECT_NEAR(camera->GetYawDegrees(), 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(MidPitch(), 34.0f - 5.0f);
  POINT at{};
  ::GetCursorPos(&at);
  EXPECT_EQ(at.x, 400);
  EXPECT_EQ(at.y, 300);
  const float radius = float(GetTerrainRenderSettings().visibleCounts[1]);
  EXPECT_FLOAT_EQ(camera->GetFarPlane(), std::sqrt(2.0f) * ((radius + 0.5f) * 3200.0f) + 1000.0f);
  // A larger far plane stays.
  camera->SetFarPlane(90000.0f);
  ::SetCursorPos(400, 400);
  system->OnInputEvent(moved);
  EXPECT_FLOAT_EQ(camera->GetFarPlane(), 90000.0f);
}

TEST_F(GameCameraTest, TheSpeedOptionAndTheVideoModeKeys) {
  for (const auto& [option, speed] : {std::pair<int32_t, float>{2, 0.25f}, {5, 0.55f}, {0, 0.05f}}) {
    SetCameraTurnSpeedOption(option);
    EXPECT_FLOAT_EQ(system->GetTurnSpeed(), speed) << option;
  }
  // Through the option store's item (GOT_GAME_CAMERASPEED, no clamping).
  InstallGameOptionItems();
  for (const auto& [text, speed] : {std::pair<const char*, float>{"12", 1.25f}, {"0", 0.05f}, {"x", 0.05f}}) {
    GeOptionSet::Instance()->GetOption(15)->SetValue(text);
    EXPECT_FLOAT_EQ(system->GetTurnSpeed(), speed) << text;
  }
  RemoveGameOptionItems();
  GeOptionSet::Release();

  // Q outside video mode does nothing.
  Input(KeyEvent(AxGameCamera::kKeyQ, GE_ACTION_DOWN));
  system->Update(1.0f);
  EXPECT_FLOAT_EQ(camera->GetExtraHeight(), 0.0f);
  SetVideoMode(true);
  Input(KeyEvent(AxGameCamera::kKeyQ, GE_ACTION_DOWN));
  for (int i = 0; i < 20; ++i) system->Update(0.1f);
  EXPECT_NEAR(camera->GetExtraHeight(), 200.0f, 1e-3f);
  // Releasing Q outside video mode still stops it.
  SetVideoMode(false);
  Input(KeyEvent(AxGameCamera::kKeyQ, GE_ACTION_UP));
  system->Update(1.0f);
  EXPECT_NEAR(camera->GetExtraHeight(), 200.0f, 1e-3f);
  SetVideoMode(true);
  Input(KeyEvent(AxGameCamera::kKeyE, GE_ACTION_DOWN));
  system->Update(0.5f);
  EXPECT_NEAR(camera->GetExtraHeight(), 150.0f, 1e-3f);
}

}  // namespace
