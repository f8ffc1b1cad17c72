// The weather ("WEAT" chunk: eight board scales, the weather scale, a 128-byte effect name): a
// model whose "weather_B" and "weather_F" boards get the board shaders, kept in front of the camera
// and scrolled with its moves and turns through twelve shader constants.
#pragma once
#include <string>

#include "engine/scene/GeLiveHandle.h"
#include "engine/scene/GeSceneSky.h"

class GeWeatherBoards {
public:
  GeWeatherBoards();
  bool Read(GeEnvChunkReader& in);
  void LoadEffectFile(const std::string& name);
  // Rescales the loaded model and keeps the scale for the next preparation and the script getter.
  void SetWeatherScale(float scale);
  float GetWeatherScale() const { return m_weatherScale; }
  void Update(float dt);
  void Render();

  GeModel* GetModel() const { return m_model; }
  const std::string& GetEffectName() const { return m_effectName; }
  bool IsPrepared() const { return m_prepared; }
  float GetRotateDistance() const { return m_rotateDistance; }
  const GePoint3& GetScroll() const { return m_scroll; }
  const GePoint3& GetLastAnchor() const { return m_lastAnchor; }
  void SetTransparency(float t) { m_transparency = t; }
  float GetTransparency() const { return m_transparency; }
  // The eight board scales in chunk order (back, front for rotate, left-right, forward-back, up-down).
  static constexpr int kBoardScales = 8;
  float GetBoardScale(int i) const { return i >= 0 && i < kBoardScales ? m_boardScales[i] : 0.0f; }
  void SetBoardScale(int i, float v) {
    if (i >= 0 && i < kBoardScales) m_boardScales[i] = v;
  }
  // A weak handle for script proxies.
  GeLiveHandle<GeWeatherBoards> GetHandle() const { return GeLiveHandle<GeWeatherBoards>(&m_registration); }

  // The process-wide previous camera yaw; forgotten only here (tests).
  static void ResetPreviousYaw();

private:
  void Prepare();

  std::string m_effectName;
  float m_weatherScale = 1.0f;
  float m_boardScales[8] = {};
  float m_rotateDistance = 0.0f;
  GePoint3 m_scroll;
  NiPointer<GeModel> m_model;
  float m_transparency = 1.0f;
  NiInternedString m_names[12];
  GePoint3 m_lastAnchor;
  bool m_prepared = false;
  GeLiveHandle<GeWeatherBoards>::Registration m_registration{this};
};
