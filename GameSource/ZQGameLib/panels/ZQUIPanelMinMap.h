// The mini-map panel of the main layer (slot 4, "winMinmap.fcf"): the current map's picture moved
// each update so that the player stays in the middle of its view, the player's arrow turned to his
// facing and the camera's cone to the camera's heading, the map's name with the player-versus-player
// rule's title and icon, and the player's cell; zoom, four filters (option 43), the fold of its lower
// part and the buttons that open other panels. Over the picture: icons of the players and NPCs
// near the player, team mates as icons or as arrows on the view's edge, the family totem with its
// circle, the dots of the walked route, script routes and marks, the destination marker, and the
// world map's marks of the shown map as rich-text windows. A click on the picture inside the view
// walks the player to that cell, one on an icon to its unit.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapImageIni.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/MapRouteMarks.h"
#include "base/GeTypes.h"

class GeWindow;
class GeStaticImage;

class ZQUIPanelMinMap : public AxNamedPanel, public MiniMapRouteView {
public:
  // The windows found in OnInit, in their order.
  enum Control : int32_t {
    kForm2, kMall, kFarm, kRegion1, kRegion2, kScrollBG, kName, kPos, kForm2Hide, kForm2Show, kIndicationBg, kImage,
    kFrameBG, kObj, kStartImage, kPoint, kDestImage, kTotem, kTotemCircle, kNorth, kCamera, kIndication, kTeammate1,
    kTeammate2, kTeammate3, kTeammate4, kZoomIn, kZoomOut, kShow, kOpenWorld, kOpenMail, kOpenToDo, kOpenToDoFlash,
    kToDoTime, kWeekendList, kNotifyDelay, kRankList, kBossIndicator, kOpenPathList, kForm4, kChkBox1, kChkBox2,
    kChkBox3, kChkBox4, kOpenPassport, kOpenPassportFlash, kMurmur, kWalkTimesForm, kWalkTimes, kAreaIcon,
    kNameEffect1, kNameEffect2, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  // The mini-map picture's folder ("worldMap\%s").
  static constexpr char kPictureFolder[] = "worldMap\\";
  static constexpr int32_t kFilterOption = 43;

  ZQUIPanelMinMap() : AxNamedPanel("ZQUIPanelMinMap", 0.01f) {}
  ~ZQUIPanelMinMap() override;

  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  // The icon, dot and mark windows go with the old layout.
  void OnBeginReload() override;
  // The stored rule applied again (also the script's "AxMiniMapUpdatePKRule").
  void OnEndReload() override { UpdatePKRule(); }
  void UpdatePKRule() { SetPKRule(m_ruleClass); }

  // Moves the picture under the player, turns his arrow and the camera's cone; with force (or a
  // new picture) the picture, its geometry and its frame are set again first.
  void Refresh(bool force);
  // The map's name centred in its parent, the rule icon right of it.
  void SetMapName(const std::string& name);
  // A world point as a pixel of the shown picture at its shown scale.
  GePoint WorldToMini(int32_t wx, int32_t wy) const;
  // A pixel of the picture at its own scale as the middle of the map cell under it.
  GePoint MiniToWorld(int32_t x, int32_t y) const;
  // The frame round the picture: its wrap size and its size at the zoom.
  void UpdateFrameSize();
  // The zoom by 0.1 within its limits, then the picture, its frame, the marker and the routes again.
  void ZoomIn();
  void ZoomOut();
  // chkBox1..4 as bits 0..3 of option 43, saved.
  void SaveFilters();
  void SetToDoTimeText(const std::string& text);
  void HideWalkTimes();
  // The flashing passport button: shown and flashing, or stopped and hidden.
  void FlashPassportButton(bool on);

