/*
 * Turns a right-button press into a camera drag and moves the world camera from cursor offsets.
 * OnRButtonDown only marks the press as pending; Update starts the drag after the delay, or
 * OnMouseMove starts it sooner on a fast move. While dragging, Turn puts the cursor back to its
 * saved point after each move, so every offset is measured from the same place. EndDrag undoes
 * what StartDrag did to the capture and the cursor.
 */
#include "GameSource/ZQGameLib/session/AxGameCamera.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeInputModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/TerrainRenderSettings.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

AxGameCamera* g_camera = nullptr;
constexpr int kCursorDragBit = 2;

GeUICursor* DragCursor() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetCursorState() : nullptr;
}

HWND CaptureWindow() {
  GeInputModuleImpl* input = GeInputModuleImpl::Peek();
  return input ? input->GetWindowHandle() : nullptr;
}

void SetAllPitches(GeSceneCameraImpl* camera, float degrees) {
  if (camera) camera->SetPitches(degrees, degrees, degrees);
}

}  // namespace

GeSceneCameraImpl* GetWorldSceneCamera() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneCamera() : nullptr;
}

AxGameCamera::AxGameCamera() {
  g_camera = this;
  SetInterval(0.1f);
}

AxGameCamera::~AxGameCamera() {
  // Cleared only if it still points here, so destroying an older instance does not drop a newer
  // one.
  if (g_camera == this) g_camera = nullptr;
}

AxGameCamera* AxGameCamera::GetInstance() { return g_camera; }

void AxGameCamera::OnEnterWorld() { SetAllPitches(GetWorldSceneCamera(), kEnterPitch); }

// Leaving in the middle of a drag must still release the mouse capture and show the cursor again.
void AxGameCamera::OnLeaveWorld() { EndDrag(); }

void AxGameCamera::Update(float seconds) {
  AxGameSystem::Update(seconds);
  m_clock += seconds;
  if (m_pending) {
    m_pendingTime += seconds;
    if (m_pendingTime >= kDragDelay) StartDrag();
  }
  if (m_heightDirection != 0.0f) {
    if (GeSceneCameraImpl* camera = GetWorldSceneCamera())
      camera->SetExtraHeight(camera->GetExtraHeight() + m_heightDirection * kLookAtSpeed * seconds);
  }
}

void AxGameCamera::OnInputEvent(GeInputEvent& event) {
  // EndDrag comes before the base class call, so a press that OnRButtonDown records during that
  // call stays pending.
  if (event.kind == GE_INPUT_MOUSE_BUTTON) EndDrag();
  AxGameSystem::OnInputEvent(event);
}

void AxGameCamera::OnTimer() {
  if (MainWorldState* world = MainWorldState::Instance()) world->RefreshHover();
}

void AxGameCamera::OnRButtonDown(GeInputEvent& event) {
  m_pressClock = m_clock;
  m_pendingTime = 0.0f;
  m_pending = true;
  m_pressPosition[0] = event.body.button.x;
  m_pressPosition[1] = event.body.button.y;
}

void AxGameCamera::OnMouseMove(GeInputEvent& event) {
  if (m_pending) {
    const int32_t dx = std::abs(static_cast<int32_t>(event.body.move.x) - m_pressPosition[0]);
    // A press at x 300 followed by a move to 345 within 0.03 s is 45 pixels, above 40, and starts
    // the drag without waiting for Update. Only horizontal distance counts.
    if (dx > kFastMovePixels && m_clock - m_pressClock < kDragDelay) {
      StartDrag();
      event.handled = 1;
    }
    return;
  }
  if (!m_dragging) return;
  POINT now{};
  ::GetCursorPos(&now);
  // Putting the cursor back in Turn causes a further mouse move at the saved point; it is
  // swallowed here because it carries no offset.
  if (now.x == m_savedCursor[0] && now.y == m_savedCursor[1]) {
    event.handled = 1;
    return;
  }
  Turn(now.x - m_savedCursor[0], now.y - m_savedCursor[1]);
}

