// The world-map panel of the main layer (slot 10), in the least form the scene rules need: it keeps the
// marks of each (map, kind) that it shows, the walked route it draws and the position marker.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/UserCheckList.h"
#include "base/GeTypes.h"

// Its marks are WorldMapMark records (common/GameInterface.h).

// The position marker, kept until the map view places it: shown or hidden, and where (world x, y).
struct WorldMapPositionMark {
  bool shown = false;
  float x = 0.0f, y = 0.0f;
};
class ZQUIPanelWorldMap : public AxNamedPanel, public WorldMapRouteView {
public:
  ZQUIPanelWorldMap() : AxNamedPanel("ZQUIPanelWorldMap") {}

  // Replaces the marks of that kind for that map.
  void SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t kind);
  // The marks of that kind for that map (empty when none were set).
  const std::vector<WorldMapMark>& GetMapMarks(int32_t mapId, int32_t kind) const;
  // How often any marks were replaced.
  int32_t GetUpdateCount() const { return m_updates; }
  // Shows the map in the map view (least form: the map and the boss-loop flag kept); the panel's
  // visibility is the caller's.
  bool OpenAtPosition(int32_t mapId, bool bossLoop) {
    m_shownMap = mapId, m_bossLoop = bossLoop, ++m_opens;
    m_checkList.SetCurrentKey(mapId);
    return true;
  }
  // Shows the position marker at a world position, or hides it when show is false.
  void ShowPositionMark(bool show, float x, float y) {
    m_positionMark = show ? WorldMapPositionMark{true, x, y} : WorldMapPositionMark{};
  }
  const WorldMapPositionMark& GetPositionMark() const { return m_positionMark; }
  // Marks the enemy on the shown map (least form: the id kept).
  void ShowEnemyPos(uint64_t enemyId) { m_enemyMark = enemyId; }
  uint64_t GetEnemyMark() const { return m_enemyMark; }
  // Closing the map hides the position marker.
  void OnSwitch(uint32_t form, bool shown) override;
  // The mark filter's check list, keyed by map.
  UserCheckList& GetCheckList() { return m_checkList; }
  int32_t GetShownMap() const { return m_shownMap; }
  bool IsBossLoop() const { return m_bossLoop; }
  int32_t GetOpenCount() const { return m_opens; }
  // Drops the family-mates' marks (least form: counted).
  void ClearFamilymate() { ++m_familymateClears; }
  int32_t GetFamilymateClearCount() const { return m_familymateClears; }

  // The walked route: drawn or not with its points; shown or not.
  void SetRoute(bool draw, const std::vector<GePoint>& points) override {
    m_routeDraw = draw;
    m_route = points;
    ++m_routeSets;
  }
  void ShowRoute(bool show) override { m_routeShown = show; }
  bool IsRouteDrawn() const { return m_routeDraw; }
  bool IsRouteShown() const { return m_routeShown; }
  const std::vector<GePoint>& GetRoute() const { return m_route; }
  int32_t GetRouteSetCount() const { return m_routeSets; }

  // The scripts' route and icons (least form: kept with their style and picture).
  struct ScriptIcon {
    GePoint world;
    std::string picture;
  };
  void DrawRoute(const std::vector<GePoint>& points, const std::string& style) {
    m_scriptRoute = points;
    m_scriptRouteStyle = style;
  }
  void ClearRoute() {
    m_scriptRoute.clear();
    m_scriptIcons.clear();
  }
  void AttachIconByWorldPos(const GePoint& world, const std::string& picture) {
    m_scriptIcons.push_back(ScriptIcon{world, picture});
  }
  const std::vector<GePoint>& GetScriptRoute() const { return m_scriptRoute; }
  const std::string& GetScriptRouteStyle() const { return m_scriptRouteStyle; }
  const std::vector<ScriptIcon>& GetScriptIcons() const { return m_scriptIcons; }
  // Reloads the map picture after the map helper switched it (least form: counted).
  void ChangeMapImage() { ++m_imageChanges; }
  int32_t GetImageChangeCount() const { return m_imageChanges; }

private:
  std::vector<GePoint> m_scriptRoute;
  std::string m_scriptRouteStyle;
  std::vector<ScriptIcon> m_scriptIcons;
  int32_t m_imageChanges = 0;
  UserCheckList m_checkList;
  int32_t m_familymateClears = 0;
  std::vector<GePoint> m_route;
  bool m_routeDraw = false, m_routeShown = false;
  int32_t m_routeSets = 0;
  std::map<std::pair<int32_t, int32_t>, std::vector<WorldMapMark>> m_marks;
  int32_t m_updates = 0;
  int32_t m_shownMap = 0, m_opens = 0;
  uint64_t m_enemyMark = 0;
  bool m_bossLoop = false;
  WorldMapPositionMark m_positionMark;
};
