/*
 * Starts and stops the collision tables and routes each query about two volumes, or a volume and a
 * triangle, to the routine for their kinds. Start-up allocates the tables, fills them and only
 * then publishes them through one pointer; the dispatch methods at the end read that pointer and
 * answer false while it is null. Mixed pairs are entered in one order only, and the dispatch tries
 * the swapped cell when the direct one is empty. Shutdown withdraws the pointer before it frees
 * the cells. This state is global and has no locking.
 */
#include "scenegraph/collision/NiCollisionLibrary.h"

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// Tells that start-up has run, not that tables exist: after a failed allocation it stays true
// while g_published is null.
bool g_started = false;
NiCollisionTables g_tables;
// Published once every table is built; null while stopped.
const NiCollisionTables* g_published = nullptr;
NiCollisionHooks g_hooks;
// Shared by all callers of NiCollisionTemporarySphere, so two results in use at once are the same
// sphere.
NiSphereBV g_scratchSphere(1.0f, GePoint3{0.0f, 0.0f, 0.0f});

// Rows are the first kind, columns the second. With 6 kinds, (2, 1) gives 6 * 2 + 1 = 13 and its
// mirror (1, 2) gives 8, so the order of the arguments matters.
constexpr int32_t Cell(int32_t first, int32_t second) { return NI_BV_KINDS * first + second; }

// The cells are cleared explicitly because the dispatch reads null as "no routine for this pair".
// Returns null when the allocation fails, which the caller has to check.
template <class F>
F* AllocateCells(int32_t count) {
  F* cells = NiAlloc<F>(size_t(count));
  if (cells)
    for (int32_t i = 0; i < count; ++i) cells[i] = nullptr;
  return cells;
}

// Each mixed pair is entered once, in the order its routine expects: box with sphere has a cell,
// sphere with box stays null and is served by swapping. A new routine needs one cell, with the
// first index matching its first parameter. Pairs in neither order, such as box with lozenge,
// answer false.
void FillPairTests(NiBVTestFunction* t) {
  using K = NiBoundingVolume;
  t[Cell(K::SPHERE_BV, K::SPHERE_BV)] = &NiSphereSphereTest;
  t[Cell(K::BOX_BV, K::SPHERE_BV)] = &NiBoxSphereTest;
  t[Cell(K::BOX_BV, K::BOX_BV)] = &NiBoxBoxTest;
  t[Cell(K::BOX_BV, K::CAPSULE_BV)] = &NiBoxCapsuleTest;
  t[Cell(K::CAPSULE_BV, K::SPHERE_BV)] = &NiCapsuleSphereTest;
  t[Cell(K::CAPSULE_BV, K::CAPSULE_BV)] = &NiCapsuleCapsuleTest;
  // One union routine serves several second kinds, always with the union as first volume; two
  // unions have a routine of their own.
  t[Cell(K::UNION_BV, K::SPHERE_BV)] = &NiUnionTest;
  t[Cell(K::UNION_BV, K::BOX_BV)] = &NiUnionTest;
  t[Cell(K::UNION_BV, K::CAPSULE_BV)] = &NiUnionTest;
  t[Cell(K::UNION_BV, K::UNION_BV)] = &NiUnionUnionTest;
  t[Cell(K::UNION_BV, K::HALFSPACE_BV)] = &NiUnionTest;
  t[Cell(K::HALFSPACE_BV, K::SPHERE_BV)] = &NiHalfSpaceSphereTest;
  t[Cell(K::HALFSPACE_BV, K::BOX_BV)] = &NiHalfSpaceBoxTest;
  t[Cell(K::HALFSPACE_BV, K::CAPSULE_BV)] = &NiHalfSpaceCapsuleTest;
  t[Cell(K::HALFSPACE_BV, K::HALFSPACE_BV)] = &NiHalfSpaceHalfSpaceTest;
}

// Uses the same cell order as FillPairTests, so a routine added here must also take its volumes in
// the order of the cell's indices.
void FillPairFinds(NiBVFindFunction* f) {
  using K = NiBoundingVolume;
  f[Cell(K::SPHERE_BV, K::SPHERE_BV)] = &NiSphereSphereFindIntersect;
  f[Cell(K::BOX_BV, K::SPHERE_BV)] = &NiBoxSphereFindIntersect;
  f[Cell(K::BOX_BV, K::BOX_BV)] = &NiBoxBoxFindIntersect;
  f[Cell(K::BOX_BV, K::CAPSULE_BV)] = &NiBoxCapsuleFindIntersect;
  f[Cell(K::CAPSULE_BV, K::SPHERE_BV)] = &NiCapsuleSphereFindIntersect;
  f[Cell(K::CAPSULE_BV, K::CAPSULE_BV)] = &NiCapsuleCapsuleFindIntersect;
  f[Cell(K::UNION_BV, K::SPHERE_BV)] = &NiUnionFindIntersect;
  f[Cell(K::UNION_BV, K::BOX_BV)] = &NiUnionFindIntersect;
  f[Cell(K::UNION_BV, K::CAPSULE_BV)] = &NiUnionFindIntersect;
  f[Cell(K::UNION_BV, K::LOZENGE_BV)] = &NiUnionFindIntersect;
  f[Cell(K::UNION_BV, K::UNION_BV)] = &NiUnionUnionFindIntersect;
  f[Cell(K::UNION_BV, K::HALFSPACE_BV)] = &NiUnionFindIntersect;
  f[Cell(K::HALFSPACE_BV, K::SPHERE_BV)] = &NiHalfSpaceSphereFindIntersect;
  f[Cell(K::HALFSPACE_BV, K::BOX_BV)] = &NiHalfSpaceBoxFindIntersect;
  f[Cell(K::HALFSPACE_BV, K::CAPSULE_BV)] = &NiHalfSpaceCapsuleFindIntersect;
  f[Cell(K::HALFSPACE_BV, K::HALFSPACE_BV)] = &NiHalfSpaceHalfSpaceFindIntersect;
}

