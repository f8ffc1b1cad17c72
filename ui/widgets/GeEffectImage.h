// A pulsing halo drawn from one image: while it plays, the image is drawn in layers over the
// window's screen rect, each wider than the last and fading outwards; the layers spread out step
// by step to a maximum and draw back in, once or in a loop. A listener is told when it stops.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeEffectImage;

// Told when an effect image stops. It unregisters itself from the images it listens to when it
// goes, so an image never calls a listener that is gone.
class GeEffectImageStopListener {
public:
  virtual ~GeEffectImageStopListener();
  virtual void OnEffectImageStopped() = 0;

private:
  friend class GeEffectImage;
  std::vector<GeEffectImage*> m_kImages;  // images this listens to; each removes itself as it goes
};

class GeEffectImage : public GeWindow {
public:
  // Above this many layers the halo is capped.
  static constexpr int32_t kMaxLayers = 256;

  explicit GeEffectImage(const char* name);
  ~GeEffectImage() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // One step per 0.05 s at most.
  void Update(float seconds) override;
  // Resolves the image again; the base's loading does not run (children stay unloaded).
  void OnLoaded() override;
  void Draw() override;
  // The clipped screen rect is widened to the outermost layer at the full spread.
  void RecalcLayout() override;

  void Play() { m_bPlaying = true; }
  // Playing false, spreads, fade, timer and step 0, then the listener is told.
  void Stop();
  // From the first step again, playing; the stop listener is not told.
  void Restart();
  void SetStopListener(GeEffectImageStopListener* listener);
  void ClearStopListener();
  GeEffectImageStopListener* GetStopListener() const { return m_pkStopListener; }

  // The alpha fall-off over the layers at u in 0 ... 1.
  float FallOff(float u) const;

  void SetImageName(const char* name);
  const std::string& GetImageName() const { return m_kImageName; }
  GeImage* GetImage() const { return m_pkImage.Get(); }
  // Capped at kMaxLayers.
  void SetLayers(int32_t layers);
  int32_t GetLayers() const { return m_iLayers; }
  void SetSpreadX(float v) { m_fSpreadX = v; }
  float GetSpreadX() const { return m_fSpreadX; }
  void SetSpreadY(float v) { m_fSpreadY = v; }
  float GetSpreadY() const { return m_fSpreadY; }
  void SetFade(float v) { m_fFade = v; }
  float GetFade() const { return m_fFade; }
  // Counts of 0 or below count as 1.
  void SetSteps(int32_t steps) { m_iSteps = steps > 0 ? steps : 1; }
  int32_t GetSteps() const { return m_iSteps; }
  // Also plays (true) or stops drawing at once (false, without the stop reset or the listener).
  void SetLoopPlay(bool on) {
    m_bLoop = on;
    m_bPlaying = on;
  }
  bool GetLoopPlay() const { return m_bLoop; }
  // Clamped to 0 ... 1; the fall-off coefficient follows.
  void SetFactor(float f);
  float GetFactor() const { return m_fFactor; }
  float GetFallOffCoefficient() const { return m_fCoefficient; }
  void SetSrcMode(int32_t v) { m_iSrcBlend = v; }
  int32_t GetSrcMode() const { return m_iSrcBlend; }
  void SetDestMode(int32_t v) { m_iDestBlend = v; }
  int32_t GetDestMode() const { return m_iDestBlend; }

  bool IsPlaying() const { return m_bPlaying; }
  int32_t GetStep() const { return m_iStep; }
  bool IsRising() const { return m_bRising; }
  float GetCurrentFade() const { return m_fCurrentFade; }
  float GetCurrentSpreadX() const { return m_fCurrentSpreadX; }
  float GetCurrentSpreadY() const { return m_fCurrentSpreadY; }

private:
  friend class GeEffectImageStopListener;
  int32_t m_iLayers = 30;
  float m_fSpreadX = 0.1f;
  float m_fSpreadY = 0.1f;
  float m_fFade = 0.1f;
  int32_t m_iSteps = 12;
  bool m_bLoop = false;
  float m_fFactor = 0.3f;
  int32_t m_iSrcBlend = 6;
  int32_t m_iDestBlend = 8;
  std::string m_kImageName;
  bool m_bPlaying = false;
  float m_fCurrentFade = 0.0f;
  float m_fCoefficient = 0.0f;
  float m_fCurrentSpreadX = 0.0f;
  float m_fCurrentSpreadY = 0.0f;
  float m_fStepTimer = 0.0f;
  int32_t m_iStep = 0;
  bool m_bRising = true;
  GeCountedPtr<GeImage> m_pkImage;
  GeEffectImageStopListener* m_pkStopListener = nullptr;  // not owned
};

GE_DECLARE_WINDOW_FACTORY(GeEffectImage);
