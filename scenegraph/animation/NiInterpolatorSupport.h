// Building blocks shared by the interpolator classes (private to the animation library):
// typed links, key-time spans and the folding test.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiInterpolator.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

// A link read and resolved at once; an object of another class fails the load as corrupt.
template <class T>
T* NiReadLinkedObject(NiNifStream& stream) {
  NiObject* object = stream.ReadObjectRef();
  T* typed = NiDynamicCast<T>(object);
  if (object && !typed) stream.SetCorrupt();
  return typed;
}

// The next link of those read with ReadLinkID, with the same class rule.
template <class T>
T* NiResolveLinkedObject(NiNifStream& stream) {
  NiObject* object = stream.ResolveNextLink();
  T* typed = NiDynamicCast<T>(object);
  if (object && !typed) stream.SetCorrupt();
  return typed;
}

// Files before 10.1.0.104 link data objects where newer ones link interpolators.
inline bool NiBeforeInterpolators(const NiNifStream& stream) {
  return stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 104);
}

// Old files: reads the data link after the class's fields (sets `pending`).
inline void NiReadOldDataLink(NiNifStream& stream, bool& pending) {
  pending = NiBeforeInterpolators(stream);
  if (pending) stream.ReadLinkID();
}

// Old files: the data link read at load becomes the controller's interpolator over the data,
// its constant keys folded. A link to another class fails the load as corrupt.
template <class Data, class Interpolator, class Controller>
void NiLinkOldData(NiNifStream& stream, bool& pending, Controller* controller) {
  if (!pending) return;
  pending = false;
  if (Data* data = NiResolveLinkedObject<Data>(stream)) {
    NiPointer<NiInterpolator> interpolator = new Interpolator(data);
    controller->SetInterpolator(interpolator);
    interpolator->FoldConstantKeys();
  }
}

// Smallest first and largest last key time over the channels added; 0 and 0 when none was.
class NiKeySpan {
public:
  void Add(float first, float last) {
    if (first < m_fBegin) m_fBegin = first;
    if (last > m_fEnd) m_fEnd = last;
  }
  template <class K>
  void AddKeys(const K* keys, uint32_t n, uint8_t stride) {
    if (keys && n > 0) Add(keys->m_fTime, NiKeyAt(keys, n - 1, stride)->m_fTime);
  }
  // The three axes of an Euler rotation key, each that has keys.
  void AddEulerAxes(const AxesQuatKey& key) {
    for (int axis = 0; axis < 3; ++axis) AddKeys(key.m_apkKeys[axis], key.m_auiNumKeys[axis], key.m_aucKeySize[axis]);
  }
  void Report(float& begin, float& end) const {
    const bool moved = m_fBegin != NI_INFINITY && m_fEnd != -NI_INFINITY;
    begin = moved ? m_fBegin : 0.0f;
    end = moved ? m_fEnd : 0.0f;
  }

private:
  float m_fBegin = NI_INFINITY;
  float m_fEnd = -NI_INFINITY;
};

// Whether a channel's keys fold into a pose: exactly one key, or linear or step keys that
// all hold the first key's value (compared exactly). Euler arrays are the caller's case.
template <class K, class Same>
bool NiKeysFold(const K* keys, uint32_t n, AnimKey::KeyType type, uint8_t stride, Same same) {
  if (!keys || n == 0) return false;
  if (n == 1) return true;
  if (type != AnimKey::LINKEY && type != AnimKey::HOLDKEY) return false;
  for (uint32_t i = 1; i < n; ++i) {
    if (!same(*keys, *NiKeyAt(keys, i, stride))) return false;
  }
  return true;
}
