/*
 * Builds the vertex layout a geometry is drawn with: streams of entries, each tying an input
 * parameter and type to a semantic name and usage index. CreateForGeometry drives the work: it
 * asks the geometry's materials for their inputs, merges the answers without duplicates, adds the
 * geometry's own data when a material wants it, and copies the result into a declaration made by
 * the current renderer. Semantics are compared through a shared table of interned names, so
 * CreateSemanticNames has to run before lists are built or looked up.
 */
#include "scenegraph/core/render/NiShaderDeclaration.h"

#include <algorithm>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

NiImplementRTTI(NiShaderDeclaration, NiObject);

namespace {

// The position in this table is the semantic's number: GetSemanticName and GetSemanticIndex both
// rely on it, so a change of order here must go with the SEMANTIC_ constants.
const char* const kSemanticTexts[NiShaderDeclaration::SEMANTIC_COUNT] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR", "POSITIONT",   "COLOR",  "FOG",   "DEPTH",    "SAMPLE"};

NiInternedString g_semanticNames[NiShaderDeclaration::SEMANTIC_COUNT];

using Entry = NiShaderRegisterEntry;
using Decl = NiShaderDeclaration;

// Writes one default input at `count` and moves past it.
void AddInput(Entry* inputs, uint32_t& count, uint32_t parameter, uint32_t type, uint32_t semantic,
              uint32_t usageIndex) {
  // There is no bounds check; the caller's array must have room for the entry.
  Entry& e = inputs[count++];
  // CreateForGeometry reads this field as the stream number, so default inputs go to stream 0.
  e.m_uiPackingOffset = 0;
  e.m_uiInput = parameter;
  e.m_uiType = type;
  e.m_kSemantic = Decl::GetSemanticName(semantic);
  e.m_uiUsageIndex = usageIndex;
  e.m_uiExtraData = 0;
}

// Asks the material for its inputs: true when they were merged; `wantsDefaults` is set when it
// failed asking for the geometry's own.
bool AskMaterial(NiMaterial* material, NiGeometry* geometry, uint32_t extraData, Entry* request, Entry* merged,
                 uint32_t& mergedCount, bool& wantsDefaults) {
  // The request array is reused from one material to the next. Resetting the marker keeps an
  // earlier material's answer from being read as this one's, and a material that succeeds without
  // writing anything adds nothing.
  request[0].m_uiUsageIndex = Decl::END_OF_INPUTS;
  if (material->FillVertexInputs(geometry, extraData, request)) {
    Decl::MergeVertexInputs(merged, request, mergedCount);
    return true;
  }
  // The flag is only ever raised here, so one material's wish for defaults survives the answers of
  // the later ones.
  if (request[0].m_uiUsageIndex == Decl::DEFAULT_INPUTS) wantsDefaults = true;
  return false;
}

}  // namespace

// An entry built before CreateSemanticNames has run starts with an empty semantic.
NiShaderRegisterEntry::NiShaderRegisterEntry() : m_kSemantic(g_semanticNames[NiShaderDeclaration::SEMANTIC_POSITION]) {}

NiShaderDeclaration::~NiShaderDeclaration() {
  for (uint32_t i = 0; m_pkStreamEntries && i < m_uiStreamCount; ++i) delete[] m_pkStreamEntries[i].m_pkEntries;
  delete[] m_pkStreamEntries;
}

// Works once per declaration: when stream storage exists, the call is refused and the sizes stay.
// A stream count of 0 allocates nothing, so a later call can still set up streams.
bool NiShaderDeclaration::AllocateStreams(uint32_t maxEntries, uint32_t streamCount) {
  if (m_pkStreamEntries) return false;
  m_uiMaxStreamEntryCount = maxEntries;
  m_uiStreamCount = streamCount;
  if (streamCount == 0) return true;
  m_pkStreamEntries = new ShaderRegisterStream[streamCount];
  for (uint32_t i = 0; i < streamCount; ++i) {
    // With zero entries the pointer stays unallocated; SetEntry, RemoveEntry and GetEntry then
    // reject any entry number before touching it.
    if (maxEntries) m_pkStreamEntries[i].m_pkEntries = new ShaderRegisterEntry[maxEntries];
  }
  return true;
}

