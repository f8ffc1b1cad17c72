/*
 * Checks skinning from file to deformed vertices: loading, linking, saving, cloning, bounds,
 * purging and the queries a skin instance answers. The file tests describe a small skinned mesh
 * with SkinnedFile, change a field or two, load the bytes and pick the result apart with Unpack;
 * some save it again with Resave and compare. The remaining tests build their objects in memory,
 * mostly through Rig, a full node tree, or DeformRig, which has bones with hand-set world
 * transforms and no tree. Expected values are worked out beside the calls with the same math
 * types, so sphere results can be compared exactly while deformed points need a tolerance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/scenegraph/core/skin/SkinTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace skintest;
using niftest::RecordingRenderer;

class SkinTest : public rendertest::RenderTest {};

// Returns an object nobody owns yet; the caller must hand it to an owner, as Rig does by attaching
// it to its root.
NiTriShape* SkinTriangle() {
  return new NiTriShape(3, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0,
                        1, EngineArray<uint16_t>({0, 1, 2}));
}

// Only the root is held by a counted pointer. The shape and skin are borrowed from the graph below
// it and last only as long as something keeps that graph alive.
struct Loaded {
  NiPointer<NiNode> root;
  NiTriShape* shape = nullptr;
  NiSkinInstance* skin = nullptr;
};

// Expects the shape to be child 0 of the top node. A step that fails leaves the later members
// null, so a test that asserts the skin has covered the root and the shape as well.
Loaded Unpack(NiObject* top) {
  Loaded l;
  l.root = NiDynamicCast<NiNode>(top);
  if (!l.root) return l;
  l.shape = NiDynamicCast<NiTriShape>(l.root->GetAt(0));
  if (l.shape) l.skin = l.shape->GetSkinInstance();
  return l;
}

TEST_F(SkinTest, StartUpRegistersTheSkinAndStreamClasses) {
  // Streams create blocks by class name, so a missing entry here would make files with that block
  // unreadable.
  for (const char* name : {"NiAdditionalGeometryData", "NiSkinData", "NiSkinInstance", "NiSkinPartition",
                           "NiVertWeightsExtraData"}) {
    EXPECT_TRUE(NiObjectFactory::GetCreateFunction(name)) << name;
  }
  NiPointer<NiSkinInstance> instance = new NiSkinInstance;
  EXPECT_EQ(instance->GetClassInfo(), &NiSkinInstance::ms_RTTI);
  EXPECT_TRUE(instance->IsKindOf(NiObject::ms_RTTI));
}

TEST_F(SkinTest, FilesBindTheSkinToItsBonesInEveryForm) {
  struct Form {
    const char* what;
    uint32_t version;
    bool bigEndian;
  };
  const Form forms[] = {
      {"10.1.0.100: the partition hangs on the skin data", Version(10, 1, 0, 100), false},
      {"10.1.0.101: the instance links it", Version(10, 1, 0, 101), false},
      {"20.0.0.5", Version(20, 0, 0, 5), false},
      {"20.3.0.9", Version(20, 3, 0, 9), false},
      {"20.3.0.9 big-endian", Version(20, 3, 0, 9), true},
  };
  // Each form gets its own stream and file, so nothing carries over from one version to the next.
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    SkinnedFile file;
    file.version = form.version;
    file.bigEndian = form.bigEndian;
    NiNifStream in;
    ASSERT_TRUE(Load(in, file.Bytes())) << in.GetLastErrorMessage();
    Loaded l = Unpack(in.GetObjectAt(0));
    ASSERT_TRUE(l.skin);
    NiSkinData* data = l.skin->GetSkinData();
    ASSERT_TRUE(data);
    ASSERT_EQ(l.skin->GetBoneCount(), 2u);
    // The links must resolve to the very nodes in the loaded tree, where the shape is child 0 and
    // the bones are children 1 and 2.
    EXPECT_EQ(l.skin->GetRootParent(), l.root.Get());
    EXPECT_EQ(l.skin->GetBone(0), l.root->GetAt(1));
    EXPECT_EQ(l.skin->GetBone(1), l.root->GetAt(2));
    ASSERT_EQ(data->GetBoneData()[1].m_usVerts, 1u);
    EXPECT_EQ(data->GetBoneData()[1].m_pkBoneVertData[0].m_usVert, 1u);
    EXPECT_EQ(data->GetBoneData()[1].m_pkBoneVertData[0].m_fWeight, 0.5f);
    // Whatever the version, the instance holds the partition once the file is linked.
    ASSERT_TRUE(l.skin->GetSkinPartition());
    // In the oldest form the partition arrives on the skin data, so linking has to move it to the
    // instance and leave this pointer empty.
    EXPECT_EQ(data->GetSkinPartition(), nullptr);
    // Weights are stored two per vertex here, so index 3 = 1 * 2 + 1 is the second weight of
    // vertex 1.
    EXPECT_EQ(l.skin->GetSkinPartition()->GetPartitions()[0].m_pfWeights[3], 0.5f);

    // Saved (20.3.0.9), the partition link travels in the instance.
    NiPointer<NiObject> again = Resave(l.root);
    Loaded r = Unpack(again);
    ASSERT_TRUE(r.skin);
    EXPECT_TRUE(r.skin->GetSkinPartition());
    EXPECT_EQ(r.skin->GetSkinData()->GetSkinPartition(), nullptr);
    EXPECT_EQ(r.skin->GetBone(1), r.root->GetAt(2));
    // Compares the skin that went through a save with the one first loaded, whichever version that
    // came from.
    EXPECT_TRUE(r.skin->IsEqual(l.skin));
  }
}

// A vertex count above zero does not prove that weights are present: here the counts are 3 and 1
// while the arrays are null. Code that walks the weights must test the pointer too.
TEST_F(SkinTest, SkinDataWithoutWeightsKeepsItsCounts) {
  SkinnedFile file;
  file.hasWeights = false;
  NiNifStream in;
  ASSERT_TRUE(Load(in, file.Bytes())) << in.GetLastErrorMessage();
  // The temporary Loaded ends with this line; the stream still holds the graph, which keeps the
  // data alive.
  NiSkinData* data = Unpack(in.GetObjectAt(0)).skin->GetSkinData();
  EXPECT_EQ(data->GetBoneData()[0].m_usVerts, 3u);
  EXPECT_EQ(data->GetBoneData()[1].m_usVerts, 1u);
  EXPECT_EQ(data->GetBoneData()[0].m_pkBoneVertData, nullptr);
  NiPointer<NiObject> again = Resave(in.GetObjectAt(0));
  NiSkinData* copy = Unpack(again).skin->GetSkinData();
  EXPECT_EQ(copy->GetBoneData()[0].m_usVerts, 3u);
  EXPECT_EQ(copy->GetBoneData()[1].m_pkBoneVertData, nullptr);
  EXPECT_TRUE(copy->IsEqual(data));
}

// Each case spoils a file that otherwise loads, and must be turned down as corrupt.
TEST_F(SkinTest, SkinBlocksThatDoNotFitTheirFileAreRefused) {
  struct Case {
    const char* what;
    std::function<void(SkinnedFile&)> change;
  };
  // In these files object 0 is the root node, 4 the skin data, and 5 and 6 the bones. Several
  // cases use the first value out of range: with three vertices the valid indices are 0 to 2, so 3
  // must fail, and with a palette of two bones, 2 must fail.
  const std::vector<Case> cases = {
      {"bone count beyond the file", [](SkinnedFile& f) { f.declaredBoneCount = 0x10000000; }},
      {"weight count beyond the file", [](SkinnedFile& f) { f.declaredWeightCount = 0xFFFF; }},
      {"instance with fewer bones than its skin data", [](SkinnedFile& f) { f.boneLinks = {5}; }},
      {"instance with more bones than its skin data", [](SkinnedFile& f) { f.boneLinks = {5, 6, 5}; }},
      {"skin data link to a node", [](SkinnedFile& f) { f.skinDataLink = 0; }},
      {"root parent link to the skin data", [](SkinnedFile& f) { f.rootLink = 4; }},
      {"bone link to the skin data", [](SkinnedFile& f) { f.boneLinks = {5, 4}; }},
      {"bone link past the objects", [](SkinnedFile& f) { f.boneLinks = {5, 99}; }},
      {"partition count beyond the file", [](SkinnedFile& f) { f.declaredPartitions = 0x7FFFFFFF; }},
      {"triangle index beyond the partition's vertices", [](SkinnedFile& f) { f.record.list = {0, 1, 3}; }},
      {"bone index beyond the palette", [](SkinnedFile& f) { f.record.indices[4] = 2; }},
      {"palette entry beyond the skin's bones", [](SkinnedFile& f) { f.record.bones = {0, 2}; }},
      {"vertex map beyond the mesh", [](SkinnedFile& f) { f.record.map = {0, 1, 3}; }},
      {"vertex map beyond the mesh in an old file",
       [](SkinnedFile& f) {
         // In this version the partition hangs on the skin data instead of the instance, so the
         // map has to be checked on that route as well.
         f.version = Version(10, 1, 0, 100);
         f.record.map = {0, 3, 2};
       }},
      {"partition without a map with more vertices than the mesh",
       [](SkinnedFile& f) {
         // Without a map, partition vertices stand for mesh vertices directly, so 4 is too many
         // for a mesh of 3. Weights and indices grow to 4 * 2 = 8 to keep the record consistent in
         // itself, leaving the vertex count as the only thing wrong.
         f.record.hasMap = false;
         f.record.vertices = 4;
         f.record.weights.resize(8);
         f.record.indices.resize(8);
       }},
      {"strip lengths summing past 16 bits",
       [](SkinnedFile& f) {
         // 3 + 65535 = 65538, which would wrap to 2 in 16 bits and pass for a short list.
         f.record.strips = {3, 0xFFFF};
         f.record.list = {0, 1, 2};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file per case keeps the changes from adding up.
    SkinnedFile file;
    c.change(file);
    NiNifStream in;
    EXPECT_FALSE(Load(in, file.Bytes()));
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
    // A refused load must not leave a partly read graph behind in the stream.
    EXPECT_EQ(in.GetObjectCount(), 0u);
  }
}

// Cuts the file at each length from 0 to one byte short of the end. The two versions differ in
// where the partition is linked, so both reading routes are covered.
TEST_F(SkinTest, EveryTruncationOfASkinnedFileIsRefused) {
  for (uint32_t version : {Version(10, 1, 0, 100), Version(20, 3, 0, 9)}) {
    SkinnedFile file;
    file.version = version;
    const std::vector<uint8_t> bytes = file.Bytes();
    NiNifStream whole;
    // Proves the whole file is good, so a refusal below can only come from the cut.
    ASSERT_TRUE(Load(whole, bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      // Stops at the first length that loads and prints it, rather than reporting a long run of
      // failures.
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
    }
  }
}

// A root node whose extra data is a vertex-weights block carrying `junk` bytes, then a
// child node.
NifFileLayout VertexWeightsFile(uint32_t version, size_t junk) {
  // Links are block numbers: the root is block 0, its extra data block 1 and its child block 2.
  // The blocks must therefore be pushed in that order.
  NifFileLayout f;
  f.version = version;
  f.types = {"NiNode", "NiVertWeightsExtraData"};
  f.roots = {0};
  NifBlockWriter root(f);
  root.NamedPart(-1, {1});
  root.U16(0x000E);
  for (int i = 0; i < 3; ++i) root.F32(0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) root.F32(r == c ? 1.0f : 0.0f);
  }
  root.F32(1).U32(0).I32(-1);
  // One child, block 2, then an empty list.
  root.U32(1).I32(2).U32(0);
  f.blocks.push_back({0, false, root.Bytes()});
  // The content is filler: the reader is expected to pass over it, not to interpret it.
  f.blocks.push_back({1, false, std::vector<uint8_t>(junk, 0x5A)});
  NifBlockWriter child(f);
  NodeBlock(child, {});
  f.blocks.push_back({0, false, child.Bytes()});
  return f;
}

// The block must vanish from the root's extra data without disturbing what follows it.
TEST_F(SkinTest, VertexWeightBlocksArePassedOverAndDropped) {
  struct Case {
    const char* what;
    uint32_t version;
    size_t junk;
    bool loads;
  };
  const Case cases[] = {
      {"empty block, sizes given", Version(20, 3, 0, 9), 0, true},
      {"bytes skipped by the block size", Version(20, 3, 0, 9), 14, true},
      {"empty block, no sizes", Version(20, 0, 0, 5), 0, true},
      // Without sizes the bytes cannot be told from the next block, which then misreads.
      {"bytes without sizes", Version(20, 0, 0, 5), 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiNifStream in;
    ASSERT_EQ(Load(in, BuildNif(VertexWeightsFile(c.version, c.junk))), c.loads) << in.GetLastErrorMessage();
    // A refused file has no objects to look at.
    if (!c.loads) continue;
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetExtraDataSize(), 0u);
    // The child is stored after the skipped block, so finding it intact shows that reading resumed
    // at the right byte.
    EXPECT_TRUE(NiDynamicCast<NiNode>(root->GetAt(0)));
  }
}

// Root, two bone nodes and a skinned triangle; bone 1 moves vertex 1 by half.
struct Rig {
  // Only the root is held by a counted pointer; bones and shape belong to it once attached, and
  // the skin to the shape. The raw pointers are good while those links stand.
  NiPointer<NiNode> root = new NiNode;
  NiNode* bones[2] = {new NiNode, new NiNode};
  NiTriShape* shape = SkinTriangle();
  NiSkinInstance* skin = nullptr;

  Rig() {
    // The order matters to the tests: bones become children 0 and 1 and the shape child 2, unlike
    // in the loaded files, where the shape comes first.
    root->AttachChild(bones[0]);
    root->AttachChild(bones[1]);
    root->AttachChild(shape);
    // One list per bone, each entry a vertex and its weight. Vertex 1 is in both lists, 0.5 + 0.5
    // = 1, while vertices 0 and 2 follow bone 0 alone.
    NiSkinData* data = SkinData({{{0, 1.0f}, {1, 0.5f}, {2, 1.0f}}, {{1, 0.5f}}},
                                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    NiAVObject* list[2] = {bones[0], bones[1]};
    skin = new NiSkinInstance(data, root, list);
    NiPointer<NiSkinPartition> partition = new NiSkinPartition;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(partition->MakePartitions(static_cast<NiTriShapeData*>(shape->GetModelData()), data, 40, 4, true));
    skin->SetSkinPartition(partition);
    shape->SetSkinInstance(skin);
  }
};

// Cloning from the root copies the bones in the same pass, so the new skin must point at the new
// nodes, not the old ones. Skin data and partition do not depend on the nodes and stay shared,
// which means a change to them shows in both skins.
TEST_F(SkinTest, ClonesBindTheirOwnBonesAndShareTheDescription) {
  Rig rig;
  NiPointer<NiObject> copy = rig.root->CloneDefault();
  auto* root = NiDynamicCast<NiNode>(copy);
  ASSERT_TRUE(root);
  auto* shape = NiDynamicCast<NiTriShape>(root->GetAt(2));
  ASSERT_TRUE(shape && shape->GetSkinInstance());
  NiSkinInstance* skin = shape->GetSkinInstance();
  EXPECT_NE(skin, rig.skin);
  EXPECT_EQ(skin->GetRootParent(), root);
  EXPECT_EQ(skin->GetBone(0), root->GetAt(0));
  EXPECT_EQ(skin->GetBone(1), root->GetAt(1));
  EXPECT_EQ(skin->GetSkinData(), rig.skin->GetSkinData());
  EXPECT_EQ(skin->GetSkinPartition(), rig.skin->GetSkinPartition());

  // A shape cloned without its bones keeps the originals.
  NiPointer<NiObject> alone = rig.shape->CloneDefault();
  NiSkinInstance* loose = static_cast<NiTriShape*>(alone.Get())->GetSkinInstance();
  ASSERT_TRUE(loose);
  // Here neither the bones nor the root were part of the cloning, so the links have no copies to
  // switch to.
  EXPECT_EQ(loose->GetBone(1), rig.bones[1]);
  EXPECT_EQ(loose->GetRootParent(), rig.root.Get());
}

TEST_F(SkinTest, SkinnedShapesUpdateFromTheirBones) {
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  Rig rig;
  rig.bones[1]->SetTranslate(GePoint3{10, 0, 0});
  // Bones after the first count toward the bound only with this bit set; without it the expected
  // merge below would not match.
  rig.bones[1]->SetFlags(uint16_t(rig.bones[1]->GetFlags() | NiAVObject::SELECTIVE_UPDATE));
  rig.root->Update(0.0f);
  // The bound follows the bones.
  NiBoundSphere expected;
  // Bone 0 and the root stay at identity, so this bound needs no transform. Bone 1's is carried
  // along by its move of 10 in x.
  NiBoundSphere b0 = rig.skin->GetSkinData()->GetBoneData()[0].m_kBound;
  NiBoundSphere b1;
  b1.Transform(rig.skin->GetSkinData()->GetBoneData()[1].m_kBound, rig.bones[1]->GetWorldTransform());
  expected = b0;
  expected.Merge(b1);
  // Compared exactly, so the merge above has to follow the skin's own order, bone 0 first.
  EXPECT_EQ(rig.shape->GetWorldBound(), expected);
  // Both flags start at the opposite of the expected answer, so a call that leaves them alone
  // fails.
  bool selective = false;
  bool rigid = true;
  rig.shape->ComputeSelectiveUpdateFlags(selective, false, rigid);
  EXPECT_TRUE(selective);
  EXPECT_FALSE(rigid);
  EXPECT_EQ(rig.shape->GetFlags() & 0x6, 0x6);
  rig.shape->SetDefaultConsistency(true);
  EXPECT_EQ(rig.shape->GetModelData()->GetConsistency(), NiGeometryData::STATIC);

  // Drops calls recorded during set-up so that the counts cover the purge alone.
  renderer->calls.clear();
  rig.shape->PurgeRendererData(renderer);
  EXPECT_EQ(renderer->Count("PurgeSkinInstanceData"), 1u);
  EXPECT_EQ(renderer->Count("PurgeSkinPartitionData"), 1u);
  renderer->calls.clear();
  // Fetched before the shape lets go of the skin, since rig.skin may be gone afterwards. From then
  // on the pointer serves only as an address to compare.
  NiSkinPartition* partition = rig.skin->GetSkinPartition();
  rig.shape->SetSkinInstance(nullptr);
  EXPECT_EQ(renderer->Count("PurgeSkinInstanceData"), 1u);
  EXPECT_EQ(renderer->Count("PurgeSkinPartitionData"), 1u);
  EXPECT_EQ(renderer->purged.back(), partition);
}

// Bone 0 at identity, bone 1 moved 10 along x and turned a quarter about z.
struct DeformRig {
  // No tree owns these bones, so the rig holds them itself for as long as the skin points to them.
  NiPointer<NiNode> bones[2] = {new NiNode, new NiNode};
  NiPointer<NiSkinInstance> skin;
  // The points are all zero because only their number matters here; Deform is given its source
  // positions by the caller.
  DeformRig(const std::vector<Weights>& weights, uint32_t vertices) {
    GeTransform moved = Translation(10, 0, 0);
    moved.rotation.MakeZRotation(NI_HALF_PI);
    // Set directly as a world transform, since no update pass runs to derive it from a local one.
    bones[1]->SetWorldTransform(moved);
    NiAVObject* list[2] = {bones[0], bones[1]};
    skin = new NiSkinInstance(SkinData(weights, std::vector<GePoint3>(vertices)), nullptr, list);
  }
};

// Uses the same call and angle as DeformRig, so expected values follow its direction of turn
// without spelling it out.
GePoint3 Rotated(const GePoint3& p) {
  GeMatrix3 m;
  m.MakeZRotation(NI_HALF_PI);
  return m * p;
}

void ExpectNear(const GePoint3& a, const GePoint3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SkinTest, DeformBlendsBonesIntoTheBuffer) {
  const GePoint3 source[2] = {{1, 2, 3}, {4, 5, 6}};
  // Vertex 0: 0.75 by the still bone, 0.25 by the moved one. Vertex 1: the moved one only.
  const std::vector<Weights> weights = {{{0, 0.75f}}, {{0, 0.25f}, {1, 1.0f}}};
  {
    SCOPED_TRACE("translation only");
    DeformRig rig({{{0, 0.75f}}, {{0, 0.25f}}}, 1);
    // Replaces the rig's quarter turn with a plain move, so the result can be worked by hand: x =
    // 0.75 * 1 + 0.25 * (1 + 10) = 3.5, while y and z keep their values because the weights sum to
    // 1.
    rig.bones[1]->SetWorldTransform(Translation(10, 0, 0));
    GePoint3 out;
    // The last argument is the step in bytes from one output vertex to the next; 12 is three
    // floats, tightly packed.
    rig.skin->Deform(source, nullptr, 1, &out, nullptr, nullptr, nullptr, 12);
    ExpectNear(out, GePoint3{3.5f, 2, 3});
  }
  const GePoint3 moved = Rotated(source[1]) + GePoint3{10, 0, 0};
  const GePoint3 blended = 0.75f * source[0] + 0.25f * (Rotated(source[0]) + GePoint3{10, 0, 0});
  {
    SCOPED_TRACE("stride 32 leaves the bytes between untouched");
    DeformRig rig(weights, 2);
    // Room for two vertices at 32 bytes each.
    unsigned char buffer[64];
    std::memset(buffer, 0xAB, sizeof buffer);
    auto* out = reinterpret_cast<GePoint3*>(buffer);
    rig.skin->Deform(source, nullptr, 2, out, nullptr, nullptr, nullptr, 32);
    ExpectNear(out[0], blended);
    ExpectNear(*reinterpret_cast<GePoint3*>(buffer + 32), moved);
    // Checks the first and last byte of each gap: 12 to 31 after vertex 0 and 44 to 63 after
    // vertex 1.
    for (size_t i : {12, 31, 44, 63}) EXPECT_EQ(buffer[i], 0xAB) << i;
  }
  // Normals, binormals and tangents of two vertices, one after the other.
  const GePoint3 frames[6] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
  // The first three flags choose which arrays are passed, the last two which outputs must change.
  struct Mode {
    const char* what;
    bool normalsIn, normalsOut, framesOut;
    bool expectNormals, expectFrames;
  };
  // Outputs are written only when there are source normals to work from: the first mode offers
  // every output array but gets positions alone.
  const Mode modes[] = {
      {"positions only without source normals", false, true, true, false, false},
      {"positions and normals", true, true, false, true, false},
      {"all four", true, true, true, true, true},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    DeformRig rig(weights, 2);
    // A value no result here can take, so an array that was skipped can be told from one that was
    // written.
    const GePoint3 untouched{7, 7, 7};
    GePoint3 p[2], n[2] = {untouched, untouched}, b[2] = {untouched, untouched}, t[2] = {untouched, untouched};
    // One pointer carries the three kinds of vector in turn, count entries each. With two
    // vertices, vertex 1 has its normal at 1, its binormal at 3 and its tangent at 5.
    rig.skin->Deform(source, m.normalsIn ? frames : nullptr, 2, p, m.normalsOut ? n : nullptr,
                     m.framesOut ? b : nullptr, m.framesOut ? t : nullptr, 12);
    ExpectNear(p[1], moved);
    if (m.expectNormals) {
      // Directions turn with the bone but must not pick up its move of 10. The normal of vertex 0
      // blends two perpendicular directions by 0.75 and 0.25, which gives a length of about 0.79
      // until it is unitized.
      ExpectNear(n[1], Rotated(frames[1]));
      // Unitized with the table root.
      EXPECT_NEAR(NiLength(n[0]), 1.0f, 1e-2f);
    } else {
      EXPECT_EQ(n[1], untouched);
    }
    if (m.expectFrames) {
      ExpectNear(b[1], Rotated(frames[3]));
      ExpectNear(t[1], Rotated(frames[5]));
    } else {
      EXPECT_EQ(b[1], untouched);
      EXPECT_EQ(t[1], untouched);
    }
  }
}

TEST_F(SkinTest, DeformSkipsWhatItCannotUse) {
  const GePoint3 source[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // Bone 0 has vertex 0 at 0.75 and vertex 2 in full; bone 1 has the other 0.25 of vertex 0.
  // Vertex 1 has no weight at all.
  const std::vector<Weights> weights = {{{0, 0.75f}, {2, 1.0f}}, {{0, 0.25f}}};
  {
    SCOPED_TRACE("weights naming vertices beyond the count");
    DeformRig rig(weights, 3);
    rig.bones[1]->SetWorldTransform(GeTransform());
    GePoint3 out;  // room for one vertex only
    // The count of 1 must win over the weight list: using bone 0's entry for vertex 2 would write
    // past the single point.
    rig.skin->Deform(source, nullptr, 1, &out, nullptr, nullptr, nullptr, 12);
    ExpectNear(out, source[0]);
  }
  {
    SCOPED_TRACE("a null bone adds nothing");
    DeformRig rig(weights, 3);
    rig.skin->SetBone(1, nullptr);
    GePoint3 out[3];
    rig.skin->Deform(source, nullptr, 3, out, nullptr, nullptr, nullptr, 12);
    // The missing share is not spread over the other bones, so vertex 0 shrinks to (0.75, 1.5,
    // 2.25).
    ExpectNear(out[0], 0.75f * source[0]);
    ExpectNear(out[2], source[2]);
  }
  {
    SCOPED_TRACE("freed weights deform nothing");
    DeformRig rig(weights, 3);
    rig.skin->GetSkinData()->FreeBoneVertexData();
    // Filled with fives to show that Deform clears the output even when it has no weights to add.
    GePoint3 out[3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    rig.skin->Deform(source, nullptr, 3, out, nullptr, nullptr, nullptr, 12);
    for (const GePoint3& p : out) EXPECT_EQ(p, (GePoint3{0, 0, 0}));
  }
  {
    SCOPED_TRACE("the root parent's world and the skin transform");
    DeformRig rig(weights, 3);
    rig.bones[1]->SetWorldTransform(GeTransform());
    NiPointer<NiNode> root = new NiNode;
    root->SetWorldTransform(Translation(0, 0, 5));
    rig.skin->SetRootParent(root);
    rig.skin->GetSkinData()->SetRootParentToSkin(Translation(1, 0, 0));
    GePoint3 out[3];
    rig.skin->Deform(source, nullptr, 3, out, nullptr, nullptr, nullptr, 12);
    // The root parent's world is undone, hence -5 in z, and the skin transform adds 1 in x: (1, 2,
    // 3) becomes (2, 2, -2).
    ExpectNear(out[0], source[0] + GePoint3{1, 0, -5});
  }
}

TEST_F(SkinTest, ModelBoundTakesTheFirstBoneAndTheSelectedOthers) {
  NiPointer<NiNode> bones[3] = {new NiNode, new NiNode, new NiNode};
  for (int i = 0; i < 3; ++i) bones[i]->SetWorldTransform(Translation(float(10 * i), 0, 0));
  NiAVObject* list[3] = {bones[0], bones[1], bones[2]};
  NiPointer<NiSkinInstance> skin =
      new NiSkinInstance(SkinData({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}}, {{0, 0, 0}}), nullptr, list);
  // Sets unit spheres by hand, so the expected bounds depend only on where the bones stand: x = 0,
  // 10 and 20.
  for (uint32_t i = 0; i < 3; ++i) skin->GetSkinData()->GetBoneData()[i].m_kBound = NiBoundSphere({0, 0, 0}, 1);
  // Builds the expected sphere by merging in the listed order. The first sphere is copied rather
  // than merged, so the default-built one never enters the result. For {1, 2} the spheres span x =
  // 9 to 21, giving centre 15 and radius 6.
  auto bound = [&](std::initializer_list<int> used) {
    NiBoundSphere b;
    bool first = true;
    for (int i : used) {
      NiBoundSphere s(GePoint3{float(10 * i), 0, 0}, 1);
      if (first) {
        b = s;
        first = false;
      } else {
        b.Merge(s);
      }
    }
    return b;
  };
  // Bone 0 counts even without the bit; bone 1 is left out while its bit is clear.
  bones[0]->SetFlags(0);
  bones[1]->SetFlags(0);
  bones[2]->SetFlags(NiAVObject::SELECTIVE_UPDATE);
  NiBoundSphere out;
  skin->UpdateModelBound(out);
  EXPECT_EQ(out, bound({0, 2}));
  bones[1]->SetFlags(NiAVObject::SELECTIVE_UPDATE);
  skin->UpdateModelBound(out);
  EXPECT_EQ(out, bound({0, 1, 2}));
  // A null first bone: the next one starts the bound.
  skin->SetBone(0, nullptr);
  // The same sphere is passed in again, and the result must be replaced, not grown: it shrinks
  // once bone 0 is gone.
  skin->UpdateModelBound(out);
  EXPECT_EQ(out, bound({1, 2}));
  // The root parent's world moves the bound into skin space.
  NiPointer<NiNode> root = new NiNode;
  root->SetWorldTransform(Translation(5, 0, 0));
  skin->SetRootParent(root);
  skin->UpdateModelBound(out);
  // The centre moves from 15 to 15 - 5 = 10 in x.
  EXPECT_EQ(out.GetCenter(), (bound({1, 2}).GetCenter() - GePoint3{5, 0, 0}));
  // Without skin data the bound passed in stays.
  NiPointer<NiSkinInstance> empty = new NiSkinInstance;
  NiBoundSphere kept({1, 2, 3}, 4);
  empty->UpdateModelBound(kept);
  EXPECT_EQ(kept, (NiBoundSphere({1, 2, 3}, 4)));
}

class AnsweringData : public NiGeometryData::RendererData {
public:
  // Knows a single code, so a yes to 7 can only have come from this object.
  bool ContainsVertexData(uint32_t code) const override { return code == 7; }
};

TEST_F(SkinTest, ContainsVertexDataAsksThePartition) {
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  EXPECT_FALSE(skin->ContainsVertexData(1));
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  skin->SetSkinPartition(partition);
  // Having a partition is enough for this code, even while it holds no records.
  EXPECT_TRUE(skin->ContainsVertexData(1));
  EXPECT_FALSE(skin->ContainsVertexData(2));  // no records
  // Five bones on one triangle: one partition of five.
  NiPointer<NiTriShapeData> data = geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // Bones 0 and 1 hold vertex 0, bones 2 and 3 vertex 1, and bone 4 vertex 2, so the lone triangle
  // needs all five.
  NiPointer<NiSkinData> five =
      SkinData({{{0, 1}}, {{0, 1}}, {{1, 1}}, {{1, 1}}, {{2, 1}}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_TRUE(partition->MakePartitions(data, five, 40, 4, true));
  EXPECT_TRUE(skin->ContainsVertexData(2));
  AnsweringData answering;
  // No renderer data is attached yet, so there is nobody to ask about this code.
  EXPECT_FALSE(skin->ContainsVertexData(7));
  partition->GetPartitions()[0].m_pkBuffData = &answering;
  EXPECT_TRUE(skin->ContainsVertexData(7));
  EXPECT_FALSE(skin->ContainsVertexData(8));
  // The object lives on the stack and is destroyed before the partition, so the pointer has to be
  // cleared first. The checks above are non-fatal, which guarantees this line is reached.
  partition->GetPartitions()[0].m_pkBuffData = nullptr;
}

// Bones are listed in name order, the nameless one first. The number printed is the place in that
// order, not the bone's index: bone 2, named "a", appears as 1.
TEST_F(SkinTest, ViewerStringsListTheBonesByName) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  NiPointer<NiNode> bones[3] = {new NiNode, new NiNode, new NiNode};
  bones[0]->SetName("b");
  bones[2]->SetName("a");
  NiAVObject* list[3] = {bones[0], bones[1], bones[2]};
  NiPointer<NiSkinInstance> skin = new NiSkinInstance(SkinData({{}, {}, {}}, {}), root, list);
  NiViewerTextArray texts;
  skin->GetViewerStrings(&texts);
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) lines.emplace_back(texts.GetAt(i));
  const std::vector<std::string> tail = {"Root Parent = Scene Root", "Hardware partitions = 0", "Bone Count = 3",
                                         "    0 = <noname>",        "    1 = a",               "    2 = b"};
  // Must be fatal: the iterator arithmetic below would start before the first line if there were
  // fewer lines than expected. Only the end of the list is compared, so lines ahead of it do not
  // matter.
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - long(tail.size()), lines.end()), tail);
}

}  // namespace
