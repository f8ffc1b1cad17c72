#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/winfiles.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeStaticImage.h"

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
constexpr uint32_t kMmFoldEnded = 305;
constexpr uint32_t kMmSortChildren = 305;
// The bounce's first late update is clamped to its end once (shared by every mini-map).
bool g_mmBounceClamped = false;

GeWindow* MmFindNamed(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

GeStaticImage* MmImage(GeWindow* w) { return dynamic_cast<GeStaticImage*>(w); }

// Whether a number read from the settings is usable as a zoom.
float MmZoomOr(const char* text, float fallback) {
  const float v = float(std::atof(text));
  return std::isfinite(v) && v > 0.0f ? v : fallback;
}

}  // namespace

GeWindow* ZQUIPanelMinMap::GetControl(Control c) const {
  if (c < 0 || c >= kControlCount) return nullptr;
  return m_controls[c].handle ? GeWindow::Resolve(m_controls[c]) : nullptr;
}

void ZQUIPanelMinMap::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = MmFindNamed(kControlNames[i]);
    m_controls[i] = w ? w->GetRef() : GeWindowRef{};
    if (!w) MessageBoxA(nullptr, kMissingText, kControlNames[i], MB_OK);
  }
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
  ReadFilters();
  ReadZoomLimits();
  if (GeWindow* dest = GetControl(kDestImage)) dest->SetVisible(true);
  Refresh(false);
  m_foldState = 0;
  m_foldOffset = m_foldTime = m_foldStart = 0.0f;
  m_foldDistance = sizeOf(kRegion1).h;
  EnableZoomButtons();
  // A reminder lit before the panel stood.
  if (GetPassportManager()->IsRemindPending()) SetPassportFlash(true);
}

void ZQUIPanelMinMap::ReadFilters() {
  GeOptionSet* options = GeOptionSet::Peek();
  const int32_t bits = options ? options->GetOption(kFilterOption)->GetInt() : 15;
  for (int32_t i = 0; i < 4; ++i) {
    m_filters[i] = (bits >> i & 1) != 0;
    if (auto* box = dynamic_cast<GeCheckbox*>(GetControl(Control(kChkBox1 + i)))) box->SetChecked(m_filters[i]);
  }
}

void ZQUIPanelMinMap::ReadZoomLimits() {
  PathManager* paths = PathManager::Instance();
  const std::string file = std::string(paths && paths->GetFolder("UserData") ? paths->GetFolder("UserData") : "") +
                           "ZQGameIni";
  char text[256] = {};
  GetPrivateProfileStringA("MinMap", "MinZoom", "0.5", text, sizeof text, file.c_str());
  m_minZoom = MmZoomOr(text, 0.5f);
  GetPrivateProfileStringA("MinMap", "MaxZoom", "1.0", text, sizeof text, file.c_str());
  m_maxZoom = MmZoomOr(text, 1.0f);
}

void ZQUIPanelMinMap::EnableZoomButtons() {
  if (GeWindow* in = GetControl(kZoomIn)) in->SetEnable(m_maxZoom > m_zoom);
  if (GeWindow* out = GetControl(kZoomOut)) out->SetEnable(m_zoom > m_minZoom);
}

void ZQUIPanelMinMap::Update(float elapsed) {
  Refresh(false);
  AdvanceFold(elapsed);
}

void ZQUIPanelMinMap::StartFold(int32_t state) {
  m_foldState = state;
  m_foldTime = 0.0f;
  m_foldStart = m_foldOffset;
  m_foldSpeed = 20.0f;
  m_foldAccel = 980.0f;
}

