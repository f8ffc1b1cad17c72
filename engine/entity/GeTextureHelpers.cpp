/*
 * Gives a scene object a texturing property on demand and swaps the texture in its base map,
 * whether or not either existed before.
 */
#include "engine/entity/GeTextureHelpers.h"

#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiAVObject.h"

NiTexturingProperty* GeGetTexturingProperty(NiAVObject* object) {
  if (!object) return nullptr;
  if (NiProperty* existing = object->GetProperty(NiProperty::TEXTURING))
    return static_cast<NiTexturingProperty*>(existing);
  auto* property = new NiTexturingProperty;
  object->AddProperty(property);
  // Gamebryo geometry renders from property state gathered here, so without this call the new
  // property would not take effect.
  object->UpdateProperties();
  return property;
}

void GeSetBaseTexture(NiTexturingProperty* property, NiTexture* texture) {
  if (!property) return;
  if (NiTexturingProperty::Map* base = property->GetBaseMap()) {
    base->SetTexture(texture);
    return;
  }
  property->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
}

void GeSetObjectBaseTexture(NiAVObject* object, NiTexture* texture) {
  // A null texture is refused before the lookup, which would otherwise attach an empty property.
  if (!object || !texture) return;
  GeSetBaseTexture(GeGetTexturingProperty(object), texture);
}
