// The constants one program of a pass needs, and their evaluation for each object drawn. Each
// entry names where its value comes from (flags bits 28-31): its own data, a predefined engine
// value, the object's extra data, a global constant, an operation on two other entries, or a
// light or texture effect. Values are built in scratch buffers shared by every map, so the
// evaluation is not reentrant; it runs on the rendering thread.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "base/GeTypes.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"
#include "scenegraph/material/NiShaderConstantMapBase.h"

class NiD3DShaderProgram;
class NiDX9RenderStateCache;
class NiDX9Renderer;
class NiDynamicEffect;
class NiDynamicEffectState;
class NiExtraData;
class NiGeometry;
class NiGeometryBufferData;
class NiPropertyState;
class NiSCMExtraData;
class NiSkinInstance;
class NiSkinPartitionRecord;

class NiD3DShaderConstantMap : public NiShaderConstantMapBase {
public:
  static constexpr uint32_t INVALID_INDEX = 0xFFFFFFFF;
  // Operator entries' extra: operand indices, flags and the operation.
  static constexpr uint32_t OPERATOR_FIRST_MASK = 0x00000FFF;
  static constexpr uint32_t OPERATOR_SECOND_SHIFT = 12;
  static constexpr uint32_t OPERATOR_INVERSE = 0x01000000;
  static constexpr uint32_t OPERATOR_TRANSPOSE = 0x02000000;
  static constexpr uint32_t OPERATOR_OPERATION_SHIFT = 28;
  enum Operation : uint32_t { OP_MULTIPLY = 1, OP_DIVIDE = 2, OP_ADD = 3, OP_SUBTRACT = 4 };

  // Takes the renderer's device (one reference), renderer and render state; none without one.
  explicit NiD3DShaderConstantMap(NiDX9Renderer* renderer = nullptr, uint32_t programKind = PROGRAM_VERTEX);
  // Releases the global constants of its global entries, the entries and the device.
  ~NiD3DShaderConstantMap() override;

  // Refuses an entry whose key (first match), flags and extra are there already (32), then
  // adds by the kind in flags bits 28-31 (any other kind: 64).
  uint32_t AddEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister, uint32_t registerCount,
                    const char* variableName, uint32_t dataSize, uint32_t dataStride, const void* data,
                    bool copyData) override;
  uint32_t AddDefinedEntry(const char* key, uint32_t extra, int32_t shaderRegister,
                           const char* variableName) override;
  uint32_t AddAttributeEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                             uint32_t registerCount, const char* variableName, uint32_t dataSize, uint32_t dataStride,
                             const void* data, bool copyData) override;
  uint32_t AddConstantEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                            uint32_t registerCount, const char* variableName, uint32_t dataSize, uint32_t dataStride,
                            const void* data, bool copyData) override;
  uint32_t AddGlobalEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                          uint32_t registerCount, const char* variableName, uint32_t dataSize, uint32_t dataStride,
                          const void* data, bool copyData) override;
  uint32_t AddOperatorEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                            uint32_t registerCount, const char* variableName) override;
  uint32_t AddObjectEntry(const char* key, int32_t shaderRegister, const char* variableName, uint32_t extra,
                          uint32_t objectType) override;

  // Empties the slot of the first entry with that key (16 when none); a global entry first
  // releases its global constant.
  virtual uint32_t RemoveEntry(const char* key);
  // The first entry whose key matches, ignoring case; null when none.
  virtual NiShaderConstantMapEntry* GetEntry(const char* key);
  // The entry in that slot; null for an empty slot or one past the entries.
  virtual NiShaderConstantMapEntry* GetEntryAtIndex(uint32_t index);
  // Sets every entry's value on program: 0 when all were set, else 1 (each failure is handed
  // to the debug messages and the rest still set).
  virtual uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry, const NiSkinInstance* skin,
                                      NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                      const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                      const GeTransform& world, const GePoint3& worldBoundCentre, uint32_t pass,
                                      bool shaderLevel);
  // Slot of the first entry whose key matches, ignoring case; INVALID_INDEX when none.
  virtual uint32_t GetEntryIndex(const char* key);
  // Into the first empty slot, else at the end; 48 for a null entry or a full array.
  virtual uint32_t InsertEntry(NiShaderConstantMapEntry* entry);

  // A texture transform's 3 x 3 matrix (rows m0-m2; null: the identity, flags ignored) packed
  // for row-vector coordinates (u, v, 0, 1): rows 0 and 1 (m00, m10) and (m01, m11); mode 2
  // puts (m02, m12) in row 2 and zeroes them in row 3, modes 3 and 4 put them in row 3, other
  // modes leave those components as out held them. Then inverted and transposed as asked;
  // false (out undefined) when the inverse does not exist.
  static bool PackTextureTransform(D3DMATRIX& out, const float (*matrix)[3], bool invert, bool transpose,
                                   uint32_t mode);
  // The value of an object property (sixteen floats) for the light or texture effect; false,
  // the property's defaults written, when the effect is missing or cannot answer.
  static bool EvaluateObjectValue(float* out, uint32_t property, const NiDynamicEffect* effect,
                                  const GeTransform& world, const GePoint3& worldBoundCentre);

  uint32_t GetEntryCount() const { return m_kEntries.GetSize(); }
  uint32_t GetLastResult() const { return m_uiLastResult; }
  NiD3DShaderProgram* GetCurrentProgram() const { return m_pkCurrentProgram; }
  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice; }
  NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
  NiDX9RenderStateCache* GetRenderState() const { return m_pkRenderState; }

