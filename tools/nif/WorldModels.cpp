/*
 * Makes scene models in code: geometry is gathered in a MeshBuilder as vertices and
 * counter-clockwise triangles, turned into a shape with a material and perhaps a texture, and hung
 * under a new root node. The local helpers add ellipsoids, cylinders, boxes and boards to a
 * builder the caller owns, so several solids can share one shape and one texture. Vertex indices
 * are 16-bit and run on across these solids, so a helper first notes how many vertices the builder
 * already holds. Moving models also get key data, an interpolator and a controller set on the very
 * object it changes, be that a node, a material, a texturing property or a particle system. The
 * root is updated last, once its children are attached, so that it is handed out with its world
 * transforms and bounds worked out.
 */
#include "tools/nif/WorldModels.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiGeomMorpherController.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPathController.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysColliders.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysLookModifiers.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "scenegraph/particle/NiParticleSystem.h"
#include "tools/nif/EffectModels.h"

namespace {

constexpr float kPi = 3.14159265f;

// A vector of length zero gives straight up instead of a division by zero, so a quad with
// coinciding corners still gets a usable normal.
GePoint3 Unit(GePoint3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? GePoint3{v.x / length, v.y / length, v.z / length} : GePoint3{0, 0, 1};
}
// Right-handed: x cross y gives z. Quad relies on this to turn its corner order into an outward
// normal.
GePoint3 Cross(const GePoint3& a, const GePoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
GePoint3 Minus(const GePoint3& a, const GePoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A smooth wobble in [-1, 1] from three angles, so shapes vary without a random source.
float Wobble(float a, float b, uint32_t variant) {
  // Shifts the phases by 1.7 radians per variant, so neighbouring variants get clearly different
  // bumps while the same variant gives the same shape each time.
  const float v = float(variant) * 1.7f;
  // Two terms of at most 0.5 each keep the sum within -1 to 1. The factors of a are whole numbers
  // (3 and 2), so the value repeats after a full turn and a ring closes without a step.
  return 0.5f * std::sin(3.0f * a + v) * std::cos(2.0f * b + 0.5f * v) + 0.5f * std::sin(5.0f * b + 2.0f * a + v);
}

// An ellipsoid of radii (rx, ry, rz) around centre, bumpy by `bump` (a fraction of the radius).
void Ellipsoid(MeshBuilder& m, const GePoint3& centre, float rx, float ry, float rz, float bump, uint32_t variant,
               uint32_t slices = 12, uint32_t stacks = 8, float uvScale = 2.0f) {
  // The builder may already hold other solids (a tree's crown is three ellipsoids in one mesh), so
  // the indices below count from here.
  const uint16_t first = uint16_t(m.VertexCount());
  for (uint32_t j = 0; j <= stacks; ++j) {
    const float phi = kPi * float(j) / float(stacks);  // 0 at the top
    // One column more than there are slices: the last stands where the first does but carries the
    // far end of u. Sharing the first column instead would squeeze the whole texture backwards
    // into the last slice.
    for (uint32_t i = 0; i <= slices; ++i) {
      // The modulo gives the last column exactly the angle 0 of the first, so rounding in sine and
      // cosine cannot open a crack, and the wobble is the same on both sides of the seam.
      const float theta = 2.0f * kPi * float(i % slices) / float(slices);
      const GePoint3 d{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
      // Scales the point's distance from the centre: with a bump of 0.18 the factor lies between
      // 0.82 and 1.18. A bump below 1 keeps it positive, so the surface cannot turn inside out.
      const float k = 1.0f + bump * Wobble(theta, phi, variant);
      const GePoint3 p{centre.x + rx * k * d.x, centre.y + ry * k * d.y, centre.z + rz * k * d.z};
      // The normal of the smooth ellipsoid, with the bumps left out, so the light runs evenly over
      // them. Dividing by the radii tilts it rightly on a flattened shape, where the direction
      // from the centre would not be perpendicular to the surface. The radii must not be zero.
      const GePoint3 n = Unit(GePoint3{d.x / rx, d.y / ry, d.z / rz});
      m.Vertex(p, n, uvScale * float(i) / float(slices), uvScale * float(j) / float(stacks));
    }
  }
  const uint32_t row = slices + 1;
  for (uint32_t j = 0; j < stacks; ++j)
    for (uint32_t i = 0; i < slices; ++i) {
      // The four corners of one patch: a and b on the upper ring, c and d below them. With 12
      // slices a row has 13 vertices, so from first = 0 the patch j = 1, i = 2 has a = 15, b = 16,
      // c = 28 and d = 29.
      const uint16_t a = uint16_t(first + j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      // Outward facing: (a, c, b) and (b, c, d) run counter-clockwise seen from outside.
      m.Triangle(a, c, b);
      m.Triangle(b, c, d);
    }
}

// An open cylinder (a cone when the radii differ) along z from z0 to z1 around (x, y).
void Cylinder(MeshBuilder& m, float x, float y, float z0, float z1, float r0, float r1, uint32_t slices,
              float uRepeat, float vRepeat) {
  // Holds the side alone; a caller that needs an end closed adds it, as the barrel does with its
  // lid.
  const uint16_t first = uint16_t(m.VertexCount());
  // The upward part of the side's normal before it is brought to unit length. A trunk going from
  // radius 23.4 to 12.6 over a height of 240 gives 10.8 / 240 = 0.045, leaning slightly up; equal
  // radii give 0. z0 and z1 must differ, or this divides by zero.
  const float slope = (r0 - r1) / (z1 - z0);
  for (uint32_t j = 0; j < 2; ++j) {
    const float z = j ? z1 : z0, r = j ? r1 : r0;
    for (uint32_t i = 0; i <= slices; ++i) {
      const float theta = 2.0f * kPi * float(i % slices) / float(slices);
      const float c = std::cos(theta), s = std::sin(theta);
      // v is vRepeat at z0 and 0 at z1, so a texture stands upright when z1 is the higher end.
      // BuildBarrelModel counts on this when it rewrites v.
      m.Vertex(GePoint3{x + r * c, y + r * s, z}, Unit(GePoint3{c, s, slope}), uRepeat * float(i) / float(slices),
               vRepeat * float(1 - j));
    }
  }
  const uint32_t row = slices + 1;
  for (uint32_t i = 0; i < slices; ++i) {
    const uint16_t a = uint16_t(first + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
    // The rings go upwards here, not downwards as in Ellipsoid, so the corner order is the other
    // way round to face outwards as well. This holds for z1 above z0.
    m.Triangle(a, b, d);
    m.Triangle(a, d, c);
  }
}

// A closed box from (x0, y0, z0) to (x1, y1, z1), each face with its own normal.
void Box(MeshBuilder& m, float x0, float y0, float z0, float x1, float y1, float z1, float uvPerUnit) {
  // Corners 0 to 3 go round the lower end counter-clockwise seen from above, and 4 to 7 stand over
  // them in the same order; the quads below depend on that numbering.
  const GePoint3 p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Texture repeats along the three edges. A uvPerUnit of 0 puts all corners on one texel
  // position, which is enough for the money pile's one-colour texture.
  const float dx = (x1 - x0) * uvPerUnit, dy = (y1 - y0) * uvPerUnit, dz = (z1 - z0) * uvPerUnit;
  // The corners of a quad are listed counter-clockwise from outside, which gives both the visible
  // side and the normal. No quad is made at z0, so the callers stand the box on the ground, in the
  // roof or on another box.
  m.Quad(p[0], p[1], p[5], p[4], dx, dz);  // -y
  m.Quad(p[1], p[2], p[6], p[5], dy, dz);  // +x
  m.Quad(p[2], p[3], p[7], p[6], dx, dz);  // +y
  m.Quad(p[3], p[0], p[4], p[7], dy, dz);  // -x
  m.Quad(p[4], p[5], p[6], p[7], dx, dy);  // top
}

// The node comes back as a bare pointer, so the caller has to put it in an NiPointer or attach it
// to a parent, which then keeps it alive.
NiNode* Named(const char* name) {
  auto* node = new NiNode;
  node->SetName(name);
  return node;
}

// A property that turns the fog off for the object.
NiFogProperty* NoFog() {
  // A new property for each call, so changing the fog of one shape later does not touch another.
  auto* fog = new NiFogProperty;
  fog->SetFog(false);
  return fog;
}

// A looping controller over [0, seconds].
void Loop(NiTimeController* controller, float seconds) {
  // The keys given to such a controller should reach from 0 to the same number of seconds, since
  // the time wraps round there.
  controller->SetBeginKeyTime(0.0f);
  controller->SetEndKeyTime(seconds);
  controller->SetCycleType(NiTimeController::LOOP);
}

// Float keys of one value from each time on (held), the values in order.
NiFloatData* HeldFloats(std::initializer_list<std::pair<float, float>> timesAndValues) {
  // The times must rise from pair to pair. A held key keeps its value until the next one, so
  // callers end with a key at the cycle's end that repeats the last value and makes the keys span
  // the whole cycle.
  const uint32_t count = uint32_t(timesAndValues.size());
  // The array comes from the key table for exactly this content and interpolation kind, and is
  // handed over to the data below under the same kind; it is not freed here.
  auto* keys = static_cast<FloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::HOLDKEY).CreateKeyArray(count));
  uint32_t i = 0;
  for (const auto& [time, value] : timesAndValues) {
    keys[i].m_fTime = time;
    keys[i].m_fValue = value;
    ++i;
  }
  auto* data = new NiFloatData;
  data->ReplaceKeys(keys, count, AnimKey::HOLDKEY);
  return data;
}

// A flat board of one emissive colour that no light changes (black ambient, diffuse and
// specular) and no fog covers.
NiTriShape* GlowingBoard(const char* name, const GePoint3& a, const GePoint3& b, const GePoint3& c, const GePoint3& d,
                         const float colour[3], float alpha) {
  // The corners follow Quad's order, so the board shows on the side from which a, b, c, d run
  // counter-clockwise.
  MeshBuilder board;
  board.Quad(a, b, c, d);
  NiTriShape* shape = board.Build(name, nullptr);
  // Relies on Build having put a material on the shape; the colours it set there are replaced
  // here. The material belongs to this board alone, so an animation of its alpha leaves other
  // boards as they are.
  auto* material = static_cast<NiMaterialProperty*>(shape->GetProperty(NiProperty::MATERIAL));
  material->SetAmbientColor(NiColor{0, 0, 0});
  material->SetDiffuseColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{colour[0], colour[1], colour[2]});
  // The alpha shows once the shape also has a blending alpha property, which the caller adds when
  // it wants one; the lantern's back plate goes without.
  material->SetAlpha(alpha);
  shape->AddProperty(NoFog());
  return shape;
}

// The lantern beside the door: its back plate, the glass before it with the alpha controller, and
// a point light whose colour a controller changes over the same cycle.
NiNode* BuildLantern(float wallY) {
  NiNode* lantern = Named("Lantern");
  const float x0 = kLanternLeft, x1 = kLanternRight, z0 = kLanternBottom, z1 = kLanternTop;
  // The house's front faces -y, so smaller y is further out. For a wall at y = -200 the back plate
  // stands at -202 and the glass at -206; the gaps keep the surfaces from flickering through one
  // another.
  const float back = wallY - 2.0f, front = wallY - 6.0f;
  // Six units larger than the glass on each side, so it shows as a frame around it.
  lantern->AttachChild(GlowingBoard("LanternBack", {x0 - 6, back, z0 - 6}, {x1 + 6, back, z0 - 6}, {x1 + 6, back, z1 + 6},
                                    {x0 - 6, back, z1 + 6}, kLanternBack, 1.0f));
  NiTriShape* glass =
      GlowingBoard("LanternGlass", {x0, front, z0}, {x1, front, z0}, {x1, front, z1}, {x0, front, z1}, kLanternGlass,
                   kLanternAlpha[0]);
  auto* blend = new NiAlphaProperty;
  blend->SetAlphaBlending(true);
  // The usual blend: the glass colour times its alpha plus the plate behind times the rest. At an
  // alpha of 0.25 a quarter comes from the glass and three quarters from the plate.
  blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
  blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
  // Drawn in the scene's order, right after its back plate, which it is blended over.
  blend->SetNoSorter(true);
  glass->AddProperty(blend);
  // Attached after the back plate on purpose: with sorting off, the order of the children decides
  // the drawing, and the glass needs the plate already drawn beneath it.
  lantern->AttachChild(glass);
  const float half = kLanternSeconds * 0.5f;
  auto* alpha = new NiAlphaController;
  // The first alpha holds for half the cycle and the second for the rest; the third key repeats
  // the second value to carry it to the end.
  alpha->SetInterpolator(new NiFloatInterpolator(
      HeldFloats({{0.0f, kLanternAlpha[0]}, {half, kLanternAlpha[1]}, {kLanternSeconds, kLanternAlpha[1]}})));
  Loop(alpha, kLanternSeconds);
  // The alpha lives in the glass's material, so the controller goes on that property and not on
  // the shape or the node.
  alpha->SetTarget(glass->GetProperty(NiProperty::MATERIAL));
  // The light inside the lantern: warm at full glow, dimmer and redder at the low one.
  auto* light = new NiPointLight;
  light->SetName("LanternLight");
  // Centred on the glass and 20 units further out from the wall than it: y = -226 in the example
  // of a wall at -200.
  light->SetTranslate(GePoint3{(x0 + x1) * 0.5f, front - 20.0f, (z0 + z1) * 0.5f});
  light->SetDiffuseColor(NiColor{1.0f, 0.8f, 0.4f});
  light->SetAmbientColor(NiColor{0, 0, 0});
  light->SetSpecularColor(NiColor{0, 0, 0});
  // Adds 0.01 to the falloff's divisor for each unit of distance, so 100 units away this term has
  // grown to 1.
  light->SetLinearAttenuation(0.01f);
  auto* colours = static_cast<Point3Key*>(NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::HOLDKEY).CreateKeyArray(3));
  const GePoint3 values[3] = {{1.0f, 0.8f, 0.4f}, {0.6f, 0.3f, 0.1f}, {0.6f, 0.3f, 0.1f}};
  // The same times as the alpha keys, so that the light's colour and the glass switch at the same
  // moments. The first value equals the diffuse colour set above, so nothing jumps when the
  // controller starts.
  const float times[3] = {0.0f, half, kLanternSeconds};
  for (int i = 0; i < 3; ++i) {
    colours[i].m_fTime = times[i];
    colours[i].m_kValue = values[i];
  }
  NiPointer<NiPosData> colourData = new NiPosData;
  colourData->ReplaceKeys(colours, 3, AnimKey::HOLDKEY);
  auto* colour = new NiLightColorController;
  colour->SetInterpolator(new NiPoint3Interpolator(colourData));
  Loop(colour, kLanternSeconds);
  colour->SetTarget(light);
  lantern->AttachChild(light);
  // Names the lantern's branch as what this light falls on. BuildHouseModel's UpdateEffects call
  // passes that on to the shapes once the lantern is part of the house.
  light->AttachAffectedNode(lantern);
  return lantern;
}

}  // namespace

// Appends to parallel arrays and returns the new vertex's index. u and v are stored interleaved,
// those of vertex k at 2k and 2k + 1, which BuildBarrelModel uses to change v afterwards. Index
// and count are 16-bit, so a mesh must stay within 65535 vertices.
uint16_t MeshBuilder::Vertex(const GePoint3& position, const GePoint3& normal, float u, float v) {
  m_points.push_back(position);
  m_normals.push_back(normal);
  m_uvs.push_back(u);
  m_uvs.push_back(v);
  return uint16_t(m_points.size() - 1);
}

// The corners go counter-clockwise seen from the side that is to show. The indices are not
// checked, so they must come from Vertex on this same builder.
void MeshBuilder::Triangle(uint16_t a, uint16_t b, uint16_t c) {
  m_triangles.push_back(a);
  m_triangles.push_back(b);
  m_triangles.push_back(c);
}

// Takes the corners counter-clockwise from the visible side: lower left, lower right, upper right,
// upper left. The texture's top (v = 0) lies along d and c. The corners (-w, 0, low), (w, 0, low),
// (w, 0, high), (-w, 0, high) give x cross z, a board facing -y. The vertices are the quad's own,
// so quads that meet keep a hard edge.
void MeshBuilder::Quad(const GePoint3& a, const GePoint3& b, const GePoint3& c, const GePoint3& d, float uScale,
                       float vScale) {
  // Measured at corner a from its two edges, so the four corners should lie in one plane.
  const GePoint3 n = Unit(Cross(Minus(b, a), Minus(d, a)));
  const uint16_t ia = Vertex(a, n, 0, vScale), ib = Vertex(b, n, uScale, vScale), ic = Vertex(c, n, uScale, 0),
                 id = Vertex(d, n, 0, 0);
  // Both triangles share the diagonal from a to c and keep the quad's turning sense.
  Triangle(ia, ib, ic);
  Triangle(ia, ic, id);
}

// Leaves the builder unchanged, so its points can still be read afterwards, as the banner's morph
// targets do. The vertex order is kept in the shape. Without a texture no texturing property is
// added, which lets a caller attach its own with another apply mode.
NiTriShape* MeshBuilder::Build(const char* name, NiSourceTexture* texture, float emissive) const {
  std::vector<NiTexCoord> uvs;
  // Joins the interleaved floats into pairs, one for each vertex in the same order as the points.
  for (size_t i = 0; i + 1 < m_uvs.size(); i += 2) uvs.push_back(NiTexCoord{m_uvs[i], m_uvs[i + 1]});
  auto* data = new NiTriShapeData(uint16_t(m_points.size()), EngineArray(m_points), EngineArray(m_normals), nullptr,
                                  EngineArray(uvs), 1, 0, uint16_t(m_triangles.size() / 3), EngineArray(m_triangles));
  auto* shape = new NiTriShape(data);
  shape->SetName(name);
  auto* material = new NiMaterialProperty;
  // White ambient and diffuse leave the colouring to the texture and the lights; black specular
  // avoids highlights. The emissive grey is a floor of brightness that stays in the dark.
  material->SetAmbientColor(NiColor{1, 1, 1});
  material->SetDiffuseColor(NiColor{1, 1, 1});
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{emissive, emissive, emissive});
  shape->AddProperty(material);
  if (texture) {
    auto* texturing = new NiTexturingProperty;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
    // The texture is multiplied by the lit colour, so these shapes darken with the scene, unlike
    // those set to replace it.
    texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    shape->AddProperty(texturing);
  }
  return shape;
}

