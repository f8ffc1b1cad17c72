// The animated actor: requests kept until the model arrives, the two layers under the lock, the
// named animation events, riding through the mount proxy, reloads, the shared selection rings
// and the child effects after ReleaseParts. Models, clips and KFM files are written by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeEffectSelection.h"
#include "engine/entity/GeEffectShadow.h"
#include "engine/modules/GeOptionModule.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/DdsWriter.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/ModelEffectWriter.h"
#include "tools/nif/SampleActors.h"

namespace {

using namespace actorload;
using Clip = NiControllerSequence;

// One clip: a code, its length and cycle, text keys, and an optional slide of "Spine" along x
// from 0 to slide over the clip.
struct ClipDesc {
  // Names both the clip and its file, and is the sequence id that the tests later request from the
  // actor.
  uint32_t code;
  float length = 1.0f;
  uint32_t cycle = Clip::LOOP;
  std::vector<std::pair<float, const char*>> keys = {};
  float slide = 0.0f;
};

// Builds a sequence whose text keys are the listed ones plus a closing "end" key at the clip's
// length. Callers list their keys in rising time order, since nothing here sorts them.
NiPointer<Clip> MakeClip(const ClipDesc& desc) {
  NiPointer<Clip> clip = new Clip(NiInternedString(("clip" + std::to_string(desc.code)).c_str()), 0, 4);
  clip->SetKeyRange(0.0f, desc.length);
  clip->SetCycleType(desc.cycle);
  std::vector<NiTextKey> keys;
  for (auto [t, text] : desc.keys) keys.push_back(NiTextKey{t, NiInternedString(text)});
  keys.push_back(NiTextKey{desc.length, NiInternedString("end")});
  clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
  // A clip without a slide gets no blocks at all: it runs and raises its keys but moves no bone.
  // Most clips need no more, as the tests look at their state, weight or time.
  if (desc.slide != 0.0f) {
    auto* pos = static_cast<Point3Key*>(
        NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(2));
    // Two linear keys make the position a plain proportion of the clip's time. With slide 100 and
    // length 1, "Spine" stands at x = 25 after a quarter of a second.
    pos[0].m_fTime = 0.0f;
    pos[0].m_kValue = GePoint3{0, 0, 0};
    pos[1].m_fTime = desc.length;
    pos[1].m_kValue = GePoint3{desc.slide, 0, 0};
    NiPointer<NiTransformData> data = new NiTransformData;
    data->ReplacePositionKeys(pos, 2, AnimKey::LINKEY);
    Clip::BlockTag tag;
    // The block finds its target by node name, so this must match the bone that Body creates.
    tag.m_kAVObjectName = "Spine";
    tag.m_kCtlrType = "NiTransformController";
    clip->AddBlock(new NiTransformInterpolator(data), tag);
  }
  return clip;
}

// "Scene" > "Bip01" > "Spine" > square "Face", plus "P_Ride" under "Bip01" when asked.
NiPointer<NiNode> Body(bool ride, float half = 10.0f) {
  NiPointer<NiNode> scene = NamedNode("Scene");
  NiNode* bip = NamedNode("Bip01");
  NiNode* spine = NamedNode("Spine", actortest::MakeSquare("Face", half, NiColor{1, 1, 1}, false, 0));
  bip->AttachChild(spine);
  if (ride) {
    NiNode* seat = NamedNode("P_Ride");
    // The seat is raised by 50 so that a rider placed on it can be told from one left at the
    // mount's root.
    seat->SetTranslate(GePoint3{0, 0, 50});
    bip->AttachChild(seat);
  }
  scene->AttachChild(bip);
  return scene;
}

// Characters written as KFM files and animated actors made from them, over either fixture.
template <class Base>
class KfmFixture : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    platform::test::CaptureDebugOutput(true);
    // Capture may already hold text from the base set-up. Clearing it lets a test compare the
    // whole output with an exact string.
    platform::test::ClearDebugOutput();
  }
  void TearDown() override {
    // The actors go first, while the loader, entities and scene of the base fixture still exist.
    // After Base::TearDown their destructors would run against a fixture already taken down.
    actors.clear();
    platform::test::CaptureDebugOutput(false);
    Base::TearDown();
  }
  // name.kfm over name.nif with the clips, under "Actor"; the model root is "Bip01".
  void PutCharacter(const std::string& name, const std::vector<ClipDesc>& clips, NiNode* body) {
    // The model, the clips and the KFM file share one folder, and the KFM refers to the others by
    // bare file name. Code 100 of "Hero" becomes "Hero100.kf".
    this->PutNif("Data\\Actor\\" + name + ".nif", body);
    kfmtest::KfmFile f;
    f.model = name + ".nif";
    f.root = "Bip01";
    for (const ClipDesc& c : clips) {
      const std::string file = name + std::to_string(c.code) + ".kf";
      this->PutNif("Data\\Actor\\" + file, MakeClip(c));
      f.sequences.push_back({c.code, file, 0, {}});
    }
    this->Put("Data\\Actor\\" + name + ".kfm", kfmtest::WriteBinaryKfm(f));
  }
  // The usual hero: looping 100 (foot keys, slides 100), 101, 80, 81, 300, a clamped 310 of
  // 0.5 s, and the riding poses.
  void PutHero() {
    // The four keys of clip 100 lie inside its one second, two of them foot keys and two not,
    // which the event test uses to tell them apart. The codes from 2400 on are rider poses and
    // matter just when the hero is mounted.
    PutCharacter("Hero",
                 {{100, 1.0f, Clip::LOOP, {{0.1f, "start"}, {0.25f, "foot_l"}, {0.5f, "hit"}, {0.75f, "foot_r"}}, 100},
                  {101, 1.0f},
                  {80, 1.0f},
                  {81, 1.0f},
                  {300, 2.0f},
                  {310, 0.5f, Clip::CLAMP},
                  {2400, 1.0f},
                  {2401, 1.0f},
                  {2500, 1.0f},
                  {2501, 1.0f}},
                 Body(false));
  }
  // Without a seat the horse lacks "P_Ride" but has the same clips, so the two kinds of mount
  // differ in that node alone.
  void PutHorse(bool withSeat = true) {
    PutCharacter("Horse", {{100, 1.0f}, {101, 1.0f}, {300, 1.0f}, {310, 0.5f, Clip::CLAMP}}, Body(withSeat));
  }
  // Returns null when the entity module makes no actor or makes one of another class, which is
  // deleted here. Otherwise the fixture keeps ownership and the caller gets a plain pointer, valid
  // until Destroy or TearDown. With async 0 the model is loaded before this returns; with 1 it
  // waits for Update and the loader.
  GeActorKFMImpl* Create(const char* kfm, uint8_t async, const char* fourth = "") {
    GeActor::KfmDesc desc;
    desc.kfmFile = kfm;
    desc.glowTextureFile = fourth;
    GeActor* actor = this->entities->CreateActor(desc, async, 0);
    auto* kfmActor = dynamic_cast<GeActorKFMImpl*>(actor);
    if (actor && !kfmActor) delete actor;
    if (kfmActor) {
      kfmActor->SetThrottleExempt(1);
      actors.emplace_back(kfmActor);
    }
    return kfmActor;
  }
  GeActorKFMImpl* Hero() {
    PutHero();
    return Create("Hero.kfm", 0);
  }
  // Needs an installed model, because the proxy is null until then. While riding this gives the
  // proxy's playing manager, which is why the riding test asks for the own manager by name.
  static NiActorManager* Playing(GeActorKFMImpl* actor) { return actor->GetProxy()->GetPlayingManager(); }
  static NiControllerSequence* Seq(NiActorManager* m, int32_t id) { return m->GetSequence(uint32_t(id)); }
  // Drops an actor the test made, destroying it.
  void Destroy(GeActorKFMImpl* actor) {
    // The slot stays in the vector as an empty pointer, so the other entries keep their places and
    // TearDown does not delete the actor again.
    for (auto& a : actors)
      if (a.get() == actor) a.reset();
  }

  std::vector<std::unique_ptr<GeActorKFMImpl>> actors;
};