protected:
  // The per-kind steps: set-up at adding, evaluation at setting.
  virtual uint32_t SetupDefinedEntry(NiShaderConstantMapEntry* entry);
  virtual uint32_t SetDefinedConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                      NiGeometry* geometry, const NiSkinInstance* skin,
                                      NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                      const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                      const GeTransform& world, const GePoint3& worldBoundCentre, uint32_t pass);
  virtual uint32_t SetConstantConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry, uint32_t pass);
  virtual uint32_t SetAttributeConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                        NiGeometry* geometry, uint32_t pass, bool shaderLevel, NiSCMExtraData* cache);
  virtual uint32_t SetGlobalConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry, uint32_t pass);
  virtual uint32_t OperatorConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                    NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                    NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                    const NiDynamicEffectState* effects, const GeTransform& world,
                                    const GePoint3& worldBoundCentre, uint32_t pass);
  virtual uint32_t SetupObjectEntry(NiShaderConstantMapEntry* entry);
  virtual uint32_t SetObjectConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                     NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                     NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                     const NiDynamicEffectState* effects, const GeTransform& world,
                                     const GePoint3& worldBoundCentre, uint32_t pass);
  // A defined operand of an operator entry, computed as SetDefinedConstant would into vector
  // (four floats) or matrix (sixteen), not uploaded; 0 when computed.
  virtual uint32_t EvaluateDefinedOperand(NiShaderConstantMapEntry* entry, NiGeometry* geometry,
                                          const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                          NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                          const NiDynamicEffectState* effects, const GeTransform& world,
                                          const GePoint3& worldBoundCentre, uint32_t pass, float* vector,
                                          float* matrix);

  // The array path of array-typed values: data of dataSize bytes in elements of the entry's
  // stride, widened to registers of four floats where needed.
  uint32_t SetArrayConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry, const void* data,
                            uint32_t dataSize);
  // The extra data an attribute entry reads: through the cache's list when its record matches,
  // else searched by key (and recorded while the list has room).
  NiExtraData* FindAttributeData(NiShaderConstantMapEntry* entry, NiGeometry* geometry, uint32_t pass,
                                 bool shaderLevel, NiSCMExtraData* cache);
  // Grows the array scratch to hold slots registers of four floats; false without memory.
  bool GrowScratch(uint32_t slots);

  float* m_pfScratch = nullptr;
  uint32_t m_uiScratchSlots = 0;
  NiTObjectArray<NiShaderConstantMapEntryPtr> m_kEntries{0, 1};
  NiD3DShaderProgram* m_pkCurrentProgram = nullptr;
  uint32_t m_uiLastResult = RESULT_OK;
  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference held
  NiDX9Renderer* m_pkD3DRenderer = nullptr;
  NiDX9RenderStateCache* m_pkRenderState = nullptr;
  // "NDL_UpdateTime", interned on first use (the time values read it from the object).
  NiInternedString m_kUpdateTimeName;
};

using NiD3DShaderConstantMapPtr = NiPointer<NiD3DShaderConstantMap>;
