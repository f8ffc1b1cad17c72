// The UI effect player over effect scenes written by the NIF writer into the "Effect" folder:
// binding by control name, the transform each bound window receives, the ends of a run in the
// three play modes, detaching, and what a scene without camera or nodes gives.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EffectSceneSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeUIEffectPlayer.h"

using namespace uitest;

using effecttest::EffectEngine;
using effecttest::SceneRecipe;
using effecttest::SceneBytes;

namespace {

class EffectPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Put("move.nif", SceneRecipe{});
    Put("loop.nif", SceneRecipe{true, NiTimeController::LOOP, 2.0f});
    Put("blind.nif", SceneRecipe{false, NiTimeController::CLAMP, 2.0f});
    player = GeUIEffectPlayer::Instance();
    ASSERT_NE(player, nullptr) << "the module starts the player";
    root = w.s->Add("Holder", nullptr, GeRect{100, 100, 300, 200});
    panel = w.s->Add("panel", root, GeRect{10, 10, 50, 50});  // the node's name in other letter case
    icon = w.s->Add("Icon", panel, GeRect{0, 0, 20, 20});
    icon->SetUserProperty("ControlNode", "GLOW");
    plain = w.s->Add("Plain", root, GeRect{0, 0, 5, 5});
    w.s->Take();
  }
  void Put(const char* name, const SceneRecipe& recipe) {
    ASSERT_FALSE(SceneBytes(recipe).empty());
    effecttest::PutEffectScene(name, recipe);
  }
  GeUIEffectController* Controller() { return player->FindController(root); }
  NiMaterialProperty* Material(const char* node) {
    NiAVObject* o = Controller()->FindNode(node);
    return static_cast<NiMaterialProperty*>(o->GetProperty(NiProperty::MATERIAL));
  }
  std::vector<std::string> Ends() {
    std::vector<std::string> out;
    for (const std::string& m : w.s->Take()) {
      if (m.rfind("2601:", 0) == 0 || m.rfind("2602:", 0) == 0) out.push_back(m.substr(0, 4));
    }
    return out;
  }

  EffectEngine engine;
  WidgetFixture w;
  GeUIEffectPlayer* player = nullptr;
  GeWindow* root = nullptr;
  GeWindow* panel = nullptr;
  GeWindow* icon = nullptr;
  GeWindow* plain = nullptr;
};

TEST_F(EffectPlayerTest, BindingByControlNameAndTheTransformTheWindowsGet) {
  panel->Transform().offsetX = 5;
  panel->Transform().offsetY = 5;
  panel->Transform().scale = 1.5f;
  ASSERT_TRUE(player->Attach(root, "move.nif"));
  GeUIEffectController* c = Controller();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(root->GetController(), c);
  EXPECT_EQ(plain->GetController(), c) << "every window of the subtree reaches the effect";
  EXPECT_EQ(c->GetBindingCount(), 2u) << "panel (any letter case) and icon (by ControlNode)";
  EXPECT_EQ(panel->GetMode(), GE_ANIM_ABSOLUTE);
  EXPECT_EQ(panel->GetComponentMask(), 7) << "a node with a geometry child owns all three";
  EXPECT_EQ(icon->GetComponentMask(), 1) << "a geometry owns its factor";
  EXPECT_EQ(plain->GetMode(), GE_ANIM_UNDRIVEN);
  EXPECT_EQ(panel->GetBaseOffsetX(), 5.0f);

  struct Row {
    const char* what;
    int32_t mode;
    float seconds;
    float alpha;
    float offsetX, scale, factor;
  };
  const Row rows[] = {
      // The scene is evaluated 1/30 s ahead: node scale 10 + 5 (t + 1/30), times 0.1.
      {"absolute at the start", 1, 0.0f, 0.5f, 0, 1.0166667f, 0.5f},
      {"absolute half way", 1, 1.0f, 0.25f, 50, 1.5166667f, 0.25f},
      {"relative adds the offset and multiplies the scale", 2, 1.0f, -1.0f, 55, 2.275f, 0.0f},
  };
  for (const Row& r : rows) {
    c->Stop();
    c->Play(true, r.mode);
    Material("Face")->SetAlpha(r.alpha);
    player->Update(r.seconds);
    EXPECT_NEAR(panel->Transform().offsetX, r.offsetX, 1e-3f) << r.what;
    EXPECT_NEAR(panel->Transform().offsetY, r.mode == 2 ? 5.0f : 0.0f, 1e-3f) << r.what;
    EXPECT_NEAR(panel->Transform().scale, r.scale, 1e-4f) << r.what;
    EXPECT_NEAR(panel->Transform().factor, r.factor, 1e-6f) << r.what;
  }
  // The window draws and hits with the transform: its display rect moved and scaled.
  const GeRect shown = panel->GetDisplayRect();
  EXPECT_NE(shown, panel->GetScreenRect());
  // A geometry owns only its factor: offset and scale come from the parent window's transform.
  ASSERT_NE(icon->GetTransform(), nullptr);
  EXPECT_EQ(icon->Transform().scale, panel->Transform().scale);
  EXPECT_EQ(icon->Transform().offsetX, panel->Transform().offsetX);
}

