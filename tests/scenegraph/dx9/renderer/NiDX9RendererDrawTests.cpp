// The renderer's draw paths over a created renderer, read through the stand-in's draw records
// and validation log: shapes and strips, hardware and software skinning, bone matrices,
// batches, points, lines, screen textures and the shaders made for fragment materials.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionVolumeVisual.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "platform/d3dx9/test/D3DXTest.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderDeclaration.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiGeometryGroup.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "tests/support/PlatformTempDir.h"

namespace drawtest {

using dx9test::DX9Test;
namespace pt = platform::test;
using Draw = pt::D3D9DrawRecord;

// Copies the values into NiAlloc memory for the geometry and skin objects that are handed the
// array; the tests do not free it themselves. An empty list still gets room for one element, so
// the result is a real pointer and not an allocation of size zero.
template <class T>
T* EngineArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// n positions (i, i % 2, 0) with normals and one texture set, and the given triangles.
NiTriShapeData* ListData(uint16_t n, const std::vector<uint16_t>& triangles, bool indexed = true) {
  std::vector<GePoint3> p(n), normals(n, GePoint3{0, 0, 1});
  std::vector<NiTexCoord> uv(n);
  for (uint16_t i = 0; i < n; ++i) {
    p[i] = GePoint3{float(i), float(i % 2), 0};
    // Integer division pairs the vertices up: 0 to 3 get (0, 0), (1, 0), (0, 1) and (1, 1).
    uv[i] = NiTexCoord{float(i % 2), float(i / 2)};
  }
  return new NiTriShapeData(n, EngineArray(p), EngineArray(normals), nullptr, EngineArray(uv), 1, 0,
                            uint16_t(triangles.size() / 3), indexed ? EngineArray(triangles) : nullptr);
}

// The triangle count is passed apart from the strip lengths, so a test can make them disagree. For
// sound data it is the sum of each length minus 2: strips of 5 and 4 give 3 + 2 = 5.
NiTriStripsData* StripData(uint16_t n, uint16_t triangles, const std::vector<uint16_t>& lengths,
                           const std::vector<uint16_t>& lists) {
  std::vector<GePoint3> p(n);
  for (uint16_t i = 0; i < n; ++i) p[i] = GePoint3{float(i), float(i % 2), 0};
  auto* strips = new NiTriStripsData;
  // The base class's Replace sets the vertices and needs its qualified name, because the strip
  // class has a Replace of its own, called below, for the lengths and lists.
  strips->NiGeometryData::Replace(n, EngineArray(p), nullptr, nullptr, nullptr, 0, 0);
  strips->SetTriangleCount(triangles);
  strips->Replace(uint16_t(lengths.size()), EngineArray(lengths), EngineArray(lists));
  return strips;
}

// Null as long as the data has no buffers of its own, which stays so for a skin drawn by
// partitions. The cast is unchecked, so the renderer data has to be of this kind.
NiGeometryBufferData* BufferOf(NiGeometryData* data) {
  return static_cast<NiGeometryBufferData*>(data->GetRendererData());
}

// Copies the bytes out under a lock and unlocks before returning. The copy can still be compared
// after the renderer has filled the buffer with the next draw.
std::vector<uint8_t> Contents(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size) {
  void* p = nullptr;
  EXPECT_EQ(vb->Lock(offset, size, &p, 0), D3D_OK);
  std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size);
  vb->Unlock();
  return out;
}

// Copied rather than read through a cast pointer, so the offset needs no alignment.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes.data() + offset, 4);
  return f;
}

// Reads four bytes as one little-endian word, so a vertex colour stored as B, G, R, A comes out as
// 0xAARRGGBB.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t w;
  std::memcpy(&w, bytes.data() + offset, 4);
  return w;
}

// The default shader counting its pre-processings; it refuses the object when asked.
class CountingShader : public NiD3DDefaultShader {
public:
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override {
    // Counted before the refusal, so a refused call is seen as well.
    ++calls;
    // A result other than 0 tells the renderer to leave the geometry undrawn; the batch test
    // relies on this.
    if (refuse) return 1;
    return NiD3DDefaultShader::PreProcessPipeline(geometry, skin, partition, buffer, properties, effects, world,
                                                  bound);
  }
  int calls = 0;
  bool refuse = false;
};

// The shader factory's answer the renderer's own default material needs: a Direct3D shader's
// implementation flag.
class FlagFactory : public NiShaderFactory {
public:
  // Walks from the shader's own class up through its base classes and casts once
  // NiD3DShaderInterface is found among them, so the static cast cannot hit an unrelated shader. A
  // null shader or one of another family gives false.
  bool GetImplementationFlag(NiShader* shader) override {
    for (const NiClassTypeInfo* i = shader ? shader->GetClassInfo() : nullptr; i; i = i->GetBaseClass()) {
      if (i == &NiD3DShaderInterface::ms_RTTI) return static_cast<NiD3DShaderInterface*>(shader)->GetImplementationFlag();
    }
    return false;
  }
};

// A test calls Open, draws and reads the records; TearDown closes whatever frame is still open.
// Tests that begin frames of their own call Open(false) and leave open_ false.
class DrawTest : public DX9Test {
protected:
  // The frame is ended first, while r_ is still valid. Then the held objects and the property
  // state go, so geometry that owns buffers is released while the renderer exists, and the base
  // fixture comes last.
  void TearDown() override {
    Close();
    factory_ = nullptr;
    held_.clear();
    properties_ = nullptr;
    device_ = nullptr;
    r_ = nullptr;
    DX9Test::TearDown();
  }

  // A created renderer with a frame open on the default target and a camera at the origin
  // looking down +z, right +x, up +y.
  void Open(bool openFrame = true, uint32_t fbMode = NiDX9Renderer::FBMODE_DEFAULT) {
    // The shader system's start-up makes the table geometry declarations pack through.
    NiD3DShaderDeclaration::InitializeConversions();
    // One empty property state is shared by the shapes of a test. A property set on it reaches
    // each shape made by Shape or Strips.
    properties_ = new NiPropertyState;
    // Made before the renderer, whose default material asks the factory for implementation flags.
    factory_ = new FlagFactory;
    r_ = CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, fbMode);
    ASSERT_NE(r_, nullptr);
    device_ = r_->GetD3DDevice();
    // Objects without a shader of their own draw with the fixed-function default shader.
    r_->UseRendererDefaultMaterial();
    // The caller begins its own frame, for instance through ShootFrame. open_ stays false, so
    // Close will not end a frame it did not begin.
    if (!openFrame) return;
    ASSERT_TRUE(r_->BeginOnScreenFrame());
    ASSERT_TRUE(r_->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    open_ = true;
    r_->SetCameraData(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0},
                      NiFrustum(-1, 1, 1, -1, 1, 100, false), NiViewport());
    // Emptied last, so that the counts and texts a test reads start after creation, the clear and
    // the camera set-up.
    pt::ClearD3D9Draws(device_);
    pt::ClearD3D9ValidationLog();
    pt::ClearDebugOutput();
  }
  void Close() {
    // Makes a second call harmless: tests call Close themselves before a screen shot, and TearDown
    // calls it again.
    if (!open_) return;
    open_ = false;
    // The ends mirror the begins: the target group first, then the frame, and the present after
    // both.
    r_->EndUsingRenderTargetGroup();
    r_->EndOnScreenFrame();
    r_->DisplayOnScreenFrame();
  }
  // The next frame (the vertex buffer manager's frame counter moves on).
  void NextFrame() {
    Close();
    ASSERT_TRUE(r_->BeginOnScreenFrame());
    // No clear flags, so the target keeps what earlier frames drew, and the camera set in Open is
    // not set again.
    ASSERT_TRUE(r_->BeginUsingDefaultRenderTargetGroup(0));
    open_ = true;
  }

  // Keeps a reference until TearDown and hands back the typed pointer, so a test can build an
  // object inside an expression and go on using it after the local scope has ended.
  template <class T>
  T* Hold(T* object) {
    held_.push_back(object);
    return object;
  }
  // The data must be a NiTriShapeData, as the cast does not check. The bound of radius 10 about
  // the origin is set by hand because no scene update computes one here.
  NiTriShape* Shape(NiGeometryData* data, uint16_t consistency = NiGeometryData::STATIC) {
    data->SetConsistency(consistency);
    auto* shape = Hold(new NiTriShape(static_cast<NiTriShapeData*>(data)));
    shape->SetPropertyState(properties_);
    shape->SetWorldBound(NiBoundSphere(GePoint3{}, 10));
    return shape;
  }
  NiTriStrips* Strips(NiTriStripsData* data) {
    auto* strips = Hold(new NiTriStrips);
    strips->SetModelData(data);
    strips->SetPropertyState(properties_);
    return strips;
  }

  // A copy, so a list fetched earlier does not grow or vanish when more is drawn or the records
  // are cleared.
  std::vector<Draw> Draws() const { return pt::D3D9Draws(device_); }
  // One frame of the object through the camera and its screen shot (null when none), with no
  // missing shader, error shader, backend or validation line; `draws` gets the draw count.
  NiPixelDataPtr ShootFrame(NiGeometry* object, NiCamera* camera, size_t* draws = nullptr) {
    // Begins a frame of its own and therefore must not be called while one is open; its callers
    // use Open(false). When a begin fails, the test is marked as failed and null is returned for
    // the caller to assert on.
    if (!r_->BeginOnScreenFrame() || !r_->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL)) {
      ADD_FAILURE() << "no frame";
      return nullptr;
    }
    r_->SetCameraData(camera);
    // Emptied after the begin and the camera, so the records and the texts checked below come from
    // this object's drawing alone.
    pt::ClearDebugOutput();
    pt::ClearD3D9ValidationLog();
    pt::ClearD3D9Draws(device_);
    object->RenderImmediate(r_);
    // Read before the frame ends, so nothing done at the end or by the present is counted.
    if (draws) *draws = Draws().size();
    r_->EndUsingRenderTargetGroup();
    r_->EndOnScreenFrame();
    r_->DisplayOnScreenFrame();
    EXPECT_EQ(pt::DebugOutput().find("No shader found"), std::string::npos) << pt::DebugOutput();
    EXPECT_EQ(pt::DebugOutput().find("Error Shader"), std::string::npos) << pt::DebugOutput();
    EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
    EXPECT_EQ(Validation(), "");
    // Taken after the present. The callers create the renderer with the lockable frame buffer mode
    // before asking for it.
    return r_->TakeScreenShot(nullptr, nullptr);
  }

  // Joined into one string, so that comparing it with "" prints the offending lines when a test
  // fails.
  static std::string Validation() {
    std::string out;
    for (const std::string& line : pt::D3D9ValidationLog()) out += line + "\n";
    return out;
  }

  // A plain pointer: the fixture's renderer_ owns the renderer. Valid from Open to TearDown, and
  // so is device_.
  NiDX9Renderer* r_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  bool open_ = false;
  NiPropertyStatePtr properties_;
  NiPointer<NiShaderFactory> factory_;
  std::vector<NiPointer<NiRefObject>> held_;
};

// ---- shapes and strips ---------------------------------------------------------------------------

