/*
 * Replaces the distance-based choice of a model's detail level with one process-wide setting.
 * InstallOn wraps the data of the first LOD node it finds, and the constructor orders that data's
 * ranges by near distance. GetLODLevel then clamps the setting to a position in that order and
 * returns the range index stored there.
 */
#include "engine/loader/GeLODData.h"

#include <algorithm>
#include <atomic>

#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"

NiImplementRTTI(GeLODData, NiLODData);

namespace {
std::atomic<int32_t> g_modelDetail{0};

bool InstallOnFirst(NiAVObject* object) {
  if (!object) return false;
  // Tested before the plain node case, since an LOD node is also a NiNode and would otherwise just
  // be descended into.
  if (NiObject::IsKindOf(NiLODNode::ms_RTTI, object)) {
    NiLODNode* node = static_cast<NiLODNode*>(object);
    node->SetLODData(new GeLODData(node->GetLODData()));
    return true;
  }
  if (!NiObject::IsKindOf(NiNode::ms_RTTI, object)) return false;
  NiNode* node = static_cast<NiNode*>(object);
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    if (InstallOnFirst(node->GetAt(i))) return true;
  }
  return false;
}
}  // namespace

GeLODData::GeLODData(NiLODData* wrapped) : m_spWrapped(wrapped) {
  if (!NiObject::IsKindOf(NiRangeLODData::ms_RTTI, wrapped)) return;
  const NiRangeLODData* ranges = static_cast<const NiRangeLODData*>(wrapped);
  m_uiLevelCount = ranges->GetNumRanges();
  // The original index travels with the distance: near values 50, 0, 200 sort to indices 1, 0, 2,
  // so detail 0 picks range 1.
  for (uint32_t i = 0; i < m_uiLevelCount; ++i) m_kLevels.emplace_back(int32_t(i), ranges->GetRange(i).m_fNear);
  std::stable_sort(m_kLevels.begin(), m_kLevels.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
}

int32_t GeLODData::GetLODLevel(const NiCamera*, NiLODNode* node) {
  int32_t level = std::min(g_modelDetail.load(std::memory_order_relaxed), 3);
  if (node) {
    NiExtraData* extra = node->GetExtraData(NiInternedString("shikigamilod"));
    if (NiObject::IsKindOf(NiBooleanExtraData::ms_RTTI, extra) &&
        !static_cast<NiBooleanExtraData*>(extra)->GetValue()) {
      // Position 3 is the farthest range for models with up to four; the clamp below lowers it for
      // shorter lists.
      level = 3;
    }
  }
  if (!m_spWrapped) return 0;
  // With no ranges the inner min gives -1 and the max lifts it to 0, so the wrapped data is asked
  // for index 0.
  level = std::max(0, std::min(level, int32_t(m_uiLevelCount) - 1));
  if (m_kLevels.empty()) return m_spWrapped->GetLODIndex(level);
  return m_kLevels[size_t(level)].first;
}

void GeLODData::InstallOn(NiAVObject* root) { InstallOnFirst(root); }

void GeLODData::SetModelDetail(int32_t detail) { g_modelDetail.store(detail, std::memory_order_relaxed); }
int32_t GeLODData::GetModelDetail() { return g_modelDetail.load(std::memory_order_relaxed); }
