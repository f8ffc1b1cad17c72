/*
 * Connects the stored option values to the running game. Installing swaps plain items and groups
 * in the option store for game versions: an item's Apply pushes its value into name plates,
 * scripts, the camera or a local flag, and a group moves its items' values from and to their
 * source. The role and avatar groups share one pattern: Load and Reapply both go through Read,
 * which loads or sets each item, and Save gathers the items again. Both return early while their
 * source record is absent, leaving the items as they were. Removal puts plain items and groups
 * back.
 */
#include "GameSource/ZQGameLib/session/GameOptionItems.h"

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "net/proto/UisetActorLayout.h"
#include "zqproto.h"

namespace {

// Written by the auto-attack item's Apply and cleared on removal, so the flag does not outlive the
// item.
uint8_t g_autoAttackOption = 0;
void (*g_skillExtendGroupHook)(bool on) = nullptr;

// Bits 20 to 31 of the flag word belong to no item; Save sends them back as it found them.
constexpr uint32_t kAvatarBits = 20;

void RefreshNamePlates(ManMng* men) {
  if (!men) return;
  std::vector<uint64_t> ids;
  // The ids are collected first and each man is looked up again, so an id without a man by its
  // turn is skipped.
  men->CollectIds(ids);
  for (uint64_t id : ids) {
    if (Man* man = men->GetMan(id)) man->UpdateNameFromInfo();
  }
}

template <class T>
void InstallOptionItem(GeOptionSet* set, int32_t id) {
  // The key comes from the item being replaced, so the store must already hold an item under this
  // id.
  set->InstallItem(id, std::make_unique<T>(set->GetOption(id)->GetKey().c_str(), ""));
}

struct GameItemRow {
  int32_t id;
  void (*install)(GeOptionSet* set, int32_t id);
};

// Install and removal both walk this table, so a row added here is also undone on removal.
const GameItemRow kGameItems[] = {
    {0, &InstallOptionItem<GeGameNameOption>},
    {1, &InstallOptionItem<GeGameNameOption>},
    {2, &InstallOptionItem<GeGameNameOption>},
    {3, &InstallOptionItem<GeGameNameOption>},
    {13, &InstallOptionItem<GeSkillShortCutOption>},
    {14, &InstallOptionItem<GeBufferTimerOption>},
    {15, &InstallOptionItem<GeRotateCameraSpeedOption>},
    {16, &InstallOptionItem<GeUseAltKeyOption>},
    {17, &InstallOptionItem<GeShowHPOption>},
    {19, &InstallOptionItem<GeEnableHelpOption>},
    {48, &InstallOptionItem<GeAutoATTOption>},
};

}  // namespace

// Ids 0 to 3 share this class: whichever changes, the plates of all listed men and of the main
// player are rebuilt. The item's own value is not passed on.
void GeGameNameOption::Apply() {
  MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  RefreshNamePlates(world->GetNpcManager());
  RefreshNamePlates(world->GetPlayerManager());
  if (Man* main = world->GetMainPlayer()) main->UpdateNameFromInfo();
}

void GeSkillShortCutOption::Apply() {
  if (g_skillExtendGroupHook) g_skillExtendGroupHook(GetBool());
}

void GeBufferTimerOption::Apply() {
  // The event receives the number 1 or 0, not a boolean.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "BuffTimeTextShowEnable", int32_t{GetBool() ? 1 : 0});
}

void GeRotateCameraSpeedOption::Apply() { SetCameraTurnSpeedOption(GetInt()); }

void GeUseAltKeyOption::Apply() {
  // The sense is inverted on the way: option on passes false, option off passes true.
  if (AxEntityMng* entities = GetEntityMng()) entities->SetUseAltKey(!GetBool());
}

void GeShowHPOption::Apply() { SetShowHPTitle(GetBool()); }

void GeEnableHelpOption::Apply() { GeLuaCall("SwitchHelpSystemEnable").Invoke(nullptr, nullptr, GetBool()); }

void GeAutoATTOption::Apply() { g_autoAttackOption = GetBool() ? 1 : 0; }

bool IsAutoAttackOption() { return g_autoAttackOption != 0; }

// Registering does not call the hook; the current value reaches it at the item's next Apply. Null
// unregisters.
void SetSkillExtendGroupHook(void (*hook)(bool on)) { g_skillExtendGroupHook = hook; }

void GeAccountOptionGroup::Load() {
  // The name depends on the account, so it is set again on each load, before the base class reads:
  // account 1234 gives "1234\SystemOption".
  SetFileName(GeFormat("%d\\%s", static_cast<int32_t>(CurrentAccountNumber()), "SystemOption"));
  GeFileOptionGroup::Load();
}

