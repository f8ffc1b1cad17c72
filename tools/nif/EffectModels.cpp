/*
 * Builds small effect models as scene graphs, with vertices, texels and animation keys computed in
 * code, and saves a graph as a NIF file. The builders share the helpers here: Shape makes
 * untextured geometry, AddLook and GlowQuad give it colour and blending, and HeldTexture wraps
 * painted pixels. Each public builder makes a new root, hangs its parts below it and updates it
 * once at time zero before returning it. They keep no state between calls, and WriteNifFile is a
 * separate step that takes a finished root.
 */
#include "tools/nif/EffectModels.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/particle/NiMeshParticleSystem.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysMeshEmitter.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "tools/nif/SampleWheel.h"

namespace {

// Geometry without vertex colours or texture coordinates; textured models build their data
// themselves. The index list is flat, three per triangle, so 12 indices make 4 triangles. Vertex
// and triangle counts are stored in 16 bits, and callers must stay within 65535 of either.
NiTriShape* Shape(const char* name, const std::vector<GePoint3>& points, const std::vector<GePoint3>& normals,
                  const std::vector<uint16_t>& triangles) {
  auto* data = new NiTriShapeData(uint16_t(points.size()), EngineArray(points), EngineArray(normals), nullptr,
                                  nullptr, 0, 0, uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* shape = new NiTriShape(data);
  shape->SetName(name);
  return shape;
}

// The colour goes into ambient, diffuse and emissive alike, so the object takes light and also
// glows. Alpha sits in the material and drives the blend: 0.6 gives 60% of the object over 40% of
// what lies behind. Callers that want glow alone fetch this material afterwards and blacken
// ambient and diffuse.
void AddLook(NiAVObject* object, const NiColor& colour, float alpha) {
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(colour);
  material->SetDiffuseColor(colour);
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(colour);
  material->SetAlpha(alpha);
  object->AddProperty(material);
  auto* blend = new NiAlphaProperty;
  blend->SetAlphaBlending(true);
  blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
  blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  object->AddProperty(blend);
}

}  // namespace

// The texture gets its pixels directly and no file name, so a saved model carries its picture
// inside it.
NiSourceTexture* HeldTexture(NiPixelData* pixels) {
  auto* texture = new NiSourceTexture;
  texture->SetSourcePixelData(pixels);
  return texture;
}

// A look for glowing sprites that ignores scene light: only the emissive part is lit, at full
// white. The object must have one set of texture coordinates, because the texture is mapped
// through set 0.
void AddSparkGlowLook(NiAVObject* object, const float colour[3], bool inOrder, bool tinted) {
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(NiColor{0, 0, 0});
  material->SetDiffuseColor(NiColor{0, 0, 0});
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{1, 1, 1});
  object->AddProperty(material);
  auto* blend = new NiAlphaProperty;
  blend->SetAlphaBlending(true);
  // The texel's colour is added whole, and its alpha only says how much of the background is taken
  // away. A texel with colour and alpha 0 purely brightens what is behind it; with alpha 1 it
  // replaces it.
  blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_ONE);
  blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  // When inOrder is set, the object stays out of the alpha sorter and is drawn in the order it is
  // met, not by depth.
  blend->SetNoSorter(inOrder);
  object->AddProperty(blend);
  auto* depth = new NiZBufferProperty;
  depth->SetZBufferTest(true);
  // Solid things in front still hide the glow through the depth test, but the glow leaves no depth
  // of its own, so overlapping sprites do not cut holes in one another.
  depth->SetZBufferWrite(false);
  object->AddProperty(depth);
  auto* fog = new NiFogProperty;
  // With a source factor of one, fog mixed into a clear texel would be added to the background and
  // show the outline of the square.
  fog->SetFog(false);
  object->AddProperty(fog);
  NiPointer<NiPixelData> pixels = new NiPixelData(kSparkGlowSide, kSparkGlowSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  // The pointer runs through the image without a row step, so the order must stay rows outside,
  // columns inside, at four bytes a texel.
  for (uint32_t y = 0; y < kSparkGlowSide; ++y)
    for (uint32_t x = 0; x < kSparkGlowSide; ++x, p += 4) {
      const std::array<uint8_t, 4> texel = SparkGlowTexel(x, y, colour);
      std::copy(texel.begin(), texel.end(), p);
    }
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(HeldTexture(pixels), 0));
  // Modulate multiplies the texel by the lit colour, so a later change of the material tints the
  // sprite; with the white emissive set above it leaves the texel as it is. Replace shows the
  // texel alone.
  texturing->SetApplyMode(tinted ? NiTexturingProperty::APPLY_MODULATE : NiTexturingProperty::APPLY_REPLACE);
  object->AddProperty(texturing);
}

