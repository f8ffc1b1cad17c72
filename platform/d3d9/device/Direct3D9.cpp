// IDirect3D9: adapters, modes, format checks and device creation over one adapter profile.
#include <windows.h>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9 {

IDirect3D9* CreateDirect3D9(UINT sdkVersion) {
  using namespace detail;
  // A wrong version logs a validation message, while the forced failure below is silent. The
  // caller sees null in both cases.
  if (sdkVersion != D3D_SDK_VERSION) {
    Validation(FormatText("Direct3DCreate9 with SDK version %u (expected %u)", sdkVersion, D3D_SDK_VERSION));
    return nullptr;
  }
  if (ShouldFail(FailPoint::CreateDirect3D)) return nullptr;
  auto* d3d = new Direct3D9(CurrentProfile());
  d3d->Register();
  return d3d;
}

}  // namespace platform::d3d9

namespace platform::d3d9::detail {

namespace {

// The alpha formats A8R8G8B8 and A1R5G5B5 are not display formats. As back buffers they are
// accepted through DisplayFormatOf.
bool IsDisplayFormat(D3DFORMAT f) {
  return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A2R10G10B10;
}

// The display format a back-buffer format is shown on.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
  switch (backBuffer) {
    case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
    case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
    // Any other format stands for itself. A format that cannot be displayed comes back unchanged
    // and is then turned down by IsDisplayFormat in BackBufferFitsDisplay.
    default: return backBuffer;
  }
}

bool AdapterShows(const AdapterProfile& a, D3DFORMAT display) {
  // The desktop format counts as shown even if the mode list has no entry for it.
  if (a.desktop.Format == display) return true;
  for (const D3DDISPLAYMODE& m : a.modes)
    if (m.Format == display) return true;
  return false;
}

bool IsFloat32(D3DFORMAT f) { return f == D3DFMT_R32F || f == D3DFMT_G32R32F || f == D3DFMT_A32B32G32R32F; }

// The set also takes in the 16-bit and DXT colour formats. FormatSupport uses it for the sRGB
// queries and for generated mipmaps, and excludes block formats itself for the latter.
bool IsEightBitColour(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8B8G8R8 || f == D3DFMT_X8B8G8R8 ||
         f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4 ||
         f == D3DFMT_L8 || f == D3DFMT_A8L8 || f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

bool IsBumpFormat(D3DFORMAT f) {
  return f == D3DFMT_V8U8 || f == D3DFMT_L6V5U5 || f == D3DFMT_X8L8V8U8 || f == D3DFMT_Q8W8V8U8 ||
         f == D3DFMT_V16U16 || f == D3DFMT_A2W10V10U10 || f == D3DFMT_CxV8U8;
}

}  // namespace

Direct3D9::Direct3D9(Profile profile)
    : Object(ObjectKind::Direct3D, nullptr, nullptr), profile_(std::move(profile)) {}

// Calls are counted only outside NullMode(), here and in the other interface methods. The
// reference count changes in either mode.
ULONG Direct3D9::AddRef() {
  if (!NullMode()) CountCall(Method::AddRef);
  return AddRefObject();
}

ULONG Direct3D9::Release() {
  if (!NullMode()) CountCall(Method::Release);
  return ReleaseObject();
}

HRESULT Direct3D9::QueryInterface(REFIID riid, void** object) {
  if (!NullMode()) CountCall(Method::QueryInterface);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3D9) {
    *object = static_cast<IDirect3D9*>(this);
    // A successful query hands out a new reference that the caller must release. For any other
    // interface the output is set to null and the count stays as it is.
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Returns null for an index past the list, so callers must test it. The pointer leads into this
// object's own profile and is good only while the object lives.
const AdapterProfile* Direct3D9::Adapter(UINT adapter) const {
  return adapter < profile_.adapters.size() ? &profile_.adapters[adapter] : nullptr;
}

// Null means the adapter is missing, the type is neither HAL nor REF, or the adapter has no
// reference device. Callers that have already checked the adapter turn it into
// D3DERR_NOTAVAILABLE.
const D3DCAPS9* Direct3D9::Caps(UINT adapter, D3DDEVTYPE type) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return nullptr;
  if (type == D3DDEVTYPE_HAL) return &a->hal;
  if (type == D3DDEVTYPE_REF && a->hasRef) return &a->ref;
  return nullptr;
}

UINT Direct3D9::GetAdapterCount() {
  if (!NullMode()) CountCall(Method::GetAdapterCount);
  return static_cast<UINT>(profile_.adapters.size());
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
  if (!NullMode()) CountCall(Method::GetAdapterIdentifier);
  const AdapterProfile* a = Adapter(adapter);
  // D3DENUM_WHQL_LEVEL is accepted but does not change the answer, and any other flag is an error.
  if (!a || !identifier || (flags & ~D3DENUM_WHQL_LEVEL)) {
    Validation(FormatText("GetAdapterIdentifier(%u, 0x%x): bad adapter, flags or output", adapter, flags));
    return D3DERR_INVALIDCALL;
  }
  *identifier = a->identifier;
  return D3D_OK;
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (!NullMode()) CountCall(Method::GetAdapterModeCount);
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return 0;
  UINT count = 0;
  // Uses the same format test as EnumAdapterModes, so the modes valid there run from 0 to this
  // count minus 1.
  for (const D3DDISPLAYMODE& m : a->modes)
    if (m.Format == format) ++count;
  return count;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
  if (!NullMode()) CountCall(Method::EnumAdapterModes);
  const AdapterProfile* a = Adapter(adapter);
  if (a && displayMode) {
    UINT index = 0;
    for (const D3DDISPLAYMODE& m : a->modes) {
      if (m.Format != format) continue;
      // The index advances only on modes of the requested format. In a list of X8R8G8B8, R5G6B5,
      // X8R8G8B8, asking for X8R8G8B8 mode 1 returns the third entry.
      if (index++ == mode) {
        *displayMode = m;
        return D3D_OK;
      }
    }
  }
  // Reached for a bad adapter, a null output or a mode past the end. None of these logs a
  // validation message.
  return D3DERR_INVALIDCALL;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
  if (!NullMode()) CountCall(Method::GetAdapterDisplayMode);
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !displayMode) {
    Validation(FormatText("GetAdapterDisplayMode(%u): bad adapter or output", adapter));
    return D3DERR_INVALIDCALL;
  }
  *displayMode = a->desktop;
  return D3D_OK;
}

