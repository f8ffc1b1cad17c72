// Effects tests: the engine started with the render classes, NIF block bytes for the
// scene-object and node parts, and a shadow manager that records what it is asked.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiShadowGenerator.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace effectstest {

using geomtest::AvPart;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

// The node part: no children, no effects unless given.
inline void NodePart(NifBlockWriter& w, const std::vector<int32_t>& children = {},
                     const std::vector<int32_t>& effects = {}) {
  AvPart(w);
  w.U32(uint32_t(children.size()));
  for (int32_t c : children) w.I32(c);
  w.U32(uint32_t(effects.size()));
  for (int32_t e : effects) w.I32(e);
}

// The dynamic-effect part as the file version has it.
inline void EffectPart(NifBlockWriter& w, const NifFileLayout& f, bool on, const std::vector<int32_t>& unaffected) {
  AvPart(w);
  if (f.version >= Version(10, 1, 0, 102)) w.U8(on ? 1 : 0);
  w.U32(uint32_t(unaffected.size()));
  for (int32_t n : unaffected) w.I32(n);
}

inline void LightPart(NifBlockWriter& w, float dimmer, float shade) {
  w.F32(dimmer);
  for (int i = 0; i < 9; ++i) w.F32(shade);
}

// Registry standing in for the shadow manager the client never creates.
class TestShadowManager : public NiShadowManager {
public:
  std::vector<NiShadowGeneratorPtr> registered;
  std::vector<NiShadowMap*> returned;
  std::vector<std::string> calls;
  bool accept = true;

  bool RegisterShadowGenerator(NiShadowGenerator* generator) override {
    calls.push_back("register");
    registered.push_back(generator);
    if (NiDynamicEffect* effect = generator->GetAssignedDynamicEffect()) effect->SetShadowGenerator(generator);
    return true;
  }
  void UnregisterShadowGenerator(NiShadowGenerator* generator) override {
    calls.push_back("unregister");
    registered.erase(std::remove_if(registered.begin(), registered.end(),
                                    [&](const NiShadowGeneratorPtr& g) { return g.Get() == generator; }),
                     registered.end());
  }
  bool ActivateShadowGenerator(NiShadowGenerator*, bool active) override {
    calls.push_back(active ? "activate" : "deactivate");
    return accept;
  }
  void ReturnShadowMap(NiShadowMap* map) override { returned.push_back(map); }
};

}  // namespace effectstest
