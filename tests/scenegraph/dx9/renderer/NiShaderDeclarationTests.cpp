// Shader declarations over the stand-in device: a geometry's declaration from its materials'
// vertex inputs, the device layout of the entries, the element conversions of the packer and
// the packing of whole streams.
#include <cmath>
#include <cstring>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace shaderdecltest {

using dx9test::DX9Test;
namespace pt = platform::test;
using Decl = NiShaderDeclaration;
using Entry = NiShaderRegisterEntry;

// Copies the values into an NiAlloc array that the caller hands on; nothing here frees it. An
// empty vector still gets room for one element, so the size passed to NiAlloc is never zero.
template <class T>
T* EngineArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// n vertices: position i = (i, 2i, 3i), normal (0, 0, 1) (with a frame: binormal (0, 1, 0),
// tangent (1, 0, 0)), colour (0.5, 1, 0, 1), set t = (t + i, 10t - i).
NiTriShapeData* MakeData(uint16_t n, bool normals, bool colors, uint16_t sets, bool frame = false) {
  // With a frame, the normal array holds three blocks of n: for n = 3, normals at 0-2, binormals
  // at 3-5 and tangents at 6-8.
  std::vector<GePoint3> p(n), nn(frame ? 3 * n : n);
  std::vector<NiColorA> c(n);
  // Texture sets lie one after the other, not interleaved: for n = 3, vertex 2 of set 1 is at
  // index 5 and holds (3, 8).
  std::vector<NiTexCoord> uv(size_t{n} * sets);
  for (uint16_t i = 0; i < n; ++i) {
    p[i] = GePoint3{float(i), 2.0f * i, 3.0f * i};
    nn[i] = GePoint3{0, 0, 1};
    if (frame) {
      nn[n + i] = GePoint3{0, 1, 0};
      nn[2 * n + i] = GePoint3{1, 0, 0};
    }
    c[i] = NiColorA{0.5f, 1.0f, 0.0f, 1.0f};
    for (uint16_t t = 0; t < sets; ++t) uv[size_t{t} * n + i] = NiTexCoord{float(t + i), 10.0f * t - i};
  }
  std::vector<uint16_t> tris = {0, 1, 2};
  // Absent attributes are passed as null rather than as empty arrays, which is how the tests get
  // data without normals, colours or texture sets.
  return new NiTriShapeData(n, EngineArray(p), normals ? EngineArray(nn) : nullptr, colors ? EngineArray(c) : nullptr,
                            sets ? EngineArray(uv) : nullptr, sets, frame ? 0x1000 : 0, 1, EngineArray(tris));
}

// Copies the bytes instead of casting the pointer, since a byte buffer promises neither alignment
// nor a float object at the offset.
float FloatAt(const uint8_t* bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes + offset, 4);
  return f;
}

uint32_t WordAt(const uint8_t* bytes, size_t offset) {
  uint32_t w;
  std::memcpy(&w, bytes + offset, 4);
  return w;
}

// One vertex input: stream, parameter, data type, semantic position, usage index.
struct Input {
  uint32_t stream, parameter, type, semantic, usageIndex;
};

// A material whose FillVertexInputs succeeds with its inputs, fails, or fails asking for the
// geometry's own inputs.
class InputMaterial : public NiMaterial {
public:
  // FAIL leaves the list as it was; DEFAULTS also returns false but marks the first entry, and
  // that mark is what separates the two answers.
  enum Mode { SUCCEED, FAIL, DEFAULTS };
  InputMaterial(const char* name, Mode mode, std::vector<Input> inputs = {})
      : NiMaterial(NiInternedString(name)), mode_(mode), inputs_(std::move(inputs)) {}

  // The two shader methods are fixed answers to complete the interface; these tests use the
  // material for its vertex inputs.
  bool IsShaderUpToDate(NiShader*, NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                        uint32_t) override {
    return true;
  }
  NiShader* GetShaderForGeometry(NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                                 uint32_t) override {
    return nullptr;
  }
  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry* list) override {
    // Counted before the mode is looked at, so failed requests count too.
    ++calls;
    if (mode_ == DEFAULTS) list[0].m_uiUsageIndex = Decl::DEFAULT_INPUTS;
    if (mode_ != SUCCEED) return false;
    uint32_t n = 0;
    for (const Input& in : inputs_) {
      // In an input list the stream number travels in m_uiPackingOffset. In a built declaration
      // the same field holds the entry's byte offset within its stream.
      list[n].m_uiPackingOffset = in.stream;
      list[n].m_uiInput = in.parameter;
      list[n].m_uiType = in.type;
      list[n].m_kSemantic = Decl::GetSemanticName(in.semantic);
      list[n].m_uiUsageIndex = in.usageIndex;
      ++n;
    }
    // The list carries no count, so its end is marked in the entry after the last input. The
    // caller's array therefore needs one entry more than there are inputs.
    list[n].m_uiUsageIndex = Decl::END_OF_INPUTS;
    return true;
  }
  uint32_t calls = 0;

private:
  Mode mode_;
  std::vector<Input> inputs_;
};

class ShaderDeclarationTest : public DX9Test {
protected:
  // The geometry managers and the conversion table are set up after the device capabilities. The
  // log is cleared last, so that messages from the setup do not count against a test.
  void SetUp() override {
    DX9Test::SetUp();
    NiDX9Renderer& r = RendererWithDevice();
    ASSERT_TRUE(r.InitDeviceCaps());
    ASSERT_TRUE(NiDX9RendererTestAccess::MakeGeometryManagers(r));
    NiD3DShaderDeclaration::InitializeConversions();
    pt::ClearD3D9ValidationLog();
  }
  // Undoes SetUp from the end: buffered geometry leaves its manager while renderer and device
  // still exist, and the base fixture goes last.
  void TearDown() override {
    for (NiGeometryData* d : buffered_) Renderer().GetGeometryDataManager()->RemoveGeometry(d, nullptr);
    buffered_.clear();
    NiD3DShaderDeclaration::ShutdownConversions();
    pt::ClearD3D9ValidationLog();
    DX9Test::TearDown();
  }

