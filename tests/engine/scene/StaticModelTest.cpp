/*
 * Exercises models from creation to replacement, along with their tints, the render-state swappers
 * and the chunk model sets that own many models. Files live in a memory source, and a model either
 * loads through the test's asset factory when it is made or queues a load from Tick, which takes
 * effect only after the loader has been pumped. Where loading does not matter, a test attaches a
 * hand-built graph to an empty model instead. Expected colours mostly follow from the helper
 * square's ambient of 0.8 and diffuse of 0.5. Module singletons, hooks and dependency tables are
 * global, so the fixture tears them down after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEntityModule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeLoaderQueue.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeChunkModelSet.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeModel.h"
#include "engine/scene/GeModelTint.h"
#include "engine/scene/GeRenderStateSwaper.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeShadowMap.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/ModelSetWriter.h"
#include "tests/support/NifTestObjects.h"

namespace {

namespace pt = platform::test;
using actortest::MakeSkinned;
using actortest::MakeSquare;
using niftest::NifBytes;
using modelsetwrite::ModelEntry;
using modelsetwrite::ModelSetWriter;
using modelsetwrite::TextureEntry;

// Makes Bark.dds a dependency of Tree.nif. This is what lets a test get a reduced model by leaving
// out the texture alone.
const char kTextureTable[] =
    "Nif tree\n{\n\tNifName = Model\\Tree.nif\n\tTexture = Tex\\Bark.dds\n}\n";
const char kTree[] = "Model\\Tree.nif";
const char kBark[] = "Tex\\Bark.dds";


// Accepts a null object, unlike AlphaOf and StencilOf, which dereference their argument at once.
NiMaterialProperty* MaterialOf(NiAVObject* object) {
  return static_cast<NiMaterialProperty*>(object ? object->GetProperty(NiProperty::MATERIAL) : nullptr);
}

NiAlphaProperty* AlphaOf(NiAVObject* object) {
  return static_cast<NiAlphaProperty*>(object->GetProperty(NiProperty::ALPHA));
}

NiStencilProperty* StencilOf(NiAVObject* object) {
  return static_cast<NiStencilProperty*>(object->GetProperty(NiProperty::STENCIL));
}

// Copies the floats out. Absent data, or data of another type, gives an empty vector, so a
// comparison fails cleanly and nothing null is read.
std::vector<float> Triple(NiObjectNET* object, const char* name) {
  auto* data = NiDynamicCast<NiFloatsExtraData>(object->GetExtraData(NiInternedString(name)));
  if (!data) return {};
  return std::vector<float>(data->GetArray(), data->GetArray() + data->GetSize());
}

// The ambient of 0.8 is the base of most expected colours: a tint of 0.5 gives 0.4. The result is
// a raw pointer, so a caller attaches it to a node or stores it in a NiPointer to give it an
// owner.
NiTriShape* Square(const char* name, float ambient = 0.8f) {
  return MakeSquare(name, 10.0f, NiColor{ambient, ambient, ambient}, false, 0);
}

// A root named "Root" holding one square; the square's diffuse colour is 0.5.
NiPointer<NiNode> TreeRoot(const char* squareName = "trunk") {
  NiPointer<NiNode> root = new NiNode;
  root->SetName(NiInternedString("Root"));
  NiTriShape* square = Square(squareName);
  MaterialOf(square)->SetDiffuseColor(NiColor{0.5f, 0.5f, 0.5f});
  root->AttachChild(square);
  return root;
}

class StaticModelTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeNiFile::InstallHooks();
    // The table has to be in the memory source before Load runs, since Load is what reads it.
    MemoryFileSource::Mounted()->Put("Data\\Config\\NifTextureTable.fcf", std::string(kTextureTable));
    NdlsDependencyTables::Load();
    factory = std::make_unique<GeAssetFactory>("test");
    // Cleared last, so that messages from the setup itself cannot satisfy a test that searches the
    // debug output.
    pt::ClearDebugOutput();
  }
  void TearDown() override {
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    factory.reset();
    GeFactoryModuleImpl::DestroyInstance();
    NdlsDependencyTables::Clear();
    // The hook is global. Left in place, one test's counter would go on being called by models of
    // the next.
    SetStaticLightShaderHook(nullptr);
    GraphicsFixture::TearDown();
  }
  void Put(const std::string& name, const std::string& bytes) {
    MemoryFileSource::Mounted()->Put(name, bytes);
    // Drops cached answers, so that a name looked up before this call is looked up again and the
    // new bytes are seen.
    GeFileSystem::Instance()->ClearCache();
  }
  // The temporary from TreeRoot lives until the end of the whole expression, so its raw pointer
  // stays valid while NifBytes writes the graph.
  void PutTree(NiNode* root = nullptr) { Put(kTree, NifBytes(root ? root : TreeRoot().Get())); }
  // Four bytes and no image: these tests need the texture to be present, not to be decoded.
  void PutBark() { Put(kBark, "DDS "); }
  std::vector<std::string> CachedNifs() { return factory->m_pkNifNodes->m_kCache.GetKeys(); }
  // One loader frame: dispatch, let the worker pass, finish.
  static void PumpLoader() {
    GeFactoryModuleImpl* loader = GeFactoryModuleImpl::Instance();
    loader->Update(0.0f);
    loader->GetLoaderQueue()->GetThread()->WaitIdle();
    // Completes on this thread what the worker has read. Until this second Update a model keeps
    // its old root.
    loader->Update(0.0f);
  }
  static size_t Waiting() { return GeFactoryModuleImpl::Instance()->GetLoaderQueue()->GetWaitingCount(); }
  // Passes the fixture's own factory, which is why CachedNifs sees what these models load.
  GeModelPtr Make(const char* path, int32_t kind = 1, bool fading = false) {
    return GeModel::Create(path, kind, fading, factory.get());
  }

  std::unique_ptr<GeAssetFactory> factory;
};

// ---- creation and loading

TEST_F(StaticModelTest, TheExtensionPicksTheBodyAndTheDownloadStateWhatLoads) {
  EXPECT_TRUE(dynamic_cast<GeModelNIFImpl*>(Make("Model\\A.NIF").Get())) << "the extension test ignores case";
  EXPECT_TRUE(dynamic_cast<GeModelKFMImpl*>(Make("Actor\\B.Kfm").Get()));
  EXPECT_FALSE(Make("Tex\\c.dds"));
  EXPECT_FALSE(Make("no_extension"));

  struct Case {
    const char* why;
    bool nif, bark;
    bool hasRoot, full;
    const char* cached;
  };
  // A full model is cached under its path and a reduced one under the path plus "_mipmap", so both
  // can be held at once. With the file itself missing, Create still returns a model, only without
  // a root.
  const Case cases[] = {
      {"all present", true, true, true, true, "Model\\Tree.nif"},
      {"texture missing", true, false, true, false, "Model\\Tree.nif_mipmap"},
      {"file missing", false, true, false, false, nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts clean. Without the purge, the graph cached by the first case could answer
    // for the later ones.
    MemoryFileSource::Mounted()->Remove(kTree);
    MemoryFileSource::Mounted()->Remove(kBark);
    GeFileSystem::Instance()->ClearCache();
    factory->PurgeCaches();
    if (c.nif) PutTree();
    if (c.bark) PutBark();
    pt::ClearDebugOutput();
    GeModelPtr model = Make(kTree);
    ASSERT_TRUE(model) << c.why;
    ASSERT_EQ(model->GetRoot() != nullptr, c.hasRoot) << c.why;
    EXPECT_EQ(model->IsFullyLoaded(), c.full) << c.why;
    if (c.cached) {
      EXPECT_EQ(CachedNifs(), std::vector<std::string>{c.cached}) << c.why;
    }
    if (c.hasRoot) {
      EXPECT_STREQ(model->GetRoot()->GetName().c_str(), "Root") << c.why;
      EXPECT_EQ(model->GetGeometry().size(), 1u) << c.why;
      EXPECT_EQ(Triple(model->GetGeometry()[0], "ModelMaterial"), (std::vector<float>{1, 1, 1})) << c.why;
    } else {
      EXPECT_NE(pt::DebugOutput().find("GeModelNIFImpl文件不存："), std::string::npos) << c.why;
      EXPECT_NE(pt::DebugOutput().find(kTree), std::string::npos) << c.why;
    }
  }
}

TEST_F(StaticModelTest, AReducedModelIsReplacedByTheFullOneWithTheSamePlacementAndColours) {
  PutTree();
  GeModelPtr model = Make(kTree);
  ASSERT_TRUE(model && model->GetRoot());
  ASSERT_FALSE(model->IsFullyLoaded());
  NiNode* reduced = model->GetRoot();
  // A quarter turn about z, row by row. Element (0, 1) is -1, the value looked up later on the
  // replacement root.
  const float rotation[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  model->SetTranslate(100, 200, 300);
  model->SetRotate(rotation);
  // A negative scale mirrors the model, which reverses its triangles' winding. The root therefore
  // gets the magnitude 2, and a stencil property with DRAW_CW makes up for the reversal.
  model->SetScale(-2.0f);
  model->SetColorA(0.25f, 0.5f, 0.75f);
  model->SetColorB(0.5f, 0.5f, 0.5f);
  // Colour B multiplies the file's colours: 0.5 × 0.8 = 0.4. Colour A leaves them alone and goes
  // into the "ModelMaterial" extra data.
  EXPECT_EQ(MaterialOf(model->GetGeometry()[0])->GetAmbientColor(), (NiColor{0.4f, 0.4f, 0.4f}));

  // Ticks without leave to load ask for nothing; the first with leave queues one load.
  model->Tick(0.0f, 0, false);
  EXPECT_FALSE(model->IsFullyLoaded());
  PutBark();
  model->Tick(0.01f, 0, true);
  // The flag turns true as soon as the load is queued, while the root is still the reduced one. It
  // therefore says that nothing more needs asking for, not that the full graph is in place.
  EXPECT_TRUE(model->IsFullyLoaded());
  EXPECT_EQ(model->GetRoot(), reduced) << "drawn as it is until the finish";
  // A further tick with leave finds the flag set and queues nothing; the queue count of 0 at the
  // end would show a second request.
  model->Tick(0.01f, 0, true);
  PumpLoader();
  NiNode* full = model->GetRoot();
  ASSERT_NE(full, reduced);
  EXPECT_EQ(CachedNifs(), (std::vector<std::string>{"Model\\Tree.nif_mipmap", "Model\\Tree.nif"}));
  // The placement was set on the reduced root, so finding it here shows that the model keeps it
  // and applies it to the new one.
  EXPECT_EQ(full->GetTranslate(), (GePoint3{100, 200, 300}));
  EXPECT_EQ(full->GetRotate().Get(0, 1), -1.0f);
  EXPECT_EQ(full->GetScale(), 2.0f);
  ASSERT_TRUE(StencilOf(full));
  EXPECT_EQ(StencilOf(full)->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_CW));
  // DRAW_CW stays on after a return to a positive scale; the draw mode is not switched back.
  model->SetScale(1.5f);
  EXPECT_EQ(full->GetScale(), 1.5f);
  EXPECT_EQ(StencilOf(full)->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_CW)) << "a positive scale keeps it";
  NiGeometry* leaf = model->GetGeometry()[0];
  EXPECT_EQ(Triple(leaf, "ModelMaterial"), (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(MaterialOf(leaf)->GetAmbientColor(), (NiColor{0.4f, 0.4f, 0.4f})) << "colour B × the file's 0.8";
  // The file's diffuse 0.5 × colour B 0.5 = 0.25.
  EXPECT_EQ(MaterialOf(leaf)->GetDiffuseColor(), (NiColor{0.25f, 0.25f, 0.25f}));
  EXPECT_FALSE(model->IsRefreshed()) << "the next tick lights the new graph";
  EXPECT_EQ(GeFactoryModuleImpl::Instance()->GetLoaderQueue()->GetQueuedCount(), 0u);
}

TEST_F(StaticModelTest, AMissingFileIsAskedForOnceAndADroppedModelIsNeverLoaded) {
  GeModelPtr model = Make(kTree);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->GetRoot());
  model->Tick(0.1f, 0, true);
  model->Tick(0.1f, 0, true);
  EXPECT_LE(Waiting(), 1u) << "one request at most, whatever the download answers";
  const size_t afterTwo = Waiting();
  model->Tick(0.1f, 0, true);
  EXPECT_EQ(Waiting(), afterTwo);
  EXPECT_FALSE(model->GetRoot());

  // Present now, but the model goes before its queued load starts.
  PutTree();
  PutBark();
  // Made before its file is put, so it starts empty and has a reason to ask for a load.
  GeModelPtr dropped = Make("Model\\Other.nif");
  Put("Model\\Other.nif", NifBytes(TreeRoot()));
  dropped->Tick(0.0f, 0, true);
  // Releases the test's reference after the request was queued but before any loader Update could
  // dispatch it.
  dropped = nullptr;
  // Several frames give a request that outlived its model the chance to run and show up in the
  // cache.
  for (int i = 0; i < 3; ++i) PumpLoader();
  for (const std::string& key : CachedNifs()) EXPECT_NE(key, "Model\\Other.nif");
}

TEST_F(StaticModelTest, AKfmModelStaysEmptyUntilItsFilesAreThere) {
  const char kKfm[] = "Actor\\Tree.kfm";
  GeModelPtr model = Make(kKfm);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->GetRoot());
  EXPECT_FALSE(model->IsFullyLoaded());
  // The KFM text names t.nif without a folder, and it is found beside the KFM file, hence
  // Actor\t.nif.
  Put("Actor\\t.nif", NifBytes(TreeRoot()));
  Put(kKfm, ";Meshwork KFM File Version 1.1.0.0\r\nMODEL#t.nif#Root#\r\nEND_KFM_FILE\r\n");
  model->Tick(0.0f, 0, true);
  PumpLoader();
  ASSERT_TRUE(model->GetRoot());
  EXPECT_STREQ(model->GetRoot()->GetName().c_str(), "Root");
  auto* kfm = dynamic_cast<GeModelKFMImpl*>(model.Get());
  ASSERT_TRUE(kfm && kfm->GetActorManager());
  EXPECT_EQ(model->GetGeometry().size(), 1u);
  // A KFM model takes only an actor manager as its root, so null and a plain node are both
  // refused, and the refusal is reported by the return value.
  EXPECT_FALSE(kfm->AttachRoot(nullptr, false));
  EXPECT_FALSE(kfm->AttachRoot(TreeRoot(), false)) << "a node is not an actor manager";
}

// ---- receivers, collision, refresh

TEST_F(StaticModelTest, ShadowReceiversByKindAndFloorName) {
  struct Case {
    int32_t kind;
    const char* name;
    bool skinned;
    bool receiver;
  };
  // Kind 3 receives whatever its name and even when skinned. Kind 4 needs the lower-case floor
  // name and no skinned geometry: "a_Floor_b" fails on case alone. Kinds 0 to 2 do not receive
  // even with the right name.
  const Case cases[] = {
      {4, "a_floor_b", false, true}, {4, "a_floor_b", true, false}, {4, "a_Floor_b", false, false},
      {3, "rock", false, true},      {3, "rock", true, true},       {0, "a_floor_b", false, false},
      {1, "a_floor_b", false, false}, {2, "a_floor_b", false, false},
  };
  for (const Case& c : cases) {
    // No file of this name exists, so the model starts empty and holds just what AttachRoot gives
    // it. The other tests using "none.nif" rely on the same thing.
    GeModelPtr model = Make("none.nif", c.kind);
    NiPointer<NiNode> root = TreeRoot(c.name);
    if (c.skinned) root->AttachChild(MakeSkinned("skin", 3, 4, root));
    ASSERT_TRUE(model->AttachRoot(root, false));
    EXPECT_EQ(model->IsShadowReceiver(), c.receiver) << c.kind << " " << c.name << " " << c.skinned;
    EXPECT_EQ(model->ReceivesShadow(), c.receiver) << "shadow level 1 by default";
  }
}

// With the scene's shadow map updated, a receiver's geometry samples it in slot 10; others get none.
TEST_F(StaticModelTest, ReceiversGetTheSceneShadowTextureInSlotTen) {
  ASSERT_TRUE(Init(640, 480));
  // Set before the scene module's Init, after which the shadow map is expected to exist.
  GeOptionModuleImpl::Instance()->SetLevel(3);
  ASSERT_TRUE(GeEntityModuleImpl::Instance()->Init());
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Instance();
  ASSERT_TRUE(scene->Init());
  GeShadowMap* shadow = scene->GetShadowMap();
  ASSERT_NE(shadow, nullptr);
  // Has to come before the models are attached: the texture is looked for right after AttachRoot,
  // with no tick in between to bind it later.
  shadow->Update(GePoint3{0, 0, 1}, GePoint3{100, 200, 0}, 1.0f);
  ASSERT_NE(shadow->GetTexture(), nullptr);
  struct Case {
    int32_t kind;
    const char* name;
    bool receiver;
  };
  for (const Case& c : {Case{4, "a_floor_b", true}, Case{3, "rock", true}, Case{4, "wall", false},
                        Case{1, "a_floor_b", false}}) {
    GeModelPtr model = Make("none.nif", c.kind);
    NiPointer<NiNode> root = TreeRoot(c.name);
    ASSERT_TRUE(model->AttachRoot(root, false));
    auto* texturing = static_cast<NiTexturingProperty*>(root->GetAt(0)->GetProperty(NiProperty::TEXTURING));
    // A geometry without a texturing property, or with nothing in the slot, counts as having no
    // shadow texture; both are valid results for a non-receiver.
    NiTexturingProperty::ShaderMap* map =
        texturing ? texturing->GetShaderMap(GeShadowMap::kReceiverSlot) : nullptr;
    EXPECT_EQ(map ? map->GetTexture() : nullptr, c.receiver ? shadow->GetTexture() : nullptr)
        << c.kind << " " << c.name;
  }
}

TEST_F(StaticModelTest, TheTouchTestIsA200UnitSphereAgainstTheCollisionVolume) {
  GeModelPtr model = Make("none.nif", 1);
  NiPointer<NiNode> root = TreeRoot();
  EXPECT_TRUE(model->AttachRoot(root, false));
  EXPECT_FALSE(model->HasCollision());
  EXPECT_FALSE(model->TouchesPoint(0, 0, 0));
  NiAVObject* leaf = root->GetAt(0);
  auto* data = new NiCollisionData(leaf);
  data->SetModelSpaceABV(new NiSphereBV(50.0f, GePoint3{0, 0, 0}));
  // Attached a second time because the first attach came before the collision data existed, and
  // HasCollision was false then.
  model->AttachRoot(root, false);
  model->SetTranslate(1000, 0, 0);
  EXPECT_TRUE(model->HasCollision());
  // The radii add up: 200 + 50 = 250 around x = 1000, so 1249 touches and 1251 does not. The
  // volume follows the model's translation.
  EXPECT_TRUE(model->TouchesPoint(1249, 0, 0));
  EXPECT_FALSE(model->TouchesPoint(1251, 0, 0));
  // Replaces the sphere without another AttachRoot, so the test reads the volume at the time of
  // the call. The box reaches 10 along y, giving a limit of 210: 209 touches, 211 does not.
  data->SetModelSpaceABV(new NiBoxBV(GePoint3{10, 10, 10}, GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, GePoint3{0, 1, 0},
                                     GePoint3{0, 0, 1}));
  EXPECT_TRUE(model->TouchesPoint(1000, 209, 0));
  EXPECT_FALSE(model->TouchesPoint(1000, 211, 0));
}

TEST_F(StaticModelTest, LightingRefreshesAtMostTwentyTimesASecondUnlessAFadeChanges) {
  // Static because the hook is set from a lambda without captures, which cannot reach an ordinary
  // local. It is reset below so that a repeated run starts from zero.
  static int s_calls;
  s_calls = 0;
  SetStaticLightShaderHook([](NiAVObject*, uint32_t, int32_t, bool, GeModelFade*) { ++s_calls; });
  NiPointer<GeMapStaticLight> lights = new GeMapStaticLight;
  GeModelPtr model = Make("none.nif", 1, true);
  model->AttachRoot(TreeRoot(), false);
  model->SetStaticLights(lights);
  model->Tick(0.0f, 0, false);
  EXPECT_TRUE(model->IsRefreshed());
  EXPECT_EQ(s_calls, 1) << "the first refresh is forced";
  // Twenty refreshes a second means 0.05 s between them. Two ticks of 0.02 reach only 0.04, so the
  // last refresh stays at 0.
  model->Tick(0.02f, 0, false);
  EXPECT_EQ(model->GetLastRefresh(), 0.0f);
  model->Tick(0.02f, 0, false);
  EXPECT_EQ(model->GetLastRefresh(), 0.0f);
  model->GetFade()->remaining = 0.0f;  // the fade ends: its changed flag forces a refresh
  model->Tick(0.005f, 0, false);
  // 0.02 + 0.02 + 0.005 = 0.045, still inside the 0.05 s interval; only the fade's changed flag
  // lets this refresh through.
  EXPECT_FLOAT_EQ(model->GetLastRefresh(), 0.045f);
  EXPECT_EQ(s_calls, 2);
  // The refresh consumes the flag. If it stayed set, every later tick would be forced as well.
  EXPECT_EQ(model->GetFade()->changed, 0);
  model->Tick(0.06f, 0, false);
  // 0.045 + 0.06 = 0.105: the interval has passed, so the time moves on, yet shaders are chosen
  // again only if something changed.
  EXPECT_FLOAT_EQ(model->GetLastRefresh(), 0.105f);
  EXPECT_EQ(s_calls, 2) << "a refresh with nothing changed chooses no shaders";
  // The far level takes the variant without static lights.
  model->Tick(0.06f, 1, false);
  EXPECT_EQ(model->GetLightLevel(), 1);
  // Going to level 1 does not call the static light hook, while the return to level 0 does, so the
  // count moves from 2 to 3 only then.
  EXPECT_EQ(s_calls, 2);
  model->Tick(0.06f, 0, false);
  EXPECT_EQ(s_calls, 3);
}

// ---- tints

class ModelTintTest : public graphicstest::GraphicsFixture {};

TEST_F(ModelTintTest, MultipliesFromTheSavedColourAndRestoresIt) {
  const float half[3] = {0.5f, 0.5f, 0.5f};
  NiPointer<NiTriShape> saved = Square("saved"), unsaved = Square("unsaved");
  // With saving on, the second call starts again from the stored 0.8 and gives 0.4 once more. With
  // saving off, the calls below compound: 0.8 × 0.5 × 0.5 = 0.2.
  ApplyMaterialTint(1, saved, half, nullptr, true);
  ApplyMaterialTint(1, saved, half, nullptr, true);
  EXPECT_EQ(MaterialOf(saved)->GetAmbientColor(), (NiColor{0.4f, 0.4f, 0.4f}));
  ApplyMaterialTint(1, unsaved, half, nullptr, false);
  ApplyMaterialTint(1, unsaved, half, nullptr, false);
  EXPECT_EQ(MaterialOf(unsaved)->GetAmbientColor(), (NiColor{0.2f, 0.2f, 0.2f}));
  // Null in place of a colour asks for the saved one back.
  ApplyMaterialTint(0, saved, nullptr, nullptr, false);
  EXPECT_EQ(MaterialOf(saved)->GetAmbientColor(), (NiColor{0.8f, 0.8f, 0.8f})) << "restored";
  const uint32_t revision = MaterialOf(saved)->GetRevisionID();
  ApplyMaterialTint(2, saved, half, nullptr, true);
  EXPECT_GT(MaterialOf(saved)->GetRevisionID(), revision);
  // A kind outside 0 to 5; the call just has to return.
  ApplyMaterialTint(7, saved, half, nullptr, true);

  // Without a material nothing changes and nothing is saved.
  NiPointer<NiTriShape> bare = Square("bare");
  bare->RemoveProperty(NiProperty::MATERIAL);
  // Goes through all six kinds with both a colour and an alpha, so neither path may create extra
  // data or an alpha property for a geometry that has no material.
  for (int32_t kind = 0; kind < 6; ++kind) ApplyMaterialTint(kind, bare, half, half, true);
  EXPECT_EQ(bare->GetExtraDataSize(), 0u);
  EXPECT_FALSE(AlphaOf(bare));
}

TEST_F(ModelTintTest, AlphaBelowPointNineNineBlendsAndAboveRestoresTheSavedBit) {
  NiPointer<NiTriShape> shape = Square("s");
  const float faint = 0.98f, almost = 0.99f, half = 0.5f;
  ApplyMaterialTint(4, shape, nullptr, &faint, true);
  NiAlphaProperty* alpha = AlphaOf(shape);
  ASSERT_TRUE(alpha);
  // 4844 is even, so its blending bit, bit 0, is clear and the OR sets it. The blend modes sit in
  // the same number: (4844 >> 1) & 15 = 6 for the source and (4844 >> 5) & 15 = 7 for the
  // destination.
  EXPECT_EQ(alpha->GetFlags(), uint16_t(4844 | 1)) << "the new property's flags with blending on";
  EXPECT_EQ(alpha->GetTestRef(), 1);
  EXPECT_EQ(alpha->GetSrcBlendMode(), 6u);
  EXPECT_EQ(alpha->GetDestBlendMode(), 7u);
  // 0.99 already counts as opaque. The property stays on the shape, and only its blending bit
  // returns to the saved value, here off.
  ApplyMaterialTint(4, shape, nullptr, &almost, true);
  EXPECT_FALSE(alpha->GetAlphaBlending()) << "back to the saved bit";
  EXPECT_EQ(alpha->GetFlags(), 4844);
  ApplyMaterialTint(5, shape, nullptr, &half, false);
  // Multiplying the 0.99 left by the earlier call would give 0.495; exactly 0.5 shows that the
  // saved alpha is the base.
  EXPECT_FLOAT_EQ(MaterialOf(shape)->GetAlpha(), 0.5f) << "from the saved alpha 1";
  EXPECT_TRUE(alpha->GetAlphaBlending());
  ApplyMaterialTint(4, shape, nullptr, nullptr, false);
  EXPECT_FLOAT_EQ(MaterialOf(shape)->GetAlpha(), 1.0f);
  EXPECT_FALSE(alpha->GetAlphaBlending());

  // A property that was blending keeps blending when made opaque again.
  NiPointer<NiTriShape> blended = Square("b");
  auto* own = new NiAlphaProperty;
  own->SetAlphaBlending(true);
  blended->AddProperty(own);
  ApplyMaterialTint(4, blended, nullptr, &almost, true);
  EXPECT_TRUE(own->GetAlphaBlending());
}

TEST_F(ModelTintTest, EffectNodesAreSkippedAndTheModelMaterialIsShared) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* plain = Square("plain");
  NiPointer<NiNode> effect = new NiNode, walked = new NiNode;
  // This name makes the walk skip the node with everything below it, while the bare name "effect"
  // on the other node does not.
  effect->SetName(NiInternedString("x_effect_y"));
  walked->SetName(NiInternedString("effect"));
  NiTriShape* hidden = Square("hidden");
  NiTriShape* shown = Square("shown");
  effect->AttachChild(hidden);
  walked->AttachChild(shown);
  root->AttachChild(plain);
  root->AttachChild(effect);
  root->AttachChild(walked);
  const float red[3] = {1, 0, 0};
  ApplyMaterialTint(0, root, red, nullptr, true);
  // Kind 0 replaces the colour where kind 1 multiplies it: a product with 0.8 would have given
  // (0.8, 0, 0).
  EXPECT_EQ(MaterialOf(plain)->GetAmbientColor(), (NiColor{1, 0, 0}));
  EXPECT_EQ(MaterialOf(shown)->GetAmbientColor(), (NiColor{1, 0, 0}));
  EXPECT_EQ(MaterialOf(hidden)->GetAmbientColor(), (NiColor{0.8f, 0.8f, 0.8f}));

  const float first[3] = {0.1f, 0.2f, 0.3f}, second[3] = {0.4f, 0.5f, 0.6f};
  AttachModelMaterialTint(root, first);
  // The root and each geometry reached hold the same extra data object. A second call can thus
  // write the new floats once and have them seen everywhere, without attaching anything again.
  NiExtraData* shared = root->GetExtraData(NiInternedString("ModelMaterial"));
  ASSERT_TRUE(shared);
  EXPECT_EQ(plain->GetExtraData(NiInternedString("ModelMaterial")), shared);
  EXPECT_EQ(shown->GetExtraData(NiInternedString("ModelMaterial")), shared);
  EXPECT_FALSE(hidden->GetExtraData(NiInternedString("ModelMaterial")));
  AttachModelMaterialTint(root, second);
  EXPECT_EQ(root->GetExtraData(NiInternedString("ModelMaterial")), shared) << "updated in place";
  EXPECT_EQ(Triple(plain, "ModelMaterial"), (std::vector<float>{0.4f, 0.5f, 0.6f}));
}

// ---- swappers

class SwaperTest : public graphicstest::GraphicsFixture {};

TEST_F(SwaperTest, TheShaderPassHidesBlendedAndEffectGeometryAndPutsEverythingBack) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* plain = Square("plain");
  NiTriShape* skinned = MakeSkinned("skinned", 3, 4, root);
  NiTriShape* blended = Square("blended");
  NiTriShape* hiddenBlended = Square("hiddenBlended");
  NiPointer<NiNode> effect = new NiNode;
  effect->SetName(NiInternedString("fx_effect_1"));
  NiTriShape* underEffect = Square("underEffect");
  effect->AttachChild(underEffect);
  for (NiTriShape* s : {blended, hiddenBlended}) {
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    s->AddProperty(alpha);
  }
  // Hidden before the pass begins. The swapper has to remember which geometry it hid itself, or
  // putting things back would reveal this one.
  hiddenBlended->SetAppCulled(true);
  for (NiAVObject* child : std::initializer_list<NiAVObject*>{plain, skinned, blended, hiddenBlended, effect})
    root->AttachChild(child);
  NiPointer<NiMaterial> previous = NiSingleShaderMaterial::GetOrCreateByName("Before", false);
  NiPointer<NiMaterial> pass = NiSingleShaderMaterial::GetOrCreateByName("PassPlain", false);
  NiPointer<NiMaterial> passSkin = NiSingleShaderMaterial::GetOrCreateByName("PassSkin", false);
  ASSERT_TRUE(previous && pass && passSkin);
  // Only this shape has an active material beforehand, so the test covers both ways back: to an
  // earlier material and to none.
  plain->ApplyMaterial(previous);
  {
    // The swapper restores in its destructor, so the end of this block is what puts materials and
    // visibility back. Geometry and materials have to outlive it.
    GeShaderSwaper swaper(pass, passSkin);
    for (NiTriShape* s : {plain, skinned, blended, hiddenBlended, underEffect}) swaper.Swap(s);
    swaper.Swap(nullptr);
    EXPECT_EQ(plain->GetActiveMaterial(), pass.Get());
    EXPECT_EQ(skinned->GetActiveMaterial(), passSkin.Get());
    EXPECT_TRUE(blended->GetAppCulled());
    EXPECT_TRUE(underEffect->GetAppCulled());
    // Geometry under an effect node is hidden and not given the pass material, so there is no
    // material to undo for it.
    EXPECT_NE(underEffect->GetActiveMaterial(), pass.Get());
  }
  EXPECT_EQ(plain->GetActiveMaterial(), previous.Get());
  EXPECT_EQ(skinned->GetActiveMaterial(), nullptr) << "none was active before";
  EXPECT_FALSE(blended->GetAppCulled());
  EXPECT_TRUE(hiddenBlended->GetAppCulled()) << "it was hidden already";
  EXPECT_FALSE(underEffect->GetAppCulled());
}

TEST_F(SwaperTest, TheStencilPassGivesEachGeometryItsOwnStencilBack) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* own = Square("own");
  NiTriShape* none = Square("none");
  NiPointer<NiNode> effect = new NiNode;
  effect->SetName(NiInternedString("effect_glow"));
  NiTriShape* underEffect = Square("underEffect");
  effect->AttachChild(underEffect);
  // One shape has a stencil of its own and the other has none, so the restore has to both put a
  // property back and remove one.
  auto* ownStencil = new NiStencilProperty;
  own->AddProperty(ownStencil);
  auto* effectStencil = new NiStencilProperty;
  underEffect->AddProperty(effectStencil);
  root->AttachChild(own);
  root->AttachChild(none);
  root->AttachChild(effect);
  {
    CStencilPropertySwaper swaper;
    EXPECT_EQ(swaper.GetStencil()->GetFlags(), 0x7101);
    EXPECT_EQ(swaper.GetStencil()->GetStencilReference(), 1u);
    EXPECT_EQ(swaper.GetStencil()->GetStencilMask(), 0xFFFFFFFFu);
    for (NiTriShape* s : {own, none, underEffect}) swaper.Swap(s);
    // Both shapes share the swapper's single property object instead of getting copies. The
    // stencil under the effect node is never replaced.
    EXPECT_EQ(StencilOf(own), swaper.GetStencil());
    EXPECT_EQ(StencilOf(none), swaper.GetStencil());
    EXPECT_EQ(StencilOf(underEffect), effectStencil);
  }
  EXPECT_EQ(StencilOf(own), ownStencil);
  // Null and not a leftover: the pass's property is taken off a shape that had none.
  EXPECT_EQ(StencilOf(none), nullptr);
  EXPECT_EQ(StencilOf(underEffect), effectStencil);
}

// Records the geometry it is handed, in order.
class RecordingSwaper : public GeRenderStateSwaper {
public:
  void Swap(NiGeometry* geometry) override { names.push_back(geometry->GetName().c_str()); }
  std::vector<std::string> names;
};

TEST_F(SwaperTest, AnActorHandsItsGeometryDepthFirst) {
  NiPointer<NiNode> root = new NiNode, inner = new NiNode;
  root->AttachChild(Square("a"));
  inner->AttachChild(Square("b"));
  root->AttachChild(inner);
  root->AttachChild(Square("c"));
  actortest::TestActor actor(root);
  RecordingSwaper swaper;
  EXPECT_FALSE(actor.ApplySwapper(swaper)) << "nothing skinned";
  // "b" lies in the inner node attached between the other two, so it comes before "c": a child's
  // subtree is finished before the next sibling.
  EXPECT_EQ(swaper.names, (std::vector<std::string>{"a", "b", "c"}));
  inner->AttachChild(MakeSkinned("s", 3, 4, inner));
  // The return value tells whether the actor has skinned geometry, and a shape added after the
  // actor was built counts too.
  EXPECT_TRUE(actor.ApplySwapper(swaper));
}

// ---- chunk model sets

class ChunkModelSetTest : public StaticModelTest {
protected:
  // Reads the payload from a memory file; the set reads through the test's factory.
  bool Read(GeChunkModelSet& set, const std::vector<uint8_t>& payload) {
    MemoryFileSource::Mounted()->Put("Data\\set.bin", payload);
    // The same name is written again with other bytes, for each truncated length for instance, so
    // cached data from an earlier read has to go.
    GeFileSystem::Instance()->ClearCache();
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\set.bin", 0));
    if (!file) return false;
    // The payload's size is given as the record's length, which is the limit the reader keeps to.
    GeMapRecordReader in(*file, "set", uint32_t(payload.size()));
    return set.Read(in);
  }
  std::unique_ptr<GeChunkModelSet> NewSet(GeMapStaticLight* lights = nullptr) {
    return std::make_unique<GeChunkModelSet>(lights, factory.get());
  }
};

TEST_F(ChunkModelSetTest, RecordsBecomeModelsInTheirListsWithTheirSettings) {
  PutTree();
  PutBark();
  ModelSetWriter writer;
  // Both textures carry key 9. The duplicate does not fail the read, and the model that asks for
  // key 9 still gets a light map.
  writer.Texture(TextureEntry{9, 8, 8, 0x11}).Texture(TextureEntry{9, 4, 4, 0x22});
  for (uint32_t kind = 0; kind < 6; ++kind) {
    ModelEntry entry;
    entry.path = kTree;
    entry.kind = kind;
    entry.position = {float(kind), 2, 3};
    writer.Model(entry);
  }
  ModelEntry lit;
  lit.path = kTree;
  lit.kind = 1;
  lit.scale = -3.0f;
  lit.castsShadow = 1;
  lit.colourB = {0.5f, 0.5f, 0.5f};
  lit.compose = std::array<float, 4>{1, 2, 3, 4};
  lit.lightMapKey = 9;
  lit.atlas = {5, 6, 7, 8};
  writer.Model(lit);
  ModelEntry unknownKey;
  unknownKey.path = kTree;
  unknownKey.lightMapKey = 77;
  writer.Model(unknownKey);
  ModelEntry texture;
  texture.path = "Tex\\Bark.dds";
  writer.Model(texture);

  NiPointer<GeMapStaticLight> lights = new GeMapStaticLight;
  auto set = NewSet(lights);
  ASSERT_TRUE(Read(*set, writer.Payload().data));
  ASSERT_EQ(set->GetFadeList().size(), 2u);
  // Nine records give seven models. Kinds 0 and 2 go to the fade list; kinds 1, 3 and 4, the lit
  // model and the one with the unknown key go here in file order. Kind 5 and the record naming a
  // .dds file yield no model, and neither makes the read fail.
  ASSERT_EQ(set->GetFixedList().size(), 5u);
  EXPECT_EQ(set->GetFadeList()[1]->GetRoot()->GetTranslate().x, 2.0f) << "kinds 0 and 2";
  EXPECT_EQ(set->GetFixedList()[2]->GetKind(), 4);
  for (const auto* list : {&set->GetFadeList(), &set->GetFixedList()})
    for (const GeModelPtr& model : *list) {
      EXPECT_TRUE(model->GetFade()) << "set models fade";
      EXPECT_EQ(model->GetStaticLights(), lights.Get());
    }
  const GeModelPtr& withMap = set->GetFixedList()[3];
  EXPECT_EQ(withMap->GetLightMapMode(), 2);
  EXPECT_TRUE(withMap->CastsShadow());
  // The model reports the signed scale it was given, while its root holds the magnitude 3 and the
  // stencil takes care of the mirroring.
  EXPECT_EQ(withMap->GetScale(), -3.0f);
  EXPECT_EQ(StencilOf(withMap->GetRoot())->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_CW));
  EXPECT_EQ(withMap->GetRoot()->GetScale(), 3.0f);
  ASSERT_TRUE(withMap->GetLightMap());
  EXPECT_EQ(MaterialOf(withMap->GetGeometry()[0])->GetAmbientColor(), (NiColor{0.4f, 0.4f, 0.4f}));
  const GeModelPtr& missingKey = set->GetFixedList()[4];
  // Key 77 matches no texture in the set. The model is kept, without a light map and in mode 1
  // instead of 2.
  EXPECT_EQ(missingKey->GetLightMapMode(), 1);
  EXPECT_FALSE(missingKey->GetLightMap());
  EXPECT_FALSE(set->GetFixedList()[0]->CastsShadow());
}

TEST_F(ChunkModelSetTest, DetailModelsFadeInAndOutAroundTheViewer) {
  ASSERT_TRUE(Init());
  PutTree();
  PutBark();
  ModelSetWriter writer;
  ModelEntry entry;
  entry.path = kTree;
  entry.kind = 0;
  entry.position = {500, 0, 0};
  writer.Model(entry);
  auto set = NewSet();
  ASSERT_TRUE(Read(*set, writer.Payload().data));
  ASSERT_EQ(set->GetFadeList().size(), 1u);
  GeModel& model = *set->GetFadeList()[0];
  GeModelFade& fade = *model.GetFade();
  // Ends the fade the model starts with, so that the times below come only from the moves in and
  // out of range.
  set->EndFades();
  EXPECT_EQ(fade.remaining, 0.0f);

  NiPointer<NiCamera> object = new NiCamera;
  object->SetViewFrustum(NiFrustum(-1, 1, 1, -1, 1, 100000, false));
  object->Update(0.0f);
  GeCamera camera(object);
  GeGraphicsModuleImpl* graphics = Module();
  graphics->SetCamera(&camera);
  // Each call is a frame and not a mere query: RenderFaded compares the model's distance of 500
  // with the range and may change near and the fade. A range of 1000 puts the model inside, 100
  // outside.
  auto drawn = [&](float range, bool forceShow) {
    NiVisibleArray* visible = graphics->BeginVisibleSet(false);
    set->RenderFaded(range, forceShow);
    return visible->GetEffectiveSize() > 0;
  };
  EXPECT_TRUE(drawn(1000, true)) << "forceShow draws at once";
  EXPECT_FALSE(model.near) << "and leaves near alone";
  EXPECT_FALSE(drawn(1000, false)) << "not on the entering frame";
  EXPECT_TRUE(model.near);
  // A full fade lasts 1.2 s. Entering range only starts it, and drawing begins with the following
  // call.
  EXPECT_NEAR(fade.remaining, 1.2f, 1e-5f);
  EXPECT_TRUE(fade.fadeIn);
  EXPECT_TRUE(drawn(1000, false));
  set->Tick(0.5f, false);  // 0.7 s of the fade-in left
  EXPECT_TRUE(drawn(100, false)) << "leaving: drawn while it fades out";
  EXPECT_FALSE(model.near);
  EXPECT_FALSE(fade.fadeIn);
  // A reversed fade keeps its progress: with 0.7 s of the fade-in left, the fade-out needs 1.2 -
  // 0.7 = 0.5 s.
  EXPECT_NEAR(fade.remaining, 0.5f, 1e-5f) << "reversed from where it was";
  set->Tick(0.2f, false);
  EXPECT_FALSE(drawn(1000, false)) << "back within 1.2 s: reversed again";
  // After 0.2 s more the fade-out has 0.3 s left, so turning back leaves 1.2 - 0.3 = 0.9 s of
  // fade-in.
  EXPECT_NEAR(fade.remaining, 0.9f, 1e-5f);
  EXPECT_TRUE(fade.fadeIn);
  set->FadeOutAll();
  // The same rule again: 1.2 - 0.9 = 0.3 s, which the next tick uses up completely.
  EXPECT_NEAR(fade.remaining, 0.3f, 1e-5f);
  set->Tick(0.3f, false);
  // Set by hand so that the next call does not see the model leaving range, which would start a
  // new fade-out and draw it.
  model.near = false;
  EXPECT_FALSE(drawn(100, false)) << "outside with the fade over";
  // The camera is a local of this test, so the module's pointer to it is cleared before it goes
  // out of scope.
  graphics->SetCamera(nullptr);
}

TEST_F(ChunkModelSetTest, EveryTruncationFailsWithoutReadingPastTheRecord) {
  ModelSetWriter writer;
  writer.Texture(TextureEntry{1, 4, 4, 0});
  ModelEntry entry;
  entry.path = "none.nif";
  // The optional compose and light map parts are included so that the cuts fall inside them as
  // well.
  entry.compose = std::array<float, 4>{0, 0, 1, 1};
  entry.lightMapKey = 1;
  writer.Model(entry);
  const std::vector<uint8_t> whole = writer.Payload().data;
  for (size_t n = 0; n < whole.size(); ++n) {
    auto set = NewSet();
    EXPECT_FALSE(Read(*set, std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(n)))) << n;
  }
  auto set = NewSet();
  // The untouched payload is read successfully, so the failures above come from the cuts and not
  // from the data.
  EXPECT_TRUE(Read(*set, whole));
  EXPECT_EQ(set->GetFixedList().size(), 1u);

  // Sizes that cannot fit: a huge texture and a huge model count.
  gmcfwrite::Bytes huge;
  // No models and one texture with both sides at 0xFFFFFFFF. In 32 bits that product wraps to 1,
  // which would seem to fit in the 16 bytes that follow.
  huge.U32(0).U32(1).U32(1).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).Fill(16);
  EXPECT_FALSE(Read(*NewSet(), huge.data));
  gmcfwrite::Bytes many;
  // 0x40000000 models with 64 bytes behind them. In 32 bits, that count times any entry size
  // divisible by four is 0, so a wrapped size would look harmless.
  many.U32(0x40000000).U32(0).Fill(64);
  EXPECT_FALSE(Read(*NewSet(), many.data));
  // An unterminated 128-byte path is cut at its width.
  ModelSetWriter longName;
  ModelEntry full;
  // 200 letters fill the 128-byte field and leave no terminator. The read goes on to succeed, but
  // the name cut at 128 has no extension, so no model is made.
  full.path = std::string(200, 'a');
  longName.Model(full);
  auto named = NewSet();
  EXPECT_TRUE(Read(*named, longName.Payload().data));
  EXPECT_TRUE(named->GetFixedList().empty()) << "no extension within the field";
}

}  // namespace
