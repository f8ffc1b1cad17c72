// Start and stop of the collision library: while it runs the NIF class "NiCollisionData" is
// known to the object factory, volume records are read through the per-kind create table, every
// pair of volumes (and a volume with a triangle) reaches its routine through the pair and
// triangle tables, and three volume factories are published as hooks. Both are idempotent; the
// engine calls them through its library table.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiBoundingVolume;
class NiNifStream;

// A new volume of one kind read from the record after its kind code; depth is the union
// nesting of the record.
using NiBVCreateFunction = NiBoundingVolume* (*)(NiNifStream& stream, uint32_t depth);
// Whether a and b meet at some moment of [0, time] while moving at their velocities.
using NiBVTestFunction = bool (*)(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                  const NiBoundingVolume& b, const GePoint3& velocityB);
// Their first contact: its time, point and (when asked) the unit normal of each volume.
using NiBVFindFunction = bool (*)(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                  const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                  GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);
// The same for a volume and the triangle p0, p1, p2 moving at one velocity.
using NiBVTriTestFunction = bool (*)(float time, const NiBoundingVolume& v, const GePoint3& velocityV,
                                     const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                                     const GePoint3& velocityTriangle);
using NiBVTriFindFunction = bool (*)(float time, const NiBoundingVolume& v, const GePoint3& velocityV,
                                     const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                                     const GePoint3& velocityTriangle, float& contactTime, GePoint3& contactPoint,
                                     bool computeNormals, GePoint3& normalV, GePoint3& normalTriangle);

inline constexpr int32_t NI_BV_KINDS = 6;

// Pair cells at 6 × kind of the first volume + kind of the second; an empty cell is served by
// its mirror. Triangle cells by the volume's kind, without mirrors.
struct NiCollisionTables {
  NiBVCreateFunction create[NI_BV_KINDS] = {};
  NiBVTestFunction* pairTest = nullptr;
  NiBVFindFunction* pairFind = nullptr;
  NiBVTriTestFunction* triangleTest = nullptr;
  NiBVTriFindFunction* triangleFind = nullptr;
};

// The volume factories the start-up publishes; all null while the library is stopped.
struct NiCollisionHooks {
  NiBoundingVolume* (*temporarySphere)(float radius, const GePoint3& centre) = nullptr;
  NiBoundingVolume* (*createSphere)(float radius, const GePoint3& centre) = nullptr;
  NiBoundingVolume* (*createBoxFromPoints)(uint16_t count, const GePoint3* points) = nullptr;
};

void NiCollisionStartup();
void NiCollisionShutdown();
bool NiCollisionIsStarted();
// Null while the library is stopped (or when its tables could not be allocated).
const NiCollisionTables* NiGetCollisionTables();
const NiCollisionHooks& NiGetCollisionHooks();

// One process-wide scratch sphere set to the centre and radius: not to be kept or freed; the
// next call overwrites it. Main thread only.
NiBoundingVolume* NiCollisionTemporarySphere(float radius, const GePoint3& centre);
// A new sphere owned by the caller.
NiBoundingVolume* NiCollisionCreateSphereBV(float radius, const GePoint3& centre);
// A new box fitted around the points (NiBoxBV::FitPoints); null for no points.
NiBoundingVolume* NiCollisionCreateBoxBVFromPoints(uint16_t count, const GePoint3* points);
