// Material libraries: named sources that offer material names and create those materials.
// Every live library is listed process-wide in construction order.
#pragma once
#include <cstdint>

#include "scenegraph/material/NiMaterial.h"

class NiMaterialLibraryBase : public NiRefObject {
public:
  explicit NiMaterialLibraryBase(const NiInternedString& name);
  ~NiMaterialLibraryBase() override;
  NiMaterialLibraryBase(const NiMaterialLibraryBase&) = delete;
  NiMaterialLibraryBase& operator=(const NiMaterialLibraryBase&) = delete;

  const NiInternedString& GetName() const { return m_kName; }

  virtual NiMaterial* GetMaterial(const NiInternedString& name);
  // Null beyond the count.
  virtual const char* GetMaterialName(uint32_t index);
  virtual uint32_t GetMaterialCount();
  // Iteration over the names; null at the end.
  virtual const char* GetFirstMaterialName();
  virtual const char* GetNextMaterialName();

  // The registered material of that name; else what the first library (in registration
  // order) that offers exactly that name creates; else null.
  static NiMaterial* CreateMaterial(const NiInternedString& name);
  static uint32_t GetLibraryCount();
  static NiMaterialLibraryBase* GetLibrary(uint32_t index);

private:
  NiInternedString m_kName;
};

using NiMaterialLibraryBasePtr = NiPointer<NiMaterialLibraryBase>;
