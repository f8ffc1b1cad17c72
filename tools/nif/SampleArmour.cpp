#include "tools/nif/SampleArmour.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/entity/GeArmorLayouts.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "tools/image/ImageWriters.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/Humanoid.h"
#include "tools/nif/SkinnedShapes.h"
#include "tools/nif/WorldModels.h"

namespace samplearmour {
namespace {

using BoneWeights = std::vector<std::pair<const char*, float>>;
using ArmourMesh = SkinnedMeshOf<const char*>;
constexpr uint32_t kArmourAround = 14;  // slices round each shell
constexpr float kArmourPi = 3.14159265f;

// An ellipsoid round the centre on one bone.
void Shell(ArmourMesh& m, const GePoint3& centre, float rx, float ry, float rz, const char* bone) {
  SkinnedBlob(m, centre, rx, ry, rz, bone, kArmourAround, 9);
}

// An open tube round (x, y) from z0 to z1, its radius and bones by height; squash narrows it front
// to back.
void Sleeve(ArmourMesh& m, float x, float y, float z0, float z1, float squash, uint32_t rings,
            const std::function<float(float)>& radius, const std::function<BoneWeights(float)>& weigh) {
  SkinnedTube(m, x, y, z0, z1, squash, rings, radius, weigh, kArmourAround);
}

// Two bones shared across a band `half` wide round zJoint: `upper` above it, `lower` below.
BoneWeights Joint(float z, float zJoint, float half, const char* upper, const char* lower) {
  const float toLower = SmoothRamp(zJoint + half, zJoint - half, z);
  BoneWeights w;
  if (toLower < 1.0f) w.emplace_back(upper, 1.0f - toLower);
  if (toLower > 0.0f) w.emplace_back(lower, toLower);
  return w;
}

// A texture of one colour carried in the part's file, for a part drawn without its atlas.
NiSourceTexture* SolidTexture(const float colour[3]) {
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  for (int i = 0; i < 16; ++i, p += 4) {
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
    p[3] = 255;
  }
  return HeldTexture(pixels);
}

// The humanoid's skeleton alone: its shapes and collision spheres taken off.
NiPointer<NiNode> Skeleton() {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  NiPointer<NiNode> body = BuildHumanoid(grey);
  std::function<void(NiNode*)> strip = [&](NiNode* node) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      NiAVObject* child = node->GetAt(i);
      if (!child) continue;
      if (NiNode* below = NiDynamicCast<NiNode>(child)) strip(below);
      else node->DetachChildAt(i);
    }
  };
  strip(body);
  body->Update(0.0f, false);
  return body;
}

