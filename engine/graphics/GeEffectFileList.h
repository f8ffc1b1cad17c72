// The effect files the graphics module loads on demand into the shader factory's D3DX effect
// library ("NiD3DXEffectShaderLib"), listed there by key (the file name without folder and
// extension, compared ASCII case-insensitively). A loaded file's techniques become the factory's
// shaders of their names.
#pragma once
#include <string>

class NiD3DXEffectShaderLibrary;

class GeEffectFileList {
public:
  static GeEffectFileList& Get();
  // The key of a path: its file name without folder and extension.
  static std::string KeyOf(const std::string& path);
  // The factory's effect library; with create, one is made for the current Direct3D 9 renderer
  // and registered when the factory has none. Null without a factory or such a renderer.
  static NiD3DXEffectShaderLibrary* GetLibrary(bool create);
  // Compiles the file through the effect loader and adds it to the library unless its key is
  // listed; writes the load's debug lines. True when listed.
  bool Load(const std::string& path);
  bool IsListed(const std::string& key) const;
  size_t GetCount() const;
  // Drops the library with its files, and the factory's shaders with it (they point into the
  // files).
  void Clear();
};
