// The character scene's actor tasks: fades that step an actor's alpha (and its weapons') each
// frame and hide it at the end, and the one delayed show.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/entity/GeEntityModule.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/EngineMemory.h"

namespace actorfadetest {

// An actor that keeps the colour it is given (negative parts keep the old value).
class FadeActor final : public actortest::RecordingActor {
public:
  void SetColor(float r, float g, float b, float a) override {
    const float in[4] = {r, g, b, a};
    float* out[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
    for (int i = 0; i < 4; ++i)
      if (in[i] >= 0.0f) *out[i] = in[i];
    ++colourSets;
  }
  GeColor GetColor() const override { return colour; }
  GeColor colour{0.5f, 0.6f, 0.7f, 1.0f};
  int colourSets = 0;
};

class ColourEffect final : public actortest::RecordingEffect {
public:
  void SetColor(float r, float g, float b, float a) override { colour = GeColor{r, g, b, a}; }
  GeColor colour{};
};

class ActorFadeTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    entities = GeEntityModuleImpl::Instance();
    CreateActorFadeTasks();
    actor = std::make_unique<FadeActor>();
    entities->GetActorInfo().Register(actor.get());
    weapon = new ColourEffect;
    held = GeEntityPtr(weapon);
    actor->SetLink(weapon, 0);
  }
  void TearDown() override {
    DestroyActorFadeTasks();
    SetShowTaskHandler(nullptr);
    actor.reset();
    held = GeEntityPtr();
    GeEntityModuleImpl::DestroyInstance();
  }
  GeEntityModuleImpl* entities = nullptr;
  std::unique_ptr<FadeActor> actor;
  ColourEffect* weapon = nullptr;
  GeEntityPtr held;
};

