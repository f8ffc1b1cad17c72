// Armour test fixtures: a small skeleton built in code, part models of one armour slot skinned to
// it (written by the NIF writer by the caller), and DXT5 texture files whose blocks carry their
// slot, level and place. Shared by the armour tests and the armour benchmark.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/DdsWriter.h"

namespace armourtest {

inline NiNode* ArmourNode(const char* name) {
  auto* node = new NiNode;
  node->SetName(name);
  return node;
}

struct ArmourBone {
  const char* name;
  int parent;
  GePoint3 at;  // bind position in the model
};
inline const ArmourBone kArmourBones[] = {
    {"Bip01", -1, {0, 0, 0}},          {"Bip01 Spine", 0, {0, 0, 100}}, {"Bip01 Head", 1, {0, 0, 160}},
    {"Bip01 L Leg", 0, {10, 0, 50}},   {"Bip01 R Leg", 0, {-10, 0, 50}},
};

inline GePoint3 ArmourBindPosition(const std::string& name) {
  for (const ArmourBone& b : kArmourBones)
    if (name == b.name) return b.at;
  return GePoint3{0, 0, 0};
}

// "Scene" over the bones; names that are not bones of the skeleton hang under "Scene" too.
inline NiPointer<NiNode> ArmourSkeleton(const std::vector<std::string>& extra = {}) {
  NiPointer<NiNode> scene = ArmourNode("Scene");
  std::vector<NiNode*> nodes;
  for (const ArmourBone& b : kArmourBones) {
    NiNode* node = ArmourNode(b.name);
    const GePoint3 parent = b.parent < 0 ? GePoint3{0, 0, 0} : kArmourBones[b.parent].at;
    node->SetTranslate(GePoint3{b.at.x - parent.x, b.at.y - parent.y, b.at.z - parent.z});
    (b.parent < 0 ? scene.Get() : nodes[size_t(b.parent)])->AttachChild(node);
    nodes.push_back(node);
  }
  for (const std::string& name : extra) scene->AttachChild(ArmourNode(name.c_str()));
  scene->Update(0.0f, false);
  return scene;
}

// A part file: its own copy of the skeleton, and the node named as the slot holding the skinned
// quads (vertex i on bone i % bones, every fourth vertex shared with the next bone) and an optional
// "FX" node. Quads stand at height z, 10 apart.
struct ArmourPartDesc {
  std::string slot;
  std::vector<std::string> bones{"Bip01 Spine"};
  uint32_t quads = 1;
  float z = 100.0f;
  float skinShift = 0.0f;  // added to every bone's skin-to-bone z
  bool skinned = true;
  NiNode* fx = nullptr;
  NiProperty* extra = nullptr;
  bool material = true;
};

inline NiPointer<NiNode> ArmourPartModel(const ArmourPartDesc& part) {
  std::vector<std::string> extra;
  for (const std::string& b : part.bones)
    if (ArmourBindPosition(b) == GePoint3{0, 0, 0} && b != "Bip01") extra.push_back(b);
  NiPointer<NiNode> scene = ArmourSkeleton(extra);
  std::vector<GePoint3> points, normals;
  std::vector<NiTexCoord> uvs;
  std::vector<uint16_t> list;
  for (uint32_t q = 0; q < part.quads; ++q) {
    const float z = part.z + 10.0f * float(q % 16);
    const float x = 2.0f * float(q / 16);
    const uint16_t first = uint16_t(points.size());
    for (int c = 0; c < 4; ++c) {
      points.push_back(GePoint3{x + (c == 1 || c == 2 ? 5.0f : -5.0f), 0.0f, z + (c >= 2 ? 5.0f : -5.0f)});
      normals.push_back(GePoint3{0, -1, 0});
      uvs.push_back(NiTexCoord{c == 1 || c == 2 ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f});
    }
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) list.push_back(uint16_t(first + i));
  }
  auto* shape = new NiTriShape(new NiTriShapeData(uint16_t(points.size()), actortest::EngineCopy(points),
                                                  actortest::EngineCopy(normals), nullptr, actortest::EngineCopy(uvs), 1, 0,
                                                  uint16_t(list.size() / 3), actortest::EngineCopy(list)));
  shape->SetName((part.slot + "Mesh").c_str());
  if (part.material) shape->AddProperty(new NiMaterialProperty);
  if (part.extra) shape->AddProperty(part.extra);
  if (part.skinned) {
    const size_t n = part.bones.size();
    auto* records = new NiSkinData::BoneData[n];
    std::vector<NiAVObject*> nodes;
    for (size_t b = 0; b < n; ++b) {
      const GePoint3 bind = ArmourBindPosition(part.bones[b]);
      records[b].m_kSkinToBone.MakeIdentity();
      records[b].m_kSkinToBone.translate = GePoint3{-bind.x, -bind.y, -bind.z + part.skinShift};
      std::vector<NiSkinData::BoneVertData> pairs;
      for (size_t v = 0; v < points.size(); ++v) {
        const bool shared = v % 4 == 3 && n > 1;
        if (v % n == b) pairs.push_back({uint16_t(v), shared ? 0.5f : 1.0f});
        else if (shared && (v + 1) % n == b) pairs.push_back({uint16_t(v), 0.5f});
      }
      records[b].m_usVerts = uint16_t(pairs.size());
      if (!pairs.empty()) records[b].m_pkBoneVertData = actortest::EngineCopy(pairs);
      nodes.push_back(scene->GetObjectByName(NiInternedString(part.bones[b].c_str())));
    }
    GeTransform identity;
    identity.MakeIdentity();
    auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
    auto* skinData = new NiSkinData(uint32_t(n), records, identity, data->GetVertices(), data->GetVertexCount());
    shape->SetSkinInstance(new NiSkinInstance(skinData, scene, nodes.data()));
  }
  NiNode* holder = ArmourNode(part.slot.c_str());
  holder->AttachChild(shape);
  if (part.fx) holder->AttachChild(part.fx);
  scene->AttachChild(holder);
  return scene;
}

