// Skin tests: skin data built from (vertex, weight) lists, and the NIF blocks of a skinned
// shape (root node, shape, data, skin instance, skin data, bone nodes, partition) in any
// file version, with knobs that break one field at a time.
#pragma once
#include <utility>
#include <vector>

#include "scenegraph/core/skin/NiSkinInstance.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace skintest {

using geomtest::EngineArray;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

using Weights = std::vector<std::pair<uint16_t, float>>;

inline GeTransform Translation(float x, float y, float z) {
  GeTransform t;
  t.translate = GePoint3{x, y, z};
  return t;
}

// One bone record per weight list, with the given skin-to-bone transforms (identity when
// fewer are given); bounds fitted to the positions.
inline NiSkinData* SkinData(const std::vector<Weights>& bones, const std::vector<GePoint3>& positions,
                            const std::vector<GeTransform>& skinToBone = {}, const GeTransform& rootToSkin = {}) {
  // At least one record is allocated, so a skin without bones still passes a real array along with
  // a count of zero. The array goes to the NiSkinData constructor and is not freed here.
  auto* records = new NiSkinData::BoneData[bones.empty() ? 1 : bones.size()];
  for (size_t b = 0; b < bones.size(); ++b) {
    NiSkinData::BoneData& bone = records[b];
    // Bones beyond the end of skinToBone keep the transform their record was constructed with.
    if (b < skinToBone.size()) bone.m_kSkinToBone = skinToBone[b];
    // The count is stored in 16 bits, so a list must stay within 65535 entries.
    bone.m_usVerts = uint16_t(bones[b].size());
    // An empty list also gets room for one entry, while m_usVerts stays 0.
    bone.m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(bones[b].empty() ? 1 : bones[b].size());
    for (size_t i = 0; i < bones[b].size(); ++i) {
      bone.m_pkBoneVertData[i].m_usVert = bones[b][i].first;
      bone.m_pkBoneVertData[i].m_fWeight = bones[b][i].second;
    }
  }
  return new NiSkinData(uint32_t(bones.size()), records, rootToSkin, positions.data(), uint32_t(positions.size()));
}

// ---- NIF blocks -------------------------------------------------------------------------

inline void NodeBlock(NifBlockWriter& w, const std::vector<int32_t>& children, uint16_t flags = 0x000E) {
  geomtest::AvPart(w, flags);
  // The count goes before the links and comes from the list itself, so the two always agree in
  // this block.
  w.U32(uint32_t(children.size()));
  for (int32_t c : children) w.I32(c);
  w.U32(0);
}

inline void ShapeBlock(NifBlockWriter& w, const NifFileLayout& f, int32_t data, int32_t skin) {
  geomtest::AvPart(w);
  w.I32(data).I32(skin);
  if (f.version < Version(20, 2, 0, 5)) {
    w.U8(0);
  } else {
    w.U32(0).I32(-1);
    if (f.version >= Version(20, 2, 0, 7)) w.U8(0);
  }
}

inline void TriShapeDataBlock(NifBlockWriter& w, const NifFileLayout& f, const std::vector<GePoint3>& points,
                              const std::vector<uint16_t>& triangles) {
  geomtest::DataPart d;
  d.points = points;
  geomtest::WriteDataPart(w, f, d);
  // The length is written twice, as triangles and as indices: one triangle gives 1 and 3. The
  // division rounds down, so triangles should hold a multiple of three for the two to match.
  w.U16(uint16_t(triangles.size() / 3)).U32(uint32_t(triangles.size())).U8(1);
  for (uint16_t i : triangles) w.U16(i);
  w.U16(0);
}

// Writes 13 floats: the rotation row by row, then the translation, then the scale. The skin data
// block uses it for its own transform and again for each bone.
inline void TransformPart(NifBlockWriter& w, const GeTransform& t) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) w.F32(t.rotation.m_afElement[r][c]);
  }
  w.F32(t.translate.x).F32(t.translate.y).F32(t.translate.z).F32(t.scale);
}

// The contents of one partition as they go into the file. Vertices, triangles and bonesPerVertex
// are set freely and are not compared with the arrays, so a test can make them disagree; the
// counts of bones and strips come from their lists.
struct PartitionRecord {
  uint16_t vertices = 0, triangles = 0, bonesPerVertex = 0;
  std::vector<uint16_t> bones, map, strips, list;
  std::vector<float> weights;
  std::vector<uint8_t> indices;
  // Each flag is written as a byte before its array. When it is false the array is left out, even
  // if the vector holds data.
  bool hasMap = true, hasWeights = true, hasList = true, hasIndices = true;
};

// A declaredCount of zero or more replaces the count in the header, while the records written stay
// the same. Its 64 bits leave room for every 32-bit count beside the -1 that means unset.
inline void PartitionBlock(NifBlockWriter& w, const std::vector<PartitionRecord>& records,
                           int64_t declaredCount = -1) {
  w.ObjectPart();
  w.U32(declaredCount >= 0 ? uint32_t(declaredCount) : uint32_t(records.size()));
  for (const PartitionRecord& p : records) {
    w.U16(p.vertices).U16(p.triangles).U16(uint16_t(p.bones.size())).U16(uint16_t(p.strips.size()));
    w.U16(p.bonesPerVertex);
    for (uint16_t b : p.bones) w.U16(b);
    w.U8(p.hasMap);
    if (p.hasMap) {
      for (uint16_t v : p.map) w.U16(v);
    }
    w.U8(p.hasWeights);
    if (p.hasWeights) {
      for (float x : p.weights) w.F32(x);
    }
    // The strip lengths have no flag byte of their own and sit between the weights and the
    // triangle list, which a reader needs them to size.
    for (uint16_t s : p.strips) w.U16(s);
    w.U8(p.hasList);
    if (p.hasList) {
      for (uint16_t i : p.list) w.U16(i);
    }
    w.U8(p.hasIndices);
    if (p.hasIndices) {
      for (uint8_t i : p.indices) w.U8(i);
    }
  }
}

