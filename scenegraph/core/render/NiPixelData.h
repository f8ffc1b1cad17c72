// CPU-side images: NiPixelData (every mip level of every face in one buffer), the same
// image laid out for a target platform (NiPersistentSrcTextureRendererData), and the colour
// tables of palettized formats (NiPalette). All three are NIF blocks.
//
// Sizes are computed in 64 bits; an image whose bytes do not fit 32 bits is refused, as is
// a block whose levels, offsets or sizes disagree or do not fit the bytes left in the file.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/render/NiPixelFormat.h"

class NiPalette : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiPalette)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  struct Entry {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Entry& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  };
  // Made by the renderer; deleted when the palette changes or dies.
  class RendererData : public NiMemObject {
  public:
    virtual ~RendererData() = default;
  };

  NiPalette();
  NiPalette(bool hasAlpha, uint32_t count, const Entry* entries);
  NiPalette(const NiPalette& other);
  NiPalette& operator=(const NiPalette& other);
  ~NiPalette() override;

  bool GetHasAlpha() const { return m_bAlpha; }
  uint32_t GetNumEntries() const { return m_uiEntries; }
  const Entry* GetEntries() const { return m_pkPalette; }
  uint32_t GetRevisionID() const { return m_uiRevID; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  void SetRendererData(RendererData* data);

  // Live palettes, oldest first.
  static NiPalette* GetListHead();
  NiPalette* GetListNext() const { return m_pkNext; }

private:
  void Assign(bool hasAlpha, uint32_t count, const Entry* entries);
  void AddToList();
  void RemoveFromList();

  bool m_bAlpha = false;
  uint32_t m_uiEntries = 0;
  uint32_t m_uiRevID = 1;
  Entry* m_pkPalette = nullptr;
  RendererData* m_pkRendererData = nullptr;
  NiPalette* m_pkPrev = nullptr;
  NiPalette* m_pkNext = nullptr;
};

using NiPalettePtr = NiPointer<NiPalette>;

// Level table and pixel bytes shared by NiPixelData and the persistent renderer data.
class NiPixelStore {
public:
  // Files gather at most this many levels (an edge of at most 16384 texels).
  static constexpr uint32_t MAX_FILE_LEVELS = 15;

  NiPixelStore() = default;
  NiPixelStore(const NiPixelStore& other);
  NiPixelStore& operator=(const NiPixelStore&) = delete;
  ~NiPixelStore();

  // Lays out the levels and allocates zeroed bytes; false (and empty) when the image does
  // not fit 32-bit sizes or memory.
  bool Allocate(uint32_t width, uint32_t height, const NiPixelFormatDesc& format, uint32_t levels, uint32_t faces);
  // Allocates the given level table as is (checked by the caller).
  bool AllocateTable(uint32_t levels, const uint32_t* widths, const uint32_t* heights, const uint32_t* offsets,
                     uint32_t faceSize, uint32_t faces);
  void Free();

  uint32_t GetWidth(uint32_t level = 0) const { return level < m_uiMipmapLevels ? m_puiWidth[level] : 0; }
  uint32_t GetHeight(uint32_t level = 0) const { return level < m_uiMipmapLevels ? m_puiHeight[level] : 0; }
  uint32_t GetOffset(uint32_t level) const { return level <= m_uiMipmapLevels && m_puiOffset ? m_puiOffset[level] : 0; }
  // Bytes of one level of one face.
  uint32_t GetSizeInBytes(uint32_t level = 0) const {
    return level < m_uiMipmapLevels ? m_puiOffset[level + 1] - m_puiOffset[level] : 0;
  }
  uint32_t GetFaceSize() const { return m_uiMipmapLevels ? m_puiOffset[m_uiMipmapLevels] : 0; }
  uint64_t GetTotalSizeInBytes() const { return uint64_t(GetFaceSize()) * m_uiFaces; }
  uint32_t GetNumMipmapLevels() const { return m_uiMipmapLevels; }
  uint32_t GetNumFaces() const { return m_uiFaces; }
  uint32_t GetPixelStride() const { return m_uiPixelStride; }
  // Level `level` of face `face`; null outside.
  uint8_t* GetPixels(uint32_t level = 0, uint32_t face = 0) const;
  bool IsEmpty() const { return m_pucPixels == nullptr; }

