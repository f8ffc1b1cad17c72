// Images the renderer samples: the texture base with its format preferences, device data
// and the list of live textures; source textures from files or pixel data (NIF blocks),
// six-faced source cube maps, and textures rendered into a 2D buffer. Also the error
// images the renderer draws when it cannot make device data, and the default format.
#pragma once
#include <atomic>
#include <cstdint>

#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderTarget.h"

class NiRenderer;

class NiTexture : public NiObjectNET {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  enum PixelLayout : int32_t {
    PALETTIZED_8 = 0,
    HIGH_COLOR_16 = 1,
    TRUE_COLOR_32 = 2,
    COMPRESSED = 3,
    BUMPMAP = 4,
    PALETTIZED_4 = 5,
    PIX_DEFAULT = 6,
    SINGLE_COLOR_8 = 7,
    SINGLE_COLOR_16 = 8,
    SINGLE_COLOR_32 = 9,
    DOUBLE_COLOR_32 = 10,
    DOUBLE_COLOR_64 = 11,
    FLOAT_COLOR_32 = 12,
    FLOAT_COLOR_64 = 13,
    FLOAT_COLOR_128 = 14,
  };
  enum AlphaFormat : int32_t { ALPHA_NONE = 0, ALPHA_BINARY = 1, ALPHA_SMOOTH = 2, ALPHA_DEFAULT = 3 };
  enum MipMapFlag : int32_t { MIP_NO = 0, MIP_YES = 1, MIP_DEFAULT = 2 };

  struct FormatPrefs {
    int32_t m_ePixelLayout = PIX_DEFAULT;
    int32_t m_eAlphaFmt = ALPHA_DEFAULT;
    int32_t m_eMipMapped = MIP_DEFAULT;
    bool operator==(const FormatPrefs& o) const {
      return m_ePixelLayout == o.m_ePixelLayout && m_eAlphaFmt == o.m_eAlphaFmt && m_eMipMapped == o.m_eMipMapped;
    }
  };

  // Made by the renderer; owned by the texture.
  class RendererData : public NiMemObject {
  public:
    RendererData(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    virtual ~RendererData() = default;
    virtual uint32_t GetWidth() const { return m_uiWidth; }
    virtual uint32_t GetHeight() const { return m_uiHeight; }

  protected:
    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
  };

  ~NiTexture() override;
  NiTexture(const NiTexture&) = delete;
  NiTexture& operator=(const NiTexture&) = delete;

  virtual uint32_t GetWidth() const = 0;
  virtual uint32_t GetHeight() const = 0;

  const FormatPrefs& GetFormatPreferences() const { return m_kFormatPrefs; }
  void SetFormatPreferences(const FormatPrefs& prefs) { m_kFormatPrefs = prefs; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  // Deletes the previous data.
  void SetRendererData(RendererData* data);
  // Lets go of the data without deleting it (the data is being destroyed by its owner).
  void ForgetRendererData(const RendererData* data) {
    if (m_pkRendererData == data) m_pkRendererData = nullptr;
  }

  // Live textures, oldest first; walk under LockTextureList.
  static NiTexture* GetListHead() { return ms_pkHead; }
  NiTexture* GetListNext() const { return m_pkNext; }
  static void LockTextureList();
  static void UnlockTextureList();

  // ---- error images and the default texture format ----
  using ErrorImageGenerator = NiPixelData* (*)(NiTexture* texture, uint32_t kind);
  static constexpr uint32_t ERROR_KIND_BIT = 0x80000000u;
  static constexpr uint32_t ERROR_IMAGE_COUNT = 10;
  // Null for a kind whose top bit is clear; otherwise the generator's image.
  static NiPixelData* GetErrorImage(NiTexture* texture, uint32_t kind);
  // The cached 32 x 32 image of the kind, made on first request; null past index 9.
  static NiPixelData* CreateDefaultErrorImage(NiTexture* texture, uint32_t kind);
  // Null restores CreateDefaultErrorImage.
  static void SetErrorImageGenerator(ErrorImageGenerator generator);
  static void SetDefaultTextureFormat(const NiPixelFormatDesc& format);
  static const NiPixelFormatDesc& GetDefaultTextureFormat();
  // Start-up format (RGBA, 8 bits each, red lowest) and an empty error-image cache.
  static void ResetTextureDefaults();
  static void ReleaseErrorImages();

protected:
  NiTexture();

  // Whether the renderer can make a texture of the size: powers of two always, other sizes when
  // it reports non-power-of-two support.
  static bool RendererTakesSize(const NiRenderer* renderer, uint32_t width, uint32_t height);

  FormatPrefs m_kFormatPrefs;
  RendererData* m_pkRendererData = nullptr;

private:
  NiTexture* m_pkPrev = nullptr;
  NiTexture* m_pkNext = nullptr;
  static inline NiTexture* ms_pkHead = nullptr;
  static inline NiTexture* ms_pkTail = nullptr;
};

using NiTexturePtr = NiPointer<NiTexture>;

class NiSourceTexture : public NiTexture {
  NiDeclareRTTI
  NiDeclareCreate(NiSourceTexture)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiSourceTexture() = default;
  ~NiSourceTexture() override;

