// The Direct3D 9 shader declaration the renderer creates: its device vertex elements, the
// device declaration built from them on the next use after a change, and the software
// vertex processing flag.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"

class NiDX9ShaderDeclaration : public NiD3DShaderDeclaration {
  NiDeclareRTTI
public:
  // Null when the stream count passes the device's streams or the storage cannot be made.
  static NiDX9ShaderDeclaration* Create(NiDX9Renderer* renderer, uint32_t maxEntries, uint32_t streamCount);

  ~NiDX9ShaderDeclaration() override;

  // Sets the flag and drops the device declaration.
  void MarkAsModified() override;
  uint32_t GetVertexStride(uint32_t stream) override;
  void SetSoftwareVertexProcessing(bool software) override { m_bSoftwareVB = software; }
  bool GetSoftwareVertexProcessing() const override { return m_bSoftwareVB; }
  NiVBRegion* PackStream(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                         uint32_t revision, NiVBRegion* chip, uint32_t stream, void* destination) override;
  bool GetD3DDeclaration(IDirect3DVertexDeclaration9*& declaration, uint32_t& streamCount) override;
  IDirect3DVertexDeclaration9* UpdateD3DDeclaration() override;

  // The elements of the last layout, end marker included; 0 before one.
  uint32_t GetElementCount() const { return m_uiElementCount; }
  const D3DVERTEXELEMENT9* GetElements() const { return m_pkElements; }

private:
  NiDX9ShaderDeclaration() = default;

  uint32_t m_uiElementCapacity = 0;
  uint32_t m_uiElementCount = 0;
  D3DVERTEXELEMENT9* m_pkElements = nullptr;
  IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;  // one reference
  bool m_bSoftwareVB = false;
};

using NiDX9ShaderDeclarationPtr = NiPointer<NiDX9ShaderDeclaration>;