// Indexed by the volume's kind alone. Kinds not entered, such as the lozenge, keep null cells, and
// triangle queries on them answer false.
void FillTriangleTables(NiBVTriTestFunction* t, NiBVTriFindFunction* f) {
  using K = NiBoundingVolume;
  t[K::SPHERE_BV] = &NiSphereTriTest;
  f[K::SPHERE_BV] = &NiSphereTriFindIntersect;
  t[K::BOX_BV] = &NiBoxTriTest;
  f[K::BOX_BV] = &NiBoxTriFindIntersect;
  t[K::CAPSULE_BV] = &NiCapsuleTriTest;
  f[K::CAPSULE_BV] = &NiCapsuleTriFindIntersect;
  t[K::UNION_BV] = &NiUnionTriTest;
  f[K::UNION_BV] = &NiUnionTriFindIntersect;
  t[K::HALFSPACE_BV] = &NiHalfSpaceTriTest;
  f[K::HALFSPACE_BV] = &NiHalfSpaceTriFindIntersect;
}

// Serves both shutdown and a start-up in which only some allocations succeeded. The pointers are
// nulled so that a second call cannot free the same cells again.
void FreeTables() {
  NiMemFree(g_tables.pairTest);
  NiMemFree(g_tables.pairFind);
  NiMemFree(g_tables.triangleTest);
  NiMemFree(g_tables.triangleFind);
  g_tables.pairTest = nullptr;
  g_tables.pairFind = nullptr;
  g_tables.triangleTest = nullptr;
  g_tables.triangleFind = nullptr;
}

// Guards the table lookups: a kind outside 0 to 5 would index past the create and triangle tables
// or land in another pair's cell.
bool KindInRange(int32_t kind) { return kind >= 0 && kind < NI_BV_KINDS; }

}  // namespace

void NiCollisionStartup() {
  if (g_started) return;
  // Set before the allocations, so after a failed start-up further calls return at once; a new
  // attempt needs NiCollisionShutdown first.
  g_started = true;
  // Class registration and the create table come before the allocations and do not depend on them,
  // so they stay in place even when the query tables cannot be made.
  NiObjectFactory::RegisterCreateFunction("NiCollisionData", &NiCollisionData::CreateObject);
  for (int32_t kind : {NiBoundingVolume::BOX_BV, NiBoundingVolume::CAPSULE_BV, NiBoundingVolume::HALFSPACE_BV,
                       NiBoundingVolume::LOZENGE_BV, NiBoundingVolume::SPHERE_BV, NiBoundingVolume::UNION_BV})
    g_tables.create[kind] = NiBoundingVolume::GetKindCreator(kind);

  g_tables.pairTest = AllocateCells<NiBVTestFunction>(NI_BV_KINDS * NI_BV_KINDS);
  g_tables.pairFind = AllocateCells<NiBVFindFunction>(NI_BV_KINDS * NI_BV_KINDS);
  g_tables.triangleTest = AllocateCells<NiBVTriTestFunction>(NI_BV_KINDS);
  g_tables.triangleFind = AllocateCells<NiBVTriFindFunction>(NI_BV_KINDS);
  // All or nothing: a single failed allocation gives up the other three, so the dispatch never
  // meets a half-built set.
  if (!g_tables.pairTest || !g_tables.pairFind || !g_tables.triangleTest || !g_tables.triangleFind) {
    // No engine memory: the library stays without tables, and every query answers false.
    FreeTables();
    return;
  }
  FillPairTests(g_tables.pairTest);
  FillPairFinds(g_tables.pairFind);
  FillTriangleTables(g_tables.triangleTest, g_tables.triangleFind);
  // Published after filling, so whoever sees a non-null pointer sees complete tables. The hooks
  // follow and therefore stay null when the allocation failed.
  g_published = &g_tables;
  g_hooks.temporarySphere = &NiCollisionTemporarySphere;
  g_hooks.createSphere = &NiCollisionCreateSphereBV;
  g_hooks.createBoxFromPoints = &NiCollisionCreateBoxBVFromPoints;
}

