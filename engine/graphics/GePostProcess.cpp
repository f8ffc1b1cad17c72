/*
 * Builds and draws full-screen effects, each a quad with a shader that combines the incoming
 * picture with at most one extra texture. The constructors size the private targets from the back
 * buffer once and wire their textures into the quads, so targets must exist before quads. Render
 * runs the private passes first and ends in the base Render, which puts the source into the main
 * quad's base map and draws into the caller's target. Shader parameters are global constants
 * shared by the effects, so a pass uploads its own values just before it draws.
 */
#include "engine/graphics/GePostProcess.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/GeFileName.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiScreenElements.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Null both for a missing quad and for one without a texturing property, so callers need one test
// only.
NiTexturingProperty* TexturingOf(NiGeometry* quad) {
  return quad ? NiDynamicCast<NiTexturingProperty>(quad->GetProperty(NiProperty::TEXTURING)) : nullptr;
}

// The back buffer's size when the effect is made (0 without a renderer).
void BackBufferSize(uint32_t& width, uint32_t& height) {
  width = height = 0;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  Ni2DBuffer* back = renderer ? renderer->GetDefaultBackBuffer() : nullptr;
  if (!back) return;
  width = back->GetWidth();
  height = back->GetHeight();
}

NiTexture* TextureOf(const std::unique_ptr<GeTargetImpl>& target) { return target ? target->GetTexture() : nullptr; }
NiRenderTargetGroup* GroupOf(const std::unique_ptr<GeTargetImpl>& target) {
  return target ? target->GetTargetGroup() : nullptr;
}

// Text of at most size bytes, cut at the first zero.
std::string TextOf(uint32_t size, const void* data) {
  if (!data) return std::string();
  const char* text = static_cast<const char*>(data);
  // strnlen keeps the scan inside size bytes, so the data needs no closing zero.
  return std::string(text, strnlen(text, size));
}

bool IsName(const NiInternedString& name, const char* text) {
  // The pointer test comes first because strcmp must not be given null.
  return name.c_str() && std::strcmp(name.c_str(), text) == 0;
}

// A shader name is one file name of the shader folder: no folders, no climbing.
bool IsPlainShaderName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    // Control characters and the colon of a drive prefix are refused before the path is looked at.
    if (c < 0x20 || c == ':') return false;
  }
  std::string normal = name;
  // Normalising may rewrite its argument, so it works on a copy; a backslash left in the result
  // means a folder part, and the name is refused.
  return NormalizeSafeFileName(normal) && normal.find('\\') == std::string::npos;
}

float ReadFloat(uint32_t size, const void* data, bool& ok) {
  float value = 0.0f;
  ok = data && size >= sizeof value;
  // Copied bytewise because the caller's data need not be aligned for a float. Bytes beyond the
  // first four are ignored.
  if (ok) std::memcpy(&value, data, sizeof value);
  return value;
}

// "TestureName": a texture loaded through the file layer into shader map 0; a name that cannot
// be loaded keeps the previous texture.
bool LoadShaderMapTexture(NiGeometry* quad, uint32_t size, const void* data) {
  const std::string name = TextOf(size, data);
  if (name.empty() || !FileExists(name.c_str())) return false;
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = 2;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_DEFAULT;
  prefs.m_eMipMapped = NiTexture::MIP_DEFAULT;
  NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromFile(name.c_str(), prefs);
  NiTexturingProperty* texturing = TexturingOf(quad);
  // Everything that can fail is tested before the quad is touched, which is what keeps the
  // previous texture in place. Slot 0 must already exist in the shader array, as it does on quads
  // from CreateShaderMapQuad.
  if (!texture || !texturing || texturing->GetShaderArraySize() < 1) return false;
  // The slot may exist and still hold no map; then a new one is made for it.
  if (NiTexturingProperty::ShaderMap* map = texturing->GetShaderMap(0)) {
    map->SetTexture(texture);
  } else {
    texturing->SetShaderMap(0, new NiTexturingProperty::ShaderMap(texture, 0));
  }
  return true;
}

}  // namespace

// ---- blur samples -----------------------------------------------------------------------------

