// Tints of a loaded model's material colours and opacity, kept reversible through the untinted
// values saved as extra data on each geometry ("AmbientColor", "DiffuseColor", "Alpha",
// "AlphaBlending"), and the shared "ModelMaterial" triple the model shaders read.
#pragma once
#include <cstdint>

class NiAVObject;
class NiExtraData;
class NiGeometry;

// 0 set ambient (restore without colour), 1 multiply ambient, 2 set diffuse, 3 multiply diffuse,
// 4 set alpha (restore without value), 5 multiply alpha; other kinds do nothing. Nodes named with
// "effect_" are not entered.
void ApplyMaterialTint(int32_t kind, NiAVObject* object, const float* colour, const float* alpha, bool save);
// Blending on with source alpha / inverse source alpha, or back to the saved blend bit; an alpha
// property (flags 4844, reference 1) is attached when the geometry has none.
void SetGeometryTransparent(NiGeometry* geometry, bool transparent);
// One "ModelMaterial" triple shared by the object and every geometry below it; a second call
// updates the shared values.
void AttachModelMaterialTint(NiAVObject* object, const float colour[3], NiExtraData* shared = nullptr);
