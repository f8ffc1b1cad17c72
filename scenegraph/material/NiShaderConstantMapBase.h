// Base of the shader constant maps: the program kind the map feeds and the seven ways of
// adding an entry, which the base refuses (48).
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"

// The add methods have bodies instead of being pure virtual, so a derived map need not implement
// the kinds it does not support. Overrides must repeat these long parameter lists exactly,
// otherwise they hide the base method and calls through a base pointer still return 48.
class NiShaderConstantMapBase : public NiRefObject {
public:
  enum ProgramKind : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1, PROGRAM_GEOMETRY = 2 };
  // Result codes of adding, removing and setting entries.
  enum Result : uint32_t {
    // Zero is the success value, so a result used as a truth value reads the wrong way round:
    // compare it with RESULT_OK.
    RESULT_OK = 0,
    RESULT_FAILED = 1,
    // From here the codes are steps of 16, not flags. Testing bits would mix them up: 48 is 16 +
    // 32, yet it has nothing to do with a missing or a duplicate entry.
    RESULT_ENTRY_NOT_FOUND = 16,
    RESULT_DUPLICATE_ENTRY = 32,
    RESULT_NOT_STORED = 48,
    RESULT_INVALID_MAPPING = 64,
    RESULT_SET_FAILED = 80,
    RESULT_NO_EFFECT = 96,
  };

  // The kind is stored as given, without a check against ProgramKind.
  explicit NiShaderConstantMapBase(uint32_t programKind) : m_uiProgramKind(programKind) {}
  NiShaderConstantMapBase(const NiShaderConstantMapBase&) = delete;
  NiShaderConstantMapBase& operator=(const NiShaderConstantMapBase&) = delete;

  uint32_t GetProgramKind() const { return m_uiProgramKind; }

  virtual uint32_t AddEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                            uint32_t registerCount, const char* variableName, uint32_t dataSize, uint32_t dataStride,
                            const void* data, bool copyData);
  virtual uint32_t AddDefinedEntry(const char* key, uint32_t extra, int32_t shaderRegister, const char* variableName);
  virtual uint32_t AddAttributeEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                                     uint32_t registerCount, const char* variableName, uint32_t dataSize,
                                     uint32_t dataStride, const void* data, bool copyData);
  virtual uint32_t AddConstantEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                                    uint32_t registerCount, const char* variableName, uint32_t dataSize,
                                    uint32_t dataStride, const void* data, bool copyData);
  virtual uint32_t AddGlobalEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                                  uint32_t registerCount, const char* variableName, uint32_t dataSize,
                                  uint32_t dataStride, const void* data, bool copyData);
  virtual uint32_t AddOperatorEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                                    uint32_t registerCount, const char* variableName);
  virtual uint32_t AddObjectEntry(const char* key, int32_t shaderRegister, const char* variableName, uint32_t extra,
                                  uint32_t objectType);

protected:
  // Set by the constructor; the public interface here only reads it.
  uint32_t m_uiProgramKind;
};

using NiShaderConstantMapBasePtr = NiPointer<NiShaderConstantMapBase>;
