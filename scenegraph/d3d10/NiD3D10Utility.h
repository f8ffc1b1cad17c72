// The Direct3D 10 utility library's entry points: a table of 26 function pointers and the
// library's module handle under one recursive lock. This system never loads the library, so
// compiling and reflecting answer E_INVALIDARG and the profiles are null.
#pragma once
#include <cstdint>

#include <windows.h>

#include <d3d10.h>

class NiD3D10Utility {
public:
  static constexpr uint32_t ENTRY_COUNT = 26;
  // The slots the shader support calls through.
  enum Entry : uint32_t {
    ENTRY_COMPILE_FROM_FILE = 0,
    ENTRY_REFLECT_SHADER = 1,
    ENTRY_VERTEX_SHADER_PROFILE = 2,
    ENTRY_GEOMETRY_SHADER_PROFILE = 3,
    ENTRY_PIXEL_SHADER_PROFILE = 4,
  };

  static bool IsLoaded();
  // Frees the module and clears the table.
  static void Unload();

  // Compiles a file's entry point for a target into code; the error text, when any, comes back
  // in errors.
  static HRESULT CompileFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros, ID3D10Include* include,
                                 const char* entryPoint, const char* target, uint32_t flags, ID3D10Blob** code,
                                 ID3D10Blob** errors);
  static HRESULT ReflectShader(const void* code, SIZE_T length, ID3D10ShaderReflection** reflection);
  // The device's best target of the stage ("vs_4_0" ...); null without the library.
  static const char* GetVertexShaderProfile(ID3D10Device* device);
  static const char* GetGeometryShaderProfile(ID3D10Device* device);
  static const char* GetPixelShaderProfile(ID3D10Device* device);

private:
  static const char* GetProfile(Entry entry, ID3D10Device* device);
};
