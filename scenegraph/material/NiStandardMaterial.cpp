/*
 * Turns the render state of a geometry into a packed material descriptor, and that descriptor into
 * the vertex and pixel program descriptors of a single pass. GenerateDescriptor inspects vertex
 * data, skin, properties and effects; GeneratePassDescriptors sees none of these and works from
 * the record plus the current shadow manager, so a scene setting that should change a program has
 * to be packed into the record first. SetupShaderDeclaration reads the same record to declare the
 * vertex inputs. The field values therefore form a contract between these three methods: a new
 * value in one usually needs handling in the others.
 */
#include "scenegraph/material/NiStandardMaterial.h"

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiShadowGenerator.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderDeclaration.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardFragmentCatalogue.h"
#include "scenegraph/material/NiStandardMaterialDescriptor.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"

NiImplementRTTI(NiStandardMaterial, NiFragmentMaterial);

namespace {

using MD = NiStandardMaterialDescriptor;
using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;

// Vertex attribute ids a geometry is asked for.
enum Attribute : uint32_t {
  ATTR_NORMAL = 3,
  ATTR_COLOR = 4,
  // The texture coordinate ids run without a gap from 5 to 12, and GenerateDescriptor loops over
  // that range to count up to eight sets.
  ATTR_TEXCOORD0 = 5,
  ATTR_TEXCOORD7 = 12,
  ATTR_TANGENT = 13,
  ATTR_BINORMAL = 14,
};

// Either source is enough, and both may be null, in which case the attribute counts as missing.
bool Provides(const NiGeometryData* data, const NiSkinInstance* skin, uint32_t attribute) {
  return (data && data->ContainsVertexData(attribute)) || (skin && skin->ContainsVertexData(attribute));
}

// A map entry without a texture is treated like no map at all, so it takes no slot and sets no
// field.
bool Present(const NiTexturingProperty::Map* map) { return map && map->GetTexture(); }

template <class T>
const T* PropertyOf(const NiPropertyState* properties, int32_t type) {
  // The cast is unchecked: T has to be the class that belongs to the given property type, and
  // properties must not be null. The result may be null, which callers test.
  return static_cast<const T*>(properties->GetProperty(type));
}

// Projected lights or shadows of one list: the first three switched on, of the type and of a
// parallel or perspective projection.
template <class Setter>
uint32_t CollectProjections(const NiTPointerList<NiDynamicEffect*>& list, int32_t type, Setter&& set) {
  uint32_t count = 0;
  for (NiTListIterator pos = list.GetHeadPos(); pos && count < MD::PROJECTED_SLOT_COUNT; pos = list.GetNextPos(pos)) {
    const auto* effect = NiDynamicCast<NiTextureEffect>(list.Get(pos));
    // Skipped effects use up no slot. With a list of one effect switched off and two suitable
    // ones, the setter is called with slots 0 and 1 and the result is 2.
    if (!effect || !effect->GetSwitch() || effect->GetTextureType() != type) continue;
    const uint32_t coords = effect->GetTextureCoordGen();
    if (coords != NiTextureEffect::WORLD_PARALLEL && coords != NiTextureEffect::WORLD_PERSPECTIVE) continue;
    set(count, effect->GetClippingPlaneEnable(),
        coords == NiTextureEffect::WORLD_PARALLEL ? MD::PROJECTION_PARALLEL : MD::PROJECTION_PERSPECTIVE);
    ++count;
  }
  return count;
}

}  // namespace

// m_kDescriptorName is stamped on each record by GenerateDescriptor and compared again in
// GeneratePassDescriptors, so it has to stay the same between the two.
NiStandardMaterial::NiStandardMaterial(NiMaterialFragmentLibrary* library, bool autoCreateCaches)
    : NiFragmentMaterial(library, NiInternedString("NiStandardMaterial"), VERTEX_VERSION, GEOMETRY_VERSION,
                         PIXEL_VERSION, autoCreateCaches),
      m_kDescriptorName(MD::TYPE_NAME) {}

NiStandardMaterial::~NiStandardMaterial() = default;

