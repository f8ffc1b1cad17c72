// Vertex and pixel programs compiled from HLSL: the entry point, the target profile and the
// constant table of the compiled code. Constants are found by variable name once per entry,
// then written by register into the shadow store; matrices are transposed for the table's
// column-major layout.
#pragma once
#include <cstdint>
#include <vector>

#include <d3dx9shader.h>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"

// The HLSL part both program kinds share.
class NiD3DHLSLProgramData {
public:
  NiD3DHLSLProgramData() = default;
  ~NiD3DHLSLProgramData();
  NiD3DHLSLProgramData(const NiD3DHLSLProgramData&) = delete;
  NiD3DHLSLProgramData& operator=(const NiD3DHLSLProgramData&) = delete;

  const char* GetEntryPoint() const { return m_pcEntryPoint; }
  // Null or empty clears.
  void SetEntryPoint(const char* text);
  const char* GetShaderTarget() const { return m_pcShaderTarget; }
  void SetShaderTarget(const char* text);
  ID3DXConstantTable* GetConstantTable() const { return m_pkConstantTable; }
  // Takes a reference of its own; the old table is released.
  void SetConstantTable(ID3DXConstantTable* table);

  uint32_t GetVariableCount() const;
  const char* GetVariableName(uint32_t index) const;

  // The writes of one program (kind 0 vertex, 1 pixel) into its store.
  bool SetShaderConstant(NiD3DShaderProgram& program, const char* className, NiShaderConstantMapEntry* entry,
                         const void* data);
  bool SetShaderConstantArray(NiD3DShaderProgram& program, const char* className, NiShaderConstantMapEntry* entry,
                              const void* data, uint32_t elementCount, uint32_t registersPerElement,
                              const NiShaderIndexList* indexList);

private:
  // Looks the entry's register up by its variable name (the key when it has none) once;
  // false, with the debug line, when the table has no such variable. The last name found is
  // kept with its description, so an array set each draw does not search the table again.
  bool Resolve(NiD3DShaderProgram& program, const char* className, NiShaderConstantMapEntry* entry,
               D3DXCONSTANT_DESC& desc);
  // The table's description of a variable, or the debug line and false.
  bool Find(NiD3DShaderProgram& program, const char* className, const char* name, D3DXCONSTANT_DESC& desc) const;

  char* m_pcEntryPoint = nullptr;
  char* m_pcShaderTarget = nullptr;
  ID3DXConstantTable* m_pkConstantTable = nullptr;
  NiInternedString m_kFoundName;  // the table's last variable found, and its description
  D3DXCONSTANT_DESC m_kFoundDesc{};
};

class NiD3DHLSLVertexShader : public NiD3DVertexShader {
public:
  static const NiClassTypeInfo ms_RTTI;

  explicit NiD3DHLSLVertexShader(NiDX9Renderer* renderer) : NiD3DVertexShader(renderer) {}

  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  uint32_t GetVariableCount() override { return m_kHLSL.GetVariableCount(); }
  const char* GetVariableName(uint32_t index) override { return m_kHLSL.GetVariableName(index); }
  // registerCount is not used: the table gives the count.
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data = nullptr,
                         uint32_t registerCount = 0) override;
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                              uint32_t registersPerElement, const NiShaderIndexList* indexList = nullptr) override;
  // The constant table goes with the Direct3D shader.
  void DestroyRendererData() override;

  const char* GetEntryPoint() const { return m_kHLSL.GetEntryPoint(); }
  void SetEntryPoint(const char* text) { m_kHLSL.SetEntryPoint(text); }
  const char* GetShaderTarget() const { return m_kHLSL.GetShaderTarget(); }
  void SetShaderTarget(const char* text) { m_kHLSL.SetShaderTarget(text); }
  ID3DXConstantTable* GetConstantTable() const { return m_kHLSL.GetConstantTable(); }
  void SetConstantTable(ID3DXConstantTable* table) { m_kHLSL.SetConstantTable(table); }

private:
  NiD3DHLSLProgramData m_kHLSL;
};

class NiD3DHLSLPixelShader : public NiD3DPixelShader {
public:
  static const NiClassTypeInfo ms_RTTI;

  explicit NiD3DHLSLPixelShader(NiDX9Renderer* renderer) : NiD3DPixelShader(renderer) {}

  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  uint32_t GetVariableCount() override { return m_kHLSL.GetVariableCount(); }
  const char* GetVariableName(uint32_t index) override { return m_kHLSL.GetVariableName(index); }
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data = nullptr,
                         uint32_t registerCount = 0) override;
  // The element count is the variable's registers over registersPerElement, at most
  // elementCount.
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                              uint32_t registersPerElement, const NiShaderIndexList* indexList = nullptr) override;
  void DestroyRendererData() override;

  const char* GetEntryPoint() const { return m_kHLSL.GetEntryPoint(); }
  void SetEntryPoint(const char* text) { m_kHLSL.SetEntryPoint(text); }
  const char* GetShaderTarget() const { return m_kHLSL.GetShaderTarget(); }
  void SetShaderTarget(const char* text) { m_kHLSL.SetShaderTarget(text); }
  ID3DXConstantTable* GetConstantTable() const { return m_kHLSL.GetConstantTable(); }
  void SetConstantTable(ID3DXConstantTable* table) { m_kHLSL.SetConstantTable(table); }

private:
  NiD3DHLSLProgramData m_kHLSL;
};
