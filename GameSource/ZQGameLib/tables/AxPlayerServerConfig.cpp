/*
 * Keeps copies of two fixed-size message bodies, the role list and the settings block, in one
 * shared instance, beside a player config file and some plain integers. SetRoleList and Apply
 * refuse a short body, then copy it and adjust the copy in place; the getters read straight from
 * those bytes. Upload sends the settings block as it currently stands.
 */
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"

#include <algorithm>
#include <cstring>

#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "net/proto/UisetActorLayout.h"

namespace {

// These checks stop the build if the class's offsets drift from the message layout, or if a full
// set of roles would no longer fit in the list buffer.
static_assert(AxPlayerServerConfig::kSettingsSize == uiset_actor_layout::kSize);
static_assert(AxPlayerServerConfig::kSubRecordAt == uiset_actor_layout::kDataBuff);
static_assert(AxPlayerServerConfig::kRolesAt + AxPlayerServerConfig::kMaxRoles * AxPlayerServerConfig::kRoleSize <=
              AxPlayerServerConfig::kRoleListSize);

// The option group the block's option bytes belong to.
constexpr int32_t kRoleOptionGroup = 2;

AxPlayerServerConfig::TracedQuestRestorer g_tracedQuestRestorer = nullptr;

void LogRefused(const char* what, size_t length, size_t needed) {
  g_logZq.Write(GE_LOG_ERROR, GeFormat("%s refused: %d bytes of %d", what, static_cast<int32_t>(length),
                                       static_cast<int32_t>(needed))
                                  .c_str());
}

}  // namespace

// A form of 1 or 2 overrides the gender: gender 0 with form 1 gives 2, while any other form leaves
// it alone.
int32_t EffectiveGender(int32_t gender, int32_t form) {
  if (form == 1) return 2;
  if (form == 2) return 3;
  return gender;
}

AxPlayerServerConfig* AxPlayerServerConfig::Instance() {
  static AxPlayerServerConfig instance;
  return &instance;
}

void AxPlayerServerConfig::SetTracedQuestRestorer(TracedQuestRestorer restorer) { g_tracedQuestRestorer = restorer; }

bool AxPlayerServerConfig::SetRoleList(const void* body, size_t length) {
  // A longer body is accepted and its extra bytes are ignored.
  if (!body || length < kRoleListSize) {
    LogRefused("role list", body ? length : 0, kRoleListSize);
    return false;
  }
  std::memcpy(m_roleList, body, kRoleListSize);
  // The copy must come first, because GetRoleCount reads the count from the new list.
  for (size_t i = 0; i < GetRoleCount(); ++i) {
    const size_t entry = kRolesAt + i * kRoleSize;
    const int32_t gender = static_cast<int32_t>(GetLeU32(m_roleList, entry + kRoleGenderAt));
    const int32_t form = static_cast<int32_t>(GetLeU32(m_roleList, entry + kRoleFormAt));
    PutLeU32(m_roleList, entry + kRoleGenderAt, static_cast<uint32_t>(EffectiveGender(gender, form)));
  }
  return true;
}

size_t AxPlayerServerConfig::GetRoleCount() const {
  // The count comes from the message, so it is capped to keep entry offsets inside the buffer.
  return std::min<size_t>(GetLeU32(m_roleList, kRoleCountAt), kMaxRoles);
}

const uint8_t* AxPlayerServerConfig::GetRoleEntry(size_t index) const {
  return index < GetRoleCount() ? m_roleList + kRolesAt + index * kRoleSize : nullptr;
}

uint32_t AxPlayerServerConfig::GetSettingsChangeCounter() const {
  return GetLeU32(m_settings, uiset_actor_layout::kChangeCounter);
}

bool AxPlayerServerConfig::Apply(const void* body, size_t length) {
  if (!body || length < kSettingsSize) {
    LogRefused("settings block", body ? length : 0, kSettingsSize);
    return false;
  }
  std::memcpy(m_settings, body, kSettingsSize);
  // The counter continues from the received block, not from the previous one: a block carrying 7
  // reads 8 afterwards.
  PutLeU32(m_settings, uiset_actor_layout::kChangeCounter, GetSettingsChangeCounter() + 1);
  m_settingsReceived = true;
  // The block is already stored and marked as received, so the callback and the option calls below
  // run with the new settings in place.
  if (g_tracedQuestRestorer) g_tracedQuestRestorer();
  GeOptionSet* options = GeOptionSet::Instance();
  options->LoadGroup(kRoleOptionGroup);
  options->ResetAll();
  return true;
}

void AxPlayerServerConfig::Upload() {
  // Without a net system nothing is sent, and the caller is not told.
  if (NetSystem* net = GetNetSystem())
    net->SendMessage(LOGIN_MSGID_UISET_ACTOR_UP, m_settings, static_cast<int>(kSettingsSize));
}

void AxPlayerServerConfig::ClearSettings() {
  // Only the settings block is reset; the role list, player config and further values stay.
  std::memset(m_settings, 0, sizeof m_settings);
  m_settingsReceived = false;
}

bool AxPlayerServerConfig::LoadPlayerConfig() { return m_playerConfig.LoadUserFile(kPlayerConfigFile); }

bool AxPlayerServerConfig::SavePlayerConfig() { return m_playerConfig.SaveUserFile(kPlayerConfigFile, true); }

int32_t AxPlayerServerConfig::GetFurtherValue(int index) const {
  // A bad index reads as 0, the same as a stored zero, and SetFurtherValue ignores it.
  return index >= 0 && index < kFurtherValueCount ? m_furtherValues[index] : 0;
}

void AxPlayerServerConfig::SetFurtherValue(int index, int32_t value) {
  if (index >= 0 && index < kFurtherValueCount) m_furtherValues[index] = value;
}
