// The values of defined entries (predefined engine quantities by id) and object entries (a
// property of a light or texture effect), computed for each object drawn.
#include <d3dx9.h>

#include <cmath>
#include <cstring>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/material/NiShaderConstantNames.h"

namespace {

using Entry = NiShaderConstantMapEntry;
using Names = NiShaderConstantNames;

// Every value lies in a block of sixteen floats, so a program reading a matrix where a
// vector was built stays inside it.
alignas(16) float g_scvValue[16];

// A directional light has no place of its own, so its world direction times this gives it one. The
// sign sets the point against the direction: (0, 0, -1) becomes (0, 0, 1048576).
constexpr float kFarPointDistance = -1048576.0f;  // -2^20

// Tells the two callers where the value lies. Only kVector and kMatrix mean that the output block
// was filled, so a caller must not read the block for the other kinds.
enum ScvDefinedKind {
  kSetNothing,  // a missing input or an id without a value: result 0, nothing set
  kVector,      // four floats in the value
  kMatrix,      // sixteen floats in the value
  kOwnData,     // the entry's own data (the Taylor coefficients)
  kBones,       // the bone matrix array
  kNoTime,      // the time extra data is missing: result 16
};

// Built on the stack for a single evaluation. The pointers are borrowed, and the evaluators test
// the ones they need, because a draw may come without a skin, properties, effects or renderer.
// timeName is the exception: it must point at the map's own string, so that the interned name
// outlives the call.
struct ScvDefinedInputs {
  NiDX9Renderer* renderer;
  NiGeometry* geometry;
  const NiSkinInstance* skin;
  const NiPropertyState* properties;
  const NiDynamicEffectState* effects;
  // For the decal and shader map groups this is the index of the map; ScvFindMap checks it against
  // the maps present.
  uint32_t extra;
  NiInternedString* timeName;  // interned on first use
};

// The rest of the block zeroed. Four stores of four floats: a sixteen-float fill or copy
// becomes a string instruction here, several times slower at this size.
void ScvSetVector(float* v, float x, float y, float z, float w) {
  static constexpr float kZero[4] = {};
  const float head[4] = {x, y, z, w};
  std::memcpy(v, head, sizeof head);
  std::memcpy(v + 4, kZero, sizeof kZero);
  std::memcpy(v + 8, kZero, sizeof kZero);
  std::memcpy(v + 12, kZero, sizeof kZero);
}

void ScvIdentity(D3DXMATRIX& m) { D3DXMatrixIdentity(&m); }

// Invert first, then transpose; false when the inverse does not exist (the value is not set).
bool ScvApplyModifiers(D3DXMATRIX& m, bool invert, bool transpose) {
  // D3DXMatrixInverse returns null for a singular matrix, for example a world matrix with a scale
  // of zero. Both modifiers work in place, so the caller's matrix is replaced.
  if (invert && !D3DXMatrixInverse(&m, nullptr, &m)) return false;
  if (transpose) D3DXMatrixTranspose(&m, &m);
  return true;
}

ScvDefinedKind ScvMatrixValue(D3DXMATRIX& m, bool invert, bool transpose, float* out) {
  // On failure out is not written, and kSetNothing keeps the callers from using what an earlier
  // evaluation left there.
  if (!ScvApplyModifiers(m, invert, transpose)) return kSetNothing;
  std::memcpy(out, &m._11, 16 * sizeof(float));
  return kMatrix;
}

// The cast is unchecked, so T must be the class that belongs to the property type passed in. A
// null state gives null, which leaves callers one test for both "no state" and "no such property".
template <class T>
T* ScvPropertyOf(const NiPropertyState* properties, int32_t type) {
  return properties ? static_cast<T*>(properties->GetProperty(type)) : nullptr;
}

// The texturing property's map for a map group (the eight fixed slots, then decal 8 and
// shader 9); an index past the decal or shader maps present is out of range.
NiTexturingProperty::Map* ScvFindMap(const NiTexturingProperty* texturing, uint32_t group, uint32_t extra,
                                  bool& outOfRange) {
  // The flag separates two kinds of null. A null map with the flag false means that the slot is
  // empty and the caller writes a default; with the flag true the caller sets nothing.
  outOfRange = false;
  if (!texturing) return nullptr;
  if (group < NiTexturingProperty::DECAL_BASE) return texturing->GetMap(group);
  if (group == NiTexturingProperty::DECAL_BASE) {
    // Only the low sixteen bits number the decal, so an extra of 0x10002 picks decal 2. The shader
    // group below compares the whole value instead.
    const uint32_t decal = extra & 0xFFFF;
    if (decal >= texturing->GetDecalMapCount()) {
      outOfRange = true;
      return nullptr;
    }
    return texturing->GetDecalMap(decal);
  }
  // Every group above DECAL_BASE ends here, so callers must pass no group beyond the shader one.
  if (extra >= texturing->GetShaderArraySize()) {
    outOfRange = true;
    return nullptr;
  }
  return texturing->GetShaderMap(extra);
}

// Map group of a texture transform id (37-68, 88-95) and its modifiers.
bool ScvTextureTransformGroup(uint32_t id, uint32_t& group, uint32_t& modifier) {
  // Eight map groups of four ids each. Id 58 gives (58 - 37) / 4 = 5, the bump map, and 21 % 4 =
  // 1, the inverse.
  if (id >= 37 && id <= 68) {
    const uint32_t kGroups[8] = {NiTexturingProperty::BASE_INDEX,  NiTexturingProperty::DARK_INDEX,
                                 NiTexturingProperty::DETAIL_INDEX, NiTexturingProperty::GLOSS_INDEX,
                                 NiTexturingProperty::GLOW_INDEX,  NiTexturingProperty::BUMP_INDEX,
                                 NiTexturingProperty::DECAL_BASE,  NiTexturingProperty::SHADER_BASE};
    group = kGroups[(id - 37) / 4];
    // Bit 0 asks for the inverse and bit 1 for the transpose: 0 is plain, 1 inverse, 2 transpose,
    // 3 inverse then transpose.
    modifier = (id - 37) % 4;
    return true;
  }
  // Two more groups with the same modifier order. Id 93 is the parallax map with (93 - 88) % 4 =
  // 1, the inverse.
  if (id >= 88 && id <= 95) {
    group = id < 92 ? NiTexturingProperty::NORMAL_INDEX : NiTexturingProperty::PARALLAX_INDEX;
    modifier = (id - 88) % 4;
    return true;
  }
  return false;
}

ScvDefinedKind ScvTextureTransformValue(const ScvDefinedInputs& in, uint32_t group, uint32_t modifier, float* out) {
  auto* texturing = ScvPropertyOf<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  bool outOfRange = false;
  NiTexturingProperty::Map* map = ScvFindMap(texturing, group, in.extra, outOfRange);
  if (outOfRange) return kSetNothing;
  // A missing property, an empty slot and a map without a transform all end as null here and give
  // the identity. Only an index out of range or a singular matrix sets nothing.
  NiTextureTransform* transform = map ? map->GetTextureTransform() : nullptr;
  D3DMATRIX packed{};
  if (!transform) {
    // The identity, without the modifiers.
    NiD3DShaderConstantMap::PackTextureTransform(packed, nullptr, false, false, 4);
  } else if (!NiD3DShaderConstantMap::PackTextureTransform(packed, transform->GetMatrix(), (modifier & 1) != 0,
                                                           (modifier & 2) != 0, 4)) {
    return kSetNothing;
  }
  std::memcpy(out, &packed._11, 16 * sizeof(float));
  return kMatrix;
}

ScvDefinedKind ScvTextureSizeValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  auto* texturing = ScvPropertyOf<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  // Without a texturing property the constant keeps its earlier value, while a property whose slot
  // has no map or no texture writes zeros below.
  if (!texturing) return kSetNothing;
  // Id 106 gives group 0, id 114 gives 8 (decal) and id 115 gives 9 (shader). The subtraction
  // relies on the caller passing only 106 to 115.
  const uint32_t group = id - 106;  // the eight fixed slots, then decal, then shader
  bool outOfRange = false;
  NiTexturingProperty::Map* map = ScvFindMap(texturing, group, in.extra, outOfRange);
  if (outOfRange) return kSetNothing;
  NiTexture* texture = map ? map->GetTexture() : nullptr;
  if (!texture) {
    ScvSetVector(out, 0, 0, 0, 0);
  } else {
    ScvSetVector(out, float(texture->GetWidth()), float(texture->GetHeight()), 0, 0);
  }
  return kVector;
}

