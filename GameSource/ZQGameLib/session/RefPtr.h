// Releasing a counted reference held in a slot: an interlocked decrement, deletion through the
// object's own delete operation at zero. The slot is left as it is.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"

namespace RefPtr {

// The count after the release; 0 for an empty slot or when the object was deleted.
template <class T>
int32_t Release(T* const& slot) {
  if (!slot) return 0;
  const int32_t left = static_cast<int32_t>(slot->GetRefCount()) - 1;
  slot->Release();
  return left < 0 ? 0 : left;
}

}  // namespace RefPtr