TEST_F(DrawTest, EachGeometryKindIssuesItsDraws) {
  Open();
  struct Case {
    const char* what;
    std::function<NiGeometry*()> make;
    std::vector<std::tuple<bool, D3DPRIMITIVETYPE, UINT, UINT, UINT>> draws;  // indexed, type, vertices, start, count
  };
  // Strips of 5 and 4 indices make 3 and 2 triangles, and the second draw starts at index 5 of the
  // same buffer because the lists are stored one after the other. A row with an empty list of
  // draws expects the shape to be passed over.
  const std::vector<Case> cases = {
      {"list", [&] { return Shape(ListData(4, {0, 1, 2, 2, 1, 3})); }, {{true, D3DPT_TRIANGLELIST, 4, 0, 2}}},
      {"strips 5 and 4",
       [&] { return Strips(StripData(7, 5, {5, 4}, {0, 1, 2, 3, 4, 3, 4, 5, 6})); },
       {{true, D3DPT_TRIANGLESTRIP, 7, 0, 3}, {true, D3DPT_TRIANGLESTRIP, 7, 5, 2}}},
      {"not indexed", [&] { return Shape(ListData(3, {0, 1, 2}, false)); }, {{false, D3DPT_TRIANGLELIST, 0, 0, 1}}},
      {"no active vertices", [&] { return Shape(ListData(0, {})); }, {}},
      {"scale not a number",
       [&] {
         NiTriShape* s = Shape(ListData(3, {0, 1, 2}));
         GeTransform world;
         // NaN compares false with everything, so a plain test of the scale against zero would let
         // it through; the renderer has to ask for it in particular.
         world.scale = std::numeric_limits<float>::quiet_NaN();
         s->SetWorldTransform(world);
         return s;
       },
       {}},
  };
  for (const Case& c : cases) {
    pt::ClearD3D9Draws(device_);
    NiGeometry* g = c.make();
    g->RenderImmediate(r_);
    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(draws.size(), c.draws.size()) << c.what;
    for (size_t i = 0; i < draws.size(); ++i) {
      const auto& [indexed, type, vertices, start, count] = c.draws[i];
      EXPECT_EQ(draws[i].indexed, indexed) << c.what << " " << i;
      EXPECT_EQ(draws[i].primitiveType, type) << c.what << " " << i;
      EXPECT_EQ(draws[i].primitiveCount, count) << c.what << " " << i;
      // A draw without indices has no vertex range or start index to compare, so the zeros in that
      // row are placeholders.
      if (indexed) {
        EXPECT_EQ(draws[i].numVertices, vertices) << c.what << " " << i;
        EXPECT_EQ(draws[i].startIndex, start) << c.what << " " << i;
      }
    }
  }
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, NothingIsDrawnWhileTheDeviceIsLost) {
  // No frame yet: the device is lost first, and the frame begins on the lost device.
  Open(false);
  NiTriShape* shape = Shape(ListData(4, {0, 1, 2, 2, 1, 3}));
  pt::D3D9LoseDevice(device_);
  r_->BeginOnScreenFrame();
  shape->RenderImmediate(r_);
  // The batch path is tried as well as the immediate one, since it collects shapes first and draws
  // them later. The batch must come out empty too, with no node kept for a later frame.
  r_->BeginBatch(properties_, nullptr);
  r_->BatchRenderShape(shape);
  r_->EndBatch();
  r_->EndOnScreenFrame();
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(r_->GetBatchNodeCount(), 0u);
  // Given back before TearDown takes the renderer down.
  pt::D3D9RestoreDevice(device_);
}

TEST_F(DrawTest, BrokenConnectivityNeverDrawsPastItsBuffers) {
  Open();
  // Strip lengths summing past the list, a strip too short to make a triangle, a triangle
  // count past the list.
  Strips(StripData(6, 4, {5, 9}, {0, 1, 2, 3, 4, 0, 1, 2, 3}))->RenderImmediate(r_);
  // A strip of 2 indices has no triangle; the strip of 4 after it makes the two that the count
  // names.
  Strips(StripData(6, 2, {2, 4}, {0, 1, 2, 3, 4, 5}))->RenderImmediate(r_);
  for (const Draw& d : Draws()) {
    // A strip of n triangles reads n + 2 indices and a list 3n, and 9 is the length of the first
    // shape's list. How many draws are made is left open: whichever are made must stay within the
    // bound.
    EXPECT_LE(d.startIndex + (d.primitiveType == D3DPT_TRIANGLESTRIP ? d.primitiveCount + 2 : 3 * d.primitiveCount),
              9u);
  }
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, ObjectsWithoutAShaderOfTheirOwnDrawThroughTheDefaultMaterial) {
  Open();
  NiPointer<NiSourceTexture> texture = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32));
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(texture);
  texturing->SetMap(0, map);
  // The texture reaches the draw through the shared property state, as the shape has no texturing
  // property attached.
  properties_->SetProperty(texturing);
  NiTriShape* shape = Shape(ListData(4, {0, 1, 2, 2, 1, 3}));
  shape->RenderImmediate(r_);
  const std::vector<Draw> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // An id other than 0 means a texture was bound on stage 0 when the draw was made, and the
  // modulate operation shows that the stage uses it.
  EXPECT_NE(draws[0].textures[0], 0u);
  EXPECT_EQ(draws[0].colorOp[0], DWORD(D3DTOP_MODULATE));
  NiGeometryBufferData* buffer = BufferOf(shape->GetModelData());
  ASSERT_NE(buffer, nullptr);
  // The records name buffers by id, so this ties the draw to the buffers of this very shape.
  EXPECT_EQ(draws[0].streams[0].buffer, pt::D3D9ObjectId(buffer->GetRegion(0)->m_pkVB));
  EXPECT_EQ(draws[0].indices, pt::D3D9ObjectId(buffer->m_pkIB));
  EXPECT_EQ(Validation(), "");
  EXPECT_EQ(pt::DebugOutput().find("No shader found"), std::string::npos);
}

// ---- skinning --------------------------------------------------------------------------------------

// A mesh of two separate triangles whose vertices each follow bones of their own: the first
// triangle the bones of `first`, the second those of `second`, partitioned so that no
// partition holds more than `maxBones` bones.
struct SkinnedMesh {
  NiPointer<NiTriShape> shape;
  NiPointer<NiNode> root;
  std::vector<NiPointer<NiNode>> bones;
  NiPointer<NiSkinInstance> skin;

  // Builds the skin from the bone lists alone. For {{0, 1, 2, 3}, {4, 5, 6, 7}} there are 8 bones
  // and 6 vertices, and no vertex is shared, so the partitioner may part the triangles freely.
  SkinnedMesh(const std::vector<std::vector<uint16_t>>& triangleBones, uint32_t maxBones) {
    uint16_t boneCount = 0;
    for (const auto& list : triangleBones)
      for (uint16_t b : list) boneCount = std::max<uint16_t>(boneCount, uint16_t(b + 1));
    // Three vertices of its own for each triangle, numbered in order, so triangle t has the
    // corners 3t to 3t + 2.
    const uint16_t n = uint16_t(3 * triangleBones.size());
    std::vector<uint16_t> tris;
    for (uint16_t i = 0; i < n; ++i) tris.push_back(i);
    NiTriShapeData* data = ListData(n, tris);
    root = new NiNode;
    auto* records = new NiSkinData::BoneData[boneCount];
    std::vector<std::vector<NiSkinData::BoneVertData>> weights(boneCount);
    for (size_t t = 0; t < triangleBones.size(); ++t) {
      // With the list {0, 1, 2, 3}, bones 0 and 3 go to the first corner, bone 1 to the second and
      // bone 2 to the third. The weight of 1 is provisional and is evened out once the records are
      // filled.
      const auto& list = triangleBones[t];
      // Each bone of the triangle's list goes to one of its corners, in turn.
      for (size_t k = 0; k < list.size(); ++k) weights[list[k]].push_back({uint16_t(3 * t + k % 3), 1.0f});
    }
    for (uint16_t b = 0; b < boneCount; ++b) {
      // Every corner's weights add up to 1.
      records[b].m_usVerts = uint16_t(weights[b].size());
      records[b].m_pkBoneVertData = EngineArray(weights[b]);
    }
    for (uint16_t v = 0; v < n; ++v) {
      // Collects the weights of one vertex across the bones, as the records are sorted by bone and
      // not by vertex.
      std::vector<NiSkinData::BoneVertData*> of;
      for (uint16_t b = 0; b < boneCount; ++b)
        for (uint16_t i = 0; i < records[b].m_usVerts; ++i)
          if (records[b].m_pkBoneVertData[i].m_usVert == v) of.push_back(&records[b].m_pkBoneVertData[i]);
      // A corner with two bones gets 0.5 from each. A corner that no bone reached, such as the
      // third one for the list {0, 1}, has an empty collection, so the loop body and its division
      // do not run.
      for (auto* w : of) w->m_fWeight = 1.0f / float(of.size());
    }
    std::vector<NiAVObject*> objects;
    for (uint16_t b = 0; b < boneCount; ++b) {
      // The bones are loose nodes, not children of the root, so a test places them through
      // SetWorldTransform and no update moves them. The vector of pointers keeps them alive as
      // long as the mesh.
      bones.push_back(new NiNode);
      objects.push_back(bones.back());
    }
    auto* skinData = new NiSkinData(boneCount, records, GeTransform(), data->GetVertices(), n);
    skin = new NiSkinInstance(skinData, root, objects.data());
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(partition->MakePartitions(data, skinData, maxBones, 4, true));
    skin->SetSkinPartition(partition);
    shape = new NiTriShape(data);
    shape->SetSkinInstance(skin);
    shape->SetWorldBound(NiBoundSphere(GePoint3{}, 10));
  }
};

TEST_F(DrawTest, HardwareSkinDrawsEachPartitionWithItsWorldMatrices) {
  Open();
  ASSERT_GE(r_->GetMaxVertexBlendMatrices(), 4u);
  // Four bones per triangle and a limit of 4 leave no room for both triangles in one partition,
  // which gives the two partitions asserted below.
  SkinnedMesh mesh({{0, 1, 2, 3}, {4, 5, 6, 7}}, 4);
  mesh.shape->SetPropertyState(properties_);
  for (size_t b = 0; b < mesh.bones.size(); ++b) {
    GeTransform t;
    // Bone b stands at x = b + 1, so no two bones share a matrix and each partition needs matrices
    // of its own.
    t.translate = GePoint3{float(b + 1), 0, 0};
    mesh.bones[b]->SetWorldTransform(t);
  }
  ASSERT_EQ(mesh.skin->GetSkinPartition()->GetPartitionCount(), 2u);
  // Calls are logged just around the render, so creation and camera calls stay out of the list.
  pt::D3D9LogCalls(true);
  mesh.shape->RenderImmediate(r_);
  pt::D3D9LogCalls(false);
  const std::vector<Draw> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (const Draw& d : draws) {
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.primitiveCount, 1u);
    EXPECT_EQ(d.numVertices, 3u);
  }
  // World matrices 0-3 before each draw: the partition's bones' translations.
  std::vector<std::string> blends;
  for (const std::string& call : pt::D3D9CallLog()) {
    // Direct3D numbers the world matrices from 256, so 256 is the first and 259 the fourth.
    // Watching these two is enough to see that the whole set is written.
    if (call.rfind("IDirect3DDevice9::SetTransform(256", 0) == 0 || call.rfind("IDirect3DDevice9::SetTransform(259", 0) == 0)
      blends.push_back(call);
    if (call.rfind("IDirect3DDevice9::DrawIndexedPrimitive", 0) == 0) blends.push_back("draw");
  }
  // Two watched transforms and one draw for each of the two partitions: 2 x 3 = 6. The draws at
  // places 2 and 5 show that the second partition's matrices are set after the first draw, not
  // together with the first set.
  ASSERT_EQ(blends.size(), 6u) << ::testing::PrintToString(blends);
  EXPECT_EQ(blends[2], "draw");
  EXPECT_EQ(blends[5], "draw");
  EXPECT_EQ(Validation(), "");
  EXPECT_EQ(BufferOf(mesh.shape->GetModelData()), nullptr);  // the partitions hold the buffers
}

TEST_F(DrawTest, APartitionWithMoreBonesThanTheDeviceBlendsIsSkippedUnderTheDefaultShader) {
  Open();
  // A limit of 5 lets the first triangle keep its five bones in one partition, while the second
  // has four.
  SkinnedMesh mesh({{0, 1, 2, 3, 4}, {5, 6, 7, 8}}, 5);
  mesh.shape->SetPropertyState(properties_);
  mesh.shape->SetName("skinned");
  ASSERT_EQ(mesh.skin->GetSkinPartition()->GetPartitionCount(), 2u);
  mesh.shape->RenderImmediate(r_);
  // The partition with four bones is still drawn: the one with five is left out by itself, not the
  // whole skin with it.
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_NE(pt::DebugOutput().find("DrawSkinnedPrimitive> Cannot render partition with 5 bones without a shader!\n"),
            std::string::npos)
      << pt::DebugOutput();
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, APartitionNamingABonePastTheSkinIsRefused) {
  Open();
  SkinnedMesh mesh({{0, 1}, {2, 3}}, 2);
  ASSERT_EQ(mesh.skin->GetSkinPartition()->GetPartitionCount(), 2u);
  mesh.shape->SetPropertyState(properties_);
  NiSkinPartitionRecord* partitions = mesh.skin->GetSkinPartition()->GetPartitions();
  // The skin has 4 bones, so 40 names none of them. Taken at its word it would read far past the
  // bone matrices.
  partitions[0].m_pusBones[0] = 40;
  mesh.shape->RenderImmediate(r_);
  // The refusal is per partition: the other one, whose bone numbers are intact, still draws.
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, WithoutBlendMatricesASkinIsDeformedIntoAVolatileBufferAndDrawnWhole) {
  // Edited before Open, since the renderer reads the caps when it is created.
  pt::EditD3D9Caps([](D3DCAPS9& caps) { caps.MaxVertexBlendMatrices = 0; });
  Open();
  ASSERT_EQ(r_->GetFlags() & NiDX9Renderer::CAPS_HARDWARESKINNING, 0u);
  SkinnedMesh mesh({{0, 1}, {2, 3}}, 4);
  mesh.shape->SetPropertyState(properties_);
  mesh.shape->RenderImmediate(r_);
  const std::vector<Draw> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // Both triangles go out in one draw of the whole shape, because the vertices are already
  // deformed and no bone limit applies.
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  NiGeometryBufferData* buffer = BufferOf(mesh.shape->GetModelData());
  // Unlike a skin blended by the hardware, the model data holds the buffer here. Its group is
  // dynamic, as the deformed positions have to be written again when the bones move.
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(buffer->GetGroup(), nullptr);
  EXPECT_TRUE(buffer->GetGroup()->IsDynamic());
  EXPECT_EQ(Validation(), "");
}

