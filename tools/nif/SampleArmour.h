// The sample characters' armour: four skinned parts on the humanoid's bones (a head piece, a
// breastplate, greaves and boots, shells a little outside the body), each career's its own shapes
// (a plumed helmet, a hood and mask, a hood and feather, a winged cap, a kerchief and veil; with
// pauldrons, a sash, a quiver, a mantle, a collar), one file set per career folder under "Avatar"
// and its women's in the folder's "F" twin (fitted to a woman's body), with DXT5 textures of the
// sizes that career's atlas layout gives the slots, and the breastplate's effect: a glowing band
// round the chest hung on "Bip01 Spine1" through its "FX" entry, in the "Effect" folder.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/GeTypes.h"

namespace samplearmour {

struct Part {
  const char* slot;   // the armour slot, and the object that holds the part's geometry
  const char* file;   // "<career folder>\<file>.nif" and ".dds" under "Avatar"
  float colour[3];    // the texture's one colour, 0 to 1 (career 0's; kCareerPartColours)
  const char* bone;   // the bone the part follows most
  float probe[3];     // a point of the part in the bind pose, from the feet (the character faces -y)
};
constexpr Part kParts[] = {
    {"Head", "Head", {0.85f, 0.12f, 0.12f}, "Bip01 Head", {0.0f, -13.0f, 168.0f}},
    {"Chest", "Chest", {0.95f, 0.75f, 0.1f}, "Bip01 Spine1", {0.0f, -12.0f, 112.0f}},
    {"Legs", "Legs", {0.55f, 0.15f, 0.8f}, "Bip01 L Calf", {10.0f, -8.0f, 45.0f}},
    {"Feet", "Feet", {0.1f, 0.7f, 0.65f}, "Bip01 L Foot", {10.0f, -14.0f, 5.0f}},
};

// The atlas layout of careers 0 to 4 (the game's part-set kind of each career).
constexpr uint32_t kCareerLayouts[] = {3, 1, 2, 0, 4};
// Each career's colours of the four parts (as kParts orders them), so that the careers look apart:
// the warrior (0) the parts' own, the assassin black over dark crimson, the archer a green hood
// over leather, the mage deep blue and indigo, the healer white and jade.
constexpr float kCareerPartColours[5][4][3] = {
    {{0.85f, 0.12f, 0.12f}, {0.95f, 0.75f, 0.1f}, {0.55f, 0.15f, 0.8f}, {0.1f, 0.7f, 0.65f}},
    {{0.12f, 0.12f, 0.15f}, {0.45f, 0.08f, 0.12f}, {0.2f, 0.2f, 0.22f}, {0.08f, 0.08f, 0.1f}},
    {{0.2f, 0.5f, 0.2f}, {0.55f, 0.35f, 0.18f}, {0.4f, 0.42f, 0.2f}, {0.35f, 0.22f, 0.12f}},
    {{0.15f, 0.2f, 0.6f}, {0.3f, 0.2f, 0.65f}, {0.7f, 0.75f, 0.9f}, {0.1f, 0.12f, 0.35f}},
    {{0.9f, 0.9f, 0.85f}, {0.3f, 0.7f, 0.55f}, {0.85f, 0.8f, 0.65f}, {0.2f, 0.45f, 0.3f}},
};
static_assert(std::size(kCareerPartColours) == std::size(kCareerLayouts));

// The breastplate's effect: a band of this radius and half height round "Bip01 Spine1", its middle
// kGlowLift above the bone, lit by its own colour alone.
constexpr const char* kGlowFile = "ArmourGlow.nif";
constexpr const char* kGlowBone = "Bip01 Spine1";
constexpr float kGlowRadius = 27.0f;
constexpr float kGlowHalfHeight = 4.0f;
constexpr float kGlowLift = 0.0f;
constexpr float kGlowColour[3] = {0.3f, 1.0f, 1.0f};

// Writes the parts of each career folder ("Hero", "Hero1" … and "HeroF" …, as the character script
// names them) under the avatar folder and the band under the effect folder; false when a file
// cannot be written.
bool WriteSampleArmour(const std::string& avatarFolder, const std::string& effectFolder);
// The vertices of a part's shape in the bind pose (from the feet, the character facing -y).
std::vector<GePoint3> PartPoints(const char* slot, size_t career, bool female);

}  // namespace samplearmour