float GaussianWeight(float x, float y, float deviation) {
  const float variance = deviation * deviation;
  // Uses the one-dimensional factor 1/sqrt(2*pi*variance) even though x and y both enter the
  // exponent. At the centre with deviation 3 the result is about 0.133. The deviation must not be
  // zero, since the variance is a divisor.
  return float(1.0 / std::sqrt(2.0 * kPi * variance) * std::exp(-(x * x + y * y) / (2.0 * variance)));
}

// Fills one centre sample and seven mirrored pairs: index i holds the positive side and i + 7 the
// negative. With size 480, sample 3 is 3/480 = 0.00625 and sample 10 is -0.00625. Offsets are
// fractions of the target's extent, so one step is one texel of the blurred axis.
void ComputeBlurSamples(uint32_t size, float deviation, float multiplier, float offsets[15], float weights[15]) {
  offsets[0] = 0.0f;
  weights[0] = multiplier * GaussianWeight(0.0f, 0.0f, deviation);
  const double variance = double(deviation) * deviation;
  for (int i = 1; i <= 7; ++i) {
    // A zero-size target has no texels to step over.
    offsets[i] = size ? float(i) / float(size) : 0.0f;
    // The same formula as GaussianWeight with y = 0, worked in double. For deviation 3 and
    // multiplier 2 the weights fall from about 0.266 at the centre to about 0.017 at step 7.
    weights[i] = float(multiplier * std::exp(-double(i * i) / (2.0 * variance)) / std::sqrt(2.0 * kPi * variance));
    offsets[i + 7] = -offsets[i];
    weights[i + 7] = weights[i];
  }
}

GeBlurArrays MakeBlurArrays(uint32_t size, float deviation, float multiplier, bool vertical) {
  GeBlurArrays arrays;
  float offsets[15], weights[15];
  ComputeBlurSamples(size, deviation, multiplier, offsets, weights);
  for (int i = 0; i < 15; ++i) {
    // Only the blurred axis is written; the other component keeps the zero from the struct's
    // initialiser, as does the whole 16th entry.
    arrays.offsets[i][vertical ? 1 : 0] = offsets[i];
    // The weight is repeated in all four components, so a shader can multiply a whole colour by
    // it.
    for (float& w : arrays.weights[i]) w = weights[i];
  }
  return arrays;
}

// ---- the base ---------------------------------------------------------------------------------

GePostProcessImpl::GePostProcessImpl(int32_t kind) : m_iKind(kind) {}

GePostProcessImpl::~GePostProcessImpl() = default;

bool GePostProcessImpl::UpdateConstant(const NiInternedString& name, uint32_t size, const void* data) {
  if (!data || size == 0 || !name.Exists()) return false;
  const NiGlobalConstantEntry* entry = NiShaderFactory::FindGlobalConstant(name);
  // A smaller size than the constant's is accepted, a larger one refused. A constant that is not
  // registered makes this return false, and the constructors and passes here ignore that result,
  // so an effect still draws without it.
  if (!entry || size > entry->GetDataSize()) return false;
  return NiShaderFactory::UpdateGlobalConstant(name, size, data);
}

bool GePostProcessImpl::SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) {
  // By default a value name is taken directly as the name of a global constant; fog and image mask
  // override this with names of their own.
  return UpdateConstant(name, size, data);
}

void GePostProcessImpl::UploadSamples(const GeBlurArrays& samples) {
  // Both arrays go up whole, 16 entries each, including the zero entry after the 15 samples.
  UpdateConstant(m_kSampleOffsets, sizeof samples.offsets, samples.offsets);
  UpdateConstant(m_kSampleWeights, sizeof samples.weights, samples.weights);
}

NiPointer<NiScreenElements> GePostProcessImpl::CreateQuadGeometry() {
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
  const int32_t polygon = data->Insert(4);
  data->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
  data->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  // The bound is computed from the vertices, so it has to follow SetRectangle.
  data->UpdateBound();
  return NiPointer<NiScreenElements>(new NiScreenElements(data));
}

