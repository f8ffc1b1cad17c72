// Direct3D 10 as far as the engine's Direct3D 10 shader support names it: compiled code blobs,
// the device's shader creation, shader objects, stream-output entries, shader reflection and
// the DXGI formats of vertex elements. Nothing here creates a device.
#pragma once
#include <cstddef>

#include "unknwn.h"

using SIZE_T = size_t;
using LPCSTR = const char*;

// The values are DXGI's own numbers, with gaps where formats are left out. Do not renumber them or
// rely on them being consecutive.
enum DXGI_FORMAT : UINT {
  DXGI_FORMAT_UNKNOWN = 0,
  DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
  DXGI_FORMAT_R32G32B32_FLOAT = 6,
  DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
  DXGI_FORMAT_R16G16B16A16_UNORM = 11,
  DXGI_FORMAT_R16G16B16A16_SNORM = 13,
  DXGI_FORMAT_R16G16B16A16_SINT = 14,
  DXGI_FORMAT_R32G32_FLOAT = 16,
  DXGI_FORMAT_R10G10B10A2_UNORM = 24,
  DXGI_FORMAT_R10G10B10A2_UINT = 25,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UINT = 30,
  DXGI_FORMAT_R16G16_FLOAT = 34,
  DXGI_FORMAT_R16G16_UNORM = 35,
  DXGI_FORMAT_R16G16_SNORM = 37,
  DXGI_FORMAT_R16G16_SINT = 38,
  DXGI_FORMAT_R32_FLOAT = 41,
};

// Compiled code, error text and other byte blocks.
struct ID3D10Blob : IUnknown {
  // The bytes belong to the blob and go away with its last reference; copy them to keep them
  // longer.
  virtual void* GetBufferPointer() = 0;
  virtual SIZE_T GetBufferSize() = 0;
};
using ID3D10Include = void;
// An array of these ends with an entry whose Name is null, as no count goes with it.
struct D3D10_SHADER_MACRO {
  LPCSTR Name;
  LPCSTR Definition;
};

struct ID3D10VertexShader : IUnknown {};
struct ID3D10GeometryShader : IUnknown {};
struct ID3D10PixelShader : IUnknown {};

struct D3D10_SO_DECLARATION_ENTRY {
  LPCSTR SemanticName;
  UINT SemanticIndex;
  // Components count from 0 for x, so y and z of an output are StartComponent 1 with
  // ComponentCount 2.
  BYTE StartComponent;
  BYTE ComponentCount;
  BYTE OutputSlot;
};

// Virtual methods are called by their position, so implementers and callers must be built against
// the same order of declarations.
struct ID3D10Device : IUnknown {
  virtual HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D10VertexShader** shader) = 0;
  virtual HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D10GeometryShader** shader) = 0;
  virtual HRESULT CreateGeometryShaderWithStreamOutput(const void* code, SIZE_T length,
                                                       const D3D10_SO_DECLARATION_ENTRY* entries, UINT entryCount,
                                                       UINT outputStride, ID3D10GeometryShader** shader) = 0;
  virtual HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D10PixelShader** shader) = 0;
};

struct D3D10_SHADER_DESC {
  UINT Version;
  LPCSTR Creator;
  UINT Flags;
  // Bounds the index for GetConstantBufferByIndex: valid ones run from 0 to this count less one.
  UINT ConstantBuffers;
  UINT BoundResources;
  UINT InputParameters;
  UINT OutputParameters;
};
struct D3D10_SHADER_BUFFER_DESC {
  LPCSTR Name;
  UINT Type;
  UINT Variables;
  UINT Size;
  UINT uFlags;
};
// Has no IUnknown base and so no reference count: it belongs to the reflection object that
// returned it and must not be used after that is released.
struct ID3D10ShaderReflectionConstantBuffer {
  virtual HRESULT GetDesc(D3D10_SHADER_BUFFER_DESC* desc) = 0;
};
struct ID3D10ShaderReflection : IUnknown {
  virtual HRESULT GetDesc(D3D10_SHADER_DESC* desc) = 0;
  virtual ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
};