// Derives semantic and usage index from the parameter: SHADERPARAM_NI_TEXCOORD0 + 3 becomes
// TEXCOORD with usage index 3. Parameters without a known semantic are refused and change nothing.
bool NiShaderDeclaration::SetEntryByParameter(uint32_t entry, uint32_t parameter, uint32_t type, uint32_t stream) {
  uint32_t semantic = 0;
  uint32_t usageIndex = 0;
  if (!GetParameterSemantic(parameter, semantic, usageIndex)) return false;
  return SetEntry(stream, entry, parameter, type, GetSemanticName(semantic), usageIndex, 0);
}

bool NiShaderDeclaration::SetEntry(uint32_t stream, uint32_t entry, uint32_t parameter, uint32_t type,
                                   const NiInternedString& semantic, uint32_t usageIndex, uint32_t method) {
  // The limit is the allocated capacity, not the current entry count, so entries may be written in
  // any order.
  if (entry >= m_uiMaxStreamEntryCount || stream >= m_uiStreamCount) return false;
  ShaderRegisterStream& s = m_pkStreamEntries[stream];
  ShaderRegisterEntry& e = s.m_pkEntries[entry];
  // Blend weights are stored as three floats whatever type was asked for. This comes before the
  // comparison below, so that repeating a call with another weight type doesn't count as a change.
  if (parameter == SHADERPARAM_NI_BLENDWEIGHT) type = SPTYPE_FLOAT3;
  // Writing the same values again leaves the declaration unmarked.
  if (e.m_uiInput == parameter && e.m_uiType == type && e.m_kSemantic == semantic && e.m_uiUsageIndex == usageIndex &&
      e.m_uiExtraData == method)
    return true;
  e.m_uiInput = parameter;
  e.m_uiType = type;
  e.m_kSemantic = semantic;
  e.m_uiUsageIndex = usageIndex;
  e.m_uiExtraData = method;
  // The count is the highest written slot plus one, not the number of filled slots: writing entry
  // 4 first gives 5, with entries 0 to 3 still at their defaults.
  s.m_uiEntryCount = std::max(s.m_uiEntryCount, entry + 1);
  MarkAsModified();
  return true;
}

// Blanks the slot in place. Later entries keep their numbers and the entry count doesn't shrink,
// so a reader of the stream has to expect SHADERPARAM_INVALID in the middle.
bool NiShaderDeclaration::RemoveEntry(uint32_t entry, uint32_t stream) {
  if (entry >= m_uiMaxStreamEntryCount || stream >= m_uiStreamCount) return false;
  ShaderRegisterEntry& e = m_pkStreamEntries[stream].m_pkEntries[entry];
  e.m_uiInput = SHADERPARAM_INVALID;
  e.m_uiType = SPTYPE_NONE;
  MarkAsModified();
  return true;
}

void NiShaderDeclaration::MarkAsModified() { m_bModified = true; }

uint32_t NiShaderDeclaration::GetEntryCount(uint32_t stream) const {
  return stream < m_uiStreamCount ? m_pkStreamEntries[stream].m_uiEntryCount : 0;
}

const NiShaderRegisterEntry* NiShaderDeclaration::GetEntry(uint32_t stream, uint32_t entry) const {
  // Checked against the capacity, so a slot beyond GetEntryCount still yields a pointer, to an
  // entry in its default state. The pointer is into the declaration's own storage.
  if (stream >= m_uiStreamCount || entry >= m_uiMaxStreamEntryCount) return nullptr;
  return &m_pkStreamEntries[stream].m_pkEntries[entry];
}

// ---- semantic names ---------------------------------------------------------------------

