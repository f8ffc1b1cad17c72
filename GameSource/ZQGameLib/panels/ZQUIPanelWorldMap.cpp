/*
 * Draws the world map window: a scaled map picture with marks for the player, the route, quests,
 * teammates, enemies, bosses and battlefield objects, plus a world view whose area buttons open
 * other maps. OpenAtPosition chooses the map, ChangeMapImage loads its picture and computes
 * m_frame and m_zoom, and the mark methods turn world positions into window positions through
 * Zoomed, which reads both. Marks placed before a picture change are therefore wrong after it, so
 * ChangeMapImage places most of them again from stored world positions. Update refreshes the
 * moving marks while the form is visible, and OnMessage converts pointer positions back to world
 * positions. OnInit has to run first, because it resolves the windows, clones the templates and
 * loads the area records that the rest depends on.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeSecondsCounter.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUINif.h"

// Indexed by the Control enumeration: OnInit resolves entry i into m_controls[i] and GetControl
// reads it back by enumerator. A name added, removed or moved here needs the same change in the
// enumeration. The four teammate names must stay adjacent, since code computes kTeammate0 + head.
const char* const ZQUIPanelWorldMap::kControlNames[kControlCount] = {
    "WorldMapForm", "WorldMap_TextBG", "WorldMap_Big", "WorldMap_Small", "WorldMap_Road", "WorldMap_StartImage",
    "WorldMap_DestImage", "WorldMap_HdbzDestImage", "WorldMap_EnemyWarning", "WorldMap_Totem",
    "WorldMap_TotemCircle", "WorldMap_Indication", "WorldMap_Indication_Arrow", "WorldMap_Teammate0",
    "WorldMap_Teammate1", "WorldMap_Teammate2", "WorldMap_Teammate3", "WorldMap_Familymate",
    "WorldMapInfernoParent", "WorldMap_InfernoRelive", "WorldMap_InfernoTower", "WorldMap_InfernoBase",
    "WorldMap_InfernoBaseFamilyName", "WorldMap_InfernoFlag", "WorldMap_InfernoEmptyBlock", "WorldMap_CocIcon",
    "Glob_WorldMapCloseBtn", "stPlayerMapName", "stPlayerPosition", "stMapBravery", "btnGotoWorldMap",
    "btnGotoNormalMap", "Glob_WorldMapHelpBtn", "WorldMapBigTitle", "WorldMapBigLayer", "WorldMapSmallLayer",
    "WorldMapBG", "WorldMapBG1", "WorldMap_BossIndicator", "BossIndicator_Icon", "BossIndicator_Boss_BN",
    "BossIndicator_Name", "WorldMap_WorldBossIcon"};

// Handed to the list proxy as m_guide in this order, so the position of a name is its meaning to
// the proxy.
const char* const ZQUIPanelWorldMap::kGuideNames[ZQUIPanelNpcListProxy::kControlCount] = {
    "WorldMapAutoGuideForm", "WorldMapAutoGuideListView", "WorldMapAutoGuideMove", "WorldMapAutoGuideFind",
    "WorldMapAutoGuideFindInput", "WorldMapAutoGuideFindResult", "WorldMapAutoGuideFindResultView",
    "WorldMapAutoGuideAllTab", "WorldMapAutoGuideTaskTab", "WorldMapAutoGuideMonsterTab", "WorldMapAutoGuideShopTab",
    "WorldMapAutoGuideFuncTab", "WorldMapAutoGuideFindTab", "WorldMapAutoGuideTitle01", "WorldMapAutoGuideTitle02"};

namespace {

// Message numbers that OnMessage switches on, followed by the drawing orders, angles and limits
// used by the mark code.
constexpr uint32_t kWmButtonDown = 101;
constexpr uint32_t kWmPointerMove = 106;
constexpr uint32_t kWmPointerLeave = 108;
constexpr uint32_t kWmClick = 401;
constexpr uint32_t kWmCheckChanged = 1801;
constexpr uint32_t kWmSortChildren = 305;
constexpr int32_t kWmNpcListPanel = 14;
constexpr float kWmFlipAngle = 3.14159274f;
constexpr float kWmHeadingFlip = 3.141592502593994f;
constexpr float kWmMapAngle = 0.855027973651886f;
constexpr int32_t kWmDotOrder = 1240;
constexpr int32_t kWmMarkFont = 1;
// Exclusive upper bound for a mate's world coordinate. RefreshTeammates accepts values strictly
// between 0 and this; SetFamilymate accepts 1 to 1048574.
constexpr int32_t kWmMateEdge = 1048575;
constexpr float kWmMateTipRange = 15.0f;
constexpr int32_t kWmQuestMarkOrder = 1265;
constexpr int32_t kWmEnemyOrder = 1272;
constexpr int32_t kWmFamilyMapKind = 4;
constexpr char kWmAreaButtonLook[] = "WorldMapAreaButton";
// Name formats for the battlefield clones, in the group order GetInfernoWindow uses: 0 relive, 1
// tower, 2 base, 3 base family name, 4 empty block. Every format takes exactly one int, the clone
// index.
const char* const kWmInfernoNames[5] = {"WorldMap_InfernoRelive%d", "WorldMap_InfernoTower%d",
                                        "WorldMap_InfernoBase%d", "WorldMap_InfernoBaseFamilyName%d",
                                        "WorldMap_InfernoEmptyBlock%d"};
const size_t kWmInfernoCounts[5] = {ZQUIPanelWorldMap::kRelives, ZQUIPanelWorldMap::kTowers,
                                    ZQUIPanelWorldMap::kBases, ZQUIPanelWorldMap::kBases,
                                    ZQUIPanelWorldMap::kEmptyBlocks};
// The dot size measured from the first dot's image, shared by every world map.
GeSize g_wmDotSize{5.0f, 5.0f};
bool g_wmDotMeasured = false;
// Enemy icon size, measured once from the first icon whose image loads. Until then the 5 by 5
// default applies.
GeSize g_wmEnemySize{5.0f, 5.0f};
bool g_wmEnemyMeasured = false;

// Returns null both when the interface module is absent and when no window has the name, so
// callers check the result.
GeWindow* WmFind(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

GeWindowRef WmRef(GeWindow* w) { return w ? w->GetRef() : GeWindowRef{}; }

// Places a window so that its middle lies on the point, for example a 20 by 10 window on (100, 50)
// gets the position (90, 45). It reads the current size, so sizing and text layout have to come
// before this call.
void CentreWindowOnPoint(GeWindow* w, const GePoint& at) {
  if (!w) return;
  const GeSize size = w->GetSize();
  w->SetPosition(GePoint{at.x - size.w / 2.0f, at.y - size.h / 2.0f});
}

// Calls a script function that returns one number. A failed call and a NaN or infinite result both
// give 0, and a finite value outside the int range is clamped rather than overflowing.
int32_t WmLuaInt(const char* function) {
  double value = 0.0;
  if (!GeLuaCall(function).Invoke(GeLuaReadNumber, &value)) return 0;
  return std::isfinite(value) ? SaturateToInt32(float(value)) : 0;
}

void WmSetImage(GeWindow* w, const char* image) {
  if (auto* picture = dynamic_cast<GeStaticImage*>(w)) picture->SetImageObject(GeImageFromName(image ? image : "").Get());
}

// Creates a nameless image window and attaches it to the parent. Null means there was no module,
// no parent, or a window of another type, which is destroyed again so it does not stay registered.
// The enabled argument also decides whether the image handles messages: path dots pass false,
// while quest and enemy icons pass true so they can show tooltips. Picture, size and visibility
// are left to the caller.
GeStaticImage* WmMakeImage(GeWindow* parent, bool alignPixel, int32_t order, bool enabled) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !parent) return nullptr;
  GeWindow* made = ui->CreateAndRegisterWindow("GeStaticImage", "__noname__", "");
  auto* image = dynamic_cast<GeStaticImage*>(made);
  if (!image) {
    if (made) ui->DestroyWindow(made);
    return nullptr;
  }
  image->SetFlag(GeWindowFlag::AlignPixel, alignPixel);
  image->OnLoaded();
  image->SetOrder(order);
  image->SetEnable(enabled);
  image->SetMsgHandle(enabled);
  parent->AddChild(image);
  return image;
}

// Creates a text label that takes no input, so it does not intercept the pointer over the map. As
// in WmMakeImage, a window of the wrong type is destroyed and null is returned.
GeRichText* WmMakeRichText(GeWindow* parent, const char* name, int32_t order) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !parent) return nullptr;
  GeWindow* made = ui->CreateAndRegisterWindow("GeRichText", name, "");
  auto* view = dynamic_cast<GeRichText*>(made);
  if (!view) {
    if (made) ui->DestroyWindow(made);
    return nullptr;
  }
  view->OnLoaded();
  view->SetEnable(false);
  view->SetMsgHandle(false);
  view->SetProperty("AutoWrap", "false");
  view->SetProperty("Margin", "8");
  view->SetOrder(order);
  view->SetProperty("Font", AxGetUIFontName(kWmMarkFont).c_str());
  parent->AddChild(view);
  return view;
}

// Replaces the text and then sizes the window to the laid out result. Callers centre the label
// afterwards, because centring depends on the size set here. Windows that are not rich text are
// left alone.
void WmSetRichText(GeWindow* w, const std::string& text) {
  auto* view = dynamic_cast<GeRichText*>(w);
  if (!view) return;
  view->ClearRichText();
  view->SetRichText(text.c_str());
  view->SetSize(view->LayoutRichText());
}

// A NIF effect stopped (replayed without looping) and hidden when it is visible.
void WmStopNif(GeWindow* w) {
  auto* nif = dynamic_cast<GeUINif*>(w);
  if (!nif || !nif->IsVisible(false)) return;
  nif->Replay(false);
  nif->SetVisible(false);
}

}  // namespace

// Gives the frame usable defaults until ChangeMapImage computes a real one from a loaded picture.
ZQUIPanelWorldMap::ZQUIPanelWorldMap() : AxNamedPanel("ZQUIPanelWorldMap", 0.5f) {
  m_frame.gridCells = 512;
  m_frame.noRotate = true;
  m_frame.flip = false;
}

ZQUIPanelWorldMap::~ZQUIPanelWorldMap() { ClearAreas(); }

// The map owns its areas through raw pointers that LoadMapPositionFile releases into it, so they
// must be deleted before the entries are dropped. This frees the records alone; the button and
// label windows they refer to are not destroyed here.
void ZQUIPanelWorldMap::ClearAreas() {
  for (auto& [id, area] : m_areas) delete area;
  m_areas.clear();
}

// Resolves the stored reference on each call instead of keeping a pointer. Null covers an index
// out of range as well as a window that could not be found, so every use needs a check.
GeWindow* ZQUIPanelWorldMap::GetControl(Control c) const {
  return c >= 0 && c < kControlCount ? Resolve(m_controls[c]) : nullptr;
}

GeWindow* ZQUIPanelWorldMap::GetFamilymateIcon(size_t i) const {
  return i < kFamilymates ? Resolve(m_mateIcons[i]) : nullptr;
}

// The index is checked against the number of windows actually made, which can be lower than the
// configured count when a template is missing or a clone fails.
GeWindow* ZQUIPanelWorldMap::GetInfernoWindow(int32_t group, int32_t index) const {
  if (group < 0 || group >= 5 || index < 0 || size_t(index) >= m_inferno[group].size()) return nullptr;
  return Resolve(m_inferno[group][size_t(index)]);
}

// Sends the sort message straight to the window. It is called after marks with their own drawing
// order were added or changed under that parent.
void ZQUIPanelWorldMap::SortChildren(Control c) {
  if (GeWindow* w = GetControl(c)) {
    GeUIMSG msg{};
    msg.Msg = kWmSortChildren;
    msg.DestWindowId = w->GetHandle();
    w->OnCommand(msg);
  }
}

// The order of steps matters. Controls are resolved before the templates are cloned, the checklist
// gets its windows before LoadMapPositionFile adds categories to it, and the layout rectangle of
// the small map is read before a picture resizes that window.
void ZQUIPanelWorldMap::OnInit() {
  m_enemyToWarn = 0;
  m_lyzcLow = WmLuaInt("GetLYZCMapIDLow");
  m_lyzcHigh = WmLuaInt("GetLYZCMapIDHigh");
  // A missing window is reported by name, but initialisation goes on with an empty reference,
  // which later resolves to null.
  const auto find = [](const char* name) {
    GeWindow* w = WmFind(name);
    if (!w) AxShowLayoutWindowMissing(name);
    return w;
  };
  for (int32_t i = 0; i < ZQUIPanelNpcListProxy::kControlCount; ++i) m_guide[i] = WmRef(find(kGuideNames[i]));
  m_proxy.OnInit();
  // The services belong to the list panel, so owner and services are set together and only when
  // that panel exists.
  if (auto* list = dynamic_cast<ZQUIPanelNpcList*>(ZQUIPanelGoods::FindGamePanel(kWmNpcListPanel))) {
    m_proxy.SetOwner(list);
    m_proxy.SetServices(&list->Services());
  }
  m_proxy.SetControls(m_guide);
  GeWindow* checkList = find("WorldMapCheckList");
  m_checkListWindow = WmRef(checkList);
  // The checklist shares the position tip's background window. This is why the pointer handler
  // hides the checklist tip before it moves that window.
  m_checkList.SetListWindow(checkList);
  m_tips = WmRef(find("WorldMapPositionTips"));
  GeWindow* tipsBg = find("WorldMapPositionTipsBg");
  m_tipsBg = WmRef(tipsBg);
  m_checkList.SetTipWindow(tipsBg);
  for (int32_t i = 0; i < kControlCount; ++i) m_controls[i] = WmRef(find(kControlNames[i]));

  // The clones of the templates, every one hidden.
  const auto clones = [this](Control templ, Control parent, const char* format, size_t count) {
    std::vector<GeWindowRef> out;
    GeWindow* t = GetControl(templ);
    GeWindow* p = GetControl(parent);
    if (!t) return out;
    t->SetVisible(false);
    out.push_back(t->GetRef());
    // Counting starts at 1 because the template itself is element 0: a count of 4 gives the
    // template and up to three clones. Without a parent the list holds the template alone. A
    // failed clone ends the loop, so the list may be short but has no gaps.
    for (size_t i = 1; i < count && p; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, format, int(i));
      GeWindow* c = t->Clone(name);
      if (!c) break;
      p->AddChild(c);
      c->SetVisible(false);
      out.push_back(c->GetRef());
    }
    return out;
  };
  const std::vector<GeWindowRef> mates = clones(kFamilymate, kSmall, "WorldMap_Familymate%d", kFamilymates);
  // Slots past the end of the clone list get an empty reference, so a repeated initialisation
  // leaves no reference from the earlier run behind.
  for (size_t i = 0; i < kFamilymates; ++i) {
    m_mateIcons[i] = i < mates.size() ? mates[i] : GeWindowRef{};
    m_mates[i].shown = false;
  }
  m_inferno[0] = clones(kInfernoRelive, kInfernoParent, kWmInfernoNames[0], kRelives);
  m_inferno[1] = clones(kInfernoTower, kInfernoParent, kWmInfernoNames[1], kTowers);
  m_inferno[2] = clones(kInfernoBase, kInfernoParent, kWmInfernoNames[2], kBases);
  // Base names and empty blocks hang under the small map instead of the battlefield parent. A base
  // and its name share the same index in groups 2 and 3.
  m_inferno[3] = clones(kInfernoBaseFamilyName, kSmall, kWmInfernoNames[3], kBases);
  m_inferno[4] = clones(kInfernoEmptyBlock, kSmall, kWmInfernoNames[4], kEmptyBlocks);
  if (GeWindow* flag = GetControl(kInfernoFlag)) flag->SetVisible(false);

  GeWindow* form = GetControl(kForm);
  m_formId = form ? form->GetHandle() : 0;
  m_flagCarried = false;
  // Looks up Flag0 to Flag31 without reporting missing ones, so a layout may hold fewer.
  // RefreshMapMarks hides those that were found.
  for (int32_t i = 0; i < 32; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Flag%d", i);
    m_flags[i] = WmRef(WmFind(name));
  }
  if (GeWindow* marker = GetControl(kIndication)) {
    // Half the marker's size is kept so that RefreshPlayerMarker can centre it on every update
    // without measuring it again.
    m_indicationHalf = GeSize{marker->GetSize().w / 2.0f, marker->GetSize().h / 2.0f};
    if (auto* nif = dynamic_cast<GeUINif*>(marker)) {
      nif->SetPlayMode(2);
      nif->Replay(true);
    }
    marker->SetVisible(true);
  }
  if (GeWindow* small = GetControl(kSmall)) {
    // Remembers the space the layout gives the map picture. ChangeMapImage later resizes this same
    // window, so fitting against its current size would measure the previous picture instead of
    // the available area.
    m_smallRect = GeRect{small->GetPosition().x, small->GetPosition().y, small->GetSize().w, small->GetSize().h};
    m_smallCentre = GePoint{m_smallRect.x + m_smallRect.w / 2.0f, m_smallRect.y + m_smallRect.h / 2.0f};
    small->SetProperty("Lock", "true");
  }
  for (Control c : {kStartImage, kDestImage, kHdbzDestImage})
    if (GeWindow* w = GetControl(c)) {
      if (auto* ani = dynamic_cast<GeAniImage*>(w)) ani->Play(1, 0);
      w->SetVisible(false);
    }
  // Old areas have to go first: the loader keeps an existing entry when an id appears again, so
  // stale records would win over freshly read ones.
  ClearAreas();
  LoadMapPositionFile();
}

// Forgets the references to windows made at run time so that new ones are created after the
// reload. Setting the shown map to -1 defeats the same-map shortcut in OpenAtPosition, and setting
// the last player map to -1 makes RefreshDynamicMarks treat the player's map as changed.
void ZQUIPanelWorldMap::OnBeginReload() {
  m_formId = 0;
  m_labels.clear();
  m_questMarks.clear();
  m_dots.clear();
  m_routeIcons.Forget();
  m_scriptMarks.clear();
  m_enemyIcons.clear();
  m_shownMap = -1;
  m_lastPlayerMap = -1;
  m_auxRegion = kAuxRegionUnknown;
  RefreshQuestNpcMarks();
}

void ZQUIPanelWorldMap::Update(float elapsed) {
  // Moving marks and the checklist cost work only while the form is visible. The region check
  // below runs regardless, so the picture keeps up with the player's region while the form is
  // hidden.
  if (IsMainFormVisible()) {
    RefreshDynamicMarks(elapsed);
    m_checkList.Update(elapsed);
  }
  CheckAuxRegion(elapsed);
}

// Compares against the player's map at this moment. m_ownMap instead holds the answer from the
// last OpenAtPosition, so the two can differ between a map change and the next
// RefreshDynamicMarks.
bool ZQUIPanelWorldMap::IsPlayerMapShown() const { return m_shownMap == int32_t(LogicMapId()); }

// Gives a position in pixels of the unscaled picture. Use Zoomed for window positions.
GePoint ZQUIPanelWorldMap::WorldToMap(int32_t x, int32_t y) const {
  const MapVec2 at = WorldToMapImage(x, y, m_frame);
  return GePoint{at.x, at.y};
}

GePoint ZQUIPanelWorldMap::MapToWorld(int32_t x, int32_t y) const {
  const MapVec2 at = MapImageToWorld(x, y, m_frame);
  return GePoint{at.x, at.y};
}

// World position to position inside the map window. Picture pixel (400, 300) at zoom 0.5 becomes
// (200, 150). The result is valid only for the frame and zoom in force now, so it has to be
// computed again after ChangeMapImage.
GePoint ZQUIPanelWorldMap::Zoomed(int32_t x, int32_t y) const {
  const GePoint at = WorldToMap(x, y);
  return GePoint{at.x * m_zoom, at.y * m_zoom};
}

void ZQUIPanelWorldMap::SetPositionText(int32_t worldX, int32_t worldY, GeWindow* text) {
  const AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic || !text) return;
  // The text shows cells rather than world units, using integer division: with cells 10 units
  // wide, world x 1234 reads as X:123. A cell size of 0 would divide by zero, so the raw value is
  // shown instead.
  const int32_t cw = logic->GetCellWidth(), ch = logic->GetCellHeight();
  char line[48];
  std::snprintf(line, sizeof line, "X:%d Y:%d", cw != 0 ? worldX / cw : worldX, ch != 0 ? worldY / ch : worldY);
  text->SetText(line);
}

const tagMAP_CONFIG* ZQUIPanelWorldMap::FindMapConfig(int32_t mapId) const {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  return maps ? maps->Find(mapId) : nullptr;
}

// Hides the battlefield marks along with the family mates and forgets that the player carries the
// flag; otherwise RefreshPlayerMarker would go on moving it.
void ZQUIPanelWorldMap::ClearBattlefield() {
  ClearFamilymate();
  ClearInfernoRelive();
  ClearAllInfernoTower();
  ClearAllInfernoBase();
  if (GeWindow* flag = GetControl(kInfernoFlag)) flag->SetVisible(false);
  m_flagCarried = false;
  ClearAllInfernoEmptyBlock();
}

// Switches the panel to a map. True means the map is shown, including when it already was. On
// failure m_shownMap and m_ownMap have already changed, so a caller that wants to stay on the old
// map must save and restore them, as the area button handler does.
bool ZQUIPanelWorldMap::OpenAtPosition(int32_t mapId, bool bossLoop) {
  ++m_opens;
  m_ownMap = mapId == int32_t(LogicMapId());
  // Battlefield marks survive only for map ids from m_lyzcLow to m_lyzcHigh inclusive. Opening any
  // other map clears them.
  if (mapId < m_lyzcLow || mapId > m_lyzcHigh) ClearBattlefield();
  if (GeWindow* hdbz = GetControl(kHdbzDestImage)) {
    hdbz->SetVisible(false);
    if (auto* ani = dynamic_cast<GeAniImage*>(hdbz)) ani->Stop();
  }
  m_positionMark = WorldMapPositionMark{};
  WmStopNif(GetControl(kEnemyWarning));
  m_enemyToWarn = 0;
  if (GeWindow* road = GetControl(kRoad)) road->SetVisible(m_ownMap);
  // The picture, frame and zoom are still right for the same map, so only the path is drawn again.
  // The resets above run in this case too.
  if (mapId == m_shownMap) {
    if (m_ownMap) RefreshPlayerPath();
    return true;
  }
  m_shownMap = mapId;
  m_checkList.SetMap(mapId);
  if (const AxMountMapBraveryTable* bravery = FindStoredTable<AxMountMapBraveryTable>())
    if (GeWindow* text = GetControl(kBravery)) {
      const tagRES_MOUNT_MAP_BRAVERY* row = bravery->FindRow(mapId);
      const uint8_t* b = row ? row->rest.unused : nullptr;
      // Builds the number byte by byte, lowest byte first, which does not depend on alignment or
      // on the machine's byte order. Bytes 10 27 00 00 in hex give 0x2710, which is 10000. A map
      // without a row shows 0.
      const int32_t amount = b ? int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24) : 0;
      char value[16];
      std::snprintf(value, sizeof value, "%d", int(amount));
      text->SetText(value);
    }
  const AxAuxMapConfigTable* aux = FindStoredTable<AxAuxMapConfigTable>();
  if (!aux) return false;
  // Maps with region pictures take their picture from the player's region through CheckAuxRegion;
  // other maps use the single picture of their configuration record.
  if (aux->HasImages(mapId)) {
    // The player's region on the new map is looked up anew, so its picture loads even in region 0.
    m_auxRegion = kAuxRegionUnknown;
    return CheckAuxRegion(0.0f);
  }
  const tagMAP_CONFIG* record = FindMapConfig(mapId);
  if (!record) return false;
  m_mapName = record->name.Get();
  // Must be set before ChangeMapImage, whose last step passes it to RefreshBossIndicator.
  m_bossLoop = bossLoop;
  return ChangeMapImage();
}

// Loads another picture when the player enters a different region of a map that has region
// pictures. It returns true without work while the region is unchanged, and false when the map has
// no such pictures, the player is absent or the image entry has no record. The elapsed time is not
// used.
bool ZQUIPanelWorldMap::CheckAuxRegion(float) {
  const AxAuxMapConfigTable* aux = FindStoredTable<AxAuxMapConfigTable>();
  ManPlayer* player = GetMainPlayer();
  if (!aux || !aux->HasImages(m_shownMap) || !player) return false;
  const GePoint3& at = player->GetPosition();
  const int32_t index = aux->HitTest(m_shownMap, at.x, at.y);
  if (index == m_auxRegion) return true;
  // The region is stored before loading, so a failed load is not tried again on each update but
  // only after the region changes or is reset to unknown.
  m_auxRegion = index;
  const AxAuxMapConfigTable::ImageEntry entry = aux->GetImage(m_shownMap, index);
  if (!entry.record) return false;
  if (const tagMAP_CONFIG* record = FindMapConfig(m_shownMap)) m_mapName = record->name.Get();
  m_bossLoop = false;
  // The helper has to be switched first, because for the player's own map ChangeMapImage below
  // reads the helper's current info to find the picture.
  AxMapUIHelper::Instance().ChangeMapImage(int32_t(LogicMapId()), index);
  return ChangeMapImage();
}

// Loads the picture of m_shownMap, derives frame and zoom from it, fits the windows and then
// places the marks again. Failures return before the picture is replaced, so the old picture,
// frame and zoom stay together.
bool ZQUIPanelWorldMap::ChangeMapImage() {
  const tagMAP_CONFIG* record = FindMapConfig(m_shownMap);
  if (!record) return false;
  AxMapUIHelper& helper = AxMapUIHelper::Instance();
  MapImageInfo info;
  if (m_ownMap) {
    // Region 0 is requested only when the helper holds another map. Doing so unconditionally would
    // overwrite the region that CheckAuxRegion has just selected.
    if (helper.GetCachedMapId() != int32_t(LogicMapId())) helper.ChangeMapImage(m_shownMap, 0);
    info = helper.GetCurrentInfo();
  } else {
    info = helper.LoadMapImageInfo(m_shownMap, 0);
  }
  auto* small = dynamic_cast<GeStaticImage*>(GetControl(kSmall));
  if (!small) return false;
  const GeCountedPtr<GeImage> image = GeImageFromName("worldMap\\" + info.MapImgName);
  if (!image) return false;
  const GeSize size = image->GetSize();
  // Written as negated comparisons so that NaN is rejected too, since any ordered comparison with
  // NaN is false.
  if (!(size.w >= 1.0f && size.h >= 1.0f) || !(info.ClipW >= 0.001f)) return false;
  small->SetImageObject(image.Get());
  const bool flip = record->rollover != 0;
  // The same flip value goes into the frame and into the window rotation. If they differed, marks
  // would land on the opposite side of the picture.
  m_frame = MakeMapImageFrame(info, record->rotate == 0, flip, record->size, size.w, size.h);
  small->SetRotate(flip ? kWmFlipAngle : 0.0f);
  small->InvalidateCanvas();

  const float W = m_smallRect.w, H = m_smallRect.h;
  const float zx = m_frame.imageW != 0.0f ? W / m_frame.imageW : 1.0f;
  const float zy = m_frame.imageH != 0.0f ? H / m_frame.imageH : 1.0f;
  // The smaller ratio makes the whole picture fit. In an 800 by 600 area a 1024 by 1024 picture
  // has ratios 0.78 and 0.586, so the zoom is 0.586 and the result is 600 by 600.
  m_zoom = std::min(zx, zy);
  float w = m_frame.imageW * m_zoom, h = m_frame.imageH * m_zoom;
  // Rounding in the multiplication can leave a side slightly larger than its area. Dividing the
  // zoom by the excess brings it back within bounds, and w and h are recomputed to match.
  const float over = std::max(W > 0.0f ? w / W : 0.0f, H > 0.0f ? h / H : 0.0f);
  if (over > 1.0f) {
    m_zoom /= over;
    w = m_frame.imageW * m_zoom, h = m_frame.imageH * m_zoom;
  }
  // Centres on the layout's original middle, not on the window's present one. A 600 by 600 picture
  // in an 800 by 600 area at the origin is placed at (100, 0).
  small->SetPosition(GePoint{m_smallCentre.x - w / 2.0f, m_smallCentre.y - h / 2.0f});
  small->SetSize(GeSize{w, h});
  // The road layer gets the same size as the picture, because pointer positions over either window
  // are converted with the same zoom.
  if (GeWindow* road = GetControl(kRoad)) road->SetSize(GeSize{w, h});
  if (GeWindow* name = GetControl(kMapName)) name->SetText(m_mapName.c_str());
  // From here on the marks are rebuilt, which needs the new frame and zoom. Script icons are all
  // hidden and then placed again from m_scriptMarks, which holds world positions and so survives
  // the change of picture.
  RefreshMapMarks(m_shownMap);
  m_routeIcons.HideAll();
  for (const ScriptMarks& marks : m_scriptMarks) PlaceScriptMarks(marks);
  m_proxy.SetMap(m_shownMap);
  RefreshPlayerPath();
  RefreshQuestNpcMarks();
  RefreshBossIndicator(m_bossLoop);
  return true;
}

void ZQUIPanelWorldMap::RefreshDynamicMarks(float elapsed) {
  const int32_t playerMap = int32_t(LogicMapId());
  if (playerMap != m_lastPlayerMap) {
    m_lastPlayerMap = playerMap;
    // Follows the player to a new map only if the own map was on view or the new map is already
    // shown. Someone looking at map C while walking from A to B stays on C; someone looking at C
    // while walking into C gets it reopened, so that m_ownMap becomes true.
    if (m_ownMap || m_shownMap == playerMap) OpenAtPosition(playerMap, false);
  }
  if (m_ownMap) {
    // RefreshPlayerMarker ends with the same three refreshes as the path below, so returning here
    // avoids doing them twice.
    RefreshPlayerMarker(elapsed);
    return;
  }
  RefreshTeammates();
  RefreshEnemies();
  RefreshFamilyTotem();
}

void ZQUIPanelWorldMap::RefreshPlayerMarker(float) {
  ManPlayer* player = GetMainPlayer();
  if (!player) return;
  GePoint3 position{};
  // Without an actor the facing stays (0, 1), which gives a heading of 0.
  GePoint facing{0.0f, 1.0f};
  if (player->GetActor()) {
    position = player->GetPosition();
    facing = player->GetFacing();
  } else {
    position = player->GetPosition();
  }
  const int32_t x = SaturateToInt32(position.x), y = SaturateToInt32(position.y);
  SetPositionText(x, y, GetControl(kPosition));
  const GePoint at = Zoomed(x, y);
  if (GeWindow* marker = GetControl(kIndication))
    marker->SetPosition(GePoint{at.x - m_indicationHalf.w, at.y - m_indicationHalf.h});
  // A flag carried by the player has no position of its own here; it moves with the player marker.
  if (m_flagCarried) CentreWindowOnPoint(GetControl(kInfernoFlag), at);
  if (auto* arrow = dynamic_cast<GeStaticImage*>(GetControl(kIndicationArrow))) {
    // With the arguments in this order the angle is measured from the +y axis, so facing (0, 1)
    // gives 0 and facing (1, 0) gives about 1.571. A flipped picture adds half a turn. On a frame
    // without rotation the arrow gets -1.571; otherwise it gets 0.855 - 1.571, about -0.716.
    float angle = std::atan2(facing.x, facing.y);
    if (m_frame.flip) angle += kWmHeadingFlip;
    arrow->SetRotate(m_frame.noRotate ? -angle : kWmMapAngle - angle);
    arrow->InvalidateCanvas();
  }
  RefreshTeammates();
  RefreshEnemies();
  RefreshFamilyTotem();
}

// ---- the player's path

void ZQUIPanelWorldMap::SetRoute(bool draw, const std::vector<GePoint>& points) {
  // The route is kept in world positions even when another map is on view and nothing can be
  // drawn. RefreshPlayerPath draws it from here once the own map is shown again.
  m_routeDraw = draw;
  m_route = points;
  ++m_routeSets;
  ShowPlayerPath(draw, points);
}

void ZQUIPanelWorldMap::ShowRoute(bool show) {
  m_routeShown = show;
  ShowPathDestination(show);
}

// Draws the start image and a row of dots along the route, or hides the start, dots and
// destination when show is false or the route is empty. It does nothing unless the player's own
// map is on view. A route of one point shows the start image with no dots.
void ZQUIPanelWorldMap::ShowPlayerPath(bool show, const std::vector<GePoint>& points) {
  if (!GetMainPlayer() || !m_ownMap) return;
  GeWindow* start = GetControl(kStartImage);
  if (!show || points.empty()) {
    if (start) start->SetVisible(false);
    for (const GeWindowRef& ref : m_dots)
      if (GeWindow* dot = Resolve(ref)) dot->SetVisible(false);
    if (GeWindow* dest = GetControl(kDestImage)) dest->SetVisible(false);
    return;
  }
  const auto mapPos = [this](const GePoint& p) {
    const GePoint at = Zoomed(SaturateToInt32(p.x), SaturateToInt32(p.y));
    return MapVec2{at.x, at.y};
  };
  MapVec2 previous = mapPos(points.front());
  if (start) {
    CentreWindowOnPoint(start, GePoint{previous.x, previous.y});
    start->SetVisible(true);
  }
  // Declared outside the loop so that distance left over from one segment can count towards the
  // first dot of the next, keeping the spacing even around corners.
  float carry = 0.0f;
  size_t index = 0;
  std::vector<MapVec2> samples;
  for (size_t i = 1; i < points.size(); ++i) {
    const MapVec2 here = mapPos(points[i]);
    samples.clear();
    SampleMapSegment(carry, kMapRouteStep, previous, here, samples);
    for (const MapVec2& s : samples) PlacePathDot(index, GePoint{s.x, s.y});
    previous = here;
  }
  // Dots beyond those used this time are hidden but kept, so a longer route can use them again
  // without creating windows.
  for (size_t i = index; i < m_dots.size(); ++i)
    if (GeWindow* dot = Resolve(m_dots[i])) dot->SetVisible(false);
  SortChildren(kRoad);
  if (GeWindow* road = GetControl(kRoad)) road->SetVisible(m_ownMap);
}

// Reuses the dot at index or creates one, then moves index on. A reference whose window is gone is
// replaced in its own slot; a new slot is added only at the end. If creation fails the index stays
// put, so the used dots remain without gaps.
void ZQUIPanelWorldMap::PlacePathDot(size_t& index, const GePoint& pos) {
  GeWindow* dot = index < m_dots.size() ? Resolve(m_dots[index]) : nullptr;
  if (!dot) {
    GeStaticImage* made = WmMakeImage(GetControl(kRoad), true, kWmDotOrder, false);
    if (!made) return;
    made->SetProperty("Image", GetUIGlobeRes(76).c_str());
    // Measured a single time for the process, from the first dot whose image is available. Later
    // dots, in any world map panel, take this size.
    if (!g_wmDotMeasured)
      if (const GeCountedPtr<GeImage> image = made->GetImageObject()) {
        g_wmDotSize = image->GetSize();
        g_wmDotMeasured = true;
      }
    made->SetSize(g_wmDotSize);
    made->RecalcLayout();
    dot = made;
    if (index < m_dots.size()) m_dots[index] = made->GetRef();
    else m_dots.push_back(made->GetRef());
  }
  CentreWindowOnPoint(dot, pos);
  dot->SetVisible(true);
  ++index;
}

void ZQUIPanelWorldMap::ShowPathDestination(bool show) {
  if (!m_ownMap) return;
  GeWindow* dest = GetControl(kDestImage);
  if (!dest) return;
  auto* ani = dynamic_cast<GeAniImage*>(dest);
  if (!show) {
    dest->SetVisible(false);
    if (ani) ani->Stop();
    return;
  }
  ManPlayer* player = GetMainPlayer();
  int32_t x = -1, y = -1;
  if (player) player->GetMoveController().GetDestination(x, y);
  // Only the pair (-1, -1) means there is no destination; -1 is also the starting value when there
  // is no player.
  if (x == -1 && y == -1) {
    dest->SetVisible(false);
    return;
  }
  CentreWindowOnPoint(dest, Zoomed(x, y));
  dest->SetVisible(true);
  if (ani) ani->Play(1, 0);
}

// Restores route and destination after the picture or the map changed. The two have separate
// switches: SetRoute controls the dots and ShowRoute controls the destination image.
void ZQUIPanelWorldMap::RefreshPlayerPath() {
  if (!m_ownMap || !GetMainPlayer()) return;
  ShowPlayerPath(m_routeDraw, m_route);
  ShowPathDestination(m_routeShown);
}

std::vector<GeWindow*> ZQUIPanelWorldMap::GetShownPathDots() const {
  std::vector<GeWindow*> shown;
  for (const GeWindowRef& ref : m_dots)
    if (GeWindow* w = Resolve(ref); w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

// ---- script routes

void ZQUIPanelWorldMap::PlaceScriptMarks(const ScriptMarks& marks) {
  // Icons, and a route of one point: one icon each (its first and last position are the same).
  if (!marks.route || marks.points.size() == 1) {
    for (const GePoint& p : marks.points) AttachIcon(Zoomed(SaturateToInt32(p.x), SaturateToInt32(p.y)), marks.image.c_str());
    return;
  }
  std::vector<MapVec2> points;
  points.reserve(marks.points.size());
  for (const GePoint& p : marks.points) {
    const GePoint at = Zoomed(SaturateToInt32(p.x), SaturateToInt32(p.y));
    points.push_back(MapVec2{at.x, at.y});
  }
  // Points are converted before sampling, so the icon spacing is measured on the scaled picture
  // rather than in world units. The loop stops once the shared icon pool is full, since one long
  // route can yield more samples than the pool holds.
  for (const MapVec2& at : SampleMapRoute(points)) {
    if (m_routeIcons.GetUsed() >= MapMarkPool::kMaxMarks) break;
    AttachIcon(GePoint{at.x, at.y}, marks.image.c_str());
  }
}

// Stores the route as well as drawing it, so ChangeMapImage can draw it again. An empty route is
// ignored, and so is a request made when kMaxMarks entries are already stored. A null image
// becomes an empty name.
void ZQUIPanelWorldMap::DrawRoute(const std::vector<GePoint>& worldPoints, const char* image) {
  if (worldPoints.empty() || m_scriptMarks.size() >= MapMarkPool::kMaxMarks) return;
  m_scriptMarks.push_back(ScriptMarks{true, worldPoints, image ? image : ""});
  PlaceScriptMarks(m_scriptMarks.back());
}

void ZQUIPanelWorldMap::AttachIconByWorldPos(const GePoint& worldPos, const char* image) {
  if (m_scriptMarks.size() >= MapMarkPool::kMaxMarks) return;
  m_scriptMarks.push_back(ScriptMarks{false, {worldPos}, image ? image : ""});
  PlaceScriptMarks(m_scriptMarks.back());
}

void ZQUIPanelWorldMap::AttachIcon(const GePoint& mapPos, const char* image) {
  // The number of marks in use before attaching is the index of the new mark, which is how it is
  // found again for layout. An icon attached directly through this method is not stored in
  // m_scriptMarks, so the next picture change hides it for good.
  const size_t before = m_routeIcons.GetUsed();
  if (!m_routeIcons.Attach(GetControl(kRoad), mapPos, image ? image : "")) return;
  if (GeWindow* icon = m_routeIcons.GetMark(before)) icon->RecalcLayout();
}

// Both steps are needed: hiding alone would let ChangeMapImage bring the icons back from
// m_scriptMarks.
void ZQUIPanelWorldMap::ClearRoute() {
  m_routeIcons.HideAll();
  m_scriptMarks.clear();
}

void ZQUIPanelWorldMap::ShowHdbzDestination(bool show, int32_t worldX, int32_t worldY) {
  GeWindow* marker = GetControl(kHdbzDestImage);
  if (!marker) return;
  marker->SetVisible(show);
  auto* ani = dynamic_cast<GeAniImage*>(marker);
  if (!show) {
    if (ani) ani->Stop();
    return;
  }
  CentreWindowOnPoint(marker, Zoomed(worldX, worldY));
  if (ani) ani->Play(1, 0);
}

void ZQUIPanelWorldMap::ShowPositionMark(bool show, float x, float y) {
  // Records the mark for later queries and clears the record when hiding. OpenAtPosition also
  // resets it, so the mark has to be set after the map is opened.
  m_positionMark = show ? WorldMapPositionMark{true, x, y} : WorldMapPositionMark{};
  ShowHdbzDestination(show, SaturateToInt32(x), SaturateToInt32(y));
}

// ---- views and messages

void ZQUIPanelWorldMap::ShowMapView() {
  if (GeWindow* w = GetControl(kWorldBG)) w->SetVisible(false);
  if (GeWindow* w = GetControl(kBigLayer)) w->SetVisible(false);
  if (GeWindow* w = GetControl(kBig)) w->SetVisible(true);
  if (GeWindow* w = GetControl(kSmallLayer)) w->SetVisible(true);
  if (GeWindow* w = GetControl(kTitle)) w->SetText(kMapTitle);
}

void ZQUIPanelWorldMap::ShowWorldView() {
  if (GeWindow* w = GetControl(kBig)) w->SetVisible(false);
  if (GeWindow* w = GetControl(kSmallLayer)) w->SetVisible(false);
  if (GeWindow* w = GetControl(kWorldBG)) w->SetVisible(true);
  if (GeWindow* w = GetControl(kBigLayer)) w->SetVisible(true);
  if (GeWindow* w = GetControl(kTitle)) w->SetText(kWorldTitle);
}

void ZQUIPanelWorldMap::WalkToTeammate(int32_t head) {
  TeamSystem* team = GetTeamSystem();
  ManPlayer* player = GetMainPlayer();
  if (!team || !player) return;
  const TeamMemberEntry* member = team->FindMemberByHeadPos(head, kTeamSelectMembers);
  const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
  if (!base || !member->online) return;
  float x = base->GetPositionX(), y = base->GetPositionY();
  // A unit present in the world has a more recent position than the team data, so it takes
  // precedence. The team data serves members who are out of sight.
  if (Unit* unit = FindUnitById(member->id)) x = unit->GetPosition().x, y = unit->GetPosition().y;
  player->SetTargetTracker(new PosTargetTracker(GePoint3{x, y, 0.0f}));
}

int32_t ZQUIPanelWorldMap::OnMessage(const GeUIMSG& msg) {
  // The list proxy sees every message first, whatever this panel then does with it.
  m_proxy.OnMessage(msg);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* source = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  GeWindow* small = GetControl(kSmall);
  GeWindow* road = GetControl(kRoad);
  const bool onMap = source && (source == small || source == road);
  // The pointer's world position over the picture.
  const auto worldAt = [&]() {
    // Subtracts the window's screen corner and undoes the zoom: pointer x 300 over a window at 100
    // with zoom 0.5 is picture pixel 400. The casts to int32_t keep negative screen coordinates
    // negative. It dereferences source, so it may be called only when onMap is true.
    const GeRect& r = source->GetScreenRect();
    const float zoom = m_zoom > 0.0f ? m_zoom : 1.0f;
    const float px = (float(int32_t(msg.wParam)) - r.x) / zoom, py = (float(int32_t(msg.lParam)) - r.y) / zoom;
    return MapToWorld(SaturateToInt32(std::trunc(px)), SaturateToInt32(std::trunc(py)));
  };
  switch (msg.Msg) {
    case kWmButtonDown: {
      if (onMap) {
        const GePoint world = worldAt();
        const int32_t x = SaturateToInt32(world.x), y = SaturateToInt32(world.y);
        if (m_ownMap) {
          // Holds when the high half of MsgData is non-zero and the low half is zero: 0x00010000
          // puts a position link into the chat input, while 0x00010002 makes the player walk.
          if ((msg.MsgData >> 16) != 0 && (msg.MsgData & 0xFFFF) == 0) {
            ShowForm(GUPSS_HIDE);
            AddChatInputText(AxFormatPosTag(int32_t(LogicMapId()), x, y, AxCurMapIndex()).c_str());
          } else if (ManPlayer* player = GetMainPlayer()) {
            player->SetTargetTracker(new PosTargetTracker(GePoint3{float(x), float(y), 0.0f}));
            player->TryAutoMount();
          }
        } else {
          // A point on another map cannot be reached by a plain position tracker, so the list
          // panel receives the target together with its map id.
          if (auto* list = dynamic_cast<ZQUIPanelNpcList*>(ZQUIPanelGoods::FindGamePanel(kWmNpcListPanel)))
            list->TrackWorld(RouteEnd{double(x), double(y), double(m_shownMap)}, -1);
          ShowForm(GUPSS_HIDE);
        }
        return UMR_HANDLE;
      }
      // Relies on the four teammate controls being consecutive. A click on an icon is consumed on
      // any map, but walking starts only on the player's own.
      for (int32_t head = 0; head < 4 && source; ++head)
        if (source == GetControl(Control(kTeammate0 + head))) {
          if (m_ownMap) WalkToTeammate(head);
          return UMR_HANDLE;
        }
      return UMR_HANDLE;
    }
    case kWmPointerMove: {
      for (size_t i = 0; i < kFamilymates && source; ++i)
        if (source == GetFamilymateIcon(i) && source->IsVisible(false)) {
          if (road) {
            // The pointer is taken relative to the road layer and compared with the scaled
            // positions SetFamilymate stored. Several mates close together appear in one tooltip.
            const GeRect& r = road->GetScreenRect();
            const std::string tip =
                GetFamilymateTooltip(GePoint{float(int32_t(msg.wParam)) - r.x, float(int32_t(msg.lParam)) - r.y});
            source->SetTooltipText(tip.c_str());
          }
          return UMR_HANDLE;
        }
      if (!onMap) return UMR_HANDLE;
      m_checkList.HideTip();
      GeWindow* bg = Resolve(m_tipsBg);
      GeWindow* form = GetControl(kForm);
      if (bg && form) {
        const GeRect& f = form->GetScreenRect();
        // Puts the tip's bottom left corner at the pointer by subtracting its own height, in
        // coordinates relative to the form.
        bg->SetPosition(GePoint{float(int32_t(msg.wParam)) - f.x, float(int32_t(msg.lParam)) - f.y - bg->GetSize().h});
      }
      const GePoint world = worldAt();
      SetPositionText(SaturateToInt32(world.x), SaturateToInt32(world.y), Resolve(m_tips));
      return UMR_HANDLE;
    }
    case kWmPointerLeave:
      if (onMap)
        if (GeWindow* bg = Resolve(m_tipsBg)) bg->SetVisible(false);
      m_checkList.SuppressTip();
      return UMR_HANDLE;
    case kWmClick: {
      if (!source) return UMR_HANDLE;
      if (source == GetControl(kCloseBtn)) {
        ShowForm(GUPSS_HIDE);
      } else if (source == GetControl(kGotoWorld)) {
        ShowWorldView();
      } else if (source == GetControl(kGotoNormal)) {
        ShowMapView();
        OpenAtPosition(int32_t(LogicMapId()), false);
        RefreshPlayerMarker(0.0f);
      } else if (source == GetControl(kHelpBtn)) {
      } else if (source == GetControl(kBossButton)) {
        // A monster id of 0 or less means the map has no boss; the form still closes, but no event
        // is sent.
        const AxBossInfo& boss = AxBossIndicatorSupport::Instance().GetBossOfMap(m_shownMap);
        if (boss.monsterId > 0) FireOpenBossIndicatorByMap(boss.pathListString, boss.monsterId);
        ShowForm(GUPSS_HIDE);
      } else if (GeWindow* world = GetControl(kWorldBG); world && world->IsVisible(false)) {
        for (const auto& [id, area] : m_areas) {
          if (Resolve(area->button) != source) continue;
          // OpenAtPosition changes both values before it can fail, so they are saved here and put
          // back if the map has no usable picture. The quest marks are refreshed because they
          // depend on the shown map.
          const int32_t savedMap = m_shownMap;
          const bool savedOwn = m_ownMap;
          if (OpenAtPosition(area->mapId, false)) {
            ShowMapView();
          } else {
            m_shownMap = savedMap;
            m_ownMap = savedOwn;
            RefreshQuestNpcMarks();
          }
          break;
        }
      }
      return UMR_HANDLE;
    }
    case kWmCheckChanged:
      if (auto* box = dynamic_cast<GeCheckbox*>(source)) {
        // The checklist has to change first, since both refreshes below ask it which categories
        // are ticked.
        m_checkList.Toggle(int32_t(msg.wParam), box->IsChecked());
        RefreshMapMarks(m_shownMap);
        RefreshQuestNpcMarks();
        return UMR_HANDLE;
      }
      return UMR_PASS;
    default:
      return UMR_PASS;
  }
}

void ZQUIPanelWorldMap::OnSwitch(uint32_t form, bool shown) {
  if (shown) {
    // Brings the marks up to date at once instead of waiting for the next Update, which skips them
    // while the form is hidden.
    RefreshDynamicMarks(0.0f);
    ShowMapView();
    RefreshQuestNpcMarks();
    if (FamilySystem* family = GetFamilySystem()) family->RequestFamilyTotemData(-1);
    if (GeWindow* world = GetControl(kGotoWorld)) world->SetVisible(CheckUseableInGTS("WORLDMAP"));
  } else {
    // Returns to the player's map on closing, so the next opening starts there and not on the map
    // last browsed.
    OpenAtPosition(int32_t(LogicMapId()), false);
    m_positionMark = WorldMapPositionMark{};
  }
  m_proxy.OnSwitch(form, shown);
}

// ---- the position file and the text marks

void SetupAreaIconButton(GeWindow* button, const std::string& icon, float ratio) {
  if (!button) return;
  button->OnLoaded();
  // Builds the picture name for one button state. An icon named abc uses abc_00.tga for normal, 01
  // for hover, 02 for pushed and 03 for disabled.
  const auto state = [&icon](int n) {
    char name[320];
    std::snprintf(name, sizeof name, "worldMap\\worldIcon\\%s_%02d.tga", icon.c_str(), n);
    return std::string(name);
  };
  button->SetProperty("NormalImage", state(0).c_str());
  button->SetProperty("HoverImage", state(1).c_str());
  button->SetProperty("PushImage", state(2).c_str());
  button->SetProperty("DisableImage", state(3).c_str());
  const GeCountedPtr<GeImage> image = GeImageFromName(state(0));
  // The normal picture alone decides the button size, scaled like the world background. Without
  // that picture a size of 1 by 1 is scaled instead, so the button still exists.
  const GeSize size = image ? image->GetSize() : GeSize{1.0f, 1.0f};
  button->SetSize(GeSize{size.w * ratio, size.h * ratio});
  button->SetEnable(true);
  button->SetOrder(1240);
}

// Reads the area records and builds a button and a name label for each on the world background. A
// missing file is accepted silently and leaves no areas; a file that fails to parse is logged and
// nothing from it is used.
void ZQUIPanelWorldMap::LoadMapPositionFile() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + mapposition::kFileName;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str()));
  if (!file) return;
  MapPositionData data;
  std::string error;
  // The reader counts a short read as a failure, so a truncated file is rejected.
  const bool read = ReadMapPosition(
      [&file](void* out, size_t n) { return file->Read(out, uint32_t(n)) == n; }, data, error);
  if (!read) {
    WriteLog("ui", GE_LOG_ERROR, ("zqmapposition.bin: " + error).c_str());
    return;
  }
  for (const WorldMapCategory& c : data.categories) m_checkList.AddCategory(c.id, c.icon, c.name);
  GeWindow* worldBG = GetControl(kWorldBG);
  auto* worldBG1 = dynamic_cast<GeStaticImage*>(GetControl(kWorldBG1));
  for (const WorldMapAreaRecord& r : data.areas) {
    const GeCountedPtr<GeImage> picture = worldBG1 ? worldBG1->GetImageObject() : GeCountedPtr<GeImage>();
    if (!picture) continue;
    const float imageW = picture->GetSize().w;
    // Record positions are in pixels of the background picture. With an 800 wide window and a 1600
    // wide picture the ratio is 0.5, so an icon at x 600 goes to 300. The horizontal ratio serves
    // both axes.
    const float ratio = imageW > 0.0f ? worldBG1->GetSize().w / imageW : 0.0f;
    auto area = std::make_unique<WorldMapArea>();
    area->mapId = r.mapId;
    area->key = r.key;
    area->icon = r.icon;
    area->iconX = r.iconX * ratio, area->iconY = r.iconY * ratio;
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    GeWindow* made = ui && worldBG ? ui->CreateAndRegisterWindow("GeImageButton", "GeWorldMapIconButton1", "") : nullptr;
    if (made) {
      // The skin that draws the button's state images, when the interface has it.
      if (GeLookNFeel* look = ui->FindLookNFeel(kWmAreaButtonLook)) made->SetLookNFeel(look);
      SetupAreaIconButton(made, r.icon, ratio);
      worldBG->AddChild(made);
      CentreWindowOnPoint(made, GePoint{area->iconX, area->iconY});
      made->SetVisible(true);
      made->SetTooltipText(r.tooltip.c_str());
      area->button = made->GetRef();
    }
    area->labelX = r.labelX * ratio, area->labelY = r.labelY * ratio;
    area->name = r.name;
    if (GeRichText* label = WmMakeRichText(worldBG, "WorldAreaName", 1260)) {
      // Text first, then centring, because the label's size comes from its text.
      WmSetRichText(label, r.name);
      CentreWindowOnPoint(label, GePoint{area->labelX, area->labelY});
      label->SetVisible(true);
      area->label = label->GetRef();
    }
    area->tooltip = r.tooltip;
    area->marks = r.marks;
    // Registers the mark kinds this map uses with the checklist. Kinds of 0 or less get no row.
    for (const WorldMapMark& m : r.marks)
      if (m.kind > 0) m_checkList.AddMapCategory(r.mapId, m.kind);
    // A duplicate id: the first area stays; this record goes, its windows stay.
    if (!m_areas.count(r.mapId)) m_areas.emplace(r.mapId, area.release());
  }
  SortChildren(kWorldBG);
}

// Rebuilds the text labels of a map. Flags and labels are hidden first, so a map without an area
// record ends up with none. Label i serves mark i, and windows are reused from one map to the
// next.
void ZQUIPanelWorldMap::RefreshMapMarks(int32_t mapId) {
  m_checkList.SetMap(mapId);
  for (const GeWindowRef& ref : m_flags)
    if (GeWindow* w = Resolve(ref)) w->SetVisible(false);
  for (const GeWindowRef& ref : m_labels)
    if (GeWindow* w = Resolve(ref)) w->SetVisible(false);
  const auto it = m_areas.find(mapId);
  if (it != m_areas.end()) {
    const std::vector<WorldMapMark>& marks = it->second->marks;
    for (size_t i = 0; i < marks.size(); ++i) {
      const WorldMapMark& mark = marks[i];
      const GePoint at = Zoomed(SaturateToInt32(mark.x), SaturateToInt32(mark.y));
      // The mark text is a fixed field that may fill its space without a terminator, so the length
      // is bounded.
      const std::string text(mark.text, strnlen(mark.text, mapposition::kMarkTextUsed));
      GeWindow* label = i < m_labels.size() ? Resolve(m_labels[i]) : nullptr;
      if (!label) {
        label = WmMakeRichText(GetControl(kTextBG), "__noname__", mark.order);
        // Stopping here keeps labels and marks paired by index; skipping one would append the next
        // label to the wrong slot.
        if (!label) break;
        if (i < m_labels.size()) m_labels[i] = label->GetRef();
        else m_labels.push_back(label->GetRef());
      }
      WmSetRichText(label, text);
      CentreWindowOnPoint(label, at);
      // Labels of unticked categories are still created and placed, just hidden, which preserves
      // the pairing by index.
      label->SetVisible(m_checkList.IsChecked(mark.kind));
    }
  }
  SortChildren(kTextBG);
  SortChildren(kSmall);
}

// Replaces the marks of one category on one map and leaves its other categories alone. The list is
// also kept in m_given under map and category, where an empty list removes the entry. A map
// without an area record keeps the list for GetMapMarks but shows nothing.
void ZQUIPanelWorldMap::SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t category) {
  ++m_updates;
  if (marks.empty()) m_given.erase({mapId, category});
  else m_given[{mapId, category}] = marks;
  const auto it = m_areas.find(mapId);
  if (it == m_areas.end()) return;
  std::vector<WorldMapMark>& held = it->second->marks;
  held.erase(std::remove_if(held.begin(), held.end(), [category](const WorldMapMark& m) { return m.kind == category; }),
             held.end());
  // Works on copies because the kind is overwritten with the category. Otherwise a mark carrying
  // another kind would escape the removal above on the next call.
  for (WorldMapMark mark : marks) {
    mark.kind = category;
    held.push_back(mark);
  }
  RefreshMapMarks(m_shownMap);
}

// Returns a reference into m_given, or to a shared empty list when nothing was given. The next
// SetMapMarks for the same key changes or removes what it refers to.
const std::vector<WorldMapMark>& ZQUIPanelWorldMap::GetMapMarks(int32_t mapId, int32_t category) const {
  static const std::vector<WorldMapMark> kNone;
  const auto it = m_given.find({mapId, category});
  return it == m_given.end() ? kNone : it->second;
}

std::vector<GeWindow*> ZQUIPanelWorldMap::GetShownMarkLabels() const {
  std::vector<GeWindow*> shown;
  for (const GeWindowRef& ref : m_labels)
    if (GeWindow* w = Resolve(ref); w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

// Marks NPCs on the shown map that have quests to hand in, to accept or in a circle. Old marks are
// hidden before the later early returns, so leaving at one of those shows no marks.
void ZQUIPanelWorldMap::RefreshQuestNpcMarks() {
  const tagMAP_CONFIG* record = FindMapConfig(m_shownMap);
  if (!record) return;
  for (const GeWindowRef& ref : m_questMarks)
    if (GeWindow* w = Resolve(ref)) w->SetVisible(false);
  // A family map shows them only inside the own family's instance.
  if (record->mapType == kWmFamilyMapKind && FamilySystem::IsInSelfFamilyInstance() != GetEnterWorldValues().instanceUid)
    return;
  ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  if (!quests) return;
  // Holds a reference so the manager stays alive while the three sets are collected.
  NiPointer<ZQQuestInstanceManager> held(quests);
  std::set<int32_t> handIn, accept, circle;
  quests->CollectCommitNpcs(handIn);
  quests->CollectGiverNpcs(accept);
  quests->CollectCircleNpcs(circle);
  const auto remove = [](std::set<int32_t>& from, const std::set<int32_t>& what) {
    for (int32_t id : what) from.erase(id);
  };
  // An NPC is marked once: hand-in before accept before circle.
  if (m_checkList.IsChecked(UserCheckList::kAcceptQuestRow)) {
    if (m_checkList.IsChecked(UserCheckList::kHandInQuestRow)) {
      remove(accept, handIn);
      remove(circle, handIn);
    }
    remove(circle, accept);
  }
  const GePathListTable* paths = FindStoredTable<GePathListTable>();
  if (!paths) return;
  int32_t index = 0;
  const auto place = [&](const std::set<int32_t>& npcs, int32_t kind) {
    for (int32_t npc : npcs) {
      const PathListEntry* entry = paths->FindEntry(npc);
      const tagpathlist* row = entry ? entry->record : nullptr;
      // NPCs without a path entry or on another map are skipped before index advances, so the mark
      // windows are used without gaps.
      if (!row || row->MapID != m_shownMap) continue;
      PlaceQuestNpcMark(index++, kind, row->PosX, row->PosY, row->Name.Get());
    }
  };
  m_checkList.AddMapCategory(m_shownMap, UserCheckList::kHandInQuestRow);
  if (m_checkList.IsChecked(UserCheckList::kHandInQuestRow)) place(handIn, 0);
  m_checkList.AddMapCategory(m_shownMap, UserCheckList::kAcceptQuestRow);
  if (m_checkList.IsChecked(UserCheckList::kAcceptQuestRow)) {
    place(accept, 1);
    place(circle, 2);
  }
  // Rebuilds the checklist once, after both quest rows have been registered for this map.
  m_checkList.Rebuild();
  SortChildren(kTextBG);
}

void ZQUIPanelWorldMap::PlaceQuestNpcMark(int32_t index, int32_t kind, int32_t x, int32_t y, const char* name) {
  if (index < 0 || kind < 0 || kind > 2) return;
  GeWindow* mark = size_t(index) < m_questMarks.size() ? Resolve(m_questMarks[size_t(index)]) : nullptr;
  if (!mark) {
    GeStaticImage* made = WmMakeImage(GetControl(kTextBG), false, kWmQuestMarkOrder, true);
    if (!made) return;
    mark = made;
    if (size_t(index) < m_questMarks.size()) m_questMarks[size_t(index)] = made->GetRef();
    else m_questMarks.push_back(made->GetRef());
  }
  // Picture numbers by kind: 0 hand-in, 1 accept, 2 circle. The range check above protects this
  // lookup.
  static const int32_t kImages[3] = {88, 85, 86};
  mark->SetProperty("Image", GetUIGlobeRes(kImages[kind]).c_str());
  mark->SetTooltipText(name ? name : "");
  mark->SetOrder(kWmQuestMarkOrder);
  auto* picture = dynamic_cast<GeStaticImage*>(mark);
  const GeCountedPtr<GeImage> image = picture ? picture->GetImageObject() : GeCountedPtr<GeImage>();
  if (!image) return;
  const GeSize size = image->GetSize();
  mark->SetSize(size);
  const GePoint at = Zoomed(x, y);
  // Rounds down to whole pixels, as these images are created without pixel alignment. A 15 wide
  // mark at x 100.3 starts at 92.8 and is placed at 92.
  mark->SetPosition(GePoint{std::floor(at.x - size.w / 2.0f), std::floor(at.y - size.h / 2.0f)});
  mark->SetVisible(true);
}

std::vector<GeWindow*> ZQUIPanelWorldMap::GetShownQuestMarks() const {
  std::vector<GeWindow*> shown;
  for (const GeWindowRef& ref : m_questMarks)
    if (GeWindow* w = Resolve(ref); w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

std::vector<GeWindow*> ZQUIPanelWorldMap::GetShownEnemyIcons() const {
  std::vector<GeWindow*> shown;
  for (const GeWindowRef& ref : m_enemyIcons)
    if (GeWindow* w = Resolve(ref); w && w->IsVisible(false)) shown.push_back(w);
  return shown;
}

// ---- teammates, family mates, enemies, the totem, bosses

void ZQUIPanelWorldMap::RefreshTeammates() {
  TeamSystem* team = GetTeamSystem();
  if (!team || !team->IsInTeam()) {
    for (int32_t head = 0; head < 4; ++head)
      if (GeWindow* icon = GetControl(Control(kTeammate0 + head))) icon->SetVisible(false);
    return;
  }
  // The player's own instance id is compared below. Without base data it counts as 0.
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  const uint64_t instance = mine ? mine->GetMapInstanceId() : 0;
  const int32_t playerMap = int32_t(LogicMapId());
  for (int32_t head = 0; head < 4; ++head) {
    GeWindow* icon = GetControl(Control(kTeammate0 + head));
    if (!icon) continue;
    const TeamMemberEntry* member = team->FindMemberByHeadPos(head, kTeamSelectMembers);
    const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
    if (!base || !member->online) {
      icon->SetVisible(false);
      continue;
    }
    const int32_t map = int32_t(base->GetMapId());
    // Instances are compared only on the player's own map, where two members can share a map id
    // yet be in separate copies. On other maps the map id alone decides.
    if (map != m_shownMap || (map == playerMap && base->GetMapInstanceId() != instance)) {
      icon->SetVisible(false);
      continue;
    }
    float x = base->GetPositionX(), y = base->GetPositionY();
    if (Unit* unit = FindUnitById(member->id)) x = unit->GetPosition().x, y = unit->GetPosition().y;
    // Positions on or beyond the limits, and NaN, are not drawn; the icon then keeps its previous
    // place and visibility.
    if (!(x > 0.0f && x < float(kWmMateEdge) && y > 0.0f && y < float(kWmMateEdge))) continue;
    icon->SetPosition(Zoomed(int32_t(x), int32_t(y)));
    // The tooltip is set only when the member in this position changes, not on every refresh.
    if (m_teammateIds[head] != member->id) {
      m_teammateIds[head] = member->id;
      icon->SetTooltipText(base->GetName().c_str());
    }
    icon->SetVisible(true);
  }
}

// Fills the family mate icons from a list, one icon per entry, and ignores the call unless the
// player's map is shown. Entries beyond kFamilymates are dropped, and icons without a valid entry
// are hidden.
void ZQUIPanelWorldMap::SetFamilymate(const std::vector<WorldMapFamilymateInfo>& list) {
  if (!IsPlayerMapShown()) return;
  // The player and online teammates already have marks of their own, so they are left out here.
  std::vector<uint64_t> excluded{GetMainPlayerId()};
  if (TeamSystem* team = GetTeamSystem())
    for (int32_t head = 0; head < 4; ++head) {
      const TeamMemberEntry* member = team->FindMemberByHeadPos(head, kTeamSelectMembers);
      if (member && member->BaseInfo() && member->online) excluded.push_back(member->id);
    }
  // The map's size in world units bounds a position (a map logic's cells times their size), when known.
  const AxMapLogic* logic = GetCurrentMapLogic();
  const int64_t mapW = logic ? int64_t(logic->GetGridWidth()) * logic->GetCellWidth() : 0;
  const int64_t mapH = logic ? int64_t(logic->GetGridHeight()) * logic->GetCellHeight() : 0;
  for (size_t i = 0; i < kFamilymates; ++i) {
    GeWindow* icon = GetFamilymateIcon(i);
    bool valid = i < list.size();
    int32_t x = 0, y = 0;
    if (valid) {
      const WorldMapFamilymateInfo& mate = list[i];
      valid = std::find(excluded.begin(), excluded.end(), mate.kRid) == excluded.end();
      const int64_t packed = mate.nPos;
      // The position packs both coordinates in tens of units: 12345678 gives x 1234 * 10 = 12340
      // and y 5678 * 10 = 56780. The sum is done in 64 bits, and the range check comes before
      // narrowing to int32_t.
      const int64_t px = packed / 10000 * 10, py = packed % 10000 * 10;
      valid = valid && px >= 1 && px <= kWmMateEdge - 1 && py >= 1 && py <= kWmMateEdge - 1;
      valid = valid && (mapW <= 0 || px < mapW) && (mapH <= 0 || py < mapH);
      x = int32_t(px), y = int32_t(py);
    }
    if (!valid) {
      if (icon) icon->SetVisible(false);
      m_mates[i].shown = false;
      continue;
    }
    const GePoint at = Zoomed(x, y);
    if (icon) {
      icon->SetPosition(at);
      icon->SetVisible(true);
    }
    // The scaled position is stored for the tooltip search, so it belongs to the zoom in force at
    // this moment.
    m_mates[i] = FamilymateSlot{list[i].strPlayerName, at.x, at.y, true};
  }
}

void ZQUIPanelWorldMap::ClearFamilymate() {
  for (size_t i = 0; i < kFamilymates; ++i) {
    if (GeWindow* icon = GetFamilymateIcon(i)) icon->SetVisible(false);
    m_mates[i].shown = false;
  }
}

// Collects the names of shown mates less than 15 pixels away on both axes, a square rather than a
// circle, each followed by a line break tag. No match gives an empty string.
std::string ZQUIPanelWorldMap::GetFamilymateTooltip(const GePoint& p) const {
  std::string tip;
  for (const FamilymateSlot& slot : m_mates)
    if (slot.shown && std::fabs(slot.x - p.x) < kWmMateTipRange && std::fabs(slot.y - p.y) < kWmMateTipRange)
      tip += slot.name + "<br>";
  return tip;
}

void ZQUIPanelWorldMap::RefreshEnemies() {
  size_t shown = 0;
  if (RelationSystem* relations = GetRelationSystem()) {
    const uint32_t now = GetSecondsCounter();
    const int32_t count = relations->GetEnemyCount();
    for (int32_t i = 0; i < count; ++i) {
      const RELATION_ENEMY_INFO* enemy = relations->GetEnemyAt(i, 0, true);
      // A position is known once a detail answer named a map.
      if (!enemy || enemy->map_id <= 0 || enemy->map_id != m_shownMap) continue;
      // The test for a positive value comes first, because a negative time cast to unsigned would
      // look far in the future. An end time of 1000 is shown at second 999 and no longer at 1000.
      if (!(enemy->watch_end_time > 0 && uint32_t(enemy->watch_end_time) > now)) continue;
      const std::string name(enemy->entry.actor_name, strnlen(enemy->entry.actor_name, sizeof enemy->entry.actor_name));
      const GePoint at = Zoomed(enemy->x, enemy->y);
      PlaceEnemyIcon(shown++, at, name.c_str());
      // 0 means that no enemy is to be warned about. The warning follows its enemy, as this runs
      // on each refresh.
      if (m_enemyToWarn != 0 && enemy->entry.actor_id == m_enemyToWarn) ShowEnemyWarning(true, at);
    }
  }
  if (shown == 0) WmStopNif(GetControl(kEnemyWarning));
  for (size_t i = shown; i < m_enemyIcons.size(); ++i)
    if (GeWindow* w = Resolve(m_enemyIcons[i])) w->SetVisible(false);
}

// Reuses icon n or creates it. As n rises by one per shown enemy, icons from n upwards that are
// left over are hidden by RefreshEnemies.
void ZQUIPanelWorldMap::PlaceEnemyIcon(size_t n, const GePoint& pos, const char* name) {
  GeWindow* icon = n < m_enemyIcons.size() ? Resolve(m_enemyIcons[n]) : nullptr;
  if (icon) {
    CentreWindowOnPoint(icon, pos);
    icon->SetVisible(true);
    icon->SetTooltipText(name ? name : "");
    return;
  }
  GeStaticImage* made = WmMakeImage(GetControl(kSmall), true, kWmEnemyOrder, true);
  if (!made) return;
  made->SetProperty("Image", GetUIGlobeRes(89).c_str());
  if (!g_wmEnemyMeasured)
    if (const GeCountedPtr<GeImage> image = made->GetImageObject()) {
      g_wmEnemySize = image->GetSize();
      g_wmEnemyMeasured = true;
    }
  made->SetSize(g_wmEnemySize);
  made->SetVisible(true);
  made->RecalcLayout();
  CentreWindowOnPoint(made, pos);
  made->SetTooltipText(name ? name : "");
  if (n < m_enemyIcons.size()) m_enemyIcons[n] = made->GetRef();
  else m_enemyIcons.push_back(made->GetRef());
}

void ZQUIPanelWorldMap::ShowEnemyWarning(bool show, const GePoint& pos) {
  GeWindow* warning = GetControl(kEnemyWarning);
  if (!warning) return;
  if (show) CentreWindowOnPoint(warning, pos);
  auto* nif = dynamic_cast<GeUINif*>(warning);
  // The effect is restarted only when its visibility changes. The position above is updated each
  // time, so the warning can move without starting over.
  if (!nif || nif->IsVisible(false) == show) return;
  nif->Replay(show);
  nif->SetVisible(show);
}

void ZQUIPanelWorldMap::RefreshFamilyTotem() {
  GeWindow* totem = GetControl(kTotem);
  GeWindow* circle = GetControl(kTotemCircle);
  if (!totem || !circle) return;
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  const uint64_t instance = mine ? mine->GetMapInstanceId() : 0;
  bool found = false;
  // The first of the two slots that matches wins. The instance is compared only on the player's
  // own map, since the player's instance says nothing about another map.
  for (int32_t slot = 0; slot < 2 && !found; ++slot) {
    const LUA_FAMILY_TOTEM_INFO info = FamilySystem::GetFamilyTotem(slot);
    if (info.iMap_id == 0 || info.iMap_id != m_shownMap) continue;
    if (m_ownMap && info.ullInstance_rid.ToValue() != instance) continue;
    found = true;
    const GePoint at = Zoomed(info.iPos_x, info.iPos_y);
    CentreWindowOnPoint(totem, at);
    // Finds the circle's radius by converting a point 6000 units away on both axes and taking the
    // horizontal distance. If the totem is at x 200 and that point at 140, the radius is 60 and
    // the circle 120 wide. The 64-bit subtraction and clamp prevent overflow near INT32_MIN.
    const int32_t rx = int32_t(std::max<int64_t>(int64_t(info.iPos_x) - 6000, INT32_MIN));
    const int32_t ry = int32_t(std::max<int64_t>(int64_t(info.iPos_y) - 6000, INT32_MIN));
    const float r = std::fabs(WorldToMap(rx, ry).x * m_zoom - at.x);
    circle->SetPosition(GePoint{at.x - r, at.y - r});
    circle->SetSize(GeSize{2.0f * r, 2.0f * r});
  }
  totem->SetVisible(found);
  circle->SetVisible(found);
}

void ZQUIPanelWorldMap::RefreshBossIndicator(bool loop) {
  GeWindow* indicator = GetControl(kBossIndicator);
  if (!indicator) return;
  // Hidden first, so a map without a boss does not keep the indicator of the previous one.
  indicator->SetVisible(false);
  const AxBossInfo& boss = AxBossIndicatorSupport::Instance().GetBossOfMap(m_shownMap);
  if (boss.monsterId <= 0) return;
  indicator->SetVisible(true);
  if (auto* icon = dynamic_cast<GeStaticImage*>(GetControl(kBossIcon)))
    icon->SetImageObject(GeImageFromName(boss.mapIconImage).Get());
  CentreWindowOnPoint(indicator, Zoomed(boss.posX, boss.posY));
  if (auto* nif = dynamic_cast<GeUINif*>(indicator)) nif->Replay(loop);
  if (GeWindow* name = GetControl(kBossName)) {
    char text[160];
    // Bosses of this refresh type are shown by name alone; others get their level appended, as in
    // Name(60). snprintf cuts longer text to the buffer.
    if (boss.refreshType == ENM_STATE_OBSERVE_FORTMAP_BOSS)
      std::snprintf(text, sizeof text, "%s", boss.monsterName.c_str());
    else
      std::snprintf(text, sizeof text, "%s(%d)", boss.monsterName.c_str(), int(boss.minLevel));
    name->SetText(text);
  }
}

// Raises the script event with the path text and the monster id. The null arguments mean that no
// result is read.
void FireOpenBossIndicatorByMap(const std::string& eventText, int32_t monsterId) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OpenBossIndicatorByMap", eventText.c_str(), monsterId);
}

// The position is not stored, so ChangeMapImage has nothing from which to place this icon again.
void ZQUIPanelWorldMap::SetWorldBossInfo(int32_t x, int32_t y, const char* image) {
  GeWindow* icon = GetControl(kWorldBossIcon);
  if (!icon) return;
  CentreWindowOnPoint(icon, Zoomed(x, y));
  icon->SetVisible(true);
  WmSetImage(icon, image);
}

void ZQUIPanelWorldMap::ClearWorldBossInfo() {
  if (GeWindow* icon = GetControl(kWorldBossIcon)) icon->SetVisible(false);
}

// ---- battlefield marks

bool ZQUIPanelWorldMap::PlaceInferno(int32_t group, int32_t index, int32_t x, int32_t y, const char* image,
                                     const char* tooltip) {
  // Battlefield positions belong to the map the player is on, so nothing is placed while another
  // map is shown. The result tells the caller whether the window was really placed.
  if (!IsPlayerMapShown()) return false;
  GeWindow* w = GetInfernoWindow(group, index);
  if (!w) return false;
  CentreWindowOnPoint(w, Zoomed(x, y));
  w->SetVisible(true);
  w->SetDynamicTooltipText(tooltip ? tooltip : "");
  WmSetImage(w, image);
  return true;
}

void ZQUIPanelWorldMap::HideInferno(int32_t group, int32_t index) {
  if (GeWindow* w = GetInfernoWindow(group, index)) w->SetVisible(false);
}

void ZQUIPanelWorldMap::SetInfernoRelive(int32_t x, int32_t y, int32_t index, const char* image, const char* tooltip) {
  PlaceInferno(0, index, x, y, image, tooltip);
}
void ZQUIPanelWorldMap::ClearInfernoRelive() {
  for (size_t i = 0; i < kRelives; ++i) HideInferno(0, int32_t(i));
}
void ZQUIPanelWorldMap::ClearOneInfernoRelive(int32_t index) { HideInferno(0, index); }

void ZQUIPanelWorldMap::SetInfernoTower(int32_t x, int32_t y, int32_t index, const char* image, const char* tooltip) {
  PlaceInferno(1, index, x, y, image, tooltip);
}
void ZQUIPanelWorldMap::ClearAllInfernoTower() {
  for (size_t i = 0; i < kTowers; ++i) HideInferno(1, int32_t(i));
}
void ZQUIPanelWorldMap::ClearOneInfernoTower(int32_t index) { HideInferno(1, index); }

void ZQUIPanelWorldMap::SetInfernoBase(int32_t x, int32_t y, int32_t index, const char* image, const char* label,
                                       const char* tooltip) {
  // The label is shown only if the base itself was placed. Its position and style come separately,
  // from SetInfernoBaseFamilyName.
  if (!PlaceInferno(2, index, x, y, image, tooltip)) return;
  if (GeWindow* name = GetInfernoWindow(3, index)) {
    name->SetVisible(true);
    name->SetText(label ? label : "");
  }
}
// Moves and styles the label without making it visible; SetInfernoBase does that.
void ZQUIPanelWorldMap::SetInfernoBaseFamilyName(int32_t index, int32_t x, int32_t y, const char* style) {
  GeWindow* name = GetInfernoWindow(3, index);
  if (!name) return;
  CentreWindowOnPoint(name, Zoomed(x, y));
  name->SetStyle(style ? style : "");
}
void ZQUIPanelWorldMap::ClearAllInfernoBase() {
  for (size_t i = 0; i < kBases; ++i) ClearOneInfernoBase(int32_t(i));
}
// The base and its name share an index but sit in different groups, so both are hidden.
void ZQUIPanelWorldMap::ClearOneInfernoBase(int32_t index) {
  HideInferno(2, index);
  HideInferno(3, index);
}

void ZQUIPanelWorldMap::SetInfernoFlag(int32_t packedPos, const char* image, const char* carrierName,
                                       const char* tooltip) {
  if (!IsPlayerMapShown()) return;
  GeWindow* flag = GetControl(kInfernoFlag);
  if (!flag) return;
  flag->SetVisible(true);
  flag->SetDynamicTooltipText(tooltip ? tooltip : "");
  WmSetImage(flag, image);
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  // The carrier is recognised by name. If it is the player, the packed position is ignored and
  // RefreshPlayerMarker moves the flag from then on.
  m_flagCarried = mine && carrierName && std::string(mine->GetName()) == carrierName;
  if (!m_flagCarried) {
    // Same packing as for family mates: 250031 gives x 25 * 10 = 250 and y 31 * 10 = 310.
    const int64_t packed = packedPos;
    CentreWindowOnPoint(flag, Zoomed(int32_t(packed / 10000 * 10), int32_t(packed % 10000 * 10)));
  }
}
void ZQUIPanelWorldMap::ClearInfernoFlag() {
  if (GeWindow* flag = GetControl(kInfernoFlag)) flag->SetVisible(false);
  m_flagCarried = false;
}

void ZQUIPanelWorldMap::SetInfernoEmptyBlock(int32_t x, int32_t y, int32_t index, int32_t width, int32_t height,
                                             const char* image) {
  if (!IsPlayerMapShown()) return;
  GeWindow* block = GetInfernoWindow(4, index);
  if (!block) return;
  // Width and height are used as window pixels and are not scaled by the zoom. The size is set
  // before centring, which depends on it.
  block->SetSize(GeSize{float(width), float(height)});
  CentreWindowOnPoint(block, Zoomed(x, y));
  block->SetVisible(true);
  WmSetImage(block, image);
}
void ZQUIPanelWorldMap::ClearAllInfernoEmptyBlock() {
  for (size_t i = 0; i < kEmptyBlocks; ++i) HideInferno(4, int32_t(i));
}
void ZQUIPanelWorldMap::ClearOneInfernoEmptyBlock(int32_t index) { HideInferno(4, index); }
