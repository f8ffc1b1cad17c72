/*
 * Draws geometry with one technique of a D3DX effect and routes device states that effects set
 * through the renderer's state cache. PreProcessPipeline selects the technique and FirstPass
 * begins the effect; each pass then gets its parameters in SetupTransformations, is opened in
 * SetupShaderPrograms and closed in PostRender, and NextPass moves on or ends the effect. Between
 * FirstPass and the last NextPass a shared state cache notes render, sampler and stage values the
 * effect replaces, and then puts them back. The effect can be dropped with the device and fetched
 * again from its file, along with its technique handle and vertex declaration.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"

#include <utility>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiTimeSyncController.h"

NiImplementRTTI(NiD3DXEffectShader, NiD3DShader);

namespace {

// Pipeline failures go to the engine's debug output, which is empty in this client.
template <typename... Args>
void EffectDebug(const char*, const Args&...) {}

constexpr uint32_t kParameterObjectMissing = 96;

}  // namespace

NiD3DXEffectShader::~NiD3DXEffectShader() {
  if (m_pkEffect) m_pkEffect->Release();
  m_pkEffect = nullptr;
}

bool NiD3DXEffectShader::Initialize() {
  if (m_bInitialized) return true;
  if (!NiD3DShader::Initialize()) return false;
  // The base class may have raised the flag already, but this shader is ready only with an effect
  // and a technique. Cleared here, it stays false on the early return, and a later call tries
  // again.
  m_bInitialized = false;
  if (!m_kName.Exists() || !*static_cast<const char*>(m_kName)) return false;
  RecreateRendererData();
  m_bInitialized = m_pkEffect && m_hTechnique;
  return m_bInitialized;
}

bool NiD3DXEffectShader::SetupGeometry(NiGeometry* geometry) {
  if (!geometry) return false;
  // Time values stay current through one time controller per geometry (never one per call) on a
  // selectively updated geometry: the geometry and every ancestor take the flag.
  if (m_pkTechnique && m_pkTechnique->GetTimeParameterPresent()) {
    NiTimeSyncController::AttachOnce(geometry);
    for (NiAVObject* object = geometry; object; object = object->GetParent()) {
      object->SetFlags(uint16_t(object->GetFlags() | NiAVObject::SELECTIVE_UPDATE));
    }
  }
  BuildShaderDeclaration();
  return NiD3DShader::SetupGeometry(geometry);
}

uint32_t NiD3DXEffectShader::PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin,
                                                NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                                const GeTransform& world, const NiBoundSphere& bound) {
  const uint32_t result =
      NiD3DShader::PreProcessPipeline(geometry, skin, partition, buffer, properties, effects, world, bound);
  // DestroyRendererData leaves both empty, so the first draw after it loads them again. If that
  // fails the pipeline goes on, and FirstPass returns 0 passes for want of an effect.
  if (!m_pkEffect || !m_hTechnique) {
    RecreateRendererData();
    if (!m_pkEffect) {
      EffectDebug("NiD3DXEffectShader::PreProcessPipeline - %s - Effect failed to load\n", m_kName);
    }
  }
  if (m_pkEffect) m_pkEffect->SetTechnique(m_hTechnique);
  return result;
}

uint32_t NiD3DXEffectShader::FirstPass() {
  UINT passes = 0;
  // The flags tell D3DX not to save and restore device state itself; the state cache does that for
  // the kinds of state it tracks.
  if (!m_pkEffect ||
      FAILED(m_pkEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE |
                                            D3DXFX_DONOTSAVESAMPLERSTATE))) {
    EffectDebug("NiD3DXEffectShader::FirstPass - %s - ID3DXEffect::Begin failed\n", m_kName);
    passes = 0;
  }
  m_uiEffectPassCount = passes;
  m_uiEffectPass = 0;
  m_uiCurrentPass = 0;
  if (passes == 0) {
    if (m_pkEffect) m_pkEffect->End();
    return 0;
  }
  // What the passes set lasts until the effect ends, then the states before it come back.
  if (NiD3DXEffectStateCache* cache = m_pkD3DRenderer ? NiD3DXEffectStateCache::GetInstance(m_pkD3DRenderer) : nullptr)
    cache->BeginSavingStates();
  return passes;
}

// Returns the passes still to draw. With three passes FirstPass returns 3 and the calls here 2, 1
// and 0; the call that returns 0 also ends the effect and restores the states. PostRender must
// have closed the pass before.
uint32_t NiD3DXEffectShader::NextPass() {
  ++m_uiEffectPass;
  m_uiCurrentPass = m_uiEffectPass;
  if (m_uiEffectPass >= m_uiEffectPassCount) {
    if (m_pkEffect) m_pkEffect->End();
    if (NiD3DXEffectStateCache* cache = NiD3DXEffectStateCache::Peek()) cache->RestoreSavedStates();
    return 0;
  }
  return m_uiEffectPassCount - m_uiEffectPass;
}

// Prepares the transforms for the current pass, then sets the effect's parameters from them. A
// pass with a vertex shader needs only bone matrices, the blend state and the model transform; a
// fixed-function pass takes the base class's set-up.
uint32_t NiD3DXEffectShader::SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin,
                                                  NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                  const NiPropertyState* properties,
                                                  const NiDynamicEffectState* effects, const GeTransform& world,
                                                  const NiBoundSphere& bound) {
  NiDX9Renderer* renderer = m_pkD3DRenderer;
  if (m_pkD3DRenderState) m_pkD3DRenderState->SetSoftwareVertexProcessing(m_bSoftwareVP);
  const bool vertexShader = m_pkTechnique && m_pkTechnique->PassHasVertexShader(m_uiEffectPass);
  uint32_t result = 0;
  if (vertexShader && renderer) {
    uint32_t bones = 0;
    if (partition) {
      // The bone matrices are computed on pass 0 only, and later passes read the same ones back
      // from the skin.
      if (m_uiEffectPass == 0 && skin) {
        renderer->CalculateBoneMatrices(const_cast<NiSkinInstance*>(skin), world, true, m_uiBoneRows,
                                        m_bWorldSpaceBones);
      }
      bones = partition->m_usBonesPerVertex;
    }
    if (m_pkD3DRenderState) {
      const uint32_t blend = NiDX9RenderStateCache::GetVertexBlend(bones);
      if (m_pkD3DRenderState->GetRenderState(D3DRS_VERTEXBLEND) != blend) {
        m_pkD3DRenderState->SetRenderState(D3DRS_VERTEXBLEND, blend);
      }
    }
    // Must come before the parameter loop below, because the predefined transforms read the world
    // matrix from the renderer.
    renderer->SetModelTransform(world, true);
  } else {
    result = NiD3DShader::SetupTransformations(geometry, skin, partition, buffer, properties, effects, world, bound);
  }
  if (m_pkTechnique && m_pkEffect) {
    NiD3DXEffectParameterBinding::DrawInputs in;
    in.renderer = renderer;
    in.geometry = geometry;
    in.skin = skin;
    in.partition = partition;
    in.buffer = buffer;
    in.properties = properties;
    in.effects = effects;
    in.vertexShader = vertexShader;
    // The technique keeps the position of this walk itself, so a second walk over the same
    // technique inside the loop would disturb it. The parameters are set on each pass, before
    // BeginPass applies them.
    for (NiD3DXEffectParameterBinding* binding = m_pkTechnique->GetFirstParameter(); binding;
         binding = m_pkTechnique->GetNextParameter()) {
      const uint32_t code = binding->SetValue(m_pkEffect, in);
      if (code != 0 && code != kParameterObjectMissing) {
        EffectDebug("NiD3DXEffectShader::SetupTransformations - %s - Parameter %s failed to be set on geometry "
                    "with name \"%s\"\n",
                    m_kName);
      }
    }
  }
  return result;
}

// Opens the pass and brings the device in line with it: constants, textures and, on the first
// pass, the vertex format. Order matters: with the state cache as the effect's manager, BeginPass
// fills the constant store and records the texture stages that the later steps use.
uint32_t NiD3DXEffectShader::SetupShaderPrograms(NiGeometry* geometry, const NiSkinInstance*, NiSkinPartitionRecord*,
                                                 NiGeometryBufferData* buffer, const NiPropertyState*,
                                                 const NiDynamicEffectState*, const GeTransform&,
                                                 const NiBoundSphere&) {
  NiD3DXEffectStateCache* cache = m_pkD3DRenderer ? NiD3DXEffectStateCache::GetInstance(m_pkD3DRenderer) : nullptr;
  // Held for the pass: a cache only the effects hold must not go while we read it.
  if (cache) {
    cache->AddRef();
    cache->ResetHighestStage();
  }
  if (m_pkEffect) {
    if (FAILED(m_pkEffect->BeginPass(m_uiEffectPass))) {
      EffectDebug("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::BeginPass failed\n", m_kName);
    }
    if (FAILED(m_pkEffect->CommitChanges())) {
      EffectDebug("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::CommitChanges failed\n", m_kName);
    }
  }
  NiDX9RenderStateCache* state = m_pkD3DRenderState;
  if (state) {
    // The constant setters of the state cache only put values in this store; Commit sends them on
    // before the draw.
    if (NiDX9ShaderConstantStore* constants = state->GetShaderConstantStore()) constants->Commit();
    // Stages a previous draw left above the effect's own.
    const int32_t highest = cache ? cache->GetHighestStage() : -1;
    const uint32_t stages = NiDX9RenderStateCache::GetNumTextureStages();
    // With highest at 1 the loop starts at stage 2, and with -1, when the effect set no texture or
    // there is no cache, at stage 0. Stages already empty are skipped.
    for (uint32_t stage = uint32_t(highest + 1); stage < stages && stage < NiDX9RenderStateCache::MAX_STAGES; ++stage) {
      if (state->GetTexture(stage)) state->SetTexture(stage, nullptr);
    }
  }
  if (cache) cache->Release();

  if (m_uiEffectPass == 0 && state) {
    NiGeometryBufferData* data = buffer;
    if (!data && geometry && geometry->GetModelData()) {
      data = static_cast<NiGeometryBufferData*>(geometry->GetModelData()->GetRendererData());
    }
    if (data) {
      if (data->GetFVF()) {
        // An FVF and a declaration replace each other on the device. A matching FVF is therefore
        // set again if a declaration is in use, and skipped only if the FVF itself is current.
        if (state->GetUsingDeclaration() || state->GetFVF() != data->GetFVF()) state->SetFVF(data->GetFVF());
      } else if (IDirect3DVertexDeclaration9* declaration = data->GetVertexDeclaration()) {
        if (!(state->GetUsingDeclaration() && state->GetDeclaration() == declaration)) {
          state->SetDeclaration(declaration);
        }
      }
    }
  }
  return 0;
}

uint32_t NiD3DXEffectShader::PostRender(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                        NiGeometryBufferData*, const NiPropertyState*, const NiDynamicEffectState*,
                                        const GeTransform&, const NiBoundSphere&) {
  // Closes the pass that SetupShaderPrograms opened. D3DX wants EndPass before the next BeginPass
  // and before End, so this has to run before NextPass.
  if (m_pkEffect && FAILED(m_pkEffect->EndPass())) {
    EffectDebug("NiD3DXEffectShader::PostRender - %s - ID3DXEffect::EndPass failed\n", m_kName);
  }
  return 0;
}

void NiD3DXEffectShader::OnDeviceLost() {
  if (m_pkD3DRenderer) NiD3DXEffectLoader::OnLostDevice(m_pkD3DRenderer->GetResetCounter());
}

void NiD3DXEffectShader::OnDeviceReset() {
  if (m_pkD3DRenderer) NiD3DXEffectLoader::OnResetDevice(m_pkD3DRenderer->GetResetCounter());
}

// Cuts the shader off from its effect file as well. Without m_pkTechnique RecreateRendererData
// returns false, so the shader cannot come back by itself, unlike after DestroyRendererData.
void NiD3DXEffectShader::Detach() {
  if (m_pkEffect) m_pkEffect->Release();
  m_pkEffect = nullptr;
  m_hTechnique = nullptr;
  m_pkTechnique = nullptr;
  m_bInitialized = false;
}

void NiD3DXEffectShader::DestroyRendererData() {
  // The file has to let go of its effect too. Otherwise RecreateRendererData would find it still
  // there and take it again instead of reloading.
  if (m_pkTechnique && m_pkTechnique->GetFile()) m_pkTechnique->GetFile()->ReleaseEffect();
  if (m_pkEffect) m_pkEffect->Release();
  m_pkEffect = nullptr;
  m_hTechnique = nullptr;
  m_spShaderDecl = nullptr;
  m_bInitialized = false;
}

// Fetches the effect from its file, reloading the file if needed, and finds the technique again by
// shader name and index. True means only that an effect was obtained: the technique handle can
// still be null, so callers check it as well.
bool NiD3DXEffectShader::RecreateRendererData() {
  NiD3DXEffectFile* file = m_pkTechnique ? m_pkTechnique->GetFile() : nullptr;
  if (!file) return false;
  if (!file->GetEffect()) {
    NiRenderer* renderer = m_pkD3DRenderer ? m_pkD3DRenderer : NiD3DXEffectLoader::GetRenderer();
    file->Reload(renderer);
  }
  if (!file->GetEffect()) return false;
  void* out = nullptr;
  // Drawing needs the full ID3DXEffect interface. The query adds a reference of its own, and the
  // old effect is released only after it succeeds, so a failure here leaves the shader's effect
  // and technique handle as they were.
  if (FAILED(file->GetEffect()->QueryInterface(IID_ID3DXEffect, &out))) return false;
  if (m_pkEffect) m_pkEffect->Release();
  m_pkEffect = static_cast<ID3DXEffect*>(out);
  m_hTechnique = nullptr;
  if (NiD3DXEffectTechniqueSet* set = file->GetTechniqueSet(m_kName)) {
    if (NiD3DXEffectTechnique* technique = set->GetTechnique(m_uiTechniqueIndex)) m_hTechnique = technique->GetHandle();
  }
  BuildShaderDeclaration();
  // Releasing cleared the initialised flag: a shader that was set up for a renderer draws again
  // once its effect and technique are back (the renderer recreates its shaders after a reset).
  if (m_pkD3DRenderer && m_pkEffect && m_hTechnique) m_bInitialized = true;
  return true;
}

// Derives one vertex declaration from the inputs of the technique's vertex shaders, merged over
// the passes. If pass 0 reads position 0 and normal 0, and pass 1 position 0 and texture
// coordinate 0, it gets three entries. Without any input, for example when no pass has a vertex
// shader, none is made.
void NiD3DXEffectShader::BuildShaderDeclaration() {
  if (m_spShaderDecl || !m_pkEffect || !m_hTechnique || !m_pkD3DRenderer) return;
  D3DXTECHNIQUE_DESC technique{};
  if (FAILED(m_pkEffect->GetTechniqueDesc(m_hTechnique, &technique))) return;
  std::vector<std::pair<uint32_t, uint32_t>> inputs;
  for (uint32_t p = 0; p < technique.Passes; ++p) {
    D3DXPASS_DESC pass{};
    if (FAILED(m_pkEffect->GetPassDesc(m_pkEffect->GetPass(m_hTechnique, p), &pass)) || !pass.pVertexShaderFunction) {
      continue;
    }
    UINT count = 0;
    if (FAILED(D3DXGetShaderInputSemantics(pass.pVertexShaderFunction, nullptr, &count)) || count == 0) continue;
    std::vector<D3DXSEMANTIC> all(count > MAXD3DDECLLENGTH ? count : MAXD3DDECLLENGTH);
    UINT got = count;
    if (FAILED(D3DXGetShaderInputSemantics(pass.pVertexShaderFunction, all.data(), &got))) continue;
    for (UINT i = 0; i < got && i < all.size(); ++i) {
      std::pair<uint32_t, uint32_t> key(all[i].Usage, all[i].UsageIndex);
      bool seen = false;
      for (const auto& known : inputs) seen = seen || known == key;
      if (!seen) inputs.push_back(key);
    }
  }
  if (inputs.empty()) return;
  NiDX9ShaderDeclaration* declaration = NiDX9ShaderDeclaration::Create(m_pkD3DRenderer, uint32_t(inputs.size()), 1);
  if (!declaration) return;
  NiD3DShaderDeclarationPtr hold = declaration;
  uint32_t entry = 0;
  for (const auto& input : inputs) {
    uint32_t parameter = 0, type = 0, usage = 0, extra = 0;
    // An input with no engine parameter is skipped before entry is raised, so the filled entries
    // stay consecutive, though there may be fewer than Create was told.
    if (!NiD3DShaderDeclaration::ParameterFromUsage(input.first, input.second, parameter, type, usage, extra)) continue;
    declaration->SetEntry(0, entry++, parameter, type, NiShaderDeclaration::GetSemanticName(usage), input.second, 0);
  }
  declaration->SetSoftwareVertexProcessing(m_bSoftwareVP);
  m_spShaderDecl = declaration;
}

// Without a technique the two questions about all passes answer true and the two about any pass
// false, as for an empty list of passes.
bool NiD3DXEffectShader::AllPassesHaveVertexProgram() const {
  return !m_pkTechnique || m_pkTechnique->AllPassesHaveVertexShader();
}
bool NiD3DXEffectShader::AnyPassHasVertexProgram() const {
  return m_pkTechnique && m_pkTechnique->AnyPassHasVertexShader();
}
bool NiD3DXEffectShader::AllPassesHavePixelProgram() const {
  return !m_pkTechnique || m_pkTechnique->AllPassesHavePixelShader();
}
bool NiD3DXEffectShader::AnyPassHasPixelProgram() const {
  return m_pkTechnique && m_pkTechnique->AnyPassHasPixelShader();
}

// ---- state cache ------------------------------------------------------------------------------

NiD3DXEffectStateCache* NiD3DXEffectStateCache::GetInstance(NiDX9Renderer* renderer) {
  // One cache serves all effects. It is made on the first call whose renderer has both a state
  // cache and a device; later calls return it whichever renderer they pass, until its destructor
  // clears the pointer.
  if (!ms_pkInstance && renderer && renderer->GetRenderState() && renderer->GetD3DDevice()) {
    ms_pkInstance = new NiD3DXEffectStateCache(renderer->GetRenderState(), renderer->GetD3DDevice());
  }
  return ms_pkInstance;
}

NiD3DXEffectStateCache::NiD3DXEffectStateCache(NiDX9RenderStateCache* state, IDirect3DDevice9* device)
    : m_pkRenderState(state), m_pkDevice(device) {
  if (m_pkDevice) m_pkDevice->AddRef();
}

NiD3DXEffectStateCache::~NiD3DXEffectStateCache() {
  if (m_pkDevice) m_pkDevice->Release();
  if (ms_pkInstance == this) ms_pkInstance = nullptr;
}

HRESULT NiD3DXEffectStateCache::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ID3DXEffectStateManager) {
    *out = static_cast<ID3DXEffectStateManager*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG NiD3DXEffectStateCache::AddRef() { return ++m_uiRefCount; }

ULONG NiD3DXEffectStateCache::Release() {
  const ULONG count = m_uiRefCount ? --m_uiRefCount : 0;
  if (count == 0) delete this;
  return count;
}

// Transforms, material, lights and N-patch mode go straight to the device. They are not among the
// saved kinds, so RestoreSavedStates does not bring them back.
HRESULT NiD3DXEffectStateCache::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  return m_pkDevice->SetTransform(state, matrix);
}
HRESULT NiD3DXEffectStateCache::SetMaterial(const D3DMATERIAL9* material) { return m_pkDevice->SetMaterial(material); }
HRESULT NiD3DXEffectStateCache::SetLight(DWORD index, const D3DLIGHT9* light) {
  return m_pkDevice->SetLight(index, light);
}
HRESULT NiD3DXEffectStateCache::LightEnable(DWORD index, BOOL enable) { return m_pkDevice->LightEnable(index, enable); }
HRESULT NiD3DXEffectStateCache::SetNPatchMode(FLOAT segments) { return m_pkDevice->SetNPatchMode(segments); }

void NiD3DXEffectStateCache::BeginSavingStates() {
  // An effect that never reached its last NextPass may have left saved values. Putting them back
  // first keeps its states from being recorded as the ones to return to.
  RestoreSavedStates();
  m_bSaving = true;
}

namespace {

// Sets the bit and answers whether it was clear.
template <size_t N>
bool MarkOnce(std::bitset<N>& bits, size_t bit) {
  if (bits.test(bit)) return false;
  bits.set(bit);
  return true;
}

}  // namespace

// Records the value a state had before the effect touched it, once per state. If a render state
// goes from 5 to 7 and then to 9, only 5 is kept: the second call finds the bit set, and its
// before value of 7 is the effect's own.
void NiD3DXEffectStateCache::Save(SavedKind kind, uint32_t unit, uint32_t state, uint32_t before, uint32_t value) {
  using Cache = NiDX9RenderStateCache;
  // An unchanged state needs no restoring, and an UNSET one has no known value to go back to.
  if (before == value || before == Cache::UNSET) return;
  bool first = false;
  switch (kind) {
    case SavedKind::RENDER:
      first = state < Cache::RENDER_STATES && MarkOnce(m_kSavedRender, state);
      break;
    case SavedKind::SAMPLER:
      // Unit and state share one bit index, unit times the states per unit plus the state. The
      // range checks come first because bitset::test throws on a bad index.
      first = unit < Cache::MAX_STAGES && state < Cache::SAMPLER_STATES &&
              MarkOnce(m_kSavedSampler, size_t(unit) * Cache::SAMPLER_STATES + state);
      break;
    case SavedKind::STAGE:
      first = unit < Cache::MAX_STAGES && state < Cache::STAGE_STATES &&
              MarkOnce(m_kSavedStage, size_t(unit) * Cache::STAGE_STATES + state);
      break;
  }
  if (first) m_kSaved.push_back(SavedState{kind, uint8_t(unit), uint16_t(state), before});
}

void NiD3DXEffectStateCache::RestoreSavedStates() {
  m_bSaving = false;
  for (size_t i = m_kSaved.size(); i-- > 0;) {
    const SavedState& s = m_kSaved[i];
    switch (s.kind) {
      case SavedKind::RENDER:
        m_pkRenderState->SetRenderState(s.state, s.value);
        // Clearing the bit with each entry keeps bits and list in step, so the next effect can
        // save the state again.
        m_kSavedRender.reset(s.state);
        break;
      case SavedKind::SAMPLER:
        m_pkRenderState->SetSamplerState(s.unit, s.state, s.value);
        m_kSavedSampler.reset(size_t(s.unit) * NiDX9RenderStateCache::SAMPLER_STATES + s.state);
        break;
      case SavedKind::STAGE:
        m_pkRenderState->SetTextureStageState(s.unit, s.state, s.value);
        m_kSavedStage.reset(size_t(s.unit) * NiDX9RenderStateCache::STAGE_STATES + s.state);
        break;
    }
  }
  m_kSaved.clear();
}

HRESULT NiD3DXEffectStateCache::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (m_bSaving) Save(SavedKind::RENDER, 0, state, m_pkRenderState->GetRenderState(state), value);
  return m_pkRenderState->SetRenderState(state, value);
}

HRESULT NiD3DXEffectStateCache::SetTexture(DWORD stage, LPDIRECT3DBASETEXTURE9 texture) {
  // Counts null textures too. SetupShaderPrograms empties the stages above this one.
  if (int32_t(stage) > m_iHighestStage) m_iHighestStage = int32_t(stage);
  return m_pkRenderState->SetTexture(stage, texture);
}

HRESULT NiD3DXEffectStateCache::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (m_bSaving) Save(SavedKind::STAGE, stage, type, m_pkRenderState->GetTextureStageState(stage, type), value);
  return m_pkRenderState->SetTextureStageState(stage, type, value);
}

HRESULT NiD3DXEffectStateCache::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // The cache keeps sampler states by the engine's codes.
  for (uint32_t code = 0; code < 14; ++code) {
    if (NiDX9RenderStateCache::GetD3DSamplerState(code) == uint32_t(type)) {
      if (m_bSaving) Save(SavedKind::SAMPLER, sampler, code, m_pkRenderState->GetSamplerState(sampler, code), value);
      return m_pkRenderState->SetSamplerState(sampler, code, value);
    }
  }
  // A type without an engine code goes to the device directly and is not saved.
  return m_pkDevice->SetSamplerState(sampler, type, value);
}

HRESULT NiD3DXEffectStateCache::SetFVF(DWORD fvf) {
  // Zero carries no vertex format, so the current one, or the current declaration, stays.
  if (fvf == 0) return D3D_OK;
  m_pkRenderState->SetFVF(fvf);
  return D3D_OK;
}

HRESULT NiD3DXEffectStateCache::SetVertexShader(LPDIRECT3DVERTEXSHADER9 shader) {
  m_pkRenderState->SetVertexShader(shader);
  return D3D_OK;
}

HRESULT NiD3DXEffectStateCache::SetPixelShader(LPDIRECT3DPIXELSHADER9 shader) {
  m_pkRenderState->SetPixelShader(shader);
  return D3D_OK;
}

namespace {

NiDX9ShaderConstantStore* Store(NiDX9RenderStateCache* state) {
  return state ? state->GetShaderConstantStore() : nullptr;
}

}  // namespace

// Constants go into the renderer's store, and SetupShaderPrograms commits them after BeginPass. No
// store, or a range the store refuses, comes back as D3DERR_INVALIDCALL. The other constant
// setters work alike, by register type and shader stage.
HRESULT NiD3DXEffectStateCache::SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
HRESULT NiD3DXEffectStateCache::SetVertexShaderConstantI(UINT start, const INT* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetIntRegisters(NiDX9ShaderConstantStore::VERTEX, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
HRESULT NiD3DXEffectStateCache::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetBoolRegisters(NiDX9ShaderConstantStore::VERTEX, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
HRESULT NiD3DXEffectStateCache::SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
HRESULT NiD3DXEffectStateCache::SetPixelShaderConstantI(UINT start, const INT* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetIntRegisters(NiDX9ShaderConstantStore::PIXEL, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
HRESULT NiD3DXEffectStateCache::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT registers) {
  NiDX9ShaderConstantStore* store = Store(m_pkRenderState);
  return store && store->SetBoolRegisters(NiDX9ShaderConstantStore::PIXEL, start, data, registers)
             ? D3D_OK
             : D3DERR_INVALIDCALL;
}
