/*
 * Serves one named shader to geometry, keeping the last one found in m_spShader and asking the
 * shader factory by name when that one does not fit the requested implementation. Drawing goes
 * through GetShaderForGeometry, which fills the cache; FillVertexInputs makes the same choice but
 * leaves the cache alone. The static GetOrCreate functions look for a registered material first,
 * so a name is normally served by one material.
 */
#include "scenegraph/material/NiSingleShaderMaterial.h"

#include "scenegraph/core/render/NiShaderDeclaration.h"
#include "scenegraph/core/render/NiShaderFactory.h"

NiImplementRTTI(NiSingleShaderMaterial, NiMaterial);

NiSingleShaderMaterial::NiSingleShaderMaterial(const NiInternedString& materialName, NiShader* shader, bool keepShader)
    : NiMaterial(materialName), m_spShader(shader), m_bKeepShader(keepShader) {
  if (!shader) return;
  m_kShaderName = shader->GetName();
  if (!shader->IsInitialized()) shader->Initialize();
}

NiSingleShaderMaterial::NiSingleShaderMaterial(const NiInternedString& materialName, const char* shaderName,
                                               bool preload)
    : NiMaterial(materialName), m_kShaderName(shaderName ? shaderName : "") {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (!preload || !factory) return;
  // The pointer is local and m_spShader stays null, so the first request for geometry still goes
  // to the factory.
  NiShaderPtr loaded = factory->RetrieveShader(m_kShaderName.c_str(), 0xFFFFFFFFu, false);
}

NiSingleShaderMaterial::~NiSingleShaderMaterial() {
  m_spShader = nullptr;
  m_kShaderName = NiInternedString();
}

// Compares by name, not with the cached pointer, so another implementation of the same shader also
// counts as up to date.
bool NiSingleShaderMaterial::IsShaderUpToDate(NiShader* shader, NiGeometry*, const NiSkinInstance*, NiPropertyState*,
                                              NiDynamicEffectState*, uint32_t) {
  return shader && shader->IsInitialized() && shader->GetName() == m_kShaderName;
}

NiShader* NiSingleShaderMaterial::GetShaderForGeometry(NiGeometry*, const NiSkinInstance*, NiPropertyState*,
                                                       NiDynamicEffectState*, uint32_t implementation) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (m_spShader) {
    if (m_spShader->GetImplementation() == implementation) return m_spShader;
    // The default request 0xFFFFFFFF is no real implementation number, so the factory's flag for
    // the cached shader decides whether it will do.
    if (implementation == 0xFFFFFFFFu && factory && factory->GetImplementationFlag(m_spShader)) return m_spShader;
  }
  if (!factory) return nullptr;
  NiShaderPtr shader = factory->RetrieveShader(m_kShaderName.c_str(), implementation, true);
  if (!shader) return nullptr;
  if (!shader->IsInitialized() && !shader->Initialize()) return nullptr;
  // Cached only after initialisation succeeded; a failure leaves the earlier shader in place. The
  // cache holds the reference behind the raw pointer returned.
  m_spShader = shader;
  return m_spShader;
}

bool NiSingleShaderMaterial::FillVertexInputs(NiGeometry*, uint32_t implementation, NiShaderRegisterEntry* inputs) {
  if (!inputs) return false;
  NiShaderPtr shader;
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (m_spShader && (m_spShader->GetImplementation() == implementation ||
                     (implementation == 0xFFFFFFFFu && factory && factory->GetImplementationFlag(m_spShader)))) {
    shader = m_spShader;
  } else if (factory) {
    shader = factory->RetrieveShader(m_kShaderName.c_str(), implementation, true);
  }
  if (!shader) {
    // The end mark in the first element makes the list empty, so inputs needs room for at least
    // one entry.
    inputs[0].m_uiUsageIndex = NiShaderDeclaration::END_OF_INPUTS;
    return false;
  }
  return shader->GetVertexInputs(inputs);
}

void NiSingleShaderMaterial::ReleaseShaders() {
  if (!m_bKeepShader) m_spShader = nullptr;
}

NiMaterial* NiSingleShaderMaterial::GetOrCreate(NiShader* shader, bool keepShader) {
  if (!shader) return nullptr;
  // When a material already has this name, the shader and keepShader arguments are ignored.
  if (NiMaterial* existing = NiMaterial::FindByName(shader->GetName())) return existing;
  return new NiSingleShaderMaterial(shader->GetName(), shader, keepShader);
}

NiMaterial* NiSingleShaderMaterial::GetOrCreateByName(const char* shaderName, bool preload) {
  NiInternedString name(shaderName);
  if (NiMaterial* existing = NiMaterial::FindByName(name)) return existing;
  return new NiSingleShaderMaterial(name, shaderName, preload);
}
