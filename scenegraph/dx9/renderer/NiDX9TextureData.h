// The Direct3D data behind a texture: the base every kind shares (the owning texture, size,
// device pixel format, the device texture with its level count, the kind flags), and the data
// of a source texture, made from persistent device-format data, from pixel data or straight
// from a .bmp, .tga or .dds file through D3DX into a managed texture. A texture that cannot be
// made shows the engine's error image instead.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiTexture.h"

class NiDX9Renderer;

class NiDX9TextureData : public NiTexture::RendererData {
public:
  // Kind flags.
  enum TextureType : uint16_t { TEXTYPE_SOURCE = 0x1, TEXTYPE_RENDERED = 0x2, TEXTYPE_DYNAMIC = 0x4 };

  // The state cache forgets the device texture on every stage before it is released.
  ~NiDX9TextureData() override;
  NiDX9TextureData(const NiDX9TextureData&) = delete;
  NiDX9TextureData& operator=(const NiDX9TextureData&) = delete;

  // Size and format from level 0 of the texture; keeps no texture (the kinds that own one
  // override it). False when level 0 cannot be described.
  virtual bool InitializeFromD3DTexture(IDirect3DBaseTexture9* texture);

  uint32_t GetTextureType() const { return m_usTextureType; }
  NiTexture* GetTexture() const { return m_pkTexture; }
  NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
  IDirect3DBaseTexture9* GetD3DTexture() const { return m_pkD3DTexture; }
  uint32_t GetLevels() const { return m_usLevels; }
  const NiPixelFormatDesc& GetPixelFormat() const { return m_kPixelFormat; }

protected:
  // No device texture yet.
  NiDX9TextureData(NiTexture* texture, NiDX9Renderer* renderer, uint16_t type);
  // Takes over the reference; the previous texture is released.
  void SetD3DTexture(IDirect3DBaseTexture9* texture);

  NiTexture* m_pkTexture;
  NiDX9Renderer* m_pkRenderer;  // not referenced
  IDirect3DBaseTexture9* m_pkD3DTexture = nullptr;  // one reference held
  NiPixelFormatDesc m_kPixelFormat;
  uint16_t m_usLevels = 0;
  uint16_t m_usTextureType;
};

// A source texture's data: a managed texture filled from persistent data or pixel data (top
// levels left out by the renderer's mip skip count), or the error image of a check that
// failed.
class NiDX9SourceTextureData : public NiDX9TextureData {
public:
  // Error codes of the replacement images.
  static constexpr uint32_t ERROR_UNSUPPORTED_FORMAT = 0x80000004;
  static constexpr uint32_t ERROR_NOTHING_TO_LOAD = 0x80000005;
  static constexpr uint32_t ERROR_UNSUPPORTED_SIZE = 0x80000006;
  // Longest file name taken (a longer one is refused, never cut).
  static constexpr uint32_t MAX_FILE_NAME = 259;

  // The texture's data, attached to it (a cube map's comes from the renderer's cube-map
  // creation); null only when no data could be had at all.
  static NiDX9TextureData* Create(NiSourceTexture* texture, NiDX9Renderer* renderer);

  // Level count, size and format of a texture, cube or volume texture; the data keeps the
  // texture and the caller's reference. False (nothing kept) for palettised formats and
  // undescribable levels.
  bool InitializeFromD3DTexture(IDirect3DBaseTexture9* texture) override;
  // Uploads again when the texture's pixel data or palette changed since the last upload.
  virtual void Update();
  virtual NiPalette* GetPalette() const { return m_spPalette; }

  // Whether the palette is another one or its revision moved; takes it.
  bool UpdatePalette(NiPalette* palette);

  // The managed texture for pixel data already in the device format.
  bool CreateSurf(const NiPixelData& pixels);
  bool CreateSurfFromRendererData(const NiPersistentSrcTextureRendererData& data, D3DFORMAT format);
  // Every level the device texture has, from source level (i + skipped levels); a cube or
  // volume texture is left alone.
  void CopyDataToSurface(const NiPixelData& pixels);
  void CopyRendererDataToSurface(const NiPersistentSrcTextureRendererData& data);
  // One source level of one face into a surface, bounded by both; false when the surface
  // cannot be described or locked.
  static bool CopyDataToSurfaceLevel(const NiPixelData& pixels, uint32_t level, IDirect3DSurface9* surface,
                                     uint32_t face);
  static bool CopyRendererDataToSurfaceLevel(const NiPersistentSrcTextureRendererData& data, uint32_t level,
                                             IDirect3DSurface9* surface, uint32_t face);
  // A .bmp, .tga or .dds file read whole and made into a texture by D3DX (no mip skip).
  bool CreateFromFileInMemory(const char* fileName, NiDX9Renderer* renderer, const NiTexture::FormatPrefs& prefs);

  bool IsReplacement() const { return m_bReplacement; }
  bool IsMipmapped() const { return m_bMipmapped; }
  uint32_t GetSizeInBytes() const { return m_uiSizeInBytes; }
  uint32_t GetSkippedLevels() const { return m_uiSkippedLevels; }
  uint32_t GetPixelRevision() const { return m_uiPixelRevision; }
  uint32_t GetPaletteRevision() const { return m_uiPaletteRevision; }

protected:
  NiDX9SourceTextureData(NiSourceTexture* texture, NiDX9Renderer* renderer);

  // The error image of the code (null when the engine gives none); sets the replacement flag.
  NiPixelData* GetReplacement(uint32_t code);
  // The pixels in the device format (with a chain when asked): themselves when they already
  // are, else the image reader's conversion; null when it cannot.
  static NiPixelData* Convert(NiPixelData& pixels, const NiPixelFormatDesc& format, bool mipmap);
  // Whether the preferences and the engine default ask for mipmaps.
  static bool WantsMipmaps(const NiTexture::FormatPrefs& prefs);

  bool m_bReplacement = false;
  bool m_bMipmapped = false;
  uint32_t m_uiSizeInBytes = 0;
  NiPalettePtr m_spPalette;
  uint32_t m_uiSkippedLevels = 0;
  uint32_t m_uiPixelRevision = 0;
  uint32_t m_uiPaletteRevision = 0;
};
