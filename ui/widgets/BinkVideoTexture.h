// A video source over the Bink library (binkw32.dll, loaded beside the executable): owns the
// Bink handle, makes a dynamic texture of the video's size and copies each due frame into it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bink/bink.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiDynamicTexture.h"

class NiRenderer;

// A frame source that fills a texture.
class GeVideoSource : public NiRefObject {
public:
  // Copies the next due frame into the texture; false when no frame was due.
  virtual bool Advance(float elapsed, NiDynamicTexture* texture) = 0;
  // A texture of the video's size, null when there is no video or the renderer refuses it.
  virtual NiDynamicTexture* CreateTexture(const NiTexture::FormatPrefs& prefs) = 0;
  virtual int32_t GetExtra() const { return 0; }
};

class BinkVideoTexture : public GeVideoSource {
public:
  static constexpr uint32_t kRestartAtEnd = 0x40000000u;
  static constexpr uint32_t kStatusOpenFailed = 0x80000002u;
  static constexpr uint32_t kOpenFlags = 0x80000u;
  static constexpr uint32_t kPreloadFlag = 0x2000u;

  // Opens the file (BinkOpen flags 0x82000 with preload, else 0x80000). A failed open, or a
  // library that does not load or lacks a call (one debug output line), leaves the object
  // without a handle and with status 0x80000002.
  static BinkVideoTexture* Create(NiRenderer* renderer, int32_t setting, uint32_t flags, const char* path,
                                  bool preload);
  ~BinkVideoTexture() override;

  bool Advance(float elapsed, NiDynamicTexture* texture) override;
  NiDynamicTexture* CreateTexture(const NiTexture::FormatPrefs& prefs) override;

  HBINK GetHandle() const { return m_hBink; }
  uint32_t GetStatus() const { return m_uiStatus; }
  int32_t GetState() const { return m_iState; }
  uint32_t GetFramesShown() const { return m_uiFramesShown; }
  uint32_t GetFrameCount() const { return m_uiFrameCount; }
  float GetLastElapsed() const { return m_fLastElapsed; }
  const std::string& GetFileName() const { return m_kFileName; }
  // BinkGoto(handle, 1, 0): the first frame is current and due.
  void Rewind();

private:
  struct BinkCalls {
    PFN_BinkOpen open = nullptr;
    PFN_BinkWait wait = nullptr;
    PFN_BinkDoFrame doFrame = nullptr;
    PFN_BinkCopyToBuffer copyToBuffer = nullptr;
    PFN_BinkNextFrame nextFrame = nullptr;
    PFN_BinkGoto gotoFrame = nullptr;
    PFN_BinkClose close = nullptr;
  };

  BinkVideoTexture() = default;
  bool LoadBinkLibrary();

  int32_t m_iSetting = 0;
  uint32_t m_uiFlags = 0;
  int32_t m_iState = 1;  // 1 open, 2 playing
  std::string m_kFileName;
  float m_fLastElapsed = 0.0f;
  uint32_t m_uiFramesShown = 0;
  uint32_t m_uiFrameCount = 0;
  uint32_t m_uiStatus = 0;
  bool m_bPreload = false;
  HBINK m_hBink = nullptr;
  HMODULE m_hModule = nullptr;
  BinkCalls m_kBink;
};

using BinkVideoTexturePtr = NiPointer<BinkVideoTexture>;
