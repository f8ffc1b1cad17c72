// The standard material's fallbacks: when a pass's programs cannot be made they turn shadow maps
// off, move half of the lights or the environment and glow work into an added pass blended on
// top, or drop the parallax map, so that each pass asks for less.
#include <algorithm>

#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardMaterialDescriptor.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"

namespace {

using MD = NiStandardMaterialDescriptor;
using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;
using SM = NiStandardMaterial;
using Names = NiShaderConstantNames;

constexpr uint32_t kPixelFailure = NiFragmentMaterial::FAILURE_NO_PIXEL_PROGRAM;
constexpr uint32_t kVertexFailure = NiFragmentMaterial::FAILURE_NO_VERTEX_PROGRAM;
constexpr uint32_t kPixelProgram = 1;
constexpr uint32_t kVertexProgram = 0;
// Number of lights a shadow mask can hold; Bit and BitAt ignore higher indices, which also keeps
// their shifts in range.
constexpr uint32_t kShadowBits = 8;

// The pixel maps in map order: parallax, base, normal, dark, detail, bump, gloss, glow, shader
// maps 0-4, decals 0-2.
enum MapKind : uint32_t {
  MAP_PARALLAX,
  MAP_BASE,
  MAP_NORMAL,
  MAP_DARK,
  MAP_DETAIL,
  MAP_BUMP,
  MAP_GLOSS,
  MAP_GLOW,
  MAP_SHADER0,
  MAP_DECAL0 = MAP_SHADER0 + 5,
  // Also stands for no map in a list of kinds, since HasMap returns false for it.
  MAP_KIND_COUNT = MAP_DECAL0 + 3,
};

bool HasMap(const PD& p, uint32_t kind) {
  static constexpr PD::Field kCounts[MAP_DECAL0] = {
      PD::PARALLAXMAPCOUNT, PD::BASEMAPCOUNT,     PD::NORMALMAPCOUNT,   PD::DARKMAPCOUNT,     PD::DETAILMAPCOUNT,
      PD::BUMPMAPCOUNT,     PD::GLOSSMAPCOUNT,    PD::GLOWMAPCOUNT,     PD::CUSTOMMAP00COUNT, PD::CUSTOMMAP01COUNT,
      PD::CUSTOMMAP02COUNT, PD::CUSTOMMAP03COUNT, PD::CUSTOMMAP04COUNT};
  if (kind < MAP_DECAL0) return p.Get(kCounts[kind]) != 0;
  // A decal is present when the count exceeds its number: a count of 2 gives decals 0 and 1 but
  // not decal 2.
  return kind < MAP_KIND_COUNT && p.Get(PD::DECALMAPCOUNT) > kind - MAP_DECAL0;
}

// The texture coordinates of the maps a pass keeps, read from the material descriptor at each
// map's position among the pass's maps before the change.
struct UVList {
  SM::UVPair pairs[SM::UV_LIST_CAPACITY];
  uint32_t count = 0;

