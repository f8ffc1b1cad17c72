// What tests read of a device: one draw call's arguments with the objects bound (by object id, 0
// for none) and the render states most often asked about; and the whole state at one moment
// (readable on a pure device too, where Direct3D answers no Get* call for state).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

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

struct DeviceStateSnapshot {
  DWORD renderStates[256] = {};           // by D3DRENDERSTATETYPE
  DWORD stageStates[8][33] = {};          // by stage and D3DTEXTURESTAGESTATETYPE
  DWORD samplerStates[21][14] = {};       // samplers 0-15, D3DDMAPSAMPLER, vertex samplers 0-3
  uint32_t textures[21] = {};             // the same slots
  DrawRecord::Stream streams[16];
  uint32_t indices = 0, declaration = 0, vertexShader = 0, pixelShader = 0;
  DWORD fvf = 0;
  std::vector<D3DMATRIX> transforms;      // 512, by D3DTRANSFORMSTATETYPE
  D3DVIEWPORT9 viewport{};
  D3DMATERIAL9 material{};
  struct Light {
    D3DLIGHT9 light{};
    bool enabled = false;
  };
  std::map<DWORD, Light> lights;
  std::vector<float> vertexFloats;        // 4 per register
  int vertexInts[16][4] = {};
  BOOL vertexBools[16] = {};
  float pixelFloats[224][4] = {};
  int pixelInts[16][4] = {};
  BOOL pixelBools[16] = {};
  uint32_t renderTargets[4] = {};
  uint32_t depthStencil = 0;
  BOOL softwareVertexProcessing = FALSE;
  float nPatchSegments = 0.0f;
  bool inScene = false;

  // Slot of a sampler number in samplerStates/textures; -1 for other numbers.
  static int SamplerSlot(DWORD sampler) {
    if (sampler < 16) return static_cast<int>(sampler);
    if (sampler == 256) return 16;
    if (sampler >= 257 && sampler <= 260) return static_cast<int>(sampler - 257 + 17);
    return -1;
  }
};

}  // namespace platform::d3d9
