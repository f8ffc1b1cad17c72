// The hooks through which interface animations act on a window: an anchor object, a transform
// about a centre, the values it had when an effect took hold, a mode and an own-components mask.
// The UI effect player drives it from a node of an effect scene.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

class GeUIEffectController;

// Centre, offset, the first factor (alpha) and the scale.
struct GeUIAnimTransform {
  float centerX = 0.0f;
  float centerY = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float factor = 1.0f;
  float scale = 1.0f;
};

// Modes: how an effect writes the transform.
enum : int32_t { GE_ANIM_UNDRIVEN = 0, GE_ANIM_ABSOLUTE = 1, GE_ANIM_RELATIVE = 2 };

// Own-components mask bits: the rest comes from the parent window's transform.
enum : int32_t { GE_ANIM_OWN_FACTOR = 0x1, GE_ANIM_OWN_OFFSET = 0x2, GE_ANIM_OWN_SCALE = 0x4 };

class GeAnimationControlObject {
public:
  virtual ~GeAnimationControlObject() = default;
  // The name of the effect node that drives this object.
  virtual std::string GetControlNodeName() { return std::string(); }
  virtual void OnTransformChanged() {}
  virtual GeRect GetReferenceRect() { return GeRect{}; }
  // The own record while driven (mode not 0), else null.
  virtual GeUIAnimTransform* GetTransform() { return m_iMode != GE_ANIM_UNDRIVEN ? &m_kTransform : nullptr; }
  // A run of the effect reached its end: true when it starts over, false when it stopped.
  virtual void OnPlayStateChanged(bool) {}

  // The controller the UI effect player keeps for the anchor object; null when not driven.
  GeUIEffectController* GetController();
  // Written by the effect player each time it evaluates the driving node, by mode: 0 resets to
  // the identity, 1 takes the values, 2 adds the offset to and multiplies the scale with the base
  // values; any other mode changes nothing. OnTransformChanged runs in every case.
  void SetControlTransform(float first, float scale, float offsetX, float offsetY);
  // Records the current offset and factors as the base values.
  void RecordBaseValues();

  void SetAnchorObject(GeAnimationControlObject* anchor) { m_pkAnchorObject = anchor; }
  GeAnimationControlObject* GetAnchorObject() const { return m_pkAnchorObject; }
  GeUIAnimTransform& Transform() { return m_kTransform; }
  const GeUIAnimTransform& Transform() const { return m_kTransform; }
  void SetMode(int32_t mode) { m_iMode = mode; }
  int32_t GetMode() const { return m_iMode; }
  void SetComponentMask(int32_t mask) { m_iComponentMask = mask; }
  int32_t GetComponentMask() const { return m_iComponentMask; }
  float GetBaseOffsetX() const { return m_fBaseOffsetX; }
  float GetBaseOffsetY() const { return m_fBaseOffsetY; }
  float GetBaseFactor() const { return m_fBaseFactor; }
  float GetBaseScale() const { return m_fBaseScale; }
  void SetBaseValues(float offsetX, float offsetY, float factor, float scale) {
    m_fBaseOffsetX = offsetX;
    m_fBaseOffsetY = offsetY;
    m_fBaseFactor = factor;
    m_fBaseScale = scale;
  }

  // Scales r about the transform's centre with its offset, then snaps to whole pixels.
  static void ScaleRectAbout(const GeUIAnimTransform& t, GeRect& r);

protected:
  GeAnimationControlObject* m_pkAnchorObject = nullptr;  // not owned
  GeUIAnimTransform m_kTransform;
  float m_fBaseOffsetX = 0.0f;
  float m_fBaseOffsetY = 0.0f;
  float m_fBaseFactor = 1.0f;
  float m_fBaseScale = 1.0f;
  int32_t m_iMode = GE_ANIM_UNDRIVEN;
  int32_t m_iComponentMask = 0;
};
