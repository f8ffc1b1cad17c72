/*
 * Surveys what Direct3D 9 offers on this machine and answers questions about it. Building a
 * NiDX9SystemInfo walks down from adapters to their HAL and REF devices, then to display formats
 * and, for each of these, the render targets, depth formats and multisample types that go
 * together. Direct3D is asked during construction, using the display formats registered so far;
 * later lookups only read the stored results. Formats therefore have to be added before the first
 * Acquire. The shared state sits under the renderer creation lock, and Release throws all of it
 * away.
 */
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

#include <algorithm>
#include <atomic>

#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// A function-local static is built on first use, so other files can add formats while their own
// static objects are being set up. Callers hold the renderer creation lock, as the list has none
// of its own.
std::vector<D3DFORMAT>& DisplayFormatList() {
  static std::vector<D3DFORMAT> formats;
  return formats;
}

struct DepthFormatRow {
  D3DFORMAT format;
  uint32_t depth;
  uint32_t stencil;
};
// Row order matters twice: the row number indexes the support records, and FindClosestDepthStencil
// lets later rows win ties. The two floating-point formats carry 0 bits, which keeps them behind
// the others: for a 24-bit request they count as 24 bits away, D16 only as 8.
const DepthFormatRow kDepthFormats[NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT] = {
    {D3DFMT_D16_LOCKABLE, 16, 0}, {D3DFMT_D32, 32, 0},          {D3DFMT_D15S1, 15, 1},
    {D3DFMT_D24S8, 24, 8},        {D3DFMT_D24X8, 24, 0},        {D3DFMT_D24X4S4, 24, 4},
    {D3DFMT_D32F_LOCKABLE, 0, 0}, {D3DFMT_D24FS8, 0, 0},        {D3DFMT_D16, 16, 0},
};

uint32_t Distance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

// ---- display modes --------------------------------------------------------------------------

NiDX9DisplayModeInfo::NiDX9DisplayModeInfo(uint32_t width, uint32_t height, uint32_t bits, D3DFORMAT format,
                                           uint32_t refreshRate)
    : m_uiWidth(width), m_uiHeight(height), m_uiBits(bits), m_eFormat(format), m_kRefreshRates{refreshRate} {}

// A request of 0, or an empty list, gives 0. A tie keeps the rate stored first: with 60, 75 and 85
// stored, a request for 80 gives 75.
uint32_t NiDX9DisplayModeInfo::GetClosestRefreshRate(uint32_t requested) const {
  if (requested == 0 || m_kRefreshRates.empty()) return 0;
  uint32_t best = m_kRefreshRates.front();
  for (uint32_t rate : m_kRefreshRates) {
    if (Distance(rate, requested) < Distance(best, requested)) best = rate;
  }
  return best;
}

// ---- display formats ------------------------------------------------------------------------

