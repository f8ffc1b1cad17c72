/*
 * Brings the Direct3D 10 shader support up and down as one unit and answers format queries from
 * tables. Start-up creates the converter table and the two factories, fills the vertex format
 * tables, then registers one HLSL creator under several extensions; shutdown takes this down and
 * resets the tables. One flag guards both, so a repeated call does nothing, and start-ups are not
 * counted: a single shutdown ends the support. Format bits come from a constant table and can be
 * asked for at any time, while vertex formats read as unknown until start-up.
 */
#include "scenegraph/d3d10/NiD3D10ShaderSupport.h"

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/d3d10/D3D10HLSLProgramCreator.h"
#include "scenegraph/d3d10/NiD3D10ConverterTable.h"
#include "scenegraph/d3d10/NiD3D10ShaderFactory.h"
#include "scenegraph/d3d10/NiD3D10Utility.h"

namespace {

bool g_started = false;
// Held by pointer so that the string is interned during start-up, not during static
// initialisation, and so that null can mean the support is not running.
NiInternedString* g_constantMapDataName = nullptr;
D3D10HLSLProgramCreator* g_hlslCreator = nullptr;

DXGI_FORMAT g_vertexFormats[NiD3D10ShaderSupport::DECLTYPE_COUNT] = {};
uint32_t g_vertexFormatSizes[NiD3D10ShaderSupport::DECLTYPE_COUNT] = {};

// Bits per element of DXGI formats 0-88, as the format definitions give them; the
// block-compressed formats (70-84) count 0.
constexpr uint8_t kFormatBits[NiD3D10ShaderSupport::DXGI_FORMAT_COUNT] = {
    0,                                       // 0 unknown
    128, 128, 128, 128,                      // 1-4 R32G32B32A32
    96, 96, 96, 96,                          // 5-8 R32G32B32
    64, 64, 64, 64, 64, 64,                  // 9-14 R16G16B16A16
    64, 64, 64, 64,                          // 15-18 R32G32
    64, 64, 64, 64,                          // 19-22 R32G8X24
    32, 32, 32, 32,                          // 23-26 R10G10B10A2, R11G11B10
    32, 32, 32, 32, 32, 32,                  // 27-32 R8G8B8A8
    32, 32, 32, 32, 32, 32,                  // 33-38 R16G16
    32, 32, 32, 32, 32,                      // 39-43 R32
    32, 32, 32, 32,                          // 44-47 R24G8
    16, 16, 16, 16, 16,                      // 48-52 R8G8
    16, 16, 16, 16, 16, 16, 16,              // 53-59 R16
    8, 8, 8, 8, 8, 8,                        // 60-65 R8, A8
    1,                                       // 66 R1
    32, 32, 32,                              // 67-69 shared exponent, packed
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 70-84 BC1-BC5
    16, 16, 32, 32,                          // 85-88 B5G6R5, B5G5R5A1, B8G8R8A8, B8G8R8X8
};

// The position in this table is the D3DDECLTYPE code, so the order must not change. A row missing
// at the end would compile and read as DXGI_FORMAT_UNKNOWN, which is 0.
constexpr DXGI_FORMAT kDeclTypeFormats[NiD3D10ShaderSupport::DECLTYPE_COUNT] = {
    DXGI_FORMAT_R32_FLOAT,           // FLOAT1
    DXGI_FORMAT_R32G32_FLOAT,        // FLOAT2
    DXGI_FORMAT_R32G32B32_FLOAT,     // FLOAT3
    DXGI_FORMAT_R32G32B32A32_FLOAT,  // FLOAT4
    DXGI_FORMAT_R8G8B8A8_UNORM,      // D3DCOLOR
    DXGI_FORMAT_R8G8B8A8_UINT,       // UBYTE4
    DXGI_FORMAT_R16G16_SINT,         // SHORT2
    DXGI_FORMAT_R16G16B16A16_SINT,   // SHORT4
    DXGI_FORMAT_R8G8B8A8_UNORM,      // UBYTE4N
    DXGI_FORMAT_R16G16_SNORM,        // SHORT2N
    DXGI_FORMAT_R16G16B16A16_SNORM,  // SHORT4N
    DXGI_FORMAT_R16G16_UNORM,        // USHORT2N
    DXGI_FORMAT_R16G16B16A16_UNORM,  // USHORT4N
    DXGI_FORMAT_R10G10B10A2_UINT,    // UDEC3
    DXGI_FORMAT_R10G10B10A2_UNORM,   // DEC3N
    DXGI_FORMAT_R16G16_FLOAT,        // FLOAT16_2
    DXGI_FORMAT_R16G16B16A16_FLOAT,  // FLOAT16_4
    DXGI_FORMAT_UNKNOWN,             // UNUSED
};

const char* const kCreatorExtensions[] = {"hlsl", "vsh", "gsh", "psh"};

}  // namespace