namespace {

// Shared last step of both quad makers. A missing graphics module or shader is no error: the quad
// comes back with its texturing property but without that material.
NiPointer<NiScreenElements> FinishQuad(NiPointer<NiScreenElements> quad, NiTexturingProperty* texturing,
                                       const char* shader) {
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);  // apply-mode bits cleared
  quad->AddProperty(texturing);
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (NiShader* effect = graphics ? graphics->GetEffectShader(shader) : nullptr) quad->ApplyShaderAsMaterial(effect);
  quad->Update(0.0f);
  // The quad hangs in no scene graph that would update it, so its transform and its property state
  // are brought up to date here, after the property has been added.
  quad->UpdateProperties();
  return quad;
}

}  // namespace

NiPointer<NiScreenElements> GePostProcessImpl::CreateScreenQuad(NiTexture* texture, const char* shader) {
  NiPointer<NiScreenElements> quad = CreateQuadGeometry();
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(
                                                         texture, 0, NiTexturingProperty::CLAMP_S_CLAMP_T));
  return FinishQuad(quad, texturing, shader);
}

NiPointer<NiScreenElements> GePostProcessImpl::CreateShaderMapQuad(NiTexture* texture, const char* shader) {
  NiPointer<NiScreenElements> quad = CreateQuadGeometry();
  auto* texturing = new NiTexturingProperty;
  // The base map is created empty so that DrawQuad can later drop the source picture into it,
  // while the effect's own texture stays in shader map 0.
  texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                    new NiTexturingProperty::Map(nullptr, 0, NiTexturingProperty::CLAMP_S_CLAMP_T));
  auto* map = new NiTexturingProperty::ShaderMap(texture, 0);
  map->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
  texturing->SetShaderMap(0, map);
  return FinishQuad(quad, texturing, shader);
}

// Changes the texture of an existing base map and leaves its clamp mode alone; a quad without a
// base map gets a new clamped one.
void GePostProcessImpl::SetQuadTexture(NiGeometry* quad, NiTexture* texture) {
  NiTexturingProperty* texturing = TexturingOf(quad);
  if (!texturing) return;
  if (NiTexturingProperty::Map* base = texturing->GetBaseMap()) {
    base->SetTexture(texture);
  } else {
    texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                      new NiTexturingProperty::Map(texture, 0, NiTexturingProperty::CLAMP_S_CLAMP_T));
  }
}

void GePostProcessImpl::DrawQuad(NiRenderTargetGroup* group, uint32_t clearMask, NiGeometry* quad,
                                 NiTexture* texture) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!quad || !renderer || !group) return;
  // One group can be in use at a time, so a group left active by the caller is ended first. It is
  // not resumed afterwards.
  if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
  // When the group cannot be started there is nothing to end, so this returns without reaching the
  // closing call.
  if (!renderer->BeginUsingRenderTargetGroup(group, clearMask)) return;
  renderer->SetScreenSpaceCameraData(nullptr);
  // With a null texture the quad keeps whatever base map it had from its construction or an
  // earlier draw.
  if (texture) SetQuadTexture(quad, texture);
  quad->RenderImmediate(renderer);
  renderer->EndUsingRenderTargetGroup();
}

void GePostProcessImpl::Render(float, NiTexture* source, NiRenderTargetGroup* target) {
  // Clear mask 0 keeps what the target already holds. Only the base map changes, so textures bound
  // to shader map 0 take part in the final draw unchanged.
  DrawQuad(target, 0, m_spMainQuad, source);
}

// ---- HDR ----------------------------------------------------------------------------------------

