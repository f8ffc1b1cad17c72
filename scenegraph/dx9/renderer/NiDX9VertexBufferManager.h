// The renderer's writer of fixed-function vertices: the FVF code and layout of a geometry (or
// of one hardware skin partition, or of screen quads), the stream buffer from the buffer
// data's group, and the packing of positions, blend weights, normals, colours and texture
// coordinates through a system-memory copy of the locked range. It also counts frames.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <d3d9.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

class NiGeometryBufferData;
class NiGeometryData;
class NiSkinInstance;

// Where each part of a vertex lies (bytes from its start); UNUSED for parts it lacks.
struct NiVertexLayout {
  static constexpr uint32_t UNUSED = 0xFFFFFFFFu;
  uint32_t m_uiFVF = 0;
  uint32_t m_uiStride = 0;
  uint32_t m_uiPosition = 0;
  uint32_t m_uiWeights = UNUSED;
  uint32_t m_uiNormal = UNUSED;
  uint32_t m_uiColor = UNUSED;
  uint32_t m_uiTexture = UNUSED;
  uint32_t m_uiTextureSets = 0;
};

class NiDX9VertexBufferManager : public NiRefObject {
public:
  // Revision flags: what a pack writes. Screen quads use POSITIONS, SCREEN_TEXCOORDS, COLORS.
  enum Revision : uint32_t {
    POSITIONS = 0x01,
    NORMALS = 0x02,
    COLORS = 0x04,
    TEXCOORDS = 0x08,
    SCREEN_TEXCOORDS = 0x02,
    EVERYTHING = 0xFF,
  };
  static constexpr uint32_t MAX_BONES_PER_VERTEX = 4;

  explicit NiDX9VertexBufferManager(IDirect3DDevice9* device);
  ~NiDX9VertexBufferManager() override;

  // The renderer's end of frame.
  void AddFrame() { ++m_uiFrame; }
  uint32_t GetFrameCount() const { return m_uiFrame; }

  // Positions (with three blend weights for a partition), normals and colours when the data
  // has them, and its texture sets (at least one).
  static NiVertexLayout GenerateVertexLayout(const NiGeometryData* data, const NiSkinPartition::Partition* partition);
  // The stream's old region given back and a new one made by the buffer data's group; false
  // without a group, a region or a vertex buffer.
  bool CreateStreamBuffer(NiGeometryBufferData* buffer, uint32_t stream);
  // Locks the range and hands out the scratch copy to write (the old contents copied in
  // unless DISCARD or NOOVERWRITE); the manager stays locked until UnlockVB.
  void* LockVB(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size, uint32_t flags);
  // Writes the scratch copy back and unlocks; false when the unlock fails.
  bool UnlockVB(IDirect3DVertexBuffer9* vb);

  // Packs stream 0 of the buffer data (or into `destination`, unlocked); null on failure.
  NiGeometryBufferData* PackVertices(NiGeometryData* data, NiSkinInstance* skin, uint32_t revision,
                                     NiGeometryBufferData* buffer, void* destination = nullptr);
  // One hardware skin partition: vertex k is the data's vertex map[k], with its weights.
  NiGeometryBufferData* PackSkinPartition(NiGeometryData* data, NiSkinInstance* skin,
                                          const NiSkinPartition::Partition* partition, uint32_t revision,
                                          NiGeometryBufferData* buffer, void* destination = nullptr);
  // Transformed screen vertices: positions (2 floats each), colours (4 floats) and one set of
  // texture coordinates when given.
  NiGeometryBufferData* PackScreenVertices(uint32_t vertices, const float* positions, const float* colors,
                                           const float* texCoords, uint32_t revision, NiGeometryBufferData* buffer,
                                           void* destination = nullptr);
  // Before a device reset: the manager keeps no default-pool buffers of its own.
  void ReleaseResetBuffers() {}

  // The colour as 0xAARRGGBB, each channel component x 255 rounded; values past 255 spill
  // into the next channel as they always have (saturated to 32 bits first).
  static uint32_t PackColor(float r, float g, float b, float a) {
    return (PackChannel(a) << 24) | (PackChannel(r) << 16) | (PackChannel(g) << 8) | PackChannel(b);
  }
  // The same of four floats red, green, blue, alpha: the four at once while all lie in
  // [0, 2^31).
  static uint32_t PackColor(const float* rgba) {
#if defined(__SSE2__)
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(rgba), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    const __m128 inside =
        _mm_and_ps(_mm_cmpge_ps(v, _mm_setzero_ps()), _mm_cmplt_ps(v, _mm_set1_ps(2147483648.0f)));
    if (_mm_movemask_ps(inside) == 0xF) {
      alignas(16) uint32_t k[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_cvttps_epi32(v));
      return (k[3] << 24) | (k[0] << 16) | (k[1] << 8) | k[2];
    }
#endif
    return PackColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
  // One channel: in [0, 2^31) the conversion's truncation is the floor of the rounded value.
  static uint32_t PackChannel(float c) {
    const float v = c * 255.0f + 0.5f;
    if (v >= 0.0f && v < 2147483648.0f) return uint32_t(int32_t(v));
    return PackOutlyingChannel(v);
  }
  // A rounded channel outside [0, 2^31) or not a number.
  static uint32_t PackOutlyingChannel(float v);
  // The last weight-sum diagnostic formatted by a partition pack (never shown).
  const std::string& GetLastWeightDiagnostic() const { return m_kWeightDiagnostic; }
  uint32_t GetScratchSize() const { return m_uiScratchSize; }

private:
  // The stream-0 buffer to write: the held one when it still fits (and `reuse`), else a new
  // one (revision becomes EVERYTHING). Null on failure.
  IDirect3DVertexBuffer9* ChooseBuffer(NiGeometryBufferData* buffer, uint32_t bytes, bool reuse, uint32_t& revision);
  // Lock, write through `write`, unlock; or write straight into the destination.
  template <class Write>
  NiGeometryBufferData* Pack(NiGeometryBufferData* buffer, uint32_t bytes, bool reuse, uint32_t revision,
                             void* destination, Write&& write);

  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference
  uint32_t m_uiFrame = 0;
  std::unique_ptr<uint8_t[]> m_pucScratch;
  uint32_t m_uiScratchSize = 0;
  void* m_pvLocked = nullptr;
  uint32_t m_uiLockedSize = 0;
  NiRecursiveLock m_kLock;
  std::string m_kWeightDiagnostic;
};
