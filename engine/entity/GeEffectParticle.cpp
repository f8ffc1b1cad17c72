/*
 * Draws the particles of a loaded effect model as streaks. Load submits the model procedure, and
 * OnModelLoaded then builds one shared mesh and gathers the model's particle systems, hiding them
 * as it goes. Update runs the base update and rewrites the mesh from the systems' current
 * particles; Draw submits the mesh and then the model. The mesh must exist before the systems are
 * collected, because adding the first system prepares the mesh's render state.
 */
#include "engine/entity/GeEffectParticle.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/particle/NiPSysData.h"

namespace streaks {

// Positions, colours and texture coordinates changed.
constexpr uint16_t kStreaksChanged = 0x25;
// The quads are rewritten every frame without a new bound being computed, so the mesh gets one
// large enough to pass frustum culling wherever the particles fly.
constexpr float kNeverCulledRadius = 10000000000.0f;

void SubmitStreakPart(NiAVObject* object) {
  // Neither the graphics module nor the object has to exist. The visible count rises only when the
  // submission reports success.
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && object && graphics->SubmitObject(object)) ++VisibleEffectCount;
}

}  // namespace streaks

using namespace streaks;

GeEffectParticleImpl::GeEffectParticleImpl() : GeEffectNIFImpl(TYPE_PARTICLE_STREAKS) {}

GeEffectParticleImpl::~GeEffectParticleImpl() {
  m_streakMesh = nullptr;
  m_systems.RemoveAll();
  m_systemCount = 0;
}

// True means the procedure was submitted, not that the model is there; the model arrives through
// OnModelLoaded. Any other record kind is refused before the cast that relies on it.
bool GeEffectParticleImpl::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_PARTICLE_STREAKS) return false;
  const auto& particle = static_cast<const NifParticleDesc&>(desc);
  const std::string path = EffectFolderPath("Effect") + particle.modelFile;
  SetFilePath(particle.modelFile);
  SetStreakScale(particle.streakFactor);
  auto* procedure = new GeEffectCreateNifNodeProcedure(this, path, particle.textureFile);
  procedure->SetLoadPriority(async ? 1 : 0);
  procedure->SubmitWith(async);
  return true;
}

// The base class hears of a null node too, but then no mesh is built and Update has nothing to
// rebuild.
void GeEffectParticleImpl::OnModelLoaded(NiNode* node) {
  GeEffectNIFImpl::OnModelLoaded(node);
  if (!node) return;
  BuildStreakMesh();
  CollectParticleSystems(node);
}

