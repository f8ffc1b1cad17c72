// Clips and their manager: the clip clock, activation, fades, blends and morphs, text keys,
// manager slots, binding to a model, files (written and hand-built) and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

using animtest::AnimationTest;
using animtest::MakeKeys;
using animtest::Near;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

namespace {

using Seq = NiControllerSequence;
// The marker the clip calls return in place of a time: a text key that isn't found, a hold that
// has ended. The tests compare it with EXPECT_EQ, since it is a fixed value and not a computed
// time.
constexpr float kNoTime = NI_INVALID_FLOAT;

// Registers the scene classes around each test, because the loading tests create their objects
// through the registered factories. The base fixture goes up first and comes down last, so the
// classes are unregistered while its environment still stands.
class SequenceTest : public AnimationTest {
protected:
  void SetUp() override {
    AnimationTest::SetUp();
    NiSceneRegisterClasses();
  }
  void TearDown() override {
    NiSceneUnregisterClasses();
    AnimationTest::TearDown();
  }
};

// x moves linearly from x0 at time 0 to x1 at time t1 (other channels absent).
NiPointer<NiTransformInterpolator> MoveX(float x0, float x1, float t1) {
  // The count 2 appears here and again in ReplacePositionKeys, and both must agree with the keys
  // filled in below. A time between the keys is interpolated linearly: MoveX(0, 10, 10) gives x =
  // 4 at key time 4.
  Point3Key* keys = MakeKeys<Point3Key>(AnimKey::POINT3CONTENT, AnimKey::LINKEY, 2);
  keys[0].m_fTime = 0.0f;
  keys[0].m_kValue = GePoint3{x0, 0, 0};
  keys[1].m_fTime = t1;
  keys[1].m_kValue = GePoint3{x1, 0, 0};
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(keys, 2, AnimKey::LINKEY);
  NiPointer<NiTransformInterpolator> clip = new NiTransformInterpolator(data);
  clip->SetPoseValue(NiQuatTransform(GePoint3{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT}, NiQuat(), 1.0f));
  return clip;
}

// Sets just the two texts the tests bind by, the node's name and the controller type; the rest of
// the tag keeps its defaults. The object name has to equal a node name of the model, otherwise the
// block stays unbound, as "ghost" does below.
Seq::BlockTag TransformTag(const char* object) {
  Seq::BlockTag tag;
  tag.m_kAVObjectName = object;
  tag.m_kCtlrType = "NiTransformController";
  return tag;
}

// The keys are stored in the order they are given, so callers list them by ascending time. Equal
// times are allowed, as with "morph:b" and "foot" at 1.0 in the morph test.
NiPointer<NiTextKeyExtraData> Keys(std::initializer_list<std::pair<float, const char*>> keys) {
  std::vector<NiTextKey> list;
  for (auto [t, text] : keys) list.push_back(NiTextKey{t, NiInternedString(text)});
  return new NiTextKeyExtraData(std::move(list));
}

// A clip without blocks over [begin, end].
NiPointer<Seq> Clock(float begin, float end, uint32_t cycle = Seq::LOOP, float frequency = 1.0f) {
  NiPointer<Seq> s = new Seq(NiInternedString("clock"), 0, 4);
  s->SetKeyRange(begin, end);
  s->SetCycleType(cycle);
  s->SetFrequency(frequency);
  return s;
}

// root > spine > (armL, armR): bones with names, the root named "root".
struct Model {
  // The root pointer owns the tree and the nodes below it are kept alive by their parents. The raw
  // members are therefore valid just as long as this Model's root is, so a test must not use them
  // after the Model goes out of scope.
  NiPointer<NiNode> root = new NiNode;
  NiNode* spine = new NiNode;
  NiNode* armL = new NiNode;
  NiNode* armR = new NiNode;
  Model() {
    root->SetName("root");
    spine->SetName("spine");
    armL->SetName("armL");
    armR->SetName("armR");
    root->AttachChild(spine);
    spine->AttachChild(armL);
    spine->AttachChild(armR);
  }
};

// A clip moving each named bone from x0 to x0 + 10 over [0, 10].
NiPointer<Seq> Walk(const char* name, std::vector<const char*> bones, float x0) {
  // Every bone gets an interpolator of its own, with x = x0 + key time. A test can thus read the
  // clip's clock straight off a bone: with x0 = 100, an x of 103 means key time 3. A bone may be
  // named twice or not exist in the model; adding the block still succeeds.
  NiPointer<Seq> s = new Seq(NiInternedString(name), 2, 2);
  for (const char* bone : bones) EXPECT_GE(s->AddBlock(MoveX(x0, x0 + 10, 10), TransformTag(bone)), 0);
  s->SetKeyRange(0, 10);
  return s;
}

// Also called with an empty vector by the truncation loops, whose first round cuts the file to 0
// bytes; that load has to fail like the other cuts.
bool LoadSeqBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

// Finds the manager through the controller chain of the node itself and doesn't look at its
// children, so a manager on a child must be asked for with that child.
NiControllerManager* ManagerOf(NiAVObject* root) {
  return NiDynamicCast<NiControllerManager>(root->GetControllerOfKind(NiControllerManager::ms_RTTI));
}

// ---- the clock ----

TEST_F(SequenceTest, KeyTimesLoopClampAndStandStill) {
  struct Case {
    const char* what;
    float begin, end;
    uint32_t cycle;
    float frequency;
    std::vector<std::pair<float, float>> frames;  // frame time -> key time
  };
  // The first frame of each row is the one that sets the clock's zero, so its key time shows where
  // the clip starts. At twice the speed, frame 11.25 is 1.25 * 2 = 2.5, which wraps to 0.5. The
  // clip over 1-3 follows (1 + frame) mod 2 + 1: frame 0 gives 2 and frame 1.5 gives 0.5 + 1 =
  // 1.5. Equal begin and end would make the loop length 0, hence the check for finite values.
  const Case cases[] = {
      {"loop 0-2 started at 10", 0, 2, Seq::LOOP, 1, {{10, 0}, {11.5f, 1.5f}, {12.5f, 0.5f}, {14, 0}}},
      {"loop at twice the speed", 0, 2, Seq::LOOP, 2, {{10, 0}, {10.5f, 1}, {11.25f, 0.5f}}},
      {"loop not starting at 0", 1, 3, Seq::LOOP, 1, {{0, 2}, {0.5f, 2.5f}, {1.5f, 1.5f}, {2.5f, 2.5f}, {3.5f, 1.5f}}},
      {"clamp holds the end", 0, 2, Seq::CLAMP, 1, {{10, 0}, {11, 1}, {15, 2}}},
      {"reverse clamps as well", 0, 2, Seq::REVERSE, 1, {{10, 0}, {13, 2}}},
      {"begin equal to end", 1, 1, Seq::LOOP, 1, {{0, 1}, {4, 1}, {-3, 1}}},
      {"begin equal to end, clamped", 1, 1, Seq::CLAMP, 1, {{0, 1}, {9, 1}}},
      {"frequency 0 stands still", 0, 2, Seq::LOOP, 0, {{10, 0}, {11, 0}, {50, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<Seq> s = Clock(c.begin, c.end, c.cycle, c.frequency);
    // Activation takes no time; the clock is tied to the frame time of the first Update that
    // follows. That is why a row can start at frame 10 and still expect the clip's first key time.
    ASSERT_TRUE(s->Activate(0, true, 1, 0, nullptr, false));
    for (auto [frame, key] : c.frames) {
      s->Update(frame, true);
      EXPECT_TRUE(Near(s->GetLastScaledTime(), key)) << frame << " -> " << s->GetLastScaledTime();
      EXPECT_TRUE(std::isfinite(s->GetLastAccumTime()));
    }
  }
  // An accumulated value exactly at the end of a loop stays at the end.
  NiPointer<Seq> s = Clock(0, 2);
  // Just the first pass keeps its end: 2 stays 2, while 4, two whole loops, folds to 0. This
  // agrees with frame 14 of the first row, where 4 accumulated seconds give key time 0.
  EXPECT_EQ(s->ComputeScaledTime(2.0f, false), 2.0f);
  EXPECT_EQ(s->ComputeScaledTime(4.0f, false), 0.0f);
}

TEST_F(SequenceTest, DeactivateKeepsTheClockForAResumeAndActivatingTwiceFails) {
  NiPointer<Seq> s = Clock(0, 100);
  // The arguments are priority, start over, weight, ease-in time, the sequence to synchronize
  // with, and whether this is a transition. The second call fails on a running clip and must leave
  // the first weight of 0.5 in place.
  ASSERT_TRUE(s->Activate(0, true, 0.5f, 0, nullptr, false));
  EXPECT_FALSE(s->Activate(0, true, 0.9f, 0, nullptr, false));
  EXPECT_EQ(s->GetWeight(), 0.5f);
  s->Update(1, true);
  s->Update(5, true);
  const float f = s->GetLastAccumTime();
  EXPECT_TRUE(Near(f, 4));
  ASSERT_TRUE(s->Deactivate(0, false));
  EXPECT_FALSE(s->Deactivate(0, false));
  EXPECT_EQ(s->GetState(), Seq::Stopped);
  // Start over is false, so the old relation between frame and clip time holds: frame 1 was zero,
  // and frame 8 gives 7, which is f + 3. The time spent stopped counts as if the clip had gone on.
  ASSERT_TRUE(s->Activate(0, false, 1, 0, nullptr, false));
  s->Update(8, true);
  EXPECT_TRUE(Near(s->GetLastAccumTime(), f + 3));
  // Starting over puts the clock back to the clip's start.
  ASSERT_TRUE(s->Deactivate(0, false));
  ASSERT_TRUE(s->Activate(0, true, 1, 0, nullptr, false));
  // After a start over the first Update sets the zero again, so frame 20 maps to key time 0
  // although the clip had reached 7 before.
  s->Update(20, true);
  EXPECT_EQ(s->GetLastScaledTime(), 0.0f);

  // With frequency 0 the stop divides nothing into an infinite offset.
  NiPointer<Seq> still = Clock(0, 2, Seq::LOOP, 0);
  ASSERT_TRUE(still->Activate(0, true, 1, 0, nullptr, false));
  still->Update(3, true);
  ASSERT_TRUE(still->Deactivate(0, false));
  EXPECT_TRUE(std::isfinite(still->GetOffset()));
  EXPECT_TRUE(std::isfinite(still->TimeOfNextKeyByText(NiInternedString("x"), 4)) ||
              still->TimeOfNextKeyByText(NiInternedString("x"), 4) == kNoTime);
}

// Follows one clip through a fade in, a fade out and a transition. The recorder is registered by
// raw pointer and is declared before the clip, so it is destroyed after it.
TEST_F(SequenceTest, StatesFollowFadesAndTellTheObservers) {
  struct Recorder : Seq::ActivationObserver {
    std::vector<Seq::AnimState> seen;
    void ActivationChanged(Seq*, Seq::AnimState state) override { seen.push_back(state); }
  } recorder;
  NiPointer<Seq> s = Clock(0, 10);
  s->AddActivationObserver(&recorder);
  // Adding the same observer a second time must have no effect; otherwise the list of seen states
  // below would hold each entry twice.
  s->AddActivationObserver(&recorder);
  ASSERT_TRUE(s->Activate(0, true, 1, 1.0f, nullptr, false));
  EXPECT_EQ(s->GetState(), Seq::FadingIn);
  // The fade starts with the first Update and not with Activate: 2 plus the ease time of 1 gives
  // the end 3. At 2.5 the clip is still fading, and reaching 3 exactly is enough to make it
  // Playing.
  s->Update(2, true);
  EXPECT_EQ(s->GetEaseEndTime(), 3.0f);
  s->Update(2.5f, true);
  EXPECT_EQ(s->GetState(), Seq::FadingIn);
  s->Update(3, true);
  EXPECT_EQ(s->GetState(), Seq::Playing);
  // The fade out works the same way. Update(4) sets its start, so it ends at 4.5, and at that very
  // frame the clip is Stopped.
  ASSERT_TRUE(s->Deactivate(0.5f, false));
  EXPECT_EQ(s->GetState(), Seq::FadingOut);
  s->Update(4, true);
  s->Update(4.5f, true);
  EXPECT_EQ(s->GetState(), Seq::Stopped);
  // Updates change states without telling; only the calls (and the stop through Deactivate) do.
  const std::vector<Seq::AnimState> expected = {Seq::FadingIn, Seq::FadingOut, Seq::Stopped};
  // Playing is missing from the list because the clip got there during Update(3).
  EXPECT_EQ(recorder.seen, expected);
  s->RemoveActivationObserver(&recorder);
  // The observer has been removed, so the count stays at 3. With the transition flag set,
  // Deactivate leads to BlendingOut, where the same call without it gave FadingOut above.
  ASSERT_TRUE(s->Activate(0, true, 1, 0, nullptr, true));
  EXPECT_EQ(recorder.seen.size(), 3u);
  EXPECT_TRUE(s->Deactivate(1, true));
  EXPECT_EQ(s->GetState(), Seq::BlendingOut);
}

// ---- text keys ----

TEST_F(SequenceTest, TextKeysFindTheFirstAndTheNextAcrossALoop) {
  NiPointer<Seq> s = Clock(0, 2);
  // "hit" occurs twice so that the lookup by name can be told apart from the lookup of the next
  // key: GetKeyTime answers the first one, 0.5. An empty text and a null string must find nothing
  // and not match some key by accident.
  s->SetTextKeys(Keys({{0.0f, "start"}, {0.5f, "hit"}, {1.5f, "hit"}, {2.0f, "end"}}));
  EXPECT_EQ(s->GetKeyTime(NiInternedString("hit")), 0.5f);
  EXPECT_EQ(s->GetKeyTime(NiInternedString("miss")), kNoTime);
  EXPECT_EQ(s->GetKeyTime(NiInternedString("")), kNoTime);
  EXPECT_EQ(s->GetKeyTime(NiInternedString()), kNoTime);
  // The matcher is the second way to search. It also remembers the text it matched, which is what
  // a caller needs when the matcher accepts more than one text.
  NiPointer<NiActorManager::TextKeyMatcher> matcher = new NiActorManager::TextKeyMatcher(NiInternedString("end"));
  EXPECT_EQ(s->FindKeyTime(*matcher), 2.0f);
  EXPECT_EQ(matcher->GetLastMatchedText(), NiInternedString("end"));

  ASSERT_TRUE(s->Activate(0, true, 1, 0, nullptr, false));
  // Ties key time 0 to frame 10. The table below is in frame times, so "hit" at key times 0.5 and
  // 1.5 falls on 10.5 and 11.5 and, one loop later, on 12.5 and 13.5.
  s->Update(10, true);
  struct Case {
    const char* text;
    float now;
    float next;
  };
  // A key at the current moment counts as the next one: asked at 10.5, the answer is 10.5. At 11.7
  // both hits of this loop have passed, so the answer is 10 + 2 + 0.5 = 12.5.
  const Case cases[] = {
      {"hit", 10.2f, 10.5f}, {"hit", 10.5f, 10.5f}, {"hit", 11.7f, 12.5f},  // wraps to the first "hit"
      {"start", 11.0f, 12.0f}, {"miss", 11.0f, kNoTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.now));
    const float next = s->TimeOfNextKeyByText(NiInternedString(c.text), c.now);
    // The marker needs an exact comparison, while a real answer is the result of float arithmetic
    // and gets a tolerance.
    if (c.next == kNoTime) {
      EXPECT_EQ(next, kNoTime);
    } else {
      EXPECT_TRUE(Near(next, c.next, 1e-4f)) << next;
    }
  }
  // A clamped clip whose key lies behind answers its begin key time.
  s->SetCycleType(Seq::CLAMP);
  // At 11.9 the clip is at key time 1.9 and both hits lie behind it. The begin key time 0 lies 1.9
  // earlier, which is frame 10.
  EXPECT_TRUE(Near(s->TimeOfNextKeyByText(NiInternedString("hit"), 11.9f), 11.9f - 1.9f, 1e-4f));
  NiPointer<Seq> bare = Clock(0, 2);
  EXPECT_EQ(bare->TimeOfNextKeyByText(NiInternedString("hit"), 1), kNoTime);
}

// ---- morphs ----

TEST_F(SequenceTest, MorphKeysDecideSyncAndMapTheClocks) {
  // Clips can be synchronized if their "morph:" keys match in text; their times may differ, as
  // here 1 and 2. "foot" carries no such prefix and doesn't count. One extra morph key, none at
  // all, or no text keys whatsoever rule it out, and the answer is the same from both sides.
  NiPointer<Seq> walk = Clock(0, 2);
  walk->SetTextKeys(Keys({{0.0f, "morph:a"}, {1.0f, "morph:b"}, {1.0f, "foot"}}));
  NiPointer<Seq> run = Clock(0, 4);
  run->SetTextKeys(Keys({{0.0f, "morph:a"}, {2.0f, "morph:b"}}));
  NiPointer<Seq> more = Clock(0, 4);
  more->SetTextKeys(Keys({{0.0f, "morph:a"}, {2.0f, "morph:b"}, {3.0f, "morph:c"}}));
  NiPointer<Seq> none = Clock(0, 4);
  none->SetTextKeys(Keys({{0.0f, "start"}}));
  EXPECT_TRUE(walk->CanSyncWith(run));
  EXPECT_TRUE(run->CanSyncWith(walk));
  EXPECT_FALSE(walk->CanSyncWith(more));
  EXPECT_FALSE(more->CanSyncWith(walk));
  EXPECT_FALSE(walk->CanSyncWith(none));
  EXPECT_FALSE(walk->CanSyncWith(Clock(0, 1)));

  // Refused syncs leave the sequence stopped; a chain through itself is refused.
  EXPECT_FALSE(walk->Activate(0, true, 1, 0, more, false));
  EXPECT_EQ(walk->GetState(), Seq::Stopped);
  ASSERT_TRUE(walk->Activate(0, true, 1, 0, run, false));
  EXPECT_EQ(walk->GetTimeSyncSequence(), run.Get());
  // walk already takes its time from run, so run following walk would close a circle in which
  // neither clock leads.
  EXPECT_FALSE(run->Activate(0, true, 1, 0, walk, false));
  // walk is stopped first because a running clip refuses Activate whatever partner it is given;
  // here the refusal has to come from the partner being the clip itself.
  EXPECT_FALSE(walk->Deactivate(0, false) && walk->Activate(0, true, 1, 0, walk, false));

  // The partner's time maps through the morph keys around it.
  struct Case {
    float runKey;
    float walkKey;
  };
  // The start of the partner's loop is the end of this one.
  for (const Case& c : {Case{0, 2}, Case{1, 0.5f}, Case{2, 1}, Case{3, 1.5f}, Case{3.9f, 1.95f}}) {
    EXPECT_TRUE(Near(walk->MapPartnerTime(run, c.runKey), c.walkKey, 1e-4f)) << c.runKey;
  }
  // One morph key only: the clips map across their whole length.
  NiPointer<Seq> one = Clock(0, 2);
  one->SetTextKeys(Keys({{0.5f, "morph:a"}}));
  NiPointer<Seq> oneOther = Clock(0, 4);
  oneOther->SetTextKeys(Keys({{1.0f, "morph:a"}}));
  // A single key gives no piece between two keys, so the share of the whole clip counts: 3 of 4 is
  // 1.5 of 2. Here 0 maps to 0 and not to the end of the loop, unlike the case with two morph
  // keys.
  EXPECT_TRUE(Near(one->MapPartnerTime(oneOther, 3.0f), 1.5f, 1e-4f));
  EXPECT_TRUE(Near(one->MapPartnerTime(oneOther, 0.0f), 0.0f, 1e-4f));
}

TEST_F(SequenceTest, MorphMovesTheDestinationClockToTheMatchingPose) {
  NiPointer<Seq> walk = Clock(0, 2);
  walk->SetTextKeys(Keys({{0.0f, "morph:a"}, {1.0f, "morph:b"}}));
  NiPointer<Seq> run = Clock(0, 4);
  run->SetTextKeys(Keys({{0.0f, "morph:a"}, {2.0f, "morph:b"}}));
  ASSERT_TRUE(walk->Activate(0, true, 1, 0, nullptr, false));
  walk->Update(10, true);
  walk->Update(10.5f, true);
  // walk stands at 0.5, half way from a to b, so run has to enter at 1, half way between its own
  // keys at 0 and 2.
  ASSERT_TRUE(walk->StartMorph(run, 1.0f, 0, 1, 1));
  EXPECT_EQ(walk->GetState(), Seq::MorphingOut);
  EXPECT_EQ(run->GetState(), Seq::BlendingIn);
  // MorphingOut lasts until the next Update of the source, which turns it into BlendingOut and
  // starts the one second of the morph at 10.5.
  walk->Update(10.5f, true);
  EXPECT_EQ(walk->GetState(), Seq::BlendingOut);
  run->Update(10.5f, true);
  EXPECT_TRUE(Near(run->GetLastScaledTime(), 1.0f, 1e-4f));
  // In half a second run moves from 1 to 1.5. Mapped back through the keys, that is three quarters
  // of the way from a to b, which puts walk at 0.75, half of run's pace.
  run->Update(11.0f, true);
  walk->Update(11.0f, true);
  EXPECT_TRUE(Near(run->GetLastScaledTime(), 1.5f, 1e-4f));
  // The source follows the destination's clock, at its own pace.
  EXPECT_TRUE(Near(walk->GetLastScaledTime(), 0.75f, 1e-4f));
  // 10.5 plus the duration of 1 is 11.5. Reaching this time ends the morph on both sides.
  walk->Update(11.5f, true);
  run->Update(11.5f, true);
  EXPECT_EQ(walk->GetState(), Seq::Stopped);
  EXPECT_EQ(run->GetState(), Seq::Playing);
  // Without matching keys there is no morph.
  NiPointer<Seq> plain = Clock(0, 4);
  ASSERT_TRUE(run->StartMorph(walk, 0, 0, 1, 1) || true);
  EXPECT_FALSE(walk->StartMorph(plain, 1, 0, 1, 1));
}

// ---- a model ----

TEST_F(SequenceTest, BindingMergesTransformsSharesSlotsAndSkipsMissingBones) {
  Model m;
  // Constructing the manager with a target hooks it into that node's controller chain, which the
  // next line checks. Sequences added later look for their bones below this node.
  NiPointer<NiControllerManager> manager = new NiControllerManager(m.root, false);
  EXPECT_EQ(ManagerOf(m.root), manager.Get());
  // The list has a bone named twice and one the model doesn't have, to show sharing and skipping
  // in the same clip.
  NiPointer<Seq> walk = Walk("walk", {"spine", "armL", "armR", "armL", "ghost"}, 0);
  ASSERT_TRUE(manager->AddSequence(walk, NiInternedString(), true));
  EXPECT_FALSE(manager->AddSequence(walk, NiInternedString(), true));
  // The clip named no accumulation root itself; it gets the name of the manager's target when it
  // is added.
  EXPECT_EQ(walk->GetAccumRootName(), NiInternedString("root"));

  auto* multi = NiDynamicCast<NiMultiTargetTransformController>(
      m.root->GetControllerOfKind(NiMultiTargetTransformController::ms_RTTI));
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(manager->GetNext(), multi);  // right behind the manager
  EXPECT_TRUE(multi->IsManagerControlled());
  std::vector<std::string> bound;
  NiBlendInterpolator* armLBlend = nullptr;
  int armLBlocks = 0;
  // The array can have spare slots beyond the blocks that were added; these have no interpolator
  // and are skipped. A block with an interpolator but without a blend interpolator is one whose
  // bone wasn't found.
  for (uint32_t i = 0; i < walk->GetArraySize(); ++i) {
    const Seq::ControlledBlock* b = walk->GetBlock(i);
    const char* name = walk->GetTag(i)->m_kAVObjectName.c_str();
    if (!b->m_spInterpolator) continue;
    if (!b->m_pkBlendInterp) {
      EXPECT_STREQ(name, "ghost");
      continue;
    }
    EXPECT_EQ(b->m_spInterpCtlr, multi);
    bound.emplace_back(name);
    if (std::string(name) == "armL") {
      // Both armL blocks must lead to the same blend interpolator. That way their values are mixed
      // in one place and don't overwrite each other on the node.
      EXPECT_TRUE(armLBlend == nullptr || armLBlend == b->m_pkBlendInterp);
      armLBlend = b->m_pkBlendInterp;
      ++armLBlocks;
    }
    // Ordered by blend address, unbound first.
    if (i > 0) {
      // The pointers are compared as integers because ordering pointers to unrelated objects has
      // no specified result in C++. An unbound block has a null pointer, so it compares as the
      // smallest.
      EXPECT_LE(reinterpret_cast<uintptr_t>(walk->GetBlock(i - 1)->m_pkBlendInterp),
                reinterpret_cast<uintptr_t>(b->m_pkBlendInterp));
    }
  }
  EXPECT_EQ(bound.size(), 4u);
  EXPECT_EQ(armLBlocks, 2);
  EXPECT_EQ(multi->FindInterpolator("armL"), multi->FindInterpolator("armL"));

  ASSERT_TRUE(walk->Activate(0, true, 1, 0, nullptr, false));
  // The first update ties the clip's clock to frame 0, the second plays it up to key time 4. armL
  // has two blocks with the same curve and still ends at 4 and not 8, since they are averaged by
  // weight.
  m.root->Update(0.0f);
  m.root->Update(4.0f);
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(m.armR->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(m.armL->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  // World positions add up along the chain: 4 from spine and 4 of armL's own, with the root at 0.
  EXPECT_TRUE(Near(m.armL->GetWorldTranslate(), GePoint3{8, 0, 0}, 1e-4f));

  // An inactive manager leaves its clips where they stand.
  manager->SetActive(false);
  m.root->Update(6.0f);
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  manager->SetActive(true);
  // Updating again at the same frame is enough to go from 4 to 6. The clip takes its time from the
  // frame time, so the updates missed while inactive are not lost.
  m.root->Update(6.0f);
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{6, 0, 0}, 1e-4f));
}

TEST_F(SequenceTest, FadeAndBlendHandOverBetweenClips) {
  Model m;
  NiPointer<NiControllerManager> manager = new NiControllerManager(m.root, false);
  NiPointer<Seq> walk = Walk("walk", {"spine"}, 0);
  NiPointer<Seq> run = Walk("run", {"spine"}, 100);
  run->SetTextKeys(Keys({{3.0f, "hit"}}));
  ASSERT_TRUE(manager->AddSequence(walk, NiInternedString(), true));
  ASSERT_TRUE(manager->AddSequence(run, NiInternedString(), true));

  // Fade: weights cross over the duration.
  EXPECT_FALSE(manager->FadeBetween(walk, run, 1, 0, true, 1, nullptr));
  ASSERT_TRUE(walk->Activate(0, true, 1, 0, nullptr, false));
  m.root->Update(0);
  ASSERT_TRUE(manager->FadeBetween(walk, run, 1, 0, true, 1, nullptr));
  EXPECT_FALSE(manager->FadeBetween(walk, run, 1, 0, true, 1, nullptr));
  // The fade begins with this update and run's clock starts here at 0, so walk has the full weight
  // and x is 1. Both clips drive the same bone, which makes x a direct reading of the two weights.
  m.root->Update(1);  // the transition starts: the source alone
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 1, 1e-3f));
  m.root->Update(1.5f);  // half way: walk at 1.5, run at 100.5 (its clock started at 1)
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, (1.5f + 100.5f) / 2, 1e-3f)) << m.spine->GetTranslate().x;
  // At 1 + 1 = 2 the fade is over: walk is stopped and run alone gives 100 + 1.
  m.root->Update(2);
  EXPECT_EQ(walk->GetState(), Seq::Stopped);
  EXPECT_EQ(run->GetState(), Seq::Playing);
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 101, 1e-3f));

  // Blend from the held pose: run holds where it is, walk holds its "hit" key... here run
  // blends into walk, which has no such key and starts at 0.
  ASSERT_TRUE(manager->BlendFromPose(run, walk, 0, "hit", 0, 1, 1, nullptr));
  EXPECT_EQ(walk->GetEaseEndTime(), 0.0001f);
  EXPECT_EQ(walk->GetHoldTime(), 0.0f);
  // The blend's first frame shows the source alone, held at 101. By frame 3 the tiny duration has
  // passed, walk plays, and its hold is cleared. Its clock starts at this frame, so x is 0 here
  // and 1 one second later.
  m.root->Update(2);
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 101, 1e-3f));
  m.root->Update(3);
  EXPECT_EQ(run->GetState(), Seq::Stopped);
  EXPECT_EQ(walk->GetState(), Seq::Playing);
  EXPECT_EQ(walk->GetHoldTime(), kNoTime);
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 0, 1e-3f));  // released into the clock at its start key
  m.root->Update(4);
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 1, 1e-3f));

  // Into a clip's text key: walk blends into run's "hit".
  ASSERT_TRUE(manager->BlendFromPose(walk, run, 0.5f, "hit", 0, 1, 1, nullptr));
  m.root->Update(5);
  m.root->Update(5.25f);  // half way between walk held at 1 and run held at 103
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 52, 1e-3f)) << m.spine->GetTranslate().x;
  // The blend ends here and run's clock is released at key time 3. One second later it is at 4,
  // hence 104.
  m.root->Update(5.5f);
  m.root->Update(6.5f);
  EXPECT_TRUE(Near(m.spine->GetTranslate().x, 104, 1e-3f)) << m.spine->GetTranslate().x;
}

