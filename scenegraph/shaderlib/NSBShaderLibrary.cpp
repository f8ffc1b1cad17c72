/*
 * Keeps a list of binary shaders, looks them up by name and forwards requests for renderer shaders
 * to them. AddShader also enters each shader's description in the library's own, while GetShader
 * and ReleaseShader go through FindShader to the shader and its implementation.
 */
#include "scenegraph/shaderlib/NSBShaderLibrary.h"

#include <windows.h>

#include <cstring>

#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"

NSBShaderLibrary::NSBShaderLibrary() : NiD3DShaderLibrary(LIBRARY_NAME) {}

NSBShaderLibrary::~NSBShaderLibrary() {
  OutputDebugStringA("Releasing Binary Shaders!\n");
  m_kShaders.clear();
}

bool NSBShaderLibrary::AddShader(NSBShader* shader) {
  if (!shader) return false;
  // Names must be unique, but an unnamed shader passes this test each time because FindShader
  // returns null for a null name; it can then be reached only through GetShaderAt.
  if (FindShader(shader->GetName())) {
    NiDebugMessage("Shader %s already in list??\n", shader->GetName() ? shader->GetName() : "");
    return false;
  }
  m_kShaders.push_back(shader);
  // The library description is created with the first shader. Adding a shader also fixes that
  // shader's cached description, so it should be fully loaded by then.
  auto* info = static_cast<NiShaderLibraryInfo*>(GetShaderLibraryDesc());
  if (!info) {
    info = new NiShaderLibraryInfo;
    SetShaderLibraryDesc(info);
  }
  // The shader's description carries its ranges and flags; adding it widens the library's.
  info->AddShaderInfo(shader->GetShaderDesc());
  return true;
}

NSBShader* NSBShaderLibrary::GetShaderAt(uint32_t index) const {
  for (const NSBShaderPtr& shader : m_kShaders) {
    // Counts down while walking: index 2 is seen as 2, 1, 0 and returns the third shader. An index
    // past the end gives null.
    if (index-- == 0) return shader;
  }
  return nullptr;
}

NSBShader* NSBShaderLibrary::FindShader(const char* name) const {
  if (!name) return nullptr;
  for (const NSBShaderPtr& shader : m_kShaders) {
    if (shader && shader->GetName() && std::strcmp(shader->GetName(), name) == 0) return shader;
  }
  return nullptr;
}

NiShader* NSBShaderLibrary::GetShader(NiRenderer* renderer, const char* name, uint32_t implementation) {
  NSBShader* shader = FindShader(name);
  return shader ? shader->GetD3DShader(renderer, implementation) : nullptr;
}

bool NSBShaderLibrary::ReleaseShader(const char* name, uint32_t implementation) {
  NSBShader* shader = FindShader(name);
  // The index must be an actual slot here; BEST_IMPLEMENTATION finds none and the call returns
  // false.
  NSBImplementation* chosen = shader ? shader->GetImplementation(implementation) : nullptr;
  return chosen && chosen->ReleaseLastShader();
}

GeNSBShaderLibrary::~GeNSBShaderLibrary() = default;

NiShader* NSBD3D10Shader::DefaultCreateNiD3D10BinaryShader(const char* className) {
  if (className && *className) {
    NiShaderDebugPrint("NSBD3D10Shader::DefaultCreateNiD3D10BinaryShader called for class name %s\n"
                       "  Did you intend to have a callback set for this class??\n",
                       className);
  }
  return nullptr;
}