bool Direct3D9::BackBufferFitsDisplay(D3DFORMAT display, D3DFORMAT backBuffer) const {
  // Both tests are needed. An A8R8G8B8 back buffer fits X8R8G8B8, but A8R8G8B8 as the display
  // fails the first test, and a format that maps to itself without being displayable fails the
  // second.
  return DisplayFormatOf(backBuffer) == display && IsDisplayFormat(display);
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed) {
  if (!NullMode()) CountCall(Method::CheckDeviceType);
  const AdapterProfile* a = Adapter(adapter);
  if (!a) {
    Validation(FormatText("CheckDeviceType: adapter %u does not exist", adapter));
    return D3DERR_INVALIDCALL;
  }
  // A device type the adapter lacks is a normal negative answer, so no validation message is
  // logged, unlike for a bad argument.
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (!IsDisplayFormat(displayFormat)) {
    Validation(FormatText("CheckDeviceType: %u is not a display format", displayFormat));
    return D3DERR_INVALIDCALL;
  }
  if (windowed) {
    // A window shares the desktop, so only the current desktop format will do. Full screen may use
    // the format of any listed mode.
    if (displayFormat != a->desktop.Format) return D3DERR_NOTAVAILABLE;
    // In a window an unknown back-buffer format stands for the desktop format, which
    // CheckPresentation fills in later. Full screen has no such default and falls through to the
    // fit test.
    if (backBufferFormat == D3DFMT_UNKNOWN) return D3D_OK;
  } else if (!AdapterShows(*a, displayFormat)) {
    return D3DERR_NOTAVAILABLE;
  }
  return BackBufferFitsDisplay(displayFormat, backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::FormatSupport(UINT adapter, D3DDEVTYPE type, DWORD usage, D3DRESOURCETYPE resourceType,
                                 D3DFORMAT format) const {
  const AdapterProfile* a = Adapter(adapter);
  const D3DCAPS9* caps = Caps(adapter, type);
  if (!a || !caps) return D3DERR_NOTAVAILABLE;
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  bool depth = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
  // A resource is either a render target or a depth buffer, and the switch below relies on at most
  // one being set.
  if (renderTarget && depth) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_DMAP) != 0) return D3DERR_NOTAVAILABLE;
  // The dynamic-texture cap matters only for the three texture kinds. Buffers and plain surfaces
  // with D3DUSAGE_DYNAMIC pass this test.
  if ((usage & D3DUSAGE_DYNAMIC) && !(caps->Caps2 & D3DCAPS2_DYNAMICTEXTURES) &&
      (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE ||
       resourceType == D3DRTYPE_VOLUMETEXTURE))
    return D3DERR_NOTAVAILABLE;
  bool listed = false;
  switch (resourceType) {
    case D3DRTYPE_SURFACE:
      // The usage selects the list to search. A surface with neither usage may have a texture
      // format or a render-target format.
      if (depth) listed = FormatListed(a->depthFormats, format);
      else if (renderTarget) listed = FormatListed(a->renderTargetFormats, format);
      else listed = FormatListed(a->textureFormats, format) || FormatListed(a->renderTargetFormats, format);
      break;
    case D3DRTYPE_TEXTURE:
      if (depth) {
        // A depth format usable as a texture needs pixel shader 2.0 and must be one of these
        // three, besides being in the adapter's depth list.
        listed = caps->PixelShaderVersion >= D3DPS_VERSION(2, 0) &&
                 (format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16) &&
                 FormatListed(a->depthFormats, format);
      } else if (renderTarget) {
        listed = FormatListed(a->renderTargetFormats, format);
      } else {
        listed = FormatListed(a->textureFormats, format);
      }
      break;
    case D3DRTYPE_CUBETEXTURE:
      if (!(caps->TextureCaps & D3DPTEXTURECAPS_CUBEMAP) || depth) return D3DERR_NOTAVAILABLE;
      listed = renderTarget ? FormatListed(a->renderTargetFormats, format) : FormatListed(a->cubeFormats, format);
      break;
    case D3DRTYPE_VOLUMETEXTURE:
      if (!(caps->TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) || depth || renderTarget) return D3DERR_NOTAVAILABLE;
      listed = FormatListed(a->volumeFormats, format);
      break;
    case D3DRTYPE_VERTEXBUFFER:
      listed = format == D3DFMT_VERTEXDATA;
      break;
    case D3DRTYPE_INDEXBUFFER:
      // 32-bit indices are offered only if the device can address vertices past 65535, the most a
      // 16-bit index can reach.
      listed = format == D3DFMT_INDEX16 || (format == D3DFMT_INDEX32 && caps->MaxVertexIndex > 0xFFFF);
      break;
    default:
      return D3DERR_NOTAVAILABLE;
  }
  if (!listed) return D3DERR_NOTAVAILABLE;
  // The full 32-bit float formats may be listed as textures or targets, yet are refused when the
  // caller also asks for filtering or blending.
  if ((usage & (D3DUSAGE_QUERY_FILTER | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)) && IsFloat32(format))
    return D3DERR_NOTAVAILABLE;
  // Vertex textures need vertex shader 3.0, some vertex filter caps and one of two float formats.
  // G32R32F is not among them.
  if ((usage & D3DUSAGE_QUERY_VERTEXTEXTURE) &&
      !(caps->VertexShaderVersion >= D3DVS_VERSION(3, 0) && caps->VertexTextureFilterCaps &&
        (format == D3DFMT_R32F || format == D3DFMT_A32B32G32R32F)))
    return D3DERR_NOTAVAILABLE;
  if ((usage & (D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE)) && !IsEightBitColour(format))
    return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_QUERY_LEGACYBUMPMAP) && !IsBumpFormat(format)) return D3DERR_NOTAVAILABLE;
  // D3DOK_NOAUTOGEN is a success code: the format is usable but its mipmaps will not be generated,
  // and FAILED() is false for it. It comes last so that it cannot hide a refusal from the tests
  // above.
  if (usage & D3DUSAGE_AUTOGENMIPMAP) {
    if (!(caps->Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) || !IsEightBitColour(format) || IsBlockFormat(format))
      return D3DOK_NOAUTOGEN;
  }
  return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (!NullMode()) CountCall(Method::CheckDeviceFormat);
  const AdapterProfile* a = Adapter(adapter);
  if (!a) {
    Validation(FormatText("CheckDeviceFormat: adapter %u does not exist", adapter));
    return D3DERR_INVALIDCALL;
  }
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (!IsDisplayFormat(adapterFormat)) {
    Validation(FormatText("CheckDeviceFormat: adapter format %u is not a display format", adapterFormat));
    return D3DERR_INVALIDCALL;
  }
  // The adapter format only decides whether the question makes sense on this adapter.
  // FormatSupport does not receive it, so it has no influence on the rest of the answer.
  if (!AdapterShows(*a, adapterFormat)) return D3DERR_NOTAVAILABLE;
  return FormatSupport(adapter, type, usage, resourceType, checkFormat);
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                              BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                              DWORD* qualityLevels) {
  if (!NullMode()) CountCall(Method::CheckDeviceMultiSampleType);
  const AdapterProfile* a = Adapter(adapter);
  // The upper limit also guards the table lookup below, which uses the type as its index.
  if (!a || multiSample > D3DMULTISAMPLE_16_SAMPLES) {
    Validation(FormatText("CheckDeviceMultiSampleType: adapter %u or type %u out of range", adapter, multiSample));
    return D3DERR_INVALIDCALL;
  }
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  // No multisampling is available for every format and has one quality level, so the surface
  // format is not looked at.
  if (multiSample == D3DMULTISAMPLE_NONE) {
    if (qualityLevels) *qualityLevels = 1;
    return D3D_OK;
  }
  DWORD levels = a->multisampleQuality[multiSample];
  // Zero levels in the table mean the type is unsupported. The output is set to 0 in that case, so
  // it is filled in on both outcomes.
  if (levels == 0 || !FormatListed(a->multisampleFormats, surfaceFormat)) {
    if (qualityLevels) *qualityLevels = 0;
    return D3DERR_NOTAVAILABLE;
  }
  // This is a count, so valid quality values run from 0 to levels - 1. CheckPresentation applies
  // the same limit.
  if (qualityLevels) *qualityLevels = levels;
  return D3D_OK;
}

