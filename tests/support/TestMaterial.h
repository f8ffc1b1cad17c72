// A material and a shader for tests: the material answers IsShaderUpToDate and
// GetShaderForGeometry as the test sets and counts the calls; the shader counts its set-ups.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/material/NiMaterial.h"

namespace niftest {

// These doubles answer from public fields and record how they were called, so a test can set the
// answers beforehand and check the counts afterwards. The shader reports success for every
// geometry it is given, and neither class looks into the objects passed to it.
class TestShader : public NiShader {
public:
  explicit TestShader(const char* name = "TestShader", uint32_t implementation = 0) {
    SetName(NiInternedString(name));
    SetImplementation(implementation);
  }
  bool SetupGeometry(NiGeometry* geometry) override {
    ++setups;
    lastGeometry = geometry;
    return true;
  }
  uint32_t setups = 0;
  // A plain pointer that keeps nothing alive; once the geometry may be gone, only compare it.
  NiGeometry* lastGeometry = nullptr;
};

class TestMaterial : public NiMaterial {
public:
  explicit TestMaterial(const char* name) : NiMaterial(NiInternedString(name)) {}

  bool IsShaderUpToDate(NiShader*, NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                        uint32_t extraData) override {
    ++upToDateCalls;
    // GetShaderForGeometry writes the same field, so it holds the value of whichever call came
    // last.
    lastExtraData = extraData;
    return upToDate;
  }
  NiShader* GetShaderForGeometry(NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                                 uint32_t extraData) override {
    ++shaderCalls;
    lastExtraData = extraData;
    // The member keeps its own reference to the shader; until a test assigns one, the answer is
    // null.
    return shader;
  }
  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry*) override { return false; }

  bool upToDate = true;
  NiShaderPtr shader;
  uint32_t upToDateCalls = 0;
  uint32_t shaderCalls = 0;
  uint32_t lastExtraData = 0;
};

}  // namespace niftest
