// Vertex morphing of one geometry: NiMorphData holds the morph targets (full vertex sets
// with names; relative data makes target 0 the base and the others offsets), and
// NiGeomMorpherController turns one float interpolator per target into weights and writes
// the weighted sum into the geometry's vertices just before the geometry is drawn.
// NIF blocks "NiMorphData" (target count, vertices per target, relative byte, per target a
// name, weight or old keys, and the vertices) and "NiGeomMorpherController" (flags, data link,
// always-update byte, interpolators and weights).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiGeometry;

class NiMorphData : public NiObject {
  NiDeclareRTTI;
  NiDeclareCreate(NiMorphData);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  struct MorphTarget {
    std::vector<GePoint3> m_kVertices;
    NiInternedString m_kName;
    float m_fLegacyWeight = 0.0f;
    NiPointer<NiInterpolator> m_spLegacyInterpolator;
  };

  NiMorphData() = default;

  uint32_t GetNumTargets() const { return uint32_t(m_kTargets.size()); }
  uint32_t GetNumVertsPerTarget() const { return m_uiNumVertsPerTarget; }
  bool GetRelativeTargets() const { return m_bRelativeTargets; }
  void SetRelativeTargets(bool relative) { m_bRelativeTargets = relative; }
  // New targets of `vertices` each (zero), names empty.
  void SetTargets(uint32_t targets, uint32_t vertices);
  MorphTarget* GetTarget(uint32_t index) { return index < m_kTargets.size() ? &m_kTargets[index] : nullptr; }
  const MorphTarget* GetTarget(uint32_t index) const { return index < m_kTargets.size() ? &m_kTargets[index] : nullptr; }
  GePoint3* GetTargetVertices(uint32_t index) {
    return index < m_kTargets.size() ? m_kTargets[index].m_kVertices.data() : nullptr;
  }
  const NiInternedString& GetTargetName(uint32_t index) const;
  void SetTargetName(uint32_t index, const NiInternedString& name) {
    if (index < m_kTargets.size()) m_kTargets[index].m_kName = name;
  }

private:
  uint32_t m_uiNumVertsPerTarget = 0;
  std::vector<MorphTarget> m_kTargets;
  bool m_bRelativeTargets = false;
};

class NiGeomMorpherController : public NiInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiGeomMorpherController);
  NiDeclareClone(NiGeomMorpherController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  // Morph flag bit 0: recompute the geometry's normals after morphing.
  static constexpr uint16_t UPDATE_NORMALS = 0x0001;
  // Weights nearer to 0 than this skip their target.
  static constexpr float kSmallestWeight = 0.001f;

  struct InterpItem {
    NiPointer<NiInterpolator> m_spInterpolator;
    float m_fWeight = 0.0f;
  };

  NiGeomMorpherController() = default;

  // Takes the data, one empty item per target (the old interpolators released); the bound
  // of the target's vertices is refitted when asked.
  void SetMorphData(NiMorphData* data, bool updateBound = true);
  NiMorphData* GetMorphData() const { return m_spMorphData; }
  uint16_t GetMorphFlags() const { return m_uMorphFlags; }
  void SetMorphFlags(uint16_t flags) { m_uMorphFlags = flags; }
  bool GetAlwaysUpdate() const { return m_bAlwaysUpdate; }
  void SetAlwaysUpdate(bool on) { m_bAlwaysUpdate = on; }
  bool GetNeedsUpdate() const { return m_bNeedsUpdate; }
  float GetWeight(uint16_t index) const { return index < m_kItems.size() ? m_kItems[index].m_fWeight : 0.0f; }
  void SetWeight(uint16_t index, float weight) {
    if (index < m_kItems.size()) m_kItems[index].m_fWeight = weight;
  }

  // A target that is not a geometry is refused: the controller is left without one.
  void SetTarget(NiObjectNET* target) override;
  bool HasValidTarget() const override;
  bool IsVertexController() const override { return true; }
  // Only marks the morph as due.
  void Update(float time) override;
  // Morphs the vertices when due: run by the geometry just before it is drawn.
  void FlushPendingUpdate() override;

  uint16_t InterpolatorCount() const override;
  const char* InterpolatorTag(uint16_t index) const override;
  uint16_t FindInterpolator(const char* tag) const override;
  NiInterpolator* InterpolatorAt(uint16_t index) const override;
  void ReplaceInterpolator(NiInterpolator* interpolator, uint16_t index) override;
  void RecomputeKeyRange() override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  void EnsureKeysAtSpan(float begin, float end) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;
  void ProcessClone(NiCloningProcess& process) override;

private:
  void Morph(float time);
  void UpdateBound();

  uint16_t m_uMorphFlags = 0;
  NiPointer<NiMorphData> m_spMorphData;
  std::vector<InterpItem> m_kItems;
  bool m_bNeedsUpdate = false;
  bool m_bAlwaysUpdate = false;
  // Loading: what the file holds until the data is linked.
  std::vector<InterpItem> m_kLoadedItems;
  uint32_t m_uiLoadVersion = 0;
};