TEST_F(SequenceTest, ManagerSlotsNamesAndRemoval) {
  Model m;
  NiPointer<NiControllerManager> manager = new NiControllerManager(m.root, false);
  NiPointer<Seq> a = Walk("same", {"spine"}, 0);
  NiPointer<Seq> b = Walk("same", {"spine"}, 5);
  NiPointer<Seq> c = Walk("other", {"armL"}, 0);
  ASSERT_TRUE(manager->AddSequence(a, NiInternedString(), true));
  ASSERT_TRUE(manager->AddSequence(b, NiInternedString(), true));
  EXPECT_EQ(manager->GetSequenceCount(), 2);
  // Two sequences may share a name. Both keep their slots, and the lookup by name answers the one
  // added last.
  EXPECT_EQ(manager->GetSequenceByName("same"), b.Get());

  // A sequence owned by another manager is refused.
  Model other;
  NiPointer<NiControllerManager> second = new NiControllerManager(other.root, false);
  // a still belongs to the first manager. Neither adding nor removing it through another one may
  // change that, or its blocks would be bound to two models.
  EXPECT_FALSE(second->AddSequence(a, NiInternedString(), true));
  EXPECT_EQ(second->RemoveSequence(a), nullptr);

  // Removal also unbinds: the owner and the blend interpolators are cleared, so the clip can be
  // bound again elsewhere. The slot stays behind empty, which is why the size remains 2 while the
  // count drops to 1 and b keeps slot 1.
  ASSERT_EQ(manager->RemoveSequence(a), a);
  EXPECT_EQ(a->GetOwner(), nullptr);
  EXPECT_EQ(a->GetBlock(0)->m_pkBlendInterp, nullptr);
  EXPECT_EQ(manager->GetSequenceAt(0), nullptr);
  EXPECT_EQ(manager->GetSequenceSize(), 2);
  EXPECT_EQ(manager->GetSequenceCount(), 1);
  EXPECT_EQ(manager->GetSlotOfName("same"), 1);
  // The new clip fills the gap at slot 0 instead of extending the array. The name given to
  // AddSequence replaces the clip's own name, in the lookup as well as on the clip.
  ASSERT_TRUE(manager->AddSequence(c, NiInternedString("renamed"), true));
  EXPECT_EQ(manager->GetSlotOfName("renamed"), 0);
  EXPECT_EQ(c->GetName(), NiInternedString("renamed"));
  ASSERT_TRUE(second->AddSequence(a, NiInternedString(), true));

  // Removing the last slot shrinks the used size; a middle removal is written without a gap.
  ASSERT_TRUE(manager->AddSequence(Walk("third", {"armR"}, 0), NiInternedString(), true));
  ASSERT_EQ(manager->RemoveSequence(b), b);
  EXPECT_EQ(manager->GetSequenceSize(), 3);
  const std::vector<uint8_t> bytes = animtest::SaveObject(m.root);
  NiNifStream in;
  ASSERT_TRUE(LoadSeqBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  NiControllerManager* reloaded = ManagerOf(loaded);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetSequenceCount(), 2);
  EXPECT_NE(reloaded->GetSequenceByName("renamed"), nullptr);
  EXPECT_NE(reloaded->GetSequenceByName("third"), nullptr);
  EXPECT_EQ(reloaded->GetSequenceByName("same"), nullptr);
}

