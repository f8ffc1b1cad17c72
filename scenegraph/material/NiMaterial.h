// Base of the materials that make shaders for geometry, with the process-wide registry of
// live materials by name and the default folder of generated programs.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiMaterial : public NiObject {
  NiDeclareRTTI
public:
  // Joins the registry under the name unless a live material holds it already.
  explicit NiMaterial(const NiInternedString& name);
  ~NiMaterial() override;
  NiMaterial(const NiMaterial&) = delete;
  NiMaterial& operator=(const NiMaterial&) = delete;

  const NiInternedString& GetName() const { return m_kName; }

  // The registered material of that name, or null.
  static NiMaterial* GetMaterial(const NiInternedString& name);
  static uint32_t GetMaterialCount();

  static void SetProgramDirectory(const char* directory);
  // Null while the directory is empty.
  static const char* GetProgramDirectory();

private:
  NiInternedString m_kName;
};

using NiMaterialPtr = NiPointer<NiMaterial>;
