// The engine values of predefined effect parameters: transforms, bone palettes, texture
// transforms, material, eye, Taylor coefficients, time, ambient light, fog, bump, texture sizes
// and alpha test.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

using Binding = NiD3DXEffectParameterBinding;
using Inputs = Binding::DrawInputs;

// The bone palette of the last skinned draw; grows to the largest bone count asked for.
std::vector<D3DXMATRIX> g_akBones;

// The cast is unchecked, so T has to be the class that goes with the type number.
template <class T>
T* PvProperty(const NiPropertyState* properties, int32_t type) {
  return properties ? static_cast<T*>(properties->GetProperty(type)) : nullptr;
}

// The effect keeps a parameter's value until it is set again, so a provider that skips this call
// leaves the value of an earlier draw in place.
bool PvSetMatrix(ID3DXBaseEffect* effect, D3DXHANDLE handle, const D3DXMATRIX& m, bool transpose) {
  return SUCCEEDED(transpose ? effect->SetMatrixTranspose(handle, &m) : effect->SetMatrix(handle, &m));
}

bool PvSetVector(ID3DXBaseEffect* effect, D3DXHANDLE handle, float x, float y, float z, float w) {
  const D3DXVECTOR4 v(x, y, z, w);
  return SUCCEEDED(effect->SetVector(handle, &v));
}

// M, or its inverse, uploaded plain or transposed; a singular matrix sets nothing.
bool PvUploadMatrix(ID3DXBaseEffect* effect, D3DXHANDLE handle, D3DXMATRIX m, bool invert, bool transpose) {
  // D3DXMatrixInverse returns null for a singular matrix. That counts as success here, and the
  // parameter keeps the value it had. The matrix came by value, so inverting it in place leaves
  // the caller's copy alone.
  if (invert && !D3DXMatrixInverse(&m, nullptr, &m)) return true;
  return PvSetMatrix(effect, handle, m, transpose);
}

// Numbers 1 to 24 encode a matrix and two flags. Two neighbouring numbers share a matrix, the
// second being its inverse, and 13 to 24 repeat 1 to 12 transposed. Number 22 gives base 21 % 12 =
// 9: 9 / 2 = 4 picks view times projection, the odd base asks for the inverse, and 22 > 12 for the
// transpose.
bool PvTransform(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, NiDX9Renderer* r) {
  if (!r) return true;
  const uint32_t base = (id - 1) % 12;
  const D3DXMATRIX world(r->GetD3DWorld()), view(r->GetD3DView()), proj(r->GetD3DProj());
  D3DXMATRIX m, wv;
  switch (base / 2) {
    case 0: m = proj; break;
    case 1: m = view; break;
    case 2: m = world; break;
    case 3: D3DXMatrixMultiply(&m, &world, &view); break;
    case 4: D3DXMatrixMultiply(&m, &view, &proj); break;
    default:
      D3DXMatrixMultiply(&wv, &world, &view);
      D3DXMatrixMultiply(&m, &wv, &proj);
      break;
  }
  return PvUploadMatrix(effect, handle, m, (base & 1) != 0, id > 12);
}

// The skin's world matrix: the root kept apart from the bones, else the identity (the bones
// then hold it).
D3DXMATRIX PvSkinWorld(const NiSkinInstance* skin) {
  D3DXMATRIX s;
  if (const D3DMATRIX* root = NiDX9Renderer::GetRootMatrix(skin)) {
    s = D3DXMATRIX(*root);
  } else {
    D3DXMatrixIdentity(&s);
  }
  return s;
}

