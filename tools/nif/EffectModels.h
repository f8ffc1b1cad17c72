// The sample data's effect models, built in code and written by the NIF writer: the blob shadow
// ("Shadow.nif" in the "Effect" folder), the water spray ("Spray.nif" in "Effect\Marks\"), the
// showcase's spinning seal ("Showcase.nif" in "Effect"), the models that spell flights follow
// (a line, a keyframed marker), the click-to-move mark, the spell glow and the sample sword.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

#include "scenegraph/core/scene/NiNode.h"

// A dark, half-transparent disc of radius kShadowRadius lying in the ground plane (normal +z),
// textured with the blob below: its alpha is the material's kShadowAlpha times the texel's.
NiPointer<NiNode> BuildShadowModel();
constexpr float kShadowRadius = 30.0f;
constexpr float kShadowAlpha = 0.5f;
// The blob texture: kShadowTextureSide texels a side, black; opaque out to half the disc's radius,
// then fading linearly to clear at the rim. Texture coordinates map the texture's square onto the
// disc's bounding square.
constexpr uint32_t kShadowTextureSide = 32;
// The blob's alpha (0 to 1) at distance r from the centre, r in disc radii.
inline float ShadowBlobAlpha(float r) { return r <= 0.5f ? 1.0f : r >= 1.0f ? 0.0f : 2.0f * (1.0f - r); }
// The alpha byte of texel (x, y): the blob's alpha at the texel's centre.
inline uint8_t ShadowTexelAlpha(uint32_t x, uint32_t y) {
  const float dx = (float(x) + 0.5f) * 2.0f / float(kShadowTextureSide) - 1.0f;
  const float dy = (float(y) + 0.5f) * 2.0f / float(kShadowTextureSide) - 1.0f;
  return uint8_t(ShadowBlobAlpha(std::sqrt(dx * dx + dy * dy)) * 255.0f + 0.5f);
}
// A small pale splash: three crossed upright quads, 20 wide and 15 high, blended.
NiPointer<NiNode> BuildSprayModel();
// The login showcase's model window scene: a camera "Camera01 Camera" looking along +x at a
// textured quad "Quad" (a vermilion seal carried in the file) that a looping controller turns
// about the view axis once every 4 seconds.
NiPointer<NiNode> BuildShowcaseModel();
// The showcase quad's texture, side x side texels (x right, y down): a seal cut in vermilion whose
// paper shows in a ring two texels in from its edge and in the three strokes of "川" (each four
// texels wide; the first bends left below its middle). Only the two colours, so that any filtered
// texel lies between them.
constexpr uint32_t kShowcaseTextureSide = 32;
constexpr uint8_t kShowcaseVermilion[3] = {190, 40, 30}, kShowcasePaper[3] = {245, 232, 205};
inline bool ShowcasePaperAt(uint32_t x, uint32_t y) {
  const uint32_t edge = std::min(std::min(x, y), std::min(kShowcaseTextureSide - 1 - x, kShowcaseTextureSide - 1 - y));
  if (edge == 2 || edge == 3) return true;
  const uint32_t first = y > 18 ? 7 : 8;
  return (y >= 8 && y <= 24 && x >= first && x < first + 4) || (y >= 9 && y <= 22 && x >= 14 && x <= 17) ||
         (y >= 6 && y <= 25 && x >= 20 && x <= 23);
}
// The RGBA bytes of the texel at (x, y), as the showcase's texture carries them.
inline void ShowcaseTexel(uint32_t x, uint32_t y, uint8_t rgba[4]) {
  const uint8_t* c = ShowcasePaperAt(x, y) ? kShowcasePaper : kShowcaseVermilion;
  rgba[0] = c[0], rgba[1] = c[1], rgba[2] = c[2], rgba[3] = 255;
}
// A spell's flight line: "Scene Root" > "Path" > an NiLines "Line" through the points in order
// (at most 65535).
NiPointer<NiNode> BuildFlyLineModel(const std::vector<GePoint3>& points);
// A spell's keyframed flight: "Scene Root" > the marker node (normally "Sphere01"), whose
// NiTransformController carries linear position keys at the times (key times from the first
// to the last). Without keys, or with withController false, the marker has no controller; with
// withInterpolator false the controller has no interpolator.
struct FlyPathKey {
  float time;
  GePoint3 position;
};
NiPointer<NiNode> BuildFlyPathModel(const std::vector<FlyPathKey>& keys, const char* marker = "Sphere01",
                                    bool withController = true, bool withInterpolator = true);
class NiPixelData;
class NiSourceTexture;
// A texture holding the pixels whether or not a device exists (one made while a device exists
// hands its pixels to it), so that the writer carries them in the file.
NiSourceTexture* HeldTexture(NiPixelData* pixels);
// The NIF file of the scene; false when it cannot be written.
bool WriteNifFile(NiObject* root, const std::string& path);