ScvDefinedKind ScvMaterialValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  auto* material = ScvPropertyOf<NiMaterialProperty>(in.properties, NiProperty::MATERIAL);
  if (!material) return kSetNothing;
  const float alpha = material->GetAlpha();
  const NiColor* colour = nullptr;
  // The four colours share the material's alpha as their w. The default case is id 77, the one
  // other id the caller sends, and repeats one number in all four components so that a program may
  // read any of them.
  switch (id) {
    case 73: colour = &material->GetDiffuseColor(); break;
    case 74: colour = &material->GetAmbientColor(); break;
    case 75: colour = &material->GetSpecularColor(); break;
    case 76: colour = &material->GetEmittance(); break;
    default: {
      const float shine = material->GetShineness();
      ScvSetVector(out, shine, shine, shine, shine);
      return kVector;
    }
  }
  ScvSetVector(out, colour->r, colour->g, colour->b, alpha);
  return kVector;
}

ScvDefinedKind ScvFogValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  auto* fog = ScvPropertyOf<NiFogProperty>(in.properties, NiProperty::FOG);
  if (!fog) return kSetNothing;
  // The colour comes first because it needs neither camera distances nor a renderer; the other two
  // fog ids set nothing without the renderer's state.
  if (id == 102) {
    const NiColor& c = fog->GetFogColor();
    ScvSetVector(out, c.r, c.g, c.b, 0);
    return kVector;
  }
  NiDX9RenderStateCache* state = in.renderer ? in.renderer->GetRenderState() : nullptr;
  if (!state) return kSetNothing;
  const float nearDistance = state->GetCameraNear();
  const float farDistance = state->GetCameraFar();
  // The fog depth is a fraction of the camera range. With near 1, far 1001 and depth 0.5, d is
  // 500, and id 100 yields 1 / 500 = 0.002.
  const float d = (farDistance - nearDistance) * fog->GetDepth();
  if (id == 100) {
    // A zero fog range has no density.
    const float density = d == 0.0f ? 0.0f : 1.0f / d;
    ScvSetVector(out, density, density, density, density);
    return kVector;
  }
  // Id 101 holds where the fog starts and ends. With far 1001 and d 500 it starts at 501, and an
  // end factor of 0 puts the end at the far distance, 1001.
  ScvSetVector(out, farDistance - d, farDistance + d * state->GetFogEndFactor(), 0, 0);
  return kVector;
}

