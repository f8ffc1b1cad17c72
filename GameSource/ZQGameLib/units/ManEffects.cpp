// Man: riding, model change, cinematic effects, hit sounds, stalls and chat actions.
#include <cmath>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxChatActionTable.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"
#include "GameSource/ZQGameLib/units/MountModelFiles.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

// One scale serves every character. It is read when SetMount builds a rider, so a new value does
// not resize a mount already shown; that one changes at its next change of mount.
float g_horseScale = 1.0f;

constexpr int32_t kMountSoundOn = 18, kMountSoundOff = 19;
constexpr int32_t kLevelUpSound = 11;
constexpr int32_t kChatErrorCategory = 40;
constexpr char kNpcSoundFolder[] = "Morvath_Sound/";

// A table that is not stored and a row that is not found both give null, so callers need one test.
const tagnpc_appearance_config* AppearanceRow(uint32_t appearanceId) {
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  return looks ? looks->FindRow(int32_t(appearanceId)) : nullptr;
}

// The position the audio module takes (world units / 100).
GePoint3 SoundPosition(const GePoint3& at) { return GePoint3{at.x / 100.0f, at.y / 100.0f, at.z / 100.0f}; }

}  // namespace

// ---- riding

void Man::SetHorseScale(float scale) { g_horseScale = std::isfinite(scale) ? scale : 1.0f; }

// The limits are applied on reading, not on storing: a stored 0 reads as 0.1 and a stored 5 as
// 3.0. SetHorseScale has already turned NaN and infinity into 1.0, so the comparisons meet finite
// values.
float Man::GetHorseScale() { return g_horseScale < 0.1f ? 0.1f : g_horseScale > 3.0f ? 3.0f : g_horseScale; }

// Touches the actor alone. The riding flag, the riding effect and the mount id stay as they are
// and are SetMount's to update.
void Man::RemoveRider() {
  if (m_actor) m_actor->SetRider("", "", "", kMountRiderValue, 1.0f);
}

void Man::SetMount(int32_t mountId, bool effect) {
  // Noted before the early returns, so the wish survives while the loader is below state 4 or no
  // actor exists. m_mountId keeps the old id then, and a later call with the same id still counts
  // as a change.
  m_requestedMount = mountId;
  if (const MeshLoader* loader = GetLoader(); loader && loader->GetState() < 4) return;
  if (!m_actor) return;
  // A level-up mark lives for two whole seconds: set at 100 it still holds at 102 and is dropped
  // at 103. The 64-bit subtraction cannot overflow.
  if (m_horseLevelUp && int64_t(GetSecondsCounter()) - int64_t(m_horseLevelUpTime) > 2) {
    m_horseLevelUp = false;
    m_horseLevelUpTime = 0;
  }
  // An unchanged id skips all model, effect and sound work but still reaches the quest recheck at
  // the end.
  if (mountId != m_mountId) {
    if (mountId < 1) {
      RemoveRider();
      // A level-up swaps the mount by dismounting and mounting again, and the mark keeps both
      // halves quiet. Marked at 100, SetMount(0) skips the sound and leaves the mark, then
      // SetMount(7) at 101 skips it too and clears the mark.
      if (!m_horseLevelUp) {
        OnMountChanged(mountId, effect);
        PlayStanceAction(false);
      }
      if (m_ridingEffect) m_ridingEffect->Stop();
      m_ridingEffect = nullptr;
      m_riding = false;
    } else {
      MountModelFiles files;
      // Leaves before anything is changed, so on failure the old mount, its effect and m_mountId
      // all stay.
      if (!BuildMountModelFiles(mountId, files)) return;
      if (m_riding) RemoveRider();
      m_actor->SetRideVariant(files.riderValue);
      m_actor->SetRider(files.model.c_str(), files.texture.c_str(), files.texture2.c_str(), kMountRiderValue,
                        GetHorseScale());
      if (m_ridingEffect) m_ridingEffect->Stop();
      m_ridingEffect = PlayCinematic(files.cinematic.c_str(), 0);
      if (m_horseLevelUp) {
        m_horseLevelUp = false;
        m_horseLevelUpTime = 0;
      } else {
        OnMountChanged(mountId, effect);
      }
      m_riding = true;
    }
  }
  // Written after OnMountChanged, which needs the id of the mount being left.
  m_mountId = mountId;
  if (GetManWorldHooks().recheckQuestTriggers) GetManWorldHooks().recheckQuestTriggers();
}

