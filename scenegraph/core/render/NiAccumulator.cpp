/*
 * Collects the geometry of a pass and draws it through the current renderer, either at once or
 * sorted by depth at the end. StartAccumulating sets the camera, RegisterObjectArray fills the
 * list, and FinishAccumulating sorts, draws and empties it. The alpha sorter reuses this path and
 * changes only what enters the list and how depth is measured. Listed geometry is held by plain
 * pointers, so it must outlive the pass.
 */
#include "scenegraph/core/render/NiAccumulator.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"

NiImplementRTTI(NiAccumulator, NiObject);
NiImplementRTTI(NiBackToFrontAccumulator, NiAccumulator);
NiImplementRTTI(NiAlphaAccumulator, NiBackToFrontAccumulator);
NiImplementCreate(NiAlphaAccumulator)

namespace {

void SwapItems(NiGeometry** items, float* depths, int32_t a, int32_t b) {
  NiGeometry* item = items[a];
  items[a] = items[b];
  items[b] = item;
  const float depth = depths[a];
  depths[a] = depths[b];
  depths[b] = depth;
}

// Returns the middle value; equal inputs are fine.
float MedianDepth(float a, float b, float c) {
  if (a < b) return b < c ? b : (a < c ? c : a);
  return a < c ? a : (b < c ? c : b);
}

// Quicksort of both arrays together by ascending depth (Hoare partitioning, median-of-three
// pivot); the smaller part recurses, the larger loops.
void SortDepths(NiGeometry** items, float* depths, int32_t low, int32_t high) {
  while (low < high) {
    // The pivot is a copied value, since swaps move elements. As a median it has a value at least
    // as large at low or the middle, so i stops before high on its first scan. That leaves j below
    // high and both parts non-empty.
    const float pivot = MedianDepth(depths[low], depths[(low + high) / 2], depths[high]);
    int32_t i = low - 1;
    int32_t j = high + 1;
    for (;;) {
      do {
        --j;
      } while (depths[j] > pivot);
      do {
        ++i;
      } while (depths[i] < pivot);
      // Depths 3, 1, 2 have pivot 2: one swap gives 2, 1, 3, then i = 2 and j = 1 split them into
      // 0..1 and 2..2.
      if (i >= j) break;
      SwapItems(items, depths, i, j);
    }
    // Recursing only into the smaller part keeps the stack depth logarithmic even for uneven
    // splits.
    if (j - low < high - j) {
      SortDepths(items, depths, low, j);
      low = j + 1;
    } else {
      SortDepths(items, depths, j + 1, high);
      high = j;
    }
  }
}

}  // namespace

// ---- back to front ----------------------------------------------------------------------------

NiBackToFrontAccumulator::~NiBackToFrontAccumulator() {
  NiMemFree(m_ppkItems);
  NiMemFree(m_pfDepths);
}

void NiBackToFrontAccumulator::RegisterObjectArray(NiVisibleArray& visible) {
  const uint32_t count = visible.GetSize();
  for (uint32_t i = 0; i < count; ++i) {
    if (NiGeometry* geometry = visible.GetAt(i)) m_kItems.AddHead(geometry);
  }
}

// Fills the two parallel arrays from the list and sorts them together. The arrays are kept between
// passes and grow only when a pass lists more objects than before.
void NiBackToFrontAccumulator::SortByDepth(bool closestPoint) {
  m_uiNumItems = m_kItems.GetSize();
  const uint32_t n = m_uiNumItems;
  if (!n) return;
  if (m_uiMaxItems < n) {
    // Old contents need no copying, as every entry is written again below.
    NiMemFree(m_ppkItems);
    NiMemFree(m_pfDepths);
    m_ppkItems = NiAlloc<NiGeometry*>(n);
    m_pfDepths = NiAlloc<float>(n);
    if (!m_ppkItems || !m_pfDepths) {
      // If either allocation fails both arrays are dropped and the counts zeroed, so nothing is
      // drawn from them and a later pass allocates afresh.
      NiMemFree(m_ppkItems);
      NiMemFree(m_pfDepths);
      m_ppkItems = nullptr;
      m_pfDepths = nullptr;
      m_uiMaxItems = 0;
      m_uiNumItems = 0;
      return;
    }
    m_uiMaxItems = n;
  }
  // Without a camera the direction stays zero and every dot product is 0. The camera position is
  // left out because it would shift all depths equally and not change their order.
  GePoint3 direction{0.0f, 0.0f, 0.0f};
  if (m_pkCamera) m_pkCamera->GetWorldRotate().GetCol(0, direction);
  uint32_t i = 0;
  for (NiTListIterator pos = m_kItems.GetHeadPos(); pos && i < n; pos = m_kItems.GetNextPos(pos), ++i) {
    NiGeometry* geometry = m_kItems.Get(pos);
    const NiBoundSphere& bound = geometry->GetWorldBound();
    float depth = NiDot(direction, bound.GetCenter());
    // This can reverse an order: centres at 10 and 9 with radii 3 and 1 give 7 and 8.
    if (closestPoint) depth -= bound.GetRadius();
    m_ppkItems[i] = geometry;
    m_pfDepths[i] = depth;
  }
  SortDepths(m_ppkItems, m_pfDepths, 0, int32_t(n) - 1);
}

