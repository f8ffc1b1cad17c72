// Nodes that change how their subtree enters the visible set: the BSP node culls its two
// children in back-to-front order by the side of its plane the eye is on; the sort-adjust
// node marks the geometry it adds with the sorting hint (flag 0x40). NIF blocks: the node
// part, then the model plane (normal, constant); the sort-adjust mode (and, before
// 20.0.0.4, an accumulator link that is discarded).
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiPlane.h"

class NiBSPNode : public NiNode {
  NiDeclareRTTI
  NiDeclareCreate(NiBSPNode)
  NiDeclareClone(NiBSPNode)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiBSPNode();

  const NiPlane& GetModelPlane() const { return m_kModelPlane; }
  void SetModelPlane(const NiPlane& plane) { m_kModelPlane = plane; }
  const NiPlane& GetWorldPlane() const { return m_kWorldPlane; }
  void UpdateWorldPlane();

  void UpdateWorldData() override;
  void ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) override;
  // Slot 0 and slot 1 only, the side the eye is on last.
  void OnVisible(NiCullingProcess& culler) override;

protected:
  NiPlane m_kModelPlane;
  NiPlane m_kWorldPlane;
};

class NiSortAdjustNode : public NiNode {
  NiDeclareRTTI
  NiDeclareCreate(NiSortAdjustNode)
  NiDeclareClone(NiSortAdjustNode)
  NiDeclareStream
public:
  enum SortingMode : int32_t { SORTING_INHERIT = 0, SORTING_OFF = 1 };
  static constexpr uint16_t SORT_HINT_FLAG = 0x0040;

  NiSortAdjustNode() = default;

  int32_t GetSortingMode() const { return m_eSortingMode; }
  void SetSortingMode(int32_t mode) { m_eSortingMode = mode; }

  void OnVisible(NiCullingProcess& culler) override;

protected:
  int32_t m_eSortingMode = SORTING_INHERIT;
};

using NiBSPNodePtr = NiPointer<NiBSPNode>;
using NiSortAdjustNodePtr = NiPointer<NiSortAdjustNode>;
