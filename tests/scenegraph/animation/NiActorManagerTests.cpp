// The actor manager: loading a KFM's model and clips, the main sequence and its transitions
// (blend, morph, fade, chain), layers, reset and clones, and the notifications it predicts,
// queues and dispatches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/KfmWriter.h"
#include "tests/support/PlatformTempDir.h"

using animtest::Near;

namespace {

using Clip = NiControllerSequence;
using AM = NiActorManager;

// Every notification, as "A1", "D1", "T1:hit", "E1", with the times it came with.
class Listener : public AM::CallbackObject {
public:
  // One notification: now is the time of the update that delivered it, at the time it was due,
  // which can be earlier.
  struct Call {
    std::string what;
    float now, at;
  };
  void AnimActivated(AM* m, int32_t code, float now, float at) override { Add(m, "A" + std::to_string(code), now, at); }
  void AnimDeactivated(AM* m, int32_t code, float now, float at) override {
    Add(m, "D" + std::to_string(code), now, at);
  }
  void TextKeyEvent(AM* m, int32_t code, const NiInternedString& key, const AM::TextKeyMatcher*, float now,
                    float at) override {
    // A key without text gives a null c_str, which must not be appended to a std::string.
    Add(m, "T" + std::to_string(code) + ":" + (key.c_str() ? key.c_str() : ""), now, at);
  }
  void EndOfSequence(AM* m, int32_t code, float now, float at) override { Add(m, "E" + std::to_string(code), now, at); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.what);
    return names;
  }
  std::vector<Call> calls;
  // When set, runs inside each notification, so a test can change or release the manager while it
  // is still dispatching.
  std::function<void(AM*, const std::string&)> react;

private:
  void Add(AM* m, std::string what, float now, float at) {
    // Recorded before react runs, so an event whose reaction resets or releases the manager is
    // still in the list.
    calls.push_back({what, now, at});
    if (react) react(m, what);
  }
};

// A clip without blocks over [0, length] with text keys.
NiPointer<Clip> ActorClip(const char* name, float length, std::initializer_list<std::pair<float, const char*>> keys,
                          uint32_t cycle = Clip::LOOP, float frequency = 1.0f) {
  NiPointer<Clip> clip = new Clip(NiInternedString(name), 0, 4);
  clip->SetKeyRange(0, length);
  clip->SetCycleType(cycle);
  clip->SetFrequency(frequency);
  std::vector<NiTextKey> list;
  for (auto [t, text] : keys) list.push_back(NiTextKey{t, NiInternedString(text)});
  // A clip given no keys gets no text key object at all, not an empty one, so it has no "end" key
  // to predict from.
  if (!list.empty()) clip->SetTextKeys(new NiTextKeyExtraData(std::move(list)));
  return clip;
}

// Scene > Bip01 > Spine.
NiPointer<NiNode> ActorBody() {
  // The returned pointer holds the scene; bip and spine are raw until AttachChild puts them under
  // their parents.
  NiPointer<NiNode> scene = new NiNode;
  scene->SetName("Scene");
  NiNode* bip = new NiNode;
  bip->SetName("Bip01");
  NiNode* spine = new NiNode;
  spine->SetName("Spine");
  scene->AttachChild(bip);
  bip->AttachChild(spine);
  return scene;
}

// Runs a manager over clips built in memory. A test calls Build, adds transitions to the tool,
// sets a target and then steps time with Frame; the listener shows what was delivered and Queue
// what is still predicted.
class ActorManagerTest : public animtest::AnimationTest {
protected:
  void SetUp() override {
    AnimationTest::SetUp();
    NiSceneRegisterClasses();
    tool = new NiKFMTool();
    // Has to name a node of ActorBody, since a manager whose root name is not in the model cannot
    // be made.
    tool->SetModelRoot("Bip01");
  }
  void TearDown() override {
    // Everything the engine allocated is let go before the classes are unregistered and the engine
    // shuts down.
    manager = nullptr;
    tool = nullptr;
    body = nullptr;
    NiSceneUnregisterClasses();
    AnimationTest::TearDown();
  }
  // The manager over a body with the clips under their codes.
  void Build(std::vector<std::pair<uint32_t, NiPointer<Clip>>> clips) {
    // The codes must be in the tool before the manager is made. The clips come from ChangeSequence
    // below, so no KF file is read.
    for (auto& [code, clip] : clips) tool->AddSequence(code, "x.kf", 0);
    manager = AM::Create(tool, "actor\\a.kfm", false, false, nullptr);
    ASSERT_TRUE(manager);
    body = ActorBody();
    ASSERT_TRUE(manager->LoadModelRoot(body));
    for (auto& [code, clip] : clips) ASSERT_TRUE(manager->ChangeSequence(code, clip));
    manager->SetCallbackObject(&listener);
  }
  // One frame of the owner: the actor, then its model.
  void Frame(float time) {
    // The manager goes first so that a sequence it starts or stops at this time already counts
    // when the model is updated.
    manager->Update(time);
    if (body) body->Update(time);
  }
  void ListenToAll() {
    // Text keys are left out because RegisterCallback refuses them without a key; tests add those
    // with RegisterTextKeyCallback.
    for (uint32_t type : {AM::ANIM_ACTIVATED, AM::ANIM_DEACTIVATED, AM::END_OF_SEQUENCE}) {
      ASSERT_TRUE(manager->RegisterCallback(type, AM::ANY_EVENT_CODE, nullptr));
    }
  }
  // The pending events in queue order as "type:code". Type 0 is an activation, 1 a deactivation, 2
  // a text key and 3 the end of a sequence, so "3:1" is the end of clip 1.
  std::vector<std::string> Queue() const {
    std::vector<std::string> names;
    for (const AM::EventData& e : manager->GetQueuedEvents()) {
      names.push_back(std::to_string(e.m_eEventType) + ":" + std::to_string(e.m_iEventCode));
    }
    return names;
  }

