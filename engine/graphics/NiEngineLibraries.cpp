#include "engine/graphics/NiEngineLibraries.h"

#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"

// These libraries have nothing to start yet.
void NiParticleRegisterClasses() {}
void NiParticleUnregisterClasses() {}
void NiCollisionStartup() {}
void NiCollisionShutdown() {}
void EffectShaderLibraryStart() {}
void EffectShaderLibraryStop() {}
void D3D10ShaderSupportStartup() {}
void D3D10ShaderSupportShutdown() {}

// The display formats the Direct3D description enumerates, the pools of the passes, the
// vertex conversion table, the program creators, the attribute cache's name and the
// texture-effect coordinate generators; the shut-down removes the generators and the
// creators, empties the table and the pools (stages before the blocks they hold), releases the
// name and Direct3D.
void NiD3DShaderSystem::Startup() {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(format);
  }
  NiD3DStateGroup::InitializeGroupPools();
  NiD3DStageStateBlock::InitializeBlockPool();
  NiD3DRenderPass::InitializePool();
  NiD3DStage::InitializeStagePool();
  NiD3DShaderDeclaration::InitializeConversions();
  NiD3DShaderProgramFactory::RegisterBuiltInCreators();
  NiSCMExtraData::InternCacheName();
  NiD3DDefaultShader::InitGenerators();
}

void NiD3DShaderSystem::Shutdown() {
  NiD3DDefaultShader::ShutdownGenerators();
  NiD3DShaderProgramFactory::RemoveBuiltInCreators();
  NiD3DShaderDeclaration::ShutdownConversions();
  NiD3DRenderPass::ShutdownPool();
  NiD3DStage::ShutdownStagePool();
  NiD3DStageStateBlock::ShutdownBlockPool();
  NiD3DStateGroup::ShutdownGroupPools();
  NiSCMExtraData::ReleaseCacheName();
  NiDX9SystemInfo::Release();
}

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
  for (uint32_t i = 0; i < NiGetLibraryCount(); ++i) {
    if (NiGetLibraryInit(i) == kLibraries[0].init) return true;
  }
  if (NiGetLibraryCount() + kLibraryCount > NI_MAX_ENGINE_LIBRARIES) return false;
  for (const LibraryPair& pair : kLibraries) NiRegisterLibraryInitShutdown(pair.init, pair.shutdown);
  return true;
}
