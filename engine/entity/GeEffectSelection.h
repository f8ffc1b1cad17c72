// The selection rings of animated actors: the decal ring draped on the ground and the ring
// projected onto the terrain, both made from a decal record ("Selection.dds" at size 1.0). Their
// meshes are not built yet: they keep their record and draw nothing.
#pragma once
#include <string>

#include "engine/entity/GeEffectImpl.h"

class GeEffectSelectionImpl : public GeEffectImpl {
public:
  GeEffectSelectionImpl() : GeEffectImpl(TYPE_DECAL) {}
  // Only a decal record (kind 2): its texture name and scale are kept.
  bool Load(const Desc& desc, bool async) override;
  void Draw() override {}
  const std::string& GetTextureFile() const { return m_textureFile; }

private:
  std::string m_textureFile;
};

class GeEffectSelection2Impl : public GeEffectSelectionImpl {};
