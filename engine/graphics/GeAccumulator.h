// The game's sorter of a render pass: opaque geometry drawn at once or grouped by material in a
// geometry bucket, blended geometry kept in submission order or sorted back to front.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "scenegraph/core/render/NiAccumulator.h"

class NiDynamicEffectState;
struct NiMaterialInstance;

// Blended geometry sorted by depth along the camera's view and drawn farthest first.
class GeBackToFrontAccumulator : public NiAccumulator {
  NiDeclareRTTI
  NiDeclareClone(GeBackToFrontAccumulator)
public:
  GeBackToFrontAccumulator() = default;

  // Appends every geometry of the array, in order.
  void RegisterObjectArray(NiVisibleArray& visible) override;
  // Without a renderer nothing happens; otherwise sorts, draws from the farthest down to the
  // first null entry, empties the list and forgets the camera.
  void FinishAccumulating() override;
  // Fills the sort arrays from the list and orders them by ascending depth; equal depths keep
  // their registration order, NaN depths count as nearest.
  virtual void Sort();

  uint32_t GetListedCount() const { return uint32_t(m_kItems.size()); }
  uint32_t GetSortCount() const { return m_uiSortCount; }
  NiGeometry* GetSortedGeometry(uint32_t i) const { return i < m_uiSortCount ? m_kGeometry[i] : nullptr; }
  float GetSortedDepth(uint32_t i) const { return i < m_uiSortCount ? m_kDepths[i] : 0.0f; }

protected:
  // Registration order; the arrays below are reused between frames and only grow.
  std::vector<NiGeometry*> m_kItems;
  uint32_t m_uiSortCount = 0;
  std::vector<NiGeometry*> m_kGeometry;
  std::vector<float> m_kDepths;
  std::vector<std::pair<float, uint32_t>> m_kOrder;
  uint32_t m_uiDrawIndex = 0;
};

using GeBackToFrontAccumulatorPtr = NiPointer<GeBackToFrontAccumulator>;

class CGeometryBucketIntf {
public:
  virtual ~CGeometryBucketIntf() = default;
  virtual void AddGeometry(NiGeometry* geometry) = 0;
  virtual void Render() = 0;
  virtual void Clear() = 0;
};

// Opaque geometry grouped by material instance, then by effect state, in order of first use.
class CGeometryBucket : public CGeometryBucketIntf {
public:
  void AddGeometry(NiGeometry* geometry) override;
  void Render() override;
  void Clear() override { m_kEntries.clear(); }

  // The same record, or both present with the same material, extra data and cached shader.
  static bool MaterialInstancesMatch(const NiMaterialInstance* a, const NiMaterialInstance* b);

  struct Entry {
    const NiMaterialInstance* m_pkInstance = nullptr;
    // Ordered by the effect state's address as a number: an order for grouping only.
    std::map<uintptr_t, std::vector<NiGeometry*>> m_kGroups;
  };
  const std::vector<Entry>& GetEntries() const { return m_kEntries; }

private:
  std::vector<Entry> m_kEntries;
};

class GeAccumulator : public NiAccumulator {
  NiDeclareRTTI
public:
  GeAccumulator();
  ~GeAccumulator() override;

  // Hands the camera to the back-to-front accumulator; keeps none of its own.
  void StartAccumulating(const NiCamera* camera) override;
  // The current bucket drawn and cleared (bucket drawing on); then, with the draw-alpha-list
  // switch on and a renderer, the alpha list in order and the back-to-front accumulator.
  void FinishAccumulating() override;
  // Routes each geometry: no property state: dropped; opaque: drawn at once (bucket mode 0) or
  // into bucket A (mode 1) or B (other modes); blended: sorted (sort-alpha) or the alpha list.
  void RegisterObjectArray(NiVisibleArray& visible) override;

  void SetSortAlpha(bool on) { m_bSortAlpha = on; }
  bool GetSortAlpha() const { return m_bSortAlpha; }
  void SetDrawAlphaList(bool on) { m_bDrawAlphaList = on; }
  bool GetDrawAlphaList() const { return m_bDrawAlphaList; }
  void SetBucketMode(int32_t mode) { m_iBucketMode = mode; }
  int32_t GetBucketMode() const { return m_iBucketMode; }
  void SetBucketDrawing(bool on) { m_bBucketDrawing = on; }
  bool GetBucketDrawing() const { return m_bBucketDrawing; }

  GeBackToFrontAccumulator* GetBackToFront() const { return m_spBackToFront; }
  uint32_t GetAlphaListCount() const { return uint32_t(m_kAlphaList.size()); }
  const CGeometryBucket& GetBucket(bool second) const { return second ? m_kBucketB : m_kBucketA; }

private:
  GeBackToFrontAccumulatorPtr m_spBackToFront;
  std::vector<NiGeometry*> m_kAlphaList;  // submission order
  bool m_bDrawAlphaList = true;
  bool m_bSortAlpha = false;
  CGeometryBucket* m_pkCurrentBucket;
  CGeometryBucket m_kBucketA;
  CGeometryBucket m_kBucketB;
  int32_t m_iBucketMode = 1;
  bool m_bBucketDrawing = true;
};

using GeAccumulatorPtr = NiPointer<GeAccumulator>;