// Numbers 25 to 28 are skin world times view, 29 to 32 add the projection, and 96 to 99 are the
// skin world matrix alone. Within each four, bit 0 inverts and bit 1 transposes: 31 gives (31 -
// 25) % 4 = 2, so world-view-projection transposed but not inverted. A draw without a skin sets
// nothing and still succeeds.
bool PvSkinTransform(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, const Inputs& in) {
  if (!in.skin) return true;
  const D3DXMATRIX s = PvSkinWorld(in.skin);
  if (id >= 96) return PvUploadMatrix(effect, handle, s, ((id - 96) & 1) != 0, ((id - 96) & 2) != 0);
  if (!in.renderer) return true;
  const uint32_t modifier = (id - 25) % 4;
  const D3DXMATRIX view(in.renderer->GetD3DView()), proj(in.renderer->GetD3DProj());
  D3DXMATRIX m, sv;
  D3DXMatrixMultiply(&sv, &s, &view);
  if (id >= 29) {
    D3DXMatrixMultiply(&m, &sv, &proj);
  } else {
    m = sv;
  }
  return PvUploadMatrix(effect, handle, m, (modifier & 1) != 0, (modifier & 2) != 0);
}

// One matrix per partition bone from the skin's bone-matrix registers (three rows and
// (0, 0, 0, 1), or four rows). A partition with more bones than the parameter holds uploads
// what fits and fails.
bool PvBones(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, uint32_t capacity, const Inputs& in) {
  if (!in.skin) return true;
  uint32_t available = 0, rows = 0;
  const float* data = NiDX9Renderer::GetBoneMatrices(in.skin, available, rows);
  if (!data || rows == 0) return true;
  const bool partitioned = in.partition && in.partition->m_pusBones;
  // A partition has its own bone list, and palette slot i then holds skin bone m_pusBones[i].
  // Without one, slot i is bone i.
  const uint32_t bones = partitioned ? in.partition->m_usBones : available;
  const uint32_t count = std::min(bones, capacity);
  if (count == 0) return bones == 0;
  if (g_akBones.size() < count) g_akBones.resize(count);
  const uint32_t wanted = (id == 33 || id == 35) ? 3 : 4;
  // Taking no more rows than the skin stores keeps the copy inside one bone. With three stored
  // rows the fourth stays (0, 0, 0, 1) from the identity, even for the numbers that want four.
  const uint32_t taken = std::min(wanted, rows);
  for (uint32_t i = 0; i < count; ++i) {
    D3DXMATRIX& m = g_akBones[i];
    D3DXMatrixIdentity(&m);
    const uint32_t bone = partitioned ? in.partition->m_pusBones[i] : i;
    // A bone index outside the skin's matrices leaves the identity in its slot, so the slots after
    // it keep their places.
    if (bone >= available) continue;
    // Each bone takes rows * 4 floats, so with three rows bone 5 starts at float 60.
    const float* registers = data + size_t(bone) * rows * 4;
    for (uint32_t r = 0; r < taken; ++r) std::memcpy(m.m[r], registers + r * 4, 4 * sizeof(float));
  }
  // The registers hold transposed matrices, with the translation at the end of each row; the
  // transposing call turns them back into row-vector form.
  const bool set = SUCCEEDED(effect->SetMatrixTransposeArray(handle, g_akBones.data(), count));
  return set && bones <= capacity;
}

// The map of a texture-transform or texture-size group (the eight fixed slots, then decal,
// then shader by the binding's index); null when missing.
NiTexturingProperty::Map* PvMap(const NiTexturingProperty* texturing, uint32_t group, uint32_t index) {
  if (!texturing) return nullptr;
  if (group < NiTexturingProperty::DECAL_BASE) return texturing->GetMap(group);
  if (group == NiTexturingProperty::DECAL_BASE) {
    return index < texturing->GetDecalMapCount() ? texturing->GetDecalMap(index) : nullptr;
  }
  return index < texturing->GetShaderArraySize() ? texturing->GetShaderMap(index) : nullptr;
}

