// The NPC list (panel 14, "winNpcList.fcf"): the path-list entries of the listed map by tab,
// sorted by their readings and found by typed characters or pinyin letters, walked to on request;
// and the route-description form behind every walk-to of the interface (quest and chat links,
// scripts, the world map).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "base/GeTypes.h"
#include "engine/util/Event.h"

class GePathListTable;
struct PathListEntry;

// What the list asks of the game; the default answers with the world's main player.
class NpcListServices {
public:
  virtual ~NpcListServices() = default;
  virtual int32_t CurrentMapId();
  // False without a main player.
  virtual bool PlayerPosition(GePoint3& out);
  // The main player's point notice while a walk starts (a walk that found no way); null without one.
  virtual Event<void(const GePoint3&)>* PointNotice();
  // npcId below 1: a position tracker to the point; else the NPC of that table id at the point;
  // then the auto-mount.
  virtual void StartWalk(const GePoint3& point, int32_t npcId);
  virtual bool IsShiftDown();
  virtual void AddChatInput(const std::string& text);
  virtual void ShowScreenNotice(const std::string& text);
  // A game text by key ("ZQERR_NAVIGATE_LOCAL_FAIL").
  virtual void ShowGameText(const char* key);
};

// The readings of one entry as the search and the sort use them: the name's characters with their
// pinyin first, the description's second.
// Whether every typed code is consumed by the entry's readings (the list's search rule).
bool NpcListEntryMatches(const PathListEntry& entry, const uint16_t* typed, size_t count);
// The sort key: the first reading's pinyin texts concatenated, at most 511 bytes.
std::string NpcListSortKey(const PathListEntry& entry);
// The listed entries of a map in table order with the letters their readings hold, so that a
// typed letter no reading has rejects an entry before it is matched.
class NpcListSearchIndex {
public:
  void Clear() { m_entries.clear(); }
  // Keeps the listed entries (listed field nonzero) among the ids.
  void Build(const GePathListTable& table, const std::vector<int32_t>& ids);
  void Add(const PathListEntry* entry);
  // The entries matching typed text (normalised, then split), in table order.
  std::vector<const PathListEntry*> Search(const std::string& text) const;

private:
  struct Item {
    const PathListEntry* entry;
    uint32_t letters;  // bit n: the letter 'a' + n in either reading
  };
  std::vector<Item> m_entries;
};

class ZQUIPanelNpcListProxy : public GeUIPanel {
public:
  enum Control : int32_t {
    kForm, kView, kAutoMove, kFindBtn, kFindInput, kResultImage, kResultView, kAllTab, kTaskTab, kMonsterTab,
    kShopTab, kFuncTab, kFindTab, kTitle01, kTitle02, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  enum Tab : int32_t { kTabAll = 7, kTabTask, kTabMonster, kTabShop, kTabFunc, kTabFind };
  static constexpr int32_t kMaxSuggestionRows = 5;

  ZQUIPanelNpcListProxy() : GeUIPanel(1000.0f) {}
  uint32_t IsAvailable() override { return 0; }
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  void SetOwner(class ZQUIPanelNpcList* owner) { m_owner = owner; }
  void SetServices(NpcListServices* services) { m_services = services; }
  void SetControls(const GeWindowRef (&controls)[kControlCount]);
  void SetMap(int32_t mapId);
  void RebuildList(bool clearSelection);
  void Search();
  void TakeSuggestion();
  void WalkToSelected();
  bool MoveTo(int32_t x, int32_t y, int32_t npcId);
  void ShowCannotTrack(int32_t mapId);

  int32_t GetListMapId() const { return m_mapId; }
  bool HasMapEntry(int32_t id) const;
  const GePathListTable* GetTable() const { return m_table; }
  int32_t GetTab() const { return m_tab; }
  int32_t GetSortMode() const { return m_sortMode; }
  const std::vector<const PathListEntry*>& GetShown() const { return m_shown; }
  const std::vector<const PathListEntry*>& GetSuggestions() const { return m_suggestions; }
  bool IsDropDownShown() const;
  // The suppression flag shared by every list: set when a suggestion is taken, it swallows the
  // next text-changed notice of the input.
  static bool& SuppressTextChange();

private:
  GeWindow* Control(int32_t which) const;
  void HideDropDown();
  void ShowSearchPrompt();
  void SelectNothing(int32_t which);
  void SwitchTab(int32_t tab);
  void FoundFromSuggestions();
  void OnPointNotice(const GePoint3& point);

  class ZQUIPanelNpcList* m_owner = nullptr;
  NpcListServices* m_services = nullptr;
  const GePathListTable* m_table = nullptr;
  GeWindowRef m_controls[kControlCount];
  int32_t m_mapId = -1;
  std::vector<int32_t> m_mapIds;
  NpcListSearchIndex m_search;
  std::vector<const PathListEntry*> m_shown;
  std::vector<const PathListEntry*> m_suggestions;
  std::vector<const PathListEntry*> m_found;
  int32_t m_tab = kTabAll;
  int32_t m_sortMode = 0;
  std::string m_header;
  std::string m_savedText;
  GeSize m_margin;
};

class ZQUIPanelNpcList : public AxNamedPanel {
public:
  enum PathControl : int32_t { kPathForm, kPathText, kPathClose, kPathSwitch, kPathControlCount };
  static const char* const kPathControlNames[kPathControlCount];
  static constexpr const char* kCloseButtonName = "btnCloseNpcList";

  ZQUIPanelNpcList();
  ~ZQUIPanelNpcList() override;
  uint32_t IsAvailable() override { return 0; }
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // The game's answers; null goes back to the default.
  void SetServices(NpcListServices* services);
  ZQUIPanelNpcListProxy& GetProxy() { return m_proxy; }

  void OnMapChanged(int32_t mapId) { m_proxy.SetMap(mapId); }
  bool TrackNpc(int32_t pathId);
  bool TrackPosition(int32_t mapId, int32_t x, int32_t y, int32_t npcId);
  bool MoveToLocalPos(int32_t x, int32_t y, int32_t npcId);
  bool TrackLocal(const RouteEnd& target, int32_t value) { return Track(1, target, value); }
  bool TrackWorld(const RouteEnd& target, int32_t value) { return Track(2, target, value); }
  bool Track(int32_t kind, const RouteEnd& target, int32_t value);
  bool UpdatePathText();
  void RefreshPath();
  void RefreshLocalPath();
  void RefreshWorldPathOrHide();
  void SwitchPrefer();
  void HidePath();

  int32_t GetActiveKind() const { return m_route.GetCurrentSlot(); }
  int32_t GetPreference() const { return m_route.GetPreference(); }
  NpcListServices& Services() { return *m_services; }

private:
  GeWindow* PathControl(int32_t which) const;
  bool StartOfPlayer(RouteEnd& start);

  ZQUIPanelNpcListProxy m_proxy;
  PathNavigatorPair m_route;
  GeWindowRef m_pathControls[kPathControlCount];
  GeWindowRef m_closeButton;
  std::unique_ptr<NpcListServices> m_defaultServices;
  NpcListServices* m_services = nullptr;
  bool m_hiding = false;
};

// The length of the walk from the main player to (x, y), truncated; 0 without a map logic or a
// main player, and when no way is found ("AxGetMailNpcPathLength").
int32_t AxGetMailNpcPathLengthImpl(int32_t x, int32_t y);