  // Same level table, face count, stride and the first face's bytes.
  bool SameLayoutAndBytes(const NiPixelStore& o) const;

protected:
  uint8_t* m_pucPixels = nullptr;  // one allocation: pixels, then widths, heights, offsets
  uint32_t* m_puiWidth = nullptr;
  uint32_t* m_puiHeight = nullptr;
  uint32_t* m_puiOffset = nullptr;
  uint32_t m_uiMipmapLevels = 0;
  uint32_t m_uiPixelStride = 0;
  uint32_t m_uiFaces = 0;
};

class NiPixelData : public NiObject, public NiPixelStore {
  NiDeclareRTTI
  NiDeclareCreate(NiPixelData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPixelData() = default;
  // Levels 0: the full chain. An image whose size does not fit 32 bits stays empty.
  NiPixelData(uint32_t width, uint32_t height, const NiPixelFormatDesc& format, uint32_t levels = 1,
              uint32_t faces = 1);
  NiPixelData(const NiPixelData& other);
  NiPixelData& operator=(const NiPixelData&) = delete;

  const NiPixelFormatDesc& GetPixelFormat() const { return m_kPixelFormat; }
  NiPalette* GetPalette() const { return m_spPalette; }
  void SetPalette(NiPalette* palette) { m_spPalette = palette; }
  uint32_t GetRevisionID() const { return m_uiRevID; }
  void MarkAsChanged() { ++m_uiRevID; }

  // Reverses the bytes of each component when every channel has one width of 16, 32 or
  // 64 bits (16-bit formats count as 16); toggles the byte-order flag. False otherwise.
  bool SwapEndian();

  // Full chain length for a size: max of floor(log2) + 1 over both; 0 when either is 0.
  static uint32_t ComputeMipmapLevels(uint32_t width, uint32_t height);

private:
  NiPixelFormatDesc m_kPixelFormat;
  NiPalettePtr m_spPalette;
  uint32_t m_uiRevID = 1;
};

using NiPixelDataPtr = NiPointer<NiPixelData>;

class NiPersistentSrcTextureRendererData : public NiObject, public NiPixelStore {
  NiDeclareRTTI
  NiDeclareCreate(NiPersistentSrcTextureRendererData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum PlatformID : uint32_t { NI_ANY = 0, NI_XENON = 1, NI_PS3 = 2, NI_DX9 = 3, NI_NUM_PLATFORM_IDS = 4 };

  NiPersistentSrcTextureRendererData() = default;
  ~NiPersistentSrcTextureRendererData() override;

  const NiPixelFormatDesc& GetPixelFormat() const { return m_kPixelFormat; }
  NiPalette* GetPalette() const { return m_spPalette; }
  uint32_t GetPaddedFaceSize() const { return m_uiPadOffsetInBytes; }
  uint32_t GetTargetPlatform() const { return m_eTargetPlatform; }
  // The renderer's device format, once it has checked the device takes it.
  void SetDeviceFormat(int32_t format) { m_kPixelFormat.SetDeviceFormat(format); }
  static const char* GetPlatformName(uint32_t platform);

  // While set, loads keep a copy of the pixel bytes, which saves write instead of the main
  // buffer.
  static void SetKeepCopy(bool keep) { ms_bKeepCopy = keep; }
  static bool GetKeepCopy() { return ms_bKeepCopy; }
  bool HasCopy() const { return m_pucCopy != nullptr; }

  // The generic create function, which a renderer may replace under the same name.
  static void RegisterGenericCreate();

protected:
  void* m_apvBase[3] = {};
  NiPixelFormatDesc m_kPixelFormat;
  uint32_t m_uiPadOffsetInBytes = 0;
  uint32_t m_eTargetPlatform = NI_ANY;
  uint8_t* m_pucCopy = nullptr;
  uint32_t m_uiCopyFaceSize = 0;
  uint32_t m_uiCopyPadSize = 0;
  NiPalettePtr m_spPalette;

private:
  static inline bool ms_bKeepCopy = false;
};

using NiPersistentSrcTextureRendererDataPtr = NiPointer<NiPersistentSrcTextureRendererData>;