  // Returns null when the entry or stream count is refused. Tests that keep the result put it in
  // an NiPointer or on a shape.
  NiDX9ShaderDeclaration* Make(uint32_t entries, uint32_t streams) {
    return NiDX9ShaderDeclaration::Create(&Renderer(), entries, streams);
  }
  // Buffer data for the data in the unshared group, one stream per declaration stream.
  NiGeometryBufferData* Buffer(NiGeometryData* data, uint32_t streams = 1) {
    NiDX9GeometryDataManager* m = Renderer().GetGeometryDataManager();
    EXPECT_TRUE(m->AddGeometryToGroup(m->GetGroup(NiDX9GeometryDataManager::UNSHARED), data, nullptr));
    buffered_.push_back(data);
    auto* b = static_cast<NiGeometryBufferData*>(data->GetRendererData());
    // Adding the data to the group gives it its renderer data; the stream and vertex counts are
    // then filled in by hand for PackStream to work with.
    b->SetStreamCount(streams);
    b->m_uiVertexCount = data->GetVertexCount();
    return b;
  }
  // Locks just the chip's range of the shared vertex buffer and copies it out before unlocking, as
  // the pointer is not valid afterwards. The result can be longer than the packed vertices, so
  // callers check for a minimum size.
  std::vector<uint8_t> Contents(NiVBRegion* chip) {
    void* p = nullptr;
    EXPECT_EQ(chip->m_pkVB->Lock(chip->m_uiOffset, chip->m_uiSize, &p, 0), D3D_OK);
    std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + chip->m_uiSize);
    chip->m_pkVB->Unlock();
    return out;
  }

  // Holds references, so data added by Buffer outlives the test body's own pointers until TearDown
  // has removed it from the manager.
  std::vector<NiPointer<NiGeometryData>> buffered_;
};

// Lists a stream's entries in slot order as semantic plus usage index, such as "TEXCOORD1". A slot
// with no semantic string contributes an empty name, because building a std::string from null is
// undefined.
std::vector<std::string> Names(const NiShaderDeclaration& d, uint32_t stream) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < d.GetEntryCount(stream); ++i) {
    const Entry* e = d.GetEntry(stream, i);
    out.push_back(std::string(e->m_kSemantic.c_str() ? e->m_kSemantic.c_str() : "") + std::to_string(e->m_uiUsageIndex));
  }
  return out;
}

// ---- building a geometry's declaration ----------------------------------------------------

TEST_F(ShaderDeclarationTest, SemanticNamesLiveWithTheEngine) {
  EXPECT_STREQ(Decl::GetSemanticName(Decl::SEMANTIC_POSITION), "POSITION");
  EXPECT_STREQ(Decl::GetSemanticName(Decl::SEMANTIC_SAMPLE), "SAMPLE");
  // The count is one past the last semantic, so it yields an empty string object instead of a
  // name.
  EXPECT_FALSE(Decl::GetSemanticName(Decl::SEMANTIC_COUNT).Exists());
  EXPECT_EQ(Decl::GetSemanticIndex(NiInternedString("COLOR")), uint32_t(Decl::SEMANTIC_COLOR));
  // A fresh entry already reads as POSITION, but its invalid parameter and NONE type keep it out
  // of a device declaration until it is set.
  Entry fresh;
  EXPECT_EQ(fresh.m_kSemantic, Decl::GetSemanticName(Decl::SEMANTIC_POSITION));
  EXPECT_EQ(fresh.m_uiInput, uint32_t(Decl::SHADERPARAM_INVALID));
  EXPECT_EQ(fresh.m_uiType, uint32_t(Decl::SPTYPE_NONE));
}

// The first failure does not end the search: each material is asked once. When none supplies
// inputs, the call returns false and the earlier declaration stays on the shape.
TEST_F(ShaderDeclarationTest, GeometryWhoseMaterialsAllFailKeepsItsDeclaration) {
  NiPointer<NiTriShape> shape = new NiTriShape(MakeData(3, true, false, 1));
  NiPointer<InputMaterial> a = new InputMaterial("FailA", InputMaterial::FAIL);
  NiPointer<InputMaterial> b = new InputMaterial("FailB", InputMaterial::FAIL);
  shape->ApplyMaterial(a);
  shape->AddMaterial(b, 0);
  NiPointer<NiShaderDeclaration> old = Make(1, 1);
  shape->SetShaderDeclaration(old);
  EXPECT_FALSE(Decl::CreateForGeometry(shape));
  EXPECT_EQ(shape->GetShaderDeclaration(), old);
  EXPECT_EQ(a->calls, 1u);
  EXPECT_EQ(b->calls, 1u);
  EXPECT_FALSE(Decl::CreateForGeometry(nullptr));
}

