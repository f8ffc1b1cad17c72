// The world-map panel of the main layer (slot 10, "winWorldMap.fcf"). Its map view ("地图") shows
// one map's picture scaled into its frame with the player's marker and heading, the walked path and
// its destination, script routes and icons, the map's text marks, teammates, family mates, the
// family totem and the battlefield marks; its world view ("世界地图") shows the world picture with
// an icon and a name for every area of the map position file. A click on the player's own map
// walks him there; on another map the NPC list navigates.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/MapPositionFile.h"
#include "GameSource/ZQGameLib/panels/MapRouteMarks.h"
#include "GameSource/ZQGameLib/panels/UserCheckList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "base/GeTypes.h"

struct tagMAP_CONFIG;

// The treasure-position marker as last asked for: shown or hidden, and where (world x, y).
struct WorldMapPositionMark {
  bool shown = false;
  float x = 0.0f, y = 0.0f;
};

// A family mate as the family system reports it: nPos packs x / 10 (ten-thousands) and y / 10.
struct WorldMapFamilymateInfo {
  uint64_t kRid = 0;
  int32_t nPos = 0;
  std::string strPlayerName;
};

struct FamilymateSlot {
  std::string name;
  float x = 0.0f, y = 0.0f;
  bool shown = false;
};

// An area of the world view: its file record (positions scaled to the world picture's window)
// and the icon button and name label made for it.
struct WorldMapArea {
  int32_t mapId = 0;
  std::string key, icon, name, tooltip;
  float iconX = 0.0f, iconY = 0.0f, labelX = 0.0f, labelY = 0.0f;
  std::vector<WorldMapMark> marks;
  GeWindowRef button, label;
};

// An area's icon button: its four state images "worldMap\\worldIcon\\<icon>_00.tga" .. "_03.tga", its
// size the image's (1 x 1 without one) times ratio, enabled, order 1240.
void SetupAreaIconButton(GeWindow* button, const std::string& icon, float ratio);

class ZQUIPanelWorldMap : public AxNamedPanel, public WorldMapRouteView {
public:
  enum Control : int32_t {
    kForm, kTextBG, kBig, kSmall, kRoad, kStartImage, kDestImage, kHdbzDestImage, kEnemyWarning, kTotem,
    kTotemCircle, kIndication, kIndicationArrow, kTeammate0, kTeammate1, kTeammate2, kTeammate3, kFamilymate,
    kInfernoParent, kInfernoRelive, kInfernoTower, kInfernoBase, kInfernoBaseFamilyName, kInfernoFlag,
    kInfernoEmptyBlock, kCocIcon, kCloseBtn, kMapName, kPosition, kBravery, kGotoWorld, kGotoNormal, kHelpBtn,
    kTitle, kBigLayer, kSmallLayer, kWorldBG, kWorldBG1, kBossIndicator, kBossIcon, kBossButton, kBossName,
    kWorldBossIcon, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  static const char* const kGuideNames[ZQUIPanelNpcListProxy::kControlCount];
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  static constexpr char kMapTitle[] = "地图";
  static constexpr char kWorldTitle[] = "世界地图";
  static constexpr size_t kFamilymates = 50;
  static constexpr size_t kRelives = 4, kTowers = 8, kBases = 4, kEmptyBlocks = 8;
  static constexpr int32_t kEnterSceneMarks = 9997;

  ZQUIPanelWorldMap();
  ~ZQUIPanelWorldMap() override;

  void Update(float elapsed) override;
  void OnInit() override;
  void OnBeginReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  // Showing starts in the map view; hiding reopens the player's map for next time.
  void OnSwitch(uint32_t form, bool shown) override;

  // Shows the map in the map view (the panel's visibility is the caller's); the shown map again
  // only redraws the player's path.
  bool OpenAtPosition(int32_t mapId, bool bossLoop);
  // The shown map's picture and frame again, then everything drawn on it; false keeps the old.
  bool ChangeMapImage();
  // The picture of the player's region on a map with regions.
  bool CheckAuxRegion(float elapsed);
  void RefreshDynamicMarks(float elapsed);
  void RefreshPlayerMarker(float elapsed);
  // A world position as a pixel of the shown picture (before the zoom), and back.
  GePoint WorldToMap(int32_t x, int32_t y) const;
  GePoint MapToWorld(int32_t x, int32_t y) const;
  // "X:%d Y:%d" in cells of the current map logic.
  void SetPositionText(int32_t worldX, int32_t worldY, GeWindow* text);