// Each case: the actor's alpha and visibility, the running fade (if any), the request, then the
// alpha after each 0.1 s update.
TEST_F(ActorFadeTaskTest, FadesStepTheAlphaFromWhereTheyStand) {
  enum Request { kShow, kHide, kFadeOut, kFadeInKeep, kFromZero };
  struct Case {
    const char* name;
    float alpha;
    bool visible;
    float running;  // a fade-in task at this alpha first (below 0: none)
    Request request;
    std::vector<float> alphas;  // after each 0.1 s
    bool visibleAtEnd;
    size_t tasksAtEnd;
  } cases[] = {
      // A half-done fade-in faded out keeps 0.5 and goes down at 3 a second.
      {"half-done fade-in faded out", 1.0f, true, 0.5f, kFadeOut, {0.2f, 0.0f}, false, 0},
      // Keep-higher: a running 0.8 over a start of 0.3 goes on from 0.8 at 1.5 a second.
      {"keep higher", 1.0f, true, 0.8f, kFadeInKeep, {0.95f, 1.0f}, true, 0},
      // Keep-higher without a running task takes the start alpha.
      {"keep higher, no task", 1.0f, true, -1.0f, kFadeInKeep, {0.45f, 0.6f}, true, 1},
      // Showing a hidden actor: visible at once, from its own alpha.
      {"show from its alpha", 0.4f, false, -1.0f, kShow, {0.55f, 0.7f}, true, 1},
      // Hiding a visible actor: from 1 at 3 a second, hidden at 0.
      {"hide", 1.0f, true, -1.0f, kHide, {0.7f, 0.4f, 0.1f, 0.0f}, false, 0},
      {"from zero", 1.0f, false, -1.0f, kFromZero, {0.15f, 0.3f}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTasks();
    actor->colour.a = c.alpha;
    actor->SetVisible(c.visible);
    if (c.running >= 0.0f) {
      FadeIn(actor.get(), 1.5f, c.running, false);
      ASSERT_NE(FindFadeTask(actor.get()), nullptr);
    }
    switch (c.request) {
      case kShow: ShowActor(actor.get(), true); break;
      case kHide: ShowActor(actor.get(), false); break;
      case kFadeOut: FadeOut(actor.get(), 3.0f, 1.0f); break;
      case kFadeInKeep: FadeIn(actor.get(), 1.5f, 0.3f, true); break;
      case kFromZero: FadeInFromZero(actor.get()); break;
    }
    EXPECT_TRUE(actor->IsVisible()) << "every request shows the actor at once";
    ASSERT_EQ(GetActorFadeTasks()->size(), 1u) << "one task per actor";
    for (float expected : c.alphas) {
      UpdateTasks(0.1f);
      EXPECT_NEAR(actor->colour.a, expected, 1e-5f);
      EXPECT_NEAR(weapon->colour.a, expected, 1e-5f) << "the weapon follows";
    }
    EXPECT_FLOAT_EQ(actor->colour.r, 0.5f) << "the tint stays";
    EXPECT_EQ(actor->IsVisible(), c.visibleAtEnd);
    EXPECT_EQ(GetActorFadeTasks()->size(), c.tasksAtEnd);
  }
}

TEST_F(ActorFadeTaskTest, HidingAHiddenActorAndNullActorsMakeNoTask) {
  actor->SetVisible(false);
  ShowActor(actor.get(), false);
  EXPECT_TRUE(GetActorFadeTasks()->empty());
  EXPECT_FALSE(actor->IsVisible());
  for (bool show : {true, false}) ShowActor(nullptr, show);
  FadeOut(nullptr, 3.0f, 1.0f);
  FadeIn(nullptr, 1.5f, 0.0f, true);
  FadeInFromZero(nullptr);
  RestoreOpacity(nullptr);
  EXPECT_TRUE(GetActorFadeTasks()->empty());
  // An actor the entity module does not know has no id to be faded by.
  FadeActor stranger;
  FadeInFromZero(&stranger);
  EXPECT_TRUE(GetActorFadeTasks()->empty());
}

TEST_F(ActorFadeTaskTest, AFadeWhoseActorWentCountsToItsEndAlone) {
  FadeOut(actor.get(), 3.0f, 1.0f);
  const int sets = actor->colourSets;
  entities->GetActorInfo().Unregister(actor.get());
  UpdateTasks(0.2f);
  EXPECT_EQ(actor->colourSets, sets) << "nothing is applied to an actor that is gone";
  UpdateTasks(0.2f);
  EXPECT_TRUE(GetActorFadeTasks()->empty());
}

TEST_F(ActorFadeTaskTest, RestoreOpacityKeepsTheTintAndClearsTheWeapons) {
  actor->colour = GeColor{0.2f, 0.3f, 0.4f, 0.1f};
  weapon->colour = GeColor{0.0f, 0.0f, 0.0f, 0.0f};
  RestoreOpacity(actor.get());
  EXPECT_FLOAT_EQ(actor->colour.r, 0.2f);
  EXPECT_FLOAT_EQ(actor->colour.a, 1.0f);
  EXPECT_FLOAT_EQ(weapon->colour.r, 1.0f);
  EXPECT_FLOAT_EQ(weapon->colour.a, 1.0f);
}

std::vector<std::pair<int, int>> g_shown;

TEST_F(ActorFadeTaskTest, OneShowTaskAimedAtTheLastSlotFiresAfterItsDelay) {
  g_shown.clear();
  SetShowTaskHandler([](int key, int index) { g_shown.emplace_back(key, index); });
  AddShowTask(1, 0, 0.5f);
  UpdateTasks(0.3f);
  AddShowTask(3, 2, 0.5f);  // retargets and restarts
  ASSERT_EQ(GetActorFadeTasks()->size(), 1u);
  UpdateTasks(0.3f);
  EXPECT_TRUE(g_shown.empty());
  UpdateTasks(0.2f);
  EXPECT_EQ(g_shown, (std::vector<std::pair<int, int>>{{3, 2}}));
  EXPECT_EQ(FindShowTask(), nullptr);
  // Delay 0 fires on the next update.
  AddShowTask(4, 1, 0.0f);
  EXPECT_EQ(g_shown.size(), 1u);
  UpdateTasks(0.0f);
  EXPECT_EQ(g_shown.back(), (std::pair<int, int>{4, 1}));
  // Without a list every request is ignored.
  DestroyActorFadeTasks();
  AddShowTask(5, 0, 0.0f);
  FadeInFromZero(actor.get());
  UpdateTasks(1.0f);
  EXPECT_EQ(GetActorFadeTasks(), nullptr);
  EXPECT_EQ(g_shown.size(), 2u);
}

}  // namespace actorfadetest
