/*
 * Brings the parts of the Direct3D 9 shader system up and down in a fixed order and ties them to a
 * renderer. Startup fills the pools, tables and creator registry that need no device;
 * AttachRenderer then hands the renderer to the statics and makes the program factory.
 * DetachRenderer undoes the binding part by part, leaving alone what serves another renderer, and
 * Shutdown takes down what Startup made. One flag pairs Startup with Shutdown, while attaching and
 * detaching do not look at it.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"

#include <windows.h>

#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreator.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"

void NiD3DShaderSystem::Startup() {
  if (ms_bStarted) return;
  // Set before the work, so a nested or repeated call returns at once.
  ms_bStarted = true;
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(format);
  }
  NiD3DStateGroup::InitializeGroupPools();
  NiD3DStageStateBlock::InitializeBlockPool();
  NiD3DRenderPass::InitializePool();
  NiD3DStage::InitializeStagePool();
  NiD3DShaderDeclaration::InitializeConversions();
  NiShaderFactory::CreateDX9Factory();
  // The creator registry (the extension map) is made with its first creator.
  NiD3DShaderProgramFactory::RegisterBuiltInCreators();
  NiSCMExtraData::InternCacheName();
  NiD3DDefaultShader::InitGenerators();
}

void NiD3DShaderSystem::Shutdown() {
  if (!ms_bStarted) return;
  ms_bStarted = false;
  NiSCMExtraData::ReleaseCacheName();
  NiD3DDefaultShader::ShutdownGenerators();
  // HLSL, then byte-code, then assembly creators; their device reference; the registry.
  NiD3DShaderProgramFactory::RemoveBuiltInCreators();
  NiDX9ShaderFactory::Destroy();
  NiD3DShaderDeclaration::ShutdownConversions();
  // Stages before the blocks they hold.
  NiD3DRenderPass::ShutdownPool();
  NiD3DStage::ShutdownStagePool();
  NiD3DStageStateBlock::ShutdownBlockPool();
  NiD3DStateGroup::ShutdownGroupPools();
  NiDX9SystemInfo::Release();
}

uint32_t NiD3DShaderSystem::AttachRenderer(NiDX9Renderer* renderer) {
  NiD3DRenderPass::SetD3DRenderer(renderer);
  // A null renderer skips the limits and the state cache, so these keep their earlier values, yet
  // it is still passed on to the statics below.
  if (renderer) {
    NiD3DRenderPass::SetMaxTextureBlendStages(renderer->GetMaxTextureBlendStages());
    NiD3DRenderPass::SetMaxSimultaneousTextures(renderer->GetMaxSimultaneousTextures());
    NiD3DRenderPass::SetMaxSamplers(renderer->GetMaxSamplers());
    // Stages and state groups write through the current cache.
    if (renderer->GetRenderState()) {
      NiDX9RenderStateCache::SetCurrent(renderer, renderer->GetD3DDevice(), renderer->GetRenderState());
    }
  }
  NiD3DShaderProgramFactory::SetRenderer(renderer);
  NiD3DShaderProgramCreator::SetRenderer(renderer);
  // The current factory is preferred; the DX9 factory is addressed directly when no current one is
  // set.
  if (NiShaderFactory* factory = NiShaderFactory::GetInstance()) {
    factory->SetRenderer(renderer);
  } else if (NiDX9ShaderFactory* dx9 = NiDX9ShaderFactory::Get()) {
    dx9->SetRenderer(renderer);
  }
  // A failure is written to the debugger and nothing more: the method still returns 0, and the
  // factory's create calls then return null.
  if (!NiD3DShaderProgramFactory::CreateInstance()) OutputDebugStringA("Failed to create shader program factory!");
  return 0;
}

uint32_t NiD3DShaderSystem::DetachRenderer(NiDX9Renderer* renderer) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  // Null for a factory of another type as well as for no factory. Another type cannot be asked for
  // its renderer here, so it is cleared whichever renderer is detached.
  auto* dx9 = dynamic_cast<NiDX9ShaderFactory*>(factory);
  // A factory serving another renderer (or none) keeps what it has.
  if (factory && (!dx9 || dx9->GetRenderer() == renderer)) {
    // Shaders go while the factory still has its renderer; the libraries go after it is unset.
    factory->RemoveAllShaders();
    factory->SetRenderer(nullptr);
    factory->RemoveAllLibraries();
  }
  // Each static is compared on its own, so detaching an old renderer after a new one was attached
  // does not undo the new binding.
  if (NiD3DRenderPass::GetD3DRenderer() == renderer) NiD3DRenderPass::SetD3DRenderer(nullptr);
  if (NiD3DShaderProgramFactory::GetRenderer() == renderer) {
    NiD3DShaderProgramFactory::SetRenderer(nullptr);
    NiD3DShaderProgramCreator::SetRenderer(nullptr);
    NiD3DShaderProgramFactory::DestroyInstance();
  }
  // With no current cache, applying blocks, applying stages and disabling stages all turn into
  // calls that write nothing.
  if (NiDX9RenderStateCache::GetCurrentRenderer() == renderer) NiDX9RenderStateCache::SetCurrent(nullptr, nullptr, nullptr);
  return 0;
}