  // Must be given the pixel descriptor as it was before maps were removed, because the material's
  // UV slots are numbered by the maps then present. The pairs come out in the order of the given
  // kinds with absent maps skipped, so the list lines up with the maps the pass keeps.
  UVList(const MD& material, const PD& before, std::initializer_list<uint32_t> kinds) {
    for (uint32_t kind : kinds) {
      if (!HasMap(before, kind) || count >= SM::UV_LIST_CAPACITY) continue;
      uint32_t position = 0;
      // With base, normal and detail maps present, detail has two maps before it and reads slot 2.
      for (uint32_t k = 0; k < kind; ++k) position += HasMap(before, k) ? 1 : 0;
      // A map past the descriptor's texture slots has no set to read.
      if (position >= MD::MAP_SLOT_COUNT) continue;
      uint32_t set = 0;
      bool transformed = false;
      material.GetMapUVSet(position, set, transformed);
      pairs[count++] = SM::UVPair{int32_t(set), transformed};
    }
  }
};

// A pass's two program descriptors, read from its record and written back.
struct PassPrograms {
  VD v;
  PD p;
  explicit PassPrograms(const NiRenderPassRecord& record) {
    // Assigning through the base class copies the record's words into the typed view, whose named
    // fields can then be read and set.
    static_cast<NiDescriptorRecord&>(v) = record.vertexDescriptor;
    static_cast<NiDescriptorRecord&>(p) = record.pixelDescriptor;
  }
  // Changes to v and p are made on copies and reach the pass only here.
  void Store(NiRenderPassRecord& record) const {
    record.vertexDescriptor = v;
    record.pixelDescriptor = p;
  }
  void AssignTextureCoordinates(const UVList& list) { SM::AssignTextureCoordinates(list.pairs, list.count, v, p); }
};

bool ValidPass(uint32_t failedPass, const NiRenderPassRecord* passes, uint32_t capacity, const uint32_t* passCount) {
  return passes && passCount && *passCount <= capacity && failedPass < *passCount;
}

// Room for one more record: the added pass never takes the last one.
bool HasRoom(uint32_t capacity, const uint32_t* passCount) { return *passCount + 1 < capacity; }

// The records after the failed pass move up by one; the added pass starts as a full copy of the
// failed one. The pass count is the caller's to raise.
NiRenderPassRecord& InsertPassCopy(NiRenderPassRecord* passes, uint32_t passCount, uint32_t failedPass) {
  // Runs from the end down so that no record is overwritten before it has been copied. With three
  // passes and pass 1 failed, record 2 goes to 3, then 1 to 2, and record 2 is returned as the
  // added pass.
  for (uint32_t i = passCount; i > failedPass; --i) passes[i] = passes[i - 1];
  return passes[failedPass + 1];
}

// The added pass of a light split: a copy of the failed pass without its bindings, inside the
// failed pass's group.
NiRenderPassRecord& InsertLightPass(NiRenderPassRecord* passes, uint32_t passCount, uint32_t failedPass) {
  NiRenderPassRecord& added = InsertPassCopy(passes, passCount, failedPass);
  // BindMovedLights fills these anew; the copied bindings would start at lights that the failed
  // pass keeps.
  added.objectBindings.clear();
  // FindBindingOffset stops at the first pass of a group, so a second start here would hide the
  // earlier passes' bindings from it.
  added.startsPassGroup = false;
  return added;
}

// Blended onto the earlier passes: destination ONE, the previous source blend.
void MakeAdditive(NiRenderPassRecord& pass) {
  pass.alphaOverride = true;
  pass.alphaBlend = true;
  pass.usePreviousSourceBlend = true;
  pass.usePreviousDestinationBlend = false;
  pass.sourceBlend = 0;
  pass.destinationBlend = 0;
}

// Half of the lights (rounded up) taken type by type in the given order: at most the upper half
// of each type.
void Halve(const uint32_t* counts, uint32_t* moved, uint32_t types) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < types; ++i) total += counts[i];
  // Rounded up, so a single light does move. Counts 1, 1, 1 give 2 to move: the first two types
  // give one each and the last keeps its light. Counts 1, 2, 2 give 3, one from each type.
  uint32_t left = total - total / 2;
  for (uint32_t i = 0; i < types; ++i) {
    moved[i] = std::min(counts[i] - counts[i] / 2, left);
    left -= moved[i];
  }
}

struct LightType {
  uint32_t objectType;
  uint32_t count;  // in the failed pass before the split
  uint32_t moved;
};

// The added pass's bindings: directional, spot, then point lights of a moved count above 0, each
// starting at the failed pass's first moved light of that type.
void BindMovedLights(uint32_t programType, const LightType& dir, const LightType& spot, const LightType& point,
                     const NiRenderPassRecord* passes, uint32_t passCountBefore, NiRenderPassRecord& added) {
  uint32_t starts[3];
  const LightType* order[3] = {&dir, &spot, &point};
  for (uint32_t i = 0; i < 3; ++i) starts[i] = SM::FindBindingOffset(order[i]->objectType, passes, passCountBefore);
  for (uint32_t i = 0; i < 3; ++i) {
    const LightType& t = *order[i];
    // The failed pass keeps the first lights of a type, so four points starting at 0 with two
    // moved give a binding that starts at 2.
    if (t.moved) added.objectBindings.push_back({programType, t.objectType, starts[i] + (t.count - t.moved)});
  }
}

