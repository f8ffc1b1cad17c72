// The animated transform value: translation, rotation and uniform scale, each of which can
// be marked invalid on its own. Stored in NIF blocks as translation (3 f32), rotation
// (w, x, y, z) and scale; files before 10.1.0.110 add a validity byte per part.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/scene/NiQuat.h"

class NiNifStream;
class NiViewerTextArray;

// A value component that has no meaning; compared exactly, never a real value.
inline constexpr float NI_INVALID_FLOAT = -3.4028235e38f;
// The bool interpolators' third state.
inline constexpr uint8_t NI_INVALID_BOOL = 2;

class NiQuatTransform {
public:
  // All eight floats invalid.
  NiQuatTransform();
  NiQuatTransform(const GePoint3& translate, const NiQuat& rotate, float scale)
      : m_kTranslate(translate), m_kRotate(rotate), m_fScale(scale) {}

  // A part is invalid when its marker component is: translation x, rotation x, the scale.
  bool IsTranslateValid() const { return m_kTranslate.x != NI_INVALID_FLOAT; }
  bool IsRotateValid() const { return m_kRotate.m_fX != NI_INVALID_FLOAT; }
  bool IsScaleValid() const { return m_fScale != NI_INVALID_FLOAT; }
  bool IsInvalid() const { return !IsTranslateValid() && !IsRotateValid() && !IsScaleValid(); }

  void SetTranslate(const GePoint3& t) { m_kTranslate = t; }
  void SetRotate(const NiQuat& r) { m_kRotate = r; }
  void SetScale(float s) { m_fScale = s; }
  // Every component of the part becomes invalid.
  void InvalidateTranslate();
  void InvalidateRotate();
  void InvalidateScale() { m_fScale = NI_INVALID_FLOAT; }
  void MakeInvalid();

  // All eight floats equal, exactly.
  bool operator==(const NiQuatTransform& other) const;
  bool operator!=(const NiQuatTransform& other) const { return !(*this == other); }

  // Each valid part inverted on its own: 1/s, the conjugate, -t.
  NiQuatTransform InvertParts() const;
  // The inverse transform; invalid parts count as neutral in the translation.
  NiQuatTransform Inverse() const;
  // this * other: t1 + s1 r1 t2, r1 r2, s1 s2; a part is valid only when both are (the
  // translation uses s1 and r1 only when they are valid).
  NiQuatTransform Compose(const NiQuatTransform& other) const;
  NiQuatTransform operator*(const NiQuatTransform& other) const { return Compose(other); }
  // s1 s2, the normalised r1 r2 and t1 + t2, each only when both parts are valid.
  NiQuatTransform CombineParts(const NiQuatTransform& other) const;

  // The NIF form; before 10.1.0.110 a validity byte of 0 invalidates its part.
  void LoadBinary(NiNifStream& stream);
  void SaveBinary(NiNifStream& stream) const;
  // "NiQuatTransform" and its three members.
  void GetViewerStrings(NiViewerTextArray* strings) const;

  GePoint3 m_kTranslate;
  NiQuat m_kRotate;
  float m_fScale;
};
