// The player's settings for the whole login: the account's role list (body of message 51), the
// role's settings block UISET_ACTOR (141 down, 153 up; layout in net/proto/UisetActorLayout.h)
// and the per-player document "player.config" of the user-data folder. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/config/GeIniDocument.h"

// The gender a role is shown with: form 1 gives 2, form 2 gives 3, other forms keep the gender.
int32_t EffectiveGender(int32_t gender, int32_t form);

class AxPlayerServerConfig {
public:
  // Login-world answer (LOGIN_WORLD_RSP): role count at byte 8, entries of 389 bytes from byte 12.
  static constexpr size_t kRoleListSize = 3144;
  static constexpr size_t kRoleCountAt = 8;
  static constexpr size_t kRolesAt = 12;
  static constexpr size_t kRoleSize = 389;
  static constexpr size_t kMaxRoles = 8;
  // A role entry: id (64-bit) at 0, gender 40, form 44, face 60, career 68, twenty equipment
  // slots of 12 bytes (item id first) from 81, the shown-slot mask at 333.
  static constexpr size_t kRoleIdAt = 0;
  static constexpr size_t kRoleGenderAt = 40;
  static constexpr size_t kRoleFormAt = 44;
  static constexpr size_t kRoleFaceAt = 60;
  static constexpr size_t kRoleCareerAt = 68;
  static constexpr size_t kRoleEquipAt = 81;
  static constexpr size_t kRoleEquipSize = 12;
  static constexpr size_t kRoleEquipMaskAt = 333;
  static constexpr size_t kSettingsSize = 704;
  static constexpr size_t kSubRecordAt = 8;
  static constexpr int kFurtherValueCount = 4;
  static constexpr const char* kPlayerConfigFile = "player.config";

  static AxPlayerServerConfig* Instance();

  // Copies the answer and rewrites the gender of each listed role by its form. A body shorter
  // than the whole answer is refused (false, nothing changes); at most 8 roles are rewritten.
  bool SetRoleList(const void* body, size_t length);
  // Takes a received settings block: raises its change counter, marks it received, restores the
  // traced quests and re-reads the role option group. A short body is refused (false).
  bool Apply(const void* body, size_t length);
  // Sends the settings block as message 153 when the net system exists.
  void Upload();
  // Zeroes the settings block and clears its received flag (leaving the world).
  void ClearSettings();
  bool LoadPlayerConfig();
  bool SavePlayerConfig();
  GeIniDocument& GetPlayerConfig() { return m_playerConfig; }

  const uint8_t* GetRoleList() const { return m_roleList; }
  // The listed roles' count (at most 8) and an entry's bytes (kRoleSize of them; null past the count).
  size_t GetRoleCount() const;
  const uint8_t* GetRoleEntry(size_t index) const;
  uint8_t* GetSettingsBlock() { return m_settings; }
  const uint8_t* GetSettingsBlock() const { return m_settings; }
  // The sub-record of the block at byte 8 (data_buff).
  uint8_t* GetSettingsSubRecord() { return m_subRecord; }
  uint32_t GetSettingsChangeCounter() const;

  // Values kept for other owners (the kick-out and UI message handlers); 0 outside 0..3.
  int32_t GetFurtherValue(int index) const;
  void SetFurtherValue(int index, int32_t value);

  bool IsItemListReceived() const { return m_itemListReceived; }
  void SetItemListReceived(bool received) { m_itemListReceived = received; }
  bool IsSettingsReceived() const { return m_settingsReceived; }

  // The quest interface's re-application of the traced quests, registered by the world's owner;
  // Apply calls it when set.
  using TracedQuestRestorer = void (*)();
  static void SetTracedQuestRestorer(TracedQuestRestorer restorer);

private:
  AxPlayerServerConfig() = default;

  uint8_t m_roleList[kRoleListSize] = {};
  int32_t m_furtherValues[kFurtherValueCount] = {};
  uint8_t m_settings[kSettingsSize] = {};
  uint8_t* m_subRecord = m_settings + kSubRecordAt;
  GeIniDocument m_playerConfig;
  bool m_itemListReceived = false;
  bool m_settingsReceived = false;
};
