// The concrete geometry kinds: triangle lists, strips, lines and particles.
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"

NiImplementRTTI(NiTriShape, NiTriBasedGeom);
NiImplementRTTI(NiTriStrips, NiTriBasedGeom);
NiImplementRTTI(NiLines, NiGeometry);
NiImplementRTTI(NiParticles, NiGeometry);
// The four kinds need a default constructor for cloning too: CreateClone, defined by the macro
// below, starts from an empty object of the same class and lets CopyMembers fill it. CopyMembers
// goes straight to the NiGeometry version, also for the two kinds derived from NiTriBasedGeom.
NiImplementCreate(NiTriShape)
NiImplementCreate(NiTriStrips)
NiImplementCreate(NiLines)
NiImplementCreate(NiParticles)

#define NI_GEOMETRY_KIND_COMMON(classname, base)                                               \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                            \
    classname* clone = new classname;                                                      \
    CopyMembers(clone, process);                                                           \
    return clone;                                                                          \
  }                                                                                        \
  void classname::CopyMembers(classname* dest, NiCloningProcess& process) {                \
    NiGeometry::CopyMembers(dest, process);                                                \
  }                                                                                        \
  void classname::GetViewerStrings(NiViewerTextArray* strings) {                           \
    base::GetViewerStrings(strings);                                                       \
    if (strings) strings->Add(NiGetViewerTitle(#classname));                               \
  }
NI_GEOMETRY_KIND_COMMON(NiTriShape, NiTriBasedGeom)
NI_GEOMETRY_KIND_COMMON(NiTriStrips, NiTriBasedGeom)
NI_GEOMETRY_KIND_COMMON(NiLines, NiGeometry)
NI_GEOMETRY_KIND_COMMON(NiParticles, NiGeometry)
#undef NI_GEOMETRY_KIND_COMMON

namespace {

// Turns three vertex indices into pointers for both GetTriangle methods. An index at or beyond the
// vertex count, or missing positions, gives false and leaves the outputs unset. The pointers lead
// into the data's own array: the caller must not free them, and they are valid only as long as
// that array is.
bool CornerPointers(NiGeometryData* data, uint16_t i0, uint16_t i1, uint16_t i2, GePoint3*& p0, GePoint3*& p1,
                    GePoint3*& p2) {
  GePoint3* vertices = data->GetVertices();
  const uint16_t n = data->GetVertexCount();
  if (!vertices || i0 >= n || i1 >= n || i2 >= n) return false;
  p0 = vertices + i0;
  p1 = vertices + i1;
  p2 = vertices + i2;
  return true;
}

}  // namespace

// ---- triangle lists ---------------------------------------------------------------------------

NiTriShape::NiTriShape(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                       uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles, uint16_t* triList)
    : NiTriBasedGeom(
          new NiTriShapeData(vertices, vertex, normal, color, texture, textureSets, nbtMethod, triangles, triList)) {}

NiTriShape::NiTriShape(NiTriShapeData* data) : NiTriBasedGeom(data) {}

void NiTriShape::RenderImmediate(NiRenderer* renderer) {
  // A null renderer draws nothing. PrepareRender comes before the draw call in each of the four
  // kinds; only the renderer function called last differs.
  if (!renderer) return;
  PrepareRender(renderer);
  renderer->RenderShape(this);
}

bool NiTriShape::GetTriangle(uint16_t triangle, GePoint3*& p0, GePoint3*& p1, GePoint3*& p2) {
  auto* data = NiDynamicCast<NiTriShapeData>(m_spModelData);
  // Tests the triangle's last index, so a trailing incomplete triple is refused. With a list
  // length of 12, triangle 3 needs entry 11 and passes, while triangle 4 needs entry 14 and fails.
  // The product is computed in unsigned int, so it does not wrap at 16 bits.
  if (!data || !data->GetTriList() || 3u * triangle + 2 >= data->GetTriListLength()) return false;
  const uint16_t* tri = data->GetTriList() + 3u * triangle;
  return CornerPointers(data, tri[0], tri[1], tri[2], p0, p1, p2);
}

// ---- strips -----------------------------------------------------------------------------------

void NiTriStrips::RenderImmediate(NiRenderer* renderer) {
  if (!renderer) return;
  PrepareRender(renderer);
  renderer->RenderTristrips(this);
}

bool NiTriStrips::GetTriangle(uint16_t triangle, GePoint3*& p0, GePoint3*& p1, GePoint3*& p2) {
  auto* data = NiDynamicCast<NiTriStripsData>(m_spModelData);
  // The range is checked here because GetTriangleIndices returns no success value. The indices it
  // delivers are still checked against the vertex count by CornerPointers.
  if (!data || triangle >= data->GetTriangleCount() || !data->GetStripLists()) return false;
  uint16_t i0 = 0, i1 = 0, i2 = 0;
  data->GetTriangleIndices(triangle, i0, i1, i2);
  return CornerPointers(data, i0, i1, i2, p0, p1, p2);
}

// ---- lines and particles ----------------------------------------------------------------------

void NiLines::RenderImmediate(NiRenderer* renderer) {
  if (!renderer) return;
  PrepareRender(renderer);
  renderer->Do_RenderLines(this);
}

// Lines and particles share this handling: the state goes to KeepLightsOnly and nothing else is
// done with it here.
void NiLines::UpdateEffectsDownward(NiDynamicEffectState* state) { KeepLightsOnly(state); }

// Builds the data object from the arrays and hands it to the base. There is no parameter for
// texture coordinates, unlike the triangle list constructor above.
NiParticles::NiParticles(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiQuat* rotations,
                         float* rotationAngles, GePoint3* rotationAxes)
    : NiGeometry(new NiParticlesData(vertices, vertex, normal, color, rotations, rotationAngles, rotationAxes)) {}

void NiParticles::RenderImmediate(NiRenderer* renderer) {
  if (!renderer) return;
  PrepareRender(renderer);
  renderer->Do_RenderPoints(this);
}

void NiParticles::UpdateEffectsDownward(NiDynamicEffectState* state) { KeepLightsOnly(state); }

// The argument is ignored: particle data is set to VOLATILE in either case. Only bits 12 to 15
// change, so dirty flags 0x4002 become 0x8002 and pending change flags survive. Without model data
// nothing happens.
void NiParticles::SetDefaultConsistency(bool) {
  if (m_spModelData) m_spModelData->SetConsistency(NiGeometryData::VOLATILE);
}