ScvDefinedKind ScvTimeValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  // A missing geometry is reported like missing extra data, so the callers return
  // RESULT_ENTRY_NOT_FOUND instead of quietly keeping an old time.
  if (!in.geometry) return kNoTime;
  // The string is written back through the pointer into the map, so later evaluations skip the
  // interning.
  if (!in.timeName->Exists()) *in.timeName = NiInternedString("NDL_UpdateTime");
  // Extra data stored under this name but of another class than NiFloatExtraData counts as
  // missing.
  auto* time = NiDynamicCast<NiFloatExtraData>(in.geometry->GetExtraData(*in.timeName));
  if (!time) return kNoTime;
  const float t = time->GetValue();
  // Only the functions the id asks for.
  const auto sine = [t] { return static_cast<float>(std::sin(double(t))); };
  const auto cosine = [t] { return static_cast<float>(std::cos(double(t))); };
  const auto tangent = [t] { return static_cast<float>(std::tan(double(t))); };
  float v;
  switch (id) {
    case 82: ScvSetVector(out, t, t, t, t); break;
    case 83: v = sine(); ScvSetVector(out, v, v, v, v); break;
    case 84: v = cosine(); ScvSetVector(out, v, v, v, v); break;
    case 85: v = tangent(); ScvSetVector(out, v, v, v, v); break;
    // Id 86 packs the time and its three functions into one vector, in the order time, sine,
    // cosine, tangent.
    default: ScvSetVector(out, t, sine(), cosine(), tangent()); break;
  }
  return kVector;
}

ScvDefinedKind ScvAmbientLightValue(const ScvDefinedInputs& in, float* out) {
  // The sum starts from black with w at 1, and this is also the whole answer when there is no
  // effect state or no ambient light. The loop leaves w alone.
  ScvSetVector(out, 0, 0, 0, 1);
  if (!in.effects) return kVector;
  const NiTPointerList<NiDynamicEffect*>& lights = in.effects->GetLights();
  for (NiTListIterator pos = lights.GetHeadPos(); pos; pos = lights.GetNextPos(pos)) {
    auto* ambient = NiDynamicCast<NiAmbientLight>(lights.Get(pos));
    if (!ambient) continue;
    const NiColor& c = ambient->GetAmbientColor();
    const float dimmer = ambient->GetDimmer();
    // The sum is not clamped. Reds of 0.5 at dimmer 1 and 0.8 at dimmer 0.5 add up to 0.9, and
    // more lights can take it above 1.
    out[0] += c.r * dimmer;
    out[1] += c.g * dimmer;
    out[2] += c.b * dimmer;
  }
  return kVector;
}

ScvDefinedKind ScvAlphaTestValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  auto* alpha = ScvPropertyOf<NiAlphaProperty>(in.properties, NiProperty::ALPHA);
  if (id == 117) {
    // Scales the byte reference to the range 0 to 1, so 128 becomes about 0.502. Without an alpha
    // property the reference is 0.
    ScvSetVector(out, alpha ? static_cast<float>(alpha->GetTestRef() / 255.0) : 0.0f, 0, 0, 0);
    return kVector;
  }
  // (less, equal, greater) flags of the test function.
  static const float kFlags[8][3] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0},
                                     {0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}};
  // The test function sits in bits 10 to 12 of the flags, and the mask keeps the index within the
  // eight rows. Flags of 0x1000 give row 4; a missing property gives row 0.
  const uint32_t function = alpha ? (alpha->GetFlags() >> 10) & 7 : 0;
  ScvSetVector(out, kFlags[function][0], kFlags[function][1], kFlags[function][2], 0);
  return kVector;
}