  NiKFMToolPtr tool;
  NiActorManagerPtr manager;
  NiPointer<NiNode> body;
  Listener listener;
};

// ---- the main sequence

TEST_F(ActorManagerTest, TargetsStartStopAndAreCheckedAtOnce) {
  Build({{1, ActorClip("idle", 2, {{2, "end"}})}, {2, ActorClip("walk", 1, {})}});
  ListenToAll();
  EXPECT_EQ(manager->GetTargetSequence(), AM::INVALID_SEQUENCE);
  // An unknown code is refused at the call and leaves the earlier target in place, here none and
  // further down sequence 1.
  EXPECT_FALSE(manager->SetTargetSequence(9));
  EXPECT_EQ(manager->GetTargetSequence(), AM::INVALID_SEQUENCE);
  ASSERT_TRUE(manager->SetTargetSequence(1));
  EXPECT_EQ(manager->GetCurrentSequence(), AM::INVALID_SEQUENCE);  // only the update changes it
  Frame(0.5f);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  EXPECT_EQ(manager->GetSequence(1)->GetState(), Clip::Playing);
  ASSERT_EQ(listener.Names(), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(listener.calls[0].now, 0.5f);
  EXPECT_EQ(listener.calls[0].at, 0.5f);
  // The end of the clip is queued.
  EXPECT_EQ(Queue(), (std::vector<std::string>{"3:1"}));
  // The clip started at 0.5 and its "end" key lies at 2, so the end is due at 2.5.
  EXPECT_TRUE(Near(manager->GetNextEventTime(), 2.5f));

  EXPECT_FALSE(manager->SetTargetSequence(7));
  EXPECT_EQ(manager->GetTargetSequence(), 1);
  EXPECT_TRUE(manager->SetTargetSequence(1));
  // No transition 1 -> 2: the target is taken but idle keeps playing.
  EXPECT_TRUE(manager->SetTargetSequence(2));
  Frame(1.0f);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  // State 0 means that no transition is running.
  EXPECT_EQ(manager->GetTransitionState(), 0u);

  // INVALID_SEQUENCE is a valid target, unlike an unknown code: it asks for the main sequence to
  // stop.
  ASSERT_TRUE(manager->SetTargetSequence(AM::INVALID_SEQUENCE));
  Frame(1.25f);
  EXPECT_EQ(manager->GetCurrentSequence(), AM::INVALID_SEQUENCE);
  EXPECT_EQ(manager->GetSequence(1)->GetState(), Clip::Stopped);
  EXPECT_EQ(listener.Names(), (std::vector<std::string>{"A1", "D1"}));
  // Without a fade the deactivation is due at the very update that stops the clip.
  EXPECT_EQ(listener.calls[1].at, 1.25f);
  // The end predicted for 2.5 is withdrawn along with the clip.
  EXPECT_TRUE(Queue().empty());
}

TEST_F(ActorManagerTest, ImmediateNotificationsWithoutACallbackObjectDoNothing) {
  Build({{1, ActorClip("idle", 2, {})}});
  ListenToAll();
  // The registrations stay, so events still arise but have nobody to go to; the sequence must
  // start all the same.
  manager->SetCallbackObject(nullptr);
  manager->SetTargetSequence(1);
  Frame(0);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  EXPECT_TRUE(manager->ActivateSequence(1, 0, true, 1, 0, -2) == false);  // already playing
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(ActorManagerTest, FadeMovesOnAndItsEventsFireWhenPredicted) {
  Build({{1, ActorClip("idle", 2, {{1.9f, "late"}})}, {2, ActorClip("walk", 2, {{0.7f, "hit"}, {2, "end"}})}});
  // Added after Build: the manager shares this tool, so it sees transitions added later.
  tool->AddTransition(1, 2, NiKFMTool::FADE, 0.5f);
  ListenToAll();
  manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, AM::ANY_EVENT_CODE, "hit");
  manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "late");
  manager->SetTargetSequence(1);
  Frame(0);
  // Drops the "A1" of the start, so that the list below begins with the fade.
  listener.calls.clear();
  manager->SetTargetSequence(2);
  Frame(1.0f);
  EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::CROSSFADING));
  EXPECT_EQ(manager->GetNextSequence(), 2);
  EXPECT_EQ(manager->GetTransitionStartTime(), 1.0f);
  // The fade's 0.5 s are counted from the update at 1.0 that took up the new target.
  EXPECT_EQ(manager->GetTransitionEndTime(), 1.5f);
  EXPECT_EQ(manager->GetSequence(1)->GetState(), Clip::BlendingOut);
  // idle leaves at the start; walk arrives at the end and reaches "hit" 0.2 s later (its key
  // 0.7 from the arrival key 0.5); idle's "late" lies after the start and is not predicted.
  std::vector<std::pair<std::string, float>> queued;
  for (const AM::EventData& e : manager->GetQueuedEvents()) {
    queued.push_back({std::to_string(e.m_eEventType) + ":" + std::to_string(e.m_iEventCode), e.m_fTime});
  }
  ASSERT_EQ(queued.size(), 4u);
  // Due at 1.0 but still queued after the update of 1.0; the next one, at 1.1, delivers it with
  // its original time.
  EXPECT_EQ(queued[0], (std::pair<std::string, float>{"1:1", 1.0f}));
  EXPECT_EQ(queued[1], (std::pair<std::string, float>{"0:2", 1.5f}));
  EXPECT_EQ(queued[2].first, "2:2");
  EXPECT_TRUE(Near(queued[2].second, 1.7f));
  EXPECT_EQ(queued[3].first, "3:2");
  // walk started at 1.0 with the fade, so its "end" key at 2 is reached at 3.0.
  EXPECT_TRUE(Near(queued[3].second, 3.0f));
  // Each of these updates passes exactly one predicted time: 1.0, 1.5, 1.7 and 3.0.
  for (float t : {1.1f, 1.6f, 1.8f, 3.1f}) Frame(t);
  EXPECT_EQ(manager->GetCurrentSequence(), 2);
  EXPECT_EQ(manager->GetSequence(1)->GetState(), Clip::Stopped);
  ASSERT_EQ(listener.Names(), (std::vector<std::string>{"D1", "A2", "T2:hit", "E2"}));
  // Each came at the time it was predicted for.
  EXPECT_EQ(listener.calls[0].at, 1.0f);
  EXPECT_EQ(listener.calls[1].at, 1.5f);
  EXPECT_TRUE(Near(listener.calls[2].at, 1.7f));
  for (const Listener::Call& c : listener.calls) EXPECT_GE(c.now, c.at) << c.what;
}

