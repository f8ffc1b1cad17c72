// The sample data's animated characters, built in code: a body of flat textured squares on the
// bones "Bip01" and "Spine", one clip file per sequence (written by the NIF writer), and the
// text KFM naming the model and the clips.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/scene/NiNode.h"

class NiControllerSequence;

// "Scene" > "Bip01" > "Spine" > three squares facing +y and the same three facing +x, height about
// 180, sharing one base map of the colour (carried in the file, see SampleBodyTexel) under a
// white material; texture v runs down each square.
NiPointer<NiNode> BuildSampleBody(float red, float green, float blue);
constexpr uint32_t kSampleBodyTextureSide = 16;
// The RGBA bytes of texel (x, y): the colour, every fourth row from the top half as bright.
inline void SampleBodyTexel(float red, float green, float blue, uint32_t x, uint32_t y, uint8_t rgba[4]) {
  (void)x;
  const float shade = y % 4 == 3 ? 0.5f : 1.0f;
  const float colour[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    const float v = colour[c] * shade;
    rgba[c] = uint8_t((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f + 0.5f);
  }
  rgba[3] = 255;
}
// A looping clip of the given length that lifts "Spine" by `lift` at its middle.
NiPointer<NiControllerSequence> BuildSampleClip(uint32_t code, float length, float lift);
// The text KFM: the model (a file beside it) with root "Bip01" and one clip file per code,
// "<name>_<code>.kf".
std::string SampleKfmText(const std::string& name, const std::string& model, const std::vector<uint32_t>& codes);
// Writes name.nif (the skinned humanoid in clothes of the colour, a woman's body when `female`),
// its clips and the KFM files into the folder ("name.KFM" and each extra KFM name with the same
// content); false when a file cannot be written.
bool WriteSampleCharacter(const std::string& folder, const std::string& name, float red, float green, float blue,
                          const std::vector<uint32_t>& codes, const std::vector<std::string>& extraKfms,
                          bool female = false);
// The sample companion ("Monster\M001.kfm" in the actor folder): a gold figure whose body stands
// 90 units beside the model's origin (its x axis), so that it keeps beside its owner.
constexpr float kSampleCompanionClothes[3] = {0.95f, 0.8f, 0.05f};
constexpr float kSampleCompanionSide = 90.0f;
// The sample NPC sprite ("Monster\S001.kfm" in the actor folder): a small magenta figure.
constexpr float kSampleSpriteClothes[3] = {0.9f, 0.1f, 0.8f};
constexpr float kSampleSpriteScale = 0.5f;
// The sample mount's model ("Monster\H001.kfm" in the actor folder): a violet figure on the
// model's origin, as the mount views aim their camera at it.
constexpr float kSampleMountClothes[3] = {0.6f, 0.25f, 0.95f};
// The same with the body standing at an offset from the model's origin (under a new root), as a
// companion that follows its owner onto the owner's place stands beside it; the body scaled.
bool WriteSampleCharacterAt(const std::string& folder, const std::string& name, const float clothes[3],
                            const GePoint3& offset, const std::vector<uint32_t>& codes, float scale = 1.0f);
