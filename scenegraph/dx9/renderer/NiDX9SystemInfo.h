// What the machine offers Direct3D 9 before a device exists: every adapter with its display
// modes, and for its HAL and REF devices the display formats they show, the render-target
// formats with matching depth/stencil formats and multisample quality levels. Built once from
// the IDirect3D9 object over the process-wide list of display formats; read-only afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <d3d9.h>

class NiDX9DisplayModeInfo {
public:
  NiDX9DisplayModeInfo(uint32_t width, uint32_t height, uint32_t bits, D3DFORMAT format, uint32_t refreshRate);

  uint32_t GetWidth() const { return m_uiWidth; }
  uint32_t GetHeight() const { return m_uiHeight; }
  uint32_t GetBitsPerPixel() const { return m_uiBits; }
  D3DFORMAT GetFormat() const { return m_eFormat; }
  // In the order the adapter enumerated them.
  const std::vector<uint32_t>& GetRefreshRates() const { return m_kRefreshRates; }
  void AddRefreshRate(uint32_t rate) { m_kRefreshRates.push_back(rate); }

  // 0 for 0; otherwise the listed rate nearest to the request, the earliest on ties.
  uint32_t GetClosestRefreshRate(uint32_t requested) const;

private:
  uint32_t m_uiWidth;
  uint32_t m_uiHeight;
  uint32_t m_uiBits;
  D3DFORMAT m_eFormat;
  std::vector<uint32_t> m_kRefreshRates;
};

// Depth/stencil support of one render-target format on one display format.
class NiDX9DisplayFormatInfo {
public:
  // The nine depth/stencil formats, in this order; any other format has index 9.
  static constexpr uint32_t DEPTH_FORMAT_COUNT = 9;
  // Multisample types 1 (non-maskable) to 16.
  static constexpr uint32_t MULTISAMPLE_TYPE_COUNT = 16;

  struct DepthEntry {
    uint8_t m_ucMatch = 0;
    uint8_t m_aucQualityLevels[MULTISAMPLE_TYPE_COUNT] = {};
  };
  // The windowed half first, then the full-screen half.
  struct SupportRecord {
    DepthEntry m_akHalf[2][DEPTH_FORMAT_COUNT];
  };

  // Checks every framebuffer format on the display format (see NiDX9Renderer's codes 1-17).
  NiDX9DisplayFormatInfo(IDirect3D9* d3d, uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT displayFormat,
                         bool fullScreen, bool windowed);

  D3DFORMAT GetDisplayFormat() const { return m_eDisplayFormat; }
  bool GetWindowed() const { return m_bWindowed; }
  bool GetFullScreen() const { return m_bFullScreen; }
  // Null when no depth/stencil format matched the render-target format.
  const SupportRecord* GetSupportRecord(D3DFORMAT renderTarget) const;

  // The best full-screen match for the wanted bits (later candidates win ties); 0 when none.
  D3DFORMAT FindClosestDepthStencil(D3DFORMAT renderTarget, uint32_t depthBits, uint32_t stencilBits) const;
  // The same with the display format as the render-target format.
  D3DFORMAT FindClosestDepthStencil(uint32_t depthBits, uint32_t stencilBits) const;
  bool IsMultisampleSupported(bool windowed, uint32_t multisampleType, D3DFORMAT renderTarget,
                              D3DFORMAT depthStencil) const;

private:
  D3DFORMAT m_eDisplayFormat;
  bool m_bWindowed;
  bool m_bFullScreen;
  std::map<D3DFORMAT, SupportRecord> m_kRecords;
};

class NiDX9DeviceInfo {
public:
  // Caps of the type; a type the adapter cannot create keeps DeviceType 0 and no formats.
  NiDX9DeviceInfo(IDirect3D9* d3d, uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT desktopFormat,
                  const std::vector<D3DFORMAT>& displayFormats);

  D3DDEVTYPE GetDeviceType() const { return m_eDeviceType; }
  const D3DCAPS9& GetCaps() const { return m_kCaps; }
  // The device type can be created on the adapter.
  bool IsValid() const { return m_kCaps.DeviceType != 0; }
  bool GetDesktopWindowed() const { return m_bDesktopWindowed; }
  const std::vector<std::unique_ptr<NiDX9DisplayFormatInfo>>& GetDisplayFormats() const { return m_kFormats; }
  const NiDX9DisplayFormatInfo* GetDisplayFormatInfo(D3DFORMAT displayFormat) const;