TEST_F(ShaderDeclarationTest, MaterialAskingForDefaultsGetsTheGeometrysOwnData) {
  // Taking away the renderer's default material leaves the DEFAULTS answer as the thing under
  // test.
  Renderer().SetDefaultMaterial(nullptr);
  NiPointer<NiTriShape> shape = new NiTriShape(MakeData(3, true, false, 2));
  NiPointer<InputMaterial> m = new InputMaterial("Defaults", InputMaterial::DEFAULTS);
  shape->ApplyMaterial(m);
  ASSERT_TRUE(Decl::CreateForGeometry(shape));
  auto* d = NiDynamicCast<NiDX9ShaderDeclaration>(shape->GetShaderDeclaration());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetStreamCount(), 1u);
  EXPECT_EQ(Names(*d, 0), (std::vector<std::string>{"POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1"}));
  // Texture set t is parameter 5 + t, so the first set, in slot 2, is parameter 5.
  EXPECT_EQ(d->GetEntry(0, 2)->m_uiInput, 5u);
  EXPECT_EQ(d->GetEntry(0, 3)->m_uiType, uint32_t(Decl::SPTYPE_FLOAT2));
  // 40 bytes: three floats each for position and normal, two for each texture set.
  EXPECT_EQ(d->GetVertexStride(0), 12u + 12u + 8u + 8u);
}

// Uses data with colours, one texture set and a tangent frame, plus a skin that has a partition.
// The expected list fixes the order as well as the content: blend weights follow the position, the
// frame comes last, and no blend indices are asked for.
TEST_F(ShaderDeclarationTest, DefaultInputsFollowSkinColoursAndFrames) {
  NiPointer<NiTriShape> shape = new NiTriShape(MakeData(3, true, true, 1, true));
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  skin->SetSkinPartition(partition);
  shape->SetSkinInstance(skin);
  Entry list[Decl::MAX_VERTEX_INPUTS];
  Decl::GetDefaultVertexInputs(list, shape);
  std::vector<std::string> names;
  // The filled list has no count, so the walk relies on the end marker.
  for (uint32_t i = 0; list[i].m_uiUsageIndex != Decl::END_OF_INPUTS; ++i)
    names.push_back(std::string(list[i].m_kSemantic.c_str()) + std::to_string(list[i].m_uiUsageIndex));
  EXPECT_EQ(names, (std::vector<std::string>{"POSITION0", "BLENDWEIGHT0", "NORMAL0", "COLOR0", "TEXCOORD0",
                                             "BINORMAL0", "TANGENT0"}));
}

// An input is identified by semantic and usage index together. The second material's TEXCOORD0 is
// dropped although its stream, parameter and type all differ from the first one's.
TEST_F(ShaderDeclarationTest, MergedInputsKeepTheFirstOfASemanticAndSpanStreams) {
  NiPointer<NiTriShape> shape = new NiTriShape(MakeData(3, true, false, 1));
  NiPointer<InputMaterial> first =
      new InputMaterial("First", InputMaterial::SUCCEED,
                        {{0, 0, Decl::SPTYPE_FLOAT3, Decl::SEMANTIC_POSITION, 0},
                         {2, 5, Decl::SPTYPE_FLOAT2, Decl::SEMANTIC_TEXCOORD, 0}});
  NiPointer<InputMaterial> second =
      new InputMaterial("Second", InputMaterial::SUCCEED,
                        {{0, 6, Decl::SPTYPE_FLOAT4, Decl::SEMANTIC_TEXCOORD, 0},
                         {2, 3, Decl::SPTYPE_FLOAT3, Decl::SEMANTIC_NORMAL, 0},
                         {0, 1, Decl::SPTYPE_FLOAT1, Decl::SEMANTIC_BLENDWEIGHT, 0}});
  shape->ApplyMaterial(first);
  shape->AddMaterial(second, 0);
  ASSERT_TRUE(Decl::CreateForGeometry(shape));
  auto* d = NiDynamicCast<NiShaderDeclaration>(shape->GetShaderDeclaration());
  ASSERT_NE(d, nullptr);
  // Streams 0 and 2 are named, so the count runs to the highest one plus one and stream 1 exists
  // without entries.
  EXPECT_EQ(d->GetStreamCount(), 3u);
  // The largest stream sets this, not the total: four inputs survive the merge, two in each used
  // stream.
  EXPECT_EQ(d->GetMaxEntriesPerStream(), 2u);
  EXPECT_EQ(Names(*d, 0), (std::vector<std::string>{"POSITION0", "BLENDWEIGHT0"}));
  EXPECT_EQ(d->GetEntryCount(1), 0u);
  EXPECT_EQ(Names(*d, 2), (std::vector<std::string>{"TEXCOORD0", "NORMAL0"}));
  // The first material's texture coordinates won; blend weights are always three floats.
  EXPECT_EQ(d->GetEntry(2, 0)->m_uiInput, 5u);
  EXPECT_EQ(d->GetEntry(2, 0)->m_uiType, uint32_t(Decl::SPTYPE_FLOAT2));
  EXPECT_EQ(d->GetEntry(0, 1)->m_uiType, uint32_t(Decl::SPTYPE_FLOAT3));
}

