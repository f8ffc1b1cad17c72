/*
 * Turns a renderer's creation values into Direct3D 9 settings, reads the device's abilities back,
 * and answers queries about formats, the driver and error names. CreateDirect3D comes first,
 * because InitPresentParams asks that object about antialiasing. SelectDeviceType then sets the
 * device type and behaviour flags that InitPresentParams and InitDeviceCaps read, and
 * InitDeviceCaps needs the finished device. The Direct3D object, the last error text and the
 * sampler limits are shared by the whole process, while caps and flags belong to one renderer.
 * Material records released away from the drawing thread wait in a queue that the drawing thread
 * empties.
 */
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

#include <windows.h>

#include <d3dx9shader.h>

#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "base/GeGbkRule.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"
#include "scenegraph/material/NiFragmentMaterial.h"

NiImplementRTTI(NiDX9Renderer, NiRenderer);

namespace {

// One text for the whole process, not one per renderer, so a later failure overwrites an earlier
// one.
char g_acLastError[NiDX9Renderer::LAST_ERROR_SIZE] = {};

// Copies text into a buffer of `size`, cut on a character boundary and always terminated.
void CopyCut(char* buffer, size_t size, std::string_view text) {
  // One byte is held back for the terminator, so 256 bytes keep at most 255 of text. The size must
  // be at least 1, because size - 1 would wrap around at 0.
  const size_t n = GbkCutLength(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Refuses a creation step: the last error and the debug line.
bool Refuse(const char* error, const char* debug) {
  // The result is false on every call, which lets a failing step record its reason and leave in
  // one statement: return Refuse(...).
  NiDX9Renderer::SetLastErrorText(error);
  OutputDebugStringA(debug);
  return false;
}

// The clamp rows are indexed by clamp mode, where bit 1 wraps U and bit 0 wraps V: mode 1 clamps U
// and wraps V, mode 2 does the reverse. The filter rows give min, mag and mip; D3DTEXF_NONE as mip
// turns mipmapping off. Reordering rows changes the meaning of the mode numbers.
NiDX9Renderer::FilterClampTables g_kFilterClamp = {
    {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
     {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
     {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
     {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP}},
    {{D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
     {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
     {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
     {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
     {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},
     {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT}},
};
// This value and the three limits below are placeholders until InitDeviceCaps has read a device;
// until then the limits read 0.
uint32_t g_uiProjectedTextureFlags = D3DTTFF_COUNT2;
uint32_t g_uiMaxTextureBlendStages = 0;
uint32_t g_uiMaxSimultaneousTextures = 0;
uint32_t g_uiMaxSamplers = 0;

// Bits per pixel by D3DFORMAT value, below 118.
struct FormatBitDepths {
  // Formats that no set call names keep 0, the same answer GetFormatBitDepth gives for values
  // outside the table.
  uint8_t bits[NiDX9Renderer::FORMAT_BIT_DEPTHS] = {};
  FormatBitDepths() {
    // Both ends of the range are included and not checked against the array, so a new entry must
    // stay below FORMAT_BIT_DEPTHS. For example set(23, 26, 16) gives 16 bits to the four formats
    // 23 to 26.
    auto set = [this](uint32_t first, uint32_t last, uint8_t value) {
      for (uint32_t f = first; f <= last; ++f) bits[f] = value;
    };
    set(20, 20, 24);
    set(21, 22, 32);
    set(23, 26, 16);
    set(27, 28, 8);
    set(29, 30, 16);
    set(31, 35, 32);
    set(36, 36, 64);
    set(40, 40, 16);
    set(41, 41, 8);
    set(50, 50, 8);
    set(51, 51, 16);
    set(52, 52, 8);
    set(60, 61, 16);
    set(62, 64, 32);
    set(67, 67, 32);
    set(70, 70, 16);
    set(71, 71, 32);
    set(73, 73, 16);
    set(75, 75, 32);
    set(77, 77, 32);
    set(79, 79, 32);
    set(80, 81, 16);
    set(82, 83, 32);
    set(101, 101, 16);
    set(102, 102, 32);
    set(110, 110, 64);
    set(111, 111, 16);
    set(112, 112, 32);
    set(113, 113, 64);
    set(114, 114, 32);
    set(115, 115, 64);
    set(116, 116, 128);
    set(117, 117, 16);
  }
};

// The table is built on the first call, and the language makes that first construction safe when
// several threads arrive together.
const FormatBitDepths& BitDepths() {
  static const FormatBitDepths table;
  return table;
}

// The position in this array is the framebuffer code, so the order must match the
// FrameBufferFormat enum exactly. Code 4, FBFMT_R5G6B5, has to find D3DFMT_R5G6B5 at index 4.
const D3DFORMAT kFramebufferFormats[NiDX9Renderer::FBFMT_NUM] = {
    D3DFMT_UNKNOWN,       D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8,      D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5,      D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,      D3DFMT_R3G3B2,   D3DFMT_A8,
    D3DFMT_A8R3G3B2,      D3DFMT_X4R4G4B4, D3DFMT_R16F,          D3DFMT_G16R16F,  D3DFMT_A16B16G16R16F,
    D3DFMT_R32F,          D3DFMT_G32R32F,  D3DFMT_A32B32G32R32F,
};

}  // namespace

// The returned table is ignored; the call only makes the one-time construction happen now instead
// of at the first lookup.
void NiDX9Renderer::InitFormatBitDepths() { BitDepths(); }

// ---- process-wide Direct3D entry ------------------------------------------------------------

NiRecursiveLock& NiDX9Renderer::RendererCreationLock() {
  // Constructed on first use, so callers do not depend on the order in which static objects of
  // different sources are initialised.
  static NiRecursiveLock lock;
  return lock;
}

int32_t NiDX9Renderer::CreateDirect3D() {
  NiRecursiveLockGuard guard(RendererCreationLock());
  // An existing object counts as success, so repeated calls make no second one.
  if (ms_pkD3D9) return 0;
  if (!ms_pfnCreate) {
    // The library handle and the entry point are kept even when a later step fails, so another
    // call resumes from the step that is still missing.
    if (!ms_hD3D9) ms_hD3D9 = LoadLibraryA("D3D9.DLL");
    if (ms_hD3D9) {
      ms_pfnCreate = reinterpret_cast<PFN_Direct3DCreate9>(
          reinterpret_cast<void (*)()>(GetProcAddress(ms_hD3D9, "Direct3DCreate9")));
    }
  }
  // Written under the lock, read without it (GetDirect3D).
  if (ms_pfnCreate)
    std::atomic_ref<IDirect3D9*>(ms_pkD3D9).store(ms_pfnCreate(D3D_SDK_VERSION), std::memory_order_release);
  // One test covers all three failures: no library, no entry point, or a creation call that
  // returned null. In each case the pointer is still null.
  if (!ms_pkD3D9) {
    OutputDebugStringA("Create D3D9 instance...FAILED\n");
    return -1;
  }
  OutputDebugStringA("Create D3D9 instance...SUCCESSFUL\n");
  return 0;
}

// Without the creation lock: texture creation asks for it under a renderer's texture lock, which
// the renderer's initialisation takes under the creation lock.
IDirect3D9* NiDX9Renderer::GetDirect3D() {
  // The acquire load pairs with the release store in CreateDirect3D, so a thread that sees the
  // pointer also sees the finished object. The result is null before a successful creation, and no
  // reference is added for the caller.
  return std::atomic_ref<IDirect3D9*>(ms_pkD3D9).load(std::memory_order_acquire);
}

void NiDX9Renderer::SetLastErrorText(const char* text) { CopyCut(g_acLastError, LAST_ERROR_SIZE, text ? text : ""); }

// Points into the shared buffer, so the text changes with the next SetLastErrorText; copy it to
// keep it.
const char* NiDX9Renderer::GetLastErrorText() { return g_acLastError; }

// ---- creation values ------------------------------------------------------------------------

bool NiDX9Renderer::SelectDeviceType(uint32_t selector) {
  struct Choice {
    D3DDEVTYPE type;
    uint32_t processing;
  };
  // Rows are indexed by the DeviceDesc selector and must keep its order. Selector 4, DEVDESC_REF,
  // is the reference device with software vertex processing, while 5 and 6 are its hardware and
  // mixed variants.
  static const Choice kChoices[DEVDESC_NUM] = {
      {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
      {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING},
  };
  // Tested before anything is written, so a bad selector leaves the earlier choice intact.
  if (selector >= DEVDESC_NUM) return false;
  // Only the four processing bits are cleared. Other behaviour flags, such as
  // D3DCREATE_MULTITHREADED, survive a new selection, and bits of an earlier selection cannot mix
  // with the new ones.
  m_uiBehaviorFlags &= ~uint32_t(D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
  m_eDevType = kChoices[selector].type;
  m_uiBehaviorFlags |= kChoices[selector].processing;
  return true;
}

D3DFORMAT NiDX9Renderer::FramebufferToD3DFormat(uint32_t code) {
  return code < FBFMT_NUM ? kFramebufferFormats[code] : D3DFMT_UNKNOWN;
}

uint32_t NiDX9Renderer::D3DFormatToFramebufferFormat(D3DFORMAT format) {
  if (format == D3DFMT_UNKNOWN) return FBFMT_UNKNOWN;
  // Starts at 1 because entry 0 is D3DFMT_UNKNOWN, already answered above. A format missing from
  // the table ends as FBFMT_UNKNOWN.
  for (uint32_t code = 1; code < FBFMT_NUM; ++code) {
    if (kFramebufferFormats[code] == format) return code;
  }
  return FBFMT_UNKNOWN;
}

D3DFORMAT NiDX9Renderer::FramebufferToDisplayFormat(uint32_t code) {
  // Display modes carry no alpha, so each alpha format listed here maps to its X twin: A8R8G8B8 is
  // shown on X8R8G8B8. The float codes, A8 and A8R3G3B2 fall to the default.
  switch (code) {
    case FBFMT_R8G8B8: return D3DFMT_R8G8B8;
    case FBFMT_A8R8G8B8:
    case FBFMT_X8R8G8B8: return D3DFMT_X8R8G8B8;
    case FBFMT_R5G6B5: return D3DFMT_R5G6B5;
    case FBFMT_X1R5G5B5:
    case FBFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
    case FBFMT_A4R4G4B4:
    case FBFMT_X4R4G4B4: return D3DFMT_X4R4G4B4;
    case FBFMT_R3G3B2: return D3DFMT_R3G3B2;
    default: return D3DFMT_UNKNOWN;
  }
}

D3DMULTISAMPLE_TYPE NiDX9Renderer::MultiSampleTypeFromMode(uint32_t mode) {
  const uint32_t samples = mode >> 16;
  // Adding one steps over type 1, which is D3DMULTISAMPLE_NONMASKABLE. A mode of 0x00030000 has 3
  // in its high word and gives type 4, four samples; the highest accepted value, 15, gives
  // sixteen.
  if (samples >= 1 && samples <= 15) return D3DMULTISAMPLE_TYPE(samples + 1);
  // The non-maskable type has its own marker in the high word, since the plain numbers 1 to 15
  // cannot reach it.
  if (samples == 0x8000) return D3DMULTISAMPLE_NONMASKABLE;
  return D3DMULTISAMPLE_NONE;
}

uint32_t NiDX9Renderer::PresentIntervalFromCode(uint32_t code) {
  switch (code) {
    case PRESENT_INTERVAL_IMMEDIATE: return D3DPRESENT_INTERVAL_IMMEDIATE;
    case PRESENT_INTERVAL_ONE: return D3DPRESENT_INTERVAL_ONE;
    case PRESENT_INTERVAL_TWO: return D3DPRESENT_INTERVAL_TWO;
    case PRESENT_INTERVAL_THREE: return D3DPRESENT_INTERVAL_THREE;
    case PRESENT_INTERVAL_FOUR: return D3DPRESENT_INTERVAL_FOUR;
    default: return D3DPRESENT_INTERVAL_DEFAULT;
  }
}

uint32_t NiDX9Renderer::GetFormatBitDepth(D3DFORMAT format) {
  // The bound matters because four-character codes such as DXT1 are very large numbers that would
  // index far past the table.
  return uint32_t(format) < FORMAT_BIT_DEPTHS ? BitDepths().bits[format] : 0;
}

bool NiDX9Renderer::InitPresentParams(HWND deviceWindow, uint32_t width, uint32_t height, uint32_t useFlags,
                                      uint32_t fbMode, uint32_t fbFormat, D3DFORMAT depthStencilFormat,
                                      uint32_t backBuffers, uint32_t swapEffect, uint32_t refreshRate,
                                      uint32_t presentationInterval, D3DPRESENT_PARAMETERS& params) {
  // Both this and the colour depth come from the use flags alone; the format searches and the
  // windowed or fullscreen rules below depend on them.
  const bool windowed = (useFlags & USE_FULLSCREEN) == 0;
  const uint32_t colourBits = (useFlags & USE_16BITBUFFERS) ? 16 : 32;
  const NiDX9DeviceInfo* device = m_pkDeviceDesc;

  // A format named by the caller is taken without a search. Only FBFMT_UNKNOWN asks the device
  // description, and without a description the search fails.
  if (fbFormat == FBFMT_UNKNOWN) {
    fbFormat = device ? device->FindFramebufferFormat(windowed, colourBits) : 0;
    if (fbFormat == FBFMT_UNKNOWN) {
      return Refuse("Creation failed: Could not find desired framebuffer format",
                    "NiDX9Renderer::Initialize> No matching framebuffer format available\n");
    }
  }
  // The colour depth also serves as the wanted depth bits, 16 or 32. USE_STENCIL has the value 8,
  // so the masked flag itself is the number of stencil bits: 8 when set, 0 when not.
  if (depthStencilFormat == D3DFMT_UNKNOWN && device) {
    depthStencilFormat = device->FindDepthStencilFormat(FramebufferToDisplayFormat(fbFormat),
                                                        FramebufferToD3DFormat(fbFormat), colourBits,
                                                        useFlags & USE_STENCIL);
  }
  if (depthStencilFormat == D3DFMT_UNKNOWN) {
    return Refuse("Creation failed: Could not find desired depth/stencil format",
                  "NiDX9Renderer::Initialize> No matching depth/stencil format available\n");
  }

  // Refusals above this point leave the caller's structure untouched, while the fullscreen refusal
  // further down returns with it already filled. Its contents count only when the result is true.
  params = D3DPRESENT_PARAMETERS{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = FramebufferToD3DFormat(fbFormat);
  params.MultiSampleType = MultiSampleTypeFromMode(fbMode);
  // The low word is a quality level only for multisample modes. Mode 0x00030002 asks for quality
  // 2, whereas in FBMODE_LOCKABLE the low 1 is the mode code itself and must not be read as a
  // quality.
  params.MultiSampleQuality = (fbMode == FBMODE_DEFAULT || fbMode == FBMODE_LOCKABLE) ? 0 : (fbMode & 0xFFFF);
  params.AutoDepthStencilFormat = depthStencilFormat;
  params.BackBufferCount = backBuffers;
  params.EnableAutoDepthStencil = (useFlags & USE_MANUALDEPTHSTENCIL) ? FALSE : TRUE;
  params.Windowed = windowed ? TRUE : FALSE;
  // Direct3D 9 accepts multisampled back buffers only with the discard swap effect, so the
  // caller's swapEffect is ignored for those modes. It stays discard even if antialiasing is
  // dropped below.
  if (fbMode != FBMODE_DEFAULT && fbMode != FBMODE_LOCKABLE) {
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  } else if (swapEffect == SWAPEFFECT_FLIP) {
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
  } else if (swapEffect == SWAPEFFECT_COPY) {
    params.SwapEffect = D3DSWAPEFFECT_COPY;
  } else {
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  }
  params.hDeviceWindow = deviceWindow;
  params.Flags = fbMode == FBMODE_LOCKABLE ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
  params.FullScreen_RefreshRateInHz = refreshRate;
  params.PresentationInterval = PresentIntervalFromCode(presentationInterval);

  // Direct3D reports how many quality levels exist, and valid levels run from 0 to one less. With
  // 4 levels a request for 7 becomes 3. A failed check, or no Direct3D object, drops antialiasing
  // instead of refusing creation.
  DWORD levels = 0;
  IDirect3D9* d3d = GetDirect3D();
  if (!d3d || FAILED(d3d->CheckDeviceMultiSampleType(m_uiAdapter, m_eDevType, params.BackBufferFormat, params.Windowed,
                                                     params.MultiSampleType, &levels))) {
    OutputDebugStringA("NiDX9Renderer::Initialize> Could not support requested antialiasing mode - disabling\n");
    // A quality level without a multisample type would make the device refuse creation.
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
  } else if (params.MultiSampleQuality >= levels) {
    // No quality level reported at all leaves the lowest one.
    params.MultiSampleQuality = levels ? levels - 1 : 0;
  }

  // Keeps the count within 1 to 3, the range Direct3D 9 allows: 0 becomes 1 and 5 becomes 3.
  if (params.BackBufferCount == 0) params.BackBufferCount = 1;
  if (params.BackBufferCount > 3) params.BackBufferCount = 3;

  if (windowed) {
    // Direct3D requires a refresh rate of 0 for a windowed device, so the caller's rate is
    // discarded.
    params.FullScreen_RefreshRateInHz = 0;
    const uint32_t interval = params.PresentationInterval;
    // Intervals of two or more refreshes are fullscreen only. A windowed request for
    // PRESENT_INTERVAL_THREE therefore presents immediately, not at interval one.
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_IMMEDIATE &&
        interval != D3DPRESENT_INTERVAL_ONE) {
      params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
  } else {
    // A copy, because the mode search can replace it with the closest rate it finds; the
    // comparison below uses the original to report the change.
    uint32_t rate = refreshRate;
    const NiDX9DisplayModeInfo* mode =
        m_pkAdapterDesc ? m_pkAdapterDesc->FindDisplayMode(FramebufferToDisplayFormat(fbFormat), width, height, rate)
                        : nullptr;
    // Also reached when the renderer holds no adapter description or the framebuffer code has no
    // display format to match.
    if (!mode) {
      return Refuse("Creation failed: Could not match desired fullscreen mode",
                    "NiDX9Renderer::Initialize> Could not find matching fullscreen display mode\n");
    }
    if (rate != refreshRate) {
      OutputDebugStringA(
          "NiDX9Renderer::Initialize> Could not match requested fullscreen refresh rate - using closest\n");
    }
    params.FullScreen_RefreshRateInHz = rate;
    // Without a device description no interval counts as listed, which leads to interval one
    // below.
    const uint32_t listed = device ? device->GetCaps().PresentationIntervals : 0;
    const uint32_t interval = params.PresentationInterval;
    // The default interval is 0, and masking with 0 would pass as listed, so it needs its own
    // test. Any other interval must have its bit in the caps; otherwise it falls back to one per
    // refresh.
    if (interval == D3DPRESENT_INTERVAL_DEFAULT || (listed & interval) != interval) {
      params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
  }
  return true;
}

// ---- capabilities ---------------------------------------------------------------------------

bool NiDX9Renderer::InitDeviceCaps() {
  // Needs the created device. The caps are stored in the renderer, and everything below derives
  // from them.
  if (!m_pkD3DDevice9 || FAILED(m_pkD3DDevice9->GetDeviceCaps(&m_kD3DCaps9))) {
    return Refuse("Creation failed: Could not query device caps",
                  "NiDX9Renderer::Initialize> Could not query device caps - FAILING\n");
  }
  const D3DCAPS9& caps = m_kD3DCaps9;
  // Checked before any derived value is written, so a refused device changes neither the
  // capability members nor the process-wide limits.
  if (caps.MaxTextureBlendStages < 2 || caps.MaxSimultaneousTextures < 2) {
    return Refuse("Creation failed: Device does not support single-pass multi-texture",
                  "NiDX9Renderer::Initialize> Device does not support single-pass multi-texture - FAILING\n");
  }

  // Without the POW2 cap any texture size works; with it, the conditional cap still allows other
  // sizes under restrictions. These branches assign the flags afresh, so they must run before the
  // skinning flag is added below.
  if (!(caps.TextureCaps & D3DPTEXTURECAPS_POW2)) {
    m_uiRendererFlags = CAPS_NONPOW2_TEXT;
  } else if (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) {
    m_uiRendererFlags = CAPS_NONPOW2_CONDITIONAL_TEXT;
  } else {
    m_uiRendererFlags = 0;
  }

  // True for mixed and for software processing, since SelectDeviceType sets just one of the three
  // processing bits. The behaviour flags must therefore be the ones the device was created with.
  m_bSWVertexCapable = (m_uiBehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;
  m_bSWVertexSwitchable = (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0;
  m_uiMaxVertexBlendMatrices = caps.MaxVertexBlendMatrices;
  // A device with software processing only is given 4 blend matrices whatever its caps say. A
  // mixed device keeps the reported number.
  if (m_bSWVertexCapable && !m_bSWVertexSwitchable) m_uiMaxVertexBlendMatrices = 4;
  // Four matrices are the threshold, so a device with software processing only gets this flag too.
  if (m_uiMaxVertexBlendMatrices >= 4) m_uiRendererFlags |= CAPS_HARDWARESKINNING;

  m_bMipmapCubeMaps = (caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
  m_bDynamicTexturesCapable = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
  m_bIndependentBitDepths = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
  m_bPostPixelShaderBlending = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) != 0;
  m_uiMaxStreams = caps.MaxStreams;
  m_uiPixelShaderVersion = caps.PixelShaderVersion;
  m_uiVertexShaderVersion = caps.VertexShaderVersion;

  // The version macro with 0.0 still carries the vertex shader tag in its high word, so this is
  // not zero. GetShaderVersion returns plain 0 only for indices out of range.
  const uint32_t none = D3DVS_VERSION(0, 0);
  const uint32_t triples[SHADER_VERSION_KINDS][3] = {
      {m_uiPixelShaderVersion, D3DPS_VERSION(0, 0), m_uiPixelShaderVersion},
      {m_uiVertexShaderVersion, D3DVS_VERSION(0, 0), m_uiVertexShaderVersion},
      {none, none, none},
  };
  std::memcpy(m_auiShaderVersions, triples, sizeof triples);
  // Counts the pixel and vertex rows. The third row is filled and can be read, but is not part of
  // the count.
  m_uiShaderVersionKinds = 2;

  g_uiMaxTextureBlendStages = caps.MaxTextureBlendStages;
  g_uiMaxSimultaneousTextures = caps.MaxSimultaneousTextures;
  // From pixel shader 2.0 on there are 16 samplers, independent of the fixed-function stages.
  // Versions compare as numbers because the tag in the high word is equal: 1.4 is 0xFFFF0104,
  // below 0xFFFF0200.
  g_uiMaxSamplers = m_uiPixelShaderVersion >= D3DPS_VERSION(2, 0) ? 16 : caps.MaxTextureBlendStages;
  // A device that can project gets three coordinates, the last dividing the other two; otherwise
  // plain two-coordinate lookups remain.
  g_uiProjectedTextureFlags =
      (caps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED) : D3DTTFF_COUNT2;
  return true;
}

uint32_t NiDX9Renderer::GetShaderVersion(uint32_t kind, uint32_t which) const {
  // Both indices are checked, so an unknown kind or column gives 0 instead of reading past the
  // array.
  return kind < SHADER_VERSION_KINDS && which < 3 ? m_auiShaderVersions[kind][which] : 0;
}

const NiDX9Renderer::FilterClampTables& NiDX9Renderer::GetFilterClampTables() { return g_kFilterClamp; }
uint32_t NiDX9Renderer::GetProjectedTextureFlags() { return g_uiProjectedTextureFlags; }
uint32_t NiDX9Renderer::GetMaxTextureBlendStages() { return g_uiMaxTextureBlendStages; }
uint32_t NiDX9Renderer::GetMaxSimultaneousTextures() { return g_uiMaxSimultaneousTextures; }
uint32_t NiDX9Renderer::GetMaxSamplers() { return g_uiMaxSamplers; }

// ---- device data of scene objects ----------------------------------------------------------

bool NiDX9Renderer::PurgeEffectData(NiDynamicEffect* effect) {
  // The light test is what makes the downcast below valid. False means the effect was null or not
  // a light.
  if (!effect || !effect->IsLight()) return false;
  // Before the light manager exists there is nothing to release, and the call still reports
  // success.
  if (m_pkLightManager) m_pkLightManager->ReleaseLight(static_cast<NiLight*>(effect));
  return true;
}

// ---- texts ----------------------------------------------------------------------------------

const char* NiDX9Renderer::GetBehaviorText() const {
  // Rebuilt on every call into one member buffer, so an earlier result is overwritten. Only PURE
  // lacks a leading space, so a hardware device that is not pure reads " HWVP". All five parts
  // together take 23 characters and fit the buffer.
  std::string text;
  if (m_uiBehaviorFlags & D3DCREATE_PUREDEVICE) text += "PURE";
  if (m_uiBehaviorFlags & D3DCREATE_MULTITHREADED) text += " MT";
  if (m_uiBehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) text += " HWVP";
  if (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) text += " MIXVP";
  if (m_uiBehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) text += " SWVP";
  CopyCut(m_acBehavior, BEHAVIOR_TEXT_SIZE, text);
  return m_acBehavior;
}

const char* NiDX9Renderer::GetDriverInfo() const {
  // Emptied first, so that each early return hands back an empty text and not the result of an
  // earlier call.
  m_acDriverDesc[0] = '\0';
  IDirect3D9* d3d = GetDirect3D();
  D3DADAPTER_IDENTIFIER9 id{};
  if (!d3d || FAILED(d3d->GetAdapterIdentifier(m_uiAdapter, 0, &id))) return m_acDriverDesc;
  const char* type = "???";
  if (m_eDevType == D3DDEVTYPE_HAL) type = "HAL";
  else if (m_eDevType == D3DDEVTYPE_REF) type = "REF";
  else if (m_eDevType == D3DDEVTYPE_SW) type = "SW";
  // The description is read within its field, terminated or not.
  std::string text(id.Description, strnlen(id.Description, sizeof id.Description));
  // Builds for example "Name (HAL-PURE HWVP)". GetBehaviorText writes its own buffer, so it does
  // not disturb the text assembled here.
  text += " (";
  text += type;
  text += '-';
  text += GetBehaviorText();
  text += ')';
  CopyCut(m_acDriverDesc, DRIVER_INFO_SIZE, text);
  return m_acDriverDesc;
}

// ---- depth/stencil formats ------------------------------------------------------------------

const NiPixelFormatDesc* NiDX9Renderer::FindClosestDepthStencilFormat(const NiPixelFormatDesc* frontBuffer,
                                                                      uint32_t depthBits,
                                                                      uint32_t stencilBits) const {
  // Until the default render-target group is built the back-buffer format is unknown, and the
  // search below then returns null.
  return FindClosestDepthStencilFormat(GetDefaultBackBufferFormat(), frontBuffer, depthBits, stencilBits);
}

const NiPixelFormatDesc* NiDX9Renderer::FindClosestDepthStencilFormat(D3DFORMAT backBuffer,
                                                                      const NiPixelFormatDesc* colour,
                                                                      uint32_t depthBits,
                                                                      uint32_t stencilBits) const {
  if (!m_pkDeviceDesc || backBuffer == D3DFMT_UNKNOWN || !colour) return nullptr;
  const D3DFORMAT depth =
      m_pkDeviceDesc->FindDepthStencilFormat(backBuffer, NiDX9PixelFormat::ToD3DFormat(*colour), depthBits, stencilBits);
  if (depth == D3DFMT_UNKNOWN) return nullptr;
  // One descriptor per depth format, made on first request and owned by the map. Callers get a
  // borrowed pointer, and repeated requests for the same format get the same one.
  std::unique_ptr<NiPixelFormatDesc>& cached = m_kDepthStencilFormats[depth];
  if (!cached) {
    cached = std::make_unique<NiPixelFormatDesc>();
    NiDX9PixelFormat::FromD3DFormat(depth, *cached);
  }
  return cached.get();
}

// ---- states, materials, depth/stencil data, result names -------------------------------------

NiDX9RenderStateCache* NiDX9Renderer::GetRenderState() const { return m_pkRenderState; }

bool NiDX9Renderer::PurgeMaterial(NiMaterialProperty* material) {
  if (!material) return false;
  // The material cache may be touched by the drawing thread only. Any other thread just detaches
  // the record from the property and queues it; a property without a record queues nothing.
  if (std::this_thread::get_id() != m_kDrawingThread) {
    if (void* record = NiDX9MaterialCache::TakeRecord(material)) {
      std::lock_guard<std::mutex> hold(m_kReleasedMaterialsLock);
      m_kReleasedMaterials.push_back(record);
      // Set while the lock is held and after the push, so the flag cannot be cleared between the
      // two and leave a record unnoticed.
      m_bMaterialsReleased.store(true, std::memory_order_release);
    }
    return true;
  }
  FreeReleasedMaterials();
  if (m_pkRenderState) {
    m_pkRenderState->GetMaterialCache().PurgeMaterial(material);
  } else {
    // Without a state cache there is no material cache to update, so the record is freed directly.
    NiDX9MaterialCache::FreeRecord(material);
  }
  return true;
}

void NiDX9Renderer::FreeReleasedMaterials() {
  // A cheap test that skips the lock when nothing is queued. A record added just after it waits
  // for the next call.
  if (!m_bMaterialsReleased.load(std::memory_order_acquire)) return;
  std::vector<void*> records;
  {
    // The swap keeps the lock short: records are freed after it is let go. Clearing the flag in
    // the same locked section means a record pushed later sets it again.
    std::lock_guard<std::mutex> hold(m_kReleasedMaterialsLock);
    records.swap(m_kReleasedMaterials);
    m_bMaterialsReleased.store(false, std::memory_order_relaxed);
  }
  for (void* record : records) {
    // The queue holds untyped pointers, so the cast must name the type TakeRecord detached;
    // deleting through void* would be invalid.
    auto* data = static_cast<NiDX9MaterialCache::MaterialData*>(record);
    if (m_pkRenderState) m_pkRenderState->GetMaterialCache().ForgetRecord(data);
    else delete data;
  }
}

bool NiDX9Renderer::CreateDepthStencilRendererData(NiDepthStencilBuffer* buffer, const NiPixelFormatDesc* format,
                                                   uint32_t multisample) {
  // The buffer may still be unreferenced by its maker: no temporary reference to it here.
  return NiDX9AdditionalDepthStencilBufferData::Create(m_pkD3DDevice9, buffer, format, multisample) != nullptr;
}

const char* NiDX9Renderer::GetD3DErrorName(HRESULT result) {
  struct Name {
    HRESULT result;
    const char* name;
  };
  static const Name kNames[] = {
      {E_FAIL, "E_FAIL"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
      {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
      {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
      {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
      {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
      {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
      {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS"},
      {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER"},
      {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE"},
      {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE"},
      {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
      {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
      {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
      {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
      {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
      {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
      {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
      {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
      {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
      {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
  };
  // A linear search is enough for this short table. Success codes are not in it, so D3D_OK also
  // reads "UNKNOWN!". The names are constants and must not be freed.
  for (const Name& n : kNames) {
    if (n.result == result) return n.name;
  }
  return "UNKNOWN!";
}

// ---- shader profiles ------------------------------------------------------------------------

void NiDX9Renderer::RegisterShaderProfiles(NiMaterial* material, bool autoSave, bool writeSource, bool loadNow,
                                           bool locked, const char* directory) {
  NiFragmentMaterial* fragment = NiDynamicCast<NiFragmentMaterial>(material);
  // Other kinds of material, or a call before the device exists, leave the material unchanged.
  if (!fragment || !m_pkD3DDevice9) return;
  const char* vertexProfile = D3DXGetVertexShaderProfile(m_pkD3DDevice9);
  const char* pixelProfile = D3DXGetPixelShaderProfile(m_pkD3DDevice9);
  // D3DX gives null when the device has no suitable profile; both are needed, so neither cache is
  // made.
  if (!vertexProfile || !pixelProfile) return;
  // Direct3D 9 requires shader model 3 vertex and pixel shaders to be used together. With vs_3_0
  // and ps_2_0 reported, the vertex profile is lowered to vs_2_a so that the pair can draw.
  if (std::strcmp(vertexProfile, "vs_3_0") == 0 && std::strcmp(pixelProfile, "ps_3_0") != 0) vertexProfile = "vs_2_a";
  if (!directory) directory = NiMaterial::GetProgramDirectory();

  // The two arrays run in parallel: index 0 is vertex and index 1 pixel in both, and the loop
  // relies on that pairing.
  const uint32_t types[2] = {NiGPUProgramCache::PROGRAM_VERTEX, NiGPUProgramCache::PROGRAM_PIXEL};
  const char* profiles[2] = {vertexProfile, pixelProfile};
  for (uint32_t i = 0; i < 2; ++i) {
    NiGPUProgramCache* cache =
        new NiDX9GPUProgramCache(fragment->GetProgramVersion(types[i]), directory, types[i],
                                 NiInternedString(profiles[i]), fragment->GetName(), autoSave, writeSource, locked,
                                 loadNow);
    fragment->SetProgramCache(cache, types[i]);
  }
}