void D3D10ShaderSupportStartup() {
  if (g_started) return;
  g_started = true;
  NiD3D10ConverterTable::Create();
  g_constantMapDataName = new NiInternedString("__NDL_SCMData");
  // Current only when no factory exists yet: the Direct3D 9 one has started first.
  NiD3D10ShaderFactory::Create();
  D3D10ProgramFactory* programs = D3D10ProgramFactory::Create();
  for (uint32_t type = 0; type < NiD3D10ShaderSupport::DECLTYPE_COUNT; ++type) {
    g_vertexFormats[type] = kDeclTypeFormats[type];
    // Bits become bytes: FLOAT3, code 2, maps to R32G32B32_FLOAT with 96 bits, so its size is 12.
    // The last code maps to the unknown format with 0 bits, so its size is 0.
    g_vertexFormatSizes[type] = NiD3D10ShaderSupport::GetFormatBits(kDeclTypeFormats[type]) / 8;
  }
  g_hlslCreator = new D3D10HLSLProgramCreator;
  // The four extensions share this one creator, which is why shutdown deletes a single object.
  for (const char* extension : kCreatorExtensions) programs->RegisterProgramCreator(extension, g_hlslCreator);
}

void D3D10ShaderSupportShutdown() {
  if (!g_started) return;
  g_started = false;
  NiD3D10Utility::Unload();
  if (D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance()) {
    // This must come before the delete, because the factory was given this pointer for each
    // extension.
    programs->UnregisterProgramCreator(g_hlslCreator);
  }
  // Programs keep their creator as a bare pointer, so none that refers to this one may be asked to
  // recreate its device shader from here on.
  delete g_hlslCreator;
  g_hlslCreator = nullptr;
  D3D10ProgramCreator::SetDevice(nullptr);
  D3D10ProgramFactory::Destroy();
  NiD3D10ConverterTable::Destroy();
  NiD3D10ShaderFactory::Destroy();
  // Puts the tables back to their state before start-up, so that later queries answer unknown and
  // 0 again.
  for (uint32_t type = 0; type < NiD3D10ShaderSupport::DECLTYPE_COUNT; ++type) {
    g_vertexFormats[type] = DXGI_FORMAT_UNKNOWN;
    g_vertexFormatSizes[type] = 0;
  }
  delete g_constantMapDataName;
  g_constantMapDataName = nullptr;
}

bool NiD3D10ShaderSupport::IsStarted() { return g_started; }

DXGI_FORMAT NiD3D10ShaderSupport::GetVertexFormat(uint32_t declType) {
  return declType < DECLTYPE_COUNT ? g_vertexFormats[declType] : DXGI_FORMAT_UNKNOWN;
}

uint32_t NiD3D10ShaderSupport::GetVertexFormatSize(uint32_t declType) {
  return declType < DECLTYPE_COUNT ? g_vertexFormatSizes[declType] : 0;
}

uint32_t NiD3D10ShaderSupport::GetFormatBits(uint32_t format) {
  // Codes arrive as plain integers, so the bound is checked here: 88 reads the last entry, 32
  // bits, and 89 gives 0.
  return format < DXGI_FORMAT_COUNT ? kFormatBits[format] : 0;
}

const char* NiD3D10ShaderSupport::GetConstantMapDataName() {
  return g_constantMapDataName ? g_constantMapDataName->c_str() : nullptr;
}
