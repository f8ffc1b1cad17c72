// Direct3D 10 programs: type, name, the compiled code, its reflection with the names of the
// constant buffers it reads, and the device shader made from the code (vertex, geometry with
// its stream-output declaration, pixel).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <d3d10.h>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class D3D10ProgramCreator;

class NiD3D10ShaderProgram : public NiRefObject {
public:
  enum ProgramType : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1, PROGRAM_GEOMETRY = 2 };
  static const NiClassTypeInfo ms_RTTI;

  // Releases the code and the reflection.
  ~NiD3D10ShaderProgram() override;
  NiD3D10ShaderProgram(const NiD3D10ShaderProgram&) = delete;
  NiD3D10ShaderProgram& operator=(const NiD3D10ShaderProgram&) = delete;

  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  ProgramType GetProgramType() const { return m_eProgramType; }
  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }

  // The compiled code, one reference held.
  ID3D10Blob* GetShaderByteCode() const { return m_pkByteCode; }
  void SetShaderByteCode(ID3D10Blob* code);
  // The reflection (one reference held); the constant-buffer names are rebuilt from it.
  ID3D10ShaderReflection* GetShaderReflection() const { return m_pkReflection; }
  void SetShaderReflection(ID3D10ShaderReflection* reflection);
  uint32_t GetConstantBufferCount() const { return uint32_t(m_kConstantBufferNames.size()); }
  // Null past the count.
  const char* GetConstantBufferName(uint32_t index) const;

  D3D10ProgramCreator* GetCreator() const { return m_pkCreator; }
  void SetCreator(D3D10ProgramCreator* creator) { m_pkCreator = creator; }

  // The device shader goes (device loss) and comes back from the kept code through the creator.
  virtual void ReleaseRendererData() = 0;
  virtual bool RecreateRendererData() = 0;

protected:
  explicit NiD3D10ShaderProgram(ProgramType type) : m_eProgramType(type) {}

  ProgramType m_eProgramType;
  NiInternedString m_kName;
  ID3D10Blob* m_pkByteCode = nullptr;
  ID3D10ShaderReflection* m_pkReflection = nullptr;
  std::vector<std::string> m_kConstantBufferNames;
  D3D10ProgramCreator* m_pkCreator = nullptr;
};

using NiD3D10ShaderProgramPtr = NiPointer<NiD3D10ShaderProgram>;

// One device shader of type T, one reference held.
template <class T>
class NiD3D10DeviceShaderHolder {
public:
  ~NiD3D10DeviceShaderHolder() { Set(nullptr); }
  T* Get() const { return m_pkShader; }
  // Takes a reference to the new shader and releases the old one.
  void Set(T* shader) {
    if (shader) shader->AddRef();
    if (m_pkShader) m_pkShader->Release();
    m_pkShader = shader;
  }

private:
  T* m_pkShader = nullptr;
};

class NiD3D10VertexShader : public NiD3D10ShaderProgram {
public:
  static const NiClassTypeInfo ms_RTTI;
  NiD3D10VertexShader(ID3D10Blob* code, ID3D10VertexShader* shader);
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  ID3D10VertexShader* GetVertexShader() const { return m_kShader.Get(); }
  void SetVertexShader(ID3D10VertexShader* shader) { m_kShader.Set(shader); }
  void ReleaseRendererData() override { m_kShader.Set(nullptr); }
  bool RecreateRendererData() override;

private:
  NiD3D10DeviceShaderHolder<ID3D10VertexShader> m_kShader;
};

class NiD3D10GeometryShader : public NiD3D10ShaderProgram {
public:
  static const NiClassTypeInfo ms_RTTI;
  NiD3D10GeometryShader(ID3D10Blob* code, ID3D10GeometryShader* shader);
  ~NiD3D10GeometryShader() override;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  ID3D10GeometryShader* GetGeometryShader() const { return m_kShader.Get(); }
  void SetGeometryShader(ID3D10GeometryShader* shader) { m_kShader.Set(shader); }
  void ReleaseRendererData() override { m_kShader.Set(nullptr); }
  bool RecreateRendererData() override;

  // Copies the entries (their semantic names stay the caller's). A different count frees the
  // kept array; null entries, a count or a stride of 0 keep nothing more.
  void SetStreamOutputDeclaration(const D3D10_SO_DECLARATION_ENTRY* entries, uint32_t count, uint32_t stride);
  const D3D10_SO_DECLARATION_ENTRY* GetStreamOutputDeclaration() const { return m_pkStreamOutput; }
  uint32_t GetStreamOutputEntryCount() const { return m_uiStreamOutputCount; }
  uint32_t GetStreamOutputStride() const { return m_uiStreamOutputStride; }

private:
  NiD3D10DeviceShaderHolder<ID3D10GeometryShader> m_kShader;
  D3D10_SO_DECLARATION_ENTRY* m_pkStreamOutput = nullptr;
  uint32_t m_uiStreamOutputCount = 0;
  uint32_t m_uiStreamOutputStride = 0;
};

class NiD3D10PixelShader : public NiD3D10ShaderProgram {
public:
  static const NiClassTypeInfo ms_RTTI;
  NiD3D10PixelShader(ID3D10Blob* code, ID3D10PixelShader* shader);
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  ID3D10PixelShader* GetPixelShader() const { return m_kShader.Get(); }
  void SetPixelShader(ID3D10PixelShader* shader) { m_kShader.Set(shader); }
  void ReleaseRendererData() override { m_kShader.Set(nullptr); }
  bool RecreateRendererData() override;

private:
  NiD3D10DeviceShaderHolder<ID3D10PixelShader> m_kShader;
};

using NiD3D10VertexShaderPtr = NiPointer<NiD3D10VertexShader>;
using NiD3D10GeometryShaderPtr = NiPointer<NiD3D10GeometryShader>;
using NiD3D10PixelShaderPtr = NiPointer<NiD3D10PixelShader>;
