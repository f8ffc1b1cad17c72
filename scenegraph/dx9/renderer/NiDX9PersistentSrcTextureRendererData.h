// The Direct3D 9 renderer's class of persistent source texture data: while a Direct3D 9
// renderer lives, "NiPersistentSrcTextureRendererData" blocks read from files are made as this
// class. It streams exactly as its base and is written under the base's name.
#pragma once

#include "scenegraph/core/render/NiPixelData.h"

class NiDX9PersistentSrcTextureRendererData : public NiPersistentSrcTextureRendererData {
  NiDeclareRTTI
  NiDeclareCreate(NiDX9PersistentSrcTextureRendererData)
public:
  NiDX9PersistentSrcTextureRendererData() = default;

  // Files keep the generic class name, so any reader takes them.
  const NiClassTypeInfo* GetStreamableClassInfo() const override;

  // Blocks named "NiPersistentSrcTextureRendererData" are made as this class from now on.
  static void RegisterCreate();
};

using NiDX9PersistentSrcTextureRendererDataPtr = NiPointer<NiDX9PersistentSrcTextureRendererData>;
