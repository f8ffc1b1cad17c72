/*
 * Keeps the resources of one render pass and turns them into device state through the shared
 * render-state cache. CreateNewPass takes a pass from the pool, the setters fill it, and
 * DeleteThis empties it and gives it back. For a draw, ApplyPrograms binds the programs or a
 * vertex format, ApplyPassStates sets the group and the stages, and RestorePassStates puts the
 * group's states back. Renderer, device and cache are static, so SetD3DRenderer has to run before
 * a pass can apply its programs and states.
 */
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"

#include <typeinfo>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DObjectPool.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

namespace {

NiD3DObjectPool<NiD3DRenderPass>* g_pkPassPool = nullptr;

NiRecursiveLock& PassPoolLock() {
  static NiRecursiveLock lock;
  return lock;
}

}  // namespace

void NiD3DRenderPass::SetD3DRenderer(NiDX9Renderer* renderer) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  // The new device gains its reference before the old one loses its own, so setting the same
  // renderer again cannot drop the last reference in between.
  if (device) device->AddRef();
  if (ms_pkDevice) ms_pkDevice->Release();
  ms_pkRenderer = renderer;
  ms_pkDevice = device;
  ms_pkCache = renderer ? renderer->GetRenderState() : nullptr;
}

void NiD3DRenderPass::InitializePool() {
  NiRecursiveLockGuard guard(PassPoolLock());
  // The blocks hold 8, then 16, then 32 passes. With none given back, the ninth Take adds the
  // block of 16 and leaves 15 free.
  if (!g_pkPassPool) g_pkPassPool = new NiD3DObjectPool<NiD3DRenderPass>(8);
}

// Deleting the pool destroys its blocks with every pass in them, handed out or not, so no pooled
// pass may be in use by then.
void NiD3DRenderPass::ShutdownPool() {
  NiRecursiveLockGuard guard(PassPoolLock());
  delete g_pkPassPool;
  g_pkPassPool = nullptr;
}

uint32_t NiD3DRenderPass::GetFreePassCount() {
  NiRecursiveLockGuard guard(PassPoolLock());
  return g_pkPassPool ? g_pkPassPool->GetFreeCount() : 0;
}

void NiD3DRenderPass::CreateNewPass(NiPointer<NiD3DRenderPass>& pass) {
  NiD3DRenderPass* taken = nullptr;
  {
    NiRecursiveLockGuard guard(PassPoolLock());
    if (g_pkPassPool) taken = g_pkPassPool->Take();
  }
  if (taken) {
    taken->m_bPooled = true;
  } else {
    taken = new NiD3DRenderPass;
  }
  pass = taken;
}

// Pool passes are built with their whole block, so the array takes the stage limit of that moment;
// SetStage grows it for higher indexes.
NiD3DRenderPass::NiD3DRenderPass() : m_kStages(ms_uiMaxTextureBlendStages, nullptr) {}

NiD3DRenderPass::~NiD3DRenderPass() { Empty(); }

void NiD3DRenderPass::Empty() {
  m_spPixelConstantMap = nullptr;
  m_spVertexConstantMap = nullptr;
  m_spPixelShader = nullptr;
  m_spVertexShader = nullptr;
  NiD3DStateGroup::ReleaseGroup(m_pkGroup);
  m_pkGroup = nullptr;
  for (std::string* text : {&m_kPixelFile, &m_kPixelEntry, &m_kPixelTarget, &m_kVertexFile, &m_kVertexEntry,
                            &m_kVertexTarget}) {
    text->clear();
  }
  for (NiD3DStage*& stage : m_kStages) {
    if (stage) stage->ReleaseStage();
    stage = nullptr;
  }
  m_uiStageCount = m_uiStagesSet = m_uiTexturedStages = 0;
  m_bSoftwareVP = false;
}

void NiD3DRenderPass::DeleteThis() {
  if (!m_bPooled) {
    delete this;
    return;
  }
  // Emptied before it is given back, so the next taker finds no old state, and before the lock, so
  // releasing programs and stages does not hold up other users of the pool.
  Empty();
  NiRecursiveLockGuard guard(PassPoolLock());
  if (g_pkPassPool) g_pkPassPool->Give(this);
}

// The sums are 64-bit, so large arguments cannot wrap. The last test counts untextured stages
// against the texture limit too: with limits of 8 stages and 4 textures, a pass of 3 stages, 1 of
// them textured, has no room for 1 stage with 2 textures, since 3 + 2 is over 4.
bool NiD3DRenderPass::HasRoom(uint32_t stages, uint32_t textures) const {
  const uint64_t stageCount = m_uiStageCount;
  return stageCount + stages <= ms_uiMaxTextureBlendStages &&
         uint64_t(m_uiTexturedStages) + textures <= ms_uiMaxSimultaneousTextures &&
         stageCount + textures <= ms_uiMaxSimultaneousTextures;
}

uint32_t NiD3DRenderPass::SetStage(uint32_t index, NiD3DStage* stage) {
  if (index >= ms_uiMaxSamplers) return 1;
  if (index >= m_kStages.size()) m_kStages.resize(size_t(index) + STAGE_GROW_BY, nullptr);
  NiD3DStage*& slot = m_kStages[index];
  // Referenced before the old entry is released, so setting the same stage again keeps it alive.
  if (stage) stage->IncRefCount();
  if (slot) slot->ReleaseStage();
  slot = stage;
  if (stage) {
    stage->SetStage(index);
    // Only an append at the end of the run moves the count: setting 0, 1 and 3 leaves it at 2.
    if (index == m_uiStageCount) ++m_uiStageCount;
    ++m_uiStagesSet;
    if (stage->GetTexture()) ++m_uiTexturedStages;
  } else if (m_uiStageCount == index + 1) {
    --m_uiStageCount;
  }
  return 0;
}

