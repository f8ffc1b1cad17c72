// Name -> scene object look-up: the abstract palette and the default one, which caches
// names found by a depth-first search of its scene root.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiTMap.h"

class NiAVObject;

class NiAVObjectPalette : public NiObject {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  virtual NiAVObject* GetAVObject(const char* name) = 0;
  // Null removes the name.
  virtual void SetAVObject(const char* name, NiAVObject* object) = 0;
};

class NiDefaultAVObjectPalette : public NiAVObjectPalette {
  NiDeclareRTTI
  NiDeclareCreate(NiDefaultAVObjectPalette)
  NiDeclareClone(NiDefaultAVObjectPalette)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  explicit NiDefaultAVObjectPalette(NiAVObject* root = nullptr);

  NiAVObject* GetAVObject(const char* name) override;
  void SetAVObject(const char* name, NiAVObject* object) override;
  virtual void SetScene(NiAVObject* root) { m_pkScene = root; }
  virtual NiAVObject* GetScene() const { return m_pkScene; }
  uint32_t GetCount() const { return m_kHash.GetCount(); }
  void ProcessClone(NiCloningProcess& process) override;

protected:
  NiTStringMap<NiAVObject*> m_kHash{37, true};
  NiAVObject* m_pkScene = nullptr;
};

using NiDefaultAVObjectPalettePtr = NiPointer<NiDefaultAVObjectPalette>;
