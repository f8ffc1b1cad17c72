/*
 * Turns the paths of two bones into a textured strip. Until both bones are found, each update
 * looks them up; finding them resets the ring and builds the mesh, and sampling starts with the
 * next call. From then on an update smooths the previous frame's samples, adds new ones and
 * uploads the live part, in that order, because smoothing needs the ring indices before sampling
 * moves them. The head moves downward through the slots, so reading upward from it goes from
 * newest to oldest.
 */
#include "engine/entity/SwooshTrail.h"

#include <cmath>

#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// The geometry data's change flags for positions, colours and texture coordinates.
constexpr uint16_t kPositionsChanged = 0x0001;
constexpr uint16_t kColoursChanged = 0x0004;
constexpr uint16_t kTexturesChanged = 0x0008;

// A chord of 1e-6 or less counts as none.
GePoint3 Chord(const GePoint3& to, const GePoint3& from) {
  const GePoint3 c = to - from;
  return c.Length() <= 1e-6f ? GePoint3{} : c;
}

struct Segment {
  GePoint3 p0, p1, p2, p3;
  // Cubic Bezier weights, which add up to 1: t = 0 gives p0 and t = 1 gives p3.
  GePoint3 At(float t) const {
    const float s = 1.0f - t;
    const float a = s * s * s;
    const float b = 3.0f * t * s * s;
    const float c = 3.0f * t * t * s;
    const float d = t * t * t;
    return ((p0 * a + p1 * b) + p2 * c) + p3 * d;
  }
};

// From p0 to p3, leaving p0 along the chord `out` and arriving along `in`.
Segment MakeSegment(const GePoint3& p0, const GePoint3& out, const GePoint3& in, const GePoint3& p3) {
  // For p0 at 0, p3 at 10 and both chords 10 long, the inner control points lie at 2.4 and 7.6.
  return Segment{p0, p0 + out * 0.24f, p3 - in * 0.24f, p3};
}

int32_t Back(int32_t index) { return index == 0 ? SwooshTrailBase::kSlots - 1 : index - 1; }

}  // namespace

// ---- shared ring

void SwooshTrailBase::Reset() {
  if (!m_first || !m_second) return;
  const GePoint3 a = m_first->GetWorldTranslate();
  const GePoint3 b = m_second->GetWorldTranslate();
  for (int32_t i = 0; i < kSlots; ++i) {
    m_times[i] = 0.0f;
    m_alphas[i] = 0.0f;
    m_firstPoints[i] = a;
    m_secondPoints[i] = b;
  }
  // Equal indices tell SmoothLastSegment that there is no earlier segment to bend yet.
  m_twoAgo = m_oneAgo = m_head = 0;
  // The count is the number of gaps between samples, one less than the samples: -1 is none, 0 a
  // single pair, and 100 fills all 101 slots.
  m_count = -1;
}

// Recomputes the curve between the last two frame ends now that the point after it is known. It
// arrives at the head along the chord from the older end to the bones, the same chord along which
// Sample leaves the head, so the two curves meet without a kink.
void SwooshTrailBase::SmoothLastSegment() {
  const int32_t a = m_twoAgo, b = m_oneAgo, h = m_head;
  if (b == h || !m_first || !m_second) return;
  GePoint3* points[2] = {m_firstPoints, m_secondPoints};
  const GePoint3 bones[2] = {m_first->GetWorldTranslate(), m_second->GetWorldTranslate()};
  float span = m_times[h] - m_times[b];
  // Guards the division below when a step was too small to change the stored time.
  if (span == 0.0f) span = 1.0f;
  for (int e = 0; e < 2; ++e) {
    GePoint3* p = points[e];
    // Built before the loop, which overwrites the head point the curve ends on.
    const Segment segment =
        MakeSegment(p[b], Chord(p[h], p[a]), Chord(bones[e], p[b]), p[h]);
    // Walks the same way Sample wrote, from the slot after the older end to the head, and places
    // each sample by its share of the elapsed time.
    for (int32_t slot = Back(b);; slot = Back(slot)) {
      p[slot] = segment.At((m_times[slot] - m_times[b]) / span);
      if (slot == h) break;
    }
  }
}

