// The screen-distortion picture: "bump_" nodes of effects and model views drawn into the bump
// target each frame (each through the camera tagged on it as "BumpNodeCamera"), and the map's
// full-screen bump, a scrolling textured quad with the shader "FullScreenBump". Also the texture
// operations that put textures into a geometry's texturing property.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

class NiAVObject;
class NiCamera;
class NiGeometry;
class NiRenderTargetGroup;
class NiScreenElements;
class NiTexture;

class GeBumpEffectHelper {
public:
  // Takes the "bump_" nodes under root out of the normal draw and registers them for owner
  // (replacing what owner registered before); a camera tags each of them.
  static void RegisterBumpNodes(const void* owner, NiCamera* camera, NiAVObject* root);
  static void UnregisterBumpNodes(const void* owner);
  static void StartFullScreenBump(const char* name);
  static void StopFullScreenBump();
  // Draws the bump picture into the group (each frame, with the screen-bump effect on).
  static void Render(NiRenderTargetGroup* group);
  // Releases the quad, the name, the owners and the nodes (graphics shutdown).
  static void Reset();
  // The tag holds a 32-bit token of the camera, which is held while the tag's owner is registered.
  static void AttachBumpNodeCamera(NiAVObject* node, NiCamera* camera);
  static NiCamera* GetBumpNodeCamera(NiAVObject* node);

  static std::vector<NiPointer<NiAVObject>> bumpNodes;
  static std::map<const void*, std::vector<NiPointer<NiAVObject>>> nodesByOwner;
  static NiPointer<NiScreenElements> fullScreenQuad;
  static std::string fullScreenName;
  static bool fullScreenActive;
  static bool bumpActive;
  static float scrollSpeedU;
  static float scrollSpeedV;  // kept with the bump; the scroll uses scrollSpeedU for both axes

private:
  static void ReplaceQuad(NiTexture* texture);
  static void ReleaseCameraTokens(const std::vector<NiPointer<NiAVObject>>& nodes);
};

// The texture operations (nothing for a null geometry or texture); the geometry's own texturing
// property is made, attached and its properties updated when missing.
void SetBaseTexture(NiGeometry* geometry, NiTexture* texture);
void SetShaderMapTexture(NiGeometry* geometry, uint32_t slot, NiTexture* texture);
// Geometry: the slot; node: its children, except under nodes named with "effect_".
void SetShaderMapTextureRecursive(NiAVObject* object, uint32_t slot, NiTexture* texture);
void SetGlowTexture(NiGeometry* geometry, NiTexture* texture);
// Takes the map (deleting the previous glow map when it differs); the multi-texture flag follows.
void SetGlowMap(NiTexturingProperty::Map* map, NiTexturingProperty* property);