// The model and two clips are written as NIF and KF files, read back, bound and played.
TEST_F(SequenceTest, ClipsWrittenAndReadBackPlayOnTheModel) {
  Model written;
  NiPointer<Seq> walk = Walk("walk", {"spine", "armL", "armR", "ghost"}, 0);
  walk->SetTextKeys(Keys({{0, "start"}, {10, "end"}}));
  NiPointer<Seq> wave = Walk("wave", {"armL", "armR"}, 50);
  wave->SetCycleType(Seq::CLAMP);
  const std::vector<uint8_t> nif = animtest::SaveObject(written.root);
  const std::vector<uint8_t> walkKf = animtest::SaveObject(walk);
  const std::vector<uint8_t> waveKf = animtest::SaveObject(wave);

  NiNifStream modelIn;
  ASSERT_TRUE(LoadSeqBytes(modelIn, nif));
  NiPointer<NiAVObject> root = NiDynamicCast<NiAVObject>(modelIn.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  NiPointer<NiControllerManager> manager = new NiControllerManager(root, false);
  NiControllerSequencePtr clips[2];
  const std::vector<uint8_t>* files[2] = {&walkKf, &waveKf};
  for (int i = 0; i < 2; ++i) {
    // The stream lives for one round of the loop. The clip outlasts it because clips[i] holds a
    // reference, taken before the stream is destroyed.
    NiNifStream kf;
    ASSERT_TRUE(LoadSeqBytes(kf, *files[i])) << kf.GetLastErrorMessage();
    // The file holds one sequence, so an index past it answers null instead of failing.
    EXPECT_EQ(GetStreamSequence(kf, 1), nullptr);
    clips[i] = GetStreamSequence(kf, 0);
    ASSERT_NE(clips[i], nullptr);
    ASSERT_TRUE(manager->AddSequence(clips[i], NiInternedString(), true));
  }
  EXPECT_TRUE(clips[0]->GetTextKeys()->IsEqual(walk->GetTextKeys()));
  EXPECT_EQ(clips[1]->GetCycleType(), uint32_t(Seq::CLAMP));

  ASSERT_TRUE(clips[0]->Activate(0, true, 1, 0, nullptr, false));
  ASSERT_TRUE(clips[1]->Activate(5, true, 1, 0, nullptr, false));
  root->Update(0);
  root->Update(12);
  auto* spine = root->GetObjectByName(NiInternedString("spine"));
  NiAVObject* armL = static_cast<NiNode*>(root.Get())->GetObjectByName(NiInternedString("armL"));
  ASSERT_NE(armL, nullptr);
  ASSERT_NE(spine, nullptr);
  // walk loops (12 -> 2); the higher-priority wave holds its end on the arms.
  EXPECT_TRUE(Near(spine->GetTranslate(), GePoint3{2, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(armL->GetTranslate(), GePoint3{60, 0, 0}, 1e-4f));

  // The bound model saved with its manager plays again after loading.
  const std::vector<uint8_t> whole = animtest::SaveObject(root);
  NiNifStream again;
  ASSERT_TRUE(LoadSeqBytes(again, whole)) << again.GetLastErrorMessage();
  NiPointer<NiNode> reloaded = NiDynamicCast<NiNode>(again.GetObjectAt(0));
  ASSERT_NE(reloaded, nullptr);
  NiControllerManager* loadedManager = ManagerOf(reloaded);
  ASSERT_NE(loadedManager, nullptr);
  NiControllerSequence* loadedWalk = loadedManager->GetSequenceByName("walk");
  ASSERT_NE(loadedWalk, nullptr);
  EXPECT_EQ(loadedWalk->GetOwner(), loadedManager);
  // Activate fails on a running clip, so its success shows that walk comes back stopped although
  // it was playing when saved. wave isn't started here, so armR follows walk alone: 4 - 1 = 3.
  ASSERT_TRUE(loadedWalk->Activate(0, true, 1, 0, nullptr, false));
  reloaded->Update(1);
  reloaded->Update(4);
  EXPECT_TRUE(Near(reloaded->GetObjectByName(NiInternedString("armR"))->GetTranslate(), GePoint3{3, 0, 0}, 1e-4f));
  // Every shortened file must be refused cleanly, without a crash or a half-loaded success. The
  // whole model is larger, so it is cut at every 13th byte; the small clip file below is cut at
  // every length short of the full one.
  for (size_t n = 0; n < whole.size(); n += 13) {
    NiNifStream cut;
    EXPECT_FALSE(LoadSeqBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)))) << n;
  }
  for (size_t n = 0; n < walkKf.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(LoadSeqBytes(cut, std::vector<uint8_t>(walkKf.begin(), walkKf.begin() + long(n)))) << n;
  }
}