// A flat fan in the ground plane: point 0 is the centre and points 1 to 24 are the rim, giving 24
// triangles that face up only.
NiPointer<NiNode> BuildShadowModel() {
  constexpr int kSegments = 24;
  std::vector<GePoint3> points{{0, 0, 0}};
  std::vector<NiTexCoord> uvs{{0.5f, 0.5f}};
  for (int i = 0; i < kSegments; ++i) {
    const float c = std::cos(6.2831853f * float(i) / float(kSegments));
    const float s = std::sin(6.2831853f * float(i) / float(kSegments));
    points.push_back(GePoint3{kShadowRadius * c, kShadowRadius * s, 0.0f});
    // The v coordinate runs against y, so the top row of the picture lies towards +y. At i = 6 the
    // angle is 90 degrees: the point is (0, radius) and its coordinate (0.5, 0).
    uvs.push_back(NiTexCoord{0.5f + 0.5f * c, 0.5f - 0.5f * s});
  }
  const std::vector<GePoint3> normals(points.size(), GePoint3{0, 0, 1});
  std::vector<uint16_t> triangles;
  for (int i = 0; i < kSegments; ++i) {
    triangles.push_back(0);
    triangles.push_back(uint16_t(1 + i));
    // The remainder closes the fan: at i = 23 the next rim point is 1 + 24 % 24 = 1, the first
    // one.
    triangles.push_back(uint16_t(1 + (i + 1) % kSegments));
  }
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Shadow");
  auto* data = new NiTriShapeData(uint16_t(points.size()), EngineArray(points), EngineArray(normals), nullptr,
                                  EngineArray(uvs), 1, 0, uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* disc = new NiTriShape(data);
  disc->SetName("ShadowDisc");
  AddLook(disc, NiColor{0.0f, 0.0f, 0.0f}, kShadowAlpha);
  // The blob, carried in the file.
  constexpr uint32_t kSide = kShadowTextureSide;
  NiPointer<NiPixelData> pixels = new NiPixelData(kSide, kSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x, p += 4) {
      // The colour is black throughout and the blob's shape lies in alpha alone. Modulate
      // multiplies that alpha by the material's, so the darkest the shadow gets is set by
      // kShadowAlpha.
      p[0] = p[1] = p[2] = 0;
      p[3] = ShadowTexelAlpha(x, y);
    }
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(HeldTexture(pixels), 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  disc->AddProperty(texturing);
  root->AttachChild(disc);
  root->Update(0.0f, false);
  return root;
}

// Three upright sheets, 20 wide and 15 high, cross on the z axis at 0, 60 and 120 degrees, so the
// spray has width from any side. For q = 1 the half-extent is about (5, 8.66).
NiPointer<NiNode> BuildSprayModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Spray");
  for (int q = 0; q < 3; ++q) {
    const float a = 3.1415927f * float(q) / 3.0f;
    const float cx = 10.0f * std::cos(a), cy = 10.0f * std::sin(a);
    const std::vector<GePoint3> points = {{-cx, -cy, 0}, {cx, cy, 0}, {cx, cy, 15}, {-cx, -cy, 15}};
    const std::vector<GePoint3> normals(4, GePoint3{-std::sin(a), std::cos(a), 0});
    // The last two triangles repeat the first two with the winding reversed, so that back-face
    // culling leaves one side to be seen from either direction.
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiTriShape* quad = Shape("SprayQuad", points, normals, triangles);
    AddLook(quad, NiColor{0.85f, 0.92f, 1.0f}, 0.6f);
    root->AttachChild(quad);
  }
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildShowcaseModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  auto* camera = new NiCamera;
  camera->SetName("Camera01 Camera");
  // The camera stays at the origin, looking along +x. The bounds are given at unit distance, so at
  // the quad's distance of 200 the view is 160 wide and 120 high, and the 100-unit quad fits
  // within it.
  camera->SetViewFrustum(NiFrustum(-0.4f, 0.4f, 0.3f, -0.3f, 1.0f, 1000.0f, false));
  root->AttachChild(camera);

  NiNode* spin = new NiNode;
  spin->SetName("Spin");
  spin->SetTranslate(GePoint3{200.0f, 0.0f, 0.0f});
  root->AttachChild(spin);
  // The quad faces the camera (-x): y up, z to the right on the screen.
  const std::vector<GePoint3> points = {{0, 50, -50}, {0, -50, -50}, {0, 50, 50}, {0, -50, 50}};
  const std::vector<GePoint3> normals(4, GePoint3{-1, 0, 0});
  const std::vector<NiTexCoord> uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  const std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
  auto* data = new NiTriShapeData(uint16_t(points.size()), EngineArray(points), EngineArray(normals), nullptr,
                                  EngineArray(uvs), 1, 0, uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* quad = new NiTriShape(data);
  quad->SetName("Quad");
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(NiColor{0, 0, 0});
  material->SetDiffuseColor(NiColor{0, 0, 0});
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{1, 1, 1});
  quad->AddProperty(material);
  // The seal, carried in the file.
  constexpr uint32_t kSide = kShowcaseTextureSide;
  NiPointer<NiPixelData> pixels = new NiPixelData(kSide, kSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x, p += 4) ShowcaseTexel(x, y, p);
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                    new NiTexturingProperty::Map(HeldTexture(pixels), 0));
  quad->AddProperty(texturing);
  spin->AttachChild(quad);

  // One turn about the view axis every 4 seconds, looping.
  constexpr int kKeys = 5;
  auto* keys = static_cast<QuatKey*>(NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY).CreateKeyArray(kKeys));
  for (int i = 0; i < kKeys; ++i) {
    // A quaternion holds half the turn, so the five keys stand at 0, 90, 180, 270 and 360 degrees,
    // one second apart. Steps this small fix the direction of the turn; keys at 0 and 360 alone
    // would hold the same pose. The last key equals the first in orientation, so the loop closes
    // without a jump.
    const float half = 3.1415927f * float(i) / float(kKeys - 1);
    keys[i].m_fTime = 4.0f * float(i) / float(kKeys - 1);
    keys[i].m_kQuat = NiQuat(std::cos(half), std::sin(half), 0.0f, 0.0f);
  }
  NiPointer<NiTransformData> turn = new NiTransformData;
  // The key array is handed over to the data here and must not be freed by this function.
  turn->ReplaceRotationKeys(keys, kKeys, AnimKey::LINKEY);
  auto* controller = new NiTransformController;
  controller->SetInterpolator(new NiTransformInterpolator(turn));
  controller->SetBeginKeyTime(0.0f);
  controller->SetEndKeyTime(4.0f);
  controller->SetCycleType(NiTimeController::LOOP);
  // Setting the target is what ties the controller to the node; nothing else here keeps hold of
  // it.
  controller->SetTarget(spin);
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildFlyLineModel(const std::vector<GePoint3>& points) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  auto* path = new NiNode;
  path->SetName("Path");
  root->AttachChild(path);
  // Vertex counts are 16-bit, so points past the first 65535 are dropped.
  const size_t count = std::min<size_t>(points.size(), 65535);
  const std::vector<GePoint3> used(points.begin(), points.begin() + std::ptrdiff_t(count));
  // Each vertex joins the next; the last one joins nothing.
  std::vector<uint8_t> flags(count, 1);
  // Four points give the flags 1, 1, 1, 0 and so three segments. An empty list has no last element
  // to clear, hence the test.
  if (!flags.empty()) flags.back() = 0;
  auto* lines = new NiLines;
  lines->SetModelData(new NiLinesData(uint16_t(count), EngineArray(used), nullptr, nullptr, nullptr, 0, 0,
                                      EngineArray(flags)));
  lines->SetName("Line");
  AddLook(lines, NiColor{1.0f, 1.0f, 1.0f}, 1.0f);
  path->AttachChild(lines);
  root->Update(0.0f, false);
  return root;
}

