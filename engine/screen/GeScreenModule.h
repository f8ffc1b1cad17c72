// The screen module: owner of the 2D layer. It keeps imagesets, fonts, canvases and actor-title
// batches by name, the screen rectangle and the interface scale, the batching and device-lost flags,
// and keeps the 2D layer drawing through a lost device.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"
#include "engine/util/Event.h"
#include "engine/util/TSingleton.h"

class GeBatchScreenObject;
class GeCanvas;
class FcfDocument;
class GeDefaultTextureAnim;
class GeFont;
class GeFontFreeTypePiece;
class GeImageset;
class GeImagesetSizeTables;
class GeScreenObject;
class NiPixelFormatDesc;

class GeScreenModule {
public:
  virtual ~GeScreenModule() = default;
  virtual GeRect GetScreenRect() const = 0;
  // The imageset of that name, else one made from its document (textureFlag false and no '.' in
  // the name) or over the texture file of that name; null when it cannot be made.
  virtual GeImageset* GetImageset(const char* name, bool textureFlag) = 0;
  virtual void DestroyImageset(GeImageset* imageset) = 0;
  virtual GeImageset* FindImageset(const char* name) = 0;
  // The font of that name, else one made from its document; null without one and for a piece
  // font's document (piece fonts serve title batches only).
  virtual GeFont* GetFont(const char* name) = 0;
  virtual void DestroyFont(GeFont* font) = 0;
  virtual GeFont* FindFont(const char* name) = 0;
  virtual GeCanvas* CreateCanvas() = 0;
  // Null for an empty name.
  virtual GeCanvas* FindCanvas(const char* name) = 0;
  virtual void DestroyCanvas(GeCanvas* canvas) = 0;
  // Draws the queued 2D drawing (discards it while batching is off).
  virtual void FlushScreenQuads() = 0;
  // The interface scale, 0.5 to 2.0.
  virtual float GetScreenScale() const = 0;
  virtual void BeginBatching() = 0;
  virtual void EndBatching() = 0;
  // Marks the title batches for rebuilding and the canvases for redrawing.
  virtual void InvalidateCachedDrawing() = 0;
  virtual bool Init() = 0;
  virtual void Update(float seconds) = 0;
  virtual GeImageset* CreateAtlasImageset(const char* name, uint32_t textureWidth, uint32_t textureHeight,
                                          uint32_t cellWidth, uint32_t cellHeight, const NiPixelFormatDesc& format,
                                          const char* text) = 0;
  // The imageset of that name; an empty dynamic imageset is made when there is none.
  virtual GeImageset* GetDynamicImageset(const char* name) = 0;
  // The dynamic image "Dynamics.<key>", filled from the file bytes while it is empty; null when
  // there is none.
  virtual GeCountedPtr<GeImage> GetDynamicImageFromMemory(const char* key, const void* bytes, uint32_t count) = 0;
  virtual bool GetOptionFlag() const = 0;
  virtual void SetOptionFlag(bool on) = 0;
};

class GeScreenModuleImpl : public GeScreenModule, public TSingleton<GeScreenModuleImpl> {
public:
  ~GeScreenModuleImpl() override;

  GeRect GetScreenRect() const override { return m_kScreenRect; }
  GeImageset* GetImageset(const char* name, bool textureFlag) override;
  void DestroyImageset(GeImageset* imageset) override;
  GeImageset* FindImageset(const char* name) override;
  GeFont* GetFont(const char* name) override;
  void DestroyFont(GeFont* font) override;
  GeFont* FindFont(const char* name) override;
  GeCanvas* CreateCanvas() override;
  GeCanvas* FindCanvas(const char* name) override;
  void DestroyCanvas(GeCanvas* canvas) override;
  void FlushScreenQuads() override;
  float GetScreenScale() const override { return m_fScreenScale; }
  void BeginBatching() override { ms_ucBatching = 1; }
  void EndBatching() override { ms_ucBatching = 0; }
  void InvalidateCachedDrawing() override;
  bool Init() override;
  void Update(float seconds) override;
  GeImageset* CreateAtlasImageset(const char* name, uint32_t textureWidth, uint32_t textureHeight,
                                  uint32_t cellWidth, uint32_t cellHeight, const NiPixelFormatDesc& format,
                                  const char* text) override;
  GeImageset* GetDynamicImageset(const char* name) override;
  GeCountedPtr<GeImage> GetDynamicImageFromMemory(const char* key, const void* bytes, uint32_t count) override;
  bool GetOptionFlag() const override { return m_bOptionFlag; }
  void SetOptionFlag(bool on) override { m_bOptionFlag = on; }

