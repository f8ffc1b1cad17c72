// The renderer's eye: frustum, viewport, level-of-detail factor and the world-to-clip
// matrix, with screen projection and picking rays.
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiAVObject.h"

class NiRenderTargetGroup;

struct NiFrustum {
  NiFrustum() = default;
  // The seven values as given, unchecked.
  NiFrustum(float left, float right, float top, float bottom, float nearDistance, float farDistance, bool ortho)
      : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom), m_fNear(nearDistance), m_fFar(farDistance),
        m_bOrtho(ortho) {}
  // Only the flag; the planes stay as they are.
  NiFrustum& SetOrtho(bool ortho) {
    m_bOrtho = ortho;
    return *this;
  }

  float m_fLeft = -0.5f;
  float m_fRight = 0.5f;
  float m_fTop = 0.5f;
  float m_fBottom = -0.5f;
  float m_fNear = 1.0f;
  float m_fFar = 2.0f;
  bool m_bOrtho = false;
};

// Fractions of the render target, y growing upwards.
struct NiViewport {
  float m_left = 0.0f;
  float m_right = 1.0f;
  float m_top = 1.0f;
  float m_bottom = 0.0f;
};

class NiCamera : public NiAVObject {
  NiDeclareRTTI
  NiDeclareCreate(NiCamera)
  NiDeclareClone(NiCamera)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiCamera();

  const NiFrustum& GetViewFrustum() const { return m_kViewFrustum; }
  // Near is raised to far / max ratio, then to the minimum distance.
  void SetViewFrustum(const NiFrustum& frustum);
  void FitFrustumToAspect(float aspect, bool adjustVertical);
  const NiViewport& GetViewPort() const { return m_kPort; }
  void SetViewPort(const NiViewport& port) { m_kPort = port; }
  float GetLODAdjust() const { return m_fLODAdjust; }
  void SetLODAdjust(float adjust) { m_fLODAdjust = adjust; }
  float GetMinNearPlaneDist() const { return m_fMinNearPlaneDist; }
  void SetMinNearPlaneDist(float d) { m_fMinNearPlaneDist = d; }
  float GetMaxFarNearRatio() const { return m_fMaxFarNearRatio; }
  void SetMaxFarNearRatio(float r) { m_fMaxFarNearRatio = r; }
  // Row-major 4x4.
  const float* GetWorldToCameraMatrix() const { return &m_aafWorldToCam[0][0]; }

  GePoint3 GetWorldLocation() const { return m_kWorld.translate; }
  GePoint3 GetWorldDirection() const;
  GePoint3 GetWorldUpVector() const;
  GePoint3 GetWorldRightVector() const;

  bool LookAtWorldPoint(const GePoint3& point, const GePoint3& up);
  // Outputs set to the largest float and false for points at or behind the eye, and while
  // the frustum has no width, height or depth (the matrix it would give cannot be built).
  bool ProjectToScreen(const GePoint3& point, float& x, float& y, float tolerance = 1e-5f) const;
  bool ProjectToScreenWithDepth(const GePoint3& point, float& x, float& y, float& depth, float tolerance = 1e-5f) const;
  void ViewPointToRay(float x, float y, GePoint3& origin, GePoint3& direction) const;
  bool WindowPointToRay(uint32_t x, uint32_t y, GePoint3& origin, GePoint3& direction,
                        const NiRenderTargetGroup* group = nullptr) const;

  void UpdateWorldToCameraMatrix();
  // False for a frustum of zero or non-finite width, height or depth.
  bool HasValidFrustum() const;
  void UpdateWorldData() override;
  void UpdateWorldBound() override;

protected:
  float m_aafWorldToCam[4][4] = {};
  NiFrustum m_kViewFrustum;
  float m_fMinNearPlaneDist = 0.1f;
  float m_fMaxFarNearRatio = 10000.0f;
  NiViewport m_kPort;
  float m_fLODAdjust = 1.0f;
};

using NiCameraPtr = NiPointer<NiCamera>;
