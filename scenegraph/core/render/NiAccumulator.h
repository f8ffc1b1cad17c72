// Base of the renderer's sorters: objects drawn through a camera pass through one, which
// may hold some back (blended ones) and draw them in its own order at the end.
#pragma once
#include "scenegraph/core/object/NiObject.h"

class NiAccumulator : public NiObject {
  NiDeclareRTTI
protected:
  NiAccumulator() = default;
};

using NiAccumulatorPtr = NiPointer<NiAccumulator>;