NiDX9DisplayFormatInfo::NiDX9DisplayFormatInfo(IDirect3D9* d3d, uint32_t adapter, D3DDEVTYPE deviceType,
                                               D3DFORMAT displayFormat, bool fullScreen, bool windowed)
    : m_eDisplayFormat(displayFormat), m_bWindowed(windowed), m_bFullScreen(fullScreen) {
  // Multisample types the display format takes, per half.
  bool multisample[2][MULTISAMPLE_TYPE_COUNT] = {};
  // Half 0 is windowed and half 1 full screen, here, in the Windowed argument below and in
  // m_akHalf; the lookups depend on the same numbering.
  const bool halves[2] = {windowed, fullScreen};
  for (uint32_t half = 0; half < 2; ++half) {
    if (!halves[half]) continue;
    for (uint32_t type = 1; type <= MULTISAMPLE_TYPE_COUNT; ++type) {
      multisample[half][type - 1] = SUCCEEDED(d3d->CheckDeviceMultiSampleType(
          adapter, deviceType, displayFormat, half == 0 ? TRUE : FALSE, D3DMULTISAMPLE_TYPE(type), nullptr));
    }
  }
  for (uint32_t code = 1; code < NiDX9Renderer::FBFMT_NUM; ++code) {
    const D3DFORMAT renderTarget = NiDX9Renderer::FramebufferToD3DFormat(code);
    if (FAILED(d3d->CheckDeviceFormat(adapter, deviceType, displayFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                      renderTarget))) {
      continue;
    }
    SupportRecord record;
    bool matched = false;
    for (uint32_t z = 0; z < DEPTH_FORMAT_COUNT; ++z) {
      const D3DFORMAT depth = kDepthFormats[z].format;
      if (FAILED(d3d->CheckDeviceFormat(adapter, deviceType, displayFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                        depth)) ||
          FAILED(d3d->CheckDepthStencilMatch(adapter, deviceType, displayFormat, renderTarget, depth))) {
        continue;
      }
      matched = true;
      for (uint32_t half = 0; half < 2; ++half) {
        DepthEntry& entry = record.m_akHalf[half][z];
        entry.m_ucMatch = halves[half] ? 1 : 0;
        for (uint32_t type = 1; type <= MULTISAMPLE_TYPE_COUNT; ++type) {
          if (!multisample[half][type - 1]) continue;
          DWORD levels = 0;
          if (FAILED(d3d->CheckDeviceMultiSampleType(adapter, deviceType, depth, half == 0 ? TRUE : FALSE,
                                                     D3DMULTISAMPLE_TYPE(type), &levels))) {
            levels = 0;
          }
          // The count is kept in one byte. Without the clamp 256 levels would be stored as 0, and
          // IsMultisampleSupported would read that as unsupported.
          entry.m_aucQualityLevels[type - 1] = uint8_t(std::min<DWORD>(levels, 255));
        }
      }
    }
    // A render target with no matching depth format gets no record, so GetSupportRecord returns
    // null for it just as for one the device refuses.
    if (matched) m_kRecords[renderTarget] = record;
  }
}

const NiDX9DisplayFormatInfo::SupportRecord* NiDX9DisplayFormatInfo::GetSupportRecord(D3DFORMAT renderTarget) const {
  auto it = m_kRecords.find(renderTarget);
  return it == m_kRecords.end() ? nullptr : &it->second;
}

// Goes through the rows that match in full screen and replaces the best so far only when neither
// depth nor stencil gets further away. Asking for 24 and 8 with all rows present goes
// D16_LOCKABLE, D32, D24S8 and ends there. A row that is better in one and worse in the other is
// passed over, so the result depends on table order.
D3DFORMAT NiDX9DisplayFormatInfo::FindClosestDepthStencil(D3DFORMAT renderTarget, uint32_t depthBits,
                                                          uint32_t stencilBits) const {
  const SupportRecord* record = GetSupportRecord(renderTarget);
  if (!record) return D3DFMT_UNKNOWN;
  const DepthFormatRow* best = nullptr;
  for (uint32_t z = 0; z < DEPTH_FORMAT_COUNT; ++z) {
    if (!record->m_akHalf[1][z].m_ucMatch) continue;
    const DepthFormatRow& candidate = kDepthFormats[z];
    // Equal distance is enough to replace the best, so a request for 16 and 0 moves from
    // D16_LOCKABLE on to D16 when both match.
    if (!best || (Distance(candidate.depth, depthBits) <= Distance(best->depth, depthBits) &&
                  Distance(candidate.stencil, stencilBits) <= Distance(best->stencil, stencilBits))) {
      best = &candidate;
    }
  }
  return best ? best->format : D3DFMT_UNKNOWN;
}

D3DFORMAT NiDX9DisplayFormatInfo::FindClosestDepthStencil(uint32_t depthBits, uint32_t stencilBits) const {
  return FindClosestDepthStencil(m_eDisplayFormat, depthBits, stencilBits);
}

bool NiDX9DisplayFormatInfo::IsMultisampleSupported(bool windowed, uint32_t multisampleType, D3DFORMAT renderTarget,
                                                    D3DFORMAT depthStencil) const {
  const SupportRecord* record = GetSupportRecord(renderTarget);
  const uint32_t z = NiDX9SystemInfo::GetDepthFormatIndex(depthStencil);
  if (!record || z >= DEPTH_FORMAT_COUNT) return false;
  if (multisampleType == D3DMULTISAMPLE_NONE) return true;
  if (multisampleType > MULTISAMPLE_TYPE_COUNT) return false;
  return record->m_akHalf[windowed ? 0 : 1][z].m_aucQualityLevels[multisampleType - 1] != 0;
}