TEST_F(ActorManagerTest, MorphSynchronisesClipsWithMorphKeys) {
  // Both clips carry morph:a and morph:b, at 0 and 1 in idle but at 0 and 0.5 in run, so the morph
  // has matching keys at different speeds to work with.
  Build({{1, ActorClip("idle", 2, {{0, "morph:a"}, {1, "morph:b"}})},
         {2, ActorClip("run", 1, {{0, "morph:a"}, {0.5f, "morph:b"}})},
         {3, ActorClip("plain", 1, {})}});
  tool->AddTransition(1, 2, NiKFMTool::MORPH, 0.25f);
  // This entry only points to the tool's shared default, so its own duration of 0 is not the
  // length of the transition.
  tool->AddTransition(2, 3, NiKFMTool::DEFAULT_SYNC, 0);
  manager->SetTargetSequence(1);
  Frame(0);
  manager->SetTargetSequence(2);
  Frame(0.5f);
  EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::MORPHING));
  EXPECT_EQ(manager->GetSequence(2)->GetState(), Clip::BlendingIn);
  // The morph runs from 0.5 to 0.75, so the update at 0.8 is the first past its end.
  for (float t : {0.6f, 0.8f}) Frame(t);
  EXPECT_EQ(manager->GetCurrentSequence(), 2);
  // The shared default is a morph too; clips that cannot be synchronised cross-fade instead.
  manager->SetTargetSequence(3);
  Frame(1.0f);
  // plain has no morph keys, yet the state still names the kind of transition and not the
  // cross-fade that stands in for it.
  EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::MORPHING));
  EXPECT_EQ(manager->GetSequence(3)->GetState(), Clip::BlendingIn);
  for (float t : {1.1f, 1.3f, 1.4f}) Frame(t);
  EXPECT_EQ(manager->GetCurrentSequence(), 3);
  EXPECT_EQ(manager->GetSequence(2)->GetState(), Clip::Stopped);
}

TEST_F(ActorManagerTest, BlendStartsAtTheNearestReachableSourceKey) {
  // One run of idle to walk. idle loops every 2 s from time 0 with "a" at 0.5 and "b" at 1.5, so
  // at 0.8 "b" is next at 1.5 and "a" comes round again at 2.5.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> pairs;
    float at;             // time the target is set (idle started at 0)
    float start;          // transition start
    const char* destKey;  // the destination key synchronised to
  };
  const Case cases[] = {
      {"no pairs: at once", {}, 0.8f, 0.8f, nullptr},
      {"empty source key: at once", {{"", "sync"}}, 0.8f, 0.8f, "sync"},
      {"nearest of two keys ahead", {{"a", "x"}, {"b", "y"}}, 0.8f, 1.5f, "y"},
      {"a key behind comes round again", {{"a", "x"}}, 0.8f, 2.5f, "x"},
      {"an unreachable key waits for ever", {{"zzz", "x"}}, 0.8f, AM::MAX_TIME, "x"},
      {"a later empty source key still starts at once", {{"b", "y"}, {"", "sync"}}, 0.8f, 0.8f, "sync"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tool for each case, so that no transition or key pair of the case before remains;
    // Build then replaces manager and body too.
    tool = new NiKFMTool();
    tool->SetModelRoot("Bip01");
    Build({{1, ActorClip("idle", 2, {{0.5f, "a"}, {1.5f, "b"}})}, {2, ActorClip("walk", 2, {{1, "sync"}})}});
    tool->AddTransition(1, 2, NiKFMTool::BLEND, 0.25f);
    for (auto [from, to] : c.pairs) tool->AddTextKeyPair(1, 2, from, to);
    manager->SetTargetSequence(1);
    Frame(0);
    manager->SetTargetSequence(2);
    Frame(c.at);
    EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::BLENDING));
    EXPECT_TRUE(Near(manager->GetTransitionStartTime(), c.start)) << manager->GetTransitionStartTime();
    // The exact float comparison works because both columns hold the same literal when the blend
    // starts at once.
    const bool waiting = c.start != c.at;
    // Until the source key is reached the destination is not started at all, although the state
    // already says BLENDING.
    EXPECT_EQ(manager->GetSequence(2)->GetState(), waiting ? Clip::Stopped : Clip::BlendingIn);
    if (c.start == AM::MAX_TIME) {
      // No length of time releases this blend: idle stays current and walk stays next.
      Frame(100);
      EXPECT_EQ(manager->GetCurrentSequence(), 1);
      EXPECT_EQ(manager->GetNextSequence(), 2);
      continue;
    }
    // The blend begins at its key and lasts its duration from there.
    Frame(c.start + 0.01f);
    // The 0.25 s may count from the key itself or from the first update after it, 0.01 s later.
    // For a start at 1.5 the end is 1.75 or 1.76.
    EXPECT_TRUE(Near(manager->GetTransitionEndTime(), c.start + 0.26f, 1e-4f) ||
                Near(manager->GetTransitionEndTime(), c.start + 0.25f, 1e-4f));
    EXPECT_NE(manager->GetSequence(2)->GetState(), Clip::Stopped);
    Frame(c.start + 0.3f);
    Frame(c.start + 0.4f);
    EXPECT_EQ(manager->GetCurrentSequence(), 2);
  }
}

