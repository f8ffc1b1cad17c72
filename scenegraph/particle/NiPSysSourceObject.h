// What the force and field modifiers share about the scene object that places their force: its
// transform in the particles' space, directions carried into that space, the object read from a
// file, followed by clones, compared and shown; and the checks that keep file values finite.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiAVObject;
class NiCloningProcess;
class NiNifStream;
class NiParticleSystem;

// inverse(system world) * (object world); the object's world alone without a system.
GeTransform NiPSysSourceTransform(const NiParticleSystem* system, const NiAVObject* object);
// The vector at unit length; (0, 0, 0) for one of length 1e-6 or less (or not finite).
GePoint3 NiPSysUnit(const GePoint3& v);
// The object kept after a load: only while a top-level object of the load (or one of its
// parents) holds it, else null (nothing would keep it alive).
NiAVObject* NiPSysKeptByLoad(NiNifStream& stream, NiAVObject* object);
// The object's clone when it was cloned in the same operation, else the object.
NiAVObject* NiPSysClonedSource(NiCloningProcess& process, NiAVObject* object);
// Equal when both are absent, or both present and equal by their own comparison.
bool NiPSysSourcesEqual(NiAVObject* a, NiAVObject* b);
// "<label> = <name>", or "None" without an object.
char* NiPSysViewerObjectString(const char* label, const NiAVObject* object);
char* NiPSysViewerPointString(const char* label, const GePoint3& p);

// Reads a float; a value that is no finite number keeps `fallback`.
void NiPSysReadFinite(NiNifStream& stream, float& value, float fallback);
void NiPSysReadFinite(NiNifStream& stream, GePoint3& value, const GePoint3& fallback);
void NiPSysWritePoint(NiNifStream& stream, const GePoint3& value);