void NiCollisionShutdown() {
  if (!g_started) return;
  g_started = false;
  NiObjectFactory::UnregisterCreateFunction("NiCollisionData");
  for (NiBVCreateFunction& entry : g_tables.create) entry = nullptr;
  // Withdrawn before the cells are freed, so the published pointer never leads to released tables.
  // Cell arrays taken from the tables earlier must not be used after shutdown.
  g_published = nullptr;
  FreeTables();
  g_hooks = NiCollisionHooks{};
}

// Also true when start-up ran but got no tables; NiGetCollisionTables tells whether queries can be
// answered.
bool NiCollisionIsStarted() { return g_started; }

const NiCollisionTables* NiGetCollisionTables() { return g_published; }

// Refers to the live global, so the pointers seen through a kept reference turn null at shutdown.
const NiCollisionHooks& NiGetCollisionHooks() { return g_hooks; }

// ---- hooks

NiBoundingVolume* NiCollisionTemporarySphere(float radius, const GePoint3& centre) {
  // Both fields are overwritten on each call, so nothing carries over from the previous user of
  // the sphere.
  g_scratchSphere.m_kCenter = centre;
  g_scratchSphere.m_fRadius = radius;
  return &g_scratchSphere;
}

NiBoundingVolume* NiCollisionCreateSphereBV(float radius, const GePoint3& centre) {
  return new NiSphereBV(radius, centre);
}

NiBoundingVolume* NiCollisionCreateBoxBVFromPoints(uint16_t count, const GePoint3* points) {
  if (count == 0 || !points) return nullptr;
  auto* box = new NiBoxBV;
  box->FitPoints(count, points);
  return box;
}

// ---- dispatch

NiBVCreateFunction NiBoundingVolume::GetCreateTableEntry(int32_t kind) {
  // Reads g_tables directly rather than g_published, so volumes can still be created when the
  // query tables failed to allocate.
  return KindInRange(kind) ? g_tables.create[kind] : nullptr;
}

// Looks up the cell for (a, b) first, then the mirror. For a sphere a and a box b the direct cell
// is empty, so the box-sphere routine runs with b as its first volume. Each velocity moves along
// with its volume; the yes-or-no answer needs no further conversion.
bool NiBoundingVolume::TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                const NiBoundingVolume& b, const GePoint3& velocityB) {
  const int32_t ka = a.Type(), kb = b.Type();
  if (!g_published || !KindInRange(ka) || !KindInRange(kb)) return false;
  if (NiBVTestFunction test = g_published->pairTest[Cell(ka, kb)]) return test(time, a, velocityA, b, velocityB);
  if (NiBVTestFunction test = g_published->pairTest[Cell(kb, ka)]) return test(time, b, velocityB, a, velocityA);
  // Neither the cell nor its mirror has a routine.
  return false;
}

bool NiBoundingVolume::FindIntersectPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                         const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                         GePoint3& contactPoint, bool computeNormals, GePoint3& normalA,
                                         GePoint3& normalB) {
  const int32_t ka = a.Type(), kb = b.Type();
  if (!g_published || !KindInRange(ka) || !KindInRange(kb)) return false;
  // The direct cell wins when present, and its routine's result is final: a false from it does not
  // lead to a try of the mirror.
  if (NiBVFindFunction find = g_published->pairFind[Cell(ka, kb)])
    return find(time, a, velocityA, b, velocityB, contactTime, contactPoint, computeNormals, normalA, normalB);
  // The mirror, with each normal still going to its own volume.
  if (NiBVFindFunction find = g_published->pairFind[Cell(kb, ka)])
    return find(time, b, velocityB, a, velocityA, contactTime, contactPoint, computeNormals, normalB, normalA);
  // The output arguments have not been touched on this path, so callers may read them only after a
  // true result.
  return false;
}

bool NiBoundingVolume::TestTriangle(float time, const NiBoundingVolume& v, const GePoint3& velocityV,
                                    const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                                    const GePoint3& velocityTriangle) {
  const int32_t kind = v.Type();
  if (!g_published || !KindInRange(kind)) return false;
  NiBVTriTestFunction test = g_published->triangleTest[kind];
  // A kind without a triangle routine gives false, the same answer as a miss.
  return test && test(time, v, velocityV, p0, p1, p2, velocityTriangle);
}

bool NiBoundingVolume::FindIntersectTriangle(float time, const NiBoundingVolume& v, const GePoint3& velocityV,
                                             const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                                             const GePoint3& velocityTriangle, float& contactTime,
                                             GePoint3& contactPoint, bool computeNormals, GePoint3& normalV,
                                             GePoint3& normalTriangle) {
  const int32_t kind = v.Type();
  if (!g_published || !KindInRange(kind)) return false;
  NiBVTriFindFunction find = g_published->triangleFind[kind];
  // The volume comes first in this table's only argument order, so the normals need no swapping
  // here. With no routine the outputs keep their earlier values.
  return find && find(time, v, velocityV, p0, p1, p2, velocityTriangle, contactTime, contactPoint, computeNormals,
                      normalV, normalTriangle);
}
