/*
 * Binds seven Bink entry points at run time and plays one file through them. Create returns an
 * object even when the library or the file fails to open, so callers check the handle or status.
 * Each Advance then polls, decodes, copies and steps one frame at most.
 */
#include "ui/widgets/BinkVideoTexture.h"

#include <windows.h>

#include <string>

namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& into) {
  into = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  return into != nullptr;
}

}  // namespace

bool BinkVideoTexture::LoadBinkLibrary() {
  m_hModule = LoadLibraryA(kBinkDllName);
  // The chain stops at the first export not found, so the table can be half filled when control
  // falls through to the clean-up below.
  if (m_hModule && Resolve(m_hModule, "BinkOpen", m_kBink.open) && Resolve(m_hModule, "BinkWait", m_kBink.wait) &&
      Resolve(m_hModule, "BinkDoFrame", m_kBink.doFrame) &&
      Resolve(m_hModule, "BinkCopyToBuffer", m_kBink.copyToBuffer) &&
      Resolve(m_hModule, "BinkNextFrame", m_kBink.nextFrame) && Resolve(m_hModule, "BinkGoto", m_kBink.gotoFrame) &&
      Resolve(m_hModule, "BinkClose", m_kBink.close)) {
    return true;
  }
  OutputDebugStringA((std::string("BinkVideoTexture: ") + kBinkDllName + " not loaded, no video\n").c_str());
  if (m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
  // Entries resolved before the failure would point into the unloaded module.
  m_kBink = BinkCalls{};
  return false;
}

BinkVideoTexture* BinkVideoTexture::Create(NiRenderer*, int32_t setting, uint32_t flags, const char* path,
                                           bool preload) {
  auto* video = new BinkVideoTexture;
  video->m_iSetting = setting;
  video->m_uiFlags = flags;
  video->m_kFileName = path ? path : "";
  video->m_bPreload = preload;
  // The open pointer is null unless loading succeeded. Skipping the call leaves m_hBink null, so
  // the next test covers both kinds of failure.
  if (video->LoadBinkLibrary())
    video->m_hBink = video->m_kBink.open(video->m_kFileName.c_str(), preload ? (kOpenFlags | kPreloadFlag) : kOpenFlags);
  if (!video->m_hBink) {
    video->m_uiStatus = kStatusOpenFailed;
  } else {
    video->m_uiFrameCount = video->m_hBink->Frames;
  }
  return video;
}

BinkVideoTexture::~BinkVideoTexture() {
  // The close function lives in the module, so the handle must go before FreeLibrary.
  if (m_hBink) m_kBink.close(m_hBink);
  if (m_hModule) FreeLibrary(m_hModule);
}

NiDynamicTexture* BinkVideoTexture::CreateTexture(const NiTexture::FormatPrefs& prefs) {
  if (!m_hBink) return nullptr;
  return NiDynamicTexture::Create(m_hBink->Width, m_hBink->Height, prefs);
}

bool BinkVideoTexture::Advance(float elapsed, NiDynamicTexture* texture) {
  m_fLastElapsed = elapsed;
  m_iState = 2;
  if (!m_hBink || m_kBink.wait(m_hBink) == 1) return false;
  // A failed decode, a null texture or a refused lock skips just the copy. The frame is still
  // counted and stepped past, so playback does not stall on it.
  if (m_kBink.doFrame(m_hBink) == 0 && texture) {
    int32_t pitch = 0;
    if (void* pixels = texture->Lock(pitch)) {
      m_kBink.copyToBuffer(m_hBink, pixels, pitch, texture->GetHeight(), 0, 0, 0x80000003u);
      texture->UnLock();
    }
  }
  ++m_uiFramesShown;
  m_kBink.nextFrame(m_hBink);
  if (m_uiFramesShown == m_uiFrameCount && (m_uiFlags & kRestartAtEnd)) m_uiFramesShown = 0;
  return true;
}

void BinkVideoTexture::Rewind() {
  if (m_hBink) m_kBink.gotoFrame(m_hBink, 1, 0);
}