// A copy of the values in engine memory, as geometry data takes it (at least one element).
template <class T>
T* EngineArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// The sample's effect models below are lit by their emissive colour alone, so that they show it
// flat; the colours are none the interface draws (its test card's pure ones included).
// The click-to-move mark ("Marks\PickMark.nif"): a flat square of side 2 kPickMarkHalf in the
// ground plane, its texture a gold ring round four vermilion arrows pointing at the middle
// (PickMarkTexel), blended by the texture's alpha; an alpha controller takes its material from
// opaque to clear over kPickMarkSeconds from each placement and holds it clear.
NiPointer<NiNode> BuildPickMarkModel();
constexpr float kPickMarkHalf = 24.0f;
constexpr float kPickMarkSeconds = 2.0f;
constexpr uint32_t kPickMarkSide = 64;
constexpr float kPickMarkRing[3] = {1.0f, 0.8f, 0.28f};
constexpr float kPickMarkArrow[3] = {0.86f, 0.2f, 0.1f};
// The texture's texel (x right, y down; 0 to kPickMarkSide - 1): red, green, blue, alpha.
struct PickMarkColour {
  uint8_t rgba[4];
};
inline PickMarkColour PickMarkTexel(uint32_t x, uint32_t y) {
  const float half = 0.5f * float(kPickMarkSide);
  const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
  const float r = std::sqrt(dx * dx + dy * dy);
  // The ring, its edges softened over a texel and a half.
  const float soft = 1.5f / half;
  const float ring = std::clamp(std::min(r - 0.7f, 0.94f - r) / soft + 0.5f, 0.0f, 1.0f);
  // The arrows on the diagonals: triangles from 0.62 (their base) in to 0.26 (their tips).
  const float along = (std::fabs(dx) + std::fabs(dy)) / 1.41421356f, across = std::fabs(std::fabs(dx) - std::fabs(dy)) / 1.41421356f;
  const float width = 0.2f * (along - 0.26f) / 0.36f;
  const bool arrow = along >= 0.26f && along <= 0.62f && across <= width;
  PickMarkColour out{};
  const float* colour = arrow ? kPickMarkArrow : kPickMarkRing;
  // A darker rim on the ring's inner and outer edges.
  const float shade = arrow ? 1.0f : 0.78f + 0.22f * std::clamp(std::min(r - 0.7f, 0.94f - r) / (3.0f * soft), 0.0f, 1.0f);
  for (int c = 0; c < 3; ++c) out.rgba[c] = uint8_t(std::lround(255.0f * colour[c] * shade));
  out.rgba[3] = uint8_t(std::lround(255.0f * (arrow ? 1.0f : ring)));
  return out;
}
// The spell glow ("SpellGlow.nif"): two crossed upright quads kSpellGlowHeight high, opaque
// emissive gold, and above them the sparkle "GlowSparkle" of "EffectLODLevel" 2.
NiPointer<NiNode> BuildSpellGlowModel();
constexpr float kSpellGlowHalfWidth = 30.0f;
constexpr float kSpellGlowHeight = 120.0f;
constexpr float kSpellGlowColour[3] = {1.0f, 0.78f, 0.16f};
// The sample cast's beam texture ("ChainBeam.dds", beside the effect models): 32 x 8 texels along
// u, its middle four rows opaque kChainBeamColour, the outer rows fading out.
constexpr const char* kChainBeamTexture = "ChainBeam.dds";
constexpr float kChainBeamColour[3] = {0.45f, 0.95f, 0.85f};
// The sparks ("sparks.nif", BuildSparksModel) stand in the effect folder too, for the cast's streaks.
constexpr const char* kCastSparksModel = "sparks.nif";
// The sample set's light ("SetLight.nif"): three crossed squares of side 2 kSetLightHalf around
// its root, opaque emissive jade, hung on the sword's root while the sample set is active.
NiPointer<NiNode> BuildSetLightModel();
constexpr float kSetLightHalf = 24.0f;
constexpr float kSetLightColour[3] = {0.16f, 0.94f, 0.72f};
// The sample sword ("Weapons\Sword.nif"): two crossed blade quads along +z from the grip,
// opaque emissive steel blue, with the trail nodes "swoosh_01" and "swoosh_02".
NiPointer<NiNode> BuildSwordModel();
constexpr float kSwordHalfWidth = 4.0f;
constexpr float kSwordLength = 90.0f;
constexpr float kSwordColour[3] = {0.62f, 0.86f, 0.96f};
// The quest arrow ("Arrow_FX_01(root).nif"): a flat arrow kQuestArrowLift above the feet (clear of
// the ground where it rises before the role), its shaft from kQuestArrowStart to kQuestArrowHead
// along -y and its head on to kQuestArrowTip (the way it points), opaque emissive lime.
NiPointer<NiNode> BuildQuestArrowModel();
constexpr float kQuestArrowLift = 30.0f;
constexpr float kQuestArrowStart = 50.0f, kQuestArrowHead = 110.0f, kQuestArrowTip = 150.0f;
constexpr float kQuestArrowShaftHalf = 8.0f, kQuestArrowHeadHalf = 24.0f;
constexpr float kQuestArrowColour[3] = {0.75f, 1.0f, 0.15f};
// A spark's glowing sprite, kSparkGlowSide texels a side: within kSparkGlowCore of its middle (a
// fraction of the half side) the hot core, opaque in the spark's colour; around it a halo of that
// colour fading to nothing at the edge, clear, so that it adds to what lies behind. The sparks
// draw it premultiplied (the source whole, the destination kept by the texel's clearness): the
// core covers, the halo glows.
constexpr uint32_t kSparkGlowSide = 32;
constexpr float kSparkGlowCore = 0.45f;
inline std::array<uint8_t, 4> SparkGlowTexel(uint32_t x, uint32_t y, const float colour[3]) {
  const float half = 0.5f * float(kSparkGlowSide);
  const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
  const float r = std::sqrt(dx * dx + dy * dy);
  const bool core = r <= kSparkGlowCore;
  const float fade = std::clamp(1.0f - (r - kSparkGlowCore) / (1.0f - kSparkGlowCore), 0.0f, 1.0f);
  const float glow = core ? 1.0f : 0.7f * fade * fade;
  std::array<uint8_t, 4> texel{};
  for (int c = 0; c < 3; ++c) texel[size_t(c)] = uint8_t(std::lround(255.0f * colour[c] * glow));
  texel[3] = core ? 255 : 0;
  return texel;
}
class NiAVObject;
// The spark look on the object: the glowing sprite of the colour replacing the light (`tinted`:
// times the object's lit colour), drawn premultiplied, writing no depth, unfogged; `inOrder` draws
// it where it stands among the opaque objects rather than sorted among the blended ones.
void AddSparkGlowLook(NiAVObject* object, const float colour[3], bool inOrder = false, bool tinted = false);
// The sword sparks ("SwordSparks.nif"): a blade of its own skinned to two bones ("SparkBladeBase"
// at the root, "SparkBladeTip" kSwordSparkBladeLength above; its middle row on both at 0.5/0.5),
// standing upright kSwordSparkBladeSide to the side of the root from kSwordSparkBladeLow, opaque
// emissive steel blue like the sword; a mesh particle system sprays sparks from its faces along
// their normals at kSwordSparkRate a second, each living kSwordSparkLife seconds: three crossed
// squares (side 2 kSwordSparkHalf, one in each axis plane, seen from both sides) of the glowing
// sprite in kSwordSparkColour, writing no depth. Unlit, unfogged.
NiPointer<NiNode> BuildSwordSparksModel();
constexpr const char* kSwordSparksModel = "SwordSparks.nif";
constexpr float kSwordSparkBladeLength = 70.0f, kSwordSparkBladeLow = 70.0f, kSwordSparkBladeSide = 30.0f;
constexpr float kSwordSparkHalf = 6.0f, kSwordSparkSpeed = 30.0f, kSwordSparkRate = 30.0f;
constexpr float kSwordSparkLife = 1.0f;
constexpr uint16_t kSwordSparkCapacity = 48;
constexpr float kSwordSparkColour[3] = {1.0f, 0.75f, 0.3f};
// The sample wheel (tools/nif/SampleWheel.h): its board ("Monster\Wheel.nif"), a flat opaque
// emissive 18-gon, and a lamp of its rings: a flat square of side 2 `half` in the plane `lift`
// above the root, opaque emissive `colour` (the ring cinematics place it at its slot).
NiPointer<NiNode> BuildWheelBoardModel();
NiPointer<NiNode> BuildWheelLampModel(const char* name, float half, float lift, const float colour[3]);
// The family totem's ring marker ("Light_Field_rune_001.nif"): a flat square of side
// 2 kTotemRuneHalf in the plane kTotemRuneLift above the ground, opaque emissive indigo.
constexpr const char* kTotemRuneModel = "Light_Field_rune_001.nif";
constexpr float kTotemRuneHalf = 9.0f, kTotemRuneLift = 6.0f;
constexpr float kTotemRuneColour[3] = {0.30f, 0.22f, 0.86f};
// The custom title over a character ("CustomTitle.nif" in "Effect"): the nodes "FX_01" (at the
// root) and "FX_02" (half a text cell to the character's left, +x, for names of an odd length) and
// the text geometry "TextTexture", an upright double-sided quad 2 kCustomTitleHalfWidth wide and
// kCustomTitleHalfWidth high from the root's plane up, across the way the character faces (-y),
// its texture's u running along +x and v from its top down. Its look: opaque emissive white times
// the texture, blended by the texture's alpha; the file's texture is clear until a text is drawn.
NiPointer<NiNode> BuildCustomTitleModel();
constexpr const char* kCustomTitleModel = "CustomTitle.nif";
constexpr const char* kCustomTitleGeometry = "TextTexture";
constexpr float kCustomTitleHalfWidth = 60.0f;
