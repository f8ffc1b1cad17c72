/*
 * Turns the state of a geometry into a shader and keeps the result for reuse. A generated
 * descriptor is looked up in hashed buckets of finished shaders, then in buckets of failures; a
 * miss in both builds a shader pass by pass, with the registered fallbacks changing the passes
 * when one fails. A pass looks up its programs in the program caches under identifiers made from
 * the descriptor words, then binds their uniforms to constant maps or texture stages. The helpers
 * at the end add resources to program-graph nodes, marked with the same sources that the binding
 * step switches on.
 */
#include "scenegraph/material/NiFragmentMaterial.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"
#include "scenegraph/material/NiShaderConstantMapBase.h"
#include "scenegraph/material/NiShaderConstantNames.h"

NiImplementRTTI(NiFragmentMaterial, NiMaterial);

namespace {

// Given to the constant map for every entry made here, since this code chooses no register itself.
constexpr int32_t kNoRegister = -1;

// Null without a shader, or when the cast of its instance descriptor yields nothing; lookups then
// treat the shader as matching no descriptor. The result points into the shader's own data, so it
// must not outlive the shader.
const NiMaterialDescriptor* DescriptorOf(const NiShader* shader) {
  const NiFragmentShaderInstanceDescriptor* instance =
      shader ? NiFragmentShaderInstanceDescriptor::Cast(shader->GetInstanceDescriptor()) : nullptr;
  return instance ? &instance->GetDescriptor() : nullptr;
}

}  // namespace

// Called on every record before pass descriptors are generated, so each generation starts from the
// same values for these fields, whatever an earlier fallback put there.
void NiRenderPassRecord::ResetFlags() {
  appliesPropertyRenderState = false;
  alphaOverride = false;
  alphaBlend = false;
  startsPassGroup = false;
  sourceBlend = 6;
  destinationBlend = 7;
}

NiFragmentMaterial::NiFragmentMaterial(NiMaterialFragmentLibrary* library, const NiInternedString& name,
                                       uint16_t vertexVersion, uint16_t geometryVersion, uint16_t pixelVersion,
                                       bool registerCaches)
    : NiMaterial(name),
      m_usVertexVersion(vertexVersion),
      m_usGeometryVersion(geometryVersion),
      m_usPixelVersion(pixelVersion) {
  if (library) m_kLibraries.emplace_back(library);
  // Without registration, or with no current renderer, no caches are asked for here;
  // SetProgramCache can still supply them later.
  if (registerCaches) {
    if (NiRenderer* renderer = NiRenderer::GetCurrent()) {
      // The renderer may hold the material for a while; it must not be deleted half made.
      AddReference();
      renderer->SetDefaultProgramCache(this);
      ReleaseToCaller();
    }
  }
}

NiFragmentMaterial::~NiFragmentMaterial() {
  m_kFallbacks.clear();
  for (std::vector<NiMaterialDescriptor>& bucket : m_akFailed) bucket.clear();
  ReleaseCachedShaders();
  for (NiGPUProgramCachePtr& cache : m_aspProgramCache) cache = nullptr;
  m_kLibraries.clear();
}

// ---- shaders for geometry --------------------------------------------------------------------

bool NiFragmentMaterial::IsShaderUpToDate(NiShader* shader, NiGeometry* geometry, const NiSkinInstance* skin,
                                          NiPropertyState* properties, NiDynamicEffectState* effects, uint32_t) {
  if (!shader) return false;
  NiMaterialDescriptor fresh;
  GenerateDescriptor(geometry, skin, properties, effects, fresh);
  const NiMaterialDescriptor* held = DescriptorOf(shader);
  // The comparison is by descriptor and not by geometry, so one shader stays valid for every
  // geometry whose state yields an equal descriptor.
  return held && held->IsEqual(fresh);
}

