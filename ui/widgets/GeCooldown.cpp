#include "ui/widgets/GeCooldown.h"

#include <cmath>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeFormat.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeAniImage.h"

const GeWindowClass GeCooldown::ms_kClass = {"GeCooldown", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeCooldown)

namespace {

constexpr float kQuarterPi = 0.78539819f;
constexpr float kTwoPi = 6.283185f;
constexpr float kEndLead = 0.36f;
// The geometry data's change flag for positions.
constexpr uint16_t kPositionsChanged = 0x1;

// Sector i covers the angles i-th start .. end and ends on a border line: horizontal (y = b)
// or vertical (x = b), b in half sizes (sign).
struct SectorShape {
  float start, end;
  bool horizontal;
  float sign;
};
const SectorShape kSectors[GeCooldown::kSectorCount] = {
    {0.0f, kQuarterPi, true, 1.0f},
    {kQuarterPi, 3.0f * kQuarterPi, false, 1.0f},
    {3.0f * kQuarterPi, 5.0f * kQuarterPi, true, -1.0f},
    {5.0f * kQuarterPi, 7.0f * kQuarterPi, false, -1.0f},
    {7.0f * kQuarterPi, kTwoPi, true, 1.0f},
};

// tan of each sector's start and end angle, computed once.
struct SectorTangents {
  float start[GeCooldown::kSectorCount];
  float end[GeCooldown::kSectorCount];
  SectorTangents() {
    for (int i = 0; i < GeCooldown::kSectorCount; ++i) {
      start[i] = std::tan(kSectors[i].start);
      end[i] = std::tan(kSectors[i].end);
    }
  }
};
const SectorTangents& Tangents() {
  static const SectorTangents t;
  return t;
}

// Where the ray at an angle of tangent t (direction (sin a, cos a)) meets the sector's border line.
GePoint3 BorderPoint(const SectorShape& s, float t, float hw, float hh) {
  if (s.horizontal) {
    const float b = s.sign * hh;
    return GePoint3{b * t, b, 0.0f};
  }
  const float b = s.sign * hw;
  return GePoint3{b, b / t, 0.0f};
}

float FiniteTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

}  // namespace

GeCooldown::GeCooldown(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::ModuleUpdated | GeWindowFlag::AlignPixel;
  m_kStyleName = "CooldownLCDStyle";
  if (GeStyle* style = GeStyleManager::GetInstance().FindStyle("CooldownLCDStyle")) ApplyStyle(style);
}

GeAniImage* GeCooldown::GetEndAnimation() const { return GeOwnChild<GeAniImage>(this, m_uiEndAnimation); }

void GeCooldown::Start(float remaining, bool playEndAnimation, float total) {
  remaining = FiniteTime(remaining);
  total = FiniteTime(total);
  if (total > 0.0f) {
    Elapsed = total - remaining;
    Duration = total;
  } else {
    Elapsed = 0.0f;
    Duration = remaining;
  }
  PlayEndAnimation = playEndAnimation;
  CooldownState = 1;
  SetSweep(GetFraction());
  if (GeAniImage* flash = GetEndAnimation()) {
    flash->PlayState = 0;
    flash->InvalidateCanvas();
  }
}

void GeCooldown::SetSweepColor(const GeColor& colour) {
  SweepColor = colour;
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  for (Sector& s : Sectors) {
    if (!s.material) continue;
    s.material->SetEmittance(NiColor(colour.r, colour.g, colour.b));
    s.material->SetAlpha(colour.a);
  }
}

void GeCooldown::ApplyStyle(GeStyle* style) {
  if (!style || style->GetEntryCount() == 0) return;
  TextStyleEntry = *style->GetEntry(0);
  TextFont = style->GetFont();
}