void SwooshTrailBase::Sample(float seconds) {
  if (!m_first || !m_second) return;
  // A frame without time gives no speed and no samples.
  if (!(seconds > 0.0f)) return;
  const int32_t h = m_head, b = m_oneAgo;
  const GePoint3 bones[2] = {m_first->GetWorldTranslate(), m_second->GetWorldTranslate()};
  GePoint3* points[2] = {m_firstPoints, m_secondPoints};
  Segment segments[2];
  for (int e = 0; e < 2; ++e) {
    const GePoint3* p = points[e];
    // No later point is known yet, so the curve arrives along the straight chord; the next frame's
    // smoothing corrects that.
    segments[e] = MakeSegment(p[h], Chord(bones[e], p[b]), Chord(bones[e], p[h]), bones[e]);
  }
  // The faster of the two edges sets both the speed and the number of samples.
  const float d = std::max((bones[0] - m_firstPoints[h]).Length(), (bones[1] - m_secondPoints[h]).Length());
  const float speed = d / seconds;
  float strength;
  // Strength rises from 0 at the threshold to 1 at twice it: with 1000, a speed of 1500 gives 0.5.
  // A threshold that is not positive never reaches the division.
  if (speed > 2.0f * m_threshold) strength = 1.0f;
  else if (speed < m_threshold || !(m_threshold > 0.0f)) strength = 0.0f;
  else strength = (speed - m_threshold) / m_threshold;
  const int32_t limit = MaxSamplesPerFrame();
  const float steps = d / 10.0f;
  // One sample per 10 units: 45 units give 4, while 300 give 30, or 10 for a weapon. The limit is
  // compared as a float because converting an oversized float to an integer is undefined. At most
  // 100 samples for 101 slots keeps the starting head from being overwritten.
  int32_t n = steps < float(limit) ? int32_t(steps) : limit;  // NaN and infinity take the limit
  // A standing blade still adds a sample, so the head time advances and the old samples age out.
  if (n <= 0) n = 1;
  const float baseTime = m_times[h], baseAlpha = m_alphas[h];
  int32_t index = h;
  for (int32_t k = 1; k <= n; ++k) {
    index = Back(index);
    if (m_count < kMaxSamples) ++m_count;
    // The last sample has a = 1 and so lies on the bones at the end of the frame; strength blends
    // from the previous head's value.
    const float a = float(k) / float(n);
    m_times[index] = baseTime + seconds * a;
    m_alphas[index] = baseAlpha + a * (strength - baseAlpha);
    m_firstPoints[index] = segments[0].At(a);
    m_secondPoints[index] = segments[1].At(a);
  }
  m_twoAgo = b;
  m_oneAgo = h;
  m_head = index;
}

void SwooshTrailBase::UploadMesh() {
  if (!m_mesh) return;
  auto* data = static_cast<NiTriShapeDynamicData*>(m_mesh->GetModelData());
  if (!data) return;
  GePoint3* vertices = data->GetVertices();
  NiTexCoord* uv = data->GetTextures();
  NiColorA* colours = data->GetColors();
  const int32_t h = m_head;
  const float life = m_lifetime;
  int32_t n = 0;
  // A lifetime that is not positive leaves the strip empty.
  if (life > 0.0f && m_count >= 0) {
    n = m_count;
    const bool writeColours = WritesColours() && colours;
    const float headTime = m_times[h];
    int32_t slot = h;
    // Times fall from the head onward, so the first sample past the lifetime ends the walk.
    for (int32_t i = 0; i <= m_count; ++i, slot = slot + 1 == kSlots ? 0 : slot + 1) {
      const float age = headTime - m_times[slot];
      if (age > life) {
        // Sample i is too old, so i - 1 is the last live one and also the number of quads before
        // it.
        n = i - 1;
        break;
      }
      const float u = age / life;
      vertices[2 * i] = m_firstPoints[slot];
      vertices[2 * i + 1] = m_secondPoints[slot];
      uv[2 * i] = NiTexCoord{u, 0.0f};
      uv[2 * i + 1] = NiTexCoord{u, 1.0f};
      if (writeColours) {
        // At full strength alpha falls from 1 through 0.625 at half age to 0.25; at strength 0 it
        // is 0.25 throughout.
        const float alpha = (1.0f - u) * (m_alphas[slot] * 0.75f) + 0.25f;
        colours[2 * i] = colours[2 * i + 1] = NiColorA{1.0f, 1.0f, 1.0f, alpha};
      }
    }
    if (n < 0) n = 0;
  }
  // Each gap is a quad of two triangles: n = 3 draws 6 triangles from 8 vertices, and n = 100 uses
  // the full 200 and 202.
  data->SetActiveTriangleCount(uint16_t(2 * n));
  data->SetActiveVertexCount(uint16_t(2 * n + 2));
  data->MarkAsChanged(uint16_t(kPositionsChanged | kTexturesChanged | (WritesColours() ? kColoursChanged : 0)));
  NiBoundSphere bound;
  if (n > 0) bound.ComputeFromData(uint32_t(2 * n), vertices);
  else bound.SetCenterAndRadius(vertices[0], 0.0f);
  data->SetBound(bound);
  m_mesh->Update(0.0f);
}