ScvDefinedKind ScvBumpValue(const ScvDefinedInputs& in, uint32_t id, float* out) {
  auto* texturing = ScvPropertyOf<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  NiTexturingProperty::Map* map = nullptr;
  // Unlike the texture size ids, a missing property does not end the evaluation: map stays null
  // and the defaults below are written.
  if (texturing) {
    map = texturing->GetMap(id == 105 ? NiTexturingProperty::PARALLAX_INDEX : NiTexturingProperty::BUMP_INDEX);
  }
  if (id == 105) {
    // The slot alone does not prove the class of the map, so the map type is tested before the
    // cast. A map of another type is treated as absent. The bump map below follows the same rule.
    auto* parallax = map && map->GetMapType() == NiTexturingProperty::MAP_PARALLAX
                         ? static_cast<NiTexturingProperty::ParallaxMap*>(map)
                         : nullptr;
    ScvSetVector(out, parallax ? parallax->m_fParallaxOffset : 0.0f, 0, 0, 0);
    return kVector;
  }
  auto* bump = map && map->GetMapType() == NiTexturingProperty::MAP_BUMP
                   ? static_cast<NiTexturingProperty::BumpMap*>(map)
                   : nullptr;
  if (id == 103) {
    if (bump) {
      ScvSetVector(out, bump->m_fBumpMat00, bump->m_fBumpMat01, bump->m_fBumpMat10, bump->m_fBumpMat11);
    } else {
      ScvSetVector(out, 1, 1, 1, 1);
    }
  } else if (bump) {
    ScvSetVector(out, bump->m_fLumaOffset, bump->m_fLumaScale, 0, 0);
  } else {
    // An offset of 0 and a scale of 1 leave luminance as it was.
    ScvSetVector(out, 0, 1, 0, 0);
  }
  return kVector;
}

// The predefined value of an id; matrices with their modifiers applied.
ScvDefinedKind ScvEvaluateDefined(uint32_t id, const ScvDefinedInputs& in, float* out) {
  NiDX9Renderer* r = in.renderer;
  if (id >= 1 && id <= 24) {
    if (!r) return kSetNothing;
    // Ids 1 to 12 are six matrices, each plain and then inverted; 13 to 24 repeat them transposed.
    // Id 20 gives base 7: 7 / 2 = 3 picks world times view, the odd base asks for the inverse, and
    // an id above 12 adds the transpose.
    const uint32_t base = (id - 1) % 12;
    const bool invert = (base & 1) != 0;
    const bool transpose = id > 12;
    D3DXMATRIX m;
    switch (base / 2) {
      case 0: m = r->GetD3DProj(); break;
      case 1: m = r->GetD3DView(); break;
      case 2: m = r->GetD3DWorld(); break;
      case 3: {
        // Direct3D multiplies row vectors from the left, so the transform applied first stands
        // first: world, then view, then projection. Swapping the factors gives a different matrix.
        const D3DXMATRIX world(r->GetD3DWorld()), view(r->GetD3DView());
        D3DXMatrixMultiply(&m, &world, &view);
        break;
      }
      case 4: {
        const D3DXMATRIX view(r->GetD3DView()), proj(r->GetD3DProj());
        D3DXMatrixMultiply(&m, &view, &proj);
        break;
      }
      default: {
        const D3DXMATRIX world(r->GetD3DWorld()), view(r->GetD3DView()), proj(r->GetD3DProj());
        D3DXMATRIX worldView;
        D3DXMatrixMultiply(&worldView, &world, &view);
        D3DXMatrixMultiply(&m, &worldView, &proj);
        break;
      }
    }
    return ScvMatrixValue(m, invert, transpose, out);
  }
  // Three sets of four ids: 25 to 28 are root times view, 29 to 32 add the projection, and 96 to
  // 99 are the root alone. Id 31 is root times view times projection with modifier (31 - 25) % 4 =
  // 2, the transpose.
  if ((id >= 25 && id <= 32) || (id >= 96 && id <= 99)) {
    if (!r || !in.skin) return kSetNothing;
    // Bones computed without the root-matrix flag already hold the root: its matrix is then
    // the identity.
    D3DXMATRIX root;
    if (const D3DMATRIX* held = NiDX9Renderer::GetRootMatrix(in.skin)) {
      root = D3DXMATRIX(*held);
    } else {
      ScvIdentity(root);
    }
    const uint32_t modifier = id >= 96 ? id - 96 : (id - 25) % 4;
    D3DXMATRIX m = root;
    if (id < 96) {
      const D3DXMATRIX view(r->GetD3DView());
      D3DXMatrixMultiply(&m, &root, &view);
      if (id >= 29) {
        // skinView takes a copy of root times view, so m is free to receive the product.
        const D3DXMATRIX proj(r->GetD3DProj()), skinView(m);
        D3DXMatrixMultiply(&m, &skinView, &proj);
      }
    }
    return ScvMatrixValue(m, (modifier & 1) != 0, (modifier & 2) != 0, out);
  }
  // Only the kind is returned; out stays untouched. SetDefinedConstant fetches the matrices
  // itself, since an array of bones does not fit into sixteen floats.
  if (id >= 33 && id <= 36) return in.skin ? kBones : kSetNothing;
  uint32_t group = 0, modifier = 0;
  if (ScvTextureTransformGroup(id, group, modifier)) return ScvTextureTransformValue(in, group, modifier, out);
  if (id >= 73 && id <= 77) return ScvMaterialValue(in, id, out);
  if (id == 78 || id == 79) {
    if (!r) return kSetNothing;
    const D3DMATRIX& eye = r->GetCameraWorld();
    if (id == 78) {
      // The fourth row of a row-vector matrix is its translation, here the camera's position. Id
      // 79 takes the third row, the camera's z axis in the world.
      ScvSetVector(out, eye._41, eye._42, eye._43, eye._44);
    } else {
      ScvSetVector(out, eye._31, eye._32, eye._33, eye._34);
    }
    return kVector;
  }
  // No value is computed: SetDefinedConstant passes null data for this kind, and the entry
  // supplies its own.
  if (id == 80 || id == 81) return kOwnData;
  if (id >= 82 && id <= 86) return ScvTimeValue(in, id, out);
  if (id == 87) return ScvAmbientLightValue(in, out);
  if (id >= 100 && id <= 102) return ScvFogValue(in, id, out);
  if (id >= 103 && id <= 105) return ScvBumpValue(in, id, out);
  if (id >= 106 && id <= 115) return ScvTextureSizeValue(in, id, out);
  if (id == 116 || id == 117) return ScvAlphaTestValue(in, id, out);
  return kSetNothing;  // 0, 69-72 (light positions and directions), above 117
}

