/*
 * Drives shader creation by a fragment material whose answers come from a script, and compares the
 * steps it logs with expected strings. SetUp fills a vertex and a pixel program cache, attaches
 * both to the material and aims one global log pointer at that material's log, so fallback
 * functions and material methods write into the same sequence. A test then changes the script,
 * asks for a shader by descriptor, and inspects the log, the cached shaders and the list of failed
 * descriptors. The remaining tests call the resource mapping, type code, naming, registry and
 * program directory functions directly. Whoever replaces the material must aim the log pointer
 * again before the next fallback runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/material/NiMaterialNode.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/scenegraph/material/FragmentMaterialSupport.h"

namespace {

using namespace materialtest;
using Failure = NiFragmentMaterial::Failure;

// Fallbacks are plain functions: what they saw goes to one shared log.
Log* g_fallbackLog = nullptr;

// Formats one entry as name(failure,pass,state), for example once(1,0,0). The state word arrives
// by value, so an entry holds what the fallback was given, whatever the fallback writes
// afterwards.
void NoteFallback(const char* name, uint32_t failure, uint32_t pass, uint32_t state) {
  // Without a log, a fallback still does its work and merely leaves no trace; TearDown puts the
  // pointer back into that condition.
  if (g_fallbackLog)
    g_fallbackLog->push_back(std::string(name) + "(" + std::to_string(failure) + "," + std::to_string(pass) + "," +
                             std::to_string(state) + ")");
}

// Changes the passes once, then gives up.
bool OnceThenGiveUp(const NiDescriptorRecord&, uint32_t failure, uint32_t pass, NiRenderPassRecord* passes, uint32_t,
                    uint32_t*, uint32_t* state) {
  // Logged before the state word is touched; after the assignment below, the first call would read
  // once(1,0,1) and look like the second.
  NoteFallback("once", failure, pass, *state);
  // The state word survives from one call of the same fallback to the next. The first call sees 0,
  // changes the pass and returns true; the second sees 1 and declines, which stops the retries.
  if (*state != 0) return false;
  *state = 1;
  // Alters the pixel descriptor to one that still has no cached program, so the second round stops
  // at the same step and the fallback is called again.
  passes[pass].pixelDescriptor.SetWord(1, 99);
  return true;
}

// Declines at once but leaves 5 in the state word. The fallback after it in the list must still be
// given 0, which the expected entry second(1,0,0) proves.
bool GiveUpLeavingState(const NiDescriptorRecord&, uint32_t failure, uint32_t pass, NiRenderPassRecord*, uint32_t,
                        uint32_t*, uint32_t* state) {
  NoteFallback("first", failure, pass, *state);
  *state = 5;
  return false;
}

// Points the pixel descriptor at the cached program "TestPixel 3".
bool SwitchToCachedPixel(const NiDescriptorRecord&, uint32_t failure, uint32_t pass, NiRenderPassRecord* passes,
                         uint32_t, uint32_t*, uint32_t* state) {
  NoteFallback("second", failure, pass, *state);
  // Returning true asks for another round with the altered pass. The pass index picks the record
  // to change, since the array covers all passes and not just the one that failed.
  passes[pass].pixelDescriptor = Record("TestPixel", 3);
  return true;
}

// Claims 40 passes more than the record array can hold and asks for a retry. The creation loop has
// to notice the count and stop, or it would read past the records.
bool InflatePassCount(const NiDescriptorRecord&, uint32_t failure, uint32_t pass, NiRenderPassRecord*,
                      uint32_t capacity, uint32_t* passCount, uint32_t* state) {
  NoteFallback("inflate", failure, pass, *state);
  *passCount = capacity + 40;
  // True means "try again", so it is the pass count alone that ends the loop in this case.
  return true;
}

// Gives each test its own material, caches and descriptor. The base fixture is set up before them
// and torn down after them.
class FragmentMaterialTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The descriptor most tests ask for. EqualDescriptorsShareOneShaderButNotUnderAnotherTypeName
    // repeats its name and four words literally to build an equal record, so both places must
    // change together.
    look_ = Record("TestMaterial", 0x10, 0x20, 0x30, 0x40);
    factory_ = new NiShaderFactory;
    material_ = new ScriptedMaterial;
    vertexCache_ = new MemoryProgramCache;
    pixelCache_ = new MemoryProgramCache;
    // Stored under the very descriptor the script names for its vertex program, so an unchanged
    // script finds it. Its one predefined uniform gives the constant map something to take.
    vertexCache_->Put(material_->script.vertex, new NiGPUProgram(NiGPUProgram::PROGRAM_VERTEX),
                      {Uniform("float4x4", "WorldViewProj", "g_WorldViewProj", NiMaterialResource::SOURCE_PREDEFINED)});
    // The sampler listed here is what puts stage:Base:0 into the log of a successful run.
    pixelCache_->Put(material_->script.pixel, new NiGPUProgram(NiGPUProgram::PROGRAM_PIXEL),
                     {Uniform("sampler2D", "Base", "Base", NiMaterialResource::SOURCE_PREDEFINED)});
    // Has no uniforms, so a run that ends up on this program logs map-p with no stage entry after
    // it. SwitchToCachedPixel relies on it.
    pixelCache_->Put(Record("TestPixel", 3), new NiGPUProgram(NiGPUProgram::PROGRAM_PIXEL));
    material_->SetProgramCache(vertexCache_, NiGPUProgramCache::PROGRAM_VERTEX);
    material_->SetProgramCache(pixelCache_, NiGPUProgramCache::PROGRAM_PIXEL);
    // Points into the material object itself, so it is valid no longer than that material. The
    // creation loop test replaces the material and sets this again.
    g_fallbackLog = &material_->log;
  }
  void TearDown() override {
    // Cleared before the material goes, because the log it points to is a member of that material.
    g_fallbackLog = nullptr;
    // The references are dropped here and not left to the fixture's destructor, which gtest runs
    // after TearDown; by then the base fixture has already been torn down.
    material_ = nullptr;
    look_.Clear();
    vertexCache_ = nullptr;
    pixelCache_ = nullptr;
    factory_ = nullptr;
    RenderTest::TearDown();
  }

  // Hands back a plain pointer. The tests use it while the material still has the shader in its
  // cache, and do not keep it beyond that.
  NiShader* Shader(const NiDescriptorRecord& descriptor) { return material_->GetOrCreateShader(descriptor); }

  NiPointer<NiShaderFactory> factory_;
  NiPointer<ScriptedMaterial> material_;
  NiPointer<MemoryProgramCache> vertexCache_;
  NiPointer<MemoryProgramCache> pixelCache_;
  NiDescriptorRecord look_;
};

// Runs one request per case and compares the whole log, so the order of the steps is checked as
// well as the result. A full run plans the passes, creates the shader, sets the declaration,
// applies and appends the pass, then sets and maps the vertex program before the pixel program,
// and finally initialises.
TEST_F(FragmentMaterialTest, CreationLoopFollowsTheScriptedAnswers) {
  struct Case {
    const char* name;
    std::function<void(ScriptedMaterial&)> script;
    // Whether a shader is expected. The same flag decides the other checks: a success leaves one
    // cached shader, a failure leaves the descriptor on the failed list.
    bool shader;
    // The log entries joined by blanks. Fallback entries appear among the material's own steps
    // because both go to one log.
    const char* calls;
  };
  // The last word shows where a run stopped. In the "once" case the missing pixel program gives
  // once(1,0,0), which returns true, so creation starts over from "create" without planning again;
  // once(1,0,1) then declines, and the passes are planned afresh before the material finds no
  // further fallback and gives up.
  const Case cases[] = {
      {"every step succeeds", [](ScriptedMaterial&) {}, true, "passes create decl apply1 append program-v map-v "
                                                              "program-p map-p stage:Base:0 init"},
      {"no passes", [](ScriptedMaterial& m) { m.script.passCount = 0; }, false, "passes"},
      {"pass planning fails", [](ScriptedMaterial& m) { m.script.passResult = Failure::FAILURE_WRONG_DESCRIPTOR; },
       false, "passes"},
      {"no shader", [](ScriptedMaterial& m) { m.script.createShader = false; }, false, "passes create"},
      {"declaration refused", [](ScriptedMaterial& m) { m.script.declaration = false; }, false,
       "passes create decl"},
      {"alpha override refused",
       [](ScriptedMaterial& m) {
         // Both settings are needed: the pass asks for an alpha override, and the shader reports
         // that it cannot do it. The run then stops at "alpha", before a program is set.
         m.script.alphaOverride = true;
         m.script.shader.alphaBlending = false;
       },
       false, "passes create decl apply1 append alpha"},
      {"pixel program missing, no fallback", [](ScriptedMaterial& m) { m.script.pixel = Record("TestPixel", 7); },
       false, "passes create decl apply1 append"},
      {"a fallback changes the passes once, then gives up: one regeneration",
       [](ScriptedMaterial& m) {
         // No cache holds TestPixel 7, so the step that looks up programs fails with code 1, the
         // first number in the fallback entries.
         m.script.pixel = Record("TestPixel", 7);
         m.AddFallback(&OnceThenGiveUp);
       },
       false, "passes create decl apply1 append once(1,0,0) create decl apply1 append once(1,0,1) passes"},
      {"two fallbacks in list order, the state word reset for the second",
       [](ScriptedMaterial& m) {
         m.script.pixel = Record("TestPixel", 7);
         // A null entry may sit in the list. It is passed over with no log entry and no extra
         // planning, so the expected text starts with "first" straight after the append.
         m.AddFallback(nullptr);
         m.AddFallback(&GiveUpLeavingState);
         m.AddFallback(&SwitchToCachedPixel);
       },
       true,
       "passes create decl apply1 append first(1,0,0) passes create decl apply1 append second(1,0,0) "
       "create decl apply1 append program-v map-v program-p map-p init"},
      {"program refused by the shader", [](ScriptedMaterial& m) { m.script.shader.setProgram = false; }, false,
       "passes create decl apply1 append program-v"},
      {"no constant map", [](ScriptedMaterial& m) { m.script.shader.constantMap = false; }, false,
       "passes create decl apply1 append program-v map-v"},
      {"constant refused, the fallback told code 32",
       [](ScriptedMaterial& m) {
         // The constant map turns the uniform down, so the run gets as far as map-v before it
         // fails. The code changes from 1 to 32, which lets a fallback tell the two causes apart.
         m.script.shader.mapAccepts = false;
         m.AddFallback(&GiveUpLeavingState);
       },
       false, "passes create decl apply1 append program-v map-v first(32,0,0) passes"},
      {"shader without generated programs",
       [](ScriptedMaterial& m) {
         // Reported with code 16 and before any program-v entry, so the shader is asked whether it
         // takes programs before one is offered.
         m.script.shader.takesPrograms = false;
         m.AddFallback(&GiveUpLeavingState);
       },
       false, "passes create decl apply1 append first(16,0,0) passes"},
      {"a pass the shader refuses is skipped", [](ScriptedMaterial& m) { m.script.shader.appendPass = false; }, true,
       "passes create decl apply1 append init"},
      {"a fallback's pass count past the records ends the loop",
       [](ScriptedMaterial& m) {
         // The miss makes the loop call the fallback, whose inflated count ends the run with no
         // second "create".
         m.script.pixel = Record("TestPixel", 7);
         m.AddFallback(&InflatePassCount);
       },
       false, "passes create decl apply1 append inflate(1,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new material for each case. look_ would otherwise already be cached or on the failed list
    // from the case before, and the request would be answered without running the loop.
    material_ = new ScriptedMaterial;
    material_->SetProgramCache(vertexCache_, NiGPUProgramCache::PROGRAM_VERTEX);
    material_->SetProgramCache(pixelCache_, NiGPUProgramCache::PROGRAM_PIXEL);
    // The assignment above dropped the previous material and its log with it, so the pointer is
    // renewed before a fallback can write.
    g_fallbackLog = &material_->log;
    c.script(*material_);

    NiShader* shader = Shader(look_);
    EXPECT_EQ(shader != nullptr, c.shader);
    EXPECT_EQ(Join(material_->log), c.calls);
    // A descriptor that failed is remembered, which is why the second request below can return
    // null without logging a single step.
    EXPECT_EQ(material_->IsFailedDescriptor(look_), !c.shader);
    EXPECT_EQ(material_->GetCachedShaderCount(), c.shader ? 1u : 0u);

    // Asked again: the cached shader, or null at once.
    material_->log.clear();
    // One comparison serves both outcomes: the same cached pointer after a success, null again
    // after a failure.
    EXPECT_EQ(Shader(look_), shader);
    EXPECT_EQ(Join(material_->log), "");
  }
}

TEST_F(FragmentMaterialTest, ProgramsAndUniformsReachTheShaderPass) {
  // Replaces the vertex entry made in SetUp, since the descriptor is the same. The null in the
  // uniform list must be skipped: three entries go in and two reach the vertex map.
  vertexCache_->Put(material_->script.vertex, new NiGPUProgram(NiGPUProgram::PROGRAM_VERTEX),
                    {Uniform("float4x4", "World", "g_World", NiMaterialResource::SOURCE_PREDEFINED, 0, 3), nullptr,
                     Uniform("float4", "LightPos", "g_LightPos2", NiMaterialResource::SOURCE_OBJECT, 2, 1, 2)});
  // The cast holds because the scripted material creates RecordingShader objects. A null result
  // stays null through the cast and is caught on the next line.
  auto* shader = static_cast<RecordingShader*>(Shader(look_));
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(shader->programs.size(), 2u);
  // The order counts here too: the vertex program is set on the pass before the pixel program.
  EXPECT_EQ(shader->programs[0]->GetProgramType(), NiGPUProgram::PROGRAM_VERTEX);
  EXPECT_EQ(shader->programs[1]->GetProgramType(), NiGPUProgram::PROGRAM_PIXEL);
  ASSERT_EQ(shader->vertexMap.entries.size(), 2u);
  EXPECT_EQ(shader->vertexMap.entries[0].kind, "defined");
  // A predefined constant carries its count in the upper 16 bits and its index in the lower ones.
  // Count 3 at index 0 gives 3 << 16, or 196608.
  EXPECT_EQ(shader->vertexMap.entries[0].extra, 3u << 16);
  EXPECT_EQ(shader->vertexMap.entries[1].kind, "object");
  // An object constant carries its plain index. No binding moves it here, so the 2 from the
  // uniform comes through unchanged.
  EXPECT_EQ(shader->vertexMap.entries[1].extra, 2u);
  EXPECT_EQ(shader->stages, 1u);  // the pixel program's sampler
  EXPECT_TRUE(shader->IsInitialized());
}

// The lookup compares descriptors by content and includes the type name, so the same four words
// under another name give a second shader.
TEST_F(FragmentMaterialTest, EqualDescriptorsShareOneShaderButNotUnderAnotherTypeName) {
  NiShader* first = Shader(look_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Shader(Record("TestMaterial", 0x10, 0x20, 0x30, 0x40)), first);
  NiShader* other = Shader(Record("OtherMaterial", 0x10, 0x20, 0x30, 0x40));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(material_->GetCachedShaderCount(), 2u);

  // Through the geometry path, with the descriptor the material makes.
  material_->next = look_;
  // The descriptor now comes from the material's own description step, which returns "next"; it
  // equals look_, so the cached shader is found and none is built.
  EXPECT_EQ(material_->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 0), first);
  EXPECT_TRUE(material_->PrepareShaderForGeometry(nullptr, nullptr, nullptr, nullptr));
  material_->script.describe = false;
  // A failed description ends the request with null even though the matching shader is still
  // cached.
  EXPECT_EQ(material_->GetShaderForGeometry(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(material_->PrepareShaderForGeometry(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(FragmentMaterialTest, UpToDateOnlyForItsOwnKindOfShaderWithAnEqualDescriptor) {
  NiShader* shader = Shader(look_);
  ASSERT_NE(shader, nullptr);
  material_->next = look_;
  EXPECT_TRUE(material_->IsShaderUpToDate(shader, nullptr, nullptr, nullptr, nullptr, 0));
  // A single differing word, 0x11 for 0x10, is enough to make the shader out of date.
  material_->next = Record("TestMaterial", 0x11, 0x20, 0x30, 0x40);
  EXPECT_FALSE(material_->IsShaderUpToDate(shader, nullptr, nullptr, nullptr, nullptr, 0));
  // Even a failed generation leaves the fresh descriptor to compare.
  material_->next = look_;
  material_->script.describe = false;
  EXPECT_TRUE(material_->IsShaderUpToDate(shader, nullptr, nullptr, nullptr, nullptr, 0));

  NiShaderPtr foreign = new NiShader;
  // The material still describes look_, as in the passing check above, so it is the kind of shader
  // that decides here. The check has to come before any descriptor is read from a shader that may
  // have none.
  EXPECT_FALSE(material_->IsShaderUpToDate(foreign, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(material_->IsShaderUpToDate(nullptr, nullptr, nullptr, nullptr, nullptr, 0));
}

// Without program caches a failure says nothing lasting about the descriptor. Were it remembered,
// the request at the end would return null although the caches are attached by then.
TEST_F(FragmentMaterialTest, FailuresBeforeAnyProgramCacheAreNotRemembered) {
  NiPointer<ScriptedMaterial> early = new ScriptedMaterial("Early");
  EXPECT_EQ(early->GetOrCreateShader(look_), nullptr);  // no programs without caches
  EXPECT_FALSE(early->IsFailedDescriptor(look_));
  EXPECT_EQ(early->GetFailedDescriptorCount(), 0u);

  early->SetProgramCache(vertexCache_, NiGPUProgramCache::PROGRAM_VERTEX);
  early->SetProgramCache(pixelCache_, NiGPUProgramCache::PROGRAM_PIXEL);
  EXPECT_NE(early->GetOrCreateShader(look_), nullptr);
}

TEST_F(FragmentMaterialTest, ProgramCacheChangesAndReleaseKeepTheFailedList) {
  NiShader* shader = Shader(look_);
  ASSERT_NE(shader, nullptr);
  // Switched off only after look_ has its shader, so the material holds one cached shader and one
  // failed descriptor at the same time.
  material_->script.createShader = false;
  const NiDescriptorRecord broken = Record("TestMaterial", 1);
  EXPECT_EQ(Shader(broken), nullptr);
  ASSERT_TRUE(material_->IsFailedDescriptor(broken));

  // Setting the cache that is already attached changes nothing, and the shader stays.
  material_->SetProgramCache(vertexCache_, NiGPUProgramCache::PROGRAM_VERTEX);
  EXPECT_EQ(material_->GetCachedShaderCount(), 1u);
  EXPECT_EQ(material_->GetProgramCache(NiGPUProgramCache::PROGRAM_VERTEX), vertexCache_.Get());

  NiPointer<MemoryProgramCache> replacement = new MemoryProgramCache;
  // A different cache drops the shaders, as they were built with programs from the old one. The
  // failed list is kept.
  material_->SetProgramCache(replacement, NiGPUProgramCache::PROGRAM_VERTEX);
  EXPECT_EQ(material_->GetCachedShaderCount(), 0u);
  EXPECT_TRUE(material_->IsFailedDescriptor(broken));
  EXPECT_EQ(material_->GetProgramCache(NiGPUProgramCache::PROGRAM_GEOMETRY), nullptr);
  EXPECT_EQ(material_->GetProgramCache(7), nullptr);
  material_->SetProgramCache(replacement, 7);  // ignored

  material_->SetWorkingDirectory("C:\\Work");
  // The replacement now sits in the vertex slot, so it receives the directory along with the pixel
  // cache.
  EXPECT_STREQ(replacement->GetDirectory().c_str(), "C:\\Work");
  EXPECT_STREQ(pixelCache_->GetDirectory().c_str(), "C:\\Work");
  material_->SetWorkingDirectory(nullptr);
  EXPECT_FALSE(replacement->GetDirectory().Exists());

  material_->script.createShader = true;
  // The replacement was never given a program, so the original vertex cache has to return before
  // look_ can be built again.
  material_->SetProgramCache(vertexCache_, NiGPUProgramCache::PROGRAM_VERTEX);
  ASSERT_NE(Shader(look_), nullptr);
  material_->ReleaseShaders();
  EXPECT_EQ(material_->GetCachedShaderCount(), 0u);
  // Releasing clears the attached caches once each. The count of 1 also shows that the earlier
  // swaps did not clear this cache, and the detached replacement stays at 0.
  EXPECT_EQ(vertexCache_->clears, 1u);
  EXPECT_EQ(pixelCache_->clears, 1u);
  EXPECT_EQ(replacement->clears, 0u);
  EXPECT_TRUE(material_->IsFailedDescriptor(broken));
}

// Calls the mapping on its own, one resource at a time. A sampler ends as a stage set on the
// shader, while other constants end as an entry in the map, and some sources are refused.
TEST_F(FragmentMaterialTest, ResourcesMapToConstantEntriesAndStages) {
  using Source = NiMaterialResource::Source;
  // Each binding gives a program type, an object type and the index at which that object's
  // resources start. The type 0 entry is there to show that samplers without an object type ignore
  // it.
  const std::vector<NiMaterialObjectBinding> bindings = {
      {NiGPUProgramCache::PROGRAM_PIXEL, 2, 7},   // another program type
      {NiGPUProgramCache::PROGRAM_VERTEX, 2, 3},  // point lights start at 3
      {NiGPUProgramCache::PROGRAM_VERTEX, 2, 9},  // only the first match counts
      {NiGPUProgramCache::PROGRAM_VERTEX, 0, 4},
      {NiGPUProgramCache::PROGRAM_VERTEX, 10, 1},
  };
  // The resources are raw pointers with no owner while they sit in the table; the loop takes them
  // over one by one.
  struct Case {
    const char* name;
    NiMaterialResource* resource;
    bool mapped;
    const char* kind;  // entry kind, "stage:<name>:<index>", or "" for nothing added
    const char* key;
    // For object constants this is the index plus the binding's start, so 1 + 3 = 4. For
    // predefined and global ones it is the count shifted up by 16 plus the index, so 30 at index 1
    // gives 1966081.
    uint32_t extra;
    // For attributes and globals this is the type code, 6 for float3 and 7 for float4; the size
    // beside it is in bytes, 12 and 16.
    uint32_t flags;
    uint32_t size;
    uint32_t objectType;
  };
  const Case cases[] = {
      {"object, offset by its binding", Uniform("float4", "LightPos", "g_LightPos", Source::SOURCE_OBJECT, 1, 1, 2),
       true, "object", "LightPos", 4, 0, 0, 2},
      {"object without a binding", Uniform("float4", "LightPos", "g_LightPos", Source::SOURCE_OBJECT, 1, 1, 5), true,
       "object", "LightPos", 1, 0, 0, 5},
      {"sampler without object type: no offset",
       Uniform("sampler2D", "Base", "Base", Source::SOURCE_PREDEFINED, 2, 1, 0), true, "stage:Base:2", "", 0, 0, 0, 0},
      {"sampler of an object type: offset",
       Uniform("samplerCUBE", "ProjectedLight", "ProjectedLight", Source::SOURCE_PREDEFINED, 2, 1, 10), true,
       "stage:ProjectedLight:3", "", 0, 0, 0, 0},
      {"predefined array", Uniform("float4x4", "Bone", "g_Bone", Source::SOURCE_PREDEFINED, 1, 30), true, "defined",
       "Bone", (30u << 16) + 1, 0, 0, 0},
      {"attribute float3", Uniform("float3", "Tint", "g_Tint", Source::SOURCE_ATTRIBUTE), true, "attribute",
       "g_Tint", 0, 6, 12, 0},
      {"attribute sampler", Uniform("sampler", "Tex", "g_Tex", Source::SOURCE_ATTRIBUTE), false, "", "", 0, 0, 0, 0},
      {"global float4", Uniform("float4", "Wind", "g_Wind", Source::SOURCE_GLOBAL, 0, 2), true, "global", "g_Wind",
       2u << 16, 7, 16, 0},
      {"global sampler", Uniform("sampler", "G", "g_G", Source::SOURCE_GLOBAL), false, "", "", 0, 0, 0, 0},
      {"static value", Uniform("float", "S", "s", Source::SOURCE_STATIC), false, "", "", 0, 0, 0, 0},
      {"unknown source", Uniform("float", "S", "s", 9), false, "", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes ownership, so the resource is released at the end of the round, also when the round
    // leaves through one of the "continue" lines.
    NiMaterialResourcePtr resource = c.resource;
    NiPointer<RecordingShader> shader = new RecordingShader(look_, ShaderSwitches{}, &material_->log);
    RecordingConstantMap map;
    // The shader writes its stage entries to this log, so leftovers from the previous case would
    // break the comparison.
    material_->log.clear();
    const bool mapped = material_->MapResourceToConstant(shader, &map, resource, look_, look_, look_, bindings, 0,
                                                         NiGPUProgramCache::PROGRAM_VERTEX);
    EXPECT_EQ(mapped, c.mapped);
    const std::string kind = c.kind;
    // Tests for the prefix alone. A sampler must reach the shader and leave the map empty: index 2
    // with a start of 1 for object type 10 becomes stage 3.
    if (kind.rfind("stage:", 0) == 0) {
      EXPECT_EQ(Join(material_->log), kind);
      EXPECT_TRUE(map.entries.empty());
      continue;
    }
    EXPECT_EQ(Join(material_->log), "");
    // The refused sources return false and must leave neither a map entry nor a stage behind.
    if (kind.empty()) {
      EXPECT_TRUE(map.entries.empty());
      continue;
    }
    ASSERT_EQ(map.entries.size(), 1u);
    const MapEntry& entry = map.entries[0];
    EXPECT_EQ(entry.kind, kind);
    EXPECT_EQ(entry.key, c.key);
    EXPECT_EQ(entry.variable, resource->GetVariable().c_str());
    EXPECT_EQ(entry.extra, c.extra);
    EXPECT_EQ(entry.flags, c.flags);
    EXPECT_EQ(entry.size, c.size);
    EXPECT_EQ(entry.objectType, c.objectType);
    if (kind == "global") {
      EXPECT_TRUE(entry.registered);
      // The registration made for the mapping is released again.
      EXPECT_EQ(NiShaderFactory::FindGlobalConstant(NiInternedString("g_Wind")), nullptr);
    }
  }

  // A map that refuses makes the mapping fail.
  NiPointer<RecordingShader> shader = new RecordingShader(look_, ShaderSwitches{}, nullptr);
  RecordingConstantMap refusing;
  // The resource itself is valid, so the false result can only come from the map's answer being
  // passed on.
  refusing.accept = false;
  NiMaterialResourcePtr predefined = Uniform("float4", "Fog", "g_Fog", Source::SOURCE_PREDEFINED);
  EXPECT_FALSE(material_->MapResourceToConstant(shader, &refusing, predefined, look_, look_, look_, bindings, 0, 0));
}

// Names are matched regardless of case, and the way back is not exact: uint shares code 3 with int
// and returns as "int", and float3x3 shares code 8 with float4x3.
TEST_F(FragmentMaterialTest, TypeCodesAndNames) {
  struct Case {
    const char* name;
    uint32_t code;
    const char* back;
  };
  const Case cases[] = {
      {"bool", 1, "bool"},        {"INT", 3, "int"},           {"uint", 3, "int"},       {"float", 4, "float"},
      {"float2", 5, "float2"},    {"Float3", 6, "float3"},     {"float4", 7, "float4"},  {"float3x3", 8, "float4x3"},
      {"float4x4", 9, "float4x4"}, {"sampler", 11, "sampler"}, {"half", 0, nullptr},     {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(material_->TypeCodeFromName(c.name), c.code);
    // Looks up the expected code and not the one just returned, so an error in one direction
    // cannot hide an error in the other. Code 0 stands for an unknown name and has no name of its
    // own.
    const char* back = material_->TypeNameFromCode(c.code);
    if (c.back) {
      EXPECT_STREQ(back, c.back);
    } else {
      EXPECT_EQ(back, nullptr);
    }
  }
  EXPECT_EQ(material_->TypeCodeFromName(nullptr), 0u);
  // Code 10 is also written as float4, although the name float4 leads to 7.
  EXPECT_STREQ(material_->TypeNameFromCode(10), "float4");
  EXPECT_EQ(material_->TypeNameFromCode(2), nullptr);
  EXPECT_EQ(material_->TypeNameFromCode(12), nullptr);
}

// The adders derive variable names from their arguments, and those names identify outputs on the
// node, so later checks depend on what was added before.
TEST_F(FragmentMaterialTest, ResourceAddersNameTheirOutputs) {
  NiPointer<NiMaterialNode> node = new NiMaterialNode;
  NiMaterialResource* base = material_->AddSamplerResource(node, "Base", 0, 0, 0);
  ASSERT_NE(base, nullptr);
  EXPECT_STREQ(base->GetVariable().c_str(), "Base");
  EXPECT_STREQ(base->GetType().c_str(), "sampler2D");
  EXPECT_STREQ(base->GetSemantic().c_str(), "Base");
  EXPECT_EQ(base->GetSource(), uint32_t(NiMaterialResource::SOURCE_PREDEFINED));
  NiMaterialResource* decal = material_->AddSamplerResource(node, "Decal", 1, 2, 8);
  ASSERT_NE(decal, nullptr);
  // A sampler index other than 0 is appended to the name; with index 0 the name stays bare, as for
  // Base.
  EXPECT_STREQ(decal->GetVariable().c_str(), "Decal2");
  EXPECT_STREQ(decal->GetType().c_str(), "samplerCUBE");
  EXPECT_EQ(decal->GetIndex(), 2u);
  EXPECT_EQ(decal->GetObjectType(), 8u);
  // An output of the same variable name is handed back.
  EXPECT_EQ(material_->AddSamplerResource(node, "Base", 1, 0, 0), base);

  NiMaterialResource* attribute = material_->AddAttributeResource(node, "Tint", 7, 1);
  ASSERT_NE(attribute, nullptr);
  EXPECT_STREQ(attribute->GetType().c_str(), "float4");
  EXPECT_STREQ(attribute->GetSemantic().c_str(), "Tint");
  EXPECT_EQ(attribute->GetSource(), uint32_t(NiMaterialResource::SOURCE_ATTRIBUTE));
  NiMaterialResource* global = material_->AddGlobalResource(node, "Wind", 8, 2);
  ASSERT_NE(global, nullptr);
  EXPECT_STREQ(global->GetType().c_str(), "float4x3");
  EXPECT_EQ(global->GetCount(), 2u);
  EXPECT_EQ(global->GetSource(), uint32_t(NiMaterialResource::SOURCE_GLOBAL));

  NiInternedString objectName;
  // The expected names are built from this lookup, so the test checks the prefix and suffix rules
  // and does not depend on the table's wording.
  ASSERT_TRUE(NiShaderConstantNames::GetObjectName(0, objectName));
  NiMaterialResource* first = material_->AddObjectResource(node, 0, 2, 1, nullptr, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->GetVariable().c_str()), std::string("g_") + objectName.c_str());
  NiMaterialResource* second = material_->AddObjectResource(node, 0, 2, 2, "Pt", 1);
  ASSERT_NE(second, nullptr);
  // With 2 as the fourth argument and a prefix, the name gains both; the call above passed 1 and
  // no prefix and got the plain form.
  EXPECT_EQ(std::string(second->GetVariable().c_str()), std::string("g_Pt") + objectName.c_str() + "2");
  EXPECT_EQ(second->GetSource(), uint32_t(NiMaterialResource::SOURCE_OBJECT));
  // An identifier without a name in the table yields null, so callers have to check the result.
  EXPECT_EQ(material_->AddObjectResource(node, 5000, 2, 1, nullptr, 1), nullptr);

  NiInternedString predefinedName;
  ASSERT_TRUE(NiShaderConstantNames::GetPredefinedName(5, predefinedName));
  NiMaterialResource* world = material_->AddPredefinedResource(node, 5, 4, 1, 3);
  ASSERT_NE(world, nullptr);
  // Index 3 is kept in the resource but does not enter the variable name, unlike the index of a
  // sampler.
  EXPECT_EQ(std::string(world->GetVariable().c_str()), std::string("g_") + predefinedName.c_str());
  EXPECT_EQ(world->GetIndex(), 3u);
  EXPECT_STREQ(world->GetType().c_str(), "float4x4");

  EXPECT_STREQ(material_->GetUVSetName(3).c_str(), "UVSet3");
}

TEST_F(FragmentMaterialTest, VersionsFallbacksAndFragments) {
  NiPointer<NiStandardMaterial> standard = new NiStandardMaterial(NiStandardMaterial::CreateFragmentLibrary(), false);
  // The version sits in two halves: 16 in the upper 16 bits and 1 in the lower ones, together
  // 1048577. Program types without an entry of their own answer plain 1.
  EXPECT_EQ(standard->GetProgramVersion(NiGPUProgramCache::PROGRAM_VERTEX), 16u * 65536u + 1u);
  EXPECT_EQ(standard->GetProgramVersion(NiGPUProgramCache::PROGRAM_PIXEL), 26u * 65536u + 1u);
  EXPECT_EQ(standard->GetProgramVersion(NiGPUProgramCache::PROGRAM_GEOMETRY), 1u);
  EXPECT_EQ(standard->GetProgramVersion(9), 1u);
  EXPECT_EQ(standard->GetMaxPassCount(), 10u);

  EXPECT_EQ(material_->AddFallback(&OnceThenGiveUp), 0u);
  // The result is the position in the list, and a null function takes up a position like any
  // other.
  EXPECT_EQ(material_->AddFallback(nullptr), 1u);

  NiInternedString name = standard->GetLibraries()[0]->GetNodeAt(0)->GetName();
  // The caller gets a clone under the same name, so changing it leaves the library's fragment
  // alone.
  NiPointer<NiMaterialNode> clone = standard->FindFragment(name);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.Get(), standard->GetLibraries()[0]->GetNodeAt(0));
  EXPECT_EQ(clone->GetName(), name);
  EXPECT_EQ(standard->FindFragment(NiInternedString("NoSuchFragment")), nullptr);
  EXPECT_EQ(material_->FindFragment(name), nullptr);  // no libraries
}

// Materials can be found by name from construction until their last reference goes.
TEST_F(FragmentMaterialTest, RegistryFindsByNameAndReleasesEveryMaterial) {
  NiPointer<ScriptedMaterial> other = new ScriptedMaterial("Another");
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("ScriptedMaterial")), material_.Get());
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("Another")), other.Get());
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("")), nullptr);
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString()), nullptr);
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("Missing")), nullptr);

  // A static call that reaches every registered material; each counter must show exactly one
  // release.
  NiMaterial::ReleaseAllShaders();
  EXPECT_EQ(material_->releases, 1u);
  EXPECT_EQ(other->releases, 1u);

  // Drops the last reference. The name is then unknown, so the registry itself does not keep a
  // material alive.
  other = nullptr;
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("Another")), nullptr);
}

TEST_F(FragmentMaterialTest, ProgramDirectoryIsStandardisedAndAbsolute) {
  char cwd[NiPath::MAX_PATH_LENGTH];
  ASSERT_TRUE(NiPath::GetCurrentDirectory(cwd, sizeof cwd));
  std::string base = cwd;
  // A root folder already ends in a backslash and other folders do not; without this the expected
  // relative path would be joined wrongly in one of the two situations.
  if (!base.empty() && base.back() != '\\') base += '\\';
  struct Case {
    const char* given;
    std::string stored;  // empty: none
  };
  // Forward slashes become backslashes, doubled ones collapse and a trailing one is kept. A
  // relative folder is placed under the current directory.
  const Case cases[] = {
      {nullptr, ""},
      {"", ""},
      {"C:/Game//Shaders/", "C:\\Game\\Shaders\\"},
      {"Shaders/Generated", base + "Shaders\\Generated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given ? c.given : "null");
    NiMaterial::SetProgramDirectory(c.given);
    const char* stored = NiMaterial::GetProgramDirectory();
    if (c.stored.empty()) {
      EXPECT_EQ(stored, nullptr);
    } else {
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(std::string(stored), c.stored);
    }
  }
  // A longer text is cut to the 259 characters the folder holds.
  const std::string longPath = "C:\\" + std::string(400, 'a');
  NiMaterial::SetProgramDirectory(longPath.c_str());
  ASSERT_NE(NiMaterial::GetProgramDirectory(), nullptr);
  // The text has 403 characters, so a cut must have taken place, leaving room for the terminating
  // zero.
  EXPECT_EQ(std::strlen(NiMaterial::GetProgramDirectory()), NiPath::MAX_PATH_LENGTH - 1);
  // The directory is static and would otherwise carry over into tests that run later in the same
  // process.
  NiMaterial::SetProgramDirectory(nullptr);
}

}  // namespace