// The caller gets a plain pointer whose reference is held by the shader buckets. It must take its
// own reference if it needs the shader beyond the next ReleaseCachedShaders.
NiShader* NiFragmentMaterial::GetShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin,
                                                   NiPropertyState* properties, NiDynamicEffectState* effects,
                                                   uint32_t) {
  NiMaterialDescriptor descriptor;
  if (!GenerateDescriptor(geometry, skin, properties, effects, descriptor)) return nullptr;
  return GetOrCreateShader(descriptor);
}

// Builds the shader ahead of use and leaves it in the buckets, where a later request with an equal
// descriptor finds it. True also when it was there already; false for a new failure and for a
// remembered one.
bool NiFragmentMaterial::PrepareShader(const NiDescriptorRecord& descriptor) {
  return GetOrCreateShader(descriptor) != nullptr;
}

bool NiFragmentMaterial::PrepareShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin,
                                                  NiPropertyState* properties, NiDynamicEffectState* effects) {
  NiMaterialDescriptor descriptor;
  if (!GenerateDescriptor(geometry, skin, properties, effects, descriptor)) return false;
  return PrepareShader(descriptor);
}

// Drops only the references held here; a shader that is still referenced elsewhere lives on.
void NiFragmentMaterial::ReleaseCachedShaders() {
  for (std::vector<NiShaderPtr>& bucket : m_akShaders) bucket.clear();
}

// Goes further than ReleaseCachedShaders by emptying the program caches too. The caches themselves
// stay attached to the material.
void NiFragmentMaterial::ReleaseShaders() {
  ReleaseCachedShaders();
  for (NiGPUProgramCachePtr& cache : m_aspProgramCache) {
    if (cache) cache->Clear();
  }
}

void NiFragmentMaterial::SetWorkingDirectory(const char* directory) {
  const NiInternedString text(directory ? directory : "");
  for (NiGPUProgramCachePtr& cache : m_aspProgramCache) {
    if (cache) cache->SetDirectory(text.c_str());
  }
}

// ---- program caches ----------------------------------------------------------------------------

void NiFragmentMaterial::SetProgramCache(NiGPUProgramCache* cache, uint32_t programType) {
  if (programType >= NiGPUProgramCache::PROGRAM_TYPE_COUNT) return;
  if (m_aspProgramCache[programType] == cache) return;
  // The finished shaders may hold programs from the cache being replaced, so they are dropped and
  // built again on demand. Setting the cache that is already in place returns above and keeps
  // them.
  ReleaseCachedShaders();
  m_aspProgramCache[programType] = cache;
}

NiGPUProgramCache* NiFragmentMaterial::GetProgramCache(uint32_t programType) const {
  return programType < NiGPUProgramCache::PROGRAM_TYPE_COUNT ? m_aspProgramCache[programType].Get() : nullptr;
}

void NiFragmentMaterial::LoadProgramCaches() {
  for (NiGPUProgramCachePtr& cache : m_aspProgramCache) {
    if (cache) cache->Load();
  }
}

uint32_t NiFragmentMaterial::GetProgramVersion(uint32_t programType) const {
  uint32_t version = 0;
  switch (programType) {
    case NiGPUProgramCache::PROGRAM_VERTEX: version = m_usVertexVersion; break;
    case NiGPUProgramCache::PROGRAM_PIXEL: version = m_usPixelVersion; break;
    case NiGPUProgramCache::PROGRAM_GEOMETRY: version = m_usGeometryVersion; break;
    default: break;
  }
  // The program version takes the upper half and the sum of the library versions is added below
  // it, so a change in either gives a new number. Geometry version 2 with libraries of versions 3
  // and 4 gives 0x20007.
  version <<= 16;
  for (const NiMaterialFragmentLibraryPtr& library : m_kLibraries) {
    if (library) version += library->GetVersion();
  }
  return version;
}

// The order of adding is the order of trying: CreateShaderWithFallbacks walks the list from the
// front. The returned index is the position in that list.
uint32_t NiFragmentMaterial::AddFallback(Fallback fallback) {
  m_kFallbacks.push_back(fallback);
  return uint32_t(m_kFallbacks.size() - 1);
}