// The part's shape, skinned to the skeleton's bones by the mesh's weights (bind pose: no turns).
NiTriShape* SkinnedShape(const char* name, const ArmourMesh& m, const float colour[3], NiNode* skeleton) {
  NiTriShape* shape = m.mesh.Build(name, SolidTexture(colour));
  std::vector<const char*> bones;
  for (const BoneWeights& w : m.weights)
    for (const auto& [bone, weight] : w)
      if (std::find_if(bones.begin(), bones.end(), [&](const char* b) { return std::string(b) == bone; }) ==
          bones.end())
        bones.push_back(bone);
  auto* records = new NiSkinData::BoneData[bones.size()];
  std::vector<NiAVObject*> nodes;
  for (size_t b = 0; b < bones.size(); ++b) {
    NiAVObject* node = skeleton->GetObjectByName(NiInternedString(bones[b]));
    nodes.push_back(node);
    const GePoint3 at = node ? node->GetWorldTranslate() : GePoint3{0, 0, 0};
    records[b].m_kSkinToBone.MakeIdentity();
    records[b].m_kSkinToBone.translate = GePoint3{-at.x, -at.y, -at.z};
    std::vector<NiSkinData::BoneVertData> pairs;
    for (size_t v = 0; v < m.weights.size(); ++v)
      for (const auto& [bone, weight] : m.weights[v])
        if (std::string(bone) == bones[b] && weight > 0.0f) pairs.push_back({uint16_t(v), weight});
    records[b].m_usVerts = uint16_t(pairs.size());
    if (!pairs.empty()) {
      records[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(pairs.size());
      std::copy(pairs.begin(), pairs.end(), records[b].m_pkBoneVertData);
    }
  }
  GeTransform identity;
  identity.MakeIdentity();
  auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  auto* skin = new NiSkinData(uint32_t(bones.size()), records, identity, data->GetVertices(), data->GetVertexCount());
  shape->SetSkinInstance(new NiSkinInstance(skin, skeleton, nodes.data()));
  return shape;
}

// The breastplate's half width at height z: a man's over his broad chest and shoulders from the
// belt up, a woman's close round her narrow waist above her hips (they and the skirt show below
// it); its depth kPlateSquash of that.
constexpr float kPlateSquash = 0.66f;
float PlateHalfWidth(float z, bool female) {
  if (female) return HumanoidTorsoHalfWidth(std::min(z, 144.0f), true) + 1.8f;
  if (z < 118.0f) return 18.5f - 2.0f * (z - 98.0f) / 20.0f;
  return 16.5f + 5.0f * (z - 118.0f) / 28.0f;
}
float PlateBottom(bool female) { return female ? 108.0f : 98.0f; }
constexpr float kPlateTop = 146.0f;

BoneWeights TorsoWeights(float z) {
  BoneWeights w;
  const float toSpine = SmoothRamp(100.0f, 112.0f, z), toChest = SmoothRamp(124.0f, 134.0f, z);
  if (toSpine < 1.0f) w.emplace_back("Bip01 Pelvis", 1.0f - toSpine);
  if (toSpine * (1.0f - toChest) > 0.0f) w.emplace_back("Bip01 Spine", toSpine * (1.0f - toChest));
  if (toChest > 0.0f) w.emplace_back("Bip01 Spine1", toChest);
  return w;
}

// The head pieces: shells placed for a man's head, drawn in to a woman's smaller one. The world
// camera sees the sword the right hand holds rise past the head's far side, its tip a little
// forward: what stands higher than the helmet's crown stands at the back (+y), off the blade.
void HeadPieces(ArmourMesh& m, size_t career, bool female) {
  const float k = HumanoidHeadScale(female);
  const auto piece = [&](float x, float y, float z, float rx, float ry, float rz) {
    Shell(m, GePoint3{x * k, -1.0f + (y + 1.0f) * k, 168.0f + (z - 168.0f) * k}, rx * k, ry * k, rz * k,
          "Bip01 Head");
  };
  switch (career) {
    case 0:  // the warrior: a closed helmet with a brow band, cheek and nose guards, a neck guard and a plume behind
      piece(0.0f, -1.0f, 168.5f, 12.5f, 13.5f, 14.5f);
      piece(0.0f, -1.0f, 163.5f, 13.5f, 14.5f, 3.0f);
      for (const float x : {11.5f, -11.5f}) piece(x, -5.0f, 159.0f, 3.0f, 6.5f, 7.0f);
      piece(0.0f, -13.5f, 162.0f, 1.6f, 1.6f, 6.5f);
      piece(0.0f, 9.0f, 156.0f, 11.5f, 6.5f, 5.5f);
      piece(0.0f, 15.0f, 179.0f, 2.5f, 5.0f, 10.0f);
      break;
    case 1:  // the assassin: a hood close round the head, its point falling behind, a mask over mouth and nose
      piece(0.0f, 3.0f, 166.0f, 13.5f, 13.5f, 15.0f);
      piece(0.0f, 13.0f, 160.0f, 6.0f, 6.0f, 9.0f);
      piece(0.0f, 8.0f, 151.0f, 11.0f, 8.0f, 6.0f);
      piece(0.0f, -11.0f, 160.5f, 8.5f, 4.0f, 5.5f);
      break;
    case 2:  // the archer: a hood falling to the neck and a feather standing behind
      piece(0.0f, 4.0f, 163.0f, 13.0f, 13.0f, 15.0f);
      piece(0.0f, 12.0f, 150.0f, 11.0f, 7.0f, 6.0f);
      piece(-3.0f, 15.0f, 180.0f, 1.2f, 2.5f, 11.0f);
      break;
    case 3:  // the mage: a scholar's cap, two stiff wings out from its back
      piece(0.0f, 1.0f, 172.0f, 11.5f, 12.0f, 10.0f);
      for (const float x : {17.0f, -17.0f}) piece(x, 10.0f, 173.0f, 10.0f, 1.5f, 3.5f);
      break;
    default:  // the healer: a kerchief over the hair, a veil falling behind, a jade on the brow
      piece(0.0f, 2.5f, 170.0f, 12.0f, 13.0f, 12.5f);
      piece(0.0f, 10.0f, 152.0f, 11.5f, 5.0f, 15.0f);
      piece(0.0f, -11.5f, 174.0f, 2.5f, 1.5f, 2.5f);
      break;
  }
}

// The breastplate and what each career wears with it.
void ChestPieces(ArmourMesh& m, size_t career, bool female) {
  const float slim = career == 1 ? 0.8f : 0.0f;  // the assassin's jerkin sits close
  Sleeve(m, 0.0f, 0.0f, PlateBottom(female), kPlateTop, kPlateSquash, 10,
         [=](float z) { return PlateHalfWidth(z, female) - slim; }, TorsoWeights);
  const float shoulders = female ? 0.85f : 1.0f;
  switch (career) {
    case 0:  // pauldrons on the upper arms and a gorget round the neck
      Shell(m, GePoint3{22.0f, 0.0f, 148.0f}, 8.5f, 8.5f, 6.0f, "Bip01 L UpperArm");
      Shell(m, GePoint3{-22.0f, 0.0f, 148.0f}, 8.5f, 8.5f, 6.0f, "Bip01 R UpperArm");
      Shell(m, GePoint3{0.0f, 0.0f, 149.0f}, 11.0f * shoulders, 8.0f * shoulders, 4.0f, "Bip01 Spine1");
      break;
    case 1: {  // a sash round the waist and a scarf round the neck
      const float z = PlateBottom(female) + 4.0f;
      Sleeve(m, 0.0f, 0.0f, z - 3.0f, z + 3.0f, kPlateSquash, 2, [=](float h) { return PlateHalfWidth(h, female) + 0.6f; },
             TorsoWeights);
      Shell(m, GePoint3{0.0f, -1.0f, 150.0f}, 9.5f, 8.0f, 3.5f, "Bip01 Neck");
      break;
    }
    case 2:  // a quiver on the back
      Sleeve(m, 7.0f, 14.0f * shoulders, 110.0f, 158.0f, 1.0f, 4, [](float) { return 4.2f; },
             [](float) { return BoneWeights{{"Bip01 Spine1", 1.0f}}; });
      Shell(m, GePoint3{7.0f, 14.0f * shoulders, 110.0f}, 4.2f, 4.2f, 2.0f, "Bip01 Spine1");
      break;
    case 3:  // a mantle over the shoulders and a high collar
      Shell(m, GePoint3{0.0f, 0.0f, 143.0f}, 25.0f * shoulders, 14.0f * shoulders, 8.0f, "Bip01 Spine1");
      Sleeve(m, 0.0f, 0.0f, 146.0f, 157.0f, 0.9f, 2, [](float z) { return 9.5f + 1.5f * (z - 146.0f) / 11.0f; },
             [](float) { return BoneWeights{{"Bip01 Neck", 1.0f}}; });
      break;
    default:  // a round collar and a jade disc on the chest
      Shell(m, GePoint3{0.0f, 0.0f, 146.0f}, 18.0f * shoulders, 12.0f * shoulders, 3.5f, "Bip01 Spine1");
      Shell(m, GePoint3{0.0f, -PlateHalfWidth(128.0f, female) * kPlateSquash - 0.5f, 128.0f}, 4.5f, 1.5f, 4.5f,
            "Bip01 Spine1");
      break;
  }
}

// The greaves: a tube down each leg, each career's its own cut.
void LegPieces(ArmourMesh& m, size_t career) {
  for (const char* side : {"L", "R"}) {
    const bool left = side[0] == 'L';
    const char* t = left ? "Bip01 L Thigh" : "Bip01 R Thigh";
    const char* c = left ? "Bip01 L Calf" : "Bip01 R Calf";
    const float x = left ? 10.0f : -10.0f;
    const auto weigh = [=](float z) { return Joint(z, 51.0f, 6.0f, t, c); };
    std::function<float(float)> radius = [](float z) {
      return z > 51.0f ? 8.0f + 2.5f * (z - 51.0f) / 37.0f : 6.5f + 1.5f * (z - 16.0f) / 35.0f;
    };
    if (career == 1) radius = [](float z) { return z > 51.0f ? 7.0f + 2.0f * (z - 51.0f) / 37.0f : 5.8f + 1.2f * (z - 16.0f) / 35.0f; };
    if (career == 3) radius = [](float z) { return 9.8f + 1.2f * (z - 16.0f) / 72.0f; };
    if (career == 4) radius = [](float z) { return z > 51.0f ? 8.0f + 2.5f * (z - 51.0f) / 37.0f : 10.0f - 2.0f * (z - 16.0f) / 35.0f; };
    Sleeve(m, x, 0.0f, 88.0f, 16.0f, 1.0f, 10, radius, weigh);
    switch (career) {
      case 0:  // knee cops
        Shell(m, GePoint3{x, -7.5f, 51.0f}, 5.0f, 3.0f, 5.5f, c);
        break;
      case 1:  // bands round the wraps
        for (const float z : {30.0f, 72.0f})
          Sleeve(m, x, 0.0f, z - 2.0f, z + 2.0f, 1.0f, 1, [&](float h) { return radius(h) + 1.0f; }, weigh);
        break;
      case 2:  // a pouch on the right thigh
        if (!left) Shell(m, GePoint3{x - 8.0f, -2.0f, 74.0f}, 3.5f, 6.0f, 7.0f, t);
        break;
      default:
        break;
    }
  }
}

// The boots: a foot and a shaft, each career's its own height and toe.
void FeetPieces(ArmourMesh& m, size_t career) {
  for (const char* side : {"L", "R"}) {
    const bool left = side[0] == 'L';
    const char* c = left ? "Bip01 L Calf" : "Bip01 R Calf";
    const char* f = left ? "Bip01 L Foot" : "Bip01 R Foot";
    const float x = left ? 10.0f : -10.0f;
    const auto weigh = [=](float z) { return Joint(z, 14.0f, 4.0f, c, f); };
    const bool slim = career == 1 || career == 4;
    Shell(m, GePoint3{x, -6.0f, slim ? 4.5f : 5.0f}, slim ? 6.0f : 7.0f, slim ? 13.0f : 14.0f, slim ? 5.5f : 7.0f, f);
    const float top = career == 2 ? 44.0f : slim ? 12.0f : 22.0f;
    Sleeve(m, x, 0.0f, top, 6.0f, 1.0f, career == 2 ? 6 : 3, [=](float z) { return slim ? 6.6f : 7.5f + (z > 30.0f ? 0.5f : 0.0f); },
           weigh);
    switch (career) {
      case 0:  // a cuff round the top
        Sleeve(m, x, 0.0f, top - 2.0f, top + 4.0f, 1.0f, 1, [](float) { return 9.0f; }, weigh);
        break;
      case 3:  // an upturned toe
        Shell(m, GePoint3{x, -20.0f, 9.0f}, 2.5f, 3.5f, 3.0f, f);
        break;
      case 4:  // a band round the ankle
        Sleeve(m, x, 0.0f, 13.0f, 9.0f, 1.0f, 1, [](float) { return 7.6f; }, weigh);
        break;
      default:
        break;
    }
  }
}

// The shells round the humanoid's body (its joints and builds: Humanoid.cpp), each career's own
// pieces, a woman's fitted to her body.
ArmourMesh PartMesh(const std::string& slot, size_t career, bool female) {
  ArmourMesh m;
  if (slot == "Head") HeadPieces(m, career, female);
  else if (slot == "Chest") ChestPieces(m, career, female);
  else if (slot == "Legs") LegPieces(m, career);
  else if (slot == "Feet") FeetPieces(m, career);
  return m;
}

// The band's model: two-sided, lit by its own colour.
NiPointer<NiNode> GlowModel() {
  MeshBuilder band;
  constexpr uint32_t kAround = 32;
  for (int side = 0; side < 2; ++side) {
    const float facing = side == 0 ? 1.0f : -1.0f;
    const uint16_t first = uint16_t(band.VertexCount());
    for (uint32_t i = 0; i <= kAround; ++i) {
      const float a = 2.0f * kArmourPi * float(i % kAround) / float(kAround);
      const float c = std::cos(a), s = std::sin(a);
      for (float z : {-kGlowHalfHeight, kGlowHalfHeight})
        band.Vertex(GePoint3{kGlowRadius * c, kGlowRadius * s, z}, GePoint3{facing * c, facing * s, 0.0f},
                    float(i) / kAround, z > 0.0f ? 0.0f : 1.0f);
    }
    for (uint32_t i = 0; i < kAround; ++i) {
      const uint16_t a = uint16_t(first + 2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
      if (side == 0) {
        band.Triangle(a, c, d);
        band.Triangle(a, d, b);
      } else {
        band.Triangle(a, d, c);
        band.Triangle(a, b, d);
      }
    }
  }
  NiPointer<NiNode> root = new NiNode;
  root->SetName("ArmourGlow");
  root->AttachChild(band.Build("ArmourGlowBand", SolidTexture(kGlowColour), 1.0f));
  root->Update(0.0f, false);
  return root;
}

// The part's file: the skeleton, and the node named as the slot holding the shape (and the
// breastplate's "FX" entry).
NiPointer<NiNode> PartModel(const Part& part, size_t career, bool female) {
  NiPointer<NiNode> scene = Skeleton();
  auto* holder = new NiNode;
  holder->SetName(part.slot);
  holder->AttachChild(SkinnedShape((std::string(part.slot) + "Armour").c_str(), PartMesh(part.slot, career, female),
                                         kCareerPartColours[career][&part - kParts], scene));
  if (std::string(part.slot) == "Chest") {
    auto* file = new NiNode;
    file->SetName((std::string("FN:") + kGlowFile).c_str());
    file->SetTranslate(GePoint3{0.0f, 0.0f, kGlowLift});
    auto* entry = new NiNode;
    entry->SetName((std::string("BN:") + kGlowBone).c_str());
    entry->AttachChild(file);
    auto* fx = new NiNode;
    fx->SetName("FX");
    fx->AttachChild(entry);
    holder->AttachChild(fx);
  }
  scene->AttachChild(holder);
  scene->Update(0.0f, false);
  return scene;
}

// One DXT5 block of the colour: both end colours the same in 5:6:5, every index 0, opaque.
void SolidBlock(const float colour[3], uint8_t out[16]) {
  const auto q = [](float v, int levels) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * float(levels))); };
  const uint16_t rgb = uint16_t(q(colour[0], 31) << 11 | q(colour[1], 63) << 5 | q(colour[2], 31));
  const uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb),
                             uint8_t(rgb >> 8), 0, 0, 0, 0};
  std::copy(block, block + 16, out);
}