  // ---- icons: players and NPCs near the player, team mates, the family totem
  struct IconEntry {
    int32_t kind = -1;
    uint64_t id = 0;
    GeWindowRef window;
    float w = 0.0f, h = 0.0f;
    bool hidden = false;
    bool seen = false;
  };
  static constexpr float kIconRange = 3000.0f;
  static constexpr int32_t kIconResBase = 76;
  static constexpr int32_t kIconOrderBase = 1230;
  void RefreshIcons();
  // The icon kind of a unit (-1: none).
  int32_t ClassifyUnit(uint64_t id, bool players) const;
  void UpdateUnitIcons(const std::vector<uint64_t>& ids, bool players);
  void SetIcon(uint64_t id, const GePoint& at, int32_t kind, const std::string& tooltip);
  void SetIconKind(IconEntry& entry, int32_t kind, const std::string& tooltip);
  void UpdateTeammates();
  void UpdateFamilyTotem();
  bool IsInsideView(int32_t x, int32_t y) const;
  // Whether the kind's filter shows it.
  bool IsKindAdmitted(int32_t kind) const;
  const std::vector<IconEntry>& GetIcons() const { return m_icons; }
  const IconEntry* FindIcon(uint64_t id) const;

  // ---- the walked route's dots, script routes and marks, the destination marker
  void ClearRoutePoints(bool keepDots);
  void RedrawRoute();
  void DrawRoute(const std::vector<GePoint>& points, const std::string& markPicture);
  void ClearRoute();
  bool AttachMark(const GePoint& at, const std::string& picture);
  void AttachIconByWorldPos(const GePoint& world, const std::string& picture);
  void ShowDestMarker(bool show);
  void UpdateDestMarker();
  // The dots shown now, in route order.
  std::vector<GeWindow*> GetShownDots() const;
  const MapMarkPool& GetMarks() const { return m_scriptMarks; }
  // The samples of the last drawn route (one count for every mini-map), 0 at first.
  static int32_t GetLastDrawnCount();
  static void ResetLastDrawnCount();

  const MapImageFrame& GetFrame() const { return m_frame; }
  float GetZoom() const { return m_zoom; }
  float GetFitScale() const { return m_fitScale; }
  float GetMinZoom() const { return m_minZoom; }
  float GetMaxZoom() const { return m_maxZoom; }
  bool GetFilter(int32_t i) const { return i >= 0 && i < 4 && m_filters[i]; }
  const std::string& GetPictureName() const { return m_pictureName; }
  const std::string& GetShownMapName() const { return m_shownMapName; }
  GePoint GetViewOffset() const { return m_viewOffset; }
  GePoint GetPlayerPoint() const { return m_playerPoint; }
  GeWindow* GetControl(Control c) const;
  // The fold of MinMapForm2: 0 unfolded, 1 folded, 2 folding, 3 unfolding, 4 the bounce after it.
  int32_t GetFoldState() const { return m_foldState; }
  float GetFoldOffset() const { return m_foldOffset; }

  // The player-versus-player rule: 0 peace, 1 PK, 2 war (the scene rules' classes). Stored; while
  // the interface loads nothing more, else the title's effect, style and the rule icon.
  void SetPKRule(int32_t rule);
  int32_t GetPKRuleClass() const { return m_ruleClass; }
  // The shared-picture flag: the picture of AxMapUIHelper (true) or the map record's own.
  void SetSameMap(bool on) { m_sameMap = on; }
  bool IsSameMap() const { return m_sameMap; }
  // How often a rule was given.
  int32_t GetRefreshCount() const { return m_refreshes; }

  // The delay indicator: its "Image" property and tip text, and how often they were set.
  void SetNotifyDelay(const std::string& image, const std::string& tip);
  const std::string& GetDelayImage() const { return m_delayImage; }
  const std::string& GetDelayTip() const { return m_delayTip; }
  int32_t GetDelaySetCount() const { return m_delaySets; }