GePostProcessHDRImpl::GePostProcessHDRImpl() : GePostProcessImpl(0) {
  uint32_t width, height;
  BackBufferSize(width, height);
  // Integer division: a 1920 by 1080 back buffer gives 480 by 270. Without a renderer both are 0,
  // and the blur offsets become 0 as well.
  m_uiQuarterWidth = width / 4;
  m_uiQuarterHeight = height / 4;
  m_pkTargetA = std::make_unique<GeTargetImpl>(float(m_uiQuarterWidth), float(m_uiQuarterHeight), false);
  m_pkTargetB = std::make_unique<GeTargetImpl>(float(m_uiQuarterWidth), float(m_uiQuarterHeight), false);
  // The final pass reads target A, so the blur in Render has to finish there.
  m_spMainQuad = CreateShaderMapQuad(TextureOf(m_pkTargetA), "FHR_FinalPass");
  m_spGammaQuad = CreateScreenQuad(nullptr, "FHR_GamaCorrectPass");
  m_spBloomXQuad = CreateScreenQuad(TextureOf(m_pkTargetA), "HDRScene_Bloom");
  m_spBloomYQuad = CreateScreenQuad(TextureOf(m_pkTargetB), "HDRScene_Bloom");
  // Each axis needs its own arrays because the texel step is one over that axis's length.
  m_kHorizontal = MakeBlurArrays(m_uiQuarterWidth, 3.0f, 2.0f, false);
  m_kVertical = MakeBlurArrays(m_uiQuarterHeight, 3.0f, 2.0f, true);
  const float blur = 0.1f, sharp = 0.92f, power = 1.27f, exponent = 0.65f;
  UpdateConstant(m_kBlurPercent, 4, &blur);
  UpdateConstant(m_kSharpPercent, 4, &sharp);
  UpdateConstant(m_kPowerCoef, 4, &power);
  UpdateConstant(m_kExpCoef, 4, &exponent);
}

GePostProcessHDRImpl::~GePostProcessHDRImpl() = default;

void GePostProcessHDRImpl::Render(float time, NiTexture* source, NiRenderTargetGroup* target) {
  if (!source || !target) return;
  // The source is reduced into A, blurred along x into B and along y back into A. Two targets are
  // needed because a pass must not read the texture it draws into.
  DrawQuad(GroupOf(m_pkTargetA), 7, m_spGammaQuad, source);
  // Both blur passes use the same shader; only these constants make one horizontal and the other
  // vertical, so each upload must come directly before its draw.
  UploadSamples(m_kHorizontal);
  DrawQuad(GroupOf(m_pkTargetB), 1, m_spBloomXQuad, TextureOf(m_pkTargetA));
  UploadSamples(m_kVertical);
  DrawQuad(GroupOf(m_pkTargetA), 1, m_spBloomYQuad, TextureOf(m_pkTargetB));
  GePostProcessImpl::Render(time, source, target);
}

// ---- highlight ----------------------------------------------------------------------------------

GePostProcessHighLightImpl::GePostProcessHighLightImpl() : GePostProcessImpl(4) {
  uint32_t width, height;
  BackBufferSize(width, height);
  m_uiHalfWidth = width / 2;
  m_uiHalfHeight = height / 2;
  m_pkTargetA = std::make_unique<GeTargetImpl>(float(m_uiHalfWidth), float(m_uiHalfHeight), true);
  m_pkTargetB = std::make_unique<GeTargetImpl>(float(m_uiHalfWidth), float(m_uiHalfHeight), false);
  m_pkTargetC = std::make_unique<GeTargetImpl>(float(m_uiHalfWidth), float(m_uiHalfHeight), false);
  // As in the HDR effect, the final pass finds its extra texture in target A through shader map 0.
  m_spMainQuad = CreateShaderMapQuad(TextureOf(m_pkTargetA), "HighLightBlend");
  m_spObjectQuad = CreateScreenQuad(nullptr, "HighLightObject");
  m_spDownQuad = CreateScreenQuad(TextureOf(m_pkTargetA), "HighLightDownFilter");
  m_spUpQuad = CreateScreenQuad(TextureOf(m_pkTargetB), "HighLightUpFilter");
  m_spBloomXQuad = CreateScreenQuad(TextureOf(m_pkTargetB), "HDRScene_Bloom");
  m_spBloomYQuad = CreateScreenQuad(TextureOf(m_pkTargetC), "HDRScene_Bloom");
  m_kHorizontal = MakeBlurArrays(m_uiHalfWidth, 0.5f, 2.3f, false);
  m_kVertical = MakeBlurArrays(m_uiHalfHeight, 0.5f, 2.3f, true);
}

GePostProcessHighLightImpl::~GePostProcessHighLightImpl() = default;