  // The player's walked path (from his move controller) and its destination.
  void ShowPlayerPath(bool show, const std::vector<GePoint>& points);
  void ShowPathDestination(bool show);
  void RefreshPlayerPath();
  void PlacePathDot(size_t& index, const GePoint& pos);

  // Script routes and icons on the road layer (at most 2000 icons). They are kept in world
  // places and placed again whenever the map's picture changes (also at its first opening).
  void DrawRoute(const std::vector<GePoint>& worldPoints, const char* image);
  void AttachIconByWorldPos(const GePoint& worldPos, const char* image);
  void AttachIcon(const GePoint& mapPos, const char* image);
  void ClearRoute();

  void ShowHdbzDestination(bool show, int32_t worldX, int32_t worldY);
  void ShowEnemyPos(uint64_t enemyId) { m_enemyToWarn = enemyId; }
  // The map table's record, null without the table or the record.
  const tagMAP_CONFIG* FindMapConfig(int32_t mapId) const;

  // ---- marks
  void LoadMapPositionFile();
  void RefreshMapMarks(int32_t mapId);
  // The category's marks of that map replaced (dropped for a map without an area).
  void SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t category);
  void RefreshQuestNpcMarks();
  void RefreshTeammates();
  void SetFamilymate(const std::vector<WorldMapFamilymateInfo>& list);
  void ClearFamilymate();
  std::string GetFamilymateTooltip(const GePoint& mapPos) const;
  void RefreshEnemies();
  void RefreshFamilyTotem();
  void RefreshBossIndicator(bool loop);
  void SetWorldBossInfo(int32_t x, int32_t y, const char* image);
  void ClearWorldBossInfo();
  void SetInfernoRelive(int32_t x, int32_t y, int32_t index, const char* image, const char* tooltip);
  void ClearInfernoRelive();
  void ClearOneInfernoRelive(int32_t index);
  void SetInfernoTower(int32_t x, int32_t y, int32_t index, const char* image, const char* tooltip);
  void ClearAllInfernoTower();
  void ClearOneInfernoTower(int32_t index);
  void SetInfernoBase(int32_t x, int32_t y, int32_t index, const char* image, const char* label, const char* tooltip);
  void SetInfernoBaseFamilyName(int32_t index, int32_t x, int32_t y, const char* style);
  void ClearAllInfernoBase();
  void ClearOneInfernoBase(int32_t index);
  void SetInfernoFlag(int32_t packedPos, const char* image, const char* carrierName, const char* tooltip);
  void ClearInfernoFlag();
  void SetInfernoEmptyBlock(int32_t x, int32_t y, int32_t index, int32_t width, int32_t height, const char* image);
  void ClearAllInfernoEmptyBlock();
  void ClearOneInfernoEmptyBlock(int32_t index);

  // ---- the move controller's seam: the path (draw flag and points) and its destination.
  void SetRoute(bool draw, const std::vector<GePoint>& points) override;
  void ShowRoute(bool show) override;
  bool IsRouteDrawn() const { return m_routeDraw; }
  bool IsRouteShown() const { return m_routeShown; }
  const std::vector<GePoint>& GetRoute() const { return m_route; }
  int32_t GetRouteSetCount() const { return m_routeSets; }

  // The treasure marker at a world position (ShowHdbzDestination), as last asked for.
  void ShowPositionMark(bool show, float x, float y);
  const WorldMapPositionMark& GetPositionMark() const { return m_positionMark; }

  // The marks of a category as last given for a map (kept also for maps without an area), and how
  // often marks were given.
  const std::vector<WorldMapMark>& GetMapMarks(int32_t mapId, int32_t category) const;
  int32_t GetUpdateCount() const { return m_updates; }

