// What the device keeps of one draw call: its arguments, the objects bound (by object id, 0 for
// none) and the render states the renderer's tests most often ask about.
#pragma once
#include <cstdint>

#include <d3d9.h>

namespace platform::d3d9 {

inline constexpr D3DRENDERSTATETYPE kRecordedRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
    D3DRS_BLENDOP, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC, D3DRS_ALPHAREF, D3DRS_CULLMODE, D3DRS_FILLMODE,
    D3DRS_LIGHTING, D3DRS_FOGENABLE, D3DRS_STENCILENABLE, D3DRS_COLORWRITEENABLE, D3DRS_SCISSORTESTENABLE,
    D3DRS_TEXTUREFACTOR, D3DRS_VERTEXBLEND, D3DRS_NORMALIZENORMALS};
inline constexpr int kRecordedRenderStateCount = sizeof(kRecordedRenderStates) / sizeof(kRecordedRenderStates[0]);
inline constexpr int kRecordedStreams = 4;
inline constexpr int kRecordedTextures = 8;
inline constexpr int kRecordedTargets = 4;

struct DrawRecord {
  bool indexed = false;
  D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
  UINT startVertex = 0;      // DrawPrimitive
  INT baseVertexIndex = 0;   // DrawIndexedPrimitive
  UINT minVertexIndex = 0;
  UINT numVertices = 0;
  UINT startIndex = 0;
  UINT primitiveCount = 0;
  uint64_t frame = 0;        // presents before this draw

  uint32_t vertexShader = 0, pixelShader = 0, declaration = 0, indices = 0;
  DWORD fvf = 0;
  struct Stream {
    uint32_t buffer = 0;
    UINT offset = 0, stride = 0;
  } streams[kRecordedStreams];
  uint32_t textures[kRecordedTextures] = {};
  uint32_t renderTargets[kRecordedTargets] = {};
  uint32_t depthStencil = 0;
  DWORD renderStates[kRecordedRenderStateCount] = {};
  DWORD colorOp[2] = {}, alphaOp[2] = {};  // texture stages 0 and 1
  BOOL softwareVertexProcessing = FALSE;

  // The recorded value of a state of kRecordedRenderStates; 0xFFFFFFFF for a state not recorded.
  DWORD RenderState(D3DRENDERSTATETYPE state) const {
    for (int i = 0; i < kRecordedRenderStateCount; ++i)
      if (kRecordedRenderStates[i] == state) return renderStates[i];
    return 0xFFFFFFFFu;
  }
};

}  // namespace platform::d3d9
