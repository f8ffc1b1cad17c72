/*
 * Turns the techniques and parameters of a loaded D3DX effect into plain description records.
 * GetParameterInfo sorts parameters by type: numeric ones try the object rules, then predefined
 * semantics, then plain values, while textures have a path of their own. GetTechniqueInfo reads a
 * technique's annotations and the shader versions of its passes. Results point to file-level
 * records, so a caller copies what it needs before the next parse, and parsing belongs on one
 * thread. Automatic indices come from counters that run on between calls: call ResetIndices before
 * an effect file's parameters, then parse each parameter once, in order.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/material/NiShaderConstantNames.h"

namespace {

using Info = NiD3DXEffectParameterInfo;
using TextureInfo = NiD3DXEffectParameterTextureInfo;

// One record per kind, overwritten by the next parse of that kind.
NiD3DXEffectTechniqueInfo g_kTechnique;
NiD3DXEffectParameterMatrixInfo g_kMatrix;
NiD3DXEffectParameterVectorInfo g_kVector;
NiD3DXEffectParameterFloatInfo g_kFloat;
NiD3DXEffectParameterBoolInfo g_kBool;
NiD3DXEffectParameterIntegerInfo g_kInteger;
NiD3DXEffectParameterTextureInfo g_kTexture;
NiD3DXEffectParameterPredefinedInfo g_kPredefined;
NiD3DXEffectParameterObjectInfo g_kObject;
NiD3DXEffectParameterArrayInfo g_kArray;

// Index counters of one effect file: per object kind (those with their own), and shader maps.
uint32_t g_auiObjectIndex[NiD3DXEffectParser::OBJECT_KIND_COUNT];
// Advanced only by textures that end up as the "shader" map without an index of their own.
uint32_t g_uiShaderMapIndex = 0;

// An object kind as the "Object" annotation names it. The number also indexes g_auiObjectIndex, so
// it must stay below OBJECT_KIND_COUNT. With counted false, the kind gets index 0 unless the
// effect gives one.
struct PxNamedKind {
  const char* name;
  uint32_t kind;
  bool counted;
};

// PxPropertySuitsKind relies on this numbering: 1 to 7 are the lights, 8 to 11 the maps. A new
// kind has to fit those ranges, or they must change with it.
const PxNamedKind kObjectKinds[] = {
    {"GeneralLight", 1, true},           {"PointLight", 2, true},
    {"DirectionalLight", 3, true},       {"SpotLight", 4, true},
    {"ShadowPointLight", 5, true},       {"ShadowDirectionalLight", 6, true},
    {"ShadowSpotLight", 7, true},        {"EnvironmentMap", 8, false},
    {"ProjectedShadowMap", 9, true},     {"ProjectedLightMap", 10, true},
    {"FogMap", 11, false},
};

struct PxNamedValue {
  const char* name;
  uint32_t value;
};

// Base numbers of the property names. Gaps such as 2, 9 or 13 are variants reached through
// kModifiers. No entry may be 0, which LookupObjectProperty returns for an unknown name.
const PxNamedValue kObjectProperties[] = {
    {"Dimmer", 1},        {"Ambient", 5},
    {"Diffuse", 6},       {"Specular", 7},
    {"Position", 8},      {"Direction", 10},
    {"World", 12},        {"Attenuation", 15},
    {"SpotAttenuation", 14},
    {"Projection", 16},   {"ProjectionTranslation", 18},
    {"ClippingPlane", 20},
    {"TexCoordGen", 22},  {"WorldToShadowMapMatrix", 25},
    {"ShadowMap", 26},    {"TexSizeShadow", 27},
    {"ShadowBias", 28},   {"ShadowVSMPowerEpsilon", 29},
};

// A property, the annotation and value that turn it into its variant.
struct PxModifier {
  uint32_t property;
  const char* annotation;
  const char* value;
  uint32_t variant;
};

// Keep one row per property: PxObjectRules stops at the first row whose property matches, whether
// or not its annotation does. Example: "Diffuse" is 6, and with Usage = "Undimmed" it becomes 3.
const PxModifier kModifiers[] = {
    {5, "Usage", "Undimmed", 2},   {6, "Usage", "Undimmed", 3},  {7, "Usage", "Undimmed", 4},
    {8, "Space", "Model", 9},      {10, "Space", "Model", 11},   {12, "Space", "Model", 13},
    {15, "Attenuation", "Spot", 14}, {16, "Space", "Model", 17}, {18, "Space", "Model", 19},
    {20, "Space", "Model", 21},
};

const PxNamedValue kMapCodes[] = {
    {"base", 0x200000},   {"dark", 0x300000},   {"detail", 0x400000}, {"gloss", 0x500000},
    {"glow", 0x600000},   {"bump", 0x700000},   {"normal", 0x800000}, {"parallax", 0x900000},
};

// Null matches nothing, not even another null, so a description without a name simply fails the
// comparison.
bool PxSame(const char* a, const char* b) { return a && b && GbkEqualNoCase(a, b); }

bool PxIsNumeric(D3DXPARAMETER_TYPE type) {
  return type == D3DXPT_BOOL || type == D3DXPT_INT || type == D3DXPT_FLOAT;
}

// The annotation of that name (case-insensitive) among count annotations of object.
D3DXHANDLE PxFindAnnotation(ID3DXBaseEffect* effect, D3DXHANDLE object, uint32_t count, const char* key) {
  // When an annotation name occurs twice, differing in case, the first one wins.
  for (uint32_t i = 0; i < count; ++i) {
    D3DXHANDLE annotation = effect->GetAnnotation(object, i);
    D3DXPARAMETER_DESC desc{};
    if (annotation && SUCCEEDED(effect->GetParameterDesc(annotation, &desc)) && PxSame(desc.Name, key)) {
      return annotation;
    }
  }
  return nullptr;
}

// Readers of one annotation: false, out untouched, when it holds another kind of value.
bool PxReadString(ID3DXBaseEffect* effect, D3DXHANDLE annotation, std::string& out) {
  // The type is tested first so that a number is not taken for text. The characters returned by
  // GetString belong to the effect, hence the copy into out.
  D3DXPARAMETER_DESC desc{};
  LPCSTR text = nullptr;
  if (!annotation || FAILED(effect->GetParameterDesc(annotation, &desc)) || desc.Type != D3DXPT_STRING ||
      FAILED(effect->GetString(annotation, &text)) || !text) {
    return false;
  }
  out = text;
  return true;
}

// Only the element type is tested, not the shape: vectors of bool, int or float pass too, which
// PxReadVector depends on. A null handle fails, so the result of PxFindAnnotation can be handed to
// the readers directly.
bool PxIsScalarNumber(ID3DXBaseEffect* effect, D3DXHANDLE annotation) {
  D3DXPARAMETER_DESC desc{};
  return annotation && SUCCEEDED(effect->GetParameterDesc(annotation, &desc)) && PxIsNumeric(desc.Type);
}

bool PxReadInt(ID3DXBaseEffect* effect, D3DXHANDLE annotation, int32_t& out) {
  INT value = 0;
  if (!PxIsScalarNumber(effect, annotation) || FAILED(effect->GetInt(annotation, &value))) return false;
  out = value;
  return true;
}

bool PxReadBool(ID3DXBaseEffect* effect, D3DXHANDLE annotation, bool& out) {
  BOOL value = FALSE;
  if (!PxIsScalarNumber(effect, annotation) || FAILED(effect->GetBool(annotation, &value))) return false;
  out = value != FALSE;
  return true;
}

bool PxReadFloat(ID3DXBaseEffect* effect, D3DXHANDLE annotation, float& out) {
  FLOAT value = 0.0f;
  if (!PxIsScalarNumber(effect, annotation) || FAILED(effect->GetFloat(annotation, &value))) return false;
  out = value;
  return true;
}

bool PxReadVector(ID3DXBaseEffect* effect, D3DXHANDLE annotation, float* out) {
  D3DXVECTOR4 value(0, 0, 0, 0);
  if (!PxIsScalarNumber(effect, annotation) || FAILED(effect->GetVector(annotation, &value))) return false;
  out[0] = value.x;
  out[1] = value.y;
  out[2] = value.z;
  out[3] = value.w;
  return true;
}

const PxNamedKind* PxFindObjectKind(const char* name) {
  for (const PxNamedKind& k : kObjectKinds) {
    if (PxSame(k.name, name)) return &k;
  }
  return nullptr;
}

// Step 3 of the object rules: "ObjectIndex", else the kind's counter, else 0.
uint32_t PxObjectIndex(ID3DXBaseEffect* effect, D3DXHANDLE parameter, uint32_t annotations, const PxNamedKind& kind) {
  int32_t index = 0;
  // A given index leaves the counter alone. Without one, parameters of a counted kind are numbered
  // in parse order: three "PointLight" parameters get 0, 1 and 2, whichever properties they ask
  // for. Numeric and texture parameters draw from the same counters.
  if (PxReadInt(effect, PxFindAnnotation(effect, parameter, annotations, "ObjectIndex"), index)) {
    return uint32_t(index);
  }
  if (kind.counted) return g_auiObjectIndex[kind.kind]++;
  return 0;
}

// Which object kinds a property suits.
bool PxPropertySuitsKind(uint32_t property, uint32_t kind) {
  // Properties 8, 9, 12 and 13 suit kinds 1 to 11, 16 to 24 need a map (8 to 11), 26 suits none,
  // and the rest need a light (1 to 7). So "Projection" (16) on a "SpotLight" (4) is refused.
  if (property == 8 || property == 9 || property == 12 || property == 13) return kind >= 1 && kind <= 11;
  if (property >= 16 && property <= 24) return kind >= 8 && kind <= 11;
  if (property == 26) return false;
  return kind >= 1 && kind <= 7;
}

// ResetBase has to come first because it clears the name. A null name is stored as an empty
// string.
void PxFillBase(Info& info, const D3DXPARAMETER_DESC& desc) {
  info.ResetBase();
  info.m_kName = desc.Name ? desc.Name : "";
}

// Describes a parameter tied to a light or map by its "Object" annotation. Null means that the
// rules do not apply or the property was refused; PxNumericParameter then goes on to predefined
// semantics and plain values. g_kObject is written only after the last check, so a refused
// parameter leaves the earlier record intact.
Info* PxObjectRules(ID3DXBaseEffect* effect, D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc,
                    const std::string& semantic) {
  std::string objectName;
  if (!PxReadString(effect, PxFindAnnotation(effect, parameter, desc.Annotations, "Object"), objectName)) {
    return nullptr;
  }
  const PxNamedKind* kind = PxFindObjectKind(objectName.c_str());
  if (!kind) return nullptr;
  std::string propertyName;
  // "ObjectProperty" outranks the semantic. If it is missing, empty or not a string, the semantic
  // names the property: Object = "PointLight" with the semantic Position gives property 8.
  if (!PxReadString(effect, PxFindAnnotation(effect, parameter, desc.Annotations, "ObjectProperty"), propertyName) ||
      propertyName.empty()) {
    propertyName = semantic;
  }
  if (propertyName.empty()) return nullptr;
  // The counter moves here, before the property is looked up, so a parameter refused further down
  // has still used up an index of its kind.
  const uint32_t index = PxObjectIndex(effect, parameter, desc.Annotations, *kind);
  uint32_t property = NiD3DXEffectParser::LookupObjectProperty(propertyName.c_str());
  if (property == 0) return nullptr;
  if (!PxPropertySuitsKind(property, kind->kind)) {
    NiShaderFactory::ReportError(
        1, 0, "NiD3DXEffectParser Error: Semantic specified for incompatible object type on \"%s\" parameter\n",
        desc.Name ? desc.Name : "");
    return nullptr;
  }
  // The variant is chosen after the suitability test, which therefore sees the base number.
  for (const PxModifier& m : kModifiers) {
    if (m.property != property) continue;
    std::string value;
    if (PxReadString(effect, PxFindAnnotation(effect, parameter, desc.Annotations, m.annotation), value) &&
        PxSame(value.c_str(), m.value)) {
      property = m.variant;
    }
    break;
  }
  PxFillBase(g_kObject, desc);
  g_kObject.m_uiProperty = property;
  g_kObject.m_uiObjectType = kind->kind;
  g_kObject.m_uiObjectIndex = index;
  return &g_kObject;
}

// An array's values (or its minimum or maximum through an annotation handle) into out, packed
// columns floats per element; zeros when the read fails.
void PxReadArray(ID3DXBaseEffect* effect, D3DXHANDLE handle, uint32_t columns, uint32_t elements, float* out) {
  // out must hold MAX_ARRAY_FLOATS floats, as the whole buffer is cleared however few elements are
  // read. This also leaves zeros behind a shorter array.
  std::fill(out, out + Info::MAX_ARRAY_FLOATS, 0.0f);
  bool ok;
  if (columns <= 1) {
    ok = SUCCEEDED(effect->GetFloatArray(handle, out, elements));
  } else if (columns == 4) {
    ok = SUCCEEDED(effect->GetVectorArray(handle, reinterpret_cast<D3DXVECTOR4*>(out), elements));
  } else {
    // D3DX delivers four floats per vector, so elements of two or three columns pass through this
    // scratch array and are packed. With three columns, element 2 goes from s_akScratch[2] to out
    // + 6. PxValueRules has already limited elements to the size of the array.
    static D3DXVECTOR4 s_akScratch[Info::MAX_ARRAY_ELEMENTS];
    ok = SUCCEEDED(effect->GetVectorArray(handle, s_akScratch, elements));
    if (ok) {
      for (uint32_t e = 0; e < elements; ++e) {
        std::memcpy(out + e * columns, &s_akScratch[e].x, columns * sizeof(float));
      }
    }
  }
  // A failed read may have filled part of out, so it is zeroed again.
  if (!ok) std::fill(out, out + Info::MAX_ARRAY_FLOATS, 0.0f);
}

bool PxColourValue(const std::string& value) { return PxSame(value.c_str(), "color") || PxSame(value.c_str(), "colorswatch"); }

// The annotations of a value description (matrix, vector, float, bool, integer, array).
void PxValueAnnotations(ID3DXBaseEffect* effect, D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc, Info& info) {
  // info must be the file-level record of its kind with its defaults already set, because limits
  // and colour flags are written straight to g_kVector, g_kArray and the others. Annotations apply
  // in file order: a later "color" = false undoes an earlier "uiwidget" = "color".
  const Info::Kind kind = info.m_eKind;
  // An array can hold colours if it has four columns or one row per element. A float3 array passes
  // by the second test.
  const bool colourKind = kind == Info::KIND_VECTOR ||
                          (kind == Info::KIND_ARRAY && (desc.Columns == 4 || desc.Rows == 1));
  bool* colour = kind == Info::KIND_VECTOR  ? &g_kVector.m_bColor
                 : kind == Info::KIND_ARRAY ? &g_kArray.m_bColor
                                            : nullptr;
  for (uint32_t i = 0; i < desc.Annotations; ++i) {
    D3DXHANDLE annotation = effect->GetAnnotation(parameter, i);
    D3DXPARAMETER_DESC ad{};
    if (!annotation || FAILED(effect->GetParameterDesc(annotation, &ad)) || !ad.Name) continue;
    const char* key = ad.Name;
    std::string text;
    if (PxSame(key, "desc") || PxSame(key, "description") || PxSame(key, "uihelp")) {
      PxReadString(effect, annotation, info.m_kDescription);
    } else if (PxSame(key, "hidden")) {
      PxReadBool(effect, annotation, info.m_bHidden);
    } else if (PxSame(key, "uiwidget")) {
      if (!PxReadString(effect, annotation, text)) continue;
      if (PxSame(text.c_str(), "none")) {
        info.m_bHidden = true;
      } else if (colour && colourKind && PxColourValue(text)) {
        *colour = true;
      }
    } else if (PxSame(key, "color")) {
      // This is the one annotation that can also turn the flag off; "uiwidget" and "uitype" can
      // only set it.
      if (colour && colourKind) PxReadBool(effect, annotation, *colour);
    } else if (PxSame(key, "uitype")) {
      if (colour && colourKind && PxReadString(effect, annotation, text) && PxColourValue(text)) *colour = true;
    } else {
      const bool minimum = PxSame(key, "min") || PxSame(key, "uimin");
      const bool maximum = PxSame(key, "max") || PxSame(key, "uimax");
      if (!minimum && !maximum) continue;
      // Limits are kept for vectors, floats, integers and arrays. On a matrix or a bool they are
      // ignored.
      switch (kind) {
        case Info::KIND_VECTOR:
          PxReadVector(effect, annotation, minimum ? g_kVector.m_afMin : g_kVector.m_afMax);
          break;
        case Info::KIND_FLOAT:
          PxReadFloat(effect, annotation, minimum ? g_kFloat.m_fMin : g_kFloat.m_fMax);
          break;
        case Info::KIND_INTEGER: {
          int32_t value = 0;
          // The limits are stored unsigned: -1 is kept as 4294967295, and a cast to int32_t gives
          // -1 again.
          if (PxReadInt(effect, annotation, value)) (minimum ? g_kInteger.m_uiMin : g_kInteger.m_uiMax) = uint32_t(value);
          break;
        }
        case Info::KIND_ARRAY:
          // The limit needs exactly the parameter's shape, because PxReadArray fetches the
          // parameter's number of columns and elements from it. With another shape the limit stays
          // at zero.
          if (ad.Rows == desc.Rows && ad.Columns == desc.Columns && ad.Elements == desc.Elements &&
              PxIsNumeric(ad.Type)) {
            PxReadArray(effect, annotation, g_kArray.m_uiColumns, g_kArray.m_uiElements,
                        minimum ? g_kArray.m_afMin : g_kArray.m_afMax);
          }
          break;
        default:
          break;
      }
    }
  }
}

// Describes a parameter by its own value: the class and type pick the record, the value now in the
// effect becomes the default, and the annotations refine it. Null for what has no record, such as
// structs, int or bool vectors and matrices, vectors wider than four, and float arrays longer than
// MAX_ARRAY_ELEMENTS.
Info* PxValueRules(ID3DXBaseEffect* effect, D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc, bool global) {
  D3DXPARAMETER_CLASS cls = desc.Class;
  const bool matrix = cls == D3DXPC_MATRIX_ROWS || cls == D3DXPC_MATRIX_COLUMNS;
  // One-column vectors and one-by-one matrices are scalars.
  if ((cls == D3DXPC_VECTOR && desc.Columns == 1) || (matrix && desc.Rows * desc.Columns == 1)) cls = D3DXPC_SCALAR;
  Info* info = nullptr;
  // D3DX reports 0 elements for a parameter that is not an array, and an array of one is handled
  // as a single value. Matrix arrays and arrays of int or bool do not take this branch.
  if (desc.Type == D3DXPT_FLOAT && desc.Elements > 1 && (cls == D3DXPC_SCALAR || cls == D3DXPC_VECTOR)) {
    // The record's buffers and the scratch array in PxReadArray have fixed sizes, so larger arrays
    // are turned away before anything is written.
    if (desc.Elements > Info::MAX_ARRAY_ELEMENTS || desc.Columns > 4) return nullptr;
    PxFillBase(g_kArray, desc);
    g_kArray.m_uiRows = desc.Rows;
    g_kArray.m_uiColumns = cls == D3DXPC_SCALAR ? 1 : desc.Columns;
    g_kArray.m_uiElements = desc.Elements;
    g_kArray.m_bColor = false;
    std::fill(std::begin(g_kArray.m_afMin), std::end(g_kArray.m_afMin), 0.0f);
    std::fill(std::begin(g_kArray.m_afMax), std::end(g_kArray.m_afMax), 0.0f);
    PxReadArray(effect, parameter, g_kArray.m_uiColumns, g_kArray.m_uiElements, g_kArray.m_afValue);
    info = &g_kArray;
  } else if (cls == D3DXPC_MATRIX_ROWS || cls == D3DXPC_MATRIX_COLUMNS) {
    if (desc.Type != D3DXPT_FLOAT) return nullptr;
    PxFillBase(g_kMatrix, desc);
    g_kMatrix.m_uiRows = desc.Rows;
    g_kMatrix.m_uiColumns = desc.Columns;
    D3DXMATRIX value;
    // A column-class matrix is read as it is, a row-class one transposed. If the read fails, the
    // identity is used, unlike the zeros of the other kinds.
    const HRESULT hr =
        cls == D3DXPC_MATRIX_COLUMNS ? effect->GetMatrix(parameter, &value) : effect->GetMatrixTranspose(parameter, &value);
    if (FAILED(hr)) D3DXMatrixIdentity(&value);
    std::memcpy(g_kMatrix.m_afValue, &value._11, sizeof g_kMatrix.m_afValue);
    info = &g_kMatrix;
  } else if (cls == D3DXPC_VECTOR) {
    if (desc.Type != D3DXPT_FLOAT || desc.Columns > 4) return nullptr;
    PxFillBase(g_kVector, desc);
    g_kVector.m_uiRows = desc.Rows;
    g_kVector.m_uiColumns = desc.Columns;
    g_kVector.m_bColor = false;
    std::fill(std::begin(g_kVector.m_afMin), std::end(g_kVector.m_afMin), 0.0f);
    std::fill(std::begin(g_kVector.m_afMax), std::end(g_kVector.m_afMax), 0.0f);
    D3DXVECTOR4 value(0, 0, 0, 0);
    if (FAILED(effect->GetVector(parameter, &value))) value = D3DXVECTOR4(0, 0, 0, 0);
    std::memcpy(g_kVector.m_afValue, &value.x, sizeof g_kVector.m_afValue);
    info = &g_kVector;
  } else if (cls == D3DXPC_SCALAR) {
    if (desc.Type == D3DXPT_FLOAT) {
      PxFillBase(g_kFloat, desc);
      g_kFloat.m_fMin = g_kFloat.m_fMax = 0.0f;
      if (FAILED(effect->GetFloat(parameter, &g_kFloat.m_fValue))) g_kFloat.m_fValue = 0.0f;
      info = &g_kFloat;
    } else if (desc.Type == D3DXPT_BOOL) {
      PxFillBase(g_kBool, desc);
      BOOL value = FALSE;
      g_kBool.m_bValue = SUCCEEDED(effect->GetBool(parameter, &value)) && value != FALSE;
      info = &g_kBool;
    } else {
      PxFillBase(g_kInteger, desc);
      g_kInteger.m_uiMin = g_kInteger.m_uiMax = 0;
      INT value = 0;
      // Negative values keep their bit pattern, as the limits do. Only int arrives here, since
      // GetParameterInfo passes on just bool, int and float.
      g_kInteger.m_uiValue = SUCCEEDED(effect->GetInt(parameter, &value)) ? uint32_t(value) : 0u;
      info = &g_kInteger;
    }
  } else {
    return nullptr;
  }
  // This has to follow the branches above, whose defaults would otherwise overwrite the limits and
  // colour flag read from the annotations.
  PxValueAnnotations(effect, parameter, desc, *info);
  // Set at the end because ResetBase, called through PxFillBase, clears the flag.
  info->m_bGlobal = global;
  return info;
}

// Decides which rules a bool, int or float parameter falls under. "VarType" outranks the semantic.
// ATTRIBUTE and GLOBAL lead straight to PxValueRules; the others try the object rules, then the
// predefined semantics, and end as plain values with m_bGlobal false if neither fits. The semantic
// StandardsGlobal gives no record at all.
Info* PxNumericParameter(ID3DXBaseEffect* effect, D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc) {
  std::string semantic = desc.Semantic ? desc.Semantic : "";
  if (PxSame(semantic.c_str(), "StandardsGlobal")) return nullptr;
  bool attribute = false;
  bool global = false;
  std::string varType;
  if (PxReadString(effect, PxFindAnnotation(effect, parameter, desc.Annotations, "VarType"), varType)) {
    if (PxSame(varType.c_str(), "ATTRIBUTE")) {
      attribute = true;
    } else if (PxSame(varType.c_str(), "GLOBAL")) {
      global = true;
    } else if (PxSame(varType.c_str(), "PREDEFINED")) {
      // "DefinedMapping" takes the place of the semantic, so the object and predefined lookups
      // below both use it. If it is missing or empty, the semantic stays.
      std::string mapping;
      if (PxReadString(effect, PxFindAnnotation(effect, parameter, desc.Annotations, "DefinedMapping"), mapping) &&
          !mapping.empty()) {
        semantic = mapping;
      }
    }
  } else if (semantic == "ATTRIBUTE") {
    // Unlike the "VarType" values, the semantic must match in exact case: "Attribute" is not
    // recognised here and goes on to the object and predefined lookups.
    attribute = true;
  } else if (semantic == "GLOBAL") {
    global = true;
  }
  if (!attribute && !global) {
    // Objects come first, so that a semantic such as "World" next to an "Object" annotation is
    // tried as a property of that object before the predefined names are searched.
    if (Info* object = PxObjectRules(effect, parameter, desc, semantic)) return object;
    uint32_t mapping = 0;
    if (!semantic.empty() && NiD3DXEffectParser::LookupPredefinedSemantic(semantic.c_str(), mapping)) {
      PxFillBase(g_kPredefined, desc);
      g_kPredefined.m_kSemantic = semantic;
      g_kPredefined.m_uiMapping = mapping;
      // Mappings 33 to 36 keep the array length, raised to 1 for a parameter that is no array and
      // so reports 0 elements. Other mappings get 1 even on an array.
      g_kPredefined.m_uiArrayCount = mapping >= 33 && mapping <= 36 ? std::max<uint32_t>(desc.Elements, 1) : 1;
      int32_t index = 0;
      PxReadInt(effect, PxFindAnnotation(effect, parameter, desc.Annotations, "NTMIndex"), index);
      g_kPredefined.m_uiMapIndex = uint32_t(index);
      return &g_kPredefined;
    }
  }
  return PxValueRules(effect, parameter, desc, global);
}

Info* PxTextureParameter(ID3DXBaseEffect* effect, D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc) {
  // The record is reused, so its fields are set back first; otherwise a texture without
  // annotations would show the file or map of the one before. Sizes and map index stay -1 when no
  // annotation gives them.
  TextureInfo& t = g_kTexture;
  PxFillBase(t, desc);
  t.m_pkTexture = nullptr;
  t.m_kFileName.clear();
  t.m_kFunction.clear();
  t.m_kTarget.clear();
  t.m_iWidth = t.m_iHeight = t.m_iDepth = -1;
  t.m_uiTextureType = TextureInfo::TYPE_2D;
  t.m_kMapName.clear();
  t.m_iMapIndex = -1;
  t.m_uiObjectType = 0;
  t.m_uiObjectIndex = 0;
  std::string objectName;
  bool hasObject = false;
  for (uint32_t i = 0; i < desc.Annotations; ++i) {
    D3DXHANDLE annotation = effect->GetAnnotation(parameter, i);
    D3DXPARAMETER_DESC ad{};
    if (!annotation || FAILED(effect->GetParameterDesc(annotation, &ad)) || !ad.Name) continue;
    const char* key = ad.Name;
    std::string text;
    int32_t number = 0;
    if (PxSame(key, "desc") || PxSame(key, "description") || PxSame(key, "uihelp")) {
      PxReadString(effect, annotation, t.m_kDescription);
    } else if (PxSame(key, "hidden")) {
      PxReadBool(effect, annotation, t.m_bHidden);
    } else if (PxSame(key, "uiwidget")) {
      if (PxReadString(effect, annotation, text) && PxSame(text.c_str(), "none")) t.m_bHidden = true;
    } else if (PxSame(key, "name")) {
      PxReadString(effect, annotation, t.m_kFileName);
    } else if (PxSame(key, "function")) {
      PxReadString(effect, annotation, t.m_kFunction);
    } else if (PxSame(key, "target")) {
      PxReadString(effect, annotation, t.m_kTarget);
    } else if (PxSame(key, "width")) {
      PxReadInt(effect, annotation, t.m_iWidth);
    } else if (PxSame(key, "height")) {
      PxReadInt(effect, annotation, t.m_iHeight);
    } else if (PxSame(key, "depth")) {
      PxReadInt(effect, annotation, t.m_iDepth);
    } else if (PxSame(key, "type")) {
      if (PxReadString(effect, annotation, text)) {
        // The 2D default holds only while no "type" string is present: a string other than
        // "volume" or "cube" gives TYPE_UNKNOWN.
        t.m_uiTextureType = PxSame(text.c_str(), "volume") ? TextureInfo::TYPE_VOLUME
                            : PxSame(text.c_str(), "cube") ? TextureInfo::TYPE_CUBE
                                                           : TextureInfo::TYPE_UNKNOWN;
      }
    } else if (PxSame(key, "NTM")) {
      PxReadString(effect, annotation, t.m_kMapName);
    } else if (PxSame(key, "NTMIndex")) {
      if (PxReadInt(effect, annotation, number)) t.m_iMapIndex = number;
    } else if (PxSame(key, "Object")) {
      hasObject = PxReadString(effect, annotation, objectName);
    }
  }
  if (hasObject) {
    // A known object outranks a named map, so the map name is dropped. An unknown kind leaves the
    // object type at 0, and the texture is treated as if it had no object.
    if (const PxNamedKind* kind = PxFindObjectKind(objectName.c_str())) {
      t.m_uiObjectType = kind->kind;
      t.m_uiObjectIndex = PxObjectIndex(effect, parameter, desc.Annotations, *kind);
      t.m_kMapName.clear();
    }
  }
  // Texture files are looked for in the game's file system (archives included), never beside
  // the process.
  if (!t.m_kFileName.empty() && !NiFile::Access(t.m_kFileName.c_str(), NiFile::READ_ONLY)) t.m_kFileName.clear();
  // Reached too when the file name was dropped just above. The texture then counts as a map,
  // "shader" unless "NTM" names another. Two "shader" textures without an index get 0 and 1; one
  // with its own "NTMIndex" leaves the counter alone.
  if (t.m_kFileName.empty() && t.m_kFunction.empty() && t.m_uiObjectType == 0) {
    if (t.m_kMapName.empty()) t.m_kMapName = "shader";
    if (t.m_kMapName == "shader" && t.m_iMapIndex < 0) t.m_iMapIndex = int32_t(g_uiShaderMapIndex++);
  }
  IDirect3DBaseTexture9* current = nullptr;
  // GetTexture adds a reference, which is given back at once. The pointer stays valid while the
  // effect or another owner keeps the texture, so code that stores it needs a reference of its
  // own.
  if (SUCCEEDED(effect->GetTexture(parameter, &current)) && current) {
    t.m_pkTexture = current;
    current->Release();  // the record does not hold it
  }
  return &t;
}

}  // namespace

void NiD3DXEffectTechniqueInfo::Reset() { *this = NiD3DXEffectTechniqueInfo(); }

// m_eKind is left as it is: each record serves one kind across parses, and PxValueAnnotations
// reads the kind after this reset.
void NiD3DXEffectParameterInfo::ResetBase() {
  m_bGlobal = false;
  m_bHidden = false;
  m_kName.clear();
  m_kDescription.clear();
}

// For an index past the last technique GetTechnique gives null, which the other overload answers
// with null.
NiD3DXEffectTechniqueInfo* NiD3DXEffectParser::GetTechniqueInfo(ID3DXBaseEffect* effect, uint32_t index) {
  return effect ? GetTechniqueInfo(effect, effect->GetTechnique(index)) : nullptr;
}

// The record is reset only once the description has been read, so a failed call leaves the
// previous result in place. An annotation of the wrong type keeps the field's default.
NiD3DXEffectTechniqueInfo* NiD3DXEffectParser::GetTechniqueInfo(ID3DXBaseEffect* effect, D3DXHANDLE technique) {
  D3DXTECHNIQUE_DESC desc{};
  if (!effect || !technique || FAILED(effect->GetTechniqueDesc(technique, &desc))) return nullptr;
  NiD3DXEffectTechniqueInfo& t = g_kTechnique;
  t.Reset();
  t.m_hTechnique = technique;
  t.m_kTechniqueName = desc.Name ? desc.Name : "";
  bool named = false;
  for (uint32_t i = 0; i < desc.Annotations; ++i) {
    D3DXHANDLE annotation = effect->GetAnnotation(technique, i);
    D3DXPARAMETER_DESC ad{};
    if (!annotation || FAILED(effect->GetParameterDesc(annotation, &ad)) || !ad.Name) continue;
    const char* key = ad.Name;
    int32_t number = 0;
    std::string text;
    if (PxSame(key, "shadername")) {
      // An earlier name still counts if a second annotation of this name is not a string.
      named = PxReadString(effect, annotation, t.m_kShaderName) || named;
    } else if (PxSame(key, "desc") || PxSame(key, "description") || PxSame(key, "uihelp")) {
      PxReadString(effect, annotation, t.m_kDescription);
    } else if (PxSame(key, "implementation")) {
      if (PxReadInt(effect, annotation, number)) t.m_uiImplementation = uint32_t(number);
    } else if (PxSame(key, "userversion")) {
      if (PxReadInt(effect, annotation, number)) t.m_uiUserVersion = uint32_t(number);
    } else if (PxSame(key, "bonesperpartition")) {
      if (PxReadInt(effect, annotation, number)) t.m_uiBonesPerPartition = uint32_t(number);
    } else if (PxSame(key, "nbtmethod")) {
      if (!PxReadString(effect, annotation, text)) continue;
      if (PxSame(text.c_str(), "NDL")) {
        t.m_uiNBTMethod = NBT_METHOD_NDL;
      } else if (PxSame(text.c_str(), "MAX")) {
        t.m_uiNBTMethod = NBT_METHOD_NDL;
        NiShaderFactory::ReportError(1, 0,
                                     "NiD3DXEffectParser Warning: deprecated \"MAX\" value assigned to the "
                                     "\"NBTMethod\" annotation specified on \"%s\" technique",
                                     t.m_kTechniqueName.c_str());
      } else if (PxSame(text.c_str(), "ATI")) {
        t.m_uiNBTMethod = NBT_METHOD_ATI;
      } else {
        // An unknown string selects NONE, while an annotation that is not a string keeps the
        // default.
        t.m_uiNBTMethod = NBT_METHOD_NONE;
      }
    } else if (PxSame(key, "nbtsourceuv")) {
      // A string (normally "nbtuvdefault") keeps the default.
      if (PxReadInt(effect, annotation, number)) t.m_uiNBTSourceUV = uint32_t(number);
    } else if (PxSame(key, "usesnirenderstate")) {
      PxReadBool(effect, annotation, t.m_bUsesNiRenderState);
    } else if (PxSame(key, "usesnilightstate")) {
      PxReadBool(effect, annotation, t.m_bUsesNiLightState);
    } else if (PxSame(key, "softwarevprequired")) {
      PxReadBool(effect, annotation, t.m_bSoftwareVPRequired);
    } else if (PxSame(key, "softwarevpfallback")) {
      PxReadBool(effect, annotation, t.m_bSoftwareVPFallback);
    }
  }
  if (!named || t.m_kShaderName.empty()) t.m_kShaderName = t.m_kTechniqueName;
  // D3DXGetShaderVersion puts the major and minor number below a prefix for the shader type, so
  // within one type the larger number is the higher version: vs_1_1 is 0xFFFE0101, vs_2_0 is
  // 0xFFFE0200. The record keeps the highest found among the passes; a pass without a shader
  // function does not count.
  for (uint32_t p = 0; p < desc.Passes; ++p) {
    D3DXPASS_DESC pass{};
    D3DXHANDLE handle = effect->GetPass(technique, p);
    if (!handle || FAILED(effect->GetPassDesc(handle, &pass))) continue;
    if (pass.pVertexShaderFunction) {
      t.m_uiVSVersion = std::max<uint32_t>(t.m_uiVSVersion, D3DXGetShaderVersion(pass.pVertexShaderFunction));
    }
    if (pass.pPixelShaderFunction) {
      t.m_uiPSVersion = std::max<uint32_t>(t.m_uiPSVersion, D3DXGetShaderVersion(pass.pPixelShaderFunction));
    }
  }
  return &t;
}

// The null parent selects top-level parameters, not members of a struct.
NiD3DXEffectParameterInfo* NiD3DXEffectParser::GetParameterInfo(ID3DXBaseEffect* effect, uint32_t index) {
  return effect ? GetParameterInfo(effect, effect->GetParameter(nullptr, index)) : nullptr;
}

NiD3DXEffectParameterInfo* NiD3DXEffectParser::GetParameterInfo(ID3DXBaseEffect* effect, D3DXHANDLE parameter) {
  D3DXPARAMETER_DESC desc{};
  if (!effect || !parameter || FAILED(effect->GetParameterDesc(parameter, &desc))) return nullptr;
  // Other types, such as samplers, strings and shaders, have no record. A null result therefore
  // does not mark the end of the parameters; the caller goes by the effect's parameter count.
  switch (desc.Type) {
    case D3DXPT_BOOL:
    case D3DXPT_INT:
    case D3DXPT_FLOAT:
      return PxNumericParameter(effect, parameter, desc);
    case D3DXPT_TEXTURE:
    case D3DXPT_TEXTURE2D:
    case D3DXPT_TEXTURE3D:
    case D3DXPT_TEXTURECUBE:
      return PxTextureParameter(effect, parameter, desc);
    default:
      return nullptr;
  }
}

// Without this call between two effects the numbering would run on: after a file with two
// automatic "shader" maps, the first one of the next file would get 2 instead of 0.
void NiD3DXEffectParser::ResetIndices() {
  std::fill(std::begin(g_auiObjectIndex), std::end(g_auiObjectIndex), 0u);
  g_uiShaderMapIndex = 0;
}

uint32_t NiD3DXEffectParser::LookupObjectKind(const char* name) {
  const PxNamedKind* kind = PxFindObjectKind(name);
  return kind ? kind->kind : 0;
}

uint32_t NiD3DXEffectParser::LookupObjectProperty(const char* name) {
  for (const PxNamedValue& p : kObjectProperties) {
    if (PxSame(p.name, name)) return p.value;
  }
  return 0;
}

// Looks the semantic up as written, then in one normal spelling, so that several ways to write an
// inverse or transposed matrix reach the same entry. mapping is left untouched when the result is
// false.
bool NiD3DXEffectParser::LookupPredefinedSemantic(const char* semantic, uint32_t& mapping) {
  if (!semantic || !*semantic) return false;
  uint32_t id = 0;
  uint32_t index = 0;
  // An id of 0 counts as not found. The index LookupPredefined delivers is not passed on.
  if (NiShaderConstantNames::LookupPredefined(semantic, id, index) && id != 0) {
    mapping = id;
    return true;
  }
  std::string rest(semantic);
  // The cast matters because tolower is undefined for negative values, which a plain char gives
  // for bytes above 127.
  for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
  // least is the length of the tail plus one, so at least one character is left after cutting and
  // rest.size() - n cannot wrap around.
  const auto endsWith = [&rest](const char* tail, size_t least) {
    const size_t n = std::strlen(tail);
    return rest.size() >= least && rest.compare(rest.size() - n, n, tail) == 0;
  };
  bool inverse = false;
  bool transpose = false;
  // The transpose ending is cut before the inverse is looked for, because it stands last:
  // "WorldInverseTranspose" becomes "worldinverse" here and "world" in the next step.
  if (endsWith("it", 3)) {
    rest.resize(rest.size() - 2);
    inverse = transpose = true;
  } else if (endsWith("transpose", 10)) {
    rest.resize(rest.size() - 9);
    transpose = true;
  } else if (endsWith("trans", 6)) {
    rest.resize(rest.size() - 5);
    transpose = true;
  }
  // At most one inverse mark is removed in this step, the prefix before the endings. The length
  // test keeps a bare "inv" from turning into an empty name.
  if (rest.size() >= 4 && rest.compare(0, 3, "inv") == 0) {
    rest.erase(0, 3);
    inverse = true;
  } else if (endsWith("i", 2)) {
    rest.resize(rest.size() - 1);
    inverse = true;
  } else if (endsWith("inverse", 8)) {
    rest.resize(rest.size() - 7);
    inverse = true;
  }
  // "WorldIT", "InvWorldTranspose" and "WorldInverseTranspose" all arrive here as
  // "InvworldTranspose"; "ViewI" gives "Invview".
  const std::string text = (inverse ? "Inv" : "") + rest + (transpose ? "Transpose" : "");
  index = 0;
  if (!NiShaderConstantNames::LookupPredefined(text.c_str(), id, index) || id == 0) return false;
  mapping = id;
  return true;
}

// The maps in kMapCodes have one code each and ignore index. "decal" with index 2 gives 0x1000002;
// a name not in the table, "shader" included, gives 0x2000003 for index 3. The mask keeps a large
// index out of the bits that tell the groups apart. A null name gives 0.
uint32_t NiD3DXEffectParser::GetMapCode(const char* mapName, uint32_t index) {
  if (!mapName) return 0;
  for (const PxNamedValue& m : kMapCodes) {
    if (PxSame(m.name, mapName)) return m.value;
  }
  if (PxSame(mapName, "decal")) return 0x1000000 + (index & 0xFFFF);
  return 0x2000000 + (index & 0xFFFF);
}