// ---- bone matrices ---------------------------------------------------------------------------------

GeTransform MakeTransform(float angle, GePoint3 translate, float scale) {
  GeTransform t;
  const float c = std::cos(angle), s = std::sin(angle);
  t.rotation.m_afElement[0][0] = c;
  t.rotation.m_afElement[0][1] = -s;
  t.rotation.m_afElement[1][0] = s;
  t.rotation.m_afElement[1][1] = c;
  t.translate = translate;
  t.scale = scale;
  return t;
}

TEST_F(DrawTest, BoneMatricesInBothLayoutsMatchHandProducts) {
  Open();
  SkinnedMesh mesh({{0, 1}}, 4);
  // A parent with turn, shift and a scale of 2, so that a mistake in any part of the inverse below
  // changes the numbers.
  const GeTransform parent = MakeTransform(0.3f, GePoint3{1, 2, 3}, 2.0f);
  mesh.root->SetWorldTransform(parent);
  const GeTransform bone0 = MakeTransform(-0.7f, GePoint3{4, 0, -1}, 1.0f);
  const GeTransform bone1 = MakeTransform(1.1f, GePoint3{0, 5, 0}, 1.0f);
  mesh.bones[0]->SetWorldTransform(bone0);
  mesh.bones[1]->SetWorldTransform(bone1);
  const GeTransform rootTransform = MakeTransform(0.2f, GePoint3{0, 0, 7}, 1.0f);
  NiSkinData* data = mesh.skin->GetSkinData();
  // Just bone 1 gets a skin-to-bone transform of its own; bone 0 keeps the default, so the two
  // bones cover both situations.
  data->GetBoneData()[1].m_kSkinToBone = MakeTransform(0.5f, GePoint3{1, 1, 1}, 1.0f);
  // Read from right to left: the inverse of the parent's world transform leads from the world into
  // the parent's space, the next factor into the skin's, and rootTransform places the result.
  const GeTransform root = rootTransform * (data->GetRootParentToSkin() * parent.Invert());

  struct Case {
    bool rowLayout;
    uint32_t rows;
    bool rootMatrix;
  };
  // The four rows cover the layouts: four rows transposed, four rows not transposed, three rows
  // with the root matrix kept apart, and three rows without it. The last one shows that the layout
  // flag makes no difference with three rows.
  for (const Case& c : {Case{false, 4, false}, Case{true, 4, false}, Case{true, 3, true}, Case{false, 3, false}}) {
    // Without a new frame the second case would read the first one's matrices, since both have
    // four rows and the matrices are computed once per frame and row count.
    NextFrame();
    r_->CalculateBoneMatrices(mesh.skin, rootTransform, c.rowLayout, c.rows, c.rootMatrix);
    uint32_t bones = 0, rows = 0;
    const float* m = NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(bones, 2u);
    ASSERT_EQ(rows, c.rows);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 16, 0u);
    for (uint32_t b = 0; b < 2; ++b) {
      GeTransform t = mesh.bones[b]->GetWorldTransform() * data->GetBoneData()[b].m_kSkinToBone;
      // With a separate root matrix the bone matrices stop at the world transform, and the root is
      // checked through GetRootMatrix below. Otherwise the root is multiplied in.
      if (!c.rootMatrix) t = root * t;
      // The bones lie one after the other without gaps: 16 floats each with four rows, 12 with
      // three.
      const float* out = m + size_t{c.rows} * 4 * b;
      const auto& R = t.rotation.m_afElement;
      const float T[3] = {t.translate.x, t.translate.y, t.translate.z};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          // The transposed layout is for row vectors: the rotation is mirrored across the
          // diagonal, the translation fills the fourth row and the last column is 0, 0, 0, 1. In
          // the other layouts the translation stands at the end of each row.
          if (c.rows == 4 && !c.rowLayout) {
            EXPECT_FLOAT_EQ(out[4 * i + j], R[j][i] * t.scale) << c.rows << c.rowLayout << " " << i << j;
          } else {
            EXPECT_FLOAT_EQ(out[4 * i + j], R[i][j] * t.scale) << c.rows << c.rowLayout << " " << i << j;
          }
        }
        if (c.rows == 4 && !c.rowLayout) {
          EXPECT_EQ(out[4 * i + 3], 0.0f);
          EXPECT_FLOAT_EQ(out[12 + i], T[i]);
        } else {
          EXPECT_FLOAT_EQ(out[4 * i + 3], T[i]);
        }
      }
      if (c.rows == 4) {
        EXPECT_EQ(out[15], 1.0f);
      }
      if (c.rows == 4 && c.rowLayout) {
        EXPECT_EQ(out[12] + out[13] + out[14], 0.0f);
      }
    }
    if (c.rootMatrix) {
      const D3DMATRIX* stored = NiDX9Renderer::GetRootMatrix(mesh.skin);
      ASSERT_NE(stored, nullptr);
      // The root matrix is kept in Direct3D's row-vector form, so the translation starts at _41,
      // and _12 holds the element of row 1, column 0 of the rotation, times the scale.
      EXPECT_FLOAT_EQ(stored->_41, root.translate.x);
      EXPECT_FLOAT_EQ(stored->_12, root.rotation.m_afElement[1][0] * root.scale);
    }
  }
}

TEST_F(DrawTest, BoneMatricesAreComputedOncePerFrameAndRowCount) {
  Open();
  SkinnedMesh mesh({{0, 1}}, 4);
  r_->CalculateBoneMatrices(mesh.skin, GeTransform(), false, 4, false);
  uint32_t bones = 0, rows = 0;
  const float* m = NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows);
  ASSERT_NE(m, nullptr);
  // Element 12 is the x translation of bone 0 in the transposed layout with four rows.
  const float before = m[12];
  // The bone moves within the frame, and the next call must not pick it up: a skin drawn several
  // times in a frame keeps the same matrices throughout.
  mesh.bones[0]->SetWorldTransform(MakeTransform(0, GePoint3{9, 0, 0}, 1));
  r_->CalculateBoneMatrices(mesh.skin, GeTransform(), false, 4, false);
  EXPECT_EQ(NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows)[12], before);  // same frame, same rows
  // Another row count cannot be served from the stored matrices, so they are computed again within
  // the same frame.
  r_->CalculateBoneMatrices(mesh.skin, GeTransform(), true, 3, false);
  NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows);
  EXPECT_EQ(rows, 3u);
  NextFrame();
  r_->CalculateBoneMatrices(mesh.skin, GeTransform(), false, 4, false);
  // The move made in the last frame shows now: x is 9, as the root and the skin-to-bone transforms
  // change nothing here.
  EXPECT_EQ(NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows)[12], 9.0f);
  // Purging releases the stored matrices, after which there are none to return.
  EXPECT_TRUE(r_->PurgeSkinInstanceData(mesh.skin));
  EXPECT_EQ(NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows), nullptr);
}

TEST_F(DrawTest, OnlyBoneScalesOutsideOnePercentForceNormalizedNormals) {
  Open();
  SkinnedMesh mesh({{0, 1}}, 4);
  // 1.02 and 0.98 lie outside the band from 0.99 to 1.01 and force the normalization; 0.995 and
  // 1.005 lie inside and do not.
  for (float scale : {1.02f, 0.995f, 1.005f, 0.98f}) {
    NextFrame();
    // Cleared by hand, so that a row shows what its own calculation sets and not what the row
    // before left behind.
    r_->GetRenderState()->SetForceNormalizeNormals(false);
    // The other bone keeps its scale of 1: a single bone outside the band is enough.
    mesh.bones[1]->SetWorldTransform(MakeTransform(0, GePoint3{}, scale));
    r_->CalculateBoneMatrices(mesh.skin, GeTransform(), false, 4, false);
    EXPECT_EQ(r_->GetRenderState()->GetForceNormalizeNormals(), scale < 0.99f || scale > 1.01f) << scale;
  }
}

TEST_F(DrawTest, ARootParentScaledToNothingSkipsTheSkinForTheFrame) {
  Open();
  SkinnedMesh mesh({{0, 1}, {2, 3}}, 2);
  mesh.shape->SetPropertyState(properties_);
  // The bone matrices need the inverse of the parent's transform, and a scale of 0 has none. The
  // skin is marked as skipped instead of being drawn with infinite values.
  mesh.root->SetWorldTransform(MakeTransform(0, GePoint3{}, 0.0f));
  mesh.shape->RenderImmediate(r_);
  EXPECT_TRUE(Draws().empty());
  EXPECT_TRUE(r_->IsSkinSkipped(mesh.skin));
  uint32_t bones = 0, rows = 0;
  EXPECT_EQ(NiDX9Renderer::GetBoneMatrices(mesh.skin, bones, rows), nullptr);
  // The mark holds for one frame, so the skin gets a new chance here once its parent has a usable
  // scale, and its partitions draw again.
  NextFrame();
  mesh.root->SetWorldTransform(GeTransform());
  pt::ClearD3D9Draws(device_);
  mesh.shape->RenderImmediate(r_);
  EXPECT_EQ(Draws().size(), mesh.skin->GetSkinPartition()->GetPartitionCount());
  // A bone scale that is not a number does the same.
  NextFrame();
  mesh.bones[1]->SetWorldTransform(MakeTransform(0, GePoint3{}, std::numeric_limits<float>::quiet_NaN()));
  pt::ClearD3D9Draws(device_);
  mesh.shape->RenderImmediate(r_);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(Validation(), "");
}

// ---- batches ---------------------------------------------------------------------------------------

TEST_F(DrawTest, ABatchSharesOneShaderAndOnePreProcessing) {
  Open();
  NiPointer<CountingShader> shader = new CountingShader;
  // The implementation and the name are set before Initialize, and the shader is initialized
  // before it is given to any shape.
  shader->SetImplementation(NiMaterialInstance::DEFAULT_EXTRA_DATA);
  shader->SetName(NiInternedString("CountingShader"));
  ASSERT_TRUE(shader->Initialize());
  std::vector<NiTriShape*> shapes;
  for (int i = 0; i < 3; ++i) {
    shapes.push_back(Shape(ListData(4, {0, 1, 2, 2, 1, 3})));
    shapes.back()->ApplyShaderAsMaterial(shader);
  }
  // A shape without vertices is turned away when it is added, so four calls leave three nodes.
  NiTriShape* empty = Shape(ListData(0, {}));
  r_->BeginBatch(properties_, nullptr);
  for (NiTriShape* s : shapes) r_->BatchRenderShape(s);
  r_->BatchRenderShape(empty);
  EXPECT_EQ(r_->GetBatchNodeCount(), 3u);
  r_->EndBatch();
  // One pre-processing for three shapes is the point of a batch: the pipeline state is set up once
  // and just the geometry changes between the draws.
  EXPECT_EQ(shader->calls, 1);
  EXPECT_EQ(Draws().size(), 3u);
  EXPECT_EQ(r_->GetBatchNodeCount(), 0u);
  // The pool belongs to the class, not to the renderer, and may already hold nodes from earlier
  // tests, hence "at least".
  EXPECT_GE(NiDX9Renderer::GetBatchPoolSize(), 3u);
  EXPECT_EQ(Validation(), "");

  // A refusing pre-processing draws nothing and still empties the batch.
  pt::ClearD3D9Draws(device_);
  shader->refuse = true;
  // Read before the second batch, so its three nodes can be seen leaving the pool and coming back,
  // even though nothing was drawn.
  const uint32_t pool = NiDX9Renderer::GetBatchPoolSize();
  r_->BeginBatch(properties_, nullptr);
  for (NiTriShape* s : shapes) r_->BatchRenderShape(s);
  EXPECT_EQ(NiDX9Renderer::GetBatchPoolSize(), pool - 3);  // nodes come from the pool
  r_->EndBatch();
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(r_->GetBatchNodeCount(), 0u);
  EXPECT_EQ(NiDX9Renderer::GetBatchPoolSize(), pool);
}

