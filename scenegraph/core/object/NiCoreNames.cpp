/*
 * Holds three tables of four fixed texts, each paired with interned names that Create fills and
 * Release resets to empty. The public structs each forward to one table. Get returns a reference
 * into the table, so a later Create or Release changes what the caller sees through it.
 */
#include "scenegraph/core/object/NiCoreNames.h"

namespace {

struct NameTable {
  const char* texts[4];
  NiInternedString names[4];

  void Create() {
    for (uint32_t i = 0; i < 4; ++i) names[i] = texts[i];
  }
  void Release() {
    for (NiInternedString& name : names) name = NiInternedString();
  }
  const NiInternedString& Get(uint32_t i) const {
    // Static because a reference to it is returned for indexes of 4 and above.
    static const NiInternedString none;
    return i < 4 ? names[i] : none;
  }
};

// The order of the texts is the index: Get(2) yields "EnvironmentMap".
NameTable g_effectKinds{{"ProjectedLight", "ProjectedShadow", "EnvironmentMap", "FogMap"}, {}};
NameTable g_renderPasses{{"Render Click", "Render Frame", "Render Step", "Render View"}, {}};
NameTable g_shadowTechniques{{"DirShadow", "PointShadow", "SpotShadow", "ShadowCubeMap"}, {}};

}  // namespace

void EffectKindNames::Create() { g_effectKinds.Create(); }
void EffectKindNames::Release() { g_effectKinds.Release(); }
const NiInternedString& EffectKindNames::Get(uint32_t kind) { return g_effectKinds.Get(kind); }

void NiRenderPassNames::Create() { g_renderPasses.Create(); }
void NiRenderPassNames::Release() { g_renderPasses.Release(); }
const NiInternedString& NiRenderPassNames::Get(uint32_t index) { return g_renderPasses.Get(index); }

void NiShadowTechniqueNames::Create() { g_shadowTechniques.Create(); }
void NiShadowTechniqueNames::Release() { g_shadowTechniques.Release(); }
const NiInternedString& NiShadowTechniqueNames::Get(uint32_t index) { return g_shadowTechniques.Get(index); }
