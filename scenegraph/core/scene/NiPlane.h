// A plane of the scene graph (BSP nodes, texture-effect clipping, half-space volumes): the
// points x with normal . x = constant. NIF form: the normal (three 32-bit floats), then the
// constant (one 32-bit float).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiNifStream;

struct NiPlane {
  enum Side : int32_t { NO_SIDE = 0, POSITIVE_SIDE = 1, NEGATIVE_SIDE = 2 };

  GePoint3 m_kNormal{0.0f, 0.0f, 0.0f};
  float m_fConstant = 0.0f;

  int32_t WhichSide(const GePoint3& point) const {
    const float d = m_kNormal.x * point.x + m_kNormal.y * point.y + m_kNormal.z * point.z - m_fConstant;
    return d > 0.0f ? POSITIVE_SIDE : (d < 0.0f ? NEGATIVE_SIDE : NO_SIDE);
  }
  // Exact comparison of the four floats (a NaN differs even from itself).
  bool operator==(const NiPlane& o) const {
    return m_kNormal.x == o.m_kNormal.x && m_kNormal.y == o.m_kNormal.y && m_kNormal.z == o.m_kNormal.z &&
           m_fConstant == o.m_fConstant;
  }
  bool operator!=(const NiPlane& o) const { return !(*this == o); }

  void LoadBinary(NiNifStream& stream);
  void SaveBinary(NiNifStream& stream) const;
};

// "label = (x,y,z), d"
char* NiGetViewerPlaneString(const char* label, const NiPlane& plane);
