// Lights: dimmer and colours, point-light attenuation, the derived world direction of
// directional and spot lights, spot cone angles. NIF blocks: the dynamic-effect part, dimmer,
// ambient, diffuse, specular; point lights add three attenuation floats; spot lights the
// outer angle, the inner angle (20.2.0.5 on) and the exponent.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"

class NiLight : public NiDynamicEffect {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // The renderer purges its device data for the light first.
  ~NiLight() override;

  float GetDimmer() const { return m_fDimmer; }
  void SetDimmer(float dimmer) { m_fDimmer = dimmer; }
  const NiColor& GetAmbientColor() const { return m_kAmb; }
  void SetAmbientColor(const NiColor& c) { m_kAmb = c; }
  const NiColor& GetDiffuseColor() const { return m_kDiff; }
  void SetDiffuseColor(const NiColor& c) { m_kDiff = c; }
  const NiColor& GetSpecularColor() const { return m_kSpec; }
  void SetSpecularColor(const NiColor& c) { m_kSpec = c; }
  // Device data, owned by the renderer.
  void* GetRendererData() const { return m_pvRendererData; }
  void SetRendererData(void* data) { m_pvRendererData = data; }

protected:
  NiLight();
  void CopyMembers(NiLight* dest, NiCloningProcess& process);

  float m_fDimmer = 1.0f;
  NiColor m_kAmb{1.0f, 1.0f, 1.0f};
  NiColor m_kDiff{1.0f, 1.0f, 1.0f};
  NiColor m_kSpec{1.0f, 1.0f, 1.0f};
  void* m_pvRendererData = nullptr;
};

class NiAmbientLight : public NiLight {
  NiDeclareRTTI
  NiDeclareCreate(NiAmbientLight)
  NiDeclareClone(NiAmbientLight)
  NiDeclareViewerStrings
public:
  NiAmbientLight();
};

class NiPointLight : public NiLight {
  NiDeclareRTTI
  NiDeclareCreate(NiPointLight)
  NiDeclareClone(NiPointLight)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPointLight();

  float GetConstantAttenuation() const { return m_fAtten0; }
  float GetLinearAttenuation() const { return m_fAtten1; }
  float GetQuadraticAttenuation() const { return m_fAtten2; }
  void SetConstantAttenuation(float a) { m_fAtten0 = a; }
  void SetLinearAttenuation(float a) { m_fAtten1 = a; }
  void SetQuadraticAttenuation(float a) { m_fAtten2 = a; }

  void UpdateWorldData() override;

protected:
  float m_fAtten0 = 0.0f;
  float m_fAtten1 = 1.0f;
  float m_fAtten2 = 0.0f;
};

class NiDirectionalLight : public NiLight {
  NiDeclareRTTI
  NiDeclareCreate(NiDirectionalLight)
  NiDeclareClone(NiDirectionalLight)
  NiDeclareViewerStrings
public:
  NiDirectionalLight();

  // The light's model x axis in world space, set by the world update.
  const GePoint3& GetWorldDirection() const { return m_kWorldDir; }
  void UpdateWorldData() override;

protected:
  GePoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
};

class NiSpotLight : public NiPointLight {
  NiDeclareRTTI
  NiDeclareCreate(NiSpotLight)
  NiDeclareClone(NiSpotLight)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiSpotLight();

  const GePoint3& GetWorldDirection() const { return m_kWorldDir; }
  // Angles in degrees; their cosines follow.
  float GetOuterSpotAngle() const { return m_fOuterSpotAngle; }
  float GetInnerSpotAngle() const { return m_fInnerSpotAngle; }
  void SetOuterSpotAngle(float degrees);
  void SetInnerSpotAngle(float degrees);
  float GetSpotExponent() const { return m_fSpotExponent; }
  void SetSpotExponent(float e) { m_fSpotExponent = e; }
  float GetCosOuterSpotAngle() const { return m_fCosOuterSpotAngle; }
  float GetCosInnerSpotAngle() const { return m_fCosInnerSpotAngle; }

  void UpdateWorldData() override;

protected:
  GePoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
  float m_fOuterSpotAngle = 0.0f;
  float m_fInnerSpotAngle = 0.0f;
  float m_fSpotExponent = 1.0f;
  float m_fCosOuterSpotAngle = 1.0f;
  float m_fCosInnerSpotAngle = 1.0f;
};

using NiLightPtr = NiPointer<NiLight>;
using NiPointLightPtr = NiPointer<NiPointLight>;
using NiSpotLightPtr = NiPointer<NiSpotLight>;
