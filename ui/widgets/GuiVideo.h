// The video window: plays a video of the "Video" folder into a dynamic texture and draws it on a
// screen quad that follows the window's screen rectangle. Properties "Filename" and "AutoPlay".
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/special/NiScreenElements.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/BinkVideoTexture.h"

class GuiVideo : public GeWindow {
public:
  enum State : int32_t { kNotStarted = 0, kPaused = 1, kPlaying = 2 };

  explicit GuiVideo(const char* name);
  ~GuiVideo() override;

  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMoved(GeWindowArgs& args) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void Update(float elapsed) override;
  void OnLoaded() override;
  void Draw() override;

  // Reopens the video of fileName; false without one.
  bool Open();
  // Rewinds when asked or never started, then plays; nothing without a video.
  void Play(bool rewind);
  void Pause() { m_iState = kPaused; }

  void SetFileName(const char* name);
  const std::string& GetFileName() const { return m_kFileName; }
  void SetAutoPlay(bool on) { m_bAutoPlay = on; }
  bool GetAutoPlay() const { return m_bAutoPlay; }
  int32_t GetState() const { return m_iState; }
  BinkVideoTexture* GetSource() const { return m_spSource; }
  NiDynamicTexture* GetTexture() const { return m_pkTexture; }
  NiScreenElements* GetQuad() const { return m_spQuad; }

private:
  void CreateQuad();
  void UpdateQuadRect();

  std::string m_kFileName;
  BinkVideoTexturePtr m_spSource;
  NiDynamicTexture* m_pkTexture = nullptr;  // held by the quad's texturing property
  NiScreenElementsPtr m_spQuad;
  bool m_bAutoPlay = true;
  int32_t m_iState = kNotStarted;
};

GE_DECLARE_WINDOW_FACTORY(GuiVideo);

// Script entry points: the handle must name a video window, else nothing happens.
void AxPlayVideo(uint32_t window, bool rewind);
void AxPauseVideo(uint32_t window);
