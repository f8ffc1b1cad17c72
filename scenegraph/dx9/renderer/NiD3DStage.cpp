/*
 * Keeps the texture, sampler states and texture transform of one texture stage and writes them to
 * the device, mostly through the current state cache. A stage owns one state block from
 * construction to destruction; setters fill the block, and ApplyStage writes the block first, then
 * the texture, then the overrides that texture needs, then the matrix. A stamp shared between
 * block and cache lets ApplyStage skip a block whose states are still in force. Stages and blocks
 * are recycled through two pools under one lock, with the heap as fallback while a pool does not
 * exist.
 */
#include "scenegraph/dx9/renderer/NiD3DStage.h"

#include <cstring>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/dx9/renderer/NiD3DObjectPool.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

namespace {

// Null before initialisation and after shutdown, which is what sends TakeBlock and ReturnBlock to
// the heap.
NiD3DObjectPool<NiD3DStageStateBlock>* g_pkBlockPool = nullptr;
NiD3DObjectPool<NiD3DStage>* g_pkStagePool = nullptr;

// Guards the stage pool, and the block pool where stages take and return their blocks.
NiRecursiveLock& StagePoolLock() {
  // Built on first use, so it exists whichever pool is set up first. It has to be recursive: a
  // stage constructed or destroyed while the lock is held takes it again in TakeBlock or
  // ReturnBlock.
  static NiRecursiveLock lock;
  return lock;
}

// Moves a state between the plain and saved halves of a block: the value lands in the half the
// save flag names and leaves the other.
void MoveState(uint32_t index, uint32_t value, bool save, uint32_t* plain, bool* plainSet, uint32_t& plainCount,
               uint32_t* saved, bool* savedSet, uint32_t& savedCount) {
  uint32_t* toValues = save ? saved : plain;
  bool* toSet = save ? savedSet : plainSet;
  uint32_t& toCount = save ? savedCount : plainCount;
  bool* fromSet = save ? plainSet : savedSet;
  uint32_t& fromCount = save ? plainCount : savedCount;
  // Leaving the other half first keeps a state in one half at most. A state set plain and then set
  // again with save takes the plain count from 1 to 0 and the saved count from 0 to 1.
  if (fromSet[index]) {
    fromSet[index] = false;
    --fromCount;
  }
  toValues[index] = value;
  // Counts a state once however often it is set, so each count equals the number of set flags in
  // its half; the apply loops rely on that to stop early.
  if (!toSet[index]) {
    toSet[index] = true;
    ++toCount;
  }
}

}  // namespace

// ---- stage-state blocks ---------------------------------------------------------------------

void NiD3DStageStateBlock::InitializeBlockPool() {
  NiRecursiveLockGuard guard(StagePoolLock());
  if (!g_pkBlockPool) g_pkBlockPool = new NiD3DObjectPool<NiD3DStageStateBlock>(8);
}

void NiD3DStageStateBlock::ShutdownBlockPool() {
  NiRecursiveLockGuard guard(StagePoolLock());
  delete g_pkBlockPool;
  g_pkBlockPool = nullptr;
}

uint32_t NiD3DStageStateBlock::GetFreeBlockCount() {
  NiRecursiveLockGuard guard(StagePoolLock());
  return g_pkBlockPool ? g_pkBlockPool->GetFreeCount() : 0;
}

NiD3DStageStateBlock* NiD3DStageStateBlock::TakeBlock() {
  NiRecursiveLockGuard guard(StagePoolLock());
  NiD3DStageStateBlock* block = g_pkBlockPool ? g_pkBlockPool->Take() : new NiD3DStageStateBlock;
  // A recycled block may carry states from its last use, so both kinds are cleared before it is
  // handed out.
  block->ClearStageStates();
  block->ClearSamplerStates();
  block->m_bBusy = true;
  return block;
}

// The pools stop after the last stage is gone, so a block without a pool came from the heap.
void NiD3DStageStateBlock::ReturnBlock(NiD3DStageStateBlock* block) {
  if (!block) return;
  NiRecursiveLockGuard guard(StagePoolLock());
  block->m_bBusy = false;
  if (g_pkBlockPool) {
    g_pkBlockPool->Give(block);
  } else {
    delete block;
  }
}

void NiD3DStageStateBlock::SetStageState(uint32_t state, uint32_t value, bool save) {
  // States out of range are ignored without a report; the index goes straight into fixed arrays.
  if (state >= STAGE_STATES) return;
  // Zero marks the block as not applied, so the next ApplyStage writes it again.
  m_ulAppliedStamp = 0;
  MoveState(state, value, save, m_auiStage, m_abStage, m_uiStageCount, m_auiSavedStage, m_abSavedStage,
            m_uiSavedStageCount);
}