void NiShaderDeclaration::CreateSemanticNames() {
  for (uint32_t i = 0; i < SEMANTIC_COUNT; ++i) g_semanticNames[i] = kSemanticTexts[i];
}

void NiShaderDeclaration::ReleaseSemanticNames() {
  for (NiInternedString& name : g_semanticNames) name = NiInternedString();
}

const NiInternedString& NiShaderDeclaration::GetSemanticName(uint32_t semantic) {
  // The function returns a reference, so the empty answer for an out-of-range number needs an
  // object that outlives the call.
  static const NiInternedString none;
  return semantic < SEMANTIC_COUNT ? g_semanticNames[semantic] : none;
}

uint32_t NiShaderDeclaration::GetSemanticIndex(const NiInternedString& semantic) {
  // Empty names are turned away first; otherwise one would match slot 0 whenever the table isn't
  // filled.
  if (!semantic.Exists()) return SEMANTIC_COUNT;
  for (uint32_t i = 0; i < SEMANTIC_COUNT; ++i) {
    if (g_semanticNames[i] == semantic) return i;
  }
  return SEMANTIC_COUNT;
}

// On failure the semantic is left untouched while the usage index is already 0, so callers must
// test the result before using the semantic.
bool NiShaderDeclaration::GetParameterSemantic(uint32_t parameter, uint32_t& semantic, uint32_t& usageIndex) {
  usageIndex = 0;
  switch (parameter) {
    case SHADERPARAM_NI_POSITION: semantic = SEMANTIC_POSITION; return true;
    case SHADERPARAM_NI_BLENDWEIGHT: semantic = SEMANTIC_BLENDWEIGHT; return true;
    case SHADERPARAM_NI_BLENDINDICES: semantic = SEMANTIC_BLENDINDICES; return true;
    case SHADERPARAM_NI_NORMAL: semantic = SEMANTIC_NORMAL; return true;
    case SHADERPARAM_NI_COLOR: semantic = SEMANTIC_COLOR; return true;
    case SHADERPARAM_NI_TANGENT: semantic = SEMANTIC_TANGENT; return true;
    case SHADERPARAM_NI_BINORMAL: semantic = SEMANTIC_BINORMAL; return true;
    default: break;
  }
  // Relies on the eight texture coordinate parameters being consecutive.
  if (parameter >= SHADERPARAM_NI_TEXCOORD0 && parameter <= SHADERPARAM_NI_TEXCOORD7) {
    semantic = SEMANTIC_TEXCOORD;
    usageIndex = parameter - SHADERPARAM_NI_TEXCOORD0;
    return true;
  }
  return false;
}

// ---- vertex input lists -----------------------------------------------------------------

bool NiShaderDeclaration::MergeVertexInputs(ShaderRegisterEntry* merged, const ShaderRegisterEntry* source,
                                            uint32_t& mergedCount) {
  // The source ends at its marker or at the array's capacity, so a completely full list needs no
  // marker.
  for (uint32_t i = 0; i < MAX_VERTEX_INPUTS && source[i].m_uiUsageIndex != END_OF_INPUTS; ++i) {
    // Entries merged so far stay when the list is full. The merged list carries no end marker; its
    // length is mergedCount alone.
    if (mergedCount >= MAX_VERTEX_INPUTS) return false;
    const ShaderRegisterEntry& s = source[i];
    bool known = false;
    // Semantic and usage index form the key; type and stream aren't compared, so the first request
    // wins. If POSITION 0 is already listed for stream 0, a later POSITION 0 for stream 1 is
    // dropped.
    for (uint32_t j = 0; j < mergedCount && !known; ++j)
      known = merged[j].m_kSemantic == s.m_kSemantic && merged[j].m_uiUsageIndex == s.m_uiUsageIndex;
    if (!known) merged[mergedCount++] = s;
  }
  return true;
}

