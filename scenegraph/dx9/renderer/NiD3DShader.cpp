/*
 * Draws a geometry in passes and keeps what those passes share: a state group, constant maps and
 * the current pass. Initialize must succeed first, or PreProcessPipeline refuses the object.
 * FirstPass and NextPass move the current pass and its index, which the Setup methods and
 * PackGeometry read, so much of the per-object work is done only while the index is 0.
 * SetupGeometry gathers beforehand the extra data that attribute entries of the constant maps
 * refer to. RestoreObjectState undoes the state group that PreProcessPipeline applied.
 */
#include "scenegraph/dx9/renderer/NiD3DShader.h"

#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

const NiClassTypeInfo NiD3DShaderInterface::ms_RTTI("NiD3DShaderInterface", &NiShader::ms_RTTI);
const NiClassTypeInfo NiD3DShader::ms_RTTI("NiD3DShader", &NiD3DShaderInterface::ms_RTTI);

namespace {

constexpr uint32_t kNotDrawn = 0xFFFFFFFFu;

// Attribute entries of a map.
uint32_t CountAttributes(NiD3DShaderConstantMap* map) {
  if (!map) return 0;
  uint32_t count = 0;
  for (uint32_t i = 0; i < map->GetEntryCount(); ++i) {
    NiShaderConstantMapEntry* entry = map->GetEntryAtIndex(i);
    if (entry && entry->GetMappingKind() == NiShaderConstantMapEntry::SCM_ATTRIBUTE) ++count;
  }
  return count;
}

// A record for each attribute entry whose extra data the geometry has.
void RecordAttributes(NiD3DShaderConstantMap* map, NiGeometry* geometry, NiSCMExtraData* cache, uint32_t list,
                      uint32_t passTag) {
  if (!map) return;
  for (uint32_t i = 0; i < map->GetEntryCount(); ++i) {
    NiShaderConstantMapEntry* entry = map->GetEntryAtIndex(i);
    if (!entry || entry->GetMappingKind() != NiShaderConstantMapEntry::SCM_ATTRIBUTE) continue;
    NiExtraData* extra = geometry->GetExtraData(entry->GetKey());
    // An entry without extra data on the geometry leaves no record, so the counted totals are
    // upper bounds. The tag joins register and pass, which tells records of the same register in
    // different passes apart.
    if (extra) cache->WriteCurrent(list, NiSCMExtraData::MakeTag(entry->GetShaderRegister(), passTag), extra);
  }
}

}  // namespace

// ---- the interface ------------------------------------------------------------------------

NiD3DShaderInterface::~NiD3DShaderInterface() { SetD3DRenderer(nullptr); }

// Fails without changing anything when the current renderer is not a NiDX9Renderer.
bool NiD3DShaderInterface::Initialize() {
  NiDX9Renderer* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (!renderer) return false;
  SetD3DRenderer(renderer);
  m_bInitialized = true;
  return true;
}

void NiD3DShaderInterface::SetD3DRenderer(NiDX9Renderer* renderer) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  // AddRef comes before Release, so setting the same renderer again does not let the device go.
  // Only the device is referenced; renderer and cache are plain pointers and must outlive their
  // use here.
  if (device) device->AddRef();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = device;
  m_pkD3DRenderer = renderer;
  m_pkD3DRenderState = renderer ? renderer->GetRenderState() : nullptr;
}

// ---- the shader ---------------------------------------------------------------------------

NiD3DShader::NiD3DShader() = default;

void NiD3DShader::RemoveFromFactory() {
  NiDX9ShaderFactory* factory = NiDX9ShaderFactory::Get();
  if (!factory || !m_kName.Exists()) return;
  // The shader may be registered under its own implementation number and under 0xFFFFFFFF.
  // Comparing with this keeps another shader of the same name registered.
  for (uint32_t implementation : {m_uiImplementation, 0xFFFFFFFFu}) {
    if (factory->FindShader(m_kName.c_str(), implementation) == this) {
      factory->RemoveShader(m_kName.c_str(), implementation);
    }
  }
}

NiD3DShader::~NiD3DShader() {
  // Removed first, so the factory cannot find a shader whose passes are already gone.
  RemoveFromFactory();
  m_bInitialized = false;
  SetRenderStateGroup(nullptr);
  ReleasePasses();
  m_spPixelConstantMap = nullptr;
  m_spVertexConstantMap = nullptr;
  m_spShaderDecl = nullptr;
}