void GeServerOptionGroup::Read(bool apply) {
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  if (!config->IsSettingsReceived()) return;
  const uint8_t* bytes = config->GetSettingsBlock() + uiset_actor_layout::kRoleOptions;
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) {
    const uint32_t index = static_cast<uint32_t>(item->GetIndex());
    // A negative index wraps to a large unsigned number, so this one test rejects both ends.
    if (index >= uiset_actor_layout::kRoleOptionCount) continue;
    // The XOR undoes the one in Save: 5 is stored as 5 ^ mask and comes back as 5. The byte is
    // read as signed, so 0xFF after unmasking is -1. A zero byte becomes a null value, not the
    // text "0".
    const std::string text =
        bytes[index] ? std::to_string(static_cast<int8_t>(bytes[index] ^ kByteMask)) : std::string();
    const char* value = bytes[index] ? text.c_str() : nullptr;
    if (apply) item->SetValue(value);
    else item->LoadValue(value);
  }
}

void GeServerOptionGroup::Load() { Read(false); }
void GeServerOptionGroup::Reapply() { Read(true); }

void GeServerOptionGroup::Save() {
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  if (!config->IsSettingsReceived()) return;
  uint8_t* bytes = config->GetSettingsBlock() + uiset_actor_layout::kRoleOptions;
  // Cleared first, so an item that is not changed ends as zero, which Read takes as not set.
  std::fill(bytes, bytes + uiset_actor_layout::kRoleOptionCount, uint8_t{0});
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) {
    // Runs before the item's state and value are read, also for items whose index has no byte.
    item->OnSaving();
    const uint32_t index = static_cast<uint32_t>(item->GetIndex());
    if (item->IsChanged() && index < uiset_actor_layout::kRoleOptionCount)
      bytes[index] = static_cast<uint8_t>(item->GetInt()) ^ kByteMask;
  }
  // Uploads on each save, even when the bytes come out the same.
  config->Upload();
}

void GeAvatarOptionGroup::Read(bool apply) {
  const GeFigureInfoData* figure = FindFigureInfoData(GetMainPlayerId());
  if (!figure) return;
  const uint32_t flags = figure->GetVisibleMask();
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) {
    const uint32_t index = static_cast<uint32_t>(item->GetIndex());
    // Flags of 5 (binary 101) give "1" to items 0 and 2 and "0" to item 1. The range test comes
    // first, so the shift count stays below 20; items beyond it get "0".
    const char* value = index < kAvatarBits && (flags >> index & 1u) ? "1" : "0";
    if (apply) item->SetValue(value);
    else item->LoadValue(value);
  }
}

void GeAvatarOptionGroup::Load() { Read(false); }
void GeAvatarOptionGroup::Reapply() { Read(true); }

void GeAvatarOptionGroup::Save() {
  const GeFigureInfoData* figure = FindFigureInfoData(GetMainPlayerId());
  if (!figure) return;
  // Works on a copy of the record's flags and flips just the bits that differ from the items:
  // flags 5 with item 1 switched on become 7. The record itself is not written here, so a second
  // save before it updates compares with the same old flags.
  uint32_t flags = figure->GetVisibleMask();
  bool changed = false;
  const std::vector<GeOptionItem*> members = Members();
  for (GeOptionItem* item : members) {
    item->OnSaving();
    const uint32_t index = static_cast<uint32_t>(item->GetIndex());
    if (index >= kAvatarBits) continue;
    const bool on = item->GetInt() != 0;
    if (on == ((flags >> index & 1u) != 0)) continue;
    flags = on ? flags | 1u << index : flags & ~(1u << index);
    changed = true;
  }
  NetSystem* net = GetNetSystem();
  if (!changed || !net) return;
  // Spelled out low byte first, so the order sent does not depend on the machine.
  const uint8_t body[4] = {uint8_t(flags), uint8_t(flags >> 8), uint8_t(flags >> 16), uint8_t(flags >> 24)};
  net->SendMessage(SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_REQ, body, sizeof body);
}

void InstallGameOptionItems() {
  GeOptionSet* set = GeOptionSet::Instance();
  for (const GameItemRow& row : kGameItems) row.install(set, row.id);
  set->InstallGroup(GOG_ACCOUNT, std::make_unique<GeAccountOptionGroup>());
  set->InstallGroup(GOG_ROLE, std::make_unique<GeServerOptionGroup>());
  set->InstallGroup(GOG_AVATAR, std::make_unique<GeAvatarOptionGroup>());
}

// Does nothing when there is no store. The skill bar hook stays registered; of the state kept here
// just the auto-attack flag is reset.
void RemoveGameOptionItems() {
  GeOptionSet* set = GeOptionSet::Peek();
  if (!set) return;
  for (const GameItemRow& row : kGameItems) InstallOptionItem<GeOptionItem>(set, row.id);
  for (int32_t group : {GOG_ACCOUNT, GOG_ROLE, GOG_AVATAR}) set->InstallGroup(group, std::make_unique<GeOptionGroup>());
  g_autoAttackOption = 0;
}
