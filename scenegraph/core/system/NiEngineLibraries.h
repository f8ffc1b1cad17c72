// The engine libraries beside the core that start and stop with the engine, registered
// in their fixed order: animation, particle systems, collision, Direct3D shader system,
// D3DX effect shader library, Direct3D 10 shader support.
#pragma once

void NiAnimationLibraryInit();
void NiAnimationLibraryShutdown();
void NiParticleLibraryInit();
void NiParticleLibraryShutdown();
void NiCollisionLibraryInit();
void NiCollisionLibraryShutdown();
void NiD3DShaderLibraryInit();
void NiD3DShaderLibraryShutdown();
void NiD3DXEffectShaderLibraryInit();
void NiD3DXEffectShaderLibraryShutdown();
void NiD3D10ShaderLibraryInit();
void NiD3D10ShaderLibraryShutdown();

// Registers the six pairs once per process (later calls do nothing).
void NiRegisterEngineLibraries();