TEST_F(EffectPlayerTest, EndsByPlayModeAndLoopsNeverEnd) {
  struct Case {
    const char* mode;
    const char* file;
    std::vector<float> times;  // after each 1 s update
    int32_t finalState;
    std::vector<std::string> ends;
  };
  const Case cases[] = {
      {"Loop", "move.nif", {1.0f, 0.0f, 1.0f}, GeUIEffectController::kPlaying, {"2601"}},
      {"OnceFirst", "move.nif", {1.0f, 0.0f, 0.0f}, GeUIEffectController::kStopped, {"2602"}},
      {"OnceLast", "move.nif", {1.0f, 2.0f - 1.0f / 30.0f, 2.0f - 1.0f / 30.0f}, GeUIEffectController::kStopped,
       {"2602"}},
      {"Loop", "loop.nif", {1.0f, 2.0f, 3.0f}, GeUIEffectController::kPlaying, {}},
      {"OnceLast", "loop.nif", {1.0f, 2.0f, 3.0f}, GeUIEffectController::kPlaying, {}},
      {"nonsense", "move.nif", {1.0f, 0.0f, 1.0f}, GeUIEffectController::kPlaying, {"2601"}},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(player->Attach(root, k.file)) << k.file;
    GeUIEffectController* c = Controller();
    if (std::string(k.file) == "move.nif") {
      EXPECT_NEAR(c->GetEndTime(), 1.9666667f, 1e-6f);
    }
    c->SetPlayMode(k.mode);
    c->Play(true, 1);
    Ends();
    for (size_t i = 0; i < k.times.size(); ++i) {
      player->Update(1.0f);
      EXPECT_NEAR(c->GetTime(), k.times[i], 1e-5f) << k.mode << " " << k.file << " " << i;
    }
    EXPECT_EQ(c->GetState(), k.finalState) << k.mode << " " << k.file;
    EXPECT_EQ(Ends(), k.ends) << k.mode << " " << k.file;
  }
  EXPECT_EQ(player->GetControllerCount(), 1u) << "each attach replaced the one before";

  // The interface module steps the player each frame.
  GeUIEffectController* stepped = Controller();
  stepped->SetPlayMode("Loop");
  stepped->Play(true, 1);
  w.s->module->Update(0.5f);
  EXPECT_NEAR(stepped->GetTime(), 0.5f, 1e-6f);

  // Speed, global speed, pause and stop.
  GeUIEffectController* c = Controller();
  c->SetPlayMode("Loop");
  c->Play(true, 1);
  c->speed = 0.5f;
  player->SetGlobalSpeed(0.5f);
  player->Update(1.0f);
  EXPECT_NEAR(c->GetTime(), 0.25f, 1e-6f);
  c->Pause();
  player->Update(1.0f);
  EXPECT_NEAR(c->GetTime(), 0.25f, 1e-6f) << "paused controllers keep their pose";
  c->Pause();
  EXPECT_EQ(c->GetState(), GeUIEffectController::kPlaying);
  c->useFreeTime = true;
  c->freeTime = 1.5f;
  player->Update(1.0f);
  EXPECT_NEAR(c->GetTime(), 1.5f, 1e-6f);
  c->Stop();
  EXPECT_EQ(c->GetState(), GeUIEffectController::kStopped);
  c->Pause();
  EXPECT_EQ(c->GetState(), GeUIEffectController::kStopped);
  player->SetGlobalSpeed(1.0f);
}

TEST_F(EffectPlayerTest, FailuresAndSceneFaults) {
  EXPECT_FALSE(player->Attach(nullptr, "move.nif"));
  EXPECT_FALSE(player->Attach(root, "missing.nif"));
  // A name that climbs out of the effect folder is refused, though the file is there.
  MemoryFileSource::Mounted()->Put("UI\\outside.nif", SceneBytes(SceneRecipe{}));
  EXPECT_FALSE(player->Attach(root, "..\\outside.nif"));
  EXPECT_FALSE(player->Attach(root, "../outside.nif"));
  EXPECT_FALSE(player->Attach(plain, "move.nif")) << "no node of that name: nothing bound";
  EXPECT_EQ(plain->GetAnchorObject(), nullptr);
  EXPECT_EQ(player->GetControllerCount(), 0u);

  // Without a camera windows bind, but every projection fails: factor 0, scale 0.
  ASSERT_TRUE(player->Attach(root, "blind.nif"));
  GeUIEffectController* c = Controller();
  EXPECT_EQ(c->GetCamera(), nullptr);
  c->Play(false, 1);
  player->Update(0.5f);
  EXPECT_EQ(panel->Transform().factor, 0.0f);
  EXPECT_EQ(panel->Transform().scale, 0.0f);
  EXPECT_EQ(panel->Transform().offsetX, 0.0f);
}

TEST_F(EffectPlayerTest, DetachingRootsAndDrivenWindows) {
  ASSERT_TRUE(player->Attach(root, "move.nif"));
  GeUIEffectController* c = Controller();
  c->Play(true, 1);
  // A driven window destroyed: its binding goes, the effect stays.
  w.s->module->DestroyWindow(icon);
  EXPECT_EQ(c->GetBindingCount(), 1u);
  player->Update(0.5f);
  // Detaching a driven window removes only its binding.
  player->Detach(panel);
  EXPECT_EQ(c->GetBindingCount(), 0u);
  EXPECT_EQ(player->GetControllerCount(), 1u);
  // The root: the controller goes and the subtree is undriven.
  ASSERT_TRUE(player->Attach(root, "move.nif"));
  player->Detach(root);
  EXPECT_EQ(player->GetControllerCount(), 0u);
  EXPECT_EQ(root->GetAnchorObject(), nullptr);
  EXPECT_EQ(panel->GetAnchorObject(), nullptr);
  EXPECT_EQ(plain->GetController(), nullptr);
  // Releasing an attached root through the module detaches it.
  ASSERT_TRUE(player->Attach(root, "move.nif"));
  w.s->module->DestroyWindow(root);
  EXPECT_EQ(player->GetControllerCount(), 0u);
}

}  // namespace