class KfmActorTest : public KfmFixture<ActorLoadFixture> {};
class KfmActorDrawTest : public KfmFixture<ActorDrawTest> {};

// Records each firing as "name:sequence:text"; optionally runs a reaction.
class Recorder : public GeEventHandler {
public:
  // The log is held by reference and must outlive any firing. The flag behind gone is written from
  // the destructor, so it must live as long as the handler itself.
  Recorder(std::vector<std::string>& log, const char* name, bool* gone = nullptr) : m_log(log), m_name(name), m_gone(gone) {}
  ~Recorder() override {
    if (m_gone) *m_gone = true;
  }
  bool Handle(GeEventRecord& record) override {
    m_log.push_back(m_name + ":" + std::to_string(record.sequence) + (record.text.empty() ? "" : ":" + record.text));
    // The call is logged before the reaction runs. A reaction that starts another sequence
    // therefore adds its own events after this one, and the log keeps the order in which things
    // happened.
    if (react) react(record);
    return true;
  }
  std::function<void(GeEventRecord&)> react;

private:
  std::vector<std::string>& m_log;
  std::string m_name;
  bool* m_gone;
};

// ---- requests

TEST_F(KfmActorTest, RequestsMadeBeforeTheModelArePlayedOnArrivalAndAnsweredMeanwhile) {
  PutHero();
  GeActorKFMImpl* actor = Create("Hero.kfm", 1);
  ASSERT_NE(actor, nullptr) << "kind 1 is the animated actor";
  EXPECT_EQ(actor->GetKind(), 1);
  // -2 is the answer for a layer that has nothing in it and no request. It is distinct from -1,
  // the id a caller passes to empty a layer.
  EXPECT_EQ(actor->GetCurrentSequence(), -2);
  EXPECT_TRUE(actor->SetSequence(100, 1.0f, 0.0f, false));
  EXPECT_TRUE(actor->SetSecondarySequence(300, 1.0f, 0.0f, false));
  EXPECT_EQ(actor->GetPrimarySequence(), 100);
  EXPECT_EQ(actor->GetSecondarySequence(), 300);
  EXPECT_EQ(actor->GetCurrentSequence(), 300) << "the secondary layer when it has one";
  bool loops = false;
  float length = 0.0f, value = 0.0f;
  EXPECT_FALSE(actor->GetAnimationInfo(100, loops, length)) << "no model yet";
  EXPECT_FALSE(actor->GetSequenceTime(100, value));
  // Unlike the two queries above, which need a model to fill in their results, this setter reports
  // success with no sequence to act on.
  EXPECT_TRUE(actor->SetSequenceFrequency(100, 2.0f)) << "answered true without a model";
  EXPECT_EQ(actor->GetProxy(), nullptr);

  // The first update starts the load, and the queued work is done by PumpLoader. The load state is
  // already 1 between the two, so it tells that loading was started and not that the model is
  // there; IsModelReady tells that.
  actor->Update(0.0f);
  EXPECT_EQ(actor->GetLoadState(), 1);
  PumpLoader();
  ASSERT_NE(actor->GetProxy(), nullptr);
  EXPECT_TRUE(actor->IsModelReady());
  EXPECT_EQ(actor->GetLoadState(), 1) << "the model-ready step leaves the load state";
  EXPECT_EQ(actor->GetCurrentPrimary().id, 100);
  EXPECT_EQ(actor->GetCurrentSecondary().id, 300);
  NiActorManager* m = Playing(actor);
  EXPECT_EQ(m->GetTargetSequence(), 100);
  // The secondary layer runs beside the manager's target, which stays at the primary id. Its
  // sequence is therefore checked by state and not through GetTargetSequence.
  EXPECT_NE(Seq(m, 300)->GetState(), NiControllerSequence::Stopped);
  ASSERT_TRUE(actor->GetAnimationInfo(310, loops, length));
  EXPECT_FALSE(loops);
  EXPECT_FLOAT_EQ(length, 0.5f);
  ASSERT_TRUE(actor->GetAnimationInfo(100, loops, length));
  EXPECT_TRUE(loops);
  EXPECT_FALSE(actor->GetAnimationInfo(999, loops, length));

  // Played: "Spine" slides 100 a second along x.
  actor->Update(0.25f);
  NiAVObject* spine = actor->FindNode("Spine");
  ASSERT_NE(spine, nullptr);
  // A quarter of a second at 100 a second gives 25. This shows that the request made before the
  // model existed is really being played and not just reported.
  EXPECT_NEAR(spine->GetTranslate().x, 25.0f, 0.5f);
  EXPECT_EQ(actor->FindNode(""), actor->GetAnimatedRoot());
  EXPECT_EQ(actor->FindNode("Nowhere"), nullptr);
}

// Walks one actor through a chain of requests, each depending on what the one before left current.
// Steps can't be reordered without changing the expected ids.
TEST_F(KfmActorTest, PrimaryRequestsFollowSpeedStartAndTheLock) {
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  ASSERT_TRUE(actor->SetSequence(100, 1.0f, 0.0f, false));
  // Same id and speed, another start: nothing.
  EXPECT_TRUE(actor->SetSequence(100, 1.0f, 0.7f, false));
  EXPECT_EQ(actor->GetCurrentPrimary().start, 0.0f);
  EXPECT_EQ(actor->GetRequestedPrimary().start, 0.7f) << "the request is kept all the same";

  struct Case {
    bool locked;
    int32_t id;
    bool force;
    bool plays;
  };
  // Under the lock 101 is refused, 80 and 81 pass without force, and 300 passes because it is
  // forced. With the lock clear no force is needed. Each row asks for an id other than the current
  // one, so a played row always shows as a change.
  const Case cases[] = {{true, 101, false, false}, {true, 80, false, true}, {true, 81, false, true},
                        {true, 300, true, true},   {false, 300, false, true}, {false, 101, false, true}};
  int32_t current = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + (c.locked ? " locked" : "") + (c.force ? " forced" : ""));
    actor->SetAnimationLock(c.locked);
    EXPECT_EQ(actor->SetSequence(c.id, 1.0f, 0.0f, c.force), c.plays);
    // A refused row leaves the expectation where it was: the first row asks for 101 under the lock
    // and 100 must still be playing.
    if (c.plays) current = c.id;
    EXPECT_EQ(actor->GetCurrentPrimary().id, current);
    EXPECT_EQ(Playing(actor)->GetTargetSequence(), current);
    // The stored force flag follows the lock and not the argument. The fourth row passes force
    // true under the lock and still stores 0, while the last two pass false with the lock clear
    // and store 1.
    EXPECT_EQ(actor->GetRequestedPrimary().force, c.locked ? 0 : 1) << "replayed past the lock when made while clear";
  }
  actor->SetAnimationLock(false);

  // Speeds below 0.1, and NaN, play at 0.1.
  float speed = 0.0f;
  for (float asked : {0.05f, -3.0f, std::nanf("")}) {
    // Each speed gets its own id, because a repeated id could be taken for the request already
    // playing. 0.05 picks 80 and -3 picks 81; NaN fails both comparisons and falls through to 300.
    ASSERT_TRUE(actor->SetSequence(asked == 0.05f ? 80 : asked < 0 ? 81 : 300, asked, 0.0f, false));
    ASSERT_TRUE(actor->GetSequenceFrequency(actor->GetCurrentPrimary().id, speed));
    EXPECT_FLOAT_EQ(speed, 0.1f) << asked;
  }
  // An id the model lacks is refused and kept for the next installation.
  EXPECT_FALSE(actor->SetSequence(999, 1.0f, 0.0f, false));
  EXPECT_EQ(actor->GetCurrentPrimary().id, 300);
  EXPECT_EQ(actor->GetRequestedPrimary().id, 999);
  EXPECT_FALSE(actor->SetSecondarySequence(999, 1.0f, 0.0f, false));

  // A start time sets where the sequence stands now.
  ASSERT_TRUE(actor->SetSequence(-1, 1.0f, 0.0f, false));
  actor->Update(1.0f);
  ASSERT_TRUE(actor->SetSequence(100, 1.0f, 0.4f, false));
  actor->Update(0.1f);
  float time = 0.0f;
  ASSERT_TRUE(actor->GetSequenceTime(100, time));
  // The clip starts at 0.4 and runs for 0.1 at speed 1, which gives 0.5. A start that was ignored
  // would give 0.1.
  EXPECT_NEAR(time, 0.5f, 1e-3f);
}