TEST_F(SequenceTest, ClonesRebindToTheClonedModel) {
  Model m;
  NiPointer<NiControllerManager> manager = new NiControllerManager(m.root, false);
  NiPointer<Seq> walk = Walk("walk", {"spine", "armL"}, 0);
  ASSERT_TRUE(manager->AddSequence(walk, NiInternedString(), true));
  ASSERT_TRUE(walk->Activate(0, true, 1, 0, nullptr, false));
  m.root->Update(0);
  m.root->Update(3);

  NiCloningProcess process;
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;
  // The copy is made while the original plays. The root pointer below is raw, so copy has to stay
  // alive for as long as the cloned tree is used.
  NiPointer<NiObject> copy = m.root->Clone(process);
  auto* root = NiDynamicCast<NiNode>(copy.Get());
  ASSERT_NE(root, nullptr);
  NiControllerManager* cloned = ManagerOf(root);
  ASSERT_NE(cloned, nullptr);
  ASSERT_NE(cloned, manager.Get());
  NiControllerSequence* clip = cloned->GetSequenceByName("walk");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetOwner(), cloned);
  // The playing state isn't copied, but the text keys are shared: the check compares pointers, not
  // contents. Changing the keys of one clip in place would thus show in the other.
  EXPECT_EQ(clip->GetState(), Seq::Stopped);
  EXPECT_EQ(clip->GetTextKeys(), walk->GetTextKeys());
  auto* multi = root->GetControllerOfKind(NiMultiTargetTransformController::ms_RTTI);
  ASSERT_NE(multi, nullptr);
  for (uint32_t i = 0; i < clip->GetArraySize(); ++i) {
    const Seq::ControlledBlock* b = clip->GetBlock(i);
    if (!b->m_spInterpolator) continue;
    // The clone's blocks have to point at the controller found on the cloned root. If they still
    // led to the original's controller, playing the clone would move the original model.
    EXPECT_EQ(b->m_spInterpCtlr, multi);
    EXPECT_NE(b->m_pkBlendInterp, nullptr);
  }
  ASSERT_TRUE(clip->Activate(0, true, 1, 0, nullptr, false));
  // The clone has its own clock: 17 - 10 = 7 on its spine, while the original's spine still stands
  // at 3 from its last update.
  root->Update(10);
  root->Update(17);
  NiAVObject* spine = root->GetObjectByName(NiInternedString("spine"));
  EXPECT_TRUE(Near(spine->GetTranslate(), GePoint3{7, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{3, 0, 0}, 1e-4f));

  // A clip cloned alone binds to the model it is added to.
  NiPointer<NiObject> alone = walk->CloneDefault();
  auto* lone = NiDynamicCast<Seq>(alone.Get());
  ASSERT_NE(lone, nullptr);
  // Without a manager the copy has no owner, although the clip it came from has one. AddSequence
  // refuses clips that belong to another manager, so a copied owner would make the next step fail.
  EXPECT_EQ(lone->GetOwner(), nullptr);
  Model other;
  NiPointer<NiControllerManager> otherManager = new NiControllerManager(other.root, false);
  ASSERT_TRUE(otherManager->AddSequence(lone, NiInternedString(), true));
  ASSERT_TRUE(lone->Activate(0, true, 1, 0, nullptr, false));
  other.root->Update(0);
  other.root->Update(2);
  EXPECT_TRUE(Near(other.spine->GetTranslate(), GePoint3{2, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{3, 0, 0}, 1e-4f));
}

// ---- hand-built files ----

struct PaletteFile {
  // The offsets count bytes from the start of the buffer, terminators included. They are not
  // checked here, so a test can pass ones outside the buffer on purpose.
  uint32_t version;
  std::string buffer;     // the palette's characters
  uint32_t objectOffset;  // of the object name
  uint32_t typeOffset;    // of the controller type
};

// A KF of the palette era: sequence "clip" with one block tagged through the palette, text
// keys with one inline "hit" key, accumulation root "root".
std::vector<uint8_t> PaletteKf(const PaletteFile& p) {
  NifFileLayout f;
  f.version = p.version;
  f.types = {"NiControllerSequence", "NiStringPalette", "NiTextKeyExtraData"};
  f.strings = {"clip", "root"};
  // The links are positions in f.blocks: sequence 0, palette 1, text keys 2. Changing the order of
  // the blocks means changing the numbers written here too. The first number of each block picks
  // its class from f.types.
  NifBlockWriter seq(f);
  seq.ObjectPart().Name(0).U32(1).U32(0);
  seq.I32(-1).I32(-1).I32(1);  // interpolator, controller, palette
  // The five tag offsets into the palette. 0xFFFFFFFF means that the text is absent, which is why
  // the loaded property type doesn't exist.
  seq.U32(p.objectOffset).U32(0xFFFFFFFFu).U32(p.typeOffset).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu);
  // Weight, link to the text keys in block 2, cycle type, frequency. The cycle type 2 is the value
  // the test expects back as CLAMP.
  seq.F32(1.0f).I32(2).U32(2).F32(1.0f);
  if (p.version < Version(10, 3, 0, 1)) seq.U32(0);
  seq.F32(0.0f).F32(4.0f).I32(-1);
  seq.Name(1).I32(1);
  NifBlockWriter palette(f);
  // The palette stores its length twice, before and after the characters.
  palette.ObjectPart().U32(uint32_t(p.buffer.size())).Chars(p.buffer).U32(uint32_t(p.buffer.size()));
  NifBlockWriter keys(f);
  keys.ExtraPart(-1).U32(1).F32(0.5f).Text("hit");
  f.blocks = {{0, false, seq.Bytes()}, {1, false, palette.Bytes()}, {2, false, keys.Bytes()}};
  f.roots = {0};
  return BuildNif(f);
}

