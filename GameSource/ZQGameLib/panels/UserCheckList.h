// The world map's filter list: a rich-text list of check boxes, one row per kind of map mark under
// an "all" row, showing the rows that apply to the map shown. Each row's choice is kept in the
// player's settings file "UserCheckListConfig" (section "UserCheck", the id as key, 1 or 0).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/config/GeIniDocument.h"
#include "ui/framework/GeWindow.h"

class UserCheckList {
public:
  static constexpr int32_t kAllRow = -1;
  static constexpr int32_t kHandInQuestRow = -2;
  static constexpr int32_t kAcceptQuestRow = -3;
  static constexpr char kSettingsFile[] = "UserCheckListConfig";
  static constexpr char kSection[] = "UserCheck";

  struct Row {
    int32_t id = 0;
    std::string icon;  // drawn after the label as "<icon>_S"
    std::string label;
    bool selected = true;
  };

  // Loads the settings and adds the "all", hand-in and accept rows.
  UserCheckList();

  // A row whose id is new, its choice as stored (checked when none is).
  void AddRow(int32_t id, const std::string& label, const std::string& icon);
  // The id applies to the key (a map); listed once.
  void AddIdForKey(int32_t key, int32_t id);
  bool ContainsId(int32_t key, int32_t id) const;
  // Checked when no row has the id.
  bool IsChecked(int32_t id) const;
  // Stores the choice and saves the file; the "all" row sets every row and redraws.
  void SetChecked(int32_t id, bool value);
  // With a target window, a different key is shown.
  void SetCurrentKey(int32_t key);
  // Held by its serial reference: a window gone is no target.
  void SetTargetWindow(GeWindow* window) { m_targetWindow = window ? window->GetRef() : GeWindowRef(); }

  // The world map's names for the same operations: a category row (id, icon, name), a category
  // applying to a map, the map shown, the list drawn again.
  void AddCategory(int32_t id, const std::string& icon, const std::string& name) { AddRow(id, name, icon); }
  void AddMapCategory(int32_t mapId, int32_t id) { AddIdForKey(mapId, id); }
  void SetMap(int32_t mapId) { SetCurrentKey(mapId); }
  void Rebuild() { Redraw(); }
  void Toggle(int32_t id, bool state) { SetChecked(id, state); }
  void SetListWindow(GeWindow* window) { SetTargetWindow(window); }

  // The delayed tip: shown once kTipDelay seconds have gathered since the last HideTip;
  // SuppressTip keeps it hidden until the next HideTip.
  static constexpr float kTipDelay = 0.5f;
  void SetTipWindow(GeWindow* window) { m_tipWindow = window ? window->GetRef() : GeWindowRef(); }
  void Update(float elapsed);
  void HideTip();
  void SuppressTip();
  bool IsTipTimerRunning() const { return m_tipRunning; }

  // The list's text for the current key: empty when no id applies to it.
  std::string BuildText() const;
  // The text onto the target window; nothing without one.
  void Redraw();
  // One row's mark-up.
  static std::string RowMarkup(const Row& row);

  const std::vector<Row>& GetRows() const { return m_rows; }
  int32_t GetCurrentKey() const { return m_currentKey; }
  const GeIniDocument& GetSettings() const { return m_settings; }

private:
  Row* FindRow(int32_t id);
  const Row* FindRow(int32_t id) const;
  bool StoredChoice(int32_t id) const;
  void StoreChoice(const Row& row);

  std::vector<Row> m_rows;
  std::map<int32_t, std::vector<int32_t>> m_keyIds;
  int32_t m_currentKey = 0;
  GeWindowRef m_targetWindow;
  GeIniDocument m_settings;
  GeWindowRef m_tipWindow;
  float m_tipWait = 0.0f;
  bool m_tipRunning = false;
};
