/*
 * Builds a table-driven store on first use and moves each value between file, item and engine.
 * Loading stores the text and runs OnLoaded, while SetValue asks CanChange and then runs Apply, so
 * one text can act differently on the two paths. The file group keeps its document after a load;
 * Cancel plays it back through SetValue and a save rewrites it. The automatic and custom graphics
 * items share two flags that lock the auto-managed details, so they must stand ahead of those
 * details in the member order.
 */
#include "engine/modules/GeOptionSet.h"

#include <algorithm>
#include <climits>

#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/util/GeValueText.h"

namespace {

constexpr const char* kOptionFile = "SystemOption";
constexpr const char* kOptionSection = "UserOption";
// These ids repeat the id column of kOptionRows because the code looks the items up by number; a
// row and its constant must be renumbered together.
constexpr int32_t kAutoOptionId = 26;    // GOT_DISPLAY_AUTO
constexpr int32_t kCustomOptionId = 27;  // GOT_DISPLAY_CUSTOM
constexpr int32_t kWindowMaxOptionId = 34;
constexpr int32_t kResolutionOptionId = 28;

GeOptionSet* g_optionSet = nullptr;
GeOptionItem g_blankOption;
uint8_t g_autoGraphicsOn = 0;
// Raised by the custom item for levels 1 to 3. It keeps its last value while the automatic mode is
// on, because GeCustomGraphicsOption::Apply then returns before reaching it.
uint8_t g_presetActive = 0;

bool g_modulesOverridden = false;
GeOptionModule* g_overrideOptions = nullptr;
GeAudioModule* g_overrideAudio = nullptr;

using ItemMaker = std::unique_ptr<GeOptionItem> (*)(const char* key, const char* def);
// One instantiation per item class gives the table function pointers of a single type, so a row
// picks its class without a switch.
template <class T>
std::unique_ptr<GeOptionItem> MakeOptionItem(const char* key, const char* def) {
  return std::make_unique<T>(key, def);
}

struct OptionRow {
  // The slot in m_items. It must lie in 0..53 and occur once: a repeated id would destroy the
  // earlier item while its group still lists the pointer.
  int32_t id;
  const char* key;
  const char* def;
  ItemMaker make;
};

// In build order, which is also the machine group's order of loading and saving. The game's
// items with effects of their own are plain here; the game module hands over its classes.
const OptionRow kOptionRows[] = {
    {0, "GOT_GAME_SELFNAME", "1", &MakeOptionItem<GeOptionItem>},
    {1, "GOT_GAME_PLAYERNAME", "1", &MakeOptionItem<GeOptionItem>},
    {2, "GOT_GAME_MONSTERNAME", "1", &MakeOptionItem<GeOptionItem>},
    {3, "GOT_GAME_FAMILYNAME", "1", &MakeOptionItem<GeOptionItem>},
    {4, "GOT_GAME_HEADER", "1", &MakeOptionItem<GeOptionItem>},
    {5, "GOT_GAME_FASHION", "1", &MakeOptionItem<GeOptionItem>},
    {6, "GOT_GAME_FASHION_HEAD", "1", &MakeOptionItem<GeOptionItem>},
    {7, "GOT_GAME_FASHION_HANG", "1", &MakeOptionItem<GeOptionItem>},
    {8, "GOT_GAME_DENYTEAM", "0", &MakeOptionItem<GeOptionItem>},
    {9, "GOT_GAME_DENYFAMILY", "0", &MakeOptionItem<GeOptionItem>},
    {10, "GOT_GAME_DENYFRIEND", "0", &MakeOptionItem<GeOptionItem>},
    {50, "GOT_GAME_DENYPZTALK", "0", &MakeOptionItem<GeOptionItem>},
    {11, "GOT_GAME_SELFDAMAGE", "1", &MakeOptionItem<GeOptionItem>},
    {12, "GOT_GAME_OTHERDAMAGE", "1", &MakeOptionItem<GeOptionItem>},
    {13, "GOT_GAME_SKILLSHORTCUT", "1", &MakeOptionItem<GeOptionItem>},
    {14, "GOT_GAME_BUFFERTIMER", "1", &MakeOptionItem<GeOptionItem>},
    {15, "GOT_GAME_CAMERASPEED", "2", &MakeOptionItem<GeOptionItem>},
    {16, "GOT_GAME_USEALTKEY", "1", &MakeOptionItem<GeOptionItem>},
    {17, "GOT_GAME_SHOWHP", "0", &MakeOptionItem<GeOptionItem>},
    {18, "GOT_GAME_TDL_SHOW", "0", &MakeOptionItem<GeOptionItem>},
    {19, "GOT_GAME_ENABLEHELP", "1", &MakeOptionItem<GeOptionItem>},
    {43, "GOT_GAME_MINMAP_SHOW", "15", &MakeOptionItem<GeOptionItem>},
    {20, "GOT_GAME_CHATALPHA", "1.0", &MakeOptionItem<GeOptionItem>},
    {21, "GOT_GAME_COCITEMCOUNT", "1", &MakeOptionItem<GeOptionItem>},
    {22, "GOT_AUDIO_BACKGROUND", "7", &MakeOptionItem<GeAudioVolumeOption>},
    {23, "GOT_AUDIO_GAMESOUND", "7", &MakeOptionItem<GeAudioVolumeOption>},
    {24, "GOT_AUDIO_UISOUND", "7", &MakeOptionItem<GeAudioVolumeOption>},
    {25, "GOT_AUDIO_SILENCE", "0", &MakeOptionItem<GeAudioSilenceOption>},
    {26, "GOT_DISPLAY_AUTO", "1", &MakeOptionItem<GeAutoGraphicsOption>},
    {27, "GOT_DISPLAY_CUSTOM", "4", &MakeOptionItem<GeCustomGraphicsOption>},
    {28, "GOT_DISPLAY_RESOLUTION", "0", &MakeOptionItem<GeChangedOnSavingOptionItem<GeValueGraphicsOption<0>>>},
    {29, "GOT_DISPLAY_FSAA", "0", &MakeOptionItem<GeNormalGraphicsOptionItem<GeIntGraphicsOption<5, 18, 21>>>},
    {30, "GOT_DISPLAY_SHADOW", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeIntGraphicsOption<7, 24, 26>>>},
    {31, "GOT_DISPLAY_HDR", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<6, 22, 23>>>},
    {32, "GOT_DISPLAY_SYNCRENDER", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<9, 29, 30>>>},
    {33, "GOT_DISPLAY_WINDOWSTATE", "1", &MakeOptionItem<GeChangedOnSavingOptionItem<GeBoolGraphicsOption<1, 15, 14>>>},
    {34, "GOT_DISPLAY_WINDOWMAX", "0", &MakeOptionItem<GeChangedOnSavingOptionItem<GeBoolGraphicsOption<2, 12, 13>>>},
    {35, "GOT_DISPLAY_EFFECTLOD", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeIntGraphicsOption<13, 46, 48>>>},
    {36, "GOT_DISPLAY_TERRAINSPEC", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<11, 41, 42>>>},
    {37, "GOT_DISPLAY_WATER", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeIntGraphicsOption<12, 43, 45>>>},
    {38, "GOT_DISPLAY_VERTICAL_HOLD", "1", &MakeOptionItem<GeNormalGraphicsOptionItem<GeBoolGraphicsOption<3, 10, 11>>>},
    {39, "GOT_DISPLAY_OBJECT_HIGHLIGHT", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<4, 16, 17>>>},
    {42, "GOT_DISPLAY_SKY", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<16, 57, 58>>>},
    {40, "GOT_DISPLAY_FAR_VISUAL", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeIntGraphicsOption<17, 59, 61>>>},
    {41, "GOT_DISPLAY_ALPHA_FADE", "1", &MakeOptionItem<GeAutoManagedOptionItem<GeBoolGraphicsOption<18, 62, 63>>>},
    {48, "GOT_GAME_MOVE_AUTO_ATT", "0", &MakeOptionItem<GeOptionItem>},
    {51, "GOT_GAME_COSTPREFER", "0", &MakeOptionItem<GeOptionItem>},
    {52, "GOT_GAME_AUTO_UPDATE_FAMILY_CONCIL", "1", &MakeOptionItem<GeOptionItem>},
    {53, "GOT_GAME_LOCK_SKILLPANEL", "0", &MakeOptionItem<GeOptionItem>},
};

bool IsGroupNumber(int32_t group) { return group >= 0 && group < GOG_COUNT; }

}  // namespace

