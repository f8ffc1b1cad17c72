#include "scenegraph/material/NiStandardMaterial.h"

#include "scenegraph/material/NiStandardFragmentCatalogue.h"

NiImplementRTTI(NiStandardMaterial, NiFragmentMaterial);

namespace {

// The fallbacks split passes, drop effects and lights until a shader fits; none can act
// before the shader generator exists, so each reports that it changed nothing.
template <int N>
bool StandardFallback(NiStandardMaterial&, uint32_t) {
  return false;
}

}  // namespace

NiStandardMaterial::NiStandardMaterial(NiMaterialFragmentLibrary* library, bool autoCreateCaches)
    : NiFragmentMaterial(library, NiInternedString("NiStandardMaterial"), VERTEX_VERSION, GEOMETRY_VERSION,
                         PIXEL_VERSION),
      m_bAutoCreateCaches(autoCreateCaches) {}

NiStandardMaterial::~NiStandardMaterial() = default;

void NiStandardMaterial::InstallFallbacks() {
  const Fallback routines[FALLBACK_COUNT] = {&StandardFallback<0>, &StandardFallback<1>, &StandardFallback<2>,
                                             &StandardFallback<3>, &StandardFallback<4>, &StandardFallback<5>,
                                             &StandardFallback<6>, &StandardFallback<7>, &StandardFallback<8>};
  for (Fallback routine : routines) AddFallback(routine);
}

NiMaterialFragmentLibrary* NiStandardMaterial::CreateFragmentLibrary() {
  auto* library = new NiMaterialFragmentLibrary(1);
  NiStandardFragments::AppendBasicFragments(*library);
  NiStandardFragments::AppendArithmeticFragments(*library);
  return library;
}