void GeCooldown::BuildSectors() {
  for (Sector& s : Sectors) {
    GePoint3* vertices = NiAlloc<GePoint3>(3);
    uint16_t* triangle = NiAlloc<uint16_t>(3);
    if (!vertices || !triangle) {
      NiMemFree(vertices);
      NiMemFree(triangle);
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      vertices[i] = GePoint3{};
      triangle[i] = uint16_t(i);
    }
    s.shape = new NiTriShape(3, vertices, nullptr, nullptr, nullptr, 0, 0, 1, triangle);
    s.shape->GetModelData()->SetConsistency(NiGeometryData::MUTABLE);
    s.vertices = vertices;

    NiPointer<NiPropertyState> state = new NiPropertyState;
    NiPointer<NiVertexColorProperty> vertexColour = new NiVertexColorProperty;
    vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    state->SetProperty(vertexColour);
    s.material = new NiMaterialProperty;
    s.material->SetEmittance(NiColor(SweepColor.r, SweepColor.g, SweepColor.b));
    s.material->SetAlpha(SweepColor.a);
    state->SetProperty(s.material);
    NiPointer<NiZBufferProperty> depth = new NiZBufferProperty;
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    state->SetProperty(depth);
    NiPointer<NiStencilProperty> faces = new NiStencilProperty;
    faces->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    state->SetProperty(faces);
    NiPointer<NiAlphaProperty> blend = new NiAlphaProperty;
    blend->SetFlags(0x00ED);
    state->SetProperty(blend);
    s.shape->SetPropertyState(state);
  }
}

void GeCooldown::SetSweep(float f) {
  if (!Sectors[0].shape) return;
  if (!(f >= 0.0f)) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  const float L = f * kTwoPi;
  for (Sector& s : Sectors) s.active = false;
  const float hw = m_kScreenRect.w * 0.5f, hh = m_kScreenRect.h * 0.5f;
  const SectorTangents& tangents = Tangents();
  for (int i = kSectorCount - 1; i >= 0; --i) {
    const SectorShape& shape = kSectors[i];
    Sector& s = Sectors[i];
    const bool partly = L > shape.start;
    s.active = true;
    s.points[0] = BorderPoint(shape, partly ? std::tan(L) : tangents.start[i], hw, hh);
    s.points[1] = GePoint3{};
    s.points[2] = BorderPoint(shape, tangents.end[i], hw, hh);
    if (partly) break;
  }
  UpdateVertices();
}

void GeCooldown::UpdateVertices() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  const GeRect area = screen ? screen->GetScreenRect() : GeRect{};
  if (!(area.w > 0.0f) || !(area.h > 0.0f)) return;
  const float cx = m_kScreenRect.x + m_kScreenRect.w / 2.0f, cy = m_kScreenRect.y + m_kScreenRect.h / 2.0f;
  // Only the drawn sectors: a sector that becomes active is placed by the sweep that covers it.
  for (Sector& s : Sectors) {
    if (!s.active || !s.shape || !s.vertices) continue;
    for (int i = 0; i < 3; ++i) {
      s.vertices[i] = GePoint3{(s.points[i].x + cx) / area.w, (s.points[i].y + cy) / area.h, 0.0f};
    }
    s.shape->GetModelData()->MarkAsChanged(kPositionsChanged);
  }
}

void GeCooldown::StartEndAnimation() {
  GeAniImage* flash = GetEndAnimation();
  if (!flash) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    if (!module) return;
    const GeWindowRef self = GetRef();
    if (!m_bAnimationQueried) {
      m_bAnimationQueried = true;
      m_fAnimationInterval = GeLuaCall("GetCooldownAnimationInterval").CallForNumber();
      m_iAnimationFrames = GeLuaCall("GetCooldownAnimationFrame").ReturnInt();
      m_kAnimationRes = GeLuaCall("GetCooldownAnimationRes").CallForString();
      if (!IsStillRegistered(this, self)) return;
    }
    GeWindow* made = module->CreateWindow("GeAniImage", "__CD__");
    flash = dynamic_cast<GeAniImage*>(made);
    if (!flash) {
      if (made) module->DestroyWindow(made);
      return;
    }
    module->RegisterWindow(flash, "");
    flash->SetInterval(m_fAnimationInterval);
    flash->SetFrameCount(m_iAnimationFrames);
    flash->SetAniImage(m_kAnimationRes.c_str());
    flash->SetFlag(GeWindowFlag::NotClip, true);
    AddChild(flash);
    m_uiEndAnimation = flash->GetHandle();
    RecalcLayout();
    // Layout loads the child, which may run scripts.
    if (!IsStillRegistered(this, self)) return;
    flash = GetEndAnimation();
    if (!flash) return;
  }
  flash->ReadDefaults();
  flash->AniPlayMode = 0;
  flash->RemainingTimes = 0;
  flash->Elapsed = 0.0f;
  flash->CurrentFrame = 0;
  flash->PlayState = 1;
}

