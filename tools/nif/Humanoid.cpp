#include "tools/nif/Humanoid.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "tools/nif/SkinnedShapes.h"
#include "tools/nif/WorldModels.h"

namespace {

constexpr float kHumanPi = 3.14159265f;

struct Bone {
  const char* name;
  int parent;
  GePoint3 world;  // the joint in the bind pose
};

// Facing -y: the character's left is +x.
const Bone kBones[kHumanoidBones] = {
    {"Bip01", -1, {0, 0, 0}},
    {"Bip01 Pelvis", 0, {0, 0, 95}},
    {"Bip01 Spine", 1, {0, 0, 108}},
    {"Bip01 Spine1", 2, {0, 0, 130}},
    {"Bip01 Neck", 3, {0, 0, 150}},
    {"Bip01 Head", 4, {0, 0, 158}},
    {"Bip01 L Thigh", 1, {10, 0, 92}},
    {"Bip01 L Calf", 6, {10, 0, 51}},
    {"Bip01 L Foot", 7, {10, 0, 10}},
    {"Bip01 R Thigh", 1, {-10, 0, 92}},
    {"Bip01 R Calf", 9, {-10, 0, 51}},
    {"Bip01 R Foot", 10, {-10, 0, 10}},
    {"Bip01 L UpperArm", 3, {21, 0, 146}},
    {"Bip01 L Forearm", 12, {21, 0, 118}},
    {"Bip01 L Hand", 13, {21, 0, 93}},
    {"Bip01 R UpperArm", 3, {-21, 0, 146}},
    {"Bip01 R Forearm", 15, {-21, 0, 118}},
    {"Bip01 R Hand", 16, {-21, 0, 93}},
};
enum : uint32_t {
  ROOT, PELVIS, SPINE, SPINE1, NECK, HEAD, LTHIGH, LCALF, LFOOT, RTHIGH, RCALF, RFOOT,
  LUPPER, LFORE, LHAND, RUPPER, RFORE, RHAND
};

using SkinnedMesh = SkinnedMeshOf<uint32_t>;

// The torso's half widths at the hips, the waist and the shoulders, the arms' and the head's
// scale.
struct HumanoidBuild {
  float hips, waist, shoulders, arm, head;
};
constexpr HumanoidBuild kMaleBuild{16.5f, 14.5f, 19.5f, 1.0f, 1.0f};
constexpr HumanoidBuild kFemaleBuild{17.5f, 11.5f, 15.0f, 0.8f, 0.92f};

// Weights along a limb of two bones (upper from its joint down to the lower joint at zJoint, the
// lower below): both share the ring band 6 units around the joint; the upper bone's top shares
// with its parent.
std::vector<std::pair<uint32_t, float>> LimbWeights(float z, float zTop, float zJoint, uint32_t parent, uint32_t upper,
                                                    uint32_t lower) {
  const float toLower = SmoothRamp(zJoint + 6.0f, zJoint - 6.0f, z);
  const float toParent = 0.5f * SmoothRamp(zTop - 8.0f, zTop + 2.0f, z);
  std::vector<std::pair<uint32_t, float>> w;
  const float own = (1.0f - toLower) * (1.0f - toParent);
  if (own > 0.0f) w.emplace_back(upper, own);
  if (toLower > 0.0f) w.emplace_back(lower, toLower * (1.0f - toParent));
  if (toParent > 0.0f) w.emplace_back(parent, toParent);
  return w;
}

NiTriShape* SkinShape(const char* name, const SkinnedMesh& m, NiSourceTexture* texture, NiNode* skeleton,
                      NiAVObject* const* bones) {
  NiTriShape* shape = m.mesh.Build(name, texture);
  auto* boneData = new NiSkinData::BoneData[kHumanoidBones];
  for (uint32_t b = 0; b < kHumanoidBones; ++b) {
    boneData[b].m_kSkinToBone.MakeIdentity();
    boneData[b].m_kSkinToBone.translate = GePoint3{-kBones[b].world.x, -kBones[b].world.y, -kBones[b].world.z};
    std::vector<NiSkinData::BoneVertData> pairs;
    for (size_t v = 0; v < m.weights.size(); ++v)
      for (const auto& [bone, weight] : m.weights[v])
        if (bone == b && weight > 0.0f) pairs.push_back({uint16_t(v), weight});
    boneData[b].m_usVerts = uint16_t(pairs.size());
    if (!pairs.empty()) {
      boneData[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(pairs.size());
      std::copy(pairs.begin(), pairs.end(), boneData[b].m_pkBoneVertData);
    }
  }
  GeTransform identity;
  identity.MakeIdentity();
  NiTriShapeData* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  NiPointer<NiSkinData> skinData =
      new NiSkinData(kHumanoidBones, boneData, identity, data->GetVertices(), data->GetVertexCount());
  auto* skin = new NiSkinInstance(skinData, skeleton, bones);
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  if (partition->MakePartitions(data, skinData, kHumanoidPartitionBones, 4, true)) skin->SetSkinPartition(partition);
  shape->SetSkinInstance(skin);
  return shape;
}

// A hidden shape under a bone whose bound is the sphere (centre in the bind pose) and whose
// collision data holds it: six points on the sphere's axes.
NiTriShape* CollisionSphere(const char* name, const GePoint3& centre, float radius, const GePoint3& bone) {
  MeshBuilder mesh;
  const GePoint3 c{centre.x - bone.x, centre.y - bone.y, centre.z - bone.z};
  const GePoint3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const GePoint3& a : axes) mesh.Vertex(GePoint3{c.x + a.x * radius, c.y + a.y * radius, c.z + a.z * radius}, a, 0, 0);
  // The octahedron's faces: each of the four sides against the top (4) and the bottom (5).
  const uint16_t around[5] = {0, 2, 1, 3, 0};
  for (int i = 0; i < 4; ++i) {
    mesh.Triangle(around[i], around[i + 1], 4);
    mesh.Triangle(around[i + 1], around[i], 5);
  }
  NiTriShape* shape = mesh.Build(name, nullptr);
  shape->SetAppCulled(true);
  auto* collision = new NiCollisionData(shape);
  collision->SetCollisionMode(NiCollisionData::USE_ABV);
  collision->SetModelSpaceABV(new NiSphereBV(radius, c));
  return shape;
}

}  // namespace

