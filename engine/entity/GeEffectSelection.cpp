/*
 * Shows a ring under a selected actor in two ways. The decal ring builds a fixed buffer at load;
 * its Update follows the actor's position, size and the camera, and drapes the grid over the
 * ground again when position or size changes. The projected ring does the same following inside
 * Draw and leaves the rest to the terrain projection. Both go through SelectedRingTarget, so
 * without a selected actor neither moves nor draws. Each remembers the last camera rotation and
 * turns its texture only when that changes.
 */
#include "engine/entity/GeEffectSelection.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

constexpr uint16_t kRingPositionsChanged = 0x0001, kRingTexturesChanged = 0x0008, kRingTrianglesChanged = 0x0010;
constexpr uint16_t kRingBlendOff = 236;  // SRCALPHA over INVSRCALPHA, blending and test off
constexpr float kRingBoundFactor = float(1.414f);
constexpr const char* kRingTexture = "Selection.dds";

// The footprint an actor gives its ring: the actor base's, else that of an actor without spheres.
float FootprintOf(const GeActor& actor) {
  // Not every actor has the actor base; one without it gets the fixed footprint.
  const GeActorImpl* based = actor.AsActorImpl();
  return based ? based->GetFootprintSize() : GeActorImpl::kNoSphereFootprint;
}

const NiCamera* SceneCamera() {
  // The hook may be unset, and a set hook may return no camera; callers test for null.
  const auto camera = GetEntitySceneHooks().camera;
  return camera ? camera() : nullptr;
}

}  // namespace

// Column 0 of the rotation is the viewing direction. Looking along +y gives atan2(0, 1) = 0,
// looking along +x gives atan2(1, 0), a quarter turn.
float SelectionCameraHeading(const GeMatrix3& rotation) { return std::atan2(rotation.Get(0, 0), rotation.Get(1, 0)); }

GeMatrix3 SelectionNoCameraSeen() {
  GeMatrix3 m;
  m.MakeZero();
  return m;
}

GeActor* SelectedRingTarget(const GeEffect& ring) {
  GeEntity* target = ring.GetTarget();
  // Kind 0 marks an actor, and the cast below depends on this test.
  if (!target || target->GetEntityKind() != 0) return nullptr;
  auto* actor = static_cast<GeActor*>(target);
  return actor->IsSelected() ? actor : nullptr;
}

// ---- decal ring

int32_t GeEffectSelectionImpl::RingCells(float size) {
  // 2 + trunc(size / 40), in the form 2 - trunc(size / -40).
  const double quotient = double(size) / -kRingCell;
  // An infinite size gives the most cells, one that is not a number the least.
  if (!std::isfinite(quotient)) return quotient < 0.0 ? kMaxCells : 1;
  // Size 39 gives 2 cells, size 100 gives 2 + 2 = 4, and from 1920 on the limit of 50 holds. The
  // limits are applied to the double, so a huge size never overflows the integer conversion.
  const double n = 2.0 - std::trunc(quotient);
  if (n <= 0.0) return 1;  // a negative size gives the least ring
  return n >= double(kMaxCells) ? kMaxCells : int32_t(n);
}

bool GeEffectSelectionImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != 2) return false;
  m_texture = LoadTexture(kRingTexture);  // the ring goes on without it
  m_scale = static_cast<const DecalDesc&>(desc).scale;
  // Built after the texture is loaded, because the geometry takes the texture while it is made.
  BuildGeometry();
  return true;
}

