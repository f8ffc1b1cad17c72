// Imagesets: named images on one texture. GeImagesetImpl is the imageset of an imageset document
// or of a single texture file; its texture loads at the first draw, streams in behind a
// low-resolution copy or its folder's placeholder, and is released when unused.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/fs/ndls/GeFileSyncService.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeScreenObject.h"

class GeScreenModuleImpl;
struct IDirect3DSurface9;

class GeImageset {
public:
  virtual ~GeImageset() = default;
  virtual const char* GetName() const = 0;
  // The image of that name with one more reference; null when there is none.
  virtual GeCountedPtr<GeImage> GetImage(const char* name) = 0;
  // Texture bytes in use (positive), 0, or negative when the imageset may be deleted.
  virtual int32_t ReleaseUnusedTexture() = 0;
  virtual void AddUse() = 0;
  virtual void RemoveUse() = 0;
};

// Owns one reference to a Direct3D surface.
class GeDx9Surface : public GeCountedObject {
public:
  explicit GeDx9Surface(IDirect3DSurface9* surface) : m_pkSurface(surface) {}
  ~GeDx9Surface() override;
  IDirect3DSurface9* Get() const { return m_pkSurface; }

private:
  IDirect3DSurface9* m_pkSurface;
};

// Texture address modes, which also choose how images draw.
enum : int32_t { GE_WRAP_MODE_WRAP = 1, GE_WRAP_MODE_MIRROR = 2, GE_WRAP_MODE_CLAMP = 3 };
// "Wrap" 1, "Mirror" 2, "Clamp" 3, "Border" 4, "MirrorOnce" 5 (case-sensitive); any other text 1.
int32_t ParseWrapMode(const char* text);

class GeImagesetImpl : public GeScreenObject, public GeImageset, public ISyncFileCallback {
public:
  GeImagesetImpl(GeScreenModuleImpl* module, const char* name, const char* textureFile, uint32_t width,
                 uint32_t height);
  ~GeImagesetImpl() override;

  // The texture paths and the whole-texture image (the empty name); always true.
  bool Setup();
  // An image under its name; a name already present keeps the earlier image.
  void AddImage(GeImage* image);

  const char* GetName() const override { return m_kName.c_str(); }
  GeCountedPtr<GeImage> GetImage(const char* name) override;
  int32_t ReleaseUnusedTexture() override;
  void AddUse() override { ++m_iUseCount; }
  void RemoveUse() override { --m_iUseCount; }
  void OnFileSynced(GeFileSyncObj* object) override;

  // True when something can be drawn from the texture; starts the load or the download.
  bool EnsureTexture();
  void LoadTexture(const char* path);
  // A texture of the imageset's size filled from a smaller or other file.
  void LoadPlaceholderTexture(const char* path);
  void MarkUsed();
  const uint8_t* GetAlphaMask(uint32_t& width, uint32_t& height);
  // Level 0 of the texture's Direct3D texture; null without one.
  static GeCountedPtr<GeDx9Surface> GetSurface(NiTexture* texture);

  GeScreenModuleImpl* GetModule() const { return m_pkModule; }
  const std::string& GetTextureFile() const { return m_kTextureFile; }
  const std::string& GetTexturePath() const { return m_kTexturePath; }
  const std::string& GetLowResolutionPath() const { return m_kLowResPath; }
  const std::map<std::string, GeCountedPtr<GeImage>>& GetImages() const { return m_kImages; }
  uint32_t GetWidth() const { return m_uiWidth; }
  uint32_t GetHeight() const { return m_uiHeight; }
  int32_t GetTextureBytes() const { return m_iTextureBytes; }
  bool IsLoaded() const { return m_bLoaded; }
  bool IsReady() const { return m_bReady; }
  bool IsUsed() const { return m_bUsed; }
  void SetUsed() { m_bUsed = true; }
  int32_t GetUseCount() const { return m_iUseCount; }
  int32_t GetAddressMode() const { return m_iAddressMode; }
  void SetAddressMode(int32_t mode) { m_iAddressMode = mode; }
  GeFileSyncObj* GetPendingSync() const { return m_spPendingSync.Get(); }
  const NiPixelFormatDesc& GetSourceFormat() const { return m_kSourceFormat; }
  bool HasAlphaMask() const { return m_pucAlphaMask != nullptr; }

private:
  void DropAlphaMask();
  void Unload();

  uint8_t* m_pucAlphaMask = nullptr;
  uint32_t m_uiMaskWidth = 0;
  uint32_t m_uiMaskHeight = 0;
  GeScreenModuleImpl* m_pkModule;
  std::string m_kName;
  std::string m_kTextureFile;
  std::map<std::string, GeCountedPtr<GeImage>> m_kImages;
  std::string m_kTexturePath;
  std::string m_kLowResPath;
  int32_t m_iTextureBytes = 0;
  bool m_bLoaded = false;
  bool m_bReady = false;
  bool m_bUsed = false;
  // The last read of the file failed: not read again before it syncs or a collection.
  bool m_bLoadFailed = false;
  int32_t m_iUseCount = 0;
  int32_t m_iAddressMode = GE_WRAP_MODE_CLAMP;
  NiPixelFormatDesc m_kSourceFormat;
  uint32_t m_uiWidth;
  uint32_t m_uiHeight;
  GeCountedPtr<GeFileSyncObj> m_spPendingSync;
};