void NiD3DShader::SetRenderStateGroup(NiD3DStateGroup* group) {
  // The shader owns the group; releasing it when the same one is set again would leave a pointer
  // to a released group.
  if (m_pkRenderStateGroup == group) return;
  NiD3DStateGroup::ReleaseGroup(m_pkRenderStateGroup);
  m_pkRenderStateGroup = group;
}

// Stores without touching m_uiPassCount, so a pass stored at or past the count takes no part in
// drawing. Growing by at least 1 makes room for the index itself: index 4 with a grow-by of 0
// gives size 5.
void NiD3DShader::SetPassAt(uint32_t index, NiD3DRenderPass* pass) {
  if (index >= m_kPasses.GetAllocatedSize()) {
    const uint32_t grow = m_kPasses.GetGrowBy() ? m_kPasses.GetGrowBy() : 1;
    m_kPasses.SetSize(index + grow);
  }
  m_kPasses.SetAt(index, pass);
}

void NiD3DShader::AppendPass(NiD3DRenderPass* pass) {
  if (!pass) return;
  SetPassAt(m_uiPassCount, pass);
  ++m_uiPassCount;
}

void NiD3DShader::ReleasePasses() {
  // Goes by the array's size, not m_uiPassCount, since SetPassAt can fill entries beyond the
  // count.
  for (uint32_t i = 0; i < m_kPasses.GetSize(); ++i) {
    if (m_kPasses.GetAt(i)) m_kPasses.SetAt(i, nullptr);
  }
  m_spCurrentPass = nullptr;
  m_uiPassCount = 0;
  m_uiCurrentPass = 0;
}

// Replaces the geometry's cache of extra data in two rounds over the passes: count, then record.
// The cache is given its totals when it is created, so the counting comes first. The answer is
// true on every path, with or without a cache.
bool NiD3DShader::SetupGeometry(NiGeometry* geometry) {
  if (!geometry) return true;
  const NiInternedString& name = NiSCMExtraData::GetCacheName();
  if (name.Exists()) {
    // Clears every cache left from an earlier setup; a removal that fails also ends the loop,
    // which would otherwise run on.
    while (geometry->GetExtraData(name) && geometry->RemoveExtraData(name)) {
    }
  }

  // The shader's own maps are recorded once for each pass. 2 attributes there, 3 passes and 1
  // attribute in a single pass's map make 2 * 3 + 1 = 7.
  uint64_t vertexTotal = uint64_t(CountAttributes(m_spVertexConstantMap)) * m_uiPassCount;
  uint64_t pixelTotal = uint64_t(CountAttributes(m_spPixelConstantMap)) * m_uiPassCount;
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass) continue;
    vertexTotal += CountAttributes(pass->GetVertexConstantMap());
    pixelTotal += CountAttributes(pass->GetPixelConstantMap());
  }
  if ((vertexTotal == 0 && pixelTotal == 0) || !name.Exists()) return true;
  if (vertexTotal > 0xFFFFu || pixelTotal > 0xFFFFu) return true;

  NiPointer<NiSCMExtraData> cache = new NiSCMExtraData(name, uint32_t(vertexTotal), uint32_t(pixelTotal), 0);
  constexpr uint32_t kVertexList = 0, kPixelList = 1;
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    // Done before the null test to match the totals, which count the shader's maps for null passes
    // too.
    RecordAttributes(m_spPixelConstantMap, geometry, cache, kPixelList, NiSCMExtraData::SHADER_LEVEL_PASS);
    RecordAttributes(m_spVertexConstantMap, geometry, cache, kVertexList, NiSCMExtraData::SHADER_LEVEL_PASS);
    if (!pass) continue;
    RecordAttributes(pass->GetPixelConstantMap(), geometry, cache, kPixelList, i);
    RecordAttributes(pass->GetVertexConstantMap(), geometry, cache, kVertexList, i);
  }
  cache->ResetReadPositions();
  geometry->AddExtraData(name, cache);
  return true;
}