  // Null when preloading is on and the renderer refuses the texture.
  static NiSourceTexture* CreateFromFile(const char* fileName, const FormatPrefs& prefs = FormatPrefs(),
                                         bool loadDirect = false, bool persistent = false);
  static NiSourceTexture* Create(NiPixelData* pixels, const FormatPrefs& prefs = FormatPrefs());
  // The same with the preload choice of this call alone, whatever the process-wide switch says
  // (a thread never changes the switch under another thread's textures).
  static NiSourceTexture* CreateFromFile(const char* fileName, const FormatPrefs& prefs, bool loadDirect,
                                         bool persistent, bool preload);
  static NiSourceTexture* Create(NiPixelData* pixels, const FormatPrefs& prefs, bool preload);

  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;

  virtual void LoadPixelDataFromFile();
  virtual void DestroyAppPixelData();
  // False when the current renderer refuses; true (and nothing done) without one.
  virtual bool CreateRendererData();

  const NiInternedString& GetFilename() const { return m_kFilename; }
  const NiInternedString& GetPlatformFilename() const { return m_kPlatformFilename; }
  void SetFilename(const char* name);
  NiPixelData* GetSourcePixelData() const { return m_spSrcPixelData; }
  void SetSourcePixelData(NiPixelData* pixels) { m_spSrcPixelData = pixels; }
  NiPersistentSrcTextureRendererData* GetPersistentSourceRendererData() const { return m_spPersistentSrcRendererData; }
  void SetPersistentSourceRendererData(NiPersistentSrcTextureRendererData* data) {
    m_spPersistentSrcRendererData = data;
  }
  bool GetStatic() const { return m_bStatic; }
  void SetStatic(bool value) { m_bStatic = value; }
  bool GetLoadDirectToRendererHint() const { return m_bLoadDirectToRendererHint; }
  bool GetPersistentSourceRendererDataFlag() const { return m_bSrcRendererDataIsPersistent; }

  // Process-wide switches: create device data as soon as textures exist; let static
  // textures drop their pixels once the device copy exists.
  static void SetUsePreloading(bool preload) { ms_bPreload = preload; }
  static bool GetUsePreloading() { return ms_bPreload; }
  static void SetDestroyAppDataFlag(bool destroy) { ms_bDestroyAppData = destroy; }
  static bool GetDestroyAppDataFlag() { return ms_bDestroyAppData; }
  // Whether textures whose preferences leave mipmapping to the engine get mipmaps.
  static void SetMipmapByDefault(bool mipmap) { ms_bMipmapByDefault = mipmap; }
  static bool GetMipmapByDefault() { return ms_bMipmapByDefault; }

  // The first live source texture other than `except` whose file name equals the name
  // without regard to case (the texture palettes' global search).
  static NiObject* FindLiveTexture(const char* name, NiObject* except);

