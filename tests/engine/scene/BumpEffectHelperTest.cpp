/*
 * Exercises the bump effect helper: bump nodes registered by owner, cameras tagged onto nodes, and
 * the scrolling full-screen bump. The helper keeps its state in static members, so the fixture
 * resets it before and after each test and swaps in a shader factory the tests control. Tests that
 * use the full-screen texture call Init and then StartEntities first. The last two reach the
 * helper from outside, through the graphics module's bump source and through the post-process
 * proxy.
 */
#include <gtest/gtest.h>

#include "engine/scene/AxEnvProxies.h"

#include <cstring>
#include <map>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/TestMaterial.h"

namespace {

// A factory that knows one shader name and can be told to deny it. Clearing present makes the
// lookup return null, which is how the test without a shader is set up.
class BumpShaders : public NiShaderFactory {
public:
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    // The null check comes first because strcmp must not be given a null name.
    return name && std::strcmp(name, "FullScreenBump") == 0 && present ? shader.Get() : nullptr;
  }
  NiPointer<NiShader> shader = new niftest::TestShader("FullScreenBump");
  bool present = true;
  // Takes the base type because TearDown also uses it to put the earlier factory back.
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
};

NiPointer<NiNode> BumpNode(const char* name) {
  NiPointer<NiNode> node = new NiNode;
  node->SetName(NiInternedString(name));
  return node;
}

// Surrounds each test with a fresh helper and its own shader factory. The factory instance is
// global to the process, so the earlier one is kept and restored.
class BumpEffectHelperTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeBumpEffectHelper::Reset();
    m_previous = NiShaderFactory::GetInstance();
    m_shaders = new BumpShaders;
    BumpShaders::Install(m_shaders);
  }
  void TearDown() override {
    // The helper lets go of its nodes and quad before the modules are destroyed.
    GeBumpEffectHelper::Reset();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    GeGraphicsModuleImpl::DestroyInstance();
    // The earlier factory goes back before m_shaders drops its reference, so the global instance
    // does not name a released object.
    BumpShaders::Install(m_previous);
    m_shaders = nullptr;
    GraphicsFixture::TearDown();
  }
  // Maps the FullScreenBump folder so that a bare texture name such as "wave.dds" can be resolved,
  // then starts the entity module. Both the mapping and the option module come before Init.
  // Callers run the fixture's Init first.
  void StartEntities() {
    static const char kFolders[] = "FullScreenBump = Data\\Bump\\\n";
    FcfDocument folders;
    // sizeof counts the terminating zero of the literal, so one is taken off to parse the text
    // alone.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeOptionModuleImpl::Instance();
    ASSERT_TRUE(GeEntityModuleImpl::Instance()->Init());
  }

  // A plain pointer used just to restore the global; m_shaders below is the owning reference.
  NiShaderFactory* m_previous = nullptr;
  NiPointer<BumpShaders> m_shaders;
};

