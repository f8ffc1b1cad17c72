/*
 * Ties one effect parameter to the source of its value and writes that value into the D3DX effect.
 * Initialize picks the source from the parsed description: a predefined constant, a scene object,
 * a texturing map, a texture file, or a value looked up by the parameter's name among the global
 * constants or the geometry's extra data. For named values it also registers the parsed default.
 * ResolveHandle has to follow, because SetValue fails without a handle; SetValue then tests the
 * sources in a fixed order and answers with a result code. A texture made from a file stays with
 * the binding until ReleaseResources.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/material/NiShaderConstantNames.h"

namespace {

using Info = NiD3DXEffectParameterInfo;
using Binding = NiD3DXEffectParameterBinding;

// Object values and vector repacking, shared by every binding.
alignas(16) float g_afObjectValue[16];
// Holds as many vectors as SetArrayValue will repack, which caps its count with the same constant.
// As bindings share this buffer and the one above, their contents last only until the next call
// that fills them, and two threads must not set values at once.
D3DXVECTOR4 g_akRepack[Info::MAX_ARRAY_ELEMENTS];

// Texture files larger than this are refused.
constexpr uint64_t kMaxTextureFileBytes = 256ull << 20;

// Null stands for empty text as well as for a failed allocation, so a caller that must tell them
// apart checks for empty first, as Initialize does. The copy is released with delete[] in the
// destructor.
char* BxCopy(const std::string& text) {
  if (text.empty()) return nullptr;
  char* copy = new (std::nothrow) char[text.size() + 1];
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Any success code counts as RESULT_OK, not just S_OK.
uint32_t BxResult(HRESULT hr) { return SUCCEEDED(hr) ? Binding::RESULT_OK : Binding::RESULT_FAILED; }

// 64 bytes as they are; 48 bytes as four rows of three, 36 as three rows of three, widened with
// 0 as each row's fourth element, a missing fourth row (0, 0, 0) and 1 as the last element.
bool BxWidenMatrix(const float* data, uint32_t floats, D3DXMATRIX& out) {
  // Floats beyond the sixteenth are ignored.
  if (floats >= 16) {
    std::memcpy(&out._11, data, 16 * sizeof(float));
    return true;
  }
  // Other sizes are refused before out is touched, so the caller must not use out after false.
  if (floats != 12 && floats != 9) return false;
  // Clearing first supplies the fourth column and, for nine floats, the whole fourth row; the loop
  // fills in the rest.
  std::memset(&out._11, 0, sizeof(D3DMATRIX));
  const uint32_t rows = floats / 3;
  for (uint32_t r = 0; r < rows; ++r) {
    // With 12 floats, data[9] to data[11] land in out.m[3][0] to out.m[3][2], the translation row;
    // with 9 the loop stops after row 2.
    for (uint32_t c = 0; c < 3; ++c) out.m[r][c] = data[r * 3 + c];
  }
  out._44 = 1.0f;
  return true;
}

// Vectors of 2 or 3 floats become (x, y, 0, 1) and (x, y, z, 1); 4 or more keep four.
bool BxWidenVector(const float* data, uint32_t floats, D3DXVECTOR4& out) {
  // One float is not a vector here; out stays as it was.
  if (floats < 2) return false;
  // Two floats (5, 6) give (5, 6, 0, 1); a third, 7, replaces the 0; a fourth replaces the 1.
  out = D3DXVECTOR4(data[0], data[1], 0.0f, 1.0f);
  if (floats >= 3) out.z = data[2];
  if (floats >= 4) out.w = data[3];
  return true;
}

// A range counts when no component's maximum lies below its minimum and at least one lies above.
// (0, 0) to (1, 0) is a range; (0, 0) to (0, 0) is none, and (0, 0) to (1, -1) is refused for its
// second component.
bool BxRangeValid(const float* minimum, const float* maximum, uint32_t count) {
  bool above = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (maximum[i] < minimum[i]) return false;
    if (maximum[i] > minimum[i]) above = true;
  }
  return above;
}

}  // namespace

// The binding owns its texture reference and both strings; the strings come from BxCopy, hence
// delete[].
Binding::~NiD3DXEffectParameterBinding() {
  ReleaseResources();
  delete[] m_pcSource;
  delete[] m_pcTarget;
}

// Copies what later calls need, so the description is not kept. False means a null description, an
// unknown kind, a texture without any source, or a source string that could not be copied. Fields
// belonging to other kinds are not cleared and old strings are not freed, so a binding is to be
// initialised once.
bool Binding::Initialize(const Info* info, NiD3DXEffectAttributeList& attributes) {
  if (!info) return false;
  m_kName = NiInternedString(info->m_kName.c_str());
  m_bGlobal = info->m_bGlobal;
  m_uiKind = info->m_eKind;
  m_uiArrayCount = 1;
  switch (info->m_eKind) {
    case Info::KIND_MATRIX: {
      const auto* m = static_cast<const NiD3DXEffectParameterMatrixInfo*>(info);
      m_uiRows = m->m_uiRows;
      m_uiColumns = m->m_uiColumns;
      // For a matrix this counts components, 16 for four by four; for a vector it is the columns,
      // and for an array below it is the elements.
      m_uiArrayCount = m->m_uiRows * m->m_uiColumns;
      break;
    }
    case Info::KIND_VECTOR: {
      const auto* v = static_cast<const NiD3DXEffectParameterVectorInfo*>(info);
      m_uiRows = v->m_uiRows;
      m_uiColumns = v->m_uiColumns;
      m_uiArrayCount = v->m_uiColumns;
      break;
    }
    case Info::KIND_ARRAY: {
      const auto* a = static_cast<const NiD3DXEffectParameterArrayInfo*>(info);
      m_uiRows = a->m_uiRows;
      m_uiColumns = a->m_uiColumns;
      m_uiArrayCount = a->m_uiElements;
      break;
    }
    case Info::KIND_FLOAT:
    case Info::KIND_BOOL:
    case Info::KIND_INTEGER:
      break;
    // Predefined and object parameters return early: their values are worked out at draw time, so
    // there is no default to register.
    case Info::KIND_PREDEFINED: {
      const auto* p = static_cast<const NiD3DXEffectParameterPredefinedInfo*>(info);
      m_uiPredefined = p->m_uiMapping;
      m_uiPredefinedCount = p->m_uiArrayCount;
      m_uiIndex = p->m_uiMapIndex;
      return true;
    }
    case Info::KIND_OBJECT: {
      const auto* o = static_cast<const NiD3DXEffectParameterObjectInfo*>(info);
      m_uiObjectProperty = o->m_uiProperty;
      m_uiObjectType = o->m_uiObjectType;
      m_uiIndex = o->m_uiObjectIndex;
      return true;
    }
    case Info::KIND_TEXTURE: {
      const auto* t = static_cast<const NiD3DXEffectParameterTextureInfo*>(info);
      m_uiTextureType = t->m_uiTextureType;
      // The sources are tried in order, object, map, file, function, and the first one present
      // wins even if later ones are filled in too.
      if (t->m_uiObjectType != 0) {
        m_uiObjectType = t->m_uiObjectType;
        m_uiIndex = t->m_uiObjectIndex;
        return true;
      }
      if (!t->m_kMapName.empty()) {
        // A negative index means none was given and is read as the first map.
        const uint32_t index = t->m_iMapIndex < 0 ? 0 : uint32_t(t->m_iMapIndex);
        m_uiMapCode = NiD3DXEffectParser::GetMapCode(t->m_kMapName.c_str(), index);
        m_uiIndex = index;
        // This group is the one SetMapTexture looks up in the shader map array; a code such as
        // 0x2000003 passes the mask and names entry 3. Maps of the other groups get no attribute.
        if ((m_uiMapCode & 0xF000000) == 0x2000000) {
          RegisterAttribute(info, attributes);
        }
        return true;
      }
      if (!t->m_kFileName.empty()) {
        // Just the name is stored; the file is read at the first SetFileTexture, when a renderer
        // is at hand.
        m_pcSource = BxCopy(t->m_kFileName);
        return m_pcSource != nullptr;
      }
      if (!t->m_kFunction.empty()) {
        // Procedural textures are described but never made.
        m_pcSource = BxCopy(t->m_kFunction);
        // The target also serves as the mark of a procedural texture. The default keeps it from
        // being empty, so that SetFileTexture does not take the function's name for a file name.
        m_pcTarget = BxCopy(t->m_kTarget.empty() ? std::string("tx_1_0") : t->m_kTarget);
        return m_pcSource != nullptr;
      }
      return false;
    }
    default:
      return false;
  }
  // Matrices, vectors, scalars and arrays arrive here. The same flag later sends SetValue to the
  // global constants or to the geometry's extra data, so the default is registered on the matching
  // side.
  if (m_bGlobal) {
    RegisterGlobal(info);
  } else {
    RegisterAttribute(info, attributes);
  }
  return true;
}

// Describes the default as a type code, a byte size and a pointer. The sizes must agree with those
// SetGlobalValue accepts when it reads the constant back, or the parameter gets no value.
void Binding::RegisterGlobal(const Info* info) {
  uint32_t type = 0;
  uint32_t bytes = 0;
  const void* data = nullptr;
  // Declared outside the switch because data may point to it until the registration call at the
  // end.
  float packed[16];
  switch (info->m_eKind) {
    case Info::KIND_MATRIX: {
      const auto* m = static_cast<const NiD3DXEffectParameterMatrixInfo*>(info);
      if (m->m_uiRows == 3 && m->m_uiColumns == 3) {
        // Four rows of three: the rotation and a zero translation.
        std::memset(packed, 0, sizeof packed);
        // The parsed matrix keeps four floats per row, the constant three: row 2, column 1 moves
        // from m_afValue[9] to packed[7]. Floats 9 to 11 stay 0, and the 48 bytes later read back
        // as the 12-float case of BxWidenMatrix.
        for (uint32_t r = 0; r < 3; ++r) {
          for (uint32_t c = 0; c < 3; ++c) packed[r * 3 + c] = m->m_afValue[r * 4 + c];
        }
        type = 8;
        bytes = 48;
        data = packed;
      } else {
        type = 9;
        bytes = 64;
        data = m->m_afValue;
      }
      break;
    }
    case Info::KIND_VECTOR: {
      const auto* v = static_cast<const NiD3DXEffectParameterVectorInfo*>(info);
      // Two, three and four columns give 8, 12 and 16 bytes; wider vectors are cut to four floats.
      bytes = 4 * std::min<uint32_t>(v->m_uiColumns, 4);
      type = v->m_bColor ? 10 : v->m_uiColumns == 2 ? 5 : v->m_uiColumns == 3 ? 6 : 7;
      data = v->m_afValue;
      break;
    }
    case Info::KIND_FLOAT:
      type = 4;
      bytes = 4;
      data = &static_cast<const NiD3DXEffectParameterFloatInfo*>(info)->m_fValue;
      break;
    case Info::KIND_BOOL:
      type = 1;
      // One byte, the only size SetGlobalValue takes for a bool.
      bytes = 1;
      data = &static_cast<const NiD3DXEffectParameterBoolInfo*>(info)->m_bValue;
      break;
    case Info::KIND_INTEGER:
      type = 3;
      bytes = 4;
      data = &static_cast<const NiD3DXEffectParameterIntegerInfo*>(info)->m_uiValue;
      break;
    case Info::KIND_ARRAY: {
      const auto* a = static_cast<const NiD3DXEffectParameterArrayInfo*>(info);
      type = 14;
      // Five elements of three columns make 4 * 3 * 5 = 60 bytes; a column count of 0 is treated
      // as 1.
      bytes = 4 * std::max<uint32_t>(a->m_uiColumns, 1) * a->m_uiElements;
      data = a->m_afValue;
      break;
    }
    default:
      return;
  }
  NiShaderFactory::RegisterGlobalConstant(m_kName, type, bytes, data);
}

// Adds an attribute carrying the default and, where there is one, the range. The list holds one
// entry per name and the first stays, so a later parameter of the same name changes neither its
// value nor its range. Kinds or shapes without an attribute form return before the list is
// touched.
void Binding::RegisterAttribute(const Info* info, NiD3DXEffectAttributeList& attributes) {
  for (const NiShaderAttributeInfoPtr& existing : attributes) {
    // Null or unnamed entries are passed over, since comparing with a null name would crash.
    const char* name = existing ? existing->GetName() : nullptr;
    if (name && info->m_kName == name) return;
  }
  NiShaderAttributeInfoPtr attribute = new NiShaderAttributeInfo;
  attribute->SetName(info->m_kName.c_str());
  attribute->SetDescription(info->m_kDescription.c_str());
  switch (info->m_eKind) {
    case Info::KIND_MATRIX: {
      const auto* m = static_cast<const NiD3DXEffectParameterMatrixInfo*>(info);
      if (m->m_uiRows == 3 && m->m_uiColumns == 3) {
        // Squeezes rows of four into rows of three, as in RegisterGlobal: row 1 starts at
        // m_afValue[4] and goes to nine[3].
        float nine[9];
        for (uint32_t r = 0; r < 3; ++r) {
          for (uint32_t c = 0; c < 3; ++c) nine[r * 3 + c] = m->m_afValue[r * 4 + c];
        }
        attribute->SetValue_Matrix3(nine);
      } else {
        attribute->SetValue_Matrix4(m->m_afValue);
      }
      break;
    }
    case Info::KIND_VECTOR: {
      const auto* v = static_cast<const NiD3DXEffectParameterVectorInfo*>(info);
      const uint32_t n = v->m_uiColumns;
      // Only the components that are used, at most four, decide whether there is a range.
      const bool ranged = BxRangeValid(v->m_afMin, v->m_afMax, std::min<uint32_t>(n, 4));
      if (v->m_bColor) {
        if (n == 3) {
          attribute->SetValue_ColorRGB(v->m_afValue);
          if (ranged) attribute->SetRange_ColorRGB(v->m_afMin, v->m_afMax);
        } else if (n == 4) {
          attribute->SetValue_ColorRGBA(v->m_afValue);
          if (ranged) attribute->SetRange_ColorRGBA(v->m_afMin, v->m_afMax);
        } else {
          return;  // a colour of another size has no attribute
        }
      } else if (n == 2) {
        attribute->SetValue_Float2(v->m_afValue);
        if (ranged) attribute->SetRange_Float2(v->m_afMin, v->m_afMax);
      } else if (n == 3) {
        attribute->SetValue_Float3(v->m_afValue);
        if (ranged) attribute->SetRange_Float3(v->m_afMin, v->m_afMax);
      } else {
        attribute->SetValue_Float4(v->m_afValue);
        if (ranged) attribute->SetRange_Float4(v->m_afMin, v->m_afMax);
      }
      attribute->SetRanged(ranged);
      break;
    }
    case Info::KIND_FLOAT: {
      const auto* f = static_cast<const NiD3DXEffectParameterFloatInfo*>(info);
      float minimum = f->m_fMin;
      float maximum = f->m_fMax;
      // Equal limits mean no range: 5 to 5 becomes 0 to 0, which the test on maximum then skips.
      if (minimum == maximum) minimum = maximum = 0.0f;
      attribute->SetValue_Float(f->m_fValue);
      if (maximum != 0.0f) {
        attribute->SetRange_Float(minimum, maximum);
        attribute->SetRanged(true);
      }
      break;
    }
    case Info::KIND_BOOL:
      attribute->SetValue_Bool(static_cast<const NiD3DXEffectParameterBoolInfo*>(info)->m_bValue);
      break;
    case Info::KIND_INTEGER: {
      const auto* i = static_cast<const NiD3DXEffectParameterIntegerInfo*>(info);
      uint32_t minimum = i->m_uiMin;
      uint32_t maximum = i->m_uiMax;
      // Same rule as for floats: equal limits collapse to 0 and leave the attribute without a
      // range.
      if (minimum == maximum) minimum = maximum = 0;
      attribute->SetValue_UnsignedInt(i->m_uiValue);
      if (maximum != 0) {
        attribute->SetRange_UnsignedInt(minimum, maximum);
        attribute->SetRanged(true);
      }
      break;
    }
    case Info::KIND_ARRAY: {
      const auto* a = static_cast<const NiD3DXEffectParameterArrayInfo*>(info);
      NiShaderAttributeType element = NiShaderAttributeType::Float4;
      const uint32_t columns = std::max<uint32_t>(a->m_uiColumns, 1);
      if (columns == 1) {
        element = NiShaderAttributeType::Float;
      } else if (columns == 2) {
        element = NiShaderAttributeType::Float2;
      } else if (columns == 3) {
        element = NiShaderAttributeType::Float3;
      } else if (a->m_bColor) {
        // Colour is recognised at four or more columns only; a three-column colour array has
        // already become Float3.
        element = NiShaderAttributeType::Color;
      }
      const uint32_t size = 4 * columns;
      // A refused array drops the whole attribute, as it has not been added to the list yet.
      if (!attribute->SetValue_Array(a->m_afValue, element, size, a->m_uiElements)) return;
      // The limits are held per float, so the check runs over columns times elements: 15 values
      // for five elements of three.
      if (BxRangeValid(a->m_afMin, a->m_afMax, columns * a->m_uiElements) &&
          attribute->SetArrayRange(size, a->m_uiElements, a->m_afMin, a->m_afMax)) {
        attribute->SetRanged(true);
      }
      break;
    }
    case Info::KIND_TEXTURE: {
      const auto* t = static_cast<const NiD3DXEffectParameterTextureInfo*>(info);
      // Reached from Initialize for shader maps alone; the index gets the same reading of negative
      // values as there, so attribute and map code agree.
      attribute->SetValue_Texture(t->m_iMapIndex < 0 ? 0 : uint32_t(t->m_iMapIndex), t->m_kFileName.c_str());
      break;
    }
    default:
      return;
  }
  // Added last, so that the early returns above leave no half-filled attribute behind.
  attributes.push_back(attribute);
}

// Looks the name up among the effect's top-level parameters. A handle belongs to the effect it
// came from, so this must run again whenever the effect is replaced. Without an effect, a name or
// a match the handle is null and SetValue reports failure.
void Binding::ResolveHandle(ID3DXBaseEffect* effect) {
  m_hParameter = effect && m_kName.Exists() ? effect->GetParameterByName(nullptr, m_kName.c_str()) : nullptr;
}

// May be called repeatedly. A file texture released here is made again by the next SetFileTexture,
// which is what a change of device needs.
void Binding::ReleaseResources() {
  if (m_pkTexture) m_pkTexture->Release();
  m_pkTexture = nullptr;
}

// Gathers the loose arguments into DrawInputs and passes them on; a null renderer is replaced by
// the current one.
uint32_t Binding::SetValue(ID3DXBaseEffect* effect, NiGeometry* geometry, const NiSkinInstance* skin,
                           NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                           const NiPropertyState* properties, const NiDynamicEffectState* effects, bool vertexShader,
                           NiDX9Renderer* renderer) {
  DrawInputs in;
  in.renderer = renderer ? renderer : NiDX9RenderStateCache::GetCurrentRenderer();
  in.geometry = geometry;
  in.skin = skin;
  in.partition = partition;
  in.buffer = buffer;
  in.properties = properties;
  in.effects = effects;
  in.vertexShader = vertexShader;
  return SetValue(effect, in);
}

// The order of the tests matters: a texture bound to an object or a map also has the texture kind,
// so the file case must come after both. Named values come last and need a geometry, global ones
// included.
uint32_t Binding::SetValue(ID3DXBaseEffect* effect, const DrawInputs& in) {
  if (!effect || !m_hParameter) return RESULT_FAILED;
  if (m_uiPredefined != 0) return SetPredefinedValue(effect, in) ? RESULT_OK : RESULT_FAILED;
  if (m_uiObjectProperty != 0) return SetObjectValue(effect, in);
  if (m_uiObjectType != 0 || m_uiMapCode != 0) return SetMapTexture(effect, in);
  if (m_uiKind == Info::KIND_TEXTURE) return SetFileTexture(effect, in);
  if (!in.geometry) return RESULT_NO_VALUE;
  return m_bGlobal ? SetGlobalValue(effect) : SetAttributeValue(effect, in.geometry);
}

// Evaluates a property of a scene object, such as a light in the effect state, against the
// geometry's world transform and bound centre, then uploads it in the shape the property calls
// for.
uint32_t Binding::SetObjectValue(ID3DXBaseEffect* effect, const DrawInputs& in) {
  const NiDynamicEffect* object = NiShaderConstantNames::FindObjectEffect(in.effects, m_uiObjectType, m_uiIndex);
  const NiShaderConstantNames::ObjectShape& shape = NiShaderConstantNames::GetObjectShape(m_uiObjectProperty);
  if (shape.type == NiShaderAttributeType::Undefined) return RESULT_NO_VALUE;
  GeTransform world;
  GePoint3 centre{0, 0, 0};
  if (in.geometry) {
    world = in.geometry->GetWorldTransform();
    centre = in.geometry->GetWorldBound().GetCenter();
  }
  const bool found =
      NiD3DShaderConstantMap::EvaluateObjectValue(g_afObjectValue, m_uiObjectProperty, object, world, centre);
  HRESULT hr;
  switch (shape.type) {
    case NiShaderAttributeType::Float:
      hr = effect->SetFloat(m_hParameter, g_afObjectValue[0]);
      break;
    case NiShaderAttributeType::Float4:
      hr = effect->SetVector(m_hParameter, reinterpret_cast<const D3DXVECTOR4*>(g_afObjectValue));
      break;
    // Both shapes go through SetMatrix, which reads sixteen floats; the shared buffer has exactly
    // that many.
    case NiShaderAttributeType::Matrix4:
    case NiShaderAttributeType::Matrix3x4:
      hr = effect->SetMatrix(m_hParameter, reinterpret_cast<const D3DXMATRIX*>(g_afObjectValue));
      break;
    default:
      return RESULT_FAILED;
  }
  if (FAILED(hr)) return RESULT_FAILED;
  // The value has been uploaded either way; RESULT_NO_OBJECT merely tells the caller that the
  // evaluation did not find its object.
  return found ? RESULT_OK : RESULT_NO_OBJECT;
}

// Tries the texture of a dynamic effect first, then the geometry's texturing property through the
// map code. On RESULT_NO_VALUE the effect is not touched, so the parameter keeps the texture it
// had.
uint32_t Binding::SetMapTexture(ID3DXBaseEffect* effect, const DrawInputs& in) {
  NiDX9TextureManager* manager = in.renderer ? in.renderer->GetTextureManager() : nullptr;
  // Gives the device texture for an engine texture, or null without a texture or manager. The
  // three flags are required by the call and not used here.
  const auto prepare = [manager](NiTexture* texture) -> IDirect3DBaseTexture9* {
    if (!texture || !manager) return nullptr;
    bool changed = false, mipmapped = false, nonPowerOfTwo = false;
    return manager->PrepareTextureForRendering(texture, changed, mipmapped, nonPowerOfTwo);
  };
  NiTexture* found = nullptr;
  // Shadow maps of lights (kinds 2-7) hold no texture in this client; kind 1 never has one.
  if (m_uiObjectType >= 8 && m_uiObjectType <= 11) {
    auto* texture = NiDynamicCast<NiTextureEffect>(
        NiShaderConstantNames::FindObjectEffect(in.effects, m_uiObjectType, m_uiIndex));
    if (texture) found = texture->GetEffectTexture();
  }
  // When the object yields no texture, control falls through to the map code instead of failing.
  if (IDirect3DBaseTexture9* d3d = prepare(found)) return BxResult(effect->SetTexture(m_hParameter, d3d));

  if (m_uiMapCode == 0) return RESULT_NO_VALUE;
  const NiTexturingProperty* texturing =
      in.properties ? static_cast<const NiTexturingProperty*>(in.properties->GetProperty(NiProperty::TEXTURING))
                    : nullptr;
  if (!texturing) return RESULT_NO_VALUE;
  NiTexturingProperty::Map* map = nullptr;
  // Bits 24 to 27 select the group and the low 16 bits the entry: 0x1000002 is decal map 2. Group
  // 0 uses bits 20 to 23 as a slot instead.
  const uint32_t group = m_uiMapCode & 0xF000000;
  const uint32_t index = m_uiMapCode & 0xFFFF;
  if (group == 0x1000000) {
    if (index < texturing->GetDecalMapCount()) map = texturing->GetDecalMap(index);
  } else if (group == 0x2000000) {
    if (index < texturing->GetShaderArraySize()) map = texturing->GetShaderMap(index);
  } else if (group == 0) {
    static const uint32_t kSlots[] = {
        NiTexturingProperty::BASE_INDEX,  NiTexturingProperty::DARK_INDEX,   NiTexturingProperty::DETAIL_INDEX,
        NiTexturingProperty::GLOSS_INDEX, NiTexturingProperty::GLOW_INDEX,   NiTexturingProperty::BUMP_INDEX,
        NiTexturingProperty::NORMAL_INDEX, NiTexturingProperty::PARALLAX_INDEX};
    const uint32_t slot = (m_uiMapCode & 0xF00000) >> 20;
    // Slots start at 2, hence the shift into the table: 0x500000 gives slot 5, kSlots[3], the
    // gloss map. Slots outside 2 to 9 leave map null.
    if (slot >= 2 && slot <= 9) map = texturing->GetMap(kSlots[slot - 2]);
  }
  IDirect3DBaseTexture9* d3d = map ? prepare(map->GetTexture()) : nullptr;
  if (!d3d) return RESULT_NO_VALUE;
  return BxResult(effect->SetTexture(m_hParameter, d3d));
}

// Reads the whole file into memory and lets D3DX decode it as the declared texture type. It
// overwrites m_pkTexture without releasing it, so call it only while that is null, as
// SetFileTexture does.
bool Binding::CreateFileTexture(NiDX9Renderer* renderer) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device || !m_pcSource) return false;
  // Read through the game's file system, so files in archives load as loose ones do.
  std::unique_ptr<NiFile> file(NiFile::Create(m_pcSource, NiFile::READ_ONLY, 0x8000));
  if (!file || !file->IsGood()) return false;
  const uint64_t size = file->GetFileSize();
  // The upper limit also keeps the narrowing casts of the size below lossless.
  if (size == 0 || size > kMaxTextureFileBytes) return false;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
  // A short read counts as failure, so D3DX does not see a partly filled buffer.
  if (!bytes || file->Read(bytes.get(), uint32_t(size)) != size) return false;
  HRESULT hr = E_FAIL;
  switch (m_uiTextureType) {
    case NiD3DXEffectParameterTextureInfo::TYPE_VOLUME: {
      IDirect3DVolumeTexture9* volume = nullptr;
      // A volume gets a single mip level, while the cube and 2D cases ask for the full chain. All
      // three use the managed pool, whose textures survive a device reset.
      hr = D3DXCreateVolumeTextureFromFileInMemoryEx(device, bytes.get(), UINT(size), D3DX_DEFAULT, D3DX_DEFAULT,
                                                     D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                     D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &volume);
      m_pkTexture = SUCCEEDED(hr) ? volume : nullptr;
      break;
    }
    case NiD3DXEffectParameterTextureInfo::TYPE_CUBE: {
      IDirect3DCubeTexture9* cube = nullptr;
      hr = D3DXCreateCubeTextureFromFileInMemoryEx(device, bytes.get(), UINT(size), D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   nullptr, nullptr, &cube);
      m_pkTexture = SUCCEEDED(hr) ? cube : nullptr;
      break;
    }
    case NiD3DXEffectParameterTextureInfo::TYPE_2D: {
      IDirect3DTexture9* texture = nullptr;
      hr = D3DXCreateTextureFromFileInMemoryEx(device, bytes.get(), UINT(size), D3DX_DEFAULT, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
      m_pkTexture = SUCCEEDED(hr) ? texture : nullptr;
      break;
    }
    default:
      break;
  }
  return m_pkTexture != nullptr;
}

// Makes the texture on first use and keeps it. A failed load leaves nothing behind to remember it,
// so the next call tries the file again.
uint32_t Binding::SetFileTexture(ID3DXBaseEffect* effect, const DrawInputs& in) {
  // Procedural textures (those with a target) are never made.
  if (!m_pkTexture && !m_pcTarget) CreateFileTexture(in.renderer);
  if (!m_pkTexture) return RESULT_NO_VALUE;
  return BxResult(effect->SetTexture(m_hParameter, m_pkTexture));
}

// Lets the parameter's own description, not the stored column count, decide how the packed floats
// are split into elements. Sizes round down to whole elements, and matrix or object parameters are
// refused.
uint32_t Binding::SetArrayValue(ID3DXBaseEffect* effect, const float* data, uint32_t bytes) {
  D3DXPARAMETER_DESC desc{};
  if (FAILED(effect->GetParameterDesc(m_hParameter, &desc))) return RESULT_FAILED;
  // Never more than the parameter holds.
  const uint32_t elements = std::max<uint32_t>(desc.Elements, 1);
  if (desc.Class == D3DXPC_SCALAR || (desc.Class == D3DXPC_VECTOR && desc.Columns == 1)) {
    return BxResult(effect->SetFloatArray(m_hParameter, data, std::min(bytes / 4, elements)));
  }
  if (desc.Class != D3DXPC_VECTOR) return RESULT_FAILED;
  // Elements of four floats already have the layout SetVectorArray expects and go straight from
  // the source.
  if (desc.Rows == 1 && desc.Columns == 4) {
    return BxResult(effect->SetVectorArray(m_hParameter, reinterpret_cast<const D3DXVECTOR4*>(data),
                                           std::min(bytes / 16, elements)));
  }
  const uint32_t columns = std::min<uint32_t>(std::max<uint32_t>(desc.Columns, 1), 4);
  // With three columns, 60 bytes hold 60 / 12 = 5 elements; a parameter of four elements takes 4.
  // The last limit is the size of g_akRepack.
  const uint32_t count = std::min({bytes / (4 * columns), elements, Info::MAX_ARRAY_ELEMENTS});
  if (count == 0) return RESULT_NO_VALUE;
  for (uint32_t e = 0; e < count; ++e) {
    float* out = &g_akRepack[e].x;
    // SetVectorArray steps by four floats, so narrower elements are padded; clearing removes what
    // an earlier call left. Element 2 of three columns reads data[6] to data[8].
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    std::memcpy(out, data + e * columns, columns * sizeof(float));
  }
  return BxResult(effect->SetVectorArray(m_hParameter, g_akRepack, count));
}

// Reads the constant registered under the parameter's name. The stored size is checked against the
// kind before any float is read, since the constant may have been registered with another shape.
uint32_t Binding::SetGlobalValue(ID3DXBaseEffect* effect) {
  uint32_t size = 0;
  const void* data = nullptr;
  if (!NiShaderFactory::GetGlobalConstant(m_kName, size, data) || !data) return RESULT_NO_VALUE;
  const auto* floats = static_cast<const float*>(data);
  switch (m_uiKind) {
    case Info::KIND_MATRIX: {
      D3DXMATRIX m;
      // These are the 16, 12 and 9 floats BxWidenMatrix accepts, so its result needs no check and
      // m is filled.
      if (size != 64 && size != 48 && size != 36) return RESULT_NO_VALUE;
      BxWidenMatrix(floats, size / 4, m);
      return BxResult(effect->SetMatrix(m_hParameter, &m));
    }
    case Info::KIND_VECTOR: {
      D3DXVECTOR4 v;
      // Lets through two or three floats exactly, or four and more, of which four are used;
      // BxWidenVector therefore cannot refuse.
      if (size != 8 && size != 12 && size < 16) return RESULT_NO_VALUE;
      BxWidenVector(floats, size / 4, v);
      return BxResult(effect->SetVector(m_hParameter, &v));
    }
    case Info::KIND_FLOAT:
      if (size != 4) return RESULT_NO_VALUE;
      return BxResult(effect->SetFloat(m_hParameter, floats[0]));
    case Info::KIND_BOOL:
      if (size != 1) return RESULT_NO_VALUE;
      return BxResult(effect->SetBool(m_hParameter, *static_cast<const uint8_t*>(data) != 0));
    case Info::KIND_INTEGER: {
      if (size != 4) return RESULT_NO_VALUE;
      int32_t value;
      // Copies the bit pattern, because the default was registered from an unsigned field and
      // SetInt takes a signed value.
      std::memcpy(&value, data, 4);
      return BxResult(effect->SetInt(m_hParameter, value));
    }
    case Info::KIND_ARRAY:
      if (size < 4) return RESULT_NO_VALUE;
      return SetArrayValue(effect, floats, size);
    default:
      return RESULT_NO_VALUE;
  }
}

// Takes the value from the extra data the geometry carries under the parameter's name. The class
// of the extra data must suit the kind; a mismatch gives RESULT_NO_VALUE and leaves the parameter
// alone.
uint32_t Binding::SetAttributeValue(ID3DXBaseEffect* effect, NiGeometry* geometry) {
  NiExtraData* extra = geometry->GetExtraData(m_kName);
  if (!extra) return RESULT_NO_VALUE;
  // Null when the extra data is of another class, so the cases below test it before use.
  auto* floats = NiDynamicCast<NiFloatsExtraData>(extra);
  switch (m_uiKind) {
    case Info::KIND_MATRIX: {
      D3DXMATRIX m;
      if (!floats || !floats->GetArray() || !BxWidenMatrix(floats->GetArray(), floats->GetSize(), m)) {
        return RESULT_NO_VALUE;
      }
      return BxResult(effect->SetMatrix(m_hParameter, &m));
    }
    case Info::KIND_VECTOR: {
      D3DXVECTOR4 v;
      if (auto* colour = NiDynamicCast<NiColorExtraData>(extra)) {
        const float* c = colour->GetValue();
        // A three-column parameter gets 1 as its fourth element, whatever alpha the colour holds.
        v = D3DXVECTOR4(c[0], c[1], c[2], m_uiColumns == 3 ? 1.0f : c[3]);
      } else if (!floats || !floats->GetArray() || !BxWidenVector(floats->GetArray(), floats->GetSize(), v)) {
        return RESULT_NO_VALUE;
      }
      return BxResult(effect->SetVector(m_hParameter, &v));
    }
    case Info::KIND_FLOAT:
      if (auto* one = NiDynamicCast<NiFloatExtraData>(extra)) return BxResult(effect->SetFloat(m_hParameter, one->GetValue()));
      // A float array is accepted for a single float too, and its first entry is used.
      if (floats && floats->GetSize() > 0) return BxResult(effect->SetFloat(m_hParameter, floats->GetValue(0)));
      return RESULT_NO_VALUE;
    case Info::KIND_BOOL:
      if (auto* flag = NiDynamicCast<NiBooleanExtraData>(extra)) return BxResult(effect->SetBool(m_hParameter, flag->GetValue()));
      return RESULT_NO_VALUE;
    case Info::KIND_INTEGER:
      if (auto* number = NiDynamicCast<NiIntegerExtraData>(extra)) return BxResult(effect->SetInt(m_hParameter, number->GetValue()));
      return RESULT_NO_VALUE;
    case Info::KIND_ARRAY:
      if (!floats || !floats->GetArray() || floats->GetSize() == 0) return RESULT_NO_VALUE;
      // The array size counts floats, while SetArrayValue expects bytes.
      return SetArrayValue(effect, floats->GetArray(), floats->GetSize() * 4);
    default:
      return RESULT_NO_VALUE;
  }
}