// idle -> [walk until its "end"] -> run: the chain steps 0.0333 s before walk's end key.
TEST_F(ActorManagerTest, ChainPassesThroughItsIntermediates) {
  Build({{1, ActorClip("idle", 2, {})}, {2, ActorClip("walk", 1, {{1, "end"}})}, {3, ActorClip("run", 1, {})}});
  // The chain entry has no duration of its own. Each step uses the transition between its two
  // neighbours, so 1 to 2 and 2 to 3 must exist as well.
  tool->AddTransition(1, 3, NiKFMTool::CHAIN, 0);
  ASSERT_EQ(tool->AddIntermediateAnim(1, 3, 2, -1), 0u);
  tool->AddTransition(1, 2, NiKFMTool::BLEND, 0.2f);
  tool->AddTransition(2, 3, NiKFMTool::FADE, 0.2f);
  ListenToAll();
  manager->SetTargetSequence(1);
  Frame(0);
  manager->SetTargetSequence(3);
  Frame(1.0f);
  EXPECT_TRUE(manager->IsChainActive());
  EXPECT_EQ(manager->GetNextSequence(), 2);
  EXPECT_EQ(manager->GetChainCodes(), (std::vector<uint32_t>{2, 3}));
  // Predicted: walk arrives at the end of the blend, run after walk's clip and the fade.
  EXPECT_TRUE(Near(manager->GetActivationTime(2), 1.2f));
  // Arrival of walk at 1.2, plus its 1 s clip and the 0.2 s fade, gives 2.4.
  EXPECT_TRUE(Near(manager->GetActivationTime(3), 2.4f));
  // run is the last link, so nothing predicts when it leaves.
  EXPECT_EQ(manager->GetDeactivationTime(3), AM::INVALID_TIME);
  Frame(1.3f);
  EXPECT_EQ(manager->GetCurrentSequence(), 2);
  Frame(1.4f);
  // walk stands at 0.1 of its clip: its "end" comes at 2.3.
  EXPECT_TRUE(Near(manager->GetChainStepTime(), 2.3f - AM::CHAIN_LEAD, 1e-4f)) << manager->GetChainStepTime();
  // 2.2 lies just before the step time and 2.3 just after it, so the fade to run may begin only in
  // the second update.
  Frame(2.2f);
  EXPECT_EQ(manager->GetNextSequence(), AM::INVALID_SEQUENCE);
  Frame(2.3f);
  EXPECT_EQ(manager->GetNextSequence(), 3);
  EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::CROSSFADING));
  for (float t : {2.6f, 2.7f}) Frame(t);
  EXPECT_EQ(manager->GetCurrentSequence(), 3);
  EXPECT_FALSE(manager->IsChainActive());
  const std::vector<std::string> names = listener.Names();
  // run was predicted when the chain began and started again as its last step, but its activation
  // may be heard only once.
  EXPECT_EQ(std::count(names.begin(), names.end(), "A3"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "D1"), 1);
}

TEST_F(ActorManagerTest, ChainsWithoutAFirstStepAreRefused) {
  Build({{1, ActorClip("idle", 2, {})}, {2, ActorClip("walk", 1, {})}, {3, ActorClip("run", 1, {})}});
  tool->AddTransition(1, 3, NiKFMTool::CHAIN, 0);
  tool->AddIntermediateAnim(1, 3, 2, -1);  // no transition 1 -> 2
  manager->SetTargetSequence(1);
  Frame(0);
  manager->SetTargetSequence(3);
  Frame(1);
  // A refused chain leaves the current sequence playing and no part of the chain behind.
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  EXPECT_FALSE(manager->IsChainActive());
  // A first step that is itself a chain.
  tool->AddTransition(1, 2, NiKFMTool::CHAIN, 0);
  // The target is not set again; idle must keep playing with the nested chain in place too.
  Frame(2);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  EXPECT_EQ(manager->GetTransitionState(), 0u);
}

// ---- layers, reset, clone

TEST_F(ActorManagerTest, LayersNotifyAtOnceOrWhenTheirEaseEnds) {
  Build({{1, ActorClip("idle", 2, {})}, {2, ActorClip("wave", 1, {})}});
  ListenToAll();
  // Code 5 does not exist. The next call names a known clip but is refused for its last argument.
  EXPECT_FALSE(manager->ActivateSequence(5, 0, true, 1, 0, -2));
  EXPECT_FALSE(manager->ActivateSequence(2, 0, true, 1, 0, 5));
  Frame(0);
  // Fades in over 0.5 s from the last update at 0, so the activation is due at 0.5 and cannot be
  // sent yet.
  ASSERT_TRUE(manager->ActivateSequence(2, 3, true, 1, 0.5f, -2));
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(manager->GetLayeredSequences(), (std::vector<uint32_t>{2}));
  EXPECT_FALSE(manager->DeactivateSequence(2, 0));  // still fading in
  Frame(0.1f);
  // Only an update turns the running ease into a queued event.
  EXPECT_EQ(Queue(), (std::vector<std::string>{"0:2"}));
  EXPECT_TRUE(Near(manager->GetNextEventTime(), 0.5f));
  Frame(0.6f);
  EXPECT_EQ(listener.Names(), (std::vector<std::string>{"A2"}));
  // With no ease-out the clip leaves the layer list and "D2" is delivered inside this call,
  // without waiting for an update.
  ASSERT_TRUE(manager->DeactivateSequence(2, 0));
  EXPECT_TRUE(manager->GetLayeredSequences().empty());
  EXPECT_EQ(listener.Names(), (std::vector<std::string>{"A2", "D2"}));
  // The same holds on the way in: an ease of 0 sends "A2" before the call returns.
  ASSERT_TRUE(manager->ActivateSequence(2, 3, true, 1, 0, -2));
  EXPECT_EQ(listener.Names().back(), "A2");
  EXPECT_FALSE(manager->DeactivateSequence(9, 0));
}

