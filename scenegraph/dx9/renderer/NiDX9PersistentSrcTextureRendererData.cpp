/*
 * Points the object factory's entry for the base's block name at this class, and reports the
 * base's type information for streaming.
 */
#include "scenegraph/dx9/renderer/NiDX9PersistentSrcTextureRendererData.h"

#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiDX9PersistentSrcTextureRendererData, NiPersistentSrcTextureRendererData);
NiImplementCreate(NiDX9PersistentSrcTextureRendererData)

const NiClassTypeInfo* NiDX9PersistentSrcTextureRendererData::GetStreamableClassInfo() const {
  return &NiPersistentSrcTextureRendererData::ms_RTTI;
}

void NiDX9PersistentSrcTextureRendererData::RegisterCreate() {
  // The name is freed first, so that it maps to this creator alone.
  NiObjectFactory::UnregisterCreateFunction("NiPersistentSrcTextureRendererData");
  NiObjectFactory::RegisterCreateFunction("NiPersistentSrcTextureRendererData", &CreateObject);
}
