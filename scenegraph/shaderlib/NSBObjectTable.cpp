/*
 * Keeps a list of named objects, each with a type and an index, and turns the type names of shader
 * sources into numbers. AddObject searches with GetObjectByName before it appends, so the first
 * object of a name wins. Both lookups are linear scans through SameName. The table owns its
 * descriptors by pointer, so one handed out stays valid while the list grows and dies with the
 * table.
 */
#include "scenegraph/shaderlib/NSBObjectTable.h"

#include <string_view>

#include "base/GeGbk.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"

namespace {

constexpr NSBObjectTypeName kObjectTypeNames[] = {
    {NSBObjectTable::TYPE_GENERAL_LIGHT, "Effect_GeneralLight"},
    {NSBObjectTable::TYPE_POINT_LIGHT, "Effect_PointLight"},
    {NSBObjectTable::TYPE_DIRECTIONAL_LIGHT, "Effect_DirectionalLight"},
    {NSBObjectTable::TYPE_SPOT_LIGHT, "Effect_SpotLight"},
    {NSBObjectTable::TYPE_SHADOW_POINT_LIGHT, "Effect_ShadowPointLight"},
    {NSBObjectTable::TYPE_SHADOW_DIRECTIONAL_LIGHT, "Effect_ShadowDirectionalLight"},
    {NSBObjectTable::TYPE_SHADOW_SPOT_LIGHT, "Effect_ShadowSpotLight"},
    {NSBObjectTable::TYPE_ENVIRONMENT_MAP, "Effect_EnvironmentMap"},
    {NSBObjectTable::TYPE_PROJECTED_SHADOW_MAP, "Effect_ProjectedShadowMap"},
    {NSBObjectTable::TYPE_PROJECTED_LIGHT_MAP, "Effect_ProjectedLightMap"},
    {NSBObjectTable::TYPE_FOG_MAP, "Effect_FogMap"},
};

// Null counts as empty text, so an unnamed object is found by null and by "" alike.
bool SameName(const char* a, const char* b) { return GbkEqualNoCase(a ? a : "", b ? b : ""); }

}  // namespace

NSBObjectDesc::NSBObjectDesc(const char* name, uint32_t type, uint32_t index) : m_uiType(type), m_uiIndex(index) {
  NiSetOwnedText(m_pcName, 0, name);
}

NSBObjectDesc::~NSBObjectDesc() { NiMemFree(m_pcName); }

bool NSBObjectTable::AddObject(const char* name, uint32_t type, uint32_t index) {
  if (GetObjectByName(name)) return false;
  m_kObjects.push_back(std::make_unique<NSBObjectDesc>(name, type, index));
  return true;
}

NSBObjectDesc* NSBObjectTable::GetObjectByName(const char* name) const {
  for (const auto& object : m_kObjects) {
    if (SameName(object->GetName(), name)) return object.get();
  }
  return nullptr;
}

std::span<const NSBObjectTypeName> NSBObjectTable::GetTypeNames() { return kObjectTypeNames; }

uint32_t NSBObjectTable::LookupTypeName(const char* name) {
  // Zero can mean "none" because the enumeration starts at 1.
  if (!name || !name[0]) return 0;
  for (const NSBObjectTypeName& row : kObjectTypeNames) {
    if (SameName(row.name, name)) return row.type;
  }
  return 0;
}