// --- items ---

std::string GeOptionItem::GetValue() {
  // This step can rewrite m_value, so the copy must come after it. A locked shadow item whose
  // engine code is 26 stores 26 - 24 and reads as "2".
  BeginRead();
  std::string value = m_value;
  EndRead();
  return value;
}

bool GeOptionItem::GetBool() { return AxParseBool(GetValue()); }

int32_t GeOptionItem::GetInt() { return AxParseInt(GetValue()); }

void GeOptionItem::SetValue(const char* text) {
  // Apply can fire a script event whose handler sets the same item again; the inner call returns
  // here instead of recursing. The mark goes up before CanChange because the automatic item's
  // CanChange runs Apply itself.
  if (m_busy) return;
  m_busy = 1;
  if (!CanChange()) {
    m_busy = 0;
    return;
  }
  m_value = text ? text : m_default;
  Apply();
  m_busy = 0;
}

// Only the low byte counts: 1 and -1 store "1", 256 stores "0". Numbers need SetInt32, since
// SetInt(4) would store "1".
void GeOptionItem::SetInt(int32_t n) { SetValue((n & 0xFF) != 0 ? "1" : "0"); }

void GeOptionItem::SetInt32(int32_t n) { SetValue(std::to_string(n).c_str()); }

// Skips CanChange and the busy mark, so a kept value is taken even while the item is locked.
void GeOptionItem::LoadValue(const char* text) {
  m_value = text ? text : m_default;
  OnLoaded();
}