void ZQUIPanelMinMap::AdvanceFold(float elapsed) {
  if (m_foldState < 2 || m_foldState > 4) return;
  if (std::isfinite(elapsed) && elapsed > 0.0f) m_foldTime += elapsed;
  const auto gone = [this] { return m_foldSpeed * m_foldTime + m_foldAccel * m_foldTime * m_foldTime / 2.0f; };
  if (m_foldState == 2) {
    const float g = gone();
    m_foldOffset = m_foldStart - g;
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
      m_foldSpeed = 980.0f * 0.4f;
      m_foldAccel = 980.0f * -10.0f;
      m_foldEnd = m_foldSpeed / -m_foldAccel;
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
  if (GeWindow* view = GetControl(kIndicationBg)) view->SetVisible(!(m_foldOffset < -m_viewSize.h / 2.0f));
  if (GeWindow* form = GetControl(kForm2)) form->SetSize(GeSize{form->GetSize().w, m_region2Size.h + m_foldOffset});
}

GePoint ZQUIPanelMinMap::WorldToMini(int32_t wx, int32_t wy) const {
  const MapVec2 at = WorldToMapImage(wx, wy, m_frame);
  const float scale = m_zoom * m_fitScale;
  return GePoint{at.x * scale, at.y * scale};
}

GePoint ZQUIPanelMinMap::MiniToWorld(int32_t x, int32_t y) const {
  const MapVec2 at = MapImageToWorld(x, y, m_frame);
  return GePoint{at.x, at.y};
}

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
  label->AutoSize();
  GeWindow* parent = label->GetParent();
  const float middle = parent ? parent->GetSize().w / 2.0f : 0.0f;
  const float half = label->GetSize().w / 2.0f;
  label->SetPosition(GePoint{middle - half, label->GetPosition().y});
  if (GeWindow* icon = GetControl(kAreaIcon)) icon->SetPosition(GePoint{middle + half, icon->GetPosition().y});
}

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
  if (force || m_info.MapImgName != m_pictureName) {
    m_pictureName = m_info.MapImgName;
    const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
    const tagMAP_CONFIG* record = maps ? maps->Find(int32_t(LogicMapId())) : nullptr;
    if (record) {
      m_frame.flip = record->rollover != 0;
      image->SetRotate(m_frame.flip ? kMmPi : 0.0f);
      GeWindow* frameBG = GetControl(kFrameBG);
      const std::string picture = m_sameMap ? m_pictureName : std::string(record->minimapName.Get());
      image->SetProperty("Image", (std::string(kPictureFolder) + picture).c_str());
      if (frameBG) frameBG->SetVisible(m_sameMap);
    }
    const GeCountedPtr<GeImage> shown = image->GetImageObject();
    const GeSize size = shown ? shown->GetSize() : GeSize{};
    m_frame.imageW = size.w;
    m_frame.imageH = size.h;
    if (record) {
      const MapImageFrame made = MakeMapImageFrame(m_info, record->rotate == 0, m_frame.flip, record->size,
                                                   m_frame.imageW, m_frame.imageH);
      m_frame = made;
      const float fit = m_frame.squareSize > 0.0f ? 2.0f * float(m_frame.gridCells) / m_frame.squareSize : 1.0f;
      m_fitScale = std::isfinite(fit) ? std::min(1.0f, fit) : 1.0f;
    }
    image->SetSize(GeSize{m_zoom * m_frame.imageW * m_fitScale, m_zoom * m_frame.imageH * m_fitScale});
    UpdateFrameSize();
  }
  const int32_t x = SaturateToInt32(position.x), y = SaturateToInt32(position.y);
  if (GeWindow* pos = GetControl(kPos)) {
    const int32_t cw = logic->GetCellWidth(), ch = logic->GetCellHeight();
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", cw != 0 && ch != 0 ? x / cw : x, cw != 0 && ch != 0 ? y / ch : y);
    if (pos->GetText() != text) pos->SetText(text);
  }
  m_playerPoint = WorldToMini(x, y);
  m_viewOffset = GePoint{m_viewSize.w / 2.0f - m_playerPoint.x, m_viewSize.h / 2.0f - m_playerPoint.y};
  const float ox = std::floor(m_viewOffset.x), oy = std::floor(m_viewOffset.y);
  image->SetPosition(GePoint{ox, oy});
  PlaceMapMarks();
  if (GeWindow* frameBG = GetControl(kFrameBG))
    frameBG->SetPosition(GePoint{ox - m_zoom * m_frameBGSize.w, oy - m_zoom * m_frameBGSize.h});
  GeStaticImage* arrow = MmImage(GetControl(kIndication));
  GeStaticImage* camera = MmImage(GetControl(kCamera));
  if (!m_filters[3]) {
    if (arrow) arrow->SetVisible(false);
    if (camera) camera->SetVisible(false);
    RefreshIcons();
    return;
  }
  const auto turned = [this](float a) {
    if (m_frame.flip) a += kMmPi;
    return m_frame.noRotate ? -a : kMmMapAngle - a;
  };
  const auto centred = [this](const GeSize& size) {
    return GePoint{std::floor(m_viewOffset.x + m_playerPoint.x - size.w / 2.0f),
                   std::floor(m_viewOffset.y + m_playerPoint.y - size.h / 2.0f)};
  };
  if (arrow) {
    arrow->SetPosition(centred(m_arrowSize));
    arrow->SetVisible(true);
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

int32_t ZQUIPanelMinMap::OnMessage(const GeUIMSG& msg) {
  GeWindow* source = GeUIModuleImpl::Peek() ? GeUIModuleImpl::Peek()->GetWindow(msg.SrcWindowId) : nullptr;
  if (msg.Msg == kMmFocus) {
    GeWindow* filters = GetControl(kForm4);
    if (filters && source == filters && msg.MsgData == 0) filters->SetVisible(false);
    return UMR_HANDLE;
  }
  if (msg.Msg != kMmClick) return UMR_PASS;
  if (!source) return UMR_HANDLE;
  if (source == GetControl(kImage)) {
    // The click inside the view around the player walks him to the middle of the cell clicked.
    const GeRect& at = source->GetScreenRect();
    const float cx = float(int32_t(msg.wParam)) - at.x, cy = float(int32_t(msg.lParam)) - at.y;
    if (std::fabs(cx - m_playerPoint.x) >= m_viewSize.w / 2.0f || std::fabs(cy - m_playerPoint.y) >= m_viewSize.h / 2.0f)
      return UMR_HANDLE;
    const float scale = m_zoom * m_fitScale;
    if (!(scale > 0.0f)) return UMR_HANDLE;
    const GePoint world = MiniToWorld(SaturateToInt32(cx / scale), SaturateToInt32(cy / scale));
    if (ManPlayer* player = GetMainPlayer()) player->SetTargetTracker(new PosTargetTracker(GePoint3{world.x, world.y, 0.0f}));
    return UMR_HANDLE;
  }
  if (source == GetControl(kOpenPassport) || source == GetControl(kOpenPassportFlash)) {
    GetPassportManager()->ShowPassportPanel(0);
    return UMR_HANDLE;
  }
  if (source == GetControl(kNorth)) {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    if (GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr) camera->SetYawDegrees(0.0f);
    return UMR_HANDLE;
  }
  if (source == GetControl(kForm2Hide) || source == GetControl(kForm2Show)) {
    const bool unfold = m_foldState == 1 || m_foldState == 2;
    StartFold(unfold ? 3 : 2);
    if (GeWindow* hide = GetControl(kForm2Hide)) hide->SetVisible(unfold);
    if (GeWindow* show = GetControl(kForm2Show)) show->SetVisible(!unfold);
    return UMR_HANDLE;
  }
  if (source == GetControl(kShow)) {
    if (GeWindow* filters = GetControl(kForm4)) {
      const bool show = !filters->IsVisible(false);
      filters->SetVisible(show);
      if (show)
        if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(filters->GetHandle());
    }
    return UMR_HANDLE;
  }
  if (GeWindow* filters = GetControl(kForm4); filters && source != filters) filters->SetVisible(false);
  return UMR_HANDLE;
}

void ZQUIPanelMinMap::SetToDoTimeText(const std::string& text) {
  if (GeWindow* time = GetControl(kToDoTime)) time->SetText(text.c_str());
}

void ZQUIPanelMinMap::SetPassportFlash(bool on) {
  GeWindow* button = GetControl(kOpenPassportFlash);
  if (!button) return;
  if (on) button->SetVisible(true);
  GetGameInterface().FlashWindow(button->GetHandle(), on);
  if (!on) button->SetVisible(false);
}

void ZQUIPanelMinMap::HideWalkTimes() {
  if (GeWindow* form = GetControl(kWalkTimesForm)) form->SetVisible(false);
}

void ZQUIPanelMinMap::SetNotifyDelay(const std::string& image, const std::string& tip) {
  m_delayImage = image;
  m_delayTip = tip;
  ++m_delaySets;
  if (GeWindow* delay = GetControl(kNotifyDelay)) {
    delay->SetProperty("Image", image.c_str());
    delay->SetTooltipText(tip.c_str());
  }
}

void ZQUIPanelMinMap::SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t group) {
  if (marks.empty()) m_marks.erase({mapId, group});
  else m_marks[{mapId, group}] = marks;
  PlaceMapMarks();
}

