// Asset factory: shared, reference-counted assets by name, each kind in its own timed cache:
// file textures and named textures, pixel data, NIF roots (handed out as they are or as updated
// clones), actor managers (always clones) and composed skin geometry. Used from the main thread
// and from load procedures on the loader's worker.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/loader/GeTimedCache.h"
#include "base/GeTypes.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"

class GeTextureCache {
public:
  GeTimedCache<NiTexture> m_kFileTextures{2000, 256};
  GeTimedCache<NiTexture> m_kNamedTextures{2000, 256};
};

// The palette of every NIF stream a factory opens: textures named by NIF files are shared
// through the named-texture cache.
class TexturePalette : public NiTexturePalette {
public:
  explicit TexturePalette(GeTextureCache* cache) : m_pkCache(cache) {}
  NiObject* GetTexture(const char* name, NiObject* loading) override;
  void SetTexture(const char* name, NiObject* texture) override;

private:
  GeTextureCache* m_pkCache;
};

class GeNifNodeCache {
public:
  explicit GeNifNodeCache(TexturePalette* palette, uint32_t intervalMs = 60000, size_t limit = 1024)
      : m_kCache(intervalMs, limit), m_spPalette(palette) {}
  // The cached root (loaded on a miss); null for names that are not ".nif" files or fail to load.
  NiPointer<NiAVObject> Get(const std::string& name);
  // An updated clone of the cached root, or null.
  NiPointer<NiAVObject> GetClone(const std::string& name);
  NiPointer<NiAVObject> Load(const std::string& name);

  GeTimedCache<NiAVObject> m_kCache;

private:
  NiPointer<TexturePalette> m_spPalette;
};

class GeActorManagerCache {
public:
  struct Part {
    Part(uint32_t intervalMs, size_t limit) : cache(intervalMs, limit) {}
    GeTimedCache<NiActorManager> cache;
    std::unique_ptr<GeNifNodeCache> nifCache;  // made on first use, under the cache's lock
  };

  explicit GeActorManagerCache(TexturePalette* palette) : m_spPalette(palette) {}
  // A clone of the cached actor manager (loaded on a miss), or null.
  NiPointer<NiActorManager> Get(const std::string& kfmPath, const std::string& modelPath);
  NiPointer<NiActorManager> Load(const std::string& kfmPath, const std::string& modelPath, Part& part);
  // The part's NIF sub-cache, made now when `create` and there is none; null when none is made.
  // Once made it lives as long as this cache.
  GeNifNodeCache* NifCache(Part& part, bool create);
  // Player KFM base names, lower case.
  std::vector<std::string> m_kPlayerNames;
  Part m_kOthers{10000, 1024};
  Part m_kPlayers{600000, 16};

private:
  NiPointer<TexturePalette> m_spPalette;
  std::mutex m_kLock;  // the parts' sub-cache pointers
};

class GeFactory {
public:
  virtual ~GeFactory() = default;
  virtual NiPointer<NiTexture> CreateTexture(uint32_t width, uint32_t height, const uint8_t* pixels, int32_t kind) = 0;
  virtual NiPointer<NiTexture> CreateTextureFromPixels(uint32_t width, uint32_t height, const uint8_t* pixels,
                                                       bool hasAlpha) = 0;
  virtual NiPointer<NiTexture> GetTexture(const char* fileName, bool preload) = 0;
  virtual NiPointer<NiTexture> CreateNamedTexture(const char* name, NiPixelData* pixels,
                                                  const NiTexture::FormatPrefs& prefs) = 0;
  virtual NiPointer<NiTexture> CreateNamedTextureFromPixels(const char* name, uint32_t width, uint32_t height,
                                                            const uint8_t* pixels, int32_t kind) = 0;
  virtual NiPointer<NiTexture> FindNamedTexture(const char* name) = 0;
  virtual NiPointer<NiPixelData> GetPixelData(const char* fileName) = 0;
  virtual NiPointer<NiAVObject> GetNifNodeClone(const char* fileName) = 0;
  virtual NiPointer<NiAVObject> GetNifNode(const char* fileName) = 0;
  virtual NiPointer<NiActorManager> GetActorManager(const char* kfmPath, const char* modelPath) = 0;
  virtual void AddComposedSkinGeometry(const char* name, NiRefObject* object) = 0;
  virtual NiPointer<NiRefObject> FindComposedSkinGeometry(const char* name) = 0;
  virtual void SweepCaches() = 0;
  virtual void PurgeCaches() = 0;
  virtual void DrawStatistics(const char* label, float x, float y, const GeColor& colour) = 0;
};

class GeAssetFactory : public GeFactory {
public:
  // Fills the player list from the scripts ("GetPlayerActorManagerCount", "GetPlayerActorManager").
  explicit GeAssetFactory(const char* name);
  ~GeAssetFactory() override;

  NiPointer<NiTexture> CreateTexture(uint32_t width, uint32_t height, const uint8_t* pixels, int32_t kind) override;
  NiPointer<NiTexture> CreateTextureFromPixels(uint32_t width, uint32_t height, const uint8_t* pixels,
                                               bool hasAlpha) override;
  NiPointer<NiTexture> GetTexture(const char* fileName, bool preload) override;
  NiPointer<NiTexture> CreateNamedTexture(const char* name, NiPixelData* pixels,
                                          const NiTexture::FormatPrefs& prefs) override;
  NiPointer<NiTexture> CreateNamedTextureFromPixels(const char* name, uint32_t width, uint32_t height,
                                                    const uint8_t* pixels, int32_t kind) override;
  NiPointer<NiTexture> FindNamedTexture(const char* name) override;
  NiPointer<NiPixelData> GetPixelData(const char* fileName) override;
  NiPointer<NiAVObject> GetNifNodeClone(const char* fileName) override;
  NiPointer<NiAVObject> GetNifNode(const char* fileName) override;
  NiPointer<NiActorManager> GetActorManager(const char* kfmPath, const char* modelPath) override;
  void AddComposedSkinGeometry(const char* name, NiRefObject* object) override;
  NiPointer<NiRefObject> FindComposedSkinGeometry(const char* name) override;
  void SweepCaches() override;
  void PurgeCaches() override;
  void DrawStatistics(const char* label, float x, float y, const GeColor& colour) override;

  // The statistics text DrawStatistics draws.
  std::string FormatStatistics(const char* label);
  static void SetShowCacheStatistics(bool show);
  static bool GetShowCacheStatistics();

  // The cache key of a file: its name, with ".mipmap" appended while the download store lacks it.
  static std::string FileKey(const std::string& fileName);

  GeTimedCache<NiRefObject> m_kComposedSkin{10000, 256};
  GeTextureCache* m_pkTextures;
  GeTimedCache<NiPixelData>* m_pkPixelData;
  GeNifNodeCache* m_pkNifNodes;
  GeActorManagerCache* m_pkActorManagers;

private:
  void Sweep(uint32_t limit);

  NiPointer<TexturePalette> m_spPalette;
  std::string m_kName;
};
