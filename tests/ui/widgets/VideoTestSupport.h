// Shared pieces of the video and browser tests: the engine, a renderer with dynamic textures, test videos.
#pragma once
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiDynamicTexture.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/bink/BinkWriter.h"

namespace widgettest {

// The engine started for the life of a test (textures and scene objects come from its memory).
struct EngineOn {
  EngineOn() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~EngineOn() { NiEngineShutdown(); }
};

// Dynamic textures in plain memory, with a row pitch wider than the rows.
class VideoRenderer : public niftest::RecordingRenderer {
public:
  struct Pixels : NiTexture::RendererData {
    Pixels(uint32_t w, uint32_t h) : RendererData(w, h), pitch(int32_t(w * 4 + 16)), bytes(size_t(pitch) * h, 0) {}
    int32_t pitch;
    std::vector<uint8_t> bytes;
    int locks = 0;
  };
  bool failLock = false;

  bool CreateDynamicTextureData(NiDynamicTexture* texture) override {
    texture->SetRendererData(new Pixels(texture->GetWidth(), texture->GetHeight()));
    return true;
  }
  void* LockDynamicTexture(const NiTexture::RendererData* data, int32_t& pitch) override {
    auto* p = const_cast<Pixels*>(static_cast<const Pixels*>(data));
    if (!p || failLock) return nullptr;
    ++p->locks;
    pitch = p->pitch;
    return p->bytes.data();
  }
  bool UnLockDynamicTexture(const NiTexture::RendererData*) override { return true; }
};

inline const uint32_t kColours[] = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu};

// A video of n frames (frame i: colour i with i in its first pixel), 10 frames a second.
inline std::string Video(uint32_t w, uint32_t h, uint32_t n, uint32_t rate = 10, uint32_t div = 1) {
  binkwriter::Video v;
  v.width = w;
  v.height = h;
  v.frameRate = rate;
  v.frameRateDiv = div;
  for (uint32_t i = 0; i < n; ++i) v.frames.push_back(binkwriter::PatternFrame(w, h, kColours[i % 4], i));
  const std::vector<uint8_t> bytes = binkwriter::Build(v);
  return std::string(bytes.begin(), bytes.end());
}

// The folder table's "Video" key, once for the process: relative to each test's folder.
inline void InstallVideoFolder() {
  static const bool installed = [] {
    FcfDocument folders;
    const std::string text = "Video = Video\\\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    return true;
  }();
  (void)installed;
}

}  // namespace widgettest
