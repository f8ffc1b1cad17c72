// The load request of an NPC's or client character's look: the mesh loader's background flag,
// the appearance id and the scale. Handed to the unit's mesh loader.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"

namespace AppearanceLoader {
class Params : public MeshLoader::Params {
public:
  Params(uint32_t appearanceId, bool background, float scale)
      : MeshLoader::Params(background), m_appearanceId(appearanceId), m_scale(scale) {}
  uint32_t GetAppearanceId() const { return m_appearanceId; }
  float GetScale() const { return m_scale; }

private:
  uint32_t m_appearanceId;
  float m_scale;
};

// The avatar look of an appearance row's model name: the body kind of the last of "JZ", "JM",
// "YZ", "YM", "MS" found in it, the model "<first five>\\<name>.kfm" and the face
// "PB1_Face_001" when the fifth character is '1', else "PB2_Face_001". False (nothing set) for a
// name shorter than five characters or one leaving its folder.
bool BuildAvatarAppearance(const char* modelName, int32_t rowKind, AxAppearanceDesc& look);
}  // namespace AppearanceLoader
