// Helpers of the standard material's wiring steps: constant ids and socket links.
#pragma once
#include <cstring>

#include "scenegraph/material/NiStandardMaterial.h"

namespace NiStandardSteps {

using Res = NiStandardMaterial::Res;
using NodeSet = NiStandardMaterial::NodeSet;

// Predefined constant ids the programs read.
enum Predefined : uint32_t {
  PD_PROJ = 1,
  PD_VIEW = 3,
  PD_WORLD = 5,
  PD_VIEW_PROJ = 9,
  PD_BONE_MATRIX3 = 33,
  PD_MATERIAL_DIFFUSE = 73,
  PD_MATERIAL_AMBIENT = 74,
  PD_MATERIAL_SPECULAR = 75,
  PD_MATERIAL_EMISSIVE = 76,
  PD_MATERIAL_POWER = 77,
  PD_EYE_POS = 78,
  PD_AMBIENT_LIGHT = 87,
  PD_SKIN_WORLD = 96,
  PD_FOG_DENSITY = 100,
  PD_FOG_NEAR_FAR = 101,
};

inline bool IsType(Res r, const char* type) {
  return r && r->GetType().Exists() && std::strcmp(r->GetType().c_str(), type) == 0;
}

inline const char* TypeText(Res r) { return r && r->GetType().Exists() ? r->GetType().c_str() : ""; }

// Links the output to the node's input of that name; false when either is missing.
inline bool Link(NodeSet& set, Res output, NiMaterialNode* node, const char* input) {
  return output && node && set.writer->ConnectToInput(output, NiInternedString(input), node);
}

inline Res BoolStatic(NodeSet& set, bool value) {
  return set.statics->AddStaticOutput("bool", value ? "(true)" : "(false)");
}

inline Res Out(NiMaterialNode* node, const char* name) {
  return node ? node->FindOutput(NiInternedString(name)) : nullptr;
}

inline Res AddSocket(NiMaterialNode* node, bool input, const char* type, const char* semantic, const char* label,
                     const char* variable) {
  NiMaterialResource::Description d;
  d.type = type;
  d.semantic = semantic;
  d.label = label;
  d.variable = variable;
  return input ? node->AddInputResource(d) : node->AddOutputResource(d);
}

}  // namespace NiStandardSteps