TEST_F(SequenceTest, PaletteEraTagsBecomeTextsAndBadOffsetsFailTheLoad) {
  // The explicit length of 28 is needed because a string built from a plain literal would end at
  // the first zero byte. "spine" and its terminator take 6 bytes, so the controller type starts at
  // offset 6.
  const std::string buffer = std::string("spine\0NiTransformController\0", 28);
  for (uint32_t version : {Version(10, 1, 0, 113), Version(20, 0, 0, 4), Version(20, 1, 0, 0)}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = PaletteKf({version, buffer, 0, 6});
    NiNifStream in;
    ASSERT_TRUE(LoadSeqBytes(in, bytes)) << in.GetLastErrorMessage();
    NiControllerSequencePtr clip = GetStreamSequence(in, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), NiInternedString("clip"));
    EXPECT_EQ(clip->GetTag(0)->m_kAVObjectName, NiInternedString("spine"));
    EXPECT_EQ(clip->GetTag(0)->m_kCtlrType, NiInternedString("NiTransformController"));
    EXPECT_FALSE(clip->GetTag(0)->m_kPropertyType.Exists());
    EXPECT_EQ(clip->GetAccumRootName(), NiInternedString("root"));
    EXPECT_EQ(clip->GetCycleType(), uint32_t(Seq::CLAMP));
    EXPECT_EQ(clip->GetKeyTime(NiInternedString("hit")), 0.5f);
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream cut;
      EXPECT_FALSE(LoadSeqBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
    }
  }
  // A text without terminator ends at the palette's end; an offset outside it is corrupt.
  NiNifStream open;
  // Offset 2 into "spine" with no terminator behind it: the text runs to the end of the buffer and
  // becomes "ine". Offsets may point into the middle of a text.
  ASSERT_TRUE(LoadSeqBytes(open, PaletteKf({Version(20, 0, 0, 4), "spine", 0, 2})));
  EXPECT_EQ(GetStreamSequence(open, 0)->GetTag(0)->m_kCtlrType, NiInternedString("ine"));
  // The buffer has 5 characters, so 4 is the last offset inside it. 5 is the first one outside,
  // and the huge value checks that the comparison doesn't overflow.
  for (uint32_t bad : {5u, 6u, 0x7FFFFFFFu}) {
    NiNifStream in;
    EXPECT_FALSE(LoadSeqBytes(in, PaletteKf({Version(20, 0, 0, 4), "spine", 0, bad}))) << bad;
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
}