namespace {

// The image with its box-filtered levels, carried in the file.
NiSourceTexture* ImageTexture(const texgen::Image& image) {
  const std::vector<texgen::Image> levels = texgen::MipChain(image);
  NiPointer<NiPixelData> pixels =
      new NiPixelData(image.width, image.height, NiPixelFormatDesc::RGBA32, uint32_t(levels.size()));
  // Stops at the shorter of the two chains, so neither the images nor the pixel buffer is read
  // past its last level.
  for (uint32_t level = 0; level < levels.size() && level < pixels->GetNumMipmapLevels(); ++level) {
    uint8_t* to = pixels->GetPixels(level);
    const std::vector<uint8_t>& from = levels[level].rgba;
    // A level is copied only when both sides agree on its size: a 64 by 64 RGBA level has 16384
    // bytes, the next 4096. One that differs is left alone, so the copy cannot run past the
    // buffer.
    if (to && pixels->GetSizeInBytes(level) == from.size()) std::copy(from.begin(), from.end(), to);
  }
  return HeldTexture(pixels);
}

}  // namespace

// Draws a square image and packs it anew at each call. Shapes that are to share a texture must
// therefore share the returned pointer, as the two rain boards do.
NiSourceTexture* GeneratedTexture(texgen::Kind kind, uint32_t side, const float tint[3]) {
  return ImageTexture(texgen::Make(kind, side, tint));
}

