// A character's look as one value: gender, career, the animated model file, the module (mesh)
// and texture names of every body part, the equipment effect cinematics per appearance slot, a
// worn costume, the weapon attach points and the chest's three pairs. Narrow texts are GBK.
#pragma once
#include <cstdint>
#include <string>

// Appearance slots: the equipment effects' index and SetAppearanceSlot's slot.
enum AxAppearanceSlot : int32_t {
  kAppearHead = 0,
  kAppearShoulder = 1,
  kAppearChest = 2,
  kAppearHands = 3,
  kAppearLegs = 4,
  kAppearFeet = 5,
  kAppearWeapon = 6,
  kAppearBack = 7,
  kAppearSlotCount = 8,
  kAppearNoSlot = 8,
};

struct AxAppearanceDesc {
  static constexpr int32_t kNoCareer = 5;
  static constexpr int kWeaponAttachCount = 5;  // points 0-1 (stance 1), 2-3 (stance 2), texture

  struct ChestParam {
    int32_t value = 14;
    float factor = 1.0f;
    bool operator==(const ChestParam&) const = default;
  };
  // The three fields of one appearance slot; null for a slot outside 0..7.
  struct SlotFields {
    std::string* module = nullptr;
    std::string* texture = nullptr;
    std::string* texture2 = nullptr;
  };

  SlotFields FieldsOfSlot(int32_t slot);
  bool operator==(const AxAppearanceDesc&) const = default;

  int32_t gender = 0;
  int32_t career = kNoCareer;
  std::string model;
  std::string head, face, shoulder, chest, hands, legs, feet, weapon, back;
  std::string extraModule;
  std::string headTex, faceTex, shoulderTex, chestTex, handsTex, legsTex, feetTex, weaponTex, backTex;
  std::string headTex2, faceTex2, shoulderTex2, chestTex2, handsTex2, legsTex2, feetTex2, weaponTex2, backTex2;
  std::string effects[kAppearSlotCount];
  int32_t costumeItem = 0;
  // Avatar rows: the body kind ("JZ", "JM", "YZ", "YM", "MS" = 0-4) and a row of kind 3.
  int32_t body = 0;
  bool kind3 = false;
  std::string weaponAttach[kWeaponAttachCount];
  ChestParam chestParams[3];
};

inline AxAppearanceDesc::SlotFields AxAppearanceDesc::FieldsOfSlot(int32_t slot) {
  switch (slot) {
    case kAppearHead: return {&head, &headTex, &headTex2};
    case kAppearShoulder: return {&shoulder, &shoulderTex, &shoulderTex2};
    case kAppearChest: return {&chest, &chestTex, &chestTex2};
    case kAppearHands: return {&hands, &handsTex, &handsTex2};
    case kAppearLegs: return {&legs, &legsTex, &legsTex2};
    case kAppearFeet: return {&feet, &feetTex, &feetTex2};
    case kAppearWeapon: return {&weapon, &weaponTex, &weaponTex2};
    case kAppearBack: return {&back, &backTex, &backTex2};
    default: return {};
  }
}
