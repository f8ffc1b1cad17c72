/*
 * Draws debug text in two stages: OnTimer formats the shown statistics into stored strings, and
 * Render draws those strings, so their figures can be older than the picture. The camera block is
 * the exception, as Render reads the camera and formats it on each call. The constructor registers
 * the object in g_screenInfo, through which the script functions reach its flags.
 */
#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "GameSource/ZQGameLib/session/AxAppClock.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeLoaderQueue.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeFont.h"
#include "net/NetSystem.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

AxScreenInfoSystem* g_screenInfo = nullptr;

constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;

// Text beyond 255 bytes is cut by vsnprintf; a formatting error gives an empty string.
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(text);
}

// A missing manager counts as 0 units.
int Count(const UnitIdMap* units) { return units ? static_cast<int>(units->GetUnits().size()) : 0; }
int Count(const AxEntityMng* entities) { return entities ? static_cast<int>(entities->GetObjects().size()) : 0; }

}  // namespace

AxScreenInfoSystem::AxScreenInfoSystem() {
  g_screenInfo = this;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  SetFont(ui ? ui->GetDefaultFont() : nullptr);
  SetInterval(1.0f);
}

void AxScreenInfoSystem::SetFont(GeFont* font) {
  m_font = font;
  m_lineHeight = font ? font->GetLineHeight() : 0.0f;
}

AxScreenInfoSystem::~AxScreenInfoSystem() {
  // Cleared only while it still names this object: if a newer overlay was built before this one
  // goes, the newer one stays registered.
  if (g_screenInfo == this) g_screenInfo = nullptr;
}

AxScreenInfoSystem* AxScreenInfoSystem::GetInstance() { return g_screenInfo; }

void AxScreenInfoSystem::OnKeyDown(GeInputEvent& event) {
  // The frame-rate text is refreshed only while shown, so after switching on, the last text stays
  // until the next timer tick.
  if (event.body.key.key == kToggleKey) m_showFps = !m_showFps;
}

void AxScreenInfoSystem::OnTimer() {
  if (m_showFps) m_fpsLine = Format("FPS=%.1f", double(GetAppFps()));
  if (!m_showStatistics) return;
  MainWorldState* world = MainWorldState::Instance();
  if (world && world->GetPlayerManager() && world->GetNpcManager() && world->GetClientManManager()) {
    // One is added to the player manager's count: 4 units there show as 5.
    m_lines[kExecution] = Format("执行队列--角色数: %d, NPC/怪物数: %d, 物件数: %d", Count(world->GetPlayerManager()) + 1,
                                 Count(world->GetNpcManager()), Count(GetEntityMng()));
    // The invalid-object keeper holds nothing yet.
    m_lines[kWaiting] = Format("等待队列--角色数: %d, NPC/怪物数: %d, 物件数: %d", 0, 0, 0);
  }
  // The network, loading and delay lines are rewritten on every tick while statistics are on; a
  // missing source shows as 0 in them.
  NetSystem* net = GetNetSystem();
  m_lines[kNetwork] = Format("网络吞吐量--%u(包/帧)", net ? net->GetPacketsPerFrame() : 0u);
  GeFactoryModuleImpl* factory = GeFactoryModuleImpl::Peek();
  GeLoaderQueue* loader = factory ? factory->GetLoaderQueue() : nullptr;
  m_lines[kLoading] = Format("后台加载中--角色特效相关：%d(高),%d(低) 地形相关：%d", loader ? loader->GetLoadingCount(0) : 0,
                             loader ? loader->GetLoadingCount(1) : 0, loader ? loader->GetTerrainLoadingCount() : 0);
  AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance();
  m_lines[kDelay] = Format("响应延迟--平均：%d, 当前：%d", heartBeat ? heartBeat->GetAverageLatencyMs() : 0,
                           heartBeat ? heartBeat->GetCurrentLatencyMs() : 0);
  if (UCinematicManager* cinematics = GetCinematicManager())
    m_lines[kCinematics] = Format("cmt数量：%d", int(cinematics->GetCount()));
  // The interface layers keep no avatar cache yet: the avatar line keeps its text.
}

// Needs a font, which Render checks. Moves y down by two line heights for the next call: with a
// height of 14, lines start at 150, 178, 206.
void AxScreenInfoSystem::DrawLine(const std::string& text, float& y) const {
  static const GeColor kYellow{1.0f, 1.0f, 0.0f, 1.0f};
  static const GeColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
  const GeRect box{10.0f, y, 400.0f, 30.0f};
  const GeRect clip{0.0f, 0.0f, 2048.0f, 2048.0f};
  m_font->DrawText(text.c_str(), box, clip, &kYellow, 0, 0, 0, &kRed, nullptr, -100, 0, 1.0f, nullptr);
  y += 2.0f * m_lineHeight;
}

void AxScreenInfoSystem::Render() {
  if (!m_font) return;
  float y = 150.0f;
  if (m_showFps) DrawLine(m_fpsLine, y);
  if (m_showStatistics) {
    // This list sets the order on screen, which differs from the enum: loading comes before
    // network. An empty line still takes its row.
    for (Line line : {kExecution, kWaiting, kLoading, kNetwork, kDelay, kAvatar, kCinematics}) DrawLine(m_lines[line], y);
  }
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  // The camera block continues at the y reached so far, so it moves up when the blocks above are
  // hidden.
  if (!m_showCameraInfo || !camera) return;
  DrawLine("Camera Info:", y);
  const GePoint3& p = camera->GetFinalPosition();
  const GePoint3& at = camera->GetFinalLookAt();
  std::ostringstream where;
  where << "Position: (" << p.x << ", " << p.y << ", " << p.z << ")   " << " LookAt: (" << at.x << ", " << at.y << ", "
        << at.z << ")   ";
  DrawLine(where.str(), y);
  std::ostringstream view;
  // The camera's angles are in radians: 0.5 shows as about 28.65 degrees.
  view << "Pitch: " << camera->GetFinalPitch() * kRadiansToDegrees << " Yaw: " << camera->GetFinalYaw() * kRadiansToDegrees
       << " Distance: " << camera->GetFinalDistance();
  DrawLine(view.str(), y);
}

void AxShowStatistic(bool on) {
  // A call without an overlay is lost, since a new one starts with its flags off.
  if (g_screenInfo) g_screenInfo->SetShowStatistics(on);
}

void AxShowCameraInfo(bool on) {
  if (g_screenInfo) g_screenInfo->SetShowCameraInfo(on);
}