uint32_t NiD3DShader::PreProcessPipeline(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                         NiGeometryBufferData*, const NiPropertyState* properties,
                                         const NiDynamicEffectState* effects, const GeTransform&,
                                         const NiBoundSphere&) {
  if (!m_bInitialized) return kNotDrawn;
  if (m_bUsesNiRenderState && m_pkD3DRenderState) m_pkD3DRenderState->UpdateRenderStates(properties);
  if (m_bUsesNiLightState && m_pkD3DRenderer && m_pkD3DRenderer->GetLightManager()) {
    const NiTexturingProperty* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    const NiVertexColorProperty* colors =
        properties ? static_cast<const NiVertexColorProperty*>(properties->GetProperty(NiProperty::VERTEX_COLOR))
                   : nullptr;
    m_pkD3DRenderer->GetLightManager()->SetLightingState(effects, texturing, colors);
  }
  // The group comes after the properties, so its value stands where both set the same state.
  if (m_pkRenderStateGroup) m_pkRenderStateGroup->ApplyStates();
  return 0;
}

uint32_t NiD3DShader::SetupPassStates(NiGeometry* geometry, const NiSkinInstance* skin,
                                      NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                      const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                      const GeTransform& world, const NiBoundSphere& bound) {
  // No current pass, as before FirstPass or after the last NextPass, means nothing to set.
  if (!m_spCurrentPass) return 0;
  return m_spCurrentPass->ApplyPassStates(geometry, skin, partition, buffer, properties, effects, world, bound);
}

// A partition means skinned drawing: the blend state and the partition's transforms are set in
// each pass, the bone matrices only in pass 0, as their inputs do not depend on the pass.
uint32_t NiD3DShader::SetupTransformations(NiGeometry*, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                           NiGeometryBufferData*, const NiPropertyState*,
                                           const NiDynamicEffectState*, const GeTransform& world,
                                           const NiBoundSphere&) {
  NiDX9Renderer* renderer = m_pkD3DRenderer;
  if (!renderer) return 0;
  if (partition) {
    if (m_uiCurrentPass == 0 && skin) {
      renderer->CalculateBoneMatrices(const_cast<NiSkinInstance*>(skin), world, false, 4, false);
    }
    if (m_pkD3DRenderState) {
      m_pkD3DRenderState->SetRenderState(D3DRS_VERTEXBLEND,
                                         NiDX9RenderStateCache::GetVertexBlend(partition->m_usBonesPerVertex));
    }
    renderer->SetSkinnedModelTransforms(const_cast<NiSkinInstance*>(skin), partition, world);
  } else if (m_uiCurrentPass == 0 || renderer->GetTransformsPerPass()) {
    // Turns blending off, since a skinned object drawn before may have left it on. Later passes
    // keep pass 0's transform unless the renderer asks for it in each pass.
    if (m_pkD3DRenderState) m_pkD3DRenderState->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    renderer->SetModelTransform(world, true);
  }
  return 0;
}

uint32_t NiD3DShader::SetupShaderPrograms(NiGeometry* geometry, const NiSkinInstance* skin,
                                          NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                          const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                          const GeTransform& world, const NiBoundSphere& bound) {
  if (geometry && NiSCMExtraData::GetCacheName().Exists()) {
    if (auto* cache = NiDynamicCast<NiSCMExtraData>(geometry->GetExtraData(NiSCMExtraData::GetCacheName()))) {
      // Each pass reads the recorded extra data from the start again.
      cache->ResetReadPositions();
    }
  }
  NiD3DRenderPass* pass = m_spCurrentPass;
  uint32_t result = 0;
  if (pass) {
    // The pass binds its programs and their constants first; the shader's own maps follow, with
    // the pass index, and only for a program the pass has.
    result = pass->ApplyPrograms(geometry, skin, partition, buffer, properties, effects, world, bound);
    if (m_spPixelConstantMap && pass->GetPixelShader()) {
      m_spPixelConstantMap->SetShaderConstants(pass->GetPixelShader(), geometry, skin, partition, buffer, properties,
                                               effects, world, bound.GetCenter(), m_uiCurrentPass, true);
    }
    if (m_spVertexConstantMap && pass->GetVertexShader()) {
      m_spVertexConstantMap->SetShaderConstants(pass->GetVertexShader(), geometry, skin, partition, buffer,
                                                properties, effects, world, bound.GetCenter(), m_uiCurrentPass, true);
    }
  }
  // The declaration is set in pass 0 only, and after ApplyPrograms, which may have chosen an FVF
  // for a pass without a vertex program.
  if (m_uiCurrentPass == 0 && geometry && geometry->GetModelData() && m_pkD3DRenderState) {
    // A skin partition draws from its own buffer data.
    auto* data = partition && buffer ? buffer
                                     : static_cast<NiGeometryBufferData*>(geometry->GetModelData()->GetRendererData());
    IDirect3DVertexDeclaration9* declaration = data ? data->GetVertexDeclaration() : nullptr;
    // Both tests are needed to skip the call: the same pointer counts only while the cache is
    // drawing by declaration.
    if (declaration &&
        !(m_pkD3DRenderState->GetUsingDeclaration() && m_pkD3DRenderState->GetDeclaration() == declaration)) {
      m_pkD3DRenderState->SetDeclaration(declaration);
    }
  }
  // The programs' constants wait in the store until sent: the draw reads them from the device.
  if (pass && m_pkD3DRenderState) {
    // Placed after both levels of constant maps, so one commit covers them all.
    if (NiDX9ShaderConstantStore* constants = m_pkD3DRenderState->GetShaderConstantStore()) constants->Commit();
  }
  return result;
}