// The new library is handed out as a raw pointer and no reference to it is kept here.
NiMaterialFragmentLibrary* NiStandardMaterial::CreateFragmentLibrary() {
  auto* library = new NiMaterialFragmentLibrary(1);
  NiStandardFragments::AppendBasicFragments(*library);
  NiStandardFragments::AppendArithmeticFragments(*library);
  return library;
}

// ---- descriptor ----------------------------------------------------------------------------------

bool NiStandardMaterial::GenerateDescriptor(NiGeometry* geometry, const NiSkinInstance* skin,
                                            NiPropertyState* properties, NiDynamicEffectState* effects,
                                            NiDescriptorRecord& out) {
  // Missing properties are the one failure, and out is then left untouched. Geometry, skin and
  // effects may each be null; the parts that depend on them are skipped.
  if (!properties) return false;
  MD d;
  d.SetTypeName(m_kDescriptorName);
  const NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;

  // TRANSFORM becomes 1 when the first partition has a bone palette and 2 when it has none or
  // there are no partitions. SetupShaderDeclaration declares blend weights for both but blend
  // indices only for 1. Only the first partition is examined, so it decides for the whole skin.
  if (const NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr) {
    const bool boneIndices = partition->GetPartitionCount() != 0 && partition->GetPartitions()[0].m_pucBonePalette;
    d.Set(MD::TRANSFORM, boneIndices ? 1 : 2);
  }

  // NORMAL 2 needs normals, binormals and tangents together as well as a flag value of at least
  // 4096. If one of these fails, a geometry with normals still gets 1.
  if (data && data->GetDataFlags() > 4095 && Provides(data, skin, ATTR_NORMAL) &&
      Provides(data, skin, ATTR_BINORMAL) && Provides(data, skin, ATTR_TANGENT)) {
    d.Set(MD::NORMAL, 2);
  } else if (Provides(data, skin, ATTR_NORMAL)) {
    d.Set(MD::NORMAL, 1);
  }

  const auto* vertexColor = PropertyOf<NiVertexColorProperty>(properties, NiProperty::VERTEX_COLOR);
  if (Provides(data, skin, ATTR_COLOR)) {
    d.Set(MD::VERTEXCOLORS, 1);
    // The source mode matters only when there are colors to read, so it is recorded inside this
    // branch, whereas the lighting mode below is recorded with or without vertex colors.
    if (vertexColor && vertexColor->GetSourceMode() <= NiVertexColorProperty::SOURCE_AMB_DIFF)
      d.Set(MD::AMBDIFFEMISSIVE, vertexColor->GetSourceMode());
  }
  if (vertexColor) d.Set(MD::LIGHTINGMODE, vertexColor->GetLightingMode() & 1);

  const auto* specular = PropertyOf<NiSpecularProperty>(properties, NiProperty::SPECULAR);
  if (specular) d.Set(MD::SPECULAR, specular->GetSpecular() ? 1 : 0);

  if (const auto* fog = PropertyOf<NiFogProperty>(properties, NiProperty::FOG); fog && fog->GetFog()) {
    // Only these two functions set FOGTYPE; another function leaves the field as it was
    // constructed, even though fog is enabled on the property.
    const uint32_t function = fog->GetFogFunction();
    if (function == NiFogProperty::FOG_Z_LINEAR) d.Set(MD::FOGTYPE, 1);
    if (function == NiFogProperty::FOG_RANGE_SQ) d.Set(MD::FOGTYPE, 2);
  }

  if (const auto* alpha = PropertyOf<NiAlphaProperty>(properties, NiProperty::ALPHA)) {
    // A test that always passes rejects no pixel, so it is recorded as no test and needs no
    // program of its own.
    d.Set(MD::ALPHATEST, alpha->GetAlphaTesting() && alpha->GetTestMode() != NiAlphaProperty::TEST_ALWAYS ? 1 : 0);
  }

  const NiDynamicEffect* environment = effects ? effects->GetEnvironmentMap() : nullptr;
  if (const auto* texturing = PropertyOf<NiTexturingProperty>(properties, NiProperty::TEXTURING)) {
    uint32_t sets = 0;
    for (uint32_t a = ATTR_TEXCOORD0; a <= ATTR_TEXCOORD7; ++a) sets += Provides(data, skin, a) ? 1 : 0;
    // Replace mode gives 0, which further down keeps lights out of the descriptor and in
    // GeneratePassDescriptors selects the branch without light counts.
    d.Set(MD::APPLYMODE, texturing->GetApplyMode() != NiTexturingProperty::APPLY_REPLACE ? 1 : 0);

    // Without coordinates no map can be sampled, so none is recorded. The check also protects the
    // clamp below, where sets - 1 would wrap around at zero.
    if (sets != 0) {
      // At most 16 maps can be collected: eight named ones, five shader maps and three decals. The
      // array has to hold them all, since use() does not check its bounds; adding another map
      // means checking the size again.
      const NiTexturingProperty::Map* used[MD::MAP_SLOT_COUNT + 8];
      uint32_t usedCount = 0;
      // Slots are handed out in call order to maps that have a texture. A property with only base
      // and glow maps gives them slots 0 and 1. The slot is the key under which the coordinate set
      // is stored, so reordering the calls below changes which map each stored set belongs to.
      auto use = [&](const NiTexturingProperty::Map* map, MD::Field field) {
        if (!Present(map)) return false;
        d.Set(field, 1);
        used[usedCount++] = map;
        return true;
      };
      const bool specularOn = specular && specular->GetSpecular();
      use(texturing->GetMap(NiTexturingProperty::PARALLAX_INDEX), MD::PARALLAXMAPCOUNT);
      use(texturing->GetMap(NiTexturingProperty::BASE_INDEX), MD::BASEMAPCOUNT);
      // A normal map overrides the choice made from the vertex data: NORMAL becomes 2, so normal,
      // binormal and tangent are all declared, and the removal of lights for NORMAL 0 at the end
      // does not apply.
      if (use(texturing->GetMap(NiTexturingProperty::NORMAL_INDEX), MD::NORMALMAPCOUNT)) {
        d.Set(MD::NORMAL, 2);
        d.Set(MD::NORMALMAPTYPE, 0);
      }
      use(texturing->GetMap(NiTexturingProperty::DARK_INDEX), MD::DARKMAPCOUNT);
      use(texturing->GetMap(NiTexturingProperty::DETAIL_INDEX), MD::DETAILMAPCOUNT);
      // Bump maps are recorded only when there is an environment map, and gloss maps only when
      // there is specular or an environment map. Otherwise they would take a slot and a different
      // program without a use.
      if (environment) use(texturing->GetMap(NiTexturingProperty::BUMP_INDEX), MD::BUMPMAPCOUNT);
      if (specularOn || environment) use(texturing->GetMap(NiTexturingProperty::GLOSS_INDEX), MD::GLOSSMAPCOUNT);
      use(texturing->GetMap(NiTexturingProperty::GLOW_INDEX), MD::GLOWMAPCOUNT);
      const uint32_t shaderMaps = texturing->GetShaderArraySize() < 5 ? texturing->GetShaderArraySize() : 5;
      // Adding i to the first field relies on the five custom map fields having consecutive
      // values.
      for (uint32_t i = 0; i < shaderMaps; ++i) use(texturing->GetShaderMap(i), MD::Field(MD::CUSTOMMAP00COUNT + i));
      uint32_t decals = 0;
      // The limit counts decals that have a texture, not positions: with decal 0 empty, decals 1
      // to 3 are still taken. They bypass use() because their field holds a number rather than a
      // flag.
      for (uint32_t i = 0; i < texturing->GetDecalMapCount() && decals < 3; ++i) {
        const NiTexturingProperty::Map* decal = texturing->GetDecalMap(i);
        if (!Present(decal)) continue;
        used[usedCount++] = decal;
        ++decals;
      }
      d.Set(MD::DECALMAPCOUNT, decals);

      for (uint32_t slot = 0; slot < usedCount && slot < MD::MAP_SLOT_COUNT; ++slot) {
        // A set the geometry lacks reads its last one.
        uint32_t set = used[slot]->GetTextureIndex();
        // With two sets, a map asking for set 5 gets set 1.
        if (set >= sets) set = sets - 1;
        d.SetMapUVSet(slot, set, used[slot]->GetTextureTransform() != nullptr);
      }
    }
    // Eight sets do not fit the three bits: kept as seven.
    d.Set(MD::INPUTUVCOUNT, sets > 7 ? 7 : sets);
  }

  if (effects) {
    // Lights are recorded only for a nonzero apply mode, in line with the pass, which passes on no
    // light counts for mode 0.
    if (d.Get(MD::APPLYMODE)) {
      static constexpr uint8_t kGroups[3][2] = {{NiDynamicEffect::POINT_LIGHT, NiDynamicEffect::SHADOW_POINT_LIGHT},
                                                {NiDynamicEffect::DIR_LIGHT, NiDynamicEffect::SHADOW_DIR_LIGHT},
                                                {NiDynamicEffect::SPOT_LIGHT, NiDynamicEffect::SHADOW_SPOT_LIGHT}};
      const NiTPointerList<NiDynamicEffect*>& lights = effects->GetLights();
      uint32_t index = 0;
      // The list is walked once per group, so lights are numbered by kind whatever their order in
      // the list. A list of spot, point and directional yields index 0 for the point light, 1 for
      // the directional and 2 for the spot. Shadow casting variants count with their plain kind.
      for (const auto& group : kGroups) {
        for (NiTListIterator pos = lights.GetHeadPos(); pos; pos = lights.GetNextPos(pos)) {
          NiDynamicEffect* effect = lights.Get(pos);
          if (!effect || (effect->GetEffectType() != group[0] && effect->GetEffectType() != group[1])) continue;
          d.AddLight(NiDynamicCast<NiLight>(effect), index++, geometry);
        }
      }
    }

    const auto* map = NiDynamicCast<NiTextureEffect>(const_cast<NiDynamicEffect*>(environment));
    // An environment effect that is switched off or of another texture type leaves ENVMAPTYPE
    // unset.
    if (map && map->GetSwitch() && map->GetTextureType() == NiTextureEffect::ENVIRONMENT_MAP) {
      switch (map->GetTextureCoordGen()) {
        case NiTextureEffect::WORLD_PARALLEL: d.Set(MD::ENVMAPTYPE, 1); break;
        case NiTextureEffect::WORLD_PERSPECTIVE: d.Set(MD::ENVMAPTYPE, 2); break;
        case NiTextureEffect::SPHERE_MAP: d.Set(MD::ENVMAPTYPE, 3); break;
        case NiTextureEffect::DIFFUSE_CUBE_MAP: d.Set(MD::ENVMAPTYPE, 4); break;
        case NiTextureEffect::SPECULAR_CUBE_MAP: d.Set(MD::ENVMAPTYPE, 5); break;
        default: break;
      }
    }

    // The lambda fills the per-slot type and clipping bits while the effects are collected; the
    // returned count then tells how many slots are valid.
    d.Set(MD::PROJLIGHTMAPCOUNT,
          CollectProjections(effects->GetProjectedLights(), NiTextureEffect::PROJECTED_LIGHT,
                             [&](uint32_t slot, bool clipped, uint32_t mode) { d.SetProjectedLight(slot, clipped, mode); }));
    d.Set(MD::PROJSHADOWMAPCOUNT,
          CollectProjections(effects->GetProjectedShadows(), NiTextureEffect::PROJECTED_SHADOW,
                             [&](uint32_t slot, bool clipped, uint32_t mode) { d.SetProjectedShadow(slot, clipped, mode); }));
  }

  const uint32_t lightCount = d.Get(MD::POINTLIGHTCOUNT) + d.Get(MD::SPOTLIGHTCOUNT) + d.Get(MD::DIRLIGHTCOUNT);
  const bool perPixelMaps = d.Get(MD::PARALLAXMAPCOUNT) || d.Get(MD::NORMALMAPCOUNT);
  // Lighting moves to the pixel program for a shadow map, for the forcing flag, or for a parallax
  // or normal map combined with at least one light. One point light with just a base map stays per
  // vertex; adding a normal map makes it per pixel. Maps without lights do not force it.
  const bool perPixel = d.Get(MD::SHADOWMAPFORLIGHT) != 0 || m_bForcePerPixelLighting || (lightCount && perPixelMaps);
  d.Set(MD::PERVERTEXLIGHTING, perPixel ? 0 : 1);

  // Lights cannot be evaluated without a normal, so their counts are cleared. Sphere and cube
  // environment maps (types 3 to 5) look up by normal too and are dropped, while the projected
  // types 1 and 2 remain. This must follow all the code that can raise NORMAL.
  if (d.Get(MD::NORMAL) == 0) {
    d.Set(MD::POINTLIGHTCOUNT, 0);
    d.Set(MD::SPOTLIGHTCOUNT, 0);
    d.Set(MD::DIRLIGHTCOUNT, 0);
    if (d.Get(MD::ENVMAPTYPE) >= 3) d.Set(MD::ENVMAPTYPE, 0);
  }
  out = d;
  return true;
}

