// The texturing property of a scene object and its base texture, shared by effects, trails,
// components and the scene.
#pragma once

class NiAVObject;
class NiTexture;
class NiTexturingProperty;

// Null for a null object; otherwise its texturing property, an empty one attached (and the
// object's properties updated) when it has none.
NiTexturingProperty* GeGetTexturingProperty(NiAVObject* object);
// Puts the texture into the base map of the property, the map made on first use.
void GeSetBaseTexture(NiTexturingProperty* property, NiTexture* texture);
// When both are given: the texture becomes the base map's texture of the object's texturing
// property (made as above).
void GeSetObjectBaseTexture(NiAVObject* object, NiTexture* texture);