bool Bit(uint32_t mask, uint32_t index) { return index < kShadowBits && ((mask >> index) & 1u) != 0; }
uint32_t BitAt(bool set, uint32_t index) { return set && index < kShadowBits ? 1u << index : 0u; }

uint32_t PixelLightTotal(const PD& p) {
  return p.Get(PD::POINTLIGHTCOUNT) + p.Get(PD::DIRLIGHTCOUNT) + p.Get(PD::SPOTLIGHTCOUNT);
}

}  // namespace

void NiStandardMaterial::InstallFallbacks() {
  // FALLBACK_COUNT has to equal the number of entries: a larger value would leave null pointers in
  // the table. The combined fallbacks reuse the single steps and keep their progress in the state
  // argument.
  static constexpr Fallback kFallbacks[FALLBACK_COUNT] = {
      &HalvePixelLights,      &DisableShadowMaps,
      &DisableShadowsThenHalveLights,
      &HalveVertexLights,     &MoveEnvironmentToPass,
      &DisableShadowsThenMoveEnvironment,
      &StripParallax,         &StripParallaxThenHalveLights,
      &DisableShadowsStripParallaxHalveLights};
  for (Fallback fallback : kFallbacks) AddFallback(fallback);
}

uint32_t NiStandardMaterial::FindBindingOffset(uint32_t objectType, const NiRenderPassRecord* passes,
                                               uint32_t passCount) {
  uint32_t start = 0;
  if (!passes) return 0;
  // Walks back from the last pass to the start of its group, that first pass included, and keeps
  // the largest start index bound for the type. Starts of 0 and 2 give 2; a type that is not bound
  // gives 0.
  for (uint32_t i = passCount; i-- > 0;) {
    for (const NiMaterialObjectBinding& binding : passes[i].objectBindings) {
      if (binding.objectType == objectType) start = std::max(start, binding.startIndex);
    }
    if (passes[i].startsPassGroup) break;
  }
  return start;
}