void GePostProcessHighLightImpl::Render(float time, NiTexture* source, NiRenderTargetGroup* target) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // All early exits lie before the background colour is changed, so none can leave it altered.
  if (!renderer || !source || !target) return;
  NiColorA saved;
  renderer->GetBackgroundColor(saved);
  // The clearing passes below fill their targets with the background colour; zero colour and zero
  // alpha keep it from adding anything to the glow.
  renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
  // Target A is the input here and this method does not fill it first. Its picture goes to B, is
  // blurred through C back into B, and is finally drawn into A for the main quad.
  DrawQuad(GroupOf(m_pkTargetB), 7, m_spDownQuad, TextureOf(m_pkTargetA));
  UploadSamples(m_kHorizontal);
  DrawQuad(GroupOf(m_pkTargetC), 7, m_spBloomXQuad, TextureOf(m_pkTargetB));
  UploadSamples(m_kVertical);
  DrawQuad(GroupOf(m_pkTargetB), 7, m_spBloomYQuad, TextureOf(m_pkTargetC));
  DrawQuad(GroupOf(m_pkTargetA), 1, m_spUpQuad, TextureOf(m_pkTargetB));
  // Restored before the final draw, so the caller's colour is back in force when this returns.
  renderer->SetBackgroundColor(saved);
  GePostProcessImpl::Render(time, source, target);
}

// ---- screen bump --------------------------------------------------------------------------------

GePostProcessScreenBumpImpl::GePostProcessScreenBumpImpl() : GePostProcessImpl(2) {
  uint32_t width, height;
  BackBufferSize(width, height);
  // Full back buffer size, unlike the reduced targets of the other effects.
  // GePostProcessGroupImpl::Render has this target filled before the effect chain runs.
  m_pkDistortion = std::make_unique<GeTargetImpl>(float(width), float(height), true);
  m_spMainQuad = CreateShaderMapQuad(TextureOf(m_pkDistortion), "FinalScreenBump");
}

GePostProcessScreenBumpImpl::~GePostProcessScreenBumpImpl() = default;

// ---- fog ----------------------------------------------------------------------------------------

GePostProcessFogImpl::GePostProcessFogImpl() : GePostProcessImpl(3) {
  // No texture yet: the fog picture arrives later through "TestureName".
  m_spMainQuad = CreateShaderMapQuad(nullptr, "FinalFogScreen");
}

bool GePostProcessFogImpl::SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) {
  if (IsName(name, "TestureName")) return LoadShaderMapTexture(m_spMainQuad, size, data);
  const bool fadeIn = IsName(name, "FadeInTime");
  if (fadeIn || IsName(name, "FadeOutTime")) {
    bool ok = false;
    const float value = ReadFloat(size, data, ok);
    if (!ok) return false;
    // Written as a negated comparison so that NaN lands here too, along with zero, negative and
    // infinite values.
    if (!(value > 0.0f) || !std::isfinite(value)) {
      // No duration to divide by: the fade is over at once.
      m_fFadeDuration = fadeIn ? 1.0f : -1.0f;
      m_fRemaining = 0.0f;
      m_bEnabled = fadeIn;
      const float factor = fadeIn ? 1.0f : 0.0f;
      // Sent at once because Render writes the factor only while time remains.
      UpdateConstant(m_kFadePara, 4, &factor);
      return true;
    }
    // A fade-out does not switch the effect on, and it leaves a running one enabled until Render
    // has finished the fade.
    if (fadeIn) m_bEnabled = true;
    m_fFadeDuration = fadeIn ? value : -value;
    // Lets a fade reverse midway without a jump. Fading in over 2 with 0.5 left has factor 0.75; a
    // fade-out over 2 then starts with 2 - 0.5 = 1.5 left, again 1.5 / 2 = 0.75. From rest the
    // remainder is 0 and the full duration runs.
    m_fRemaining = value - m_fRemaining;
    return true;
  }
  if (IsName(name, "StartTime")) {
    bool ok = false;
    const float value = ReadFloat(size, data, ok);
    // Sets the moment the next time step is measured from. With an old time of 10, a start at 60
    // makes a Render at 60.02 consume 0.02 instead of 50.02.
    if (ok) m_fLastTime = value;
    return ok;
  }
  return false;
}