  // The framebuffer format code of the first display format usable so with those bits; 0.
  uint32_t FindFramebufferFormat(bool windowed, uint32_t colourBits) const;
  // Stencil request 0: (colour bits, 0); 1: (15, 1) up to 16 colour bits, else (24, 1);
  // otherwise (24, 8). 0 when the display format has no entry or nothing matches.
  D3DFORMAT FindDepthStencilFormat(D3DFORMAT displayFormat, D3DFORMAT renderTarget, uint32_t colourBits,
                                   uint32_t stencilRequest) const;

private:
  D3DDEVTYPE m_eDeviceType;
  D3DCAPS9 m_kCaps{};
  std::vector<std::unique_ptr<NiDX9DisplayFormatInfo>> m_kFormats;
  bool m_bDesktopWindowed = false;
};

class NiDX9AdapterInfo {
public:
  NiDX9AdapterInfo(IDirect3D9* d3d, uint32_t adapter, const std::vector<D3DFORMAT>& displayFormats);

  uint32_t GetAdapter() const { return m_uiAdapter; }
  const D3DADAPTER_IDENTIFIER9& GetIdentifier() const { return m_kIdentifier; }
  const std::vector<NiDX9DisplayModeInfo>& GetModes() const { return m_kModes; }
  const NiDX9DeviceInfo& GetHAL() const { return *m_pkHAL; }
  const NiDX9DeviceInfo& GetREF() const { return *m_pkREF; }
  // The HAL entry for HAL, the REF entry for any other type.
  const NiDX9DeviceInfo& GetDevice(D3DDEVTYPE deviceType) const;

  // The last mode of that format and size, with the refresh rate replaced by the closest
  // listed one; null when there is none.
  const NiDX9DisplayModeInfo* FindDisplayMode(D3DFORMAT format, uint32_t width, uint32_t height,
                                              uint32_t& refreshRate) const;

private:
  uint32_t m_uiAdapter;
  D3DADAPTER_IDENTIFIER9 m_kIdentifier{};
  std::vector<NiDX9DisplayModeInfo> m_kModes;
  std::unique_ptr<NiDX9DeviceInfo> m_pkHAL;
  std::unique_ptr<NiDX9DeviceInfo> m_pkREF;
};

class NiDX9SystemInfo {
public:
  NiDX9SystemInfo(IDirect3D9* d3d, const std::vector<D3DFORMAT>& displayFormats);

  uint32_t GetAdapterCount() const { return uint32_t(m_kAdapters.size()); }
  // Null past the adapter count.
  const NiDX9AdapterInfo* GetAdapter(uint32_t adapter) const;

  // The process-wide description, built on first use (Direct3D is created then); null when
  // Direct3D cannot be had. Every caller gets the same object.
  static NiDX9SystemInfo* Acquire();
  // Destroys the description and Direct3D, unloads the library and empties the display-format
  // list.
  static void Release();

  // The display formats the next description enumerates, in order, without duplicates.
  static void AddDisplayFormat(D3DFORMAT format);
  static void RemoveAllDisplayFormats();
  static std::vector<D3DFORMAT> GetDisplayFormats();

  // "D3DFMT_" and the format's name, or "UNKNOWN".
  static const char* GetD3DFormatName(D3DFORMAT format);
  // Bits per pixel; 0 for format 0, vertex data, MULTI2_ARGB8 and four-character codes; -1 for
  // formats it does not know.
  static int32_t GetD3DFormatBits(D3DFORMAT format);
  // Index 0-8 of a depth/stencil format, 9 for any other.
  static uint32_t GetDepthFormatIndex(D3DFORMAT format);
  static void GetDepthStencilBits(D3DFORMAT format, uint32_t& depthBits, uint32_t& stencilBits);
  // The depth/stencil format at an index (D3DFMT_UNKNOWN past 8).
  static D3DFORMAT GetDepthFormat(uint32_t index);

private:
  std::vector<std::unique_ptr<NiDX9AdapterInfo>> m_kAdapters;
};