// ---- layers

TEST_F(KfmActorTest, LayersStopEndAndClear) {
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  std::vector<std::string> log;
  actor->SetSequence(100, 1.0f, 0.0f, false);
  actor->Update(0.0f);

  // Secondary -1 empties the layer.
  ASSERT_TRUE(actor->SetSecondarySequence(300, 1.0f, 0.0f, false));
  EXPECT_EQ(actor->GetCurrentSequence(), 300);
  ASSERT_TRUE(actor->SetSecondarySequence(-1, 1.0f, 0.0f, false));
  // Three values meet here: the caller passes -1, the request keeps that -1, and the current entry
  // becomes -2. The actor as a whole then reports the primary layer again.
  EXPECT_EQ(actor->GetCurrentSecondary().id, -2);
  EXPECT_EQ(actor->GetSecondarySequence(), -1) << "the request while the layer is empty";
  EXPECT_EQ(actor->GetCurrentSequence(), 100);
  actor->Update(0.3f);
  // Starts at 1 so that the 0 below must have been written by the call.
  float time = 1.0f;
  ASSERT_TRUE(actor->GetSequenceTime(300, time));
  EXPECT_EQ(time, 0.0f) << "eased out: an inactive sequence stands at 0";

  // A clamped secondary ends itself before "EndOfSequence" is raised.
  int32_t secondaryAtEnd = 0;
  auto* end = new Recorder(log, "end");
  end->react = [&](GeEventRecord& r) {
    // Other sequences may end during the same updates; the test on the id keeps them from
    // overwriting the value noted for 310.
    if (r.sequence == 310) secondaryAtEnd = actor->GetCurrentSecondary().id;
  };
  ASSERT_TRUE(actor->SetAnimationCallback(3, end));
  ASSERT_TRUE(actor->SetSecondarySequence(310, 1.0f, 0.0f, false));
  // Eight steps of 0.1 make 0.8 seconds, past the 0.5 of the clamped clip, so its end falls inside
  // the loop with room for easing.
  for (int i = 0; i < 8; ++i) actor->Update(0.1f);
  EXPECT_NE(std::find(log.begin(), log.end(), "end:310"), log.end()) << testing::PrintToString(log);
  EXPECT_EQ(secondaryAtEnd, -2);
  EXPECT_EQ(actor->GetCurrentSecondary().id, -2);

  // Primary -1 clears the manager's target.
  ASSERT_TRUE(actor->SetSequence(-1, 1.0f, 0.0f, false));
  EXPECT_EQ(Playing(actor)->GetTargetSequence(), -2);
  EXPECT_EQ(actor->GetProxy()->GetPrimaryId(), -2);
  EXPECT_EQ(actor->GetPrimarySequence(), -1);

  // StopSequence deactivates the current primary and resets the manager.
  ASSERT_TRUE(actor->SetSequence(101, 1.0f, 0.0f, false));
  actor->Update(0.1f);
  actor->StopSequence();
  // After a stop the current id is 0, not the -2 that an emptied layer holds. Code that tests for
  // an empty primary layer has to tell the two apart.
  EXPECT_EQ(actor->GetCurrentPrimary().id, 0);
  EXPECT_EQ(Playing(actor)->GetTargetSequence(), -2);
  EXPECT_EQ(Seq(Playing(actor), 101)->GetState(), NiControllerSequence::Stopped);

  // Idle sequences lose their weight, the current ones keep it.
  ASSERT_TRUE(actor->SetSequence(100, 1.0f, 0.0f, false));
  ASSERT_TRUE(actor->SetSecondarySequence(300, 1.0f, 0.0f, false));
  actor->Update(0.1f);
  NiActorManager* m = Playing(actor);
  // Started on the manager directly, so neither layer of the actor knows of 81. That makes it an
  // active sequence that belongs to nobody, the very thing ResetIdleSequences is to silence.
  ASSERT_TRUE(m->ActivateSequence(81, 2, true, 1.0f, 0.0f, -2));
  ASSERT_EQ(Seq(m, 101)->GetState(), NiControllerSequence::Stopped);
  // A weight of 0.5 is neither the 0 a reset would write nor the 1 of the playing sequences, so
  // any touch of the stopped sequence would show.
  Seq(m, 101)->SetWeight(0.5f);
  actor->ResetIdleSequences();
  EXPECT_EQ(Seq(m, 81)->GetWeight(), 0.0f);
  EXPECT_EQ(Seq(m, 101)->GetWeight(), 0.5f) << "an inactive sequence is left alone";
  EXPECT_EQ(Seq(m, 100)->GetWeight(), 1.0f);
  EXPECT_EQ(Seq(m, 300)->GetWeight(), 1.0f);
}

// ---- events

TEST_F(KfmActorTest, OnlyFootKeysReachTextKeyEventsAndHandlersMayCallBack) {
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  std::vector<std::string> log;
  const char* names[] = {"on", "off", "key", "end"};
  // The names stand in the order of the callback kinds: 0 activation, 1 deactivation, 2 text key
  // and 3 end of sequence. The prefix in the log thus tells which event fired.
  for (int kind = 0; kind < 4; ++kind) ASSERT_TRUE(actor->SetAnimationCallback(kind, new Recorder(log, names[kind])));
  bool gone = false;
  // The call takes ownership even where it has no event for the kind. A handler passed with kind 4
  // is deleted during the call, although the answer is true, so the caller must not keep the
  // pointer.
  EXPECT_TRUE(actor->SetAnimationCallback(4, new Recorder(log, "x", &gone)));
  EXPECT_TRUE(gone) << "kind 4 deletes the handler";
  EXPECT_TRUE(actor->SetAnimationCallback(0, nullptr));

  // A text-key handler that switches the secondary layer during the manager's update.
  auto* reenter = new Recorder(log, "again");
  // Both reactions change the secondary layer from inside the update that raised the key. The
  // manager must tolerate a sequence being started or ended while it is still going through its
  // events.
  reenter->react = [&](GeEventRecord& r) {
    if (r.text == "foot_l") actor->SetSecondarySequence(300, 1.0f, 0.0f, false);
    if (r.text == "foot_r") actor->SetSecondarySequence(-1, 1.0f, 0.0f, false);
  };
  // Adds to kind 2 and does not replace: "key" stays registered and is filtered by its prefix
  // below, while this one logs as "again".
  ASSERT_TRUE(actor->SetAnimationCallback(2, reenter));
  actor->SetSequence(100, 1.0f, 0.0f, false);
  // Ten steps cover the one-second loop. The keys at 0.25 and 0.75 are raised on the way and the
  // ones at 0.1 and 0.5 are held back. At least two are asked for below, since a loop that wraps
  // may raise more.
  for (int i = 0; i < 10; ++i) actor->Update(0.1f);
  std::vector<std::string> keys;
  for (const std::string& e : log)
    if (e.rfind("key:", 0) == 0) keys.push_back(e);
  ASSERT_GE(keys.size(), 2u) << testing::PrintToString(log);
  EXPECT_EQ(keys[0], "key:100:foot_l");
  EXPECT_EQ(keys[1], "key:100:foot_r");
  for (const std::string& k : keys) EXPECT_NE(k.find("foot"), std::string::npos) << k;
  EXPECT_EQ(log.front(), "on:100");
  // Sequence 300 was never requested by the test body, so its activation can come only from the
  // reaction at foot_l.
  EXPECT_NE(std::find(log.begin(), log.end(), "on:300"), log.end()) << testing::PrintToString(log);
  EXPECT_EQ(actor->GetCurrentSecondary().id, -2) << "ended again at foot_r";
}

