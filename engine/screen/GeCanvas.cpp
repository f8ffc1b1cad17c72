#include "engine/screen/GeCanvas.h"

#include <d3d9.h>

#include <cmath>
#include <string>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextStyle.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

const GeColor kCanvasWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Colour and alpha cleared into the targets: the main target starts with nothing drawn (alpha 1,
// inverted), the mask target with nothing covered.
const GeColor kCanvasMainClear{0.0f, 0.0f, 0.0f, 1.0f};
const GeColor kCanvasMaskClear{0.0f, 0.0f, 0.0f, 0.0f};
// The clip of a first image drawn mirrored or rotated.
const GeRect kCanvasWholeClip{0.0f, 0.0f, 2048.0f, 2048.0f};

bool CanvasDeviceLost() { return GeScreenModuleImpl::IsDeviceLost(); }

// Sizes a target can be made of: finite and at least one pixel each way.
bool CanvasUsableSize(const GeSize& size) {
  return std::isfinite(size.w) && std::isfinite(size.h) && size.w >= 1.0f && size.h >= 1.0f;
}

bool SameCanvasSize(const float* a, const float* b) { return a && b && a[0] == b[0] && a[1] == b[1]; }

NiRenderedTexture* CanvasTargetTexture(GeTarget* target) {
  auto* impl = dynamic_cast<GeTargetImpl*>(target);
  return impl ? impl->GetTexture() : nullptr;
}

void DestroyCanvasTarget(GeTarget*& target) {
  if (!target) return;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    graphics->DestroyTarget(target);
  } else {
    delete target;
  }
  target = nullptr;
}

void ClearCanvasCamera() {
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->ClearRendererCamera();
}

// Render states of the device, through the renderer's cache when there is one, so that the cache
// keeps knowing what the device holds.
struct CanvasDeviceStates {
  IDirect3DDevice9* device = nullptr;
  NiDX9RenderStateCache* cache = nullptr;

  CanvasDeviceStates() {
    auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
    device = renderer ? renderer->GetD3DDevice() : nullptr;
    cache = renderer ? renderer->GetRenderState() : nullptr;
  }
  uint32_t Get(D3DRENDERSTATETYPE state) const {
    if (cache) return cache->GetRenderState(state);
    DWORD value = 0;
    if (device) device->GetRenderState(state, &value);
    return value;
  }
  void Set(D3DRENDERSTATETYPE state, uint32_t value) const {
    if (cache) {
      cache->SetRenderState(state, value);
    } else if (device) {
      device->SetRenderState(state, value);
    }
  }
};

}  // namespace

GeCanvasImpl::GeCanvasImpl(GeScreenModuleImpl* owner) : m_pkOwner(owner) {
  // Presented as premultiplied colour over what lies below: the texture's colour is added and the
  // target keeps the share the texture's inverted alpha leaves it.
  SrcBlend = 0;
  DestBlend = 6;
}

GeCanvasImpl::~GeCanvasImpl() { ReleaseTargets(); }

void GeCanvasImpl::SetShaderName(const char* name) {
  m_kShaderName = name ? name : "";
  if (m_kShaderName == MASK_SHADER) m_bMask = true;
}

void GeCanvasImpl::SetSize(const GeSize& size) {
  if (size.w == m_kSize.w && size.h == m_kSize.h) return;
  m_kSize = size;
  Invalidate();
}

void GeCanvasImpl::SetScale(float scale) {
  // Rectangles would collapse, turn over or become NaN.
  if (!std::isfinite(scale) || scale <= 0.0f) return;
  m_fScale = scale;
}

// ---- targets ------------------------------------------------------------------------------------

void GeCanvasImpl::BindTarget(GeTarget* target) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics || !target) return;
  m_kSavedClearColour = graphics->GetClearColor();
  graphics->SetClearColor(target == m_pkMaskTarget ? kCanvasMaskClear : kCanvasMainClear);
  m_pkPreviousTarget = graphics->SetTargetNoClear(target, m_uiClearFlags);
}

void GeCanvasImpl::RestoreTarget() {
  if (m_pkOwner) m_pkOwner->FlushScreenQuads();
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  graphics->SetTarget(m_pkPreviousTarget, false);
  graphics->SetClearColor(m_kSavedClearColour);
}