// A skinned triangle under a root node with two bone nodes. Blocks: 0 root node, 1 shape,
// 2 shape data, 3 skin instance, 4 skin data, 5 and 6 bones, 7 partition (when present).
struct SkinnedFile {
  uint32_t version = Version(20, 3, 0, 9);
  std::vector<GePoint3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<uint16_t> triangles = {0, 1, 2};
  // Vertex 1 is shared half and half by the two bones, the others hang on bone 0 alone, so each
  // vertex sums to 1.
  std::vector<Weights> weights = {{{0, 1.0f}, {1, 0.5f}, {2, 1.0f}}, {{1, 0.5f}}};
  bool hasWeights = true;
  int32_t declaredBoneCount = -1;          // the skin data's bone count when set
  int32_t declaredWeightCount = -1;        // bone 1's weight count when set
  // This link and the two below are block numbers in the order that Layout adds them. Setting
  // another value points the skin instance at a different block or at none.
  int32_t skinDataLink = 4;
  int32_t rootLink = 0;
  std::vector<int32_t> boneLinks = {5, 6};
  bool partition = true;
  // Agrees with the weights above. With two entries per vertex the weight rows are {1, 0}, {0.5,
  // 0.5} and {1, 0}; vertex 1 names its bones as 1, 0, which makes no difference to the result
  // since both weights are equal.
  PartitionRecord record = [] {
    PartitionRecord p;
    p.vertices = 3;
    p.triangles = 1;
    p.bonesPerVertex = 2;
    p.bones = {0, 1};
    p.map = {0, 1, 2};
    p.weights = {1, 0, 0.5f, 0.5f, 1, 0};
    p.list = {0, 1, 2};
    p.indices = {0, 1, 1, 0, 0, 1};
    return p;
  }();
  int64_t declaredPartitions = -1;
  bool bigEndian = false;

  // Builds the seven or eight blocks afresh from the current fields, so a test changes fields
  // first and then asks for the layout or the bytes.
  NifFileLayout Layout() const {
    NifFileLayout f;
    f.version = version;
    f.endian = bigEndian ? 0 : 1;
    f.types = {"NiNode", "NiTriShape", "NiTriShapeData", "NiSkinInstance", "NiSkinData", "NiSkinPartition"};
    f.roots = {0};
    const int32_t partitionLink = partition ? 7 : -1;
    const bool instanceHoldsPartition = version >= Version(10, 1, 0, 101);
    // A block's number is its place in this sequence, and the links are written as fixed numbers,
    // so the calls below must keep their order. The first argument is an index into f.types.
    // Version and byte order are set before the first writer is made from f.
    auto add = [&](uint16_t type, auto write) {
      NifBlockWriter w(f);
      write(w);
      f.blocks.push_back({type, false, w.Bytes()});
    };
    add(0, [&](NifBlockWriter& w) { NodeBlock(w, {1, 5, 6}); });
    add(1, [&](NifBlockWriter& w) { ShapeBlock(w, f, 2, 3); });
    add(2, [&](NifBlockWriter& w) { TriShapeDataBlock(w, f, points, triangles); });
    add(3, [&](NifBlockWriter& w) {
      w.ObjectPart();
      w.I32(skinDataLink);
      if (instanceHoldsPartition) w.I32(partitionLink);
      w.I32(rootLink);
      w.U32(uint32_t(boneLinks.size()));
      for (int32_t b : boneLinks) w.I32(b);
    });
    add(4, [&](NifBlockWriter& w) {
      w.ObjectPart();
      TransformPart(w, GeTransform());
      // The declared count changes only this number; the records that follow are still one per
      // weight list.
      w.U32(declaredBoneCount >= 0 ? uint32_t(declaredBoneCount) : uint32_t(weights.size()));
      if (!instanceHoldsPartition) w.I32(partitionLink);
      w.U8(hasWeights);
      for (size_t b = 0; b < weights.size(); ++b) {
        TransformPart(w, GeTransform());
        w.F32(0).F32(0).F32(0).F32(1);
        // Only bone 1 can declare a false count. Its pairs are written as they are, so the reader
        // finds too many or too few.
        const bool replaced = b == 1 && declaredWeightCount >= 0;
        w.U16(replaced ? uint16_t(declaredWeightCount) : uint16_t(weights[b].size()));
        // The vertex count stays in the file even when the weights themselves are left out.
        if (!hasWeights) continue;
        for (const auto& [v, x] : weights[b]) w.U16(v).F32(x);
      }
    });
    add(0, [&](NifBlockWriter& w) { NodeBlock(w, {}); });
    add(0, [&](NifBlockWriter& w) { NodeBlock(w, {}); });
    // Comes last, so leaving it out does not shift the number of any other block.
    if (partition) add(5, [&](NifBlockWriter& w) { PartitionBlock(w, {record}, declaredPartitions); });
    return f;
  }
  std::vector<uint8_t> Bytes() const { return BuildNif(Layout()); }
};

}  // namespace skintest