// The origin is at the foot of the trunk. All sizes scale with height, except the 20 units the
// trunk reaches below ground to cover uneven terrain.
NiPointer<NiNode> BuildTreeModel(float height, uint32_t variant) {
  NiPointer<NiNode> root = Named("Tree");
  MeshBuilder trunk;
  const float r = height * 0.045f;
  // The trunk ends at 0.55 of the height, inside the lowest crown ball. For height 400 and variant
  // 1 it ends at 220, while that ball is centred at 232 and reaches down to about 145 before
  // bumps, so the open top stays hidden.
  Cylinder(trunk, 0, 0, -20.0f, height * 0.55f, r * 1.3f, r * 0.7f, 8, 2.0f, 3.0f);
  root->AttachChild(trunk.Build("Trunk", GeneratedTexture(texgen::Kind::Bark, 64)));
  MeshBuilder crown;
  // Three crown widths take turns: 0.26, 0.29 and 0.32 of the height for variants 0, 1 and 2, then
  // again from the first. The bumps go on changing with the variant beyond that.
  const float w = height * (0.26f + 0.03f * float(variant % 3));
  // Three overlapping balls, smaller towards the top and off centre in opposite directions. Each
  // takes the next wobble variant, so their bumps do not repeat one another.
  Ellipsoid(crown, GePoint3{0, 0, height * 0.58f}, w * 1.15f, w * 1.1f, w * 0.75f, 0.18f, variant);
  Ellipsoid(crown, GePoint3{w * 0.25f, -w * 0.15f, height * 0.78f}, w * 0.85f, w * 0.85f, w * 0.6f, 0.2f, variant + 1);
  Ellipsoid(crown, GePoint3{-w * 0.15f, w * 0.1f, height * 0.93f}, w * 0.5f, w * 0.5f, w * 0.42f, 0.2f, variant + 2);
  root->AttachChild(crown.Build("Crown", GeneratedTexture(texgen::Kind::Leaves, 128)));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildRockModel(float radius, uint32_t variant) {
  NiPointer<NiNode> root = Named("Rock");
  MeshBuilder rock;
  // The centre is just a quarter of the radius above ground, so the rock sits in the earth: for
  // radius 100 it reaches from -40 to 90 before the bumps.
  Ellipsoid(rock, GePoint3{0, 0, radius * 0.25f}, radius, radius * 0.8f, radius * 0.65f, 0.22f, variant + 7, 14, 9, 3.0f);
  root->AttachChild(rock.Build("Boulder", GeneratedTexture(texgen::Kind::Rock, 128)));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildHouseModel() {
  NiPointer<NiNode> root = Named("House");
  // The wall top and the ridge are heights above the ground; the eave is how far the roof reaches
  // past the walls on all four sides.
  const float lx = kHouseHalfLength, ly = kHouseHalfWidth, wall = 280.0f, ridge = 460.0f, eave = 40.0f;
  // Walls: a box without its top (the roof closes it), plastered, one texture per 300 units.
  MeshBuilder walls;
  // Numbered as in Box: 0 to 3 round the bottom, 4 to 7 above. The walls start 30 units below
  // ground so that no gap shows on a slope.
  const GePoint3 c[8] = {{-lx, -ly, -30}, {lx, -ly, -30}, {lx, ly, -30}, {-lx, ly, -30},
                         {-lx, -ly, wall}, {lx, -ly, wall}, {lx, ly, wall}, {-lx, ly, wall}};
  walls.Quad(c[0], c[1], c[5], c[4], 2.0f, 1.0f);
  walls.Quad(c[1], c[2], c[6], c[5], 1.5f, 1.0f);
  walls.Quad(c[2], c[3], c[7], c[6], 2.0f, 1.0f);
  walls.Quad(c[3], c[0], c[4], c[7], 1.5f, 1.0f);
  // The gables: triangles on the ends of the ridge (which runs along x).
  for (int end = 0; end < 2; ++end) {
    const float x = end ? lx : -lx;
    const GePoint3 n{end ? 1.0f : -1.0f, 0, 0};
    // The gable rises 180 units above the wall, which at 300 units to a texture is 0.6 of one;
    // hence v goes from 1 at the wall to 0.4 at the tip and the plaster keeps its scale.
    const uint16_t a = walls.Vertex({x, -ly, wall}, n, 0, 1), b = walls.Vertex({x, ly, wall}, n, 1.5f, 1),
                   t = walls.Vertex({x, 0, ridge}, n, 0.75f, 0.4f);
    // Seen from +x the corner at -y is on the left, from -x it is on the right, so the order is
    // swapped at the other end to keep both gables facing out.
    if (end) walls.Triangle(a, b, t);
    else walls.Triangle(b, a, t);
  }
  root->AttachChild(walls.Build("Walls", GeneratedTexture(texgen::Kind::Plaster, 256)));
  // The roof: two slopes past the walls.
  MeshBuilder roof;
  // How far the roof sinks over the eave when it keeps its slope, so that it still passes exactly
  // through the wall's top edge. For a half width of 200 that is 180 * 40 / 200 = 36, and the eave
  // hangs at 244.
  const float rx = lx + eave, ry = ly + eave, drop = (ridge - wall) * eave / ly;
  // Front slope first, then the back one with x reversed, so that both normals point up and
  // outwards.
  roof.Quad({-rx, -ry, wall - drop}, {rx, -ry, wall - drop}, {rx, 0, ridge}, {-rx, 0, ridge}, 3.0f, 1.5f);
  roof.Quad({rx, ry, wall - drop}, {-rx, ry, wall - drop}, {-rx, 0, ridge}, {rx, 0, ridge}, 3.0f, 1.5f);
  // The chimney on the back slope.
  Box(roof, lx * 0.45f, ly * 0.25f, ridge - 120.0f, lx * 0.45f + 60.0f, ly * 0.25f + 60.0f, ridge + 80.0f, 1.0f / 120.0f);
  root->AttachChild(roof.Build("Roof", GeneratedTexture(texgen::Kind::RoofTiles, 256)));
  // The door and two shutters on the front (-y) wall.
  MeshBuilder wood;
  // Two units before the wall, since boards in the wall's own plane would flicker against it.
  wood.Quad({-50, -ly - 2, -30}, {50, -ly - 2, -30}, {50, -ly - 2, 190}, {-50, -ly - 2, 190}, 1.0f, 1.0f);
  for (float x : {-200.0f, 150.0f})
    wood.Quad({x, -ly - 2, 110}, {x + 60, -ly - 2, 110}, {x + 60, -ly - 2, 200}, {x, -ly - 2, 200}, 0.5f, 0.5f);
  root->AttachChild(wood.Build("Door", GeneratedTexture(texgen::Kind::Wood, 128)));
  // The weather vane on the ridge: a pole and an arrow seen from both sides, turned by its
  // controller.
  NiNode* vane = Named("Vane");
  // The vane has its own node on the ridge, and the arrow is built round that node's origin, so
  // turning the node spins it about its pole instead of about the house.
  vane->SetTranslate(GePoint3{-lx * 0.5f, 0, ridge});
  MeshBuilder arrow;
  Cylinder(arrow, 0, 0, 0, 90, 4, 3, 6, 1.0f, 1.0f);
  // A quad shows from one side, so the arrow is two of them in the same place with opposite corner
  // order.
  arrow.Quad({-60, 0, 60}, {60, 0, 60}, {60, 0, 85}, {-60, 0, 85}, 1.0f, 0.3f);
  arrow.Quad({60, 0, 60}, {-60, 0, 60}, {-60, 0, 85}, {60, 0, 85}, 1.0f, 0.3f);
  vane->AttachChild(arrow.Build("VaneArrow", GeneratedTexture(texgen::Kind::Wood, 32), 0.2f));
  root->AttachChild(vane);
  // Five keys make four quarter turns. Interpolation between two rotations takes the shorter way,
  // so steps must stay below half a turn; with just a start and an end key a full turn would look
  // like no turn at all.
  constexpr int kKeys = 5;
  auto* keys = static_cast<QuatKey*>(NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY).CreateKeyArray(kKeys));
  for (int i = 0; i < kKeys; ++i) {
    // A quaternion holds half the angle: key 1 has pi / 4 here and stands for 90 degrees. Key 4
    // has pi, which gives w = -1, the same orientation as key 0, so the loop closes without a
    // jump.
    const float half = kPi * float(i) / float(kKeys - 1);  // half of the angle about z
    keys[i].m_fTime = kVaneSeconds * float(i) / float(kKeys - 1);
    keys[i].m_kQuat = NiQuat(std::cos(half), 0.0f, 0.0f, std::sin(half));
  }
  NiPointer<NiTransformData> turn = new NiTransformData;
  turn->ReplaceRotationKeys(keys, kKeys, AnimKey::LINKEY);
  auto* controller = new NiTransformController;
  controller->SetInterpolator(new NiTransformInterpolator(turn));
  controller->SetBeginKeyTime(0.0f);
  controller->SetEndKeyTime(kVaneSeconds);
  controller->SetCycleType(NiTimeController::LOOP);
  controller->SetTarget(vane);
  root->AttachChild(BuildLantern(-ly));
  root->Update(0.0f, false);
  // Must come after the lantern is attached, since it hands the light down to the shapes as the
  // tree now stands.
  root->UpdateEffects();
  return root;
}

NiPointer<NiNode> BuildMarkerModel() {
  NiPointer<NiNode> root = Named("Marker");
  MeshBuilder post;
  Cylinder(post, 0, 4, -20.0f, kMarkerTop + 10.0f, 5, 4, 6, 1.0f, 2.0f);
  root->AttachChild(post.Build("MarkerPost", GeneratedTexture(texgen::Kind::Wood, 32)));
  MeshBuilder board;
  const float w = kMarkerHalfWidth;
  board.Quad({-w, 0, kMarkerBottom}, {w, 0, kMarkerBottom}, {w, 0, kMarkerTop}, {-w, 0, kMarkerTop});
  // Built without a texture because the board wants its own texturing property, in replace mode
  // and open to the flip controller.
  NiTriShape* shape = board.Build("MarkerBoard", nullptr);
  shape->AddProperty(NoFog());
  // The three notices, the first on the base map; the flip controller changes it.
  NiSourceTexture* textures[3];
  for (uint32_t i = 0; i < 3; ++i) textures[i] = ImageTexture(MarkerTexture(i));
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(textures[0], 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  shape->AddProperty(texturing);
  root->AttachChild(shape);
  const float third = kMarkerSeconds / 3.0f;
  auto* flip = new NiFlipController;
  // The slot number is what the keys below select, so slots and key values must stay in step.
  for (uint32_t i = 0; i < 3; ++i) flip->SetTextureAt(textures[i], i);
  // The values are texture indices, held and not blended, as an index between two would mean
  // nothing. With a cycle of 6 seconds the keys are at 0, 2, 4 and 6, so second 3 shows notice 1;
  // the last key carries notice 2 to the end.
  flip->SetInterpolator(
      new NiFloatInterpolator(HeldFloats({{0.0f, 0.0f}, {third, 1.0f}, {2.0f * third, 2.0f}, {kMarkerSeconds, 2.0f}})));
  Loop(flip, kMarkerSeconds);
  // The flip works on the texturing property, and the index below tells it which of that
  // property's maps to exchange.
  flip->SetTarget(texturing);
  flip->SetAffectedMapIndex(NiTexturingProperty::BASE_INDEX);
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildMoneyModel() {
  constexpr uint32_t kSide = 4;
  NiPointer<NiPixelData> pixels = new NiPixelData(kSide, kSide, NiPixelFormatDesc::RGBA32);
  uint8_t* p = pixels->GetPixels();
  for (uint32_t i = 0; i < kSide * kSide; ++i, p += 4) {
    // Turns 0 to 1 into a byte with rounding: 0.5 gives 127.5 + 0.5 = 128. Values outside that
    // range would not fit the byte.
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(kMoneyColour[c] * 255.0f + 0.5f);
    p[3] = 255;
  }
  NiPointer<NiNode> root = Named("Scene Root");
  MeshBuilder pile;
  constexpr float h = kMoneyHalfSide;
  // Two steps, the upper one 0.6 as wide and standing on the lower. The uv scale of 0 is enough
  // for a texture of one colour.
  Box(pile, -h, -h, 0.0f, h, h, kMoneyHeight * 0.5f, 0.0f);
  Box(pile, -h * 0.6f, -h * 0.6f, kMoneyHeight * 0.5f, h * 0.6f, h * 0.6f, kMoneyHeight, 0.0f);
  root->AttachChild(pile.Build("Money", HeldTexture(pixels), 0.3f));
  root->Update(0.0f, false);
  return root;
}

namespace {


// The shape with its texture replacing the light, unfogged.
NiTriShape* PropShape(const MeshBuilder& mesh, const char* name, Prop prop) {
  // No texture is passed, because Build would set it to be multiplied by the light; the property
  // below replaces the light instead.
  NiTriShape* shape = mesh.Build(name, nullptr);
  shape->AddProperty(NoFog());
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                    new NiTexturingProperty::Map(ImageTexture(PropTexture(prop)), 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  shape->AddProperty(texturing);
  return shape;
}

// A plank board along x from -w to w (its ends pointing), `thick` deep, z0 to z1, turned by `turn`
// about the vertical axis.
void PointedBoard(MeshBuilder& m, float w, float thick, float z0, float z1, float turn) {
  // The tips reach half the board's height past w, so their edges run at 45 degrees. With w = 60
  // and z from 100 to 130, mid is 115 and the tips lie at 75.
  const float c = std::cos(turn), s = std::sin(turn), mid = 0.5f * (z0 + z1), tip = w + 0.5f * (z1 - z0);
  // Turns a point about the vertical axis; z stays. The normals go through it too, which works
  // because it does not move the origin.
  const auto at = [&](float x, float y, float z) { return GePoint3{c * x - s * y, s * x + c * y, z}; };
  const float uv = 1.0f / 90.0f;
  // Makes the two broad faces, half the thickness either side of the middle. The narrow edges
  // between them get no triangles.
  for (const float side : {-1.0f, 1.0f}) {
    const float y = side * 0.5f * thick;
    const GePoint3 n = at(0.0f, side, 0.0f);
    // The face, a hexagon: the body and a point at each end.
    const GePoint3 corners[6] = {at(-w, y, z0), at(w, y, z0), at(tip, y, mid), at(w, y, z1), at(-w, y, z1), at(-tip, y, mid)};
    uint16_t v[6];
    for (int k = 0; k < 6; ++k) {
      // The corner's x before the turn, worked out again from its number since the stored corners
      // are already rotated. The texture thus runs along the board whatever its direction: u is 0
      // at the left tip and, for a tip of 75, 150 / 90 = 1.67 at the right.
      const float x = (k == 2 ? tip : k == 5 ? -tip : (k == 1 || k == 3) ? w : -w);
      v[k] = m.Vertex(corners[k], n, (x + tip) * uv, (z1 - corners[k].z) * uv);
    }
    // Two triangles for the rectangle, then one for each point. They are listed counter-clockwise
    // as seen from -y.
    const int order[4][3] = {{0, 1, 3}, {0, 3, 4}, {1, 2, 3}, {4, 5, 0}};
    for (const auto& t : order) {
      // The other face is seen from behind, where the same order would run clockwise, so two
      // corners are swapped.
      if (side > 0) {
        m.Triangle(v[t[0]], v[t[2]], v[t[1]]);
      } else {
        m.Triangle(v[t[0]], v[t[1]], v[t[2]]);
      }
    }
  }
}

}  // namespace

NiPointer<NiNode> BuildSteleModel() {
  NiPointer<NiNode> root = Named("Scene Root");
  MeshBuilder block;
  constexpr float h = kSteleHalfSide, uv = 1.0f / 80.0f;
  // A plinth 10 units wider than the block, sunk 5 into the ground; the block starts on its top at
  // 12, which hides the block's open underside.
  Box(block, -h - 10.0f, -h - 10.0f, -5.0f, h + 10.0f, h + 10.0f, 12.0f, uv);
  Box(block, -h, -h, 12.0f, h, h, kSteleHeight, uv);
  // The cap: four faces sloping up to a ridge along x.
  const GePoint3 a{-h, -h, kSteleHeight}, b{h, -h, kSteleHeight}, c{h, h, kSteleHeight}, d{-h, h, kSteleHeight};
  const GePoint3 r0{-h, 0.0f, kSteleHeight + 18.0f}, r1{h, 0.0f, kSteleHeight + 18.0f};
  // The two slopes are given from their own lower edge upwards, each with its left corner first as
  // seen from outside, so both face out.
  block.Quad(a, b, r1, r0, 1.0f, 0.3f);
  block.Quad(c, d, r0, r1, 1.0f, 0.3f);
  // Closes the cap at +x; the triangle after it does the same at -x with the corners taken the
  // other way round. They have vertices of their own for the sideways normals.
  const uint16_t e0 = block.Vertex(b, GePoint3{1, 0, 0}, 0, 0), e1 = block.Vertex(c, GePoint3{1, 0, 0}, 1, 0),
                 e2 = block.Vertex(r1, GePoint3{1, 0, 0}, 0.5f, 0.3f);
  block.Triangle(e0, e1, e2);
  const uint16_t w0 = block.Vertex(d, GePoint3{-1, 0, 0}, 0, 0), w1 = block.Vertex(a, GePoint3{-1, 0, 0}, 1, 0),
                 w2 = block.Vertex(r0, GePoint3{-1, 0, 0}, 0.5f, 0.3f);
  block.Triangle(w0, w1, w2);
  // "effect_" in the name keeps the model shading off it, so the file's own shader draws it.
  NiTriShape* shape = block.Build("Stele_effect_tint", ImageTexture(PropTexture(Prop::Stele)));
  shape->ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName(kSteleShader, false));
  root->AttachChild(shape);
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildSignpostModel() {
  NiPointer<NiNode> root = Named("Scene Root");
  MeshBuilder post;
  // The post goes 10 units above the boards, and both boards pass through its middle.
  Box(post, -6.0f, -6.0f, 0.0f, 6.0f, 6.0f, kSignpostBoardTop + 10.0f, 1.0f / 90.0f);
  // Two crossed boards, so that it shows alike from every side.
  PointedBoard(post, kSignpostHalfWidth, 8.0f, kSignpostBoardBottom, kSignpostBoardTop, 0.0f);
  PointedBoard(post, kSignpostHalfWidth, 8.0f, kSignpostBoardBottom, kSignpostBoardTop, 0.5f * kPi);
  root->AttachChild(PropShape(post, "Signpost", Prop::Signpost));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildBarrelModel() {
  NiPointer<NiNode> root = Named("Scene Root");
  MeshBuilder barrel;
  // The staves in four bands, bulging to the middle.
  constexpr int kBands = 4;
  for (int i = 0; i < kBands; ++i) {
    // The band's lower and upper height as fractions of the barrel. One band's upper radius is the
    // next one's lower, so the staves join.
    const float t0 = float(i) / kBands, t1 = float(i + 1) / kBands;
    // Half a sine wave over the height. With an end radius of 20 and a bulge of 26 the rings are
    // 20, 24.2, 26, 24.2 and 20.
    const auto radius = [](float t) { return kBarrelRadius + (kBarrelBulge - kBarrelRadius) * std::sin(kPi * t); };
    const uint16_t first = uint16_t(barrel.VertexCount());
    Cylinder(barrel, 0.0f, 0.0f, kBarrelHeight * t0, kBarrelHeight * t1, radius(t0), radius(t1), 16, 2.0f, 1.0f);
    // Each band's share of the texture's height, from the top down.
    for (uint32_t k = first; k < barrel.VertexCount(); ++k) {
      float& v = barrel.m_uvs[2 * k + 1];
      // Cylinder gave the band v = 1 below and 0 above; this squeezes it into the band's own part.
      // The second band (0.25 to 0.5) gets 0.75 below and 0.5 above, so the texture goes over the
      // barrel's height once instead of four times.
      v = 1.0f - (t0 + (t1 - t0) * (1.0f - v));
    }
  }
  // The lid.
  const uint16_t centre = barrel.Vertex(GePoint3{0.0f, 0.0f, kBarrelHeight}, GePoint3{0.0f, 0.0f, 1.0f}, 0.5f, 0.5f);
  // Sixteen steps, as in the staves, so the lid's rim meets the top ring. The lid has its own
  // vertices because its normals point up.
  for (uint32_t i = 0; i <= 16; ++i) {
    const float a = 2.0f * kPi * float(i % 16) / 16.0f;
    const uint16_t v = barrel.Vertex(GePoint3{kBarrelRadius * std::cos(a), kBarrelRadius * std::sin(a), kBarrelHeight},
                                     GePoint3{0.0f, 0.0f, 1.0f}, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    // The first rim vertex has no predecessor to form a triangle with; from the second on, each
    // closes a wedge with the one before it, 16 in all.
    if (i > 0) barrel.Triangle(centre, uint16_t(v - 1), v);
  }
  root->AttachChild(PropShape(barrel, "Barrel", Prop::Barrel));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildSkyModel() {
  NiPointer<NiNode> root = Named("Sky");
  MeshBuilder dome;
  constexpr uint32_t kSlices = 24, kStacks = 8;
  constexpr float kRadius = 1000.0f;
  // From the zenith down to a little below the horizon, so the ground's far edge meets sky.
  for (uint32_t j = 0; j <= kStacks; ++j) {
    // Ends 0.15 radians (about 8.6 degrees) below the horizon, where the dome's edge lies some 149
    // units under its centre.
    const float phi = (kPi * 0.5f + 0.15f) * float(j) / float(kStacks);
    for (uint32_t i = 0; i <= kSlices; ++i) {
      const float theta = 2.0f * kPi * float(i % kSlices) / float(kSlices);
      const GePoint3 d{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
      // The normals point to the centre, where the viewer is. The texture is laid on as seen from
      // above: its middle is the zenith, and the horizon is the circle that touches its edges.
      dome.Vertex(GePoint3{kRadius * d.x, kRadius * d.y, kRadius * d.z}, GePoint3{-d.x, -d.y, -d.z},
                  0.5f + 0.5f * d.x, 0.5f + 0.5f * d.y);
    }
  }
  constexpr uint32_t row = kSlices + 1;
  for (uint32_t j = 0; j < kStacks; ++j)
    for (uint32_t i = 0; i < kSlices; ++i) {
      // No starting offset is needed, as the dome is the first and sole solid in its builder.
      const uint16_t a = uint16_t(j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      // Seen from inside: the reverse of an outward sphere's winding.
      dome.Triangle(a, b, c);
      dome.Triangle(b, d, c);
    }
  root->AttachChild(dome.Build("Dome", GeneratedTexture(texgen::Kind::Sky, 128)));
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildRainModel() {
  NiPointer<NiNode> root = Named("Rain");
  // Made once and used by both boards.
  NiSourceTexture* streaks = GeneratedTexture(texgen::Kind::Rain, 128);
  struct Board {
    const char* node;
    float y, halfWidth, height;
  } boards[] = {{"weather_B", 300.0f, 1400.0f, 1400.0f}, {"weather_F", -500.0f, 700.0f, 900.0f}};
  for (const Board& b : boards) {
    NiNode* node = Named(b.node);
    MeshBuilder quad;
    const float w = b.halfWidth, z0 = -300.0f, z1 = z0 + b.height;
    // The full width is 2w but u goes to w / 300, so a repeat covers 600 units across and 300 up.
    // The back board, 2800 by 1400, gets about 4.67 repeats each way.
    quad.Quad({-w, b.y, z0}, {w, b.y, z0}, {w, b.y, z1}, {-w, b.y, z1}, w / 300.0f, b.height / 300.0f);
    // Character 8 is the letter after "weather_", which tells the boards apart. Full emissive
    // keeps the streaks bright whatever the light.
    node->AttachChild(quad.Build(b.node[8] == 'B' ? "BackBoard" : "FrontBoard", streaks, 1.0f));
    root->AttachChild(node);
  }
  root->Update(0.0f, false);
  return root;
}

NiPointer<NiNode> BuildKiteModel() {
  NiPointer<NiNode> root = Named("Kite");
  // The kite: two crossed boards, both sides drawn.
  MeshBuilder boards;
  const float h = kKiteHalfSide;
  // Each board is two quads with opposite corner order, as a single one would vanish when the kite
  // turns away.
  boards.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
  boards.Quad({h, 0, -h}, {-h, 0, -h}, {-h, 0, h}, {h, 0, h});
  boards.Quad({0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h});
  boards.Quad({0, h, -h}, {0, -h, -h}, {0, -h, h}, {0, h, h});
  NiTriShape* kite = boards.Build("KiteBoards", nullptr);
  kite->AddProperty(NoFog());
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(ImageTexture(KiteTexture()), 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  kite->AddProperty(texturing);
  NiNode* flyer = Named("KiteFlyer");
  flyer->AttachChild(kite);
  root->AttachChild(flyer);

  // Its round: a closed curve of straight segments, the percent rising evenly over the cycle.
  const uint32_t n = kKitePathPoints;
  // One key more than there are points, for the return to the start. The key times run from 0 to 1
  // along the curve and are not seconds; the percent keys below turn seconds into that range.
  auto* pathKeys = static_cast<LinearPoint3Key*>(
      NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(n + 1));
  for (uint32_t i = 0; i <= n; ++i) {
    pathKeys[i].m_fTime = float(i) / float(n);
    pathKeys[i].m_kValue = KitePathPoint(float(i) / float(n));
  }
  // The last key closes the curve exactly on the first.
  pathKeys[n].m_kValue = pathKeys[0].m_kValue;
  auto* path = new NiPosData;
  path->ReplaceKeys(pathKeys, n + 1, AnimKey::LINKEY);
  auto* percentKeys = static_cast<LinearFloatKey*>(
      NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  percentKeys[0].m_fTime = 0.0f;
  percentKeys[0].m_fValue = 0.0f;
  percentKeys[1].m_fTime = kKiteSeconds;
  percentKeys[1].m_fValue = 1.0f;
  auto* percent = new NiFloatData;
  percent->ReplaceKeys(percentKeys, 2, AnimKey::LINKEY);
  auto* round = new NiPathController;
  round->SetPathData(path);
  round->SetPercentData(percent);
  // LengthsStale marks the lengths of the segments as still to be worked out; Follow lets the
  // flyer turn with its path.
  round->SetPathFlags(NiPathInterpolator::LengthsStale | NiPathInterpolator::Follow);
  Loop(round, kKiteSeconds);
  // The controller moves the flyer node, so the post and banner under the root stay where they
  // are.
  round->SetTarget(flyer);

  // The post and the banner hanging from its top, under the kite's round.
  MeshBuilder post;
  Cylinder(post, 0, kBannerPostY, -20.0f, kBannerTop + 10.0f, 5, 4, 6, 1.0f, 2.0f);
  root->AttachChild(post.Build("BannerPost", GeneratedTexture(texgen::Kind::Wood, 32)));
  // The cloth: a grid from the post out to a swallow-tail, both faces, in the banner's woven
  // texture, its hem at the post side.
  MeshBuilder cloth;
  constexpr uint32_t kColumns = 10, kRows = 4;
  // How far out a grid point lies, as a part of the width. The upper and lower edges keep u, the
  // middle row is shortened most. With a notch of 0.25 the middle of the free end stops at 0.75
  // while its corners reach 1; the factor u * u leaves the cloth near the post almost straight.
  const auto along = [](uint32_t c, uint32_t r) {
    const float u = float(c) / kColumns, v = float(r) / kRows;
    return u * (1.0f - kBannerNotch * (1.0f - std::fabs(2.0f * v - 1.0f)) * u * u);
  };
  for (uint32_t side = 0; side < 2; ++side) {
    const uint16_t first = uint16_t(cloth.VertexCount());
    for (uint32_t r = 0; r <= kRows; ++r)
      for (uint32_t c = 0; c <= kColumns; ++c) {
        const float u = float(c) / kColumns, v = float(r) / kRows;
        // The cloth starts 4 units from the post's axis, the post's radius at its top, and runs
        // towards -y. u and v stay those of the even grid, so the pattern is drawn in with the
        // notch instead of being cut off.
        cloth.Vertex({0.0f, kBannerPostY - 4.0f - along(c, r) * kBannerWidth, kBannerTop - v * kBannerDrop},
                     {side ? 1.0f : -1.0f, 0, 0}, u, v);
      }
    for (uint32_t r = 0; r < kRows; ++r)
      for (uint32_t c = 0; c < kColumns; ++c) {
        const uint16_t a = uint16_t(first + r * (kColumns + 1) + c), b = uint16_t(a + 1),
                       d = uint16_t(a + kColumns + 1), e = uint16_t(d + 1);
        if (side) {
          cloth.Triangle(a, d, b);
          cloth.Triangle(b, d, e);
        } else {
          cloth.Triangle(a, b, d);
          cloth.Triangle(b, e, d);
        }
      }
  }
  NiTriShape* banner = cloth.Build("Banner", ImageTexture(PropTexture(Prop::Banner)), 0.2f);
  root->AttachChild(banner);
  // Four waves running out along the cloth a quarter of their length apart, each weighed in turn
  // (the weights always add up to one), so that the cloth ripples all the time and sags towards
  // its free end.
  const uint32_t vertices = uint32_t(cloth.VertexCount());
  constexpr uint32_t kWaves = 4;
  auto* morph = new NiMorphData;
  morph->SetTargets(kWaves, vertices);
  for (uint32_t j = 0; j < kWaves; ++j) {
    morph->SetTargetName(j, NiInternedString(("Wave" + std::to_string(j)).c_str()));
    for (uint32_t k = 0; k < vertices; ++k) {
      const GePoint3 flat = cloth.m_points[k];
      // Recovers the distance from the post out of the point itself: 0 at the hem, 1 at the
      // corners of the free end. The two faces of the cloth have equal points, so they move
      // together.
      const float u = (kBannerPostY - 4.0f - flat.y) / kBannerWidth;
      // One and a quarter waves lie along the cloth, and each target is a quarter wave later than
      // the last. A crest therefore moves out by 0.2 of the width from one target to the next.
      const float phase = 2.0f * kPi * (1.25f * u - float(j) / float(kWaves));
      // Stores whole positions and not offsets, which is why the weights have to add up to one: a
      // smaller sum would pull the cloth towards the origin. The movement grows with u, from none
      // at the hem to 18 units sideways and a sag of 10 at the free end's corners.
      morph->GetTargetVertices(j)[k] =
          GePoint3{flat.x + 18.0f * u * std::sin(phase), flat.y + 3.0f * u * std::cos(phase), flat.z - 10.0f * u * u};
    }
  }
  auto* waving = new NiGeomMorpherController;
  waving->SetMorphData(morph, false);
  for (uint32_t j = 0; j < kWaves; ++j) {
    auto* keys = static_cast<LinearFloatKey*>(
        NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(kWaves + 1));
    for (uint32_t i = 0; i <= kWaves; ++i) {
      keys[i].m_fTime = kBannerSeconds * float(i) / float(kWaves);
      // Wave j has full weight at step j and falls to nothing at the steps beside it. Wave 0 gets
      // 1, 0, 0, 0, 1, closing the loop, and wave 1 gets 0, 1, 0, 0, 0; halfway between the first
      // two steps both weigh 0.5.
      keys[i].m_fValue = i % kWaves == j ? 1.0f : 0.0f;
    }
    auto* data = new NiFloatData;
    data->ReplaceKeys(keys, kWaves + 1, AnimKey::LINKEY);
    // The interpolator's index is the number of the target it weighs.
    waving->ReplaceInterpolator(new NiFloatInterpolator(data), uint16_t(j));
  }
  Loop(waving, kBannerSeconds);
  waving->SetTarget(banner);
  root->Update(0.0f, false);
  return root;
}

namespace {

// The fountain's own system: a box at its origin, the emitter controller at kFountainRate
// (timed from its first update, as the update controller), deaths spawning one child each;
// gravity, the colour ramp and grow/fade shape them. Drawn as glowing sprites in the vertex
// colours, unlit.
NiParticleSystem* BuildFountain(NiNode* root) {
  // Hangs its gravity and ground nodes under root itself, but leaves the returned system for the
  // caller to attach.
  auto* data = new NiPSysData(kFountainCapacity, true, false, false);
  data->SetBound(NiBoundSphere(GePoint3{0.0f, 0.0f, 0.0f}, kFountainRadius));
  auto* system = new NiParticleSystem(data, false);
  system->SetName("FountainSystem");
  // The emitter controller below finds this emitter by its name, so the two strings must stay the
  // same.
  auto* box = new NiPSysBoxEmitter("SparkFountain", 0, nullptr, 16.0f, 16.0f, 4.0f);
  box->SetSpeed(kFountainSpeed);
  box->SetSpeedVar(kFountainSpeedVar);
  // The declination variation opens the stream into a cone, and the planar one of pi spreads it
  // all the way round.
  box->SetDeclinationVar(0.5f);
  box->SetPlanarAngleVar(3.1415927f);
  box->SetInitialRadius(kFountainRadius);
  box->SetLifeSpan(kFountainLife);
  system->AddModifier(box);
  // Made before the death modifier, which is given it and uses it to bring forth the children when
  // a particle's life ends.
  auto* spawn = new NiPSysSpawnModifier("SparkSpawn", 0);
  spawn->SetLifeSpan(kFountainChildLife);
  spawn->SetSpawnSpeedChaos(0.3f);
  spawn->SetSpawnDirChaos(0.05f);
  system->AddModifier(spawn);
  system->AddModifier(new NiPSysAgeDeathModifier("SparkDeath", 0, true, spawn));
  // Straight down, wherever the node stands.
  NiNode* pull = Named("FountainGravity");
  root->AttachChild(pull);
  auto* gravity = new NiPSysGravityModifier("FountainPull", 0, pull);
  gravity->SetGravityAxis(GePoint3{0.0f, 0.0f, -1.0f});
  gravity->SetStrength(kFountainGravity);
  system->AddModifier(gravity);
  // The numbers after the times are generations: the children (1) grow over their whole life,
  // while the emitted particles (0) shrink in their last kFountainFadeTime.
  system->AddModifier(new NiPSysGrowFadeModifier("FountainSize", 0, kFountainChildLife, 1, kFountainFadeTime, 0));
  auto* keys = static_cast<LinearColorKey*>(NiKeyKindTable::Get(AnimKey::COLORCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  for (int k = 0; k < 2; ++k) {
    // In a row of the table column 0 is the key's time and columns 1 to 3 are red, green and blue;
    // alpha stays at 1.
    keys[k].m_fTime = kFountainColourKeys[k][0];
    keys[k].m_kValue = GeColor{kFountainColourKeys[k][1], kFountainColourKeys[k][2], kFountainColourKeys[k][3], 1.0f};
  }
  auto* ramp = new NiColorData;
  ramp->ReplaceKeys(keys, 2, AnimKey::LINKEY);
  system->AddModifier(new NiPSysColorModifier("FountainColour", 0, ramp));
  // The ground just under the box: falling particles bounce back at half speed.
  NiNode* ground = Named("FountainGround");
  ground->SetTranslate(GePoint3{0.0f, 0.0f, kFountainGroundZ});
  root->AttachChild(ground);
  // Shares order 1 with FountainMove, so keep it added before that one: a bounce has to turn the
  // velocity before the particle is moved on.
  auto* colliders = new NiPSysColliderManager("FountainGroundHit", 1);
  // The plane is spanned by x and y, so its normal is up. The two false flags mean that a hit
  // neither spawns nor kills, which is why no spawn modifier is given.
  colliders->AddCollider(new NiPSysPlanarCollider(kFountainBounce, false, false, nullptr, ground, 2000.0f, 2000.0f,
                                                  GePoint3{1.0f, 0.0f, 0.0f}, GePoint3{0.0f, 1.0f, 0.0f}));
  system->AddModifier(colliders);
  system->AddModifier(new NiPSysPositionModifier("FountainMove", 1));
  // Order 2 comes after the movement, so the bound is taken from the new positions.
  system->AddModifier(new NiPSysBoundUpdateModifier("FountainBound", 2, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  auto* emit = new NiPSysEmitterCtlr(NiInternedString("SparkFountain"));
  emit->SetInterpolator(new NiFloatInterpolator(kFountainRate));
  // A second interpolator in its own slot switches the emitter on; the first one holds the
  // constant birth rate.
  emit->ReplaceInterpolator(new NiBoolInterpolator(true), NiPSysEmitterCtlr::EMITTER_ACTIVE_INDEX);
  emit->SetAnimType(NiTimeController::APP_INIT);
  emit->SetCycleType(NiTimeController::CLAMP);
  emit->SetBeginKeyTime(0.0f);
  // An end time this far off keeps the clamped controller emitting for as long as the model lives.
  emit->SetEndKeyTime(1.0e30f);
  emit->SetTarget(system);
  auto* colours = new NiVertexColorProperty;
  // The ramp writes vertex colours; taking them as emissive and lighting with emissive alone shows
  // them unchanged by the scene's lights.
  colours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
  colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
  system->AddProperty(colours);
  // Each a glowing sprite in its colour.
  const float white[3] = {1.0f, 1.0f, 1.0f};
  AddSparkGlowLook(system, white, true, true);
  auto* update = new NiPSysUpdateCtlr;
  update->SetAnimType(NiTimeController::APP_INIT);
  update->SetTarget(system);
  return system;
}

}  // namespace

NiPointer<NiNode> BuildSparksModel() {
  NiPointer<NiNode> root = Named("Sparks");
  // These sparks are placed by hand and have no emitter, so the data is made exactly as large as
  // their number.
  auto* data = new NiPSysData(kSparkCount, false, false, false);
  for (uint16_t i = 0; i < kSparkCount; ++i) {
    data->GetVertices()[i] = SparkStart(i);
    data->GetRadii()[i] = kSparkRadius;
    NiPSysParticleInfo& spark = data->GetParticleInfo()[i];
    spark.m_kVelocity = SparkVelocity(i);
    // A practically endless life; this system also has no death modifier, so its sparks keep
    // flying.
    spark.m_fLifeSpan = 1.0e30f;
    spark.m_usGeneration = 1;
  }
  // An emitter would raise this count as it gives birth; here it has to be set, or no spark would
  // count as alive.
  data->SetActiveVertexCount(kSparkCount);
  NiBoundSphere bound;
  bound.ComputeFromData(kSparkCount, data->GetVertices());
  // The sphere was fitted to the centres, so it is widened by one spark's radius to hold the
  // outermost sprites whole.
  bound.m_fRadius += kSparkRadius;
  data->SetBound(bound);
  auto* system = new NiParticleSystem(data, false);
  system->SetName("SparkSystem");
  system->AddModifier(new NiPSysPositionModifier("SparkMove", 1));
  system->AddModifier(new NiPSysBoundUpdateModifier("SparkBound", 2, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  // From bytes to the 0 to 1 range: 255 becomes 1 and 51 becomes 0.2.
  const float colour[3] = {kSparkColour[0] / 255.0f, kSparkColour[1] / 255.0f, kSparkColour[2] / 255.0f};
  AddSparkGlowLook(system, colour, true);
  // Its time is the time since its first update.
  auto* update = new NiPSysUpdateCtlr;
  update->SetAnimType(NiTimeController::APP_INIT);
  update->SetTarget(system);
  root->AttachChild(system);
  // A separate system beside the hand-placed sparks; the root is passed in to take the fountain's
  // helper nodes.
  root->AttachChild(BuildFountain(root));
  root->Update(0.0f, false);
  return root;
}
