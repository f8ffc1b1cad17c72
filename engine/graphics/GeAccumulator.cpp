/*
 * Sorts visible geometry into drawing passes. GeAccumulator::RegisterObjectArray draws opaque
 * geometry at once or puts it into a material bucket, and sends blended geometry to the depth
 * sorter or to a plain list. FinishAccumulating then draws the current bucket, the plain list and
 * the depth-sorted geometry, in that order, so that blending happens over what is already drawn.
 * Both steps need a current renderer for their work on visible geometry.
 */
#include "engine/graphics/GeAccumulator.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiProperty.h"

NiImplementRTTI(GeBackToFrontAccumulator, NiAccumulator);
NiImplementRTTI(GeAccumulator, NiAccumulator);

// ---- back to front ----------------------------------------------------------------------------

void GeBackToFrontAccumulator::RegisterObjectArray(NiVisibleArray& visible) {
  const uint32_t count = visible.GetSize();
  // Appends, so arrays registered in several calls are sorted together as one list.
  for (uint32_t i = 0; i < count; ++i) m_kItems.push_back(visible.GetAt(i));
}

void GeBackToFrontAccumulator::Sort() {
  m_uiSortCount = uint32_t(m_kItems.size());
  if (m_uiSortCount == 0) return;
  // The arrays grow and are not shrunk here. After 100 items, a run with 30 uses the first 30
  // slots and the rest hold old data, so m_uiSortCount is the limit for reading, not the array
  // size.
  if (m_kGeometry.size() < m_uiSortCount) {
    m_kGeometry.resize(m_uiSortCount);
    m_kDepths.resize(m_uiSortCount);
    m_kOrder.resize(m_uiSortCount);
  }
  GePoint3 direction{1.0f, 0.0f, 0.0f};
  if (m_pkCamera) direction = m_pkCamera->GetWorldDirection();
  for (uint32_t i = 0; i < m_uiSortCount; ++i) {
    NiGeometry* geometry = m_kItems[i];
    // The depth is the centre projected on the view direction. The camera position is not
    // subtracted, as it would shift each depth by the same amount: for a camera at x = 10 looking
    // along x, centres at 15 and 30 give 15 and 30 instead of 5 and 20, in the same order.
    float depth = geometry ? direction.Dot(geometry->GetWorldBound().GetCenter()) : 0.0f;
    // NaN has no place in an order: it counts as nearest, drawn last.
    if (std::isnan(depth)) depth = -INFINITY;
    // The index is the second sort key and also leads back to the item after sorting.
    m_kOrder[i] = {depth, i};
  }
  // Ordered by depth, then by registration: always ends, equal depths included, and the order
  // never depends on addresses.
  std::sort(m_kOrder.begin(), m_kOrder.begin() + m_uiSortCount);
  for (uint32_t k = 0; k < m_uiSortCount; ++k) {
    m_kGeometry[k] = m_kItems[m_kOrder[k].second];
    m_kDepths[k] = m_kOrder[k].first;
  }
}

void GeBackToFrontAccumulator::FinishAccumulating() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  Sort();
  // Depths are in ascending order, so walking from the end draws the farthest first: 5, 20 and 12
  // are sorted to 5, 12, 20 and drawn as 20, 12, 5.
  for (m_uiDrawIndex = m_uiSortCount; m_uiDrawIndex > 0; --m_uiDrawIndex) {
    NiGeometry* geometry = m_kGeometry[m_uiDrawIndex - 1];
    if (!geometry) break;
    geometry->RenderImmediate(renderer);
  }
  m_kItems.clear();
  m_uiSortCount = 0;
  NiAccumulator::FinishAccumulating();
}

NiObject* GeBackToFrontAccumulator::CreateClone(NiCloningProcess& process) {
  auto* clone = new GeBackToFrontAccumulator;
  CopyMembers(clone, process);
  return clone;
}

// Registered items and sort arrays are not copied, so a clone starts with nothing to draw.
void GeBackToFrontAccumulator::CopyMembers(GeBackToFrontAccumulator* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
}

// ---- geometry bucket --------------------------------------------------------------------------

namespace {

// Null when the active index is negative or past the last material. Otherwise the pointer refers
// to the instance the geometry returned, not to a copy.
const NiMaterialInstance* ActiveInstance(const NiGeometry* geometry) {
  const int32_t index = geometry->GetActiveMaterialIndex();
  if (index < 0 || uint32_t(index) >= geometry->GetMaterialCount()) return nullptr;
  return &geometry->GetMaterialInstance(uint32_t(index));
}

}  // namespace