inline NiNode* ArmourFxEntry(const char* entry, const char* file, GePoint3 at = {}, float scale = 1.0f) {
  NiNode* placeholder = ArmourNode(file);
  placeholder->SetTranslate(at);
  placeholder->SetScale(scale);
  NiNode* node = ArmourNode(entry);
  node->AttachChild(placeholder);
  return node;
}

// ---- textures

// The bytes of block b of level k in slot s's texture: the slot, the level, the block's number.
inline void ArmourBlock(uint32_t slot, uint32_t level, uint32_t block, uint8_t out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = uint8_t(0x55 + i);
  out[0] = uint8_t(0xA0 + slot);
  out[1] = uint8_t(level);
  out[2] = uint8_t(block);
  out[3] = uint8_t(block >> 8);
}

inline std::string ArmourDds(uint32_t width, uint32_t height, uint32_t levels, uint32_t slot,
                      D3DFORMAT format = D3DFMT_DXT5) {
  DdsFile f;
  f.format = format;
  f.width = width;
  f.height = height;
  f.levels = levels;
  if (format != D3DFMT_DXT5) {
    FillDdsPattern(f);
    return WriteDds(f);
  }
  for (uint32_t k = 0; k < levels; ++k) {
    const uint32_t w = std::max(1u, width >> k), h = std::max(1u, height >> k);
    const uint32_t blocks = (w + 3) / 4 * ((h + 3) / 4);
    for (uint32_t b = 0; b < blocks; ++b) {
      uint8_t block[16];
      ArmourBlock(slot, k, b, block);
      f.texels.insert(f.texels.end(), block, block + 16);
    }
  }
  return WriteDds(f);
}

}  // namespace armourtest