// ---- points and lines ------------------------------------------------------------------------------

// What one draw of points left: the draws and the bytes of its eight vertices.
struct PointsResult {
  // Kept next to the bytes, because the lambda clears the records at the next draw.
  std::vector<Draw> draws;
  std::vector<uint8_t> bytes;
};

TEST_F(DrawTest, PointsBecomeCameraFacingQuads) {
  Open();
  const std::vector<GePoint3> positions = {{1, 2, 3}, {-4, 0, 5}};
  // Draws the two points with the given arrays and reads the vertices back. Angles and colours may
  // be null; the radii have to be given, one for each point.
  auto draw = [&](float* angles, NiColorA* colors, std::vector<float> radii) {
    auto* data = new NiParticlesData(2, EngineArray(positions), nullptr, colors, nullptr, angles, nullptr);
    data->SetRadii(EngineArray(radii));
    auto* points = Hold(new NiParticles);
    points->SetModelData(data);
    points->SetPropertyState(properties_);
    pt::ClearD3D9Draws(device_);
    points->RenderImmediate(r_);
    PointsResult result{Draws(), {}};
    NiGeometryBufferData* buffer = BufferOf(data);
    // A draw that was refused leaves no buffer and so no bytes; the size assertion below then
    // stops the test before anything is read.
    if (buffer && buffer->GetRegion(0) && buffer->GetRegion(0)->m_pkVB)
      result.bytes = Contents(buffer->GetRegion(0)->m_pkVB, buffer->m_uiBaseVertexIndex * 36, 8 * 36);
    return result;
  };
  const PointsResult plain = draw(nullptr, nullptr, {0.5f, 2.0f});
  ASSERT_EQ(plain.draws.size(), 1u);
  EXPECT_EQ(plain.draws[0].fvf, 338u);
  // A vertex of 36 bytes: the position at 0, the normal at 12, the colour at 24 and the texture
  // coordinates at 28, that is 12 + 12 + 4 + 8.
  EXPECT_EQ(plain.draws[0].streams[0].stride, 36u);
  // Four corners for each of the two points, and two triangles for each quad.
  EXPECT_EQ(plain.draws[0].numVertices, 8u);
  EXPECT_EQ(plain.draws[0].primitiveCount, 4u);
  ASSERT_EQ(plain.bytes.size(), 8u * 36);
  // Right (1, 0, 0), up (0, 1, 0): A = s(up + right), B = s(up - right).
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (uint32_t p = 0; p < 2; ++p) {
    const float s = p == 0 ? 0.5f : 2.0f;
    // For the first point (1, 2, 3) with s = 0.5, the corners P - A, P - B, P + A and P + B are
    // (0.5, 1.5), (1.5, 1.5), (1.5, 2.5) and (0.5, 2.5) at z = 3: once around the quad from the
    // lower left.
    const GePoint3 A{s, s, 0}, B{-s, s, 0};
    const GePoint3 corners[4] = {{positions[p].x - A.x, positions[p].y - A.y, positions[p].z},
                                 {positions[p].x - B.x, positions[p].y - B.y, positions[p].z},
                                 {positions[p].x + A.x, positions[p].y + A.y, positions[p].z},
                                 {positions[p].x + B.x, positions[p].y + B.y, positions[p].z}};
    for (uint32_t k = 0; k < 4; ++k) {
      const size_t v = (4 * p + k) * 36;
      EXPECT_FLOAT_EQ(FloatAt(plain.bytes, v), corners[k].x) << p << k;
      EXPECT_FLOAT_EQ(FloatAt(plain.bytes, v + 4), corners[k].y) << p << k;
      EXPECT_FLOAT_EQ(FloatAt(plain.bytes, v + 8), corners[k].z) << p << k;
      EXPECT_FLOAT_EQ(FloatAt(plain.bytes, v + 20), 1.0f);  // normal right x up = +z
      // Without a colour array the points are opaque white.
      EXPECT_EQ(WordAt(plain.bytes, v + 24), 0xFFFFFFFFu);
      EXPECT_EQ(FloatAt(plain.bytes, v + 28), uv[k][0]);
      EXPECT_EQ(FloatAt(plain.bytes, v + 32), uv[k][1]);
    }
  }
  // All angles 0 draw the same quads; a quarter turn swaps A and B's roles.
  const PointsResult zero = draw(EngineArray(std::vector<float>{0, 0}), nullptr, {0.5f, 2.0f});
  EXPECT_EQ(zero.bytes, plain.bytes);
  const PointsResult coloured =
      draw(nullptr, EngineArray(std::vector<NiColorA>{NiColorA(1, 0, 0, 1), NiColorA(0, 0, 1, 0.5f)}), {1, 1});
  // Colours are packed as alpha, red, green, blue: opaque red is 0xFFFF0000. The alpha of 0.5 in
  // the second point is rounded up from 127.5 to 128, which is 0x80.
  EXPECT_EQ(WordAt(coloured.bytes, 24), 0xFFFF0000u);
  EXPECT_EQ(WordAt(coloured.bytes, 4 * 36 + 24), 0x800000FFu);
  // A size that is not a number gives a degenerate quad at the point.
  const PointsResult nan = draw(nullptr, nullptr, {std::numeric_limits<float>::quiet_NaN(), 1});
  // The four corners fall together on the point's own x and y. The other point of the same draw
  // keeps its proper size.
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(FloatAt(nan.bytes, k * 36), 1.0f);
    EXPECT_EQ(FloatAt(nan.bytes, k * 36 + 4), 2.0f);
  }
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, TooManyPointsOrLineVerticesAreRefused) {
  Open();
  // Each point becomes four vertices, and 20000 x 4 = 80000 is more than the 65536 that a 16-bit
  // index can name. The draw is refused as a whole rather than cut short.
  std::vector<GePoint3> many(20000);
  auto* data = new NiParticlesData(20000, EngineArray(many), nullptr, nullptr, nullptr, nullptr, nullptr);
  auto* points = Hold(new NiParticles);
  points->SetModelData(data);
  points->RenderImmediate(r_);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(Validation(), "");
}

TEST_F(DrawTest, LinesTakeTheLayoutOfTheirArraysAndTheirConnections) {
  Open();
  struct Case {
    bool colors, texture;
    DWORD fvf;
    UINT stride;
  };
  // The corners of a unit square; vertex 2 at (1, 1, 0) is the one whose y is read back below.
  const std::vector<GePoint3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Each array adds its part to the layout: 12 bytes of position, 4 more for colours and 8 more
  // for texture coordinates. In the vertex format, colours add 0x40 and texture coordinates 0x100
  // to the 2 of the position.
  for (const Case& c : {Case{false, false, 2, 12}, Case{true, false, 0x42, 16}, Case{false, true, 258, 20},
                        Case{true, true, 0x142, 24}}) {
    // A flag of 1 joins a vertex to the next one, and the last vertex joins back to the first. The
    // flags 1, 0, 1, 1 therefore leave out the line from 1 to 2.
    auto* data = new NiLinesData(4, EngineArray(p), nullptr,
                                 c.colors ? EngineArray(std::vector<NiColorA>(4, NiColorA(0, 1, 0, 1))) : nullptr,
                                 c.texture ? EngineArray(std::vector<NiTexCoord>(4, NiTexCoord{0.5f, 0.25f})) : nullptr,
                                 c.texture ? 1 : 0, 0, EngineArray(std::vector<uint8_t>{1, 0, 1, 1}));
    auto* lines = Hold(new NiLines);
    lines->SetModelData(data);
    lines->SetPropertyState(properties_);
    pt::ClearD3D9Draws(device_);
    lines->RenderImmediate(r_);
    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << c.fvf;
    EXPECT_EQ(draws[0].primitiveType, D3DPT_LINELIST);
    EXPECT_EQ(draws[0].fvf, c.fvf);
    EXPECT_EQ(draws[0].streams[0].stride, c.stride);
    EXPECT_EQ(draws[0].numVertices, 4u);
    EXPECT_EQ(draws[0].primitiveCount, 3u);  // 0-1, 2-3, 3-0
    NiGeometryBufferData* buffer = BufferOf(data);
    const std::vector<uint8_t> bytes =
        Contents(buffer->GetRegion(0)->m_pkVB, buffer->m_uiBaseVertexIndex * c.stride, 4 * c.stride);
    // The y of vertex 2. Reading past the first vertex also shows that the vertices really lie one
    // stride apart.
    EXPECT_EQ(FloatAt(bytes, 2 * c.stride + 4), 1.0f);
    if (c.colors) {
      // Opaque green, right after the position.
      EXPECT_EQ(WordAt(bytes, 12), 0xFF00FF00u);
    }
    if (c.texture) {
      // The last float of the first vertex is its second texture coordinate, whether a colour
      // stands before it or not.
      EXPECT_EQ(FloatAt(bytes, c.stride - 4), 0.25f);
    }
  }
  // No connection at all draws nothing.
  auto* data = new NiLinesData(2, EngineArray(std::vector<GePoint3>(2)), nullptr, nullptr, nullptr, 0, 0,
                               EngineArray(std::vector<uint8_t>{0, 0}));
  auto* lines = Hold(new NiLines);
  lines->SetModelData(data);
  pt::ClearD3D9Draws(device_);
  lines->RenderImmediate(r_);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(Validation(), "");
}

// ---- screen textures -------------------------------------------------------------------------------

TEST_F(DrawTest, ScreenTexturesDrawWithTheirOwnPropertyStateAndRestoreTheCurrentOnes) {
  Open();
  NiPointer<NiScreenTexture> screen = new NiScreenTexture;
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32)));
  texturing->SetMap(0, map);
  screen->SetTexturingProperty(texturing);
  NiScreenTexture::ScreenRect rect{};
  rect.m_sPixLeft = 4;
  rect.m_sPixTop = 4;
  rect.m_usPixWidth = 8;
  rect.m_usPixHeight = 8;
  rect.m_kColor = NiColorA(1, 1, 1, 1);
  screen->AddScreenRect(rect);
  // Sets states that the screen texture must leave as they were; they are compared after the draw.
  r_->SetCurrentStates(properties_, nullptr);
  pt::D3D9LogCalls(true);
  r_->RenderScreenTexture(screen);
  pt::D3D9LogCalls(false);
  const std::vector<Draw> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  EXPECT_NE(draws[0].textures[0], 0u);
  // Depth is neither tested nor written, so the quad covers what is already drawn and does not
  // hide what comes later.
  EXPECT_EQ(draws[0].RenderState(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
  EXPECT_EQ(draws[0].RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
  NiPropertyState* state = r_->GetScreenTextureState();
  ASSERT_NE(state, nullptr);
  // The expected flags are derived from a fresh alpha property. Whatever that holds, the low byte
  // comes out as 0xED, bit 8 is cleared, and the bits above it are taken over.
  NiAlphaPropertyPtr defaultAlpha = new NiAlphaProperty;
  EXPECT_EQ(static_cast<NiVertexColorProperty*>(state->GetProperty(NiProperty::VERTEX_COLOR))->GetFlags(), 0x10u);
  EXPECT_EQ(static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA))->GetFlags(),
            uint16_t((defaultAlpha->GetFlags() & 0xFEED) | 0xED));
  EXPECT_EQ(static_cast<NiZBufferProperty*>(state->GetProperty(NiProperty::ZBUFFER))->GetFlags() & 3u, 0u);
  // The draw used the screen's own texturing, yet afterwards the slot holds the default again, so
  // the shared state does not hand one screen's texture on to the next.
  EXPECT_EQ(state->GetProperty(NiProperty::TEXTURING), NiPropertyState::GetDefaultProperty(NiProperty::TEXTURING));
  EXPECT_EQ(r_->GetCurrentPropertyState(), properties_.Get());
  EXPECT_EQ(r_->GetCurrentEffectState(), nullptr);
  // The world transform of the draw is the identity.
  const D3DMATRIX& world = r_->GetD3DWorld();
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._41, 0.0f);
  EXPECT_EQ(Validation(), "");
  // Nothing for no quads.
  NiPointer<NiScreenTexture> none = new NiScreenTexture;
  pt::ClearD3D9Draws(device_);
  r_->RenderScreenTexture(none);
  // Null is accepted and draws nothing, just like a screen texture without rectangles.
  r_->RenderScreenTexture(nullptr);
  EXPECT_TRUE(Draws().empty());
}