// A node named by the caller, moved along the keys in straight lines. The two switches allow
// partial models: no controller at all, or a controller that has its time range but no
// interpolator.
NiPointer<NiNode> BuildFlyPathModel(const std::vector<FlyPathKey>& keys, const char* marker, bool withController,
                                    bool withInterpolator) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Scene Root");
  auto* node = new NiNode;
  node->SetName(marker);
  root->AttachChild(node);
  // An empty key list leaves the node still, since the time range below is read from the first and
  // last key.
  if (withController && !keys.empty()) {
    auto* controller = new NiTransformController;
    if (withInterpolator) {
      const uint32_t count = uint32_t(keys.size());
      auto* array =
          static_cast<Point3Key*>(NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(count));
      for (uint32_t i = 0; i < count; ++i) {
        array[i].m_fTime = keys[i].time;
        array[i].m_kValue = keys[i].position;
      }
      NiPointer<NiTransformData> data = new NiTransformData;
      data->ReplacePositionKeys(array, count, AnimKey::LINKEY);
      controller->SetInterpolator(new NiTransformInterpolator(data));
    }
    // The keys must come in rising time order for this range to cover them. With keys at 1 s and 3
    // s the node is midway at 2 s, and clamping holds it at the end position after 3 s.
    controller->SetBeginKeyTime(keys.front().time);
    controller->SetEndKeyTime(keys.back().time);
    controller->SetCycleType(NiTimeController::CLAMP);
    controller->SetTarget(node);
  }
  root->Update(0.0f, false);
  return root;
}

