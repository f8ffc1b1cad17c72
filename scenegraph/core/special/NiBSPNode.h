// Nodes that change how their subtree enters the visible set: the BSP node culls its two
// children in back-to-front order by the side of its plane the eye is on; the sort-adjust
// node marks the geometry it adds with the sorting hint (flag 0x40). NIF blocks: the node
// part, then the model plane (normal, constant); the sort-adjust mode (and, before
// 20.0.0.4, an accumulator link that is discarded).
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiNode.h"

// The points x with normal . x = constant.
struct NiPlane {
  enum Side : int32_t { NO_SIDE = 0, POSITIVE_SIDE = 1, NEGATIVE_SIDE = 2 };

  GePoint3 m_kNormal{0.0f, 0.0f, 0.0f};
  float m_fConstant = 0.0f;

  int32_t WhichSide(const GePoint3& point) const {
    const float d = m_kNormal.x * point.x + m_kNormal.y * point.y + m_kNormal.z * point.z - m_fConstant;
    return d > 0.0f ? POSITIVE_SIDE : (d < 0.0f ? NEGATIVE_SIDE : NO_SIDE);
  }
  bool operator==(const NiPlane& o) const {
    return m_kNormal.x == o.m_kNormal.x && m_kNormal.y == o.m_kNormal.y && m_kNormal.z == o.m_kNormal.z &&
           m_fConstant == o.m_fConstant;
  }
  bool operator!=(const NiPlane& o) const { return !(*this == o); }
};

// A plane in a NIF block: normal, then constant.
void NiLoadPlane(NiNifStream& stream, NiPlane& plane);
void NiSavePlane(NiNifStream& stream, const NiPlane& plane);
// "label = (x,y,z), d"
char* NiGetViewerPlaneString(const char* label, const NiPlane& plane);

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