// ---- shaders for fragment materials ------------------------------------------------------------------

TEST_F(DrawTest, FragmentShadersKeepTheirDescriptionAndShadowWritersCullByDrawMode) {
  Open();
  NiMaterialDescriptor descriptor;
  // An arbitrary mark that is read back from the shader below, to show that the shader carries the
  // descriptor it was made for.
  descriptor.SetWord(2, 0x1234);
  NiPointer<NiShader> fragment = r_->CreateFragmentShader(&descriptor);
  ASSERT_NE(fragment, nullptr);
  EXPECT_STREQ(fragment->GetClassInfo()->GetName(), "NiDX9FragmentShader");
  EXPECT_EQ(static_cast<NiDX9FragmentShader*>(fragment.Get())->GetDescriptor().GetWord(2), 0x1234u);
  EXPECT_TRUE(fragment->IsInitialized());
  NiPointer<NiShader> shadow = r_->CreateShadowWriteShader(&descriptor);
  ASSERT_NE(shadow, nullptr);
  EXPECT_STREQ(shadow->GetClassInfo()->GetName(), "NiDX9ShadowWriteShader");
  // Without a descriptor there is nothing to make a shader from, so null comes back.
  EXPECT_EQ(r_->CreateFragmentShader(nullptr), nullptr);

  // The draw mode is read from this property, which the shared state carries into each call below.
  NiPointer<NiStencilProperty> stencil = new NiStencilProperty;
  properties_->SetProperty(stencil);
  struct Case {
    uint32_t drawMode;
    bool flip;
    DWORD cull;
  };
  // Mode 0 culls the counter-clockwise side and the flip swaps it for the other, mode 2 culls
  // clockwise without a flip, and mode 3 culls neither side, flip or not.
  for (const Case& c : {Case{0, false, D3DCULL_CCW}, Case{0, true, D3DCULL_CW}, Case{2, false, D3DCULL_CW},
                        Case{3, true, D3DCULL_NONE}}) {
    stencil->SetDrawMode(c.drawMode);
    r_->GetRenderState()->SetCullFlip(c.flip);
    // The shader takes the culling from the property state alone here, so the geometry, skin and
    // buffers may be null.
    shadow->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, properties_, nullptr, GeTransform(),
                               NiBoundSphere());
    EXPECT_EQ(r_->GetRenderState()->GetRenderState(D3DRS_CULLMODE), c.cull) << c.drawMode << c.flip;
  }
  // A known value to start from. With draw mode culling switched off, mode 3 would otherwise have
  // changed it to NONE, so finding it untouched shows that the shader left it alone.
  r_->GetRenderState()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  r_->SetDrawModeCulling(false);
  stencil->SetDrawMode(3);
  shadow->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, properties_, nullptr, GeTransform(), NiBoundSphere());
  EXPECT_EQ(r_->GetRenderState()->GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
  r_->SetDrawModeCulling(true);
  r_->GetRenderState()->SetCullFlip(false);
}

// ---- the first frame -------------------------------------------------------------------------------

// A quad of two triangles in the plane x = 5, y and z in [-1, 1], textured with a 4 x 4 red
// image, written as a NIF file and read back.
NiPointer<NiTriShape> QuadFromNif() {
  const std::vector<GePoint3> p = {{5, -1, -1}, {5, 1, -1}, {5, -1, 1}, {5, 1, 1}};
  // The first coordinate grows with z and the second falls as y grows: the corner at y = 1, z = -1
  // is (0, 0).
  const std::vector<NiTexCoord> uv = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  NiPointer<NiTriShape> quad = new NiTriShape(new NiTriShapeData(
      4, EngineArray(p), EngineArray(std::vector<GePoint3>(4, GePoint3{-1, 0, 0})), nullptr, EngineArray(uv), 1, 0, 2,
      EngineArray(std::vector<uint16_t>{0, 1, 2, 2, 1, 3})));
  quad->SetName("quad");
  // The quad goes through a stream and back, so what the test draws has been built by the reader
  // and not by the constructor above.
  NiNifStream out;
  out.InsertObject(quad);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  NiNifStream in;
  const bool loaded = in.LoadFromBuffer(buffer, size);
  // The buffer came from SaveToBuffer and is the caller's to free; it is released after the load
  // has read it.
  NiMemFree(buffer);
  EXPECT_TRUE(loaded);
  // A failed load, an empty stream or a first object of another class all end in null, which the
  // caller asserts on.
  auto* read = loaded && in.GetObjectCount() ? NiDynamicCast<NiTriShape>(in.GetObjectAt(0)) : nullptr;
  if (!read) return nullptr;
  // The texture and the properties are added after the load, so the stream has to carry just the
  // geometry.
  NiPointer<NiPixelData> red = new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888);
  for (uint32_t i = 0; i < 16; ++i) {
    uint8_t* texel = red->GetPixels() + 4 * i;  // B, G, R, A
    texel[0] = 0, texel[1] = 0, texel[2] = 255, texel[3] = 255;
  }
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(red));
  texturing->SetMap(0, map);
  read->AddProperty(texturing);
  NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
  // A white emittance lets the red texture show in full without depending on a light.
  material->SetEmittance(NiColor(1, 1, 1));
  read->AddProperty(material);
  NiPointer<NiStencilProperty> twoSided = new NiStencilProperty;
  // Drawn from both sides, so the winding of the triangles as seen from the camera does not
  // matter.
  twoSided->SetDrawMode(NiStencilProperty::DRAW_BOTH);
  read->AddProperty(twoSided);
  return read;
}

TEST_F(DrawTest, AFirstFrameCullsDrawsAndPresentsEveryKindOfObject) {
  // Switched on just for the device that Open creates, and back to 0 right after it.
  pt::D3D9DrawNewDevices(1);
  Open(true, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1, 100, false));
  // Replaces the camera data that Open had set: this camera looks down +x, where the objects of
  // this test stand.
  r_->SetCameraData(camera);

  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiAmbientLight> light = new NiAmbientLight;
  root->AttachEffect(light);
  NiPointer<NiTriShape> quad = QuadFromNif();
  ASSERT_NE(quad, nullptr);
  root->AttachChild(quad);
  // Two bones per triangle and a limit of 2 give two partitions, and so two draws in the count
  // below.
  SkinnedMesh skinned({{0, 1}, {2, 3}}, 2);
  for (const auto& bone : skinned.bones) bone->SetWorldTransform(MakeTransform(0, GePoint3{20, -8, 0}, 1));
  root->AttachChild(skinned.shape);
  const std::vector<GePoint3> points = {{30, 10, 0}, {30, 11, 0}};
  NiPointer<NiParticles> particles = new NiParticles;
  particles->SetModelData(new NiParticlesData(2, EngineArray(points), nullptr, nullptr, nullptr, nullptr, nullptr));
  root->AttachChild(particles);
  NiPointer<NiTriShape> behind = Shape(ListData(4, {0, 1, 2, 2, 1, 3}));
  // Fifty units behind the camera, so the culler has something to leave out.
  behind->SetTranslate(GePoint3{-50, 0, 0});
  root->AttachChild(behind);
  // Transforms and bounds first, then properties and effects, all before the culling: the culler
  // reads the bounds, and the draws read the states.
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  // The skin's bound follows bones placed by hand.
  skinned.shape->SetWorldBound(NiBoundSphere(GePoint3{20, -8, 0}, 3));

  NiVisibleArray visible(0, 8);
  NiFrustumCullerPtr culler = new NiFrustumCuller(&visible);
  culler->Cull(camera, root, nullptr);
  // The quad, the skinned shape and the particles; the shape behind the camera is missing. The
  // array grows no further than the 8 places it was made with.
  ASSERT_EQ(visible.GetSize(), 3u);
  EXPECT_EQ(NiDrawVisibleArray(camera, visible), 3u);

  NiPointer<NiScreenTexture> screen = new NiScreenTexture;
  NiPointer<NiTexturingProperty> screenTexturing = new NiTexturingProperty;
  auto* screenMap = new NiTexturingProperty::Map;
  screenMap->SetTexture(NiSourceTexture::Create(new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32)));
  screenTexturing->SetMap(0, screenMap);
  screen->SetTexturingProperty(screenTexturing);
  NiScreenTexture::ScreenRect rect{};
  rect.m_usPixWidth = rect.m_usPixHeight = 8;
  rect.m_kColor = NiColorA(1, 1, 1, 1);
  screen->AddScreenRect(rect);
  r_->RenderScreenTexture(screen);

  const std::vector<Draw> draws = Draws();
  const uint32_t partitions = skinned.skin->GetSkinPartition()->GetPartitionCount();
  // One draw for the quad, one for each skin partition, one for both particles together and one
  // for the screen texture, in the order in which they were attached and rendered.
  ASSERT_EQ(draws.size(), 1 + partitions + 1 + 1);
  // The quad: its own stream and indices, its texture on stage 0 modulated.
  NiGeometryBufferData* quadBuffer = BufferOf(quad->GetModelData());
  ASSERT_NE(quadBuffer, nullptr);
  EXPECT_EQ(draws[0].streams[0].buffer, pt::D3D9ObjectId(quadBuffer->GetRegion(0)->m_pkVB));
  EXPECT_EQ(draws[0].indices, pt::D3D9ObjectId(quadBuffer->m_pkIB));
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  EXPECT_NE(draws[0].textures[0], 0u);
  EXPECT_EQ(draws[0].colorOp[0], DWORD(D3DTOP_MODULATE));
  // Each skin partition from its own buffers.
  for (uint32_t i = 0; i < partitions; ++i) {
    // A skin's buffers hang on its partitions and not on the model data, so the ids are compared
    // partition by partition.
    auto* buffer = static_cast<NiGeometryBufferData*>(skinned.skin->GetSkinPartition()->GetPartitions()[i].m_pkBuffData);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(draws[1 + i].indices, pt::D3D9ObjectId(buffer->m_pkIB));
  }
  // The particles as quads, then the screen texture's two triangles with its texture.
  EXPECT_EQ(draws[1 + partitions].fvf, 338u);
  EXPECT_EQ(draws[1 + partitions].primitiveCount, 4u);
  EXPECT_EQ(draws.back().primitiveCount, 2u);
  EXPECT_NE(draws.back().textures[0], 0u);
  EXPECT_EQ(Validation(), "");
  EXPECT_EQ(pt::DebugOutput().find("No shader found"), std::string::npos) << pt::DebugOutput();

  Close();
  // Close ended the frame and presented it, once.
  EXPECT_EQ(pt::D3D9PresentCount(device_), 1u);
  // The checks above need just the records and hold without a drawing backend. From here on real
  // pixels are read.
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend: draw records only";
  NiPixelDataPtr shot = r_->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  const uint32_t w = shot->GetWidth(), h = shot->GetHeight();
  // Rows follow each other without padding at 4 bytes a pixel. The camera looks straight at the
  // quad's centre, so the middle pixel lies on it and is expected to be red; the limits leave room
  // for filtering and rounding.
  const uint8_t* centre = shot->GetPixels() + (size_t(h / 2) * w + w / 2) * 4;  // B, G, R, X
  EXPECT_GE(centre[2], 200);
  EXPECT_LE(centre[1], 40);
  EXPECT_LE(centre[0], 40);
  const uint8_t* corner = shot->GetPixels() + 4 * size_t(w - 1);  // the grey clear colour
  EXPECT_EQ(corner[1], 0x80);
  EXPECT_EQ(pt::D3D9BackendLog(), std::vector<std::string>{});
}

// ---- the standard material on screen ----------------------------------------------------------

