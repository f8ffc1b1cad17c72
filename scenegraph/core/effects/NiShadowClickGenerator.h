// The shadow click generator in its least form: the shadow manager hands it every shadow
// generator it adds while the generator is active, and it prepares the generator by the kind
// of its light (point, directional or spot, plain or shadow-casting).
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

class NiShadowGenerator;

class NiShadowClickGenerator : public NiRefObject {
public:
  NiShadowClickGenerator() = default;
  NiShadowClickGenerator(const NiShadowClickGenerator&) = delete;
  NiShadowClickGenerator& operator=(const NiShadowClickGenerator&) = delete;

  // The kind's operation's result; the generator unchanged when its light is of no such kind
  // (or it has none).
  NiShadowGenerator* PrepareForLight(NiShadowGenerator* generator);

  // Per light kind; these return the generator as it is.
  virtual NiShadowGenerator* PrepareSpotLightShadowGenerator(NiShadowGenerator* generator) { return generator; }
  virtual NiShadowGenerator* PreparePointLightShadowGenerator(NiShadowGenerator* generator) { return generator; }
  virtual NiShadowGenerator* PrepareDirectionalLightShadowGenerator(NiShadowGenerator* generator) {
    return generator;
  }
};

using NiShadowClickGeneratorPtr = NiPointer<NiShadowClickGenerator>;
