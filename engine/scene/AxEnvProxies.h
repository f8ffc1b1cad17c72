// Script handles on the live environment: the current map's sun-and-fog and weather objects
// (taken when the proxy is made, never refreshed, held weakly so a deleted object reads as none)
// and the graphics module's HDR and full-screen bump effects.
#pragma once
#include <string>

#include "base/GeTypes.h"
#include "engine/scene/GeSunLightFog.h"
#include "engine/scene/GeWeatherBoards.h"

// The HDR values as one set. GetHDR leaves a member at 0 when its shader constant cannot be read,
// so 0 may also mean that no value was available.
struct AxHDRParams {
  float BlurPercent = 0.0f;
  float SharpPercent = 0.0f;
  float PowerCoef = 0.0f;
  float ExpCoef = 0.0f;
};

// Settings of the full-screen bump. FullScreenBumpOn decides whether the rest counts: SetBump
// ignores the other members when it is false, and GetBump then leaves them at their defaults.
struct AxFullScreenBumpParams {
  bool FullScreenBumpOn = false;
  // SpeedX is exchanged with the helper's scrollSpeedU and SpeedY with scrollSpeedV.
  float SpeedX = 0.0f;
  float SpeedY = 0.0f;
  void SetTextureFileName(const std::string& name) { m_textureFileName = name; }
  // A null name changes nothing.
  void SetTextureFileName(const char* name) {
    if (name) m_textureFileName = name;
  }
  const std::string& GetTextureFileName() const { return m_textureFileName; }

private:
  // A name relative to the "FullScreenBump" folder, which the helper puts in front of it.
  std::string m_textureFileName;
};

// The fog fields of the live sun-and-fog object. Setters change the current values at once. A
// getter returns 0 when the object is gone, which cannot be told apart from a stored 0.
class AxFogProxy {
public:
  // Binds to the map that is current now; after a map change a new proxy is needed to reach the
  // new map's fog.
  AxFogProxy();
  void SetFogColor(const GeColor& c);
  GeColor GetFogColor() const;
  void SetFogStart(float v) { Set(GeEnvironmentSetting::FOG_START, v); }
  float GetFogStart() const { return Get(GeEnvironmentSetting::FOG_START); }
  void SetFogRange(float v) { Set(GeEnvironmentSetting::FOG_RANGE, v); }
  float GetFogRange() const { return Get(GeEnvironmentSetting::FOG_RANGE); }
  void SetFogDensity(float v) { Set(GeEnvironmentSetting::FOG_DENSITY, v); }
  float GetFogDensity() const { return Get(GeEnvironmentSetting::FOG_DENSITY); }
  void SetHFogStart(float v) { Set(GeEnvironmentSetting::HEIGHT_FOG_START, v); }
  float GetHFogStart() const { return Get(GeEnvironmentSetting::HEIGHT_FOG_START); }
  void SetHFogRange(float v) { Set(GeEnvironmentSetting::HEIGHT_FOG_RANGE, v); }
  float GetHFogRange() const { return Get(GeEnvironmentSetting::HEIGHT_FOG_RANGE); }
  void SetHFogDensity(float v) { Set(GeEnvironmentSetting::HEIGHT_FOG_DENSITY, v); }
  float GetHFogDensity() const { return Get(GeEnvironmentSetting::HEIGHT_FOG_DENSITY); }

private:
  // f indexes the settings array directly and covers a single float; the colour spans three and
  // has its own methods.
  void Set(GeEnvironmentSetting::Field f, float v);
  float Get(GeEnvironmentSetting::Field f) const;
  GeLiveHandle<GeSunLightFog> m_target;
};

// Works on the same GeSunLightFog object as AxFogProxy but on other fields, so the two can be used
// side by side.
class AxSunlightProxy {
public:
  AxSunlightProxy();
  // Stores the given vector negated and normalised (the light's travel direction).
  void SetSunlightDir(const GePoint3& towardsSun);
  // Gives back the stored, negated unit vector, not the one passed to SetSunlightDir.
  GePoint3 GetSunlightDir() const;
  void SetSunLightDiffuse(const GeColor& c) { SetColor(GeEnvironmentSetting::DIFFUSE, c); }
  GeColor GetSunlightDiffuse() const { return GetColor(GeEnvironmentSetting::DIFFUSE); }
  void SetSunLightAmbient(const GeColor& c) { SetColor(GeEnvironmentSetting::AMBIENT, c); }
  GeColor GetSunlightAmbient() const { return GetColor(GeEnvironmentSetting::AMBIENT); }

private:
  // f names the first of three consecutive floats; alpha is dropped on writing and read back as 0.
  void SetColor(GeEnvironmentSetting::Field f, const GeColor& c);
  GeColor GetColor(GeEnvironmentSetting::Field f) const;
  GeLiveHandle<GeSunLightFog> m_target;
};

// The live weather boards. The pairs use the same indices as AxWeatherConfig, so a range read from
// a preset can be passed straight to the matching setter.
class AxWeatherProxy {
public:
  AxWeatherProxy();
  void LoadEffectFile(const std::string& name);
  std::string GetEffectFile() const;
  void SetWeatherScale(float scale);
  // Gives 0 when the weather object is gone, whereas a preset that was never loaded reports 1.
  float GetWeatherScale() const;
  // x: the back board, y: the front board.
  void SetRotateScaleRange(const GePoint& p) { SetPair(0, p); }
  GePoint GetRotateScaleRange() const { return GetPair(0); }
  void SetLeftRightScaleRange(const GePoint& p) { SetPair(2, p); }
  GePoint GetLeftRightScaleRange() const { return GetPair(2); }
  void SetForwardBackScaleRange(const GePoint& p) { SetPair(4, p); }
  GePoint GetForwardBackScaleRange() const { return GetPair(4); }
  void SetUpDownScaleRange(const GePoint& p) { SetPair(6, p); }
  GePoint GetUpDownScaleRange() const { return GetPair(6); }
  void SetTransparent(float t);

private:
  // i is the even index that starts a pair: 0, 2, 4 or 6. The pair at 6 reaches entry 7, the last
  // of the eight.
  void SetPair(int i, const GePoint& p);
  GePoint GetPair(int i) const;
  GeLiveHandle<GeWeatherBoards> m_target;
};

// Holds no state, so an instance stays usable across map changes, and all instances see the same
// effects.
class AxPostProcessProxy {
public:
  void SetHDR(const AxHDRParams& params);
  AxHDRParams GetHDR() const;
  // Turning the bump on again with another texture replaces the running one; no stop is needed in
  // between.
  void SetBump(const AxFullScreenBumpParams& params);
  AxFullScreenBumpParams GetBump() const;
};