// Ids whose value never goes into an operand slot.
bool ScvLeavesOperandUnchanged(uint32_t id) {
  // Some of these ids, such as 103 to 115, do have a value that SetDefinedConstant sends to a
  // program. The exclusion applies to operands alone, so removing an id here would start to
  // overwrite what the caller had put in the slot.
  return (id >= 33 && id <= 36) || (id >= 69 && id <= 72) || id == 80 || id == 81 || (id >= 88 && id <= 95) ||
         (id >= 103 && id <= 115);
}

// A map without its own renderer uses the current one. That may be null too, which is why the
// evaluators still test it.
NiDX9Renderer* ScvRendererOf(NiDX9Renderer* held) { return held ? held : NiDX9RenderStateCache::GetCurrentRenderer(); }

}  // namespace

// ---- texture transforms

bool NiD3DShaderConstantMap::PackTextureTransform(D3DMATRIX& out, const float (*matrix)[3], bool invert,
                                                  bool transpose, uint32_t mode) {
  // No matrix means the identity, and the call then succeeds whatever the modifiers are, since the
  // identity is its own inverse and transpose.
  if (!matrix) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    out = identity;
    return true;
  }
  // The source keeps its translation in the third column, for column vectors, and Direct3D wants
  // row vectors. So rows and columns are swapped: matrix[1][0] lands in _12.
  out._11 = matrix[0][0];
  out._12 = matrix[1][0];
  out._13 = 0.0f;
  out._14 = 0.0f;
  out._21 = matrix[0][1];
  out._22 = matrix[1][1];
  out._23 = 0.0f;
  out._24 = 0.0f;
  // The unused axis and w pass through unchanged, so the matrix has an inverse whenever the
  // 2 x 2 part has one.
  out._33 = 1.0f;
  out._34 = 0.0f;
  out._43 = 0.0f;
  out._44 = 1.0f;
  // The mode decides which row holds the translation. An offset of (0.25, 0.5) goes to _31 and _32
  // for mode 2, and to _41 and _42 for modes 3 and 4. The mode must be one of these three, because
  // no other value writes those four cells.
  if (mode == 2) {
    out._31 = matrix[0][2];
    out._32 = matrix[1][2];
    out._41 = 0.0f;
    out._42 = 0.0f;
  } else if (mode == 3 || mode == 4) {
    out._31 = 0.0f;
    out._32 = 0.0f;
    out._41 = matrix[0][2];
    out._42 = matrix[1][2];
  }
  D3DXMATRIX m(out);
  // On failure out already holds the packed matrix without its modifiers, so callers must go by
  // the result and not by the contents.
  if (!ScvApplyModifiers(m, invert, transpose)) return false;
  out = m;
  return true;
}

// ---- defined entries

uint32_t NiD3DShaderConstantMap::SetDefinedConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                    NiGeometry* geometry, const NiSkinInstance* skin,
                                                    NiSkinPartitionRecord* partition, NiGeometryBufferData*,
                                                    const NiPropertyState* properties,
                                                    const NiDynamicEffectState* effects, const GeTransform&,
                                                    const GePoint3&, uint32_t) {
  const ScvDefinedInputs in{ScvRendererOf(m_pkD3DRenderer), geometry, skin, properties, effects, entry->GetExtra(),
                            &m_kUpdateTimeName};
  // g_scvValue is shared by all maps and both entry kinds. A value lasts only until the next
  // evaluation, so it must be handed on at once and calls must not overlap.
  switch (ScvEvaluateDefined(entry->GetInternal(), in, g_scvValue)) {
    case kSetNothing:
      // A missing input is not an error: nothing is sent to the program and the call still reports
      // success.
      return RESULT_OK;
    case kNoTime:
      return RESULT_ENTRY_NOT_FOUND;
    case kOwnData:
      return program && program->SetShaderConstant(entry, nullptr, 0) ? RESULT_OK : RESULT_SET_FAILED;
    case kBones: {
      // The bone matrices the renderer computed for this skin, in its registers per bone (three
      // rows: a bone's first three columns).
      uint32_t available = 0, rows = 0;
      const float* data = in.renderer ? NiDX9Renderer::GetBoneMatrices(skin, available, rows) : nullptr;
      if (!data) return RESULT_OK;
      NiShaderIndexList list;
      uint32_t count = available;
      // With a partition the program receives only that partition's bones. For a skin of 60
      // matrices and a partition of 20 bones, count is 20, the list names which matrices they are,
      // and dataElements stays 60 as the bound for those indices. Without a bone list all the
      // matrices go in their own order.
      if (partition && partition->m_pusBones) {
        list.indices = partition->m_pusBones;
        list.dataElements = available;
        count = partition->m_usBones;
      }
      const bool set =
          program && program->SetShaderConstantArray(entry, data, count, rows, list.indices ? &list : nullptr);
      return set ? RESULT_OK : RESULT_SET_FAILED;
    }
    default:
      // Vectors and matrices share this path; the entry tells the program how much of the block to
      // read.
      return program && program->SetShaderConstant(entry, g_scvValue, 0) ? RESULT_OK : RESULT_SET_FAILED;
  }
}