bool NiD3DStageStateBlock::GetStageState(uint32_t state, uint32_t& value, bool& save) const {
  if (state >= STAGE_STATES) return false;
  // A state sits in one half, and which half it is gives the save flag. When neither holds it, the
  // result is false and the outputs keep what the caller put there.
  if (m_abSavedStage[state]) {
    value = m_auiSavedStage[state];
    save = true;
    return true;
  }
  if (!m_abStage[state]) return false;
  value = m_auiStage[state];
  save = false;
  return true;
}

void NiD3DStageStateBlock::SetSamplerState(uint32_t code, uint32_t value, bool save, bool useMapValue) {
  if (code >= SAMPLER_STATES) return;
  m_ulAppliedStamp = 0;
  MoveState(code, value, save, m_auiSampler, m_abSampler, m_uiSamplerCount, m_auiSavedSampler, m_abSavedSampler,
            m_uiSavedSamplerCount);
  // This flag belongs to the code, not to a half, so it survives a move between them. The count
  // changes only when the flag does, which keeps it equal to the number of flags set.
  if (m_abUseMapValue[code] != useMapValue) {
    m_abUseMapValue[code] = useMapValue;
    if (useMapValue) {
      ++m_uiUseMapCount;
    } else {
      --m_uiUseMapCount;
    }
  }
}

bool NiD3DStageStateBlock::GetSamplerState(uint32_t code, uint32_t& value, bool& save, bool& useMapValue) const {
  if (code >= SAMPLER_STATES) return false;
  if (m_abSavedSampler[code]) {
    value = m_auiSavedSampler[code];
    save = true;
  } else if (m_abSampler[code]) {
    value = m_auiSampler[code];
    save = false;
  } else {
    return false;
  }
  useMapValue = m_abUseMapValue[code];
  return true;
}

void NiD3DStageStateBlock::ClearStageStates() {
  m_ulAppliedStamp = 0;
  // Clearing the flags is enough: old values stay in the arrays but are not read until a setter
  // writes the value and sets its flag again.
  std::memset(m_abStage, 0, sizeof m_abStage);
  std::memset(m_abSavedStage, 0, sizeof m_abSavedStage);
  m_uiStageCount = m_uiSavedStageCount = 0;
}

void NiD3DStageStateBlock::ClearSamplerStates() {
  m_ulAppliedStamp = 0;
  std::memset(m_abSampler, 0, sizeof m_abSampler);
  std::memset(m_abSavedSampler, 0, sizeof m_abSavedSampler);
  std::memset(m_abUseMapValue, 0, sizeof m_abUseMapValue);
  m_uiSamplerCount = m_uiSavedSamplerCount = m_uiUseMapCount = 0;
}

// A state is in one half at most, so the walk ends once the counts are used up.
void NiD3DStageStateBlock::ApplyStageStates(uint32_t stage) const {
  // With states 1 and 4 set, left starts at 2 and the loop ends after state 4 instead of running
  // through all of them.
  uint32_t left = m_uiStageCount + m_uiSavedStageCount;
  if (left == 0) return;
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return;
  for (uint32_t state = 0; left > 0 && state < STAGE_STATES; ++state) {
    // Both halves are written the same way; save is a mark for readers of the block and does not
    // change what reaches the cache.
    if (m_abSavedStage[state]) {
      cache->SetTextureStageState(stage, state, m_auiSavedStage[state]);
      --left;
    } else if (m_abStage[state]) {
      cache->SetTextureStageState(stage, state, m_auiStage[state]);
      --left;
    }
  }
}

void NiD3DStageStateBlock::ApplySamplerStates(uint32_t sampler) const {
  uint32_t left = m_uiSamplerCount + m_uiSavedSamplerCount;
  if (left == 0) return;
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return;
  for (uint32_t code = 0; left > 0 && code < SAMPLER_STATES; ++code) {
    // Writes the stored values as they are; the use-map flags are not consulted here.
    if (m_abSavedSampler[code]) {
      cache->SetSamplerState(sampler, code, m_auiSavedSampler[code]);
      --left;
    } else if (m_abSampler[code]) {
      cache->SetSamplerState(sampler, code, m_auiSampler[code]);
      --left;
    }
  }
}