// ---- the pass --------------------------------------------------------------------------------------

uint32_t NiStandardMaterial::GeneratePassDescriptors(const NiDescriptorRecord& descriptor, NiRenderPassRecord* passes,
                                                     uint32_t capacity, uint32_t& passCount) {
  // Fields are packed by the layout of the descriptor type, so a record with another type name
  // would be misread. This and the buffer check below both report zero passes, so the caller has
  // no entry to read.
  if (descriptor.GetTypeName() != m_kDescriptorName) {
    passCount = 0;
    return FAILURE_WRONG_DESCRIPTOR;
  }
  if (!passes || capacity == 0) {
    passCount = 0;
    return FAILURE_WRONG_DESCRIPTOR;
  }
  MD m;
  static_cast<NiDescriptorRecord&>(m) = descriptor;
  VD v;
  PD p;
  v.SetTypeName(NiInternedString(VD::TYPE_NAME));
  p.SetTypeName(NiInternedString(PD::TYPE_NAME));

  // These fields pass to the pixel program with their value unchanged. Light counts are absent
  // because they go to only one of the two programs, depending on where lighting runs. A new pixel
  // feature needs a row here or its own code below, or the pixel program never learns of it.
  static constexpr struct {
    MD::Field from;
    PD::Field to;
  } kPixelCopies[] = {
      {MD::APPLYMODE, PD::APPLYMODE},
      {MD::NORMALMAPTYPE, PD::NORMALMAPTYPE},
      {MD::PARALLAXMAPCOUNT, PD::PARALLAXMAPCOUNT},
      {MD::BASEMAPCOUNT, PD::BASEMAPCOUNT},
      {MD::NORMALMAPCOUNT, PD::NORMALMAPCOUNT},
      {MD::DARKMAPCOUNT, PD::DARKMAPCOUNT},
      {MD::DETAILMAPCOUNT, PD::DETAILMAPCOUNT},
      {MD::BUMPMAPCOUNT, PD::BUMPMAPCOUNT},
      {MD::GLOSSMAPCOUNT, PD::GLOSSMAPCOUNT},
      {MD::GLOWMAPCOUNT, PD::GLOWMAPCOUNT},
      {MD::CUSTOMMAP00COUNT, PD::CUSTOMMAP00COUNT},
      {MD::CUSTOMMAP01COUNT, PD::CUSTOMMAP01COUNT},
      {MD::CUSTOMMAP02COUNT, PD::CUSTOMMAP02COUNT},
      {MD::CUSTOMMAP03COUNT, PD::CUSTOMMAP03COUNT},
      {MD::CUSTOMMAP04COUNT, PD::CUSTOMMAP04COUNT},
      {MD::DECALMAPCOUNT, PD::DECALMAPCOUNT},
      {MD::PROJLIGHTMAPCOUNT, PD::PROJLIGHTMAPCOUNT},
      {MD::PROJLIGHTMAPTYPES, PD::PROJLIGHTMAPTYPES},
      {MD::PROJLIGHTMAPCLIPPED, PD::PROJLIGHTMAPCLIPPED},
      {MD::PROJSHADOWMAPCOUNT, PD::PROJSHADOWMAPCOUNT},
      {MD::PROJSHADOWMAPTYPES, PD::PROJSHADOWMAPTYPES},
      {MD::PROJSHADOWMAPCLIPPED, PD::PROJSHADOWMAPCLIPPED},
      {MD::SPECULAR, PD::SPECULAR},
      {MD::AMBDIFFEMISSIVE, PD::AMBDIFFEMISSIVE},
      {MD::LIGHTINGMODE, PD::LIGHTINGMODE},
      {MD::PERVERTEXLIGHTING, PD::PERVERTEXLIGHTING},
      {MD::ALPHATEST, PD::ALPHATEST},
  };
  for (const auto& copy : kPixelCopies) p.Set(copy.to, m.Get(copy.from));
  // The pixel program is told only whether there is fog; the kind of fog goes to the vertex
  // program through kVertexCopies.
  p.Set(PD::FOGENABLED, m.Get(MD::FOGTYPE) != 0 ? 1 : 0);

  NiShadowManager* shadows = NiShadowManager::GetShadowManager();
  if (shadows && shadows->GetActive()) {
    p.Set(PD::SHADOWMAPFORLIGHT, m.Get(MD::SHADOWMAPFORLIGHT));
    // The material descriptor holds a technique index, which is resolved here to the technique's
    // own id; an index without a technique gives 0.
    const NiShadowTechnique* technique = shadows->GetActiveTechnique(uint16_t(m.Get(MD::SHADOWTECHNIQUE)));
    p.Set(PD::SHADOWTECHNIQUE, technique ? technique->GetTechniqueID() : 0);
  }

  const uint32_t points = m.Get(MD::POINTLIGHTCOUNT);
  const uint32_t spots = m.Get(MD::SPOTLIGHTCOUNT);
  const uint32_t directionals = m.Get(MD::DIRLIGHTCOUNT);
  // Light counts reach the vertex program, the pixel program or neither: apply mode 0 passes none,
  // per-vertex lighting gives them to the vertex program, and otherwise they go to the pixel
  // program along with ambient and emissive.
  if (!m.Get(MD::APPLYMODE)) {
    v.Set(VD::VERTEXLIGHTSONLY, 1);
  } else if (m.Get(MD::PERVERTEXLIGHTING)) {
    v.Set(VD::POINTLIGHTCOUNT, points);
    v.Set(VD::SPOTLIGHTCOUNT, spots);
    v.Set(VD::DIRLIGHTCOUNT, directionals);
    v.Set(VD::SPECULAR, m.Get(MD::SPECULAR));
    v.Set(VD::VERTEXLIGHTSONLY, 1);
  } else {
    p.Set(PD::POINTLIGHTCOUNT, points);
    p.Set(PD::SPOTLIGHTCOUNT, spots);
    p.Set(PD::DIRLIGHTCOUNT, directionals);
    p.Set(PD::SHADOWMAPFORLIGHT, m.Get(MD::SHADOWMAPFORLIGHT));
    p.Set(PD::APPLYAMBIENT, 1);
    p.Set(PD::APPLYEMISSIVE, 1);
    // Each value the pixel program reads needs the matching output from the vertex program, so the
    // flags here and below are set in pairs. The view vector is needed for specular highlights.
    if (m.Get(MD::SPECULAR)) {
      v.Set(VD::OUTPUTWORLDVIEW, 1);
      p.Set(PD::WORLDVIEW, 1);
    }
    // World position and normal are interpolated only when a light will use them; without lights
    // the vertex program is marked as in the other two branches.
    if (points + spots + directionals != 0) {
      v.Set(VD::OUTPUTWORLDPOS, 1);
      v.Set(VD::OUTPUTWORLDNBT, 1);
      p.Set(PD::WORLDPOSITION, 1);
      p.Set(PD::WORLDNORMAL, 1);
    } else {
      v.Set(VD::VERTEXLIGHTSONLY, 1);
    }
  }

  static constexpr struct {
    MD::Field from;
    VD::Field to;
  } kVertexCopies[] = {
      {MD::TRANSFORM, VD::TRANSFORM},
      {MD::NORMAL, VD::NORMAL},
      {MD::FOGTYPE, VD::FOGTYPE},
      {MD::VERTEXCOLORS, VD::VERTEXCOLORS},
      {MD::PROJLIGHTMAPCOUNT, VD::PROJLIGHTMAPCOUNT},
      {MD::PROJSHADOWMAPCOUNT, VD::PROJSHADOWMAPCOUNT},
      {MD::AMBDIFFEMISSIVE, VD::AMBDIFFEMISSIVE},
      {MD::LIGHTINGMODE, VD::LIGHTINGMODE},
      {MD::APPLYMODE, VD::APPLYMODE},
  };
  for (const auto& copy : kVertexCopies) v.Set(copy.to, m.Get(copy.from));

  const uint32_t environment = m.Get(MD::ENVMAPTYPE);
  // With a normal map the reflection depends on the normal of each pixel, so the environment type
  // goes to the pixel program alone, together with the full tangent basis. Types 3 and 5, sphere
  // and specular cube, also depend on the view direction; type 4, diffuse cube, needs only the
  // normal.
  if (m.Get(MD::NORMALMAPCOUNT)) {
    p.Set(PD::ENVMAPTYPE, environment);
    v.Set(VD::OUTPUTWORLDNBT, 1);
    p.Set(PD::WORLDNBT, 1);
    if (environment == 3 || environment == 5) {
      v.Set(VD::OUTPUTWORLDVIEW, 1);
      p.Set(PD::WORLDVIEW, 1);
    }
  } else {
    v.Set(VD::ENVMAPTYPE, environment);
    p.Set(PD::ENVMAPTYPE, environment);
  }

  // Parallax shifts coordinates along the view direction in tangent space, hence the extra output
  // from the vertex program.
  if (m.Get(MD::PARALLAXMAPCOUNT)) {
    v.Set(VD::OUTPUTTANGENTVIEW, 1);
    v.Set(VD::OUTPUTWORLDNBT, 1);
    p.Set(PD::WORLDNBT, 1);
  }

  // Clipping a projection is decided per pixel from the world position. Setting the flags again
  // after the lighting branch does no harm.
  if (m.Get(MD::PROJLIGHTMAPCLIPPED) || m.Get(MD::PROJSHADOWMAPCLIPPED)) {
    v.Set(VD::OUTPUTWORLDPOS, 1);
    p.Set(PD::WORLDPOSITION, 1);
  }

  // Texture coordinates of the used maps in slot order.
  const uint32_t maps = m.GetTextureCount() < MD::MAP_SLOT_COUNT ? m.GetTextureCount() : MD::MAP_SLOT_COUNT;
  UVPair uvs[MD::MAP_SLOT_COUNT];
  for (uint32_t slot = 0; slot < maps; ++slot) {
    uint32_t set = 0;
    bool transformed = false;
    // Reads back what GenerateDescriptor stored with SetMapUVSet, using the same slot numbers and
    // the same upper limit.
    m.GetMapUVSet(slot, set, transformed);
    uvs[slot] = UVPair{int32_t(set), transformed};
  }
  // Has to come after the flags above are complete and before v and p are copied into the pass.
  AssignTextureCoordinates(uvs, maps, v, p);

  // The material always needs exactly one pass, and the capacity check above guarantees room for
  // it. The geometry descriptor is cleared since no geometry program is used, which is also why
  // CheckPassPrograms ignores that argument.
  NiRenderPassRecord& pass = passes[0];
  pass.appliesPropertyRenderState = true;
  pass.startsPassGroup = true;
  pass.vertexDescriptor = v;
  pass.geometryDescriptor.Clear();
  pass.pixelDescriptor = p;
  passCount = 1;
  return 0;
}

