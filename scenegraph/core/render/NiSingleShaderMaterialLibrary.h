// The default material library: every shader of every library the shader factory holds,
// offered as a single-shader material of that shader's name.
#pragma once
#include <cstdint>

#include "scenegraph/material/NiMaterialLibrary.h"

class NiShaderDesc;
class NiShaderLibrary;

class NiSingleShaderMaterialLibrary : public NiMaterialLibraryBase {
public:
  NiSingleShaderMaterialLibrary();

  // NiSingleShaderMaterial::GetOrCreateByName with preload.
  NiMaterial* GetMaterial(const NiInternedString& name) override;
  const char* GetMaterialName(uint32_t index) override;
  uint32_t GetMaterialCount() override;
  const char* GetFirstMaterialName() override;
  const char* GetNextMaterialName() override;

  // The default library made by the engine start-up (null outside).
  static NiSingleShaderMaterialLibrary* GetDefault() { return ms_spDefault; }
  static void CreateDefault();
  static void DestroyDefault();

private:
  // The next shader description from the iteration state on; null at the end.
  NiShaderDesc* NextDesc();

  NiShaderLibrary* m_pkCurrentLibrary = nullptr;
  uint32_t m_uiNextSlot = 0;

  static inline NiPointer<NiSingleShaderMaterialLibrary> ms_spDefault;
};
