// A fragment material whose every step answers as a test scripts it, a shader and a constant
// map that record every call and can refuse any of them, and a program cache filled in memory.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/material/NiFragmentMaterial.h"
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"
#include "scenegraph/material/NiShaderConstantMapBase.h"

namespace materialtest {

using Log = std::vector<std::string>;

// Events are parted by single spaces with none at either end, so a test can compare a whole call
// sequence with one string such as "passes create decl". An empty log gives an empty string.
inline std::string Join(const Log& log) {
  std::string text;
  for (const std::string& event : log) text += (text.empty() ? "" : " ") + event;
  return text;
}

// Words not given are zero, so two records made with the same type and first word compare equal.
inline NiDescriptorRecord Record(const char* type, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, uint32_t w3 = 0) {
  NiDescriptorRecord record;
  record.SetTypeName(NiInternedString(type));
  record.SetWord(0, w0);
  record.SetWord(1, w1);
  record.SetWord(2, w2);
  record.SetWord(3, w3);
  return record;
}

// One added constant-map entry.
struct MapEntry {
  // The fields are filled by position in the Add calls of RecordingConstantMap, so their order is
  // part of the contract: a new field belongs at the end, or those calls must change too.
  std::string kind, key, variable;
  uint32_t flags = 0, extra = 0, size = 0, objectType = 0;
  // Kept as an address for comparison and never read through, so it may outlive what it points to.
  const void* data = nullptr;
  bool registered = false;  // a global constant of the key existed while the entry was added
};

// Stands in for a real map by overriding the add steps without calling the base class. An entry is
// recorded even when it is refused, so a test can see what was attempted.
class RecordingConstantMap : public NiShaderConstantMapBase {
public:
  explicit RecordingConstantMap(uint32_t kind = PROGRAM_VERTEX) : NiShaderConstantMapBase(kind) {}

  uint32_t AddDefinedEntry(const char* key, uint32_t extra, int32_t, const char* variable) override {
    return Add({"defined", key, variable, 0, extra});
  }
  uint32_t AddAttributeEntry(const char* key, uint32_t flags, uint32_t extra, int32_t, uint32_t registers,
                             const char* variable, uint32_t size, uint32_t, const void* data, bool) override {
    // Checked inside the call, so a mismatch is reported in whichever test caused it, without that
    // test asking for it.
    EXPECT_EQ(registers, size);
    return Add({"attribute", key, variable, flags, extra, size, 0, data});
  }
  uint32_t AddGlobalEntry(const char* key, uint32_t flags, uint32_t extra, int32_t, uint32_t registers,
                          const char* variable, uint32_t size, uint32_t, const void* data, bool) override {
    EXPECT_EQ(registers, size);
    // The lookup has to happen during the call. Afterwards it could no longer be told whether the
    // constant was registered before or after its entry was added.
    return Add({"global", key, variable, flags, extra, size, 0, data,
                NiShaderFactory::FindGlobalConstant(NiInternedString(key)) != nullptr});
  }
  uint32_t AddObjectEntry(const char* key, int32_t, const char* variable, uint32_t extra,
                          uint32_t objectType) override {
    return Add({"object", key, variable, 0, extra, 0, objectType});
  }

  std::vector<MapEntry> entries;
  // For the maps of a RecordingShader this is overwritten from mapAccepts whenever the map is
  // fetched, so there the switch is the one to set.
  bool accept = true;

private:
  uint32_t Add(MapEntry entry) {
    entries.push_back(entry);
    return accept ? RESULT_OK : RESULT_FAILED;
  }
};

// What the recording shader answers; every step succeeds unless switched off.
struct ShaderSwitches {
  bool takesPrograms = true;
  bool appendPass = true;
  bool alphaBlending = true;
  bool setProgram = true;
  bool constantMap = true;
  // With constantMap off the shader hands out no map at all; with this one off it hands out a map
  // that records entries and refuses them.
  bool mapAccepts = true;
  bool textureStage = true;
};

// Writes its events to the log of the material that made it, so steps of both appear in one
// sequence in the order they ran. The log is a plain pointer: it may be null, which records
// nothing, and must otherwise outlive the shader. The switches are copied, so changing the script
// later does not affect a shader that already exists.
class RecordingShader : public NiShader {
public:
  RecordingShader(const NiDescriptorRecord& descriptor, const ShaderSwitches& switches, Log* log)
      : m_kDescriptor(descriptor), switches(switches), log(log) {}