// ---- devices --------------------------------------------------------------------------------

NiDX9DeviceInfo::NiDX9DeviceInfo(IDirect3D9* d3d, uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT desktopFormat,
                                 const std::vector<D3DFORMAT>& displayFormats)
    : m_eDeviceType(deviceType) {
  if (FAILED(d3d->GetDeviceCaps(adapter, deviceType, &m_kCaps))) {
    // The zero device type matches neither HAL nor REF and marks the caps as unfilled. The format
    // list stays empty, so lookups on this device find nothing.
    m_kCaps.DeviceType = D3DDEVTYPE(0);
    return;
  }
  for (D3DFORMAT display : displayFormats) {
    const UINT modes = d3d->GetAdapterModeCount(adapter, display);
    for (UINT i = 0; i < modes; ++i) {
      D3DDISPLAYMODE mode{};
      if (FAILED(d3d->EnumAdapterModes(adapter, display, i, &mode))) continue;
      // Asked for full screen as well; only the mode's existence decides that flag.
      d3d->CheckDeviceType(adapter, deviceType, display, mode.Format, FALSE);
      // Windowed support is tested against the desktop's format, since a window runs in the
      // desktop's current mode.
      const bool windowed = SUCCEEDED(d3d->CheckDeviceType(adapter, deviceType, desktopFormat, mode.Format, TRUE));
      // Many modes share one format and differ in size or refresh rate; one entry per format is
      // enough, and building it costs many Direct3D queries.
      if (GetDisplayFormatInfo(mode.Format)) continue;
      m_kFormats.push_back(
          std::make_unique<NiDX9DisplayFormatInfo>(d3d, adapter, deviceType, mode.Format, true, windowed));
    }
  }
  const NiDX9DisplayFormatInfo* desktop = GetDisplayFormatInfo(desktopFormat);
  m_bDesktopWindowed = desktop && desktop->GetWindowed();
}

const NiDX9DisplayFormatInfo* NiDX9DeviceInfo::GetDisplayFormatInfo(D3DFORMAT displayFormat) const {
  for (const auto& info : m_kFormats) {
    if (info->GetDisplayFormat() == displayFormat) return info.get();
  }
  return nullptr;
}

uint32_t NiDX9DeviceInfo::FindFramebufferFormat(bool windowed, uint32_t colourBits) const {
  for (const auto& info : m_kFormats) {
    if (!(windowed ? info->GetWindowed() : info->GetFullScreen())) continue;
    const int32_t bits = NiDX9SystemInfo::GetD3DFormatBits(info->GetDisplayFormat());
    // GetD3DFormatBits gives -1 for formats it does not list; without the sign check the cast
    // would turn that into 4294967295.
    if (bits >= 0 && uint32_t(bits) == colourBits) {
      return NiDX9Renderer::D3DFormatToFramebufferFormat(info->GetDisplayFormat());
    }
  }
  return NiDX9Renderer::FBFMT_UNKNOWN;
}

// Turns the stencil request into target bits: 0 asks for depth as wide as the colour and no
// stencil, 1 for a single stencil bit, and anything else for 24 and 8. With 16-bit colour and
// request 1 the target is 15 and 1, which is D15S1 exactly when that row matches.
D3DFORMAT NiDX9DeviceInfo::FindDepthStencilFormat(D3DFORMAT displayFormat, D3DFORMAT renderTarget,
                                                  uint32_t colourBits, uint32_t stencilRequest) const {
  const NiDX9DisplayFormatInfo* info = GetDisplayFormatInfo(displayFormat);
  if (!info) return D3DFMT_UNKNOWN;
  uint32_t depth = 24;
  uint32_t stencil = 8;
  if (stencilRequest == 0) {
    depth = colourBits;
    stencil = 0;
  } else if (stencilRequest == 1) {
    depth = colourBits <= 16 ? 15 : 24;
    stencil = 1;
  }
  return info->FindClosestDepthStencil(renderTarget, depth, stencil);
}

// ---- adapters -------------------------------------------------------------------------------