bool GeEffectSelectionImpl::BuildGeometry() {
  m_geometry = nullptr;
  // RingCells never returns 0, so the next drape is sure to write coordinates and triangles for
  // its own grid.
  m_gridCells = 0;  // the buffer's own 50-cell grid
  // Room for the largest ring: 51 x 51 = 2601 vertices and 2 x 50 x 50 = 5000 triangles. A change
  // of size therefore never reallocates.
  constexpr uint16_t kVertices = uint16_t(kSide * kSide), kTriangles = uint16_t(2 * kMaxCells * kMaxCells);
  GePoint3* positions = NiAlloc<GePoint3>(kVertices);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(kVertices);
  for (int32_t i = 0; i < kSide; ++i)
    for (int32_t j = 0; j < kSide; ++j) {
      positions[i * kSide + j] = GePoint3{0.0f, 0.0f, 0.0f};
      // One fiftieth a step, so the texture spans the full grid once.
      uv[i * kSide + j] = NiTexCoord{0.02f * float(j), 0.02f * float(i)};
    }
  uint16_t* list = NiAlloc<uint16_t>(3u * kTriangles);
  uint16_t* t = list;
  for (int32_t r = 0; r < kMaxCells; ++r)
    for (int32_t k = 0; k < kMaxCells; ++k) {
      // Corner a, its right neighbour and the row above, 51 further on. The first cell gives 0,
      // 52, 51 and 0, 1, 52.
      const uint16_t a = uint16_t(kSide * r + k);
      *t++ = a, *t++ = uint16_t(a + kSide + 1), *t++ = uint16_t(a + kSide);
      *t++ = a, *t++ = uint16_t(a + 1), *t++ = uint16_t(a + kSide + 1);
    }
  // The dynamic form: its active counts follow the drape's grid.
  auto* data = new NiTriShapeDynamicData(kVertices, positions, nullptr, nullptr, uv, 1, 0, kTriangles, list, kVertices,
                                         kTriangles);
  data->SetConsistency(NiGeometryData::VOLATILE);
  m_geometry = new NiTriShape(data);
  if (NiMaterial* material = NiSingleShaderMaterial::GetOrCreateByName("TerrainDecalShader", false))
    m_geometry->ApplyMaterial(material);
  if (m_texture) GeSetBaseTexture(GeGetTexturingProperty(m_geometry), m_texture);
  auto* alpha = new NiAlphaProperty;
  // SetFlags replaces the whole flag word, so blending has to be switched on after it.
  alpha->SetFlags(kRingBlendOff);
  alpha->SetAlphaBlending(true);
  m_geometry->AddProperty(alpha);
  auto* depth = new NiZBufferProperty;
  depth->SetZBufferWrite(false);  // flags 13: tested less-or-equal, not written
  m_geometry->AddProperty(depth);
  m_geometry->Update(0.0f);
  // Comes after the properties are attached, so that the property state includes them.
  m_geometry->UpdateProperties();
  m_geometry->UpdateEffects();
  return true;
}

void GeEffectSelectionImpl::DrapeOnTerrain() {
  if (!m_geometry) BuildGeometry();
  const int32_t n = RingCells(m_scale);
  // Without a map there is no ground to follow; the old points stay and the drape is not counted.
  if (!HasMap()) return;
  ++m_drapes;
  auto* data = static_cast<NiTriShapeData*>(m_geometry->GetModelData());
  GePoint3* positions = data->GetVertices();
  NiTexCoord* uv = data->GetTextures();
  uint16_t* list = data->GetTriList();
  // Centres the grid on the position. With 4 cells half is 80, and the columns lie at -80, -40, 0,
  // 40 and 80 from it.
  const double half = double(n) * kRingCell * 0.5;
  const int32_t row = n + 1;
  // Before the first height the walk keeps the ring's own height.
  float last = m_position.z;
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n; ++j) {
      const float x = float(double(m_position.x) - half + kRingCell * double(j));
      const float y = float(double(m_position.y) - half + kRingCell * double(i));
      float h = last;
      // Where no height is found, the point takes the last one found, so the ring runs on level
      // past such places.
      if (GroundHeight(x, y, h)) last = h;
      // These are world positions, so the geometry itself needs no translation.
      positions[row * i + j] = GePoint3{x, y, last + kLift};
    }
  // Coordinates and triangles depend on the cell count alone: written when it changes.
  if (n != m_gridCells) {
    m_gridCells = n;
    for (int32_t i = 0; i <= n; ++i)
      for (int32_t j = 0; j <= n; ++j) uv[row * i + j] = NiTexCoord{float(j) / float(n), float(i) / float(n)};
    uint16_t* t = list;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        // Rows are packed n + 1 apart, not 51, so the indices change with the cell count. With 2
        // cells the first cell gives 0, 4, 3 and 0, 1, 4.
        const uint16_t a = uint16_t(row * i + j);
        *t++ = a, *t++ = uint16_t(a + n + 2), *t++ = uint16_t(a + n + 1);
        *t++ = a, *t++ = uint16_t(a + 1), *t++ = uint16_t(a + n + 2);
      }
    // Limits drawing to the used part of the buffer: 4 cells give 32 triangles and 25 vertices.
    data->SetActiveTriangleCount(uint16_t(2 * n * n));
    data->SetActiveVertexCount(uint16_t(row * row));
  }
  data->MarkAsChanged(kRingPositionsChanged | kRingTexturesChanged | kRingTrianglesChanged);
  data->SetBound(NiBoundSphere(m_position, m_scale * kRingBoundFactor));
  m_geometry->Update(0.0f);
}