void NiShaderDeclaration::GetDefaultVertexInputs(ShaderRegisterEntry* inputs, NiGeometry* geometry) {
  uint32_t count = 0;
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (!data) {
    inputs[0].m_uiUsageIndex = END_OF_INPUTS;
    return;
  }
  AddInput(inputs, count, SHADERPARAM_NI_POSITION, SPTYPE_FLOAT3, SEMANTIC_POSITION, 0);
  NiSkinInstance* skin = geometry->GetSkinInstance();
  NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr;
  if (partition) {
    AddInput(inputs, count, SHADERPARAM_NI_BLENDWEIGHT, SPTYPE_FLOAT3, SEMANTIC_BLENDWEIGHT, 0);
    // The first partition stands for the rest: bone indices are requested only if it has a bone
    // palette.
    if (partition->GetPartitionCount() > 0 && partition->GetPartitions()[0].m_pucBonePalette)
      AddInput(inputs, count, SHADERPARAM_NI_BLENDINDICES, SPTYPE_UBYTE4, SEMANTIC_BLENDINDICES, 0);
  }
  auto provides = [&](uint32_t parameter) {
    // Skinned geometry may hold a vertex array in the skin instance instead of the model data, so
    // either source counts.
    return data->ContainsVertexData(parameter) || (skin && skin->ContainsVertexData(parameter));
  };
  if (provides(SHADERPARAM_NI_NORMAL))
    AddInput(inputs, count, SHADERPARAM_NI_NORMAL, SPTYPE_FLOAT3, SEMANTIC_NORMAL, 0);
  if (provides(SHADERPARAM_NI_COLOR))
    AddInput(inputs, count, SHADERPARAM_NI_COLOR, SPTYPE_UBYTECOLOR, SEMANTIC_COLOR, 0);
  for (uint32_t p = SHADERPARAM_NI_TEXCOORD0; p <= SHADERPARAM_NI_TEXCOORD7; ++p) {
    // The usage index follows the set's number, not its place in the list: with sets 0 and 2
    // present, the inputs are TEXCOORD 0 and TEXCOORD 2.
    if (provides(p)) AddInput(inputs, count, p, SPTYPE_FLOAT2, SEMANTIC_TEXCOORD, p - SHADERPARAM_NI_TEXCOORD0);
  }
  // Binormals and tangents are added as a pair or not at all, and only when the data flags name a
  // method for them.
  if ((data->GetDataFlags() & NiGeometryData::NBT_METHOD_MASK) && provides(SHADERPARAM_NI_BINORMAL) &&
      provides(SHADERPARAM_NI_TANGENT)) {
    AddInput(inputs, count, SHADERPARAM_NI_BINORMAL, SPTYPE_FLOAT3, SEMANTIC_BINORMAL, 0);
    AddInput(inputs, count, SHADERPARAM_NI_TANGENT, SPTYPE_FLOAT3, SEMANTIC_TANGENT, 0);
  }
  // At most 1 + 2 + 2 + 8 + 2 = 15 inputs: the terminator always fits.
  inputs[count].m_uiUsageIndex = END_OF_INPUTS;
}

