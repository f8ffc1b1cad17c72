// Turns an appearance description into what a character's actor shows: the armour part list,
// one or two weapon effects on named attach points, and the equipment effect cinematics per
// appearance slot. Embedded in character units and avatar canvases; the actor is not owned.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "engine/entity/GeEntity.h"

// Weapon files: meshes and animations under "Weapons".
inline constexpr char kWeaponMeshExt[] = ".Nif";
inline constexpr char kWeaponTextureExt[] = ".Dds";
inline constexpr char kPartMeshExt[] = ".nif";
inline constexpr char kPartTextureExt[] = ".dds";
inline constexpr int32_t kCostumePartSet = 10;
inline constexpr uint32_t kDisplayPoseSequence = 100;

class AvatarModelHolder : public EquipSetModelHolder {
public:
  AvatarModelHolder();
  ~AvatarModelHolder() override;
  AvatarModelHolder(const AvatarModelHolder&) = delete;
  AvatarModelHolder& operator=(const AvatarModelHolder&) = delete;

  // A change of actor or player stops the running effect cinematics first.
  void SetActor(GeActor* actor, CinematicPlayer* player);
  // Drops the actor without calling it and releases the player (the actor goes with the owner).
  void ForgetActor();
  // 2: weapons on attach points 2 and 3; anything else: 0 and 1. Empty points move nothing.
  void SetWeaponStance(int32_t stance);
  // Both weapons get scale x the weapon factor of the description's gender.
  void SetWeaponScale(float scale);
  void SetWeaponTrail(bool on);
  // Detaches both weapons from the actor, empties its weapon slots and releases them.
  void ReleaseWeapons();
  // Restarts the slot's cinematic under the name (nothing for a slot outside 0..7).
  void PlayEffectCinematic(int32_t slot, const char* name);
  // With a player: stops every slot's cinematic and releases the player.
  void StopEffectCinematics();
  // Sequence 100 on the actor and the first weapon, then stance 1.
  void PlayDisplayPose();
  // Takes the description with every armour module but the face and every effect name cleared,
  // weapon stance 0; the actor is not touched.
  void SetStrippedAppearance(const AxAppearanceDesc& desc);

  const AxAppearanceDesc& GetDesc() const { return m_desc; }
  GeActor* GetActor() const { return m_actor; }
  // The set lights' carriers: the actor and the weapons (the first in the right hand).
  GeActor* GetBodyModel() const override { return m_actor; }
  GeEffect* GetHandModel(bool left) const override { return GetWeapon(left ? 1 : 0); }
  CinematicPlayer* GetPlayer() const { return m_player; }
  GeEffect* GetWeapon(int index) const { return index == 0 ? m_weapon1.Get() : index == 1 ? m_weapon2.Get() : nullptr; }
  int32_t GetWeaponStance() const { return m_weaponStance; }
  // The slot's running cinematic instance; kNoCinematicInstance for none or a slot outside 0..7.
  uint64_t GetEffectId(int32_t slot) const;

private:
  friend void ApplyAppearance(AvatarModelHolder& holder, const AxAppearanceDesc& d, bool force, int32_t priority);

  AxAppearanceDesc m_desc;
  GeEntityPtr m_weapon1;
  GeEntityPtr m_weapon2;
  int32_t m_weaponStance = 0;
  GeActor* m_actor = nullptr;
  uint64_t m_effectIds[kAppearSlotCount];
  NiPointer<CinematicPlayer> m_player;
};

// Applies a description to the holder's actor, rebuilding only what changed (all parts when
// force is set); nothing without an actor. The priority goes with every effect and part request.
void ApplyAppearance(AvatarModelHolder& holder, const AxAppearanceDesc& d, bool force, int32_t priority);
// The part-set kind (10 for a costume, else by career) and the armour parts of a description:
// Head, Face, Shoulder, Chest, Hands, Legs, Feet, Back for the modules set (a costume drops
// Shoulder, Hands, Legs and Feet); module + ".nif", texture override or module + ".dds". A part
// whose files would leave the "Avatar" folder is left out.
void BuildPartList(const AxAppearanceDesc& d, int32_t& kind, std::vector<ArmorPartEntry>& list);
// Part-set kind of a career 0..5 (0 for others), and the weapon factor of a gender 0..3 (1.0 for others).
int32_t PartSetKindOfCareer(int32_t career);
float WeaponFactorOfGender(int32_t gender);
// The weapon attach point of a stance: A (first) or B (second).
const std::string& WeaponAttachPoint(const AxAppearanceDesc& d, int32_t stance, bool second);
// The text a script function answers for two integers; "" when it is missing, fails or answers
// anything but a string.
std::string AskScriptTextOfInts(const char* function, int32_t a, int32_t b);
// The weapon's animation (KFM) file of careers 2 and 4, genders 0 and 1; "" for any other.
const char* AnimatedWeaponFile(int32_t career, int32_t gender);
