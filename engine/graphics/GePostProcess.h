// The full-screen effects of the post-process chain: each draws full-screen quads with an effect
// shader ("<name>.fxo" of the D shader folder) from a source texture into a render-target group.
// Values reach the shaders as global shader constants the effect files declare.
#pragma once
#include <cstdint>
#include <memory>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeTargetImpl;
class NiGeometry;
class NiRenderTargetGroup;
class NiScreenElements;
class NiTexture;

class GePostProcess {
public:
  virtual ~GePostProcess() = default;
  virtual int32_t GetKind() const = 0;
  // Size bytes of data into the value of that name; false for an unknown name, a size beyond the
  // constant's or no data.
  virtual bool SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool IsEnabled() const = 0;
  // Draws from source into target (nothing without them).
  virtual void Render(float time, NiTexture* source, NiRenderTargetGroup* target) = 0;

  bool SetShaderValue(const char* name, uint32_t size, const void* data) {
    return name && SetShaderValue(NiInternedString(name), size, data);
  }
};

// Blur samples: 15 offsets (0, then 1/n … 7/n, then their negatives) and their Gaussian weights
// times the multiplier. The uploaded arrays have a 16th entry of zeros: offsets as pairs
// ("gakSampleOffsets", 128 bytes), weights as quadruples ("gakSampleWeights", 256 bytes).
float GaussianWeight(float x, float y, float deviation);
void ComputeBlurSamples(uint32_t size, float deviation, float multiplier, float offsets[15], float weights[15]);

struct GeBlurArrays {
  float offsets[16][2] = {};
  float weights[16][4] = {};
};
// Samples along x (pairs (o, 0)) or y (pairs (0, o)).
GeBlurArrays MakeBlurArrays(uint32_t size, float deviation, float multiplier, bool vertical);

class GePostProcessImpl : public GePostProcess {
public:
  explicit GePostProcessImpl(int32_t kind);
  ~GePostProcessImpl() override;
  int32_t GetKind() const override { return m_iKind; }
  bool SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) override;
  void SetEnabled(bool on) override { m_bEnabled = on; }
  bool IsEnabled() const override { return m_bEnabled; }
  void Render(float time, NiTexture* source, NiRenderTargetGroup* target) override;

  // A four-vertex polygon over the whole screen (0, 0)-(1, 1), texture set 0 from (0, 0) to (1, 1).
  static NiPointer<NiScreenElements> CreateQuadGeometry();
  // The quad with texture as base map (or none), the shader of that name as material.
  static NiPointer<NiScreenElements> CreateScreenQuad(NiTexture* texture, const char* shader);
  // The quad with an empty base map and texture as shader map 0.
  static NiPointer<NiScreenElements> CreateShaderMapQuad(NiTexture* texture, const char* shader);
  static void SetQuadTexture(NiGeometry* quad, NiTexture* texture);
  // Binds the group with the clear mask, sets the screen-space camera, puts texture (when not
  // null) into the quad's base map, draws the quad at once and releases the group.
  static void DrawQuad(NiRenderTargetGroup* group, uint32_t clearMask, NiGeometry* quad, NiTexture* texture);
  // The global constant of that name updated when it exists and holds at least size bytes.
  static bool UpdateConstant(const NiInternedString& name, uint32_t size, const void* data);

  NiScreenElements* GetMainQuad() const { return m_spMainQuad; }

protected:
  void UploadSamples(const GeBlurArrays& samples);

  NiPointer<NiScreenElements> m_spMainQuad;
  bool m_bEnabled = false;
  NiInternedString m_kSampleOffsets{"gakSampleOffsets"};
  NiInternedString m_kSampleWeights{"gakSampleWeights"};

private:
  int32_t m_iKind;
};

