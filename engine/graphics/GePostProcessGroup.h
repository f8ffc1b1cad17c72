// The chain of full-screen effects run between the 3-D scene and the 2-D interface: the scene is
// drawn into the back buffer, copied into texture 0, and each switched-on effect draws from one
// ping-pong texture into the other, the last into the back buffer. And its null form.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/graphics/GePostProcess.h"

class NiRenderedTexture;
class NiRenderTargetGroup;

class GePostProcessGroup {
public:
  // Effect kinds: 0 HDR, 2 screen bump, 3 fog, 4 highlight, 5 blur, 6 flat colourise, 7 shaded
  // colourise, 8 black screen, 10 image mask.
  enum Kind : int32_t {
    HDR = 0, SCREEN_BUMP = 2, FOG = 3, HIGHLIGHT = 4, BLUR = 5, COLORIZE_FLAT = 6, COLORIZE_SHADE = 7,
    SCREEN_BLACK = 8, IMAGE_MASK = 10,
  };
  virtual ~GePostProcessGroup() = default;
  virtual void SetEnabled(bool on) = 0;
  virtual bool IsEnabled() const = 0;
  // The effect of that kind, created and appended when absent; null for a kind without class.
  virtual GePostProcess* AddEffect(int32_t kind) = 0;
  virtual void RemoveEffect(int32_t kind) = 0;
  virtual void SetEffectEnabled(int32_t kind, bool on) = 0;
  virtual bool IsEffectEnabled(int32_t kind) const = 0;
  virtual GePostProcess* FindEffect(int32_t kind) const = 0;
  // Finds the first switched-on effect and binds the back buffer cleared (the scene goes there).
  virtual void BeginScene() = 0;
  // Runs the switched-on effects over the scene into the back buffer (time in seconds).
  virtual void Render(float time) = 0;
};

class GePostProcessGroupImpl : public GePostProcessGroup {
public:
  // The ping-pong textures and groups at the back buffer's size (none without a renderer).
  GePostProcessGroupImpl();
  ~GePostProcessGroupImpl() override;
  GePostProcessGroupImpl(const GePostProcessGroupImpl&) = delete;
  GePostProcessGroupImpl& operator=(const GePostProcessGroupImpl&) = delete;

  void SetEnabled(bool on) override { m_bEnabled = on; }
  bool IsEnabled() const override { return m_bEnabled; }
  GePostProcess* AddEffect(int32_t kind) override;
  void RemoveEffect(int32_t kind) override;
  void SetEffectEnabled(int32_t kind, bool on) override;
  bool IsEffectEnabled(int32_t kind) const override;
  GePostProcess* FindEffect(int32_t kind) const override;
  void BeginScene() override;
  void Render(float time) override;

  const std::vector<GePostProcess*>& GetEffects() const { return m_kEffects; }
  GePostProcess* GetFirstEffect() const { return m_pkFirstEffect; }
  GePostProcess* FirstEnabledEffect();
  GePostProcess* NextEnabledEffect();
  NiRenderedTexture* GetTexture(uint32_t which) const { return m_apkTextures[which & 1]; }
  NiRenderTargetGroup* GetGroup(uint32_t which) const { return m_apkGroups[which & 1]; }
  NiRenderTargetGroup* GetOutputGroup() const { return m_pkOutputGroup; }

private:
  bool m_bEnabled = true;
  std::vector<GePostProcess*> m_kEffects;  // owned, in order of addition
  GePostProcess* m_pkFirstEffect = nullptr;
  size_t m_uiRunning = 0;
  NiRenderTargetGroup* m_pkOutputGroup = nullptr;     // the renderer's
  NiRenderTargetGroup* m_apkGroups[2] = {};           // one reference each
  NiRenderedTexture* m_apkTextures[2] = {};           // one reference each
};

// Every operation does nothing and answers false or null.
class GePostProcessGroupNull : public GePostProcessGroup {
public:
  void SetEnabled(bool) override {}
  bool IsEnabled() const override { return false; }
  GePostProcess* AddEffect(int32_t) override { return nullptr; }
  void RemoveEffect(int32_t) override {}
  void SetEffectEnabled(int32_t, bool) override {}
  bool IsEffectEnabled(int32_t) const override { return false; }
  GePostProcess* FindEffect(int32_t) const override { return nullptr; }
  void BeginScene() override {}
  void Render(float) override {}
};