// ---- descriptors and type names ------------------------------------------------------------------

uint32_t NiFragmentMaterial::HashDescriptor(const NiDescriptorRecord& descriptor) const {
  // Words 1, 2, 3, 4 give ((1 * 33 + 2) * 33 + 3) * 33 + 4 = 38218 before the remainder; larger
  // values wrap in 32 bits. The type name takes no part, so records that differ only in name share
  // a bucket and IsEqual has to tell them apart.
  uint32_t hash = descriptor.GetWord(0);
  for (uint32_t i = 1; i < NiDescriptorRecord::WORD_COUNT; ++i) hash = hash * 33u + descriptor.GetWord(i);
  return hash % BUCKET_COUNT;
}

// Ignores case, so "Float3" gives 6 as "float3" does. Null and unlisted names give 0; "sampler2D"
// is one of these, since only the plain "sampler" is listed.
uint32_t NiFragmentMaterial::TypeCodeFromName(const char* name) const {
  if (!name) return 0;
  static constexpr struct {
    const char* name;
    uint32_t code;
  } kCodes[] = {{"bool", 1},   {"int", 3},    {"uint", 3},     {"float", 4},    {"float2", 5},
                {"float3", 6}, {"float4", 7}, {"float3x3", 8}, {"float4x4", 9}, {"sampler", 11}};
  for (const auto& entry : kCodes) {
    if (strcasecmp(name, entry.name) == 0) return entry.code;
  }
  return 0;
}

// Not a strict inverse of TypeCodeFromName: "int" and "uint" both become 3, which comes back as
// "int", and codes 7 and 10 share one name. Codes without a name, such as 0 and 2, give null.
const char* NiFragmentMaterial::TypeNameFromCode(uint32_t code) const {
  switch (code) {
    case 1: return "bool";
    case 3: return "int";
    case 4: return "float";
    case 5: return "float2";
    case 6: return "float3";
    case 7:
    case 10: return "float4";
    case 8: return "float4x3";
    case 9: return "float4x4";
    case 11: return "sampler";
    default: return nullptr;
  }
}

// ---- shader cache and failures ---------------------------------------------------------------------

NiShader* NiFragmentMaterial::FindCachedShader(const NiDescriptorRecord& descriptor) const {
  // The bucket only narrows the search, because different descriptors can share a hash. The full
  // comparison with the descriptor held by each shader decides.
  for (const NiShaderPtr& shader : m_akShaders[HashDescriptor(descriptor)]) {
    const NiMaterialDescriptor* held = DescriptorOf(shader);
    if (held && held->IsEqual(descriptor)) return shader;
  }
  return nullptr;
}

// Lets GetOrCreateShader give up at once on a known failure, instead of running through all the
// fallbacks again each time a geometry asks for it.
bool NiFragmentMaterial::IsFailedDescriptor(const NiDescriptorRecord& descriptor) const {
  for (const NiMaterialDescriptor& failed : m_akFailed[HashDescriptor(descriptor)]) {
    if (failed.IsEqual(descriptor)) return true;
  }
  return false;
}

void NiFragmentMaterial::AddFailedDescriptor(const NiDescriptorRecord& descriptor) {
  // Before the renderer gives the material its program caches every descriptor fails; such a
  // failure says nothing about the descriptor and is not kept.
  bool anyCache = false;
  for (const NiGPUProgramCachePtr& cache : m_aspProgramCache) anyCache = anyCache || cache;
  // The second test keeps a single entry for each descriptor, however often it is reported.
  if (!anyCache || IsFailedDescriptor(descriptor)) return;
  m_akFailed[HashDescriptor(descriptor)].emplace_back(descriptor);
}

uint32_t NiFragmentMaterial::GetCachedShaderCount() const {
  size_t count = 0;
  for (const std::vector<NiShaderPtr>& bucket : m_akShaders) count += bucket.size();
  return uint32_t(count);
}

