// Drawable leaves of the scene graph: a geometry refers to shared vertex data, an optional
// skin binding, a list of materials with one active entry, and the render and effect states
// gathered down the graph. NIF block: the scene-object part, data and skin links, then the
// shader (before 20.2.0.5) or the material list, active index and default-material flag.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/material/NiMaterial.h"

class NiTriShapeData;
class NiTriStripsData;
class NiLinesData;
class NiParticlesData;
class NiQuat;

// One material attached to a geometry, with the shader it last gave.
struct NiMaterialInstance {
  enum UpdateState : uint32_t { NO_UPDATE = 0, NEEDS_UPDATE = 1, VALIDATED = 2 };
  static constexpr uint32_t DEFAULT_EXTRA_DATA = 0xFFFFFFFFu;

  NiShaderPtr m_spCachedShader;
  NiMaterialPtr m_spMaterial;
  uint32_t m_uiMaterialExtraData = DEFAULT_EXTRA_DATA;
  uint32_t m_eNeedsUpdate = NEEDS_UPDATE;
};

class NiGeometry : public NiAVObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  ~NiGeometry() override;

  // ---- own virtual operations ----
  // Makes the geometry's states the renderer's current ones, flushes the controllers, draws.
  virtual void RenderImmediate(NiRenderer* renderer);
  // Null is ignored.
  virtual void SetModelData(NiGeometryData* data);
  virtual void CalculateNormals();
  // STATIC or VOLATILE, by the controllers and the skinning.
  virtual void SetDefaultConsistency(bool assumeHardwareSkinning);

  NiGeometryData* GetModelData() const { return m_spModelData; }
  NiSkinInstance* GetSkinInstance() const { return m_spSkinInstance; }
  void SetSkinInstance(NiSkinInstance* skin) { m_spSkinInstance = skin; }
  NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
  NiDynamicEffectState* GetEffectState() const { return m_spEffectState; }
  void SetPropertyState(NiPropertyState* state) { m_spPropertyState = state; }
  void SetEffectState(NiDynamicEffectState* state) { m_spEffectState = state; }
  // The vertex declaration the renderer binds for this geometry (set by the renderer).
  NiObject* GetShaderDeclaration() const { return m_spShaderDeclaration; }
  void SetShaderDeclaration(NiObject* declaration) { m_spShaderDeclaration = declaration; }

  // ---- materials ----
  // False for null or a material already listed; appended otherwise (the active index stays).
  bool AddMaterial(NiMaterial* material, uint32_t extraData);
  // Makes the material active (appending it when new); null clears the active index. True.
  bool ApplyMaterial(NiMaterial* material, uint32_t extraData = NiMaterialInstance::DEFAULT_EXTRA_DATA);
  bool ApplyShaderAsMaterial(NiShader* shader);
  uint32_t GetMaterialCount() const { return uint32_t(m_kMaterials.size()); }
  // The caller keeps the index below the count.
  NiMaterialInstance& GetMaterialInstance(uint32_t index) { return m_kMaterials[index]; }
  const NiMaterialInstance& GetMaterialInstance(uint32_t index) const { return m_kMaterials[index]; }
  int32_t GetActiveMaterialIndex() const { return m_iActiveMaterial; }
  NiMaterial* GetActiveMaterial() const;
  bool GetDefaultMaterialNeedsUpdateFlag() const { return m_bDefaultMaterialDirtyFlag; }
  // The cached shader while it is validated and current; null otherwise.
  NiShader* GetActiveShader() const;
  // The cached shader, checked with the material and replaced when stale.
  NiShader* GetOrCreateActiveShader();

  // ---- scene-object operations ----
  void ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) override;
  void SetMaterialNeedsUpdate(bool needsUpdate) override;
  void SetDefaultMaterialNeedsUpdateFlag(bool flag) override;
  bool ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) override;
  void UpdatePropertiesDownward(NiPropertyState* state) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& culler) override;
  void PurgeRendererData(NiRenderer* renderer) override;
  void ProcessClone(NiCloningProcess& process) override;
  // A skin partition's vertex maps must index this geometry's vertices.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  NiGeometry();
  explicit NiGeometry(NiGeometryData* data);

  void CopyMembers(NiGeometry* dest, NiCloningProcess& process);
  // Makes the states current and flushes the controllers' pending updates.
  void PrepareRender(NiRenderer* renderer);
  // Lines and particles keep only the lights of a state that holds texture effects.
  void KeepLightsOnly(NiDynamicEffectState* state);

  NiPropertyStatePtr m_spPropertyState;
  NiDynamicEffectStatePtr m_spEffectState;
  NiGeometryDataPtr m_spModelData;
  NiSkinInstancePtr m_spSkinInstance;
  std::vector<NiMaterialInstance> m_kMaterials;
  int32_t m_iActiveMaterial = -1;
  NiObjectPtr m_spShaderDeclaration;
  bool m_bDefaultMaterialDirtyFlag = true;
};

using NiGeometryPtr = NiPointer<NiGeometry>;

// Geometry whose data is a set of triangles.
class NiTriBasedGeom : public NiGeometry {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  // Pointers into the data's positions for the corners of a triangle; false when the data
  // has no such triangle.
  virtual bool GetTriangle(uint16_t triangle, GePoint3*& p0, GePoint3*& p1, GePoint3*& p2) = 0;

protected:
  NiTriBasedGeom() = default;
  explicit NiTriBasedGeom(NiGeometryData* data) : NiGeometry(data) {}
};

class NiTriShape : public NiTriBasedGeom {
  NiDeclareRTTI
  NiDeclareCreate(NiTriShape)
  NiDeclareClone(NiTriShape)
  NiDeclareViewerStrings
public:
  NiTriShape() = default;
  // A new NiTriShapeData over the arrays (which it takes, NiAlloc'd).
  NiTriShape(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
             uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles, uint16_t* triList);
  explicit NiTriShape(NiTriShapeData* data);

  void RenderImmediate(NiRenderer* renderer) override;
  bool GetTriangle(uint16_t triangle, GePoint3*& p0, GePoint3*& p1, GePoint3*& p2) override;
};

class NiTriStrips : public NiTriBasedGeom {
  NiDeclareRTTI
  NiDeclareCreate(NiTriStrips)
  NiDeclareClone(NiTriStrips)
  NiDeclareViewerStrings
public:
  NiTriStrips() = default;

  void RenderImmediate(NiRenderer* renderer) override;
  bool GetTriangle(uint16_t triangle, GePoint3*& p0, GePoint3*& p1, GePoint3*& p2) override;
};

class NiLines : public NiGeometry {
  NiDeclareRTTI
  NiDeclareCreate(NiLines)
  NiDeclareClone(NiLines)
  NiDeclareViewerStrings
public:
  NiLines() = default;

  void RenderImmediate(NiRenderer* renderer) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
};

class NiParticles : public NiGeometry {
  NiDeclareRTTI
  NiDeclareCreate(NiParticles)
  NiDeclareClone(NiParticles)
  NiDeclareViewerStrings
public:
  NiParticles() = default;
  // A new NiParticlesData over the arrays (which it takes, NiAlloc'd).
  NiParticles(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiQuat* rotations,
              float* rotationAngles, GePoint3* rotationAxes);

  void RenderImmediate(NiRenderer* renderer) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  // Always VOLATILE.
  void SetDefaultConsistency(bool assumeHardwareSkinning) override;
};
