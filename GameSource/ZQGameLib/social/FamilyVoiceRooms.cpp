// The family's voice room: which room the family has, its creation, the check of a room before it
// is set (one at a time, given up after kRoomCheckSeconds or on leaving the world), the player's
// own rooms, and the PZ groups offered for binding. The voice shell answers through the voice
// chat system, which installs the shell's requests here.
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"

namespace family_voice {
FamilySystem::VoiceShell g_voiceShell;

void VoiceTextByKey(const char* key) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(-1, key, nullptr, 0);
}
bool HasFamilyRecord() { return FindFamilyData(GetMainPlayerId()) != nullptr; }
}  // namespace family_voice
using namespace family_voice;

void FamilySystem::SetVoiceShell(const VoiceShell& shell) { g_voiceShell = shell; }

std::string FamilySystem::GetFamilyHWRoom() const {
  return HasFamilyRecord() && strVoiceRoomName.size() > 1 ? strVoiceRoomName : std::string("无");
}

void FamilySystem::EnterRoom() {
  if (HasFamilyRecord() && strVoiceRoomName.size() > 1 && g_voiceShell.enterRoom) g_voiceShell.enterRoom(strVoiceRoomName.c_str());
}

void FamilySystem::CreateRoom(const char* name) {
  const std::string room = name && *name ? std::string(name) : GetFamilyName() + "血盟de房间";
  if (g_voiceShell.createRoom) g_voiceShell.createRoom(room.c_str());
}

void FamilySystem::OnRoomCreated(const char* roomId) {
  strVoiceRoomName = roomId ? roomId : "";
  SendRoomUpdate(roomId);
}

void FamilySystem::CheckRoom(const char* roomId, const char* purpose) {
  if (!roomId || !purpose) return;
  if (!strCheckPurpose.empty()) return VoiceTextByKey("FAMILY_PZTALK_IS_CHECKING");
  strCheckingRoomId = roomId;
  strCheckPurpose = purpose;
  m_roomCheckSeconds = 0;
  if (g_voiceShell.checkRoom) g_voiceShell.checkRoom(roomId);
}

void FamilySystem::OnRoomChecked(bool valid) {
  // An answer after the check was given up belongs to no check.
  if (strCheckPurpose.empty()) return;
  if (strCheckPurpose == kCheckWhenSet) {
    if (valid) {
      strVoiceRoomName = strCheckingRoomId;
      SendRoomUpdate(strVoiceRoomName.c_str());
    } else {
      strVoiceRoomName.clear();
      VoiceTextByKey("FAMILY_PZTALK_CHECK_FAIL");
    }
  }
  const std::string purpose = strCheckPurpose, room = strCheckingRoomId;
  EndRoomCheck();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "CheckHWRoomValid", valid, purpose, room);
}

void FamilySystem::EndRoomCheck() {
  strCheckingRoomId.clear();
  strCheckPurpose.clear();
  m_roomCheckSeconds = 0;
}

void FamilySystem::GetSelfRoom() {
  if (g_voiceShell.getSelfRoom) g_voiceShell.getSelfRoom();
}

void FamilySystem::OnSelfRooms(const std::vector<std::string>& rooms) {
  const auto room = [&](size_t i) { return i < rooms.size() ? rooms[i] : std::string(); };
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UpdateSelPZRoom", room(0), room(1), room(2));
}

PZGROUP_INFO FamilySystem::GetPZGroup(int32_t index) const {
  static const PZGROUP_INFO kZeroRow;
  if (index < 0 || size_t(index) >= vecPZGroups.size()) return kZeroRow;
  const std::array<uint8_t, 38>& row = vecPZGroups[size_t(index)];
  PZGROUP_INFO info;
  info.pzgroup_uin = GetLeU32(row.data(), 0);
  info.pzgroup_name_len = GetLeI32(row.data(), 4);
  std::memcpy(info.pzgroup_name, row.data() + 8, sizeof info.pzgroup_name);
  return info;
}
