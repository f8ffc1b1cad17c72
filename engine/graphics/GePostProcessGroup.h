// The chain of full-screen effects run between the 3-D scene and the 2-D interface, and its
// null form. Least form: the effects are kinds with a switch and draw nothing yet.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One full-screen effect.
class GePostProcess {
public:
  explicit GePostProcess(int32_t kind) : m_iKind(kind) {}
  virtual ~GePostProcess() = default;
  virtual int32_t GetKind() const { return m_iKind; }
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool on) { m_bEnabled = on; }
  virtual void Render(float /*time*/) {}
  // Named effect parameters (the HDR effect's "BlurPercent", "SharpPercent", "PowerCoef",
  // "ExpCoef"), kept as bytes. Get copies at most bytes and answers false for an unknown name.
  virtual void SetParameter(const char* name, const void* data, uint32_t bytes);
  virtual bool GetParameter(const char* name, void* data, uint32_t bytes) const;

private:
  int32_t m_iKind;
  bool m_bEnabled = false;
  std::map<std::string, std::vector<uint8_t>> m_kParameters;
};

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
  virtual void BeginScene() = 0;
  virtual void Render(float time) = 0;
};

class GePostProcessGroupImpl : public GePostProcessGroup {
public:
  ~GePostProcessGroupImpl() override;
  void SetEnabled(bool on) override { m_bEnabled = on; }
  bool IsEnabled() const override { return m_bEnabled; }
  GePostProcess* AddEffect(int32_t kind) override;
  void RemoveEffect(int32_t kind) override;
  void SetEffectEnabled(int32_t kind, bool on) override;
  bool IsEffectEnabled(int32_t kind) const override;
  GePostProcess* FindEffect(int32_t kind) const override;
  // Finds the first switched-on effect (nothing unless enabled with effects).
  void BeginScene() override;
  // Draws nothing yet.
  void Render(float time) override;

  const std::vector<GePostProcess*>& GetEffects() const { return m_kEffects; }
  GePostProcess* GetFirstEffect() const { return m_pkFirstEffect; }
  GePostProcess* FirstEnabledEffect();
  GePostProcess* NextEnabledEffect();

private:
  bool m_bEnabled = true;
  std::vector<GePostProcess*> m_kEffects;  // owned, in order of addition
  GePostProcess* m_pkFirstEffect = nullptr;
  size_t m_uiRunning = 0;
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