// Joining appends to the list, so setting the group an item already has moves it to the end of the
// load and save order.
void GeOptionItem::SetGroup(GeOptionGroup* group) {
  if (m_group) m_group->RemoveMember(this);
  m_group = group;
  if (group) group->AddMember(this);
}

// The key is not taken over: the replacement is loaded and saved under the key it was constructed
// with.
void GeOptionItem::TakeStateOf(GeOptionItem& other) {
  m_value = other.m_value;
  m_default = other.m_default;
  m_enabled = other.m_enabled;
  m_index = other.m_index;
  m_group = other.m_group;
  // The pointer is swapped in place, which keeps the load order, and this must happen before the
  // old item is destroyed.
  if (m_group) m_group->ReplaceMember(&other, this);
  other.m_group = nullptr;
}

// --- groups ---

void GeOptionGroup::AddMember(GeOptionItem* item) {
  if (std::find(m_members.begin(), m_members.end(), item) == m_members.end()) m_members.push_back(item);
}

void GeOptionGroup::RemoveMember(GeOptionItem* item) { std::erase(m_members, item); }

void GeOptionGroup::ReplaceMember(GeOptionItem* from, GeOptionItem* to) { std::replace(m_members.begin(), m_members.end(), from, to); }

void GeFileOptionGroup::Load() {
  m_document.Clear();
  m_document.LoadUserFile(m_fileName.c_str());
  // Members may change the list while they load (never in the store's own items).
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) item->LoadValue(m_document.GetValue(kOptionSection, item->GetKey()));
}

void GeFileOptionGroup::Reapply() {
  const std::vector<GeOptionItem*> members = Members();
  // The text is that of the last load or save; the disk is not read again. Items may refuse it:
  // auto-managed details keep their state while a mode flag is set.
  for (GeOptionItem* item : members) item->SetValue(m_document.GetValue(kOptionSection, item->GetKey()));
}

