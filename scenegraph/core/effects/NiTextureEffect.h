// Texture effect in its least form: a dynamic effect of type code 8 that carries the texture
// type the effect states sort it by. Not yet streamed (its block is not read).
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiDynamicEffect.h"

class NiTextureEffect : public NiDynamicEffect {
  NiDeclareRTTI
  NiDeclareClone(NiTextureEffect)
public:
  enum TextureType : int32_t {
    PROJECTED_LIGHT = NiDynamicEffect::PROJECTED_LIGHT,
    PROJECTED_SHADOW = NiDynamicEffect::PROJECTED_SHADOW,
    ENVIRONMENT_MAP = NiDynamicEffect::ENVIRONMENT_MAP,
    FOG_MAP = NiDynamicEffect::FOG_MAP,
  };

  explicit NiTextureEffect(TextureType type = PROJECTED_LIGHT);

  TextureType GetTextureType() const { return m_eTextureType; }
  void SetTextureType(TextureType type) { m_eTextureType = type; }
  int32_t GetTextureKind() const override { return m_eTextureType; }

protected:
  TextureType m_eTextureType;
};

using NiTextureEffectPtr = NiPointer<NiTextureEffect>;
