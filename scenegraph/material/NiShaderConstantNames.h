// The names of the values the engine hands shaders by name: predefined constants (transforms,
// material, lights, time, fog, texture transforms and sizes ...) and object constants (a
// property of a light or texture effect), their ids, value types and shapes, and the search
// for the effect an object constant reads. Built at engine start-up, read-only afterwards.
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"

class NiDynamicEffect;
class NiDynamicEffectState;

class NiShaderConstantNames {
public:
  static constexpr uint32_t PREDEFINED_ENTRY_COUNT = 138;
  static constexpr uint32_t OBJECT_ENTRY_COUNT = 30;
  // Highest predefined id; ids run 0 .. 117.
  static constexpr uint32_t MAX_PREDEFINED_ID = 117;
  // Object ids are clamped to this before their shape is read; its shape is "Invalid".
  static constexpr uint32_t OBJECT_SHAPE_LAST = 30;
  // Capacity of SplitIndexedName's output, and the least capacity it accepts.
  static constexpr uint32_t NAME_CAPACITY = 260;
  static constexpr uint32_t MIN_NAME_CAPACITY = 259;

  // Object types of object constants and of the effect search. 5-7 are the point,
  // directional and spot light while their shadow generator is active.
  enum ObjectType : uint32_t {
    OT_UNDEFINED = 0,
    OT_GENERAL_LIGHT = 1,
    OT_POINT_LIGHT = 2,
    OT_DIRECTIONAL_LIGHT = 3,
    OT_SPOT_LIGHT = 4,
    OT_SHADOW_POINT_LIGHT = 5,
    OT_SHADOW_DIRECTIONAL_LIGHT = 6,
    OT_SHADOW_SPOT_LIGHT = 7,
    OT_ENVIRONMENT_MAP = 8,
    OT_PROJECTED_SHADOW_MAP = 9,
    OT_PROJECTED_LIGHT_MAP = 10,
    OT_FOG_MAP = 11,
  };

  // Predefined ids the constant map treats on their own.
  enum PredefinedId : uint32_t {
    PD_INVALID = 0,
    PD_BONE_MATRIX3 = 33,
    PD_BONE_MATRIX4 = 34,
    PD_SKIN_BONE_MATRIX3 = 35,
    PD_SKIN_BONE_MATRIX4 = 36,
    PD_TAYLOR_SIN = 80,
    PD_TAYLOR_COS = 81,
  };

  // What one object constant holds: floats, registers of four floats, value type.
  struct ObjectShape {
    uint32_t floatCount;
    uint32_t registerCount;
    NiShaderAttributeType type;
  };

  // Builds both name tables, then the shape table. False when memory runs out (the tables
  // stay empty).
  static bool Init();
  // Frees the object table, then the predefined table; lookups fail afterwards.
  static void Shutdown();
  static void InitObjectShapes();
  static uint32_t GetPredefinedEntryCount();
  static uint32_t GetObjectEntryCount();

  // Copies the text to name (capacity at least 259); an underscore followed by one digit
  // that ends the text is cut off and the digit stored in index, else index keeps what the
  // caller preset. False for a null text or buffer, a small capacity or a text too long.
  static bool SplitIndexedName(const char* text, char* name, uint32_t capacity, uint32_t& index);
  // Case-insensitive, after the split; the first entry in table order wins. On failure id
  // is left untouched.
  static bool LookupPredefined(const char* text, uint32_t& id, uint32_t& index);
  // The value type of a predefined id; registerCount 3 makes transforms Matrix3.
  static NiShaderAttributeType GetPredefinedType(uint32_t id, uint32_t registerCount);
  // Undefined for unknown names and id 0; a name without a suffix counts as 4 registers.
  static NiShaderAttributeType GetPredefinedTypeByName(const char* text);
  // Case-insensitive over the whole text.
  static bool LookupObject(const char* text, uint32_t& id);
  // The canonical (first-listed) name of an id; false, name untouched, when unknown.
  static bool GetPredefinedName(uint32_t id, NiInternedString& name);
  static bool GetObjectName(uint32_t id, NiInternedString& name);
  static bool IsObjectMappingValid(uint32_t objectId, uint32_t objectType);
  // Null for 0, 5-7 and codes above 11.
  static const char* GetObjectTypeName(uint32_t objectType);
  // The shape of an object id, clamped to OBJECT_SHAPE_LAST.
  static const ObjectShape& GetObjectShape(uint32_t objectId);

  // The light or texture effect of that type at that index among the switched-on ones of
  // the state; null when none. Environment and fog maps ignore the index.
  static NiDynamicEffect* FindObjectEffect(const NiDynamicEffectState* state, uint32_t objectType, uint32_t index);
};
