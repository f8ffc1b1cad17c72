// The Direct3D 9 renderer's shader system: its start-up and shut-down with the engine (display
// formats, pools, the vertex conversion table, the shader factory, the program creators, the
// attribute cache's name, the coordinate generators) and its binding to the renderer.
#pragma once
#include <cstdint>

class NiDX9Renderer;

class NiD3DShaderSystem {
public:
  // Once per start; the shut-down runs only after a start-up.
  static void Startup();
  static void Shutdown();
  static bool IsStarted() { return ms_bStarted; }

  // The renderer's device and state cache go to the passes, the state cache pointer the stages
  // and state groups write through, the program statics and creators; the current shader
  // factory gets the renderer and the program factory is made. 0.
  static uint32_t AttachRenderer(NiDX9Renderer* renderer);
  // The current factory forgets its shaders, the renderer and its libraries; the statics let
  // go of the renderer and the program factory is destroyed. 0.
  static uint32_t DetachRenderer(NiDX9Renderer* renderer);

private:
  static inline bool ms_bStarted = false;
};