TEST_F(ActorManagerTest, ResetStopsEverythingAndEmptiesTheQueue) {
  Build({{1, ActorClip("idle", 2, {{2, "end"}})}, {2, ActorClip("walk", 1, {{1, "end"}})}});
  tool->AddTransition(1, 2, NiKFMTool::FADE, 0.5f);
  ListenToAll();
  manager->SetTargetSequence(1);
  Frame(0);
  // A layer still easing in and a fade of the main sequence together make sure that Reset has
  // several kinds of state to clear.
  manager->ActivateSequence(2, 2, true, 1, 0.3f, -2);
  manager->SetTargetSequence(2);
  Frame(0.5f);
  ASSERT_GT(AM::EventNodesInUse(), 0u);
  // The pool cannot be released while any event node is in use.
  EXPECT_FALSE(AM::ReleaseEventNodePool());
  manager->Reset();
  EXPECT_EQ(manager->GetTargetSequence(), AM::INVALID_SEQUENCE);
  EXPECT_EQ(manager->GetCurrentSequence(), AM::INVALID_SEQUENCE);
  EXPECT_EQ(manager->GetNextSequence(), AM::INVALID_SEQUENCE);
  EXPECT_EQ(manager->GetTransitionState(), 0u);
  // The clock is unset as well, so the next update may bring any time, even one before the last.
  EXPECT_EQ(manager->GetTime(), AM::INVALID_TIME);
  EXPECT_EQ(manager->GetTransitionStartTime(), AM::MAX_TIME);
  EXPECT_TRUE(manager->GetLayeredSequences().empty());
  EXPECT_TRUE(Queue().empty());
  // The count is shared by all managers; 0 shows that Reset returned the nodes and did not merely
  // hide the events.
  EXPECT_EQ(AM::EventNodesInUse(), 0u);
  EXPECT_EQ(manager->GetSequence(1)->GetState(), Clip::Stopped);
  EXPECT_EQ(manager->GetSequence(2)->GetState(), Clip::Stopped);
  // Unloading a playing clip resets as well.
  manager->SetTargetSequence(1);
  Frame(1);
  manager->UnloadSequence(1);
  EXPECT_EQ(manager->GetSequence(1), nullptr);
  EXPECT_EQ(manager->GetCurrentSequence(), AM::INVALID_SEQUENCE);
  // The code went with its clip, so it can no longer be a target.
  EXPECT_FALSE(manager->SetTargetSequence(1));
}

TEST_F(ActorManagerTest, CloneSharesToolAndRecordsOverACopiedModel) {
  Build({{1, ActorClip("idle", 2, {{2, "end"}})}, {2, ActorClip("walk", 1, {})}});
  manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "end");
  manager->SetTargetSequence(1);
  Frame(0);
  NiActorManagerPtr clone = manager->Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetKFMTool(), manager->GetKFMTool());
  // The tool is shared, but the model is copied, so the two actors can be posed apart.
  EXPECT_NE(clone->GetNIFRoot(), manager->GetNIFRoot());
  ASSERT_NE(clone->GetActorRoot(), nullptr);
  EXPECT_STREQ(clone->GetActorRoot()->GetName().c_str(), "Bip01");
  ASSERT_NE(clone->GetSequence(1), nullptr);
  EXPECT_NE(clone->GetSequence(1), manager->GetSequence(1));
  EXPECT_STREQ(clone->GetSequence(2)->GetName().c_str(), "walk");
  // The copied clips must belong to the clone's own controller manager, or they would still be run
  // by the original's.
  EXPECT_EQ(clone->GetSequence(2)->GetOwner(), clone->GetControllerManager());
  EXPECT_EQ(clone->GetCallbackCount(), 1u);
  // Both managers report to the same object; the listener has to tell them apart by the manager
  // passed in.
  EXPECT_EQ(clone->GetCallbackObject(), &listener);
  // What was playing is not copied: the clone starts without a current sequence and with an empty
  // queue.
  EXPECT_EQ(clone->GetCurrentSequence(), AM::INVALID_SEQUENCE);
  EXPECT_TRUE(clone->GetQueuedEvents().empty());
  ASSERT_TRUE(clone->SetTargetSequence(2));
  // Each keeps its own time: the clone runs at 5 while the original stays at 0 with idle.
  clone->Update(5);
  EXPECT_EQ(clone->GetCurrentSequence(), 2);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
}

// ---- notifications