uint32_t NiD3DShaderConstantMap::EvaluateDefinedOperand(NiShaderConstantMapEntry* entry, NiGeometry* geometry,
                                                        const NiSkinInstance* skin, NiSkinPartitionRecord*,
                                                        NiGeometryBufferData*, const NiPropertyState* properties,
                                                        const NiDynamicEffectState* effects, const GeTransform&,
                                                        const GePoint3&, uint32_t, float* vector, float* matrix) {
  const uint32_t id = entry->GetInternal();
  // Tested before evaluating, so that neither output is touched and no work is done for a value
  // that would be dropped.
  if (ScvLeavesOperandUnchanged(id)) return RESULT_OK;
  const ScvDefinedInputs in{ScvRendererOf(m_pkD3DRenderer), geometry, skin, properties, effects, entry->GetExtra(),
                            &m_kUpdateTimeName};
  switch (ScvEvaluateDefined(id, in, g_scvValue)) {
    case kVector:
      // vector must have room for four floats and matrix for sixteen. Only the one that fits the
      // kind is written; the other keeps the caller's contents.
      std::memcpy(vector, g_scvValue, 4 * sizeof(float));
      return RESULT_OK;
    case kMatrix:
      std::memcpy(matrix, g_scvValue, 16 * sizeof(float));
      return RESULT_OK;
    case kNoTime:
      return RESULT_ENTRY_NOT_FOUND;
    default:
      // Reached when there is no value to copy. The operand keeps what it held, and the caller
      // sees success.
      return RESULT_OK;
  }
}

// ---- object entries

namespace {

GePoint3 ScvScaled(const GePoint3& p, float s) { return GePoint3{p.x * s, p.y * s, p.z * s}; }

// R^T v.
GePoint3 ScvTransposedTimes(const GeMatrix3& r, const GePoint3& v) {
  // For a pure rotation the transpose is the inverse, so this takes a world direction into model
  // space without inverting a whole transform. Translation and scale play no part.
  const auto& e = r.m_afElement;
  return GePoint3{e[0][0] * v.x + e[1][0] * v.y + e[2][0] * v.z, e[0][1] * v.x + e[1][1] * v.y + e[2][1] * v.z,
                  e[0][2] * v.x + e[1][2] * v.y + e[2][2] * v.z};
}

// R^T P.
GeMatrix3 ScvTransposedTimes(const GeMatrix3& r, const GeMatrix3& p) {
  GeMatrix3 out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Column i of r times column j of p, which applies the transpose without building it.
      out.m_afElement[i][j] = r.m_afElement[0][i] * p.m_afElement[0][j] + r.m_afElement[1][i] * p.m_afElement[1][j] +
                              r.m_afElement[2][i] * p.m_afElement[2][j];
    }
  }
  return out;
}

void ScvStoreMatrix(float* out, const GeTransform& t) {
  const D3DMATRIX m = NiDX9Renderer::TransformToD3DMatrix(t);
  std::memcpy(out, &m._11, 16 * sizeof(float));
}