// The map's 3 x 3 transform widened for row-vector coordinates (u, v, 0, 1), the identity
// elsewhere; its translation goes in the fourth row for programs and in the third for the
// fixed-function coordinates. A map without a transform gives the identity.
bool PvTextureTransform(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t group, uint32_t modifier,
                        uint32_t index, const Inputs& in) {
  auto* texturing = PvProperty<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  NiTexturingProperty::Map* map = PvMap(texturing, group, index);
  NiTextureTransform* transform = map ? map->GetTextureTransform() : nullptr;
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (!transform) return PvSetMatrix(effect, handle, m, false);
  const float (&t)[3][3] = transform->GetMatrix();
  // The engine matrix multiplies column vectors, so its 2 x 2 part goes in transposed: t[1][0],
  // what u adds to v, lands in _12.
  m._11 = t[0][0];
  m._12 = t[1][0];
  m._21 = t[0][1];
  m._22 = t[1][1];
  // The two translation values go into neighbouring elements, _41 and _42 or _31 and _32. For a
  // vertex program t[0][2] = 0.25 ends in _41, where the coordinate's w of 1 adds it to u.
  float* translation = in.vertexShader ? &m._41 : &m._31;
  translation[0] = t[0][2];
  translation[1] = t[1][2];
  return PvUploadMatrix(effect, handle, m, (modifier & 1) != 0, (modifier & 2) != 0);
}

// Time comes from a float extra data on the geometry, found by name. Unlike the other providers
// this one fails when its source is missing. Numbers 82 to 85 give time, sine, cosine and tangent
// as single floats, 86 all four in one vector.
bool PvTime(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, NiGeometry* geometry) {
  auto* time =
      geometry ? NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(NiInternedString("NDL_UpdateTime"))) : nullptr;
  if (!time) return false;
  const float t = time->GetValue();
  const float s = static_cast<float>(std::sin(double(t)));
  const float c = static_cast<float>(std::cos(double(t)));
  const float tn = static_cast<float>(std::tan(double(t)));
  switch (id) {
    case 82: return SUCCEEDED(effect->SetFloat(handle, t));
    case 83: return SUCCEEDED(effect->SetFloat(handle, s));
    case 84: return SUCCEEDED(effect->SetFloat(handle, c));
    case 85: return SUCCEEDED(effect->SetFloat(handle, tn));
    default: return PvSetVector(effect, handle, t, s, c, tn);
  }
}

bool PvFog(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, const Inputs& in) {
  auto* fog = PvProperty<NiFogProperty>(in.properties, NiProperty::FOG);
  if (!fog) return true;
  if (id == 102) {
    const NiColor& c = fog->GetFogColor();
    return PvSetVector(effect, handle, c.r, c.g, c.b, 1.0f);
  }
  NiDX9RenderStateCache* state = in.renderer ? in.renderer->GetRenderState() : nullptr;
  if (!state) return true;
  const float nearDistance = state->GetCameraNear();
  const float farDistance = state->GetCameraFar();
  // Fog covers the far part of the view depth. With near 1, far 101 and depth 0.5 the range is 50:
  // number 100 gives a density of 0.02, and number 101 a start of 51 and, with an end factor of 0,
  // an end of 101.
  const float range = (farDistance - nearDistance) * fog->GetDepth();
  if (id == 100) {
    // No fog range (zero depth, or far at near): no density.
    const float density = range == 0.0f ? 0.0f : 1.0f / range;
    return PvSetVector(effect, handle, density, density, density, density);
  }
  return PvSetVector(effect, handle, farDistance - range, farDistance + state->GetFogEndFactor() * range, 0, 0);
}