TEST_F(ActorManagerTest, RegistrationsAreKeptOnceAndCodeMinusOneCoversEverySequence) {
  Build({{1, ActorClip("idle", 2, {{2, "end"}})}, {2, ActorClip("wave", 1, {{1, "end"}})},
         {3, ActorClip("pose", 1, {})}});
  // A text key event needs a key to match, so neither the general call nor an empty string is
  // accepted.
  EXPECT_FALSE(manager->RegisterCallback(AM::TEXT_KEY_EVENT, 1, nullptr));
  EXPECT_FALSE(manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, ""));
  EXPECT_TRUE(manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "end"));
  EXPECT_TRUE(manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "end"));
  EXPECT_TRUE(manager->RegisterCallback(AM::END_OF_SEQUENCE, AM::ANY_EVENT_CODE, nullptr));
  EXPECT_TRUE(manager->RegisterCallback(AM::END_OF_SEQUENCE, AM::ANY_EVENT_CODE, nullptr));
  // Repeating a registration succeeds but adds no record: four accepted calls leave two.
  EXPECT_EQ(manager->GetCallbackCount(), 2u);
  manager->SetTargetSequence(1);
  // Layers take part in the predictions as well as the main sequence.
  manager->ActivateSequence(2, 1, true, 1, 0, -2);
  manager->ActivateSequence(3, 1, true, 1, 0, -2);
  Frame(0);
  // pose has no "end" key: it never ends.
  std::vector<std::string> queue = Queue();
  std::sort(queue.begin(), queue.end());
  // wave has an "end" key too, but the text key was registered for code 1 only, so there is no
  // "2:2". The list is sorted because its order is not the subject here.
  EXPECT_EQ(queue, (std::vector<std::string>{"2:1", "3:1", "3:2"}));
  manager->UnregisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "end");
  manager->UnregisterCallback(AM::END_OF_SEQUENCE, AM::ANY_EVENT_CODE, nullptr);
  EXPECT_EQ(manager->GetCallbackCount(), 0u);
  // Removing a registration also withdraws the events already queued for it.
  EXPECT_TRUE(Queue().empty());
  // Freed slots are used again.
  EXPECT_TRUE(manager->RegisterCallback(AM::ANIM_ACTIVATED, 2, nullptr));
  EXPECT_EQ(manager->GetCallbackCount(), 1u);
}

TEST_F(ActorManagerTest, SameTimeEventsKeepTheirOrderAndCallbacksMayChangeThings) {
  // Each case lists keys in order of registration, what the callback does and which events are
  // heard. All keys lie at 0.5, so their events are due together and only the order of scheduling
  // separates them.
  struct Case {
    const char* what;
    std::vector<const char*> keys;  // registered in this order
    std::function<void(AM*, const std::string&)> react;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"scheduling order", {"b", "a", "c"}, nullptr, {"T1:b", "T1:a", "T1:c"}},
      {"another order", {"c", "b", "a"}, nullptr, {"T1:c", "T1:b", "T1:a"}},
      {"a callback unregistering itself",
       {"a", "b", "c"},
       [](AM* m, const std::string& w) {
         // The event being delivered loses its own registration; "b" and "c" must still follow.
         if (w == "T1:a") m->UnregisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "a");
       },
       {"T1:a", "T1:b", "T1:c"}},
      {"a callback registering and rebuilding",
       {"a", "b", "c"},
       [](AM* m, const std::string& w) {
         if (w != "T1:a") return;
         m->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "d");
         // The queue is predicted anew from 0.6. The keys at 0.5 are already past and come again
         // only at 2.5, so neither "b", "c" nor the new "d" is heard in this update.
         m->RebuildEvents();
       },
       {"T1:a"}},
      {"a callback unregistering a later one",
       {"a", "b", "c"},
       [](AM* m, const std::string& w) {
         // "b" is due in this same update but not yet delivered, so it is withdrawn and dispatch
         // goes on with "c".
         if (w == "T1:a") m->UnregisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "b");
       },
       {"T1:a", "T1:c"}},
      {"a callback resetting the manager",
       {"a", "b", "c"},
       [](AM* m, const std::string& w) {
         // Reset empties the queue in the middle of dispatch, which must end there and not go on
         // to entries that are gone.
         if (w == "T1:a") m->Reset();
       },
       {"T1:a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool = new NiKFMTool();
    tool->SetModelRoot("Bip01");
    // Clears the calls and the reaction of the case before. The object keeps its address, so a
    // manager that points to it is not upset.
    listener = Listener();
    Build({{1, ActorClip("idle", 2, {{0.5f, "a"}, {0.5f, "b"}, {0.5f, "c"}, {0.5f, "d"}})}});
    for (const char* key : c.keys) manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, key);
    manager->SetTargetSequence(1);
    Frame(0);
    // Set only now, after the first update has predicted the events; the update at 0.6 then
    // delivers all that are due at 0.5.
    listener.react = c.react;
    Frame(0.6f);
    EXPECT_EQ(listener.Names(), c.heard);
  }
}

// The owner lets go of the actor from inside a notification: it lives until the update ends.
TEST_F(ActorManagerTest, ACallbackReleasingTheManagerIsSafe) {
  Build({{1, ActorClip("idle", 2, {{0.5f, "a"}, {0.5f, "b"}})}});
  manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "a");
  manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, 1, "b");
  manager->SetTargetSequence(1);
  Frame(0);
  // Gives up the fixture's reference, so that only the running update can keep the manager alive.
  listener.react = [&](AM*, const std::string&) { manager = nullptr; };
  // A plain pointer, because a counted one would keep the manager alive and the case would never
  // arise.
  AM* raw = manager;
  raw->Update(0.6f);
  // "b" comes after the release, so dispatch has to finish with the manager still whole.
  EXPECT_EQ(listener.Names(), (std::vector<std::string>{"T1:a", "T1:b"}));
  // The nodes go back to the pool once the manager itself is gone.
  EXPECT_EQ(AM::EventNodesInUse(), 0u);
}