// Answers the buffer to draw from and binds its streams and indices. Packing happens in pass 0;
// later passes use the buffer handed in, except for volatile skinned data, which is packed again
// in each pass. If packing fails, the caller's buffer, perhaps null, is what remains.
NiGeometryBufferData* NiD3DShader::PackGeometry(NiGeometry* geometry, const NiSkinInstance* skin,
                                                NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                const NiPropertyState*, const NiDynamicEffectState*,
                                                const GeTransform&, const NiBoundSphere&) {
  NiDX9Renderer* renderer = m_pkD3DRenderer;
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (renderer && data) {
    const bool volatileData = (data->GetDirtyFlags() & NiGeometryData::CONSISTENCY_MASK) == NiGeometryData::VOLATILE;
    if (m_uiCurrentPass == 0 || (volatileData && partition)) {
      if (!geometry->GetShaderDeclaration()) NiShaderDeclaration::CreateForGeometry(geometry);
      auto declaration = [geometry] { return NiDynamicCast<NiD3DShaderDeclaration>(geometry->GetShaderDeclaration()); };
      NiSkinInstance* skinInstance = geometry->GetSkinInstance();
      if (partition) {
        auto* partitionData = static_cast<NiGeometryBufferData*>(partition->m_pkBuffData);
        if (partitionData &&
            renderer->PackSkinnedGeometryBuffer(partitionData, data, skinInstance, partition, declaration(), false)) {
          buffer = partitionData;
        }
      } else {
        // Static data packed before needs no declaration.
        auto* geometryData = static_cast<NiGeometryBufferData*>(data->GetRendererData());
        if (geometryData && (renderer->IsPackedAsIs(geometryData, data) ||
                             renderer->PackGeometryBuffer(geometryData, data, skinInstance, declaration(), false))) {
          buffer = geometryData;
        }
      }
    }
  }
  (void)skin;
  // Without a buffer the device keeps its earlier streams. A missing region unbinds its stream
  // with null instead of leaving an older vertex buffer there.
  if (buffer && m_pkD3DDevice) {
    for (uint32_t i = 0; i < buffer->GetStreamCount(); ++i) {
      NiVBRegion* region = buffer->GetRegion(i);
      m_pkD3DDevice->SetStreamSource(i, region ? region->m_pkVB : nullptr, 0, buffer->GetStride(i));
    }
    m_pkD3DDevice->SetIndices(buffer->m_pkIB);
  }
  return buffer;
}

uint32_t NiD3DShader::RestoreObjectState(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                         NiGeometryBufferData*, const NiPropertyState*, const NiDynamicEffectState*,
                                         const GeTransform&, const NiBoundSphere&) {
  // Undoes the group only; states set from properties and lights stay.
  if (m_pkRenderStateGroup) m_pkRenderStateGroup->RestoreStates();
  return 0;
}