void GeFileOptionGroup::Save() {
  // Starting from an empty document drops the keys of items that have gone back to their default.
  m_document.Clear();
  m_document.GetOrCreateSection(kOptionSection);
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) {
    // Runs for unchanged items too. The resolution and window items push only here and on load, so
    // a return to the default would otherwise not reach the engine.
    item->OnSaving();
    if (item->IsChanged()) m_document.SetValue(kOptionSection, item->GetKey(), item->GetValue().c_str());
  }
  m_document.SaveUserFile(m_fileName.c_str(), true);
}

// --- the set ---

GeOptionSet::GeOptionSet() = default;

void GeOptionSet::Build() {
  m_groups[GOG_COMMON] = std::make_unique<GeFileOptionGroup>(kOptionFile);
  // These start as base groups that keep nothing; InstallGroup puts real storage in their place.
  for (int32_t g = GOG_ACCOUNT; g < GOG_COUNT; ++g) m_groups[g] = std::make_unique<GeOptionGroup>();
  // Slots 44 to 47 and 49 have no row and stay null: GetOption answers them with the blank item,
  // while BindGroup and InstallItem ignore them.
  for (const OptionRow& row : kOptionRows) {
    m_items[row.id] = row.make(row.key, row.def);
    m_items[row.id]->SetGroup(m_groups[GOG_COMMON].get());
  }
}

GeOptionSet* GeOptionSet::Instance() {
  if (!g_optionSet) {
    g_optionSet = new GeOptionSet;
    g_optionSet->Build();
  }
  return g_optionSet;
}

GeOptionSet* GeOptionSet::Peek() { return g_optionSet; }

void GeOptionSet::Release() {
  if (g_optionSet) g_optionSet->Destroy();
}

void GeOptionSet::Destroy() {
  for (auto& item : m_items) item.reset();
  for (auto& group : m_groups) group.reset();
  if (g_optionSet == this) g_optionSet = nullptr;
  // The flags live outside the set, so without this a store built later could start with its
  // details locked.
  ResetGraphicsOptionFlags();
  delete this;
}

GeOptionItem* GeOptionSet::GetOption(int32_t id) {
  // The cast lets one comparison reject negative ids as well: -1 becomes 4294967295.
  const uint32_t slot = static_cast<uint32_t>(id);
  if (slot >= static_cast<uint32_t>(GOT_COUNT) || !m_items[slot]) return &g_blankOption;
  return m_items[slot].get();
}

GeOptionGroup* GeOptionSet::GetGroup(int32_t group) { return IsGroupNumber(group) ? m_groups[group].get() : nullptr; }

bool GeOptionSet::IsGroupLoaded(int32_t group) const {
  return IsGroupNumber(group) && m_groups[group] && m_groups[group]->IsLoaded();
}

void GeOptionSet::LoadGroup(int32_t group) {
  if (!IsGroupNumber(group) || !m_groups[group]) return;
  // Raised before Load, so whatever runs while the items load already sees the group as loaded.
  m_groups[group]->SetLoaded(true);
  m_groups[group]->Load();
}

void GeOptionSet::UnloadGroup(int32_t group) {
  // Values stay in the items; the group is merely skipped by Cancel, SaveAll and SaveItemGroup.
  if (IsGroupNumber(group) && m_groups[group]) m_groups[group]->SetLoaded(false);
}

void GeOptionSet::BindGroup(int32_t id, int32_t group) {
  const uint32_t slot = static_cast<uint32_t>(id);
  if (slot >= static_cast<uint32_t>(GOT_COUNT) || !m_items[slot] || !IsGroupNumber(group) || !m_groups[group]) return;
  m_items[slot]->SetGroup(m_groups[group].get());
}

void GeOptionSet::Cancel() {
  for (auto& group : m_groups) {
    if (group && group->IsLoaded()) group->Reapply();
  }
}