// ---- riding

TEST_F(KfmActorTest, TheRiderSitsOnTheMountAndPlaysItsPoseUntilDismounted) {
  PutHorse();
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  actor->SetSequence(300, 1.0f, 0.0f, false);
  actor->SetPosition(GePoint3{200, 100, 0});
  actor->Update(0.1f);
  // Noted before mounting, to prove that the rider's manager survives both mounting and
  // dismounting and is not loaded anew.
  NiActorManager* own = actor->GetProxy()->GetOwnManager();

  actor->SetRider("Horse.kfm", "", "", 7, 1.0f);
  EXPECT_TRUE(actor->HasRider());
  ASSERT_NE(actor->GetProxy(), nullptr);
  ASSERT_EQ(actor->GetProxy()->GetProxyKind(), 1) << "built at once for a synchronous actor";
  auto* ride = static_cast<GeActorProxyRideKfmImpl*>(actor->GetProxy());
  EXPECT_EQ(ride->GetOwnManager(), own);
  // While mounted there are two roots: the playing root is the mount's, and the animated root
  // stays that of the rider's own model. Node lookups on the actor and effects on the mount start
  // from different trees.
  EXPECT_EQ(actor->GetMountRoot(), ride->GetPlayingRoot());
  EXPECT_EQ(actor->GetAnimatedRoot(), own->GetNIFRoot());
  EXPECT_TRUE(actor->RiderQueue().empty());

  struct Case {
    int32_t id, variant, pose;
  };
  // The mount plays the requested id and the rider a pose chosen from it: 100 and 101 give 2400,
  // 300 gives 2500, and the variant is added. So 300 with variant 1 gives 2501. Rows of one
  // variant stand together, which keeps the remounting to a single time.
  const Case cases[] = {{100, 0, 2400}, {101, 0, 2400}, {300, 0, 2500}, {100, 1, 2401}, {300, 1, 2501}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " v" + std::to_string(c.variant));
    if (c.variant != ride->GetRideVariant()) {
      // The variant takes effect at the next installation: dismount and mount again.
      actor->SetRideVariant(c.variant);
      EXPECT_EQ(ride->GetRideVariant(), 0);
      actor->SetRider("", "", "", 0, 1.0f);
      actor->SetRider("Horse.kfm", "", "", 7, 1.0f);
      ASSERT_EQ(actor->GetProxy()->GetProxyKind(), 1);
      // The pointer must be fetched again after remounting, because the actor now holds another
      // proxy than the one it had before the dismount.
      ride = static_cast<GeActorProxyRideKfmImpl*>(actor->GetProxy());
      EXPECT_EQ(ride->GetRideVariant(), c.variant);
    }
    ASSERT_TRUE(ride->PlayPrimary(c.id, 1.0f, 0.0f));
    EXPECT_EQ(ride->GetPoseId(), c.pose);
    EXPECT_EQ(own->GetTargetSequence(), c.pose);
    EXPECT_EQ(ride->GetMountManager()->GetTargetSequence(), c.id);
    actor->Update(0.1f);
    const GePoint3 bip = ride->GetRiderBone()->GetWorldTranslate();
    const GePoint3 seat = ride->GetRideBone()->GetWorldTranslate();
    // The rider's bone is put onto the seat in world space after each update, whatever clip either
    // of them plays. All three axes must agree, since the actor stands at 200, 100 and the seat 50
    // above it.
    EXPECT_NEAR(bip.x, seat.x, 1e-3f);
    EXPECT_NEAR(bip.y, seat.y, 1e-3f);
    EXPECT_NEAR(bip.z, seat.z, 1e-3f);
    EXPECT_NEAR(seat.x, 200.0f, 1e-3f) << "the mount stands where the actor does";
    EXPECT_NEAR(seat.z, 50.0f, 1e-3f);
  }
  float scale = 0.0f;
  ride->SetScale(2.0f);
  scale = ride->GetPlayingRoot()->GetScale();
  EXPECT_FLOAT_EQ(scale, 2.0f);
  ASSERT_TRUE(ride->PlayPrimary(100, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(ride->GetPlayingRoot()->GetScale(), 2.0f) << "a play request leaves the mount's scale";
  // A NaN that got through would spread into the world transforms of the mount and its rider. The
  // old scale of 2 has to stay.
  actor->SetModelScale(std::nanf(""));
  EXPECT_FLOAT_EQ(ride->GetPlayingRoot()->GetScale(), 2.0f) << "NaN is refused";

  // Dismounted: a plain proxy over the own manager.
  actor->SetRider("", "", "", 0, 1.0f);
  ASSERT_NE(actor->GetProxy(), nullptr);
  EXPECT_EQ(actor->GetProxy()->GetProxyKind(), 0);
  EXPECT_EQ(actor->GetProxy()->GetOwnManager(), own);
  EXPECT_EQ(actor->GetMountRoot(), nullptr);
  // The own manager reports to the actor again. Without this the actor would get no activation,
  // text-key or end events after its first ride.
  EXPECT_EQ(own->GetCallbackObject(), static_cast<NiActorManager::CallbackObject*>(actor));
  EXPECT_FALSE(actor->HasRider());
}

TEST_F(KfmActorTest, QuickRiderRequestsAreCountedAndAMountWithoutASeatStaysPut) {
  PutHorse(false);
  PutHero();
  GeActorKFMImpl* actor = Create("Hero.kfm", 1);
  ASSERT_NE(actor, nullptr);
  // The actor is asynchronous and has not been updated yet, so requests pile up in the queue
  // instead of being carried out at once.
  actor->SetRider("Horse.kfm", "", "", 1, 1.0f);
  actor->SetRider("Horse.kfm", "", "", 1, 1.0f);
  EXPECT_EQ(actor->RiderQueue().size(), 1u) << "the same request again is ignored";
  EXPECT_EQ(platform::test::DebugOutput(), "");
  actor->SetRider("Horse.kfm", "", "", 2, 1.0f);
  EXPECT_EQ(actor->RiderQueue().size(), 2u);
  // The message appears once the queue holds more than one entry. The repeated request before it
  // added none and so printed nothing.
  EXPECT_EQ(platform::test::DebugOutput(), "GeActorKFMImpl::SetRider > 1, count = 2\n");

  actor->Update(0.0f);
  // One pump may finish one task and queue the next, as the actor's model, the mount and its
  // installation follow each other. Several pumps let the chain run out.
  for (int i = 0; i < 4; ++i) PumpLoader();
  ASSERT_NE(actor->GetProxy(), nullptr);
  ASSERT_EQ(actor->GetProxy()->GetProxyKind(), 1);
  EXPECT_EQ(actor->RiderQueue().size(), 1u) << "the second task finds the actor mounted and keeps its entry";
  auto* ride = static_cast<GeActorProxyRideKfmImpl*>(actor->GetProxy());
  // The mount is installed even though it has no seat; the bone is simply null, and the per-update
  // placement has to check for that.
  EXPECT_EQ(ride->GetRideBone(), nullptr);
  const GePoint3 before = ride->GetOwnRoot()->GetTranslate();
  actor->SetPosition(GePoint3{300, 0, 0});
  actor->Update(0.5f);
  EXPECT_EQ(ride->GetOwnRoot()->GetTranslate(), before) << "without \"P_Ride\" the rider does not move";
  // Destroying a mounted actor: the mount proxy does not call back into it.
  Destroy(actor);
}

// ---- reload, rings, release

TEST_F(KfmActorTest, ReloadKeepsTheModelWhenOnlyTheGlowDiffers) {
  PutHero();
  GeActorKFMImpl* actor = Create("Hero.kfm", 0, "GlowA.dds");
  ASSERT_NE(actor, nullptr);
  GeActorProxy* proxy = actor->GetProxy();
  ASSERT_NE(proxy, nullptr);
  GeActor::KfmDesc desc;
  desc.kfmFile = "Hero.kfm";
  desc.glowTextureFile = "GlowB.dds";
  // The glow texture alone differs, so the loaded model is kept: the proxy is the same object and
  // the generation does not advance. A new generation would mark a fresh model.
  EXPECT_TRUE(actor->Reload(desc, true));
  EXPECT_EQ(actor->GetProxy(), proxy);
  EXPECT_EQ(actor->GetModelGeneration(), 0u);
  EXPECT_TRUE(actor->IsModelReady());
  // A description of another kind is turned down, and the actor stays as it was.
  GeActor::NifDesc other;
  EXPECT_FALSE(actor->Reload(other, true));
  // A changed base texture is part of the model's look and forces a new load. With the second
  // argument true the load is left for later, which is why the state is back at 0 and the model
  // not ready.
  desc.baseTextureFile = "Skin.dds";
  actor->SetRider("Horse.kfm", "", "", 0, 1.0f);
  EXPECT_TRUE(actor->Reload(desc, true));
  EXPECT_EQ(actor->GetModelGeneration(), 1u);
  EXPECT_FALSE(actor->IsModelReady());
  EXPECT_FALSE(actor->HasRider()) << "the rider request is cleared";
  EXPECT_EQ(actor->GetLoadState(), 0);
}

TEST_F(KfmActorTest, TheSelectionRingsAreSharedAndReleasedOncePerActor) {
  PutHero();
  DdsFile ring;
  ring.width = ring.height = 4;
  FillDdsPattern(ring);
  Put("Data\\Effect\\Selection.dds", WriteDds(ring));  // the projected ring needs its texture
  EXPECT_EQ(SharedSelectionShares(), 0u);
  // Each new actor adds one share to the common pair, even before its model is loaded.
  GeActorKFMImpl* a = Create("Hero.kfm", 1);
  GeActorKFMImpl* b = Create("Hero.kfm", 1);
  ASSERT_TRUE(a && b);
  // Held by reference, so the checks at the end see the shared pointers being emptied and not an
  // old copy.
  GeSelectionPair& pair = SharedSelectionPair();
  ASSERT_TRUE(pair.decal && pair.projected);
  EXPECT_EQ(SharedSelectionShares(), 2u);
  auto* decal = dynamic_cast<GeEffectSelectionImpl*>(pair.decal.Get());
  ASSERT_NE(decal, nullptr);
  EXPECT_NE(decal->GetGeometry(), nullptr) << "its fixed buffer";
  EXPECT_EQ(decal->GetScale(), 1.0f);
  EXPECT_NE(dynamic_cast<GeEffectSelection2Impl*>(pair.projected.Get()), nullptr);

  // Selected: the decal ring below effect level 2, the projected one above 1.
  CurrentEffectLODLevel = 1;
  a->SetSelected(true);
  EXPECT_TRUE(a->GetFlags() & GeActorImpl::FLAG_SELECTION_CHANGED);
  ASSERT_EQ(a->GetAttachedEffects().size(), 1u);
  EXPECT_EQ(a->GetAttachedEffects()[0].Get(), pair.decal.Get());
  CurrentEffectLODLevel = 2;
  a->SetSelected(true);
  // Still one effect: selecting again at the higher level takes the old ring off before the other
  // goes on.
  ASSERT_EQ(a->GetAttachedEffects().size(), 1u);
  EXPECT_EQ(a->GetAttachedEffects()[0].Get(), pair.projected.Get());
  a->SetSelected(false);
  EXPECT_TRUE(a->GetAttachedEffects().empty());
  // Set back because the level outlives this test and would choose the ring and effects in others.
  CurrentEffectLODLevel = 0;

  a->ReleaseParts();
  a->ReleaseParts();
  EXPECT_EQ(SharedSelectionShares(), 1u) << "one release per addition";
  EXPECT_TRUE(pair.decal);
  // This actor already gave up its share in ReleaseParts. Its destructor must not give up a second
  // one, or the rings would vanish while b still uses them.
  Destroy(a);
  EXPECT_EQ(SharedSelectionShares(), 1u);
  Destroy(b);
  // With the last share gone both pointers are emptied, so a later actor builds the pair afresh.
  EXPECT_EQ(SharedSelectionShares(), 0u);
  EXPECT_FALSE(pair.decal);
  EXPECT_FALSE(pair.projected);
}

TEST_F(KfmActorTest, WithoutItsShadowAfterReleasePartsTheActorStillLoadsUpdatesAndDraws) {
  PutHero();
  GeActorKFMImpl* actor = Create("Hero.kfm", 0);
  ASSERT_NE(actor, nullptr);
  // Drops the shadow while the actor lives on. Each call below passes through code that normally
  // has a shadow to draw, move or set up.
  actor->ReleaseParts();
  EXPECT_EQ(actor->GetShadow(), nullptr);
  actor->Draw();
  actor->Render();
  actor->Update(0.1f);
  GeActor::KfmDesc desc;
  desc.kfmFile = "Hero.kfm";
  desc.secondFile = "";
  // A base texture other than before forces the full load path. A description that differed in its
  // glow alone would keep the model and never reach the shadow set-up.
  desc.baseTextureFile = "Other.dds";
  ASSERT_TRUE(actor->Reload(desc, false)) << "loads again with no shadow to initialise";
  actor->Update(0.1f);
  actor->Draw();
  EXPECT_FALSE(actor->IsShadowEnabled());
}

TEST_F(KfmActorTest, ArmourRequestsAreKeptAndReplayedByLoad) {
  PutHero();
  GeActorKFMImpl* actor = Create("Hero.kfm", 1);
  ASSERT_NE(actor, nullptr);
  const std::vector<ArmorPartEntry> parts = {{"Head", "h.nif", "h.dds"}, {"Legs", "l.nif", "l.dds"}};
  // Asked for before any model is there. GetArmor answers from the kept request, so the set number
  // and part list come back unchanged while nothing has been attached.
  actor->SetArmor(3, parts, true);
  uint32_t set = 0;
  std::vector<ArmorPartEntry> got;
  actor->GetArmor(set, got);
  EXPECT_EQ(set, 3u);
  EXPECT_EQ(got, parts);
  actor->Update(0.0f);
  PumpLoader();
  EXPECT_TRUE(actor->IsModelReady());
  EXPECT_EQ(actor->GetLoadState(), 1) << "no armour geometry yet";
  int geometries = 0;
  // The visitor is a plain function with an untyped argument, hence a lambda without captures and
  // the counter passed by pointer.
  actor->ForEachGeometry([](NiGeometry*, void* n) { ++*static_cast<int*>(n); }, &geometries);
  // The one geometry is the square "Face" of the body. The kept armour parts add none.
  EXPECT_EQ(geometries, 1);
}

TEST_F(KfmActorTest, ANameWithoutTheKfmExtensionFailsAndTheSynchronousActorIsDeleted) {
  PutHero();
  // The extension must end the name: the third entry contains ".kfm" but goes on after it. A
  // synchronous actor loads inside Create, so the failure is known there and the caller gets null.
  for (const char* name : {"Hero", "Hero.nif", "Hero.kfm.bak"}) {
    EXPECT_EQ(Create(name, 0), nullptr) << name;
  }
  // An asynchronous actor with the same kind of name is created all the same, because the name is
  // looked at when the load starts. It then exists with load state 1 and no proxy, so callers have
  // to test the proxy and not the state.
  GeActorKFMImpl* deferred = Create("Hero", 1);
  ASSERT_NE(deferred, nullptr);
  deferred->Update(0.1f);
  EXPECT_EQ(deferred->GetLoadState(), 1);
  EXPECT_EQ(deferred->GetProxy(), nullptr);
  EXPECT_TRUE(Create("HERO.KFM", 0)) << "the extension in any case";
}

TEST_F(KfmActorTest, TheWaterBitOfTheRegionFlagsStartsTheSprayOnce) {
  PutNif("Data\\Effect\\Marks\\Spray.nif", BuildSprayModel());
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  // The hooks are shared by the whole engine. The old set is copied first and put back at the end,
  // so that later tests don't run with this region function.
  const GeEntitySceneHooks saved = GetEntitySceneHooks();
  GeEntitySceneHooks hooks = saved;
  // Static, so the lambda below can read it without a capture and still see each new value the
  // test gives it.
  static uint32_t flags = 0;
  // Only places with x above 100 have flags: 200 is inside the region and 50 outside it.
  hooks.regionFlags = [](float x, float) { return x > 100.0f ? flags : 0u; };
  SetEntitySceneHooks(hooks);
  // All four bits below the water bit are set, so an effect here would mean that the code tests
  // for any flag and not for 0x10.
  flags = 0x0F;
  actor->SetPosition(GePoint3{200, 0, 0});
  actor->Update(0.1f);
  EXPECT_TRUE(actor->GetAttachedEffects().empty()) << "no water bit";
  flags = 0x10;
  actor->SetPosition(GePoint3{50, 0, 0});
  actor->Update(0.1f);
  EXPECT_TRUE(actor->GetAttachedEffects().empty()) << "no water here";
  actor->SetPosition(GePoint3{200, 0, 0});
  actor->Update(0.1f);
  // A second update at the same place would attach a second spray if the actor did not remember
  // the first.
  actor->Update(0.1f);
  ASSERT_EQ(actor->GetAttachedEffects().size(), 1u) << "added once";
  EXPECT_EQ(actor->GetAttachedEffects()[0].Get(), actor->GetSpray());
  SetEntitySceneHooks(saved);
}

TEST_F(KfmActorTest, TheSampleCharacterLoadsWithItsClipsAndPlaysTheLoginPose) {
  const std::vector<uint32_t> codes = {100, 300, 2000, 2100, 2200, 2300, 2400};
  PutNif("Data\\Actor\\Hero\\Hero.nif", BuildSampleBody(0.8f, 0.55f, 0.3f));
  for (uint32_t code : codes)
    PutNif("Data\\Actor\\Hero\\Hero_" + std::to_string(code) + ".kf", BuildSampleClip(code, 1.0f, 3.0f));
  Put("Data\\Actor\\Hero\\Hero_Login.KFM", SampleKfmText("Hero", "Hero.nif", codes));
  GeActorKFMImpl* actor = Create("Hero\\Hero_Login.KFM", 0);
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(actor->GetProxy(), nullptr);
  for (uint32_t code : codes) EXPECT_TRUE(actor->GetProxy()->HasSequence(int32_t(code))) << code;
  ASSERT_TRUE(actor->SetSequence(2400, 1.0f, 0.0f, false));
  // An update of zero length starts the sequence, so the half second that follows counts from the
  // clip's beginning and ends at its middle.
  actor->Update(0.0f);  // started
  actor->Update(0.5f);
  NiAVObject* spine = actor->FindNode("Spine");
  ASSERT_NE(spine, nullptr);
  EXPECT_NEAR(spine->GetTranslate().z, 3.0f, 1e-3f) << "lifted at the clip's middle";
  // Every square carries the base map: the model names the sample's model effect "ModelP0".
  struct Count {
    int geometries = 0;
    int textured = 0;
  } count;
  actor->ForEachGeometry(
      [](NiGeometry* geometry, void* out) {
        auto* c = static_cast<Count*>(out);
        ++c->geometries;
        NiPropertyState* state = geometry->GetPropertyState();
        // The property may come from the state gathered for the geometry or, where there is none
        // or it has no texturing, from the geometry's own list. Looking in just one of them could
        // miss the base map.
        NiProperty* property = state ? state->GetProperty(NiProperty::TEXTURING) : nullptr;
        if (!property) property = geometry->GetProperty(NiProperty::TEXTURING);
        auto* texturing = static_cast<NiTexturingProperty*>(property);
        if (texturing && texturing->GetBaseMap()) ++c->textured;
      },
      &count);
  EXPECT_EQ(count.geometries, 6);  // legs, chest and head, each facing both level axes
  EXPECT_EQ(count.textured, 6);
}

// ---- drawn through the OpenGL backend

TEST_F(KfmActorDrawTest, TheSquareOnTheBoneFollowsClipHundredAndRidesOnTheSeat) {
  // The pixel tests need a device that really draws. Without one the test is skipped before
  // anything is loaded, and does not fail.
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // Clip 100 slides "Spine" (and its square of half side 60) 300 along x over its second.
  PutCharacter("Walker", {{100, 1.0f, Clip::LOOP, {}, 300.0f}}, Body(false, 60.0f));
  GeActorKFMImpl* actor = Create("Walker.kfm", 0);
  ASSERT_NE(actor, nullptr);
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  actor->SetPosition(c);
  ASSERT_TRUE(actor->SetSequence(100, 1.0f, 0.0f, false));
  actor->Update(0.0f);
  map->AddActor(actor);
  // The camera follows the focus actor, so the points sampled around it fall inside the frame.
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);

  struct Frame {
    float dt;
    bool fixed;  // the clip held at the actor's time when fixed
    float x;     // where the keys put the square's centre
  };
  // The first frame holds the clip at 0 while the camera takes its place.
  for (const Frame& f : {Frame{0.05f, true, 0.0f}, Frame{0.45f, false, 150.0f}}) {
    // The actor's time runs on while the clip is held: 0.05 in the first frame and 0.45 in the
    // second make 0.5 seconds, and at 300 a second the square's centre is at 150.
    SCOPED_TRACE(f.x);
    actor->SetFixedTime(f.fixed);
    scene->Update(f.dt);
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty());
    // The square reaches 60 to each side, so 40 is well inside and 90 well outside. In the second
    // frame that means drawn at 110 to 190 and clear at 60 and 240, which also shows that the
    // square left its first place.
    for (float dx : {-40.0f, 0.0f, 40.0f}) {
      const uint8_t* p = At(shot, c + GePoint3{f.x + dx, 0, 0});
      ASSERT_NE(p, nullptr);
      EXPECT_FALSE(IsClear(p)) << "on the square at " << f.x + dx;
    }
    for (float dx : {-90.0f, 90.0f}) {
      const uint8_t* p = At(shot, c + GePoint3{f.x + dx, 0, 0});
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(IsClear(p)) << "beside the square at " << f.x + dx;
    }
  }
  // The fixture owns the actor, so it is taken out of the map before anything deletes it; the map
  // would otherwise be left with it at TearDown.
  map->RemoveActor(actor);

  // Mounted: the rider's square sits on "P_Ride", 50 above the mount's root; the mount shows
  // nothing of its own here.
  NiPointer<NiNode> horse = Body(true, 1.0f);
  PutCharacter("Steed", {{100, 1.0f}, {300, 1.0f}}, horse);
  // 2500 is the pose for the mount's 300 with variant 0. The rider needs it in its own file, next
  // to 300 for the request made before mounting.
  PutCharacter("Rider", {{2500, 1.0f}, {300, 1.0f}}, Body(false, 30.0f));
  GeActorKFMImpl* rider = Create("Rider.kfm", 0);
  ASSERT_NE(rider, nullptr);
  rider->SetPosition(c);  // not yet applied to the rider's own root when the mount arrives
  rider->SetSequence(300, 1.0f, 0.0f, false);
  rider->SetRider("Steed.kfm", "", "", 0, 1.0f);
  ASSERT_EQ(rider->GetProxy()->GetProxyKind(), 1);
  rider->Update(0.1f);
  map->AddActor(rider);
  scene->SetFocusActor(rider);
  scene->Update(0.05f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  // The rider's square is centred on the seat at height 50 with half side 30 and spans 20 to 80.
  // The three heights lie inside it and the two below lie well outside. Left at the mount's root,
  // the square would cover -30 to 30 and fail on both sides.
  for (float dz : {35.0f, 50.0f, 65.0f}) {
    const uint8_t* p = At(shot, c + GePoint3{0, 0, dz});
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(IsClear(p)) << "the rider's square at height " << dz;
  }
  for (float dz : {-20.0f, 110.0f}) {
    const uint8_t* p = At(shot, c + GePoint3{0, 0, dz});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsClear(p)) << "clear at height " << dz;
  }
  map->RemoveActor(rider);
}