// The caller's array needs room for MAX_VERTEX_INPUTS entries. Streams are flattened in order:
// within that limit, 3 entries in stream 0 and 2 in stream 1 fill inputs 0 to 4, and input 5 holds
// the end mark. Without a declaration the first entry says DEFAULT_INPUTS and the answer is false.
bool NiD3DShader::GetVertexInputs(NiShaderRegisterEntry* inputs) {
  if (!inputs) return false;
  NiD3DShaderDeclaration* declaration = m_spShaderDecl;
  if (!declaration) {
    inputs[0].m_uiUsageIndex = NiShaderDeclaration::DEFAULT_INPUTS;
    return false;
  }
  // One entry is kept back for the end mark, so a declaration with more inputs is cut short.
  constexpr uint32_t kMost = NiShaderDeclaration::MAX_VERTEX_INPUTS - 1;
  uint32_t count = 0;
  for (uint32_t stream = 0; stream < declaration->GetStreamCount() && count < kMost; ++stream) {
    for (uint32_t e = 0; e < declaration->GetEntryCount(stream) && count < kMost; ++e) {
      const NiShaderRegisterEntry* entry = declaration->GetEntry(stream, e);
      if (!entry) continue;
      NiShaderRegisterEntry& out = inputs[count++];
      out.m_uiPackingOffset = stream;
      out.m_uiInput = entry->m_uiInput;
      out.m_uiType = entry->m_uiType;
      out.m_kSemantic = entry->m_kSemantic;
      out.m_uiUsageIndex = entry->m_uiUsageIndex;
      out.m_uiExtraData = entry->m_uiExtraData;
    }
  }
  inputs[count].m_uiUsageIndex = NiShaderDeclaration::END_OF_INPUTS;
  return true;
}

uint32_t NiD3DShader::FirstPass() {
  m_uiCurrentPass = 0;
  m_spCurrentPass = GetPass(0);
  return m_uiPassCount;
}

// Answers the passes left, the new current one included: with 3 passes, FirstPass gives 3 and
// NextPass gives 2, 1, then 0.
uint32_t NiD3DShader::NextPass() {
  static const GeTransform kIdentity;
  static const NiBoundSphere kNoBound;
  if (m_spCurrentPass) {
    // Must run before the current pass changes, because the saved states belong to this pass's
    // group. No object is at hand here, so null and fixed placeholders are passed.
    m_spCurrentPass->RestorePassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kIdentity, kNoBound);
  }
  ++m_uiCurrentPass;
  if (m_uiCurrentPass >= m_uiPassCount) {
    m_spCurrentPass = nullptr;
    return 0;
  }
  m_spCurrentPass = GetPass(m_uiCurrentPass);
  return m_uiPassCount - m_uiCurrentPass;
}

void NiD3DShader::DestroyRendererData() {
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass) continue;
    if (pass->GetPixelShader()) pass->GetPixelShader()->DestroyRendererData();
    if (pass->GetVertexShader()) pass->GetVertexShader()->DestroyRendererData();
  }
  // PreProcessPipeline refuses objects from here until RecreateRendererData or Initialize sets the
  // flag again.
  m_bInitialized = false;
}

bool NiD3DShader::RecreateRendererData() {
  if (!m_pkD3DRenderer) return false;
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass) continue;
    if (pass->GetPixelShader()) pass->GetPixelShader()->RecreateRendererData();
    if (pass->GetVertexShader()) pass->GetVertexShader()->RecreateRendererData();
  }
  m_bInitialized = true;
  return true;
}

// A null pass counts as one without a program, and a shader with no passes answers true.
bool NiD3DShader::AllPassesHaveVertexProgram() const {
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass || !pass->GetVertexShader()) return false;
  }
  return true;
}

// Null passes are skipped, and a shader with no passes answers false.
bool NiD3DShader::AnyPassHasVertexProgram() const {
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (pass && pass->GetVertexShader()) return true;
  }
  return false;
}

bool NiD3DShader::AllPassesHavePixelProgram() const {
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass || !pass->GetPixelShader()) return false;
  }
  return true;
}

// One pass with a pixel program is enough; unlike the test for all passes, this is false for a
// shader without passes.
bool NiD3DShader::AnyPassHasPixelProgram() const {
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (pass && pass->GetPixelShader()) return true;
  }
  return false;
}
