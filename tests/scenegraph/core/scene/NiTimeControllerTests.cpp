/*
 * Tests how a time controller turns application time into a time between its key times, and how it
 * enters, leaves and changes the chain of the object it targets. The timing tests set up a
 * TestController and read ComputeScaledTime, which carries state from one call to the next, so the
 * order of calls is part of what they check. The chain tests follow SetTarget through
 * GetControllers and GetNext. The others cover the hook for vertex controllers, cloning and the
 * viewer texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "tests/scenegraph/core/scene/SceneTestObjects.h"

using scenetest::SceneTest;
using scenetest::TestController;
using scenetest::TestLeaf;

namespace {

using Cycle = NiTimeController::CycleType;

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class ControllerTest : public SceneTest {};

// Unset times are the largest float and its negative. Begin is the high one and end the low one,
// an inverted range that real key times do not produce.
TEST_F(ControllerTest, DefaultsAndStartStop) {
  NiPointer<TestController> c = new TestController;
  EXPECT_EQ(c->GetFlags(), 0x004C);
  EXPECT_EQ(c->GetCycleType(), NiTimeController::CLAMP);
  EXPECT_TRUE(c->GetActive());
  EXPECT_EQ(c->GetFrequency(), 1.0f);
  EXPECT_EQ(c->GetBeginKeyTime(), 3.4028235e38f);
  EXPECT_EQ(c->GetEndKeyTime(), -3.4028235e38f);
  // Without key times the result is the unset high key time.
  EXPECT_EQ(c->ComputeScaledTime(5.0f), -3.4028235e38f);

  c->SetAnimType(NiTimeController::APP_INIT);
  c->Stop();
  EXPECT_FALSE(c->GetActive());
  EXPECT_EQ(c->GetStartTime(), -3.4028235e38f);
  // Start stores the time given and leaves the last time unset, so the next computation counts as
  // the first.
  c->Start(7.0f);
  EXPECT_TRUE(c->GetActive());
  EXPECT_EQ(c->GetStartTime(), 7.0f);
  EXPECT_EQ(c->GetLastTime(), -3.4028235e38f);
}

TEST_F(ControllerTest, CycleTypesWrapReverseAndClamp) {
  struct Case {
    Cycle cycle;
    float lo, hi;
    bool backwards;
    float scaled, expected;
  };
  // For LOOP on [1,3], 4.5 is 3.5 past the low key; less one span of 2 that is 1.5, giving 2.5.
  // -0.5 wraps up to 1.5 in the same way. REVERSE on [0,2] takes 3.0 one past the end and back to
  // 1.0. Playing backwards mirrors the result within the range: 4.5 loops to 2.5 and becomes 1 + 3
  // - 2.5 = 1.5.
  const Case cases[] = {
      {NiTimeController::LOOP, 1, 3, false, 1.0f, 1.0f},
      {NiTimeController::LOOP, 1, 3, false, 2.5f, 2.5f},
      {NiTimeController::LOOP, 1, 3, false, 3.0f, 1.0f},
      {NiTimeController::LOOP, 1, 3, false, 4.5f, 2.5f},
      {NiTimeController::LOOP, 1, 3, false, -0.5f, 1.5f},
      {NiTimeController::LOOP, 2, 2, false, 9.0f, 2.0f},  // zero span
      {NiTimeController::REVERSE, 0, 2, false, 1.0f, 1.0f},
      {NiTimeController::REVERSE, 0, 2, false, 3.0f, 1.0f},
      {NiTimeController::REVERSE, 0, 2, false, 4.0f, 0.0f},
      {NiTimeController::REVERSE, 0, 2, false, -1.0f, 1.0f},
      {NiTimeController::REVERSE, 1, 3, false, 1.0f, 2.0f},  // phase from the scaled time itself
      {NiTimeController::REVERSE, 4, 4, false, 1.0f, 4.0f},
      {NiTimeController::CLAMP, 0, 2, false, 5.0f, 2.0f},
      {NiTimeController::CLAMP, 0, 2, false, -1.0f, 0.0f},
      {NiTimeController::CLAMP, 0, 2, true, 0.5f, 1.5f},
      {NiTimeController::LOOP, 1, 3, true, 4.5f, 1.5f},
  };
  for (const Case& c : cases) {
    // Each case needs a new controller, because a second call would build on the time of the
    // first.
    NiPointer<TestController> ctl = new TestController;
    ctl->SetCycleType(c.cycle);
    ctl->SetBeginKeyTime(c.lo);
    ctl->SetEndKeyTime(c.hi);
    ctl->SetPlayBackwards(c.backwards);
    // APP_TIME, frequency 1, phase 0: the first call's scaled time is the application time.
    EXPECT_FLOAT_EQ(ctl->ComputeScaledTime(c.scaled), c.expected)
        << int(c.cycle) << " [" << c.lo << "," << c.hi << "] " << c.backwards << " " << c.scaled;
  }
}

TEST_F(ControllerTest, ApplicationInitCountsFromTheStart) {
  NiPointer<TestController> init = new TestController, time = new TestController;
  for (TestController* c : {init.Get(), time.Get()}) {
    c->SetBeginKeyTime(0.0f);
    c->SetEndKeyTime(1000.0f);
    c->SetFrequency(2.0f);
    c->SetPhase(0.25f);
  }
  init->SetAnimType(NiTimeController::APP_INIT);
  init->Start(50.0f);
  time->Start(50.0f);
  // With APP_INIT the first call only sets the reference point, so just the phase of 0.25 comes
  // out, and the 50 units since Start do not count. One unit later the frequency of 2 gives 2.25.
  // APP_TIME scales the application time itself: 100 * 2 + 0.25 = 200.25.
  EXPECT_FLOAT_EQ(init->ComputeScaledTime(100.0f), 0.25f);
  EXPECT_FLOAT_EQ(time->ComputeScaledTime(100.0f), 200.25f);
  EXPECT_FLOAT_EQ(init->ComputeScaledTime(101.0f), 2.25f);
  EXPECT_FLOAT_EQ(time->ComputeScaledTime(101.0f), 202.25f);
  // A restart forgets the accumulated time.
  init->Start(200.0f);
  EXPECT_FLOAT_EQ(init->ComputeScaledTime(300.0f), 0.25f);
  // The start time unset takes the first time it sees.
  NiTimeController::StartAnimations(nullptr);
  NiPointer<TestLeaf> leaf = new TestLeaf;
  // StartAnimations finds controllers through the chain of the object passed in, so init needs a
  // target first.
  init->SetTarget(leaf);
  NiTimeController::StartAnimations(leaf);
  init->ComputeScaledTime(12.0f);
  EXPECT_EQ(init->GetStartTime(), 12.0f);
}

// SetTarget takes the controller out of its old target's chain and puts it at the head of the new
// one. Controllers behind it in the old chain have to stay linked.
TEST_F(ControllerTest, SetTargetMovesBetweenChains) {
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf;
  NiPointer<TestController> first = new TestController, second = new TestController;
  first->SetTarget(a);
  second->SetTarget(a);
  EXPECT_EQ(a->GetControllers(), second.Get());
  EXPECT_EQ(second->GetNext(), first.Get());
  first->SetTarget(a);  // same target: nothing moves
  EXPECT_EQ(a->GetControllers(), second.Get());

  second->SetTarget(b);
  EXPECT_EQ(a->GetControllers(), first.Get());
  EXPECT_EQ(first->GetNext(), nullptr);
  EXPECT_EQ(b->GetControllers(), second.Get());
  EXPECT_EQ(second->GetTarget(), b.Get());

  // A controller held only by its chain survives the move.
  TestController* loose = new TestController;
  // No smart pointer holds this controller, only the chain. It must be kept alive while it is
  // between two chains, and the count of 1 afterwards shows that no extra reference stayed behind.
  loose->SetTarget(a);
  loose->SetTarget(b);
  EXPECT_EQ(b->GetControllers(), loose);
  EXPECT_EQ(loose->GetRefCount(), 1u);
  second->SetTarget(nullptr);
  EXPECT_EQ(b->GetControllers(), loose);
  EXPECT_EQ(loose->GetNext(), nullptr);
}

namespace {

class VertexController : public TestController {
public:
  bool IsVertexController() const override { return true; }
};

// Lives outside the test because the hook is a lambda without captures and has no other place to
// leave its result.
NiObjectNET* g_volatileTarget = nullptr;

}  // namespace

TEST_F(ControllerTest, VertexControllersMarkTheirTarget) {
  NiTimeController::SetVertexTargetHook([](NiObjectNET* target) { g_volatileTarget = target; });
  NiPointer<TestLeaf> leaf = new TestLeaf;
  NiPointer<TestController> plain = new TestController;
  plain->SetTarget(leaf);
  EXPECT_EQ(g_volatileTarget, nullptr);
  NiPointer<VertexController> vertex = new VertexController;
  vertex->SetTarget(leaf);
  EXPECT_EQ(g_volatileTarget, leaf.Get());
  // The hook is shared by all controllers, so it is removed again before other tests set targets.
  NiTimeController::SetVertexTargetHook(nullptr);
}

TEST_F(ControllerTest, CloneFollowsTheClonedTarget) {
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> leaf = new TestLeaf;
  root->AttachChild(leaf);
  NiPointer<TestController> c = new TestController;
  c->SetCycleType(NiTimeController::LOOP);
  c->SetFrequency(3.0f);
  c->SetTarget(leaf);
  NiPointer<TestController> outsider = new TestController;
  NiPointer<TestLeaf> elsewhere = new TestLeaf;
  outsider->SetTarget(elsewhere);

  NiNodePtr clone = NiDynamicCast<NiNode>(root->CloneDefault());
  NiAVObject* leafClone = clone->GetAt(0);
  auto* cc = static_cast<TestController*>(leafClone->GetControllers());
  ASSERT_TRUE(cc && cc != c.Get());
  // The clone's target must be the cloned leaf; a copied pointer would still name the original
  // one.
  EXPECT_EQ(cc->GetTarget(), leafClone);
  EXPECT_EQ(cc->GetFrequency(), 3.0f);
  EXPECT_EQ(cc->GetCycleType(), NiTimeController::LOOP);
  EXPECT_TRUE(cc->IsEqual(c));

  // A target outside the cloned set: the clone has none.
  NiCloningProcess process;
  // The process knows no clone of the leaf that outsider drives, so the target is left null
  // instead of pointing into the original scene.
  NiPointer<TestController> lone = NiDynamicCast<TestController>(outsider->CreateClone(process));
  EXPECT_EQ(lone->GetTarget(), nullptr);
  EXPECT_FALSE(lone->IsEqual(outsider));
}

TEST_F(ControllerTest, ViewerTextsNameTheTiming) {
  NiPointer<TestController> c = new TestController;
  c->SetAnimType(NiTimeController::APP_INIT);
  c->SetCycleType(NiTimeController::REVERSE);
  NiViewerTextArray texts;
  c->GetViewerStrings(&texts);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) all.emplace_back(texts.GetAt(i));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "--- NiTimeController ---");
  for (const char* expected : {"m_fFrequency = 1", "anim type = APP_INIT", "cycle type = REVERSE", "Active = true",
                               "Play Backwards = false"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
  }
  // Setting bits 1 and 2 together gives a cycle value that matches none of the cycle types, so the
  // text has to fall back to UNKNOWN.
  c->SetFlags(uint16_t(c->GetFlags() | 0x0006));
  // Without this the texts of the first call would still be in the array.
  texts.RemoveAll();
  c->GetViewerStrings(&texts);
  bool unknown = false;
  // The text is cut to its buffer of label + 11 bytes.
  for (uint32_t i = 0; i < texts.GetSize(); ++i) unknown |= std::string(texts.GetAt(i)) == "cycle type = UNKNOWN";
  EXPECT_TRUE(unknown);
}
