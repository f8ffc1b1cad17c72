#include "ui/widgets/BinkVideoTexture.h"

BinkVideoTexture* BinkVideoTexture::Create(NiRenderer*, int32_t setting, uint32_t flags, const char* path,
                                           bool preload) {
  auto* video = new BinkVideoTexture;
  video->m_iSetting = setting;
  video->m_uiFlags = flags;
  video->m_kFileName = path ? path : "";
  video->m_bPreload = preload;
  video->m_hBink = BinkOpen(video->m_kFileName.c_str(), preload ? (kOpenFlags | kPreloadFlag) : kOpenFlags);
  if (!video->m_hBink) {
    video->m_uiStatus = kStatusOpenFailed;
  } else {
    video->m_uiFrameCount = video->m_hBink->Frames;
  }
  return video;
}

BinkVideoTexture::~BinkVideoTexture() {
  if (m_hBink) BinkClose(m_hBink);
}

NiDynamicTexture* BinkVideoTexture::CreateTexture(const NiTexture::FormatPrefs& prefs) {
  if (!m_hBink) return nullptr;
  return NiDynamicTexture::Create(m_hBink->Width, m_hBink->Height, prefs);
}

bool BinkVideoTexture::Advance(float elapsed, NiDynamicTexture* texture) {
  m_fLastElapsed = elapsed;
  m_iState = 2;
  if (!m_hBink || BinkWait(m_hBink) == 1) return false;
  if (BinkDoFrame(m_hBink) == 0 && texture) {
    int32_t pitch = 0;
    if (void* pixels = texture->Lock(pitch)) {
      BinkCopyToBuffer(m_hBink, pixels, pitch, texture->GetHeight(), 0, 0, 0x80000003u);
      texture->UnLock();
    }
  }
  ++m_uiFramesShown;
  BinkNextFrame(m_hBink);
  if (m_uiFramesShown == m_uiFrameCount && (m_uiFlags & kRestartAtEnd)) m_uiFramesShown = 0;
  return true;
}

void BinkVideoTexture::Rewind() {
  if (m_hBink) BinkGoto(m_hBink, 1, 0);
}
