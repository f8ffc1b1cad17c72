/*
 * Keeps the filter rows with their stored choices and writes those applying to the current key as
 * mark-up onto a target window. Rows and the ids listed per key are filled separately, and
 * BuildText joins them. Choices pass through the settings document, which is read when a row is
 * added and saved on each accepted change. A small timer, driven by Update, shows the tip window
 * after a delay.
 */
#include "GameSource/ZQGameLib/panels/UserCheckList.h"

#include <algorithm>
#include <cstdio>

#include "ui/framework/GeUIResources.h"

namespace {

// The interface resources naming the quest rows' icons.
constexpr int kHandInQuestIcon = 88;
constexpr int kAcceptQuestIcon = 85;

}  // namespace

// The settings must be loaded before the first AddRow, which looks up the stored choice at once.
UserCheckList::UserCheckList() {
  m_settings.LoadUserFile(kSettingsFile);
  AddRow(kAllRow, "全部选择", "Flag_V50.IO_All");
  AddRow(kHandInQuestRow, "交任务", GetUIGlobeRes(kHandInQuestIcon));
  AddRow(kAcceptQuestRow, "接任务", GetUIGlobeRes(kAcceptQuestIcon));
}

UserCheckList::Row* UserCheckList::FindRow(int32_t id) {
  for (Row& row : m_rows)
    if (row.id == id) return &row;
  return nullptr;
}

const UserCheckList::Row* UserCheckList::FindRow(int32_t id) const {
  for (const Row& row : m_rows)
    if (row.id == id) return &row;
  return nullptr;
}

// Only a stored "0" means unchecked; a missing or any other value counts as checked.
bool UserCheckList::StoredChoice(int32_t id) const {
  const char* value = m_settings.GetValue(kSection, std::to_string(id));
  return !value || std::string(value) != "0";
}

void UserCheckList::StoreChoice(const Row& row) {
  m_settings.SetValue(kSection, std::to_string(row.id), row.selected ? "1" : "0");
}

// A repeated id is ignored, so the first label, icon and choice stay.
void UserCheckList::AddRow(int32_t id, const std::string& label, const std::string& icon) {
  if (FindRow(id)) return;
  Row row;
  row.id = id;
  row.icon = icon;
  row.label = label;
  row.selected = StoredChoice(id);
  m_rows.push_back(row);
}

void UserCheckList::AddIdForKey(int32_t key, int32_t id) {
  std::vector<int32_t>& ids = m_keyIds[key];
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

bool UserCheckList::ContainsId(int32_t key, int32_t id) const {
  const auto it = m_keyIds.find(key);
  return it != m_keyIds.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

bool UserCheckList::IsChecked(int32_t id) const {
  const Row* row = FindRow(id);
  return !row || row->selected;
}

// An unknown id changes nothing and saves nothing. Changing a single row neither alters the "all"
// row nor redraws. For the "all" row every choice is stored first, so the file is written once at
// the end.
void UserCheckList::SetChecked(int32_t id, bool value) {
  Row* row = FindRow(id);
  if (!row) return;
  row->selected = value;
  StoreChoice(*row);
  if (id == kAllRow) {
    for (Row& r : m_rows) {
      r.selected = value;
      StoreChoice(r);
    }
    Redraw();
  }
  m_settings.SaveUserFile(kSettingsFile, false);
}

// Without a live target the key is not even recorded, so the same key can be set again once there
// is one.
void UserCheckList::SetCurrentKey(int32_t key) {
  if (!GeWindow::Resolve(m_targetWindow) || key == m_currentKey) return;
  m_currentKey = key;
  Redraw();
}

std::string UserCheckList::RowMarkup(const Row& row) {
  return "<chkbox|check=" + std::to_string(row.selected ? 1 : 0) + "|id=" + std::to_string(row.id) + ">" + row.label +
         " <img|file=" + row.icon + "_S|scale=1>";
}

// Rows come in the order they were added, not the order of the key's ids, and an id without a row
// is skipped. The "all" row leads because the constructor adds it first: a key with only id 5
// gives "all", a break, then row 5.
std::string UserCheckList::BuildText() const {
  const auto it = m_keyIds.find(m_currentKey);
  if (it == m_keyIds.end() || it->second.empty()) return std::string();
  std::string text = "<anchor|vert=center><style|value=V5_Glob_Checkbox>";
  for (const Row& row : m_rows) {
    if (row.id == kAllRow) text += RowMarkup(row);
    if (ContainsId(m_currentKey, row.id)) text += "<br>" + RowMarkup(row);
  }
  return text;
}

void UserCheckList::Redraw() {
  GeWindow* window = GeWindow::Resolve(m_targetWindow);
  if (!window) return;
  const std::string text = BuildText();
  window->SetText(text.c_str());
}

// Steps of 0.2 s show the tip on the third call. The timer stops before that, so the tip is shown
// once per HideTip.
void UserCheckList::Update(float elapsed) {
  if (!m_tipRunning) return;
  if (elapsed > 0.0f) m_tipWait += elapsed;
  if (m_tipWait < kTipDelay) return;
  m_tipRunning = false;
  if (GeWindow* tip = GeWindow::Resolve(m_tipWindow)) tip->SetVisible(true);
}

// Hiding also restarts the wait from zero, so repeated calls closer together than the delay keep
// the tip away.
void UserCheckList::HideTip() {
  if (GeWindow* tip = GeWindow::Resolve(m_tipWindow)) tip->SetVisible(false);
  m_tipWait = 0.0f;
  m_tipRunning = true;
}

void UserCheckList::SuppressTip() {
  if (GeWindow* tip = GeWindow::Resolve(m_tipWindow)) tip->SetVisible(false);
  m_tipWait = 0.0f;
  m_tipRunning = false;
}