// A quad in the plane x = 5 (y, z in [-1, 1]) facing the camera at the origin, with normals,
// texture coordinates and optional vertex colours, written as a NIF file and read back.
NiPointer<NiTriShape> LitQuadFromNif(const NiColorA* vertexColour) {
  const std::vector<GePoint3> p = {{5, -1, -1}, {5, 1, -1}, {5, -1, 1}, {5, 1, 1}};
  const std::vector<NiTexCoord> uv = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  // The one colour is given to all four vertices. Without it the array is null and the quad has no
  // vertex colours at all.
  NiColorA* colours = vertexColour ? EngineArray(std::vector<NiColorA>(4, *vertexColour)) : nullptr;
  NiPointer<NiTriShape> quad = new NiTriShape(new NiTriShapeData(
      4, EngineArray(p), EngineArray(std::vector<GePoint3>(4, GePoint3{-1, 0, 0})), colours, EngineArray(uv), 1, 0,
      2, EngineArray(std::vector<uint16_t>{0, 1, 2, 2, 1, 3})));
  NiNifStream out;
  // Written and read back for the same reason as the first quad; the tests then add their maps and
  // materials to the object that was read.
  out.InsertObject(quad);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  NiNifStream in;
  const bool loaded = in.LoadFromBuffer(buffer, size);
  NiMemFree(buffer);
  EXPECT_TRUE(loaded);
  auto* read = loaded && in.GetObjectCount() ? NiDynamicCast<NiTriShape>(in.GetObjectAt(0)) : nullptr;
  return read;
}

// A 2 x 2 image of the texels (R, G, B bytes, row by row).
NiSourceTexture* Image2x2(const std::vector<std::array<uint8_t, 3>>& texels) {
  NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, NiPixelFormatDesc::BGRA8888);
  for (uint32_t i = 0; i < 4; ++i) {
    uint8_t* texel = pixels->GetPixels() + 4 * i;  // B, G, R, A
    // The texels are given as R, G, B and stored as B, G, R, A, so the first and the third byte
    // change places.
    texel[0] = texels[i][2], texel[1] = texels[i][1], texel[2] = texels[i][0], texel[3] = 255;
  }
  return NiSourceTexture::Create(pixels);
}

// A nearest-filtered map of the 2 x 2 image.
NiTexturingProperty::Map* NearestMap(const std::vector<std::array<uint8_t, 3>>& texels) {
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(Image2x2(texels));
  // Nearest filtering makes each texel a flat quarter of the quad, so a pixel in the middle of a
  // quarter shows the texel's colour unmixed.
  map->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
  return map;
}

// A texturing property with the image as base map, modulating the lit colour.
NiTexturingProperty* AddBaseMap(NiAVObject* object, const std::vector<std::array<uint8_t, 3>>& texels) {
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, NearestMap(texels));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  object->AddProperty(texturing);
  // Returned so that a test can add a dark or glow map to the same property.
  return texturing;
}

// The material's colours (no specular), drawn from both sides.
void AddLitMaterial(NiAVObject* object, const NiColor& emissive, const NiColor& ambient, const NiColor& diffuse) {
  auto* material = new NiMaterialProperty;
  material->SetEmittance(emissive);
  material->SetAmbientColor(ambient);
  material->SetDiffuseColor(diffuse);
  // Black specular keeps the highlight out of the expected sums, which have no term for it.
  material->SetSpecularColor(NiColor{0, 0, 0});
  object->AddProperty(material);
  auto* twoSided = new NiStencilProperty;
  twoSided->SetDrawMode(NiStencilProperty::DRAW_BOTH);
  object->AddProperty(twoSided);
}

// A camera at the origin looking down +x, half a unit wide and high at distance 1.
NiPointer<NiCamera> QuadCamera() {
  NiPointer<NiCamera> camera = new NiCamera;
  // At distance 1 the view runs from -0.5 to 0.5, so at the quad's distance of 5 it runs from -2.5
  // to 2.5. The quad's [-1, 1] fills the middle 40 percent, and the clear colour stays around it.
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1, 100, false));
  // Brings the camera's world data up to date, which the projection of the test points relies on.
  camera->Update(0.0f);
  return camera;
}

// What the shader system's start-up gives (the program creators), and the renderer's standard
// material as the default one, with its program caches in a temporary folder.
struct StandardMaterialRun {
  // The creators are registered before the renderer is attached, and the material has its shader
  // profiles before it becomes the default. If the renderer has no standard material, ready stays
  // false and the tests stop there.
  explicit StandardMaterialRun(NiDX9Renderer* r) {
    NiD3DShaderProgramFactory::RegisterBuiltInCreators();
    NiD3DShaderProgramFactory::AttachRenderer(r);
    NiStandardMaterial* standard = r->GetStandardMaterial();
    if (!standard) return;
    r->RegisterShaderProfiles(standard, false, false, false, false, programs.path().c_str());
    r->SetDefaultMaterial(standard);
    ready = true;
  }
  // Undoes the two global registrations in reverse order. It runs when the test body ends, also
  // through a skip or a failed assertion, and so before TearDown.
  ~StandardMaterialRun() {
    NiD3DShaderProgramFactory::DetachRenderer();
    NiD3DShaderProgramFactory::RemoveBuiltInCreators();
  }
  // Built before the constructor body asks for its path, and it lives as long as the run, so the
  // program caches have their folder while the test draws.
  TempDir programs;
  bool ready = false;
};

// The standard material draws a quad lit by an ambient light and a directional or point light,
// with a base map (and a dark map): each texel's pixel is
// saturate(emissive + ambient x ambient light + diffuse x light x max(0, N.L) x attenuation) x texel.
TEST_F(DrawTest, TheStandardMaterialDrawsALitTexturedQuad) {
  // The setting is taken over by the device created in Open and put back right after it.
  pt::D3D9DrawNewDevices(1);
  Open(false, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  // This test checks nothing but pixels, so without a backend there is nothing left to compare.
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend here";
  StandardMaterialRun run(r_);
  ASSERT_TRUE(run.ready);

  // Red, green and blue check one channel each for leaks from the others, and white checks the
  // three together.
  const std::vector<std::array<uint8_t, 3>> texels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const std::vector<std::array<uint8_t, 3>> darkTexels = {{128, 128, 128}, {255, 255, 255}, {64, 64, 64}, {255, 0, 255}};
  const NiColor emissive{0.1f, 0.05f, 0.0f}, ambient{0.5f, 0.5f, 0.25f}, diffuse{0.75f, 0.5f, 1.0f};
  const NiColor ambientLight{0.25f, 0.5f, 0.25f}, lightColour{0.75f, 0.75f, 0.5f};
  struct Case {
    const char* name;
    float angle;          // between the light and the normal, directional
    float pointDistance;  // > 0: a point light this far in front of the quad's centre
    bool dark;
    bool vertexEmissive;
  };
  const Case cases[] = {
      {"directional at 0 degrees", 0.0f, 0.0f, false, false},
      {"directional at 60 degrees", 60.0f, 0.0f, false, false},
      {"point light with attenuation", 0.0f, 2.0f, false, false},
      {"dark map", 0.0f, 0.0f, true, false},
      {"vertex colours as emissive", 60.0f, 0.0f, false, true},
  };
  const NiColorA vertexColour{0.25f, 0.0f, 0.5f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<NiTriShape> quad = LitQuadFromNif(c.vertexEmissive ? &vertexColour : nullptr);
    ASSERT_NE(quad, nullptr);
    NiTexturingProperty* texturing = AddBaseMap(quad, texels);
    if (c.dark) texturing->SetMap(NiTexturingProperty::DARK_INDEX, NearestMap(darkTexels));
    AddLitMaterial(quad, emissive, ambient, diffuse);
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;
    // The vertex colour row replaces the material's emissive colour with the vertices' colour. The
    // other rows ignore vertex colours, and ambient and diffuse come from the material in either
    // case.
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    colours->SetSourceMode(c.vertexEmissive ? NiVertexColorProperty::SOURCE_EMISSIVE
                                            : NiVertexColorProperty::SOURCE_IGNORE);
    quad->AddProperty(colours);

    // Kept to the end: a buffer released while bound could come back at the same address.
    NiNode* root = Hold(new NiNode);
    root->AttachChild(quad);
    NiPointer<NiAmbientLight> ambientSource = new NiAmbientLight;
    ambientSource->SetAmbientColor(ambientLight);
    ambientSource->SetDiffuseColor(NiColor{0, 0, 0});
    ambientSource->SetSpecularColor(NiColor{0, 0, 0});
    // The ambient light has no place or direction, so attaching it as an effect is enough. The
    // other light is also attached as a child, as it needs a world transform from the update.
    root->AttachEffect(ambientSource);
    NiPointer<NiLight> light;
    float nDotL = 0.0f, attenuation = 1.0f;
    if (c.pointDistance > 0) {
      auto* point = new NiPointLight;
      // On the axis through the quad's centre: a distance of 2 puts it at x = 3.
      point->SetTranslate(GePoint3{5 - c.pointDistance, 0, 0});
      point->SetConstantAttenuation(0.5f);
      point->SetLinearAttenuation(0.25f);
      point->SetQuadraticAttenuation(0.125f);
      light = point;
      // Every corner sees the light at the same distance and angle.
      const float d = std::sqrt(c.pointDistance * c.pointDistance + 2.0f);
      // The corners lie sqrt(2) off the axis, so at a distance of 2 d is sqrt(6) = 2.449. That
      // gives N.L = 0.816 and an attenuation of 1 / (0.5 + 0.612 + 0.75) = 0.537, the same at each
      // corner and hence across the whole quad.
      nDotL = c.pointDistance / d;
      attenuation = 1.0f / (0.5f + 0.25f * d + 0.125f * d * d);
    } else {
      light = new NiDirectionalLight;
      // The light travels along its x axis: turned about z by the angle from +x.
      const float a = c.angle * 3.14159265f / 180.0f;
      light->SetRotate(MakeTransform(a, GePoint3{}, 1).rotation);
      // The quad's normal is -x and the light travels along +x at 0 degrees, so it meets the
      // surface head on and N.L is 1; at 60 degrees it is 0.5.
      nDotL = std::cos(a);
    }
    light->SetAmbientColor(NiColor{0, 0, 0});
    light->SetDiffuseColor(lightColour);
    light->SetSpecularColor(NiColor{0, 0, 0});
    root->AttachChild(light);
    root->AttachEffect(light);
    root->Update(0.0f);
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);

    NiPointer<NiCamera> camera = QuadCamera();
    NiPixelDataPtr shot = ShootFrame(quad, camera);
    ASSERT_NE(shot, nullptr);
    const uint32_t w = shot->GetWidth(), h = shot->GetHeight();

    const NiColor e = c.vertexEmissive ? NiColor{vertexColour.r, vertexColour.g, vertexColour.b} : emissive;
    // Clamped before the texel is multiplied in. For red at 0 degrees: 0.1 + 0.5 x 0.25 + 0.75 x
    // 0.75 = 0.7875, which under a texel of 255 gives about 201.
    const float lit[3] = {
        std::clamp(e.r + ambient.r * ambientLight.r + diffuse.r * lightColour.r * nDotL * attenuation, 0.0f, 1.0f),
        std::clamp(e.g + ambient.g * ambientLight.g + diffuse.g * lightColour.g * nDotL * attenuation, 0.0f, 1.0f),
        std::clamp(e.b + ambient.b * ambientLight.b + diffuse.b * lightColour.b * nDotL * attenuation, 0.0f, 1.0f)};
    // Each texel's centre, projected to the frame (viewport y grows upwards).
    for (uint32_t t = 0; t < 4; ++t) {
      SCOPED_TRACE(t);
      // The index runs row by row, so texel 1 is the right one of the first row; its centre lies
      // at z = 0.5, y = 0.5.
      const uint32_t tu = t % 2, tv = t / 2;
      // The texel's centre in texture space, then in the quad's plane: u = (z + 1) / 2,
      // v = (1 - y) / 2.
      const float z = (tu + 0.5f) - 1.0f, y = 1.0f - (tv + 0.5f);
      float sx = 0, sy = 0;
      ASSERT_TRUE(camera->ProjectToScreen(GePoint3{5, y, z}, sx, sy));
      // The projection gives fractions of the frame with y growing upwards while the image rows
      // run downwards, hence 1 - sy.
      const uint32_t px = uint32_t(sx * w), py = uint32_t((1.0f - sy) * h);
      ASSERT_LT(px, w);
      ASSERT_LT(py, h);
      const uint8_t* pixel = shot->GetPixels() + (size_t(py) * w + px) * 4;  // B, G, R, X
      for (int k = 0; k < 3; ++k) {
        float texel = texels[t][k] / 255.0f;
        // The dark map multiplies the base map texel by texel: the first one becomes 255 x 128 /
        // 255 = 128 in red.
        if (c.dark) texel *= darkTexels[t][k] / 255.0f;
        const float expected = lit[k] * texel * 255.0f;
        // Channel k counts from red while the pixel starts with blue, hence 2 - k. Two steps of
        // 255 are allowed for rounding.
        EXPECT_NEAR(pixel[2 - k], expected, 2.0f) << "channel " << k;
      }
    }
  }
}


