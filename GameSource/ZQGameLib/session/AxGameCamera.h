// The game camera system: a right-button drag turns and tilts the world camera around the player
// while the cursor stays hidden in place; it sets the starting tilt on entering the world, takes
// the scripts' tilt limits, and in video mode Q and E raise and lower the look-at point.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class GeSceneCameraImpl;

class AxGameCamera : public AxGameSystem {
public:
  static constexpr float kEnterPitch = 34.0f;        // degrees
  static constexpr float kDragDelay = 0.05f;         // seconds from the press to a drag
  static constexpr int32_t kFastMovePixels = 40;     // a faster horizontal move starts a drag at once
  static constexpr float kLookAtSpeed = 100.0f;      // units per second in video mode
  static constexpr float kChunkWidth = 3200.0f;
  static constexpr int32_t kKeyQ = 81, kKeyE = 69;

  AxGameCamera();
  ~AxGameCamera() override;
  // The live instance, or null.
  static AxGameCamera* GetInstance();

  void OnEnterWorld() override;
  void OnLeaveWorld() override;
  void Update(float seconds) override;
  // Any mouse button event ends a drag or a pending press first.
  void OnInputEvent(GeInputEvent& event) override;
  void OnTimer() override;
  void OnRButtonDown(GeInputEvent& event) override;
  void OnMouseMove(GeInputEvent& event) override;
  void OnKeyDown(GeInputEvent& event) override;
  void OnKeyUp(GeInputEvent& event) override;

  // The scene camera's lower and upper pitch limits (degrees).
  void SetPitchLimits(float lower, float upper);
  void SetTurnSpeed(float degreesPerPixel) { m_turnSpeed = degreesPerPixel; }
  float GetTurnSpeed() const { return m_turnSpeed; }
  bool IsDragging() const { return m_dragging; }
  bool IsPending() const { return m_pending; }
  float GetHeightDirection() const { return m_heightDirection; }

private:
  void StartDrag();
  void EndDrag();
  void Turn(int32_t dx, int32_t dy);

  float m_heightDirection = 0.0f;
  bool m_dragging = false;
  bool m_pending = false;
  float m_turnSpeed = 0.25f;
  float m_pendingTime = 0.0f;
  int32_t m_savedCursor[2] = {0, 0};
  int32_t m_pressPosition[2] = {0, 0};
  double m_pressClock = 0.0;
  double m_clock = 0.0;
};

// The scene camera of the scene module, or null.
GeSceneCameraImpl* GetWorldSceneCamera();
// "AxSetCameraPitch": the camera system's pitch limits; nothing without the system.
void AxSetCameraPitch(float lower, float upper);
// "SetVideoMode": the process-wide video-mode flag (the scene camera's, which also lets the zoom
// speed change).
void SetVideoMode(bool on);
bool IsVideoMode();
// The camera rotation speed option: turn speed 0.25 + (value - 2) / 10 when the system exists.
void SetCameraTurnSpeedOption(int32_t value);