// Frequencies and clip lengths of 0 give finite times.
TEST_F(ActorManagerTest, TimingWithZeroFrequencyOrLengthStaysFinite) {
  // Time to a key divides by the frequency, and wrapping a loop divides by its length, so a 0 in
  // either could give an infinity or NaN. The third clip covers the clamped case of length 0.
  Build({{1, ActorClip("still", 2, {{0.5f, "a"}}, Clip::LOOP, 0.0f)}, {2, ActorClip("flat", 0, {{0, "start"}})},
         {3, ActorClip("flatClamped", 0, {}, Clip::CLAMP)}});
  for (uint32_t type : {NiKFMTool::BLEND, NiKFMTool::MORPH, NiKFMTool::FADE}) {
    for (uint32_t destination : {2u, 3u}) {
      SCOPED_TRACE(testing::Message() << type << " -> " << destination);
      NiKFMTool::Transition t(type, type == NiKFMTool::MORPH ? -1.0f : 0.5f, NiKFMTool::MARK_OWN);
      // Only a blend looks at key pairs. "a" is a real key in the source, but at frequency 0 the
      // clip never moves towards it.
      if (type == NiKFMTool::BLEND) t.m_kTextKeyPairs.push_back({NiInternedString("a"), NiInternedString()});
      AM::TransitionTiming out;
      ASSERT_TRUE(manager->ComputeTransitionTiming(manager->GetSequence(1), manager->GetSequence(destination), &t,
                                                   0.25f, 3.0f, out));
      EXPECT_TRUE(std::isfinite(out.m_fArrivalKeyTime));
      EXPECT_TRUE(std::isfinite(out.m_fCompletionSpan));
      EXPECT_TRUE(std::isfinite(out.m_fSourceKeyTime));
    }
  }
  const NiKFMTool::TextKeyPair* pair = nullptr;
  float distance = 0;
  NiKFMTool::Transition chain(NiKFMTool::CHAIN, 0, NiKFMTool::MARK_OWN);
  // A transition without any pairs has no best one, so the call reports false.
  EXPECT_FALSE(manager->FindBestBlendPair(manager->GetSequence(1), &chain, 0, pair, distance));
}

TEST_F(ActorManagerTest, BestBlendPairIsTheNearestKeyAheadWrappingRound) {
  Build({{1, ActorClip("idle", 2, {{0.5f, "a"}, {1.5f, "b"}})}, {2, ActorClip("stop", 2, {{0.5f, "a"}}, Clip::CLAMP)}});
  NiKFMTool::Transition t(NiKFMTool::BLEND, 0.25f, NiKFMTool::MARK_OWN);
  t.m_kTextKeyPairs.push_back({NiInternedString("a"), NiInternedString("x")});
  t.m_kTextKeyPairs.push_back({NiInternedString("b"), NiInternedString("y")});
  // idle has no such key, so this pair must be passed over and never chosen.
  t.m_kTextKeyPairs.push_back({NiInternedString("zzz"), NiInternedString("z")});
  struct Case {
    float p;
    const char* src;
    float distance;
  };
  // p is a position in idle, which wraps at 2. From 1.7 the next "a" is at 2.5, so 0.8 away; 2.6
  // wraps to 0.6 and "b" is 0.9 away; a key exactly at p counts as ahead with distance 0.
  for (const Case& c : {Case{0.2f, "a", 0.3f}, Case{0.8f, "b", 0.7f}, Case{1.7f, "a", 0.8f}, Case{2.6f, "b", 0.9f},
                        Case{0.5f, "a", 0.0f}}) {
    SCOPED_TRACE(c.p);
    const NiKFMTool::TextKeyPair* pair = nullptr;
    float distance = -1;
    ASSERT_TRUE(manager->FindBestBlendPair(manager->GetSequence(1), &t, c.p, pair, distance));
    EXPECT_STREQ(pair->m_kSrcTextKey.c_str(), c.src);
    EXPECT_TRUE(Near(distance, c.distance));
  }
  const NiKFMTool::TextKeyPair* pair = nullptr;
  float distance = 0;
  // A clamped clip does not come round again, so once past its end no key can be reached.
  EXPECT_FALSE(manager->FindBestBlendPair(manager->GetSequence(2), &t, 2.5f, pair, distance));  // clamped, past its end
}

// ---- loading from files

class ActorFileTest : public ActorManagerTest {
protected:
  // A model and two clips written as NIF and KF files; walk moves the spine.
  void WriteFiles() {
    mkdir("actor", 0700);
    NiPointer<NiNode> model = ActorBody();
    TempDir::Write("actor/body.nif", Bytes(model));
    NiPointer<Clip> idle = ActorClip("idle", 2, {{2, "end"}});
    TempDir::Write("actor/idle.kf", Bytes(idle));
    NiPointer<Clip> walk = ActorClip("walk", 10, {{10, "end"}});
    // Two linear keys from x = 0 at time 0 to x = 10 at time 10, so the spine's x equals walk's
    // clip time and is easy to check.
    Point3Key* keys = animtest::MakeKeys<Point3Key>(AnimKey::POINT3CONTENT, AnimKey::LINKEY, 2);
    keys[0].m_fTime = 0;
    keys[0].m_kValue = GePoint3{0, 0, 0};
    keys[1].m_fTime = 10;
    keys[1].m_kValue = GePoint3{10, 0, 0};
    NiPointer<NiTransformData> data = new NiTransformData;
    // The key array is handed to data here and is not freed by this function.
    data->ReplacePositionKeys(keys, 2, AnimKey::LINKEY);
    NiPointer<NiTransformInterpolator> slide = new NiTransformInterpolator(data);
    Clip::BlockTag tag;
    // The block finds its target by node name, so this must match the name given in ActorBody.
    tag.m_kAVObjectName = "Spine";
    tag.m_kCtlrType = "NiTransformController";
    EXPECT_GE(walk->AddBlock(slide, tag), 0);
    TempDir::Write("actor/walk.kf", Bytes(walk));
  }
  static std::string Bytes(NiObject* object) {
    const std::vector<uint8_t> bytes = animtest::SaveObject(object);
    return std::string(bytes.begin(), bytes.end());
  }
  NiAVObject* Spine() const { return manager->GetNIFRoot()->GetObjectByName(NiInternedString("Spine")); }

