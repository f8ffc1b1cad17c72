// Base of the engine objects that have a name, carry extra data and take time controllers.
//
// Extra data are kept sorted by the address of their interned name, so the order differs
// between runs: nothing may depend on it (nor on the saved bytes of such an object).
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/object/NiTimeController.h"

class NiObjectNET : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint32_t MAX_EXTRA_DATA = 0xFFFF;

  NiObjectNET() = default;
  ~NiObjectNET() override;
  NiObjectNET(const NiObjectNET&) = delete;
  NiObjectNET& operator=(const NiObjectNET&) = delete;

  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }

  // False for an empty name, a null entry, an entry named otherwise, or a name in use.
  bool AddExtraData(const NiInternedString& name, NiExtraData* extra);
  // Sorted insert; false for null or when an entry of the same name exists (the new one is
  // dropped) or the array is full.
  bool InsertExtraData(NiExtraData* extra);
  // Unnamed entries get "<class prefix>ED<nnn>" first.
  bool InsertExtraDataAutoName(NiExtraData* extra);
  NiExtraData* GetExtraData(const NiInternedString& name) const;
  bool RemoveExtraData(const NiInternedString& name);
  void RemoveExtraDataAt(uint32_t index);
  void RemoveAllExtraData();
  void ReserveExtraData(uint32_t count);
  uint32_t GetExtraDataSize() const { return m_usExtraDataSize; }
  uint32_t GetExtraDataCapacity() const { return m_usMaxSize; }
  NiExtraData* GetExtraDataAt(uint32_t index) const;

  NiTimeController* GetControllers() const { return m_spControllers; }
  void SetControllers(NiTimeController* controller) { m_spControllers = controller; }
  void PrependController(NiTimeController* controller);
  void RemoveController(NiTimeController* controller);
  NiTimeController* GetControllerOfKind(const NiClassTypeInfo& info) const;

  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

protected:
  void CopyMembers(NiObjectNET* dest, NiCloningProcess& process);
  // Index of the entry with this name, or -1.
  int32_t FindExtraData(const char* name) const;

  NiInternedString m_kName;
  NiPointer<NiTimeController> m_spControllers;
  NiExtraData** m_ppkExtra = nullptr;
  uint16_t m_usExtraDataSize = 0;
  uint16_t m_usMaxSize = 0;
};

using NiObjectNETPtr = NiPointer<NiObjectNET>;