bool WriteTexture(const std::string& path, uint32_t width, uint32_t height, const float colour[3]) {
  uint32_t levels = 1;
  for (uint32_t edge = std::max(width, height); edge > 1; edge >>= 1) ++levels;
  imagewriter::DdsFile dds = imagewriter::DdsWithCode(NiDdsFormat::CODE_DXT5, width, height, levels);
  uint8_t block[16];
  SolidBlock(colour, block);
  for (uint32_t k = 0; k < levels; ++k) {
    const uint32_t bytes = imagewriter::DxtLevelBytes(16, std::max(1u, width >> k), std::max(1u, height >> k));
    for (uint32_t i = 0; i < bytes; i += 16) dds.data.insert(dds.data.end(), block, block + 16);
  }
  const std::vector<uint8_t> file = imagewriter::WriteDds(dds);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return bool(out);
}

uint32_t SlotIndex(const char* slot) {
  static constexpr const char* kSlots[kArmorSlotCount] = {"Head", "Face", "Shoulder", "Chest",
                                                          "Back", "Hands", "Legs",     "Feet"};
  for (uint32_t i = 0; i < kArmorSlotCount; ++i)
    if (std::string(slot) == kSlots[i]) return i;
  return 0;
}

}  // namespace

bool WriteSampleArmour(const std::string& avatarFolder, const std::string& effectFolder) {
  if (!WriteNifFile(GlowModel(), effectFolder + "/" + kGlowFile)) return false;
  for (size_t career = 0; career < std::size(kCareerLayouts); ++career)
    for (const bool female : {false, true}) {
      std::vector<NiPointer<NiNode>> models;
      for (const Part& part : kParts) models.push_back(PartModel(part, career, female));
      const std::string folder = avatarFolder + "/" + (career == 0 ? std::string("Hero") : "Hero" + std::to_string(career)) +
                                 (female ? "F" : "");
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (ec) return false;
      for (size_t i = 0; i < std::size(kParts); ++i) {
        const Part& part = kParts[i];
        const ArmorAtlasRect r = kArmorAtlasLayouts[kCareerLayouts[career]][SlotIndex(part.slot)];
        const std::string base = folder + "/" + part.file;
        if (!WriteNifFile(models[i], base + ".nif") ||
            !WriteTexture(base + ".dds", r.width, r.height, kCareerPartColours[career][i]))
          return false;
      }
    }
  return true;
}

std::vector<GePoint3> PartPoints(const char* slot, size_t career, bool female) {
  const ArmourMesh m = PartMesh(slot, career, female);
  return m.mesh.m_points;
}

}  // namespace samplearmour