NiDX9AdapterInfo::NiDX9AdapterInfo(IDirect3D9* d3d, uint32_t adapter, const std::vector<D3DFORMAT>& displayFormats)
    : m_uiAdapter(adapter) {
  if (FAILED(d3d->GetAdapterIdentifier(adapter, 0, &m_kIdentifier))) m_kIdentifier = D3DADAPTER_IDENTIFIER9{};
  m_kModes.reserve(32);
  for (D3DFORMAT display : displayFormats) {
    const UINT count = d3d->GetAdapterModeCount(adapter, display);
    for (UINT i = 0; i < count; ++i) {
      D3DDISPLAYMODE mode{};
      if (FAILED(d3d->EnumAdapterModes(adapter, display, i, &mode))) continue;
      bool merged = false;
      // The same size and format comes up once per refresh rate: 1024x768 at 60 and at 75 Hz
      // becomes one entry holding both rates.
      for (NiDX9DisplayModeInfo& known : m_kModes) {
        if (known.GetFormat() == display && known.GetWidth() == mode.Width && known.GetHeight() == mode.Height) {
          known.AddRefreshRate(mode.RefreshRate);
          merged = true;
        }
      }
      if (!merged) {
        const int32_t bits = NiDX9SystemInfo::GetD3DFormatBits(mode.Format);
        m_kModes.emplace_back(mode.Width, mode.Height, bits > 0 ? uint32_t(bits) : 0, mode.Format, mode.RefreshRate);
      }
    }
  }
  // Read before the devices are built, because each of them tests windowed support against this
  // format; on failure it is D3DFMT_UNKNOWN.
  D3DDISPLAYMODE desktop{};
  if (FAILED(d3d->GetAdapterDisplayMode(adapter, &desktop))) desktop = D3DDISPLAYMODE{};
  m_pkHAL = std::make_unique<NiDX9DeviceInfo>(d3d, adapter, D3DDEVTYPE_HAL, desktop.Format, displayFormats);
  m_pkREF = std::make_unique<NiDX9DeviceInfo>(d3d, adapter, D3DDEVTYPE_REF, desktop.Format, displayFormats);
}

const NiDX9DeviceInfo& NiDX9AdapterInfo::GetDevice(D3DDEVTYPE deviceType) const {
  return deviceType == D3DDEVTYPE_HAL ? *m_pkHAL : *m_pkREF;
}

// refreshRate goes in as the wish and comes out as the closest rate the mode has; it is left alone
// when no mode matches. 0 in gives 0 out.
const NiDX9DisplayModeInfo* NiDX9AdapterInfo::FindDisplayMode(D3DFORMAT format, uint32_t width, uint32_t height,
                                                               uint32_t& refreshRate) const {
  const NiDX9DisplayModeInfo* found = nullptr;
  for (const NiDX9DisplayModeInfo& mode : m_kModes) {
    if (mode.GetFormat() == format && mode.GetWidth() == width && mode.GetHeight() == height) found = &mode;
  }
  if (found) refreshRate = found->GetClosestRefreshRate(refreshRate);
  return found;
}

// ---- the system -----------------------------------------------------------------------------

NiDX9SystemInfo::NiDX9SystemInfo(IDirect3D9* d3d, const std::vector<D3DFORMAT>& displayFormats) {
  const UINT count = d3d ? d3d->GetAdapterCount() : 0;
  for (UINT adapter = 0; adapter < count; ++adapter) {
    m_kAdapters.push_back(std::make_unique<NiDX9AdapterInfo>(d3d, adapter, displayFormats));
  }
}

const NiDX9AdapterInfo* NiDX9SystemInfo::GetAdapter(uint32_t adapter) const {
  return adapter < m_kAdapters.size() ? m_kAdapters[adapter].get() : nullptr;
}

// Gives back the existing survey or makes it on first use; null when Direct3D cannot be created.
// Callers are not counted, so a single Release ends it for everyone holding the pointer.
NiDX9SystemInfo* NiDX9SystemInfo::Acquire() {
  NiRecursiveLock& lock = NiDX9Renderer::RendererCreationLock();
  NiRecursiveLockGuard guard(lock);
  if (NiDX9Renderer::ms_pkSystemInfo) return NiDX9Renderer::ms_pkSystemInfo;
  // Direct3D is made under its own hold of the lock.
  lock.Unlock();
  const int32_t created = NiDX9Renderer::CreateDirect3D();
  lock.Lock();
  // Another thread may have finished the survey while the lock was given up, so the test is
  // repeated; without it a second object would replace the first.
  if (NiDX9Renderer::ms_pkSystemInfo) return NiDX9Renderer::ms_pkSystemInfo;
  if (created != 0 || !NiDX9Renderer::ms_pkD3D9) return nullptr;
  NiDX9Renderer::ms_pkSystemInfo = new NiDX9SystemInfo(NiDX9Renderer::ms_pkD3D9, DisplayFormatList());
  return NiDX9Renderer::ms_pkSystemInfo;
}