void GePostProcessFogImpl::Render(float time, NiTexture* source, NiRenderTargetGroup* target) {
  if (m_fRemaining > 0.0f) {
    m_fRemaining -= time - m_fLastTime;
    // Catches NaN as well as an overshoot below zero.
    if (!(m_fRemaining >= 0.0f)) {
      m_fRemaining = 0.0f;
      // A finished fade-out disables the effect, but this frame is still drawn, with factor 0.
      if (m_fFadeDuration < 0.0f) m_bEnabled = false;
    }
    float factor = 1.0f;
    if (m_fFadeDuration > 0.0f) {
      // Both directions count the remainder down to 0: with 0.5 of 2 left, a fade-in gives 0.75
      // and a fade-out 0.25.
      factor = 1.0f - m_fRemaining / m_fFadeDuration;
    } else if (m_fFadeDuration < 0.0f) {
      factor = m_fRemaining / -m_fFadeDuration;
    }
    UpdateConstant(m_kFadePara, 4, &factor);
  }
  // Updated even when no fade runs, so a later fade is measured from the last drawn frame.
  m_fLastTime = time;
  GePostProcessImpl::Render(time, source, target);
}

// ---- single-pass effects ------------------------------------------------------------------------

GePostProcessBlurImpl::GePostProcessBlurImpl() : GePostProcessImpl(5) {
  // This effect and the three after it have no private passes: the inherited Render supplies the
  // source as base map, and values go straight to global constants by name.
  m_spMainQuad = CreateScreenQuad(nullptr, "ScreenFoldover");
}

GePostProcessColorizeFlatImpl::GePostProcessColorizeFlatImpl() : GePostProcessImpl(6) {
  m_spMainQuad = CreateScreenQuad(nullptr, "ScreenColorizeFlat");
}

GePostProcessColorizeShadeImpl::GePostProcessColorizeShadeImpl() : GePostProcessImpl(7) {
  m_spMainQuad = CreateScreenQuad(nullptr, "ScreenColorizeShade");
}

GePostProcessScreenBlack::GePostProcessScreenBlack() : GePostProcessImpl(8) {
  m_spMainQuad = CreateScreenQuad(nullptr, "ScreenBlack");
}

// ---- image mask ---------------------------------------------------------------------------------

GePostProcessImgMaskImpl::GePostProcessImgMaskImpl() : GePostProcessImpl(10) {
  m_spMainQuad = CreateShaderMapQuad(nullptr, "FinalFogScreen");
}

bool GePostProcessImgMaskImpl::SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) {
  if (IsName(name, "TestureName")) return LoadShaderMapTexture(m_spMainQuad, size, data);
  // Only the first four bytes are passed on, however large size is; UpdateConstant refuses null
  // data.
  if (IsName(name, "Alpha")) return size >= 4 && UpdateConstant(m_kFadePara, 4, data);
  if (IsName(name, "Shader")) {
    const std::string shader = TextOf(size, data);
    GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
    if (!m_spMainQuad || !graphics || !IsPlainShaderName(shader)) return false;
    NiShader* effect = graphics->GetEffectShader(shader.c_str());
    // An unknown shader leaves the current one on the quad.
    if (!effect) return false;
    m_spMainQuad->ApplyShaderAsMaterial(effect);
    m_spMainQuad->UpdateProperties();
    return true;
  }
  return false;
}

// ---- kinds --------------------------------------------------------------------------------------

GePostProcess* CreatePostProcessEffect(int32_t kind) {
  switch (kind) {
    case 0: return new GePostProcessHDRImpl;
    case 2: return new GePostProcessScreenBumpImpl;
    case 3: return new GePostProcessFogImpl;
    case 4: return new GePostProcessHighLightImpl;
    case 5: return new GePostProcessBlurImpl;
    case 6: return new GePostProcessColorizeFlatImpl;
    case 7: return new GePostProcessColorizeShadeImpl;
    case 8: return new GePostProcessScreenBlack;
    case 10: return new GePostProcessImgMaskImpl;
    default: return nullptr;
  }
}
