// The names effects and their trail components look up in a model's extra data. The entity
// module holds each for its life, so that an effect copies them (a count) instead of interning
// its own (a locked, hashed look-up that inserts and frees an entry no model holds).
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiGlobalStringTable.h"

enum class GeEntityName : uint8_t {
  EffectLODLevel,    // "EffectLODLevel"
  EffectFadeMode,    // "EffectFadeMode"
  EffectMaterial,    // "EffectMaterial"
  Duration,          // "duration"
  BlendMode,         // "blendmode"
  TextureNameUpper,  // "textureName"
  TextureNameLower,  // "texturename"
  Count
};

// The entity module's copy of the name; without a module a newly interned one.
NiInternedString GetEntityName(GeEntityName name);
