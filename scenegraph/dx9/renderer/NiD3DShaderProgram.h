// Compiled vertex and pixel programs: name, source file, byte code, the creator that made them
// and the Direct3D shader made from the code. Constants go into the render state's shadow
// register store, never straight to the device.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/material/NiGPUProgram.h"

class NiD3DShaderProgramCreator;
class NiDX9RenderStateCache;
class NiDX9Renderer;
class NiDX9ShaderConstantStore;
class NiShaderConstantMapEntry;

// The element order of an array constant: element i of the upload is indices[i] of the value,
// which holds dataElements elements (an index at or past it is refused).
struct NiShaderIndexList {
  const uint16_t* indices = nullptr;
  uint32_t dataElements = 0;
};

class NiD3DShaderProgram : public NiGPUProgram {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiD3DShaderProgram(NiDX9Renderer* renderer, ProgramType type);
  ~NiD3DShaderProgram() override;
  NiD3DShaderProgram(const NiD3DShaderProgram&) = delete;
  NiD3DShaderProgram& operator=(const NiD3DShaderProgram&) = delete;

  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  virtual const char* GetName() const { return m_pcName; }
  // Null or empty frees the text.
  virtual void SetName(const char* name);
  virtual const char* GetProgramFileName() const { return m_pcProgramFileName; }
  virtual void SetProgramFileName(const char* name);
  virtual uint32_t GetCodeSize() const { return m_uiCodeSize; }
  virtual void* GetCode() const { return m_pvCode; }
  // The program owns code (NiMemAlloc'd) from now on; the old code is freed.
  virtual void SetCode(uint32_t size, void* code);
  virtual NiD3DShaderProgramCreator* GetCreator() const { return m_pkCreator; }
  virtual void SetCreator(NiD3DShaderProgramCreator* creator) { m_pkCreator = creator; }
  // data null takes the entry's own; registerCount 0 the entry's (and that 0, one).
  virtual bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data = nullptr,
                                 uint32_t registerCount = 0) {
    return false;
  }
  virtual bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                                      uint32_t registersPerElement, const NiShaderIndexList* indexList = nullptr) {
    return false;
  }

  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice; }
  NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
  NiDX9RenderStateCache* GetRenderState() const { return m_pkRenderState; }
  // The shadow register store of the render state; null without one.
  NiDX9ShaderConstantStore* GetConstantStore() const;

  // Bytes the value holds: the entry's data size when data is the entry's own, else what the
  // attribute type implies (one register for scalars and vectors, four for matrices; no bound
  // for the other types, whose caller gives the count).
  static uint64_t ValueBytes(const NiShaderConstantMapEntry* entry, const void* data, uint32_t registerBytes);
  // Elements an array value holds: the list's bound, the entry's data size when data is its
  // own, else elementCount.
  static uint64_t ValueElements(const NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                                uint32_t registersPerElement, const NiShaderIndexList* indexList);
  // count registers of one file from data at first, stopping at what valueBytes holds (a last
  // partial register is padded with zeros); false when nothing fits or the store refuses.
  static bool WriteRegisters(NiDX9ShaderConstantStore* store, uint32_t kind, uint32_t file, int32_t first,
                             const void* data, uint32_t count, uint64_t valueBytes);

protected:
  // The asm-style writes shared by vertex and pixel programs: registers as stored.
  bool SetConstantAsStored(NiShaderConstantMapEntry* entry, const void* data, uint32_t registerCount);
  bool SetConstantArrayAsStored(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                                uint32_t registersPerElement, const NiShaderIndexList* indexList);

  char* m_pcName = nullptr;
  char* m_pcProgramFileName = nullptr;
  uint32_t m_uiCodeSize = 0;
  void* m_pvCode = nullptr;
  NiD3DShaderProgramCreator* m_pkCreator = nullptr;
  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference held
  NiDX9Renderer* m_pkD3DRenderer = nullptr;
  NiDX9RenderStateCache* m_pkRenderState = nullptr;
};

using NiD3DShaderProgramPtr = NiPointer<NiD3DShaderProgram>;

class NiD3DVertexShader : public NiD3DShaderProgram {
public:
  static const NiClassTypeInfo ms_RTTI;

  explicit NiD3DVertexShader(NiDX9Renderer* renderer);
  // Leaves the factory's name map, then the renderer releases the Direct3D shader.
  ~NiD3DVertexShader() override;

  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data = nullptr,
                         uint32_t registerCount = 0) override;
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                              uint32_t registersPerElement, const NiShaderIndexList* indexList = nullptr) override;
  virtual uint32_t GetUsage() const { return m_uiUsage; }
  virtual void SetUsage(uint32_t usage) { m_uiUsage = usage; }
  virtual IDirect3DVertexShader9* GetShaderHandle() const { return m_pkShader; }
  // Takes the caller's reference and releases the one held before.
  virtual void SetShaderHandle(IDirect3DVertexShader9* shader);
  virtual IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_pkDeclaration; }
  virtual void SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) { m_pkDeclaration = declaration; }
  virtual bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
  virtual void SetSoftwareVertexProcessing(bool software) { m_bSoftwareVP = software; }
  // Device loss: the Direct3D shader goes; the code stays.
  virtual void DestroyRendererData();
  // A new Direct3D shader from the kept code, through the program factory.
  virtual bool RecreateRendererData();

protected:
  bool m_bSoftwareVP = false;
  uint32_t m_uiUsage = 0;
  IDirect3DVertexShader9* m_pkShader = nullptr;
  IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
};

using NiD3DVertexShaderPtr = NiPointer<NiD3DVertexShader>;

class NiD3DPixelShader : public NiD3DShaderProgram {
public:
  static const NiClassTypeInfo ms_RTTI;

  explicit NiD3DPixelShader(NiDX9Renderer* renderer);
  ~NiD3DPixelShader() override;

  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data = nullptr,
                         uint32_t registerCount = 0) override;
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                              uint32_t registersPerElement, const NiShaderIndexList* indexList = nullptr) override;
  virtual IDirect3DPixelShader9* GetShaderHandle() const { return m_pkShader; }
  virtual void SetShaderHandle(IDirect3DPixelShader9* shader);
  virtual void DestroyRendererData();
  virtual bool RecreateRendererData();

protected:
  IDirect3DPixelShader9* m_pkShader = nullptr;
};

using NiD3DPixelShaderPtr = NiPointer<NiD3DPixelShader>;
