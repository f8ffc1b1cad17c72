/*
 * Helpers for modifiers whose force is placed by a scene object: transforms and unit vectors, the
 * life of the object pointer across loading and cloning, viewer text, and checked reads. They are
 * free functions without shared state, so they can be called in any order.
 */
#include "scenegraph/particle/NiPSysSourceObject.h"

#include <cmath>
#include <cstring>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

// Deepest parent chain walked to find what keeps a source object alive.
constexpr uint32_t kSourceMaxParentDepth = 1024;

}  // namespace

// The product applies right to left, object space to world and then world to system space. Without
// rotation or scale, a system at x 10 and an object at x 12 give a translation of x 2.
GeTransform NiPSysSourceTransform(const NiParticleSystem* system, const NiAVObject* object) {
  GeTransform t;
  t.MakeIdentity();
  if (!object) return t;
  if (!system) return object->GetWorldTransform();
  return system->GetWorldTransform().Invert() * object->GetWorldTransform();
}

GePoint3 NiPSysUnit(const GePoint3& v) {
  const float length = std::sqrt(v.SqrLength());
  // The comparison is negated so that a NaN length fails it too; isfinite catches squares that
  // overflowed.
  if (!(length > 1e-6f) || !std::isfinite(length)) return GePoint3{0.0f, 0.0f, 0.0f};
  return GePoint3{v.x / length, v.y / length, v.z / length};
}

NiAVObject* NiPSysKeptByLoad(NiNifStream& stream, NiAVObject* object) {
  uint32_t depth = 0;
  // Climbs from the object through its parents and looks for each among the load's top-level
  // objects. A match returns the object itself, not the ancestor, and the depth limit ends the
  // walk even if the parents form a ring.
  for (const NiAVObject* at = object; at && depth < kSourceMaxParentDepth; at = at->GetParent(), ++depth) {
    for (uint32_t i = 0; i < stream.GetObjectCount(); ++i) {
      if (stream.GetObjectAt(i) == at) return object;
    }
  }
  return nullptr;
}

NiAVObject* NiPSysClonedSource(NiCloningProcess& process, NiAVObject* object) {
  if (!object) return nullptr;
  if (auto* clone = NiDynamicCast<NiAVObject>(process.GetClone(object))) return clone;
  // An object outside the cloned part stays shared between the original and the clone.
  return object;
}

bool NiPSysSourcesEqual(NiAVObject* a, NiAVObject* b) {
  if (!a || !b) return a == b;
  return a == b || a->IsEqual(b);
}

char* NiPSysViewerObjectString(const char* label, const NiAVObject* object) {
  const char* name = object ? object->GetName().c_str() : nullptr;
  return NiGetViewerTextString(label, object ? (name ? name : "") : "None");
}

char* NiPSysViewerPointString(const char* label, const GePoint3& p) {
  return NiViewerFormat(std::strlen(label) + 64, "%s = (%g, %g, %g)", label, double(p.x), double(p.y), double(p.z));
}

void NiPSysReadFinite(NiNifStream& stream, float& value, float fallback) {
  float read = 0.0f;
  stream.ReadValue(read);
  // The value has left the stream even when it is rejected, so the fields after it still line up.
  value = std::isfinite(read) ? read : fallback;
}

void NiPSysReadFinite(NiNifStream& stream, GePoint3& value, const GePoint3& fallback) {
  GePoint3 read{};
  stream.ReadValue(read.x);
  stream.ReadValue(read.y);
  stream.ReadValue(read.z);
  // One bad component replaces the whole point, never a mix of read and fallback values.
  value = std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z) ? read : fallback;
}

void NiPSysWritePoint(NiNifStream& stream, const GePoint3& value) {
  stream.WriteValue(value.x);
  stream.WriteValue(value.y);
  stream.WriteValue(value.z);
}