  TempDir dir;
};

TEST_F(ActorFileTest, TextKfmLoadsModelAndClipsAndPlays) {
  WriteFiles();
  // The transition stands under animation 2 and names event code 1, so it is the way from walk
  // back to idle. With no key pairs the blend starts at once.
  TempDir::Write("actor/hero.kfm", ";Meshwork KFM File Version 1.1.0.0\n"
                                   "MODEL#body.nif#Bip01#\n"
                                   "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0#\n"
                                   "ANIMATION#EVENTCODE 2#walk#walk.kf#INDEX 0#\n"
                                   "\tTRANSITION#EVENTCODE 1#TYPE BLEND#DURATION 0.5#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0#\n"
                                   "END_KFM_FILE\n");
  tool = new NiKFMTool();
  ASSERT_EQ(tool->LoadFile("actor/hero.kfm"), 0u);
  // Build passes false where this passes true: here the manager comes back with model and clips
  // read from the KFM's folder, whose path is given with a backslash.
  manager = AM::Create(tool, "actor\\hero.kfm", false, true, nullptr);
  ASSERT_TRUE(manager);
  // The model belongs to the manager; taking it as body lets Frame update it after the actor.
  body = NiDynamicCast<NiNode>(manager->GetNIFRoot());
  ASSERT_TRUE(body);
  EXPECT_STREQ(manager->GetActorRoot()->GetName().c_str(), "Bip01");
  ASSERT_NE(manager->GetSequence(1), nullptr);
  ASSERT_NE(manager->GetSequence(2), nullptr);
  EXPECT_STREQ(manager->GetSequence(2)->GetName().c_str(), "walk");
  EXPECT_EQ(manager->GetBoneLODController(), nullptr);
  manager->SetCallbackObject(&listener);
  ListenToAll();
  manager->SetTargetSequence(2);
  Frame(0);
  Frame(4);
  // walk started at 0, so after 4 s the key data puts the spine at x = 4.
  EXPECT_TRUE(Near(Spine()->GetTranslate(), GePoint3{4, 0, 0}, 1e-4f));
  manager->SetTargetSequence(1);
  Frame(5);
  EXPECT_EQ(manager->GetTransitionState(), uint32_t(AM::BLENDING));
  // The 0.5 s blend began at 5, so 5.6 is past its end.
  Frame(5.6f);
  EXPECT_EQ(manager->GetCurrentSequence(), 1);
  EXPECT_EQ(listener.Names().front(), "A2");
}

TEST_F(ActorFileTest, BinaryKfmLoadsAndMissingFilesFailAsTheyShould) {
  WriteFiles();
  kfmtest::KfmFile f;
  f.model = "body.nif";
  f.root = "Bip01";
  f.sequences.push_back({1, "idle.kf", 0, {{2, 4, 0, {}, {}}}});
  f.sequences.push_back({2, "walk.kf", 0, {}});
  // WriteFiles makes no gone.kf, so this entry tests a clip that cannot be read.
  f.sequences.push_back({3, "gone.kf", 0, {}});
  TempDir::Write("actor/hero.kfm", kfmtest::WriteBinaryKfm(f));
  tool = new NiKFMTool();
  ASSERT_EQ(tool->LoadFile("actor/hero.kfm"), 0u);
  manager = AM::Create(tool, "actor\\hero.kfm", false, true, nullptr);
  ASSERT_TRUE(manager);  // a clip that does not load is left out
  EXPECT_NE(manager->GetSequence(2), nullptr);
  EXPECT_EQ(manager->GetSequence(3), nullptr);
  // Without a tool there is no list of clips to load, so the call fails.
  EXPECT_FALSE(manager->LoadSequences(nullptr));
  // idle -> walk is the shared default morph; the clips cannot be synchronised and cross-fade.
  body = NiDynamicCast<NiNode>(manager->GetNIFRoot());
  manager->SetTargetSequence(1);
  Frame(0);
  manager->SetTargetSequence(2);
  Frame(1);
  EXPECT_EQ(manager->GetNextSequence(), 2);
  // The clock needs to pass the default's whole duration from 1 for walk to become current.
  Frame(1.5f);
  EXPECT_EQ(manager->GetCurrentSequence(), 2);

  // Without the model, or with a root name the model lacks, nothing is made.
  for (const char* root : {"Bip01", "Nobody"}) {
    f.root = root;
    // One fault at a time: root "Bip01" goes with a model file that does not exist, root "Nobody"
    // with a good model that has no such node.
    f.model = std::string(root) == "Bip01" ? "none.nif" : "body.nif";
    TempDir::Write("actor/bad.kfm", kfmtest::WriteBinaryKfm(f));
    NiKFMToolPtr bad = new NiKFMTool();
    // Loading the KFM succeeds in both cases because the tool reads only the description; the
    // failure shows when the manager opens the model.
    ASSERT_EQ(bad->LoadFile("actor/bad.kfm"), 0u);
    // Wrapped in a counted pointer so that a manager made against expectation is released again.
    EXPECT_FALSE(NiActorManagerPtr(AM::Create(bad, "actor\\bad.kfm", false, true, nullptr))) << root;
  }
  // No tool gives a null result and not a manager without sequences.
  EXPECT_EQ(AM::Create(nullptr, "x.kfm", false, false, nullptr), nullptr);
}

}  // namespace
