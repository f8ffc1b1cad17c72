/*
 * Supplies the default bodies of the add methods: they ignore their arguments and return
 * RESULT_NOT_STORED. No pointer is read, so a null key or null data changes nothing here. Because
 * the methods are virtual, a derived map overrides just the kinds of entry it can hold, and a call
 * for another kind still ends here and reports 48 to the caller.
 */
#include "scenegraph/material/NiShaderConstantMapBase.h"

uint32_t NiShaderConstantMapBase::AddEntry(const char*, uint32_t, uint32_t, int32_t, uint32_t, const char*, uint32_t,
                                           uint32_t, const void*, bool) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddDefinedEntry(const char*, uint32_t, int32_t, const char*) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddAttributeEntry(const char*, uint32_t, uint32_t, int32_t, uint32_t, const char*,
                                                    uint32_t, uint32_t, const void*, bool) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddConstantEntry(const char*, uint32_t, uint32_t, int32_t, uint32_t, const char*,
                                                   uint32_t, uint32_t, const void*, bool) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddGlobalEntry(const char*, uint32_t, uint32_t, int32_t, uint32_t, const char*,
                                                 uint32_t, uint32_t, const void*, bool) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddOperatorEntry(const char*, uint32_t, uint32_t, int32_t, uint32_t, const char*) {
  return RESULT_NOT_STORED;
}

uint32_t NiShaderConstantMapBase::AddObjectEntry(const char*, int32_t, const char*, uint32_t, uint32_t) {
  return RESULT_NOT_STORED;
}