void SwooshTrailBase::BuildStrip(const char* folderKey, bool alphaBlend, bool depthTest) {
  // The geometry data takes over these arrays and frees them with the engine's allocator, hence
  // NiAlloc.
  GePoint3* vertices = NiAlloc<GePoint3>(kVertices);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(kVertices);
  NiColorA* colours = NiAlloc<NiColorA>(kVertices);
  for (int32_t i = 0; i < kSlots; ++i) {
    vertices[2 * i] = m_firstPoints[0];
    vertices[2 * i + 1] = m_secondPoints[0];
    uv[2 * i] = NiTexCoord{0.01f * float(i), 0.0f};
    uv[2 * i + 1] = NiTexCoord{0.01f * float(i), 1.0f};
    colours[2 * i] = colours[2 * i + 1] = NiColorA{1.0f, 1.0f, 1.0f, 1.0f};
  }
  uint16_t* triangles = NiAlloc<uint16_t>(3u * kTriangles);
  for (uint16_t i = 0; i < kTriangles / 2; ++i) {
    uint16_t* t = triangles + 6 * i;
    // Quad 0 is 0, 1, 2 and 1, 3, 2. The indices never change; only the active counts do.
    t[0] = uint16_t(2 * i), t[1] = uint16_t(2 * i + 1), t[2] = uint16_t(2 * i + 2);
    t[3] = uint16_t(2 * i + 1), t[4] = uint16_t(2 * i + 3), t[5] = uint16_t(2 * i + 2);
  }
  auto* data = new NiTriShapeDynamicData(kVertices, vertices, nullptr, colours, uv, 1, 0, kTriangles, triangles, 0, 0);
  data->SetConsistency(NiGeometryData::VOLATILE);
  // Nothing is drawn until UploadMesh sets the counts.
  data->SetActiveTriangleCount(0);
  data->SetActiveVertexCount(0);
  m_mesh = new NiTriShape(data);
  if (NiMaterial* material = NiSingleShaderMaterial::GetOrCreateByName("SwooshShader", false))
    m_mesh->ApplyMaterial(material);

  if (!m_texture.empty()) {
    const std::string path = std::string(PathManager::Instance()->GetFolder(folderKey)) + m_texture;
    GeEntityModule* entities = GeEntityModuleImpl::Peek();
    NiPointer<NiTexture> texture = entities ? entities->GetTexture(path.c_str()) : NiPointer<NiTexture>();
    if (texture) GeSetBaseTexture(GeGetTexturingProperty(m_mesh), texture);
  }

  auto* alpha = new NiAlphaProperty;
  uint16_t flags = 0x00EC;
  flags = uint16_t((flags | 0x0001) & ~0x0012);
  flags = uint16_t(flags | 0x000C);
  // The flags end as 0x00ED, source alpha over inverse source alpha, or as 0x000D, source alpha
  // added to the target.
  if (alphaBlend) flags = uint16_t((flags & ~0x0100) | 0x00E0);
  else flags = uint16_t(flags & ~0x01E0);
  alpha->SetFlags(flags);
  auto* zbuffer = new NiZBufferProperty;
  zbuffer->SetZBufferTest(true);
  zbuffer->SetZBufferWrite(true);
  zbuffer->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
  // Replaces the setting above: the translucent strip may be hidden by depth but must not hide
  // what is drawn after it.
  zbuffer->SetZBufferWrite(false);
  if (!depthTest) zbuffer->SetZBufferTest(false);
  m_mesh->AddProperty(alpha);
  m_mesh->AddProperty(zbuffer);
  m_mesh->Update(0.0f);
  m_mesh->UpdateProperties();
  m_mesh->UpdateEffects();
}