void NiBackToFrontAccumulator::Sort() { SortByDepth(false); }

void NiBackToFrontAccumulator::FinishAccumulating() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  Sort();
  // Depths ascend, so walking from the end draws the farthest first: three items go 2, 1, 0.
  for (m_uiCurrItem = m_uiNumItems; m_uiCurrItem > 0; --m_uiCurrItem) {
    NiGeometry* geometry = m_ppkItems[m_uiCurrItem - 1];
    if (!geometry) break;
    geometry->RenderImmediate(renderer);
  }
  m_kItems.RemoveAll();
  m_uiNumItems = 0;
  // Clears the camera, so it must follow Sort, which reads the view direction from it.
  NiAccumulator::FinishAccumulating();
}

NiObject* NiBackToFrontAccumulator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBackToFrontAccumulator;
  CopyMembers(clone, process);
  return clone;
}

// The list, sort arrays and camera are not passed on. Sharing the arrays would have both
// destructors free them.
void NiBackToFrontAccumulator::CopyMembers(NiBackToFrontAccumulator* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
}

// ---- alpha --------------------------------------------------------------------------------

void NiAlphaAccumulator::RegisterObjectArray(NiVisibleArray& visible) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  const uint32_t count = visible.GetSize();
  for (uint32_t i = 0; i < count; ++i) {
    NiGeometry* geometry = visible.GetAt(i);
    if (!geometry) continue;
    NiPropertyState* state = geometry->GetPropertyState();
    auto* alpha = state ? static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA)) : nullptr;
    // No property state or no alpha property counts as flags 0: not blended, drawn at once.
    const uint16_t flags = alpha ? alpha->GetFlags() : 0;
    const bool blended = (flags & NiAlphaProperty::BLEND.mask) != 0;
    const bool bypass = m_bObserveNoSortHint && (flags & NiAlphaProperty::NO_SORTER.mask) != 0;
    // The geometry's own flag bypasses sorting even when the no-sort hint is ignored.
    if (!blended || bypass || (geometry->GetFlags() & NiAVObject::FILE_FLAG_6)) {
      if (renderer) geometry->RenderImmediate(renderer);
    } else {
      m_kItems.AddHead(geometry);
    }
  }
}

// FinishAccumulating reaches this through the virtual call, so the setting takes effect at the end
// of the pass.
void NiAlphaAccumulator::Sort() { SortByDepth(m_bSortByClosestPoint); }

NiObject* NiAlphaAccumulator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAlphaAccumulator;
  CopyMembers(clone, process);
  return clone;
}

void NiAlphaAccumulator::CopyMembers(NiAlphaAccumulator* dest, NiCloningProcess& process) {
  NiBackToFrontAccumulator::CopyMembers(dest, process);
  dest->m_bObserveNoSortHint = m_bObserveNoSortHint;
  dest->m_bSortByClosestPoint = m_bSortByClosestPoint;
}

// ---- render-list processor ----------------------------------------------------------------

void NiRenderListProcessor::PreRenderProcessList(const NiVisibleArray* input, NiVisibleArray&, void*) {
  if (!input) return;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  const uint32_t count = input->GetSize();
  for (uint32_t i = 0; i < count; ++i) {
    NiGeometry* geometry = input->GetAt(i);
    if (geometry) geometry->RenderImmediate(renderer);
  }
}

void NiRenderListProcessor::CreateDefault() {
  // A repeated call keeps the existing processor.
  if (!ms_spDefault) ms_spDefault = new NiRenderListProcessor;
}

// Drops only the static reference; a processor still held elsewhere lives on.
void NiRenderListProcessor::DestroyDefault() { ms_spDefault = nullptr; }
