// Root of the engine's object classes: class records, cloning, NIF streaming, member-wise
// comparison and debug texts.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"

class NiNifStream;
class NiCloningProcess;
class NiViewerTextArray;
struct NiAllocationGroup;

// Static record of one class: its exact name and its direct base's record.
class NiClassTypeInfo {
public:
  constexpr NiClassTypeInfo(const char* name, const NiClassTypeInfo* base)
      : m_pcName(name), m_pkBaseClass(base) {}
  NiClassTypeInfo(const NiClassTypeInfo&) = delete;
  NiClassTypeInfo& operator=(const NiClassTypeInfo&) = delete;
  const char* GetName() const { return m_pcName; }
  const NiClassTypeInfo* GetBaseClass() const { return m_pkBaseClass; }

private:
  const char* m_pcName;
  const NiClassTypeInfo* m_pkBaseClass;
};

// A create function of the NIF reader: a new object of one class, reference count 0.
using NiCreateFunction = class NiObject* (*)();

// Class record of a class and its accessor.
#define NiDeclareRTTI                                                     \
public:                                                                   \
  static const NiClassTypeInfo ms_RTTI;                                   \
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
#define NiImplementRTTI(classname, basename) \
  const NiClassTypeInfo classname::ms_RTTI(#classname, &basename::ms_RTTI)

// Create function for the NIF reader.
#define NiDeclareCreate(classname) \
public:                            \
  static NiObject* CreateObject();
#define NiImplementCreate(classname) \
  NiObject* classname::CreateObject() { return new classname; }

// Cloning: CreateClone of a concrete class, and the class's part of the member copy.
#define NiDeclareClone(classname)                                 \
public:                                                           \
  NiObject* CreateClone(NiCloningProcess& process) override;      \
                                                                  \
protected:                                                        \
  void CopyMembers(classname* dest, NiCloningProcess& process);   \
                                                                  \
public:

// The three streaming phases, registration, writing and comparison.
#define NiDeclareStream                                    \
public:                                                    \
  void LoadBinary(NiNifStream& stream) override;           \
  void LinkObject(NiNifStream& stream) override;           \
  bool RegisterStreamables(NiNifStream& stream) override;  \
  void SaveBinary(NiNifStream& stream) override;           \
  bool IsEqual(NiObject* other) override;

#define NiDeclareViewerStrings \
public:                        \
  void GetViewerStrings(NiViewerTextArray* strings) override;

class NiObject : public NiRefObject {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiObject() = default;
  ~NiObject() override = default;

  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  // A new object of the same class with copied members; the root returns itself.
  virtual NiObject* CreateClone(NiCloningProcess& process);
  virtual void LoadBinary(NiNifStream& stream);
  virtual void LinkObject(NiNifStream& stream);
  // False when the object was registered already.
  virtual bool RegisterStreamables(NiNifStream& stream);
  virtual void SaveBinary(NiNifStream& stream);
  virtual bool IsEqual(NiObject* other);
  virtual void GetViewerStrings(NiViewerTextArray* strings);
  virtual void AddViewerStrings(NiViewerTextArray* strings);
  virtual void ProcessClone(NiCloningProcess& process);
  virtual void PostLinkObject(NiNifStream& stream);
  // True: the block may be skipped by a reader that cannot create it.
  virtual bool HasStreamTypeFlag() const;
  // The record whose name is written to the block-type table.
  virtual const NiClassTypeInfo* GetStreamableClassInfo() const;
  virtual uint32_t GetBlockAllocationSize() const;
  virtual NiAllocationGroup* GetAllocationGroup() const;
  virtual void SetAllocationGroup(NiAllocationGroup* group);

  // Kind-of tests by record address; false for null.
  static bool IsKindOf(const NiClassTypeInfo& info, const NiObject* object);
  static bool IsExactKindOf(const NiClassTypeInfo& info, const NiObject* object);
  bool IsKindOf(const NiClassTypeInfo& info) const { return IsKindOf(info, this); }
  bool IsExactKindOf(const NiClassTypeInfo& info) const { return IsExactKindOf(info, this); }

  // CreateClone, then ProcessClone of this object.
  NiObject* Clone(NiCloningProcess& process);
  // Clone with a fresh process of 37 buckets and the default copy type.
  NiObject* CloneDefault();
  // The clone recorded for this object, else a new one.
  NiObject* FindOrCreateClone(NiCloningProcess& process);
  // Deep copy by saving to memory and loading again; null when that fails.
  NiPointer<NiObject> CopyThroughStream();

protected:
  // Root part of every member copy: records this -> dest in the clone map.
  void CopyMembers(NiObject* dest, NiCloningProcess& process);
};

using NiObjectPtr = NiPointer<NiObject>;

template <class T>
T* NiDynamicCast(NiObject* object) {
  return NiObject::IsKindOf(T::ms_RTTI, object) ? static_cast<T*>(object) : nullptr;
}
