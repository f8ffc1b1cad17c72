/*
 * Presents the shaders of the factory's libraries as a flat list of material names, by index or by
 * iteration. Both ways walk the libraries through the factory and pass over empty shader slots.
 * The iteration position is split between this object's members and the factory's own library
 * cursor, so another walk over the factory must not run between GetFirstMaterialName and the
 * following GetNextMaterialName calls.
 */
#include "scenegraph/core/render/NiSingleShaderMaterialLibrary.h"

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

NiShaderLibraryDesc* DescOf(NiShaderLibrary* library) { return library ? library->GetShaderLibraryDesc() : nullptr; }

}  // namespace

NiSingleShaderMaterialLibrary::NiSingleShaderMaterialLibrary()
    : NiMaterialLibraryBase(NiInternedString("NiSingleShaderMaterialLibrary")) {}

NiMaterial* NiSingleShaderMaterialLibrary::GetMaterial(const NiInternedString& name) {
  return NiSingleShaderMaterial::GetOrCreateByName(name.c_str(), true);
}

uint32_t NiSingleShaderMaterialLibrary::GetMaterialCount() {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (!factory) return 0;
  uint32_t count = 0;
  for (NiShaderLibrary* library = factory->GetFirstLibrary(); library; library = factory->GetNextLibrary()) {
    if (NiShaderLibraryDesc* desc = DescOf(library)) count += desc->GetShaderCount();
  }
  return count;
}

const char* NiSingleShaderMaterialLibrary::GetMaterialName(uint32_t index) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (!factory) return nullptr;
  for (NiShaderLibrary* library = factory->GetFirstLibrary(); library; library = factory->GetNextLibrary()) {
    NiShaderLibraryDesc* desc = DescOf(library);
    if (!desc) continue;
    const uint32_t count = desc->GetShaderCount();
    // Whole libraries are skipped by their shader count. With libraries of 3 and 5 shaders, index
    // 4 becomes 1 here and then picks the second shader of the second library.
    if (index >= count) {
      index -= count;
      continue;
    }
    for (uint32_t slot = 0; slot < desc->GetShaderSlotCount(); ++slot) {
      NiShaderDesc* shader = desc->GetShaderDesc(slot);
      // The index is used up by filled slots alone, as the null test comes first.
      if (shader && index-- == 0) return shader->GetName();
    }
  }
  return nullptr;
}

NiShaderDesc* NiSingleShaderMaterialLibrary::NextDesc() {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  while (m_pkCurrentLibrary) {
    NiShaderLibraryDesc* desc = DescOf(m_pkCurrentLibrary);
    while (desc && m_uiNextSlot < desc->GetShaderSlotCount()) {
      // The slot advances before the return, so the next call resumes behind the shader just
      // handed out.
      if (NiShaderDesc* shader = desc->GetShaderDesc(m_uiNextSlot++)) return shader;
    }
    m_pkCurrentLibrary = factory ? factory->GetNextLibrary() : nullptr;
    // Slot numbers belong to one library, so the count starts again with the next.
    m_uiNextSlot = 0;
  }
  return nullptr;
}

const char* NiSingleShaderMaterialLibrary::GetFirstMaterialName() {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  m_pkCurrentLibrary = factory ? factory->GetFirstLibrary() : nullptr;
  m_uiNextSlot = 0;
  NiShaderDesc* desc = NextDesc();
  return desc ? desc->GetName() : nullptr;
}

const char* NiSingleShaderMaterialLibrary::GetNextMaterialName() {
  NiShaderDesc* desc = NextDesc();
  return desc ? desc->GetName() : nullptr;
}

void NiSingleShaderMaterialLibrary::CreateDefault() {
  // A second call keeps the existing library, so pointers from GetDefault stay valid.
  if (!ms_spDefault) ms_spDefault = new NiSingleShaderMaterialLibrary;
}

void NiSingleShaderMaterialLibrary::DestroyDefault() { ms_spDefault = nullptr; }