// The flag governs the cinematic alone; the main player hears the sound either way.
void Man::OnMountChanged(int32_t mountId, bool effect) {
  if (effect) PlayCinematic("Horse_Ride.cmt", 0);
  if (!IsMainPlayer() || !GetManWorldHooks().playSoundByKind) return;
  // On dismounting, the new id is below 1, so the key comes from the mount still held in
  // m_mountId: going from 12 to 0 plays the off sound with key "12".
  const std::string key = std::to_string(mountId > 0 ? mountId : m_mountId);
  GetManWorldHooks().playSoundByKind(mountId > 0 ? kMountSoundOn : kMountSoundOff, key.c_str());
}

// Besides playing the effect, this leaves a mark that SetMount uses to silence the change of mount
// that follows.
void Man::PlayMountLevelUp() {
  m_horseLevelUp = true;
  m_horseLevelUpTime = int32_t(GetSecondsCounter());
  PlayCinematic("Horse_LevelUp.cmt", 0);
}

// ---- model change

Man::ActorSwap Man::BeginActorSwap() {
  // Position, facing and selection are read while the old actor still exists, because
  // SetActor(nullptr) ends it. Each call needs a matching EndActorSwap once the new actor has been
  // made.
  ActorSwap swap;
  swap.position = GetPosition();
  swap.facing = GetFacing();
  const ManWorldHooks& hooks = GetManWorldHooks();
  swap.selected = m_actor && hooks.isSelectedUnit && hooks.isSelectedUnit(this);
  SetActor(nullptr);  // leaves the scene and goes
  return swap;
}

// Accepts a swap that produced no actor: the selection is then cleared instead of renewed.
// Position and facing are restored in both cases.
void Man::EndActorSwap(const ActorSwap& swap) {
  const ManWorldHooks& hooks = GetManWorldHooks();
  if (m_actor) {
    GeSceneModule* scenes = GeSceneModuleImpl::Peek();
    if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(m_actor);
    // The plate's texts are written to the actor, so a new actor needs them written again.
    UpdateNameFromInfo();
    if (swap.selected && hooks.selectUnit) hooks.selectUnit(this);
    InstallActorEventHandlers();
  } else if (swap.selected && hooks.clearSelectedUnits) {
    hooks.clearSelectedUnits();
  }
  SetPosition(swap.position);
  SetFacing(swap.facing, false);
}

void Man::ChangeModel(const char* name) {
  // All refusals come before BeginActorSwap, which drops the current actor; a bad name therefore
  // leaves the old model standing. The plain-name test also keeps the joined path inside the mount
  // folder.
  if (!name || !GbkIsPlainFileName(name) || !GetCurrentMapLogic()) return;
  const std::string folder = PathManager::Instance()->GetFolder(kMountFolderKey);
  const ActorSwap swap = BeginActorSwap();
  // The .nif file is tried only when the .kfm file gives no actor. If both fail, EndActorSwap
  // takes its branch without an actor.
  if (!CreateActorFromFile((folder + name + ".kfm").c_str(), false))
    CreateActorFromFile((folder + name + ".nif").c_str(), false);
  EndActorSwap(swap);
}

// ---- effects

void Man::PlayPendingLevelUp() {
  // The mark limits the effect to one showing for each change of level.
  if (!m_levelUpPending) return;
  PlayCinematic("levelup_1m.cmt", 0);
  if (GetManWorldHooks().playSoundById) GetManWorldHooks().playSoundById(kLevelUpSound);
  m_levelUpPending = false;
}

void Man::SetLevel(int32_t level) {
  GeBaseInfoData* info = GetBaseInfo();
  // Without a record, or with an equal level, nothing is shown. Any other level plays the effect,
  // a lower one included.
  if (!info || int32_t(info->GetLevel()) == level) return;
  info->SetLevel(uint8_t(level));  // counts a change
  m_levelUpPending = true;
  PlayPendingLevelUp();
}

// Kind 0 is birth and kind 1 is death; other kinds do nothing. The table holds names without an
// extension, so "smoke" is played as "smoke.cmt".
void Man::PlayBirthOrDeathEffect(int32_t kind) {
  const tagnpc_appearance_config* look = AppearanceRow(GetAppearanceId());
  if (kind == 0) {
    if (look && *look->birthEffect.Get()) PlayCinematic((std::string(look->birthEffect.Get()) + ".cmt").c_str(), 0);
  } else if (kind == 1) {
    // A nonzero death kind replaces the appearance's own effect even when PlayIceDeath shows
    // nothing, as with kind 2.
    if (m_deathKind != 0) PlayIceDeath();
    else if (look && *look->deathEffect.Get())
      PlayCinematic((std::string(look->deathEffect.Get()) + ".cmt").c_str(), 0);
  }
}