// The scene map draws actors through their passes: an animated actor's blob shadow (the sample
// disc) joins its effect pass, so beside the body the ground darkens to the clear colour times
// 1 - the disc's alpha (the blob is opaque out to half the radius), and beyond the rim it stays.
TEST_F(KfmActorDrawTest, TheSceneDrawsTheBlobShadowUnderAnAnimatedActor) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // These channels become the bytes 32, 128 and 64 used for the comparison below. Three different
  // values make a swapped channel show up.
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  PutSampleShadow();
  // The disc names the sample's model effect: it draws the blob the same way.
  for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
    Put(std::string("Shader\\") + folder + "\\ModelP0.fxo", modelfx::Effect("ModelP0"));
  GeActorKFMImpl* actor = Hero();
  ASSERT_NE(actor, nullptr);
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  actor->SetPosition(c);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 600.0f);
  for (int i = 0; i < 60; ++i) scene->Update(0.05f);  // the shadow's scale settles
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(actor->GetShadow());
  ASSERT_TRUE(shadow && shadow->GetRoot());
  // The disc's real size is the model's radius times the scale that the shadow has settled at, so
  // the sample points are worked out from it and not fixed.
  const float radius = kShadowRadius * shadow->GetRoot()->GetScale();
  // The body's square has half side 10. A point at 0.4 of the radius must lie beyond that, or the
  // pixel would show the body, and below half the radius, where the blob is fully opaque.
  ASSERT_GT(0.4f * radius, 15.0f) << "the points lie beside the body's square";
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty());
  const float clear[3] = {32.0f, 128.0f, 64.0f};  // r, g, b
  for (const float sign : {-1.0f, 1.0f}) {
    const uint8_t* on = At(shot, c + GePoint3{sign * 0.4f * radius, 0, GeEffectShadowImpl::kLift});
    const uint8_t* off = At(shot, c + GePoint3{sign * 1.3f * radius, 0, GeEffectShadowImpl::kLift});
    ASSERT_TRUE(on && off);
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(on[2 - ch], clear[ch] * (1.0f - kShadowAlpha), 2.5f) << "under the blob, channel " << ch;
    EXPECT_TRUE(IsClear(off)) << "beyond the rim";
  }
  map->RemoveActor(actor);
}