class GePostProcessHDRImpl : public GePostProcessImpl {
public:
  GePostProcessHDRImpl();
  ~GePostProcessHDRImpl() override;
  void Render(float time, NiTexture* source, NiRenderTargetGroup* target) override;
  GeTargetImpl* GetTargetA() const { return m_pkTargetA.get(); }
  GeTargetImpl* GetTargetB() const { return m_pkTargetB.get(); }
  uint32_t GetQuarterWidth() const { return m_uiQuarterWidth; }
  uint32_t GetQuarterHeight() const { return m_uiQuarterHeight; }

private:
  NiPointer<NiScreenElements> m_spGammaQuad;
  NiPointer<NiScreenElements> m_spBloomXQuad;
  NiPointer<NiScreenElements> m_spBloomYQuad;
  std::unique_ptr<GeTargetImpl> m_pkTargetA;
  std::unique_ptr<GeTargetImpl> m_pkTargetB;
  uint32_t m_uiQuarterWidth = 0;
  uint32_t m_uiQuarterHeight = 0;
  GeBlurArrays m_kHorizontal;
  GeBlurArrays m_kVertical;
  NiInternedString m_kBlurPercent{"BlurPercent"};
  NiInternedString m_kSharpPercent{"SharpPercent"};
  NiInternedString m_kPowerCoef{"PowerCoef"};
  NiInternedString m_kExpCoef{"ExpCoef"};
};

class GePostProcessHighLightImpl : public GePostProcessImpl {
public:
  GePostProcessHighLightImpl();
  ~GePostProcessHighLightImpl() override;
  void Render(float time, NiTexture* source, NiRenderTargetGroup* target) override;
  GeTargetImpl* GetTargetA() const { return m_pkTargetA.get(); }
  GeTargetImpl* GetTargetB() const { return m_pkTargetB.get(); }
  GeTargetImpl* GetTargetC() const { return m_pkTargetC.get(); }
  uint32_t GetHalfWidth() const { return m_uiHalfWidth; }
  uint32_t GetHalfHeight() const { return m_uiHalfHeight; }

private:
  NiPointer<NiScreenElements> m_spObjectQuad;
  NiPointer<NiScreenElements> m_spDownQuad;
  NiPointer<NiScreenElements> m_spUpQuad;
  NiPointer<NiScreenElements> m_spBloomXQuad;
  NiPointer<NiScreenElements> m_spBloomYQuad;
  std::unique_ptr<GeTargetImpl> m_pkTargetA;
  std::unique_ptr<GeTargetImpl> m_pkTargetB;
  std::unique_ptr<GeTargetImpl> m_pkTargetC;
  uint32_t m_uiHalfWidth = 0;
  uint32_t m_uiHalfHeight = 0;
  GeBlurArrays m_kHorizontal;
  GeBlurArrays m_kVertical;
};

class GePostProcessScreenBumpImpl : public GePostProcessImpl {
public:
  GePostProcessScreenBumpImpl();
  ~GePostProcessScreenBumpImpl() override;
  GeTargetImpl* GetDistortionTarget() const { return m_pkDistortion.get(); }

private:
  std::unique_ptr<GeTargetImpl> m_pkDistortion;
};

class GePostProcessFogImpl : public GePostProcessImpl {
public:
  GePostProcessFogImpl();
  // "TestureName", "FadeInTime", "FadeOutTime", "StartTime"; other names: false.
  bool SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) override;
  void Render(float time, NiTexture* source, NiRenderTargetGroup* target) override;
  float GetFadeDuration() const { return m_fFadeDuration; }
  float GetRemaining() const { return m_fRemaining; }

private:
  float m_fFadeDuration = 0.0f;  // positive fading in, negative fading out
  float m_fRemaining = 0.0f;
  float m_fLastTime = 0.0f;
  NiInternedString m_kFadePara{"FadePara"};
};

class GePostProcessBlurImpl : public GePostProcessImpl {
public:
  GePostProcessBlurImpl();
};

class GePostProcessColorizeFlatImpl : public GePostProcessImpl {
public:
  GePostProcessColorizeFlatImpl();
};

class GePostProcessColorizeShadeImpl : public GePostProcessImpl {
public:
  GePostProcessColorizeShadeImpl();
};

class GePostProcessScreenBlack : public GePostProcessImpl {
public:
  GePostProcessScreenBlack();
};

class GePostProcessImgMaskImpl : public GePostProcessImpl {
public:
  GePostProcessImgMaskImpl();
  // "TestureName", "Alpha" (into "FadePara"), "Shader"; other names: false.
  bool SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) override;

private:
  NiInternedString m_kFadePara{"FadePara"};
};

// The effect class of a kind (0, 2-8, 10); null for any other kind.
GePostProcess* CreatePostProcessEffect(int32_t kind);
