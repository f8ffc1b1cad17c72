/*
 * Checks what a geometry object does with its material list, cached shader, skin, effects and
 * model data, from loading through cloning to drawing and purging. The tests build small triangle
 * shapes in code or as two-block file images, then compare the object's state and the calls
 * counted by a recording renderer, a test material and a test shader. Table-driven tests run their
 * rows against one shape or loader path, so a row sets up the state it depends on before the call
 * under test. The renderer is not passed to the loader or to the consistency call: creating one is
 * enough for them to find it.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestMaterial.h"

namespace {

using namespace geomtest;
using niftest::RecordingRenderer;
using niftest::TestMaterial;
using niftest::TestShader;

class GeometryTest : public rendertest::RenderTest {};

// Serves two tests: the vertex answer fixed at construction feeds the consistency rule, and the
// public counter shows that drawing flushed pending controller updates.
class CountingController : public NiTimeController {
public:
  explicit CountingController(bool vertex) : m_bVertex(vertex) {}
  bool IsVertexController() const override { return m_bVertex; }
  void FlushPendingUpdate() override { ++flushes; }
  uint32_t flushes = 0;

private:
  bool m_bVertex;
};

// The effect type is a base field, so it is assigned in the constructor body, while the texture
// kind is answered by the override. The two are independent: the light in the drawing test passes
// 0 as its kind.
class TestEffect : public NiDynamicEffect {
public:
  TestEffect(uint8_t type, int32_t kind) : m_iKind(kind) { m_ucEffectType = type; }
  int32_t GetTextureKind() const override { return m_iKind; }

private:
  int32_t m_iKind;
};

// Returns a new object that nobody references yet, so the callers put it straight into an
// NiPointer. It has three vertices, one triangle with indices 0, 1, 2, and none of the optional
// vertex arrays.
NiTriShape* GeometryTriangle() {
  return new NiTriShape(3, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0,
                        1, EngineArray<uint16_t>({0, 1, 2}));
}

// A shape block linking block 1 (its data) with the shader or material part of the version.
struct GeometryForm {
  const char* what;
  uint32_t version;
  std::vector<std::string> strings;
  // Writes the version-dependent bytes that follow the two links of the shape block. Its layout
  // must match the version field, because the loader picks the reading path from that version.
  std::function<void(NifBlockWriter&)> materialPart;
  bool withRenderer;
  std::vector<std::pair<std::string, uint32_t>> materials;  // expected names and extra data
  // Expected index into the list as kept after loading, not as stored in the file; -1 means no
  // active material.
  int32_t active;
  bool flag;
};

// Lays out block 0 as the shape, which is also the only root, and block 1 as its data. The type
// index 1 selects the second entry of the type list, so the order of that list matters.
NifFileLayout ShapeFile(const GeometryForm& form) {
  NifFileLayout f;
  f.version = form.version;
  f.types = {"NiTriShape", "NiTriShapeData"};
  f.strings = form.strings;
  f.blocks.resize(2);
  f.blocks[1].type = 1;
  f.roots = {0};
  NifBlockWriter shape(f);
  AvPart(shape);
  // Link 1 points at the data block; -1 leaves the second link empty.
  shape.I32(1).I32(-1);
  form.materialPart(shape);
  f.blocks[0].bytes = shape.Bytes();
  NifBlockWriter data(f);
  DataPart part;
  part.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  WriteDataPart(data, f, part);
  // Triangle count 1, index count 3, a flag saying that indices follow, the indices 0, 1, 2, and a
  // closing count of 0. The indices refer to the three points set above, so changing one side
  // means changing the other.
  data.U16(1).U32(3).U8(1).U16(0).U16(1).U16(2).U16(0);
  f.blocks[1].bytes = data.Bytes();
  return f;
}

TEST_F(GeometryTest, MaterialFormsOverVersions) {
  // The loader resolves names to living materials, so this one must stay referenced for the whole
  // test although the pointer is not used again. "Nobody" has no such material and is therefore
  // dropped.
  NiPointer<TestMaterial> matA = new TestMaterial("MatA");
  NiPointer<TestMaterial> fallback = new TestMaterial("Fallback");
  const std::vector<GeometryForm> forms = {
      {"shader name as text before 20.1.0.1", Version(20, 1, 0, 0), {},
       [](NifBlockWriter& w) { w.U8(1).Text("MyShader").U32(3); }, false, {{"MyShader", 3}}, 0, true},
      {"shader name as an index from 20.1.0.1", Version(20, 1, 0, 1), {"MyShader"},
       [](NifBlockWriter& w) { w.U8(1).I32(0).U32(3); }, false, {{"MyShader", 3}}, 0, true},
      {"no shader, no renderer", Version(20, 0, 0, 5), {}, [](NifBlockWriter& w) { w.U8(0); }, false, {}, -1, true},
      {"skip text in any case is dropped", Version(20, 3, 0, 9), {"MatA", "zq_skin40bone_x"},
       [](NifBlockWriter& w) { w.U32(2).I32(0).U32(3).I32(1).U32(1).I32(0).U8(0); }, false, {{"MatA", 3}}, 0,
       false},
      {"count 0 with a renderer takes its default material", Version(20, 2, 0, 5), {},
       [](NifBlockWriter& w) { w.U32(0).I32(5); }, true, {{"Fallback", 0xFFFFFFFF}}, 0, true},
      {"active index beyond the kept entries means none", Version(20, 3, 0, 9), {"ZQ_SKIN40BONE", "MatA"},
       [](NifBlockWriter& w) { w.U32(2).I32(0).U32(1).I32(1).U32(2).I32(1).U8(1); }, false, {{"MatA", 2}}, -1,
       true},
      {"unknown names and repeats are dropped", Version(20, 3, 0, 9), {"MatA", "Nobody"},
       [](NifBlockWriter& w) { w.U32(3).I32(1).U32(1).I32(0).U32(4).I32(0).U32(5).I32(0).U8(1); }, false,
       {{"MatA", 4}}, 0, true},
  };
  for (const GeometryForm& form : forms) {
    SCOPED_TRACE(form.what);
    // Lives for one row only, so a renderer created for the default-material row cannot supply a
    // fallback to later rows. It is declared before the stream and so outlives it.
    NiPointer<RecordingRenderer> renderer;
    if (form.withRenderer) {
      renderer = new RecordingRenderer;
      renderer->SetDefaultMaterial(fallback);
    }
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(ShapeFile(form)))) << in.GetLastErrorMessage();
    auto* shape = NiDynamicCast<NiTriShape>(in.GetObjectAt(0));
    ASSERT_TRUE(shape);
    // Must stop the row on a mismatch, because the loop below indexes the expected list with the
    // shape's own count.
    ASSERT_EQ(shape->GetMaterialCount(), form.materials.size());
    for (uint32_t i = 0; i < shape->GetMaterialCount(); ++i) {
      const NiMaterialInstance& instance = shape->GetMaterialInstance(i);
      EXPECT_STREQ(instance.m_spMaterial->GetName().c_str(), form.materials[i].first.c_str());
      EXPECT_EQ(instance.m_uiMaterialExtraData, form.materials[i].second);
      // Holds even for the row whose stored flag is 0: the flag sets the shape's default, while a
      // loaded instance still starts as needing an update.
      EXPECT_EQ(instance.m_eNeedsUpdate, NiMaterialInstance::NEEDS_UPDATE);
    }
    EXPECT_EQ(shape->GetActiveMaterialIndex(), form.active);
    EXPECT_EQ(shape->GetDefaultMaterialNeedsUpdateFlag(), form.flag);
    ASSERT_TRUE(shape->GetModelData());

    // The newest form keeps the list, and clones share the data.
    NiPointer<NiObject> copy = Resave(shape);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsEqual(shape));
    auto* reloaded = NiDynamicCast<NiTriShape>(copy);
    EXPECT_EQ(reloaded->GetMaterialCount(), shape->GetMaterialCount());
    EXPECT_EQ(reloaded->GetActiveMaterialIndex(), shape->GetActiveMaterialIndex());
    NiPointer<NiObject> clone = CloneExact(shape);
    // Compares pointers, not contents: the clone refers to the very same data object.
    EXPECT_EQ(NiDynamicCast<NiGeometry>(clone)->GetModelData(), shape->GetModelData());
  }
}

TEST_F(GeometryTest, MaterialListAndShaders) {
  NiPointer<NiTriShape> shape = GeometryTriangle();
  NiPointer<TestMaterial> a = new TestMaterial("A");
  NiPointer<TestMaterial> b = new TestMaterial("B");
  NiPointer<TestShader> shader = new TestShader("S");
  // A null material is refused. So is a second entry for the same material, and the extra data 2
  // offered with it is lost. Adding alone leaves the active index at -1.
  EXPECT_FALSE(shape->AddMaterial(nullptr, 0));
  EXPECT_TRUE(shape->AddMaterial(a, 1));
  EXPECT_FALSE(shape->AddMaterial(a, 2));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), -1);
  EXPECT_EQ(shape->GetActiveMaterial(), nullptr);
  // Applying a material that is not listed adds it and makes it active, so b lands at index 1.
  EXPECT_TRUE(shape->ApplyMaterial(b, 7));
  EXPECT_EQ(shape->GetActiveMaterial(), b.Get());
  // For a listed material, applying only moves the active index. The 9 is ignored and the entry
  // keeps the 1 it was added with.
  EXPECT_TRUE(shape->ApplyMaterial(a, 9));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), 0);
  EXPECT_EQ(shape->GetMaterialInstance(0).m_uiMaterialExtraData, 1u);
  // Applying null deactivates without emptying the list, so both entries survive, and without an
  // active material there is no shader to create.
  EXPECT_TRUE(shape->ApplyMaterial(nullptr));
  EXPECT_EQ(shape->GetActiveMaterialIndex(), -1);
  EXPECT_EQ(shape->GetMaterialCount(), 2u);
  EXPECT_EQ(shape->GetOrCreateActiveShader(), nullptr);

  shape->ApplyMaterial(a);
  // With the default flag off, the update request comes only from the explicit call two lines
  // down.
  shape->SetDefaultMaterialNeedsUpdateFlag(false);
  a->shader = shader;
  shape->SetMaterialNeedsUpdate(true);
  // The plain getter reads the cache and creates nothing. The next call asks the material, sets
  // the shader up for this shape, caches it and marks the instance validated.
  EXPECT_EQ(shape->GetActiveShader(), nullptr);
  EXPECT_EQ(shape->GetOrCreateActiveShader(), shader.Get());
  EXPECT_EQ(shader->setups, 1u);
  EXPECT_EQ(shader->lastGeometry, shape.Get());
  EXPECT_EQ(a->lastExtraData, 1u);
  EXPECT_EQ(shape->GetMaterialInstance(0).m_eNeedsUpdate, NiMaterialInstance::VALIDATED);
  EXPECT_EQ(shape->GetActiveShader(), shader.Get());

  struct Step {
    const char* what;
    // Written into the instance's update state: 0 needs no update, 1 needs one, 2 was validated
    // earlier.
    uint32_t state;
    bool defaultFlag, upToDate;
    bool offerShader;
    bool expectCached;  // GetOrCreateActiveShader gives the cached shader
    uint32_t upToDateCalls, shaderCalls;
  };
  // The rows follow the decision in order. State 0, or 2 with the default flag off, returns the
  // cached shader without a question to the material. State 1, or 2 with the flag on, costs one
  // up-to-date check, and only a negative answer leads to a request for a new shader. The two call
  // counts tell these paths apart even where the returned shader is the same.
  const Step steps[] = {
      {"validated, not forced: cached without asking", 2, false, false, true, true, 0, 0},
      {"no update needed: cached without asking", 0, false, false, true, true, 0, 0},
      {"forced and current: cached after one check", 1, false, true, true, true, 1, 0},
      {"validated with the flag set is forced", 2, true, true, true, true, 1, 0},
      {"forced and stale: a new shader", 1, false, false, true, false, 1, 1},
      {"stale and no new shader: null, instance unchanged", 1, false, false, false, false, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    NiPointer<TestShader> fresh = new TestShader("Fresh");
    // Every input of the decision is rewritten here, so a row does not depend on what the previous
    // one left in the instance or in the material's counters.
    shape->GetMaterialInstance(0).m_spCachedShader = shader;
    shape->GetMaterialInstance(0).m_eNeedsUpdate = s.state;
    shape->SetDefaultMaterialNeedsUpdateFlag(s.defaultFlag);
    a->upToDate = s.upToDate;
    a->shader = s.offerShader ? fresh.Get() : nullptr;
    a->upToDateCalls = a->shaderCalls = 0;
    NiShader* got = shape->GetOrCreateActiveShader();
    EXPECT_EQ(a->upToDateCalls, s.upToDateCalls);
    EXPECT_EQ(a->shaderCalls, s.shaderCalls);
    if (s.expectCached) {
      EXPECT_EQ(got, shader.Get());
    } else if (s.offerShader) {
      // A replacement is set up once and takes the old shader's place in the cache.
      EXPECT_EQ(got, fresh.Get());
      EXPECT_EQ(fresh->setups, 1u);
      EXPECT_EQ(shape->GetMaterialInstance(0).m_spCachedShader, fresh.Get());
    } else {
      // When the material has nothing to offer, the caller gets null although the stale shader is
      // still cached. The state stays at 1, so the next request tries again; that is why this
      // branch skips the validated check below.
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(shape->GetMaterialInstance(0).m_spCachedShader, shader.Get());
      EXPECT_EQ(shape->GetMaterialInstance(0).m_eNeedsUpdate, 1u);
      continue;
    }
    EXPECT_EQ(shape->GetMaterialInstance(0).m_eNeedsUpdate, NiMaterialInstance::VALIDATED);
  }

  // A shader applied as a material: the single-shader material of its name.
  NiPointer<TestShader> named = new TestShader("Glow");
  // Wraps the shader in a material carrying the shader's name and makes it active, with the given
  // shader already cached in it.
  EXPECT_TRUE(shape->ApplyShaderAsMaterial(named));
  NiMaterial* glow = shape->GetActiveMaterial();
  ASSERT_TRUE(glow);
  EXPECT_STREQ(glow->GetName().c_str(), "Glow");
  EXPECT_TRUE(glow->IsKindOf(NiSingleShaderMaterial::ms_RTTI));
  EXPECT_EQ(static_cast<NiSingleShaderMaterial*>(glow)->GetCachedShader(), named.Get());
  // The default implementation is confirmed by the shader factory; without one there is none.
  EXPECT_EQ(shape->GetOrCreateActiveShader(), nullptr);
}

// A vertex controller makes the data volatile, and so does a skin without a partition, even if
// hardware skinning is assumed and the device offers it. A partitioned skin stays static if either
// the argument or the renderer flag 2 says that hardware skins it; with neither, the vertices
// count as changing.
TEST_F(GeometryTest, DefaultConsistency) {
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  NiPointer<NiTriShape> shape = GeometryTriangle();
  NiPointer<NiSkinInstance> partitioned = new NiSkinInstance;
  partitioned->SetSkinPartition(new NiSkinPartition);
  struct Case {
    const char* what;
    bool vertexController;
    NiSkinInstance* skin;
    bool hardware;
    uint32_t rendererFlags;
    uint16_t expected;
  };
  const Case cases[] = {
      {"plain shape", false, nullptr, false, 0, NiGeometryData::STATIC},
      {"vertex controller", true, nullptr, false, 0, NiGeometryData::VOLATILE},
      {"skinned without partition", false, new NiSkinInstance, true, 2, NiGeometryData::VOLATILE},
      {"partitioned, hardware assumed", false, partitioned, true, 0, NiGeometryData::STATIC},
      {"partitioned, device skins", false, partitioned, false, 2, NiGeometryData::STATIC},
      {"partitioned, device cannot skin", false, partitioned, false, 0, NiGeometryData::VOLATILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table stores raw pointers, and the unpartitioned skin has no owner until this line takes
    // a reference, before the shape is given it.
    NiPointer<NiSkinInstance> hold = c.skin;
    shape->SetControllers(c.vertexController ? new CountingController(true) : nullptr);
    shape->SetSkinInstance(c.skin);
    renderer->flags = c.rendererFlags;
    // A known dirty value is planted first. The check below masks the low 12 bits to show that
    // choosing a consistency leaves these bits alone.
    shape->GetModelData()->SetDirtyFlags(NiGeometryData::NORMAL_MASK);
    shape->SetDefaultConsistency(c.hardware);
    EXPECT_EQ(shape->GetModelData()->GetConsistency(), c.expected);
    EXPECT_EQ(shape->GetModelData()->GetDirtyFlags() & 0x0FFF, NiGeometryData::NORMAL_MASK);
  }
  NiPointer<NiParticles> particles = new NiParticles(1, EngineArray<GePoint3>({{0, 0, 0}}), nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
  // Starting from static shows that the call itself switches particles to volatile, though they
  // have no controller or skin and hardware is assumed.
  particles->GetModelData()->SetConsistency(NiGeometryData::STATIC);
  particles->SetDefaultConsistency(true);
  EXPECT_EQ(particles->GetModelData()->GetConsistency(), NiGeometryData::VOLATILE);
}

TEST_F(GeometryTest, ApplyTransformBakesIntoTheData) {
  NiPointer<NiTriShape> shape = new NiTriShape(
      2, EngineArray<GePoint3>({{1, 1, 1}, {3, 1, 1}}), EngineArray<GePoint3>({{1, 0, 0}, {0, 0, 1}}), nullptr,
      nullptr, 0, 0, 0, nullptr);
  // In the parent's frame with local scale 2: half the translation.
  shape->SetScale(2.0f);
  // The local scale 2 turns the parent-frame step of 4 into 4 / 2 = 2 in the data. The vertices
  // become (3,1,1) and (5,1,1), and the recomputed bound is centred between them at (4,1,1).
  shape->ApplyTransform(GeMatrix3(), GePoint3{4, 0, 0}, true);
  EXPECT_EQ(shape->GetModelData()->GetVertices()[0], (GePoint3{3, 1, 1}));
  EXPECT_EQ(shape->GetModelData()->GetBound().GetCenter(), (GePoint3{4, 1, 1}));
  // In the model frame: a quarter turn about z turns positions and normals.
  GeMatrix3 turn;
  turn.MakeZRotation(NI_HALF_PI);
  shape->ApplyTransform(turn, GePoint3{0, 0, 0}, false);
  // Copied by value, because the last check compares the data with this point after a further
  // call.
  const GePoint3 v = shape->GetModelData()->GetVertices()[0];
  const GePoint3 n = shape->GetModelData()->GetNormals()[0];
  // The quarter turn takes (3,1,1) to a point with |x| = 1 and |y| = 3, and the normal (1,0,0)
  // onto the y axis. Absolute values make the check independent of the sense of rotation.
  EXPECT_NEAR(std::fabs(v.x), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(v.y), 3.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);
  EXPECT_NEAR(n.x, 0.0f, 1e-5f);
  // A local scale of 0 leaves the data as it is.
  shape->SetScale(0.0f);
  shape->ApplyTransform(GeMatrix3(), GePoint3{4, 0, 0}, true);
  EXPECT_EQ(shape->GetModelData()->GetVertices()[0], v);
}

TEST_F(GeometryTest, ClonesShareTheirSkinInstanceAndData) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> first = GeometryTriangle();
  // Built on the first shape's data object, so the originals already share data as well as the
  // skin set below.
  NiPointer<NiTriShape> second = new NiTriShape(static_cast<NiTriShapeData*>(first->GetModelData()));
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  first->SetSkinInstance(skin);
  second->SetSkinInstance(skin);
  NiPointer<TestMaterial> a = new TestMaterial("CloneA");
  NiPointer<TestMaterial> b = new TestMaterial("CloneB");
  first->AddMaterial(a, 4);
  first->ApplyMaterial(b, 5);
  // Marked validated so that the state found in the clone can only come from a reset during
  // cloning.
  first->GetMaterialInstance(0).m_eNeedsUpdate = NiMaterialInstance::VALIDATED;
  root->AttachChild(first);
  root->AttachChild(second);
  // Both shapes are cloned in one operation from their parent. The shared skin is copied once and
  // both clones refer to that copy, while the model data is not copied at all.
  NiPointer<NiObject> copy = root->CloneDefault();
  auto* node = NiDynamicCast<NiNode>(copy);
  ASSERT_TRUE(node);
  auto* c1 = NiDynamicCast<NiTriShape>(node->GetAt(0));
  auto* c2 = NiDynamicCast<NiTriShape>(node->GetAt(1));
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(c1->GetSkinInstance(), skin.Get());
  ASSERT_TRUE(c1->GetSkinInstance());
  EXPECT_EQ(c1->GetSkinInstance(), c2->GetSkinInstance());
  EXPECT_EQ(c1->GetModelData(), first->GetModelData());
  EXPECT_EQ(c2->GetModelData(), first->GetModelData());
  ASSERT_EQ(c1->GetMaterialCount(), 2u);
  EXPECT_EQ(c1->GetActiveMaterialIndex(), 1);
  EXPECT_EQ(c1->GetMaterialInstance(1).m_uiMaterialExtraData, 5u);
  EXPECT_EQ(c1->GetMaterialInstance(0).m_eNeedsUpdate, NiMaterialInstance::NEEDS_UPDATE);
}

TEST_F(GeometryTest, DrawingAndUpkeep) {
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  NiPointer<NiTriShape> shape = GeometryTriangle();
  // A raw pointer is enough here, because the shape keeps the controller alive and is itself held
  // until the test ends.
  auto* controller = new CountingController(false);
  shape->SetControllers(controller);
  NiPropertyStatePtr properties = new NiPropertyState;
  shape->SetPropertyState(properties);
  // Pending controller work is flushed on drawing even for a controller that does not change
  // vertices, and the shape's own property state reaches the renderer.
  shape->RenderImmediate(renderer);
  EXPECT_EQ(controller->flushes, 1u);
  EXPECT_EQ(renderer->shapeProperties, properties.Get());

  NiPointer<NiTriStrips> strips = new NiTriStrips;
  NiPointer<NiLines> lines = new NiLines;
  NiPointer<NiParticles> particles = new NiParticles;
  strips->RenderImmediate(renderer);
  lines->RenderImmediate(renderer);
  particles->RenderImmediate(renderer);
  // Each geometry type goes to its own renderer entry point. The list is compared whole, so it
  // includes the shape drawn above, and any other recorded call before this line would break it.
  EXPECT_EQ(renderer->calls, (std::vector<std::string>{"RenderShape", "RenderTristrips", "RenderLines", "RenderPoints"}));

  // The triangle corners point into the data.
  GePoint3 *p0, *p1, *p2;
  ASSERT_TRUE(shape->GetTriangle(0, p0, p1, p2));
  EXPECT_EQ(p1, shape->GetModelData()->GetVertices() + 1);
  // The shape has one triangle, so index 1 is already out of range and gives false.
  EXPECT_FALSE(shape->GetTriangle(1, p0, p1, p2));

  // Lines and particles keep only the lights of a state with texture effects.
  NiPointer<TestEffect> light = new TestEffect(NiDynamicEffect::POINT_LIGHT, 0);
  NiPointer<TestEffect> environment = new TestEffect(8, NiDynamicEffect::ENVIRONMENT_MAP);
  NiDynamicEffectStatePtr state = new NiDynamicEffectState;
  state->AddEffect(light);
  state->AddEffect(environment);
  // The lines get a state of their own with the point light only. The triangle shape below takes
  // the passed state object itself, which is why the two pointer checks differ.
  lines->UpdateEffectsDownward(state);
  ASSERT_TRUE(lines->GetEffectState());
  EXPECT_NE(lines->GetEffectState(), state.Get());
  EXPECT_EQ(lines->GetEffectState()->GetLights().GetSize(), 1u);
  EXPECT_FALSE(lines->GetEffectState()->HasTextureEffects());
  shape->UpdateEffectsDownward(state);
  EXPECT_EQ(shape->GetEffectState(), state.Get());

  // Purging releases the cached shaders and the device data.
  NiPointer<TestMaterial> material = new TestMaterial("Purged");
  material->shader = new TestShader;
  shape->ApplyMaterial(material);
  // Fills the cache first; otherwise the null check after the purge would hold without any purge.
  ASSERT_TRUE(shape->GetOrCreateActiveShader());
  shape->PurgeRendererData(renderer);
  EXPECT_EQ(shape->GetMaterialInstance(0).m_spCachedShader, nullptr);
  EXPECT_EQ(renderer->Count("PurgeGeometryData"), 1u);
}

}  // namespace