// The sample character under the sample model effect, both as the tools write them: a bright
// texel row of the chest is the texel's colour times emissive + 2 (ambient * sun ambient +
// diffuse * sun colour * |n . l|), with the sun the environment's globals give the effect.
TEST_F(KfmActorDrawTest, TheSampleModelEffectDrawsTheSampleBodyLitAndTextured) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
    Put(std::string("Shader\\") + folder + "\\ModelP0.fxo", modelfx::Effect("ModelP0"));
  const float material[3] = {0.1f, 0.5f, 0.25f};  // emissive, diffuse, ambient
  // The material colours are shared by all actors and are set before the model is loaded.
  for (int i = 0; i < 3; ++i) ActorMaterialColours().actor[i] = material[i];
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  const float body[3] = {0.8f, 0.55f, 0.3f};
  PutNif("Data\\Actor\\Hero\\Hero.nif", BuildSampleBody(body[0], body[1], body[2]));
  PutNif("Data\\Actor\\Hero\\Hero_100.kf", BuildSampleClip(100, 1.0f, 0.0f));
  Put("Data\\Actor\\Hero\\Hero.KFM", SampleKfmText("Hero", "Hero.nif", {100}));
  GeActorKFMImpl* actor = Create("Hero\\Hero.KFM", 0);
  ASSERT_NE(actor, nullptr);
  actor->SetGroundShade(0);  // the town's walk grid does not reach the actor: full brightness
  ASSERT_TRUE(actor->SetSequence(100, 1.0f, 0.0f, false));
  // A sun between the level axes lights both of the body's square sets alike.
  const float direction[3] = {-0.57735f, -0.57735f, -0.57735f};
  const float sunColour[3] = {0.6f, 0.5f, 0.4f};
  const float sunAmbient[3] = {0.4f, 0.3f, 0.2f};
  // 12 is the size in bytes: three floats.
  ASSERT_TRUE(NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunLightDir"), 12, direction));
  ASSERT_TRUE(NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunColor"), 12, sunColour));
  ASSERT_TRUE(NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunAmbient"), 12, sunAmbient));
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  actor->SetPosition(c);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(20.0f, 500.0f);
  for (int i = 0; i < 5; ++i) scene->Update(0.05f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty());
  // Texel row 1 of 16 (bright, between bright rows) on the chest square of side 60 centred at 95.
  const uint8_t* p = At(shot, c + GePoint3{0, 0, 125.0f - 60.0f * 1.5f / 16.0f});
  ASSERT_NE(p, nullptr);
  uint8_t texel[4];
  SampleBodyTexel(body[0], body[1], body[2], 0, 1, texel);
  const float facing = 0.57735f;
  for (int ch = 0; ch < 3; ++ch) {
    // For red this is 0.1 + 2 * (0.25 * 0.4 + 0.5 * 0.6 * 0.57735), about 0.646; green comes to
    // about 0.539 and blue to 0.431. The limit of 1 copies what the render target does with
    // brighter values.
    const float lit = std::min(1.0f, material[0] + 2.0f * (material[2] * sunAmbient[ch] + material[1] * sunColour[ch] * facing));
    EXPECT_NEAR(p[2 - ch], texel[ch] * lit, 3.0f) << "channel " << ch;
  }
  map->RemoveActor(actor);
}

// The focus actor under the sample model effect with a seen-through pair beside it: the sample's
// own pair, or a stand-in that paints the actor flat in magenta, moved 0.4 of the screen to the
// right and never depth-tested.
class SeenThroughDrawTest : public KfmActorDrawTest {
protected:
  // The shift is added before the division by w, so 0.8 * w becomes 0.8 in a range that runs from
  // -1 to 1: 0.4 of the screen's width at any depth. The technique takes the given name, so one
  // source serves each effect of the pair.
  static std::string StandIn(const char* name) {
    return std::string("float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
                       "float4 VS(float4 p : POSITION) : POSITION { float4 o = mul(p, WorldViewProj); o.x += 0.8 * o.w; "
                       "return o; }\n"
                       "float4 PS() : COLOR0 { return float4(1, 0, 1, 1); }\n"
                       "technique ") +
           name +
           " { pass P0 { ZEnable = false; ZWriteEnable = false; CullMode = NONE; AlphaBlendEnable = false;\n"
           "  VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
  }
  // The hero at c, the focus actor, lit by the sun of the sample model effect test; null on failure.
  GeActorKFMImpl* PlaceHero(bool standIn, GeSceneMapImpl*& map) {
    // The effect files and the material colours must be in place before Create, since the
    // synchronous load happens inside it. The sun constants, position and camera follow once the
    // actor exists.
    Prepare();
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"}) {
      Put(std::string("Shader\\") + folder + "\\ModelP0.fxo", modelfx::Effect("ModelP0"));
      for (const modelfx::ActorEffect& e : modelfx::kSeenThroughEffects)
        Put(std::string("Shader\\") + folder + "\\" + e.name + ".fxo",
            standIn ? StandIn(e.name) : modelfx::ActorEffectSource(e));
    }
    for (int i = 0; i < 3; ++i) ActorMaterialColours().actor[i] = kMaterial[i];
    // Handed back through the reference, so the test can remove the actor from the map when it is
    // done.
    map = LoadFlatTown();
    if (!map) return nullptr;
    PutNif("Data\\Actor\\Hero\\Hero.nif", BuildSampleBody(kBody[0], kBody[1], kBody[2]));
    PutNif("Data\\Actor\\Hero\\Hero_100.kf", BuildSampleClip(100, 1.0f, 0.0f));
    Put("Data\\Actor\\Hero\\Hero.KFM", SampleKfmText("Hero", "Hero.nif", {100}));
    GeActorKFMImpl* actor = Create("Hero\\Hero.KFM", 0);
    if (!actor) return nullptr;
    actor->SetGroundShade(0);
    if (!actor->SetSequence(100, 1.0f, 0.0f, false)) return nullptr;
    const float direction[3] = {-0.57735f, -0.57735f, -0.57735f};
    NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunLightDir"), 12, direction);
    NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunColor"), 12, kSunColour);
    NiShaderFactory::UpdateGlobalConstant(NiInternedString("SunAmbient"), 12, kSunAmbient);
    actor->SetPosition(kAt);
    map->AddActor(actor);
    scene->SetFocusActor(actor);
    scene->GetSceneCamera()->SetFixedView(20.0f, 500.0f);
    return actor;
  }
  static constexpr float kMaterial[3] = {0.1f, 0.5f, 0.25f};  // emissive, diffuse, ambient
  static constexpr float kBody[3] = {0.8f, 0.55f, 0.3f};
  static constexpr float kSunColour[3] = {0.6f, 0.5f, 0.4f};
  static constexpr float kSunAmbient[3] = {0.4f, 0.3f, 0.2f};
  // Both tests add the chest offset to this point, and the camera follows the actor placed here.
  const GePoint3 kAt{500.0f, 500.0f, 0.0f};
};

// Nothing stands before the actor, so the sample's pass leaves no pixel; a colour layer (as a
// buff's status tints the actor) takes the place of the material's ambient and diffuse colours in
// the actor's own draw, frame after frame.
TEST_F(SeenThroughDrawTest, TheFocusActorKeepsItsColourLayerBesideTheSeenThroughPass) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  GeSceneMapImpl* map = nullptr;
  GeActorKFMImpl* actor = PlaceHero(false, map);
  ASSERT_NE(actor, nullptr);
  // Red and blue at 1 and green at 0.35 move the channels in different directions from the plain
  // material, so a lost layer would show.
  const float tint[3] = {1.0f, 0.35f, 1.0f};
  actor->SetColorLayer(GeActorColorProperty::kNewLayer, tint[0], tint[1], tint[2], 1.0f);
  uint8_t texel[4];
  SampleBodyTexel(kBody[0], kBody[1], kBody[2], 0, 1, texel);
  const float facing = 0.57735f;
  // One frame is not enough: the seen-through pass swaps effects around the actor's draw, and a
  // layer lost in the swap back would be missing from the following frame.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int i = 0; i < 5; ++i) scene->Update(0.05f);
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty());
    const uint8_t* p = At(shot, kAt + GePoint3{0, 0, 125.0f - 60.0f * 1.5f / 16.0f});
    ASSERT_NE(p, nullptr);
    for (int ch = 0; ch < 3; ++ch) {
      // The tint stands where ambient and diffuse stood. Red gives about 1.59 and is cut to 1,
      // green about 0.512 and blue about 0.962; without the layer red would be 0.646.
      const float lit =
          std::min(1.0f, kMaterial[0] + 2.0f * (tint[ch] * kSunAmbient[ch] + tint[ch] * kSunColour[ch] * facing));
      EXPECT_NEAR(p[2 - ch], texel[ch] * lit, 3.0f) << "channel " << ch;
    }
  }
  map->RemoveActor(actor);
}