// ---- component trail

void SwooshTrail::Init(NiNode* modelRoot, const std::string& texture, const std::string& left,
                       const std::string& right, float threshold, float lifetime, uint8_t depthTest) {
  m_root = modelRoot;
  m_texture = texture;
  m_left = left;
  m_right = right;
  m_threshold = threshold;
  m_lifetime = lifetime;
  m_depthTest = depthTest;
  m_first = nullptr;
  m_second = nullptr;
  m_mesh = nullptr;
  // Init resets the blend mode, so SetBlendMode has to follow it and precede the update that
  // builds the mesh.
  m_blendMode = 1;
  m_active = 1;
}

void SwooshTrail::Update(float seconds) {
  if (!m_active || !m_root) return;
  if (m_first && m_second) {
    SmoothLastSegment();
    Sample(seconds);
    UploadMesh();
    return;
  }
  NiAVObject* left = m_root->GetObjectByName(NiInternedString(m_left.c_str()));
  NiAVObject* right = m_root->GetObjectByName(NiInternedString(m_right.c_str()));
  if (!left || !right) return;
  m_first = left;
  m_second = right;
  // Must come before BuildMesh, which fills the vertices from slot 0 of the ring.
  Reset();
  BuildMesh();
}

// Mode 2 blends by alpha, other modes add. The mode is read only here, so changing it later needs
// another build.
void SwooshTrail::BuildMesh() { BuildStrip("Effect", m_blendMode == 2, m_depthTest != 0); }

// ---- weapon trail

WeaponSwooshTrail::WeaponSwooshTrail(GeEffect* owner, const std::string& texture, float threshold, float lifetime)
    : m_owner(owner) {
  m_texture = texture;
  m_threshold = threshold;
  m_lifetime = lifetime;
}

void WeaponSwooshTrail::Update(float seconds) {
  if (m_first && m_second) {
    SmoothLastSegment();
    Sample(seconds);
    UploadMesh();
    return;
  }
  // The owner is a plain pointer, so it must stay alive while the nodes are still being looked
  // for.
  NiNode* root = m_owner ? m_owner->GetRoot() : nullptr;
  if (!root) return;
  NiAVObject* first = root->GetObjectByName(NiInternedString("swoosh_01"));
  NiAVObject* second = root->GetObjectByName(NiInternedString("swoosh_02"));
  if (!first || !second) return;
  m_first = first;
  m_second = second;
  Reset();
  BuildMesh();
}

void WeaponSwooshTrail::BuildMesh() { BuildStrip("Weapons", false, true); }

void WeaponSwooshTrail::Restart() {
  // Without a strip there is nothing to restart; the update that builds it resets the ring itself.
  if (!m_mesh) return;
  Reset();
  NiGeometryData* data = m_mesh->GetModelData();
  if (!data || !m_first || !m_second) return;
  GePoint3* vertices = data->GetVertices();
  NiTexCoord* uv = data->GetTextures();
  NiColorA* colours = data->GetColors();
  const GePoint3 a = m_first->GetWorldTranslate(), b = m_second->GetWorldTranslate();
  for (int32_t i = 0; i < kSlots; ++i) {
    vertices[2 * i] = a;
    vertices[2 * i + 1] = b;
    uv[2 * i] = NiTexCoord{0.01f * float(i), 0.0f};
    uv[2 * i + 1] = NiTexCoord{0.01f * float(i), 1.0f};
    colours[2 * i] = colours[2 * i + 1] = NiColorA{1.0f, 1.0f, 1.0f, 1.0f};
  }
}