bool Direct3D9::DepthMatches(const AdapterProfile& a, D3DFORMAT renderTarget, D3DFORMAT depth) const {
  if (!FormatListed(a.depthFormats, depth)) return false;
  if (!FormatListed(a.renderTargetFormats, renderTarget)) return false;
  if (a.depthBitsMatchColour) {
    uint32_t colourBits = DescribeFormat(renderTarget).bits;
    uint32_t depthBits = DescribeFormat(depth).bits;
    // On such adapters colour and depth must both be at most 16 bits or both be larger. R5G6B5
    // with D16 and X8R8G8B8 with D24S8 match, while X8R8G8B8 with D16 does not.
    if ((colourBits <= 16) != (depthBits <= 16)) return false;
  }
  return true;
}

HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  if (!NullMode()) CountCall(Method::CheckDepthStencilMatch);
  const AdapterProfile* a = Adapter(adapter);
  if (!a) {
    Validation(FormatText("CheckDepthStencilMatch: adapter %u does not exist", adapter));
    return D3DERR_INVALIDCALL;
  }
  if (!Caps(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (!IsDisplayFormat(adapterFormat)) {
    Validation(FormatText("CheckDepthStencilMatch: adapter format %u is not a display format", adapterFormat));
    return D3DERR_INVALIDCALL;
  }
  // The adapter format has to be a display format but plays no part in the match itself.
  return DepthMatches(*a, renderTargetFormat, depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (!NullMode()) CountCall(Method::GetDeviceCaps3D);
  if (!Adapter(adapter) || !caps) {
    Validation(FormatText("GetDeviceCaps: adapter %u does not exist or no output", adapter));
    return D3DERR_INVALIDCALL;
  }
  const D3DCAPS9* found = Caps(adapter, type);
  if (!found) return D3DERR_NOTAVAILABLE;
  *caps = *found;
  return D3D_OK;
}

HRESULT Direct3D9::CheckPresentation(UINT adapter, D3DDEVTYPE type, HWND focusWindow, D3DPRESENT_PARAMETERS& pp,
                                     bool logFailures) const {
  // Both pointers are used without a test, so the caller must have checked the adapter and the
  // device type first, as CreateDevice does.
  const AdapterProfile& a = *Adapter(adapter);
  const D3DCAPS9& caps = *Caps(adapter, type);
  auto invalid = [&](const std::string& text) {
    if (logFailures) Validation(text);
    return D3DERR_INVALIDCALL;
  };
  // The parameters are both input and output: a zero back-buffer count and, for a window, an
  // unknown format or zero sizes are replaced by real values. Later checks and the new device see
  // the completed ones.
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  if (pp.BackBufferCount > a.maxBackBuffers) {
    // Direct3D lowers the count and fails; the caller may try again with it.
    pp.BackBufferCount = a.maxBackBuffers;
    return D3DERR_INVALIDCALL;
  }
  if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY)
    return invalid(FormatText("presentation: swap effect %u", pp.SwapEffect));
  if (pp.SwapEffect == D3DSWAPEFFECT_COPY && pp.BackBufferCount != 1)
    return invalid("presentation: D3DSWAPEFFECT_COPY needs exactly one back buffer");
  // The device window takes precedence and the focus window is the fallback. One of them must be
  // an existing window.
  HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : focusWindow;
  if (!window || !IsWindow(window)) return invalid("presentation: no device window and no focus window");
  if (pp.Windowed) {
    if (pp.FullScreen_RefreshRateInHz != 0) return invalid("presentation: a windowed device with a refresh rate");
    // Filled in before the fit test, which would otherwise refuse the unknown format.
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = a.desktop.Format;
    if (!BackBufferFitsDisplay(a.desktop.Format, pp.BackBufferFormat))
      return invalid(FormatText("presentation: back-buffer format %u cannot show on the desktop format %u",
                                pp.BackBufferFormat, a.desktop.Format));
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
      RECT client{};
      GetClientRect(window, &client);
      // Only a dimension given as zero is taken from the client area. An empty client area, such
      // as that of a minimized window, gives 1 so that the back buffer is never zero-sized.
      if (pp.BackBufferWidth == 0) pp.BackBufferWidth = client.right > client.left ? UINT(client.right - client.left) : 1;
      if (pp.BackBufferHeight == 0) pp.BackBufferHeight = client.bottom > client.top ? UINT(client.bottom - client.top) : 1;
    }
    UINT interval = pp.PresentationInterval;
    // In a window only these three intervals are accepted, whatever the caps say. The caps are
    // consulted for full screen.
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_IMMEDIATE &&
        interval != D3DPRESENT_INTERVAL_ONE)
      return invalid(FormatText("presentation: interval 0x%x for a windowed device", interval));
  } else {
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) return invalid("presentation: full screen without a back-buffer format");
    D3DFORMAT display = DisplayFormatOf(pp.BackBufferFormat);
    bool found = false;
    for (const D3DDISPLAYMODE& m : a.modes) {
      // Full screen needs an exact match in size and format, and a refresh rate of 0 accepts any
      // rate. An A8R8G8B8 back buffer is looked up among the X8R8G8B8 modes. Zero sizes are not
      // filled in here.
      if (m.Format == display && m.Width == pp.BackBufferWidth && m.Height == pp.BackBufferHeight &&
          (pp.FullScreen_RefreshRateInHz == 0 || m.RefreshRate == pp.FullScreen_RefreshRateInHz))
        found = true;
    }
    if (!found)
      return invalid(FormatText("presentation: no full-screen mode %ux%u at %u Hz in format %u", pp.BackBufferWidth,
                                pp.BackBufferHeight, pp.FullScreen_RefreshRateInHz, pp.BackBufferFormat));
    UINT interval = pp.PresentationInterval;
    // D3DPRESENT_INTERVAL_DEFAULT is zero and would fail any bit test, so it is let through
    // separately.
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(caps.PresentationIntervals & interval))
      return invalid(FormatText("presentation: interval 0x%x not in the caps", interval));
  }
  // Must precede the quality lookup below, which uses the type as a table index.
  if (pp.MultiSampleType > D3DMULTISAMPLE_16_SAMPLES)
    return invalid(FormatText("presentation: multisample type %u", pp.MultiSampleType));
  if (pp.MultiSampleType != D3DMULTISAMPLE_NONE) {
    DWORD levels = a.multisampleQuality[pp.MultiSampleType];
    // An automatic depth buffer has to be in the multisample list too, because it is used together
    // with the back buffer.
    bool formats = FormatListed(a.multisampleFormats, pp.BackBufferFormat) &&
                   (!pp.EnableAutoDepthStencil || FormatListed(a.multisampleFormats, pp.AutoDepthStencilFormat));
    if (levels == 0 || !formats || pp.MultiSampleQuality >= levels)
      return invalid(FormatText("presentation: multisample type %u quality %u not supported", pp.MultiSampleType,
                                pp.MultiSampleQuality));
    if (pp.SwapEffect != D3DSWAPEFFECT_DISCARD) return invalid("presentation: multisampling needs D3DSWAPEFFECT_DISCARD");
    if (pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)
      return invalid("presentation: a lockable back buffer cannot be multisampled");
  } else if (pp.MultiSampleQuality != 0) {
    return invalid("presentation: multisample quality without a multisample type");
  }
  // Runs after the back-buffer format has been completed, so a windowed device is matched against
  // its real format.
  if (pp.EnableAutoDepthStencil && !DepthMatches(a, pp.BackBufferFormat, pp.AutoDepthStencilFormat))
    return invalid(FormatText("presentation: depth format %u does not match back-buffer format %u",
                              pp.AutoDepthStencilFormat, pp.BackBufferFormat));
  return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** device) {
  if (!NullMode()) CountCall(Method::CreateDevice);
  if (!device || !presentation) {
    Validation("CreateDevice without presentation parameters or output");
    return D3DERR_INVALIDCALL;
  }
  *device = nullptr;
  if (!Adapter(adapter)) {
    Validation(FormatText("CreateDevice: adapter %u does not exist", adapter));
    return D3DERR_INVALIDCALL;
  }
  if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) {
    Validation(FormatText("CreateDevice: device type %u", type));
    return D3DERR_INVALIDCALL;
  }
  const D3DCAPS9* caps = Caps(adapter, type);
  // An adapter without a reference device ends here with D3DERR_NOTAVAILABLE, while an unknown
  // device type was already refused as an invalid call.
  if (!caps) return D3DERR_NOTAVAILABLE;
  DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                      D3DCREATE_MIXED_VERTEXPROCESSING);
  // Exactly one of the three flags must be set. With none the masked value is 0, and with two it
  // is their sum, and neither equals a single flag.
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
    Validation(FormatText("CreateDevice: behaviour flags 0x%x need exactly one vertex processing kind", behaviorFlags));
    return D3DERR_INVALIDCALL;
  }
  // Mixed processing needs the hardware cap as well, since part of its work runs there.
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !(caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
    Validation("CreateDevice: hardware vertex processing on a device without it");
    return D3DERR_INVALIDCALL;
  }
  if ((behaviorFlags & D3DCREATE_PUREDEVICE) &&
      (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING || !(caps->DevCaps & D3DDEVCAPS_PUREDEVICE))) {
    Validation("CreateDevice: D3DCREATE_PUREDEVICE needs hardware vertex processing");
    return D3DERR_INVALIDCALL;
  }
  // A null focus window passes here. CheckPresentation then insists on a device window in the
  // parameters.
  if (focusWindow && !IsWindow(focusWindow)) {
    Validation("CreateDevice: the focus window does not exist");
    return D3DERR_INVALIDCALL;
  }
  // The checks complete a copy, so a failed call does not leave the caller with half-filled
  // parameters.
  D3DPRESENT_PARAMETERS pp = *presentation;
  HRESULT hr = CheckPresentation(adapter, type, focusWindow, pp, true);
  // Written back even on failure, so that the caller can retry with the lowered count. Asking for
  // 5 back buffers where 3 are allowed fails and leaves 3 in the structure.
  presentation->BackBufferCount = pp.BackBufferCount;
  if (FAILED(hr)) return hr;
  // The forced failures come after validation, so bad arguments still return their own error
  // codes.
  if (ShouldFailDeviceType(type) || ShouldFail(FailPoint::CreateDevice)) return D3DERR_NOTAVAILABLE;
  auto* created = new Device(this, adapter, type, focusWindow, behaviorFlags, pp, *caps);
  created->Register();
  // If initialization fails, releasing the new device gives up the only reference made here. The
  // output stays null, and the caller's parameters keep everything but the back-buffer count as
  // they were.
  if (!created->Initialize()) {
    created->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *presentation = pp;
  *device = created;
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