bool NiShaderDeclaration::CreateForGeometry(NiGeometry* geometry) {
  if (!geometry) return false;
  ShaderRegisterEntry request[MAX_VERTEX_INPUTS];
  ShaderRegisterEntry merged[MAX_VERTEX_INPUTS];
  uint32_t mergedCount = 0;
  bool wantsDefaults = false;
  bool anySuccess = false;

  const uint32_t instances = geometry->GetMaterialCount();
  const int32_t active = geometry->GetActiveMaterialIndex();
  // The active material is asked before the others because the merge keeps the first version of an
  // input. A negative index means none is active, and it is tested before the cast to unsigned.
  if (active >= 0 && uint32_t(active) < instances) {
    NiMaterialInstance& instance = geometry->GetMaterialInstance(uint32_t(active));
    if (instance.m_spMaterial)
      anySuccess = AskMaterial(instance.m_spMaterial, geometry, instance.m_uiMaterialExtraData, request, merged,
                               mergedCount, wantsDefaults);
  }

  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return false;
  NiMaterial* defaultMaterial = renderer->GetDefaultMaterial();
  int64_t defaultInstance = -1;
  for (uint32_t i = 0; i < instances; ++i) {
    if (int32_t(i) == active) continue;
    NiMaterialInstance& instance = geometry->GetMaterialInstance(i);
    if (!instance.m_spMaterial) continue;
    if (defaultMaterial && instance.m_spMaterial == defaultMaterial) {
      // Put off until the other materials have answered, so the default material only adds inputs
      // they left out.
      defaultInstance = i;
      continue;
    }
    if (AskMaterial(instance.m_spMaterial, geometry, instance.m_uiMaterialExtraData, request, merged, mergedCount,
                    wantsDefaults))
      anySuccess = true;
  }

  if (mergedCount == 0 && defaultMaterial) {
    // Added as a further instance; the active material stays.
    geometry->AddMaterial(defaultMaterial, NiMaterialInstance::DEFAULT_EXTRA_DATA);
    // Finds the slot of the default material, which is needed to read its extra data below.
    for (uint32_t i = 0; i < geometry->GetMaterialCount() && defaultInstance < 0; ++i) {
      if (geometry->GetMaterialInstance(i).m_spMaterial == defaultMaterial) defaultInstance = i;
    }
  }
  if (defaultInstance >= 0) {
    // Asked by value: the material may change the geometry's list.
    NiMaterialPtr material = geometry->GetMaterialInstance(uint32_t(defaultInstance)).m_spMaterial;
    const uint32_t extraData = geometry->GetMaterialInstance(uint32_t(defaultInstance)).m_uiMaterialExtraData;
    if (AskMaterial(material, geometry, extraData, request, merged, mergedCount, wantsDefaults)) anySuccess = true;
  }

  // Merged last, so the geometry's own data fills gaps without replacing what a material asked
  // for.
  if (wantsDefaults) {
    GetDefaultVertexInputs(request, geometry);
    MergeVertexInputs(merged, request, mergedCount);
  } else if (!anySuccess) {
    return false;
  }

  uint32_t streams = 0;
  uint32_t perStream = 0;
  // Finds the size to allocate: the highest stream number plus one, and the largest number of
  // inputs sharing a stream. Inputs in streams 0, 0, 2 give 3 streams of 2 entries, with stream 1
  // left empty.
  for (uint32_t i = 0; i < mergedCount; ++i) {
    const uint32_t stream = merged[i].m_uiPackingOffset;
    if (stream >= MAX_STREAMS) return false;
    streams = std::max(streams, stream + 1);
    uint32_t shared = 0;
    for (uint32_t j = 0; j < mergedCount; ++j) shared += merged[j].m_uiPackingOffset == stream ? 1 : 0;
    perStream = std::max(perStream, shared);
  }
  // The renderer refuses stream counts past the device's.
  NiShaderDeclarationPtr declaration = renderer->CreateShaderDeclaration(perStream, streams);
  if (!declaration) return false;
  for (uint32_t stream = 0; stream < streams; ++stream) {
    // Numbering restarts in each stream and follows merged order: for inputs in streams 0, 1, 0,
    // the first and third become entries 0 and 1 of stream 0. The index stays below perStream,
    // which was counted from the same list.
    uint32_t index = 0;
    for (uint32_t i = 0; i < mergedCount; ++i) {
      const ShaderRegisterEntry& e = merged[i];
      if (e.m_uiPackingOffset != stream) continue;
      declaration->SetEntry(stream, index++, e.m_uiInput, e.m_uiType, e.m_kSemantic, e.m_uiUsageIndex,
                            e.m_uiExtraData);
    }
  }
  // Reached only with a filled declaration; on the failure paths above, the geometry isn't given a
  // new one, though the default material may already have been added to it.
  geometry->SetShaderDeclaration(declaration);
  return true;
}