void NiD3DRenderPass::SetRenderStateGroup(NiD3DStateGroup* group) {
  // Without this return, setting the group the pass already owns would release it and keep the
  // pointer.
  if (group == m_pkGroup) return;
  NiD3DStateGroup::ReleaseGroup(m_pkGroup);
  m_pkGroup = group;
}

uint32_t NiD3DRenderPass::ApplyPrograms(NiGeometry* geometry, const NiSkinInstance* skin,
                                        NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                        const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                        const GeTransform& world, const NiBoundSphere& bound) {
  NiDX9RenderStateCache* cache = ms_pkCache;
  if (!cache) return 0;
  if (m_spPixelShader) {
    cache->SetPixelShader(m_spPixelShader->GetShaderHandle());
    if (m_spPixelConstantMap) {
      m_spPixelConstantMap->SetShaderConstants(m_spPixelShader, geometry, skin, partition, buffer, properties, effects,
                                               world, bound.GetCenter(), 0, false);
    }
  } else {
    cache->ClearPixelShader();
  }

  if (m_spVertexShader) {
    cache->SetVertexShader(m_spVertexShader->GetShaderHandle());
    if (m_spVertexConstantMap) {
      m_spVertexConstantMap->SetShaderConstants(m_spVertexShader, geometry, skin, partition, buffer, properties,
                                                effects, world, bound.GetCenter(), 0, false);
    }
    const uint32_t stages = ms_uiMaxTextureBlendStages < NiDX9RenderStateCache::MAX_STAGES
                                ? ms_uiMaxTextureBlendStages
                                : NiDX9RenderStateCache::MAX_STAGES;
    // With a vertex program each stage reads the coordinate set of its own number, and only the
    // projected bit of the stage's transform flags is kept: 259 (COUNT3 with PROJECTED) becomes
    // 256.
    for (uint32_t i = 0; i < stages; ++i) {
      cache->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, i);
      uint32_t flags = 0;
      bool save = false;
      const NiD3DStage* stage = GetStage(i);
      const bool projected = stage &&
                             stage->GetStateBlock().GetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, flags, save) &&
                             (flags & D3DTTFF_PROJECTED);
      cache->SetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, projected ? uint32_t(D3DTTFF_PROJECTED) : 0);
    }
    return 0;
  }

  cache->SetVertexShader(nullptr);
  NiGeometryData::RendererData* data = buffer;
  // Fixed-function drawing needs a vertex format, looked for in the caller's buffer, then the
  // partition's, then the model's.
  if (!data && partition) data = partition->m_pkBuffData;
  if (!data && geometry && geometry->GetModelData()) data = geometry->GetModelData()->GetRendererData();
  // The renderer's own buffer data by its exact type (the class is final): no cast walk per draw.
  const NiGeometryBufferData* formats =
      data && typeid(*data) == typeid(NiGeometryBufferData) ? static_cast<const NiGeometryBufferData*>(data) : nullptr;
  if (!formats) return 0;
  // A nonzero FVF wins over the declaration; with neither, the format set before stays.
  if (formats->GetFVF() != 0) {
    cache->SetFVF(formats->GetFVF());
  } else if (formats->GetVertexDeclaration()) {
    cache->SetDeclaration(formats->GetVertexDeclaration());
  }
  return 0;
}

uint32_t NiD3DRenderPass::ApplyPassStates(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                          NiGeometryBufferData*, const NiPropertyState*, const NiDynamicEffectState*,
                                          const GeTransform&, const NiBoundSphere&) {
  NiDX9RenderStateCache* cache = ms_pkCache;
  if (!cache) return 0;
  cache->SetSoftwareVertexProcessing(m_spVertexShader ? m_spVertexShader->GetSoftwareVertexProcessing()
                                                      : m_bSoftwareVP);
  if (m_pkGroup) m_pkGroup->ApplyStates();

  uint32_t result = 0;
  uint32_t next = 0;
  // Ends at the first null entry: with 0, 1 and 3 filled, stage 3 is not applied and falls into
  // the range turned off below. Each answer replaces the one before.
  for (; next < m_kStages.size() && m_kStages[next]; ++next) result = m_kStages[next]->ApplyStage() ? 1 : 0;

  const uint32_t samplers = ms_uiMaxSamplers < NiDX9RenderStateCache::MAX_STAGES ? ms_uiMaxSamplers
                                                                                 : NiDX9RenderStateCache::MAX_STAGES;
  // The stages past the pass's turned off, unless the cache knows they are.
  if (next >= samplers || next >= cache->GetStagesOffFrom()) return result;
  const uint32_t first = next;
  for (; next < samplers; ++next) {
    cache->SetTexture(next, nullptr);
    // Samplers past the blend stages have no texture stage states to disable, so they only lose
    // their texture.
    if (next < ms_uiMaxTextureBlendStages) {
      cache->SetTextureStageState(next, D3DTSS_COLOROP, D3DTOP_DISABLE);
      cache->SetTextureStageState(next, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      cache->SetTextureStageState(next, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    }
  }
  // Records where the off range starts, so a later pass that ends there can return before the
  // loop.
  cache->SetStagesOffFrom(first);
  return result;
}

uint32_t NiD3DRenderPass::RestorePassStates(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                            NiGeometryBufferData*, const NiPropertyState*,
                                            const NiDynamicEffectState*, const GeTransform&, const NiBoundSphere&) {
  // Programs, stages and vertex processing stay as set until something else changes them.
  if (m_pkGroup) m_pkGroup->RestoreStates();
  return 0;
}
