// The binary shader library ("NSBShaderLib"): the binary shaders read from .NSB files (or
// compiled from source) kept by name, each request answered with a new renderer shader of the
// implementation asked for; and the engine's form of it.
#pragma once
#include <cstdint>
#include <list>

#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/shaderlib/NSBShader.h"

class NSBShaderLibrary : public NiD3DShaderLibrary {
public:
  static constexpr const char* LIBRARY_NAME = "NSBShaderLib";

  NSBShaderLibrary();
  ~NSBShaderLibrary() override;

  // Appends the shader and widens the description (made on the first add) by its vertex,
  // pixel and user ranges and platform flags; false for null or a name already listed (a
  // debug message; nothing changes).
  bool AddShader(NSBShader* shader);
  // The first shader of the name (case-sensitive); null when none.
  NSBShader* FindShader(const char* name) const;
  uint32_t GetShaderCount() const { return uint32_t(m_kShaders.size()); }
  // The shader at a place in the order of addition; null past the end.
  NSBShader* GetShaderAt(uint32_t index) const;

  // A new renderer shader of the implementation (NSBShader::GetD3DShader); null for an unknown
  // name.
  NiShader* GetShader(NiRenderer* renderer, const char* name, uint32_t implementation) override;
  using NiD3DShaderLibrary::ReleaseShader;
  // Drops the implementation's last renderer shader; false for an unknown name or number, or
  // when it held none.
  bool ReleaseShader(const char* name, uint32_t implementation) override;

private:
  std::list<NSBShaderPtr> m_kShaders;  // in order of addition
};

using NSBShaderLibraryPtr = NiPointer<NSBShaderLibrary>;

class GeNSBShaderLibrary : public NSBShaderLibrary {
public:
  GeNSBShaderLibrary() = default;
  ~GeNSBShaderLibrary() override;
};

// The Direct3D 10 side's default class callback: never makes a shader.
class NSBD3D10Shader {
public:
  static NiShader* DefaultCreateNiD3D10BinaryShader(const char* className);
};