void ScvStoreIdentity(float* out) {
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// Each of these three tests accepts the shadow variant too. The code below casts to the light
// class on the strength of the result, so a new type may be added only if it derives from that
// class.
bool ScvIsPoint(uint8_t type) { return type == NiDynamicEffect::POINT_LIGHT || type == NiDynamicEffect::SHADOW_POINT_LIGHT; }
bool ScvIsDirectional(uint8_t type) { return type == NiDynamicEffect::DIR_LIGHT || type == NiDynamicEffect::SHADOW_DIR_LIGHT; }
bool ScvIsSpot(uint8_t type) { return type == NiDynamicEffect::SPOT_LIGHT || type == NiDynamicEffect::SHADOW_SPOT_LIGHT; }

// Where the effect stands: a directional light far back along its direction.
GePoint3 ScvEffectPosition(const NiDynamicEffect* effect) {
  if (ScvIsDirectional(effect->GetEffectType())) {
    return ScvScaled(static_cast<const NiDirectionalLight*>(effect)->GetWorldDirection(), kFarPointDistance);
  }
  return effect->GetWorldTranslate();
}

GePoint3 ScvEffectDirection(const NiDynamicEffect* effect, const GePoint3& boundCentre) {
  const uint8_t type = effect->GetEffectType();
  // A point light shines in all directions, so the unit vector from the light to the centre of the
  // object's bound is used. A light at (0, 0, 10) and a centre at (0, 0, 4) give (0, 0, -1).
  if (ScvIsPoint(type)) {
    const GePoint3& from = effect->GetWorldTranslate();
    GePoint3 d{boundCentre.x - from.x, boundCentre.y - from.y, boundCentre.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A light exactly at the centre has no direction; the zero vector avoids a division by zero.
    return length > 0.0f ? ScvScaled(d, 1.0f / length) : GePoint3{0.0f, 0.0f, 0.0f};
  }
  if (ScvIsDirectional(type)) return static_cast<const NiDirectionalLight*>(effect)->GetWorldDirection();
  if (ScvIsSpot(type)) return static_cast<const NiSpotLight*>(effect)->GetWorldDirection();
  return GePoint3{1.0f, 0.0f, 0.0f};  // ambient lights and texture effects have no direction
}

GeTransform ScvEffectTransform(const NiDynamicEffect* effect) {
  GeTransform t = effect->GetWorldTransform();
  // Replaces only the translation, so that the matrix agrees with the position given for id 8; the
  // rest of the world transform is kept.
  if (ScvIsDirectional(effect->GetEffectType())) t.translate = ScvEffectPosition(effect);
  return t;
}

void ScvColourValue(float* out, const NiColor& c, float scale) { ScvSetVector(out, c.r * scale, c.g * scale, c.b * scale, 1); }

// The value of an object parameter into out (sixteen floats, zeroed first); false when the
// value is the parameter's default because the effect is missing or cannot answer.
bool ScvEvaluateObject(uint32_t id, const NiDynamicEffect* effect, const GeTransform& world, const GePoint3& centre,
                    float* out) {
  // Several cases below write a single component or none and rely on this for the rest.
  std::memset(out, 0, 16 * sizeof(float));
  const auto* light = NiDynamicCast<NiLight>(const_cast<NiDynamicEffect*>(effect));
  const auto* texture = NiDynamicCast<NiTextureEffect>(const_cast<NiDynamicEffect*>(effect));
  const uint8_t type = effect ? effect->GetEffectType() : uint8_t(NiDynamicEffect::UNSET_TYPE);
  switch (id) {
    case 1:
      if (light) out[0] = light->GetDimmer();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      if (!light) {
        out[3] = 1.0f;
        break;
      }
      // Ids 2 to 4 are the ambient, diffuse and specular colours as stored; 5 to 7 are the same,
      // times the dimmer. Id 6 gives (6 - 2) % 3 = 1, the diffuse colour, dimmed.
      const uint32_t which = (id - 2) % 3;
      const NiColor& c = which == 0   ? light->GetAmbientColor()
                         : which == 1 ? light->GetDiffuseColor()
                                      : light->GetSpecularColor();
      ScvColourValue(out, c, id >= 5 ? light->GetDimmer() : 1.0f);
      break;
    }
    case 8:
    case 9: {
      if (!effect) {
        out[3] = 1.0f;
        break;
      }
      GePoint3 p = ScvEffectPosition(effect);
      // Id 9 is the same point seen from the object: the inverse world transform takes it into
      // model space, including translation and scale.
      if (id == 9) p = world.Invert().Apply(p);
      ScvSetVector(out, p.x, p.y, p.z, 1);
      break;
    }
    case 10:
    case 11: {
      if (!effect) {
        ScvSetVector(out, 1, 0, 0, 1);
        break;
      }
      GePoint3 d = ScvEffectDirection(effect, centre);
      // Only the rotation is undone, so the direction keeps its length whatever the scale of the
      // object.
      if (id == 11) d = ScvTransposedTimes(world.rotation, d);
      ScvSetVector(out, d.x, d.y, d.z, 1);
      break;
    }
    case 12:
    case 13:
      if (!effect) {
        ScvStoreIdentity(out);
        break;
      }
      // Id 13 puts the inverse world on the left: the effect's transform is applied first, and its
      // result is then brought into model space.
      ScvStoreMatrix(out, id == 12 ? ScvEffectTransform(effect) : world.Invert() * ScvEffectTransform(effect));
      break;
    case 14:
      if (effect && ScvIsSpot(type)) {
        const auto* spot = static_cast<const NiSpotLight*>(effect);
        ScvSetVector(out, spot->GetCosInnerSpotAngle(), spot->GetCosOuterSpotAngle(), spot->GetSpotExponent(), 0);
      } else {
        // The two cone values are cosines, and -1 is the cosine of 180 degrees, so an effect that
        // is not a spot light gets a cone that covers everything.
        ScvSetVector(out, -1, -1, 0, 0);
      }
      break;
    case 15:
      if (effect && ScvIsPoint(type)) {
        const auto* point = static_cast<const NiPointLight*>(effect);
        ScvSetVector(out, point->GetConstantAttenuation(), point->GetLinearAttenuation(),
                  point->GetQuadraticAttenuation(), 0);
      } else {
        // A constant term of 1 with no linear or quadratic term means no loss over distance.
        ScvSetVector(out, 1, 0, 0, 0);
      }
      break;
    case 16:
    case 17:
    case 23:
    case 24: {
      if (!texture) {
        ScvStoreIdentity(out);
        break;
      }
      GeTransform t;
      // Ids 17 and 24 are the model space forms of 16 and 23. Only 23 and 24 set the translation;
      // the other two leave it as the constructor of GeTransform made it.
      const bool model = id == 17 || id == 24;
      t.rotation = model ? ScvTransposedTimes(world.rotation, texture->GetWorldProjectionMatrix())
                         : texture->GetWorldProjectionMatrix();
      if (id >= 23) {
        t.translate = model ? world.Invert().Apply(texture->GetWorldProjectionTranslation())
                            : texture->GetWorldProjectionTranslation();
      }
      ScvStoreMatrix(out, t);
      break;
    }
    case 18:
    case 19: {
      if (!texture) {
        out[3] = 1.0f;
        break;
      }
      GePoint3 t = texture->GetWorldProjectionTranslation();
      if (id == 19) t = world.Invert().Apply(t);
      ScvSetVector(out, t.x, t.y, t.z, 1);
      break;
    }
    case 20:
    case 21: {
      if (!texture) {
        ScvSetVector(out, 1, 0, 0, 0);
        break;
      }
      // A disabled plane leaves the zeros from the start of the function, and the call still
      // counts as answered.
      if (!texture->GetClippingPlaneEnable()) break;
      const NiPlane& plane = texture->GetWorldClippingPlane();
      if (id == 20) {
        ScvSetVector(out, plane.m_kNormal.x, plane.m_kNormal.y, plane.m_kNormal.z, plane.m_fConstant);
        break;
      }
      // Moves the plane into model space by turning its normal and carrying one of its points
      // along; normal times constant lies on the plane for a unit normal. With a world that only
      // moves by (0, 0, 5), a plane of normal (0, 0, 1) and constant 8 has the point (0, 0, 8),
      // which becomes (0, 0, 3), so the new constant is 3.
      const GeTransform inv = world.Invert();
      const GePoint3 n = inv.rotation.Transform(plane.m_kNormal);
      const GePoint3 onPlane = inv.rotation.Transform(ScvScaled(plane.m_kNormal, plane.m_fConstant));
      const GePoint3 q{inv.translate.x + inv.scale * onPlane.x, inv.translate.y + inv.scale * onPlane.y,
                       inv.translate.z + inv.scale * onPlane.z};
      ScvSetVector(out, n.x, n.y, n.z, n.x * q.x + n.y * q.y + n.z * q.z);
      break;
    }
    case 22:
      if (texture) {
        // Modes 0 and 1 give 2, modes 2 and 3 give 3, and mode 4 gives 1. Other modes, like a
        // missing texture effect, leave 0.
        switch (texture->GetTextureCoordGen()) {
          case 0:
          case 1: out[0] = 2.0f; break;
          case 2:
          case 3: out[0] = 3.0f; break;
          case 4: out[0] = 1.0f; break;
          default: break;
        }
      }
      break;
    case 25:
      // No shadow map is held for any geometry in this client: the identity.
      ScvStoreIdentity(out);
      break;
    case 27:
      break;  // no shadow map texture: (0, 0, 0, 0)
    case 28:
    case 29:
      // Only a light's shadow generator computes these; without one the defaults stand.
      return false;
    default:
      break;
  }
  // True means only that an effect was there. A light asked for a texture effect's matrix, such as
  // id 16, stores the identity and still returns true.
  return effect != nullptr;
}

}  // namespace