bool GeCanvasImpl::EnsureMainTarget() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics || !CanvasUsableSize(m_kSize)) return false;
  const float size[2] = {m_kSize.w, m_kSize.h};
  if (m_pkMainTarget && Texture) {
    if (SameCanvasSize(m_pkMainTarget->GetSize(), size)) return true;
    m_pkMainTarget->SetSize(size);
  } else {
    // A target left without texture by an earlier failure goes too.
    Texture = nullptr;
    DestroyCanvasTarget(m_pkMainTarget);
    m_pkMainTarget = graphics->CreateTarget(size[0], size[1]);
    if (!m_pkMainTarget) return false;
  }
  Texture = CanvasTargetTexture(m_pkMainTarget);
  UpdateTexelScale();
  if (!Texture) return false;
  GeTextureStageEntry stage;
  stage.stage = 0;
  stage.texture = Texture;
  stage.mipFilter = stage.minFilter = stage.magFilter = D3DTEXF_POINT;
  stage.addressU = stage.addressV = D3DTADDRESS_CLAMP;
  SetTextureStage(stage);
  return true;
}

bool GeCanvasImpl::EnsureMaskTarget() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics || !m_pkMainTarget) return false;
  const float* size = m_pkMainTarget->GetSize();
  if (m_pkMaskTarget && CanvasTargetTexture(m_pkMaskTarget)) {
    if (!SameCanvasSize(m_pkMaskTarget->GetSize(), size)) m_pkMaskTarget->SetSize(size);
  } else {
    DestroyCanvasTarget(m_pkMaskTarget);
    m_pkMaskTarget = graphics->CreateTarget(size[0], size[1]);
    if (!m_pkMaskTarget) return false;
  }
  NiRenderedTexture* mask = CanvasTargetTexture(m_pkMaskTarget);
  if (!mask) return false;
  GeTextureStageEntry stage;
  stage.stage = 1;
  stage.texture = mask;
  stage.mipFilter = D3DTEXF_NONE;
  stage.minFilter = stage.magFilter = D3DTEXF_POINT;
  stage.addressU = stage.addressV = D3DTADDRESS_CLAMP;
  SetTextureStage(stage);
  return true;
}

void GeCanvasImpl::ReleaseTargets() {
  if (!m_uiClosed) {
    // Released while open: the drawing ends here, nothing of it kept.
    m_uiClosed = 1;
    if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SetClearColor(m_kSavedClearColour);
  }
  DestroyCanvasTarget(m_pkMaskTarget);
  DestroyCanvasTarget(m_pkMainTarget);
  m_pkPreviousTarget = nullptr;
  ReleaseTexture();
  Invalidate();
}

// ---- drawing ------------------------------------------------------------------------------------

