// The scene objects (lights, effect maps) a binary shader's source names, with the object types
// of the source's vocabulary. Not part of the shader's file.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

// One object type and its name in shader sources.
struct NSBObjectTypeName {
  uint32_t type;
  const char* name;
};

class NSBObjectDesc : public NiMemObject {
public:
  NSBObjectDesc(const char* name, uint32_t type, uint32_t index);
  ~NSBObjectDesc();
  NSBObjectDesc(const NSBObjectDesc&) = delete;
  NSBObjectDesc& operator=(const NSBObjectDesc&) = delete;

  const char* GetName() const { return m_pcName; }
  uint32_t GetType() const { return m_uiType; }
  uint32_t GetIndex() const { return m_uiIndex; }

private:
  char* m_pcName = nullptr;
  uint32_t m_uiType;
  uint32_t m_uiIndex;
};

class NSBObjectTable : public NiMemObject {
public:
  enum ObjectType : uint32_t {
    TYPE_GENERAL_LIGHT = 1,
    TYPE_POINT_LIGHT,
    TYPE_DIRECTIONAL_LIGHT,
    TYPE_SPOT_LIGHT,
    TYPE_SHADOW_POINT_LIGHT,
    TYPE_SHADOW_DIRECTIONAL_LIGHT,
    TYPE_SHADOW_SPOT_LIGHT,
    TYPE_ENVIRONMENT_MAP,
    TYPE_PROJECTED_SHADOW_MAP,
    TYPE_PROJECTED_LIGHT_MAP,
    TYPE_FOG_MAP,
  };

  // False, nothing added, when an object of the name exists (ignoring case).
  bool AddObject(const char* name, uint32_t type, uint32_t index);
  // Ignoring case; null when none.
  NSBObjectDesc* GetObjectByName(const char* name) const;
  uint32_t GetObjectCount() const { return uint32_t(m_kObjects.size()); }

  // Types 1-11 with their source names ("Effect_GeneralLight" ... "Effect_FogMap").
  static std::span<const NSBObjectTypeName> GetTypeNames();
  // The type of a source name (ignoring case); 0 when none.
  static uint32_t LookupTypeName(const char* name);

private:
  std::vector<std::unique_ptr<NSBObjectDesc>> m_kObjects;
};