float HumanoidTorsoHalfWidth(float z, bool female) {
  const HumanoidBuild build = female ? kFemaleBuild : kMaleBuild;
  if (z < 100.0f) return build.hips;
  if (z < 118.0f) return build.hips + (build.waist - build.hips) * (z - 100.0f) / 18.0f;
  if (z < 144.0f) return build.waist + (build.shoulders - build.waist) * (z - 118.0f) / 26.0f;
  return build.shoulders - (build.shoulders - 8.5f) * (z - 144.0f) / 8.0f;
}

float HumanoidHeadScale(bool female) { return (female ? kFemaleBuild : kMaleBuild).head; }

// Hands and feet are a few pixels wide in the world: 80 triangles each (the head's blob has 140).
constexpr uint32_t kExtremitySlices = 8, kExtremityStacks = 5;

NiPointer<NiNode> BuildHumanoid(const float clothes[3], bool female) {
  NiPointer<NiNode> scene = new NiNode;
  scene->SetName("Scene");
  NiNode* nodes[kHumanoidBones] = {};
  for (uint32_t b = 0; b < kHumanoidBones; ++b) {
    nodes[b] = new NiNode;
    nodes[b]->SetName(kBones[b].name);
    const GePoint3 parent = kBones[b].parent < 0 ? GePoint3{0, 0, 0} : kBones[kBones[b].parent].world;
    nodes[b]->SetTranslate(GePoint3{kBones[b].world.x - parent.x, kBones[b].world.y - parent.y,
                                    kBones[b].world.z - parent.z});
    if (kBones[b].parent < 0) scene->AttachChild(nodes[b]);
    else nodes[kBones[b].parent]->AttachChild(nodes[b]);
  }
  NiAVObject* const* bones = reinterpret_cast<NiAVObject* const*>(nodes);

  // The clothes: the torso (pelvis, spine, chest, shoulders) and the sleeves.
  SkinnedMesh body;
  // A woman's torso: wider hips, a narrow waist, narrower shoulders; a man's: straight hips, a
  // broad chest and shoulders.
  const HumanoidBuild build = female ? kFemaleBuild : kMaleBuild;
  SkinnedTube(body, 0, 0, 84.0f, 152.0f, 0.62f, 10, [female](float z) { return HumanoidTorsoHalfWidth(z, female); },
       [](float z) {
         std::vector<std::pair<uint32_t, float>> w;
         const float toSpine = SmoothRamp(100.0f, 112.0f, z), toChest = SmoothRamp(124.0f, 134.0f, z);
         if (1.0f - toSpine > 0.0f) w.emplace_back(PELVIS, 1.0f - toSpine);
         if (toSpine * (1.0f - toChest) > 0.0f) w.emplace_back(SPINE, toSpine * (1.0f - toChest));
         if (toChest > 0.0f) w.emplace_back(SPINE1, toChest);
         return w;
       });
  for (int side = 0; side < 2; ++side) {
    const uint32_t upper = side ? RUPPER : LUPPER, fore = side ? RFORE : LFORE;
    const float x = kBones[upper].world.x;
    SkinnedTube(body, x, 0, 148.0f, 100.0f, 1.0f, 8, [build](float z) { return build.arm * (z > 118.0f ? 5.8f : 4.6f); },
         [=](float z) { return LimbWeights(z, 146.0f, 118.0f, SPINE1, upper, fore); });
  }
  // A woman's skirt over her hips, flaring to above the knees.
  if (female)
    SkinnedTube(body, 0, 0, 100.0f, 66.0f, 0.62f, 10, [build](float z) { return build.hips + 0.32f * (100.0f - z); },
                [](float) { return std::vector<std::pair<uint32_t, float>>{{PELVIS, 1.0f}}; });
  // The trousers and boots.
  SkinnedMesh legs;
  for (int side = 0; side < 2; ++side) {
    const uint32_t thigh = side ? RTHIGH : LTHIGH, calf = side ? RCALF : LCALF, foot = side ? RFOOT : LFOOT;
    const float x = kBones[thigh].world.x;
    SkinnedTube(legs, x, 0, 96.0f, 8.0f, 1.0f, 10, [](float z) { return z > 51.0f ? 6.5f + 2.5f * (z - 51.0f) / 45.0f : 5.0f + 1.5f * (z - 8.0f) / 43.0f; },
         [=](float z) {
           if (z < 14.0f) return std::vector<std::pair<uint32_t, float>>{{calf, 0.5f}, {foot, 0.5f}};
           return LimbWeights(z, 92.0f, 51.0f, PELVIS, thigh, calf);
         });
    SkinnedBlob<uint32_t>(legs, GePoint3{x, -6.0f, 5.0f}, 5.5f, 12.0f, 5.5f, foot, kExtremitySlices, kExtremityStacks);
  }
  // The head, the neck and the hands.
  SkinnedMesh skin;
  SkinnedTube(skin, 0, 0, 146.0f, 160.0f, 1.0f, 2, [](float) { return 5.5f; },
       [](float z) {
         return std::vector<std::pair<uint32_t, float>>{{NECK, 1.0f - SmoothRamp(152.0f, 160.0f, z)},
                                                        {HEAD, SmoothRamp(152.0f, 160.0f, z)}};
       });
  SkinnedBlob<uint32_t>(skin, GePoint3{0, -1.0f, 168.0f}, 10.5f * build.head, 11.5f * build.head, 13.0f * build.head, HEAD);
  SkinnedBlob<uint32_t>(skin, GePoint3{21.0f, 0, 88.0f}, 4.0f, 3.0f, 6.0f, LHAND, kExtremitySlices, kExtremityStacks);
  SkinnedBlob<uint32_t>(skin, GePoint3{-21.0f, 0, 88.0f}, 4.0f, 3.0f, 6.0f, RHAND, kExtremitySlices, kExtremityStacks);

  const float trousers[3] = {clothes[0] * 0.4f, clothes[1] * 0.4f, clothes[2] * 0.4f};
  const float tone[3] = {0.93f, 0.76f, 0.62f};
  NiNode* skeleton = scene;
  scene->AttachChild(SkinShape("Clothes", body, GeneratedTexture(texgen::Kind::Cloth, 64, clothes), skeleton, bones));
  scene->AttachChild(SkinShape("Legs", legs, GeneratedTexture(texgen::Kind::Cloth, 64, trousers), skeleton, bones));
  scene->AttachChild(SkinShape("Skin", skin, GeneratedTexture(texgen::Kind::Skin, 32, tone), skeleton, bones));
  // The collision spheres follow the body: one on the chest from the hips to the top of the head,
  // one on the pelvis over the legs. The game hangs names over the highest top and sizes shadows
  // and selection rings from their spread over the ground.
  nodes[SPINE1]->AttachChild(CollisionSphere("Bip01 Spine1 Collision", GePoint3{0, 0, 120.0f}, 60.0f,
                                             kBones[SPINE1].world));
  nodes[PELVIS]->AttachChild(CollisionSphere("Bip01 Pelvis Collision", GePoint3{0, 0, 50.0f}, 50.0f,
                                             kBones[PELVIS].world));
  // The soles the walk's foot keys name ("foot_l_1", "foot_r_2"): turned half round, so that
  // their local y axis points the way the character faces, where the footprint's toes go.
  for (const auto& [bone, key] : {std::pair{LFOOT, "foot_l_1"}, std::pair{RFOOT, "foot_r_2"}}) {
    NiNode* sole = new NiNode;
    sole->SetName(key);
    sole->SetTranslate(GePoint3{0, 0, -kBones[bone].world.z});
    GeMatrix3 turn;
    turn.MakeZRotation(kHumanPi);
    sole->SetRotate(turn);
    nodes[bone]->AttachChild(sole);
  }
  // "Root": the place under the feet where the game hangs what lies on the ground around the
  // character (the scene target's arrow).
  NiNode* ground = new NiNode;
  ground->SetName("Root");
  scene->AttachChild(ground);
  scene->Update(0.0f, false);
  return scene;
}

