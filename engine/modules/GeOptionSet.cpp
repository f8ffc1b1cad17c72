#include "engine/modules/GeOptionSet.h"

#include <cstdlib>

#include "engine/config/GeIniDocument.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"

namespace {

constexpr const char* kOptionFile = "SystemOption";
constexpr const char* kOptionSection = "UserOption";
constexpr int32_t kAutoId = 26;
constexpr int32_t kCustomId = 27;

GeOptionSet* g_optionSet = nullptr;

struct ItemRow {
  int32_t id;
  const char* key;
  const char* def;
  GeOptionItem::Kind kind;
  int32_t engineIndex;
  int32_t first;
  int32_t last;
};

// Bool items give (set, clear) values; int items (value of 0, highest value).
constexpr ItemRow kItems[] = {
    {0, "GOT_GAME_SELFNAME", "1", GeOptionItem::kPlain, -1, 0, 0},
    {1, "GOT_GAME_PLAYERNAME", "1", GeOptionItem::kPlain, -1, 0, 0},
    {2, "GOT_GAME_MONSTERNAME", "1", GeOptionItem::kPlain, -1, 0, 0},
    {3, "GOT_GAME_FAMILYNAME", "1", GeOptionItem::kPlain, -1, 0, 0},
    {4, "GOT_GAME_HEADER", "1", GeOptionItem::kPlain, -1, 0, 0},
    {5, "GOT_GAME_FASHION", "1", GeOptionItem::kPlain, -1, 0, 0},
    {6, "GOT_GAME_FASHION_HEAD", "1", GeOptionItem::kPlain, -1, 0, 0},
    {7, "GOT_GAME_FASHION_HANG", "1", GeOptionItem::kPlain, -1, 0, 0},
    {8, "GOT_GAME_DENYTEAM", "0", GeOptionItem::kPlain, -1, 0, 0},
    {9, "GOT_GAME_DENYFAMILY", "0", GeOptionItem::kPlain, -1, 0, 0},
    {10, "GOT_GAME_DENYFRIEND", "0", GeOptionItem::kPlain, -1, 0, 0},
    {11, "GOT_GAME_SELFDAMAGE", "1", GeOptionItem::kPlain, -1, 0, 0},
    {12, "GOT_GAME_OTHERDAMAGE", "1", GeOptionItem::kPlain, -1, 0, 0},
    {13, "GOT_GAME_SKILLSHORTCUT", "1", GeOptionItem::kPlain, -1, 0, 0},
    {14, "GOT_GAME_BUFFERTIMER", "1", GeOptionItem::kPlain, -1, 0, 0},
    {15, "GOT_GAME_CAMERASPEED", "2", GeOptionItem::kPlain, -1, 0, 0},
    {16, "GOT_GAME_USEALTKEY", "1", GeOptionItem::kPlain, -1, 0, 0},
    {17, "GOT_GAME_SHOWHP", "0", GeOptionItem::kPlain, -1, 0, 0},
    {18, "GOT_GAME_TDL_SHOW", "0", GeOptionItem::kPlain, -1, 0, 0},
    {19, "GOT_GAME_ENABLEHELP", "1", GeOptionItem::kPlain, -1, 0, 0},
    {20, "GOT_GAME_CHATALPHA", "1.0", GeOptionItem::kPlain, -1, 0, 0},
    {21, "GOT_GAME_COCITEMCOUNT", "1", GeOptionItem::kPlain, -1, 0, 0},
    {22, "GOT_AUDIO_BACKGROUND", "7", GeOptionItem::kPlain, -1, 0, 0},
    {23, "GOT_AUDIO_GAMESOUND", "7", GeOptionItem::kPlain, -1, 0, 0},
    {24, "GOT_AUDIO_UISOUND", "7", GeOptionItem::kPlain, -1, 0, 0},
    {25, "GOT_AUDIO_SILENCE", "0", GeOptionItem::kPlain, -1, 0, 0},
    {26, "GOT_DISPLAY_AUTO", "1", GeOptionItem::kAuto, 14, 49, 50},
    {27, "GOT_DISPLAY_CUSTOM", "4", GeOptionItem::kCustom, 15, 0, 0},
    {28, "GOT_DISPLAY_RESOLUTION", "0", GeOptionItem::kOnSaving, 0, 0, 0},
    {29, "GOT_DISPLAY_FSAA", "0", GeOptionItem::kNormal, 5, 18, 21},
    {30, "GOT_DISPLAY_SHADOW", "1", GeOptionItem::kAutoManaged, 7, 24, 26},
    {31, "GOT_DISPLAY_HDR", "1", GeOptionItem::kAutoManaged, 6, 22, 23},
    {32, "GOT_DISPLAY_SYNCRENDER", "1", GeOptionItem::kAutoManaged, 9, 29, 30},
    {33, "GOT_DISPLAY_WINDOWSTATE", "1", GeOptionItem::kOnSaving, 1, 15, 14},
    {34, "GOT_DISPLAY_WINDOWMAX", "0", GeOptionItem::kOnSaving, 2, 12, 13},
    {35, "GOT_DISPLAY_EFFECTLOD", "1", GeOptionItem::kAutoManaged, 13, 46, 48},
    {36, "GOT_DISPLAY_TERRAINSPEC", "1", GeOptionItem::kAutoManaged, 11, 41, 42},
    {37, "GOT_DISPLAY_WATER", "1", GeOptionItem::kAutoManaged, 12, 43, 45},
    {38, "GOT_DISPLAY_VERTICAL_HOLD", "1", GeOptionItem::kNormal, 3, 10, 11},
    {39, "GOT_DISPLAY_OBJECT_HIGHLIGHT", "1", GeOptionItem::kAutoManaged, 4, 16, 17},
    {40, "GOT_DISPLAY_FAR_VISUAL", "1", GeOptionItem::kAutoManaged, 17, 59, 61},
    {41, "GOT_DISPLAY_ALPHA_FADE", "1", GeOptionItem::kAutoManaged, 18, 62, 63},
    {42, "GOT_DISPLAY_SKY", "1", GeOptionItem::kAutoManaged, 16, 57, 58},
    {43, "GOT_GAME_MINMAP_SHOW", "15", GeOptionItem::kPlain, -1, 0, 0},
    {48, "GOT_GAME_MOVE_AUTO_ATT", "0", GeOptionItem::kPlain, -1, 0, 0},
    {50, "GOT_GAME_DENYPZTALK", "0", GeOptionItem::kPlain, -1, 0, 0},
    {51, "GOT_GAME_COSTPREFER", "0", GeOptionItem::kPlain, -1, 0, 0},
    {52, "GOT_GAME_AUTO_UPDATE_FAMILY_CONCIL", "1", GeOptionItem::kPlain, -1, 0, 0},
    {53, "GOT_GAME_LOCK_SKILLPANEL", "0", GeOptionItem::kPlain, -1, 0, 0},
};

// Flag items carry two adjacent values (set, clear); number items span three or four.
bool IsBoolItem(int32_t first, int32_t last) { return first - last == 1 || last - first == 1; }

// The automatic mode or a preset owns the engine values of the auto-managed items.
bool AutoManagedEnabled() {
  GeOptionSet* set = GeOptionSet::Peek();
  if (!set) return true;
  const int32_t custom = set->GetOption(kCustomId)->GetInt();
  return !set->GetOption(kAutoId)->GetBool() && !(custom >= 1 && custom <= 3);
}

void PushEngine(int32_t index, int32_t value) {
  if (GeOptionModuleImpl* o = GeOptionModuleImpl::Peek()) o->SetOption(index, value);
}

}  // namespace

