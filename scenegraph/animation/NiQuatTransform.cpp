/*
 * Combines, inverts and streams transforms whose translation, rotation and scale may each be
 * missing. The operations start from a result with all parts invalid and fill in a part only when
 * its inputs are valid, so a missing part stays missing through a chain of calls. Inverse and
 * Compose treat the parts as one spatial transform, while InvertParts and CombineParts handle each
 * part by itself. Validity lives in the float values themselves, which is why streaming and
 * comparison work on them unchanged.
 */
#include "scenegraph/animation/NiQuatTransform.h"

#include <cmath>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// 1 / s, or 0 where that is not finite (a zero scale), as GeTransform::Invert does.
float InverseScale(float s) {
  // A scale too small to invert also gives 0: 1e-39 would need 1e39, beyond a float's range.
  const float inverse = 1.0f / s;
  return std::isfinite(inverse) ? inverse : 0.0f;
}

NiQuat NormalizedProduct(const NiQuat& a, const NiQuat& b) {
  NiQuat product = a * b;
  // Normalising keeps rounding errors from building up over repeated products.
  product.Normalize();
  return product;
}

}  // namespace

NiQuatTransform::NiQuatTransform()
    : m_kTranslate{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT},
      m_kRotate(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT),
      m_fScale(NI_INVALID_FLOAT) {}

void NiQuatTransform::InvalidateTranslate() { m_kTranslate = GePoint3{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT}; }

void NiQuatTransform::InvalidateRotate() {
  // IsRotateValid looks at x alone, but all four are set so that two invalidated rotations compare
  // equal.
  m_kRotate.Set(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT);
}

void NiQuatTransform::MakeInvalid() {
  InvalidateTranslate();
  InvalidateRotate();
  InvalidateScale();
}

bool NiQuatTransform::operator==(const NiQuatTransform& other) const {
  return m_kTranslate == other.m_kTranslate && m_kRotate == other.m_kRotate && m_fScale == other.m_fScale;
}

// The counterpart of CombineParts: for a nonzero scale, combining the result with the original
// gives translation 0 and scale 1. The translation is negated without regard to rotation or scale.
NiQuatTransform NiQuatTransform::InvertParts() const {
  NiQuatTransform result;
  if (IsScaleValid()) result.m_fScale = InverseScale(m_fScale);
  if (IsRotateValid()) result.m_kRotate = m_kRotate.Conjugate();
  if (IsTranslateValid()) result.m_kTranslate = -m_kTranslate;
  return result;
}

// Undoes scale and rotation on the negated translation as well. Scale 2, no turn and translation
// (4, 0, 0) give scale 0.5 and translation (-2, 0, 0).
NiQuatTransform NiQuatTransform::Inverse() const {
  NiQuatTransform result;
  float inverseScale = 1.0f;
  if (IsScaleValid()) {
    inverseScale = InverseScale(m_fScale);
    result.m_fScale = inverseScale;
  }
  // Used as constructed when the rotation is invalid, so it has to start as the identity.
  GeMatrix3 inverseRotation;
  if (IsRotateValid()) {
    result.m_kRotate = m_kRotate.Conjugate();
    result.m_kRotate.ToRotation(inverseRotation);
  }
  if (IsTranslateValid()) result.m_kTranslate = inverseScale * (inverseRotation * -m_kTranslate);
  return result;
}

NiQuatTransform NiQuatTransform::Compose(const NiQuatTransform& other) const {
  NiQuatTransform result;
  const bool scales = IsScaleValid() && other.IsScaleValid();
  const bool rotations = IsRotateValid() && other.IsRotateValid();
  if (scales) result.m_fScale = m_fScale * other.m_fScale;
  if (rotations) result.m_kRotate = NormalizedProduct(m_kRotate, other.m_kRotate);
  if (IsTranslateValid() && other.IsTranslateValid()) {
    GeMatrix3 rotation;
    if (rotations) m_kRotate.ToRotation(rotation);
    // This scale alone, so that Inverse() * t is the identity also for scaled transforms.
    const float factor = IsScaleValid() ? m_fScale : 1.0f;
    // With no turn, t1 = (1, 0, 0), s1 = 2 and t2 = (3, 0, 0) give (7, 0, 0); the other scale
    // plays no part.
    result.m_kTranslate = m_kTranslate + factor * (rotation * other.m_kTranslate);
  }
  return result;
}

NiQuatTransform NiQuatTransform::CombineParts(const NiQuatTransform& other) const {
  NiQuatTransform result;
  if (IsScaleValid() && other.IsScaleValid()) result.m_fScale = m_fScale * other.m_fScale;
  if (IsRotateValid() && other.IsRotateValid()) result.m_kRotate = NormalizedProduct(m_kRotate, other.m_kRotate);
  if (IsTranslateValid() && other.IsTranslateValid()) result.m_kTranslate = m_kTranslate + other.m_kTranslate;
  return result;
}

void NiQuatTransform::LoadBinary(NiNifStream& stream) {
  GeLoadPoint(stream, m_kTranslate);
  m_kRotate.LoadBinary(stream);
  stream.ReadValue(m_fScale);
  // From this version on there are no validity bytes to read; an invalid part is known by its
  // stored marker value.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 110)) return;
  uint8_t valid[3] = {};
  for (uint8_t& byte : valid) stream.ReadValue(byte);
  if (!valid[0]) InvalidateTranslate();
  if (!valid[1]) InvalidateRotate();
  if (!valid[2]) InvalidateScale();
}

void NiQuatTransform::SaveBinary(NiNifStream& stream) const {
  // Written as held (no snapping), so that a saved value reads back equal.
  GeSavePoint(stream, m_kTranslate);
  stream.WriteValue(m_kRotate.m_fW);
  stream.WriteValue(m_kRotate.m_fX);
  stream.WriteValue(m_kRotate.m_fY);
  stream.WriteValue(m_kRotate.m_fZ);
  stream.WriteValue(m_fScale);
}

void NiQuatTransform::GetViewerStrings(NiViewerTextArray* strings) const {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiQuatTransform"));
  strings->Add(GeGetViewerPointString("m_kTranslate", m_kTranslate));
  strings->Add(m_kRotate.GetViewerString("m_kRotate"));
  strings->Add(NiGetViewerValueString("m_fScale", m_fScale));
}
