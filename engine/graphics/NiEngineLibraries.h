// The engine libraries beside the core that start and stop with the engine, registered in
// their fixed order: animation, particle systems, collision, Direct3D shader system, D3DX
// effect shader library, Direct3D 10 shader support. Each pair carries its owning
// library's name; until a library is built its pair does nothing (its definition moves to
// the library then).
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"

void NiParticleRegisterClasses();
void NiParticleUnregisterClasses();
void NiCollisionStartup();
void NiCollisionShutdown();

// The Direct3D 9 renderer's shader system (so far its start adds the display formats the
// renderer enumerates, makes the pass, state-group and stage pools and the vertex conversion
// table and registers the program creators; its stop removes the creators, empties the pools
// and the table and releases Direct3D).
class NiD3DShaderSystem {
public:
  static void Startup();
  static void Shutdown();
};

void EffectShaderLibraryStart();
void EffectShaderLibraryStop();
void D3D10ShaderSupportStartup();
void D3D10ShaderSupportShutdown();

// Registers the six pairs in their order, once per process (later calls find them and do
// nothing). False, registering none, when the engine's library table cannot take all six.
bool NiRegisterEngineLibraries();