TEST_F(ShaderDeclarationTest, InputListsStopAtSixteenAndStreamsPastTheDeviceAreRefused) {
  Entry merged[Decl::MAX_VERTEX_INPUTS];
  Entry source[Decl::MAX_VERTEX_INPUTS];
  uint32_t count = 0;
  for (uint32_t round = 0; round < 2; ++round) {
    for (uint32_t i = 0; i < 8; ++i) {
      source[i].m_kSemantic = Decl::GetSemanticName(Decl::SEMANTIC_TEXCOORD);
      // The rounds give usage indices 0-7 and then 8-15, so none of the sixteen is a duplicate and
      // each takes a place.
      source[i].m_uiUsageIndex = round * 8 + i;
    }
    source[8].m_uiUsageIndex = Decl::END_OF_INPUTS;
    // The count is passed by reference and carries over: 8 after the first round, 16 after the
    // second.
    EXPECT_TRUE(Decl::MergeVertexInputs(merged, source, count));
  }
  EXPECT_EQ(count, 16u);
  source[0].m_uiUsageIndex = 3;  // already merged, but the list is full
  source[1].m_uiUsageIndex = Decl::END_OF_INPUTS;
  EXPECT_FALSE(Decl::MergeVertexInputs(merged, source, count));
  EXPECT_EQ(count, 16u);

  NiPointer<NiTriShape> shape = new NiTriShape(MakeData(3, true, false, 1));
  // Stream 40 would need a declaration of 41 streams, so one high stream number is enough to make
  // the creation fail.
  NiPointer<InputMaterial> far =
      new InputMaterial("Far", InputMaterial::SUCCEED, {{40, 0, Decl::SPTYPE_FLOAT3, Decl::SEMANTIC_POSITION, 0}});
  shape->ApplyMaterial(far);
  EXPECT_FALSE(Decl::CreateForGeometry(shape));
  EXPECT_EQ(Make(1, Renderer().GetMaxStreams() + 1), nullptr);
  // Direct3D 9 allows 64 elements in a declaration besides the end marker, so 65 entries are one
  // too many.
  EXPECT_EQ(Make(65, 1), nullptr);
}

TEST_F(ShaderDeclarationTest, EntriesAreCheckedAndOnlyChangesMarkTheDeclaration) {
  // Four slots (0-3) and two streams (0-1). The calls below go one past each limit, and parameter
  // 15 is one past the binormal at 14. Refused calls must not mark the declaration as modified.
  NiPointer<NiDX9ShaderDeclaration> d = Make(4, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->SetEntryByParameter(4, 0, Decl::SPTYPE_FLOAT3, 0));
  EXPECT_FALSE(d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3, 2));
  EXPECT_FALSE(d->SetEntryByParameter(0, 15, Decl::SPTYPE_FLOAT3, 0));
  EXPECT_FALSE(d->RemoveEntry(4, 0));
  EXPECT_FALSE(d->IsModified());

  ASSERT_TRUE(d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3));
  // Skips slot 1, which stays unused. Parameter 7 is the third texture set, hence usage index 2
  // below.
  ASSERT_TRUE(d->SetEntryByParameter(2, 7, Decl::SPTYPE_FLOAT2));
  EXPECT_EQ(d->GetEntry(0, 2)->m_uiUsageIndex, 2u);
  IDirect3DVertexDeclaration9* built = nullptr;
  uint32_t streams = 0;
  ASSERT_TRUE(d->GetD3DDeclaration(built, streams));
  // Both streams are reported although the entries are in stream 0.
  EXPECT_EQ(streams, 2u);
  EXPECT_FALSE(d->IsModified());
  // Writing the same values again is accepted but leaves the flag clear, so an unchanged
  // declaration is not built a second time.
  EXPECT_TRUE(d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3));
  EXPECT_FALSE(d->IsModified());
  EXPECT_TRUE(d->RemoveEntry(2));
  EXPECT_TRUE(d->IsModified());
  // Removing an entry empties its slot without closing the gap: the count stays 3 while the stride
  // falls from 20 to 12.
  EXPECT_EQ(d->GetEntryCount(0), 3u);
  EXPECT_EQ(d->GetVertexStride(0), 12u);
}

// ---- device layout ------------------------------------------------------------------------

TEST_F(ShaderDeclarationTest, EntriesAreLaidOutInSlotOrderWithAnEndMarker) {
  // Offsets add up within a stream: 0, 12 and 24, ending in a stride of 32. Stream 1 starts again
  // at 0, and its three unused slots take no space.
  NiPointer<NiDX9ShaderDeclaration> d = Make(4, 2);
  d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(1, 3, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(2, 5, Decl::SPTYPE_FLOAT2);
  d->SetEntryByParameter(3, 4, Decl::SPTYPE_UBYTECOLOR, 1);  // a lone fourth entry
  EXPECT_EQ(d->GetVertexStride(0), 32u);
  EXPECT_EQ(d->GetVertexStride(1), 4u);
  EXPECT_EQ(d->GetVertexStride(2), 0u);
  // Four used entries plus the end marker.
  ASSERT_EQ(d->GetElementCount(), 5u);
  const D3DVERTEXELEMENT9* e = d->GetElements();
  // The columns are stream, offset, type, method, usage and usage index, in Direct3D's own
  // numbers. The last row is the standard end marker, with stream 0xFF and the unused type 17.
  const uint32_t expected[5][6] = {{0, 0, 2, 0, 0, 0},  {0, 12, 2, 0, 3, 0}, {0, 24, 1, 0, 5, 0},
                                   {1, 0, 4, 0, 10, 0}, {0xFF, 0, 17, 0, 0, 0}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].Stream, expected[i][0]);
    EXPECT_EQ(e[i].Offset, expected[i][1]);
    EXPECT_EQ(e[i].Type, expected[i][2]);
    EXPECT_EQ(e[i].Method, expected[i][3]);
    EXPECT_EQ(e[i].Usage, expected[i][4]);
    EXPECT_EQ(e[i].UsageIndex, expected[i][5]);
  }
  // Building the layout also writes the computed byte offset back into the entry.
  EXPECT_EQ(d->GetEntry(0, 2)->m_uiPackingOffset, 24u);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());

  // A semantic none of the 14 names counts as POSITION.
  NiPointer<NiDX9ShaderDeclaration> odd = Make(1, 1);
  // SetEntry takes the stream first and the slot second, while SetEntryByParameter takes the slot
  // first and the stream last. The set top bit of the input names an additional-data channel, here
  // channel 0.
  odd->SetEntry(0, 0, 0x80000000u, Decl::SPTYPE_FLOAT1, NiInternedString("SHINE"), 0, 0);
  IDirect3DVertexDeclaration9* built = nullptr;
  uint32_t streams = 0;
  EXPECT_TRUE(odd->GetD3DDeclaration(built, streams));
  EXPECT_EQ(odd->GetElements()[0].Usage, 0u);
}

