/*
 * Lists the path-list entries of one map, finds them by typed characters or pinyin letters, and
 * sends the player to the chosen one by a direct walk or a described route. The panel looks up the
 * windows and hands messages and form switches to its proxy, which keeps the list, tabs, sorting
 * and search. Rows of the two list views are indexes into m_shown and m_suggestions, so view and
 * vector must be filled together. A walk that fails comes back through OnPointNotice to the
 * panel's route tracking. Both classes reach the player through one shared services object.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/GbkSearchText.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeRadioButton.h"

namespace {

constexpr uint32_t kNplMouseDown = 101, kNplDoubleClick = 105, kNplActivate = 302, kNplClick = 401, kNplLinkClick = 2001,
                   kNplMsgBox = 10003, kNplSelectionChanged = 1104, kNplTextChanged = 1901, kNplEnter = 1902, kNplArrow = 1903,
                   kNplEscapeEdit = 1904;
constexpr uint32_t kNplSelectRow = 1101, kNplSelectRowQuiet = 1102;
constexpr uint32_t kNplKeyUp = 38, kNplKeyDown = 40;
constexpr size_t kNplSortKeyBytes = 511;
constexpr char kNplSearchPrompt[] = "查找";
constexpr char kNplCannotTrackMap[] = "无法追踪【%s】上的目标！";
constexpr char kNplCannotTrackOther[] = "无法追踪其他地图上的目标！";

GeWindow* NplFindNamed(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

void NplClearFocus() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(0);
}

// Sends a list command to the view (select a row, -1 for none).
void NplSendViewCommand(GeWindow* view, uint32_t command, int32_t row) {
  if (!view) return;
  GeUIMSG msg{};
  msg.Msg = command;
  msg.DestWindowId = view->GetHandle();
  msg.MsgData = uint32_t(row);
  view->OnCommand(msg);
}

const tagpathlist* NplRecordOf(const PathListEntry* entry) { return entry ? entry->record : nullptr; }

std::string NplNameOf(const PathListEntry* e) {
  const tagpathlist* r = NplRecordOf(e);
  return r ? r->Name.Get() : "";
}
std::string NplDescOf(const PathListEntry* e) {
  const tagpathlist* r = NplRecordOf(e);
  return r ? r->Desc.Get() : "";
}

// One reading of an entry: its character codes and their pinyin.
struct NplReading {
  const uint16_t* codes = nullptr;
  const std::string* pinyin = nullptr;
  int32_t count = 0;
};
NplReading NplFirstReading(const PathListEntry& e) {
  // The smallest of the stored count and both vector sizes, so every index below count is valid in
  // codes and pinyin alike. With 4 counted, 4 codes and 3 readings the reading has 3 characters;
  // with nothing usable it is empty and its pointers stay null.
  const int32_t n = std::min({e.nameCount, int32_t(e.nameCodes.size()), int32_t(e.nameReadings.size())});
  return n > 0 ? NplReading{e.nameCodes.data(), e.nameReadings.data(), n} : NplReading{};
}
NplReading NplSecondReading(const PathListEntry& e) {
  const int32_t n = std::min({e.descCount, int32_t(e.descCodes.size()), int32_t(e.descReadings.size())});
  return n > 0 ? NplReading{e.descCodes.data(), e.descReadings.data(), n} : NplReading{};
}

// Codes 1 to 159 are taken as single letters and compared with the pinyin; anything else must
// equal a character code of the entry as a whole.
bool NplIsLetterCode(uint16_t code) { return code >= 1 && code <= 159; }

// Consumes one typed code from the reading at (character, position); false when it does not fit.
bool NplConsume(const NplReading& r, uint16_t typed, int32_t& chAt, size_t& posAt) {
  // Works on copies, so a failed search leaves the caller's position as it was. Characters may be
  // skipped, but the search never goes back before the current one.
  int32_t ch = chAt;
  if (!NplIsLetterCode(typed)) {
    for (; ch < r.count; ++ch)
      if (r.codes[ch] == typed) {
        chAt = ch + 1, posAt = 0;
        return true;
      }
    return false;
  }
  // Readings are a few letters: a plain loop beats a library search here.
  const char letter = char(uint8_t(typed));
  size_t pos = posAt;
  for (; ch < r.count; ++ch, pos = 0) {
    const std::string& pinyin = r.pinyin[ch];
    const char* text = pinyin.data();
    const size_t size = pinyin.size();
    size_t next = 0;
    // At the start of a character the letter may stand anywhere in the pinyin; once inside, only
    // the very next letter fits, else the next character is tried from its start. With "zhang" and
    // "san", typing "zs" takes z, fails on h and finds s in the second; typing "an" enters "zhang"
    // at its third letter and goes on to the n.
    if (pos == 0) {
      for (size_t i = 0; i < size; ++i)
        if (text[i] == letter) {
          next = i + 1;
          break;
        }
    } else if (pos < size && text[pos] == letter) {
      next = pos + 1;
    }
    if (next != 0) {
      if (next >= size) chAt = ch + 1, posAt = 0;
      else chAt = ch, posAt = next;
      return true;
    }
  }
  return false;
}

// Build and RebuildList both apply this test, so a record with Flag 0 is neither listed nor found
// by the search. HasMapEntry does not apply it.
bool NplListed(const PathListEntry* e) { return e && e->record && e->record->Flag != 0; }

bool NplOnTab(const tagpathlist& r, int32_t tab) {
  switch (tab) {
    case ZQUIPanelNpcListProxy::kTabTask: return r.IsQuest != 0;
    case ZQUIPanelNpcListProxy::kTabMonster: return r.IsMonster != 0;
    case ZQUIPanelNpcListProxy::kTabShop: return r.IsShop != 0;
    case ZQUIPanelNpcListProxy::kTabFunc: return r.IsFunction != 0;
    default: return true;
  }
}

}  // namespace

// ---- services

int32_t NpcListServices::CurrentMapId() { return int32_t(LogicMapId()); }

bool NpcListServices::PlayerPosition(GePoint3& out) {
  ManPlayer* player = GetMainPlayer();
  if (!player) return false;
  out = player->GetPosition();
  return true;
}

Event<void(const GePoint3&)>* NpcListServices::PointNotice() {
  ManPlayer* player = GetMainPlayer();
  return player ? &player->GetMoveController().MoveFailed() : nullptr;
}

void NpcListServices::StartWalk(const GePoint3& point, int32_t npcId) {
  ManPlayer* player = GetMainPlayer();
  if (!player) return;
  // An id below 1 means a bare point: the player is just sent there. With an id he approaches the
  // place under that id.
  if (npcId < 1) player->SetTargetTracker(new PosTargetTracker(point));
  else player->ApproachPlace(npcId, point);
  if (ManPlayer* still = GetMainPlayer()) still->TryAutoMount();
}

bool NpcListServices::IsShiftDown() { return ::GetAsyncKeyState(VK_SHIFT) < 0; }

void NpcListServices::AddChatInput(const std::string& text) { AddChatInputText(text.c_str()); }

void NpcListServices::ShowScreenNotice(const std::string& text) { GetGameInterface().ShowScreenNotice(text.c_str(), 0); }

void NpcListServices::ShowGameText(const char* key) { ShowGameErrorInfoByKeyV(GAME_ERROR_GLOBE, key); }

// ---- search and sort rules

bool NpcListEntryMatches(const PathListEntry& entry, const uint16_t* typed, size_t count) {
  // The name is read first and the description second, and the switch happens at most once. The
  // code that no longer fits the name is tried again from the start of the description; those
  // before it stay matched. So "zs" can take z from the name and s from the description. An entry
  // without a usable name starts in the description, and an empty typed list matches everything.
  NplReading r = NplFirstReading(entry);
  bool inSecond = r.count <= 0;
  if (inSecond) r = NplSecondReading(entry);
  int32_t ch = 0;
  size_t pos = 0;
  for (size_t i = 0; i < count; ++i) {
    if (NplConsume(r, typed[i], ch, pos)) continue;
    if (inSecond) return false;
    r = NplSecondReading(entry), inSecond = true, ch = 0, pos = 0;
    if (r.count <= 0 || !NplConsume(r, typed[i], ch, pos)) return false;
  }
  return true;
}

// Joins the pinyin of the name's characters: "zhang" and "san" give "zhangsan". The last piece is
// cut to fit the limit, and a name without readings gives an empty key, which sorts lowest.
std::string NpcListSortKey(const PathListEntry& entry) {
  std::string key;
  const NplReading r = NplFirstReading(entry);
  for (int32_t i = 0; i < r.count && key.size() < kNplSortKeyBytes; ++i)
    key.append(r.pinyin[i], 0, kNplSortKeyBytes - key.size());
  return key;
}

namespace {

// One bit for each letter: a is 1, c is 4, z is 1 << 25. Other characters add nothing, so they
// never rule an entry out.
uint32_t NplLetterBit(char c) { return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0u; }

// Collects the letters without regard to the character codes, so the set holds at least every
// letter a reading can offer, and the test in Search can't drop a real match.
uint32_t NplLettersOf(const std::vector<std::string>& readings, int32_t count) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < count && size_t(i) < readings.size(); ++i)
    for (char c : readings[size_t(i)]) bits |= NplLetterBit(c);
  return bits;
}

}  // namespace

void NpcListSearchIndex::Build(const GePathListTable& table, const std::vector<int32_t>& ids) {
  m_entries.clear();
  for (int32_t id : ids) {
    const PathListEntry* e = table.FindRecord(id);
    if (NplListed(e)) Add(e);
  }
}

void NpcListSearchIndex::Add(const PathListEntry* e) {
  if (!e) return;
  m_entries.push_back({e, NplLettersOf(e->nameReadings, e->nameCount) | NplLettersOf(e->descReadings, e->descCount)});
}

std::vector<const PathListEntry*> NpcListSearchIndex::Search(const std::string& text) const {
  std::vector<const PathListEntry*> out;
  std::string normal = text;
  NormaliseSearchText(normal);
  if (normal.empty()) return out;
  std::vector<uint16_t> codes(normal.size());
  codes.resize(SplitGbkCodes(normal.data(), normal.size(), codes.data()));
  uint32_t typedLetters = 0;
  for (uint16_t code : codes)
    if (NplIsLetterCode(code)) typedLetters |= NplLetterBit(char(code));
  // The bit test is a cheap filter ahead of the full match: an entry that lacks a typed letter in
  // both name and description is passed over. Typing "zs" skips each entry without a z or without
  // an s.
  for (const Item& item : m_entries)
    if ((typedLetters & ~item.letters) == 0 && NpcListEntryMatches(*item.entry, codes.data(), codes.size()))
      out.push_back(item.entry);
  return out;
}

// ---- the proxy

const char* const ZQUIPanelNpcListProxy::kControlNames[kControlCount] = {
    "NpcListForm", "NpcListView", "AutoMove", "FindBtn",  "edtFindInput", "ResultListImage", "ResultView",
    "AllTab",      "TaskTab",     "MonsterTab", "ShopTab", "FuncTab",      "FindTab",         "NpcListTitle01",
    "NpcListTitle02"};

// One flag for the whole program. It is set before TakeSuggestion writes the chosen name into the
// input, so that the text change this causes doesn't start a search and open the drop-down again;
// the handler clears it at the next change.
bool& ZQUIPanelNpcListProxy::SuppressTextChange() {
  static bool suppress = false;
  return suppress;
}

void ZQUIPanelNpcListProxy::OnInit() { m_table = FindStoredTable<GePathListTable>(); }

GeWindow* ZQUIPanelNpcListProxy::Control(int32_t which) const {
  return which >= 0 && which < kControlCount ? GeWindow::Resolve(m_controls[which]) : nullptr;
}

bool ZQUIPanelNpcListProxy::HasMapEntry(int32_t id) const {
  return std::find(m_mapIds.begin(), m_mapIds.end(), id) != m_mapIds.end();
}

bool ZQUIPanelNpcListProxy::IsDropDownShown() const {
  GeWindow* image = Control(kResultImage);
  return image && image->IsVisible(false);
}

void ZQUIPanelNpcListProxy::HideDropDown() {
  if (GeWindow* w = Control(kResultImage)) w->SetVisible(false);
  if (GeWindow* w = Control(kResultView)) w->SetVisible(false);
}

void ZQUIPanelNpcListProxy::ShowSearchPrompt() {
  if (GeWindow* input = Control(kFindInput)) input->SetText(kNplSearchPrompt);
  NplClearFocus();
}

void ZQUIPanelNpcListProxy::SelectNothing(int32_t which) { NplSendViewCommand(Control(which), kNplSelectRow, -1); }

void ZQUIPanelNpcListProxy::SetControls(const GeWindowRef (&controls)[kControlCount]) {
  for (int i = 0; i < kControlCount; ++i) m_controls[i] = controls[i];
  GeWindow* image = Control(kResultImage);
  GeWindow* view = Control(kResultView);
  if (image && view) {
    // The frame's surplus over the view is measured here, before Search resizes both. An image of
    // 210 by 160 round a view of 200 by 150 gives 10 by 10.
    const GeSize a = image->GetSize(), b = view->GetSize();
    m_margin = GeSize{a.w - b.w, a.h - b.h};
  }
  ShowSearchPrompt();
  // Kept without an arrow: RebuildList builds the title from it each time, so arrows don't pile
  // up.
  if (GeWindow* title = Control(kTitle01)) m_header = title->GetText();
  SetMap(m_services ? m_services->CurrentMapId() : -1);
}

void ZQUIPanelNpcListProxy::SetMap(int32_t mapId) {
  m_mapId = mapId;
  m_mapIds.clear();
  m_shown.clear();
  m_found.clear();
  m_suggestions.clear();
  m_search.Clear();
  if (m_table) {
    m_table->GetIdsOfMap(mapId, m_mapIds);
    m_search.Build(*m_table, m_mapIds);
  }
  RebuildList(true);
}

void ZQUIPanelNpcListProxy::RebuildList(bool clearSelection) {
  m_shown.clear();
  auto* view = dynamic_cast<GeListview*>(Control(kView));
  if (!m_table || !view) return;
  view->Clear();
  // The input shows the prompt unless the find tab owns its text. Callers set m_tab first, or the
  // text would be replaced here.
  if (m_tab != kTabFind) ShowSearchPrompt();
  std::vector<const PathListEntry*> candidates;
  if (m_tab == kTabFind) {
    candidates = m_found;
  } else {
    for (int32_t id : m_mapIds) {
      const PathListEntry* e = m_table->FindRecord(id);
      if (NplListed(e) && NplOnTab(*e->record, m_tab)) candidates.push_back(e);
    }
  }
  if (m_sortMode == 0) {
    m_shown = candidates;
  } else {
    // Insertion by key, with keys kept parallel to m_shown. Mode 1 goes past keys not below the
    // new one and sorts downwards; mode 2 goes past smaller keys and sorts upwards. Keys b, a, c
    // arriving in that order become c, b, a or a, b, c. Equal keys keep their order in mode 1 and
    // are reversed in mode 2, so one list is the exact mirror of the other.
    std::vector<std::string> keys;
    for (const PathListEntry* e : candidates) {
      const std::string key = NpcListSortKey(*e);
      size_t at = 0;
      while (at < m_shown.size() && !(m_sortMode == 1 ? keys[at] < key : !(keys[at] < key))) ++at;
      m_shown.insert(m_shown.begin() + ptrdiff_t(at), e);
      keys.insert(keys.begin() + ptrdiff_t(at), key);
    }
  }
  if (GeWindow* title = Control(kTitle01))
    title->SetText((m_header + (m_sortMode == 1 ? "↓" : m_sortMode == 2 ? "↑" : "")).c_str());
  for (const PathListEntry* e : m_shown) view->AddRow({NplNameOf(e), NplDescOf(e)}, nullptr, true);
  view->UpdateRows();
  view->GetScroll().SetPosition(view->GetLastFirstRow());
  if (clearSelection) SelectNothing(kView);
}

void ZQUIPanelNpcListProxy::Search() {
  GeWindow* input = Control(kFindInput);
  auto* results = dynamic_cast<GeListview*>(Control(kResultView));
  if (!input || !results) return;
  results->Clear();
  m_suggestions.clear();
  m_suggestions = m_search.Search(input->GetText());
  if (m_suggestions.empty()) {
    HideDropDown();
    return;
  }
  for (const PathListEntry* e : m_suggestions) results->AddRow({NplNameOf(e), NplDescOf(e)}, nullptr, true);
  results->UpdateRows();
  // The cap limits only the height; further suggestions are still rows of the view. Three rows of
  // 16 give a height of 50, and the image gets the layout's margin on top.
  const int32_t rows = std::min<int32_t>(int32_t(m_suggestions.size()), kMaxSuggestionRows);
  const GeSize size{results->GetSize().w, float(rows * results->GetLineHeight() + 2)};
  results->SetSize(size);
  if (GeWindow* image = Control(kResultImage)) {
    image->SetSize(GeSize{size.w + m_margin.w, size.h + m_margin.h});
    image->SetVisible(true);
  }
  results->SetVisible(true);
  SelectNothing(kResultView);
}

void ZQUIPanelNpcListProxy::TakeSuggestion() {
  auto* results = dynamic_cast<GeListview*>(Control(kResultView));
  if (!results) return;
  const int32_t row = results->GetSelectedRow();
  if (row < 0 || size_t(row) >= m_suggestions.size()) return;
  const PathListEntry* e = m_suggestions[size_t(row)];
  if (GeWindow* input = Control(kFindInput)) input->SetText(NplNameOf(e).c_str());
  // The entry pointer was copied out before m_suggestions is replaced by it alone. The tab is set
  // before the rebuild, which then shows m_found and leaves the input's text.
  m_tab = kTabFind;
  m_found = m_suggestions = {e};
  RebuildList(true);
}

void ZQUIPanelNpcListProxy::WalkToSelected() {
  if (!m_services) return;
  if (m_mapId != m_services->CurrentMapId()) {
    ShowCannotTrack(m_mapId);
    return;
  }
  auto* view = dynamic_cast<GeListview*>(Control(kView));
  const int32_t row = view ? view->GetSelectedRow() : -1;
  if (row < 0 || size_t(row) >= m_shown.size()) return;
  const tagpathlist* r = NplRecordOf(m_shown[size_t(row)]);
  if (r) MoveTo(r->PosX, r->PosY, r->SpecifiedID);
}

// Fallback of a failed walk: the point is tracked as a route on the current map, and only if that
// fails too is the player told. The position is asked for just to make sure there is a player.
void ZQUIPanelNpcListProxy::OnPointNotice(const GePoint3& point) {
  if (!m_services || !m_owner) return;
  GePoint3 at;
  if (!m_services->PlayerPosition(at)) return;
  const RouteEnd target{double(point.x), double(point.y), double(m_services->CurrentMapId())};
  if (!m_owner->TrackLocal(target, -1)) m_services->ShowGameText("ZQERR_NAVIGATE_LOCAL_FAIL");
}

bool ZQUIPanelNpcListProxy::MoveTo(int32_t x, int32_t y, int32_t npcId) {
  GePoint3 at;
  if (!m_services || !m_services->PlayerPosition(at)) return false;
  Event<void(const GePoint3&)>* notice = m_services->PointNotice();
  // Listens only while the walk is being started, so a later failure of some other walk doesn't
  // open the route form.
  if (notice) notice->Add(this, &ZQUIPanelNpcListProxy::OnPointNotice);
  m_services->StartWalk(GePoint3{float(x), float(y), 0.0f}, npcId);
  // The walk may have ended the player: its notice is asked for again.
  if (notice && notice == m_services->PointNotice()) notice->Remove(this, &ZQUIPanelNpcListProxy::OnPointNotice);
  if (m_owner) m_owner->ShowForm(GUPSS_HIDE);
  return true;
}

void ZQUIPanelNpcListProxy::ShowCannotTrack(int32_t mapId) {
  if (!m_services) return;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  const char* name = map ? map->name.Get() : nullptr;
  m_services->ShowScreenNotice(name ? GeFormat(kNplCannotTrackMap, name) : std::string(kNplCannotTrackOther));
}

void ZQUIPanelNpcListProxy::SwitchTab(int32_t tab) {
  if (m_tab == tab) return;
  // The typed text is saved while the old tab is still set, because the rebuild for another tab
  // puts the prompt in its place.
  if (m_tab == kTabFind)
    if (GeWindow* input = Control(kFindInput)) m_savedText = input->GetText();
  m_tab = tab;
  RebuildList(true);
}

void ZQUIPanelNpcListProxy::FoundFromSuggestions() {
  GeWindow* input = Control(kFindInput);
  if (!input || input->GetText().empty()) return;
  m_found = m_suggestions;
  RebuildList(true);
}

int32_t ZQUIPanelNpcListProxy::OnMessage(const GeUIMSG& msg) {
  // A zero handle stands for a window never found; a message without a source would otherwise
  // match it. The window must also still exist.
  const auto is = [&](int32_t which) {
    const GeWindowRef& ref = m_controls[which];
    return ref.handle != 0 && msg.SrcWindowId == ref.handle && Control(which) != nullptr;
  };
  switch (msg.Msg) {
    case kNplMouseDown:
      if (is(kFindInput)) {
        Search();
        return 1;
      }
      HideDropDown();
      if (is(kTitle01)) {
        m_sortMode = m_sortMode == 2 ? 1 : 2;
        RebuildList(true);
      }
      return 1;
    case kNplDoubleClick:
      if (is(kView)) WalkToSelected();
      return 1;
    case kNplActivate:
      if (is(kForm) && msg.MsgData == 0) {
        HideDropDown();
        if (m_tab == kTabFind) {
          if (GeWindow* input = Control(kFindInput)) m_savedText = input->GetText();
        } else {
          ShowSearchPrompt();
        }
      } else if (is(kFindInput) && msg.MsgData != 0) {
        if (m_tab == kTabFind) {
          Search();
        } else {
          // Entering the input from another tab switches to the find tab. m_tab changes before the
          // rebuild, or the restored text would be replaced by the prompt.
          if (auto* tab = dynamic_cast<GeRadioButton*>(Control(kFindTab))) tab->SetChecked(true);
          if (GeWindow* input = Control(kFindInput)) input->SetText(m_savedText.c_str());
          m_tab = kTabFind;
          RebuildList(true);
        }
      }
      return 1;
    case kNplClick:
      if (is(kAutoMove)) {
        WalkToSelected();
      } else if (is(kFindBtn)) {
        if (m_tab == kTabFind) FoundFromSuggestions();
      } else if (is(kAllTab) || is(kTaskTab) || is(kMonsterTab) || is(kShopTab)) {
        SwitchTab(is(kAllTab) ? kTabAll : is(kTaskTab) ? kTabTask : is(kMonsterTab) ? kTabMonster : kTabShop);
      } else if (is(kFuncTab)) {
        if (m_tab != kTabFunc) {
          m_tab = kTabFunc;
          RebuildList(true);
        }
      } else if (is(kFindTab)) {
        if (m_tab != kTabFind) {
          m_tab = kTabFind;
          if (GeWindow* input = Control(kFindInput)) {
            input->SetText(m_savedText.c_str());
            if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(input->GetHandle());
          }
          RebuildList(true);
        }
      }
      return 1;
    case kNplMsgBox:
      return 1;
    case kNplSelectionChanged:
      // Only a selection made with the drop-down already hidden is taken: a mouse press has closed
      // it by then, while moves made with it open just highlight a row.
      if (is(kResultView) && !IsDropDownShown()) {
        SuppressTextChange() = true;
        TakeSuggestion();
      } else if (is(kView) && m_services && m_services->IsShiftDown()) {
        // With Shift held, the selected entry goes into the chat input as a link with its escaped
        // name and its ID. The row comes from the message, and -1 or an index past the list adds
        // nothing.
        const int32_t row = int32_t(msg.MsgData);
        if (row >= 0 && size_t(row) < m_shown.size())
          if (const tagpathlist* r = NplRecordOf(m_shown[size_t(row)]))
            m_services->AddChatInput(GeFormat("<NPC,%s,%d>", EscapeChatMarkup(r->Name.Get()).c_str(), r->ID));
      }
      return 1;
    case kNplTextChanged:
      if (!is(kFindInput)) return 0;
      if (SuppressTextChange()) SuppressTextChange() = false;
      else Search();
      return 1;
    case kNplEnter:
      if (m_tab != kTabFind) return 1;
      {
        auto* results = dynamic_cast<GeListview*>(Control(kResultView));
        const int32_t row = results ? results->GetSelectedRow() : -1;
        if (row >= 0 && size_t(row) < m_suggestions.size()) {
          SuppressTextChange() = true;
          TakeSuggestion();
        } else {
          FoundFromSuggestions();
        }
      }
      HideDropDown();
      return 1;
    case kNplArrow:
      if (m_tab != kTabFind) return 1;
      if (IsDropDownShown()) {
        auto* results = dynamic_cast<GeListview*>(Control(kResultView));
        const int32_t row = results ? results->GetSelectedRow() : -1;
        // The ends don't wrap. With three suggestions Down goes from -1 to 0 and stops at 2, and
        // Up stops at 0, so the arrow keys never clear the selection.
        if (msg.MsgData == kNplKeyDown && row + 1 < int32_t(m_suggestions.size()))
          NplSendViewCommand(results, kNplSelectRowQuiet, row + 1);
        else if (msg.MsgData == kNplKeyUp && row > 0)
          NplSendViewCommand(results, kNplSelectRowQuiet, row - 1);
      } else if (msg.MsgData == kNplKeyDown && !m_suggestions.empty()) {
        if (GeWindow* w = Control(kResultImage)) w->SetVisible(true);
        if (GeWindow* w = Control(kResultView)) w->SetVisible(true);
      }
      return 1;
    case kNplEscapeEdit:
      if (m_tab != kTabFind) return 1;
      HideDropDown();
      SelectNothing(kResultView);
      return 0;
    default:
      return 0;
  }
}

void ZQUIPanelNpcListProxy::OnSwitch(uint32_t form, bool shown) {
  if (form != m_controls[kForm].handle) return;
  auto* view = dynamic_cast<GeListview*>(Control(kView));
  if (!shown) {
    if (view) view->Clear();
    return;
  }
  // Opening resets the order to that of the map's ids. The selection is dropped only if the list
  // was sorted, because otherwise the rows keep their places.
  const bool wasSorted = m_sortMode != 0;
  m_sortMode = 0;
  RebuildList(wasSorted);
}

// ---- the list panel

const char* const ZQUIPanelNpcList::kPathControlNames[kPathControlCount] = {"NpcListPathForm", "NpcListPathText",
                                                                            "NpcListPathClose", "NpcListPathSwitch"};

ZQUIPanelNpcList::ZQUIPanelNpcList()
    : AxNamedPanel("ZQUIPanelNpcList", 1000.0f), m_defaultServices(std::make_unique<NpcListServices>()) {
  m_services = m_defaultServices.get();
  m_proxy.SetOwner(this);
  m_proxy.SetServices(m_services);
}

ZQUIPanelNpcList::~ZQUIPanelNpcList() = default;

// The object passed stays the caller's and must outlive its use here. Null brings the default
// back, so m_services is never null and the methods below don't test it.
void ZQUIPanelNpcList::SetServices(NpcListServices* services) {
  m_services = services ? services : m_defaultServices.get();
  m_proxy.SetServices(m_services);
}

GeWindow* ZQUIPanelNpcList::PathControl(int32_t which) const {
  return which >= 0 && which < kPathControlCount ? GeWindow::Resolve(m_pathControls[which]) : nullptr;
}

void ZQUIPanelNpcList::OnInit() {
  const auto find = [](const char* name, GeWindowRef& ref) {
    GeWindow* w = NplFindNamed(name);
    if (w) ref = w->GetRef();
    else AxShowLayoutWindowMissing(name);
  };
  for (int i = 0; i < kPathControlCount; ++i) find(kPathControlNames[i], m_pathControls[i]);
  // The list's own close button; a layout without one closes the list by its key and Escape.
  if (GeWindow* w = NplFindNamed(kCloseButtonName)) m_closeButton = w->GetRef();
  GeWindowRef controls[ZQUIPanelNpcListProxy::kControlCount];
  for (int i = 0; i < ZQUIPanelNpcListProxy::kControlCount; ++i) find(ZQUIPanelNpcListProxy::kControlNames[i], controls[i]);
  // The table has to be fetched first, because SetControls ends in SetMap, which fills the list
  // from it.
  m_proxy.OnInit();
  m_proxy.SetControls(controls);
}

int32_t ZQUIPanelNpcList::OnMessage(const GeUIMSG& msg) {
  const auto is = [&](int32_t which) {
    return m_pathControls[which].handle != 0 && msg.SrcWindowId == m_pathControls[which].handle;
  };
  if (msg.Msg == kNplClick && m_closeButton.handle != 0 && msg.SrcWindowId == m_closeButton.handle) {
    ShowForm(GUPSS_HIDE);
    return UMR_HANDLE;
  }
  if (msg.Msg == kNplClick && is(kPathClose)) HidePath();
  else if (msg.Msg == kNplClick && is(kPathSwitch)) SwitchPrefer();
  else if (msg.Msg == kNplLinkClick) CallLuaOnSuperLinkClick(msg);
  return m_proxy.OnMessage(msg);
}

void ZQUIPanelNpcList::OnSwitch(uint32_t form, bool shown) {
  m_proxy.OnSwitch(form, shown);
  // A path form closed from outside resets the route as well. A zero handle is excluded, since it
  // would match a form never found.
  if (!shown && form == m_pathControls[kPathForm].handle && form != 0) HidePath();
}

bool ZQUIPanelNpcList::StartOfPlayer(RouteEnd& start) {
  GePoint3 at;
  if (!m_services->PlayerPosition(at)) return false;
  start = RouteEnd{double(at.x), double(at.y), double(m_services->CurrentMapId())};
  return true;
}

bool ZQUIPanelNpcList::TrackNpc(int32_t pathId) {
  const GePathListTable* table = m_proxy.GetTable();
  const PathListEntry* entry = table ? table->FindRecord(pathId) : nullptr;
  const tagpathlist* r = NplRecordOf(entry);
  // An entry of the listed map is walked to directly; any other needs a route across maps. The
  // notice appears only when that route fails or there is no record, and not when MoveTo fails.
  if (r && m_proxy.HasMapEntry(pathId)) return m_proxy.MoveTo(r->PosX, r->PosY, r->SpecifiedID);
  if (r && TrackWorld(RouteEnd{double(r->PosX), double(r->PosY), double(r->MapID)}, pathId)) return true;
  m_proxy.ShowCannotTrack(r ? r->MapID : 0);
  return false;
}

bool ZQUIPanelNpcList::TrackPosition(int32_t mapId, int32_t x, int32_t y, int32_t npcId) {
  if (mapId == m_services->CurrentMapId()) return m_proxy.MoveTo(x, y, npcId);
  if (TrackWorld(RouteEnd{double(x), double(y), double(mapId)}, -1)) return true;
  m_proxy.ShowCannotTrack(mapId);
  return false;
}

bool ZQUIPanelNpcList::MoveToLocalPos(int32_t x, int32_t y, int32_t npcId) { return m_proxy.MoveTo(x, y, npcId); }

// Slot and preference are set before the route, and the form is shown before the text is written.
// An empty description counts as no route, so the form is hidden again and the caller gets false.
bool ZQUIPanelNpcList::Track(int32_t kind, const RouteEnd& target, int32_t value) {
  RouteEnd start;
  if (!StartOfPlayer(start)) return false;
  m_route.SetCurrentSlot(kind);
  m_route.SetPreference(1);
  m_route.SetRoute(start, target, value);
  if (GeWindow* form = PathControl(kPathForm)) {
    const uint32_t handle = form->GetHandle();
    ShowForm(GUPSS_SHOW, handle);
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(handle);
    if (GeWindow* still = PathControl(kPathForm)) still->BringToFront();
  }
  if (UpdatePathText()) return true;
  HidePath();
  return false;
}

// Returns false for a missing window or an empty description; Track and RefreshPath then hide the
// form. The switch button shows only while there is an alternative.
bool ZQUIPanelNpcList::UpdatePathText() {
  GeWindow* text = PathControl(kPathText);
  GeWindow* switcher = PathControl(kPathSwitch);
  if (!text || !switcher) return false;
  const std::string description = m_route.Describe();
  text->SetText(description.c_str());
  const bool offers = m_route.HasAlternative();
  switcher->SetVisible(offers);
  if (offers) {
    const std::string label = m_route.SwitchDescription();
    if (GeWindow* still = PathControl(kPathSwitch)) still->SetText(label.c_str());
  }
  return !description.empty();
}

void ZQUIPanelNpcList::RefreshPath() {
  RouteEnd start;
  if (StartOfPlayer(start)) m_route.SetStart(start);
  if (!UpdatePathText()) HidePath();
}

void ZQUIPanelNpcList::RefreshLocalPath() {
  if (GetActiveKind() == 1) RefreshPath();
}

// Keeps only a route of kind 2, refreshed from the player's present place; with any other kind the
// form is hidden and the route reset.
void ZQUIPanelNpcList::RefreshWorldPathOrHide() {
  if (GetActiveKind() == 2) RefreshPath();
  else HidePath();
}

void ZQUIPanelNpcList::SwitchPrefer() {
  if (!m_route.HasAlternative()) return;
  m_route.SetPreference(m_route.SwitchedPreference());
  UpdatePathText();
}

void ZQUIPanelNpcList::HidePath() {
  // Hiding the form can come back here through OnSwitch; the flag ends that second call. Slot and
  // preference are zeroed first, so code run by the hiding already finds them reset.
  if (m_hiding) return;
  m_hiding = true;
  m_route.SetCurrentSlot(0);
  m_route.SetPreference(0);
  if (GeWindow* w = PathControl(kPathSwitch)) w->SetVisible(false);
  if (GeWindow* form = PathControl(kPathForm)) ShowForm(GUPSS_HIDE, form->GetHandle());
  m_hiding = false;
}

// Length of the path from the player to the point on the current map, capped to what an int32_t
// holds. 0 also stands for no map, no player or no path, so callers can't tell these from a zero
// length.
int32_t AxGetMailNpcPathLengthImpl(int32_t x, int32_t y) {
  AxMapLogic* logic = GetCurrentMapLogic();
  ManPlayer* player = GetMainPlayer();
  if (!logic || !player) return 0;
  const GePoint3 at = player->GetPosition();
  CNaviPath path;
  if (logic->FindPathPlanar(path, at.x, at.y, float(x), float(y), 1) != 0) return 0;
  return SaturateToInt32(path.Length());
}
