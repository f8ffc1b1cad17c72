// The builders of appearance descriptions: the naked primary look of a career and gender (asked
// from the scripts "ZQGetChaPrimaryModuleEx" and "GetWeaponAttachInfo", cached), equipment items
// through table 1 (equipment) and table 28 (appearances), the creation scene's look, looks from
// the player records, from the account's role list and for the local player, and the script
// class AppearPlayerAvatar.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"

class GeBaseInfoData;
class Unit;

inline constexpr int32_t kPrimaryCareers = 5;
inline constexpr int32_t kPrimaryGenders = 4;
inline constexpr int32_t kCreateDressFirst = 29;  // the creation scene's eight dress items
inline constexpr int32_t kCreateDressLast = 36;
inline constexpr char kPlayerAvatarWindow[] = "PlayerAvatar";

// Equipment types the builders treat apart.
inline constexpr int32_t kEquipTypeCostume = 16;
inline constexpr int32_t kEquipTypeCostumeBack = 19;

// The cached primary looks are asked again on next use (the scripts changed).
void ForgetPrimaryAppearances();
// A copy of the cached primary look; career limited to 0..4, gender to 0..3.
AxAppearanceDesc GetPrimaryAppearance(int32_t career, int32_t gender);
// The primary look asked from the scripts. The model folder must be one plain path component
// (else no model).
AxAppearanceDesc BuildPrimaryAppearance(int32_t career, int32_t gender);
// Dresses the description in an equipment item: false for an id of 0 or below, a missing table
// or row, another career's item, a gender outside 0..3, a costume back part without a costume,
// or a missing appearance row.
bool ApplyItemToAppearance(AxAppearanceDesc& desc, int32_t itemId);
// The slot's module and textures (and, for the chest, its pairs) from an appearance row; false
// for a slot above 7, a missing table or row.
bool SetAppearanceSlot(AxAppearanceDesc& desc, int32_t appearanceId, int32_t slot);
// Stores the slot's effect cinematic name (null clears it); false for a slot outside 0..7.
bool SetEffectName(AxAppearanceDesc& desc, int32_t slot, const char* name);
// Equipment type to appearance slot; 8 (no slot) for types without one.
int32_t EquipTypeToAppearanceSlot(int32_t equipType);

// The creation scene's look (career 3 takes gender 3 for 2), dressed in its eight items.
AxAppearanceDesc BuildCreateCharAppearance(int32_t career, int32_t gender, int32_t faceIndex);
// The primary look with every item of the figure record (null: none), or only the items of its
// shown slots, then the face.
AxAppearanceDesc BuildEquippedAppearance(int32_t career, int32_t gender, int32_t face, const GeFigureInfoData* figure,
                                         bool shownOnly = false);
// The equipped look of a base record's career, gender and face; empty without a base record.
AxAppearanceDesc BuildAppearanceFromRecords(const GeBaseInfoData* base, const GeFigureInfoData* figure);
// The look of a character by its records: both, base only (primary) or none (empty).
AxAppearanceDesc BuildPlayerAppearance(uint64_t id);
// The scripts' face module of a gender's face index ("ZQGetChaFaceModule"); empty on a failed call.
std::string ChaFaceModule(int32_t gender, int32_t face);
// The look of a role of the account's role list; empty outside the list.
AxAppearanceDesc BuildRoleListAppearance(int32_t index);
// The look of the first listed role of that id; empty when none matches.
AxAppearanceDesc BuildRoleAppearanceById(uint64_t roleId);
// Rebuilds the local player's look from its worn items and shows it on the player and in the
// current layer's "PlayerAvatar" canvas; nothing while a record or the player is missing.
void RefreshMainPlayerAppearance();

// A look composed by the scripts and put on a unit or a client-side character.
class AppearPlayerAvatar {
public:
  void SetCareer(int32_t career) { m_career = career; }
  void SetGender(int32_t gender) { m_gender = gender; }
  void SetFace(int32_t face) { m_face = face; }
  // The slot (0..19) worn with the item; the figure counts a change in any case.
  void SetEquip(int32_t slot, int32_t itemId) { m_figure.SetSlotEquipmentId(slot, uint32_t(itemId)); }
  void SetEquipShow(int32_t slot, bool show = true) { m_figure.SetSlotVisible(slot, show); }
  void SetEquipShowBits(uint32_t bits) { m_figure.SetVisibleMask(bits); }
  // The look, with the items of its shown slots, on the unit (FindAnyUnitById) or client
  // character (FindClientManById) of the id: false without one or when the look has no model.
  bool Apply2Unit(uint64_t id);
  bool Apply2ClientMan(uint64_t id);

  int32_t GetCareer() const { return m_career; }
  int32_t GetGender() const { return m_gender; }
  int32_t GetFace() const { return m_face; }
  const GeFigureInfoData& GetFigure() const { return m_figure; }

private:
  bool ApplyTo(Unit* unit);

  int32_t m_career = AxAppearanceDesc::kNoCareer;
  int32_t m_gender = 0;
  int32_t m_face = -1;
  GeFigureInfoData m_figure;
};