  const NiShaderInstanceDescriptor* GetInstanceDescriptor() const override { return &m_kDescriptor; }
  bool TakesGeneratedPrograms() const override { return switches.takesPrograms; }
  bool Initialize() override {
    Note("init");
    return NiShader::Initialize();
  }
  bool SetApplyPropertyRenderStates(bool apply) override {
    Note(apply ? "apply1" : "apply0");
    return true;
  }
  bool AppendPass(uint32_t& passIndex) override {
    Note("append");
    // A refused pass leaves passIndex as the caller set it and uses up no number. Accepted passes
    // count from 0.
    if (!switches.appendPass) return false;
    passIndex = passes++;
    return true;
  }
  bool SetAlphaBlending(uint32_t, bool, bool, uint32_t, bool, uint32_t) override {
    Note("alpha");
    return switches.alphaBlending;
  }
  bool SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& kind) override {
    // The kind is reported before the switch is looked at, so the caller gets it even when the
    // program is refused.
    kind = program->GetProgramType();
    Note(kind == 0 ? "program-v" : "program-p");
    if (!switches.setProgram) return false;
    // Holds a reference to the program, and only accepted programs are listed.
    programs.push_back(program);
    return true;
  }
  NiShaderConstantMapBase* GetConstantMap(uint32_t, uint32_t kind) override {
    Note(kind == 0 ? "map-v" : "map-p");
    if (!switches.constantMap) return nullptr;
    // Kind 0 selects the vertex map and every other value the pixel map. The pass index is
    // ignored, so entries of several passes gather in the same two maps.
    RecordingConstantMap& map = kind == 0 ? vertexMap : pixelMap;
    map.accept = switches.mapAccepts;
    return &map;
  }
  bool AssignTextureStage(uint32_t pass, uint32_t& stage, const char* name, uint32_t index) override {
    Note("stage:" + std::string(name) + ":" + std::to_string(index));
    // Stages are numbered across the whole shader and not per pass. A refused call also takes a
    // number.
    stage = stages++;
    return switches.textureStage;
  }

  NiFragmentShaderInstanceDescriptor m_kDescriptor;
  ShaderSwitches switches;
  Log* log;
  uint32_t passes = 0;
  uint32_t stages = 0;
  std::vector<NiPointer<NiGPUProgram>> programs;
  RecordingConstantMap vertexMap{NiShaderConstantMapBase::PROGRAM_VERTEX};
  RecordingConstantMap pixelMap{NiShaderConstantMapBase::PROGRAM_PIXEL};

private:
  void Note(const std::string& event) {
    if (log) log->push_back(event);
  }
};

class MemoryProgramCache : public NiGPUProgramCache {
public:
  MemoryProgramCache() : NiGPUProgramCache(1, false, false) {}
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "TEST"; }
  bool Clear() override {
    // Counts the call and then really clears, so a program stored with Put has to be stored again
    // afterwards.
    ++clears;
    return NiGPUProgramCache::Clear();
  }
  // Keeps the program under the descriptor's identifier.
  void Put(const NiDescriptorRecord& descriptor, NiGPUProgram* program,
           const std::vector<NiMaterialResource*>& uniforms = {}) {
    // One more than the identifier length, for the terminator; GetIdentifier refuses a buffer
    // without room for it.
    char identifier[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
    descriptor.GetIdentifier(identifier, sizeof identifier);
    auto* entry = new NiGPUProgramCacheEntry(program);
    for (NiMaterialResource* uniform : uniforms) entry->AddUniform(uniform);
    StoreEntry(NiInternedString(identifier), entry);
  }
  uint32_t clears = 0;
};

