/*
 * Hands six init and shutdown pairs to the engine's library list, where NiEngineStartup runs the
 * inits in order of registration and NiEngineShutdown runs the shutdowns in reverse.
 */
#include "scenegraph/core/system/NiEngineLibraries.h"

#include "scenegraph/core/system/NiSystem.h"

// These libraries have nothing to start yet.
void NiAnimationLibraryInit() {}
void NiAnimationLibraryShutdown() {}
void NiParticleLibraryInit() {}
void NiParticleLibraryShutdown() {}
void NiCollisionLibraryInit() {}
void NiCollisionLibraryShutdown() {}
void NiD3DShaderLibraryInit() {}
void NiD3DShaderLibraryShutdown() {}
void NiD3DXEffectShaderLibraryInit() {}
void NiD3DXEffectShaderLibraryShutdown() {}
void NiD3D10ShaderLibraryInit() {}
void NiD3D10ShaderLibraryShutdown() {}

void NiRegisterEngineLibraries() {
  // Registration has to come before NiEngineStartup for the inits to run in that start. The flag
  // is not reset at shutdown because the library list survives it too.
  static bool s_registered = false;
  if (s_registered) return;
  s_registered = true;
  NiRegisterLibraryInitShutdown(NiAnimationLibraryInit, NiAnimationLibraryShutdown);
  NiRegisterLibraryInitShutdown(NiParticleLibraryInit, NiParticleLibraryShutdown);
  NiRegisterLibraryInitShutdown(NiCollisionLibraryInit, NiCollisionLibraryShutdown);
  NiRegisterLibraryInitShutdown(NiD3DShaderLibraryInit, NiD3DShaderLibraryShutdown);
  NiRegisterLibraryInitShutdown(NiD3DXEffectShaderLibraryInit, NiD3DXEffectShaderLibraryShutdown);
  NiRegisterLibraryInitShutdown(NiD3D10ShaderLibraryInit, NiD3D10ShaderLibraryShutdown);
}