// An entry counts as used only with both a valid parameter and a type. Here one slot lacks the
// parameter and the other the type, so the build fails, returns no declaration and leaves the
// modified flag set for another try.
TEST_F(ShaderDeclarationTest, DeclarationWithoutUsedEntriesBuildsNothing) {
  NiPointer<NiDX9ShaderDeclaration> d = Make(2, 1);
  d->SetEntry(0, 0, Decl::SHADERPARAM_INVALID, Decl::SPTYPE_FLOAT3, Decl::GetSemanticName(0), 0, 0);
  d->SetEntry(0, 1, 0, Decl::SPTYPE_NONE, Decl::GetSemanticName(0), 0, 0);
  IDirect3DVertexDeclaration9* built = nullptr;
  uint32_t streams = 0;
  EXPECT_FALSE(d->GetD3DDeclaration(built, streams));
  EXPECT_EQ(built, nullptr);
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(d->GetVertexStride(0), 0u);
  // A type past the device's builds nothing either, and the next use tries again.
  d->SetEntry(0, 0, 0, 0x105, Decl::GetSemanticName(0), 0, 0);
  EXPECT_FALSE(d->GetD3DDeclaration(built, streams));
  // The element's type field is one byte. Plain truncation would turn 0x105 into 5, a valid type,
  // so the value is stored as 0xFF instead.
  EXPECT_EQ(d->GetElements()[0].Type, 0xFFu);
  d->SetEntry(0, 0, 0, Decl::SPTYPE_FLOAT3, Decl::GetSemanticName(0), 0, 0);
  EXPECT_TRUE(d->GetD3DDeclaration(built, streams));
}

TEST_F(ShaderDeclarationTest, UsagesMapToParameters) {
  struct Row {
    uint32_t usage, index;
    bool ok;
    uint32_t parameter, type;
  };
  // Texture coordinates map to 5 plus the usage index, and index 7 gives 12. Index 8 would run
  // into 13, which is the tangent, so it is refused. Point size and fog have no parameter.
  const Row rows[] = {
      {D3DDECLUSAGE_POSITION, 0, true, 0, 2},  {D3DDECLUSAGE_BLENDWEIGHT, 0, true, 1, 2},
      {D3DDECLUSAGE_BLENDINDICES, 0, true, 2, 4}, {D3DDECLUSAGE_NORMAL, 0, true, 3, 2},
      {D3DDECLUSAGE_TEXCOORD, 0, true, 5, 1},  {D3DDECLUSAGE_TEXCOORD, 7, true, 12, 1},
      {D3DDECLUSAGE_TEXCOORD, 8, false, 0, 0}, {D3DDECLUSAGE_TANGENT, 0, true, 13, 2},
      {D3DDECLUSAGE_BINORMAL, 0, true, 14, 2}, {D3DDECLUSAGE_COLOR, 1, true, 4, 4},
      {D3DDECLUSAGE_PSIZE, 0, false, 0, 0},    {D3DDECLUSAGE_FOG, 0, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.usage << "/" << r.index);
    // 99 is not an expected result in any row, so an output left unwritten shows up. After a
    // refusal the outputs are not checked.
    uint32_t parameter = 99, type = 99, usage = 99, extra = 99;
    ASSERT_EQ(NiD3DShaderDeclaration::ParameterFromUsage(r.usage, r.index, parameter, type, usage, extra), r.ok);
    if (!r.ok) continue;
    EXPECT_EQ(parameter, r.parameter);
    EXPECT_EQ(type, r.type);
    EXPECT_EQ(usage, r.usage);
    EXPECT_EQ(extra, 0u);
  }
}

// ---- element conversions ------------------------------------------------------------------

// An additional-data channel of `vertices` elements of the given type and unit size.
NiAdditionalGeometryData* Channel(uint16_t vertices, uint32_t type, uint32_t unit, const void* bytes) {
  // Builds one channel in one block with the units packed tightly: a unit of 3 bytes for 2
  // vertices needs a 6-byte source. The source must hold at least that many bytes.
  auto* extra = new NiAdditionalGeometryData(vertices, 1);
  const uint32_t size = unit * vertices;
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size);
  EXPECT_TRUE(extra->SetDataBlock(0, copy.data(), size, true));
  EXPECT_TRUE(extra->SetDataStream(0, 0, 0, type, vertices, unit, unit));
  return extra;
}

// Leaves the semantic at its default, because the conversion is chosen by parameter and type.
Entry EntryOf(uint32_t parameter, uint32_t type) {
  Entry e;
  e.m_uiInput = parameter;
  e.m_uiType = type;
  return e;
}

