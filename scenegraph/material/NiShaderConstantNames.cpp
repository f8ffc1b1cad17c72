/*
 * Turns shader constant names into ids, value types and shapes, and finds the light or texture
 * effect behind an object constant. Init copies two literal tables into heap tables of interned
 * names and fills the shape table, all of them globals of this file that the lookups share. Init
 * must therefore run before a lookup can succeed, and after Shutdown name lookups return false.
 * The type and mapping rules are plain range tests on ids and need no table. The effect search
 * works on the state passed in and uses none of the globals.
 */
#include "scenegraph/material/NiShaderConstantNames.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "scenegraph/core/scene/NiDynamicEffect.h"

namespace {

// Literal row from which Init builds a NamedId. 138 rows cover the 118 ids 0 to 117, since 20 ids
// have a second spelling.
struct PredefinedName {
  uint32_t id;
  const char* name;
};

// In lookup order: the first name of an id is its canonical one.
const PredefinedName kPredefinedNames[] = {
    {0, "Invalid"}, {1, "Proj"}, {1, "Projection"}, {2, "InvProj"}, {2, "InvProjection"}, {3, "View"}, {4, "InvView"},
    {5, "World"}, {6, "InvWorld"}, {7, "WorldView"}, {8, "InvWorldView"}, {9, "ViewProj"}, {9, "ViewProjection"},
    {10, "InvViewProj"}, {10, "InvViewProjection"}, {11, "WorldViewProj"}, {11, "WorldViewProjection"},
    {12, "InvWorldViewProj"}, {12, "InvWorldViewProjection"}, {13, "ProjTranspose"}, {13, "ProjectionTranspose"},
    {14, "InvProjTranspose"}, {14, "InvProjectionTranspose"}, {15, "ViewTranspose"}, {16, "InvViewTranspose"},
    {17, "WorldTranspose"}, {18, "InvWorldTranspose"}, {19, "WorldViewTranspose"}, {20, "InvWorldViewTranspose"},
    {21, "ViewProjTranspose"}, {21, "ViewProjectionTranspose"}, {22, "InvViewProjTranspose"},
    {22, "InvViewProjectionTranspose"}, {23, "WorldViewProjTranspose"}, {23, "WorldViewProjectionTranspose"},
    {24, "InvWorldViewProjTranspose"}, {24, "InvWorldViewProjectionTranspose"}, {25, "SkinWorldView"},
    {26, "InvSkinWorldView"}, {27, "SkinWorldViewTranspose"}, {28, "InvSkinWorldViewTranspose"},
    {29, "SkinWorldViewProj"}, {29, "SkinWorldViewProjection"}, {30, "InvSkinWorldViewProj"},
    {30, "InvSkinWorldViewProjection"}, {31, "SkinWorldViewProjTranspose"}, {31, "SkinWorldViewProjectionTranspose"},
    {32, "InvSkinWorldViewProjTranspose"}, {32, "InvSkinWorldViewProjectionTranspose"}, {33, "BoneMatrix3"},
    {34, "BoneMatrix4"}, {35, "SkinBoneMatrix3"}, {36, "SkinBoneMatrix4"}, {37, "TexTransformBase"},
    {38, "InvTexTransformBase"}, {39, "TexTransformBaseTranspose"}, {40, "InvTexTransformBaseTranspose"},
    {41, "TexTransformDark"}, {42, "InvTexTransformDark"}, {43, "TexTransformDarkTranspose"},
    {44, "InvTexTransformDarkTranspose"}, {45, "TexTransformDetail"}, {46, "InvTexTransformDetail"},
    {47, "TexTransformDetailTranspose"}, {48, "InvTexTransformDetailTranspose"}, {49, "TexTransformGloss"},
    {50, "InvTexTransformGloss"}, {51, "TexTransformGlossTranspose"}, {52, "InvTexTransformGlossTranspose"},
    {53, "TexTransformGlow"}, {54, "InvTexTransformGlow"}, {55, "TexTransformGlowTranspose"},
    {56, "InvTexTransformGlowTranspose"}, {57, "TexTransformBump"}, {58, "InvTexTransformBump"},
    {59, "TexTransformBumpTranspose"}, {60, "InvTexTransformBumpTranspose"}, {61, "TexTransformDecal"},
    {62, "InvTexTransformDecal"}, {63, "TexTransformDecalTranspose"}, {64, "InvTexTransformDecalTranspose"},
    {65, "TexTransformShader"}, {66, "InvTexTransformShader"}, {67, "TexTransformShaderTranspose"},
    {68, "InvTexTransformShaderTranspose"}, {69, "LightPosWS"}, {70, "LightDirWS"}, {71, "LightPosOS"},
    {72, "LightDirOS"}, {73, "MaterialDiffuse"}, {73, "Diffuse"}, {74, "MaterialAmbient"}, {74, "Ambient"},
    {75, "MaterialSpecular"}, {75, "Specular"}, {76, "MaterialEmissive"}, {77, "MaterialPower"},
    {77, "SpecularPower"}, {78, "EyePos"}, {79, "EyeDir"}, {80, "TaylorSin"}, {81, "TaylorCos"}, {82, "time"},
    {83, "sin_time"}, {84, "cos_time"}, {85, "tan_time"}, {86, "time_sin_cos_tan"}, {87, "AmbientLight"},
    {92, "TexTransformParallax"}, {93, "InvTexTransformParallax"}, {94, "TexTransformParallaxTranspose"},
    {95, "InvTexTransformParallaxTranspose"}, {88, "TexTransformNormal"}, {89, "InvTexTransformNormal"},
    {90, "TexTransformNormalTranspose"}, {91, "InvTexTransformNormalTranspose"}, {96, "SkinWorld"},
    {97, "InvSkinWorld"}, {98, "SkinWorldTranspose"}, {99, "InvSkinWorldTranspose"}, {100, "FogDensity"},
    {101, "FogNearFar"}, {102, "FogColor"}, {103, "BumpMatrix"}, {104, "BumpLumaAndScale"}, {105, "ParallaxOffset"},
    {106, "TexSizeBase"}, {107, "TexSizeDark"}, {108, "TexSizeDetail"}, {109, "TexSizeGloss"}, {110, "TexSizeGlow"},
    {111, "TexSizeBump"}, {112, "TexSizeNormal"}, {113, "TexSizeParallax"}, {114, "TexSizeDecal"},
    {115, "TexSizeShader"}, {116, "AlphaTestFunction"}, {117, "AlphaTestRef"},
};
// Init loops up to this constant, so a row added without raising it stops the build here rather
// than being dropped or read past the end.
static_assert(sizeof kPredefinedNames / sizeof kPredefinedNames[0] == NiShaderConstantNames::PREDEFINED_ENTRY_COUNT);

// Object ids are positions.
const char* const kObjectNames[] = {
    "Invalid",         "Dimmer",
    "UndimmedAmbient", "UndimmedDiffuse",
    "UndimmedSpecular", "Ambient",
    "Diffuse",          "Specular",
    "WorldPosition",    "ModelPosition",
    "WorldDirection",   "ModelDirection",
    "WorldTransform",   "ModelTransform",
    "SpotAttenuation",  "Attenuation",
    "WorldProjectionMatrix",      "ModelProjectionMatrix",
    "WorldProjectionTranslation", "ModelProjectionTranslation",
    "WorldClippingPlane",         "ModelClippingPlane",
    "TexCoordGen",                "WorldProjectionTransform",
    "ModelProjectionTransform",   "WorldToShadowMapMatrix",
    "ShadowMap",                  "TexSizeShadow",
    "ShadowBias",                 "ShadowVSMPowerEpsilon",
};
// Inserting a name in the middle would pass this check once the count is raised, but it would
// shift the later ids, which InitObjectShapes and IsObjectMappingValid use as fixed numbers.
static_assert(sizeof kObjectNames / sizeof kObjectNames[0] == NiShaderConstantNames::OBJECT_ENTRY_COUNT);

struct NamedId : public NiMemObject {
  uint32_t id = 0;
  NiInternedString name;
};

// Null with count 0 means the table is not built; the lookups test the pointer and report failure.
NamedId* g_predefined = nullptr;
uint32_t g_predefinedCount = 0;
NamedId* g_objects = nullptr;
uint32_t g_objectCount = 0;
// One row more than there are object ids, so that a clamped id still has a row to read.
NiShaderConstantNames::ObjectShape g_shapes[NiShaderConstantNames::OBJECT_SHAPE_LAST + 1];

// Turns an allocation failure into null so that Init can report it by its return value.
NamedId* MakeTable(uint32_t count) {
  try {
    return new NamedId[count];
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool SameName(const NiInternedString& name, const char* text) { return name.EqualsTextNoCase(text); }

// Returns the first row with the id, which makes row order matter: id 1 yields "Proj", not
// "Projection". It searches instead of indexing because ids repeat and rows 92 to 95 stand before
// 88 to 91.
bool FindName(const NamedId* table, uint32_t count, uint32_t id, NiInternedString& name) {
  if (!table) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (table[i].id == id) {
      name = table[i].name;
      return true;
    }
  }
  return false;
}

// A null or switched-off effect matches nothing. With anyLight the kind is ignored and the effect
// type has to lie in 1 to MAX_LIGHT_TYPE, which keeps texture effects out.
bool IsLightOfKind(const NiDynamicEffect* effect, uint32_t kind, bool anyLight) {
  if (!effect || !effect->GetSwitch()) return false;
  const uint32_t type = effect->GetEffectType();
  return anyLight ? (type >= 1 && type <= NiDynamicEffect::MAX_LIGHT_TYPE) : type == kind;
}

// The index counts matching lights only, in list order. With a point light, a spot light, a
// switched-off point light and another point light in the list, kind 2 and index 1 give the fourth
// one.
NiDynamicEffect* NthLight(const NiTPointerList<NiDynamicEffect*>& lights, uint32_t kind, bool anyLight,
                          uint32_t index) {
  uint32_t count = 0;
  for (NiTListIterator pos = lights.GetHeadPos(); pos; pos = lights.GetNextPos(pos)) {
    NiDynamicEffect* light = lights.Get(pos);
    if (!IsLightOfKind(light, kind, anyLight)) continue;
    // The count before the increment is compared, so index 0 is the first match.
    if (count++ == index) return light;
  }
  return nullptr;
}

NiDynamicEffect* IfSwitchedOn(NiDynamicEffect* effect) { return effect && effect->GetSwitch() ? effect : nullptr; }

}  // namespace

// Starts with Shutdown, so a repeated call frees the old tables before making new ones. The two
// tables are allocated independently: if one fails, the other is still filled and the shapes are
// still set, but the result is false.
bool NiShaderConstantNames::Init() {
  Shutdown();
  g_predefined = MakeTable(PREDEFINED_ENTRY_COUNT);
  if (g_predefined) {
    g_predefinedCount = PREDEFINED_ENTRY_COUNT;
    for (uint32_t i = 0; i < PREDEFINED_ENTRY_COUNT; ++i) {
      g_predefined[i].id = kPredefinedNames[i].id;
      g_predefined[i].name = kPredefinedNames[i].name;
    }
  }
  g_objects = MakeTable(OBJECT_ENTRY_COUNT);
  if (g_objects) {
    g_objectCount = OBJECT_ENTRY_COUNT;
    for (uint32_t i = 0; i < OBJECT_ENTRY_COUNT; ++i) {
      g_objects[i].id = i;
      g_objects[i].name = kObjectNames[i];
    }
  }
  InitObjectShapes();
  return g_predefined && g_objects;
}

// Pointers and counts are reset along with the memory, so a second call deletes null and does
// nothing. The shape table is static storage and keeps its contents.
void NiShaderConstantNames::Shutdown() {
  delete[] g_objects;
  g_objects = nullptr;
  g_objectCount = 0;
  delete[] g_predefined;
  g_predefined = nullptr;
  g_predefinedCount = 0;
}

void NiShaderConstantNames::InitObjectShapes() {
  using T = NiShaderAttributeType;
  // Fields are float count, register count and type. A matrix is 16 floats in 4 registers, a
  // projection 12 floats in 3.
  const ObjectShape vector{4, 1, T::Float4};
  const ObjectShape matrix{16, 4, T::Matrix4};
  const ObjectShape projection{12, 3, T::Matrix3x4};
  const ObjectShape none{4, 1, T::Undefined};
  // Rows are found by object id, so their order has to follow kObjectNames. The float count can
  // exceed what the type suggests: TexSizeShadow is a Float2 but counts 4 floats, one full
  // register.
  const ObjectShape shapes[OBJECT_SHAPE_LAST + 1] = {
      none,                           // 0 Invalid
      {1, 1, T::Float},               // 1 Dimmer
      vector, vector, vector,         // 2-4 undimmed colours
      vector, vector, vector,         // 5-7 colours
      vector, vector, vector, vector, // 8-11 positions, directions
      matrix, matrix,                 // 12-13 transforms
      vector, vector,                 // 14-15 attenuation
      projection, projection,         // 16-17 projection matrices
      vector, vector, vector, vector, // 18-21 projection translations, clipping planes
      {1, 1, T::Float},               // 22 TexCoordGen
      matrix, matrix, matrix,         // 23-25 projection and shadow-map transforms
      none,                           // 26 ShadowMap (a texture)
      {4, 1, T::Float2},              // 27 TexSizeShadow
      {4, 1, T::Float},               // 28 ShadowBias
      {4, 1, T::Float2},              // 29 ShadowVSMPowerEpsilon
      none,                           // 30: ids clamp here
  };
  std::memcpy(g_shapes, shapes, sizeof g_shapes);
}

uint32_t NiShaderConstantNames::GetPredefinedEntryCount() { return g_predefinedCount; }

uint32_t NiShaderConstantNames::GetObjectEntryCount() { return g_objectCount; }

bool NiShaderConstantNames::SplitIndexedName(const char* text, char* name, uint32_t capacity, uint32_t& index) {
  if (!text || !name || capacity < MIN_NAME_CAPACITY) return false;
  const size_t length = std::strlen(text);
  // The longest text accepted has 258 characters; with its terminator it takes 259 bytes, exactly
  // MIN_NAME_CAPACITY.
  if (length >= NAME_CAPACITY - 1 || length >= capacity) return false;
  std::memcpy(name, text, length + 1);
  // Only the first underscore is looked at, and the digit must be the last character.
  // "TexTransformDecal_3" becomes "TexTransformDecal" with index 3, while "sin_time" and
  // "World_12" stay whole and leave index alone. The digit test comes before the read of
  // underscore[2], so the read never passes the terminator.
  const char* underscore = std::strchr(text, '_');
  if (underscore && underscore[1] >= '0' && underscore[1] <= '9' && underscore[2] == '\0') {
    name[underscore - text] = '\0';
    index = uint32_t(underscore[1] - '0');
  }
  return true;
}

bool NiShaderConstantNames::LookupPredefined(const char* text, uint32_t& id, uint32_t& index) {
  char name[NAME_CAPACITY];
  // Works on a copy, so the caller's index changes only when a name is found. For "diffuse_2" the
  // result is id 73 and index 2; for "diffuse" the index keeps the value the caller passed in.
  uint32_t suffix = index;
  if (!g_predefined || !SplitIndexedName(text, name, NAME_CAPACITY, suffix)) return false;
  for (uint32_t i = 0; i < g_predefinedCount; ++i) {
    if (SameName(g_predefined[i].name, name)) {
      id = g_predefined[i].id;
      index = suffix;
      return true;
    }
  }
  return false;
}

// Covers ids 1 to 117; id 0 and higher ids give Undefined. The register count matters only for the
// transforms in the first test: id 11 is Matrix3 with 3 registers and Matrix4 with any other
// count. Bone matrices have a fixed type, and single values such as 77 and 82 are reported as
// Float4.
NiShaderAttributeType NiShaderConstantNames::GetPredefinedType(uint32_t id, uint32_t registerCount) {
  using T = NiShaderAttributeType;
  if ((id >= 1 && id <= 24) || (id >= 37 && id <= 68) || (id >= 88 && id <= 95))
    return registerCount == 3 ? T::Matrix3 : T::Matrix4;
  if ((id >= 25 && id <= 32) || id == 34 || id == 36 || (id >= 96 && id <= 99)) return T::Matrix4;
  if (id == 33 || id == 35) return T::Matrix3;
  if ((id >= 69 && id <= 87) || (id >= 100 && id <= 103)) return T::Float4;
  if (id == 104 || (id >= 106 && id <= 115)) return T::Float2;
  if (id == 105 || id == 117) return T::Float;
  if (id == 116) return T::Float3;
  return T::Undefined;
}

NiShaderAttributeType NiShaderConstantNames::GetPredefinedTypeByName(const char* text) {
  uint32_t id = 0;
  // Here the digit suffix is read as a register count, not as an index. "World" keeps the preset 4
  // and gives Matrix4, "World_3" gives Matrix3.
  uint32_t registers = 4;
  if (!LookupPredefined(text, id, registers) || id == PD_INVALID) return NiShaderAttributeType::Undefined;
  return GetPredefinedType(id, registers);
}

// No suffix is cut off here, so "Dimmer_1" is not found. The name "Invalid" is found and returns
// true with id 0, so callers that need a usable constant must check the id as well.
bool NiShaderConstantNames::LookupObject(const char* text, uint32_t& id) {
  if (!g_objects || !text) return false;
  for (uint32_t i = 0; i < g_objectCount; ++i) {
    if (SameName(g_objects[i].name, text)) {
      id = g_objects[i].id;
      return true;
    }
  }
  return false;
}

bool NiShaderConstantNames::GetPredefinedName(uint32_t id, NiInternedString& name) {
  return FindName(g_predefined, g_predefinedCount, id, name);
}

bool NiShaderConstantNames::GetObjectName(uint32_t id, NiInternedString& name) {
  return FindName(g_objects, g_objectCount, id, name);
}

// Ids 0 and 26 and those from 30 up map to nothing. Positions and transforms (8, 9, 12, 13) accept
// object types 1 to 11, the projection group 16 to 24 accepts only the texture effects 8 to 11,
// and the remaining ids only the lights 1 to 7. So id 12 with type 8 is valid, while id 5 with
// type 8 and id 16 with type 4 are not.
bool NiShaderConstantNames::IsObjectMappingValid(uint32_t objectId, uint32_t objectType) {
  if (objectId < 1 || objectId >= OBJECT_ENTRY_COUNT || objectId == 26) return false;
  if (objectId == 8 || objectId == 9 || objectId == 12 || objectId == 13)
    return objectType >= OT_GENERAL_LIGHT && objectType <= OT_FOG_MAP;
  if (objectId >= 16 && objectId <= 24) return objectType >= OT_ENVIRONMENT_MAP && objectType <= OT_FOG_MAP;
  return objectType >= OT_GENERAL_LIGHT && objectType <= OT_SHADOW_SPOT_LIGHT;
}

// The names are string literals: the pointer stays valid and must not be freed. Callers have to
// handle the null of the default case.
const char* NiShaderConstantNames::GetObjectTypeName(uint32_t objectType) {
  switch (objectType) {
    case OT_GENERAL_LIGHT: return "GeneralLight";
    case OT_POINT_LIGHT: return "PointLight";
    case OT_DIRECTIONAL_LIGHT: return "DirectionalLight";
    case OT_SPOT_LIGHT: return "SpotLight";
    case OT_ENVIRONMENT_MAP: return "EnvironmentMap";
    case OT_PROJECTED_SHADOW_MAP: return "ProjectedShadowMap";
    case OT_PROJECTED_LIGHT_MAP: return "ProjectedLightMap";
    case OT_FOG_MAP: return "FogMap";
    default: return nullptr;
  }
}

const NiShaderConstantNames::ObjectShape& NiShaderConstantNames::GetObjectShape(uint32_t objectId) {
  // Ids of 30 and above all read the last row. The reference points into the shared table, so
  // running Init again rewrites what it shows.
  return g_shapes[objectId > OBJECT_SHAPE_LAST ? OBJECT_SHAPE_LAST : objectId];
}

// Object types 2 to 7 are handed to NthLight as effect types, so these ObjectType values must stay
// equal to what GetEffectType returns for the same lights.
NiDynamicEffect* NiShaderConstantNames::FindObjectEffect(const NiDynamicEffectState* state, uint32_t objectType,
                                                         uint32_t index) {
  if (!state || objectType < OT_GENERAL_LIGHT || objectType > OT_FOG_MAP) return nullptr;
  const NiTPointerList<NiDynamicEffect*>& lights = state->GetLights();
  switch (objectType) {
    // The kind 0 is a filler; anyLight makes the search ignore it.
    case OT_GENERAL_LIGHT: return NthLight(lights, 0, true, index);
    case OT_POINT_LIGHT:
    case OT_DIRECTIONAL_LIGHT:
    case OT_SPOT_LIGHT: {
      if (NiDynamicEffect* light = NthLight(lights, objectType, false, index)) return light;
      // The same light while its shadow generator is active.
      return NthLight(lights, objectType + 3, false, index);
    }
    case OT_SHADOW_POINT_LIGHT:
    case OT_SHADOW_DIRECTIONAL_LIGHT:
    case OT_SHADOW_SPOT_LIGHT: return NthLight(lights, objectType, false, index);
    case OT_ENVIRONMENT_MAP: return IfSwitchedOn(state->GetEnvironmentMap());
    case OT_PROJECTED_SHADOW_MAP: return NiDynamicEffectState::NthSwitchedOn(state->GetProjectedShadows(), index);
    case OT_PROJECTED_LIGHT_MAP: return NiDynamicEffectState::NthSwitchedOn(state->GetProjectedLights(), index);
    // Only OT_FOG_MAP gets here, because the range test at the top has already rejected other
    // unlisted values.
    default: return IfSwitchedOn(state->GetFogMap());
  }
}
