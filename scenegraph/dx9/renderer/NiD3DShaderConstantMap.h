// The constants one program of a pass needs, set for each object drawn. Least form: a map
// without entries, which sets nothing and succeeds; the entries and their evaluation come
// with the constant maps' own work.
#pragma once
#include <cstdint>

#include "engine/util/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class NiD3DShaderProgram;
class NiDynamicEffectState;
class NiGeometry;
class NiGeometryBufferData;
class NiPropertyState;
class NiSkinInstance;
class NiSkinPartitionRecord;

class NiD3DShaderConstantMap : public NiRefObject {
public:
  NiD3DShaderConstantMap() = default;
  NiD3DShaderConstantMap(const NiD3DShaderConstantMap&) = delete;
  NiD3DShaderConstantMap& operator=(const NiD3DShaderConstantMap&) = delete;

  // 0 when every entry was set, 1 otherwise.
  virtual uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry, const NiSkinInstance* skin,
                                      NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                      const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                      const GeTransform& world, const GePoint3& worldBoundCentre, uint32_t pass,
                                      bool shaderLevel) {
    return 0;
  }
};

using NiD3DShaderConstantMapPtr = NiPointer<NiD3DShaderConstantMap>;