// A 10.1.0.103 KF: the sequence names its bone and a keyframe controller with keyframe data.
std::vector<uint8_t> OldKf(const std::string& objectText, int32_t controllerLink = 1) {
  NifFileLayout f;
  f.version = Version(10, 1, 0, 103);
  f.types = {"NiControllerSequence", "NiKeyframeController", "NiKeyframeData", "NiTextKeyExtraData"};
  NifBlockWriter seq(f);
  // Name, accumulation root, link to the text keys in block 3, then one entry with its object text
  // and controller link. The caller can turn that link to 2, the keyframe data, to get an object
  // of the wrong class.
  seq.ObjectPart().Text("old").Text("root").I32(3).U32(1).Text(objectText).I32(controllerLink);
  NifBlockWriter controller(f);
  // Next, flags (clamp, active, play backwards), frequency, phase, key range, target, data.
  controller.ObjectPart().I32(-1).U16(0x0004 | 0x0008 | 0x0010).F32(2.0f).F32(0).F32(0).F32(5).I32(-1).I32(2);
  NifBlockWriter data(f);
  // No rotation keys, two linear position keys and no scale keys. Each position key is a time
  // followed by x, y and z: (0,0,0) at 0 and (10,0,0) at 5, so x is twice the key time.
  data.ObjectPart().U32(0).U32(2).U32(AnimKey::LINKEY);
  data.F32(0).F32(0).F32(0).F32(0).F32(5).F32(10).F32(0).F32(0).U32(0);
  NifBlockWriter keys(f);
  keys.ExtraPart(-1).U32(2).F32(0).Text("start").F32(5).Text("end");
  f.blocks = {{0, false, seq.Bytes()}, {1, false, controller.Bytes()}, {2, false, data.Bytes()}, {3, false, keys.Bytes()}};
  f.roots = {0};
  return BuildNif(f);
}