void AxGameCamera::OnKeyDown(GeInputEvent& event) {
  if (!IsVideoMode()) return;
  if (event.body.key.key == kKeyQ) m_heightDirection = 1.0f;
  else if (event.body.key.key == kKeyE) m_heightDirection = -1.0f;
}

// Video mode is not checked, so a release stops the motion even if the mode was switched off while
// the key was held.
void AxGameCamera::OnKeyUp(GeInputEvent& event) {
  if (event.body.key.key == kKeyQ || event.body.key.key == kKeyE) m_heightDirection = 0.0f;
}

void AxGameCamera::SetPitchLimits(float lower, float upper) {
  GeSceneCameraImpl* camera = GetWorldSceneCamera();
  if (!camera) return;
  camera->SetMinPitch(lower);
  camera->SetMaxPitch(upper);
}

void AxGameCamera::StartDrag() {
  m_pendingTime = 0.0f;
  m_pending = false;
  m_dragging = true;
  ::SetCapture(CaptureWindow());
  if (GeUICursor* cursor = DragCursor()) cursor->SetShown(false, kCursorDragBit);
  POINT at{};
  ::GetCursorPos(&at);
  // Taken from GetCursorPos and not from the event, because SetCursorPos in Turn expects screen
  // coordinates.
  m_savedCursor[0] = at.x;
  m_savedCursor[1] = at.y;
}

void AxGameCamera::EndDrag() {
  // A button event without a drag must not release a capture or show a cursor that this class did
  // not take or hide.
  if (m_dragging) {
    ::ReleaseCapture();
    if (GeUICursor* cursor = DragCursor()) cursor->SetShown(true, kCursorDragBit);
  }
  m_dragging = false;
  m_pending = false;
  m_pendingTime = 0.0f;
}

// The cursor goes back first, even when there is no camera, so it stays in place during the drag.
// At 0.25 degrees per pixel, 40 pixels turn the view by 10 degrees.
void AxGameCamera::Turn(int32_t dx, int32_t dy) {
  ::SetCursorPos(m_savedCursor[0], m_savedCursor[1]);
  GeSceneCameraImpl* camera = GetWorldSceneCamera();
  if (!camera) return;
  camera->SetYawDegrees(camera->GetYawDegrees() + static_cast<float>(dx) * m_turnSpeed);
  // The pitches are kept equal: the middle one is the current pitch.
  float nearPitch = 0.0f, midPitch = 0.0f, farPitch = 0.0f;
  camera->GetPitches(nearPitch, midPitch, farPitch);
  const float pitch = midPitch + static_cast<float>(dy) * m_turnSpeed;
  const float radius = static_cast<float>(GetTerrainRenderSettings().visibleCounts[1]);
  // Half the diagonal of the visible square of chunks, plus a margin of 1000. A radius of 4 gives
  // about 21365; the far plane is only ever raised to this, not lowered.
  const float floor = std::sqrt(2.0f) * ((radius + 0.5f) * kChunkWidth) + 1000.0f;
  if (camera->GetFarPlane() < floor) camera->SetFarPlane(floor);
  SetAllPitches(camera, pitch);
}

void AxSetCameraPitch(float lower, float upper) {
  if (AxGameCamera* camera = AxGameCamera::GetInstance()) camera->SetPitchLimits(lower, upper);
}

void SetVideoMode(bool on) { VideoModeFlag = on; }

bool IsVideoMode() { return VideoModeFlag; }

// Option 2 gives the default speed of 0.25 and option 5 gives 0.55.
void SetCameraTurnSpeedOption(int32_t value) {
  if (AxGameCamera* camera = AxGameCamera::GetInstance())
    camera->SetTurnSpeed(0.25f + static_cast<float>(value - 2) / 10.0f);
}