  UserCheckList& GetCheckList() { return m_checkList; }
  ZQUIPanelNpcListProxy& GetProxy() { return m_proxy; }
  GeWindow* GetControl(Control c) const;
  int32_t GetShownMap() const { return m_shownMap; }
  bool IsOwnMap() const { return m_ownMap; }
  bool IsBossLoop() const { return m_bossLoop; }
  int32_t GetOpenCount() const { return m_opens; }
  int32_t GetAuxRegion() const { return m_auxRegion; }
  float GetZoom() const { return m_zoom; }
  const MapImageFrame& GetFrame() const { return m_frame; }
  uint64_t GetEnemyMark() const { return m_enemyToWarn; }
  bool IsInfernoFlagCarried() const { return m_flagCarried; }
  const std::map<int32_t, WorldMapArea*>& GetAreas() const { return m_areas; }
  const FamilymateSlot& GetFamilymateSlot(size_t i) const { return m_mates[i < kFamilymates ? i : 0]; }
  GeWindow* GetFamilymateIcon(size_t i) const;
  // The pools' windows in use order: mark labels, path dots, route icons.
  std::vector<GeWindow*> GetShownMarkLabels() const;
  std::vector<GeWindow*> GetShownPathDots() const;
  const MapMarkPool& GetRouteIcons() const { return m_routeIcons; }
  // The battlefield windows: 0 revive, 1 tower, 2 base, 3 base name, 4 empty block.
  GeWindow* GetInfernoWindow(int32_t group, int32_t index) const;

private:
  void ClearAreas();
  void ShowMapView();
  void ShowWorldView();
  void ClearBattlefield();
  GeWindow* Resolve(const GeWindowRef& ref) const { return ref.handle ? GeWindow::Resolve(ref) : nullptr; }
  GePoint Zoomed(int32_t x, int32_t y) const;
  bool IsPlayerMapShown() const;
  // A battlefield icon of the group centred and shown with its image and tooltip.
  bool PlaceInferno(int32_t group, int32_t index, int32_t x, int32_t y, const char* image, const char* tooltip);
  void HideInferno(int32_t group, int32_t index);
  void WalkToTeammate(int32_t head);
  void SortChildren(Control c);

  int32_t m_shownMap = -1;
  // No region looked up yet for the shown map (region lookups give an index or -1 for none).
  static constexpr int32_t kAuxRegionUnknown = -2;
  int32_t m_auxRegion = kAuxRegionUnknown;
  int32_t m_lastPlayerMap = -1;
  float m_zoom = 1.0f;
  GeWindowRef m_controls[kControlCount] = {};
  GeWindowRef m_flags[32] = {};
  GeWindowRef m_mateIcons[kFamilymates] = {};
  FamilymateSlot m_mates[kFamilymates];
  std::vector<GeWindowRef> m_inferno[5];
  uint32_t m_formId = 0;
  std::map<int32_t, WorldMapArea*> m_areas;
  GeRect m_smallRect{};
  GePoint m_smallCentre{};
  GeSize m_indicationHalf{};
  bool m_ownMap = true;
  std::vector<GeWindowRef> m_labels;
  std::vector<GeWindowRef> m_questMarks;
  std::vector<GeWindowRef> m_dots;
  MapMarkPool m_routeIcons;
  // The scripts' routes (sampled on the picture) and single icons, in world places.
  struct ScriptMarks {
    bool route;
    std::vector<GePoint> points;
    std::string image;
  };
  std::vector<ScriptMarks> m_scriptMarks;
  void PlaceScriptMarks(const ScriptMarks& marks);
  std::vector<GeWindowRef> m_enemyIcons;
  uint64_t m_teammateIds[4] = {};
  uint64_t m_enemyToWarn = 0;
  MapImageFrame m_frame;
  std::string m_mapName;
  bool m_bossLoop = false;
  GeWindowRef m_guide[ZQUIPanelNpcListProxy::kControlCount] = {};
  GeWindowRef m_tips, m_tipsBg, m_checkListWindow;
  ZQUIPanelNpcListProxy m_proxy;
  UserCheckList m_checkList;
  bool m_flagCarried = false;
  int32_t m_lyzcLow = 0, m_lyzcHigh = 0;

  // What callers gave, kept for them: the move controller's path, the treasure marker, the marks.
  std::vector<GePoint> m_route;
  bool m_routeDraw = false, m_routeShown = false;
  int32_t m_routeSets = 0;
  WorldMapPositionMark m_positionMark;
  std::map<std::pair<int32_t, int32_t>, std::vector<WorldMapMark>> m_given;
  int32_t m_updates = 0;
  int32_t m_opens = 0;

public:
  // A quest NPC's mark of kind 0 (hand in), 1 (accept) or 2 (circle) at a world position.
  void PlaceQuestNpcMark(int32_t index, int32_t kind, int32_t x, int32_t y, const char* name);
  // Enemy icon n centred on a zoomed map position; the warning effect at the enemy to warn.
  void PlaceEnemyIcon(size_t n, const GePoint& pos, const char* name);
  void ShowEnemyWarning(bool show, const GePoint& pos);
  std::vector<GeWindow*> GetShownQuestMarks() const;
  std::vector<GeWindow*> GetShownEnemyIcons() const;
};

// The boss indicator's Lua event "OpenBossIndicatorByMap" with the boss's link text and id.
void FireOpenBossIndicatorByMap(const std::string& eventText, int32_t monsterId);
