// The Direct3D 10 shader support's start-up and shut-down (the sixth pair of the engine's
// libraries) and its process-wide data: the vertex format tables, the global compile flags and
// the interned constant-map data name.
#pragma once
#include <cstdint>

#include <d3d10.h>

void D3D10ShaderSupportStartup();
void D3D10ShaderSupportShutdown();

class NiD3D10ShaderSupport {
public:
  static constexpr uint32_t DECLTYPE_COUNT = 18;
  static constexpr uint32_t DXGI_FORMAT_COUNT = 89;  // codes 0-88

  static bool IsStarted();
  // The DXGI format of a D3DDECLTYPE code 0-17 and its size in bytes (0 before start-up and
  // past the codes).
  static DXGI_FORMAT GetVertexFormat(uint32_t declType);
  static uint32_t GetVertexFormatSize(uint32_t declType);
  // Bits per element of a DXGI format code (block-compressed formats and unknown codes 0).
  static uint32_t GetFormatBits(uint32_t format);

  static uint32_t GetGlobalCompileFlags() { return ms_uiGlobalCompileFlags; }
  static void SetGlobalCompileFlags(uint32_t flags) { ms_uiGlobalCompileFlags = flags; }
  // "__NDL_SCMData" while the support runs; null otherwise.
  static const char* GetConstantMapDataName();

private:
  static inline uint32_t ms_uiGlobalCompileFlags = 0;
};
