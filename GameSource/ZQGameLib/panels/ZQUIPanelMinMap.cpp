/*
 * Keeps a mini-map centred on the player and routes the panel's clicks to movement, zoom, filters,
 * folding and other panels. Refresh is the hub: it settles the picture, its scale and the view
 * offset, and then marks, frame, arrows and unit icons are placed from those values. WorldToMini
 * turns world positions into pixels on the scaled picture, so a zoom change has to place
 * everything again, which ApplyZoom does. Marks, icons and route dots come from pools of windows
 * that are hidden and reused rather than destroyed. OnInit must run first, because it resolves the
 * controls and records the layout sizes the later arithmetic uses.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/winfiles.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUINif.h"

// The position of a name here is its Control value, as OnInit fills m_controls by the same index.
// The order must match the enum, and the four check boxes must stay adjacent because code reaches
// them as kChkBox1 + i.
const char* const ZQUIPanelMinMap::kControlNames[kControlCount] = {
    "MinMapForm2", "MinMap_Mall", "MinMap_Farm", "MinMapRegion1", "MinMapRegion2", "MinMap_ScrollBG", "MinMapName",
    "MinMapPos", "MinMapForm2Hide", "MinMapForm2Show", "MinMap_IndicationBg", "MinMap_Image", "MiniMap_BG",
    "MinMap_Obj", "MinMap_StartImage", "MinMap_Point", "MinMap_DestImage", "MinMap_Totem", "MinMap_TotemCircle",
    "MinMap_North", "MinMap_Camera", "MinMap_Indication", "MinMap_Teammate1", "MinMap_Teammate2",
    "MinMap_Teammate3", "MinMap_Teammate4", "MinMap_ZoomIn", "MinMap_ZoomOut", "MinMap_Show",
    "MinMap_OpenWorldButton", "MinMap_OpenMailButton", "MinMap_OpenToDoListButton", "MinMap_OpenToDoListFlashButton",
    "MinMap_Todolist_time", "MinMap_OpenWeekendActivityList", "MinMap_NotifyDelay", "MinMap_RankList",
    "Mmap_BossIndicator", "MinMap_OpenPathListBtn", "MinMapForm4", "chkBox1", "chkBox2", "chkBox3", "chkBox4",
    "MinMap_OpenPassportButton", "MinMap_OpenPassportFlashButton", "MinMap_Murmur", "WalkTotalTimesForm",
    "WalkTotalTimes", "PlayerAreaIcon", "MiniMapNameEffect1", "MiniMapNameEffect2"};

namespace {

constexpr uint32_t kMmClick = 103;
constexpr uint32_t kMmFocus = 302;
constexpr float kMmPi = 3.1415925f;
constexpr float kMmMapAngle = 0.855028f;
// This shares its number with kMmSortChildren; the receiving window tells them apart. The fold
// message goes to the parent of the form, the sort message to the map picture.
constexpr uint32_t kMmFoldEnded = 305;
constexpr uint32_t kMmSortChildren = 305;
constexpr int32_t kMmWorldMapPanel = 10;
constexpr int32_t kMmNpcListPanel = 14;
// Teammate coordinates must lie strictly between 0 and this value, which also keeps their cast to
// int32_t in range.
constexpr float kMmMateEdge = 1048575.0f;
// The bounce's first late update is clamped to its end once (shared by every mini-map).
bool g_mmBounceClamped = false;
// The samples of the last drawn route and the dots' size, shared by every mini-map.
int32_t g_mmLastDrawn = 0;
// Starts as a guess of 5 by 5 and takes the real picture size when RedrawRoute clones a dot.
GeSize g_mmDotSize{5.0f, 5.0f};

GeWindow* MmFindNamed(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

GeStaticImage* MmImage(GeWindow* w) { return dynamic_cast<GeStaticImage*>(w); }

// Whether a number read from the settings is usable as a zoom.
float MmZoomOr(const char* text, float fallback) {
  // atof gives 0 for text that is no number, so such text, zero, negative and infinite values all
  // end in the fallback.
  const float v = float(std::atof(text));
  return std::isfinite(v) && v > 0.0f ? v : fallback;
}

}  // namespace

int32_t ZQUIPanelMinMap::GetLastDrawnCount() { return g_mmLastDrawn; }
void ZQUIPanelMinMap::ResetLastDrawnCount() {
  g_mmLastDrawn = 0;
  g_mmDotSize = GeSize{5.0f, 5.0f};
}

ZQUIPanelMinMap::~ZQUIPanelMinMap() = default;

// Drops the references to generated windows but keeps the data behind them. Marks and the route
// stay in m_marks and m_route, so PlaceMapMarks and RedrawRoute can build fresh windows from them.
void ZQUIPanelMinMap::OnBeginReload() {
  m_markWindows.clear();
  m_dots.clear();
  m_scriptMarks.Forget();
  m_icons.clear();
}

// Resolves the stored reference on each call instead of caching a pointer. Callers have to test
// for null, since a control may be absent from the layout.
GeWindow* ZQUIPanelMinMap::GetControl(Control c) const {
  if (c < 0 || c >= kControlCount) return nullptr;
  return m_controls[c].handle ? GeWindow::Resolve(m_controls[c]) : nullptr;
}

// The order matters: controls are resolved before their sizes are read, and the sizes are recorded
// before Refresh, which centres the picture with m_viewSize.
void ZQUIPanelMinMap::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = MmFindNamed(kControlNames[i]);
    m_controls[i] = w ? w->GetRef() : GeWindowRef{};
    if (!w) AxShowLayoutWindowMissing(kControlNames[i]);
  }
  // A missing control counts as size zero, so later arithmetic needs no separate test.
  const auto sizeOf = [this](Control c) {
    GeWindow* w = GetControl(c);
    return w ? w->GetSize() : GeSize{};
  };
  m_region2Size = sizeOf(kRegion2);
  m_viewSize = sizeOf(kIndicationBg);
  m_mateSize = sizeOf(kTeammate1);
  m_arrowSize = sizeOf(kIndication);
  m_cameraSize = sizeOf(kCamera);
  m_frameBGSize = sizeOf(kFrameBG);
  BuildRuleTable();
  ReadFilters();
  ReadZoomLimits();
  if (GeWindow* dest = GetControl(kDestImage)) {
    if (auto* nif = dynamic_cast<GeUINif*>(dest)) {
      nif->SetPlayMode(1);
      nif->Replay(true);
    }
    dest->SetVisible(true);
  }
  Refresh(false);
  m_foldState = 0;
  m_foldOffset = m_foldTime = m_foldStart = 0.0f;
  // The panel slides by the height of this region, so the fully folded offset is minus
  // m_foldDistance.
  m_foldDistance = sizeOf(kRegion1).h;
  EnableZoomButtons();
  // A reminder lit before the panel stood.
  if (GetPassportManager()->IsRemindPending()) FlashPassportButton(true);
}

void ZQUIPanelMinMap::ReadFilters() {
  GeOptionSet* options = GeOptionSet::Peek();
  // Without an option set the value 15 turns all four filters on. Bit i belongs to filter i, so a
  // stored 5 switches on filters 0 and 2 only. SaveFilters writes the same layout.
  const int32_t bits = options ? options->GetOption(kFilterOption)->GetInt() : 15;
  for (int32_t i = 0; i < 4; ++i) {
    m_filters[i] = (bits >> i & 1) != 0;
    if (auto* box = dynamic_cast<GeCheckbox*>(GetControl(Control(kChkBox1 + i)))) box->SetChecked(m_filters[i]);
  }
}

void ZQUIPanelMinMap::ReadZoomLimits() {
  PathManager* paths = PathManager::Instance();
  // The file name is appended with no separator, so the folder text has to end in one.
  const std::string file = std::string(paths && paths->GetFolder("UserData") ? paths->GetFolder("UserData") : "") +
                           "ZQGameIni";
  char text[256] = {};
  GetPrivateProfileStringA("MinMap", "MinZoom", "0.5", text, sizeof text, file.c_str());
  m_minZoom = MmZoomOr(text, 0.5f);
  GetPrivateProfileStringA("MinMap", "MaxZoom", "1.0", text, sizeof text, file.c_str());
  m_maxZoom = MmZoomOr(text, 1.0f);
}

// A button is enabled only while a step in its direction is still possible; this has to run again
// whenever m_zoom or a limit changes.
void ZQUIPanelMinMap::EnableZoomButtons() {
  if (GeWindow* in = GetControl(kZoomIn)) in->SetEnable(m_maxZoom > m_zoom);
  if (GeWindow* out = GetControl(kZoomOut)) out->SetEnable(m_zoom > m_minZoom);
}

void ZQUIPanelMinMap::Update(float elapsed) {
  Refresh(false);
  AdvanceFold(elapsed);
}

// Motion starts from the current offset, so reversing a half-finished fold continues from where
// the panel stands instead of jumping.
void ZQUIPanelMinMap::StartFold(int32_t state) {
  m_foldState = state;
  m_foldTime = 0.0f;
  m_foldStart = m_foldOffset;
  m_foldSpeed = 20.0f;
  m_foldAccel = 980.0f;
}

void ZQUIPanelMinMap::AdvanceFold(float elapsed) {
  // States 0 and 1 are the resting ones, open and folded. State 2 folds, 3 unfolds, and 4 is the
  // short bounce after unfolding.
  if (m_foldState < 2 || m_foldState > 4) return;
  // A negative, zero or non-finite step leaves the clock alone, yet the windows below are still
  // laid out.
  if (std::isfinite(elapsed) && elapsed > 0.0f) m_foldTime += elapsed;
  // Distance covered under constant acceleration. With speed 20 and acceleration 980, a fold of
  // 100 pixels from offset 0 finishes at a time of about 0.43.
  const auto gone = [this] { return m_foldSpeed * m_foldTime + m_foldAccel * m_foldTime * m_foldTime / 2.0f; };
  if (m_foldState == 2) {
    const float g = gone();
    m_foldOffset = m_foldStart - g;
    // Equivalent to the offset reaching -m_foldDistance, after which it is pinned there so that a
    // long step can't overshoot.
    if (g - m_foldStart >= m_foldDistance) {
      m_foldState = 1;
      m_foldTime = m_foldSpeed = 0.0f;
      m_foldOffset = -m_foldDistance;
    }
  } else if (m_foldState == 3) {
    const float g = gone();
    m_foldOffset = m_foldStart + g;
    if (g + m_foldStart >= 0.0f) {
      m_foldOffset = 0.0f;
      m_foldState = 4;
      m_foldTime = 0.0f;
      // The bounce starts at speed 392 with acceleration -9800. Its peak comes at 392 / 9800 =
      // 0.04 with an offset of 7.84, and it is back at zero at 0.08. m_foldEnd is therefore the
      // time of the peak, not of the landing.
      m_foldSpeed = 980.0f * 0.4f;
      m_foldAccel = 980.0f * -10.0f;
      m_foldEnd = m_foldSpeed / -m_foldAccel;
      // The parent is told as soon as the panel reaches its open position, before the bounce
      // plays.
      if (GeWindow* form = GetControl(kForm2))
        if (GeWindow* parent = form->GetParent()) {
          GeUIMSG msg{};
          msg.Msg = kMmFoldEnded;
          msg.DestWindowId = parent->GetHandle();
          parent->OnCommand(msg);
        }
    }
  } else {
    const bool late = m_foldTime > m_foldEnd;
    // Pins the first step past the peak to the peak itself, so the bounce is shown even when one
    // long step would skip it. Later steps run on freely until the offset drops to zero.
    if (late && !g_mmBounceClamped) {
      m_foldTime = m_foldEnd;
      g_mmBounceClamped = true;
    }
    m_foldOffset = gone();
    if (late && m_foldOffset <= 0.0001f) {
      m_foldState = 0;
      m_foldTime = m_foldSpeed = m_foldOffset = 0.0f;
      g_mmBounceClamped = false;
    }
  }
  if (GeWindow* back = GetControl(kScrollBG)) back->SetPosition(GePoint{std::floor(back->GetPosition().x), std::floor(m_foldOffset)});
  // The map view disappears once the panel has folded by more than half the view's height: with a
  // view 160 high, below an offset of -80.
  if (GeWindow* view = GetControl(kIndicationBg)) view->SetVisible(!(m_foldOffset < -m_viewSize.h / 2.0f));
  // The form's height follows the offset, so it shrinks while folding and briefly exceeds its
  // normal height during the bounce.
  if (GeWindow* form = GetControl(kForm2)) form->SetSize(GeSize{form->GetSize().w, m_region2Size.h + m_foldOffset});
}

// The result is relative to the top left of the scaled picture, not to the visible view. Children
// of the picture use it directly; anything placed in the view must add m_viewOffset.
GePoint ZQUIPanelMinMap::WorldToMini(int32_t wx, int32_t wy) const {
  const MapVec2 at = WorldToMapImage(wx, wy, m_frame);
  const float scale = m_zoom * m_fitScale;
  return GePoint{at.x * scale, at.y * scale};
}

// Expects pixels of the unscaled picture, so this is not a plain inverse of WorldToMini: the
// caller first divides by m_zoom * m_fitScale.
GePoint ZQUIPanelMinMap::MiniToWorld(int32_t x, int32_t y) const {
  const MapVec2 at = MapImageToWorld(x, y, m_frame);
  return GePoint{at.x, at.y};
}

// The wrap size leaves out the zoom while the window size includes it, so the border scales with
// the picture. With a picture 400 wide, fit 0.5 and a border of 10, the wrap width is 220, and at
// zoom 0.5 the window is 110 wide.
void ZQUIPanelMinMap::UpdateFrameSize() {
  GeStaticImage* frame = MmImage(GetControl(kFrameBG));
  if (!frame) return;
  const float w = m_fitScale * m_frame.imageW + 2.0f * m_frameBGSize.w;
  const float h = m_fitScale * m_frame.imageH + 2.0f * m_frameBGSize.h;
  frame->SetWrapFixedSize(w, h);
  frame->SetSize(GeSize{w * m_zoom, h * m_zoom});
}

void ZQUIPanelMinMap::SetMapName(const std::string& name) {
  GeWindow* label = GetControl(kName);
  if (!label) return;
  label->SetText(name.c_str());
  // The label must be resized before its width is read, because both positions below depend on it.
  // In a parent 200 wide, a label of 60 starts at 70 and the icon at 130.
  label->AutoSize();
  GeWindow* parent = label->GetParent();
  const float middle = parent ? parent->GetSize().w / 2.0f : 0.0f;
  const float half = label->GetSize().w / 2.0f;
  label->SetPosition(GePoint{middle - half, label->GetPosition().y});
  if (GeWindow* icon = GetControl(kAreaIcon)) icon->SetPosition(GePoint{middle + half, icon->GetPosition().y});
}

// Without map logic or a main player everything stays as it was. The steps build on each other:
// the picture fixes m_frame and m_fitScale, these give the player's point, that gives the view
// offset, and the marks and icons follow.
void ZQUIPanelMinMap::Refresh(bool force) {
  const AxMapLogic* logic = GetCurrentMapLogic();
  ManPlayer* player = GetMainPlayer();
  if (!logic || !player) return;
  GePoint3 position{};
  GePoint facing{};
  if (player->GetActor()) {
    position = player->GetPosition();
    facing = player->GetFacing();
  }
  m_info = AxMapUIHelper::Instance().GetCurrentInfo();
  const std::string& mapName = CurrentMapName();
  if (mapName != m_shownMapName) {
    SetMapName(mapName);
    m_shownMapName = mapName;
  }
  GeStaticImage* image = MmImage(GetControl(kImage));
  if (!image) return;
  // Loading the picture and working out its geometry happens only when the picture name changes or
  // the caller forces it; other refreshes reuse m_frame and m_fitScale.
  if (force || m_info.MapImgName != m_pictureName) {
    m_pictureName = m_info.MapImgName;
    const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
    const tagMAP_CONFIG* record = maps ? maps->Find(int32_t(LogicMapId())) : nullptr;
    if (record) {
      m_frame.flip = record->rollover != 0;
      // A rolled-over map is shown by turning the picture half a turn. The same flag goes into the
      // frame below and into the arrow angles, so all three stay in step.
      image->SetRotate(m_frame.flip ? kMmPi : 0.0f);
      GeWindow* frameBG = GetControl(kFrameBG);
      const std::string picture = m_sameMap ? m_pictureName : std::string(record->minimapName.Get());
      image->SetProperty("Image", (std::string(kPictureFolder) + picture).c_str());
      if (frameBG) frameBG->SetVisible(m_sameMap);
    }
    // The size is read after the Image property is set, since it belongs to the newly chosen
    // picture. No picture gives a size of zero.
    const GeCountedPtr<GeImage> shown = image->GetImageObject();
    const GeSize size = shown ? shown->GetSize() : GeSize{};
    m_frame.imageW = size.w;
    m_frame.imageH = size.h;
    if (record) {
      const MapImageFrame made = MakeMapImageFrame(m_info, record->rotate == 0, m_frame.flip, record->size,
                                                   m_frame.imageW, m_frame.imageH);
      m_frame = made;
      // The fit may only shrink the picture. With 256 grid cells and a square size of 1024 it is
      // 0.5; with a square size of 400 the result 1.28 is cut to 1. A zero square size or a
      // non-finite result also gives 1.
      const float fit = m_frame.squareSize > 0.0f ? 2.0f * float(m_frame.gridCells) / m_frame.squareSize : 1.0f;
      m_fitScale = std::isfinite(fit) ? std::min(1.0f, fit) : 1.0f;
    }
    image->SetSize(GeSize{m_zoom * m_frame.imageW * m_fitScale, m_zoom * m_frame.imageH * m_fitScale});
    UpdateFrameSize();
  }
  const int32_t x = SaturateToInt32(position.x), y = SaturateToInt32(position.y);
  if (GeWindow* pos = GetControl(kPos)) {
    const int32_t cw = logic->GetCellWidth(), ch = logic->GetCellHeight();
    // Two int32_t values take at most 11 characters each, so 32 bytes hold both, the space and the
    // terminator.
    char text[32];
    // Shows cell numbers by whole division: with cells 50 wide, x = 1234 shows as 24. If either
    // cell dimension is zero, both raw coordinates are shown instead.
    std::snprintf(text, sizeof text, "%d %d", cw != 0 && ch != 0 ? x / cw : x, cw != 0 && ch != 0 ? y / ch : y);
    if (pos->GetText() != text) pos->SetText(text);
  }
  m_playerPoint = WorldToMini(x, y);
  // The player stays in the middle and the picture slides under him. In a view 160 wide with the
  // player at picture pixel 300, the offset is 80 - 300 = -220.
  m_viewOffset = GePoint{m_viewSize.w / 2.0f - m_playerPoint.x, m_viewSize.h / 2.0f - m_playerPoint.y};
  const float ox = std::floor(m_viewOffset.x), oy = std::floor(m_viewOffset.y);
  image->SetPosition(GePoint{ox, oy});
  PlaceMapMarks();
  // The frame starts one border width up and left of the picture, with the border scaled by the
  // zoom as in UpdateFrameSize.
  if (GeWindow* frameBG = GetControl(kFrameBG))
    frameBG->SetPosition(GePoint{ox - m_zoom * m_frameBGSize.w, oy - m_zoom * m_frameBGSize.h});
  GeStaticImage* arrow = MmImage(GetControl(kIndication));
  GeStaticImage* camera = MmImage(GetControl(kCamera));
  // The fourth filter governs the player's own arrow and the camera mark. The unit icons don't
  // depend on it, so this early exit still has to refresh them.
  if (!m_filters[3]) {
    if (arrow) arrow->SetVisible(false);
    if (camera) camera->SetVisible(false);
    RefreshIcons();
    return;
  }
  // Converts a world angle to a picture angle. The sign is reversed, a flipped map adds half a
  // turn, and a map drawn turned adds its fixed angle. Angle 0 becomes 0.855 there, or about
  // -2.287 when the map is also flipped.
  const auto turned = [this](float a) {
    if (m_frame.flip) a += kMmPi;
    return m_frame.noRotate ? -a : kMmMapAngle - a;
  };
  // m_viewOffset plus m_playerPoint is always half the view size, so this yields the view's
  // centre: a mark 20 wide in a view of 160 is placed at 70.
  const auto centred = [this](const GeSize& size) {
    return GePoint{std::floor(m_viewOffset.x + m_playerPoint.x - size.w / 2.0f),
                   std::floor(m_viewOffset.y + m_playerPoint.y - size.h / 2.0f)};
  };
  if (arrow) {
    arrow->SetPosition(centred(m_arrowSize));
    arrow->SetVisible(true);
    // With x as the first argument the angle is measured from the positive y axis: facing (0, 1)
    // gives 0 and (1, 0) gives a quarter turn.
    arrow->SetRotate(turned(std::atan2(facing.x, facing.y)));
  }
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* sceneCamera = scene ? scene->GetSceneCamera() : nullptr;
  if (camera) {
    camera->SetVisible(true);
    if (sceneCamera) {
      camera->SetPosition(centred(m_cameraSize));
      camera->SetRotate(turned(sceneCamera->GetYawDegrees() * kMmPi / 180.0f));
    }
  }
  RefreshIcons();
}

// Answers focus and click messages and passes on the rest. The tests run from specific controls to
// the general case, and a click that no control claims ends at the unit icons.
int32_t ZQUIPanelMinMap::OnMessage(const GeUIMSG& msg) {
  GeWindow* source = GeUIModuleImpl::Peek() ? GeUIModuleImpl::Peek()->GetWindow(msg.SrcWindowId) : nullptr;
  if (msg.Msg == kMmFocus) {
    GeWindow* filters = GetControl(kForm4);
    // The filter form closes itself on its own focus message with MsgData 0. The show button gives
    // it the focus when it opens, which makes this work.
    if (filters && source == filters && msg.MsgData == 0) filters->SetVisible(false);
    return UMR_HANDLE;
  }
  if (msg.Msg != kMmClick) return UMR_PASS;
  if (!source) return UMR_HANDLE;
  const auto fire = [](const char* event) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event); };
  // This button is recognised by name, as it has no entry in the control table. It doesn't return
  // after firing its event but skips the other branches and reaches the common end, which closes
  // the filter form.
  const bool plug = source->GetName() == "MinMap_OpenPlug";
  if (plug) fire("AxOpenPlugSystem");
  for (int32_t i = 0; i < 4 && !plug; ++i)
    if (source == GetControl(Control(kChkBox1 + i))) {
      auto* box = dynamic_cast<GeCheckbox*>(source);
      // A real check box supplies its own state; any other kind of window there just toggles the
      // filter.
      m_filters[i] = box ? box->IsChecked() : !m_filters[i];
      RefreshIcons();
      SaveFilters();
      return UMR_HANDLE;
    }
  if (!plug) {
    if (source == GetControl(kOpenWorld)) {
      GetGameInterface().SetGamePanelVisible(kMmWorldMapPanel, GUPSS_SWITCH);
      return UMR_HANDLE;
    }
    if (source == GetControl(kOpenMail)) {
      if (CheckUseableInGTS("MAIL")) GetMailSystem()->ShowMailPanel();
      return UMR_HANDLE;
    }
    if (source == GetControl(kMall)) return fire("AxOpenMall"), UMR_HANDLE;
    if (source == GetControl(kFarm)) return fire("AxOpenRoleFarm"), UMR_HANDLE;
    if (source == GetControl(kMurmur)) return fire("MurmurUserChange"), UMR_HANDLE;
    if (source == GetControl(kOpenToDo) || source == GetControl(kOpenToDoFlash)) {
      CallLuaSwitchScriptPanel("ToDoListMain", 0);
      return UMR_HANDLE;
    }
    if (source == GetControl(kWeekendList)) return GeLuaCall("SwitchWeekendActivityList").Call(), UMR_HANDLE;
    if (source == GetControl(kRankList)) return GeLuaCall("SwitchRankListPanel").Call(), UMR_HANDLE;
    if (source == GetControl(kBossIndicator)) {
      if (CheckUseableInGTS("BOSSINDICATOR")) CallLuaSwitchScriptPanel("AxBossIndicatorPanel", 0);
      return UMR_HANDLE;
    }
    if (source == GetControl(kOpenPathList)) {
      GameInterface& game = GetGameInterface();
      game.SetGamePanelVisible(kMmNpcListPanel, GUPSS_SWITCH);
      // The visibility is read after the switch, so the tooltip names what the next click will do.
      source->SetTooltipText(game.IsGamePanelVisible(kMmNpcListPanel) ? "隐藏自动寻路窗口" : "打开自动寻路窗口");
      return UMR_HANDLE;
    }
    if (source == GetControl(kZoomIn)) return ZoomIn(), UMR_HANDLE;
    if (source == GetControl(kZoomOut)) return ZoomOut(), UMR_HANDLE;
  }
  if (!plug && source == GetControl(kImage)) {
    // The click inside the view around the player walks him to the middle of the cell clicked.
    const GeRect& at = source->GetScreenRect();
    // The click becomes relative to the picture's corner, the same space as m_playerPoint.
    const float cx = float(int32_t(msg.wParam)) - at.x, cy = float(int32_t(msg.lParam)) - at.y;
    // The picture can be larger than the view, so distance from the player decides. In a view 160
    // wide a click 79 pixels away counts and one 80 away doesn't.
    if (std::fabs(cx - m_playerPoint.x) >= m_viewSize.w / 2.0f || std::fabs(cy - m_playerPoint.y) >= m_viewSize.h / 2.0f)
      return UMR_HANDLE;
    const float scale = m_zoom * m_fitScale;
    // Written as a negation so that a NaN scale is refused together with zero, which would
    // otherwise reach the division.
    if (!(scale > 0.0f)) return UMR_HANDLE;
    // Dividing undoes zoom and fit before MiniToWorld: at zoom 0.5 and fit 0.5, a click at 150
    // means pixel 600 of the unscaled picture.
    const GePoint world = MiniToWorld(SaturateToInt32(cx / scale), SaturateToInt32(cy / scale));
    if (ManPlayer* player = GetMainPlayer()) player->SetTargetTracker(new PosTargetTracker(GePoint3{world.x, world.y, 0.0f}));
    return UMR_HANDLE;
  }
  if (!plug && (source == GetControl(kOpenPassport) || source == GetControl(kOpenPassportFlash))) {
    GetPassportManager()->ShowPassportPanel(0);
    return UMR_HANDLE;
  }
  if (!plug && source == GetControl(kNorth)) {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    if (GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr) camera->SetYawDegrees(0.0f);
    return UMR_HANDLE;
  }
  if (!plug && (source == GetControl(kForm2Hide) || source == GetControl(kForm2Show))) {
    // A folded or still folding panel unfolds, and any other state folds, so a second click during
    // the motion reverses it. The two buttons then swap to offer the opposite action.
    const bool unfold = m_foldState == 1 || m_foldState == 2;
    StartFold(unfold ? 3 : 2);
    if (GeWindow* hide = GetControl(kForm2Hide)) hide->SetVisible(unfold);
    if (GeWindow* show = GetControl(kForm2Show)) show->SetVisible(!unfold);
    return UMR_HANDLE;
  }
  if (!plug && source == GetControl(kShow)) {
    if (GeWindow* filters = GetControl(kForm4)) {
      const bool show = !filters->IsVisible(false);
      filters->SetVisible(show);
      if (show)
        if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(filters->GetHandle());
    }
    return UMR_HANDLE;
  }
  // A click elsewhere on the panel dismisses the filter form, but a click on the form itself must
  // not.
  if (GeWindow* filters = GetControl(kForm4); filters && source != filters) filters->SetVisible(false);
  WalkToIconUnit(source);
  return UMR_HANDLE;
}

void ZQUIPanelMinMap::SetToDoTimeText(const std::string& text) {
  if (GeWindow* time = GetControl(kToDoTime)) time->SetText(text.c_str());
}

// The button is shown before flashing starts and hidden only after it has stopped, so the flash is
// never started on a button still hidden.
void ZQUIPanelMinMap::FlashPassportButton(bool on) {
  GeWindow* button = GetControl(kOpenPassportFlash);
  if (!button) return;
  if (on) button->SetVisible(true);
  GetGameInterface().FlashWindow(button->GetHandle(), on);
  if (!on) button->SetVisible(false);
}

void ZQUIPanelMinMap::HideWalkTimes() {
  if (GeWindow* form = GetControl(kWalkTimesForm)) form->SetVisible(false);
}

// Image and tip are stored, and the call counted, even if the control is missing.
void ZQUIPanelMinMap::SetNotifyDelay(const std::string& image, const std::string& tip) {
  m_delayImage = image;
  m_delayTip = tip;
  ++m_delaySets;
  if (GeWindow* delay = GetControl(kNotifyDelay)) {
    delay->SetProperty("Image", image.c_str());
    delay->SetTooltipText(tip.c_str());
  }
}

// Replaces the whole group for that map, and an empty list removes it. Marks for another map are
// kept and appear once that map is the current one.
void ZQUIPanelMinMap::SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t group) {
  if (marks.empty()) m_marks.erase({mapId, group});
  else m_marks[{mapId, group}] = marks;
  PlaceMapMarks();
}

// An unknown group yields a shared empty list. Otherwise the reference points into m_marks, so a
// later SetMapMarks for the group changes or removes what it refers to.
const std::vector<WorldMapMark>& ZQUIPanelMinMap::GetMapMarks(int32_t mapId, int32_t group) const {
  static const std::vector<WorldMapMark> kNoMarks;
  const auto it = m_marks.find({mapId, group});
  return it == m_marks.end() ? kNoMarks : it->second;
}

// Lays the current map's marks out over a pool of windows, taking slots in order. A slot isn't
// tied to one mark, so its text is compared and replaced when another mark lands in it.
void ZQUIPanelMinMap::PlaceMapMarks() {
  GeWindow* image = GetControl(kImage);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  size_t used = 0;
  bool added = false;
  if (image && ui) {
    const int32_t map = int32_t(LogicMapId());
    // Keys sort by map first and group second, so starting at the lowest possible group and
    // stopping when the map changes visits exactly this map's groups.
    for (auto it = m_marks.lower_bound({map, INT32_MIN}); it != m_marks.end() && it->first.first == map; ++it)
      for (const WorldMapMark& mark : it->second) {
        if (used == m_markWindows.size()) m_markWindows.push_back({});
        MarkWindow& slot = m_markWindows[used];
        GeWindow* w = GeWindow::Resolve(slot.window);
        if (!w) {
          w = ui->CreateAndRegisterWindow("GeRichText", "__noname__", "");
          // A window of another type is destroyed here, so the cast further down can be used
          // without a test.
          if (w && !dynamic_cast<GeRichTextView*>(w)) {
            ui->DestroyWindow(w);
            w = nullptr;
          }
          if (!w) break;
          w->SetMsgHandle(false);
          w->SetEnable(false);
          image->AddChild(w);
          slot = MarkWindow{w->GetRef(), std::string()};
          added = true;
        }
        ++used;
        // The length is bounded by the array, as the text may fill it without a terminator.
        const std::string text(mark.text, strnlen(mark.text, sizeof mark.text));
        // Layout is redone only when the text or order differs; the position is renewed on every
        // pass because the picture's scale may have changed.
        if (text != slot.text || w->GetOrder() != mark.order) {
          auto* view = dynamic_cast<GeRichTextView*>(w);
          view->ClearRichText();
          view->SetRichText(text.c_str());
          w->SetSize(view->LayoutRichText());
          w->SetOrder(mark.order);
          slot.text = text;
          added = true;
        }
        const GePoint at = WorldToMini(SaturateToInt32(mark.x), SaturateToInt32(mark.y));
        const GeSize size = w->GetSize();
        w->SetPosition(GePoint{std::floor(at.x - size.w / 2.0f), std::floor(at.y - size.h / 2.0f)});
        w->SetVisible(true);
      }
  }
  // Slots beyond the last used one are hidden and kept for later. Without a picture or UI module,
  // used is 0 and all of them are hidden.
  for (size_t i = used; i < m_markWindows.size(); ++i)
    if (GeWindow* w = GeWindow::Resolve(m_markWindows[i].window)) w->SetVisible(false);
  // The children need sorting again only if a window was added or a mark's text or order changed.
  if (added && image) {
    GeUIMSG msg{};
    msg.Msg = kMmSortChildren;
    msg.DestWindowId = image->GetHandle();
    image->OnCommand(msg);
  }
}

std::vector<GeWindow*> ZQUIPanelMinMap::GetShownMarkWindows() const {
  std::vector<GeWindow*> shown;
  for (const MarkWindow& slot : m_markWindows)
    if (GeWindow* w = GeWindow::Resolve(slot.window); w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

// ---- the player-versus-player rule

void ZQUIPanelMinMap::BuildRuleTable() {
  // Without both effect windows the table is left untouched, so after a first failed build
  // SetPKRule finds no entry and shows no effect.
  GeWindow* peace = GetControl(kNameEffect1);
  GeWindow* fight = GetControl(kNameEffect2);
  if (!peace || !fight) return;
  const std::vector<std::string>* strings = GetUIStringTable();
  // A missing table or an index past its end gives the text "(null)" instead of an invalid read.
  const auto uiString = [strings](size_t i) {
    return strings && i < strings->size() ? (*strings)[i] : std::string("(null)");
  };
  m_rules.clear();
  m_rules[0] = RuleEntry{peace->GetRef(), "V5_MMap_MapTitle_Green", uiString(127),
                         GetStringTableText("E_STRING_PVP_RULE_ICON_PEACE_TIP")};
  // Rules 1 and 2 share the effect window and title style and differ in icon and tooltip only.
  m_rules[1] = RuleEntry{fight->GetRef(), "V5_MMap_MapTitle", uiString(128),
                         GetStringTableText("E_STRING_PVP_RULE_ICON_PVP_TIP")};
  m_rules[2] = RuleEntry{fight->GetRef(), "V5_MMap_MapTitle", uiString(129),
                         GetStringTableText("E_STRING_PVP_RULE_ICON_WAR_TIP")};
}

// The rule number is recorded and counted even while the UI is loading, but then no window is
// touched.
void ZQUIPanelMinMap::SetPKRule(int32_t rule) {
  m_ruleClass = rule;
  ++m_refreshes;
  if (GetGameInterface().IsUILoading()) return;
  // Both effects go dark first, so moving from rule 0 to rule 2 can't leave two lit. An unknown
  // rule stops after this and keeps the former icon and title style.
  for (Control c : {kNameEffect1, kNameEffect2})
    if (GeWindow* effect = GetControl(c)) effect->SetVisible(false);
  const auto it = m_rules.find(rule);
  if (it == m_rules.end()) return;
  const RuleEntry& entry = it->second;
  if (GeWindow* icon = GetControl(kAreaIcon)) {
    icon->SetProperty("Image", entry.icon.c_str());
    icon->SetTooltipText(entry.tip.c_str());
  }
  if (GeWindow* name = GetControl(kName)) name->SetProperty("Style", entry.style.c_str());
  if (GeWindow* effect = entry.effect.handle ? GeWindow::Resolve(entry.effect) : nullptr) {
    effect->SetVisible(true);
    if (auto* nif = dynamic_cast<GeUINif*>(effect)) {
      nif->SetPlayMode(2);
      nif->Replay(true);
    }
  }
}

// ---- zoom and filters

void ZQUIPanelMinMap::ZoomIn() {
  if (m_zoom < m_maxZoom) {
    // The last step is cut to the limit: from 0.95 with a limit of 1.0, the zoom becomes 1.0 and
    // not 1.05.
    m_zoom = std::min(m_zoom + 0.1f, m_maxZoom);
    ApplyZoom();
  }
  EnableZoomButtons();
}

void ZQUIPanelMinMap::ZoomOut() {
  if (m_zoom > m_minZoom) {
    m_zoom = std::max(m_zoom - 0.1f, m_minZoom);
    ApplyZoom();
  }
  EnableZoomButtons();
}

// Refresh(false) leaves the picture's size alone while its name is unchanged, so the size is set
// here. Destination, route dots and script marks aren't placed by Refresh and have to be moved
// separately.
void ZQUIPanelMinMap::ApplyZoom() {
  if (GeWindow* image = GetControl(kImage))
    image->SetSize(GeSize{m_frame.imageW * m_zoom * m_fitScale, m_frame.imageH * m_zoom * m_fitScale});
  UpdateFrameSize();
  Refresh(false);
  UpdateDestMarker();
  RedrawRoute();
  if (!m_scriptRoute.empty()) {
    // Copies are passed because DrawRoute takes references and assigns to these same members. The
    // old marks are hidden first, as they stand at the previous scale.
    const std::vector<GePoint> route = m_scriptRoute;
    const std::string picture = m_scriptRoutePicture;
    ClearRoute();
    DrawRoute(route, picture);
  }
}

// Packs the filters one bit each, so filters 0 and 3 alone give 1 + 8 = 9, and ReadFilters unpacks
// the same value.
void ZQUIPanelMinMap::SaveFilters() {
  GeOptionSet* options = GeOptionSet::Peek();
  if (!options) return;
  int32_t bits = 0;
  for (int32_t i = 0; i < 4; ++i) bits |= m_filters[i] ? 1 << i : 0;
  options->GetOption(kFilterOption)->SetInt32(bits);
  options->SaveAll();
}

// ---- icons

bool ZQUIPanelMinMap::IsKindAdmitted(int32_t kind) const {
  // Filter 0 covers the player kinds, filter 1 the friendly NPCs and quest marks, and filter 2
  // kinds 1 and 7. An unknown kind, -1 included, is refused.
  switch (kind) {
    case 3: case 4: case 5: case 6: return m_filters[0];
    case 2: case 8: case 9: case 10: case 11: case 12: return m_filters[1];
    case 1: case 7: return m_filters[2];
    default: return false;
  }
}

const ZQUIPanelMinMap::IconEntry* ZQUIPanelMinMap::FindIcon(uint64_t id) const {
  for (const IconEntry& e : m_icons)
    if (e.id == id) return &e;
  return nullptr;
}

// Takes view coordinates, not picture ones. Zero is inside and the view size itself is outside.
bool ZQUIPanelMinMap::IsInsideView(int32_t x, int32_t y) const {
  return x >= 0 && float(x) < m_viewSize.w && y >= 0 && float(y) < m_viewSize.h;
}

void ZQUIPanelMinMap::SortPictureChildren() {
  if (GeWindow* image = GetControl(kImage)) {
    GeUIMSG msg{};
    msg.Msg = kMmSortChildren;
    msg.DestWindowId = image->GetHandle();
    image->OnCommand(msg);
  }
}

// Works by mark and sweep: each entry starts unseen, SetIcon marks the ones it places, and
// whatever remains unseen is hidden at the end. Hidden entries keep their windows, which SetIcon
// gives to other units.
void ZQUIPanelMinMap::RefreshIcons() {
  for (IconEntry& e : m_icons) e.seen = false;
  if (MainWorldState* world = MainWorldState::Instance()) {
    std::vector<uint64_t> ids;
    if (ManMng* players = world->GetPlayerManager()) {
      players->CollectIds(ids);
      UpdateUnitIcons(ids, true);
    }
    if (ManMng* npcs = world->GetNpcManager()) {
      ids.clear();
      npcs->CollectIds(ids);
      UpdateUnitIcons(ids, false);
    }
  }
  UpdateTeammates();
  UpdateFamilyTotem();
  for (IconEntry& e : m_icons) {
    if (e.seen || e.hidden) continue;
    e.hidden = true;
    if (GeWindow* w = e.window.handle ? GeWindow::Resolve(e.window) : nullptr) w->SetVisible(false);
  }
  SortPictureChildren();
}

// Returns the icon kind, or -1 when the unit's data can't be found. For players the first match
// wins, so a teammate who is also friendly gets 6 and not 4.
int32_t ZQUIPanelMinMap::ClassifyUnit(uint64_t id, bool players) const {
  GameSkillTest* test = GetCurrentSkillTest();
  const bool friendly = test && test->IsCampFriendly(id);
  if (!players) {
    const GeNPCData* npc = FindNPCData(id);
    if (!npc) return -1;
    if (npc->GetKind() == 2) {
      const auto* man = dynamic_cast<const ManNPC*>(FindNpcById(id));
      // The quest mark state picks a special icon. An NPC that isn't a ManNPC counts as state 0
      // and gets the plain kind 2.
      switch (man ? man->GetQuestMarkState() : 0) {
        case 1: return 12;
        case 2: return 9;
        case 3: return 10;
        case 4: return 8;
        default: return 2;
      }
    }
    return friendly ? 2 : 1;
  }
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base) return -1;
  TeamSystem* team = GetTeamSystem();
  if (team && team->IsInTeam() && team->FindMember(id, kTeamSelectMembers)) return 6;
  if (friendly) return 4;
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  // Kind 3 needs a non-zero family on both sides; the two ids aren't compared. Families 7 and 9
  // give 3, while a player's own family of 0 gives 5.
  if (base->GetFamilyId() != 0 && mine && mine->GetFamilyId() != 0) return 3;
  return 5;
}

void ZQUIPanelMinMap::UpdateUnitIcons(const std::vector<uint64_t>& ids, bool players) {
  if (!GetCurrentMapLogic()) return;
  ManPlayer* player = GetMainPlayer();
  const uint64_t self = GetMainPlayerId();
  const GePoint3 at = player ? player->GetPosition() : GePoint3{};
  for (uint64_t id : ids) {
    if (id == self) continue;
    int32_t kind = ClassifyUnit(id, players);
    Unit* unit = FindUnitById(id);
    if (!unit) continue;
    // While a unit's data is missing its icon keeps the last kind, found even in a hidden entry. A
    // unit that never had an icon is skipped.
    if (kind == -1) {
      const IconEntry* known = FindIcon(id);
      if (!known) continue;
      kind = known->kind;
    }
    // Teammates are left to UpdateTeammates, which can also place members who have no unit here.
    if (!IsKindAdmitted(kind) || kind == 6) continue;
    // Skipping a unit leaves its entry unseen, and RefreshIcons then hides the icon.
    if (unit->GetMapFlag() == 0 || !unit->IsVisible() || Unit::IsDying(unit)) continue;
    const GePoint3& p = unit->GetPosition();
    const GePoint mini = WorldToMini(SaturateToInt32(p.x), SaturateToInt32(p.y));
    const GePoint3 d = p - at;
    // The distance includes height, and a unit exactly at kIconRange still counts. The negated
    // test also drops a NaN distance.
    if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kIconRange)) continue;
    SetIcon(id, mini, kind, unit->GetName());
  }
}

void ZQUIPanelMinMap::SetIconKind(IconEntry& entry, int32_t kind, const std::string& tooltip) {
  // Saves reloading the picture on every refresh. It also means the tooltip changes only together
  // with the kind.
  if (entry.kind == kind) return;
  entry.kind = kind;
  auto* image = dynamic_cast<GeStaticImage*>(entry.window.handle ? GeWindow::Resolve(entry.window) : nullptr);
  if (!image) return;
  image->SetProperty("Image", GetUIGlobeRes(kind + kIconResBase).c_str());
  image->SetTooltipText(tooltip.c_str());
  image->SetOrder(kind + kIconOrderBase);
  if (const GeCountedPtr<GeImage> picture = image->GetImageObject()) {
    const GeSize size = picture->GetSize();
    // The picture's size is kept in the entry because SetIcon needs it to centre the icon.
    entry.w = size.w, entry.h = size.h;
    image->SetSize(size);
  }
}

// Tries three sources in turn: the entry already showing this unit, a hidden entry whose window
// still exists, and finally a new window. So the pool grows only when no hidden window is free.
void ZQUIPanelMinMap::SetIcon(uint64_t id, const GePoint& at, int32_t kind, const std::string& tooltip) {
  const auto place = [&at](IconEntry& e) {
    if (GeWindow* w = e.window.handle ? GeWindow::Resolve(e.window) : nullptr) {
      // Centres the icon on the point and rounds down to whole pixels: an icon 15 wide at 100 is
      // placed at 92.
      w->SetPosition(GePoint{std::floor(at.x - e.w / 2.0f), std::floor(at.y - e.h / 2.0f)});
      w->SetVisible(true);
    }
  };
  for (IconEntry& e : m_icons)
    if (e.id == id) {
      e.hidden = false;
      SetIconKind(e, kind, tooltip);
      e.seen = true;
      place(e);
      return;
    }
  for (IconEntry& e : m_icons) {
    if (!e.hidden) continue;
    GeWindow* w = e.window.handle ? GeWindow::Resolve(e.window) : nullptr;
    if (!w) continue;
    e.hidden = false;
    e.seen = true;
    // Resetting the kind forces SetIconKind to do its work. Otherwise a reused icon of the same
    // kind would keep the previous unit's tooltip.
    e.kind = -1;
    e.id = id;
    SetIconKind(e, kind, tooltip);
    w->RecalcLayout();
    place(e);
    return;
  }
  GeWindow* picture = GetControl(kImage);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!picture || !ui) return;
  GeWindow* made = ui->CreateAndRegisterWindow("GeStaticImage", "__noname__", "");
  auto* image = dynamic_cast<GeStaticImage*>(made);
  if (!image) {
    if (made) ui->DestroyWindow(made);
    return;
  }
  image->SetFlag(GeWindowFlag::AlignPixel, false);
  image->OnLoaded();
  IconEntry entry;
  entry.id = id;
  entry.window = image->GetRef();
  entry.seen = true;
  SetIconKind(entry, kind, tooltip);
  image->SetMsgHandle(true);
  image->SetEnable(true);
  picture->AddChild(image);
  place(entry);
  // The entry is stored last because push_back copies it, and the kind and size were filled in
  // just above.
  m_icons.push_back(entry);
}

// Members inside the view get an ordinary icon and those beyond it an arrow on the edge. All
// arrows are hidden first, so unused ones don't linger.
void ZQUIPanelMinMap::UpdateTeammates() {
  GeWindow* arrows[4] = {GetControl(kTeammate1), GetControl(kTeammate2), GetControl(kTeammate3), GetControl(kTeammate4)};
  TeamSystem* team = GetTeamSystem();
  ManPlayer* player = GetMainPlayer();
  for (int32_t e = 0; e < 4; ++e)
    if (arrows[e]) arrows[e]->SetVisible(false);
  if (!team || !team->IsInTeam() || !player) return;
  const GePoint3& self = player->GetPosition();
  const GePoint p0 = WorldToMini(SaturateToInt32(self.x), SaturateToInt32(self.y));
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  const uint64_t instance = mine ? mine->GetMapInstanceId() : 0;
  const float W = m_viewSize.w, H = m_viewSize.h;
  int32_t nextArrow = 0;
  for (int32_t head = 0; head < 4; ++head) {
    const TeamMemberEntry* member = team->FindMemberByHeadPos(head, kTeamSelectMembers);
    const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
    // Offline members and those in another map instance are skipped, since their positions don't
    // belong to this picture.
    if (!base || !member->online || base->GetMapInstanceId() != instance) continue;
    float x = base->GetPositionX(), y = base->GetPositionY();
    // The live unit's position is preferred; the base data serves when no such unit is found.
    if (Unit* unit = FindUnitById(member->id)) {
      x = unit->GetPosition().x;
      y = unit->GetPosition().y;
    }
    if (!(x > 0.0f && x < kMmMateEdge && y > 0.0f && y < kMmMateEdge)) continue;
    const GePoint m = WorldToMini(int32_t(x), int32_t(y));
    const GePoint d{m.x - p0.x, m.y - p0.y};
    // Pushes the test point 4 pixels away from the player, so a member close to the edge already
    // gets an arrow. In a view 160 wide, a member at 157 is tested as 161 and counts as outside.
    const float vx = m_viewOffset.x + m.x + (d.x < 0.0f ? -4.0f : 4.0f);
    const float vy = m_viewOffset.y + m.y + (d.y < 0.0f ? -4.0f : 4.0f);
    if (IsInsideView(SaturateToInt32(vx), SaturateToInt32(vy))) {
      SetIcon(member->id, m, 6, base->GetName());
      continue;
    }
    if (nextArrow >= 4) continue;
    // Arrows are handed out in order of need and aren't tied to a head position.
    GeWindow* arrow = arrows[nextArrow++];
    if (!arrow || !(W > 0.0f && H > 0.0f)) continue;
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    float px = 0.0f, py = 0.0f;
    // Finds the edge that the line from player to member crosses. In a view of 160 by 120 with an
    // offset of (200, 50), 1.25 beats 0.42, so it is the right edge, and along = 160 * 50 / 400 =
    // 20 pixels below the player's height.
    if (ax / W > ay / H) {
      const float along = W * ay / (2.0f * ax);
      px = d.x < 0.0f ? p0.x - W / 2.0f : p0.x + W / 2.0f - m_mateSize.w;
      py = d.y < 0.0f ? p0.y - along : p0.y + along - m_mateSize.h;
    } else {
      // In this branch ay is zero only when ax is zero too, so the test prevents a division by
      // zero.
      const float along = ay > 0.0f ? ax * H / (2.0f * ay) : 0.0f;
      py = d.y < 0.0f ? p0.y - H / 2.0f : p0.y + H / 2.0f - m_mateSize.h;
      px = d.x < 0.0f ? p0.x - along : p0.x + along - m_mateSize.w;
    }
    // Adding m_viewOffset moves the point from picture to view coordinates, unlike the icons,
    // which are children of the picture.
    arrow->SetPosition(GePoint{std::floor(px + m_viewOffset.x), std::floor(py + m_viewOffset.y)});
    if (auto* image = MmImage(arrow)) image->SetRotate(std::atan2(d.x, d.y));
    arrow->SetVisible(true);
  }
}

void ZQUIPanelMinMap::UpdateFamilyTotem() {
  GeWindow* totem = GetControl(kTotem);
  GeWindow* circle = GetControl(kTotemCircle);
  if (!totem || !circle) return;
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  bool found = false;
  if (mine)
    for (int32_t slot = 0; slot < 2 && !found; ++slot) {
      const LUA_FAMILY_TOTEM_INFO info = FamilySystem::GetFamilyTotem(slot);
      if (info.iMap_id == 0 || uint32_t(info.iMap_id) != mine->GetMapId() ||
          info.ullInstance_rid.ToValue() != mine->GetMapInstanceId())
        continue;
      found = true;
      const GePoint m = WorldToMini(info.iPos_x, info.iPos_y);
      const GeSize size = totem->GetSize();
      totem->SetPosition(GePoint{m.x - size.w / 2.0f, m.y - size.h / 2.0f});
      // Computed in 64 bits so that subtracting 6000 can't overflow near the lowest int32_t; the
      // result is clamped before it is narrowed again.
      const int64_t rx = int64_t(info.iPos_x) - 6000, ry = int64_t(info.iPos_y) - 6000;
      // The radius is the horizontal mini-map distance to a point 6000 world units lower on both
      // axes, so the circle scales with zoom and fit.
      const float r = std::fabs(WorldToMini(int32_t(std::max<int64_t>(rx, INT32_MIN)), int32_t(std::max<int64_t>(ry, INT32_MIN))).x - m.x);
      circle->SetPosition(GePoint{m.x - r, m.y - r});
      circle->SetSize(GeSize{2.0f * r, 2.0f * r});
    }
  totem->SetVisible(found);
  circle->SetVisible(found);
}

// ---- routes, marks and the destination

void ZQUIPanelMinMap::ClearRoutePoints(bool keepDots) {
  m_route.clear();
  // With keepDots the dots already on screen stay until the next RedrawRoute.
  if (!keepDots) RedrawRoute();
}

std::vector<GeWindow*> ZQUIPanelMinMap::GetShownDots() const {
  std::vector<GeWindow*> shown;
  for (const GeWindowRef& ref : m_dots)
    if (GeWindow* w = ref.handle ? GeWindow::Resolve(ref) : nullptr; w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

void ZQUIPanelMinMap::RedrawRoute() {
  std::vector<MapVec2> points;
  points.reserve(m_route.size());
  for (const GePoint& p : m_route) {
    const GePoint mini = WorldToMini(SaturateToInt32(p.x), SaturateToInt32(p.y));
    points.push_back(MapVec2{mini.x, mini.y});
  }
  const std::vector<MapVec2> samples = SampleMapRoute(points);
  const int32_t count = int32_t(std::min<size_t>(samples.size(), INT32_MAX));
  size_t shown = 0;
  // Five samples or fewer draw nothing, and exactly six draw only if the last drawn route had
  // fewer than six. After a route of 20, one of 6 shows no dots while one of 7 does.
  if (!(count <= 5 || (count == 6 && g_mmLastDrawn >= 6))) {
    g_mmLastDrawn = count;
    GeWindow* picture = GetControl(kImage);
    GeWindow* point = GetControl(kPoint);
    // The first sample gets no dot: dot i stands at sample i + 1, so 10 samples need 9 dots.
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
      const MapVec2& at = samples[i + 1];
      GeWindow* dot = i < m_dots.size() && m_dots[i].handle ? GeWindow::Resolve(m_dots[i]) : nullptr;
      if (!dot) {
        if (!picture || !point) break;
        dot = point->Clone("__noname__");
        if (!dot) break;
        picture->AddChild(dot);
        if (auto* image = MmImage(dot))
          if (const GeCountedPtr<GeImage> p = image->GetImageObject()) g_mmDotSize = p->GetSize();
        if (i < m_dots.size()) m_dots[i] = dot->GetRef();
        else m_dots.push_back(dot->GetRef());
      }
      dot->SetPosition(GePoint{std::floor(at.x - g_mmDotSize.w / 2.0f), std::floor(at.y - g_mmDotSize.h / 2.0f)});
      dot->SetVisible(true);
      // Counted only once a dot is placed, so if cloning fails midway the loop below hides the
      // stale rest.
      shown = i + 1;
    }
  }
  for (size_t i = shown; i < m_dots.size(); ++i)
    if (GeWindow* dot = m_dots[i].handle ? GeWindow::Resolve(m_dots[i]) : nullptr) dot->SetVisible(false);
  SortPictureChildren();
}

// The world points and the picture are remembered because the marks are attached at fixed pixels,
// and ApplyZoom has to draw them again from these values.
void ZQUIPanelMinMap::DrawRoute(const std::vector<GePoint>& points, const std::string& markPicture) {
  m_scriptRoute = points;
  m_scriptRoutePicture = markPicture;
  std::vector<MapVec2> mini;
  mini.reserve(points.size());
  for (const GePoint& p : points) {
    const GePoint at = WorldToMini(SaturateToInt32(p.x), SaturateToInt32(p.y));
    mini.push_back(MapVec2{at.x, at.y});
  }
  for (const MapVec2& at : SampleMapRoute(mini))
    if (!AttachMark(GePoint{at.x, at.y}, markPicture)) break;
}

void ZQUIPanelMinMap::ClearRoute() { m_scriptMarks.HideAll(); }

bool ZQUIPanelMinMap::AttachMark(const GePoint& at, const std::string& picture) {
  return m_scriptMarks.Attach(GetControl(kImage), at, picture);
}

// The mark joins the same set as the script route, so ClearRoute hides it as well.
void ZQUIPanelMinMap::AttachIconByWorldPos(const GePoint& world, const std::string& picture) {
  AttachMark(WorldToMini(SaturateToInt32(world.x), SaturateToInt32(world.y)), picture);
}

void ZQUIPanelMinMap::ShowDestMarker(bool show) {
  GeWindow* marker = GetControl(kDestImage);
  if (!marker) return;
  // The marker must be visible before UpdateDestMarker runs, because that method ignores a hidden
  // one. It may hide the marker again when there is no destination, so visibility is tested once
  // more before the animation starts.
  marker->SetVisible(show);
  auto* nif = dynamic_cast<GeUINif*>(marker);
  if (!show) {
    if (nif) nif->Replay(false);
    return;
  }
  UpdateDestMarker();
  if (nif && marker->IsVisible(false)) {
    nif->SetPlayMode(1);
    nif->Replay(true);
  }
}

void ZQUIPanelMinMap::UpdateDestMarker() {
  GeWindow* marker = GetControl(kDestImage);
  if (!marker || !marker->IsVisible(false)) return;
  ManPlayer* player = GetMainPlayer();
  // Both values at -1 mean no destination, which also covers a missing player.
  int32_t x = -1, y = -1;
  if (player) player->GetMoveController().GetDestination(x, y);
  if (x == -1 && y == -1) {
    marker->SetVisible(false);
    return;
  }
  const GePoint at = WorldToMini(x, y);
  const GeSize size = marker->GetSize();
  marker->SetPosition(GePoint{std::floor(at.x - size.w / 2.0f), std::floor(at.y - size.h / 2.0f)});
}

// Finds the icon that owns the clicked window and sends the player to the unit's current position,
// not to where the icon was drawn. Returns false if the window is no icon or the unit is gone.
bool ZQUIPanelMinMap::WalkToIconUnit(GeWindow* source) {
  for (const IconEntry& e : m_icons) {
    // OnMessage passes a non-null source, so an icon whose window no longer resolves can't match
    // by accident.
    if (!e.window.handle || GeWindow::Resolve(e.window) != source) continue;
    Unit* unit = FindNpcById(e.id);
    if (!unit) unit = FindPlayerById(e.id);
    ManPlayer* player = GetMainPlayer();
    if (!unit || !player) return false;
    SpellTargetDesc target;
    target.kind = SpellTargetDesc::kPoint;
    target.point = GePoint3{unit->GetPosition().x, unit->GetPosition().y, 0.0f};
    player->StartTargetTracking(target, 1, uint32_t(-1));
    return true;
  }
  return false;
}
