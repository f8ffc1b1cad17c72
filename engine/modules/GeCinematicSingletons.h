// The cinematic singletons (the layer callback, the actor interface factories) belong to the game
// layer: it installs their creation and removal here before start-up, and the application runs
// them at the end of start-up and at shutdown. Without hooks both do nothing.
#pragma once

struct GeCinematicSingletonHooks {
  void (*create)() = nullptr;
  void (*destroy)() = nullptr;
};
void SetCinematicSingletonHooks(const GeCinematicSingletonHooks& hooks);

void CreateCinematicSingletons();
void DestroyCinematicSingletons();