TEST_F(BumpEffectHelperTest, BumpNodesByOwner) {
  // "xBUMP_y" is a bump node; its "bump_" child is drawn with it, not registered on its own.
  NiPointer<NiNode> root = BumpNode("root");
  NiPointer<NiNode> bump = BumpNode("xBUMP_y");
  NiPointer<NiNode> inner = BumpNode("bump_inner");
  // Culled beforehand, so the later check proves that registering clears the flag below a bump
  // node.
  inner->SetAppCulled(true);
  bump->AttachChild(inner);
  root->AttachChild(bump);
  NiPointer<NiNode> plain = BumpNode("plain");
  root->AttachChild(plain);
  // Owners are told apart by address alone; the values of these integers do not matter.
  int owner = 0, other = 0;

  GeBumpEffectHelper::RegisterBumpNodes(&other, nullptr, plain);
  EXPECT_TRUE(GeBumpEffectHelper::nodesByOwner.empty()) << "no bump node: nothing stored";
  EXPECT_FALSE(GeBumpEffectHelper::bumpActive);

  GeBumpEffectHelper::RegisterBumpNodes(&owner, nullptr, root);
  ASSERT_EQ(GeBumpEffectHelper::bumpNodes.size(), 1u);
  EXPECT_EQ(GeBumpEffectHelper::bumpNodes[0], bump);
  EXPECT_TRUE(bump->GetAppCulled()) << "out of the normal draw";
  EXPECT_FALSE(inner->GetAppCulled()) << "its subtree is drawable";
  EXPECT_FALSE(plain->GetAppCulled());
  EXPECT_TRUE(GeBumpEffectHelper::bumpActive);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(bump), nullptr);

  // Registering again replaces the owner's nodes (no duplicate in the list).
  GeBumpEffectHelper::RegisterBumpNodes(&owner, nullptr, root);
  // The first registration already culled the bump node, so this also shows that a culled node is
  // still found.
  EXPECT_EQ(GeBumpEffectHelper::bumpNodes.size(), 1u);
  GeBumpEffectHelper::RegisterBumpNodes(&other, nullptr, root);
  EXPECT_EQ(GeBumpEffectHelper::bumpNodes.size(), 2u) << "two owners share one node";

  // The list holds the nodes: the root may go before the owners unregister.
  NiNode* raw = bump;
  // raw is kept for an address comparison and holds no reference. Once root and bump are cleared,
  // the helper's list has to keep the node alive.
  root = nullptr;
  bump = nullptr;
  EXPECT_EQ(GeBumpEffectHelper::bumpNodes[0].Get(), raw);

  // Removal goes by node, not by owner: both entries for the shared node leave the list although
  // the other owner is still registered. The list can therefore be empty while nodesByOwner still
  // has an entry.
  GeBumpEffectHelper::UnregisterBumpNodes(&owner);
  EXPECT_TRUE(GeBumpEffectHelper::bumpNodes.empty()) << "every occurrence goes";
  EXPECT_FALSE(GeBumpEffectHelper::bumpActive) << "nothing left to draw";
  EXPECT_EQ(GeBumpEffectHelper::nodesByOwner.size(), 1u);
  GeBumpEffectHelper::UnregisterBumpNodes(&other);
  EXPECT_TRUE(GeBumpEffectHelper::nodesByOwner.empty());
  GeBumpEffectHelper::UnregisterBumpNodes(&other);  // unknown owner: nothing
}

// A node's camera is found through extra data named "BumpNodeCamera" that holds a token. The test
// replaces that block with ones of the wrong size, type and value, and each lookup has to give
// null.
TEST_F(BumpEffectHelperTest, CameraTags) {
  NiPointer<NiNode> node = BumpNode("a_bump_b");
  NiPointer<NiCamera> camera = new NiCamera;
  GeBumpEffectHelper::AttachBumpNodeCamera(node, camera);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), camera.Get());
  auto* tag = NiDynamicCast<NiBinaryExtraData>(node->GetExtraData(NiInternedString("BumpNodeCamera")));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetSize(), 4u) << "a 32-bit token, never the address";
  // A block twice that size, or of another type, is ignored.
  const uint64_t twice = 0x0000000100000001ull;
  // Both 32-bit halves are 1, so a reader that took just four bytes would get token 1 in either
  // byte order. The size has to match exactly.
  tag->SetData(8, &twice);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), nullptr);
  node->RemoveExtraData(NiInternedString("BumpNodeCamera"));
  // Same name but another class: the lookup has to check the type before it reads any bytes.
  node->AddExtraData(NiInternedString("BumpNodeCamera"), new NiFloatsExtraData);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), nullptr);
  // A forged token names no camera.
  node->RemoveExtraData(NiInternedString("BumpNodeCamera"));
  auto* forged = new NiBinaryExtraData;
  const uint32_t token = 0x7777;
  forged->SetData(4, &token);
  node->AddExtraData(NiInternedString("BumpNodeCamera"), forged);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), nullptr);

  // Registered with a camera: tagged and held until the owner unregisters.
  int owner = 0;
  NiPointer<NiNode> root = BumpNode("root");
  // The name "a_bump_b" makes this child a bump node, so registering root tags it and takes the
  // place of the forged block.
  root->AttachChild(node);
  NiCamera* raw = camera;
  GeBumpEffectHelper::RegisterBumpNodes(&owner, camera, root);
  // With the local reference gone, the camera lives on through the helper. raw is compared by
  // address and not dereferenced.
  camera = nullptr;
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), raw);
  GeBumpEffectHelper::UnregisterBumpNodes(&owner);
  EXPECT_EQ(GeBumpEffectHelper::GetBumpNodeCamera(node), nullptr);
}

