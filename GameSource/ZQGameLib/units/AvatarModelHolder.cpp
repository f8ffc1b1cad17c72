/*
 * Compares a new appearance with the one the holder last stored and pushes the differences to an
 * actor as weapon effects, an armour part list and one cinematic per slot. ApplyAppearance drives
 * this: it asks script for the attach points, mounts new weapons, hands BuildPartList's result to
 * the actor and restarts slot cinematics. It then stores the description, which becomes the base
 * of the next comparison and the source for later stance and scale changes. SetActor has to come
 * first, since without an actor nothing is applied or stored.
 */
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"

#include <string>

#include "GameSource/ZQGameLib/units/MeshLoader.h"
#include "base/GeFileName.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"

namespace {

constexpr float kNifTrailSpeed = 3000.0f;
constexpr float kNifTrailSeconds = 0.2f;

// Takes the id by reference and resets it, so the slot cannot be taken for a running instance
// afterwards.
void StopInstance(uint64_t& id) {
  UCinematicManager::StopInstanceGlobal(id);
  id = kNoCinematicInstance;
}

// Also false when there is no current manager, so the caller then treats the instance as gone.
bool IsInstanceKnown(uint64_t id) {
  UCinematicManager* manager = GetCurrentCinematicManager();
  return manager && manager->FindInstance(id);
}

// A weapon effect scaled, owned by the actor, on the attach point, taken by the actor.
void MountWeapon(GeEffect* weapon, GeActor* actor, float scale, const std::string& point) {
  if (!weapon) return;
  weapon->SetScale(scale);
  weapon->SetTarget(actor);
  if (!point.empty()) weapon->SetTargetNodeName(point.c_str());
  actor->AttachEffect(weapon);
}

}  // namespace

std::string AskScriptTextOfInts(const char* function, int32_t a, int32_t b) {
  std::string answer;
  GeLuaCall(function).Invoke(&GeLuaReadText, &answer, a, b);
  return answer;
}

int32_t PartSetKindOfCareer(int32_t career) {
  // Career 0 gives set 3 and career 3 gives set 0; 5, the no-career value, shares set 0 with
  // everything out of range.
  static constexpr int32_t kKinds[6] = {3, 1, 2, 0, 4, 0};
  return career >= 0 && career < 6 ? kKinds[career] : 0;
}

float WeaponFactorOfGender(int32_t gender) {
  static constexpr float kFactors[4] = {1.0f, 0.75f, 1.3f, 0.6f};
  return gender >= 0 && gender < 4 ? kFactors[gender] : 1.0f;
}

const std::string& WeaponAttachPoint(const AxAppearanceDesc& d, int32_t stance, bool second) {
  // Stance 2 with the second weapon gives 2 + 1 = 3. Index 4 is never reached, as it holds the
  // trail texture. The result refers into d and is valid only as long as d is.
  return d.weaponAttach[(stance == 2 ? 2 : 0) + (second ? 1 : 0)];
}

const char* AnimatedWeaponFile(int32_t career, int32_t gender) {
  if (career == 4 && gender == 0) return "PMsB1_Weapon.kfm";
  if (career == 4 && gender == 1) return "PMsB2_Weapon.kfm";
  if (career == 2 && gender == 0) return "PYzB1_Weapon.kfm";
  if (career == 2 && gender == 1) return "PYzB2_Weapon.kfm";
  return "";
}

AvatarModelHolder::AvatarModelHolder() {
  // The array has no initialiser of its own, so the ids are set before anything can read or stop
  // them.
  for (uint64_t& id : m_effectIds) id = kNoCinematicInstance;
}

AvatarModelHolder::~AvatarModelHolder() {
  // Calls into m_actor, so the actor must still be alive here or have been dropped through
  // ForgetActor.
  ReleaseWeapons();
  m_player = nullptr;
}

void AvatarModelHolder::SetActor(GeActor* actor, CinematicPlayer* player) {
  // Has to run before the members change: the stop needs the old player and returns at once
  // without one.
  if (actor != m_actor || player != m_player) StopEffectCinematics();
  m_actor = actor;
  m_player = player;
}

void AvatarModelHolder::ForgetActor() {
  // With m_actor null, a later ReleaseWeapons skips the actor calls and only drops its references.
  m_actor = nullptr;
  m_player = nullptr;
}

void AvatarModelHolder::SetWeaponStance(int32_t stance) {
  // The points come from the stored description. While they are empty only m_weaponStance changes,
  // and the next mount uses it.
  const std::string& a = WeaponAttachPoint(m_desc, stance, false);
  const std::string& b = WeaponAttachPoint(m_desc, stance, true);
  if (m_weapon1 && !a.empty()) m_weapon1->SetTargetNodeName(a.c_str());
  if (m_weapon2 && !b.empty()) m_weapon2->SetTargetNodeName(b.c_str());
  m_weaponStance = stance;
}

