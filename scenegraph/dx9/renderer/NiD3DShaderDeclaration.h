// The Direct3D level of shader declarations: the renderer, its vertex buffer manager and
// device, the layout of each stream, the packing of a geometry's arrays into a stream element
// by element through the process-wide conversion table, and the mapping from device vertex
// usages to shader parameters.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/render/NiShaderDeclaration.h"

class NiDX9Renderer;
class NiDX9VertexBufferManager;
class NiGeometryData;
class NiSkinInstance;
class NiSkinPartitionRecord;
struct NiVBRegion;

class NiD3DShaderDeclaration : public NiShaderDeclaration {
  NiDeclareRTTI
public:
  // Element sizes of the data types 0-16; 0 for 17 and above.
  static uint32_t GetTypeSize(uint32_t type);

  ~NiD3DShaderDeclaration() override;

  // ---- own virtual operations, in order ----
  // Whether the declaration can serve (always here).
  virtual bool IsValid() const { return true; }
  // Bytes per vertex of the stream (the layout is brought up to date); 0 beyond the streams.
  virtual uint32_t GetVertexStride(uint32_t stream) = 0;
  virtual void SetSoftwareVertexProcessing(bool software) { (void)software; }
  virtual bool GetSoftwareVertexProcessing() const { return false; }
  // Fills stream `stream` of the data (or of one partition) for the revision bits (1
  // positions, 2 normals and tangent frames, 4 colours, 8 texture sets; blend data and extra
  // channels always). Without a destination the chip is reused when it still fits, else a new
  // one is made (everything is then written), and locked; with one, the bytes go there. The
  // chip written (the given one with a destination), or null on failure.
  virtual NiVBRegion* PackStream(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                 uint32_t revision, NiVBRegion* chip, uint32_t stream, void* destination) = 0;
  // The device declaration (rebuilt when modified) and the stream count; false without one.
  virtual bool GetD3DDeclaration(IDirect3DVertexDeclaration9*& declaration, uint32_t& streamCount) = 0;
  virtual IDirect3DVertexDeclaration9* UpdateD3DDeclaration() { return nullptr; }

  // Keeps the renderer, its vertex buffer manager and device, and makes the streams.
  bool Initialize(NiDX9Renderer* renderer, uint32_t maxEntries, uint32_t streamCount);

  NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
  // The stride the last layout gave the stream; 0 beyond the streams.
  uint32_t GetStreamStride(uint32_t stream) const;

  // Parameter, data type and usage of a device usage and index; false for usages no
  // parameter carries (and TEXCOORD above 7). Extra is always 0.
  static bool ParameterFromUsage(uint32_t usage, uint32_t usageIndex, uint32_t& parameter, uint32_t& type,
                                 uint32_t& usageOut, uint32_t& extra);

  // ---- the conversion table (shader system start-up and shut-down) ----
  static constexpr uint32_t CONVERSION_DESTINATIONS = 18;
  static constexpr uint32_t CONVERSION_SLOTS = 38;
  static constexpr uint32_t SOURCE_KINDS = 33;  // 0 (no data) and 1-32
  // Builds the table once (later calls find it).
  static void InitializeConversions();
  static void ShutdownConversions();
  static bool AreConversionsInitialized();
  // Fills one slot of the table.
  static void RegisterConversion(uint32_t type, uint32_t sourceKind);

  // Fills one entry of `vertexCount` vertices (of the partition when given) into `destination`,
  // `destinationStride` bytes apart. Bytes written; 0 when nothing was (no conversion, no
  // usable source, a vertex map or count that does not fit the data).
  static uint32_t PackEntry(uint32_t vertexCount, const NiGeometryData* data, const NiSkinInstance* skin,
                            const NiSkinPartitionRecord* partition, const ShaderRegisterEntry& entry,
                            uint32_t destinationStride, void* destination);

protected:
  NiD3DShaderDeclaration() = default;

  NiDX9Renderer* m_pkRenderer = nullptr;
  NiDX9VertexBufferManager* m_pkVBManager = nullptr;
  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference
};

using NiD3DShaderDeclarationPtr = NiPointer<NiD3DShaderDeclaration>;