bool WriteNifFile(NiObject* root, const std::string& path) {
  NiNifStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // The stream allocates the buffer with the engine's allocator, so it is released with NiMemFree
  // and not with delete.
  if (!stream.SaveToBuffer(buffer, size)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A failed open is not tested on its own: writing to such a stream does nothing, the buffer is
  // still released, and the stream's state makes the result false.
  out.write(buffer, std::streamsize(size));
  NiMemFree(buffer);
  return bool(out);
}

namespace {

// Two-sided quad through the corners in order, lit by its own emissive colour alone.
NiTriShape* GlowQuad(const char* name, const std::vector<GePoint3>& corners, const GePoint3& normal,
                     const NiColor& colour, float alpha) {
  const std::vector<GePoint3> normals(4, normal);
  // The corners must follow the outline, because both triangles fan out from corner 0; a crosswise
  // order would fold the quad. The second pair is the back. One normal serves both sides, as the
  // blackened diffuse colour leaves it no effect on the shade.
  const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  NiTriShape* quad = Shape(name, corners, normals, triangles);
  AddLook(quad, colour, alpha);
  // AddLook has just added a material, so the lookup finds one and the cast holds.
  auto* material = static_cast<NiMaterialProperty*>(quad->GetProperty(NiProperty::MATERIAL));
  material->SetAmbientColor(NiColor{0.0f, 0.0f, 0.0f});
  material->SetDiffuseColor(NiColor{0.0f, 0.0f, 0.0f});
  return quad;
}

}  // namespace

// A textured square flat on the ground, drawn from both sides. Its texture coordinates put the
// picture's top row towards +y. The quad is built by hand, as Shape gives no texture coordinates.
NiPointer<NiNode> BuildPickMarkModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("PickMark");
  const float h = kPickMarkHalf;
  const std::vector<GePoint3> corners = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  const std::vector<NiTexCoord> uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const std::vector<GePoint3> normals(4, GePoint3{0, 0, 1});
  const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  auto* data = new NiTriShapeData(4, EngineArray(corners), EngineArray(normals), nullptr, EngineArray(uvs), 1, 0,
                                  uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* quad = new NiTriShape(data);
  quad->SetName("PickMarkQuad");
  AddLook(quad, NiColor{1.0f, 1.0f, 1.0f}, 1.0f);
  auto* material = static_cast<NiMaterialProperty*>(quad->GetProperty(NiProperty::MATERIAL));
  material->SetAmbientColor(NiColor{0.0f, 0.0f, 0.0f});
  material->SetDiffuseColor(NiColor{0.0f, 0.0f, 0.0f});
  NiPointer<NiPixelData> pixels = new NiPixelData(kPickMarkSide, kPickMarkSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  for (uint32_t y = 0; y < kPickMarkSide; ++y)
    for (uint32_t x = 0; x < kPickMarkSide; ++x, p += 4) {
      const PickMarkColour texel = PickMarkTexel(x, y);
      std::copy(texel.rgba, texel.rgba + 4, p);
    }
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(HeldTexture(pixels), 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  quad->AddProperty(texturing);
  // The fade from each placement: opaque to clear, then held clear.
  auto* keys = static_cast<FloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  keys[0].m_fTime = 0.0f, keys[0].m_fValue = 1.0f;
  keys[1].m_fTime = kPickMarkSeconds, keys[1].m_fValue = 0.0f;
  auto* fadeData = new NiFloatData;
  fadeData->ReplaceKeys(keys, 2, AnimKey::LINKEY);
  auto* fade = new NiAlphaController;
  fade->SetInterpolator(new NiFloatInterpolator(fadeData));
  fade->SetBeginKeyTime(0.0f);
  fade->SetEndKeyTime(kPickMarkSeconds);
  fade->SetCycleType(NiTimeController::CLAMP);
  fade->SetAnimType(NiTimeController::APP_INIT);  // its time counts from each start
  // The controller animates the material's alpha, not the node. Modulate multiplies it with the
  // texel's alpha, so halfway through kPickMarkSeconds the whole mark stands at half its strength.
  fade->SetTarget(material);
  root->AttachChild(quad);
  root->Update(0.0f, false);
  return root;
}

// Two upright quads cross at right angles on the z axis, from the ground to height t, so the glow
// does not vanish when one is seen edge-on.
NiPointer<NiNode> BuildSpellGlowModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("SpellGlow");
  const float w = kSpellGlowHalfWidth, t = kSpellGlowHeight;
  root->AttachChild(GlowQuad("GlowQuad", {{-w, 0, 0}, {w, 0, 0}, {w, 0, t}, {-w, 0, t}}, GePoint3{0, -1, 0},
                             NiColor{kSpellGlowColour[0], kSpellGlowColour[1], kSpellGlowColour[2]}, 1.0f));
  root->AttachChild(GlowQuad("GlowQuadSide", {{0, -w, 0}, {0, w, 0}, {0, w, t}, {0, -w, t}}, GePoint3{1, 0, 0},
                             NiColor{kSpellGlowColour[0], kSpellGlowColour[1], kSpellGlowColour[2]}, 1.0f));
  // The sparkle above only at the highest effect level.
  auto* sparkle = new NiNode;
  sparkle->SetName("GlowSparkle");
  sparkle->AddExtraData(NiInternedString("EffectLODLevel"), new NiIntegerExtraData(2));
  // This quad spans t to 2t, starting where the glow ends. It hangs under its own node because the
  // level is attached to that node and so covers the sparkle without touching the glow.
  sparkle->AttachChild(GlowQuad("SparkleQuad", {{-w, 0, t}, {w, 0, t}, {w, 0, 2 * t}, {-w, 0, 2 * t}},
                                GePoint3{0, -1, 0}, NiColor{1.0f, 1.0f, 1.0f}, 0.8f));
  root->AttachChild(sparkle);
  root->Update(0.0f, false);
  return root;
}

// A flat arrow at height kQuestArrowLift that points along -y. Shaft and head meet at y =
// -kQuestArrowHead, so changing that constant moves the joint in both quads together.
NiPointer<NiNode> BuildQuestArrowModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Arrow_FX_01");
  const float z = kQuestArrowLift, s = kQuestArrowShaftHalf, h = kQuestArrowHeadHalf;
  const NiColor colour{kQuestArrowColour[0], kQuestArrowColour[1], kQuestArrowColour[2]};
  root->AttachChild(GlowQuad("ArrowShaft",
                             {{-s, -kQuestArrowStart, z}, {s, -kQuestArrowStart, z}, {s, -kQuestArrowHead, z},
                              {-s, -kQuestArrowHead, z}},
                             GePoint3{0, 0, 1}, colour, 1.0f));
  // The head: a triangle (its last corner twice).
  root->AttachChild(GlowQuad("ArrowHead",
                             {{-h, -kQuestArrowHead, z}, {h, -kQuestArrowHead, z}, {0, -kQuestArrowTip, z},
                              {0, -kQuestArrowTip, z}},
                             GePoint3{0, 0, 1}, colour, 1.0f));
  root->Update(0.0f, false);
  return root;
}

// Three squares of side 2h, one in each axis plane, share the origin as their centre. From any
// direction at least one of them is not edge-on, so the light is visible all round.
NiPointer<NiNode> BuildSetLightModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("SetLight");
  const float h = kSetLightHalf;
  const NiColor colour{kSetLightColour[0], kSetLightColour[1], kSetLightColour[2]};
  root->AttachChild(GlowQuad("SetLightXY", {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, GePoint3{0, 0, 1}, colour, 1.0f));
  root->AttachChild(GlowQuad("SetLightXZ", {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, GePoint3{0, -1, 0}, colour, 1.0f));
  root->AttachChild(GlowQuad("SetLightYZ", {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}}, GePoint3{1, 0, 0}, colour, 1.0f));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildSwordModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Sword");
  const float w = kSwordHalfWidth, l = kSwordLength;
  root->AttachChild(GlowQuad("SwordBlade", {{-w, 0, 0}, {w, 0, 0}, {w, 0, l}, {-w, 0, l}}, GePoint3{0, -1, 0},
                             NiColor{kSwordColour[0], kSwordColour[1], kSwordColour[2]}, 1.0f));
  root->AttachChild(GlowQuad("SwordBladeSide", {{0, -w, 0}, {0, w, 0}, {0, w, l}, {0, -w, l}}, GePoint3{1, 0, 0},
                             NiColor{kSwordColour[0], kSwordColour[1], kSwordColour[2]}, 1.0f));
  // The trail runs between the blade's base and its tip.
  auto* base = new NiNode;
  base->SetName("swoosh_01");
  // The two marker nodes carry no geometry. For a blade 10 long they stand at heights 2 and 10,
  // leaving the lowest fifth out of the trail.
  base->SetTranslate(GePoint3{0, 0, 0.2f * l});
  root->AttachChild(base);
  auto* tip = new NiNode;
  tip->SetName("swoosh_02");
  tip->SetTranslate(GePoint3{0, 0, l});
  root->AttachChild(tip);
  root->Update(0.0f, false);
  return root;
}

namespace {

// The sword sparks' blade: three rows of two vertices up the blade, facing -y (and +y: two-sided),
// the bottom row on the base bone, the middle on both halves, the top on the tip.
NiTriShape* SwordSparkBlade(NiNode* root, NiNode* base, NiNode* tip) {
  const float w = kSwordHalfWidth, x = kSwordSparkBladeSide, z0 = kSwordSparkBladeLow, l = kSwordSparkBladeLength;
  const std::vector<GePoint3> points = {{x - w, 0, z0},         {x + w, 0, z0},         {x - w, 0, z0 + 0.5f * l},
                                        {x + w, 0, z0 + 0.5f * l}, {x - w, 0, z0 + l}, {x + w, 0, z0 + l}};
  const std::vector<GePoint3> normals(points.size(), GePoint3{0, -1, 0});
  // The vertices go in pairs up the blade: 0 and 1, 2 and 3, 4 and 5. The first four triangles
  // face -y, and the other four repeat them with reversed winding.
  const std::vector<uint16_t> triangles = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 0, 3, 1, 0, 2, 3, 2, 5, 3, 2, 4, 5};
  NiTriShape* blade = Shape("SparkBlade", points, normals, triangles);
  AddLook(blade, NiColor{kSwordColour[0], kSwordColour[1], kSwordColour[2]}, 1.0f);
  // Each bone's vertices with their weights; the skin space is the root's.
  const std::pair<uint16_t, float> pairs[2][4] = {{{0, 1.0f}, {1, 1.0f}, {2, 0.5f}, {3, 0.5f}},
                                                  {{2, 0.5f}, {3, 0.5f}, {4, 1.0f}, {5, 1.0f}}};
  NiAVObject* bones[2] = {base, tip};
  auto* records = new NiSkinData::BoneData[2];
  for (int b = 0; b < 2; ++b) {
    const GePoint3 at = bones[b]->GetTranslate();
    records[b].m_kSkinToBone.MakeIdentity();
    // The inverse of the bone's placement. Negating the translation is enough because the bones
    // are neither turned nor scaled and hang directly under the root. Skinning then puts each
    // vertex back where it was modelled until a bone moves.
    records[b].m_kSkinToBone.translate = GePoint3{-at.x, -at.y, -at.z};
    records[b].m_usVerts = 4;
    // These arrays pass to the skin data below and are not freed here.
    records[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(4);
    for (int k = 0; k < 4; ++k) records[b].m_pkBoneVertData[k] = {pairs[b][k].first, pairs[b][k].second};
  }
  GeTransform identity;
  identity.MakeIdentity();
  auto* data = static_cast<NiTriShapeData*>(blade->GetModelData());
  auto* skin = new NiSkinData(2, records, identity, data->GetVertices(), data->GetVertexCount());
  blade->SetSkinInstance(new NiSkinInstance(skin, root, bones));
  return blade;
}

// One spark: three crossed squares of the glowing sprite round its origin, one in each axis
// plane, each seen from both sides.
NiPointer<NiNode> SwordSparkCube() {
  NiPointer<NiNode> cube = new NiNode;
  cube->SetName("SparkCube");
  const float h = kSwordSparkHalf;
  std::vector<GePoint3> points, normals;
  std::vector<NiTexCoord> uvs;
  std::vector<uint16_t> triangles;
  for (int axis = 0; axis < 3; ++axis) {
    // The two other axes in cyclic order span the square: axis 0 gives the y-z plane, axis 1 z-x,
    // axis 2 x-y. Corners k = 0 to 3 run (-,-), (+,-), (+,+), (-,+) in u and v, which is the
    // outline order the triangles need.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // Taken before the four corners are added, so the indices start at 0, 4 and 8 for the three
    // squares.
    const uint16_t first = uint16_t(points.size());
    for (int k = 0; k < 4; ++k) {
      float c[3] = {0, 0, 0}, n[3] = {0, 0, 0};
      c[u] = (k == 1 || k == 2) ? h : -h;
      c[v] = k >= 2 ? h : -h;
      n[axis] = 1.0f;
      points.push_back(GePoint3{c[0], c[1], c[2]});
      normals.push_back(GePoint3{n[0], n[1], n[2]});
      uvs.push_back(NiTexCoord{(k == 1 || k == 2) ? 1.0f : 0.0f, k >= 2 ? 0.0f : 1.0f});
    }
    triangles.insert(triangles.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                                       uint16_t(first + 3), first, uint16_t(first + 2), uint16_t(first + 1), first,
                                       uint16_t(first + 3), uint16_t(first + 2)});
  }
  auto* data = new NiTriShapeData(uint16_t(points.size()), EngineArray(points), EngineArray(normals), nullptr,
                                  EngineArray(uvs), 1, 0, uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* faces = new NiTriShape(data);
  faces->SetName("SparkCubeFaces");
  AddSparkGlowLook(faces, kSwordSparkColour);
  cube->AttachChild(faces);
  return cube;
}

}  // namespace

// The skinned blade is both drawn and used as the surface that gives off sparks. The order
// matters: bones are placed first, then the blade is skinned to them, then the emitter is given
// the blade, and the controllers are tied to the finished system.
NiPointer<NiNode> BuildSwordSparksModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("SwordSparks");
  auto* base = new NiNode;
  base->SetName("SparkBladeBase");
  root->AttachChild(base);
  auto* tip = new NiNode;
  tip->SetName("SparkBladeTip");
  tip->SetTranslate(GePoint3{0.0f, 0.0f, kSwordSparkBladeLength});
  root->AttachChild(tip);
  NiTriShape* blade = SwordSparkBlade(root, base, tip);
  root->AttachChild(blade);

  auto* data = new NiMeshPSysData(kSwordSparkCapacity, false, false, false, 1, kSwordSparkCapacity);
  // A starting bound, centred on the middle of the blade. Its radius is the full blade length, so
  // it reaches half a length beyond either end.
  data->SetBound(NiBoundSphere(GePoint3{kSwordSparkBladeSide, 0.0f, kSwordSparkBladeLow + 0.5f * kSwordSparkBladeLength},
                               kSwordSparkBladeLength));
  auto* system = new NiMeshParticleSystem(data, false);
  system->SetName("SwordSparkSystem");
  auto* emitter = new NiPSysMeshEmitter("SwordSparkEmitter", 0, NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS,
                                        NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE, GePoint3{0.0f, 0.0f, 1.0f});
  emitter->AddEmitterMesh(blade);
  emitter->SetSpeed(kSwordSparkSpeed);
  emitter->SetInitialRadius(1.0f);
  emitter->SetLifeSpan(kSwordSparkLife);
  system->AddModifier(emitter);
  system->AddModifier(new NiPSysAgeDeathModifier("SwordSparkDeath", 0, false, nullptr));
  system->AddModifier(new NiPSysPositionModifier("SwordSparkMove", 1));
  auto* meshes = new NiPSysMeshUpdateModifier("SwordSparkMeshes");
  // Slot 0 supplies the mesh that is drawn for a spark, here the crossed squares.
  meshes->SetMeshAt(0, SwordSparkCube());
  system->AddModifier(meshes);
  system->AddModifier(new NiPSysBoundUpdateModifier("SwordSparkBound", 2, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  // The controller finds its emitter by this name, so it must match the name given to the mesh
  // emitter above.
  auto* emit = new NiPSysEmitterCtlr(NiInternedString("SwordSparkEmitter"));
  emit->SetInterpolator(new NiFloatInterpolator(kSwordSparkRate));
  // The second interpolator is the on/off switch, held at true; the first one holds the constant
  // birth rate.
  emit->ReplaceInterpolator(new NiBoolInterpolator(true), NiPSysEmitterCtlr::EMITTER_ACTIVE_INDEX);
  emit->SetAnimType(NiTimeController::APP_INIT);
  emit->SetCycleType(NiTimeController::CLAMP);
  emit->SetBeginKeyTime(0.0f);
  // The range is so long that clamping at its end is not reached in practice, and the emission
  // runs on.
  emit->SetEndKeyTime(1.0e30f);
  emit->SetTarget(system);
  // This controller steps the system over time; the emitter's controller only supplies rate and
  // switch.
  auto* update = new NiPSysUpdateCtlr;
  update->SetAnimType(NiTimeController::APP_INIT);
  update->SetTarget(system);
  root->AttachChild(system);
  root->Update(0.0f, false);
  return root;
}

// A fan round a raised centre, one wedge for each outer slot, seen from above and below.
NiPointer<NiNode> BuildWheelBoardModel() {
  using namespace samplewheel;
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Wheel");
  std::vector<GePoint3> points{{0.0f, 0.0f, kWheelLift}};
  std::vector<uint16_t> triangles;
  for (int i = 0; i < kOuterSlots; ++i) {
    // The corners half a slot off the slots, so that each slot lies inside one wedge.
    const float a = (float(i) + 0.5f) * 6.28318531f / float(kOuterSlots);
    points.push_back({kBoardRadius * std::cos(a), kBoardRadius * std::sin(a), kWheelLift});
    // The last corner joins back to index 1; index 0 is the centre.
    const uint16_t next = uint16_t(1 + (i + 1) % kOuterSlots);
    const uint16_t corner = uint16_t(1 + i);
    triangles.insert(triangles.end(), {0, corner, next, 0, next, corner});
  }
  NiTriShape* board = Shape("WheelBoard", points, std::vector<GePoint3>(points.size(), GePoint3{0, 0, 1}), triangles);
  AddLook(board, NiColor{kBoardColour[0], kBoardColour[1], kBoardColour[2]}, 1.0f);
  auto* material = static_cast<NiMaterialProperty*>(board->GetProperty(NiProperty::MATERIAL));
  // With ambient and diffuse black, the board shows its own colour whatever lights the scene has.
  material->SetAmbientColor(NiColor{0.0f, 0.0f, 0.0f});
  material->SetDiffuseColor(NiColor{0.0f, 0.0f, 0.0f});
  root->AttachChild(board);
  // The node the ring cinematics hang their lamps on.
  auto* hub = new NiNode;
  hub->SetName(kWheelHubNode);
  root->AttachChild(hub);
  root->Update(0.0f, false);
  return root;
}

// One square of side 2 * half, parallel to the ground at the given height. The size, height and
// colour come from the caller, and colour must point to three floats.
NiPointer<NiNode> BuildWheelLampModel(const char* name, float half, float lift, const float colour[3]) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName(name);
  const float h = half, z = lift;
  root->AttachChild(GlowQuad("Lamp", {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}}, GePoint3{0, 0, 1},
                             NiColor{colour[0], colour[1], colour[2]}, 1.0f));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildCustomTitleModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("CustomTitle");
  // Height equals the half-width, so the quad is twice as wide as high, the same proportion as its
  // 4 by 2 texture.
  const float w = kCustomTitleHalfWidth, h = kCustomTitleHalfWidth;
  auto* even = new NiNode;
  even->SetName("FX_01");
  root->AttachChild(even);
  // Four text cells across: an odd name stands half a cell off the middle.
  auto* odd = new NiNode;
  odd->SetName("FX_02");
  // The quad is 2w wide, so one of four cells is w / 2 and half a cell w / 4. For w = 8 the cell
  // is 4 and the shift 2.
  odd->SetTranslate(GePoint3{w / 4.0f, 0.0f, 0.0f});
  root->AttachChild(odd);
  const std::vector<GePoint3> corners = {{-w, 0, 0}, {w, 0, 0}, {w, 0, h}, {-w, 0, h}};
  const std::vector<GePoint3> normals(4, GePoint3{0, -1, 0});
  const std::vector<NiTexCoord> uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
  const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  auto* data = new NiTriShapeData(4, EngineArray(corners), EngineArray(normals), nullptr, EngineArray(uvs), 1, 0,
                                  uint16_t(triangles.size() / 3), EngineArray(triangles));
  auto* quad = new NiTriShape(data);
  quad->SetName(kCustomTitleGeometry);
  AddLook(quad, NiColor{1.0f, 1.0f, 1.0f}, 1.0f);
  auto* material = static_cast<NiMaterialProperty*>(quad->GetProperty(NiProperty::MATERIAL));
  material->SetAmbientColor(NiColor{0.0f, 0.0f, 0.0f});
  material->SetDiffuseColor(NiColor{0.0f, 0.0f, 0.0f});
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 2, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  // All 32 bytes are zero, so every texel is clear, and the quad shows nothing until other pixels
  // take their place.
  for (int i = 0; i < 4 * 2 * 4; ++i) p[i] = 0;
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(HeldTexture(pixels), 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  quad->AddProperty(texturing);
  root->AttachChild(quad);
  root->Update(0.0f, false);
  return root;
}
