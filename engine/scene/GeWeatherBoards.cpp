/*
 * Loads a weather model, gives its boards their materials and moves it with the camera. Read
 * stores the scales and loads the effect; Prepare runs once per loaded model, at loading or at the
 * first Update that finds a root. Update turns camera motion into two running values,
 * m_rotateDistance for turns and m_scroll for moves, and uploads them with the board scales.
 * Render then draws what Update has placed.
 */
#include "engine/scene/GeWeatherBoards.h"

#include <cmath>
#include <optional>

#include "base/GeGbk.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

constexpr float kWeatherPi = 3.1415927f;
// Shared by all instances and kept when a new effect is loaded. Empty means no camera was seen
// yet, which makes the first turn 0.
std::optional<float> g_previousYaw;

// Starts at 8 because slots 0 to 7 of m_names belong to the board scales, in the order of
// m_boardScales.
enum { CAMERA_ROTATE = 8, EYE_RIGHT, PLAYER_DIR, TRANSPARENTS };

void ApplyBoardMaterial(NiAVObject* object, NiMaterial* material) {
  if (!object || !material) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    geometry->ApplyMaterial(material);
  } else if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyBoardMaterial(node->GetAt(i), material);
  }
}

bool BoardNameHas(NiAVObject* object, const char* part) {
  const char* name = object->GetName().c_str();
  return name && GbkFindNoCase(name, part) != std::string_view::npos;
}

void FindBoards(NiAVObject* object) {
  if (!object) return;
  const bool back = BoardNameHas(object, "weather_B"), front = BoardNameHas(object, "weather_F");
  if (back) ApplyBoardMaterial(object, GeEnvironmentShaderMaterial("WeatherBackBoard"));
  if (front) ApplyBoardMaterial(object, GeEnvironmentShaderMaterial("WeatherFrontBoard"));
  // A matching node has already passed its material to its whole subtree; going on could give a
  // nested board another one.
  if (back || front) return;
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) FindBoards(node->GetAt(i));
  }
}

}  // namespace

GeWeatherBoards::GeWeatherBoards()
    : m_names{NiInternedString("g_fBackBoardRotateScale"),      NiInternedString("g_fFrontBoardRotateScale"),
              NiInternedString("g_fBackBoardLeftRightScale"),   NiInternedString("g_fFrontBoardLeftRightScale"),
              NiInternedString("g_fBackBoardForwardBackScale"), NiInternedString("g_fFrontBoardForwardBackScale"),
              NiInternedString("g_fBackBoardUpDownScale"),      NiInternedString("g_fFrontBoardUpDownScale"),
              NiInternedString("g_fCameraRotateDistance"),      NiInternedString("g_EyeRight"),
              NiInternedString("g_PlayerDir"),                  NiInternedString("g_fTransparents")} {}

void GeWeatherBoards::ResetPreviousYaw() { g_previousYaw.reset(); }

bool GeWeatherBoards::Read(GeEnvChunkReader& in) {
  float values[9];
  std::string name;
  bool ok = true;
  // Stops reading at the first failure. No member is touched until all nine floats and the name
  // are in.
  for (float& v : values) ok = ok && in.ReadF32(v);
  if (!ok || !in.ReadName(name)) {
    WriteLog("Scene", GE_LOG_ERROR, "environment: WEAT chunk cut short");
    return false;
  }
  for (int i = 0; i < 8; ++i) m_boardScales[i] = std::isfinite(values[i]) ? values[i] : 0.0f;
  m_weatherScale = std::isfinite(values[8]) ? values[8] : 1.0f;
  // Comes last because loading may call Prepare, which applies m_weatherScale. A model that fails
  // to load does not make Read fail.
  LoadEffectFile(name);
  return true;
}

void GeWeatherBoards::LoadEffectFile(const std::string& name) {
  m_rotateDistance = 0.0f;
  m_scroll = GePoint3{};
  m_effectName = name;
  m_model = nullptr;
  m_prepared = false;
  std::string path;
  // An empty or unresolved name leaves no model, and Update and Render then do nothing.
  if (name.empty() || !GeEnvironmentPath("SceneWeatherEffect", name, path)) return;
  m_model = GeModel::Create(path.c_str(), kEnvironmentModelKind, false);
  if (m_model && m_model->GetRoot()) Prepare();
}

void GeWeatherBoards::Prepare() {
  if (!m_model || !m_model->GetRoot()) return;
  FindBoards(m_model->GetRoot());
  m_model->SetScale(m_weatherScale);
  m_prepared = true;
}