TEST_F(ShaderDeclarationTest, ConversionsFillOneElementPerVertex) {
  // Fixed-point values are divided by 2^31: INT32_MIN becomes -1.0 and 1 << 30 becomes 0.5.
  const int32_t fixed[2] = {INT32_MIN, 1 << 30};
  // The sign matters when widening: -2 becomes 0xFFFE as a short, but keeps its bit pattern 0xFE
  // when copied into UBYTE4.
  const int8_t bytes[4] = {-2, 5, 127, -128};
  const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
  const float pair[4] = {1.5f, -2.75f, 300.0f, -7.0f};
  struct Row {
    const char* name;
    uint32_t parameter, type;
    uint32_t channelType, unit;  // 0: the geometry's own arrays
    const void* channel;
    bool colors;
    // An empty list means that PackEntry returns 0 and writes nothing. That differs from a list of
    // zeros, where the source is missing but the element is still filled.
    std::vector<uint32_t> words;  // the destination of two vertices, 16 bytes apart
  };
  // Expected floats are given as bit patterns, so one table of words serves floats, shorts, bytes
  // and colours alike.
  auto f = [](float v) {
    uint32_t w;
    std::memcpy(&w, &v, 4);
    return w;
  };
  // The colour (0.5, 1, 0, 1) packs as alpha, red, green, blue: 0.5 * 255 is rounded up to 0x80,
  // which gives 0xFF80FF00. Without colours the result is opaque white, not zero.
  const Row rows[] = {
      {"colour as D3DCOLOR", 4, Decl::SPTYPE_UBYTECOLOR, 0, 0, nullptr, true, {0xFF80FF00u, 0xFF80FF00u}},
      {"no colours", 4, Decl::SPTYPE_UBYTECOLOR, 0, 0, nullptr, false, {0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"positions into FLOAT4", 0, Decl::SPTYPE_FLOAT4, 0, 0, nullptr, false,
       {f(0), f(0), f(0), 0, f(1), f(2), f(3), 0}},
      {"missing set", 6, Decl::SPTYPE_FLOAT2, 0, 0, nullptr, false, {0, 0, 0, 0}},
      {"fixed point", 0x80000000u, Decl::SPTYPE_FLOAT1, 5, 4, fixed, false, {f(-1.0f), f(0.5f)}},
      {"signed bytes into shorts", 0x80000000u, Decl::SPTYPE_SHORT2, 22, 2, bytes, false, {0x0005FFFEu, 0xFF80007Fu}},
      {"bytes into UBYTE4", 0x80000000u, Decl::SPTYPE_UBYTE4, 22, 2, bytes, false, {0x000005FEu, 0x0000807Fu}},
      {"three bytes as a colour", 0x80000000u, Decl::SPTYPE_UBYTECOLOR, 27, 3, rgb, false, {0xFF0A141Eu, 0xFF28323Cu}},
      {"floats truncated into shorts", 0x80000000u, Decl::SPTYPE_SHORT4, 2, 8, pair, false,
       {0xFFFE0001u, 0, 0xFFF9012Cu, 0}},
      {"a missing channel", 0x80000003u, Decl::SPTYPE_FLOAT2, 5, 4, fixed, false, {0, 0, 0, 0}},
      {"a unit too small for its type", 0x80000000u, Decl::SPTYPE_FLOAT2, 2, 4, fixed, false, {}},
      {"tangents without a frame", 13, Decl::SPTYPE_FLOAT3, 0, 0, nullptr, false, {}},
      {"blend weights without a partition", 1, Decl::SPTYPE_FLOAT3, 0, 0, nullptr, false, {0, 0, 0, 0, 0, 0}},
      {"no parameter", Decl::SHADERPARAM_INVALID, Decl::SPTYPE_FLOAT3, 0, 0, nullptr, false, {}},
      {"a type without conversions", 0, 8, 0, 0, nullptr, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NiPointer<NiTriShapeData> data = MakeData(2, true, r.colors, 1);
    if (r.channelType) data->SetAdditionalGeometryData(Channel(2, r.channelType, r.unit, r.channel));
    // Eight words make two vertices at a stride of 16 bytes. The fill value shows which words were
    // touched.
    std::vector<uint32_t> out(8, 0xABABABABu);
    const uint32_t written = NiD3DShaderDeclaration::PackEntry(2, data, nullptr, nullptr, EntryOf(r.parameter, r.type),
                                                               16, out.data());
    const uint32_t size = NiD3DShaderDeclaration::GetTypeSize(r.type);
    // The result counts the element bytes written and not the stride: two FLOAT2 elements return
    // 16, although they span more in the destination.
    EXPECT_EQ(written, r.words.empty() ? 0u : 2 * size);
    if (r.words.empty()) {
      EXPECT_EQ(out, std::vector<uint32_t>(8, 0xABABABABu));
      continue;
    }
    const uint32_t perVertex = size / 4;
    for (uint32_t v = 0; v < 2; ++v) {
      for (uint32_t k = 0; k < perVertex; ++k) EXPECT_EQ(out[v * 4 + k], r.words[v * perVertex + k]) << v << "/" << k;
      // Words between the end of the element and the next vertex belong to other entries, so a
      // conversion must leave them alone.
      for (uint32_t k = perVertex; k < 4; ++k) EXPECT_EQ(out[v * 4 + k], 0xABABABABu);
    }
  }
}

// A partition of two vertices, vertex map (2, 0), with `perVertex` weights and bone indices each.
struct PartitionFixture {
  NiSkinPartitionRecord p;
  // Weight and bone index k of partition vertex v are both 10v + k. The weights do not sum to one;
  // they are distinct so that a value read from the wrong vertex or bone is noticed.
  PartitionFixture(uint16_t perVertex, std::vector<uint16_t> map = {2, 0}) {
    p.m_usVertices = uint16_t(map.size());
    p.m_usBonesPerVertex = perVertex;
    p.m_pusVertexMap = EngineArray(map);
    std::vector<float> w;
    std::vector<uint8_t> b;
    for (uint32_t v = 0; v < map.size(); ++v) {
      for (uint32_t k = 0; k < perVertex; ++k) {
        w.push_back(float(10 * v + k));
        b.push_back(uint8_t(10 * v + k));
      }
    }
    // Weights and bone indices are stored in partition order, so entry v belongs to partition
    // vertex v and not to the mesh vertex in the map.
    p.m_pfWeights = EngineArray(w);
    p.m_pucBonePalette = EngineArray(b);
  }
};

TEST_F(ShaderDeclarationTest, PartitionsGatherVerticesThroughTheirMapButNotTheirBlendData) {
  NiPointer<NiTriShapeData> data = MakeData(3, true, false, 1);
  PartitionFixture four(4);
  std::vector<float> out(8, -1.0f);
  ASSERT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &four.p, EntryOf(0, Decl::SPTYPE_FLOAT3), 16, out.data()),
            24u);
  // Map entry 0 names mesh vertex 2, at (2, 4, 6), and entry 1 names vertex 0, at the origin. The
  // -1 in each fourth place is the untouched gap.
  EXPECT_EQ(out, (std::vector<float>{2, 4, 6, -1, 0, 0, 0, -1}));
  ASSERT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &four.p, EntryOf(1, Decl::SPTYPE_FLOAT3), 16, out.data()),
            24u);
  // The rows are not swapped by the map, and the fourth weight is dropped because the element
  // holds three floats.
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, -1, 10, 11, 12, -1}));
  std::vector<uint32_t> indices(2, 0);
  // Blend indices declared as D3DCOLOR are packed as UBYTE4.
  ASSERT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &four.p, EntryOf(2, Decl::SPTYPE_UBYTECOLOR), 4,
                                              indices.data()),
            8u);
  // Bytes 0, 1, 2, 3 keep their order in memory; a D3DCOLOR conversion would have swapped the
  // first and third.
  EXPECT_EQ(indices, (std::vector<uint32_t>{0x03020100u, 0x0D0C0B0Au}));

  // Bad partitions: a map naming a vertex the data lacks, more than four bones per vertex, a
  // count past the partition's vertices.
  PartitionFixture outside(2, {1, 3});
  PartitionFixture five(5);
  std::vector<float> untouched(8, -1.0f);
  EXPECT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &outside.p, EntryOf(0, Decl::SPTYPE_FLOAT3), 16,
                                              untouched.data()),
            0u);
  EXPECT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &five.p, EntryOf(1, Decl::SPTYPE_FLOAT3), 16,
                                              untouched.data()),
            0u);
  EXPECT_EQ(NiD3DShaderDeclaration::PackEntry(2, data, nullptr, &five.p, EntryOf(2, Decl::SPTYPE_UBYTE4), 4,
                                              untouched.data()),
            0u);
  // The mesh has three vertices but the partition two, so here the partition sets the limit. The
  // next call has no partition and goes past the mesh's own count.
  EXPECT_EQ(NiD3DShaderDeclaration::PackEntry(3, data, nullptr, &four.p, EntryOf(5, Decl::SPTYPE_FLOAT2), 16,
                                              untouched.data()),
            0u);
  EXPECT_EQ(NiD3DShaderDeclaration::PackEntry(4, data, nullptr, nullptr, EntryOf(0, Decl::SPTYPE_FLOAT3), 16,
                                              untouched.data()),
            0u);
  // Checked once after the refused calls, since each was given the same buffer.
  EXPECT_EQ(untouched, std::vector<float>(8, -1.0f));
}