uint32_t NiFragmentMaterial::GetFailedDescriptorCount() const {
  size_t count = 0;
  for (const std::vector<NiMaterialDescriptor>& bucket : m_akFailed) count += bucket.size();
  return uint32_t(count);
}

// Finished shaders are checked first, then remembered failures, and only then is anything built. A
// null result therefore means the build failed now or on an earlier request.
NiShader* NiFragmentMaterial::GetOrCreateShader(const NiDescriptorRecord& descriptor) {
  if (NiShader* cached = FindCachedShader(descriptor)) return cached;
  if (IsFailedDescriptor(descriptor)) return nullptr;

  // Sized once to the pass limit, because fallbacks work on the raw pointer. They may change the
  // pass count, but a count past this size ends the build.
  std::vector<NiRenderPassRecord> passes(m_uiMaxPassCount);
  NiShaderPtr shader = CreateShaderWithFallbacks(descriptor, passes.data());
  if (!shader) {
    AddFailedDescriptor(descriptor);
    return nullptr;
  }
  if (!shader->IsInitialized()) shader->Initialize();
  const NiMaterialDescriptor* held = DescriptorOf(shader);
  // Filed under the descriptor the shader itself holds, as that is the one FindCachedShader
  // compares; under another hash the lookup would search the wrong bucket. The bucket's reference
  // also keeps the shader alive once the local pointer is gone.
  m_akShaders[HashDescriptor(held ? *held : descriptor)].push_back(shader);
  return shader;
}

// Each round builds a whole new shader from the pass records. When a pass fails, the current
// fallback may edit the records: true means try again with them, and false means generate them
// afresh and move to the next fallback. With fallbacks A and B, A is asked after each failure
// until it returns false, then B likewise, and B's false ends in null. A fallback must return
// false once it has nothing left to change, or the loop goes on while passes keep failing.
NiShaderPtr NiFragmentMaterial::CreateShaderWithFallbacks(const NiDescriptorRecord& descriptor,
                                                        NiRenderPassRecord* passes) {
  const uint32_t capacity = m_uiMaxPassCount;
  uint32_t passCount = 0;
  size_t fallbackIndex = 0;
  Fallback fallback = nullptr;
  uint32_t state = 0;
  bool regenerate = true;
  bool failedOnce = false;

  for (;;) {
    if (regenerate) {
      // A fallback is chosen before the first attempt but called only after a failure. Null
      // entries are skipped, and the index never moves back, so none gets a second turn.
      fallback = nullptr;
      while (fallbackIndex < m_kFallbacks.size() && !fallback) fallback = m_kFallbacks[fallbackIndex++];
      regenerate = false;
      // The state belongs to the current fallback: it survives that fallback's retries, so it can
      // count its steps, and returns to 0 for the next one.
      state = 0;
      for (uint32_t i = 0; i < capacity; ++i) passes[i].ResetFlags();
      // Writing the passes again from the descriptor gives the next fallback generated passes to
      // work on. Any nonzero result ends the build without asking a fallback.
      if (GeneratePassDescriptors(descriptor, passes, capacity, passCount) != 0) return nullptr;
    }
    // The first attempt may run without a fallback. After a failure one is needed, since nothing
    // else would change the outcome.
    if (failedOnce && !fallback) return nullptr;
    // A pass count past the records came from a broken generator or fallback.
    if (passCount == 0 || passCount > capacity) return nullptr;

    // A new shader for each round, because the one from a failed round already has passes appended
    // to it.
    NiShaderPtr shader = CreateShader(descriptor);
    if (!shader) return nullptr;
    if (!SetupShaderDeclaration(shader, descriptor, passes, passCount)) return nullptr;
    // Pass 0 speaks for the whole shader here; the count check above guarantees that its record
    // exists.
    shader->SetApplyPropertyRenderStates(passes[0].appliesPropertyRenderState);

    bool passFailed = false;
    for (uint32_t i = 0; i < passCount; ++i) {
      const NiRenderPassRecord& pass = passes[i];
      uint32_t passIndex = 0;
      if (!shader->AppendPass(passIndex)) continue;
      // Blending is set only for passes that ask for it. A refusal ends the whole build, as the
      // fallbacks are consulted only about failed programs.
      if (pass.alphaOverride &&
          !shader->SetAlphaBlending(passIndex, pass.alphaBlend, pass.usePreviousSourceBlend, pass.sourceBlend,
                                    pass.usePreviousDestinationBlend, pass.destinationBlend)) {
        return nullptr;
      }
      const uint32_t code = CreatePassPrograms(pass.vertexDescriptor, pass.geometryDescriptor, pass.pixelDescriptor,
                                               pass.objectBindings, shader, passIndex);
      if (code == 0) continue;
      passFailed = true;
      failedOnce = true;
      // The fallbacks read the failed pass's record: hand them the record's index, which is
      // the shader's pass index whenever the shader took every earlier pass.
      if (fallback && !fallback(descriptor, code, i, passes, capacity, &passCount, &state)) regenerate = true;
      // The remaining passes are not tried, because this shader is discarded and the next round
      // starts again from pass 0.
      break;
    }
    if (!passFailed) return shader;
  }
}