// Different instances match when material, extra data and cached shader are equal. Two nulls match
// as well, so geometry without an active instance shares one entry.
bool CGeometryBucket::MaterialInstancesMatch(const NiMaterialInstance* a, const NiMaterialInstance* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->m_spMaterial == b->m_spMaterial && a->m_uiMaterialExtraData == b->m_uiMaterialExtraData &&
         a->m_spCachedShader == b->m_spCachedShader;
}

void CGeometryBucket::AddGeometry(NiGeometry* geometry) {
  if (!geometry) return;
  const NiMaterialInstance* instance = ActiveInstance(geometry);
  Entry* entry = nullptr;
  for (Entry& e : m_kEntries) {
    if (MaterialInstancesMatch(e.m_pkInstance, instance)) {
      entry = &e;
      break;
    }
  }
  if (!entry) {
    m_kEntries.emplace_back();
    entry = &m_kEntries.back();
    // The first geometry's instance stands for the whole entry and is compared with later ones, so
    // it has to stay alive until the bucket is cleared.
    entry->m_pkInstance = instance;
  }
  // Within an entry, geometry is grouped by the address of its effect state; a null state forms
  // its own group under key 0.
  entry->m_kGroups[reinterpret_cast<uintptr_t>(geometry->GetEffectState())].push_back(geometry);
}

// Draws neighbours with the same material and effect state one after another. The lists are left
// filled, so the caller clears the bucket.
void CGeometryBucket::Render() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  for (Entry& entry : m_kEntries) {
    for (auto& [state, list] : entry.m_kGroups) {
      for (NiGeometry* geometry : list) geometry->RenderImmediate(renderer);
    }
  }
}

// ---- the pass sorter --------------------------------------------------------------------------

GeAccumulator::GeAccumulator() : m_spBackToFront(new GeBackToFrontAccumulator), m_pkCurrentBucket(&m_kBucketA) {}

GeAccumulator::~GeAccumulator() = default;

void GeAccumulator::StartAccumulating(const NiCamera* camera) { m_spBackToFront->StartAccumulating(camera); }

void GeAccumulator::RegisterObjectArray(NiVisibleArray& visible) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  const uint32_t count = visible.GetSize();
  // Sized for the case that each visible object is blended, so the Add below does not run out of
  // room.
  NiVisibleArray sorted(count, 1);
  for (uint32_t i = 0; i < count; ++i) {
    NiGeometry* geometry = visible.GetAt(i);
    if (!geometry) continue;
    NiPropertyState* state = geometry->GetPropertyState();
    if (!state) continue;
    auto* alpha = static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA));
    const uint16_t flags = alpha ? alpha->GetFlags() : 0;
    // Blended geometry takes the opaque path too when NO_SORTER or FILE_FLAG_6 is set. With BLEND
    // set and both others clear, it goes on to the alpha passes.
    const bool opaque = !alpha || (flags & NiAlphaProperty::BLEND.mask) == 0 ||
                        (flags & NiAlphaProperty::NO_SORTER.mask) != 0 || (geometry->GetFlags() & NiAVObject::FILE_FLAG_6) != 0;
    if (opaque) {
      if (m_iBucketMode == 0) {
        geometry->RenderImmediate(renderer);
      } else {
        // Mode 1 selects bucket A and any other non-zero mode bucket B. The last choice stays
        // current and is the one FinishAccumulating draws.
        m_pkCurrentBucket = m_iBucketMode == 1 ? &m_kBucketA : &m_kBucketB;
        m_pkCurrentBucket->AddGeometry(geometry);
      }
    } else if (m_bSortAlpha) {
      sorted.Add(geometry);
    } else {
      m_kAlphaList.push_back(geometry);
    }
  }
  m_spBackToFront->RegisterObjectArray(sorted);
}

void GeAccumulator::FinishAccumulating() {
  if (m_bBucketDrawing) {
    m_pkCurrentBucket->Render();
    m_pkCurrentBucket->Clear();
  }
  // With this flag off, a call draws at most the bucket. The plain list and the depth-sorted items
  // stay registered for a later call.
  if (!m_bDrawAlphaList) return;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  for (NiGeometry* geometry : m_kAlphaList) {
    if (geometry) geometry->RenderImmediate(renderer);
  }
  m_kAlphaList.clear();
  m_spBackToFront->FinishAccumulating();
}