bool NiD3DStageStateBlock::Apply(uint32_t index) const {
  // The two limits are checked separately because a device can have more samplers than blend
  // stages: with 8 stages and 16 samplers, index 10 gets its sampler states and no stage states.
  if (index < NiDX9RenderStateCache::GetNumTextureStages()) ApplyStageStates(index);
  if (index < NiDX9RenderStateCache::GetNumSamplers()) ApplySamplerStates(index);
  return true;
}

// ---- stages ---------------------------------------------------------------------------------

void NiD3DStage::InitializeStagePool() {
  NiRecursiveLockGuard guard(StagePoolLock());
  if (!g_pkStagePool) g_pkStagePool = new NiD3DObjectPool<NiD3DStage>(8);
}

void NiD3DStage::ShutdownStagePool() {
  NiRecursiveLockGuard guard(StagePoolLock());
  delete g_pkStagePool;
  g_pkStagePool = nullptr;
}

uint32_t NiD3DStage::GetFreeStageCount() {
  NiRecursiveLockGuard guard(StagePoolLock());
  return g_pkStagePool ? g_pkStagePool->GetFreeCount() : 0;
}

// Each stage has a block from the start, so the other methods use m_pkBlock without a null test.
NiD3DStage::NiD3DStage() : m_pkBlock(NiD3DStageStateBlock::TakeBlock()) {}

NiD3DStage::~NiD3DStage() {
  m_spSharedTransform = nullptr;
  m_spTexture = nullptr;
  NiD3DStageStateBlock::ReturnBlock(m_pkBlock);
}

NiD3DStage* NiD3DStage::CreateStage() {
  NiD3DStage* stage = nullptr;
  {
    NiRecursiveLockGuard guard(StagePoolLock());
    if (g_pkStagePool) {
      stage = g_pkStagePool->Take();
      // Remembers where the stage came from, since ReleaseStage must give it to the pool or delete
      // it accordingly.
      stage->m_bPooled = true;
    }
  }
  if (!stage) stage = new NiD3DStage;
  // The caller's reference, to be returned with ReleaseStage. A recycled stage comes back with its
  // count at 0, so this makes it 1.
  stage->IncRefCount();
  return stage;
}

void NiD3DStage::Reset() {
  m_pkBlock->ClearStageStates();
  m_pkBlock->ClearSamplerStates();
  // Dropping these references keeps an idle pooled stage from holding a texture or shared
  // transform alive. The block itself stays with the stage.
  m_spSharedTransform = nullptr;
  m_spTexture = nullptr;
  m_uiStage = 0;
  m_uiTextureSource = 0;
  m_uiTransformSource = 0;
  m_usEffectSource = 0;
  m_bTextureTransform = false;
  m_kTextureMatrix = D3DMATRIX{};
}

void NiD3DStage::ReleaseStage() {
  // Going from 2 to 1 returns here; going from 1 to 0 falls through to the disposal below.
  if (m_uiRefCount > 0 && --m_uiRefCount > 0) return;
  if (!m_bPooled) {
    delete this;
    return;
  }
  // Must come before the stage is given back, because another thread may take it from the pool as
  // soon as the lock is free.
  Reset();
  NiRecursiveLockGuard guard(StagePoolLock());
  if (g_pkStagePool) {
    g_pkStagePool->Give(this);
  }
}

void NiD3DStage::SetClampMode(uint32_t mode) {
  const auto& tables = NiDX9Renderer::GetFilterClampTables();
  // A mode past the table takes its last row. The addresses go to the plain half and replace a
  // saved value for the same state.
  const auto& clamp = tables.m_akClamp[mode < tables.CLAMP_MODES ? mode : tables.CLAMP_MODES - 1];
  m_pkBlock->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, clamp.m_uiAddressU, false, false);
  m_pkBlock->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSV, clamp.m_uiAddressV, false, false);
}

void NiD3DStage::SetFilterMode(uint32_t mode) {
  const auto& tables = NiDX9Renderer::GetFilterClampTables();
  // A mode past the table falls back to row 2, not to the last row as clamp modes do.
  const auto& filter = tables.m_akFilter[mode < tables.FILTER_MODES ? mode : 2];
  m_pkBlock->SetSamplerState(NiDX9RenderStateCache::NISAMP_MAGFILTER, filter.m_uiMag, false, false);
  m_pkBlock->SetSamplerState(NiDX9RenderStateCache::NISAMP_MINFILTER, filter.m_uiMin, false, false);
  m_pkBlock->SetSamplerState(NiDX9RenderStateCache::NISAMP_MIPFILTER, filter.m_uiMip, false, false);
}