int32_t GeOptionItem::GetInt() const { return static_cast<int32_t>(std::strtol(m_value.c_str(), nullptr, 10)); }

int32_t GeOptionItem::EngineValue() const {
  const int32_t v = GetInt();
  switch (m_kind) {
    case kAuto: return v ? m_first : m_last;
    case kCustom: return 50 + v;
    case kOnSaving:
    case kNormal:
    case kAutoManaged:
      if (m_engineIndex == 0) return v;  // the resolution goes as is
      if (IsBoolItem(m_first, m_last)) return v ? m_first : m_last;
      return v >= 0 && v <= m_last - m_first ? m_first + v : -1;
    default: return -1;
  }
}

void GeOptionItem::Push() const {
  const int32_t v = EngineValue();
  if (m_engineIndex >= 0 && (v >= 0 || m_engineIndex == 0)) PushEngine(m_engineIndex, v);
}

void GeOptionItem::LoadValue(const char* text) {
  m_value = text ? text : m_default;
  // Loaded values that reach the engine at once: the modes and the items applied when saved.
  if (m_kind == kAuto || m_kind == kCustom || m_kind == kOnSaving) Push();
}

void GeOptionItem::SetValue(const char* text) {
  if (m_busy) return;
  m_busy = true;
  m_value = text ? text : m_default;
  switch (m_kind) {
    case kAuto:
    case kCustom:
    case kNormal: Push(); break;
    case kAutoManaged:
      if (AutoManagedEnabled()) Push();
      break;
    default: break;  // plain items have no native effect here; the others apply when saved
  }
  if (m_apply) m_apply(*this);
  m_busy = false;
}