void GeOptionSet::Resume() {
  for (auto& group : m_groups) {
    if (!group) continue;
    const std::vector<GeOptionItem*> members = group->Members();
    // Goes through SetValue, so order counts: GOT_DISPLAY_AUTO returns to "1" first and sets its
    // flag, after which auto-managed details such as the shadow refuse their defaults.
    for (GeOptionItem* item : members) item->ResetToDefault();
  }
}

void GeOptionSet::SaveAll() {
  for (auto& group : m_groups) {
    // Save rebuilds the document from the items, so saving a group that was not loaded would
    // replace its kept values with whatever the items hold now.
    if (group && group->IsLoaded()) group->Save();
  }
  FireOptionChanged("Saved");
}

void GeOptionSet::ResetAll() {
  Cancel();
  FireOptionChanged("Reset");
}

void GeOptionSet::SaveItemGroup(GeOptionItem* item) {
  if (!item || !item->GetGroup()) return;
  for (auto& group : m_groups) {
    // Writes the whole group, not just this item, and fires no event.
    if (group.get() == item->GetGroup() && group->IsLoaded()) group->Save();
  }
}

void GeOptionSet::InstallItem(int32_t id, std::unique_ptr<GeOptionItem> item) {
  const uint32_t slot = static_cast<uint32_t>(id);
  if (slot >= static_cast<uint32_t>(GOT_COUNT) || !m_items[slot] || !item) return;
  item->TakeStateOf(*m_items[slot]);
  m_items[slot] = std::move(item);
}

void GeOptionSet::InstallGroup(int32_t group, std::unique_ptr<GeOptionGroup> object) {
  if (!IsGroupNumber(group) || !object) return;
  if (GeOptionGroup* old = m_groups[group].get()) {
    // The members move over in their order.
    const std::vector<GeOptionItem*> members = old->Members();
    // Iterates over a copy because SetGroup removes each item from the old list. The move must
    // finish before the old group is destroyed, or the items would point to a dead group.
    for (GeOptionItem* item : members) item->SetGroup(object.get());
    object->SetLoaded(old->IsLoaded());
  }
  m_groups[group] = std::move(object);
}

void FireOptionChanged(const char* text) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OptionChanged", text ? text : ""); }

// --- what the items push ---

void OverrideOptionStoreModules(bool on, GeOptionModule* options, GeAudioModule* audio) {
  g_modulesOverridden = on;
  g_overrideOptions = on ? options : nullptr;
  g_overrideAudio = on ? audio : nullptr;
}

GeOptionModule* OptionStoreOptionModule() { return g_modulesOverridden ? g_overrideOptions : GeOptionModuleImpl::Peek(); }

GeAudioModule* OptionStoreAudioModule() { return g_modulesOverridden ? g_overrideAudio : GeAudioModuleImpl::Peek(); }

bool IsAutoGraphicsOn() { return g_autoGraphicsOn != 0; }
bool IsGraphicsPresetActive() { return g_presetActive != 0; }
void ResetGraphicsOptionFlags() { g_autoGraphicsOn = g_presetActive = 0; }

void PushGraphicsOption(int32_t index, int32_t code) {
  if (GeOptionModule* module = OptionStoreOptionModule()) module->SetOption(index, code);
}

bool ReadGraphicsOption(int32_t index, int32_t& code) {
  GeOptionModule* module = OptionStoreOptionModule();
  if (!module) return false;
  code = module->GetOption(index);
  return true;
}

bool GeAutoGraphicsOption::IsEnabled() {
  GeOptionModule* module = OptionStoreOptionModule();
  return module && !module->IsLowestMode();
}

// In the lowest mode the requested text is dropped: "1" is stored and applied here, and false
// stops SetValue from going on.
bool GeAutoGraphicsOption::CanChange() {
  GeOptionModule* module = OptionStoreOptionModule();
  if (!module || !module->IsLowestMode()) return true;
  // Forced to the lowest state: the automatic mode stays on.
  StoreValue("1");
  Apply();
  return false;
}

