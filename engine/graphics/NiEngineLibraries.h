// The engine libraries beside the core that start and stop with the engine, registered in
// their fixed order: animation, particle systems, collision, Direct3D shader system, D3DX
// effect shader library, Direct3D 10 shader support. Each pair carries its owning
// library's name; until a library is built its pair does nothing (its definition moves to
// the library then).
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/d3d10/NiD3D10ShaderSupport.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/particle/NiParticleRegisterClasses.h"

// Registers the six pairs in their order, once per process (later calls find them and do
// nothing). False, registering none, when the engine's library table cannot take all six.
bool NiRegisterEngineLibraries();