// A quad skinned to two bones, each holding one edge: the bones stretch it along y to
// [-1.5, 1.5] and move it by 0.5 along z, and the standard material draws it there, lit and
// textured, with the clear colour where the quad stood unskinned.
TEST_F(DrawTest, TheStandardMaterialDrawsASkinnedQuadWhereItsBonesPutIt) {
  pt::D3D9DrawNewDevices(1);
  Open(false, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend here";
  StandardMaterialRun run(r_);
  ASSERT_TRUE(run.ready);

  NiPointer<NiTriShape> quad = LitQuadFromNif(nullptr);
  ASSERT_NE(quad, nullptr);
  auto* data = static_cast<NiTriShapeData*>(quad->GetModelData());
  // Bone 0 holds the corners at y = -1 (0 and 2), bone 1 those at y = 1 (1 and 3).
  auto* records = new NiSkinData::BoneData[2];
  for (uint16_t b = 0; b < 2; ++b) {
    records[b].m_usVerts = 2;
    // Each corner hangs on one bone with the full weight of 1, so it moves exactly as that bone
    // does.
    records[b].m_pkBoneVertData = EngineArray(std::vector<NiSkinData::BoneVertData>{{b, 1.0f}, {uint16_t(b + 2), 1.0f}});
  }
  NiNode* root = Hold(new NiNode);
  NiPointer<NiNode> bones[2] = {new NiNode, new NiNode};
  // The bones move apart by 0.5 each along y, which takes the edges from -1 and 1 to -1.5 and 1.5.
  // Both are shifted by 0.5 along z.
  bones[0]->SetTranslate(GePoint3{0, -0.5f, 0.5f});
  bones[1]->SetTranslate(GePoint3{0, 0.5f, 0.5f});
  NiAVObject* boneObjects[2] = {bones[0], bones[1]};
  // Children of the root here, so the update below works out their world transforms, unlike the
  // loose bones of SkinnedMesh.
  for (auto& bone : bones) root->AttachChild(bone);
  auto* skinData = new NiSkinData(2, records, GeTransform(), data->GetVertices(), data->GetVertexCount());
  NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, root, boneObjects);
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  ASSERT_TRUE(partition->MakePartitions(data, skinData, 4, 4, true));
  skin->SetSkinPartition(partition);
  quad->SetSkinInstance(skin);

  const std::vector<std::array<uint8_t, 3>> texels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  AddBaseMap(quad, texels);
  const NiColor diffuse{0.75f, 0.5f, 1.0f}, lightColour{0.75f, 0.75f, 0.5f};
  AddLitMaterial(quad, NiColor{0, 0, 0}, NiColor{0, 0, 0}, diffuse);
  root->AttachChild(quad);
  NiPointer<NiDirectionalLight> light = new NiDirectionalLight;
  light->SetAmbientColor(NiColor{0, 0, 0});
  light->SetDiffuseColor(lightColour);
  light->SetSpecularColor(NiColor{0, 0, 0});
  root->AttachChild(light);
  root->AttachEffect(light);
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  root->Update(0.0f);

  NiPointer<NiCamera> camera = QuadCamera();
  NiPixelDataPtr shot = ShootFrame(quad, camera);
  ASSERT_NE(shot, nullptr);
  const uint32_t w = shot->GetWidth(), h = shot->GetHeight();
  // Finds the pixel that shows a point of the plane x = 5. The result is held to the last column
  // and row, so a point on the far edge of the frame still names a pixel.
  auto pixelAt = [&](float y, float z) -> const uint8_t* {  // B, G, R, X
    float sx = 0, sy = 0;
    EXPECT_TRUE(camera->ProjectToScreen(GePoint3{5, y, z}, sx, sy));
    const uint32_t px = std::min(uint32_t(sx * w), w - 1), py = std::min(uint32_t((1.0f - sy) * h), h - 1);
    return shot->GetPixels() + (size_t(py) * w + px) * 4;
  };
  for (uint32_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    // The texel's centre on the unskinned quad, then where the bones put it.
    const float z = (t % 2 + 0.5f) - 1.0f, y = 1.0f - (t / 2 + 0.5f);
    // The bones' work as a formula: y is stretched by 1.5 and z moved by 0.5, so the first texel's
    // centre goes from (0.5, -0.5) to (0.75, 0).
    const uint8_t* pixel = pixelAt(1.5f * y, z + 0.5f);
    // The light meets the quad head on and the emissive and ambient colours are black, so just
    // diffuse times light is left: 0.75 x 0.75 = 0.5625 in red.
    const float lit[3] = {diffuse.r * lightColour.r, diffuse.g * lightColour.g, diffuse.b * lightColour.b};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixel[2 - k], lit[k] * texels[t][k], 2.0f) << "channel " << k;
  }
  // Where the unskinned quad's near edge stood, only the clear colour.
  const uint8_t* corner = shot->GetPixels();
  // z = -0.8 lies on the unskinned quad, which starts at -1, but off the skinned one, which starts
  // at -0.5. Drawing the bind pose by mistake would colour this pixel.
  const uint8_t* left = pixelAt(0.0f, -0.8f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(left[k], corner[k]) << "channel " << k;
}