void AvatarModelHolder::SetWeaponScale(float scale) {
  const float factor = WeaponFactorOfGender(m_desc.gender);
  if (m_weapon1) m_weapon1->SetScale(scale * factor);
  if (m_weapon2) m_weapon2->SetScale(scale * factor);
}

void AvatarModelHolder::SetWeaponTrail(bool on) {
  if (m_weapon1) m_weapon1->SetSwooshEnabled(on ? 1 : 0);
  if (m_weapon2) m_weapon2->SetSwooshEnabled(on ? 1 : 0);
}

void AvatarModelHolder::ReleaseWeapons() {
  if (m_actor) {
    // The actor's weapon slots are not counted: they must not outlive the effects.
    if (m_weapon1 || m_weapon2) {
      m_actor->SetLink(nullptr, 0);
      m_actor->SetLink(nullptr, 1);
    }
    if (m_weapon1) m_actor->DetachEffect(m_weapon1.Get());
    if (m_weapon2) m_actor->DetachEffect(m_weapon2.Get());
  }
  // The references go last because the detach calls above still need the effects.
  m_weapon1.Release();
  m_weapon2.Release();
}

uint64_t AvatarModelHolder::GetEffectId(int32_t slot) const {
  return slot >= 0 && slot < kAppearSlotCount ? m_effectIds[slot] : kNoCinematicInstance;
}

void AvatarModelHolder::PlayEffectCinematic(int32_t slot, const char* name) {
  if (slot < 0 || slot >= kAppearSlotCount) return;
  if (!m_player) {
    m_effectIds[slot] = kNoCinematicInstance;
    return;
  }
  // The old instance is stopped first; once its id is overwritten it could no longer be reached.
  StopInstance(m_effectIds[slot]);
  m_effectIds[slot] = m_player->PlayForId(name);
}

void AvatarModelHolder::StopEffectCinematics() {
  if (!m_player) return;
  for (uint64_t& id : m_effectIds) StopInstance(id);
  m_player = nullptr;
}

void AvatarModelHolder::PlayDisplayPose() {
  if (m_actor) m_actor->SetSequence(kDisplayPoseSequence);
  if (m_weapon1) m_weapon1->SetAnimation(0, int32_t(kDisplayPoseSequence));
  SetWeaponStance(1);
}

void AvatarModelHolder::SetStrippedAppearance(const AxAppearanceDesc& desc) {
  m_weaponStance = 0;
  m_desc = desc;
  // A cleared name differs from any worn module, so the next full ApplyAppearance rebuilds those
  // parts.
  for (std::string* module : {&m_desc.weapon, &m_desc.chest, &m_desc.head, &m_desc.shoulder, &m_desc.legs,
                              &m_desc.hands, &m_desc.feet, &m_desc.back})
    module->clear();
  for (std::string& effect : m_desc.effects) effect.clear();
}

void BuildPartList(const AxAppearanceDesc& d, int32_t& kind, std::vector<ArmorPartEntry>& list) {
  kind = d.costumeItem != 0 ? kCostumePartSet : PartSetKindOfCareer(d.career);
  const bool costume = kind == kCostumePartSet;
  // The rows refer to d's strings without copying them, and their order is the order of the
  // finished list.
  const struct {
    const char* name;
    const std::string& module;
    const std::string& texture;
    bool dropped;
  } parts[] = {
      {"Head", d.head, d.headTex, false},         {"Face", d.face, d.faceTex, false},
      {"Shoulder", d.shoulder, d.shoulderTex, costume}, {"Chest", d.chest, d.chestTex, false},
      {"Hands", d.hands, d.handsTex, costume},    {"Legs", d.legs, d.legsTex, costume},
      {"Feet", d.feet, d.feetTex, costume},       {"Back", d.back, d.backTex, false},
  };
  list.clear();
  for (const auto& part : parts) {
    if (part.dropped || part.module.empty()) continue;
    // Module "a" without a texture override gives "a.nif" and "a.dds"; with override "b" the
    // texture is "b.dds".
    ArmorPartEntry entry{part.name, part.module + kPartMeshExt,
                         (part.texture.empty() ? part.module : part.texture) + kPartTextureExt};
    if (!StaysInFolder(entry.modelFile) || !StaysInFolder(entry.textureFile)) continue;
    list.push_back(std::move(entry));
  }
}