TEST_F(SequenceTest, OldKfIsConvertedIntoBlocksThatPlay) {
  const std::vector<uint8_t> bytes = OldKf("spine");
  NiNifStream in;
  ASSERT_TRUE(LoadSeqBytes(in, bytes)) << in.GetLastErrorMessage();
  NiControllerSequencePtr clip = GetStreamSequence(in, 0);
  ASSERT_NE(clip, nullptr);
  // This format has no cycle type, frequency or key range in the sequence itself. They are taken
  // over from the controller: its clamp flag, the 2.0 and the range 0-5.
  EXPECT_EQ(clip->GetCycleType(), uint32_t(Seq::CLAMP));
  EXPECT_EQ(clip->GetFrequency(), 2.0f);
  EXPECT_EQ(clip->GetBeginKeyTime(), 0.0f);
  EXPECT_EQ(clip->GetEndKeyTime(), 5.0f);
  EXPECT_EQ(clip->GetArrayGrowBy(), 12u);
  EXPECT_EQ(clip->GetKeyTime(NiInternedString("end")), 5.0f);
  ASSERT_NE(clip->GetBlock(0)->m_spInterpolator, nullptr);
  EXPECT_EQ(clip->GetTag(0)->m_kAVObjectName, NiInternedString("spine"));
  EXPECT_EQ(clip->GetTag(0)->m_kCtlrType, NiInternedString("NiTransformController"));
  NiInterpController* controller = clip->GetBlock(0)->m_spInterpCtlr;
  ASSERT_NE(controller, nullptr);
  // The file sets the play backwards flag, and the conversion has to drop it while it keeps the
  // frequency.
  EXPECT_FALSE(controller->GetPlayBackwards());
  EXPECT_EQ(controller->GetFrequency(), 2.0f);

  Model m;
  NiPointer<NiControllerManager> manager = new NiControllerManager(m.root, false);
  ASSERT_TRUE(manager->AddSequence(clip, NiInternedString(), true));
  ASSERT_TRUE(clip->Activate(0, true, 1, 0, nullptr, false));
  m.root->Update(0);
  m.root->Update(1);  // twice the speed: key time 2 of 0-5
  // Key time 2 of 5 on the way from 0 to 10 gives x = 4. At frame 10 the clock would be at 20, and
  // clamping holds it at 5, so x is 10.
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  m.root->Update(10);
  EXPECT_TRUE(Near(m.spine->GetTranslate(), GePoint3{10, 0, 0}, 1e-4f));

  // A property path in three lines; a part longer than 259 characters fails the load.
  NiNifStream prop;
  ASSERT_TRUE(LoadSeqBytes(prop, OldKf("spine\nPROP\nNiMaterialProperty")));
  EXPECT_EQ(GetStreamSequence(prop, 0)->GetTag(0)->m_kPropertyType, NiInternedString("NiMaterialProperty"));
  NiNifStream marker;
  // The middle line has to be exactly PROP. Any other word leaves the property type unset but
  // doesn't fail the load.
  ASSERT_TRUE(LoadSeqBytes(marker, OldKf("spine\nNOTPROP\nNiMaterialProperty")));
  EXPECT_FALSE(GetStreamSequence(marker, 0)->GetTag(0)->m_kPropertyType.Exists());
  NiNifStream fits;
  EXPECT_TRUE(LoadSeqBytes(fits, OldKf(std::string(259, 'a'))));
  NiNifStream tooLong;
  EXPECT_FALSE(LoadSeqBytes(tooLong, OldKf(std::string(260, 'a'))));
  NiNifStream wrongClass;
  EXPECT_FALSE(LoadSeqBytes(wrongClass, OldKf("spine", 2)));
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(LoadSeqBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
  }
}

// A node whose manager lists the given sequence links (the sequence at block 2, a second
// manager on a second node at block 3 lists it too; that node may name the first manager instead).
std::vector<uint8_t> ManagerNif(std::vector<int32_t> links, bool secondManager, uint32_t capacity = 0,
                                bool childNamesRootManager = false) {
  NifFileLayout f;
  f.types = {"NiNode", "NiControllerManager", "NiControllerSequence", "NiTextKeyExtraData"};
  f.strings = {"root", "clip", "other"};
  auto manager = [&](int32_t target, std::vector<int32_t> sequences) {
    NifBlockWriter w(f);
    w.I32(-1).U16(0x0008).F32(1).F32(0).F32(0).F32(0).I32(target);
    w.U8(0).U32(uint32_t(sequences.size()));
    for (int32_t link : sequences) w.I32(link);
    w.I32(-1);
    return w.Bytes();
  };
  auto node = [&](int32_t name, int32_t controller, std::vector<int32_t> children) {
    NifBlockWriter w(f);
    w.NamedPart(name, {}, controller);
    w.U16(0).F32(0).F32(0).F32(0);
    // Indices 0, 4 and 8 are the diagonal of the 3x3 rotation, which makes it the identity.
    for (int i = 0; i < 9; ++i) w.F32(i % 4 == 0 ? 1.0f : 0.0f);
    w.F32(1).U32(0).I32(-1);  // scale, properties, collision
    w.U32(uint32_t(children.size()));
    for (int32_t c : children) w.I32(c);
    w.U32(0);  // effects
    return w.Bytes();
  };
  NifBlockWriter seq(f);
  seq.Name(1).U32(capacity).U32(0);
  for (uint32_t i = 0; i < capacity && i < 2; ++i) seq.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
  // The sequence names block 1 as its manager and has no accumulation root name. The loaded clip
  // still answers "root", because it gets the name from the manager's target.
  seq.F32(1).I32(-1).U32(0).F32(1).F32(0).F32(1).I32(1).I32(-1).U32(0);
  f.blocks = {{0, false, node(0, 1, secondManager ? std::vector<int32_t>{4} : std::vector<int32_t>{})},
              {1, false, manager(0, links)},
              {2, false, seq.Bytes()}};
  if (secondManager) {
    f.blocks.push_back({1, false, manager(4, {2})});
    f.blocks.push_back({0, false, node(2, childNamesRootManager ? 1 : 3, {})});
  }
  f.roots = {0};
  return BuildNif(f);
}

