// The sample characters' body: a skeleton of kHumanoidBones bones under "Bip01" (pelvis, spine,
// neck, head, both legs and arms) and three skinned shapes on it (clothes, skin, boots), whose
// vertices where joints bend follow two bones; partitions hold at most kHumanoidPartitionBones
// bones and four bones a vertex; a node "Root" stands at the feet. Its clips turn the bones: an
// idle stance that breathes and a walk and a run whose feet travel kHumanoidStride units per
// second of the clip (the game plays the move clip at the move speed over that), and the
// selection poses.
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/scene/NiNode.h"

class NiControllerSequence;

constexpr uint32_t kHumanoidBones = 18;
constexpr uint32_t kHumanoidPartitionBones = 20;
constexpr float kHumanoidStride = 450.0f;
constexpr float kHumanoidHeight = 178.0f;

// The clips by event code.
enum HumanoidClip : uint32_t { kClipIdle = 100, kClipWalk = 200, kClipRun = 300 };

// The body in the colours of its clothes (red, green, blue, 0 to 1); the character faces -y. A
// woman's (`female`) on the same bones: wider hips under a skirt, a narrow waist, narrower
// shoulders, slimmer arms and a smaller head.
NiPointer<NiNode> BuildHumanoid(const float clothes[3], bool female = false);
// The half width of the clothes' torso at height z (its depth 0.62 of that), and the head's scale
// (about its middle, (0, -1, 168)): a man's or a woman's.
float HumanoidTorsoHalfWidth(float z, bool female);
float HumanoidHeadScale(bool female);
// The looping clip of the code (idle, walk, run; any other code a selection pose).
NiPointer<NiControllerSequence> BuildHumanoidClip(uint32_t code);
// The length of the clip of the code, in seconds.
float HumanoidClipLength(uint32_t code);