void NiDX9SystemInfo::Release() {
  NiRecursiveLockGuard guard(NiDX9Renderer::RendererCreationLock());
  if (NiDX9Renderer::ms_pkD3D9) NiDX9Renderer::ms_pkD3D9->Release();
  std::atomic_ref<IDirect3D9*>(NiDX9Renderer::ms_pkD3D9).store(nullptr, std::memory_order_release);
  delete NiDX9Renderer::ms_pkSystemInfo;
  NiDX9Renderer::ms_pkSystemInfo = nullptr;
  // The DLL goes after the interface has been released, because the code of that interface lives
  // in it. The creation function pointer leads into it as well and is cleared with the handle.
  if (NiDX9Renderer::ms_hD3D9) FreeLibrary(NiDX9Renderer::ms_hD3D9);
  NiDX9Renderer::ms_hD3D9 = nullptr;
  NiDX9Renderer::ms_pfnCreate = nullptr;
  // Registered formats go too: a later Acquire finds adapters but no modes until AddDisplayFormat
  // has been called again.
  DisplayFormatList().clear();
}

void NiDX9SystemInfo::AddDisplayFormat(D3DFORMAT format) {
  NiRecursiveLockGuard guard(NiDX9Renderer::RendererCreationLock());
  std::vector<D3DFORMAT>& list = DisplayFormatList();
  // Duplicates are dropped because a format listed twice would have its modes enumerated twice.
  if (std::find(list.begin(), list.end(), format) == list.end()) list.push_back(format);
}

void NiDX9SystemInfo::RemoveAllDisplayFormats() {
  NiRecursiveLockGuard guard(NiDX9Renderer::RendererCreationLock());
  DisplayFormatList().clear();
}

std::vector<D3DFORMAT> NiDX9SystemInfo::GetDisplayFormats() {
  NiRecursiveLockGuard guard(NiDX9Renderer::RendererCreationLock());
  return DisplayFormatList();
}

// ---- format facts ---------------------------------------------------------------------------

