// Base of the time controllers that animate named objects: a singly linked chain hung off
// its owner. The animation classes derive from it.
#pragma once
#include "scenegraph/core/object/NiObject.h"

class NiTimeController : public NiObject {
  NiDeclareRTTI
public:
  NiTimeController() = default;

  NiTimeController* GetNext() const { return m_spNext; }
  void SetNext(NiTimeController* next) { m_spNext = next; }
  // Only streamable controllers are saved with their owner.
  virtual bool IsStreamable() const { return true; }

protected:
  NiPointer<NiTimeController> m_spNext;
};

using NiTimeControllerPtr = NiPointer<NiTimeController>;
