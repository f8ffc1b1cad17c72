// The display settings the option module writes and the main window, the graphics module,
// the scene and the effects read; and the adapter's graphics level chosen at start-up.
#pragma once
#include <cstdint>

// One far-view record, as the scripts build it ("GetOptionGraphic").
struct GeOptionGraphic {
  bool AlphaFade = false;
  int32_t NearVisual = 1;
  int32_t NormalVisual = 2;
  int32_t FarVisual = 3;
  int32_t GrassVisual = 2;
  int32_t ModelLodRang = 1;
  int32_t TerrianLodRang = 2;
};

// What applying the options writes, read by the window, renderer, scene and effects.
struct GeWindowOptionSettings {
  uint32_t width = 1024;
  uint32_t height = 768;
  bool fullScreen = false;
  bool maximized = false;
};
struct GeRendererOptionSettings {
  uint32_t adapterClass = 3;
  bool verticalSync = true;   // the device's presentation interval (1 on, 0 off)
  uint32_t multisample = 0;   // the device's frame-buffer mode
  bool frameSync = false;     // raised by option 9: the frame fence may run
  bool syncRender = true;
  bool objectHighlight = false;
  bool postProcess = false;     // HDR
  bool topEffectQuality = false;  // the highest effect-quality choice
};
struct GeSceneOptionSettings {
  int32_t shadowLevel = 1;        // read by terrain and static models
  int32_t effectShadowLevel = 1;  // read by shadow effects
  int32_t avatarShadowLevel = 1;  // read by avatar materials
  bool option8 = true;
  int32_t sceneSetting = 0;  // option 10's value - 31
  bool terrainSpecular = false;
  int32_t water = 2;
  int32_t effectLevel = 0;  // 3 in lowest mode
  int32_t modelDetail = 2;  // 46 -> 2, 47 -> 1, 48 -> 0
  int32_t staticLightLimit = 1;  // 46 -> 1, 47 -> 2, 48 -> 4; 0 in lowest mode
  float lodNear = 0.0f;     // the distance pair of the effect level
  float lodFar = 0.0f;
  bool sky = false;
  GeOptionGraphic farView;
  bool alphaFade = false;
  bool lowestMode = false;
  bool grassInteraction = false;  // grass bends around the focus actor ("GrassPs")
};
struct GeDisplaySettings {
  GeWindowOptionSettings window;
  GeRendererOptionSettings renderer;
  GeSceneOptionSettings scene;
};
GeDisplaySettings& GetDisplaySettings();

// The adapter's graphics level the application chose at start-up (0: lowest mode).
void SetAdapterGraphicLevel(int32_t level);
int32_t GetAdapterGraphicLevel();
