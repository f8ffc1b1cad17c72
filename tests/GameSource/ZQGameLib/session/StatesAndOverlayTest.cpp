// The general states of story scenes (timed entries, the accelerator calls, the interface, cursor
// and movement they change and restore) and the debug overlay's lines, switches and drawing.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/screen/GeFont.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUICursor.h"

namespace statesoverlay {
namespace {

struct World : MainWorldState {
  World() { m_mainPlayer = &player; }
  ~World() override { m_mainPlayer = nullptr; }
  ManPlayer player;
};

class GeneralStates : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"SysAcceleratorNotifySwitch", "DisableAccOperation"})
      ASSERT_TRUE(scripts.Recorder().Define(name));
    root = ui.module->CreateRootWindow();
    ASSERT_NE(root, nullptr);
    states.OnEnterWorld();
  }
  void TearDown() override { states.OnLeaveWorld(); }

  // The accelerator calls so far as "name arg".
  std::vector<std::string> AcceleratorCalls() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls())
      out.push_back(c.name + " " + c.args.at(0).text);
    scripts.Recorder().Clear();
    return out;
  }
  bool InterfaceShown() const { return ui.module->IsEnabled() != 0; }
  bool CursorShown() const { return ui.module->GetCursorState()->IsVisible(); }

  uitest::UIModuleScope ui;
  RecordingScriptModule scripts;
  World world;
  AxGeneralStateSystem states;
  GeRootWindow* root = nullptr;
};

TEST_F(GeneralStates, TimedEntriesLastAtLeastTheirDurationAndAreNotExtended) {
  EXPECT_EQ(AxGeneralStateSystem::GetInstance(), &states);
  GenerateStateEnter(3, 5.0f);
  states.Update(3.0f);
  GenerateStateEnter(3, 5.0f);  // kept: still ends 5 s after the first entry
  states.Update(2.0f);
  EXPECT_TRUE(IsInGenerateState(3));  // 5 s is not above 5 s
  states.Update(0.01f);
  EXPECT_FALSE(IsInGenerateState(3));
  EXPECT_EQ(AcceleratorCalls(), (std::vector<std::string>{"SysAcceleratorNotifySwitch story", "DisableAccOperation 1",
                                                         "SysAcceleratorNotifySwitch default", "DisableAccOperation 0"}));

  // Reload calls the two functions again only while the state is active.
  GenerateStateReload();
  EXPECT_TRUE(AcceleratorCalls().empty());
  GenerateStateEnter(3, 100.0f);
  AcceleratorCalls();
  GenerateStateReload();
  EXPECT_EQ(AcceleratorCalls(), (std::vector<std::string>{"SysAcceleratorNotifySwitch story", "DisableAccOperation 1"}));

  // Durations of 0, below 0 or not a number end on the next frame that takes time; ids without a
  // state are ignored.
  for (float d : {0.0f, -3.0f, std::nanf("")}) {
    GenerateStateEnter(1, d);
    EXPECT_TRUE(IsInGenerateState(1)) << d;
    states.Update(0.016f);
    EXPECT_FALSE(IsInGenerateState(1)) << d;
  }
  for (int32_t id : {0, 5, 7, -1}) {
    GenerateStateEnter(id, 1.0f);
    GenerateStateLeave(id);
    EXPECT_FALSE(IsInGenerateState(id)) << id;
  }
}

TEST_F(GeneralStates, AStoryHidesTheInterfaceAndLeavingTheWorldRestoresIt) {
  GenerateStateEnter(1, 60.0f);
  GenerateStateEnter(2, 60.0f);
  GenerateStateEnter(4, 60.0f);
  EXPECT_TRUE(world.player.IsMoveForbidden());
  EXPECT_FALSE(root->GetVisibleCondition(1));
  EXPECT_FALSE(InterfaceShown());
  EXPECT_FALSE(CursorShown());
  // The interface takes no input while hidden.
  GeInputEvent click;
  click.kind = GE_INPUT_MOUSE_BUTTON;
  click.body.button.button = GE_BUTTON_LEFT;
  EXPECT_FALSE(ui.module->OnInputEvent(&click));

  states.OnLeaveWorld();
  EXPECT_FALSE(world.player.IsMoveForbidden());
  EXPECT_TRUE(InterfaceShown());
  EXPECT_TRUE(CursorShown());
  EXPECT_FALSE(IsInGenerateState(2));

  // A root cleared during a story leaves the next one shown.
  states.OnEnterWorld();
  GenerateStateEnter(2, 60.0f);
  ui.module->ClearWindows();
  EXPECT_TRUE(InterfaceShown());
  root = ui.module->CreateRootWindow();
  GenerateStateLeave(2);
  EXPECT_TRUE(InterfaceShown());
  EXPECT_TRUE(root->GetVisibleCondition(1));

  // Root conditions: only a change refreshes the module; conditions outside 0 to 2 are ignored.
  root->SetVisibleCondition(0, false);
  root->SetVisibleCondition(2, false);
  root->SetVisibleCondition(0, true);
  EXPECT_FALSE(InterfaceShown());
  root->SetVisibleCondition(3, false);
  root->SetVisibleCondition(2, true);
  EXPECT_TRUE(InterfaceShown());
}

TEST(GeneralStatesOutsideTheWorld, ScriptFunctionsDoNothing) {
  ASSERT_EQ(AxGeneralStateSystem::GetInstance(), nullptr);
  GenerateStateEnter(1, 1.0f);
  GenerateStateLeave(1);
  GenerateStateReload();
  EXPECT_FALSE(IsInGenerateState(1));
  // Without a local player the movement state changes nothing else.
  AxGeneralStateSystem states;
  states.OnEnterWorld();
  GenerateStateEnter(1, 1.0f);
  EXPECT_TRUE(IsInGenerateState(1));
  states.OnLeaveWorld();
  EXPECT_FALSE(IsInGenerateState(1));
}