// Leaves g_autoGraphicsOn alone; after a load the flag follows with the next SetValue, for example
// from Reapply.
void GeAutoGraphicsOption::OnLoaded() { PushGraphicsOption(14, GetBool() ? 49 : 50); }

void GeAutoGraphicsOption::Apply() {
  OnLoaded();
  const bool on = GetBool();
  // Must be set before the custom level is flipped, because that item's Apply checks it to decide
  // whether to push.
  g_autoGraphicsOn = on ? 1 : 0;
  if (GeOptionSet* set = GeOptionSet::Peek()) {
    if (auto* custom = dynamic_cast<GeCustomGraphicsOption*>(set->GetOption(kCustomOptionId))) {
      const int32_t level = custom->GetInt();
      // The sign parks the level: 4 becomes -4 while the automatic mode is on, and turning it off
      // restores 4, which is then pushed as code 54. INT32_MIN is left out because negating it
      // overflows.
      if (on && level > 0) custom->SetInt32(-level);
      if (!on && level < 0 && level != INT32_MIN) custom->SetInt32(-level);
    }
  }
  FireOptionChanged("Auto");
}

void GeCustomGraphicsOption::OnLoaded() {
  const int32_t level = GetInt();
  // Levels far outside the engine's codes are kept but not pushed.
  if (level >= -50 && level <= 50) PushGraphicsOption(15, 50 + level);
}

void GeCustomGraphicsOption::Apply() {
  // The new level is stored by now but stays unpushed until the automatic mode ends.
  if (g_autoGraphicsOn) return;
  OnLoaded();
  const int32_t level = GetInt();
  // Level 2 locks the auto-managed details; level 4 leaves them open to the player.
  g_presetActive = level >= 1 && level <= 3 ? 1 : 0;
  FireOptionChanged("Custom");
}

bool GeGraphicsOptionItem::IsEnabled() { return !g_autoGraphicsOn && !g_presetActive; }

void GeAudioVolumeOption::Apply() {
  int32_t v = GetInt();
  if (v > 10) {
    // Uses StoreValue because SetValue would be ignored while this apply step is running.
    StoreValue("10");
    v = 10;
  }
  GeOptionSet* set = GeOptionSet::Peek();
  GeAudioModule* audio = OptionStoreAudioModule();
  if (!set || !audio) return;
  for (int32_t category = 0; category < 3; ++category) {
    // One class serves three ids, so the item finds its category by its place in the set: id 23 is
    // category 1, and a value of 7 is sent as 0.7.
    if (set->GetOption(22 + category) == this) audio->SetCategoryVolume(category, static_cast<float>(v) / 10.0f);
  }
}

void GeAudioSilenceOption::Apply() {
  if (GeAudioModule* audio = OptionStoreAudioModule()) audio->SetCategoryMute(3, GetBool());
}

// --- application helpers ---

void LoadOptionStoreGroup(int group) { GeOptionSet::Instance()->LoadGroup(group); }
void ReleaseOptionStore() { GeOptionSet::Release(); }
int32_t GetWindowMaxOption() { return GeOptionSet::Instance()->GetOption(kWindowMaxOptionId)->GetInt(); }
// Only stores the flag; the engine gets code 12 or 13 when the group is saved.
void SetWindowMaxOption(int32_t value) { GeOptionSet::Instance()->GetOption(kWindowMaxOptionId)->SetInt(value); }
void SaveAllOptions() {
  // Peek avoids building a store just to save it.
  if (GeOptionSet* set = GeOptionSet::Peek()) set->SaveAll();
}
int32_t GetDisplayResolutionOption() { return GeOptionSet::Instance()->GetOption(kResolutionOptionId)->GetInt(); }
void SetDisplayResolutionOption(int32_t value) { GeOptionSet::Instance()->GetOption(kResolutionOptionId)->SetInt32(value); }