// Rescales the loaded model only: the stored scale is the preset's, applied at each preparation.
void GeWeatherBoards::SetWeatherScale(float scale) {
  if (!std::isfinite(scale) || !m_model) return;
  // A negative scale mirrors the boards: they are drawn from both sides.
  if (NiNode* root = m_model->GetRoot(); root && scale < 0.0f) {
    // An existing stencil property is reused, so repeated calls add no second one.
    auto* stencil = static_cast<NiStencilProperty*>(root->GetProperty(NiProperty::STENCIL));
    if (!stencil) {
      stencil = new NiStencilProperty;
      root->AddProperty(stencil);
    }
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    root->UpdateProperties();
  }
  // A scale of -2 gives size 2 with both sides drawn. The two-sided mode stays when a positive
  // scale follows.
  m_model->SetScale(std::fabs(scale));
}

void GeWeatherBoards::Update(float dt) {
  if (!m_model || !m_model->GetRoot()) return;
  if (!m_prepared) Prepare();
  // Uploaded on each update, so SetBoardScale takes effect at the next one.
  for (int i = 0; i < 8; ++i) GeSetEnvironmentConstant(m_names[i], 4, &m_boardScales[i]);
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  if (camera) {
    const float yaw = camera->GetYawDegrees();
    if (!g_previousYaw) g_previousYaw = yaw;
    // The turn in radians, times 0.6: from 270 to 280 degrees a is about 0.105, and
    // m_rotateDistance falls by that much.
    const float a = (yaw - *g_previousYaw) / 180.0f * kWeatherPi * 0.6f;
    g_previousYaw = yaw;
    m_rotateDistance -= a;
    // Dividing by 0.6 gives back the true angle, about 0.175 for those 10 degrees. The scroll is
    // turned against it: at 90 degrees (1, 0) becomes (0, -1). Both new parts need the old x and
    // y, so they are built as one point before the assignment.
    const float theta = a / 0.6f, c = std::cos(theta), s = std::sin(theta);
    // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1) times the offset as a column.
    m_scroll = GePoint3{c * m_scroll.x + s * m_scroll.y, -s * m_scroll.x + c * m_scroll.y, m_scroll.z};
    GeSetEnvironmentConstant(m_names[CAMERA_ROTATE], 4, &m_rotateDistance);
  }
  NiCamera* engineCamera = camera ? camera->GetNiCamera() : nullptr;
  if (engineCamera) {
    const GeMatrix3& world = engineCamera->GetWorldRotate();
    GePoint3 forward;
    world.GetCol(0, forward);
    // Dropping the height keeps the boards upright: they follow the camera's heading but not its
    // pitch.
    forward.z = 0.0f;
    forward.Unitize();
    const GePoint3 up{0.0f, 0.0f, 1.0f};
    // A forward of (0, 1, 0) gives a right of (1, 0, 0), and the matrix below is then the
    // identity.
    const GePoint3 right = GePoint3::UnitCross(forward, up);
    // Columns right, forward, up, row-major.
    const float rotation[9] = {right.x, forward.x, up.x, right.y, forward.y, up.y, right.z, forward.z, up.z};
    m_model->SetRotate(rotation);
    GePoint3 eyeRight;
    // An NiCamera looks along its local X axis and has its right along Z, hence columns 0 and 2.
    // This one is sent as it is, not flattened.
    world.GetCol(2, eyeRight);
    const float eye[3] = {eyeRight.x, eyeRight.y, eyeRight.z};
    GeSetEnvironmentConstant(m_names[EYE_RIGHT], 12, eye);
  }
  // Without a scene camera the model keeps its last place and only its animation runs on.
  if (!camera) {
    m_model->AdvanceTime(dt);
    return;
  }
  const GePoint3 look = camera->GetFinalLookAt(), eye = camera->GetFinalPosition();
  float nearDistance = 0.0f, midDistance = 0.0f, farDistance = 0.0f;
  camera->GetDistances(nearDistance, midDistance, farDistance);
  const float d = farDistance + 500.0f;
  GePoint3 toLook = look - eye, anchor = look;
  // Limits how far from the eye the model sits: with a far distance of 1600, d is 2100, and a
  // look-at point 3000 away is pulled in to 2100 on the same line.
  if (toLook.Length() > d) {
    toLook.Unitize();
    anchor = eye + toLook * d;
  }
  // The zero point stands for no anchor yet; taking the present one keeps the first step from
  // counting as a long move.
  if (m_lastAnchor == GePoint3{}) m_lastAnchor = anchor;
  // A move of 250 units adds 0.05. It is added after the turn above, so only earlier scroll is
  // rotated.
  m_scroll += (anchor - m_lastAnchor) / 5000.0f;
  m_lastAnchor = anchor;
  const float dir[3] = {m_scroll.x, m_scroll.y, m_scroll.z};
  GeSetEnvironmentConstant(m_names[PLAYER_DIR], 12, dir);
  m_model->SetTranslate(anchor.x, anchor.y, anchor.z);
  m_model->AdvanceTime(dt);
}

void GeWeatherBoards::Render() {
  if (!m_model || !m_model->GetRoot()) return;
  // Sent here and not in Update, so a change made between the two still shows in the same frame.
  GeSetEnvironmentConstant(m_names[TRANSPARENTS], 4, &m_transparency);
  m_model->Render();
}