// Follows the full-screen bump from a refused name through two rendered frames to stop, then
// starts it again without its shader. The clock is the test platform's, so the scroll distance is
// exact.
TEST_F(BumpEffectHelperTest, FullScreenBumpScrollsAndKeepsTheFlag) {
  ASSERT_TRUE(Init());
  StartEntities();
  EXPECT_FLOAT_EQ(GeBumpEffectHelper::scrollSpeedU, 0.1f);
  EXPECT_FLOAT_EQ(GeBumpEffectHelper::scrollSpeedV, 0.1f);
  GeBumpEffectHelper::StartFullScreenBump("..\\..\\secret.dds");
  EXPECT_FALSE(GeBumpEffectHelper::fullScreenActive) << "a name that climbs out is refused";
  GeBumpEffectHelper::StartFullScreenBump("wave.dds");
  ASSERT_TRUE(GeBumpEffectHelper::fullScreenActive);
  EXPECT_EQ(GeBumpEffectHelper::fullScreenName, "wave.dds");
  ASSERT_TRUE(GeBumpEffectHelper::fullScreenQuad);
  EXPECT_TRUE(GeBumpEffectHelper::bumpActive);

  // The last owner going keeps the flag while the full-screen bump runs.
  int owner = 0;
  NiPointer<NiNode> root = BumpNode("root");
  root->AttachChild(BumpNode("bump_1"));
  // In BumpNodesByOwner the same pair of calls ends with bumpActive false; here the running
  // full-screen bump is a second reason to keep it set.
  GeBumpEffectHelper::RegisterBumpNodes(&owner, nullptr, root);
  GeBumpEffectHelper::UnregisterBumpNodes(&owner);
  EXPECT_TRUE(GeBumpEffectHelper::bumpActive);

  // 10 s at 0.1 moves the texture by (1, 1). The loader's worker goes first: its sleeps would
  // move the fake clock too.
  GeEntityModuleImpl::DestroyInstance();
  GeFactoryModuleImpl::DestroyInstance();
  GeGraphicsModuleImpl* graphics = Module();
  GeTarget* target = graphics->CreateTarget(64, 64);
  ASSERT_TRUE(target);
  ASSERT_TRUE(static_cast<GeTargetImpl*>(target)->CreateBuffers());
  NiRenderTargetGroup* group = static_cast<GeTargetImpl*>(target)->GetTargetGroup();
  // Both Render calls fall between BeginMainFrame and PresentFrame, and the target is destroyed
  // after the frame has ended.
  ASSERT_TRUE(graphics->BeginMainFrame(false));
  // The first call sets the starting point, so its offset is 0. The transform is looked up after
  // it and the same pointer is read again later, so Render has to update it in place.
  GeBumpEffectHelper::Render(group);
  auto* texturing = NiDynamicCast<NiTexturingProperty>(
      GeBumpEffectHelper::fullScreenQuad->GetProperty(NiProperty::TEXTURING));
  ASSERT_TRUE(texturing && texturing->GetBaseMap());
  NiTextureTransform* transform = texturing->GetBaseMap()->GetTextureTransform();
  ASSERT_TRUE(transform);
  EXPECT_EQ(transform->m_afTranslate[0], 0.0f);
  // The clock moves in milliseconds: 10000 ms is 10 s, and 10 · 0.1 = 1.
  platform::test::AdvanceClock(10000);
  GeBumpEffectHelper::Render(group);
  EXPECT_NEAR(transform->m_afTranslate[0], 1.0f, 1e-5f);
  EXPECT_NEAR(transform->m_afTranslate[1], 1.0f, 1e-5f) << "both axes use scrollSpeedU";
  graphics->PresentFrame();
  graphics->DestroyTarget(target);

  // No owner is registered any more, so stopping also clears bumpActive.
  GeBumpEffectHelper::StopFullScreenBump();
  EXPECT_FALSE(GeBumpEffectHelper::bumpActive);
  EXPECT_FALSE(GeBumpEffectHelper::fullScreenQuad);
  EXPECT_EQ(GeBumpEffectHelper::fullScreenName, "");

  // Without the shader the effect still starts, with no quad.
  m_shaders->present = false;
  // The entity module was destroyed before the clock moved, so it is started again before the next
  // texture name is used.
  GeEntityModuleImpl::Instance()->Init();
  GeBumpEffectHelper::StartFullScreenBump("wave.dds");
  // An active effect does not imply a quad, so code that uses the quad has to allow for null.
  EXPECT_TRUE(GeBumpEffectHelper::fullScreenActive);
  EXPECT_FALSE(GeBumpEffectHelper::fullScreenQuad);
  EXPECT_TRUE(GeBumpEffectHelper::bumpActive);
}