void NiD3DStage::SetTextureTransformSource(uint32_t word, const char* name) {
  // A nonzero word switches the transform on, but zero does not switch it off again; Reset does
  // that.
  if (word != 0) m_bTextureTransform = true;
  m_uiTransformSource = word;
  // The top 4 bits name the source of the matrix and the lower 28 the way it is computed:
  // 0x20000003 means source 2, kind 3. The name matters only for the shared source; otherwise an
  // earlier shared transform is let go.
  if ((word >> 28) == TT_SHARED && name && *name) {
    m_spSharedTransform = NiNamedTextureTransform::Find(NiInternedString(name));
  } else {
    m_spSharedTransform = nullptr;
  }
}

uint32_t NiD3DStage::GetTexCoordIndex() const {
  uint32_t value = 0;
  bool save = false;
  // Without an explicit index, a stage reads the coordinate set of its own number: stage 2 uses
  // set 2.
  return m_pkBlock->GetStageState(D3DTSS_TEXCOORDINDEX, value, save) ? value : m_uiStage;
}

bool NiD3DStage::IsTexCoordIndexSaved() const {
  uint32_t value = 0;
  bool save = false;
  return m_pkBlock->GetStageState(D3DTSS_TEXCOORDINDEX, value, save) && save;
}

// Builds the matrix for generated coordinates; false, with out untouched, for a kind it does not
// know. out must be a different matrix from input and camera, because it is written while they are
// still being read.
bool NiD3DStage::ComputeTextureMatrix(uint32_t kind, const D3DMATRIX& input, const D3DMATRIX& camera,
                                      D3DMATRIX& out) {
  const auto& s = input.m;
  const auto& c = camera.m;
  auto& m = out.m;
  switch (kind) {
    case TK_WORLD_PARALLEL:
    case TK_WORLD_PERSPECTIVE:
    case TK_WORLD_SPHERE:
    case TK_SPECULAR_CUBE:
    case TK_DIFFUSE_CUBE:
      for (int i = 0; i < 3; ++i) {
        // The upper 3x3 is camera times input: with row vectors, a camera-space vector is first
        // turned into world space and then transformed by the input.
        for (int j = 0; j < 3; ++j) m[i][j] = c[i][0] * s[0][j] + c[i][1] * s[1][j] + c[i][2] * s[2][j];
        m[i][3] = 0.0f;
      }
      for (int j = 0; j < 3; ++j) {
        // Positions need the camera's translation, directions must ignore it. With an identity
        // input and the camera at (5, 0, 0), this row starts 5, 0, 0 for the parallel and
        // perspective kinds and 0, 0, 0 for the others.
        m[3][j] = (kind == TK_WORLD_PARALLEL || kind == TK_WORLD_PERSPECTIVE)
                      ? c[3][0] * s[0][j] + c[3][1] * s[1][j] + c[3][2] * s[2][j] + s[3][j]
                      : s[3][j];
      }
      m[3][3] = 0.0f;
      return true;
    case TK_CAMERA_SPHERE:
      // A constant matrix that reads neither input nor camera: it halves and adds 0.5, so a
      // component of -1 becomes 0 and one of 1 becomes 1.
      out = D3DMATRIX{};
      m[1][1] = 0.5f;
      m[2][0] = 0.5f;
      m[3][0] = 0.5f;
      m[3][1] = 0.5f;
      return true;
    default:
      return false;
  }
}