bool GeCanvasImpl::BeginDraw() {
  if (CanvasDeviceLost()) return false;
  if (m_pkOwner) m_pkOwner->FlushScreenQuads();
  if (!m_uiClosed) return false;
  // Without a target the canvas stays closed and invalid; the next redraw tries again.
  if (!EnsureMainTarget()) return false;
  m_bInvalid = false;
  m_uiClosed = 0;
  m_uiDrawCount = 0;
  m_kFirstImage = FirstImage{};
  BindTarget(m_pkMainTarget);
  // The target's alpha becomes the product of (1 - alpha) of everything drawn into it.
  const CanvasDeviceStates states;
  if (states.Get(D3DRS_SEPARATEALPHABLENDENABLE) != TRUE) {
    states.Set(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    states.Set(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
    states.Set(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
  }
  ClearCanvasCamera();
  return true;
}

bool GeCanvasImpl::AcceptsDraw(const void* what) const { return what && !m_uiClosed && !CanvasDeviceLost(); }

GeRect GeCanvasImpl::Scaled(const GeRect& r) const {
  return GeRect{r.x * m_fScale, r.y * m_fScale, r.w * m_fScale, r.h * m_fScale};
}

void GeCanvasImpl::RecordFirstImage(GeImage* image, const GeRect& dest, const GeRect& clip, const GeColor& colour,
                                    int32_t hAlign, int32_t vAlign) {
  if (m_uiDrawCount != 0) return;
  m_kFirstImage.drawn = true;
  m_kFirstImage.image = image;
  m_kFirstImage.dest = dest;
  m_kFirstImage.clip = clip;
  m_kFirstImage.colour = colour;
  m_kFirstImage.hAlign = hAlign;
  m_kFirstImage.vAlign = vAlign;
}

void GeCanvasImpl::DrawImage(GeImage* image, const GeRect& dest, const GeRect& clip, const GeColor& colour,
                             int32_t hAlign, int32_t vAlign, const GeSize& tileExtent) {
  if (!AcceptsDraw(image)) return;
  const GeRect d = Scaled(dest), c = Scaled(clip);
  RecordFirstImage(image, d, c, colour, hAlign, vAlign);
  ++m_uiDrawCount;
  image->Draw(d, c, colour, hAlign, vAlign, 0.0f, tileExtent, nullptr);
}

void GeCanvasImpl::DrawImageMirrored(GeImage* image, const GeRect& dest, const GeRect& clip, int32_t hAlign,
                                     int32_t vAlign) {
  if (!AcceptsDraw(image)) return;
  const GeRect d = Scaled(dest);
  RecordFirstImage(image, d, kCanvasWholeClip, kCanvasWhite, hAlign, vAlign);
  ++m_uiDrawCount;
  image->DrawCentreMirrored(d, clip, hAlign, vAlign);
}

void GeCanvasImpl::DrawImageRotated(GeImage* image, const GeRect& dest, float angle, int32_t hAlign,
                                    int32_t vAlign) {
  if (!AcceptsDraw(image)) return;
  const GeRect d = Scaled(dest);
  RecordFirstImage(image, d, kCanvasWholeClip, kCanvasWhite, hAlign, vAlign);
  ++m_uiDrawCount;
  image->DrawCentreRotated(d, angle, hAlign, vAlign);
}

void GeCanvasImpl::DrawText(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                            const GeColor& bottom, const GeColor& top, int32_t hAlign, int32_t vAlign, int32_t effect,
                            const GeColor& effectColour, int32_t spacing, uint32_t decorations, float alphaFactor) {
  if (!AcceptsDraw(font)) return;
  ++m_uiDrawCount;
  const float depth = 0.0f;
  font->DrawTextEx(text ? text : "", Scaled(rect), Scaled(clip), &bottom, &top, hAlign, vAlign, effect, &effectColour,
                   &depth, spacing, decorations, alphaFactor, nullptr);
}

void GeCanvasImpl::DrawTextEx(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                              const GeTextStyle& style, float alphaFactor) {
  if (!AcceptsDraw(font)) return;
  ++m_uiDrawCount;
  GeFont::DrawTextWithStyle(font, text ? text : "", Scaled(rect), Scaled(clip), style, alphaFactor, nullptr, 0.0f);
}

void GeCanvasImpl::EndDraw() {
  if (m_uiClosed) return;
  if (CanvasDeviceLost()) {
    // Lost while open: the drawing is given up and done again after the reset, so the canvas
    // cannot stay open for good.
    m_uiClosed = 1;
    Invalidate();
    if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SetClearColor(m_kSavedClearColour);
    return;
  }
  m_uiClosed = 1;
  RestoreTarget();
  ClearCanvasCamera();
  if (!m_pkPreviousTarget) CanvasDeviceStates().Set(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  if (m_bMask && m_kFirstImage.drawn && m_uiDrawCount > 1) {
    if (!EnsureMaskTarget()) {
      // Shown unmasked would be wrong: nothing is presented until a redraw makes the mask.
      Shaders = nullptr;
      AppliedShaderName.clear();
      Invalidate();
      return;
    }
    BindTarget(m_pkMaskTarget);
    ClearCanvasCamera();
    const FirstImage& f = m_kFirstImage;
    f.image->Draw(f.dest, f.clip, f.colour, f.hAlign, f.vAlign, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
    RestoreTarget();
    ClearCanvasCamera();
  }
  ApplyShader();
}

void GeCanvasImpl::ApplyShader() {
  if (!Texture || AppliedShaderName == m_kShaderName) return;
  Shaders = nullptr;
  SetShader(m_kShaderName.c_str());
  if (!Shaders) {
    const std::string line = "canvas \"" + m_kName + "\": no shader \"" + m_kShaderName + "\"";
    g_logUI.Write(GE_LOG_ERROR, line.c_str());
  }
}

void GeCanvasImpl::Present(const GePoint& point) {
  // Nothing while the canvas is being drawn (its texture is the bound target) and nothing without
  // a shader pair: the record would draw with whatever shaders were set last.
  if (!m_pkMainTarget || !Texture || CanvasDeviceLost() || !m_uiClosed || !Shaders || !m_pkOwner) return;
  m_pkOwner->MakeCurrentScreenObject(this);
  SetDrawOffset(point);
  const GeRect area{0.0f, 0.0f, m_kSize.w, m_kSize.h};
  AddQuad(area, m_pkOwner->GetScreenRect(), area, kCanvasWhite, kCanvasWhite, 0.0f, nullptr);
}
