// The option items and groups that reach the game: the name plates, the skill bar's extra group,
// the buff timers, the camera's turn speed, the ground labels, the hit-point titles, the help
// system, the auto-attack; the account's "SystemOption", the role's bytes in the settings block
// and the appearance's show flags. The game module hands them to the option store as it starts.
#pragma once
#include <cstdint>

#include "engine/modules/GeOptionSet.h"
#include "net/proto/UisetActorLayout.h"

class GeGameNameOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeSkillShortCutOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeBufferTimerOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeRotateCameraSpeedOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeUseAltKeyOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeShowHPOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeEnableHelpOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeAutoATTOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

// The machine group's form in the account's folder of "UserData" ("%d\%s").
class GeAccountOptionGroup : public GeFileOptionGroup {
public:
  GeAccountOptionGroup() : GeFileOptionGroup("SystemOption") {}
  void Load() override;
};

// Bytes 40-167 of the settings block's client area: byte i is the item of index i, masked so that
// a zero byte means not set. Saving uploads the block (153).
class GeServerOptionGroup : public GeOptionGroup {
public:
  static constexpr uint8_t kByteMask = uiset_actor_layout::kRoleOptionMask;
  void Load() override;
  void Reapply() override;
  void Save() override;

private:
  void Read(bool apply);
};

// The main player's equipment-show flags: bit i is the item of index i (0..19). Saving sends the
// changed word (2184); the server's answer updates the record.
class GeAvatarOptionGroup : public GeOptionGroup {
public:
  void Load() override;
  void Reapply() override;
  void Save() override;

private:
  void Read(bool apply);
};

// The auto-attack flag the main player's movement reads.
bool IsAutoAttackOption();
// What shows or hides the skill bar's extra group (the interface registers it).
void SetSkillExtendGroupHook(void (*hook)(bool on));

// Hands the game's items and groups to the store (each takes the state and place of the plain
// one), and back.
void InstallGameOptionItems();
void RemoveGameOptionItems();