  // The walked route as the move controller gives it: reset (draw flag; the points emptied, the
  // dots kept while a new route follows), points added in order, finished (the dots drawn); the
  // destination marker shown or not; the seconds left and the long-route flag.
  void ResetRoute(bool draw) override {
    m_routeDraw = draw;
    m_routeFinished = false;
    ++m_routeResets;
    ClearRoutePoints(draw);
  }
  void AddRoutePoint(float x, float y) override { m_route.push_back(GePoint{x, y}); }
  void FinishRoute() override {
    m_routeFinished = true;
    RedrawRoute();
  }
  void ShowRoute(bool show) override {
    m_routeShown = show;
    ShowDestMarker(show);
  }
  void SetRemainingTime(float seconds, bool longRoute) override {
    m_remaining = seconds;
    m_longRoute = longRoute;
    ++m_timeSets;
  }
  bool IsRouteDrawn() const { return m_routeDraw; }
  bool IsRouteFinished() const { return m_routeFinished; }
  bool IsRouteShown() const { return m_routeShown; }
  const std::vector<GePoint>& GetRoute() const { return m_route; }
  int32_t GetRouteResetCount() const { return m_routeResets; }
  float GetRemainingTime() const { return m_remaining; }
  bool IsLongRoute() const { return m_longRoute; }
  int32_t GetTimeSetCount() const { return m_timeSets; }

  // The world map's marks of a group on a map, as ZQUIPanelWorldMap::SetMapMarks gets them: those of
  // the shown map stand over the picture from the next refresh on, centred on their world points.
  void SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t group);
  const std::vector<WorldMapMark>& GetMapMarks(int32_t mapId, int32_t group) const;
  // The mark windows shown over the picture, in the order of their groups and marks.
  std::vector<GeWindow*> GetShownMarkWindows() const;

private:
  // Shows the shown map's marks over the picture (pooled windows, the rest hidden).
  void PlaceMapMarks();
  // The zoom buttons enabled while the zoom can still move their way.
  void EnableZoomButtons();
  void ReadZoomLimits();
  void ReadFilters();
  void StartFold(int32_t state);
  void AdvanceFold(float elapsed);
  // After a zoom: the picture's size, its frame, the marker and the routes again.
  void ApplyZoom();
  void BuildRuleTable();
  // The unit of a clicked icon window walked to (NPCs first, then players).
  bool WalkToIconUnit(GeWindow* source);
  void SortPictureChildren();

  GeWindowRef m_controls[kControlCount] = {};
  std::string m_pictureName;
  std::string m_shownMapName;
  MapImageInfo m_info;
  MapImageFrame m_frame;
  float m_zoom = 1.0f, m_fitScale = 1.0f, m_minZoom = 0.5f, m_maxZoom = 1.0f;
  GeSize m_viewSize, m_region2Size, m_cameraSize, m_arrowSize, m_mateSize, m_frameBGSize;
  GePoint m_viewOffset, m_playerPoint;
  bool m_filters[4] = {true, true, true, true};
  float m_foldDistance = 0.0f;
  int32_t m_foldState = 0;
  float m_foldTime = 0.0f, m_foldStart = 0.0f, m_foldSpeed = 0.0f, m_foldAccel = 0.0f, m_foldEnd = 0.0f;
  float m_foldOffset = 0.0f;

  bool m_sameMap = true;
  std::vector<GePoint> m_route;
  bool m_routeDraw = false, m_routeFinished = false, m_routeShown = false, m_longRoute = false;
  int32_t m_routeResets = 0, m_timeSets = 0;
  float m_remaining = 0.0f;
  std::string m_delayImage;
  std::string m_delayTip;
  int32_t m_delaySets = 0;
  int32_t m_ruleClass = 0;
  int32_t m_refreshes = 0;
  struct RuleEntry {
    GeWindowRef effect;
    std::string style, icon, tip;
  };
  std::map<int32_t, RuleEntry> m_rules;

  std::vector<IconEntry> m_icons;
  std::vector<GeWindowRef> m_dots;
  std::vector<GePoint> m_scriptRoute;
  std::string m_scriptRoutePicture;
  MapMarkPool m_scriptMarks;

  // The marks by (map, group); the pooled windows with the text each one shows.
  std::map<std::pair<int32_t, int32_t>, std::vector<WorldMapMark>> m_marks;
  struct MarkWindow {
    GeWindowRef window;
    std::string text;
  };
  std::vector<MarkWindow> m_markWindows;
};