// ---- packing streams ----------------------------------------------------------------------

TEST_F(ShaderDeclarationTest, PackStreamRewritesWhatTheRevisionAsks) {
  NiPointer<NiTriShapeData> data = MakeData(3, true, true, 1);
  const float extra[3] = {7, 8, 9};
  // One float per vertex, which the fifth entry reads as channel 0.
  data->SetAdditionalGeometryData(Channel(3, 1, 4, extra));
  NiGeometryBufferData* buffer = Buffer(data);
  NiPointer<NiDX9ShaderDeclaration> d = Make(5, 1);
  d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(1, 3, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(2, 4, Decl::SPTYPE_UBYTECOLOR);
  d->SetEntryByParameter(3, 5, Decl::SPTYPE_FLOAT2);
  d->SetEntry(0, 4, 0x80000000u, Decl::SPTYPE_FLOAT1, NiInternedString("FOG"), 0, 0);
  // 40 bytes per vertex, with the position at 0, normal at 12, colour at 24, texture coordinates
  // at 28 and the extra float at 36. The reads below use these offsets.
  const uint32_t stride = 12 + 12 + 4 + 8 + 4;
  ASSERT_EQ(d->GetVertexStride(0), stride);

  // A new chip is written whole whatever the revision says.
  NiVBRegion* chip = d->PackStream(data, nullptr, nullptr, 0x08, nullptr, 0, nullptr);
  ASSERT_NE(chip, nullptr);
  // Packing also records the device declaration and the stride in the geometry's buffer data.
  EXPECT_EQ(buffer->GetVertexDeclaration(), d->UpdateD3DDeclaration());
  EXPECT_EQ(buffer->GetStride(0), stride);
  std::vector<uint8_t> bytes = Contents(chip);
  ASSERT_GE(bytes.size(), 3u * stride);
  // Vertex 1 starts at byte 40 and its position is (1, 2, 3), so the y at offset 4 reads 2.
  EXPECT_EQ(FloatAt(bytes.data(), stride + 4), 2.0f);
  EXPECT_EQ(FloatAt(bytes.data(), stride + 20), 1.0f);
  EXPECT_EQ(WordAt(bytes.data(), stride + 24), 0xFF80FF00u);
  EXPECT_EQ(FloatAt(bytes.data(), stride + 28), 1.0f);
  EXPECT_EQ(FloatAt(bytes.data(), stride + 36), 8.0f);

  // Revision 0x08 on the same chip: texture sets and the extra channel only.
  GePoint3* p = data->GetVertices();
  // Position, colour, texture coordinates and extra float of vertex 1 all change in the source, so
  // whatever keeps its old value in the chip was skipped by the revision.
  p[1] = GePoint3{50, 50, 50};
  data->GetColors()[1] = NiColorA{0, 0, 0, 0};
  data->GetTextures()[1] = NiTexCoord{60, 61};
  uint32_t blockSize = 0;
  unsigned char* block = data->GetAdditionalGeometryData()->GetDataBlock(0, blockSize);
  ASSERT_EQ(blockSize, 12u);
  const float ninetyNine = 99.0f;
  // Writes straight into the channel's block; byte 4 is where vertex 1's float begins.
  std::memcpy(block + 4, &ninetyNine, 4);
  NiVBRegion* again = d->PackStream(data, nullptr, nullptr, 0x08, chip, 0, nullptr);
  ASSERT_EQ(again, chip);
  bytes = Contents(chip);
  // Position and colour still hold their old values, while texture coordinates and the extra float
  // follow the source.
  EXPECT_EQ(FloatAt(bytes.data(), stride + 0), 1.0f);
  EXPECT_EQ(WordAt(bytes.data(), stride + 24), 0xFF80FF00u);
  EXPECT_EQ(FloatAt(bytes.data(), stride + 28), 60.0f);
  EXPECT_EQ(FloatAt(bytes.data(), stride + 36), 99.0f);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());

  // Into a destination of the caller's, nothing is locked and the chip comes back as given.
  std::vector<uint8_t> own(3 * stride, 0);
  // Revision 0xFF packs the position too, so the 50 that the previous call skipped appears here.
  EXPECT_EQ(d->PackStream(data, nullptr, nullptr, 0xFF, chip, 0, own.data()), chip);
  EXPECT_EQ(FloatAt(own.data(), stride), 50.0f);
  // A stream the declaration lacks fails.
  EXPECT_EQ(d->PackStream(data, nullptr, nullptr, 0xFF, chip, 1, nullptr), nullptr);
}