void GeCooldown::RecalcLayout() {
  GeWindow::RecalcLayout();
  GeAniImage* flash = GetEndAnimation();
  if (!flash) return;
  const float w = m_fWidth, h = m_fHeight, c = w / 0.6f;
  flash->SetRect(GeRect{-c, -c, w + 2.0f * c, h + 2.0f * c});
  if ((flash = GetEndAnimation()) == nullptr) return;
  flash->RecalcLayout();
  flash->OnLoaded();
}

void GeCooldown::OnMoved(GeWindowArgs&) {
  const GeWindowRef self = GetRef();
  RecalcLayout();
  if (!IsStillRegistered(this, self)) return;
  UpdateVertices();
}

void GeCooldown::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  RecalcLayout();
  if (!IsStillRegistered(this, self)) return;
  UpdateVertices();
}

void GeCooldown::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  if (!Sectors[0].shape) BuildSectors();
  SetSweep(0.0f);
  GeWindow::OnLoaded();
}

void GeCooldown::Update(float seconds) {
  if (CooldownState == 1) {
    Elapsed += seconds;
    if (Elapsed >= Duration - kEndLead) {
      if (PlayEndAnimation) {
        const GeWindowRef self = GetRef();
        StartEndAnimation();
        if (!IsStillRegistered(this, self)) return;
      }
      CooldownState = 2;
    } else {
      SetSweep(GetFraction());
    }
    InvalidateCanvas();
  } else if (CooldownState == 2) {
    Elapsed += seconds;
    if (Elapsed >= Duration) {
      Elapsed = 0.0f;
      CooldownState = 0;
    } else {
      SetSweep(GetFraction());
    }
    InvalidateCanvas();
  }
}

std::string GeCooldown::FormatRemaining() const {
  // Clamped first: the texts stay short for any time.
  constexpr double kLongest = 86400.0 * 99999.0;
  double r = double(Duration) - double(Elapsed);
  if (!(r >= 0.0)) r = 0.0;
  if (r > kLongest) r = kLongest;
  if (r >= 86400.0) return GeFormat("%.0f天", r / 86400.0);
  if (r >= 3600.0) return GeFormat("%.0f时", r / 3600.0);
  if (r >= 60.0) return GeFormat("%.0f分", r / 60.0);
  return GeFormat("%.0f", r + 0.5);
}

void GeCooldown::DrawSweep() {
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  // The fixed-function material draws exactly the sectors' property state.
  auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
  NiMaterial* material = dx9 && dx9->GetRendererDefaultMaterial() ? dx9->GetRendererDefaultMaterial()
                                                                   : renderer->GetDefaultMaterial();
  bool camera = false;
  for (Sector& s : Sectors) {
    if (!s.active || !s.shape) continue;
    if (!camera) {
      renderer->SetScreenSpaceCameraData(nullptr);
      camera = true;
    }
    if (material && s.shape->GetActiveMaterial() != material) s.shape->ApplyMaterial(material);
    s.shape->RenderImmediate(renderer);
  }
}

void GeCooldown::DrawText(float alpha) {
  if (!TextFont) return;
  const std::string text = FormatRemaining();
  GeDrawStyledText(TextFont, text.c_str(), m_kScreenRect, m_kClippedScreenRect, TextStyleEntry, alpha, nullptr, 0.0f);
}

void GeCooldown::Draw() {
  if (!m_bVisible) return;
  if (CooldownState == 0) {
    GeWindow::Draw();
    return;
  }
  // Partly cut off by an ancestor: nothing at all.
  if (std::fabs(m_kClippedScreenRect.w - m_kScreenRect.w) > 1.0f ||
      std::fabs(m_kClippedScreenRect.h - m_kScreenRect.h) > 1.0f)
    return;
  DrawSweep();
  DrawText(GetAlpha(true));
  GeWindow::Draw();
}

void GeCooldown::RenderOverlay() {
  if (CooldownState == 0) return;
  DrawSweep();
  DrawText(GetAlpha(true));
}
