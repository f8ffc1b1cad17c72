// The renderer data of one geometry data, one skin partition or one screen texture: its
// vertex streams (one region of a vertex buffer each, from its owner group), their strides,
// the fixed-function vertex format or the declaration, the packing flags word, the counts and
// connectivity the draw reads, and its index buffer.
#pragma once
#include <cstdint>
#include <vector>

#include <d3d9.h>

#include "scenegraph/core/geometry/NiGeometryData.h"

class NiGeometryGroupBase;
struct NiVBRegion;

class NiGeometryBufferData final : public NiGeometryData::RendererData {
public:
  // Packing flags word.
  enum Flags : uint32_t {
    HAS_NBT = 0x00200000,
    HAS_COLORS = 0x00400000,
    HAS_NORMALS = 0x00800000,
    TEXTURE_SET_SHIFT = 24,
    TEXTURE_SET_MASK = 0x3F000000,
  };
  // The packing flags of geometry data: texture sets (at most `maxTextureSets`), normals,
  // colours, and normals with a binormal/tangent method.
  static uint32_t ComputeFlags(const NiGeometryData* data, uint32_t maxTextureSets);
  // A screen texture's word: colours and one texture set.
  static constexpr uint32_t SCREEN_TEXTURE_FLAGS = 0x01400000;

  NiGeometryBufferData() = default;
  // The owner group gives back every stream's region; the index buffer and the declaration
  // are released.
  ~NiGeometryBufferData() override;
  NiGeometryBufferData(const NiGeometryBufferData&) = delete;
  NiGeometryBufferData& operator=(const NiGeometryBufferData&) = delete;

  // Shader parameter codes: 3 normal, 4 colour, 5-12 texture set 0-7, 13 and 14 tangent and
  // binormal; positions and blend data answer false.
  virtual bool HasParameter(uint32_t parameter) const;
  bool ContainsVertexData(uint32_t code) const override { return HasParameter(code); }

  // Every stream has a region with a vertex buffer (and there is at least one stream).
  bool AllStreamsValid() const;
  void ReleaseIndexBuffer();
  // Regions beyond a smaller count are given back to the owner group; new streams start empty.
  void SetStreamCount(uint32_t count);
  // The FVF code; the declaration is released.
  void SetFVF(uint32_t fvf);
  // Holds the declaration (a reference); the FVF code becomes 0.
  void SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);

  uint32_t GetStreamCount() const { return uint32_t(m_kRegions.size()); }
  NiVBRegion* GetRegion(uint32_t stream) const { return stream < m_kRegions.size() ? m_kRegions[stream] : nullptr; }
  void SetRegion(uint32_t stream, NiVBRegion* region) {
    if (stream < m_kRegions.size()) m_kRegions[stream] = region;
  }
  uint32_t GetStride(uint32_t stream) const { return stream < m_kStrides.size() ? m_kStrides[stream] : 0; }
  void SetStride(uint32_t stream, uint32_t stride) {
    if (stream < m_kStrides.size()) m_kStrides[stream] = stride;
  }
  uint32_t GetFVF() const { return m_uiFVF; }
  IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_pkVertexDeclaration; }
  NiGeometryGroupBase* GetGroup() const { return m_pkGroup; }
  void SetGroup(NiGeometryGroupBase* group) { m_pkGroup = group; }

  uint32_t m_uiFlags = 0;
  uint32_t m_uiPrimitiveType = D3DPT_TRIANGLELIST;
  bool m_bPacked = false;
  // Drawn with software vertex processing: buffers and index buffers get that usage.
  bool m_bSoftwareVP = false;
  uint32_t m_uiVertexCount = 0;
  uint32_t m_uiActiveVertexCount = 0;
  uint32_t m_uiBaseVertexIndex = 0;
  uint32_t m_uiPrimitiveCount = 0;
  uint32_t m_uiTriangleCount = 0;
  uint32_t m_uiStripCount = 0;
  const uint16_t* m_pusStripLengths = nullptr;  // not owned
  const uint16_t* m_pusIndices = nullptr;       // not owned
  IDirect3DIndexBuffer9* m_pkIB = nullptr;      // one reference
  uint32_t m_uiIBSize = 0;                      // bytes
  uint32_t m_uiIndexCount = 0;
  uint32_t m_uiBaseIndex = 0;

private:
  std::vector<NiVBRegion*> m_kRegions;
  std::vector<uint32_t> m_kStrides;
  uint32_t m_uiFVF = 0;
  IDirect3DVertexDeclaration9* m_pkVertexDeclaration = nullptr;
  NiGeometryGroupBase* m_pkGroup = nullptr;
};
