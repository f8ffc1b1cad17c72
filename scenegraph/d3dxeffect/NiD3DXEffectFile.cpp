/*
 * Turns a D3DX effect into shaders the engine can run, in two stages. SetEffect first parses the
 * effect into parameter bindings and techniques, which outlive any one effect object, then
 * PrepareForDevice ties them to the current effect by looking up handles and pass flags. The
 * shader itself is made late: a technique's GetD3DShader checks it on the renderer's device at the
 * first request and caches the result. Releasing the effect clears the handles, and the next
 * GetD3DShader without a cached shader brings the effect back through Reload and the loader.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"

#include <cstring>

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// The effect's ID3DXEffect interface (a reference added), or null for a compiler object.
ID3DXEffect* QueryEffect(ID3DXBaseEffect* effect) {
  if (!effect) return nullptr;
  void* out = nullptr;
  if (FAILED(effect->QueryInterface(IID_ID3DXEffect, &out))) return nullptr;
  return static_cast<ID3DXEffect*>(out);
}

// Both ends belong to the range: AddParameter tests from 82 up to and including 86.
constexpr uint32_t kTimeFirst = 82;
constexpr uint32_t kTimeLast = 86;
// GetD3DShader treats these four as one unbroken range, from kBoneMatrix3 to kSkinBoneMatrix4, so
// they must stay consecutive and in this order.
constexpr uint32_t kBoneMatrix3 = 33;
constexpr uint32_t kBoneMatrix4 = 34;
constexpr uint32_t kSkinBoneMatrix3 = 35;
constexpr uint32_t kSkinBoneMatrix4 = 36;

}  // namespace

// ---- technique --------------------------------------------------------------------------------

NiD3DXEffectTechnique::~NiD3DXEffectTechnique() {
  NiDebugMessage("Killing NiD3DXEffectTechnique %d\n", int(m_uiImplementation));
  // Other holders may keep the shader alive after this, and it was given a pointer to this
  // technique in GetD3DShader, so that tie is cut first.
  if (m_spShader) m_spShader->Detach();
}

// Never builds a shader: null until GetD3DShader has succeeded, and again after ReleaseShader.
NiD3DXEffectShader* NiD3DXEffectTechnique::GetCachedShader() const { return m_spShader; }

void NiD3DXEffectTechnique::Initialize(const NiD3DXEffectTechniqueInfo* info) {
  if (!info) return;
  m_kName = info->m_kTechniqueName;
  m_kShaderName = info->m_kShaderName;
  m_uiImplementation = info->m_uiImplementation;
  m_bUsesNiRenderState = info->m_bUsesNiRenderState;
  m_bUsesNiLightState = info->m_bUsesNiLightState;
  m_bSoftwareVPRequired = info->m_bSoftwareVPRequired;
  m_bSoftwareVPFallback = info->m_bSoftwareVPFallback;
  m_uiBonesPerPartition = info->m_uiBonesPerPartition;
  m_uiNBTMethod = info->m_uiNBTMethod;
  m_spRequirements->SetName(m_kShaderName.c_str());
  m_spRequirements->SetDescription(info->m_kDescription.c_str());
  // The pixel shader version goes to range 2 and the vertex shader version to range 1.
  // GetShaderDescription copies the ranges by index from 0, so a change here must be matched
  // there.
  m_spRequirements->IncludeInRange2(info->m_uiPSVersion);
  m_spRequirements->IncludeInRange1(info->m_uiVSVersion);
  m_spRequirements->IncludeInRange3(info->m_uiUserVersion);
  m_spRequirements->SetFlags(NiShaderRequirementSet::FLAG_02 | NiShaderRequirementSet::FLAG_08);
  m_spRequirements->SetWord1(m_uiBonesPerPartition);
  m_spRequirements->SetWord2(m_uiNBTMethod);
}

// Inserting at the front reverses the file's order: bindings added as A, B, C are walked as C, B,
// A. The bone search in GetD3DShader takes the first match, so this order decides which binding
// wins.
void NiD3DXEffectTechnique::AddParameter(NiD3DXEffectParameterBinding* binding) {
  if (!binding) return;
  m_kParameters.insert(m_kParameters.begin(), binding);
  const uint32_t mapping = binding->GetPredefinedMapping();
  if (mapping >= kTimeFirst && mapping <= kTimeLast) m_bUsesTime = true;
}

// The position is kept in the technique itself, so a second walk started inside a first one
// restarts it.
NiD3DXEffectParameterBinding* NiD3DXEffectTechnique::GetFirstParameter() {
  m_uiParameterPos = 0;
  return GetNextParameter();
}

NiD3DXEffectParameterBinding* NiD3DXEffectTechnique::GetNextParameter() {
  return m_uiParameterPos < m_kParameters.size() ? m_kParameters[m_uiParameterPos++] : nullptr;
}

// Handles belong to one effect object, so the technique is found again by name. An unchanged
// handle means the pass data is still right, which makes a repeated call cheap; ForgetDevice
// clears the handle so that the next effect is read afresh.
void NiD3DXEffectTechnique::Prepare(ID3DXEffect* effect) {
  if (!effect) return;
  const D3DXHANDLE handle = effect->GetTechniqueByName(m_kName.c_str());
  if (handle == m_hTechnique) return;
  m_hTechnique = handle;
  D3DXTECHNIQUE_DESC desc{};
  m_uiPassCount = 0;
  if (handle && SUCCEEDED(effect->GetTechniqueDesc(handle, &desc))) m_uiPassCount = desc.Passes;
  // Starting from false means a pass whose description can't be read counts as having neither
  // shader.
  m_kVertexShaderPasses.assign(m_uiPassCount, false);
  m_kPixelShaderPasses.assign(m_uiPassCount, false);
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    D3DXPASS_DESC pass{};
    if (FAILED(effect->GetPassDesc(effect->GetPass(handle, i), &pass))) continue;
    m_kVertexShaderPasses[i] = pass.pVertexShaderFunction != nullptr;
    m_kPixelShaderPasses[i] = pass.pPixelShaderFunction != nullptr;
  }
}

// The shader object stays cached, so GetD3DShader hands out the same one later without validating
// again. Pass count and flags also stay until Prepare sees a new handle.
void NiD3DXEffectTechnique::ForgetDevice() {
  m_hTechnique = nullptr;
  if (m_spShader) m_spShader->DestroyRendererData();
}

// After this the next GetD3DShader goes through validation again and makes a new shader.
bool NiD3DXEffectTechnique::ReleaseShader() {
  if (!m_spShader) return false;
  m_spShader->Detach();
  m_spShader = nullptr;
  return true;
}

// With no passes this is true while AnyPassHasVertexShader is false; the pixel shader pair behaves
// the same way. Check GetPassCount where an unprepared technique matters.
bool NiD3DXEffectTechnique::AllPassesHaveVertexShader() const {
  for (bool b : m_kVertexShaderPasses) {
    if (!b) return false;
  }
  return true;
}
bool NiD3DXEffectTechnique::AnyPassHasVertexShader() const {
  for (bool b : m_kVertexShaderPasses) {
    if (b) return true;
  }
  return false;
}
bool NiD3DXEffectTechnique::AllPassesHavePixelShader() const {
  for (bool b : m_kPixelShaderPasses) {
    if (!b) return false;
  }
  return true;
}
bool NiD3DXEffectTechnique::AnyPassHasPixelShader() const {
  for (bool b : m_kPixelShaderPasses) {
    if (b) return true;
  }
  return false;
}
bool NiD3DXEffectTechnique::PassHasVertexShader(uint32_t pass) const {
  return pass < m_kVertexShaderPasses.size() && m_kVertexShaderPasses[pass];
}

// Works in four steps: get a live effect, pick the bone layout, validate under the right vertex
// processing mode, then build and cache the shader. A failure isn't remembered, so the next call
// tries again. After QueryEffect succeeds, each way out has to release that reference.
NiD3DXEffectShader* NiD3DXEffectTechnique::GetD3DShader(NiDX9Renderer* renderer) {
  if (m_spShader) return m_spShader;
  if (!m_pkFile || !renderer) return nullptr;
  // A file compiled before the device, or released with the last one, is made on this one.
  if (!m_hTechnique && !m_pkFile->GetEffect()) m_pkFile->Reload(renderer);
  // Reload fills the handle through PrepareForDevice and Prepare. If it is still null, the load
  // failed or the effect has no technique of this name.
  if (!m_hTechnique) return nullptr;
  ID3DXEffect* effect = QueryEffect(m_pkFile->GetEffect());
  if (!effect) return nullptr;

  // Bone layout from the first used bone-matrix binding large enough for a partition.
  uint32_t rows = 4;
  // Four rows and no world space remain if no binding fits. With 20 bones per partition, a binding
  // with mapping 35 and count 30 gives 3 rows and worldSpace false; mapping 34 with the same count
  // gives 4 rows and true; a count of 16 is passed over.
  bool worldSpace = false;
  if (m_uiBonesPerPartition > 0) {
    for (NiD3DXEffectParameterBinding* binding : m_kParameters) {
      const uint32_t mapping = binding->GetPredefinedMapping();
      if (mapping < kBoneMatrix3 || mapping > kSkinBoneMatrix4) continue;
      if (binding->GetPredefinedCount() < m_uiBonesPerPartition) continue;
      // A list built from a compiler object holds all of the file's bindings, because use could
      // not be asked then. It is asked here against the real effect.
      if (!effect->IsParameterUsed(binding->GetHandle(), m_hTechnique)) continue;
      rows = (mapping == kBoneMatrix3 || mapping == kSkinBoneMatrix3) ? 3 : 4;
      worldSpace = mapping == kBoneMatrix3 || mapping == kBoneMatrix4;
      break;
    }
  }

  NiDX9RenderStateCache* state = renderer->GetRenderState();
  const bool swAvailable = renderer->GetSWVertexCapable();
  const bool switchable = renderer->GetSWVertexSwitchable();
  // The mode belongs to the renderer's shared state, so the value found here has to be back in
  // place when the method returns.
  const bool original = state ? state->GetSoftwareVertexProcessing() : false;
  bool software = original;
  bool changed = false;
  // Switches at once, so that ValidateTechnique runs under the mode being tried. The changed flag
  // compares with the original mode, so switching away and back leaves nothing to restore.
  auto setMode = [&](bool sw) {
    software = sw;
    if (state) state->SetSoftwareVertexProcessing(sw);
    changed = sw != original;
  };
  // A technique that requires software processing gives up if the device lacks it, or if it is off
  // and can't be switched on.
  if (m_bSoftwareVPRequired) {
    if (!swAvailable) {
      effect->Release();
      return nullptr;
    }
    if (!original) {
      if (!switchable) {
        effect->Release();
        return nullptr;
      }
      setMode(true);
    }
  } else if (m_bSoftwareVPFallback && original) {
    // A technique with a fallback is tried in hardware first, even if software processing is on at
    // the moment.
    if (!switchable) {
      effect->Release();
      return nullptr;
    }
    setMode(false);
  }
  HRESULT hr = effect->ValidateTechnique(m_hTechnique);
  // The second try is in software. Starting from software on a switchable device: setMode(false),
  // validation fails, setMode(true), and changed is false again. Starting from hardware, changed
  // ends up true and the next step restores it.
  if (FAILED(hr) && m_bSoftwareVPFallback && switchable && !software) {
    setMode(true);
    hr = effect->ValidateTechnique(m_hTechnique);
  }
  // Comes before the result is looked at, so success and failure both leave the renderer's mode as
  // it was. The mode that passed goes to the shader instead.
  if (changed && state) state->SetSoftwareVertexProcessing(original);
  if (FAILED(hr)) {
    effect->Release();
    return nullptr;
  }
  effect->SetStateManager(NiD3DXEffectStateCache::GetInstance(renderer));
  // Gives back only the reference from QueryEffect; the file's own reference keeps the effect
  // alive.
  effect->Release();

  auto* shader = new NiD3DXEffectShader;
  shader->SetTechnique(this);
  shader->SetName(NiInternedString(m_kShaderName.c_str()));
  shader->SetImplementation(m_uiImplementation);
  shader->SetTechniqueIndex(m_uiImplementation);
  shader->SetApplyPropertyStates(m_bUsesNiRenderState);
  shader->SetApplyLights(m_bUsesNiLightState);
  shader->SetSoftwareVertexProcessing(software);
  if (m_uiBonesPerPartition > 0) shader->SetBoneLayout(rows, worldSpace);
  m_spShader = shader;
  return m_spShader;
}

// ---- technique set ------------------------------------------------------------------------------

NiD3DXEffectTechniqueSet::~NiD3DXEffectTechniqueSet() {
  NiDebugMessage("Killing NiD3DXEffectTechniqueSet %s\n", m_kName.c_str());
}

// The implementation number is the array index, so gaps are filled with nulls: adding number 3 to
// an empty set gives four slots with 0 to 2 null. GetTechniqueCount therefore counts slots, and
// callers must test each technique for null.
void NiD3DXEffectTechniqueSet::AddTechnique(NiD3DXEffectTechnique* technique) {
  if (!technique) return;
  const uint32_t index = technique->GetImplementation();
  // Implementation numbers come from annotations: keep the array within reason.
  if (index >= 0x10000) return;
  if (index >= m_kTechniques.size()) m_kTechniques.resize(index + 1);
  // m_pkBest is a bare pointer and the assignment below may destroy the technique it points to, so
  // it is cleared first.
  if (m_pkBest == m_kTechniques[index]) m_pkBest = nullptr;
  m_kTechniques[index] = technique;
}

NiD3DXEffectTechnique* NiD3DXEffectTechniqueSet::GetTechnique(uint32_t implementation) const {
  return implementation < m_kTechniques.size() ? m_kTechniques[implementation] : nullptr;
}

// Only a missing technique leads to the best one. A technique that exists at this number but can't
// run gives null, without trying the others.
NiD3DXEffectShader* NiD3DXEffectTechniqueSet::GetD3DShader(NiDX9Renderer* renderer, uint32_t implementation) {
  if (NiD3DXEffectTechnique* technique = GetTechnique(implementation)) return technique->GetD3DShader(renderer);
  return GetBestShader(renderer);
}

NiD3DXEffectShader* NiD3DXEffectTechniqueSet::GetBestShader(NiDX9Renderer* renderer) {
  if (m_pkBest) {
    if (NiD3DXEffectShader* shader = m_pkBest->GetD3DShader(renderer)) return shader;
    // The cached best can no longer run: search again.
    m_pkBest = nullptr;
  }
  // Lower implementation numbers are tried first and the first one that validates wins, so the
  // numbering is the order of preference.
  for (const NiD3DXEffectTechniquePtr& technique : m_kTechniques) {
    if (!technique) continue;
    NiD3DXEffectShader* shader = technique->GetD3DShader(renderer);
    if (!shader) continue;
    m_pkBest = technique;
    shader->SetImplementation(ANY_IMPLEMENTATION);
    return shader;
  }
  return nullptr;
}

void NiD3DXEffectTechniqueSet::ReleaseResources() {
  for (const NiD3DXEffectTechniquePtr& technique : m_kTechniques) {
    if (technique) technique->ForgetDevice();
  }
}

// The set keeps the reference and returns a bare pointer. Attributes passed after the first call
// have no effect, since the cached description is returned.
NiShaderInfo* NiD3DXEffectTechniqueSet::GetShaderDescription(const NiD3DXEffectAttributeList& attributes) {
  if (m_spDescription) return m_spDescription;
  NiShaderInfoPtr info = new NiShaderInfo;
  info->SetName(m_kName.c_str());
  if (NiD3DXEffectTechnique* first = GetTechnique(0)) info->SetDescription(first->GetRequirements().GetDescription());
  info->SetNumImplementations(GetTechniqueCount());
  for (const NiShaderAttributeInfoPtr& attribute : attributes) info->AddAttributeInfo(attribute);
  for (uint32_t i = 0; i < m_kTechniques.size(); ++i) {
    NiD3DXEffectTechnique* technique = m_kTechniques[i];
    if (!technique) continue;
    NiShaderRequirementSet& req = technique->GetRequirements();
    for (uint32_t r = 0; r < 3; ++r) {
      const NiShaderRequirementSet::Range& range = req.GetRange(r);
      // A lowest value above the highest marks an empty range, whose limits must not reach the
      // description.
      if (range.lowest > range.highest) continue;
      // Adding both ends widens the description over all the techniques: one with 2 to 2 and one
      // with 3 to 3 give 2 to 3.
      for (uint32_t v : {range.lowest, range.highest}) {
        if (r == 0) info->IncludeInRange1(v);
        if (r == 1) info->IncludeInRange2(v);
        if (r == 2) info->IncludeInRange3(v);
      }
    }
    info->SetFlags(req.GetFlags());
    info->SetWord1(req.GetWord1());
    info->SetWord2(req.GetWord2());
    info->SetFirstByte(technique->GetSoftwareVPRequired() ? 1 : 0);
    info->SetSecondByte(technique->GetSoftwareVPFallback() ? 1 : 0);
    info->SetImplementationRequirements(i, technique->GetRequirementSet());
  }
  m_spDescription = info;
  return m_spDescription;
}

// ---- effect file ------------------------------------------------------------------------------

NiD3DXEffectFile::NiD3DXEffectFile() = default;

// The order matters. The file leaves the loader first so that a look-up can't find it half
// destroyed, and GetInstance(false) avoids creating a loader just for that. ReleaseEffect walks
// the sets and bindings, so it runs while both still exist.
NiD3DXEffectFile::~NiD3DXEffectFile() {
  NiDebugMessage("Killing NiD3DXEffectFile %s\n", m_kName.c_str());
  if (NiD3DXEffectLoader* loader = NiD3DXEffectLoader::GetInstance(false)) loader->RemoveFile(this);
  ReleaseEffect();
  // The sets are released after the lock: their shaders leave the shader factory, which takes its
  // own lock, and the factory's look-ups reach this lock the other way round.
  std::vector<std::pair<std::string, NiD3DXEffectTechniqueSetPtr>> sets;
  Lock();
  for (auto& entry : m_kSets) {
    if (NiD3DXEffectTechniqueSet* set = entry.second) {
      for (uint32_t i = 0; i < set->GetTechniqueCount(); ++i) {
        // A technique may be held elsewhere and outlive the file. With a null file, GetD3DShader
        // returns its cached shader or null instead of reaching back here.
        if (NiD3DXEffectTechnique* technique = set->GetTechnique(i)) technique->SetFile(nullptr);
      }
    }
  }
  sets.swap(m_kSets);
  Unlock();
  sets.clear();
  // Techniques hold bare pointers to these bindings, which is why the sets are let go before them.
  for (NiD3DXEffectParameterBinding* binding : m_kParameters) DestroyBinding(binding);
  m_kParameters.clear();
  m_kAttributes.clear();
}

// The lock must be recursive: AddTechnique calls GetTechniqueSet and GetFirstTechnique calls
// GetNextTechnique with it already held.
void NiD3DXEffectFile::Lock() { m_kLock.Lock(); }
void NiD3DXEffectFile::Unlock() { m_kLock.Unlock(); }

// Also used for bindings whose Initialize failed, so a constant registered before the failure is
// given back too. The factory may already be gone at shutdown, in which case there is nothing to
// release it from.
void NiD3DXEffectFile::DestroyBinding(NiD3DXEffectParameterBinding* binding) {
  if (!binding) return;
  // The binding registered its global constant; the reference goes with it.
  if (binding->IsGlobal() && NiShaderFactory::GetInstance()) NiShaderFactory::ReleaseGlobalConstant(binding->GetName());
  delete binding;
}

bool NiD3DXEffectFile::SetEffect(ID3DXBaseEffect* effect, IDirect3DDevice9* device) {
  if (effect == m_pkEffect) return false;
  if (m_pkEffect) {
    Lock();
    ID3DXBaseEffect* old = m_pkEffect;
    if (m_bReady) {
      if (ID3DXEffect* e = QueryEffect(old)) {
        // Someone else may still hold the effect, so it is taken off the renderer's state cache
        // before our reference goes.
        e->SetStateManager(nullptr);
        e->Release();
      }
    }
    m_pkEffect = nullptr;
    m_bReady = false;
    old->Release();
    for (auto& entry : m_kSets) entry.second->ReleaseResources();
    Unlock();
  }
  m_pkEffect = effect;
  // The caller keeps its own reference and still has to release it, as CreateEffectFile does.
  if (effect) effect->AddRef();
  if (!Parse(device)) return false;
  // Without a device the parse is all that can be done: m_bReady stays false.
  if (!device) return true;
  // Must be set before PrepareForDevice, which does nothing while the file isn't ready.
  m_bReady = true;
  return PrepareForDevice();
}

// Having no effect, or having parsed before, counts as success. If the description can't be read,
// m_bParsed stays false and the next effect is parsed instead.
bool NiD3DXEffectFile::Parse(IDirect3DDevice9*) {
  if (!m_pkEffect || m_bParsed) return true;
  D3DXEFFECT_DESC desc{};
  if (FAILED(m_pkEffect->GetDesc(&desc))) return false;
  NiD3DXEffectParser::ResetIndices();
  // Parameters come before techniques because AddTechnique matches each technique against the
  // finished m_kParameters.
  for (uint32_t i = 0; i < desc.Parameters; ++i) {
    const NiD3DXEffectParameterInfo* info = NiD3DXEffectParser::GetParameterInfo(m_pkEffect, i);
    if (!info) continue;
    auto* binding = new NiD3DXEffectParameterBinding;
    if (binding->Initialize(info, m_kAttributes)) {
      m_kParameters.push_back(binding);
    } else {
      DestroyBinding(binding);
    }
  }
  for (uint32_t i = 0; i < desc.Techniques; ++i) {
    const NiD3DXEffectTechniqueInfo* info = NiD3DXEffectParser::GetTechniqueInfo(m_pkEffect, i);
    if (!info) continue;
    NiD3DXEffectTechniquePtr technique = new NiD3DXEffectTechnique;
    technique->Initialize(info);
    technique->SetFile(this);
    AddTechnique(technique);
  }
  // AddTechnique marked the bindings that a technique took, so the ones dropped here are in no
  // technique's list and no pointer to them is left behind.
  for (auto it = m_kParameters.begin(); it != m_kParameters.end();) {
    if ((*it)->GetUsed()) {
      ++it;
      continue;
    }
    DestroyBinding(*it);
    it = m_kParameters.erase(it);
  }
  m_bParsed = true;
  return true;
}

void NiD3DXEffectFile::AddTechnique(NiD3DXEffectTechnique* technique) {
  if (!technique) return;
  // If the set refuses the technique for its number, this may be the last reference. It keeps the
  // technique alive until the method returns, after the lock is released.
  NiD3DXEffectTechniquePtr hold = technique;
  Lock();
  ID3DXEffect* effect = QueryEffect(m_pkEffect);
  const D3DXHANDLE handle = effect ? effect->GetTechniqueByName(technique->GetName().c_str()) : nullptr;
  for (NiD3DXEffectParameterBinding* binding : m_kParameters) {
    // Handles are looked up by name because the bindings get theirs later, in PrepareForDevice. A
    // compiler object can't be asked about use, so then the technique takes every binding.
    if (effect && !effect->IsParameterUsed(effect->GetParameterByName(nullptr, binding->GetName().c_str()), handle)) {
      continue;
    }
    binding->SetUsed(true);
    technique->AddParameter(binding);
  }
  if (effect) effect->Release();
  NiD3DXEffectTechniqueSet* set = GetTechniqueSet(technique->GetShaderName().c_str());
  if (!set) {
    set = new NiD3DXEffectTechniqueSet(technique->GetShaderName().c_str());
    m_kSets.emplace_back(technique->GetShaderName(), set);
  }
  set->AddTechnique(technique);
  Unlock();
}

// Fails for a file that isn't ready or holds only a compiler object. It can be repeated: bindings
// resolve their handles again, while Prepare returns early for a technique whose handle hasn't
// changed.
bool NiD3DXEffectFile::PrepareForDevice() {
  Lock();
  ID3DXEffect* effect = m_bReady ? QueryEffect(m_pkEffect) : nullptr;
  if (!effect) {
    Unlock();
    return false;
  }
  for (NiD3DXEffectParameterBinding* binding : m_kParameters) binding->ResolveHandle(effect);
  for (auto& entry : m_kSets) {
    for (uint32_t i = 0; i < entry.second->GetTechniqueCount(); ++i) {
      if (NiD3DXEffectTechnique* technique = entry.second->GetTechnique(i)) technique->Prepare(effect);
    }
  }
  effect->Release();
  Unlock();
  return true;
}

// Beyond what SetEffect does when it swaps effects, this also releases the bindings' resources.
// m_bParsed stays true, so the next SetEffect goes straight to preparation.
void NiD3DXEffectFile::ReleaseEffect() {
  Lock();
  if (!m_pkEffect) {
    Unlock();
    return;
  }
  ID3DXBaseEffect* effect = m_pkEffect;
  if (m_bReady) {
    if (ID3DXEffect* e = QueryEffect(effect)) {
      e->SetStateManager(nullptr);
      e->Release();
    }
  }
  m_pkEffect = nullptr;
  m_bReady = false;
  effect->Release();
  for (auto& entry : m_kSets) entry.second->ReleaseResources();
  for (NiD3DXEffectParameterBinding* binding : m_kParameters) binding->ReleaseResources();
  Unlock();
}

// The renderer is set first so that the loader compiles on its device. The loader finds this file
// by name and fills it again through SetEffect; its return value is ignored because
// PrepareForDevice shows whether a usable effect arrived.
bool NiD3DXEffectFile::Reload(NiRenderer* renderer) {
  NiD3DXEffectLoader::SetRenderer(renderer);
  NiD3DXEffectLoader::LoadEffectFile(m_kName.c_str());
  if (!PrepareForDevice()) return false;
  // The new effect goes through the renderer's state cache as the released one did: without it
  // its states bypass the cache and the shaders clear the textures the effect has just set.
  if (auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer)) {
    Lock();
    // Needed here although GetD3DShader also does it: techniques with a cached shader return early
    // there and never reach that call for the new effect.
    if (ID3DXEffect* e = m_bReady ? QueryEffect(m_pkEffect) : nullptr) {
      e->SetStateManager(NiD3DXEffectStateCache::GetInstance(dx9));
      e->Release();
    }
    Unlock();
  }
  return true;
}

// The match is exact, including case. The returned pointer carries no reference, and the lock no
// longer protects it once this returns.
NiD3DXEffectTechniqueSet* NiD3DXEffectFile::GetTechniqueSet(const char* shaderName) {
  if (!shaderName) return nullptr;
  Lock();
  NiD3DXEffectTechniqueSet* found = nullptr;
  for (auto& entry : m_kSets) {
    if (entry.first == shaderName) {
      found = entry.second;
      break;
    }
  }
  Unlock();
  return found;
}

NiD3DXEffectTechnique* NiD3DXEffectFile::GetTechniqueByName(const char* techniqueName) {
  if (!techniqueName) return nullptr;
  Lock();
  NiD3DXEffectTechnique* found = nullptr;
  for (auto& entry : m_kSets) {
    for (uint32_t i = 0; i < entry.second->GetTechniqueCount() && !found; ++i) {
      NiD3DXEffectTechnique* technique = entry.second->GetTechnique(i);
      if (technique && technique->GetName() == techniqueName) found = technique;
    }
  }
  Unlock();
  return found;
}

NiD3DXEffectTechnique* NiD3DXEffectFile::GetFirstTechnique() {
  Lock();
  m_uiSetPos = 0;
  m_uiNextImplementation = 0;
  NiD3DXEffectTechnique* technique = GetNextTechnique();
  Unlock();
  return technique;
}

// Skips empty slots and empty sets. With set 0 holding null and A, and set 1 holding B, the calls
// give A, then B, then null.
NiD3DXEffectTechnique* NiD3DXEffectFile::GetNextTechnique() {
  Lock();
  NiD3DXEffectTechnique* found = nullptr;
  while (!found && m_uiSetPos < m_kSets.size()) {
    NiD3DXEffectTechniqueSet* set = m_kSets[m_uiSetPos].second;
    while (!found && m_uiNextImplementation < set->GetTechniqueCount()) found = set->GetTechnique(m_uiNextImplementation++);
    if (!found) {
      ++m_uiSetPos;
      m_uiNextImplementation = 0;
    }
  }
  Unlock();
  return found;
}

NiShaderInfo* NiD3DXEffectFile::GetFirstShaderDescription() {
  m_uiDescriptionPos = 0;
  return GetNextShaderDescription();
}

// Has its own position, so walking descriptions doesn't disturb a walk over techniques.
NiShaderInfo* NiD3DXEffectFile::GetNextShaderDescription() {
  Lock();
  NiShaderInfo* info = nullptr;
  if (m_uiDescriptionPos < m_kSets.size()) info = m_kSets[m_uiDescriptionPos++].second->GetShaderDescription(m_kAttributes);
  Unlock();
  return info;
}

NiShaderInfo* NiD3DXEffectFile::GetShaderDescription(const char* shaderName) {
  NiD3DXEffectTechniqueSet* set = GetTechniqueSet(shaderName);
  return set ? set->GetShaderDescription(m_kAttributes) : nullptr;
}

NiD3DXEffectParameterBinding* NiD3DXEffectFile::GetFirstParameter() {
  m_uiParameterPos = 0;
  return GetNextParameter();
}

NiD3DXEffectParameterBinding* NiD3DXEffectFile::GetNextParameter() {
  return m_uiParameterPos < m_kParameters.size() ? m_kParameters[m_uiParameterPos++] : nullptr;
}
