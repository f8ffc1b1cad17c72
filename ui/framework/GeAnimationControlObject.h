// The hooks through which interface animations act on a window: an anchor object, a transform
// about a centre, a mode word and a component mask. The controllers that drive them come later.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

// Centre, offset, a factor (alpha) and a scale.
struct GeUIAnimTransform {
  float centerX = 0.0f;
  float centerY = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float factor = 1.0f;
  float scale = 1.0f;
};

class GeAnimationControlObject {
public:
  virtual ~GeAnimationControlObject() = default;
  virtual std::string GetControlNodeName() { return std::string(); }
  virtual void OnTransformChanged() {}
  virtual GeRect GetReferenceRect() { return GeRect{}; }
  virtual GeUIAnimTransform* GetTransform() { return nullptr; }
  virtual void OnPlayStateChanged(bool) {}

  void SetAnchorObject(GeAnimationControlObject* anchor) { m_pkAnchorObject = anchor; }
  GeAnimationControlObject* GetAnchorObject() const { return m_pkAnchorObject; }
  GeUIAnimTransform& Transform() { return m_kTransform; }
  void SetMode(uint32_t mode) { m_uiMode = mode; }
  uint32_t GetMode() const { return m_uiMode; }
  void SetComponentMask(uint32_t mask) { m_uiComponentMask = mask; }
  uint32_t GetComponentMask() const { return m_uiComponentMask; }

  // Scales r about the transform's centre with its offset, then snaps to whole pixels.
  static void ScaleRectAbout(const GeUIAnimTransform& t, GeRect& r);

protected:
  GeAnimationControlObject* m_pkAnchorObject = nullptr;  // not owned
  GeUIAnimTransform m_kTransform;
  uint32_t m_uiMode = 0;
  uint32_t m_uiComponentMask = 0;
};