void NiStandardMaterial::AssignTextureCoordinates(const UVPair* list, uint32_t count,
                                                  NiStandardVertexProgramDescriptor& v,
                                                  NiStandardPixelProgramDescriptor& p) {
  // Cleared first, since a shorter list would otherwise leave the coordinates of removed maps
  // behind.
  for (uint32_t slot = 0; slot < VD::OUTPUT_SLOT_COUNT; ++slot) v.SetUVSet(slot, 0, false);
  for (uint32_t map = 0; map < PD::MAP_SLOT_COUNT; ++map) p.SetUVSetForMap(map, 0);
  count = std::min(count, UV_LIST_CAPACITY);
  // Maps that use the same set without a transform share one output, so sets are first marked and
  // then numbered in set order; a transformed map gets an output of its own after them. For set 0,
  // set 1 transformed, and set 0 again, the maps get outputs 0, 1 and 0, and OUTPUTUVCOUNT becomes
  // 2.
  int32_t outputOfSet[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  for (uint32_t k = 0; k < count; ++k) {
    if (list[k].set >= 0 && !list[k].transformed) outputOfSet[list[k].set & 7] = 0;
  }
  uint32_t outputs = 0;
  for (int32_t& output : outputOfSet) {
    if (output == 0) output = int32_t(outputs++);
  }
  for (uint32_t k = 0; k < count; ++k) {
    if (list[k].set < 0) continue;
    const uint32_t set = uint32_t(list[k].set) & 7;
    const uint32_t output = list[k].transformed ? outputs++ : uint32_t(outputOfSet[set]);
    p.SetUVSetForMap(k, output);
    v.SetUVSet(output, set, list[k].transformed);
  }
  // Each transformed map adds an output, so the number can exceed the slots there are; the stored
  // count is capped.
  v.Set(VD::OUTPUTUVCOUNT, std::min<uint32_t>(outputs, VD::OUTPUT_SLOT_COUNT));
}

bool NiStandardMaterial::DisableShadowMaps(const NiDescriptorRecord&, uint32_t failure, uint32_t failedPass,
                                           NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount,
                                           uint32_t*) {
  // Only the pixel descriptor's mask is cleared, so a vertex failure alone is declined. False
  // means that the pass was not touched.
  if (!(failure & kPixelFailure) || !ValidPass(failedPass, passes, capacity, passCount)) return false;
  PassPrograms f(passes[failedPass]);
  if (f.p.Get(PD::SHADOWMAPFORLIGHT) == 0) return false;
  f.p.Set(PD::SHADOWMAPFORLIGHT, 0);
  f.Store(passes[failedPass]);
  return true;
}

bool NiStandardMaterial::HalvePixelLights(const NiDescriptorRecord&, uint32_t failure, uint32_t failedPass,
                                          NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount,
                                          uint32_t*) {
  if (!(failure & kPixelFailure) || !ValidPass(failedPass, passes, capacity, passCount) ||
      !HasRoom(capacity, passCount)) {
    return false;
  }
  PassPrograms f(passes[failedPass]);
  // Passes lit per vertex are left to HalveVertexLights, which tests the same field the other way
  // round.
  if (f.p.Get(PD::PERVERTEXLIGHTING)) return false;
  const uint32_t points = f.p.Get(PD::POINTLIGHTCOUNT);
  const uint32_t dirs = f.p.Get(PD::DIRLIGHTCOUNT);
  const uint32_t spots = f.p.Get(PD::SPOTLIGHTCOUNT);
  const uint32_t total = points + dirs + spots;
  // A single light can still be split off when the failed pass has ambient work to keep. Without
  // ambient, the move would leave the failed pass unlit and just hand the same light on.
  if (total == 0 || (total == 1 && !f.p.Get(PD::APPLYAMBIENT))) return false;

  const uint32_t before = *passCount;
  NiRenderPassRecord& added = InsertLightPass(passes, before, failedPass);
  // Spots go first, then directional lights, then points. With one spot, one directional light and
  // two points, the spot and the directional light move and both points stay.
  const uint32_t counts[3] = {spots, dirs, points};
  uint32_t moved[3];
  Halve(counts, moved, 3);
  const LightType spot{Names::OT_SPOT_LIGHT, spots, moved[0]}, dir{Names::OT_DIRECTIONAL_LIGHT, dirs, moved[1]},
      point{Names::OT_POINT_LIGHT, points, moved[2]};

  PassPrograms a(added);
  a.p.Set(PD::POINTLIGHTCOUNT, point.moved);
  a.p.Set(PD::DIRLIGHTCOUNT, dir.moved);
  a.p.Set(PD::SPOTLIGHTCOUNT, spot.moved);
  // The failed pass still applies ambient and emissive; the added pass is summed onto it, so
  // applying them again would count them twice.
  a.p.Set(PD::APPLYAMBIENT, 0);
  a.p.Set(PD::APPLYEMISSIVE, 0);

  // Shadow bits follow their lights (order: points, directional lights, spots); each pass's
  // mask is numbered by its own lights.
  const uint32_t mask = f.p.Get(PD::SHADOWMAPFORLIGHT);
  // index numbers the lights as the old mask does, keptIndex and takenIndex as the new masks do,
  // and these advance for unshadowed lights too. Two points and a spot with mask 101 move one
  // point and the spot: the first point keeps bit 0, the second has no shadow, and the spot goes
  // from bit 2 to bit 1 of the added mask.
  uint32_t kept = 0, taken = 0, keptIndex = 0, takenIndex = 0, index = 0;
  for (const LightType* t : {&point, &dir, &spot}) {
    for (uint32_t k = 0; k < t->count; ++k, ++index) {
      if (k < t->count - t->moved) kept |= BitAt(Bit(mask, index), keptIndex++);
      else taken |= BitAt(Bit(mask, index), takenIndex++);
    }
  }
  a.p.Set(PD::SHADOWMAPFORLIGHT, taken);
  a.Store(added);
  MakeAdditive(added);
  BindMovedLights(kPixelProgram, dir, spot, point, passes, before, added);

  // The kept lights are the first of each type, so the failed pass's own bindings stay as they are
  // and only its counts and mask shrink.
  f.p.Set(PD::POINTLIGHTCOUNT, points - point.moved);
  f.p.Set(PD::DIRLIGHTCOUNT, dirs - dir.moved);
  f.p.Set(PD::SPOTLIGHTCOUNT, spots - spot.moved);
  f.p.Set(PD::SHADOWMAPFORLIGHT, kept);
  f.Store(passes[failedPass]);
  *passCount = before + 1;
  return true;
}

bool NiStandardMaterial::DisableShadowsThenHalveLights(const NiDescriptorRecord& descriptor, uint32_t failure,
                                                       uint32_t failedPass, NiRenderPassRecord* passes,
                                                       uint32_t capacity, uint32_t* passCount, uint32_t* state) {
  if (!state) return false;
  // The stage moves on whether or not the first step succeeds, so without shadow maps the first
  // call returns false and the next one goes on to the lights. The caller has to hand back the
  // same state between calls.
  if (*state == 0) {
    *state = 1;
    return DisableShadowMaps(descriptor, failure, failedPass, passes, capacity, passCount, state);
  }
  return HalvePixelLights(descriptor, failure, failedPass, passes, capacity, passCount, state);
}

bool NiStandardMaterial::HalveVertexLights(const NiDescriptorRecord&, uint32_t failure, uint32_t failedPass,
                                           NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount,
                                           uint32_t*) {
  if (!(failure & kVertexFailure) || !ValidPass(failedPass, passes, capacity, passCount) ||
      !HasRoom(capacity, passCount)) {
    return false;
  }
  PassPrograms f(passes[failedPass]);
  // With per-vertex lighting the counts that matter are in the vertex descriptor, although the
  // flag itself is read from the pixel descriptor.
  if (!f.p.Get(PD::PERVERTEXLIGHTING)) return false;
  const uint32_t points = f.v.Get(VD::POINTLIGHTCOUNT);
  const uint32_t dirs = f.v.Get(VD::DIRLIGHTCOUNT);
  const uint32_t spots = f.v.Get(VD::SPOTLIGHTCOUNT);
  if (points + dirs + spots == 0) return false;

  const uint32_t before = *passCount;
  NiRenderPassRecord& added = InsertLightPass(passes, before, failedPass);
  // Unlike the pixel split, points go before directional lights. One spot, three points and one
  // directional light give 3 to move: the spot and two points.
  const uint32_t counts[3] = {spots, points, dirs};
  uint32_t moved[3];
  Halve(counts, moved, 3);
  const LightType spot{Names::OT_SPOT_LIGHT, spots, moved[0]}, point{Names::OT_POINT_LIGHT, points, moved[1]},
      dir{Names::OT_DIRECTIONAL_LIGHT, dirs, moved[2]};

  PassPrograms a(added);
  a.v.Set(VD::POINTLIGHTCOUNT, point.moved);
  a.v.Set(VD::DIRLIGHTCOUNT, dir.moved);
  a.v.Set(VD::SPOTLIGHTCOUNT, spot.moved);
  a.Store(added);
  MakeAdditive(added);
  BindMovedLights(kVertexProgram, dir, spot, point, passes, before, added);

  f.v.Set(VD::POINTLIGHTCOUNT, points - point.moved);
  f.v.Set(VD::DIRLIGHTCOUNT, dirs - dir.moved);
  f.v.Set(VD::SPOTLIGHTCOUNT, spots - spot.moved);
  f.Store(passes[failedPass]);
  *passCount = before + 1;
  return true;
}

bool NiStandardMaterial::MoveEnvironmentToPass(const NiDescriptorRecord& descriptor, uint32_t failure,
                                               uint32_t failedPass, NiRenderPassRecord* passes, uint32_t capacity,
                                               uint32_t* passCount, uint32_t*) {
  if (!(failure & (kPixelFailure | kVertexFailure)) || !ValidPass(failedPass, passes, capacity, passCount) ||
      !HasRoom(capacity, passCount)) {
    return false;
  }
  PassPrograms f(passes[failedPass]);
  if (!f.p.Get(PD::GLOWMAPCOUNT) && !f.p.Get(PD::ENVMAPTYPE)) return false;
  MD material;
  static_cast<NiDescriptorRecord&>(material) = descriptor;
  // Both UV lists need the maps as they were, while f.p loses some of them in between.
  const PD mapsBefore = f.p;
  const bool specular = f.p.Get(PD::SPECULAR) != 0;
  const bool perVertex = f.p.Get(PD::PERVERTEXLIGHTING) != 0;

  const uint32_t before = *passCount;
  // Copied before f is stored, so the added pass still has the environment and glow fields that
  // the failed pass gives up. Unlike a light split, it keeps the copied bindings and the group
  // flag.
  NiRenderPassRecord& added = InsertPassCopy(passes, before, failedPass);

  // The failed pass keeps the colour work.
  UVList colourMaps(material, mapsBefore,
                    {MAP_PARALLAX, MAP_BASE, MAP_NORMAL, MAP_DARK, MAP_DETAIL, specular ? MAP_GLOSS : MAP_KIND_COUNT,
                     MAP_SHADER0, MAP_SHADER0 + 1, MAP_SHADER0 + 2, MAP_SHADER0 + 3, MAP_SHADER0 + 4, MAP_DECAL0,
                     MAP_DECAL0 + 1, MAP_DECAL0 + 2});
  f.v.Set(VD::ENVMAPTYPE, 0);
  f.p.Set(PD::BUMPMAPCOUNT, 0);
  f.p.Set(PD::GLOWMAPCOUNT, 0);
  f.p.Set(PD::ENVMAPTYPE, 0);
  // The gloss map is kept here only for specular light, as in the list above. The two must agree:
  // coordinates go to maps by position, so one extra entry would shift those of the maps after it.
  if (!specular) f.p.Set(PD::GLOSSMAPCOUNT, 0);
  if (!specular || perVertex) {
    f.v.Set(VD::OUTPUTWORLDVIEW, 0);
    f.p.Set(PD::WORLDVIEW, 0);
  }
  // With lighting done per vertex and no pixel lights counted, no light in the pixel program reads
  // the world position.
  if (perVertex && PixelLightTotal(f.p) == 0) {
    f.v.Set(VD::OUTPUTWORLDPOS, 0);
    f.p.Set(PD::WORLDPOSITION, 0);
  }
  f.AssignTextureCoordinates(colourMaps);

  // The added pass carries the environment and glow work.
  PassPrograms a(added);
  UVList effectMaps(material, mapsBefore, {MAP_PARALLAX, MAP_BASE, MAP_NORMAL, MAP_BUMP, MAP_GLOSS, MAP_GLOW});
  if (mapsBefore.Get(PD::BASEMAPCOUNT)) a.p.Set(PD::BASEMAPALPHAONLY, 1);
  a.v.Set(VD::PROJLIGHTMAPCOUNT, 0);
  a.v.Set(VD::PROJSHADOWMAPCOUNT, 0);
  a.v.Set(VD::OUTPUTWORLDPOS, 0);
  // Colour and light terms stay with the failed pass; the additive blend would count them twice if
  // they ran here as well.
  for (PD::Field field : {PD::DARKMAPCOUNT, PD::DETAILMAPCOUNT, PD::DECALMAPCOUNT, PD::PROJLIGHTMAPCOUNT,
                          PD::PROJSHADOWMAPCOUNT, PD::POINTLIGHTCOUNT, PD::SPOTLIGHTCOUNT, PD::DIRLIGHTCOUNT,
                          PD::APPLYAMBIENT, PD::APPLYEMISSIVE, PD::WORLDPOSITION}) {
    a.p.Set(field, 0);
  }
  a.AssignTextureCoordinates(effectMaps);
  a.Store(added);
  MakeAdditive(added);

  f.Store(passes[failedPass]);
  *passCount = before + 1;
  return true;
}

bool NiStandardMaterial::DisableShadowsThenMoveEnvironment(const NiDescriptorRecord& descriptor, uint32_t failure,
                                                           uint32_t failedPass, NiRenderPassRecord* passes,
                                                           uint32_t capacity, uint32_t* passCount, uint32_t* state) {
  if (!state) return false;
  // The same two stages as for the lights, but the first step answers pixel failures only: after a
  // vertex failure alone the first call returns false and the second goes on to the environment.
  if (*state == 0) {
    *state = 1;
    return DisableShadowMaps(descriptor, failure, failedPass, passes, capacity, passCount, state);
  }
  return MoveEnvironmentToPass(descriptor, failure, failedPass, passes, capacity, passCount, state);
}

bool NiStandardMaterial::StripParallax(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                                       NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount,
                                       uint32_t*) {
  if (!(failure & (kPixelFailure | kVertexFailure)) || !ValidPass(failedPass, passes, capacity, passCount)) {
    return false;
  }
  PassPrograms f(passes[failedPass]);
  if (!f.p.Get(PD::PARALLAXMAPCOUNT)) return false;
  MD material;
  static_cast<NiDescriptorRecord&>(material) = descriptor;
  // Built before PARALLAXMAPCOUNT is cleared, since parallax holds the first position. With
  // parallax, base and normal maps, base reads slot 1 and normal slot 2, and then they become maps
  // 0 and 1.
  UVList kept(material, f.p,
              {MAP_BASE, MAP_NORMAL, MAP_DARK, MAP_DETAIL, MAP_BUMP, MAP_GLOSS, MAP_GLOW, MAP_SHADER0, MAP_SHADER0 + 1,
               MAP_SHADER0 + 2, MAP_SHADER0 + 3, MAP_SHADER0 + 4, MAP_DECAL0, MAP_DECAL0 + 1, MAP_DECAL0 + 2});
  f.p.Set(PD::PARALLAXMAPCOUNT, 0);
  f.v.Set(VD::OUTPUTTANGENTVIEW, 0);
  // The world normal and its basis serve the normal map and per-pixel lights; they go once the
  // pass has neither.
  if (!f.p.Get(PD::NORMALMAPCOUNT) && (f.p.Get(PD::PERVERTEXLIGHTING) || PixelLightTotal(f.p) == 0)) {
    f.v.Set(VD::OUTPUTWORLDNBT, 0);
    f.p.Set(PD::WORLDNORMAL, 0);
    f.p.Set(PD::WORLDNBT, 0);
  }
  f.AssignTextureCoordinates(kept);
  f.Store(passes[failedPass]);
  return true;
}

bool NiStandardMaterial::StripParallaxThenHalveLights(const NiDescriptorRecord& descriptor, uint32_t failure,
                                                      uint32_t failedPass, NiRenderPassRecord* passes,
                                                      uint32_t capacity, uint32_t* passCount, uint32_t* state) {
  if (!state) return false;
  if (*state == 0) {
    *state = 1;
    return StripParallax(descriptor, failure, failedPass, passes, capacity, passCount, state);
  }
  return HalvePixelLights(descriptor, failure, failedPass, passes, capacity, passCount, state);
}

bool NiStandardMaterial::DisableShadowsStripParallaxHalveLights(const NiDescriptorRecord& descriptor,
                                                                uint32_t failure, uint32_t failedPass,
                                                                NiRenderPassRecord* passes, uint32_t capacity,
                                                                uint32_t* passCount, uint32_t* state) {
  if (!state) return false;
  // Three stages: one call for shadow maps, one for parallax, then a light split on each later
  // call. A stage is left after one try, so a pass without parallax just gets false from that
  // call.
  if (*state == 0) {
    *state = 1;
    return DisableShadowMaps(descriptor, failure, failedPass, passes, capacity, passCount, state);
  }
  if (*state == 1) {
    *state = 2;
    return StripParallax(descriptor, failure, failedPass, passes, capacity, passCount, state);
  }
  return HalvePixelLights(descriptor, failure, failedPass, passes, capacity, passCount, state);
}
