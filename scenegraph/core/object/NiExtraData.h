// Named user data carried by named objects, and its simplest kind, a boolean.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiExtraData : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiExtraData)
  NiDeclareClone(NiExtraData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiExtraData() = default;
  explicit NiExtraData(const NiInternedString& name) : m_kName(name) {}
  ~NiExtraData() override = default;

  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }

  // Only streamable entries are saved, registered and compared by their owner.
  virtual bool IsStreamable() const { return true; }
  // Only cloneable entries are copied when their owner is cloned.
  virtual bool IsCloneable() const { return true; }

protected:
  NiInternedString m_kName;
};

class NiBooleanExtraData : public NiExtraData {
  NiDeclareRTTI
  NiDeclareCreate(NiBooleanExtraData)
  NiDeclareClone(NiBooleanExtraData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiBooleanExtraData() = default;
  explicit NiBooleanExtraData(bool value) : m_bValue(value) {}
  bool GetValue() const { return m_bValue; }
  void SetValue(bool value) { m_bValue = value; }

private:
  bool m_bValue = false;
};

using NiExtraDataPtr = NiPointer<NiExtraData>;