// ---- programs of a pass --------------------------------------------------------------------------

uint32_t NiFragmentMaterial::CreatePassPrograms(const NiDescriptorRecord& vertexDescriptor,
                                                const NiDescriptorRecord& geometryDescriptor,
                                                const NiDescriptorRecord& pixelDescriptor,
                                                const std::vector<NiMaterialObjectBinding>& bindings,
                                                NiShader* shader, uint32_t passIndex) {
  // Tested before any lookup, so a shader that does not take generated programs costs no cache
  // search. The code returned goes to the fallback like any other failure; 0 means success.
  if (!shader || !shader->TakesGeneratedPrograms()) return FAILURE_PROGRAM_REFUSED;
  NiMaterialResourceArray uniforms[3];
  NiGPUProgramPtr programs[3];
  programs[0] = GenerateVertexProgram(vertexDescriptor, uniforms[0]);
  programs[1] = GenerateGeometryProgram(geometryDescriptor, uniforms[1]);
  programs[2] = GeneratePixelProgram(pixelDescriptor, uniforms[2]);
  // The three programs are judged together before the first one is set, so a rejected combination
  // leaves this pass of the shader without any of them.
  const uint32_t code = CheckPassPrograms(programs[0], programs[1], programs[2]);
  if (code != 0) return code;

  for (uint32_t p = 0; p < 3; ++p) {
    // A program that is absent although the check accepted the set is left out, together with its
    // uniforms.
    if (!programs[p]) continue;
    uint32_t kind = 0;
    // SetProgram fills in the kind, which then selects the constant map and is matched against the
    // program type of the object bindings.
    if (!shader->SetProgram(passIndex, programs[p], kind)) return FAILURE_PROGRAM_REFUSED;
    NiShaderConstantMapBase* map = shader->GetConstantMap(passIndex, kind);
    if (!map) return FAILURE_CONSTANT_MAPPING;
    for (uint32_t u = 0; u < uniforms[p].GetSize(); ++u) {
      NiMaterialResource* resource = uniforms[p].GetAt(u);
      if (resource && !MapResourceToConstant(shader, map, resource, vertexDescriptor, geometryDescriptor,
                                             pixelDescriptor, bindings, passIndex, kind)) {
        // One uniform that cannot be mapped fails the whole pass, even if earlier programs and
        // constants were already set on the shader.
        return FAILURE_CONSTANT_MAPPING;
      }
    }
  }
  return 0;
}