GeOptionSet::GeOptionSet() {
  for (const ItemRow& r : kItems) {
    m_items[r.id] = GeOptionItem(r.key, r.def, r.kind, r.engineIndex, r.first, r.last);
    m_present[r.id] = true;
  }
}

GeOptionSet* GeOptionSet::Instance() {
  if (!g_optionSet) g_optionSet = new GeOptionSet;
  return g_optionSet;
}

GeOptionSet* GeOptionSet::Peek() { return g_optionSet; }

void GeOptionSet::SetApplyHook(int32_t id, GeOptionItem::ApplyHook hook) {
  if (id >= 0 && id < kOptionCount && m_present[id]) m_items[id].SetApplyHook(hook);
}

void GeOptionSet::Release() {
  delete g_optionSet;
  g_optionSet = nullptr;
}

GeOptionItem* GeOptionSet::GetOption(int32_t id) {
  if (id < 0 || id >= kOptionCount || !m_present[id]) return &m_blank;
  return &m_items[id];
}

void GeOptionSet::LoadGroup(int32_t group) {
  if (group < 0 || group >= kGroupCount) return;
  m_loaded[group] = true;
  if (group != 0) return;
  GeIniDocument doc;
  doc.LoadUserFile(kOptionFile);
  for (int32_t id = 0; id < kOptionCount; ++id) {
    if (m_present[id]) m_items[id].LoadValue(doc.GetValue(kOptionSection, m_items[id].GetKey()));
  }
  // What the re-application after a load pushes: the items the engine takes from the player.
  for (int32_t id = 0; id < kOptionCount; ++id) {
    const GeOptionItem& item = m_items[id];
    if (item.GetKind() == GeOptionItem::kNormal || (item.GetKind() == GeOptionItem::kAutoManaged && AutoManagedEnabled()))
      item.Push();
  }
}

void GeOptionSet::SaveAll() {
  if (m_loaded[0]) {
    GeIniDocument doc;
    doc.GetOrCreateSection(kOptionSection);
    for (int32_t id = 0; id < kOptionCount; ++id) {
      if (!m_present[id]) continue;
      const GeOptionItem& item = m_items[id];
      if (item.GetKind() == GeOptionItem::kOnSaving) item.Push();
      if (item.IsChanged() && !item.GetValue().empty()) doc.SetValue(kOptionSection, item.GetKey(), item.GetValue().c_str());
    }
    doc.SaveUserFile(kOptionFile, true);
  }
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OptionChanged", "Saved");
}

void LoadOptionStoreGroup(int group) { GeOptionSet::Instance()->LoadGroup(group); }
void ReleaseOptionStore() { GeOptionSet::Release(); }
int32_t GetWindowMaxOption() { return GeOptionSet::Instance()->GetOption(34)->GetInt(); }
void SetWindowMaxOption(int32_t value) { GeOptionSet::Instance()->GetOption(34)->SetInt(value); }
void SaveAllOptions() {
  if (GeOptionSet* set = GeOptionSet::Peek()) set->SaveAll();
}
int32_t GetDisplayResolutionOption() { return GeOptionSet::Instance()->GetOption(28)->GetInt(); }
void SetDisplayResolutionOption(int32_t value) { GeOptionSet::Instance()->GetOption(28)->SetInt(value); }

void GeOptionSet::ResetAll() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OptionChanged", "Reset"); }

void GeOptionSet::UnloadGroup(int32_t group) {
  if (group >= 0 && group < kGroupCount) m_loaded[group] = false;
}
