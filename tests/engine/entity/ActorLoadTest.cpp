/*
 * Loads actors and their shadow, spray and decal effects from model files and checks the outcome,
 * from load states up to drawn pixels. The tests write small models with PutNif, PutKfm and Put,
 * then load them at once (CreateNif with 0, SubmitWith(false)) or in the background, where an
 * actor's Update starts the load and PumpLoader completes it. The drawing tests place the actor or
 * effect in a scene map, draw a frame and compare single pixels, and they skip where the device
 * cannot draw. The download tests put a scripted library under the file glue and read back which
 * files a task asked for and when it may run. Display settings and priority tables are global
 * state, so a test sets the values it depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GeFileName.h"
#include "engine/entity/GeActorArmor.h"
#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeEffectDecal.h"
#include "engine/entity/GeEffectShadow.h"
#include "engine/loader/GeLoaderQueue.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/engine/fs/ndls/NdlsGlueFixture.h"
#include "tools/nif/EffectModels.h"
#include "tests/support/DdsWriter.h"
#include "tests/support/ScreenShotReader.h"

namespace {

using namespace actorload;
using actortest::MakeSquare;
namespace pt = platform::test;

class ActorLoadTest : public ActorLoadFixture {};

// Reads the height the running controller has given the "Spin" node. A missing node gives -1, a
// height no step expects, so the comparison fails and nothing is dereferenced.
float SpinZ(GeActorNIFImpl* actor) {
  NiAVObject* spin = actor->GetModelRoot()->GetObjectByName(NiInternedString("Spin"));
  return spin ? spin->GetTranslate().z : -1.0f;
}

// ---- static actors

TEST_F(ActorLoadTest, ANifActorLoadsInTheBackgroundAndRunsItsControllersAtMostThirtyTimesASecond) {
  PutNif("Data\\Actor\\Box.nif", MovingModel());
  GeActorNIFImpl* actor = CreateNif("Box.nif");
  ASSERT_NE(actor, nullptr) << "kind 0 is the static actor";
  EXPECT_EQ(actor->GetKind(), 0);
  EXPECT_EQ(actor->GetModel(), nullptr) << "asynchronous: nothing before the first update";
  // The first update only starts the load: the state goes to 1 and there is still no model. The
  // pump installs it and moves the state to 2.
  actor->Update(0.0f);
  EXPECT_EQ(actor->GetLoadState(), 1);
  EXPECT_FALSE(actor->IsModelReady());
  PumpLoader();
  ASSERT_NE(actor->GetModel(), nullptr);
  EXPECT_TRUE(actor->IsModelReady());
  EXPECT_EQ(actor->GetLoadState(), 2);
  EXPECT_STREQ(actor->GetModelRoot()->GetName().c_str(), "Root");
  EXPECT_EQ(actor->GetAnimatedRoot(), nullptr);
  EXPECT_EQ(actor->GetSceneRoot(), actor->GetModelRoot());
  EXPECT_FLOAT_EQ(actor->GetFootprintSize(), GeActorImpl::kNoSphereFootprint) << "collected at installation";

  // Controllers run at 0.1, not 0.02 later, again 0.04 after the run (the key moves 10 a second).
  struct Step {
    float dt;
    float z;
  };
  // Total times are 0.10, 0.12, 0.14, 0.17 and 0.18. The run at 0.10 gives 1.0, 0.12 is too soon,
  // 0.14 runs and gives 1.4, 0.17 is 0.03 later and holds, and 0.18 is 0.04 later and gives 1.8.
  // The limit therefore lies between 0.03 and 0.04 seconds.
  const Step steps[] = {{0.1f, 1.0f}, {0.02f, 1.0f}, {0.02f, 1.4f}, {0.03f, 1.4f}, {0.01f, 1.8f}};
  for (const Step& s : steps) {
    actor->Update(s.dt);
    EXPECT_NEAR(SpinZ(actor), s.z, 1e-4f) << "at " << actor->GetAccumulatedTime();
  }
  // -1 stops every controller; another id starts them at the actor's time (1.8 s at 0.18).
  EXPECT_TRUE(actor->SetSequence(-1));
  // The actor's time goes on to 0.28 while the node stays at 1.8, so stopping freezes the pose and
  // does not reset it.
  actor->Update(0.1f);
  EXPECT_NEAR(SpinZ(actor), 1.8f, 1e-4f);
  // The secondary sequence restarts the controllers too. The update to 0.38 becomes their new
  // start and gives the first key, 0; the one to 0.48 is 0.1 s into the animation and gives 1.0.
  EXPECT_TRUE(actor->SetSecondarySequence(7));
  actor->Update(0.1f);
  EXPECT_NEAR(SpinZ(actor), 0.0f, 1e-4f) << "started again from the first key";
  actor->Update(0.1f);
  EXPECT_NEAR(SpinZ(actor), 1.0f, 1e-4f);
  EXPECT_EQ(actor->GetCurrentSequence(), 0);
  // Both outputs start with values the call must overwrite, so the checks below show that a
  // refused query still writes false and 0.
  bool loops = true;
  float length = 1.0f;
  EXPECT_FALSE(actor->GetAnimationInfo(0, loops, length));
  EXPECT_FALSE(loops);
  EXPECT_EQ(length, 0.0f);

  // A negative scale is installed by its size: -3 becomes 3.
  actor->SetModelScale(-3.0f);
  EXPECT_EQ(actor->GetModel()->GetScale(), 3.0f);
  int geometries = 0;
  // The callback captures nothing and gets its counter through the void pointer, which it must
  // cast back to the type passed in.
  actor->ForEachGeometry([](NiGeometry*, void* n) { ++*static_cast<int*>(n); }, &geometries);
  EXPECT_EQ(geometries, 1);
  // Releasing the parts puts the actor back to its state before loading: no model and load state
  // 0. The actor itself lives on and is deleted separately.
  actor->ReleaseParts();
  EXPECT_EQ(actor->GetModel(), nullptr);
  EXPECT_EQ(actor->GetLoadState(), 0);
  delete actor;
}

TEST_F(ActorLoadTest, ASynchronousNifActorIsBuiltAtOnceWithItsSecondFileAsBaseTexture) {
  NiPointer<NiNode> model = MovingModel();
  // This square is not culled here, whatever its name says. It is added after the model's own
  // geometry, and the last check shows that the base texture goes to "Face" and not to this later
  // square.
  NiAVObject* hidden = MakeSquare("Hidden", 5.0f, NiColor{1, 1, 1}, false, 0);
  model->AttachChild(hidden);
  PutNif("Data\\Actor\\Box.nif", model);
  // Four bytes are enough for the skin, because the checks read the texture's file name and not
  // its pixels.
  Put("Data\\Actor\\Skin.dds", "DDS ");
  // The 0 asks for a synchronous load, so the model must be there on return, with no update and no
  // pump.
  GeActorNIFImpl* actor = CreateNif("Box.NIF", "Skin.dds", 0);
  ASSERT_NE(actor, nullptr) << "the extension is matched without regard to case";
  ASSERT_NE(actor->GetModel(), nullptr);
  NiAVObject* face = actor->GetModelRoot()->GetObjectByName(NiInternedString("Face"));
  auto* texturing = static_cast<NiTexturingProperty*>(face->GetProperty(NiProperty::TEXTURING));
  ASSERT_TRUE(texturing && texturing->GetBaseMap() && texturing->GetBaseMap()->GetTexture());
  auto* texture = NiDynamicCast<NiSourceTexture>(texturing->GetBaseMap()->GetTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(std::string(texture->GetFilename().c_str()).find("Skin.dds"), std::string::npos);
  EXPECT_EQ(actor->GetModelRoot()->GetObjectByName(NiInternedString("Hidden"))->GetProperty(NiProperty::TEXTURING),
            nullptr);
  delete actor;
}

TEST_F(ActorLoadTest, BadNamesAndMissingFilesFailTheSynchronousLoadAndTheActorIsDeleted) {
  PutNif("Data\\Actor\\Box.nif", MovingModel());
  Put("Data\\Actor\\Box.txt", "text");
  // "Box.txt" exists on disk, so its refusal comes from the extension and not from a missing file.
  // "Box.nif.bak" shows that ".nif" has to be the end of the name and not just part of it.
  const char* names[] = {"Box.txt", "Box", "Missing.nif", "", "Box.nif.bak"};
  for (const char* name : names) {
    // The global count is taken before each attempt, so an actor that was made and not deleted
    // after the failed load would show as one too many.
    const int32_t before = TotalActorCount;
    EXPECT_EQ(CreateNif(name, "", 0), nullptr) << name;
    EXPECT_EQ(TotalActorCount, before) << name << ": deleted";
    EXPECT_EQ(entities->GetActorInfo().GetActorCount(), 0u) << name;
  }
  // Deferred, the failure leaves the actor without a model.
  GeActorNIFImpl* actor = CreateNif("Missing.nif");
  ASSERT_NE(actor, nullptr);
  actor->Update(0.1f);
  PumpLoader();
  // The update after the failed load must not install anything: the load state stays at 1, the
  // value it had while waiting.
  actor->Update(0.1f);
  EXPECT_EQ(actor->GetModel(), nullptr);
  EXPECT_EQ(actor->GetLoadState(), 1);
  // Drawing and rendering have to cope with an actor that has no model.
  actor->Draw();
  actor->Render();
  delete actor;
}

TEST_F(ActorLoadTest, ReloadKeepsEqualNamesAndDropsTheTaskOfAnOlderGeneration) {
  PutNif("Data\\Actor\\Box.nif", MovingModel("BoxRoot"));
  PutNif("Data\\Actor\\Ball.nif", MovingModel("BallRoot"));
  GeActorNIFImpl* actor = CreateNif("Box.nif", "", 0);
  ASSERT_NE(actor, nullptr);
  // The pointer is kept to compare identity: an equal request must leave this very node in place,
  // not load an equal copy.
  NiAVObject* first = actor->GetModel();
  ASSERT_NE(first, nullptr);

  GeActor::NifDesc same;
  same.modelFile = "Box.nif";
  // Asking for the names already loaded counts as success but does nothing: same model, and the
  // generation stays 0.
  EXPECT_TRUE(actor->Reload(same, false));
  EXPECT_EQ(actor->GetModel(), first);
  EXPECT_EQ(actor->GetModelGeneration(), 0u);
  GeActor::KfmDesc other;
  other.kfmFile = "Box.kfm";
  EXPECT_FALSE(actor->Reload(other, false)) << "another kind";

  // Another second name reloads; its task waits, and a newer reload drops it unfinished.
  GeActor::NifDesc textured = same;
  textured.textureFile = "Skin.dds";
  // The generation rises as soon as the reload is requested, before anything is read, and the
  // actor counts as not ready from then on.
  EXPECT_TRUE(actor->Reload(textured, true));
  EXPECT_EQ(actor->GetModelGeneration(), 1u);
  EXPECT_FALSE(actor->IsModelReady());
  // This update starts the load for generation 1. The next reload raises the generation to 2, so
  // when the pump reaches the older task it no longer matches the actor and is dropped.
  actor->Update(0.01f);
  GeActor::NifDesc ball;
  ball.modelFile = "Ball.nif";
  EXPECT_TRUE(actor->Reload(ball, true));
  actor->Update(0.01f);
  PumpLoader();
  ASSERT_NE(actor->GetModelRoot(), nullptr);
  EXPECT_STREQ(actor->GetModelRoot()->GetName().c_str(), "BallRoot");
  EXPECT_EQ(actor->GetModelGeneration(), 2u);
  // An empty queue shows that the outdated task was removed and not left waiting.
  EXPECT_EQ(GeFactoryModuleImpl::Instance()->GetLoaderQueue()->GetQueuedCount(), 0u);

  // A task whose actor is gone is dropped too.
  GeActorNIFImpl* gone = CreateNif("Box.nif");
  // The update leaves a task waiting for this actor, and the actor is deleted before the pump. The
  // pump must notice that and not reach through the old pointer.
  gone->Update(0.01f);
  delete gone;
  PumpLoader();
  delete actor;
}

TEST_F(ActorLoadTest, BrightnessFollowsTheWalkGridAtLeastOneHundredthAndRefreshesHalfASecondAfterTheLast) {
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  PutNif("Data\\Actor\\Box.nif", MovingModel());
  GeActorNIFImpl* actor = CreateNif("Box.nif", "", 0);
  ASSERT_NE(actor, nullptr);
  // Off the walk grid the ground sample is 0: the floor 0.01.
  actor->SetPosition(GePoint3{900.0f, 900.0f, 0.0f});
  actor->Update(0.01f);
  EXPECT_FLOAT_EQ(actor->GetBrightness(), 0.01f);

  // Cell (0, 0) and its two neighbours on the grid: 3 of 5 samples, refreshed on a move in x and y.
  actor->SetPosition(GePoint3{52.0f, 52.0f, 0.0f});
  actor->Update(0.01f);
  EXPECT_NEAR(actor->GetBrightness(), 0.6f, 1e-6f);
  // The actor stands still from here on, so only the timer can bring in the new layer. After 0.3 s
  // the old value holds; after 0.6 s the refresh gives 0.06, a tenth of the value for cells of 1.
  ASSERT_TRUE(map->SetCollisionLayer(2, std::vector<uint8_t>(4, 0x80)));
  actor->Update(0.3f);
  EXPECT_NEAR(actor->GetBrightness(), 0.6f, 1e-6f) << "standing: refreshed half a second after the last";
  actor->Update(0.3f);
  EXPECT_NEAR(actor->GetBrightness(), 0.06f, 1e-6f);
  ASSERT_TRUE(map->SetCollisionLayer(2, std::vector<uint8_t>(4, 1)));
  actor->Update(0.1f);
  EXPECT_NEAR(actor->GetBrightness(), 0.06f, 1e-6f) << "the timer starts again at each refresh";
  // 0.1 and 0.45 make 0.55 s since the last refresh, past the half second, so the restored layer
  // is read again.
  actor->Update(0.45f);
  EXPECT_NEAR(actor->GetBrightness(), 0.6f, 1e-6f);

  actor->SetGroundShade(0);
  // The 0.6 s step passes the half second, so the brightness is worked out anew after the ground
  // shade is turned off.
  actor->Update(0.6f);
  EXPECT_FLOAT_EQ(actor->GetBrightness(), 1.0f) << "without the ground shade";
  delete actor;
}

// ---- the animated actor's tasks

// A KFM model: "Root" over a hidden square, then "Body" (its first visible geometry) and "Bip01 Hand".
NiPointer<NiNode> KfmModel(NiNode* fx = nullptr, bool visible = true) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Root");
  NiAVObject* hidden = MakeSquare("Hidden", 5.0f, NiColor{1, 1, 1}, false, 0);
  // The culled square comes before "Body", so a search that ignored culling would texture the
  // wrong geometry, and the tests would see it.
  hidden->SetAppCulled(true);
  root->AttachChild(hidden);
  NiAVObject* body = MakeSquare("Body", 5.0f, NiColor{1, 1, 1}, false, 0);
  // With visible false no geometry can be seen at all, which is how a test makes the texture step
  // fail.
  body->SetAppCulled(!visible);
  root->AttachChild(body);
  root->AttachChild(NamedNode("Bip01 Hand"));
  if (fx) root->AttachChild(fx);
  return root;
}

// Builds one attachment entry: a node named for the bone, whose child is named for the file. The
// child's position and scale are those the attached copy is to take over.
NiNode* FxEntry(const char* bone, const char* file, GePoint3 at = {}, float scale = 1.0f) {
  NiNode* placeholder = NamedNode(file);
  placeholder->SetTranslate(at);
  placeholder->SetScale(scale);
  return NamedNode(bone, placeholder);
}

// Gives null when the object, its texturing property, the map or the texture is missing, so a test
// can pass on a failed name lookup and expect null without checks of its own.
NiTexture* MapTexture(NiAVObject* object, uint32_t index) {
  auto* texturing = object ? static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING)) : nullptr;
  NiTexturingProperty::Map* map = texturing ? texturing->GetMap(index) : nullptr;
  return map ? map->GetTexture() : nullptr;
}

TEST_F(ActorLoadTest, TheManagerTaskTexturesTheFirstVisibleGeometryAndHangsTheFxAttachments) {
  NiNode* fx = NamedNode("FX");
  fx->AttachChild(NamedNode("Lonely"));  // no children: skipped
  // This is the entry whose placement is checked: the copy takes the translation (1, 2, 3) and the
  // scale -2 as 2.
  fx->AttachChild(FxEntry("BN:Bip01 Hand", "FN:Fire.nif", GePoint3{1, 2, 3}, -2.0f));
  fx->AttachChild(FxEntry("BN:Nowhere", "FN:Fire.nif"));    // no such bone
  fx->AttachChild(FxEntry("BN:Root", "FN:Missing.nif"));    // no copy
  fx->AttachChild(FxEntry("BN:Root", "FN:..\\..\\Secret.nif"));  // refused
  fx->AttachChild(FxEntry("BN:Root", "FN:Fire.nif"));
  fx->AttachChild(FxEntry("Root", "FN:Fire.nif"));  // misnamed: ends the list
  fx->AttachChild(FxEntry("BN:Bip01 Hand", "FN:Fire.nif"));
  PutNif("Data\\Actor\\Hero.nif", KfmModel(fx));
  PutNif("Data\\Actor\\Fire.nif", NamedNode("FireRoot"));
  // The file that the climbing name leads to does exist: two folders up from Data\Actor is the
  // root. Its absence from the model therefore comes from the refusal and not from a failed load.
  PutNif("Secret.nif", NamedNode("Secret"));
  PutKfm("Hero.kfm", "Hero.nif");
  Put("Data\\Actor\\Skin.dds", "DDS ");
  Put("Data\\Actor\\Glow.dds", "DDS ");

  TestKfmActor* actor = MakeKfmActor();
  // SubmitWith(false) runs and finishes the task before it returns, and the test does not touch or
  // delete the task after that.
  auto* task = new GeActorCreateActorManagerProcedure(actor, "Data\\Actor\\Hero.kfm", "", "Data\\Actor\\Skin.dds",
                                                      "Data\\Actor\\Glow.dds");
  task->SubmitWith(false);
  ASSERT_NE(actor->GetProxy(), nullptr) << "run and finished at once";
  EXPECT_TRUE(actor->IsModelReady());
  EXPECT_EQ(actor->GetLoadState(), 0) << "only the armour step moves the load state";
  NiNode* root = actor->GetModelRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(actor->GetProxy()->GetProxyKind(), 0);
  EXPECT_NE(MapTexture(root->GetObjectByName(NiInternedString("Body")), NiTexturingProperty::BASE_INDEX), nullptr);
  EXPECT_NE(MapTexture(root->GetObjectByName(NiInternedString("Body")), NiTexturingProperty::GLOW_INDEX), nullptr);
  EXPECT_EQ(MapTexture(root->GetObjectByName(NiInternedString("Hidden")), NiTexturingProperty::BASE_INDEX), nullptr);

  auto* hand = NiDynamicCast<NiNode>(root->GetObjectByName(NiInternedString("Bip01 Hand")));
  ASSERT_NE(hand, nullptr);
  // The second entry for this bone stands after the misnamed child, so a count of 2 would mean the
  // list had been read past its end mark.
  ASSERT_EQ(hand->GetArrayCount(), 1u) << "only the entry before the misnamed child";
  NiAVObject* copy = hand->GetAt(0);
  EXPECT_STREQ(copy->GetName().c_str(), "FireRoot");
  EXPECT_EQ(copy->GetTranslate(), (GePoint3{1, 2, 3}));
  EXPECT_EQ(copy->GetScale(), 2.0f);
  int fires = 0, secrets = 0;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    // The child array may hold empty slots, so each child is tested for null before its name is
    // read.
    fires += child && child->GetName() == "FireRoot";
    secrets += child && child->GetName() == "Secret";
  }
  EXPECT_EQ(fires, 1) << "the missing copy skips only its entry";
  EXPECT_EQ(secrets, 0) << "a name that climbs out of the model's folder is refused";
}

TEST_F(ActorLoadTest, AFailedTextureStepSkipsTheAttachmentsButTheModelIsStillInstalled) {
  NiNode* fx = NamedNode("FX");
  fx->AttachChild(FxEntry("BN:Bip01 Hand", "FN:Fire.nif"));
  // The model has an attachment entry whose bone and file both exist, so an empty hand can only
  // mean that the attachments were skipped after the texture step failed.
  PutNif("Data\\Actor\\Hero.nif", KfmModel(fx, false));
  PutNif("Data\\Actor\\Fire.nif", NamedNode("FireRoot"));
  PutKfm("Hero.kfm", "Hero.nif");
  TestKfmActor* actor = MakeKfmActor();
  (new GeActorCreateActorManagerProcedure(actor, "Data\\Actor\\Hero.kfm", "", "Data\\Actor\\Skin.dds", ""))
      ->SubmitWith(false);
  ASSERT_NE(actor->GetModelRoot(), nullptr) << "no visible geometry to texture";
  auto* hand = NiDynamicCast<NiNode>(actor->GetModelRoot()->GetObjectByName(NiInternedString("Bip01 Hand")));
  EXPECT_EQ(hand->GetArrayCount(), 0u);

  // Without a manager the finish does nothing; an actor reloaded since is not finished into.
  TestKfmActor* other = MakeKfmActor();
  (new GeActorCreateActorManagerProcedure(other, "Data\\Actor\\Missing.kfm", "", "", ""))->SubmitWith(false);
  EXPECT_EQ(other->GetProxy(), nullptr);
  // The task takes the actor's generation when it is made, and SetGeneration(5) then makes it
  // stale. Run and Finish are called directly to show that they leave the actor alone even then.
  // It was not submitted, so the test deletes it.
  auto* stale = new GeActorCreateActorManagerProcedure(other, "Data\\Actor\\Hero.kfm", "", "", "");
  other->SetGeneration(5);
  EXPECT_FALSE(stale->IsValid());
  stale->Run();
  stale->Finish();
  delete stale;
  EXPECT_EQ(other->GetProxy(), nullptr);
}

TEST_F(ActorLoadTest, FxCollectionStopsAtAMisnamedChildAndFindsEveryFxNodeOnce) {
  NiPointer<NiNode> root = NamedNode("Root");
  NiNode* outer = NamedNode("FX");
  outer->AttachChild(FxEntry("BN:A", "FN:a.nif"));
  // This entry ends the list of its "FX" node: A before it is kept, C after it is lost.
  outer->AttachChild(FxEntry("BN:B", "File.nif"));  // the file child lacks "FN:"
  outer->AttachChild(FxEntry("BN:C", "FN:c.nif"));
  NiNode* inner = NamedNode("FX");
  inner->AttachChild(FxEntry("BN:D", "FN:d.nif"));
  outer->AttachChild(inner);  // inside an "FX" node: not searched
  root->AttachChild(outer);
  // An "FX" node further down another branch is still found, so E follows A in the result.
  NiNode* deeper = NamedNode("Arm", NamedNode("FX", FxEntry("BN:E", "FN:sub\\e.nif")));
  root->AttachChild(deeper);
  std::vector<GeFxAttachment> entries;
  // The folder ends in a backslash and is put directly in front of the name behind "FN:". A name
  // with a subfolder, such as "sub\\e.nif", keeps it.
  CollectFxAttachments(root, "Data\\Actor\\", entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].boneName, "A");
  EXPECT_EQ(entries[0].path, "Data\\Actor\\a.nif");
  EXPECT_EQ(entries[1].boneName, "E");
  EXPECT_EQ(entries[1].path, "Data\\Actor\\sub\\e.nif");

  // The result keeps its last separator in the style of the input, so a file name can be appended
  // as it is. A bare file name gives the current folder.
  EXPECT_EQ(FolderOfPath("Data\\Actor\\Hero.kfm"), "Data\\Actor\\");
  EXPECT_EQ(FolderOfPath("Data/Actor/Hero.kfm"), "Data/Actor/");
  EXPECT_EQ(FolderOfPath("Hero.kfm"), ".\\");
}

TEST_F(ActorLoadTest, RideTasksSwitchOnlyForTheStoredMountAndPopTheirQueueEntry) {
  PutNif("Data\\Actor\\Hero.nif", KfmModel());
  PutKfm("Hero.kfm", "Hero.nif");
  PutNif("Data\\Actor\\Horse.nif", KfmModel());
  PutKfm("Horse.kfm", "Horse.nif");
  Put("Data\\Actor\\HorseSkin.dds", "DDS ");
  TestKfmActor* actor = MakeKfmActor();
  // The mount is named without a folder, unlike the full path of the actor's own task. A ride task
  // must not start before the actor has a model; this one was not submitted, so the test deletes
  // it.
  auto* ride = new GeActorCreateRideActorManagerProcedure(actor, "Horse.kfm", "", "", 0, 1.5f);
  EXPECT_FALSE(ride->CanStart()) << "waits for the actor's own model";
  delete ride;
  (new GeActorCreateActorManagerProcedure(actor, "Data\\Actor\\Hero.kfm", "", "", ""))->SubmitWith(false);
  ASSERT_TRUE(actor->IsModelReady());
  GeActorProxy* plain = actor->GetProxy();
  ASSERT_NE(plain, nullptr);
  actor->secondary.clear();  // the model-ready step replayed the (empty) secondary request

  // Builds a ride task and finishes it on the spot, so each check below sees the effect of one
  // finish against the mount last stored with SetRiderRequest.
  auto rideFor = [&](const char* mount) {
    (new GeActorCreateRideActorManagerProcedure(actor, mount, "HorseSkin.dds", "", 3, 1.5f))->SubmitWith(false);
  };
  // A newer request replaced the mount: nothing switches, the entry goes.
  actor->RiderQueue() = {1, 2};
  actor->SetRiderRequest("Pony.kfm", "", "", 0, 1.0f);
  rideFor("Horse.kfm");
  EXPECT_EQ(actor->GetProxy(), plain);
  EXPECT_EQ(actor->RiderQueue().size(), 1u);
  // A mount that cannot be built does nothing at all.
  actor->SetRiderRequest("Missing.kfm", "", "", 0, 1.0f);
  rideFor("Missing.kfm");
  EXPECT_EQ(actor->GetProxy(), plain);
  EXPECT_EQ(actor->RiderQueue().size(), 1u);
  EXPECT_TRUE(actor->secondary.empty());
  // Dismounting an actor on foot does nothing either.
  actor->SetRiderRequest("", "", "", 0, 1.0f);
  rideFor("");
  EXPECT_EQ(actor->GetProxy(), plain);
  EXPECT_EQ(actor->RiderQueue().size(), 1u);

  // The stored mount: the mount proxy over both managers, the secondary layer ended.
  actor->SetRiderRequest("Horse.kfm", "HorseSkin.dds", "", 3, 1.5f);
  rideFor("Horse.kfm");
  GeActorProxy* mounted = actor->GetProxy();
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->GetProxyKind(), 1);
  EXPECT_EQ(actor->RiderQueue().size(), 0u);
  EXPECT_EQ(actor->secondary, std::vector<int32_t>{-1});
  // The mount proxy keeps the two models apart: its own root is the actor's animated root, and its
  // playing root is the mount.
  EXPECT_EQ(mounted->GetOwnRoot(), actor->GetAnimatedRoot());
  EXPECT_EQ(actor->GetMountRoot(), mounted->GetPlayingRoot());
  // Both models have a "Body", so the search starts at the mount's root to show that the skin went
  // to the horse.
  NiAVObject* horseBody = mounted->GetPlayingRoot()->GetObjectByName(NiInternedString("Body"));
  EXPECT_NE(MapTexture(horseBody, NiTexturingProperty::BASE_INDEX), nullptr);
  EXPECT_FLOAT_EQ(static_cast<GeActorProxyRideKfmImpl*>(mounted)->GetMountScale(), 1.5f);
  // Mounted already: a second mount finish switches nothing and keeps its entry.
  actor->RiderQueue() = {9};
  rideFor("Horse.kfm");
  EXPECT_EQ(actor->GetProxy(), mounted);
  EXPECT_EQ(actor->RiderQueue().size(), 1u);
  // Dismounting returns to a plain proxy over the actor's own manager.
  NiActorManager* own = mounted->GetOwnManager();
  actor->SetRiderRequest("", "", "", 0, 1.0f);
  rideFor("");
  ASSERT_NE(actor->GetProxy(), nullptr);
  EXPECT_EQ(actor->GetProxy()->GetProxyKind(), 0);
  EXPECT_EQ(actor->GetProxy()->GetOwnManager(), own);
  EXPECT_EQ(actor->RiderQueue().size(), 0u);
}

// ---- shadow and spray

NiPointer<NiNode> Disc(const char* name = "Disc") {
  NiPointer<NiNode> root = NamedNode(name);
  // The half side is 30, so at scale 1 the shape reaches 30 from its centre, and the drawing test
  // below picks its points by that.
  NiTriShape* square = MakeSquare("Blob", 30.0f, NiColor{0, 0, 0}, false, 0);
  GeMatrix3 flat;
  flat.MakeXRotation(3.14159265f / 2.0f);  // the square's plane turned onto the ground
  square->SetRotate(flat);
  root->AttachChild(square);
  return root;
}

TEST_F(ActorLoadTest, TheShadowShowsWithoutShadowMapsOrWhenForcedAndFollowsTheActorOnTheGround) {
  PutNif("Data\\Effect\\Shadow.nif", Disc());
  TestKfmActor* actor = MakeKfmActor();
  actor->InitShadow();
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(actor->GetShadow());
  ASSERT_NE(shadow, nullptr);
  ASSERT_TRUE(shadow->IsLoaded());
  EXPECT_EQ(shadow->GetTarget(), actor);
  EXPECT_EQ(shadow->GetTargetNodeName(), "root");
  EXPECT_EQ(shadow->GetRoot()->GetScale(), GeEffectShadowImpl::kModelScale);
  EXPECT_TRUE(actor->IsShadowEnabled());
  EXPECT_FALSE(actor->IsShadowForced());

  // Without a map the shadow hides.
  actor->Update(0.1f);
  EXPECT_FALSE(shadow->IsVisible());
  ASSERT_NE(LoadFlatTown(), nullptr);

  struct Case {
    int32_t level;
    bool enabled, forced, updates;
  };
  // The age grows only when the actor passes the update on, so it tells whether the shadow took
  // part. At level 0 an enabled shadow is updated, at level 1 it must also be forced, and a
  // disabled one is not updated even when forced.
  const Case cases[] = {
      {0, true, false, true}, {1, true, false, false}, {1, true, true, true}, {0, false, true, false}};
  for (const Case& c : cases) {
    GetDisplaySettings().scene.effectShadowLevel = c.level;
    actor->SetShadowEnabled(c.enabled);
    actor->SetShadowForced(c.forced);
    // Taken before the update, because the age adds up over all the cases and only its change
    // counts.
    const float age = shadow->GetAge();
    actor->Update(0.1f);
    EXPECT_EQ(shadow->GetAge() > age, c.updates) << c.level << c.enabled << c.forced;
  }
  GetDisplaySettings().scene.effectShadowLevel = 0;
  actor->SetShadowEnabled(true);
  actor->SetShadowForced(false);

  // Footprint 120 closes a fifth of the gap to scale 2 each frame, from 0.
  GeEffectShadowImpl fresh;
  // The description is empty, so the effect takes its model from its own fixed place,
  // Data\Effect\Shadow.nif.
  ASSERT_TRUE(fresh.Load(GeEffect::NifDesc{}, false));
  fresh.SetTarget(actor);
  actor->SetFootprint(120.0f);
  actor->SetPosition(GePoint3{300.0f, 400.0f, 20.0f});
  for (int i = 0; i < 8; ++i) fresh.Update(0.1f);
  // The target is 120 / 60 = 2. The first frame gives 0.4, the second 0.4 + 1.6 / 5 = 0.72, and
  // after eight frames 2 x (1 - 0.8^8) is about 1.6645. The step depends on the count of frames,
  // not on their length.
  EXPECT_NEAR(fresh.GetShownScale(), 2.0f * (1.0f - std::pow(0.8f, 8.0f)), 1e-5f);
  EXPECT_NEAR(fresh.GetRoot()->GetScale(), 1.6645f, 1e-3f);
  // Flat ground: the identity, 5 above the actor.
  EXPECT_EQ(fresh.GetRoot()->GetRotate(), GeMatrix3());
  EXPECT_EQ(fresh.GetRoot()->GetTranslate(), (GePoint3{300.0f, 400.0f, 25.0f}));
  EXPECT_TRUE(fresh.IsVisible());
  // Off the map it keeps its last placement and stays shown.
  const GePoint3 offMap[] = {{-1.0f, 400.0f, 0.0f}, {300.0f, -0.5f, 0.0f}, {1000.5f, 10.0f, 0.0f},
                             {10.0f, 2000.0f, 0.0f}, {std::nanf(""), 10.0f, 0.0f}};
  for (const GePoint3& p : offMap) {
    actor->SetPosition(p);
    fresh.Update(0.1f);
    EXPECT_EQ(fresh.GetRoot()->GetTranslate(), (GePoint3{300.0f, 400.0f, 25.0f})) << p.x << "," << p.y;
    EXPECT_TRUE(fresh.IsVisible());
  }
  // An effect as target: nothing.
  GeEffectShadowImpl other;
  ASSERT_TRUE(other.Load(GeEffect::NifDesc{}, false));
  fresh.SetTarget(&other);
  const GePoint3 before = fresh.GetRoot()->GetTranslate();
  fresh.Update(0.1f);
  EXPECT_EQ(fresh.GetRoot()->GetTranslate(), before);
  // "other" is declared after "fresh" and so destroyed before it. Clearing the target keeps
  // "fresh" from ending with a target that is already gone.
  fresh.SetTarget(nullptr);
}

TEST_F(ActorLoadTest, OnASlopeTheShadowTiltsToTheGroundNormal) {
  PutNif("Data\\Effect\\Shadow.nif", Disc());
  ASSERT_NE(LoadFlatTown({}, 0.5f), nullptr);  // rises 0.5 per unit along x
  TestKfmActor* actor = MakeKfmActor();
  // At x = 300 the ground is 0.5 x 300 = 150 high, so the actor stands right on the slope.
  actor->SetPosition(GePoint3{300.0f, 300.0f, 150.0f});
  GeEffectShadowImpl shadow;
  ASSERT_TRUE(shadow.Load(GeEffect::NifDesc{}, false));
  shadow.SetTarget(actor);
  shadow.Update(0.1f);
  const GeMatrix3& r = shadow.GetRoot()->GetRotate();
  GePoint3 front, side, up;
  r.GetCol(0, front);
  r.GetCol(1, side);
  r.GetCol(2, up);
  // The ground z = 0.5 x has the normal (-0.5, 0, 1) divided by the root of 1.25, about (-0.447,
  // 0, 0.894). The slope has no part along y, so the side axis stays on y, and the remaining
  // checks keep the three axes a proper rotation without scale.
  const float k = 1.0f / std::sqrt(1.25f);
  EXPECT_NEAR(up.x, -0.5f * k, 1e-5f);
  EXPECT_NEAR(up.z, k, 1e-5f);
  EXPECT_NEAR(side.y, 1.0f, 1e-5f);
  EXPECT_NEAR(front.Dot(up), 0.0f, 1e-5f);
  EXPECT_NEAR(front.Dot(side), 0.0f, 1e-5f);
  EXPECT_NEAR(front.Length(), 1.0f, 1e-5f);
}

TEST_F(ActorLoadTest, AMissingShadowOrSprayModelIsRememberedAndTheActorGivesItNoTarget) {
  TestKfmActor* actor = MakeKfmActor();
  // Neither model file exists yet, so both effects fail here. They are still created and kept by
  // the actor, but without a target and without a place among its attached effects.
  actor->InitShadow();
  actor->InitSpray();
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(actor->GetShadow());
  auto* spray = dynamic_cast<GeEffectSprayImpl*>(actor->GetSpray());
  ASSERT_TRUE(shadow && spray);
  EXPECT_EQ(shadow->GetTarget(), nullptr);
  EXPECT_EQ(spray->GetTarget(), nullptr);
  EXPECT_TRUE(actor->GetAttachedEffects().empty());
  // The files are written only now. A refusal after this point comes from the remembered failure
  // and not from the disk.
  PutNif("Data\\Effect\\Shadow.nif", Disc());
  PutNif("Data\\Effect\\Marks\\Spray.nif", Disc("Splash"));
  EXPECT_FALSE(shadow->Load(GeEffect::NifDesc{}, true)) << "not asked for again";
  EXPECT_FALSE(spray->Load(GeEffect::NifDesc{}, true));
  actor->Update(0.1f);
  EXPECT_FALSE(shadow->IsLoaded());
  // The failure is remembered by the single effect and not by the file name, so a new effect can
  // load the same model.
  GeEffectShadowImpl fresh;
  EXPECT_TRUE(fresh.Load(GeEffect::NifDesc{}, true)) << "another effect asks";
}

TEST_F(ActorLoadTest, TheSampleEffectModelsLoadAsShadowAndSpray) {
  PutNif("Data\\Effect\\Shadow.nif", BuildShadowModel());
  PutNif("Data\\Effect\\Marks\\Spray.nif", BuildSprayModel());
  GeEffectShadowImpl shadow;
  GeEffectSprayImpl spray;
  ASSERT_TRUE(shadow.Load(GeEffect::NifDesc{}, false));
  ASSERT_TRUE(spray.Load(GeEffect::NifDesc{}, false));
  // The world bound includes the scale of the root, so this checks the model and its scale
  // together.
  const NiBoundSphere& disc = shadow.GetRoot()->GetWorldBound();
  EXPECT_NEAR(disc.GetRadius(), 60.0f, 0.5f) << "radius 30 at scale 2";
  EXPECT_NE(shadow.GetRoot()->GetObjectByName(NiInternedString("ShadowDisc")), nullptr);
  EXPECT_EQ(spray.GetRoot()->GetArrayCount(), 3u);
}

TEST_F(ActorLoadTest, TheSprayShowsTenAboveDeepWaterWhileTheActorMoves) {
  PutNif("Data\\Effect\\Marks\\Spray.nif", Disc("Splash"));
  // Ten by ten cells of 100 units, with x running first, so index 1 is the second cell along x.
  std::vector<float> water(100, 60.0f);
  water[1] = 40.0f;  // the cell x in [100, 200), y in [0, 100)
  ASSERT_NE(LoadFlatTown(water), nullptr);
  TestKfmActor* actor = MakeKfmActor();
  actor->InitSpray();
  auto* spray = dynamic_cast<GeEffectSprayImpl*>(actor->GetSpray());
  ASSERT_TRUE(spray && spray->IsLoaded());
  EXPECT_EQ(spray->GetTarget(), actor);
  ASSERT_EQ(actor->GetAttachedEffects().size(), 1u);
  EXPECT_EQ(spray->GetRoot()->GetScale(), GeEffectSprayImpl::kModelScale);

  struct Step {
    GePoint3 at;
    bool shown;
    float z;
    const char* why;
  };
  // The depth is the water height less the actor's z: 60 - 15 = 45 is too shallow and 60 - 5 = 55
  // is enough. The spray lies ten above the surface, 60 + 10 = 70. While hidden it is not placed
  // again, or the cell of water 40 would have given 50.
  const Step steps[] = {
      {{50, 50, 0}, true, 70.0f, "walking in water 60 deep"},
      {{50, 50, 0}, false, 70.0f, "standing"},
      {{60, 50, 0}, true, 70.0f, "walking again"},
      {{150, 50, 0}, false, 70.0f, "40 deep"},
      {{250, 50, 15}, false, 70.0f, "45 deep"},
      {{2000, 50, 0}, false, 70.0f, "outside the water grid"},
      {{250, 50, 5}, true, 70.0f, "55 deep"},
  };
  for (const Step& s : steps) {
    // Movement is judged by the position since the last update, so repeating a position makes the
    // actor stand and hides the spray even in deep water.
    actor->SetPosition(s.at);
    actor->Update(0.1f);
    EXPECT_EQ(spray->IsVisible(), s.shown) << s.why;
    EXPECT_EQ(spray->GetRoot()->GetTranslate().z, s.z) << s.why;
  }
  EXPECT_EQ(spray->GetRoot()->GetTranslate().x, 250.0f);
  // Without a map the spray keeps its last visibility.
  scene->UnloadMap();
  // The actor moves as well, so a spray that still updated would have a reason to change. With no
  // map there is no water to ask about, and it stays shown.
  actor->SetPosition(GePoint3{10, 10, 0});
  actor->Update(0.1f);
  EXPECT_TRUE(spray->IsVisible());
}

}  // namespace

// ---- drawn through the OpenGL backend

TEST_F(ActorDrawTest, ANifActorIsDrawnTurnedAsItsKeyGivesAtTheActorsTime) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // Prepare switches the drawing to the fixed function, as the tests further down that draw both
  // ways show.
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  PutNif("Data\\Actor\\Box.nif", MovingModel("Root", 150.0f, true));
  GeActorNIFImpl* actor = CreateNif("Box.nif", "", 0);
  ASSERT_NE(actor, nullptr);
  actor->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  // The actor reaches 0.45 s before the map has it. The scene's own update then adds 0.05 for the
  // 0.5 s that the key is checked at.
  actor->Update(0.45f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  scene->Update(0.05f);  // the actor at 0.5 s: half way to 90 degrees about y, a diamond seen from +y
  ASSERT_FLOAT_EQ(actor->GetAccumulatedTime(), 0.5f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  // The square has half side 150, so turned by 45 degrees its corners reach about 212 along each
  // axis, and 180 lies inside. At (130, 130) the two distances add up to 260, outside the diamond,
  // though an upright square would cover it.
  for (const GePoint3& d : {GePoint3{0, 0, 0}, GePoint3{180, 0, 0}, GePoint3{-180, 0, 0}, GePoint3{0, 0, 180},
                            GePoint3{0, 0, -180}}) {
    const uint8_t* p = At(shot, c + d);
    ASSERT_NE(p, nullptr) << d.x << "," << d.z;
    EXPECT_FALSE(IsClear(p)) << "inside the diamond at " << d.x << "," << d.z;
  }
  for (const GePoint3& d : {GePoint3{130, 0, 130}, GePoint3{-130, 0, 130}, GePoint3{130, 0, -130},
                            GePoint3{-130, 0, -130}}) {
    const uint8_t* p = At(shot, c + d);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsClear(p)) << "an upright square's corner at " << d.x << "," << d.z << " holds " << int(p[2])
                            << "," << int(p[1]) << "," << int(p[0]);
  }
  // The map lets go of the actor before it is deleted.
  map->RemoveActor(actor);
  delete actor;
}

// A highlighted actor's materials take 2.5 times their ambient and diffuse colours; the emissive
// colour every actor material gets stays. Under an ambient light of 0.5 the square's pixel is
// emissive + ambient x 0.5, and highlighted emissive + 2.5 x ambient x 0.5; it returns when the
// highlight goes. The scene map's own sun and ambient lights reach static models only (actors are
// lit by their effect shaders' constants): without a light the pixel is the emissive colour alone
// and the highlight cannot show. Both the standard material's programs (the client's path) and the
// fixed function draw it.
TEST_F(ActorDrawTest, AHighlightedLitActorBrightensByTheHighlightFactorAndReturns) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // First through the standard material's programs (the client's way), then the fixed function.
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  NiPointer<NiNode> model = new NiNode;
  model->SetName("Root");
  model->AttachChild(actortest::MakeSquare("Face", 150.0f, NiColor{1.0f, 1.0f, 1.0f}, false, 0));
  model->Update(0.0f, false);
  PutNif("Data\\Actor\\Grey.nif", model);
  GeActorNIFImpl* actor = CreateNif("Grey.nif", "", 0);
  ASSERT_NE(actor, nullptr);
  // The expected colours below contain no brightness factor, so the brightness must be 1 wherever
  // the actor stands.
  actor->SetGroundShade(0);  // full brightness wherever it stands
  // Three rounds at most, so a model that does not become ready cannot hang the test; the checks
  // below then fail.
  for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
    actor->Update(0.0f);
    PumpLoader();
  }
  actor->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  actor->Update(0.0f);
  ASSERT_FLOAT_EQ(actor->GetBrightness(), 1.0f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  scene->Update(0.05f);
  const GePoint3 centre{500.0f, 500.0f, 0.0f};
  // A failed ASSERT leaves the function it stands in, which here is the lambda and not the test,
  // and it needs a function that returns nothing. The pixel is stored as blue, green, red and
  // handed out as red, green, blue.
  auto shoot = [&](float out[3]) {
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    const uint8_t* p = At(shot, centre);
    ASSERT_NE(p, nullptr);
    for (int c = 0; c < 3; ++c) out[c] = p[2 - c];  // r, g, b
  };
  // Each colour is a grey given by one number, so the same value serves all three channels. Index
  // 0 is emissive and index 2 ambient, the two the expected pixel is made of.
  const float* own = ActorMaterialColours().actor;  // emissive, diffuse, ambient
  float unlit[3];
  shoot(unlit);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(unlit[c], 255.0f * own[0], 1.5f) << "no light: the emissive colour";

  constexpr float kLight = 0.5f;
  NiPointer<NiAmbientLight> light = new NiAmbientLight;
  light->SetAmbientColor(NiColor{kLight, kLight, kLight});
  // Diffuse and specular are black, so whatever the light adds comes from the ambient term.
  light->SetDiffuseColor(NiColor{0, 0, 0});
  light->SetSpecularColor(NiColor{0, 0, 0});
  NiNode* root = actor->GetModelRoot();
  ASSERT_NE(root, nullptr);
  light->AttachAffectedNode(root);
  // A node collects the lights that act on it when its effects are updated. Without this call the
  // attached light would not reach the geometry, and every pixel would stay at the emissive
  // colour.
  root->UpdateEffects();
  // Half the ambient colour is added without the highlight and 2.5 x 0.5 = 1.25 times it with the
  // highlight. The upper bound is needed because a channel stops at 255.
  auto expected = [&](float factor) { return std::min(255.0f, 255.0f * (own[0] + factor * own[2] * kLight)); };
  struct Step {
    bool highlighted;
    float factor;
  };
  // The standard material has to come first: Prepare switches to the fixed function, and nothing
  // here switches back.
  for (const bool fixedFunction : {false, true}) {
    SCOPED_TRACE(fixedFunction ? "fixed function" : "standard material");
    if (fixedFunction) Prepare();
    // The last step repeats the first to show that the original colours are restored, and it also
    // leaves the actor without the highlight for the second round.
    for (const Step& step : {Step{false, 1.0f}, Step{true, 2.5f}, Step{false, 1.0f}}) {
    actor->SetHighlighted(step.highlighted);
    EXPECT_EQ(actor->IsHighlighted(), step.highlighted);
    actor->Update(0.0f);
    scene->Update(0.05f);
    float pixel[3];
    shoot(pixel);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(pixel[c], expected(step.factor), 2.0f) << "highlighted " << step.highlighted << ", channel " << c;
    }
  }
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  // The light and the node are unlinked while both still exist, before the actor and its model go.
  light->DetachAllAffectedNodes();
  map->RemoveActor(actor);
  delete actor;
}

TEST_F(ActorDrawTest, TheShadowDiscCoversTheGroundUnderTheActorOnlyWithoutShadowMapsUnlessForced) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  PutNif("Data\\Effect\\Shadow.nif", Disc());
  TestKfmActor* actor = MakeKfmActor();
  actor->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  actor->SetFootprint(60.0f);  // scale 1: a square of half side 30 on the ground
  actor->InitShadow();
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 600.0f);
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(actor->GetShadow());
  ASSERT_TRUE(shadow && shadow->IsLoaded());

  struct Case {
    int32_t level;
    bool forced, shown;
  };
  // At level 0 the disc shows by itself, at level 1 it is hidden, and forcing brings it back at
  // level 1.
  const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}};
  for (const Case& c : cases) {
    actor->SetShadowForced(c.forced);
    // Each update closes a fifth of the gap, so after 40 about 0.8^40 = 0.00013 of it is left, far
    // below a pixel.
    for (int i = 0; i < 40; ++i) actor->Update(0.05f);  // the scale settles at 1
    scene->Update(0.05f);
    // Set after the scene's update and right before the frame, because an earlier value would be
    // lost. The updates at the top of the loop therefore still run before this case's level is in
    // place.
    GetDisplaySettings().scene.effectShadowLevel = c.level;  // the scene without a shadow map clears it
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    // All four points lie within 30 of the centre in x and in y. The last one is near a corner,
    // which belongs to the shape because it is a square and not a circle. The height of 5 is the
    // shadow's lift above the ground.
    for (const GePoint3& d : {GePoint3{0, 0, 5}, GePoint3{25, 0, 5}, GePoint3{0, -25, 5}, GePoint3{-25, 25, 5}}) {
      const uint8_t* p = At(shot, GePoint3{500.0f + d.x, 500.0f + d.y, d.z});
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(!IsClear(p), c.shown) << c.level << c.forced << " at " << d.x << "," << d.y;
    }
    for (const GePoint3& d : {GePoint3{40, 0, 5}, GePoint3{0, 45, 5}}) {
      EXPECT_TRUE(IsClear(At(shot, GePoint3{500.0f + d.x, 500.0f + d.y, d.z}))) << "beyond the disc";
    }
  }
  map->RemoveActor(actor);
}

// The sample "Shadow.nif" (nifgen's disc with its blob texture, written to a file and read back):
// under an actor of footprint 240 (scale 4) each pixel of the disc is the clear colour darkened by
// the material's alpha times the blob's alpha at that distance from the centre, and the clear
// colour beyond the rim, through the standard material's programs (the client's way) and the
// fixed function.
TEST_F(ActorDrawTest, TheSampleShadowDiscBlendsItsBlobOverWhatLiesBelow) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  PutSampleShadow();
  TestKfmActor* actor = MakeKfmActor();
  const GePoint3 centre{500.0f, 500.0f, 0.0f};
  actor->SetPosition(centre);
  actor->SetFootprint(4.0f * GeEffectShadowImpl::kFootprintPerScale);  // scale 4: the blob over many pixels
  actor->InitShadow();
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 600.0f);
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(actor->GetShadow());
  ASSERT_TRUE(shadow && shadow->IsLoaded());
  // After 60 updates about 0.8^60, roughly 0.0000015 of the way to scale 4, is left, so the radius
  // below can be taken as exact.
  for (int i = 0; i < 60; ++i) actor->Update(0.05f);  // the scale settles
  scene->Update(0.05f);

  const float radius = 4.0f * kShadowRadius;
  // The clear colour set above in steps of 255, rounded: 0.125 gives 32, 0.5 gives 128 and 0.25
  // gives 64.
  const float clear[3] = {32.0f, 128.0f, 64.0f};  // r, g, b
  // The pixel's channel when the blob's alpha there is a.
  auto blended = [&](int c, float a) { return clear[c] * (1.0f - kShadowAlpha * a); };
  for (const bool fixedFunction : {false, true}) {
    SCOPED_TRACE(fixedFunction ? "fixed function" : "standard material");
    if (fixedFunction) Prepare();
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
    // Distances are fractions of the radius: the centre, several points up to 0.9 near the rim,
    // and 1.2 beyond it, where the clear colour has to remain.
    for (const float r : {0.0f, 0.3f, 0.6f, 0.7f, 0.8f, 0.9f, 1.2f}) {
      for (const float angle : {0.0f, 2.0f, 4.0f}) {
        const GePoint3 at{centre.x + r * radius * std::cos(angle), centre.y + r * radius * std::sin(angle),
                          GeEffectShadowImpl::kLift};
        const uint8_t* p = At(shot, at);
        ASSERT_NE(p, nullptr);
        // The pixel's centre lies up to a pixel (under 5 units here) from the point: the blob's
        // alpha anywhere that near, within rounding.
        const float near = 5.0f / radius;
        // The blob fades outwards, so the point nearer to the centre has the larger alpha and
        // gives the darkest value allowed, and the farther point gives the brightest. The distance
        // stops at 0 because it would turn negative at the centre itself.
        const float most = ShadowBlobAlpha(std::max(0.0f, r - near)), least = ShadowBlobAlpha(r + near);
        for (int c = 0; c < 3; ++c) {
          EXPECT_GE(p[2 - c], blended(c, most) - 2.5f) << "r " << r << ", angle " << angle << ", channel " << c;
          EXPECT_LE(p[2 - c], blended(c, least) + 2.5f) << "r " << r << ", angle " << angle << ", channel " << c;
        }
      }
    }
  }
  map->RemoveActor(actor);
}

// The spell area marker: a direct decal made through the entity module (effect kind 3) from a
// one-colour texture of alpha 0.5, 2 cells wide and 4 long, lies on the flat ground; turned a
// quarter (as the regional spell proxy turns it, through the effect's rotation) its length runs
// along y. Its pixels blend the texture over the clear colour (source alpha over its inverse),
// through the standard material's programs and the fixed function.
TEST_F(ActorDrawTest, TheDirectDecalBlendsItsTextureOverTheGroundAlongItsDirection) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  const uint8_t texel[4] = {20, 60, 200, 128};  // b, g, r, a
  DdsFile dds;
  dds.width = dds.height = 4;
  // All sixteen texels are equal, so texture filtering and the exact place of a sample cannot
  // change the colour.
  for (int i = 0; i < 16; ++i) dds.texels.insert(dds.texels.end(), texel, texel + 4);
  Put("Data\\Effect\\Area.dds", WriteDds(dds));

  GeEffect::DirectDecalDesc desc;
  desc.textureFile = "Area.dds";
  desc.width = 417.0f;                       // 2 cells
  desc.length = 834.0f;                      // 4 cells
  // "effect" owns the decal. The raw pointers taken from it, here and in the holder below, are
  // good only while it lives.
  GeEntityPtr effect = entities->CreateEffect(desc, 0);
  auto* decal = dynamic_cast<GeDirectDecalEffectImpl*>(effect.Get());
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->GetEmissiveTexture(), nullptr) << "no second texture named";
  const GePoint3 centre{500.0f, 500.0f, 0.0f};
  decal->SetPosition(centre);
  ASSERT_NE(decal->GetGeometry(), nullptr);
  EXPECT_EQ(decal->GetGeometry()->GetModelData()->GetVertexCount(), 15u);  // 3 x 5 points
  // The bound is the whole length, 834, while the corners lie only about 466 from the centre (half
  // sides 208.5 and 417).
  EXPECT_FLOAT_EQ(decal->GetGeometry()->GetModelData()->GetBound().GetRadius(), 834.0f);

  // Lets the scene map update and draw a bare effect by passing both calls on. It borrows the
  // effect and lives on the stack, so it has to be detached from the map before the test ends.
  struct Held : GeSceneAttachable {
    GeEffect* effect = nullptr;
    void Update(float dt) override { effect->Update(dt); }
    void Draw() override { effect->Draw(); }
  } held;
  held.effect = decal;
  map->AttachObject(&held);
  TestKfmActor* actor = MakeKfmActor();
  actor->SetPosition(centre);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 1500.0f);
  scene->Update(0.05f);

  const float clear[3] = {32.0f, 128.0f, 64.0f};
  const float alpha = texel[3] / 255.0f;
  // Alpha is 128 / 255, about 0.502. Red is 200 x 0.502 + 32 x 0.498, about 116; green comes to
  // about 94 and blue to about 42.
  auto blended = [&](int c) { return texel[2 - c] * alpha + clear[c] * (1.0f - alpha); };
  // Along the length 300 from the centre lies inside, to the side 300 outside (half width 208).
  const GePoint3 alongX{centre.x + 300.0f, centre.y, 20.0f}, alongY{centre.x, centre.y + 300.0f, 20.0f};
  const GePoint3 middle{centre.x, centre.y, 20.0f};
  struct Turn {
    float angle;
    bool xInside;
  };
  for (const bool fixedFunction : {false, true}) {
    SCOPED_TRACE(fixedFunction ? "fixed function" : "standard material");
    if (fixedFunction) Prepare();
    // The decal is turned in place and drawn again, so the same two outer points change roles:
    // first the one along x is covered, after the quarter turn the one along y.
    for (const Turn turn : {Turn{0.0f, true}, Turn{1.5707964f, false}}) {
      GeMatrix3 rotation;
      rotation.MakeZRotation(turn.angle);
      decal->SetRotation(rotation);
      ScreenShot shot;
      ASSERT_TRUE(DrawFrame(shot));
      EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
      for (const GePoint3& at : {middle, alongX, alongY}) {
        const uint8_t* p = At(shot, at);
        ASSERT_NE(p, nullptr) << at.x << "," << at.y;
        // The middle is covered at every angle. For the others, the point off the centre in x must
        // agree with xInside: at angle 0 the x point gives true == true and the y point false ==
        // true, and after the turn both results flip.
        const bool inside = at.x == middle.x && at.y == middle.y ? true : (at.x != centre.x) == turn.xInside;
        SCOPED_TRACE(testing::Message() << "turn " << turn.angle << " at " << at.x << "," << at.y);
        if (!inside) {
          EXPECT_TRUE(IsClear(p)) << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
          continue;
        }
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[2 - c], blended(c), 3.0f) << "channel " << c;
      }
    }
  }
  map->DetachObject(&held);
  map->RemoveActor(actor);
}

// ---- download requests

// The load tasks over the scripted download library. Every file a case names has an entry in
// both dependency tables, so what the glue follows shows the kind it was asked with: a model
// brings "<file>.t", an animation set "<file>.m" and "<file>.k", a file alone nothing.
class ActorDownloadTest : public ActorLoadFixture {
protected:
  void SetUp() override {
    ActorLoadFixture::SetUp();
    // A failed ASSERT in the base set-up returns from that function only, so this one has to look
    // for the failure and stop by itself.
    if (HasFatalFailure()) return;
    static const char kConfig[] = "Config = Data\\Config\\\n";
    FcfDocument folders;
    // The size is reduced by one to leave out the zero that ends the string.
    ASSERT_TRUE(folders.ParseText(kConfig, sizeof kConfig - 1));
    PathManager::Instance()->AddFolders(folders);
    // The scripted library is in place before the old glue is dropped, so the instance made at the
    // next call finds it. The priority tables are static and are reset so that values from another
    // test do not leak in.
    library = std::make_unique<FakeNdlsLibrary>();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
  }
  void TearDown() override {
    // The glue goes first, while the library it works with still exists. The library itself goes
    // last, after the base fixture has been torn down.
    GeFileMgrNdls::DestroyInstance();
    NdlsDependencyTables::Clear();
    NdlsPriority::ResetTables();
    ActorLoadFixture::TearDown();
    library.reset();
  }
  // The tables for these files, every file and companion offered by the library and not
  // complete, and the glue started.
  void StartGlue(const std::vector<std::string>& files) {
    std::string models, sets;
    for (const std::string& f : files) {
      // Each file is entered in both tables whatever its real type. The companions a task ends up
      // with then depend on the kind it asked with and not on the tables.
      models += "Nif n\n{\n\tNifName = " + f + "\n\tTexture = " + f + ".t\n}\n";
      sets += "Kfm " + f + "\n{\n\tNIF = " + f + ".m\n\tKF = " + f + ".k\n}\n";
      for (const char* suffix : {"", ".t", ".m", ".k"}) library->manager.AddFile(f + suffix, {1, 2, 3}, false);
    }
    Put("Data\\Config\\NifTextureTable.fcf", models);
    Put("Data\\Config\\KfmContainNifKfTable.fcf", sets);
    HWND window = ndlstest::MakeGlueWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(GeFileMgrNdls::Instance()->Init(window));
    // The started message is handed to the glue directly, so no message loop is needed.
    GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  }
  // The priority the library was given for the file's download; -1 when it was not asked.
  int LibraryPriority(const std::string& file) {
    // Both names go through Key, so different spellings of the same path are compared in one form.
    const FakeNdlsManager& lib = library->manager;
    for (const auto& [id, task] : lib.tasks)
      if (FakeNdlsManager::Key(lib.files[size_t(task.file)].name) == FakeNdlsManager::Key(file)) return task.priority;
    return -1;
  }
  // Ends every download as finished and tells the glue.
  void FinishDownloads() {
    // The ids are copied first, because ending a task may change the map they come from. Each task
    // is ended in the library before the glue hears of it, so the glue finds the final state when
    // it looks.
    std::vector<int> ids;
    for (const auto& [id, task] : library->manager.tasks) ids.push_back(id);
    for (int id : ids) {
      library->manager.EndTask(id, kNdlsTaskFinished);
      GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(id), 0);
    }
  }

  std::unique_ptr<FakeNdlsLibrary> library;
};

namespace {

// NormalizeFileName changes its argument, so the name is taken by value and the changed copy is
// returned.
std::string Normalized(std::string name) {
  NormalizeFileName(name);
  return name;
}

TEST_F(ActorDownloadTest, EachTaskAsksForItsFilesByKindAndPriorityAndWaitsUntilTheyArrive) {
  constexpr int kNotAsked = -1;
  struct File {
    std::string name;
    // In the table below 2 stands for an animation set, 1 for a model and 0 for a file alone.
    int kind;  // GeFileStateMgrNdls kind, or kNotAsked
  };
  struct Case {
    const char* task;
    // A function and not a finished task, because a task asks for its files while it is being
    // constructed. It may therefore be built only after the glue has started and the priorities
    // are set.
    std::function<GeProcedure*()> make;
    int32_t priorityIndex;
    std::vector<File> files;
  };
  const std::string A = "Data\\Actor\\", V = "Data\\Avatar\\";
  // The actor is null throughout, since these tasks are built and questioned but not run. Ride and
  // armour tasks get bare names, which end up in Data\Actor and Data\Avatar.
  const std::vector<Case> cases = {
      {"actor manager",
       [&] { return new GeActorCreateActorManagerProcedure(nullptr, A + "Hero.kfm", A + "Hero.nif", A + "Skin.dds",
                                                           A + "Glow.dds"); },
       15,
       {{A + "Hero.kfm", 2}, {A + "Hero.nif", 1}, {A + "Skin.dds", 0}, {A + "Glow.dds", kNotAsked}}},
      {"actor manager, model file only",
       [&] { return new GeActorCreateActorManagerProcedure(nullptr, A + "Wolf.kfm", "", "", ""); },
       15,
       {{A + "Wolf.kfm", 2}}},
      {"ride",
       [&] { return new GeActorCreateRideActorManagerProcedure(nullptr, "Horse.kfm", "HorseSkin.dds",
                                                               "HorseGlow.dds", 0, 1.0f); },
       10,
       {{A + "Horse.kfm", 2}, {A + "HorseSkin.dds", 0}, {A + "HorseGlow.dds", kNotAsked}}},
      {"ride, texture only",
       [&] { return new GeActorCreateRideActorManagerProcedure(nullptr, "", "PonySkin.dds", "", 0, 1.0f); },
       10,
       {{A + "PonySkin.dds", 0}}},
      {"dismount",
       [&] { return new GeActorCreateRideActorManagerProcedure(nullptr, "", "", "", 0, 1.0f); },
       10,
       {}},
      {"NIF node",
       [&] { return new GeActorCreateNifNodeProcedure(nullptr, A + "Tree.nif", A + "Bark.dds"); },
       16,
       {{A + "Tree.nif", 1}, {A + "Bark.dds", 0}}},
      // Every named part's model, texture and glow; a slot named twice asks for both parts.
      {"armour",
       [&] {
         // The slot name decides whether a part counts: the middle part has files but no slot and
         // is left out. The glow name is made from the texture name, so "Hat.dds" brings
         // "Hat_glow.dds".
         return new GeActorCreateArmorTriShapeProcedure(
             nullptr, {{"Head", "Hat.nif", "Hat.dds"}, {"", "None.nif", "None.dds"}, {"Head", "Cap.nif", "Cap.dds"}},
             3);
       },
       8,
       {{V + "Hat.nif", 1}, {V + "Hat.dds", 0}, {V + "Hat_glow.dds", 0}, {V + "Cap.nif", 1}, {V + "Cap.dds", 0},
        {V + "Cap_glow.dds", 0}, {V + "None.nif", kNotAsked}, {V + "None.dds", kNotAsked}}},
  };
  // Files that must not be asked for are offered by the library as well, so their absence shows
  // that the task did not ask and not that nothing could be had.
  std::vector<std::string> names;
  for (const Case& c : cases)
    for (const File& f : c.files) names.push_back(f.name);
  StartGlue(names);
  // Distinct values behind the three indices, so each file's priority tells its index.
  for (int32_t index : {8, 10, 15, 16}) NdlsPriority::SetPriority(index, 1000 + index);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    std::unique_ptr<GeProcedure> task(c.make());
    const GeFileStateMgrNdls& followed = task->m_files;
    // Counts what the glue should follow: 3 for an animation set, 2 for a model, 1 for a file
    // alone. The first case makes 3 + 2 + 1 = 6, and the armour case 2 + 1 + 1 for each of its two
    // named parts, 8.
    size_t expected = 0;
    for (const File& f : c.files) {
      SCOPED_TRACE(f.name);
      const std::string t = Normalized(f.name + ".t"), m = Normalized(f.name + ".m"), k = Normalized(f.name + ".k");
      if (f.kind == kNotAsked) {
        EXPECT_EQ(followed.Find(f.name), nullptr);
        EXPECT_EQ(LibraryPriority(f.name), -1);
        continue;
      }
      const CFileState* state = followed.Find(f.name);
      if (!state) {
        // Reports the missing file and moves on, so the remaining files are still checked and the
        // null state is not read.
        ADD_FAILURE() << "not followed";
        continue;
      }
      EXPECT_EQ(state->GetState(), GeFileMgrNdls::kStateDownloading);
      EXPECT_EQ(state->GetPriority(), 1000 + c.priorityIndex);
      EXPECT_EQ(LibraryPriority(f.name), 1000 + c.priorityIndex);
      EXPECT_EQ(followed.Find(t) != nullptr, f.kind == GeFileStateMgrNdls::kModel) << "model companions";
      EXPECT_EQ(followed.Find(m) != nullptr, f.kind == GeFileStateMgrNdls::kAnimationSet) << "set companions";
      EXPECT_EQ(followed.Find(k) != nullptr, f.kind == GeFileStateMgrNdls::kAnimationSet) << "set companions";
      if (f.kind == GeFileStateMgrNdls::kAnimationSet) {
        EXPECT_EQ(LibraryPriority(m), 1000 + c.priorityIndex);
      }
      expected += f.kind == GeFileStateMgrNdls::kFileAlone ? 1 : f.kind == GeFileStateMgrNdls::kModel ? 2 : 3;
    }
    EXPECT_EQ(followed.GetFollowedCount(), expected);
    // Waiting while anything downloads; free to run once every download has ended.
    EXPECT_EQ(task->GetDownloadState(), expected ? 1 : 0);
    // Ending everything also clears the way for the next case, which must not find downloads left
    // over from this one.
    FinishDownloads();
    EXPECT_EQ(task->GetDownloadState(), 0);
  }
}

TEST_F(ActorDownloadTest, TheFactoryHoldsAManagerTaskUntilItsDownloadEndsAndDropsOneWhoseDownloadFailed) {
  // The model is on disk from the start and both animation sets will name it. The two actors then
  // differ only in how their downloads end.
  PutNif("Data\\Actor\\Hero.nif", KfmModel());
  StartGlue({"Data\\Actor\\Hero.kfm", "Data\\Actor\\Wolf.kfm"});
  TestKfmActor* hero = MakeKfmActor();
  TestKfmActor* wolf = MakeKfmActor();
  (new GeActorCreateActorManagerProcedure(hero, "Data\\Actor\\Hero.kfm", "", "", ""))->SubmitWith(false);
  (new GeActorCreateActorManagerProcedure(wolf, "Data\\Actor\\Wolf.kfm", "", "", ""))->SubmitWith(false);
  // Two rounds of the loader must change nothing while the downloads are still running.
  PumpLoader();
  PumpLoader();
  EXPECT_FALSE(hero->IsModelReady()) << "its model file is still downloading";
  EXPECT_FALSE(wolf->IsModelReady());

  // The files arrive: the hero's download finishes, the wolf's fails.
  PutKfm("Hero.kfm", "Hero.nif");
  PutKfm("Wolf.kfm", "Hero.nif");
  FakeNdlsManager& lib = library->manager;
  std::vector<int> ids;
  for (const auto& [id, task] : lib.tasks) ids.push_back(id);
  for (int id : ids) {
    // Companions carry the name of their file, so every wolf download fails and every hero
    // download succeeds. The search is in lower case and so relies on the form that Key gives a
    // name.
    const bool wolf = FakeNdlsManager::Key(lib.tasks[id].name).find("wolf") != std::string::npos;
    lib.EndTask(id, wolf ? kNdlsTaskBadData : kNdlsTaskFinished);
    GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(id), 0);
  }
  PumpLoader();
  PumpLoader();
  EXPECT_TRUE(hero->IsModelReady());
  EXPECT_FALSE(wolf->IsModelReady()) << "a task whose download failed is deleted unfinished";
}

// A part's texture or glow that fails to arrive leaves its atlas region black; only a model that
// fails drops the armour task.
TEST_F(ActorDownloadTest, AnArmourTaskIsDroppedOnlyForAPartModelThatFailsToArrive) {
  const std::string V = "Data\\Avatar\\";
  StartGlue({V + "Hat.nif", V + "Hat.dds", V + "Hat_glow.dds", V + "Boot.nif", V + "Boot.dds", V + "Boot_glow.dds"});
  FakeNdlsManager& lib = library->manager;
  for (const char* part : {"Hat", "Boot"}) {
    const bool modelFails = std::string(part) == "Boot";
    SCOPED_TRACE(part);
    std::unique_ptr<GeProcedure> task(new GeActorCreateArmorTriShapeProcedure(
        nullptr, {{"Feet", std::string(part) + ".nif", std::string(part) + ".dds"}}, 0));
    EXPECT_EQ(task->GetDownloadState(), 1);
    std::vector<int> ids;
    // Takes only the downloads of the current part, since those of the part before may still be
    // listed.
    for (const auto& [id, t] : lib.tasks)
      if (FakeNdlsManager::Key(t.name).find(FakeNdlsManager::Key(part)) != std::string::npos) ids.push_back(id);
    for (int id : ids) {
      const std::string name = FakeNdlsManager::Key(lib.tasks[id].name);
      // The length is compared first, because with a shorter name the subtraction would wrap
      // around to a huge position.
      const auto endsWith = [&name](const char* tail) {
        const size_t n = std::strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
      };
      // The model's companion arrives; the textures fail, and the model when it is the Boot.
      const bool arrives = endsWith(".nif") ? !modelFails : endsWith(".t");
      lib.EndTask(id, arrives ? kNdlsTaskFinished : kNdlsTaskBadData);
      GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(id), 0);
    }
    // State 2 means a needed download failed. For the Hat the model and its companion arrive and
    // both textures fail, which gives 0, free to run; for the Boot the model fails as well, which
    // gives 2.
    EXPECT_EQ(task->GetDownloadState(), modelFails ? 2 : 0);
  }
}

}  // namespace