  // The rectangle from the back buffer and the scale from the script function
  // "GetScreenScaleValue"; the fonts and title batches are told.
  void UpdateScreenRect();
  // The rectangle until the next UpdateScreenRect (a screen without a device).
  void SetScreenRect(const GeRect& rect) { m_kScreenRect = rect; }
  // Releases the textures of unused imagesets and deletes those that may go (nothing while the
  // option flag is off); the texture bytes still in use.
  int64_t CollectUnusedImagesets();
  // The title batch of a font (null or empty: the default batch); null when none can be made.
  GeBatchScreenObject* GetTitleTextBatch(const char* fontName);
  void DrawTitleBatches();
  void ResetTitleBatches();
  // The default batch, then the named ones in name order.
  std::vector<GeBatchScreenObject*> TitleBatches() const;
  // The placeholder texture of the texture file's folder, or an empty text.
  const std::string& GetDefaultImageTexture(const char* textureFile) const;
  void InvalidateCanvases();
  // An imageset over a single texture file of a known size; null without one.
  GeImageset* CreateTextureImageset(const char* name);
  void CreateDefaultTitleBatch();
  // Enters a created imageset in the map under its own name and returns it; one whose name is
  // taken is returned too but stays out of the map (deleted with the module).
  GeImageset* RegisterImageset(GeImageset* imageset);
  // Enters a made font, owned by the module from then on; found by its name unless an earlier
  // font has it.
  GeFont* RegisterFont(GeFont* font);
  // A title batch's piece font, owned by the module from then on and told of scale changes, but
  // never found by name (it has no Latin glyphs to draw other text with).
  void AdoptPieceFont(GeFontFreeTypePiece* font);
  const std::vector<GeFontFreeTypePiece*>& GetPieceFonts() const { return m_kPieceFonts; }
  GeImageset* LoadImagesetFromConfig(const char* name);
  GeFont* LoadFontFromConfig(const char* name);
  // The imageset of a loaded imageset document; null when its texture has no known size or an
  // image cannot be made.
  GeImageset* CreateImagesetFromDocument(const FcfDocument& document, const char* name);
  // The font of a loaded font document by its "Type"; null for an unknown type or a failed load.
  GeFont* CreateFontFromDocument(const FcfDocument& document, const char* name);

  // The screen object whose quads are being collected, null when none.
  GeScreenObject* CurrentScreenObject() const { return m_pkCurrentScreenObject; }
  // Flushes the current object when it is another one, then makes this one current.
  void MakeCurrentScreenObject(GeScreenObject* object);
  // Flushes the current object at once and clears it.
  void FlushScreenObjectNow();
  // An object going away stops being current.
  void ForgetScreenObject(GeScreenObject* object);

  bool HasAlphaTextures() const { return m_bAlphaTextures; }
  int32_t GetUITextureFormat() const { return m_iUITextureFormat; }
  GeBatchScreenObject* GetDefaultTitleBatch() const { return m_pkDefaultTitleBatch; }
  const std::vector<GeFont*>& GetFonts() const { return m_kFonts; }
  GeImagesetSizeTables* GetSizeTables() const { return m_pkSizeTables.get(); }
  GeDefaultTextureAnim* GetDefaultTextureAnim() const { return m_pkDefaultAnim.get(); }
  // The GDI font-file registry (GeRegisterFontFile, GeUnregisterFontFiles).
  void RegisterFontFile(const char* fileName);
  void UnregisterFontFiles();
  const std::vector<std::string>& GetRegisteredFontFiles() const { return m_kFontFiles; }

  static bool IsBatching() { return ms_ucBatching != 0; }
  static bool IsDeviceLost() { return ms_ucDeviceLost != 0; }
  // Raised after every device reset.
  static Event<void()>& GetDisplayResetEvent();
  // The renderer's callbacks: always true.
  static bool OnDeviceLost(void* data);
  static bool OnDeviceReset(bool beforeReset, void* data);

private:
  friend class TSingleton<GeScreenModuleImpl>;
  GeScreenModuleImpl();
  void RegisterDeviceCallbacks();

  GeRect m_kScreenRect;
  std::map<std::string, GeImageset*> m_kImagesets;
  std::vector<GeFont*> m_kFonts;
  std::vector<GeFontFreeTypePiece*> m_kPieceFonts;
  std::vector<GeCanvas*> m_kCanvases;
  GeScreenObject* m_pkCurrentScreenObject = nullptr;
  GeBatchScreenObject* m_pkDefaultTitleBatch = nullptr;
  std::map<std::string, GeBatchScreenObject*> m_kTitleBatches;
  float m_fScreenScale = 1.0f;
  bool m_bOptionFlag = true;
  std::vector<std::string> m_kFontFiles;
  bool m_bAlphaTextures = false;
  int32_t m_iUITextureFormat = -1;
  std::unique_ptr<GeImagesetSizeTables> m_pkSizeTables;
  std::unique_ptr<GeDefaultTextureAnim> m_pkDefaultAnim;
  std::vector<GeImageset*> m_kUnregisteredImagesets;  // returned under a name in use

  static inline uint8_t ms_ucBatching = 1;
  static inline uint8_t ms_ucDeviceLost = 0;
};

GeScreenModule* GetGeScreenModule();

// The screen module's GDI font files: a name not yet registered is added with AddFontResourceA and
// kept; the unregistering removes every kept name in order (the module's end does it). Nothing
// without a module.
void GeRegisterFontFile(const char* fileName);
void GeUnregisterFontFiles();