bool NiD3DStage::ApplyStage() {
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return true;
  const uint32_t stage = m_uiStage;
  const uint32_t blendStages = NiDX9RenderStateCache::GetNumTextureStages();
  // The block and coordinate index are skipped while the cache's states of the stage are as
  // they were left after them.
  const uint64_t applied = m_pkBlock->GetAppliedStamp();
  // The block is written again if its stamp is 0, is not newer than the counts stamp, or differs
  // from the stage's. With a block stamp of 40, a counts stamp of 12 and a stage stamp of 40 it is
  // skipped; a stage stamp of 41 means the states have changed since.
  if (applied == 0 || applied <= NiDX9RenderStateCache::GetCountsStamp() || applied != cache->GetStageStamp(stage)) {
    m_pkBlock->Apply(stage);
    // Written even when the block has no index of its own; otherwise the index of the stage's
    // previous user would stay in force.
    if (stage < blendStages) cache->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, GetTexCoordIndex());
    // Read after the writes above so that it covers them; an earlier stamp would not match at the
    // next call.
    m_pkBlock->SetAppliedStamp(cache->GetStageStamp(stage));
  }

  NiDX9Renderer* renderer = NiDX9RenderStateCache::GetCurrentRenderer();
  NiDX9TextureManager* textures = renderer ? renderer->GetTextureManager() : nullptr;
  // A stage without a texture, or beyond the samplers, is done once its block is applied; that
  // counts as success.
  if (!m_spTexture || !textures || stage >= NiDX9RenderStateCache::GetNumSamplers()) return true;
  bool changed = false;
  bool mipmapped = false;
  bool nonPowerOfTwo = false;
  IDirect3DBaseTexture9* texture = textures->PrepareTextureForRendering(m_spTexture, changed, mipmapped, nonPowerOfTwo);
  if (!texture) return true;
  cache->SetTexture(stage, texture);

  // Has to follow the block, whose own mip filter it overrides for a texture without mip levels.
  // The block keeps its value.
  if (!mipmapped) cache->SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_MIPFILTER, D3DTEXF_NONE);
  const uint32_t flags = renderer->GetFlags();
  // Direct3D 9 devices with conditional support accept such textures only with clamped addressing
  // and no wrapping, so the block's address modes are overridden. Devices with full support skip
  // this.
  if (nonPowerOfTwo && !(flags & NiRenderer::CAPS_NONPOW2_TEXT) && (flags & NiRenderer::CAPS_NONPOW2_CONDITIONAL_TEXT)) {
    cache->SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    cache->SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The sixteen wrap states lie in two separate runs of eight, 0 to 7 and 8 to 15, hence two
    // bases instead of one loop.
    for (uint32_t wrap : {D3DRS_WRAP0, D3DRS_WRAP8}) {
      for (uint32_t i = 0; i < 8; ++i) {
        if (cache->GetRenderState(wrap + i) != 0) cache->SetRenderState(wrap + i, 0);
      }
    }
  }

  // Samplers past the blend stages have a texture but no fixed-function transform, so they stop
  // here.
  if (stage >= blendStages) return true;
  if (!m_bTextureTransform) {
    // Turns off a transform left by an earlier user of the stage. When the transform is on, the
    // flags come from the block instead.
    cache->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    return true;
  }
  const uint32_t kind = m_uiTransformSource & 0x0FFFFFFF;
  const D3DMATRIX* input = nullptr;
  D3DMATRIX shared;
  switch (m_uiTransformSource >> 28) {
    case TT_STAGE:
      input = &m_kTextureMatrix;
      break;
    case TT_SHARED:
      if (m_spSharedTransform) {
        // Copied into a local declared outside the switch, so that input still points to a live
        // matrix after it. If no shared transform was found, input stays null and the device's
        // matrix is left as it is.
        std::memcpy(shared.m, m_spSharedTransform->GetMatrix(), sizeof shared.m);
        input = &shared;
      }
      break;
    case TT_COMPUTED:
      input = &m_kTextureMatrix;
      break;
    default:
      break;
  }
  if (!input) return true;
  D3DMATRIX matrix = *input;
  // A stage's own matrix is sent unchanged, as is any source with kind TK_NONE. The others are
  // computed from the input and the camera, and an unknown kind sends nothing.
  if ((m_uiTransformSource >> 28) != TT_STAGE && kind != TK_NONE &&
      !ComputeTextureMatrix(kind, *input, renderer->GetCameraWorld(), matrix)) {
    return true;
  }
  // Goes straight to the device, not through the cache, so it is sent on each call that gets this
  // far. Stage 2 sets D3DTS_TEXTURE2.
  cache->GetDevice()->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &matrix);
  return true;
}

void NiD3DStage::DisableStagesFrom(uint32_t first) {
  NiDX9RenderStateCache* cache = NiDX9RenderStateCache::GetCurrent();
  if (!cache) return;
  const uint32_t blendStages = NiDX9RenderStateCache::GetNumTextureStages();
  const uint32_t samplers = NiDX9RenderStateCache::GetNumSamplers();
  // Shared by both loops: with first 2, 8 blend stages and 16 samplers, stages 2 to 7 are fully
  // disabled and 8 to 15 just lose their texture. With first 10, the first loop does not run.
  uint32_t stage = first;
  for (; stage < blendStages; ++stage) {
    cache->SetTexture(stage, nullptr);
    // Direct3D ends blending at the first stage whose colour operation is disabled; the later ones
    // are cleared too, so that none keeps an old texture or transform.
    cache->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    cache->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    cache->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
  }
  for (; stage < samplers; ++stage) cache->SetTexture(stage, nullptr);
}