const std::vector<WorldMapMark>& ZQUIPanelMinMap::GetMapMarks(int32_t mapId, int32_t group) const {
  static const std::vector<WorldMapMark> kNoMarks;
  const auto it = m_marks.find({mapId, group});
  return it == m_marks.end() ? kNoMarks : it->second;
}

void ZQUIPanelMinMap::PlaceMapMarks() {
  GeWindow* image = GetControl(kImage);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  size_t used = 0;
  bool added = false;
  if (image && ui) {
    const int32_t map = int32_t(LogicMapId());
    for (auto it = m_marks.lower_bound({map, INT32_MIN}); it != m_marks.end() && it->first.first == map; ++it)
      for (const WorldMapMark& mark : it->second) {
        if (used == m_markWindows.size()) m_markWindows.push_back({});
        MarkWindow& slot = m_markWindows[used];
        GeWindow* w = GeWindow::Resolve(slot.window);
        if (!w) {
          w = ui->CreateAndRegisterWindow("GeRichText", "__noname__", "");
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
        const std::string text(mark.text, strnlen(mark.text, sizeof mark.text));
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
  for (size_t i = used; i < m_markWindows.size(); ++i)
    if (GeWindow* w = GeWindow::Resolve(m_markWindows[i].window)) w->SetVisible(false);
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