TEST_F(ShaderDeclarationTest, SoftwareSkinningWritesDeformedPositionsAndNormals) {
  NiPointer<NiTriShapeData> data = MakeData(2, true, false, 1);
  // A turn about z leaves (0, 0, 1) unchanged, so one normal is pointed along x to show that
  // normals are rotated.
  data->GetNormals()[0] = GePoint3{1, 0, 0};
  // One bone moved 10 along x and turned a quarter about z, weighting both vertices fully.
  NiPointer<NiNode> bone = new NiNode;
  GeTransform moved;
  moved.translate = GePoint3{10, 0, 0};
  moved.rotation.MakeZRotation(NI_HALF_PI);
  bone->SetWorldTransform(moved);
  // The record array and its weight list are handed to NiSkinData below, and the test frees
  // neither.
  auto* records = new NiSkinData::BoneData[1];
  records[0].m_usVerts = 2;
  records[0].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(2);
  // Each pair is a vertex index and its weight; a weight of 1 makes the result the bone's
  // transform alone.
  records[0].m_pkBoneVertData[0] = {0, 1.0f};
  records[0].m_pkBoneVertData[1] = {1, 1.0f};
  NiAVObject* bones[1] = {bone};
  NiPointer<NiSkinInstance> skin =
      new NiSkinInstance(new NiSkinData(1, records, GeTransform(), data->GetVertices(), 2), nullptr, bones);
  Buffer(data);
  NiPointer<NiDX9ShaderDeclaration> d = Make(3, 1);
  d->SetEntryByParameter(0, 0, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(1, 3, Decl::SPTYPE_FLOAT3);
  d->SetEntryByParameter(2, 5, Decl::SPTYPE_FLOAT2);
  // A skin without a partition is what leads to deformation on the CPU while the stream is packed.
  NiVBRegion* chip = d->PackStream(data, skin, nullptr, 0xFF, nullptr, 0, nullptr);
  ASSERT_NE(chip, nullptr);
  const std::vector<uint8_t> bytes = Contents(chip);
  const GePoint3 normals[2] = {{1, 0, 0}, {0, 0, 1}};
  for (uint32_t v = 0; v < 2; ++v) {
    SCOPED_TRACE(v);
    // Positions are rotated and moved, normals only rotated. Vertex 0 lies at the origin and so
    // ends up at (10, 0, 0).
    const GePoint3 position = moved.rotation * data->GetVertices()[v] + moved.translate;
    const GePoint3 normal = moved.rotation * normals[v];
    // The last two values are the texture coordinates (v, -v), which skinning must pass through
    // unchanged.
    const float expected[8] = {position.x, position.y, position.z, normal.x, normal.y, normal.z, float(v), -float(v)};
    // Compared with a tolerance, because the sine and cosine of a rounded half pi are not exact.
    for (uint32_t k = 0; k < 8; ++k) EXPECT_NEAR(FloatAt(bytes.data(), v * 32 + 4 * k), expected[k], 1e-4f) << k;
  }
  // The rotation moved the vertex, so the deformation was really applied.
  EXPECT_NEAR(FloatAt(bytes.data(), 32), 12.0f, 1e-4f);
}

}  // namespace shaderdecltest
