/*
 * Reads and writes a plane as its normal followed by its constant, in the same order both ways,
 * and formats one as text for the viewer.
 */
#include "scenegraph/core/scene/NiPlane.h"

#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

void NiPlane::LoadBinary(NiNifStream& stream) {
  m_kNormal.LoadBinary(stream);
  stream.ReadValue(m_fConstant);
}

void NiPlane::SaveBinary(NiNifStream& stream) const {
  m_kNormal.SaveBinary(stream);
  stream.WriteValue(m_fConstant);
}

char* NiGetViewerPlaneString(const char* label, const NiPlane& p) {
  const char* text = label ? label : "";
  // Each %g needs at most 12 characters, as in -1.17549e-38.
  return NiViewerFormat(std::strlen(text) + 80, "%s = (%g,%g,%g), %g", text, double(p.m_kNormal.x),
                        double(p.m_kNormal.y), double(p.m_kNormal.z), double(p.m_fConstant));
}
