// Points a scene camera at a rectangle of the screen: the viewport covers the visible part of the
// rectangle and the frustum is cut to that part's share of the full view.
#pragma once
#include "base/GeTypes.h"
#include "scenegraph/core/scene/NiCamera.h"

class GeScreenRectCameraWrapper {
public:
  // The camera is not owned and must outlive the wrapper.
  GeScreenRectCameraWrapper(NiCamera* camera, bool keepAspect, bool clearDepthAtBegin, bool clearDepthAtEnd,
                            float depthValue);
  virtual ~GeScreenRectCameraWrapper() = default;

  void SetCamera(NiCamera* camera);
  void SetKeepAspect(bool keepAspect);
  bool GetKeepAspect() const { return m_bKeepAspect; }
  void SetClearDepthAtBegin(bool on) { m_bClearDepthAtBegin = on; }
  bool GetClearDepthAtBegin() const { return m_bClearDepthAtBegin; }
  void SetClearDepthAtEnd(bool on) { m_bClearDepthAtEnd = on; }
  bool GetClearDepthAtEnd() const { return m_bClearDepthAtEnd; }
  NiCamera* GetCamera() const { return m_pkCamera; }
  // False, with the camera untouched, when nothing of the target is on the screen.
  bool BeginRender(const GeRect& target, bool useClip, const GeRect& clip);
  // Gives the camera its own frustum and viewport back.
  bool EndRender();

  const NiFrustum& GetRenderFrustum() const { return m_kRenderFrustum; }
  const NiViewport& GetRenderPort() const { return m_kRenderPort; }
  const NiFrustum& GetCameraFrustum() const { return m_kCameraFrustum; }
  float GetAspect() const { return m_fAspect; }
  // How often BeginRender computed a frustum (an unchanged request reuses the last).
  uint32_t GetComputeCount() const { return m_uiComputeCount; }

private:
  void ComputeAspect();

  NiCamera* m_pkCamera = nullptr;
  bool m_bKeepAspect;
  bool m_bClearDepthAtBegin;
  bool m_bClearDepthAtEnd;
  float m_fDepthValue;
  NiFrustum m_kCameraFrustum;
  NiFrustum m_kRenderFrustum;
  NiViewport m_kCameraPort;
  NiViewport m_kRenderPort;
  GeRect m_kLastClipped;
  GeRect m_kLastTarget;
  GeRect m_kLastScreen;
  float m_fAspect = 0.0f;
  uint32_t m_uiComputeCount = 0;
};