// Adds up the ambient lights of the draw, each colour scaled by its dimmer, without clamping the
// sum. Other light kinds in the list are passed over. With no effects the parameter is set to
// black with alpha 1, so an earlier draw's light does not linger.
bool PvAmbientLight(ID3DXBaseEffect* effect, D3DXHANDLE handle, const Inputs& in) {
  float sum[3] = {0, 0, 0};
  if (in.effects) {
    const NiTPointerList<NiDynamicEffect*>& lights = in.effects->GetLights();
    for (NiTListIterator pos = lights.GetHeadPos(); pos; pos = lights.GetNextPos(pos)) {
      auto* ambient = NiDynamicCast<NiAmbientLight>(lights.Get(pos));
      if (!ambient) continue;
      const NiColor& c = ambient->GetAmbientColor();
      const float dimmer = ambient->GetDimmer();
      sum[0] += c.r * dimmer;
      sum[1] += c.g * dimmer;
      sum[2] += c.b * dimmer;
    }
  }
  return PvSetVector(effect, handle, sum[0], sum[1], sum[2], 1.0f);
}

bool PvMaterial(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, const Inputs& in) {
  auto* material = PvProperty<NiMaterialProperty>(in.properties, NiProperty::MATERIAL);
  if (!material) return true;
  if (id == 77) return SUCCEEDED(effect->SetFloat(handle, material->GetShineness()));
  const NiColor& c = id == 73   ? material->GetDiffuseColor()
                     : id == 74 ? material->GetAmbientColor()
                     : id == 75 ? material->GetSpecularColor()
                                : material->GetEmittance();
  return PvSetVector(effect, handle, c.r, c.g, c.b, material->GetAlpha());
}

// Every path here sets the parameter: a missing texturing property or map, or a map of another
// type, gives a fixed default instead of leaving the old value. The defaults are offset 0 for 105,
// four ones for 103, and scale 0 with offset 1 for 104.
bool PvBump(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, const Inputs& in) {
  auto* texturing = PvProperty<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  if (id == 105) {
    NiTexturingProperty::Map* map = texturing ? texturing->GetMap(NiTexturingProperty::PARALLAX_INDEX) : nullptr;
    const float offset = map && map->GetMapType() == NiTexturingProperty::MAP_PARALLAX
                             ? static_cast<NiTexturingProperty::ParallaxMap*>(map)->m_fParallaxOffset
                             : 0.0f;
    return SUCCEEDED(effect->SetFloat(handle, offset));
  }
  NiTexturingProperty::Map* map = texturing ? texturing->GetMap(NiTexturingProperty::BUMP_INDEX) : nullptr;
  auto* bump = map && map->GetMapType() == NiTexturingProperty::MAP_BUMP
                   ? static_cast<NiTexturingProperty::BumpMap*>(map)
                   : nullptr;
  if (id == 103) {
    if (!bump) return PvSetVector(effect, handle, 1, 1, 1, 1);
    return PvSetVector(effect, handle, bump->m_fBumpMat00, bump->m_fBumpMat01, bump->m_fBumpMat10,
                       bump->m_fBumpMat11);
  }
  if (!bump) return PvSetVector(effect, handle, 0, 1, 0, 0);
  return PvSetVector(effect, handle, bump->m_fLumaScale, bump->m_fLumaOffset, 0, 0);
}

bool PvTextureSize(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, uint32_t index, const Inputs& in) {
  auto* texturing = PvProperty<NiTexturingProperty>(in.properties, NiProperty::TEXTURING);
  if (!texturing) return true;
  // Numbers 106 to 115 run in PvMap's group order: 106 is fixed slot 0, 114 the decal maps and 115
  // the shader maps.
  NiTexturingProperty::Map* map = PvMap(texturing, id - 106, index);
  NiTexture* texture = map ? map->GetTexture() : nullptr;
  if (!texture) return PvSetVector(effect, handle, 0, 0, 0, 0);
  return PvSetVector(effect, handle, float(texture->GetWidth()), float(texture->GetHeight()), 0, 0);
}

bool PvAlphaTest(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t id, const Inputs& in) {
  auto* alpha = PvProperty<NiAlphaProperty>(in.properties, NiProperty::ALPHA);
  if (!alpha) return true;
  // Bits 10 to 12 of the flags hold the test function, passed on as the engine's own number 0 to
  // 7: flags of 0x1000 give 4. The reference value below is scaled from 0..255 to 0..1, so 128
  // becomes about 0.502.
  if (id == 116) return SUCCEEDED(effect->SetInt(handle, INT((alpha->GetFlags() >> 10) & 7)));
  return SUCCEEDED(effect->SetFloat(handle, static_cast<float>(alpha->GetTestRef() / 255.0)));
}

}  // namespace

