// The walks that prepare a loaded model for drawing: the actor default material, the effect
// shader of each geometry by composed name, the skinned-shader naming of the shader
// components, the shared "ModelMaterial" value and the "FadeAlpha" fade. Every walk spares the
// parts whose name contains "effect_".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiAVObject;
class NiGeometry;
class NiTexture;

// Set when the graphics options are applied: composed shader names carry no suffixes.
extern bool PlainShaderSwitch;

// The actor material colours the actor rendering reads (defaults until "GeActorMaterial").
struct GeActorMaterialColours {
  float actor[3] = {0.35f, 0.3f, 0.2f};
  float avatar[3] = {0.35f, 0.3f, 0.2f};
  float avatarGloss[3] = {0.25f, 0.2f, 0.2f};
};
GeActorMaterialColours& ActorMaterialColours();
// The environment texture of avatar materials (the scene module sets it); assigning releases
// the previous one.
NiTexture* GetEnvironmentTexture();
void SetEnvironmentTexture(NiTexture* texture);

// True when the name holds "effect_" (searched character by character over GBK).
bool IsEffectPartName(const char* name);

// values: emissive, diffuse and ambient grey levels (gloss-mapped geometry uses the avatar
// gloss levels instead).
void ApplyActorDefaultMaterial(NiAVObject* root, const float values[3]);
// Lights above 4 count as 4; uvKind 1 "Sa", 2 "Ps" for two-UV-set geometry.
void AssignModelShaders(NiAVObject* root, int32_t lights, int32_t uvKind, int32_t shadowFlag, int32_t simple);
std::string ComposeShaderName(NiGeometry* geometry, int32_t lights, int32_t uvKind, int32_t shadowFlag,
                              int32_t simple);
// The base name, with "_ModelSkin" (at most 4 bones per partition) or "_Skin" for skinned
// geometry.
void AssignSkinnedShader(NiAVObject* root, const char* baseName);
// One shared three-float "ModelMaterial" on the object and every geometry below it.
void SetModelMaterial(NiAVObject* object, float x, float y, float z);
// The largest bone count of the geometry's skin partitions; 0 without any.
uint32_t LargestPartitionBones(const NiGeometry* geometry);

// A model's fade of its "FadeAlpha" constant over 1.2 s.
struct GeModelFade {
  uint8_t kind = 0;
  uint8_t changed = 0;
  uint8_t fading = 1;
  uint8_t fadeIn = 1;
  float remaining = 1.2f;
  float reserved = 0.0f;
  float alpha = 1.0f;
  NiInternedString name{"FadeAlpha"};
};
void InitFade(GeModelFade& fade, uint8_t kind);
void UpdateFade(GeModelFade& fade, float seconds, const std::vector<NiGeometry*>& geometries);
