/*
 * Checks the order in which accumulators draw shapes, and the shader services built around one
 * current factory. For sorting, a visible array is registered between a start call with a camera
 * and a finish call, and a renderer that logs shape names shows what was drawn at which stage. For
 * shaders, a factory with an in-memory shader list and libraries that only offer names feed the
 * constants, callbacks and single-shader materials. The current renderer and factory are found
 * globally, so creating or dropping one changes what later calls do.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiShaderDeclaration.h"
#include "scenegraph/core/render/NiSingleShaderMaterialLibrary.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/material/MaterialBindingRecord.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestMaterial.h"

namespace {

using niftest::RecordingRenderer;
using niftest::TestShader;

// A renderer that records which shape it drew, by the shape's name.
class DrawOrderRenderer : public RecordingRenderer {
public:
  void RenderShape(NiTriShape* shape) override { order.push_back(shape->GetName().c_str()); }
  std::vector<std::string> order;
};

// Builds the shapes to sort and keeps them referenced. The list is a member, so without the
// explicit clear it would release them only when the fixture is destroyed, after the base teardown
// has run.
class SorterTest : public rendertest::RenderTest {
protected:
  // The shapes go before the engine stops.
  void TearDown() override {
    m_kHeld.clear();
    RenderTest::TearDown();
  }
  // A shape at depth `depth` along x with the given radius, blended or not.
  NiTriShape* Shape(const char* name, float depth, float radius, bool blended, uint16_t alphaFlags = 0) {
    auto* shape = new NiTriShape;
    shape->SetName(NiInternedString(name));
    // All shapes share the same offset off the camera axis, so only depth and radius can change
    // their order.
    shape->SetWorldBound(NiBoundSphere(GePoint3{depth, 3.0f, -2.0f}, radius));
    NiPropertyStatePtr state = new NiPropertyState;
    auto* alpha = new NiAlphaProperty;
    // Bit 0 turns blending on; the caller's extra bits, such as a sorting hint, are added to it.
    alpha->SetFlags(uint16_t(alphaFlags | (blended ? 1 : 0)));
    state->SetProperty(alpha);
    shape->SetPropertyState(state);
    // Takes the reference that keeps the returned raw pointer valid until teardown.
    m_kHeld.emplace_back(shape);
    return shape;
  }
  std::vector<NiGeometryPtr> m_kHeld;
};

TEST_F(SorterTest, BlendedObjectsAreDrawnFarthestFirst) {
  NiPointer<DrawOrderRenderer> renderer = new DrawOrderRenderer;
  NiPointer<NiCamera> camera = new NiCamera;  // looks along +x
  NiVisibleArray visible(0, 8);
  visible.Add(Shape("five", 5, 1, true));
  visible.Add(Shape("one", 1, 1, true));
  visible.Add(Shape("opaque", 2, 1, false));
  visible.Add(Shape("three", 3, 1, true));
  NiPointer<NiAlphaAccumulator> sorter = new NiAlphaAccumulator;
  // The three calls belong in this order. Registration draws the opaque shape at once and lists
  // the other three; finishing draws depths 5, 3, 1 and then drops both the list and the camera.
  sorter->StartAccumulating(camera);
  sorter->RegisterObjectArray(visible);
  EXPECT_EQ(renderer->order, (std::vector<std::string>{"opaque"}));  // drawn at registration
  EXPECT_EQ(sorter->GetListedCount(), 3u);
  sorter->FinishAccumulating();
  EXPECT_EQ(renderer->order, (std::vector<std::string>{"opaque", "five", "three", "one"}));
  EXPECT_EQ(sorter->GetListedCount(), 0u);
  EXPECT_EQ(sorter->GetCamera(), nullptr);
}

TEST_F(SorterTest, ClosestPointSortingSubtractsTheRadius) {
  NiPointer<DrawOrderRenderer> renderer = new DrawOrderRenderer;
  NiPointer<NiCamera> camera = new NiCamera;
  NiVisibleArray visible(0, 8);
  visible.Add(Shape("big", 10, 8, true));
  visible.Add(Shape("small", 4, 1, true));
  NiPointer<NiAlphaAccumulator> sorter = new NiAlphaAccumulator;
  // By centre, big at 10 lies behind small at 4 and is drawn first. By closest point, big is at 10
  // - 8 = 2 and small at 4 - 1 = 3, so the order flips. One accumulator serves both rounds, since
  // finishing leaves it empty.
  for (bool closest : {false, true}) {
    renderer->order.clear();
    sorter->SetSortByClosestPoint(closest);
    sorter->StartAccumulating(camera);
    sorter->RegisterObjectArray(visible);
    sorter->FinishAccumulating();
    EXPECT_EQ(renderer->order, closest ? (std::vector<std::string>{"small", "big"})
                                       : (std::vector<std::string>{"big", "small"}));
  }
}

TEST_F(SorterTest, BypassHintAndSkipFlag) {
  NiPointer<DrawOrderRenderer> renderer = new DrawOrderRenderer;
  NiPointer<NiCamera> camera = new NiCamera;
  for (bool observe : {true, false}) {
    SCOPED_TRACE(observe);
    renderer->order.clear();
    NiVisibleArray visible(0, 8);
    // The bit 0x2000 is the no-sort hint, which counts only while the accumulator observes it.
    visible.Add(Shape("hinted", 5, 1, true, 0x2000));
    NiTriShape* flagged = Shape("flagged", 7, 1, true);
    // This flag on the object itself bypasses sorting whether or not the hint is observed.
    flagged->SetFlags(uint16_t(flagged->GetFlags() | NiAVObject::FILE_FLAG_6));
    visible.Add(flagged);
    NiPointer<NiAlphaAccumulator> sorter = new NiAlphaAccumulator;
    sorter->SetObserveNoSortHint(observe);
    sorter->StartAccumulating(camera);
    sorter->RegisterObjectArray(visible);
    // The count is what proves the bypass. With the hint ignored, flagged at depth 7 would also
    // come before hinted at depth 5 if both were sorted; a list of one shows that flagged was
    // drawn at registration.
    EXPECT_EQ(sorter->GetListedCount(), observe ? 0u : 1u);
    sorter->FinishAccumulating();
    EXPECT_EQ(renderer->order, observe ? (std::vector<std::string>{"hinted", "flagged"})
                                       : (std::vector<std::string>{"flagged", "hinted"}));
  }
}

TEST_F(SorterTest, WithoutARendererTheListWaits) {
  NiPointer<NiCamera> camera = new NiCamera;
  NiVisibleArray visible(0, 8);
  visible.Add(Shape("a", 1, 1, true));
  visible.Add(Shape("b", 2, 1, false));
  // Unlike the alpha accumulator, this one lists opaque shapes too, hence the two entries.
  NiPointer<NiBackToFrontAccumulator> sorter = new NiBackToFrontAccumulator;
  sorter->StartAccumulating(camera);
  sorter->RegisterObjectArray(visible);
  sorter->FinishAccumulating();
  EXPECT_EQ(sorter->GetListedCount(), 2u);
  // Creating the renderer makes it current. The list survived the first finish, so a second finish
  // draws it, depth 2 before depth 1, with no new registration.
  NiPointer<DrawOrderRenderer> renderer = new DrawOrderRenderer;
  sorter->FinishAccumulating();
  EXPECT_EQ(renderer->order, (std::vector<std::string>{"b", "a"}));

  // The render-list processor draws in list order and leaves the output alone.
  renderer->order.clear();
  NiVisibleArray output(0, 1);
  ASSERT_TRUE(NiRenderListProcessor::GetDefault());
  // The shapes come out in array order, a before b, where the accumulator above sorted them the
  // other way round. The following call with a null list draws nothing.
  NiRenderListProcessor::GetDefault()->PreRenderProcessList(&visible, output, nullptr);
  NiRenderListProcessor::GetDefault()->PreRenderProcessList(nullptr, output, nullptr);
  EXPECT_EQ(renderer->order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(output.GetSize(), 0u);
}

TEST_F(SorterTest, CullingFillsTheVisibleArrayOrTheAppend) {
  class Culler : public NiCullingProcess {
  public:
    using NiCullingProcess::NiCullingProcess;
    // Reports each object as visible without testing it against any planes, so a Cull call always
    // reaches the step that collects the shape.
    void Process(NiAVObject* object) override { object->OnVisible(*this); }
    void Append(NiGeometry& geometry) override { appended.push_back(&geometry); }
    std::vector<NiGeometry*> appended;
  };
  NiTriShape* shape = Shape("s", 1, 1, false);
  // The second argument is the growth step: three additions to an array growing by 2 need 4 slots.
  // The same shape may be stored repeatedly.
  NiVisibleArray visible(0, 2);
  Culler toArray(&visible);
  for (int i = 0; i < 3; ++i) shape->Cull(toArray);
  EXPECT_EQ(visible.GetSize(), 3u);
  EXPECT_EQ(visible.GetAllocatedSize(), 4u);
  // With the second argument true, the shape goes to Append instead. The array is still passed in
  // but stays at three entries.
  Culler appending(&visible, true);
  shape->Cull(appending);
  EXPECT_EQ(appending.appended.size(), 1u);
  EXPECT_EQ(visible.GetSize(), 3u);
}

TEST_F(SorterTest, AccumulatorsStreamAndClone) {
  NiPointer<NiAlphaAccumulator> sorter = new NiAlphaAccumulator;
  // The two settings get opposite values, so a clone that mixed them up would fail the checks
  // below.
  sorter->SetObserveNoSortHint(false);
  sorter->SetSortByClosestPoint(true);
  NiPointer<NiObject> copy = sorter->CloneDefault();
  auto* clone = NiDynamicCast<NiAlphaAccumulator>(copy);
  ASSERT_TRUE(clone);
  EXPECT_FALSE(clone->GetObserveNoSortHint());
  EXPECT_TRUE(clone->GetSortByClosestPoint());
  NiPointer<NiObject> reloaded = Resave(sorter);
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(reloaded->IsKindOf(NiAlphaAccumulator::ms_RTTI));
  EXPECT_TRUE(NiObjectFactory::GetCreateFunction("NiClusterAccumulator"));
  // These names are registered for creation but act as aliases: the object made reports a
  // different class name than the one asked for.
  for (const char* name : {"NiAutoNormalParticles", "NiAutoNormalParticlesData", "NiClusterAccumulator"}) {
    NiPointer<NiObject> made = NiObjectFactory::GetCreateFunction(name)();
    EXPECT_STRNE(made->GetClassInfo()->GetName(), name);
  }
  EXPECT_STREQ(NiGetRenderPassName(1).c_str(), "Render Frame");
}

// ---- shaders, the factory and material libraries ------------------------------------------------

class RecordingFactory : public NiShaderFactory {
public:
  // Finds the first shader whose name and implementation number both match, comparing names with
  // case. The counter goes up before the search, so failed lookups count too; the caching checks
  // rely on this.
  NiShader* RetrieveShader(const char* name, uint32_t implementation, bool) override {
    ++retrievals;
    for (NiShaderPtr& s : shaders) {
      if (std::strcmp(s->GetName().c_str(), name) == 0 && s->GetImplementation() == implementation) return s;
    }
    return nullptr;
  }
  // Implementation 0 counts as the default one; a null shader gives false.
  bool GetImplementationFlag(NiShader* shader) override { return shader && shader->GetImplementation() == 0; }
  void InsertLibrary(NiShaderLibrary* library) override { libraries.emplace_back(library); }
  // Restarts the walk that GetNextLibrary continues. Both share one cursor, so only one walk can
  // be under way at a time. Past the end the result is null and the cursor stays put.
  NiShaderLibrary* GetFirstLibrary() override {
    cursor = 0;
    return GetNextLibrary();
  }
  NiShaderLibrary* GetNextLibrary() override { return cursor < libraries.size() ? libraries[cursor++].Get() : nullptr; }

  std::vector<NiShaderPtr> shaders;
  std::vector<NiShaderLibraryPtr> libraries;
  size_t cursor = 0;
  uint32_t retrievals = 0;
};

class TestLibrary : public NiShaderLibrary {
public:
  // Creates one description per name and no shader at all. A material for such a name therefore
  // still depends on what the factory can retrieve.
  TestLibrary(const char* name, std::initializer_list<const char*> shaders) : NiShaderLibrary(name) {
    m_spDesc = new NiShaderLibraryDesc;
    for (const char* s : shaders) {
      NiShaderDescPtr desc = new NiShaderDesc;
      desc->SetName(s);
      m_spDesc->AddShaderDesc(desc);
    }
  }
  NiShaderLibraryDesc* GetShaderLibraryDesc() override { return m_spDesc; }
  void SetShaderLibraryDesc(NiShaderLibraryDesc* desc) override { m_spDesc = desc; }

private:
  NiShaderLibraryDescPtr m_spDesc;
};

// Global because the callback is a plain function with nowhere else to keep its results. A test
// that compares the whole list must clear it first.
std::vector<std::string> g_errors;
uint32_t RecordError(const char* text, uint32_t code1, uint32_t code2) {
  // The two codes are joined without a separator, so codes 1 and 0 appear as "|10".
  g_errors.push_back(std::string(text) + "|" + std::to_string(code1) + std::to_string(code2));
  // An arbitrary nonzero value, which lets a test see that the callback's result is passed back to
  // whoever reported the error.
  return 7;
}

using ShaderTest = rendertest::RenderTest;

// Relies on no factory being alive. The static services then answer false or 0 instead of failing
// hard, and the default material library exists but offers no names.
TEST_F(ShaderTest, ServicesFailWithoutAFactory) {
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
  EXPECT_FALSE(NiShaderFactory::SetErrorCallback(&RecordError));
  EXPECT_FALSE(NiShaderFactory::RegisterGlobalConstant(NiInternedString("c"), 1, 4, nullptr));
  EXPECT_EQ(NiShaderFactory::RunParser("a", "b", false), 0u);
  EXPECT_EQ(NiShaderFactory::ReportError(1, 0, "x"), 0u);
  EXPECT_EQ(NiSingleShaderMaterialLibrary::GetDefault()->GetMaterialCount(), 0u);
}

TEST_F(ShaderTest, GlobalConstants) {
  NiShaderFactoryPtr factory = new RecordingFactory;
  ASSERT_EQ(NiShaderFactory::GetInstance(), factory.Get());
  const NiInternedString name("g_Fog");
  uint8_t block[64];
  // Byte i holds the value i, so later checks can tell original bytes from updated ones.
  for (int i = 0; i < 64; ++i) block[i] = uint8_t(i);
  EXPECT_TRUE(NiShaderFactory::RegisterGlobalConstant(name, 3, 64, block));
  // Registering the same name again with equal type and size succeeds, counts as a second
  // registration and, with null data, leaves the contents alone. A different type and size under
  // that name is refused.
  EXPECT_TRUE(NiShaderFactory::RegisterGlobalConstant(name, 3, 64, nullptr));
  EXPECT_FALSE(NiShaderFactory::RegisterGlobalConstant(name, 4, 16, nullptr));
  const uint8_t update[16] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215};
  // Writes only the first 16 of the 64 bytes. Byte 15 becomes 215, byte 16 keeps its 16, and the
  // entry's size stays 64.
  EXPECT_TRUE(NiShaderFactory::UpdateGlobalConstant(name, 16, update));
  uint32_t size = 0;
  const void* data = nullptr;
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(name, size, data));
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(static_cast<const uint8_t*>(data)[15], 215);
  EXPECT_EQ(static_cast<const uint8_t*>(data)[16], 16);
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant(name)->GetType(), 3u);
  // Two registrations need two releases. The constant can still be found after the first, is gone
  // after the second, and a third release fails.
  EXPECT_TRUE(NiShaderFactory::ReleaseGlobalConstant(name));
  EXPECT_TRUE(NiShaderFactory::FindGlobalConstant(name));
  EXPECT_TRUE(NiShaderFactory::ReleaseGlobalConstant(name));
  EXPECT_FALSE(NiShaderFactory::FindGlobalConstant(name));
  EXPECT_FALSE(NiShaderFactory::ReleaseGlobalConstant(name));
  // A larger update grows the entry; factory destruction releases what is left.
  EXPECT_TRUE(NiShaderFactory::RegisterGlobalConstant(name, 3, 4, nullptr));
  EXPECT_TRUE(NiShaderFactory::UpdateGlobalConstant(name, 16, update));
  // Size and pointer must be fetched again, because the earlier pointer belonged to the entry that
  // has been released. The new entry was registered with 4 bytes and grew to 16 through the
  // update.
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(name, size, data));
  EXPECT_EQ(size, 16u);
  // Drops the last reference, which destroys the factory and clears the current instance.
  factory = nullptr;
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
}

TEST_F(ShaderTest, CallbacksAndErrors) {
  NiPointer<RecordingFactory> factory = new RecordingFactory;
  g_errors.clear();
  EXPECT_EQ(NiShaderFactory::RunParser("in", "out", true), 0u);  // no callback, no error callback
  ASSERT_TRUE(NiShaderFactory::SetErrorCallback(&RecordError));
  // No class-creation callback is set yet, so loading fails and reports it. The comparison below
  // finds exactly two messages, which also shows that the parser call made before the error
  // callback was set recorded nothing.
  EXPECT_FALSE(NiShaderFactory::LoadAndRegisterShaderLibrary(0, 0, nullptr, false));
  EXPECT_EQ(NiShaderFactory::RunParser("in", "out", true), 0u);
  EXPECT_EQ(g_errors, (std::vector<std::string>{"LoadAndRegisterShaderLibrary: No valid ClassCreate call\n|10",
                                                "LoadAndRegisterShaderLibrary: No valid RunParser call\n|10"}));
  // The text is formatted printf-style before it reaches the callback, and the callback's 7
  // becomes the result.
  EXPECT_EQ(NiShaderFactory::ReportError(1, 1, "%s %d", "n", 5), 7u);
  EXPECT_EQ(g_errors.back(), "n 5|11");
  const std::string longText(3000, 'x');
  NiShaderFactory::ReportError(1, 0, "%s", longText.c_str());
  // The message is cut to 2047 characters; the recorder then appends the three characters "|10",
  // giving 2050.
  EXPECT_EQ(g_errors.back().size(), 2047u + 3u);

  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  // Static because the callback below captures nothing and could not reach an ordinary local
  // variable.
  static NiRenderer* seenRenderer = nullptr;
  NiShaderFactory::SetClassCreateCallback([](uint32_t, NiRenderer* r, uint32_t, const char* const*, bool,
                                             NiShaderLibrary*& created) {
    seenRenderer = r;
    created = new TestLibrary("Lib", {"One", "Two"});
    return true;
  });
  // The callback now hands back a library through its reference parameter, and the factory
  // receives it by insertion. The callback was given the current renderer without the caller
  // naming one.
  EXPECT_TRUE(NiShaderFactory::LoadAndRegisterShaderLibrary(0, 0, nullptr, false));
  EXPECT_EQ(seenRenderer, renderer.Get());
  EXPECT_EQ(factory->libraries.size(), 1u);
  NiShaderFactory::SetRunParserCallback([](const char*, NiRenderer*, const char*, bool) { return 12u; });
  EXPECT_EQ(NiShaderFactory::RunParser("in", "out", true), 12u);
}

TEST_F(ShaderTest, SingleShaderMaterialsAndTheirLibrary) {
  NiPointer<RecordingFactory> factory = new RecordingFactory;
  // A library without names comes first on purpose: counting, indexing and walking must pass over
  // it. The total is 0 + 2 + 1 = 3, so index 2 is the first name of the last library and index 3
  // gives null.
  factory->InsertLibrary(new TestLibrary("Empty", {}));
  factory->InsertLibrary(new TestLibrary("First", {"Water", "Sky"}));
  factory->InsertLibrary(new TestLibrary("Second", {"Lava"}));
  NiSingleShaderMaterialLibrary* library = NiSingleShaderMaterialLibrary::GetDefault();
  ASSERT_TRUE(library);
  EXPECT_EQ(library->GetMaterialCount(), 3u);
  EXPECT_STREQ(library->GetMaterialName(2), "Lava");
  EXPECT_EQ(library->GetMaterialName(3), nullptr);
  std::vector<std::string> names;
  for (const char* n = library->GetFirstMaterialName(); n; n = library->GetNextMaterialName()) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"Water", "Sky", "Lava"}));

  // A name offered by a library becomes its material; unknown names give none.
  NiMaterialPtr lava = NiMaterialLibraryBase::CreateMaterial(NiInternedString("Lava"));
  ASSERT_TRUE(lava);
  EXPECT_TRUE(lava->IsKindOf(NiSingleShaderMaterial::ms_RTTI));
  // While the first material is alive, asking again for its name gives the same object. Names are
  // compared with case, so "lava" matches nothing.
  EXPECT_EQ(NiMaterialLibraryBase::CreateMaterial(NiInternedString("Lava")), lava.Get());
  EXPECT_EQ(NiMaterialLibraryBase::CreateMaterial(NiInternedString("lava")), nullptr);

  // The material fetches its shader by implementation, once.
  NiPointer<TestShader> defaultLava = new TestShader("Lava", 0);
  NiPointer<TestShader> lava2 = new TestShader("Lava", 2);
  // The shaders are added only after the material was created. The fetch made at creation
  // therefore found nothing, which explains the one retrieval and the empty cache checked below.
  factory->shaders = {defaultLava, lava2};
  auto* material = static_cast<NiSingleShaderMaterial*>(lava.Get());
  EXPECT_EQ(factory->retrievals, 1u);  // the library's materials are preloaded
  EXPECT_EQ(material->GetCachedShader(), nullptr);
  // The last argument selects the implementation, here 2. This call fetches lava2 and initializes
  // it; the repeat is served from the cache, so retrievals stop at 2.
  EXPECT_EQ(material->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 2), lava2.Get());
  EXPECT_EQ(material->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 2), lava2.Get());
  EXPECT_EQ(factory->retrievals, 2u);
  EXPECT_TRUE(lava2->IsInitialized());
  EXPECT_TRUE(material->IsShaderUpToDate(lava2, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(material->IsShaderUpToDate(new TestShader("Other"), nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(material->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 3), nullptr);
  // The value 0xFFFFFFFF is not turned into the default implementation 0: the result is null
  // although defaultLava is available.
  EXPECT_EQ(material->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), nullptr);
  material->ReleaseShaders();
  EXPECT_EQ(material->GetCachedShader(), nullptr);

  // Vertex inputs: the shader's answer for a shader found as for drawing (fetched, not kept); the
  // list marked empty and false without one.
  NiShaderRegisterEntry inputs[2];
  // The shader is found and marks the list itself, and its own answer is false. The false result
  // alone thus does not tell whether a shader existed; the marking does. The material's cache
  // stays empty.
  EXPECT_FALSE(material->FillVertexInputs(nullptr, 2, inputs));
  EXPECT_EQ(inputs[0].m_uiUsageIndex, NiShaderDeclaration::DEFAULT_INPUTS);  // the shader's own marking
  EXPECT_EQ(material->GetCachedShader(), nullptr);
  // Cleared so that the end marking seen next must come from the call for implementation 3, which
  // has no shader.
  inputs[0].m_uiUsageIndex = 0;
  EXPECT_FALSE(material->FillVertexInputs(nullptr, 3, inputs));
  EXPECT_EQ(inputs[0].m_uiUsageIndex, NiShaderDeclaration::END_OF_INPUTS);
  EXPECT_FALSE(material->FillVertexInputs(nullptr, 2, nullptr));

  // From a shader: one material per name, the first shader's; kept when asked.
  NiPointer<TestShader> glow = new TestShader("GlowA");
  NiPointer<TestShader> glowTwin = new TestShader("GlowA");
  // The second argument asks the material to keep its shader. A second shader of the same name
  // gets the existing material, which goes on using glow and not the twin.
  NiMaterialPtr fromShader = NiSingleShaderMaterial::GetOrCreate(glow, true);
  EXPECT_EQ(NiSingleShaderMaterial::GetOrCreate(glowTwin, false), fromShader.Get());
  EXPECT_EQ(NiSingleShaderMaterial::GetOrCreate(nullptr, false), nullptr);
  EXPECT_TRUE(glow->IsInitialized());
  // For the Lava material this call emptied the cache; a material told to keep its shader still
  // has it afterwards.
  fromShader->ReleaseShaders();
  EXPECT_EQ(static_cast<NiSingleShaderMaterial*>(fromShader.Get())->GetCachedShader(), glow.Get());
}

TEST_F(ShaderTest, BaseShaderAndDescriptions) {
  NiShaderPtr shader = new NiShader;
  EXPECT_FALSE(shader->IsInitialized());
  EXPECT_TRUE(shader->Initialize());
  EXPECT_TRUE(shader->IsInitialized());
  EXPECT_STREQ(shader->GetClassInfo()->GetName(), "NiShader");
  NiShaderVertexInput inputs[2];
  ASSERT_TRUE(shader->GetVertexInputSemantics(inputs));
  EXPECT_STREQ(inputs[0].usage, "POSITION");
  EXPECT_EQ(inputs[0].type, 2u);
  EXPECT_EQ(inputs[0].end, -1);

  NiShaderLibraryDescPtr desc = new NiShaderLibraryDesc;
  // A null description is refused and takes no slot, so the count is 1 after the one valid
  // addition further down.
  EXPECT_FALSE(desc->AddShaderDesc(nullptr));
  desc->SetName("lib");
  desc->SetDescription("");
  EXPECT_STREQ(desc->GetName(), "lib");
  EXPECT_EQ(desc->GetDescription(), nullptr);
  NiShaderDescPtr one = new NiShaderDesc;
  EXPECT_TRUE(desc->AddShaderDesc(one));
  EXPECT_EQ(desc->GetShaderCount(), 1u);
  EXPECT_EQ(desc->GetShaderDesc(0), one.Get());

  NiPointer<NiRefObject> a = new NiRefObject, b = new NiRefObject, c = new NiRefObject, d = new NiRefObject;
  {
    // The arguments go in as source resource, source node, destination resource, destination node.
    // The record holds a reference to a, raising its count to 2, and gives it back when the inner
    // scope ends.
    MaterialBindingRecordPtr record = new MaterialBindingRecord(a, b, c, d);
    EXPECT_EQ(record->GetSourceResource(), a.Get());
    EXPECT_EQ(record->GetSourceNode(), b.Get());
    EXPECT_EQ(record->GetDestResource(), c.Get());
    EXPECT_EQ(record->GetDestNode(), d.Get());
    EXPECT_EQ(a->GetRefCount(), 2u);
  }
  EXPECT_EQ(a->GetRefCount(), 1u);
}

}  // namespace