bool NiD3DShaderConstantMap::EvaluateObjectValue(float* out, uint32_t property, const NiDynamicEffect* effect,
                                                 const GeTransform& world, const GePoint3& worldBoundCentre) {
  // Writes to the caller's own buffer and not to the shared block; out must hold sixteen floats
  // even for a value of one component.
  return ScvEvaluateObject(property, effect, world, worldBoundCentre, out);
}

uint32_t NiD3DShaderConstantMap::SetObjectConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                   NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                                   NiGeometryBufferData*, const NiPropertyState*,
                                                   const NiDynamicEffectState* effects, const GeTransform& world,
                                                   const GePoint3& worldBoundCentre, uint32_t) {
  // Bits 8 to 15 of the flags hold the kind of object, so flags of 0x0312 give 3. The entry's
  // extra value then goes into the lookup with it.
  const uint32_t objectType = (entry->GetFlags() >> 8) & 0xFF;
  const NiDynamicEffect* effect = Names::FindObjectEffect(effects, objectType, entry->GetExtra());
  const uint32_t id = entry->GetInternal();
  // Unknown ids must be stopped here, because the evaluator answers an id it has no case for with
  // zeros.
  if (Names::GetObjectShape(id).type == NiShaderAttributeType::Undefined) return RESULT_ENTRY_NOT_FOUND;
  // A null effect is allowed: the default is computed and still sent, so the program does not keep
  // the light of an object drawn earlier. RESULT_NO_EFFECT then reports it, unless sending the
  // constant failed, which takes precedence.
  const bool found = ScvEvaluateObject(id, effect, world, worldBoundCentre, g_scvValue);
  if (!program || !program->SetShaderConstant(entry, g_scvValue, 0)) return RESULT_SET_FAILED;
  return found ? RESULT_OK : RESULT_NO_EFFECT;
}