void ApplyAppearance(AvatarModelHolder& holder, const AxAppearanceDesc& d, bool force, int32_t priority) {
  GeActor* actor = holder.m_actor;
  if (!actor) return;
  AxAppearanceDesc s = d;
  // Fills the working copy using the new career, overwriting any attach points the caller put into
  // d.
  for (int k = 0; k < AxAppearanceDesc::kWeaponAttachCount; ++k)
    s.weaponAttach[k] = AskScriptTextOfInts("GetWeaponAttachInfo", s.career, k);
  const uint8_t loadPriority = uint8_t(priority);

  // An empty new name still enters here: the old weapons are released and none are created.
  if (s.weapon != holder.m_desc.weapon) {
    holder.ReleaseWeapons();
    const std::string texture = s.weaponAttach[4].empty() ? std::string() : s.weaponAttach[4] + kWeaponTextureExt;
    const std::string mesh = s.weapon + kWeaponMeshExt;
    if (!s.weapon.empty() && StaysInFolder(mesh) && (texture.empty() || StaysInFolder(texture))) {
      GeEffect::KfmWeaponDesc animated;
      animated.kfmFile = AnimatedWeaponFile(s.career, s.gender);
      if (s.gender == 0 || s.gender == 1) {
        animated.modelFile = mesh;
        animated.trailTexture = texture;
      }
      animated.trailSpeedThreshold = 0.0f;
      animated.trailDuration = 0.0f;
      GeEffect::NifWeaponDesc still;
      still.modelFile = mesh;
      still.trailTexture = texture;
      still.trailSpeedThreshold = kNifTrailSpeed;
      still.trailDuration = kNifTrailSeconds;
      // The same two careers for which AnimatedWeaponFile knows a file.
      const bool useAnimated = s.career == 2 || s.career == 4;
      // An actor at scale 2.0 with gender 1 gets 2.0 x 0.75 = 1.5.
      const float weaponScale = actor->GetScale() * WeaponFactorOfGender(s.gender);
      GeEntityModule* module = GetGeEntityModule();
      if (module) {
        holder.m_weapon1 = useAnimated ? module->CreateEffect(animated, loadPriority)
                                       : module->CreateEffect(still, loadPriority);
        // Reads the points from s, because holder.m_desc still holds the previous description's.
        MountWeapon(holder.m_weapon1.Get(), actor, weaponScale, WeaponAttachPoint(s, holder.m_weaponStance, false));
        // Career 1 carries a pair: a second effect from the same mesh, on the stance's second
        // point.
        if (s.career == 1) {
          holder.m_weapon2 = module->CreateEffect(still, loadPriority);
          MountWeapon(holder.m_weapon2.Get(), actor, weaponScale, WeaponAttachPoint(s, holder.m_weaponStance, true));
        }
      }
      if (holder.m_weapon1) holder.m_weapon1->SetSwooshEnabled(0);
      if (holder.m_weapon2) holder.m_weapon2->SetSwooshEnabled(0);
    }
    // Runs with null effects too, which leaves the actor's slots empty instead of pointing at
    // released weapons.
    actor->SetLink(holder.m_weapon1.Get(), 0);
    actor->SetLink(holder.m_weapon2.Get(), 1);
  }

  const AxAppearanceDesc& old = holder.m_desc;
  // Only module names are compared; a change in just a texture or the costume reaches the actor
  // when force is set.
  const bool partsSame = s.head == old.head && s.face == old.face && s.shoulder == old.shoulder &&
                         s.chest == old.chest && s.hands == old.hands && s.legs == old.legs && s.feet == old.feet &&
                         s.back == old.back && s.extraModule == old.extraModule;
  if (force || !partsSame) {
    int32_t kind = 0;
    std::vector<ArmorPartEntry> parts;
    BuildPartList(s, kind, parts);
    actor->SetArmor(uint32_t(kind), parts, priority != 0);
  }

  for (int32_t i = 0; i < kAppearSlotCount; ++i) {
    if (s.effects[i] == holder.m_desc.effects[i]) {
      const uint64_t id = holder.m_effectIds[i];
      // An unchanged effect is restarted only if it had been started and the manager no longer
      // knows it.
      if (holder.m_player && id != kNoCinematicInstance && !IsInstanceKnown(id))
        holder.PlayEffectCinematic(i, s.effects[i].c_str());
    } else {
      holder.PlayEffectCinematic(i, s.effects[i].c_str());
    }
  }
  // Must stay the last step: the comparisons above read m_desc, and storing earlier would hide
  // every change.
  holder.m_desc = std::move(s);
}