// On a shader-model-2 card the one-pass vertex program of five point and three spot lights is
// refused: the fallbacks split the lights into passes added on top, and each texel's pixel is the
// one-pass sum of every light (lit at the corners, interpolated across each triangle), times the
// texel. Every pass adds the material's emissive and ambient colours again (a vertex program
// cannot leave them out), so both are black here.
TEST_F(DrawTest, OnAShaderModel2CardManyLightsDrawInAddedPasses) {
  // Chosen before Open, because the renderer picks its path from the device it is created on.
  pt::UseD3D9Profile("sm2");
  struct ProfileBack {
    // The profile is global. The destructor puts it back on each way out of the test, including
    // the skip and the failed assertions.
    ~ProfileBack() { pt::UseD3D9Profile("sm3"); }
  } profileBack;
  pt::D3D9DrawNewDevices(1);
  Open(false, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend here";
  StandardMaterialRun run(r_);
  ASSERT_TRUE(run.ready);

  NiPointer<NiTriShape> quad = LitQuadFromNif(nullptr);
  ASSERT_NE(quad, nullptr);
  const std::vector<std::array<uint8_t, 3>> texels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  AddBaseMap(quad, texels);
  const NiColor emissive{0, 0, 0}, ambient{0, 0, 0}, diffuse{0.75f, 0.75f, 0.75f};
  // The ambient light is not black, but it is multiplied by the material's black ambient colour,
  // so it adds nothing however many passes there are.
  const NiColor ambientLight{0.2f, 0.2f, 0.2f};
  AddLitMaterial(quad, emissive, ambient, diffuse);

  NiNode* root = Hold(new NiNode);
  root->AttachChild(quad);
  NiPointer<NiAmbientLight> ambientSource = new NiAmbientLight;
  ambientSource->SetAmbientColor(ambientLight);
  ambientSource->SetDiffuseColor(NiColor{0, 0, 0});
  ambientSource->SetSpecularColor(NiColor{0, 0, 0});
  root->AttachEffect(ambientSource);
  // Each light: its place, colour and linear attenuation; spots point along +x with cones wider
  // than the quad, so they light it as points do.
  struct Source {
    GePoint3 at;
    NiColor colour;
    float linear;
    bool spot;
  };
  // In each channel the eight colours add up to at most 0.39, which the diffuse colour cuts to
  // less than 0.3. Nothing saturates, so a light that was lost or added twice would show in the
  // sum.
  const Source sources[] = {
      {{3, 0, 0}, {0.10f, 0.02f, 0.02f}, 0.0f, false},   {{4, 1, 0}, {0.02f, 0.10f, 0.02f}, 0.1f, false},
      {{4, -1, 1}, {0.02f, 0.02f, 0.10f}, 0.2f, false},  {{2, 0, -1}, {0.08f, 0.08f, 0.0f}, 0.0f, false},
      {{4.5f, 0, 0}, {0.0f, 0.06f, 0.08f}, 0.3f, false}, {{2, 0.5f, 0}, {0.06f, 0.0f, 0.06f}, 0.0f, true},
      {{3, -0.5f, 0}, {0.04f, 0.04f, 0.04f}, 0.1f, true}, {{1, 0, 0.5f}, {0.05f, 0.02f, 0.07f}, 0.0f, true},
  };
  std::vector<NiPointer<NiLight>> lights;
  for (const Source& source : sources) {
    NiPointLight* light = nullptr;
    if (source.spot) {
      auto* spot = new NiSpotLight;
      // The angles are in degrees and close to a half-space, with the inner cone just inside the
      // outer one.
      spot->SetOuterSpotAngle(89.0f);
      spot->SetInnerSpotAngle(85.0f);
      spot->SetSpotExponent(1.0f);
      light = spot;
    } else {
      light = new NiPointLight;
    }
    light->SetTranslate(source.at);
    light->SetConstantAttenuation(1.0f);
    light->SetLinearAttenuation(source.linear);
    light->SetQuadraticAttenuation(0.0f);
    light->SetAmbientColor(NiColor{0, 0, 0});
    light->SetDiffuseColor(source.colour);
    light->SetSpecularColor(NiColor{0, 0, 0});
    lights.push_back(light);
    root->AttachChild(light);
    root->AttachEffect(light);
  }
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  root->Update(0.0f);

  NiPointer<NiCamera> camera = QuadCamera();
  size_t draws = 0;
  // The scene is ready and no frame is open, as ShootFrame requires; it also reports how many
  // draws the one object took.
  NiPixelDataPtr shot = ShootFrame(quad, camera, &draws);
  EXPECT_GE(draws, 2u);  // the lights took more than one pass
  ASSERT_NE(shot, nullptr);
  const uint32_t w = shot->GetWidth(), h = shot->GetHeight();
  for (uint32_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    const float z = (t % 2 + 0.5f) - 1.0f, y = 1.0f - (t / 2 + 0.5f);
    float sx = 0, sy = 0;
    ASSERT_TRUE(camera->ProjectToScreen(GePoint3{5, y, z}, sx, sy));
    const uint32_t px = uint32_t(sx * w), py = uint32_t((1.0f - sy) * h);
    // The corners' lighting, interpolated over the triangle (0, 1, 2) or (2, 1, 3) holding the
    // texel's centre.
    auto lightAt = [&](float cy, float cz, float* out) {
      // Starts from zero and sums the lights at one corner (cy, cz) of the quad, as the vertex
      // program does across its passes.
      out[0] = out[1] = out[2] = 0;
      for (const Source& source : sources) {
        const float lx = source.at.x - 5, ly = source.at.y - cy, lz = source.at.z - cz;
        const float d = std::sqrt(lx * lx + ly * ly + lz * lz);
        // The normal is -x, so its product with the direction to the light is -lx / d. A light
        // behind the quad would give a negative value, which counts as 0.
        const float nDotL = std::max(0.0f, -lx / d);
        // The light at (4, 1, 0) with a linear term of 0.1 is sqrt(2) away from the corner at y =
        // 1, z = -1, which gives N.L = 0.707 and 1 / 1.141 = 0.876. The inner maximum keeps the
        // attenuation from rising above 1.
        const float attenuation = 1.0f / std::max(1.0f, 1.0f + source.linear * d);
        out[0] += source.colour.r * nDotL * attenuation;
        out[1] += source.colour.g * nDotL * attenuation;
        out[2] += source.colour.b * nDotL * attenuation;
      }
    };
    float corner[4][3];
    lightAt(-1, -1, corner[0]);
    lightAt(1, -1, corner[1]);
    lightAt(-1, 1, corner[2]);
    lightAt(1, 1, corner[3]);
    // The place on the quad as fractions from 0 to 1: s along y and u along z.
    const float s = (y + 1) / 2, u = (z + 1) / 2;
    float accum[3];
    for (int k = 0; k < 3; ++k) {
      // The weights add up to 1 in both triangles. On the shared diagonal, where s + u = 1, both
      // forms give s x corner 1 + u x corner 2, so it does not matter which one a point there
      // takes: the first texel's centre, with s = 0.75 and u = 0.25, is such a point.
      accum[k] = s + u <= 1 ? (1 - s - u) * corner[0][k] + s * corner[1][k] + u * corner[2][k]
                            : (s + u - 1) * corner[3][k] + (1 - s) * corner[2][k] + (1 - u) * corner[1][k];
    }
    const float lit[3] = {emissive.r + ambient.r * ambientLight.r + diffuse.r * accum[0],
                          emissive.g + ambient.g * ambientLight.g + diffuse.g * accum[1],
                          emissive.b + ambient.b * ambientLight.b + diffuse.b * accum[2]};
    const uint8_t* pixel = shot->GetPixels() + (size_t(py) * w + px) * 4;  // B, G, R, X
    for (int k = 0; k < 3; ++k) {
      const float expected = std::min(1.0f, lit[k]) * texels[t][k];
      // One step more than in the single-pass tests, as the passes are rounded one by one before
      // they are added.
      EXPECT_NEAR(pixel[2 - k], expected, 3.0f) << "channel " << k;
    }
  }
}


// A quad with base, dark and glow maps and a sphere-mapped environment whose pixel program takes
// more samplers than the card has: the environment and glow work moves into a pass added on top,
// and the frame equals the one-pass frame of a card without the limit. The added pass draws the
// vertex-lit colour again (its vertex program keeps the emissive and ambient terms), so the
// material's colours are black and no light reaches the quad.
TEST_F(DrawTest, EnvironmentAndGlowMoveToAnAddedPassWhenSamplersRunOut) {
  pt::D3D9DrawNewDevices(1);
  Open(false, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend here";
  StandardMaterialRun run(r_);
  ASSERT_TRUE(run.ready);
  struct LimitsBack {
    // Takes the sampler limits back on each way out of the test, so that later tests compile
    // without them.
    ~LimitsBack() { pt::ResetD3DX(); }
  } limitsBack;
  const std::vector<std::array<uint8_t, 3>> texels = {{255, 128, 0}, {0, 255, 128}, {128, 0, 255}, {255, 255, 255}};
  const std::vector<std::array<uint8_t, 3>> dark = {{200, 200, 200}, {255, 128, 255}, {64, 255, 64}, {128, 128, 128}};
  const std::vector<std::array<uint8_t, 3>> glow = {{40, 0, 0}, {0, 40, 0}, {0, 0, 40}, {20, 20, 20}};
  const std::vector<std::array<uint8_t, 3>> environment = {{30, 30, 0}, {0, 30, 30}, {30, 0, 30}, {10, 10, 10}};
  // Held until TearDown, and with it the quads of both frames, so no buffer of the first frame is
  // released and reused while the second one is drawn.
  NiNode* root = Hold(new NiNode);
  // Builds the same scene anew for each call, under a parent of its own. The effects hang on that
  // parent and so reach just this quad, not the one from the other call.
  auto frame = [&](size_t& draws) {
    NiPointer<NiTriShape> quad = LitQuadFromNif(nullptr);
    EXPECT_NE(quad, nullptr);
    // A fatal assertion cannot be used in a lambda that returns a value, so a missing quad ends in
    // a null picture, which the caller asserts on.
    if (!quad) return NiPixelDataPtr();
    NiTexturingProperty* texturing = AddBaseMap(quad, texels);
    texturing->SetMap(NiTexturingProperty::DARK_INDEX, NearestMap(dark));
    texturing->SetMap(NiTexturingProperty::GLOW_INDEX, NearestMap(glow));
    AddLitMaterial(quad, NiColor{0, 0, 0}, NiColor{0, 0, 0}, NiColor{0.5f, 0.5f, 0.5f});
    NiPointer<NiNode> parent = new NiNode;
    root->AttachChild(parent);
    parent->AttachChild(quad);
    NiPointer<NiTextureEffect> map = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    map->SetEffectTexture(Image2x2(environment));
    map->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
    parent->AttachEffect(map);
    NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
    // Present but without effect, as the material's ambient colour is black.
    ambient->SetAmbientColor(NiColor{0.5f, 0.5f, 0.5f});
    parent->AttachEffect(ambient);
    root->Update(0.0f);
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);
    return ShootFrame(quad, QuadCamera(), &draws);
  };
  // The reference: a standard material of its own, with caches of its own, on the unlimited card.
  TempDir referencePrograms;
  NiPointer<NiStandardMaterial> reference = new NiStandardMaterial(NiStandardMaterial::CreateFragmentLibrary(), true);
  r_->RegisterShaderProfiles(reference, false, false, false, false, referencePrograms.path().c_str());
  r_->SetDefaultMaterial(reference);
  size_t onePassDraws = 0, splitDraws = 0;
  // Drawn before the limits are set, since the programs are compiled while the frame is drawn.
  NiPixelDataPtr onePass = frame(onePassDraws);
  ASSERT_NE(onePass, nullptr);
  EXPECT_EQ(onePassDraws, 1u);

  // The renderer's standard material makes its programs for three samplers.
  r_->SetDefaultMaterial(r_->GetStandardMaterial());
  // The base, dark, glow and environment maps need four samplers, one more than the three allowed
  // here. Both profiles are limited, so the choice of profile does not offer a way around it.
  for (const char* profile : {"ps_2_0", "ps_3_0"}) {
    pt::D3DXProfileLimits limits;
    // The other limits are read first and written back unchanged, so the sampler count alone
    // forces the split.
    ASSERT_TRUE(pt::D3DXLimitsOf(profile, limits));
    limits.samplers = 3;
    ASSERT_TRUE(pt::SetD3DXProfileLimits(profile, limits));
  }
  NiPixelDataPtr split = frame(splitDraws);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(splitDraws, 2u);
  const uint32_t w = onePass->GetWidth(), h = onePass->GetHeight();
  int worst = 0;
  for (uint32_t i = 0; i < w * h * 4; ++i) {
    // The fourth byte of a pixel holds no colour and is left out.
    if (i % 4 == 3) continue;
    worst = std::max(worst, std::abs(int(onePass->GetPixels()[i]) - int(split->GetPixels()[i])));
  }
  EXPECT_LE(worst, 3);
  const uint8_t* centre = split->GetPixels() + (size_t(h / 2) * w + w / 2) * 4;
  // Two empty frames would be equal as well. The clear grey adds up to 3 x 128 = 384, so another
  // sum shows that the quad was there to compare.
  EXPECT_NE(centre[0] + centre[1] + centre[2], 3 * 0x80);  // the quad, not the clear colour
}

}  // namespace drawtest

// ---- bounding-volume visuals on screen ---------------------------------------------------------

namespace drawtest {

// The wireframes of a sphere, a box, a capsule and a union (sphere and half-space) in their
// colours: the leftmost and rightmost wire vertex of each shape, projected by the camera, show
// the shape's colour within a pixel.
TEST_F(DrawTest, BoundingVolumeVisualsDrawTheirWiresInTheirColours) {
  pt::D3D9DrawNewDevices(1);
  Open(true, NiDX9Renderer::FBMODE_LOCKABLE);
  pt::D3D9DrawNewDevices(0);
  if (!pt::D3D9Drawing(device_)) GTEST_SKIP() << "no drawing backend: draw records only";
  // All shapes stand at a depth of 6, one in each quarter of the view, so their wires do not
  // cross.
  NiSphereBV sphere(0.8f, GePoint3{-1.5f, 1.2f, 6});
  NiBoxBV box(GePoint3{0.6f, 0.5f, 0.7f}, GePoint3{1.5f, 1.2f, 6}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  NiCapsuleBV capsule(GePoint3{-1.5f, -1.2f, 6}, GePoint3{0.70710677f, 0.70710677f, 0}, 1.0f, 0.4f);
  NiUnionBV onion;
  // The sphere and the half-space are created for the union and handed over to it, while the other
  // volumes live on the stack.
  onion.AddBoundingVolume(new NiSphereBV(0.7f, GePoint3{1.5f, -1.2f, 6}));
  onion.AddBoundingVolume(new NiHalfSpaceBV(GePoint3{1.5f, -1.2f, 6}, GePoint3{0, 1, 0}));
  struct Shape {
    const NiBoundingVolume* volume;
    GePoint3 colour;
  } shapes[] = {{&sphere, {1, 0, 0}}, {&box, {0, 1, 0}}, {&capsule, {0, 0, 1}}, {&onion, {1, 1, 0}}};
  std::vector<NiPointer<NiNode>> nodes;
  for (const Shape& s : shapes) {
    NiPointer<NiNode> node = NiCollisionCreateVolumeVisual(s.volume, s.colour, 1.0f, nullptr);
    ASSERT_NE(node, nullptr);
    // The node has no parent, so its transforms, properties and effects are brought up to date
    // here, before the geometry is drawn by hand.
    node->Update(0.0f);
    node->UpdateProperties();
    node->UpdateEffects();
    ASSERT_EQ(node->GetArrayCount(), 1u) << "the union draws as its sphere alone";
    auto* geometry = NiDynamicCast<NiGeometry>(node->GetAt(0));
    ASSERT_NE(geometry, nullptr);
    geometry->RenderImmediate(r_);
    // Kept until the end, because the vertices are read again after the frame to find where the
    // wires should be.
    nodes.push_back(node);
  }
  // Ends and presents the frame, so the screen shot shows it complete.
  Close();
  NiPixelDataPtr shot = r_->TakeScreenShot(nullptr, nullptr);
  ASSERT_NE(shot, nullptr);
  const int w = int(shot->GetWidth()), h = int(shot->GetHeight());
  for (size_t k = 0; k < nodes.size(); ++k) {
    const NiGeometryData& data = *NiDynamicCast<NiGeometry>(nodes[k]->GetAt(0))->GetModelData();
    // Camera at the origin looking down +z, right +x, up +y, the frustum [-1, 1]^2 at distance 1.
    const GePoint3* v = data.GetVertices();
    uint16_t left = 0, right = 0;
    for (uint16_t i = 1; i < data.GetVertexCount(); ++i) {
      // Dividing by z gives the place on the screen, so the outermost vertices are chosen as the
      // camera sees them and not by x alone.
      if (v[i].x / v[i].z < v[left].x / v[left].z) left = i;
      if (v[i].x / v[i].z > v[right].x / v[right].z) right = i;
    }
    for (uint16_t i : {left, right}) {
      // From [-1, 1] to pixels: at a width of 64, x / z = -0.25 lands at 0.75 x 0.5 x 64 = 24. For
      // y the sign turns, as the rows run downwards.
      const float px = (v[i].x / v[i].z + 1.0f) * 0.5f * float(w);
      const float py = (1.0f - v[i].y / v[i].z) * 0.5f * float(h);
      bool found = false;
      // A wire is one pixel wide and may be drawn next to the computed place, so the 3 x 3 pixels
      // around it are searched, held to the image at its edges.
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int x = std::clamp(int(px) + dx, 0, w - 1), y = std::clamp(int(py) + dy, 0, h - 1);
          const uint8_t* p = shot->GetPixels() + (size_t(y) * w + x) * 4;  // B, G, R, X
          const GePoint3& c = shapes[k].colour;
          // Each channel may be off by 40, which still keeps the four colours and the grey
          // background apart.
          found = std::abs(int(p[2]) - int(255 * c.x)) <= 40 && std::abs(int(p[1]) - int(255 * c.y)) <= 40 &&
                  std::abs(int(p[0]) - int(255 * c.z)) <= 40;
        }
      EXPECT_TRUE(found) << "shape " << k << " vertex " << i << " at (" << px << ", " << py << ")";
    }
  }
  // Between the shapes the clear colour stays.
  const uint8_t* middle = shot->GetPixels() + (size_t(h / 2) * w + w / 2) * 4;
  EXPECT_EQ(middle[1], 0x80);
}

}  // namespace drawtest
