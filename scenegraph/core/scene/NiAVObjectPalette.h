// Name -> scene object look-up: the abstract palette and the default one, which caches
// names found by a depth-first search of its scene root.
//
// The default palette holds plain pointers: a scene object that dies leaves every palette
// that names it (entries removed, a root cleared), and a palette read from a file keeps only
// the objects of the scene loaded with it.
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
  ~NiDefaultAVObjectPalette() override;

  NiAVObject* GetAVObject(const char* name) override;
  void SetAVObject(const char* name, NiAVObject* object) override;
  virtual void SetScene(NiAVObject* root);
  virtual NiAVObject* GetScene() const { return m_pkScene; }
  uint32_t GetCount() const { return m_kHash.GetCount(); }
  void ProcessClone(NiCloningProcess& process) override;
  // After linking: entries and a root outside the subtrees of the stream's top-level objects
  // are dropped (one debug line counts them).
  void PostLinkObject(NiNifStream& stream) override;

  // Called by a dying scene object that some palette holds.
  static void ForgetObject(const NiAVObject* object);

protected:
  // Starts or stops listing this palette among the holders of the object.
  void Hold(NiAVObject* object);
  void Unhold(const NiAVObject* object);
  bool Holds(const NiAVObject* object) const;
  // Removes every entry naming the object and a root that is it.
  void Drop(const NiAVObject* object);

  NiTStringMap<NiAVObject*> m_kHash{37, true};
  NiAVObject* m_pkScene = nullptr;
};

using NiDefaultAVObjectPalettePtr = NiPointer<NiDefaultAVObjectPalette>;