void GeEffectParticleImpl::CollectParticleSystems(NiAVObject* object) {
  if (!object) return;
  if (auto* system = NiDynamicCast<NiParticles>(object)) {
    // A particle system ends the descent on its branch; whatever hangs below it is not searched.
    AddParticleSystem(system);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectParticleSystems(node->GetAt(i));
}

void GeEffectParticleImpl::AddParticleSystem(NiParticles* system) {
  if (!system) return;
  // Runs for the first system only. The mesh is submitted on its own rather than hung under the
  // model, so its effect and property state is set up here.
  if (m_systemCount == 0 && m_streakMesh) {
    m_streakMesh->UpdateEffects();
    m_streakMesh->UpdateProperties();
  }
  // The model itself is still submitted in Draw. Without this flag the particles would show both
  // as themselves and as streaks.
  system->SetAppCulled(true);
  // The count follows successful adds, because RebuildStreaks uses it as the index limit of the
  // array.
  if (m_systems.Add(system) != NI_ARRAY_INVALID_INDEX) ++m_systemCount;
}

// Allocates for the full 2048 quads once: 8192 vertices and 4096 triangles, both within 16 bits.
// The geometry data takes over the four buffers, hence NiAlloc.
void GeEffectParticleImpl::BuildStreakMesh() {
  const uint32_t vertexCount = 4 * kMaxQuads;
  GePoint3* vertices = NiAlloc<GePoint3>(vertexCount);
  NiColorA* colours = NiAlloc<NiColorA>(vertexCount);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(vertexCount);
  uint16_t* triangles = NiAlloc<uint16_t>(6 * kMaxQuads);
  // Corners 0 and 1 are the head of a streak at the particle, 2 and 3 its tail.
  static const NiTexCoord kCorners[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
  for (uint32_t q = 0; q < kMaxQuads; ++q) {
    const uint32_t e = 4 * q;
    for (uint32_t k = 0; k < 4; ++k) {
      vertices[e + k] = GePoint3{};
      // RebuildStreaks later writes alpha alone, so the black set here stays.
      colours[e + k] = NiColorA{0.0f, 0.0f, 0.0f, 1.0f};
      uv[e + k] = kCorners[k];
    }
    uint16_t* t = triangles + 6 * q;
    // Two triangles share the diagonal. Quad 1 starts at vertex 4 and gives 4, 5, 6 and 6, 5, 7.
    t[0] = uint16_t(e), t[1] = uint16_t(e + 1), t[2] = uint16_t(e + 2);
    t[3] = uint16_t(e + 2), t[4] = uint16_t(e + 1), t[5] = uint16_t(e + 3);
  }
  auto* data = new NiTriShapeDynamicData(uint16_t(vertexCount), vertices, nullptr, colours, uv, 1, 0,
                                         uint16_t(2 * kMaxQuads), triangles, 0, 0);
  m_streakMesh = new NiTriShape(data);
  // Nothing is drawn from the buffers until a rebuild sets the active counts.
  data->SetActiveVertexCount(0);
  data->SetActiveTriangleCount(0);
  data->SetConsistency(NiGeometryData::VOLATILE);
  NiBoundSphere bound;
  bound.SetCenterAndRadius(GePoint3{}, kNeverCulledRadius);
  data->SetBound(bound);
  m_quadsUsed = 0;
}

void GeEffectParticleImpl::Update(float dt) {
  GeEffectNIFImpl::Update(dt);
  RebuildStreaks();
}

void GeEffectParticleImpl::RebuildStreaks() {
  m_quadsUsed = 0;
  const GeEntitySceneHooks& hooks = GetEntitySceneHooks();
  const NiCamera* camera = hooks.camera ? hooks.camera() : nullptr;
  if (!camera || m_systemCount == 0 || !m_streakMesh) return;
  NiParticles* first = m_systems.GetAt(0);
  // One mesh has one render state, so the streaks of every system take that of the first.
  if (first) m_streakMesh->SetPropertyState(first->GetPropertyState());
  GePoint3 view;
  // Column 0 of a camera's world rotation is its viewing direction. Crossed with a velocity it
  // gives the sideways direction that turns the quad to the viewer.
  camera->GetWorldRotate().GetCol(0, view);
  NiGeometryData* mesh = m_streakMesh->GetModelData();
  GePoint3* vertices = mesh->GetVertices();
  NiColorA* colours = mesh->GetColors();
  // Counts, scale and each system's transform in locals: the float stores below could otherwise
  // overwrite them, so each particle would read them again.
  const uint32_t maxQuads = m_maxQuads;
  const float streakScale = m_streakScale;
  uint32_t used = 0;
  for (uint32_t i = 0; i < m_systemCount && used < maxQuads; ++i) {
    NiParticles* system = m_systems.GetAt(i);
    auto* data = system ? NiDynamicCast<NiParticlesData>(system->GetModelData()) : nullptr;
    if (!data || !data->GetVertices()) continue;
    const NiPSysParticleInfo* info = nullptr;
    // Velocities exist only in NiPSysData. For other particle data info stays null, the velocity
    // counts as zero and the quads collapse to a point.
    if (auto* psys = NiDynamicCast<NiPSysData>(data)) info = psys->GetParticleInfo();
    const GeMatrix3 R = system->GetWorldRotate();
    const GePoint3 T = system->GetWorldTranslate();
    const float s = system->GetWorldScale();
    // Velocities are directions: they are scaled and rotated like positions but not translated.
    // The streak scale lengthens them here.
    const float vs = s * streakScale;
    const GePoint3* positions = data->GetVertices();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    const NiColorA* particleColours = colours ? data->GetColors() : nullptr;
    // Takes no more than the room left. With 2000 quads used and 100 live particles, 48 are drawn
    // and the outer loop ends.
    const uint32_t count = std::min<uint32_t>(data->GetActiveVertexCount(), maxQuads - used);
    for (uint32_t p = 0; p < count; ++p) {
      const GePoint3 pos = R * (positions[p] * s) + T;
      const GePoint3 velocity = info ? info[p].m_kVelocity : GePoint3{};
      const GePoint3 vel = R * (velocity * vs);
      const float size = s * ((radii ? radii[p] : 1.0f) * (sizes ? sizes[p] : 1.0f));
      // Below a squared length of 0.1 the cross product has no dependable direction, so the width
      // becomes zero. For a velocity 10 long across the view and a size of 2, the quad is 10 long
      // and 4 wide.
      const GePoint3 half = vel.SqrLength() < 0.1f ? GePoint3{} : InlineUnitCross(view, vel) * size;
      const uint32_t e = 4 * used;
      vertices[e] = pos + half;
      vertices[e + 1] = pos - half;
      vertices[e + 2] = pos - vel + half;
      vertices[e + 3] = pos - vel - half;
      if (particleColours) {
        const float a = particleColours[p].a;
        colours[e].a = colours[e + 1].a = a;
        // The tail keeps a quarter of the head's alpha, so 0.8 fades to 0.2 along the streak.
        colours[e + 2].a = colours[e + 3].a = a * 0.25f;
      }
      ++used;
    }
  }
  m_quadsUsed = used;
  m_streakMesh->Update(0.0f);
  mesh->MarkAsChanged(kStreaksChanged);
  // The cast holds because BuildStreakMesh creates the data as the dynamic type. 100 quads give
  // 400 active vertices and 200 triangles.
  auto* dynamic = static_cast<NiTriShapeDynamicData*>(mesh);
  dynamic->SetActiveVertexCount(uint16_t(4 * m_quadsUsed));
  dynamic->SetActiveTriangleCount(uint16_t(2 * m_quadsUsed));
}

void GeEffectParticleImpl::Draw() {
  if (!IsVisible() || !m_root) return;
  SubmitStreakPart(m_streakMesh);
  SubmitStreakPart(m_root);
}

GeEffect* CreateParticleEffect() { return new GeEffectParticleImpl; }
