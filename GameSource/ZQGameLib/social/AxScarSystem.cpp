/*
 * Loads the list of scar states from the scripts on entering the world and draws a character's
 * scar from it. Setters first write the state number or scar record into the character's base info
 * and then call RefreshScar, which reads both back and drives the plate through the installed
 * hooks. The style and the state list are shared by all characters, so OnEnterWorld has to run
 * before a refresh can find a state, unless SetStates supplied the list. The two static readers
 * turn raw bytes into a record and touch no shared state.
 */
#include "GameSource/ZQGameLib/social/AxScarSystem.h"

#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeLittleEndian.h"

namespace {

constexpr const char* kScarInfoType = "struct ScarInfo *";  // its run-time type name
constexpr int32_t kTextLine = 0;

ScarWorldHooks g_scarHooks;

bool ReadScarInfoObject(lua_State* L, void* out) {
  void* object = nullptr;
  if (!ScriptGetObjectByTypeName(L, &object, kScarInfoType, -1) || !object) return false;
  *static_cast<ScarInfo*>(out) = *static_cast<const ScarInfo*>(object);
  return true;
}

}  // namespace

void SetScarWorldHooks(const ScarWorldHooks& hooks) { g_scarHooks = hooks; }
const ScarWorldHooks& GetScarWorldHooks() { return g_scarHooks; }

void AxScarSystem::OnEnterWorld() {
  if (g_scarHooks.lineStyle) g_scarHooks.lineStyle(m_lineStyle);
  LoadStates();
}

void AxScarSystem::LoadStates() {
  m_states.clear();
  int32_t count = GeLuaCall("GetActorScarStateNum").ReturnInt();
  if (count > kMaxStates) {
    const std::string line = "GetActorScarStateNum returned " + std::to_string(count) + ", only " +
                             std::to_string(kMaxStates) + " scar states are read";
    WriteLog("AxScarSystem", 300, line.c_str());
    count = kMaxStates;
  }
  // A negative count passes the cap above but runs no pass here, so the list just stays empty.
  for (int32_t i = 0; i < count; ++i) {
    ScarInfo info;
    // Resetting drops whatever a failed call left in info and keeps list positions equal to script
    // indexes. The default limit of -1 makes FindState pass over such an entry for numbers from -1
    // upward.
    if (!GeLuaCall("GetActorScarInfo").Invoke(&ReadScarInfoObject, &info, i)) info = ScarInfo();
    m_states.push_back(std::move(info));
  }
}

// List order decides the result, so limits must rise: with limits 10 and 20, number 9 gives the
// first state, 10 the second and 20 null. The pointer leads into m_states and dies when the list
// is rebuilt.
const ScarInfo* AxScarSystem::FindState(int32_t stateNumber) const {
  for (const ScarInfo& state : m_states)
    if (state.nMaxState > stateNumber) return &state;
  return nullptr;
}

void AxScarSystem::SetScarState(uint64_t id, int32_t stateNumber) {
  if (GeBaseInfoData* info = FindBaseInfoData(id)) info->SetScarState(stateNumber);
  RefreshScar(id);
}

bool AxScarSystem::ReadScarInfo(const uint8_t* bytes, size_t length, ACTOR_SCAR_INFO& out) {
  if (!bytes || length < sizeof(ACTOR_SCAR_INFO)) return false;
  ACTOR_SCAR_INFO info{};
  info.family_rid = GetLeU64(bytes, 0);
  std::memcpy(info.family_name, bytes + 8, sizeof info.family_name);
  std::memcpy(info.family_flag, bytes + 24, sizeof info.family_flag);
  info.appear_time = GetLeU32(bytes, 27);
  out = info;
  return true;
}

bool AxScarSystem::ReadNpcScarInfo(const uint8_t* state, size_t length, ACTOR_SCAR_INFO& out) {
  constexpr size_t kAt = GeNPCData::kNpcScarAt;
  // The 15 bytes are 8 of id, 3 of flag and 4 of time, so with kAt at 56 the block needs 71.
  if (!state || length < kAt + 15) return false;
  uint8_t bytes[sizeof(ACTOR_SCAR_INFO)] = {};
  std::memcpy(bytes, state + kAt, 8);
  // Bytes 8 to 23 stay zero, which gives ReadScarInfo an empty family name.
  std::memcpy(bytes + 24, state + kAt + 8, 3);
  std::memcpy(bytes + 27, state + kAt + 11, 4);
  return ReadScarInfo(bytes, sizeof bytes, out);
}

void AxScarSystem::SetScarRecord(uint64_t id, const ACTOR_SCAR_INFO& info) {
  if (GeBaseInfoData* base = FindBaseInfoData(id)) {
    // The record keeps the 31 bytes in its own form: 24 bytes of family, the flag, the time.
    GeBaseInfoData::ScarRecord scar;
    // This relies on the record starting with the id and name, without padding between them.
    std::memcpy(scar.data, &info, sizeof scar.data);
    std::memcpy(scar.text, info.family_flag, sizeof scar.text);
    scar.startTime = info.appear_time;
    base->SetScar(scar);
  }
  RefreshScar(id);
}

void AxScarSystem::RefreshScar(uint64_t id) {
  const GeBaseInfoData* info = FindBaseInfoData(id);
  if (!info || !g_scarHooks.hasCharacter || !g_scarHooks.hasCharacter(id)) return;
  const std::string text = info->GetScarText();
  const int32_t stateNumber = info->GetScarState();
  const int32_t slot = stateNumber == -1 ? 1 : 0;
  // A record without scar text takes the clearing branch below, whatever its state number.
  const ScarInfo* state = text.empty() ? nullptr : FindState(stateNumber);
  if (state) {
    if (g_scarHooks.setLineStyle) g_scarHooks.setLineStyle(id, kTextLine, m_lineStyle);
    if (g_scarHooks.setIconImage) g_scarHooks.setIconImage(id, slot, state->szImage.c_str());
    if (g_scarHooks.setIconOffset) g_scarHooks.setIconOffset(id, slot, state->imagePos.x, state->imagePos.y);
    if (g_scarHooks.setLineText) g_scarHooks.setLineText(id, kTextLine, text.c_str());
    if (g_scarHooks.setLineOffset) g_scarHooks.setLineOffset(id, kTextLine, state->textPos.x, state->textPos.y);
    if (g_scarHooks.setScarShown) g_scarHooks.setScarShown(id, true);
  } else {
    if (g_scarHooks.setIconImage) g_scarHooks.setIconImage(id, slot, "");
    if (g_scarHooks.setLineText) g_scarHooks.setLineText(id, kTextLine, "");
    if (g_scarHooks.setScarShown) g_scarHooks.setScarShown(id, false);
  }
}
