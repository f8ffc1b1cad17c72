// Sorters of the renderer: the geometry of a camera pass passes through one, which may hold
// some of it back and draw it in its own order when the pass ends. The back-to-front sorter
// draws everything farthest first; the alpha sorter draws opaque geometry at once and sorts
// only the blended. The render-list processor draws a list at once.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/system/NiTPointerList.h"

class NiCamera;
class NiGeometry;

class NiAccumulator : public NiObject {
  NiDeclareRTTI
public:
  virtual void StartAccumulating(const NiCamera* camera) { m_pkCamera = camera; }
  virtual void FinishAccumulating() { m_pkCamera = nullptr; }
  virtual void RegisterObjectArray(NiVisibleArray& visible) = 0;

  const NiCamera* GetCamera() const { return m_pkCamera; }

protected:
  NiAccumulator() = default;

  const NiCamera* m_pkCamera = nullptr;
};

using NiAccumulatorPtr = NiPointer<NiAccumulator>;

class NiBackToFrontAccumulator : public NiAccumulator {
  NiDeclareRTTI
  NiDeclareClone(NiBackToFrontAccumulator)
public:
  NiBackToFrontAccumulator() = default;
  ~NiBackToFrontAccumulator() override;

  // Every object goes to the head of the list, in array order.
  void RegisterObjectArray(NiVisibleArray& visible) override;
  // Without a current renderer the list stays for the next call; otherwise the listed
  // objects are drawn farthest first and the list is emptied.
  void FinishAccumulating() override;
  // Orders the listed objects by ascending depth along the camera's view direction.
  virtual void Sort();

  uint32_t GetListedCount() const { return m_kItems.GetSize(); }

protected:
  // Depth = view direction . bound centre, less the bound radius when by closest point.
  void SortByDepth(bool closestPoint);

  NiTPointerList<NiGeometry*> m_kItems;
  uint32_t m_uiNumItems = 0;
  uint32_t m_uiMaxItems = 0;
  NiGeometry** m_ppkItems = nullptr;
  float* m_pfDepths = nullptr;
  uint32_t m_uiCurrItem = 0;
};

class NiAlphaAccumulator : public NiBackToFrontAccumulator {
  NiDeclareRTTI
  NiDeclareCreate(NiAlphaAccumulator)
  NiDeclareClone(NiAlphaAccumulator)
public:
  NiAlphaAccumulator() = default;

  // Opaque geometry, geometry whose alpha property asks to bypass the sorter (while the
  // hint is observed) and geometry flagged to skip sorting are drawn at once.
  void RegisterObjectArray(NiVisibleArray& visible) override;
  void Sort() override;

  bool GetObserveNoSortHint() const { return m_bObserveNoSortHint; }
  void SetObserveNoSortHint(bool observe) { m_bObserveNoSortHint = observe; }
  bool GetSortByClosestPoint() const { return m_bSortByClosestPoint; }
  void SetSortByClosestPoint(bool closest) { m_bSortByClosestPoint = closest; }

private:
  bool m_bObserveNoSortHint = true;
  bool m_bSortByClosestPoint = false;
};

// Draws each object of a list at once with the current renderer.
class NiRenderListProcessor : public NiRefObject {
public:
  // The output list is left as it is.
  virtual void PreRenderProcessList(const NiVisibleArray* input, NiVisibleArray& output, void* context);
  virtual void PostRenderProcessList(const NiVisibleArray* input, NiVisibleArray& output, void* context) {}

  // The processor made by the engine start-up (null outside).
  static NiRenderListProcessor* GetDefault() { return ms_spDefault; }
  static void CreateDefault();
  static void DestroyDefault();

private:
  static inline NiPointer<NiRenderListProcessor> ms_spDefault;
};
