// Drawable leaves of the scene graph. Only the render states each geometry hands to the
// renderer stand yet; the data, materials and shapes' own streaming come with geometry.
#pragma once
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiProperty.h"

class NiGeometry : public NiAVObject {
  NiDeclareRTTI
public:
  NiPropertyState* GetPropertyState() const { return m_spPropertyState; }
  NiDynamicEffectState* GetEffectState() const { return m_spEffectState; }
  void SetPropertyState(NiPropertyState* state) { m_spPropertyState = state; }
  void SetEffectState(NiDynamicEffectState* state) { m_spEffectState = state; }

protected:
  NiGeometry() = default;

  NiPropertyStatePtr m_spPropertyState;
  NiPointer<NiDynamicEffectState> m_spEffectState;
};

class NiTriBasedGeom : public NiGeometry {
  NiDeclareRTTI
protected:
  NiTriBasedGeom() = default;
};

class NiTriShape : public NiTriBasedGeom {
  NiDeclareRTTI
public:
  NiTriShape() = default;
};

class NiTriStrips : public NiTriBasedGeom {
  NiDeclareRTTI
public:
  NiTriStrips() = default;
};