// ---- shader and programs ----------------------------------------------------------------------------

uint32_t NiStandardMaterial::CheckPassPrograms(NiGPUProgram* vertex, NiGPUProgram*, NiGPUProgram* pixel) {
  // The codes are combined as bits, so two missing programs are reported together; 0 means both
  // are there.
  uint32_t code = 0;
  if (!vertex) code |= FAILURE_NO_VERTEX_PROGRAM;
  if (!pixel) code |= FAILURE_NO_PIXEL_PROGRAM;
  return code;
}

NiShader* NiStandardMaterial::CreateShader(const NiDescriptorRecord& descriptor) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return nullptr;
  // The renderer is given the address of a local copy, which is valid only during the call.
  NiMaterialDescriptor copy(descriptor);
  return renderer->CreateFragmentShader(&copy);
}

NiMaterialResource* NiStandardMaterial::AddPredefinedResource(NiMaterialNode* node, uint32_t predefinedId,
                                                              uint32_t component, uint32_t count, uint32_t suffix) {
  return AddPredefinedOutput(node, predefinedId, component, count, suffix, true);
}

// ---- vertex inputs ----------------------------------------------------------------------------------

bool NiStandardMaterial::FillVertexInputs(NiGeometry* geometry, uint32_t, NiShaderRegisterEntry* inputs) {
  if (!inputs) return false;
  // What the geometry provides is what the programs read.
  NiShaderDeclaration::GetDefaultVertexInputs(inputs, geometry);
  return true;
}