void Man::PlayIceDeath() {
  if (m_deathKind == 1) PlayCinematic("IceDie.cmt", 0);
}

void Man::PlayQuestFinish() { PlayCinematic("questfinish.cmt", 0); }

void Man::PlayHitSound() {
  std::string sound;
  if (!IsMainPlayer()) {
    // A unit other than the main player needs an NPC record to have a voice; without one it stays
    // silent.
    const tagnpc_appearance_config* look = FindNPCData(GetId()) ? AppearanceRow(GetAppearanceId()) : nullptr;
    if (!look) return;
    const char* name = look->voice[m_dead ? tagnpc_appearance_config::kDeathVoice : tagnpc_appearance_config::kHurtVoice]
                           .Get();
    if (!*name) return;
    sound = std::string(kNpcSoundFolder) + name;
  } else {
    const GeBaseInfoData* info = GetBaseInfo();
    const AxActorSoundEffect* sounds = FindStoredTable<AxActorSoundEffect>();
    // Each career takes four rows, counted from 1: career 2 with gender 1 gives 2 * 4 + 1 + 1 =
    // row 10.
    const tagres_actor_hitted_sound_effect* row =
        info && sounds ? sounds->FindRow(int32_t(info->GetCareer()) * 4 + info->GetGender() + 1) : nullptr;
    if (!row) return;
    sound = m_dead ? row->deathSound.Get() : row->hurtSound.Get();
  }
  PlayUnitSound3D(sound.c_str(), SoundPosition(GetPosition()));
}

// ---- stalls

void Man::SetStallMode(bool on) {
  // Only a real change goes on, so repeated calls neither reset the action state nor move the
  // caption again.
  if (m_stall == on) return;
  m_stall = on;
  const ManWorldHooks& hooks = GetManWorldHooks();
  if (on) {
    SetActionState(EXPORT_STATE_PITCH);
    const GeBaseInfoData* info = GetBaseInfo();
    if (info && hooks.moveStallCaption) {
      // The caption stands at the ground height under the unit, not at the unit's own z. The
      // lookup's result goes to the hook along with the height.
      const GePoint3 at = GetPosition();
      float height = 0.0f;
      const bool ground = GetUnitGroundHeight(at.x, at.y, height);
      // A stall opens white unless its colour was locked beforehand, in which case the locked
      // colour is shown.
      if (!m_stallColourLock) m_stallColour[0] = m_stallColour[1] = m_stallColour[2] = m_stallColour[3] = 1.0f;
      hooks.moveStallCaption(GetId(), info->GetPitchName().c_str(), GePoint3{at.x, at.y, height}, ground,
                             m_stallColour);
      m_stallTimer = 0.0f;
    }
    if (IsMainPlayer() && hooks.setActionLock) hooks.setActionLock();
    return;
  }
  // Releasing the lock here lets the next opening start from white again.
  m_stallColourLock = false;
  SetActionState(EXPORT_STATE_IDLE);
  if (hooks.removeStallCaption) hooks.removeStallCaption(GetId());
  if (IsMainPlayer()) {
    if (hooks.refreshActionLock) hooks.refreshActionLock();
    if (hooks.switchScriptPanel) hooks.switchScriptPanel("AxPitch", 2);
  } else if (hooks.viewedStallOwner && hooks.viewedStallOwner() == GetId() && hooks.switchScriptPanel) {
    // Reached only when the stall being viewed belongs to this character; other stalls closing
    // leave the buyer's panel alone.
    hooks.switchScriptPanel("AxPitchBuy", 2);
  }
}

void Man::SetStallColor(float r, float g, float b, float a) {
  if (m_stallColourLock) return;
  m_stallColour[0] = r, m_stallColour[1] = g, m_stallColour[2] = b, m_stallColour[3] = a;
}