// The pass draws while its swap lasts: the stand-in's magenta copy shows right of the actor, and
// the actor itself keeps its own colours.
TEST_F(SeenThroughDrawTest, TheSeenThroughPassDrawsWithItsOwnEffect) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  GeSceneMapImpl* map = nullptr;
  GeActorKFMImpl* actor = PlaceHero(true, map);
  ASSERT_NE(actor, nullptr);
  for (int i = 0; i < 5; ++i) scene->Update(0.05f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty());
  const GePoint3 chest = kAt + GePoint3{0, 0, 125.0f - 60.0f * 1.5f / 16.0f};
  const uint8_t* own = At(shot, chest);
  ASSERT_NE(own, nullptr);
  uint8_t texel[4];
  SampleBodyTexel(kBody[0], kBody[1], kBody[2], 0, 1, texel);
  const float facing = 0.57735f;
  for (int ch = 0; ch < 3; ++ch) {
    // The expected colours are those of the plain sample test, about 0.646, 0.539 and 0.431 of the
    // texel. A magenta effect left on the actor after the pass would miss all three.
    const float lit =
        std::min(1.0f, kMaterial[0] + 2.0f * (kMaterial[2] * kSunAmbient[ch] + kMaterial[1] * kSunColour[ch] * facing));
    EXPECT_NEAR(own[2 - ch], texel[ch] * lit, 3.0f) << "the actor's own draw, channel " << ch;
  }
  // 0.4 of the screen's width to the right of the chest.
  float x = 0, y = 0;
  // The shift is a share of the screen and not a distance in the world, so the point is first
  // projected and then moved in pixels.
  ASSERT_TRUE(scene->ProjectToScreen(chest, x, y));
  const int px = int(std::lround(x + 0.4f * float(shot.width))), py = int(std::lround(y));
  // Checked before the pixel is read, because a changed camera or window size could push the copy
  // off the screen.
  ASSERT_TRUE(px >= 0 && px < int(shot.width) && py >= 0 && py < int(shot.height)) << px << "," << py;
  const uint8_t* copy = shot.At(px, py);
  // Compared exactly, with no tolerance: the pass neither blends nor lights, so its magenta must
  // arrive as 255, 0, 255.
  EXPECT_TRUE(copy[2] == 255 && copy[1] == 0 && copy[0] == 255)
      << "the pass's copy at " << px << "," << py << " holds " << int(copy[2]) << "," << int(copy[1]) << "," << int(copy[0]);
  map->RemoveActor(actor);
}

}  // namespace