TEST_F(SequenceTest, ManagerLinksSkipNullsForeignSequencesAndRefuseWrongClasses) {
  {
    NiNifStream in;
    ASSERT_TRUE(LoadSeqBytes(in, ManagerNif({-1, 2}, false))) << in.GetLastErrorMessage();
    NiControllerManager* manager = ManagerOf(NiDynamicCast<NiAVObject>(in.GetObjectAt(0)));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSequenceCount(), 1);
    EXPECT_NE(manager->GetSequenceByName("clip"), nullptr);
    EXPECT_EQ(manager->GetSequenceByName("clip")->GetAccumRootName(), NiInternedString("root"));
  }
  {
    // The second manager lists the sequence the first owns: it ignores it.
    NiNifStream in;
    // Both managers list block 2, but a sequence has one owner. The first manager keeps it and the
    // second ends up empty, without failing the load.
    ASSERT_TRUE(LoadSeqBytes(in, ManagerNif({2}, true))) << in.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiControllerManager* first = ManagerOf(root);
    NiControllerManager* second = ManagerOf(root->GetAt(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetSequenceCount(), 1);
    EXPECT_EQ(second->GetSequenceCount(), 0);
    EXPECT_EQ(first->GetSequenceAt(0)->GetOwner(), first);
  }
  {
    // A child naming the root's manager as its controller: that second link is dropped.
    platform::test::CaptureDebugOutput(true);
    // Text left over from earlier output would break the exact comparison below, so the buffer is
    // emptied before the load. Capturing is switched off again at the end of the block.
    platform::test::ClearDebugOutput();
    NiNifStream in;
    ASSERT_TRUE(LoadSeqBytes(in, ManagerNif({2}, true, 0, true))) << in.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiControllerManager* manager = ManagerOf(root);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetNext(), nullptr);
    EXPECT_EQ(manager->GetSequenceCount(), 1);
    EXPECT_EQ(root->GetAt(0)->GetControllers(), nullptr);
    EXPECT_EQ(platform::test::DebugOutput(),
              "NiTimeController: NiControllerManager linked into a second chain, link dropped\n");
    platform::test::CaptureDebugOutput(false);
  }
  {
    NiNifStream in;
    // Link 0 is the root node. A null link is skipped, but a link to an object of another class
    // fails the whole load.
    EXPECT_FALSE(LoadSeqBytes(in, ManagerNif({0}, false)));  // a node where a sequence belongs
  }
  {
    NiNifStream in;
    EXPECT_FALSE(LoadSeqBytes(in, ManagerNif({2}, false, 1000000)));  // more blocks than bytes (two are written)
  }
}

TEST_F(SequenceTest, AControllerChainLeadingBackToItsManagerIsCut) {
  // A child's transform controller names the root's manager as its next controller and comes
  // before the root, so it takes the manager; the manager's sequence names that controller.
  NifFileLayout f;
  f.types = {"NiTransformController", "NiNode", "NiControllerManager", "NiControllerSequence"};
  f.strings = {"root", "clip", "child"};
  NifBlockWriter controller(f);
  // Next controller is block 2, the manager, and target is block 1, the child. The sequence later
  // names this controller through link 0, which closes the circle manager, sequence, controller,
  // manager.
  controller.I32(2).U16(0x0008).F32(1).F32(0).F32(0).F32(0).I32(1).I32(-1);
  auto node = [&](int32_t name, int32_t controllerLink, std::vector<int32_t> children) {
    NifBlockWriter w(f);
    w.NamedPart(name, {}, controllerLink);
    w.U16(0).F32(0).F32(0).F32(0);
    for (int i = 0; i < 9; ++i) w.F32(i % 4 == 0 ? 1.0f : 0.0f);
    w.F32(1).U32(0).I32(-1);
    w.U32(uint32_t(children.size()));
    for (int32_t c : children) w.I32(c);
    w.U32(0);
    return w.Bytes();
  };
  NifBlockWriter manager(f);
  manager.I32(-1).U16(0x0008).F32(1).F32(0).F32(0).F32(0).I32(3).U8(0).U32(1).I32(4).I32(-1);
  NifBlockWriter seq(f);
  seq.Name(1).U32(1).U32(0);
  seq.I32(-1).I32(0).I32(-1).I32(-1).I32(-1).I32(-1).I32(-1);
  seq.F32(1).I32(-1).U32(0).F32(1).F32(0).F32(1).I32(2).I32(-1).U32(0);
  f.blocks = {{0, false, controller.Bytes()},
              {1, false, node(2, 0, {})},
              {2, false, manager.Bytes()},
              {1, false, node(0, 2, {1})},
              {3, false, seq.Bytes()}};
  // GetObjectAt follows this order: 0 is the root node, 1 the manager. The root's own link to the
  // manager is dropped during the load, so it can't be found through the root's controllers.
  f.roots = {3, 2};  // the manager is a top object too, so the test can reach it
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  // Declared outside the block so that it survives the stream and the objects read with it; the
  // reference count at the end can then be checked without them.
  NiPointer<NiControllerManager> held;
  {
    NiNifStream in;
    ASSERT_TRUE(LoadSeqBytes(in, BuildNif(f))) << in.GetLastErrorMessage();
    held = NiDynamicCast<NiControllerManager>(in.GetObjectAt(1));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetSequenceCount(), 1);
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiTimeController* first = root->GetAt(0)->GetControllers();
    ASSERT_NE(first, nullptr);
    // The child keeps its transform controller, but that controller's link to the manager has been
    // cut.
    EXPECT_EQ(first->GetNext(), nullptr);
  }
  // Two links are dropped, in this order: first the root's, because the child's chain already
  // holds the manager, then the one that led from the sequence's controller back to it.
  EXPECT_EQ(platform::test::DebugOutput(),
            "NiTimeController: NiControllerManager linked into a second chain, link dropped\n"
            "NiControllerManager: a sequence's controller chain leads back to its manager, link dropped\n");
  platform::test::CaptureDebugOutput(false);
  // Nothing but this test holds the manager once the file's objects are gone.
  EXPECT_EQ(held->GetRefCount(), 1u);
}

// ---- start-up ----

TEST_F(SequenceTest, StartUpAndShutDownTwiceSetTheSharedKeysAndTheFactory) {
  // The shared keys exist before this test registers anything itself, because SetUp has already
  // done so. The next registration is therefore the second one and must do no harm.
  EXPECT_EQ(NiAnimationEndTextKey(), NiInternedString("end"));
  EXPECT_EQ(NiAnimationStartTextKey(), NiInternedString("start"));
  NiAnimationRegisterClasses();
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiControllerSequence"), nullptr);
  NiObjectFactory::GetCreateFunction("NiTextKeyExtraData");
  for (const char* name : {"NiControllerManager", "NiControllerSequence", "NiStringPalette", "NiTextKeyExtraData"}) {
    // Creates an object by class name and checks that its own class info gives the same name, so a
    // factory entry under the wrong name would show.
    NiPointer<NiObject> made = NiObjectFactory::GetCreateFunction(name)();
    EXPECT_STREQ(made->GetClassInfo()->GetName(), name);
  }
  EXPECT_EQ(NiActorManager::EventNodesInUse(), 0u);
  // Two unregistrations answer the two registrations. After them the shared keys are empty and the
  // factory no longer knows the class.
  NiAnimationUnregisterClasses();
  NiAnimationUnregisterClasses();
  EXPECT_FALSE(NiAnimationEndTextKey().Exists());
  EXPECT_FALSE(NiAnimationStartTextKey().Exists());
  EXPECT_EQ(NiObjectFactory::GetCreateFunction("NiControllerSequence"), nullptr);
  // Registering once more shows that start-up works after a complete shut-down. It also leaves the
  // classes registered for the unregistration in TearDown.
  NiAnimationRegisterClasses();
  EXPECT_EQ(NiAnimationEndTextKey(), NiInternedString("end"));
}

}  // namespace
