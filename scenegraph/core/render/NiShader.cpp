/*
 * Supplies the base behaviour that derived shaders and libraries override: pipeline steps that do
 * nothing, a position-only input request, and a library that finds no shader. Names and
 * descriptions are held as private heap copies made by one helper and freed by the object that
 * owns them.
 */
#include "scenegraph/core/render/NiShader.h"

#include <cstring>

#include "scenegraph/core/render/NiShaderDeclaration.h"

const NiClassTypeInfo NiShader::ms_RTTI("NiShader", nullptr);

namespace {

// A private copy; null for a null or empty text.
char* CopyShaderText(const char* text) {
  if (!text || !*text) return nullptr;
  // The count includes the terminator, so "abc" copies 4 bytes.
  const size_t n = std::strlen(text) + 1;
  char* copy = NiAlloc<char>(n);
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

bool NiShader::Initialize() {
  m_bInitialized = true;
  return true;
}

bool NiShader::SetupGeometry(NiGeometry*) { return true; }

// Spells the shared eight-parameter list once; it must match the virtual declarations in the
// header exactly, or the definitions no longer belong to them.
#define NI_SHADER_STEP(ret, name, value)                                                                   \
  ret NiShader::name(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*, NiGeometryBufferData*,    \
                     const NiPropertyState*, const NiDynamicEffectState*, const GeTransform&,              \
                     const NiBoundSphere&) {                                                               \
    return value;                                                                                          \
  }
NI_SHADER_STEP(uint32_t, PreProcessPipeline, 0)
NI_SHADER_STEP(uint32_t, UpdatePasses, 0)
NI_SHADER_STEP(uint32_t, SetupPassStates, 0)
NI_SHADER_STEP(uint32_t, SetupTransformations, 0)
NI_SHADER_STEP(uint32_t, SetupShaderPrograms, 0)
NI_SHADER_STEP(NiGeometryBufferData*, PackGeometry, nullptr)
NI_SHADER_STEP(uint32_t, PostRender, 0)
NI_SHADER_STEP(uint32_t, RestoreObjectState, 0)
#undef NI_SHADER_STEP

bool NiShader::GetVertexInputs(NiShaderRegisterEntry* inputs) {
  // The marker in the first entry is what tells a refused request that wants the geometry's own
  // data from a plain refusal, hence false together with a written entry.
  if (inputs) inputs[0].m_uiUsageIndex = NiShaderDeclaration::DEFAULT_INPUTS;
  return false;
}

bool NiShader::GetVertexInputSemantics(NiShaderVertexInput* inputs) {
  if (!inputs) return false;
  // The -1 sits in the position entry itself, so this one entry is also the end of the list and
  // the caller needs room for just one.
  inputs[0] = NiShaderVertexInput{0, 0, 2, "POSITION", 0, 0, -1};
  return true;
}

// ---- descriptions -------------------------------------------------------------------------

NiShaderDescBase::~NiShaderDescBase() {
  NiMemFree(m_pcName);
  NiMemFree(m_pcDescription);
}

void NiShaderDescBase::SetName(const char* name) {
  // Null or empty text therefore clears the name.
  NiMemFree(m_pcName);
  m_pcName = CopyShaderText(name);
}

void NiShaderDescBase::SetDescription(const char* description) {
  NiMemFree(m_pcDescription);
  m_pcDescription = CopyShaderText(description);
}

bool NiShaderLibraryDesc::AddShaderDesc(NiShaderDesc* desc) {
  if (!desc) return false;
  return m_kShaders.AddFirstEmpty(desc) != NI_ARRAY_INVALID_INDEX;
}

// ---- libraries ----------------------------------------------------------------------------

NiShaderLibrary::NiShaderLibrary(const char* name) : m_pcName(CopyShaderText(name)) {}

NiShaderLibrary::~NiShaderLibrary() {
  m_spDescription = nullptr;
  m_uiReserved = 0;
  NiMemFree(m_pcName);
}

NiShader* NiShaderLibrary::GetShader(NiRenderer*, const char*, uint32_t) { return nullptr; }

bool NiShaderLibrary::ReleaseShader(NiShader*) { return false; }

bool NiShaderLibrary::ReleaseShader(const char*, uint32_t) { return false; }