// Swapping with an empty vector gives the memory back, which clear() would not do. The next
// skinned draw grows the palette again.
void Binding::ReleaseScratch() { std::vector<D3DXMATRIX>().swap(g_akBones); }

// Picks the provider by number range and hands it the parameter and the draw's inputs. True means
// the value was set or there was nothing to set it from; false means a missing effect or handle, a
// failed call, a palette too small for its bones or a missing time value. The map index and array
// length come from the binding.
bool Binding::SetPredefinedValue(ID3DXBaseEffect* effect, const DrawInputs& in) {
  if (!effect || !m_hParameter) return false;
  const uint32_t id = m_uiPredefined;
  D3DXHANDLE h = m_hParameter;
  if (id >= 1 && id <= 24) return PvTransform(effect, h, id, in.renderer);
  if ((id >= 25 && id <= 32) || (id >= 96 && id <= 99)) return PvSkinTransform(effect, h, id, in);
  if (id >= 33 && id <= 36) return PvBones(effect, h, id, m_uiPredefinedCount, in);
  if (id >= 37 && id <= 68) {
    static const uint32_t kGroups[8] = {NiTexturingProperty::BASE_INDEX,  NiTexturingProperty::DARK_INDEX,
                                        NiTexturingProperty::DETAIL_INDEX, NiTexturingProperty::GLOSS_INDEX,
                                        NiTexturingProperty::GLOW_INDEX,  NiTexturingProperty::BUMP_INDEX,
                                        NiTexturingProperty::DECAL_BASE,  NiTexturingProperty::SHADER_BASE};
    // Each group owns four numbers: plain, inverse, transposed, and both. Number 50 gives 13 / 4 =
    // 3, the gloss map, and 13 % 4 = 1, its inverse.
    return PvTextureTransform(effect, h, kGroups[(id - 37) / 4], (id - 37) % 4, m_uiIndex, in);
  }
  if (id >= 88 && id <= 95) {
    const uint32_t group = id < 92 ? NiTexturingProperty::NORMAL_INDEX : NiTexturingProperty::PARALLAX_INDEX;
    return PvTextureTransform(effect, h, group, (id - 88) % 4, m_uiIndex, in);
  }
  if (id >= 73 && id <= 77) return PvMaterial(effect, h, id, in);
  if (id == 78 || id == 79) {
    if (!in.renderer) return true;
    // Row four of the camera's world matrix is its position and row three its third axis.
    const D3DMATRIX& eye = in.renderer->GetCameraWorld();
    return id == 78 ? PvSetVector(effect, h, eye._41, eye._42, eye._43, eye._44)
                    : PvSetVector(effect, h, eye._31, eye._32, eye._33, eye._34);
  }
  // The sine's second coefficient is -0.16161616, as the engine always had it.
  if (id == 80) return PvSetVector(effect, h, 1.0f, -0.16161616f, 0.0083333002f, -0.00019840999f);
  if (id == 81) return PvSetVector(effect, h, -0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f);
  if (id >= 82 && id <= 86) return PvTime(effect, h, id, in.geometry);
  if (id == 87) return PvAmbientLight(effect, h, in);
  if (id >= 100 && id <= 102) return PvFog(effect, h, id, in);
  if (id >= 103 && id <= 105) return PvBump(effect, h, id, in);
  if (id >= 106 && id <= 115) return PvTextureSize(effect, h, id, m_uiIndex, in);
  if (id == 116 || id == 117) return PvAlphaTest(effect, h, id, in);
  return true;  // light positions and directions (69-72) and unknown numbers set nothing
}
