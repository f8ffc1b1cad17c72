/*
 * Registers the start and stop functions of the libraries beside the core as one set, in table
 * order.
 */
#include "engine/graphics/NiEngineLibraries.h"

#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"

namespace {

struct LibraryPair {
  NiLibraryFunction init;
  NiLibraryFunction shutdown;
};

const LibraryPair kLibraries[] = {
    {&NiAnimationRegisterClasses, &NiAnimationUnregisterClasses},
    {&NiParticleRegisterClasses, &NiParticleUnregisterClasses},
    {&NiCollisionStartup, &NiCollisionShutdown},
    {&NiD3DShaderSystem::Startup, &NiD3DShaderSystem::Shutdown},
    {&EffectShaderLibraryStart, &EffectShaderLibraryStop},
    {&D3D10ShaderSupportStartup, &D3D10ShaderSupportShutdown},
};
constexpr uint32_t kLibraryCount = sizeof kLibraries / sizeof kLibraries[0];

}  // namespace

bool NiRegisterEngineLibraries() {
  // The first pair stands for the whole set, since the pairs are registered together or not at
  // all.
  for (uint32_t i = 0; i < NiGetLibraryCount(); ++i) {
    if (NiGetLibraryInit(i) == kLibraries[0].init) return true;
  }
  // Checked before the first pair goes in, so a refusal leaves the table unchanged.
  if (NiGetLibraryCount() + kLibraryCount > NI_MAX_ENGINE_LIBRARIES) return false;
  for (const LibraryPair& pair : kLibraries) NiRegisterLibraryInitShutdown(pair.init, pair.shutdown);
  return true;
}