NiGPUProgram* NiFragmentMaterial::FindCachedProgram(uint32_t programType, const NiDescriptorRecord& descriptor,
                                                    NiMaterialResourceArray& uniforms) {
  NiGPUProgramCache* cache = GetProgramCache(programType);
  if (!cache) return nullptr;
  // The 35 characters need one more byte for the terminator; GetIdentifier refuses anything
  // smaller. As the key holds only the words, descriptors that differ just in type name find the
  // same program.
  char identifier[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
  if (!descriptor.GetIdentifier(identifier, sizeof identifier)) return nullptr;
  uint8_t failed = 0;
  return cache->FindProgram(NiInternedString(identifier), uniforms, failed);
}

// Only looks in the cache and compiles nothing, like the geometry and pixel versions below. Null
// on a miss or without a cache; CheckPassPrograms then decides whether the pass can do without the
// program.
NiGPUProgram* NiFragmentMaterial::GenerateVertexProgram(const NiDescriptorRecord& descriptor,
                                                        NiMaterialResourceArray& uniforms) {
  return FindCachedProgram(NiGPUProgramCache::PROGRAM_VERTEX, descriptor, uniforms);
}

NiGPUProgram* NiFragmentMaterial::GenerateGeometryProgram(const NiDescriptorRecord& descriptor,
                                                          NiMaterialResourceArray& uniforms) {
  return FindCachedProgram(NiGPUProgramCache::PROGRAM_GEOMETRY, descriptor, uniforms);
}

NiGPUProgram* NiFragmentMaterial::GeneratePixelProgram(const NiDescriptorRecord& descriptor,
                                                       NiMaterialResourceArray& uniforms) {
  return FindCachedProgram(NiGPUProgramCache::PROGRAM_PIXEL, descriptor, uniforms);
}

// ---- uniforms to constants ------------------------------------------------------------------------

bool NiFragmentMaterial::MapResourceToConstant(NiShader* shader, NiShaderConstantMapBase* map,
                                               NiMaterialResource* resource, const NiDescriptorRecord&,
                                               const NiDescriptorRecord&, const NiDescriptorRecord&,
                                               const std::vector<NiMaterialObjectBinding>& bindings,
                                               uint32_t passIndex, uint32_t programType) {
  if (!shader || !map || !resource) return false;
  const uint32_t count = resource->GetCount();
  // Packs the array length above the index: count 4 and index 2 give 0x40002. A count of 1 or 0
  // leaves the upper half clear, so a single value is just its index.
  const uint32_t extra = (count > 1 ? count << 16 : 0) + resource->GetIndex();
  uint32_t offset = 0;
  for (const NiMaterialObjectBinding& binding : bindings) {
    // The first binding for this program and object type supplies the offset; later matches are
    // ignored, and without a match it stays 0.
    if (binding.programType == programType && binding.objectType == resource->GetObjectType()) {
      offset = binding.startIndex;
      break;
    }
  }
  const char* semantic = resource->GetSemantic().c_str();
  const char* variable = resource->GetVariable().c_str();
  const char* type = resource->GetType().c_str();

  switch (resource->GetSource()) {
    case NiMaterialResource::SOURCE_OBJECT:
      return map->AddObjectEntry(semantic, kNoRegister, variable, resource->GetIndex() + offset,
                                 resource->GetObjectType()) == NiShaderConstantMapBase::RESULT_OK;
    case NiMaterialResource::SOURCE_PREDEFINED: {
      // Samplers get a texture stage on the shader instead of an entry in the constant map, so
      // they are sorted out before AddDefinedEntry.
      if (type && (std::strcmp(type, "sampler2D") == 0 || std::strcmp(type, "samplerCUBE") == 0)) {
        // The offset counts only for samplers tied to an object type: index 1 with a start index
        // of 2 gives texture 3, while object type 0 keeps 1.
        const uint32_t textureIndex = resource->GetIndex() + (resource->GetObjectType() != 0 ? offset : 0);
        uint32_t stage = 0;
        return shader->AssignTextureStage(passIndex, stage, semantic, textureIndex);
      }
      return map->AddDefinedEntry(semantic, extra, kNoRegister, variable) == NiShaderConstantMapBase::RESULT_OK;
    }
    case NiMaterialResource::SOURCE_ATTRIBUTE: {
      // The test has to come first, because TypeCodeFromName knows "sampler" and would return a
      // code for it.
      if (type && std::strcmp(type, "sampler") == 0) return false;
      const uint32_t code = TypeCodeFromName(type);
      const uint32_t size = NiShaderAttributeInfo::GetValueSize(NiShaderAttributeType(code));
      return map->AddAttributeEntry(variable, code, extra, kNoRegister, size, variable, size, size, nullptr, false) ==
             NiShaderConstantMapBase::RESULT_OK;
    }
    case NiMaterialResource::SOURCE_GLOBAL: {
      if (type && std::strcmp(type, "sampler") == 0) return false;
      const uint32_t code = TypeCodeFromName(type);
      const uint32_t size = NiShaderAttributeInfo::GetValueSize(NiShaderAttributeType(code));
      const NiInternedString& name = resource->GetVariable();
      // Registering comes before fetching, so that the name can be known to the factory when its
      // data and size are asked for.
      const bool registered = NiShaderFactory::RegisterGlobalConstant(name, code, size, nullptr);
      uint32_t dataSize = 0;
      const void* data = nullptr;
      NiShaderFactory::GetGlobalConstant(name, dataSize, data);
      const bool added = map->AddGlobalEntry(variable, code, extra, kNoRegister, size, variable, size, size, data,
                                             false) == NiShaderConstantMapBase::RESULT_OK;
      // Released only if the registration above succeeded, and only after AddGlobalEntry has used
      // the data pointer.
      if (registered) NiShaderFactory::ReleaseGlobalConstant(name);
      return added;
    }
    // An unknown source counts as a mapping failure, which makes CreatePassPrograms fail the pass.
    default: return false;
  }
}

// ---- program-graph helpers ------------------------------------------------------------------------

NiMaterialNode* NiFragmentMaterial::FindFragment(const NiInternedString& name) const {
  // Libraries are searched in the order they are held, so when two have a fragment of the same
  // name the earlier one wins.
  for (const NiMaterialFragmentLibraryPtr& library : m_kLibraries) {
    if (!library) continue;
    if (NiMaterialNode* node = library->GetFragment(name, true)) return node;
  }
  return nullptr;
}

NiInternedString NiFragmentMaterial::GetUVSetName(uint32_t index) const {
  char text[32];
  // Index 2 gives "UVSet2". The largest 32-bit index needs 15 characters, so the buffer cannot
  // overflow.
  std::snprintf(text, sizeof text, "UVSet%u", index);
  return NiInternedString(text);
}

namespace {

// The common end of the resource helpers. The null check here covers them all, so a missing node
// gives null and nothing is added.
NiMaterialResource* AddOutput(NiMaterialNode* node, const char* type, const char* semantic, const char* label,
                              const char* variable, uint32_t count, uint32_t source, uint32_t index,
                              uint32_t objectType) {
  if (!node) return nullptr;
  NiMaterialResource::Description description;
  description.type = type;
  description.semantic = semantic;
  description.label = label;
  description.variable = variable;
  description.count = count;
  description.source = source;
  description.index = index;
  description.objectType = objectType;
  return node->AddOutputResource(description);
}

}  // namespace

NiMaterialResource* NiFragmentMaterial::AddSamplerResource(NiMaterialNode* node, const char* baseName,
                                                           uint32_t samplerKind, uint32_t index,
                                                           uint32_t objectType) {
  if (!baseName) return nullptr;
  char variable[300];
  // Index 0 adds no number: base name "Map" gives "Map" for index 0 and "Map2" for index 2. The
  // semantic stays "Map" in both cases, and the index travels separately.
  if (index != 0) {
    std::snprintf(variable, sizeof variable, "%s%u", baseName, index);
  } else {
    std::snprintf(variable, sizeof variable, "%s", baseName);
  }
  // Kind 1 is a cube map and every other value a 2D one. The two spellings must stay as they are,
  // since MapResourceToConstant compares them exactly, case included.
  return AddOutput(node, samplerKind == 1 ? "samplerCUBE" : "sampler2D", baseName, "", variable, 1,
                   NiMaterialResource::SOURCE_PREDEFINED, index, objectType);
}

NiMaterialResource* NiFragmentMaterial::AddPredefinedResource(NiMaterialNode* node, uint32_t predefinedId,
                                                              uint32_t component, uint32_t count, uint32_t suffix) {
  // The suffix is left out of the variable name but is still stored as the resource's index.
  return AddPredefinedOutput(node, predefinedId, component, count, suffix, false);
}

NiMaterialResource* NiFragmentMaterial::AddPredefinedOutput(NiMaterialNode* node, uint32_t predefinedId,
                                                            uint32_t component, uint32_t count, uint32_t suffix,
                                                            bool suffixInName) {
  NiInternedString name;
  // An id without a name returns here, before anything is added to the node.
  if (!NiShaderConstantNames::GetPredefinedName(predefinedId, name)) return nullptr;
  char variable[300];
  // With a predefined name "Foo" and suffix 2 the variable is "g_Foo2", or "g_Foo" when the suffix
  // is not wanted in the name. Suffix 0 is never written.
  if (suffixInName && suffix != 0) {
    std::snprintf(variable, sizeof variable, "g_%s%u", name.c_str(), suffix);
  } else {
    std::snprintf(variable, sizeof variable, "g_%s", name.c_str());
  }
  const uint32_t code = uint32_t(NiShaderConstantNames::GetPredefinedType(predefinedId, component));
  return AddOutput(node, TypeNameFromCode(code), name.c_str(), "", variable, count,
                   NiMaterialResource::SOURCE_PREDEFINED, suffix, 0);
}

NiMaterialResource* NiFragmentMaterial::AddObjectResource(NiMaterialNode* node, uint32_t objectId,
                                                          uint32_t objectType, uint32_t objectIndex,
                                                          const char* prefix, uint32_t count) {
  NiInternedString name;
  if (!NiShaderConstantNames::GetObjectName(objectId, name)) return nullptr;
  // Null means no prefix; it must not reach the %s conversions below, which need a valid string.
  if (!prefix) prefix = "";
  char variable[600];
  if (objectIndex == 1) {
    std::snprintf(variable, sizeof variable, "g_%s%s", prefix, name.c_str());
  } else {
    std::snprintf(variable, sizeof variable, "g_%s%s%u", prefix, name.c_str(), objectIndex);
  }
  const uint32_t code = uint32_t(NiShaderConstantNames::GetObjectShape(objectId).type);
  return AddOutput(node, TypeNameFromCode(code), name.c_str(), "", variable, count, NiMaterialResource::SOURCE_OBJECT,
                   objectIndex, objectType);
}

NiMaterialResource* NiFragmentMaterial::AddAttributeResource(NiMaterialNode* node, const char* name,
                                                             uint32_t typeCode, uint32_t count) {
  // The name serves as both semantic and variable. With index 0, the packed value made in
  // MapResourceToConstant carries the array length alone.
  return AddOutput(node, TypeNameFromCode(typeCode), name, "", name, count, NiMaterialResource::SOURCE_ATTRIBUTE, 0,
                   0);
}

NiMaterialResource* NiFragmentMaterial::AddGlobalResource(NiMaterialNode* node, const char* name, uint32_t typeCode,
                                                          uint32_t count) {
  // The name also becomes the variable, under which MapResourceToConstant registers and fetches
  // the global constant, so it must match the name the factory uses.
  return AddOutput(node, TypeNameFromCode(typeCode), name, "", name, count, NiMaterialResource::SOURCE_GLOBAL, 0, 0);
}