void GeEffectSelectionImpl::Update(float) {
  GeActor* actor = SelectedRingTarget(*this);
  if (!actor) return;
  const GePoint3 p = actor->GetPosition();
  if (p.x != m_position.x || p.y != m_position.y || p.z != m_position.z) SetPosition(p);  // drapes
  // A new size drapes it again; a move alone is draped once (a second drape gives the same points).
  const float target = actor->GetScale() * FootprintOf(*actor);
  // Compared with the stored size, so a standing actor costs no height lookups.
  if (target != m_scale) {
    m_scale = target;
    DrapeOnTerrain();
  }
  const NiCamera* camera = SceneCamera();
  // The stored rotation starts as all zeros, which no real rotation equals, so the first camera
  // always turns the ring. Without a camera the last heading stays.
  if (camera && camera->GetWorldRotate() != m_lastCamera) {
    m_lastCamera = camera->GetWorldRotate();
    m_heading = SelectionCameraHeading(m_lastCamera);
    ApplyCameraRotation();
  }
}

void GeEffectSelectionImpl::Draw() {
  if (!SelectedRingTarget(*this) || !IsVisible() || !m_geometry) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && graphics->SubmitObject(m_geometry)) ++VisibleEffectCount;
}

void GeEffectSelectionImpl::ApplyCameraRotation() {
  auto* texturing =
      m_geometry ? static_cast<NiTexturingProperty*>(m_geometry->GetProperty(NiProperty::TEXTURING)) : nullptr;
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  // Without a base map there is nothing to turn, as when the ring's texture failed to load.
  if (!base) return;
  NiTextureTransform* transform = base->GetTextureTransform();
  if (!transform) {
    transform = new NiTextureTransform;
    transform->SetTranslate(0.0f, 0.0f);
    transform->SetRotate(m_heading);
    transform->SetScale(1.0f, 1.0f);
    // Turns the texture about its middle, so the ring spins in place.
    transform->SetCenter(0.5f, 0.5f);
    transform->SetMethod(NiTextureTransform::MAYA_TRANSFORM);
    base->SetTextureTransform(transform);
  } else if (transform->m_fRotate != m_heading) {
    transform->SetRotate(m_heading);
  }
}

// ---- projected ring

void GeEffectSelection2Impl::Draw() {
  GeActor* actor = SelectedRingTarget(*this);
  if (!actor) return;
  // The qualified call goes straight to that class's version and bypasses any override.
  GeEffectImpl::SetPosition(actor->GetPosition());
  // The margin and the least size apply before the actor's scale. Footprint 100 at scale 1.5 gives
  // max(180, 200) x 1.5 = 300.
  m_scale = actor->GetScale() * std::max(FootprintOf(*actor) + kFootprintMargin, kLeastSize);
  const NiCamera* camera = SceneCamera();
  if (camera && camera->GetWorldRotate() != m_lastCamera) {
    m_lastCamera = camera->GetWorldRotate();
    m_textureRotation = SelectionCameraHeading(m_lastCamera);
    // Must come before the base Draw, which publishes the texture transform with the projection.
    ApplyTextureTransform(1);
  }
  GeEffectProjectTextureDecalImpl::Draw();
}