// A font that keeps what it was asked to draw.
class RecordingFont : public GeFont {
public:
  struct Drawn {
    std::string text;
    GeRect box, clip;
    GeColor colour, effectColour;
    int32_t spacing;
  };
  const char* GetName() const override { return "rec"; }
  float GetLineHeight() const override { return 12.0f; }
  float GetTextHeight() const override { return 12.0f; }
  float GetBaselineOffset() const override { return 10.0f; }
  std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0.0f}; }
  uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
  float GetTextWidth(const char*, int32_t) override { return 0.0f; }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
  void DrawText(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* colour, int32_t, int32_t,
                int32_t, const GeColor* effectColour, const float*, int32_t spacing, uint32_t, float,
                const GeQuadTransform*) override {
    drawn.push_back({text, layout, clip, *colour, *effectColour, spacing});
  }
  void DrawTextEx(const char*, const GeRect&, const GeRect&, const GeColor*, const GeColor*, int32_t, int32_t, int32_t,
                  const GeColor*, const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }
  std::vector<Drawn> drawn;
};

struct CountedWorld : MainWorldState {
  CountedWorld() {
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_clientMen = new ManMng("client");
    m_cinematics = new UCinematicManager();
  }
  void DropCinematics() { m_cinematics = nullptr; }
};

TEST(AxScreenInfoSystem, LinesSwitchesAndDrawing) {
  tabletest::InstallTableServices();  // the engine memory of the managers
  ScopedAppClock clock;
  clock.fps = 37.25f;
  RecordingFont font;
  AxScreenInfoSystem overlay;
  EXPECT_EQ(AxScreenInfoSystem::GetInstance(), &overlay);
  GeInputEvent f;
  f.kind = GE_INPUT_KEY;
  f.body.key.action = GE_ACTION_DOWN;
  f.body.key.key = AxScreenInfoSystem::kToggleKey;
  overlay.OnInputEvent(f);
  EXPECT_EQ(f.handled, 0);
  overlay.Update(1.0f);
  EXPECT_EQ(overlay.GetFpsLine(), "FPS=37.2");
  overlay.OnInputEvent(f);  // the second F hides the line; it is not refreshed while hidden
  clock.fps = 20.0f;
  overlay.Update(1.0f);
  EXPECT_FALSE(overlay.IsFpsShown());
  EXPECT_EQ(overlay.GetFpsLine(), "FPS=37.2");

  // Statistics: lines whose source is missing keep their text.
  AxShowStatistic(true);
  overlay.Update(1.0f);
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kCinematics), "");
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kExecution), "");
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kDelay), "响应延迟--平均：0, 当前：0");
  {
    CountedWorld world;
    AxHeartBeatSystem heartBeat;
    ProbeRoundTrip(heartBeat, clock, 0.25);
    overlay.Update(1.0f);
    EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kExecution), "执行队列--角色数: 1, NPC/怪物数: 0, 物件数: 0");
    EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kCinematics), "cmt数量：0");
    EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kDelay), "响应延迟--平均：250, 当前：250");
    world.DropCinematics();
  }
  overlay.Update(1.0f);
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kCinematics), "cmt数量：0");
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kExecution), "执行队列--角色数: 1, NPC/怪物数: 0, 物件数: 0");
  EXPECT_EQ(overlay.GetLine(AxScreenInfoSystem::kNetwork), "网络吞吐量--0(包/帧)");

  // Without a font nothing is drawn; with one, the lines go down from (10, 150) two line heights
  // apart, yellow with red effects, in the font's own spacing; no camera block without a scene.
  overlay.Render();
  EXPECT_TRUE(font.drawn.empty());
  overlay.SetFont(&font);
  overlay.OnInputEvent(f);
  overlay.Update(1.0f);
  AxShowCameraInfo(true);
  EXPECT_TRUE(overlay.IsCameraInfoShown());
  overlay.Render();
  ASSERT_EQ(font.drawn.size(), 8u);
  const std::string order[] = {overlay.GetFpsLine(),
                               overlay.GetLine(AxScreenInfoSystem::kExecution),
                               overlay.GetLine(AxScreenInfoSystem::kWaiting),
                               overlay.GetLine(AxScreenInfoSystem::kLoading),
                               overlay.GetLine(AxScreenInfoSystem::kNetwork),
                               overlay.GetLine(AxScreenInfoSystem::kDelay),
                               overlay.GetLine(AxScreenInfoSystem::kAvatar),
                               overlay.GetLine(AxScreenInfoSystem::kCinematics)};
  EXPECT_EQ(order[0], "FPS=20.0");
  for (size_t i = 0; i < font.drawn.size(); ++i) {
    SCOPED_TRACE(i);
    const RecordingFont::Drawn& d = font.drawn[i];
    EXPECT_EQ(d.text, order[i]);
    EXPECT_EQ(d.box, (GeRect{10.0f, 150.0f + 24.0f * float(i), 400.0f, 30.0f}));
    EXPECT_EQ(d.clip, (GeRect{0.0f, 0.0f, 2048.0f, 2048.0f}));
    EXPECT_EQ(d.colour, (GeColor{1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(d.effectColour, (GeColor{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(d.spacing, -100);
  }
  AxShowStatistic(false);
  EXPECT_FALSE(overlay.IsStatisticsShown());
}

}  // namespace
}  // namespace statesoverlay
