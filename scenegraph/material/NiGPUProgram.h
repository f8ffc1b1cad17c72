// The base of compiled GPU programs: their kind and the names of the constants they read.
// Device renderers derive their vertex and pixel programs from it.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/object/NiRefObject.h"

class NiGPUProgram : public NiRefObject {
public:
  enum ProgramType : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1 };
  static const NiClassTypeInfo ms_RTTI;

  explicit NiGPUProgram(ProgramType type) : m_eProgramType(type) {}
  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  ProgramType GetProgramType() const { return m_eProgramType; }

  // The constants the compiled code reads, by variable name.
  virtual uint32_t GetVariableCount() { return 0; }
  virtual const char* GetVariableName(uint32_t index) { return nullptr; }

protected:
  ProgramType m_eProgramType;
};

using NiGPUProgramPtr = NiPointer<NiGPUProgram>;