// Writes the colour itself, because SetStallColor refuses while the lock is on. Locking gives red
// (1, 0, 0, 1), unlocking gives white.
void Man::LockStallColor(bool lock) {
  m_stallColourLock = lock;
  m_stallColour[0] = 1.0f, m_stallColour[1] = lock ? 0.0f : 1.0f, m_stallColour[2] = lock ? 0.0f : 1.0f;
  m_stallColour[3] = 1.0f;
}

void Man::ReportMeditation(bool on) {
  if (IsMainPlayer()) return;
  // The handler may remove this character: nothing of it is touched after the call.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MeditationStateChanged", on ? 1 : 0, double(GetId()));
}

void Man::ResetFromInfo() {
  Revive();
  // Closing first makes the later SetStallMode a real change when the record says the stall is
  // open, so the caption is placed anew.
  SetStallMode(false);
  SetStealth(false);
  const GeBaseInfoData* info = GetBaseInfo();
  if (!info) return;
  if (info->GetDeadFlag() == 1) SetActionState(EXPORT_STATE_DYING);
  // For a record without a stall this returns at once, since the stall was closed above, and so
  // does not replace the dying state with idle.
  SetStallMode(info->GetPitchOpen() != 0);
  // Must stay the last step, since the event's handler may remove this character.
  ReportMeditation(info->GetMeditation());
}

// ---- chat actions

bool Man::CanStartChatAction(bool show) const {
  // The first reason found is the one shown: carrying comes before the main player's casting, and
  // casting before the action state. The answer is the same whether or not the text is shown.
  const char* refusal = nullptr;
  if (IsCarryingTransport() || IsCarryingBundle()) {
    refusal = "ERROR_CHAT_ACTION_CARRING";
  } else if (IsMainPlayer() && GetManWorldHooks().isCasting && GetManWorldHooks().isCasting()) {
    refusal = "ERROR_CHAT_ACTION_ATTACK";
  } else {
    switch (GetActionStateId()) {
      case EXPORT_STATE_ATTACK: refusal = "ERROR_CHAT_ACTION_ATTACK"; break;
      case EXPORT_STATE_DYING: refusal = "ERROR_CHAT_ACTION_DYING"; break;
      case EXPORT_STATE_PICK: refusal = "ERROR_CHAT_ACTION_PICK"; break;
      case EXPORT_STATE_BORN: refusal = "ERROR_CHAT_ACTION_BORN"; break;
      case EXPORT_STATE_TRANS: refusal = "ERROR_CHAT_ACTION_TRANS"; break;
      case EXPORT_STATE_PITCH: refusal = "ERROR_CHAT_ACTION_PITCH"; break;
      default: return true;
    }
  }
  if (show && GetManWorldHooks().showTextByKey) GetManWorldHooks().showTextByKey(kChatErrorCategory, refusal);
  return false;
}

std::string Man::StartChatAction(int32_t index, uint64_t targetId, const AxChatActionTable* table) {
  if (!table) return {};
  m_chatAction = table->GetActionId(index);
  if (m_chatAction >= 0) SetActionState(EXPORT_STATE_CHAT_ACTION);
  // The state is read back because the change may not have taken place; without it there is
  // neither sound nor text. CanStartChatAction is not called here, so that check is the caller's.
  if (GetActionStateId() != EXPORT_STATE_CHAT_ACTION) return {};
  const GeBaseInfoData* info = GetBaseInfo();
  // Bodies 0 and 1 pick the first and second sound; any other value plays none but still gets its
  // text.
  const int32_t body = info ? info->GetGender() : m_bodyKind;
  if (body == 0 || body == 1) {
    const AxChatActionTable::Record* record = table->Find(index);
    const std::string& sound = record->at(body == 0 ? AxChatActionTable::kSound0 : AxChatActionTable::kSound1);
    const int32_t handle = PlayUnitSound3D(sound.c_str(), SoundPosition(GetPosition()));
    // A result of -1 keeps the previous handle.
    if (handle != -1) m_chatSound = handle;
  }
  // A record not yet named (the world entry names the unit first) gives the unit's name.
  std::string name = info ? info->GetName() : std::string();
  if (name.empty()) name = GetName();
  if (!targetId) return table->FormatText(index, AxChatActionTable::kTextAlone, name.c_str(), "");
  const GeBaseInfoData* target = FindBaseInfoData(targetId);
  // The action and its sound have already begun by now; a target without a record only costs the
  // text.
  if (!target) return {};
  return table->FormatText(index, AxChatActionTable::kTextWithTarget, name.c_str(), target->GetName().c_str());
}
