// Compiled programs of one material and one program type, kept by descriptor name. Only the
// part the materials hold stands yet: the cache of a device renderer derives from it.
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

class NiGPUProgramCache : public NiRefObject {
public:
  enum ProgramType : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1, PROGRAM_GEOMETRY = 2, PROGRAM_TYPE_COUNT = 3 };

  ~NiGPUProgramCache() override = default;

protected:
  NiGPUProgramCache() = default;
};

using NiGPUProgramCachePtr = NiPointer<NiGPUProgramCache>;