bool NiStandardMaterial::SetupShaderDeclaration(NiShader* shader, const NiDescriptorRecord& descriptor,
                                                const NiRenderPassRecord*, uint32_t) {
  if (!shader) return false;
  using Decl = NiShaderDeclaration;
  NiShaderDeclaration* declaration = shader->CreateShaderDeclaration(1, 15);
  if (!declaration) return false;
  MD m;
  static_cast<NiDescriptorRecord&>(m) = descriptor;
  // At most 15 entries are appended: position, blend weights, blend indices, normal and color make
  // five, eight coordinate sets bring it to 13, and binormal and tangent to 15.
  uint32_t entry = 0;
  // The entry number rises with each call, so entries stay gapless even when optional inputs are
  // left out.
  auto set = [&](uint32_t parameter, uint32_t type) { declaration->SetEntryByParameter(entry++, parameter, type, 0); };
  set(Decl::SHADERPARAM_NI_POSITION, Decl::SPTYPE_FLOAT3);
  const uint32_t transform = m.Get(MD::TRANSFORM);
  if (transform == 1 || transform == 2) set(Decl::SHADERPARAM_NI_BLENDWEIGHT, Decl::SPTYPE_FLOAT4);
  if (transform == 1) set(Decl::SHADERPARAM_NI_BLENDINDICES, Decl::SPTYPE_UBYTE4);
  const uint32_t normal = m.Get(MD::NORMAL);
  if (normal != 0) set(Decl::SHADERPARAM_NI_NORMAL, Decl::SPTYPE_FLOAT3);
  if (m.Get(MD::VERTEXCOLORS)) set(Decl::SHADERPARAM_NI_COLOR, Decl::SPTYPE_UBYTECOLOR);
  // GenerateDescriptor stores no more than 7 here. The sum below relies on consecutive texture
  // coordinate parameters.
  const uint32_t sets = m.Get(MD::INPUTUVCOUNT) < 8 ? m.Get(MD::INPUTUVCOUNT) : 8;
  for (uint32_t i = 0; i < sets; ++i) set(Decl::SHADERPARAM_NI_TEXCOORD0 + i, Decl::SPTYPE_FLOAT2);
  if (normal == 2) {
    set(Decl::SHADERPARAM_NI_BINORMAL, Decl::SPTYPE_FLOAT3);
    set(Decl::SHADERPARAM_NI_TANGENT, Decl::SPTYPE_FLOAT3);
  }
  return true;
}