  void PostLinkObject(NiNifStream& stream) override;

protected:
  // The texture's own fields after the named-object part.
  void LoadSourceFields(NiNifStream& stream);
  void LinkSourceFields(NiNifStream& stream);
  // Finds or registers the texture in the stream's palette; may put another in its place.
  void ResolveThroughPalette(NiNifStream& stream, bool external);

  NiInternedString m_kFilename;
  NiInternedString m_kPlatformFilename;
  NiPersistentSrcTextureRendererDataPtr m_spPersistentSrcRendererData;
  NiPixelDataPtr m_spSrcPixelData;
  bool m_bStatic = true;
  bool m_bLoadDirectToRendererHint = false;
  bool m_bSrcRendererDataIsPersistent = false;
  // Set from LoadBinary to LinkObject: a texture standing in for another block of the
  // same load takes none of that block's links.
  bool m_bLinkPending = false;
  // Queued pixel link count: 0 for an external image, whose link is not taken.
  uint32_t m_uiPixelLinkCount = 0;

private:
  static inline std::atomic<bool> ms_bPreload{true};
  static inline bool ms_bDestroyAppData = true;
  static inline bool ms_bMipmapByDefault = true;
};

using NiSourceTexturePtr = NiPointer<NiSourceTexture>;

class NiSourceCubeMap : public NiSourceTexture {
  NiDeclareRTTI
  NiDeclareCreate(NiSourceCubeMap)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint32_t FACE_COUNT = 6;

  NiSourceCubeMap() = default;

  void LoadPixelDataFromFile() override;
  bool CreateRendererData() override;

  // One image of six faces made of six single-face images of face 0's size, format and
  // level count; null when a face is missing or differs.
  static NiPixelData* CombineFaces(NiPixelData* const faces[FACE_COUNT]);

protected:
  uint32_t m_uiCubeMapFlags = 0;
  // Old blocks: the six faces' names or links, kept until the faces are combined.
  NiInternedString m_akFaceNames[FACE_COUNT];
  bool m_bOldForm = false;
};

using NiSourceCubeMapPtr = NiPointer<NiSourceCubeMap>;

class NiRenderedTexture : public NiTexture {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  // Null without a renderer, for sizes that are not powers of two unless the renderer's
  // flags allow them, or when the renderer refuses.
  static NiRenderedTexture* Create(uint32_t width, uint32_t height, NiRenderer* renderer,
                                   const FormatPrefs& prefs = FormatPrefs(), uint32_t createArg = 0);

  uint32_t GetWidth() const override { return m_spBuffer ? m_spBuffer->GetWidth() : 0; }
  uint32_t GetHeight() const override { return m_spBuffer ? m_spBuffer->GetHeight() : 0; }
  virtual Ni2DBuffer* GetBuffer() const { return m_spBuffer; }

protected:
  NiRenderedTexture() = default;

  Ni2DBufferPtr m_spBuffer;
};

using NiRenderedTexturePtr = NiPointer<NiRenderedTexture>;

// Least form: a rendered texture with six face buffers; the buffer of face 0 is also its one buffer.
class NiRenderedCubeMap : public NiRenderedTexture {
  NiDeclareRTTI
public:
  static constexpr uint32_t FACE_COUNT = 6;
  // Null without a renderer or when the renderer refuses.
  static NiRenderedCubeMap* Create(uint32_t size, NiRenderer* renderer, const FormatPrefs& prefs = FormatPrefs());
  Ni2DBuffer* GetFaceBuffer(uint32_t face) const { return face < FACE_COUNT ? m_aspFaces[face].Get() : nullptr; }
  // The renderer data of each face buffer is dropped.
  void DropFaceBufferData();

protected:
  NiRenderedCubeMap() = default;
  Ni2DBufferPtr m_aspFaces[FACE_COUNT];
};

using NiRenderedCubeMapPtr = NiPointer<NiRenderedCubeMap>;