float HumanoidClipLength(uint32_t code) {
  switch (code) {
    case kClipIdle: return 3.0f;
    case kClipWalk: return 0.52f;
    case kClipRun: return 0.44f;
    default: return 2.0f + 0.25f * float(code % 4);
  }
}

NiPointer<NiControllerSequence> BuildHumanoidClip(uint32_t code) {
  const float length = HumanoidClipLength(code);
  NiPointer<NiControllerSequence> clip =
      new NiControllerSequence(NiInternedString(("clip" + std::to_string(code)).c_str()), 0, kHumanoidBones);
  clip->SetKeyRange(0.0f, length);
  clip->SetCycleType(NiControllerSequence::LOOP);
  const bool moving = code == kClipWalk || code == kClipRun;
  // Walking and running put a foot down twice a cycle: the keys that step ("foot", left with 'l').
  std::vector<NiTextKey> keys{NiTextKey{0.0f, NiInternedString("start")}};
  if (moving) {
    keys.push_back(NiTextKey{0.25f * length, NiInternedString("foot_l_1")});
    keys.push_back(NiTextKey{0.75f * length, NiInternedString("foot_r_2")});
  }
  keys.push_back(NiTextKey{length, NiInternedString("end")});
  clip->SetTextKeys(new NiTextKeyExtraData(keys));
  // Swing of the thighs: the feet travel 2 × leg × sin(swing) in half a cycle, kHumanoidStride per
  // second of the clip.
  const float leg = kBones[LTHIGH].world.z - kBones[LFOOT].world.z;
  const float swing = moving ? std::asin(std::min(0.95f, kHumanoidStride * length / (4.0f * leg))) : 0.0f;
  constexpr int kKeys = 13;
  // The angle of each bone about the character's side axis (x) at phase p (0 to 1); negative
  // swings a limb forward (-y).
  auto angle = [&](uint32_t bone, float p) -> float {
    const float s = std::sin(2.0f * kHumanPi * p), c = std::cos(2.0f * kHumanPi * p);
    if (moving) {
      switch (bone) {
        case LTHIGH: return -swing * s;
        case RTHIGH: return swing * s;
        case LCALF: return 0.9f * swing * std::max(0.0f, -c) + 0.1f;
        case RCALF: return 0.9f * swing * std::max(0.0f, c) + 0.1f;
        case LUPPER: return 0.7f * swing * s;
        case RUPPER: return -0.7f * swing * s;
        case LFORE: case RFORE: return -0.35f;
        case SPINE: return -0.08f;
        default: return 0.0f;
      }
    }
    const bool pose = code != kClipIdle;
    switch (bone) {
      case SPINE1: return 0.03f * s;
      case NECK: return -0.03f * s;
      case LUPPER: return pose ? -0.5f : -0.04f * c;
      case RUPPER: return pose ? -0.2f : 0.04f * c;
      case LFORE: return pose ? -1.0f : -0.1f;
      case RFORE: return -0.1f;
      default: return 0.0f;
    }
  };
  // The arms hang a little away from the body about the forward axis (y).
  auto spread = [](uint32_t bone) -> float {
    return bone == LUPPER ? -0.12f : bone == RUPPER ? 0.12f : 0.0f;
  };
  for (uint32_t b = 1; b < kHumanoidBones; ++b) {
    auto* keys = static_cast<QuatKey*>(NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY).CreateKeyArray(kKeys));
    for (int k = 0; k < kKeys; ++k) {
      const float p = float(k) / float(kKeys - 1);
      const float ax = 0.5f * angle(b, p), ay = 0.5f * spread(b);
      // Rotation about x, then about y.
      const NiQuat qx(std::cos(ax), std::sin(ax), 0.0f, 0.0f), qy(std::cos(ay), 0.0f, std::sin(ay), 0.0f);
      keys[k].m_fTime = length * p;
      keys[k].m_kQuat = qy * qx;
    }
    NiPointer<NiTransformData> data = new NiTransformData;
    data->ReplaceRotationKeys(keys, kKeys, AnimKey::LINKEY);
    if (b == PELVIS && moving) {
      // The body bobs twice a cycle.
      auto* bob = static_cast<Point3Key*>(NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(kKeys));
      for (int k = 0; k < kKeys; ++k) {
        const float p = float(k) / float(kKeys - 1);
        bob[k].m_fTime = length * p;
        bob[k].m_kValue = GePoint3{0, 0, kBones[PELVIS].world.z - 2.5f + 2.5f * std::cos(4.0f * kHumanPi * p)};
      }
      data->ReplacePositionKeys(bob, kKeys, AnimKey::LINKEY);
    }
    NiControllerSequence::BlockTag tag;
    tag.m_kAVObjectName = kBones[b].name;
    tag.m_kCtlrType = "NiTransformController";
    clip->AddBlock(new NiTransformInterpolator(data), tag);
  }
  return clip;
}