const char* NiDX9SystemInfo::GetD3DFormatName(D3DFORMAT format) {
  switch (format) {
// The case label and the string come from the same token, so they cannot drift apart. A name
// listed twice fails to compile as a duplicate case.
#define GE_FORMAT_NAME(name) \
  case D3DFMT_##name: return "D3DFMT_" #name;
    GE_FORMAT_NAME(R8G8B8) GE_FORMAT_NAME(A8R8G8B8) GE_FORMAT_NAME(X8R8G8B8) GE_FORMAT_NAME(R5G6B5)
    GE_FORMAT_NAME(X1R5G5B5) GE_FORMAT_NAME(A1R5G5B5) GE_FORMAT_NAME(A4R4G4B4) GE_FORMAT_NAME(R3G3B2)
    GE_FORMAT_NAME(A8) GE_FORMAT_NAME(A8R3G3B2) GE_FORMAT_NAME(X4R4G4B4) GE_FORMAT_NAME(A2B10G10R10)
    GE_FORMAT_NAME(A8B8G8R8) GE_FORMAT_NAME(X8B8G8R8) GE_FORMAT_NAME(G16R16) GE_FORMAT_NAME(A2R10G10B10)
    GE_FORMAT_NAME(A16B16G16R16) GE_FORMAT_NAME(A8P8) GE_FORMAT_NAME(P8) GE_FORMAT_NAME(L8) GE_FORMAT_NAME(A8L8)
    GE_FORMAT_NAME(A4L4) GE_FORMAT_NAME(V8U8) GE_FORMAT_NAME(L6V5U5) GE_FORMAT_NAME(X8L8V8U8)
    GE_FORMAT_NAME(Q8W8V8U8) GE_FORMAT_NAME(V16U16) GE_FORMAT_NAME(A2W10V10U10) GE_FORMAT_NAME(D16_LOCKABLE)
    GE_FORMAT_NAME(D32) GE_FORMAT_NAME(D15S1) GE_FORMAT_NAME(D24S8) GE_FORMAT_NAME(D24X8) GE_FORMAT_NAME(D24X4S4)
    GE_FORMAT_NAME(D16) GE_FORMAT_NAME(L16) GE_FORMAT_NAME(D32F_LOCKABLE) GE_FORMAT_NAME(D24FS8)
    GE_FORMAT_NAME(VERTEXDATA) GE_FORMAT_NAME(INDEX16) GE_FORMAT_NAME(INDEX32) GE_FORMAT_NAME(Q16W16V16U16)
    GE_FORMAT_NAME(R16F) GE_FORMAT_NAME(G16R16F) GE_FORMAT_NAME(A16B16G16R16F) GE_FORMAT_NAME(R32F)
    GE_FORMAT_NAME(G32R32F) GE_FORMAT_NAME(A32B32G32R32F) GE_FORMAT_NAME(CxV8U8) GE_FORMAT_NAME(MULTI2_ARGB8)
    GE_FORMAT_NAME(DXT1) GE_FORMAT_NAME(DXT2) GE_FORMAT_NAME(YUY2) GE_FORMAT_NAME(DXT3) GE_FORMAT_NAME(DXT4)
    GE_FORMAT_NAME(DXT5) GE_FORMAT_NAME(G8R8_G8B8) GE_FORMAT_NAME(R8G8_B8G8) GE_FORMAT_NAME(UYVY)
#undef GE_FORMAT_NAME
    default: return "UNKNOWN";
  }
}

// Bits for one pixel or element. 0 stands for listed formats without a size here, such as the DXT
// and packed YUV ones, and -1 for formats not listed, so callers must check the sign before a
// cast.
int32_t NiDX9SystemInfo::GetD3DFormatBits(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_P8: case D3DFMT_L8: case D3DFMT_A4L4: return 8;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8P8: case D3DFMT_A8L8: case D3DFMT_V8U8: case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D16: case D3DFMT_L16: case D3DFMT_INDEX16:
    case D3DFMT_R16F: case D3DFMT_CxV8U8:
      return 16;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_X8L8V8U8: case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16: case D3DFMT_A2W10V10U10: case D3DFMT_D32: case D3DFMT_D24S8: case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: case D3DFMT_D32F_LOCKABLE: case D3DFMT_D24FS8: case D3DFMT_INDEX32: case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return 32;
    case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: return 64;
    case D3DFMT_A32B32G32R32F: return 128;
    case D3DFMT_UNKNOWN: case D3DFMT_VERTEXDATA: case D3DFMT_MULTI2_ARGB8: case D3DFMT_DXT1: case D3DFMT_DXT2:
    case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5: case D3DFMT_YUY2: case D3DFMT_UYVY:
    case D3DFMT_G8R8_G8B8: case D3DFMT_R8G8_B8G8:
      return 0;
    default: return -1;
  }
}

// An unlisted format gives DEPTH_FORMAT_COUNT, one past the last row, so callers have to compare
// before using it as an index.
uint32_t NiDX9SystemInfo::GetDepthFormatIndex(D3DFORMAT format) {
  for (uint32_t z = 0; z < NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT; ++z) {
    if (kDepthFormats[z].format == format) return z;
  }
  return NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT;
}

// 0 and 0 can mean an unlisted format or one of the two floating-point rows; the result cannot
// tell them apart.
void NiDX9SystemInfo::GetDepthStencilBits(D3DFORMAT format, uint32_t& depthBits, uint32_t& stencilBits) {
  const uint32_t z = GetDepthFormatIndex(format);
  depthBits = z < NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT ? kDepthFormats[z].depth : 0;
  stencilBits = z < NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT ? kDepthFormats[z].stencil : 0;
}

D3DFORMAT NiDX9SystemInfo::GetDepthFormat(uint32_t index) {
  return index < NiDX9DisplayFormatInfo::DEPTH_FORMAT_COUNT ? kDepthFormats[index].format : D3DFMT_UNKNOWN;
}
