// The world's scene rules and NPC control in least form; their steps name themselves in the
// call-order trace.
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

// Per-map scene rules.
class AxSceneManager : public NiRefObject {
public:
  void Update(float seconds);
};

class AxNPCControl {
public:
  void Update(float seconds);
};
AxNPCControl* GetNPCControl();