// Creating the scene module installs a set of functions through which the graphics module reaches
// the helper. The test calls active by way of that source and sees reset happen when graphics
// shuts down.
TEST_F(BumpEffectHelperTest, TheSceneHandsTheHelperToTheGraphicsModule) {
  ASSERT_TRUE(Init());
  StartEntities();
  // The source is shared by the whole process, so the earlier one is remembered and set again at
  // the end.
  const GeScreenBumpSource* previous = GetScreenBumpSource();
  GeSceneModuleImpl::Instance();
  const GeScreenBumpSource* source = GetScreenBumpSource();
  ASSERT_TRUE(source && source->active && source->render && source->reset);
  int owner = 0;
  NiPointer<NiNode> root = BumpNode("root");
  root->AttachChild(BumpNode("bump_1"));
  GeBumpEffectHelper::RegisterBumpNodes(&owner, nullptr, root);
  EXPECT_TRUE(source->active());
  // Graphics goes first, while the scene module and its source still exist, so that its shutdown
  // can call reset through them.
  GeGraphicsModuleImpl::DestroyInstance();
  EXPECT_TRUE(GeBumpEffectHelper::nodesByOwner.empty()) << "the graphics shutdown resets the helper";
  EXPECT_FALSE(source->active());
  GeSceneModuleImpl::DestroyInstance();
  SetScreenBumpSource(previous);
}

TEST_F(BumpEffectHelperTest, PostProcessProxyBumpRoundTrips) {
  ASSERT_TRUE(Init());
  StartEntities();
  AxPostProcessProxy proxy;
  AxFullScreenBumpParams on;
  on.FullScreenBumpOn = true;
  on.SetTextureFileName("wave.dds");
  // Different speeds for the two axes, so swapping them on the way in or out would show.
  on.SpeedX = 0.3f;
  on.SpeedY = 0.7f;
  proxy.SetBump(on);
  AxFullScreenBumpParams got = proxy.GetBump();
  EXPECT_TRUE(got.FullScreenBumpOn);
  EXPECT_EQ(got.GetTextureFileName(), "wave.dds");
  EXPECT_FLOAT_EQ(got.SpeedX, 0.3f);
  EXPECT_FLOAT_EQ(got.SpeedY, 0.7f);

  // Default parameters have the bump off. The speeds were 0.3 and 0.7 just before, so the zeros
  // read back show that more than the flag changed.
  proxy.SetBump(AxFullScreenBumpParams{});
  got = proxy.GetBump();
  EXPECT_FALSE(got.FullScreenBumpOn);
  EXPECT_EQ(got.GetTextureFileName(), "") << "off: empty name and zero speeds";
  EXPECT_EQ(got.SpeedX, 0.0f);
  EXPECT_EQ(got.SpeedY, 0.0f);
}

}  // namespace