// Returns a new object that nothing refers to yet, so the caller has to pass it on, for instance
// to Put.
inline NiMaterialResource* Uniform(const char* type, const char* semantic, const char* variable, uint32_t source,
                                   uint32_t index = 0, uint32_t count = 1, uint32_t objectType = 0) {
  auto* resource = new NiMaterialResource;
  resource->SetType(NiInternedString(type));
  resource->SetSemantic(NiInternedString(semantic));
  resource->SetVariable(NiInternedString(variable));
  resource->SetSource(source);
  resource->SetIndex(index);
  resource->SetCount(count);
  resource->SetObjectType(objectType);
  return resource;
}

// Scripted answers of the material's own steps.
struct MaterialScript {
  bool describe = true;
  uint32_t passResult = 0;
  uint32_t passCount = 1;
  bool alphaOverride = false;
  bool createShader = true;
  bool declaration = true;
  // The first words differ so that the two descriptors get different identifiers, 00000001-... and
  // 00000002-..., and their programs different cache keys.
  NiDescriptorRecord vertex = Record("TestVertex", 1);
  NiDescriptorRecord pixel = Record("TestPixel", 2);
  ShaderSwitches shader;
};

// Replaces the steps that a concrete material supplies and leaves the NiFragmentMaterial code that
// calls them in place, so that code is what a test exercises. Set `script` and `next` before the
// call and read `log` after it. Several steps note their event before they answer, so a failing
// step is still the last one seen in the log.
class ScriptedMaterial : public NiFragmentMaterial {
public:
  explicit ScriptedMaterial(const char* name = "ScriptedMaterial")
      : NiFragmentMaterial(nullptr, NiInternedString(name), 3, 0, 5, false) {}

  using NiFragmentMaterial::CreatePassPrograms;
  using NiFragmentMaterial::MapResourceToConstant;

  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry*) override { return false; }
  void ReleaseShaders() override {
    ++releases;
    NiFragmentMaterial::ReleaseShaders();
  }

  bool GenerateDescriptor(NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                          NiDescriptorRecord& descriptor) override {
    // The descriptor is written even when the script makes the step fail.
    descriptor = next;
    return script.describe;
  }
  uint32_t GeneratePassDescriptors(const NiDescriptorRecord&, NiRenderPassRecord* passes, uint32_t,
                                   uint32_t& passCount) override {
    log.push_back("passes");
    // Only the first pass is filled, whatever passCount says. A test that raises the count leaves
    // the other records as the caller prepared them.
    passes[0].vertexDescriptor = script.vertex;
    passes[0].pixelDescriptor = script.pixel;
    passes[0].appliesPropertyRenderState = true;
    passes[0].alphaOverride = script.alphaOverride;
    passCount = script.passCount;
    return script.passResult;
  }
  uint32_t CheckPassPrograms(NiGPUProgram* vertex, NiGPUProgram*, NiGPUProgram* pixel) override {
    // A bit mask of what is missing: 4 for the vertex program, 1 for the pixel program, 5 for both
    // and 0 when the pass is complete. The program in the middle is not looked at.
    return (vertex ? 0u : 4u) | (pixel ? 0u : 1u);
  }
  NiShader* CreateShader(const NiDescriptorRecord& descriptor) override {
    log.push_back("create");
    // The shader keeps the address of this material's log, so it must not be used once the
    // material is gone.
    return script.createShader ? new RecordingShader(descriptor, script.shader, &log) : nullptr;
  }
  bool SetupShaderDeclaration(NiShader*, const NiDescriptorRecord&, const NiRenderPassRecord*, uint32_t) override {
    log.push_back("decl");
    return script.declaration;
  }

  MaterialScript script;
  NiDescriptorRecord next;
  Log log;
  uint32_t releases = 0;
};

}  // namespace materialtest
